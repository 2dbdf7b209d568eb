#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/structural/elastica.h"

using namespace solver::structural;

TEST(Elastica, StatedRowsAndRisingColumns) {
  const ElasticaTables& t = ELASTICA();
  EXPECT_EQ(t.P[0], 9.86960440109);
  EXPECT_EQ(t.D[50], 2.78910539079);
  EXPECT_EQ(t.S[130], 1.00254402887);
  for (int r = 1; r < ELASTICA_ROWS; ++r) {
    EXPECT_GT(t.S[r], t.S[r - 1]) << r;
    EXPECT_GT(t.P[r], t.P[r - 1]) << r;
    EXPECT_GT(t.D[r], t.D[r - 1]) << r;
  }
  // Between stated rows the relations hold to the scaling: D = 4 k K and
  // P = 4 K^2 give D / sqrt(P) = 2 k (within the 0.6 per cent of the stated D).
  for (int r : {21, 76, 120}) {
    const double k = std::sin(0.5 * (r - 1) * 0.017547);
    EXPECT_NEAR(t.D[r - 1] / std::sqrt(t.P[r - 1]) / (2 * k), 1.0, 0.006) << r;
  }
}

TEST(Elastica, PostBucklingYieldPoint) {
  // f = E I / (A L^2) = 1, e = YMAX E / L = 1: the fibre stress at row r is
  // D(r) + P(r). A yield stress between rows 51 and 52 interpolates there.
  const ElasticaTables& t = ELASTICA();
  const float sig = static_cast<float>(0.5 * (t.D[50] + t.P[50] + t.D[51] + t.P[51]));
  float sigpb = 0, epspb = 0;
  LPOST(1.0f, sig, 1.0f, 1.0f, 1.0f, 1.0f, sigpb, epspb);
  EXPECT_NEAR(epspb, 0.5 * (t.S[50] + t.S[51]), 1e-5);
  EXPECT_NEAR(sigpb, 0.5 * (t.P[50] + t.P[51]), 1e-4);
  // A fibre that never yields within the table: row 130.
  LPOST(1.0f, 1e6f, 1.0f, 1.0f, 1.0f, 1.0f, sigpb, epspb);
  EXPECT_FLOAT_EQ(epspb, static_cast<float>(t.S[129]));
  EXPECT_FLOAT_EQ(sigpb, static_cast<float>(t.P[129]));
}
