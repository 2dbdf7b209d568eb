// Spring trusses: the generated fixed node for each axis and end, the spring
// lengths of ..\Spring.inp, the material flags and the refusals.
#include "checker/rgruv3d/spring_trusses.h"

#include <filesystem>
#include <memory>

#include "checker/rgruv3d/tests/element_deck.h"
#include "checker/rgruv3d/tests/geometry_mesh.h"

namespace checker3d::testing {
namespace {

// Base for the spring tests: a mesh with two known nodes, truss rows put straight into the state,
// and an optional Spring.inp in the parent folder. A negative end in a row asks for a generated
// node, and its absolute value is the axis: 1 for X, 2 for Y, 3 for Z.
class SpringTest : public ElementDeckTest {
 protected:
  std::unique_ptr<EmbGeo> g = std::make_unique<EmbGeo>();

  void SetUp() override {
    ElementDeckTest::SetUp();
    main_cards("");  // the deck, for error blocks
    // Generated nodes are numbered from numnp + 1, so the first one is 21 although only nodes 7
    // and 12 get coordinates here.
    g->numnp = 20;
    set_node(*g, 7, {1, 2, 3});
    set_node(*g, 12, {5, 6, 7}, Codes{0, 1});
  }
  // Truss rows as card 7.5 gave them.
  void trusses(std::initializer_list<TrussRow> rows) {
    state().pass.trtab = rows;
    // The row count is kept beside the table and must change with it.
    state().pass.ntruss = static_cast<int>(rows.size());
  }
  void spring_file(const std::string& text) { write(parent / "Spring.inp", text); }
};

struct SpringCase {
  const char* name;
  TrussRow row;
  TrussRow expected;
  Vec3 node;  // coordinates of the generated node 21
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SpringCase& c, std::ostream* os) { *os << c.name; }

class SpringNode : public SpringTest, public ::testing::WithParamInterface<SpringCase> {};

// Without ..\Spring.inp every length is 1.0.
TEST_P(SpringNode, LiesOneLengthAlongTheAxisFromTheBaseNode) {
  const SpringCase& c = GetParam();
  trusses({c.row});
  spring_generation(state(), *g);
  const TrussRow& r = state().pass.trtab[0];
  EXPECT_EQ(r.i, c.expected.i);
  EXPECT_EQ(r.j, c.expected.j);
  EXPECT_EQ(g->nodeb_add, 1);
  EXPECT_EQ(g->xyz[21], c.node);
  // All twelve codes are 1 for the generated node, also when the base node 12 has other codes.
  EXPECT_EQ(g->codes[21], (Codes{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(state().pass.ispring, 1);
  EXPECT_EQ(state().run.nsprpass, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpringNode,
    ::testing::Values(SpringCase{"ZAtEndJ", {1, 7, -3, 2}, {1, 7, 21, 2}, {1, 2, 4}},
                      SpringCase{"XAtEndI",
                                 {1, -1, 12, 2},
                                 {1, 21, 12, 2},
                                 {4, 6, 7}},  // from the new node to 12
                      SpringCase{"YAtEndJ", {1, 12, -2, 2}, {1, 12, 21, 2}, {5, 7, 7}}),
    [](const ::testing::TestParamInfo<SpringCase>& i) { return std::string(i.param.name); });

// The file holds the default length 0.5, the number of material cards, 2, and then one material
// and length per card; records starting with an asterisk are skipped. Four of the five rows are
// springs, so nodes 21 to 24 are generated.
TEST_F(SpringTest, LengthsFromSpringFileFlagTheirMaterials) {
  spring_file("* spring lengths\n0.5\n*\n2\n4 2.0\n* a length of 0 is 1.0\n6 0\n");
  trusses({{1, 7, -3, 4}, {2, 7, 12, 5}, {3, -1, 12, 5}, {4, 12, -1, 6}, {5, 7, -2, 0}});
  State& s = state();
  spring_generation(s, *g);

  EXPECT_EQ(s.pass.ispring, 4);
  EXPECT_EQ(s.run.nsprpass, 4);
  EXPECT_EQ(g->nodeb_add, 4);
  // Nodes in row order; row 2 is no spring.
  EXPECT_EQ(s.pass.trtab[0].j, 21);
  EXPECT_EQ(s.pass.trtab[1].i, 7);
  EXPECT_EQ(s.pass.trtab[1].j, 12);
  EXPECT_EQ(s.pass.trtab[2].i, 22);
  EXPECT_EQ(s.pass.trtab[3].j, 23);
  EXPECT_EQ(s.pass.trtab[4].j, 24);
  EXPECT_EQ(g->xyz[21], (Vec3{1, 2, 5}));     // material 4: 2.0
  EXPECT_EQ(g->xyz[22], (Vec3{4.5f, 6, 7}));  // material 5: the default 0.5
  EXPECT_EQ(g->xyz[23], (Vec3{6, 6, 7}));     // material 6: 0 taken as 1.0
  EXPECT_EQ(g->xyz[24], (Vec3{1, 3, 3}));     // MATT 0: 1.0, no material flagged
  // Materials without a card of their own take the file's default, checked at both ends of the
  // range 1 to 1000.
  EXPECT_FLOAT_EQ(s.run.spring_length[1], 0.5f);
  EXPECT_FLOAT_EQ(s.run.spring_length[1000], 0.5f);
  // A flag holds its own material number and follows use by a spring, not a card in the file:
  // material 5 has no card but is flagged through row 3, while material 1 is used by no row and
  // stays 0.
  EXPECT_EQ(s.run.spring_flag[4], 4);
  EXPECT_EQ(s.run.spring_flag[5], 5);
  EXPECT_EQ(s.run.spring_flag[6], 6);
  EXPECT_EQ(s.run.spring_flag[0], 0);
  EXPECT_EQ(s.run.spring_flag[1], 0);
  EXPECT_FALSE(std::filesystem::exists(job / "TT506.TMP"));
}

TEST_F(SpringTest, NoSpringTrussReadsNoFile) {
  spring_file("not a number\n");  // would fail if read
  trusses({{1, 7, 12, 4}});
  // ispring is set anew to 0 in a pass without springs, but nsprpass must keep the count it had
  // before.
  state().run.nsprpass = 3;  // from an earlier pass
  spring_generation(state(), *g);
  EXPECT_EQ(state().pass.ispring, 0);
  EXPECT_EQ(state().run.nsprpass, 3);
  EXPECT_EQ(g->nodeb_add, 0);
}

// One refused row or file, with the stop code and the records expected from the error block.
struct SpringRefusal {
  const char* name;
  TrussRow row;
  std::string file;  // ..\Spring.inp, none when empty
  int numnp;
  int code;
  std::vector<std::string> records;
};
void PrintTo(const SpringRefusal& c, std::ostream* os) { *os << c.name; }

class SpringRefused : public SpringTest, public ::testing::WithParamInterface<SpringRefusal> {};

TEST_P(SpringRefused, StopsThroughTheErrorBlock) {
  const SpringRefusal& c = GetParam();
  if (!c.file.empty()) spring_file(c.file);
  // Replaces the fixture's 20, so that a case can start with the node numbers already used up.
  g->numnp = c.numnp;
  trusses({c.row});
  expect_stop([&] { spring_generation(state(), *g); }, c.code, c.records);
}

const std::string kLoc = "  ERROR IN CARD GROUP 7.5 ";

// Most cases step just past one limit. Axis -4 is reported as 4, without its sign. With numnp at
// 99990 the generated node would be 99991, which stops with code 100, while a base node of 99991
// stops with 75. In the two file cases the truss row itself is valid, so the stop comes from the
// material card: 1001 is out of range, and three values stand where two are required.
INSTANTIATE_TEST_SUITE_P(
    Table, SpringRefused,
    ::testing::Values(
        SpringRefusal{"BothEndsNegative",
                      {9, -1, -2, 1},
                      "",
                      20,
                      75,
                      {BANNER, kLoc, " NEL =      9 spring needs one end node above 0 "}},
        SpringRefusal{"NegativeEndAndZero",
                      {9, 0, -2, 1},
                      "",
                      20,
                      75,
                      {BANNER, kLoc, " NEL =      9 spring needs one end node above 0 "}},
        SpringRefusal{"AxisOutsideOneToThree",
                      {9, 7, -4, 1},
                      "",
                      20,
                      75,
                      {BANNER, kLoc, " NEL =      9 spring axis           4 is not 1, 2 or 3 "}},
        SpringRefusal{"MaterialAbove1000",
                      {9, 7, -2, 1001},
                      "",
                      20,
                      75,
                      {BANNER, kLoc, " MATT =        1001 of a spring is above 1000 "}},
        SpringRefusal{"BaseNodeAbove99990",
                      {9, 99991, -2, 1},
                      "",
                      20,
                      75,
                      {BANNER, kLoc, " NODE =       99991 is outside 1 to 99990 "}},
        SpringRefusal{"GeneratedNodeAbove99990",
                      {9, 7, -2, 1},
                      "",
                      99990,
                      100,
                      {BANNER, "  Max. number of nodes is limited to 99990"}},
        SpringRefusal{"FileMaterialAbove1000",
                      {9, 7, -2, 1},
                      "1\n1\n1001 2\n",
                      20,
                      75,
                      {BANNER, "  ERROR IN CARD GROUP 3 ",
                       " MATNO =        1001 of Spring.inp is outside 1 to 1000"}},
        SpringRefusal{"FileCardWithThreeValues",
                      {9, 7, -2, 1},
                      "1\n1\n4 2 3\n",
                      20,
                      300,
                      {" Card Group No: 3           requires     2 data entry",
                       " But user input contains     3 data ",
                       " Please check the following listing of input data   ", "", " -----",
                       " 4 2 3", " -----"}}),
    [](const ::testing::TestParamInfo<SpringRefusal>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace checker3d::testing
