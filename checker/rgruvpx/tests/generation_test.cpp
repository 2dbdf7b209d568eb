// The generation step's scratch files byte for byte: TT702.TMP (generated
// nodes) and TT704.TMP (the completed truss section), for a truss cut on the
// edge two quadrilaterals share, and the deck of that pass (no truss record).
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

class GenerationTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    PassState& p = state().pass;
    p.numnp = p.mesh_numnp = 8;
    p.mesh_ntruss = 1;
    for (int n = 1; n <= 8; ++n) p.nodes.insert(n);
    p.elements.set(1, 1);
    p.elements.set(2, 1);
  }
};

TEST_F(GenerationTest, CutTrussFilesAndDeck) {
  main_cards("1\n1\n1\n1 1 0\n0.01 78.5 2.0E8 0.0\n");
  mesh_cards(
      " H\n H\n 8 2 0 1\n H\n H\n"
      " 1 1 1 1 0.0 0.0\n 2 0 1 1 1.0 0.0\n 3 1 1 1 2.0 0.0\n 4 0 0 0 0 0.0 1.0\n"
      " 5 0 0 0 0 0 1.0 1.0\n 6 0 0 0 2.0 1.0\n 7 1 0 1 0.5 0.5\n 8 1 1 0 1.5 0.5\n"
      " C\n C\n 1 1 2 5 4 0 0 0 0 1 1.0 1.0\n 2 2 3 6 5 0 0 0 0 2 1.0 1.0\n"
      " T\n T\n 5 7 8 1\n");
  for (int k = 0; k < 17; ++k) fio::read_record(U_TMESH);  // up to the truss section
  truss_cards(state());
  // Node 9 on x = 1 between node 7 (codes 1 0 1 1 1) and node 8 (1 1 0 1 1);
  // truss 5 keeps its row as the first segment, truss 6 (source 5) follows.
  EXPECT_EQ(read(job / "TT702.TMP"),
            "* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS\n"
            "*  NODE IDX IDY IDT IEX IEY      XC            YC\n"
            "      9   1   0   0   1   1 0.100000E+01  0.500000E+00\n");
  EXPECT_EQ(read(job / "TT704.TMP"),
            "   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING  \n"
            "    NEL      I      J   MATT  NODEK  NELPI  NELPJ\n"
            "      5      7      9      1      1      1      1\n"
            "      6      9      8      1      1      2      2\n");
  EXPECT_EQ(deck(),
            "    1\n"
            "    1\n"
            "    1     0     0     0\n"
            "    1     1     0\n"
            " 0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n");
  const PassState& p = state().pass;
  EXPECT_EQ(p.ngen, 1);
  EXPECT_EQ(p.generated_nodes, 1);
  ASSERT_EQ(p.trusses.size(), 2u);
  EXPECT_EQ(p.trusses[1].nelno, 5);
}

// Both ends of a truss inside twelve stacked triangles: each end has twelve
// parents, the list grows past 10, and the last element holding both ends
// takes the whole truss (a list of 10 would be refused).
TEST_F(GenerationTest, ParentListGrowsPastTen) {
  PassState& p = state().pass;
  p.numnp = p.mesh_numnp = 5;
  for (int e = 3; e <= 12; ++e) p.elements.set(e, 1);
  main_cards("1\n1\n1\n1 1 0\n0.01 78.5 2.0E8 0.0\n");
  mesh_cards(
      " H\n H\n 5 12 0 1\n H\n H\n"
      " 1 1 1 1 0.0 0.0\n 2 1 1 1 1.0 0.0\n 3 1 1 1 0.0 1.0\n 4 1 1 1 0.2 0.2\n 5 1 1 1 0.3 0.3\n"
      " C\n C\n"
      " 1 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 2 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 3 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 4 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 5 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 6 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 7 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 8 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 9 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 10 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 11 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " 12 1 2 3 0 0 0 0 0 1 1.0 1.0\n"
      " T\n T\n 20 4 5 1\n");
  for (int k = 0; k < 24; ++k) fio::read_record(U_TMESH);  // up to the truss section
  truss_cards(state());
  ASSERT_EQ(p.trusses.size(), 1u);
  EXPECT_EQ(p.trusses[0].nelpi, 12);
  EXPECT_EQ(p.trusses[0].nelpj, 12);
  EXPECT_EQ(p.ngen, 0);
  EXPECT_EQ(p.generated_nodes, 0);
}

}  // namespace
}  // namespace checkerpx::testing
