// Result records formatted on several threads and written in their order.
//
// A printer formats its records into a Records buffer (per unit, in the
// order they are made) instead of writing them; write() hands them to their
// units. ordered_print runs a printer over n items on the solver's threads,
// a chunk of items to a buffer, and writes the buffers in item order, so a
// file holds the bytes one thread writes. The buffers of the calling
// thread's prints are kept from one print to the next: their pages are
// faulted in once, by the threads that fill them, and not again every print.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/thread_pool.h"

namespace solver::output {

class Records {
 public:
  // The records of a FORMAT for unit.
  template <class... A>
  void f(int unit, std::string_view fmt, const A&... a) {
    Buf& b = buf(unit);
    b.records += fio::iwrite_append(b.text, fmt, a...);
  }
  // One list-directed record for unit.
  template <class... A>
  void l(int unit, const A&... a) {
    Buf& b = buf(unit);
    fio::liwrite_append(b.text, a...);
    ++b.records;
  }
  // Writes the held records to their units and empties the buffers (their
  // storage is kept).
  void write();
  void clear();
  bool empty() const;
  // Room for half as much again as model holds, unit by unit (taken on the
  // calling thread, so that the threads filling the buffers do not grow
  // their heaps: a heap that grows stops every other thread's page faults).
  void reserve_like(const Records& model);

 private:
  struct Buf {
    int unit = 0;
    std::string text;
    long records = 0;
  };
  Buf& buf(int unit) {
    for (Buf& b : bufs_)
      if (b.unit == unit) return b;
    bufs_.push_back(Buf{unit, {}, 0});
    return bufs_.back();
  }
  std::vector<Buf> bufs_;
};

// The buffers of the calling thread's ordered prints, at least `count` of
// them, kept for its next print. A print inside a print (none does) gets
// buffers of its own.
class PrintBuffers {
 public:
  explicit PrintBuffers(std::size_t count);
  ~PrintBuffers();
  PrintBuffers(const PrintBuffers&) = delete;
  PrintBuffers& operator=(const PrintBuffers&) = delete;
  Records& operator[](std::size_t k) { return (*bufs_)[k]; }

 private:
  std::vector<Records>* bufs_;
  std::vector<Records> own_;
  bool kept_;
};

// format(i, out) for i = 0 .. n-1, the records written in i order. On one
// thread, or below two chunks, the items are formatted and written chunk by
// chunk on the calling thread; on several (threads 0: the solver's thread
// setting) a batch of chunks at a time goes to the threads and the batch is
// written in order. The first chunk of a print is formatted on the calling
// thread, and the other buffers take room like its own before the threads
// start. format must read nothing that another item's format writes. An
// exception from item i is raised after the records of the items before it
// and those i made before it (as on one thread).
template <class F>
void ordered_print(std::int32_t n, std::int32_t chunk, int threads, F&& format) {
  if (n <= 0) return;
  chunk = std::max<std::int32_t>(chunk, 1);
  const std::int32_t chunks = (n + chunk - 1) / chunk;
  if (threads <= 0) threads = solver::kernel_threads();
  const std::int32_t batch = threads == 1 || chunks < 2 ? 1 : std::min(chunks, 4 * threads);
  PrintBuffers out(static_cast<std::size_t>(batch));
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(batch));
  for (std::int32_t first = 0; first < chunks; first += batch) {
    const std::int32_t count = std::min(batch, chunks - first);
    auto one = [&](std::int32_t k) {
      const std::int32_t i0 = (first + k) * chunk, i1 = std::min(n, i0 + chunk);
      try {
        for (std::int32_t i = i0; i < i1; ++i) format(i, out[static_cast<std::size_t>(k)]);
      } catch (...) {
        errors[static_cast<std::size_t>(k)] = std::current_exception();
      }
    };
    std::int32_t start = 0;
    if (first == 0 || count == 1) {
      one(0);
      for (std::int32_t k = 1; k < count; ++k) out[static_cast<std::size_t>(k)].reserve_like(out[0]);
      start = 1;
    }
    if (start < count && !errors[0]) {
      std::atomic<std::int32_t> next{start};
      auto job = [&](int) {
        for (std::int32_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) one(k);
      };
      solver::parallel_run(std::min(threads, static_cast<int>(count)), job);
    }
    for (std::int32_t k = 0; k < count; ++k) {
      out[static_cast<std::size_t>(k)].write();
      if (std::exception_ptr e = errors[static_cast<std::size_t>(k)]) {
        for (std::int32_t j = k + 1; j < count; ++j) out[static_cast<std::size_t>(j)].clear();
        std::rethrow_exception(e);
      }
    }
  }
}

}  // namespace solver::output
