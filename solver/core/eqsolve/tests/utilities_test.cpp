/*
 * Checks the array helpers for zeroing, copying, dot products, scaling and matrix products in
 * single and double precision. Counts of zero or less, copy direction and leading dimensions
 * larger than the row count get particular attention.
 */
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/eqsolve/array_utils.h"

using namespace solver;

TEST(Utilities, ZeroingAndCopiesHonourCountAndDirection) {
  std::vector<float> f = {1, 2, 3};
  std::vector<double> d = {1, 2, 3};
  // A count of 0 or below must leave the array untouched.
  BZERO(f.data(), 0);
  DBZERO(d.data(), -1);
  BZER8(f.data(), 0);
  EXPECT_EQ(f, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(d, (std::vector<double>{1, 2, 3}));
  BZERO(f.data(), 2);
  DZERO(d.data(), 2);
  EXPECT_EQ(f, (std::vector<float>{0, 0, 3}));
  EXPECT_EQ(d, (std::vector<double>{0, 0, 3}));
  DBZER8(d.data(), 3);
  EXPECT_EQ(d, (std::vector<double>{0, 0, 0}));

  std::vector<int> tab = {1, 2, 3}, buf = {7, 8, 9};
  // The last argument sets the direction: 0 copies tab to buf, a nonzero value such as 5 copies
  // buf to tab.
  WRID3(tab.data(), 2, buf.data(), 0);
  EXPECT_EQ(buf, (std::vector<int>{1, 2, 9}));
  buf = {7, 8, 9};
  WRID3(tab.data(), 3, buf.data(), 5);
  EXPECT_EQ(tab, (std::vector<int>{7, 8, 9}));
  std::vector<float> rt = {1, 2}, rb = {5, 6};
  WREAD(rt.data(), 0, rb.data(), 1);
  EXPECT_EQ(rt, (std::vector<float>{1, 2}));
}

TEST(Utilities, DotProductsScalingAndAccumulation) {
  std::vector<float> a(37), b(37);
  std::vector<double> da(37), db(37);
  double ref = 0;
  for (int i = 0; i < 37; ++i) {
    // Multiples of 0.5 are exact in both precisions, and so are the products and partial sums. The
    // total, -7437, therefore does not depend on the order of summation.
    a[i] = da[i] = 0.5 * i;
    b[i] = db[i] = 2.0 - i;
    ref += da[i] * db[i];
  }
  EXPECT_DOUBLE_EQ(DBZZDOT(da.data(), db.data(), 37), ref);
  EXPECT_FLOAT_EQ(ZZDOT(a.data(), b.data(), 37), static_cast<float>(ref));
  float s = 5;
  // DOT overwrites s instead of adding to it, so an empty product turns 5 into 0.
  DOT(a.data(), b.data(), s, 0);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(ZZDOT(a.data(), b.data(), 0), 0.0f);
  VSCALE(a.data(), 2.0f, 3);
  EXPECT_EQ(a[2], 2.0f);

  float p = 1.0f;
  const float v[] = {1, 2}, pa[] = {3, 4}, pb[] = {5, 6};
  // The last factor scales pa and the one before it scales pb. Unlike DOT, POPS adds to p, so the
  // empty call below keeps 31.5.
  POPS(p, v, pa, pb, 2, 0.5f, 2.0f);  // 1 + 1*(6+2.5) + 2*(8+3)
  EXPECT_FLOAT_EQ(p, 31.5f);
  POPS(p, v, pa, pb, 0, 0.5f, 2.0f);
  EXPECT_FLOAT_EQ(p, 31.5f);
}

TEST(Utilities, MixedPrecisionProductsAgree) {
  const int lda = 4, ldb = 3, nr = 3, nk = 2, nc = 2;
  std::vector<float> a(lda * nk);
  std::vector<double> ad(lda * nk), b(ldb * nc), c1(lda * nc, -1.0), c2(lda * nc, -1.0);
  // Quarters are exact in float, so the single and double copies of A are identical and both
  // products can be held to the same reference.
  for (int i = 0; i < lda * nk; ++i) a[i] = ad[i] = 0.25f * (i + 1);
  for (int i = 0; i < ldb * nc; ++i) b[i] = 1.0 - 0.5 * i;
  DBMULT1(a.data(), lda, nr, nk, b.data(), ldb, nc, 2.0, c1.data());
  DBLEMT(ad.data(), lda, nr, nk, b.data(), ldb, nc, 2.0f, c2.data());
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nr; ++j) {
      double ref = 0;
      for (int l = 0; l < nk; ++l) ref += ad[l * lda + j] * b[i * ldb + l];
      EXPECT_DOUBLE_EQ(c1[i * lda + j], 2.0 * ref);
      EXPECT_DOUBLE_EQ(c2[i * lda + j], 2.0 * ref);
    }
  EXPECT_EQ(c1[3], -1.0);  // row nr+1 of the leading dimension is not written
  std::vector<double> c3(lda * nc, -1.0);
  // With no inner terms the product is zero and still has to be stored over the -1 fill.
  DBLEMT(ad.data(), lda, nr, 0, b.data(), ldb, nc, 2.0f, c3.data());
  EXPECT_EQ(c3[0], 0.0);
}
