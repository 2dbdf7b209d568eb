/*
 * Evaluates load factors that are piecewise linear over the step number. find_interval places a
 * step in a rising table; PLOAD then interpolates, holds the last point in the closing pass, or
 * throws.
 */
#include "solver/px/continuum/load_history.h"

#include <stdexcept>

#include "runtime/fio/fio.h"

namespace solver::px {

StepInterval find_interval(const float* x, std::ptrdiff_t stride, std::int32_t n, float t) {
  const auto at = [&](std::int32_t i) { return x[(i - 1) * stride]; };
  if (n < 1 || t < at(1)) return {StepInterval::below, 0};
  if (t > at(n)) return {StepInterval::above, n};
  // With points 0, 10, 20 a t of 10 gives j = 1 and 15 gives j = 2.
  std::int32_t j = 1;
  while (j < n - 1 && at(j + 1) < t) ++j;
  return {StepInterval::inside, j};
}

std::string not_covering_message(const LoadHistoryNotCovering& e) {
  return fio::iwrite("(' LOAD HISTORY ',I5,' DOES NOT COVER STEP ',I5)", e.history, e.step);
}

void PLOAD(float& F, std::int32_t step, const float* P, const float* T, std::int32_t NUMLH, std::int32_t h,
           std::int32_t NUMSP, bool closing) {
  if (h < 1 || h > NUMLH) throw std::out_of_range("PLOAD: load history " + std::to_string(h) + " has no table");
  const std::ptrdiff_t ld = NUMLH + 1;
  const auto p = [&](std::int32_t j) { return P[(j - 1) * ld + (h - 1)]; };
  const float t = static_cast<float>(step);
  const StepInterval k = find_interval(T, 1, NUMSP, t);
  if (k.where == StepInterval::above && closing) {
    F = p(NUMSP);
    return;
  }
  if (k.where != StepInterval::inside) throw LoadHistoryNotCovering(h, step);
  const std::int32_t j = k.j;
  // NUMSP is tested first because a one-point table has no T[1]. In a rising table the steps can
  // be equal here only when the first two points coincide at this step, where the division would
  // be 0/0.
  if (NUMSP == 1 || T[j] == T[j - 1]) {
    F = p(j);
    return;
  }
  F = p(j) + (t - T[j - 1]) * (p(j + 1) - p(j)) / (T[j] - T[j - 1]);
}

void GET_FR_TM(std::int32_t step, std::int32_t h, float& F, const LoadHistories& table, bool closing) {
  PLOAD(F, step, table.P, table.T, table.NUMLH, h, table.NUMSP, closing);
}

}  // namespace solver::px
