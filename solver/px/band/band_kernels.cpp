#include "solver/px/band/band_kernels.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

namespace solver::px::band_kernels {

namespace {

using simd::loadv;
using simd::madd;
using simd::storev;
using simd::vmadd;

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

// The pivots of one block in core: their multipliers (BLOCK rows of MBAND
// words, multiplier L of pivot k at mult[k*MBAND + L-1]) and which of them
// eliminate (a pivot of exactly 0.0 or NaN does not).
struct Block {
  double* band;
  std::int32_t neq, mband, p0, pe;
  const double* mult;
  int active[BLOCK];  // block index k of each eliminating pivot, in order
  int nactive;

  std::int32_t end(int k) const { return std::min(p0 + k + mband - 1, neq); }  // last column pivot k reaches
  double c(int k, std::int32_t i) const { return mult[static_cast<std::size_t>(k) * mband + (i - p0 - k)]; }
  // K(i, col) lies at band[off(i) + col] for i <= col <= i + MBAND - 1.
  std::int64_t off(std::int32_t i) const { return static_cast<std::int64_t>(i - 1) * (mband - 1) - 1; }
};

// Row i below the block takes the block's updates, pivot by pivot for each
// word, skipping zero multipliers.
template <bool Fma, int Bytes>
GRUV_INLINE void row_updates(const Block& b, std::int32_t i) {
  const double* src[BLOCK];
  double cs[BLOCK];
  int len[BLOCK];
  int m = 0;
  for (int a = 0; a < b.nactive; ++a) {
    const int k = b.active[a];
    const std::int32_t p = b.p0 + k;
    if (i > b.end(k)) continue;
    const double c = b.c(k, i);
    if (c == 0.0) continue;
    src[m] = b.band + at(p, b.mband) + (i - p);
    cs[m] = c;
    len[m] = b.end(k) - i + 1;
    ++m;
  }
  if (m == 0) return;
  // The lengths rise with the pivot: words [0, len(0)) take the updates of
  // all m pivots, a word past len(k-1) those of pivots k.. only.
  double* row = b.band + at(i, b.mband);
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
GRUV_INLINE void tile_updates(double* band, std::int64_t size, bool masked, std::int32_t i0, const std::int64_t* xo,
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
  // whose lanes past a pivot's reach keep their words (those lanes read and
  // write back words of the next rows, which these updates do not change),
  // while the tiles stay inside the band storage; then pivot by pivot.
  for (; masked && col <= e[m - 1] && xo[T - 1] + col + NV * w <= size; col += NV * w) {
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

// In-core elimination, BLOCK pivot rows at a time. For a block p0..pe each
// pivot row in turn takes the updates of the block's pivots before it and
// forms its multipliers; then the rows below the block take the block's
// updates (T rows at a time where every multiplier is non-zero, row by row
// elsewhere); last the multipliers are stored in their rows.
// Every word takes the updates of its pivots in their order, as in the
// row-by-row elimination.
template <bool Fma, int Bytes, int T, int NV>
GRUV_INLINE void tria_in_core_body(double* band, std::int32_t neq, std::int32_t mband, std::int32_t* iext,
                                   double* mult) {
  const std::int64_t size = static_cast<std::int64_t>(neq) * mband;
  // Lanes past a row's band reach the next rows; with a band narrower than
  // two tiles they could reach the tile's own next row.
  const bool masked = mband > 2 * NV * W<Bytes> + BLOCK;
  for (std::int32_t p0 = 1; p0 <= neq - 1; p0 += BLOCK) {
    Block b{band, neq, mband, p0, std::min(p0 + BLOCK - 1, neq - 1), mult, {}, 0};
    for (std::int32_t p = p0; p <= b.pe; ++p) {
      // Row p takes the updates of the block's pivots before it, then gives
      // its multipliers (and IEXT, up to the last non-zero one).
      row_updates<Fma, Bytes>(b, p);
      const int k = p - p0;
      const std::int32_t mr = std::min(mband, neq - p + 1);
      const double* row = band + at(p, mband);
      iext[p - 1] = 0;
      if (skipped_pivot(row[0])) continue;
      double* c = mult + static_cast<std::size_t>(k) * mband;
      divide_row<Bytes>(c + 1, row + 1, row[0], mr - 1);
      int last = mr - 1;
      while (last > 0 && c[last] == 0.0) --last;
      iext[p - 1] = last;
      b.active[b.nactive++] = k;
    }
    const std::int32_t reach = std::min(b.pe + mband - 1, neq);
    for (std::int32_t i0 = b.pe + 1; i0 <= reach; i0 += T) {
      const std::int32_t rows = std::min(T, reach - i0 + 1);
      std::int64_t yo[BLOCK];
      std::int32_t e[BLOCK];
      double ct[T * BLOCK];
      int m = 0;
      bool whole = rows == T;
      for (int a = 0; a < b.nactive && whole; ++a) {
        const int k = b.active[a];
        const int reached = std::min(rows, b.end(k) - i0 + 1);
        if (reached <= 0) continue;
        const double* ck = mult + static_cast<std::size_t>(k) * mband + (i0 - p0 - k);  // rows i0..
        int nz = 0;
        for (int r = 0; r < reached; ++r) {
          ct[r * BLOCK + m] = ck[r];
          nz += ck[r] != 0.0;
        }
        if (nz == 0) continue;
        if (nz < rows) whole = false;
        yo[m] = b.off(p0 + k);
        e[m] = b.end(k);
        ++m;
      }
      if (!whole) {
        for (std::int32_t i = i0; i < i0 + rows; ++i) row_updates<Fma, Bytes>(b, i);
        continue;
      }
      if (m == 0) continue;
      std::int64_t xo[T];
      for (int r = 0; r < T; ++r) xo[r] = b.off(i0 + r);
      tile_updates<Fma, Bytes, T, NV>(band, size, masked, i0, xo, yo, ct, e, m);
    }
    for (int a = 0; a < b.nactive; ++a) {
      const int k = b.active[a];
      const std::int32_t p = p0 + k;
      store_multipliers<Bytes>(band + at(p, mband) + 1, mult + static_cast<std::size_t>(k) * mband + 1,
                               b.end(k) - p);
    }
  }
  iext[neq - 1] = 0;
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

// Forward reduction and back-substitution over the rows that row(n) gives.
template <class C, class Row>
GRUV_INLINE void backs_body(std::int32_t neq, double* rhs, const std::int32_t* iext, Row row) {
  constexpr bool Fma = C::fma;
  constexpr int Bytes = C::bytes;
  for (std::int32_t n = 1; n <= neq; ++n) {
    const double* r = row(n);
    const double q = rhs[n - 1];
    if (r[0] != 0.0) rhs[n - 1] = q / r[0];
    if (n == neq) break;
    subtract_row<Fma, Bytes>(rhs + n, r + 1, q, iext[n - 1]);
  }
  // The sum of each row runs in 64-byte vectors whatever the copy's width,
  // so the fused copies agree.
  for (std::int32_t n = neq - 1; n >= 1; --n) {
    const double* r = row(n);
    rhs[n - 1] = rhs[n - 1] - simd::dot<C>(r + 1, rhs + n, iext[n - 1]);
  }
}

// One copy of the four kernels for an instruction set: fused or not, the
// vector width, and the register tile of the in-core updates (T rows by NV
// vectors).
#define GRUV_PX_BAND_COPY(ISA, ATTR, T, NV)                                                                       \
  ATTR void tria_in_core_##ISA(double* band, std::int32_t neq, std::int32_t mband, std::int32_t* iext,            \
                               double* mult) {                                                                    \
    using C = simd::Copy<Isa::ISA>;                                                                               \
    tria_in_core_body<C::fma, C::bytes, T, NV>(band, neq, mband, iext, mult);                                     \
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
  }

GRUV_PX_BAND_COPY(base, , 2, 2)
#if GRUV_HAVE_TARGETS
GRUV_PX_BAND_COPY(avx2, GRUV_TARGET_AVX2, 4, 2)
GRUV_PX_BAND_COPY(avx512, GRUV_TARGET_AVX512, 4, 4)
#endif
#undef GRUV_PX_BAND_COPY

Isa usable(Isa isa) { return std::min(isa, simd::best_isa()); }

}  // namespace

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

void tria_in_core(Isa isa, double* band, std::int32_t neq, std::int32_t mband, std::int32_t* iext, double* mult) {
  if (neq <= 0) return;
  GRUV_PX_BAND_DISPATCH(tria_in_core, band, neq, mband, iext, mult)
}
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
#undef GRUV_PX_BAND_DISPATCH

}  // namespace solver::px::band_kernels
