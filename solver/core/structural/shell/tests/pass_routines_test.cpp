// The shell routines inside the continuum passes: what TPKSTIF and TPMASS
// assemble for a shell (stiffness, force vector with its history factor,
// lumped mass, the base-motion load at the translations).
#include "solver/core/structural/shell/pass_routines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/structural/shell/section.h"

namespace solver::shell {
namespace {

namespace er = solver::runctl::elrec::cont;

float half(const void*, int, float) { return 0.5f; }

// One flat unit-square shell in z = 0 (corners 1-4 anticlockwise from the
// top right), its 24 freedoms on equations 1..24 of a full profile.
struct Model {
  std::vector<std::int32_t> rec = std::vector<std::int32_t>(244, 0);
  continuum::CurrentElement ce;
  continuum::StepWords st;
  solver::EQNDAT eq;
  std::unique_ptr<continuum::ElementWork> w;
  std::vector<float> state, props = std::vector<float>(133, 0.0f), UI = std::vector<float>(24, 0.0f);
  std::vector<float> RLV = std::vector<float>(24, 0.0f), STIFF, REACT = std::vector<float>(24, 0.0f);
  std::vector<float> VELO = std::vector<float>(24, 0.0f), ACCE = std::vector<float>(24, 0.0f);
  std::vector<double> dummy = std::vector<double>(1);
  float DCEN[36] = {}, DEPSC[6] = {}, EKS[3600] = {};
  std::vector<double> ESTIFF = std::vector<double>(3600);

  Model() {
    rec[er::NEL - 1] = 1;
    rec[er::MATC - 1] = 1;
    rec[er::KS - 1] = 15;
    rec[er::KF - 1] = 1;
    rec[er::NNODE - 1] = 8;
    rec[er::NDOF - 1] = 24;
    for (int k = 0; k < 4; ++k) rec[static_cast<std::size_t>(er::NODE - 1 + k)] = k + 1;
    for (int k = 0; k < 24; ++k) rec[static_cast<std::size_t>(er::SHELL_LM - 1 + k)] = k + 1;
    const float X[4] = {1, 0, 0, 1}, Y[4] = {1, 1, 0, 0};
    for (int k = 0; k < 4; ++k) ce.XEL[k] = X[k], ce.YEL[k] = Y[k], ce.ZEL[k] = 0.0f;
    ce.ELREC = rec.data();
    ce.MATNO = 1;
    for (int j = 1; j <= 24; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
    eq.NAD = eq.MAXA.back();
    st.rc.NEQ = 24;
    st.eq = &eq;
    st.NGPS = 9;
    st.NEXTRA = 8;
    st.NSTRES = 30;
    st.DT = 1.0f;
    st.shell = pass_routines();
    w = std::make_unique<continuum::ElementWork>(st.NGPS, st.NEXTRA);
    state.assign(static_cast<std::size_t>(st.NGPS + st.NEXTRA) * st.NSTRES, 0.0f);
    props[1] = 13;
    props[W_E - 1] = 1000.0f;
    props[W_NU - 1] = 0.25f;
    props[W_THICK - 1] = 0.1f;
    props[W_FMEMB - 1] = 1.0f;
    props[W_FBEND - 1] = 1.0f;
    props[21] = 2.0f;  // density
    STIFF.assign(static_cast<std::size_t>(eq.NAD), 0.0f);
  }
  float K(int i, int j) const {  // global matrix entry (1-based), upper profile
    if (i > j) std::swap(i, j);
    return STIFF[static_cast<std::size_t>(std::int64_t(j) * (j + 1) / 2 - 1 - (j - i))];
  }
  void tpkstif(int IREFM) {
    continuum::TPKSTIF(0, 0, IREFM, 24, 0, DCEN, DEPSC, state.data(), props.data(), nullptr, 0, UI.data(),
                       dummy.data(), RLV.data(), dummy.data(), STIFF.data(), dummy.data(), 0, st.NGPS, st.NEXTRA, 0,
                       0, st.NSTRES, EKS, ESTIFF.data(), REACT.data(), dummy.data(), st, ce, *w);
  }
};

// The stiffness the pass assembles is the shell's own, and a correction u
// gives the residual -K u; a history factor of 0.5 without a property curve
// runs no shell routine and adds nothing (no other element's vector).
TEST(ShellInPasses, StiffnessPassAssemblesTheShellAndItsForces) {
  Model m;
  m.tpkstif(1);
  double kmax = 0;
  for (int i = 1; i <= 24; ++i)
    for (int j = 1; j <= 24; ++j) {
      EXPECT_FLOAT_EQ(m.K(i, j), static_cast<float>(m.ESTIFF[static_cast<std::size_t>(60 * (j - 1) + i - 1)]));
      kmax = std::max(kmax, std::fabs(m.ESTIFF[static_cast<std::size_t>(60 * (j - 1) + i - 1)]));
    }
  EXPECT_GT(kmax, 0.0);
  for (int n = 0; n < 4; ++n) EXPECT_EQ(m.K(6 * n + 6, 6 * n + 6), 0.0f);  // no drilling stiffness
  // A second element call with a correction: from a zero state, RLV = -K u.
  Model c;
  for (int i = 0; i < 24; ++i) c.UI[static_cast<std::size_t>(i)] = 1e-3f * static_cast<float>((i * 7) % 5 - 2);
  for (int n = 0; n < 4; ++n) c.UI[static_cast<std::size_t>(6 * n + 5)] = 0.0f;
  c.tpkstif(1);
  for (int i = 1; i <= 24; ++i) {
    double f = 0;
    for (int j = 1; j <= 24; ++j) f -= c.ESTIFF[static_cast<std::size_t>(60 * (j - 1) + i - 1)] * c.UI[static_cast<std::size_t>(j - 1)];
    EXPECT_NEAR(c.RLV[static_cast<std::size_t>(i - 1)], f, 1e-5 * kmax * 1e-3) << i;
  }
  // Factor 0.5, IPCRV 0: the routine is skipped, nothing is assembled.
  Model h;
  h.props[132] = 1.0f;
  h.st.history = {half, nullptr};
  h.UI = c.UI;
  h.w->RE[0] = 99.0;  // what an earlier shell left
  h.tpkstif(1);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(h.RLV[static_cast<std::size_t>(i)], 0.0f) << i;
  for (float v : h.STIFF) EXPECT_EQ(v, 0.0f);
}

// The release cycle: the correction is gathered by the previous record's
// numbers (a negative entry, a released freedom, gathers nothing) and the
// released freedom receives minus the shell's internal force there.
TEST(ShellInPasses, ReleaseCycleHandsTheInternalForceToTheReleasedFreedom) {
  Model m;
  for (int i = 0; i < 24; ++i) m.UI[static_cast<std::size_t>(i)] = 1e-3f * static_cast<float>((i * 3) % 7 - 3);
  for (int n = 0; n < 4; ++n) m.UI[static_cast<std::size_t>(6 * n + 5)] = 0.0f;
  std::vector<std::int32_t> prev = m.rec;
  prev[static_cast<std::size_t>(er::SHELL_LM - 1 + 8)] = -9;  // w of corner 2 released
  m.ce.PREV = prev.data();
  m.st.IRELSW = 1;
  m.tpkstif(1);
  // Internal forces only (no loads): RLV holds them, RELS their copy.
  for (int i = 0; i < 24; ++i) EXPECT_FLOAT_EQ(m.w->RELS[i], m.RLV[static_cast<std::size_t>(i)]) << i;
  EXPECT_NE(m.RLV[8], 0.0f);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(m.REACT[static_cast<std::size_t>(i)], i == 8 ? -m.RLV[8] : 0.0f) << i;
  // The released freedom's correction was not gathered: the forces are
  // those of UI with word 9 zero.
  Model z;
  z.UI = m.UI;
  z.UI[8] = 0.0f;
  z.tpkstif(1);
  for (int i = 0; i < 24; ++i) EXPECT_FLOAT_EQ(z.RLV[static_cast<std::size_t>(i)], m.RLV[static_cast<std::size_t>(i)]) << i;
}

// Mass pass of a dynamic step: the lumped mass rho h A / 4 per corner and
// translation enters with a0 + c4 alpha; under base motion (IBASE 1) with
// Rayleigh damping the load -alpha m vb lands on each corner's three
// translations (node by node, six freedoms a node).
TEST(ShellInPasses, MassPassLumpsAndLoadsTheTranslations) {
  Model m;
  m.st.intcon.a0 = 4.0f, m.st.intcon.c4 = 2.0f, m.st.intcon.a1 = 1.0f;
  m.st.ADAMP = 0.5f;
  m.ce.xi = 1.0f;
  m.st.IBASE = 1;
  m.st.base_vel[0] = 1.0f, m.st.base_vel[1] = -2.0f, m.st.base_vel[2] = 3.0f;
  m.tpkstif(0);  // sets nothing in STIFF (no re-formation)
  std::fill(m.RLV.begin(), m.RLV.end(), 0.0f);
  continuum::TPMASS(m.state.data(), m.props.data(), 1, 1, nullptr, nullptr, 3, m.VELO.data(), nullptr, 24, 0, 0,
                    m.STIFF.data(), m.dummy.data(), m.RLV.data(), m.dummy.data(), m.ACCE.data(), nullptr, 0, 1.0f,
                    m.DCEN, m.EKS, m.ESTIFF.data(), m.st, m.ce, *m.w);
  const double mass = 2.0 * 0.1 * 1.0 / 4;  // rho h A / 4
  const double fac = 4.0 + 2.0 * 0.5;        // a0 + c4 alpha
  for (int n = 0; n < 4; ++n)
    for (int d = 0; d < 3; ++d) {
      const int e = 6 * n + d + 1;
      EXPECT_NEAR(m.K(e, e), fac * mass, 1e-6) << e;
      EXPECT_NEAR(m.RLV[static_cast<std::size_t>(e - 1)], -0.5 * mass * m.st.base_vel[d], 1e-6) << e;
      EXPECT_EQ(m.RLV[static_cast<std::size_t>(6 * n + 3 + d)], 0.0f) << "rotation " << e;
    }
}

// The eigen-run passes: KSTIFMODE assembles the shell's stiffness as the
// stiffness pass does; LMASSMODE adds the 24 diagonal terms of its lumped
// mass (translations rho h A / 4, no mass on the normal rotation).
TEST(ShellInPasses, EigenPassesTakeTheShellStiffnessAndLumpedMass) {
  Model m;
  m.tpkstif(1);
  Model e;
  continuum::KSTIFMODE(0, 0, 1, 24, 0, e.DCEN, e.DEPSC, e.state.data(), e.props.data(), e.UI.data(),
                       e.dummy.data(), e.STIFF.data(), e.dummy.data(), 0, e.st.NGPS, e.st.NEXTRA, 0, e.st.NSTRES, e.EKS,
                       e.ESTIFF.data(), e.st, e.ce, *e.w);
  for (std::size_t k = 0; k < m.STIFF.size(); ++k) EXPECT_EQ(e.STIFF[k], m.STIFF[k]) << k;
  std::vector<float> diag(24, 0.0f);
  continuum::LMASSMODE(e.state.data(), e.props.data(), 1, 1, 5, 24, 0, diag.data(), e.dummy.data(), e.st, e.ce, *e.w);
  const double mass = 2.0 * 0.1 * 1.0 / 4;
  for (int n = 0; n < 4; ++n) {
    for (int d = 0; d < 3; ++d) EXPECT_NEAR(diag[static_cast<std::size_t>(6 * n + d)], mass, 1e-7);
    EXPECT_GT(diag[static_cast<std::size_t>(6 * n + 3)], 0.0f);
    EXPECT_GT(diag[static_cast<std::size_t>(6 * n + 4)], 0.0f);
    EXPECT_EQ(diag[static_cast<std::size_t>(6 * n + 5)], 0.0f);
  }
}

// The explicit passes: EPKSTIF assembles the shell's force vector as the
// implicit pass does (no stiffness with BDAMP 0); EPMASS puts the lumped
// mass on the diagonal with (1 + alpha DT / 2) / DT^2 and the base-motion
// load on the translations.
TEST(ShellInPasses, ExplicitPassesTakeTheForcesAndTheLumpedDiagonal) {
  Model t;
  for (int i = 0; i < 24; ++i) t.UI[static_cast<std::size_t>(i)] = 1e-3f * static_cast<float>((i * 5) % 7 - 3);
  for (int n = 0; n < 4; ++n) t.UI[static_cast<std::size_t>(6 * n + 5)] = 0.0f;
  t.tpkstif(1);
  Model e;
  e.UI = t.UI;
  continuum::EPKSTIF(2, 0, 1, 24, 0, e.DCEN, e.DEPSC, e.state.data(), e.props.data(), nullptr, 0, e.UI.data(),
                     e.dummy.data(), e.RLV.data(), e.dummy.data(), 0, e.st.NGPS, e.st.NEXTRA, 0, 0, e.st.NSTRES, e.EKS,
                     e.ESTIFF.data(), e.REACT.data(), e.dummy.data(), e.st, e.ce, *e.w);
  for (int i = 0; i < 24; ++i) EXPECT_FLOAT_EQ(e.RLV[static_cast<std::size_t>(i)], t.RLV[static_cast<std::size_t>(i)]) << i;
  for (float v : e.EKS) EXPECT_EQ(v, 0.0f);
  Model m;
  m.st.ADAMP = 0.5f;
  m.ce.xi = 1.0f;
  m.st.IBASE = 1;
  m.st.base_vel[0] = 1.0f, m.st.base_vel[1] = -2.0f, m.st.base_vel[2] = 3.0f;
  std::vector<float> diag(24, 0.0f), zeros(24, 0.0f);
  const float DT = 0.1f;
  continuum::EPMASS(m.state.data(), m.props.data(), 1, 1, 0, 0, zeros.data(), nullptr, 3, zeros.data(), nullptr, 0, 0,
                    0, diag.data(), m.dummy.data(), m.RLV.data(), m.dummy.data(), zeros.data(), nullptr, 0, DT, 1.0f,
                    m.DCEN, m.EKS, m.st, m.ce, *m.w);
  const double mass = 2.0 * 0.1 * 1.0 / 4;
  for (int n = 0; n < 4; ++n)
    for (int d = 0; d < 3; ++d) {
      const std::size_t e6 = static_cast<std::size_t>(6 * n + d);
      EXPECT_NEAR(diag[e6], (1 + 0.5 * DT / 2) / (DT * DT) * mass, 1e-4) << e6;
      EXPECT_NEAR(m.RLV[e6], -0.5 * mass * m.st.base_vel[d], 1e-6) << e6;
      EXPECT_EQ(m.RLV[e6 + 3], 0.0f);
    }
}

}  // namespace
}  // namespace solver::shell
