// Routine-level checks of the advanced models: matrix utilities, invariants,
// moduli, searches, hardening functions and the apex reset.
#include <algorithm>
#include <cmath>
#include <vector>

#include "solver/core/advanced/matrix_utils.h"
#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/tests/model_fixture.h"

namespace adv_test {
namespace {

using namespace solver::advanced;

TEST(MatrixUtilities, ProductsAgreeAndReduce) {
  float A[12], Bm[8], C1[6], C2[6];
  for (int i = 0; i < 12; ++i) A[i] = 0.5f * i - 2.0f;  // 3 x 4
  for (int i = 0; i < 8; ++i) Bm[i] = 1.0f + i;         // 4 x 2
  MMULT(A, 3, 4, Bm, 4, 2, 2.0f, C1);
  MMULT1(A, 3, 4, Bm, 4, 2, 2.0f, C2);
  for (int i = 0; i < 6; ++i) {
    float ref = 0;
    for (int k = 0; k < 4; ++k) ref += A[k * 3 + i % 3] * Bm[(i / 3) * 4 + k];
    EXPECT_FLOAT_EQ(C1[i], 2.0f * ref);
    EXPECT_EQ(C1[i], C2[i]);
  }
  // A^T B with A the identity of order 3 is S times the first 3 rows of B.
  const float I3[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float T[6];
  MTMULT(I3, 3, 3, Bm, 4, 2, -1.5f, T);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(T[j * 3 + i], -1.5f * Bm[j * 4 + i]);
  float S1[12], S2[12], B12[12] = {};
  MADD(A, 3, 4, B12, 3.0f, 0.0f, S1);
  MSCALR(A, 3, 4, 3.0f, S2);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(S1[i], S2[i]);
  // Empty counts touch nothing; an empty inner dimension gives zero.
  float keep[2] = {7, 7};
  MMULT(A, 0, 4, Bm, 4, 2, 1.0f, keep);
  EXPECT_EQ(keep[0], 7.0f);
  MMULT(A, 2, 0, Bm, 4, 1, 1.0f, keep);
  EXPECT_EQ(keep[0], 0.0f);
}

Model5Block block5(std::vector<float> props = class5_props()) {
  Model5Block B;
  std::vector<float> s(18, 0.0f);
  s[0] = s[1] = s[2] = -100.0f;
  PRP5(B, props.data(), s.data(), 0);
  return B;
}

TEST(SingleHardeningInvariants, MeridiansAndTheIsotropicFloor) {
  const Model5Block B = block5();
  float DEV[6], ADJ[6], J2, J3, I1S, I2M, I3M, SL, GL, QE;
  const float iso[6] = {100, 100, 100, 0, 0, 0};
  ARAINV(B, iso, DEV, ADJ, J2, J3, I1S, I2M, I3M, SL, GL, QE);
  EXPECT_EQ(J2, 1e-10f * 100.0f);
  EXPECT_EQ(SL, -1.0f);
  EXPECT_FLOAT_EQ(GL, 1.0f);
  const float comp[6] = {200, 100, 100, 0, 0, 0}, ext[6] = {100, 200, 200, 0, 0, 0};
  ARAINV(B, comp, DEV, ADJ, J2, J3, I1S, I2M, I3M, SL, GL, QE);
  EXPECT_NEAR(SL, -1.0f, 1e-5f);
  EXPECT_NEAR(GL, 1.0f, 1e-5f);
  ARAINV(B, ext, DEV, ADJ, J2, J3, I1S, I2M, I3M, SL, GL, QE);
  EXPECT_NEAR(SL, 1.0f, 1e-5f);
  EXPECT_NEAR(GL, 0.8f, 1e-5f);  // AK
}

TEST(SingleHardeningSurfaces, FailureGradientIsExactAndItsFlowIsochoric) {
  Model5Block B = block5();
  const float s[6] = {150, 110, 95, 12, -7, 5};
  for (int i = 0; i < 6; ++i) B.SIG5[i] = s[i];
  float dl, d[6] = {};
  CALEU(B, 2, d, dl);
  for (int i = 0; i < 6; ++i) {
    float sp[6], sm[6], fp, fm, a, b;
    for (int k = 0; k < 6; ++k) sp[k] = sm[k] = s[k];
    sp[i] += 0.05f;
    sm[i] -= 0.05f;
    FORMFU(B, sp, fp, a, b);
    FORMFU(B, sm, fm, a, b);
    EXPECT_NEAR(B.AU5[i], (fp - fm) / 0.1f, 2e-3f * std::fabs(B.AU5[0]) + 1e-6f) << i;
  }
  EXPECT_NEAR(B.BU5[0] + B.BU5[1] + B.BU5[2], 0.0f, 1e-6f * std::fabs(B.BU5[0]));
}

TEST(SingleHardeningSurfaces, SnapToZeroWithinTheTolerance) {
  // A point on the compression meridian at FU = -1e-6 FUL snaps to 0,
  // at -2e-5 FUL it does not.
  Model5Block B = block5();
  for (double frac : {1e-6, 2e-5}) {
    // FUS = sqrt(2) q / (3 p) with AMY = 0: choose q for FUS = (1 - frac) AETA1.
    const double p = 100, q = (1 - frac) * 0.6 * 3 * p / std::sqrt(2.0);
    const float s[6] = {float(p + 2 * q / 3), float(p - q / 3), float(p - q / 3), 0, 0, 0};
    float FU, FUS, FUL;
    FORMFU(B, s, FU, FUS, FUL);
    if (frac < 1e-5)
      EXPECT_EQ(FU, 0.0f);
    else
      EXPECT_LT(FU, 0.0f);
  }
}

TEST(SingleHardeningSurfaces, DriftCorrectionsKeepTheStressAtAZeroNormal) {
  // Hydrostatic states whose normal's squared length underflows to 0 while
  // the surface function is not 0: the failure surface at 1e10 with AK 1
  // and AMY 0, the yield surface at 1e-20.
  struct Case {
    bool failure;
    float p, AK, AMY;
  };
  for (const Case c : {Case{true, 1.0e10f, 1.0f, 0.0f}, Case{false, 1.0e-20f, -1.0f, -1.0f}}) {
    Model5Block B = block5();
    if (c.AK > 0.0f) B.AK = c.AK, B.AMY = c.AMY;
    for (int i = 0; i < 6; ++i) B.SIG5[i] = i < 3 ? c.p : 0.0f;
    const Model5Block before = B;
    c.failure ? DFTEU(B) : DFTEP(B);
    const float* a = c.failure ? B.AU5 : B.AP5;
    float aa = 0.0f, F, FS, FL;
    for (int i = 0; i < 6; ++i) aa += a[i] * a[i];
    c.failure ? FORMFU(B, B.SIG5, F, FS, FL) : FORMFP(B, B.SIG5, F, FS, FL);
    EXPECT_EQ(aa, 0.0f) << c.failure;
    EXPECT_NE(F, 0.0f) << c.failure;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(B.SIG5[i], before.SIG5[i]) << c.failure << " " << i;
  }
}

TEST(SingleHardeningModuli, OpenTensionAndLowPressureReduction) {
  Model5Block B = block5();
  float d[6] = {0.0002f, 0.0001f, 0.0001f, 0, 0, 0};
  float evt = -0.001f;
  bool itens;
  ELASTIC(B, itens, evt, d);
  EXPECT_TRUE(itens);
  EXPECT_NEAR(evt, -0.0006f, 1e-9f);
  for (float v : B.DE5) EXPECT_EQ(v, 0.0f);
  float d2[6] = {0.002f, 0.001f, 0.001f, 0.0004f, 0, 0};
  evt = -0.001f;
  ELASTIC(B, itens, evt, d2);
  EXPECT_FALSE(itens);
  EXPECT_EQ(evt, 0.0f);
  EXPECT_NEAR(d2[0], 0.0015f, 1e-8f);
  EXPECT_NEAR(d2[3], 0.0003f, 1e-9f);
  EXPECT_NEAR(B.DE5[0], 3 * B.EKREF * 0.5f * 0.75f / (1.25f * 0.5f), 1e-3f * B.DE5[0]);
  // Reduction factors 0.9 at PMAX/8 and 0.6 at 0 with ARLOW 0.5.
  B.ARLOW = 0.5f;
  B.ARED0 = 0.4f;
  B.ARED1 = 0.1f;
  const float K0 = std::max(B.EKREF, B.AKE * B.ATMO * std::sqrt(800.0f / 100.0f) / 1.5f);
  for (auto [p, f] : {std::pair{100.0f, 0.9f}, {0.0f, 0.6f}, {500.0f, 1.0f}}) {
    B.PMAX5 = 800.0f;
    for (int i = 0; i < 3; ++i) B.SIG5[i] = p;
    float z[6] = {};
    evt = 0.0f;
    ELASTIC(B, itens, evt, z);
    const float K = B.DE5[0] * (1.25f * 0.5f) / 0.75f / (3 * 0.5f);
    EXPECT_NEAR(K, f * K0, 1e-4f * K0) << p;
  }
}

TEST(Searches, BisectionEndsAtTheLastMidpoint) {
  EXPECT_EQ(bisect_fraction(50, [](float) { return -1.0f; }), 127.0f / 128.0f);
  EXPECT_EQ(bisect_fraction(50, [](float) { return 1.0f; }), 1.0f / 128.0f);
  EXPECT_EQ(bisect_fraction(0, [](float) { return 1.0f; }), 0.0f);
  int evals = 0;
  bisect_fraction(50, [&](float r) { ++evals; return r - 0.3f; });
  EXPECT_EQ(evals, 7);
}

TEST(SubSteps, CountFromTheLargestComponent) {
  std::vector<float> p(133, 0.0f);
  p[30] = 1;
  p[31] = 100;
  p[32] = 0.25f;
  EXPECT_EQ(substep_count(p.data(), std::array<float, 6>{0.625f, 0, 0, 0, 0, 0}.data()), 3);
  EXPECT_EQ(substep_count(p.data(), std::array<float, 6>{0.5f, 0, 0, 0, 0, 0}.data()), 2);
  p[32] = 0.001f;
  EXPECT_EQ(substep_count(p.data(), std::array<float, 6>{0.004f, 0.004f, 0, 0.01f, 0, 0}.data()), 10);
  EXPECT_EQ(substep_count(p.data(), std::array<float, 6>{}.data()), 1);
  EXPECT_EQ(substep_count(p.data(), std::array<float, 6>{1e30f, 0, 0, 0, 0, 0}.data()), 100);
  p[30] = 5;
  p[31] = 3;  // NSUBMX wins
  EXPECT_EQ(substep_count(p.data(), std::array<float, 6>{}.data()), 3);
  p[32] = 0.0f;
  EXPECT_EQ(substep_count(p.data(), std::array<float, 6>{1, 1, 1, 1, 1, 1}.data()), 5);
}

TEST(ApexReset, ExtensionBelowTheApexLeavesTheOpenStrain) {
  // P0 = 100 to PM = -20 with DV = -0.012: EVT = -0.002 for both models.
  {
    Model5Block B = block5();
    for (int i = 0; i < 3; ++i) B.SIG5[i] = 100.0f;
    B.IYIELD = 0.0f;
    // An elastic extension with a bulk modulus of 10000 ends at -20.
    float d[6] = {-0.004f, -0.004f, -0.004f, 0, 0, 0};
    B.AKE = 0.0f;
    B.EKREF = 10000.0f;
    ConsoleCapture con;
    MAIN5(B, 1, d);
    EXPECT_NEAR(B.EVT5, -0.002f, 1e-6f);
    EXPECT_EQ(B.SIG5[0], 0.0f);
    EXPECT_EQ(B.IYIELD, 0.0f);
    EXPECT_EQ(B.DEP5[0], 0.001f * B.DE5[0]);
  }
  {
    auto props = class6_props();
    props[37] = 0.0f;      // AKE: the modulus is the floor EKMIN
    props[94] = 10000.0f;  // EKMIN
    std::vector<float> s(13, 0.0f);
    s[0] = s[1] = s[2] = -100.0f;
    s[8] = 100.0f;
    s[11] = 100.0f;  // a large cap
    s[12] = 0.5f;
    Model6Block B;
    ZPRPCOM(B, props.data(), s.data(), 1);
    float d[6] = {-0.004f, -0.004f, -0.004f, 0, 0, 0};
    ConsoleCapture con;
    ZMAIN(B, 1, d);
    EXPECT_EQ(con.paths(), std::vector<int>{11});
    EXPECT_NEAR(B.ZEVT, -0.002f, 1e-6f);
    for (float v : B.ZSIG) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(B.ZDEP[0], 0.001f * B.ZDE[0]);
    // The next call stays open while its increment does not make up ZEVT
    // (only with ITMEM -1; otherwise the open strain is cleared).
    B.ITMEM = -1;
    float d2[6] = {0.0003f, 0.0003f, 0.0003f, 0, 0, 0};
    ZMAIN(B, 1, d2);
    EXPECT_NEAR(B.ZEVT, -0.0011f, 1e-7f);
    for (float v : B.ZDEP) EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(con.paths().size(), 1u);
  }
}

TEST(CapModelFunctions, HardeningExponentPeakWorkAndPotentialRatio) {
  Model6Block B;
  B.ATMO = 100;
  B.APEX = 0;
  B.AMY = 0.5f;
  B.AFR1 = 0.2f;  // P1 = 50
  B.AFR2 = 0.6f;  // P2 = 300
  B.AETA1 = 0.5f;
  B.AEY = 0.3f;
  float q;
  ZHPQIBAR(B, 175.0f, 0.5f, 100, 0, 0.5f, q);
  EXPECT_NEAR(q, 0.3f, 1e-6f);
  ZHPQIBAR(B, 50.0f, 0.5f, 100, 0, 0.5f, q);
  EXPECT_EQ(q, 0.5f);
  ZHPQIBAR(B, 300.0f, 0.5f, 100, 0, 0.5f, q);
  EXPECT_NEAR(q, 0.1f, 1e-7f);
  B.Q0 = 0.5f;
  EXPECT_EQ(expansive_hardening(B, 1.0f, 20.0f), 0.5f);
  EXPECT_NEAR(expansive_hardening(B, 1e-15f, 400.0f) / 0.5f, 0.035f, 0.0005f);  // q = 0.1
  EXPECT_NEAR(expansive_hardening(B, 1e-15f, 20.0f) / 0.5f, 5.2e-8f, 0.05e-8f);  // q = 0.5
  // Peak work: both branches meet at P1.
  B.IOPT2 = 2;
  B.AWPKC = 0.05f;
  B.AWPKE = 0.7f;
  float wlo, whi;
  ZHPAWPPK(B, std::nextafter(50.0f, 0.0f), wlo);
  ZHPAWPPK(B, 50.0f, whi);
  EXPECT_NEAR(wlo, whi, 1e-4f * whi);
  ZHPAWPPK(B, -5.0f, wlo);
  EXPECT_NEAR(wlo, 0.05f * 100 * std::pow(1e-15f, 0.7f), 1e-12f);
  // Potential ratio, option 2, below P1, at the middle of [P1, P2], above P2.
  float e2;
  ZHPETA2(B, 25.0f, 0.4f, e2, 100, 0.5f, 2, 0.1f, 0.2f, 0.5f, 0, B.TABX, B.TABY1, B.TABY2, 0);
  EXPECT_NEAR(e2, 0.1f + 0.5f * 0.4f + 0.2f * 0.5f, 1e-6f);
  ZHPETA2(B, 175.0f, 0.4f, e2, 100, 0.5f, 2, 0.1f, 0.2f, 0.5f, 0, B.TABX, B.TABY1, B.TABY2, 0);
  EXPECT_NEAR(e2, 0.5f * (0.1f + 0.5f * 0.4f + 0.2f * std::sqrt(1.75f)), 1e-6f);
  ZHPETA2(B, 400.0f, 0.4f, e2, 100, 0.5f, 2, 0.1f, 0.2f, 0.5f, 0, B.TABX, B.TABY1, B.TABY2, 0);
  EXPECT_EQ(e2, 0.0f);
  ZHPETA2(B, 400.0f, 0.4f, e2, 100, 0.5f, -2, 0.1f, 0.2f, 0.5f, 0, B.TABX, B.TABY1, B.TABY2, 0);
  EXPECT_EQ(e2, 0.4f);
}

TEST(CapModelFunctions, TableLookupsAtAndBeyondTheirEnds) {
  const float X[3] = {0, 10, 20}, YA[3] = {1, 2, 4}, YB[3] = {0, -1, -1};
  float a, b;
  ZTANDS(3, X, YA, YB, -10.0f, a, b);
  EXPECT_EQ(a, 0.0f);  // first interval extended
  EXPECT_EQ(b, 1.0f);
  ZTANDS(3, X, YA, YB, 20.0f, a, b);
  EXPECT_EQ(a, 4.0f);
  ZTANDS(1, X, YA, YB, 5.0f, a, b);
  EXPECT_EQ(a, 1.0f);
  ZTANDS(0, X, YA, YB, 5.0f, a, b);
  EXPECT_EQ(a, 0.0f);
  const float P[4] = {10, 20, 30, 40}, W[4] = {1, 2, 4, 8};
  float w;
  ZLPBAR(P, W, 25.0f, w);
  EXPECT_EQ(w, 3.0f);
  ZLPBAR(P, W, 50.0f, w);  // past the table: the last interval extended
  EXPECT_EQ(w, 12.0f);
  ZLPBAR(P, W, -5.0f, w);  // x is never below 0; below the table the first interval
  EXPECT_EQ(w, 0.0f);
  float v = -2.0f;
  ZVDPOTM(v, 1.0f, 6.0f, 1.0f);
  EXPECT_NEAR(v, 2.0f, 1e-6f);
  v = -2.0f;
  ZVDPOTM(v, 0.0f, 6.0f, 1.0f);
  EXPECT_EQ(v, 0.0f);
}

TEST(CapModelKernels, CollapseSegmentsAndTheCapGradient) {
  ConsoleCapture con;
  auto props = class6_props();
  Model6Block B;
  std::vector<float> s(13, 0.0f);
  s[0] = s[1] = s[2] = -100.0f;
  ZPRPCOM(B, props.data(), s.data(), 0);
  bool itens;
  float evt = 0, z[6] = {};
  ZELASTIC(B, itens, evt, z);
  // Collapse segment: the limit itself belongs to the lower segment.
  B.NHSEG = 3;
  B.ACH[0] = 1;
  B.ACH[1] = 2;
  B.ACH[2] = 3;
  B.WLIM[0] = 2;
  B.WLIM[1] = 5;
  float c, p;
  for (auto [wc, seg] : {std::pair{500.0f, 2.0f}, {700.0f, 3.0f}, {100.0f, 1.0f}}) {
    B.ZWC = wc;
    ZCOMPHD(B, c, p);
    EXPECT_EQ(c, seg);
  }
  // On the isotropic axis with ACAP 1: ZAC = (2p, 2p, 2p, 0, 0, 0).
  B.NHSEG = 1;
  B.ZWC = 0.3f;
  float dl;
  ZCALEC(B, 1, z, dl);
  EXPECT_NEAR(B.ZAC[0], 200.0f, 1e-3f);
  EXPECT_EQ(B.ZAC[3], 0.0f);
}

}  // namespace
}  // namespace adv_test

namespace adv_test {
namespace {

using namespace solver::advanced;

Model6Block block6() {
  const auto props = class6_props();
  std::vector<float> s(13, 0.0f);
  s[0] = -150;
  s[1] = s[2] = -100;
  s[8] = 150;
  s[11] = 0.5f;
  s[12] = 0.5f;
  Model6Block B;
  ZPRPCOM(B, props.data(), s.data(), 1);
  bool itens;
  float evt = 0, z[6] = {};
  ZELASTIC(B, itens, evt, z);
  return B;
}

// Where a return has no defined step it leaves the stress as it is; where
// the quadratic of the expansive return degenerates it takes the linear root.
TEST(CapModelReturns, DegenerateCasesLeaveAFiniteStress) {
  {
    Model6Block B = block6();
    B.AMY = 0.0f;  // no quadratic term: the linear root is exact
    ZDFTEP(B);
    float FP, FPS, FPH;
    ZFORMFP(B, B.ZSIG, FP, FPS, FPH);
    EXPECT_NEAR(FPS, FPH, 1e-5f * FPH);
  }
  {
    Model6Block B = block6();
    for (float& v : B.ZSIG) v = 0.0f;  // no direction to move along
    ZDFTEC(B);
    for (float v : B.ZSIG) EXPECT_EQ(v, 0.0f);
  }
  {
    Model6Block B = block6();
    const Model6Block before = B;
    B.ACH[0] = 0.0f;  // an infinite cap: the Newton iterate is not finite
    ZDFTECP(B);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(B.ZSIG[i], before.ZSIG[i]);
  }
  {
    // The corner return of a stress already at the intersection keeps it.
    Model6Block B = block6();
    float FC, FCS, FCH;
    ZFORMFC(B, B.ZSIG, FC, FCS, FCH);
    B.ZWC = B.ACH[0] * B.ATMO * std::pow(FCS / (B.ATMO * B.ATMO), B.APH[0]);
    // The expansive surface through it: AETA1 with eta(ZWP) = FPS.
    float FP, FPS, FPH;
    ZFORMFP(B, B.ZSIG, FP, FPS, FPH);
    float q;
    ZHPQIBAR(B, 350.0f / 3.0f, B.Q0, B.ATMO, B.APEX, B.AMY, q);
    B.AETA1 = FPS / (std::pow(B.ZWP, q) * std::exp(q * (1 - B.ZWP)));
    const Model6Block before = B;
    ZDFTECP(B);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(B.ZSIG[i], before.ZSIG[i], 1e-3f) << i;
  }
}

// The expansive surface's normal ZAP is the gradient of its stress term
// (central differences of ZFORMFP on every stress word), and ZWRP is the
// work of the stress on the flow direction ZBP.
TEST(CapModelKernels, ExpansiveNormalAndWorkRate) {
  ConsoleCapture con;
  Model6Block B = block6();
  B.ZSIG[3] = 28.28427f;  // a shear word, so that every invariant term counts
  float z[6] = {}, dl;
  ZCALEP(B, 1, z, dl);
  for (int i = 0; i < 6; ++i) {
    float sp[6], sm[6], FP, FPSp, FPSm, FPH;
    std::copy(B.ZSIG, B.ZSIG + 6, sp);
    std::copy(B.ZSIG, B.ZSIG + 6, sm);
    sp[i] += 0.01f, sm[i] -= 0.01f;
    ZFORMFP(B, sp, FP, FPSp, FPH);
    ZFORMFP(B, sm, FP, FPSm, FPH);
    EXPECT_NEAR(B.ZAP[i], (FPSp - FPSm) / 0.02f, 2e-3f * std::fabs(B.ZAP[0])) << i;
  }
  EXPECT_NEAR(B.ZWRP, dot6(B.ZSIG, B.ZBP), 1e-5f * std::fabs(B.ZWRP));
}

// An open point (ITMEM -1) that closes within its increment takes the part
// after closing with the modulus of the floor: the bulk modulus of ZDE is
// EKMIN.
TEST(CapModelKernels, ClosingPointTakesTheFloorModulus) {
  Model6Block B = block6();
  B.ITMEM = -1;
  bool itens = true;
  float evt = -1e-4f, z[6] = {2e-4f, 2e-4f, 2e-4f, 0, 0, 0};
  ZELASTIC(B, itens, evt, z);
  EXPECT_FALSE(itens);
  EXPECT_EQ(evt, 0.0f);
  EXPECT_NEAR(z[0], 2e-4f * 5.0f / 6.0f, 1e-10f);
  const float K = (B.ZDE[0] + 2.0f * B.ZDE[6]) / 3.0f;
  EXPECT_NEAR(K, B.EKMIN, 1e-4f * B.EKMIN);
}

// At the corner, an increment that unloads both surfaces (path 41) moves
// the stress along the elastic increment, scaled to the length of the
// corner's elasto-plastic increment; the works stay.
TEST(CapModelPaths, UnloadingFromTheCornerIsTheRescaledElasticStep) {
  ConsoleCapture con;
  Model6Block B = block6();
  float FC, FCS, FCH, FP, FPS, FPH, q;
  ZFORMFC(B, B.ZSIG, FC, FCS, FCH);
  B.ZWC = B.ACH[0] * B.ATMO * std::pow(FCS / (B.ATMO * B.ATMO), B.APH[0]);
  ZFORMFP(B, B.ZSIG, FP, FPS, FPH);
  ZHPQIBAR(B, 350.0f / 3.0f, B.Q0, B.ATMO, B.APEX, B.AMY, q);
  B.AETA1 = FPS / (std::pow(B.ZWP, q) * std::exp(q * (1 - B.ZWP)));
  const float deps[6] = {-1e-5f, 0.5e-5f, 0.5e-5f, 0, 0, 0};  // less deviator, same mean strain
  // The elastic and the corner's elasto-plastic increments, and their measure.
  Model6Block e = B, ep = B;
  ZCALE(e, 1, deps);
  float dlc, dlp, dlc1, dlp1;
  ZCALECP(ep, 5, deps, dlc, dlp, dlc1, dlp1);
  auto measure = [&](const float* d) {
    float DEV[6], ADJ[6], J2, J3, PM, TAU, SLODE;
    ZARAINV(B, d, DEV, ADJ, J2, J3, PM, TAU, SLODE);
    return std::sqrt(3.0f) * std::sqrt(PM * PM + TAU * TAU);
  };
  const float R = std::fabs(measure(ep.ZDSIG) / measure(e.ZDSIG));
  ASSERT_LT(R, 0.95f);
  const Model6Block before = B;
  ZECP(B, 1, deps);
  EXPECT_EQ(B.ZNPATH, 41);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(B.ZSIG[i], before.ZSIG[i] + R * e.ZDSIG[i], 1e-4f) << i;
  EXPECT_EQ(B.ZWC, before.ZWC);
  EXPECT_EQ(B.ZWP, before.ZWP);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(B.ZDEP[i], B.ZDE[i]);
}

TEST(CapModelKernels, ExpansiveWorkStaysAtMostOne) {
  ConsoleCapture con;
  Model6Block B = block6();
  B.ZWP = 0.95f;
  // A committed step whose work increment is large ends at exactly 1.
  B.ZWPT = 1.15f;
  float dl;
  ZCALEP(B, 4, B.ZDEPS, dl);
  EXPECT_EQ(B.ZWP, 1.0f);
  float FP, FPS, FPH;
  ZFORMFP(B, B.ZSIG, FP, FPS, FPH);
  EXPECT_EQ(FPH, B.AETA1);
}

TEST(ApexReset, WithoutAVolumeChangeThePointCloses) {
  // An entry stress already below the apex and a pure shear increment: the
  // interpolation has no volume to work with, the open strain is 0.
  Model5Block B;
  std::vector<float> s(18, 0.0f);
  s[0] = s[1] = s[2] = 10.0f;  // tension: mean stress -10 below APEX 0
  auto props = class5_props();
  PRP5(B, props.data(), s.data(), 0);
  B.EVT5 = 0.0f;
  B.IYIELD = 0.0f;
  float d[6] = {0, 0, 0, 1e-4f, 0, 0};
  ConsoleCapture con;
  MAIN5(B, 1, d);
  EXPECT_EQ(B.EVT5, 0.0f);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(B.SIG5[i], 0.0f);
  EXPECT_EQ(B.IYIELD, 0.0f);
}

}  // namespace
}  // namespace adv_test
