// What an element pass of the PX element loop reads and leaves when it runs
// on the loop's threads: the element's record and state words, which the
// loop reads from the element files (and writes back) in element order, and
// its ASMBL calls, which the loop replays in element order, so that the band
// and RHS get every addition in the order of the sequential pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "solver/px/band/band_solver.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

// The ASMBL calls of one element: target, mode, and copies of the element
// matrix (ND x ND), force vector and equations.
class BandLog {
 public:
  void ASMBL(const BandStore& s, double* RHS, const double* S, const double* F, const std::int32_t* LM,
             std::int32_t MODE, std::int32_t ND, std::int32_t LDS) {
    const bool matrix = MODE == 1 || MODE == 2, vector = MODE == 1 || MODE == 3;
    Call c{s, RHS, MODE, ND, s_.size(), f_.size(), lm_.size()};
    lm_.insert(lm_.end(), LM, LM + ND);
    if (matrix)
      for (std::int32_t j = 0; j < ND; ++j)
        s_.insert(s_.end(), S + static_cast<std::size_t>(j) * LDS, S + static_cast<std::size_t>(j) * LDS + ND);
    if (vector) f_.insert(f_.end(), F, F + ND);
    calls_.push_back(c);
  }
  // The calls in the order recorded (an AssemblyOutsideBand of a call comes
  // out here), then the log is empty.
  void replay() {
    for (const Call& c : calls_)
      solver::px::ASMBL(c.store, c.RHS, s_.data() + c.s, f_.data() + c.f, lm_.data() + c.lm, c.ND, c.MODE, c.ND,
                        c.ND);
    clear();
  }
  void clear() { calls_.clear(), s_.clear(), f_.clear(), lm_.clear(); }

 private:
  struct Call {
    BandStore store;  // a copy: a pass's own may change before the replay
    double* RHS;
    std::int32_t MODE, ND;
    std::size_t s, f, lm;  // offsets into s_, f_, lm_
  };
  std::vector<Call> calls_;
  std::vector<double> s_, f_;
  std::vector<std::int32_t> lm_;
};

// One element held by the element loop: its record, its state (the old
// state on entry when IPASS is 1, the new state on return) and its ASMBL
// calls.
struct ElementWords {
  std::vector<std::int32_t> record, state;
  BandLog log;
};

// Where a pass takes its element's record and old state, leaves its new
// state and sends its assembly: the element files and ASMBL, or the words
// the element loop holds for it (held not null).
struct RecordIO {
  int record_unit = 9, old_unit = 10, new_unit = 11;
  ElementWords* held = nullptr;

  template <class R>
  void record(R& r) const {
    if (held != nullptr) take(held->record, r);
    else read_record(record_unit, r);
  }
  template <class R>
  void old_state(R& r) const {
    if (held != nullptr) take(held->state, r);
    else read_record(old_unit, r);
  }
  template <class R>
  void new_state(const R& r) const {
    if (held == nullptr) return write_record(new_unit, r);
    held->state.resize(sizeof(R) / 4);
    std::memcpy(held->state.data(), static_cast<const void*>(&r), sizeof(R));
  }
  void assemble(const BandStore& s, double* RHS, const double* S, const double* F, const std::int32_t* LM,
                std::int32_t N, std::int32_t MODE, std::int32_t ND, std::int32_t LDS) const {
    if (held != nullptr) held->log.ASMBL(s, RHS, S, F, LM, MODE, ND, LDS);
    else ASMBL(s, RHS, S, F, LM, N, MODE, ND, LDS);
  }

 private:
  // A record's words as the file holds them (a short one leaves the rest).
  template <class R>
  static void take(const std::vector<std::int32_t>& w, R& r) {
    std::memcpy(static_cast<void*>(&r), w.data(), std::min(sizeof(R), 4 * w.size()));
  }
};

}  // namespace solver::px
