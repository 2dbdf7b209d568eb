// Material sets of card group 5 (cards 5.3.2.x): the layout look-ahead, the
// common cards of every set and the parameter cards of each accepted model.
// The pre-processor reads these records back in the same order, so every
// branch here must read exactly the cards it reads; values whose meaning the
// two would judge differently (a switch that is not a whole number, an IFL or
// NM the checker would read past) are refused.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/run_flow.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

using cards::ival;
using Card = std::array<float, 16>;

constexpr int STOP_MATERIAL = 5324;

Card card(const char* id, int nmin, int nmax, Card preset = {}) {
  return read_card<16>(U_DECK_IN, id, nmin, nmax, preset);
}

// A card whose values all go to the deck as reals "(10(E12.5,1X))".
Card real_card(const char* id, int nmin, int nmax, int nwrite, Card preset = {}) {
  const Card v = card(id, nmin, nmax, preset);
  write_reals(v, static_cast<std::size_t>(nwrite));
  return v;
}

// A one-value card written as an integer "(20(I5,1X))" (switches, counts).
int int_card(const char* id) {
  const int n = ival(card(id, 1, 1)[0]);
  write_int_record({n});
  return n;
}

// "(I5,1X,6(E12.5,1X),I5)": the integer of value 1, then values 2 to n.
void int_real_record(const Card& v, int n) {
  cards::write_checked(U_DECK, n, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I11)", ival(v[0]),
                fio::arr(v.data() + 1, static_cast<std::size_t>(n - 1)));
}

// A count card, then that many cards of NV reals (none for a count <= 0).
// With NAME the count must lie in LO..HI (refused at its card otherwise).
int counted_cards(const char* id, int nv, const char* name = nullptr, int lo = 0, int hi = 0) {
  const int n = int_card(id);
  if (name != nullptr) cards::check_count(U_DECK_IN, id, name, n, lo, hi, STOP_MATERIAL);
  for (int k = 0; k < n; ++k) real_card(id, nv, nv, nv);
  return n;
}

// The two tables of models 10 and 12 (N1 and N2 rows of three values): the
// solver's models need 1 to 10 rows in each; with ONE_ROW_FORM (model 10) a
// first table of one row stands for both, and the second may be empty.
void two_tables(const char* id, bool one_row_form) {
  const int n1 = counted_cards(id, 3, "N1", 1, 10);
  counted_cards(id, 3, "N2", one_row_form && n1 == 1 ? 0 : 1, 10);
}

[[noreturn]] void refuse(const char* card_id, const std::string& detail) {
  handoff::input_error(card_id, {detail}, STOP_MATERIAL);
}

// A switch that the pre-processor compares as a real and the checker as an
// integer must be a whole number, or the two read different cards.
void whole_switch(const char* card_id, const char* name, float v) {
  if (v != std::trunc(v))
    refuse(card_id, fio::iwrite("(1X,A,' = ',E12.5,' must be a whole number ')", name, v));
}

// A value of the card just read from the main file that has no meaning:
// refused with the user's file and line.
[[noreturn]] void refuse_value(const char* card_id, const std::string& detail) {
  cards::refuse_value(U_DECK_IN, card_id, detail, STOP_MATERIAL);
}

Card elastic_card(const char* card_id) {
  const Card v = real_card(card_id, 2, 2, 2);
  cards::check_elastic_pair(U_DECK_IN, card_id, v[0], v[1], STOP_MATERIAL);
  cards::check_modulus_range(U_DECK_IN, card_id, "E", v[0], STOP_MATERIAL);
  return v;
}

// ---------------------------------------------------------------- models

// Models 2 to 4: the elastic pair and one strength card.
void elastic_and_strength(const std::string& base, int nv) {
  elastic_card((base + "-1").c_str());
  real_card((base + "-2").c_str(), nv, nv, nv);
}

void model5() {
  elastic_card("5.3.2.4.5-1");
  if (int_card("5.3.2.4.5-2") == 1) real_card("5.3.2.4.5-3", 3, 3, 3);
  real_card("5.3.2.4.5-4", 8, 8, 8);
  const Card v = card("5.3.2.4.5-5", 2, 2);
  write_int_record({ival(v[0]), ival(v[1])});
  const int n1 = int_card("5.3.2.4.5-6");
  for (int k = 0; k < n1; ++k) real_card("5.3.2.4.5-7", 2, 2, 2);
  const int n2 = int_card("5.3.2.4.5-8");
  for (int k = 0; k < n2; ++k) real_card("5.3.2.4.5-9", 2, 2, 2);
}

void model7() {
  const Card v = card("5.3.2.4.7-1", 5, 5);
  cards::write_checked(U_DECK, 5, "(2I5,E12.5,2I5)", "(2(I11,1X),E12.5,1X,2(I11,1X))", ival(v[0]), ival(v[1]),
                v[2], ival(v[3]), ival(v[4]));
  real_card("5.3.2.4.7-2", 2, 2, 2);
  real_card("5.3.2.4.7-3", 3, 3, 3);
  counted_cards("5.3.2.4.7-4", 3);
  real_card("5.3.2.4.7-5", 3, 3, 3);
  real_card("5.3.2.4.7-6", 3, 3, 3);
  real_card("5.3.2.4.7-7", 2, 2, 2);
  real_card("5.3.2.4.7-8", 4, 4, 4);
}

void model8() {
  elastic_card("5.3.2.4.8-1");
  real_card("5.3.2.4.8-2", 6, 6, 6);
  real_card("5.3.2.4.8-3", 3, 3, 3);
}

void model9() {
  // The seventh value of card 9-1 has no default of its own: an omitted one
  // is written as 0, which leaves the shear stiffness to its usual rule.
  const Card u = real_card("5.3.2.4.9-1", 6, 7, 7);
  // Without a shear stiffness (u7) G comes from nu = u3.
  if (!(u[6] > 0.0f) && !(u[2] > -1.0f && u[2] < 0.5f))
    refuse_value("5.3.2.4.9-1", fio::iwrite("(' NU = ',E12.5,' must lie between -1 and 0.5 ')", u[2]));
  if (int_card("5.3.2.4.9-2") == 1) real_card("5.3.2.4.9-3", 3, 3, 3);
  const int creep = int_card("5.3.2.4.9-4");
  if (std::abs(creep) > 1)
    handoff::input_error_noloc(
        {fio::liwrite(" Deviatoric creep is not supported for this version ")}, STOP_MATERIAL);
  if (std::abs(creep) == 1) real_card("5.3.2.4.9-5", 2, 3, 3);
}

void model10() {
  const char* id = "5.3.2.4.10";
  const float sw = real_card(id, 1, 1, 1)[0];
  whole_switch(id, "SWITCH", sw);
  real_card(id, 4, 4, 4);
  if (ival(sw) == 2) {
    real_card(id, 1, 1, 1);
    real_card(id, 4, 4, 4);
  }
  two_tables(id, true);
}

void model11() {
  const char* id = "5.3.2.4.11";
  const float nm_value = real_card(id, 1, 1, 1)[0];
  whole_switch(id, "NM", nm_value);
  const int nm = ival(nm_value);
  // The pre-processor reads one more card for NM above 4 than this table does.
  if (nm > 4) refuse(id, fio::iwrite("(\" NM = \",I5,\" is not available \")", nm));
  real_card(id, 3, 4, 4);
  if (nm > 0) {
    Card preset{};
    preset[2] = -1.0f;
    real_card(id, 2, 3, 3, preset);
  }
  if (nm >= 1 && nm <= 3) {
    for (int k = 0; k < 4; ++k) real_card(id, 2, 2, 2);
  } else if (nm == 4) {
    real_card(id, 1, 1, 1);
  }
}

void model12() {
  const char* id = "5.3.2.4.12";
  const Card v = real_card(id, 6, 6, 6);
  if (v[0] != 1.0f || v[4] != 1.0f)
    refuse(id, fio::liwrite(" Only Original Duncan & Chang Model is allowed "));
  two_tables(id, false);
}

void model13() {
  Card preset{};
  preset[3] = preset[4] = 1.0f;
  const Card v = card("5.3.2.4.13", 3, 10, preset);
  cards::write_checked(U_DECK, 10, "(5(E12.5,1X),5I5)", "(5(E12.5,1X),5(I11,1X))", fio::arr(v.data(), 5),
                ival(v[5]), ival(v[6]), ival(v[7]), ival(v[8]), ival(v[9]));
  whole_switch("5.3.2.4.13", "VALUE 10", v[9]);
  if (ival(v[9]) > 0) {
    const Card w = card("5.3.2.4.13-", 11, 11);
    cards::write_checked(U_DECK, 11, "(E12.5,1X,2I5,4(E12.5,1X,E12.5,1X))",
                  "(E12.5,1X,2(I11,1X),4(E12.5,1X,E12.5,1X))", w[0], ival(w[1]), ival(w[2]),
                  fio::arr(w.data() + 3, 8));
  }
}

// Models 14 to 18: the sixty user parameters UPAR(1..60), one card each.
void user_model(int model) {
  const std::string id = "5.3.2.4." + std::to_string(model);
  for (int k = 0; k < 60; ++k) real_card(id.c_str(), 1, 1, 1);
}

void model21() {
  const Card a = real_card("5.3.2.4.21a", 5, 7, 7);
  if (ival(a[4]) == 0) {
    real_card("5.3.2.4.21b", 6, 6, 6);
    real_card("5.3.2.4.21c", 6, 6, 6);
    real_card("5.3.2.4.21d", 7, 7, 7);
  }
}

// The water's bulk modulus (PROPS word 16, the water strain p / Kw): below
// 0 it has no meaning (0 leaves a dry set without water).
void water_modulus(const char* card_id, float kw) {
  cards::check_not_below_zero(U_DECK_IN, card_id, "KW", kw, STOP_MATERIAL);
}

// Cards 5.3.2.3.x selected by IFL.
void ifl_cards(int ifl) {
  if (ifl == 0) {
    Card preset{};
    preset[6] = 1.0f;
    const Card v = real_card("5.3.2.3.1", 5, 8, 8, preset);
    water_modulus("5.3.2.3.1", v[3]);
    whole_switch("5.3.2.3.1", "VALUE 6", v[5]);
    if (ival(v[5]) != 0) real_card("5.3.2.3.1", 6, 6, 6);
    return;
  }
  Card preset{};
  preset[5] = 1.0f;
  const Card v = card("5.3.2.3.2-1", 4, 7, preset);
  int_real_record(v, 7);
  whole_switch("5.3.2.3.2-1", "VALUE 5", v[4]);
  if (ival(v[4]) != 0) real_card("5.3.2.3.2-1", 6, 6, 6);
  int_real_record(card("5.3.2.3.2-2", 7, 7), 7);
  const Card t = card("5.3.2.3.2-3", 7, 7);
  int_real_record(t, 7);
  water_modulus("5.3.2.3.2-3", t[1]);
}

// One material set after its 5.3.2.0 record.
void material_set(State& s, bool first_set) {
  // Title line, written up to its last word (at most 80 columns).
  std::string title(132, ' ');
  fio::fread(U_DECK_IN, "(132A1)", fio::Chars{title.data(), 1, title.size()});
  const int used = cards::DBLANK(title);
  if (used == 0)
    fio::fwrite(U_DECK, "(132A1)", " ");
  else
    fio::fwrite(U_DECK, "(132A1)", fio::Chars{title.data(), 1, static_cast<std::size_t>(used)});

  Card preset{};
  preset[5] = 1.0f;
  const Card common = real_card("5.3.2.2", 3, 6, 6, preset);
  if (first_set) s.pass.grav = common[2];
  // Porosity (value 1) is a volume fraction below 1; the damping factor
  // (value 5) scales the Rayleigh pair and is not negative.
  if (!(common[0] >= 0.0f && common[0] < 1.0f))
    refuse_value("5.3.2.2", fio::iwrite("(' POROSITY = ',E12.5,' must lie in 0 to below 1 ')", common[0]));
  cards::check_not_below_zero(U_DECK_IN, "5.3.2.2", "DAMPING FACTOR", common[4], STOP_MATERIAL);

  const int ifl = int_card("5.3.2.3");
  // The pre-processor reads the IFL = 1 cards for every IFL other than 0.
  if (ifl != 0 && ifl != 1) refuse("5.3.2.3", fio::iwrite("(\" IFL = \",I5,\" is not available \")", ifl));
  ifl_cards(ifl);

  const Card m = card("5.3.2.4", 3, 6);
  int_real_record(m, 6);
  const int model = ival(m[0]);
  switch (model) {
    case 1: elastic_card("5.3.2.4.1"); break;
    case 2: elastic_and_strength("5.3.2.4.2", 1); break;
    case 3: elastic_and_strength("5.3.2.4.3", 6); break;
    case 4: elastic_and_strength("5.3.2.4.4", 7); break;
    case 5: model5(); break;
    case 7: model7(); break;
    case 8: model8(); break;
    case 9: model9(); break;
    case 10: model10(); break;
    case 11: model11(); break;
    case 12: model12(); break;
    case 13: model13(); break;
    case 14: case 15: case 16: case 17: case 18: user_model(model); break;
    case 21: model21(); break;
    default:
      // The location record of this message carries two blanks after the
      // card identifier.
      handoff::input_error_noloc(
          {fio::liwrite(" ERROR IN CARD GROUP 5.3.2.4  "),
           fio::iwrite("(\" MODELNO = \",I5,\" is not available \")", model)},
          STOP_MATERIAL);
  }
}

// True when RECORD holds two numbers, the second 1 or more: the 5.3.2.0
// card of a set that copies another.
bool copy_record(const std::string& record) {
  if (cards::count_items(record, nullptr) != 2) return false;
  float v[2] = {0, 0};
  try {
    fio::liread(record, fio::arr(v, 2));
  } catch (const fio::IoError&) {
    return false;
  }
  return ival(v[1]) >= 1;
}

// Layout look-ahead: the third line of a new-layout set (card 5.3.2.2) holds
// at least 3 values; that of an old-layout set (card 5.3.2.3) one. A deck
// whose first set is a copy has no third line of its own: its first line is
// a copy record and its second line the next set's 5.3.2.0 card (one or two
// values, where an old-layout deck has its 5.3.2.2 card of three or more).
bool new_layout() {
  const std::string first = fio::read_record(U_DECK_IN);
  const std::string second = fio::read_record(U_DECK_IN);
  const int n2 = cards::count_items(second, nullptr);
  if (copy_record(first) && n2 >= 1 && n2 <= 2) {
    fio::backspace(U_DECK_IN, 2);
    return true;
  }
  card("5.3.2.2", 1, 6);
  const bool layout = cards::card_state().last_count >= 2;
  fio::backspace(U_DECK_IN, 3);
  return layout;
}

}  // namespace

void material_set_cards(State& s) {
  const bool new_layout_deck = new_layout();
  for (int k = 1; k <= s.pass.n531; ++k) {
    int matno = k, icopy = 0;
    if (new_layout_deck) {
      const Card v = card("5.3.2.0", 1, 2);
      matno = ival(v[0]);
      icopy = ival(v[1]);
    }
    write_int_record({matno, icopy});
    if (icopy >= 1) continue;  // a copy of set ICOPY: no further card
    material_set(s, k == 1);
  }
}

}  // namespace checker3d
