#include "checker/rgruvpx/run_flow.h"

#include <filesystem>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/rewrite.h"
#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/cards/user_files.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checkerpx {

namespace {

constexpr const char* kProgramFile = "C:\\GRUV\\KV\\KVDATA\\PROGRAM.DAT";

// A hand-off file of an earlier run must not stand beside this run's
// outputs: it is removed before anything is read.
void remove_stale(const char* name) {
  std::error_code ec;
  std::filesystem::remove(platform::map_path(name), ec);
}

}  // namespace

void start_run(State& s) {
  s.run.default_xy_written = false;
  cards::start_checker("C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_PX.dat", "Rgruv_PX.deb");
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
      s.run.run_mode = cards::read_run_mode();
      name = cards::header_file_name(s.run.run_mode);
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
  // The PX pass opens the header file first (the tunnel products name it
  // themselves) and starts MESSAGE.TMP empty.
  platform::open_input(U_MAIN, s.run.header_name, "the header file names the mesh, main and post files");
  fio::open(U_TT33, "TT33.TMP", fio::Status::Unknown);
  fio::open(U_DECK_IN, "TT55.TMP", fio::Status::Unknown);
  fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Replace);
  fio::open(U_TT77, "TT77.TMP", fio::Status::Unknown);
  const cards::MeshCounts mesh = cards::open_main_file();
  trace::WDEBUG(2, 1);

  s.reset_pass();
  s.pass.mesh_numnp = mesh.numnp;
  s.pass.mesh_ncont = mesh.ncont;
  s.pass.mesh_nbeam = mesh.nbeam;
  s.pass.mesh_ntruss = mesh.ntruss;

  cards::copy_main_file();

  run_control_cards(s);  // 1.1 to 4.1, from units 3 and 5
  node_records(s);
  continuum_cards(s);
  beam_cards(s);
  truss_cards(s);
  activity_cards(s);
}

void finish_run(State& s) {
  trace::WDEBUG(15.09f, 2);
  change_history_cards(s);
  load_cards(s);

  const auto keydim = [&] {
    s.pass.keydim.sw.iswitch = 0;
    cards::write_keydim(s.pass.keydim);
  };
  const auto post_groups = [&] {
    plot2d_cards(s);
    plotxy_cards(s);
  };
  // Checkpoint 28 ends the PX run where the 2D and 3D runs end at 43.
  cards::post_part([&] { DEFAULT_XYPLOT(s); }, keydim, post_groups, s.run.plot2d_flag, s.run.plotxy_flag, 28);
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
  cards::run_passes([&](int) {
    run_pass(s);
    return end_of_pass(s);
  });
  finish_run(s);
}

}  // namespace checkerpx
