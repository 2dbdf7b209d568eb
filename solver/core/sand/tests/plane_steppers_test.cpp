// The plane form's two plastic steppers against the stage of the
// description, written out here: the forward step's stage values at the
// elastic trial and the correction its selector (PROPS word 35, truncated)
// runs, and the modified step's two Heun stages and its correction 1
// whatever the selector, alpha kept unless the selector is positive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "solver/core/sand/tests/sand_point.h"

using namespace solver::sand;
using namespace sandtest;

namespace {

// One plastic stage (model signs, plane components xx, yy, xy with the
// engineering shear) from stress s with the stress ratio taken at the
// pressure t, back ratio a and fabric z, over the strain increment d, with
// the moduli G, K and the state-dependent quantities at (s, a, z):
//   B = Kp + 2G - K D (n:r),  L = (2G (n_xx de_xx + n_yy de_yy + n_xy dg) - K dv (n:r)) / B,
//   dsigma = (2G de_xx + K dv, 2G de_yy + K dv, G dg) - L (2G n_xx + K D, 2G n_yy + K D, 2G n_xy),
//   dEp = L (R_xx, R_yy, 2 R_xy), dalpha = 2/3 L h (alpha_b - alpha),
//   dz = -Cz L H(-D) (zmax n + z) when (alpha_d - alpha):n < 0,
// elastic (L 0) when L < 0. n:r = n_xx r_xx + n_yy r_yy + 2 n_xy r_xy.
struct Stage {
  double dsig[3] = {}, dalpha[3] = {}, dz[3] = {}, dep[3] = {}, L = 0;
  float R[3] = {};
};
Stage stage(SandWork w, const float* s, double t, const float* a, const float* z, const float* d, float G, float K,
            float DR) {
  float n[3], ad[3], b[3], D, cka, h, bn;
  Stage o;
  SA2D_GETSTATEDEPENDENT(w, (s[0] + s[1]) / 2, s, a, w.s.BackRatioIn, w.s.BackRatioInPrev, z, w.s.FabricAtRev, G, DR,
                         w.s.BackRatioAtRev, n, D, o.R, ad, cka, h, b, bn, 3);
  auto dot = [](const double* x, const float* y) { return x[0] * y[0] + x[1] * y[1] + 2 * x[2] * y[2]; };
  const double r[3] = {(s[0] - t) / t, (s[1] - t) / t, s[2] / t};
  const double dv = d[0] + d[1], de[3] = {d[0] - dv / 3, d[1] - dv / 3, d[2]};
  const double rn = dot(r, n), Bd = w.s.Kp + 2.0 * G - K * D * rn;
  double L = (2.0 * G * (n[0] * de[0] + n[1] * de[1] + n[2] * de[2]) - K * dv * rn) / Bd;
  if (L < 0) L = 0;
  for (int i = 0; i < 3; ++i) {
    const double e = i < 2 ? 2.0 * G * de[i] + K * dv : G * de[2];
    o.dsig[i] = e - L * (i < 2 ? 2.0 * G * n[i] + K * D : 2.0 * G * n[2]);
    o.dep[i] = L * (i < 2 ? o.R[i] : 2 * o.R[i]);
    o.dalpha[i] = 2.0 / 3 * L * h * b[i];
  }
  const double adn = (ad[0] - a[0]) * n[0] + (ad[1] - a[1]) * n[1] + 2 * (ad[2] - a[2]) * n[2];
  if (L > 0 && adn < 0 && D < 0) {
    const double Cz = w.mat.CZ / (1 + std::max(0.0, w.s.zcum / (2.0 * w.mat.ZMAX) - 1));
    for (int i = 0; i < 3; ++i) o.dz[i] = -Cz * L * (w.mat.ZMAX * n[i] + z[i]);
  }
  o.L = L;
  return o;
}

// The yield function of the plane form at (s, a).
float yield(const SandWork& w, const float* s, const float* a) {
  float f;
  SA2D_GETF(s, a, f, 0, w.mat.MYLD, 3);
  return f;
}

struct Step {
  SandWork w;
  float S0[6], E0[6], EE0[6], E1[6] = {}, S1[6] = {}, A1[6] = {}, Z1[6] = {}, EE1[6] = {}, R[6] = {}, DG = -1, VR = 0,
      G = 0, K = 0;
  explicit Step(const SandWork& start) : w(start) {
    std::copy(w.Stress, w.Stress + 6, S0);
    std::copy(w.Strain, w.Strain + 6, E0);
    std::copy(w.ElasticStrain, w.ElasticStrain + 6, EE0);
    std::copy(E0, E0 + 6, E1);
  }
  void run(bool modified) {
    (modified ? SA2D_MODIFIEDEULER : SA2D_FORWARDEULER)(w, S0, E0, EE0, w.s.BackRatio, w.s.Fabric, w.s.BackRatioIn,
                                                        w.s.BackRatioInPrev, E1, EE1, S1, A1, Z1, DG, VR, G, K, w.DEL,
                                                        w.DEP, R, w.s.FabricAtRev, w.s.BackRatioAtRev, 3);
  }
};

}  // namespace

// The working area of a plane point (solver signs -80, -120, -100, -10 at
// the start) after `steps` shear steps of 1e-5 with the correction `iscor`.
SandWork sheared(int steps, float iscor) {
  Point pt;
  pt.plane = true;
  pt.props = sand_props(0.55f, 476.0f, 0.53f, 101.3f, iscor);
  pt.init(Vec6{-80, -120, -100, -10, 0, 0});
  for (int k = 0; k < steps; ++k) pt.step(Vec6{0, 0, 0, 1e-5f, 0, 0});
  SandWork w{};
  SAND_GETMATERIAL(w, pt.props.data());
  SA2D_GETVARIABLE(w, pt.sigip.data(), 110);
  return w;
}

// A sheared plane point loaded by a shear strain increment. Forward step:
// the stage at the elastic trial sigma_n + Ce d (the ratio at its pressure
// floored at p_min), so sigma = sigma_n + dsigma, alpha = alpha_n +
// dalpha, epsE = epsE_n + d - dEp, z = z_n + dz, rmDGamma L; then the
// correction of |sel|, sel the truncated word 35: 0 none; 1, 2, 3 the
// corrections that bring a stress the stage left outside the surface back
// onto it, alpha moving with it only for a positive sel (3 never moves
// it); 4 and above correction 4, which holds |alpha| to 2 Mb whatever the
// sign. Modified step (one sub-step: the two stages differ by less than
// 1e-5 of the stress): sigma_n + (dsigma_1 + dsigma_2) / 2 with stage 2
// taken at sigma_1 = sigma_n + dsigma_1, alpha_1, z_1 (no correction); its
// correction 1 runs after each sub-step and moves alpha only for a
// positive selector (truncated). Correction 1 takes its stress step
// scaled by the stage's multiplier, so the stress it moves is small: a
// selector of 0 or less, which keeps alpha, leaves the drift in place.
TEST(SandPlaneSteppers, StageValuesAndCorrectionSelector) {
  enum Kind { FORWARD, MODIFIED };
  struct Case {
    const char* name;
    Kind kind;
    float sel;        // word 35 (forward) or its state copy (modified)
    int steps;        // shear steps before (without correction, else with correction 1)
    bool corrected;   // the start point was loaded with correction 1
    float gamma;      // shear strain increment
    float alpha;      // the start's back ratio scaled to this multiple of Mb (0: as it is)
    int method;       // the correction expected to act (0 none)
  } cases[] = {
      {"forward, no correction: the stage", FORWARD, 0.0f, 0, false, 2e-4f, 0, 0},
      {"forward, correction 1 with alpha", FORWARD, 1.0f, 0, false, 6e-5f, 0, 1},
      {"forward, 1.9 truncates to 1", FORWARD, 1.9f, 0, false, 6e-5f, 0, 1},
      {"forward, correction 1, alpha kept", FORWARD, -1.0f, 0, false, 6e-5f, 0, 1},
      {"forward, correction 2 with alpha", FORWARD, 2.0f, 0, false, 6e-5f, 0, 2},
      {"forward, correction 2, alpha kept", FORWARD, -2.0f, 0, false, 6e-5f, 0, 2},
      {"forward, correction 3 never moves alpha", FORWARD, 3.0f, 0, false, 6e-5f, 0, 3},
      {"forward, 0 with a large back ratio: kept", FORWARD, 0.0f, 0, false, 2e-4f, 3, 0},
      {"forward, 7: |alpha| held to 2 Mb", FORWARD, 7.0f, 0, false, 2e-4f, 3, 4},
      {"forward, -7: |alpha| held to 2 Mb all the same", FORWARD, -7.0f, 0, false, 2e-4f, 3, 4},
      {"modified, one sub-step: the two stages (no correction)", MODIFIED, 1.0f, 20, true, -1e-6f, 0, 0},
      {"modified, selector 0: alpha kept", MODIFIED, 0.0f, 60, true, -1e-4f, 0, 1},
      {"modified, 0.5 truncates to 0", MODIFIED, 0.5f, 60, true, -1e-4f, 0, 1},
      {"modified, selector 1: correction 1 with alpha", MODIFIED, 1.0f, 60, true, -1e-4f, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SandWork w0 = sheared(c.steps, c.corrected ? 1.0f : 0.0f);
    if (c.alpha > 0) {
      // Mb at the start (it depends on the pressure and density only).
      SandWork t = w0;
      float n[3], R[3], ad[3], b[3], D, cka, h, bn, G, K;
      SA2D_GETELASTICMODULI(t, 1, w0.Stress, K, G, 3);
      SA2D_GETSTATEDEPENDENT(t, 0, w0.Stress, w0.s.BackRatio, w0.s.BackRatioIn, w0.s.BackRatioInPrev, w0.s.Fabric,
                             w0.s.FabricAtRev, G, 0.55f, w0.s.BackRatioAtRev, n, D, R, ad, cka, h, b, bn, 3);
      const float a = std::sqrt(w0.s.BackRatio[0] * w0.s.BackRatio[0] + w0.s.BackRatio[1] * w0.s.BackRatio[1] +
                                2 * w0.s.BackRatio[2] * w0.s.BackRatio[2]);
      ASSERT_GT(a, 0.0f);
      for (int i = 0; i < 3; ++i) w0.s.BackRatio[i] *= c.alpha * t.s.Mb / a;
    }
    Step st(w0);
    if (c.kind == MODIFIED && c.method == 0) st.w.ctl.CAL_NITER = 0;  // the stages alone
    if (c.kind == FORWARD) st.w.mat.ISCOR = c.sel;
    else st.w.s.TangType = c.sel;
    st.E1[2] += c.gamma;
    st.run(c.kind == MODIFIED);
    // The moduli at sigma_n, the relative density of the committed strain.
    const float G = st.G, K = st.K;
    const float e = w0.mat.E0 - (1 + w0.mat.E0) * (st.E0[0] + st.E0[1]);
    const float DR = (w0.mat.EMAX - e) / (w0.mat.EMAX - w0.mat.EMIN);
    const float d[3] = {st.E1[0] - st.E0[0], st.E1[1] - st.E0[1], st.E1[2] - st.E0[2]};
    float S[3], A[3], Z[3];  // the uncorrected result of the stage(s)
    double EE[3], L = 0;
    if (c.kind == FORWARD) {
      float tr[3] = {st.S0[0] + 2 * G * (d[0] - (d[0] + d[1]) / 3) + K * (d[0] + d[1]),
                     st.S0[1] + 2 * G * (d[1] - (d[0] + d[1]) / 3) + K * (d[0] + d[1]), st.S0[2] + G * d[2]};
      const double t = std::max((tr[0] + tr[1]) / 2.0f, w0.s.Pmin);
      const Stage s = stage(w0, tr, t, w0.s.BackRatio, w0.s.Fabric, d, G, K, DR);
      L = s.L;
      for (int i = 0; i < 3; ++i) {
        S[i] = static_cast<float>(st.S0[i] + s.dsig[i]);
        A[i] = static_cast<float>(w0.s.BackRatio[i] + s.dalpha[i]);
        Z[i] = static_cast<float>(w0.s.Fabric[i] + s.dz[i]);
        EE[i] = st.EE0[i] + d[i] - s.dep[i];
      }
    } else {
      const Stage s1 = stage(w0, st.S0, (st.S0[0] + st.S0[1]) / 2.0, w0.s.BackRatio, w0.s.Fabric, d, G, K, DR);
      float sig1[3], a1[3], z1[3];
      for (int i = 0; i < 3; ++i) {
        sig1[i] = static_cast<float>(st.S0[i] + s1.dsig[i]);
        a1[i] = static_cast<float>(w0.s.BackRatio[i] + s1.dalpha[i]);
        z1[i] = static_cast<float>(w0.s.Fabric[i] + s1.dz[i]);
      }
      const Stage s2 = stage(w0, sig1, (sig1[0] + sig1[1]) / 2.0, a1, z1, d, G, K, DR);
      L = s2.L;
      double err = 0, size = 0;
      for (int i = 0; i < 3; ++i) {
        const double wgt = i < 2 ? 1 : 2;
        err += wgt * std::pow(s2.dsig[i] - s1.dsig[i], 2);
        size += wgt * std::pow(st.S0[i], 2);
        S[i] = static_cast<float>(st.S0[i] + (s1.dsig[i] + s2.dsig[i]) / 2);
        A[i] = static_cast<float>(w0.s.BackRatio[i] + (s1.dalpha[i] + s2.dalpha[i]) / 2);
        Z[i] = static_cast<float>(w0.s.Fabric[i] + (s1.dz[i] + s2.dz[i]) / 2);
        EE[i] = st.EE0[i] + d[i] - (s1.dep[i] + s2.dep[i]) / 2;
      }
      if (c.method == 0) {
        ASSERT_LE(std::sqrt(err) / (2 * std::sqrt(size)), 1e-5) << "one sub-step";
      }
    }
    const double scale = std::fabs(st.S0[0]) + std::fabs(st.S0[1]);
    if (c.method == 0) {
      // The stage(s) alone.
      if (c.alpha == 0) {
        ASSERT_GT(L, 0.0) << "the increment yields the point";
      }
      EXPECT_NEAR(st.DG, L, 1e-3 * L);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(st.S1[i], S[i], 2e-6 * scale) << "sigma " << i + 1;
        EXPECT_NEAR(st.A1[i], A[i], 1e-6 + 1e-4 * std::fabs(A[i] - w0.s.BackRatio[i])) << "alpha " << i + 1;
        EXPECT_NEAR(st.Z1[i], Z[i], 1e-9 + 1e-4 * std::fabs(Z[i])) << "z " << i + 1;
        EXPECT_NEAR(st.EE1[i], EE[i], 1e-4 * std::fabs(d[2])) << "elastic strain " << i + 1;
      }
      continue;
    }
    const int sel = static_cast<int>(c.sel);
    if (c.method == 4) {
      // The stress as the stage left it (its ratio below max(Mb, Md)), the
      // back ratio scaled onto 2 Mb.
      const float Mb = st.w.s.Mb;
      const float a = std::sqrt(A[0] * A[0] + A[1] * A[1] + 2 * A[2] * A[2]);
      ASSERT_GT(a, 2 * Mb);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(st.S1[i], S[i], 2e-6 * scale) << "sigma " << i + 1;
        EXPECT_NEAR(st.A1[i], A[i] * 2 * Mb / a, 1e-5) << "alpha " << i + 1;
      }
      continue;
    }
    if (c.kind == MODIFIED) {
      // Sub-steps of a plastic increment from the surface, whose result
      // without correction (no iterations) drifts outside it: correction 1
      // after the sub-steps brings it back with alpha for a positive
      // selector; a selector below 1 (0.5 truncates to 0) is 0, which
      // keeps alpha.
      auto again = [&](float sel2, int niter) {
        Step r(w0);
        r.w.ctl.CAL_NITER = niter;
        r.w.s.TangType = sel2;
        r.E1[2] += c.gamma;
        r.run(true);
        return r;
      };
      const Step plain = again(c.sel, 0), zero = again(0.0f, 25);
      ASSERT_GT(yield(w0, plain.S1, plain.A1), 100 * w0.mat.TOLSAND) << "the sub-steps end off the surface";
      bool alpha_differs = false, same_as_zero = true;
      for (int i = 0; i < 3; ++i) {
        alpha_differs |= st.A1[i] != zero.A1[i];
        same_as_zero &= st.S1[i] == zero.S1[i] && st.A1[i] == zero.A1[i];
      }
      EXPECT_EQ(same_as_zero, sel <= 0);
      EXPECT_EQ(alpha_differs, sel > 0);
      if (sel > 0) {
        EXPECT_LT(std::fabs(yield(w0, st.S1, st.A1)), 0.5f * yield(w0, plain.S1, plain.A1)) << "back on the surface";
      }
      continue;
    }
    // A correction ran on a plastic stage that ended outside the surface:
    // it is back on the surface where alpha may follow (a positive
    // selector; correction 3 never moves alpha). Correction 1, its stress
    // step scaled by the stage's multiplier, moves alpha and the stress by
    // less than 1e-4 of it; 2 and 3 move the stress.
    ASSERT_GT(L, 0.0);
    ASSERT_GT(yield(w0, S, A), 100 * w0.mat.TOLSAND) << "the stage ends off the surface";
    bool stress_moved = false, alpha_moved = false;
    for (int i = 0; i < 3; ++i) {
      stress_moved |= std::fabs(st.S1[i] - S[i]) > 1e-4f * static_cast<float>(scale);
      alpha_moved |= std::fabs(st.A1[i] - A[i]) > 1e-6f;
    }
    EXPECT_EQ(stress_moved, c.method != 1);
    EXPECT_EQ(alpha_moved, sel > 0 && c.method != 3);
    if (sel > 0 || c.method == 3) {
      EXPECT_LT(std::fabs(yield(w0, st.S1, st.A1)), 1e-5f) << "back on the surface";
    }
  }
}
