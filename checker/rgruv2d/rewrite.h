// The pass decision after card group 8 and the merge of the generated
// nodes, truss rows and activity records into the user's main and mesh
// files, which the next pass reads. Both user files are written in full to
// scratch files and then replaced atomically (cards::put_in_place): links,
// permissions and CR LF line ends are kept, a write-protected file is
// refused before either file is touched.
#pragma once

#include "checker/rgruv2d/state.h"
#include "common/cards/user_files.h"

namespace checker2d {

enum class PassEnd {
  GroupNine,  // the pass goes on to group 9 with every file open
  NewPass,    // the user's files were rewritten and every pass file closed
};

// After group 8 of pass PASS (1 for the first). Without generation, springs
// in this pass or an earlier one the pass goes on to group 9. Otherwise the
// main file is merged; a pass after a spring generation (nothing generated
// now) puts in only the values of the truss cards (the areas of the spring
// materials scaled once) and goes on to group 9 from its card source; a
// generating pass merges the mesh file as well and asks for a new pass.
// Generation asked for again on rewritten files is refused.
PassEnd end_of_pass(State& s, int pass);

// The merges on their own: each reads the user's file and the scratch files
// of the pass and writes the new text.
cards::MergedFile merge_main_file(State& s);
cards::MergedFile merge_mesh_file(State& s);

}  // namespace checker2d
