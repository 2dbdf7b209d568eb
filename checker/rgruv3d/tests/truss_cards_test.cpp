// Card group 7: deck records and TT706.TMP of every card, the truss table,
// the truss records of the deck, the limits, and the generation requests,
// whose rows go to the scratch files of the rewrite instead of the deck.
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/element_deck.h"

namespace checker3d::testing {
namespace {

class TrussCards : public ElementDeckTest {
 protected:
  // A mesh file without nodes and continuum elements, positioned at its
  // truss block (as the beam group leaves it), whose truss records follow.
  void truss_mesh(const std::string& records) {
    mesh_cards("MESH\nCOUNTS\n0 0 0 1\nNODES\n-----\nTRUSS ELEMENTS\nNEL I J MATT\n" + records);
    for (int k = 0; k < 5; ++k) fio::read_record(U_TMESH);
  }
};

// Two materials: the first with slip parameters, the second of kind 5.
const std::string kMaterials =
    "3 0 1\n1 2 3 4 5\n1 2 3 4 5\n1 2 3 4 5 6\n"
    "8 5\n1 2 3 4 5 6\n1 2 3 4 5\n";

TEST_F(TrussCards, WholeGroupGoesToTheDeckTableAndCardCopy) {
  main_cards("3\n1\n2\n" + kMaterials + "NEXT\n");
  truss_mesh("10 1 2 1 4 7 8\n"
             "11 2 3 2\n"  // four values: NODEK 1, NELPI NELPJ 0 whatever came before
             "-12 3 4 1 1 0 9\n");
  State& s = state();
  s.pass.ncont = 9;
  s.pass.card21_v3 = 1;  // cards 7.4.3 are read
  truss_cards(s);

  EXPECT_EQ(deck(), "    3\n    1\n    2     0     0     0\n"
                    "    3     0     1\n" +
                        R({1, 2, 3, 4, 5, 0}) + R({1, 2, 3, 4, 5}) + R({1, 2, 3, 4, 5, 6}) +
                        "    8     5     0\n" + R({1, 2, 3, 4, 5, 6}) + R({1, 2, 3, 4, 5}) +
                        "     10     1     2     1     4     7     8\n"
                        "     11     2     3     2     1     0     0\n"
                        "    -12     3     4     1     1     0     9\n");
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");

  EXPECT_EQ(job_file("TT706.TMP"),
            "* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS\n*\n* Card 7.1\n* NTRUSS\n"
            "       3\n"
            "*\n* Card 7.2\n*  NTRST\n       1\n"
            "*\n* Card 7.3\n*    NTNT    MATP1    MATP2    MATP3    \n"
            "        2        0        0        0\n"
            "*----- Material No:   3  ------------------------------------------------\n"
            "*\n* Card 7.4.1\n*   MATNO     ME     MS\n"
            "        3      0      1\n"
            "*\n* Card 7.4.2\n"
            "*   A            WL           RHO          E            STRSI        DAMP  \n"
            "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00\n"
            "*\n* Card 7.4.3\n*   SIGYC        SIGYT        EPSILONF     I            YMAX\n"
            "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n"
            "*\n* Card 7.4.4\n"
            "*   Kslip        Cmax         Cres         Umax         Ures         Dslip\n"
            "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            "*----- Material No:   8  ------------------------------------------------\n"
            "*\n* Card 7.4.1\n*   MATNO     ME     MS\n"
            "        8      5      0\n"
            "*\n* Card 7.4.2\n"
            "*   A            WL           RHO          E            STRSI        DAMP  \n"
            "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
            "*\n* Card 7.4.3\n*   SIGYC        SIGYT        EPSILONF     I            YMAX\n"
            "   0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01\n");

  ASSERT_EQ(s.pass.trtab.size(), 3u);
  EXPECT_EQ(s.pass.trtab[1].nodek, 1);
  EXPECT_EQ(s.pass.trtab[1].nelpi, 0);
  EXPECT_EQ(s.pass.trtab[2].nel, -12);
  EXPECT_EQ(s.pass.trtab[2].nelpj, 9);
  ASSERT_EQ(s.pass.truss_materials.size(), 2u);
  EXPECT_EQ(s.pass.truss_materials[1].matno, 8);
  EXPECT_EQ(s.pass.truss_materials[1].me, 5);
  EXPECT_EQ(s.pass.elkind[10], 3);
  EXPECT_EQ(s.pass.elkind[12], 3);
  EXPECT_EQ(s.pass.ntruss, 3);
  EXPECT_EQ(s.pass.n73, 2);
  EXPECT_EQ(s.pass.truss_slip_count, 1);
  EXPECT_FALSE(s.pass.generate_trusses);
  EXPECT_EQ(s.pass.keydim.mesh.ntruss, 3);
  // The mesh geometry pass leaves the mesh file at its start.
  EXPECT_EQ(fio::read_record(U_TMESH), "MESH");
  EXPECT_FALSE(std::filesystem::exists(job / "TT704.TMP"));
}

TEST_F(TrussCards, NoTrussesReadsOnlyCard71) {
  main_cards("0\nNEXT\n");  // no mesh unit is open: reading it would fail
  truss_cards(state());
  EXPECT_EQ(deck(), "    0\n");
  EXPECT_EQ(next_card().substr(0, 4), "NEXT");
  EXPECT_FALSE(std::filesystem::exists(job / "TT706.TMP"));
}

TEST_F(TrussCards, SpringLengthScalesTheAreaOfFlaggedMaterials) {
  // Flags set by spring trusses of an earlier pass survive into this one.
  main_cards("1\n1\n1\n4\n3 2 3 4 5\n");
  truss_mesh("1 1 2 1\n");
  State& s = state();
  s.run.spring_flag[4] = 4;
  s.run.spring_length[4] = 2.0f;
  truss_cards(s);
  EXPECT_NE(deck().find(R({6, 2, 3, 4, 5, 0})), std::string::npos);
  EXPECT_NE(job_file("TT706.TMP").find("   0.60000E+01  0.20000E+01"), std::string::npos);
}

TEST_F(TrussCards, TotalOf99990PassesTheLimit) {
  main_cards("9990\n");  // the deck then ends early
  state().pass.ncont = 50000;
  state().pass.nbeam = 40000;
  EXPECT_THROW(truss_cards(state()), fio::EndOfFile);
}

TEST_F(TrussCards, TotalAbove99990Stops100) {
  main_cards("9991\n");
  state().pass.ncont = 50000;
  state().pass.nbeam = 40000;
  const std::string msg = "  MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990";
  expect_stop([] { truss_cards(state()); }, 100, {BANNER, msg});
  EXPECT_EQ(deck(), " 9991\n" + BANNER + "\n" + msg + "\n");
}

// Embedded kinds and spring trusses are generated: the truss rows go to
// TT704.TMP (and generated nodes to TT702.TMP) for the rewrite, not to the
// deck, and the card form gives the generated kinds as 3.
TEST_F(TrussCards, GenerationRequestsGoToTheScratchFiles) {
  const struct {
    const char* name;
    int me;
    const char* record;
    int tt706_kind;
    bool nodes;
  } cases[] = {
      {"cut at faces", 1, "1 1 2 1\n", 3, false},   {"attached", 2, "1 1 2 1\n", 3, false},
      {"equal segments", -4, "1 1 2 1\n", 3, false}, {"spring", 0, "1 7 -3 1\n", 0, true},
      {"kind 5 spring", 5, "1 -1 12 1\n", 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    state() = State{};
    state().reset_pass();
    std::filesystem::remove(job / "TT702.TMP");
    main_cards("1\n1\n1\n4 " + std::to_string(c.me) + "\n3 2 3 4 5\n");
    truss_mesh(c.record);
    truss_cards(state());
    EXPECT_EQ(deck(), "    1\n    1\n    1     0     0     0\n" + I({4, c.me, 0}) +
                          R({3, 2, 3, 4, 5, 0}));
    EXPECT_NE(job_file("TT706.TMP").find("*   MATNO     ME     MS\n" +
                                         fio::iwrite("(2X,3(1X,I6))", 4, c.tt706_kind, 0) + "\n"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(job / "TT704.TMP"));
    EXPECT_EQ(std::filesystem::exists(job / "TT702.TMP"), c.nodes);
  }
}

struct Refusal {
  const char* name;
  std::string cards;
  std::string mesh;
  int code;
  std::string location;
  std::string detail;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }


class TrussRefused : public ElementDeckTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TrussRefused, StopsThroughTheErrorBlock) {
  const Refusal& c = GetParam();
  main_cards(c.cards);
  mesh_cards(c.mesh);
  expect_stop([] { truss_cards(state()); }, c.code, {BANNER, c.location, c.detail});
}

const std::string kOneMaterial = "1\n1\n1\n1\n1 2 3 4 5\n";
const std::string kRecords = "H\nH\n";

INSTANTIATE_TEST_SUITE_P(
    Table, TrussRefused,
    ::testing::Values(
        Refusal{"TooManyMaterials", "1\n1\n501\n", "", 73, "  ERROR IN CARD GROUP 7.3 ",
                " NTNT =         501 is greater than 500 "},
        Refusal{"MaterialNumberAbove1000", "1\n1\n1\n1001\n", "", 741,
                "  ERROR IN CARD GROUP 7.4.1 ", " MATNO =        1001 is outside 1 to 1000 "},
        Refusal{"MaterialNumberZero", "1\n1\n1\n0\n", "", 741, "  ERROR IN CARD GROUP 7.4.1 ",
                " MATNO =           0 is outside 1 to 1000 "},
        Refusal{"ElementNumberAbove99990", kOneMaterial, kRecords + "99991 1 2 1\n", 75,
                "  ERROR IN CARD GROUP 7.5 ", " NEL =       99991 is outside 1 to 99990 "},
        // A truss without area or modulus carries nothing.
        Refusal{"ZeroArea", "1\n1\n1\n1\n0 2 3 4 5\n", "", 742, "  ERROR IN CARD GROUP 7.4.2 ",
                " A =  0.00000E+00 must be above 0 "},
        Refusal{"NegativeModulus", "1\n1\n1\n1\n1 2 3 -4 5\n", "", 742, "  ERROR IN CARD GROUP 7.4.2 ",
                " E = -0.40000E+01 must be above 0 "}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace checker3d::testing
