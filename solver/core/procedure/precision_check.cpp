/*
 * Estimates the rounding error of a solved system and warns when one is due. keep copies the
 * matrix before the factorisation overwrites it; after the solution, check sets that copy against
 * the factors, the load and the solution. The load in RLV must therefore still be the one that was
 * solved. A kept copy serves one successful estimate and is then dropped.
 */
#include "solver/core/procedure/precision_check.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

namespace {

// A table of 1200 words for 100 nodes has 12 columns; without nodes the count is 0, which avoids
// the division.
std::size_t code_columns(const output::NodePrint& np) {
  return np.NUMNP > 0 ? np.NODCOD.size() / static_cast<std::size_t>(np.NUMNP) : 0;
}

}  // namespace

ErrorPlace locate_equation(const output::NodePrint& np, std::int32_t eq) {
  const std::size_t numnp = static_cast<std::size_t>(std::max(np.NUMNP, 0)), ncol = code_columns(np);
  for (std::size_t n = 0; n < numnp; ++n)
    for (std::size_t c = 0; c < ncol; ++c) {
      // The sign of a code is ignored and the first node that carries the equation wins. With 100
      // nodes, word 205 (from 0) is column 3 of node 6.
      if (std::abs(np.NODCOD[c * numnp + n]) != eq) continue;
      const std::int32_t internal = static_cast<std::int32_t>(n + 1);
      const std::int32_t user = np.IRENUM == 1 ? output::NodeInverse(np.NODE_LIST).user(internal) : internal;
      return {user, static_cast<int>(c + 1)};
    }
  return {};
}

std::vector<std::uint8_t> freedom_kinds(const output::NodePrint& np, std::span<const std::uint8_t> columns,
                                        std::int32_t NEQ) {
  // Equations that no code reaches keep kind 1; where several columns share an equation, the last
  // column decides.
  std::vector<std::uint8_t> kinds(static_cast<std::size_t>(std::max(NEQ, 0)), 1);
  const std::size_t numnp = static_cast<std::size_t>(std::max(np.NUMNP, 0));
  const std::size_t ncol = std::min(code_columns(np), columns.size());
  for (std::size_t c = 0; c < ncol; ++c)
    for (std::size_t n = 0; n < numnp; ++n) {
      const std::int32_t e = std::abs(np.NODCOD[c * numnp + n]);
      if (e >= 1 && e <= NEQ) kinds[static_cast<std::size_t>(e - 1)] = columns[c];
    }
  return kinds;
}

void PrecisionCheck::keep(const GlobalSystem& g) {
  // The old copies go first, so a storage form without a profile leaves nothing for check to use.
  single_.clear();
  double_.clear();
  if (g.NSYM != 0 && g.NSYM != 1) return;
  try {
    if (g.IOPTDB != 0) double_.assign(skyline_of<const double>(g.GKDB, g.MAXA, g.NEQ, g.NAD, g.NSYM));
    else single_.assign(skyline_of<const float>(g.GK, g.MAXA, g.NEQ, g.NAD, g.NSYM));
  } catch (const std::bad_alloc&) {
    // The run goes on unchecked; the notice once.
    single_ = {};
    // Emptied copies make check return at once.
    double_ = {};
    if (!skipped_) runctl::notice_lines(PRECISION_CHECK_SKIPPED);
    skipped_ = true;
  }
}

namespace {

// The estimate, with the equation of a pivot at rounding level.
template <class T>
SolutionError estimate(const KeptMatrix<T>& k, const Skyline<const T>& factors, const T* f, const T* u,
                       FreedomKinds kinds) {
  // A copy of another size yields an empty result, which check treats as no estimate.
  if (k.equations() != factors.neq) return {};
  SolutionError e = u == nullptr ? solution_error(k, factors, f, kinds)
                                 : solution_error<T>(k, f, u, [&](T* v) { solve(factors, v); }, kinds);
  if (e.estimated()) e.pivot = rounding_level_pivot(k, factors, kinds);
  return e;
}

}  // namespace

void PrecisionCheck::check(const GlobalSystem& g, std::int32_t NCL, const float* UI, const double* UIDB) {
  const bool db = g.IOPTDB != 0;
  if (db ? double_.empty() : single_.empty()) return;
  // The kinds are cached and rebuilt only when the number of equations changes.
  if (kinds_.size() != static_cast<std::size_t>(g.NEQ)) kinds_ = freedom_kinds(nodes_(), columns_, g.NEQ);
  const SolutionError e =
      db ? estimate(double_, skyline_of<const double>(g.GKDB, g.MAXA, g.NEQ, g.NAD, g.NSYM), g.RLVDB, UIDB, kinds_)
         : estimate(single_, skyline_of<const float>(g.GK, g.MAXA, g.NEQ, g.NAD, g.NSYM), g.RLV, UI, kinds_);
  if (!e.estimated()) return;  // a zero load: the next solution with these factors is estimated
  // Later solutions with the same factors find no copy and return early.
  single_.clear();
  double_.clear();
  const output::NodePrint np = nodes_();
  const std::string w = warnings_.due("CYCLE", NCL, e, db, [&](std::int32_t eq) { return locate_equation(np, eq); });
  if (!w.empty()) runctl::message_lines(w, true);
}

}  // namespace solver::procedure
