// The JWL model of the 2D solver on the element volume: the stiff fluid
// before the burn, the burn fraction and the equation of state after it, the
// prescribed-pressure form and the two ends for unusable data.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

// ELVOL of a test element: its current volume; in the first cycle the
// volume words 11 to 13 and the mass word 14 (density word 22).
struct Volume {
  float vol = 100.0f;
  static void elvol(const void* data, float* SIGIP, const float* PROPS, std::int32_t IUPD, float& VOL, float& VS) {
    const auto* v = static_cast<const Volume*>(data);
    VOL = v->vol;
    VS = 0.0f;
    if (IUPD == 0) {
      SIGIP[10] = SIGIP[11] = SIGIP[12] = VOL;
      SIGIP[13] = PROPS[21] * VOL;
    }
  }
};

// A, B, R1, R2, omega, E0, D, burn factor, burn length (words 41 to 49);
// density 2 (word 22).
struct Jwl {
  Volume v;
  PlanePoint p{7};
  Jwl() {
    const float w[] = {300.0f, 5.0f, 4.5f, 1.2f, 0.3f, 7.0f, 0.5f, 1.0f, 4.0f};
    for (int i = 0; i < 9; ++i) p.P(41 + i) = w[i];
    p.P(22) = 2.0f;
    p.st.element_volume = Volume::elvol;
    p.st.volume_data = &v;
    p.st.TBJWL = 10.0f;
    p.st.PATM = 1.0e11f;  // pressures in the units of the coefficients
    // The first pass's ELVOL has set the volume words before the first call.
    p.S(12) = p.S(13) = v.vol;
    p.S(14) = 2.0f * v.vol;
  }
  float pressure() { return -p.S(1); }
  float pjwl(float V) const {
    const float A = 300, B = 5, R1 = 4.5f, R2 = 1.2f, w = 0.3f, E0 = 7;
    const float vw = std::pow(V, w);
    return A * (1 - w / (R1 * V)) * std::exp(-R1 * V) + B * (1 - w / (R2 * V)) * std::exp(-R2 * V) +
           (w / V) * (E0 / vw + (A / R1) * (std::exp(-R1 * V) - std::exp(-R1) / vw) +
                      (B / R2) * (std::exp(-R2 * V) - std::exp(-R2) / vw));
  }
};

TEST(PlaneJwl, StiffFluidBeforeTheBurn) {
  Jwl j;
  j.p.st.TNEW = 5.0f;
  j.p.call({}, 0);
  EXPECT_EQ(j.pressure(), 0.0f);  // same volume, same pressure
  j.v.vol = 99.0f;                // 1 % compression of the previous volume
  j.p.call({}, 1);
  const float Kt = (200.0f / 99.0f) * 0.5f * 0.5f;
  EXPECT_FLOAT_EQ(j.pressure(), 0.01f * Kt);
  EXPECT_FLOAT_EQ(j.p.S(12), 99.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(j.p.S(i), -j.pressure());
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(j.p.S(i), 0.0f);
  EXPECT_FLOAT_EQ(j.p.D(1, 1), Kt + 4 * 1e-6f * Kt / 3);
  EXPECT_FLOAT_EQ(j.p.D(4, 4), 1e-6f * Kt);
}

TEST(PlaneJwl, BurnFractionAndEquationOfState) {
  struct Case {
    float tnew, burn_length, burnl, fraction;
  } cases[] = {
      {10.0f, 4.0f, 1.0f, 0.0f},   // at the burn time
      {14.0f, 4.0f, 1.0f, 0.5f},   // (TNEW - TBJWL) D / (factor L) with L = word 49
      {12.0f, 0.0f, 2.0f, 0.5f},   // word 49 0: the element's characteristic length
      {30.0f, 4.0f, 1.0f, 1.0f},   // burnt: no longer time-dependent
      {90.0f, 4.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    Jwl j;
    j.v.vol = 80.0f;
    j.p.P(49) = c.burn_length;
    j.p.st.BURNL = c.burnl;
    j.p.st.TNEW = c.tnew;
    j.p.call({}, 1);
    EXPECT_FLOAT_EQ(j.pressure(), c.fraction * j.pjwl(0.8f)) << c.tnew;
    // The tangent keeps rho D^2 after the burn.
    EXPECT_FLOAT_EQ(j.p.D(2, 2), 2.5f * 0.25f * (1 + 4e-6f / 3)) << c.tnew;
  }
}

// The equation of state's coefficients are in megabars (1e11 Pa): after the
// burn the pressure in the run's stress unit is p_JWL / (1e-11 PATM), PATM
// the pascals of one unit (a run in kPa has PATM 1000, one in psi 6894.8);
// before the burn the stiff fluid does not read PATM.
TEST(PlaneJwl, PressureInTheRunsStressUnit) {
  const float patms[] = {1.0e11f, 6894.8f, 1000.0f, 1.0f};
  for (float patm : patms) {
    SCOPED_TRACE(patm);
    Jwl j;
    j.v.vol = 80.0f;
    j.p.st.PATM = patm;
    j.p.st.TNEW = 30.0f;
    j.p.call({}, 1);
    const double want = j.pjwl(0.8f) / (1.0e-11 * patm);
    EXPECT_NEAR(j.pressure(), want, 2e-6 * std::fabs(want));
    Jwl b;
    b.v.vol = 99.0f;
    b.p.st.PATM = patm;
    b.p.st.TNEW = 5.0f;
    b.p.call({}, 1);
    EXPECT_FLOAT_EQ(b.pressure(), 0.01f * (200.0f / 99.0f) * 0.25f);
  }
}

TEST(PlaneJwl, PrescribedPressureFromTheHistory) {
  Jwl j;
  j.p.P(47) = j.p.P(48) = 0.0f;
  j.p.P(49) = 3.0f;  // history 3: 5 t
  j.p.P(32) = 40.0f;
  j.p.P(33) = 30.0f;
  j.p.st.IPCRV = 1;   // class 7: PCFAC is curve 1 at TNEW, 3
  j.p.st.TNEW = 0.5f;  // history 3 at TNEW: 2.5
  j.v.vol = 50.0f;
  j.p.call({}, 1);
  EXPECT_FLOAT_EQ(j.pressure(), 2.5f);
  EXPECT_FLOAT_EQ(j.p.D(1, 1), 3.0f * (40.0f + 4 * 30.0f / 3));
  // IFORM 0: the matrix is left as it was.
  j.p.d.fill(-9.0f);
  j.p.call({}, 1, 0);
  for (float x : j.p.d) EXPECT_EQ(x, -9.0f);
}

TEST(PlaneJwl, UnsetVolumeWordsOrNoBurnLengthEndTheRun) {
  Jwl a;
  a.p.S(13) = 0.0f;  // the initial volume was never set
  Jwl b;
  b.p.P(49) = 0.0f;
  b.p.st.BURNL = 0.0f;
  b.p.st.TNEW = 12.0f;
  for (Jwl* j : {&a, &b}) {
    try {
      j->p.call({}, 1);
      ADD_FAILURE() << "ran";
    } catch (const MaterialFailure& f) {
      EXPECT_EQ(std::string(f.what()).substr(0, 21), " Element number    12");
    }
  }
}

}  // namespace
}  // namespace planetest
