/*
 * Estimates the error of a band solution from copies of the matrix and load taken before MATSOL
 * overwrites them. before() takes the copies; after() adjusts them for the guarded equations,
 * looks for a pivot at rounding level and runs the estimate. The matrix copy and pivot outlive a
 * call until one solution yields an estimate, so the two calls must come in pairs around MATSOL.
 */
#include "solver/px/procedure/precision_check.h"

#include <algorithm>
#include <new>

#include "solver/core/runctl/fatal.h"

namespace solver::px {

namespace {

// ID is stored column by column with 1-based node and column: for NUMNP 100, node 3 in column 2 is
// index 2 + 100 = 102.
std::int32_t code(const SolveSlices& z, std::int32_t node, std::int32_t column) {
  return z.ID[static_cast<std::size_t>(node - 1) + static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(z.NUMNP)];
}

}  // namespace

ErrorPlace locate_equation(const SolveSlices& z, std::int32_t eq) {
  for (std::int32_t k = 1; k <= z.NUMNP; ++k)
    for (std::int32_t c = 1; c <= 5; ++c) {
      if (code(z, k, c) != eq) continue;
      // With IJOINT 1 the 1-based position of k in JNMAP is returned: for JNMAP 1, 2, 5, node 5
      // gives 3. A node not listed keeps its own number.
      if (z.IJOINT != 1) return {k, c};
      const auto at = std::find(z.JNMAP.begin(), z.JNMAP.end(), k);
      return {at == z.JNMAP.end() ? k : static_cast<std::int32_t>(at - z.JNMAP.begin() + 1), c};
    }
  return {};
}

void PrecisionCheck::before(const BandStore& band, std::int32_t KKK, const double* RHS) {
  formed_ = KKK != 2;
  try {
    if (formed_) {
      if (band.NSOL == 0) {
        kept_.assign_band(band.NEQ, band.MBAND, band.BAND);
      } else {
        BandReader rows(band);
        kept_.assign_band(band.NEQ, band.MBAND, [&](std::int32_t n) { return rows.row(n); });
      }
    }
    // Also copied when KKK is 2, since an earlier zero load may have left the matrix waiting for
    // its estimate.
    if (!kept_.empty()) load_.assign(RHS, RHS + band.NEQ);
  } catch (const std::bad_alloc&) {
    // The run goes on unchecked; the notice once.
    kept_ = {};
    if (!skipped_) runctl::notice_lines(PRECISION_CHECK_SKIPPED);
    skipped_ = true;
  }
}

void PrecisionCheck::after(const BandStore& band, const std::int32_t* IEXT, const double* RHS,
                           const std::vector<std::int32_t>& guarded, std::int32_t KSTEP, const SolveSlices& z) {
  if (kept_.empty()) return;
  // The factorisation held the equations without stiffness at 1 and their
  // loads at 0.
  for (const std::int32_t n : guarded) {
    // The matrix copy keeps this diagonal across calls, whereas the load is copied anew and needs
    // its zeros each time.
    if (formed_) kept_.set_diagonal(n, 1.0);
    load_[static_cast<std::size_t>(n - 1)] = 0.0;
  }
  if (kinds_.size() != static_cast<std::size_t>(band.NEQ)) {
    // Equations that no node holds keep kind 1.
    kinds_.assign(static_cast<std::size_t>(std::max(band.NEQ, 0)), 1);
    for (std::int32_t k = 1; k <= z.NUMNP; ++k)
      for (std::int32_t c = 1; c <= 5; ++c) {
        const std::int32_t e = code(z, k, c);
        if (e >= 1 && e <= band.NEQ) kinds_[static_cast<std::size_t>(e - 1)] = FREEDOMS_PX[static_cast<std::size_t>(c - 1)];
      }
  }
  if (formed_) {
    // The reduced pivots, row by row (word 1 of each row).
    if (band.NSOL == 0) {
      const auto mband = static_cast<std::size_t>(band.MBAND);
      pivot_ = rounding_level_pivot<double>(
          kept_, [&](std::int32_t n) { return band.BAND[static_cast<std::size_t>(n - 1) * mband]; }, kinds_);
    } else {
      BandReader rows(band);
      pivot_ = rounding_level_pivot<double>(kept_, [&](std::int32_t n) { return rows.row(n)[0]; }, kinds_);
    }
    formed_ = false;
  }
  SolutionError e = solution_error<double>(
      kept_, load_.data(), RHS, [&](double* v) { BACKS(band, v, IEXT); }, kinds_);
  if (!e.estimated()) return;  // a zero load: the next solution with these factors is estimated
  e.pivot = pivot_;
  // An empty copy makes later calls return at once until the matrix is formed again.
  kept_.clear();
  const std::string w = warnings_.due("STEP", KSTEP, e, true, [&](std::int32_t eq) { return locate_equation(z, eq); });
  if (!w.empty()) runctl::message_lines(w, true);
}

}  // namespace solver::px
