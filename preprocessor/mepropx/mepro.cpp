// The driver MEPRO of the PX pre-processor: the units of the run, the card
// groups of both passes, the end of pass 1 (element index, node
// renumbering) and the write phase of pass 2.
#include <algorithm>
#include <string>

#include "preprocessor/common/bandwidth.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/driver.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/units.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepropx/mepro.h"
#include "preprocessor/mepropx/midside_nodes.h"
#include "preprocessor/mepropx/state.h"
#include "preprocessor/mepropx/mesh_files.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace preppx {

// Runs the pre-processor as two passes over one card deck, both in MEPRO on the same State. The
// first call reads card groups 1 to 7, writes the element index and has the nodes renumbered; it
// then sets the pass flag, which sends the next call through the same cards and on to the later
// groups and the outputs. Node flags, new node numbers and the generated edges live on in State
// between the calls, so the second call needs the object the first one filled. Tables are indexed
// by node or element number, with slot 0 unused.
State& state() {
  static State s;
  return s;
}

// The banner counts as a line of its own: two text lines make fail_input get 3.
void input_error(int code, std::string_view banner, std::initializer_list<std::string> lines) {
  fio::lwrite(U_SOLVER, banner);
  for (const std::string& l : lines) fio::lwrite(U_SOLVER, l);
  prep::fail_input(static_cast<int>(lines.size()) + 1, code);
}

// The size of the code table stands for all seven tables, so they must grow together. Number 10
// needs 11 entries; a negative number counts as 0, and the tables are not shrunk.
void ensure_node(State& s, int n) {
  const auto size = static_cast<std::size_t>(std::max(n, 0)) + 1;
  if (s.code.size() >= size) return;
  s.code.resize(size, {1, 1, 1, 1, 1});
  s.x.resize(size, 0.0f);
  s.y.resize(size, 0.0f);
  s.nodflg.resize(size, -1);
  s.nodord.resize(size, 0);
  s.partner.resize(size, 0);
  s.movef.resize(size, 0.0f);
}

// New entries have kind 0, which check_element_number and number_elements take as a number without
// a card.
void ensure_element(State& s, int e) {
  const auto size = static_cast<std::size_t>(std::max(e, 0)) + 1;
  if (s.ieltyp.size() >= size) return;
  s.ielnod.resize(size, {});
  s.ieltyp.resize(size, 0);
  s.thden.resize(size, {0.0f, 0.0f});
  s.first_traction.resize(size, 0.0f);
}

void write_index(State& s) {
  const bool quad = s.iquad == 1;
  fio::rewind(prep::U_INDEX);
  if (quad) fio::rewind(prep::U_TAPE91);
  const char* fmt = "(9(1X,I6),I5)";
  for (int e = 1; e <= s.numel(); ++e) {
    const auto& w = s.ielnod[static_cast<std::size_t>(e)];
    const int kind = s.ieltyp[static_cast<std::size_t>(e)];
    // A gap or an inactive element keeps its row as -NEL and zeros, so row e of the index belongs
    // to element e.
    if (kind < 1) fio::fwrite(prep::U_INDEX, fmt, -e, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    else if (kind == 1 && quad) {
      // The mid-side nodes go to TAPE91.TMP, where COMPBW takes them from.
      fio::fwrite(prep::U_INDEX, fmt, e, fio::arr(w.data(), 4), 0, 0, 0, 0, w[8]);
      fio::fwrite(prep::U_TAPE91, fmt, e, fio::arr(w.data() + 4, 4));
    } else if (kind == 1) fio::fwrite(prep::U_INDEX, fmt, e, fio::arr(w.data(), 9));
    else if (kind == 2) fio::fwrite(prep::U_INDEX, fmt, e, w[0], w[1], w[1], w[0], 0, 0, 0, 0, w[2]);
    else fio::fwrite(prep::U_INDEX, fmt, e, w[0], w[1], w[1], w[0], w[4], w[5], 0, 0, w[2]);
  }
  fio::flush(prep::U_INDEX);
  if (quad) fio::flush(prep::U_TAPE91);
}

void renumber_nodes(State& s) {
  prep::Precnt& pc = prep::precnt();
  pc.midside = s.iquad == 1 ? 1 : 0;
  pc.parent = s.iembed;
  pc.stage = 9;
  pc.px_setup = true;
  const int ntot = s.ntot();
  ensure_node(s, ntot);
  std::vector<std::int32_t> newnum(static_cast<std::size_t>(ntot) + 1, 0);
  // COMPBW gets arrays without the unused slot 0: node n sits at n - 1, and the loop after the
  // call shifts the results back.
  std::vector<std::int8_t> flags(s.nodflg.begin() + 1, s.nodflg.begin() + 1 + ntot);
  std::vector<std::int16_t> kinds(s.ieltyp.begin() + 1, s.ieltyp.begin() + 1 + s.numel());
  flags.push_back(0);
  kinds.push_back(0);
  prep::COMPBW(newnum, s.ncont, ntot, s.numel(), s.irenum, s.nbeam, flags, kinds, prep::build_node_graph);
  for (int n = 1; n <= ntot; ++n) {
    s.nodord[static_cast<std::size_t>(n)] = newnum[static_cast<std::size_t>(n - 1)];
    s.nodflg[static_cast<std::size_t>(n)] = flags[static_cast<std::size_t>(n - 1)];
  }
}

void MEPRO(State& s) {
  if (!s.second) {
    prep::WDEBUG(1.0f, 1);
    prep::open_driver_units("GVPXIP.DAT");
    s.irenum = 0;
    s.iembed = 0;
    s.numest = 0;
    fio::open(U_MIDNODE, "MidNode.dat", fio::Status::Unknown);
    // A count of 0 replaces what an earlier run left, because write_midnode_file is called only
    // when nodes were generated.
    fio::fwrite(U_MIDNODE, "(20(I5,1X))", 0);
    fio::close(U_MIDNODE);
    std::fill(s.nodflg.begin(), s.nodflg.end(), std::int8_t{-1});
    s.nmid = 0;
    s.edges.clear();
    prep::WDEBUG(2.0f, 1);
  }
  prep::WDEBUG(3.0f, 1);
  for (auto& r : s.model5) r.fill(0.0f);
  s.signed5.fill(0.0f);
  for (auto& c : s.code) c.fill(1);
  std::fill(s.x.begin(), s.x.end(), 0.0f);
  std::fill(s.y.begin(), s.y.end(), 0.0f);
  std::fill(s.partner.begin(), s.partner.end(), 0);
  std::fill(s.movef.begin(), s.movef.end(), 0.0f);
  // The kinds must go back to 0, or pass 2 would refuse the elements it reads again as given
  // twice.
  std::fill(s.ieltyp.begin(), s.ieltyp.end(), std::int16_t{0});
  for (auto& w : s.ielnod) w.fill(0);
  std::fill(s.first_traction.begin(), s.first_traction.end(), 0.0f);
  for (auto& r : s.tmat) r.fill(0.0f);
  // Cleared in both passes because the truss cards can only set it to 1.
  s.iembed = 0;

  read_control_cards(s);
  read_nodes(s);
  read_continuum(s);
  read_beams_trusses(s);
  number_elements(s);
  prep::WDEBUG(9.0f, 1);

  // The PX end of pass 1 has checkpoints 9.1 to 9.7 of its own.
  if (!s.second) {
    prep::WDEBUG(9.1f, 2);
    if (s.iquad == 1) fio::open(prep::U_TAPE91, "TAPE91.TMP", fio::Status::Unknown);
    write_index(s);
    prep::WDEBUG(9.2f, 2);
    renumber_nodes(s);
    prep::WDEBUG(9.7f, 2);
    if (s.iquad == 1) fio::close(prep::U_TAPE91);
    if (prep::predbg().renumber == 1) s.irenum = 0;
    s.second = true;
    fio::rewind(U_DECK);
    return;
  }

  read_activity(s);
  read_group9(s, s.nfad_card);
  read_loads_lists(s);
  prep::WDEBUG(15.0f, 1);
  if (s.ibatch == 2 || s.product == 7 || s.product == 8) {
    prep::WDEBUG(15.01f, 2);
    // This mesh is written before the corners of thin elements move, so it shows the card
    // coordinates; the WMESH call at checkpoint 17 shows the moved ones.
    WMESH(0, s);
    if (s.ibatch == 2) {  // mesh-only run: an orderly stop
      prep::END_PROG(prep::U_STATUS, 2);
      platform::stop(1);
    }
  }
  if (s.nthin > 0) {
    prep::WDEBUG(16.0f, 1);
    move_thin_nodes(s);
  }
  prep::WDEBUG(17.0f, 1);
  WMESH(1, s);
  write_solver_input(s);
  write_plot_requests(s);

  prep::end_run();
}

}  // namespace preppx
