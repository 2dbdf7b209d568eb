// Modified Cam-clay through the material entry: undrained and drained
// triaxial paths from a normally consolidated state against their closed
// forms, volumetric and deviatoric creep against their integrals, the
// tension state, the kernels' fixed values and the set checks.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/material/cam_clay.h"
#include "solver/core/material/set_checks.h"
#include "solver/core/material/tests/soil_sets.h"

namespace mattest {
namespace {

// Largest deviation of a path from its closed form, and the end state.
struct PathResult {
  float worst = 0.0f;
  float p = 0.0f, q = 0.0f, ev = 0.0f;
};

// Undrained triaxial compression (εv = 0) from p0 = pc0 = 100: the stress
// stays on q² = M² p (pc0 (p0/p)^(κ/(λ−κ)) − p) and ends at critical state.
PathResult undrained(float de, float total) {
  PointDriver pt = cam_clay(100.0f);
  pt.setup(iso(100.0f));
  PathResult r;
  const int n = static_cast<int>(std::lround(total / de));
  for (int k = 0; k < n; ++k) {
    pt.strain_step({-de, de / 2.0f, de / 2.0f, 0, 0, 0});
    const float p = pt.p();
    const float q2 = MCS * MCS * p * (100.0f * std::pow(100.0f / p, KAP / (LAM - KAP)) - p);
    r.worst = std::fmax(r.worst, std::fabs(pt.q() - std::sqrt(std::fmax(0.0f, q2))));
  }
  r.p = pt.p();
  r.q = pt.q();
  return r;
}

TEST(CamClay, UndrainedPathFollowsItsClosedFormToCriticalState) {
  const PathResult coarse = undrained(1.0e-3f, 0.3f);
  const PathResult fine = undrained(1.0e-4f, 0.3f);
  // On the closed-form curve within 0.1 % of p0 (step 1e-4), closer than
  // with steps ten times longer.
  EXPECT_LT(fine.worst, 0.1f);
  EXPECT_LT(fine.worst, coarse.worst);
  const float p_end = 100.0f * std::pow(2.0f, -(LAM - KAP) / LAM);  // 59.46
  EXPECT_NEAR(fine.p, p_end, 2.0e-4f * p_end);
  EXPECT_NEAR(fine.q / fine.p, MCS, 2.0e-4f * MCS);
}

// Drained triaxial compression at a held lateral stress of 100.
PathResult drained(float de, float total) {
  PointDriver pt = cam_clay(100.0f);
  pt.setup(iso(100.0f));
  const Vec6 lateral = iso(100.0f);
  const int n = static_cast<int>(std::lround(total / de));
  for (int k = 0; k < n; ++k) {
    EXPECT_TRUE(pt.mixed_step({-de, 0, 0, 0, 0, 0}, HOLD_LATERAL, lateral)) << "step " << k;
  }
  PathResult r;
  r.p = pt.p();
  r.q = pt.q();
  r.ev = pt.ev();
  return r;
}

TEST(CamClay, DrainedTriaxialEndsAtCriticalStateWithItsVolumeChange) {
  const PathResult r = drained(2.0e-3f, 1.0f);
  const float p_cs = 3.0f * 100.0f / (3.0f - MCS);  // 166.7
  const float ev_cs = (LAM * std::log(p_cs / 100.0f) + (LAM - KAP) * std::log(2.0f)) / (1.0f + E0);
  // Critical state is approached asymptotically: within 0.1 % after an
  // axial strain of 1.0; the volume change within 0.3 %.
  EXPECT_NEAR(r.p, p_cs, 1.0e-3f * p_cs);
  EXPECT_NEAR(r.q, MCS * p_cs, 1.0e-3f * MCS * p_cs);
  EXPECT_NEAR(r.ev, ev_cs, 3.0e-3f * ev_cs);
}

// Volumetric creep at a held isotropic stress: εv = ψ/(1+e0) ln(1 + t/te0),
// te0 = t0 OCR^((λ−κ)/ψ) for the slight overconsolidation that keeps the
// elastic predictor of each step inside the surface.
TEST(CamClay, VolumetricCreepAtConstantPressure) {
  for (float selector : {1.0f, -1.0f}) {  // coupled and decoupled law agree here
    PointDriver pt = cam_clay(100.5f);
    pt.P(40) = selector;
    pt.P(45) = 1.0f;   // t0
    pt.P(46) = 0.01f;  // ψ
    pt.setup(iso(100.0f));
    const float te0 = std::pow(1.005f, (LAM - KAP) / 0.01f);
    const int n = 800;
    float worst = 0.0f;
    for (int k = 0; k < n; ++k) {
      const float t1 = 1.0e-3f * std::pow(1.0e5f, static_cast<float>(k + 1) / n);
      ASSERT_TRUE(pt.mixed_step({}, HOLD_ALL, iso(100.0f), t1 - pt.time));
      const float expect = 0.01f / (1.0f + E0) * std::log(1.0f + pt.time / te0);
      worst = std::fmax(worst, std::fabs(pt.ev() - expect) / expect);
    }
    EXPECT_LT(worst, 5.0e-3f) << selector;
    EXPECT_NEAR(pt.time, 100.0f, 1e-2f);
    // The relaxation of the last call is handed to the element, compression
    // positive as the update forms it: volumetric creep takes compression off.
    EXPECT_GT(pt.wrk[0], 0.0f);
    EXPECT_EQ(pt.wrk[3], 0.0f);
  }
}

// Decoupled deviatoric creep at held stress: the axial creep strain is
// n_x √1.5 A e^(ᾱ L) ∫ (t1/(t1+τ))^m dτ.
TEST(CamClay, DecoupledDeviatoricCreepAgainstItsIntegral) {
  const float A = 1.0e-4f, abar = 2.0f, m = 0.5f, t1 = 10.0f;
  PointDriver pt = cam_clay(200.0f);
  pt.P(40) = -1.0f;
  pt.P(47) = t1;
  pt.P(48) = A;
  pt.P(49) = abar;
  pt.P(50) = m;
  const Vec6 s = triaxial(100.0f, 30.0f);
  pt.setup(s);
  const float L = 30.0f / (MCS * 200.0f * std::pow(0.5f, 1.0f - KAP / LAM));
  const float nx = (20.0f) / std::sqrt(600.0f);
  float worst = 0.0f;
  for (int k = 0; k < 1000; ++k) {
    ASSERT_TRUE(pt.mixed_step({}, HOLD_ALL, s, 0.1f));
    const float integral = std::pow(t1, m) * (std::pow(t1 + pt.time, 1.0f - m) - std::pow(t1, 1.0f - m)) / (1.0f - m);
    const float expect = nx * std::sqrt(1.5f) * A * std::exp(abar * L) * integral;
    worst = std::fmax(worst, std::fabs(-pt.eps[0] - expect) / expect);
  }
  EXPECT_LT(worst, 5.0e-3f);
  EXPECT_NEAR(pt.ev(), 0.0f, 1e-7f);  // no volumetric part
}

TEST(CamClay, TensionStateOpensHoldsAndCloses) {
  PointDriver pt = cam_clay(100.0f);
  pt.P(34) = 1.0f;
  pt.P(35) = 10.0f;
  pt.P(37) = 10.0f;  // T
  pt.setup(iso(20.0f));
  // K(20) = 800: an isotropic extension of 0.04375 would end at p = -15.
  const float e = 0.04375f / 3.0f;
  pt.strain_step({e, e, e, 0, 0, 0});
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(pt.S(i), 10.0f);
  EXPECT_NEAR(pt.S(11), -0.04375f / 7.0f, 1e-7f);  // the part beyond the limit
  const float Kmin = 400.0f, G = Kmin * 0.6f / 1.3f;
  EXPECT_NEAR(pt.D(1, 1), (Kmin + 4.0f * G / 3.0f) / 10.0f, 1e-3f);
  EXPECT_NEAR(pt.D(4, 4), G / 10.0f, 1e-3f);
  // Further extension keeps the state.
  pt.strain_step({0.001f / 3, 0.001f / 3, 0.001f / 3, 0, 0, 0});
  EXPECT_FLOAT_EQ(pt.S(1), 10.0f);
  const float ev_open = pt.S(11);
  EXPECT_NEAR(ev_open, -0.00725f, 1e-7f);
  // Compression of twice the opening closes it and applies half of itself,
  // elastically from the tension T with the floor modulus.
  const float c = 2.0f * ev_open / 3.0f;
  pt.strain_step({c, c, c, 0, 0, 0});
  EXPECT_EQ(pt.S(11), 0.0f);
  EXPECT_NEAR(pt.S(1), 10.0f - Kmin * 0.00725f, 1e-4f);
  EXPECT_EQ(pt.S(12), 1.0f);
  // A switch other than exactly 1.0 has no limit.
  PointDriver off = cam_clay(100.0f);
  off.P(34) = 0.5f;
  off.P(35) = 10.0f;
  off.P(37) = 10.0f;
  off.setup(iso(20.0f));
  off.strain_step({e, e, e, 0, 0, 0});
  EXPECT_LT(off.S(1), 10.0f + 6.0f);
  EXPECT_GT(off.S(1), 10.0f);
}

TEST(CamClay, InitialisationWritesFloorAndState) {
  PointDriver pt = cam_clay(100.0f);
  pt.P(44) = 1.0f;
  pt.setup({-100.0f - 200.0f / 3.0f, -100.0f + 100.0f / 3.0f, -100.0f + 100.0f / 3.0f, 0, 0, 0});  // p 100, q 100
  EXPECT_NEAR(pt.S(13), 200.0f, 1e-3f);  // the ellipse through the stress
  EXPECT_EQ(pt.S(11), 0.0f);
  EXPECT_FLOAT_EQ(pt.P(32), 0.1f * 2.0f * 100.0f / KAP);                       // Kmin
  EXPECT_FLOAT_EQ(pt.P(33), 0.15f * pt.P(32) * (1.0f - 0.6f) / 1.3f);          // Gr with ν
}

TEST(CamClayKernels, FixedValues) {
  CCPAR cc;
  cc.E0 = 1.0f;
  cc.KAP = 0.02f;
  cc.LAM = 0.2f;
  cc.KMIN = 1000.0f;
  cc.NU = 0.3f;
  cc.M = 1.0f;
  float D[36];
  GELMTX(D, 5.0f, 100.0f, cc);  // K(5) = 500 below the floor
  const float G = 1000.0f * 0.6f / 1.3f;
  EXPECT_NEAR(D[21], G, 0.05f);  // ≈ 461.5
  EXPECT_NEAR(D[0], 1000.0f + 4.0f * G / 3.0f, 0.05f);
  cc.NU = 0.0f;
  cc.GR = 50.0f;
  cc.KMIN = 10.0f;
  GELMTX(D, 100.0f, 100.0f, cc);
  EXPECT_FLOAT_EQ(D[21], 5000.0f);
  float F;
  const float origin[6] = {};
  GFORMCR(origin, 100.0f, F, cc);
  EXPECT_LT(F, 0.0f);
  const float cs[6] = {50.0f + 100.0f / 3.0f, 50.0f - 50.0f / 3.0f, 50.0f - 50.0f / 3.0f, 0, 0, 0};  // p 50, q 50
  GFORMCR(cs, 100.0f, F, cc);
  EXPECT_NEAR(F, 0.0f, 0.02f);
  cc.T0 = 1.0f;
  cc.PSI = 0.03f;
  cc.LAM = 0.17f;
  float te;
  GCTV(100.0f, 100.0f, te, cc);
  EXPECT_FLOAT_EQ(te, 1.0f);
  GCTV(100.0f, 10.0f, te, cc);  // OCR 10, (λ−κ)/ψ = 5
  EXPECT_NEAR(te, 1.0e5f, 5.0f);
  GCTV(1.0e6f, 1.0e-3f, te, cc);  // exponent capped at 20
  EXPECT_NEAR(te, 1.0e20f, 1.0e15f);
  const float isotropic[6] = {-30.0f, -30.0f, -30.0f, 0, 0, 0};
  float pe;
  UPOMAX(isotropic, pe, cc);
  EXPECT_FLOAT_EQ(pe, 30.0f);
}

// The gradient, the ellipse through a stress, the crossing on a path and
// the drift correction at fixed values (M 1.2, pc 100; values computed by
// hand from the rules): SIG = (90, 60, 30, 10, -5, 3) has p 60 and
// q^2 = 3102. The path (50, 50, 50) -> (118, 58, 28, 20) crosses the
// surface near 0.673.
TEST(CamClayKernels, GradientEllipseCrossingAndDrift) {
  CCPAR cc;
  cc.M = 1.2f;
  const float PC = 100.0f;
  const float sig[6] = {90, 60, 30, 10, -5, 3};
  float A[6];
  GVECTC(sig, PC, A, cc);
  const float a[6] = {69.1666667f, 6.6666667f, -55.8333333f, 41.6666667f, -20.8333333f, 12.5f};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(A[i], a[i], 1e-4f) << i;
  float P = 0, P0 = 0;
  GCPSO(sig, P, PC, P0, cc);
  EXPECT_NEAR(P, 60.0f, 1e-5f);
  EXPECT_NEAR(P0, 60.0f + 3102.0f / (1.44f * 60.0f), 1e-4f);  // 95.9028
  const float origin[6] = {};
  GCPSO(origin, P, PC, P0, cc);
  EXPECT_EQ(P0, PC);

  const float S0[6] = {50, 50, 50, 0, 0, 0}, S1[6] = {118, 58, 28, 20, 0, 0};
  struct Crossing {
    float a0, a1;
    int nit;
    float alpha;
    float s[6];
  } crossings[] = {
      {0.0f, 1.0f, 3, 0.625f, {92.5f, 55.0f, 36.25f, 12.5f, 0, 0}},
      {0.5f, 1.0f, 3, 0.8125f, {92.5f, 55.0f, 36.25f, 12.5f, 0, 0}},  // the same path over [0.5, 1]
      {0.0f, 1.0f, 10, 0.6728515625f, {95.75390625f, 55.3828125f, 35.197265625f, 13.45703125f, 0, 0}},
      {0.0f, 1.0f, 0, 0.0f, {}},
  };
  for (const Crossing& c : crossings) {
    SCOPED_TRACE(c.nit);
    float S[6] = {}, alpha = -1;
    GFROOT(c.a0, c.a1, S0, S1, S, alpha, c.nit, PC, cc);
    EXPECT_EQ(alpha, c.alpha);
    for (int i = 0; c.nit > 0 && i < 6; ++i) EXPECT_NEAR(S[i], c.s[i], 1e-4f) << i;
  }
  float alpha = -1;
  GSHOOT(S0, S1, alpha, PC, cc);
  EXPECT_EQ(alpha, 0.6728515625f);

  // Drift: one step back along the gradient; none where the gradient
  // vanishes (the isotropic state p = pc / 2).
  float off[6] = {150, 100, 50, 0, 0, 0};
  GDRFTA(off, PC, cc);
  const float back[6] = {121.393897f, 93.065187f, 64.736477f, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(off[i], back[i], 2e-4f) << i;
  float centre[6] = {50, 50, 50, 0, 0, 0};
  GDRFTA(centre, PC, cc);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(centre[i], i < 3 ? 50.0f : 0.0f) << i;
}

TEST(CamClayCreep, KindsAndGuards) {
  CCPAR cc;
  cc.E0 = 1.0f;
  cc.LAM = 0.2f;
  cc.KAP = 0.05f;
  cc.M = 1.2f;
  cc.T0 = 1.0f;
  cc.PSI = 0.01f;
  cc.KIND = 1;
  cc.SEL = 1;
  // Coupled kind 1 at the top of the ellipse (2p = p0): no creep strain.
  const float top[6] = {50.0f + 2.0f * 60.0f / 3.0f, 50.0f - 20.0f, 50.0f - 20.0f, 0, 0, 0};  // p 50, q 60 = Mp
  float dec[6] = {9, 9, 9, 9, 9, 9};
  GCRSTRN(top, 100.0f, 0.0f, 1.0f, dec, cc, 100.0f);
  for (float v : dec) EXPECT_EQ(v, 0.0f);
  // Decoupled law at an isotropic stress: the direction is (1,1,1)/√3.
  cc.KIND = 2;
  cc.T1 = 10.0f;
  cc.A = 1.0e-3f;
  const float iso50[6] = {50, 50, 50, 0, 0, 0};
  GDECRSN(iso50, 100.0f, 0.0f, 1.0f, dec, cc, 100.0f);
  EXPECT_FLOAT_EQ(dec[0], dec[1]);
  EXPECT_NEAR(dec[0], std::sqrt(1.5f) * 1.0e-3f / std::sqrt(3.0f), 1e-9f);
  EXPECT_EQ(dec[3], 0.0f);
  // Kinds above 3 and kinds without a selector give no creep.
  float props[133] = {};
  props[44] = 1.0f;  // t0
  props[46] = 1.0f;  // t1
  props[39] = 5.0f;
  CCPAR k;
  fill_ccpar(props, k);
  EXPECT_EQ(k.KIND, 0);
  props[39] = -3.0f;
  fill_ccpar(props, k);
  EXPECT_EQ(k.KIND, 3);
  props[39] = 0.0f;
  props[46] = 0.0f;
  fill_ccpar(props, k);
  EXPECT_EQ(k.KIND, 0);
}

TEST(CamClaySet, RefusedWords) {
  PointDriver ok = cam_clay(100.0f);
  const SetRefusal check = set_refusal_check(4);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(check(ok.props.data()), nullptr);
  struct Case {
    int word;
    float value;
  } cases[] = {{43, 0.0f}, {42, 0.05f}, {44, 0.0f}, {38, -1.0f}};
  for (const Case& c : cases) {
    PointDriver pt = cam_clay(100.0f);
    pt.P(c.word) = c.value;
    EXPECT_NE(check(pt.props.data()), nullptr) << c.word;
  }
  PointDriver creep = cam_clay(100.0f);
  creep.P(45) = 1.0f;  // t0 without ψ
  EXPECT_NE(check(creep.props.data()), nullptr);
  PointDriver tens = cam_clay(100.0f);
  tens.P(34) = 1.0f;  // tension limit without its divisor
  EXPECT_NE(check(tens.props.data()), nullptr);
}

}  // namespace
}  // namespace mattest
