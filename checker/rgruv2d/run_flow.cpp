#include "checker/rgruv2d/run_flow.h"

#include <string>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/rewrite.h"
#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

// The post groups read to the closing card 12.1; a post file (or default
// file) that ends before it is an input error.
void post_groups(State& s) {
  try {
    plot2d_request_cards(s);
    plotxy_request_cards(s);
  } catch (const fio::EndOfFile& e) {
    const bool defaults = e.file().find("DefaultXY") != std::string::npos;
    std::string post = cards::header_names().post;
    post.erase(post.find_last_not_of(' ') + 1);
    handoff::input_error("12.1", {fio::liwrite(" THE POST FILE ENDS BEFORE ITS CLOSING CARD 12.1 "),
                                  fio::liwrite(" IN FILE " + (defaults ? std::string("..\\DefaultXY.Pos") : post))},
                         1201);
  }
}

}  // namespace

void start_run(State& s) {
  cards::start_checker("C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_2D.dat", "Rgruv_2D.deb");

  cards::card_state().mode = 0;
  cards::card_state().ncoord = 2;  // node cards end in X and Y
  s.run.nsprg0 = 0;
  s.run.default_xy_written = false;
  s.run.sprflg.fill(0);

  s.run.run_mode = cards::read_run_mode();
  s.run.header_name = cards::header_file_name(s.run.run_mode);
  trace::WDEBUG(1, 1);
}

bool run_pass(State& s, int pass) {
  const cards::MeshCounts mesh = cards::open_pass_files(s.run.header_name);

  s.reset_pass();
  s.pass.mesh_numnp = mesh.numnp;

  cards::copy_main_file();
  trace::WDEBUG(2, 1);

  // Groups 1 to 8 in the order the 3D checker reads them too; the group
  // routines are this family's own.
  run_control_cards(s);  // 1.0 to 4.1, from units 3 and 5
  node_cards(s);
  continuum_element_cards(s);  // with the material sets
  beam_cards(s);
  truss_cards(s);
  activity_cards(s);
  return end_of_pass(s, pass) == PassEnd::GroupNine;
}

void run_checker() {
  State& s = state();
  start_run(s);
  cards::run_passes([&](int pass) { return run_pass(s, pass); });
  load_cards(s);
  transmitting_boundary_cards(s);
  output_list_cards(s);
  cards::post_part([&] { DEFAULT_XYPLOT(s); }, [&] { cards::write_keydim(s.pass.keydim); }, [&] { post_groups(s); },
                   s.run.plot2d_flag, s.run.plotxy_flag, 43);
}

}  // namespace checker2d
