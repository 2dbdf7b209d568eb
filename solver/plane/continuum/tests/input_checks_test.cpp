// The element reader's checks of the 2D continuum elements, and the loading
// of the current element from its record.
#include <gtest/gtest.h>

#include <array>
#include <string>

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
    int nintp, nstres;
    const char* text;  // expected in the message; null: accepted
  };
  CurrentElement joint = make_element(false, {});
  joint.KS = 2;
  CurrentElement kf = make_element(false, {});
  kf.KF = 2;
  CurrentElement tri = make_element(true, {4});
  tri.INTR = 3, tri.INTS = 3;
  CurrentElement clockwise = make_element(false, {}, 2, 0, 0, -1, 0, 0, 1, 0);
  CurrentElement folded = make_element(false, {}, 2, 0, 0, 1, 0, 0, 1, 0);
  folded.XL[0] = -0.8f, folded.YL[0] = -0.8f;  // corner 1 pulled past the centre
  CurrentElement flat = make_element(false, {}, 2, 0, 0, 1, 0, 0, 0, 0);
  const Case cases[] = {
      {"sound quadrilateral", make_element(false, {5, 7}, 3), 10, 30, nullptr},
      {"sound triangle", make_element(true, {4, 5, 6}), 1, 26, nullptr},
      {"joint", joint, 5, 30, " JOINT ELEMENTS ARE NOT AVAILABLE IN THIS BUILD, ELEMENT =     7"},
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
    const std::string m = check_plane_element(r.data(), c.el.XL, c.el.YL, 2, c.nintp, c.nstres);
    if (c.text == nullptr) {
      EXPECT_EQ(m, "");
      continue;
    }
    EXPECT_NE(m.find(c.text), std::string::npos) << m;
  }
}

}  // namespace
