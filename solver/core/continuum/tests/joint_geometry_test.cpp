// Joint element geometry: the orientation tables, the regular joint's face
// points on a flat rectangle, strains of rigid and normal motions in the
// three forms, and the stiffness symmetry rule.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/joint_geometry.h"

namespace {

using namespace solver::continuum;

// A joint brick on the plane z = 0 (face slots 1-4 of orientation 5 on top
// at z = h, slots 5-8 below at z = 0): joint nodes 3, 4, 1, 2 of the face at
// (0, 0), (Lx, 0), (Lx, Ly), (0, Ly).
struct JointBrick {
  float X[20] = {}, Y[20] = {}, Z[20] = {};
  std::int32_t rec[244] = {};
  JointBrick(float Lx, float Ly, float h) {
    const float fx[4] = {Lx, 0, 0, Lx}, fy[4] = {Ly, Ly, 0, 0};
    for (int i = 0; i < 4; ++i) {
      X[i] = X[i + 4] = fx[i];
      Y[i] = Y[i + 4] = fy[i];
      Z[i] = h;
      Z[i + 4] = 0.0f;
    }
    rec[0] = 77;
  }
};

TEST(JointOrientation, TablesAreInversesAndReformRestores) {
  for (int ks = 1; ks <= 6; ++ks)
    for (int j = 0; j < 8; ++j) EXPECT_EQ(JOINT_INVERSE[ks - 1][JOINT_FORWARD[ks - 1][j] - 1], j + 1) << ks;
  for (int ks = 1; ks <= 6; ++ks) {
    float v[24], orig[24];
    for (int i = 0; i < 24; ++i) v[i] = orig[i] = static_cast<float>(i + 1);
    JREFORM_V(v, ks, 0);
    JREFORM_V(v, ks, 2);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(v[i], orig[i]) << ks;
    JREFORM_V(v, ks, 1);  // no such option: unchanged
    for (int i = 0; i < 24; ++i) EXPECT_EQ(v[i], orig[i]);
  }
  float v[24];
  for (int i = 0; i < 24; ++i) v[i] = static_cast<float>(i);
  JREFORM_V(v, 5, 0);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(v[i], static_cast<float>(i));
  // Orientation 1: joint node 1 is slot 5, so its y word lands at slot 5's.
  for (int i = 0; i < 24; ++i) v[i] = 0.0f;
  v[8] = 1.0f;
  JREFORM_V(v, 1, 0);
  EXPECT_EQ(v[8 + 4], 1.0f);
  // The matrix follows the vector rule on both indices.
  static double A[60 * 60];
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) A[j * 60 + i] = 100.0 * i + j;
  JREFORM_M(A, 1, 1);
  EXPECT_EQ(A[(8 + 4) * 60 + 4], 100.0 * 0 + 8);  // (joint x1, joint y1) -> (slot 5 x, slot 5 y)
}

TEST(JointGeometry, FlatRectangleWeightsAndThickness) {
  const float Lx = 2.0f, Ly = 3.0f;
  JointBrick b(Lx, Ly, 0.0f);
  for (float tj : {1.0f, 0.1f}) {
    JointPoints p;
    ASSERT_EQ(JTHREED(b.X, b.Y, b.Z, 2, 2, b.rec, tj, 5, p), 4);
    float sum = 0.0f;
    for (int j = 0; j < 4; ++j) {
      EXPECT_NEAR(p.DET[j], Lx * Ly / 4.0f, 1e-5) << tj;             // relative 1e-6
      EXPECT_NEAR(p.WJ[j], tj * Lx * Ly / 4.0f, 1e-5 * tj) << tj;
      sum += p.WJ[j];
    }
    EXPECT_NEAR(sum, tj * Lx * Ly, 1e-5);
    // Row 3 (normal) of joint node 1's z column is H1 / TJ, its facing node's the negative.
    EXPECT_NEAR(p.BJ[0][(16 + 0) * 3 + 2], p.H[0][0] / tj, 1e-5 / tj);
    EXPECT_NEAR(p.BJ[0][(16 + 4) * 3 + 2], -p.H[0][0] / tj, 1e-5 / tj);
  }
  JointPoints c;
  ASSERT_EQ(JTHREED(b.X, b.Y, b.Z, 1, 1, b.rec, 1.0f, 5, c), 1);
  EXPECT_NEAR(c.WJ[0], Lx * Ly, 1e-5);
}

TEST(JointGeometry, VanishingFaceJacobianStopsWithTheMessage) {
  JointBrick b(1.0e-13f, 1.0e-13f, 0.0f);  // det 2.5e-27 at every point
  JointPoints p;
  try {
    JTHREED(b.X, b.Y, b.Z, 2, 2, b.rec, 1.0f, 5, p);
    FAIL() << "no stop";
  } catch (const ZeroJacobian& e) {
    EXPECT_EQ(std::string(e.what()), " ERROR ZERO JACOBIAN IN JTHREED FOR ELEMENT =    77");
    EXPECT_EQ(e.element(), 77);
  }
}

// A tilted face (rotated about x by 30 degrees) with thickness 0.5 between the faces.
JointBrick tilted() {
  JointBrick b(2.0f, 3.0f, 0.0f);
  const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
  for (int i = 0; i < 8; ++i) {
    const float z = i < 4 ? 0.5f : 0.0f;
    const float y = b.Y[i];
    b.Y[i] = c * y - s * z;
    b.Z[i] = s * y + c * z;
  }
  return b;
}

TEST(JointStrains, RigidTranslationAndNormalMoveInEveryForm) {
  const JointBrick b = tilted();
  const float tj = 0.25f;
  // Face normal: the rotated z axis.
  const float n[3] = {0.0f, -std::sin(0.5235988f), std::cos(0.5235988f)};
  float rigid[24], normal[24] = {};
  for (int j = 0; j < 8; ++j) {
    rigid[j] = 0.3f;
    rigid[8 + j] = -0.2f;
    rigid[16 + j] = 0.7f;
  }
  const float u = 0.01f;
  for (int j = 0; j < 4; ++j)
    for (int c = 0; c < 3; ++c) normal[8 * c + j] = u * n[c];
  JointPoints p;
  JTHREED(b.X, b.Y, b.Z, 2, 2, b.rec, tj, 5, p);
  for (int j = 0; j < 4; ++j) {
    float e[6];
    JELSTN(p.BJ[j], rigid, e);
    for (float v : e) EXPECT_NEAR(v, 0.0f, 1e-6);
    JELSTN(p.BJ[j], normal, e);
    const float expect[6] = {0, 0, u / tj, 0, 0, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(e[k], expect[k], 1e-6) << k;
  }
  JointWork w;
  w.TJ = tj;
  PJTHREED(b.X, b.Y, b.Z, 5, w);
  float d12[12];
  PJELSTN(w, rigid, d12);
  for (float v : d12) EXPECT_NEAR(v, 0.0f, 1e-6);
  float area = 0.0f;
  for (float a : w.AJ) area += a;
  EXPECT_NEAR(area, 6.0f, 1e-5);
  float BC[96], AJ[4], e[6];
  CJTHREED(b.X, b.Y, b.Z, tj, AJ, 5, BC);
  CJELSTN(BC, rigid, e);
  for (float v : e) EXPECT_NEAR(v, 0.0f, 1e-6);
  // The pairs of this brick lie along the normal: every station sees u / TJ.
  CJELSTN(BC, normal, e);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(e[i], u / tj, 1e-5);
  PJELSTN(w, normal, d12);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(d12[3 * i + 2], u / tj, 1e-5);
}

TEST(JointStiffness, SymmetryRuleAndStationStiffness) {
  const JointBrick b = tilted();
  JointPoints p;
  JTHREED(b.X, b.Y, b.Z, 2, 2, b.rec, 0.5f, 5, p);
  float D[36] = {};
  D[0] = 10.0f;  // (a, a)
  D[7] = 20.0f;  // (t, t)
  D[14] = 300.0f;  // (n, n)
  D[2] = D[12] = 1.0f;  // symmetric coupling (a, n)
  static double K0[3600], K1[3600];
  for (int j = 0; j < 4; ++j) {
    JELSTF(p.BJ[j], D, p.WJ[j], K0, 0);
    JELSTF(p.BJ[j], D, p.WJ[j], K1, 1);
  }
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) {
      EXPECT_NEAR(K0[j * 60 + i], K1[j * 60 + i], 1e-9 * std::fabs(K1[j * 60 + i]) + 1e-9) << i << "," << j;
      EXPECT_NEAR(K1[j * 60 + i], K1[i * 60 + j], 1e-9 * std::fabs(K1[j * 60 + i]) + 1e-9);
    }
  // A normal move u of the face: force u kn A / TJ on the face along n.
  const float n[3] = {0.0f, -std::sin(0.5235988f), std::cos(0.5235988f)};
  double u[24] = {};
  for (int j = 0; j < 4; ++j)
    for (int c = 0; c < 3; ++c) u[8 * c + j] = n[c];
  double fn = 0.0;
  for (int i = 0; i < 24; ++i) {
    double f = 0.0;
    for (int j = 0; j < 24; ++j) f += K1[j * 60 + i] * u[j];
    if (i % 8 < 4) fn += f * n[i / 8];
  }
  EXPECT_NEAR(fn, 300.0 * 6.0 / 0.5, 1e-3);  // kn A / TJ, relative 1e-6
  // C joint: the same normal move against four unit slopes' worth of stiffness.
  float BC[96], AJ[4];
  CJTHREED(b.X, b.Y, b.Z, 0.5f, AJ, 5, BC);
  float Dc[36] = {};
  for (int i = 0; i < 4; ++i) Dc[i * 7] = 300.0f;
  static double Kc[3600];
  CJELSTF(BC, Dc, AJ, 0.5f, Kc);
  double fc = 0.0;
  for (int i = 0; i < 24; ++i) {
    double f = 0.0;
    for (int j = 0; j < 24; ++j) f += Kc[j * 60 + i] * u[j];
    if (i % 8 < 4) fc += f * n[i / 8];
  }
  EXPECT_NEAR(fc, 300.0 * 6.0 / 0.5, 1e-3);
}

}  // namespace
