#include "checker/rgruv3d/run_flow.h"

#include <string>

#include "common/cards/cards.h"
#include "common/cards/user_files.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/rewrite.h"
#include "common/records/keydim.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checker3d {

namespace {

constexpr const char* kStatusFile = "C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT";
constexpr const char* kManualFile = "C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT";

// Copies unit `from` record by record "(132A1)" to unit `to` until its end.
void copy_records(int from, int to) {
  std::string rec(132, ' ');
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

void write_int_record(const std::vector<int>& values) {
  cards::write_checked(U_DECK, static_cast<int>(values.size()), "(20(I5,1X))", "(20(I11,1X))", values);
}

void write_title(const std::string& line132) {
  const auto n = static_cast<std::size_t>(cards::DBLANK(line132));
  std::string used = n == 0 ? std::string(1, ' ') : line132.substr(0, n);
  fio::fwrite(U_DECK, "(132A1)", fio::Chars{used.data(), 1, used.size()});
}

void start_run(State& s) {
  // run_program has already written status 1, so that no abnormal end (a
  // stop without hand-off, a crash) leaves the 0 of an earlier run.
  handoff::set_status_file(kStatusFile);

  trace::OPEN_DEBUG_FILE("C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_3D.dat", "Rgruv_3D.deb");
  fio::lwrite(fio::CONSOLE, std::string(24, ' '));
  fio::lwrite(fio::CONSOLE, " Program is running ... ");
  fio::lwrite(fio::CONSOLE, " Please wait ... ");
  fio::lwrite(fio::CONSOLE, "  ");
  fio::lwrite(fio::CONSOLE, "  ");

  cards::card_state().mode = 0;
  s.run.spring_flag.fill(0);
  s.run.default_xy_written = false;

  platform::open_input(U_MAIN, kManualFile, "the fixed data folder $GRUV_ROOT/KV/KVDATA must hold MANUAL.DAT");
  fio::lread(U_MAIN, s.run.run_mode);
  fio::close(U_MAIN);

  std::string name(132, ' ');
  if (s.run.run_mode == 1) {
    fio::fwrite(fio::CONSOLE, "(A\\)", " Type input  file name : ");
    fio::fread(fio::CONSOLE, "(A)", name);
    cards::FILEPATH(name);
  } else {
    platform::open_input(U_MAIN, "TFNAME.TMP",
                         "run the checker in the job folder, which holds TFNAME.TMP naming the header file");
    fio::rewind(U_MAIN);
    fio::fread(U_MAIN, "(A132)", name);
    fio::close(U_MAIN);
  }
  s.run.header_name = name;
  trace::WDEBUG(1, 1);
}

void run_pass(State& s) {
  fio::open(U_TT33, "TT33.TMP", fio::Status::Unknown);
  fio::open(U_MAIN, s.run.header_name, fio::Status::Old);
  fio::open(U_DECK_IN, "TT55.TMP", fio::Status::Unknown);
  fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Unknown);
  fio::open(U_TT77, "TT77.TMP", fio::Status::Unknown);

  const cards::MeshCounts mesh = cards::FILETYPE(U_MAIN, U_MESH, U_TMESH, U_POST, U_TPOST);
  fio::close(U_MAIN);
  fio::open(U_MAIN, cards::file_to_read(cards::header_names().main), fio::Status::Old);

  s.reset_pass();
  s.pass.mesh_numnp = mesh.numnp;
  s.pass.mesh_ncont = mesh.ncont;
  s.pass.mesh_nbeam = mesh.nbeam;

  cards::CKCOMT(U_MAIN, U_DECK_IN);
  copy_records(U_DECK_IN, U_TT33);
  cards::note_same_lines(U_TT33, U_DECK_IN);
  fio::rewind(U_DECK_IN);
  fio::rewind(U_TT33);
  trace::WDEBUG(2, 1);

  run_control_cards(s);  // 1.0 to 4.1, from units 3 and 5
  node_cards(s);
  continuum_element_cards(s);  // with the material sets
  beam_cards(s);
  truss_cards(s);
  activity_cards(s);
}

void write_keydim(const State& s) {
  fio::close(U_KEYDIM);
  fio::open(U_KEYDIM, "KEYDIM.TMP", fio::Status::Unknown);
  records::write(U_KEYDIM, s.pass.keydim);
  fio::close(U_KEYDIM);
}

void write_ploti(const State& s) {
  fio::close(U_PLOTI);
  fio::open(U_PLOTI, "PLOTI.DAT", fio::Status::Unknown);
  const std::vector<int> rec = {s.run.plot2d_flag == 1 ? 1 : -1, s.run.plot2d_flag,
                                s.run.plotxy_flag == 1 ? 1 : -1, s.run.plotxy_flag,
                                -1, 0, 1, 1};
  fio::fwrite(U_PLOTI, "(20(I5,1X))", rec);
  fio::close(U_PLOTI);
}

void finish_run(State& s) {
  load_cards(s);
  base_acceleration_cards(s);
  transmitting_boundary_cards(s);
  output_list_cards(s);

  fio::close(U_DECK_IN);
  fio::open(U_DECK_IN, "TEMPPOST.TMP", fio::Status::Old);
  DEFAULT_XYPLOT(s);
  s.run.plot2d_flag = 0;
  s.run.plotxy_flag = 0;
  write_keydim(s);

  // Group 12 switches to DefaultXY.Tmp itself when the post file holds no
  // PLOT-XY request, and writes the closing record.
  plot2d_request_cards(s);
  plotxy_request_cards(s);

  fio::close(U_DECK_IN);
  fio::close(U_DECK);
  trace::WDEBUG(43, 1);
  write_ploti(s);
  trace::close_debug();
  handoff::END_PROG(U_STATUS, 0);
}

void run_checker() {
  State& s = state();
  start_run(s);
  // A pass that generated trusses rewrites the user's files and the next
  // pass checks them afresh; the last pass goes on to group 9.
  for (int pass = 1;; ++pass) {
    try {
      run_pass(s);
      if (end_of_pass(s, pass) == PassEnd::GroupNine) break;
    } catch (...) {
      cards::note_read_back_failure();
      throw;
    }
  }
  finish_run(s);
}

}  // namespace checker3d
