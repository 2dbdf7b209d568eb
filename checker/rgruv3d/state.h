// Run and pass state of the 3D input checker, shared by its card groups.
// One instance per run (checker3d::state()). Group-private working data lives
// in each group's own source file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/cards/spring_lengths.h"
#include "common/cards/unit_labels.h"
#include "common/planemesh/mesh_block.h"
#include "common/records/keydim.h"

namespace checker3d {

inline constexpr int MAX_NODE = 99990;     // node numbers 1..99,990
inline constexpr int MAX_ELEM = 99990;     // element numbers 1..99,990
inline constexpr int TABLE_SIZE = 100000;  // per-number tables hold 1..100,000


// One row of the truss table: NEL I J MATT NODEK NELPI NELPJ NELNO.
using TrussRow = planemesh::TrussRow;
// Truss material list entry (MATNO, ME).
struct TrussMaterial {
  int matno = 0, me = 0;
};

// Output lists of card group 10, in input order (at most 500 entries each).
struct OutputLists {
  std::vector<int> elements;  // NHPEL entries
  std::vector<int> nodes;     // NHPMT entries
  std::vector<float> times;   // NTIME entries
};

// Unit label block built from UNIT.DAT (checker form).
using UnitLabels = cards::UnitLabels;
// Per-number tables of the pass state start as ones (index 0 unused).
inline std::vector<std::int8_t> table_of_ones() { return std::vector<std::int8_t>(TABLE_SIZE + 1, 1); }

// What survives the passes of a run.
struct RunState {
  int run_mode = 0;
  std::string header_name;  // 132 columns
  int nsprpass = 0;         // spring trusses found by the generating pass
  cards::SpringLengths spring_length{};  // SPRLEN length per material 1..1000
  std::array<int, 1001> spring_flag{};      // SPRLEN flag per material 1..1000
  bool default_xy_written = false;          // default XY-plot file written
  int plot2d_flag = 0;                      // PLOTI.DAT value 2
  int plotxy_flag = 0;                      // PLOTI.DAT value 4
  UnitLabels units;
};

// What every pass starts afresh: the default initialisers are the values at
// the start of a pass.
struct PassState {
  float ver = 0;     // VER, input version of card 1.0
  float dpsw = 0;    // DPSW, value 3 of card 1.1
  int midside = 0;   // value 4 of card 2.1 (mid-side node switch, as given)
  int ntcmax = 1;    // NTCMAX
  float grav = 0;    // GRAV, value 3 of card 5.3.2.2 of the first material set
  int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0;
  int n531 = 0, n63 = 0, n73 = 0;  // counts of cards 5.3.1, 6.3, 7.3
  int card41_line = 0;             // records of the main copy through card 4.1
  bool generate_trusses = false;   // generation flag of the truss cards
  std::vector<std::int8_t> elkind = table_of_ones();  // ELKIND(1..100000), index 0 unused
  std::vector<std::int8_t> elkf = table_of_ones();    // ELKF(1..100000)
  std::vector<std::int8_t> ifxn = table_of_ones(), ifyn = table_of_ones(),
                           ifzn = table_of_ones();   // fluid codes per node (1..100000)
  std::vector<TrussRow> trtab;                // TRTAB rows in input order
  std::vector<TrussMaterial> truss_materials; // at most 500
  OutputLists outlst;

  // [run control and nodes]
  int ntcsf = 0;                   // NTCSF, card 2.1 value 1 (-5 taken as 6)
  int ntcnew = 0;                  // NTCNEW, analysis type after the stage switch
  int nswcl = 0;                   // NSWCL, card 3.3.1: cycle of the stage switch (0 none)
  int card21_v2 = 0, card21_v3 = 0;  // card 2.1 values 2 and 3 (switches tested by groups 7, 8)
  int nstep_entries = 0;           // card 3.1 value 3: time-step table entries
  int n452 = 0;                    // card 4.5.1: number of cards 4.5.2
  // [elements, materials, beams, trusses]
  int nodeb_add = 0;               // NODEB_ADD: nodes generated in this pass (spring and embedded)
  int ispring = 0;                 // iSpring: spring trusses found in this pass
  int ntadd = 0;                   // NTADD: truss rows appended by the generators
  int truss_slip_count = 0;        // truss materials with MS not 0 (cards 7.4.4 read)
  std::array<int, 3> matp{};       // MATP1..MATP3 of card 7.3
  // [activity, loads, base acceleration, transmitting boundaries, output lists]
  int nact = 0, nactc = 0, nactb = 0, nactt = 0;  // card 8.1: NACT NACTC NACTB NACTT
  int nactgen = 0;                 // NACTGEN: inherited activity records in TT708.TMP
  int mesh_numnp = 0;              // NUMNP of the mesh file's count line (numbers generated nodes)
  int mesh_ncont = 0, mesh_nbeam = 0;  // NCONT, NBEAM of the mesh file's count line
  // Cards 3.1 and 3.3: the step count and step; `steps_known` when every
  // step of the run is that step (no time-step table, no stage switch), so
  // the output times can be checked against the step times.
  int nstep = 0;
  float dt = 0;
  bool steps_known = false;
  // Node cards: the twelve codes and the coordinates of each node number
  // (1..100,000), for the element and load checks.
  std::vector<std::array<std::int8_t, 12>> node_codes = std::vector<std::array<std::int8_t, 12>>(TABLE_SIZE + 1);
  std::vector<std::array<double, 3>> node_xyz = std::vector<std::array<double, 3>>(TABLE_SIZE + 1);
  std::vector<bool> node_given = std::vector<bool>(TABLE_SIZE + 1, false);
  // Degrees of freedom (node, code column 0..11) that a boundary-code record
  // of card 4.4 frees at the stage switch.
  std::vector<std::pair<int, int>> freed_later;
  int numvel = 0;  // NUMVEL, card 9.3.1: group 9.5 refuses base accelerations with it

  // KEYDIM.TMP, written by finish_run.
  records::KeyDim3D keydim;
};

struct State {
  RunState run;
  PassState pass;
  // The start of a pass: every pass field from its initialiser, the run
  // state kept.
  void reset_pass() { pass = {}; }
};

State& state();

}  // namespace checker3d
