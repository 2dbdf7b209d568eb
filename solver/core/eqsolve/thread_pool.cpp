#include "solver/core/eqsolve/thread_pool.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/platform/threads.h"

namespace solver {

int kernel_threads() { return platform::thread_count(); }

// Waits in the factorisations and solutions are mostly short (a block, a
// column group or a row tile finishing on another core): spin some tens of
// microseconds before sleeping, since waking a sleeping thread costs about
// as much. Not longer: on a busy machine the thread waited for may be the
// one kept off a core by the spinning.
constexpr int kSpin = 2000;

std::int32_t Progress::wait_slow(std::int32_t want) const {
  for (int spin = 0; spin < kSpin; ++spin) {
    const std::int32_t c = count.load(std::memory_order_acquire);
    if (c >= want) return c;
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
  }
  for (;;) {
    const std::int32_t c = count.load(std::memory_order_acquire);
    if (c >= want) return c;
    count.wait(c, std::memory_order_acquire);
  }
}

namespace {

thread_local bool in_job = false;

class Pool {
 public:
  static Pool& instance() {
    static Pool pool;
    return pool;
  }

  void run(int n, void (*call)(void*, int), void* ctx) {
    if (in_job) {  // nested: this thread alone
      for (int t = 0; t < n; ++t) call(ctx, t);
      return;
    }
    std::lock_guard<std::mutex> one_job(job_mutex_);
    grow(n - 1);
    {
      std::lock_guard<std::mutex> lk(m_);
      call_ = call;
      ctx_ = ctx;
      active_ = n - 1;
      remaining_ = n - 1;
      ++generation_;
    }
    cv_.notify_all();
    in_job = true;
    call(ctx, 0);
    in_job = false;
    std::unique_lock<std::mutex> lk(m_);
    done_cv_.wait(lk, [&] { return remaining_ == 0; });
  }

  ~Pool() {
    {
      std::lock_guard<std::mutex> lk(m_);
      stop_ = true;
    }
    cv_.notify_all();
    for (auto& t : workers_) t.join();
  }

 private:
  void grow(int want) {
    while (static_cast<int>(workers_.size()) < want) {
      const int index = static_cast<int>(workers_.size()) + 1;
      workers_.emplace_back([this, index] { loop(index); });
    }
  }

  void loop(int index) {
    in_job = true;
    std::uint64_t seen = 0;
    for (;;) {
      void (*call)(void*, int) = nullptr;
      void* ctx = nullptr;
      {
        std::unique_lock<std::mutex> lk(m_);
        cv_.wait(lk, [&] { return stop_ || generation_ != seen; });
        if (stop_) return;
        seen = generation_;
        if (index > active_) continue;  // not part of this job
        call = call_;
        ctx = ctx_;
      }
      call(ctx, index);
      std::lock_guard<std::mutex> lk(m_);
      if (--remaining_ == 0) done_cv_.notify_one();
    }
  }

  std::mutex job_mutex_;
  std::mutex m_;
  std::condition_variable cv_, done_cv_;
  std::vector<std::thread> workers_;
  void (*call_)(void*, int) = nullptr;
  void* ctx_ = nullptr;
  int active_ = 0, remaining_ = 0;
  std::uint64_t generation_ = 0;
  bool stop_ = false;
};

}  // namespace

namespace detail {
void run_on_pool(int n, void (*call)(void*, int), void* ctx) { Pool::instance().run(n, call, ctx); }
}  // namespace detail

}  // namespace solver
