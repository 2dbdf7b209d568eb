// Parameter cards of a continuum material set by its model number (after
// card 5.3.2.4): the cards of each model in order, their records in the
// checked deck and the checks of models 9, 11 and 12.
#include <algorithm>
#include <string>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using cards::ival;

struct Card {
  float v[8] = {};
};

// Card ID of [nmin, nmax] values with the given presets, written as a real
// record of its nmax values.
Card real_card(const char* id, int nmin, int nmax, Card preset = {}) {
  cards::CKNVAR(U_DECK_IN, id, nmin, nmax, preset.v);
  fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(preset.v, static_cast<std::size_t>(nmax)));
  return preset;
}

// The elastic pair E, nu of a model's first card.
void elastic_card(const char* id) {
  const Card c = real_card(id, 2, 2);
  cards::check_elastic_pair(U_DECK_IN, id, c.v[0], c.v[1], 5324);
  cards::check_modulus_range(U_DECK_IN, id, "E", c.v[0], 5324);
}

// A one-value card written as an integer record; returns the integer.
int int_card(const char* id) {
  Card c;
  cards::CKNVAR(U_DECK_IN, id, 1, 1, c.v);
  write_int_record({ival(c.v[0])});
  return ival(c.v[0]);
}

// A count card and as many cards of `per` values. With NAME the count must
// lie in LO..HI (refused at its card otherwise).
int repeated(const char* count_id, const char* id, int per, const char* name = nullptr, int lo = 0, int hi = 0) {
  const int n = int_card(count_id);
  if (name != nullptr) cards::check_count(U_DECK_IN, count_id, name, n, lo, hi, 5324);
  for (int i = 0; i < n; ++i) real_card(id, per, per);
  return n;
}

// The two tables of models 10 and 12 (N1 and N2 rows of three values): the
// solver's models need 1 to 10 rows in each; with ONE_ROW_FORM (model 10) a
// first table of one row stands for both, and the second may be empty.
void two_tables(const char* id, bool one_row_form) {
  const int n1 = repeated(id, id, 3, "N1", 1, 10);
  repeated(id, id, 3, "N2", one_row_form && n1 == 1 ? 0 : 1, 10);
}

}  // namespace

void material_model_cards(State&, int modelno) {
  switch (modelno) {
    case 1:
      elastic_card("5.3.2.4.1");
      break;
    case 2:
      elastic_card("5.3.2.4.2-1");
      // The constant meridian: the strength is the yield value itself.
      cards::check_above_zero(U_DECK_IN, "5.3.2.4.2-2", "STRENGTH", real_card("5.3.2.4.2-2", 1, 1).v[0], 5324);
      break;
    case 3:
      elastic_card("5.3.2.4.3-1");
      real_card("5.3.2.4.3-2", 6, 6);
      break;
    case 4:
      elastic_card("5.3.2.4.4-1");
      real_card("5.3.2.4.4-2", 7, 7);
      break;
    case 5: {
      elastic_card("5.3.2.4.5-1");
      const int sw5 = int_card("5.3.2.4.5-2");
      if (sw5 == 1) real_card("5.3.2.4.5-3", 3, 3);
      real_card("5.3.2.4.5-4", 8, 8);
      Card c;
      cards::CKNVAR(U_DECK_IN, "5.3.2.4.5-5", 2, 2, c.v);
      write_int_record({ival(c.v[0]), ival(c.v[1])});
      repeated("5.3.2.4.5-6", "5.3.2.4.5-7", 2);
      repeated("5.3.2.4.5-8", "5.3.2.4.5-9", 2);
      break;
    }
    case 7: {
      Card c;
      cards::CKNVAR(U_DECK_IN, "5.3.2.4.7-1", 5, 5, c.v);
      cards::write_checked(U_DECK, 5, "(2I5,E12.5,2I5)", "(2(I11,1X),E12.5,1X,2(I11,1X))", ival(c.v[0]),
                           ival(c.v[1]), c.v[2], ival(c.v[3]), ival(c.v[4]));
      real_card("5.3.2.4.7-2", 2, 2);
      real_card("5.3.2.4.7-3", 3, 3);
      repeated("5.3.2.4.7-4", "5.3.2.4.7-4", 3);
      real_card("5.3.2.4.7-5", 3, 3);
      real_card("5.3.2.4.7-6", 3, 3);
      real_card("5.3.2.4.7-7", 2, 2);
      real_card("5.3.2.4.7-8", 4, 4);
      break;
    }
    case 8:
      elastic_card("5.3.2.4.8-1");
      real_card("5.3.2.4.8-2", 6, 6);
      real_card("5.3.2.4.8-3", 3, 3);
      break;
    case 9: {
      // An omitted seventh value is 0: a value left from the set's earlier
      // cards would reach the pre-processor as a parameter.
      // Without a shear stiffness (value 7) G comes from nu = value 3.
      if (const Card u = real_card("5.3.2.4.9-1", 6, 7); !(u.v[6] > 0.0f) && !(u.v[2] > -1.0f && u.v[2] < 0.5f))
        cards::refuse_value(U_DECK_IN, "5.3.2.4.9-1",
                            fio::iwrite("(' NU = ',E12.5,' must lie between -1 and 0.5 ')", u.v[2]), 5324);
      const int sw9 = int_card("5.3.2.4.9-2");
      if (sw9 == 1) real_card("5.3.2.4.9-3", 3, 3);
      const int icreep = int_card("5.3.2.4.9-4");
      if (icreep < -1 || icreep > 1)
        handoff::input_error_noloc({fio::liwrite(" Deviatoric creep is not supported for this version ")},
                                   5324);
      if (icreep != 0) real_card("5.3.2.4.9-5", 2, 3);
      break;
    }
    case 10: {
      const int sw10 = ival(real_card("5.3.2.4.10", 1, 1).v[0]);
      real_card("5.3.2.4.10", 4, 4);
      if (sw10 == 2) {
        real_card("5.3.2.4.10", 1, 1);
        real_card("5.3.2.4.10", 4, 4);
      }
      two_tables("5.3.2.4.10", true);
      break;
    }
    case 11: {
      const int sw11 = ival(real_card("5.3.2.4.11", 1, 1).v[0]);
      // The pre-processor knows the forms 0 to 4 only.
      if (sw11 > 4)
        handoff::input_error("5.3.2.4.11",
                             {fio::iwrite("(\" SW11 = \",I11,\" is not available \")", sw11)}, 5324);
      real_card("5.3.2.4.11", 3, 4);
      if (sw11 > 0) {
        Card preset;
        preset.v[2] = -1.0f;
        real_card("5.3.2.4.11", 2, 3, preset);
      }
      if (sw11 >= 1 && sw11 <= 3)
        for (int i = 0; i < 4; ++i) real_card("5.3.2.4.11", 2, 2);
      if (sw11 == 4) real_card("5.3.2.4.11", 1, 1);
      break;
    }
    case 12: {
      const Card c = real_card("5.3.2.4.12", 6, 6);
      if (c.v[0] != 1.0f || c.v[4] != 1.0f)
        handoff::input_error("5.3.2.4.12", {fio::liwrite(" Only Original Duncan & Chang Model is allowed ")},
                             5324);
      two_tables("5.3.2.4.12", false);
      break;
    }
    case 14:
    case 15:
    case 16:
    case 17:
    case 18: {
      const std::string id = "5.3.2.4." + std::to_string(modelno);
      for (int i = 0; i < 60; ++i) real_card(id.c_str(), 1, 1);
      break;
    }
    case 21: {
      const Card a = real_card("5.3.2.4.21a", 5, 7);
      if (ival(a.v[4]) == 0) {
        real_card("5.3.2.4.21b", 6, 6);
        real_card("5.3.2.4.21c", 6, 6);
        real_card("5.3.2.4.21d", 7, 7);
      }
      break;
    }
    default:
      // The location record of this message carries two blanks after the
      // card identifier.
      handoff::input_error_noloc({fio::liwrite(" ERROR IN CARD GROUP 5.3.2.4  "),
                                  fio::iwrite("(\" MODELNO = \",I5,\" is not available \")", modelno)},
                                 5324);
  }
}

}  // namespace checker2d
