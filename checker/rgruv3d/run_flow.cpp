#include "checker/rgruv3d/run_flow.h"

#include <string>

#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/rewrite.h"
#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/trace/trace.h"

namespace checker3d {

void start_run(State& s) {
  cards::start_checker("C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_3D.dat", "Rgruv_3D.deb");

  cards::card_state().mode = 0;
  s.run.spring_flag.fill(0);
  s.run.default_xy_written = false;

  s.run.run_mode = cards::read_run_mode();
  s.run.header_name = cards::header_file_name(s.run.run_mode);
  trace::WDEBUG(1, 1);
}

void run_pass(State& s) {
  const cards::MeshCounts mesh = cards::open_pass_files(s.run.header_name);

  s.reset_pass();
  s.pass.mesh_numnp = mesh.numnp;
  s.pass.mesh_ncont = mesh.ncont;
  s.pass.mesh_nbeam = mesh.nbeam;

  cards::copy_main_file();
  trace::WDEBUG(2, 1);

  // Groups 1 to 8 in the order the 2D checker reads them too; the group
  // routines are this family's own.
  run_control_cards(s);  // 1.0 to 4.1, from units 3 and 5
  node_cards(s);
  continuum_element_cards(s);  // with the material sets
  beam_cards(s);
  truss_cards(s);
  activity_cards(s);
}

void write_keydim(const State& s) { cards::write_keydim(s.pass.keydim); }

void write_ploti(const State& s) { cards::write_ploti(s.run.plot2d_flag, s.run.plotxy_flag); }

void finish_run(State& s) {
  load_cards(s);
  base_acceleration_cards(s);
  transmitting_boundary_cards(s);
  output_list_cards(s);

  // Group 12 switches to DefaultXY.Tmp itself when the post file holds no
  // PLOT-XY request, and writes the closing record.
  const auto post_groups = [&] {
    plot2d_request_cards(s);
    plotxy_request_cards(s);
  };
  cards::post_part([&] { DEFAULT_XYPLOT(s); }, [&] { write_keydim(s); }, post_groups, s.run.plot2d_flag,
                   s.run.plotxy_flag, 43);
}

void run_checker() {
  State& s = state();
  start_run(s);
  // A pass that generated trusses rewrites the user's files and the next
  // pass checks them afresh; the last pass goes on to group 9.
  cards::run_passes([&](int pass) {
    run_pass(s);
    return end_of_pass(s, pass) == PassEnd::GroupNine;
  });
  finish_run(s);
}

}  // namespace checker3d
