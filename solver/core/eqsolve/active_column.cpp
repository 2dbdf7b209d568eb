// Active-column kernels.
//
// The symmetric factorisation is blocked. The columns are taken in blocks of
// kBlock; the words of a block's columns are copied into a dense panel (one
// panel row per equation, the block's columns side by side, zeros outside the
// profile), where the contributions of the finished columns above the block
// are formed in register tiles: MR finished rows against a strip of the panel
// columns, each finished multiplier broadcast against a vector of the strip.
// Within the block the columns are then finished one after the other, their
// multipliers over the finished rows having been paired beforehand in the same
// tiles. A column that reaches far above the rest of its block takes its
// inner products over the finished rows one by one instead, so that ragged
// profiles do not fill the tiles with zeros. Every word still receives one
// inner product, summed in the precision of the storage and subtracted once;
// only the order of the sums differs from the plain method, and the zeros
// outside the profile add nothing. The tile shape and vector width (which
// follow the instruction set) never change the order of a sum, so the
// AVX-512 and AVX2 copies give identical factors. Besides the NEQ pivots the
// only work storage is the panel: two buffers of kBlock words per row of the
// tallest block (about 0.7 MB for a half band of 1400 in double precision).
#include "solver/core/eqsolve/active_column.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "solver/core/eqsolve/simd.h"

namespace solver {

namespace {

// Columns of one panel (a multiple of every strip width). The double panel
// is narrower so that it stays in a 1 MB second-level cache up to half bands
// of some 3500.
template <class T>
constexpr std::int32_t kBlock = sizeof(T) == 8 ? 32 : 48;
constexpr std::int32_t kChunk = 256;  // finished rows per pass of the strips
constexpr std::int32_t kGroup = 8;    // columns copied together from the profile into the panel

// Column j (1-based) of a profile: words base[0..height-1] hold rows top..j.
struct Profile {
  const std::int64_t* maxa;
  std::int64_t lo(std::int32_t j) const { return j > 1 ? maxa[j - 2] : 0; }  // 0-based first word
  std::int64_t height(std::int32_t j) const { return maxa[j - 1] - lo(j); }
  std::int32_t top(std::int32_t j) const { return static_cast<std::int32_t>(j - height(j) + 1); }
};

// Sums of a tile of MR rows against NV vectors of panel columns over the
// rows kbeg..kend-1: acc[i][v] += sum over k = max(ks[i], kbeg) .. kend-1 of
// l_i(k) * P(k, v), where l_i(k) = l[i][(k - ks[i]) * LS] and P(k, .) is
// panel row k (p points at row kp). Called over increasing ranges, each sum
// runs in increasing k, whatever MR and NV.
template <class T, int VB, int MR, int NV, int LS>
GRUV_INLINE void tile_sums(const T* const (&l)[MR], const std::int32_t (&ks)[MR], std::int32_t kbeg,
                           std::int32_t kend, const T* p, std::int32_t kp, simd::vec_t<T, VB> (&acc_io)[MR][NV]) {
  using V = simd::vec_t<T, VB>;
  constexpr int L = VB / sizeof(T);
  V acc[MR][NV];
  for (int i = 0; i < MR; ++i)
    for (int v = 0; v < NV; ++v) acc[i][v] = acc_io[i][v];
  std::int32_t si[MR];
  std::int32_t ka = kbeg;
  for (int i = 0; i < MR; ++i) {
    si[i] = std::max(ks[i], kbeg);
    ka = std::max(ka, si[i]);
  }
  ka = std::min(ka, kend);
  // Ragged heads: rows that start below the common range.
  for (int i = 0; i < MR; ++i)
    for (std::int32_t k = si[i]; k < ka; ++k) {
      const T x = l[i][static_cast<std::int64_t>(k - ks[i]) * LS];
      const T* pk = p + static_cast<std::int64_t>(k - kp) * kBlock<T>;
      for (int v = 0; v < NV; ++v) acc[i][v] += simd::loadv<V>(pk + v * L) * x;
    }
  if (ka < kend) {
    const T* li[MR];
    for (int i = 0; i < MR; ++i) li[i] = l[i] + static_cast<std::int64_t>(ka - ks[i]) * LS;
    const T* pk = p + static_cast<std::int64_t>(ka - kp) * kBlock<T>;
    const std::int64_t n = kend - ka;
    for (std::int64_t k = 0; k < n; ++k, pk += kBlock<T>) {
      V b[NV];
      for (int v = 0; v < NV; ++v) b[v] = simd::loadv<V>(pk + v * L);
      for (int i = 0; i < MR; ++i) {
        const T x = li[i][k * LS];
        for (int v = 0; v < NV; ++v) acc[i][v] += b[v] * x;
      }
    }
  }
  for (int i = 0; i < MR; ++i)
    for (int v = 0; v < NV; ++v) acc_io[i][v] = acc[i][v];
}

// Symmetric LDL^T, blocked (see the file comment). MR x NV is the register
// tile: MR finished rows by NV vectors of VB bytes of panel columns; Fma: the
// copy has fused multiply-add.
template <class T, int VB, int MR, int NV, bool Fma>
GRUV_INLINE void factor_symmetric(T* a, std::int32_t neq, const std::int64_t* maxa) {
  using V = simd::vec_t<T, VB>;
  constexpr int L = VB / sizeof(T);
  constexpr int SW = NV * L;  // columns of one strip
  constexpr int kStrips = kBlock<T> / SW;
  static_assert(kBlock<T> % SW == 0 && kBlock<T> % L == 0);
  const Profile pr{maxa};
  auto col = [&](std::int32_t j) { return a + pr.lo(j); };

  std::int64_t max_rows = 0;
  for (std::int32_t j0 = 1; j0 <= neq; j0 += kBlock<T>) {
    const std::int32_t j1 = std::min<std::int32_t>(j0 + kBlock<T>, neq + 1);
    std::int32_t kp = j0;
    for (std::int32_t j = j0; j < j1; ++j) kp = std::min(kp, pr.top(j));
    max_rows = std::max<std::int64_t>(max_rows, j1 - kp);
  }
  // Panel of the block's words (u) and of its multipliers (l), row k at
  // (k - kp) * kBlock; in-block partial sums s(r, c) at r * kBlock + c.
  std::vector<T> pu(static_cast<std::size_t>(max_rows * kBlock<T>));
  std::vector<T> pl(pu.size());
  std::vector<T> s(static_cast<std::size_t>(kBlock<T> * kBlock<T>));
  std::vector<T> piv(static_cast<std::size_t>(neq));  // pivots of the finished columns
  alignas(64) T dsum[kBlock<T>];

  for (std::int32_t j0 = 1; j0 <= neq; j0 += kBlock<T>) {
    const std::int32_t j1 = std::min<std::int32_t>(j0 + kBlock<T>, neq + 1);
    const std::int32_t w = j1 - j0;
    std::int32_t kp = j0;
    for (std::int32_t j = j0; j < j1; ++j) kp = std::min(kp, pr.top(j));
    auto row_u = [&](std::int32_t k) { return pu.data() + static_cast<std::int64_t>(k - kp) * kBlock<T>; };
    auto row_l = [&](std::int32_t k) { return pl.data() + static_cast<std::int64_t>(k - kp) * kBlock<T>; };

    // Columns that reach far above the rest of the block (a few tall ones
    // among short ones) would make the tiles multiply mostly zeros: they take
    // their inner products over the finished rows one by one instead. The
    // tiles start at t_tiled, chosen for the least estimated work (a product
    // one by one counted as kByOne tiled ones); the choice depends on the
    // profile alone, never on the tile shape.
    constexpr double kByOne = 4;
    std::int32_t tops[kBlock<T>];
    for (std::int32_t c = 0; c < w; ++c) tops[c] = pr.top(j0 + c);
    std::int32_t t_tiled = kp;
    {
      std::int32_t sorted[kBlock<T>];
      std::copy_n(tops, w, sorted);
      std::sort(sorted, sorted + w);
      double by_one = 0, best = 0;
      for (std::int32_t m = 0; m < w; ++m) {
        const double ht = std::max(0, j0 - sorted[m]);
        const double cost = double(kBlock<T>) * ht * ht + by_one;
        if (m == 0 || cost < best) best = cost, t_tiled = sorted[m];
        by_one += kByOne * ht * ht;
      }
    }
    auto by_one = [&](std::int32_t c) { return tops[c] < t_tiled; };
    for (std::int32_t c = 0; c < w; ++c) {
      if (!by_one(c)) continue;
      const std::int32_t j = j0 + c, tj = tops[c];
      T* gj = col(j);
      for (std::int32_t r = tj + 1; r < j0; ++r) {
        const std::int32_t tr = pr.top(r);
        const std::int32_t kb = std::max(tr, tj);
        if (kb < r) gj[r - tj] -= simd::dot<Fma>(col(r) + (kb - tr), gj + (kb - tj), r - kb);
      }
    }
    auto pack = [&](std::int32_t c) {
      const std::int32_t j = j0 + c, tj = tops[c];
      const T* src = col(j);
      for (std::int32_t k = tj; k <= j; ++k) row_u(k)[c] = src[k - tj];
    };
    // The tiled columns first, row by row so that the panel is written in
    // order; the others join the panel after the tiles. Word k of column
    // j0+c is a[off[c] + k].
    std::int64_t off[kBlock<T>];
    std::int32_t lo_c[kBlock<T>], hi_c[kBlock<T>];  // rows held in the panel, an empty range for the others
    for (std::int32_t c = 0; c < kBlock<T>; ++c) {
      const bool held = c < w && !by_one(c);
      off[c] = c < w ? pr.lo(j0 + c) - tops[c] : 0;
      lo_c[c] = held ? tops[c] : j1;
      hi_c[c] = held ? j0 + c : kp - 1;
    }
    for (std::int32_t c0 = 0; c0 < kBlock<T>; c0 += kGroup) {
      std::int32_t klo = kp, khi = j1 - 1;  // rows where all columns of the group are held
      for (std::int32_t c = c0; c < c0 + kGroup; ++c) klo = std::max(klo, lo_c[c]), khi = std::min(khi, hi_c[c]);
      for (std::int32_t k = kp; k < j1; ++k) {
        T* u = row_u(k);
        if (k >= klo && k <= khi) {
          for (std::int32_t c = c0; c < c0 + kGroup; ++c) u[c] = a[off[c] + k];
        } else {
          for (std::int32_t c = c0; c < c0 + kGroup; ++c) u[c] = (k >= lo_c[c] && k <= hi_c[c]) ? a[off[c] + k] : T(0);
        }
      }
    }
    // Lowest top of each strip over its tiled columns (stop) and over all
    // (stop_all): panel rows above it are zero in the strip.
    std::int32_t stop[kStrips], stop_all[kStrips];
    for (int st = 0; st < kStrips; ++st) {
      stop[st] = stop_all[st] = j1;  // strip without columns: nothing to do
      for (std::int32_t c = st * SW; c < std::min<std::int32_t>(w, (st + 1) * SW); ++c) {
        stop_all[st] = std::min(stop_all[st], tops[c]);
        if (!by_one(c)) stop[st] = std::min(stop[st], tops[c]);
      }
    }

    // Finished rows t_tiled..j0-1, MR at a time: each word of the tiled
    // columns receives its inner product over the rows above it (the tile's
    // own rows last).
    for (std::int32_t r0 = t_tiled; r0 < j0; r0 += MR) {
      const std::int32_t nrow = std::min<std::int32_t>(MR, j0 - r0);
      std::int32_t tr[MR];
      T* lc[MR];
      for (int i = 0; i < MR; ++i) {
        const std::int32_t r = r0 + std::min<std::int32_t>(i, nrow - 1);  // spare rows repeat the last
        tr[i] = pr.top(r);
        lc[i] = col(r);
      }
      // The strips go through the finished rows together, a chunk at a
      // time, so that the chunk of the finished columns serves every strip
      // from the first-level cache.
      bool live[kStrips];
      std::int32_t ks[kStrips][MR];
      const T* l[kStrips][MR];
      V acc[kStrips][MR][NV];
      std::int32_t kfirst = r0;
      for (int st = 0; st < kStrips; ++st) {
        live[st] = stop[st] < r0 + nrow;  // else no column of the strip reaches these rows
        if (!live[st]) continue;
        for (int i = 0; i < MR; ++i) {
          ks[st][i] = std::max(tr[i], stop[st]);
          l[st][i] = lc[i] + (ks[st][i] - tr[i]);
          for (int v = 0; v < NV; ++v) acc[st][i][v] = V{};
        }
        kfirst = std::min(kfirst, stop[st]);
      }
      for (std::int32_t kc = kfirst; kc < r0; kc += kChunk) {
        const std::int32_t ke = std::min(kc + kChunk, r0);
        for (int st = 0; st < kStrips; ++st)
          if (live[st]) tile_sums<T, VB, MR, NV, 1>(l[st], ks[st], kc, ke, pu.data() + st * SW, kp, acc[st]);
      }
      // The tile's own rows, in order.
      for (int st = 0; st < kStrips; ++st) {
        if (!live[st]) continue;
        T* p = pu.data() + st * SW;
        for (std::int32_t m = 0; m < nrow; ++m) {
          const std::int32_t r = r0 + m;
          T* pk = p + static_cast<std::int64_t>(r - kp) * kBlock<T>;
          V u[NV];
          for (int v = 0; v < NV; ++v) {
            u[v] = simd::loadv<V>(pk + v * L) - acc[st][m][v];
            simd::storev(pk + v * L, u[v]);
          }
          for (std::int32_t i = m + 1; i < nrow; ++i)
            if (tr[i] <= r) {
              const T x = lc[i][r - tr[i]];
              for (int v = 0; v < NV; ++v) acc[st][i][v] += u[v] * x;
            }
        }
      }
    }

    for (std::int32_t c = 0; c < w; ++c)
      if (by_one(c)) pack(c);

    // Multipliers over the finished rows, and their part of the pivots. A
    // zero pivot leaves its word unscaled (the division by 1) and out of the
    // diagonal update (the mask).
    for (int c = 0; c < kBlock<T>; ++c) dsum[c] = T(0);
    for (std::int32_t k = kp; k < j0; ++k) {
      const T pk = piv[k - 1];
      const V p = V{} + (pk != T(0) ? pk : T(1));
      const T* u = row_u(k);
      T* l = row_l(k);
      for (int c = 0; c < kBlock<T>; c += L) {
        const V uc = simd::loadv<V>(u + c);
        const V lv = uc / p;
        simd::storev(l + c, lv);
        // times 0 when the pivot is zero: the word stays out of the sum
        simd::storev(dsum + c, simd::loadv<V>(dsum + c) + uc * (pk != T(0) ? lv : V{}));
      }
    }
    // Pairs of block columns over the finished rows: s(r, c) for r < c.
    if (kp < j0) {
      for (std::int32_t r0 = 0; r0 < w; r0 += MR) {
        const std::int32_t nrow = std::min<std::int32_t>(MR, w - r0);
        for (int st = 0; st < kStrips; ++st) {
          if ((st + 1) * SW - 1 <= r0 || stop_all[st] >= j0) continue;  // no pair r < c, or all zero
          std::int32_t ks[MR];
          const T* l[MR];
          for (int i = 0; i < MR; ++i) {
            const std::int32_t rr = r0 + std::min<std::int32_t>(i, nrow - 1);
            ks[i] = std::max(tops[rr], stop_all[st]);
            l[i] = row_l(std::min(ks[i], j0)) + rr;
          }
          V acc[MR][NV] = {};
          tile_sums<T, VB, MR, NV, kBlock<T>>(l, ks, kp, j0, pu.data() + st * SW, kp, acc);
          for (std::int32_t i = 0; i < nrow; ++i)
            for (int v = 0; v < NV; ++v) simd::storev(s.data() + (r0 + i) * kBlock<T> + st * SW + v * L, acc[i][v]);
        }
      }
    }

    // Finish the block columns in order.
    for (std::int32_t c = 0; c < w; ++c) {
      const std::int32_t j = j0 + c, tj = pr.top(j);
      for (std::int32_t r = std::max(tj, j0); r < j; ++r) {
        const std::int32_t rr = r - j0;
        const std::int32_t tr = pr.top(r);
        T sum = (kp < j0 && std::max(tr, tj) < j0) ? s[rr * kBlock<T> + c] : T(0);
        for (std::int32_t k = std::max({j0, tr, tj}); k < r; ++k) sum = simd::madd<Fma>(row_l(k)[rr], row_u(k)[c], sum);
        row_u(r)[c] -= sum;
      }
      T ds = dsum[c];
      for (std::int32_t k = std::max(j0, tj); k < j; ++k) {
        const T pk = piv[k - 1];
        const T u = row_u(k)[c];
        if (pk != T(0)) {
          const T lv = u / pk;
          row_l(k)[c] = lv;
          ds = simd::madd<Fma>(u, lv, ds);
        } else {
          row_l(k)[c] = u;
        }
      }
      const T d = row_u(j)[c] - ds;
      row_l(j)[c] = d;
      piv[j - 1] = d;
    }

    for (std::int32_t c = 0; c < w; ++c)
      for (std::int32_t k = tops[c]; k <= j0 + c; ++k) a[off[c] + k] = row_l(k)[c];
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

// Register tiles: AVX-512 has 32 registers of 64 bytes, AVX2 16 of 32 and
// the baseline 16 of 16.
#if GRUV_HAVE_TARGETS
GRUV_TARGET_AVX512 void factor_sym_f_avx512(float* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric<float, 64, 8, 3, true>(a, neq, maxa);
}
GRUV_TARGET_AVX512 void factor_sym_d_avx512(double* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric<double, 64, 6, 4, true>(a, neq, maxa);
}
GRUV_TARGET_AVX2 void factor_sym_f_avx2(float* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric<float, 32, 6, 2, true>(a, neq, maxa);
}
GRUV_TARGET_AVX2 void factor_sym_d_avx2(double* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric<double, 32, 6, 2, true>(a, neq, maxa);
}
#endif
void factor_sym_f_base(float* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric<float, 16, 4, 2, false>(a, neq, maxa);
}
void factor_sym_d_base(double* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_symmetric<double, 16, 4, 2, false>(a, neq, maxa);
}

template <class T>
void factor_sym(T* a, std::int32_t neq, const std::int64_t* maxa, simd::Isa isa) {
  constexpr bool f = std::is_same_v<T, float>;
  isa = std::min(isa, simd::isa());
#if GRUV_HAVE_TARGETS
  if (isa == simd::Isa::avx512) {
    if constexpr (f) factor_sym_f_avx512(a, neq, maxa);
    else factor_sym_d_avx512(a, neq, maxa);
    return;
  }
  if (isa == simd::Isa::avx2) {
    if constexpr (f) factor_sym_f_avx2(a, neq, maxa);
    else factor_sym_d_avx2(a, neq, maxa);
    return;
  }
#endif
  if constexpr (f) factor_sym_f_base(a, neq, maxa);
  else factor_sym_d_base(a, neq, maxa);
}
void factor_sym_f(float* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_sym(a, neq, maxa, simd::Isa::avx512);
}
void factor_sym_d(double* a, std::int32_t neq, const std::int64_t* maxa) {
  factor_sym(a, neq, maxa, simd::Isa::avx512);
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

void factor_symmetric_with(float* a, std::int32_t neq, const std::int64_t* maxa, int isa) {
  if (neq > 0) factor_sym(a, neq, maxa, static_cast<simd::Isa>(std::clamp(isa, 0, 2)));
}
void factor_symmetric_with(double* a, std::int32_t neq, const std::int64_t* maxa, int isa) {
  if (neq > 0) factor_sym(a, neq, maxa, static_cast<simd::Isa>(std::clamp(isa, 0, 2)));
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
