// One PX truss in one pass against the closed forms of a bar from (0, 0) to
// (3, 4) (c 0.6, s 0.8, L 5): the plain truss's strain, residual and
// matrix, the embedded truss whose ends sit at host nodes, the slip
// freedoms, activity (added, removed with its release ramp, absent), the
// temperature strains, the large-displacement terms, the self-weight and
// the refused zero length.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "solver/px/truss/truss_element.h"

namespace solver::px {
namespace {

class PxTrussElement : public ::testing::Test {
 protected:
  std::vector<float> X{0.0f, 3.0f}, Y{0.0f, 4.0f};
  std::vector<float> U = std::vector<float>(30, 0.0f);
  TrussWork w{};
  TrussRun run;
  static constexpr double c = 0.6, s = 0.8, k = 2.0e5 * 1 / 5.0;

  static TRUSRC plain() {
    TRUSRC t{};
    t.NELTR = 9;
    t.NODETR[0] = 1, t.NODETR[1] = 2;
    t.LMTR[0] = 1, t.LMTR[1] = 2, t.LMTR[2] = 3, t.LMTR[3] = 4;
    t.E = 2.0e5f, t.A = 1.0f, t.ALEN0 = 5.0f;
    t.SIGYC = t.EPYC = 1.0e30f, t.SIGYT = t.EPYT = -1.0e30f, t.EPBK = t.SGPB = t.EPPB = 1.0e30f;
    return t;
  }
  // The same bar embedded: node I is position 3 of its host (slots 3 and 11
  // hold equations 1 and 2), node J position 2 of its host (slots 18 and 26,
  // equations 3 and 4); the other host slots name equations 5 to 16, which
  // move but weigh nothing.
  static TRUSRC embedded() {
    TRUSRC t = plain();
    t.KEMBTR = 1;
    t.NHSTI = 1, t.NHSTJ = 2;
    t.SFTRI[2] = 1.0f, t.SFTRJ[1] = 1.0f;
    int other = 5;
    for (int k = 0; k < 32; ++k) t.LMTR[k] = 0;
    for (int k = 0; k < 32; ++k) t.LMTR[k] = other <= 16 ? other++ : 0;
    t.LMTR[2] = 1, t.LMTR[10] = 2, t.LMTR[17] = 3, t.LMTR[25] = 4;
    return t;
  }
  int step(TRUSRC& t, TRUSST& st) { return truss_element(t, st, run, U, X, Y, w); }
  double Kij(int i, int j) const { return w.K[j * TRUSS_LD + i]; }
};

TEST_F(PxTrussElement, PlainTrussUnderAnAxialIncrement) {
  TRUSRC t = plain();
  TRUSST st = initial_state(t);
  U[2] = 1.0e-3f, U[3] = 2.0e-3f;  // node J
  ASSERT_EQ(step(t, st), 1);
  const double de = -(c * 1.0e-3 + s * 2.0e-3) / 5;
  EXPECT_NEAR(st.EPS, de, 1e-10);
  EXPECT_NEAR(st.SIG, 2.0e5 * de, 1e-4);
  EXPECT_EQ(st.NEL, 9);
  EXPECT_FLOAT_EQ(t.DCTR[0], 0.6f);
  const double N = -2.0e5 * de;  // tension
  const double R[4] = {N * c, N * s, -N * c, -N * s};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(w.R[i], R[i], 1e-3) << i;
  const double d[4] = {-c, -s, c, s};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(Kij(i, j), k * d[i] * d[j], 1e-6) << i << j;
  // A pass that keeps the matrix assembles the residual only.
  run.IREF = 1;
  EXPECT_EQ(step(t, st), 3);
}

TEST_F(PxTrussElement, EmbeddedAtHostNodesIsThePlainTruss) {
  for (int e = 5; e <= 16; ++e) U[static_cast<std::size_t>(e - 1)] = 0.01f * static_cast<float>(e);
  U[0] = -2.0e-4f, U[1] = 5.0e-4f, U[2] = 1.0e-3f, U[3] = 2.0e-3f;
  TRUSRC p = plain(), m = embedded();
  TRUSST sp = initial_state(p), sm = initial_state(m);
  ASSERT_EQ(step(p, sp), 1);
  const std::array<double, 4> Rp{w.R[0], w.R[1], w.R[2], w.R[3]};
  std::array<double, 16> Kp{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) Kp[i * 4 + j] = Kij(i, j);
  ASSERT_EQ(step(m, sm), 1);
  EXPECT_FLOAT_EQ(sm.EPS, sp.EPS);
  EXPECT_FLOAT_EQ(sm.SIG, sp.SIG);
  // The embedded form takes its cosines from the record's REAL words.
  const int slot[4] = {2, 10, 17, 25};  // x I, y I, x J, y J
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(w.R[slot[i]], Rp[i], 1e-6 * std::fabs(Rp[i])) << i;
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(Kij(slot[i], slot[j]), Kp[i * 4 + j], 1e-6 * k);
  }
  double rest = 0;
  for (int i = 0; i < 32; ++i)
    if (i != 2 && i != 10 && i != 17 && i != 25) rest += std::fabs(w.R[i]) + std::fabs(Kij(i, i));
  EXPECT_EQ(rest, 0.0);
}

// Equal slip at both ends: d_s is its axial part, the strain does not see
// it, and the slip freedoms take the bond force -A_s tau BS besides their
// axial share.
TEST_F(PxTrussElement, SlipFreedomsTakeTheBondForce) {
  TRUSRC t = embedded();
  t.KSLPTR = 1, t.Kslip = 1.0e4f, t.Cmax = 50.0f, t.ABOND = 2.0f;
  t.LMTR[32] = 20, t.LMTR[33] = 21, t.LMTR[34] = 22, t.LMTR[35] = 23;
  U[19] = U[21] = 2.0e-4f, U[20] = U[22] = 1.0e-4f;
  U[2] = 1.0e-3f, U[3] = 2.0e-3f;
  TRUSST st = initial_state(t);
  ASSERT_EQ(step(t, st), 1);
  const double ds = c * 2.0e-4 + s * 1.0e-4;
  EXPECT_NEAR(st.SLIP, ds, 1e-10);
  EXPECT_NEAR(st.TAU, 1.0e4 * ds, 1e-6);
  EXPECT_NEAR(st.EPS, -(c * 1.0e-3 + s * 2.0e-3) / 5, 1e-10);
  const double N = -static_cast<double>(st.SIG);
  const double B[4] = {-c / 5, -s / 5, c / 5, s / 5}, BS[4] = {c / 2, s / 2, c / 2, s / 2};
  for (int j = 0; j < 4; ++j) {
    EXPECT_NEAR(w.R[32 + j] + 5 * N * B[j], -2.0 * st.TAU * BS[j], 1e-5) << j;
    EXPECT_NEAR(Kij(32 + j, 32 + j) - k * 25 * B[j] * B[j], 2.0 * 1.0e4 * BS[j] * BS[j], 1e-6 * k) << j;
  }
}

// Removed with NRELIT 4: 3/4, 2/4, 1/4, 0 of the residual of iteration 1,
// never a matrix; with NRELIT 1 nothing. Absent: nothing, the state as it
// was. Added: no increment in its first iteration, its reference length the
// present distance.
TEST_F(PxTrussElement, ActivityModes) {
  TRUSRC t = plain();
  TRUSST st = initial_state(t);
  U[2] = 1.0e-3f;
  run.KACT = 1, run.NRELIT = 4;
  std::array<double, 4> first{};
  for (int it = 1; it <= 4; ++it) {
    run.ITER = it;
    ASSERT_EQ(step(t, st), 3) << it;
    if (it == 1)
      for (int i = 0; i < 4; ++i) first[i] = w.R[i] * 4 / 3;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(w.R[i], first[i] * (4 - it) / 4, 1e-4) << it << i;
  }
  EXPECT_NEAR(first[0], st.S[0], 1e-4);
  const float sig = st.SIG;
  EXPECT_NE(sig, 0.0f);
  EXPECT_NEAR(st.EPS, -c * 1.0e-3 / 5, 1e-10);  // updated in iteration 1 only

  run.NRELIT = 1, run.ITER = 1;
  st = initial_state(t);
  EXPECT_EQ(step(t, st), 0);
  EXPECT_NE(st.SIG, 0.0f);
  run.ITER = 2;
  EXPECT_EQ(step(t, st), 0);

  run.KACT = 3;
  st = initial_state(t);
  EXPECT_EQ(step(t, st), 0);
  EXPECT_EQ(st.NEL, 0);
  EXPECT_EQ(st.EPS, 0.0f);

  run.KACT = 2, run.ITER = 1, run.NMAGE = 2;
  t.EPSI = 0.25f;  // LREF = 5 / 1.25
  st = initial_state(t);
  st.EPS = -0.25f;
  ASSERT_EQ(step(t, st), 1);
  EXPECT_FLOAT_EQ(st.LREF, 4.0f);
  EXPECT_NEAR(st.EPS, -0.25f, 1e-7);  // (4 - 5) / 4 - (-0.25) = 0
}

// The step before's thermal strain enters the first iteration only; the
// residual carries E_t eps_T1 of this step.
TEST_F(PxTrussElement, TemperatureStrains) {
  TRUSRC t = plain();
  TRUSST st = initial_state(t);
  run.thermal = true, run.epsT1 = 1.0e-4f, run.epsT2 = 2.0e-4f;
  ASSERT_EQ(step(t, st), 1);
  EXPECT_NEAR(st.SIG, 2.0e5 * 2.0e-4, 1e-3);
  const double N = -(2.0e5 * 2.0e-4 + 2.0e5 * 1.0e-4);
  EXPECT_NEAR(w.R[0], N * c, 1e-3);
  run.ITER = 2;
  ASSERT_EQ(step(t, st), 1);
  EXPECT_NEAR(st.SIG, 2.0e5 * 2.0e-4, 1e-3);
}

// NMAGE 2: the strain from the lengths, the geometric term N / L on the
// diagonal blocks; factors fA fE / fEprev on the matrix, fA on the force,
// fEprev on E.
TEST_F(PxTrussElement, LargeDisplacementsAndFactors) {
  TRUSRC t = plain();
  TRUSST st = initial_state(t);
  run.NMAGE = 2;
  X[1] = 3.03f, Y[1] = 4.04f;  // 1 % longer
  run.fA = 2.0f, run.fE = 0.5f, run.fEprev = 0.25f;
  ASSERT_EQ(step(t, st), 1);
  const double L = 5.05, de = (5.0 - L) / 5.0;
  EXPECT_NEAR(st.EPS, de, 1e-7);
  const double E1 = 2.0e5 * 0.25;
  EXPECT_NEAR(st.SIG, E1 * de, 1e-2);
  const double N = -2.0 * st.SIG;
  EXPECT_NEAR(w.R[0], N * 3.03 / L, 1e-3);
  const double kk = 1 * (2.0 * 0.5 / 0.25) * E1 / L;
  EXPECT_NEAR(Kij(0, 0), (3.03 / L) * (3.03 / L) * kk + N / L, 1e-3);
  EXPECT_NEAR(Kij(0, 1), (3.03 / L) * (4.04 / L) * kk, 1e-3);
}

TEST_F(PxTrussElement, SelfWeight) {
  run.gy = -1.0f, run.gx = 0.5f, run.fA = 0.5f;
  TRUSRC t = plain();
  t.WL = 2.0f;
  TRUSST st = initial_state(t);
  ASSERT_EQ(step(t, st), 1);
  EXPECT_NEAR(w.R[1], 2 * 0.5 * 0.5 * 5 * -1.0, 1e-9);
  EXPECT_NEAR(w.R[2], 2 * 0.5 * 0.5 * 5 * 0.5, 1e-9);
  // Embedded: each end's share spread by the host values.
  TRUSRC m = embedded();
  m.WL = 2.0f;
  m.SFTRI[2] = 0.25f, m.SFTRI[5] = 0.75f;
  st = initial_state(m);
  ASSERT_EQ(step(m, st), 1);
  EXPECT_NEAR(w.R[10], 0.25 * -2.5, 1e-9);
  EXPECT_NEAR(w.R[13], 0.75 * -2.5, 1e-9);
  EXPECT_NEAR(w.R[25], -2.5, 1e-9);
}

TEST_F(PxTrussElement, ZeroLengthIsRefused) {
  TRUSRC t = plain();
  TRUSST st = initial_state(t);
  X[1] = 0.0f, Y[1] = 0.0f;
  try {
    step(t, st);
    FAIL() << "no refusal";
  } catch (const TrussZeroLength& e) {
    EXPECT_EQ(e.nel, 9);
  }
}

}  // namespace
}  // namespace solver::px
