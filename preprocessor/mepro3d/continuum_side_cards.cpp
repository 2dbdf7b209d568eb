// Continuum side cards: skew boundaries (refused), the per-element value
// tables of cards 5.6 and the surface tractions of card group 5.7.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/records/side_files.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

// Declared here because read_tractions calls it before its definition at the end.
void write_traction_file(const Pass& p);
using Record = std::array<float, 8>;

// Expanded traction list: records are kept up to the limit, the count goes on.
struct TractionList {
  std::vector<Record> rec;
  long count = 0;
  // The element number replaces the first word of the card, which may be a set number or the
  // negative end of a run. Counting past the limit lets the error message give the full number.
  void add(float nel, const Record& r) {
    ++count;
    if (count > MAX_TRACTIONS) return;
    Record x = r;
    x[0] = nel;
    rec.push_back(x);
  }
};

// One record per 5.4 card of set m, in card order.
void MEST(TractionList& list, int m, const Record& r, const Pass& p) {
  // One set card becomes a record for each element whose word 9, the material set, equals m.
  for (int i = 1; i <= p.d.ncont_cards; ++i) {
    const int nel = p.w.nelord[static_cast<std::size_t>(i)];
    if (ielcon(p.w, nel, 9) == m) list.add(static_cast<float>(nel), r);
  }
}

void read_tractions(Pass& p, int numest, int nummat5) {
  const int nmat = std::max(nummat5, 0);
  // The set cards come first and are part of numest. With numest = 10 and nummat5 = 4, six element
  // cards follow.
  const int nelr = std::max(numest - nmat, 0);
  Record r{};
  // Pass 1 reads the cards only to move the deck on to the next group. Nothing is expanded or
  // stored.
  if (!p.second()) {
    for (int i = 0; i < nmat + nelr; ++i) fio::lread(U_DECK, fio::arr(r.data(), 8));
    return;
  }
  TractionList list;
  int lastm = 0;
  for (int i = 0; i < nmat; ++i) {
    fio::lread(U_DECK, fio::arr(r.data(), 8));
    const int m = static_cast<int>(r[0]);
    // The first card has no predecessor to start a run from, so its sign is ignored.
    if (i == 0) {
      MEST(list, std::abs(m), r, p);
      lastm = std::abs(m);
    } else if (m < 0) {
      // Cards 2 and -5 cover sets 2, 3, 4 and 5, the last three with the values of the closing
      // card.
      for (int s = lastm + 1; s <= -m; ++s) MEST(list, s, r, p);
      lastm = -m;
    } else {
      MEST(list, m, r, p);
      lastm = m;
    }
  }
  int last = 0;
  for (int i = 0; i < nelr; ++i) {
    fio::lread(U_DECK, fio::arr(r.data(), 8));
    const int e = static_cast<int>(r[0]);
    if (i == 0) {
      list.add(std::fabs(r[0]), r);
      last = std::abs(e);
    } else if (e < 0) {
      // A run of element numbers; counted without storing past the limit.
      const long run = std::max(0L, static_cast<long>(-e) - last);
      // After element 10, a card with -2000 adds 1990 to the count. An end at or below the last
      // element gives a run of 0 and adds nothing.
      if (list.count + run > MAX_TRACTIONS) {
        list.count += run;
      } else {
        for (int n = last + 1; n <= -e; ++n) list.add(static_cast<float>(n), r);
      }
      last = -e;
    } else {
      list.add(static_cast<float>(e), r);
      last = e;
    }
  }
  // This comes before the sort because past the limit the list is incomplete.
  if (list.count > MAX_TRACTIONS) {
    const std::string l = fio::iwrite("(' NUMEST = ',I5,' is above 3000 ')", list.count);
    fio::lwrite(U_SOLVER, prep::BANNER);
    fio::lwrite(U_SOLVER, " ERROR IN CARD GROUP 5.7 ");
    fio::write_record(U_SOLVER, l);
    prep::fail_input(3, 501);
  }
  // Ascending by element number, equal numbers in list order.
  std::stable_sort(list.rec.begin(), list.rec.end(), [](const Record& a, const Record& b) {
    const int ea = static_cast<int>(a[0]), eb = static_cast<int>(b[0]);
    // Numbers below 1 sort as 1,000,000, which is above the element limit, so they end up behind
    // the real elements.
    return (ea >= 1 ? ea : 1'000'000) < (eb >= 1 ? eb : 1'000'000);
  });
  for (std::size_t k = 0; k < list.rec.size(); ++k) {
    const int e = static_cast<int>(list.rec[k][0]);
    // The range is tested before nelknd is indexed. Kind 0 means that no card defined the element.
    if (e < 1 || e > p.d.maxcont || p.w.nelknd[static_cast<std::size_t>(e)] == 0) {
      const std::string l = fio::liwrite(" ELEMENT", e, "IS NOT A CONTINUUM ELEMENT");
      input_error(501, {" ERROR IN CARD GROUP 5.7 ", l.substr(1)});
    }
    // tbjwl gets the 1-based place of the element's first record. For sorted elements 7, 7, 9 it
    // is 1 for element 7 and 3 for element 9. The look at the record before works only because the
    // list is sorted.
    if (k == 0 || e != static_cast<int>(list.rec[k - 1][0]))
      p.w.tbjwl[static_cast<std::size_t>(e)] = static_cast<float>(k + 1);
  }
  p.d.tractions = std::move(list.rec);
  // The count is taken from the moved list and replaces the card count, so the control records
  // state the expanded number.
  dimens().numest = static_cast<int>(p.d.tractions.size());
  write_traction_file(p);
}

}  // namespace

void read_continuum_side_cards(Pass& p) {
  Deck& d = p.d;
  // Both values are cleared before the early return, so a deck without continuum cards does not
  // keep old ones.
  d.inistr = 0;
  dimens().numest = 0;
  if (d.ncont_cards == 0) return;
  int nskew = 0;
  fio::lread(U_DECK, nskew);
  prep::WDEBUG(6.0f, 1);
  if (nskew != 0) input_error(100, {" SKEW BOUNDARY IS NOT SUPPORTED "});

  fio::lread(U_DECK, d.ieval3);
  prep::WDEBUG(7.0f, 1);
  if (d.ieval3 >= 1) {
    // Every element number of the continuum cards gets a record.
    d.ss_records = std::max(d.ncont_cards, d.maxcont);
    // Default records are written first, so numbers without a card also have one. Three cards for
    // elements 1, 2 and 10 give ten records.
    for (int e = 1; e <= d.ss_records; ++e) records::write(U_SS, e, records::SsRecord{});
    records::SsRecord v;
    // The values follow the order of the element cards, and nelord gives the element number of
    // card i.
    for (int i = 1; i <= d.ncont_cards; ++i) {
      fio::lread(U_DECK, v.values);
      records::write(U_SS, p.w.nelord[static_cast<std::size_t>(i)], v);
    }
  }
  fio::lread(U_DECK, d.ieval);
  prep::WDEBUG(8.0f, 1);
  if (d.ieval >= 1) {
    // Elements without a card must hold 0, whatever the array held before.
    std::fill(p.w.elval.begin(), p.w.elval.end(), 0.0f);
    std::vector<float> v(static_cast<std::size_t>(d.ncont_cards));
    fio::lread(U_DECK, v);
    for (int i = 1; i <= d.ncont_cards; ++i)
      p.w.elval[static_cast<std::size_t>(p.w.nelord[static_cast<std::size_t>(i)])] = v[static_cast<std::size_t>(i - 1)];
  }
  // The word is 1 with both tables, 2 with the SS records alone and 3 with elval alone. Other flag
  // values leave it at 0.
  if (d.ieval3 == 1 && d.ieval == 1) d.inistr = 1;
  else if (d.ieval3 == 1 && d.ieval == 0) d.inistr = 2;
  else if (d.ieval3 == 0 && d.ieval == 1) d.inistr = 3;

  int numest = 0;
  fio::lread(U_DECK, numest, d.nummat5);
  prep::WDEBUG(9.0f, 1);
  dimens().numest = numest;
  if (numest >= 1) read_tractions(p, numest, d.nummat5);
  // Only pass 2 with traction cards keeps a list.
  if (!p.second() || numest < 1) d.tractions.clear();
}

namespace {
void write_traction_file(const Pass& p) {
  fio::open(U_ELSUR, "ELSUR.DAT", fio::Status::Unknown);
  fio::fwrite(U_ELSUR, "('   Element Surface Traction   ',/,'   NEL KP KH KD     a0           a1           a2           a3 ')");
  for (const auto& r : p.d.tractions)
    fio::fwrite(U_ELSUR, "(I6,3(1X,I2),1X,4(1X,E12.5),1X,I5)", static_cast<int>(r[0]), static_cast<int>(r[1]),
                static_cast<int>(r[2]), static_cast<int>(r[3]), r[4], r[5], r[6], r[7]);
  fio::close(U_ELSUR);
}
}  // namespace

}  // namespace prep3d
