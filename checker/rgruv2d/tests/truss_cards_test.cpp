// Card group 7: the truss material sets in the deck and in TT706.TMP, the
// truss records with their presets, and the refusals.
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

class TrussCardsTest : public DeckTest {
 protected:
  // MESH is the truss block of a mesh file without nodes and elements; the
  // mesh copy stands at it, as after group 6.
  std::string run(const std::string& cards, const std::string& mesh = "") {
    main_cards(cards);
    mesh_cards("M\nC\n0 0 0 0\nN\nN\n" + mesh);
    // Passes the five lines M, C, 0 0 0 0, N and N, so that the next line read from the mesh copy
    // is the first of the truss block. If lines are added to the text above, this number has to
    // change with them.
    for (int k = 0; k < 5; ++k) fio::read_record(U_TMESH);
    truss_cards(state());
    return deck();
  }
};

// With a count of 0 the mesh copy isn't needed, so run leaves the truss block empty, and no card
// file is made.
TEST_F(TrussCardsTest, NoTrussesReadsOnlyTheCount) {
  EXPECT_EQ(run("0\nNEXT\n"), "    0\n");
  EXPECT_FALSE(std::filesystem::exists(job / "TT706.TMP"));
}

TEST_F(TrussCardsTest, MaterialSetsAndRecords) {
  state().pass.kopt1 = 1;
  // Two material sets follow the card "2 3". In the first, MS is 1, so a third property card is
  // read after the usual two; in the second, MS is left off, counts as 0, and that card is absent.
  // The sixth value of the first property card is optional and is written as 0.
  const std::string cards =
      "2\n1\n2 3\n"
      "7 0 1\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5 6\n"
      "1000 3\n1 2 3 4 5 6\n6 7 8 9 10\n";
  // The fourth value picks a material set by its position, not by its MATNO: 1 and 2 stand for the
  // sets numbered 7 and 1000. The first element leaves off its last three values, which become 1,
  // 0 and 0.
  const std::string mesh = "T\nT\n10 1 2 1\n-11 2 3 2 1 5 6\n";
  EXPECT_EQ(run(cards, mesh),
            "    2\n    1\n    2     3     0     0\n"
            "    7     0     1\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            " 1000     3     0\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            " 0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01  0.10000E+02\n"
            "     10     1     2     1     1     0     0\n"
            "    -11     2     3     2     1     5     6\n");
  // Element -11 keeps its sign in the deck, but its kind is stored under the magnitude; a negative
  // number can't serve as an index.
  EXPECT_EQ(state().pass.elkind[11], 3);
  EXPECT_EQ(state().pass.keydim.mesh.ntruss, 2);
}

// TT706.TMP holds the material cards in card form, to go back into the
// user's main file; a MATNO of four digits fills the I3 of its heading with
// asterisks.
TEST_F(TrussCardsTest, TrussCardFile) {
  state().pass.kopt1 = 1;
  run("1\n1\n2\n7 0 1\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5 6\n1000 3\n1 2 3 4 5 6\n6 7 8 9 10\n",
      "T\nT\n10 1 2 1\n");
  // Card lines in TT706.TMP start with two more blanks than the deck records, so the expected deck
  // text can't be reused here.
  const std::string r6 = "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n";
  const std::string r5 = "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n";
  // These headings are repeated for every material set, so they are kept apart from the values.
  const std::string h742 =
      "*\n* Card 7.4.2\n*   A            WL           RHO          E            STRSI        DAMP  \n";
  const std::string h743 = "*\n* Card 7.4.3\n*   SIGYC        SIGYT        EPSILONF     I            YMAX\n";
  // The heading of card 7.4.4 appears only with the first set; the second has MS 0 and so neither
  // that heading nor its values.
  EXPECT_EQ(read(job / "TT706.TMP"),
            "* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS\n*\n* Card 7.1\n* NTRUSS\n       1\n"
            "*\n* Card 7.2\n*  NTRST\n       1\n"
            "*\n* Card 7.3\n*    NTNT    MATP1    MATP2    MATP3    \n"
            "        2        0        0        0\n"
            "*----- Material No:   7  ------------------------------------------------\n"
            "*\n* Card 7.4.1\n*   MATNO     ME     MS\n        7      0      1\n" +
                h742 + "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00\n" +
                h743 + r5 +
                "*\n* Card 7.4.4\n*   Kslip        Cmax         Cres         Umax         Ures         Dslip\n" +
                r6 +
                "*----- Material No: ***  ------------------------------------------------\n"
                "*\n* Card 7.4.1\n*   MATNO     ME     MS\n     1000      3      0\n" +
                h742 + r6 + h743 +
                "   0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01  0.10000E+02\n");
}

TEST_F(TrussCardsTest, Refusals) {
  // One truss, one material set and NTNT 1, so the text added in a case begins with the MATNO
  // card.
  const std::string set = "1\n1\n1\n";
  struct {
    std::string cards, mesh;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"-1\n", "", 71, "7.1", " NTRUSS =          -1 is less than 0 "},
      {"1\n1\n51\n", "", 73, "7.3", " NTNT =          51 is outside 0 to 50 "},
      {set + "0 0\n", "", 741, "7.4.1", " MATNO =           0 is outside 1 to 1000 "},
      {set + "1 0 -1\n", "", 741, "7.4.1", " MS =          -1 is less than 0 "},
      {set + "1 0\n1 2 3 4 5\n", "T\nT\n1 1 -3 1\n", 75, "7.5",
       " NEL =      1 spring axis           3 is not 1 or 2 "},
      {set + "1 0\n1 2 3 4 5\n", "T\nT\n1 1 2 2\n", 75, "7.5", " MATT =           2 names no truss material set "},
      {set + "1 0\n1 2 3 4 5\n", "T\nT\n0 1 2 1\n", 75, "7.5", " NEL =           0 is outside 1 to 99990 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards + c.mesh);
    fio::close_all();
    state() = State{};
    // The mesh text is empty where a card must be refused before the truss records are reached.
    expect_error([&] { run(c.cards, c.mesh); }, c.code, c.id, {c.detail});
  }
  fio::close_all();
  state() = State{};
  // Set after the state is replaced, which would clear it. With 99990 elements already counted, a
  // single truss gives 99991, one over the limit; the refusal comes from the count card alone, as
  // no other card is supplied.
  state().pass.ncont = 99990;
  expect_error([&] { run("1\n"); }, 100, "", {"  MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 "});
}

}  // namespace
}  // namespace checker2d::testing
