// The kernel copies of every instruction set on the same inputs
// (kernel_runs.h): the AVX-512 and AVX2 copies leave the same bits, the
// baseline (which rounds every product) agrees with them to the digits of
// the precision, and the copy the kernels take is simd::isa().
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "solver/core/eqsolve/simd.h"
#include "solver/core/eqsolve/tests/kernel_runs.h"

using solver::simd::Isa;

namespace {

std::string name_of(Isa isa) { return std::string(platform::isa_name(isa)); }

// The run in copy `isa`; the kernels' own copy again afterwards.
eqtest::KernelResult in_copy(Isa isa, const eqtest::KernelRun& k) {
  const Isa before = solver::simd::use_isa(isa);
  eqtest::KernelResult r = k.run();
  solver::simd::use_isa(before);
  return r;
}

// The first word where the two differ by more than tol relative to the
// larger magnitude of the run's words (tol 0: in any bit); -1 when none.
long long first_difference(const eqtest::KernelResult& a, const eqtest::KernelResult& b, double tol) {
  double scale = 0;
  for (double w : a.words) scale = std::max(scale, std::fabs(w));
  for (std::size_t i = 0; i < a.words.size(); ++i) {
    const bool same = tol == 0 ? std::bit_cast<std::uint64_t>(a.words[i]) == std::bit_cast<std::uint64_t>(b.words[i])
                               : std::fabs(a.words[i] - b.words[i]) <= tol * scale;
    if (!same) return static_cast<long long>(i);
  }
  return -1;
}

TEST(KernelCopies, Avx512AndAvx2CopiesGiveTheSameBits) {
  if (solver::simd::best_isa() < Isa::avx512)
    GTEST_SKIP() << "needs a processor with AVX-512 (this one runs at most the "
                 << name_of(solver::simd::best_isa()) << " copy)";
  for (const eqtest::KernelRun& k : eqtest::kernel_runs()) {
    const eqtest::KernelResult a = in_copy(Isa::avx512, k), b = in_copy(Isa::avx2, k);
    ASSERT_EQ(a.words.size(), b.words.size()) << k.name;
    const long long at = first_difference(a, b, 0);
    EXPECT_EQ(at, -1) << k.name << ": word " << at << " is " << a.words[at] << " in the AVX-512 copy, "
                      << b.words[at] << " in the AVX2 copy";
  }
}

TEST(KernelCopies, BaselineAgreesWithTheFusedCopiesToThePrecision) {
  if (solver::simd::best_isa() < Isa::avx2) GTEST_SKIP() << "needs a processor with AVX2 and FMA";
  bool any_differs = false;  // the setting does change the copy
  for (const eqtest::KernelRun& k : eqtest::kernel_runs()) {
    const eqtest::KernelResult a = in_copy(Isa::avx2, k), b = in_copy(Isa::base, k);
    ASSERT_EQ(a.words.size(), b.words.size()) << k.name;
    const long long at = first_difference(a, b, a.single ? 2e-6 : 4e-15);
    EXPECT_EQ(at, -1) << k.name << ": word " << at << " is " << a.words[at] << " in the AVX2 copy, "
                      << b.words[at] << " in the baseline";
    any_differs = any_differs || first_difference(a, b, 0) != -1;
  }
  EXPECT_TRUE(any_differs) << "the baseline copy gave the fused copies' bits in every kernel";
}

TEST(KernelCopies, KernelsTakeTheChosenCopy) {
  const Isa own = solver::simd::isa();
  EXPECT_EQ(own, std::min(platform::isa_setting(), solver::simd::best_isa()));
  EXPECT_EQ(solver::simd::use_isa(Isa::base), own);
  EXPECT_EQ(solver::simd::isa(), Isa::base);
  // never above what the processor runs
  EXPECT_EQ(solver::simd::use_isa(Isa::avx512), Isa::base);
  EXPECT_EQ(solver::simd::isa(), solver::simd::best_isa());
  solver::simd::use_isa(own);
}

}  // namespace
