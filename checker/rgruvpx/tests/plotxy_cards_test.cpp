// Card group 12, the PLOT-XY requests: every IPTYPE in the records of its
// class (these lines reach the front end unchanged), the compact lists,
// the checks against the output lists of group 10, the switch to the
// default requests and the refusals with their stop codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

// Feeds plot requests in card form to plotxy_cards and compares the deck records, flag and stops
// that come out. The fixture supplies the output lists that requests are checked against,
// case_cards gives each case its own input and deck, and deck or deck_lines hands the result back.
// One State serves all the cases of a test, so whatever a case depends on must be set before its
// call to plotxy_cards. The tests cover accepted requests, then the default file, then the stops
// with the files they leave behind.
class PlotXy : public DeckTest {
 protected:
  void SetUp() override {
    DeckTest::SetUp();
    PassState& p = state().pass;
    // In order, the elements, nodes and steps a request may name; refusals report them as card
    // groups 10.5, 10.6 and 10.7. The accepted cases name only these numbers, so dropping one
    // turns some of them into stop 300.
    p.outlst = {{7, 9}, {5}, {2, 4}};
    // These counts must agree with the sizes of the three lists above.
    p.keydim.output = {2, 1, 2};  // NHPEL NHPMT NTIME
  }
  void case_cards(const std::string& text) {
    // Left open from the case before, the units would stay tied to that case's files and
    // positions.
    fio::close(U_DECK_IN);
    fio::close(U_DECK);
    std::filesystem::remove(job / "MESSAGE.TMP");
    main_cards(text);
    // Without the reset, a 1 left by an earlier case would pass for this one's.
    state().run.plotxy_flag = 0;
  }
  std::vector<std::string> deck_lines() {
    std::vector<std::string> out;
    std::istringstream in(deck());
    // getline drops only the line end, so a blank last record stays as an empty string; the tails
    // of the stop 300 cases rely on that.
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

// Types 1 to 4 take two sets of these three text lines, types 5 to 12 only one.
const std::string kT = "T\nX\nY\n";
// A count card holding just 1, its other four values filled in as 0, 0.0, 1E30 and 0.0. Types 5 to
// 8 have no such card and still get this record.
const std::string kCount1 = "    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n";
const std::string kOnes = " 0.10000E+01  0.10000E+01  0.10000E+01\n";

// Each type followed by the closing card 12.1: the records, laid out by
// hand from the FORMATs of the four classes.
TEST_F(PlotXy, EveryTypeInTheRecordsOfItsClass) {
  // Types 5 to 12 are short forms written as class (type - 5) / 2 + 1 with IPLOT (type - 5) % 2:
  // type 8 gives class 2 with IPLOT 1, type 11 class 4 with IPLOT 0. Values the short card leaves
  // out are filled in, so the 1 2 of type 8 becomes 1.0 2.0 1.0 1.0 0 0.0.
  const struct {
    const char* name;
    // In the lists of types 9 to 12 a negative number ends a range and the increment follows it. 5
    // -11 2 is written as first, increment and count, 5 2 4, for 5, 7, 9 and 11; 3 -7 without an
    // increment takes 1 and gives 3 1 5. Single numbers go out as a counted list of kind 1, ranges
    // as kind 2, and a 0 closes the lists.
    std::string cards, records;
  } cases[] = {
      {"1", "    1\n0\n2\n7 9 11\n1\n1 2\n1.0 1.0 1.0\n" + kT + "T2\nX2\nY2\n",
       "    1\n    0\n    2     0  0.00000E+00  0.10000E+31  0.00000E+00\n    7     9\n    1\n    1     2\n" +
           kOnes + kT + "T2\nX2\nY2\n"},
      {"1, every listed element", "    1\n0\n0\n1\n1 2\n1 1 1\n" + kT + kT,
       "    1\n    0\n    0     0  0.00000E+00  0.10000E+31  0.00000E+00\n    1\n    1     2\n" + kOnes + kT + kT},
      {"2", "    2\n1\n1 3 0.5\n5\n2\n1 2\n1 3\n1.0 2.0 3.0 4.0 5 0.5\n" + kT + kT,
       "    2\n    1\n    1     3  0.50000E+00  0.10000E+31  0.00000E+00\n    5\n    2\n    1     2\n    1     3\n"
       " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01     5  0.50000E+00\n" +
           kT + kT},
      {"3", "    3\n0\n2\n2 4\n1\n6\n1 0 0.5\n1\n3\n5 6 7\n2\n10 2 4\n9\n0\n1 1 1\n" + kT + kT,
       "    3\n    0\n    2\n 0.20000E+01  0.40000E+01\n    1\n    6\n    1     0  0.50000E+00\n    1\n    3\n"
       "      5      6      7\n    2\n   10     2     4\n    9\n    0\n" +
           kOnes + kT + kT},
      {"4", "    4\n1\n0\n2\n3\n4\n1 0 0.0\n0\n1 2 3 4 5 6\n" + kT + kT,
       "    4\n    1\n    0\n    2\n    3\n    4\n    1     0  0.00000E+00\n    0\n"
       " 0.10000E+01  0.20000E+01  0.30000E+01     4  0.50000E+01  0.60000E+01\n" +
           kT + kT},
      {"5", "    5\n7\n2\n2\n3\n1 1 1\n" + kT,
       "    1\n    0\n" + kCount1 + "    7\n    2\n    1     2\n    1     3\n" + kOnes + kT},
      {"6", "    6\n1\n9\n8 14\n1 1 1\n" + kT, "    1\n    1\n" + kCount1 + "    9\n    1\n    8    14\n" + kOnes + kT},
      {"7", "    7\n5\n1\n3\n1 2 3 4\n" + kT,
       "    2\n    0\n" + kCount1 +
           "    5\n    1\n    1     3\n 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01     0  0.00000E+00\n" + kT},
      {"8", "    8\n1\n5\n2 3\n1 2\n" + kT,
       "    2\n    1\n" + kCount1 +
           "    5\n    1\n    2     3\n 0.10000E+01  0.20000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00\n" + kT},
      {"9", "    9\n4\n1\n6\n0.5\n3\n5 -11 2\n1 1 1\n" + kT,
       "    3\n    0\n    1\n 0.40000E+01\n    1\n    6\n    1     0  0.50000E+00\n    2\n      5      2      4\n"
       "    0\n" + kOnes + kT},
      {"10 without steps", "   10\n0\n6\n0.5\n2\n3 -7\n1 1 1\n" + kT,
       "    3\n    1\n    0\n    1\n    6\n    1     0  0.50000E+00\n    2\n      3      1      5\n    0\n" + kOnes + kT},
      {"10", "   10\n1\n2\n6\n0.5\n5\n1 -5 2 7 8\n1 1 1\n" + kT,
       "    3\n    1\n    1\n 0.20000E+01\n    1\n    6\n    1     0  0.50000E+00\n    2\n      1      2      3\n"
       "    1\n    2\n      7      8\n    0\n" + kOnes + kT},
      {"11", "   11\n2\n1\n6\n0.5\n3\n1 2 3\n1 2 3 4\n" + kT,
       "    4\n    0\n    1\n 0.20000E+01\n    1\n    6\n    1     0  0.50000E+00\n    1\n    3\n      1      2      3\n"
       "    0\n 0.10000E+01  0.20000E+01  0.30000E+01     0  0.00000E+00  0.40000E+01\n" + kT},
      {"12", "   12\n1\n4\n6\n0.5\n5\n4 8 1 -5 2\n1 2 3 4\n" + kT,
       "    4\n    1\n    1\n 0.40000E+01\n    1\n    6\n    1     0  0.50000E+00\n    1\n    2\n      4      8\n"
       "    2\n      1      2      3\n    0\n 0.10000E+01  0.20000E+01  0.30000E+01     0  0.00000E+00  0.40000E+01\n" +
           kT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    case_cards(c.cards + "    0\n");
    plotxy_cards(state());
    EXPECT_EQ(deck(), c.records + "    0\n");
    EXPECT_EQ(state().run.plotxy_flag, 1);
    // Equal records alone would not show a card left unread; the end of the file does.
    EXPECT_THROW(fio::read_record(U_DECK_IN), fio::EndOfFile);  // every card taken
  }
}

// No request: the end record alone, or the default requests of
// DefaultXY.Tmp followed by one end record, taken once only.
TEST_F(PlotXy, DefaultRequestsTakeThePlaceOfMissingOnes) {
  // default_xy_written is not set yet, so the end record stands alone and the flag stays 0.
  case_cards("    0\n");
  plotxy_cards(state());
  EXPECT_EQ(deck(), "    0\n");
  EXPECT_EQ(state().run.plotxy_flag, 0);

  write(job / "DefaultXY.Tmp", "    0\n    7\n5\n1\n3\n1 1 1 1\n" + kT + "    0\n");
  case_cards("    0\n");
  // case_cards does not touch this mark, so it is set here by hand.
  state().run.default_xy_written = true;
  plotxy_cards(state());
  // The leading 0 record of the default file neither ends the requests nor reaches the deck.
  EXPECT_EQ(deck(), "    2\n    0\n" + kCount1 +
                        "    5\n    1\n    1     3\n 0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01     0  "
                        "0.00000E+00\n" + kT + "    0\n");
  EXPECT_EQ(state().run.plotxy_flag, 1);

  // A default file without requests (a negative list count) ends the group.
  write(job / "DefaultXY.Tmp", "    0\n    0\n");
  case_cards("    0\n");
  plotxy_cards(state());
  EXPECT_EQ(deck(), "    0\n");

  // A post file with a request never takes the defaults.
  write(job / "DefaultXY.Tmp", "    0\n    7\n5\n1\n3\n1 1 1 1\n" + kT + "    0\n");
  case_cards("    6\n1\n9\n8 14\n1 1 1\n" + kT + "    0\n");
  plotxy_cards(state());
  // Type 6 gives ten records, three of them text, and the end record makes 11; the default request
  // would add ten more.
  EXPECT_EQ(deck_lines().size(), 11u);  // the request and the end record
}

TEST_F(PlotXy, RefusalsAndTheirStopCodes) {
  const std::string b = " ************* ERROR IN THE USER INPUT **************";
  const struct {
    std::string cards;
    // Most codes spell the card number, 1221 for 12.2.1 and 12125 for 12.12.5; a number missing
    // from the lists of group 10 stops with 300 on any card. Steps are compared as whole numbers:
    // 3.5 is refused as step 3, while 4.9 passes as step 4 and that case stops later, at its count
    // of 0.
    int code;
    std::vector<std::string> tail;  // the last records of the deck
    // Not the size of tail: the 1221 case lists four records, one of them the echoed IPLOT, but
    // hands over three.
    int handed;                     // lines handed to the front end
  } cases[] = {
      {"   13\n", 1201, {b, "  ERROR IN CARD GROUP 12.1 ", " IPTYPE =    13 is not available "}, 3},
      {"   -1\n", 1201, {b, "  ERROR IN CARD GROUP 12.1 ", " IPTYPE =    -1 is not available "}, 3},
      {"    1\n2\n", 1221, {"    2", b, "  ERROR IN CARD GROUP 12.2.1 ", " IPLOT =     2 is not available "}, 3},
      {"    3\n-1\n", 1241, {"   -1", b, "  ERROR IN CARD GROUP 12.4.1 ", " IPLOT =    -1 is not available "}, 3},
      {"    1\n0\n2\n7 8\n",
       300,
       {"    7     8", b, " Card Group No: 12.2.3     ", " Element:     8 is not listed in Card Group 10.5", ""},
       4},
      {"    7\n6\n", 300, {"    6", b, " Card Group No: 12.8.1     ", " Node:     6 is not listed in Card Group 10.6", ""}, 4},
      {"    3\n0\n1\n3.5\n",
       300,
       {" 0.35000E+01", b, " Card Group No: 12.4.3     ", " Step:      3 is not listed in Card Group 10.7", ""},
       4},
      {"   11\n4.9\n1\n6\n0.5\n0\n", 12125, {b, "  ERROR IN CARD GROUP 12.12.5-1 ", "  The count is less than 1 "}, 3},
      {"    4\n0\n1\n2\n1\n3\n1 0 0\n1\n0\n",
       1257,
       {"    0", b, "  ERROR IN CARD GROUP 12.5.7-2 ", "  The count is less than 1 "},
       3},
      {"    9\n2\n1\n6\n0.5\n3\n1 -9 0\n",
       12105,
       {b, "  ERROR IN CARD GROUP 12.10.5-1 ", " THE RANGE 1 TO 9 HAS AN INCREMENT OF 0 "},
       3},
      {"   10\n0\n6\n0.5\n3\n1 9 -2\n",
       12115,
       {b, "  ERROR IN CARD GROUP 12.11.5-1 ", " THE RANGE AT VALUE 2 OF THE LIST HAS NO INCREMENT "},
       3},
      {"    1\n0\n5001\n",
       1223,
       {" 5001     0  0.00000E+00  0.10000E+31  0.00000E+00", b, "  ERROR IN CARD GROUP 12.2.3 ",
        " NUMBER OF ELEMENTS =        5001 : Maximum NUMBER OF ELEMENTS is limited to 5000 "},
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    case_cards(c.cards);
    EXPECT_EQ(stop_code([&] { plotxy_cards(state()); }), c.code);
    const std::vector<std::string> d = deck_lines();
    // A shorter deck would put the start of the range below before its first record.
    ASSERT_GE(d.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(d.end() - static_cast<long>(c.tail.size()), d.end()), c.tail);
    EXPECT_EQ(read(kvdata / "RGRUV.DAT"), fio::liwrite(1) + "\n");
    // Only the leading line count is compared, so the rest of the file may differ.
    EXPECT_EQ(read(job / "MESSAGE.INP").substr(0, fio::liwrite(c.handed).size()), fio::liwrite(c.handed));
  }
}

}  // namespace
}  // namespace checkerpx::testing
