// The PX joint element on a rectangular joint against its closed forms:
// opening and sliding strains, forces and stiffness of the three kinds, the
// four bottom faces, the one-point rule, the axisymmetric radius, a zero
// activity factor, the zero face, the record check and the small matrix
// routines; and the three kinds on a sloping trapezoid against their frame
// tables and end areas.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "solver/px/joint/joint_element.h"

namespace solver::px {
namespace {

// The Gauss rules of the run's table, XG(i, n) at (n - 1) * 4 + i - 1.
struct Rules {
  std::array<float, 16> XG{}, WG{};
  Rules() {
    const float x[4][4] = {{0}, {-0.57735f, 0.57735f}, {-0.774596f, 0, 0.774596f}, {-0.861136f, -0.339981f, 0.339981f, 0.861136f}};
    const float w[4][4] = {{2}, {1, 1}, {0.555555f, 0.888888f, 0.555555f}, {0.347854f, 0.652145f, 0.652145f, 0.347854f}};
    for (int n = 0; n < 4; ++n)
      for (int i = 0; i < 4; ++i) XG[n * 4 + i] = x[n][i], WG[n * 4 + i] = w[n][i];
  }
};
const Rules kRules;

constexpr double kKN = 1000, kKS = 400, kT = 0.1;

// A joint whose local nodes 1 to 4 are the physical points P1 (x0, 0), P2
// (x0 + L, 0), P3 (x0 + L, h), P4 (x0, h): the bottom face P1 P2, the face
// vector from P2 to P1 (-1, 0), opening upwards. With bottom face IFACE, P_k
// is element corner ((IFACE - 1 + k - 1) mod 4) + 1.
class PxJointElement : public ::testing::Test {
 protected:
  std::array<float, 11> row{0.0f, static_cast<float>(kKN), static_cast<float>(kKS), static_cast<float>(kT), 0, 5, 0.5f, 0, 0, 0, 0};
  std::array<float, 8> jcurve{-0.03f, -0.01f, 0.0f, 0.01f, -300, -40, 0, 1};
  JointRun run;
  ELBUF rec{};
  std::vector<float> state = std::vector<float>(234, 0.0f);
  std::array<double, 256> K{};
  std::array<double, 16> F{};
  double x0 = 0, L = 2, h = 0.1;
  int iface = 1;

  void SetUp() override {
    run.XG = kRules.XG.data();
    run.WG = kRules.WG.data();
    rec.NEL = 7;
    rec.MATC = 1;
    rec.NSTPT = 2;
    rec.NINT = 2;
    rec.THIC = 3.0f;
    for (int k = 0; k < 4; ++k) rec.NODES[k] = k + 1;
  }
  int corner(int k) const { return (iface - 1 + k - 1) % 4 + 1; }  // element corner of P_k
  void place() {
    rec.DEN = -static_cast<float>(iface);
    const double px[4] = {x0, x0 + L, x0 + L, x0}, py[4] = {0, 0, h, h};
    for (int k = 1; k <= 4; ++k) {
      rec.XY[2 * (corner(k) - 1)] = static_cast<float>(px[k - 1]);
      rec.XY[2 * (corner(k) - 1) + 1] = static_cast<float>(py[k - 1]);
    }
  }
  // Displacement increments of P1..P4 (x, y) into element order.
  std::array<float, 16> motion(const std::array<double, 8>& p) const {
    std::array<float, 16> u{};
    for (int k = 1; k <= 4; ++k) {
      u[2 * (corner(k) - 1)] = static_cast<float>(p[2 * (k - 1)]);
      u[2 * (corner(k) - 1) + 1] = static_cast<float>(p[2 * (k - 1) + 1]);
    }
    return u;
  }
  void element(const std::array<double, 8>& p) {
    place();
    K.fill(0.0);
    F.fill(0.0);
    const auto u = motion(p);
    JELEM(rec, state.data(), JointMaterial{row.data(), jcurve.data()}, run, u.data(), K.data(), F.data(), 0);
  }
  // Force and stiffness at physical freedoms: P_k x (2k - 2) or y (2k - 1).
  double force(int k, int dir) const { return F[static_cast<std::size_t>(2 * (corner(k) - 1) + dir)]; }
  double stiff(int k, int di, int l, int dj) const {
    return K[static_cast<std::size_t>((2 * (corner(l) - 1) + dj) * 16 + 2 * (corner(k) - 1) + di)];
  }
  float word(int n) const { return state[static_cast<std::size_t>(n - 1)]; }
};

// Opening by d gives +d/t at every point and no shear; sliding the top face
// by d along the face vector (towards P1, -x) gives -d/t. The forces are
// the stresses over the face (plane strain: THIC 1.0), K U = F, K symmetric.
TEST_F(PxJointElement, FaceJointOpensAndSlidesInEveryFaceOrder) {
  const double d = 1.0e-4;
  for (iface = 1; iface <= 4; ++iface) {
    SCOPED_TRACE(iface);
    std::fill(state.begin(), state.end(), 0.0f);
    element({0, 0, 0, 0, 0, d, 0, d});
    EXPECT_EQ(rec.THIC, 1.0f);
    for (int ip = 1; ip <= 2; ++ip) {
      const int s = 83 + 12 * (ip - 1), b = 27 * (ip - 1) + 2;
      EXPECT_NEAR(word(s + 1), d / kT, 1e-9) << ip;
      EXPECT_NEAR(word(s + 2), 0.0, 1e-12) << ip;
      EXPECT_NEAR(word(b + 2), kKN * d / kT, 1e-6) << ip;
    }
    const double sn = kKN * d / kT;
    for (int k = 1; k <= 4; ++k) {
      EXPECT_NEAR(force(k, 1), (k <= 2 ? -1 : 1) * sn * L / 2, 1e-6) << k;
      EXPECT_NEAR(force(k, 0), 0.0, 1e-9) << k;
    }
    // K in element order: symmetric, and K U = F for the linear joint.
    const auto u = motion({0, 0, 0, 0, 0, d, 0, d});
    for (int i = 0; i < 8; ++i) {
      double ku = 0;
      for (int j = 0; j < 8; ++j) {
        ku += K[static_cast<std::size_t>(j * 16 + i)] * u[static_cast<std::size_t>(j)];
        EXPECT_DOUBLE_EQ(K[static_cast<std::size_t>(j * 16 + i)], K[static_cast<std::size_t>(i * 16 + j)]);
      }
      // The stresses are stored as REAL.
      EXPECT_NEAR(ku, F[static_cast<std::size_t>(i)], 1e-7 * std::fabs(ku) + 1e-12);
    }
    // The two-point integral of N^2 (its abscissae held to six digits).
    EXPECT_NEAR(stiff(3, 1, 3, 1), kKN / kT * L / 3, 1e-6 * kKN / kT * L);

    std::fill(state.begin(), state.end(), 0.0f);
    element({0, 0, 0, 0, -d, 0, -d, 0});
    for (int ip = 1; ip <= 2; ++ip) {
      EXPECT_NEAR(word(83 + 12 * (ip - 1) + 2), -d / kT, 1e-9);
      EXPECT_NEAR(word(83 + 12 * (ip - 1) + 1), 0.0, 1e-12);
    }
    EXPECT_NEAR(force(3, 0) + force(4, 0), -kKS * d / kT * L, 1e-6);
    EXPECT_NEAR(force(1, 0) + force(2, 0), kKS * d / kT * L, 1e-6);
  }
}

// The rest of the face joint's run words: INTR 1 evaluates the centre once
// (NINT 1: W = fA t R L1), an axisymmetric joint integrates the radius, a
// plane-stress joint its THIC, a zero activity factor leaves K and F empty
// but moves the state, a pass without formation leaves K alone.
TEST_F(PxJointElement, FaceJointWeights) {
  const double d = 1.0e-4, sn = kKN * d / kT;
  rec.NSTPT = 1, rec.NINT = 1;
  element({0, 0, 0, 0, 0, d, 0, d});
  EXPECT_NEAR(force(3, 1) + force(4, 1), sn * L, 1e-6);
  EXPECT_NEAR(force(3, 1), force(4, 1), 1e-9);

  // The same opening with a linear one (top right only): INTR 1 takes the
  // centre strain d/2t at every point.
  std::fill(state.begin(), state.end(), 0.0f);
  rec.NINT = 3;
  element({0, 0, 0, 0, 0, d, 0, 0});
  EXPECT_NEAR(word(4), kKN * d / (2 * kT), 1e-6);
  EXPECT_NEAR(force(3, 1), force(4, 1), 1e-9);
  EXPECT_EQ(word(27 + 2 + 2), 0.0f);  // point (2, 1) untouched

  rec.NSTPT = 2, rec.NINT = 2;
  run.KSTRS = 0, x0 = 1;  // radius 1 to 3: the integral of r is 4
  std::fill(state.begin(), state.end(), 0.0f);
  element({0, 0, 0, 0, 0, d, 0, d});
  EXPECT_NEAR(force(3, 1) + force(4, 1), sn * 4, 1e-6);
  EXPECT_NEAR(force(3, 1), sn * 7.0 / 3, 1e-6);  // the integral of (r - 1)/2 r from 1 to 3
  run.KSTRS = 2, x0 = 0, rec.THIC = 0.5f;
  std::fill(state.begin(), state.end(), 0.0f);
  element({0, 0, 0, 0, 0, d, 0, d});
  EXPECT_NEAR(force(3, 1) + force(4, 1), sn * L * 0.5, 1e-6);

  run.fA = 0.0f;
  std::fill(state.begin(), state.end(), 0.0f);
  element({0, 0, 0, 0, 0, d, 0, d});
  for (double v : F) EXPECT_EQ(v, 0.0);
  for (double v : K) EXPECT_EQ(v, 0.0);
  EXPECT_NEAR(word(4), sn, 1e-6);

  run.fA = 1.0f, run.IREF = 2;
  element({0, 0, 0, 0, 0, d, 0, d});
  for (double v : K) EXPECT_EQ(v, 0.0);
  EXPECT_NE(F[5], 0.0);
}

// PJ and CJ joints under the same opening: the end stresses in the point
// block of (1, 1), the averaged normal stress in word 8, the shear (PJ) in
// word 9; forces over the two half faces, K U = F.
TEST_F(PxJointElement, EndJointsCarryTheirAverages) {
  const double d = -5.0e-5, sn = kKN * d / kT;  // closing: compression
  for (const float jtype : {2.0f, 3.0f}) {
    SCOPED_TRACE(jtype);
    row[0] = jtype;
    for (iface = 1; iface <= 4; ++iface) {
      SCOPED_TRACE(iface);
      std::fill(state.begin(), state.end(), 0.0f);
      element({0, 0, 0, 0, 0, d, 0, d});
      EXPECT_NEAR(word(8), sn, 1e-5);
      EXPECT_NEAR(word(9), 0.0, 1e-9);
      if (jtype == 2.0f) {
        EXPECT_NEAR(word(4), sn, 1e-5);  // sigma A
        EXPECT_NEAR(word(6), sn, 1e-5);  // sigma B
        EXPECT_NEAR(word(84), d / kT, 1e-9);
      } else {
        EXPECT_NEAR(word(3), sn, 1e-5);
        EXPECT_NEAR(word(4), sn, 1e-5);
        EXPECT_NEAR(word(83), d / kT, 1e-9);
      }
      for (int k = 1; k <= 4; ++k) EXPECT_NEAR(force(k, 1), (k <= 2 ? -1 : 1) * sn * L / 2, 1e-6) << k;
      const auto u = motion({0, 0, 0, 0, 0, d, 0, d});
      for (int i = 0; i < 8; ++i) {
        double ku = 0;
        for (int j = 0; j < 8; ++j) ku += K[static_cast<std::size_t>(j * 16 + i)] * u[static_cast<std::size_t>(j)];
        EXPECT_NEAR(ku, F[static_cast<std::size_t>(i)], 1e-7 * std::fabs(ku) + 1e-12);
      }
    }
  }
  // A PJ joint sheared at its top: the averaged shear in word 9.
  row[0] = 2.0f, iface = 1;
  std::fill(state.begin(), state.end(), 0.0f);
  element({0, 0, 0, 0, 2e-5, 0, 2e-5, 0});
  EXPECT_NEAR(word(9), kKS * 2e-5 / kT, 1e-6);
  EXPECT_NEAR(word(3), kKS * 2e-5 / kT, 1e-6);
}

// A joint on a sloping face whose top face is neither parallel to it nor
// square at its ends (bottom face P1 (0, 0) to P2 (1.6, 1.2): c = -0.8,
// s = -0.6), closed and slid by a motion of all four nodes: the strains of
// every kind follow the face and end frames of their tables (the sine
// entries included), the stresses are the linear law's, K U = F, and the
// end joints' forces are the end stresses over their end areas, in the
// plane (half the face each) and about the axis (at the radius of each
// side's quarter point).
TEST_F(PxJointElement, SlopingTrapezoidFollowsItsFrames) {
  const double P[4][2] = {{0, 0}, {1.6, 1.2}, {1.56, 1.28}, {-0.082, 0.116}};
  const double c = -0.8, s = -0.6, L1 = 2.0;
  // Top nodes closing by 1e-4 along (-s, c) (P4 2e-5 more) and sliding by
  // 3e-5 along the face vector; the bottom nodes move a little.
  std::array<double, 8> u = {1e-5, 0, 0, 1e-5, 0, 0, 0, 0};
  for (int k = 3; k <= 4; ++k) {
    const double close = k == 4 ? 1.2e-4 : 1e-4;
    u[static_cast<std::size_t>(2 * (k - 1))] += close * -s + 3e-5 * c;
    u[static_cast<std::size_t>(2 * (k - 1) + 1)] += close * c + 3e-5 * s;
  }
  const auto dx = [&](int k) { return u[static_cast<std::size_t>(2 * (k - 1))]; };
  const auto dy = [&](int k) { return u[static_cast<std::size_t>(2 * (k - 1) + 1)]; };
  const auto unit = [&](int from, int to) {
    const double ex = P[to - 1][0] - P[from - 1][0], ey = P[to - 1][1] - P[from - 1][1], l = std::hypot(ex, ey);
    return std::array<double, 2>{ex / l, ey / l};
  };
  const auto A = unit(3, 2), B = unit(4, 1);
  // End strains (tangential, normal) of end A (3 to 2) and end B (4 to 1).
  const double tA = (A[1] * (dx(2) - dx(3)) - A[0] * (dy(2) - dy(3))) / kT;
  const double nA = (A[0] * (dx(2) - dx(3)) + A[1] * (dy(2) - dy(3))) / kT;
  const double tB = (B[1] * (dx(1) - dx(4)) - B[0] * (dy(1) - dy(4))) / kT;
  const double nB = (B[0] * (dx(1) - dx(4)) + B[1] * (dy(1) - dy(4))) / kT;
  const auto place_trapezoid = [&] {
    rec.DEN = -1.0f;
    for (int k = 0; k < 4; ++k) rec.XY[2 * k] = static_cast<float>(P[k][0]), rec.XY[2 * k + 1] = static_cast<float>(P[k][1]);
  };
  const auto run_element = [&] {
    place_trapezoid();
    K.fill(0.0), F.fill(0.0);
    std::array<float, 16> uf{};
    for (int i = 0; i < 8; ++i) uf[static_cast<std::size_t>(i)] = static_cast<float>(u[static_cast<std::size_t>(i)]);
    std::fill(state.begin(), state.end(), 0.0f);
    JELEM(rec, state.data(), JointMaterial{row.data(), jcurve.data()}, run, uf.data(), K.data(), F.data(), 0);
    for (int i = 0; i < 8; ++i) {
      double ku = 0;
      for (int j = 0; j < 8; ++j) ku += K[static_cast<std::size_t>(j * 16 + i)] * uf[static_cast<std::size_t>(j)];
      EXPECT_NEAR(ku, F[static_cast<std::size_t>(i)], 1e-6 * std::fabs(ku) + 1e-9) << i;
    }
  };
  struct Case {
    float jtype;
    std::int32_t kstrs;
  };
  for (const Case& k : {Case{0, 1}, Case{2, 1}, Case{3, 1}, Case{3, 0}}) {
    SCOPED_TRACE(::testing::Message() << "JTYPE " << k.jtype << " KSTRS " << k.kstrs);
    row[0] = k.jtype;
    run.KSTRS = k.kstrs;
    run_element();
    if (k.jtype == 0) {
      for (int ip = 1; ip <= 2; ++ip) {
        const double xi = kRules.XG[4 + ip - 1], N1 = (1 + xi) / 2, N2 = (1 - xi) / 2;
        const double rx = N1 * dx(1) + N2 * dx(2) - N2 * dx(3) - N1 * dx(4);
        const double ry = N1 * dy(1) + N2 * dy(2) - N2 * dy(3) - N1 * dy(4);
        const double shear = (c * rx + s * ry) / kT, normal = (-s * rx + c * ry) / kT;
        ASSERT_LT(normal, 0.0) << ip;
        const int w = 83 + 12 * (ip - 1), blk = 27 * (ip - 1) + 2;
        EXPECT_NEAR(word(w + 1), normal, 1e-7) << ip;
        EXPECT_NEAR(word(w + 2), shear, 1e-7) << ip;
        EXPECT_NEAR(word(blk + 2), kKN * normal, 1e-4) << ip;
        EXPECT_NEAR(word(blk + 3), kKS * shear, 1e-4) << ip;
      }
      continue;
    }
    ASSERT_LT(nA, 0.0);
    ASSERT_LT(nB, 0.0);
    if (k.jtype == 2) {
      const double want[4] = {tA, nA, tB, nB};
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(word(83 + i), want[i], 1e-7) << i;
      EXPECT_NEAR(word(4), kKN * nA, 1e-4);
      EXPECT_NEAR(word(5), kKS * tB, 1e-4);
      continue;
    }
    EXPECT_NEAR(word(83), nA, 1e-7);
    EXPECT_NEAR(word(84), nB, 1e-7);
    // The end areas: half the face each in the plane (THIC 1.0 in plane
    // strain), at the quarter points' radii about the axis.
    const double half = L1 * kT * 0.5;
    const double a1 = k.kstrs == 0 ? (P[1][0] + 0.25 * (P[0][0] - P[1][0])) * half : half;
    const double a2 = k.kstrs == 0 ? (P[1][0] + 0.75 * (P[0][0] - P[1][0])) * half : half;
    EXPECT_NEAR(force(2, 0), A[0] / kT * kKN * nA * a1, 1e-4 * std::fabs(kKN * nA * a1 / kT));
    EXPECT_NEAR(force(2, 1), A[1] / kT * kKN * nA * a1, 1e-4 * std::fabs(kKN * nA * a1 / kT));
    EXPECT_NEAR(force(1, 0), B[0] / kT * kKN * nB * a2, 1e-4 * std::fabs(kKN * nB * a2 / kT));
    EXPECT_NEAR(force(4, 1), -B[1] / kT * kKN * nB * a2, 1e-4 * std::fabs(kKN * nB * a2 / kT));
  }
}

TEST_F(PxJointElement, TractionsAreSubtractedInElementOrder) {
  int calls = 0;
  auto tractions = [&](double* f) {
    ++calls;
    f[0] -= 1.0;
  };
  place();
  const std::array<float, 16> u{};
  JELEM(rec, state.data(), JointMaterial{row.data(), jcurve.data()}, run, u.data(), K.data(), F.data(), 0, tractions);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(F[0], -1.0);
}

TEST_F(PxJointElement, ZeroFaceEndsWithItsMessage) {
  L = 0;
  place();
  const std::array<float, 16> u{};
  try {
    JELEM(rec, state.data(), JointMaterial{row.data(), jcurve.data()}, run, u.data(), K.data(), F.data(), 0);
    FAIL() << "no refusal";
  } catch (const JointZeroJacobian& e) {
    EXPECT_EQ(e.nel, 7);
    EXPECT_EQ(joint_zero_jacobian_message(e),
              "  ZERO JACOBIAN DETERMINANT FOR ELEMENT            7\n  DETERMINANT =    0.0000000000000000     ");
  }
}

TEST_F(PxJointElement, RecordCheckRefusesWhatTheElementCannotTake) {
  iface = 2;
  place();
  struct Case {
    const char* what;
    std::function<void(ELBUF&, std::array<float, 11>&, std::array<float, 8>&, int&)> edit;
    std::string message;  // empty: accepted
  };
  const Case cases[] = {
      {"as placed", [](ELBUF&, auto&, auto&, int&) {}, ""},
      {"DEN -0.5", [](ELBUF& r, auto&, auto&, int&) { r.DEN = -0.5f; },
       " JOINT ELEMENT      7: DEN = -5.00000E-01\n NAMES NO BOTTOM FACE 1 TO 4"},
      {"DEN -5", [](ELBUF& r, auto&, auto&, int&) { r.DEN = -5.0f; },
       " JOINT ELEMENT      7: DEN = -5.00000E+00\n NAMES NO BOTTOM FACE 1 TO 4"},
      {"triangle", [](ELBUF& r, auto&, auto&, int&) { r.NODES[3] = 0; }, " JOINT ELEMENT      7 HAS NO FOURTH CORNER"},
      {"side 3", [](ELBUF& r, auto&, auto&, int&) { r.XY[4] = r.XY[6], r.XY[5] = r.XY[7]; },
       " JOINT ELEMENT      7: SIDE 3 HAS ZERO LENGTH"},
      {"TJ 0", [](ELBUF&, auto& p, auto&, int&) { p[3] = 0; }, " JOINT ELEMENT      7: SET   1 HAS NO JOINT THICKNESS"},
      {"four points", [](ELBUF& r, auto&, auto&, int&) { r.NINT = 4; },
       " JOINT ELEMENT      7: 4 POINTS ALONG THE FACE NEED INTR = 1"},
      {"four points at the centre", [](ELBUF& r, auto&, auto&, int&) { r.NINT = 4, r.NSTPT = 1; }, ""},
      {"KS 0 linear", [](ELBUF&, auto& p, auto&, int&) { p[2] = 0; }, ""},
      {"KS 0 non-linear", [](ELBUF&, auto& p, auto&, int& n) { p[0] = 1, p[2] = 0, n = 1; },
       " JOINT ELEMENT      7: SET   1 HAS NO SHEAR STIFFNESS KS"},
      {"KS 0 CJ", [](ELBUF&, auto& p, auto&, int& n) { p[0] = 3, p[2] = 0, n = 3; }, ""},
      {"flat curve", [](ELBUF&, auto& p, auto& c, int& n) { p[0] = 2, c[2] = c[1], n = 2; },
       " JOINT ELEMENT      7: SET   1 HAS CURVE STRAINS THAT DO NOT RISE"},
      {"flat curve, elastic kind", [](ELBUF&, auto&, auto& c, int& n) { c[2] = c[1], n = 1; }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ELBUF r = rec;
    auto p = row;
    auto cv = jcurve;
    int nmage = 0;
    c.edit(r, p, cv, nmage);
    EXPECT_EQ(check_joint_record(r, JointMaterial{p.data(), cv.data()}, nmage), c.message);
  }
}

TEST(PxJointMatrices, ReorderingAndProducts) {
  // JREFORM: element to local order and back, for every face.
  for (int f = 1; f <= 4; ++f) {
    double a[8], w[256];
    for (int i = 0; i < 8; ++i) a[i] = i + 1;
    JREFORM(a, f, w, 2);
    // Local x of local node 1 is element node f's x.
    EXPECT_EQ(a[0], 2.0 * f - 1);
    EXPECT_EQ(a[4], 2.0 * f);
    JREFORM(a, f, w, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a[i], i + 1);
  }
  // EMMULT with leading dimensions apart from the sizes; EMASEM skips 0.
  const double A[6] = {1, 2, 0, 3, 4, 0};  // A(2 x 2) in leading dimension 3
  const double B[4] = {1, 1, 2, -1};       // B(2 x 2)
  double C[6] = {9, 9, 9, 9, 9, 9};
  EMMULT(A, 3, 2, 2, B, 2, 2, 2, 2.0, C);
  EXPECT_EQ(C[0], 2 * (1 + 3));
  EXPECT_EQ(C[1], 2 * (2 + 4));
  EXPECT_EQ(C[3], 2 * (2 - 3));
  EXPECT_EQ(C[4], 2 * (4 - 4));
  EXPECT_EQ(C[2], 9);
  double G[9] = {};
  const std::int32_t ir[2] = {3, 0}, ic[2] = {1, 2};
  EMASEM(G, 3, 3, B, 2, 2, ir, 2, ic, 2, 0.5);
  EXPECT_EQ(G[2], 0.5);
  EXPECT_EQ(G[5], 1.0);
  EXPECT_EQ(G[0] + G[1] + G[3] + G[4] + G[6] + G[7] + G[8], 0.0);
}

}  // namespace
}  // namespace solver::px
