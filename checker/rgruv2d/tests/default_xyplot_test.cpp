// The default XY-plot post file: the node requests by IANMAX (1, 2, 3) and
// the fluid codes, an element kind without requests, DefaultXY.Tmp with the
// title kept when it begins with '*', and the files left alone for empty
// lists. The expected file is built here line by line from the layout of
// the default file (banners, end blocks, requests, padding), not by the
// writer.
#include <filesystem>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

namespace fs = std::filesystem;

std::string l(std::string s, std::size_t w = 40) {
  s.resize(std::max(s.size(), w), ' ');
  return s + "\n";
}
std::string rule(char c) { return l("*" + std::string(49, c), 50); }

const std::string kTitle = "Unit system of the test";

std::string frame_start() {
  std::string t = l(std::string(50, '*'), 50) + l("*" + std::string(48, ' ') + "*", 50) +
                  l("*         POST FILE: PLOT-2D PLOT                *", 50) +
                  l("*         NPTYPE                                 *", 50) + l("*" + std::string(48, ' ') + "*", 50) +
                  l(std::string(50, '*'), 50) + l("*", 10);
  t += l("*", 23) + rule('=') + l("*", 23) + l("*", 23) + l("* End of PLOT-2D Plot", 23) + l("*", 23) +
       l("* Card 11.1", 23) + l("*  NPTYPE  IHOR  IVER", 23) + l("    0", 23) + l("*", 23);
  return t;
}
std::string xy_banner(int iptype) {
  return l(std::string(50, '*'), 50) + l("*" + std::string(48, ' ') + "*", 50) +
         l("*         POST FILE: PLOT-XY PLOT                *", 50) +
         l("*         IPTYPE = " + std::to_string(iptype) + " (CARD 12." + std::to_string(iptype + 1) +
               ")                 *",
           50) +
         l("*" + std::string(48, ' ') + "*", 50) + l(std::string(50, '*'), 50) + l("*" + std::string(48, ' ') + "*", 50) +
         l("* Note: For Title and Units,                     *", 50) +
         l("*       refer to  C:\\GRUV\\KV\\KVDATA\\UNIT.DAT     *", 50) + l("*", 10);
}
std::string frame_end() {
  return l("*", 23) + rule('=') + l("*", 23) + l("*", 23) + l("* End of PLOT-XY Plot", 23) + l("*", 23) +
         l("* Card 12.1", 23) + l("*  IPTYPE", 23) + l("    0", 23) + l("*", 23);
}

struct Row {
  int col;
  const char* name;
  bool active;
};
struct Group {
  const char* heading;
  std::vector<Row> rows;
};

std::string node_request(int node, const std::vector<Group>& groups, const char* tail, const std::string& y) {
  std::string t = l("*") + l("* Card 12.1") + l("*  IPTYPE") + l("    2") + l("* Card 12.3.1") + l("*  IPLOT") +
                  l("    0") + l("* Card 12.3.2") + l("*  NUMBER OF NODES") + l("    1") + l("* Card 12.3.3") +
                  l("*  NODE NO") + l(fio::iwrite("(I5)", node), 5) + l("* Card 12.3.4") + l("*  NDPG") + l("    2") +
                  l("* Card 12.3.5") + l("*  Kx        Ky") + l("*  --        --");
  for (const Group& g : groups) {
    t += l("*") + l(g.heading) + l("*");
    for (const Row& r : g.rows)
      t += l(std::string("*  TIME      ") + r.name) + l(std::string(r.active ? "   " : "*  ") + "1         " +
                                                        std::to_string(r.col));
  }
  if (tail != nullptr) t += l(tail);
  t += l("*  TMFAC  SND  SNV  SNA  NC  ANGLE") + l("    1.0   1.0  1.0  1.0  0   0.0") + l("* Card 12.3.7") +
       rule('-') + l("*  TITLE") + l(kTitle, 80) + l("*  X - LABEL") + l(" Time (sec)", 11) + l("*  Y - LABEL") + l(y, 0) +
       rule('=');
  return t;
}

const Group kSkelDis{"*  [Skeleton Displacement]", {{2, "X-DIS.", true}, {3, "Y-DIS.", true}, {4, "Z-DIS.", false}}};
const Group kFluidDis{"*  [Relative Fluid Displacement]",
                      {{11, "R.FL.X-DIS", false}, {12, "R.FL.Y-DIS", false}, {13, "R.FL.Z-DIS", false}}};
const Group kSkelVel{"*  [Skeleton Velocity]", {{5, "X-VEL.", true}, {6, "Y-VEL.", true}, {7, "Z-VEL.", false}}};
const Group kFluidVel{"*  [Relative Fluid Velocity]",
                      {{14, "R.FL.X-VEL", true}, {15, "R.FL.Y-VEL", true}, {16, "R.FL.Z-VEL", false}}};
const Group kSkelAcc{"*  [Skeleton Acceleration]", {{8, "X-ACC.", true}, {9, "Y-ACC.", true}, {10, "Z-ACC.", false}}};
const Group kFluidAcc{"*  [Relative Fluid Acceleration]",
                      {{17, "R.FL.X-ACC", false}, {18, "R.FL.Y-ACC", false}, {19, "R.FL.Z-ACC", false}}};

class DefaultXyTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    std::string unit_dat;
    for (int k = 1; k <= 4; ++k) unit_dat += "skip\n";
    unit_dat += title + "\n";
    for (int k = 1; k <= 10; ++k) unit_dat += "skip\n";
    write(kvdata / "UNIT.DAT", unit_dat + "2 2 1 1 1\n");  // KN, m, sec
    cards::header_names().post = "..\\USER.POS";
    PassState& p = state().pass;
    p.output_nodes = {8, 9, 10};  // only the first two get requests
    p.keydim.output = {0, 3, 0};
    p.ndifx[9] = 0;  // node 9: NDIFX + NDIFY = 1
  }
  std::string title = kTitle;
  std::string run() {
    DEFAULT_XYPLOT(state());
    return read(parent / "DefaultXY.Pos");
  }
};

TEST_F(DefaultXyTest, NodeRequestsByTheHighestAnalysisType) {
  const std::string dis = " Displacement  m  ", vel = " Velocity (m/sec)  ", acc = " Acceleration (m/sec2) ";
  struct Case {
    int ianmax;
    std::string node8, node9;
  } cases[] = {
      {1, node_request(8, {kSkelDis, kFluidDis}, "* Card 12.3.6", dis),
       node_request(9, {kSkelDis, kFluidDis}, "* Card 12.3.6", dis)},
      {2, node_request(8, {kSkelDis, kFluidDis}, "* Card 12.3.6", dis) + node_request(8, {kSkelVel}, "*", vel),
       node_request(9, {kSkelDis, kFluidDis}, "* Card 12.3.6", dis) + node_request(9, {kSkelVel}, "*", vel) +
           node_request(9, {kFluidVel}, nullptr, vel)},
      {3,
       node_request(8, {kSkelDis, kFluidDis}, "* Card 12.3.6", dis) + node_request(8, {kSkelVel}, "*", vel) +
           node_request(8, {kSkelAcc, kFluidAcc}, "* Card 12.3.6", acc),
       node_request(9, {kSkelDis, kFluidDis}, "* Card 12.3.6", dis) + node_request(9, {kSkelVel}, "*", vel) +
           node_request(9, {kSkelAcc, kFluidAcc}, "* Card 12.3.6", acc)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ianmax);
    state().pass.ianmax = c.ianmax;
    EXPECT_EQ(run(), frame_start() + xy_banner(2) + c.node8 + c.node9 + frame_end());
    EXPECT_TRUE(state().run.default_xy_written);
  }
  // The copy starts and ends with "    0" and keeps every title line.
  const std::string tmp = read(job / "DefaultXY.Tmp");
  EXPECT_EQ(tmp.substr(0, 133), l("    0", 132));
  EXPECT_EQ(tmp.substr(tmp.size() - 133), l("    0", 132));
}

TEST_F(DefaultXyTest, ContinuumRequestsEndWithTheStressPath) {
  // The last time-history request of a continuum element and its stress
  // path: two "*" lines before it, the label lines their text and unit.
  PassState& p = state().pass;
  p.output_nodes.clear();
  p.output_elements = {7};
  p.keydim.output = {1, 0, 0};
  const std::string stress = "(KPa)    ";
  const std::string want =
      l("    1.0    1.0    100.") + l("* Card 12.2.7") + rule('-') + l("*  TITLE") + l(kTitle, 80) + l("*  X - LABEL") +
      l(" Time (sec)", 0) + l("*  Y - LABEL") + l(" Strain (%) ", 0) + rule('=') + l("*") + l("*") + l("* Card 12.1") +
      l("*  IPTYPE") + l("    1") + l("* Card 12.2.1") + l("*  IPLOT") + l("    1") + l("* Card 12.2.2") +
      l("*  NUMBER OF ELEMENTS") + l("    1") + l("* Card 12.2.3") + l("*  ELEMENT NO") + l("    7", 5) +
      l("* Card 12.2.4") + l("*  NDPG") + l("    1") + l("* Card 12.2.5") + l("*  Kx   Ky") + l("    8   14") +
      l("* Card 12.2.6") + l("*  TMFAC  STFAC  SNFAC") + l("    1.0    1.0    1.0") + l("* Card 12.2.7") + rule('-') +
      l("*  TITLE") + l(" Stress Path") + l("*  X - LABEL") + l(" Effective Mean Pressure " + stress, 0) +
      l("*  Y - LABEL") + l(" Deviatoric Stress " + stress, 0) + l("*") + rule('=') + frame_end();
  const std::string f = run();
  ASSERT_GE(f.size(), want.size());
  EXPECT_EQ(f.substr(f.size() - want.size()), want);
  // Every stress request's Y label is its text and unit.
  EXPECT_NE(f.find(l("*  Y - LABEL") + l(" Stress " + stress, 0) + rule('=')), std::string::npos) << f;
}

TEST_F(DefaultXyTest, ElementKindFourGetsNoRequestAndStarredTitlesStay) {
  title = "* starred title";
  TearDown();  // set up again with the title
  SetUp();
  PassState& p = state().pass;
  p.output_nodes.clear();
  p.output_elements = {7, 7};
  p.elkind[7] = 4;
  p.keydim.output = {2, 0, 0};
  EXPECT_EQ(run(), frame_start() + xy_banner(1) + frame_end());
  EXPECT_EQ(read(job / "DefaultXY.Tmp"), l("    0", 132) + l("    0", 132));

  // A node request carries the starred title into the copy.
  p.output_nodes = {8};
  p.keydim.output = {0, 1, 0};
  state().pass.ianmax = 1;
  run();
  const std::string tmp = read(job / "DefaultXY.Tmp");
  EXPECT_NE(tmp.find(l(title, 132)), std::string::npos) << tmp;
}

// Group 10 passes list numbers outside the per-number tables: they get no
// request, and the next number of the list is not taken in their place.
TEST_F(DefaultXyTest, NumbersOutsideTheTablesGetNoRequest) {
  PassState& p = state().pass;
  p.ianmax = 1;
  p.output_elements = {0, 100001};
  p.output_nodes = {100001, 0, 8};
  p.keydim.output = {2, 3, 0};
  EXPECT_EQ(run(), frame_start() + xy_banner(1) + xy_banner(2) + frame_end());
}

TEST_F(DefaultXyTest, EmptyListsTouchNoFileAndTheUsersPostFileIsKept) {
  main_cards("");  // the deck, for the error block
  state().pass.keydim.output = {0, 0, 0};
  write(job / "DefaultXY.Tmp", "old\n");
  DEFAULT_XYPLOT(state());
  EXPECT_FALSE(state().run.default_xy_written);
  EXPECT_FALSE(fs::exists(parent / "DefaultXY.Pos"));
  EXPECT_EQ(read(job / "DefaultXY.Tmp"), "old\n");

  // The user's own post file named DefaultXY.Pos is refused, not overwritten.
  state().pass.keydim.output = {0, 3, 0};
  write(parent / "DefaultXY.Pos", "users\n");
  cards::header_names().post = "..\\DefaultXY.Pos";
  EXPECT_EQ(stop_code([] { DEFAULT_XYPLOT(state()); }), 1190);
  EXPECT_EQ(read(parent / "DefaultXY.Pos"), "users\n");
}

}  // namespace
}  // namespace checker2d::testing
