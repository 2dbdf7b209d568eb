/*
 * Feeds material cards through the RWMDL routines and compares both results: the material block on
 * unit 66 and the labelled strength lines on unit 33. Decks are built with the helpers below, read
 * from unit 5 and closed by a NEXT SET record that shows where reading stopped. Expected text uses
 * the output formats, which differ from the deck's, except for records copied as text. Tests that
 * loop over several decks reopen both output units with Replace, so one pass does not see the text
 * of the last.
 */
#include "preprocessor/common/material_blocks.h"

#include <vector>

#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

// Records of the checked card deck in the forms the input checkers write
// for the material cards.
std::string R(std::initializer_list<float> v) { return fio::iwrite("(10(E12.5,1X))", std::vector<float>(v)) + "\n"; }
std::string I(std::initializer_list<int> v) { return fio::iwrite("(20(I5,1X))", std::vector<int>(v)) + "\n"; }
// Gives a record the form it has after being copied as text: the newline is taken off, the line is
// filled or cut to 72 columns, and the newline is put back. "C0" becomes two characters and 70
// blanks.
std::string pad72(std::string s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  s.resize(72, ' ');
  return s + "\n";
}
// A text line such as "C0".
std::string tag(char c, int i) {
  std::string s(1, c);
  s += std::to_string(i);
  return s;
}
template <class... A>
std::string F(std::string_view fmt, const A&... a) {
  return fio::iwrite(fmt, a...) + "\n";
}

// Opens the two output units on top of the PrepTest set-up, which has to run first because it
// prepares the job folder the files go into. The accessors flush a unit before reading its file,
// so a test can look at the output while the unit is still open.
class MaterialTest : public PrepTest {
 protected:
  void SetUp() override {
    PrepTest::SetUp();
    fio::open(66, "MATERIAL.TMP", fio::Status::Replace);
    fio::open(33, "..\\STRENGTH", fio::Status::Replace);
  }
  std::string material() { return unit_file(66, job / "MATERIAL.TMP"); }
  std::string strength() { return unit_file(33, parent / "STRENGTH"); }
  // The next unread record must be the sentinel. A routine that read one card too few or too many
  // would leave a different record here, even if its output looked right.
  void expect_next() { EXPECT_EQ(fio::read_record(5), "NEXT SET"); }
};

TEST_F(MaterialTest, ModuliHeadAndGeneralisedBlock) {
  float k = 0, g = 0;
  // Bulk modulus is E / (3(1 - 2v)) = 30000 / 1.5 = 20000 and shear modulus is E / (2(1 + v)) =
  // 30000 / 2.5 = 12000.
  CHMODL(30000.0f, 0.25f, k, g);
  EXPECT_EQ(k, 20000.0f);
  EXPECT_EQ(g, 12000.0f);
  HeadBlock h;
  // Only three values are set; the expected line goes on with 0, 1000, 100 and 1E32, which the
  // test does not supply.
  h.w1 = 3, h.w2 = k, h.w3 = g;
  WRSKEH(h);
  // The first eight arguments are echoed on one line. The ninth, 5E4, becomes the ordinate of two
  // tables, each with two points from -1E32 to 1E32, which makes a constant.
  WRAABK(0, 0, 0, 2.5f, 1.0f, 1.0e32f, 0, 1.0f, 5.0e4f);
  EXPECT_EQ(material(),
            "  0.30000E+01  0.20000E+05  0.12000E+05  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n"
            "  0.00000E+00  0.00000E+00  0.00000E+00  0.25000E+01  0.10000E+01  0.10000E+33  0.00000E+00"
            "  0.10000E+01\n"
            "    0    0\n    2\n -0.10000E+33  0.50000E+05\n  0.10000E+33  0.50000E+05\n"
            "    2\n -0.10000E+33  0.50000E+05\n  0.10000E+33  0.50000E+05\n");
  WSTREN(1, 2, 3, 4, 5, 6, 1.0e-10f);
  W_USER_STREN();
  EXPECT_EQ(strength(), ld("    n (A1) = ", 1.0f) + ld(" alpa (A2) = ", 2.0f) + ld(" beta (A3) = ", 3.0f) +
                            ld(" kapa (A4) = ", 4.0f) + ld("    K (A5) = ", 5.0f) + ld("  Qpv (A6) = ", 6.0f) +
                            ld("    T      = ", 1.0e-10f) + ld("    n (A1) = ", 0.0f) +
                            ld(" alpa (A2) = ", 0.0f) + ld(" beta (A3) = ", 0.0f) + ld(" kapa (A4) = ", 0.0f) +
                            ld("    K (A5) = ", 0.0f) + ld("  Qpv (A6) = ", 0.0f) + ld("    T      = ", 0.0f));
}

TEST_F(MaterialTest, Model7BlockFromTheCheckedDeck) {
  // A count of 0 must leave out the table rows and still keep the later cards in step.
  for (int n : {2, 0}) {
    SCOPED_TRACE(n);
    std::string d = F("(2I5,E12.5,2I5)", 1, 2, 0.5f, 3, 1234) + R({100.0f, 101.3f}) + R({1, 2, 3}) + I({n});
    for (int k = 0; k < n; ++k) d += R({0.1f * static_cast<float>(k + 1), 2.0f, 3.0f});
    d += R({300.0f, 0.4f, 0.6f}) + R({4, 5, 6}) + R({7, 8}) + R({9, 10, 11, 12}) + "NEXT SET\n";
    deck(d);
    fio::open(66, "MATERIAL.TMP", fio::Status::Replace);
    fio::open(33, "..\\STRENGTH", fio::Status::Replace);
    RWMDL7(1);
    expect_next();
    fio::close(5);
    std::string want = "    1     2  0.5000E+00     3  1234\n" + F("(5(1X,E12.4))", 100.0f, 101.3f) +
                       pad72(R({1, 2, 3})) + F("(5(1X,E12.4))", static_cast<float>(n));
    for (int k = 0; k < n; ++k) want += F("(5(1X,E12.4))", 0.1f * static_cast<float>(k + 1), 2.0f, 3.0f);
    want += F("(5(1X,E12.4))", 300.0f, 0.4f, 0.6f) + pad72(R({4, 5, 6})) + pad72(R({7, 8})) +
            pad72(R({9, 10, 11, 12}));
    EXPECT_EQ(material(), want);
    // Strength lines start with the card after the table (300, 0.4, 0.6) and then go back to the
    // pair near the top (100, 101.3).
    EXPECT_EQ(strength(), ld("       AK  = ", 300.0f) + ld("      AMY  = ", 0.4f) + ld("    AETA1  = ", 0.6f) +
                              ld("     APEX  = ", 100.0f) + ld("     ATMO  = ", 101.3f));
  }
}

TEST_F(MaterialTest, Model10BlockWithAndWithoutTheSecondGroup) {
  for (float sw : {2.0f, 1.0f, 3.0f}) {
    SCOPED_TRACE(sw);
    std::string d = R({sw}) + R({1, 2, 3, 4});
    // Only a switch of 2 brings the second group; 1 and 3 go straight on to the integer card.
    if (sw == 2.0f) d += R({5}) + R({6, 7, 8, 9});
    d += I({1}) + R({10, 11, 12}) + I({2}) + R({13, 14, 15}) + R({16, 17, 18}) + "NEXT SET\n";
    deck(d);
    fio::open(66, "MATERIAL.TMP", fio::Status::Replace);
    fio::open(33, "..\\STRENGTH", fio::Status::Replace);
    RWMDL10(sw == 2.0f ? 1 : 0);
    expect_next();
    fio::close(5);
    const std::string_view r5 = "(5(1X,E12.5))";
    std::string want = F(r5, sw) + F(r5, 1.0f, 2.0f, 3.0f, 4.0f);
    if (sw == 2.0f) want += F(r5, 5.0f) + F(r5, 6.0f, 7.0f, 8.0f, 9.0f);
    want += "    1\n" + F(r5, 10.0f, 11.0f, 12.0f) + "    2\n" + F(r5, 13.0f, 14.0f, 15.0f) + F(r5, 16.0f, 17.0f, 18.0f);
    EXPECT_EQ(material(), want);
    // The four strength values come from the first group, 1 to 4, not from the second, 6 to 9.
    EXPECT_EQ(strength(), sw == 2.0f ? ld("       ST  = ", 1.0f) + ld("        Y  = ", 2.0f) +
                                           ld("        S  = ", 3.0f) + ld("       VM  = ", 4.0f)
                                     : "");
  }
}

TEST_F(MaterialTest, Model12BlockAndUserParameters) {
  std::string d = R({1, 0.5f, 0.7f, 0.2f, 1, 0.9f}) + I({0}) + I({1}) + R({1, 2, 3});
  for (int k = 1; k <= 60; ++k) d += R({static_cast<float>(k)});
  deck(d + "NEXT SET\n");
  RWMDL12(1);
  // Continues on the same deck, so RWMDL12 must stop right after the card 1, 2, 3 for the 60
  // single values to line up.
  RWMDL_USER(1);
  expect_next();
  const std::string_view r6 = "(6(1X,E12.5))";
  std::string want = F(r6, 1.0f, 0.5f, 0.7f, 0.2f, 1.0f, 0.9f) + "    0\n    1\n" + F(r6, 1.0f, 2.0f, 3.0f);
  for (int k = 1; k <= 60; ++k) want += F("(1X,E12.5)", static_cast<float>(k));
  EXPECT_EQ(material(), want);
  std::string zeros;
  for (const char* l : {"    n (A1) = ", " alpa (A2) = ", " beta (A3) = ", " kapa (A4) = ", "    K (A5) = ",
                        "  Qpv (A6) = ", "    T      = "})
    zeros += ld(l, 0.0f);
  // The first five values of the opening card get labelled lines, its sixth, 0.9, does not, and a
  // full set of seven zero lines follows.
  EXPECT_EQ(strength(), ld("    n (A1) = ", 1.0f) + ld(" alpa (A2) = ", 0.5f) + ld(" beta (A3) = ", 0.7f) +
                            ld(" kapa (A4) = ", 0.2f) + ld("    K (A5) = ", 1.0f) + zeros);
}

TEST_F(MaterialTest, Model6LineCountsFollowItsSwitches) {
  struct Case {
    float c, d;
    int after_c, after_d;  // lines copied after each switch
  };
  // N = 2 from the count record: c = -2 copies 1 and d = 1 copies 2; c = 3
  // and d = 5 keep the count; c = 1 copies 4 and d = 2 copies 1.
  for (const Case& k : {Case{-2, 1, 1, 2}, Case{3, 5, 2, 2}, Case{1, 2, 4, 1}}) {
    SCOPED_TRACE(k.c);
    // The second number of "7.0 2.0" is the count N, and the two lines L1 and L2 follow it.
    std::string d = "1 2 0.5 3 4\n100.0 101.3\nTEXT A\nTEXT B\n7.0 2.0\nL1\nL2\n10.0 0.3 0.1\n" +
                    std::to_string(k.c) + "\n";
    for (int i = 0; i < k.after_c; ++i) d += tag('C', i) + "\n";
    d += std::to_string(k.d) + "\n";
    for (int i = 0; i < k.after_d; ++i) d += tag('D', i) + "\n";
    // E1 to E3 are copied whatever the switches are. A wrong line count after either switch would
    // shift them and make the sentinel check fail.
    deck(d + "E1\nE2\nE3\nNEXT SET\n");
    fio::open(66, "MATERIAL.TMP", fio::Status::Replace);
    fio::open(33, "..\\STRENGTH", fio::Status::Replace);
    RWMDL6(0);
    expect_next();
    fio::close(5);
    const std::string_view r3 = "(3(1X,E12.4))";
    std::string want = "    1     2  0.5000E+00     3     4\n" + F(r3, 100.0f, 101.3f) + pad72("TEXT A") +
                       pad72("TEXT B") + F(r3, 7.0f, 2.0f) + pad72("L1") + pad72("L2") +
                       F(r3, 10.0f, 0.3f, 0.1f) + F(r3, k.c);
    for (int i = 0; i < k.after_c; ++i) want += pad72(tag('C', i));
    want += F(r3, k.d);
    for (int i = 0; i < k.after_d; ++i) want += pad72(tag('D', i));
    want += pad72("E1") + pad72("E2") + pad72("E3");
    EXPECT_EQ(material(), want);
    EXPECT_EQ(strength(), "");
  }
}

}  // namespace
}  // namespace prep::testing
