#include "checker/rgruv3d/rewrite.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/platform/platform.h"

namespace checker3d {

namespace {

// The one-value line of a count in the merged files.
std::string count_line(int n) {
  return unclipped_record("(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", n);
}

}  // namespace

// The main file anew: the node count of card 4.1, the truss cards in their
// card form (TT706.TMP), the activity count of card 8.1 and the inherited
// activity records after the last card 8.2; every other record as it was.
// Lines count the records without '*' in column 1, as in the card source.
MergedFile merge_main_file(State& s) {
  MergedFile merged{"TT33.TMP", cards::header_names().main, {"TT706.TMP", "TT708.TMP"}};
  // The card source stands right after the last card 8.2.
  const int last_card = records_read(U_DECK_IN);
  const int line81 = last_card - std::max(s.pass.nact, 0);
  const int ntnt = std::max(s.pass.n73, 0);
  const bool cards743 = s.pass.card21_v2 != 0 || s.pass.card21_v3 != 0;
  const int line_trus = line81 - 3 - 2 * ntnt - s.pass.truss_slip_count - (cards743 ? ntnt : 0);

  cards::MainMerge m;
  m.file = merged.user_name;
  m.card41 = s.pass.card41_line;
  m.new_numnp = s.pass.nodeb_add > 0 ? s.pass.numnp + s.pass.nodeb_add : 0;
  m.line71 = line_trus;
  m.line81 = line81;
  m.last_card = last_card;
  // The truss cards of this pass, with the count of every truss row.
  m.truss_cards = cards::file_records(U_TT706, "TT706.TMP");
  if (m.truss_cards.size() >= 5) m.truss_cards[4] = count_line(s.pass.ntruss + s.pass.ntadd);
  // After a spring generation nothing was generated in this pass and the
  // file already holds the card form of the last pass: only its values are
  // replaced, line for line, so its comment lines are not doubled.
  m.values_only = s.pass.ispring == 0 && s.run.nsprpass > 0 && !s.pass.generate_trusses;
  if (s.pass.nactgen > 0) {
    // The three block counts stay: the inherited records follow the last
    // card and belong to the records of generated elements.
    m.card81 = {unclipped_record("(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))", s.pass.nact + s.pass.nactgen,
                                 s.pass.nactc, s.pass.nactb, s.pass.nactt)};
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
MergedFile merge_mesh_file(State& s) {
  MergedFile merged{"TT55.TMP", cards::header_names().mesh, {"TT702.TMP", "TT704.TMP"}};
  cards::MeshMerge m{s.pass.numnp, s.pass.nodeb_add, s.pass.ncont, s.pass.nbeam, s.pass.ntruss, s.pass.ntadd, {}, {}};
  if (m.ngen > 0) m.nodes = cards::file_records(U_TT702, "TT702.TMP");
  m.trusses = cards::file_records(U_TT704, "TT704.TMP");
  cards::merge_mesh(U_DECK_IN, merged.scratch, cards::file_records(U_MESH, merged.user_name), m);
  return merged;
}

PassEnd end_of_pass(State& s, int pass) {
  const bool generated = s.pass.generate_trusses || s.pass.ispring > 0;
  // The rewritten files hold only trusses with positive end nodes and of
  // kinds that generate nothing; anything else would rewrite them forever.
  if (generated && pass > 1)
    handoff::input_error(
        "8.1", {fio::liwrite(" TRUSS GENERATION ASKED FOR AGAIN IN THE REWRITTEN FILES")}, 81);
  // This pass has read the rewritten texts of the last one: they replace the
  // user's files now.
  cards::put_held_in_place();
  if (!generated && s.run.nsprpass == 0) return PassEnd::GroupNine;
  // Generated nodes are numbered on from the mesh file's node count and
  // card 4.1 is given the new total: with two different counts the
  // rewritten files would give two nodes one number.
  if (s.pass.nodeb_add > 0 && s.pass.mesh_numnp != s.pass.numnp)
    handoff::input_error(
        "4.1",
        {fio::iwrite("(\" NUMNP = \",I6,\" of the mesh file differs from card 4.1 \")", s.pass.mesh_numnp)},
        41);
  trace::WDEBUG(26.01f, 2);
  const MergedFile main = merge_main_file(s);
  // After a spring generation this pass goes on to group 9 from its card
  // source, which the line count left in place.
  if (!generated) {
    put_in_place({main});
    return PassEnd::GroupNine;
  }

  fio::close(U_DECK_IN, true);
  // Both files are written in full; the next pass reads them back before
  // they replace the user's files.
  cards::hold_for_read_back({main, merge_mesh_file(s)});
  trace::WDEBUG(29, 1);
  for (int unit : {U_MESH, U_TT33, U_MAIN, U_DECK, U_TT77, 8, U_TMESH, U_POST, U_TPOST})
    fio::close(unit);
  return PassEnd::NewPass;
}

}  // namespace checker3d
