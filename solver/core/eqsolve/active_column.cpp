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
// AVX-512 and AVX2 copies give identical factors.
//
// On several threads, each thread takes the next block and waits for a
// finished block only where it first reads it; where it would wait, it
// works meanwhile on a second block (factor_symmetric_work). A block hands its
// multipliers over the rows above the previous block on as it finishes
// them, so that the next block takes most of its sums over the previous
// block's columns while that block still works, and little is left when it
// finishes. The blocks' work and every sum are the same as on one thread,
// so the factors are the same bits for any thread count. Besides the NEQ
// pivots the only work storage is one panel per block in work (two per
// thread on several threads): two buffers of kBlock words per row of the
// tallest block (about 0.7 MB for a half band of 1400 in double precision).
#include "solver/core/eqsolve/active_column.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "solver/core/eqsolve/simd.h"
#include "solver/core/eqsolve/skyline.h"
#include "solver/core/eqsolve/thread_pool.h"

namespace solver {

namespace {

// Columns of one panel (a multiple of every strip width). The double panel
// is narrower so that it stays in a 1 MB second-level cache up to half bands
// of some 3500 (wider blocks read the finished columns less often but lose
// more to the panel leaving that cache than they gain).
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
template <class T, int VB, int MR, int NV, int LS, bool Fma>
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
      for (int v = 0; v < NV; ++v) acc[i][v] = simd::vmadd<Fma>(simd::loadv<V>(pk + v * L), x, acc[i][v]);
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
        for (int v = 0; v < NV; ++v) acc[i][v] = simd::vmadd<Fma>(b[v], x, acc[i][v]);
      }
    }
  }
  for (int i = 0; i < MR; ++i)
    for (int v = 0; v < NV; ++v) acc_io[i][v] = acc[i][v];
}

// What the threads of one symmetric factorisation share: the profile, the
// pivots of the finished columns and the count of finished blocks. Blocks are
// taken in order; a block waits for a finished column only when it first
// needs it, so that several blocks are in work at once while every word gets
// the same sums in the same order as on one thread.
template <class T>
struct SymShared {
  T* a;
  std::int32_t neq;
  Profile pr;
  T* piv;                        // pivots of the finished columns
  std::int64_t max_rows;         // panel rows of the tallest block
  std::int32_t nblocks;
  std::int32_t window;           // a thread's second block is taken only within this many of the finished ones
  std::atomic<std::int32_t> next{0};  // next block to take
  Progress done;                 // blocks finished, in order
  // Per block: the multipliers of all its columns are in the profile for
  // the rows before this count (kAllRows once the block is finished), so
  // that the next block can take its sums over them early.
  Progress* partial;
};

constexpr std::int32_t kAllRows = INT32_MAX;
constexpr int kPolls = 2000;  // looks at two waiting blocks before a thread sleeps

// One thread's panel buffers: the block's words (pu) and its multipliers
// (pl), row k at (k - kp) * kBlock; in-block partial sums s(r, c) at
// r * kBlock + c.
template <class T>
struct SymPanel {
  T* pu;
  T* pl;
  T* s;
};

// Symmetric LDL^T, blocked (see the file comment), one block of columns at a
// time in phases. MR x NV is the register tile: MR finished rows by NV
// vectors of the copy's width (VB bytes) of panel columns.
template <class T, class C, int MR, int NV>
struct SymmetricBlock {
  static constexpr int VB = C::bytes;
  static constexpr bool Fma = C::fma;
  using V = simd::vec_t<T, VB>;
  static constexpr int L = VB / sizeof(T);
  static constexpr int SW = NV * L;  // columns of one strip
  static constexpr int kStrips = kBlock<T> / SW;
  static_assert(kBlock<T> % SW == 0 && kBlock<T> % L == 0);

  SymShared<T>& sh;
  const SymPanel<T>& pn;
  T* a;
  Profile pr;
  std::int32_t ready = 1;  // rows (columns) before it are finished

  // the block
  std::int32_t j0 = 0, j1 = 0, w = 0, kp = 0, t_tiled = 0;
  std::int32_t tops[kBlock<T>];
  std::int64_t off[kBlock<T>];  // word k of column j0+c is a[off[c] + k]
  std::int32_t lo_c[kBlock<T>], hi_c[kBlock<T>];  // rows held in the panel, an empty range for the others
  std::int32_t stop[kStrips], stop_all[kStrips];
  alignas(64) T dsum[kBlock<T>];

  bool has_tall = false;  // some column of the block is taken by one

  // One band of rows (below): its groups of MR rows and their partial sums;
  // the band of the previous block's rows has up to kBlock + MR - 1 rows.
  static constexpr int kBandGroups = std::max(16, kBlock<T> / MR + 2);
  struct BandGroup {
    std::int32_t r0, nrow;
    std::int32_t tr[MR];
    const T* lc[MR];
    bool live[kStrips];
    std::int32_t ks[kStrips][MR];
    const T* l[kStrips][MR];
  };
  BandGroup band[kBandGroups];
  V acc_band[kBandGroups][kStrips][MR][NV];

  GRUV_INLINE SymmetricBlock(SymShared<T>& shared, const SymPanel<T>& panel)
      : sh(shared), pn(panel), a(shared.a), pr(shared.pr) {}

  GRUV_INLINE T* col(std::int32_t j) const { return a + pr.lo(j); }
  GRUV_INLINE T* row_u(std::int32_t k) const { return pn.pu + static_cast<std::int64_t>(k - kp) * kBlock<T>; }
  GRUV_INLINE T* row_l(std::int32_t k) const { return pn.pl + static_cast<std::int64_t>(k - kp) * kBlock<T>; }
  GRUV_INLINE bool by_one(std::int32_t c) const { return tops[c] < t_tiled; }
  // Columns up to `row` are finished (waits for them when needed).
  GRUV_INLINE void need(std::int32_t row) {
    if (row >= ready) ready = sh.done.wait_for((row - 1) / kBlock<T> + 1) * kBlock<T> + 1;
  }
  // What is finished by now, without waiting.
  GRUV_INLINE void refresh() {
    ready = std::max(ready, sh.done.count.load(std::memory_order_acquire) * kBlock<T> + 1);
  }

  // Columns that reach far above the rest of the block (a few tall ones
  // among short ones) would make the tiles multiply mostly zeros: they take
  // their inner products over the finished rows one by one instead. The
  // tiles start at t_tiled, chosen for the least estimated work (a product
  // one by one counted as kByOne tiled ones); the choice depends on the
  // profile alone, never on the tile shape.
  GRUV_INLINE void plan(std::int32_t first) {
    j0 = first;
    j1 = std::min<std::int32_t>(j0 + kBlock<T>, sh.neq + 1);
    w = j1 - j0;
    kp = j0;
    for (std::int32_t j = j0; j < j1; ++j) kp = std::min(kp, pr.top(j));
    constexpr double kByOne = 4;
    for (std::int32_t c = 0; c < w; ++c) tops[c] = pr.top(j0 + c);
    t_tiled = kp;
    std::int32_t sorted[kBlock<T>];
    std::copy_n(tops, w, sorted);
    std::sort(sorted, sorted + w);
    double by_one_work = 0, best = 0;
    for (std::int32_t m = 0; m < w; ++m) {
      const double ht = std::max(0, j0 - sorted[m]);
      const double cost = double(kBlock<T>) * ht * ht + by_one_work;
      if (m == 0 || cost < best) best = cost, t_tiled = sorted[m];
      by_one_work += kByOne * ht * ht;
    }
    has_tall = false;
    for (std::int32_t c = 0; c < w; ++c) has_tall = has_tall || by_one(c);
    for (std::int32_t c = 0; c < kBlock<T>; ++c) {
      const bool held = c < w && !by_one(c);
      off[c] = c < w ? pr.lo(j0 + c) - tops[c] : 0;
      lo_c[c] = held ? tops[c] : j1;
      hi_c[c] = held ? j0 + c : kp - 1;
    }
    // Lowest top of each strip over its tiled columns (stop) and over all
    // (stop_all): panel rows above it are zero in the strip.
    for (int st = 0; st < kStrips; ++st) {
      stop[st] = stop_all[st] = j1;  // strip without columns: nothing to do
      for (std::int32_t c = st * SW; c < std::min<std::int32_t>(w, (st + 1) * SW); ++c) {
        stop_all[st] = std::min(stop_all[st], tops[c]);
        if (!by_one(c)) stop[st] = std::min(stop[st], tops[c]);
      }
    }
  }

  // The tall columns: inner products over the finished rows rlo..rhi-1, in
  // the profile (called over increasing ranges).
  GRUV_INLINE void columns_by_one(std::int32_t rlo, std::int32_t rhi) {
    for (std::int32_t c = 0; c < w; ++c) {
      if (!by_one(c)) continue;
      const std::int32_t tj = tops[c];
      T* gj = col(j0 + c);
      for (std::int32_t r = std::max(tj + 1, rlo); r < rhi; ++r) {
        const std::int32_t tr = pr.top(r);
        const std::int32_t kb = std::max(tr, tj);
        if (kb < r) {
          need(r);
          gj[r - tj] -= simd::dot<C>(col(r) + (kb - tr), gj + (kb - tj), r - kb);
        }
      }
    }
  }

  // The tiled columns into the panel, row by row so that the panel is
  // written in order, kGroup columns at a time.
  GRUV_INLINE void pack_tiled() {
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
  }

  // Finished rows t_tiled..j0-1, MR at a time: each word of the tiled
  // columns receives its inner product over the rows above it (the tile's
  // own rows last), groups of rows starting at t_tiled + m MR.
  //
  // The groups go in bands of up to kBandGroups. A band first takes its
  // sums over the panel rows above it a chunk at a time, every group of the
  // band against the same chunk (which stays in the second-level cache),
  // its partial sums kept in acc_band; then its groups in order take the
  // band's own rows. A word's sum still runs over the rows in increasing
  // order, one multiply-add after the other, so neither the bands nor the
  // chunks (nor where the sums are cut to wait) ever change it.

  // The band of ng groups from row b0; returns the first panel row that
  // any of its sums reaches.
  GRUV_INLINE std::int32_t band_setup(std::int32_t b0, std::int32_t ng) {
    std::int32_t kfirst = b0;
    for (std::int32_t m = 0; m < ng; ++m) {
      BandGroup& bg = band[m];
      bg.r0 = b0 + m * MR;
      bg.nrow = std::min<std::int32_t>(MR, j0 - bg.r0);
      for (int i = 0; i < MR; ++i) {
        const std::int32_t r = bg.r0 + std::min<std::int32_t>(i, bg.nrow - 1);  // spare rows repeat the last
        bg.tr[i] = pr.top(r);
        bg.lc[i] = col(r);
      }
      for (int st = 0; st < kStrips; ++st) {
        bg.live[st] = stop[st] < bg.r0 + bg.nrow;  // else no column of the strip reaches these rows
        if (!bg.live[st]) continue;
        for (int i = 0; i < MR; ++i) {
          bg.ks[st][i] = std::max(bg.tr[i], stop[st]);
          bg.l[st][i] = bg.lc[i] + (bg.ks[st][i] - bg.tr[i]);
          for (int v = 0; v < NV; ++v) acc_band[m][st][i][v] = V{};
        }
        kfirst = std::min(kfirst, stop[st]);
      }
    }
    return kfirst;
  }

  // The band's sums over the panel rows klo..khi-1 (above the band, final;
  // called over increasing ranges).
  GRUV_INLINE void band_sums(std::int32_t ng, std::int32_t klo, std::int32_t khi) {
    for (std::int32_t kc = klo; kc < khi; kc += kChunk) {
      const std::int32_t ke = std::min(kc + kChunk, khi);
      for (std::int32_t m = 0; m < ng; ++m)
        for (int st = 0; st < kStrips; ++st)
          if (band[m].live[st] && stop[st] < ke)
            tile_sums<T, VB, MR, NV, 1, Fma>(band[m].l[st], band[m].ks[st], kc, ke, pn.pu + st * SW, kp, acc_band[m][st]);
    }
  }

  // The band's own rows, group by group: the rows of the band above the
  // group, then the group's own rows in order; the panel rows are final.
  GRUV_INLINE void band_own(std::int32_t b0, std::int32_t ng) {
    for (std::int32_t m = 0; m < ng; ++m) {
      const BandGroup& bg = band[m];
      for (int st = 0; st < kStrips; ++st) {
        if (!bg.live[st]) continue;
        auto& acc = acc_band[m][st];
        if (bg.r0 > b0) tile_sums<T, VB, MR, NV, 1, Fma>(bg.l[st], bg.ks[st], b0, bg.r0, pn.pu + st * SW, kp, acc);
        T* p = pn.pu + st * SW;
        for (std::int32_t mm = 0; mm < bg.nrow; ++mm) {
          const std::int32_t r = bg.r0 + mm;
          T* pk = p + static_cast<std::int64_t>(r - kp) * kBlock<T>;
          V u[NV];
          for (int v = 0; v < NV; ++v) {
            u[v] = simd::loadv<V>(pk + v * L) - acc[mm][v];
            simd::storev(pk + v * L, u[v]);
          }
          for (std::int32_t i = mm + 1; i < bg.nrow; ++i)
            if (bg.tr[i] <= r) {
              const T x = bg.lc[i][r - bg.tr[i]];
              for (int v = 0; v < NV; ++v) acc[i][v] = simd::vmadd<Fma>(u[v], x, acc[i][v]);
            }
        }
      }
    }
  }

  // The tall columns join the panel after the tiles (rows klo..khi-1).
  GRUV_INLINE void pack_by_one(std::int32_t klo, std::int32_t khi) {
    for (std::int32_t c = 0; c < w; ++c) {
      if (!by_one(c)) continue;
      const std::int32_t j = j0 + c, tj = tops[c];
      const T* src = col(j);
      for (std::int32_t k = std::max(tj, klo); k < std::min(j + 1, khi); ++k) row_u(k)[c] = src[k - tj];
    }
  }

  // Multipliers over the finished rows, and their part of the pivots. A
  // zero pivot leaves its word unscaled (the division by 1) and out of the
  // diagonal update (the mask). Rows klo..khi-1, over increasing ranges
  // from kp.
  GRUV_INLINE void multipliers(std::int32_t klo, std::int32_t khi) {
    need(khi - 1);  // the pivots of the columns above
    if (klo == kp)
      for (int c = 0; c < kBlock<T>; ++c) dsum[c] = T(0);
    for (std::int32_t k = klo; k < khi; ++k) {
      const T pk = sh.piv[k - 1];
      const V p = V{} + (pk != T(0) ? pk : T(1));
      const T* u = row_u(k);
      T* l = row_l(k);
      for (int c = 0; c < kBlock<T>; c += L) {
        const V uc = simd::loadv<V>(u + c);
        const V lv = uc / p;
        simd::storev(l + c, lv);
        // times 0 when the pivot is zero: the word stays out of the sum
        simd::storev(dsum + c, simd::vmadd<Fma>(uc, pk != T(0) ? lv : V{}, simd::loadv<V>(dsum + c)));
      }
    }
  }

  // Pairs of block columns over the finished rows: s(r, c) for r < c, summed
  // over rows klo..khi-1 (over increasing ranges from kp).
  GRUV_INLINE void pair_sums(std::int32_t klo, std::int32_t khi) {
    if (kp >= j0) return;
    if (klo == kp) std::fill_n(pn.s, kBlock<T> * kBlock<T>, T(0));
    // A chunk of rows at a time, so that it serves every row of the block
    // from the cache; each sum still runs over the rows in order.
    for (std::int32_t kc = klo; kc < khi; kc += kChunk) {
      const std::int32_t ke = std::min(kc + kChunk, khi);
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
          V acc[MR][NV];
          for (std::int32_t i = 0; i < MR; ++i)
            for (int v = 0; v < NV; ++v)
              acc[i][v] = i < nrow ? simd::loadv<V>(pn.s + (r0 + i) * kBlock<T> + st * SW + v * L) : V{};
          tile_sums<T, VB, MR, NV, kBlock<T>, Fma>(l, ks, kc, ke, pn.pu + st * SW, kp, acc);
          for (std::int32_t i = 0; i < nrow; ++i)
            for (int v = 0; v < NV; ++v) simd::storev(pn.s + (r0 + i) * kBlock<T> + st * SW + v * L, acc[i][v]);
        }
      }
    }
  }


  // Finish the block columns in order.
  GRUV_INLINE void finish_columns() {
    for (std::int32_t c = 0; c < w; ++c) {
      const std::int32_t j = j0 + c, tj = pr.top(j);
      for (std::int32_t r = std::max(tj, j0); r < j; ++r) {
        const std::int32_t rr = r - j0;
        const std::int32_t tr = pr.top(r);
        T sum = (kp < j0 && std::max(tr, tj) < j0) ? pn.s[rr * kBlock<T> + c] : T(0);
        for (std::int32_t k = std::max({j0, tr, tj}); k < r; ++k) sum = simd::madd<Fma>(row_l(k)[rr], row_u(k)[c], sum);
        row_u(r)[c] -= sum;
      }
      T ds = dsum[c];
      for (std::int32_t k = std::max(j0, tj); k < j; ++k) {
        const T pk = sh.piv[k - 1];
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
      sh.piv[j - 1] = d;
    }
  }

  // The factors into the profile: rows klo..khi-1 of the tiled columns
  // (their profile words are not read once packed) or of the tall ones.
  GRUV_INLINE void write_back(std::int32_t klo, std::int32_t khi, bool tall) {
    for (std::int32_t c = 0; c < w; ++c) {
      if (by_one(c) != tall) continue;
      for (std::int32_t k = std::max(tops[c], klo); k < std::min(j0 + c + 1, khi); ++k) a[off[c] + k] = row_l(k)[c];
    }
  }

  // Rows post..hi-1 once their words are final in the panel: the tall
  // columns' inner products, the multipliers and pair sums, and the tiled
  // columns' factors into the profile, which the next block may then read.
  GRUV_INLINE void finish_rows(std::int32_t hi) {
    if (hi <= post) return;
    columns_by_one(post, hi);
    pack_by_one(post, hi);
    multipliers(post, hi);
    pair_sums(post, hi);
    write_back(post, hi, false);
    post = hi;
    // The tall columns keep their words in the profile until the block is
    // finished: a block with them offers nothing early.
    if (!has_tall) sh.partial[b].publish(hi);
  }

  // Where the block's passes stand, so that a thread can leave it where it
  // would wait for another block and take it up again (advance()).
  std::int32_t b = -1;
  std::int32_t g_split = 0, rows_done = 0, post = 0, b0 = 0, tail_ng = 0, tail_k = 0;
  int phase = 0;

  // Columns up to `row` are finished (never waits).
  GRUV_INLINE bool have(std::int32_t row) {
    if (row < ready) return true;
    refresh();
    return row < ready;
  }

  // The rows above the previous block first, band by band as their columns
  // finish; then the previous block's rows, whose sums over the rows that
  // block has already published are taken while it works, so that the work
  // left when it finishes is short.
  GRUV_INLINE void start(std::int32_t block) {
    b = block;
    plan(1 + b * kBlock<T>);
    pack_tiled();
    const std::int32_t split = std::max(kp, j0 - kBlock<T>);
    g_split = split <= t_tiled ? t_tiled : t_tiled + (split - t_tiled) / MR * MR;
    rows_done = split <= t_tiled ? split : g_split;  // panel rows final after the first pass
    post = kp;
    b0 = t_tiled;
    phase = 0;
  }

  enum class Step { finished, waits, stepped };

  // Works on the block until it would wait for another block or, with
  // one_step, for one band (or one pass over newly published rows). Where
  // a pass stops never changes a sum.
  GRUV_INLINE Step advance(bool one_step) {
    bool moved = false;
    auto pause = [&] { return moved ? Step::stepped : Step::waits; };
    if (phase == 0) {
      while (b0 < g_split) {
        if (one_step && moved) return Step::stepped;
        // the groups whose rows are finished, at least one
        if (!have(b0 + MR - 1)) return pause();
        refresh();
        std::int32_t ng = 1;
        while (ng < kBandGroups && b0 + ng * MR < g_split && b0 + (ng + 1) * MR - 1 < ready) ++ng;
        band_sums(ng, band_setup(b0, ng), b0);
        band_own(b0, ng);
        b0 += ng * MR;
        finish_rows(b0);
        moved = true;
      }
      // rows above the tiles may still be in work (tall columns)
      if (!have(rows_done - 1)) return pause();
      finish_rows(rows_done);
      if (g_split < j0) {
        tail_ng = (j0 - g_split + MR - 1) / MR;
        tail_k = band_setup(g_split, tail_ng);
      }
      phase = 1;
    }
    if (phase == 1) {
      if (g_split < j0 && b > 0) {
        // what the block above has published so far
        const std::int32_t avail = sh.partial[b - 1].count.load(std::memory_order_acquire);
        const std::int32_t to = std::min(avail, g_split);
        if (to > tail_k) band_sums(tail_ng, tail_k, to), tail_k = to, moved = true;
        if (tail_k < g_split && avail != kAllRows) return pause();
      }
      phase = 2;
    }
    if (!have(j0 - 1)) return pause();
    if (g_split < j0) {
      band_sums(tail_ng, tail_k, g_split);
      band_own(g_split, tail_ng);
    }
    columns_by_one(post, j0);
    pack_by_one(post, j1);
    multipliers(post, j0);
    pair_sums(post, j0);
    finish_columns();
    write_back(post, j1, false);
    write_back(kp, j1, true);
    sh.partial[b].publish(kAllRows);
    sh.done.publish(b + 1);  // the blocks before it are finished (have(j0 - 1))
    return Step::finished;
  }
};

// One thread's share: blocks taken in order. A block that would wait for
// another thread's block is left where it stands while the thread starts
// the next one, a band at a time, going back to the older block between
// bands; only when both would wait does the thread wait, until another
// block is finished.
// Without this, blocks taken together finish together, each waiting at its
// end for the one before, and the threads then take the next blocks
// together again: on many threads a quarter of the time went in such waits.
// No thread waits for ever: the lowest unfinished block is some thread's
// older one, whose blocks before it are all finished.
template <class T, class C, int MR, int NV>
GRUV_INLINE void factor_symmetric_work(SymShared<T>& sh, const SymPanel<T>& first, const SymPanel<T>& second) {
  using Block = SymmetricBlock<T, C, MR, NV>;
  using Step = typename Block::Step;
  Block x(sh, first), y(sh, second);
  Block* older = nullptr;
  Block* younger = nullptr;
  bool left = true;  // blocks may be left to take
  auto take = [&](Block& blk) {
    if (!left) return false;
    const std::int32_t b = sh.next.fetch_add(1, std::memory_order_relaxed);
    if (b >= sh.nblocks) return left = false;
    blk.start(b);
    return true;
  };
  for (int idle = 0;;) {
    if (older == nullptr) {
      if (younger != nullptr) std::swap(older, younger);
      else if (take(x)) older = &x;
      else return;
    }
    // blocks finished before this look at the two (see the sleep below)
    const std::int32_t seen = sh.done.count.load(std::memory_order_acquire);
    const Step so = older->advance(false);
    if (so == Step::finished) {
      older = nullptr;
      idle = 0;
      continue;
    }
    // A second block only within the window: one started further ahead
    // would wait at once.
    if (younger == nullptr && second.pu != nullptr &&
        sh.next.load(std::memory_order_relaxed) < sh.done.count.load(std::memory_order_relaxed) + sh.window) {
      Block* spare = older == &x ? &y : &x;
      if (take(*spare)) younger = spare;
    }
    const Step sy = younger != nullptr ? younger->advance(true) : Step::waits;
    if (sy == Step::finished) younger = nullptr;
    if (so == Step::stepped || sy != Step::waits) {
      idle = 0;
      continue;
    }
    // Both wait: look again for a while, then sleep until another block is
    // finished. Sleeping on the older one alone would hold up the younger,
    // which other threads' blocks may wait for, until the older is finished.
    if (++idle < kPolls) {
#if defined(__x86_64__)
      __builtin_ia32_pause();
#endif
      continue;
    }
    sh.done.wait_for(seen + 1);
    idle = 0;
  }
}

template <class C, class T>
GRUV_INLINE void reduce_symmetric(const T* a, T* v, std::int32_t neq, const std::int64_t* maxa) {
  const Profile pr{maxa};
  for (std::int32_t j = 2; j <= neq; ++j) {
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) v[j - 1] -= simd::dot<C>(a + pr.lo(j), v + (j - 1 - h), h);
  }
  for (std::int32_t j = 1; j <= neq; ++j) {
    const T d = a[maxa[j - 1] - 1];
    if (d != 0) v[j - 1] /= d;
  }
  for (std::int32_t j = neq; j >= 2; --j) {
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) simd::axpy_sub<C>(v + (j - 1 - h), a + pr.lo(j), v[j - 1], h);
  }
}

// Non-symmetric L U, column by column, each word finished by the columns
// above it in increasing order. Threads take groups of kColumns columns in
// order. A group first applies the columns finished before the group above
// it, then, once that group is finished, the rest: each column's steps keep
// their order, so the factors are the same whatever the thread count, and
// the work left when the group above finishes is short.
constexpr std::int32_t kColumns = 16;

template <class T>
struct UnsShared {
  T* u;
  T* l;
  std::int32_t neq;
  Profile pr;
  std::int32_t ngroups;
  std::atomic<std::int32_t> next{0};  // next group to take
  Progress done;                      // groups finished, in order
};

// Step i of column j (top tj, first word kl): the word of (i,j) in both
// profiles gets its inner products with the finished column i, and the lower
// one is divided by the pivot of i.
template <class C, class T>
GRUV_INLINE void unsymmetric_step(T* u, T* l, const Profile& pr, std::int32_t i, std::int32_t tj, std::int64_t kl) {
  const std::int64_t k = kl + (i - tj);  // 0-based word of (i,j)
  const std::int64_t hi = pr.height(i) - 1;
  const std::int64_t m = std::min<std::int64_t>(i - tj, hi);
  const std::int64_t di = pr.maxa[i - 1] - 1;
  if (m > 0) {
    u[k] -= simd::dot<C>(u + k - m, l + di - m, m);
    l[k] -= simd::dot<C>(l + k - m, u + di - m, m);
  }
  if (u[di] != 0) l[k] /= u[di];
}

// The columns of a group take the steps of the columns above the group
// finished column by column, i outermost, so that each finished column is
// read once for the whole group; then, in order, the steps of the group's
// own columns and the diagonals.
template <class C, class T>
GRUV_INLINE void factor_unsymmetric(UnsShared<T>& sh) {
  T* const u = sh.u;
  T* const l = sh.l;
  const Profile pr = sh.pr;
  for (std::int32_t g; (g = sh.next.fetch_add(1, std::memory_order_relaxed)) < sh.ngroups;) {
    const std::int32_t j0 = 1 + g * kColumns, j1 = std::min(j0 + kColumns, sh.neq + 1);
    const std::int32_t above = std::max(1, j0 - kColumns);  // first column of the group above
    std::int32_t tops[kColumns];
    std::int64_t kls[kColumns];
    std::int32_t lowest = j0;
    for (std::int32_t j = j0; j < j1; ++j) {
      tops[j - j0] = pr.height(j) > 1 ? pr.top(j) : j;  // a column of the diagonal alone has no steps
      kls[j - j0] = pr.lo(j);
      lowest = std::min(lowest, tops[j - j0]);
    }
    auto rows = [&](std::int32_t ilo, std::int32_t ihi) GRUV_INLINE_LAMBDA {
      for (std::int32_t i = ilo; i < ihi; ++i)
        for (std::int32_t c = 0; c < j1 - j0; ++c)
          if (tops[c] <= i) unsymmetric_step<C>(u, l, pr, i, tops[c], kls[c]);
    };
    sh.done.wait_for(g - 1);  // the groups before the one above
    rows(lowest, above);
    sh.done.wait_for(g);
    rows(std::max(lowest, above), j0);
    for (std::int32_t j = j0; j < j1; ++j) {
      const std::int32_t c = j - j0;
      for (std::int32_t i = std::max(tops[c], j0); i < j; ++i) unsymmetric_step<C>(u, l, pr, i, tops[c], kls[c]);
      const std::int64_t h = pr.height(j) - 1;
      if (h >= 1) u[kls[c] + h] -= simd::dot<C>(u + kls[c], l + kls[c], h);
    }
    sh.done.publish(g + 1);
  }
}

template <class C, class T>
GRUV_INLINE void reduce_unsymmetric(const T* u, const T* l, T* v, std::int32_t neq, const std::int64_t* maxa) {
  const Profile pr{maxa};
  for (std::int32_t j = 2; j <= neq; ++j) {
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) v[j - 1] -= simd::dot<C>(l + pr.lo(j), v + (j - 1 - h), h);
  }
  for (std::int32_t j = neq; j >= 1; --j) {
    const T d = u[maxa[j - 1] - 1];
    if (d != 0) v[j - 1] /= d;
    const std::int64_t h = pr.height(j) - 1;
    if (h >= 1) simd::axpy_sub<C>(v + (j - 1 - h), u + pr.lo(j), v[j - 1], h);
  }
}

// The solution on several threads. The equations are cut into tiles of
// kRowTile; each tile is taken by one thread, which works on its rows with
// the finished tiles as they finish, then finishes its own rows, so every
// thread but the one finishing its tile has work while the tiles finish one
// after the other.
//
// Forward reduction: tiles from the first equation on. Row j's inner
// product with the finished part of the solution runs as dot's main loop
// over the vector chunks that lie in finished tiles (simd::dot_advance),
// and is completed in the row's own tile (simd::dot_finish): the same
// operations in the same order as one simd::dot.
//
// Back substitution: tiles from the last equation up; a tile's rows take
// the updates of the columns of every tile above it, tile by tile, then
// those of its own columns: the same updates in the same order (columns in
// decreasing order, each an element-wise multiply-subtract) as the one-pass
// form.
//
// So the solution is the same bits whatever the thread count.
constexpr std::int32_t kRowTile = 256;

template <class T>
struct TileShared {
  T* v;
  const T* cols;    // the profile of the pass (forward: L; back: the factor or U)
  bool divide;      // non-symmetric back pass: divide row j by U's diagonal first
  std::int32_t neq;
  Profile pr;
  std::int32_t ntiles;
  const std::int32_t* reach;  // per tile: the lowest row its columns reach
  std::atomic<std::int32_t> next{0};  // next tile to take
  Progress done;                      // tiles finished, in the pass's order
};

// Rows [lo, hi] of back tile g (1-based), counted from the last equation up.
inline std::int32_t tile_hi(std::int32_t neq, std::int32_t g) { return neq - g * kRowTile; }
inline std::int32_t tile_lo(std::int32_t neq, std::int32_t g) { return std::max(1, tile_hi(neq, g) - kRowTile + 1); }
// Rows [lo, hi] of forward tile g, counted from the first equation on.
inline std::int32_t ftile_lo(std::int32_t g) { return 1 + g * kRowTile; }
inline std::int32_t ftile_hi(std::int32_t neq, std::int32_t g) { return std::min(neq, (g + 1) * kRowTile); }

// `st` holds one dot state per row of a tile (the thread's own).
template <class C, class T>
GRUV_INLINE void forward_reduce(TileShared<T>& sh, simd::DotState<T>* st) {
  T* const v = sh.v;
  const Profile pr = sh.pr;
  for (std::int32_t g; (g = sh.next.fetch_add(1, std::memory_order_relaxed)) < sh.ntiles;) {
    const std::int32_t lo = ftile_lo(g), hi = ftile_hi(sh.neq, g);
    for (std::int32_t j = lo; j <= hi; ++j) st[j - lo] = simd::DotState<T>{};
    for (std::int32_t t = 0; t < g; ++t) {
      const std::int32_t thi = ftile_hi(sh.neq, t);
      if (sh.reach[g] > thi) continue;  // no row of this tile reaches tile t
      sh.done.wait_for(t + 1);
      for (std::int32_t j = lo; j <= hi; ++j) {
        const std::int64_t h = pr.height(j) - 1;
        const std::int64_t top = j - h;
        if (h >= 1 && top <= thi) simd::dot_advance<C>(st[j - lo], sh.cols + pr.lo(j), v + (top - 1), h, thi - top + 1);
      }
    }
    for (std::int32_t j = lo; j <= hi; ++j) {
      const std::int64_t h = pr.height(j) - 1;
      if (h >= 1) v[j - 1] -= simd::dot_finish<C>(st[j - lo], sh.cols + pr.lo(j), v + (j - 1 - h), h);
    }
    sh.done.publish(g + 1);
  }
}

// Column j's update of the rows lo..hi of v that it reaches.
template <class C, class T>
GRUV_INLINE void column_update(T* v, const T* col, const Profile& pr, std::int32_t j, std::int32_t lo, std::int32_t hi) {
  const std::int64_t h = pr.height(j) - 1;
  if (h < 1) return;
  const std::int32_t top = static_cast<std::int32_t>(j - h);
  const std::int32_t r0 = std::max(top, lo), r1 = std::min(j - 1, hi);
  if (r0 > r1) return;
  simd::axpy_sub<C>(v + (r0 - 1), col + pr.lo(j) + (r0 - top), v[j - 1], r1 - r0 + 1);
}

template <class C, class T>
GRUV_INLINE void back_substitute(TileShared<T>& sh) {
  T* const v = sh.v;
  const Profile pr = sh.pr;
  for (std::int32_t g; (g = sh.next.fetch_add(1, std::memory_order_relaxed)) < sh.ntiles;) {
    const std::int32_t lo = tile_lo(sh.neq, g), hi = tile_hi(sh.neq, g);
    for (std::int32_t t = 0; t < g; ++t) {
      if (sh.reach[t] > hi) continue;  // no column of tile t reaches these rows
      sh.done.wait_for(t + 1);
      for (std::int32_t j = tile_hi(sh.neq, t); j >= tile_lo(sh.neq, t); --j) column_update<C>(v, sh.cols, pr, j, lo, hi);
    }
    for (std::int32_t j = hi; j >= lo; --j) {
      if (sh.divide) {
        const T d = sh.cols[pr.maxa[j - 1] - 1];
        if (d != 0) v[j - 1] /= d;
      }
      column_update<C>(v, sh.cols, pr, j, lo, hi);
    }
    sh.done.publish(g + 1);
  }
}

// Register tiles: AVX-512 has 32 registers of 64 bytes, AVX2 16 of 32 and
// the baseline 16 of 16.
using simd::Isa;
using Avx512 = simd::Copy<Isa::avx512>;
using Avx2 = simd::Copy<Isa::avx2>;
using Base = simd::Copy<Isa::base>;
#if GRUV_HAVE_TARGETS
GRUV_TARGET_AVX512 void factor_sym_f_avx512(SymShared<float>& sh, const SymPanel<float>& p, const SymPanel<float>& q) {
  factor_symmetric_work<float, Avx512, 8, 3>(sh, p, q);
}
GRUV_TARGET_AVX512 void factor_sym_d_avx512(SymShared<double>& sh, const SymPanel<double>& p, const SymPanel<double>& q) {
  factor_symmetric_work<double, Avx512, 6, 4>(sh, p, q);
}
GRUV_TARGET_AVX2 void factor_sym_f_avx2(SymShared<float>& sh, const SymPanel<float>& p, const SymPanel<float>& q) {
  factor_symmetric_work<float, Avx2, 6, 2>(sh, p, q);
}
GRUV_TARGET_AVX2 void factor_sym_d_avx2(SymShared<double>& sh, const SymPanel<double>& p, const SymPanel<double>& q) {
  factor_symmetric_work<double, Avx2, 6, 2>(sh, p, q);
}
#endif
void factor_sym_f_base(SymShared<float>& sh, const SymPanel<float>& p, const SymPanel<float>& q) {
  factor_symmetric_work<float, Base, 4, 2>(sh, p, q);
}
void factor_sym_d_base(SymShared<double>& sh, const SymPanel<double>& p, const SymPanel<double>& q) {
  factor_symmetric_work<double, Base, 4, 2>(sh, p, q);
}

template <class T>
using SymWorker = void (*)(SymShared<T>&, const SymPanel<T>&, const SymPanel<T>&);

template <class T>
SymWorker<T> sym_worker(Isa isa) {
  constexpr bool f = std::is_same_v<T, float>;
  isa = std::min(isa, simd::best_isa());
#if GRUV_HAVE_TARGETS
  if (isa == Isa::avx512) {
    if constexpr (f) return factor_sym_f_avx512;
    else return factor_sym_d_avx512;
  }
  if (isa == Isa::avx2) {
    if constexpr (f) return factor_sym_f_avx2;
    else return factor_sym_d_avx2;
  }
#endif
  if constexpr (f) return factor_sym_f_base;
  else return factor_sym_d_base;
}

// Threads that can be busy at once: a block waits for the finished columns
// it reaches, so more threads than blocks of the half band add nothing.
template <class T>
int useful_threads(std::int32_t neq, std::int64_t max_rows, int threads) {
  const std::int64_t nblocks = (neq + kBlock<T> - 1) / kBlock<T>;
  const std::int64_t reach = std::max<std::int64_t>(1, max_rows / kBlock<T>);
  return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>({threads, nblocks, reach})));
}

template <class T>
void factor_sym(T* a, std::int32_t neq, const std::int64_t* maxa, Isa isa, int threads) {
  const Profile pr{maxa};
  std::int64_t max_rows = 0;
  std::int32_t nblocks = 0;
  for (std::int32_t j0 = 1; j0 <= neq; j0 += kBlock<T>, ++nblocks) {
    const std::int32_t j1 = std::min<std::int32_t>(j0 + kBlock<T>, neq + 1);
    std::int32_t kp = j0;
    for (std::int32_t j = j0; j < j1; ++j) kp = std::min(kp, pr.top(j));
    max_rows = std::max<std::int64_t>(max_rows, j1 - kp);
  }
  const int nt = useful_threads<T>(neq, max_rows, threads);
  // Per block in work: the two panel buffers and the in-block sums; two
  // blocks per thread on several threads (factor_symmetric_work), the
  // second taken only within half the blocks a column reaches over.
  const std::size_t panel = static_cast<std::size_t>(max_rows * kBlock<T>);
  const std::int32_t window = static_cast<std::int32_t>(std::max<std::int64_t>(nt, max_rows / kBlock<T> / 2));
  const std::size_t per_block = 2 * panel + static_cast<std::size_t>(kBlock<T> * kBlock<T>);
  const std::size_t per_thread = per_block * (nt > 1 ? 2 : 1);
  std::vector<T> buffers(per_thread * static_cast<std::size_t>(nt));
  std::vector<T> piv(static_cast<std::size_t>(neq));
  const std::unique_ptr<Progress[]> partial(new Progress[static_cast<std::size_t>(nblocks)]);
  SymShared<T> sh{a, neq, pr, piv.data(), max_rows, nblocks, window, {0}, {}, partial.get()};
  const SymWorker<T> worker = sym_worker<T>(isa);
  auto job = [&](int t) {
    T* base = buffers.data() + per_thread * static_cast<std::size_t>(t);
    const SymPanel<T> p{base, base + panel, base + 2 * panel};
    const SymPanel<T> q = nt > 1 ? SymPanel<T>{base + per_block, base + per_block + panel, base + per_block + 2 * panel}
                                 : SymPanel<T>{nullptr, nullptr, nullptr};
    worker(sh, p, q);
  };
  parallel_run(nt, job);
}
// Threads that can be busy at once: a group waits for the groups its
// columns reach, so more threads than groups in the tallest column add
// nothing.
template <class T>
void factor_uns(T* u, T* l, std::int32_t neq, const std::int64_t* maxa, int threads) {
  const Profile pr{maxa};
  std::int64_t hmax = 0;
  for (std::int32_t j = 1; j <= neq; ++j) hmax = std::max(hmax, pr.height(j));
  const std::int32_t ngroups = (neq + kColumns - 1) / kColumns;
  const int nt = static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>({threads, hmax / kColumns, ngroups})));
  UnsShared<T> sh{u, l, neq, pr, ngroups, {0}, {}};
  const Isa isa = simd::isa();
  auto job = [&](int) {
    simd::run(isa, [&](auto c) GRUV_INLINE_LAMBDA { factor_unsymmetric<decltype(c)>(sh); });
  };
  parallel_run(nt, job);
}

// Threads for a tiled pass: a tile waits for the tiles that its rows
// meet, so more threads than tiles in the tallest column add nothing.
template <class T>
int tile_threads(const Skyline<const T>& k, int asked, std::int32_t ntiles) {
  const int threads = asked > 0 ? asked : kernel_threads();
  if (threads <= 1) return 1;
  const Profile pr{k.maxa};
  std::int64_t hmax = 0;
  for (std::int32_t j = 1; j <= k.neq; ++j) hmax = std::max(hmax, pr.height(j));
  const std::int64_t reach = hmax / kRowTile + 2;
  return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>({threads, ntiles, reach})));
}

// The solution of a large profile on nt threads: the tiled forward
// reduction with `fwd` (the symmetric factor, or L), the division by the
// symmetric pivots, the tiled back substitution with `back` (the factor, or
// U with its division).
template <class T>
void solve_tiled(const Skyline<const T>& k, const T* fwd, const T* back, bool symmetric, T* v, int nt,
                 std::int32_t ntiles) {
  const Profile pr{k.maxa};
  std::vector<std::int32_t> freach(static_cast<std::size_t>(ntiles)), breach(static_cast<std::size_t>(ntiles));
  for (std::int32_t g = 0; g < ntiles; ++g) {
    std::int32_t r = ftile_hi(k.neq, g);
    for (std::int32_t j = ftile_lo(g); j <= ftile_hi(k.neq, g); ++j) r = std::min(r, pr.top(j));
    freach[static_cast<std::size_t>(g)] = r;
    r = tile_hi(k.neq, g);
    for (std::int32_t j = tile_lo(k.neq, g); j <= tile_hi(k.neq, g); ++j) r = std::min(r, pr.top(j));
    breach[static_cast<std::size_t>(g)] = r;
  }
  std::vector<simd::DotState<T>> states(static_cast<std::size_t>(nt) * kRowTile);
  const Isa isa = simd::isa();
  {
    TileShared<T> sh{v, fwd, false, k.neq, pr, ntiles, freach.data(), {0}, {}};
    auto job = [&](int t) {
      simd::DotState<T>* st = states.data() + static_cast<std::size_t>(t) * kRowTile;
      simd::run(isa, [&](auto c) GRUV_INLINE_LAMBDA { forward_reduce<decltype(c)>(sh, st); });
    };
    parallel_run(nt, job);
  }
  if (symmetric)
    for (std::int32_t j = 1; j <= k.neq; ++j) {
      const T d = fwd[k.maxa[j - 1] - 1];
      if (d != 0) v[j - 1] /= d;
    }
  TileShared<T> sh{v, back, !symmetric, k.neq, pr, ntiles, breach.data(), {0}, {}};
  auto job = [&](int) {
    simd::run(isa, [&](auto c) GRUV_INLINE_LAMBDA { back_substitute<decltype(c)>(sh); });
  };
  parallel_run(nt, job);
}

bool on(std::int32_t flag) { return (flag & 1) != 0; }

int threads_or_default(int threads) { return threads > 0 ? threads : kernel_threads(); }

// A view the kernels cannot work on (a caller's slip, not input data).
template <class T>
void check_view(const Skyline<T>& k) {
  if (k.upper == nullptr || (k.form != SkylineForm::diagonal && k.maxa == nullptr) ||
      (k.form == SkylineForm::unsymmetric && k.lower == nullptr))
    throw std::invalid_argument("skyline matrix without its profile words or diagonal addresses");
}

template <class T>
void factorise_view(const Skyline<T>& k, int threads) {
  if (k.neq <= 0) return;
  check_view(k);
  if (k.form == SkylineForm::symmetric) factor_sym(k.upper, k.neq, k.maxa, simd::isa(), threads_or_default(threads));
  else if (k.form == SkylineForm::unsymmetric) factor_uns(k.upper, k.lower, k.neq, k.maxa, threads_or_default(threads));
}

// Profiles of kTiledSolveWords words or more are solved on row tiles on
// `threads` threads (0: the suite's setting), smaller ones in one pass. (Where
// a column's update is cut at a tile boundary, the vector loop and its
// remainder may round differently, so the choice between the two forms
// depends on the profile alone, never on the threads.)
constexpr std::int64_t kTiledSolveWords = 1 << 19;

template <class T>
void solve_view(const Skyline<const T>& k, T* v, int threads = 0) {
  if (k.neq <= 0) return;
  check_view(k);
  if (k.form == SkylineForm::diagonal) {
    for (std::int32_t n = 0; n < k.neq; ++n) v[n] = v[n] / k.upper[n];
    return;
  }
  if (k.form != SkylineForm::symmetric && k.form != SkylineForm::unsymmetric) return;
  const bool sym = k.form == SkylineForm::symmetric;
  const std::int32_t ntiles = (k.neq + kRowTile - 1) / kRowTile;
  if (ntiles >= 2 && k.words() >= kTiledSolveWords) {
    solve_tiled(k, sym ? k.upper : k.lower, k.upper, sym, v, tile_threads(k, threads, ntiles), ntiles);
  } else if (sym) {
    simd::run(simd::isa(), [&](auto c) GRUV_INLINE_LAMBDA { reduce_symmetric<decltype(c)>(k.upper, v, k.neq, k.maxa); });
  } else {
    simd::run(simd::isa(),
              [&](auto c) GRUV_INLINE_LAMBDA { reduce_unsymmetric<decltype(c)>(k.upper, k.lower, v, k.neq, k.maxa); });
  }
}

template <class T>
void act(T* u, T* l, T* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac, std::int32_t kred,
         SkylineForm form) {
  if (neq <= 0) return;
  const Skyline<T> k{u, l, maxa, neq, form};
  if (on(kfac)) factorise_view(k, 0);
  if (on(kred)) solve_view<T>(k, v);
}

template <class T>
void mattri(T* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym) {
  if (nsym == 0 || nsym == 1) factorise_view(skyline_of(a, maxa, neq, nad, nsym), 0);
}

// V = R, then the solution by NSYM; any other value leaves V = R.
template <class T>
void matsol(const T* a, const T* r, T* v, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad,
            std::int32_t nsym) {
  if (neq <= 0) return;
  std::copy_n(r, neq, v);
  if (nsym == 0 || nsym == 1 || nsym == 2) solve_view<T>(skyline_of(a, maxa, neq, nad, nsym), v);
}

}  // namespace

void factorise(const Skyline<float>& k, int threads) { factorise_view(k, threads); }
void factorise(const Skyline<double>& k, int threads) { factorise_view(k, threads); }
void solve(const Skyline<const float>& k, float* v, int threads) { solve_view<float>(k, v, threads); }
void solve(const Skyline<const double>& k, double* v, int threads) { solve_view<double>(k, v, threads); }

void ACT(float* a, float* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac, std::int32_t kred) {
  act<float>(a, nullptr, v, neq, maxa, kfac, kred, SkylineForm::symmetric);
}
void DBACT(double* a, double* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
           std::int32_t kred) {
  act<double>(a, nullptr, v, neq, maxa, kfac, kred, SkylineForm::symmetric);
}
void UACT(float* u, float* l, float* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
          std::int32_t kred) {
  act<float>(u, l, v, neq, maxa, kfac, kred, SkylineForm::unsymmetric);
}
void DBUACT(double* u, double* l, double* v, std::int32_t neq, const std::int64_t* maxa, std::int32_t kfac,
            std::int32_t kred) {
  act<double>(u, l, v, neq, maxa, kfac, kred, SkylineForm::unsymmetric);
}

void factor_symmetric_with(float* a, std::int32_t neq, const std::int64_t* maxa, int isa, int threads) {
  if (neq > 0) factor_sym(a, neq, maxa, static_cast<Isa>(std::clamp(isa, 0, 2)), threads_or_default(threads));
}
void factor_symmetric_with(double* a, std::int32_t neq, const std::int64_t* maxa, int isa, int threads) {
  if (neq > 0) factor_sym(a, neq, maxa, static_cast<Isa>(std::clamp(isa, 0, 2)), threads_or_default(threads));
}

void MATTRI(float* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym) {
  mattri(a, maxa, neq, nad, nsym);
}
void DBMATTRI(double* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym) {
  mattri(a, maxa, neq, nad, nsym);
}
void MATSOL(const float* a, const float* r, float* v, const std::int64_t* maxa, std::int32_t neq,
            std::int64_t nad, std::int32_t nsym) {
  matsol(a, r, v, maxa, neq, nad, nsym);
}
void DBMATSOL(const double* a, const double* r, double* v, const std::int64_t* maxa, std::int32_t neq,
              std::int64_t nad, std::int32_t nsym) {
  matsol(a, r, v, maxa, neq, nad, nsym);
}

}  // namespace solver
