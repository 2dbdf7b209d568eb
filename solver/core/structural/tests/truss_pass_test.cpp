// The truss element pass, its mode pass and the small truss services, on
// one element over a small global system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "solver/core/structural/elastica.h"
#include "solver/core/structural/tests/fixtures.h"
#include "solver/core/structural/truss_pass.h"
#include "tests/support/temp_job.h"

using namespace solver::structural;
using stest::Global;
using stest::Pass;

namespace {

// Two-node truss 1 from node 1 (0,0,0) to node 2 (2,0,0) on equations 1..6;
// A 2, E 1e5, linear.
TRUSDT two_node(float strsi = 0) {
  TRUSDT t{};
  t.NEL = 1, t.I = 1, t.J = 2;
  for (int i = 0; i < 6; ++i) t.LMT[i] = i + 1;
  t.E = 1e5f, t.A = 2, t.STRSI = strsi, t.EPSI0 = strsi / t.E, t.TLEN = 2 / (1 + t.EPSI0);
  t.SIGYC = t.EPSYC = t.SIGPB = t.EPSPB = t.EPSCR = 1e30f, t.SIGYT = t.EPSYT = -1e30f;
  return t;
}

std::unique_ptr<Pass> pass_of(Global& g, const TRUSDT& t) {
  return std::make_unique<Pass>(g, t, 12, std::vector<float>{0, 2}, std::vector<float>{0, 0},
                                std::vector<float>{0, 0});
}

TRSTAT state(Pass& p, int slot) {
  TRSTAT s;
  std::memcpy(&s, p.slot(slot), sizeof s);
  return s;
}

// Trilinear shape values of the unit cube (corners in the order below) at
// (x, y, z).
const float CX[8] = {0, 1, 1, 0, 0, 1, 1, 0}, CY[8] = {0, 0, 1, 1, 0, 0, 1, 1}, CZ[8] = {0, 0, 0, 0, 1, 1, 1, 1};
void shapes(float x, float y, float z, float* sf) {
  for (int i = 0; i < 20; ++i) sf[i] = 0;
  for (int i = 0; i < 8; ++i)
    sf[i] = (CX[i] ? x : 1 - x) * (CY[i] ? y : 1 - y) * (CZ[i] ? z : 1 - z);
}

}  // namespace

TEST(TrussPass, InitialStressAndStiffness) {
  // STRSI 100, E 1e5: SIGT -100, EPST -0.001; unloaded the ends pull
  // together with N = 100 A; the stiffness is E A over the node distance.
  Global g(6);
  auto p = pass_of(g, two_node(100));
  TrussWork w;
  TELPC(p->sv, p->a, w);
  const TRSTAT s = state(*p, 11);
  EXPECT_EQ(s.NEL, 1);
  EXPECT_FLOAT_EQ(s.SIGT, -100);
  EXPECT_FLOAT_EQ(s.EPST, -0.001f);
  EXPECT_FLOAT_EQ(s.TLENR, 2 / 1.001f);
  EXPECT_FLOAT_EQ(g.R[0], 200);
  EXPECT_FLOAT_EQ(g.R[3], -200);
  EXPECT_FLOAT_EQ(g.R[1], 0);
  EXPECT_FLOAT_EQ(g.K(1, 1), 1e5f);
  EXPECT_FLOAT_EQ(g.K(1, 4), -1e5f);
  EXPECT_FLOAT_EQ(g.K(4, 4), 1e5f);
  EXPECT_FLOAT_EQ(g.K(2, 2), 0);
}

TEST(TrussPass, EmbeddedBarAtUniformStrain) {
  // A bar from (0.25, 0.5, 0.5) to (0.75, 0.5, 0.5) inside a unit brick
  // whose nodes move with a uniform strain eps_xx: it carries E A eps in
  // tension (SIGT = -E eps, compression positive), like a two-node bar
  // moved the same way; the residual is in equilibrium.
  const float eps = 1e-3f, E = 2e5f, A = 0.01f;
  TRUSDT t{};
  t.NEL = 1, t.I = 9, t.J = 10, t.NELPI = t.NELPJ = 1, t.IEMB = 1;
  t.E = E, t.A = A, t.TLEN = 0.5f;
  t.SIGYC = t.EPSYC = t.SIGPB = t.EPSPB = t.EPSCR = 1e30f, t.SIGYT = t.EPSYT = -1e30f;
  shapes(0.25f, 0.5f, 0.5f, t.SFI);
  shapes(0.75f, 0.5f, 0.5f, t.SFJ);
  for (int e = 0; e < 2; ++e)
    for (int d = 0; d < 3; ++d)
      for (int j = 0; j < 8; ++j) t.LMT[60 * e + 20 * d + j] = 8 * d + j + 1;
  Global g(24);
  for (int j = 0; j < 8; ++j) g.DU[j] = eps * CX[j];
  std::vector<float> x(10), y(10), z(10);
  for (int j = 0; j < 8; ++j) x[j] = CX[j], y[j] = CY[j], z[j] = CZ[j];
  x[8] = 0.25f, x[9] = 0.75f, y[8] = y[9] = z[8] = z[9] = 0.5f;
  Pass p(g, t, 12, x, y, z);
  p.a.ISTATF = 1;
  TrussWork w;
  TELPC(p.sv, p.a, w);
  const TRSTAT s = state(p, 11);
  EXPECT_NEAR(-A * s.SIGT, E * A * eps, 1e-4 * E * A * eps);
  EXPECT_NEAR(s.EPST, -eps, 1e-8);
  float fx_j = 0, total[3] = {};
  for (int j = 0; j < 20; ++j) fx_j += w.R[60 + j];
  for (int q = 0; q < 24; ++q) total[q / 8] += g.R[q];
  EXPECT_NEAR(fx_j, -E * A * eps, 1e-4 * E * A * eps);  // pulls end J back
  for (float f : total) EXPECT_NEAR(f, 0, 1e-6);
  // Stiffness: a rigid translation in x gives no force.
  float kx = 0;
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 8; ++j) kx += g.K(i, j);
  EXPECT_NEAR(kx, 0, 1e-3);

  // The two-node form with the ends moved by the same field.
  Global g2(6);
  TRUSDT t2 = two_node();
  t2.E = E, t2.A = A, t2.TLEN = 0.5f;
  g2.DU[0] = eps * 0.25f, g2.DU[3] = eps * 0.75f;
  Pass p2(g2, t2, 12, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.5f, 0.5f});
  p2.a.ISTATF = 1;
  TELPC(p2.sv, p2.a, w);
  EXPECT_NEAR(state(p2, 11).SIGT, s.SIGT, 1e-4 * std::fabs(s.SIGT));
}

TEST(TrussPass, BondLawModes) {
  TRUSDT t{};
  t.Kslip = 100, t.Cmax = 1;
  struct Case {
    int ms;
    float uslip, tbond, dslip;
    float tbond_after, kslipt, uslipp;
  };
  const Case cases[] = {
      {1, 0.005f, 0, 0, 0.5f, 100, 0},     // on the elastic line
      {1, 0.02f, 0, 0, 1, 0, 0},           // past the peak
      {1, -0.02f, 1, 0, -1, 0, 0},         // no history: the sign of the slip
      {2, 0, 0.9f, 0.002f, 1, 0, 0.001f},  // at the peak, zero tangent
      {3, 0, 0.9f, 0.002f, 1, 0.1f, 0.001f},
      {12, 0, 0.9f, 0.002f, 1, 1e-10f, 0.001f},  // 10**MS as a real power
      {2, 0, -0.5f, 0.002f, -0.3f, 100, 0},      // incremental, elastic
  };
  for (const Case& c : cases) {
    TRUSDT tt = t;
    tt.MS = c.ms;
    TRSTAT s{};
    s.USLIP = c.uslip, s.TBOND = c.tbond;
    MODLT_SLIP(tt, s, c.dslip);
    EXPECT_NEAR(s.TBOND, c.tbond_after, 1e-6) << c.ms;
    EXPECT_NEAR(s.KSLIPT, c.kslipt, 1e-6 * c.kslipt + 1e-12) << c.ms;
    EXPECT_NEAR(s.USLIPP, c.uslipp, 1e-7) << c.ms;
  }
  TRUSDT z = t;
  z.Kslip = 0, z.MS = 2;
  TRSTAT s{};
  MODLT_SLIP(z, s, 1.0f);
  EXPECT_EQ(z.Kslip, 1e-20f);
  EXPECT_TRUE(std::isfinite(s.TBOND));
}

TEST(TrussPass, WeightAndBaseAcceleration) {
  StepValues sv;
  sv.GRAV[1] = -10, sv.BACC[0] = 1;
  TRUSDT t = two_node();
  t.WL = 3, t.TLEN = 2, t.A = 1;
  float R[NTD] = {};
  t.RHO = 2;  // both ends: half the weight, half the inertia mh = 2
  TRUSS_GRAVITY(t, sv, R, 6);
  EXPECT_FLOAT_EQ(R[1], -30);
  EXPECT_FLOAT_EQ(R[4], -30);
  EXPECT_FLOAT_EQ(R[0], -2);
  std::fill(R, R + NTD, 0.0f);
  t.RHO = -2;  // all on end J
  TRUSS_GRAVITY(t, sv, R, 6);
  EXPECT_FLOAT_EQ(R[1], 0);
  EXPECT_FLOAT_EQ(R[0], 0);
  EXPECT_FLOAT_EQ(R[4], -60);
  EXPECT_FLOAT_EQ(R[3], -4);
  // Embedded with slip, end I without parent: its share goes to its own
  // node (position 1 of each block) and to its slip positions.
  std::fill(R, R + NTD, 0.0f);
  t.RHO = 2, t.MS = 1, t.NELPJ = 1;
  t.SFJ[0] = 0.25f, t.SFJ[1] = 0.75f;
  TRUSS_GRAVITY(t, sv, R, 126);
  EXPECT_FLOAT_EQ(R[20], -30);
  EXPECT_FLOAT_EQ(R[121], -30);
  EXPECT_FLOAT_EQ(R[80], -7.5f);
  EXPECT_FLOAT_EQ(R[81], -22.5f);
  EXPECT_FLOAT_EQ(R[124], -30);
}

TEST(TrussPass, LumpedAndConsistentMass) {
  // RHO >= 0 splits the mass 3q / 3q, RHO < 0 puts 6q on end J; an end
  // without parent keeps its share at its own node.
  TRUSDT t{};
  t.NELPJ = 1, t.MS = 1, t.RHO = 1;
  t.SFJ[0] = 0.5f, t.SFJ[3] = 0.5f;
  float Mv[NTD];
  TRUSS_MASSML(t, Mv, 1.0f);
  EXPECT_FLOAT_EQ(Mv[0], 3);
  EXPECT_FLOAT_EQ(Mv[60], 1.5f);
  EXPECT_FLOAT_EQ(Mv[63], 1.5f);
  EXPECT_FLOAT_EQ(Mv[121], 3);
  t.RHO = -1;
  TRUSS_MASSML(t, Mv, 1.0f);
  EXPECT_FLOAT_EQ(Mv[0], 0);
  EXPECT_FLOAT_EQ(Mv[123], 6);
  // Consistent mass: per direction the entries add up to (2 + 1 + 1 + 2) q
  // times the squared weight sums (2 per end with the slip position).
  std::vector<float> M(NTD * NTD, 0.0f);
  t.RHO = 1;
  TRUSS_MASSMC(t, M.data(), 1.0f);
  double sum = 0;
  for (float m : M) sum += m;
  EXPECT_NEAR(sum, 3 * 6 * 4, 1e-4);
  EXPECT_FLOAT_EQ(M[0 * NTD + 0], 2);      // own node of end I
  EXPECT_FLOAT_EQ(M[60 * NTD + 0], 0.5f);  // coupling I - J
  EXPECT_FLOAT_EQ(M[(120) * NTD + 0], 2);  // own node with its slip
}

TEST(TrussPass, ActivityCodes) {
  Global g(6);
  auto p = pass_of(g, two_node());
  p->a.ISTATF = 1;
  TRSTAT s0{};
  s0.NEL = 1, s0.SIGT = 7, s0.EPST = 7e-5f, s0.TLENR = 2;
  std::memcpy(p->slot(10), &s0, sizeof s0);
  g.DU[3] = -0.002f;  // shortening 0.001 per length
  TrussWork w;
  // Inactive: the state passes unchanged, nothing is assembled.
  p->a.IACTC = 3;
  TELPC(p->sv, p->a, w);
  EXPECT_EQ(std::memcmp(p->slot(11), &s0, sizeof s0), 0);
  EXPECT_FLOAT_EQ(g.R[0], 0);
  EXPECT_FLOAT_EQ(g.K(1, 1), 0);
  // Removed: the state follows the increment, nothing is assembled.
  p->a.IACTC = 1;
  TELPC(p->sv, p->a, w);
  EXPECT_FLOAT_EQ(state(*p, 11).SIGT, 7 + 100);
  EXPECT_FLOAT_EQ(g.R[0], 0);
  EXPECT_FLOAT_EQ(g.K(1, 1), 0);
  // Added: no increment, assembled.
  p->a.IACTC = 2;
  TELPC(p->sv, p->a, w);
  EXPECT_FLOAT_EQ(state(*p, 11).SIGT, 7);
  EXPECT_FLOAT_EQ(g.R[0], -14);
  EXPECT_FLOAT_EQ(g.K(1, 1), 1e5f);
}

TEST(TrussPass, DashpotAndRayleighTerms) {
  // Implicit dynamic step, no mass: K gains a3 c for the dashpot, R the
  // damping force a3 C W2 with W2 = a4 V.
  Global g(6);
  auto p = pass_of(g, two_node());
  p->a.ISTATF = 1;
  p->sv.IANAL = 3;
  p->sv.a[0] = 1, p->sv.a[3] = 10, p->sv.a[4] = 1;
  p->damping(1, -5);
  g.V[3] = 1;
  TrussWork w;
  TELPC(p->sv, p->a, w);
  EXPECT_FLOAT_EQ(g.K(1, 1), 1e5f + 50);
  EXPECT_FLOAT_EQ(g.K(1, 4), -1e5f - 50);
  EXPECT_FLOAT_EQ(g.R[0], -50);
  EXPECT_FLOAT_EQ(g.R[3], 50);
  // Rayleigh ratio: K = (be a6 + 1) K with no mass.
  Global g2(6);
  auto p2 = pass_of(g2, two_node());
  p2->a.ISTATF = 1;
  p2->sv.IANAL = 3;
  p2->sv.a[0] = 1, p2->sv.a[6] = 2;
  p2->sv.BDAMP = 0.5f;
  p2->damping(1, 0.1f);
  TELPC(p2->sv, p2->a, w);
  EXPECT_FLOAT_EQ(g2.K(1, 1), 1e5f * (0.05f * 2 + 1));
  // Explicit step: the diagonal mass (1 + ae DT / 2) M / DT^2 goes in even
  // without re-formation, and also for a removed element.
  Global g3(6, 2);
  TRUSDT t3 = two_node();
  t3.RHO = 3;
  auto p3 = pass_of(g3, t3);
  p3->a.ISTATF = 1, p3->a.IRFORM = 0, p3->a.IACTC = 1;
  TRSTAT s3{};
  s3.TLENR = 2;
  std::memcpy(p3->slot(10), &s3, sizeof s3);
  p3->sv.IANAL = 3, p3->sv.DT = 0.5f;
  TELPC(p3->sv, p3->a, w);
  for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(g3.K(i, i), 3 * 2 * 2 / 2 / 0.25f) << i;
}

TEST(TrussPass, StrutPastTheEulerLoad) {
  // A pin-ended strut shortened past its buckling strain follows the
  // elastica: A SIGT = E I / L^2 P(S) at the shortening S beyond onset.
  const float E = 2e5f, A = 0.01f, I = 1e-6f, L = 2;
  TRUSDT t = two_node();
  t.E = E, t.A = A, t.AI = I, t.TLEN = L, t.ME = 1, t.NLAW = 1;
  t.SIGYC = 1e6f, t.EPSYC = t.SIGYC / E, t.SIGYT = -1e6f, t.EPSYT = -1e6f / E, t.EPSILONF = -1;
  t.EPSCR = 9.869605f * I / (A * L * L);
  Global g(6);
  auto p = pass_of(g, t);
  p->a.ISTATF = 1;
  TRSTAT s0{};
  s0.TLENR = L;
  std::memcpy(p->slot(10), &s0, sizeof s0);
  const ElasticaTables& tab = ELASTICA();
  for (int r : {2, 40, 90}) {
    const double x = tab.S[r - 1];
    g.DU[3] = static_cast<float>(-(t.EPSCR + x) * L);
    std::fill(g.R.begin(), g.R.end(), 0.0f);
    TrussWork w;
    TELPC(p->sv, p->a, w);
    const TRSTAT s = state(*p, 11);
    EXPECT_EQ(s.ISTATE, 5) << r;
    EXPECT_NEAR(A * s.SIGT / (E * I / (L * L)), tab.P[r - 1], 2e-4 * tab.P[r - 1]) << r;
    // The end force is the strut load, pushing the ends apart.
    EXPECT_NEAR(g.R[3], A * s.SIGT, 1e-3 * A * s.SIGT) << r;
  }
}

TEST(TrussPass, ModePass) {
  // E A over the node distance; mass half and half, or all on end J; a
  // removed element adds its mass only, an inactive one nothing.
  Global g(6);
  TRUSDT t = two_node(100);
  t.RHO = 4;
  auto p = pass_of(g, t);
  TrussWork w;
  TRUSMODE(g.rc, g.eq, g.A.data(), nullptr, 0, g.M.data(), nullptr, 0, p->X.data(), p->Y.data(), p->Z.data(),
           p->elrec.data(), 244, 1, w);
  EXPECT_FLOAT_EQ(g.K(1, 1), 1e5f);
  EXPECT_FLOAT_EQ(g.M[0], 8);
  EXPECT_FLOAT_EQ(g.M[5], 8);
  Global g2(6);
  t.RHO = -4;
  auto p2 = pass_of(g2, t);
  TRUSMODE(g2.rc, g2.eq, g2.A.data(), nullptr, 0, g2.M.data(), nullptr, 1, p2->X.data(), p2->Y.data(),
           p2->Z.data(), p2->elrec.data(), 244, 1, w);
  EXPECT_FLOAT_EQ(g2.K(1, 1), 0);
  EXPECT_FLOAT_EQ(g2.M[0], 0);
  EXPECT_FLOAT_EQ(g2.M[3], 16);
  TRUSMODE(g2.rc, g2.eq, g2.A.data(), nullptr, 0, g2.M.data(), nullptr, 3, p2->X.data(), p2->Y.data(),
           p2->Z.data(), p2->elrec.data(), 244, 1, w);
  EXPECT_FLOAT_EQ(g2.M[3], 16);
}

TEST(TrussServices, EmbeddedNodeListAndPlotPoints) {
  TRDISP list;
  const float u1[3] = {1, 2, 3}, u2[3] = {9, 9, 9};
  ADD_TRUS_DISP(list, 7, u1, u1, u1);
  ADD_TRUS_DISP(list, 7, u2, u2, u2);
  ADD_TRUS_DISP(list, 8, u2, u2, u2);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.u[0], 1);
  EXPECT_EQ(list.u[3], 9);
  for (int n = 0; n < 6000; ++n) ADD_TRUS_DISP(list, 100 + n, u1, u1, u1);  // no fixed room
  EXPECT_EQ(list.count(), 6002);

  // An embedded end interpolates its parent's nodes and adds its slip.
  TRUSDT t{};
  t.I = 5, t.J = 6, t.NELPI = 3, t.IEMB = 1, t.MS = 1;
  t.SFI[0] = 0.25f, t.SFI[1] = 0.75f;
  t.LMT[0] = 1, t.LMT[1] = 2, t.LMT[120] = 3;
  std::vector<std::int32_t> rec(244);
  std::memcpy(rec.data(), &t, sizeof t);
  solver::RUNCTL rc;
  const float U[3] = {4, 8, 0.5f};
  TRDISP l2;
  TRUSS_DISP(rc, U, nullptr, U, nullptr, U, nullptr, rec.data(), 244, 1, l2);
  ASSERT_EQ(l2.count(), 1);
  EXPECT_EQ(l2.node[0], 5);
  EXPECT_FLOAT_EQ(l2.u[0], 1 + 6 + 0.5f);

  const float X[2] = {0, 2}, Y[2] = {0, 0};
  const std::int32_t IJ[2] = {1, 2};
  float xi, yi, xis, yis, xj, yj, xjs, yjs;
  TRCORD(X, Y, IJ, xi, yi, xis, yis, xj, yj, xjs, yjs);
  EXPECT_EQ(xis, 0);
  EXPECT_EQ(yis, -1);
  EXPECT_EQ(xjs, 2);
  EXPECT_EQ(yjs, -1);
}

using AlternateRecords = gruv::testing::TempJobTest;

TEST_F(AlternateRecords, ReleaseVectorAndMissingRecord) {
  // In the boundary-change iteration every call reads one record first,
  // also for a dead or inactive element; the internal force at a
  // restrained equation goes to the release vector.
  Global g(6);
  auto p = pass_of(g, two_node(100));
  TRUSDT alt = two_node(100);
  alt.LMT[0] = -1;
  int reads = 0;
  p->sv.IBCCHG = 1;
  p->sv.alt_record = [&](std::int32_t* rec) {
    if (reads == 3) return false;
    ++reads;
    std::memcpy(rec, &alt, sizeof alt);
    return true;
  };
  TrussWork w;
  TELPC(p->sv, p->a, w);
  EXPECT_EQ(reads, 1);
  EXPECT_FLOAT_EQ(g.REL[0], -200);
  p->a.IACTC = 3;
  TELPC(p->sv, p->a, w);
  TRUSDT dead = two_node();
  dead.NEL = 0;
  std::memcpy(p->elrec.data(), &dead, sizeof dead);
  p->a.IACTC = 0;
  TELPC(p->sv, p->a, w);
  EXPECT_EQ(reads, 3);

  std::FILE* console = std::tmpfile();
  fio::set_console_streams(console, stdin);
  const int code = stop_code([&] { TELPC(p->sv, p->a, w); });
  fio::set_console_streams(stdout, stdin);
  std::fclose(console);
  EXPECT_EQ(code, 1);
  const std::string line = " F888.TMP: NO ALTERNATE ELEMENT RECORD LEFT FOR A TRUSS";
  EXPECT_EQ(read(job / "ERROR.TMP"), line + "\n");
  std::string l60 = line;
  l60.resize(60, ' ');
  EXPECT_EQ(read(job / "MESSAGE.INP"), fio::liwrite(1) + "\n" + l60 + "\n");
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

TEST(TrussPass, SlipTrussBond) {
  // A slip truss whose two slip DOFs move 0.01 along its axis: the axial
  // strain stays 0, the bond stress is Kslip x slip and pulls back on the
  // slip positions; the slip block of K is ABOND KSLIPT SV SV^T.
  TRUSDT t = two_node();
  t.E = 0, t.MS = 1, t.IEMB = 1, t.Kslip = 100, t.Cmax = 1e9f, t.ABOND = 2;
  std::fill(t.LMT, t.LMT + 126, 0);
  const int own[6] = {0, 20, 40, 60, 80, 100};
  for (int i = 0; i < 6; ++i) t.LMT[own[i]] = i + 1, t.LMT[120 + i] = 7 + i;
  Global g(12);
  g.DU[6] = g.DU[9] = 0.01f;
  auto p = pass_of(g, t);
  TrussWork w;
  TELPC(p->sv, p->a, w);
  const TRSTAT s = state(*p, 11);
  EXPECT_FLOAT_EQ(s.USLIP, 0.01f);
  EXPECT_FLOAT_EQ(s.TBOND, 1);
  EXPECT_FLOAT_EQ(s.EPST, 0);
  EXPECT_FLOAT_EQ(g.R[6], -1);
  EXPECT_FLOAT_EQ(g.R[9], -1);
  EXPECT_FLOAT_EQ(g.R[0], 0);
  EXPECT_FLOAT_EQ(g.K(7, 7), 50);
  EXPECT_FLOAT_EQ(g.K(7, 10), 50);
  EXPECT_FLOAT_EQ(g.K(8, 8), 0);
}

TEST(TrussPass, LengthStrainAndTemperature) {
  // ME 2 with E 0: no axial stiffness, only the geometric term N / Lc; the
  // strain is the length-based one and still accumulates.
  Global g(6);
  TRUSDT t = two_node();
  t.E = 0, t.ME = 2;
  auto p = pass_of(g, t);
  p->a.ISTATF = 1;
  TRSTAT s0{};
  s0.SIGT = -50, s0.TLENR = 2.5f;  // tension 50: N = 100
  std::memcpy(p->slot(10), &s0, sizeof s0);
  TrussWork w;
  TELPC(p->sv, p->a, w);
  const TRSTAT s = state(*p, 11);
  EXPECT_FLOAT_EQ(s.EPST, (2.5f - 2) / 2.5f);
  EXPECT_FLOAT_EQ(s.SIGT, -50);
  EXPECT_FLOAT_EQ(g.K(1, 1), 50);  // N / Lc
  EXPECT_FLOAT_EQ(g.K(2, 2), 50);
  EXPECT_FLOAT_EQ(g.K(1, 4), -50);

  // Temperature: the previous steps' strain THSTR2 enters the law, the
  // current step's THSTR1 the axial force through the tangent.
  Global g2(6);
  auto p2 = pass_of(g2, two_node());
  p2->a.ISTATF = 1;
  int asked = 0;
  p2->sv.temperature = [&](int nel, float h, solver::structural::TemperatureTerms& th) {
    ++asked;
    EXPECT_EQ(nel, 1);
    EXPECT_EQ(h, 1.0f);
    th.THSTR1 = 1e-4f, th.THSTR2 = 2e-4f;
    return true;
  };
  TELPC(p2->sv, p2->a, w);
  EXPECT_EQ(asked, 1);
  EXPECT_FLOAT_EQ(state(*p2, 11).SIGT, 1e5f * 2e-4f);
  EXPECT_FLOAT_EQ(g2.R[0], -2 * (20 + 10));  // N = -(SIGT + E THSTR1) A
}
