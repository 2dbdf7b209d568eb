// A point driven through strain paths: the linear response without
// non-linearity and its tangent, undrained cyclic simple shear to
// liquefaction against an independent double-precision transcription, and
// triaxial paths to the critical state, in both forms.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "solver/core/sand/tests/reference_model.h"
#include "solver/core/sand/tests/sand_point.h"

using namespace sandtest;

namespace {

Point loose_sand(bool plane, float iscor = 4.0f, int nlnr = 1) {
  Point pt;
  pt.plane = plane;
  pt.props = sand_props(0.55f, 476.0f, 0.53f, plane ? 101.3f : -101.3f, iscor);
  pt.ctl.NLNR = nlnr;
  return pt;
}

float state_parameter(const Point& pt) {
  const float emax = pt.props[37], emin = pt.props[38], pa = pt.props[35], q = pt.props[50], r = pt.props[51];
  const float dr = (emax - pt.s(41)) / (emax - emin);
  return r / (q - std::log(100.0f * pt.p() / pa)) - dr;
}

}  // namespace

TEST(SandPath, WithoutNonlinearityTheResponseIsLinear) {
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane strain" : "3D");
    Point pt = loose_sand(plane, 4.0f, 0);
    const Vec6 s0{-50, -100, -50, -4, 0, 0};
    pt.init(s0);
    const float G = 476.0f * 101.3f, K = G * 13.0f / 6.0f;
    EXPECT_FLOAT_EQ(pt.s(40), G);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-2e-4f, 2e-4f);
    Vec6 eps{};
    for (int n = 0; n < 200; ++n) {
      Vec6 de{u(rng), u(rng), u(rng), u(rng), u(rng), u(rng)};
      pt.step(de);
      for (int i = 0; i < 6; ++i) eps[i] += de[i];
    }
    // Closed form: s = s0 + K ev delta + 2G e' (3D), with engineering shear;
    // the plane form carries xx, yy, xy and sets zz to their mean.
    const float ev = plane ? eps[0] + eps[1] : eps[0] + eps[1] + eps[2];
    const int nn = plane ? 2 : 3;
    for (int i = 0; i < nn; ++i)
      EXPECT_NEAR(pt.s(i + 1), s0[i] + K * ev + 2 * G * (eps[i] - ev / 3), 2e-2f) << i;
    EXPECT_NEAR(pt.s(4), s0[3] + G * eps[3], 1e-2f);
    if (plane) {
      EXPECT_FLOAT_EQ(pt.s(3), (pt.s(1) + pt.s(2)) / 2);
    } else {
      EXPECT_NEAR(pt.s(6), G * eps[5], 1e-2f);
    }
    EXPECT_EQ(pt.s(12), 1.0f);

    // Central differences of the update reproduce DMATIP (columns of the
    // components the form carries).
    const std::vector<float> saved = pt.sigip;
    pt.step(Vec6{});
    const auto D = pt.D;
    const float h = 1e-4f;
    for (int j : plane ? std::vector<int>{0, 1, 3} : std::vector<int>{0, 1, 2, 3, 4, 5}) {
      Vec6 dp{}, dm{};
      dp[j] = h, dm[j] = -h;
      pt.sigip = saved;
      pt.step(dp);
      const std::vector<float> sp(pt.sigip.begin(), pt.sigip.begin() + 6);
      pt.sigip = saved;
      pt.step(dm);
      // The plane form's zz stress is the mean of xx and yy, not a row of DMATIP.
      for (int i : plane ? std::vector<int>{0, 1, 3} : std::vector<int>{0, 1, 2, 3, 4, 5}) {
        const float diff = (sp[i] - pt.sigip[i]) / (2 * h);
        EXPECT_NEAR(diff, D[j * 6 + i], 1e-3f * G) << i << "," << j;
      }
    }
  }
}

TEST(SandPath, PlasticTangentApproachesTheUpdateWithTheIncrement) {
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane strain" : "3D");
    // Undrained compression into plastic loading, then two equal steps of size h:
    // the tangent of the first predicts the second better as h shrinks. In the
    // plane form the tangent's D R carries (2K/3 + 2G/9) D where the update has
    // K D (dilatancy added to two normal components, divisor 3), so there the
    // difference levels off at a few per cent instead of vanishing.
    float prev = 1e30f;
    for (float h : {4e-4f, 4e-5f, 4e-6f}) {
      Point pt = loose_sand(plane, 0.0f);
      pt.init(Vec6{-100, -100, -100, 0, 0, 0});
      const Vec6 dir = plane ? Vec6{1, -1, 0, 0, 0, 0} : Vec6{0.5f, -1, 0.5f, 0, 0, 0};
      for (int n = 0; n < 200; ++n) pt.step(Vec6{dir[0] * 1e-5f, dir[1] * 1e-5f, dir[2] * 1e-5f, 0, 0, 0});
      ASSERT_EQ(pt.s(12), 2.0f);
      const Vec6 de{dir[0] * h, dir[1] * h, dir[2] * h, 0, 0, 0};
      pt.step(de);
      const auto D = pt.D;
      const std::vector<float> before(pt.sigip.begin(), pt.sigip.begin() + 6);
      pt.step(de);
      float err = 0, ref = 0;
      for (int i : plane ? std::vector<int>{0, 1, 3} : std::vector<int>{0, 1, 2, 3, 4, 5}) {
        float pred = 0;
        for (int j = 0; j < 6; ++j) pred += D[j * 6 + i] * de[j];
        err += std::fabs(pt.s(i + 1) - before[i] - pred);
        ref += std::fabs(pred);
      }
      if (!plane) {
        EXPECT_LT(err / ref, prev) << h;
      }
      prev = err / ref;
    }
    EXPECT_LT(prev, plane ? 0.05f : 5e-3f);
  }
}

namespace {

// Undrained (constant volume) cyclic simple shear with reversals at a cyclic
// stress ratio (tau in the sign of the applied shear strain); returns the number of half cycles done when the excess
// pore-pressure ratio 1 - s'v / s'v0 first passes 0.98 (-1 if never).
template <class Step, class Tau, class Sv>
int half_cycles_to_liquefaction(Step step, Tau tau, Sv sv, float sv0, float csr, float dg, int max_steps) {
  int dir = 1, half = 0;
  for (int n = 0; n < max_steps; ++n) {
    step(dir * dg);
    if (dir * tau() >= csr * sv0) dir = -dir, ++half;
    if (1.0f - sv() / sv0 >= 0.98f) return half;
  }
  return -1;
}

}  // namespace

TEST(SandPath, CyclicSimpleShearLiquefiesWithinTheSurfaces) {
  for (bool plane : {false, true}) {
    SCOPED_TRACE(plane ? "plane strain" : "3D");
    Point pt = loose_sand(plane);
    pt.init(Vec6{-50, -100, -50, 0, 0, 0});
    float zcum = 0, zpeak = 0;
    int violations = 0;
    auto step = [&](float dg) {
      pt.step(Vec6{0, 0, 0, dg, 0, 0});
      // After correction 4: sqrt(2) |s| / p at most max(Mb, Md) (tolerance 1e-5 relative).
      const float p = pt.p();
      const float mlim = std::max(pt.s(47), pt.s(48));
      float ss;
      if (plane) {
        const float a = -pt.s(1) - p, b = -pt.s(2) - p;
        ss = a * a + b * b + 2 * pt.s(4) * pt.s(4);
      } else {
        const float a = -pt.s(1) - p, b = -pt.s(2) - p, c = -pt.s(3) - p;
        ss = a * a + b * b + c * c + 2 * pt.s(4) * pt.s(4);
      }
      if (p > 0 && 1.4142135f * std::sqrt(ss) / p > mlim * (1 + 1e-5f)) ++violations;
      if (pt.s(43) < zcum || pt.s(44) < zpeak) ++violations;
      zcum = pt.s(43), zpeak = pt.s(44);
      if (pt.s(7) > 0.01f || (pt.s(12) != 1.0f && pt.s(12) != 2.0f)) ++violations;
      if (plane && pt.s(3) != (pt.s(1) + pt.s(2)) / 2) ++violations;
    };
    const int half = half_cycles_to_liquefaction(
        step, [&] { return pt.s(4); }, [&] { return -pt.s(2); }, 100.0f, 0.15f, 1e-5f, 400000);
    EXPECT_EQ(violations, 0);
    EXPECT_GT(half, 4);   // not in the first cycles
    EXPECT_LT(half, 60);  // but it liquefies
    EXPECT_GT(zcum, 0.0f);  // the fabric grew in the dilating phases
  }
}

TEST(SandPath, CyclicShearAgreesWithTheDoublePrecisionTranscription) {
  // Undrained cyclic simple shear to liquefaction (excess pore-pressure
  // ratio 0.98), single against double precision, in both forms: the same
  // strain increments (reversed where the single-precision shear stress
  // reaches the cyclic stress ratio) give the same stresses at every step,
  // to 1e-4 of the vertical stress (the rounding of single precision
  // accumulates to a few 1e-5 of it over the run).
  struct Case {
    bool plane;
    float csr, iscor;
  } cases[] = {{false, 0.12f, 4}, {false, 0.2f, 4}, {false, 0.15f, 0}, {false, 0.2f, 0},
               {true, 0.12f, 4}, {true, 0.2f, 4}, {true, 0.15f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.plane ? "plane" : "3D") << " CSR " << c.csr << " ISCOR " << c.iscor);
    Point pt = loose_sand(c.plane, c.iscor);
    pt.init(Vec6{-50, -100, -50, 0, 0, 0});
    sandref::Model ref;
    ref.load(pt.props, pt.sigip, c.plane);
    const int xy = c.plane ? 2 : 3;
    double worst = 0;
    const auto compare = [&] {
      for (int i = 0; i < ref.ns(); ++i) {
        const int w = c.plane && i == 2 ? 4 : i + 1;  // SIGIP word of the model slot
        worst = std::max(worst, std::fabs(-double(pt.s(w)) - ref.sig[static_cast<std::size_t>(i)]));
      }
    };
    const int half = half_cycles_to_liquefaction(
        [&](float g) {
          pt.step(Vec6{0, 0, 0, g, 0, 0});
          sandref::V de{};
          de[static_cast<std::size_t>(xy)] = -double(g);
          ref.step(de);
          compare();
        },
        [&] { return pt.s(4); }, [&] { return -pt.s(2); }, 100.0f, c.csr, 1e-5f, 400000);
    ASSERT_GT(half, 0);
    EXPECT_LT(worst, 1e-2) << "largest difference " << worst;
  }
}

TEST(SandPath, TriaxialPathsApproachTheCriticalState) {
  struct Case {
    bool plane, k0, drained;
    float iscor;
  } cases[] = {
      {true, false, false, 4}, {true, true, false, 4}, {true, false, true, 4}, {true, true, true, 4},
      {false, false, false, 1}, {false, true, false, 1}, {false, false, true, 3}, {false, true, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.plane ? "plane" : "3D") << (c.k0 ? " K0" : " isotropic")
                                      << (c.drained ? " drained" : " undrained"));
    Point pt = loose_sand(c.plane, c.iscor);
    const float lat = c.k0 ? -50.0f : -100.0f;
    pt.init(Vec6{lat, -100, lat, 0, 0, 0});
    const float de = -1e-5f, mc = pt.props[45];
    float xi5 = 0, eta5 = 0;
    for (int n = 1; n <= 20000; ++n) {
      if (c.drained) {
        ASSERT_TRUE(drained_triaxial_step(pt, de, lat, lat)) << n;
      } else {
        pt.step(c.plane ? Vec6{-de, de, 0, 0, 0, 0} : Vec6{-de / 2, de, -de / 2, 0, 0, 0});
      }
      if (n == 5000) xi5 = state_parameter(pt), eta5 = pt.q() / pt.p();
    }
    const float xi = state_parameter(pt), eta = pt.q() / pt.p();
    EXPECT_LT(std::fabs(xi), 0.7f * std::fabs(xi5));            // xi moves towards 0
    EXPECT_LT(std::fabs(eta - mc), std::fabs(eta5 - mc) + 1e-3f);  // the ratio towards MC
    if (!c.drained) {
      EXPECT_LT(std::fabs(xi), 0.03f);
      EXPECT_LT(std::fabs(eta - mc), 0.015f);
    }
  }
}

namespace {

// R A R^T of a symmetric tensor in solver order (xx, yy, zz, xy, yz, zx);
// shear_factor 1 for stress, 2 for engineering strain.
Vec6 rotate(const Vec6& v, float c, float s, float shear_factor) {
  const float f = shear_factor;
  const float a[3][3] = {{v[0], v[3] / f, v[5] / f}, {v[3] / f, v[1], v[4] / f}, {v[5] / f, v[4] / f, v[2]}};
  const float R[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  float b[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) b[i][j] += R[i][k] * a[k][l] * R[j][l];
  return Vec6{b[0][0], b[1][1], b[2][2], f * b[0][1], f * b[1][2], f * b[0][2]};
}

}  // namespace

TEST(SandPath, MonotonicResponseIsObjective) {
  // Undrained triaxial compression from an isotropic state, once in the model
  // frame and once rotated by 30 degrees about z (3D form; no reversal occurs,
  // so the component-wise reversal bookkeeping does not act).
  Point a = loose_sand(false), b = loose_sand(false);
  a.init(Vec6{-100, -100, -100, 0, 0, 0});
  b.init(Vec6{-100, -100, -100, 0, 0, 0});
  const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
  const Vec6 de{0.5e-5f, -1e-5f, 0.5e-5f, 0, 0, 0};
  const Vec6 der = rotate(de, c, s, 2.0f);
  for (int n = 0; n < 3000; ++n) {
    a.step(de);
    b.step(der);
  }
  const Vec6 sa{a.s(1), a.s(2), a.s(3), a.s(4), a.s(5), a.s(6)};
  const Vec6 want = rotate(sa, c, s, 1.0f);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(b.s(i + 1), want[i], 2e-3f * a.p()) << i;  // 0.2 % of p
  EXPECT_NEAR(b.s(43), a.s(43), 1e-4f);
}
