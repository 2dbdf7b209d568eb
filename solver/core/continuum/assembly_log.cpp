#include "solver/core/continuum/assembly_log.h"

#include <algorithm>

#include "solver/core/eqsolve/skyline_assembly.h"

namespace solver::continuum {

namespace {

template <class T>
std::size_t copy_block(std::vector<T>& store, const T* s, int nd, int nr, int nc, int mode) {
  const std::size_t at = store.size();
  const int cols = mode == 2 ? 1 : nc;
  for (int j = 0; j < cols; ++j)
    for (int i = 0; i < nr; ++i) store.push_back(s[static_cast<std::size_t>(nd) * j + i]);
  return at;
}

}  // namespace

void AssemblyLog::matasm(const solver::RUNCTL& rc, const solver::EQNDAT& eq, float* a, double* da, const float* s,
                         float fac, const std::int32_t* lmr, const std::int32_t* lmc, int nd, int nr, int nc,
                         int mode) {
  if (nr <= 0 || nc <= 0) return;
  const std::size_t at = copy_block(fdata_, s, nd, nr, nc, mode);
  ops_.push_back({Kind::Single, &rc, &eq, a, da, at, fac, 0, 0, nr, nc, mode});
  lists(ops_.back(), lmr, lmc);
  if (mode == 1 && !(lmr == lmc && nr == nc)) partitionable_ = false;
  if (mode == 2) cover(lmr, nr, false);
  else cover(lmc, nc, false);
}

void AssemblyLog::smatasm(const solver::RUNCTL& rc, const solver::EQNDAT& eq, float* a, double* da,
                          const double* s, double fac, const std::int32_t* lmr, const std::int32_t* lmc, int nd,
                          int nr, int nc, int mode) {
  if (nr <= 0 || nc <= 0) return;
  const std::size_t at = copy_block(ddata_, s, nd, nr, nc, mode);
  ops_.push_back({Kind::Double, &rc, &eq, a, da, at, fac, 0, 0, nr, nc, mode});
  lists(ops_.back(), lmr, lmc);
  if (mode == 1 && !(lmr == lmc && nr == nc)) partitionable_ = false;
  if (mode == 2) cover(lmr, nr, false);
  else cover(lmc, nc, false);
}

void AssemblyLog::rrlvasm(const solver::RUNCTL& rc, float* r, double* dr, const float* re, float fac,
                          const std::int32_t* lm, int n) {
  if (n <= 0) return;
  const std::size_t at = copy_block(fdata_, re, n, n, 1, 2);
  ops_.push_back({Kind::Release, &rc, nullptr, r, dr, at, fac, 0, 0, n, 1, 2});
  lists(ops_.back(), lm, lm);
  cover(lm, n, true);
}

void AssemblyLog::lists(Op& o, const std::int32_t* lmr, const std::int32_t* lmc) {
  // Mode 2 reads the row list only; one list serving both is copied once.
  const bool one = o.mode == 2 || lmr == lmc;
  o.lmr = idata_.size();
  idata_.insert(idata_.end(), lmr, lmr + (one && o.mode != 2 ? std::max(o.nr, o.nc) : o.nr));
  o.lmc = o.lmr;
  if (one) return;
  o.lmc = idata_.size();
  idata_.insert(idata_.end(), lmc, lmc + o.nc);
}

void AssemblyLog::cover(const std::int32_t* lm, int n, bool magnitude) {
  for (int i = 0; i < n; ++i) {
    const std::int32_t e = magnitude ? -lm[i] : lm[i];
    if (e < 1) continue;
    lo_ = std::min(lo_, static_cast<int>(e));
    hi_ = std::max(hi_, static_cast<int>(e));
  }
}

void AssemblyLog::replay() {
  for (const Op& o : ops_) {
    const std::int32_t* lmr = idata_.data() + o.lmr;
    const std::int32_t* lmc = idata_.data() + o.lmc;
    switch (o.kind) {
      case Kind::Single:
        solver::MATASM(*o.rc, *o.eq, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), lmr, lmc, o.nr,
                       o.nr, o.nc, o.mode);
        break;
      case Kind::Double:
        solver::SMATASM(*o.rc, *o.eq, o.a, o.da, ddata_.data() + o.data, o.fac, lmr, lmc, o.nr, o.nr, o.nc,
                        o.mode);
        break;
      case Kind::Release:
        solver::RRLVASM(*o.rc, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), lmr, o.nr);
        break;
    }
  }
  clear();
}

void AssemblyLog::replay_range(int lo, int hi) const {
  std::int32_t cols[60], rows[60];
  auto keep = [&](const std::int32_t* lm, int n, std::int32_t* out, bool magnitude) {
    for (int i = 0; i < n; ++i) {
      const std::int32_t e = magnitude && lm[i] < 0 ? -lm[i] : lm[i];
      out[i] = e >= lo && e <= hi ? lm[i] : 0;
    }
  };
  for (const Op& o : ops_) {
    switch (o.kind) {
      case Kind::Single:
      case Kind::Double: {
        // Mode 2 adds at the row numbers; modes 0 and 1 into the columns.
        const std::int32_t* lmr = idata_.data() + o.lmr;
        const std::int32_t* lmc = idata_.data() + o.lmc;
        if (o.mode == 2) {
          keep(lmr, o.nr, rows, false);
          lmr = lmc = rows;
        } else {
          keep(lmc, o.nc, cols, false);
          lmc = cols;
        }
        if (o.kind == Kind::Single)
          solver::MATASM(*o.rc, *o.eq, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), lmr, lmc, o.nr,
                         o.nr, o.nc, o.mode);
        else
          solver::SMATASM(*o.rc, *o.eq, o.a, o.da, ddata_.data() + o.data, o.fac, lmr, lmc, o.nr, o.nr, o.nc,
                          o.mode);
        break;
      }
      case Kind::Release:
        keep(idata_.data() + o.lmr, o.nr, rows, true);
        solver::RRLVASM(*o.rc, o.a, o.da, fdata_.data() + o.data, static_cast<float>(o.fac), rows, o.nr);
        break;
    }
  }
}

void AssemblyLog::clear() {
  ops_.clear();
  fdata_.clear();
  ddata_.clear();
  idata_.clear();
  partitionable_ = true;
  lo_ = INT32_MAX, hi_ = 0;
}

}  // namespace solver::continuum
