// The steps of a run that the three input checkers share: the start of the
// run (trace, console lines, run mode, header-file name), the main file and
// its two comment-free copies in each pass, the repetition of the passes,
// the line of card 4.1, the title records and the hand-off files KEYDIM.TMP
// and PLOTI.DAT. Every checker opens them on the same units
// (units::checker); what a family does of its own between them stays in its
// run flow.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/cards/cards.h"
#include "common/records/record.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"

namespace cards {

// The end status file of every checker (status 1 from the program's start,
// 0 at a normal end).
inline constexpr const char* kStatusFile = "C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT";

// A checker's program: BODY run by platform::run_program with the status
// file, a read error in a comment-free copy naming the line of the user's
// file. Returns the exit status.
int run_checker_program(const std::function<void()>& body);

// The start of a checker's run: the status file for the hand-off, the
// checkpoint trace (the checker's debug control file and listing) and the
// five progress lines on the console.
void start_checker(std::string_view debug_control, std::string_view debug_listing);

// The run mode of MANUAL.DAT in the fixed data folder (1: the header-file
// name is typed on the console).
int read_run_mode();
// The header file's name: typed on the console in run mode 1 (FILEPATH
// completes a bare name into the parent folder), else the record of
// TFNAME.TMP as it stands.
std::string header_file_name(int run_mode);

// The files of a pass in the order of the 2D and 3D checkers: TT33.TMP,
// the header file HEADER (OLD), TT55.TMP, MESSAGE.TMP and TT77.TMP, then
// open_main_file. Returns the mesh counts of the mesh file.
MeshCounts open_pass_files(const std::string& header);
// FILETYPE on the header file open on U_MAIN (the comment-free copies of the
// mesh and post files), then U_MAIN opened on the main file, or on the held
// new text of a rewrite. Returns the mesh counts of the mesh file.
MeshCounts open_main_file();
// The main file on U_MAIN copied without its comments to U_DECK_IN and that
// copy record for record to U_TT33 (the line map goes with it); both rewound.
void copy_main_file();

// The start of a 2D or 3D run: start_checker, card mode 0 with NCOORD
// trailing coordinates on the node cards, the run mode, the header-file
// name and checkpoint 1 (the PX run starts by its product code instead).
struct MainRun {
  int run_mode = 0;
  std::string header;
};
MainRun start_main_run(std::string_view debug_control, std::string_view debug_listing, int ncoord);
// The head of a 2D or 3D pass: open_pass_files with HEADER, RESET with the
// mesh counts (the family's pass state anew), copy_main_file and
// checkpoint 2 (the PX pass opens the header file first and passes
// checkpoint 2 before the copy).
void start_main_pass(const std::string& header, const std::function<void(const MeshCounts&)>& reset);

// ..\NewBcode.dat, the boundary-code records of card 4.4.1 in a file of
// their own (2D and 3D): opened on UNIT (OLD), copied without its comments
// to NewBcode.Tmp on COPY_UNIT and rewound. Returns the count of the copy's
// first record, which replaces the card's; the records follow on COPY_UNIT.
int open_new_bcode_file(int unit, int copy_unit);

// The passes over card groups 1 to 8: PASS(n) runs pass n (1 for the first)
// and returns true when the run goes on to group 9. A pass that fails
// after a rewrite says on the console which user files were left as they
// were.
void run_passes(const std::function<bool(int)>& pass);

// Cards 1.0 to 4.1 are read from both copies: U_TT33 first, then U_DECK_IN,
// whose values count.
void read_both(std::string_view id, int nmin, int nmax, float* v);
// A title line read from both copies and written to the deck.
void title_both();
// After card 4.1: U_TT33 ends there, is counted and deleted. Returns its
// records (the main file's comment-free lines through card 4.1).
int close_second_copy();

// A title record "(132A1)" on U_DECK: the 132-column line up to its used
// length (DBLANK, at most 80 columns); a blank line as one blank.
void write_title(const std::string& line132);
// A deck record of integers on U_DECK, PER_RECORD to a record "(n(I5,1X))";
// values that would not fit five columns are written in eleven, so that
// none turns into asterisks (the pre-processor reads the record
// list-directed).
void write_int_record(const std::vector<int>& values, int per_record = 20);

// KEYDIM.TMP on U_KEYDIM: the family's records, list-directed, in file order.
template <records::RecordFile K>
void write_keydim(const K& k) {
  fio::close(units::checker::U_KEYDIM);
  fio::open(units::checker::U_KEYDIM, "KEYDIM.TMP", fio::Status::Unknown);
  records::write(units::checker::U_KEYDIM, k);
  fio::close(units::checker::U_KEYDIM);
}
// After group 10: U_DECK_IN closed (TT55.TMP kept) and opened on
// TEMPPOST.TMP, the comment-free post file of groups 11 and 12.
void switch_to_post_file();
// What every checker does after its last group before the post file: the
// switch to the post file, the default XY-plot file (DEFAULT_FILE), both
// request flags cleared, KEYDIM.TMP (KEYDIM), the PLOT-2D and PLOT-XY
// groups (POST_GROUPS, which set the flags) and the normal end with
// CHECKPOINT.
void post_part(const std::function<void()>& default_file, const std::function<void()>& keydim,
               const std::function<void()>& post_groups, int& plot2d_flag, int& plotxy_flag, float checkpoint);
// The normal end: U_DECK_IN and the deck closed, checkpoint CHECKPOINT,
// PLOTI.DAT with the two request flags, the trace closed and end status 0.
void end_checker(float checkpoint, int plot2d_flag, int plotxy_flag);

// PLOTI.DAT on U_PLOTI: one record of eight integers, the two request flags
// each after its indicator (1 when the flag is set, else -1), then -1, 0, 1, 1.
void write_ploti(int plot2d_flag, int plotxy_flag);

}  // namespace cards
