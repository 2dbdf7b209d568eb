// Active-column kernels.
//
// The symmetric factorisation is blocked: the columns are taken in blocks of
// kBlock, and the contributions of all finished columns above a block are
// formed tile by tile (kRows finished columns against kCols block columns at
// once, in registers), a chunk of rows at a time so that the finished columns
// of a tile stay in the first-level cache while they serve the whole block. Inside the block the columns are finished
// one after the other as in the plain column-by-column method. Only the order
// of the sums inside each inner product differs from the plain method.
#include "solver/core/eqsolve/active_column.h"

#include <algorithm>
#include <vector>

#include "solver/core/eqsolve/simd.h"

namespace solver {

namespace {

constexpr std::int32_t kBlock = 48;
constexpr int kRows = 6;
constexpr int kCols = 4;

// Column j (1-based) of a profile: words base[0..height-1] hold rows top..j.
struct Profile {
  const std::int64_t* maxa;
  std::int64_t lo(std::int32_t j) const { return j > 1 ? maxa[j - 2] : 0; }  // 0-based first word
  std::int64_t height(std::int32_t j) const { return maxa[j - 1] - lo(j); }
  std::int32_t top(std::int32_t j) const { return static_cast<std::int32_t>(j - height(j) + 1); }
};

// Vector partial sums of a kRows x kCols tile over n words (n a multiple of
// the lane count), all pointers at the first word; acc accumulates.
template <class T>
GRUV_INLINE void tile_accumulate(const T* const* lp, const T* const* gp, std::int64_t n,
                                 simd::vec<T> (&acc)[kRows][kCols]) {
  using V = simd::vec<T>;
  constexpr int L = simd::lanes<T>;
  V a[kRows][kCols];
  for (int q = 0; q < kRows; ++q)
    for (int c = 0; c < kCols; ++c) a[q][c] = acc[q][c];
  for (std::int64_t k = 0; k < n; k += L) {
    V g[kCols];
    for (int c = 0; c < kCols; ++c) g[c] = simd::load(gp[c] + k);
    for (int q = 0; q < kRows; ++q) {
      const V lq = simd::load(lp[q] + k);
      for (int c = 0; c < kCols; ++c) a[q][c] += lq * g[c];
    }
  }
  for (int q = 0; q < kRows; ++q)
    for (int c = 0; c < kCols; ++c) acc[q][c] = a[q][c];
}

// One tile of finished rows r0..r0+kRows-1 against block columns jc, jc+1
// whose columns all reach row r0: the common range [ks, r0) in vectors.
template <class T>
struct Tile {
  std::int32_t jc = 0, ks = 0;
  std::int64_t nvec = 0;  // words of [ks, r0) done in vectors
  const T* lp[kRows];
  const T* gp[kCols];
  simd::vec<T> acc[kRows][kCols];
};

template <class T>
GRUV_INLINE void factor_symmetric(T* a, std::int32_t neq, const std::int64_t* maxa) {
  constexpr int L = simd::lanes<T>;
  constexpr std::int64_t kChunk = 4096 / sizeof(T);  // words of one column kept in cache per pass
  const Profile pr{maxa};
  // Pivots of the finished columns, contiguous for the scaling loop.
  std::vector<T> piv(static_cast<std::size_t>(neq));
  auto col = [&](std::int32_t j) { return a + pr.lo(j); };
  Tile<T> tiles[(kBlock + kCols - 1) / kCols];
  for (std::int32_t j0 = 1; j0 <= neq; j0 += kBlock) {
    const std::int32_t j1 = std::min<std::int32_t>(j0 + kBlock, neq + 1);  // exclusive
    std::int32_t rmin = j0;
    for (std::int32_t j = j0; j < j1; ++j) rmin = std::min(rmin, pr.top(j));

    // Contributions of the finished rows rmin..j0-1 to the block columns.
    for (std::int32_t r0 = rmin; r0 < j0; r0 += kRows) {
      const std::int32_t nrow = std::min<std::int32_t>(kRows, j0 - r0);
      std::int32_t rtop_max = 0;
      for (std::int32_t q = 0; q < nrow; ++q) rtop_max = std::max(rtop_max, pr.top(r0 + q));
      int ntile = 0;
      for (std::int32_t jc = j0; jc < j1; jc += kCols) {
        const std::int32_t ncol = std::min<std::int32_t>(kCols, j1 - jc);
        std::int32_t ctop_max = 0;
        for (std::int32_t c = 0; c < ncol; ++c) ctop_max = std::max(ctop_max, pr.top(jc + c));
        if (nrow == kRows && ncol == kCols && ctop_max <= r0) {
          Tile<T>& t = tiles[ntile++];
          t.jc = jc;
          t.ks = std::min(std::max(rtop_max, ctop_max), r0);
          t.nvec = (r0 - t.ks) / L * L;
          for (int q = 0; q < kRows; ++q) t.lp[q] = col(r0 + q) + (t.ks - pr.top(r0 + q));
          for (int c = 0; c < kCols; ++c) t.gp[c] = col(jc + c) + (t.ks - pr.top(jc + c));
          for (int q = 0; q < kRows; ++q)
            for (int c = 0; c < kCols; ++c) t.acc[q][c] = simd::vec<T>{};
          continue;
        }
        // Partial tile: one inner product per pair, rows in order.
        for (std::int32_t q = 0; q < nrow; ++q) {
          const std::int32_t r = r0 + q;
          const std::int32_t tr = pr.top(r);
          const T* lr = col(r);
          for (std::int32_t c = 0; c < ncol; ++c) {
            const std::int32_t j = jc + c;
            const std::int32_t tj = pr.top(j);
            if (tj > r) continue;
            T* gj = col(j);
            const std::int32_t kb = std::max(tr, tj);
            if (kb < r) gj[r - tj] -= simd::dot(lr + (kb - tr), gj + (kb - tj), r - kb);
          }
        }
      }
      // Full tiles, a chunk of the finished rows at a time for all tiles.
      for (std::int64_t off = 0;; off += kChunk) {
        bool any = false;
        for (int i = 0; i < ntile; ++i) {
          Tile<T>& t = tiles[i];
          if (off >= t.nvec) continue;
          any = true;
          const std::int64_t n = std::min(kChunk, t.nvec - off);
          const T* lp[kRows];
          const T* gp[kCols];
          for (int q = 0; q < kRows; ++q) lp[q] = t.lp[q] + off;
          for (int c = 0; c < kCols; ++c) gp[c] = t.gp[c] + off;
          tile_accumulate(lp, gp, n, t.acc);
        }
        if (!any) break;
      }
      for (int i = 0; i < ntile; ++i) {
        const Tile<T>& t = tiles[i];
        const std::int32_t ks = t.ks;
        for (int q = 0; q < kRows; ++q) {
          const std::int32_t r = r0 + q;
          const std::int32_t tr = pr.top(r);
          const T* lr = col(r);
          for (int c = 0; c < kCols; ++c) {
            const std::int32_t j = t.jc + c;
            const std::int32_t tj = pr.top(j);
            T* gj = col(j);
            T s = simd::hsum(t.acc[q][c]);
            for (std::int64_t k = t.nvec; k < r0 - ks; ++k) s += t.lp[q][k] * t.gp[c][k];
            // heads below ks
            const std::int32_t hb = std::max(tr, tj);
            if (hb < ks) s += simd::dot(lr + (hb - tr), gj + (hb - tj), ks - hb);
            // rows r0..r-1 of this tile, already final
            for (std::int32_t k = std::max({r0, tr, tj}); k < r; ++k) s += lr[k - tr] * gj[k - tj];
            gj[r - tj] -= s;
          }
        }
      }
    }

    // Finish the block columns in order.
    for (std::int32_t j = j0; j < j1; ++j) {
      const std::int32_t tj = pr.top(j);
      T* gj = col(j);
      for (std::int32_t r = std::max(tj, j0); r < j; ++r) {
        const std::int32_t tr = pr.top(r);
        const std::int32_t kb = std::max(tr, tj);
        if (kb < r) gj[r - tj] -= simd::dot(col(r) + (kb - tr), gj + (kb - tj), r - kb);
      }
      // Multipliers and pivot. A zero pivot leaves its word unscaled (the
      // division by 1 below) and out of the diagonal update (the mask).
      using V = simd::vec<T>;
      T* g = gj;
      const T* pv = piv.data() + (tj - 1);
      const std::int64_t h = j - tj;
      V sv{};
      std::int64_t i = 0;
      for (; i + L <= h; i += L) {
        const V p = simd::load(pv + i);
        const V c = simd::load(g + i);
        const auto nz = p != V{};
        const V l = c / (nz ? p : V{} + T(1));
        simd::store(g + i, l);
        sv += nz ? c * l : V{};
      }
      T sd = simd::hsum(sv);
      for (; i < h; ++i) {
        const T p = pv[i];
        if (p != 0) {
          const T c = g[i];
          const T l = c / p;
          g[i] = l;
          sd += c * l;
        }
      }
      gj[j - tj] -= sd;
      piv[j - 1] = gj[j - tj];
    }
  }
}

template <class T>
GRUV_INLINE void reduce_symmetric(const T* a, T* v, std::int32_t neq, const std::int64_t* maxa) {
  const Profile pr{maxa};
  for (std::int32_t j = 2; j <= neq; ++j) {
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) v[j - 1] -= simd::dot(a + pr.lo(j), v + (j - 1 - h), h);
  }
  for (std::int32_t j = 1; j <= neq; ++j) {
    const T d = a[maxa[j - 1] - 1];
    if (d != 0) v[j - 1] /= d;
  }
  for (std::int32_t j = neq; j >= 2; --j) {
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) simd::axpy_sub(v + (j - 1 - h), a + pr.lo(j), v[j - 1], h);
  }
}

template <class T>
GRUV_INLINE void factor_unsymmetric(T* u, T* l, std::int32_t neq, const std::int64_t* maxa) {
  const Profile pr{maxa};
  for (std::int32_t j = 1; j <= neq; ++j) {
    const std::int64_t kl = pr.lo(j);
    const std::int64_t h = pr.height(j) - 1;
    if (h < 1) continue;
    const std::int32_t tj = pr.top(j);
    for (std::int32_t i = tj; i < j; ++i) {
      const std::int64_t k = kl + (i - tj);  // 0-based word of (i,j)
      const std::int64_t hi = pr.height(i) - 1;
      const std::int64_t m = std::min<std::int64_t>(i - tj, hi);
      const std::int64_t di = maxa[i - 1] - 1;
      if (m > 0) {
        u[k] -= simd::dot(u + k - m, l + di - m, m);
        l[k] -= simd::dot(l + k - m, u + di - m, m);
      }
      if (u[di] != 0) l[k] /= u[di];
    }
    u[kl + h] -= simd::dot(u + kl, l + kl, h);
  }
}

template <class T>
GRUV_INLINE void reduce_unsymmetric(const T* u, const T* l, T* v, std::int32_t neq, const std::int64_t* maxa) {
  const Profile pr{maxa};
  for (std::int32_t j = 2; j <= neq; ++j) {
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) v[j - 1] -= simd::dot(l + pr.lo(j), v + (j - 1 - h), h);
  }
  for (std::int32_t j = neq; j >= 1; --j) {
    const T d = u[maxa[j - 1] - 1];
    if (d != 0) v[j - 1] /= d;
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) simd::axpy_sub(v + (j - 1 - h), u + pr.lo(j), v[j - 1], h);
  }
}

GRUV_CLONES void factor_sym_f(float* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric(a, neq, maxa);
}
GRUV_CLONES void factor_sym_d(double* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric(a, neq, maxa);
}
GRUV_CLONES void reduce_sym_f(const float* a, float* v, std::int32_t neq, const std::int64_t* maxa) {
  reduce_symmetric(a, v, neq, maxa);
}
GRUV_CLONES void reduce_sym_d(const double* a, double* v, std::int32_t neq, const std::int64_t* maxa) {
  reduce_symmetric(a, v, neq, maxa);
}
GRUV_CLONES void factor_uns_f(float* u, float* l, std::int32_t neq, const std::int64_t* maxa) {
  factor_unsymmetric(u, l, neq, maxa);
}
GRUV_CLONES void factor_uns_d(double* u, double* l, std::int32_t neq, const std::int64_t* maxa) {
  factor_unsymmetric(u, l, neq, maxa);
}
GRUV_CLONES void reduce_uns_f(const float* u, const float* l, float* v, std::int32_t neq,
                              const std::int64_t* maxa) {
  reduce_unsymmetric(u, l, v, neq, maxa);
}
GRUV_CLONES void reduce_uns_d(const double* u, const double* l, double* v, std::int32_t neq,
                              const std::int64_t* maxa) {
  reduce_unsymmetric(u, l, v, neq, maxa);
}

bool on(std::int32_t flag) { return (flag & 1) != 0; }

template <class T>
void matsol(const T* a, const T* r, T* v, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad,
            std::int32_t nsym, void (*sym)(const T*, T*, std::int32_t, const std::int64_t*),
            void (*uns)(const T*, const T*, T*, std::int32_t, const std::int64_t*)) {
  if (neq <= 0) return;
  std::copy_n(r, neq, v);
  if (nsym == 2) {
    for (std::int32_t n = 0; n < neq; ++n) v[n] = r[n] / a[n];
  } else if (nsym == 0) {
    sym(a, v, neq, maxa);
  } else if (nsym == 1) {
    uns(a, a + nad, v, neq, maxa);
  }
}

}  // namespace

void ACT(float* a, float* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac, std::int32_t kred) {
  if (neq <= 0) return;
  if (on(kfac)) factor_sym_f(a, neq, maxa);
  if (on(kred)) reduce_sym_f(a, v, neq, maxa);
}
void DBACT(double* a, double* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
           std::int32_t kred) {
  if (neq <= 0) return;
  if (on(kfac)) factor_sym_d(a, neq, maxa);
  if (on(kred)) reduce_sym_d(a, v, neq, maxa);
}
void UACT(float* u, float* l, float* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
          std::int32_t kred) {
  if (neq <= 0) return;
  if (on(kfac)) factor_uns_f(u, l, neq, maxa);
  if (on(kred)) reduce_uns_f(u, l, v, neq, maxa);
}
void DBUACT(double* u, double* l, double* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
            std::int32_t kred) {
  if (neq <= 0) return;
  if (on(kfac)) factor_uns_d(u, l, neq, maxa);
  if (on(kred)) reduce_uns_d(u, l, v, neq, maxa);
}

void MATTRI(float* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym) {
  if (nsym == 0) ACT(a, nullptr, neq, maxa, -1, 0);
  else if (nsym == 1) UACT(a, a + nad, nullptr, neq, maxa, -1, 0);
}
void DBMATTRI(double* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym) {
  if (nsym == 0) DBACT(a, nullptr, neq, maxa, -1, 0);
  else if (nsym == 1) DBUACT(a, a + nad, nullptr, neq, maxa, -1, 0);
}
void MATSOL(const float* a, const float* r, float* v, const std::int64_t* maxa, std::int32_t neq,
            std::int64_t nad, std::int32_t nsym) {
  matsol<float>(a, r, v, maxa, neq, nad, nsym, reduce_sym_f, reduce_uns_f);
}
void DBMATSOL(const double* a, const double* r, double* v, const std::int64_t* maxa, std::int32_t neq,
              std::int64_t nad, std::int32_t nsym) {
  matsol<double>(a, r, v, maxa, neq, nad, nsym, reduce_sym_d, reduce_uns_d);
}

}  // namespace solver
