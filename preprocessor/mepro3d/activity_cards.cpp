// Element activity card group 8 and its group expansion MACT.
#include <cstdlib>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {
// The three lists grow together because only the length of acnel is tested. A full list of 16
// entries grows to 2 * 16 + 16 = 48. The lists can be longer than the entries in use, so nact and
// not their size says where the data ends.
void append(Pass& p, int& nact, int nel, int nac, int ndac) {
  WorkArrays& w = p.w;
  const auto k = static_cast<std::size_t>(nact);
  if (w.acnel.size() <= k) {
    const std::size_t n = 2 * k + 16;
    w.acnel.resize(n, 0);
    w.acnac.resize(n, 0);
    w.acndac.resize(n, 0);
  }
  w.acnel[k] = nel;
  w.acnac[k] = nac;
  w.acndac[k] = ndac;
  ++nact;
}
}  // namespace

// Lists are 0-based here: entry k (1-based) at [k - 1]; they grow with the
// entries, so no expansion can run past them.
void MACT(int kind, int& nact, int number, int nac, int ndac, Pass& p) {
  // The element numbers of a kind are one block: continuum first, then beams, then trusses. With
  // ncont = 100, nbeam = 20 and ntruss = 5, kind 3 scans 121 to 125. The block sizes come from
  // element_ranges, which must have run before.
  int first = 0, last = -1, word = 0;
  const int nc = p.ncont, nb = p.d.nbeam, nt = p.d.ntruss;
  // The word is the place in ielcon where the element cards store the table number: 9 for the
  // material set, 4 for the beam section, 3 for the truss material.
  if (kind == 1) first = 1, last = nc, word = 9;
  else if (kind == 2) first = nc + 1, last = nc + nb, word = 4;
  else if (kind == 3) first = nc + nb + 1, last = nc + nb + nt, word = 3;
  else return;
  for (int e = first; e <= last; ++e)
    if (ielcon(p.w, e, word) == number) append(p, nact, e, nac, ndac);
}

void read_activity_cards(Pass& p) {
  Deck& d = p.d;
  int nact = 0, nactc = 0, nactb = 0, nactt = 0;
  fio::lread(U_DECK, nact, nactc, nactb, nactt);
  d.nact_card = nact;
  prep::WDEBUG(18.0f, 1);
  int count = 0;
  if (nact >= 1) {
    const int kinds[3][2] = {{nactc, p.ncont}, {nactb, d.nbeam}, {nactt, d.ntruss}};
    for (int kind = 1; kind <= 3; ++kind) {
      if (kinds[kind - 1][0] < 1 || kinds[kind - 1][1] < 1) continue;
      prep::WDEBUG(18.0f + 0.01f * static_cast<float>(kind), 2);
      int last = 0;
      for (int i = 0; i < kinds[kind - 1][0]; ++i) {
        int key = 0, nac = 0, ndac = 0;
        fio::lread(U_DECK, key, nac, ndac);
        // A negative number closes a run begun by the card before it. Cards 3 and -6 expand 3,
        // then 4, 5 and 6, and the run takes the values of the closing card.
        if (i > 0 && key < 0) {
          for (int k = std::abs(last) + 1; k <= -key; ++k) MACT(kind, count, k, nac, ndac, p);
        } else {
          MACT(kind, count, key, nac, ndac, p);
        }
        last = std::abs(key);
      }
    }
    // What the three group counts leave of the total are cards that name elements directly. The
    // clamp turns a total below their sum into no such cards.
    const int nacte = std::max(nact - nactc - nactb - nactt, 0);
    if (nacte >= 1) {
      prep::WDEBUG(18.04f, 2);
      int last = 0;
      for (int i = 0; i < nacte; ++i) {
        if (i == 1) prep::WDEBUG(18.05f, 2);
        int nel = 0, nac = 0, ndac = 0;
        fio::lread(U_DECK, nel, nac, ndac);
        if (i > 0 && nel < 0) {
          // The end of the run is tested before the loop, so a mistyped number stops the run
          // instead of filling the lists.
          if (-nel > p.numel) {
            const std::string l = fio::liwrite(" ELEMENT NUMBER", nel, "IS OUTSIDE 1 TO", p.numel);
            input_error(100, {" ERROR IN CARD 8.2 ", l.substr(1)});
          }
          for (int e = last + 1; e <= -nel; ++e) append(p, count, e, nac, ndac);
        } else {
          append(p, count, nel, nac, ndac);
        }
        last = std::abs(nel);
      }
    }
  }
  // From here nact is the number of expanded entries, while nact_card keeps the number on the
  // card. One card for a set of 40 elements gives 40.
  d.nact = count;
  prep::WDEBUG(18.06f, 2);
  if (nact >= 1) write_activity_file(p);
  prep::WDEBUG(18.07f, 2);
}

void write_activity_file(Pass& p) {
  fio::open(U_ACDAC, "ACDAC.DAT", fio::Status::Unknown);
  fio::lwrite(U_ACDAC, "     Element Activity Data ");
  fio::lwrite(U_ACDAC, "     NEL      NAC     NDAC ");
  for (int k = 0; k < p.d.nact; ++k)
    fio::fwrite(U_ACDAC, "(3(3X,I6))", p.w.acnel[static_cast<std::size_t>(k)], p.w.acnac[static_cast<std::size_t>(k)],
                p.w.acndac[static_cast<std::size_t>(k)]);
  // A line of zeros closes the list, also when no element matched.
  fio::fwrite(U_ACDAC, "(3(3X,I6))", 0, 0, 0);
  fio::close(U_ACDAC);
}

}  // namespace prep3d
