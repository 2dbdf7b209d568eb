#include "solver/px/band/band_solver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/thread_pool.h"
#include "solver/px/band/band_kernels.h"

namespace solver::px {

namespace {

std::size_t at(std::int32_t n, std::int32_t mband) {
  return static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(mband);
}

// ROWBUF1 as one record of STIFF.TMP.
std::span<double> row_buffer(const BandStore& s) { return {s.ROWBUF1, static_cast<std::size_t>(s.MBAND)}; }

// The rows a window holds, when it holds enough of them to stream the band
// (0: the band goes record by record through the row buffers).
std::int64_t window_rows(const BandStore& s) {
  if (s.NSOL == 0 || s.WINDOW == nullptr || s.MBAND < 1) return 0;
  const std::int64_t rows = (s.WINDOW->size - 64) / s.MBAND;
  return rows >= 8 ? rows : 0;
}

int threads_of(const BandStore& s) { return s.THREADS > 0 ? s.THREADS : solver::kernel_threads(); }

// STIFF.TMP through a window: runs of rows in one transfer; a row not
// written since the band was cleared reads as zero. The first read of a row
// in a factorisation guards its diagonal as MATSOL does (when `guarded` is
// given).
class WindowRows final : public band_kernels::RowStream {
 public:
  WindowRows(const BandStore& s, std::vector<std::int32_t>* guarded) : s_(s), guarded_(guarded) {}
  void read(std::int32_t first, std::int32_t count, double* rows) override {
    const std::vector<std::uint8_t>& w = s_.WINDOW->written;
    const std::int32_t end = first + count;
    for (std::int32_t n = first; n < end;) {
      const bool on = w[static_cast<std::size_t>(n - 1)] != 0;
      std::int32_t m = n + 1;
      while (m < end && (w[static_cast<std::size_t>(m - 1)] != 0) == on) ++m;
      double* to = rows + at(n - first + 1, s_.MBAND);
      const std::size_t words = at(m - n + 1, s_.MBAND);
      if (on)
        s_.STIFF->read_rows(n, s_.MBAND, {to, words});
      else
        std::fill_n(to, words, 0.0);
      n = m;
    }
  }
  void write(std::int32_t first, std::int32_t count, const double* rows) override {
    if (count <= 0) return;
    s_.STIFF->write_rows(first, s_.MBAND, {rows, at(count + 1, s_.MBAND)});
    std::fill_n(s_.WINDOW->written.begin() + (first - 1), count, std::uint8_t{1});
  }
  void fresh(std::int32_t first, std::int32_t count, double* rows) override {
    if (guarded_ == nullptr) return;
    for (std::int32_t n = first; n < first + count; ++n) {
      double* d = rows + at(n - first + 1, s_.MBAND);
      if (*d > 1.0e-300) continue;  // NaN fails the test too
      *d = 1.0;
      guarded_->push_back(n);
    }
  }

 private:
  const BandStore& s_;
  std::vector<std::int32_t>* guarded_;
};

// One record through ROWBUF1: out of core with a window a record not written
// since the clear reads as zero.
void read_row(const BandStore& s, std::int32_t n) {
  if (s.WINDOW != nullptr && window_rows(s) > 0 && s.WINDOW->written[static_cast<std::size_t>(n - 1)] == 0)
    std::fill_n(s.ROWBUF1, s.MBAND, 0.0);
  else
    s.STIFF->read(n, row_buffer(s));
}
void write_row(const BandStore& s, std::int32_t n) {
  s.STIFF->write(n, row_buffer(s));
  if (s.WINDOW != nullptr && window_rows(s) > 0) s.WINDOW->written[static_cast<std::size_t>(n - 1)] = 1;
}

// Row n of the rows the assembly holds.
double* held_row(const BandStore& s, std::int32_t n) { return s.WINDOW->words + at(n - s.WINDOW->first + 1, s.MBAND); }

// The assembly's rows lo..hi in the window: held already, or the window
// moved to hold them. A move keeps the held rows that the new place still
// covers, writes back only those it leaves and reads only those it gains,
// and leaves room on both sides of lo..hi (up to MBAND rows before lo, so
// that elements a little out of order find their rows too; as much after
// hi), so that a run of elements whose rows drift one way moves the window
// seldom and every row enters and leaves it about once. False when the
// window cannot hold lo..hi.
bool hold_rows(const BandStore& s, std::int32_t lo, std::int32_t hi) {
  BandWindow& w = *s.WINDOW;
  const std::int64_t cap = std::min<std::int64_t>(window_rows(s), s.NEQ);
  const std::int64_t span = std::int64_t{hi} - lo + 1;
  if (span > cap) return false;
  if (w.count > 0 && lo >= w.first && hi < w.first + w.count) return true;
  const std::int64_t room = cap - span;
  const std::int64_t below = std::min<std::int64_t>(s.MBAND, room / 2);
  const auto first = static_cast<std::int32_t>(std::clamp<std::int64_t>(lo - below, 1, s.NEQ - cap + 1));
  const auto count = static_cast<std::int32_t>(cap);
  const std::int32_t old_first = w.first, old_end = w.first + w.count, end = first + count;
  const std::int32_t keep_first = std::max(first, old_first), keep_end = std::min(end, old_end);
  WindowRows io(s, nullptr);
  if (w.count == 0 || keep_first >= keep_end) {
    flush_band(s);
    io.read(first, count, w.words);
  } else {
    // The rows left behind, the kept rows moved to their new place, the
    // gained rows read around them.
    io.write(old_first, first - old_first, w.words);
    if (old_end > end) io.write(end, old_end - end, held_row(s, end));
    std::memmove(w.words + at(keep_first - first + 1, s.MBAND), held_row(s, keep_first),
                 at(keep_end - keep_first + 1, s.MBAND) * sizeof(double));
    if (first < keep_first) io.read(first, keep_first - first, w.words);
    if (keep_end < end) io.read(keep_end, end - keep_end, w.words + at(keep_end - first + 1, s.MBAND));
  }
  w.first = first, w.count = count;
  return true;
}

}  // namespace

void BandFile::read_rows(long first, std::int32_t mband, std::span<double> rows) {
  for (std::size_t k = 0; k * static_cast<std::size_t>(mband) < rows.size(); ++k)
    read(first + static_cast<long>(k), rows.subspan(k * static_cast<std::size_t>(mband), static_cast<std::size_t>(mband)));
}
void BandFile::write_rows(long first, std::int32_t mband, std::span<const double> rows) {
  for (std::size_t k = 0; k * static_cast<std::size_t>(mband) < rows.size(); ++k)
    write(first + static_cast<long>(k), rows.subspan(k * static_cast<std::size_t>(mband), static_cast<std::size_t>(mband)));
}

void StiffRecords::write(long rec, std::span<const double> data) { fio::dwrite(unit_, rec, data); }
void StiffRecords::read(long rec, std::span<double> data) { fio::dread(unit_, rec, data); }
void StiffRecords::read_rows(long first, std::int32_t, std::span<double> rows) {
  fio::dread_records(unit_, first, std::as_writable_bytes(rows));
}
void StiffRecords::write_rows(long first, std::int32_t, std::span<const double> rows) {
  fio::dwrite_records(unit_, first, std::as_bytes(rows));
}

std::string non_finite_message(std::int32_t step, std::int32_t iteration, const NonFiniteSolution& e) {
  return fio::iwrite("('0*** Error',' Solution not finite at step ',I5,', iteration ',I4,', equation ',I8)", step,
                     iteration, e.equation);
}

std::string outside_band_message(std::int32_t nelcur, std::int32_t neq, std::int32_t mband,
                                 const AssemblyOutsideBand& e) {
  if (e.last > neq)
    return fio::iwrite("('0*** Error',' Element ',I6,' has equation ',I8,' beyond NEQ = ',I8)", nelcur, e.last,
                       neq);
  return fio::iwrite("('0*** Error',' Element ',I6,' couples equations ',I8,' and ',I8,' outside MBAND = ',I6)",
                     nelcur, e.first, e.last, mband);
}

void clear_band(const BandStore& s) {
  if (s.NSOL == 0) {
    std::fill_n(s.BAND, at(s.NEQ + 1, s.MBAND), 0.0);
    return;
  }
  std::fill_n(s.ROWBUF1, s.MBAND, 0.0);
  std::fill_n(s.ROWBUF2, s.MBAND, 0.0);
  if (window_rows(s) > 0) {
    s.WINDOW->written.assign(static_cast<std::size_t>(std::max(s.NEQ, 0)), 0);
    s.WINDOW->count = 0;
    return;
  }
  for (std::int32_t n = 1; n <= s.NEQ; ++n) s.STIFF->write(n, row_buffer(s));
}

void flush_band(const BandStore& s) {
  if (window_rows(s) == 0 || s.WINDOW->count == 0) return;
  WindowRows(s, nullptr).write(s.WINDOW->first, s.WINDOW->count, s.WINDOW->words);
  s.WINDOW->count = 0;
}

BandReader::BandReader(const BandStore& s) : s_(s) {
  flush_band(s);
  if (s.NSOL != 0 && window_rows(s) == 0) own_.resize(static_cast<std::size_t>(std::max(s.MBAND, 0)));
}

const double* BandReader::row(std::int32_t n) {
  if (s_.NSOL == 0) return s_.BAND + at(n, s_.MBAND);
  if (own_.empty()) {
    if (n < first_ || n >= first_ + count_) {
      const std::int64_t cap = window_rows(s_);
      first_ = n;
      count_ = static_cast<std::int32_t>(std::min<std::int64_t>(cap, s_.NEQ - n + 1));
      WindowRows(s_, nullptr).read(first_, count_, s_.WINDOW->words);
    }
    return s_.WINDOW->words + at(n - first_ + 1, s_.MBAND);
  }
  s_.STIFF->read(n, own_);
  return own_.data();
}

void TRIA(const BandStore& s, std::int32_t* IEXT) { band_kernels::TRIA(simd::isa(), s, IEXT); }
void BACKS(const BandStore& s, double* RHS, const std::int32_t* IEXT) {
  band_kernels::BACKS(simd::isa(), s, RHS, IEXT);
}
void MATSOL(std::int32_t KKK, const BandStore& s, std::int32_t* IEXT, double* RHS,
            std::vector<std::int32_t>& guarded, const MatsolTrace& trace) {
  band_kernels::matsol(simd::isa(), KKK, s, IEXT, RHS, guarded, trace);
}

namespace band_kernels {

namespace {

// The elimination through the window, guarding each row's diagonal on its
// first read when `guarded` is given.
bool tria_through_window(Isa isa, const BandStore& s, std::int32_t* IEXT, std::vector<std::int32_t>* guarded) {
  if (window_rows(s) == 0) return false;
  flush_band(s);
  WindowRows rows(s, guarded);
  return tria_window(isa, rows, s.NEQ, s.MBAND, IEXT, s.WINDOW->words, s.WINDOW->size, threads_of(s));
}

}  // namespace

void TRIA(Isa isa, const BandStore& s, std::int32_t* IEXT) {
  if (s.NSOL == 0)
    tria_in_core(isa, s.BAND, s.NEQ, s.MBAND, IEXT, threads_of(s));
  else if (!tria_through_window(isa, s, IEXT, nullptr))
    tria_records(isa, *s.STIFF, s.NEQ, s.MBAND, IEXT, s.ROWBUF1, s.ROWBUF2);
}

void BACKS(Isa isa, const BandStore& s, double* RHS, const std::int32_t* IEXT) {
  if (s.NSOL == 0) {
    backs_in_core(isa, s.BAND, s.NEQ, s.MBAND, RHS, IEXT);
    return;
  }
  if (window_rows(s) > 0) {
    flush_band(s);
    WindowRows rows(s, nullptr);
    if (backs_window(isa, rows, s.NEQ, s.MBAND, RHS, IEXT, s.WINDOW->words, s.WINDOW->size)) return;
  }
  backs_records(isa, *s.STIFF, s.NEQ, s.MBAND, RHS, IEXT, s.ROWBUF1);
}

void matsol(Isa isa, std::int32_t KKK, const BandStore& s, std::int32_t* IEXT, double* RHS,
            std::vector<std::int32_t>& guarded, const MatsolTrace& trace) {
  const auto say = [&](std::string_view text) {
    if (trace) trace(text);
  };
  if (KKK != 2) {
    say(" B CALL TRIA IN MATSOL: NSOL = ");
    guarded.clear();
    if (s.NSOL == 0 || !tria_through_window(isa, s, IEXT, &guarded)) {
      for (std::int32_t n = 1; n <= s.NEQ; ++n) {
        double* d = s.NSOL == 0 ? s.BAND + at(n, s.MBAND) : s.ROWBUF1;
        if (s.NSOL != 0) s.STIFF->read(n, row_buffer(s));
        if (*d > 1.0e-300) continue;  // NaN fails the test too
        *d = 1.0;
        if (s.NSOL != 0) s.STIFF->write(n, row_buffer(s));
        guarded.push_back(n);
      }
      TRIA(isa, s, IEXT);
    }
    say(" A CALL TRIA IN MATSOL: NSOL = ");
  }
  for (const std::int32_t n : guarded) RHS[n - 1] = 0.0;
  say(" B CALL BACKS IN MATSOL: NSOL = ");
  BACKS(isa, s, RHS, IEXT);
  say(" A CALL BACKS IN MATSOL: NSOL = ");
  for (std::int32_t n = 1; n <= s.NEQ; ++n)
    if (!std::isfinite(RHS[n - 1])) throw NonFiniteSolution(n);
}

}  // namespace band_kernels

void ASMBL(const BandStore& s, double* RHS, const double* S, const double* F, const std::int32_t* LM,
           std::int32_t N, std::int32_t MODE, std::int32_t ND, std::int32_t LDS) {
  (void)N;
  const bool matrix = MODE == 1 || MODE == 2, vector = MODE == 1 || MODE == 3;
  if (!matrix && !vector) return;
  std::int32_t lo = 0, hi = 0;
  for (std::int32_t i = 0; i < ND; ++i) {
    if (LM[i] < 1) continue;
    if (lo == 0 || LM[i] < lo) lo = LM[i];
    hi = std::max(hi, LM[i]);
  }
  if (lo == 0) return;
  if (hi > s.NEQ || (matrix && hi - lo + 1 > s.MBAND)) throw AssemblyOutsideBand(lo, hi);
  if (matrix) {
    // Out of core an element whose rows the window cannot hold together
    // adds into the rows the window holds there and record by record into
    // the others.
    const bool windowed = s.NSOL != 0 && window_rows(s) > 0;
    if (windowed) hold_rows(s, lo, hi);
    for (std::int32_t i = 0; i < ND; ++i) {
      const std::int32_t r = LM[i];
      if (r < 1) continue;
      const bool held = windowed && s.WINDOW->count > 0 && r >= s.WINDOW->first &&
                        r < s.WINDOW->first + s.WINDOW->count;
      double* row = s.NSOL == 0 ? s.BAND + at(r, s.MBAND) : held ? held_row(s, r) : s.ROWBUF1;
      if (s.NSOL != 0 && !held) read_row(s, r);
      for (std::int32_t j = 0; j < ND; ++j) {
        const std::int32_t k = LM[j] - r + 1;
        if (LM[j] >= 1 && k >= 1) row[k - 1] += S[static_cast<std::size_t>(j) * LDS + i];
      }
      if (s.NSOL != 0 && !held) write_row(s, r);
    }
  }
  if (vector)
    for (std::int32_t i = 0; i < ND; ++i)
      if (LM[i] >= 1) RHS[LM[i] - 1] += F[i];
}

}  // namespace solver::px
