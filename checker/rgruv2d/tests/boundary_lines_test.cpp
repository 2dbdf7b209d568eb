// The boundary-line search: sides along the bottom of a row of
// quadrilaterals, a line between two rows (the lower element's side kept),
// triangles, the tolerance, both node-record lengths, elements past the
// mesh counts, the user's sides first and no side twice; the group's deck
// records after the search; the side tables; the refusals and the scratch
// file.
#include "checker/rgruv2d/boundary_lines.h"

#include <filesystem>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

using cards::SidePair;
namespace fs = std::filesystem;

class BoundaryLinesTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    cards::header_names().mesh = "..\\LINE.MES";
  }
  // A mesh file of unit squares in NR rows and NC columns, counter-clockwise
  // from the bottom left corner; node (r, c) is r (NC + 1) + c + 1.
  void grid(int nr, int nc, const std::string& extra_elements = "", int ncont_extra = 0) {
    std::string nodes, elems;
    for (int r = 0; r <= nr; ++r)
      for (int c = 0; c <= nc; ++c)
        nodes += std::to_string(r * (nc + 1) + c + 1) + " 0 0 1 1 1 1 1 " + std::to_string(c) + ".0 " +
                 std::to_string(r) + ".0\n";
    for (int r = 0; r < nr; ++r)
      for (int c = 0; c < nc; ++c) {
        const int a = r * (nc + 1) + c + 1;
        elems += std::to_string(r * nc + c + 1) + " " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
                 std::to_string(a + nc + 2) + " " + std::to_string(a + nc + 1) + " 0 0 0 0 1 0 1 2 2 0.0\n";
      }
    const int nn = (nr + 1) * (nc + 1), ne = nr * nc + ncont_extra;
    write(parent / "LINE.MES", "* a comment\nMesh\nCOUNTS\n" + std::to_string(nn) + " " + std::to_string(ne) +
                                   " 0 0\nNodes\nN\n" + nodes + "Elements\nE\n" + elems + extra_elements);
  }
  std::vector<SidePair> search(std::vector<BoundaryLine> lines, std::vector<SidePair> given = {}) {
    int n = static_cast<int>(given.size());
    TBOS(lines, n, given, cards::header_names().mesh);
    EXPECT_EQ(n, static_cast<int>(given.size()));
    EXPECT_FALSE(fs::exists(job / "TP66"));
    return given;
  }
};

TEST_F(BoundaryLinesTest, BottomOfARowOfFourQuadrilaterals) {
  grid(1, 4);
  EXPECT_EQ(search({{1, 0.0f}}), (std::vector<SidePair>{{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  EXPECT_EQ(search({{4, 4.0f}}), (std::vector<SidePair>{{4, 2}}));  // x = 4: the right side
  EXPECT_EQ(search({{3, 0.5f}}), (std::vector<SidePair>{}));        // no node on it
}

TEST_F(BoundaryLinesTest, InteriorLineKeepsTheLowerElementsSide) {
  grid(2, 2);
  // y = 1: sides 3 of elements 1 and 2 (below) and sides 1 of 3 and 4 (above).
  EXPECT_EQ(search({{1, 1.0f}}), (std::vector<SidePair>{{1, 3}, {2, 3}}));
  // x = 1 between the columns: sides 2 of elements 1 and 3.
  EXPECT_EQ(search({{2, 1.0f}}), (std::vector<SidePair>{{1, 2}, {3, 2}}));
}

TEST_F(BoundaryLinesTest, UserSidesFirstAndNoSideTwice) {
  grid(1, 2);
  // The user's (9, 1) and (2, 1) stay first; (2, 1) found again and the
  // line given twice add (1, 1) once; the x = 0 line adds (1, 4).
  EXPECT_EQ(search({{1, 0.0f}, {3, 0.0f}, {2, 0.0f}}, {{9, 1}, {2, 1}}),
            (std::vector<SidePair>{{9, 1}, {2, 1}, {1, 1}, {1, 4}}));
}

TEST_F(BoundaryLinesTest, TrianglesToleranceRecordLengthsAndElementsPastTheCounts) {
  // Node 2 at y = 1.0E-5 lies on the line y = 0; node 5 at 1.1E-5 does not.
  // Node records of 8 and 10 values; triangle 7 is numbered past the two
  // elements the counts give and is searched all the same.
  write(parent / "LINE.MES",
        "M\nC\n5 2 0 0\nN\nN\n1 1 1 1 1 1 0.0 0.0\n2 0 1 1 1 1 1 1 1.0 1.0E-5\n3 0 0 1 1 1 1.0 1.0\n"
        "4 0 0 1 1 1 1 1 0.0 1.0\n5 0 0 1 1 1 2.0 1.1E-5\nE\nE\n"
        "7 1 2 3 0 0 0 0 0 1 0 1 2\n3 2 5 3 0 0 0 0 0 1 0 1 2\n");
  EXPECT_EQ(search({{1, 0.0f}}), (std::vector<SidePair>{{7, 1}}));  // triangle side 1: corners 2, 1
  // x = 1: side 2 of triangle 7 (corners 3, 2) joins nodes 3 and 2, as side
  // 3 of triangle 3 (corners 1, 3) does; the lower element's side stays.
  EXPECT_EQ(search({{2, 1.0f}}), (std::vector<SidePair>{{3, 3}}));
}

TEST_F(BoundaryLinesTest, SideTablesOfTheShapeCodes) {
  SideTable t;
  NEWIXMX(t, 1);
  EXPECT_EQ(t, (SideTable{{{2, 1}, {3, 2}, {1, 3}, {0, 0}}}));
  NEWIXMX(t, 3);
  EXPECT_EQ(t, (SideTable{{{1, 2}, {0, 0}, {0, 0}, {0, 0}}}));
  NEWIXMX(t, 4);
  EXPECT_EQ(t, SideTable{});
}

TEST_F(BoundaryLinesTest, GroupWritesTheFoundSidesAfterTheListedOnes) {
  grid(1, 2);
  main_cards("1 1 1\n3 1 2.5\n2 2\n1 0.0\nNEXT\n");
  transmitting_boundary_cards(state());
  EXPECT_EQ(deck(), "    1     3\n    3     1  0.25000E+01\n    2     2\n    1     1\n    2     1\n");
  EXPECT_EQ(state().pass.keydim.transmitting, (records::KeyDim2D::Transmitting{1, 3}));
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
}

TEST_F(BoundaryLinesTest, RefusalsDeleteTheScratchFile) {
  write(parent / "LINE.MES", "M\nC\n1 0 0 0\nN\nN\n1 1 1 0.0 0.0\n");
  main_cards("0 0 1\n1 0.0\n");
  expect_error([] { transmitting_boundary_cards(state()); }, 961, "9.6.4",
               {" NODE RECORD 1 OF THE MESH FILE HOLDS 5 VALUES, NOT 8 TO 10 "});
  EXPECT_FALSE(fs::exists(job / "TP66"));
  fio::close_all();
  state() = State{};
  main_cards("0 0 1\n5 0.0\n");
  expect_error([] { transmitting_boundary_cards(state()); }, 961, "9.6.4", {" TYPE =           5 is outside 1 to 4 "});
}

}  // namespace
}  // namespace checker2d::testing
