// Card group 7: the deck records, the modified truss group TT706.TMP byte
// for byte and the truss table.
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

// Runs truss_cards on a small main file and mesh file and checks the three places its result goes:
// the deck, TT706.TMP and the pass state. The fixture stands in for the earlier card groups by
// setting the nodes and the mesh file's truss count, which must be there before the call. One test
// follows two materials through every card of the group, the other the early return for a count of
// zero.
class TrussCardsTest : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    PassState& p = state().pass;
    p.numnp = 3;
    for (int n = 1; n <= 3; ++n) p.nodes.insert(n);
    // Card 7.1 is checked against this count, so a test with another NTRUSS has to change it too.
    p.mesh_ntruss = 2;
  }
};

TEST_F(TrussCardsTest, DeckRecordsAndTheModifiedTrussGroup) {
  state().pass.nmage = 1;  // every material has a card 7.4.3
  // Material 3 has MS 1 and so brings a card 7.4.4; material 7 leaves MS out, which reads as 0,
  // and has none. Card 7.3 likewise fills its two missing values with 0.
  main_cards(
      "2\n"
      "1\n"
      "2 4\n"
      "3 0 1\n"
      "0.01 78.5 2.0E8 0.0\n"
      "1 2 3 4 5\n"
      "10 20 30 40 50 60\n"
      "7 5\n"
      "1.5 2.5 3.5 4.5\n"
      "6 7 8 9 10\n");
  // The first record stops after the material number; the deck shows its last three values as 1 0
  // 0.
  mesh_cards(" T\n T\n 11 1 2 3\n 12 2 3 7 1 0 0\n");
  truss_cards(state());
  // Expected bytes laid out by hand from the deck FORMATs.
  EXPECT_EQ(deck(),
            "    2\n"
            "    1\n"
            "    2     4     0     0\n"
            "    3     0     1\n"
            " 0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n"
            " 0.10000E+02  0.20000E+02  0.30000E+02  0.40000E+02  0.50000E+02  0.60000E+02\n"
            "    7     5     0\n"
            " 0.15000E+01  0.25000E+01  0.35000E+01  0.45000E+01\n"
            " 0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01  0.10000E+02\n"
            "     11     1     2     3     1     0     0\n"
            "     12     2     3     7     1     0     0\n");
  // The written type of a material that generates nothing is its own.
  EXPECT_EQ(read(job / "TT706.TMP"),
            "* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS\n"
            "*\n"
            "* Card 7.1\n"
            "* NTRUSS\n"
            "       2\n"
            "*\n"
            "* Card 7.2\n"
            "*  NTRST\n"
            "       1\n"
            "*\n"
            "* Card 7.3\n"
            "*    NTNT    MATP1    MATP2    MATP3    \n"
            "        2        4        0        0\n"
            "*----- Material No:   3  ----------------------------------------------- \n"
            "*\n"
            "* Card 7.4.1\n"
            "*   MATNO     ME     MS\n"
            "        3      0      1\n"
            "*\n"
            "* Card 7.4.2\n"
            "*   A            WL           E            STRSI\n"
            "   0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n"
            "*\n"
            "* Card 7.4.3\n"
            "*   SIGYC        SIGYT        EPSILONF     I            YMAX\n"
            "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n"
            "*\n"
            "* Card 7.4.4\n"
            "*   Kslip        Cmax         Cres         Umax         Ures         Dslip\n"
            "   0.10000E+02  0.20000E+02  0.30000E+02  0.40000E+02  0.50000E+02  0.60000E+02\n"
            "*----- Material No:   7  ----------------------------------------------- \n"
            "*\n"
            "* Card 7.4.1\n"
            "*   MATNO     ME     MS\n"
            "        7      5      0\n"
            "*\n"
            "* Card 7.4.2\n"
            "*   A            WL           E            STRSI\n"
            "   0.15000E+01  0.25000E+01  0.35000E+01  0.45000E+01\n"
            "*\n"
            "* Card 7.4.3\n"
            "*   SIGYC        SIGYT        EPSILONF     I            YMAX\n"
            "   0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01  0.10000E+02\n");
  const PassState& p = state().pass;
  EXPECT_EQ(p.slip_count, 1);
  // Only types 1, 2 and below 0 generate; the 0 and 5 used here do not.
  EXPECT_FALSE(p.embedded);
  // A failed size check ends the test before trusses[1] is read.
  ASSERT_EQ(p.trusses.size(), 2u);
  EXPECT_EQ(p.trusses[1].matt, 7);
  EXPECT_EQ(p.kind(12), 3);
  // No truss 13 is in the mesh file, so it does not get the 3 of truss 12.
  EXPECT_EQ(p.kind(13), 1);
}

TEST_F(TrussCardsTest, NoTrussesReadNothingMore) {
  // Matches the 0 on card 7.1, so the count check passes and the early return is reached.
  state().pass.mesh_ntruss = 0;
  // The second line would fail as card 7.2 if truss_cards read on after the zero.
  main_cards("0\nnot a card\n");
  truss_cards(state());
  EXPECT_EQ(deck(), "    0\n");
  // The return comes before the group is written, so not even an empty file is made.
  EXPECT_FALSE(std::filesystem::exists(job / "TT706.TMP"));
}

}  // namespace
}  // namespace checkerpx::testing
