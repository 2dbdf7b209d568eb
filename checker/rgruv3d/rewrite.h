// The pass decision after card group 8 and the merge of generated nodes and
// trusses into the user's main and mesh files, which the next pass reads.
//
// Both user files are replaced atomically: the new text is written to a
// scratch file of the job folder and then put in place by
// platform::replace_file_atomically, so a failure mid-write leaves the
// user's file as it was.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "checker/rgruv3d/state.h"
#include "runtime/fio/fio.h"

namespace checker3d {

enum class PassEnd {
  GroupNine,  // the pass goes on to group 9 with every file open
  NewPass,    // the user's files were rewritten and every pass file closed
};

// After group 8 of pass PASS (1 for the first). Without generation, spring
// trusses or an earlier spring pass the pass goes on to group 9. Otherwise
// the main file is merged; a pass after a spring generation (nothing
// generated now) then goes on to group 9 from its card source, which the
// merge keeps; a generating pass merges the mesh file as well and asks for
// a new pass. Generation asked for again on rewritten files (a pass after
// the first) is refused: the rewritten files must check without generating.
PassEnd end_of_pass(State& s, int pass);

// The number of records of UNIT before its current position; the unit is
// left where it was.
int records_read(int unit);

// A merged user file, written in full to a scratch file of the job folder
// but not yet put in place.
struct MergedFile {
  std::string scratch;                // the new text
  std::string user_name;              // the user's file, as the header file names it
  std::vector<std::string> consumed;  // scratch files of the pass merged into it
};
// The merges on their own (end_of_pass calls them in order). Each reads the
// user's file and the scratch files of the pass and writes the new text.
MergedFile merge_main_file(State& s);
MergedFile merge_mesh_file(State& s);
// Replaces each user's file by its new text (atomically, one after the
// other once all are written), then removes the scratch files.
void put_in_place(std::initializer_list<MergedFile> files);

// The record FMT makes of the values, or the one WIDE makes (the same
// values, wider integer fields) when a value does not fit FMT and would come
// out as asterisks.
template <class... A>
std::string unclipped_record(std::string_view fmt, std::string_view wide, const A&... a) {
  std::string rec = fio::iwrite(fmt, a...);
  return rec.find('*') == std::string::npos ? rec : fio::iwrite(wide, a...);
}
template <class... A>
void write_unclipped(int unit, std::string_view fmt, std::string_view wide, const A&... a) {
  fio::write_record(unit, unclipped_record(fmt, wide, a...));
}

}  // namespace checker3d
