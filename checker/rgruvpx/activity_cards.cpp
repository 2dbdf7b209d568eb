// Card group 8: element activity. In a pass that added trusses by cutting
// embedded ones, the activity cards go to TT708.TMP instead of the deck,
// followed by one record per added truss copied from the general record of
// its source truss; the rewrite appends them to the user's group 8.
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

// The activity records of the added trusses. The general records (the cards
// after the NFADC + NFADB + NFADT cards of the three blocks, whose first
// value means something else) are expanded, a negative NEL closing a range
// after the previous record's element; each added truss takes the first
// expanded entry of its source truss.
void added_truss_records(State& s, const std::vector<Activity>& cards83) {
  PassState& p = s.pass;
  trace::WDEBUG(15.03f, 2);
  const std::size_t first_general = static_cast<std::size_t>(p.nfadc + p.nfadb + p.nfadt);
  std::vector<Activity> list;
  int previous = 0;
  if (cards83.size() > 1) trace::WDEBUG(15.04f, 2);
  for (std::size_t k = first_general; k < cards83.size(); ++k) {
    const Activity& a = cards83[k];
    if (a.nel >= 0 || k == first_general) {
      list.push_back(a);
    } else {
      for (int e = previous + 1; e <= -a.nel; ++e) list.push_back({e, a.nac, a.ndac, a.mch});
    }
    previous = std::abs(a.nel);
  }
  trace::WDEBUG(15.05f, 2);

  fio::fwrite(U_TT708, "('*     Auto Generated Embedded Elements  ',/,'*     NEL      NAC     NDAC      MCH    ')");
  p.nactgen = 0;
  for (std::size_t t = static_cast<std::size_t>(p.ntruss); t < p.trusses.size(); ++t) {
    const TrussRow& r = p.trusses[t];
    for (const Activity& a : list) {
      if (a.nel != r.nelno) continue;
      ++p.nactgen;
      fio::fwrite(U_TT708, "(4(3X,I6))", r.nel, a.nac, a.ndac, a.mch);
      break;
    }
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
      refuse("8.1", fio::iwrite("(1X,A,' = ',I11,' is less than 0 ')", name, n), 81, U_DECK_IN);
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
