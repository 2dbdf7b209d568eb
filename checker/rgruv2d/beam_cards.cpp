// Card group 6: the beam count, the beam kind with its section and material
// data (NBLT 0 to 3), and the beam element records of the mesh file.
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checker2d {

namespace {

using cards::ival;

constexpr float kBig = 1.0e30f;

// Holds the longest card of the group, the 12 values of 6.3.2.2.1. Fields start at 0, which serves
// as the default of optional fields without a preset of their own.
struct Card {
  float v[12] = {};
};

// PRESET comes by value, so the read fills a copy and the caller's defaults stay as set. NMAX must
// not exceed the 12 fields of a Card.
Card card(const char* id, int nmin, int nmax, Card preset = {}) {
  cards::CKNVAR(U_DECK_IN, id, nmin, nmax, preset.v);
  return preset;
}

void reals(const Card& c, int n) { fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(c.v, static_cast<std::size_t>(n))); }

// Reals echoed with the "(8(E12.5,1X),I5)" record of the group.
void reals8(const Card& c, int n) {
  // Callers pass at most 8 values, so the I5 is not reached; a ninth would put a real into an
  // integer field.
  fio::fwrite(U_DECK, "(8(E12.5,1X),I5)", fio::arr(c.v, static_cast<std::size_t>(n)));
}

// Integers INT S(1..ni), then reals S(ni+1..ni+nr), with FMT (wide form when
// a field would touch its neighbour or overflow).
void mixed(const Card& c, int ni, int nr, const char* fmt, const char* wide) {
  // Cards are read wholly as reals, so the leading NI fields are converted here to fit the integer
  // edit descriptors.
  std::vector<int> ints(static_cast<std::size_t>(ni));
  for (int i = 0; i < ni; ++i) ints[static_cast<std::size_t>(i)] = ival(c.v[i]);
  cards::write_checked(U_DECK, ni + nr, fmt, wide, ints, fio::arr(c.v + ni, static_cast<std::size_t>(nr)));
}

// The count is echoed before the caller sees it, so its deck record precedes whatever check or
// loop depends on it.
int count_card(const char* id) {
  const Card c = card(id, 1, 1);
  write_int_record({ival(c.v[0])});
  return ival(c.v[0]);
}

// The errors of this group carry their own banners (of 50 and 48
// characters besides the common one of 52).
[[noreturn]] void beam_error(const char* banner, const std::string& location, const std::string& detail,
                             int code) {
  fio::lwrite(U_DECK, banner);
  fio::lwrite(U_DECK, location);
  fio::write_record(U_DECK, detail);
  handoff::DODIALOG2(U_DECK, 3);
  handoff::END_PROG(U_STATUS, 1);
  platform::stop(code);
}

constexpr const char* kBanner50 = "************* ERROR IN THE USER INPUT ************";
constexpr const char* kBanner48 = "*********** ERROR IN THE USER INPUT ************";

// The shape card of a section of the section table.
void shape_card(int nstype) {
  // N is both the minimum and the maximum count of the shape card, so each section type takes
  // exactly its own number of dimensions.
  int n = 0;
  switch (nstype) {
    // Type 1 has no shape card; reading one here would swallow the next section's card.
    case 1: return;
    case 2: case 9: n = 2; break;
    case 3: case 10: n = 4; break;
    case 4: case 15: n = 6; break;
    case 5: n = 8; break;
    case 6: case 11: n = 3; break;
    case 7: case 8: n = 7; break;
    case 19: case 20: n = 5; break;
    case 16:
      reals(card("6.3.2.2.2-1", 6, 6), 6);
      reals(card("6.3.2.2.2-2", 4, 4), 4);
      return;
    // beam_error does not return, so N is never 0 at the read below.
    default:
      beam_error(kBanner50, " ERROR IN CARD GROUP 6.3.2.2.2 ",
                 fio::iwrite("(\" NSTYPE = \",I5,\" is not available \")", nstype), 6322);
  }
  const Card c = card("6.3.2.2.2", n, n);
  reals(c, n);
  cards::check_section_dimensions(U_DECK_IN, "6.3.2.2.2", nstype, c.v, 6322);
}

void section_table(const State& s) {
  trace::WDEBUG(13.01f, 2);
  // KOPTC 0 or 2 gives three records of 2 values; any other value gives records of 8, 3 and 3.
  const bool long_form = !(s.run.koptc == 0 || s.run.koptc == 2);
  const int counts[3] = {long_form ? 8 : 2, long_form ? 3 : 2, long_form ? 3 : 2};
  // The concrete, steel and bar moduli: the concrete's is above 0, steel
  // and bars may be left out with 0.
  bool concrete = true;
  for (int n : counts) {
    // The size of V sets how many values the list read takes, so it must match the count exactly.
    std::vector<float> v(static_cast<std::size_t>(n));
    fio::lread(U_DECK_IN, v);
    fio::fwrite(U_DECK, "(10(E12.5,1X))", v);
    cards::check_beam_material(U_DECK_IN, "6.3.1", v[0], v[1], 631, !concrete);
    concrete = false;
  }
  const int ntns = count_card("6.3.2.1");
  for (int i = 0; i < ntns; ++i) {
    Card p;
    p.v[9] = 0;
    p.v[10] = p.v[11] = kBig;
    Card c = card("6.3.2.2.1", 9, 12, p);
    const int nstype = ival(c.v[3]);
    // The cap changes the card itself, so the deck receives it too: 25 on the card is written as
    // 20.
    if (ival(c.v[4]) > 20) c.v[4] = 20.0f;
    if (c.v[8] == 0) c.v[8] = 1.0f;
    // All 12 fields are written even when the card held only 9, so the deck record has a fixed
    // length.
    mixed(c, 6, 6, "(6(I5,1X),6(E12.5,1X))", "(6(I11,1X),6(E12.5,1X))");
    shape_card(nstype);
  }
}

void layered_sections() {
  trace::WDEBUG(13.02f, 2);
  const int nmat = count_card("6.4.1.1");
  for (int i = 0; i < nmat; ++i) {
    const Card c = card("6.4.1.2.1", 2, 3);
    const int model = ival(c.v[1]);
    write_int_record({ival(c.v[0]), model, ival(c.v[2])});
    // The material's first card gives E.
    if (model == 1) {
      const Card e = card("6.4.1.2.2", 2, 2);
      reals(e, 2);
      cards::check_beam_material(U_DECK_IN, "6.4.1.2.2", e.v[0], e.v[1], 6412);
    } else if (model == 2 || model == 3) {
      const Card e = card("6.4.1.2.2-1", 2, 2);
      reals(e, 2);
      cards::check_beam_material(U_DECK_IN, "6.4.1.2.2-1", e.v[0], e.v[1], 6412);
      // Model 2 has one value on its second card, model 3 has six.
      const int n = model == 2 ? 1 : 6;
      reals(card("6.4.1.2.2-2", n, n), n);
    } else {
      beam_error(kBanner48, " ERROR IN CARD GROUP 6.4.1.2.1 ",
                 fio::iwrite("(\" MODELNO = \",I5,\" is not available \")", model), 64121);
    }
  }
  const int nsec = count_card("6.4.2.1");
  for (int i = 0; i < nsec; ++i) {
    Card p;
    p.v[7] = 0;
    p.v[8] = p.v[9] = kBig;
    Card c = card("6.4.2.2.1", 7, 10, p);
    if (c.v[6] == 0) c.v[6] = 1.0f;
    mixed(c, 3, 7, "(3(I5,1X),7(E12.5,1X))", "(3(I11,1X),7(E12.5,1X))");
    long layers = 0;
    for (const char* id : {"6.4.2.2.2-1", "6.4.2.2.2-2", "6.4.2.2.2-3"}) {
      const Card l = card(id, 4, 4);
      // Only two reals follow the two integers, so the write ends before the last two real fields
      // of the format.
      mixed(l, 2, 2, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))");
      // The second integer of each of the three cards adds to the section's layers: 8 + 8 + 4 = 20
      // passes, 8 + 8 + 5 = 21 is refused.
      layers += ival(l.v[1]);
    }
    if (layers > 20)
      beam_error(kBanner48, " ERROR IN CARD GROUP 6.4.2.2.2 ", fio::liwrite(" TOTAL NUMBER OF LAYERS EXCEEDS 20 "),
                 64222);
    const int n = count_card("6.4.2.2.3");
    if (n > 0) {
      // This second count is only echoed; the number of pairs that follow comes from card
      // 6.4.2.2.3.
      count_card("6.4.2.2.4-1");
      for (int k = 0; k < n; ++k) reals(card("6.4.2.2.4-2", 2, 2), 2);
    }
  }
}

void kind_two() {
  trace::WDEBUG(13.03f, 2);
  const int m = count_card("6.5.1.1");
  for (int i = 0; i < m; ++i) {
    Card p;
    p.v[7] = 0;
    Card c = card("6.5.1.2", 7, 8, p);
    if (c.v[6] == 0) c.v[6] = 1.0f;
    // This must come after the zero default, since it overrides any value: with field 3 equal to
    // 3, a 0 becomes 1 and then -1.
    if (c.v[2] == 3.0f) c.v[6] = -1.0f;
    mixed(c, 5, 3, "(5(I5,1X),3(E12.5,1X))", "(5(I11,1X),3(E12.5,1X))");
    reals8(card("6.5.1.3", 3, 7), 7);
  }
}

void kind_three() {
  trace::WDEBUG(13.04f, 2);
  const int m = count_card("6.6.1.1");
  Card p1;
  // Fields 5 to 8 default to 1, while fields 3 and 4, also optional, stay at 0.
  p1.v[4] = p1.v[5] = p1.v[6] = p1.v[7] = 1.0f;
  // These two cards occur once, between the count and the first section, and are read even when
  // the count is 0.
  reals8(card("6.6.1.2-1", 2, 8, p1), 8);
  reals8(card("6.6.1.2-2", 2, 3), 3);
  for (int i = 0; i < m; ++i) {
    Card p;
    p.v[7] = 0;
    p.v[8] = p.v[9] = kBig;
    Card c = card("6.6.1.3", 7, 10, p);
    if (c.v[6] == 0) c.v[6] = 1.0f;
    mixed(c, 4, 6, "(4(I5,1X),6(E12.5,1X))", "(4(I11,1X),6(E12.5,1X))");
    reals8(card("6.6.1.4-1", 5, 5), 5);
    reals8(card("6.6.1.4-2", 5, 5), 5);
  }
}

}  // namespace

void beam_cards(State& s) {
  PassState& p = s.pass;
  p.nbeam = count_card("6.1");
  p.keydim.mesh.nbeam = p.nbeam;
  trace::WDEBUG(12, 1);
  // Without beams the group ends at its count card, and the mesh file is left at its current
  // record.
  if (p.nbeam == 0) return;
  // Continuum and beam elements share one limit, so the sum is tested: 99000 + 1000 is refused
  // though each count alone would fit.
  if (static_cast<long>(p.ncont) + p.nbeam > MAX_ELEM) {
    trace::WDEBUG(12.01f, 2);
    handoff::input_error_noloc({fio::liwrite(" Max. total number of elements is limited to 99990 ")}, 61);
  }
  // A negative count would reach KEYDIM.TMP and size the pre-processor's tables.
  cards::check_not_negative(0, "6.1", "NBEAM", p.nbeam, 61);

  // Up to six values are accepted, but only the first three go to the deck.
  const Card c = card("6.2", 3, 6);
  const int nblt = ival(c.v[2]);
  write_int_record({ival(c.v[0]), ival(c.v[1]), nblt});
  // NBTYPE selects one of the four beam formulations, 0 to 3.
  cards::check_count(U_DECK_IN, "6.2", "NBTYPE", ival(c.v[0]), 0, 3, 62);
  trace::WDEBUG(13, 1);
  switch (nblt) {
    case 0: section_table(s); break;
    case 1: layered_sections(); break;
    case 2: kind_two(); break;
    case 3: kind_three(); break;
    default:
      trace::WDEBUG(13.05f, 2);
      handoff::input_error("6.2", {fio::iwrite("(\" NBLT = \",I5,\" is not available \")", nblt)}, 62);
  }

  trace::WDEBUG(14, 1);
  // Two records stand ahead of the beam records and are dropped; skipping fewer would hand one of
  // them to the element read.
  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  for (int i = 0; i < p.nbeam; ++i) {
    // A fresh Card for each beam keeps an omitted fifth value at 0 instead of carrying over the
    // previous beam's.
    Card b;
    cards::CKNVAR(U_TMESH, "6.5", 4, 5, b.v);
    std::vector<int> ints(5);
    for (int k = 0; k < 5; ++k) ints[static_cast<std::size_t>(k)] = ival(b.v[k]);
    cards::write_checked(U_DECK, 5, "(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", ints);
    // |NEL| indexes the per-element tables.
    if (ints[0] == 0 || std::abs(ints[0]) > MAX_ELEM)
      handoff::input_error("6.5", {fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", ints[0])}, 65);
    // The range check above must come first, as this indexes by |NEL|: -7 marks entry 7. Kind 2 is
    // what DEFAULT_XYPLOT looks up to choose the beam plot requests.
    p.elkind[static_cast<std::size_t>(std::abs(ints[0]))] = 2;
  }
}

}  // namespace checker2d
