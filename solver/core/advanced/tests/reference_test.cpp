// The class-5 drained triaxial curve against an independent small-step
// integration in double precision: invariants from the stress tensor,
// gradients of the yield function and the plastic potential by central
// differences (with the factor e^q and the I1 multiplier of the X I1 term of
// I3 held at the point, as the model's derivatives hold them), the
// work-hardening consistency condition and the drained lateral condition
// solved on the tangent; after each load step the stress is returned to the
// yield function with e^q of the stress itself, along its held gradient, as
// the model's drift correction does once per call.
#include <array>
#include <cmath>
#include <vector>

#include "solver/core/advanced/tests/model_fixture.h"

namespace adv_test {
namespace {

using V6 = std::array<double, 6>;

struct Reference5 {
  // Parameters of class5_props with AMY = 0.1.
  double apex = 0, pa = 100, ke = 500, ne = 0.5, nu = 0.25, C = 2e-4, P = 1.5, ak = 0.8, amy = 0.1, eta1 = 0.6,
         psi1 = 0.01, psi2 = -3.0, mu = 2.0, h = 0.75, alfa = 0.8, apc0 = 100;

  struct Inv {
    double i1s, j2, gl, i2m, x, qexp;
  };
  // Invariants of a model-form stress (compression positive, shear sqrt(2) tau).
  Inv invariants(const V6& s) const {
    const double r = 1.0 / std::sqrt(2.0);
    const double t[3][3] = {{s[0], r * s[3], r * s[5]}, {r * s[3], s[1], r * s[4]}, {r * s[5], r * s[4], s[2]}};
    const double p = (s[0] + s[1] + s[2]) / 3.0;
    double d[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) d[i][j] = t[i][j] - (i == j ? p : 0.0);
    double j2 = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) j2 += 0.5 * d[i][j] * d[i][j];
    const double j3 = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) - d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                      d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
    double lode = -1.0, jj2 = j2;
    if (j2 <= 1e-10 * pa)
      jj2 = 1e-10 * pa;
    else
      lode = std::clamp(-(j3 / 2.0) * std::pow(3.0 / j2, 1.5), -1.0, 1.0);
    Inv v;
    v.j2 = jj2;
    v.gl = 2 * ak / ((1 + ak) + (1 - ak) * lode);
    v.i1s = 3 * (p - apex);
    v.i2m = jj2 / (v.gl * v.gl) - v.i1s * v.i1s / 3;
    v.x = jj2 / (3 * v.gl * v.gl);
    const double slev = std::min(1.0, std::sqrt(2 * jj2 / 3) / v.gl * (amy / pa + 3 / v.i1s) / eta1);
    v.qexp = alfa * slev / (1 - (1 - alfa) * slev);
    return v;
  }
  // The I1S multiplier of the X I1S term of I3M and e^q are those of the base point.
  double i3m(const Inv& v, double i1s_base) const {
    return 2 * std::pow(v.x, 1.5) - v.x * i1s_base + v.i1s * v.i1s * v.i1s / 27;
  }
  double fprime(const V6& s, const Inv& base) const {
    const Inv v = invariants(s);
    return (psi1 * std::pow(v.i1s, 3) / i3m(v, base.i1s) - v.i1s * v.i1s / v.i2m) * std::pow(v.i1s / pa, h) *
           std::exp(base.qexp);
  }
  double potential(const V6& s, const Inv& base) const {
    const Inv v = invariants(s);
    return (psi1 * std::pow(v.i1s, 3) / i3m(v, base.i1s) - v.i1s * v.i1s / v.i2m + psi2) * std::pow(v.i1s / pa, mu);
  }
  template <class F>
  V6 gradient(const V6& s, F&& f) const {
    V6 g;
    for (int i = 0; i < 6; ++i) {
      V6 a = s, b = s;
      const double dh = 1e-5 * (std::fabs(s[0]) + std::fabs(s[1]) + std::fabs(s[2]));
      a[i] += dh;
      b[i] -= dh;
      g[i] = (f(a) - f(b)) / (2 * dh);
    }
    return g;
  }
  double d_const() const { return C / std::pow(27 * psi1 + 3, P / h); }
  double fsecond(double wp) const { return std::pow(wp / (d_const() * pa), h / P); }

  struct State {
    V6 s;
    double wp, pmax, ev;
  };

  // One load step of the strain increment d in `sub` equal sub-steps on the
  // tangent, with the elastic moduli of the step's start as the model takes
  // them, then the return to the full yield function.
  State step(State st, const V6& d, int sub) const {
    V6& s = st.s;
    const double ekref = ke * pa * std::pow(apc0 / pa, ne) / (3 * (1 - 2 * nu));
    st.pmax = std::max(st.pmax, (s[0] + s[1] + s[2]) / 3);
    const double K = std::max(ekref, ke * pa * std::pow(st.pmax / pa, ne) / (3 * (1 - 2 * nu)));
    const double G = 3 * K * (1 - 2 * nu) / (2 * (1 + nu));
    for (int j = 0; j < sub; ++j) {
      double D[6][6] = {};
      for (int a = 0; a < 3; ++a)
        for (int c = 0; c < 3; ++c) D[a][c] = K - 2 * G / 3 + (a == c ? 2 * G : 0);
      for (int a = 3; a < 6; ++a) D[a][a] = 2 * G;
      const Inv base = invariants(s);
      const V6 nf = gradient(s, [&](const V6& x) { return fprime(x, base); });
      const V6 ng = gradient(s, [&](const V6& x) { return potential(x, base); });
      double work = 0;
      for (int a = 0; a < 6; ++a) work += (s[a] - (a < 3 ? apex : 0.0)) * ng[a];
      const double H = (h / P) * fsecond(st.wp) / st.wp * work;
      V6 Dg{}, tD{};
      for (int a = 0; a < 6; ++a)
        for (int c = 0; c < 6; ++c) {
          Dg[a] += D[a][c] * ng[c];
          tD[c] += nf[a] * D[a][c];
        }
      double den = H, lam = 0;
      for (int a = 0; a < 6; ++a) den += tD[a] * ng[a];
      for (int a = 0; a < 6; ++a) lam += tD[a] * d[a] / sub / den;
      V6 ds{};
      for (int a = 0; a < 6; ++a)
        for (int c = 0; c < 6; ++c) ds[a] += (D[a][c] - Dg[a] * tD[c] / den) * d[c] / sub;
      for (int a = 0; a < 6; ++a) s[a] += ds[a];
      st.wp += lam * work;
    }
    st.ev += d[0] + d[1] + d[2];
    const Inv v = invariants(s);
    const double ftrue = (psi1 * std::pow(v.i1s, 3) / i3m(v, v.i1s) - v.i1s * v.i1s / v.i2m) *
                         std::pow(v.i1s / pa, h) * std::exp(v.qexp);
    const double fp = ftrue - fsecond(st.wp);
    if (std::fabs(fp) > 1e-15) {
      const V6 n = gradient(s, [&](const V6& x) { return fprime(x, v); });
      double nn = 0;
      for (double c : n) nn += c * c;
      for (int a = 0; a < 6; ++a) s[a] -= fp * n[a] / nn;
    }
    return st;
  }

  // Drained triaxial compression from the isotropic normally consolidated
  // state p0 (model form, compression positive): axial steps `de`, the two
  // lateral strains of each step found by Newton iteration (difference
  // Jacobian) so that the lateral stresses stay p0. Returns (q, volumetric
  // strain) after each step.
  std::vector<std::pair<double, double>> drained(double p0, double de, int steps, int sub) const {
    State st{{p0, p0, p0, 0, 0, 0}, 0.0, p0, 0.0};
    const Inv b0 = invariants(st.s);
    st.wp = d_const() * pa * std::pow(fprime(st.s, b0), P / h);
    std::vector<std::pair<double, double>> out;
    double e1 = -0.25 * de, e2 = -0.25 * de;
    for (int k = 0; k < steps; ++k) {
      auto res = [&](double x1, double x2, double& r1, double& r2) {
        const State n = step(st, {de, x1, x2, 0, 0, 0}, sub);
        r1 = n.s[1] - p0;
        r2 = n.s[2] - p0;
      };
      for (int it = 0; it < 20; ++it) {
        double r1, r2, a1, a2, b1, b2;
        res(e1, e2, r1, r2);
        if (std::fabs(r1) + std::fabs(r2) < 1e-9 * p0) break;
        const double hh = 1e-3 * std::fabs(de);
        res(e1 + hh, e2, a1, a2);
        res(e1, e2 + hh, b1, b2);
        const double j11 = (a1 - r1) / hh, j21 = (a2 - r2) / hh, j12 = (b1 - r1) / hh, j22 = (b2 - r2) / hh;
        const double det = j11 * j22 - j12 * j21;
        e1 -= (j22 * r1 - j12 * r2) / det;
        e2 -= (j11 * r2 - j21 * r1) / det;
      }
      st = step(st, {de, e1, e2, 0, 0, 0}, sub);
      out.push_back({st.s[0] - st.s[1], st.ev});
    }
    return out;
  }
};

using ReferenceCurve = PointTest;

TEST_F(ReferenceCurve, DrainedTriaxialMatchesTheDoublePrecisionIntegration) {
  ConsoleCapture con;
  auto props = class5_props();
  props[57] = 0.1f;   // AMY
  props[32] = 2e-5f;  // DEPSUB: ten sub-steps per step
  MaterialPoint pt(entry5(), props, 18);
  pt.setup(iso(100.0f));
  const int steps = 50;
  const auto path = gruv::testing::drained_triaxial(pt, std::vector<float>(steps, -2e-4f));
  const auto ref = Reference5{}.drained(100.0, 2e-4, steps, 100);
  ASSERT_GT(ref.back().first, 60.0);
  for (int k = 0; k < steps; ++k) {
    const double q = path[k].stress[1] - path[k].stress[0];
    const double ev = -(path[k].strain[0] + path[k].strain[1] + path[k].strain[2]);
    // Deviator stress within 1 % of the reference, volumetric strain within
    // 2 % of the reference's largest value.
    EXPECT_NEAR(q, ref[k].first, 0.01 * ref[k].first) << k;
    EXPECT_NEAR(ev, ref[k].second, 0.02 * std::fabs(ref.back().second)) << k;
  }
}

}  // namespace
}  // namespace adv_test
