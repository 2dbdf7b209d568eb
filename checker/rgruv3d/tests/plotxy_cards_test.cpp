// Card group 12, the PLOT-XY requests: the deck records of every request
// kind (short forms in the records of their base kind), the range lists,
// the checks against the output lists, the switch to the default requests
// and the refusals with their stop codes.
#include "checker/rgruv3d/plotxy_cards.h"

#include <cmath>
#include <string>
#include <vector>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

class PlotXy : public CardGroupTest {
 protected:
  void SetUp() override {
    CardGroupTest::SetUp();
    State& s = state();
    s.pass.outlst.elements = {5, 12};
    s.pass.outlst.nodes = {3, 4};
    s.pass.outlst.times = {0.5f, 1.0f};
    s.pass.keydim.output = {2, 2, 2};  // NHPEL, NHPMT, NTIME
  }
  // The cards of one case of a table, on a new deck.
  void case_cards(const std::string& text) {
    fio::close(U_DECK);
    fs::remove(job / "MESSAGE.TMP");
    main_cards(text);
  }
};

const std::string kTitle = "T\nX\nY\n";

// Each request kind followed by the closing card: the records, ending with
// the closing record 0.
TEST_F(PlotXy, EveryKindGoesToTheDeck) {
  const struct {
    std::string cards, records;
  } cases[] = {
      // 1: two listed elements, IPLOT 0: one plot per element
      {"1\n0\n2\n5 12\n2\n1 2\n1 3\n1.0 1.0 1.0\nT1\nX1\nY1\nT2\nX2\nY2\n",
       "    1\n    0\n    2     0  0.00000E+00  0.10000E+31  0.00000E+00\n    5    12\n"
       "    2\n    1     2\n    1     3\n 0.10000E+01  0.10000E+01  0.10000E+01\n"
       "T1\nX1\nY1\nT2\nX2\nY2\n"},
      // 2: all five count values, IPLOT 1: one plot per data group
      {"2\n1\n1 3 0.5 1e30 2\n3\n1\n1 5\n1 2 3 4 0 0\n" + kTitle,
       "    2\n    1\n    1     3  0.50000E+00  0.10000E+31  0.20000E+01\n    3\n    1\n"
       "    1     5\n 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01     0  0.00000E+00\n" +
           kTitle},
      // 3: no times listed, so one plot per time of the output list; list
      // entries 1 (numbers), 2 (range), 3 (nothing more), 0
      {"3\n0\n0\n1\n26\n1 0 0.5\n1\n2\n5 12\n2\n1 1 10\n3\n0\n1 1 1\n" + kTitle + kTitle,
       "    3\n    0\n    0\n    1\n   26\n    1     0  0.50000E+00\n    1\n    2\n"
       "      5     12\n    2\n    1     1    10\n    3\n    0\n"
       " 0.10000E+01  0.10000E+01  0.10000E+01\n" +
           kTitle + kTitle},
      // 4
      {"4\n1\n2\n0.5 1.0\n1\n2\n1 0 0\n0\n1 1 1 0 0 0\n" + kTitle,
       "    4\n    1\n    2\n 0.50000E+00  0.10000E+01\n    1\n    2\n    1     0  0.00000E+00\n"
       "    0\n 0.10000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00  0.00000E+00\n" +
           kTitle},
      // 5 to 8: short forms of 1 and 2
      {"5\n12\n1\n15\n1 1 1\n" + kTitle,
       "    1\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n   12\n    1\n"
       "    1    15\n 0.10000E+01  0.10000E+01  0.10000E+01\n" +
           kTitle},
      {"6\n2\n5 12\n1 26\n1 1 1\n" + kTitle,
       "    1\n    1\n    2     0  0.00000E+00  0.10000E+31  0.00000E+00\n    5    12\n    1\n"
       "    1    26\n 0.10000E+01  0.10000E+01  0.10000E+01\n" +
           kTitle},
      {"7\n4\n1\n2\n1 1 1 1\n" + kTitle,
       "    2\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n    4\n    1\n"
       "    1     2\n 0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00\n" +
           kTitle},
      {"8\n1 0\n3\n1 5\n1 1 1 1\n" + kTitle,
       "    2\n    1\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n    3\n    1\n"
       "    1     5\n 0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00\n" +
           kTitle},
      // 9 to 12: short forms of 3 and 4 with range lists; 0.50 is the
      // listed time 0.5
      {"9\n0.50\n1\n26\n2.0\n5\n10 20 -50 10 60\n1 1 1\n" + kTitle,
       "    3\n    0\n    1\n 0.50000E+00\n    1\n   26\n    1     0  0.20000E+01\n"
       "    1\n    1\n     10\n    2\n     20     10      4\n    1\n    1\n     60\n    0\n"
       " 0.10000E+01  0.10000E+01  0.10000E+01\n" +
           kTitle},
      {"10\n1\n1.0\n26\n2.0\n2\n5 -9\n1 1 1\n" + kTitle,
       "    3\n    1\n    1\n 0.10000E+01\n    1\n   26\n    1     0  0.20000E+01\n"
       "    2\n      5      1      5\n    0\n 0.10000E+01  0.10000E+01  0.10000E+01\n" +
           kTitle},
      {"11\n1.0\n1\n5\n2.0\n3\n1 9 -2\n1 1 1 7\n" + kTitle,
       "    4\n    0\n    1\n 0.10000E+01\n    1\n    5\n    1     0  0.20000E+01\n"
       "    2\n      1      2      5\n    0\n"
       " 0.10000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00  0.70000E+01\n" +
           kTitle},
      {"12\n2\n0.5 1.0\n5\n2.0\n12\n1 2 3 4 5 6 7 8 9 10 11 12\n1 1 1 7\n" + kTitle,
       "    4\n    1\n    2\n 0.50000E+00  0.10000E+01\n    1\n    5\n    1     0  0.20000E+01\n"
       "    1\n   12\n      1      2      3      4      5      6      7      8      9     10\n"
       "     11     12\n    0\n"
       " 0.10000E+01  0.10000E+01  0.10000E+01     0  0.00000E+00  0.70000E+01\n" +
           kTitle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    case_cards(c.cards + "0\nNEXT\n");
    state().run.plotxy_flag = 0;
    plotxy_request_cards(state());
    EXPECT_EQ(deck(), c.records + "    0\n");
    EXPECT_EQ(state().run.plotxy_flag, 1);
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  }
}

// Range lists: list groups and ranges in input order, each range as first
// number, increment and number of members.
TEST_F(PlotXy, RangeLists) {
  const struct {
    std::vector<float> v;
    const char* records;
  } cases[] = {
      {{10, 20, -50, 10, 60},
       "    1\n    1\n     10\n    2\n     20     10      4\n"
       "    1\n    1\n     60\n"},
      {{5, -9}, "    2\n      5      1      5\n"},
      {{1, 9, -2}, "    2\n      1      2      5\n"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       "    1\n   12\n      1      2      3      4      5      6      7      8      9     10\n"
       "     11     12\n"},
      {{-3.7f, 2}, "    1\n    2\n     -3      2\n"},  // a negative first value is no marker
      {{1, -10, 3}, "    2\n      1      3      4\n"},
      {{1, -9, 3}, "    2\n      1      3      3\n"},
      {{10, -1, 2}, "    2\n     10      2      1\n"},  // first above last
      {{10, -1, -1}, "    2\n     10     -1     10\n"},
      {{10, -1, -3}, "    2\n     10     -3      4\n"},
      {{4, 1, 2, -9, 2}, "    1\n    2\n      4      1\n    2\n      2      2      4\n"},
      {{1, -3, 1, 7, -8, 1, 9},
       "    2\n      1      1      3\n    2\n      7      1      2\n    1\n    1\n      9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.v));
    case_cards("");
    std::vector<float> v = c.v;
    int n = static_cast<int>(v.size());
    SORT_LTYPE(v, n, "12.10.5-1", 12105);
    EXPECT_EQ(deck(), std::string(c.records) + "    0\n");
    const bool two_with_range = c.v.size() == 2 && c.v[1] < 0;
    EXPECT_EQ(n, two_with_range ? 3 : static_cast<int>(c.v.size()));
  }
}

// A range with increment 0 would have no end; a marker in the last place (or
// a range starting at another range's increment) would take its values from
// past the list. Both are refused before any record is written.
TEST_F(PlotXy, RangeListRefusals) {
  const struct {
    std::vector<float> v;
    const char* detail;
  } cases[] = {
      {{1, -9, 0}, " THE RANGE 1 TO 9 HAS AN INCREMENT OF 0 "},
      {{1, -9, 0.5f}, " THE RANGE 1 TO 9 HAS AN INCREMENT OF 0 "},
      {{9, -9, 0}, " THE RANGE 9 TO 9 HAS AN INCREMENT OF 0 "},
      {{1, 2, 3, -9}, " THE RANGE AT VALUE 3 OF THE LIST HAS NO INCREMENT "},
      {{1, -5, 2, -9}, " THE RANGE AT VALUE 4 OF THE LIST HAS NO INCREMENT "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.v));
    case_cards("");
    std::vector<float> v = c.v;
    int n = static_cast<int>(v.size());
    expect_error([&] { SORT_LTYPE(v, n, "12.10.5-1", 12105); }, 12105, "12.10.5-1", c.detail);
    EXPECT_EQ(deck_lines().size(), 3u);  // the error block only
  }
}

// An element, node or time missing from its output list: the list record,
// then the banner and three detail records, four lines handed on, stop 300.
TEST_F(PlotXy, NotInTheOutputLists) {
  const float above_half = std::nextafter(0.5f, 1.0f);
  char tiny[40];
  std::snprintf(tiny, sizeof tiny, "%.9g", above_half);
  const struct {
    std::string cards;
    const char* id;
    std::string what;  // second detail record
  } cases[] = {
      {"1\n0\n2\n5 7\n", "12.2.3     ", " Element:     7 is not listed in Card Group 10.2"},
      {"2\n0\n1\n17\n", "12.3.3     ", " Node:    17 is not listed in Card Group 10.3"},
      {"3\n0\n1\n" + std::string(tiny) + "\n", "12.4.3     ",
       " Time:  5.00000E-01 is not listed in Card Group 10.4"},
      {"4\n0\n2\n1.0 2.0\n", "12.5.3     ", " Time:  2.00000E+00 is not listed in Card Group 10.4"},
      {"5\n3\n", "12.6.1     ", " Element:     3 is not listed in Card Group 10.2"},
      {"6\n1\n4\n", "12.7.2     ", " Element:     4 is not listed in Card Group 10.2"},
      {"7\n5\n", "12.8.1     ", " Node:     5 is not listed in Card Group 10.3"},
      {"8\n2\n3 12\n", "12.9.2     ", " Node:    12 is not listed in Card Group 10.3"},
      {"9\n0.25\n", "12.10.1    ", " Time:  2.50000E-01 is not listed in Card Group 10.4"},
      {"10\n1\n3\n", "12.11.2    ", " Time:  3.00000E+00 is not listed in Card Group 10.4"},
      {"11\n0\n", "12.12.1    ", " Time:  0.00000E+00 is not listed in Card Group 10.4"},
      {"12\n1\n-1\n", "12.13.2    ", " Time: -1.00000E+00 is not listed in Card Group 10.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    case_cards(c.cards);
    expect_input_error([&] { plotxy_request_cards(state()); }, 300, 4, "");
    const std::vector<std::string> lines = deck_lines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{" ************* ERROR IN THE USER INPUT **************",
                                        std::string(" Card Group No: ") + c.id, c.what, ""}));
  }
  // An empty output list lists nothing.
  state().pass.outlst.nodes.clear();
  case_cards("7\n3\n");
  EXPECT_EQ(stop_code([&] { plotxy_request_cards(state()); }), 300);
}

// Refusals with an input-error block of their card.
TEST_F(PlotXy, Refusals) {
  const struct {
    std::string cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"13\n", 1201, "12.1", " IPTYPE =    13 is not available "},
      {"-1\n", 1201, "12.1", " IPTYPE =    -1 is not available "},
      {"1\n2\n", 1221, "12.2.1", " IPLOT =     2 is not available "},
      {"4\n-1\n", 1251, "12.5.1", " IPLOT =    -1 is not available "},
      {"3\n0\n0\n0\n1 0 0\n1\n0\n", 1247, "12.4.7-2", "  N is less than 1 "},
      {"9\n0.5\n0\n1\n0\n", 12105, "12.10.5-1", "  N should be greater than 0 and less than 5001 "},
      {"12\n0\n1\n1\n5001\n", 12135, "12.13.5-1",
       "  N should be greater than 0 and less than 5001 "},
      {"1\n0\n3\n5 12\n", 1223, "12.2.3",
       " LIST OF NUMBER OF ELEMENTS = 3 VALUES IS INCOMPLETE OR NOT NUMERIC "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    case_cards(c.cards);
    expect_error([&] { plotxy_request_cards(state()); }, c.code, c.id, c.detail);
  }
  // IPTYPE 13 writes no request-code record.
  case_cards("13\n");
  stop_code([&] { plotxy_request_cards(state()); });
  EXPECT_EQ(deck_lines().size(), 3u);
}

// The closing card with no request read: the default requests of
// DefaultXY.Tmp when that file was written, taken at most once.
TEST_F(PlotXy, DefaultRequestsTakeThePlaceOfMissingOnes) {
  const std::string card111 = "    0       1     2    \n";
  const std::string request =
      "    1\n    0\n    1\n    5\n    1\n    1    2\n    1.0    1.0    1.0\n"
      "TITLE\n Time (sec)\n Stress (KPa)\n";
  const std::string request_records =
      "    1\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n    5\n    1\n"
      "    1     2\n 0.10000E+01  0.10000E+01  0.10000E+01\nTITLE\n Time (sec)\n Stress (KPa)\n";
  const struct {
    std::string post;  // group 12 of the post file
    bool written;      // the default file was written
    std::string default_tmp;
    std::string records;
    int flag;
  } cases[] = {
      {"0\n", true, card111 + request + "    0\n", request_records + "    0\n", 1},
      {"0\n", true, card111 + "    0\n", "    0\n", 0},  // no request there either
      {"0\n", false, card111 + request + "    0\n", "    0\n", 0},
      {"5\n12\n1\n15\n1 1 1\n" + kTitle + "0\n", true, card111 + request + "    0\n",
       "    1\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n   12\n    1\n"
       "    1    15\n 0.10000E+01  0.10000E+01  0.10000E+01\n" +
           kTitle + "    0\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.post);
    write(job / "DefaultXY.Tmp", c.default_tmp);
    case_cards(c.post);
    state().run.default_xy_written = c.written;
    state().run.plotxy_flag = 0;
    plotxy_request_cards(state());
    EXPECT_EQ(deck(), c.records);
    EXPECT_EQ(state().run.plotxy_flag, c.flag);
  }
}

}  // namespace
}  // namespace checker3d::testing
