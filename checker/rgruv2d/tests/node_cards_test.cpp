// Card group 4 after card 4.1: node records in both precisions, the per-node
// fluid-code tables, the boundary-code records from the main file or
// ..\NewBcode.dat, the old-version records and the refusals.
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

class NodeCardsTest : public DeckTest {
 protected:
  // Mesh copy after the counts: the two lines before the node cards, then NODES.
  std::string run(float verno, int idpnod, int numnp, const std::string& nodes, const std::string& cards) {
    PassState& p = state().pass;
    p.verno = verno;
    p.idpnod = idpnod;
    p.numnp = numnp;
    mesh_cards("NODES\nN ISX ISY IFX IFY IRZ IEX IEY X Y\n" + nodes);
    main_cards(cards);
    node_cards(state());
    return deck();
  }
};

TEST_F(NodeCardsTest, NodeRecordsWithTheOmittedCodesAndBothPrecisions) {
  // 8 values: IEX = IEY = 1; 9 values: IEY = 1; a negative number sets the
  // tables of its magnitude.
  const std::string nodes =
      "1 1 1 0 2 0 1.5 -2.25\n"
      "-2 0 1 3 4 1 0 1234567.891 2\n"
      "3 0 0 0 0 0 0 0 0.1 0.2\n";
  EXPECT_EQ(run(6.6f, 0, 3, nodes, "0.5 1\n0 0\n0\n"),
            " 0.50000E+00  0.10000E+01\n"
            "    1     1     1     0     2     0     1     1  0.1500000E+01 -0.2250000E+01\n"
            "   -2     0     1     3     4     1     0     1  0.1234568E+07  0.2000000E+01\n"
            "    3     0     0     0     0     0     0     0  0.1000000E+00  0.2000000E+00\n"
            "    0     0     0\n"
            "    0\n");
  const PassState& p = state().pass;
  EXPECT_EQ(p.ndifx[1], 0);
  EXPECT_EQ(p.ndify[1], 2);
  EXPECT_EQ(p.ndifx[2], 3);
  EXPECT_EQ(p.ndify[2], 4);
  EXPECT_EQ(p.ndifx[4], 1);  // no card: stays 1
  EXPECT_EQ(cards::card_state().mode, 0);

  fio::close_all();
  state() = State{};
  EXPECT_EQ(run(6.6f, 1, 1, "7 0 0 0 0 0 1234567.891 -0.5\n", "0 0\n0 0\n0\n"),
            " 0.00000E+00  0.00000E+00\n"
            "      7  0  0  0  0  0  1  1  0.123456789100000E+07 -0.500000000000000E+00\n"
            "    0     0     0\n"
            "    0\n");
}

TEST_F(NodeCardsTest, BoundaryCodesAndNodePairs) {
  // Node cards of 10 values: the records carry IEX and IEY; of 8: written as 1.
  EXPECT_EQ(run(6.6f, 0, 1, "1 0 0 0 0 0 0 0 0 0\n",
                "0 0\n2 5\n4 1 1 0 0 1 0 0 9\n5 0 0 1 1 0 1 1\n1\n4 5\n"),
            " 0.00000E+00  0.00000E+00\n"
            "    1     0     0     0     0     0     0     0  0.0000000E+00  0.0000000E+00\n"
            "    2     5     0\n"
            "    4     1     1     0     0     1     0     0\n"
            "    5     0     0     1     1     0     1     1\n"
            "    1\n"
            "    4     5\n");
  EXPECT_EQ(state().pass.keydim.sides.n452, 1);

  fio::close_all();
  state() = State{};
  EXPECT_EQ(run(6.6f, 0, 1, "1 0 0 0 0 0 0 0\n", "0 0\n1 0\n4 1 1 0 0 1 7 7\n0\n"),
            " 0.00000E+00  0.00000E+00\n"
            "    1     0     0     0     0     0     1     1  0.0000000E+00  0.0000000E+00\n"
            "    1     0     0\n"
            "    4     1     1     0     0     1     1     1\n"
            "    0\n");
}

// With IBCFIL 1 the file's own count decides how many records follow; the
// count record carries it, so that the pre-processor reads them all.
TEST_F(NodeCardsTest, BoundaryCodesFromNewBcodeFile) {
  write(parent / "NewBcode.dat", "* changed codes\n2\n4 1 1 0 0 1\n* next\n6 0 1 0 0 0\n");
  EXPECT_EQ(run(6.6f, 0, 1, "1 0 0 0 0 0 0 0\n", "0 0\n3 0 1\n0\n"),
            " 0.00000E+00  0.00000E+00\n"
            "    1     0     0     0     0     0     1     1  0.0000000E+00  0.0000000E+00\n"
            "    2     0     1\n"
            "    4     1     1     0     0     1     1     1\n"
            "    6     0     1     0     0     0     1     1\n"
            "    0\n");
  EXPECT_FALSE(std::filesystem::exists(job / "NewBcode.Tmp"));
}

TEST_F(NodeCardsTest, VersionBelowFiveReadsNoBoundaryCards) {
  EXPECT_EQ(run(4.9f, 0, 0, "", "1 2\nNEXT\n"),
            " 0.10000E+01  0.20000E+01\n    0     0\n    0\n");
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
}

TEST_F(NodeCardsTest, RefusedNodes) {
  struct {
    int numnp;
    const char* nodes;
    const char* cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {99991, "", "", 100, "", "  Max. number of nodes is limited to 99990"},
      {-1, "", "", 41, "4.1", " NUMNP =          -1 is less than 0 "},
      {1, "0 0 0 0 0 0 0 0\n", "0 0\n", 43, "4.3", " NODE =           0 is outside 1 to 99990 "},
      {1, "99991 0 0 0 0 0 0 0\n", "0 0\n", 43, "4.3", " NODE =       99991 is outside 1 to 99990 "},
      {1, "1 0 0 128 0 0 0 0\n", "0 0\n", 43, "4.3", " IFX =         128 does not fit -128 to 127 "},
      {1, "1 0 0 0 -129 0 0 0\n", "0 0\n", 43, "4.3", " IFY =        -129 does not fit -128 to 127 "},
      {1, "1 0 0 0 0 0 0 0\n", "0 0\n1 0\n0 1 1 0 0 0\n", 442, "4.4.2",
       " NODE =           0 is outside 1 to 99990 "},
      {1, "1 0 0 0 0 0 0 0\n", "0 0\n0 0\n-1\n", 451, "4.5.1", " N452 =          -1 is less than 0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nodes);
    fio::close_all();
    state() = State{};
    expect_error([&] { run(6.6f, 0, c.numnp, c.nodes, c.cards); }, c.code, c.id, {c.detail});
  }
}

TEST_F(NodeCardsTest, NodeCardWithSevenValuesStops300) {
  EXPECT_EQ(stop_code([&] { run(6.6f, 0, 1, "1 0 0 0 0 0 0\n", "0 0\n"); }), 300);
}

}  // namespace
}  // namespace checker2d::testing
