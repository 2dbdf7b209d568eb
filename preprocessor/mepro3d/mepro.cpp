// The driver MEPRO: units of the run, the card groups of both passes and the
// write phase of pass 2.
#include "preprocessor/mepro3d/mepro.h"

#include <algorithm>
#include <string>

#include "common/records/side_files.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/driver.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/thin_joints.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

// A node passes when it lies in 1..NUMNP, or is 0 and the caller allows that: with NUMNP 50, node
// 50 passes and 51 is reported as an input error under the given card name.
void check_node(int node, int numnp, std::string_view card, bool zero_ok) {
  if ((node == 0 && zero_ok) || (node >= 1 && node <= numnp)) return;
  const std::string l1 = " ERROR IN CARD " + std::string(card) + " ";
  const std::string l2 = fio::liwrite(" NODE NUMBER", node, "IS OUTSIDE 1 TO", numnp);
  input_error(100, {l1, l2.substr(1)});
}

void MEPRO(WorkArrays& w, int& ioptdb, int& numnp, int& numel, int& ncont, int& nummp) {
  Dimens& dim = dimens();
  Pass p{w, Deck{}, ioptdb, numnp, numel, ncont, nummp};
  const bool dbl = ioptdb != 0;
  if (!p.second()) {
    prep::WDEBUG(1.0f, 1);
    prep::open_driver_units("GV3DIP.DAT");
    prep::open_scratch_units(records::SS_RECL);
    // These live in the run-wide dimension block, so they are cleared in pass 1 only; clearing
    // them again would lose what pass 1 found before pass 2 uses it.
    dim.irnflg = 0;
    dim.numest = 0;
    dim.isand = 0;
    dim.iembed = 0;
    // Leaves room for mid-side nodes from the start: 1000 nodes give 1000 slots with IQUAD 0 and
    // 3000 with IQUAD 1.
    ensure_nodes(w, numnp * (2 * dim.iquad + 1), dbl);
    std::fill(w.nodsta.begin(), w.nodsta.end(), std::int8_t{-1});
    prep::reset_side_file("MidNode.dat");
    prep::reset_side_file("NewBcode.Tmp");
  }
  prep::WDEBUG(2.0f, 1);
  fio::rewind(prep::U_MATERIAL);
  ensure_nodes(w, numnp * (2 * dim.iquad + 1), dbl);
  std::fill(w.nodcod.begin(), w.nodcod.end(), std::int8_t{1});
  std::fill(w.x.begin(), w.x.end(), 0.0f);
  std::fill(w.y.begin(), w.y.end(), 0.0f);
  std::fill(w.z.begin(), w.z.end(), 0.0f);
  // Without double precision on entry, ensure_nodes does not grow these three vectors, and filling
  // an empty one does nothing.
  std::fill(w.xd.begin(), w.xd.end(), 0.0);
  std::fill(w.yd.begin(), w.yd.end(), 0.0);
  std::fill(w.zd.begin(), w.zd.end(), 0.0);
  std::fill(w.thnode.begin(), w.thnode.end(), 0);
  std::fill(w.thwork.begin(), w.thwork.end(), 0.0f);
  ensure_elements(w, numel);
  // Kind 0 counts as inactive for the writers, which test for a value above 0, so an element that
  // no card sets stays inactive.
  std::fill(w.nelknd.begin(), w.nelknd.end(), std::int16_t{0});
  std::fill(w.nelord.begin(), w.nelord.end(), 0);

  read_run_control(p);
  read_node_cards(p);
  read_continuum_cards(p);
  read_continuum_side_cards(p);
  read_beam_truss_cards(p);
  element_ranges(p);

  if (!p.second()) {
    prep::end_pass_one(dim.iquad == 1, [&] { WRINDX(p); }, [&] { COMPBW(p); }, dim.irnflg);
    // Set last, so that the next call of MEPRO skips the set-up above and goes on to the write
    // phase.
    dim.passno = 1;
    return;
  }

  // Pass 2: the groups after the elements and the writers are the 3D
  // family's own; the write phase has the frame of the 2D driver's.
  read_activity_cards(p);
  read_load_cards(p);
  read_output_cards(p);
  write_time_list(p);
  prep::write_phase({.mesh = [&](int sw) { WMESH(sw, p); },
                     .mesh_only = p.d.ibatch == 2,
                     .joints = p.d.nthin >= 1,
                     .move_joint_nodes = [&] { move_thin_joint_nodes(p); },
                     .solver_input =
                         [&] {
                           write_control_records(p);
                           // Must come before the element sections: it reads MidNode.dat back,
                           // which fills the MIDEL rows, the truss parents' mid-side nodes and
                           // NUMMP that they use.
                           write_node_section(p);
                           write_element_sections(p);
                           write_load_blocks(p);
                         },
                     .plot_file = [&] { WPLTFL(p); },
                     .plot_requests = [&] { write_plot_request_file(p); }});
}

}  // namespace prep3d
