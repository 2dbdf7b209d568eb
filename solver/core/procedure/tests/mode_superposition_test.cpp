// Mode superposition against the closed forms of a single damped mode under
// a constant force from rest.
#include "solver/core/procedure/mode_superposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

// One mode of two equations: M = (4, 1), phi = (1, 0) before the
// normalisation (modal mass 4, so phi becomes (0.5, 0)); R = (2, 7) gives
// the modal force f = 1; w = 3.
template <class T>
struct OneMode {
  std::vector<T> phi{1, 0}, w{3}, m{4, 1}, U{0, 0}, V{0, 0}, A{0, 0}, R{0, 0}, q{9}, qd{9}, qdd{0};
  std::vector<double> u1;  // U(1) at the end of each cycle
  std::vector<std::int32_t> starts;
  int loads = 0;
  ModalRun<T> run;
  OneMode(T xi, std::int32_t nstep) {
    run.NEQ = 2, run.NMODE = 1, run.NSTEP = nstep, run.DT = 0.25f, run.XI = xi;
    run.PHI = phi, run.W = w, run.M = m, run.U = U, run.V = V, run.A = A, run.R = R, run.q = q, run.qd = qd, run.qdd = qdd;
    run.cycle_start = [this](std::int32_t ncl) { starts.push_back(ncl); };
    run.load = [this](float, std::span<T> r) {
      ++loads;
      r[0] += 2, r[1] += 7;
    };
    run.cycle_end = [this](std::int32_t, float) { u1.push_back(static_cast<double>(U[0])); };
  }
};

// q(t) of a constant modal force f from rest: qs (1 - e^(-xi w t) (cos wd t + xi w / wd sin wd t)).
double closed_form(double xi, double t) {
  const double w = 3, qs = 1.0 / 9.0, wd = w * std::sqrt(1 - xi * xi);
  return qs * (1 - std::exp(-xi * w * t) * (std::cos(wd * t) + xi * w / wd * std::sin(wd * t)));
}

TEST(MODESOL, ConstantForceFromRestUndampedAndDamped) {
  for (double xi : {0.0, 0.05}) {
    OneMode<double> d(xi, 40);
    EXPECT_FLOAT_EQ(MODESOL(d.run), 41 * 0.25f);
    ASSERT_EQ(d.u1.size(), 40u);
    EXPECT_EQ(d.loads, 40);
    EXPECT_DOUBLE_EQ(d.phi[0], 0.5);
    for (std::size_t n = 0; n < 40; ++n)  // U(1) = 0.5 q; double precision, tolerance 1e-12
      EXPECT_NEAR(d.u1[n], 0.5 * closed_form(xi, 0.25 * static_cast<double>(n + 1)), 1e-12) << "xi " << xi << " cycle " << n + 1;
    EXPECT_NEAR(d.qdd[0], 1.0 - 9.0 * d.q[0] - 2 * xi * 3 * d.qd[0], 1e-12);
    OneMode<float> s(static_cast<float>(xi), 40);
    MODESOL(s.run);
    for (std::size_t n = 0; n < 40; ++n)  // single precision, tolerance 2e-6 on values up to 0.11
      EXPECT_NEAR(s.u1[n], 0.5 * closed_form(xi, 0.25 * static_cast<double>(n + 1)), 2e-6) << "xi " << xi << " cycle " << n + 1;
  }
}

TEST(MODESOL, NoStepsNormalisesAndReturnsAfterTheFirstStart) {
  OneMode<double> d(0.0, 0);
  EXPECT_FLOAT_EQ(MODESOL(d.run), 0.25f);
  EXPECT_EQ(d.starts, std::vector<std::int32_t>{1});
  EXPECT_EQ(d.loads, 0);
  EXPECT_TRUE(d.u1.empty());
  EXPECT_DOUBLE_EQ(d.phi[0], 0.5);
  EXPECT_EQ(d.q[0], 0.0);  // modal coordinates start from rest
}

class ModesolRefusals : public gruv::testing::TempJobTest {};

TEST_F(ModesolRefusals, DampingOfOneZeroFrequencyAndZeroModalMass) {
  OneMode<double> a(1.0, 1);
  EXPECT_EQ(stop_code([&] { MODESOL(a.run); }), 1);
  OneMode<double> b(0.0, 1);
  b.w[0] = 0;
  EXPECT_EQ(stop_code([&] { MODESOL(b.run); }), 1);
  OneMode<double> c(0.0, 1);
  c.phi = {0, 1}, c.m = {4, 0};
  c.run.PHI = c.phi, c.run.M = c.m;
  EXPECT_EQ(stop_code([&] { MODESOL(c.run); }), 1);
  EXPECT_TRUE(c.u1.empty());
}

}  // namespace
}  // namespace solver::procedure
