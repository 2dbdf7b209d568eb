// Element passes over many elements on several threads.
//
// ElementLoop::run calls element(i, work) for i = 0 .. n-1. The calls of
// one chunk of elements run on the loop's threads (started once, kept for
// the loop's life), each thread with its own ElementWork, and record their additions to the global arrays in a log
// per element (ElementWork::log); the logs are then replayed in element
// order, so every global sum is formed in the sequential order whatever the
// thread count. The callback must write nothing shared except through the
// passes' assembly (the element's own state block is its own). An exception
// of a call is rethrown after the chunk, the one of the lowest element first;
// the additions of the chunk are then dropped.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/continuum/pass_context.h"

namespace solver::continuum {

// Threads of the element passes: GRUV_THREADS when it holds a positive
// count, else the hardware's.
inline int element_pass_threads() {
  if (const char* s = std::getenv("GRUV_THREADS")) {
    const int n = std::atoi(s);
    if (n > 0) return n;
  }
  const unsigned h = std::thread::hardware_concurrency();
  return h > 0 ? static_cast<int>(h) : 1;
}

class ElementLoop {
 public:
  ElementLoop(int threads, int ngps, int nextra) : threads_(std::max(1, threads)) {
    for (int t = 0; t < threads_; ++t) works_.push_back(std::make_unique<ElementWork>(ngps, nextra));
    for (int t = 1; t < threads_; ++t) pool_.emplace_back([this, t] { serve(t); });
  }
  ~ElementLoop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    start_.notify_all();
    for (auto& th : pool_) th.join();
  }
  ElementLoop(const ElementLoop&) = delete;
  ElementLoop& operator=(const ElementLoop&) = delete;

  int threads() const { return threads_; }
  ElementWork& work(int t) { return *works_[t]; }

  template <class F>
  void run(int n, F&& element) {
    if (threads_ == 1) {
      ElementWork& w = *works_[0];
      w.log = nullptr;
      for (int i = 0; i < n; ++i) element(i, w);
      return;
    }
    const int chunk = 64 * threads_;
    logs_.resize(chunk);
    errors_.resize(chunk);
    for (int first = 0; first < n; first += chunk) {
      const int count = std::min(chunk, n - first);
      std::atomic<int> next{0};
      auto worker = [&](int t) {
        ElementWork& w = *works_[t];
        for (int k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
          w.log = &logs_[k];
          try {
            element(first + k, w);
          } catch (...) {
            errors_[k] = std::current_exception();
          }
        }
        w.log = nullptr;
      };
      dispatch(worker);
      for (int k = 0; k < count; ++k)
        if (errors_[k]) {
          std::exception_ptr e = errors_[k];
          for (int j = 0; j < count; ++j) {
            errors_[j] = nullptr;
            logs_[j].clear();
          }
          std::rethrow_exception(e);
        }
      replay(count);
    }
  }

 private:
  // The logs of a chunk in element order: each thread adds the words of its
  // own range of equations (every word still gets its additions in element
  // order); sequentially when a log holds a call that cannot be split.
  void replay(int count) {
    bool split = true;
    int neq = 0;
    for (int k = 0; k < count; ++k) {
      split = split && logs_[k].partitionable();
      neq = std::max(neq, logs_[k].equations());
    }
    if (!split || neq < threads_) {
      for (int k = 0; k < count; ++k) logs_[k].replay();
      return;
    }
    auto part = [&](int t) {
      const int lo = 1 + static_cast<int>(static_cast<long long>(neq) * t / threads_);
      const int hi = static_cast<int>(static_cast<long long>(neq) * (t + 1) / threads_);
      for (int k = 0; k < count; ++k) logs_[k].replay_range(lo, hi);
    };
    dispatch(part);
    for (int k = 0; k < count; ++k) logs_[k].clear();
  }

  // Runs job(t) on every thread (t = 0 here) and waits for all of them.
  void dispatch(const std::function<void(int)>& job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      job_ = &job;
      pending_ = threads_ - 1;
      ++generation_;
    }
    start_.notify_all();
    job(0);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
  }
  void serve(int t) {
    long seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        start_.wait(lock, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        job = job_;
      }
      (*job)(t);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (--pending_ == 0) done_.notify_one();
      }
    }
  }

  int threads_;
  std::vector<std::unique_ptr<ElementWork>> works_;
  std::vector<AssemblyLog> logs_;
  std::vector<std::exception_ptr> errors_;
  std::vector<std::thread> pool_;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  const std::function<void(int)>* job_ = nullptr;
  long generation_ = 0;
  int pending_ = 0;
  bool stop_ = false;
};

}  // namespace solver::continuum
