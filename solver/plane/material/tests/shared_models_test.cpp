// The 3D solver's drivers that the 2D entry calls as they are: with four
// components (xx, yy, zz, xy) they give what the 3D entry gives with six and
// the two other shears 0, stresses, state words and matrix alike.
#include <gtest/gtest.h>

#include "solver/core/advanced/tests/model_fixture.h"
#include "solver/core/material/tests/soil_sets.h"
#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

void compare(int cls, const std::vector<float>& props, float p0, float scale) {
  SCOPED_TRACE(::testing::Message() << "class " << cls);
  PlanePoint p2(cls);
  std::copy(props.begin(), props.end(), p2.props.begin());
  mattest::Point p3;
  std::copy(props.begin(), props.end(), p3.props.begin());
  std::vector<float> sig3(40, 0.0f);
  const std::array<float, 6> wrkel = {1.0f};  // DTSUB
  p2.st.WRKEL = wrkel.data();
  solver::material::MaterialStep st3 = mattest::step();
  st3.WRKEL = wrkel.data();
  st3.IPSDIR = 3;  // the 2D step's cut-off directions
  for (int i = 0; i < 3; ++i) p2.sig[static_cast<std::size_t>(i)] = sig3[static_cast<std::size_t>(i)] = -p0;
  auto both = [&](const Vec4& de, int iupd) {
    p2.call(de, iupd);
    p3.eps = {de[0], de[1], de[2], de[3], 0.0f, 0.0f};
    solver::material::SKMODL(sig3.data(), p3.eps.data(), p3.d.data(), iupd, 1, p3.props.data(), 6, p3.wrk.data(),
                             40, st3);
  };
  both({}, 0);
  for (int k = 0; k < 40; ++k) {
    const float s = k < 25 ? scale : -scale;
    both({-2.0f * s, 1.0f * s, -0.5f * s, 3.0f * s}, 1);
    for (int w = 1; w <= 40; ++w) {
      if (w == 5 || w == 6) continue;
      ASSERT_EQ(p2.S(w), sig3[static_cast<std::size_t>(w - 1)]) << "step " << k << " word " << w;
    }
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 4; ++j) ASSERT_EQ(p2.D(i, j), p3.D(i, j)) << "step " << k;
  }
}

std::vector<float> column(const mattest::PointDriver& d) { return {d.props.begin(), d.props.end()}; }

// In a job folder: the advanced models write their path lines to the console.
TEST_F(MaterialJob, PlaneSharedModelsWithFourComponentsEqualSix) {
  compare(2, column(mattest::engineering(-5.0f)), 50.0f, 1e-4f);
  compare(4, column(mattest::cam_clay(60.0f)), 50.0f, 2e-4f);
  compare(5, adv_test::class5_props(), 200.0f, 5e-5f);
  compare(6, adv_test::class6_props(), 200.0f, 5e-5f);
  mattest::PointDriver dc = mattest::duncan_chang();
  dc.P(34) = 20.0f;  // the shear reaches failure
  compare(12, column(dc), 50.0f, 1e-4f);
}

}  // namespace
}  // namespace planetest
