// Generalised Hoek-Brown through the material entry: drained triaxial
// compression and extension to the peak of criterion codes 0, 0.5 and 1,
// the apex return, the elastic step, the tension cut-off with and without its
// matrix, the bulk modulus table and its stop, the support routines and the
// set checks.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/material/hoek_brown.h"
#include "solver/core/material/set_checks.h"
#include "solver/core/material/tension_cutoff.h"
#include "solver/core/material/tests/soil_sets.h"

namespace mattest {
namespace {

HBPAR params(const PointDriver& pt) {
  HBPAR h;
  h.CN = pt.props[40];
  h.ALPA = pt.props[41];
  h.BETA = pt.props[42];
  h.KAPA = pt.props[43];
  h.ECC = pt.props[44];
  h.QPV = pt.props[45];
  h.RD = pt.props[47];
  return h;
}

struct Peak {
  float q = 0.0f;
  float worst_f = 0.0f;  // largest |F| after the peak
};

// Drained triaxial path at a held lateral stress of 100: compression
// (axial strain shortening) or extension (axial strain lengthening).
Peak triaxial_path(PointDriver& pt, bool compression) {
  pt.setup(iso(100.0f));
  const float de = compression ? -1.0e-4f : 1.0e-4f;
  Peak r;
  const HBPAR h = params(pt);
  for (int k = 0; k < 400; ++k) {
    EXPECT_TRUE(pt.mixed_step({de, 0, 0, 0, 0, 0}, HOLD_LATERAL, iso(100.0f))) << k;
    if (k >= 300) {
      float cp[6], F;
      for (int i = 0; i < 6; ++i) cp[i] = -pt.sig[static_cast<std::size_t>(i)];
      FORMF(cp, F, h);
      r.worst_f = std::fmax(r.worst_f, std::fabs(F));
      EXPECT_EQ(pt.S(12), 2.0f);
    }
  }
  r.q = pt.q();
  return r;
}

// Root of q = g (kapa + sqrt(alpa + beta (100 ± q/3))) for code 0.5.
float code05_peak(float alpa, float beta, float kapa, float g, float sign) {
  float lo = 0.0f, hi = 300.0f;  // the root lies where the root argument is positive
  for (int i = 0; i < 60; ++i) {
    const float q = (lo + hi) / 2.0f;
    const float f = q - g * (kapa + std::sqrt(alpa + beta * (100.0f + sign * q / 3.0f)));
    (f > 0.0f ? hi : lo) = q;
  }
  return lo;
}

TEST(HoekBrown, TriaxialPeaksOfCodes0Half1AndStayingOnTheSurface) {
  const float ecc = 0.8f;
  struct Case {
    float code, alpa, beta, kapa;
    float q_tc, q_te;
  } cases[] = {
      {0.0f, 0.0f, 0.0f, 50.0f, 50.0f, ecc * 50.0f},
      {0.5f, 100.0f, 20.0f, 5.0f, code05_peak(100, 20, 5, 1.0f, 1.0f), code05_peak(100, 20, 5, ecc, -1.0f)},
      // code 1: q = (alpa + kapa + beta σ3)/(1 − beta/3) in compression,
      // e (alpa + kapa + beta σ3)/(1 + e beta/3) in extension
      {1.0f, 10.0f, 1.2f, 5.0f, 135.0f / 0.6f, ecc * 135.0f / (1.0f + ecc * 0.4f)},
  };
  for (const Case& c : cases) {
    for (bool tc : {true, false}) {
      PointDriver pt = hoek_brown(c.code, c.alpa, c.beta, c.kapa, ecc);
      const Peak r = triaxial_path(pt, tc);
      const float expect = tc ? c.q_tc : c.q_te;
      // Peak within 2e-5 of its value (single precision); on the surface
      // within twice the drift correction's 1e-4 band.
      EXPECT_NEAR(r.q, expect, 2.0e-5f * expect) << c.code << (tc ? " TC" : " TE");
      EXPECT_LT(r.worst_f, 2.0e-4f) << c.code << (tc ? " TC" : " TE");
    }
  }
}

// A point on the surface of constant strength 100 (plane-strain flow,
// tension positive): a rounding-sized unloading leaves it on the surface
// within the drift band and it keeps the elasto-plastic matrix of its new
// stress, flagged plastic; an unloading of 0.7 off the surface takes the
// elastic matrix. The elastic matrix of the first sent the next step of a
// pushed element off along an elastic path.
TEST(HoekBrown, RoundingSizedUnloadingKeepsTheTangentOfLoading) {
  HBPAR h = params(hoek_brown(0.0f, 0.0f, 0.0f, 100.0f, 1.0f));
  h.E = 1.0e4f;
  h.NU = 0.3f;
  const float on[6] = {-150.0f, -265.47005f, -207.73503f, 0, 0, 0};
  for (float dx : {-5.0e-9f, -1.0e-4f}) {
    float sig[6], cp[6], F0, F1, D[36], Dep[36];
    for (int i = 0; i < 6; ++i) {
      sig[i] = on[i];
      cp[i] = -on[i];
    }
    FORMF(cp, F0, h);
    ASSERT_LT(std::fabs(F0), 1.0e-4f);
    const float deps[6] = {dx, 0, 0, 0, 0, 0};
    std::int32_t iyield = 0;
    GHB3D(iyield, deps, sig, D, h);
    for (int i = 0; i < 6; ++i) cp[i] = -sig[i];
    FORMF(cp, F1, h);
    ASSERT_LT(F1, 0.0f) << dx;  // the elastic trial, inside
    EXPECT_NEAR(sig[0], on[0] + h.D11 * dx, 1e-4f);
    DMTRX(cp, Dep, h);
    if (dx > -1.0e-6f) {
      EXPECT_GT(F1, -1.0e-4f);
      EXPECT_EQ(iyield, 2);
      for (int i = 0; i < 36; ++i) EXPECT_EQ(D[i], Dep[i]) << i;
      EXPECT_LT(D[0], 0.8f * h.D11);
    } else {
      EXPECT_LT(F1, -0.5f);
      EXPECT_EQ(iyield, 1);
      EXPECT_FLOAT_EQ(D[0], h.D11);
      EXPECT_FLOAT_EQ(D[1], h.D12);
      EXPECT_FLOAT_EQ(D[21], h.G);
    }
  }
}

TEST(HoekBrown, ApexReturn) {
  // Code 1: apex at p = −(alpa + kapa)/beta = −12.5; a large isotropic
  // extension ends at the apex, 12.5 tension in every direction.
  PointDriver pt = hoek_brown(1.0f, 10.0f, 1.2f, 5.0f, 0.8f);
  pt.setup(iso(10.0f));
  pt.strain_step({0.01f, 0.01f, 0.01f, 0, 0, 0});
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(pt.S(i), 12.5f, 1e-4f) << i;
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(pt.S(i), 0.0f);
  EXPECT_EQ(pt.S(12), 2.0f);
}

TEST(HoekBrown, ElasticStepAndPcrat) {
  PointDriver pt = hoek_brown(0.0f, 0.0f, 0.0f, 1.0e4f, 1.0f);
  pt.setup(iso(50.0f));
  EXPECT_EQ(pt.S(12), 1.0f);
  EXPECT_FLOAT_EQ(pt.S(9), -50.0f);  // smallest mean stress so far
  pt.st.IPCRV = 3;  // PCFAC 5 TOLD, PCRAT TNEW/TOLD = 2 (history 3: 5 t)
  pt.st.TOLD = 1.0f;
  pt.st.TNEW = 2.0f;
  pt.strain_step({-1.0e-4f, 0, 0, 0, 0, 0});
  // E scaled by 5: D11 = 5 (1e4 + 8e3).
  EXPECT_NEAR(pt.S(1), -50.0f - 5.0f * 18000.0f * 1.0e-4f, 1e-3f);
  EXPECT_NEAR(pt.S(2), -50.0f - 5.0f * 6000.0f * 1.0e-4f, 1e-3f);
  EXPECT_NEAR(pt.D(1, 1), 2.0f * 5.0f * 18000.0f, 1.0f);
  EXPECT_NEAR(pt.D(4, 4), 2.0f * 5.0f * 6000.0f, 1.0f);
  EXPECT_EQ(pt.S(12), 1.0f);
}

TEST(HoekBrown, TensionCutOffWithAndWithoutItsMatrix) {
  for (bool matrix : {false, true}) {
    PointDriver pt = hoek_brown(0.0f, 0.0f, 0.0f, 1.0e4f, 1.0f);
    pt.P(34) = 1.0f;
    pt.P(35) = matrix ? 1000.0f : 1.0f;
    pt.P(36) = matrix ? 100.0f : 1.0f;
    pt.P(37) = 1.0f;  // tensile strength
    pt.setup(iso(0.0f));
    pt.strain_step({1.0e-3f, 0, 0, 0, 0, 0});
    // The elastic step gives (18, 6, 6); the cut-off's own result on it:
    double s[6] = {18.0, 6.0, 6.0, 0, 0, 0}, D[36], pv[3], ov[9], dir[9];
    std::int32_t icut = 0;
    const double E = 3.0 * 1.0e4 * (1.0 - 2.0 * 0.25);
    TNSCUT(s, E, 0.25, 1.0, matrix ? 1 : 0, matrix ? 1000.0 : 1.0, matrix ? 100.0 : 1.0, 0, D, pv, ov, dir, icut, 0);
    ASSERT_EQ(icut, 3);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(pt.sig[static_cast<std::size_t>(i)], s[i], 1e-5) << i;
    if (matrix) {
      for (int i = 0; i < 36; ++i) EXPECT_NEAR(pt.d[static_cast<std::size_t>(i)], D[i], 1e-3) << i;
    } else {
      EXPECT_FLOAT_EQ(pt.D(1, 1), 18000.0f);  // the model's own matrix
      EXPECT_FLOAT_EQ(pt.D(1, 2), 6000.0f);
    }
  }
}

class HoekBrownTable : public MaterialJob {};

// Loading table 0, 100, 200 with moduli 10, 20, 30 (×100 here); a lookup
// above the last abscissa ends the run with the table message.
TEST_F(HoekBrownTable, LookupAboveTheTableStopsTheRun) {
  PointDriver pt = hoek_brown(0.0f, 0.0f, 0.0f, 1.0e4f, 1.0f);
  pt.P(49) = 1.0f;
  pt.P(51) = 3.0f;
  const float tab[] = {0, 100, 200, 1000, 2000, 3000, 2, 0, 1000, 1000, 1000};
  for (int i = 0; i < 11; ++i) pt.P(52 + i) = tab[i];
  pt.setup(iso(150.0f));  // loading table at 150: 2000
  // K 2000 with ν 0.25 from Kc and G: E 3000, G 1200.
  EXPECT_NEAR(pt.D(1, 1), 2000.0f + 4.0f * 1200.0f / 3.0f, 0.05f);
  EXPECT_EQ(stop_code([&] { pt.setup(iso(250.0f)); }), 1);
  const std::string lines = " K IS GREATER THAN NBP IN BMDLUS \n K =     3 NBP =     3\n";
  const std::string err = read(job / "ERROR.TMP");
  EXPECT_EQ(err.substr(err.size() - lines.size()), lines);
  std::string l1 = " K IS GREATER THAN NBP IN BMDLUS ", l2 = " K =     3 NBP =     3";
  l1.resize(60, ' ');
  l2.resize(60, ' ');
  EXPECT_EQ(read(job / "MESSAGE.INP"), fio::liwrite(2) + "\n" + l1 + "\n" + l2 + "\n");
  EXPECT_EQ(status(), fio::liwrite(1) + "\n");
  EXPECT_NE(console_text().find(" PROGRAM IS TERMINATED DUE TO ERROR "), std::string::npos);
}

TEST(HoekBrownSupport, TableLookupAndKit) {
  const float P[] = {0, 100, 200}, V[] = {10, 20, 30};
  struct Case {
    float x, v;
  } cases[] = {{0, 10}, {100, 10}, {150, 20}, {200, 20}, {-5, 10}};
  for (const Case& c : cases) {
    float val = 0;
    BMDLUS(P, V, 3, c.x, val);
    EXPECT_EQ(val, c.v) << c.x;
  }
  float val = 0;
  EXPECT_THROW(BMDLUS(P, V, 3, 201.0f, val), MaterialFailure);

  float sig[6] = {}, deps[6] = {}, E = 0, nu = 0;
  EANDV(sig, deps, 1, 0, 0, nullptr, 0, nullptr, 0, 100.0f, 60.0f, E, nu);
  EXPECT_FLOAT_EQ(nu, 0.25f);
  EXPECT_FLOAT_EQ(E, 150.0f);

  float u = -1.0f;
  DILAT2(1.0f, 5.0f, 0.5f, u, 1.0f);
  EXPECT_NEAR(u, -0.41421f, 1e-4f);
  u = -1.0f;
  DILAT2(0.0f, 5.0f, 0.5f, u, 1.0f);  // code 0: unchanged
  EXPECT_EQ(u, -1.0f);

  // Von Mises surface q = 30; the path from 0 to q = 100 crosses at 0.3.
  HBPAR h;
  h.CN = 0.0f;
  h.KAPA = 30.0f;
  h.ECC = 1.0f;
  const float s0[6] = {}, s1[6] = {200.0f / 3.0f, -100.0f / 3.0f, -100.0f / 3.0f, 0, 0, 0};
  float alpha, s[6];
  FROOT(0.0f, 1.0f, s0, s1, s, alpha, 10, h);
  EXPECT_NEAR(alpha, 0.3f, 1.0f / 1024.0f);
  // Gradient of a zero state; symmetric matrix with associated flow.
  float A[6];
  VECTA(s0, A, 0, h);
  EXPECT_EQ(A[0], 1.0f);
  EXPECT_EQ(A[3], 0.0f);
  float a[6] = {1, 2, 3, 4, 5, 6}, aa = 0;
  XMMULT(a, 1, 6, a, 6, 1, 1.0f, &aa);
  EXPECT_EQ(aa, 91.0f);
}

// The gradient against central differences of the yield function (shear
// entries are derivatives by the shear stress, the engineering-strain form),
// on a general state and on and next to the two meridians, where the Lode
// term is 0/0 in the closed form.
TEST(HoekBrown, GradientMatchesTheYieldFunction) {
  HBPAR h;
  h.CN = 1.0f;
  h.ALPA = 10.0f;
  h.BETA = 1.2f;
  h.KAPA = 5.0f;
  h.ECC = 0.7f;
  h.QPV = 1.0e6f;
  const float states[][6] = {
      {250.0f, 100.0f, 100.0f, 0, 0, 0},          // compression meridian
      {250.0f, 100.0f, 100.0f + 1e-3f, 0, 0, 0},  // next to it
      {20.0f, 100.0f, 100.0f, 0, 0, 0},           // extension meridian
      {20.0f, 100.0f, 100.0f - 1e-3f, 0, 0, 0},
      {180.0f, 90.0f, 120.0f, 15.0f, -10.0f, 5.0f},  // general
  };
  for (const auto& s : states) {
    float A[6];
    VECTA(s, A, 0, h);
    for (int i = 0; i < 6; ++i) {
      float sp[6], sm[6], Fp, Fm;
      for (int k = 0; k < 6; ++k) sp[k] = sm[k] = s[k];
      const float step = 0.05f;
      sp[i] += step;
      sm[i] -= step;
      FORMF(sp, Fp, h);
      FORMF(sm, Fm, h);
      const float fd = (Fp - Fm) / (2.0f * step);
      EXPECT_NEAR(A[i], fd, 2e-3f) << "state " << (&s - states) << " component " << i;
    }
  }
}

// The normal components of a gradient sum to its pressure slope u; the
// plastic potential turns u by the dilatancy ratio, tan(rd atan u), and the
// elasto-plastic matrix is symmetric only for associated flow.
TEST(HoekBrown, PlasticPotentialAndMatrixSymmetry) {
  HBPAR h;
  h.CN = 1.0f;
  h.ALPA = 10.0f;
  h.BETA = 1.2f;
  h.KAPA = 5.0f;
  h.ECC = 0.7f;
  h.QPV = 1.0e6f;
  h.D11 = 1.8e4f;
  h.D12 = 6.0e3f;
  h.G = 6.0e3f;
  const float sig[6] = {180.0f, 90.0f, 120.0f, 15.0f, -10.0f, 5.0f};
  for (float rd : {1.0f, 0.5f}) {
    h.RD = rd;
    float a[6], b[6], D[36];
    VECTA(sig, a, 0, h);
    VECTA(sig, b, 1, h);
    const float ua = a[0] + a[1] + a[2], ub = b[0] + b[1] + b[2];
    EXPECT_NEAR(ub, std::tan(rd * std::atan(ua)), 1e-5f) << rd;
    for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(a[i], b[i]);  // the deviatoric part is the same
    DMTRX(sig, D, h);
    float asym = 0.0f;
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) asym = std::fmax(asym, std::fabs(D[i + 6 * j] - D[j + 6 * i]));
    if (rd == 1.0f)
      EXPECT_LT(asym, 1e-2f);
    else
      EXPECT_GT(asym, 10.0f);
  }
}

TEST(HoekBrownSupport, ElasticMatrixAtZeroDenominator) {
  // The strength function of code 1 at beta 0 and a zero shear modulus gives
  // a·De·b = 0 on the pressure-only gradient: the elastic matrix stands in.
  HBPAR h;
  h.CN = 1.0f;
  h.ALPA = 10.0f;
  h.KAPA = 5.0f;
  h.BETA = 0.0f;
  h.ECC = 1.0f;
  h.QPV = 1.0e6f;
  h.D11 = 0.0f;
  h.D12 = 0.0f;
  h.G = 0.0f;
  const float sig[6] = {130.0f, 100.0f, 100.0f, 0, 0, 0};
  float D[36];
  DMTRX(sig, D, h);
  for (float v : D) EXPECT_EQ(v, 0.0f);
}

TEST(HoekBrownSet, RefusedWords) {
  const SetRefusal check = set_refusal_check(3);
  ASSERT_NE(check, nullptr);
  PointDriver ok = hoek_brown(1.0f, 10.0f, 1.2f, 5.0f, 0.8f);
  EXPECT_EQ(check(ok.props.data()), nullptr);
  struct Case {
    float code, beta, kapa;
    bool refused;
  } cases[] = {{0.5f, 0, 1, true}, {4, 0, 1, true}, {2, 1, 0, true}, {3, 1, 0, true}, {4, 1, 0, true},
               {1, 0, 0, false}, {0, 0, 0, false}};
  for (const Case& c : cases) {
    PointDriver pt = hoek_brown(c.code, 1.0f, c.beta, c.kapa, 1.0f);
    EXPECT_EQ(check(pt.props.data()) != nullptr, c.refused) << c.code;
  }
  PointDriver tab = hoek_brown(0.0f, 0, 0, 1, 1);
  tab.P(49) = 1.0f;
  tab.P(51) = 1.0f;  // fewer than 2 points
  EXPECT_NE(check(tab.props.data()), nullptr);
  tab.P(51) = 30.0f;  // loading table to word 111, unloading count at 112
  tab.P(112) = 10.0f;  // unloading table to word 132: past word 130
  EXPECT_NE(check(tab.props.data()), nullptr);
  tab.P(112) = 9.0f;  // to word 130
  EXPECT_EQ(check(tab.props.data()), nullptr);
  PointDriver cut = hoek_brown(0.0f, 0, 0, 1, 1);
  cut.P(34) = 1.0f;
  cut.P(35) = 1.0f;  // RCUTS 0
  EXPECT_NE(check(cut.props.data()), nullptr);
}

}  // namespace
}  // namespace mattest
