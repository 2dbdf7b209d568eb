// Transforms and utilities of the 2D element routines as one table of
// cases: round trips, the identity rotation, closed-form side matrices and
// rotated stiffness, scatter and copy bounds, the edge shape functions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "solver/plane/transforms/boundary.h"
#include "solver/plane/transforms/layer.h"
#include "solver/plane/transforms/utilities.h"

using namespace solver::plane;

namespace {

// The index lists of N nodes (grouped <-> interleaved).
struct Lists {
  int IXI[16], IXO[16];
  explicit Lists(int N) {
    for (int k = 1; k <= N; ++k) {
      IXI[k - 1] = 2 * k - 1;
      IXI[N + k - 1] = 2 * k;
      IXO[2 * k - 2] = k;
      IXO[2 * k - 1] = N + k;
    }
  }
};

// The rotation record of angle a (degrees) and length L.
std::vector<float> rotation(double a, float L = 1.0f) {
  const float c = static_cast<float>(std::cos(a * M_PI / 180)), s = static_cast<float>(std::sin(a * M_PI / 180));
  return {c, s, L, -s, c};
}

void tlogo_after_tgolo() {
  for (int N : {2, 3, 8}) {
    const Lists l(N);
    const auto R = rotation(37.0);
    std::vector<float> V(16), W(16, 99.0f), B(16, 99.0f);
    for (int i = 0; i < 2 * N; ++i) V[i] = 0.5f + i * 1.25f - (i % 3);
    TGOLO(V.data(), W.data(), l.IXI, l.IXO, R.data(), N);
    TLOGO(W.data(), B.data(), l.IXI, l.IXO, R.data(), N);
    for (int i = 0; i < 2 * N; ++i) EXPECT_NEAR(B[i], V[i], 1e-5f * (1 + std::fabs(V[i]))) << N << " " << i;
    // Node 1 of the local vector: its x is the component along (c, s).
    const float c = R[0], s = R[1];
    EXPECT_NEAR(W[0], c * V[0] + s * V[N], 1e-5f);
    EXPECT_NEAR(W[N], -s * V[0] + c * V[N], 1e-5f);
  }
}

void identity_rotation_changes_nothing() {
  const int N = 3;
  const Lists l(N);
  const auto R = rotation(0.0);
  std::vector<float> V(16, 0.0f), W(16, 0.0f);
  for (int i = 0; i < 2 * N; ++i) V[i] = 1.0f + i;
  TGOLO(V.data(), W.data(), l.IXI, l.IXO, R.data(), N);
  for (int i = 0; i < 2 * N; ++i) EXPECT_EQ(W[i], V[i]);
  TLOGO(V.data(), W.data(), l.IXI, l.IXO, R.data(), N);
  for (int i = 0; i < 2 * N; ++i) EXPECT_EQ(W[i], V[i]);
  std::vector<double> K(256, 0.0), K0;
  for (int j = 0; j < 2 * N; ++j)
    for (int i = 0; i < 2 * N; ++i) K[16 * j + i] = 1.0 + i + 10.0 * j;
  K0 = K;
  TKLOGO(K.data(), l.IXI, l.IXO, R.data(), N);
  EXPECT_EQ(K, K0);
  std::vector<float> T(36);
  for (int i = 0; i < 36; ++i) T[i] = static_cast<float>(i % 7);
  std::vector<float> T0 = T;
  SDTRANS(T.data(), R.data(), 3);
  EXPECT_EQ(T, T0);
}

// A bar along its local x' (stiffness k between the x' freedoms of nodes 1
// and 2) turned by the angle a has the global blocks k [c^2 cs; cs s^2].
void rotated_bar_stiffness() {
  const int N = 2;
  const Lists l(N);
  const auto R = rotation(30.0);
  const double c = R[0], s = R[1], k = 5.0;
  std::vector<double> K(256, 7.0);  // words outside the 4 x 4 block must become 0
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) K[16 * j + i] = 0.0;
  // Grouped local order: x'1, x'2, y'1, y'2.
  K[0] = K[17] = k;
  K[16] = K[1] = -k;
  TKLOGO(K.data(), l.IXI, l.IXO, R.data(), N);
  const double g[4] = {c, c, s, s};  // direction component of each grouped freedom
  const double sign[4] = {1, -1, 1, -1};
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(K[16 * j + i], k * g[i] * g[j] * sign[i] * sign[j], 1e-12) << i << j;
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i)
      if (i >= 4 || j >= 4) {
        ASSERT_EQ(K[16 * j + i], 0.0);
      }
}

// SCTRANS and TBMATX on a straight side of length L: the lumped shares of
// both nodes are L/2 (two nodes) or L/6, L/6, 2L/3 (three) in plane
// analysis; with A = B = C = 1 each dashpot equals its share.
void side_shares() {
  const float X[2] = {1.0f, 4.0f}, Y[2] = {2.0f, 6.0f};  // L = 5
  float R[5], E[3];
  ASSERT_TRUE(SCTRANS(X, Y, R, E));
  EXPECT_FLOAT_EQ(R[0], 0.6f);
  EXPECT_FLOAT_EQ(R[1], 0.8f);
  EXPECT_FLOAT_EQ(R[2], 5.0f);
  EXPECT_FLOAT_EQ(R[3], -0.8f);
  EXPECT_FLOAT_EQ(R[4], 0.6f);
  EXPECT_EQ(E[0], 0.0f);
  EXPECT_EQ(E[1], 5.0f);
  EXPECT_EQ(E[2], 2.5f);
  const float RAD[3] = {1.0f, 4.0f, 2.5f};
  float CB[36], MN1[36], MN2[36];
  EXPECT_FLOAT_EQ(TBMATX(E, RAD, 1.0f, 1.0f, 1.0f, CB, MN1, MN2, 2, 2), 1.0f);
  for (int d = 0; d < 4; ++d) EXPECT_NEAR(CB[7 * d], 2.5f, 1e-5f) << d;
  EXPECT_NEAR(MN1[7 * 1], 2.5f, 1e-5f);
  EXPECT_EQ(MN1[0], 0.0f);
  EXPECT_NEAR(MN2[7 * 3], 2.5f, 1e-5f);
  const float share3[3] = {5.0f / 6, 5.0f / 6, 10.0f / 3};
  TBMATX(E, RAD, 2.0f, 3.0f, 7.0f, CB, MN1, MN2, 3, 1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(CB[7 * (2 * i)], 6.0f * share3[i], 1e-4f) << i;
    EXPECT_NEAR(CB[7 * (2 * i + 1)], 14.0f * share3[i], 1e-4f) << i;
    EXPECT_NEAR(MN2[7 * (2 * i + 1)], share3[i], 1e-5f) << i;
  }
  const float Xs[2] = {1.0f, 1.0f}, Ys[2] = {2.0f, 2.0f};
  EXPECT_FALSE(SCTRANS(Xs, Ys, R, E));
  EXPECT_EQ(R[0], 0.0f);
}

// The radius factor: the shares of a side from x = 1 to x = 3 sum to the
// integral of r (axisymmetric) and of r^2 / 2 (spherical), as the element
// weights of those analyses.
void side_radius_factor() {
  const float E[3] = {0.0f, 2.0f, 1.0f}, RAD[3] = {1.0f, 3.0f, 2.0f};
  float M[9];
  const struct {
    int ISTYP, NEDGE;
    float total;
  } cases[] = {{1, 2, 2.0f}, {3, 2, 4.0f}, {3, 3, 4.0f}, {4, 2, 26.0f / 6}, {4, 3, 26.0f / 6}};
  for (const auto& c : cases) {
    edge_matrix(E, RAD, M, c.NEDGE, c.ISTYP);
    float sum = 0.0f;
    for (float m : M) sum += m;
    EXPECT_NEAR(sum, c.total, 1e-5f) << c.ISTYP << " " << c.NEDGE;
  }
}

// A side on an incline gets rho m (Vs t t^T + Vp n n^T) at each node after
// SDTRANS: the tangent t = (c, s), the normal n = (-s, c).
void inclined_dashpot() {
  const float X[2] = {0.0f, 3.0f}, Y[2] = {0.0f, 4.0f};
  float R[5], E[3], CB[36], MN1[36], MN2[36];
  ASSERT_TRUE(SCTRANS(X, Y, R, E));
  const float RAD[3] = {0, 0, 0};
  const float rho = 2.0f, Vs = 100.0f, Vp = 300.0f;
  TBMATX(E, RAD, rho, Vs, Vp, CB, MN1, MN2, 2, 1);
  SDTRANS(CB, R, 2);
  const float c = 0.6f, s = 0.8f, m = 2.5f;
  const float xx = rho * m * (Vs * c * c + Vp * s * s), yy = rho * m * (Vs * s * s + Vp * c * c),
              xy = rho * m * (Vs - Vp) * c * s;
  for (int k = 0; k < 2; ++k) {
    const int a = 2 * k;
    EXPECT_NEAR(CB[6 * a + a], xx, 1e-2f);
    EXPECT_NEAR(CB[6 * (a + 1) + a + 1], yy, 1e-2f);
    EXPECT_NEAR(CB[6 * (a + 1) + a], xy, 1e-2f);
    EXPECT_NEAR(CB[6 * a + a + 1], xy, 1e-2f);
  }
  EXPECT_EQ(CB[6 * 2 + 0], 0.0f);  // no coupling between the nodes
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i)
      if (i >= 4 || j >= 4) {
        ASSERT_EQ(CB[6 * j + i], 0.0f);
      }
}

void tbsasmbl_skips_index_zero() {
  float E[36], P[256] = {};
  for (int i = 0; i < 36; ++i) E[i] = 1.0f + i;
  const std::int32_t IX[4] = {3, 0, 9, -2};
  TBSASMBL(E, IX, P, 4);
  TBSASMBL(E, IX, P, 4);
  float sum = 0.0f;
  for (float p : P) sum += p;
  EXPECT_EQ(P[16 * 2 + 2], 2 * E[0]);    // (3, 3) from E(1, 1)
  EXPECT_EQ(P[16 * 8 + 2], 2 * E[12]);   // (3, 9) from E(1, 3)
  EXPECT_EQ(P[16 * 2 + 8], 2 * E[2]);    // (9, 3) from E(3, 1)
  EXPECT_EQ(P[16 * 8 + 8], 2 * E[14]);   // (9, 9) from E(3, 3)
  EXPECT_EQ(sum, 2 * (E[0] + E[12] + E[2] + E[14]));
}

void shapefun_ends_and_middle() {
  const float X[3] = {0.0f, 4.0f, 2.0f}, R[3] = {1.0f, 1.0f, 1.0f};
  const struct {
    int NEDGE;
    float xi, sf[3], J;
  } cases[] = {{3, -1, {1, 0, 0}, 2}, {3, 0, {0, 0, 1}, 2}, {3, 1, {0, 1, 0}, 2},
               {2, -1, {1, 0, 0}, 2}, {2, 0, {0.5f, 0.5f, 0}, 2}, {2, 1, {0, 1, 0}, 2}};
  for (const auto& c : cases) {
    float SF[3], DSF[3], JG;
    EXPECT_EQ(SHAPEFUN(c.xi, SF, JG, X, R, c.NEDGE, 2, DSF), 1.0f);
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(SF[j], c.sf[j]) << c.NEDGE << " " << c.xi << " " << j;
    EXPECT_FLOAT_EQ(JG, c.J);
    EXPECT_FLOAT_EQ(DSF[0] + DSF[1] + DSF[2], 0.0f);
  }
  // Radius factor at the middle of a side from r = 2 to r = 4: 3, and 4.5.
  const float Rr[3] = {2.0f, 4.0f, 3.0f};
  float SF[3], DSF[3], JG;
  EXPECT_FLOAT_EQ(SHAPEFUN(0.0f, SF, JG, X, Rr, 3, 3, DSF), 3.0f);
  EXPECT_FLOAT_EQ(JG, 6.0f);
  EXPECT_FLOAT_EQ(SHAPEFUN(0.0f, SF, JG, X, Rr, 2, 4, DSF), 4.5f);
}

void newang() {
  const float D0[5] = {0, 0, 0, 0, 0};
  float C = 9, SN = 9, L = 5.0f;
  ASSERT_TRUE(NEWANG(C, SN, 1.0f, 2.0f, 0.6f, 0.8f, L, D0));
  EXPECT_NEAR(C, 0.6f, 1e-6f);
  EXPECT_NEAR(SN, 0.8f, 1e-6f);
  EXPECT_NEAR(L, 5.0f, 1e-6f);
  // Node J moves by (-3, 0): the bar from (1, 2) to (1, 6) is vertical.
  const float DJ[5] = {0, 0, 0, -3, 0};
  ASSERT_TRUE(NEWANG(C, SN, 1.0f, 2.0f, 0.6f, 0.8f, L, DJ));
  EXPECT_NEAR(C, 0.0f, 1e-6f);
  EXPECT_NEAR(SN, 1.0f, 1e-6f);
  EXPECT_NEAR(L, 4.0f, 1e-6f);
  // The ends brought together: no direction.
  float Lz = 5.0f;
  C = 0.25f;
  const float Dz[5] = {0, 0, 0, -3, -4};
  EXPECT_FALSE(NEWANG(C, SN, 1.0f, 2.0f, 0.6f, 0.8f, Lz, Dz));
  EXPECT_EQ(Lz, 0.0f);
  EXPECT_EQ(C, 0.25f);
}

void rwdpc_round_trip() {
  const int LD = 30, K = 2;
  std::vector<float> ARR(LD * 12, -1.0f);
  float BUF[16], OUT[16];
  for (int i = 0; i < 16; ++i) BUF[i] = 0.5f * i;
  RwdpcRecord last;
  RWDPC(1, BUF, ARR.data(), LD, K, 4, last);
  EXPECT_EQ(last.LD, LD);
  EXPECT_EQ(last.K, K);
  EXPECT_EQ(last.M, 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ARR[LD * (K + 4) + i], BUF[i]);  // column K + 5
  EXPECT_EQ(ARR[LD * (K + 4) + 16], -1.0f);
  EXPECT_EQ(ARR[LD * (K + 3) + 15], -1.0f);
  RWDPC(2, OUT, ARR.data(), LD, K, 4, last);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(OUT[i], BUF[i]);
  const std::vector<float> before = ARR;
  float OUT3[16];
  for (float& v : OUT3) v = 7.0f;
  RWDPC(3, OUT3, ARR.data(), LD, K, 9, last);
  EXPECT_EQ(ARR, before);
  for (float v : OUT3) EXPECT_EQ(v, 7.0f);
  EXPECT_EQ(last.M, 9);
}

void copies() {
  const double S[3] = {1.0 / 3.0, 2.5, -7.0};
  double D[3] = {9, 9, 9};
  float F[3] = {9, 9, 9};
  std::int32_t I[3] = {9, 9, 9};
  const std::int32_t SI[3] = {1, 2, 3};
  VCOPY(D, S, 0);
  VVCOPY(F, S, -1);
  BCOPY(I, SI, 0);
  EXPECT_EQ(D[0], 9.0);
  EXPECT_EQ(F[0], 9.0f);
  EXPECT_EQ(I[0], 9);
  VCOPY(D, S, 2);
  VVCOPY(F, S, 3);
  BCOPY(I, SI, 3);
  EXPECT_EQ(D[0], S[0]);
  EXPECT_EQ(D[2], 9.0);
  EXPECT_EQ(F[0], static_cast<float>(S[0]));
  EXPECT_EQ(F[2], -7.0f);
  EXPECT_EQ(I[2], 3);
}

struct Case {
  const char* name;
  void (*check)();
};

const Case CASES[] = {{"TlogoAfterTgolo", tlogo_after_tgolo},
                      {"IdentityRotation", identity_rotation_changes_nothing},
                      {"RotatedBarStiffness", rotated_bar_stiffness},
                      {"SideShares", side_shares},
                      {"SideRadiusFactor", side_radius_factor},
                      {"InclinedDashpot", inclined_dashpot},
                      {"TbsasmblSkipsIndexZero", tbsasmbl_skips_index_zero},
                      {"ShapefunEndsAndMiddle", shapefun_ends_and_middle},
                      {"Newang", newang},
                      {"RwdpcRoundTrip", rwdpc_round_trip},
                      {"Copies", copies}};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PlaneTransforms : public ::testing::TestWithParam<Case> {};

TEST_P(PlaneTransforms, Case) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Table, PlaneTransforms, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
