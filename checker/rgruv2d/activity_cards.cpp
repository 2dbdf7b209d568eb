// Card group 8: the element activity cards. In a pass without generated
// truss segments the cards go to the deck as read. In a pass that cut
// trusses into segments the deck of the pass is not the final one: every
// segment inherits the activity that the pre-processor gives the truss it
// was cut from, written to TT708.TMP, which the rewrite merges into the
// user's main file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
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

constexpr std::int64_t MAX_ACTIVITY_ENTRIES = 99990;

struct Activity {
  int nel = 0, nac = 0, ndac = 0;
};

// The element-number records (the 8.2 records after the N1 + N2 + N3 keyed
// by material, section and truss material) as the pre-processor expands
// them: the first as read; a further one with a negative NEL stands for the
// elements after the previous record's |NEL| up to |NEL|, all with its own
// NAC and NDAC.
std::vector<Activity> element_entries(const std::vector<Activity>& recs, std::int64_t keyed) {
  std::vector<Activity> list;
  const std::size_t first = keyed > 0 ? static_cast<std::size_t>(std::min<std::int64_t>(keyed, recs.size())) : 0;
  if (first >= recs.size()) return list;
  const auto refuse = [](int nel) {
    handoff::input_error(
        "8.2", {fio::iwrite("(\" NEL = \",I11,\" makes the activity list longer than 99990 \")", nel)}, 82);
  };
  list.push_back(recs[first]);
  std::int64_t prev = std::llabs(recs[first].nel);
  for (std::size_t k = first + 1; k < recs.size(); ++k) {
    const Activity& c = recs[k];
    const std::int64_t nel = std::llabs(c.nel);
    if (c.nel < 0) {
      if (nel > prev && static_cast<std::int64_t>(list.size()) + (nel - prev) > MAX_ACTIVITY_ENTRIES) refuse(c.nel);
      for (std::int64_t e = prev + 1; e <= nel; ++e) list.push_back({static_cast<int>(e), c.nac, c.ndac});
    } else {
      if (static_cast<std::int64_t>(list.size()) == MAX_ACTIVITY_ENTRIES) refuse(c.nel);
      list.push_back(c);
    }
    prev = nel;
  }
  return list;
}

// TT708.TMP: under its two comment lines, one record per generated segment
// whose source truss has an element-number entry (the first one counts).
void inherit_activity(State& s, const std::vector<Activity>& recs) {
  PassState& p = s.pass;
  trace::WDEBUG(22, 1);
  if (recs.size() > 1) trace::WDEBUG(23, 1);
  const std::int64_t keyed = static_cast<std::int64_t>(p.card81[1]) + p.card81[2] + p.card81[3];
  const std::vector<Activity> list = element_entries(recs, keyed);
  std::unordered_map<int, std::size_t> first;
  for (std::size_t k = 0; k < list.size(); ++k) first.try_emplace(list[k].nel, k);
  trace::WDEBUG(24, 1);

  fio::open(U_TT708, "TT708.TMP", fio::Status::Replace);
  fio::fwrite(U_TT708,
              "('*     Auto Generated Embedded Elements  ',/,"
              "'*     NEL      NAC     NDAC             ')");
  const planemesh::TrussTable& t = p.trusses;
  for (int l = 1; l <= t.nemb; ++l) {
    const planemesh::TrussRow& r = t.rows[static_cast<std::size_t>(t.ntruss + l - 1)];
    fio::lwrite(fio::CONSOLE, " NTRUSS + L = ", t.ntruss + l);
    fio::lwrite(fio::CONSOLE, " NELNO = ", r.nelno);
    const auto it = first.find(r.nelno);
    if (it == first.end()) continue;
    ++p.genact;
    const Activity& a = list[it->second];
    cards::write_unclipped(U_TT708, "(3(3X,I6))", "(3(3X,I11))", r.nel, a.nac, a.ndac);
  }
  fio::close(U_TT708);
  trace::WDEBUG(25, 1);
}

}  // namespace

void activity_cards(State& s) {
  PassState& p = s.pass;
  float v[4] = {};
  trace::WDEBUG(20, 1);
  v[1] = v[2] = v[3] = 0;
  cards::CKNVAR(U_DECK_IN, "8.1", 1, 4, v);
  const int n81 = ival(v[0]);
  p.card81 = {n81, ival(v[1]), ival(v[2]), ival(v[3])};
  p.genact = 0;
  // With generated segments the activity cards wait for the inherited ones.
  const bool held_back = n81 != 0 && p.trusses.nemb != 0;
  if (!held_back) write_int_record({n81, ival(v[1]), ival(v[2]), ival(v[3])});
  cards::check_not_negative(0, "8.1", "N81", n81, 81);
  std::vector<Activity> recs;
  if (n81 > 0) {
    fio::lwrite(fio::CONSOLE, " ");
    fio::lwrite(fio::CONSOLE, " ");
    trace::WDEBUG(21, 1);
    for (int i = 0; i < n81; ++i) {
      cards::CKNVAR(U_DECK_IN, "8.2", 3, 3, v);
      const Activity a{ival(v[0]), ival(v[1]), ival(v[2])};
      if (held_back)
        recs.push_back(a);
      else
        cards::write_checked(U_DECK, 3, "(3(I6,1X))", "(3(I11,1X))", a.nel, a.nac, a.ndac);
      // |NEL| names an element, or the end of a range of elements.
      if (a.nel == 0 || std::abs(a.nel) > MAX_ELEM)
        handoff::input_error("8.2", {fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", a.nel)}, 82);
    }
  }
  if (p.trusses.nemb > 0 && !recs.empty()) inherit_activity(s, recs);
  trace::WDEBUG(26, 1);
}

}  // namespace checker2d
