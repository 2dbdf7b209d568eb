#pragma once
// Card values of one pass over the checked deck MESSAGE.TMP (unit 5), and
// the card-group readers and solver-input writers of the 3D pre-processor.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/run_control.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepro3d/mepro_state.h"

namespace prep3d {

// History words of one load block with load histories.
struct HistoryBlock {
  int count = 0;   // records of the block
  int numlh = 0;   // load histories
  int numsp = 0;   // points per history
  int itlist = 0;  // 1 one time list, 2 one per history
  float hdt = 0.0f;
  int ifunc = 0;   // analytic histories
  float f1 = 0.0f, f2 = 1.0f;
};

// Card 1.1, the titles and the step tables are the shared run-control head.
struct Deck : prep::RunControlHead {
  // Run control (cards 2.1 to 3.3.2)
  int ntcsf = 0, nlnr = 0, idens = 0, iquad_card = 0, ntemp = 0, iprnt = 0, ieigm = 0;
  int nstep = 0, ndttab = 0, itmax = 0, iconv = 0, irange = 0, krange = 0;
  float dt = 0, toler = 0, relaxf = 0;
  float theta = 1.0f, beta = 0.25f, gamma = 0.5f, cvis1 = 0, cvis2 = 0, freq1 = 0, freq3 = 0, rdamp = 0;
  int nmode = 0;
  int nswcl = 0, ntcnew = 0;
  float dtnew = 0;
  std::array<float, 8> stage{};
  int nmdnew = 0;
  int irenum = 0;
  // Nodes (card group 4)
  float xscale = 1.0f, patm = 0;
  int nchg = 0, nchcyc = 0, npair = 0;
  // Continuum elements (card group 5)
  int ncont_cards = 0, ishaxs = 0, iel2 = 0, istw10 = 0, ntnc = 0, nmatd = 0, nonsym = 0;
  int nks15 = 0, nthin = 0, maxcont = 0;
  int ieval3 = 0, ieval = 0, inistr = 0, nummat5 = 0;
  int ss_records = 0;  // SS.TMP records written
  std::vector<std::array<float, 8>> tractions;  // sorted list of pass 2
  // Mid-side nodes of the truss parents from MidNode.dat (pass 2): per truss
  // t at [t-1], those of NELPI then those of NELPJ; empty without parents.
  std::vector<std::array<std::int32_t, 24>> mid_parents;
  // Beams and trusses (card groups 6 and 7)
  int nbeam_cards = 0, nsec = 0, ntruss_cards = 0, ntnt = 0, itropt = 0;
  std::array<std::array<float, 14>, MAX_SECTIONS + 1> sect{};  // [k][w-1]
  std::array<std::array<float, 19>, MAX_SECTIONS + 1> tmat{};  // [m][w-1]
  int beam_lo = 100000, beam_hi = 0, truss_lo = 100000, truss_hi = 0;
  int nbeam = 0, ntruss = 0;  // range sizes
  // Activity (card group 8)
  int nact_card = 0, nact = 0;
  // Loads (card group 9)
  int nramp = 0, igrav = 0, lhgx = 0, lhgy = 0, lhgz = 0;
  float gx = 0, gy = 0, gz = 0;
  std::array<std::array<float, 6>, 3> efac{};
  HistoryBlock dis, cnf, vel, acc;
  int nivel = 0, nbacc = 0, ielhps = 0, acc_turned = 0;
  float eyb = 0, hspv1 = 0, hspv2 = 0, hspv3 = 0;
  int nodvis = 0, nvisel = 0;
  // Output lists (card group 10)
  int nthint = 0, nthel = 0, nthnd = 0, ntime = 0;
};

// One pass of the driver: the work arrays, the card values and the
// arguments MEPRO shares with the main program.
struct Pass {
  WorkArrays& w;
  Deck d;
  int& ioptdb;
  int& numnp;
  int& numel;
  int& ncont;
  int& nummp;
  bool second() const { return dimens().passno == 1; }
};

// The input-error path (preprocessor/common/status.h).
using prep::input_error;

// A node number of a card: 1..numnp (0 too when `zero_ok`); anything else is
// an input error naming the card.
void check_node(int node, int numnp, std::string_view card, bool zero_ok = false);

// Card groups (read in both passes unless marked).
void read_run_control(Pass& p);
void read_node_cards(Pass& p);
void read_continuum_cards(Pass& p);
void read_continuum_side_cards(Pass& p);
void read_beam_truss_cards(Pass& p);
void element_ranges(Pass& p);
void read_activity_cards(Pass& p);   // pass 2
void read_load_cards(Pass& p);       // pass 2
void read_output_cards(Pass& p);     // pass 2

// Element activity expansion: entries for every element of `kind` whose
// material or section word equals `number`.
void MACT(int kind, int& nact, int number, int nac, int ndac, Pass& p);

// Write phase of pass 2.
void write_control_records(Pass& p);
void write_node_section(Pass& p);
void write_element_sections(Pass& p);
void write_load_blocks(Pass& p);
void write_activity_file(Pass& p);
void write_time_list(Pass& p);

// Mesh files for the front end: IFLAG 1 MeshFile.Mes (and return), IFLAG 0
// PlotMesh.Mes, end status 2 and stop 1 (mesh-only run).
void WMESH(int iflag, Pass& p);

void WPLTFL(Pass& p);
void write_plot_request_file(Pass& p);

// End of pass 1: element index and node renumbering.
void WRINDX(Pass& p);
void COMPBW(Pass& p);
// The neighbour lists of the renumbering, node by node in compressed rows
// (node n at adj[first[n-1] .. first[n])), from the element index `ix` of
// NENIX places per element (NENC of a continuum element); the same lists as
// the active elements give one after another. False, with the lists
// unfinished, on a node number outside 1 to NUMNP or more than 200
// neighbours of a node (the input errors COMPBW reports in element order).
bool lists_by_node(const Pass& p, int numnp, const std::vector<std::int32_t>& ix, int nenc, int nenix,
                   std::vector<std::int64_t>& first, std::vector<std::int32_t>& adj);

// A node number as written: through NEWNUM when the renumbering is used.
inline int through_newnum(const Pass& p, int n) {
  return (p.d.irenum == 1 && n > 0) ? p.w.newnum[static_cast<std::size_t>(n)] : n;
}

}  // namespace prep3d
