// Card group 11, the PLOT-2D requests: the deck records of every request
// kind, the PLOT-2D flag and the refusals with their stop codes.
#include <string>
#include <vector>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

class Plot2d : public CardGroupTest {
 protected:
  // The cards of one case of a table, on a new deck.
  void case_cards(const std::string& text) {
    fio::close(U_DECK);
    fs::remove(job / "MESSAGE.TMP");
    main_cards(text);
  }
};

// One request of every kind, then the closing card; the card after it is
// not read.
TEST_F(Plot2d, EveryKindGoesToTheDeck) {
  main_cards(
      // kind 1: unit labels from the post file, one group
      "1 1 2\nMESH TITLE\n3\n2\nm meter\n2\n1\n1 10 1 0\n"
      // kind 2: blank title, two labels, two snapshot times, node list
      "2\n\n3\n2\ncm\n9\n(kN/m2)\n2 0.5\n0.5 1.0\n1 1 0 1 1\n5 9 2 1\n3\n4 5 6\n"
      // kind 3: ITYPE 1, 2 with a list, 2 with an empty list (which takes
      // the next line), 0
      "3 1 3\nDEFORMED\n1\n1 0\n2.5\n1 5\n1 2 3 4 5\n2 0\n3\n7 8 9\n2 0\n0\nSKIPPED LINE\n0 0\n"
      // kind 4: a first-last group and a listed group
      "4\nBEAM\n2\n1 1.5\n1.5\n3\n2\n0\n1 20\n-1\n3\n21 22 23\n0\n"
      // kind 5: one listed group
      "5\nTRUSS\n4\n1 2.0\n2.0\n2\n1\n1\n2\n30 31\n0\n"
      // kind 6
      "6\nCONTOUR\n1\n1 3.0\n3.0\n29\n0.1 1 2 3 1.0 2.0\n1\n1 100 1 0\n2\n1 2\n"
      // kind 7 with a blank stress-unit line
      "7\nSTRESS STATE\n\n2\n1.0 2.0\n3\n11 12 13\n"
      "0\nNEXT\n");
  plot2d_request_cards(state());
  EXPECT_EQ(deck(),
            "    1     1     2\nMESH TITLE\n    3\n    2\nm \n    2\n    1\n"
            "    1    10     1     0\n"
            "    2     1     2\n \n    3\n    2\ncm\n    9\n(kN/m2)  \n"
            "    2  0.50000E+00\n 0.50000E+00  0.10000E+01\n    1     1     0     1     1\n"
            "    5     9     2     1\n    3\n      4      5      6\n"
            "    3     1     3\nDEFORMED\n    1\n    1  0.00000E+00\n 0.25000E+01\n    1     5\n"
            "    1     2     3     4     5\n    2     0\n    3\n    7     8     9\n    2     0\n"
            "    0\n\n    0     0\n"
            "    4     1     2\nBEAM\n    2\n    1  0.15000E+01\n 0.15000E+01\n    3\n    2\n"
            "    0\n    1    20\n   -1\n    3\n   21    22    23\n    0\n"
            "    5     1     2\nTRUSS\n    4\n    1  0.20000E+01\n 0.20000E+01\n    2\n    1\n"
            "    1\n    2\n   30    31\n    0\n"
            "    6     1     2\nCONTOUR\n    1\n    1  0.30000E+01\n 0.30000E+01\n   29\n"
            " 0.10000E+00     1     2     3  0.10000E+01 0.20000E+01\n    1\n"
            "    1   100     1     0\n    2\n      1      2\n"
            "    7     1     2\nSTRESS STATE\n    3\n    3\n  M \n   13\n (StressUnit) \n"
            "    2  0.00000E+00\n 0.10000E+01  0.20000E+01\n   29\n"
            " 0.00000E+00     0     0     0  0.00000E+00 0.00000E+00\n   -3\n"
            "     11     12     13\n    0\n"
            "    0     1     2\n");
  EXPECT_EQ(state().run.plot2d_flag, 1);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
}

// Label lengths: 0 gives one blank, a negative length an empty record, a
// length beyond the 132 columns of a line the whole line; a kind 7
// stress-unit line that is not blank is written whole with its DBLANK length.
TEST_F(Plot2d, LabelLengthsAndStressUnitLine) {
  const std::string long_label(132, 'x');
  main_cards(
      "1\nT\n3\n0\nignored\n0\n0\n"
      "1\nT\n3\n-1\nignored\n0\n0\n"
      "1\nT\n3\n200\n" +
      long_label +
      "yyyy\n0\n0\n"
      "7\nT\n(kPa)  stress\n1\n0.5\n1\n4\n"
      "0\n");
  plot2d_request_cards(state());
  const std::string mesh_tail = "    0\n    0\n";
  EXPECT_EQ(deck(), "    1     1     2\nT\n    3\n    0\n \n" + mesh_tail +
                        "    1     1     2\nT\n    3\n   -1\n\n" + mesh_tail +
                        "    1     1     2\nT\n    3\n  200\n" + long_label + "\n" + mesh_tail +
                        "    7     1     2\nT\n    3\n    3\n  M \n   13\n(kPa)  stress" +
                        std::string(119, ' ') +
                        "\n    1  0.00000E+00\n 0.50000E+00\n   29\n"
                        " 0.00000E+00     0     0     0  0.00000E+00 0.00000E+00\n"
                        "   -1\n      4\n    0\n"
                        "    0     1     2\n");
}

// A negative RY would run into RX in the contour record; the record then
// takes separated, wider fields so that it reads back as its six values.
TEST_F(Plot2d, NegativeContourOffsetStaysSeparate) {
  main_cards("6\nT\n1\n1 0\n0\n2\n-0.5 100000 0 0 1.0 -2.0\n0\n0\n0\n");
  plot2d_request_cards(state());
  const std::string d = deck();
  EXPECT_NE(d.find("\n-0.50000E+00      100000           0           0  0.10000E+01 "
                   "-0.20000E+01\n"),
            std::string::npos)
      << d;
}

// 0 and negative NPTYPE end the group; neither sets the PLOT-2D flag.
TEST_F(Plot2d, ClosingCards) {
  for (const char* card : {"0\n", "-1 3\n"}) {
    SCOPED_TRACE(card);
    case_cards(std::string(card) + "NEXT\n");
    plot2d_request_cards(state());
    EXPECT_EQ(deck(), card[0] == '0' ? "    0     1     2\n" : "   -1     3     2\n");
    EXPECT_EQ(state().run.plot2d_flag, 0);
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  }
}

// Limits at their bounds pass: 100 truss groups, 280 trusses in a group,
// 330 beams in a group, NCTS 29, ten elements and ten times in kind 7.
TEST_F(Plot2d, LimitsAtTheirBoundsPass) {
  auto numbers = [](int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + (i % 20 && i < n ? " " : "\n");
    return s;
  };
  std::string truss = "5\nT\n1\n1 0\n0\n3\n100\n1\n280\n" + numbers(280);
  for (int g = 1; g < 100; ++g) truss += "0\n1 2\n";
  main_cards(truss + "0\n" +                                       // kind 5
             "4\nT\n1\n1 0\n0\n9\n330\n1\n330\n" + numbers(330) +  // kind 4, group 1
             [] {
               std::string s;
               for (int g = 1; g < 330; ++g) s += "0\n1 2\n";
               return s;
             }() +
             "0\n" + "6\nT\n1\n1 0\n0\n29\n0 0 0 0 0 0\n0\n0\n" +   // kind 6
             "7\nT\n\n10\n" + numbers(10) + "10\n" + numbers(10) +  // kind 7
             "0\n");
  EXPECT_EQ(stop_code([&] { plot2d_request_cards(state()); }), -1);
  EXPECT_EQ(state().run.plot2d_flag, 1);
}

// Every refusal of the group: the card's record stands before the block.
TEST_F(Plot2d, Refusals) {
  // Cards up to the check of each kind: title, IUNIT 1, one snapshot time.
  const std::string k2 = "2\nT\n1\n", k3 = "3\nT\n1\n", k4 = "4\nT\n1\n1 0\n0\n",
                    k5 = "5\nT\n1\n1 0\n0\n", k6 = "6\nT\n1\n";
  struct Case {
    std::string cards;
    int code;
    const char* id;
    const char* detail;
    const char* last_record;  // the record of the refused card
  } cases[] = {
      {"8\n", 1101, "11.1", " NPTYPE =     8 is not available ", "    8     1     2"},
      {"1\nT\n5\n", 1121, "11.2.2", " IUNIT =     5 is not available ", "    5"},
      {"1\nT\n1\n5\n", 1124, "11.2.4 ", " IMODE =     5 is not available ", "    5"},
      {"2\nT\n0\n", 1131, "11.3.2", " IUNIT =     0 is not available ", "    0"},
      {k2 + "0 0.5\n", 1134, "11.3.4", "  NLSTEP is less than 1 ", "    0  0.50000E+00"},
      {"3\nT\n-1\n", 1141, "11.4.2", " IUNIT =    -1 is not available ", "   -1"},
      {k3 + "-2 1\n", 1144, "11.4.4", "  NLSTEP is less than 1 ", "   -2  0.10000E+01"},
      {k3 + "1 0\n0\n3 0\n", 1145, "11.4.5-1", " ITYPE =     3 is not available ", "    3     0"},
      {"4\nT\n9\n", 1152, "11.5.2", " IUNIT =     9 is not available ", "    9"},
      {"4\nT\n1\n0 0\n", 1154, "11.5.4", "  NLSTEP is less than 1 ", "    0  0.00000E+00"},
      {k4 + "10\n", 1155, "11.5.5", " NBTS =    10 is not available ", "   10"},
      {k4 + "1\n0\n", 1156, "11.5.6", "  NBGROUP is less than 1 ", "    0"},
      {k4 + "1\n331\n", 1156, "11.5.6", "  NBGROUP is greater than 330 ", "  331"},
      {k4 + "1\n1\n2\n", 11571, "11.5.7.1", " NBLIST =     2 is not available ", "    2"},
      {k4 + "1\n1\n1\n0\n", 11573, "11.5.7.3", "  MBEAM is less than 1 ", "    0"},
      {k4 + "1\n1\n-1\n331\n", 11573, "11.5.7.3", "  MBEAM is greater than 330 ", "  331"},
      {"5\nT\n0\n", 1162, "11.6.2", " IUNIT =     0 is not available ", "    0"},
      {"5\nT\n1\n0 0\n", 1164, "11.6.4", "  NLSTEP is less than 1 ", "    0  0.00000E+00"},
      {k5 + "4\n", 1165, "11.6.5", " NTTS =     4 is not available ", "    4"},
      {k5 + "1\n0\n", 1166, "11.6.6", "  NTGROUP is less than 1 ", "    0"},
      {k5 + "1\n101\n", 1166, "11.6.6", "  NTGROUP is greater than 330 ", "  101"},
      {k5 + "1\n1\n2\n", 1167, "11.6.7.1", " NTLIST =     2 is not available ", "    2"},
      {k5 + "1\n1\n1\n0\n", 11673, "11.6.7.3", "  MTRUS is less than 1 ", "    0"},
      {k5 + "1\n1\n1\n281\n", 11673, "11.6.7.3", "  MTRUS is greater than 330 ", "  281"},
      {"6\nT\n5\n", 1172, "11.7.2", " IUNIT =     5 is not available ", "    5"},
      {k6 + "0 0\n", 1174, "11.7.4", "  NLSTEP is less than 1 ", "    0  0.00000E+00"},
      {k6 + "1 0\n0\n1\n", 1175, "11.7.5", " NCTS =     1 is not available ", "    1"},
      {k6 + "1 0\n0\n30\n", 1175, "11.7.5", " NCTS =    30 is not available ", "   30"},
      {"7\nT\n\n0\n", 1183, "11.8.3", "  NLSTEP should be greater than 0 and less than 11 ",
       "    0  0.00000E+00"},
      {"7\nT\n\n11\n", 1183, "11.8.3", "  NLSTEP should be greater than 0 and less than 11 ",
       "   11  0.00000E+00"},
      {"7\nT\n\n1\n0\n0\n", 1184, "11.8.4", "  NUMNEL should be greater than 0 and less than 11 ",
       "    0"},
      {"7\nT\n\n1\n0\n11\n", 1184, "11.8.4", "  NUMNEL should be greater than 0 and less than 11 ",
       "  -11"},
      // A list that ends before its count is refused under its card.
      {k2 + "1 0\n0\n0 0 0 0 0\n3\n4 5\n", 1137, "11.3.7",
       " LIST OF NRL = 3 VALUES IS INCOMPLETE OR NOT NUMERIC ", "    3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    case_cards(c.cards);
    expect_error([&] { plot2d_request_cards(state()); }, c.code, c.id, c.detail);
    const std::vector<std::string> lines = deck_lines();
    EXPECT_EQ(lines[lines.size() - 4], c.last_record);
  }
}

TEST_F(Plot2d, WrongValueCountStops300) {
  main_cards("2\nT\n1\n1\n");  // card 11.3.4 needs two values
  EXPECT_EQ(stop_code([&] { plot2d_request_cards(state()); }), 300);
}

}  // namespace
}  // namespace checker3d::testing
