// The beam pass on its files: records and states in element order, the
// rotation, assembly and solution of a turned cantilever, self-weight,
// activity changes and the refusal of a zero pivot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "solver/px/band/band_solver.h"
#include "solver/px/beam/beam_pass.h"
#include "solver/px/beam/tests/beam_fixture.h"
#include "tests/support/temp_job.h"

namespace solver::px::testing {
namespace {

TEST(BeamRotation, MatrixTurnsAsTransposeKTAndVectorsRoundTrip) {
  const float C = 0.6f, S = 0.8f;
  std::array<double, 81> K{}, R{};
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) at(K, i, j) = 1.0 / (i + j) + (i == j ? 1.0 : 0.0);
  R = K;
  double V[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  ROTAT(R.data(), V, C, S, 9, 1, 2);
  std::array<double, 81> T{};  // local = T global on the node blocks
  for (int i = 1; i <= 9; ++i) at(T, i, i) = 1.0;
  for (int a : {1, 4}) at(T, a, a) = C, at(T, a, a + 1) = S, at(T, a + 1, a) = -S, at(T, a + 1, a + 1) = C;
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) {
      double v = 0;
      for (int a = 1; a <= 9; ++a)
        for (int b = 1; b <= 9; ++b) v += at(T, a, i) * at(K, a, b) * at(T, b, j);
      if (i > 6 || j > 6) v = at(K, i, j);  // rows and columns 7-9 stay
      EXPECT_NEAR(at(R, i, j), v, 1e-12) << i << "," << j;
    }
  ROTAT(R.data(), V, C, S, 9, 0, 1);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(V[i], i + 1.0, 1e-6);  // C, S are REAL
}

TEST(BeamGeometry, NewDirectionAndLengthFromTheEndDisplacements) {
  // A beam of 2 along x from (1, 1); node J moves up by 2, node I right by 1.
  float C = 0, S = 0, L = 2.0f;
  const float UE[6] = {1.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f};
  NEWANG(C, S, 1.0f, 1.0f, 1.0f, 0.0f, L, UE);
  EXPECT_FLOAT_EQ(L, std::sqrt(5.0f));
  EXPECT_FLOAT_EQ(C, 1.0f / std::sqrt(5.0f));
  EXPECT_FLOAT_EQ(S, 2.0f / std::sqrt(5.0f));
}

TEST(BeamFormulationChoice, ByNbltAndTheFirstRows) {
  Tables t;
  EXPECT_EQ(choose_formulation(0, t.PMB.v.data(), t.PMR.v.data()), BeamFormulation::layered);
  EXPECT_EQ(choose_formulation(1, t.PMB.v.data(), t.PMR.v.data()), BeamFormulation::layered);
  EXPECT_EQ(choose_formulation(2, t.PMB.v.data(), t.PMR.v.data()), BeamFormulation::elastic);
  t.PMB(3, 1) = -1.0f;
  EXPECT_EQ(choose_formulation(3, t.PMB.v.data(), t.PMR.v.data()), BeamFormulation::axisymmetric);
  t.PMR(3, 1) = -1.0f;
  EXPECT_EQ(choose_formulation(3, t.PMB.v.data(), t.PMR.v.data()), BeamFormulation::axisymmetric_elastic);
  t.PMR(3, 2) = 5.0f;  // only row 1 counts
  EXPECT_EQ(choose_formulation(3, t.PMB.v.data(), t.PMR.v.data()), BeamFormulation::axisymmetric_elastic);
}

constexpr int REC = 61, OLD = 62, NEW = 63;

struct BeamPass : BeamFixture, gruv::testing::TempJobTest {
  // Node I fixed, node J with equations 1 to 3.
  static constexpr std::int32_t NEQ = 3, MBAND = 3;
  std::vector<double> BAND = std::vector<double>(NEQ * MBAND), RHS = std::vector<double>(NEQ);
  std::vector<float> DU = std::vector<float>(NEQ);
  BandStore band{NEQ, MBAND, 0, nullptr, nullptr, nullptr, nullptr};

  void SetUp() override {
    TempJobTest::SetUp();
    band.BAND = BAND.data();
    c.run.GET_FR_XY = [](float, float, float& gx, float& gy) { gx = 0.0f, gy = -1.0f; };
  }
  // The files hold `records` in order; states start empty.
  void files(const std::vector<BEAMRC>& records) {
    fio::open(REC, "T9.TMP", fio::Status::Replace, fio::Form::Unformatted);
    for (const BEAMRC& r : records) write_record(REC, r);
    fio::open(OLD, "T10.TMP", fio::Status::Replace, fio::Form::Unformatted);
    fio::open(NEW, "T11.TMP", fio::Status::Replace, fio::Form::Unformatted);
  }
  // One element pass over the records; then the new states become the old.
  void sweep(std::int32_t ipass, std::int32_t kact, int n = 1) {
    fio::rewind(REC), fio::rewind(OLD), fio::rewind(NEW);
    for (int e = 0; e < n; ++e)
      BELPC(c, ipass, REC, OLD, NEW, NEQ, MBAND, DU, band, RHS.data(), 0, kact, ChannelTables{});
    fio::endfile(NEW);
    fio::close(OLD);
    std::filesystem::rename(job / "T11.TMP", job / "T10.TMP");
    fio::close(NEW);
    fio::open(OLD, "T10.TMP", fio::Status::Old, fio::Form::Unformatted);
    fio::open(NEW, "T11.TMP", fio::Status::Replace, fio::Form::Unformatted);
  }
  BEAMST state(int k) {
    fio::rewind(OLD);
    BEAMST s{};
    for (int e = 0; e < k; ++e) read_record(OLD, s);
    return s;
  }
  // A cantilever of length 8 turned by (C, S), 10 layers, E = 3e7.
  BEAMRC cantilever(float C, float S) {
    rectangle(8.0f, 0.4f, 0.5f, 10, 3e7f, 0.2f);
    tab.PMB(10, 1) = 5.0f;
    BEAMRC b = c.rc;
    b.NELB = 7;
    b.COSB = C, b.SINB = S;
    b.LMB[3] = 1, b.LMB[4] = 2, b.LMB[5] = 3;
    return b;
  }
  // Solves the band system in place (RHS becomes the solution).
  void solve_band() {
    std::vector<std::int32_t> iext(NEQ), guarded;
    MATSOL(1, band, iext.data(), RHS.data(), guarded);
  }
};

// PL^3 / 3EI = 0.042667 across the element whatever its direction; the
// next pass with that increment is in equilibrium with the load.
TEST_F(BeamPass, TurnedCantileverSolvesAndBalances) {
  const float C = 0.6f, S = 0.8f;
  files({cantilever(C, S)});
  std::fill(RHS.begin(), RHS.end(), 0.0);
  RHS[0] = -20.0 * S, RHS[1] = 20.0 * C;  // P across the element at node J
  sweep(0, 0);
  solve_band();
  const double delta = 20.0 * 512 / (3 * 3e7 * 0.5 * 0.064 / 12);
  EXPECT_NEAR(-RHS[0] * S + RHS[1] * C, delta, 2e-6 * delta);
  EXPECT_NEAR(RHS[0] * C + RHS[1] * S, 0.0, 1e-9);
  for (int i = 0; i < NEQ; ++i) DU[static_cast<std::size_t>(i)] = static_cast<float>(RHS[static_cast<std::size_t>(i)]);
  std::fill(RHS.begin(), RHS.end(), 0.0);
  RHS[0] = -20.0 * S, RHS[1] = 20.0 * C;
  c.run.KKK = 2, c.run.IREF = 1;
  sweep(1, 0);
  for (int i = 0; i < NEQ; ++i) EXPECT_NEAR(RHS[static_cast<std::size_t>(i)], 0.0, 1e-3) << i;
  // The end forces in local axes: shear 20 and the root moment 160 (station
  // 1), nothing at the tip (station NSTB).
  BEAMST s = state(1);
  EXPECT_NEAR(std::fabs(beam::SFB(s, 1, 1)), 160.0, 1e-2);
  EXPECT_NEAR(std::fabs(beam::SFB(s, 3, 1)), 20.0, 1e-3);
  EXPECT_NEAR(beam::SFB(s, 1, 3), 0.0, 1e-2);
  EXPECT_NEAR(s.UTB[4], delta, 2e-6 * delta);
}

TEST_F(BeamPass, StatesTravelInElementOrder) {
  BEAMRC none{};
  none.NELB = -1;
  files({none, cantilever(1.0f, 0.0f)});
  sweep(0, 0, 2);
  BEAMST first = state(1), second = state(2);
  EXPECT_EQ(first.NELS, 0);
  EXPECT_EQ(second.NELS, 7);
  // Fresh fibres take the initial tensile strength of their row.
  EXPECT_EQ(beam::FSB(second, 5, 1, 1), 5.0f);
  EXPECT_EQ(beam::FSB(second, 5, 22, 3), 5.0f);
  EXPECT_EQ(beam::FSB(second, 5, 23, 1), 0.0f);
  // A beam inactive in both steps carries its state without assembling.
  DU = {1.0f, 1.0f, 1.0f};
  std::fill(RHS.begin(), RHS.end(), 0.0);
  sweep(1, 3, 2);
  const BEAMST carried = state(2);
  EXPECT_EQ(std::memcmp(&carried, &second, sizeof(BEAMST)), 0);
  EXPECT_EQ(RHS, std::vector<double>(NEQ, 0.0));
}

// Self-weight W = CHFAC(2) L WGTB, half at each node; the axisymmetric
// strip shares it by WSHIB.
TEST_F(BeamPass, SelfWeight) {
  for (const bool axisymmetric : {false, true}) {
    BEAMRC b = cantilever(1.0f, 0.0f);
    b.WGTB = 2.0f;
    b.WSHIB = 0.25f;
    c.run.NBLT = axisymmetric ? 3 : 0;
    c.run.formulation = axisymmetric ? BeamFormulation::axisymmetric : BeamFormulation::layered;
    b.XIB = 10.0f;
    c.run.CHFAC = {1.0f, 0.5f};
    files({b});
    std::fill(RHS.begin(), RHS.end(), 0.0);
    sweep(0, 0);
    EXPECT_NEAR(RHS[1], -0.5 * 8 * 2 * (axisymmetric ? 0.75 : 0.5), 1e-9) << axisymmetric;
  }
}

// A beam born in this step starts from zero increments; a removed one
// releases its first-iteration forces over NRELIT = 4 iterations.
TEST_F(BeamPass, BirthAndGradualRemoval) {
  BEAMRC b = cantilever(1.0f, 0.0f);
  b.WGTB = 1.0f;
  files({b});
  sweep(0, 3);  // not yet active
  DU = {0.1f, 0.1f, 0.1f};
  c.run.ITER = 1;
  std::fill(RHS.begin(), RHS.end(), 0.0);
  sweep(1, 2);
  EXPECT_NEAR(RHS[1], -4.0, 1e-9);  // its weight alone: no strain from DU
  EXPECT_EQ(state(1).UTB[4], 0.0f);
  c.run.IACTIV = 1, c.run.NRELIT = 4;
  DU = {0.0f, 0.0f, 0.0f};
  for (std::int32_t iter = 1; iter <= 4; ++iter) {
    c.run.ITER = iter;
    std::fill(RHS.begin(), RHS.end(), 0.0);
    sweep(1, 1);
    EXPECT_NEAR(RHS[1], -4.0 * (4 - iter) / 4.0, 1e-6) << iter;
  }
}

TEST_F(BeamPass, ZeroPivotNamesTheElement) {
  BEAMRC b = cantilever(1.0f, 0.0f);
  b.K9DOF = 2;  // nine freedoms on the six-freedom closed form: no internal stiffness
  b.SHFB = -1.0f;
  c.run.NBLT = 2;
  c.run.formulation = BeamFormulation::elastic;
  files({b});
  try {
    sweep(0, 0);
    FAIL() << "no refusal";
  } catch (const ZeroPivot& e) {
    EXPECT_EQ(e.element, 7);
  }
}

}  // namespace
}  // namespace solver::px::testing
