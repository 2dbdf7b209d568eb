// Card group 8: element activity. In a pass that added trusses by cutting
// embedded ones, the activity cards go to TT708.TMP instead of the deck,
// followed by one record per added truss copied from the general record of
// its source truss; the rewrite appends them to the user's group 8.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;

struct Activity {
  int nel = 0, nac = 0, ndac = 0, mch = 0;
};

void write_activity(int unit, const Activity& a) {
  const std::string rec = fio::iwrite("(4(I6,1X))", a.nel, a.nac, a.ndac, a.mch);
  if (rec.find('*') == std::string::npos && cards::list_items(rec) == 4)
    fio::write_record(unit, rec);
  else
    fio::fwrite(unit, "(4(I11,1X))", a.nel, a.nac, a.ndac, a.mch);
}

// An activity record in the widest form it needs: "(4(3X,I6))" in
// TT708.TMP, wider fields for a value that would not fit (a field of
// asterisks would corrupt the user's main file on the rewrite).
void write_added(int unit, const Activity& a) {
  const std::string rec = fio::iwrite("(4(3X,I6))", a.nel, a.nac, a.ndac, a.mch);
  if (rec.find('*') == std::string::npos)
    fio::write_record(unit, rec);
  else
    fio::fwrite(unit, "(4(3X,I11))", a.nel, a.nac, a.ndac, a.mch);
}

// The activity records of the added trusses. The general records (the cards
// after the NFADC + NFADB + NFADT cards of the three blocks, whose first
// value means something else) are read as an expanded list: each record one
// entry, a negative NEL (but the first's) the entries from the previous
// record's element + 1 to |NEL|. Each added truss takes the first entry of
// its source truss. The entries are matched record by record, without
// building the list, so that a range to a large number costs nothing.
void added_truss_records(State& s, const std::vector<Activity>& cards83) {
  PassState& p = s.pass;
  trace::WDEBUG(15.03f, 2);
  const std::size_t first_general = static_cast<std::size_t>(p.nfadc + p.nfadb + p.nfadt);
  if (cards83.size() > 1) trace::WDEBUG(15.04f, 2);
  // The first expanded entry of element SOURCE, or null.
  const auto entry_of = [&](int source, Activity& found) {
    long long previous = 0;
    for (std::size_t k = first_general; k < cards83.size(); ++k) {
      const Activity& a = cards83[k];
      const long long last = a.nel < 0 ? -static_cast<long long>(a.nel) : a.nel;
      if (a.nel >= 0 || k == first_general) {
        if (a.nel == source) {
          found = a;
          return true;
        }
      } else if (source > previous && source <= last) {
        found = {source, a.nac, a.ndac, a.mch};
        return true;
      }
      previous = last;
    }
    return false;
  };
  trace::WDEBUG(15.05f, 2);

  fio::fwrite(U_TT708, "('*     Auto Generated Embedded Elements  ',/,'*     NEL      NAC     NDAC      MCH    ')");
  p.nactgen = 0;
  for (std::size_t t = static_cast<std::size_t>(p.ntruss); t < p.trusses.size(); ++t) {
    const TrussRow& r = p.trusses[t];
    Activity a;
    if (!entry_of(r.nelno, a)) continue;
    ++p.nactgen;
    write_added(U_TT708, {r.nel, a.nac, a.ndac, a.mch});
  }
  trace::WDEBUG(15.06f, 2);
}

}  // namespace

void activity_cards(State& s) {
  PassState& p = s.pass;
  float v[4] = {};
  trace::WDEBUG(15, 1);
  // Only a pass that generated trusses rewrites the main file by these positions.
  const bool rewrite = p.embedded || p.springs > 0;
  if (rewrite) p.line81 = records_before(U_DECK_IN) + 1;
  v[1] = v[2] = v[3] = 0;
  cards::CKNVAR(U_DECK_IN, "8.1", 1, 4, v);
  p.nfad = ival(v[0]);
  p.nfadc = ival(v[1]);
  p.nfadb = ival(v[2]);
  p.nfadt = ival(v[3]);
  p.keydim.activity.nfad = p.nfad;
  const std::vector<int> rec81 = {p.nfad, p.nfadc, p.nfadb, p.nfadt};
  // The pre-processor and the solver read NFAD records where the checker
  // reads "not 0" of them, and the three blocks out of the NFAD records.
  for (const auto& [name, n] : {std::pair{"NFAD", p.nfad}, std::pair{"NFADC", p.nfadc}, std::pair{"NFADB", p.nfadb},
                                std::pair{"NFADT", p.nfadt}})
    if (n < 0) {
      write_ints(rec81);
      cards::check_not_negative(U_DECK_IN, "8.1", name, n, 81);
    }
  if (static_cast<long>(p.nfadc) + p.nfadb + p.nfadt > p.nfad) {
    write_ints(rec81);
    refuse("8.1", fio::iwrite("(' NFADC + NFADB + NFADT = ',I11,' is above NFAD ')", p.nfadc + p.nfadb + p.nfadt), 81,
           U_DECK_IN);
  }
  if (p.nfad == 0) {
    write_ints(rec81);
    p.line_last = p.line81;
    return;
  }

  cards::CKNVAR(U_DECK_IN, "8.2", 1, 1, v);
  const int kstep = ival(v[0]);
  // KSTEP: the iterations over which a removed element's forces are
  // released, 1/KSTEP of them in each. Below 0 it has no meaning; a share
  // finer than the convergence tolerance TOLER (card 3.1.2) is below what
  // the iterations resolve, so KSTEP is at most 1/TOLER.
  cards::check_not_negative(U_DECK_IN, "8.2", "KSTEP", kstep, 82);
  const double most = std::max(1.0, std::floor((1.0 + 1.0e-6) / static_cast<double>(p.toler)));
  if (kstep > most)
    refuse("8.2", fio::iwrite("(' KSTEP = ',I0,' is above 1/TOLER = ',I0,' ')", kstep, static_cast<int>(std::min(most, 2147483647.0))), 82,
           U_DECK_IN);
  const bool added = p.ngen > 0;
  if (added) {
    fio::close(U_TT708);
    fio::open(U_TT708, "TT708.TMP", fio::Status::Replace);
  } else {
    write_ints(rec81);
    write_ints({kstep});
  }
  trace::WDEBUG(15.01f, 2);
  std::vector<Activity> cards83;
  for (int m = 0; m < p.nfad; ++m) {
    cards::CKNVAR(U_DECK_IN, "8.3", 4, 4, v);
    const Activity a{ival(v[0]), ival(v[1]), ival(v[2]), ival(v[3])};
    if (added) cards83.push_back(a);
    else write_activity(U_DECK, a);
  }
  trace::WDEBUG(15.02f, 2);
  if (added) {
    added_truss_records(s, cards83);
    fio::close(U_TT708);
  }
  trace::WDEBUG(15.07f, 2);
  if (rewrite) p.line_last = records_before(U_DECK_IN);
}

}  // namespace checkerpx
