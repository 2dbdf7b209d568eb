// The rewrite of the user's main and mesh files after a pass that generated
// trusses: the generated nodes, the completed truss table, the modified
// truss group and the activity records of the added trusses become cards of
// the user's own files, which the next pass checks afresh.
//
// Both files are composed in memory from the user's text (every line kept
// whole, CR LF line ends kept), their layout is checked against the cards
// the pass read, and only then is each replaced atomically (a symbolic link
// is followed, permissions are kept, a write-protected file is refused
// before either file changes).
#pragma once

#include <string>
#include <vector>

#include "checker/rgruvpx/state.h"

namespace checkerpx {

// The lines of a user's file (line ends removed) and whether they end in CR LF.
struct UserText {
  std::vector<std::string> lines;
  bool crlf = false;
};
UserText read_user_text(const std::string& name);

// The new text of each file from the user's text and the scratch files of
// the pass (TT706.TMP, TT708.TMP; TT702.TMP, TT704.TMP). A layout that does
// not match the pass's cards is refused (error block, stop 109) before any
// file is touched.
std::string rewritten_main(const State& s, const UserText& main);
std::string rewritten_mesh(const State& s, const UserText& mesh);

// Rewrites both user files and removes the scratch files they took in.
void rewrite_user_files(State& s);

}  // namespace checkerpx
