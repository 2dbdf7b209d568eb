// The truss axial law (compression positive): every transition of TMODEL,
// the post-buckling path on the elastica and MODLT on the record words.
#include <gtest/gtest.h>

#include "solver/core/structural/elastica.h"
#include "solver/core/structural/truss.h"

using namespace solver::structural;

namespace {

// E 1000, SC 1 (eyc 0.001), ST -2 (eyt -0.002), rupture at -0.01; no
// buckling unless a case sets ecr. f = E I / (A Lb^2) = 1000 x 1e-4 = 0.1.
TLAW law(int state, double sig, double eps, double eo) {
  TLAW L;
  L.state = state, L.sig = sig, L.eps = eps, L.eo = eo;
  L.E = 1000, L.SC = 1, L.eyc = 0.001, L.ST = -2, L.eyt = -0.002, L.ecr = 1e30, L.ef = -0.01;
  L.spb = 1e30, L.epb = 1e30, L.I = 1e-4, L.Lb = 1, L.A = 1;
  return L;
}

struct Case {
  const char* what;
  TLAW in;
  double de;
  int state;
  double sig, eo, Et;
};

}  // namespace

TEST(TrussLaw, Transitions) {
  const double f = 0.1;
  const ElasticaTables& t = ELASTICA();
  auto slackT = [](TLAW L) { return L.ST = 0, L.eyt = 0, L; };
  auto slackC = [](TLAW L) { return L.SC = 0, L.eyc = 0, L; };
  auto buck = [](TLAW L) { return L.ecr = 0.0005, L; };
  auto pb = [](TLAW L) { return L.ecr = 0.0005, L.epb = 0.0002, L.spb = 0.7, L; };
  const Case cases[] = {
      {"elastic", law(0, 0, 0, 0), 0.0005, 0, 0.5, 0, 1000},
      {"compression yield", law(0, 0, 0, 0), 0.002, 3, 1, 0.001, 0},
      {"tension yield", law(0, 0, 0, 0), -0.003, 1, -2, -0.001, 0},
      {"unloading from compression yield", law(3, 1, 0.002, 0.001), -0.0005, 4, 0.5, 0.001, 1000},
      {"unloading from tension yield", law(1, -2, -0.003, -0.001), 0.001, 2, -1, -0.001, 1000},
      {"rupture from tension yield", law(1, -2, -0.005, -0.003), -0.006, 7, 0, -0.01, 0},
      {"ruptured stays", law(7, 0, -0.011, -0.01), 0.05, 7, 0, -0.01, 0},
      {"tension slack", slackT(law(0, 0, 0, 0)), -0.001, 1, 0, 0, 0},
      {"stays slack in tension", slackT(law(1, 0, -0.001, 0)), 0.0005, 1, 0, 0, 0},
      {"leaves tension slack", slackT(law(1, 0, -0.002, -0.0015)), 0.0008, 4, 0.8, -0.0015, 1000},
      {"compression slack", slackC(law(0, 0, 0, 0)), 0.001, 3, 0, 0, 0},
      {"stays slack in compression", slackC(law(3, 0, 0.002, 0.001)), -0.0005, 3, 0, 0.001, 0},
      {"elastic from the compression offset", slackC(law(3, 0, 0.002, 0.001)), -0.0015, 2, -0.5, 0.001, 1000},
      {"buckling from state 0", buck(law(0, 0, 0, 0)), 0.0005 + t.S[1], 5, f * t.P[1], 0, -1},
      {"yields before it buckles", law(0, 0, 0, 0), 0.0015, 3, 1, 0.0005, 0},
      {"post-buckling yield", pb(law(5, 0.99, 0.0006, 0)), 0.0002, 6, 0.7, 0, 0},
      {"unloading from 5: elastic", buck(law(5, 0.99, 0.0006, 0)), -0.0004, 0, 0.2, 0, 1000},
      {"unloading from 6: tension yield", pb(law(6, 0.7, 0.0008, 0)), -0.0035, 1, -2, -0.0007, 0},
      {"unloading from 6 without tension: slack",
       [&] { TLAW L = slackT(pb(law(6, 0.7, 0.0008, 0))); return L; }(), -0.0009, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TLAW L = c.in;
    double Et = -7;
    TMODEL(L, c.de, Et, 1);
    EXPECT_EQ(L.state, c.state) << c.what;
    EXPECT_NEAR(L.sig, c.sig, 1e-9) << c.what;
    EXPECT_NEAR(L.eo, c.eo, 1e-12) << c.what;
    EXPECT_NEAR(L.eps, c.in.eps + c.de, 1e-15) << c.what;
    if (c.Et >= 0) {
      EXPECT_NEAR(Et, c.Et, 1e-9) << c.what;
    }
  }
}

TEST(TrussLaw, BuckledStrutAtTheSecondRow) {
  // At the shortening S(2) beyond the buckling strain the strut carries
  // 9.86998426447 E I / (A Lb^2) and follows the first interval's slope.
  const ElasticaTables& t = ELASTICA();
  TLAW L = law(0, 0, 0, 0);
  L.ecr = 0.0005;
  L.state = 5;
  double Et = 0;
  BUCKLE(L, 0.0005 + t.S[1], Et);
  EXPECT_EQ(L.state, 5);
  EXPECT_NEAR(L.sig / 0.1, 9.86998426447, 1e-9);
  // Leaving the path and coming back: the strain falls below the onset,
  // then rises past it again.
  BUCKLE(L, 0.0003, Et);
  EXPECT_EQ(L.state, 0);
  EXPECT_NEAR(L.sig, 0.3, 1e-12);
  double Et2 = 0;
  TMODEL(L, 0.0004, Et2, 1);
  EXPECT_EQ(L.state, 5);
  EXPECT_NEAR(Et2, 0.1 * (t.P[2] - t.P[1]) / (t.S[2] - t.S[1]), 1e-6);
}

// The post-buckling curve of a buckled strut at its printed rows, between
// the last two and beyond them: sigma = f y, Et = f y' of the segment
// (f = 0.1), the values the curve's telling rows give.
TEST(TrussLaw, BuckledStrutOnThePrintedRows) {
  const double x1 = 0, y1 = 9.86960440109, x2 = 7.697308679E-05, y2 = 9.869984264;
  const double x130 = 0.9908980835, y130 = 21.26326535, x131 = 1.002544029, y131 = 21.58544817;
  const double last = (y131 - y130) / (x131 - x130);
  struct Case {
    double x, y, slope;  // slope < 0: not checked
  } cases[] = {
      {x1, y1, (y2 - y1) / (x2 - x1)},  // the Euler load and the first segment
      {3.078776763E-04, 9.871123979, -1},
      {4.921350725E-03, 9.893957622, -1},
      {0.1709878498, 10.80341107, -1},
      {0.6357749368, 14.79158089, -1},
      {x130, y130, -1},
      {0.5 * (x130 + x131), 0.5 * (y130 + y131), last},
      {x131, y131, last},
      {1.1, y131 + (1.1 - x131) * last, last},  // the last segment extended
  };
  for (const Case& c : cases) {
    TLAW L = law(5, 0, 0, 0);
    L.ecr = 0.0005;
    double Et = -7;
    BUCKLE(L, 0.0005 + c.x, Et);
    EXPECT_EQ(L.state, 5) << c.x;
    EXPECT_NEAR(L.sig, 0.1 * c.y, 1e-9 * c.y) << c.x;
    if (c.slope >= 0) EXPECT_NEAR(Et, 0.1 * c.slope, 1e-5 * 0.1 * c.slope) << c.x;
  }
}

// States of the axial law (3, 4, 7): BUCKLE leaves state, stress and
// tangent alone below the collapse limit and collapses them at it.
TEST(TrussLaw, BuckleLeavesTheLawsOwnStates) {
  for (const int state : {3, 4, 7}) {
    TLAW L = law(state, 0.5, 0.001, 0);
    L.ecr = 0.0005, L.epb = 0.0002, L.spb = 0.7;
    double Et = -7;
    BUCKLE(L, 0.0006, Et);
    EXPECT_EQ(L.state, state);
    EXPECT_EQ(L.sig, 0.5);
    EXPECT_EQ(Et, -7) << state;
    BUCKLE(L, 0.0008, Et);
    EXPECT_EQ(L.state, 6);
    EXPECT_EQ(L.sig, 0.7);
    EXPECT_EQ(Et, 0) << state;
  }
}

TEST(TrussLaw, NoLawAndZeroModulus) {
  TLAW L = law(0, 0, 0, 0);
  double Et = 0;
  TMODEL(L, 0.5, Et, 0);  // far past every limit: still elastic
  EXPECT_EQ(L.state, 0);
  EXPECT_DOUBLE_EQ(L.sig, 500);
  TRUSDT t{};
  TRSTAT s{};
  s.SIGT = 3, s.EPST = 0.1f, s.ISTATE = 4;
  MODLT(t, s, 0.25, Et, 0);  // E = 0
  EXPECT_EQ(s.ISTATE, 0);
  EXPECT_FLOAT_EQ(s.SIGT, 3);
  EXPECT_FLOAT_EQ(s.EPST, 0.35f);
  EXPECT_EQ(Et, 0.0);
}

TEST(TrussLaw, BucklingLengthFromTheOptionWord) {
  // ME < 2 buckles on TLEN, ME >= 2 on the reference length TLENR.
  TRUSDT t{};
  t.E = 1000, t.SIGYC = 1, t.EPSYC = 0.001f, t.SIGYT = -2, t.EPSYT = -0.002f, t.EPSCR = 0.0005f;
  t.EPSILONF = -0.01f, t.SIGPB = 1e30f, t.EPSPB = 1e30f, t.AI = 1e-4f, t.A = 1, t.TLEN = 1, t.NLAW = 1;
  const double x = ELASTICA().S[1];
  for (int me : {1, 2}) {
    TRSTAT s{};
    s.TLENR = 2;
    double Et = 0;
    MODLT(t, s, 0.0005 + x, Et, me);
    EXPECT_EQ(s.ISTATE, 5);
    EXPECT_NEAR(s.SIGT, 0.1 * 9.86998426447 / (me < 2 ? 1 : 4), 1e-6) << me;
  }
}
