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

constexpr std::size_t CARD_COLUMNS = 132;

bool is_comment(const std::string& rec) { return !rec.empty() && rec[0] == '*'; }

using cards::rest_of;

// Every record of the file NAME (on UNIT, closed again).
std::vector<std::string> file_records(int unit, const std::string& name) {
  fio::open(unit, name, fio::Status::Old);
  std::vector<std::string> recs = rest_of(unit);
  fio::close(unit);
  return recs;
}

// A line the merge copies: cut after its last item (a blank line as one
// blank). A line longer than a card is kept whole, so no text of the
// user's is lost.
void copy_line(int unit, const std::string& rec) {
  if (rec.size() > CARD_COLUMNS)
    fio::write_record(unit, rec);
  else
    cards::WRITE_TEXT(unit, rec);
}

void copy_lines(int unit, const std::vector<std::string>& recs) {
  for (const std::string& r : recs) copy_line(unit, r);
}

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

  // The truss cards of this pass, with the count of every truss row.
  std::vector<std::string> trusses = file_records(U_TT706, "TT706.TMP");
  if (trusses.size() >= 5) trusses[4] = count_line(s.pass.ntruss + s.pass.ntadd);
  // After a spring generation nothing was generated in this pass and the
  // file already holds the card form of the last pass: only its values are
  // replaced, line for line, so its comment lines are not doubled.
  const bool values_only = s.pass.ispring == 0 && s.run.nsprpass > 0 && !s.pass.generate_trusses;
  std::vector<std::string> values;
  for (const std::string& r : trusses)
    if (!is_comment(r)) values.push_back(r);
  std::size_t next_value = 0;

  fio::rewind(U_MAIN);
  const std::vector<std::string> old = rest_of(U_MAIN);
  fio::close(U_MAIN);
  fio::open(U_TT33, merged.scratch, fio::Status::Replace);
  int line = 0;
  for (const std::string& rec : old) {
    if (is_comment(rec)) {
      trace::WDEBUG(26.02f, 2);
      copy_line(U_TT33, rec);
      trace::WDEBUG(26.08f, 2);
      continue;
    }
    ++line;
    const bool truss_cards = line >= line_trus && line < line81;
    if (line == s.pass.card41_line && s.pass.nodeb_add > 0) {
      trace::WDEBUG(26.03f, 2);
      fio::write_record(U_TT33, count_line(s.pass.numnp + s.pass.nodeb_add));
    } else if (truss_cards && values_only) {
      trace::WDEBUG(line == line_trus ? 26.04f : 26.05f, 2);
      if (next_value < values.size()) copy_line(U_TT33, values[next_value++]);
    } else if (line == line_trus) {
      trace::WDEBUG(26.04f, 2);
      copy_lines(U_TT33, trusses);
    } else if (truss_cards) {
      trace::WDEBUG(26.05f, 2);  // the user's other truss cards are replaced
    } else if (line == line81 && s.pass.nactgen > 0) {
      trace::WDEBUG(26.06f, 2);
      // The three block counts stay: the inherited records follow the last
      // card and belong to the records of generated elements.
      write_unclipped(U_TT33, "(1X,I6,1X,19(I5,1X))", "(1X,I11,1X,19(I11,1X))",
                      s.pass.nact + s.pass.nactgen, s.pass.nactc, s.pass.nactb, s.pass.nactt);
    } else if (line == last_card && s.pass.nactgen > 0) {
      copy_line(U_TT33, rec);
      trace::WDEBUG(26.07f, 2);
      copy_lines(U_TT33, file_records(U_TT708, "TT708.TMP"));
    } else {
      copy_line(U_TT33, rec);
    }
    trace::WDEBUG(26.08f, 2);
  }
  fio::close(U_TT33);
  return merged;
}

// The mesh file anew: the counts, the generated nodes after the last node
// (TT702.TMP) and the whole truss table in place of the truss block
// (TT704.TMP). The records after the old truss block are kept; a file that
// has none ends with the two closing records " 0    ".
MergedFile merge_mesh_file(State& s) {
  trace::WDEBUG(27, 1);
  MergedFile merged{"TT55.TMP", cards::header_names().mesh, {"TT702.TMP", "TT704.TMP"}};
  const std::vector<std::string> old = file_records(U_MESH, merged.user_name);
  const int last_node = s.pass.numnp + 5;
  const int first_truss =
      s.pass.numnp + 6 + (s.pass.ncont > 0 ? s.pass.ncont + 2 : 0) + (s.pass.nbeam > 0 ? s.pass.nbeam + 2 : 0);
  const int last_truss = first_truss + 1 + std::max(s.pass.ntruss, 0);

  fio::open(U_DECK_IN, merged.scratch, fio::Status::Replace);
  int line = 0;
  std::size_t k = 0;
  for (; k < old.size() && line < last_truss; ++k) {
    const std::string& rec = old[k];
    trace::WDEBUG(28, 1);
    if (is_comment(rec)) {
      if (line >= first_truss) continue;  // inside the truss block
      trace::WDEBUG(28.01f, 2);
      copy_line(U_DECK_IN, rec);
      continue;
    }
    ++line;
    if (line == 2) {
      trace::WDEBUG(28.02f, 2);
      fio::fwrite(U_DECK_IN, "('   NUMNP   NCONT   NBEAM  NTRUSS',/,4(2X,I6))",
                  s.pass.numnp + s.pass.nodeb_add, s.pass.ncont, s.pass.nbeam, s.pass.ntruss + s.pass.ntadd);
    } else if (line == 3) {
      trace::WDEBUG(28.03f, 2);  // the old count line
    } else if (line == last_node && s.pass.nodeb_add > 0) {
      copy_line(U_DECK_IN, rec);
      trace::WDEBUG(28.04f, 2);
      copy_lines(U_DECK_IN, file_records(U_TT702, "TT702.TMP"));
    } else if (line == first_truss) {
      trace::WDEBUG(28.05f, 2);
      copy_lines(U_DECK_IN, file_records(U_TT704, "TT704.TMP"));
    } else if (line < first_truss) {
      copy_line(U_DECK_IN, rec);
    }
  }
  const std::vector<std::string> after(old.begin() + static_cast<std::ptrdiff_t>(k), old.end());
  if (std::all_of(after.begin(), after.end(), is_comment)) {
    fio::lwrite(U_DECK_IN, " 0    ");
    fio::lwrite(U_DECK_IN, " 0    ");
  }
  copy_lines(U_DECK_IN, after);
  fio::close(U_DECK_IN);
  return merged;
}

PassEnd end_of_pass(State& s, int pass) {
  const bool generated = s.pass.generate_trusses || s.pass.ispring > 0;
  if (!generated && s.run.nsprpass == 0) return PassEnd::GroupNine;
  // The rewritten files hold only trusses with positive end nodes and of
  // kinds that generate nothing; anything else would rewrite them forever.
  if (generated && pass > 1)
    handoff::input_error(
        "8.1", {fio::liwrite(" TRUSS GENERATION ASKED FOR AGAIN IN THE REWRITTEN FILES")}, 81);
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
  // Both files are written in full before either is replaced.
  put_in_place({main, merge_mesh_file(s)});
  trace::WDEBUG(29, 1);
  for (int unit : {U_MESH, U_TT33, U_MAIN, U_DECK, U_TT77, 8, U_TMESH, U_POST, U_TPOST})
    fio::close(unit);
  return PassEnd::NewPass;
}

}  // namespace checker3d
