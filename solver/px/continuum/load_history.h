// The PX load histories over the load-step number: the one interval search
// of the step tables (load histories, history channels), PLOAD and
// GET_FR_TM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace solver::px {

// Where a step lies in rising abscissae x(1..n), x(i) at x[(i-1)*stride].
struct StepInterval {
  enum Where { inside, below, above } where;
  std::int32_t j;  // inside: x(j) <= t <= x(j+1), 1 <= j < n (j = 1 when n is 1 and t = x(1))
};
// The search starts at the first point in every call and stops at the first
// interval that holds t, so a t equal to an interior x(k) lies in (k-1, k).
StepInterval find_interval(const float* x, std::ptrdiff_t stride, std::int32_t n, float t);

// A step outside the abscissae of load history h.
struct LoadHistoryNotCovering : std::exception {
  std::int32_t history, step;
  LoadHistoryNotCovering(std::int32_t h, std::int32_t s) : history(h), step(s) {}
  const char* what() const noexcept override { return "load history does not cover the step"; }
};
// " LOAD HISTORY     2 DOES NOT COVER STEP    31"
std::string not_covering_message(const LoadHistoryNotCovering& e);

// The load-history table of a run (the LHSTEP and LHTAB slices): step values
// T(1..NUMSP), rising, and the factors P(NUMLH + 1, NUMSP), history h at
// point j in P(h, j).
struct LoadHistories {
  const float* T = nullptr;
  const float* P = nullptr;
  std::int32_t NUMLH = 0;
  std::int32_t NUMSP = 0;
};

// F = the factor of history h (1..NUMLH) at the step, linear between the
// two points that hold it. A step outside T(1)..T(NUMSP) throws
// LoadHistoryNotCovering, except above T(NUMSP) in the closing pass, whose
// loads enter no solution: it takes the last point. Two equal neighbouring
// step values give the factor of the first.
void PLOAD(float& F, std::int32_t step, const float* P, const float* T, std::int32_t NUMLH, std::int32_t h,
           std::int32_t NUMSP, bool closing = false);
// PLOAD on the run's table.
void GET_FR_TM(std::int32_t step, std::int32_t h, float& F, const LoadHistories& table, bool closing = false);

}  // namespace solver::px
