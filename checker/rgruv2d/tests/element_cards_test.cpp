// Card group 5: the material sets with and without their 5.3.2.0 cards, the
// parameter cards by model, the element cards with the per-element tables,
// groups 5.5 to 5.7 and the refusals.
#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/tests/deck_fixture.h"

namespace checker2d::testing {
namespace {

// One set of model 1 after its title: cards 5.3.2.2, 5.3.2.3 (0), 5.3.2.3.1,
// 5.3.2.4 and 5.3.2.4.1, and the records they give.
const char* kSetCards = "T\n0 18 9.5\n0\n1 2 3 4 5\n1 0 0\n1000 0.3\n";
const char* kSetDeck =
    "T\n"
    " 0.00000E+00  0.18000E+02  0.95000E+01  0.00000E+00  0.00000E+00  0.10000E+01\n"
    "    0\n"
    " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00  0.10000E+01  "
    "0.00000E+00\n"
    "    1  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
    " 0.10000E+04  0.30000E+00\n";
const char* kTail = "0\n0\n0\n0\n";  // cards 5.5.1, 5.6.1, 5.6.3, 5.7.1
const char* kTailDeck = "    0\n    0\n    0\n    0     0\n";
const char* kElementMesh = "E\nE\n7 1 2 3 4 0 0 0 0 1 3 0 2 2 0.5\n";
const char* kElementDeck =
    "      7     1     2     3     4     0     0     0     0     1     3     0     2     2  0.50000E+00\n";

class ElementCardsTest : public DeckTest {
 protected:
  std::string run(const std::string& cards, const std::string& mesh = kElementMesh) {
    main_cards(cards);
    mesh_cards(mesh);
    continuum_element_cards(state());
    return deck();
  }
};

TEST_F(ElementCardsTest, SetsWithAndWithoutNumberCardsGiveTheSameRecords) {
  const std::string head = "1\n0 1\n2\n";
  const std::string head_deck = "    1\n    0     1     0\n    2\n";
  // Without 5.3.2.0 cards the sets are numbered 1, 2 with copy reference 0.
  EXPECT_EQ(run(head + kSetCards + kSetCards + kTail),
            head_deck + "    1     0\n" + kSetDeck + "    2     0\n" + kSetDeck + kElementDeck + kTailDeck);
  EXPECT_EQ(state().pass.i5320, 0);
  EXPECT_FLOAT_EQ(state().pass.grav1, 9.5f);
  EXPECT_EQ(state().pass.elkind[7], 4);  // KS 3
  EXPECT_EQ(state().pass.elkf[7], 0);
  EXPECT_EQ(state().pass.elkind[8], 1);

  fio::close_all();
  state() = State{};
  // With them: a set copying another writes only its 5.3.2.0 record.
  EXPECT_EQ(run(head + "1\n" + kSetCards + "2 1\n" + kTail),
            head_deck + "    1     0\n" + kSetDeck + "    2     1\n" + kElementDeck + kTailDeck);
  EXPECT_EQ(state().pass.i5320, 1);
}

TEST_F(ElementCardsTest, NoElementsReadsOnlyTheCount) {
  EXPECT_EQ(run("0\nNEXT\n", ""), "    0\n");
  EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
}

TEST_F(ElementCardsTest, ElementGroupsFiveToSeven) {
  EXPECT_EQ(run(std::string("1\n0 1\n1\n") + kSetCards + "1\n1 2 3 4 5\n1\n1 2 3 4\n1\n0.25\n1 3\n1 2 3 4 5 6 7\n"),
            std::string("    1\n    0     1     0\n    1\n    1     0\n") + kSetDeck + kElementDeck +
                "    1\n    1     2     3     4     5\n"
                "    1\n 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n"
                "    1\n 0.2500000E+00\n"
                "    1     3\n"
                " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01\n");
  const records::KeyDim2D::Sides want{0, 1, 1, 1};
  EXPECT_EQ(state().pass.keydim.sides, want);
}

// The parameter cards of one model after card 5.3.2.4, and their records.
TEST_F(ElementCardsTest, ParameterCardsByModel) {
  struct {
    int model;
    const char* cards;
    const char* deck;
  } cases[] = {
      // Model 9 with six values: the seventh is written as 0; ICREEP -1
      // reads card 9-5, whose third value is 0 when not given.
      {9, "1 2 0.3 4 5 6\n0\n-1\n7 8\n",
       " 0.10000E+01  0.20000E+01  0.30000E+00  0.40000E+01  0.50000E+01  0.60000E+01  0.00000E+00\n"
       "    0\n   -1\n 0.70000E+01  0.80000E+01  0.00000E+00\n"},
      // Model 11 with SW11 2: a card of two or three values (-1.0 preset), four of two.
      {11, "2\n1 2 3\n4 5\n1 2\n1 2\n1 2\n1 2\n",
       " 0.20000E+01\n 0.10000E+01  0.20000E+01  0.30000E+01  0.00000E+00\n"
       " 0.40000E+01  0.50000E+01 -0.10000E+01\n"
       " 0.10000E+01  0.20000E+01\n 0.10000E+01  0.20000E+01\n 0.10000E+01  0.20000E+01\n"
       " 0.10000E+01  0.20000E+01\n"},
      {11, "4\n1 2 3\n4 5 6\n9\n",
       " 0.40000E+01\n 0.10000E+01  0.20000E+01  0.30000E+01  0.00000E+00\n"
       " 0.40000E+01  0.50000E+01  0.60000E+01\n 0.90000E+01\n"},
      {11, "0\n1 2 3\n", " 0.00000E+00\n 0.10000E+01  0.20000E+01  0.30000E+01  0.00000E+00\n"},
      // Model 10 with SW10 2 reads two more cards; NA 1, NB 0.
      {10, "2\n1 2 3 4\n5\n1 2 3 4\n1\n1 2 3\n0\n",
       " 0.20000E+01\n 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n 0.50000E+01\n"
       " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n    1\n"
       " 0.10000E+01  0.20000E+01  0.30000E+01\n    0\n"},
      // Model 7: the mixed first record.
      {7, "1 2 0.5 3 4\n1 2\n1 2 3\n0\n1 2 3\n1 2 3\n1 2\n1 2 3 4\n",
       "    1    2 0.50000E+00    3    4\n 0.10000E+01  0.20000E+01\n"
       " 0.10000E+01  0.20000E+01  0.30000E+01\n    0\n"
       " 0.10000E+01  0.20000E+01  0.30000E+01\n 0.10000E+01  0.20000E+01  0.30000E+01\n"
       " 0.10000E+01  0.20000E+01\n 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n"},
      // Model 21 with SW21 1: only its first card.
      {21, "1 2 3 4 1\n",
       " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.10000E+01  0.00000E+00  0.00000E+00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    state() = State{};
    main_cards(std::string(c.cards) + "NEXT\n");
    material_model_cards(state(), c.model);
    EXPECT_EQ(deck(), c.deck);
    EXPECT_EQ(fio::read_record(U_DECK_IN), "NEXT");
  }
}

TEST_F(ElementCardsTest, UserModelsReadSixtyOneValueCards) {
  std::string cards, want;
  for (int i = 0; i < 60; ++i) {
    cards += "1\n";
    want += " 0.10000E+01\n";
  }
  main_cards(cards + "NEXT\n");
  material_model_cards(state(), 16);
  EXPECT_EQ(deck(), want);
  fio::close_all();
  state() = State{};
  main_cards("1\n1 2\n");
  EXPECT_EQ(stop_code([] { material_model_cards(state(), 14); }), 300);
}

TEST_F(ElementCardsTest, RefusedModelCards) {
  struct {
    int model;
    const char* cards;
    const char* id;
    std::vector<std::string> details;
  } cases[] = {
      {6, "", "", {"  ERROR IN CARD GROUP 5.3.2.4  ", " MODELNO =     6 is not available "}},
      {13, "", "", {"  ERROR IN CARD GROUP 5.3.2.4  ", " MODELNO =    13 is not available "}},
      {9, "1 2 0.3 4 5 6\n0\n2\n", "", {"  Deviatoric creep is not supported for this version "}},
      // Values with no meaning: E of 0 or below, nu outside (-1, 0.5), a
      // yield strength of 0 or below.
      {1, "0 0.3\n", "5.3.2.4.1", {" E =  0.00000E+00 must be above 0 "}},
      {3, "100 0.5\n", "5.3.2.4.3-1", {" NU =  0.50000E+00 must lie between -1 and 0.5 "}},
      {5, "100 -1.5\n", "5.3.2.4.5-1", {" NU = -0.15000E+01 must lie between -1 and 0.5 "}},
      {2, "100 0.3\n0\n", "5.3.2.4.2-2", {" STRENGTH =  0.00000E+00 must be above 0 "}},
      {9, "1 2 0.6 4 5 6\n", "5.3.2.4.9-1", {" NU =  0.60000E+00 must lie between -1 and 0.5 "}},
      {12, "1 2 3 4 2 6\n", "5.3.2.4.12", {"  Only Original Duncan & Chang Model is allowed "}},
      {11, "5\n", "5.3.2.4.11", {" SW11 =           5 is not available "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    fio::close_all();
    state() = State{};
    main_cards(c.cards);
    expect_error([&] { material_model_cards(state(), c.model); }, 5324, c.id, c.details);
  }
}

TEST_F(ElementCardsTest, RefusedGroupFiveCards) {
  struct {
    std::string cards;
    std::string mesh;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"100000\n", "", 100, "", "  Max number of continuum elements is limited to 99990"},
      {"-1\n", "", 51, "5.1", " NCONT =          -1 is less than 0 "},
      // A negative count of material sets is refused at its own card.
      {"1\n0 1\n-2\n", "", 531, "5.3.1", " NMAT =          -2 is less than 0 "},
      {"1\n0 1\n1\nT\n0 18 9.5\n2\n", "", 5323, "5.3.2.3", " KPROP =           2 is not available "},
      // The unit weight given where the porosity stands, a negative damping factor.
      {"1\n0 1\n1\nT\n18 0 9.5\n0\n", "", 5322, "5.3.2.2", " POROSITY =  0.18000E+02 must lie in 0 to below 1 "},
      {"1\n0 1\n1\nT\n0 18 9.5 0 -1\n0\n", "", 5322, "5.3.2.2", " DAMPING FACTOR = -0.10000E+01 must not be below 0 "},
      // A kind, fluid switch or integration order without an element routine.
      {std::string("1\n0 1\n1\n") + kSetCards, "E\nE\n1 1 2 3 4 0 0 0 0 1 5 1 2 2 0.5\n", 54, "5.4",
       " ELEMENT      1: KS =           5 has no element routine "},
      {std::string("1\n0 1\n1\n") + kSetCards, "E\nE\n1 1 2 3 4 0 0 0 0 1 0 -1 2 2 0.5\n", 54, "5.4",
       " ELEMENT      1: KF =          -1 must be 0 or 1 "},
      {std::string("1\n0 1\n1\n") + kSetCards, "E\nE\n1 1 2 3 4 0 0 0 0 1 0 1 2 0 0.5\n", 54, "5.4",
       " ELEMENT      1: INTS =           0 must be 1 to 4 "},
      {"1\n0 1\n1\n0 0\nT\n1 2 3\n", "", 5320, "5.3.2.0", " MATNO =           0 is outside 1 to 1000 "},
      {std::string("1\n0 1\n1\n") + kSetCards, "E\nE\n0 1 2 3 4 0 0 0 0 1 3 2 2 2 0.5\n", 54, "5.4",
       " NEL =           0 is outside 1 to 99990 "},
      {std::string("1\n0 1\n1\n") + kSetCards, "E\nE\n1 1 2 3 4 0 0 0 0 1 3 200 2 2 0.5\n", 54, "5.4",
       " KF =         200 does not fit -128 to 127 "},
      {std::string("1\n0 1\n1\n") + kSetCards + "-1\n", kElementMesh, 551, "5.5.1",
       " N552 =          -1 is less than 0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    fio::close_all();
    state() = State{};
    expect_error([&] { run(c.cards, c.mesh); }, c.code, c.id, {c.detail});
  }
}

// The look-ahead reads its third record as card 5.3.2.2: more than six
// values there stop the run naming that card.
TEST_F(ElementCardsTest, LookAheadCountsTheThirdRecord) {
  main_cards("1\n0 1\n1\n2 1\nT\nA B C D E F G\n");
  mesh_cards("");
  EXPECT_EQ(stop_code([] { continuum_element_cards(state()); }), 300);
  EXPECT_NE(deck().find("5.3.2.2"), std::string::npos);
}

}  // namespace
}  // namespace checker2d::testing
