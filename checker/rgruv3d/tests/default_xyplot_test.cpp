// The default XY-plot post file ..\DefaultXY.Pos and its comment-free copy
// DefaultXY.Tmp: the file byte for byte for analysis types 1, 2 and 3, the
// blocks chosen by element kind and node fluid codes, and the copy read back
// as group 12.
#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/deck_fixture.h"

namespace checker3d::testing {
namespace {

// A line of the file: TEXT padded to WIDTH columns.
std::string l(const std::string& text, std::size_t width = 40) {
  std::string s = text;
  s.resize(std::max(width, s.size()), ' ');
  return s + "\n";
}
const std::string kEq = "*" + std::string(49, '=');
const std::string kDash = "*" + std::string(49, '-');
const std::string kStars(50, '*');
const std::string kBox = "*" + std::string(48, ' ') + "*";
const std::string kUnitTitle = "Unit system: KN - m - sec";

std::string end_block(const char* end, const char* card, const char* names, const char* values) {
  return l("*", 23) + l(kEq, 50) + l("*", 23) + l("*", 23) + l(end, 23) + l("*", 23) + l(card, 23) +
         l(names, 23) + l(values, 23) + l("*", 23);
}
std::string xy_banner(const char* iptype) {
  return l(kStars, 50) + l(kBox, 50) + l("*         POST FILE: PLOT-XY PLOT                *", 50) +
         l(iptype, 50) + l(kBox, 50) + l(kStars, 50) + l(kBox, 50) +
         l("* Note: For Title and Units,                     *", 50) +
         l("*       refer to  C:\\GRUV\\KV\\KVDATA\\UNIT.DAT     *", 50) + l("*", 10);
}
const std::string kPlot2d = l(kStars, 50) + l(kBox, 50) +
                            l("*         POST FILE: PLOT-2D PLOT                *", 50) +
                            l("*         NPTYPE                                 *", 50) +
                            l(kBox, 50) + l(kStars, 50) + l("*", 10) +
                            end_block("* End of PLOT-2D Plot  ", "* Card 11.1            ",
                                      "*  NPTYPE  IHOR  IVER  ", "    0       1     2    ");
const std::string kPlotXyEnd = end_block("* End of PLOT-XY Plot  ", "* Card 12.1            ",
                                         "*  IPTYPE              ", "    0                  ");

// Lines 1 to 16 of a request of one element (k "2") or node (k "3").
std::string cards(const char* k, const char* number, const char* ndpg,
                  const char* iplot = "    0") {
  const std::string c = std::string("* Card 12.") + k + ".";
  const bool el = k[0] == '2';
  return l("*") + l("* Card 12.1") + l("*  IPTYPE") + l(el ? "    1" : "    2") + l(c + "1") +
         l("*  IPLOT") + l(iplot) + l(c + "2") +
         l(el ? "*  NUMBER OF ELEMENTS" : "*  NUMBER OF NODES") + l("    1") + l(c + "3") +
         l(el ? "*  ELEMENT NO" : "*  NODE NO") + l(number, 5) + l(c + "4") + l("*  NDPG") +
         l(ndpg);
}
// Lines 1 to 19 of a request with pair lines.
std::string head(const char* k, const char* number, const char* ndpg) {
  return cards(k, number, ndpg) + l(std::string("* Card 12.") + k + ".5") + l("*  Kx        Ky") +
         l("*  --        --");
}
std::string section(const char* line) { return l("*") + l(line) + l("*"); }
// "A" an active pair, "c" a comment.
std::string pair(char kind, const char* label, const char* col) {
  return l(std::string("*  TIME      ") + label) +
         l(std::string(kind == 'A' ? "   1" : "*  1") + "         " + col);
}
std::string titles(const char* k, const std::string& y) {
  return l(std::string("* Card 12.") + k + ".7") + l(kDash, 50) + l("*  TITLE") +
         l(kUnitTitle, 80) + l("*  X - LABEL") + l(" Time (sec)", 11) + l("*  Y - LABEL") + l(y) +
         l(kEq, 50);
}
const std::string kElementFactors = l("* Card 12.2.6") + l("*  TMFAC  STFAC  SNFAC");
const std::string kNodeFactors =
    l("*  TMFAC  SND  SNV  SNA  NC  ANGLE") + l("    1.0   1.0  1.0  1.0  0   0.0");

// Truss element 9: blocks T1, T2, T3.
const std::string kTruss9 =
    head("2", "    9", "    1") + section("*  [Truss Element]") + pair('A', "STRESS-XX", "62") +
    kElementFactors + l("    1.0    1.0    1.0") + titles("2", " Stress (KPa)") +
    head("2", "    9", "    1") + section("*  [Truss Element]") + pair('A', "STRAIN-XX", "63") +
    kElementFactors + l("    1.0    1.0    100.") + titles("2", " Strain (%) ") +
    head("2", "    9", "    1") + section("*  [Truss Element]") + pair('A', "FORCE-XX", "61") +
    kElementFactors + l("    1.0    1.0    1.0") + titles("2", " Force (KN) ");

// Node 3: blocks N1 to N4.
const std::string kN1 = head("3", "    3", "    3") + section("*  [Skeleton Displacement]") +
                        pair('A', "X-DIS.", "2") + pair('A', "Y-DIS.", "3") +
                        pair('A', "Z-DIS.", "4") + section("*  [Relative Fluid Displacement]") +
                        pair('c', "R.FL.X-DIS", "11") + pair('c', "R.FL.Y-DIS", "12") +
                        pair('c', "R.FL.Z-DIS", "13") + l("* Card 12.3.6") + kNodeFactors +
                        titles("3", " Displacement  m  ");
const std::string kN2 = head("3", "    3", "    3") + section("*  [Skeleton Velocity]") +
                        pair('A', "X-VEL.", "5") + pair('A', "Y-VEL.", "6") +
                        pair('A', "Z-VEL.", "7") + l("*") + kNodeFactors +
                        titles("3", " Velocity (m/sec)  ");
const std::string kN3 = head("3", "    3", "    3") + section("*  [Relative Fluid Velocity]") +
                        pair('A', "R.FL.X-VEL", "14") + pair('A', "R.FL.Y-VEL", "15") +
                        pair('A', "R.FL.Z-VEL", "16") + kNodeFactors +
                        titles("3", " Velocity (m/sec)  ");
const std::string kN4 = head("3", "    3", "    3") + section("*  [Skeleton Acceleration]") +
                        pair('A', "X-ACC.", "8") + pair('A', "Y-ACC.", "9") +
                        pair('A', "Z-ACC.", "10") + section("*  [Relative Fluid Acceleration]") +
                        pair('c', "R.FL.X-ACC", "17") + pair('c', "R.FL.Y-ACC", "18") +
                        pair('c', "R.FL.Z-ACC", "19") + l("* Card 12.3.6") + kNodeFactors +
                        titles("3", " Acceleration (m/sec2) ");

class DefaultXy : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    unit_title(kUnitTitle);
  }
  void unit_title(const std::string& title) {
    std::string text = "r1\nr2\nr3\nr4\n" + title + "\n";
    for (int r = 6; r <= 15; ++r) text += "skip\n";
    write(kvdata / "UNIT.DAT", text + "2 2 1 1 1\n");  // KN, m, sec
  }
  void lists(std::vector<int> elements, std::vector<int> nodes) {
    State& s = state();
    s.pass.keydim.output.nelout = static_cast<int>(elements.size());
    s.pass.keydim.output.nodout = static_cast<int>(nodes.size());
    s.pass.outlst.elements = std::move(elements);
    s.pass.outlst.nodes = std::move(nodes);
  }
  std::string pos() { return read(parent / "DefaultXY.Pos"); }

  // Each request of the file as its active Y columns ("8-14" for the stress
  // path card), in file order.
  std::vector<std::string> requests() {
    std::vector<std::string> out;
    std::istringstream in(pos());
    for (std::string line; std::getline(in, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      if (line == "* End of PLOT-XY Plot") break;
      if (line == "* Card 12.1") out.emplace_back();
      if (line.rfind("   1         ", 0) == 0) {
        if (!out.back().empty()) out.back().push_back(' ');
        out.back().append(line, 13);
      }
      if (line == "    8   14") out.back() = "8-14";
    }
    return out;
  }
};

// Analysis types 1, 2 and 3 with a truss element and a node whose fluid
// code Z is 0.
TEST_F(DefaultXy, FileForAnalysisTypesOneTwoThree) {
  const struct {
    int ntcmax;
    std::string node_blocks;
  } cases[] = {{1, kN1}, {2, kN1 + kN2 + kN3}, {3, kN1 + kN2 + kN4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ntcmax);
    State& s = state();
    lists({9}, {3});
    s.pass.elkind[9] = 3;
    s.pass.ifzn[3] = 0;
    s.pass.ntcmax = c.ntcmax;
    DEFAULT_XYPLOT(s);
    EXPECT_TRUE(s.run.default_xy_written);
    const std::string expected =
        kPlot2d + xy_banner("*         IPTYPE = 1 (CARD 12.2)                 *") + kTruss9 +
        xy_banner("*         IPTYPE = 2 (CARD 12.3)                 *") + c.node_blocks +
        kPlotXyEnd;
    EXPECT_EQ(pos(), expected);
    // The copy holds the cards without the comment records.
    std::string cards;
    std::istringstream in(expected);
    for (std::string line; std::getline(in, line);)
      if (line[0] != '*') cards += l(line, 132);
    EXPECT_EQ(job_file("DefaultXY.Tmp"), cards);
  }
}

// The continuum blocks in full where they differ from the others: C1 with
// its "TAU-COT." label, C3b and the stress path C6.
TEST_F(DefaultXy, ContinuumBlocks) {
  lists({5}, {});
  state().pass.elkind[5] = 1;
  state().pass.elkf[5] = 1;
  DEFAULT_XYPLOT(state());
  const std::string c1 =
      head("2", "    5", "    3") + section("*  [Continuum Element]") +
      pair('A', "STRESS-XX", "2") + pair('A', "STRESS-YY", "3") + pair('A', "STRESS-ZZ", "4") +
      pair('c', "STRESS-XY", "5") + pair('c', "STRESS-YZ", "6") + pair('c', "STRESS-XZ", "7") +
      pair('c', "PRESSURE", "8") + pair('c', "FLUID-PRES", "9") + pair('c', "TSTRESS-XX", "10") +
      pair('c', "TSTRESS-YY", "11") + pair('c', "TSTRESS-ZZ", "12") + pair('c', "TPRESSURE", "13") +
      pair('c', "D.STRES(Q)", "14") + pair('c', "TAU-COT.", "23") + pair('c', "STRESS-1", "26") +
      pair('c', "STRESS-2", "27") + pair('c', "STRESS-3", "28") + l("*") + kElementFactors +
      l("    1.0    1.0    1.0") + titles("2", " Stress (KPa)    ");
  const std::string c3b =
      head("2", "    5", "    2") + section("*  [Continuum Element]") +
      pair('c', "STRESS-XX", "2") + pair('c', "STRESS-YY", "3") + pair('c', "STRESS-ZZ", "4") +
      pair('c', "STRESS-XY", "5") + pair('c', "STRESS-YZ", "6") + pair('c', "STRESS-XZ", "7") +
      pair('A', "PRESSURE", "8") + pair('c', "FLUID-PRES", "9") + pair('c', "TSTRESS-XX", "10") +
      pair('c', "TSTRESS-YY", "11") + pair('c', "TSTRESS-ZZ", "12") + pair('c', "TPRESSURE", "13") +
      pair('A', "D.STRES(Q)", "14") + pair('c', "TAU-OCT.", "23") + pair('c', "STRESS-1", "26") +
      pair('c', "STRESS-2", "27") + pair('c', "STRESS-3", "28") + l("*") + kElementFactors +
      l("    1.0    1.0    1.0") + titles("2", " Stress (KPa)    ");
  const std::string c6 = l("*") + l("*") + cards("2", "    5", "    1", "    1") +
                         l("* Card 12.2.5") + l("*  Kx   Ky") + l("    8   14") + kElementFactors +
                         l("    1.0    1.0    1.0") + l("* Card 12.2.7") + l(kDash, 50) +
                         l("*  TITLE") + l(" Stress Path") + l("*  X - LABEL") +
                         l(" Effective Mean Pressure (KPa)    ") + l("*  Y - LABEL") +
                         l(" Deviatoric Stress (KPa)    ") + l("*") + l(kEq, 50);
  const std::string f = pos();
  EXPECT_NE(f.find(c1), std::string::npos);
  EXPECT_NE(f.find(c3b), std::string::npos);
  EXPECT_NE(f.find(c6 + kPlotXyEnd), std::string::npos);
}

// Blocks by element kind (first two listed elements only) and by analysis
// type and fluid codes of the first two listed nodes.
TEST_F(DefaultXy, BlocksChosenByKindAndFluidCodes) {
  const std::vector<std::string> continuum = {"2 3 4",    "26 27 28", "8 9 14",
                                              "15 16 17", "21 22",    "8-14"};
  std::vector<std::string> kf1 = continuum;
  kf1[2] = "8 14";
  const std::vector<std::string> truss = {"62", "63", "61"};
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const struct {
    std::vector<int> kinds;  // ELKIND of elements 5, 9, 12
    int kf5;
    int ntcmax;
    std::vector<int> fluid;  // IFX IFY IFZ of nodes 3 and 4
    std::vector<std::string> blocks;
  } cases[] = {
      {{1, 3, 2}, 0, 1, {1, 1, 1, 1, 1, 1}, join(join(continuum, truss), {"2 3 4", "2 3 4"})},
      {{1, 4, 2}, 1, 1, {1, 1, 1, 1, 1, 1}, join(kf1, {"2 3 4", "2 3 4"})},
      {{5, 2, 1},
       0,
       2,
       {1, 1, 0, 1, 1, 1},
       {"74 75", "80 81", "86 87", "92 93", "35 36 37", "39 40", "2 3 4", "5 6 7", "14 15 16",
        "2 3 4", "5 6 7"}},
      {{4, 4, 1},
       0,
       3,
       {0, 0, 0, 1, 1, 1},
       {"2 3 4", "5 6 7", "8 9 10", "2 3 4", "5 6 7", "8 9 10"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ntcmax);
    State& s = state();
    lists({5, 9, 12}, {3, 4, 7});
    s.pass.elkind[5] = static_cast<std::int8_t>(c.kinds[0]);
    s.pass.elkind[9] = static_cast<std::int8_t>(c.kinds[1]);
    s.pass.elkind[12] = static_cast<std::int8_t>(c.kinds[2]);
    s.pass.elkf[5] = static_cast<std::int8_t>(c.kf5);
    s.pass.ntcmax = c.ntcmax;
    for (int i = 0; i < 3; ++i) {
      (i == 0 ? s.pass.ifxn : i == 1 ? s.pass.ifyn : s.pass.ifzn)[3] = static_cast<std::int8_t>(c.fluid[i]);
      (i == 0 ? s.pass.ifxn : i == 1 ? s.pass.ifyn : s.pass.ifzn)[4] = static_cast<std::int8_t>(c.fluid[3 + i]);
    }
    DEFAULT_XYPLOT(s);
    EXPECT_EQ(requests(), c.blocks);
  }
}

TEST_F(DefaultXy, EmptyAndNegativeLists) {
  State& s = state();
  lists({}, {});
  s.run.default_xy_written = true;
  DEFAULT_XYPLOT(s);
  EXPECT_FALSE(s.run.default_xy_written);
  EXPECT_FALSE(fs::exists(parent / "DefaultXY.Pos"));

  s.pass.keydim.output.nelout = -1;  // NHPEL negative: the element banner, no block
  DEFAULT_XYPLOT(s);
  EXPECT_TRUE(s.run.default_xy_written);
  EXPECT_EQ(pos(),
            kPlot2d + xy_banner("*         IPTYPE = 1 (CARD 12.2)                 *") + kPlotXyEnd);
}

// Group 12 reads the copy when the post file holds no PLOT-XY request: every
// default request passes the card checks and the output-list checks.
// A unit title that begins with '*' is a card of the copy like any other
// title (else group 12 would read the labels as titles and lose step).
TEST_F(DefaultXy, CopyIsReadAsGroupTwelve) {
  for (const std::string& title : {kUnitTitle, std::string("*Site A: KN - m - sec")}) {
    SCOPED_TRACE(title);
    TearDown();  // a fresh job folder for each title
    SetUp();
    unit_title(title);
    State& s = state();
    lists({5, 9}, {3});
    s.pass.elkind[9] = 2;
    s.pass.elkf[5] = 0;
    s.pass.ntcmax = 3;
    DEFAULT_XYPLOT(s);
    main_cards("0\n");
    s.run.plotxy_flag = 0;
    EXPECT_EQ(stop_code([&] { plotxy_request_cards(s); }), -1);
    EXPECT_EQ(s.run.plotxy_flag, 1);
    const std::string d = deck();
    // 6 continuum, 2 beam and 3 node requests, then the closing record.
    EXPECT_EQ(d.substr(0, 12), "    1\n    0\n");
    EXPECT_EQ(d.substr(d.size() - 6), "    0\n");
    std::size_t titles = 0;
    for (std::size_t p = 0; (p = d.find(title + "\n", p)) != std::string::npos; ++p) ++titles;
    EXPECT_EQ(titles, 10u);  // every request but the stress path carries the unit title
    EXPECT_NE(d.find(" Stress Path\n Effective Mean Pressure (KPa)\n Deviatoric Stress (KPa)\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace checker3d::testing
