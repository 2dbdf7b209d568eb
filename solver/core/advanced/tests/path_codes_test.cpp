// Every path code of both models, from states built on and inside their
// surfaces and fans of strain increments around them.
#include <cmath>
#include <set>
#include <vector>

#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/tests/model_fixture.h"

namespace adv_test {
namespace {

using namespace solver::advanced;

// Model-form directions: triaxial compression deviator and isotropic compression.
const float DEVDIR[6] = {0.81649658f, -0.40824829f, -0.40824829f, 0, 0, 0};
const float ISODIR[6] = {0.57735027f, 0.57735027f, 0.57735027f, 0, 0, 0};

float fp5(const Model5Block& B, const float* S) {
  float FP, FPS, FPH;
  FORMFP(B, S, FP, FPS, FPH);
  return FP;
}

void fan_increment(float r, float theta, float* d) {
  for (int i = 0; i < 6; ++i) d[i] = r * (std::cos(theta) * DEVDIR[i] + std::sin(theta) * ISODIR[i]);
}

// ---------------------------------------------------------------- class 5

Model5Block state5(const Vec6& s6, float wp, float iyield) {
  const auto props = class5_props();
  std::vector<float> s(18, 0.0f);
  for (int k = 0; k < 6; ++k) s[k] = s6[k];
  s[8] = -(s6[0] + s6[1] + s6[2]) / 3;
  s[11] = wp;
  s[17] = iyield;
  Model5Block B;
  PRP5(B, props.data(), s.data(), 1);
  bool itens;
  float evt = 0, z[6] = {};
  ELASTIC(B, itens, evt, z);
  return B;
}

// The plastic work that puts the yield surface through stress S.
float work_through5(const Model5Block& B, const float* S) {
  return B.DH5 * B.ATMO * std::pow(yield_stress_term(B, S), B.PH5 / B.AHYLD);
}

// The point where the straight line from A to T crosses the failure surface.
void failure_crossing(const Model5Block& B, const float* A, const float* T, float* X) {
  double lo = 0, hi = 1;
  for (int it = 0; it < 60; ++it) {
    const double m = 0.5 * (lo + hi);
    float S[6], fu, a, b;
    for (int i = 0; i < 6; ++i) S[i] = float(A[i] + m * (T[i] - A[i]));
    FORMFU(B, S, fu, a, b);
    (fu <= 0 ? lo : hi) = m;
  }
  for (int i = 0; i < 6; ++i) X[i] = float(A[i] + 0.5 * (lo + hi) * (T[i] - A[i]));
}

std::set<int> fan5(const Model5Block& B0, void (*path)(Model5Block&, int, const float*), float r, int n = 72) {
  std::set<int> codes;
  for (int k = 0; k < n; ++k) {
    Model5Block B = B0;
    float d[6];
    fan_increment(r, 2.0f * 3.14159265f * k / n, d);
    // A corner that these parameters make non-unique ends the run; such a
    // direction tells nothing about the path choice.
    try {
      path(B, 4, d);
    } catch (const NonuniqueMode&) {
      continue;
    }
    codes.insert(B.NPATH);
  }
  return codes;
}

TEST(PathCodes, SingleHardeningModel) {
  ConsoleCapture con;
  // Inside both surfaces: an overconsolidated isotropic state.
  Model5Block in = state5(iso(100), 0.0f, 0.0f);
  in.WP5 = work_through5(in, std::array<float, 6>{300, 300, 300, 0, 0, 0}.data());
  COMPHD(in);
  auto seen = fan5(in, E, 0.01f);
  seen.merge(fan5(in, E, 0.05f));
  {
    Model5Block B = in;
    const float tiny[6] = {1e-7f, 0, 0, 0, 0, 0};
    E(B, 4, tiny);
    seen.insert(B.NPATH);
  }
  // Both surfaces crossed at the same point of the elastic line: the yield
  // surface put through the failure crossing.
  Model5Block same = in;
  float d[6], T[6], X[6];
  fan_increment(0.01f, 0.3f, d);
  CALE(same, 1, d);
  for (int i = 0; i < 6; ++i) T[i] = same.SIGT5[i];
  failure_crossing(same, same.SIG5, T, X);
  same.WP5 = work_through5(same, X);
  COMPHD(same);
  {
    Model5Block B = same;
    E(B, 4, d);
    EXPECT_EQ(B.NPATH, 16);
    seen.insert(B.NPATH);
  }
  // The yield surface through a point a little beyond the failure crossing:
  // the failure surface is reached first.
  {
    Model5Block B = in;
    float Y[6];
    for (int i = 0; i < 6; ++i) Y[i] = X[i] + 0.05f * (T[i] - B.SIG5[i]);
    B.WP5 = work_through5(B, Y);
    COMPHD(B);
    try {
      E(B, 4, d);
    } catch (const NonuniqueMode&) {
    }
    EXPECT_EQ(B.NPATH, 14);
    seen.insert(B.NPATH);
  }
  // On the yield surface (normally consolidated), on the failure surface and
  // at the corner (the crossing point with the yield surface through it).
  Model5Block onp = state5(iso(100), 0.0f, 1.0f);
  onp.WP5 = work_through5(onp, onp.SIG5);
  COMPHD(onp);
  seen.merge(fan5(onp, EP, 1e-4f));
  Model5Block onu = same;
  for (int i = 0; i < 6; ++i) onu.SIG5[i] = X[i];
  onu.WP5 *= 1e3f;
  COMPHD(onu);
  seen.merge(fan5(onu, EU, 1e-4f));
  Model5Block corner = same;
  for (int i = 0; i < 6; ++i) corner.SIG5[i] = X[i];
  seen.merge(fan5(corner, EUP, 1e-4f, 720));
  EXPECT_EQ(seen, (std::set<int>{11, 12, 13, 14, 15, 16, 21, 22, 31, 32, 41, 42, 43, 44}));
  // One console line per path routine call.
}

// A volume-constant shear increment from an isotropic point on the yield
// surface: the loading index is exactly 0 while the elastic trial lies
// outside the surface, which is loading (a plastic step kept on the surface),
// not the elastic unloading branch that would leave the point outside.
TEST(PathCodes, ZeroLoadingIndexOutsideTheYieldSurfaceIsLoading) {
  ConsoleCapture con;
  Model5Block onp = state5(iso(100), 0.0f, 1.0f);
  onp.WP5 = work_through5(onp, onp.SIG5);
  COMPHD(onp);
  for (const float e : {2e-4f, -2e-4f}) {
    Model5Block B = onp;
    const float d[6] = {e, -e, 0, 0, 0, 0};
    float L;
    CALEP(B, 1, d, L);
    ASSERT_EQ(L, 0.0f);
    CALE(B, 1, d);
    ASSERT_GT(fp5(B, B.SIGT5), 0.0f);
    EP(B, 4, d);
    EXPECT_EQ(B.NPATH, 32);
    EXPECT_EQ(B.IYIELD, 1.0f);
    EXPECT_LE(fp5(B, B.SIG5), 0.0f);
    EXPECT_GT(B.WP5, onp.WP5);
  }
  // An increment with a zero index whose trial stays inside unloads.
  Model5Block B = onp;
  const float none[6] = {0, 0, 0, 0, 0, 0};
  EP(B, 4, none);
  EXPECT_EQ(B.NPATH, 31);
}

// ---------------------------------------------------------------- class 6

Model6Block state6(const Vec6& s6, float wc, float wp) {
  const auto props = class6_props();
  std::vector<float> s(13, 0.0f);
  for (int k = 0; k < 6; ++k) s[k] = s6[k];
  s[8] = -(s6[0] + s6[1] + s6[2]) / 3;
  s[11] = wc;
  s[12] = wp;
  Model6Block B;
  ZPRPCOM(B, props.data(), s.data(), 1);
  bool itens;
  float evt = 0, z[6] = {};
  ZELASTIC(B, itens, evt, z);
  return B;
}

// Collapse work of a cap through stress S, expansive work of a surface through S.
float cap_work_through(const Model6Block& B, const float* S) {
  float FC, FCS, FCH;
  ZFORMFC(B, S, FC, FCS, FCH);
  return B.ACH[0] * B.ATMO * std::pow(FCS / (B.ATMO * B.ATMO), B.APH[0]);
}
float expansive_work_through(Model6Block B, const float* S) {
  double lo = 1e-15, hi = 1;
  for (int it = 0; it < 80; ++it) {
    const double m = 0.5 * (lo + hi);
    B.ZWP = float(m);
    float FP, FPS, FPH;
    ZFORMFP(B, S, FP, FPS, FPH);
    (FP > 0 ? lo : hi) = m;
  }
  return float(hi);
}

std::set<int> fan6(const Model6Block& B0, void (*path)(Model6Block&, int, const float*), float r) {
  std::set<int> codes;
  for (int k = 0; k < 72; ++k) {
    Model6Block B = B0;
    float d[6];
    fan_increment(r, 2.0f * 3.14159265f * k / 72.0f, d);
    path(B, 4, d);
    codes.insert(B.ZNPATH);
  }
  return codes;
}

TEST(PathCodes, CapModel) {
  ConsoleCapture con;
  // Inside both: a sheared state below a larger cap and expansive surface.
  const Vec6 s0 = {-130, -100, -100, 0, 0, 0};
  Model6Block in = state6(s0, 0.0f, 0.5f);
  in.ZWC = cap_work_through(in, std::array<float, 6>{200, 200, 200, 0, 0, 0}.data());
  in.ZWP = expansive_work_through(in, std::array<float, 6>{200, 100, 100, 0, 0, 0}.data());
  auto seen = fan6(in, ZE, 0.01f);
  seen.merge(fan6(in, ZE, 0.002f));
  {
    Model6Block B = in;
    const float tiny[6] = {1e-7f, 0, 0, 0, 0, 0};
    ZE(B, 4, tiny);
    seen.insert(B.ZNPATH);
  }
  // Both surfaces through the cap crossing of one elastic line.
  Model6Block same = in;
  float d[6], T[6], X[6];
  fan_increment(0.01f, 0.9f, d);
  ZCALE(same, 1, d);
  for (int i = 0; i < 6; ++i) T[i] = same.ZSIGT[i];
  {
    double lo = 0, hi = 1;
    for (int it = 0; it < 60; ++it) {
      const double m = 0.5 * (lo + hi);
      float S[6], fc, a, b;
      for (int i = 0; i < 6; ++i) S[i] = float(same.ZSIG[i] + m * (T[i] - same.ZSIG[i]));
      ZFORMFC(same, S, fc, a, b);
      (fc <= 0 ? lo : hi) = m;
    }
    for (int i = 0; i < 6; ++i) X[i] = float(same.ZSIG[i] + 0.5 * (lo + hi) * (T[i] - same.ZSIG[i]));
  }
  same.ZWP = expansive_work_through(same, X);
  {
    Model6Block B = same;
    ZE(B, 4, d);
    EXPECT_EQ(B.ZNPATH, 16);
    seen.insert(B.ZNPATH);
  }
  // On the cap, on the expansive surface and at the corner.
  Model6Block onc = in;
  onc.ZWC = cap_work_through(onc, onc.ZSIG);
  onc.ZWP = 0.9f;
  seen.merge(fan6(onc, ZEC, 1e-4f));
  Model6Block onp = in;
  onp.ZWP = expansive_work_through(onp, onp.ZSIG);
  seen.merge(fan6(onp, ZEP, 1e-4f));
  Model6Block corner = same;
  for (int i = 0; i < 6; ++i) corner.ZSIG[i] = X[i];
  seen.merge(fan6(corner, ZECP, 1e-4f));
  EXPECT_EQ(seen, (std::set<int>{11, 12, 13, 14, 15, 16, 21, 22, 31, 32, 41, 42, 43, 44}));
  EXPECT_EQ(con.paths().size(), 72u * 5 + 2);
}

}  // namespace
}  // namespace adv_test
