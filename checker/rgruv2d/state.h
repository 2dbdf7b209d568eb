// Run and pass state of the 2D input checker, shared by its card groups.
// One instance per run (checker2d::state()). Group-private working data lives
// in each group's own source file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "checker/rgruv2d/units.h"
#include "common/cards/spring_lengths.h"
#include "common/cards/unit_labels.h"
#include "common/planemesh/plane_geometry.h"
#include "common/records/keydim2d.h"

namespace checker2d {

inline constexpr int MAX_NODE = 99990;     // node numbers 1..99,990
inline constexpr int MAX_ELEM = 99990;     // element numbers 1..99,990
inline constexpr int TABLE_SIZE = 100000;  // per-number tables hold 1..100,000

// Per-number tables of the pass state start as ones (index 0 unused).
inline std::vector<std::int8_t> table_of_ones() { return std::vector<std::int8_t>(TABLE_SIZE + 1, 1); }

// What survives the passes of a run.
struct RunState {
  int run_mode = 0;
  std::string header_name;             // 132 columns
  int nsprg0 = 0;                      // NSPRG0: spring trusses of the last pass that found any
  std::array<int, 1001> sprflg{};      // SPRFLG per truss material number 1..1000
  cards::SpringLengths sprlen{};       // SPRLEN per truss material number 1..1000
  bool default_xy_written = false;     // IDEFXY
  int plot2d_flag = 0;                 // PLOTI.DAT value 2
  int plotxy_flag = 0;                 // PLOTI.DAT value 4
  cards::UnitLabels units;             // UNITLB, from UNIT.DAT
  // KOPTC: a pair of card 2.1 switches other than 0 and 1 leaves it as the
  // run had it (0 at the start of the run).
  int koptc = 0;
};

// What every pass starts afresh: the default initialisers are the values at
// the start of a pass.
struct PassState {
  float verno = 0;   // VERNO, card 1.0
  int idpnod = 0;    // IDPNOD, card 1.1 value 3 (non-zero: double-precision nodes)
  int ianal = 0;     // IANAL, card 2.1 value 1 (-5 taken as 6)
  int kopt1 = 0, kopt2 = 0, kopt3 = 0;  // card 2.1 values 2 to 4
  int ianmax = 1;    // IANMAX
  int iswcyc = 0, stage_anal = 0;  // card 3.3.1: cycle of the stage switch (0 none); its IANAL
  // Card 3.1: the step count and step; `steps_known` when every step of the
  // run is that step (no time-step table, no stage switch, no eigen-only
  // run), so the output times can be checked against the step times.
  int nstep = 0;
  float dt = 0;
  bool steps_known = false;
  int numnp = 0;     // NUMNP, card 4.1
  int nrec41 = 0;    // NREC41: records of the comment-free main file through card 4.1
  int ncont = 0, nbeam = 0, ntruss = 0, nmat = 0;
  // Group 4 words of G45.
  int nbcrec = 0;    // boundary-code records (card 4.4.1, or the count of ..\NewBcode.dat)
  int ibcfil = 0;    // 1: the records come from ..\NewBcode.dat
  int n452 = 0;      // cards 4.5.2
  int node_values = 0;  // value count of the last node card (10: IEX and IEY given)
  int mesh_numnp = 0;   // NUMNP of the mesh file's count record
  float cscale = 1.0f;  // card 4.2 value 1, the coordinate factor (0 taken as 1)
  // Node cards: the seven codes of each node number, for the force checks;
  // the freedoms a boundary-code record frees later (node, code index) and
  // the tied nodes of cards 4.5.2, whose forces act on their masters'
  // equations.
  std::vector<std::array<int, 7>> node_codes = std::vector<std::array<int, 7>>(TABLE_SIZE + 1);
  std::vector<bool> node_given = std::vector<bool>(TABLE_SIZE + 1, false);
  std::vector<std::pair<int, int>> freed_later;
  std::vector<int> tied_nodes;
  // Group 5 words of G45.
  int card52_v1 = 0;    // value 1 of card 5.2 (the analysis type; 3 spherical)
  int card52_v2 = 0;    // value 2 of card 5.2
  int i5320 = 0;        // 1: each material set begins with a card 5.3.2.0
  float grav1 = 0;      // GRAV1: value 3 of card 5.3.2.2 of the first set
  int modelno = 0;      // MODELNO of the last set read
  int n552 = 0, i563 = 0, n5721 = 0;  // cards 5.5.1, 5.6.3, 5.7.1
  // The load histories the surface tractions name (card 5.7.2.1 value 3),
  // with each card's place in the user's file: they are checked against the
  // force histories of card group 9.2, which come later.
  struct TractionHistory {
    int kh = 0;
    std::string where;
  };
  std::vector<TractionHistory> traction_histories;
  std::vector<std::int8_t> ndifx = table_of_ones(), ndify = table_of_ones();  // per node 1..100000
  std::vector<std::int8_t> elkind = table_of_ones(), elkf = table_of_ones();  // per element

  // Group 7: truss sets and the truss table with its generated rows.
  struct TrussSet {
    int matno = 0, me = 0;  // TMATNO, TME
  };
  std::vector<TrussSet> truss_sets;  // card order: MATT names the k-th
  std::array<int, 3> matp{};         // MATP1..MATP3 of card 7.3
  int nslip = 0;                     // NSLIP: sets with MS not 0 (cards 7.4.4)
  bool embflg = false;               // EMBFLG: a set with ME 1, 2 or negative
  int nspring = 0;                   // NSPRING: spring trusses of this pass
  int ngen = 0;                      // NGEN: nodes generated in this pass
  planemesh::TrussTable trusses;     // ITRUSS rows, NTRUSS, NEMB
  // Group 8.
  std::array<int, 4> card81{};  // N81 and the three keyed record counts
  int genact = 0;               // activity records written for generated segments

  std::vector<int> output_elements;  // IELOUT, card group 10.2
  std::vector<int> output_nodes;     // INDOUT, card group 10.3
  std::vector<float> output_times;   // TMOUT, card group 10.4

  records::KeyDim2D keydim;  // KEYDIM.TMP, filled as the groups are read
};

struct State {
  RunState run;
  PassState pass;
  // The start of a pass: every pass field from its initialiser, the run
  // state kept.
  void reset_pass() { pass = {}; }
};

State& state();

}  // namespace checker2d
