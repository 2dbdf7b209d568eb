// Mode superposition against the closed forms of a single damped mode under
// a constant force from rest.
#include "solver/core/procedure/mode_superposition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "runtime/fio/fio.h"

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

namespace solver::procedure {
namespace {

class ModalAnalysis : public gruv::testing::TempJobTest {};

// One node, one equation, mass 4 and w = 3, a constant force 2 from a
// two-point history: U = phi q = 0.5 qs (1 - cos 3t), qs = 1 / 9.
TEST_F(ModalAnalysis, DisplacementPrintAndHistoriesOfTheModalRun) {
  runctl::Gruv3D s;
  s.run.NUMNP = 1, s.run.NUMNPU = 1, s.run.IOPTDB = 1, s.run.NTHINT = 2, s.run.NTHND = 1, s.run.THND = {1};
  s.run.TIMLST = {0.5f, 1.0f};
  s.step.NSTEP = 4, s.step.DT = 0.5f;
  std::vector<std::int32_t> nodcod(12, 0);
  nodcod[0] = 1;
  s.NODINT.assign(nodcod.begin(), nodcod.end());
  runctl::BlockCount& b = s.load.CNF;
  b.NUM = 1, b.NUMLH = 1, b.NUMSP = 2, b.ITLIST = 2;
  std::vector<float> t1{0, 0, 0, 100}, t2{0, 1, 0, 1};  // row 0 spare: f(t) = 1
  std::vector<std::int32_t> words{1, 1, 0};
  std::vector<float> values{2.0f};
  std::vector<double> dv[7];
  runctl::SolveSlices z{};
  z.NUMNP = 1, z.NEQ = 1, z.NODCOD = s.NODINT;
  for (int k = 0; k < 7; ++k) dv[k].assign(1, 0.0), z.DVEC[k] = dv[k];
  dv[1][0] = 4.0;  // lumped mass in UI
  z.CNF_T1 = t1, z.CNF_T2 = t2, z.CNF_WORDS = words, z.CNF_VALUES = values;
  const output::RunPrinters printers(s, z);
  fio::open(8, "..\\DISPLT.DAT", fio::Status::Unknown);
  fio::open(14, "..\\THDIS.DAT", fio::Status::Unknown);
  std::vector<double> phi{1.0}, w{3.0};
  modal_analysis(s, z, printers, phi, w);
  fio::close_all();
  auto u = [](double t) { return static_cast<float>(0.5 * (1.0 / 9.0) * (1 - std::cos(3 * t))); };
  const std::string disp = read(parent / "DISPLT.DAT");
  std::vector<std::string> times, nodes;
  std::stringstream ss(disp);
  for (std::string l; std::getline(ss, l);) {
    if (l.find("AT TIME") != std::string::npos) times.push_back(l.substr(l.size() - 12));
    if (l.starts_with("         1")) nodes.push_back(l.substr(10, 12));
  }
  EXPECT_EQ(times, (std::vector<std::string>{fio::iwrite("(E12.5)", 0.5f), fio::iwrite("(E12.5)", 1.0f)}));
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0], fio::iwrite("(E12.5)", u(0.5)));
  EXPECT_EQ(nodes[1], fio::iwrite("(E12.5)", u(1.0)));
  // Histories at cycles 2 and 4.
  std::stringstream hs(read(parent / "THDIS.DAT"));
  std::vector<std::string> h;
  for (std::string l; std::getline(hs, l);) h.push_back(l);
  ASSERT_EQ(h.size(), 6u);
  EXPECT_EQ(h[0], fio::liwrite(1.0f));
  EXPECT_EQ(h[4].substr(10, 12), fio::iwrite("(E12.5)", u(2.0)));
}

}  // namespace
}  // namespace solver::procedure
