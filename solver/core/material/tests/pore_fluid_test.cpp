// Water law, grain and pore-fluid moduli, mixture and Biot moduli.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/material/pore_fluid.h"
#include "solver/core/material/tests/material_fixture.h"

namespace mattest {
namespace {

// The Hugoniot of the law in double: shock velocity of particle velocity v.
struct Hugoniot {
  double A, X0, C0, C1, C2, C3;
  double u2() const { return 0.02 * C0 / (1 - 0.02 * C1); }
  double Us(double v) const {
    const double g = C0 + C1 * X0 + C2 * X0 * X0;
    if (v > X0) return g + C3 * (v - X0);
    if (v <= u2()) return C0 + C1 * v;  // the quadratic term is dropped below 2 % compression
    return C0 + C1 * v + C2 * v * v;
  }
  double P(double v) const { return A * Us(v) * v; }
  double eps(double v) const { return v / Us(v); }
};
const Hugoniot FRESH{0.0010028, 4000, 1500, 2.0, -0.000107, 1.144};
const Hugoniot SEA{0.001026, 3919, 1522, 1.95, -0.0000672, 1.022};

TEST(WaterLaw, FreshWaterAtZeroPressure) {
  float K = 0, e = 1;
  KWEW<float>(0.0f, K, e, 1, FRESH_WATER);
  EXPECT_NEAR(K, 2256.3f, 0.01f);  // 0.0010028 x 1500^2
  EXPECT_EQ(e, 0.0f);
  KWEW<float>(1e-6f, K, e, 1, FRESH_WATER);
  EXPECT_NEAR(K, 2256.3f, 0.05f);
  // BULKW in solver units: KW = 2256.3 / (1e-6 PATM), EV = 0.
  float KW = 0, EV = 1;
  BULKW(0.0f, 0.0f, KW, 1, 1, EV, 6894.8f);
  EXPECT_NEAR(KW, 2256.3f / 0.0068948f, 2.0f);
  EXPECT_EQ(EV, 0.0f);
}

// Along each branch: v from the law reproduces q = rho U v, and K equals the
// numerical dP/d(eps) of the Hugoniot (central differences in double).
TEST(WaterLaw, HugoniotBranchesAgainstStrainAndNumericalModulus) {
  for (const auto& [h, w] : {std::pair{FRESH, FRESH_WATER}, std::pair{SEA, SEA_WATER}}) {
    // v: linear branch, quadratic branch, beyond X0.
    for (double v : {5.0, 20.0, 60.0, 400.0, 2500.0, 5000.0, 9000.0}) {
      const double q = h.P(v);
      double K = 0, e = 0;
      KWEW<double>(q, K, e, 1, w);
      // Relative tolerances: the constant sets are single precision (1e-6);
      // the cubic's root uses 4.1888 for 4 pi/3, about 0.1 m/s off in v.
      const bool cubic = v > h.u2() && v <= h.X0;
      const double tol_e = cubic ? 5e-3 : 1e-6;
      EXPECT_NEAR(e / h.eps(v), 1.0, tol_e) << "v " << v;
      const double dv = 1e-4 * v;
      const double dPde = (h.P(v + dv) - h.P(v - dv)) / (h.eps(v + dv) - h.eps(v - dv));
      EXPECT_NEAR(K / dPde, 1.0, cubic ? 1e-2 : 1e-6) << "v " << v;
      // The single-precision law the solver uses agrees with the double one.
      float Kf = 0, ef = 0;
      KWEW<float>(static_cast<float>(q), Kf, ef, 1, w);
      EXPECT_NEAR(Kf / K, 1.0, 1e-4) << "v " << v;
      EXPECT_NEAR(ef / e, 1.0, 1e-3) << "v " << v;
    }
  }
}

TEST(WaterLaw, ContinuousAtTheBranchPoints) {
  const double k0 = FRESH.A * FRESH.C0 * FRESH.C0;
  auto at = [](double P, double& K, double& e) { KWEW<double>(P, K, e, 1, FRESH_WATER); };
  double Ka, ea, Kb, eb;
  // -0.08106: K = K0 on both sides.
  at(-0.08106 + 1e-9, Ka, ea);
  at(-0.08106 - 1e-9, Kb, eb);
  EXPECT_NEAR(Ka / k0, 1.0, 1e-4);
  EXPECT_NEAR(Kb / k0, 1.0, 1e-4);
  EXPECT_NEAR(ea, eb, 1e-11);
  // Cavitation: -0.0911 gives K0 (0.010225/0.020265)^2; 0 at -0.101325.
  at(-0.0911, Ka, ea);
  EXPECT_NEAR(Ka / (k0 * std::pow(0.010225 / 0.020265, 2)), 1.0, 1e-4);
  at(-0.101325, Ka, ea);
  EXPECT_NEAR(Ka, 0.0, 1e-6);
  // Linear to quadratic at rho (c + k1 F) F: strain continuous within the
  // cubic's 4.1888 constant (relative 5e-3), modulus within the dropped k2 term.
  const double ps = FRESH.P(FRESH.u2());
  at(ps * (1 - 1e-7), Ka, ea);
  at(ps * (1 + 1e-7), Kb, eb);
  EXPECT_NEAR(eb / ea, 1.0, 5e-3);
  EXPECT_NEAR(Kb / Ka, 1.0, 1e-2);
  // Quadratic to linear continuation at X0.
  const double px = FRESH.A * FRESH.X0 * FRESH.Us(FRESH.X0);
  at(px * (1 - 1e-7), Ka, ea);
  at(px * (1 + 1e-7), Kb, eb);
  EXPECT_NEAR(eb / ea, 1.0, 2e-3);
}

TEST(PoreFluid, SaturatedAndPartlySaturated) {
  Point p;
  p.P(11) = 0.0f;
  p.P(13) = 1.0f;
  p.P(16) = 2.2e5f;
  p.S(7) = -22.0f;  // pore pressure 22
  float KW = 0, EV = 0;
  PWMODL(p.sig.data(), p.props.data(), 1, KW, 0, EV, 6894.8f, 3);
  EXPECT_EQ(KW, 2.2e5f);
  EXPECT_NEAR(EV, 1e-4f, 1e-10f);

  // Fresh water saturated converts with the run's PATM.
  p.P(11) = 1.0f;
  p.S(7) = 0.0f;
  PWMODL(p.sig.data(), p.props.data(), 1, KW, 1, EV, 1.0e6f, 3);
  EXPECT_NEAR(KW, 2256.3f, 0.01f);

  // S 0.9, gamma 1.4, u 0, p0 = one atmosphere: e_g = 0, K_g = 1.4 p0.
  for (float unit : {6894.8f, 0.0f}) {  // PROPS(19) 0 takes the run's PATM
    Point g;
    g.P(11) = 0.0f;
    g.P(13) = 0.9f;
    g.P(16) = 2.2e5f;
    g.P(18) = 1.4f;
    g.P(19) = unit;
    const float U = unit != 0.0f ? unit : 1000.0f;
    g.P(17) = 101325.0f / U;
    PWMODL(g.sig.data(), g.props.data(), 1, KW, 1, EV, 1000.0f, 3);
    const float kg = 1.4f * g.P(17);
    EXPECT_NEAR(EV, 0.0f, 1e-7f);
    EXPECT_NEAR(KW, 1.0f / (0.9f / 2.2e5f + 0.1f / kg), KW * 1e-5f) << unit;
  }
}

TEST(PoreFluid, UndefinedFluidStopsNamingTheSet) {
  Point p;
  p.P(13) = 1.0f;
  float KW = 0, EV = 0;
  for (float type : {3.0f, -1.0f}) {
    p.P(11) = type;
    try {
      PWMODL(p.sig.data(), p.props.data(), 1, KW, 1, EV, 6894.8f, 4);
      FAIL() << type;
    } catch (const MaterialFailure& f) {
      EXPECT_EQ(std::string(f.what()).rfind(" Material set     4\n Pore-fluid type", 0), 0u) << f.what();
    }
  }
  p.P(11) = 1.0f;
  p.P(13) = 0.5f;
  p.P(17) = 14.7f;
  p.P(18) = 0.0f;  // gamma 0
  EXPECT_THROW(PWMODL(p.sig.data(), p.props.data(), 1, KW, 1, EV, 6894.8f, 4), MaterialFailure);
  p.P(18) = 1.4f;
  p.P(17) = 0.0f;  // p0 0
  EXPECT_THROW(PWMODL(p.sig.data(), p.props.data(), 1, KW, 1, EV, 6894.8f, 4), MaterialFailure);
}

TEST(GrainModulus, ConstantAndHugoniotLaws) {
  Point p;
  p.P(12) = 0.4f;
  p.P(21) = 0.0f;
  p.P(23) = 1000.0f;
  p.sig[0] = p.sig[1] = p.sig[2] = -6.0f;  // mean grain stress 6/(1-n) = 10
  p.S(7) = -5.0f;                           // pore pressure 5
  float KS = 0, EV = 0;
  SGMODL(p.sig.data(), p.props.data(), 0, KS, 0, EV, 0);
  EXPECT_EQ(p.S(17), 0.4f);  // IUPD 0 stores the porosity
  EXPECT_EQ(KS, 1000.0f);
  EXPECT_NEAR(EV, 15.0f / 1000.0f, 1e-7f);
  SGMODL(p.sig.data(), p.props.data(), 1, KS, 0, EV, 1);  // KF 1: no pore pressure term
  EXPECT_NEAR(EV, 10.0f / 1000.0f, 1e-7f);

  // Grain law 1 at p_g = 0: Z = rho c^2, EV = 0, KS = F rho c^2.
  Point h;
  h.P(12) = 0.3f;
  h.P(21) = 1.0f;
  h.P(22) = 2.65f;
  h.P(24) = 5.0f;
  h.P(25) = 0.2f;
  h.P(26) = 1.5f;
  h.P(27) = 100.0f;
  SGMODL(h.sig.data(), h.props.data(), 0, KS, 0, EV, 0);
  EXPECT_EQ(EV, 0.0f);
  EXPECT_NEAR(KS, (1.2f / 2.4f) * 2.65f * 25.0f, 1e-4f);
  // Above P_lim F = 1 and EV = p/(rho U^2) on the grain Hugoniot.
  const double rho = 2.65, c = 5.0, s = 1.5, v = 2.0, U = c + s * v, pg = rho * U * v;
  float ks = 0, ev = 0;
  BULKG(0.0f, static_cast<float>(pg * 0.7), 0.3f, ks, 2.65f, 5.0f, 0.2f, 1.5f, 10.0f, 0, ev);
  EXPECT_NEAR(ev, pg / (rho * U * U), 1e-6);
  // K = dP/d(eps) along the Hugoniot (eps = v/U), checked by central differences.
  auto P = [&](double x) { return rho * (c + s * x) * x; };
  auto E = [&](double x) { return x / (c + s * x); };
  const double dv = 1e-4;
  EXPECT_NEAR(ks / ((P(v + dv) - P(v - dv)) / (E(v + dv) - E(v - dv))), 1.0, 1e-4);
}

TEST(MixtureModuli, MixtureAndBiotForms) {
  float M, AAM, AM;
  BULKM(0.4f, 500.0f, 500.0f, 100.0f, M, AAM, AM, 0);  // KS = KW: Kmix = KS
  EXPECT_FLOAT_EQ(M, 500.0f);
  EXPECT_EQ(AAM, M);
  EXPECT_EQ(AM, M);
  BULKM(0.4f, 500.0f, 500.0f, 0.0f, M, AAM, AM, 1);  // KB 0: alpha 1, M = Kmix
  EXPECT_FLOAT_EQ(M, 500.0f);
  EXPECT_FLOAT_EQ(AAM, 500.0f);
  BULKM(0.3f, 3.6e7f, 2.2e6f, 1.0e6f, M, AAM, AM, 1);
  const double kmix = 1.0 / (0.7 / 3.6e7 + 0.3 / 2.2e6);
  const double m = 1.0 / (1.0 / kmix - 1.0e6 / (3.6e7 * 3.6e7));
  const double alpha = 1.0 - 1.0e6 / 3.6e7;
  EXPECT_NEAR(M / m, 1.0, 1e-5);
  EXPECT_NEAR(AAM / (alpha * alpha * m), 1.0, 1e-5);
  EXPECT_NEAR(AM / (alpha * m), 1.0, 1e-5);
}

}  // namespace
}  // namespace mattest
