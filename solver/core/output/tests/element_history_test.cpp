// THSTR.DAT record groups of every element kind.
#include "solver/core/output/element_history.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace solver::output {
namespace {

using gruv::testing::TempJobTest;

// Expected values go through the same edit descriptor, E11.4, so each field is 11 characters wide
// and a check turns on which word is printed and its sign, not on rounding.
std::string E(float v) { return fio::iwrite("(E11.4)", v); }
const std::string Z = " 0.0000E+00";
// Records of solids, joints, shells and trusses begin with 20 blanks; the beam records do not, so
// their test joins the fields without this.
std::string pad(const std::vector<std::string>& v) {
  std::string s(20, ' ');
  for (const auto& x : v) s += x;
  return s;
}

class HistoryGroups : public TempJobTest {
 protected:
  void SetUp() override {
    TempJobTest::SetUp();
    fio::open(THSTR, "THSTR.DAT", fio::Status::Unknown);
  }
  // Closes the unit before reading, so call it once, after the last record of the test.
  std::string text() {
    fio::close(THSTR);
    return read("THSTR.DAT");
  }
};

TEST_F(HistoryGroups, SolidsWithAndWithoutFluidAndInactive) {
  std::vector<float> s(30, 0.0f);
  for (int w = 1; w <= 7; ++w) s[static_cast<std::size_t>(w - 1)] = static_cast<float>(w);
  // Word 17 ends the second record, after the six strains of words 21 to 26.
  s[16] = 0.5f;
  for (int w = 21; w <= 26; ++w) s[static_cast<std::size_t>(w - 1)] = 0.25f;
  const RebarTable R{};
  CSTRSP(1, 0, 1, THSTR, s, 0, R);  // KF 1: the normal stresses less the fluid pressure
  CSTRSP(2, 0, 0, THSTR, s, 0, R);
  CSTRSP(3, 12, 0, THSTR, s, 1, R);  // an inactive shell takes the inactive branch
  const std::string strains = pad({E(0.25f), E(0.25f), E(0.25f), E(0.25f), E(0.25f), E(0.25f), E(0.5f)}) + "\n";
  const std::string zeros = pad({Z, Z, Z, Z, Z, Z, Z}) + "\n";
  // With KF 1 word 7 is taken from words 1 to 3 only: 1 - 7 = -6, while the shears 4 to 6 stay. A
  // group has six records whatever the element; here the last three are blank.
  EXPECT_EQ(text(), "         1\n" + pad({E(-6), E(-5), E(-4), E(4), E(5), E(6), E(7)}) + "\n" + strains + "\n\n\n" +
                        "         2\n" + pad({E(1), E(2), E(3), E(4), E(5), E(6), E(7)}) + "\n" + strains + "\n\n\n" +
                        "         3\n" + zeros + zeros + "\n\n\n");
}

TEST_F(HistoryGroups, JointLayoutsAndAShellWithItsRebarTable) {
  std::vector<float> s(30, 0.0f);
  for (int w = 1; w <= 30; ++w) s[static_cast<std::size_t>(w - 1)] = static_cast<float>(w);
  // Word 11 selects the joint layout: 1 prints words 3, 2, 1 and then 12, 18, 10; 2 prints only
  // words 1 and 21, each in the third field.
  s[10] = 1;
  CSTRSP(4, 3, 0, THSTR, s, 0, RebarTable{});
  s[10] = 2;
  CSTRSP(5, 3, 0, THSTR, s, 0, RebarTable{});
  RebarTable R{};
  for (std::size_t k = 0; k < 24; ++k) R[k] = static_cast<float>(k + 1);
  CSTRSP(6, 15, 0, THSTR, s, 0, R);
  // The shell puts words 21 to 26 ahead of words 1 to 6, and its table, eight entries a record in
  // storage order, fills the three records left blank for other kinds.
  EXPECT_EQ(text(), "         4\n" + pad({Z, Z, E(3), Z, E(2), E(1), Z}) + "\n" + pad({Z, Z, E(12), Z, E(18), E(10), Z}) +
                        "\n\n\n\n" + "         5\n" + pad({Z, Z, E(1), Z, Z, Z, Z}) + "\n" + pad({Z, Z, E(21), Z, Z, Z, Z}) +
                        "\n\n\n\n" + "         6\n" + pad({E(21), E(22), E(23), E(24), E(25), E(26), Z}) + "\n" +
                        pad({E(1), E(2), E(3), E(4), E(5), E(6), Z}) + "\n" +
                        pad({E(1), E(2), E(3), E(4), E(5), E(6), E(7), E(8)}) + "\n" +
                        pad({E(9), E(10), E(11), E(12), E(13), E(14), E(15), E(16)}) + "\n" +
                        pad({E(17), E(18), E(19), E(20), E(21), E(22), E(23), E(24)}) + "\n");
}

TEST_F(HistoryGroups, BeamsAndTrusses) {
  std::vector<float> b(27, 0.0f), t(12, 0.0f);
  for (int w = 1; w <= 14; ++w) b[static_cast<std::size_t>(w - 1)] = static_cast<float>(w);
  t[2] = 100, t[3] = 0.001f;
  BSTRSP(7, THSTR, b, 0);
  BSTRSP(8, THSTR, b, 1);
  TSTRSP(9, THSTR, t, 2.0f, 0);
  TSTRSP(10, THSTR, t, 2.0f, 1);
  std::string z11;
  for (int k = 0; k < 11; ++k) z11 += Z;
  // Beam words 9 to 14 are set but must not appear. The truss line reverses signs: -(100 x 2),
  // -100, -0.001.
  EXPECT_EQ(text(), "         7\n" + E(3) + E(4) + E(5) + E(6) + E(7) + E(8) + Z + Z + Z + Z + Z + "\n" + z11 + "\n\n\n\n" +
                        "         8\n" + z11 + "\n" + z11 + "\n\n\n\n" + "         9\n" + pad({E(-200), E(-100), E(-0.001f)}) +
                        "\n  \n\n\n\n" + "        10\n" + pad({Z, Z, Z}) + "\n  \n\n\n\n");
}

TEST(SHELRB_STRS, SurfaceStressesAndRebarRows) {
  constexpr int NPTEL = 30;
  std::vector<float> s(NPTEL * 16, 0.0f);
  // Both lambdas count from 1 and run down columns: NPTEL words a column in the state, 4 in the
  // table.
  auto w = [&](int c, int k) -> float& { return s[static_cast<std::size_t>((c - 1) * NPTEL + k - 1)]; };
  auto R_ = [](const RebarTable& R, int i, int j) { return R[static_cast<std::size_t>((j - 1) * 4 + i - 1)]; };
  w(4, 8) = 4, w(5, 8) = 0, w(6, 8) = 2, w(7, 8) = 8;  // T1..T4: h = 2, 0.5 (T = 0 taken as 1), 1, 4
  w(6, 4) = 1, w(6, 5) = 2, w(7, 4) = 3, w(7, 5) = 4, w(8, 4) = 5, w(8, 5) = 6, w(9, 4) = 7, w(9, 5) = 8;
  // Rebar rows: MxxJ(r) from columns 15 + 16 at word r + 8; MxxI(r) from 13 + 14.
  for (int r = 1; r <= 6; ++r) w(15, r + 8) = 10.0f * static_cast<float>(r), w(13, r + 8) = static_cast<float>(r);
  for (int r = 1; r <= 6; ++r) w(16, r + 14) = 100.0f * static_cast<float>(r);  // MxxL(r)
  RebarTable R;
  // A filler no result equals, so the zeros below show that the call itself clears the columns.
  R.fill(-9.0f);
  SHELRB_STRS(R, s, NPTEL);
  // Column 5 divides word 4 of each corner by h1 (corners 1 and 2, sign reversed) or h3 (3 and 4);
  // column 6 divides word 5 by h2 (2 and 3, reversed) or h4 (1 and 4). So corner 2 gives -3 / 2
  // and -4 / 0.5.
  EXPECT_EQ(R_(R, 1, 5), -0.5f);
  EXPECT_EQ(R_(R, 1, 6), 0.5f);
  EXPECT_EQ(R_(R, 2, 5), -1.5f);
  EXPECT_EQ(R_(R, 2, 6), -8.0f);
  EXPECT_EQ(R_(R, 3, 5), 5.0f);
  EXPECT_EQ(R_(R, 3, 6), -12.0f);
  EXPECT_EQ(R_(R, 4, 5), 7.0f);
  EXPECT_EQ(R_(R, 4, 6), 2.0f);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(R_(R, i, j), 0.0f) << "NRB 0: columns 1 to 4 cleared";
  // A nonzero count turns the rows on; with NRBX = 3 and NRBY = 2 corner 1 takes the last row of
  // each direction.
  w(1, 8) = 1, w(2, 8) = 3, w(3, 8) = 2;
  SHELRB_STRS(R, s, NPTEL);
  EXPECT_EQ(R_(R, 1, 1), 30.0f);   // MxxJ(3)
  EXPECT_EQ(R_(R, 2, 1), 3.0f);    // MxxI(3)
  EXPECT_EQ(R_(R, 3, 1), 1.0f);    // MxxI(1)
  EXPECT_EQ(R_(R, 4, 1), 10.0f);   // MxxJ(1)
  EXPECT_EQ(R_(R, 1, 2), 200.0f);  // MxxL(2)
  EXPECT_EQ(R_(R, 2, 2), 100.0f);  // MxxL(1)
  // NRBX above 6 reads no row past 6: the entries of that row stay 0.
  w(2, 8) = 9;
  SHELRB_STRS(R, s, NPTEL);
  // The table still held 30 and 3 here from the call before, so these zeros also show that nothing
  // is carried over.
  EXPECT_EQ(R_(R, 1, 1), 0.0f);
  EXPECT_EQ(R_(R, 2, 1), 0.0f);
  EXPECT_EQ(R_(R, 3, 1), 1.0f);
  EXPECT_EQ(R_(R, 4, 1), 10.0f);
}

}  // namespace
}  // namespace solver::output
