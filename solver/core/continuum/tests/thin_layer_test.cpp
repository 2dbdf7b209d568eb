// Thin-layer element: with an isotropic elastic layer law the element is the
// solid it stands for (stiffness, stresses turned into the face frame,
// residual forces), rigid motions load nothing, the residual of a normal
// stress across the layer is along the face normal, and the passes send
// only word 31 = 4.0 to the thin layer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/input_checks.h"
#include "solver/core/continuum/solid_element.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/continuum/thin_layer.h"

namespace {

using namespace solver::continuum;
namespace er = solver::runctl::elrec::cont;

constexpr int NSTRES = 30, NGPS = 9;
constexpr float E = 2000.0f, NU = 0.25f;
constexpr float G = E / (2.0f * (1.0f + NU));
constexpr float KB = E / (3.0f * (1.0f - 2.0f * NU));

// Class 11, type 4, separated form, elastic: cohesion and tensile strength
// far above the stresses of the tests.
std::vector<float> layer_props(float w31 = 4.0f) {
  std::vector<float> p(133, 0.0f);
  p[1] = 11.0f;
  p[30] = w31;
  p[31] = E;
  p[32] = G;
  p[33] = 0.1f;     // joint thickness (joint forms only)
  p[34] = -1.0f;    // separated form
  p[35] = 1.0e8f;   // cohesion
  p[36] = 0.5f;     // friction angle
  p[46] = NU;
  p[47] = 1.0e8f;   // tensile strength
  return p;
}

// A rotated, distorted hexahedron or a wedge (slots 4 and 8 empty).
struct Element {
  std::vector<std::int32_t> rec;
  CurrentElement ce;
  StepWords st;
  ElementWork w{NGPS, 8};
  std::vector<float> state = std::vector<float>((NGPS + 8) * NSTRES, 0.0f);
  float DCEN[36] = {}, DEPSC[6] = {};
  std::vector<float> EKS = std::vector<float>(3600);
  std::vector<double> ESTIFF = std::vector<double>(3600);

  Element(int ks, bool wedge) {
    const std::vector<int> slots = wedge ? std::vector<int>{1, 2, 3, 5, 6, 7} : std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
    rec = ctest::element_record(slots, 8, 2, 2, 2, 1, ks, 17);
    ce.ELREC = rec.data();
    ce.IELSHP = wedge ? WEDGE : HEXAHEDRON;
    // Rotation about (1, 2, 2)/3 by 0.7 rad and unequal edges.
    const double a = 0.7, c = std::cos(a), s = std::sin(a), n[3] = {1 / 3.0, 2 / 3.0, 2 / 3.0};
    double R[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const double eps = (i == j ? 1 : 0);
        double cr = 0;
        const int k = 3 - i - j;
        if (i != j) cr = ((j == (i + 1) % 3) ? -1 : 1) * n[k];
        R[i][j] = c * eps + (1 - c) * n[i] * n[j] + s * cr;
      }
    const double L[3] = {1.5, 1.0, 0.4};
    double A[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) A[i][j] = R[i][j] * L[j];
    ctest::hexa_corners(ce, A, wedge ? 0.0 : 0.15);
    if (wedge) {  // slot 3 of the wedge at the hexahedron's corner 3, no slots 4, 8
      ce.XEL[3] = ce.YEL[3] = ce.ZEL[3] = 0.0f;
      ce.XEL[7] = ce.YEL[7] = ce.ZEL[7] = 0.0f;
    }
    st.NGPS = NGPS;
    st.NSTRES = NSTRES;
    st.DT = 1.0f;
  }
  void layer(const float* U, const std::vector<float>& props, int NSYM = 0, int IACT = 0) {
    TELSDK(NSYM, 1, 24, U, nullptr, state.data(), props.data(), DCEN, EKS.data(), DEPSC, 0.0f, 0.0f, 1, 0, NGPS, 8,
           IACT, NSTRES, ESTIFF.data(), st, ce, w);
  }
  void solid(const float* U, int NSYM = 0) {
    rec[er::KS - 1] = 0;
    const auto props = ctest::elastic_props(KB, G);
    ELSDK(NSYM, 1, 24, U, nullptr, state.data(), props.data(), DCEN, EKS.data(), DEPSC, 0.0f, 0.0f, 1, 0, NGPS, 8, 0,
          NSTRES, ESTIFF.data(), st, ce, w);
  }
  float S(int slot, int word) const { return state[(slot - 1) * NSTRES + word - 1]; }
};

double max_abs(const std::vector<double>& v) {
  double m = 0;
  for (double x : v) m = std::max(m, std::fabs(x));
  return m;
}

// A linear displacement field u = G x in element order (x block, y, z).
void linear_field(const CurrentElement& ce, const double Gm[3][3], float* U) {
  for (int a = 0; a < 8; ++a) {
    const double x[3] = {ce.XEL[a], ce.YEL[a], ce.ZEL[a]};
    for (int d = 0; d < 3; ++d) U[8 * d + a] = float(Gm[d][0] * x[0] + Gm[d][1] * x[1] + Gm[d][2] * x[2]);
  }
}

TEST(ThinLayer, IsotropicLayerHasTheStiffnessOfTheSolidOnEveryFace) {
  // Reference: the same element as a solid with the elastic law of the same
  // E and nu, 2 x 2 x 2 points, no incompatible modes. Tolerance: 2e-6 of
  // the largest entry (single-precision geometry and material matrices).
  for (bool wedge : {false, true})
    for (int ks = 1; ks <= 6; ++ks) {
      if (wedge && ks == 4) continue;
      for (int nsym : {0, 1}) {
        Element ref(ks, wedge), tl(ks, wedge);
        const float U[24] = {};
        ref.solid(U, nsym);
        tl.layer(U, layer_props(), nsym);
        const double tol = 2e-6 * max_abs(ref.ESTIFF);
        for (int j = 0; j < 24; ++j)
          for (int i = 0; i < 24; ++i) {
            ASSERT_NEAR(tl.ESTIFF[60 * j + i], ref.ESTIFF[60 * j + i], tol)
                << "wedge " << wedge << " face " << ks << " nsym " << nsym << " (" << i << "," << j << ")";
            ASSERT_EQ(tl.EKS[60 * j + i], float(tl.ESTIFF[60 * j + i]));
          }
        // Bulk word: the mean of the normal block of the layer law, E / (3 (1 - 2 nu)).
        EXPECT_NEAR(tl.S(2, 8), KB, 1e-3 * KB);
        if (wedge) continue;
        // Six rigid modes: the zero eigenvalues (relative 1e-6).
        const auto ev = ctest::eigenvalues(tl.ESTIFF.data(), 24, 60);
        for (int k = 0; k < 6; ++k) EXPECT_LT(std::fabs(ev[k]), 1e-6 * ev.back()) << ks;
        EXPECT_GT(ev[6], 1e-3 * ev.back()) << ks;
      }
    }
}

TEST(ThinLayer, StressesAreTheSolidsInTheFaceFrameAndForcesAgree) {
  // A field with stretch across and shear along the layer; the layer's
  // local stresses are T sigma T^T of the solid's (sigma in global axes),
  // and both residuals are the same global forces (tolerance 1e-5 of the
  // largest force).
  const double Gm[3][3] = {{1e-3, 4e-4, -2e-4}, {1e-4, -5e-4, 3e-4}, {6e-4, 2e-4, 2e-3}};
  for (int ks : {1, 3, 5, 6}) {
    Element ref(ks, false), tl(ks, false);
    float U[24];
    linear_field(ref.ce, Gm, U);
    ref.solid(U);
    tl.layer(U, layer_props());
    const float* F = tl.w.layer.TFRAME;
    auto Tm = [&](int r, int c) { return double(F[4 * r + c]); };
    for (int slot : {1, 2, 9, 10, 17}) {
      double sg[3][3];
      const int vi[3][3] = {{1, 4, 6}, {4, 2, 5}, {6, 5, 3}};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) sg[i][j] = ref.S(slot, vi[i][j]);
      for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) {
          double v = 0;
          for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) v += Tm(i, k) * sg[k][l] * Tm(j, l);
          EXPECT_NEAR(tl.S(slot, vi[i][j]), v, 2e-4 * E * 2e-3) << "face " << ks << " slot " << slot;
        }
    }
    float Rs[60], Rf[60], Rl[60], Rlf[60];
    TPELRLV(ref.state.data(), 1, nullptr, 0, Rs, Rf, NGPS, 0, 0, 0, 0, NSTRES, ref.st, ref.ce, ref.w);
    tl.rec[er::KS - 1] = ks;
    Rlf[0] = 12345.0f;
    TTPELRLV(tl.state.data(), 1, nullptr, 0, Rl, Rlf, NGPS, 0, 0, 0, 0, NSTRES, tl.st, tl.ce, tl.w);
    EXPECT_EQ(Rlf[0], 12345.0f);  // dry layer: the fluid vector is not written
    double fmax = 0;
    for (int i = 0; i < 24; ++i) fmax = std::max(fmax, double(std::fabs(Rs[i])));
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(Rl[i], Rs[i], 1e-5 * fmax) << "face " << ks << " " << i;
    // And the residual is -K U of the layer (linear law).
    for (int i = 0; i < 24; ++i) {
      double ku = 0;
      for (int j = 0; j < 24; ++j) ku += tl.ESTIFF[60 * j + i] * U[j];
      EXPECT_NEAR(Rl[i], -ku, 1e-4 * fmax) << i;
    }
  }
}

TEST(ThinLayer, FaceFrameAndThroughThicknessStretch) {
  // Unit brick, face 5 on z = +1/2 (slots 1-4): e1 from slot 3 to slot 4,
  // e3 = e1 x (slot 2 - slot 3) = (1,0,0) x (0,1,0) = +z.
  Element tl(5, false);
  const double I[3][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}};
  ctest::hexa_corners(tl.ce, I, 0.0);
  float F[20], XL[20], YL[20], ZL[20];
  TCTRANS(tl.ce.XEL, tl.ce.YEL, tl.ce.ZEL, F, 5, XL, YL, ZL, 8, HEXAHEDRON);
  const float e1[3] = {1, 0, 0}, e2[3] = {0, 1, 0}, e3[3] = {0, 0, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(F[k], e1[k]);
    EXPECT_FLOAT_EQ(F[4 + k], e2[k]);
    EXPECT_FLOAT_EQ(F[8 + k], e3[k]);
  }
  EXPECT_FLOAT_EQ(F[3], 1.0f);    // edge 3-4
  EXPECT_FLOAT_EQ(F[15], 1.0f);   // edge 3-2
  EXPECT_FLOAT_EQ(F[19], std::sqrt(2.0f));  // diagonal 3-1
  // Face 6 (slots 6 5 8 7, z = -1/2): the normal points the other way.
  TCTRANS(tl.ce.XEL, tl.ce.YEL, tl.ce.ZEL, F, 6, XL, YL, ZL, 8, HEXAHEDRON);
  EXPECT_FLOAT_EQ(F[10], -1.0f);
  // Face 1 (slots 5 6 2 1, y = +1/2): e1 = slot 1 - slot 2 = +x, u2 =
  // slot 6 - slot 2 = -z, so e3 = +y, and the local z of every slot is e3 . P.
  TCTRANS(tl.ce.XEL, tl.ce.YEL, tl.ce.ZEL, F, 1, XL, YL, ZL, 8, HEXAHEDRON);
  EXPECT_FLOAT_EQ(F[9], 1.0f);
  for (int a = 0; a < 8; ++a) EXPECT_FLOAT_EQ(ZL[a], tl.ce.YEL[a]);
  // A stretch across face 1 shows only in the local zz strain.
  const double Gm[3][3] = {{0, 0, 0}, {0, 1e-3, 0}, {0, 0, 0}};
  float U[24];
  linear_field(tl.ce, Gm, U);
  tl.rec[er::KS - 1] = 1;
  tl.layer(U, layer_props());
  EXPECT_NEAR(tl.DEPSC[2], 1e-3, 1e-9);
  for (int k : {0, 1, 3, 4, 5}) EXPECT_NEAR(tl.DEPSC[k], 0.0, 1e-9) << k;
  EXPECT_NEAR(tl.S(5, 23), 1e-3, 1e-9);   // accumulated local zz of a point
  const float l1 = (1 - NU) * E / ((1 + NU) * (1 - 2 * NU)), l2 = NU * E / ((1 + NU) * (1 - 2 * NU));
  EXPECT_NEAR(tl.S(5, 3), l1 * 1e-3, 1e-4);
  EXPECT_NEAR(tl.S(5, 1), l2 * 1e-3, 1e-4);
}

TEST(ThinLayer, RigidMotionsLoadNothing) {
  // u = c + W x with W antisymmetric (a small rotation): zero strain at every
  // slot and zero residual. Tolerances: the gathered displacements (about
  // 0.3) round at 3e-8, which over edges of 0.4 gives strains of 1e-7; 1e-6
  // is used, and E x 1e-6 x the face areas (about 1e-2) for the forces.
  const double W[3][3] = {{0, -1e-3, 4e-4}, {1e-3, 0, -7e-4}, {-4e-4, 7e-4, 0}};
  for (int ks : {2, 4, 5}) {
    Element tl(ks, false);
    float U[24];
    linear_field(tl.ce, W, U);
    for (int a = 0; a < 8; ++a) U[a] += 0.3f, U[8 + a] -= 0.2f, U[16 + a] += 0.1f;
    tl.layer(U, layer_props());
    for (int slot = 1; slot <= NGPS + 8; ++slot)
      for (int k = 1; k <= 6; ++k) EXPECT_NEAR(tl.S(slot, 20 + k), 0.0f, 1e-6) << ks << " " << slot << " " << k;
    float Rs[60], Rf[60];
    TTPELRLV(tl.state.data(), 1, nullptr, 0, Rs, Rf, NGPS, 0, 0, 0, 0, NSTRES, tl.st, tl.ce, tl.w);
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(Rs[i], 0.0f, 1e-2) << ks << " " << i;
  }
}

TEST(ThinLayer, NormalStressAcrossTheLayerActsAlongTheNormal) {
  // Every slot holds only szz = p: local x, y forces vanish, so each node's
  // global force is parallel to e3, and the forces sum to zero (1e-5).
  const float p = -50.0f;
  for (bool wedge : {false, true}) {
    Element tl(wedge ? 5 : 3, wedge);
    for (int slot = 1; slot <= NGPS; ++slot) tl.state[(slot - 1) * NSTRES + 2] = p;
    float Rs[60], Rf[60];
    tl.st.IRELSW = 1;
    TTPELRLV(tl.state.data(), 1, nullptr, 0, Rs, Rf, NGPS, 0, 0, 0, 0, NSTRES, tl.st, tl.ce, tl.w);
    ThinLayerFrame f;
    TCTRANS(tl.ce.XEL, tl.ce.YEL, tl.ce.ZEL, f.TFRAME, tl.rec[er::KS - 1], f.XL, f.YL, f.ZL, 8, tl.ce.IELSHP);
    const float* e3 = f.TFRAME + 8;
    double sum[3] = {}, fmax = 0;
    for (int a = 0; a < 8; ++a) {
      const double F[3] = {Rs[a], Rs[8 + a], Rs[16 + a]};
      const double along = F[0] * e3[0] + F[1] * e3[1] + F[2] * e3[2];
      for (int d = 0; d < 3; ++d) {
        EXPECT_NEAR(F[d], along * e3[d], 1e-4 * std::fabs(p)) << wedge << " node " << a << " " << d;
        sum[d] += F[d];
      }
      fmax = std::max(fmax, std::fabs(along));
    }
    EXPECT_GT(fmax, 1.0);
    for (double s : sum) EXPECT_NEAR(s, 0.0, 1e-5 * fmax * 8);
    // Release vectors: the internal forces only; no fluid terms when dry.
    for (int i = 0; i < 24; ++i) {
      EXPECT_EQ(tl.w.RELS[i], Rs[i]);
      EXPECT_EQ(tl.w.RELF[i], 0.0f);
    }
  }
}

TEST(ThinLayer, BodyAndBaseLoadsAndTheBaseRuleOfEachFormulation) {
  // Zero stresses: Rs is -a rho V/8 + b Ib V/8 per node (unit-free brick of
  // volume 1.5 x 1.0 x 0.4 x 8), TP drops the base acceleration at |IBASE|
  // 2, EP keeps it. Sums per direction to 1e-5 relative.
  Element tl(5, false);
  const double A[3][3] = {{0.75, 0, 0}, {0, 0.5, 0}, {0, 0, 0.2}};
  ctest::hexa_corners(tl.ce, A, 0.0);
  const double V = 1.5 * 1.0 * 0.4;
  tl.st.base_acc[0] = 2.0f;
  tl.ce.body[2] = -10.0f;
  tl.st.GRVFAC = 0.5f;
  const float rho = 3.0f, Ib = 1.5f;
  for (int ibase : {0, 2, -2}) {
    tl.st.IBASE = ibase;
    float Rs[60], Rf[60];
    for (bool ep : {false, true}) {
      if (ep) TEPELRLV(tl.state.data(), 0.0f, 0.0f, 1, nullptr, 0, Rs, Rf, NGPS, Ib, 0, rho, 0, NSTRES, tl.st, tl.ce, tl.w);
      else TTPELRLV(tl.state.data(), 1, nullptr, 0, Rs, Rf, NGPS, Ib, 0, rho, 0, NSTRES, tl.st, tl.ce, tl.w);
      double sx = 0, sz = 0;
      for (int a = 0; a < 8; ++a) sx += Rs[a], sz += Rs[16 + a];
      const bool base = ep || std::abs(ibase) != 2;
      EXPECT_NEAR(sx, base ? -2.0 * rho * V : 0.0, 1e-5 * rho * V * 2) << ibase << " " << ep;
      EXPECT_NEAR(sz, -10.0 * Ib * 0.5 * V, 1e-5 * 10 * V) << ibase << " " << ep;
    }
  }
}

TEST(ThinLayer, OnlyWordThirtyOneExactlyFourSelectsTheLayer) {
  // Through the TP stiffness pass with a stretch across face 5: the layer
  // keeps the corners' strains (slot NGPS + 1), the joint pass does not
  // touch them (3.9999 truncates to the C joint, 4.0001 to a regular joint).
  for (float w31 : {4.0f, 3.9999f, 4.0001f}) {
    Element tl(5, false);
    solver::EQNDAT eq;
    for (int j = 1; j <= 24; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
    eq.NAD = eq.MAXA.back();
    tl.st.rc.NEQ = 24;
    tl.st.eq = &eq;
    std::vector<float> U(24, 0.0f), RLV(24, 0.0f), STIFF(eq.NAD, 0.0f), REACT(24, 0.0f);
    std::vector<double> dummy(1);
    const double Gm[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1e-3}};
    linear_field(tl.ce, Gm, U.data());
    auto props = layer_props(w31);
    TPKSTIF(0, 0, 1, 24, 0, tl.DCEN, tl.DEPSC, tl.state.data(), props.data(), nullptr, 0, U.data(), dummy.data(),
            RLV.data(), dummy.data(), STIFF.data(), dummy.data(), 1, NGPS, 8, 0, 0, NSTRES, tl.EKS.data(),
            tl.ESTIFF.data(), REACT.data(), dummy.data(), tl.st, tl.ce, tl.w);
    const bool layer = w31 == 4.0f;
    EXPECT_EQ(tl.S(NGPS + 1, 23) != 0.0f, layer) << w31;
    EXPECT_EQ(tl.S(1, 11), w31 < 4.0f ? 2.0f : 0.0f) << w31;
    // The layer's residual reached RLV and equals -K U.
    if (layer)
      for (int i = 0; i < 24; ++i) {
        double ku = 0;
        for (int j = 0; j < 24; ++j) ku += tl.ESTIFF[60 * j + i] * U[j];
        EXPECT_NEAR(RLV[i], -ku, 1e-3) << i;
      }
  }
}

TEST(ThinLayer, ExplicitPassAssemblesTheLayersResidual) {
  // EPKSTIF (NSYM 2, no damping, no viscosity) routes the layer to TELSDK
  // and TEPELRLV: the residual it assembles is -K U of the layer's matrix
  // (tolerance 1e-4 of the largest force).
  Element ref(5, false), ep(5, false);
  const double Gm[3][3] = {{2e-4, 1e-4, 0}, {0, -3e-4, 2e-4}, {1e-4, 0, 1e-3}};
  float U[24];
  linear_field(ref.ce, Gm, U);
  ref.layer(U, layer_props());
  solver::EQNDAT eq;
  ep.st.rc.NEQ = 24;
  ep.st.rc.NSYM = 2;
  ep.st.eq = &eq;
  std::vector<float> RLV(24, 0.0f), REACT(24, 0.0f);
  std::vector<double> dummy(1);
  const auto props = layer_props();
  EPKSTIF(2, 0, 1, 24, 0, ep.DCEN, ep.DEPSC, ep.state.data(), props.data(), nullptr, 0, U, dummy.data(), RLV.data(),
          dummy.data(), 1, NGPS, 8, 0, 0, NSTRES, ep.EKS.data(), ep.ESTIFF.data(), REACT.data(), dummy.data(), ep.st,
          ep.ce, ep.w);
  double fmax = 0;
  std::vector<double> ku(24, 0.0);
  for (int i = 0; i < 24; ++i) {
    for (int j = 0; j < 24; ++j) ku[i] += ref.ESTIFF[60 * j + i] * U[j];
    fmax = std::max(fmax, std::fabs(ku[i]));
  }
  for (int i = 0; i < 24; ++i) EXPECT_NEAR(RLV[i], -ku[i], 1e-4 * fmax) << i;
  EXPECT_EQ(max_abs(ep.ESTIFF), 0.0);  // diagonal storage without damping: no matrix
}

TEST(ThinLayer, EigenRunStiffnessPassAssemblesTheSolidsMatrix) {
  // KSTIFMODE routes the layer to TELSDK: the assembled skyline equals the
  // solid's (tolerance 2e-6 of the largest entry).
  solver::EQNDAT eq;
  for (int j = 1; j <= 24; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
  eq.NAD = eq.MAXA.back();
  std::vector<float> K[2];
  for (int layer = 0; layer < 2; ++layer) {
    Element e(3, false);
    if (!layer) e.rec[er::KS - 1] = 0;
    e.st.rc.NEQ = 24;
    e.st.eq = &eq;
    K[layer].assign(eq.NAD, 0.0f);
    std::vector<float> U(24, 0.0f);
    std::vector<double> dummy(1);
    const auto props = layer ? layer_props() : ctest::elastic_props(KB, G);
    KSTIFMODE(0, 0, 1, 24, 0, e.DCEN, e.DEPSC, e.state.data(), props.data(), U.data(), dummy.data(), K[layer].data(),
              dummy.data(), 1, NGPS, 8, 0, NSTRES, e.EKS.data(), e.ESTIFF.data(), e.st, e.ce, e.w);
  }
  float kmax = 0;
  for (float k : K[0]) kmax = std::max(kmax, std::fabs(k));
  ASSERT_GT(kmax, 0.0f);
  for (std::size_t i = 0; i < K[0].size(); ++i) EXPECT_NEAR(K[1][i], K[0][i], 2e-6 * kmax) << i;
}

TEST(ThinLayer, DeactivatedLayerUpdatesStressesOnlyAndAddedLayerTakesNoStrain) {
  Element tl(5, false);
  const double Gm[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 1e-3}};
  float U[24];
  linear_field(tl.ce, Gm, U);
  tl.layer(U, layer_props(), 0, 1);
  EXPECT_NE(tl.S(2, 3), 0.0f);
  EXPECT_EQ(max_abs(tl.ESTIFF), 0.0);
  Element added(5, false);
  added.layer(U, layer_props(), 0, 2);
  for (int slot = 1; slot <= NGPS + 8; ++slot) EXPECT_EQ(added.S(slot, 23), 0.0f) << slot;
  EXPECT_GT(max_abs(added.ESTIFF), 0.0);
  // Explicit storage without stiffness-proportional damping forms no matrix.
  Element ep(5, false);
  ep.layer(U, layer_props(), 2, 0);
  EXPECT_EQ(max_abs(ep.ESTIFF), 0.0);
  ep.st.BDAMP = 0.1f;
  ep.layer(U, layer_props(), 2, 0);
  EXPECT_GT(max_abs(ep.ESTIFF), 0.0);
}

TEST(ThinLayerInputCheck, ShapesFacesAndPointCounts) {
  namespace rw = solver::runctl::elrec;
  struct Case {
    const char* name;
    std::vector<int> slots;
    int ks, r, s, t, ngps;
    const char* refusal;
  } cases[] = {
      {"hexahedron 2x2x2", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 2, 2, 2, 9, nullptr},
      {"hexahedron 2x2x2, one slot", {1, 2, 3, 4, 5, 6, 7, 8}, 3, 2, 2, 2, 1, nullptr},
      {"wedge face 5", {1, 2, 3, 5, 6, 7}, 5, 2, 2, 2, 9, nullptr},
      {"wedge face 4", {1, 2, 3, 5, 6, 7}, 4, 2, 2, 2, 9, "NO FACE 4"},
      {"tetrahedron", {1, 2, 3, 5}, 5, 2, 2, 2, 9, "HEXAHEDRON OR A WEDGE"},
      {"2x2x1", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 2, 2, 1, 9, "8 POINTS, NOT   4"},
      {"3x3x3", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 3, 3, 3, 28, "8 POINTS"},
      {"wedge 4x1x2", {1, 2, 3, 5, 6, 7}, 5, 4, 1, 2, 9, nullptr},
      {"order 0", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 0, 2, 2, 9, "MUST BE 1 TO 4"},
      {"five point slots", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 2, 2, 2, 5, "NEEDS   9"},
      {"inverted", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 2, 2, 2, 9, "INVERTED (NEGATIVE JACOBIAN)"},
      {"flat", {1, 2, 3, 4, 5, 6, 7, 8}, 5, 2, 2, 2, 9, "NO VOLUME"},
  };
  for (const auto& c : cases) {
    auto rec = ctest::element_record(c.slots, 8, c.r, c.s, c.t, 1, c.ks, 42);
    // The corners of the unit-natural brick (slots 1-4 on top), upside down
    // for the inverted case and squashed for the flat one.
    const std::string name = c.name;
    for (int i = 0; i < 8; ++i) {
      const float z = name == "flat" ? 0.0f : name == "inverted" ? -float(ctest::CT[i]) : float(ctest::CT[i]);
      rw::set_real_word(rec.data(), er::XEL + i, float(ctest::CR[i]));
      rw::set_real_word(rec.data(), er::YEL + i, float(ctest::CS[i]));
      rw::set_real_word(rec.data(), er::ZEL + i, z);
    }
    const auto props = layer_props();
    const std::string msg = check_joint_element(rec.data(), props.data(), c.ngps, 8, NSTRES);
    if (c.refusal == nullptr) EXPECT_EQ(msg, "") << c.name;
    else {
      EXPECT_EQ(msg.rfind(" ERROR IN ELEMENT       42\n ", 0), 0u) << c.name << ": " << msg;
      EXPECT_NE(msg.find(c.refusal), std::string::npos) << c.name << ": " << msg;
    }
  }
  // The regular joint still needs all eight slots and its own orders.
  auto rec = ctest::element_record({1, 2, 3, 5, 6, 7}, 8, 2, 2, 1, 1, 5, 42);
  auto props = layer_props(0.0f);
  EXPECT_NE(check_joint_element(rec.data(), props.data()).find("WITHOUT A NODE IN SLOT  4"), std::string::npos);
  rec = ctest::element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 4, 4, 1, 1, 5, 42);
  EXPECT_NE(check_joint_element(rec.data(), props.data()).find("9 OR LESS"), std::string::npos);
}

}  // namespace
