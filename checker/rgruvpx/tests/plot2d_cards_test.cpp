// Card group 11, the PLOT-2D requests: the deck records of every request
// kind in the order the pre-processor's plot writers read them, the
// tunnel generator's optional block, and every refusal with its stop code
// after the record of the rejected card.
#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

// Several cases run inside one test here, so units 3 to 6 of the fixture are reused within a test
// and each case has to begin from files of its own. The State object is not rebuilt between cases,
// which is why the tests reset the field they check.
class Plot2d : public DeckTest {
 protected:
  // The cards of one case, on a fresh deck.
  void case_cards(const std::string& text) {
    // Both units must be released before main_cards opens them again on the rewritten files. On
    // the first case of a test neither has been opened yet, so this relies on close accepting an
    // unconnected unit.
    fio::close(U_DECK_IN);
    fio::close(U_DECK);
    // MESSAGE.TMP is opened with status Unknown, which also accepts an existing file, so the deck
    // of the previous case is deleted to keep its records out of this comparison. When the file
    // does not exist, remove just returns false.
    std::filesystem::remove(job / "MESSAGE.TMP");
    main_cards(text);
  }
  // Goes through deck(), which flushes unit 6 first, so records are seen while the unit is still
  // open. getline drops the line ends and adds no empty entry after the last one, so back() is the
  // last record written.
  std::vector<std::string> deck_lines() {
    std::vector<std::string> out;
    std::istringstream in(deck());
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

// Expects at most 132 characters: for a longer text the unsigned subtraction would wrap and the
// string constructor would throw.
std::string pad132(const std::string& s) { return s + std::string(132 - s.size(), ' '); }

// Each kind followed by the closing card 11.1; the records, checked field by
// field against the FORMATs of the kinds.
TEST_F(Plot2d, EveryKindGoesToTheDeck) {
  // Cards are free format, records fixed columns. In the mesh case the length card 5 keeps only
  // "(KPa)" of "(KPa) xyz". Kind 7 writes more records than it reads cards: a blank unit line
  // becomes length 13 with " (StressUnit) ", " (MPa)" becomes length 6 with a padded line, the
  // element count 3 is written as -3, and the first of the two final zeros has no card of its own.
  const struct {
    const char* name;
    std::string cards, records;
  } cases[] = {
      {"mesh", "    1\nMESH TITLE\n3\n5\n(KPa) xyz\n2\n1\n1 2 3 4\n    0\n",
       "    1\nMESH TITLE\n    3\n    5\n(KPa)\n    2\n    1\n    1     2     3     4\n    0\n"},
      {"mesh with the tunnel block",
       "    1\n$MODIFIEDLABL1$ STAGE\n1\n0\n0\n $ADDEDOPTIONALPLOT$\n2\nline one\nline two\n    0\n",
       "    1\n$MODIFIEDLABL1$ STAGE\n    1\n    0\n    0\n $ADDEDOPTIONALPLOT$\n    2\n" + pad132("line one") +
           "\n" + pad132("line two") + "\n    0\n"},
      {"principal stresses", "    2\nTITLE2\n3\n3\nM  \n5\n(KPa)\n2 0.5\n1.0 2.0\n1 0 1 0 1\n1 2 3 4\n2\n3 4\n    0\n",
       "    2\nTITLE2\n    3\n    3\nM  \n    5\n(KPa)\n    2  0.50000E+00\n 0.10000E+01  0.20000E+01\n"
       "    1     0     1     0     1\n    1     2     3     4\n    2\n      3      4\n    0\n"},
      {"deformed shape", "    3\nDEF\n1\n1 0.0\n5.0\n1 7\n1 2 3 4 5\n2 0\n3\n4 5 6\n0 9\n    0\n",
       "    3\nDEF\n    1\n    1  0.00000E+00\n 0.50000E+01\n    1     7\n    1     2     3     4     5\n"
       "    2     0\n    3\n    4     5     6\n    0     9\n    0\n"},
      {"beams", "    4\nBEAM\n2\n1 0\n1.0\n3\n2\n0\n1 5\n-1\n2\n7 8\n1\n9\n    0\n",
       "    4\nBEAM\n    2\n    1  0.00000E+00\n 0.10000E+01\n    3\n    2\n    0\n    1     5\n   -1\n    2\n"
       "    7     8\n    1\n      9\n    0\n"},
      {"trusses", "    5\nT\n4\n1 0\n2.0\n3\n1\n1\n1\n6\n0\n    0\n",
       "    5\nT\n    4\n    1  0.00000E+00\n 0.20000E+01\n    3\n    1\n    1\n    1\n    6\n    0\n    0\n"},
      {"contours", "    6\nC\n1\n1 0\n1.0\n29\n0.5 1 2 3 1.0 2.0\n1\n1 2 1 2\n0\n    0\n",
       "    6\nC\n    1\n    1  0.00000E+00\n 0.10000E+01\n   29\n"
       " 0.50000E+00     1     2     3  0.10000E+01 0.20000E+01\n    1\n    1     2     1     2\n    0\n    0\n"},
      {"stress state, blank unit line", "    7\nSTATE\n\n2\n1.0 2.0\n3\n4 5 6\n    0\n",
       "    7\nSTATE\n    3\n    3\n  M \n   13\n (StressUnit) \n    2  0.00000E+00\n 0.10000E+01  0.20000E+01\n"
       "   29\n 0.00000E+00     0     0     0  0.00000E+00 0.00000E+00\n   -3\n      4      5      6\n    0\n    0\n"},
      {"stress state, unit line", "    7\nSTATE\n (MPa)\n1\n1.0\n1\n4\n    0\n",
       "    7\nSTATE\n    3\n    3\n  M \n    6\n" + pad132(" (MPa)") +
           "\n    1  0.00000E+00\n 0.10000E+01\n   29\n 0.00000E+00     0     0     0  0.00000E+00 0.00000E+00\n"
           "   -1\n      4\n    0\n    0\n"},
  };
  for (const auto& c : cases) {
    // The assertions are shared by all cases, so a failure message needs the name to tell which
    // one broke.
    SCOPED_TRACE(c.name);
    case_cards(c.cards);
    // A request sets the flag to 1 and the state outlives the case; without this reset a later
    // case would pass on the value left by an earlier one.
    state().run.plot2d_flag = 0;
    plot2d_cards(state());
    EXPECT_EQ(deck(), c.records);
    EXPECT_EQ(state().run.plot2d_flag, 1);
    EXPECT_THROW(fio::read_record(U_DECK_IN), fio::EndOfFile);  // every card taken
  }
  // The closing card alone: one record, no request.
  case_cards("    0 1.0 2.0\n");
  // The last request left the flag at 1, so it is cleared to show that a closing card alone does
  // not set it.
  state().run.plot2d_flag = 0;
  plot2d_cards(state());
  // Only the leading integer of the card is written; the 1.0 and 2.0 behind it leave no trace in
  // the deck.
  EXPECT_EQ(deck(), "    0\n");
  EXPECT_EQ(state().run.plot2d_flag, 0);
}

// Every refusal: the rejected card's record, then the three lines of the
// block, status 1 and the stop code.
TEST_F(Plot2d, RefusalsFollowTheirCardsRecord) {
  // Carries kinds 3 to 6 past their opening cards, so that the refusal comes from a card behind
  // the step list.
  const std::string head2 = "T\n1\n1 0\n1.0\n";  // title, IUNIT 1, one step
  // The cards of a case end with the rejected one. Counts are tried just outside their range, such
  // as 0 and 331 for a range of 1 to 330. In kind 7 the element count 11 is refused with the
  // record -11, because the record already holds the negated count.
  const struct {
    std::string cards;
    int code;
    const char* record;
    const char* location;
    const char* detail;
  } cases[] = {
      {"    8\n", 1101, "    8", "  ERROR IN CARD GROUP 11.1", " NPTYPE =     8 is not available "},
      {"   -1\n", 1101, "   -1", "  ERROR IN CARD GROUP 11.1", " NPTYPE =    -1 is not available "},
      {"    1\nT\n5\n", 1121, "    5", "  ERROR IN CARD GROUP 11.2.2", " IUNIT =     5 is not available "},
      {"    1\nT\n1\n5\n", 1124, "    5", "  ERROR IN CARD GROUP 11.2.4 ", " IMODE =     5 is not available "},
      {"    2\nT\n0\n", 1131, "    0", "  ERROR IN CARD GROUP 11.3.2", " IUNIT =     0 is not available "},
      {"    2\nT\n1\n0 0\n", 1134, "    0  0.00000E+00", "  ERROR IN CARD GROUP 11.3.4", "  NLSTEP is less than 1 "},
      {"    3\nT\n6\n", 1141, "    6", "  ERROR IN CARD GROUP 11.4.2", " IUNIT =     6 is not available "},
      {"    3\nT\n1\n-2 0\n", 1144, "   -2  0.00000E+00", "  ERROR IN CARD GROUP 11.4.4", "  NLSTEP is less than 1 "},
      {"    3\n" + head2 + "3 0\n", 1145, "    3     0", "  ERROR IN CARD GROUP 11.4.2",
       " ITYPE =     3 is not available "},
      {"    4\nT\n7\n", 1152, "    7", "  ERROR IN CARD GROUP 11.5.2", " IUNIT =     7 is not available "},
      {"    4\nT\n1\n0 0\n", 1154, "    0  0.00000E+00", "  ERROR IN CARD GROUP 11.5.4", "  NLSTEP is less than 1 "},
      {"    4\n" + head2 + "10\n", 1155, "   10", "  ERROR IN CARD GROUP 11.5.5", " NBTS =    10 is not available "},
      {"    4\n" + head2 + "1\n0\n", 1156, "    0", "  ERROR IN CARD GROUP 11.5.6", "  NBGROUP is less than 1 "},
      {"    4\n" + head2 + "1\n331\n", 1156, "  331", "  ERROR IN CARD GROUP 11.5.6",
       "  NBGROUP is greater than 330 "},
      {"    4\n" + head2 + "1\n1\n2\n", 11571, "    2", "  ERROR IN CARD GROUP 11.5.7.1",
       " NBLIST =     2 is not available "},
      {"    4\n" + head2 + "1\n1\n0\n9 4\n", 11572, "    9     4", "  ERROR IN CARD GROUP 11.5.7.2",
       " The last beam           4 is below the first           9 "},
      {"    4\n" + head2 + "1\n1\n1\n0\n", 11573, "    0", "  ERROR IN CARD GROUP 11.5.7.3", "  MBEAM is less than 1 "},
      {"    4\n" + head2 + "1\n1\n1\n331\n", 11573, "  331", "  ERROR IN CARD GROUP 11.5.7.3",
       "  MBEAM is greater than 330 "},
      {"    5\nT\n0\n", 1162, "    0", "  ERROR IN CARD GROUP 11.6.2", " IUNIT =     0 is not available "},
      {"    5\nT\n1\n0 0\n", 1164, "    0  0.00000E+00", "  ERROR IN CARD GROUP 11.6.4", "  NLSTEP is less than 1 "},
      {"    5\n" + head2 + "4\n", 1165, "    4", "  ERROR IN CARD GROUP 11.6.5", " NTTS =     4 is not available "},
      {"    5\n" + head2 + "1\n-1\n", 1166, "   -1", "  ERROR IN CARD GROUP 11.6.6", "  NTGROUP is less than 1 "},
      {"    5\n" + head2 + "1\n331\n", 1166, "  331", "  ERROR IN CARD GROUP 11.6.6",
       "  NTGROUP is greater than 330 "},
      {"    5\n" + head2 + "1\n1\n3\n", 1167, "    3", "  ERROR IN CARD GROUP 11.6.7.1",
       " NTLIST =     3 is not available "},
      {"    5\n" + head2 + "1\n1\n0\n2 1\n", 11672, "    2     1", "  ERROR IN CARD GROUP 11.6.7.2",
       " The last truss           1 is below the first           2 "},
      {"    5\n" + head2 + "1\n1\n1\n0\n", 11673, "    0", "  ERROR IN CARD GROUP 11.6.7.3", "  MTRUS is less than 1 "},
      {"    5\n" + head2 + "1\n1\n1\n331\n", 11673, "  331", "  ERROR IN CARD GROUP 11.6.7.3",
       "  MTRUS is greater than 330 "},
      {"    6\nT\n9\n", 1172, "    9", "  ERROR IN CARD GROUP 11.7.2", " IUNIT =     9 is not available "},
      {"    6\nT\n1\n0 0\n", 1174, "    0  0.00000E+00", "  ERROR IN CARD GROUP 11.7.4", "  NLSTEP is less than 1 "},
      {"    6\n" + head2 + "1\n", 1175, "    1", "  ERROR IN CARD GROUP 11.7.5", " NCTS =     1 is not available "},
      {"    6\n" + head2 + "30\n", 1175, "   30", "  ERROR IN CARD GROUP 11.7.5", " NCTS =    30 is not available "},
      {"    6\n" + head2 + "2\n0.0 0 0 0 0.0 0.0\n-2\n", 1177, "   -2", "  ERROR IN CARD GROUP 11.7.7",
       "  NGROUP is less than 0 "},
      {"    7\nT\n\n11\n", 1183, "   11  0.00000E+00", "  ERROR IN CARD GROUP 11.8.3",
       "  NLSTEP should be greater than 0 and less than 11 "},
      {"    7\nT\n\n1\n1.0\n11\n", 1184, "  -11", "  ERROR IN CARD GROUP 11.8.4",
       "  NUMNEL should be greater than 0 and less than 11 "},
      {"    7\nT\n\n1\n1.0\n0\n", 1184, "    0", "  ERROR IN CARD GROUP 11.8.4",
       "  NUMNEL should be greater than 0 and less than 11 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    case_cards(c.cards);
    // Preset to 0 so that the 1 expected below can only come from the refusal.
    write(kvdata / "RGRUV.DAT", " 0\n");
    EXPECT_EQ(stop_code([&] { plot2d_cards(state()); }), c.code);
    const std::vector<std::string> d = deck_lines();
    // The indexes below count back from the end in unsigned arithmetic, so a deck of fewer than
    // four lines would wrap around and read outside the vector. ASSERT leaves the test at once,
    // skipping the remaining cases.
    ASSERT_GE(d.size(), 4u);
    // Counted from the end because the number of accepted records before the rejected one differs
    // from case to case.
    EXPECT_EQ(d[d.size() - 4], c.record);
    EXPECT_EQ(d[d.size() - 3], " ************* ERROR IN THE USER INPUT **************");
    // One blank is added to the location text, so an entry that already ends in a blank, such as
    // 11.2.4, must show two.
    EXPECT_EQ(d[d.size() - 2], std::string(c.location) + " ");
    EXPECT_EQ(d[d.size() - 1], c.detail);
    EXPECT_EQ(read(kvdata / "RGRUV.DAT"), fio::liwrite(1) + "\n");
    // Only the start of MESSAGE.INP is compared; what follows the status value is left open.
    EXPECT_EQ(read(job / "MESSAGE.INP").substr(0, fio::liwrite(3).size()), fio::liwrite(3));
  }
}

// The group and list limits: 330 passes for beams and trusses alike.
TEST_F(Plot2d, MemberLimitsAt330) {
  // All 330 numbers go on a single card of 1,212 characters (9 x 2 + 90 x 3 + 231 x 4), far wider
  // than a 132-column line.
  std::string list;
  for (int k = 1; k <= 330; ++k) list += std::to_string(k) + " ";
  case_cards("    5\nT\n1\n1 0\n1.0\n1\n330\n" + [&] {
    std::string g;
    // Only the first group carries the full list; the other 329 are the range 1 to 2, which
    // reaches the group limit without 330 long cards.
    for (int k = 0; k < 330; ++k) g += k == 0 ? "1\n330\n" + list + "\n" : "0\n1 2\n";
    return g;
  }() + "0\n    0\n");
  plot2d_cards(state());
  const std::vector<std::string> d = deck_lines();
  EXPECT_EQ(d.back(), "    0");
  // With one step the records ahead are kind, title, IUNIT, NLSTEP, the step and NTTS, at indexes
  // 0 to 5, so index 6 is the group count.
  EXPECT_EQ(d[6], "  330");
}

// A label longer than a line is cut to the 132 columns of its line.
TEST_F(Plot2d, LongLabelIsCutTo132) {
  // IUNIT 3 is the choice that brings a length card and a label card. The length says 200 while
  // the label line holds 132 characters.
  case_cards("    1\nT\n3\n200\n" + std::string(132, 'L') + "\n0\n0\n    0\n");
  plot2d_cards(state());
  const std::vector<std::string> d = deck_lines();
  // The length record is cut together with the label, so the two still agree for whoever reads the
  // deck.
  EXPECT_EQ(d[3], "  132");
  EXPECT_EQ(d[4], std::string(132, 'L'));
}

}  // namespace
}  // namespace checkerpx::testing
