// Result records formatted on several threads and written in order.
//
// HeldLines (the shared output::Records) holds the records one run of items
// (elements, nodes) writes to each result unit. in_order(n, threads, body) calls
// body(i, lines) for i = 0 .. n-1 in chunks of 64 on the solver's worker
// threads, a batch of 4 chunks a thread at a time, and writes each batch's
// chunks in their order, so every file holds the bytes one thread writes.
// The run's fatal path is held while a body runs: a body that stops the
// run (runctl::fatal) or throws has the records of its chunk up to the
// failing one written, and the run then stops there, after every earlier
// chunk, as on one thread. before(first, count, error) runs on the calling
// thread ahead of each batch (items first .. first + count - 1) and returns
// how many of them the batch may take: fewer when reading the data of the
// next one failed, whose error (left in `error`) is raised once they are
// written.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "solver/core/output/ordered_print.h"
#include "solver/core/runctl/fatal.h"

namespace solver::plane {

// The records of one chunk: the shared print buffer of the 3D printers.
using HeldLines = solver::output::Records;

template <class Body, class Before>
void in_order(int n, int threads, Body&& body, Before&& before) {
  if (n <= 0) return;
  constexpr int kChunk = 64;
  if (threads <= 0) threads = solver::kernel_threads();
  const int chunks = (n + kChunk - 1) / kChunk;
  const int batch = std::min(chunks, threads == 1 ? 1 : 4 * threads);
  std::vector<HeldLines> lines(static_cast<std::size_t>(batch));
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(batch));
  std::vector<runctl::ElementHold> holds(static_cast<std::size_t>(batch));
  for (int first = 0; first < chunks; first += batch) {
    const int i0 = first * kChunk;
    const int want = std::min(batch * kChunk, n - i0);
    std::exception_ptr read_error;
    const int take = std::clamp(static_cast<int>(before(i0, want, read_error)), 0, want);
    const int count = (take + kChunk - 1) / kChunk;
    std::atomic<int> next{0};
    auto job = [&](int) {
      for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
        const std::size_t kk = static_cast<std::size_t>(k);
        const int e0 = i0 + k * kChunk, e1 = std::min(i0 + take, e0 + kChunk);
        runctl::hold_element_output(&holds[kk]);
        try {
          for (int i = e0; i < e1; ++i) body(i, lines[kk]);
        } catch (...) {
          errors[kk] = std::current_exception();
        }
        runctl::hold_element_output(nullptr);
      }
    };
    solver::parallel_run(std::min(threads, std::max(count, 1)), job);
    for (int k = 0; k < count; ++k) {
      const std::size_t kk = static_cast<std::size_t>(k);
      lines[kk].write();
      if (!errors[kk]) continue;
      try {
        std::rethrow_exception(std::exchange(errors[kk], nullptr));
      } catch (const runctl::DeferredFatal& f) {
        runctl::fatal(f.text, f.trace);
      }
    }
    if (read_error) std::rethrow_exception(read_error);
  }
}

template <class Body>
void in_order(int n, int threads, Body&& body) {
  in_order(n, threads, body, [](int, int count, std::exception_ptr&) { return count; });
}

}  // namespace solver::plane
