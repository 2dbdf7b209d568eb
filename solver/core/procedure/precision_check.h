// The digits each factorisation's solution keeps (both families'
// procedures): the matrix's non-zero words kept before the factorisation,
// the estimate of solution_digits.h at the first solution of those factors
// with a load, and the warning of a solution that keeps too few digits, to
// the console, the trace listing and ERROR.TMP. The run goes on; no result
// file changes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "solver/core/eqsolve/solution_digits.h"
#include "solver/core/output/displacement.h"
#include "solver/core/procedure/loads.h"

namespace solver::procedure {

// The freedom kind of each code column, measured apart (solution_digits.h):
// skeleton 1, pore fluid 2, slip 3; the rotations are left out (0): the
// rotation of a faceted shell about its normal has hardly any stiffness
// and keeps few digits in any run, while the displacements do not depend
// on it.
inline constexpr std::array<std::uint8_t, 12> FREEDOMS_3D{1, 1, 1, 2, 2, 2, 0, 0, 0, 3, 3, 3};
inline constexpr std::array<std::uint8_t, 7> FREEDOMS_2D{1, 1, 2, 2, 0, 3, 3};

// The user's node and code column of equation `eq` in a node view (its code
// table NUMNP x columns, its GRUV_JNTE list): the first node in the table
// order that holds it; node 0 when none does.
ErrorPlace locate_equation(const output::NodePrint& np, std::int32_t eq);
// The freedom kind of every equation 1..NEQ by its code column.
std::vector<std::uint8_t> freedom_kinds(const output::NodePrint& np, std::span<const std::uint8_t> columns,
                                        std::int32_t NEQ);

// Whether solve_increment(g, v, average, RELAXF, ITER, NCL) leaves MATSOL's
// solution of RLV in v.UI (v.UIDB) as it was solved: neither averaged nor
// relaxed.
inline bool solution_left_as_solved(bool average, float RELAXF, std::int32_t ITER) {
  return !average && (RELAXF == 1.0f || ITER < 2);
}

class PrecisionCheck {
 public:
  // The run's node view (codes and node list), the family's column kinds.
  using Nodes = std::function<output::NodePrint()>;
  PrecisionCheck(Nodes nodes, std::span<const std::uint8_t> columns) : nodes_(std::move(nodes)), columns_(columns) {}

  // Before the factorisation of g's matrix (NSYM 0 or 1; NSYM 2 keeps
  // nothing): its non-zero words, in place of those of an earlier one (in
  // its buffers), copied on the suite's threads. A
  // copy that finds no memory leaves the factorisation unchecked, with a
  // notice (console and trace) the first time.
  void keep(const GlobalSystem& g);
  // After a solution of g's RLV with the factors kept for: the estimate,
  // once per factorisation (at its first solution with a load that is not
  // zero), and the warning of cycle NCL when it keeps fewer than two
  // digits and fewer than an earlier warning of the run said, or (once a
  // run) when the model may lack supports. UI (UIDB in
  // double precision): that solution as MATSOL left it, when the caller
  // has it (solution_left_as_solved), saving the check one solution; null:
  // the check solves RLV again.
  void check(const GlobalSystem& g, std::int32_t NCL, const float* UI = nullptr, const double* UIDB = nullptr);

 private:
  Nodes nodes_;
  std::span<const std::uint8_t> columns_;
  std::vector<std::uint8_t> kinds_;  // by equation, built at the first estimate
  KeptMatrix<float> single_;
  KeptMatrix<double> double_;
  PrecisionWarnings warnings_;
  bool skipped_ = false;  // a copy did not fit (noticed once)
};

}  // namespace solver::procedure
