// The 2D trusses: element vectors and masses by position, the element pass
// of the plain, embedded and slip forms over a small global system, the
// mode pass, the embedded-end motion table and the plane invariants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "solver/core/structural/tests/fixtures.h"
#include "solver/plane/structural/records.h"
#include "solver/plane/structural/truss.h"
#include "solver/plane/structural/truss_pass.h"

using namespace solver::plane::structural;
using stest::Global;
using stest::Pass;

namespace {

// A linear truss record (E 2e8, A 1e-3) from node 1 to node 2.
TRUSDT linear(float L0) {
  TRUSDT t{};
  t.NEL = 1, t.I = 1, t.J = 2;
  t.E = 2e8f, t.A = 1e-3f, t.TLEN = L0;
  t.SIGYC = t.EPSYC = t.EPSCR = t.SIGPB = t.EPSPB = 1e30f, t.SIGYT = t.EPSYT = -1e30f;
  return t;
}

// The pass of one truss on `g`, 10 state words, 105-word rows.
std::unique_ptr<Pass> pass_of(Global& g, const TRUSDT& t, std::vector<float> x, std::vector<float> y) {
  auto p = std::make_unique<Pass>(g, t, 10, std::move(x), std::move(y), std::vector<float>{});
  p->a.recl = ROW_WORDS;
  return p;
}

TRSTAT state(Pass& p, int slot) {
  TRSTAT s;
  std::memcpy(&s, p.slot(slot), sizeof s);
  return s;
}

// Bilinear shape values of the square (0,0)-(2,0)-(2,2)-(0,2) at (x, y).
void quad_shapes(float x, float y, float* sf) {
  const float r = x - 1, s = y - 1;
  const float RC[4] = {-1, 1, 1, -1}, SC[4] = {-1, -1, 1, 1};
  for (int k = 0; k < 8; ++k) sf[k] = 0;
  for (int k = 0; k < 4; ++k) sf[k] = 0.25f * (1 + r * RC[k]) * (1 + s * SC[k]);
}

}  // namespace

TEST(PlaneTruss, PositionsOfTheEmbeddedAndSlipForms) {
  // A slip truss with no hosts: its nodes at positions 1, 9, 17, 25, its
  // slip freedoms at 33-36; B . u is the elongation per length and the bond
  // block sits on 33-36 only.
  TRUSDT t = linear(2.0f);
  t.ISLIP = 2, t.ABOND = 0.5f;
  t.DCOS[0] = 0.6f, t.DCOS[1] = 0.8f;
  EXPECT_EQ(NTDOF(t), 36);
  float B[36], NS[4];
  TRUSS_BMATRIX(t, B, NS);
  for (int i = 0; i < 36; ++i) {
    const float want = i == 0 || i == 32 ? -0.3f : i == 8 || i == 33 ? -0.4f : i == 16 || i == 34 ? 0.3f
                                                                      : i == 24 || i == 35 ? 0.4f
                                                                                           : 0.0f;
    EXPECT_FLOAT_EQ(B[i], want) << "position " << i + 1;
  }
  EXPECT_FLOAT_EQ(NS[0], 0.3f);
  EXPECT_FLOAT_EQ(NS[3], 0.4f);
  std::vector<float> K(LDT * LDT);
  TRUSS_STIF(t, B, 100.0f, NS, 8.0f, K.data(), 36);
  EXPECT_FLOAT_EQ(K[0], 0.09f * 1e-3f * 2.0f * 100.0f);
  EXPECT_FLOAT_EQ(K[33 * LDT + 32] - B[32] * B[33] * 1e-3f * 2.0f * 100.0f, 0.5f * 8.0f * 0.3f * 0.4f);
  EXPECT_FLOAT_EQ(K[9 * LDT + 1], 0.0f);
  // An embedded end: the host's shape values spread B over its slots.
  TRUSDT e = linear(2.0f);
  e.IEMBED = 1, e.NELPI = 5, e.DCOS[0] = 1;
  quad_shapes(0.5f, 0.5f, e.SFI);
  EXPECT_EQ(NTDOF(e), 32);
  TRUSS_BMATRIX(e, B, NS);
  float sum = 0;
  for (int k = 0; k < 8; ++k) sum += B[k];
  EXPECT_FLOAT_EQ(sum, -0.5f);
  EXPECT_FLOAT_EQ(B[0], -0.5f * e.SFI[0]);
  EXPECT_FLOAT_EQ(B[16], 0.5f);
  EXPECT_FLOAT_EQ(B[8], 0.0f);
}

TEST(PlaneTruss, MassesAndLoadsByEnd) {
  // rho >= 0 shares the bar mass equally, rho < 0 puts all of it, and the
  // body load doubled, on end J; an end without a host keeps its share at
  // its own node; the consistent mass is q [2 1; 1 2] per direction.
  TRUSDT t = linear(2.0f);
  t.IEMBED = 1, t.NELPJ = 3, t.RHO = 2.0f, t.WL = 10.0f;
  quad_shapes(1.5f, 1.0f, t.SFJ);
  float Mv[36];
  TRUSS_MASSML(t, Mv, 1.0f);
  EXPECT_FLOAT_EQ(Mv[0], 3.0f);
  EXPECT_FLOAT_EQ(Mv[8], 3.0f);
  EXPECT_FLOAT_EQ(Mv[1], 0.0f);
  EXPECT_FLOAT_EQ(Mv[16] + Mv[17] + Mv[18] + Mv[19], 3.0f);
  EXPECT_FLOAT_EQ(Mv[32], 3.0f);
  std::vector<float> M(LDT * LDT, 0.0f);
  TRUSS_MASSMC(t, M.data(), 1.0f);
  EXPECT_FLOAT_EQ(M[0], 2.0f);
  float cross = 0;
  for (int k = 16; k < 24; ++k) cross += M[k * LDT + 0];
  EXPECT_FLOAT_EQ(cross, 1.0f);
  EXPECT_FLOAT_EQ(M[8 * LDT + 8], 2.0f);
  EXPECT_FLOAT_EQ(M[8 * LDT + 0], 0.0f);  // no x-y coupling
  EXPECT_FLOAT_EQ(M[34 * LDT + 32], 1.0f);

  t.RHO = -2.0f;
  TRUSS_MASSML(t, Mv, 1.0f);
  EXPECT_FLOAT_EQ(Mv[0], 0.0f);
  EXPECT_FLOAT_EQ(Mv[16] + Mv[17] + Mv[18] + Mv[19], 6.0f);

  solver::structural::StepValues sv;
  sv.GRAV[1] = -1.0f, sv.BACC[0] = 0.5f;
  float F[36] = {};
  TRUSS_GRAVITY(t, sv, F, 32);
  const float m = 0.5f * 2.0f * 1e-3f * 2.0f, h = 0.5f * 2.0f * 10.0f;
  EXPECT_FLOAT_EQ(F[0], 0.0f);
  EXPECT_FLOAT_EQ(F[8], 0.0f);
  float fx = 0, fy = 0;
  for (int k = 0; k < 8; ++k) fx += F[16 + k], fy += F[24 + k];
  EXPECT_FLOAT_EQ(fx, -2 * 0.5f * m);
  EXPECT_FLOAT_EQ(fy, -2 * h);
}

TEST(PlaneTruss, PlainBarStretchedInclined) {
  // A bar along (0.6, 0.8) of length 5 stretched by 1e-4: the law stress
  // is -E eps (compression positive), the ends are pulled together with
  // E A eps, the matrix is E A / L d d^T; a second cycle from the new state
  // adds nothing more for a zero increment.
  Global g(4);
  TRUSDT t = linear(5.0f);
  for (int i = 0; i < 4; ++i) t.LM[i] = i + 1;
  auto p = pass_of(g, t, {0, 3}, {0, 4});
  const float eps = 1e-4f;
  g.DU[2] = 5 * eps * 0.6f, g.DU[3] = 5 * eps * 0.8f;
  TrussWork w;
  TELPC(p->sv, p->a, w);
  const TRSTAT s = state(*p, 11);
  EXPECT_NEAR(s.SIGT, -2e8f * eps, 1e-3f * 2e4f);
  const float N = 2e8f * 1e-3f * eps;  // tension
  EXPECT_NEAR(g.R[0], N * 0.6f, 1e-3f * N);
  EXPECT_NEAR(g.R[1], N * 0.8f, 1e-3f * N);
  EXPECT_NEAR(g.R[2], -N * 0.6f, 1e-3f * N);
  const float k = 2e8f * 1e-3f / 5;
  EXPECT_FLOAT_EQ(g.K(1, 1), k * 0.36f);
  EXPECT_FLOAT_EQ(g.K(1, 2), k * 0.48f);
  EXPECT_FLOAT_EQ(g.K(1, 3), -k * 0.36f);
  EXPECT_FLOAT_EQ(g.K(4, 4), k * 0.64f);
}

TEST(PlaneTruss, EmbeddedBarCarriesTensionLikeAPlainBar) {
  // Both ends inside a 2 x 2 square whose nodes move with eps_xx = 1e-4:
  // the embedded bar has the plain bar's stress sign (tension negative) and
  // its nodal forces sum to the plain bar's, spread by the shape values.
  const float eps = 1e-4f;
  const float X[4] = {0, 2, 2, 0};
  Global g(8);
  TRUSDT t = linear(1.0f);
  t.IEMBED = 1, t.NELPI = t.NELPJ = 1;
  t.I = 5, t.J = 6;
  quad_shapes(0.5f, 1.0f, t.SFI);
  quad_shapes(1.5f, 1.0f, t.SFJ);
  for (int k = 0; k < 4; ++k) {
    t.LM[k] = t.LM[16 + k] = k + 1;          // x of the host nodes
    t.LM[8 + k] = t.LM[24 + k] = 5 + k;      // y
    g.DU[k] = eps * X[k];
  }
  auto p = pass_of(g, t, {0, 2, 2, 0, 0.5f, 1.5f}, {0, 0, 2, 2, 1, 1});
  TrussWork w;
  TELPC(p->sv, p->a, w);
  const TRSTAT s = state(*p, 11);
  EXPECT_NEAR(s.SIGT, -2e8f * eps, 1e-3f * 2e4f);
  const float N = 2e8f * 1e-3f * eps;
  float sx = 0, left = 0;
  for (int k = 0; k < 4; ++k) sx += g.R[k];
  left = g.R[0] + g.R[3];  // nodes at x = 0
  EXPECT_NEAR(sx, 0.0f, 1e-4f * N);
  EXPECT_NEAR(left, N * 0.5f, 1e-3f * N);  // I pulled towards J: 0.75 N at x = 0 less 0.25 N from J
  for (int k = 4; k < 8; ++k) EXPECT_NEAR(g.R[k], 0.0f, 1e-4f * N);
}

TEST(PlaneTruss, PrestressLargeDisplacementAndDashpotFreeEmbedding) {
  // STRSI 1e4 (tension) starts the law at -1e4; with ITROPT 2 a compressed
  // bar (sigma > 0) lowers the transverse stiffness by P / L.
  Global g(4);
  TRUSDT t = linear(2.0f);
  for (int i = 0; i < 4; ++i) t.LM[i] = i + 1;
  t.STRSI = -1e4f, t.EPSI0 = -1e4f / 2e8f, t.TLEN = 2.0f / (1 + t.EPSI0), t.ITROPT = 2;
  auto p = pass_of(g, t, {0, 2}, {0, 0});
  TrussWork w;
  TELPC(p->sv, p->a, w);
  const TRSTAT s = state(*p, 11);
  EXPECT_FLOAT_EQ(s.TLENR, t.TLEN);
  EXPECT_NEAR(s.SIGT, 1e4f, 50.0f);  // compression of the prestress
  // Transverse stiffness -sigma A / L, the axial E A / L - sigma A / L.
  EXPECT_NEAR(g.K(2, 2), -s.SIGT * 1e-3f / 2, 1e-4f);
  EXPECT_NEAR(g.K(1, 1), 2e8f * 1e-3f / 2 - s.SIGT * 1e-3f / 2, 0.01f);

  // A negative damping value is an axial dashpot eta = 5 of the plain bar in
  // a dynamic step (no mass: RHO 0): K gains c3 eta on the axial terms and F
  // c3 eta (c4 V + c5 A) projected on the axis; the embedded form of the
  // same prestressed bar (no hosts: positions 1, 9, 17, 25) has no dashpot
  // and no geometric term, E A / L0 on the axis and nothing across it.
  const float c3 = 20.0f, c4 = 0.5f, c5 = 0.01f, eta = 5.0f;
  const float V[4] = {0.3f, 0.7f, -0.1f, 0.2f}, A[4] = {2.0f, 0.0f, -1.0f, 4.0f};
  for (bool embedded : {false, true}) {
    Global st(4), dy(4);
    TRUSDT e = t;
    if (embedded) {
      e.IEMBED = 1;
      for (int i = 0; i < 4; ++i) e.LM[i] = 0;
      e.LM[0] = 1, e.LM[8] = 2, e.LM[16] = 3, e.LM[24] = 4;
    }
    auto run = [&](Global& gg, int ianal) {
      auto q = pass_of(gg, e, {0, 2}, {0, 0});
      q->damping(1, -eta);
      q->sv.IANAL = ianal;
      q->sv.a[0] = 400.0f, q->sv.a[3] = c3, q->sv.a[4] = c4, q->sv.a[5] = c5;
      for (int i = 0; i < 4; ++i) gg.V[i] = V[i], gg.AC[i] = A[i];
      TrussWork tw;
      TELPC(q->sv, q->a, tw);
    };
    run(st, 1);
    run(dy, 3);
    // Equations 1-4: x and y of I, then of J, in both forms.
    const double ax = embedded ? 0.0 : c3 * eta;
    const double vx = c4 * (V[0] - V[2]) + c5 * (A[0] - A[2]);
    EXPECT_NEAR(dy.K(1, 1) - st.K(1, 1), ax, 1e-3) << embedded;
    EXPECT_NEAR(dy.K(1, 3) - st.K(1, 3), -ax, 1e-3) << embedded;
    EXPECT_NEAR(dy.K(2, 2) - st.K(2, 2), 0.0, 1e-3) << embedded;
    EXPECT_NEAR(dy.R[0] - st.R[0], ax * vx, 1e-3) << embedded;
    EXPECT_NEAR(dy.R[2] - st.R[2], -ax * vx, 1e-3) << embedded;
    EXPECT_NEAR(dy.R[1] - st.R[1], 0.0, 1e-3) << embedded;
    if (embedded) {
      EXPECT_NEAR(st.K(1, 1), 2e8 * 1e-3 / e.TLEN, 1e-6 * 2e8 * 1e-3 / e.TLEN);
      EXPECT_EQ(st.K(2, 2), 0.0f);
      EXPECT_EQ(st.K(4, 4), 0.0f);
    }
  }
}

TEST(PlaneTruss, SlipTrussBondAndExplicitMass) {
  // A slip truss of type 1 with both slip freedoms of I moved by 1e-3 along
  // the bar: the mean slip 5e-4 gives the bond stress ks s, pulled back at
  // the slip positions with ABOND tau NS; in an explicit step that does not
  // re-form the matrix no mass reaches the diagonal but the inertia load
  // (1 - a) Mv dU does reach F.
  Global g(6, 2);
  TRUSDT t = linear(2.0f);
  t.ISLIP = 1, t.Kslip = 100.0f, t.Cmax = 1e6f, t.ABOND = 3.0f, t.RHO = 1.0f;
  t.LM[0] = 1, t.LM[8] = 2, t.LM[16] = 3, t.LM[24] = 4, t.LM[32] = 5, t.LM[33] = 6;
  auto p = pass_of(g, t, {0, 2}, {0, 0});
  g.DU[4] = 1e-3f;
  p->sv.IANAL = 3, p->sv.DT = 0.1f;
  p->a.IRFORM = 0;
  TrussWork w;
  TELPC(p->sv, p->a, w);
  const TRSTAT s = state(*p, 11);
  EXPECT_FLOAT_EQ(s.USLIP, 5e-4f);
  EXPECT_FLOAT_EQ(s.TBOND, 100.0f * 5e-4f);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(g.A[i], 0.0f);
  const float mI = 3 * (1.0f * 1e-3f * 2.0f / (6 * 0.01f));  // TRUSS_MASSML at slip position 33
  // The bar is shortened by the slip of I: sigma = E 5e-4 in compression,
  // and -L0 P B(33) with P = -sigma A pushes I back.
  EXPECT_NEAR(s.SIGT, 2e8f * 5e-4f, 1.0f);
  const float axial = -2.0f * (-s.SIGT * 1e-3f) * (-0.5f);
  EXPECT_NEAR(g.R[4], mI * 1e-3f - 3.0f * s.TBOND * 0.5f + axial, 1e-4f);
}

TEST(PlaneTruss, ModePassAndRemovedElement) {
  // TRUSMODE: E A / L and half the bar mass at each end; removed in this
  // cycle (status 1) it adds its mass only.
  for (int act : {0, 1}) {
    Global g(4);
    TRUSDT t = linear(4.0f);
    for (int i = 0; i < 4; ++i) t.LM[i] = i + 1;
    t.RHO = 7.8f;
    std::vector<std::int32_t> row(ROW_WORDS);
    std::memcpy(row.data(), &t, sizeof t);
    const std::vector<float> X{0, 4}, Y{0, 0};
    TrussWork w;
    TRUSMODE(g.rc, g.eq, g.A.data(), nullptr, 0, g.M.data(), nullptr, act, X.data(), Y.data(), row.data(),
             ROW_WORDS, 1, w);
    EXPECT_FLOAT_EQ(g.M[2], 0.5f * 7.8f * 1e-3f * 4.0f);
    EXPECT_FLOAT_EQ(g.K(1, 1), act == 0 ? 2e8f * 1e-3f / 4 : 0.0f);
  }
}

// TRUSMODE by record and status, a bar along x of current length L = 2 with
// an unstressed length L0 = 4 (E A 2e5, rho A 7.8e-3): a plain bar takes
// E A / L and half its mass rho A L / 2 at each end (all of it at J for
// rho < 0); an embedded bar (no hosts: its nodes at positions 1, 9, 17,
// 25) takes E A / L0 but the mass of L; a placeholder (NEL 0) and an
// inactive bar (status 3) add nothing, a bar removed in the cycle (status
// 1) its mass only.
TEST(PlaneTruss, ModePassByRecordAndStatus) {
  struct Case {
    const char* name;
    int NEL, IACTC;
    bool embedded;
    float RHO;
    float K11, MI, MJ;  // K(1, 1), the masses of the x equations of I and J
  } cases[] = {
      {"Plain", 1, 0, false, 7.8f, 2e5f / 2, 7.8e-3f, 7.8e-3f},
      {"PlainAllMassAtJ", 1, 0, false, -7.8f, 2e5f / 2, 0, 2 * 7.8e-3f},
      {"EmbeddedStiffnessOfL0", 1, 0, true, 7.8f, 2e5f / 4, 7.8e-3f, 7.8e-3f},
      {"Placeholder", 0, 0, false, 7.8f, 0, 0, 0},
      {"Inactive", 1, 3, false, 7.8f, 0, 0, 0},
      {"RemovedInTheCycle", 1, 1, true, 7.8f, 0, 7.8e-3f, 7.8e-3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Global g(4);
    TRUSDT t = linear(4.0f);
    t.NEL = c.NEL, t.RHO = c.RHO;
    if (c.embedded) {
      t.IEMBED = 1;
      t.LM[0] = 1, t.LM[8] = 2, t.LM[16] = 3, t.LM[24] = 4;
    } else {
      for (int i = 0; i < 4; ++i) t.LM[i] = i + 1;
    }
    std::vector<std::int32_t> row(ROW_WORDS);
    std::memcpy(row.data(), &t, sizeof t);
    const std::vector<float> X{0, 2}, Y{0, 0};
    TrussWork w;
    TRUSMODE(g.rc, g.eq, g.A.data(), nullptr, 0, g.M.data(), nullptr, c.IACTC, X.data(), Y.data(), row.data(),
             ROW_WORDS, 1, w);
    const int xj = 3;  // J's x equation (position 17 of an embedded bar, 3 of a plain one)
    EXPECT_FLOAT_EQ(g.K(1, 1), c.K11);
    EXPECT_FLOAT_EQ(g.K(1, xj), -c.K11);
    EXPECT_FLOAT_EQ(g.M[0], c.MI);
    EXPECT_FLOAT_EQ(g.M[static_cast<std::size_t>(xj - 1)], c.MJ);
  }
}

TEST(PlaneTruss, EmbeddedEndMotionTable) {
  // End I of an embedded slip truss gets the host interpolation plus its
  // slip; end J without a host adds nothing; a node already in the table
  // keeps its first values; the table grows past any fixed size.
  TRUSDT t = linear(1.0f);
  t.ISLIP = 1, t.NELPI = 2, t.I = 9, t.J = 10;
  quad_shapes(0.5f, 0.5f, t.SFI);
  for (int k = 0; k < 4; ++k) t.LM[k] = k + 1, t.LM[8 + k] = 5 + k;
  t.LM[32] = 9, t.LM[33] = 10;
  std::vector<std::int32_t> row(ROW_WORDS);
  std::memcpy(row.data(), &t, sizeof t);
  std::vector<float> U{1, 2, 3, 4, 0, 0, 0, 0, 0.5f, 0.25f}, Z(10, 0.0f);
  solver::RUNCTL rc;
  TRNTAB tab;
  TRUSS_DISP(rc, U.data(), nullptr, Z.data(), nullptr, Z.data(), nullptr, row.data(), ROW_WORDS, 1, tab);
  ASSERT_EQ(tab.count(), 1);
  EXPECT_EQ(tab.node[0], 9);
  float want = 0.5f;
  for (int k = 0; k < 4; ++k) want += t.SFI[k] * U[k];
  EXPECT_FLOAT_EQ(tab.u[0], want);
  EXPECT_FLOAT_EQ(tab.u[1], 0.25f);
  U[0] = 100;
  TRUSS_DISP(rc, U.data(), nullptr, Z.data(), nullptr, Z.data(), nullptr, row.data(), ROW_WORDS, 1, tab);
  EXPECT_EQ(tab.count(), 1);
  EXPECT_FLOAT_EQ(tab.u[0], want);
  const float z2[2] = {0, 0};
  for (int n = 1; n <= 6000; ++n) ADD_TRUS_DISP(tab, 100 + n, z2, z2, z2);
  EXPECT_EQ(tab.count(), 6001);
  EXPECT_EQ(tab.find(6100), 6000);
  tab.clear();
  EXPECT_EQ(tab.count(), 0);
  EXPECT_EQ(tab.find(9), -1);
}

// TRUSS_DISP by end: an embedded end moves with the linear field its host
// interpolates (the host square (0,0)-(2,0)-(2,2)-(0,2) carries u = (1 +
// x / 2 + y / 4, 2 - x), v = (3 x, y), a = (-y, x + y) at its nodes), plus,
// for a slip truss, its own slip freedoms (end I positions 33, 34, end J 35,
// 36) in displacement, velocity and acceleration; an end without a host
// gets no entry.
TEST(PlaneTruss, EmbeddedEndsFollowTheirHostsField) {
  struct Case {
    const char* name;
    int ISLIP, NELPI, NELPJ;
  } cases[] = {
      {"EndJOnly", 0, 0, 3}, {"EndJWithSlip", 1, 0, 3}, {"BothEndsWithSlip", 1, 2, 3}, {"EndIOnlyWithSlip", 1, 2, 0}};
  const float HX[4] = {0, 2, 2, 0}, HY[4] = {0, 0, 2, 2};
  const float end_x[2] = {0.5f, 1.5f}, end_y[2] = {0.5f, 0.5f};  // ends I and J
  auto field = [](int what, int d, float x, float y) {
    if (what == 0) return d == 0 ? 1 + x / 2 + y / 4 : 2 - x;
    if (what == 1) return d == 0 ? 3 * x : y;
    return d == 0 ? -y : x + y;
  };
  const float slip[3][4] = {{0.1f, -0.2f, 0.3f, -0.4f}, {0.01f, 0.02f, 0.03f, 0.04f}, {5, 6, 7, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRUSDT t = linear(1.0f);
    t.I = 9, t.J = 10, t.ISLIP = c.ISLIP, t.IEMBED = c.ISLIP == 0 ? 1 : 0, t.NELPI = c.NELPI, t.NELPJ = c.NELPJ;
    quad_shapes(end_x[0], end_y[0], t.SFI);
    quad_shapes(end_x[1], end_y[1], t.SFJ);
    for (int p = 0; p < 36; ++p) t.LM[p] = p + 1;
    std::vector<std::int32_t> row(ROW_WORDS);
    std::memcpy(row.data(), &t, sizeof t);
    // The global vectors by position: host slot k of end e in direction d
    // at 8 (2 e + d) + k, the slip of end e in direction d at 32 + 2 e + d.
    std::vector<float> W[3];
    for (int what = 0; what < 3; ++what) {
      W[what].assign(36, 0.0f);
      for (int e = 0; e < 2; ++e)
        for (int d = 0; d < 2; ++d) {
          for (int k = 0; k < 4; ++k) W[what][static_cast<std::size_t>(8 * (2 * e + d) + k)] = field(what, d, HX[k], HY[k]);
          W[what][static_cast<std::size_t>(32 + 2 * e + d)] = slip[what][2 * e + d];
        }
    }
    solver::RUNCTL rc;
    TRNTAB tab;
    TRUSS_DISP(rc, W[0].data(), nullptr, W[1].data(), nullptr, W[2].data(), nullptr, row.data(), ROW_WORDS, 1, tab);
    ASSERT_EQ(tab.count(), (c.NELPI != 0 ? 1 : 0) + (c.NELPJ != 0 ? 1 : 0));
    for (int e = 0; e < 2; ++e) {
      const int at = tab.find(e == 0 ? 9 : 10);
      if ((e == 0 ? c.NELPI : c.NELPJ) == 0) {
        EXPECT_EQ(at, -1);
        continue;
      }
      ASSERT_GE(at, 0);
      const std::vector<float>* got[3] = {&tab.u, &tab.v, &tab.a};
      for (int what = 0; what < 3; ++what)
        for (int d = 0; d < 2; ++d) {
          const float want = field(what, d, end_x[e], end_y[e]) + (c.ISLIP != 0 ? slip[what][2 * e + d] : 0.0f);
          EXPECT_NEAR((*got[what])[static_cast<std::size_t>(2 * at + d)], want, 1e-5f) << "end " << e << " " << what << d;
        }
    }
  }
}

TEST(PlaneTruss, InvariantsOfAPlaneState) {
  // (sigma_x, sigma_y, tau_xy, sigma_z): pure shear q = sqrt(3) |tau| at
  // theta 0; hydrostatic q 0, g 1; e = 0.5 gives g = 0.5, 1/sqrt(3), 1 at
  // theta = pi/6, 0, -pi/6 (uniaxial compression, shear, uniaxial tension).
  struct Case {
    float sig[4], e, q, g, theta;
  };
  const double pi6 = std::acos(-1.0) / 6;
  const Case cases[] = {
      {{0, 0, 2, 0}, 0.5f, 2 * std::sqrt(3.0f), 0.57735027f, 0},
      {{-3, -3, 0, -3}, 0.5f, 0, 1, 0},
      {{-10, 0, 0, 0}, 0.5f, 10, 0.5f, static_cast<float>(pi6)},
      {{10, 0, 0, 0}, 0.5f, 10, 1.0f, static_cast<float>(-pi6)},
      {{10, 0, 0, 0}, 1.0f, 10, 1.0f, static_cast<float>(-pi6)},
  };
  for (const Case& c : cases) {
    float p, q, g, th;
    INVRS(c.sig, p, q, g, th, c.e);
    EXPECT_NEAR(p, (c.sig[0] + c.sig[1] + c.sig[3]) / 3, 1e-5f);
    EXPECT_NEAR(q, c.q, 1e-4f);
    EXPECT_NEAR(g, c.g, 1e-5f);
    EXPECT_NEAR(th, c.theta, 1e-5f);
  }
}
