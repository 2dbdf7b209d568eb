// Element activity (card group 8) with ACDAC.DAT, the ramp and body-force
// records after it, and the output lists of card group 10 with TimeList.Dat.
#include <algorithm>
#include <cstdlib>

#include "common/records/record.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

// Gives an activity record to each element of one kind whose ielrec word equals key. Elements are
// numbered kind after kind: with 100, 20 and 5 elements, kind 2 covers 101 to 120. Two cards
// matching the same element leave two records, in card order.
void MACT(int kind, int key, int nac, int ndac, Pass& p) {
  const Dimens& dim = dimens();
  int first = 1;
  for (int k = 0; k < kind - 1; ++k) first += dim.nelem[k];
  const int last = first + dim.nelem[kind - 1] - 1;
  const int word = kind == 1 ? 9 : 3;
  for (int e = first; e <= last; ++e)
    if (ielrec(e, word) == key) p.d.act.push_back({e, nac, ndac});
}

// Expands the activity cards into one list of element records, first the cards by key for the
// three kinds, then the cards by element number, and writes that list to ACDAC.DAT before reading
// the ramp records.
void read_activity_cards(Pass& p) {
  Deck& d = p.d;
  prep::WDEBUG(18.0f, 1);
  int nacmat = 0, nacsec = 0, nactrm = 0;
  fio::lread(U_DECK, d.nacrec, nacmat, nacsec, nactrm);
  d.act.clear();
  const int counts[3] = {p.ncont, d.nbeam, d.ntruss};
  const int recs[3] = {nacmat, nacsec, nactrm};
  if (d.nacrec >= 1) {
    for (int kind = 1; kind <= 3; ++kind) {
      if (recs[kind - 1] < 1 || counts[kind - 1] < 1) continue;
      int prev = 0;
      for (int i = 0; i < recs[kind - 1]; ++i) {
        int key = 0, nac = 0, ndac = 0;
        fio::lread(U_DECK, key, nac, ndac);
        if (i == 0) {
          MACT(kind, key, nac, ndac, p);
        } else if (key < 0) {
          // A negative key closes a range begun by the card before: 3 followed by -6 applies this
          // card's values to 4, 5 and 6, while 3 keeps its own.
          for (int k = prev + 1; k <= -key; ++k) MACT(kind, k, nac, ndac, p);
        } else {
          MACT(kind, key, nac, ndac, p);
        }
        prev = std::abs(key);
      }
    }
    // Cards not counted under one of the three kinds name elements directly; the limit at 0 guards
    // against a total smaller than its parts.
    const int nnel = std::max(d.nacrec - nacmat - nacsec - nactrm, 0);
    int prev = 0;
    for (int i = 0; i < nnel; ++i) {
      int nel = 0, nac = 0, ndac = 0;
      fio::lread(U_DECK, nel, nac, ndac);
      if (i == 0 || nel >= 0) {
        check_range(std::abs(nel), 1, p.numel, "8.5", "ELEMENT NUMBER");
        d.act.push_back({std::abs(nel), nac, ndac});
      } else {
        check_range(-nel, 1, p.numel, "8.5", "ELEMENT NUMBER");
        // Same range rule as for keys: after element 10, -13 adds 11, 12 and 13.
        for (int e = prev + 1; e <= -nel; ++e) d.act.push_back({e, nac, ndac});
      }
      prev = std::abs(nel);
    }
    fio::open(U_ACDAC, "ACDAC.DAT", fio::Status::Unknown);
    fio::lwrite(U_ACDAC, "     Element Activity Data ");
    fio::lwrite(U_ACDAC, "     NEL      NAC     NDAC ");
    for (const auto& a : d.act) fio::fwrite(U_ACDAC, "(3(3X,I6))", a);
    // A row of zeros marks the end of the list, since no count is written.
    fio::fwrite(U_ACDAC, "(3(3X,I6))", 0, 0, 0);
    fio::close(U_ACDAC);
  }
  prep::WDEBUG(19.0f, 1);
  fio::lread(U_DECK, d.nramp);
  if (d.nramp != 0) {
    fio::lread(U_DECK, d.ireset, d.bf1, d.bf2, d.nra, d.nrb);
    if (d.nra >= 1) fio::lread(U_DECK, d.var1);
    if (d.nrb >= 1) fio::lread(U_DECK, d.var2);
  }
}

void read_output_cards(Pass& p) {
  Deck& d = p.d;
  prep::WDEBUG(25.0f, 1);
  fio::lread(U_DECK, d.ithint);
  auto list = [&](std::vector<std::int32_t>& v) {
    int n = 0;
    fio::lread(U_DECK, n);
    // A count of zero or less leaves the list empty, and no value record is read for it.
    v.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
    if (n < 1) return;
    fio::lread(U_DECK, v);
    std::vector<std::int32_t> work(v.size());
    prep::SORTI(v.data(), work.data(), n);
  };
  list(d.thel);
  for (int e : d.thel) check_range(e, 1, p.numel, "10.2", "ELEMENT NUMBER");
  list(d.thnd);
  for (int n : d.thnd) check_range(n, 1, p.numnp, "10.3", "NODE NUMBER");
  int nprt = 0;
  fio::lread(U_DECK, nprt);
  d.times.assign(static_cast<std::size_t>(std::max(nprt, 0)), 0.0f);
  if (nprt >= 1) {
    fio::lread(U_DECK, d.times);
    std::vector<float> work(d.times.size());
    // The times are sorted here so that write_time_list can put them out as stored.
    prep::SORTR(d.times.data(), work.data(), nprt);
  }
}

void write_time_list(Pass& p) {
  const Deck& d = p.d;
  fio::open(U_TIMELIST, "TimeList.Dat", fio::Status::Unknown);
  // The count goes first, even when it is 0, so a reader knows how many time lines follow.
  records::write_i5(U_TIMELIST, "(I5)", static_cast<int>(d.times.size()));
  for (float t : d.times) fio::fwrite(U_TIMELIST, "(1X,ES12.5)", t);
  fio::close(U_TIMELIST);
}

}  // namespace prep2d
