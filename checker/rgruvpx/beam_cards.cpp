// Card group 6: the beam count and limit, the beam type card and the
// materials and sections of the four input forms (NBLT 0 to 3), then the
// beam records of the mesh file.
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/mesh_records.h"
#include "common/cards/cards.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;

// Form 0 cuts a larger layer count down to this value, while form 1 refuses a section whose parts
// add up to more.
constexpr int kMaxLayers = 20;
constexpr int kMaxBars = 5;  // bar pairs of the solver's bar set

// Every form reads its cards through here into the same buffer v. A slot between nmin and nmax may
// be left out of the card, so callers set its default just before the read; otherwise a value of
// an earlier card would stand there.
void card(const char* id, int nmin, int nmax, float* v) { cards::CKNVAR(U_DECK_IN, id, nmin, nmax, v); }

// A count card "(10(I5,1X))"; a section count names rows of the
// pre-processor's 50-row section tables.
int section_count(const char* id, float* v) {
  card(id, 1, 1, v);
  const int n = ival(v[0]);
  // The count goes to the deck before the limit is tested, so a refused deck still shows the
  // number that was read.
  write_ints({n});
  if (n > MAX_SETS)
    refuse(id, fio::iwrite("(' Number of sections = ',I11,' is above 50 ')", n), card_code(id), U_DECK_IN);
  return n;
}

// The section number of a section card: 1 to the section count.
void section_number(const char* id, int msec, int nsec) {
  if (msec < 1 || msec > nsec)
    refuse(id, fio::iwrite("(' MSEC = ',I11,' : sections are 1 to ',I11)", msec, nsec), card_code(id),
           U_DECK_IN);
}

// Value count of the dimension card of form-0 section type NSTYPE; 0 for
// type 1 (an unlined part: no dimension card), -1 for a type that does not
// exist.
int dimension_count(int nstype) {
  switch (nstype) {
    case 1: return 0;
    case 2: case 9: return 2;
    case 3: case 10: return 4;
    case 4: case 15: return 6;
    case 5: return 8;
    case 6: case 11: return 3;
    case 7: case 8: return 7;
    case 19: case 20: return 5;
    // Type 16 also falls here; form0 reads its two cards and moves on before it asks for a count.
    default: return -1;
  }
}

// Reads three material cards, then for each section a general card and the dimension card or cards
// its type calls for.
void form0(State& s, float* v) {
  PassState& p = s.pass;
  trace::WDEBUG(12.01f, 2);
  // The three material cards: list-directed, without a count check.
  const bool two = p.nmage == 0 || p.nmage == 2;
  // True for the first card only. It is cleared at the end of the first turn, so the check gets
  // its last argument as false once and then true twice.
  bool concrete = true;
  for (const int n : {two ? 2 : 8, two ? 2 : 3, two ? 2 : 3}) {
    fio::lread(U_DECK_IN, fio::arr(v, static_cast<std::size_t>(n)));
    write_reals(v, n);
    // Ec above 0; Es and Er 0 or above (a section may have no steel).
    cards::check_beam_material(U_DECK_IN, "6.3.1", v[0], v[1], 631, !concrete);
    concrete = false;
  }
  p.nsections = section_count("6.3.2.1", v);
  trace::WDEBUG(12.02f, 2);
  for (int k = 0; k < p.nsections; ++k) {
    // Set again for each section, since the dimension cards read in between reuse v.
    v[8] = v[9] = 1.0E30f;
    card("6.3.2.2.1", 8, 10, v);
    // Done before the integers are copied, so the deck receives the reduced count: 25 layers are
    // written as 20.
    if (ival(v[4]) > kMaxLayers) v[4] = static_cast<float>(kMaxLayers);
    if (v[7] == 0.0f) v[7] = 1.0f;
    // The copy also keeps the section number and NSTYPE for the tests below, after v has been
    // overwritten by the next card.
    std::vector<int> ints(6);
    for (int i = 0; i < 6; ++i) ints[static_cast<std::size_t>(i)] = ival(v[i]);
    cards::write_checked(U_DECK, 10, "(6(I5,1X),4(E12.5,1X))", "(6(I11,1X),4(E12.5,1X))", ints, fio::arr(v + 6, 4));
    section_number("6.3.2.2.1", ints[0], p.nsections);
    const int nstype = ints[3];
    if (nstype == 16) {
      card("6.3.2.2.2-1", 6, 6, v);
      write_reals(v, 6);
      card("6.3.2.2.2-2", 4, 4, v);
      write_reals(v, 4);
      continue;
    }
    const int n = dimension_count(nstype);
    if (n < 0)
      refuse_as(BANNER50, " ERROR IN CARD GROUP 6.3.2.2.2 ",
                fio::iwrite("(\" NSTYPE = \",I5,\" IS NOT AVAILABLE \")", nstype), 6322);
    // Type 1 has no dimension card; reading one here would consume the next section's card.
    if (n == 0) continue;
    card("6.3.2.2.2", n, n, v);
    write_reals(v, n);
    cards::check_section_dimensions(U_DECK_IN, "6.3.2.2.2", nstype, v, 6322);
  }
  trace::WDEBUG(12.03f, 2);
}

// Materials come first because the section parts refer to them by number. Each section then takes
// its general card, three part cards, a bar count and, if there are bars, the bar cards.
void form1(State& s, float* v) {
  PassState& p = s.pass;
  trace::WDEBUG(12.04f, 2);
  card("6.4.1.1", 1, 1, v);
  const int nmat = ival(v[0]);
  write_ints({nmat});
  trace::WDEBUG(12.05f, 2);
  for (int m = 0; m < nmat; ++m) {
    v[2] = 0;
    card("6.4.1.2.1", 2, 3, v);
    const int matno = ival(v[0]), modelno = ival(v[1]);
    write_ints({matno, modelno, ival(v[2])});
    if (matno < 1 || matno > MAX_SETS)
      refuse("6.4.1.2.1", fio::iwrite("(' Material number = ',I11,' is outside 1 to 50 ')", matno), 64121, U_DECK_IN);
    // Marks the number as defined for the part cards below. The range test above must come first,
    // as matno is the index.
    p.beam_set[static_cast<std::size_t>(matno)] = true;
    switch (modelno) {
      case 1:
        card("6.4.1.2.2", 2, 2, v);
        write_reals(v, 2);
        cards::check_beam_material(U_DECK_IN, "6.4.1.2.2", v[0], v[1], 6412);
        break;
      case 2:
      case 3:
        card("6.4.1.2.2-1", 2, 2, v);
        write_reals(v, 2);
        cards::check_beam_material(U_DECK_IN, "6.4.1.2.2-1", v[0], v[1], 6412);
        // Models 2 and 3 share the first card and differ in the second: one value for model 2, six
        // for model 3.
        card("6.4.1.2.2-2", modelno == 2 ? 1 : 6, modelno == 2 ? 1 : 6, v);
        write_reals(v, modelno == 2 ? 1 : 6);
        break;
      default:
        refuse_as(BANNER48, " ERROR IN CARD GROUP 6.4.1.2.1 ",
                  fio::iwrite("(\" MODELNO = \",I5,\" IS NOT AVAILABLE \")", modelno), 64121);
    }
  }
  trace::WDEBUG(12.06f, 2);
  p.nsections = section_count("6.4.2.1", v);
  for (int k = 0; k < p.nsections; ++k) {
    v[6] = v[7] = 1.0E30f;
    card("6.4.2.2.1", 6, 8, v);
    if (v[5] == 0.0f) v[5] = 1.0f;
    cards::write_checked(U_DECK, 8, "(3(I5,1X),5(E12.5,1X))", "(3(I11,1X),5(E12.5,1X))", ival(v[0]), ival(v[1]),
                         ival(v[2]), fio::arr(v + 3, 5));
    section_number("6.4.2.2.1", ival(v[0]), p.nsections);
    int layers = 0;
    for (const char* id : {"6.4.2.2.2-1", "6.4.2.2.2-2", "6.4.2.2.2-3"}) {
      card(id, 4, 4, v);
      const int index = ival(v[0]);
      cards::write_checked(U_DECK, 4, "(2(I5,1X),3(E12.5,1X))", "(2(I11,1X),3(E12.5,1X))", index, ival(v[1]),
                           v[2], v[3]);
      // A part's material index is a row of the beam material table.
      if (index != 0 && (index < 1 || index > MAX_SETS || !p.beam_set[static_cast<std::size_t>(index)]))
        refuse(id, fio::iwrite("(' Material index = ',I11,' names no set of card 6.4.1.2.1 ')", index), 64222,
               U_DECK_IN);
      // A part with index 0 still adds its layers. Parts of 8, 8 and 4 give 20 and pass; 8, 8 and
      // 5 give 21 and are refused after the third card.
      layers += ival(v[1]);
    }
    if (layers > kMaxLayers)
      refuse_as(BANNER48, " ERROR IN CARD GROUP 6.4.2.2.2 ", fio::liwrite(" TOTAL NUMBER OF LAYERS EXCEEDS 20 "),
                64222);
    card("6.4.2.2.3", 1, 1, v);
    const int nr = ival(v[0]);
    write_ints({nr});
    if (nr > kMaxBars)
      refuse("6.4.2.2.3", fio::iwrite("(' Number of bars = ',I11,' is above 5 ')", nr), 64223, U_DECK_IN);
    // One integer card precedes the bar cards, and both are absent when the count is 0.
    if (nr > 0) {
      card("6.4.2.2.4-1", 1, 1, v);
      write_ints({ival(v[0])});
      for (int b = 0; b < nr; ++b) {
        card("6.4.2.2.4-2", 2, 2, v);
        write_reals(v, 2);
      }
    }
  }
  trace::WDEBUG(12.07f, 2);
}

void form2(State& s, float* v) {
  PassState& p = s.pass;
  trace::WDEBUG(12.08f, 2);
  p.nsections = section_count("6.5.1.1", v);
  for (int k = 0; k < p.nsections; ++k) {
    card("6.5.1.2", 6, 6, v);
    if (v[5] == 0.0f) v[5] = 1.0f;
    // Comes after the default of 1, so a third value of 3 forces -1 whatever the card gave.
    if (ival(v[2]) == 3) v[5] = -1.0f;
    std::vector<int> ints(5);
    for (int i = 0; i < 5; ++i) ints[static_cast<std::size_t>(i)] = ival(v[i]);
    cards::write_checked(U_DECK, 6, "(5(I5,1X),2(E12.5,1X))", "(5(I11,1X),2(E12.5,1X))", ints, v[5]);
    section_number("6.5.1.2", ints[0], p.nsections);
    // Cleared only after the section record is written, because v[5] is part of it. Without this,
    // a short card would inherit values of the section card.
    v[3] = v[4] = v[5] = v[6] = 0;
    card("6.5.1.3", 3, 7, v);
    // All seven values are written, defaults included. The format's trailing I5 is not reached
    // with eight reals or fewer.
    fio::fwrite(U_DECK, "(8(E12.5,1X),I5)", fio::arr(v, 7));
  }
  trace::WDEBUG(12.09f, 2);
}

// Unlike the other forms, two cards common to all sections follow the section count; each section
// then has one general card and two cards of five reals.
void form3(State& s, float* v) {
  PassState& p = s.pass;
  trace::WDEBUG(12.08f, 2);
  p.nsections = section_count("6.6.1.1", v);
  trace::WDEBUG(12.09f, 2);
  v[2] = v[3] = 0;
  v[4] = v[5] = v[6] = v[7] = 1.0f;
  card("6.6.1.2-1", 2, 8, v);
  fio::fwrite(U_DECK, "(8(E12.5,1X),I5)", fio::arr(v, 8));
  // The slot still holds the third value of the card before, so it needs its own default.
  v[2] = 0;
  card("6.6.1.2-2", 2, 3, v);
  fio::fwrite(U_DECK, "(8(E12.5,1X),I5)", fio::arr(v, 3));
  for (int k = 0; k < p.nsections; ++k) {
    v[6] = v[7] = 1.0E30f;
    card("6.6.1.3", 6, 8, v);
    if (v[5] == 0.0f) v[5] = 1.0f;
    cards::write_checked(U_DECK, 8, "(4(I5,1X),4(E12.5,1X))", "(4(I11,1X),4(E12.5,1X))", ival(v[0]), ival(v[1]),
                         ival(v[2]), ival(v[3]), fio::arr(v + 4, 4));
    section_number("6.6.1.3", ival(v[0]), p.nsections);
    for (const char* id : {"6.6.1.4-1", "6.6.1.4-2"}) {
      card(id, 5, 5, v);
      fio::fwrite(U_DECK, "(8(E12.5,1X),I5)", fio::arr(v, 5));
    }
  }
  trace::WDEBUG(12.1f, 2);
}

}  // namespace

void beam_cards(State& s) {
  PassState& p = s.pass;
  // Ten slots fit the longest card of the group, the form 0 section card with its two optional
  // values.
  float v[10] = {};
  card("6.1", 1, 1, v);
  p.nbeam = ival(v[0]);
  write_ints({p.nbeam});
  p.keydim.mesh.nbeam = p.nbeam;
  cards::check_not_negative(U_DECK_IN, "6.1", "NBEAM", p.nbeam, 61);
  if (p.nbeam != 0) {
    trace::WDEBUG(11, 1);
    if (s.run.limits() && static_cast<long>(p.ncont) + p.nbeam > MAX_ELEM) {
      trace::WDEBUG(11.01f, 2);
      limit_error(" Max. total number of elements is limited to 99990 ", 61);
    }
  }
  // Stands before the return for zero beams, so a count of 0 is compared with the mesh file as
  // well.
  check_mesh_count("6.1", "NBEAM", p.nbeam, p.mesh_nbeam);
  if (p.nbeam == 0) return;

  // Up to six values are accepted, but only the first three are written on; the third selects the
  // input form.
  card("6.2", 3, 6, v);
  p.nblt = ival(v[2]);
  write_ints({ival(v[0]), ival(v[1]), p.nblt});
  trace::WDEBUG(12, 1);
  switch (p.nblt) {
    case 0: form0(s, v); break;
    case 1: form1(s, v); break;
    case 2: form2(s, v); break;
    case 3: form3(s, v); break;
    default:
      trace::WDEBUG(12.11f, 2);
      refuse_as(BANNER52, " ERROR IN CARD GROUP 6.2 ", fio::iwrite("(\" NBLT = \",I5,\" IS NOT AVAILABLE \")", p.nblt),
                62);
  }

  trace::WDEBUG(13, 1);
  // The beam records are read last, once the chosen form has taken all its material and section
  // cards from the deck.
  beam_records(s);
}

}  // namespace checkerpx
