// MATSOL, TRIA and BACKS in core and out of core: closed forms, a dense
// L D L^T, the diagonal guard and its memory, the zero-pivot skip, and the
// same bits in both storage forms.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "solver/px/band/band_kernels.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/band/tests/band_fixture.h"

namespace {

using pxband::Dense;
using pxband::System;

class BandSolver : public gruv::testing::TempJobTest, public ::testing::WithParamInterface<pxband::Form> {
 protected:
  pxband::Form out_of_core() const { return GetParam(); }
};

// K = tridiag(-1, 2, -1) of order n: pivots (k+1)/k, multipliers -k/(k+1),
// and K x = 1 has x(i) = i (n + 1 - i) / 2.
TEST_P(BandSolver, TridiagonalMatchesItsClosedForm) {
  const int n = 41;
  Dense a(n);
  for (int i = 1; i <= n; ++i) {
    a(i, i) = 2.0;
    if (i < n) a(i, i + 1) = a(i + 1, i) = -1.0;
  }
  System sys(n, 2, out_of_core());
  sys.assemble(a);
  std::vector<double> rhs(n, 1.0);
  sys.solve(1, rhs);
  for (int i = 1; i <= n; ++i) {
    EXPECT_NEAR(rhs[i - 1], i * (n + 1.0 - i) / 2.0, 1e-12 * n * n) << i;
    const auto r = sys.row(i);
    EXPECT_NEAR(r[0], (i + 1.0) / i, 1e-14) << i;
    if (i < n) {
      EXPECT_NEAR(r[1], -i / (i + 1.0), 1e-14) << i;
      EXPECT_EQ(sys.iext[i - 1], 1) << i;
    }
  }
  EXPECT_EQ(sys.iext[n - 1], 0);
  EXPECT_TRUE(sys.guarded.empty());
}

// A random positive definite band: the stored factor is the dense L D L^T
// (pivots on the diagonals, multipliers L(n+k-1, n) in word k of row n) and
// the solution the dense one, both to 1e-12.
TEST_P(BandSolver, RandomBandMatchesDenseLdl) {
  const int neq = 200, mband = 17;
  const Dense a = pxband::random_band(neq, mband, 20240611);
  System sys(neq, mband, out_of_core());
  sys.assemble(a);
  std::vector<double> rhs(neq);
  std::vector<long double> b(neq);
  for (int i = 1; i <= neq; ++i) rhs[i - 1] = b[i - 1] = std::sin(0.37 * i) + 0.5;
  sys.solve(1, rhs);
  const pxband::DenseLdl ldl(a);
  const auto x = ldl.solve(b);
  for (int i = 1; i <= neq; ++i) {
    EXPECT_NEAR(rhs[i - 1], static_cast<double>(x[i - 1]), 1e-12 * std::abs(static_cast<double>(x[i - 1])) + 1e-14)
        << i;
    const auto r = sys.row(i);
    EXPECT_NEAR(r[0], static_cast<double>(ldl.d[i - 1]), 1e-12 * r[0]) << i;
    for (int k = 2; k <= mband && i + k - 1 <= neq; ++k)
      EXPECT_NEAR(r[k - 1], static_cast<double>(ldl.L(i + k - 1, i)), 1e-12) << i << " " << k;
    // Every multiplier of a full band is non-zero: IEXT is the row's width.
    EXPECT_EQ(sys.iext[i - 1], std::min(mband, neq - i + 1) - 1) << i;
  }
}

// An equation that no element touches gets the diagonal 1.0 and the
// solution 0.0 whatever its load, also when a later solve reuses the factor
// (KKK 2) with a new load on it; the others solve the system without it.
TEST_P(BandSolver, UntouchedEquationSolvesToZeroInEverySolve) {
  const int neq = 12, mband = 4, free_eq = 7;
  Dense a = pxband::random_band(neq, mband, 7);
  for (int j = 1; j <= neq; ++j) a(free_eq, j) = a(j, free_eq) = 0.0;
  System sys(neq, mband, out_of_core());
  sys.assemble(a);
  std::vector<double> rhs(neq, 1.0);
  sys.solve(1, rhs);
  EXPECT_EQ(sys.guarded, std::vector<std::int32_t>{free_eq});
  EXPECT_EQ(sys.row(free_eq)[0], 1.0);
  Dense reduced = a;
  reduced(free_eq, free_eq) = 1.0;
  std::vector<long double> b(neq, 1.0L);
  b[free_eq - 1] = 0.0L;
  const auto x = pxband::DenseLdl(reduced).solve(b);
  for (int i = 1; i <= neq; ++i) EXPECT_NEAR(rhs[i - 1], static_cast<double>(x[i - 1]), 1e-13) << i;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(rhs[free_eq - 1]), 0u);

  std::vector<double> again(neq, 0.0);
  again[free_eq - 1] = 5.0e6;  // a load on the untouched freedom alone
  sys.solve(2, again);
  for (int i = 1; i <= neq; ++i) EXPECT_EQ(again[i - 1], 0.0) << i;
}

// A negative diagonal on entry becomes 1.0 with its load 0.0, while its
// couplings stay as assembled; the solution is that of the changed system.
TEST_P(BandSolver, NegativeDiagonalIsGuardedKeepingItsCouplings) {
  const int neq = 9, mband = 3, bad = 4;
  Dense a = pxband::random_band(neq, mband, 99);
  a(bad, bad) = -2.5;
  System sys(neq, mband, out_of_core());
  sys.assemble(a);
  std::vector<double> rhs(neq);
  std::vector<long double> b(neq);
  for (int i = 1; i <= neq; ++i) rhs[i - 1] = b[i - 1] = i;
  sys.solve(1, rhs);
  EXPECT_EQ(sys.guarded, std::vector<std::int32_t>{bad});
  Dense changed = a;
  changed(bad, bad) = 1.0;
  b[bad - 1] = 0.0L;
  const auto x = pxband::DenseLdl(changed).solve(b);
  for (int i = 1; i <= neq; ++i) EXPECT_NEAR(rhs[i - 1], static_cast<double>(x[i - 1]), 1e-12) << i;
  EXPECT_NE(rhs[bad - 1], 0.0);  // coupled: not a free freedom
}

// KKK 2 neither guards nor factorises: the stored factor solves a new load
// as a fresh factorisation would, and only the BACKS trace texts are given.
TEST_P(BandSolver, SecondSolveReusesTheFactor) {
  const int neq = 30, mband = 5;
  const Dense a = pxband::random_band(neq, mband, 5);
  System sys(neq, mband, out_of_core());
  sys.assemble(a);
  std::vector<std::string> texts;
  const solver::px::MatsolTrace trace = [&](std::string_view t) { texts.emplace_back(t); };
  std::vector<double> first(neq, 1.0);
  solver::px::MATSOL(1, sys.s, sys.iext.data(), first.data(), sys.guarded, trace);
  EXPECT_EQ(texts, (std::vector<std::string>{" B CALL TRIA IN MATSOL: NSOL = ", " A CALL TRIA IN MATSOL: NSOL = ",
                                             " B CALL BACKS IN MATSOL: NSOL = ", " A CALL BACKS IN MATSOL: NSOL = "}));
  std::vector<double> load(neq);
  for (int i = 1; i <= neq; ++i) load[i - 1] = std::cos(1.0 * i);
  std::vector<double> reused = load;
  texts.clear();
  solver::px::MATSOL(2, sys.s, sys.iext.data(), reused.data(), sys.guarded, trace);
  EXPECT_EQ(texts, (std::vector<std::string>{" B CALL BACKS IN MATSOL: NSOL = ", " A CALL BACKS IN MATSOL: NSOL = "}));

  System fresh(neq, mband, false);
  fresh.assemble(a);
  std::vector<double> direct = load;
  fresh.solve(1, direct);
  for (int i = 0; i < neq; ++i) EXPECT_EQ(reused[i], direct[i]) << i;
}

// The small shapes: one equation; a band of width 1 (no couplings); a pivot
// that becomes exactly 0.0 in elimination, whose row is left without
// elimination and whose load is not divided.
TEST_P(BandSolver, SmallShapesAndAZeroPivot) {
  {
    System sys(1, 1, out_of_core());
    Dense a(1);
    a(1, 1) = 4.0;
    sys.assemble(a);
    std::vector<double> rhs{3.0};
    sys.solve(1, rhs);
    EXPECT_EQ(rhs[0], 0.75);
    EXPECT_EQ(sys.iext[0], 0);
  }
  {
    const int neq = 5;
    System sys(neq, 1, out_of_core());
    Dense a(neq);
    for (int i = 1; i <= neq; ++i) a(i, i) = 2.0 * i;
    sys.assemble(a);
    std::vector<double> rhs{2, 4, 6, 8, 10};
    sys.solve(1, rhs);
    for (int i = 0; i < neq; ++i) {
      EXPECT_EQ(rhs[i], 1.0) << i;
      EXPECT_EQ(sys.iext[i], 0) << i;
    }
  }
  {
    // [[1,1,0],[1,1,1],[0,1,2]]: row 2's pivot is 1 - 1*1 = 0 after row 1.
    System sys(3, 2, out_of_core());
    Dense a(3);
    a(1, 1) = a(2, 2) = 1.0;
    a(1, 2) = a(2, 1) = a(2, 3) = a(3, 2) = 1.0;
    a(3, 3) = 2.0;
    sys.assemble(a);
    std::vector<double> rhs{1.0, 2.0, 4.0};
    sys.solve(1, rhs);
    EXPECT_EQ(sys.iext, (std::vector<std::int32_t>{1, 0, 0}));
    EXPECT_EQ(sys.row(2), (std::vector<double>{0.0, 1.0}));  // no multiplier stored
    // x2 = b2 - b1 (not divided), x3 = b3/2 (row 2 eliminated nothing), x1 = b1 - x2.
    EXPECT_EQ(rhs, (std::vector<double>{0.0, 1.0, 2.0}));
  }
}

// A solution word that is not finite is refused naming its equation.
TEST_P(BandSolver, NonFiniteSolutionNamesTheEquation) {
  const int neq = 6;
  System sys(neq, 2, out_of_core());
  Dense a(neq);
  for (int i = 1; i <= neq; ++i) a(i, i) = 1.0;
  a(3, 3) = 1.0e-200;  // above the guard, so it divides
  sys.assemble(a);
  std::vector<double> rhs(neq, 1.0);
  rhs[2] = 1.0e200;
  try {
    sys.solve(1, rhs);
    FAIL() << "no refusal";
  } catch (const solver::px::NonFiniteSolution& e) {
    EXPECT_EQ(e.equation, 3);
    EXPECT_EQ(solver::px::non_finite_message(12, 3, e),
              "0*** Error Solution not finite at step    12, iteration    3, equation        3");
  }
}

INSTANTIATE_TEST_SUITE_P(InCoreAndOutOfCore, BandSolver, pxband::all_forms(),
                         [](const auto& p) { return pxband::form_name(p.param); });

// Every form gives the same bits, in every copy of the kernels: in core on
// 1, 2 and 5 threads (a band of 320 words runs on all of them), out of core row by row through the records, and
// through windows that slide over the band, that hold a run and a stage of
// the rows before it, or that are too small for either (record by record).
// The band has exact zeros among its couplings (so rows skip updates and
// stop IEXT short), an untouched equation, a negative diagonal, sizes that
// leave a partial last group of rows and bands wide enough for the register
// tiles; first solve and a reuse. The fused copies (AVX2, AVX-512) agree bit
// for bit; the baseline rounds each product. STIFF.TMP holds NEQ records of
// 8*MBAND bytes, each the in-core row.
class BandForms : public gruv::testing::TempJobTest {
 protected:
  struct Form {
    bool out_of_core;
    std::int64_t window;  // words (0: none)
    int threads;
    std::string name;
  };
  // Factor and two solves (KKK 1, then 2) of a in one storage form with one
  // kernel copy.
  struct Run {
    std::vector<std::vector<double>> rows;
    std::vector<std::int32_t> iext, guarded;
    std::vector<double> x1, x2;
  };
  static Run run(const Dense& a, int mband, const Form& f, solver::simd::Isa isa) {
    const int neq = a.n;
    System sys(neq, mband, f.out_of_core, f.window, f.threads);
    sys.assemble(a);
    Run r;
    r.x1.resize(neq);
    r.x2.resize(neq);
    for (int i = 0; i < neq; ++i) r.x1[i] = 1.0 / (i + 1.0), r.x2[i] = std::sin(i + 0.5);
    solver::px::band_kernels::matsol(isa, 1, sys.s, sys.iext.data(), r.x1.data(), sys.guarded, {});
    solver::px::band_kernels::matsol(isa, 2, sys.s, sys.iext.data(), r.x2.data(), sys.guarded, {});
    for (int n = 1; n <= neq; ++n) r.rows.push_back(sys.row(n));
    r.iext = sys.iext;
    r.guarded = sys.guarded;
    if (f.out_of_core) {
      fio::close(pxband::STIFF_UNIT);
      EXPECT_EQ(std::filesystem::file_size("STIFF.TMP"), static_cast<std::uintmax_t>(neq) * 8 * mband) << f.name;
    }
    return r;
  }
  static void expect_same_bits(const Run& x, const Run& y, const std::string& what) {
    EXPECT_EQ(x.iext, y.iext) << what;
    EXPECT_EQ(x.guarded, y.guarded) << what;
    for (std::size_t i = 0; i < x.x1.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(x.x1[i]), std::bit_cast<std::uint64_t>(y.x1[i])) << what << " " << i;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(x.x2[i]), std::bit_cast<std::uint64_t>(y.x2[i])) << what << " " << i;
      for (std::size_t k = 0; k < x.rows[i].size(); ++k)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(x.rows[i][k]), std::bit_cast<std::uint64_t>(y.rows[i][k]))
            << what << " row " << i + 1 << " word " << k + 1;
    }
  }
};

TEST_F(BandForms, EveryFormGivesTheSameBitsInEveryKernelCopy) {
  using solver::simd::Isa;
  for (const auto& [neq, mband] :
       {std::pair{203, 23}, std::pair{263, 131}, std::pair{64, 9}, std::pair{10, 10}, std::pair{400, 120},
        std::pair{400, 320}}) {
    Dense a = pxband::random_band(neq, mband, 31 + neq, 0.4);
    for (int j = 1; j <= neq; ++j) a(11 % neq + 1, j) = a(j, 11 % neq + 1) = 0.0;
    a(neq / 2, neq / 2) = -1.0;
    const std::string what = std::to_string(neq) + "/" + std::to_string(mband);
    const auto rows = [&](std::int64_t n) { return n * mband + 64; };
    const std::vector<Form> forms = {
        {false, 0, 1, "in core"},
        {false, 0, 2, "in core, 2 threads"},
        {false, 0, 5, "in core, 5 threads"},
        {true, rows(2 * mband + 150), 1, "sliding window"},
        {true, rows(2 * mband + 150), 3, "sliding window, 3 threads"},
        {true, rows(std::max(16, mband / 2)), 1, "run and stage"},
        {true, rows(std::max(16, mband / 2)), 3, "run and stage, 3 threads"},
        {true, rows(9), 2, "small run and stage"},
        {true, rows(5), 1, "window too small"},
    };
    std::vector<Run> fused;
    for (const Isa isa : {Isa::base, Isa::avx2, Isa::avx512}) {
      if (isa > solver::simd::best_isa()) continue;
      const std::string copy = what + " copy " + std::to_string(static_cast<int>(isa));
      const Run records = run(a, mband, {true, 0, 1, "records"}, isa);
      for (const Form& f : forms) expect_same_bits(run(a, mband, f, isa), records, copy + " " + f.name);
      bool any_short = false;
      for (int i = 0; i < neq; ++i)
        any_short = any_short || (records.iext[i] > 0 && records.iext[i] < std::min(mband, neq - i) - 1);
      EXPECT_TRUE(any_short) << "no row whose last multiplier stops short of the band";
      if (isa == Isa::base) {
        const Run& f = run(a, mband, forms[0], solver::simd::best_isa());
        for (int i = 0; i < neq; ++i)
          EXPECT_NEAR(records.x1[i], f.x1[i], 1e-12 * std::abs(f.x1[i]) + 1e-15) << i;
      } else {
        fused.push_back(records);
      }
    }
    for (std::size_t c = 1; c < fused.size(); ++c) expect_same_bits(fused[0], fused[c], what + " AVX2/AVX-512");
  }
}

}  // namespace
