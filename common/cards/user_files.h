// The checkers' merge of generated nodes and trusses into the user's main
// and mesh files. The user files are replaced together: their new texts are
// written to scratch files of the job folder and then put in place by
// platform::replace_files_together, so a failure or a kill mid-write leaves
// the user's files all as they were or all replaced; links, permissions and CR LF line ends are kept,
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

// Replaces the user's files by their new texts, all together once all are
// checked (platform::replace_files_together), then removes the scratch files.
void put_in_place(std::initializer_list<MergedFile> files);

// A rewrite that a new pass reads back before it replaces the user's files.
// The new texts are held in copies of the job folder (TTHELD1.TMP, ...): the
// next pass opens them in place of the user's files (file_to_read), so the
// card readers that will read the files next read the new text first. Once
// that pass has read its card groups, put_held_in_place replaces the user's
// files; a pass that stops on the new text leaves them as they were.
struct NewText {
  std::string user_name;              // the user's file, as the header file names it
  std::string text;                   // its new content, line ends as the file's
  std::vector<std::string> consumed;  // scratch files of the pass merged into it
};
// Every user file is checked to be replaceable before any text is held.
void hold_texts_for_read_back(const std::vector<NewText>& files);
// The merged files (their scratch text, CR LF where the user's file has it).
void hold_for_read_back(std::initializer_list<MergedFile> files);
// The file a pass opens for the user's file NAME: the copy of its held new
// text, or NAME itself.
std::string file_to_read(const std::string& name);
// The user's file of a held copy for messages ("rewritten <user file>"), or
// FILE itself (a host path of the runtime).
std::string as_user_file(const std::string& file);
// The held texts read back: each replaces its user's file; the copies and
// the consumed scratch files are removed. Without a held text: nothing.
void put_held_in_place();
// The pass stopped while texts were held: the console says which user files
// were left as they were and where their new texts stay. Without: nothing.
void note_read_back_failure();

// The merges. Line numbers count the records that do not begin with '*'
// (the records of the comment-free copies); comment records are copied in
// place. A copied record is cut after its last item (a blank record as one
// blank); one longer than a card is kept whole. A value record that replaces
// one of the user's records one for one must read back as that record did
// (as many items, every one a number): otherwise the merge stops with an
// error block naming the file, line and record (stop 109).
//
// The main file: card 4.1 (line CARD41) with NEW_NUMNP when it is above 0,
// the truss cards (lines LINE71 to LINE81 - 1) replaced by TRUSS_CARDS (the
// card form of the pass) or, with VALUES_ONLY, their value records replaced
// one for one by the value records of TRUSS_CARDS; card 8.1 (line LINE81)
// replaced by the record CARD81 (written as it is) when it is not empty, and ACTIVITY copied after the
// last card of group 8 (line LAST_CARD). Checkpoints 26.02 to 26.08.
struct MainMerge {
  std::string file;  // the user's main file, for messages
  int card41 = 0, new_numnp = 0;
  int line71 = 0, line81 = 0, last_card = 0;
  std::vector<std::string> truss_cards;
  bool values_only = false;
  std::vector<std::string> card81;  // one record, or none
  std::vector<std::string> activity;
};
// Writes the merged main file from the user's records OLD to the scratch
// file on UNIT.
void merge_main(int unit, const std::string& scratch, const std::vector<std::string>& old, const MainMerge& m);

// The mesh file: the counts (the record after the title) rewritten as
// "('   NUMNP   NCONT   NBEAM  NTRUSS',/,4(2X,I6))", the generated nodes
// NODES after the last node record, the truss block replaced by TRUSSES.
// The records after the old truss block are kept; a file that has none
// ends with the two closing records " 0    ". Checkpoints 27 to 28.05.
struct MeshMerge {
  int numnp = 0, ngen = 0, ncont = 0, nbeam = 0, ntruss = 0, nadd = 0;
  std::vector<std::string> nodes, trusses;
};
void merge_mesh(int unit, const std::string& scratch, const std::vector<std::string>& old, const MeshMerge& m);

// Every record of the file NAME (opened on UNIT, closed again).
std::vector<std::string> file_records(int unit, const std::string& name);

// Every record of UNIT from its current position to its end.
std::vector<std::string> rest_of(int unit);
// The number of records of UNIT before its current position; the unit is
// left where it was.
int records_read(int unit);

}  // namespace cards
