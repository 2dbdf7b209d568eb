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
#include "common/cards/deck_record.h"
#include "common/cards/user_files.h"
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
using cards::records_read;

// A merged user file, written in full to a scratch file of the job folder
// but not yet put in place.
using cards::MergedFile;
// The merges on their own (end_of_pass calls them in order). Each reads the
// user's file and the scratch files of the pass and writes the new text.
MergedFile merge_main_file(State& s);
MergedFile merge_mesh_file(State& s);
// Replaces each user's file by its new text (atomically), then removes the
// scratch files.
using cards::put_in_place;

using cards::unclipped_record;
using cards::write_unclipped;

}  // namespace checker3d
