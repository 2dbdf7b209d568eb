/*
 * Checks how one card line becomes counts, values and errors, and how text lines are copied and
 * trimmed. The fixture tests put a small deck on unit 5, call the reader and look at the value
 * array, the shared card state and the message files. Card state carries over from call to call,
 * so a mode set in a test holds for its later cards and the order of calls matters. The plain
 * tests cover the helpers for item counting, title length, integer conversion and zeroing, which
 * need no job folder.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "common/cards/tests/card_fixture.h"

namespace cards::testing {
namespace {

// Columns count from 1, hence the col - 1. The line is first padded with blanks so that the text
// fits: "7" with "9" at column 131 gives a 131-character card with blanks in columns 2 to 130.
std::string at_column(std::string line, int col, const std::string& text) {
  if (line.size() < static_cast<std::size_t>(col - 1 + text.size())) line.resize(col - 1 + text.size(), ' ');
  line.replace(col - 1, text.size(), text);
  return line;
}

TEST(CountItems, ColumnRule) {
  struct Case {
    std::string card;
    int count, last;
  } cases[] = {
      {"1.5,2, 3", 3, 8},
      {"1.5 ,, 2", 2, 8},
      {"", 0, 0},
      {" ,,  , ", 0, 0},
      {",1,2,", 2, 4},
      {"1\t2", 1, 3},                                  // a tab is not a separator
      {at_column("7", 131, "9"), 2, 131},              // ends in column 131: counted
      {at_column("7", 131, "99"), 2, 132},             // ends in column 132: counted
      {at_column("7", 131, "9999"), 2, 132},           // runs past column 132: counted there
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that a card without items really sets the last column to 0.
    int last = -1;
    EXPECT_EQ(count_items(c.card, &last), c.count) << '"' << c.card << '"';
    EXPECT_EQ(last, c.last) << '"' << c.card << '"';
  }
}

TEST_F(CardTest, ValuesOfTheThreeModes) {
  cards("1 2 3 4\n5,6\n7 1.5 2.5 3.5\n8 9 1.25 2.25 3.25\n4 0.5 0.75\n");
  // The fifth element lies past the maximum of 4 items and must keep its -1.
  float v[5] = {-1, -1, -1, -1, -1};
  CKNVAR(5, "1.1", 2, 4, v);
  EXPECT_EQ(std::vector<float>(v, v + 5), (std::vector<float>{1, 2, 3, 4, -1}));
  EXPECT_EQ(card_state().last_count, 4);
  // "1 2 3 4" ends in column 7, the end of its last item.
  EXPECT_EQ(card_state().last_col, 7);

  v[2] = 30, v[3] = 40;
  CKNVAR(5, "1.1", 2, 4, v);  // two items: defaults 3 and 4 stay
  EXPECT_EQ(std::vector<float>(v, v + 4), (std::vector<float>{5, 6, 30, 40}));

  CardState& st = card_state();
  st.mode = 1;
  // The limits 4 and 5 count the coordinates too. Of the four items "7 1.5 2.5 3.5" the last three
  // go to X, Y and Z, which leaves one for v[0].
  CKNVAR(5, "4.3", 4, 5, v);
  EXPECT_EQ(v[0], 7);
  EXPECT_EQ(v[1], 6);  // untouched
  EXPECT_EQ(st.X, 1.5f);
  EXPECT_EQ(st.Y, 2.5f);
  EXPECT_EQ(st.Z, 3.5f);

  st.mode = 2;
  // Mode 2 splits the card in the same way but stores the trailing three in DX, DY and DZ. Five
  // items leave two leading values, 8 and 9.
  CKNVAR(5, "4.3", 4, 5, v);
  EXPECT_EQ(v[0], 8);
  EXPECT_EQ(v[1], 9);
  EXPECT_EQ(st.DX, 1.25);
  EXPECT_EQ(st.DY, 2.25);
  EXPECT_EQ(st.DZ, 3.25);

  st.mode = 1;  // plane families: two trailing coordinates
  st.ncoord = 2;
  // With ncoord at 2, only the last two of the three items are coordinates, so the 4 goes to v[0].
  CKNVAR(5, "4.3", 3, 4, v);
  EXPECT_EQ(v[0], 4);
  EXPECT_EQ(st.X, 0.5f);
  EXPECT_EQ(st.Y, 0.75f);

  // The unit stands after the last card.
  EXPECT_THROW(fio::read_record(5), fio::EndOfFile);
}

// The counts 2 and 3 show that the carriage return neither adds an item nor spoils the last number
// of the card.
TEST_F(CardTest, CrLfCardsReadAsTheSameCards) {
  cards("1 2\r\n3,4,5\r\n");
  float v[3] = {};
  CKNVAR(5, "1.1", 1, 3, v);
  EXPECT_EQ(card_state().last_count, 2);
  CKNVAR(5, "1.1", 1, 3, v);
  EXPECT_EQ(card_state().last_count, 3);
  EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{3, 4, 5}));
}

TEST_F(CardTest, ValueCountErrorBlockAndHandOff) {
  write(kvdata / "RGRUV.DAT", " 0\n");
  cards("1 2 3 4 5\n");
  float v[1] = {};
  EXPECT_EQ(stop_code([&] { CKNVAR(5, "5.3.1", 1, 1, v); }), 300);

  const std::string banner = ld("************* ERROR IN THE USER INPUT **************");
  const std::string block[7] = {
      " Card Group No: 5.3.1       requires     1 data entry",
      " But user input contains     5 data ",
      " Please check the following listing of input data   ",
      "",
      " ---------",
      " 1 2 3 4 5",
      " ---------",
  };
  // The two outputs differ in form: the deck gets the banner and the bare lines, while MESSAGE.INP
  // starts with the line count 7 and pads each line to 60 columns, with one more blank line at the
  // end.
  std::string expect_deck = banner, expect_inp = ld(7);
  for (const auto& l : block) expect_deck += l + "\n", expect_inp += pad60(l);
  expect_inp += pad60("");
  EXPECT_EQ(deck(), expect_deck);
  EXPECT_EQ(read(job / "MESSAGE.INP"), expect_inp);
  // The status file held 0 before the call, so the 1 comes from the error hand-off.
  EXPECT_EQ(read(kvdata / "RGRUV.DAT"), ld(1));
}

TEST_F(CardTest, ValueCountErrorsReportTheMaximum) {
  // A blank card; a card below NMIN; a node card without its coordinates.
  cards("\n1\n5 6\n");
  float v[4] = {};
  EXPECT_EQ(stop_code([&] { CKNVAR(5, "2.1", 1, 4, v); }), 300);
  const std::string blank = ld("------------") + ld(" Blank data ") + ld("------------");
  EXPECT_NE(deck().find(" Card Group No: 2.1         requires     4 data entry\n"
                        " But user input contains     0 data \n"),
            std::string::npos);
  EXPECT_EQ(deck().substr(deck().size() - blank.size()), blank);
  std::string inp = read(job / "MESSAGE.INP");
  // A padded line takes 61 characters with its line end. The last four are the three lines of the
  // blank-data listing and a closing blank line, which the comparison leaves out.
  EXPECT_EQ(inp.substr(inp.size() - 4 * 61, 3 * 61), pad60(fio::liwrite("------------")) +
                                                         pad60(fio::liwrite(" Blank data ")) +
                                                         pad60(fio::liwrite("------------")));

  // The deck is emptied between cases, otherwise the search could find the text of an earlier
  // message.
  fio::open(6, "MESSAGE.TMP", fio::Status::Replace);
  EXPECT_EQ(stop_code([&] { CKNVAR(5, "2.1", 2, 3, v); }), 300);
  EXPECT_NE(deck().find("requires     3 data entry\n But user input contains     1 data \n"), std::string::npos);

  fio::open(6, "MESSAGE.TMP", fio::Status::Replace);
  card_state().mode = 1;
  // Two items lie within 1 to 5, but in mode 1 the trailing coordinates have to be there as well,
  // so the card is refused.
  EXPECT_EQ(stop_code([&] { CKNVAR(5, "4.3", 1, 5, v); }), 300);
  EXPECT_NE(deck().find("requires     5 data entry\n But user input contains     2 data \n"), std::string::npos);
}

// A whole number past 2^24 that REAL cannot hold would reach an integer word
// changed: it is refused at its card; one REAL holds, a fraction and a value
// past the integer range (a real word, or a count the range checks refuse)
// read as before.
TEST_F(CardTest, WholeNumbersThatRealWouldChangeAreRefused) {
  // Above 2^24 REAL steps by 2, so 16777218 is held exactly while -16777219 is not. 99999999 would
  // become 100000000, as the step there is 8.
  cards("16777216 16777218 1.5E9 2.5E9 16777217.5 1e30\n-16777219\n1 99999999.0\n");
  float v[6] = {};
  CKNVAR(5, "3.1.1", 6, 6, v);
  EXPECT_EQ(v[1], 16777218.0f);
  EXPECT_EQ(v[5], 1e30f);
  // Each turn reads one of the two remaining cards. The number after VALUE is the item's place on
  // its card, 1 on the first and 2 on the second.
  for (const char* value : {"VALUE   1 =   -16777219", "VALUE   2 =    99999999"}) {
    fio::open(6, "MESSAGE.TMP", fio::Status::Replace);
    EXPECT_EQ(stop_code([&] { CKNVAR(5, "3.1.1", 1, 2, v); }), 300);
    EXPECT_NE(read(job / "MESSAGE.INP").find(std::string(" ") + value + " is past 2**24: REAL changes it"),
              std::string::npos)
        << read(job / "MESSAGE.INP");
  }
}

TEST_F(CardTest, NonNumericItemIsTheRuntimesError) {
  cards("1 abc\n");
  float v[2] = {};
  // The item count is in range, so the failure comes from converting "abc" and arrives as an
  // exception, not as a stop code.
  EXPECT_THROW(CKNVAR(5, "1.1", 1, 2, v), fio::DataError);
}

TEST_F(CardTest, CommentFreeCopy) {
  // The card is 133 characters long, so the Z in column 133 is cut from the 132-column copy.
  const std::string long_card = std::string(131, 'x') + "YZ";
  write(job / "IN.TXT", "* head\n1 2\n*c\n  3\r\n" + long_card + "\n*tail\n");
  fio::open(1, "IN.TXT", fio::Status::Old);
  fio::open(2, "OUT.TXT", fio::Status::Unknown);
  CKCOMT(1, 2);
  EXPECT_EQ(fio::read_record(2), "1 2" + std::string(129, ' '));  // rewound
  fio::close(2);
  auto pad = [](std::string s) { s.resize(132, ' '); return s + "\n"; };
  EXPECT_EQ(read(job / "OUT.TXT"), pad("1 2") + pad("  3") + pad(long_card.substr(0, 132)));

  write(job / "ONLY.TXT", "* a\n* b\n");
  fio::open(1, "ONLY.TXT", fio::Status::Old);
  fio::open(2, "OUT.TXT", fio::Status::Replace);
  CKCOMT(1, 2);
  // A source with nothing but comments gives an empty copy, and the first read from it meets the
  // end of the file.
  EXPECT_THROW(fio::read_record(2), fio::EndOfFile);
  fio::close(2);
  EXPECT_EQ(read(job / "OUT.TXT"), "");
}

// The expected value is the column where the last item ends, held to at most 80. LASTWORD starts
// in column 30 and has 8 letters, so it ends in 37; WORDS ends in 95 and gives 80.
TEST(TitleLength, DblankAndWriteText) {
  struct Case {
    std::string card;
    int last;
  } cases[] = {
      {at_column("A TITLE", 30, "LASTWORD"), 37},
      {at_column("LONG", 91, "WORDS"), 80},  // text runs on to column 95
      {"", 0},
      {std::string(132, ' '), 0},
      {std::string(132, 'x'), 80},  // no item ends before column 132
      {"  X", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(DBLANK(c.card), c.last) << '"' << c.card << '"';
}

// Leading blanks stay and trailing ones go, an empty text still gives a record of one blank, and
// columns past 132 are cut.
TEST_F(CardTest, WriteTextUpToTheLastItem) {
  fio::open(9, "TEXT.TMP", fio::Status::Unknown);
  WRITE_TEXT(9, "");
  WRITE_TEXT(9, "  TWO  WORDS   ");
  WRITE_TEXT(9, at_column("X", 100, "LONG TEXT"));
  WRITE_TEXT(9, std::string(132, 'y') + "zz");
  WRITE_TEXT(9, at_column("1 2", 131, "34"));  // the last item ends in column 132
  fio::close(9);
  EXPECT_EQ(read(job / "TEXT.TMP"), " \n  TWO  WORDS\n" + at_column("X", 100, "LONG TEXT") + "\n" +
                                        std::string(132, 'y') + "\n" + at_column("1 2", 131, "34") + "\n");
}

TEST(IntegerValue, TruncatesAndSaturatesSymmetrically) {
  EXPECT_EQ(ival(7.9f), 7);
  EXPECT_EQ(ival(-7.9f), -7);
  EXPECT_EQ(ival(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(ival(3e9f), 2147483647);
  EXPECT_EQ(ival(std::numeric_limits<float>::infinity()), 2147483647);
  // A node number of -3E9 flags a node like any negative number; its
  // magnitude must still be an int (callers index their tables by it).
  EXPECT_EQ(ival(-3e9f), -2147483647);
  EXPECT_EQ(ival(-2147483648.0f), -2147483647);
  EXPECT_EQ(ival(-std::numeric_limits<float>::infinity()), -2147483647);
  // Floats just below 2^31 in magnitude are 128 apart, so this is the largest one under the limit
  // and must come through unchanged.
  EXPECT_EQ(ival(-2147483520.0f), -2147483520);
}

TEST(Zeroing, OnlyTheGivenRange) {
  int ia[6] = {1, 2, 3, 4, 5, 6};
  IZERO(ia, 0);
  IZERO(ia, -5);
  EXPECT_EQ(std::vector<int>(ia, ia + 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  IZERO(ia, 1);
  EXPECT_EQ(std::vector<int>(ia, ia + 6), (std::vector<int>{0, 2, 3, 4, 5, 6}));
  IZERO(ia + 2, 3);  // a slice in the middle
  EXPECT_EQ(std::vector<int>(ia, ia + 6), (std::vector<int>{0, 2, 0, 0, 0, 6}));

  float a[4] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), -7.5f, 9.0f};
  SZERO(a, -1);
  // A count of -1 must leave the array alone. The sign bit shows it, since -0.0 compares equal to
  // a zero that had been written.
  EXPECT_TRUE(std::signbit(a[0]));
  SZERO(a, 3);
  for (int i = 0; i < 3; ++i) {
    std::uint32_t bits;
    // The bits are compared because == would also accept -0.0 as zero.
    std::memcpy(&bits, &a[i], 4);
    EXPECT_EQ(bits, 0u) << i;
  }
  EXPECT_EQ(a[3], 9.0f);
}

}  // namespace
}  // namespace cards::testing
