/*
 * Records assembly calls as data and performs them later, whole or by equation range. Each
 * recording call packs its element values into the store of their precision, appends its equation
 * lists and pushes an Op that refers to both by offset, because offsets survive the growth of the
 * vectors where pointers would not. It also widens the span of equations touched and may withdraw
 * the permission to partition. replay() uses up the records, while replay_range() leaves them, so
 * several ranges can be run from one log before clear().
 */
#include "solver/core/continuum/assembly_log.h"

#include <algorithm>

#include "solver/core/eqsolve/skyline_assembly.h"

namespace solver::continuum {

namespace {

// Drops the gap between nr and the leading dimension nd, so the stored block has leading dimension
// nr, which the replays pass in place of nd. With nd 24, nr 8 and nc 3, the third column is read
// from s + 48 and lands at offset at + 16.
template <class T>
std::size_t copy_block(std::vector<T>& store, const T* s, int nd, int nr, int nc, int mode) {
  const std::size_t at = store.size();
  const int cols = mode == 2 ? 1 : nc;
  for (int j = 0; j < cols; ++j) {
    const T* col = s + static_cast<std::size_t>(nd) * static_cast<std::size_t>(j);
    store.insert(store.end(), col, col + nr);
  }
  return at;
}

}  // namespace

void AssemblyLog::keep_lists(const std::int32_t* lmr, int nr, const std::int32_t* lmc, int nc, std::size_t& r,
                             std::size_t& c) {
  r = lists_.size();
  lists_.insert(lists_.end(), lmr, lmr + nr);
  longest_ = std::max(longest_, nr);
  // Lists are matched by address, not by content. A column list longer than the row list needs its
  // own copy, since the stored row entries would end too early.
  if (lmc == lmr && nc <= nr) {
    c = r;
    return;
  }
  c = lists_.size();
  lists_.insert(lists_.end(), lmc, lmc + nc);
  longest_ = std::max(longest_, nc);
}

void AssemblyLog::matasm(const solver::RUNCTL& rc, const solver::EQNDAT& eq, float* a, double* da, const float* s,
                         float fac, const std::int32_t* lmr, const std::int32_t* lmc, int nd, int nr, int nc,
                         int mode) {
  if (nr <= 0 || nc <= 0) return;
  const std::size_t at = copy_block(fdata_, s, nd, nr, nc, mode);
  // The two zeros are list offsets that keep_lists fills in. The float factor is held as a double
  // and returns to the same float at replay.
  Op o{Kind::Single, rc, &eq, a, da, at, fac, 0, 0, nr, nc, mode};
  // Mode 2 reads only the row list.
  keep_lists(lmr, nr, mode == 2 ? lmr : lmc, mode == 2 ? 0 : nc, o.lmr, o.lmc);
  ops_.push_back(o);
  if (mode == 1 && !(lmr == lmc && nr == nc)) partitionable_ = false;
  if (mode == 2) cover(lmr, nr, false);
  else cover(lmc, nc, false);
}

void AssemblyLog::smatasm(const solver::RUNCTL& rc, const solver::EQNDAT& eq, float* a, double* da,
                          const double* s, double fac, const std::int32_t* lmr, const std::int32_t* lmc, int nd,
                          int nr, int nc, int mode) {
  if (nr <= 0 || nc <= 0) return;
  const std::size_t at = copy_block(ddata_, s, nd, nr, nc, mode);
  Op o{Kind::Double, rc, &eq, a, da, at, fac, 0, 0, nr, nc, mode};
  keep_lists(lmr, nr, mode == 2 ? lmr : lmc, mode == 2 ? 0 : nc, o.lmr, o.lmc);
  ops_.push_back(o);
  if (mode == 1 && !(lmr == lmc && nr == nc)) partitionable_ = false;
  if (mode == 2) cover(lmr, nr, false);
  else cover(lmc, nc, false);
}

void AssemblyLog::rrlvasm(const solver::RUNCTL& rc, float* r, double* dr, const float* re, float fac,
                          const std::int32_t* lm, int n) {
  if (n <= 0) return;
  const std::size_t at = copy_block(fdata_, re, n, n, 1, 2);
  // The address pointer stays null because replaying a release never reads it.
  Op o{Kind::Release, rc, nullptr, r, dr, at, fac, 0, 0, n, 1, 2};
  keep_lists(lm, n, lm, 0, o.lmr, o.lmc);
  ops_.push_back(o);
  cover(lm, n, true);
}

void AssemblyLog::cover(const std::int32_t* lm, int n, bool magnitude) {
  for (int i = 0; i < n; ++i) {
    // Release equations count when stored negative: -7 covers equation 7, while a positive entry
    // turns negative here and is skipped.
    const std::int32_t e = magnitude ? -lm[i] : lm[i];
    if (e < 1) continue;
    lo_ = std::min(lo_, static_cast<int>(e));
    hi_ = std::max(hi_, static_cast<int>(e));
  }
}

void AssemblyLog::replay() {
  const std::int32_t* lists = lists_.data();
  for (const Op& o : ops_) {
    const std::int32_t* lmr = lists + o.lmr;
    const std::int32_t* lmc = lists + o.lmc;
    switch (o.kind) {
      case Kind::Single:
        solver::MATASM(o.rc, *o.eq, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), lmr, lmc, o.nr,
                       o.nr, o.nc, o.mode);
        break;
      case Kind::Double:
        solver::SMATASM(o.rc, *o.eq, o.a, o.da, ddata_.data() + o.data, o.fac, lmr, lmc, o.nr, o.nr, o.nc, o.mode);
        break;
      case Kind::Release:
        solver::RRLVASM(o.rc, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), lmr, o.nr);
        break;
    }
  }
  clear();
}

void AssemblyLog::replay_range(int lo, int hi) const {
  // The lists with the equations outside lo..hi set to 0 (one buffer per
  // thread, as long as the longest list any log of the thread held).
  thread_local std::vector<std::int32_t> part;
  if (part.size() < static_cast<std::size_t>(longest_)) part.resize(static_cast<std::size_t>(longest_));
  std::int32_t* kept = part.data();
  auto keep = [&](const std::int32_t* lm, int n, bool magnitude) {
    for (int i = 0; i < n; ++i) {
      // The range test uses the magnitude but the entry keeps its sign, so for 5 to 8 a release
      // list -3, -6, 9 becomes 0, -6, 0.
      const std::int32_t e = magnitude && lm[i] < 0 ? -lm[i] : lm[i];
      kept[i] = e >= lo && e <= hi ? lm[i] : 0;
    }
    return kept;
  };
  const std::int32_t* lists = lists_.data();
  for (const Op& o : ops_) {
    const std::int32_t* lmr = lists + o.lmr;
    const std::int32_t* lmc = lists + o.lmc;
    switch (o.kind) {
      case Kind::Single:
      case Kind::Double: {
        // Mode 2 adds at the row numbers; modes 0 and 1 into the columns.
        if (o.mode == 2) lmr = lmc = keep(lmr, o.nr, false);
        else lmc = keep(lmc, o.nc, false);
        if (o.kind == Kind::Single)
          solver::MATASM(o.rc, *o.eq, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), lmr, lmc, o.nr,
                         o.nr, o.nc, o.mode);
        else
          solver::SMATASM(o.rc, *o.eq, o.a, o.da, ddata_.data() + o.data, o.fac, lmr, lmc, o.nr, o.nr, o.nc,
                          o.mode);
        break;
      }
      case Kind::Release:
        solver::RRLVASM(o.rc, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), keep(lmr, o.nr, true),
                        o.nr);
        break;
    }
  }
}

void AssemblyLog::reserve_like(const AssemblyLog& model) {
  ops_.reserve(2 * model.ops_.size());
  fdata_.reserve(2 * model.fdata_.size());
  ddata_.reserve(2 * model.ddata_.size());
  lists_.reserve(2 * model.lists_.size());
}

// longest_ is kept, since it only sizes the filter buffer and a larger old value does no harm.
void AssemblyLog::clear() {
  ops_.clear();
  fdata_.clear();
  ddata_.clear();
  lists_.clear();
  partitionable_ = true;
  lo_ = INT32_MAX, hi_ = 0;
}

}  // namespace solver::continuum
