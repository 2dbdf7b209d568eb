// Beam and truss card groups 6 and 7, and the element ranges that follow.
#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/midside_nodes.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

[[noreturn]] void total_limit() {
  input_error(100, {" Max. total number of elements is limited to 99990 "});
}

// A section or truss material number of a card: 1..50.
int table_number(int k, std::string_view card, const char* what) {
  // The number is handed back so that callers can index a table with it in the same expression.
  // The tables have MAX_SECTIONS + 1 rows, and row 0 stays unused.
  if (k >= 1 && k <= MAX_SECTIONS) return k;
  const std::string l = fio::liwrite(std::string(" ") + what, k, "IS OUTSIDE 1 TO 50");
  input_error(100, {" ERROR IN CARD " + std::string(card) + " ", l.substr(1)});
}

// An element number of a card: 1..99,990, else the limit of the element
// ranges (the card totals above have their own message).
int element_number(int nel) {
  // The sign is dropped for indexing only. Callers keep the signed number to set the sign of
  // nelknd, so -57 gives element 57 with a negative kind.
  const int e = nel < 0 ? -nel : nel;
  if (e < 1 || e > MAX_ELEMENTS) input_error(100, {" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 "});
  return e;
}

}  // namespace

void read_beam_truss_cards(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  d.nbeam_cards = 0;
  d.ntruss_cards = 0;
  d.nsec = 0;
  d.ntnt = 0;
  fio::lread(U_DECK, d.nbeam_cards);
  prep::WDEBUG(10.0f, 1);
  if (d.nbeam_cards != 0) {
    if (d.ncont_cards + d.nbeam_cards > MAX_ELEMENTS) total_limit();
    int unused = 0;
    // This value is read and dropped so that the next read starts at the section count.
    fio::lread(U_DECK, unused);
    fio::lread(U_DECK, d.nsec);
    for (int i = 0; i < d.nsec; ++i) {
      int k = 0;
      float v[8];
      // The first card of a section holds words 9 to 14 and the second words 1 to 8, so the copies
      // go to offset 8 and then to offset 0.
      fio::lread(U_DECK, k, fio::arr(v, 6));
      k = table_number(k, "6.4.1", "SECTION NUMBER");
      std::copy_n(v, 6, d.sect[static_cast<std::size_t>(k)].begin() + 8);
      fio::lread(U_DECK, fio::arr(v, 8));
      std::copy_n(v, 8, d.sect[static_cast<std::size_t>(k)].begin());
    }
    for (int i = 0; i < d.nbeam_cards; ++i) {
      int nel = 0, v[4];
      fio::lread(U_DECK, nel, fio::arr(v, 4));
      const int e = element_number(nel);
      // The first two nodes must exist, while the third may be 0.
      check_node(v[0], p.numnp, "6.5");
      check_node(v[1], p.numnp, "6.5");
      check_node(v[2], p.numnp, "6.5", true);
      table_number(v[3], "6.5", "SECTION NUMBER");
      // The arrays must reach element e before ielcon and nelknd are indexed with it.
      ensure_elements(w, e);
      std::copy_n(v, 4, &ielcon(w, e, 1));
      // The kinds are 1 for continuum, 2 for beam and 3 for truss, negative when the card gave a
      // negative element number.
      w.nelknd[static_cast<std::size_t>(e)] = nel > 0 ? 2 : -2;
      d.beam_lo = std::min(d.beam_lo, e);
      d.beam_hi = std::max(d.beam_hi, e);
    }
  }

  fio::lread(U_DECK, d.ntruss_cards);
  prep::WDEBUG(11.0f, 1);
  if (d.ntruss_cards != 0) {
    if (d.ncont_cards + d.nbeam_cards + d.ntruss_cards > MAX_ELEMENTS) total_limit();
    // The option is 1 for nlnr alone, 2 for idens alone and 3 for both. The flags are compared
    // with exactly 1, so a larger value leaves it at 0.
    d.itropt = 0;
    if (d.nlnr == 1 && d.idens == 0) d.itropt = 1;
    else if (d.nlnr == 0 && d.idens == 1) d.itropt = 2;
    else if (d.nlnr == 1 && d.idens == 1) d.itropt = 3;
    int unused = 0;
    fio::lread(U_DECK, unused);
    fio::lread(U_DECK, d.ntnt);
    for (int i = 0; i < d.ntnt; ++i) {
      int matno = 0;
      float me = 0, ms = 0;
      fio::lread(U_DECK, matno, me, ms);
      auto& t = d.tmat[static_cast<std::size_t>(table_number(matno, "7.4.1", "TRUSS MATERIAL NUMBER"))];
      // The cards of a material fill its 19 words out of order: me and ms are words 11 and 12, the
      // next card gives words 1 to 5 and 19, and the two optional cards give 6 to 10 and 13 to 18.
      t[10] = me;
      t[11] = ms;
      float v[6];
      fio::lread(U_DECK, fio::arr(v, 6));
      std::copy_n(v, 5, t.begin());
      t[18] = v[5];
      // The extra cards are in the deck only under these conditions. A test that differs from the
      // deck layout would shift every later read.
      if (d.nlnr >= 1 || d.idens >= 1) {
        fio::lread(U_DECK, fio::arr(v, 5));
        std::copy_n(v, 5, t.begin() + 5);
      }
      if (static_cast<int>(ms) >= 1) {
        fio::lread(U_DECK, fio::arr(v, 6));
        std::copy_n(v, 6, t.begin() + 12);
      }
    }
    for (int i = 0; i < d.ntruss_cards; ++i) {
      int nel = 0, v[6];
      fio::lread(U_DECK, nel, fio::arr(v, 6));
      const int e = element_number(nel);
      check_node(v[0], p.numnp, "7.5");
      check_node(v[1], p.numnp, "7.5");
      table_number(v[2], "7.5", "TRUSS MATERIAL NUMBER");
      // Words 5 and 6 are the parent elements. 0 means no parent, and maxcont is the highest
      // number found on the continuum cards.
      for (int k : {4, 5})
        if (v[k] < 0 || v[k] > d.maxcont) {
          const std::string l = fio::liwrite(" PARENT ELEMENT", v[k], "OF TRUSS", e, "IS NOT A CONTINUUM ELEMENT");
          input_error(100, {" ERROR IN CARD 7.5 ", l.substr(1)});
        }
      ensure_elements(w, e);
      std::copy_n(v, 6, &ielcon(w, e, 1));
      w.nelknd[static_cast<std::size_t>(e)] = nel > 0 ? 3 : -3;
      d.truss_lo = std::min(d.truss_lo, e);
      d.truss_hi = std::max(d.truss_hi, e);
      // One truss with a parent is enough to set the switch for the whole model.
      if (v[4] >= 1 || v[5] >= 1) dimens().iembed = 1;
    }
  }
  prep::WDEBUG(12.0f, 1);
}

// Turns the lowest and highest card numbers into three adjoining ranges. Continuum cards with
// beams 101 to 120 and trusses 121 to 130 give nc = 100, nb = 20, nt = 10 and a total of 130.
void element_ranges(Pass& p) {
  Deck& d = p.d;
  const int c = d.ncont_cards, b = d.nbeam_cards, t = d.ntruss_cards;
  int nc = 0, nb = 0, nt = 0;
  // The range runs up to the next kind, so gaps count as elements. If the last continuum card is
  // 95 and the first beam is 101, nc is 100.
  if (c >= 1) nc = b != 0 ? d.beam_lo - 1 : (t == 0 ? d.maxcont : d.truss_lo - 1);
  if (b >= 1) {
    if (c != 0) nb = (t == 0 ? d.beam_hi + 1 : d.truss_lo) - d.beam_lo;
    else nb = t == 0 ? d.beam_hi : d.truss_lo - 1;
  }
  // Without other kinds the range starts at element 1, so its size is the highest truss number.
  if (t >= 1) nt = (c != 0 || b != 0) ? d.truss_hi - d.truss_lo + 1 : d.truss_hi;
  // Kinds numbered out of order can give a negative size, which becomes an empty range.
  nc = std::max(nc, 0);
  nb = std::max(nb, 0);
  nt = std::max(nt, 0);
  const long total = static_cast<long>(nc) + nb + nt;
  if (total <= MAX_ELEMENTS) {
    ensure_elements(p.w, static_cast<int>(total));
    auto mark = [&](int from, int to, std::int16_t m) {
      for (int e = from; e <= to; ++e)
        if (p.w.nelknd[static_cast<std::size_t>(e)] == 0) p.w.nelknd[static_cast<std::size_t>(e)] = m;
    };
    // Only elements that still have kind 0 are marked. Those with a card keep their kind, and gaps
    // get the negative kind of their range.
    mark(1, nc, -1);
    mark(nc + 1, nc + nb, -2);
    mark(nc + nb + 1, nc + nb + nt, -3);
  }
  p.ncont = nc;
  d.nbeam = nb;
  d.ntruss = nt;
  prep::WDEBUG(13.0f, 1);
  if (total <= MAX_ELEMENTS) {
    p.numel = static_cast<int>(total);
    if (!p.second() && dimens().iquad == 1 && p.nummp >= 1) write_midnode_file(p);
  }
  prep::WDEBUG(14.0f, 1);
  // The limit is reported last, after the trace marks. Until then the tests above keep an
  // oversized total away from the arrays and numel.
  if (total > MAX_ELEMENTS) input_error(100, {" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990 "});
}

}  // namespace prep3d
