// Deferred assembly of element contributions.
//
// Element matrices can be formed on several threads while the global
// storage is added to in element order: a pass run with a log records each
// assembly call (target arrays, factor, and copies of the equation lists
// and of the element block) instead of performing it, and replay() performs
// the calls in the order recorded. Replaying the logs of the elements in
// element order gives the same sums, bit for bit, as the sequential pass.
// The caller may reuse its element arrays, lists and RUNCTL once a call
// returns; the skyline addresses (eq) must outlive the replay.
#pragma once

#include <cstdint>
#include <climits>
#include <vector>

#include "solver/core/eqsolve/control_blocks.h"

namespace solver::continuum {

class AssemblyLog {
 public:
  // MATASM / SMATASM with an element block of nr x nc (leading dimension
  // nd) or, in mode 2, an nr vector.
  void matasm(const solver::RUNCTL& rc, const solver::EQNDAT& eq, float* a, double* da, const float* s, float fac,
              const std::int32_t* lmr, const std::int32_t* lmc, int nd, int nr, int nc, int mode);
  void smatasm(const solver::RUNCTL& rc, const solver::EQNDAT& eq, float* a, double* da, const double* s,
               double fac, const std::int32_t* lmr, const std::int32_t* lmc, int nd, int nr, int nc, int mode);
  void rrlvasm(const solver::RUNCTL& rc, float* r, double* dr, const float* re, float fac, const std::int32_t* lm,
               int n);
  // Performs the recorded calls in order and empties the log.
  void replay();
  // Performs the part of the recorded calls that falls on equations lo to
  // hi (1-based, inclusive; for a matrix, the columns), in order, and keeps
  // the log. The parts of disjoint ranges touch disjoint words, so they can
  // run on different threads; this holds for every call but a MATASM mode 1
  // call with two equation lists, whose entries below the diagonal go to the
  // row's column (partitionable() tells).
  void replay_range(int lo, int hi) const;
  bool partitionable() const { return partitionable_; }
  // The lowest and the highest equation the recorded calls add to (by the
  // numbers replay_range selects on); lowest() > highest() when none.
  int lowest() const { return lo_; }
  int highest() const { return hi_; }
  void clear();
  bool empty() const { return ops_.empty(); }
  // Room for twice what model holds (taken by the calling thread before the
  // element loop's threads fill the logs, so that they do not grow their
  // heaps while they run).
  void reserve_like(const AssemblyLog& model);

 private:
  enum class Kind : std::uint8_t { Single, Double, Release };
  struct Op {
    Kind kind;
    solver::RUNCTL rc;  // a copy: a caller's may be its own scratch
    const solver::EQNDAT* eq;
    float* a;
    double* da;
    std::size_t data;  // offset into fdata_ or ddata_
    double fac;
    std::size_t lmr, lmc;  // offsets into lists_ (the same when the call had one list)
    int nr, nc, mode;
  };
  void cover(const std::int32_t* lm, int n, bool magnitude);
  // The equation lists of a call in lists_: offsets of the row and the
  // column list (one copy when they are the same list).
  void keep_lists(const std::int32_t* lmr, int nr, const std::int32_t* lmc, int nc, std::size_t& r, std::size_t& c);

  std::vector<Op> ops_;
  bool partitionable_ = true;
  int lo_ = INT32_MAX, hi_ = 0;
  int longest_ = 0;  // the longest equation list recorded
  std::vector<float> fdata_;
  std::vector<double> ddata_;
  std::vector<std::int32_t> lists_;
};

}  // namespace solver::continuum
