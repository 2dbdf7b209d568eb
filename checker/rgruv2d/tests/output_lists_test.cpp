// Card group 10: the count records, the element and node lists ten to a
// record, the time list five to a record, and the refusals (more than 500
// entries, negative counts, short lists).
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

using OutputListsTest = DeckTest;

// The counts 0, 0 and 7 stand for elements, nodes and times. A zero count has no list card after
// it, so the two time cards follow the 7 directly. The times are read across cards until seven are
// found and refolded for the deck, 3 + 4 values becoming records of 5 + 2.
TEST_F(OutputListsTest, CountsAndTimeList) {
  main_cards("1\n0\n0\n7\n1 2 3\n4 5 6 7\nNEXT\n");
  output_list_cards(state());
  EXPECT_EQ(deck(),
            "    1\n    0\n    0\n    7\n"
            " 0.1000000E+01  0.2000000E+01  0.3000000E+01  0.4000000E+01  0.5000000E+01\n"
            " 0.6000000E+01  0.7000000E+01\n");
  // The time list has to stop at its seventh value; reading one card more would swallow the first
  // card of the next group.
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  EXPECT_EQ(state().pass.keydim.output, (records::KeyDim2D::Output{0, 0, 7}));
}

// The 23 element numbers come from cards of 21 and 2 values and leave as records of 10, 10 and 3.
// Repeated numbers are kept.
TEST_F(OutputListsTest, ElementAndNodeListsTenToARecord) {
  std::string elements;
  for (int e = 1; e <= 21; ++e) elements += std::to_string(e) + " ";
  main_cards("0\n23\n" + elements + "\n12.0 12.9\n2\n5 6\n0\nNEXT\n");
  output_list_cards(state());
  EXPECT_EQ(deck(),
            "    0\n   23\n"
            "    1     2     3     4     5     6     7     8     9    10\n"
            "   11    12    13    14    15    16    17    18    19    20\n"
            "   21    12    12\n"
            "    2\n    5     6\n    0\n");
  EXPECT_EQ(state().pass.output_elements.size(), 23u);
  // Entry 22 comes from 12.9: list values may be written as reals and lose their fraction, where
  // rounding would give 13.
  EXPECT_EQ(state().pass.output_elements[22], 12);
  EXPECT_EQ(state().pass.output_nodes, (std::vector<int>{5, 6}));
  EXPECT_EQ(state().pass.keydim.output, (records::KeyDim2D::Output{23, 2, 0}));
}

// A count of 501 is refused with no list card behind it, so the limit is checked before the list
// is read.
TEST_F(OutputListsTest, Refusals) {
  struct {
    const char* cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"0\n501\n", 102, "10.2.1", " NELOUT =         501 : Maximum NELOUT is limited to 500 "},
      {"0\n0\n2\n7\n", 103, "10.3.1", " LIST OF NNDOUT = 2 VALUES IS INCOMPLETE OR NOT NUMERIC "},
      {"0\n0\n0\n501\n", 104, "10.4.1", " NTMOUT =         501 : Maximum NTMOUT is limited to 500 "},
      {"0\n-1\n0\n0\n", 101, "10.1", " NELOUT =          -1 is less than 0 "},
      {"0\n0\n0\n3\n1 2\n", 104, "10.4.1", " LIST OF NTMOUT = 3 VALUES IS INCOMPLETE OR NOT NUMERIC "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    state() = State{};
    main_cards(c.cards);
    expect_error([] { output_list_cards(state()); }, c.code, c.id, {c.detail});
  }
}

}  // namespace
}  // namespace checker2d::testing
