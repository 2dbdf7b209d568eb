// Element passes over many elements on several threads.
//
// ElementLoop::run(n, body, after) calls body(i, log, t) for i = 0 .. n-1
// (t the thread, 0 .. threads() - 1) and after(i, failed) in element order on
// the calling thread. On one thread
// each body adds to the global arrays itself (log null) and its after
// follows it. On several, the bodies of a chunk of elements run on the
// solver's worker threads (solver::parallel_run) and record their additions
// in a log per element; the logs are then replayed in element order, each
// thread adding the words of its own range of equations, so every global
// sum is formed in the sequential order whatever the thread count; then the
// chunk's after calls run in order. A body must write nothing shared except
// through its log (the element's own state block is its own), and an after
// must read nothing that a later element's additions change.
//
// The logs are kept from run to run. Until they have room, the first
// element of a chunk runs on the calling thread first and the other logs
// take room like its log there, so that the threads do not grow their heaps
// while they run (a heap that grows stops the page faults of every other
// thread of the process).
//
// While a body runs on the threads, its console lines and the run's fatal
// path are held for the element (runctl::ElementHold): the console lines are
// written before the element's after call, in element order. When bodies
// throw, the exception of the lowest element is rethrown after the after
// calls of the elements before it and after(i, true) of its own (which gets
// its held lines too); the additions of its chunk are dropped. So a run that
// stops in an element pass stops with the same message, after the same
// output, on any thread count.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/continuum/pass_context.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::continuum {

class ElementLoop {
 public:
  // threads 0: the suite's thread setting (solver::kernel_threads).
  explicit ElementLoop(int threads = 0) : threads_(threads > 0 ? threads : solver::kernel_threads()) {}
  // The loop of ElementWork passes (run(n, element)): one work area per thread.
  ElementLoop(int threads, int ngps, int nextra) : ElementLoop(threads) {
    for (int t = 0; t < threads_; ++t) works_.push_back(std::make_unique<ElementWork>(ngps, nextra));
  }
  ElementLoop(const ElementLoop&) = delete;
  ElementLoop& operator=(const ElementLoop&) = delete;

  int threads() const { return threads_; }
  ElementWork& work(int t) { return *works_[static_cast<std::size_t>(t)]; }

  template <class Body, class After>
  void run(int n, Body&& body, After&& after) {
    run_on(n, body, after);
  }

  // element(i, work) for i = 0 .. n-1, the work area of the calling thread
  // with its log set (null on one thread).
  template <class F>
  void run(int n, F&& element) {
    run_on(
        n,
        [&](int i, AssemblyLog* log, int t) {
          ElementWork& w = *works_[static_cast<std::size_t>(t)];
          w.log = log;
          element(i, w);
          w.log = nullptr;
        },
        [](int, bool) {});
  }

 private:
  struct Slot {
    AssemblyLog log;
    runctl::ElementHold hold;
    std::exception_ptr error;
  };

  // run(n, body, after) with body(i, log, t), t the thread (0 .. threads - 1).
  template <class Body, class After>
  void run_on(int n, Body&& body, After&& after) {
    if (threads_ == 1 || n < 2) {
      for (int i = 0; i < n; ++i) {
        try {
          body(i, static_cast<AssemblyLog*>(nullptr), 0);
        } catch (...) {
          after(i, true);
          throw;
        }
        after(i, false);
      }
      return;
    }
    const int chunk = 64 * threads_;
    if (static_cast<int>(slots_.size()) < chunk) slots_.resize(static_cast<std::size_t>(chunk));
    for (int first = 0; first < n; first += chunk) {
      const int count = std::min(chunk, n - first);
      auto element = [&](int k, int t) {
        Slot& s = slots_[static_cast<std::size_t>(k)];
        runctl::hold_element_output(&s.hold);
        try {
          body(first + k, &s.log, t);
        } catch (...) {
          s.error = std::current_exception();
        }
        runctl::hold_element_output(nullptr);
      };
      // Until the logs have room, the chunk's first element runs here first
      // and the other logs take room like its own (see reserve_like).
      int start = 0;
      if (!sized_) {
        element(0, 0);
        const AssemblyLog& model = slots_[0].log;
        if (!model.empty()) {
          for (std::size_t k = 1; k < slots_.size(); ++k) slots_[k].log.reserve_like(model);
          sized_ = true;
        }
        start = 1;
      }
      std::atomic<int> next{start};
      auto worker = [&](int t) {
        for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1)) element(k, t);
      };
      if (start < count) solver::parallel_run(threads_, worker);
      int failed = count;
      for (int k = 0; k < count; ++k)
        if (slots_[static_cast<std::size_t>(k)].error) {
          failed = k;
          break;
        }
      if (failed == count) replay(count);
      for (int k = 0; k < count; ++k) {
        Slot& s = slots_[static_cast<std::size_t>(k)];
        if (k <= failed) {
          for (const std::string& line : s.hold.console) fio::write_record(fio::CONSOLE, line);
          if (k < failed) after(first + k, false);
        }
        s.hold.console.clear();
      }
      if (failed < count) {
        std::exception_ptr e = slots_[static_cast<std::size_t>(failed)].error;
        for (int k = 0; k < count; ++k) {
          slots_[static_cast<std::size_t>(k)].error = nullptr;
          slots_[static_cast<std::size_t>(k)].log.clear();
        }
        try {
          std::rethrow_exception(e);
        } catch (...) {
          after(first + failed, true);
          throw;
        }
      }
    }
  }

  // The logs of a chunk in element order. The equations they touch are
  // split into one range per thread; each thread replays every log's part
  // in its range, so each word still gets its additions in element order.
  // A chunk holding a call that cannot be split is replayed on one thread.
  void replay(int count) {
    bool split = true;
    int lo = INT32_MAX, hi = 0;
    for (int k = 0; k < count; ++k) {
      const AssemblyLog& l = slots_[static_cast<std::size_t>(k)].log;
      split = split && l.partitionable();
      lo = std::min(lo, l.lowest());
      hi = std::max(hi, l.highest());
    }
    if (hi < lo) return;
    const long long span = static_cast<long long>(hi) - lo + 1;
    if (!split || span < threads_) {
      for (int k = 0; k < count; ++k) slots_[static_cast<std::size_t>(k)].log.replay();
      return;
    }
    auto part = [&](int t) {
      const int a = lo + static_cast<int>(span * t / threads_);
      const int b = lo + static_cast<int>(span * (t + 1) / threads_) - 1;
      for (int k = 0; k < count; ++k) slots_[static_cast<std::size_t>(k)].log.replay_range(a, b);
    };
    solver::parallel_run(threads_, part);
    for (int k = 0; k < count; ++k) slots_[static_cast<std::size_t>(k)].log.clear();
  }

  int threads_;
  std::vector<std::unique_ptr<ElementWork>> works_;
  std::vector<Slot> slots_;
  bool sized_ = false;  // the logs have taken room
};

}  // namespace solver::continuum
