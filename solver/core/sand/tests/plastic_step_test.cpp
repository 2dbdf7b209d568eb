// The pieces of the plastic step on states set up by hand: the yield-surface
// intersection, the forward-Euler cases, the four stress corrections, the
// state-dependent guards, the commit of the fabric history and the
// load-reversal bookkeeping.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/sand/tests/sand_point.h"

using namespace solver::sand;
using namespace sandtest;

namespace {

float getf3(const float* s, const float* a, float m) {
  float f;
  SAND_GETF(s, a, f, 0, m, 6);
  return f;
}

}  // namespace

TEST(SandIntersection, BisectionBoundsAndClamps) {
  float DEL[36];
  SAND_GETSTIFFNESS(1000.0f, 500.0f, DEL);
  const float a0[6] = {}, e0[6] = {}, m = 0.01f, tol = 1e-7f;
  const float inside[6] = {100, 100, 100, 0, 0, 0}, outside[6] = {130, 100, 70, 0, 0, 0};
  struct Case {
    const float* s;
    float lo, hi, expect;
  } cases[] = {
      {inside, 0, 1, 1023.0f / 1024.0f},  // never on the surface: every midpoint inside
      {outside, 0, 1, 1.0f / 1024.0f},    // every midpoint outside
      {inside, 0.3f, 0.3f, 0.3f},         // equal bounds
      {inside, 1.5f, 1.5f, 1.0f},         // clamped to 1
      {outside, 1e-11f, 1e-11f, 0.0f},    // below 1e-10 becomes 0
  };
  for (const auto& c : cases) {
    float lo = c.lo, hi = c.hi, a = -1;
    SAND_INTERSECTIONFACTOR_A(c.s, e0, e0, a0, lo, hi, a, tol, 0.5f, m, DEL, 6);  // no strain: a fixed stress
    EXPECT_FLOAT_EQ(a, c.expect) << c.lo;
  }
  // A path from inside to outside stops on the surface (|f| within the
  // tolerance, or the bracket narrowed to 1/1024 of the path).
  const float e1[6] = {2e-3f, -2e-3f, 0, 0, 0, 0};
  float lo = 0, hi = 1, a;
  SAND_INTERSECTIONFACTOR_A(inside, e0, e1, a0, lo, hi, a, tol, 0.5f, m, DEL, 6);
  float s[6], ds[6];
  for (int i = 0; i < 6; ++i) {
    ds[i] = 0;
    for (int j = 0; j < 6; ++j) ds[i] += DEL[j * 6 + i] * e1[j];
    s[i] = inside[i] + a * ds[i];
  }
  const float f_end = [&] {
    float t[6];
    for (int i = 0; i < 6; ++i) t[i] = inside[i] + ds[i];
    return getf3(t, a0, m);
  }();
  EXPECT_LT(std::fabs(getf3(s, a0, m)), f_end / 512.0f);
  EXPECT_GT(a, 0.0f);
  EXPECT_LT(a, 1.0f);
}

TEST(SandForwardEuler, ZeroNegativeAndVanishingMultiplier) {
  SandWork w = loaded(false, Vec6{-80, -120, -80, -10, 0, 0});
  float S0[6], E0[6], EE0[6], S1[6], A1[6], Z1[6], EE1[6], R[6] = {}, DG = -1, VR, G, K;
  std::copy(w.Stress, w.Stress + 6, S0);
  std::copy(w.Strain, w.Strain + 6, E0);
  std::copy(w.ElasticStrain, w.ElasticStrain + 6, EE0);
  auto run = [&](const float* E1) {
    SAND_FORWARDEULER(w, S0, E0, EE0, w.s.BackRatio, w.s.Fabric, w.s.BackRatioIn, w.s.BackRatioInPrev, E1, EE1, S1,
                      A1, Z1, DG, VR, G, K, w.DEL, w.DEP, R, w.s.FabricAtRev, w.s.BackRatioAtRev, 6);
  };
  run(E0);  // no increment: L = 0 and nothing moves
  EXPECT_EQ(DG, 0.0f);
  EXPECT_EQ(w.s.DGamma, 0.0f);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(S1[i], S0[i]);
    EXPECT_EQ(A1[i], w.s.BackRatio[i]);
    EXPECT_EQ(Z1[i], w.s.Fabric[i]);
    EXPECT_EQ(EE1[i], EE0[i]);
  }
  // Unloading against the loading direction of a sheared state: a negative
  // multiplier becomes 0 and the update is elastic.
  const float sheared[6] = {120, 80, 100, 0, 0, 0};
  std::copy(sheared, sheared + 6, S0);
  for (float& a : w.s.BackRatio) a = 0;
  float E1[6];
  for (int i = 0; i < 6; ++i) E1[i] = E0[i] + (i == 0 ? -1e-5f : i == 1 ? 1e-5f : 0.0f);
  run(E1);
  EXPECT_EQ(DG, 0.0f);
  float de[6], ds[6];
  for (int i = 0; i < 6; ++i) de[i] = E1[i] - E0[i];
  for (int i = 0; i < 6; ++i) {
    ds[i] = 0;
    for (int j = 0; j < 6; ++j) ds[i] += w.DEL[j * 6 + i] * de[j];
    EXPECT_NEAR(S1[i], S0[i] + ds[i], 2e-3f) << i;
    EXPECT_EQ(A1[i], w.s.BackRatio[i]);
    EXPECT_FLOAT_EQ(EE1[i], EE0[i] + de[i]);
  }
  // The void ratio depends on the end strain only.
  EXPECT_FLOAT_EQ(VR, w.mat.E0 - (1 + w.mat.E0) * (E1[0] + E1[1] + E1[2]));
}

TEST(SandCorrections, ConvergedCorrectionsEndOnTheSurface) {
  // With the record's TOLSAND of 1e-7 a stress of order 100 converges only
  // in double precision (its single-precision rounding alone is about
  // 1e-5): the corrections iterate so, and store the converged stress,
  // which lies on the surface to the rounding of its words.
  for (float tol : {1e-7f, 1e-4f}) {
    for (int method : {1, 2, 3}) {
      for (int sign : {1, -1}) {
        SCOPED_TRACE(::testing::Message() << "method " << method * sign << " tolerance " << tol);
        SandWork w = loaded(false, Vec6{-80, -120, -80, -10, 0, 0});
        w.mat.TOLSAND = tol;
        float s[6], a[6];
        std::copy(w.Stress, w.Stress + 6, s);
        std::copy(w.s.BackRatio, w.s.BackRatio + 6, a);
        s[1] += 3.0f;  // off the surface
        s[3] += 1.0f;
        ASSERT_GT(getf3(s, a, w.mat.MYLD), 1.0f);
        float s_in[6], a_in[6];
        std::copy(s, s + 6, s_in);
        std::copy(a, a + 6, a_in);
        const float da[6] = {1e-3f, -1e-3f, 0, 1e-3f, 0, 0};
        const int k = method * sign;
        w.s.DGamma = 1e-4f;
        if (method == 1)
          SAND_STRESS_CORRECTION_1(w, s, a, k, w.s.BackRatioIn, w.s.BackRatioInPrev, w.s.Fabric, w.s.VoidRatio,
                                   w.s.FabricAtRev, w.s.BackRatioAtRev, 6);
        if (method == 2)
          SAND_STRESS_CORRECTION_2(w, s, a, k, da, w.s.G, 0.55f, w.mat.MYLD, tol, w.s.Pmin, w.s.BackRatioIn,
                                   w.s.BackRatioInPrev, w.s.Fabric, w.s.FabricAtRev, w.s.BackRatioAtRev, 6);
        if (method == 3) SAND_STRESS_CORRECTION_3(w, s, a, w.mat.MYLD, tol, w.s.Pmin, 6);
        bool stress_kept = true, alpha_kept = true;
        for (int i = 0; i < 6; ++i) stress_kept &= s[i] == s_in[i], alpha_kept &= a[i] == a_in[i];
        EXPECT_FALSE(stress_kept);
        // Methods 1 and 2 converge with their own back ratio, which k < 0 does not keep.
        if (sign > 0 || method == 3) {
          EXPECT_LT(std::fabs(getf3(s, a, w.mat.MYLD)), std::max(tol, 1e-4f));
        }
        EXPECT_EQ(alpha_kept, sign < 0 || method == 3);
      }
    }
  }
}

TEST(SandCorrections, ShearDominatedDriftReturnsInAFewIterations) {
  // A drift of 2 in the shear stress of a point at p = 100 with shear 20 or
  // 40: each method reaches |f| below TOLSAND within 6 iterations in both
  // forms, as it does for a drift of the normal stresses.
  for (const bool plane : {true, false}) {
    for (const int method : {1, 2, 3}) {
      for (const float shear : {20.0f, 40.0f}) {
        SCOPED_TRACE(::testing::Message() << (plane ? "plane" : "3D") << " method " << method << " shear " << shear);
        SandWork w = loaded(plane, Vec6{-100, -100, -100, -shear, 0, 0});
        w.ctl.CAL_NITER = 6;
        w.s.DGamma = 1e-4f;
        const int NS = plane ? 3 : 6;
        float s[6], a[6];
        std::copy(w.Stress, w.Stress + 6, s);
        std::copy(w.s.BackRatio, w.s.BackRatio + 6, a);
        s[plane ? 2 : 3] += 2.0f;
        auto f_of = [&](const float* x) {
          float f;
          (plane ? SA2D_GETF : SAND_GETF)(x, a, f, 0, w.mat.MYLD, NS);
          return f;
        };
        ASSERT_GT(f_of(s), 1.0f);
        const float none[6] = {};
        const float tol = w.mat.TOLSAND;
        if (method == 1)
          (plane ? SA2D_STRESS_CORRECTION_1 : SAND_STRESS_CORRECTION_1)(
              w, s, a, 1, w.s.BackRatioIn, w.s.BackRatioInPrev, w.s.Fabric, w.s.VoidRatio, w.s.FabricAtRev,
              w.s.BackRatioAtRev, NS);
        if (method == 2)
          (plane ? SA2D_STRESS_CORRECTION_2 : SAND_STRESS_CORRECTION_2)(
              w, s, a, 2, none, w.s.G, 0.55f, w.mat.MYLD, tol, w.s.Pmin, w.s.BackRatioIn, w.s.BackRatioInPrev,
              w.s.Fabric, w.s.FabricAtRev, w.s.BackRatioAtRev, NS);
        if (method == 3) (plane ? SA2D_STRESS_CORRECTION_3 : SAND_STRESS_CORRECTION_3)(w, s, a, w.mat.MYLD, tol, w.s.Pmin, NS);
        // Stored in single precision: on the surface to the rounding of its words.
        EXPECT_LT(std::fabs(f_of(s)), 1e-4f);
      }
    }
  }
}

TEST(SandCorrections, CasesThatChangeNothing) {
  SandWork w = loaded(false, Vec6{-80, -120, -80, -10, 0, 0});
  float s[6], a[6];
  std::copy(w.Stress, w.Stress + 6, s);
  std::copy(w.s.BackRatio, w.s.BackRatio + 6, a);
  s[1] += 3.0f;
  const float s_in[6] = {s[0], s[1], s[2], s[3], s[4], s[5]};
  auto unchanged = [&](const char* what) {
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s[i], s_in[i]) << what << " " << i;
  };
  w.ctl.CAL_NITER = 0;  // corrections disabled
  SAND_STRESS_CORRECTION_3(w, s, a, w.mat.MYLD, w.mat.TOLSAND, w.s.Pmin, 6);
  SAND_STRESS_CORRECTION_1(w, s, a, 1, w.s.BackRatioIn, w.s.BackRatioInPrev, w.s.Fabric, w.s.VoidRatio,
                           w.s.FabricAtRev, w.s.BackRatioAtRev, 6);
  unchanged("CAL_NITER 0");
  w.ctl.CAL_NITER = 25;
  // Inside the surface: nothing to correct.
  float si[6], ai[6] = {};
  std::copy(w.Stress, w.Stress + 6, si);
  for (int i = 0; i < 3; ++i) si[i] = 100;
  si[3] = si[4] = si[5] = 0;
  SAND_STRESS_CORRECTION_3(w, si, ai, w.mat.MYLD, w.mat.TOLSAND, w.s.Pmin, 6);
  EXPECT_EQ(si[0], 100.0f);
  // A vanishing gradient (stress on the back-ratio axis with a negative
  // surface size) ends uncorrected instead of dividing by zero.
  SAND_STRESS_CORRECTION_3(w, si, ai, -0.01f, w.mat.TOLSAND, w.s.Pmin, 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(std::isfinite(si[i]));
    EXPECT_EQ(si[i], i < 3 ? 100.0f : 0.0f);
  }
}

TEST(SandCorrections, RadialScalingOfMethodFour) {
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane" : "3D");
    SandWork w = loaded(plane, Vec6{-80, -120, -80, -10, 0, 0});
    const int ns = plane ? 3 : 6, nn = plane ? 2 : 3;
    auto norm = [&](const float* x) {
      float q = 0;
      for (int i = 0; i < ns; ++i) q += (i < nn ? 1.0f : 2.0f) * x[i] * x[i];
      return std::sqrt(q);
    };
    const float mb = w.s.Mb, mlim = std::max(w.s.Mb, w.s.Md), m = w.mat.MYLD;
    float a[6] = {}, s[6] = {};
    a[0] = 3 * mb;  // |alpha| = 3 Mb
    s[0] = 300, s[1] = 50;  // far beyond the surfaces
    if (!plane) s[2] = 100;
    auto call = [&](int k) {
      if (plane)
        SA2D_STRESS_CORRECTION_4(w, s, a, k, nullptr, nullptr, m, 0, 0, 3);
      else
        SAND_STRESS_CORRECTION_4(w, s, a, k, nullptr, nullptr, m, 0, 0, 6);
    };
    const float p = plane ? 175.0f : 150.0f;
    call(-4);
    EXPECT_NEAR(norm(a), 2 * mb, 1e-5f);
    float dev[6];
    for (int i = 0; i < ns; ++i) dev[i] = i < nn ? s[i] - p : s[i];
    EXPECT_NEAR(1.4142135f * norm(dev) / p, mlim, 1e-5f);
    EXPECT_NEAR((s[0] + s[1] + (plane ? 0 : s[2])) / nn, p, 1e-3f);
    // k > 0 also sets alpha from the scaled ratio, MYLD inside the limit.
    s[0] = 300, s[1] = 50, s[2] = plane ? 0 : 100;
    for (int i = 3; i < 6; ++i) s[i] = 0;
    call(4);
    for (int i = 0; i < ns; ++i) {
      const float rho = (i < nn ? s[i] - p : s[i]) / p;
      EXPECT_NEAR(a[i], rho * (mlim - m) / mlim, 1e-6f) << i;
    }
    // A mean stress of zero or below leaves the stress as it is.
    float t[6] = {-1, -1, -1, 5, 0, 0}, b[6] = {};
    if (plane)
      SA2D_STRESS_CORRECTION_4(w, t, b, 4, nullptr, nullptr, m, 0, 0, 3);
    else
      SAND_STRESS_CORRECTION_4(w, t, b, 4, nullptr, nullptr, m, 0, 0, 6);
    EXPECT_EQ(t[0], -1.0f);
    EXPECT_EQ(t[3], 5.0f);
  }
}

TEST(SandStateDependent, Guards) {
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane" : "3D");
    SandWork w = loaded(plane, Vec6{-80, -120, -80, -10, 0, 0});
    const int ns = plane ? 3 : 6;
    float n[6], R[6], ad[6], b[6], D, cka, h, bn;
    auto eval = [&](const float* s, const float* a) {
      auto* f = plane ? SA2D_GETSTATEDEPENDENT : SAND_GETSTATEDEPENDENT;
      f(w, 0, s, a, w.s.BackRatioIn, w.s.BackRatioInPrev, w.s.Fabric, w.s.FabricAtRev, w.s.G, 0.55f,
        w.s.BackRatioAtRev, n, D, R, ad, cka, h, b, bn, ns);
    };
    // Contraction at a mean stress at most 2 p_min: no dilatancy, R = n.
    float low[6] = {}, a0[6] = {};
    for (int i = 0; i < (plane ? 2 : 3); ++i) low[i] = 1.5f * w.s.Pmin;
    low[plane ? 2 : 3] = 0.1f * w.s.Pmin;
    w.s.pzp = 0.0f;
    eval(low, a0);
    EXPECT_EQ(D, 0.0f);
    for (int i = 0; i < ns; ++i) EXPECT_EQ(R[i], n[i]);
    // rmpzp (0) below p_c: the fabric factor is 1.
    EXPECT_EQ(cka, 1.0f);
    // Below 1e-10 mean stress the loading direction is the last shear component.
    float zero[6] = {};
    zero[plane ? 2 : 3] = 1.0f;
    eval(zero, a0);
    for (int i = 0; i < ns; ++i) EXPECT_EQ(n[i], i == ns - 1 ? 1.0f : 0.0f);
  }
}

TEST(SandCommit, FabricHistoryAndTangentKind) {
  SandWork w = loaded(false, Vec6{-80, -120, -80, -10, 0, 0});
  for (int i = 0; i < 6; ++i) {
    w.t.Stress[i] = w.Stress[i], w.t.Strain[i] = w.Strain[i], w.t.ElasticStrain[i] = w.ElasticStrain[i];
    w.t.BackRatio[i] = w.s.BackRatio[i], w.t.Fabric[i] = 0, w.t.FabricAtRev[i] = 0;
  }
  w.t.Fabric[3] = 0.1f;  // pure shear fabric step
  w.s.DGamma = 0;
  float DTAN[36], R[6] = {};
  int itang = 0;
  const float zcum0 = w.s.zcum, zpeak0 = w.s.zpeak;
  SAND_COMMITSTATE(w, DTAN, R, itang, 6);
  EXPECT_NEAR(w.s.zcum - zcum0, 0.1f, 1e-7f);
  EXPECT_NEAR(w.s.zpeak, std::max(zpeak0, 0.1f), 1e-7f);
  EXPECT_EQ(itang, 1);
  float K, G, DEL[36];
  SAND_GETELASTICMODULI(w, 1, w.Stress, K, G, 6);
  SAND_GETSTIFFNESS(K, G, DEL);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(DTAN[i], DEL[i]);
  // The fabric falls back: zcum still grows, zpeak stays.
  w.t.Fabric[3] = 0.05f;
  SAND_COMMITSTATE(w, DTAN, R, itang, 6);
  EXPECT_NEAR(w.s.zcum - zcum0, 0.15f, 1e-6f);
  EXPECT_NEAR(w.s.zpeak, 0.1f, 1e-7f);
  // A plastic step whose tangent denominator vanishes keeps the elastic matrix.
  w.s.DGamma = 1e-4f;
  w.s.Kp = 0;
  SAND_COMMITSTATE(w, DTAN, R, itang, 6);  // R = 0: H = Kp = 0
  EXPECT_EQ(itang, 2);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(DTAN[i], w.DEL[i]);
}

TEST(SandReversal, BookkeepingAtALoadingReversal) {
  SandWork w = loaded(false, Vec6{-80, -120, -80, -10, 0, 0});
  // A back ratio beyond the stress ratio in +xy: the -xy strain step reverses.
  w.s.BackRatio[3] = 0.15f;
  w.s.BackRatioIn[3] = -0.02f;
  w.s.BackRatioInPrev[3] = 0.01f;
  w.s.BackRatioAtRev[3] = 0.0f;
  w.s.Fabric[3] = 0.2f;
  w.s.pzp = 1e6f;  // larger than anything recorded now
  w.s.zxp = 1e6f;
  const float pflag = w.s.pzpFlag;
  ASSERT_EQ(pflag, 1.0f);
  float R[6] = {};
  const float de[6] = {0, 0, 0, -1e-4f, 0, 0};
  SAND_INTEGRATE(w, de, R, 6);
  EXPECT_EQ(w.t.BackRatioInPrev[3], -0.02f);
  EXPECT_EQ(w.t.BackRatioAtRev[3], 0.15f);
  EXPECT_EQ(w.t.FabricAtRev[3], 0.2f);
  // The first reversal records p and |z| p even though they shrink.
  EXPECT_EQ(w.s.pzpFlag, 0.0f);
  const float p = (w.Stress[0] + w.Stress[1] + w.Stress[2]) * 0.33333334f;
  EXPECT_NEAR(w.s.pzp, p, 1e-3f);
  EXPECT_NEAR(w.s.zxp, 0.2f * 1.4142135f * p, 1e-3f);
  // alpha(4) * previous In(4) = 0.15 * -0.02 <= 0: In takes alpha in all components.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.t.BackRatioIn[i], w.s.BackRatio[i]);
  // The running maximum took alpha where In was <= 0.
  EXPECT_EQ(w.t.BackRatioMax[3], std::max(w.s.BackRatioMax[3], 0.15f));

  // An elastic point records nothing whatever the direction.
  SandWork e = loaded(false, Vec6{-80, -120, -80, -10, 0, 0});
  e.s.e2p = 0;
  e.s.BackRatio[3] = 0.15f;
  SAND_INTEGRATE(e, de, R, 6);
  EXPECT_EQ(e.s.pzpFlag, 1.0f);
  EXPECT_EQ(e.t.BackRatioAtRev[3], e.s.BackRatioAtRev[3]);
}

// A later reversal (the first one recorded already): p and |z| p replace the
// record only when both grow, and with alpha(4) and the previous In(4) of
// one sign each component of In is bounded from the trial normal: min(max
// ratio, 0) where the normal is not positive, max(min ratio, 0) elsewhere.
TEST(SandReversal, LaterReversalsRecordWhenBothGrowAndBoundTheInRatio) {
  const float p = (80.0f + 120.0f + 80.0f) * 0.33333334f;
  const float zp = 0.2f * 1.4142135f * p;
  const struct {
    const char* name;
    float pzp, zxp;
    bool recorded;
  } cases[] = {{"both grow", p - 1, zp - 1, true}, {"only p grows", p - 1, zp + 1, false},
               {"only |z| p grows", p + 1, zp - 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SandWork w = loaded(false, Vec6{-80, -120, -80, -10, 0, 0});
    const float alpha[6] = {-0.01f, 0.02f, -0.01f, 0.15f, 0.01f, -0.01f};
    const float in[6] = {-0.02f, 0.02f, -0.02f, 0.05f, 0.02f, -0.02f};
    for (int i = 0; i < 6; ++i) {
      w.s.BackRatio[i] = alpha[i];
      w.s.BackRatioIn[i] = in[i];
      w.s.BackRatioInPrev[i] = 0.01f;  // alpha(4) x previous In(4) > 0
      w.s.BackRatioAtRev[i] = 0.0f;
      w.s.BackRatioMax[i] = -0.3f;
      w.s.BackRatioMin[i] = 0.3f;
      w.s.Fabric[i] = 0.0f;
    }
    w.s.Fabric[3] = 0.2f;
    w.s.pzpFlag = 0.0f;
    w.s.pzp = c.pzp;
    w.s.zxp = c.zxp;
    const float de[6] = {0, 0, 0, -1e-4f, 0, 0};
    // The trial normal of the bookkeeping: at the elastic trial stress.
    float K, G, DEL[36], st[6], n[6];
    SAND_GETELASTICMODULI(w, 0, w.Stress, K, G, 6);
    SAND_GETSTIFFNESS(K, G, DEL);
    for (int i = 0; i < 6; ++i) {
      st[i] = w.Stress[i];
      for (int j = 0; j < 6; ++j) st[i] += DEL[j * 6 + i] * de[j];
    }
    SAND_GETNORMALTOYIELD(st, alpha, n, 6);
    float R[6] = {};
    SAND_INTEGRATE(w, de, R, 6);
    ASSERT_EQ(w.t.BackRatioAtRev[3], 0.15f);  // a reversal was recorded
    EXPECT_EQ(w.s.pzpFlag, 0.0f);
    EXPECT_NEAR(w.s.pzp, c.recorded ? p : c.pzp, 1e-3f);
    EXPECT_NEAR(w.s.zxp, c.recorded ? zp : c.zxp, 1e-3f);
    for (int i = 0; i < 6; ++i) {
      // The running bounds first take alpha (maximum where In <= 0, minimum elsewhere).
      const float mx = in[i] <= 0 ? std::max(-0.3f, alpha[i]) : -0.3f;
      const float mn = in[i] <= 0 ? 0.3f : std::min(0.3f, alpha[i]);
      EXPECT_EQ(w.t.BackRatioMax[i], mx) << i;
      EXPECT_EQ(w.t.BackRatioMin[i], mn) << i;
      EXPECT_EQ(w.t.BackRatioIn[i], n[i] <= 0 ? std::min(mx, 0.0f) : std::max(mn, 0.0f)) << i;
      EXPECT_NE(w.t.BackRatioIn[i], 0.0f) << i;
    }
  }
}
