// Card group 8: element activity cards, checked by count only. In a pass
// without generated trusses they go to the checked deck; in a pass that
// generated truss rows they are held back (the deck of that pass is not the
// final one) and every generated truss inherits the activity record of the
// truss it was cut from, in TT708.TMP, which the rewrite merges into the
// user's main file.
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/rewrite.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

using cards::ival;

constexpr std::size_t MAX_ACTIVITY_ENTRIES = 99990;

struct Activity {
  int nel = 0, nac = 0, ndac = 0;
};

// ACTLST: the cards 8.2 in card order with their ranges written out. A card
// with a negative NEL closes a range: the element numbers after the previous
// card's up to |NEL| take the previous card's NAC and NDAC; the card itself
// then counts as the previous card with |NEL|.
std::vector<Activity> expand_ranges(const std::vector<Activity>& cards) {
  std::vector<Activity> list;
  const auto refuse = [](int nel) {
    handoff::input_error(
        "8.2", {fio::iwrite("(\" NEL = \",I11,\" makes the activity list longer than 99990 \")", nel)},
        82);
  };
  list.push_back(cards.front());
  std::int64_t prev_nel = std::llabs(cards.front().nel);
  Activity prev = cards.front();
  for (std::size_t k = 1; k < cards.size(); ++k) {
    const Activity& c = cards[k];
    const std::int64_t nel = std::llabs(c.nel);
    if (c.nel < 0) {
      const std::int64_t added = nel > prev_nel ? nel - prev_nel : 0;
      if (static_cast<std::int64_t>(list.size()) + added >
          static_cast<std::int64_t>(MAX_ACTIVITY_ENTRIES))
        refuse(c.nel);
      for (std::int64_t e = prev_nel + 1; e <= nel; ++e)
        list.push_back({static_cast<int>(e), prev.nac, prev.ndac});
    } else {
      if (list.size() == MAX_ACTIVITY_ENTRIES) refuse(c.nel);
      list.push_back(c);
    }
    prev = c;
    prev_nel = nel;
  }
  return list;
}

// TT708.TMP: under its two comment lines, one record per generated truss
// whose origin NELNO has an activity entry past the first NACTC + NACTB +
// NACTT entries (the first such entry counts).
void inherit_activity(State& s, const std::vector<Activity>& cards) {
  trace::WDEBUG(22, 1);
  if (cards.size() > 1) trace::WDEBUG(23, 1);
  const std::vector<Activity> list = expand_ranges(cards);

  // The first entry of every element number in the searched part. Counts
  // that are negative search from the first entry.
  const std::int64_t skip = static_cast<std::int64_t>(s.pass.nactc) + s.pass.nactb + s.pass.nactt;
  std::unordered_map<int, std::size_t> first;
  for (std::size_t k = skip > 0 ? static_cast<std::size_t>(skip) : 0; k < list.size(); ++k)
    first.try_emplace(list[k].nel, k);

  trace::WDEBUG(24, 1);
  fio::open(U_TT708, "TT708.TMP", fio::Status::Unknown);
  fio::fwrite(U_TT708,
              "('*     Auto Generated Embedded Elements  ',/,"
              "'*     NEL      NAC     NDAC             ')");
  for (int l = 1; l <= s.pass.ntadd; ++l) {
    const TrussRow& r = s.pass.trtab[static_cast<std::size_t>(s.pass.ntruss + l - 1)];
    fio::lwrite(fio::CONSOLE, " NTRUSS + L = ", s.pass.ntruss + l, " NELNO = ", r.nelno);
    const auto it = first.find(r.nelno);
    if (it == first.end()) continue;
    ++s.pass.nactgen;
    const Activity& a = list[it->second];
    write_unclipped(U_TT708, "(3(3X,I6))", "(3(3X,I11))", r.nel, a.nac, a.ndac);
  }
  fio::close(U_TT708);
  trace::WDEBUG(25, 1);
}

}  // namespace

void activity_cards(State& s) {
  trace::WDEBUG(20, 1);
  const auto v = read_card(U_DECK_IN, "8.1", 1, 4);  // NACTC, NACTB, NACTT default to 0
  s.pass.nact = ival(v[0]);
  s.pass.nactc = ival(v[1]);
  s.pass.nactb = ival(v[2]);
  s.pass.nactt = ival(v[3]);
  // With generated truss rows the activity cards wait for the inherited ones.
  const bool held_back = s.pass.nact != 0 && s.pass.ntadd != 0;
  // Values pass unchecked: one too wide for its field is written wider.
  if (!held_back)
    cards::write_checked(U_DECK, 4, "(20(I5,1X))", "(20(I11,1X))", s.pass.nact, s.pass.nactc, s.pass.nactb, s.pass.nactt);
  std::vector<Activity> cards;
  if (s.pass.nact != 0) {
    fio::lwrite(fio::CONSOLE);
    fio::lwrite(fio::CONSOLE);
    trace::WDEBUG(21, 1);
    for (int k = 0; k < s.pass.nact; ++k) {
      const auto a = read_card(U_DECK_IN, "8.2", 3, 3);
      const Activity c{ival(a[0]), ival(a[1]), ival(a[2])};
      if (held_back)
        cards.push_back(c);
      else
        cards::write_checked(U_DECK, 3, "(3(I6,1X))", "(3(I11,1X))", c.nel, c.nac, c.ndac);
    }
  }
  // A negative NACT reads no card: there is nothing to inherit.
  if (s.pass.ntadd > 0 && !cards.empty()) inherit_activity(s, cards);
  trace::WDEBUG(26, 1);
}

}  // namespace checker3d
