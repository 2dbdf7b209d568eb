// The driver MEPRO: units of the run, the card groups of both passes and the
// write phase of the second pass.
#include "preprocessor/mepro2d/mepro.h"

#include <algorithm>
#include <string>

#include "common/records/side_files.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/driver.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

// Runs one pass over the checked deck per call of MEPRO and holds the state both passes share.
// dimens().ipass picks the pass: the first opens the units and ends by handing WRINDX and COMPBW
// to end_pass_one, while the second goes through the same card groups again, then the activity,
// load and output cards, and writes the results. Arrays are sized and set to defaults before a
// reader runs.
Dimens& dimens() {
  static Dimens d;
  return d;
}
SetBook& setbook() {
  static SetBook b;
  return b;
}
SecWrk& secwrk() {
  static SecWrk s;
  return s;
}

using prep::grow;

void ensure_nodes(WorkArrays& w, int n, bool dbl) {
  // Slot 0 is unused, so n nodes take n + 1 slots: n = 4 gives 5 slots and 35 codes, and idcode(4,
  // 7) is index 27.
  const auto slots = static_cast<std::size_t>(std::max(n, 0)) + 1;
  grow(prep::allocatable_a().bcode, 7 * slots, std::int8_t{1});
  grow(w.ndmark, slots, std::int8_t{-1});
  grow(w.ndmap, slots, 0);
  grow(w.x, slots, 0.0f);
  grow(w.y, slots, 0.0f);
  grow(w.ratio, slots, 0.0f);
  grow(w.partner, slots, 0);
  if (dbl) {
    grow(w.xd, slots, 0.0);
    grow(w.yd, slots, 0.0);
  }
}

void ensure_elements(WorkArrays& w, int n) {
  const auto rows = static_cast<std::size_t>(std::max(n, 0)) + 1;
  grow(w.elmark, rows, std::int16_t{0});
  grow(prep::allocatable_a().eltab, 13 * rows, 0);
  grow(w.tbjwl, rows, 0.0f);
  grow(w.elval, rows, 0.0f);
}

// A negative count, such as the -1 that marks cards not yet read, steps over nothing.
void skip_deck_records(long records) {
  // A list-directed read without items takes one record and no value.
  for (long r = 0; r < records; ++r) fio::lread(U_DECK);
}

void range_error(int v, int lo, int hi, std::string_view card, std::string_view what) {
  const std::string l1 = " ERROR IN CARD " + std::string(card) + " ";
  const std::string l2 = fio::iwrite("(1X,A,1X,I0,' IS OUTSIDE ',I0,' TO ',I0,' ')", what, v, lo, hi);
  input_error(100, {l1, l2});
}

void check_divisor(float v, std::string_view card, std::string_view what) {
  if (v != 0.0f) return;
  input_error(100, {" ERROR IN CARD " + std::string(card) + " ", " " + std::string(what) + " MUST NOT BE 0 "});
}

void MEPRO(WorkArrays& w, int& ioptdb, int& numnp, int& numel, int& ncont, int& nmid) {
  Dimens& dim = dimens();
  // The Deck starts empty in each pass; what carries over is in w, the shared blocks and the
  // counts passed by reference.
  Pass p{w, Deck{}, ioptdb, numnp, numel, ncont, nmid};
  // Three slots per node leave room for mid-side nodes, numbered after numnp: 33330 nodes give
  // 99990 slots.
  const int m = 2 * dim.iquad + 1;
  if (!p.second()) {
    prep::WDEBUG(1.0f, 1);
    prep::open_driver_units("GV2DIP.DAT");
    prep::open_scratch_units(16);
    dim.numest = 0;
    dim.isand = 0;
    dim.iembed = 0;
    dim.ijnte = 0;
    ensure_nodes(w, numnp * m, ioptdb != 0);
    // Marks and edges are reset in the first pass only, so the second still finds them.
    std::fill(w.ndmark.begin(), w.ndmark.end(), std::int8_t{-1});
    w.edges.clear();
    nmid = 0;
    prep::reset_side_file("MidNode.dat");
    prep::reset_side_file("NewBcode.Tmp");
  }
  prep::WDEBUG(2.0f, 1);
  // PROPTB writes its blocks in both passes, so each pass starts this unit from the top.
  fio::rewind(U_MATERIAL);
  ensure_nodes(w, numnp * m, ioptdb != 0);
  std::fill(prep::allocatable_a().bcode.begin(), prep::allocatable_a().bcode.end(), std::int8_t{1});
  for (auto* v : {&w.x, &w.y, &w.ratio}) std::fill(v->begin(), v->end(), 0.0f);
  for (auto* v : {&w.xd, &w.yd}) std::fill(v->begin(), v->end(), 0.0);
  std::fill(w.partner.begin(), w.partner.end(), 0);
  ensure_elements(w, numel);
  std::fill(w.elmark.begin(), w.elmark.end(), std::int16_t{0});
  std::fill(w.nelord.begin(), w.nelord.end(), 0);
  std::fill(prep::allocatable_a().eltab.begin(), prep::allocatable_a().eltab.end(), 0);

  read_run_control(p);
  read_node_cards(p);
  read_continuum_cards(p);
  read_beam_cards(p);
  read_truss_cards(p);
  element_totals(p);

  if (!p.second()) {
    prep::end_pass_one(dim.iquad == 1, [&] { WRINDX(p); }, [&] { COMPBW(p); }, dim.ijnte);
    return;
  }

  // Pass 2: the groups after the elements and the writers are the 2D
  // family's own; the write phase has the frame of the 3D driver's.
  read_activity_cards(p);
  read_load_cards(p);
  read_output_cards(p);
  write_time_list(p);
  // Stays after the readers: the mesh_only and joints switches are taken from the card values at
  // this point.
  prep::write_phase({.mesh = [&](int sw) { WMESH(sw, p); },
                     .mesh_only = p.d.ibatch == 2,
                     .joints = p.d.njoint >= 1,
                     .move_joint_nodes = [&] { move_joint_nodes(p); },
                     .solver_input =
                         [&] {
                           write_solver_input(p);
                           write_load_blocks(p);
                         },
                     .plot_file = [&] { WPLTFL(p); },
                     .plot_requests = [&] { write_plot_xy_file(p); }});
}

}  // namespace prep2d
