// Persistent worker threads for the parallel kernels of the equation
// solvers. The workers are started once, when a kernel first asks for them,
// and sleep between calls; a call hands every worker the same job and waits
// for all of them. Calls are serialised (one job at a time); a call made from
// inside a job runs on the calling thread alone.
#pragma once

#include <atomic>
#include <cstdint>

namespace solver {

// Threads the kernels use by default: the suite's thread setting
// (GRUV_THREADS, else the cores of the affinity mask).
int kernel_threads();

// Run job(t) for t = 0..n-1 on n threads (t = 0 on the caller) and return
// when all have returned. n <= 1 runs job(0) here. The job must not throw.
template <class F>
void parallel_run(int n, F& job);

namespace detail {
void run_on_pool(int n, void (*call)(void*, int), void* ctx);
}

template <class F>
void parallel_run(int n, F& job) {
  if (n <= 1) {
    job(0);
    return;
  }
  detail::run_on_pool(n, [](void* c, int t) { (*static_cast<F*>(c))(t); }, &job);
}

// A count of finished work items that other threads wait on. Items finish
// in order: publish(k) says items 0..k-1 are done, and makes everything they
// wrote visible to the threads that then see the count.
struct alignas(64) Progress {
  std::atomic<std::int32_t> count{0};
  void publish(std::int32_t k) {
    count.store(k, std::memory_order_release);
    count.notify_all();
  }
  // Wait until at least `want` items are done; returns the count seen.
  std::int32_t wait_for(std::int32_t want) const {
    const std::int32_t c = count.load(std::memory_order_acquire);
    return c >= want ? c : wait_slow(want);
  }
  std::int32_t wait_slow(std::int32_t want) const;
};

}  // namespace solver
