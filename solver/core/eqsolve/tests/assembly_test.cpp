/*
 * Checks that element matrices and load vectors are added to the right words of global skyline
 * storage. Small element blocks with equation lists go through the assembly routines, and the
 * result is compared with a dense reference or with hand-computed values. The run control selects
 * single or double storage, and several tests also check that the other array stays zero. The mode
 * argument selects the upper profile, both profiles or a plain diagonal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/eqsolve/tests/test_support.h"

using namespace solver;
using eqtest::Dense;

namespace {

// Three elements over 6 equations; 0 and negative entries have no equation.
const std::vector<std::vector<int>> kLists = {{1, 2, 0, 4}, {4, -3, 5, 6}, {2, 6, 3, 0}};

std::vector<float> element_matrix(int e, int nd, bool unsymmetric) {
  std::vector<float> s(static_cast<std::size_t>(nd) * nd, 0.0f);
  // Columns are nd words apart but only four are filled, so nd = 5 leaves a padding word per
  // column. The quarter steps are exact in single precision. Unsymmetric example for e = 0: i = 1,
  // j = 2 gives 2.0, while i = 2, j = 1 gives 2.25.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) s[i * nd + j] = 1.0f + e + 0.25f * j + (unsymmetric ? 0.5f * i : 0.25f * i);
  return s;
}

Dense dense_assembly(int neq, bool unsymmetric, float fac) {
  Dense a(neq);
  for (std::size_t e = 0; e < kLists.size(); ++e) {
    const auto s = element_matrix(static_cast<int>(e), 5, unsymmetric);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) {
        // The inner index j is the row and i the column. Equation 4 is shared by the first two
        // elements, so in the symmetric case with fac = 2 its diagonal becomes 2*(2.5 + 2.0) = 9.
        const int r = kLists[e][j], c = kLists[e][i];
        if (r > 0 && c > 0) a(r, c) += fac * s[i * 5 + j];
      }
  }
  return a;
}

}  // namespace

TEST(Assembly, UpperAndSecondProfileMatchDenseInBothPrecisions) {
  const int neq = 6;
  const EQNDAT eq = eqtest::profile_from_elements(neq, kLists);
  for (int mode : {0, 1, 7}) {  // 7 acts as 0
    for (int ioptdb : {0, 1}) {
      const bool unsym = mode == 1;
      RUNCTL rc{neq, 0, ioptdb, unsym ? 1 : 0};
      // The first NAD words take the upper triangle and the next NAD the lower one, which only
      // mode 1 fills.
      std::vector<float> a(static_cast<std::size_t>(2 * eq.NAD), 0.0f);
      std::vector<double> da(a.size(), 0.0);
      for (std::size_t e = 0; e < kLists.size(); ++e) {
        const auto s = element_matrix(static_cast<int>(e), 5, unsym);
        MATASM(rc, eq, a.data(), da.data(), s.data(), 2.0f, kLists[e].data(), kLists[e].data(), 5, 4, 4, mode);
      }
      const Dense ref = dense_assembly(neq, unsym, 2.0f);
      for (int j = 1; j <= neq; ++j)
        for (int i = eqtest::top_of(eq, j); i <= j; ++i) {
          const auto k = eqtest::word(eq, i, j);
          const double up = ioptdb ? da[k] : a[k];
          EXPECT_DOUBLE_EQ(up, static_cast<double>(ref(i, j))) << mode << " " << i << "," << j;
          if (mode == 1 && i < j) {
            // The lower entry (j, i) sits at the word of its mirror (i, j), offset by NAD.
            EXPECT_DOUBLE_EQ(ioptdb ? da[eq.NAD + k] : a[eq.NAD + k], static_cast<double>(ref(j, i)));
          }
        }
      // the storage of the other precision is untouched
      for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(ioptdb ? a[k] : static_cast<float>(da[k]), 0.0f);
      if (mode != 1) {
        for (std::int64_t k = eq.NAD; k < 2 * eq.NAD; ++k) EXPECT_EQ(ioptdb ? da[k] : a[k], 0.0);
      }
    }
  }
}

TEST(Assembly, DoubleElementMatrixRoundsToSingleForSingleStorage) {
  const int neq = 2;
  const EQNDAT eq = eqtest::profile_from_tops({1, 1});
  const std::vector<int> lm = {1, 2};
  const double v = 1.0 + 1e-12;  // rounds to 1.0f
  const std::vector<double> s = {v, v, v, v};
  for (int ioptdb : {0, 1}) {
    RUNCTL rc{neq, 0, ioptdb, 0};
    std::vector<float> a(3, 0.0f);
    std::vector<double> da(3, 0.0);
    SMATASM(rc, eq, a.data(), da.data(), s.data(), 3.0, lm.data(), lm.data(), 2, 2, 2, 0);
    if (ioptdb) {
      // Word 1 is the off-diagonal (1, 2). It receives one term, not the sum of both triangles,
      // and keeps the 1e-12 that single storage loses.
      EXPECT_DOUBLE_EQ(da[1], 3.0 * v);
    } else {
      EXPECT_EQ(a[1], 3.0f);
    }
  }
}

TEST(Assembly, RepeatedEquationAddsBothTermsToDiagonal) {
  const EQNDAT eq = eqtest::profile_from_tops({1, 1});
  RUNCTL rc{2, 0, 1, 0};
  const std::vector<int> lm = {2, 2};
  const std::vector<float> s = {1.0f, 2.0f, 3.0f, 4.0f};  // S(1,1)=1 S(2,1)=2 S(1,2)=3 S(2,2)=4
  std::vector<double> da(3, 0.0);
  // All four terms land on (2, 2), giving 1 + 2 + 3 + 4 = 10. The upper triangle must therefore be
  // chosen by equation numbers: choosing by local position would drop S(2,1) and give 8.
  MATASM(rc, eq, nullptr, da.data(), s.data(), 1.0f, lm.data(), lm.data(), 2, 2, 2, 0);
  EXPECT_DOUBLE_EQ(da[2], 10.0);
  EXPECT_DOUBLE_EQ(da[0] + da[1], 0.0);
}

// A coupling block (rows of one set of equations, columns of another) and its
// transposed block, assembled in the non-symmetric form, give the full coupling.
TEST(Assembly, CouplingBlocksFillBothTrianglesInNonSymmetricForm) {
  const int neq = 5;
  const std::vector<int> rows = {1, 3, 5}, cols = {2, 4};
  const EQNDAT eq = eqtest::profile_from_elements(neq, {{1, 2, 3, 4, 5}});
  RUNCTL rc{neq, 0, 1, 1};
  std::vector<double> da(static_cast<std::size_t>(2 * eq.NAD), 0.0);
  std::vector<float> blk(3 * 2), tr(2 * 3);
  Dense ref(neq);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) {
      // Each block reaches both triangles. The term 31 at row 5, column 2 belongs to the second
      // profile, while its partner -3.5 at row 2, column 5 belongs to the first.
      blk[i * 3 + j] = 10.0f * (j + 1) + (i + 1);  // S(j,i): row rows[j], column cols[i]
      tr[j * 2 + i] = -1.0f * (j + 1) - 0.5f * (i + 1);
      ref(rows[j], cols[i]) = blk[i * 3 + j];
      ref(cols[i], rows[j]) = tr[j * 2 + i];
    }
  MATASM(rc, eq, nullptr, da.data(), blk.data(), 1.0f, rows.data(), cols.data(), 3, 3, 2, 1);
  MATASM(rc, eq, nullptr, da.data(), tr.data(), 1.0f, cols.data(), rows.data(), 2, 2, 3, 1);
  // Pairs within one set, such as (1, 3), get no term and must stay zero.
  for (int j = 1; j <= neq; ++j)
    for (int i = eqtest::top_of(eq, j); i < j; ++i) {
      EXPECT_DOUBLE_EQ(da[eqtest::word(eq, i, j)], static_cast<double>(ref(i, j))) << i << "," << j;
      EXPECT_DOUBLE_EQ(da[eq.NAD + eqtest::word(eq, i, j)], static_cast<double>(ref(j, i))) << j << "," << i;
    }
}

TEST(Assembly, DiagonalModeAndLoadVectorTakeTheirOwnSignConventions) {
  RUNCTL rc{4, 0, 1, 2};
  const EQNDAT eq;  // not read in mode 2
  const std::vector<int> lm = {3, 0, -2, 1};
  const std::vector<float> s = {1.5f, 7.0f, 9.0f, 2.0f};
  std::vector<float> a(4, 0.0f);
  std::vector<double> da(4, 0.0);
  MATASM(rc, eq, a.data(), da.data(), s.data(), 2.0f, lm.data(), lm.data(), 4, 4, 4, 2);
  // Mode 2 reads S as one value per list entry and uses positive entries only: equation 3 gets
  // 2*1.5 and equation 1 gets 2*2.
  EXPECT_EQ(da, (std::vector<double>{4.0, 0.0, 3.0, 0.0}));
  EXPECT_EQ(a, std::vector<float>(4, 0.0f));

  std::vector<float> r(4, 0.0f);
  std::vector<double> dr(4, 0.0);
  RRLVASM(rc, r.data(), dr.data(), s.data(), -1.0f, lm.data(), 4);
  // The load vector takes negative entries instead: -2 puts -1*9 into equation 2, and the positive
  // entries 3 and 1 add nothing.
  EXPECT_EQ(dr, (std::vector<double>{0.0, -9.0, 0.0, 0.0}));
  const std::vector<int> positive = {1, 2, 3, 4};
  // A list without negative entries leaves the earlier result unchanged.
  RRLVASM(rc, r.data(), dr.data(), s.data(), -1.0f, positive.data(), 4);
  EXPECT_EQ(dr, (std::vector<double>{0.0, -9.0, 0.0, 0.0}));
  EXPECT_EQ(r, std::vector<float>(4, 0.0f));
}
