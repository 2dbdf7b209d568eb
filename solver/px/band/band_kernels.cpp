#include "solver/px/band/band_kernels.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "solver/core/eqsolve/thread_pool.h"

namespace solver::px::band_kernels {

namespace {

using simd::loadv;
using simd::madd;
using simd::storev;
using simd::vmadd;
using solver::Progress;

// Words kept free at a window's end: the vectors of a pivot row may read
// up to a tile's width past the row.
constexpr std::int64_t kWindowPad = 64;

template <int Bytes>
using V = simd::vec_t<double, Bytes>;
template <int Bytes>
inline constexpr int W = Bytes / 8;

std::size_t at(std::int32_t n, std::int32_t mband) {
  return static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(mband);
}

bool skipped_pivot(double p) { return p == 0.0 || p != p; }  // exactly 0.0, or NaN

// Lane masks and lane numbers of the vectors of doubles.
template <int Bytes>
using I = simd::vec_t<std::int64_t, Bytes>;
template <int Bytes, std::size_t... L>
GRUV_INLINE I<Bytes> lane_numbers(std::index_sequence<L...>) {
  return I<Bytes>{static_cast<std::int64_t>(L)...};
}
template <int Bytes>
GRUV_INLINE I<Bytes> lanes() {
  return lane_numbers<Bytes>(std::make_index_sequence<W<Bytes>>{});
}

template <int Bytes>
GRUV_INLINE V<Bytes> splat(double c) {
  return simd::splat<V<Bytes>>(c);
}

// x(0..len-1) -= c * y(0..len-1), each word x + (-c) y (madd)
template <bool Fma, int Bytes>
GRUV_INLINE void subtract_row(double* x, const double* y, double c, int len) {
  const V<Bytes> ncv = splat<Bytes>(-c);
  int j = 0;
  for (; j + W<Bytes> <= len; j += W<Bytes>)
    storev(x + j, vmadd<Fma>(ncv, loadv<V<Bytes>>(y + j), loadv<V<Bytes>>(x + j)));
  for (; j < len; ++j) x[j] = madd<Fma>(-c, y[j], x[j]);
}

// x(0..len-1) -= c(k) * y(k)(0..len-1) for k = 0..M-1 in order.
template <bool Fma, int Bytes, int M>
GRUV_INLINE void subtract_rows(double* x, const double* const* y, const double* c, int len) {
  V<Bytes> ncv[M];
  for (int k = 0; k < M; ++k) ncv[k] = splat<Bytes>(-c[k]);
  int j = 0;
  for (; j + W<Bytes> <= len; j += W<Bytes>) {
    V<Bytes> v = loadv<V<Bytes>>(x + j);
    for (int k = 0; k < M; ++k) v = vmadd<Fma>(ncv[k], loadv<V<Bytes>>(y[k] + j), v);
    storev(x + j, v);
  }
  for (; j < len; ++j) {
    double v = x[j];
    for (int k = 0; k < M; ++k) v = madd<Fma>(-c[k], y[k][j], v);
    x[j] = v;
  }
}

template <bool Fma, int Bytes, int M = BLOCK>
GRUV_INLINE void subtract_rank(int m, double* x, const double* const* y, const double* c, int len) {
  if constexpr (M > 1)
    if (m < M) return subtract_rank<Fma, Bytes, M - 1>(m, x, y, c, len);
  subtract_rows<Fma, Bytes, M>(x, y, c, len);
}

// c(0..len-1) = x(0..len-1) / pivot
template <int Bytes>
GRUV_INLINE void divide_row(double* c, const double* x, double pivot, int len) {
  const V<Bytes> pv = splat<Bytes>(pivot);
  int j = 0;
  for (; j + W<Bytes> <= len; j += W<Bytes>) storev(c + j, loadv<V<Bytes>>(x + j) / pv);
  for (; j < len; ++j) c[j] = x[j] / pivot;
}

// The multipliers into their words of the pivot row, where they are not 0.
template <int Bytes>
GRUV_INLINE void store_multipliers(double* row, const double* c, int len) {
  int j = 0;
  for (; j + W<Bytes> <= len; j += W<Bytes>) {
    const V<Bytes> cv = loadv<V<Bytes>>(c + j), rv = loadv<V<Bytes>>(row + j);
    storev(row + j, cv != 0.0 ? cv : rv);
  }
  for (; j < len; ++j)
    if (c[j] != 0.0) row[j] = c[j];
}

// Where rows lie in memory: the held rows lo.. one after the other from
// word 0 of `base`, and a run of staged rows from slo at word sat (the rows
// before a window that the window cannot keep). K(i, col) of a row i lies
// at base[off(i) + col] for i <= col <= i + MBAND - 1.
struct Rows {
  double* base = nullptr;
  std::int32_t neq = 0, mband = 0;
  std::int32_t lo = 1;
  std::int32_t slo = 0;
  std::int64_t sat = 0;

  std::int64_t off(std::int32_t i) const {
    const std::int64_t first = i >= lo ? static_cast<std::int64_t>(i - lo) * mband
                                       : sat + static_cast<std::int64_t>(i - slo) * mband;
    return first - i;
  }
  double* row(std::int32_t i) const { return base + (off(i) + i); }
  std::int32_t end(std::int32_t p) const { return std::min(p + mband - 1, neq); }  // the last row pivot p reaches
};

// A block of pivots q0.. whose rows have formed their multipliers: the
// multiplier of pivot q0+k for row i at mult[k*MBAND + (i - q0 - k)], or,
// without `mult`, the pivot row's word divided by its pivot (the same
// division); which of them eliminate (a pivot of exactly 0.0 or NaN does
// not, nor row NEQ).
struct Pivots {
  std::int32_t q0 = 0;
  const double* mult = nullptr;
  int active[BLOCK];
  int nactive = 0;
};

GRUV_INLINE Pivots pivots_of(const Rows& L, std::int32_t q0, std::int32_t q1, const double* mult) {
  Pivots P;
  P.q0 = q0;
  P.mult = mult;
  for (std::int32_t p = q0; p < q1; ++p)
    if (p < L.neq && !skipped_pivot(L.row(p)[0])) P.active[P.nactive++] = p - q0;
  return P;
}

GRUV_INLINE double multiplier(const Rows& L, const Pivots& P, int k, std::int32_t i) {
  const std::int32_t p = P.q0 + k;
  if (P.mult != nullptr) return P.mult[static_cast<std::size_t>(k) * static_cast<std::size_t>(L.mband) + (i - p)];
  const double* y = L.row(p);
  return y[i - p] / y[0];
}

// Row i after the pivots takes their updates, pivot by pivot for each word,
// skipping zero multipliers.
template <bool Fma, int Bytes>
GRUV_INLINE void row_updates(const Rows& L, const Pivots& P, std::int32_t i) {
  const double* src[BLOCK];
  double cs[BLOCK];
  int len[BLOCK];
  int m = 0;
  for (int a = 0; a < P.nactive; ++a) {
    const int k = P.active[a];
    const std::int32_t p = P.q0 + k;
    if (i > L.end(p)) continue;
    const double c = multiplier(L, P, k, i);
    if (c == 0.0) continue;
    src[m] = L.row(p) + (i - p);
    cs[m] = c;
    len[m] = L.end(p) - i + 1;
    ++m;
  }
  if (m == 0) return;
  // The lengths rise with the pivot: words [0, len(0)) take the updates of
  // all m pivots, a word past len(k-1) those of pivots k.. only.
  double* row = L.row(i);
  subtract_rank<Fma, Bytes>(m, row, src, cs, len[0]);
  for (int k = 1; k < m; ++k)
    for (int j = len[k - 1]; j < len[k]; ++j)
      for (int r = k; r < m; ++r) row[j] = madd<Fma>(-cs[r], src[r][j], row[j]);
}

// The updates of T rows i0.. from m pivots, every multiplier non-zero and
// every pivot reaching every row: a product of the T x m multipliers with
// the pivots' rows, the rows addressed by column (K(i, col) of target row r
// at band[xo[r] + col], of pivot k at band[yo[k] + col]; multiplier of row
// r and pivot k at ct[r*BLOCK + k]; pivot k's last column e[k], rising with
// k). Register tiles of T rows by NV vectors cover the columns that every
// pivot reaches right of the last row's diagonal; the rest goes pivot by
// pivot, so each word still takes the pivots in their order.
template <bool Fma, int Bytes, int T, int NV>
GRUV_INLINE void tile_updates(double* band, std::int32_t mband, bool masked, std::int32_t i0, const std::int64_t* xo,
                              const std::int64_t* yo, const double* ct, const std::int32_t* e, int m) {
  constexpr int w = W<Bytes>;
  const std::int32_t i1 = i0 + T - 1;
  V<Bytes> ncv[T * BLOCK];  // the multipliers negated in every lane, loaded whole in the tiles
  for (int r = 0; r < T; ++r)
    for (int k = 0; k < m; ++k) ncv[r * BLOCK + k] = splat<Bytes>(-ct[r * BLOCK + k]);
  const auto segment = [&](int r, int k, std::int32_t from, std::int32_t to) GRUV_INLINE_LAMBDA {
    if (to >= from)
      subtract_row<Fma, Bytes>(band + (xo[r] + from), band + (yo[k] + from), ct[r * BLOCK + k], to - from + 1);
  };
  // Left of column i1 each row's own diagonal bounds it.
  for (int k = 0; k < m; ++k)
    for (int r = 0; r < T - 1; ++r) segment(r, k, i0 + r, i1 - 1);
  std::int32_t col = i1;
  for (; col + NV * w - 1 <= e[0]; col += NV * w) {
    V<Bytes> acc[T][NV];
    for (int r = 0; r < T; ++r)
      for (int v = 0; v < NV; ++v) acc[r][v] = loadv<V<Bytes>>(band + (xo[r] + col + v * w));
    for (int k = 0; k < m; ++k) {
      V<Bytes> y[NV];
      for (int v = 0; v < NV; ++v) y[v] = loadv<V<Bytes>>(band + (yo[k] + col + v * w));
      for (int r = 0; r < T; ++r)
        for (int v = 0; v < NV; ++v) acc[r][v] = vmadd<Fma>(ncv[r * BLOCK + k], y[v], acc[r][v]);
    }
    for (int r = 0; r < T; ++r)
      for (int v = 0; v < NV; ++v) storev(band + (xo[r] + col + v * w), acc[r][v]);
  }
  // The rest of the columns, up to where each pivot reaches: whole tiles
  // whose lanes past a pivot's reach keep their words (the lanes past a
  // row's end read and write back words of the tile's next row, which these
  // updates do not change), while the tile's last row holds all its lanes,
  // so that no tile writes a row of another; then pivot by pivot.
  const std::int32_t last = i1 + mband - 1;  // the last column of the tile's last row
  for (; masked && col <= e[m - 1] && col + NV * w - 1 <= last; col += NV * w) {
    V<Bytes> acc[T][NV];
    for (int r = 0; r < T; ++r)
      for (int v = 0; v < NV; ++v) acc[r][v] = loadv<V<Bytes>>(band + (xo[r] + col + v * w));
    for (int k = 0; k < m; ++k) {
      if (e[k] < col) continue;
      V<Bytes> y[NV];
      I<Bytes> reach[NV];
      for (int v = 0; v < NV; ++v) {
        y[v] = loadv<V<Bytes>>(band + (yo[k] + col + v * w));
        reach[v] = lanes<Bytes>() + static_cast<std::int64_t>(col + v * w) <= static_cast<std::int64_t>(e[k]);
      }
      for (int r = 0; r < T; ++r)
        for (int v = 0; v < NV; ++v)
          acc[r][v] = reach[v] ? vmadd<Fma>(ncv[r * BLOCK + k], y[v], acc[r][v]) : acc[r][v];
    }
    for (int r = 0; r < T; ++r)
      for (int v = 0; v < NV; ++v) storev(band + (xo[r] + col + v * w), acc[r][v]);
  }
  for (int k = 0; k < m; ++k)
    for (int r = 0; r < T; ++r) segment(r, k, col, e[k]);
}

// Rows t0..t1-1 (all after the block) take the updates of block P: T rows
// at a time where every multiplier is non-zero, row by row elsewhere.
template <bool Fma, int Bytes, int T, int NV>
GRUV_INLINE void apply(const Rows& L, const Pivots& P, std::int32_t t0, std::int32_t t1) {
  if (P.nactive == 0) return;
  // Lanes past a row's band reach the next rows; with a band narrower than
  // two tiles they could reach the tile's own next row.
  const bool masked = L.mband > 2 * NV * W<Bytes> + BLOCK;
  const std::int32_t reach = std::min(t1 - 1, L.end(P.q0 + P.active[P.nactive - 1]));
  for (std::int32_t i0 = t0; i0 <= reach; i0 += T) {
    const std::int32_t rows = std::min(T, reach - i0 + 1);
    std::int64_t yo[BLOCK];
    std::int32_t e[BLOCK];
    double ct[T * BLOCK];
    int m = 0;
    bool whole = rows == T;
    for (int a = 0; a < P.nactive && whole; ++a) {
      const int k = P.active[a];
      const std::int32_t p = P.q0 + k;
      const int reached = std::min(rows, L.end(p) - i0 + 1);
      if (reached <= 0) continue;
      int nz = 0;
      for (int r = 0; r < reached; ++r) {
        const double c = multiplier(L, P, k, i0 + r);
        ct[r * BLOCK + m] = c;
        nz += c != 0.0;
      }
      if (nz == 0) continue;
      if (nz < rows) whole = false;
      yo[m] = L.off(p);
      e[m] = L.end(p);
      ++m;
    }
    if (!whole) {
      for (std::int32_t i = i0; i < i0 + rows; ++i) row_updates<Fma, Bytes>(L, P, i);
      continue;
    }
    if (m == 0) continue;
    std::int64_t xo[T];
    for (int r = 0; r < T; ++r) xo[r] = L.off(i0 + r);
    tile_updates<Fma, Bytes, T, NV>(L.base, L.mband, masked, i0, xo, yo, ct, e, m);
  }
}

// Rows g0..g1-1 of one group, every pivot block before them applied: each
// row in turn takes the updates of the group's pivots before it and gives
// its multipliers (into `mult`, MBAND words a row) and IEXT, up to its last
// non-zero multiplier. Row NEQ is no pivot (IEXT 0).
template <bool Fma, int Bytes>
GRUV_INLINE void factor(const Rows& L, std::int32_t g0, std::int32_t g1, double* mult, std::int32_t* iext) {
  Pivots self;
  self.q0 = g0;
  self.mult = mult;
  for (std::int32_t p = g0; p < g1; ++p) {
    row_updates<Fma, Bytes>(L, self, p);
    iext[p - 1] = 0;
    if (p >= L.neq) continue;
    const double* row = L.row(p);
    if (skipped_pivot(row[0])) continue;
    const int len = L.end(p) - p;
    double* c = mult + static_cast<std::size_t>(p - g0) * static_cast<std::size_t>(L.mband);
    divide_row<Bytes>(c + 1, row + 1, row[0], len);
    int last = len;
    while (last > 0 && c[last] == 0.0) --last;
    iext[p - 1] = last;
    self.active[self.nactive++] = p - g0;
  }
}

// Row p's multipliers into its words where they are not 0 (`c` its
// multipliers as factor gave them, or null: divided again into `scratch`).
template <int Bytes>
GRUV_INLINE void convert(const Rows& L, std::int32_t p, const double* c, double* scratch) {
  if (p >= L.neq) return;
  double* row = L.row(p);
  if (skipped_pivot(row[0])) return;
  const int len = L.end(p) - p;
  if (c == nullptr) {
    divide_row<Bytes>(scratch + 1, row + 1, row[0], len);
    c = scratch;
  }
  store_multipliers<Bytes>(row + 1, c + 1, len);
}

// The multipliers of the blocks still in use, kept from their elimination
// (one slot of G rows a block, taken in turn), when they take little room:
// a block's slot is reused only after every row it reaches is done.
struct Ring {
  int G = 0;
  std::int32_t slots = 0, mband = 0;
  std::vector<double> v;
  Ring(int g, std::int32_t mb) : G(g), slots((mb + 2 * g) / g + 2), mband(mb) {}
  static bool fits(int g, std::int32_t mb) {
    return static_cast<std::int64_t>((mb + 2 * g) / g + 2) * g * mb <= (std::int64_t{1} << 22);
  }
  double* slot(std::int32_t b) {
    if (v.empty()) v.resize(static_cast<std::size_t>(slots) * static_cast<std::size_t>(G) * static_cast<std::size_t>(mband));
    return v.data() + static_cast<std::size_t>(b % slots) * static_cast<std::size_t>(G) * static_cast<std::size_t>(mband);
  }
};

// Rows per group (a power of two from 16 up to BLOCK) and the threads worth
// starting: a group's last block waits on the group before it, so about
// 2 MBAND / (3 G) groups can be in work at once, and a group's work grows
// with MBAND^2: below some 64 band words a thread costs more in waiting than
// it gives. Neither changes a result.
int group_rows(std::int32_t mband, int threads) {
  int g = BLOCK;
  while (threads > 1 && g > 16 && 3 * g * threads > 2 * mband) g /= 2;
  return g;
}
int pipeline_threads(std::int32_t mband, int g, int threads, std::int32_t groups) {
  const std::int64_t busy = std::max<std::int64_t>(
      1, std::min<std::int64_t>(2 * static_cast<std::int64_t>(mband) / (3 * g), mband / 64));
  return static_cast<int>(std::max<std::int64_t>(1, std::min<std::int64_t>({threads, busy, groups})));
}

// One thread's work areas: a group's multipliers (without a ring) and a row
// divided again.
struct Scratch {
  std::vector<double> mult, row;
};

// The groups g0..g1-1 (group g holds rows 1 + g G .. min((g + 1) G, NEQ)),
// every block before group g0 done and the pivot rows from L.lo on held.
// Each group takes the blocks of the held rows that reach it in order
// (waiting for each), is eliminated, turns the rows whose reach ends in it
// into their multipliers, and counts as done: groups are done in order.
struct Pipeline {
  Rows L;
  int G = BLOCK;
  std::int32_t g1 = 0;
  std::int32_t* iext = nullptr;
  Ring* ring = nullptr;
  std::vector<Scratch>* scratch = nullptr;
  Progress done;
  std::atomic<std::int32_t> next{0};
};

template <bool Fma, int Bytes, int T, int NV>
GRUV_INLINE void pipeline_work(Pipeline& sh, int t) {
  const Rows& L = sh.L;
  const int G = sh.G;
  const auto mb = static_cast<std::size_t>(L.mband);
  Scratch& s = (*sh.scratch)[static_cast<std::size_t>(t)];
  std::int32_t ready = sh.done.count.load(std::memory_order_acquire);
  const auto need = [&](std::int32_t k) GRUV_INLINE_LAMBDA {
    if (k > ready) ready = sh.done.wait_for(k);
  };
  for (std::int32_t g; (g = sh.next.fetch_add(1, std::memory_order_relaxed)) < sh.g1;) {
    const std::int32_t r0 = 1 + g * G, r1 = std::min(r0 + G, L.neq + 1);
    const std::int32_t first = std::max(L.lo, r0 - L.mband + 1);
    for (std::int32_t b = (first - 1) / G; b < g; ++b) {
      need(b + 1);
      const std::int32_t q0 = 1 + b * G;
      apply<Fma, Bytes, T, NV>(L, pivots_of(L, q0, q0 + G, sh.ring != nullptr ? sh.ring->slot(b) : nullptr), r0, r1);
    }
    double* own = sh.ring != nullptr ? sh.ring->slot(g) : s.mult.data();
    factor<Fma, Bytes>(L, r0, r1, own, sh.iext);
    // The rows whose last target is in this group are no longer read by any
    // group: their multipliers go into their words.
    need(g);
    const std::int32_t c0 = std::max(L.lo, r0 - L.mband + 1);
    const std::int32_t c1 = r1 == L.neq + 1 ? r1 : std::max(c0, r1 - L.mband + 1);
    for (std::int32_t p = c0; p < c1; ++p) {
      const std::int32_t b = (p - 1) / G;
      const double* c = nullptr;
      if (sh.ring != nullptr) c = sh.ring->slot(b) + static_cast<std::size_t>(p - 1 - b * G) * mb;
      else if (b == g) c = own + static_cast<std::size_t>(p - r0) * mb;
      convert<Bytes>(L, p, c, s.row.data());
    }
    sh.done.publish(g + 1);
  }
}

// The staged rows q0..q1-1 applied to the groups g .. g1-1 of a run, each
// thread taking whole groups.
struct Stage {
  Rows L;
  int G = BLOCK;
  std::int32_t q0 = 0, q1 = 0, g1 = 0;
  std::atomic<std::int32_t> next{0};
};

template <bool Fma, int Bytes, int T, int NV>
GRUV_INLINE void stage_work(Stage& sh, int) {
  const Rows& L = sh.L;
  const int G = sh.G;
  for (std::int32_t g; (g = sh.next.fetch_add(1, std::memory_order_relaxed)) < sh.g1;) {
    const std::int32_t r0 = 1 + g * G, r1 = std::min(r0 + G, L.neq + 1);
    const std::int32_t from = 1 + ((std::max(r0 - L.mband + 1, 1) - 1) / G) * G;
    for (std::int32_t p = std::max(sh.q0, from); p < sh.q1; p += G)
      apply<Fma, Bytes, T, NV>(L, pivots_of(L, p, std::min(p + G, sh.q1), nullptr), r0, r1);
  }
}

// Rows p0..p1-1 whose reach ends before row `before` turned into their
// multipliers (divided again).
template <int Bytes>
GRUV_INLINE bool convert_rows(const Rows& L, std::int32_t p0, std::int32_t p1, std::int32_t before, double* scratch) {
  bool any = false;
  for (std::int32_t p = p0; p < p1; ++p)
    if (L.end(p) < before) {
      convert<Bytes>(L, p, nullptr, scratch);
      any = true;
    }
  return any;
}

// Out-of-core elimination, row by row through the two row buffers: row n in
// ROWBUF1, each row it updates in ROWBUF2, read and written back by record.
template <bool Fma, int Bytes>
GRUV_INLINE void tria_records_body(solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband,
                                   std::int32_t* iext, double* buf1, double* buf2) {
  const std::span<double> row1(buf1, static_cast<std::size_t>(mband));
  const std::span<double> row2(buf2, static_cast<std::size_t>(mband));
  for (std::int32_t n = 1; n <= neq - 1; ++n) {
    const std::int32_t mr = std::min(mband, neq - n + 1);
    iext[n - 1] = 0;
    f.read(n, row1);
    if (skipped_pivot(buf1[0])) continue;
    int last = 0;
    for (int l = 2; l <= mr; ++l) {
      const double c = buf1[l - 1] / buf1[0];
      if (c == 0.0) continue;
      const std::int32_t i = n + l - 1;
      f.read(i, row2);
      subtract_row<Fma, Bytes>(buf2, buf1 + (l - 1), c, mr - l + 1);
      buf1[l - 1] = c;
      f.write(i, row2);
      last = l - 1;
    }
    f.write(n, row1);
    iext[n - 1] = last;
  }
  iext[neq - 1] = 0;
}

// Forward reduction of row n (its words r), then the back-substitution of
// row n; the sum of each row runs in 64-byte vectors whatever the copy's
// width, so the fused copies agree.
template <class C>
GRUV_INLINE void forward_row(std::int32_t n, std::int32_t neq, const double* r, double* rhs, const std::int32_t* iext) {
  const double q = rhs[n - 1];
  if (r[0] != 0.0) rhs[n - 1] = q / r[0];
  if (n < neq) subtract_row<C::fma, C::bytes>(rhs + n, r + 1, q, iext[n - 1]);
}
template <class C>
GRUV_INLINE void back_row(std::int32_t n, const double* r, double* rhs, const std::int32_t* iext) {
  rhs[n - 1] = rhs[n - 1] - simd::dot<C>(r + 1, rhs + n, iext[n - 1]);
}

// Forward reduction and back-substitution over the rows that row(n) gives.
template <class C, class Row>
GRUV_INLINE void backs_body(std::int32_t neq, double* rhs, const std::int32_t* iext, Row row) {
  for (std::int32_t n = 1; n <= neq; ++n) forward_row<C>(n, neq, row(n), rhs, iext);
  for (std::int32_t n = neq - 1; n >= 1; --n) back_row<C>(n, row(n), rhs, iext);
}

// The same through a window: the rows read forward a run at a time (the
// first run the short one, so that the window ends holding a whole run),
// then backward, starting with the last run, which the window still holds.
template <class C>
GRUV_INLINE bool backs_window_body(RowStream& io, std::int32_t neq, std::int32_t mband, double* rhs,
                                   const std::int32_t* iext, double* window, std::int64_t words) {
  const auto run = static_cast<std::int32_t>(std::min<std::int64_t>(words / mband, neq));
  if (run < 1) return false;
  const auto row = [&](std::int32_t a, std::int32_t n) GRUV_INLINE_LAMBDA {
    return window + static_cast<std::size_t>(n - a) * static_cast<std::size_t>(mband);
  };
  std::int32_t a = 1;
  for (std::int32_t b = 1 + (neq - 1) % run + 1;; a = b, b += run) {
    io.read(a, b - a, window);
    for (std::int32_t n = a; n < b; ++n) forward_row<C>(n, neq, row(a, n), rhs, iext);
    if (b == neq + 1) break;
  }
  for (std::int32_t b = neq;;) {
    for (std::int32_t n = b - 1; n >= a; --n) back_row<C>(n, row(a, n), rhs, iext);
    b = a;
    if (b <= 1) break;
    a = std::max(1, b - run);
    io.read(a, b - a, window);
  }
  return true;
}

// One copy of the kernels for an instruction set: fused or not, the vector
// width, and the register tile of the updates (T rows by NV vectors).
#define GRUV_PX_BAND_COPY(ISA, ATTR, T, NV)                                                                       \
  ATTR void pipeline_work_##ISA(Pipeline& sh, int t) {                                                            \
    using C = simd::Copy<Isa::ISA>;                                                                               \
    pipeline_work<C::fma, C::bytes, T, NV>(sh, t);                                                                \
  }                                                                                                               \
  ATTR void stage_work_##ISA(Stage& sh, int t) {                                                                  \
    using C = simd::Copy<Isa::ISA>;                                                                               \
    stage_work<C::fma, C::bytes, T, NV>(sh, t);                                                                   \
  }                                                                                                               \
  ATTR bool convert_rows_##ISA(const Rows& L, std::int32_t p0, std::int32_t p1, std::int32_t before,             \
                               double* scratch) {                                                                 \
    return convert_rows<simd::Copy<Isa::ISA>::bytes>(L, p0, p1, before, scratch);                                 \
  }                                                                                                               \
  ATTR void tria_records_##ISA(solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband,               \
                               std::int32_t* iext, double* buf1, double* buf2) {                                  \
    using C = simd::Copy<Isa::ISA>;                                                                               \
    tria_records_body<C::fma, C::bytes>(f, neq, mband, iext, buf1, buf2);                                         \
  }                                                                                                               \
  ATTR void backs_in_core_##ISA(const double* band, std::int32_t neq, std::int32_t mband, double* rhs,            \
                                const std::int32_t* iext) {                                                       \
    backs_body<simd::Copy<Isa::ISA>>(neq, rhs, iext,                                                              \
                                     [&](std::int32_t n) GRUV_INLINE_LAMBDA { return band + at(n, mband); });     \
  }                                                                                                               \
  ATTR void backs_records_##ISA(solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband, double* rhs, \
                                const std::int32_t* iext, double* buf) {                                          \
    const std::span<double> row(buf, static_cast<std::size_t>(mband));                                            \
    backs_body<simd::Copy<Isa::ISA>>(neq, rhs, iext, [&](std::int32_t n) GRUV_INLINE_LAMBDA {                     \
      f.read(n, row);                                                                                             \
      return static_cast<const double*>(buf);                                                                     \
    });                                                                                                           \
  }                                                                                                               \
  ATTR bool backs_window_##ISA(RowStream& io, std::int32_t neq, std::int32_t mband, double* rhs,                  \
                               const std::int32_t* iext, double* window, std::int64_t words) {                    \
    return backs_window_body<simd::Copy<Isa::ISA>>(io, neq, mband, rhs, iext, window, words);                     \
  }

GRUV_PX_BAND_COPY(base, , 2, 2)
#if GRUV_HAVE_TARGETS
GRUV_PX_BAND_COPY(avx2, GRUV_TARGET_AVX2, 4, 2)
GRUV_PX_BAND_COPY(avx512, GRUV_TARGET_AVX512, 4, 4)
#endif
#undef GRUV_PX_BAND_COPY

Isa usable(Isa isa) { return std::min(isa, simd::best_isa()); }

// The elimination's per-thread work in one copy.
struct Kernels {
  void (*pipeline)(Pipeline&, int);
  void (*stage)(Stage&, int);
  bool (*convert_rows)(const Rows&, std::int32_t, std::int32_t, std::int32_t, double*);
};
Kernels kernels(Isa isa) {
  switch (usable(isa)) {
#if GRUV_HAVE_TARGETS
    case Isa::avx512: return {pipeline_work_avx512, stage_work_avx512, convert_rows_avx512};
    case Isa::avx2: return {pipeline_work_avx2, stage_work_avx2, convert_rows_avx2};
#endif
    default: return {pipeline_work_base, stage_work_base, convert_rows_base};
  }
}

// The groups g0..g1-1 of rows L on `threads` threads.
void run_pipeline(const Kernels& k, const Rows& L, int G, std::int32_t g0, std::int32_t g1, std::int32_t* iext,
                  Ring* ring, int threads, std::vector<Scratch>& scratch) {
  if (g1 <= g0) return;
  threads = std::max(1, std::min<int>(threads, g1 - g0));
  const auto mb = static_cast<std::size_t>(L.mband);
  if (scratch.size() < static_cast<std::size_t>(threads)) scratch.resize(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    Scratch& s = scratch[static_cast<std::size_t>(t)];
    if (ring == nullptr && s.mult.size() < static_cast<std::size_t>(G) * mb) s.mult.resize(static_cast<std::size_t>(G) * mb);
    if (s.row.size() < mb) s.row.resize(mb);
  }
  Pipeline sh;
  sh.L = L;
  sh.G = G;
  sh.g1 = g1;
  sh.iext = iext;
  sh.ring = ring;
  sh.scratch = &scratch;
  sh.done.count.store(g0, std::memory_order_relaxed);
  sh.next.store(g0, std::memory_order_relaxed);
  auto job = [&](int t) { k.pipeline(sh, t); };
  solver::parallel_run(threads, job);
}

std::unique_ptr<Ring> ring_for(int G, std::int32_t mband) {
  return Ring::fits(G, mband) ? std::make_unique<Ring>(G, mband) : nullptr;
}

}  // namespace

void tria_in_core(Isa isa, double* band, std::int32_t neq, std::int32_t mband, std::int32_t* iext, int threads) {
  if (neq <= 0) return;
  threads = std::max(threads, 1);
  const Rows L{band, neq, mband, 1, 0, 0};
  const int G = group_rows(mband, threads);
  const std::int32_t groups = (neq + G - 1) / G;
  const std::unique_ptr<Ring> ring = ring_for(G, mband);
  std::vector<Scratch> scratch;
  run_pipeline(kernels(isa), L, G, 0, groups, iext, ring.get(), pipeline_threads(mband, G, threads, groups), scratch);
}

// Out of core through a window of `words` words, in runs of whole groups.
// When the window holds a group's reach before it and at least as many rows
// again, it slides: each run reads the next rows behind the rows it keeps,
// is eliminated (the kept rows' blocks applied first), writes the rows that
// no later row reads and moves the rest to the window's start: every row is
// read and written once. Otherwise the window holds a run of target rows and
// a stage: the rows before the run that reach it are read again, a stage at
// a time (on the threads, each thread its own groups of the run), the rows
// that reach no further are turned into their multipliers and written back;
// then the run is eliminated and written.
bool tria_window(Isa isa, RowStream& io, std::int32_t neq, std::int32_t mband, std::int32_t* iext, double* window,
                 std::int64_t words, int threads) {
  if (neq <= 0) return true;
  threads = std::max(threads, 1);
  const Kernels k = kernels(isa);
  // The pivot rows' vectors may read some words past a row's end.
  const std::int64_t capacity = (words - kWindowPad) / mband;  // rows the window holds
  int G = group_rows(mband, threads);
  while (G > 4 && capacity < 4 * G) G /= 2;
  if (capacity < 2 * G) return false;
  const auto mb = static_cast<std::size_t>(mband);
  const auto block_start = [&](std::int32_t n) { return 1 + ((std::max(n, 1) - 1) / G) * G; };
  const std::int32_t keep = block_start(mband + G) + G;  // the most rows a run keeps, rounded up
  std::vector<Scratch> scratch;
  if (capacity >= 2 * static_cast<std::int64_t>(keep)) {
    const std::unique_ptr<Ring> ring = ring_for(G, mband);
    const int nthreads = pipeline_threads(mband, G, threads, (neq + G - 1) / G);
    const auto room = static_cast<std::int32_t>(std::min<std::int64_t>(capacity / G * G, neq + G));
    Rows L{window, neq, mband, 1, 0, 0};
    std::int32_t a = 1;  // the next row to read; rows L.lo..a-1 are held and eliminated
    for (;;) {
      const std::int32_t b = std::min(neq + 1, L.lo + room);
      io.read(a, b - a, L.row(a));
      io.fresh(a, b - a, L.row(a));
      run_pipeline(k, L, G, (a - 1) / G, (b - 1 + G - 1) / G, iext, ring.get(), nthreads, scratch);
      if (b == neq + 1) {
        io.write(L.lo, b - L.lo, L.row(L.lo));
        return true;
      }
      const std::int32_t lo = block_start(b - mband + 1);
      io.write(L.lo, lo - L.lo, L.row(L.lo));
      std::memmove(window, L.row(lo), static_cast<std::size_t>(b - lo) * mb * sizeof(double));
      L.lo = lo;
      a = b;
    }
  }
  // The stage: at least a group, at most a quarter of the window.
  const std::int32_t stage = std::max<std::int32_t>(G, static_cast<std::int32_t>(capacity / 4 / G * G));
  const auto run = static_cast<std::int32_t>((capacity - stage) / G * G);
  if (run < G) return false;
  double* staged = window + static_cast<std::size_t>(run) * mb;
  std::vector<double> divided(mb);
  for (std::int32_t a = 1; a <= neq; a += run) {
    const std::int32_t b = std::min(neq + 1, a + run);
    Rows L{window, neq, mband, a, 0, static_cast<std::int64_t>(run) * mband};
    io.read(a, b - a, L.row(a));
    io.fresh(a, b - a, L.row(a));
    const std::int32_t g0 = (a - 1) / G, g1 = (b - 1 + G - 1) / G;
    for (std::int32_t q0 = block_start(a - mband + 1); q0 < a; q0 += stage) {
      const std::int32_t q1 = std::min(a, q0 + stage);
      L.slo = q0;
      io.read(q0, q1 - q0, staged);
      Stage sh;
      sh.L = L;
      sh.G = G;
      sh.q0 = q0, sh.q1 = q1, sh.g1 = g1;
      sh.next.store(g0, std::memory_order_relaxed);
      auto job = [&](int t) { k.stage(sh, t); };
      solver::parallel_run(std::max(1, std::min<int>(threads, g1 - g0)), job);
      // The staged rows whose reach ends in this run.
      if (k.convert_rows(L, std::max(q0, a - mband + 1), q1, b, divided.data())) io.write(q0, q1 - q0, staged);
    }
    run_pipeline(k, L, G, g0, g1, iext, nullptr, pipeline_threads(mband, G, threads, g1 - g0), scratch);
    io.write(a, b - a, L.row(a));
  }
  return true;
}

#if GRUV_HAVE_TARGETS
#define GRUV_PX_BAND_DISPATCH(NAME, ...)                           \
  switch (usable(isa)) {                                           \
    case Isa::avx512: return NAME##_avx512(__VA_ARGS__);           \
    case Isa::avx2: return NAME##_avx2(__VA_ARGS__);               \
    default: return NAME##_base(__VA_ARGS__);                      \
  }
#else
#define GRUV_PX_BAND_DISPATCH(NAME, ...) return (void)isa, NAME##_base(__VA_ARGS__);
#endif

void tria_records(Isa isa, solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband, std::int32_t* iext,
                  double* buf1, double* buf2) {
  if (neq <= 0) return;
  GRUV_PX_BAND_DISPATCH(tria_records, f, neq, mband, iext, buf1, buf2)
}
void backs_in_core(Isa isa, const double* band, std::int32_t neq, std::int32_t mband, double* rhs,
                   const std::int32_t* iext) {
  if (neq <= 0) return;
  GRUV_PX_BAND_DISPATCH(backs_in_core, band, neq, mband, rhs, iext)
}
void backs_records(Isa isa, solver::RecordFile<double>& f, std::int32_t neq, std::int32_t mband, double* rhs,
                   const std::int32_t* iext, double* buf) {
  if (neq <= 0) return;
  GRUV_PX_BAND_DISPATCH(backs_records, f, neq, mband, rhs, iext, buf)
}
bool backs_window(Isa isa, RowStream& rows, std::int32_t neq, std::int32_t mband, double* rhs,
                  const std::int32_t* iext, double* window, std::int64_t words) {
  if (neq <= 0) return true;
  GRUV_PX_BAND_DISPATCH(backs_window, rows, neq, mband, rhs, iext, window, words)
}
#undef GRUV_PX_BAND_DISPATCH

}  // namespace solver::px::band_kernels
