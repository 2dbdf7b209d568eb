// Run and pass state of the PX input checker, shared by its card groups.
// One instance per run (checkerpx::state()). Group-private working data lives
// in each group's own source file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/rgruvpx/units.h"
#include "common/cards/unit_labels.h"
#include "common/planemesh/mesh_block.h"
#include "common/records/keydimpx.h"

namespace checkerpx {

inline constexpr int MAX_NODE = 99990;  // node numbers 1..99,990 (not for product codes 7 and 8)
inline constexpr int MAX_ELEM = 99990;  // element numbers 1..99,990 (likewise)
// Product codes 7 and 8: node and element numbers 1..999,999, the largest
// the six-column fields of TT702.TMP and TT704.TMP (and so of the rewritten
// mesh file) hold.
inline constexpr int MAX_NUMBER_GROWN = planemesh::GROWN_MAX;
inline constexpr int MAX_SETS = 50;     // material sets, sections and copies of the pre-processor's tables
inline constexpr int MAX_OUTPUT = 500;  // entries of each output list
inline constexpr int MAX_VALUES = 5000; // the card value array

// One row of the truss table: NEL I J MATT NODEK NELPI NELPJ and, for an
// added truss, word 8 (nelno): the element number of the truss it was cut from.
using TrussRow = planemesh::TrussRow;

// A truss material of card 7.4.1, in reading order.
struct TrussMaterial {
  int matno = 0, me = 0, ms = 0;
};

// Numbers seen in a pass (node or element numbers) with a small value each
// (an element's kind): a table for 1 to 100,000, one entry each above
// (product codes 7 and 8 go to 999,999, and a stray large number must not
// size a table).
class NumberSet {
 public:
  bool contains(int n) const { return value(n) != 0; }
  // The value of n, 0 when n was not added.
  int value(int n) const { return n < 0 ? 0 : table_[static_cast<std::size_t>(n)]; }
  // Adds n with value 1; false when it was there already.
  bool insert(int n) {
    if (contains(n)) return false;
    set(n, 1);
    return true;
  }
  void set(int n, int v) { table_[static_cast<std::size_t>(n)] = static_cast<std::int8_t>(v); }
  // F(n) for every number added, ascending.
  template <class F>
  void each(F f) const {
    table_.each_number(INT32_MAX, [&](int n) {
      if (contains(n)) f(n);
    });
  }

 private:
  planemesh::NumberTable<std::int8_t> table_ = planemesh::NumberTable<std::int8_t>(100001);
};

// Output lists of card group 10 (OUTLST), in input order.
struct OutputLists {
  std::vector<int> elements;  // NHPEL entries (card 10.5.2)
  std::vector<int> nodes;     // NHPMT entries (card 10.6.2)
  std::vector<int> steps;     // NTIME entries (card 10.7.2)
};

// What survives the passes of a run.
struct RunState {
  int product_code = 0;      // PROGRAM.DAT: 1 general, 7 and 8 the tunnel products
  int run_mode = 0;          // MANUAL.DAT (product code 1 only)
  std::string header_name;   // 132 columns
  std::array<int, 1001> spring_mark{};      // SPRLEN marks per truss material 1..1000
  std::array<float, 1001> spring_length{};  // SPRLEN lengths per truss material 1..1000
  int pass = 0;              // checking passes begun
  bool default_xy_written = false;  // ..\DefaultXY.Pos and DefaultXY.Tmp written in this run
  cards::UnitLabels units;           // UNITLB, read by DEFAULT_XYPLOT
  int plot2d_flag = 0;       // PLOTI.DAT value 2
  int plotxy_flag = 0;       // PLOTI.DAT value 4
  // The limits of 99,990 nodes and elements hold for product code 1 only.
  bool limits() const { return product_code != 7 && product_code != 8; }
  // The highest node or element number a record may carry.
  int max_number() const { return limits() ? MAX_NODE : MAX_NUMBER_GROWN; }
};

// What every pass starts afresh: the default initialisers are the values at
// the start of a pass.
struct PassState {
  // Mesh counts line of the mesh file.
  int mesh_numnp = 0, mesh_ncont = 0, mesh_nbeam = 0, mesh_ntruss = 0;
  // Group 3.
  int nmage = 0;     // NMAGE, card 3.1.1 value 1
  int iquad = 0;     // IQUAD, card 3.1.1 value 4
  int irange = 0;    // IRANGE, card 3.1.3 value 1
  int nstep = 0;     // NSTEP, card 3.1.1 value 2
  float toler = 0.001f;  // TOLER, card 3.1.2 value 5 (0 or below: the pre-processor's 0.001)
  // Counts of cards 4.1, 5.1, 6.1, 7.1.
  int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0;
  int nrec41 = 0;    // records of the comment-free main file through card 4.1
  int line71 = 0, line81 = 0;  // the records of cards 7.1 and 8.1 in it
  int line_last = 0;           // and of the last card of group 8
  NumberSet nodes;     // node numbers read (mesh node records)
  NumberSet held;      // per node read: bit k set when code k + 1 (IDX IDY IDT IEX IEY) holds the freedom
  int max_node = 0;    // the highest node number read
  NumberSet beam_nodes;  // the end nodes I and J of the beam records
  NumberSet elements;  // element numbers |NEL| read, valued by kind: 1 continuum (4 negative DEN), 2 beam, 3 truss
  // Group 5.
  int ntnc = 0;                               // NTNC, card 5.3.1
  std::array<bool, MAX_SETS + 1> cont_set{};  // MATNO of a 5.3.2.1 card read
  // Group 6.
  int nblt = 0;                               // NBLT, card 6.2
  int nsections = 0;                          // section count of the beam form
  std::array<bool, MAX_SETS + 1> beam_set{};  // material number of a 6.4.1.2.1 card read
  // Group 7.
  int ntnt = 0;                               // NTNT, card 7.3
  std::array<int, 3> matp{};                  // MATP1..MATP3
  int slip_count = 0;                         // truss materials with MS not 0
  bool embedded = false;                      // a truss material asks for embedded trusses
  std::vector<TrussMaterial> truss_materials; // in reading order
  std::vector<TrussRow> trusses;              // read trusses, then the added ones
  int generated_nodes = 0;                    // nodes generated in this pass
  int ngen = 0;                               // NGEN: trusses added by cutting
  int springs = 0;                            // spring trusses met in this pass
  // Group 8.
  int nfad = 0, nfadc = 0, nfadb = 0, nfadt = 0;
  int nactgen = 0;                            // activity records of added trusses (TT708.TMP)
  // Group 10.
  OutputLists outlst;

  records::KeyDimPX keydim;  // KEYDIM.TMP, filled as the groups are read

  // The element-kind table: 1 continuum (also for a number not read), 4
  // continuum with a negative density, 2 beam, 3 truss.
  int kind(int n) const {
    const int k = elements.value(n);
    return k == 0 ? 1 : k;
  }
};

struct State {
  RunState run;
  PassState pass;
  // The start of a pass: every pass field from its initialiser, the run
  // state kept.
  void reset_pass() { pass = {}; }
};

State& state();

}  // namespace checkerpx
