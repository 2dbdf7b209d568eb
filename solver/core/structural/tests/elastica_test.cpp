// The elastica table: the given rows bit for bit, the generated rows on the
// elastica relations, and the post-buckling yield point.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/structural/elastica.h"

using namespace solver::structural;

namespace {

// Complete elliptic integrals by the arithmetic-geometric mean (a second,
// independent evaluation of the relations the table follows).
void elliptic(double k, double& K, double& E) {
  double a = 1, b = std::sqrt(1 - k * k), c = k, s = 0.5 * k * k, p = 0.5;
  for (int i = 0; i < 40 && c != 0; ++i) {
    const double an = 0.5 * (a + b);
    c = 0.5 * (a - b), b = std::sqrt(a * b), a = an, p *= 2, s += p * c * c;
  }
  K = M_PI / (2 * a), E = K * (1 - s);
}

}  // namespace

TEST(Elastica, GivenRowsBitForBit) {
  const ElasticaTables& t = ELASTICA();
  struct Row {
    int r;
    double S, P, D;  // D < 0: not given
  };
  const Row rows[] = {
      {1, 0, 9.86960440109, 0},
      {2, 7.69730867863E-05, 9.86998426447, 0.0548314947785},
      {3, 3.07877676341E-04, 9.87112397932, 0.109665145049},
      {9, 4.921350725E-03, 9.893957622, -1},
      {10, 0.00622690307985, 9.90044080814, 0.493742554755},
      {11, 7.68521533367E-03, 9.90769387357, 0.548671363216},
      {49, 0.1709878498, 10.80341107, -1},
      {50, 0.177913365847, 10.8454661817, 2.73137334305},
      {51, 0.184959423377, 10.8886324941, 2.78910539079},
      {99, 0.6357749368, 14.79158089, -1},
      {100, 0.646847493062, 14.9283019152, 5.875985507},
      {101, 0.657960415170, 15.0683867268, 5.94726569481},
      {129, 0.979253807223, 20.9513980146, 8.22804553055},
      {130, 0.990898083502, 21.2632653534, 8.32402208318},
      {131, 1.00254402887, 21.5854481679, 8.42143773945},
  };
  for (const Row& w : rows) {
    EXPECT_EQ(t.S[w.r - 1], w.S) << w.r;
    EXPECT_EQ(t.P[w.r - 1], w.P) << w.r;
    if (w.D >= 0) {
      EXPECT_EQ(t.D[w.r - 1], w.D) << w.r;
    }
    EXPECT_EQ(t.GIVEN[w.r - 1], w.D >= 0 ? 7 : 3) << w.r;
  }
  int given = 0;
  for (int r = 0; r < ELASTICA_ROWS; ++r) given += t.GIVEN[r] != 0;
  EXPECT_EQ(given, 15);
}

TEST(Elastica, GeneratedRowsFollowTheElastica) {
  // Every row rises; a generated row's P and D lie within 0.6 per cent of
  // 4 K^2 and 4 k K at the rotation its S gives (the given rows set ratios
  // of at most that size), and its rotation lies within a few per cent of
  // the nominal grid (r - 1) x 0.017547.
  const ElasticaTables& t = ELASTICA();
  for (int r = 1; r < ELASTICA_ROWS; ++r) {
    EXPECT_GT(t.S[r], t.S[r - 1]) << r + 1;
    EXPECT_GT(t.P[r], t.P[r - 1]) << r + 1;
    EXPECT_GT(t.D[r], t.D[r - 1]) << r + 1;
  }
  for (int r = 4; r <= 128; ++r) {
    if (t.GIVEN[r - 1] != 0) continue;
    double lo = 0, hi = 3, K = 0, E = 0;
    for (int i = 0; i < 100; ++i) {
      const double mid = 0.5 * (lo + hi);
      elliptic(std::sin(mid / 2), K, E);
      (2 * (1 - E / K) < t.S[r - 1] ? lo : hi) = mid;
    }
    const double alpha = 0.5 * (lo + hi), k = std::sin(alpha / 2);
    elliptic(k, K, E);
    EXPECT_NEAR(t.P[r - 1] / (4 * K * K), 1.0, 0.006) << r;
    EXPECT_NEAR(t.D[r - 1] / (4 * k * K), 0.9957, 0.0015) << r;
    EXPECT_NEAR(alpha / ((r - 1) * 0.017547), 1.0, 0.03) << r;
  }
}

TEST(Elastica, EulerInterpolation) {
  const ElasticaTables& t = ELASTICA();
  double sig = 0, Et = 0;
  // At S(2) the load is P(2) (to round-off); beyond S(131) the last
  // interval is extended.
  EULER(t.S[1], 2.0, sig, Et);
  EXPECT_NEAR(sig, 2 * 9.86998426447, 1e-12);
  const double q = (t.P[130] - t.P[129]) / (t.S[130] - t.S[129]);
  const double dp = EULER(t.S[130] + 0.1, 1.0, sig, Et);
  EXPECT_NEAR(dp, t.P[130] - t.P[129] + 0.1 * q, 1e-12);
  EXPECT_DOUBLE_EQ(Et, q);
}

TEST(Elastica, PostBucklingYieldPoint) {
  // f = E I / (A L^2) = 1, e = YMAX E / L = 1: the fibre stress at row r is
  // D(r) + P(r). A yield stress midway between rows 51 and 52 interpolates
  // there.
  const ElasticaTables& t = ELASTICA();
  const float sig = static_cast<float>(0.5 * (t.D[50] + t.P[50] + t.D[51] + t.P[51]));
  float sigpb = 0, epspb = 0;
  LPOST(1.0f, sig, 1.0f, 1.0f, 1.0f, 1.0f, sigpb, epspb);
  EXPECT_NEAR(epspb, 0.5 * (t.S[50] + t.S[51]), 1e-5);
  EXPECT_NEAR(sigpb, 0.5 * (t.P[50] + t.P[51]), 1e-4);
  // Short of SIGYC within the table: S(130) and f P(130), here f = 2.
  LPOST(2.0f, 1e6f, 1.0f, 1.0f, 1.0f, 1.0f, sigpb, epspb);
  EXPECT_FLOAT_EQ(epspb, static_cast<float>(t.S[129]));
  EXPECT_FLOAT_EQ(sigpb, static_cast<float>(2 * t.P[129]));
}
