// Card group 10: the count records, the time list five to a record, and the
// refusals (element and node lists until the default XY-plot requests are
// written, more than 500 times, negative counts).
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

using OutputListsTest = DeckTest;

TEST_F(OutputListsTest, CountsAndTimeList) {
  main_cards("1\n0\n0\n7\n1 2 3\n4 5 6 7\nNEXT\n");
  output_list_cards(state());
  EXPECT_EQ(deck(),
            "    1\n    0\n    0\n    7\n"
            " 0.1000000E+01  0.2000000E+01  0.3000000E+01  0.4000000E+01  0.5000000E+01\n"
            " 0.6000000E+01  0.7000000E+01\n");
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  EXPECT_EQ(state().pass.keydim.output, (records::KeyDim2D::Output{0, 0, 7}));
}

TEST_F(OutputListsTest, Refusals) {
  struct {
    const char* cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"0\n2\n", 102, "10.2.1", " NELOUT =           2 : output lists are not checked yet "},
      {"0\n0\n1\n", 102, "10.3.1", " NNDOUT =           1 : output lists are not checked yet "},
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
