// Results that are not finite: every solver ends its run on a stress,
// force, displacement, velocity or acceleration past the range of REAL (a
// NaN or an infinity would be printed as a result), naming where the run
// stands and the element or node. These are the messages and the searches
// the solvers' procedures share; each ends the run on its own fatal path.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/fio/fio.h"

namespace solver::runctl {

// Where the run stands: " IN CYCLE c ITERATION i" (3D, 2D) or
// " AT LOAD STEP s ITERATION i" (PX; without the iteration for iter 0).
std::string in_cycle(long long ncl, int iter);
std::string at_load_step(long long step, int iter);

// The lines of element `nel` whose state word `word` (1-based) is not
// finite.
std::string non_finite_state(std::int32_t nel, std::string_view where, int word);

// The lines of equation `eq` (1-based) whose `what` ("DISPLACEMENT",
// "VELOCITY", "ACCELERATION") is not finite, at freedom `freedom` of node
// `node` (0: the equation belongs to no node of the table; eq 0: none
// named).
std::string non_finite_motion(std::string_view what, std::int32_t node, int freedom, std::int32_t eq,
                              std::string_view where);

// The lines of element `nel` whose result (a stress, force or position
// written to a result file) is not finite.
std::string non_finite_result(std::int32_t nel, std::string_view where);

// The result lines of one element: every REAL written must be finite, else
// the run ends through `refuse` with non_finite_result, where the run
// stands given by `where` (in_cycle or at_load_step) of `count` and `iter`.
struct ResultLines {
  std::int32_t nel = 0;
  std::string (*where)(long long count, int iter) = in_cycle;
  long long count = 0;
  int iter = 0;
  void (*refuse)(const std::string& text) = nullptr;

  template <class... A>
  void write(int unit, std::string_view fmt, const A&... a) const {
    check(a...);
    fio::fwrite(unit, fmt, a...);
  }
  template <class... A>
  void check(const A&... a) const {
    if (!(finite(a) && ...) && refuse != nullptr) refuse(non_finite_result(nel, where(count, iter)));
  }

 private:
  template <class T>
  static bool finite(const T& v) {
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(v);
    else return true;
  }
};

// The first word of v[0..n) that is not finite (0-based), or -1.
long long first_non_finite(const float* v, long long n);
long long first_non_finite(const double* v, long long n);

// The node and freedom (code column) whose equation number is `eq` in a
// node-code table (column c of node n at (c - 1) numnp + n - 1); 0 and 0
// when no node has it.
struct NodeFreedom {
  std::int32_t node = 0;
  int freedom = 0;
};
NodeFreedom node_of_equation(const std::int32_t* codes, std::int32_t numnp, int ncodes, std::int32_t eq);

}  // namespace solver::runctl
