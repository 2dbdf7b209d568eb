// Inverse iteration with sweeping on an assembled spring-mass chain.
#include "solver/core/procedure/eigen_branch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/active_column.h"
#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

class InverseIteration : public gruv::testing::TempJobTest {};

// A chain of n equal masses m on n equal springs k, fixed at one end, in
// skyline storage: w_j = 2 sqrt(k/m) sin((2j - 1) pi / (2 (2n + 1))).
template <class T>
struct SpringChain {
  std::vector<T> K, m;
  std::vector<std::int64_t> maxa;
  SpringChain(int n, T k, T mass) : m(static_cast<std::size_t>(n), mass) {
    for (int j = 1; j <= n; ++j) maxa.push_back(j == 1 ? 1 : maxa.back() + 2);
    K.assign(static_cast<std::size_t>(maxa.back()), T(0));
    for (int j = 1; j <= n; ++j) {
      K[static_cast<std::size_t>(maxa[static_cast<std::size_t>(j - 1)] - 1)] = j == n ? k : 2 * k;
      if (j > 1) K[static_cast<std::size_t>(maxa[static_cast<std::size_t>(j - 1)] - 2)] = -k;
    }
  }
};

double chain_frequency(int n, double k, double m, int j) {
  return 2 * std::sqrt(k / m) * std::sin((2 * j - 1) * std::acos(-1.0) / (2 * (2 * n + 1)));
}

TEST_F(InverseIteration, ChainFrequenciesAgainstTheClosedForm) {
  const int n = 4;
  SpringChain<double> c(n, 100.0, 2.0);
  DBMATTRI(c.K.data(), c.maxa.data(), n, c.maxa.back(), 0);
  const std::vector<double> w = inverse_iteration(c.K.data(), c.maxa.data(), n, c.maxa.back(), c.m.data(), 3);
  ASSERT_EQ(w.size(), 3u);
  // Relative tolerance: 1e-4 (the settling test of the shapes) for mode 1;
  // the higher modes are swept with the settled, not the exact, lower
  // shapes, whose errors carry over: 1e-3.
  for (int j = 1; j <= 3; ++j) {
    const double tol = (j == 1 ? 1e-4 : 1e-3) * chain_frequency(n, 100, 2, j);
    EXPECT_NEAR(w[static_cast<std::size_t>(j - 1)], chain_frequency(n, 100, 2, j), tol) << j;
  }
  // The files hold the frequencies and the shapes; a shape is normalised to
  // its largest component and satisfies K phi = w^2 M phi.
  double w2 = 0;
  fio::dread(FREQ_UNIT, 2, w2);
  EXPECT_EQ(w2, w[1]);
  std::vector<double> phi(n);
  fio::dread(DYN_UNIT, 1, fio::arr(phi.data(), phi.size()));
  const SpringChain<double> k(n, 100.0, 2.0);
  for (int i = 0; i < n; ++i) {
    const double left = (i > 0 ? -100 * phi[static_cast<std::size_t>(i - 1)] : 0) +
                        (i == n - 1 ? 100 : 200) * phi[static_cast<std::size_t>(i)] +
                        (i < n - 1 ? -100 * phi[static_cast<std::size_t>(i + 1)] : 0);
    EXPECT_NEAR(left, w[0] * w[0] * 2 * phi[static_cast<std::size_t>(i)], 1e-3) << i;
  }
  EXPECT_NEAR(std::fabs(phi[n - 1]), 1.0, 1e-12);
}

// Two equal chains of two unit masses on springs k = 100, their twin
// masses joined by springs c = 200: the modes with the twins alike come
// first (w^2 = k (3 -+ sqrt 5) / 2 = 38.197, 261.80), then those with the
// twins opposite (2 c more). With the twins numbered first (a1, b1, a2,
// b2) modes 1 and 2 move equations 1 and 2 alike, so the sweep of mode 2
// from equation 2 has no pivot left and the run is refused; numbered chain
// by chain (a1, a2, b1, b2) the three modes come out.
TEST_F(InverseIteration, SweepWithoutAPivotIsRefused) {
  const double k = 100, c = 200;
  for (const bool twins_first : {true, false}) {
    SCOPED_TRACE(twins_first ? "a1 b1 a2 b2" : "a1 a2 b1 b2");
    // Equation numbers of a1, a2, b1, b2; full columns, each ending on its
    // diagonal as in SpringChain.
    const int a1 = 1, a2 = twins_first ? 3 : 2, b1 = twins_first ? 2 : 3, b2 = 4;
    const std::vector<std::int64_t> maxa = {1, 3, 6, 10};
    std::vector<double> K(10, 0.0);
    auto add = [&](int i, int j, double v) {
      if (i > j) std::swap(i, j);
      K[static_cast<std::size_t>(maxa[static_cast<std::size_t>(j - 1)] - 1 - (j - i))] += v;
    };
    auto spring = [&](int i, int j, double v) {  // j 0: to the ground
      add(i, i, v);
      if (j == 0) return;
      add(j, j, v);
      add(i, j, -v);
    };
    spring(a1, 0, k), spring(a1, a2, k), spring(b1, 0, k), spring(b1, b2, k), spring(a1, b1, c), spring(a2, b2, c);
    const std::vector<double> m(4, 1.0);
    DBMATTRI(K.data(), maxa.data(), 4, 10, 0);
    std::vector<double> w;
    const int code = stop_code([&] { w = inverse_iteration(K.data(), maxa.data(), 4, 10, m.data(), 3); });
    if (twins_first) {
      EXPECT_EQ(code, 1);
      EXPECT_NE(read(job / "MESSAGE.INP").find(" INVERSE ITERATION: MODE     2 CANNOT BE SWEPT"), std::string::npos);
    } else {
      ASSERT_EQ(code, -1);
      const double want[3] = {k * (3 - std::sqrt(5.0)) / 2, k * (3 + std::sqrt(5.0)) / 2, k * (3 - std::sqrt(5.0)) / 2 + 2 * c};
      ASSERT_EQ(w.size(), 3u);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(w[static_cast<std::size_t>(j)], std::sqrt(want[j]), 1e-3 * std::sqrt(want[j])) << j;
    }
    fio::close_all();
  }
}

TEST_F(InverseIteration, OneEquationAndSinglePrecision) {
  SpringChain<float> one(1, 36.0f, 4.0f);
  MATTRI(one.K.data(), one.maxa.data(), 1, 1, 0);
  EXPECT_FLOAT_EQ(inverse_iteration(one.K.data(), one.maxa.data(), 1, 1, one.m.data(), 1)[0], 3.0f);
  fio::close_all();
  SpringChain<float> c(3, 100.0f, 1.0f);
  MATTRI(c.K.data(), c.maxa.data(), 3, c.maxa.back(), 0);
  const std::vector<float> w = inverse_iteration(c.K.data(), c.maxa.data(), 3, c.maxa.back(), c.m.data(), 2);
  for (int j = 1; j <= 2; ++j)  // single precision: relative tolerance 1e-3
    EXPECT_NEAR(w[static_cast<std::size_t>(j - 1)], chain_frequency(3, 100, 1, j), 1e-3 * chain_frequency(3, 100, 1, j)) << j;
}

}  // namespace
}  // namespace solver::procedure

namespace solver::procedure {
namespace {

TEST(EigenChoice, ModeCountAndMethod) {
  EXPECT_EQ(mode_count(0, 5), 5);
  EXPECT_EQ(mode_count(9, 5), 5);
  EXPECT_EQ(mode_count(2, 5), 2);
  EXPECT_EQ(eigen_method(1, 0), 0);  // determinant search needs double precision
  EXPECT_EQ(eigen_method(1, 1), 1);
  EXPECT_EQ(eigen_method(2, 0), 2);
  EXPECT_EQ(eigen_method(7, 1), 0);
}

class Subspace : public gruv::testing::TempJobTest {};

TEST_F(Subspace, ChainFrequenciesAgainstTheClosedFormInBothPrecisions) {
  const int n = 6;
  SpringChain<double> d(n, 100.0, 2.0);
  const EigenModes<double> md = subspace_modes(d.K.data(), d.maxa.data(), n, d.maxa.back(), d.m.data(), 3);
  ASSERT_EQ(md.W.size(), 3u);
  ASSERT_EQ(md.PHI.size(), 18u);
  for (int j = 1; j <= 3; ++j)  // relative tolerance 1e-6, the iteration's own
    EXPECT_NEAR(md.W[static_cast<std::size_t>(j - 1)], chain_frequency(n, 100, 2, j), 1e-6 * chain_frequency(n, 100, 2, j));
  EXPECT_EQ(d.K[0], 200.0);  // the caller's stiffness is left as it was
  SpringChain<float> s(n, 100.0f, 2.0f);
  const EigenModes<float> ms = subspace_modes(s.K.data(), s.maxa.data(), n, s.maxa.back(), s.m.data(), 2);
  for (int j = 1; j <= 2; ++j)  // single precision: relative tolerance 1e-4
    EXPECT_NEAR(ms.W[static_cast<std::size_t>(j - 1)], chain_frequency(n, 100, 2, j), 1e-4 * chain_frequency(n, 100, 2, j));
}

}  // namespace
}  // namespace solver::procedure

namespace solver::procedure {
namespace {

class DeterminantSearch : public gruv::testing::TempJobTest {};

TEST_F(DeterminantSearch, ChainFrequenciesAgainstTheClosedForm) {
  const int n = 6;
  SpringChain<double> d(n, 100.0, 2.0);
  const EigenModes<double> m = determinant_modes(d.K.data(), d.maxa.data(), n, d.maxa.back(), 1, d.m.data(), 3);
  ASSERT_EQ(m.W.size(), 3u);
  ASSERT_EQ(m.PHI.size(), 18u);
  for (int j = 1; j <= 3; ++j)  // relative tolerance 1e-8
    EXPECT_NEAR(m.W[static_cast<std::size_t>(j - 1)], chain_frequency(n, 100, 2, j), 1e-8 * chain_frequency(n, 100, 2, j));
  EXPECT_EQ(d.K[0], 200.0);
}

class EigenSolve : public gruv::testing::TempJobTest {};

TEST_F(EigenSolve, TheThreeMethodsOnOneChain) {
  const int n = 5;
  SpringChain<double> d(n, 50.0, 1.0);
  SpringChain<float> s(n, 50.0f, 1.0f);
  struct Case {
    std::int32_t IEIGM, IOPTDB, ran;
    double tol;  // relative tolerance of w1 and w2
  } cases[] = {{0, 1, 0, 1e-6}, {1, 1, 1, 1e-8}, {2, 1, 2, 1e-3}, {1, 0, 0, 1e-4}, {2, 0, 2, 1e-3}};
  for (const Case& c : cases) {
    fio::close_all();
    std::vector<double> w;
    std::int32_t ran = -1;
    if (c.IOPTDB == 1) {
      const EigenModes<double> m = eigen_solve(c.IEIGM, c.IOPTDB, 2, d.K.data(), d.maxa.data(), n, d.maxa.back(), 1, d.m.data());
      w.assign(m.W.begin(), m.W.end()), ran = m.IEIGM;
      EXPECT_EQ(m.PHI.size(), 10u);
    } else {
      const EigenModes<float> m = eigen_solve(c.IEIGM, c.IOPTDB, 2, s.K.data(), s.maxa.data(), n, s.maxa.back(), 1, s.m.data());
      w.assign(m.W.begin(), m.W.end()), ran = m.IEIGM;
    }
    EXPECT_EQ(ran, c.ran) << c.IEIGM << " " << c.IOPTDB;
    ASSERT_EQ(w.size(), 2u);
    for (int j = 1; j <= 2; ++j)
      EXPECT_NEAR(w[static_cast<std::size_t>(j - 1)], chain_frequency(n, 50, 1, j), c.tol * chain_frequency(n, 50, 1, j))
          << c.IEIGM << " " << c.IOPTDB << " mode " << j;
  }
  // NMODE 0: all modes.
  fio::close_all();
  EXPECT_EQ(eigen_solve(0, 1, 0, d.K.data(), d.maxa.data(), n, d.maxa.back(), 1, d.m.data()).W.size(), 5u);
}

class EigenReportFiles : public gruv::testing::TempJobTest {};

TEST_F(EigenReportFiles, DampingWordsListsAndModeShapes) {
  write(kvdata / "DAMPING.TIT", read(std::filesystem::path(GRUV_SOURCE_DIR) / "data/kvdata/DAMPING.TIT"));
  // Three nodes, X equations 1 to 3, double precision.
  const int n = 3;
  runctl::Gruv3D s;
  s.run.NUMNP = n, s.run.NUMNPU = n, s.run.IOPTDB = 1;
  s.damp.RDORG = 0.05f;
  std::vector<std::int32_t> nodcod(12 * n, 0);
  for (int i = 0; i < n; ++i) nodcod[static_cast<std::size_t>(i)] = i + 1;
  std::vector<double> dv[7];
  runctl::SolveSlices z{};
  z.NUMNP = n, z.NEQ = n, z.NODCOD = nodcod;
  for (int k = 0; k < 7; ++k) dv[k].assign(n, 9.0), z.DVEC[k] = dv[k];
  const output::RunPrinters printers(s, z);
  SpringChain<double> c(n, 100.0, 2.0);
  const EigenModes<double> m = subspace_modes(c.K.data(), c.maxa.data(), n, c.maxa.back(), c.m.data(), 3);
  fio::open(8, "..\\DISPLT.DAT", fio::Status::Unknown);
  eigen_reports(s, z, printers, m);
  // xi(w1) = xi(w3) = RDORG; VELO and ACCE zero.
  auto xi = [&](double w) { return (s.damp.AD + s.damp.BD * w * w) / (2 * w); };
  EXPECT_NEAR(xi(m.W[0]), 0.05, 1e-7);
  EXPECT_NEAR(xi(m.W[2]), 0.05, 1e-7);
  EXPECT_EQ(dv[3], std::vector<double>(n, 0.0));
  EXPECT_EQ(dv[4], std::vector<double>(n, 0.0));
  // One DPRINT block per mode with w as the time; the last shape is in U.
  const std::string shapes = read(parent / "MDSHAPE.DAT");
  std::size_t blocks = 0;
  for (std::size_t at = shapes.find("AT TIME"); at != std::string::npos; at = shapes.find("AT TIME", at + 1)) ++blocks;
  EXPECT_EQ(blocks, 3u);
  EXPECT_NE(shapes.find(fio::iwrite("(E12.5)", static_cast<float>(m.W[1]))), std::string::npos);
  EXPECT_EQ(dv[2][0], m.PHI[6]);
  EXPECT_NE(read(parent / "ModeList.Dat").find("MODAL = 0"), std::string::npos);
}

}  // namespace
}  // namespace solver::procedure
