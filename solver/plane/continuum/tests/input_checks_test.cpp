// The element reader's checks of the 2D continuum elements, and the loading
// of the current element from its record.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/plane/continuum/input_checks.h"
#include "solver/plane/continuum/tests/pass_fixture.h"
#include "solver/plane/runctl/element_record.h"

using namespace ptest;
namespace cw = solver::plane::elrec::cont;

namespace {

// The record of an element as the reader writes it.
std::array<std::int32_t, 105> record_of(const CurrentElement& e) {
  std::array<std::int32_t, 105> r{};
  r[cw::NEL - 1] = e.NEL;
  for (int k = 0; k < 2 * e.NNODE; ++k) r[cw::LMS - 1 + k] = e.LM[k], r[cw::LMF - 1 + k] = 100 + k;
  for (int k = 0; k < e.NNODE; ++k) r[cw::NODE - 1 + k] = 10 + k;
  for (int k = 0; k < 4; ++k) r[cw::MIDF - 1 + k] = e.MIDF[k];
  r[cw::TBSIDE - 1] = 3;
  r[cw::MATC - 1] = 2;
  r[cw::KS - 1] = e.KS, r[cw::KF - 1] = e.KF, r[cw::INTR - 1] = e.INTR, r[cw::INTS - 1] = e.INTS;
  r[cw::NNODE - 1] = e.NNODE, r[cw::NDOF - 1] = 2 * e.NNODE;
  solver::plane::elrec::set_real_word(r.data(), cw::TBJWL, 4.0f);
  solver::plane::elrec::set_real_word(r.data(), cw::ELSIZE, 1.5f);
  return r;
}

TEST(PlaneElementChecks, RecordToCurrentElement) {
  const CurrentElement e = make_element(false, {6, 8}, 3);
  const auto r = record_of(e);
  CurrentElement c;
  load_current_element(r.data(), e.XL, e.YL, c);
  EXPECT_EQ(c.NNODE, 6);
  EXPECT_EQ(c.INTR, 3);
  EXPECT_EQ(c.MATC, 2);
  EXPECT_EQ(c.SIDES[0], 3);
  EXPECT_EQ(c.NODES[5], 15);
  EXPECT_EQ(c.NODES[6], 0);
  EXPECT_EQ(c.LM[11], e.LM[11]);
  EXPECT_EQ(c.LMF[11], 111);
  EXPECT_EQ(c.LM[12], 0);
  EXPECT_EQ(c.TBJWL, 4.0f);
  EXPECT_EQ(c.ELLEN, 1.5f);
  EXPECT_EQ(c.XL[5], e.XL[5]);
  EXPECT_EQ(c.ELREC, r.data());
}

// Each refusal names the element; a sound element passes.
TEST(PlaneElementChecks, Refusals) {
  struct Case {
    const char* what;
    CurrentElement el;
    int nptrec, nstres;
    const char* text;  // expected in the message; null: accepted
  };
  CurrentElement kind5 = make_element(false, {});
  kind5.KS = 5;
  // A joint whose faces coincide: its geometry is checked with its set.
  CurrentElement joint = make_element(false, {}, 2, 0, 0, 1, 0, 0, 0, 0);
  joint.KS = 2;
  CurrentElement kf = make_element(false, {});
  kf.KF = 2;
  CurrentElement tri = make_element(true, {4});
  tri.INTR = 3, tri.INTS = 3;
  CurrentElement clockwise = make_element(false, {}, 2, 0, 0, -1, 0, 0, 1, 0);
  CurrentElement folded = make_element(false, {}, 2, 0, 0, 1, 0, 0, 1, 0);
  folded.XL[0] = -0.8f, folded.YL[0] = -0.8f;  // corner 1 pulled past the centre
  CurrentElement flat = make_element(false, {}, 2, 0, 0, 1, 0, 0, 0, 0);
  CurrentElement one_point = make_element(false, {});
  one_point.INTR = 1, one_point.INTS = 1;
  const Case cases[] = {
      {"sound quadrilateral", make_element(false, {5, 7}, 3), 10, 30, nullptr},
      {"sound triangle", make_element(true, {4, 5, 6}), 5, 26, nullptr},
      // The passes' records: one serves a one-point element only (the
      // reader gives every other element its points, whatever card 5.2
      // value 2 says).
      {"one point, one record", one_point, 1, 30, nullptr},
      {"linear triangle, one record", make_element(true, {}), 1, 26, "THE STATE HAS   1 POINT RECORDS; THE ELEMENT NEEDS   5"},
      {"quadrilateral, one record", make_element(false, {}), 1, 30, "THE STATE HAS   1 POINT RECORDS; THE ELEMENT NEEDS   5"},
      {"joint kind 5", kind5, 5, 30, "JOINT KIND KS =      5 MUST BE 1 TO 4"},
      {"zero-thickness joint", joint, 5, 30, nullptr},
      {"KF", kf, 5, 30, "KF =      2 MUST BE 0 OR 1"},
      {"triangle rule", tri, 10, 30, "TRIANGLE NEEDS INTR x INTS OF 4, NOT   9"},
      {"short records", make_element(false, {}), 5, 25, "TOO SHORT"},
      {"point records", make_element(false, {}, 3), 5, 30, "THE STATE HAS   5 POINT RECORDS; THE ELEMENT NEEDS  10"},
      {"clockwise", clockwise, 5, 30, "JACOBIAN NOT POSITIVE"},
      {"folded", folded, 5, 30, "JACOBIAN NOT POSITIVE"},
      {"flat", flat, 5, 30, "---- ERROR ZERO JACOBIAN FOR ELEMENT =     7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = record_of(c.el);
    const std::string m = check_plane_element(r.data(), c.el.XL, c.el.YL, 2, c.nptrec, c.nstres);
    if (c.text == nullptr) {
      EXPECT_EQ(m, "");
      continue;
    }
    EXPECT_NE(m.find(c.text), std::string::npos) << m;
  }
}

// A spherically symmetric quadrilateral needs 2 x 2 points, 3 x 3 with
// mid-side nodes (fewer leave its radial stiffness singular); triangles
// take their rule.
TEST(PlaneElementChecks, SphericalQuadrilaterals) {
  const struct {
    const char* what;
    CurrentElement el;
    const char* text;  // expected in the message; null: accepted
  } cases[] = {
      {"four nodes, 2 x 2", make_element(false, {}, 2, 2, 0), nullptr},
      {"eight nodes, 3 x 3", make_element(false, {5, 6, 7, 8}, 3, 2, 0), nullptr},
      {"six-node triangle", make_element(true, {4, 5, 6}, 2, 2, 0), nullptr},
      {"eight nodes, 2 x 2", make_element(false, {5, 6, 7, 8}, 2, 2, 0),
       "SPHERICAL ANALYSIS: ORDERS  2 2 LEAVE ZERO-ENERGY MODES\n (A QUADRILATERAL OF 8 NODES NEEDS 3 AND 3)"},
      {"five nodes, 2 x 2", make_element(false, {8}, 2, 2, 0), "OF 5 NODES NEEDS 3 AND 3"},
      {"four nodes, 1 x 1", make_element(false, {}, 1, 2, 0), "ORDERS  1 1 LEAVE ZERO-ENERGY MODES\n (A QUADRILATERAL OF 4 NODES NEEDS 2 AND 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = record_of(c.el);
    const std::string m = check_plane_element(r.data(), c.el.XL, c.el.YL, 4, 10, 30);
    if (c.text == nullptr) {
      EXPECT_EQ(m, "");
    } else {
      EXPECT_NE(m.find(c.text), std::string::npos) << m;
      EXPECT_EQ(m.rfind(" ERROR IN ELEMENT        7\n", 0), 0u) << m;
      // The same elements in plane strain are accepted.
      EXPECT_EQ(check_plane_element(r.data(), c.el.XL, c.el.YL, 2, 10, 30), "");
    }
  }
}

// A joint element: corners (x, y) given in element order, KS and KF.
CurrentElement joint_element(std::array<std::array<float, 2>, 4> xy, int KS = 1, int KF = 1) {
  CurrentElement e = make_element(false, {});
  e.KS = KS, e.KF = KF;
  for (int k = 0; k < 4; ++k) e.XL[k] = xy[k][0], e.YL[k] = xy[k][1];
  return e;
}
std::vector<float> joint_set(float word31, float t = 0.1f) {
  std::vector<float> P(133, 0.0f);
  P[1] = 11.0f;
  P[30] = word31;
  P[31] = 100.0f, P[32] = 10.0f, P[33] = t;
  P[46] = 0.3f;
  return P;
}

// The joints with their sets: each refusal names the element.
TEST(PlaneElementChecks, JointRefusals) {
  const std::array<std::array<float, 2>, 4> band = {{{0, 0}, {1, 0}, {1, 0.1f}, {0, 0.1f}}};
  const std::array<std::array<float, 2>, 4> flat = {{{0, 0}, {1, 0}, {1, 0}, {0, 0}}};
  CurrentElement midside = make_element(false, {5});
  midside.KS = 1;
  CurrentElement triangle = make_element(true, {});
  triangle.KS = 4;
  struct Case {
    const char* what;
    CurrentElement el;
    std::vector<float> props;
    const char* text;  // expected in the message; null: accepted
  };
  const Case cases[] = {
      {"joint", joint_element(band), joint_set(1), nullptr},
      {"zero-thickness joint", joint_element(flat, 3), joint_set(1), nullptr},
      {"zero-thickness joint with pore fluid", joint_element(flat, 1, 0), joint_set(1),
       "JOINT WITH PORE FLUID HAS NO AREA (ZERO JACOBIAN)"},
      {"mid-side node", midside, joint_set(0), "NEEDS FOUR CORNERS AND NO MID-SIDE NODES"},
      {"triangle", triangle, joint_set(3), "NEEDS FOUR CORNERS AND NO MID-SIDE NODES"},
      {"thickness", joint_element(band), joint_set(1, 0.0f), "JOINT THICKNESS (WORD 34)"},
      {"strut", joint_element({{{0, 0}, {1, 0}, {1, 0}, {0, 0.1f}}}), joint_set(2),
       "JOINT STRUT OF NODES  2 AND  3 HAS NO LENGTH"},
      {"strut of KS 2", joint_element({{{0, 0}, {1, 0}, {1, 0.1f}, {1, 0.1f}}}, 2), joint_set(3),
       "JOINT STRUT OF NODES  3 AND  4 HAS NO LENGTH"},
      {"layer", joint_element(band, 4), joint_set(4), nullptr},
      {"layer triangle of KS 4", triangle, joint_set(4), "THIN-LAYER TRIANGLE HAS NO SIDE 4"},
      {"layer side", joint_element({{{0, 0}, {1, 0}, {1, 1}, {1, 1}}}, 3), joint_set(4),
       "THIN-LAYER SIDE KS =  3 HAS NO LENGTH"},
      {"layer clockwise", joint_element({{{0, 0}, {0, 0.1f}, {1, 0.1f}, {1, 0}}}), joint_set(4),
       "JACOBIAN NOT POSITIVE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = record_of(c.el);
    const std::string m = check_plane_joint(r.data(), c.el.XL, c.el.YL, c.props.data(), 2);
    if (c.text == nullptr) {
      EXPECT_EQ(m, "");
      continue;
    }
    EXPECT_EQ(m.rfind(" ERROR IN ELEMENT        7\n", 0), 0u) << m;
    EXPECT_NE(m.find(c.text), std::string::npos) << m;
  }
  // Axisymmetric and spherical runs: the layer's radius is its local x, so
  // its side must run along +x; a joint's face may run any way.
  const CurrentElement turned = joint_element({{{0, 0}, {0, 1}, {-0.1f, 1}, {-0.1f, 0}}});
  const CurrentElement backwards = joint_element({{{1, 0.1f}, {0, 0.1f}, {0, 0}, {1, 0}}});
  for (int istyp : {3, 4}) {
    SCOPED_TRACE("ISTYP " + std::to_string(istyp));
    auto check = [&](const CurrentElement& el, float word31) {
      const auto r = record_of(el);
      return check_plane_joint(r.data(), el.XL, el.YL, joint_set(word31).data(), istyp);
    };
    EXPECT_EQ(check(joint_element(band), 4), "");
    for (const CurrentElement* el : {&turned, &backwards}) {
      const std::string m = check(*el, 4);
      EXPECT_EQ(m.rfind(" ERROR IN ELEMENT        7\n", 0), 0u) << m;
      EXPECT_NE(m.find("AXISYMMETRIC THIN-LAYER SIDE KS =  1 MUST RUN ALONG +X"), std::string::npos) << m;
      EXPECT_EQ(check(*el, 1), "");
    }
  }
  EXPECT_EQ(check_plane_joint(record_of(turned).data(), turned.XL, turned.YL, joint_set(4).data(), 2), "");
  // A continuum element on a joint set; a joint on it is its use.
  const auto cont = record_of(make_element(false, {}));
  EXPECT_EQ(check_plane_joint_set_use(cont.data(), joint_set(1).data()),
            " ERROR IN ELEMENT        7\n MATERIAL SET     2 IS A JOINT SET (CLASS 11): KS MUST BE 1 TO 4");
  const auto j = record_of(joint_element(band));
  EXPECT_EQ(check_plane_joint_set_use(j.data(), joint_set(1).data()), "");
}

}  // namespace
