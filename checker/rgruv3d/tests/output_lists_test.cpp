// Card group 10: the output lists in the deck, in State::outlst and in the
// seventh KEYDIM record, and the refusals that keep the lists inside their
// 500 entries and the element and node tables.
#include <array>
#include <string>
#include <vector>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

using OutputLists = CardGroupTest;

TEST_F(OutputLists, ListsGoToTheDeckAndTheOutputBlock) {
  // The 25 element numbers are spread as 11 + 9 + 5 over three lines, so the count alone ends the
  // list, not the end of a line. Commas and blanks both separate values.
  main_cards(
      "3.9\n"                      // 10.1
      "25\n"                       // 10.2.1
      "1 2 3 4 5 6 7 8 9 10 11\n"  // 25 numbers on three lines
      "12.7, 13, 14 15 16 17 18 19 20\n"
      "21 22 23 99990 1\n"
      "0\n"            // 10.3.1: no node list
      "2\n"            // 10.4.1
      "0.5 1.5 2.5\n"  // the surplus 2.5 is not read
      "NEXT\n");
  output_list_cards(state());
  // The deck regroups the list ten to a line however the cards were split, and 3.9 on card 10.1 is
  // written as 3.
  EXPECT_EQ(deck(),
            "    3\n"
            "   25\n"
            "    1     2     3     4     5     6     7     8     9    10\n"
            "   11    12    13    14    15    16    17    18    19    20\n"
            "   21    22    23 99990     1\n"
            "    0\n"
            "    2\n"
            " 0.5000000E+00  0.1500000E+01\n");
  const auto& o = state().pass.outlst;
  // This must be an ASSERT: the checks below index up to entry 24, which would read past a shorter
  // list.
  ASSERT_EQ(o.elements.size(), 25u);
  EXPECT_EQ(o.elements[11], 12);  // 12.7 truncated
  EXPECT_EQ(o.elements[23], 99990);
  EXPECT_EQ(o.elements[24], 1);  // duplicates kept, input order
  EXPECT_TRUE(o.nodes.empty());
  // Exact comparison holds because 0.5 and 1.5 have exact float values.
  EXPECT_EQ(o.times, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(keydim_values(state().pass.keydim.output), (std::array<int, 5>{25, 0, 2, 0, 0}));
  // The unread 2.5 goes with its line, so the next group starts on its own card.
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
}

TEST_F(OutputLists, NegativeCountsReadNoListAndPassUnchanged) {
  // The node count 3 directly follows -2. If a list were read for the negative count, every later
  // card would shift.
  main_cards("0\n-2\n3\n7 7 500\n-1\nNEXT\n");
  output_list_cards(state());
  EXPECT_EQ(deck(), "    0\n   -2\n    3\n    7     7   500\n   -1\n");
  EXPECT_TRUE(state().pass.outlst.elements.empty());
  EXPECT_EQ(state().pass.outlst.nodes, (std::vector<int>{7, 7, 500}));
  EXPECT_TRUE(state().pass.outlst.times.empty());
  // The record keeps the counts as given, so -2 here stands beside an empty element list.
  EXPECT_EQ(keydim_values(state().pass.keydim.output), (std::array<int, 5>{-2, 3, -1, 0, 0}));
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
}

TEST_F(OutputLists, FiveHundredEntriesFitTheList) {
  std::string numbers;
  // Every twentieth number ends its line; 500 does too, which leaves the closing time count on a
  // separate card.
  for (int i = 1; i <= 500; ++i) numbers += std::to_string(i) + (i % 20 ? " " : "\n");
  main_cards("0\n0\n500\n" + numbers + "0\n");
  output_list_cards(state());
  ASSERT_EQ(state().pass.outlst.nodes.size(), 500u);
  EXPECT_EQ(state().pass.outlst.nodes.back(), 500);
}

// Refusals: too many entries, numbers outside the tables, a short list.
TEST_F(OutputLists, Refusals) {
  // Zero counts lead each case to the card under test. List entries are truncated before the range
  // check, so 0.5 is refused as 0, while 1e12 is held at the largest int. A bad entry reports the
  // code of its count card.
  struct {
    const char* cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"0\n501\n", 1021, "10.2.1", " NHPEL = 501 : Maximum NHPEL is limited to 500 "},
      {"0\n0\n501\n", 1031, "10.3.1", " NHPMT = 501 : Maximum NHPMT is limited to 500 "},
      {"0\n0\n0\n501\n", 1041, "10.4.1", " NTIME = 501 : Maximum NTIME is limited to 500 "},
      {"0\n2\n5 0.5\n", 1021, "10.2.1", " ELEMENT NUMBER 0 IS OUTSIDE 1 TO 99990 "},
      {"0\n1\n99991\n", 1021, "10.2.1", " ELEMENT NUMBER 99991 IS OUTSIDE 1 TO 99990 "},
      {"0\n0\n1\n-3\n", 1031, "10.3.1", " NODE NUMBER -3 IS OUTSIDE 1 TO 99990 "},
      {"0\n0\n1\n1e12\n", 1031, "10.3.1", " NODE NUMBER 2147483647 IS OUTSIDE 1 TO 99990 "},
      {"0\n0\n0\n3\n0.5 1.0\n", 1041, "10.4.1",
       " LIST OF NTIME = 3 VALUES IS INCOMPLETE OR NOT NUMERIC "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    main_cards(c.cards);
    expect_error([] { output_list_cards(state()); }, c.code, c.id, c.detail);
  }
}

}  // namespace
}  // namespace checker3d::testing
