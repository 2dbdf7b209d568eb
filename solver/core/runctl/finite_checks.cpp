/*
 * Finds the first NaN or infinity in an array and builds the message lines that name the element,
 * node or equation concerned. The functions only return text or positions; ending the run is left
 * to the caller. A caller typically searches with first_non_finite, maps an equation to its node
 * with node_of_equation, and passes the result with a position line to one of the message
 * builders.
 */
#include "solver/core/runctl/finite_checks.h"

#include <cmath>
#include <cstddef>

#include "runtime/fio/fio.h"

namespace solver::runctl {

namespace {

// The index is 0-based, whereas non_finite_state prints a 1-based word number. An n of 0 or less
// gives -1.
template <class T>
long long first_of(const T* v, long long n) {
  for (long long i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return i;
  return -1;
}

}  // namespace

std::string in_cycle(long long ncl, int iter) {
  return fio::iwrite("(' IN CYCLE ',I8,' ITERATION ',I5)", static_cast<std::int64_t>(ncl), iter);
}

std::string at_load_step(long long step, int iter) {
  if (iter < 1) return fio::iwrite("(' AT LOAD STEP ',I8)", static_cast<std::int64_t>(step));
  return fio::iwrite("(' AT LOAD STEP ',I8,' ITERATION ',I5)", static_cast<std::int64_t>(step), iter);
}

std::string non_finite_result(std::int32_t nel, std::string_view where) {
  return fio::iwrite("(' THE RESULTS OF ELEMENT ',I8,' ARE NOT FINITE')", nel) + "\n" + std::string(where) +
         "\n A STRESS, FORCE OR POSITION IS PAST THE RANGE OF REAL";
}

std::string non_finite_state(std::int32_t nel, std::string_view where, int word) {
  return fio::iwrite("(' THE STATE OF ELEMENT ',I8,' IS NOT FINITE')", nel) + "\n" + std::string(where) +
         fio::iwrite("(' (WORD ',I6,')',/,' A STRESS OR FORCE IS PAST THE RANGE OF REAL')", word);
}

std::string non_finite_motion(std::string_view what, std::int32_t node, int freedom, std::int32_t eq,
                              std::string_view where) {
  std::string t = " THE ";
  t.append(what).append(" IS NOT FINITE");
  // Node 0, which node_of_equation returns when it finds no match, leaves this part out.
  if (node > 0) t.append(fio::iwrite("(' AT NODE ',I8,' FREEDOM ',I2)", node, freedom));
  t.append(1, '\n').append(where);
  if (eq >= 1) t += fio::iwrite("(' EQUATION ',I8)", eq);
  return t;
}

long long first_non_finite(const float* v, long long n) { return first_of(v, n); }
long long first_non_finite(const double* v, long long n) { return first_of(v, n); }

// Searches column by column, so if several entries share the number, the lowest freedom wins, then
// the lowest node. With numnp 100, a match at index 104 is node 5, freedom 2.
NodeFreedom node_of_equation(const std::int32_t* codes, std::int32_t numnp, int ncodes, std::int32_t eq) {
  if (codes == nullptr) return {};
  for (int c = 1; c <= ncodes; ++c)
    for (std::int32_t n = 1; n <= numnp; ++n)
      if (codes[static_cast<std::size_t>(c - 1) * static_cast<std::size_t>(numnp) + static_cast<std::size_t>(n - 1)] == eq)
        return {n, c};
  return {};
}

}  // namespace solver::runctl
