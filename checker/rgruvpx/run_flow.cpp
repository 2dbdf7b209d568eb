#include "checker/rgruvpx/run_flow.h"

#include <filesystem>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/rewrite.h"
#include "common/cards/cards.h"
#include "common/cards/user_files.h"
#include "common/handoff/handoff.h"
#include "common/records/keydimpx.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checkerpx {

namespace {

constexpr const char* kStatusFile = "C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT";
constexpr const char* kProgramFile = "C:\\GRUV\\KV\\KVDATA\\PROGRAM.DAT";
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

// A hand-off file of an earlier run must not stand beside this run's
// outputs: it is removed before anything is read.
void remove_stale(const char* name) {
  std::error_code ec;
  std::filesystem::remove(platform::map_path(name), ec);
}

}  // namespace

void start_run(State& s) {
  // run_program has already written status 1, so that no abnormal end leaves
  // the 0 of an earlier run.
  handoff::set_status_file(kStatusFile);
  s.run.default_xy_written = false;
  trace::OPEN_DEBUG_FILE("C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_PX.dat", "Rgruv_PX.deb");
  fio::lwrite(fio::CONSOLE, std::string(24, ' '));
  fio::lwrite(fio::CONSOLE, " Program is running ... ");
  fio::lwrite(fio::CONSOLE, " Please wait ... ");
  fio::lwrite(fio::CONSOLE, "  ");
  fio::lwrite(fio::CONSOLE, "  ");
  remove_stale("KEYDIM.TMP");
  remove_stale("PLOTI.DAT");

  cards::card_state().mode = 0;
  cards::card_state().ncoord = 2;  // node records end in XC and YC

  platform::open_input(U_PROGRAM, kProgramFile, "the fixed data folder $GRUV_ROOT/KV/KVDATA must hold PROGRAM.DAT");
  fio::lread(U_PROGRAM, s.run.product_code);
  fio::close(U_PROGRAM);

  s.run.spring_mark.fill(0);
  std::string name(132, ' ');
  switch (s.run.product_code) {
    case 1:
      platform::open_input(U_MAIN, kManualFile, "the fixed data folder $GRUV_ROOT/KV/KVDATA must hold MANUAL.DAT");
      fio::lread(U_MAIN, s.run.run_mode);
      fio::close(U_MAIN);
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
      break;
    case 7:
      name = "..\\LUMO.INP";
      break;
    case 8:
      name = "..\\LUMOPLUS.INP";
      break;
    default:
      // No header file belongs to another product: the run ends with a
      // message and status 1 instead of guessing one.
      fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Replace);
      limit_error(fio::iwrite("(' PRODUCT CODE = ',I11,' of PROGRAM.DAT is not 1, 7 or 8 ')", s.run.product_code),
                  1111);
  }
  s.run.header_name = name;
  trace::WDEBUG(1, 1);
}

void run_pass(State& s) {
  ++s.run.pass;
  platform::open_input(U_MAIN, s.run.header_name, "the header file names the mesh, main and post files");
  fio::open(U_TT33, "TT33.TMP", fio::Status::Unknown);
  fio::open(U_DECK_IN, "TT55.TMP", fio::Status::Unknown);
  fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Replace);
  fio::open(U_TT77, "TT77.TMP", fio::Status::Unknown);

  const cards::MeshCounts mesh = cards::FILETYPE(U_MAIN, U_MESH, U_TMESH, U_POST, U_TPOST);
  fio::close(U_MAIN);
  fio::open(U_MAIN, cards::file_to_read(cards::header_names().main), fio::Status::Old);
  trace::WDEBUG(2, 1);

  s.reset_pass();
  s.pass.mesh_numnp = mesh.numnp;
  s.pass.mesh_ncont = mesh.ncont;
  s.pass.mesh_nbeam = mesh.nbeam;
  s.pass.mesh_ntruss = mesh.ntruss;

  cards::CKCOMT(U_MAIN, U_DECK_IN);
  copy_records(U_DECK_IN, U_TT33);
  cards::note_same_lines(U_TT33, U_DECK_IN);
  fio::rewind(U_DECK_IN);
  fio::rewind(U_TT33);

  run_control_cards(s);  // 1.1 to 4.1, from units 3 and 5
  node_records(s);
  continuum_cards(s);
  beam_cards(s);
  truss_cards(s);
  activity_cards(s);
}

void write_keydim(const State& s) {
  fio::close(U_KEYDIM);
  fio::open(U_KEYDIM, "KEYDIM.TMP", fio::Status::Replace);
  records::write(U_KEYDIM, s.pass.keydim);
  fio::close(U_KEYDIM);
}

void write_ploti(const State& s) {
  fio::close(U_PLOTI);
  fio::open(U_PLOTI, "PLOTI.DAT", fio::Status::Replace);
  const std::vector<int> rec = {s.run.plot2d_flag > 0 ? 1 : -1, s.run.plot2d_flag,
                                s.run.plotxy_flag > 0 ? 1 : -1, s.run.plotxy_flag,
                                -1, 0, 1, 1};
  fio::fwrite(U_PLOTI, "(10(I5,1X))", rec);
  fio::close(U_PLOTI);
}

void finish_run(State& s) {
  trace::WDEBUG(15.09f, 2);
  change_history_cards(s);
  load_cards(s);

  fio::close(U_DECK_IN);
  fio::open(U_DECK_IN, "TEMPPOST.TMP", fio::Status::Old);
  DEFAULT_XYPLOT(s);
  s.run.plot2d_flag = 0;
  s.run.plotxy_flag = 0;
  s.pass.keydim.sw.iswitch = 0;
  write_keydim(s);

  plot2d_cards(s);
  plotxy_cards(s);

  fio::close(U_DECK_IN);
  fio::close(U_DECK);
  trace::WDEBUG(28, 1);
  write_ploti(s);
  trace::close_debug();
  handoff::END_PROG(U_STATUS, 0);
}

bool end_of_pass(State& s) {
  const PassState& p = s.pass;
  const bool generated = p.embedded || p.springs != 0;
  // The rewritten files carry only generated trusses and materials of type
  // 3: generation asked for again would rewrite them without end.
  if (generated && s.run.pass > 1)
    refuse("7.4.1", fio::liwrite(" TRUSS GENERATION ASKED FOR AGAIN IN THE REWRITTEN FILES"), 741);
  // This pass has read the rewritten texts of the last one: they replace the
  // user's files now.
  cards::put_held_in_place();
  if (!generated) return true;
  rewrite_user_files(s);
  for (int unit : {U_DECK_IN, U_MESH, U_TT33, U_MAIN, U_DECK, U_TT77, 8, U_TMESH, U_POST, U_TPOST}) fio::close(unit);
  return false;
}

void run_checker() {
  State& s = state();
  start_run(s);
  // A pass that generated trusses rewrites the user's files and the next
  // pass checks them afresh; the last pass goes on to group 9.
  for (;;) {
    try {
      run_pass(s);
      if (end_of_pass(s)) break;
    } catch (...) {
      cards::note_read_back_failure();
      throw;
    }
  }
  finish_run(s);
}

}  // namespace checkerpx
