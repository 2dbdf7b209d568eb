// Beam kernels, the release condensation and the beam passes, with a
// cantilever, a hinged link and a vibrating cantilever against their
// closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "solver/core/structural/beam_pass.h"
#include "solver/core/structural/tests/fixtures.h"
#include "tests/support/temp_job.h"

using namespace solver::structural;
using stest::Global;

namespace {

float& at(float* K, int i, int j) { return K[(j - 1) * 12 + i - 1]; }

// A beam from node 1 to node 2 with orientation node 3.
BEAMDT beam(int kbeam = 0) {
  BEAMDT b{};
  b.NEL = 1, b.I = 1, b.J = 2, b.K = 3;
  for (int i = 0; i < 12; ++i) b.LM[i] = i + 1;
  b.AREA = 0.02f, b.EMOD = 2e8f, b.GMOD = 8e7f, b.TORJ = 2e-5f, b.AIY = 1e-5f, b.AIZ = 2e-5f, b.DENS = 7.8f;
  b.KBEAM = static_cast<float>(kbeam), b.BLEN = 2;
  return b;
}
const float BX[3] = {0, 2, 0}, BY[3] = {0, 0, 1}, BZ[3] = {0, 0, 0};

// Dense solve (Gauss with partial pivoting, double).
std::vector<double> solve(std::vector<double> A, std::vector<double> b) {
  const int n = static_cast<int>(b.size());
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(A[i * n + k]) > std::fabs(A[p * n + k])) p = i;
    for (int j = 0; j < n; ++j) std::swap(A[k * n + j], A[p * n + j]);
    std::swap(b[k], b[p]);
    for (int i = k + 1; i < n; ++i) {
      const double f = A[i * n + k] / A[k * n + k];
      for (int j = k; j < n; ++j) A[i * n + j] -= f * A[k * n + j];
      b[i] -= f * b[k];
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int j = i + 1; j < n; ++j) b[i] -= A[i * n + j] * b[j];
    b[i] /= A[i * n + i];
  }
  return b;
}

// A cantilever along X of n elements, length L, fixed at node 1, assembled
// through the beam pass (or the mode pass, with masses) into a full-profile
// system. Node i at x = (i - 1) L / n; orientation node n + 2 on Y.
struct Cantilever {
  int n;
  Global g;
  std::vector<float> X, Y, Z;
  Cantilever(int n_, float L, const BEAMDT& proto, bool mode) : n(n_), g(6 * n_) {
    X.assign(n + 2, 0.0f), Y.assign(n + 2, 0.0f), Z.assign(n + 2, 0.0f);
    for (int i = 0; i <= n; ++i) X[i] = L * i / n;
    Y[n + 1] = 1;
    StepValues sv;
    sv.rc = &g.rc, sv.eq = &g.eq;
    BeamWork w;
    for (int e = 1; e <= n; ++e) {
      BEAMDT b = proto;
      b.NEL = e, b.I = e, b.J = e + 1, b.K = n + 2, b.BLEN = L / n;
      for (int i = 0; i < 6; ++i) {
        b.LM[i] = e == 1 ? 0 : 6 * (e - 2) + i + 1;
        b.LM[6 + i] = 6 * (e - 1) + i + 1;
      }
      std::vector<std::int32_t> rec(244);
      std::memcpy(rec.data(), &b, sizeof b);
      if (mode) {
        BEAMMODE(sv, g.A.data(), nullptr, 0, g.M.data(), nullptr, 0, X.data(), Y.data(), Z.data(), rec.data(), 244,
                 1, w);
      } else {
        std::vector<float> st(2 * 27);
        ElementPassArgs a;
        a.DU = g.DU.data(), a.GA = g.A.data(), a.GR = g.R.data(), a.X = X.data(), a.Y = Y.data(), a.Z = Z.data();
        a.ELREC = rec.data(), a.ELSTAT = st.data(), a.nslot = 1;
        BELPC(sv, a, w);
      }
    }
  }
  std::vector<double> dense() const {
    const int m = 6 * n;
    std::vector<double> A(m * m);
    for (int i = 1; i <= m; ++i)
      for (int j = 1; j <= m; ++j) A[(i - 1) * m + j - 1] = g.K(i, j);
    return A;
  }
};

}  // namespace

TEST(BeamKernels, ReleaseOrder) {
  struct Case {
    int kbeam, nfirst;
    int lord[12];
  };
  const Case cases[] = {
      {1, 11, {1, 2, 3, 4, 7, 8, 9, 10, 11, 12, 5, 6}},
      {2, 9, {1, 2, 3, 4, 7, 8, 9, 10, 5, 6, 11, 12}},
      {-1, 11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {0, 13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {5, 13, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
  };
  for (const Case& c : cases) {
    int ipos[12], lord[12], nf = 0;
    COBMDOF(ipos, lord, c.kbeam, nf);
    EXPECT_EQ(nf, c.nfirst) << c.kbeam;
    for (int k = 0; k < 12; ++k) {
      EXPECT_EQ(lord[k], c.lord[k]) << c.kbeam << " " << k;
      EXPECT_EQ(lord[ipos[k] - 1], k + 1) << c.kbeam;
    }
  }
}

TEST(BeamKernels, AxesAndStiffness) {
  BEAMDT b = beam();
  float L, T[9], TT[9];
  BMCTRANS(b, BX, BY, BZ, L, T, TT);
  EXPECT_FLOAT_EQ(L, 2);
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(T[i], i % 4 == 0 ? 1 : 0) << i;
  b.K = -3;  // mirrored: y and z reversed
  BMCTRANS(b, BX, BY, BZ, L, T, TT);
  EXPECT_FLOAT_EQ(T[4], -1);
  EXPECT_FLOAT_EQ(T[8], -1);
  EXPECT_FLOAT_EQ(TT[0], 1);

  float K[144];
  b = beam();
  BMSTIF(b, 1.0f, K, 2);
  EXPECT_FLOAT_EQ(at(K, 1, 1), 2e8f * 0.02f / 2);
  EXPECT_FLOAT_EQ(at(K, 2, 6), 6 * 2e8f * 2e-5f / 4);
  EXPECT_FLOAT_EQ(at(K, 3, 5), -6 * 2e8f * 1e-5f / 4);
  EXPECT_FLOAT_EQ(at(K, 6, 12), 2 * 2e8f * 2e-5f / 2);
  for (int i = 1; i <= 12; ++i)
    for (int j = 1; j <= 12; ++j) EXPECT_EQ(at(K, i, j), at(K, j, i));
  // Rigid translation in y and a rigid rotation about z carry no force.
  float u[12] = {0, 1, 0, 0, 0, 0.5f, 0, 2, 0, 0, 0, 0.5f}, f[12] = {}, FS[12] = {};
  BMFORCE(b, u, K, FS, f, 2, 1, false, 0, 0);
  for (float v : f) EXPECT_NEAR(v, 0, 1e-2);
  b.KBEAM = 14;
  BMSTIF(b, 1.0f, K, 2);
  for (int i = 0; i < 144; ++i) EXPECT_EQ(K[i], i == 3 * 12 + 3 ? 8e7f * 2e-5f / 2 : 0.0f) << i;
  b.KBEAM = -12;
  BMSTIF(b, 0.5f, K, 2);
  EXPECT_FLOAT_EQ(at(K, 8, 8), 12 * 1e8f * 2e-5f / 8);
  b.KBEAM = 3;
  for (int i = 0; i < 6; ++i) b.SPRK[i] = 10.0f * (i + 1);
  BMSTIF(b, 1.0f, K, 2);
  EXPECT_EQ(at(K, 4, 4), 40);
  EXPECT_EQ(at(K, 4, 10), -40);
  EXPECT_EQ(at(K, 1, 2), 0);
}

TEST(BeamKernels, CondensationAndRecovery) {
  BEAMDT b = beam(1);
  float K[144], KC[144], BKW[144], BKC[96];
  BMSTIF(b, 1.0f, K, 2);
  int ipos[12], lord[12], nf;
  COBMDOF(ipos, lord, 1, nf);
  BMSCELSTF(KC, K, BKW, BKC, 1, nf, 1, ipos);
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(at(KC, 5, i), 0);
    EXPECT_EQ(at(KC, i, 6), 0);
  }
  EXPECT_EQ(at(KC, 1, 1), at(K, 1, 1));
  // A propped end: the transverse stiffness at I becomes 3 EI / L^3.
  EXPECT_NEAR(at(KC, 2, 2), 3 * 2e8f * 2e-5f / 8, 1e-2);
  for (int code : {0, 3, 14}) {
    BMSCELSTF(KC, K, BKW, BKC, code, 13, 1, ipos);
    EXPECT_EQ(std::memcmp(KC, K, sizeof K), 0) << code;
  }
  // Recovery: K DUL is zero at the released DOFs, the others are kept.
  float dul[12] = {0, 0.01f, 0, 0, 0.3f, -0.2f, 0, 0, 0.02f, 0, 0.05f, 0.1f}, f[12] = {}, FS[12] = {};
  release_recovery(K, dul, 1, nf, ipos);
  EXPECT_EQ(dul[1], 0.01f);
  EXPECT_EQ(dul[11], 0.1f);
  BMFORCE(b, dul, K, FS, f, 2, 1, false, 0, 0);
  EXPECT_NEAR(f[4], 0, 1e-2);
  EXPECT_NEAR(f[5], 0, 1e-2);
  EXPECT_GT(std::fabs(f[1]), 1.0f);
}

TEST(BeamKernels, ForcesTransformsAndMasses) {
  BEAMDT b = beam(3);
  float K[144], F[12], FS[12] = {};
  for (int i = 0; i < 6; ++i) b.SPRK[i] = 5;
  BMSTIF(b, 1, K, 2);
  float equal[12] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
  BMFORCE(b, equal, K, FS, F, 2, 1, false, 0, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(FS[i], 0);
  b = beam(-13);
  BMSTIF(b, 1, K, 2);
  float u[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  BMFORCE(b, u, K, FS, F, 2, 1, false, 0, 0);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(F[i], i == 8 ? at(K, 9, 9) : 0.0f) << i;
  // Previous steps' temperature with no displacement.
  b = beam();
  std::fill(FS, FS + 12, 0.0f);
  FS[7] = 3;
  float zero[12] = {};
  BMSTIF(b, 1, K, 2);
  BMFORCE(b, zero, K, FS, F, 2, 0.5f, true, 1e-4f, 2e-3f);
  EXPECT_FLOAT_EQ(FS[6], -0.02f * 1e-4f * 0.5f * 2e8f);
  EXPECT_FLOAT_EQ(FS[0], -FS[6]);
  EXPECT_FLOAT_EQ(FS[11], 2e-5f * 2e-3f * 0.5f * 2e8f);
  EXPECT_FLOAT_EQ(FS[5], -FS[11] - 3 * 2);

  // Rotary masses take squared cosines: a member along X turned 45 degrees
  // about X keeps mb about Y and Z.
  const float c = std::sqrt(0.5f);
  const float TT[9] = {1, 0, 0, 0, c, -c, 0, c, c};  // columns: global X, Y, Z components of x, y, z
  float MV[12];
  b = beam();
  BLMASS(b, MV, 2, TT);
  const float m = 0.5f * 7.8f * 0.02f * 2, mb = m * 4 / 12, mt = m * 2e-5f / 0.02f;
  EXPECT_FLOAT_EQ(MV[0], m);
  EXPECT_FLOAT_EQ(MV[3], mt);
  EXPECT_NEAR(MV[4], mb, 1e-6);
  EXPECT_NEAR(MV[5], mb, 1e-6);

  const float I[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, dst[12];
  BMLGTRANS(src, dst, I);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(dst[i], src[i]);
  const float P[3] = {2, 0, 0}, Q[3] = {0, 3, 0};
  float out[4];
  BMCROSS(P, Q, out);
  EXPECT_EQ(out[2], 1);
  EXPECT_EQ(out[3], 6);
  BMVECTOR(out, 1, 1, 1, 1, 4, 5);
  EXPECT_EQ(out[3], 5);
  EXPECT_FLOAT_EQ(out[1], 0.6f);
  float xo, yo, xf = 1, yf = 2;
  BCORD(0, 1, 1, 0, 10, 20, xo, yo, xf, yf);
  EXPECT_EQ(xo, 10);
  EXPECT_EQ(yo, 21);
  EXPECT_EQ(xf, 1);
  xf = 1e30f;
  BCORD(0, 1, 1, 0, 10, 20, xo, yo, xf, yf);
  EXPECT_EQ(xf, 10);
  EXPECT_EQ(yf, 19);
}

TEST(BeamPass, CantileverAtAnyMesh) {
  // Tip load P in global Y: PL^3 / 3EI, plus PL / (k G A) with shear
  // deformation, for 1, 3 and 8 elements.
  const float L = 3, P = 10;
  for (int shear : {0, 1}) {
    BEAMDT proto = beam();
    proto.ISHEAR = static_cast<float>(shear), proto.SHRY = proto.SHRZ = 0.8f;
    for (int n : {1, 3, 8}) {
      Cantilever c(n, L, proto, false);
      std::vector<double> f(6 * n, 0.0);
      f[6 * (n - 1) + 1] = P;
      const std::vector<double> u = solve(c.dense(), f);
      const double EI = 2e8 * 2e-5, exact = P * L * L * L / (3 * EI) + (shear ? P * L / (0.8 * 8e7 * 0.02) : 0.0);
      EXPECT_NEAR(u[6 * (n - 1) + 1] / exact, 1.0, 1e-4) << n << " " << shear;
    }
  }
}

TEST(BeamPass, FirstFrequencyOfTenElements) {
  // Lumped masses of the mode pass: 1.8751^2 sqrt(EI / (rho A L^4)) within
  // 1 per cent (inverse iteration on K^-1 M).
  const float L = 4;
  Cantilever c(10, L, beam(), true);
  const int m = 60;
  const std::vector<double> A = c.dense();
  std::vector<double> x(m, 1.0), y;
  double lambda = 0;
  for (int it = 0; it < 200; ++it) {
    std::vector<double> mx(m);
    for (int i = 0; i < m; ++i) mx[i] = c.g.M[i] * x[i];
    y = solve(A, mx);
    double num = 0, den = 0;
    for (int i = 0; i < m; ++i) num += x[i] * mx[i], den += y[i] * c.g.M[i] * x[i];
    lambda = num / den;
    double s = 0;
    for (double v : y) s = std::max(s, std::fabs(v));
    for (int i = 0; i < m; ++i) x[i] = y[i] / s;
  }
  const double exact = 1.8751 * 1.8751 * std::sqrt(2e8 * 1e-5 / (7.8 * 0.02 * std::pow(L, 4)));
  // Bending about member y (AIY, the weaker axis) gives the first mode.
  EXPECT_NEAR(std::sqrt(lambda) / exact, 1.0, 0.01);
}

TEST(BeamPass, HingedLinkCarriesNoMoment) {
  // A link hinged at both ends, its nodes turned and moved across: no end
  // force at all (a mechanism in bending), with or without a prior state.
  for (int istatf : {0, 1}) {
    Global g(12);
    BEAMDT b = beam(2);
    auto p = std::make_unique<stest::Pass>(g, b, 27, std::vector<float>(BX, BX + 3), std::vector<float>(BY, BY + 3),
                                           std::vector<float>(BZ, BZ + 3));
    p->a.ISTATF = istatf;
    const float du[12] = {0, 0.01f, 0.02f, 0, 0.3f, 0.2f, 0, 0.03f, -0.01f, 0, -0.1f, 0.4f};
    std::copy(du, du + 12, g.DU.begin());
    BeamWork w;
    BELPC(p->sv, p->a, w);
    const float* FS = p->slot(11) + 2;
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(FS[i], 0, 1e-2) << i;
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(g.R[i], 0, 1e-2) << i;
    EXPECT_FLOAT_EQ(p->slot(11)[14], 2);
    EXPECT_FLOAT_EQ(p->slot(11)[0], 1);
  }
}

TEST(BeamPass, HingeInTheFirstStep) {
  // KBEAM 1: the end forces of the first step show no moment at the hinge.
  Global g(12);
  auto p = std::make_unique<stest::Pass>(g, beam(1), 27, std::vector<float>(BX, BX + 3),
                                         std::vector<float>(BY, BY + 3), std::vector<float>(BZ, BZ + 3));
  g.DU[7] = 0.01f, g.DU[4] = 0.2f, g.DU[5] = 0.1f;
  BeamWork w;
  BELPC(p->sv, p->a, w);
  const float* FS = p->slot(11) + 2;
  EXPECT_NEAR(FS[4], 0, 1e-2);
  EXPECT_NEAR(FS[5], 0, 1e-2);
  EXPECT_NEAR(FS[7], 3 * 2e8f * 2e-5f / 8 * 0.01f, 1);
}

TEST(BeamPass, InactiveAndDeadElements) {
  Global g(12);
  BEAMDT b = beam();
  auto p = std::make_unique<stest::Pass>(g, b, 27, std::vector<float>(BX, BX + 3), std::vector<float>(BY, BY + 3),
                                         std::vector<float>(BZ, BZ + 3));
  p->a.ISTATF = 1, p->a.IACTC = 3;
  for (int i = 0; i < 27; ++i) p->slot(10)[i] = static_cast<float>(i + 5);
  g.DU[1] = 1;
  BeamWork w;
  BELPC(p->sv, p->a, w);
  EXPECT_EQ(p->slot(11)[0], 1);
  for (int i = 1; i < 27; ++i) EXPECT_EQ(p->slot(11)[i], i + 5) << i;
  for (float v : g.R) EXPECT_EQ(v, 0);
  for (float v : g.A) EXPECT_EQ(v, 0);
}

// Lumped masses of the beam of `beam()` along X with its orientation on Y
// (L 2, m = DENS AREA L / 2 = 0.156): m on the translations, TORJ m / AREA
// about X and m L^2 / 12 about Y and Z.
std::vector<double> lumped_masses() {
  const double m = 0.5 * 7.8 * 0.02 * 2, torsion = 2e-5 * m / 0.02, bending = m * 4 / 12;
  return {m, m, m, torsion, bending, bending, m, m, m, torsion, bending, bending};
}

// The implicit dynamic terms (Wilson theta 1.4, Newmark 0.3 and 0.6,
// Rayleigh damping 0.2 and 0.001 from the element's ratio 0.5), against the
// same pass without them: the matrix (1 + be c) K + (a0 + ae c) diag(MV),
// the out-of-balance a0 MV W1 + G / (B TH DT) be K W2.
TEST(BeamPass, ImplicitDynamicTerms) {
  const double TH = 1.4, B = 0.3, G = 0.6, DT = 0.01, ae = 0.4 * 0.5, be = 0.002 * 0.5;
  auto run = [&](int ianal, Global& g) {
    auto p = std::make_unique<stest::Pass>(g, beam(), 27, std::vector<float>(BX, BX + 3),
                                           std::vector<float>(BY, BY + 3), std::vector<float>(BZ, BZ + 3));
    p->sv.IANAL = ianal, p->sv.DT = 0.01f, p->sv.THETA = 1.4f, p->sv.BETA = 0.3f, p->sv.GAMMA = 0.6f;
    p->sv.ADAMP = 0.4f, p->sv.BDAMP = 0.002f;
    p->damping(1, 0.5f);
    for (int i = 0; i < 12; ++i) g.V[i] = 0.1f * (i + 1), g.AC[i] = 1.0f - 0.3f * i;
    BeamWork w;
    BELPC(p->sv, p->a, w);
  };
  Global st(12), dy(12);
  run(2, st);  // no mass or damping terms
  run(3, dy);
  for (float r : st.R) ASSERT_EQ(r, 0.0f);  // no increment, no load
  const std::vector<double> MV = lumped_masses();
  const double thdt = TH * DT, a0 = 1 / (B * thdt * thdt), c = G / (B * TH * TH * TH * DT);
  const double v1 = thdt - (1 - G / (TH * TH * B)) * ae / a0;
  const double c1 = (0.5 - B) * thdt * thdt - (1 - G / (2 * B * TH)) * DT * ae / a0;
  const double v2 = (1 - B / G) * thdt, c2 = (0.5 - B / G) * thdt * thdt;
  for (int i = 1; i <= 12; ++i) {
    double KW2 = 0;
    for (int j = 1; j <= 12; ++j) {
      const double vel = 0.1 * j, acc = 1.0 - 0.3 * (j - 1);
      KW2 += st.K(i, j) * (v2 * vel + c2 * acc);
      const double want = (1 + be * c) * st.K(i, j) + (i == j ? (a0 + ae * c) * MV[i - 1] : 0.0);
      EXPECT_NEAR(dy.K(i, j), want, 2e-6 * std::fabs(want) + 1e-3) << i << " " << j;
    }
    const double W1 = v1 * 0.1 * i + c1 * (1.0 - 0.3 * (i - 1));
    const double want = a0 * MV[i - 1] * W1 + G / (B * TH * DT) * be * KW2;
    EXPECT_NEAR(dy.R[i - 1], want, 1e-5 * std::fabs(want) + 1e-3) << i;
  }
}

// The explicit step (NSYM 2): the diagonal gets (1 + ae DT / 2) MV / DT^2
// whatever IRFORM is, and so it does for a beam removed in the cycle, which
// adds nothing else.
TEST(BeamPass, ExplicitDiagonalOfARemovedBeam) {
  const std::vector<double> MV = lumped_masses();
  for (int iactc : {0, 1}) {
    Global g(12, 2);
    auto p = std::make_unique<stest::Pass>(g, beam(), 27, std::vector<float>(BX, BX + 3),
                                           std::vector<float>(BY, BY + 3), std::vector<float>(BZ, BZ + 3));
    p->sv.IANAL = 3, p->sv.DT = 0.01f, p->sv.ADAMP = 0.4f;
    p->damping(1, 0.5f);
    p->a.IACTC = iactc, p->a.IRFORM = 0;
    BeamWork w;
    BELPC(p->sv, p->a, w);
    for (int i = 0; i < 12; ++i) {
      const double want = (1 + 0.2 * 0.01 / 2) * MV[i] / (0.01 * 0.01);
      EXPECT_NEAR(g.A[i], want, 1e-6 * want) << "IACTC " << iactc << " " << i;
      EXPECT_EQ(g.R[i], 0.0f) << "IACTC " << iactc << " " << i;  // no increment: no force
    }
    // With an increment only the beam in the model loads the mesh.
    std::fill(g.A.begin(), g.A.end(), 0.0f);
    g.DU[6] = 1e-4f;
    BELPC(p->sv, p->a, w);
    double r = 0;
    for (float v : g.R) r += std::fabs(v);
    if (iactc == 1) EXPECT_EQ(r, 0.0) << "a removed beam adds no force";
    else EXPECT_GT(r, 0.0);
    const double want = (1 + 0.2 * 0.01 / 2) * MV[0] / (0.01 * 0.01);
    EXPECT_NEAR(g.A[0], want, 1e-6 * want);
  }
}

TEST(BeamRecord, Refusals) {
  const float X[4] = {0, 2, 0, 1}, Y[4] = {0, 0, 1, 0}, Z[4] = {};
  struct Case {
    const char* text;
    BEAMDT b;
    float damp;
  };
  auto with = [](auto f) {
    BEAMDT b = beam();
    f(b);
    return b;
  };
  const Case cases[] = {
      {"", beam(), 0},
      {" GV3DIP.DAT: BEAM 1 HAS NO ORIENTATION NODE (K = 0)", with([](BEAMDT& b) { b.K = 0; }), 0},
      {" GV3DIP.DAT: BEAM 1: ORIENTATION NODE 9 DOES NOT EXIST", with([](BEAMDT& b) { b.K = 9; }), 0},
      {" GV3DIP.DAT: BEAM 1 HAS ZERO LENGTH", with([](BEAMDT& b) { b.J = 1; }), 0},
      {" GV3DIP.DAT: BEAM 1: THE ORIENTATION POINT LIES ON THE BEAM AXIS", with([](BEAMDT& b) { b.K = 4; }), 0},
      {" GV3DIP.DAT: BEAM 1: ELEMENT CODE -3 IS NOT DEFINED", beam(-3), 0},
      {" GV3DIP.DAT: BEAM 1: AREA MUST BE POSITIVE", with([](BEAMDT& b) { b.AREA = 0; }), 0},
      {" GV3DIP.DAT: BEAM 1: A RELEASED END NEEDS POSITIVE AIY AND AIZ", with([](BEAMDT& b) {
         b.KBEAM = -1, b.AIZ = 0;
       }),
       0},
      {" GV3DIP.DAT: BEAM 1: DAMPING RATIO BELOW 0", beam(), -0.1f},
  };
  for (const Case& c : cases) EXPECT_EQ(beam_refusal(c.b, 4, X, Y, Z, c.damp), c.text);
}

using BeamStop = gruv::testing::TempJobTest;

TEST_F(BeamStop, ZeroPivotTakesTheFatalPath) {
  // A released end with no bending stiffness (as a record that passed no
  // check would hold) ends the run with the element named.
  Global g(12);
  BEAMDT b = beam(1);
  b.AIY = b.AIZ = 0;
  stest::Pass p(g, b, 27, std::vector<float>(BX, BX + 3), std::vector<float>(BY, BY + 3),
                std::vector<float>(BZ, BZ + 3));
  BeamWork w;
  std::FILE* console = std::tmpfile();
  fio::set_console_streams(console, stdin);
  const int code = stop_code([&] { BELPC(p.sv, p.a, w); });
  fio::set_console_streams(stdout, stdin);
  std::fclose(console);
  EXPECT_EQ(code, 1);
  const std::string line = " ZERO PIVOT IN THE RELEASED-DISPLACEMENT SOLVE OF BEAM ELEMENT 1";
  EXPECT_EQ(read(job / "ERROR.TMP"), line + "\n");
  // Handed over in two lines, broken between words.
  std::string first = " ZERO PIVOT IN THE RELEASED-DISPLACEMENT SOLVE OF BEAM";
  std::string second = " ELEMENT 1";
  first.resize(60, ' ');
  second.resize(60, ' ');
  EXPECT_EQ(read(job / "MESSAGE.INP"), fio::liwrite(2) + "\n" + first + "\n" + second + "\n");
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

TEST(BeamPass, BoundaryChangeAndSprings) {
  // IBCCHG 1: one alternate record a call, the end force in global axes at
  // a restrained DOF goes to the release vector; the gather skips it.
  // KBEAM 3 springs: the force of spring i is SPRK(i) times the difference.
  Global g(12);
  BEAMDT b = beam(3);
  for (int i = 0; i < 6; ++i) b.SPRK[i] = 100.0f * (i + 1);
  stest::Pass p(g, b, 27, std::vector<float>(BX, BX + 3), std::vector<float>(BY, BY + 3),
                std::vector<float>(BZ, BZ + 3));
  BEAMDT alt = b;
  alt.LM[1] = -2;
  int reads = 0;
  p.sv.IBCCHG = 1;
  p.sv.alt_record = [&](std::int32_t* rec) {
    ++reads;
    std::memcpy(rec, &alt, sizeof alt);
    return true;
  };
  g.DU[1] = 5, g.DU[7] = 0.01f;  // DOF 2 skipped (restrained), DOF 8 moves
  BeamWork w;
  BELPC(p.sv, p.a, w);
  EXPECT_EQ(reads, 1);
  const float* FS = p.slot(11) + 2;
  EXPECT_FLOAT_EQ(FS[1], 200 * (0 - 0.01f));
  EXPECT_FLOAT_EQ(FS[7], -200 * (0 - 0.01f));
  EXPECT_FLOAT_EQ(g.REL[1], FS[1]);  // G(2) = T FL, T the identity
  p.a.IACTC = 3;
  BELPC(p.sv, p.a, w);
  EXPECT_EQ(reads, 2);
}
