// The section laws of the 2D beams: the layer law by branch, the von Mises
// bar law, the secant fibre law, and the point call of the standard
// formulation that hands their (normal, shear) tangent to the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solver/plane/structural/beam.h"
#include "solver/plane/structural/beam_laws.h"
#include "solver/plane/structural/tests/beam_fixture.h"

using namespace solver::plane::structural;

namespace {

// Words 1-10 of a set: E, nu, T, A, B, C0, e, d_n, d_s, f_t.
BMCUR set_of(double E, double nu, double T, double A, double B, double C0, double e = 1, double dn = 10,
             double ds = 10) {
  const float w[10] = {static_cast<float>(E), static_cast<float>(nu), static_cast<float>(T), static_cast<float>(A),
                       static_cast<float>(B), static_cast<float>(C0), static_cast<float>(e), static_cast<float>(dn),
                       static_cast<float>(ds), 0};
  BMCUR c;
  load_bmcur(c, w, 1.0);
  return c;
}

// The yield function at a tension-positive stress.
double yield(const double* sig, const BMCUR& c) {
  double s[4] = {-sig[0], -sig[1], -sig[2], -sig[3]}, F;
  solver::plane_law::FORMF(s, F, c);
  return F;
}

}  // namespace

TEST(BeamLaws, LayerLawByBranch) {
  // Uniaxial section (mode 3), E 2e5, nu 0.25, a strain of 1e-3 (trial
  // stress 200) on a zero state.
  struct Case {
    const char* name;
    double T, A, B, C0;
    int uc;
    double ft;
    double eps;     // axial strain increment
    int state;      // expected state code
    double sig;     // expected axial stress (NaN: on the surface)
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"update code 0 stays elastic", 0, 0, 0, 99, 0, 0, 1e-3, 1, 200},
      {"update code 2 stays elastic", 0, 0, 0, 99, 2, 0, 1e-3, 1, 200},
      {"surface type -1 stays elastic", -1, 0, 0, 99, 3, 0, 1e-3, 1, 200},
      {"inside the surface", 0, 0, 0, 999, 1, 0, 1e-3, 1, 200},
      {"constant radius 1 + C0", 0, 0, 0, 99, 1, 0, -1e-3, 2, -100},
      {"cone in compression", 1, 20, 0.5, 0, 1, 1e9, -1e-3, 2, nan},
      {"other surface types: radius C0", 2, 0, 0, 50, 1, 1e9, -1e-3, 2, -50},
      {"tension past f_t cracks", 1, 20, 0.5, 0, 1, 5, 1e-3, 3, 0},
  };
  for (const Case& c : cases) {
    BMCUR m = set_of(2e5, 0.25, c.T, c.A, c.B, c.C0);
    std::int32_t state = 1;
    double eps[4] = {}, deps[4] = {c.eps, 0, 0, 0}, sig[4] = {}, D[16], ft = c.ft;
    BMAT2D(state, eps, deps, sig, 3, D, c.uc, ft, 1.0, m);
    EXPECT_EQ(state, c.state) << c.name;
    if (std::isnan(c.sig)) {
      EXPECT_LE(std::fabs(yield(sig, m)), 1e-4) << c.name;
    } else {
      EXPECT_NEAR(sig[0], c.sig, 1e-3 * std::fabs(c.sig) + 1e-9) << c.name;
    }
    EXPECT_NEAR(sig[1], 0.0, 1e-9) << c.name;
    EXPECT_NEAR(sig[3], 0.0, 1e-9) << c.name;
    EXPECT_NEAR(eps[0], c.eps, 1e-15) << c.name;
    if (c.state == 1) {
      EXPECT_NEAR(D[0], 2e5, 1e-3) << c.name;  // the uniaxial modulus in the corner
    }
    if (c.state == 2 && c.T == 0) {
      EXPECT_NEAR(D[0], 0.0, 1.0) << c.name;
    }
    if (c.state == 3) {
      EXPECT_EQ(ft, 0.0) << c.name;
      EXPECT_NEAR(D[0], 2e5 / 10, 1e-3) << c.name;  // divided by d_n
    }
  }
}

TEST(BeamLaws, LayerLawReversalFromTheSurface) {
  // Radius 100 (E 2e5, elastic range 1e-3 in axial strain): a layer point
  // just past the surface (as the drift step leaves it) reversed by three
  // times the elastic range in one call crosses elastically to the far side
  // and yields there, as the same strain in 15 calls does: the axial stress
  // of mode 3 from 100.0001 to -100, the shear of mode 1 from 57.7351 to
  // -57.735.
  struct Case {
    int mode;
    double sig0[4], deps[4];
    int component;
    double far;
  };
  const Case cases[] = {
      {3, {100.0001, 0, 0, 0}, {-3e-3, 0, 0, 0}, 0, -100},
      {1, {0, 0, 57.7351, 0}, {0, 0, -1e-2, 0}, 2, -100 / std::sqrt(3.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    BMCUR m = set_of(2e5, 0.25, 0, 0, 0, 99);
    double sig[2][4], eps[2][4] = {}, D[16], ft = 0;
    std::int32_t state[2] = {2, 2};
    for (int k = 0; k < 2; ++k) std::copy(c.sig0, c.sig0 + 4, sig[k]);
    ASSERT_GE(yield(sig[0], m), 0.0);
    double deps[4];
    std::copy(c.deps, c.deps + 4, deps);
    BMAT2D(state[0], eps[0], deps, sig[0], c.mode, D, 1, ft, 1.0, m);
    for (int n = 0; n < 15; ++n) {
      for (int i = 0; i < 4; ++i) deps[i] = c.deps[i] / 15;
      BMAT2D(state[1], eps[1], deps, sig[1], c.mode, D, 1, ft, 1.0, m);
    }
    EXPECT_EQ(state[0], 2);
    EXPECT_NEAR(sig[0][c.component], c.far, 1e-3);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sig[0][i], sig[1][i], 1e-3) << i;
  }
}

TEST(BeamLaws, LayerLawApexAndShearCorner) {
  // The drift step returns a type-1 point below the apex pressure exactly
  // to (p_a, p_a, 0, p_a); mode 3 leaves the axial-shear tangent
  // diag(E, |f_s| G) in the top-left 2 x 2 corner.
  BMCUR m = set_of(2e5, 0.25, 1, 20, 0.5, 4);
  double s[4] = {-50, -50, 1, -50};  // compression positive: p below -(A + C0) / B = -48
  solver::plane_law::DRFTA(s, m);
  EXPECT_DOUBLE_EQ(s[0], -48);
  EXPECT_DOUBLE_EQ(s[2], 0);
  EXPECT_DOUBLE_EQ(s[3], -48);
  BMCUR e = set_of(2e5, 0.25, -1, 0, 0, 0);
  std::int32_t state = 1;
  double eps[4] = {}, deps[4] = {1e-4, 0, 2e-4, 0}, sig[4] = {}, D[16], ft = 0;
  BMAT2D(state, eps, deps, sig, 3, D, 1, ft, 0.5, e);
  const double G = 2e5 / 2.5;
  EXPECT_NEAR(D[0], 2e5, 1e-3);
  EXPECT_NEAR(D[5], 0.5 * G, 1e-6);
  EXPECT_NEAR(D[1], 0.0, 1e-9);
  EXPECT_NEAR(sig[2], 0.5 * G * 2e-4, 1e-9);
}

TEST(BeamLaws, VonMisesBar) {
  // s_y 100, E 2e5: a uniaxial step to twice the yield strain ends on the
  // surface (no drift step, within the sub-step error) with a small
  // tangent; pure shear yields at s_y / sqrt 3; the elastic codes and T = -1
  // take the whole trial.
  struct Case {
    double sig0, tau0, deps, dgam, T;
    int uc, state;
    double sig, tau;
  };
  const double G = 2e5 / 2.6;
  const Case cases[] = {
      {0, 0, 1e-3, 0, 0, 1, 2, 100, 0},
      {50, 0, 1e-3, 0, 0, 1, 2, 100, 0},
      {0, 0, 0, 3e-3, 0, 1, 2, 0, 100 / std::sqrt(3.0)},
      {0, 0, 1e-3, 0, 0, 0, 1, 200, 0},
      {0, 0, 1e-3, 1e-3, -1, 1, 1, 200, G * 1e-3},
  };
  for (const Case& c : cases) {
    std::int32_t state = 0;
    double sig = c.sig0, tau = c.tau0, D[4];
    VMISE(state, c.deps, c.dgam, sig, tau, 2e5, 0.3, 100, D, c.uc, c.T, 1.0);
    EXPECT_EQ(state, c.state);
    // One-dimensional paths are exact: the elastic fraction lands on the
    // surface and the perfectly plastic tangent along the path is 0.
    EXPECT_NEAR(sig, c.sig, 1e-9 * std::fabs(c.sig) + 1e-9);
    EXPECT_NEAR(tau, c.tau, 1e-9 * std::fabs(c.tau) + 1e-9);
    if (c.state == 2) {
      // On the axis the tangent is 0 along the path and elastic across it.
      EXPECT_NEAR(D[0], c.deps != 0 ? 0.0 : 2e5, 1e-6 * 2e5);
      EXPECT_NEAR(D[3], c.deps != 0 ? G : 0.0, 1e-6 * 2e5);
      EXPECT_NEAR(D[1], 0.0, 1e-6 * 2e5);
      EXPECT_NEAR(D[2], 0.0, 1e-6 * 2e5);
    } else {
      EXPECT_EQ(D[0], 2e5);
      EXPECT_NEAR(D[3], G, 1e-9 * G);
    }
  }
  // A combined path from the axis: on the surface within the drift of the
  // 100 forward sub-steps (no return), and the shear grows.
  std::int32_t state = 0;
  double sig = 0, tau = 0, D[4];
  VMISE(state, 1e-3, 2e-3, sig, tau, 2e5, 0.3, 100, D, 1, 0.0, 1.0);
  EXPECT_EQ(state, 2);
  EXPECT_NEAR(sig * sig + 3 * tau * tau, 100.0 * 100.0, 2e-3 * 100 * 100);
  EXPECT_GT(tau, 0.0);
}

// A reversal larger than the elastic range in one call: from the surface the
// bar unloads elastically across to the far side and yields there, as the
// same strain in 15 calls takes it (the law of the PX bars, whose tests hold
// the tiny increments from just outside the surface; as given the 2D law took
// the whole increment plastic from the start and stayed at -s_y).
TEST(BeamLaws, VonMisesBarReversal) {
  const double E = 2e5, nu = 0.3, sy = 100;
  struct Start {
    double sig, tau, dgam;
  };
  for (const Start& st : {Start{-100, 0, 0}, Start{-86.6025404, 28.8675135, 0}, Start{-86.6025404, 28.8675135, -1e-3}}) {
    SCOPED_TRACE(::testing::Message() << st.sig << " " << st.tau << " " << st.dgam);
    const double deps = 3 * sy / E;
    double D[4], sig1 = st.sig, tau1 = st.tau, sig15 = st.sig, tau15 = st.tau;
    std::int32_t state = 2;
    VMISE(state, deps, st.dgam, sig1, tau1, E, nu, sy, D, 1, 0.0, 1.0);
    EXPECT_EQ(state, 2);
    for (int k = 0; k < 15; ++k) VMISE(state, deps / 15, st.dgam / 15, sig15, tau15, E, nu, sy, D, 1, 0.0, 1.0);
    EXPECT_GT(sig1, 0.0);
    EXPECT_NEAR(sig1, sig15, 2e-3 * sy);
    EXPECT_NEAR(tau1, tau15, 2e-3 * sy);
    EXPECT_NEAR(sig1 * sig1 + 3 * tau1 * tau1, sy * sy, 1e-2 * sy * sy);
  }
}

TEST(BeamLaws, SecantFibreLaw) {
  // phi 30 degrees (B = 1.2) and a cohesion that gives f_c = -10, eps_cr =
  // 10/3 / E' with E' = 1e4: at eps_n = 0 the tension branch (sigma 0,
  // E_t = f_t / eps_cr), past eps_cr the fibre cracks (f_t 0, no stress and
  // no shear), crushing at f_c; after cracking the shear limit is frictional.
  const double s = 0.5, k = std::sqrt(3.0) / 2, phi = std::asin(0.5), c = 10 * (1 - s) / (2 * k);
  const double E = 1e4, G = 4e3, ecr = 2 * c * k / ((1 + s) * E);
  struct Case {
    double ft, eps, gam;
    double sig, Et, ft_after, tau;
    int state;
  };
  const Case cases[] = {
      {2, 0, 0, 0, 2 / ecr, 2, 0, 1},
      {2, 1.01 * ecr, 1e-3, 0, 0, 0, 0, 2},
      {2, -2e-3, 0, -10, 0, 2, 0, 1},
      {2, -5e-4, 1e-4, -5, E, 2, G * 1e-4, 1},
      {0, -5e-4, -1, -5, E, 0, -std::tan(phi) * 5, 2},
  };
  for (const Case& q : cases) {
    double ft = q.ft, sn, tau, Et, Gt;
    std::int32_t state = 0;
    MATBSS(1, E, G, ft, c, phi, q.eps, q.gam, state, sn, tau, Et, Gt);
    EXPECT_NEAR(sn, q.sig, 1e-9);
    EXPECT_NEAR(Et, q.Et, 1e-6 * (1 + q.Et));
    EXPECT_EQ(ft, q.ft_after);
    EXPECT_NEAR(tau, q.tau, 1e-9);
    EXPECT_EQ(state, q.state);
  }
  // The linear switch.
  double ft = 2, sn, tau, Et, Gt;
  std::int32_t state = 7;
  MATBSS(0, E, G, ft, c, phi, 1.0, 0.5, state, sn, tau, Et, Gt);
  EXPECT_EQ(sn, E);
  EXPECT_EQ(tau, 0.5 * G);
  EXPECT_EQ(state, 7);
}

TEST(BeamLaws, PointTangentIsTheNormalShearBlock) {
  // The layer call of the standard formulation hands back the tangent of
  // its stress update: in section mode 1 the axial modulus K + 4G/3 and the
  // shear modulus |f_s| G (rows and columns 1 and 3 of the law's matrix).
  for (int mode : {1, 2, 3}) {
    BeamTables tab = btest::tables(mode, 0, 2e5f, 0.25f);
    solver::structural::StepValues sv;
    BMELEM b{};
    BeamContext cx{b, tab, sv};
    double D[4];
    MODLB(cx, 1, 1, 1, 1e-4, 2e-4, 0.5, D, 1, 0, 1, 1.0f);
    const double Gm = 2e5 / 2.5, K = 2e5 / 1.5;
    const double axial = mode == 1 ? K + 4 * Gm / 3 : (mode == 2 ? 2e5 / (1 - 0.0625) : 2e5);
    EXPECT_NEAR(D[0], axial, 1e-6 * axial) << mode;
    EXPECT_NEAR(D[3], 0.5 * Gm, 1e-6 * Gm) << mode;
    EXPECT_NEAR(D[1], 0.0, 1e-6) << mode;
    EXPECT_NEAR(b.h.BLSTAT[0][0][1], axial * 1e-4, 1e-6 * axial) << mode;
    EXPECT_NEAR(b.h.BLSTAT[0][0][2], 0.5 * Gm * 2e-4, 1e-6) << mode;
  }
}
