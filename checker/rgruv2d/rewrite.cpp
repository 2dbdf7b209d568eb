#include "checker/rgruv2d/rewrite.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

// The count line "(1X,I6,1X,19(I5,1X))" of the merged files, widened when
// a value does not fit.
template <class... A>
std::string count_line(const A&... a) {
  return cards::unclipped_record("(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", a...);
}

}  // namespace

// The main file anew: card 4.1 with the new node count, the truss cards in
// their card form (TT706.TMP) with the new truss count in place of cards
// 7.1 to 7.4.4, card 8.1 with the new record count (its keyed counts kept)
// and the inherited activity records after the last card 8.2; every other
// record as it was, comment records in place.
cards::MergedFile merge_main_file(State& s) {
  const PassState& p = s.pass;
  cards::MergedFile merged{"TT33.TMP", cards::header_names().main, {"TT706.TMP", "TT708.TMP"}};
  // The card source stands right after the last card of group 8.
  const int last_card = cards::records_read(U_DECK_IN);
  const int n81 = std::max(p.card81[0], 0);
  const int line81 = last_card - n81;
  const int ntnt = static_cast<int>(p.truss_sets.size());
  const bool cards743 = p.kopt1 != 0 || p.kopt2 != 0;
  const int line71 = line81 - 2 * ntnt - 3 - p.nslip - (cards743 ? ntnt : 0);

  cards::MainMerge m;
  m.file = merged.user_name;
  m.card41 = p.nrec41;
  m.new_numnp = p.ngen > 0 ? p.numnp + p.ngen : 0;
  m.line71 = line71;
  m.line81 = line81;
  m.last_card = last_card;
  m.truss_cards = cards::file_records(U_TT706, "TT706.TMP");
  if (m.truss_cards.size() >= 5) m.truss_cards[4] = count_line(p.ntruss + p.trusses.nemb);
  // After a spring generation nothing was generated in this pass and the
  // main file already holds the card form: only its values are replaced,
  // line for line, so its comment lines are not doubled.
  m.values_only = p.nspring == 0 && s.run.nsprg0 > 0 && !p.embflg;
  if (p.genact > 0) {
    // Card 8.1 keeps its keyed counts: the inherited records are element
    // records, which follow the keyed ones.
    m.card81 = {count_line(n81 + p.genact, p.card81[1], p.card81[2], p.card81[3])};
    m.activity = cards::file_records(U_TT708, "TT708.TMP");
  }
  fio::rewind(U_MAIN);
  const std::vector<std::string> old = cards::rest_of(U_MAIN);
  fio::close(U_MAIN);
  cards::merge_main(U_TT33, merged.scratch, old, m);
  return merged;
}

// The mesh file anew: the counts, the generated nodes after the last node
// (TT702.TMP) and the whole truss table in place of the truss block
// (TT704.TMP). The records after the old truss block are kept; a file that
// has none ends with the two closing records " 0    ".
cards::MergedFile merge_mesh_file(State& s) {
  const PassState& p = s.pass;
  cards::MergedFile merged{"TT55.TMP", cards::header_names().mesh, {"TT702.TMP", "TT704.TMP"}};
  cards::MeshMerge m{p.numnp, p.ngen, p.ncont, p.nbeam, p.ntruss, p.trusses.nemb, {}, {}};
  if (m.ngen > 0) m.nodes = cards::file_records(U_TT702, "TT702.TMP");
  m.trusses = cards::file_records(U_TT704, "TT704.TMP");
  cards::merge_mesh(U_DECK_IN, merged.scratch, cards::file_records(U_MESH, merged.user_name), m);
  return merged;
}

PassEnd end_of_pass(State& s, int pass) {
  const PassState& p = s.pass;
  const bool generated = p.embflg || p.nspring > 0;
  // The rewritten files hold only plain trusses (ME 3) with positive end
  // nodes; anything else would rewrite them again and again.
  if (generated && pass > 1)
    handoff::input_error("8.1", {fio::liwrite(" TRUSS GENERATION ASKED FOR AGAIN IN THE REWRITTEN FILES")},
                         81);
  // This pass has read the rewritten texts of the last one: they replace the
  // user's files now.
  cards::put_held_in_place();
  if (!generated && s.run.nsprg0 < 1) return PassEnd::GroupNine;
  trace::WDEBUG(26.01f, 2);
  const cards::MergedFile main = merge_main_file(s);
  if (!generated) {
    // After a spring pass: the areas of the spring materials go into the
    // main file once, and the pass goes on to group 9 from its card
    // source, which the merge left in place.
    cards::put_in_place({main});
    trace::WDEBUG(30, 1);
    return PassEnd::GroupNine;
  }
  fio::close(U_DECK_IN, true);
  // Both files are written in full; the next pass reads them back before
  // they replace the user's files.
  cards::hold_for_read_back({main, merge_mesh_file(s)});
  trace::WDEBUG(29, 1);
  for (int unit : {U_MESH, U_TT33, U_MAIN, U_DECK, U_TT77, 8, U_TMESH, U_POST, U_TPOST}) fio::close(unit);
  return PassEnd::NewPass;
}

}  // namespace checker2d
