// Left-looking profile factorisations on several threads, column by column.
//
// Threads take groups of columns in order; a column reads a finished column
// above it only after waiting for it (need), and a group is published once
// the columns before it are, so that "columns 1..k finished" is one count. A column's own
// operations are those of the plain sequential loop, in the same order, so
// the factors are the same bits on any thread count.
//
// A column that fails (a growth or pivot test) reports itself with fail();
// the columns after the lowest failure skip their work. The lowest
// failing column is the one the sequential loop would stop at: the columns
// before it are finished and sound, so its values are those of the
// sequential loop.
#pragma once

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>

#include "solver/core/eqsolve/simd.h"
#include "solver/core/eqsolve/thread_pool.h"

namespace solver {

struct ColumnPipeline {
  std::int32_t neq = 0;
  std::atomic<std::int32_t> next{0};        // next group of columns to take
  Progress done;                            // columns 1..count finished
  std::atomic<std::int32_t> failed{INT32_MAX};  // lowest failing column
  std::mutex fail_mutex;

  explicit ColumnPipeline(std::int32_t n) : neq(n) {}

  // Column n failed: store(), which records what its message names, runs
  // only when n is the lowest failing column so far.
  template <class F>
  void fail(std::int32_t n, F&& store) {
    std::lock_guard<std::mutex> lk(fail_mutex);
    if (n < failed.load(std::memory_order_relaxed)) {
      store();
      failed.store(n, std::memory_order_relaxed);
    }
  }
  bool has_failed() const { return failed.load(std::memory_order_relaxed) != INT32_MAX; }
};

// One thread's view of the finished columns.
struct ColumnWait {
  const Progress& done;
  std::int32_t ready;
    // Columns 1..k are finished (waits for them when needed).
  GRUV_INLINE void operator()(std::int32_t k) {
    if (k > ready) ready = done.wait_for(k);
  }
};

// Columns per work item: a thread takes kPipelineGroup columns at a time,
// so that it waits once per group rather than once per column.
constexpr std::int32_t kPipelineGroup = 16;

// Threads worth starting for a pipeline of neq columns at most hmax high: a
// group's last steps (the rows of the group above, then its own) wait for
// the group above, so about one group in three of the height can be in
// work at once; more threads only wait.
inline int pipeline_threads(int threads, std::int64_t hmax, std::int32_t neq) {
  const std::int64_t groups = (neq + kPipelineGroup - 1) / kPipelineGroup;
  return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>({threads, hmax / (3 * kPipelineGroup) + 1, groups})));
}

// Whether a profile is factorised on the pipeline when no thread count is
// asked for: enough words, and a half band tall enough that the groups in
// work at once keep the threads busy. On a low band each group waits for
// the one above most of the time, and a thread that the machine takes away
// for a moment stalls the others, so that the pipeline can be slower than
// one thread. Decided by the profile alone (the factors do not depend on it).
constexpr std::int64_t kPipelineWords = std::int64_t{1} << 16;
constexpr std::int64_t kPipelineHeight = 512;
inline bool pipeline_pays(std::int64_t words, std::int64_t hmax) {
  return words >= kPipelineWords && hmax >= kPipelineHeight;
}

// Run the columns of one thread's groups. reduce(n, klo, khi, need) applies
// to column n the finished rows k in [klo, khi) in increasing order, calling
// need(k) before it reads column k; finish(n, need) completes column n (its
// multipliers and pivot) once its rows are all applied and returns false
// when it failed (after calling fail). A group applies first the rows above
// the group before it, then that group's rows, then finishes its columns in
// order: each column's rows keep their order.
template <class Reduce, class Finish>
GRUV_INLINE void pipeline_work(ColumnPipeline& cp, Reduce& reduce, Finish& finish) {
  constexpr std::int32_t G = kPipelineGroup;
  const std::int32_t ngroups = (cp.neq + G - 1) / G;
  ColumnWait need{cp.done, cp.done.count.load(std::memory_order_acquire)};
  for (std::int32_t g; (g = cp.next.fetch_add(1, std::memory_order_relaxed)) < ngroups;) {
    const std::int32_t j0 = 1 + g * G, j1 = std::min(j0 + G, cp.neq + 1);
    if (j0 < cp.failed.load(std::memory_order_relaxed)) {
      const std::int32_t split = std::max(1, j0 - G);
      for (std::int32_t n = j0; n < j1; ++n) reduce(n, 1, split, need);
      for (std::int32_t n = j0; n < j1; ++n) reduce(n, split, j0, need);
      // The group's own columns are finished here, in order, by this thread.
      need(j0 - 1);
      need.ready = j1 - 1;
      for (std::int32_t n = j0; n < j1; ++n) {
        reduce(n, j0, n, need);
        if (!finish(n, need)) break;
      }
    }
    need(j0 - 1);  // publish in order
    cp.done.publish(j1 - 1);
  }
}

}  // namespace solver
