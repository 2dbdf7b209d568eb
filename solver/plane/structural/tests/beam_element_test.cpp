// The 2D beam formulations and passes: the layered section against the
// closed form, the two stiffness routes of the elastic shell, a cylinder
// under a radial expansion, the history record, and beams assembled by the
// element pass and solved against the closed forms of cantilevers and a
// hinged beam, with the equilibrium of the second pass.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/plane/structural/beam.h"
#include "solver/plane/structural/beam_pass.h"
#include "solver/plane/structural/tests/beam_fixture.h"
#include "tests/support/temp_job.h"

using namespace solver::plane::structural;
using stest::Global;

namespace {

const std::int32_t NO_EQ[6] = {};

double max_abs(const double* K, int n) {
  double m = 0;
  for (int k = 0; k < n; ++k) m = std::max(m, std::fabs(K[k]));
  return m;
}

// One element of length 1 along x at the origin, its geometry words set.
BMELEM unit_beam(int ndof, float d = 0.6f, float b = 0.3f, int layers = 4) {
  BMELEM e = btest::beam_row(1, 1, 2, NO_EQ, layers, d, b);
  e.BLEN = 1, e.DCOS[0] = 1, e.NDOF = ndof, e.INODE = ndof == 9 ? 1 : 0;
  return e;
}

}  // namespace

TEST(BeamElement, ElasticLayersMatchTheClosedForm) {
  // An elastic uniaxial section (mode 3) integrated layer by layer gives
  // the closed-form matrix and forces of the E formulation, with six and
  // with nine freedoms (slope transform and condensation included).
  for (int ndof : {6, 9}) {
    BeamTables tab = btest::tables(3, 0);
    BeamTables tabE = btest::tables(3, 2);
    solver::structural::StepValues sv;
    BMELEM a = unit_beam(ndof), c = unit_beam(ndof);
    a.FS = c.FS = 5.0f / 6;
    c.FS = -5.0f / 6;  // the closed form
    c.AREA = 0.18f, c.AI = 0.3f * 0.216f / 12, c.EMOD = 2e8f, c.PNU = 0.3f;
    const double du[9] = {1e-4, 2e-4, -3e-4, 4e-4, -1e-4, 5e-4};
    double Fa[9], Ka[81], Fc[9], Kc[81];
    BeamContext ca{a, tab, sv}, cc{c, tabE, sv};
    BELEM(ca, du, Fa, Ka, 7, 1, 0);
    BELEM_E(cc, du, Fc, Kc, 7, 1);
    const double m = max_abs(Kc, 81);
    for (int j = 0; j < ndof; ++j)
      for (int i = 0; i < ndof; ++i) EXPECT_NEAR(Ka[9 * j + i], Kc[9 * j + i], 1e-5 * m) << ndof << ": " << i << j;
    // Nine freedoms leave d7..d9 in the condensed rows; the end forces agree
    // only with six (the layered ones see the unrecovered d7..d9 as 0).
    if (ndof == 6) {
      for (int i = 0; i < 6; ++i) EXPECT_NEAR(Fa[i], Fc[i], 1e-5 * max_abs(Fc, 6)) << i;
    }
  }
}

TEST(BeamElement, ElasticShellRoutesAgree) {
  // The AE formulation on a cone segment off the axis: the resultant
  // stiffness (f_s <= 0) equals the point-by-point one (f_s > 0), and both
  // give the same internal forces.
  for (int ndof : {6, 9}) {
    BeamTables tab = btest::tables(2, 3, 3e4f, 0.2f);
    solver::structural::StepValues sv;
    BMELEM p = unit_beam(ndof, 0.2f, 1.0f, 3), q = p;
    for (BMELEM* e : {&p, &q}) e->XI = 2.0f, e->DCOS[0] = 0.6f, e->DCOS[1] = 0.8f, e->NST = 3;
    p.FS = 0.8f, q.FS = -0.8f;
    const double du[9] = {1e-4, 2e-4, -3e-4, 4e-4, -1e-4, 5e-4, 1e-5, 2e-5, -1e-5};
    double Fp[9], Kp[81], Fq[9], Kq[81];
    BeamContext cp{p, tab, sv}, cq{q, tab, sv};
    BELEM_AE(cp, du, Fp, Kp, 7, 1);
    BELEM_AE(cq, du, Fq, Kq, 7, 1);
    const double m = max_abs(Kp, 81);
    for (int k = 0; k < 81; ++k) EXPECT_NEAR(Kp[k], Kq[k], 1e-6 * m) << ndof << ": " << k;
    // Equal but for the condensation, which sees the two matrices' roundings.
    for (int k = 0; k < ndof; ++k) EXPECT_NEAR(Fp[k], Fq[k], 1e-6 * max_abs(Fp, ndof)) << k;
  }
}

TEST(BeamElement, CylinderUnderRadialExpansion) {
  // A vertical element at radius 2 (the A formulation, plane-stress layers)
  // moved out radially by u: hoop strain u / R, sigma_22 = E eps / (1 -
  // nu^2), sigma_11 = nu sigma_22; the hoop force of a station is h sigma_22
  // and the element resists with N_t L / 2 at each end, per radian.
  BeamTables tab = btest::tables(2, 3, 3e4f, 0.2f);
  solver::structural::StepValues sv;
  BMELEM e = unit_beam(6, 0.2f, 1.0f, 2);
  e.XI = 2.0f, e.DCOS[0] = 0, e.DCOS[1] = 1;
  const double u = 1e-3, eps = u / 2, s22 = 3e4 * eps / (1 - 0.04);
  const double du[9] = {0, -u, 0, 0, -u, 0};  // local v' points to -x
  double F[9], K[81];
  BeamContext cx{e, tab, sv};
  BELEM_A(cx, du, F, K, 7, 1, 1);
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(e.h.BLSTAT[k][0][3], s22, 1e-5 * s22);
    EXPECT_NEAR(e.h.BLSTAT[k][0][1], 0.2 * s22, 1e-5 * s22);
    EXPECT_NEAR(e.h.BLSTRN[k][3][2], eps, 1e-9);  // the top face
    EXPECT_NEAR(e.h.BSFORC[k][4], 0.2 * s22, 1e-5 * s22);
  }
  EXPECT_NEAR(F[1], 0.2 * s22 / 2, 1e-5 * s22);
  EXPECT_NEAR(F[4], 0.2 * s22 / 2, 1e-5 * s22);
  EXPECT_NEAR(F[0] + F[3], 0.0, 1e-6 * s22);
}

TEST(BeamElement, ModePassOfAnInclinedBeam) {
  // BEAMMODE on a beam of length 5 along (0.6, 0.8) with its own history:
  // the global matrix R^T K R of the layered section (E A / L along the
  // axis, 12 E I / L^3 across it), the lumped mass m L / 2 and m L^3 / 24;
  // a beam removed in the cycle adds its mass only.
  for (int act : {0, 1}) {
    stest::Global g(6);
    const std::int32_t lm[6] = {1, 2, 3, 4, 5, 6};
    BMELEM b = btest::beam_row(1, 1, 2, lm, 4, 0.6f, 0.3f);
    b.RM = 2.0f;
    const std::vector<std::int32_t> rec = btest::rows({b});
    const std::vector<float> X{0, 3}, Y{0, 4};
    BeamTables tab = btest::tables(3, 0);
    BeamRun run;
    run.tab = &tab;
    solver::structural::StepValues sv;
    sv.rc = &g.rc, sv.eq = &g.eq;
    BeamWork w;
    BEAMMODE(sv, run, g.A.data(), nullptr, 0, g.M.data(), nullptr, act, X.data(), Y.data(), rec.data(), ROW_WORDS, 1,
             w);
    const double EA = 2e8 * 0.18, EI = 2e8 * 0.0054, L = 5;
    const double k11 = 0.36 * EA / L + 0.64 * 12 * EI / (L * L * L);
    EXPECT_NEAR(g.K(1, 1), act == 0 ? k11 : 0.0, 1e-5 * k11) << act;
    EXPECT_NEAR(g.K(3, 3), act == 0 ? 4 * EI / L : 0.0, 1e-5 * EI) << act;
    EXPECT_FLOAT_EQ(g.M[0], 5.0f);
    EXPECT_FLOAT_EQ(g.M[2], 2.0f * 125 / 24);
  }
}

class BeamPass : public gruv::testing::TempJobTest {
 protected:
  // A line of `n` beams of length 4 / n along x on nodes 1..n+1; node 1
  // (and with `fixed_end` node n+1) fixed, the others with equations.
  struct Line {
    Global g;
    std::vector<float> X, Y;
    std::vector<std::int32_t> rec;
    BeamTables tab;
    solver::structural::StepValues sv;
    solver::structural::ElementPassArgs a;
    BeamRun run;
    BeamWork w;
    int n;
    Line(int nel, int neq) : g(neq), n(nel) {}
  };

  static std::vector<BMELEM> line_beams(int n, bool fixed_end, int ndof, int lay) {
    std::vector<BMELEM> beams;
    auto eq = [&](int node, int dof) {
      if (node == 1 || (fixed_end && node == n + 1)) return 0;
      return 3 * (node - 2) + dof;
    };
    for (int e = 1; e <= n; ++e) {
      std::int32_t lm[6];
      for (int d = 1; d <= 3; ++d) lm[d - 1] = eq(e, d), lm[2 + d] = eq(e + 1, d);
      BMELEM b = btest::beam_row(e, e, e + 1, lm, lay, 0.6f, 0.3f);
      b.INODE = ndof == 9 ? 1 : 0;
      beams.push_back(b);
    }
    return beams;
  }

  // Runs a pass over all beams: histories created (istatf 0) or read.
  static void pass(Line& m, int istatf) {
    fio::rewind(m.run.IUNR), fio::rewind(m.run.IUNW);
    std::fill(m.g.A.begin(), m.g.A.end(), 0.0f);
    std::fill(m.g.R.begin(), m.g.R.end(), 0.0f);
    m.a.ISTATF = istatf;
    for (int k = 1; k <= m.n; ++k) {
      m.a.k = k;
      BELPC(m.sv, m.a, m.run, m.w);
    }
    std::swap(m.run.IUNR, m.run.IUNW);
  }

  // The tip (or mid) deflection of a line under P at the y freedom `eq`,
  // and the residual of the second pass at the solution plus P there.
  std::pair<double, double> solve_line(std::vector<BMELEM> beams, const BeamTables& tab, int neq, int eq) {
    Line m(static_cast<int>(beams.size()), neq);
    const int n = m.n;
    for (int i = 0; i <= n; ++i) m.X.push_back(4.0f * i / n), m.Y.push_back(0);
    m.rec = btest::rows(beams);
    m.tab = tab;
    m.sv.rc = &m.g.rc, m.sv.eq = &m.g.eq;
    m.a.ELREC = m.rec.data(), m.a.recl = ROW_WORDS, m.a.X = m.X.data(), m.a.Y = m.Y.data();
    m.a.DU = m.g.DU.data(), m.a.GA = m.g.A.data(), m.a.GR = m.g.R.data();
    m.run.tab = &m.tab;
    fio::open(10, "BEAM10.TMP", fio::Status::Replace, fio::Form::Unformatted);
    fio::open(11, "BEAM11.TMP", fio::Status::Replace, fio::Form::Unformatted);
    pass(m, 0);
    std::vector<double> rhs(static_cast<std::size_t>(neq), 0.0);
    rhs[static_cast<std::size_t>(eq - 1)] = 10.0;
    const std::vector<double> u = btest::solve(m.g, rhs);
    for (int i = 0; i < neq; ++i) m.g.DU[static_cast<std::size_t>(i)] = static_cast<float>(u[static_cast<std::size_t>(i)]);
    pass(m, 1);
    double res = 0;
    for (int i = 0; i < neq; ++i) res = std::max(res, std::fabs(m.g.R[static_cast<std::size_t>(i)] + rhs[static_cast<std::size_t>(i)]));
    fio::close(10), fio::close(11);
    return {u[static_cast<std::size_t>(eq - 1)], res};
  }
};

TEST_F(BeamPass, CantileverAgainstTheClosedForms) {
  // 4 beams, 0.6 x 0.3, E 2e8, L 4, P 10 at the tip: P L^3 / (3 E I) =
  // 1.97531e-4 (uniaxial layers); nine freedoms with f_s 5/6, nu 0.3 add
  // P L / (f_s G A) = 3.4667e-6; plane-stress layers (mode 2) take 0.91 of
  // the first; the closed form (E formulation, f_s <= 0) the same.
  const double bend = 10.0 * 64 / (3 * 2e8 * 0.0054), shear = 10.0 * 4 / (5.0 / 6 * (2e8 / 2.6) * 0.18);
  struct Case {
    const char* name;
    int ibsmod, ibform, ndof;
    float fs;
    double tip;
  };
  const Case cases[] = {
      {"uniaxial layers", 3, 0, 6, 1.0f, bend},
      {"nine freedoms", 3, 0, 9, 5.0f / 6, bend + shear},
      {"plane-stress layers", 2, 0, 6, 1.0f, 0.91 * bend},
      {"closed form", 3, 2, 6, -1.0f, bend},
      {"closed form, nine freedoms", 3, 2, 9, -5.0f / 6, bend + shear},
      {"elastic layers", 3, 2, 6, 1.0f, bend},
      {"elastic layers, nine freedoms", 3, 2, 9, 5.0f / 6, bend + shear},
  };
  for (const Case& c : cases) {
    std::vector<BMELEM> beams = line_beams(4, false, c.ndof, 4);
    for (BMELEM& b : beams) {
      b.FS = c.fs;
      b.AREA = 0.18f, b.AI = 0.0054f, b.EMOD = 2e8f, b.PNU = 0.3f;
    }
    const auto [tip, res] = solve_line(beams, btest::tables(c.ibsmod, c.ibform), 12, 11);
    EXPECT_NEAR(tip, c.tip, 2e-5 * c.tip) << c.name;
    EXPECT_LT(res, 1e-3) << c.name;  // the second pass balances P
  }
}

TEST_F(BeamPass, HingeAtMidSpan) {
  // A beam fixed at both ends (4 elements, L 4) with a hinge at mid-span
  // (end J of element 2) and P at the hinge: two cantilevers of length 2
  // with P / 2 each, (P / 2) 8 / (3 E I) = 1.23457e-5; the hinge's rotation
  // is computed back in the second pass, which balances P.
  for (int ndof : {6, 9}) {
    std::vector<BMELEM> beams = line_beams(4, true, ndof, 4);  // nodes 2, 3, 4 on equations 1..9
    beams[1].IREL = -1;
    const auto [mid, res] = solve_line(beams, btest::tables(3, 0), 9, 5);
    const double want = 5.0 * 8 / (3 * 2e8 * 0.0054) + (ndof == 9 ? 5.0 * 2 / ((2e8 / 2.6) * 0.18) : 0.0);
    EXPECT_NEAR(mid, want, 2e-5 * want) << ndof;
    EXPECT_LT(res, 1e-3) << ndof;
  }
}

TEST_F(BeamPass, DynamicTermsOfBothSchemes) {
  // One beam of length 1 (E 100, mass per length 2) from a fixed node to
  // equations 1-3, alpha_R = 0.1, beta_R = 0: the lumped mass (1, 1, 1/12).
  // Newmark (NSYM 0): R = a0 m_e ((p1 - alpha e1 / a0) V + (p2 - alpha e2 /
  // a0) A) and the matrix gains a0 m_e (1 + alpha c_R / a0). Explicit (NSYM
  // 2): the diagonal (1 + alpha dt / 2) m_e / dt^2 and R (1 - alpha dt / 2)
  // m_e / dt^2 dU less the internal force.
  for (int nsym : {0, 2}) {
    stest::Global g(3, nsym);
    const std::int32_t lm[6] = {0, 0, 0, 1, 2, 3};
    BMELEM b = btest::beam_row(1, 1, 2, lm, 4, 0.6f, 0.3f);
    b.RM = 2.0f;
    std::vector<std::int32_t> rec = btest::rows({b});
    std::vector<float> X{0, 1}, Y{0, 0}, damp{1.0f};
    BeamTables tab = btest::tables(3, 0, 100.0f);
    solver::structural::StepValues sv;
    sv.rc = &g.rc, sv.eq = &g.eq, sv.IANAL = 3, sv.DT = 0.1f, sv.ADAMP = 0.1f, sv.EDAMP = damp.data(), sv.nedamp = 1;
    const float c[9] = {4, 0.5f, 0.1f, 2, 0.3f, 0.05f, 2, 0.2f, 0.01f};  // c0..c5, c9..c11
    std::copy(c, c + 9, sv.a);
    g.V = {1, 2, 3}, g.AC = {0.5f, 0.5f, 0.5f}, g.DU = {1e-3f, 0, 0};
    solver::structural::ElementPassArgs a;
    a.ISTATF = 0, a.k = 1, a.ELREC = rec.data(), a.recl = ROW_WORDS, a.X = X.data(), a.Y = Y.data();
    a.DU = g.DU.data(), a.V = g.V.data(), a.AC = g.AC.data(), a.GA = g.A.data(), a.GR = g.R.data();
    BeamRun run;
    run.tab = &tab;
    BeamWork w;
    fio::open(11, "BEAM11.TMP", fio::Status::Replace, fio::Form::Unformatted);
    BELPC(sv, a, run, w);
    fio::close(11);
    const double EA = 100 * 0.18, alpha = 0.1;
    if (nsym == 0) {
      const double P0 = (c[1] - alpha * c[7] / c[0]) * 1 + (c[2] - alpha * c[8] / c[0]) * 0.5;
      EXPECT_NEAR(g.R[0], -EA * 1e-3 + c[0] * 1.0 * P0, 1e-5);
      EXPECT_NEAR(g.K(1, 1), EA + c[0] * (1 + alpha * c[6] / c[0]), 1e-4);
      const double P2 = (c[1] - alpha * c[7] / c[0]) * 3 + (c[2] - alpha * c[8] / c[0]) * 0.5;
      EXPECT_NEAR(g.K(3, 3) - 4 * 100 * 0.0054, c[0] / 12.0 * (1 + alpha * c[6] / c[0]), 1e-4);
      EXPECT_NEAR(g.R[2], c[0] / 12.0 * P2, 1e-5);
    } else {
      const double m = 1.0 / 0.01;
      EXPECT_NEAR(g.A[0], (1 + alpha * 0.05) * m, 1e-3);
      EXPECT_NEAR(g.A[2], (1 + alpha * 0.05) * m / 12, 1e-3);
      EXPECT_NEAR(g.R[0], -EA * 1e-3 + (1 - alpha * 0.05) * m * 1e-3, 1e-5);
    }
  }
}

TEST_F(BeamPass, HistoryRecordBytes) {
  // BSTRSP: the element, N V M and the top face of station 1, bars 2 and 1
  // and the bottom face, three empty lines; zeros for an inactive element.
  BMELEM b{};
  b.NEL = 17, b.NLAY[0] = 1;
  b.h.BSFORC[0][0] = 12.5f, b.h.BSFORC[0][1] = -3, b.h.BSFORC[0][2] = 0.25f;
  b.h.BLSTRN[0][3][0] = 1e-4f, b.h.BLSTAT[0][3][1] = -20;
  b.h.BLSTRN[0][2][0] = -2e-4f, b.h.BLSTAT[0][2][1] = 40;
  b.h.BRSTRN[0][0][0] = 5e-5f, b.h.BRSTAT[0][0][1] = 10;
  fio::open(30, "HIST.TXT", fio::Status::Replace);
  BSTRSP(b, 30, 0);
  BSTRSP(b, 30, 1);
  fio::close(30);
  const std::string pad(20, ' ');
  const std::string rec = "        17\n" + pad + "-0.3000E+01 0.2500E+00 0.1250E+02 0.1000E-03-0.2000E+02\n" + pad +
                          " 0.0000E+00 0.0000E+00 0.5000E-04 0.1000E+02-0.2000E-03 0.4000E+02\n\n\n\n";
  const std::string dead = "        17\n" + pad + std::string(" 0.0000E+00").append(" 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00\n") +
                           pad + " 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00\n\n\n\n";
  EXPECT_EQ(read(job / "HIST.TXT"), rec + dead);
}
