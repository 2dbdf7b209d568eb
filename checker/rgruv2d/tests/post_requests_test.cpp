// Post groups 11 and 12: one request of every kind with its deck records,
// the checks with their stop codes (the echoed record before the banner,
// MESSAGE.INP, RGRUV.DAT 1), the default requests of DefaultXY.Tmp and the
// closing records.
#include <fstream>
#include <sstream>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

// Binary mode keeps the line ends as stored, since the result is compared with the deck character
// by character. A file that can't be opened gives an empty string rather than an error, so a
// missing .deck file shows up as a failed comparison.
std::string file_text(const std::string& name) {
  std::ifstream in(std::string(GRUV_SOURCE_DIR) + "/checker/rgruv2d/tests/data/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PostRequestsTest : public DeckTest {
 protected:
  // Group 12 requests are checked against the element, node and time lists of group 10. That group
  // isn't run here, so its results are set by hand; the three counts in keydim.output must match
  // the sizes of the lists.
  void SetUp() override {
    DeckTest::SetUp();
    PassState& p = state().pass;
    p.output_elements = {1, 3};
    p.output_nodes = {8};
    p.output_times = {0.5f, 1.0f};
    p.keydim.output = {2, 1, 2};
  }
};

// The cards and the expected deck are a pair of data files, so a change to the record format of
// one kind has to be made in the .deck file too.
TEST_F(PostRequestsTest, EveryPlot2dKind) {
  main_cards(file_text("plot2d_requests.pos"));
  plot2d_request_cards(state());
  EXPECT_EQ(deck(), file_text("plot2d_requests.deck"));
  EXPECT_EQ(state().run.plot2d_flag, 1);
}

TEST_F(PostRequestsTest, EveryPlotxyKind) {
  main_cards(file_text("plotxy_requests.pos"));
  plotxy_request_cards(state());
  EXPECT_EQ(deck(), file_text("plotxy_requests.deck"));
  EXPECT_EQ(state().run.plotxy_flag, 1);
}

// Each check: its stop code, the echoed record before the banner, the
// location and message lines (the last three handed on), status 1.
TEST_F(PostRequestsTest, ChecksStopWithTheirCodes) {
  const std::string head1 = "1\nT\n4\n";
  // Supplies the cards that kinds 3 to 6 have in common: kind, title, IUNIT 4, a step card with
  // NLSTEP 1, and one more card. The text added in a case therefore starts at the first card
  // peculiar to its kind; steps(3) + "3 0" goes straight to the ITYPE check of 11.4.5.
  const auto steps = [](int k) { return std::to_string(k) + "\nT\n4\n1 0\n1\n"; };
  struct Case {
    std::string post;
    bool xy;
    int code;
    const char* id;
    std::vector<std::string> details;
    // The last record written before the banner. It is mostly the refused value, but an IPTYPE of
    // 13 or -1 is echoed as 0 while the message shows the number from the card.
    const char* echo;
  } cases[] = {
      {"8\n", false, 1101, "11.1", {" NPTYPE =     8 is not available "}, "    8"},
      {"1\nT\n5\n", false, 1121, "11.2.2", {" IUNIT =     5 is not available "}, "    5"},
      {head1 + "5\n", false, 1124, "", {"  ERROR IN CARD GROUP 11.2.4  ", " IMODE =     5 is not available "}, "    5"},
      {"1\nT\n3\n81\nA LABEL\n", false, 1123, "11.2.3", {" LABEL LENGTH =          81 is greater than 80 "}, "   81"},
      {"2\nT\n0\n", false, 1131, "11.3.2", {" IUNIT =     0 is not available "}, "    0"},
      {"2\nT\n4\n0 0\n", false, 1134, "11.3.4", {"  NLSTEP is less than 1 "}, "    0  0.00000E+00"},
      {"3\nT\n9\n", false, 1141, "11.4.2", {" IUNIT =     9 is not available "}, "    9"},
      {"3\nT\n4\n0 1\n", false, 1144, "11.4.4", {"  NLSTEP is less than 1 "}, "    0  0.10000E+01"},
      {steps(3) + "3 0\n", false, 1145, "11.4.5-1", {" ITYPE =     3 is not available "}, "    3     0"},
      {"4\nT\n9\n", false, 1152, "11.5.2", {" IUNIT =     9 is not available "}, "    9"},
      {"4\nT\n4\n0 1\n", false, 1154, "11.5.4", {"  NLSTEP is less than 1 "}, "    0  0.10000E+01"},
      {steps(4) + "10\n", false, 1155, "11.5.5", {" NBTS =    10 is not available "}, "   10"},
      {steps(4) + "1\n0\n", false, 1156, "11.5.6", {"  NBGROUP is less than 1 "}, "    0"},
      {steps(4) + "1\n331\n", false, 1156, "11.5.6", {"  NBGROUP is greater than 330 "}, "  331"},
      {steps(4) + "1\n1\n2\n", false, 11571, "11.5.7.1", {" NBLIST =     2 is not available "}, "    2"},
      {steps(4) + "1\n1\n1\n331\n", false, 11573, "11.5.7.3", {"  MBEAM is greater than 330 "}, "  331"},
      {steps(4) + "1\n1\n1\n0\n", false, 11573, "11.5.7.3", {"  MBEAM is less than 1 "}, "    0"},
      {"5\nT\n9\n", false, 1162, "11.6.2", {" IUNIT =     9 is not available "}, "    9"},
      {"5\nT\n4\n0 1\n", false, 1164, "11.6.4", {"  NLSTEP is less than 1 "}, "    0  0.10000E+01"},
      {steps(5) + "4\n", false, 1165, "11.6.5", {" NTTS =     4 is not available "}, "    4"},
      {steps(5) + "1\n101\n", false, 1166, "11.6.6", {"  NTGROUP is greater than 100 "}, "  101"},
      {steps(5) + "1\n0\n", false, 1166, "11.6.6", {"  NTGROUP is less than 1 "}, "    0"},
      {steps(5) + "1\n1\n2\n", false, 1167, "11.6.7.1", {" NTLIST =     2 is not available "}, "    2"},
      {steps(5) + "1\n1\n1\n281\n", false, 11673, "11.6.7.3", {"  MTRUS is greater than 280 "}, "  281"},
      {"6\nT\n9\n", false, 1172, "11.7.2", {" IUNIT =     9 is not available "}, "    9"},
      {"6\nT\n4\n0 1\n", false, 1174, "11.7.4", {"  NLSTEP is less than 1 "}, "    0  0.10000E+01"},
      {steps(6) + "1\n", false, 1175, "11.7.5", {" NCTS =     1 is not available "}, "    1"},
      {steps(6) + "2\n0.0 0 0 0 0.0 0.0\n-2\n3 4\n0\n", false, 1177, "11.7.7", {"  NGROUP is less than 0 "}, "   -2"},
      {"7\nT\n\n11\n", false, 1183, "11.8.3", {"  NLSTEP should be greater than 0 and less than 11 "},
       "   11  0.00000E+00"},
      {"7\nT\n\n1\n2.0\n0\n", false, 1184, "11.8.4", {"  NUMNEL should be greater than 0 and less than 11 "},
       "    0"},
      {"13\n", true, 1201, "12.1", {" IPTYPE =    13 is not available "}, "    0"},
      {"-1\n", true, 1201, "12.1", {" IPTYPE =    -1 is not available "}, "    0"},
      {"1\n2\n", true, 1221, "12.2.1", {" IPLOT =     2 is not available "}, "    2"},
      {"1\n0\n1\n7\n", true, 300, "",
       {" Card Group No: 12.2.3     ", " Element:     7 is not listed in Card Group 10.2", ""}, "    7"},
      {"2\n0\n1\n9\n", true, 300, "",
       {" Card Group No: 12.3.3     ", " Node:     9 is not listed in Card Group 10.3", ""}, "    9"},
      {"9\n2.5\n", true, 300, "",
       {" Card Group No: 12.10.1    ", " Time:  2.50000E+00 is not listed in Card Group 10.4", ""},
       " 0.25000E+01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.post);
    // The test framework calls SetUp and TearDown once per test, not per case, so the loop calls
    // them itself. The pair stays balanced: this call ends the previous set-up, and the
    // framework's own TearDown ends the last one.
    TearDown();  // a fresh job folder for the case
    SetUp();
    // Has to follow SetUp, which puts 0.5 and 1.0 in the list. The last case asks for 2.5 and must
    // be refused, so the time comparison has to tell values apart that differ by only 0.00001.
    state().pass.output_times = {0.5f, 2.50001f};  // 2.5 is not 2.50001
    main_cards(c.post);
    // The two groups number their kinds separately, so xy picks the reader: a 1 opens a PLOT-2D
    // request in one and a PLOT-XY request in the other.
    expect_error([&] { c.xy ? plotxy_request_cards(state()) : plot2d_request_cards(state()); }, c.code, c.id,
                 c.details);
    const std::vector<std::string> lines = deck_lines();
    // Counts the lines that follow the echoed record: the detail lines plus two when the case has
    // a card number, or plus one when it has none. For NPTYPE 8 that is 1 + 2 = 3, so the echo is
    // the fourth line from the end; for the element missing from the list it is 3 + 1 = 4, so the
    // fifth.
    const std::size_t n = c.details.size() + (c.id[0] != '\0' ? 2 : 1);
    // The index below is unsigned and would wrap around in a deck of n lines or fewer, so the test
    // has to stop here instead of going on.
    ASSERT_GT(lines.size(), n);
    EXPECT_EQ(lines[lines.size() - n - 1], c.echo);
  }
}

// A negative NPTYPE ends group 11 without a PLOT-2D request; IPTYPE 0 with
// no request and a default file switches to it once and its closing card
// ends the group.
TEST_F(PostRequestsTest, ClosingCardsAndTheDefaultRequests) {
  main_cards("-1\nNEXT\n");
  plot2d_request_cards(state());
  EXPECT_EQ(deck(), "   -1\n");
  // The closing -1 is written to the deck but doesn't count as a request, so the flag stays 0.
  EXPECT_EQ(state().run.plot2d_flag, 0);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");

  TearDown();
  SetUp();
  // Written after SetUp because the file belongs in the job folder of this part of the test. The
  // request starts after the leading 0, and the last 0 closes the group.
  write(job / "DefaultXY.Tmp", "    0\n    5\n    3\n    1\n    2\n    1 1 1\nT\nX\nY\n    0\n");
  state().run.default_xy_written = true;
  main_cards("0\n");
  plotxy_request_cards(state());
  // The deck opens with the default request and has a single closing record, the one from the
  // default file; the 0 of the main file leaves no record of its own.
  EXPECT_EQ(deck(),
            "    1\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n    3\n    1\n    1     2\n"
            " 0.10000E+01  0.10000E+01  0.10000E+01\nT\nX\nY\n    0\n");
  // Requests taken from the default file set the flag just as those from the main file do.
  EXPECT_EQ(state().run.plotxy_flag, 1);

  // A default file without requests: one closing record, no request.
  TearDown();
  SetUp();
  // The leading 0 is the same as in the file above, but here the second 0 stands where the request
  // began there, so the group closes at once.
  write(job / "DefaultXY.Tmp", "    0\n    0\n");
  state().run.default_xy_written = true;
  main_cards("0\n");
  plotxy_request_cards(state());
  EXPECT_EQ(deck(), "    0\n");
  EXPECT_EQ(state().run.plotxy_flag, 0);
}

}  // namespace
}  // namespace checker2d::testing
