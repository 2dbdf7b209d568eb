// The boundary-data block readers of the solver inputs, for either family:
// the node-bound blocks (prescribed displacements, concentrated forces,
// prescribed velocities) with their histories, the initial velocities, the
// base accelerations, the transmitting boundary, the renumbering list and
// the end record. Records are the shared gv3dip schemas; every title,
// END OF LOAD line and index is checked (messages name the context's file).
//
// A history table holds (NUMLH + 1) rows by NUMSP columns, column after
// column: point k of history lh is word (k - 1) (NUMLH + 1) + lh (row 0
// spare).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "solver/core/input/input_context.h"
#include "solver/core/runctl/blocks.h"

namespace solver::input {

struct NodeBlock {
  std::string_view title;  // " SPECIFIED DISPLACEMENT", " CONCENTRATED FORCE", " SPECIFIED VELOCITY"
  int scratch_unit = 0;    // NODE and IDOF of every record, list-directed (F891-F893.TMP)
  const char* scratch_name = nullptr;
  const runctl::BlockCount* count = nullptr;
  // Equation and history number per record (lh null: three words a record
  // in `eq`: equation, history number, third word).
  std::int32_t* eq = nullptr;
  std::int32_t* lh = nullptr;
  bool node_in_third = false;  // the third word is the node (else 0)
  float* values = nullptr;     // one per record
  float* t1 = nullptr;         // history times
  float* t2 = nullptr;         // history values (analytic: the five parameters)
  std::vector<std::int32_t>* iftyp = nullptr;  // analytic types, entry lh (null: no analytic form)
  bool displacement = false;   // times and values of every history, no analytic form
  bool needs_equation = false; // a record on a direction of lost_if_held without an equation is refused
};

// Reads one titled node block: values, tables and the record slices are
// zeroed first.
void read_node_block(const InputContext& in, const NodeBlock& nb);

// The histories of a block (the END OF LOAD line after each): times for
// history 1 only (ITLIST 1), for every history (2) or generated from HDT
// (0), scaled by TSCALE where read; analytic histories (IFUNC not 0) a type
// and five parameters. Times of histories that share history 1's are
// copied into their rows.
void read_histories(const InputContext& in, const runctl::BlockCount& b, float* t1, float* t2, bool displacement,
                    std::vector<std::int32_t>* iftyp, std::string_view where);

// n records NODE IDOF VEL after the title: at a positive equation V = VEL
// and UI = DT VEL, in the precision of `dbl` (the targets are zeroed first,
// `neq` words of the chosen pair).
void read_initial_velocities(const InputContext& in, int n, int neq, float dt, bool dbl, float* v, float* ui,
                             double* dv, double* dui);

// The base-acceleration records (direction 1 to `ndir`, history number,
// factor) after the title and the histories of `acc`; the tables are zeroed
// first. Nothing is read when nacc is 0.
void read_base_accelerations(const InputContext& in, int nacc, int ndir, const runctl::BlockCount& acc, float* t1,
                             float* t2, std::vector<std::int32_t>& dir, std::vector<std::int32_t>& lh,
                             std::vector<float>& aint, std::vector<std::int32_t>* iftyp);

// n records NODE IDOF value after the title: equation numbers and values,
// NODE and IDOF to F894.TMP.
void read_transmitting_boundary(const InputContext& in, int n, std::int32_t* eq, float* values);

// The GRUV_JNTE line and the node list of numnp entries (each 1 to numnp).
void read_node_list(const InputContext& in, std::int32_t* list);

// The end record 0.
void read_end_record(const InputContext& in);

}  // namespace solver::input
