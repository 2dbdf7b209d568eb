// The initial state a point gets on its first call (IUPD 0).
#include <gtest/gtest.h>

#include <cmath>

#include "solver/core/sand/tests/sand_point.h"

using namespace sandtest;

namespace {

Point point(float dr, float hpo, float pa = -101.3f, int nlnr = 1) {
  Point pt;
  pt.props = sand_props(dr, 500.0f, hpo, pa, 4.0f);
  pt.plane = pa >= 0.0f;
  pt.ctl.NLNR = nlnr;
  return pt;
}

}  // namespace

TEST(SandInitialState, ZeroStressTakesTheFloor) {
  Point pt = point(0.55f, 0.5f);
  pt.sigip[11] = 7.0f;
  pt.sigip[6] = 0.5f;  // word 7 is capped by every store
  pt.init(Vec6{});
  EXPECT_FLOAT_EQ(pt.s(32), 0.5065f);
  EXPECT_FLOAT_EQ(pt.s(33), 5.065f);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(pt.s(i), -0.5065f);
    EXPECT_FLOAT_EQ(pt.s(103 + i), 0.5065f);  // offset = given - carried, stored negated
  }
  for (int i = 4; i <= 6; ++i) EXPECT_EQ(pt.s(i), 0.0f);
  for (int i = 50; i <= 55; ++i) EXPECT_EQ(pt.s(i), 0.0f);
  EXPECT_FLOAT_EQ(pt.s(45), 0.005065f);
  EXPECT_EQ(pt.s(35), 1.0f);
  EXPECT_EQ(pt.s(36), 1.0f);
  EXPECT_EQ(pt.s(31), 4.0f);  // the correction selector copied
  EXPECT_EQ(pt.s(12), 1.0f);
  EXPECT_EQ(pt.s(7), 0.01f);
  EXPECT_FLOAT_EQ(pt.s(44), pt.props[53] / 100000.0f);
  EXPECT_FLOAT_EQ(pt.s(42), 100.0f * pt.s(40));
  // G from the floor pressure; the returned matrix is the elastic one.
  const float G = 50650.0f * std::sqrt(0.5065f / 101.3f);
  EXPECT_NEAR(pt.s(40), G, 0.01f);
  EXPECT_NEAR(pt.d(4, 4), G, 0.01f);
  EXPECT_NEAR(pt.d(1, 1), pt.s(39) + 4.0f / 3.0f * G, 0.05f);
  EXPECT_NEAR(pt.d(1, 2), pt.s(39) - 2.0f / 3.0f * G, 0.05f);
}

TEST(SandInitialState, PropertyCurveFactorScalesOnlyTheMatrix) {
  Point a = point(0.55f, 0.5f), b = point(0.55f, 0.5f);
  a.init(Vec6{-50, -100, -50, 0, 0, 0});
  const Vec6 given{-50, -100, -50, 0, 0, 0};
  for (int i = 0; i < 6; ++i) b.sigip[i] = given[i];
  solver::sand::MTPK21(b.sigip.data(), Vec6{}.data(), b.D.data(), 0, 1, b.props.data(), 6, 2.5f, 1.0f, 110, b.ctl);
  for (int i = 0; i < 36; ++i) EXPECT_FLOAT_EQ(b.D[i], 2.5f * a.D[i]);
  for (int i = 0; i < 110; ++i) EXPECT_EQ(b.sigip[i], a.sigip[i]) << i;
}

TEST(SandInitialState, DriverReadsAndFillsOnlyNWords) {
  // N = 4 (xx, yy, zz, xy): the words past the strain vector are never read,
  // and the matrix of leading dimension 4 is the 4 x 4 corner of N = 6's.
  const Vec6 given{-50, -100, -50, 0, 0, 0};
  Point six = point(0.55f, 0.5f), four = point(0.55f, 0.5f);
  six.init(given);
  four.init(given);
  const float de[6] = {-1e-4f, -3e-4f, 1e-4f, 2e-4f, std::nanf(""), std::nanf("")};
  const Vec6 de6{de[0], de[1], de[2], de[3], 0, 0};
  six.step(de6);
  float D4[16] = {};
  solver::sand::MTPK21(four.sigip.data(), de, D4, 1, 1, four.props.data(), 4, 1.0f, 1.0f, 110, four.ctl);
  for (int i = 0; i < 110; ++i) EXPECT_EQ(four.sigip[i], six.sigip[i]) << i;
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(D4[(j - 1) * 4 + i - 1], six.d(i, j)) << i << "," << j;
}

TEST(SandInitialState, ElasticSetsAndTheSwitch) {
  struct Case {
    float hpo;
    int nlnr;
    float e2p, nu, hpo_after;
  } cases[] = {
      {-0.25f, 1, 0.0f, 0.25f, 1.0f}, {-0.7f, 1, 0.0f, 0.49f, 1.0f}, {0.5f, 0, 0.0f, 0.3f, 0.5f},
      {0.5f, 1, 1.0f, 0.3f, 0.5f},
  };
  for (const auto& c : cases) {
    Point pt = point(0.55f, c.hpo, -101.3f, c.nlnr);
    pt.init(Vec6{-200, -300, -200, 0, 0, 0});
    EXPECT_EQ(pt.s(36), c.e2p) << c.hpo;
    EXPECT_FLOAT_EQ(pt.props[46], c.nu) << c.hpo;
    EXPECT_EQ(pt.props[33], c.hpo_after) << c.hpo;
    if (c.e2p == 0.0f) {
      EXPECT_FLOAT_EQ(pt.s(40), 50650.0f);  // no pressure dependence
    }
  }
  // A later point of an elastic set sees HPO = 1 and becomes plastic.
  Point first = point(0.55f, -0.25f);
  first.init(Vec6{-100, -100, -100, 0, 0, 0});
  Point second = first;
  second.sigip.assign(110, 0.0f);
  second.init(Vec6{-100, -100, -100, 0, 0, 0});
  EXPECT_EQ(second.s(36), 1.0f);
}

TEST(SandInitialState, FabricLimitAndDilatancyFromTheFirstPoint) {
  // p = pa / 100 makes the logarithm 0: xi = 0.15 - DR0.
  const Vec6 p1{-1.013f, -1.013f, -1.013f, 0, 0, 0};
  Point pt = point(0.35f, 0.5f);
  pt.init(p1);
  const float zmax = 0.7f * std::exp(1.22f);
  EXPECT_NEAR(pt.props[53], zmax, 2e-5f);
  EXPECT_NEAR(pt.props[53], 2.37f, 0.01f);
  const float mc = 1.0892781f, mb = mc * std::exp(0.1f), md = mc * std::exp(-0.02f);
  EXPECT_NEAR(pt.s(47), mb, 1e-5f);
  EXPECT_NEAR(pt.s(48), md, 1e-5f);
  EXPECT_NEAR(pt.props[42], 2.5f * (std::asin(mb / 2) - std::asin(mc / 2)) / (mb - md), 1e-4f);
  // The set keeps the first point's values whatever the next point's state.
  Point next = pt;
  next.sigip.assign(110, 0.0f);
  next.init(Vec6{-300, -300, -300, 0, 0, 0});
  EXPECT_EQ(next.props[53], pt.props[53]);
  EXPECT_EQ(next.props[42], pt.props[42]);

  Point loose = point(0.1f, 0.5f);  // xi >= 0
  loose.init(p1);
  EXPECT_EQ(loose.props[42], 1.24f);
  Point dense = point(1.5f, 0.5f);  // xi = -1.35: Mb above 2
  dense.init(p1);
  EXPECT_GT(dense.s(47), 2.0f);
  EXPECT_EQ(dense.props[42], 1.5f);
  // Only words 34, 43, 47 and 54 of the column change.
  Point fresh = point(0.35f, -0.3f);
  const auto before = fresh.props;
  fresh.init(p1);
  for (int w = 1; w <= 133; ++w)
    if (w != 34 && w != 43 && w != 47 && w != 54) {
      EXPECT_EQ(fresh.props[w - 1], before[w - 1]) << w;
    }
}

TEST(SandInitialState, RatioBeyondTheSurfacesIsScaledOnto) {
  Point pt = point(0.55f, 0.5f);
  const Vec6 given{-50, -400, -50, 0, 0, 0};  // triaxial, stress ratio 2.1 > Mmax
  pt.init(given);
  const float mmax = std::max(pt.s(47), pt.s(48));
  EXPECT_NEAR(pt.p(), 500.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(pt.q() / pt.p(), mmax, 1e-5f);
  // The back ratio lies MYLD inside; the offset carries the difference.
  const float p = pt.p();
  const float r2 = (-pt.s(2) - p) / p;
  EXPECT_NEAR(pt.s(51), r2 * (mmax - 0.01f) / mmax, 1e-6f);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(pt.s(103 + i), given[i - 1] - pt.s(i), 1e-3f);

  // Exactly on the floor: unchanged, back ratio 0.
  Point fl = point(0.55f, 0.5f);
  fl.init(Vec6{-0.5065f, -0.5065f, -0.5065f, 0, 0, 0});
  EXPECT_EQ(fl.s(2), -0.5065f);
  for (int i = 50; i <= 55; ++i) EXPECT_EQ(fl.s(i), 0.0f);
}

TEST(SandInitialState, PlaneStrainForm) {
  Point pt = point(0.55f, 0.5f, 101.3f);
  pt.init(Vec6{-60, -100, -999, -5, -7, -9});
  EXPECT_FLOAT_EQ(pt.s(3), -80.0f);  // mean of the in-plane normal stresses
  EXPECT_EQ(pt.s(5), -7.0f);         // words 5, 6 are neither read nor written
  EXPECT_EQ(pt.s(6), -9.0f);
  EXPECT_EQ(pt.s(4), -5.0f);
  EXPECT_NEAR(pt.s(50), (60.0f - 80.0f) / 80.0f, 1e-6f);
  EXPECT_NEAR(pt.s(52), 5.0f / 80.0f, 1e-6f);  // tensor shear in slot 3
  // DMATIP pattern of the plane form.
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(pt.d(5, k), 0.0f);
    EXPECT_EQ(pt.d(k, 5), 0.0f);
    EXPECT_EQ(pt.d(6, k), 0.0f);
    EXPECT_EQ(pt.d(k, 6), 0.0f);
  }
  EXPECT_EQ(pt.d(3, 3), pt.d(1, 1));
  EXPECT_EQ(pt.d(1, 3), pt.d(1, 2));
  EXPECT_EQ(pt.d(3, 1), pt.d(2, 1));
  EXPECT_EQ(pt.d(3, 4), 0.0f);
  EXPECT_EQ(pt.d(4, 3), 0.0f);
  EXPECT_NEAR(pt.d(4, 4), pt.s(40), 0.01f);
}
