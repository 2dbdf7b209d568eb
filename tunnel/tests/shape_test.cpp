// Shape and lining rules: the generic shape of every tunnel shape against
// its closed form, each rule at its limit, and the section records of the
// lining read back four times from the checked deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"
#include "tunnel/lumo.h"

namespace tunnel {
namespace {

class ShapeTest : public gruv::testing::TempJobTest {
 protected:
  void SetUp() override {
    TempJobTest::SetUp();
    handoff::set_status_file(kStatusFile);
  }
  // RTDIM on cards 4.1 and 4.2 as the checked deck holds them; the stop code
  // of its error exit, or -1.
  int rtdim(float ht, int ishape, const std::string& dims, Shape& s) {
    write(job / "MESSAGE.TMP", fio::iwrite("(10(I5,1X),2(ES12.5,1X))", ishape) + "\n" + dims + "\n");
    fio::open(kBackUnit, "MESSAGE.TMP", fio::Status::Old);
    const int code = stop_code([&] { RTDIM(ht, s); });
    fio::close(kBackUnit);
    fio::close(kMsgUnit);  // ERROR.TMP after an error exit
    return code;
  }
  std::string detail() const {
    // The second text of ERROR.TMP, right-trimmed.
    std::string t = read(job / "ERROR.TMP");
    t = t.substr(t.find('\n') + 1);
    t = t.substr(t.find('\n') + 1);
    t = t.substr(0, t.find('\n'));
    return t.erase(t.find_last_not_of(' ') + 1);
  }
};

TEST_F(ShapeTest, GenericShapeOfEveryShape) {
  Shape s;
  ASSERT_EQ(rtdim(10, 1, "2.0", s), -1);
  EXPECT_FLOAT_EQ(s.HALFW, 1);
  EXPECT_FLOAT_EQ(s.HCROWN, 1);
  EXPECT_NEAR(s.HALFWI, 0.70711, 1e-5);
  EXPECT_NEAR(s.HWALL, 0.70711, 1e-5);
  EXPECT_NEAR(s.HINVERT, 0.29289, 1e-5);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(s.OOX[p] + s.OOY[p], 0.0f);

  ASSERT_EQ(rtdim(10, 2, "10.0 8.0", s), -1);
  EXPECT_FLOAT_EQ(s.HALFW, 5);
  EXPECT_FLOAT_EQ(s.HCROWN, 0);
  EXPECT_FLOAT_EQ(s.HALFWI, 5);
  EXPECT_FLOAT_EQ(s.HWALL, 8);
  EXPECT_FLOAT_EQ(s.HINVERT, 0);
  for (int p = 0; p < 3; ++p) EXPECT_EQ(s.OOX[p], 1.0e30f);

  // Shape 3, B 10, H1 2.5: crown radius 6.25, centre 3.75 below the springline.
  ASSERT_EQ(rtdim(10, 3, "10.0 2.5 6.0", s), -1);
  EXPECT_FLOAT_EQ(s.OOX[0], 0);
  EXPECT_FLOAT_EQ(s.OOY[0], -3.75f);
  EXPECT_EQ(s.OOX[1], 1.0e30f);
  EXPECT_FLOAT_EQ(s.HCROWN, 2.5f);
  EXPECT_FLOAT_EQ(s.HWALL, 6);
  // A half circle (H1 = B/2) puts the centre at the origin.
  ASSERT_EQ(rtdim(10, 3, "10.0 5.0 6.0", s), -1);
  EXPECT_FLOAT_EQ(s.OOY[0], 0);

  // Shape 4: the three centres from the closed forms.
  ASSERT_EQ(rtdim(10, 4, "10.0 8.0 3.0 4.0 1.0", s), -1);
  const float R1 = (25.0f + 9.0f) / 6.0f, R2 = (1.0f + 16.0f) / 2.0f, R3 = (16.0f + 1.0f) / 2.0f;
  EXPECT_FLOAT_EQ(s.OOY[0], 3.0f - R1);
  EXPECT_FLOAT_EQ(s.OOX[1], 5.0f - R2);
  EXPECT_FLOAT_EQ(s.OOY[1], 0);
  EXPECT_FLOAT_EQ(s.OOY[2], R3 - 5.0f);
  EXPECT_FLOAT_EQ(s.HALFWI, 4);
  EXPECT_FLOAT_EQ(s.HINVERT, 1);
}

TEST_F(ShapeTest, RulesHoldAtTheirLimits) {
  struct Case {
    const char* what;
    float ht;
    int ishape;
    const char* dims;
    const char* error;  // nullptr: passes
  };
  const Case cases[] = {
      {"0.7 D equal to HT", 7.0f, 1, "10.0", nullptr},
      {"0.7 D above HT", 6.9f, 1, "10.0", "  HT IS LESS THAN  0.7xD"},
      {"H equal to B/5", 10, 2, "10.0 2.0", nullptr},
      {"H below B/5", 10, 2, "10.0 1.99", "   H  is less than  B/5"},
      {"H equal to 5 B", 10, 2, "10.0 50.0", nullptr},
      {"H above 5 B", 10, 2, "10.0 50.1", "   H  is greater than  5xB"},
      {"0.1 B above HT", 0.9f, 2, "10.0 5.0", "  HT IS LESS THAN  0.1xB"},
      // An arc without rise has no radius (its points would be lost in the
      // rounding of a radius of 1E+15).
      {"shape 3 with H1 0", 10, 3, "10.0 0.0 5.0", "   H1  is not greater than  0"},
      {"shape 4 with H3 0", 10, 4, "10.0 8.0 3.0 4.0 0.0", "   H3  is not greater than  0"},
      {"shape 3 H1 above B/2", 10, 3, "10.0 5.1 5.0", "   H1  is greater than  B/2"},
      {"shape 3 crown reaching the surface", 4.5f, 3, "10.0 4.5 5.0", "   HT  is not greater than  H1"},
      {"shape 4 B2 equal to B1", 10, 4, "10.0 10.0 3.0 4.0 1.0", nullptr},
      {"shape 4 H2 exactly 0.1 B1", 10, 4, "10.0 8.0 3.0 1.0 1.0", nullptr},
      {"shape 4 H2 below 0.1 B1", 10, 4, "10.0 9.9 3.0 0.99 1.0", "   H2 IS LESS THAN  0.1xB1"},
      {"shape 4 B2 below 0.1 B1", 10, 4, "10.0 0.9 3.0 4.6 0.4", "   B2 IS LESS THAN  0.1xB1"},
      {"shape 4 H3 above B2/2", 10, 4, "10.0 8.0 3.0 4.0 4.1", "   H3  is greater than  B2/2"},
      // A rule of the shape that refuses a dimension gives its own message;
      // what the rules pass of values not above 0 is refused after them.
      {"a zero width", 10, 4, "0.0 8.0 3.0 4.0 1.0", "   H1  is greater than  B1/2"},
      {"a zero width the rules pass", 10, 4, "0.0 0.0 0.0 0.0 0.0", "   B1  is not greater than  0"},
      {"rectangle of height 0", 10, 2, "10.0 0.0", "   H  is less than  B/5"},
      {"rectangle of width and height 0", 10, 2, "0.0 0.0", "   B  is not greater than  0"},
      {"shape 3 wall height 0", 10, 3, "10.0 2.0 0.0", "   H2  is less than  B/5"},
      {"shape 4 wall height 0", 10, 4, "10.0 10.0 3.0 0.0 1.0", "   H2 IS LESS THAN  0.1xB1"},
  };
  for (const Case& c : cases) {
    Shape s;
    const int code = rtdim(c.ht, c.ishape, c.dims, s);
    if (c.error == nullptr) {
      EXPECT_EQ(code, -1) << c.what;
      continue;
    }
    EXPECT_EQ(code, 999) << c.what;
    EXPECT_EQ(detail(), c.error) << c.what;
  }
  // B2 = B1 is computed with 0.999999 B1, so that the wall radius is finite.
  Shape s;
  ASSERT_EQ(rtdim(10, 4, "10.0 10.0 3.0 4.0 1.0", s), -1);
  EXPECT_FLOAT_EQ(s.HALFWI, 0.999999f * 10.0f / 2.0f);
  EXPECT_TRUE(std::isfinite(s.OOX[1]));
}

// RLSEC reads group 6 once per hinge variant and leaves the checked deck
// behind it, at card 7.1.
TEST_F(ShapeTest, SectionRecordsOfTheFourHingeVariants) {
  const auto group6 = [](int lntp, const std::string& values) {
    return fio::iwrite("(I5,1X,8(ES12.5,1X))", lntp, 2.5f) + "\n" + (values.empty() ? "" : values + "\n");
  };
  struct Case {
    int ishape;
    std::string cards;
    int nsecl, nsect;
  };
  const Case cases[] = {
      {2, group6(2, "0.3") + group6(2, "0.3") + group6(2, "0.4"), 3 + 12 * 6, 3},
      {3, group6(5, "1 2 3 4 5 6 7 8") + group6(1, "") + group6(20, "1 2 3 4 5"), 3 + 8 * 6 + 4 * 3, 3},
      {1, group6(4, "1 2 3 4 5"), 3 + 4 * 6, 1},
  };
  for (const Case& c : cases) {
    write(job / "MESSAGE.TMP", c.cards + "    7\n");
    fio::open(kBackUnit, "MESSAGE.TMP", fio::Status::Old);
    fio::open(kBeamUnit, "BEAMSP.TMP", fio::Status::Replace);
    Shape s;
    s.ISHAPE = c.ishape;
    s.OOX = {0, 1.0e30f, 1.0e30f};
    s.OOY = {-1, 1.0e30f, 1.0e30f};
    std::array<int, 3> lntp{1, 1, 1};
    int nsecl = 0, nsect = 0;
    RLSEC(s, lntp, nsecl, nsect);
    int after = 0;
    fio::lread(kBackUnit, after);
    fio::close(kBackUnit);
    fio::close(kBeamUnit);
    EXPECT_EQ(after, 7) << c.ishape;
    EXPECT_EQ(nsecl, c.nsecl) << c.ishape;
    EXPECT_EQ(nsect, c.nsect) << c.ishape;
    if (c.ishape == 1) {
      EXPECT_EQ(lntp, (std::array<int, 3>{4, 4, 4}));
    }
    // The scratch file holds exactly NSECL lines, NTNS = 4 NSECT first.
    const std::string beams = read(job / "BEAMSP.TMP");
    EXPECT_EQ(static_cast<int>(std::count(beams.begin(), beams.end(), '\n')), c.nsecl) << c.ishape;
    const std::string ntns = std::string("\n") + fio::iwrite("(I5)", 4 * c.nsect) + std::string("\n");
    EXPECT_NE(beams.find(ntns), std::string::npos);
    // Section numbers 1 .. 4 NSECT with the hinge variants 0, 1, -1, 2.
    const std::string last = fio::iwrite("(6(I5,3X))", 4 * c.nsect, 1, 2, lntp[c.nsect - 1], 6, 0);
    EXPECT_NE(beams.find(last), std::string::npos) << c.ishape << "\n" << beams;
  }
}

}  // namespace
}  // namespace tunnel
