/*
 * Small kernels over raw arrays that the caller owns and sizes; nothing is allocated and no state
 * is kept between calls. The zeroing and copy routines guard the count and then use standard fills
 * and copies. The dot products pass through simd::run with the instruction set from simd::isa(),
 * while scaling, the matrix products and POPS are plain loops. In both products C must not overlap
 * A or B, since its entries are written while the inputs are still being read.
 */
#include "solver/core/eqsolve/array_utils.h"

#include <algorithm>

#include "solver/core/eqsolve/simd.h"

namespace solver {

void BZERO(float* a, std::int32_t n) {
  if (n > 0) std::fill_n(a, n, 0.0f);
}
void DBZERO(double* a, std::int32_t n) {
  if (n > 0) std::fill_n(a, n, 0.0);
}
void DZERO(double* a, std::int32_t n) { DBZERO(a, n); }
void BZER8(float* a, std::int64_t n) {
  if (n > 0) std::fill_n(a, n, 0.0f);
}
void DBZER8(double* a, std::int64_t n) {
  if (n > 0) std::fill_n(a, n, 0.0);
}

namespace {
template <class T>
void copy_row(T* tab, std::int32_t n, T* buf, std::int32_t idir) {
  if (n <= 0) return;
  if (idir == 0)
    std::copy_n(tab, n, buf);
  else
    std::copy_n(buf, n, tab);
}
}  // namespace

void WREAD(float* tab, std::int32_t n, float* buf, std::int32_t idir) { copy_row(tab, n, buf, idir); }
void WRID3(std::int32_t* tab, std::int32_t n, std::int32_t* buf, std::int32_t idir) {
  copy_row(tab, n, buf, idir);
}

void VSCALE(float* v, float s, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) v[i] = s * v[i];
}

float ZZDOT(const float* a, const float* b, std::int32_t n) {
  if (n <= 0) return 0.0f;
  return simd::run(simd::isa(), [&](auto c) GRUV_INLINE_LAMBDA { return simd::dot<decltype(c)>(a, b, n); });
}
double DBZZDOT(const double* a, const double* b, std::int32_t n) {
  if (n <= 0) return 0.0;
  return simd::run(simd::isa(), [&](auto c) GRUV_INLINE_LAMBDA { return simd::dot<decltype(c)>(a, b, n); });
}
void DOT(const float* a, const float* b, float& s, std::int32_t n) { s = ZZDOT(a, b, n); }

void DBMULT1(const float* a, std::int32_t lda, std::int32_t nr, std::int32_t nk, const double* b,
             std::int32_t ldb, std::int32_t nc, double fac, double* c) {
  if (nr <= 0 || nc <= 0) return;
  for (std::int32_t i = 0; i < nc; ++i)
    for (std::int32_t j = 0; j < nr; ++j) {
      // With nk of 0 or less the sum stays 0 and the entry is still written, as fac * 0.
      double s = 0.0;
      for (std::int32_t l = 0; l < nk; ++l)
        s += static_cast<double>(a[static_cast<std::int64_t>(l) * lda + j]) * b[static_cast<std::int64_t>(i) * ldb + l];
      // The index is widened before multiplying: i = 50000 with lda = 50000 gives 2.5E9, beyond 32
      // bits.
      c[static_cast<std::int64_t>(i) * lda + j] = fac * s;
    }
}

void DBLEMT(const double* a, std::int32_t lda, std::int32_t nr, std::int32_t nk, const double* b,
            std::int32_t ldb, std::int32_t nc, float fac, double* c) {
  if (nr <= 0 || nc <= 0) return;
  for (std::int32_t i = 0; i < nc; ++i) {
    double* ci = c + static_cast<std::int64_t>(i) * lda;
    // Clears only the nr rows in use, so words nr to lda - 1 of the column keep their values.
    std::fill_n(ci, nr, 0.0);
    for (std::int32_t l = 0; l < nk; ++l) {
      const double bl = b[static_cast<std::int64_t>(i) * ldb + l];
      const double* al = a + static_cast<std::int64_t>(l) * lda;
      for (std::int32_t j = 0; j < nr; ++j) ci[j] += al[j] * bl;
    }
    const double f = fac;
    for (std::int32_t j = 0; j < nr; ++j) ci[j] *= f;
  }
}

// Adds to the caller's s, so s must be set beforehand. Note that c1 goes with b: s = 1, v = 2, a =
// 3, b = 4, c1 = 10, c2 = 100 gives 1 + 2 * (300 + 40) = 681.
void POPS(float& s, const float* v, const float* a, const float* b, std::int32_t n, float c1, float c2) {
  for (std::int32_t i = 0; i < n; ++i) s += v[i] * (c2 * a[i] + c1 * b[i]);
}

}  // namespace solver
