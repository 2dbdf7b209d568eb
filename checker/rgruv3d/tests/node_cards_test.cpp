// Card group 4 after card 4.1: node cards in both precisions, the fluid-code
// tables, boundary-code records from the main file or ..\NewBcode.dat,
// cards 4.5.x, the replacement records of old input versions and the limits.
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/group_expect.h"

namespace checker3d::testing {
namespace {

class NodeCardsTest : public GroupTest {
 protected:
  // Sets the three values node_cards works from, the input version, the precision switch and the
  // node count, and then both input files. numnp must match the number of node cards in nodes. The
  // two label lines in front of them are passed over by the reader.
  void setup(float ver, float dpsw, int numnp, const std::string& main, const std::string& nodes) {
    State& s = state();
    s.pass.ver = ver;
    s.pass.dpsw = dpsw;
    s.pass.numnp = numnp;
    main_cards(main);
    mesh_cards("NODE BLOCK LABEL\n---------\n" + nodes);
  }
};

TEST_F(NodeCardsTest, SinglePrecisionNodesAndBoundaryCodesFromTheMainFile) {
  // The second boundary record is split over two lines, "2 1 1 1 0" and "0 0 1 1 1", and must be
  // read on until its ten values are complete. The count card "2 7" has no third value, which
  // leaves the switch at 0 and the records in the main file.
  setup(6.6f, 0, 3,
        "1.0 0.5\n"
        "2 7\n"
        "1 0 0 0 1 1 1 0 0 0\n"
        "2 1 1 1 0\n0 0 1 1 1\n"
        "1\n"
        "3 4\n",
        "1 1 1 1 0 0 0 1 1 1 0.5 -1.25 2\n"                 // 13 values
        "-2 0 0 0 1 1 1 1 1 1 0 1.0 2.0 3.0\n"              // 14: IEX given
        "3 0 0 0 0 1 0 1 1 1 0 0 0 1e3 0 -0.001\n");        // 16
  node_cards(state());
  // Omitted codes are written as 1: three of them for the card with 13 values, two for the card
  // with 14, whose own 0 is kept. The boundary records get the same three ones.
  EXPECT_EQ(deck(),
            " 0.10000E+01  0.50000E+00\n"
            "    1     1     1     1     0     0     0     1     1     1     1     1     1 "
            " 0.5000000E+00 -0.1250000E+01  0.2000000E+01\n"
            "   -2     0     0     0     1     1     1     1     1     1     0     1     1 "
            " 0.1000000E+01  0.2000000E+01  0.3000000E+01\n"
            "    3     0     0     0     0     1     0     1     1     1     0     0     0 "
            " 0.1000000E+04  0.0000000E+00 -0.1000000E-02\n"
            "    2     7     0\n"
            "    1     0     0     0     1     1     1     0     0     0     1     1     1\n"
            "    2     1     1     1     0     0     0     1     1     1     1     1     1\n"
            "    1\n"
            "    3     4\n");
  const State& s = state();
  EXPECT_EQ(s.pass.ifxn[1], 0);
  // The boundary record for node 1 gives fluid codes 1 1 1 and the one for node 2 gives 0 0 0, yet
  // the tables keep what the node cards said.
  EXPECT_EQ(s.pass.ifxn[2], 1);  // node -2 marks node 2
  EXPECT_EQ(s.pass.ifxn[3], 0);
  EXPECT_EQ(s.pass.ifyn[3], 1);
  EXPECT_EQ(s.pass.ifzn[3], 0);
  EXPECT_EQ(s.pass.ifxn[4], 1);  // no card: stays 1
  EXPECT_EQ(s.pass.keydim.sides.npair, 1);
  EXPECT_EQ(cards::card_state().mode, 0);
}

TEST_F(NodeCardsTest, DoublePrecisionNodesAndOldVersionRecords) {
  // The node numbers 12 and 13 lie above the count of 2: numnp says how many cards follow, not how
  // high the numbers go.
  setup(4.0f, 1, 2, "1 1\n77\n",
        "12 1 1 1 0 0 0 1 1 1 0.1 0.2 0.3\n"
        "13 1 1 1 1 0 0 1 1 1 1 1 1 1.0 2.0 3.0\n");
  node_cards(state());
  // Version 4 input has no boundary or pair cards, so the records "0 0" and "0" are written in
  // their place.
  EXPECT_EQ(deck(),
            " 0.10000E+01  0.10000E+01\n"
            "     12  1  1  1  0  0  0  1  1  1  1  1  1  0.100000000000000E+00"
            "  0.200000000000000E+00  0.300000000000000E+00\n"
            "     13  1  1  1  1  0  0  1  1  1  1  1  1  0.100000000000000E+01"
            "  0.200000000000000E+01  0.300000000000000E+01\n"
            "    0     0\n"
            "    0\n");
  EXPECT_EQ(state().pass.ifxn[13], 1);
  EXPECT_EQ(state().pass.keydim.sides.npair, 0);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "77");  // VER 4 reads no card 4.4.1
}

TEST_F(NodeCardsTest, BoundaryCodesFromNewBcodeTakeTheFilesCount) {
  // The lines starting with an asterisk are skipped, before the count as well as between the
  // records.
  write(parent / "NewBcode.dat",
        "* changed boundary codes\n2\n* node 4\n4 1 1 1 0 0 0 1 1 1\n5 0 0 0 1 1 1 0 0 0\n");
  // In "5 0 1" the third value sends the reader to NewBcode.dat. The count 2 from that file
  // replaces the 5 in the written record, and the 0 and 1 after it stay.
  setup(6.6f, 0, 0, "1 0\n5 0 1\n0\n", "");
  node_cards(state());
  EXPECT_EQ(deck(),
            " 0.10000E+01  0.00000E+00\n"
            "    2     0     1\n"
            "    4     1     1     1     0     0     0     1     1     1     1     1     1\n"
            "    5     0     0     0     1     1     1     0     0     0     1     1     1\n"
            "    0\n");
  // No NewBcode.Tmp may be left in the job directory after the read.
  EXPECT_FALSE(fs::exists(job / "NewBcode.Tmp"));
}

// The switch is 1 but the count is 0, so the file must not be asked for at all.
TEST_F(NodeCardsTest, NoBoundaryRecordLeavesNewBcodeUnread) {
  setup(6.6f, 0, 0, "1 0\n0 0 1\n0\n", "");  // no NewBcode.dat exists
  node_cards(state());
  EXPECT_EQ(deck(), " 0.10000E+01  0.00000E+00\n    0     0     1\n    0\n");
}

struct NodeError {
  const char* name;
  int numnp;
  const char* main;
  const char* nodes;
  int code;
  int lines;
  std::string detail;
};
void PrintTo(const NodeError& c, std::ostream* os) { *os << c.name; }

class NodeCardErrors : public NodeCardsTest, public ::testing::WithParamInterface<NodeError> {};

TEST_P(NodeCardErrors, RefusedThroughTheInputErrorBlock) {
  const NodeError& e = GetParam();
  setup(6.6f, 0, e.numnp, e.main, e.nodes);
  expect_input_error([] { node_cards(state()); }, e.code, e.lines, e.detail);
}

// The first two cases have empty files, so the node count is checked before a card is read. A
// fluid code may be larger than 1 but has to fit a signed byte, which 200 does not; the other
// codes must be 0 or 1. Node cards stop with 43 and boundary records with 442.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeCardErrors,
    ::testing::Values(
        NodeError{"NodeLimit", 99991, "", "", 100, 2,
                  fio::liwrite(" Max. number of nodes is limited to 99990")},
        NodeError{"NegativeCount", -1, "", "", 41, 3, " NUMNP =          -1 is less than 0 "},
        NodeError{"NodeZero", 1, "1 0\n", "0 1 1 1 1 1 1 1 1 1 0 0 0\n", 43, 3,
                  " NODE =           0 is outside 1 to 99990 "},
        NodeError{"NodeAboveTable", 1, "1 0\n", "99991 1 1 1 1 1 1 1 1 1 0 0 0\n", 43, 3,
                  " NODE =       99991 is outside 1 to 99990 "},
        NodeError{"FluidCodeBeyondByte", 1, "1 0\n", "7 1 1 1 200 1 1 1 1 1 0 0 0\n", 43, 3,
                  " IFX =         200 does not fit -128 to 127 "},
        NodeError{"BoundaryRecordNode", 0, "1 0\n1 0\n0 1 1 1 1 1 1 1 1 1\n", "", 442, 3,
                  " NODE =           0 is outside 1 to 99990 "},
        // Codes are 0 (free) or 1 (fixed).
        NodeError{"CodeSeven", 1, "1 0\n", "7 7 1 1 1 1 1 1 1 1 0 0 0\n", 43, 3,
                  " ISX =           7 must be 0 (free) or 1 (fixed) "},
        NodeError{"CodeMinusOne", 1, "1 0\n", "7 1 1 1 1 1 1 1 1 -1 0 0 0\n", 43, 3,
                  " IRZ =          -1 must be 0 (free) or 1 (fixed) "},
        NodeError{"BoundaryRecordCode", 0, "1 0\n1 0\n4 1 1 2 1 1 1 1 1 1\n", "", 442, 3,
                  " ISZ =           2 must be 0 (free) or 1 (fixed) "}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(NodeCardsTest, HighestNodeNumberIsAccepted) {
  // Version 4 needs no main card after "1 0". The fifth value, 0, must reach the entry for node
  // 99990 in the table, where the entries without a card stay 1.
  setup(4.0f, 0, 1, "1 0\n", "99990 1 1 1 0 1 1 1 1 1 0 0 0\n");
  node_cards(state());
  EXPECT_EQ(state().pass.ifxn[99990], 0);
  EXPECT_EQ(state().pass.ifyn[99990], 1);
}

TEST_F(NodeCardsTest, NodeCardWithTooFewValuesStops300) {
  // The card has 11 values, two short of the smallest accepted form of 13.
  setup(6.6f, 0, 1, "1 0\n", "1 1 1 1 1 1 1 1 0 0 0\n");
  EXPECT_EQ(stop_code([] { node_cards(state()); }), 300);
}

}  // namespace
}  // namespace checker3d::testing
