// Embedded trusses: the whole generation of a pass on a mesh file (spring and
// embedded nodes, TT702.TMP and TT704.TMP), the cut and parent rules of each
// material kind on two unit cubes, and the table limits.
#include "checker/rgruv3d/embedded_trusses.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "checker/rgruv3d/tests/element_deck.h"
#include "checker/rgruv3d/tests/geometry_mesh.h"

namespace checker3d::testing {
namespace {

namespace fs = std::filesystem;

// Two unit cubes side by side: element 1 (x 0..1) and element 2 (x 1..2),
// sharing the face x = 1, and nodes 13 and 14 at their centres.
const std::string kTwoCubes =
    "TWO CUBES\nNUMNP NCONT NBEAM NTRUSS\n14 2 0 3\nNODES\nNODE ...\n"
    "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
    "2 0 0 0 0 0 0 0 0 0 0 0 0 0 1 0\n"
    "3 0 0 0 0 0 0 0 0 0 0 0 0 1 1 0\n"
    "4 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0\n"
    "5 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n"
    "6 0 0 0 0 0 0 0 0 0 0 0 0 0 1 1\n"
    "7 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1\n"
    "8 0 0 0 0 0 0 0 0 0 0 0 0 1 0 1\n"
    "9 0 0 0 0 0 0 0 0 0 0 0 0 2 1 0\n"
    "10 0 0 0 0 0 0 0 0 0 0 0 0 2 0 0\n"
    "11 0 0 0 0 0 0 0 0 0 0 0 0 2 1 1\n"
    "12 0 0 0 0 0 0 0 0 0 0 0 0 2 0 1\n"
    "13 1 1 1 1 1 1 1 1 1 1 1 1 0.5 0.5 0.5\n"
    "14 1 1 1 0 0 0 1 0 2 0 1 0 1.5 0.5 0.5\n"
    "ELEMENTS\nNEL ...\n"
    "1 1 2 3 4 5 6 7 8 1 0 0 0 0 0 0.0\n"
    "2 4 3 9 10 8 7 11 12 1 0 0 0 0 0 0.0\n"
    "TRUSSES\nNEL ...\n";

// Fixture for both ways into the generator: truss_generation on a mesh file and scratch files, or
// embedded_generation on an EmbGeo built in memory. In both, the truss rows and material kinds
// come straight from the pass state that trusses() fills, so the main-file cards stay empty.
class Generation : public ElementDeckTest {
 protected:
  void SetUp() override {
    ElementDeckTest::SetUp();
    main_cards("");
  }
  // Truss materials by their kinds (positions 1, 2, ...) and the truss rows.
  static void trusses(std::initializer_list<int> kinds, std::initializer_list<TrussRow> rows) {
    // Call this once per test: materials are appended while the rows are replaced, so a second
    // call would leave the earlier kinds at positions 1, 2, ... and the new rows' MATT would point
    // at them.
    State& s = state();
    for (int me : kinds)
      s.pass.truss_materials.push_back({static_cast<int>(s.pass.truss_materials.size()) + 1, me});
    // Kinds 1, 2 and below zero ask for generation; 0 and others such as 5 do not. A spring row,
    // with a negative end node, is not counted here.
    s.pass.generate_trusses = std::any_of(kinds.begin(), kinds.end(),
                                     [](int me) { return me == 1 || me == 2 || me < 0; });
    s.pass.trtab = rows;
    s.pass.ntruss = static_cast<int>(rows.size());
    // Two cubes is the default mesh; a test with another element total must set ncont after this
    // call, or it is overwritten.
    s.pass.ncont = 2;
  }
};

// A truss from the centre of element 1 to the centre of element 2 (kind 1),
// a plain truss whose parents are cleared, and a spring at node 1, whose node
// comes before the embedded one.
TEST_F(Generation, PassWritesNodesAndRowsToTheScratchFiles) {
  mesh_cards(kTwoCubes);
  // Row fields run NEL, I, J, MATT, NODEK, NELPI, NELPJ. Row 20 goes from x = 0.5 to 1.5 and is
  // cut at x = 1. Row 22 has J = -3, a spring in Z: its far node lies one unit up from node 1, at
  // (0, 0, 1).
  trusses({1, 0}, {{20, 13, 14, 1}, {21, 1, 2, 2, 1, 7, 8}, {22, 1, -3, 2}});
  State& s = state();
  ASSERT_TRUE(truss_generation(s));

  // The spring node gets number 15 although its row comes last, and the cut node follows as 16.
  // Node 15 is held in all twelve codes; node 16 takes 1 only where nodes 13 and 14 both have a
  // nonzero code, so the pair 1 and 2 in the ninth code gives 1.
  EXPECT_EQ(job_file("TT702.TMP"),
            "* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS\n"
            "*  NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ IEX IEY IEZ"
            "      XC            YC            ZC\n"
            "     15   1   1   1   1   1   1   1   1   1   1   1   1"
            " 0.000000E+00  0.000000E+00  0.100000E+01\n"
            "     16   1   1   1   0   0   0   1   0   1   0   1   0"
            " 0.100000E+01  0.500000E+00  0.500000E+00\n");
  // Row 20 keeps its place and number but now ends at node 16; the second piece goes to the end as
  // 23, one above the highest number 22. The parents 7 and 8 of row 21 become 0.
  EXPECT_EQ(job_file("TT704.TMP"),
            "   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING  \n"
            "    NEL      I      J   MATT  NODEK  NELPI  NELPJ\n"
            "     20     13     16      1      1      1      1\n"
            "     21      1      2      2      1      0      0\n"
            "     22      1     15      2      1      0      0\n"
            "     23     16     14      1      1      2      2\n");
  // nodeb_add counts spring and cut nodes together (1 + 1), while ntadd counts only the row added
  // by the cut.
  EXPECT_EQ(s.pass.nodeb_add, 2);
  EXPECT_EQ(s.pass.ntadd, 1);
  EXPECT_EQ(s.pass.ispring, 1);
  ASSERT_EQ(s.pass.trtab.size(), 4u);
  // The added piece remembers the number of the truss it was cut from.
  EXPECT_EQ(s.pass.trtab[3].nelno, 20);
  EXPECT_EQ(fio::read_record(U_TMESH).substr(0, 9), "TWO CUBES");  // rewound
}

TEST_F(Generation, NothingToGenerateLeavesTheRowsToTheDeck) {
  mesh_cards(kTwoCubes);
  trusses({0, 5}, {{20, 13, 14, 1, 1, 3, 4}, {21, 1, 2, 2, 1, 7, 8}});
  State& s = state();
  EXPECT_FALSE(truss_generation(s));
  EXPECT_FALSE(fs::exists(job / "TT702.TMP"));
  EXPECT_FALSE(fs::exists(job / "TT704.TMP"));
  // Kind 0 clears parents only when a generation runs; here none does, so 3 and 4 survive.
  EXPECT_EQ(s.pass.trtab[0].nelpi, 3);  // the parents stay as read
  EXPECT_EQ(s.pass.nodeb_add, 0);
}

// A negative coordinate would run into the last code of its node line, and a
// wide MATT into its neighbour: such fields are written apart.
TEST_F(Generation, ScratchRecordsKeepTheirValuesApart) {
  mesh_cards(kTwoCubes);
  // Kind 0 leaves generate_trusses false, so the negative node alone starts the generation. With I
  // = -1 the new node lies one unit before J in X: 0.5 - 1 = -0.5. MATT 1234567 has no material
  // behind it, yet must pass through to the file on this path.
  trusses({0}, {{20, -1, 13, 0}, {21, 1, 2, 1234567}});
  ASSERT_TRUE(truss_generation(state()));
  const std::string tt702 = job_file("TT702.TMP");
  // Comparing through to the end of the text also proves that node 15 is the last record.
  EXPECT_EQ(tt702.substr(tt702.find("\n     15")),
            "\n     15   1   1   1   1   1   1   1   1   1   1   1   1 "
            "-0.500000E+00  0.500000E+00  0.500000E+00\n");
  // One value too wide for the usual 7 columns widens its neighbours too: NEL, I, J and MATT all
  // take 12 here.
  EXPECT_NE(job_file("TT704.TMP").find("          21           1           2     1234567"),
            std::string::npos);
}

// The cut and parent rules on the two cubes in memory (nodes 1 to 8 and 9 to
// 16), with extra nodes 17 (.5, .5, .5) and 18 (1.5, .5, .5) at the centres,
// 19 (-1, .5, .5) outside, 20 (0, .5, .5) on the boundary face of element 1,
// 21 (.25, .5, .5) inside it, 22 (1, .5, .5) on the shared face and 23
// (2.5, .5, .5) outside beyond element 2. Generated nodes start at 24.
struct CutCase {
  const char* name;
  // Kind 1 cuts at element faces, -n cuts into n equal segments, 2 only looks up parents, 0 clears
  // them and 5 leaves the row alone.
  int kind;
  int i, j;
  // Row L and the new rows: I J NELPI NELPJ.
  std::vector<std::array<int, 4>> rows;
  std::vector<Vec3> nodes;  // generated nodes 24, 25, ...
};
// Makes a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class Cut : public Generation, public ::testing::WithParamInterface<CutCase> {};

// Each cube has its own eight nodes, so the face x = 1 exists twice at the same place. The node
// helpers leave numnp alone; it must be set to 23 here, since generated nodes are numbered from
// numnp + 1.
std::unique_ptr<EmbGeo> two_cubes() {
  auto g = std::make_unique<EmbGeo>();
  unit_cube(*g, 1, 0, 1);
  unit_cube(*g, 2, 1, 9);
  const float xs[] = {0.5f, 1.5f, -1, 0, 0.25f, 1, 2.5f};
  for (int k = 0; k < 7; ++k) set_node(*g, 17 + k, {xs[k], 0.5f, 0.5f});
  g->numnp = 23;
  return g;
}

TEST_P(Cut, SetsParentsAndCutsWhereTheRulesSay) {
  const CutCase& c = GetParam();
  // The parents start as 7 and 8, which no rule would produce on two elements, so the result shows
  // whether they were set, cleared or kept.
  trusses({c.kind}, {{30, c.i, c.j, 1, 1, 7, 8}});
  auto g = two_cubes();
  State& s = state();
  embedded_generation(s, *g);

  std::vector<std::array<int, 4>> rows;
  for (const TrussRow& r : s.pass.trtab) rows.push_back({r.i, r.j, r.nelpi, r.nelpj});
  EXPECT_EQ(rows, c.rows);
  EXPECT_EQ(s.pass.ntadd, static_cast<int>(c.rows.size()) - 1);
  ASSERT_EQ(g->nodeb_add, static_cast<int>(c.nodes.size()));
  for (std::size_t k = 0; k < c.nodes.size(); ++k)
    for (std::size_t d = 0; d < 3; ++d) EXPECT_FLOAT_EQ(g->xyz[24 + k][d], c.nodes[k][d]);
  // Added rows continue from the highest number: 31, 32, ..., all pointing back to truss 30.
  for (std::size_t k = 1; k < s.pass.trtab.size(); ++k) {
    EXPECT_EQ(s.pass.trtab[k].nel, 30 + static_cast<int>(k));
    EXPECT_EQ(s.pass.trtab[k].nelno, 30);
  }
}

// A face cut at an end node adds nothing, and a truss with both ends outside stays whole even when
// it runs through both cubes. Equal segments take parents from where each point lies: thirds of
// 0.5 to 1.5 cut at 0.8333 and 1.1667, so the middle piece has parents 1 and 2. An end on the
// shared face takes the element of the other end.
INSTANTIATE_TEST_SUITE_P(
    Table, Cut,
    ::testing::Values(
        CutCase{
            "EntersFromOutside", 1, 19, 17, {{19, 24, 0, 1}, {24, 17, 1, 1}}, {{0, 0.5f, 0.5f}}},
        CutCase{"LeavesTheMesh",
                1,
                17,
                23,
                {{17, 24, 1, 1}, {24, 25, 2, 2}, {25, 23, 2, 0}},
                {{1, 0.5f, 0.5f}, {2, 0.5f, 0.5f}}},
        CutCase{"EndOnTheBoundaryFace", 1, 20, 19, {{20, 19, 1, 0}}, {}},
        CutCase{"BothEndsOutside", 1, 19, 23, {{19, 23, 0, 0}}, {}},
        CutCase{"SameElement", 1, 17, 21, {{17, 21, 1, 1}}, {}},
        CutCase{"SameElementEqualSegments", -4, 17, 21, {{17, 21, 1, 1}}, {}},
        CutCase{"OnTheSharedFaceIsInBoth", 1, 22, 18, {{22, 18, 2, 2}}, {}},
        CutCase{"Thirds",
                -3,
                17,
                18,
                {{17, 24, 1, 1}, {24, 25, 1, 2}, {25, 18, 2, 2}},
                {{0.8333333f, 0.5f, 0.5f}, {1.1666667f, 0.5f, 0.5f}}},
        CutCase{"OneSegment", -1, 17, 18, {{17, 18, 1, 2}}, {}},
        CutCase{"HalvesFromOutside",
                -2,
                19,
                17,
                {{19, 24, 0, 0}, {24, 17, 0, 1}},
                {{-0.25f, 0.5f, 0.5f}}},
        CutCase{"AttachedAtACornerNode", 2, 1, 21, {{1, 21, 0, 1}}, {}},
        CutCase{"AttachedOnFaces", 2, 20, 22, {{20, 22, 1, 0}}, {}},
        CutCase{"PlainClearsParents", 0, 17, 18, {{17, 18, 0, 0}}, {}},
        CutCase{"OtherKindKeepsParents", 5, 17, 18, {{17, 18, 7, 8}}, {}}),
    [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

TEST_F(Generation, GeneratedNodeCodesNeedBothEnds) {
  auto g = two_cubes();
  // Zero in either end frees the new node's code, and two nonzero codes give 1, whatever their
  // values: the fifth pair, 2 and 3, becomes 1.
  g->codes[17] = Codes{1, 1, 0, 0, 2, 1, 1, 1, 1, 1, 1, 1};
  g->codes[18] = Codes{1, 0, 1, 0, 3, 1, 1, 1, 1, 1, 1, 0};
  trusses({1}, {{30, 17, 18, 1}});
  embedded_generation(state(), *g);
  EXPECT_EQ(g->codes[24], (Codes{1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0}));
}

// A row of N unit cubes along X (elements 1..N on nodes 8e - 7 .. 8e) and
// truss end nodes after them.
std::unique_ptr<EmbGeo> cube_row(int n) {
  auto g = std::make_unique<EmbGeo>();
  // Element 51 uses nodes 401 to 408, so the caller's truss ends start at 409. The caller also
  // sets numnp.
  for (int e = 1; e <= n; ++e) unit_cube(*g, e, static_cast<float>(e - 1), 8 * e - 7);
  return g;
}

// Crossings as found: a shared face counts once from each element.
TEST_F(Generation, AcceptsAHundredAndOneCrossings) {
  auto g = cube_row(51);
  set_node(*g, 409, {-1, 0.5f, 0.5f});
  set_node(*g, 410, {50.5f, 0.5f, 0.5f});
  g->numnp = 410;
  trusses({1}, {{1, 409, 410, 1}});
  state().pass.ncont = 51;
  // Entering at x = 0 counts once and the faces x = 1 to 50 count twice, which gives exactly the
  // 101 allowed. Coinciding crossings merge into 51 nodes, 411 to 461.
  embedded_generation(state(), *g);  // 1 + 2 x 50 crossings
  EXPECT_EQ(g->nodeb_add, 51);
  EXPECT_EQ(state().pass.ntadd, 51);
  EXPECT_EQ(g->xyz[411], (Vec3{0, 0.5f, 0.5f}));
  EXPECT_EQ(g->xyz[461], (Vec3{50, 0.5f, 0.5f}));
  EXPECT_EQ(state().pass.trtab.back().nelpi, 51);
}

struct CutRefusal {
  const char* name;
  int kind;
  TrussRow row;
  // These replace the totals of the two-cube mesh, so a limit near 99990 can be reached without
  // building such a mesh.
  int numnp, ncont, code;
  std::vector<std::string> records;
};
void PrintTo(const CutRefusal& c, std::ostream* os) { *os << c.name; }

class CutRefused : public Generation, public ::testing::WithParamInterface<CutRefusal> {};

TEST_P(CutRefused, StopsThroughTheErrorBlock) {
  const CutRefusal& c = GetParam();
  trusses({c.kind}, {c.row});
  auto g = two_cubes();
  g->numnp = c.numnp;
  // Must follow trusses(), which sets ncont to 2.
  state().pass.ncont = c.ncont;
  expect_stop([&] { embedded_generation(state(), *g); }, c.code, c.records);
}

const std::string kLoc = "  ERROR IN CARD GROUP 7.5 ";

// Each limit is passed by one: 101 segments, node 99990 + 1, truss number 99990 + 1. For the
// element total, 99989 and the truss itself still fit, and the row added by the cut does not. The
// two total limits stop with code 100 and have no location record; the others stop with 75.
INSTANTIATE_TEST_SUITE_P(
    Table, CutRefused,
    ::testing::Values(CutRefusal{"MoreThan100EqualSegments",
                                 -101,
                                 {30, 17, 18, 1},
                                 23,
                                 2,
                                 75,
                                 {BANNER, kLoc, " NEL =     30 asks for more than 100 segments "}},
                      CutRefusal{"GeneratedNodeAbove99990",
                                 1,
                                 {30, 17, 18, 1},
                                 99990,
                                 2,
                                 100,
                                 {BANNER, "  Max. number of nodes is limited to 99990"}},
                      CutRefusal{"ElementTotalAbove99990",
                                 1,
                                 {30, 17, 18, 1},
                                 23,
                                 99989,
                                 100,
                                 {BANNER, "  MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990"}},
                      CutRefusal{"GeneratedElementNumberAbove99990",
                                 1,
                                 {99990, 17, 18, 1},
                                 23,
                                 2,
                                 75,
                                 {BANNER, kLoc, " NEL =       99991 is outside 1 to 99990 "}},
                      CutRefusal{"MaterialPositionOutsideTheList",
                                 1,
                                 {30, 17, 18, 2},
                                 23,
                                 2,
                                 75,
                                 {BANNER, kLoc, " MATT =           2 is outside 1 to   1 "}},
                      CutRefusal{"EndNodeZero",
                                 2,
                                 {30, 17, 0, 1},
                                 23,
                                 2,
                                 75,
                                 {BANNER, kLoc, " NODE =           0 is outside 1 to 99990 "}}),
    [](const ::testing::TestParamInfo<CutRefusal>& i) { return std::string(i.param.name); });

TEST_F(Generation, RefusesMoreThan101Crossings) {
  // Both ends lie inside, so the truss passes the 51 shared faces x = 1 to 51, each found twice:
  // 102 crossings, one over the limit.
  auto g = cube_row(52);
  set_node(*g, 417, {0.5f, 0.5f, 0.5f});
  set_node(*g, 418, {51.5f, 0.5f, 0.5f});
  g->numnp = 418;
  trusses({1}, {{7, 417, 418, 1}});
  expect_stop([&] { embedded_generation(state(), *g); }, 75,
              {BANNER, kLoc, " NEL =      7 crosses more than 101 element faces "});
}

TEST_F(Generation, RefusesAPointInMoreThanTenElements) {
  auto g = std::make_unique<EmbGeo>();
  // Eleven elements occupy the same cube on the same nodes 1 to 8, so node 9 at its centre lies in
  // all of them. Kind 2 reaches the parent search without any cutting.
  for (int e = 1; e <= 11; ++e) unit_cube(*g, e, 0, 1);
  set_node(*g, 9, {0.5f, 0.5f, 0.5f});
  g->numnp = 9;
  trusses({2}, {{7, 9, 1, 1}});
  expect_stop([&] { embedded_generation(state(), *g); }, 75,
              {BANNER, kLoc, " NODE =      9 lies in more than 10 elements "});
}

}  // namespace
}  // namespace checker3d::testing
