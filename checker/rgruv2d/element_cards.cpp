// Card group 5: the continuum element count, card 5.2, the material sets
// (with or without their 5.3.2.0 cards, found by looking ahead), the element
// cards of the mesh file with the per-element tables, and groups 5.5 to 5.7.
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using cards::ival;

// The third record after card 5.3.1: a card 5.3.2.2 (two values or more)
// when the sets begin with their 5.3.2.0 cards, else the single value of
// card 5.3.2.3. Nothing is written; unit 5 is stepped back.
int sets_have_number_cards() {
  fio::read_record(U_DECK_IN);
  fio::read_record(U_DECK_IN);
  float v[6] = {};
  cards::CKNVAR(U_DECK_IN, "5.3.2.2", 1, 6, v);
  const int n = cards::card_state().last_count;
  fio::backspace(U_DECK_IN, 3);
  return n < 2 ? 0 : 1;
}

// One material set k (1..NMAT).
void material_set(State& s, int k) {
  PassState& p = s.pass;
  float v[8] = {};
  int matno = k, icopy = 0;
  if (p.i5320 == 1) {
    v[1] = 0;
    cards::CKNVAR(U_DECK_IN, "5.3.2.0", 1, 2, v);
    matno = ival(v[0]);
    icopy = ival(v[1]);
  }
  write_int_record({matno, icopy});
  if (matno < 1 || matno > 1000)
    handoff::input_error("5.3.2.0", {fio::iwrite("(\" MATNO = \",I11,\" is outside 1 to 1000 \")", matno)},
                         5320);
  if (icopy >= 1) return;

  std::string title(132, ' ');
  fio::fread(U_DECK_IN, "(132A1)", fio::Chars{title.data(), 1, title.size()});
  write_title(title);

  v[2] = 9.81f;
  v[3] = v[4] = 0;
  v[5] = 1.0f;
  cards::CKNVAR(U_DECK_IN, "5.3.2.2", 3, 6, v);
  fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 6));
  if (k == 1) p.grav1 = v[2];
  // Porosity (value 1) is a volume fraction below 1; the damping factor
  // (value 5) scales the Rayleigh pair and is not negative.
  if (!(v[0] >= 0.0f && v[0] < 1.0f))
    cards::refuse_value(U_DECK_IN, "5.3.2.2",
                        fio::iwrite("(' POROSITY = ',E12.5,' must lie in 0 to below 1 ')", v[0]), 5322);
  cards::check_not_below_zero(U_DECK_IN, "5.3.2.2", "DAMPING FACTOR", v[4], 5322);

  cards::CKNVAR(U_DECK_IN, "5.3.2.3", 1, 1, v);
  const int kprop = ival(v[0]);
  write_int_record({kprop});
  if (kprop == 0) {
    v[5] = 0;
    v[6] = 1.0f;
    v[7] = 0;
    cards::CKNVAR(U_DECK_IN, "5.3.2.3.1", 5, 8, v);
    fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 8));
    if (ival(v[5]) != 0) {
      cards::CKNVAR(U_DECK_IN, "5.3.2.3.1", 6, 6, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 6));
    }
  } else if (kprop == 1) {
    auto write_i6e = [&] {
      cards::write_checked(U_DECK, 7, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I5)", ival(v[0]),
                           fio::arr(v + 1, 6));
    };
    v[4] = 0;
    v[5] = 1.0f;
    v[6] = 0;
    cards::CKNVAR(U_DECK_IN, "5.3.2.3.2-1", 4, 7, v);
    write_i6e();
    if (ival(v[4]) != 0) {
      cards::CKNVAR(U_DECK_IN, "5.3.2.3.2-1", 6, 6, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 6));
    }
    cards::CKNVAR(U_DECK_IN, "5.3.2.3.2-2", 7, 7, v);
    write_i6e();
    cards::CKNVAR(U_DECK_IN, "5.3.2.3.2-3", 7, 7, v);
    write_i6e();
  } else {
    // The pre-processor reads property cards for any other value.
    handoff::input_error("5.3.2.3", {fio::iwrite("(\" KPROP = \",I11,\" is not available \")", kprop)},
                         5323);
  }

  v[3] = v[4] = v[5] = 0;
  cards::CKNVAR(U_DECK_IN, "5.3.2.4", 3, 6, v);
  p.modelno = ival(v[0]);
  cards::write_checked(U_DECK, 6, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I5)", p.modelno,
                       fio::arr(v + 1, 5));
  material_model_cards(s, p.modelno);
}

[[noreturn]] void refuse_record(const std::string& detail) { cards::refuse_value(U_TMESH, "5.4", detail, 54); }

// The values of an element record that no element routine of the solver
// takes: a kind above 4 (continuum below 1, joints 1 to 4, the side their
// local order starts at), KF other than 0 (pore fluid) and 1 (dry),
// integration orders outside the rules of 1 to 4 points.
void check_element(int nel, int ks, int kf, int intr, int ints) {
  if (ks > 4) refuse_record(fio::iwrite("(' ELEMENT ',I6,': KS = ',I11,' has no element routine ')", nel, ks));
  if (kf != 0 && kf != 1) refuse_record(fio::iwrite("(' ELEMENT ',I6,': KF = ',I11,' must be 0 or 1 ')", nel, kf));
  for (const auto& [name, order] : {std::pair{"INTR", intr}, std::pair{"INTS", ints}})
    if (order < 1 || order > 4)
      refuse_record(fio::iwrite("(' ELEMENT ',I6,': ',A,' = ',I11,' must be 1 to 4 ')", nel, name, order));
}

// Element card 5.4: NEL, eight nodes, MATC KS KF INTR INTS, TBJWL.
void element_card(State& s) {
  float v[15] = {};
  cards::CKNVAR(U_TMESH, "5.4", 15, 15, v);
  std::array<int, 14> ints;
  for (int i = 0; i < 14; ++i) ints[i] = ival(v[i]);
  cards::write_checked(U_DECK, 15, "(1X,I6,1X,13(I5,1X),(E12.5,1X))", "(1X,I11,1X,13(I11,1X),(E12.5,1X))",
                       ints, v[14]);
  // |NEL| indexes the per-element tables, whose entries hold one byte.
  const int nel = ints[0];
  if (nel == 0 || std::abs(nel) > MAX_ELEM)
    handoff::input_error("5.4", {fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", nel)}, 54);
  const int kf = ints[11];
  if (kf < -128 || kf > 127)
    handoff::input_error("5.4", {fio::iwrite("(\" KF = \",I11,\" does not fit -128 to 127 \")", kf)}, 54);
  const int n = std::abs(nel);
  const int ks = ints[10];
  if (nel > 0) check_element(nel, ks, kf, ints[12], ints[13]);
  // The pre-processor integrates every element at 2 x 2 points, where a
  // spherically symmetric quadrilateral with mid-side nodes has zero-energy
  // radial modes (the solver would solve a singular system).
  const bool midside = s.pass.kopt3 == 1 || ints[5] != 0 || ints[6] != 0 || ints[7] != 0 || ints[8] != 0;
  if (nel > 0 && ks < 1 && s.pass.card52_v1 == 3 && ints[4] != 0 && midside)
    handoff::input_error("5.4",
                         {fio::iwrite("(' ELEMENT ',I6,': a quadrilateral with mid-side nodes ')", nel),
                          " has zero-energy modes in spherical symmetry (5.2) ",
                          fio::liwrite(" AT " + cards::user_line(U_TMESH))},
                         54);
  s.pass.elkind[n] = ks >= 1 && ks <= 4 ? 4 : 1;
  s.pass.elkf[n] = static_cast<std::int8_t>(kf);
}

}  // namespace

void continuum_element_cards(State& s) {
  PassState& p = s.pass;
  float v[8] = {};
  cards::CKNVAR(U_DECK_IN, "5.1", 1, 1, v);
  p.ncont = ival(v[0]);
  write_int_record({p.ncont});
  p.keydim.mesh.ncont = p.ncont;
  if (p.ncont == 0) return;
  if (p.ncont > MAX_ELEM)
    handoff::input_error_noloc({fio::liwrite(" Max number of continuum elements is limited to 99990")}, 100);
  // A negative count would reach KEYDIM.TMP and size the pre-processor's tables.
  cards::check_not_negative(0, "5.1", "NCONT", p.ncont, 51);

  v[2] = 0;
  cards::CKNVAR(U_DECK_IN, "5.2", 2, 3, v);
  write_int_record({ival(v[0]), ival(v[1]), ival(v[2])});
  p.card52_v1 = ival(v[0]);
  p.card52_v2 = ival(v[1]);

  cards::CKNVAR(U_DECK_IN, "5.3.1", 1, 1, v);
  p.nmat = ival(v[0]);
  write_int_record({p.nmat});
  // A negative count would skip the sets and let a later card read them.
  cards::check_not_negative(0, "5.3.1", "NMAT", p.nmat, 531);
  p.i5320 = p.nmat > 0 ? sets_have_number_cards() : 0;
  trace::WDEBUG(9, 1);
  for (int k = 1; k <= p.nmat; ++k) material_set(s, k);
  trace::WDEBUG(10, 1);

  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  for (int i = 0; i < p.ncont; ++i) element_card(s);
  trace::WDEBUG(11, 1);

  cards::CKNVAR(U_DECK_IN, "5.5.1", 1, 1, v);
  p.n552 = ival(v[0]);
  write_int_record({p.n552});
  cards::check_not_negative(0, "5.5.1", "N552", p.n552, 551);
  p.keydim.sides.n552 = p.n552;
  for (int i = 0; i < p.n552; ++i) {
    cards::CKNVAR(U_DECK_IN, "5.5.2", 5, 5, v);
    write_int_record({ival(v[0]), ival(v[1]), ival(v[2]), ival(v[3]), ival(v[4])});
  }

  cards::CKNVAR(U_DECK_IN, "5.6.1", 1, 1, v);
  const int n561 = ival(v[0]);
  write_int_record({n561});
  if (n561 > 0)
    for (int i = 0; i < p.ncont; ++i) {
      cards::CKNVAR(U_DECK_IN, "5.6.2", 4, 4, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 4));
    }

  cards::CKNVAR(U_DECK_IN, "5.6.3", 1, 1, v);
  p.i563 = ival(v[0]);
  write_int_record({p.i563});
  p.keydim.sides.i563 = p.i563;
  if (p.i563 > 0)
    for (int i = 0; i < p.ncont; ++i) {
      cards::CKNVAR(U_DECK_IN, "5.6.4", 1, 1, v);
      fio::fwrite(U_DECK, "(5(E14.7,1X))", v[0]);
    }

  v[1] = 0;
  cards::CKNVAR(U_DECK_IN, "5.7.1", 1, 2, v);
  p.n5721 = ival(v[0]);
  write_int_record({p.n5721, ival(v[1])});
  cards::check_not_negative(0, "5.7.1", "N5721", p.n5721, 571);
  p.keydim.sides.n5721 = p.n5721;
  for (int i = 0; i < p.n5721; ++i) {
    cards::CKNVAR(U_DECK_IN, "5.7.2.1", 7, 7, v);
    fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, 7));
    // Value 3 names a force history (0 or below: a constant traction).
    if (ival(v[2]) > 0) p.traction_histories.push_back({ival(v[2]), cards::user_line(U_DECK_IN)});
  }
}

}  // namespace checker2d
