// The checkers' merge of generated nodes and trusses into the user's main
// and mesh files. Each user file is replaced atomically: its new text is
// written to a scratch file of the job folder and then put in place by
// platform::replace_file_atomically, so a failure mid-write leaves the
// user's file as it was; links, permissions and CR LF line ends are kept,
// and a write-protected file is refused before any file is touched.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace cards {

// A merged user file, written in full to a scratch file of the job folder
// but not yet put in place.
struct MergedFile {
  std::string scratch;                // the new text
  std::string user_name;              // the user's file, as the header file names it
  std::vector<std::string> consumed;  // scratch files of the pass merged into it
};

// Replaces each user's file by its new text (atomically, one after the
// other once all are checked), then removes the scratch files.
void put_in_place(std::initializer_list<MergedFile> files);

// Every record of UNIT from its current position to its end.
std::vector<std::string> rest_of(int unit);
// The number of records of UNIT before its current position; the unit is
// left where it was.
int records_read(int unit);

}  // namespace cards
