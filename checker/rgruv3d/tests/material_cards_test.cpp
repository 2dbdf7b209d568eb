// Material sets: the layout look-ahead, the common cards, the card table of
// every accepted model with its exact deck records, and the refused inputs.
#include <sstream>

#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/element_deck.h"

namespace checker3d::testing {
namespace {

// One new-layout set of model MODEL: the common cards with IFL 0, card
// 5.3.2.4 with three values, then BODY; the main file goes on with "END".
std::string set_cards(int model, const std::string& body) {
  return "1\nMAT\n0.5 2 3\n0\n1 2 3 4 5\n" + std::to_string(model) + " 0.01 10\n" + body + "END\n";
}
// Gives the records that set_cards must turn into, with the omitted values filled in. The set
// number gains a 0, "0.5 2 3" grows by 0, 0, 1, the five values grow by 0, 1, 0, and the model
// card grows by three zeros. Changing a card in set_cards means changing its record here too.
std::string set_deck(int model, const std::string& body) {
  return I({1, 0}) + "MAT\n" + R({0.5f, 2, 3, 0, 0, 1}) + I({0}) + R({1, 2, 3, 4, 5, 0, 1, 0}) +
         IR(model, {0.01f, 10, 0, 0, 0}) + body;
}

// Sixty user-parameter cards and their records.
std::string upar_cards() {
  std::string s;
  // Card k holds the value k, so a lost, repeated or swapped card shows up in the comparison with
  // upar_deck.
  for (int k = 1; k <= 60; ++k) s += std::to_string(k) + "\n";
  return s;
}
std::string upar_deck() {
  std::string s;
  // One R call per value, because each card must give a record of its own and not share a line
  // with its neighbours.
  for (int k = 1; k <= 60; ++k) s += R({static_cast<float>(k)});
  return s;
}

using MaterialSets = ElementDeckTest;

struct ModelCase {
  const char* name;
  int model;
  std::string cards;
  std::string records;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }


// WithParamInterface adds the parameter to a fixture that already derives from the test base
// class; TestWithParam would bring in that base a second time.
class ModelCards : public ElementDeckTest, public ::testing::WithParamInterface<ModelCase> {};

// Compares the whole deck as one string, so a surplus record, a missing one or a changed blank
// fails the case.
TEST_P(ModelCards, ReadsExactlyItsCardsAndWritesTheirRecords) {
  const ModelCase& c = GetParam();
  main_cards(set_cards(c.model, c.cards));
  State& s = state();
  // n531 is the number of material sets to read. It must match the sets in the main file, here
  // one.
  s.pass.n531 = 1;
  material_set_cards(s);
  EXPECT_EQ(deck(), set_deck(c.model, c.records));
  // The next card must be the END that set_cards appends. A reader that takes one card too few or
  // too many can still write plausible records, but it leaves the file at another card.
  EXPECT_EQ(next_card().substr(0, 3), "END");
}

// The first body card of models 2, 3, 4, 5 and 8: modulus 100 and Poisson's ratio 0.3, both inside
// the limits that the refusal table probes.
const std::string kEnu = "100 0.3\n";
const std::string kEnuDeck = R({100, 0.3f});

// The pairs of cases show which value steers the following cards. In model 5 a first 1 brings a
// three-value card and a 0 leaves it out; "4.7 5" is written as the integers 4 and 5. In model 9 a
// creep code of -1 takes "7 8" and pads it with 0, while 1 takes three values. In model 13 three
// values leave numbers 4 and 5 preset to 1, and a tenth value of 1 brings the second card. In
// model 21 a fifth value of 0 brings three more cards and a 1 brings none.
INSTANTIATE_TEST_SUITE_P(
    EveryModel, ModelCards,
    ::testing::Values(
        ModelCase{"Elastic", 1, "30000 0.25\n", R({30000, 0.25f})},
        ModelCase{"Model2", 2, kEnu + "5\n", kEnuDeck + R({5})},
        ModelCase{"Model3", 3, kEnu + "30 10 1 0.5 2 3\n", kEnuDeck + R({30, 10, 1, 0.5f, 2, 3})},
        ModelCase{"Model4", 4, kEnu + "1 2 3 4 5 6 7\n", kEnuDeck + R({1, 2, 3, 4, 5, 6, 7})},
        ModelCase{"Model5TensionCard", 5,
                  kEnu + "1\n1 2 3\n1 2 3 4 5 6 7 8\n4.7 5\n2\n1 2\n3 4\n0\n",
                  kEnuDeck + I({1}) + R({1, 2, 3}) + R({1, 2, 3, 4, 5, 6, 7, 8}) + I({4, 5}) +
                      I({2}) + R({1, 2}) + R({3, 4}) + I({0})},
        ModelCase{"Model5NoTensionCard", 5, kEnu + "0\n1 2 3 4 5 6 7 8\n4 5\n0\n1\n5 6\n",
                  kEnuDeck + I({0}) + R({1, 2, 3, 4, 5, 6, 7, 8}) + I({4, 5}) + I({0}) + I({1}) +
                      R({5, 6})},
        ModelCase{"Model7", 7, "1 2 3.5 4 5\n1 2\n1 2 3\n1\n4 5 6\n1 2 3\n4 5 6\n7 8\n1 2 3 4\n",
                  "    1    2 0.35000E+01    4    5\n" + R({1, 2}) + R({1, 2, 3}) + I({1}) +
                      R({4, 5, 6}) + R({1, 2, 3}) + R({4, 5, 6}) + R({7, 8}) + R({1, 2, 3, 4})},
        ModelCase{"Model8", 8, kEnu + "1 2 3 4 5 6\n1 2 3\n",
                  kEnuDeck + R({1, 2, 3, 4, 5, 6}) + R({1, 2, 3})},
        ModelCase{"Model9NegativeCreep", 9, "1 2 0.3 4 5 1.2\n1\n1 2 3\n-1\n7 8\n",
                  R({1, 2, 0.3f, 4, 5, 1.2f, 0}) + I({1}) + R({1, 2, 3}) + I({-1}) + R({7, 8, 0})},
        ModelCase{"Model9SevenValues", 9, "1 2 0.3 4 5 1.2 7\n0\n1\n7 8 9\n",
                  R({1, 2, 0.3f, 4, 5, 1.2f, 7}) + I({0}) + I({1}) + R({7, 8, 9})},
        ModelCase{"Model9NoCreep", 9, "1 2 0.3 4 5 1.2\n0\n0\n",
                  R({1, 2, 0.3f, 4, 5, 1.2f, 0}) + I({0}) + I({0})},
        ModelCase{"Model10Switch2", 10, "2\n1 2 3 4\n5\n6 7 8 9\n1\n1 2 3\n0\n",
                  R({2}) + R({1, 2, 3, 4}) + R({5}) + R({6, 7, 8, 9}) + I({1}) + R({1, 2, 3}) +
                      I({0})},
        ModelCase{"Model10Switch1", 10, "1\n1 2 3 4\n2\n7 8 9\n1 1 1\n2\n1 2 3\n4 5 6\n",
                  R({1}) + R({1, 2, 3, 4}) + I({2}) + R({7, 8, 9}) + R({1, 1, 1}) + I({2}) + R({1, 2, 3}) +
                      R({4, 5, 6})},
        ModelCase{"Model11NM2", 11, "2\n1 2 3\n1 2\n1 2\n3 4\n5 6\n7 8\n",
                  R({2}) + R({1, 2, 3, 0}) + R({1, 2, -1}) + R({1, 2}) + R({3, 4}) + R({5, 6}) +
                      R({7, 8})},
        ModelCase{"Model11NM0", 11, "0\n1 2 3 4\n", R({0}) + R({1, 2, 3, 4})},
        ModelCase{"Model11NM4", 11, "4\n1 2 3\n1 2 3\n9\n",
                  R({4}) + R({1, 2, 3, 0}) + R({1, 2, 3}) + R({9})},
        ModelCase{"Model12", 12, "1 2 3 4 1 6\n1\n1 2 3\n1\n4 5 6\n",
                  R({1, 2, 3, 4, 1, 6}) + I({1}) + R({1, 2, 3}) + I({1}) + R({4, 5, 6})},
        ModelCase{"Model13Presets", 13, "1 2 3\n",
                  " 0.10000E+01  0.20000E+01  0.30000E+01  0.10000E+01  0.10000E+01     0    0    0"
                  "    0    0\n"},
        ModelCase{"Model13SecondCard", 13, "1 2 3 4 5 6 7 8 9 1\n1 2 3 4 5 6 7 8 9 10 11\n",
                  " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01     6    7    8"
                  "    9    1\n"
                  " 0.10000E+01     2    3 0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01  "
                  "0.80000E+01  0.90000E+01  0.10000E+02  0.11000E+02\n"},
        ModelCase{"User14", 14, upar_cards(), upar_deck()},
        ModelCase{"User18", 18, upar_cards(), upar_deck()},
        ModelCase{"Model21Full", 21, "1 2 3 4 0\n1 2 3 4 5 6\n1 2 3 4 5 6\n1 2 3 4 5 6 7\n",
                  R({1, 2, 3, 4, 0, 0, 0}) + R({1, 2, 3, 4, 5, 6}) + R({1, 2, 3, 4, 5, 6}) +
                      R({1, 2, 3, 4, 5, 6, 7})},
        ModelCase{"Model21Short", 21, "1 2 3 4 1 6 7\n", R({1, 2, 3, 4, 1, 6, 7})}),
    [](const ::testing::TestParamInfo<ModelCase>& i) { return std::string(i.param.name); });

TEST_F(MaterialSets, UserModelCardsCarryTheModelNumber) {
  // The 60th card of model 14 given with two values is reported as 5.3.2.4.14.
  std::string cards = upar_cards();
  // rfind picks the last card, so the 59 cards before it are read normally and the loop fails on
  // its final pass.
  cards.replace(cards.rfind("60"), 2, "60 61");
  main_cards(set_cards(14, cards));
  state().pass.n531 = 1;
  // Code 300 belongs to a card with the wrong number of values; a value that is read but refused
  // stops with 5324 instead.
  EXPECT_EQ(stop_code([] { material_set_cards(state()); }), 300);
  EXPECT_NE(deck().find(" Card Group No: 5.3.2.4.14  requires     1 data entry"), std::string::npos);
}

// ---------------------------------------------------------------- refusals

struct Refusal {
  const char* name;
  int model;
  std::string cards;
  std::string last_record;  // the record written before the error block
  // The lines of the error block in order, starting with BANNER. Their number also tells the test
  // where the block begins in the deck.
  std::vector<std::string> handed;
};
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }


class MaterialRefused : public ElementDeckTest, public ::testing::WithParamInterface<Refusal> {};

// Checks the order of work as well as the message: the record of the refused card is written first
// and the error block follows it directly. A check moved ahead of the write would fail here.
TEST_P(MaterialRefused, Stops5324AfterTheRecord) {
  const Refusal& c = GetParam();
  main_cards(set_cards(c.model, c.cards));
  state().pass.n531 = 1;
  expect_stop([] { material_set_cards(state()); }, 5324, c.handed);
  const std::vector<std::string> lines = deck_lines();
  const std::size_t before = lines.size() - c.handed.size() - 1;
  EXPECT_EQ(lines.at(before) + "\n", c.last_record);
}

// Used when the model number itself is refused. Errors on the cards of a known model carry that
// number as a further part, as in 5.3.2.4.12.
const std::string kModelLoc = "  ERROR IN CARD GROUP 5.3.2.4  ";

INSTANTIATE_TEST_SUITE_P(
    Table, MaterialRefused,
    ::testing::Values(
        Refusal{"Model6", 6, "", IR(6, {0.01f, 10, 0, 0, 0}),
                {BANNER, kModelLoc, " MODELNO =     6 is not available "}},
        Refusal{"Model0", 0, "", IR(0, {0.01f, 10, 0, 0, 0}),
                {BANNER, kModelLoc, " MODELNO =     0 is not available "}},
        Refusal{"Model19", 19, "", IR(19, {0.01f, 10, 0, 0, 0}),
                {BANNER, kModelLoc, " MODELNO =    19 is not available "}},
        Refusal{"ModelMinus1", -1, "", IR(-1, {0.01f, 10, 0, 0, 0}),
                {BANNER, kModelLoc, " MODELNO =    -1 is not available "}},
        Refusal{"DeviatoricCreep", 9, "1 2 0.3 4 5 1.2\n0\n2\n", I({2}),
                {BANNER, "  Deviatoric creep is not supported for this version "}},
        Refusal{"DuncanChangA1", 12, "0.5 2 3 4 1 6\n", R({0.5f, 2, 3, 4, 1, 6}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.12 ",
                 "  Only Original Duncan & Chang Model is allowed "}},
        Refusal{"DuncanChangK", 12, "1 2 3 4 1.5 6\n", R({1, 2, 3, 4, 1.5f, 6}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.12 ",
                 "  Only Original Duncan & Chang Model is allowed "}},
        Refusal{"Model11NM5", 11, "5\n", R({5}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.11 ", " NM =     5 is not available "}},
        Refusal{"ZeroModulus", 1, "0 0.25\n", R({0, 0.25f}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.1 ", " E =  0.00000E+00 must be above 0 "}},
        Refusal{"PoissonHalf", 3, "100 0.5\n", R({100, 0.5f}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.3-1 ", " NU =  0.50000E+00 must lie between -1 and 0.5 "}},
        Refusal{"PoissonMinusOne", 5, "100 -1\n", R({100, -1}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.5-1 ", " NU = -0.10000E+01 must lie between -1 and 0.5 "}},
        Refusal{"Model9PoissonWithoutShearStiffness", 9, "1 2 0.6 4 5 1.2\n", R({1, 2, 0.6f, 4, 5, 1.2f, 0}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.9-1 ", " NU =  0.60000E+00 must lie between -1 and 0.5 "}},
        // The tables of models 10 and 12 hold 1 to 10 rows; model 10's
        // second may be empty when its first has one row.
        Refusal{"Model12EmptyFirstTable", 12, "1 2 3 4 1 6\n0\n", I({0}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.12 ", " N1 = 0 is outside 1 to 10 "}},
        Refusal{"Model12EmptySecondTable", 12, "1 2 3 4 1 6\n1\n1 2 3\n0\n", I({0}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.12 ", " N2 = 0 is outside 1 to 10 "}},
        Refusal{"Model10EmptySecondAfterTwoRows", 10, "1\n1 2 3 4\n2\n1 2 3\n4 5 6\n0\n", I({0}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.10 ", " N2 = 0 is outside 1 to 10 "}},
        Refusal{"Model10ElevenRows", 10, "1\n1 2 3 4\n11\n", I({11}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.10 ", " N1 = 11 is outside 1 to 10 "}},
        Refusal{"Model10SwitchNotWhole", 10, "2.5\n", R({2.5f}),
                {BANNER, "  ERROR IN CARD GROUP 5.3.2.4.10 ",
                 " SWITCH =  0.25000E+01 must be a whole number "}}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- common cards

TEST_F(MaterialSets, OldLayoutNumbersSetsByPositionAndReadsBothIflBranches) {
  // There are no set numbers in these cards, so the records "1 0" and "2 0" come from the position
  // of each set.
  main_cards(
      // set 1: IFL 0 with value 6 set, so the second 5.3.2.3.1 card follows
      "SET A\n0.5 2 3\n0\n1 2 3 4 5 1\n4 5 6 7 8 9\n1 0 0\n100 .3\n"
      // set 2: blank title, IFL 1 with value 5 set
      "   \n0.5 5 6\n1\n1 2 3 4 1\n1 2 3 4 5 6\n1 2 3 4 5 6 7\n1 2 3 4 5 6 7\n1 0 0\n100 .3\n"
      "END\n");
  State& s = state();
  s.pass.n531 = 2;
  material_set_cards(s);
  // The title of three blanks is written as a single blank. The model cards "1 0 0" are padded to
  // model 1 and five zeros. On the IFL 1 branch the first value of the five-value card and of both
  // seven-value cards goes out as an integer, and "1 2 3 4 1" gains a sixth, zero value after it.
  EXPECT_EQ(deck(), I({1, 0}) + "SET A\n" + R({0.5f, 2, 3, 0, 0, 1}) + I({0}) +
                        R({1, 2, 3, 4, 5, 1, 1, 0}) + R({4, 5, 6, 7, 8, 9}) +
                        IR(1, {0, 0, 0, 0, 0}) + kEnuDeck +
                        I({2, 0}) + " \n" + R({0.5f, 5, 6, 0, 0, 1}) + I({1}) +
                        IR(1, {2, 3, 4, 1, 1, 0}) + R({1, 2, 3, 4, 5, 6}) +
                        IR(1, {2, 3, 4, 5, 6, 7}) + IR(1, {2, 3, 4, 5, 6, 7}) +
                        IR(1, {0, 0, 0, 0, 0}) + kEnuDeck);
  EXPECT_EQ(next_card().substr(0, 3), "END");
  // Set 2 gives 6 in the same place, so this also shows that a later set does not overwrite the
  // value.
  EXPECT_FLOAT_EQ(s.pass.grav, 3.0f);  // the first set's value 3 of 5.3.2.2
}

// In "1 3" the second number is not 0, which makes set 1 a copy: it gives one record and the next
// card already belongs to set 2.
TEST_F(MaterialSets, CopiesReadNothingMoreAndAFirstCopyLeavesGravAtZero) {
  const std::string title(100, 'T');
  main_cards("1 3\n2\n" + title + "\n0.5 2 7\n0\n1 2 3 4 5\n1 0 0\n100 .3\nEND\n");
  State& s = state();
  s.pass.n531 = 2;
  material_set_cards(s);
  // The title of 100 characters is cut to 80, and the copy leaves no trace beyond its record "1
  // 3".
  EXPECT_EQ(deck(), I({1, 3}) + I({2, 0}) + std::string(80, 'T') + "\n" + R({0.5f, 2, 7, 0, 0, 1}) +
                        I({0}) + R({1, 2, 3, 4, 5, 0, 1, 0}) + IR(1, {0, 0, 0, 0, 0}) + kEnuDeck);
  EXPECT_EQ(next_card().substr(0, 3), "END");
  // Set 2 holds 7 as its third value, yet grav stays 0, because the value is taken from the first
  // set and a copy has none.
  EXPECT_EQ(s.pass.grav, 0.0f);
}

TEST_F(MaterialSets, RefusedCommonValues) {
  // IFL other than 0 and 1, and a switch the pre-processor would take as
  // set while this check reads it as 0.
  const struct {
    // The detail stands before the location here, but the error block prints the location first,
    // so the call below swaps them.
    std::string cards, detail, location;
  } cases[] = {
      {"1\nM\n0.5 2 3\n2\n", " IFL =     2 is not available ", "  ERROR IN CARD GROUP 5.3.2.3 "},
      {"1\nM\n0.5 2 3\n0\n1 2 3 4 5 0.5\n", " VALUE 6 =  0.50000E+00 must be a whole number ",
       "  ERROR IN CARD GROUP 5.3.2.3.1 "},
      // Values with no meaning: a porosity outside 0 to below 1, a negative
      // damping factor or water bulk modulus.
      {"1\nM\n1.0 2 3\n", " POROSITY =  0.10000E+01 must lie in 0 to below 1 ", "  ERROR IN CARD GROUP 5.3.2.2 "},
      {"1\nM\n-0.5 2 3\n", " POROSITY = -0.50000E+00 must lie in 0 to below 1 ", "  ERROR IN CARD GROUP 5.3.2.2 "},
      {"1\nM\n0.5 2 3 0 -1\n", " DAMPING FACTOR = -0.10000E+01 must not be below 0 ",
       "  ERROR IN CARD GROUP 5.3.2.2 "},
      {"1\nM\n0.5 2 3\n0\n1 2 3 -4 5\n", " KW = -0.40000E+01 must not be below 0 ", "  ERROR IN CARD GROUP 5.3.2.3.1 "},
      {"1\nM\n0.5 2 3\n1\n1 2 3 0\n1 2 3 4 5 6 7\n1 -2 3 4 5 6 7\n", " KW = -0.20000E+01 must not be below 0 ",
       "  ERROR IN CARD GROUP 5.3.2.3.2-3 "},
  };
  // The card texts end at the refused card: the reader must stop there and never ask for the card
  // after it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    main_cards(c.cards);
    // Set again for each case, since each one is a fresh run over a single set.
    state().pass.n531 = 1;
    expect_stop([] { material_set_cards(state()); }, 5324, {BANNER, c.location, c.detail});
  }
}

TEST_F(MaterialSets, LookAheadErrorNamesCard5322) {
  main_cards("1\nM\n1 2 3 4 5 6 7\n");
  state().pass.n531 = 1;
  EXPECT_EQ(stop_code([] { material_set_cards(state()); }), 300);
  EXPECT_NE(deck().find("Card Group No: 5.3.2.2    "), std::string::npos);
}

// Two joins are possible with these values. -0.35000E+01 fills its twelve columns and would touch
// the -2 before it, and 12345 fills its five columns and would turn "4" and "12345" into 412345.
TEST_F(MaterialSets, FusingFieldsOfModel7AreSeparated) {
  // A negative real after an I5 field would join it; the record must read
  // back as its five values.
  main_cards(set_cards(7, "1 -2 -3.5 4 12345\n1 2\n1 2 3\n0\n1 2 3\n4 5 6\n7 8\n1 2 3 4\n"));
  state().pass.n531 = 1;
  material_set_cards(state());
  std::istringstream lines(deck());
  std::string line;
  for (int k = 0; k < 6; ++k) std::getline(lines, line);  // the common records
  std::getline(lines, line);
  float v[5] = {};
  fio::liread(line, fio::arr(v, 5));
  // Counting the items catches a join directly; the values below then show that the separation
  // kept signs and digits.
  EXPECT_EQ(list_items(line), 5) << line;
  EXPECT_FLOAT_EQ(v[1], -2.0f);
  EXPECT_FLOAT_EQ(v[2], -3.5f);
  EXPECT_FLOAT_EQ(v[4], 12345.0f);
}

}  // namespace
}  // namespace checker3d::testing
