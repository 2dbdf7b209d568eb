// Yield function and normal, state parameter, moduli, elastic matrices and the
// elastic-plastic tangent against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "solver/core/sand/sand_model.h"
#include "solver/core/sand/tests/sand_point.h"

using namespace solver::sand;

namespace {

SandWork work(float dr = 0.55f, float g0 = 500.0f) {
  SandWork w{};
  const auto p = sandtest::sand_props(dr, g0, 0.5f, -101.3f, 4.0f);
  SAND_GETMATERIAL(w, p.data());
  w.s.Pmin = 0.5065f;
  w.mat.ZMAX = 2.0f;
  return w;
}

}  // namespace

TEST(SandYield, ExamplesOfBothForms) {
  const float a0[6] = {};
  float f, n[6];
  const float s3[6] = {110, 90, 100, 0, 0, 0};
  SAND_GETF(s3, a0, f, 0.5f, 0.01f, 6);
  EXPECT_NEAR(f, 13.325639f, 2e-6f);
  SAND_GETNORMALTOYIELD(s3, a0, n, 6);
  const float n3[6] = {0.70710677f, -0.70710677f, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(n[i], n3[i], 1e-7f) << i;

  const float s2[3] = {110, 90, 5};
  SA2D_GETF(s2, a0, f, 0.5f, 0.01f, 3);
  EXPECT_NEAR(f, 15.104281f, 2e-6f);
  SA2D_GETNORMALTOYIELD(s2, a0, n, 3);
  const float n2[3] = {0.63245553f, -0.63245553f, 0.31622776f};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], n2[i], 1e-7f) << i;

  // Hydrostatic stress, alpha 0: f = -c m p.
  const float h[6] = {100, 100, 100, 0, 0, 0};
  SAND_GETF(h, a0, f, 0, 0.01f, 6);
  EXPECT_FLOAT_EQ(f, -0.8164966f * 0.01f * 100.0f);
  const float h2[3] = {100, 100, 0};
  SA2D_GETF(h2, a0, f, 0, 0.01f, 3);
  EXPECT_FLOAT_EQ(f, -0.70710677f * 0.01f * 100.0f);
  // On the back-stress axis the residual is returned unscaled (zeros).
  SAND_GETNORMALTOYIELD(h, a0, n, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(n[i], 0.0f);
}

TEST(SandYield, NormalAtVanishingMeanStress) {
  const float a0[6] = {};
  float n[6];
  const float below[6] = {3e-11f, 3e-11f, 2.9e-11f, 5, 0, 0};
  SAND_GETNORMALTOYIELD(below, a0, n, 6);
  const float fixed3[6] = {0, 0, 0, 0, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(n[i], fixed3[i]);
  const float below2[3] = {1e-11f, 1e-11f, 5};
  SA2D_GETNORMALTOYIELD(below2, a0, n, 3);
  EXPECT_EQ(n[0], 0.0f);
  EXPECT_EQ(n[1], 0.0f);
  EXPECT_EQ(n[2], 1.0f);
  // A regular mean stress gives the regular normal, of unit length.
  const float at[3] = {3e-10f, 1e-10f, 1e-10f};
  SA2D_GETNORMALTOYIELD(at, a0, n, 3);
  EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + 2 * n[2] * n[2], 1.0f, 1e-6f);
}

TEST(SandModuli, ClosedForms) {
  SandWork w = work();
  float K, G;
  const float iso[6] = {405.2f, 405.2f, 405.2f, 0, 0, 0};  // p = 4 pa
  w.s.e2p = 0.0f;
  SAND_GETELASTICMODULI(w, 0, iso, K, G, 6);
  EXPECT_FLOAT_EQ(G, 50650.0f);
  EXPECT_NEAR(K / G, 13.0f / 6.0f, 1e-6f);
  SAND_GETELASTICMODULI(w, 1, iso, K, G, 6);
  EXPECT_FLOAT_EQ(G, 50650.0f);

  w.s.e2p = 1.0f;
  SAND_GETELASTICMODULI(w, 0, iso, K, G, 6);
  EXPECT_NEAR(G, 2.0f * 50650.0f, 0.02f);
  // Mode 1 at isotropic stress without fabric equals mode 0.
  w.s.Mb = 1.2f;
  float K1, G1;
  SAND_GETELASTICMODULI(w, 1, iso, K1, G1, 6);
  EXPECT_NEAR(G1, G, 0.01f);
  EXPECT_NEAR(w.s.Mcur, 0.0f, 1e-6f);  // the single-precision mean leaves a rounding deviator
  // A ratio beyond Mb halves the modulus; full fabric with CGD 2 gives 2/3.
  const float sheared[6] = {405.2f, 405.2f, 405.2f, 400.0f, 0, 0};
  SAND_GETELASTICMODULI(w, 1, sheared, K1, G1, 6);
  EXPECT_GT(w.s.Mcur, w.s.Mb);
  EXPECT_NEAR(G1, 0.5f * G, 0.02f);
  w.s.zcum = w.mat.ZMAX;
  SAND_GETELASTICMODULI(w, 1, iso, K1, G1, 6);
  EXPECT_NEAR(G1, G * 2.0f / 3.0f, 0.02f);
  // Tension uses the floor.
  const float tens[6] = {-10, -10, -10, 0, 0, 0};
  SAND_GETELASTICMODULI(w, 0, tens, K, G, 6);
  EXPECT_NEAR(G, 50650.0f * std::sqrt(0.5065f / 101.3f), 0.01f);
  // NU 0.5 becomes 0.4999 in the block.
  w.mat.NU = 0.5f;
  SAND_GETELASTICMODULI(w, 0, iso, K, G, 6);
  EXPECT_EQ(w.mat.NU, 0.4999f);
  EXPECT_NEAR(K / G, 4999.67f, 1.0f);  // 1 - 2 NU in single precision: 5000.3
  // Plane strain: in-plane mean, sqrt(2 s:s) stress ratio.
  w.mat.NU = 0.3f;
  w.s.zcum = 0.0f;
  const float pl[3] = {500.0f, 310.4f, 0.0f};  // mean 405.2
  SA2D_GETELASTICMODULI(w, 1, pl, K1, G1, 3);
  EXPECT_NEAR(w.s.Mcur, std::sqrt(2.0f * (94.8f * 94.8f * 2)) / 405.2f, 1e-5f);
}

TEST(SandModuli, StateParameterAndMatrices) {
  SandWork w = work(0.6f);
  float xi;
  SAND_GETKSI(w, 0.6f, 1.013f, 0.5065f, xi);
  EXPECT_NEAR(xi, 0.15f - 0.6f, 1e-6f);
  SA2D_GETKSI(w, 0.6f, 0.1f, 0.5065f, xi);  // below the floor: the floor is used
  EXPECT_NEAR(xi, 1.5f / (10.0f - std::log(100.0f * 0.5065f / 101.3f)) - 0.6f, 1e-6f);

  float D[36];
  SAND_GETSTIFFNESS(2.0f, 3.0f, D);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      float e = 0.0f;
      if (i < 3 && j < 3) e = i == j ? 2.0f + 4.0f : 2.0f - 2.0f;
      if (i >= 3 && i == j) e = 3.0f;
      EXPECT_FLOAT_EQ(D[j * 6 + i], e) << i << "," << j;
    }
  SA2D_GETSTIFFNESS(2.0f, 3.0f, D);
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      float e = 0.0f;
      if (i < 2 && j < 2) e = i == j ? 6.0f : 0.0f;
      if (i == 2 && j == 2) e = 3.0f;
      EXPECT_FLOAT_EQ(D[j * 6 + i], e) << i << "," << j;
    }
}

TEST(SandTangent, ClassicalFormAndElasticFallback) {
  float DEL[36], DEP[36];
  SAND_GETSTIFFNESS(1000.0f, 600.0f, DEL);
  const float sig[6] = {120, 90, 90, 10, 0, 0};
  const float R[6] = {0.8f, -0.4f, -0.4f, 0.1f, 0, 0};
  const float n[6] = {0.8f, -0.4f, -0.4f, 0.1f, 0, 0};
  SAND_GETELASTOPLASTICTANGENT(sig, DEL, R, n, 500.0f, DEP, 0.5f, 6);
  // Rebuild D - (D R)(D B)^T / H independently.
  const float r[6] = {0.2f, -0.1f, -0.1f, 0.1f, 0, 0};
  const float c = (r[0] * n[0] + r[1] * n[1] + r[2] * n[2] + 2 * r[3] * n[3]) / 3.0f;
  const float B[6] = {n[0] - c, n[1] - c, n[2] - c, 2 * n[3], 0, 0};
  double A[6] = {}, C[6] = {};
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      A[j] += DEL[i * 6 + j] * R[i];
      C[j] += DEL[i * 6 + j] * B[i];
    }
  const double H = 500.0 + C[0] * R[0] + C[1] * R[1] + C[2] * R[2] + 2 * (C[3] * R[3] + C[4] * R[4] + C[5] * R[5]);
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j)
      EXPECT_NEAR(DEP[i * 6 + j], DEL[i * 6 + j] - A[j] * C[i] / H, 1e-3) << j << "," << i;

  // A vanishing denominator keeps the elastic matrix.
  const float z[6] = {};
  SAND_GETELASTOPLASTICTANGENT(sig, DEL, z, n, 0.0f, DEP, 0.5f, 6);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(DEP[i], DEL[i]);
}

// The plane form's sedimentation factor (switch word 58 at 1.0): G of mode
// 1 times min(1, Fsed), Fsed = Fsed_min + p' (1 - Fsed_min) / (20 (p_sed0
// zcum / (zcum + zmax) max(0, 1 - Mcur / Md)^(1/4) + 1e-10)); a factor of
// 1 or more, mode 0, the switch off and the 3D form leave G alone.
TEST(SandModuli, SedimentationFactorOfThePlaneForm) {
  struct Case {
    const char* name;
    float sedsw, psed0, sxy;
    int mode;
    bool plane;
    double factor;
  } cases[] = {
      // p' 10, zcum / (zcum + zmax) 1/2, Mcur 0: Fsed = 0.1 + 10 x 0.9 / 200.
      {"Isotropic", 1, 20, 0, 1, true, 0.1 + 10 * 0.9 / 200},
      // Mcur = sqrt(2 x 2 x 5^2) / 10 = 1, Md 2: max(0, 1 - 1/2)^(1/4).
      {"Sheared", 1, 20, 5, 1, true, 0.1 + 10 * 0.9 / (20 * (10 * std::pow(0.5, 0.25)))},
      {"FactorAboveOne", 1, 0.2f, 0, 1, true, 1},
      {"SwitchOff", 0, 20, 0, 1, true, 1},
      {"ModeZero", 1, 20, 0, 0, true, 1},
      {"SolidForm", 1, 20, 0, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto moduli = [&](float sedsw) {
      SandWork w = work();
      w.mat.SEDSW = sedsw, w.mat.FSEDMIN = 0.1f, w.mat.PSED0 = c.psed0, w.mat.ZMAX = 1.0f;
      w.s.e2p = 1.0f, w.s.zcum = 1.0f, w.s.Mb = 10.0f, w.s.Md = 2.0f;
      float K = 0, G = 0;
      const float s2[3] = {10, 10, c.sxy}, s3[6] = {10, 10, 10, c.sxy, 0, 0};
      if (c.plane) SA2D_GETELASTICMODULI(w, c.mode, s2, K, G, 3);
      else SAND_GETELASTICMODULI(w, c.mode, s3, K, G, 6);
      return G;
    };
    const float plain = moduli(0.0f);
    ASSERT_GT(plain, 0.0f);
    EXPECT_NEAR(moduli(c.sedsw) / plain, c.factor, 1e-6);
  }
}

// The plane save dumps the working state to the debug listing when the
// cycle and the element number are both 0, and only then.
TEST(SandSave, PlaneStateDumpAtCycleAndElementZero) {
  std::vector<std::string> lines;
  const auto sink = [](const void* data, std::string_view r) {
    static_cast<std::vector<std::string>*>(const_cast<void*>(data))->emplace_back(r);
  };
  SandWork w = work();
  w.s.K = 1234.5f, w.s.Mcur = 0.25f;
  w.Stress[0] = 10, w.Stress[1] = 20, w.Stress[2] = 3;
  w.ctl.dump = sink, w.ctl.dump_data = &lines;
  float SIGIP[110] = {};
  for (int ncl : {1, 0}) {
    w.ctl.NCL = ncl, w.ctl.NEL = 0;
    SA2D_SAVEVARIABLE(w, SIGIP, 110);
    EXPECT_EQ(lines.size(), ncl == 1 ? 0u : 26u);
  }
  ASSERT_EQ(lines.size(), 26u);
  const std::string rule(61, '=');
  EXPECT_EQ(lines[0], rule);
  EXPECT_EQ(lines[25], rule);
  EXPECT_NE(lines[1].find(" NCL = "), std::string::npos);
  EXPECT_NE(lines[1].find(" NEL = "), std::string::npos);
  EXPECT_NE(lines[2].find(" rvNELC    = "), std::string::npos);
  EXPECT_NE(lines[3].find(" rmTangType= "), std::string::npos);
  EXPECT_NE(lines[7].find(" rmK       = "), std::string::npos);
  EXPECT_NE(lines[7].find("1234.5"), std::string::npos);
  EXPECT_NE(lines[12].find(" rmMcur    = "), std::string::npos);
  EXPECT_EQ(lines[13], "   0.100000E+02   0.200000E+02   0.300000E+01");
  // The save itself is the same with or without the dump.
  EXPECT_FLOAT_EQ(SIGIP[0], -10.0f);
  EXPECT_FLOAT_EQ(SIGIP[3], -3.0f);
}
