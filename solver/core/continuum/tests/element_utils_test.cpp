// Gather, product and scatter utilities of the element passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "solver/core/continuum/element_utils.h"

using namespace solver::continuum;

TEST(Gather, EquationNumbersAndPrecision) {
  const std::int32_t lm[4] = {3, 0, -2, 1};
  const float v[3] = {1.5f, 2.5f, 3.5f};
  const double dv[3] = {1.0 + 1e-12, 2.0, 1.0 / 3.0};
  float e[4] = {9, 9, 9, 9};
  EXTRT(e, lm, v, dv, 1, 4);
  EXPECT_EQ(e[0], float(1.0 / 3.0));  // the double value rounded
  EXPECT_EQ(e[1], 0.0f);
  EXPECT_EQ(e[2], 0.0f);
  EXPECT_EQ(e[3], 1.0f);
  EXTRT(e, lm, v, dv, 0, 4);
  EXPECT_EQ(e[0], 3.5f);
  double d[4] = {9, 9, 9, 9};
  DBEXTRT(d, lm, v, dv, 0, 4);
  EXPECT_EQ(d[0], 3.5);  // the single value widened exactly
  EXPECT_EQ(d[1], 0.0);
  DBEXTRT(d, lm, v, dv, 1, 4);
  EXPECT_EQ(d[3], 1.0 + 1e-12);
}

TEST(Products, ScaledProductsWithTheLeadingDimensionOfA) {
  // A 2 x 3 with LDA 4, B 3 x 2 with LDB 3.
  const float A[12] = {1, 2, 0, 0, 3, 4, 0, 0, 5, 6, 0, 0};
  const float B[6] = {1, 0, 1, 2, 1, 0};
  std::vector<float> C(8, -1.0f);
  EMMULT(A, 4, 2, 3, B, 3, 0, 2, 2.0f, C.data());
  // A B = [[1+5, 2+3], [2+6, 4+4]] = [[6, 5], [8, 8]]; C column stride 4.
  EXPECT_EQ(C[0], 12.0f);
  EXPECT_EQ(C[1], 16.0f);
  EXPECT_EQ(C[2], -1.0f);  // rows beyond NROW untouched
  EXPECT_EQ(C[4], 10.0f);
  EXPECT_EQ(C[5], 16.0f);
  const double Bd[6] = {1, 0, 1, 2, 1, 0};
  std::vector<double> Cd(8, -1.0);
  DBMULT(A, 4, 2, 3, Bd, 3, 0, 2, 0.5, Cd.data());
  EXPECT_EQ(Cd[0], 3.0);
  EXPECT_EQ(Cd[5], 4.0);
  std::vector<float> Z(8, 7.0f);
  EMMULT(A, 4, 2, 0, B, 3, 0, 2, 1.0f, Z.data());  // NINNER 0 zeroes the block
  EXPECT_EQ(Z[0] + Z[1] + Z[4] + Z[5], 0.0f);
  EXPECT_EQ(Z[2], 7.0f);
  std::vector<float> U(8, 7.0f);
  EMMULT(A, 4, 2, 3, B, 3, 0, 0, 1.0f, U.data());  // NCOL 0: untouched
  EXPECT_EQ(U, std::vector<float>(8, 7.0f));
  float s = -1.0f;
  EMMULT1(A, 4, 1, 3, B, 3, 0, 1, 3.0f, &s);
  EXPECT_EQ(s, 18.0f);  // 3 x (row 1 of A . column 1 of B)
  EMMULT1(A, 4, 2, 3, B, 3, 0, 1, 1.0f, &s);
  EXPECT_EQ(s, 8.0f);  // the last (i, j): row 2
}

TEST(Scatter, DenseAddSkipsRowsAndColumnsWithoutNumbers) {
  std::vector<float> G(9, 1.0f);
  const float E[4] = {1, 2, 3, 4};
  const std::int32_t rows[2] = {3, 0}, cols[2] = {1, 2};
  EMASEM(G.data(), 3, 3, E, 2, 2, rows, 2, cols, 2, 10.0f);
  EXPECT_EQ(G[2], 11.0f);      // G(3,1) += E(1,1) x 10
  EXPECT_EQ(G[3 + 2], 31.0f);  // G(3,2) += E(1,2) x 10
  float sum = 0;
  for (float g : G) sum += g;
  EXPECT_EQ(sum, 9.0f + 40.0f);
}

TEST(Scatter, DerivativesToDirectionBlocks) {
  float in[120], out[120] = {};
  for (int i = 0; i < 120; ++i) in[i] = float(i);
  CALTT(out, in, 2, 2);
  const float expect0[6] = {0, 3, 1, 4, 2, 5};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(out[k], expect0[k]);
  EXPECT_EQ(out[60], 60.0f);
  EXPECT_EQ(out[62], 61.0f);
}
