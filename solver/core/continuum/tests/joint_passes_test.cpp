// Joint element routine and residual loads on one joint brick: a normal
// opening of the face in the regular, P and C forms gives the closed-form
// stresses, a stiffness whose product with the move equals minus the
// residual, and pore-fluid loads that balance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/joint_passes.h"
#include "solver/core/continuum/tests/fixtures.h"

namespace {

using namespace solver::continuum;
namespace er = solver::runctl::elrec::cont;

constexpr float Lx = 2.0f, Ly = 3.0f, H = 0.5f, TJ = 0.5f, KN = 1000.0f;
constexpr int NSTRES = 30, NGPS = 5;

// Orientation 5: slots 1-4 the face at z = H, 5-8 facing it at z = 0.
struct JointCase {
  std::vector<std::int32_t> rec;
  CurrentElement ce;
  StepWords st;
  ElementWork w{NGPS, 8};
  solver::EQNDAT eq;  // the mass pass assembles into a vector: no profile needed
  std::vector<float> props = std::vector<float>(133, 0.0f);
  std::vector<float> state = std::vector<float>(NGPS * NSTRES, 0.0f);
  static double ESTIFF[3600];
  float EKS[3600], DCEN[36], DEPSC[6];

  JointCase(float nm, int kf = 1) {
    // One order through the thickness: the volume's points fit the slots.
    rec = ctest::element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 1, kf, 5, 31);
    ce.ELREC = rec.data();
    const float fx[4] = {Lx, 0, 0, Lx}, fy[4] = {Ly, Ly, 0, 0};
    for (int i = 0; i < 4; ++i) {
      ce.XEL[i] = ce.XEL[i + 4] = fx[i];
      ce.YEL[i] = ce.YEL[i + 4] = fy[i];
      ce.ZEL[i] = H;
    }
    props[1] = 11.0f;
    props[30] = nm;
    props[31] = KN;
    props[32] = 100.0f;
    props[33] = TJ;
    props[35] = 1.0e6f;  // cohesion: stays stuck
    // A straight normal curve of slope KN and a high tensile strength.
    const float x[4] = {-1, 0, 1, 2}, y[4] = {-KN, 0, KN, 2 * KN};
    for (int i = 0; i < 4; ++i) {
      props[40 + i] = x[i];
      props[44 + i] = y[i];
    }
    st.NGPS = NGPS;
    st.NSTRES = NSTRES;
    st.eq = &eq;
  }
  void run(const float* U, int NSYM = 0, float BKS = 0.0f, float DPW = 0.0f) {
    JELSDK(NSYM, 1, 48, U, nullptr, state.data(), props.data(), DCEN, EKS, DEPSC, BKS, DPW, 1, 0, NGPS, 0, 0,
           NSTRES, ESTIFF, st, ce, w);
  }
  float S(int slot, int word) const { return state[(slot - 1) * NSTRES + word - 1]; }
};
double JointCase::ESTIFF[3600];

TEST(JointPass, NormalOpeningInEveryForm) {
  const float u = 0.001f;  // opening of the face nodes along +z
  const float sn = KN * u / TJ;
  float U[48] = {};
  for (int j = 0; j < 4; ++j) U[16 + j] = u;
  struct Case {
    float nm;
    std::vector<std::pair<int, int>> stress_words;  // (slot, word) holding sn
    float form;
  } cases[] = {
      {0.0f, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, 0.0f},
      {2.0f, {{1, 3}, {1, 6}, {1, 23}, {1, 26}}, 1.0f},
      {3.0f, {{1, 1}, {1, 2}, {1, 3}, {1, 4}}, 2.0f},
  };
  for (const auto& c : cases) {
    JointCase jc(c.nm);
    jc.run(U);
    for (auto [slot, word] : c.stress_words) EXPECT_NEAR(jc.S(slot, word), sn, 1e-4) << c.nm << " " << slot << "," << word;
    EXPECT_EQ(jc.S(1, 11), c.form);
    EXPECT_NEAR(jc.S(c.nm == 0.0f ? 2 : 1, 8), KN / 1.5f, 1e-2) << c.nm;
    if (c.nm == 0.0f) {
      EXPECT_NEAR(jc.S(2, 23), u / TJ, 1e-8);
      EXPECT_NEAR(jc.DEPSC[2], u / TJ, 1e-8);
      EXPECT_EQ(jc.DEPSC[0], 0.0f);
    }
    // Residual = -K U, and the face's share of it is the closed form.
    float Rs[60];
    JTPELRLV(jc.state.data(), Rs, NGPS, NSTRES, TJ, jc.st, jc.ce, jc.w);
    double top = 0.0, all = 0.0;
    for (int i = 0; i < 24; ++i) {
      double ku = 0.0;
      for (int j = 0; j < 24; ++j) ku += JointCase::ESTIFF[j * 60 + i] * U[j];
      EXPECT_NEAR(Rs[i], -ku, 1e-4) << c.nm << " " << i;
      EXPECT_NEAR(jc.EKS[i * 60 + i], JointCase::ESTIFF[i * 60 + i], 1e-3);
      all += Rs[i];
    }
    for (int j = 0; j < 4; ++j) {
      top += Rs[16 + j];
      EXPECT_NEAR(Rs[16 + j], -sn * Lx * Ly / 4.0f, 1e-4) << c.nm;
    }
    EXPECT_NEAR(top, -sn * Lx * Ly, 1e-3);
    EXPECT_NEAR(all, 0.0, 1e-4);
    // The EP form adds the viscous pressure to the regular joint only.
    JEPELRLV(jc.state.data(), 1.0f, Rs, NGPS, NSTRES, TJ, jc.st, jc.ce, jc.w);
    const float extra = c.nm == 0.0f ? -Lx * Ly / 4.0f : 0.0f;
    EXPECT_NEAR(Rs[16], -sn * Lx * Ly / 4.0f + extra, 1e-4) << c.nm;
    EXPECT_NEAR(Rs[20], sn * Lx * Ly / 4.0f - extra, 1e-4) << c.nm;
  }
}

TEST(JointPass, GrainCorrectionOfAWetJoint) {
  // IGRAIN 1: DPW / (3 BKS) leaves the three normal strain words of a wet
  // joint; a zero grain modulus skips the correction.
  const float u = 0.001f, DPW = 30.0f;
  float U[48] = {};
  for (int j = 0; j < 4; ++j) U[16 + j] = u;
  for (const float BKS : {1.0e4f, 0.0f}) {
    JointCase jc(0.0f, 0);
    jc.st.IGRAIN = 1;
    jc.run(U, 0, BKS, DPW);
    const float g = BKS == 0.0f ? 0.0f : DPW / (3.0f * BKS);
    for (int slot = 1; slot <= NGPS; ++slot) {
      EXPECT_FLOAT_EQ(jc.S(slot, 21), -g) << BKS << " " << slot;
      EXPECT_FLOAT_EQ(jc.S(slot, 23), u / TJ - g) << BKS << " " << slot;
    }
    EXPECT_NEAR(jc.DEPSC[2], u / TJ, 1e-8);
  }
}

TEST(JointPass, MatrixRulesAndAddedElement) {
  const float u = 0.001f;
  float U[48] = {};
  for (int j = 0; j < 4; ++j) U[16 + j] = u;
  JointCase a(0.0f), b(0.0f);
  a.run(U, 0);
  std::vector<double> K0(JointCase::ESTIFF, JointCase::ESTIFF + 3600);
  b.run(U, 1);
  for (int i = 0; i < 24 * 60; ++i) EXPECT_NEAR(K0[i], JointCase::ESTIFF[i], 1e-9 * std::fabs(K0[i]) + 1e-9);
  // NSYM 2 without damping forms no matrix: ESTIFF keeps what it held.
  JointCase c(0.0f);
  JointCase::ESTIFF[0] = 123.0;
  c.run(U, 2);
  EXPECT_EQ(JointCase::ESTIFF[0], 123.0);
  EXPECT_EQ(c.EKS[0], 123.0f);
  // An element added in this cycle takes no increment.
  JointCase d(0.0f);
  JELSDK(0, 1, 48, U, nullptr, d.state.data(), d.props.data(), d.DCEN, d.EKS, d.DEPSC, 0.0f, 0.0f, 1, 0, NGPS, 0, 2,
         NSTRES, JointCase::ESTIFF, d.st, d.ce, d.w);
  EXPECT_EQ(d.S(1, 3), 0.0f);
  EXPECT_GT(JointCase::ESTIFF[16 * 60 + 16], 0.0);
}

TEST(JointPoreFluid, UniformPoreStressBalancesWithoutTractionsTwice) {
  JointCase jc(0.0f, 0);
  for (int p = 1; p <= NGPS; ++p) jc.state[(p - 1) * NSTRES + 6] = 1.0f;
  float Rs[60], Rf[60];
  WTPELRLV(jc.state.data(), Rs, Rf, NGPS, 0.0f, 0.0f, 0.0f, 0.0f, NSTRES, jc.st, jc.ce, jc.w);
  // -s times the integral of dN/dz: -A/4 on the face slots, +A/4 below.
  for (int j = 0; j < 8; ++j) {
    const float expect = (j < 4 ? -1.0f : 1.0f) * Lx * Ly / 4.0f;
    EXPECT_NEAR(Rs[16 + j], expect, 1e-5) << j;
    EXPECT_NEAR(Rf[16 + j], expect, 1e-5) << j;
  }
  for (int b = 0; b < 3; ++b) {
    float sum = 0.0f;
    for (int j = 0; j < 8; ++j) sum += Rs[8 * b + j];
    EXPECT_NEAR(sum, 0.0f, 1e-5);
  }
  // Base acceleration: the TP form drops it at |IBASE| 2, the EP form keeps it.
  for (int p = 1; p <= NGPS; ++p) jc.state[(p - 1) * NSTRES + 6] = 0.0f;
  jc.st.IBASE = 2;
  jc.st.base_acc[0] = 1.0f;
  WTPELRLV(jc.state.data(), Rs, Rf, NGPS, 0.0f, 0.0f, 2.0f, 1.0f, NSTRES, jc.st, jc.ce, jc.w);
  EXPECT_NEAR(Rs[0], 0.0f, 1e-5);
  WEPELRLV(jc.state.data(), 0.0f, Rs, Rf, NGPS, 0.0f, 0.0f, 2.0f, 1.0f, NSTRES, jc.st, jc.ce, jc.w);
  EXPECT_NEAR(Rs[0], -2.0f * Lx * Ly * H / 8.0f, 1e-5);  // -a rho V / 8 per slot
  EXPECT_NEAR(Rf[0], -1.0f * Lx * Ly * H / 8.0f, 1e-5);
}

// Through the TP stiffness pass: the joint's matrix and its residual reach
// the global arrays (full skyline profile of the 24 equations).
TEST(JointPass, TpStiffnessPassAssemblesTheJoint) {
  JointCase jc(0.0f);
  solver::EQNDAT eq;
  for (int j = 1; j <= 24; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
  eq.NAD = eq.MAXA.back();
  jc.st.rc.NEQ = 24;
  jc.st.eq = &eq;
  std::vector<float> U(24, 0.0f), RLV(24, 0.0f), STIFF(eq.NAD, 0.0f), REACT(24, 0.0f);
  std::vector<double> dummy(1);
  const float u = 0.001f;
  for (int j = 0; j < 4; ++j) U[16 + j] = u;
  TPKSTIF(0, 0, 1, 24, 0, jc.DCEN, jc.DEPSC, jc.state.data(), jc.props.data(), nullptr, 0, U.data(), dummy.data(),
          RLV.data(), dummy.data(), STIFF.data(), dummy.data(), 1, NGPS, 8, 0, 0, NSTRES, jc.EKS, JointCase::ESTIFF,
          REACT.data(), dummy.data(), jc.st, jc.ce, jc.w);
  const float sn = KN * u / TJ;
  for (int j = 0; j < 8; ++j) EXPECT_NEAR(RLV[16 + j], (j < 4 ? -1.0f : 1.0f) * sn * Lx * Ly / 4.0f, 1e-4) << j;
  // Diagonal z term of slot 1: kn / TJ times the integral of H1 squared (A / 9).
  EXPECT_NEAR(STIFF[eq.MAXA[16] - 1], KN / TJ * Lx * Ly / 9.0f, 1e-2);
}

// Eigen-run mass of a joint kind: the lumped mass of its eight-slot volume,
// rho V / 8 per freedom; a joint on coincident faces encloses no volume and
// adds nothing.
TEST(JointPass, EigenRunMassIsThatOfTheVolume) {
  for (const float h : {H, 0.0f}) {
    JointCase jc(1.0f);
    jc.props[21] = 2.0f;  // grain density; porosity 0
    for (int i = 0; i < 4; ++i) jc.ce.ZEL[i] = h;
    std::vector<float> MV(24, 0.0f);
    LMASSMODE(jc.state.data(), jc.props.data(), 0, 1, 5, 24, 0, MV.data(), nullptr, jc.st, jc.ce, jc.w);
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(MV[i], 2.0f * Lx * Ly * h / 8, 1e-5) << "h " << h << ", freedom " << i;
  }
}

TEST(JointPoreFluid, CoincidentFacesStopInTheVolume) {
  JointCase jc(0.0f, 0);
  for (int i = 0; i < 4; ++i) jc.ce.ZEL[i] = 0.0f;
  float Rs[60], Rf[60];
  EXPECT_THROW(WTPELRLV(jc.state.data(), Rs, Rf, NGPS, 0.0f, 0.0f, 0.0f, 0.0f, NSTRES, jc.st, jc.ce, jc.w),
               ZeroJacobian);
}

}  // namespace
