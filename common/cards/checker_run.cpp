/*
 * Runs the common frame of a checker: start, opening of the work files, reading of the main file,
 * the post part and the normal end. The main file is stripped of comment records into U_DECK_IN
 * and copied again to U_TT33, and the paired readers advance both copies in step while checked
 * output goes to U_DECK. U_MAIN and U_DECK_IN are reused for several files in turn, so the order
 * of closes and opens matters. Status 1 stands from the start until end_checker hands over 0, and
 * read errors surface in run_checker_program, which adds the user's file and line.
 */
#include "common/cards/checker_run.h"

#include "common/cards/deck_record.h"
#include "common/cards/user_files.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/platform/platform.h"

namespace cards {

using namespace units::checker;

namespace {

constexpr const char* kManualFile = "C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT";

// Copies unit `from` record by record "(132A1)" to unit `to` until its end.
void copy_records(int from, int to) {
  std::string rec(132, ' ');
  // The end-of-file exception is the normal way out; other read errors pass to the caller. Neither
  // unit is rewound here.
  for (;;) {
    try {
      fio::fread(from, "(132A1)", fio::Chars{rec.data(), 1, rec.size()});
    } catch (const fio::EndOfFile&) {
      return;
    }
    fio::fwrite(to, "(132A1)", fio::Chars{rec.data(), 1, rec.size()});
  }
}

}  // namespace

int run_checker_program(const std::function<void()>& body) {
  return handoff::run_program(kStatusFile, [&] {
    // EndOfFile is also an IoError, so its handler must come first.
    try {
      body();
    } catch (const fio::EndOfFile& e) {
      // A user's file cut short: the card group it lacks and the user's
      // file with its last line (the copy's last record), not the copy.
      const std::string last = user_location(e.file(), e.record() - 1);
      // Does not return, so the block below always has a location to print.
      if (last.empty()) rethrow_located(e, "");
      handoff::input_error(card_state().card_id,
                           {" The file ends before this card group is complete ",
                            fio::liwrite(" AT " + last + ", its end")},
                           300);
    } catch (const fio::IoError& e) {
      rethrow_located(e, "");
    }
  });
}

void start_checker(std::string_view debug_control, std::string_view debug_listing) {
  // run_program has already written status 1, so that no abnormal end (a
  // stop without hand-off, a crash) leaves the 0 of an earlier run.
  handoff::set_status_file(kStatusFile);
  trace::OPEN_DEBUG_FILE(debug_control, debug_listing);
  fio::lwrite(fio::CONSOLE, std::string(24, ' '));
  fio::lwrite(fio::CONSOLE, " Program is running ... ");
  fio::lwrite(fio::CONSOLE, " Please wait ... ");
  fio::lwrite(fio::CONSOLE, "  ");
  fio::lwrite(fio::CONSOLE, "  ");
}

int read_run_mode() {
  int mode = 0;
  platform::open_input(U_MAIN, kManualFile, "the fixed data folder $GRUV_ROOT/KV/KVDATA must hold MANUAL.DAT");
  fio::lread(U_MAIN, mode);
  // Frees U_MAIN, which next serves TFNAME.TMP or the header file.
  fio::close(U_MAIN);
  return mode;
}

std::string header_file_name(int run_mode) {
  std::string name(132, ' ');
  // Only mode 1 asks at the console, and only a typed name goes through FILEPATH; any other mode
  // takes the name from TFNAME.TMP as it stands.
  if (run_mode == 1) {
    fio::fwrite(fio::CONSOLE, "(A\\)", " Type input  file name : ");
    fio::fread(fio::CONSOLE, "(A)", name);
    FILEPATH(name);
  } else {
    platform::open_input(U_MAIN, "TFNAME.TMP",
                         "run the checker in the job folder, which holds TFNAME.TMP naming the header file");
    fio::rewind(U_MAIN);
    fio::fread(U_MAIN, "(A132)", name);
    fio::close(U_MAIN);
  }
  return name;
}

MeshCounts open_pass_files(const std::string& header) {
  fio::open(U_TT33, "TT33.TMP", fio::Status::Unknown);
  fio::open(U_MAIN, header, fio::Status::Old);
  fio::open(U_DECK_IN, "TT55.TMP", fio::Status::Unknown);
  fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Unknown);
  fio::open(U_TT77, "TT77.TMP", fio::Status::Unknown);
  return open_main_file();
}

// U_MAIN must be on the header file at entry and is on the main file at return. FILETYPE has to
// run first, because it reads the header that names the main file.
MeshCounts open_main_file() {
  const MeshCounts mesh = FILETYPE(U_MAIN, U_MESH, U_TMESH, U_POST, U_TPOST);
  fio::close(U_MAIN);
  fio::open(U_MAIN, file_to_read(header_names().main), fio::Status::Old);
  return mesh;
}

void copy_main_file() {
  CKCOMT(U_MAIN, U_DECK_IN);
  copy_records(U_DECK_IN, U_TT33);
  // read_both reads U_TT33 first, so a wrong count shows up there; without this map its message
  // would lack the user's line.
  note_same_lines(U_TT33, U_DECK_IN);
  fio::rewind(U_DECK_IN);
  fio::rewind(U_TT33);
}

MainRun start_main_run(std::string_view debug_control, std::string_view debug_listing, int ncoord) {
  start_checker(debug_control, debug_listing);
  card_state().mode = 0;
  card_state().ncoord = ncoord;
  MainRun r;
  r.run_mode = read_run_mode();
  r.header = header_file_name(r.run_mode);
  trace::WDEBUG(1, 1);
  return r;
}

void start_main_pass(const std::string& header, const std::function<void(const MeshCounts&)>& reset) {
  const MeshCounts mesh = open_pass_files(header);
  reset(mesh);
  copy_main_file();
  trace::WDEBUG(2, 1);
}

// Returns the count at the head of the comment-free copy and leaves that copy open for the records
// after it. Closing both units first allows repeated calls.
int open_new_bcode_file(int unit, int copy_unit) {
  fio::close(unit);
  fio::close(copy_unit);
  fio::open(unit, "..\\NewBcode.dat", fio::Status::Old);
  fio::open(copy_unit, "NewBcode.Tmp", fio::Status::Unknown);
  CKCOMT(unit, copy_unit);
  fio::close(unit);
  fio::rewind(copy_unit);
  int count = 0;
  fio::lread(copy_unit, count);
  return count;
}

// Calls pass with 1, 2, 3 and so on until it returns true. Any exception is noted and then passed
// on unchanged.
void run_passes(const std::function<bool(int)>& pass) {
  try {
    for (int n = 1; !pass(n); ++n) {
    }
  } catch (...) {
    note_read_back_failure();
    throw;
  }
}

// The second read overwrites v with the same card; its purpose is to keep both copies at the same
// record.
void read_both(std::string_view id, int nmin, int nmax, float* v) {
  CKNVAR(U_TT33, id, nmin, nmax, v);
  CKNVAR(U_DECK_IN, id, nmin, nmax, v);
}

void title_both() {
  std::string rec(132, ' ');
  fio::fread(U_TT33, "(132A1)", fio::Chars{rec.data(), 1, rec.size()});
  fio::fread(U_DECK_IN, "(132A1)", fio::Chars{rec.data(), 1, rec.size()});
  write_title(rec);
}

int close_second_copy() {
  // Ends the copy at the current position, so the count below covers only the records already
  // passed: after 25 of 40 the result is 25.
  fio::endfile(U_TT33);
  fio::rewind(U_TT33);
  int lines = 0;
  try {
    for (;;) {
      fio::read_record(U_TT33);
      ++lines;
    }
  } catch (const fio::EndOfFile&) {
  }
  fio::close(U_TT33, true);
  return lines;
}

void write_title(const std::string& line132) {
  const auto n = static_cast<std::size_t>(DBLANK(line132));
  // DBLANK stops at 80, so later columns are dropped; a blank title still yields one character to
  // write.
  std::string used = n == 0 ? std::string(1, ' ') : line132.substr(0, n);
  fio::fwrite(U_DECK, "(132A1)", fio::Chars{used.data(), 1, used.size()});
}

void write_int_record(const std::vector<int>& values, int per_record) {
  // With per_record 10 the formats are "(10(I5,1X))" and "(10(I11,1X))". I5 cannot hold 100000,
  // while I11 fits any 32-bit integer with its sign.
  const std::string n = std::to_string(per_record);
  write_checked(U_DECK, static_cast<int>(values.size()), std::string("(").append(n).append("(I5,1X))"),
                std::string("(").append(n).append("(I11,1X))"), values);
}

void switch_to_post_file() {
  fio::close(U_DECK_IN);
  fio::open(U_DECK_IN, "TEMPPOST.TMP", fio::Status::Old);
}

void post_part(const std::function<void()>& default_file, const std::function<void()>& keydim,
               const std::function<void()>& post_groups, int& plot2d_flag, int& plotxy_flag, float checkpoint) {
  switch_to_post_file();
  default_file();
  // Cleared after default_file and before keydim and post_groups, so end_checker sees only what
  // those two set.
  plot2d_flag = 0;
  plotxy_flag = 0;
  keydim();
  post_groups();
  end_checker(checkpoint, plot2d_flag, plotxy_flag);
}

void end_checker(float checkpoint, int plot2d_flag, int plotxy_flag) {
  fio::close(U_DECK_IN);
  fio::close(U_DECK);
  trace::WDEBUG(checkpoint, 1);
  write_ploti(plot2d_flag, plotxy_flag);
  trace::close_debug();
  // Comes last, so a failure while PLOTI.DAT is written still leaves status 1.
  handoff::END_PROG(U_STATUS, 0);
}

void write_ploti(int plot2d_flag, int plotxy_flag) {
  fio::close(U_PLOTI);
  fio::open(U_PLOTI, "PLOTI.DAT", fio::Status::Unknown);
  // Each flag is preceded by 1 when positive, else -1: flags 3 and 0 give 1 3 -1 0 -1 0 1 1.
  const std::vector<int> rec = {plot2d_flag > 0 ? 1 : -1, plot2d_flag, plotxy_flag > 0 ? 1 : -1, plotxy_flag,
                                -1, 0, 1, 1};
  // The PX files give the record as "(10(I5,1X))": the same line for eight values.
  fio::fwrite(U_PLOTI, "(20(I5,1X))", rec);
  fio::close(U_PLOTI);
}

}  // namespace cards
