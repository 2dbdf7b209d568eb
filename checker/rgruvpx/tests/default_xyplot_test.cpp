// The default XY-plot post file: which requests it holds for the kinds at
// the head of the output lists, its lines byte for byte, no file for the
// tunnel products or empty lists, and DefaultXY.Tmp read back through
// group 12 as the requests of the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

const std::string kUnitDat =
    "1\n2\n3\n4\nUnit system: KN - m - sec - Joule - o C\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n    2 2 1 1 1\n";
const std::string kTitle = "Unit system: KN - m - sec - Joule - o C" + std::string(41, ' ');

// A comment line of the file, 40 (or WIDTH) columns; value lines stand as they are.
std::string c(const std::string& s, std::size_t width = 40) { return s + std::string(width - s.size(), ' ') + "\n"; }
std::string v(const std::string& s) { return s + "\n"; }
std::string rule(char ch) { return "*" + std::string(49, ch) + "\n"; }

std::string plot2d_part() {
  return std::string(50, '*') + "\n" + "*" + std::string(48, ' ') + "*\n" +
         "*         POST FILE: PLOT-2D PLOT                *\n*         NPTYPE                                 *\n" +
         "*" + std::string(48, ' ') + "*\n" + std::string(50, '*') + "\n" + c("*", 10) + c("*", 23) + rule('=') +
         c("*", 23) + c("*", 23) + c("* End of PLOT-2D Plot", 23) + c("*", 23) + c("* Card 11.1", 23) +
         c("*  NPTYPE  IHOR  IVER", 23) + c("    0", 23) + c("*", 23);
}
std::string banner(const char* iptype_line) {
  return std::string(50, '*') + "\n" + "*" + std::string(48, ' ') + "*\n" +
         "*         POST FILE: PLOT-XY PLOT                *\n" + iptype_line + "\n" + "*" + std::string(48, ' ') +
         "*\n" + std::string(50, '*') + "\n" + "*" + std::string(48, ' ') + "*\n" +
         "* Note: For Title and Units,                     *\n*       refer to  C:\\GRUV\\KV\\KVDATA\\UNIT.DAT     *\n" +
         c("*", 10);
}
std::string plotxy_end() {
  return c("*", 23) + rule('=') + c("*", 23) + c("*", 23) + c("* End of PLOT-XY Plot", 23) + c("*", 23) +
         c("* Card 12.1", 23) + c("*  IPTYPE", 23) + c("    0", 23) + c("*", 23);
}

class DefaultXy : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    write(kvdata / "UNIT.DAT", kUnitDat);
  }
  void lists(std::vector<int> elements, std::vector<int> nodes) {
    PassState& p = state().pass;
    p.keydim.output.nhpel = static_cast<int>(elements.size());
    p.keydim.output.nhpmt = static_cast<int>(nodes.size());
    p.outlst.elements = std::move(elements);
    p.outlst.nodes = std::move(nodes);
  }
  std::string pos() { return read(parent / "DefaultXY.Pos"); }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(DefaultXy, NoFileForTunnelProductsOrEmptyLists) {
  lists({}, {});
  DEFAULT_XYPLOT(state());
  EXPECT_FALSE(state().run.default_xy_written);
  for (const int code : {7, 8}) {
    lists({1}, {5});
    state().run.product_code = code;
    DEFAULT_XYPLOT(state());
    EXPECT_FALSE(state().run.default_xy_written);
  }
  EXPECT_FALSE(std::filesystem::exists(parent / "DefaultXY.Pos"));
  EXPECT_FALSE(std::filesystem::exists(job / "DefaultXY.Tmp"));
}

// NHPEL 0 and NHPMT 1: the PLOT-2D part, the node banner, one node block
// and the end block, laid out by hand.
TEST_F(DefaultXy, OneNodeFileByteForByte) {
  lists({}, {5});
  DEFAULT_XYPLOT(state());
  EXPECT_TRUE(state().run.default_xy_written);
  const std::string node_block =
      c("*") + c("* Card 12.1") + c("*  IPTYPE") + v("    2") + c("* Card 12.3.1") + c("*  IPLOT") + v("    0") +
      c("* Card 12.3.2") + c("*  NUMBER OF NODES") + v("    1") + c("* Card 12.3.3") + c("*  NODE NO") + v("    5") +
      c("* Card 12.3.4") + c("*  NDPG") + v("    2") + c("* Card 12.3.5") + c("*  Kx        Ky") +
      c("*  --        --") + c("*") + c("*  [Skeleton Displacement]") + c("*") + c("*  TIME      X-DIS.") +
      v("   1         2") + c("*  TIME      Y-DIS.") + v("   1         3") + c("*  TIME      Z-DIS.") +
      c("*  1         4") + c("*") + c("*  [Relative Fluid Displacement]") + c("*") + c("*  TIME      R.FL.X-DIS") +
      c("*  1         11") + c("*  TIME      R.FL.Y-DIS") + c("*  1         12") + c("*  TIME      R.FL.Z-DIS") +
      c("*  1         13") + c("* Card 12.3.6") + c("*  TMFAC  SND  SNV  SNA  NC  ANGLE") +
      v("    1.0   1.0  1.0  1.0  0   0.0") + c("* Card 12.3.7") + rule('-') + c("*  TITLE") + v(kTitle) +
      c("*  X - LABEL") + v(" Time (sec)") + c("*  Y - LABEL") + v(" Displacement  m  ") + rule('=');
  EXPECT_EQ(pos(), plot2d_part() + banner("*         IPTYPE = 2 (CARD 12.3)                 *") + node_block +
                       plotxy_end());
  // The copy: the card lines, 132 columns each.
  std::string tmp;
  for (const char* l : {"    0", "    2", "    0", "    1", "    5", "    2", "   1         2", "   1         3",
                        "    1.0   1.0  1.0  1.0  0   0.0"})
    tmp += l + std::string(132 - std::string(l).size(), ' ') + "\n";
  tmp += kTitle + std::string(52, ' ') + "\n";
  for (const std::string l : {" Time (sec)", " Displacement  m  ", "    0"})
    tmp += l + std::string(132 - l.size(), ' ') + "\n";
  EXPECT_EQ(read(job / "DefaultXY.Tmp"), tmp);
}

// The blocks by element kind: a truss (T1 to T3) and a beam (B1 to B4) at
// the head of the list, the third element left out.
TEST_F(DefaultXy, TrussAndBeamBlocks) {
  state().pass.elements.set(11, 3);
  state().pass.elements.set(9, 2);
  lists({11, 9, 7}, {});
  DEFAULT_XYPLOT(state());
  const std::string f = pos();
  EXPECT_EQ(count(f, c("* Card 12.1")), 7);
  EXPECT_EQ(count(f, "\n   11\n"), 3);
  EXPECT_EQ(count(f, "\n    9\n"), 4);
  EXPECT_EQ(count(f, "*         IPTYPE = 2"), 0);
  const std::string t1 = c("* Card 12.2.4") + c("*  NDPG") + v("    1") + c("* Card 12.2.5") + c("*  Kx        Ky") +
                         c("*  --        --") + c("*") + c("*  [Truss Element]") + c("*") +
                         c("*  TIME      STRESS-XX") + v("   1         62") + c("* Card 12.2.6") +
                         c("*  TMFAC  STFAC  SNFAC") + v("    1.0    1.0    1.0") + c("* Card 12.2.7") + rule('-') +
                         c("*  TITLE") + v(kTitle) + c("*  X - LABEL") + v(" Time (sec)") + c("*  Y - LABEL") +
                         v(" Stress (KPa)    ") + rule('=');
  EXPECT_NE(f.find(t1), std::string::npos);
  const std::string b4 = c("*  [Beam Element]") + c("*") + c("*  TIME      MOMENT-Z") + v("   1         40") +
                         c("* Card 12.2.6") + c("*  TMFAC  STFAC  SNFAC") + v("    1.0    1.0    1.0") +
                         c("* Card 12.2.7") + rule('-') + c("*  TITLE") + v(kTitle) + c("*  X - LABEL") +
                         v(" Time (sec)") + c("*  Y - LABEL") + v(" Moment (KN-m)  ") + rule('=') + plotxy_end();
  EXPECT_NE(f.find(b4), std::string::npos);
  // The beam strains: four active columns, closing "*", factor 100.
  const std::string b2 = c("*  TIME      STRAIN-FB") + v("   1         47") + c("*") + c("* Card 12.2.6") +
                         c("*  TMFAC  STFAC  SNFAC") + v("    1.0    1.0    100.");
  EXPECT_NE(f.find(b2), std::string::npos);
}

// A continuum element with a negative density (kind 4) at the head: the
// banner, no block for it; the continuum element after it gets C1 to C6.
TEST_F(DefaultXy, KindFourAtTheHeadGetsNoBlock) {
  state().pass.elements.set(4, 4);
  lists({4, 7}, {});
  DEFAULT_XYPLOT(state());
  const std::string f = pos();
  EXPECT_EQ(count(f, "*         IPTYPE = 1 (CARD 12.2)"), 1);
  EXPECT_EQ(count(f, c("* Card 12.1")), 6);
  EXPECT_EQ(count(f, "\n    4\n"), 0);
  EXPECT_NE(f.find(v(std::string(" Stress Path") + std::string(28, ' ')) + c("*  X - LABEL") +
                   v(" Effective Mean Pressure (KPa)    ") + c("*  Y - LABEL") + v(" Deviatoric Stress (KPa)    ") +
                   c("*") + rule('=')),
            std::string::npos);
}

// An element number without a kind (outside 1 to 100,000) is refused.
TEST_F(DefaultXy, ElementOutsideTheKindTableIsRefused) {
  fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Unknown);
  lists({100001}, {});
  EXPECT_EQ(stop_code([&] { DEFAULT_XYPLOT(state()); }), 1051);
  EXPECT_FALSE(std::filesystem::exists(parent / "DefaultXY.Pos"));
}

// DefaultXY.Tmp read back by group 12 after a post file without requests:
// every default request passes the list checks, the group ends once.
TEST_F(DefaultXy, CopyFeedsGroup12) {
  state().pass.elements.set(9, 2);
  state().pass.outlst.steps = {};
  lists({9, 7}, {5});
  state().pass.keydim.output.ntime = 0;
  DEFAULT_XYPLOT(state());
  main_cards("    0\n");
  plotxy_cards(state());
  const std::string d = deck();
  EXPECT_EQ(state().run.plotxy_flag, 1);
  EXPECT_EQ(count(d, "\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n"), 4 + 6 + 1);
  // The beam moment request B4 in the records of class 1.
  EXPECT_NE(d.find("    1\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n    9\n    1\n    1    40\n"
                   " 0.10000E+01  0.10000E+01  0.10000E+01\nUnit system: KN - m - sec - Joule - o C\n Time (sec)\n"
                   " Moment (KN-m)\n"),
            std::string::npos);
  EXPECT_EQ(d.substr(d.size() - 6), "    0\n");
  EXPECT_THROW(fio::read_record(U_DECK_IN), fio::EndOfFile);
}

// A list number too wide for its five columns widens its card (asterisks
// would make the copy drop it and group 12 lose step).
TEST_F(DefaultXy, WideNodeNumberReachesGroup12) {
  state().pass.outlst.steps = {};
  lists({}, {123456});
  state().pass.keydim.output.ntime = 0;
  DEFAULT_XYPLOT(state());
  EXPECT_EQ(count(pos(), "\n     123456"), 1);
  main_cards("    0\n");
  ASSERT_NO_THROW(plotxy_cards(state()));
  const std::string d = deck();
  EXPECT_EQ(state().run.plotxy_flag, 1);
  EXPECT_NE(d.find("    2\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n     123456\n"),
            std::string::npos)
      << d;
  EXPECT_EQ(d.substr(d.size() - 6), "    0\n");
}

// A unit title that begins with '*' is a card of the copy like any other
// title: group 12 reads it back as the title record of every request, and
// the labels and the closing card 12.1 stay in step.
TEST_F(DefaultXy, StarredTitleStaysInTheCopy) {
  const std::string title = "*Site A: KN - m - sec";
  std::string unit_dat = kUnitDat;
  unit_dat.replace(unit_dat.find("Unit system"), 39, title);
  write(kvdata / "UNIT.DAT", unit_dat);
  state().pass.elements.set(11, 3);
  lists({11}, {5});
  state().pass.keydim.output.ntime = 0;
  DEFAULT_XYPLOT(state());
  const std::string padded = title + std::string(80 - title.size(), ' ');
  EXPECT_EQ(count(pos(), v(padded)), 3 + 1);
  EXPECT_EQ(count(read(job / "DefaultXY.Tmp"), padded + std::string(52, ' ') + "\n"), 3 + 1);

  main_cards("    0\n");
  ASSERT_NO_THROW(plotxy_cards(state()));
  const std::string d = deck();
  EXPECT_EQ(count(d, "\n" + title + "\n Time (sec)\n"), 3 + 1);
  EXPECT_NE(d.find(" 0.10000E+01  0.10000E+01  0.10000E+01\n" + title + "\n Time (sec)\n Force (KN)\n"),
            std::string::npos);
  EXPECT_NE(d.find(" 0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00\n" + title +
                   "\n Time (sec)\n Displacement  m\n    0\n"),
            std::string::npos);
  EXPECT_EQ(d.substr(d.size() - 6), "    0\n");
  EXPECT_THROW(fio::read_record(U_DECK_IN), fio::EndOfFile);
}

}  // namespace
}  // namespace checkerpx::testing
