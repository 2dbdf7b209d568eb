// Linear elastic model, the isotropic matrix and the JWL model.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/material/elastic.h"
#include "solver/core/material/tests/material_fixture.h"

namespace mattest {
namespace {

Point elastic_point(float K, float G) {
  Point p;
  p.P(2) = 1.0f;
  p.P(32) = K;
  p.P(33) = G;
  return p;
}

TEST(LinearElastic, BulkTenShearSix) {
  Point p = elastic_point(10.0f, 6.0f);
  p.eps = {0.001f, 0, 0, 0, 0, 0};
  const MaterialStep st = step();
  MTPK1(p.sig.data(), p.eps.data(), p.d.data(), 0, 1, p.props.data(), 6, 1.0f, 1.0f, 40, st);
  // nu 0.25, E 15: A = 18, B = 6 (tolerance: float rounding of the moduli).
  EXPECT_NEAR(p.S(1), 0.018f, 1e-7f);
  EXPECT_NEAR(p.S(2), 0.006f, 1e-7f);
  EXPECT_NEAR(p.S(3), 0.006f, 1e-7f);
  EXPECT_EQ(p.S(8), 10.0f);  // IUPD 0 sets the bulk modulus
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) {
      const float want = i <= 3 && j <= 3 ? (i == j ? 18.0f : 6.0f) : (i == j ? 6.0f : 0.0f);
      EXPECT_NEAR(p.D(i, j), want, 1e-5f) << i << "," << j;
    }
  // Shear increments scale by G'.
  Point s = elastic_point(10.0f, 6.0f);
  s.eps = {0, 0, 0, 1e-3f, 2e-3f, 3e-3f};
  MTPK1(s.sig.data(), s.eps.data(), s.d.data(), 1, 0, s.props.data(), 6, 1.0f, 1.0f, 40, st);
  EXPECT_NEAR(s.S(4), 0.006f, 1e-7f);
  EXPECT_NEAR(s.S(5), 0.012f, 1e-7f);
  EXPECT_NEAR(s.S(6), 0.018f, 1e-7f);
}

TEST(LinearElastic, K0SwitchCurveFactorsAndFormFlag) {
  MaterialStep st = step();
  st.RKO = 0.5f;
  st.IKOFLG = 1;  // nu = 1/3 with E kept: G' = 5.625, K' = 15
  Point p = elastic_point(10.0f, 6.0f);
  MTPK1(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, 1.0f, 1.0f, 40, st);
  EXPECT_NEAR(p.D(4, 4), 5.625f, 1e-5f);
  EXPECT_NEAR(p.D(1, 1), 15.0f + 4.0f * 5.625f / 3.0f, 1e-4f);
  st.IKOFLG = 0;  // the K0 value alone leaves the moduli alone
  MTPK1(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, 1.0f, 1.0f, 40, st);
  EXPECT_NEAR(p.D(4, 4), 6.0f, 1e-5f);

  // IUPD 0 sets word 8 unscaled; IUPD 1 leaves it.
  Point q = elastic_point(10.0f, 6.0f);
  q.S(8) = 99.0f;
  MTPK1(q.sig.data(), q.eps.data(), q.d.data(), 1, 0, q.props.data(), 6, 2.0f, 1.0f, 40, step());
  EXPECT_EQ(q.S(8), 99.0f);
  MTPK1(q.sig.data(), q.eps.data(), q.d.data(), 0, 0, q.props.data(), 6, 2.0f, 1.0f, 40, step());
  EXPECT_EQ(q.S(8), 10.0f);
  // IFORM 0 leaves DMATIP as it was.
  for (float v : q.d) EXPECT_EQ(v, -7.0f);

  // PCRAT 0: zero matrix while the stresses still move with PCFAC.
  Point r = elastic_point(10.0f, 6.0f);
  r.eps = {1e-3f, 0, 0, 0, 0, 0};
  MTPK1(r.sig.data(), r.eps.data(), r.d.data(), 1, 1, r.props.data(), 6, 2.0f, 0.0f, 40, step());
  for (float v : r.d) EXPECT_EQ(v, 0.0f);
  EXPECT_NEAR(r.S(1), 0.036f, 1e-7f);
}

TEST(ElasticMatrix, OrderFourAndSix) {
  float d4[16], d6[36];
  std::fill(std::begin(d4), std::end(d4), 9.0f);
  ELAST(10.0f, 6.0f, d4, 4);
  ELAST(10.0f, 6.0f, d6, 6);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(d4[i + 4 * j], i < 3 && j < 3 ? (i == j ? 18.0f : 6.0f) : (i == j ? 6.0f : 0.0f));
  EXPECT_FLOAT_EQ(d6[4 + 6 * 4], 6.0f);
  EXPECT_FLOAT_EQ(d6[5 + 6 * 5], 6.0f);
  EXPECT_FLOAT_EQ(d6[3 + 6 * 4], 0.0f);
  float a[6] = {1, 2, 3, 4, 5, 6}, b[6] = {};
  DCOPY(b, a);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b[i], a[i]);
}

// ---------------------------------------------------------------- JWL
struct Volume {
  float vol;
};
void element_volume(const void* data, float* SIGIP, const float* PROPS, std::int32_t IUPD, float& VOL, float& VF) {
  VOL = static_cast<const Volume*>(data)->vol;
  VF = 0.0f;
  if (IUPD == 0) {
    SIGIP[10] = SIGIP[11] = SIGIP[12] = VOL;
    SIGIP[13] = PROPS[21] * VOL;
  }
}

// TNT-like constants; V0 = 2, mass 3.2 (density 1.6 at V0).
struct Jwl : ::testing::Test {
  Point p;
  Volume v{2.0f};
  MaterialStep st = step();
  void SetUp() override {
    p.P(2) = 7.0f;
    p.P(22) = 1.6f;
    p.P(41) = 3.712f;
    p.P(42) = 0.0323f;
    p.P(43) = 4.15f;
    p.P(44) = 0.95f;
    p.P(45) = 0.3f;
    p.P(46) = 0.07f;
    p.P(47) = 0.693f;
    p.P(48) = 1.0f;
    p.P(49) = 0.0f;
    st.element_volume = element_volume;
    st.volume_data = &v;
    st.KIND = -1;
    st.PATM = 6894.8f;
    st.TBJWL = 1.0f;
    st.BURNL = 0.5f;
    MTPK7(p.sig.data(), p.eps.data(), p.d.data(), 0, 0, p.props.data(), 6, 1.0f, 1.0f, 40, st);
  }
  void call(float time, float vol, int iform = 1, float pcfac = 1.0f) {
    st.TIME = time;
    v.vol = vol;
    MTPK7(p.sig.data(), p.eps.data(), p.d.data(), 1, iform, p.props.data(), 6, pcfac, 1.0f, 40, st);
  }
  // Pressure of the full burn, closed form in double.
  double isentrope(double V) const {
    const double A = 3.712, B = 0.0323, R1 = 4.15, R2 = 0.95, w = 0.3, E0 = 0.07;
    const double C = w * (E0 - A * std::exp(-R1) / R1 - B * std::exp(-R2) / R2);
    return A * std::exp(-R1 * V) + B * std::exp(-R2 * V) + C * std::pow(V, -1.0 - w);
  }
};

TEST_F(Jwl, FullBurnFollowsTheIsentrope) {
  const double unit = 1e-11 * 6894.8;
  for (float V : {0.8f, 1.0f, 1.5f, 3.0f}) {
    call(10.0f, 2.0f * V);  // (10 - 1) 0.693 >= 1 x 0.5: F = 1
    const double want = -isentrope(V) / unit;
    EXPECT_NEAR(p.S(1) / want, 1.0, 2e-5) << V;  // relative, single-precision evaluation
    EXPECT_EQ(p.S(2), p.S(1));
    EXPECT_EQ(p.S(3), p.S(1));
    for (int w : {4, 5, 6}) EXPECT_EQ(p.S(w), 0.0f);
    EXPECT_EQ(p.S(12), 2.0f * V);
  }
  // K = 1e-4 PCFAC D^2 rho, G = 1e-6 K.
  const float rho = 3.2f / 3.0f;
  call(10.0f, 3.0f, 1, 2.0f);
  const float K = 1e-4f * 2.0f * 0.693f * 0.693f * rho, G = 1e-6f * K;
  EXPECT_NEAR(p.D(4, 4), G, G * 1e-5f);
  EXPECT_NEAR(p.D(1, 1), K + 4 * G / 3, K * 1e-5f);
}

TEST_F(Jwl, BurnFractionEdgesAndBurnLength) {
  call(1.0f, 2.4f);  // TIME = TBJWL: F = 0
  EXPECT_EQ(p.S(1), 0.0f);
  const double unit = 1e-11 * 6894.8;
  // Half way: (TIME - TBJWL) D = 0.25 with L = BURNL 0.5.
  call(1.0f + 0.25f / 0.693f, 2.4f);
  EXPECT_NEAR(p.S(1) / (-0.5 * isentrope(1.2) / unit), 1.0, 2e-5);
  // PROPS(49) given: L = 2, the same time burns a quarter.
  p.P(49) = 2.0f;
  call(1.0f + 0.25f / 0.693f, 2.4f);
  EXPECT_NEAR(p.S(1) / (-0.125 * isentrope(1.2) / unit), 1.0, 2e-5);
}

TEST_F(Jwl, BeforeBurnPressureFollowsVolumeChange) {
  // K = PCFAC D^2 rho; p += K (Vprev - V)/Vprev.
  call(0.5f, 1.9f);
  const float rho = 3.2f / 1.9f;
  const float K = 0.693f * 0.693f * rho;
  EXPECT_NEAR(p.S(1), -K * 0.1f / 2.0f, 1e-6f);
  EXPECT_NEAR(p.D(4, 4), 1e-6f * K, 1e-11f);
  EXPECT_EQ(p.S(12), 1.9f);
}

TEST_F(Jwl, PressureHistoryForm) {
  p.P(47) = p.P(48) = 0.0f;
  p.P(49) = 3.7f;  // history 3: 5 t
  p.P(32) = 100.0f;
  p.P(33) = 40.0f;
  p.eps = {1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  call(2.0f, 2.2f, 1, 0.5f);
  for (int w : {1, 2, 3}) EXPECT_EQ(p.S(w), -10.0f);
  for (int w : {4, 5, 6}) EXPECT_EQ(p.S(w), 0.0f);
  EXPECT_FLOAT_EQ(p.D(4, 4), 20.0f);
  EXPECT_FLOAT_EQ(p.D(1, 1), 50.0f + 4.0f * 20.0f / 3.0f);
}

TEST_F(Jwl, UnsetVolumeWordsOrZeroBurnLengthStopNamingElement) {
  Point q = p;
  q.S(13) = 0.0f;  // element kind not below 0: ELVOL left words 11 to 14 unset
  st.TIME = 5.0f;
  try {
    MTPK7(q.sig.data(), q.eps.data(), q.d.data(), 1, 1, q.props.data(), 6, 1.0f, 1.0f, 40, st);
    FAIL() << "no failure";
  } catch (const MaterialFailure& f) {
    EXPECT_EQ(std::string(f.what()).rfind(" Element number    12\n JWL model: element volume or mass", 0), 0u);
  }
  p.P(48) = 0.0f;
  p.P(47) = 0.693f;
  EXPECT_THROW(call(5.0f, 2.0f), MaterialFailure);
  p.P(48) = 1.0f;
  st.BURNL = 0.0f;
  EXPECT_THROW(call(5.0f, 2.0f), MaterialFailure);
}

}  // namespace
}  // namespace mattest
