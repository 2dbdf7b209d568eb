// The kernel copies of the equation solvers, and the inner-product and
// update helpers they share.
//
// Every hot kernel is compiled in three copies: AVX-512 and AVX2, both with
// fused multiply-add, and the x86-64 baseline. simd::isa() picks the copy
// (GRUV_ISA, else the processor's best); run() calls a kernel's copy.
//
// The AVX-512 and AVX2 copies give bit-identical results by construction:
// - the suite is compiled with -ffp-contract=off and without any option that
//   reassociates, so each copy performs the source's operations in the
//   source's order, and a product is fused with a sum only where the source
//   says so (madd, vmadd, wmadd: fused in both copies, a rounded product and
//   a sum in the baseline);
// - sums over vectors run in 64-byte values (Wide: 8 doubles or 16 floats)
//   whatever the copy's vector width, and a kernel whose tiles follow the
//   width never lets the width change the order of a sum.
// The baseline rounds every product, so its last digits may differ.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "runtime/platform/isa.h"

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(GRUV_NO_CLONES)
#include <immintrin.h>  // declares the vector builtins of vfma and splat
#define GRUV_HAVE_TARGETS 1
// The AVX-512 copy has the same fused forms as the AVX2 one (FMA), at every
// vector width.
#define GRUV_TARGET_AVX512 __attribute__((target("avx512f,avx2,fma")))
#define GRUV_TARGET_AVX2 __attribute__((target("avx2,fma")))
#else
#define GRUV_HAVE_TARGETS 0
#endif
#define GRUV_INLINE inline __attribute__((always_inline))
#define GRUV_INLINE_LAMBDA __attribute__((always_inline))

namespace solver::simd {

using platform::Isa;

// The best copy this processor runs (the baseline where the copies are not
// compiled).
inline Isa best_isa() {
#if GRUV_HAVE_TARGETS
  static const Isa best = platform::processor_isa();
  return best;
#else
  return Isa::base;
#endif
}

namespace detail {
inline std::atomic<int> active_copy{-1};  // -1: not read yet
}  // namespace detail

// The copy the kernels take: GRUV_ISA, else the processor's best (throws
// platform::IsaSettingError for a refused GRUV_ISA).
inline Isa isa() {
  int a = detail::active_copy.load(std::memory_order_relaxed);
  if (a < 0) {
    a = static_cast<int>(std::min(platform::isa_setting(), best_isa()));
    detail::active_copy.store(a, std::memory_order_relaxed);
  }
  return static_cast<Isa>(a);
}

// For tests and benchmarks: the kernels take copy `want` (at most the
// processor's best) from now on; returns the copy they took before.
inline Isa use_isa(Isa want) {
  const Isa before = isa();
  detail::active_copy.store(static_cast<int>(std::min(want, best_isa())), std::memory_order_relaxed);
  return before;
}

// One copy of the kernels: whether it fuses multiply-adds, and its vector
// width in bytes.
template <Isa I>
struct Copy {
  static constexpr Isa isa = I;
  static constexpr bool fma = I != Isa::base;
  static constexpr int bytes = I == Isa::avx512 ? 64 : I == Isa::avx2 ? 32 : 16;
};

// f(Copy<I>{}) compiled for the copy's instruction set. f and what it
// calls must be always inlined (GRUV_INLINE, GRUV_INLINE_LAMBDA) to be
// compiled so.
#if GRUV_HAVE_TARGETS
template <class F>
GRUV_TARGET_AVX512 decltype(auto) run_avx512(F& f) {
  return f(Copy<Isa::avx512>{});
}
template <class F>
GRUV_TARGET_AVX2 decltype(auto) run_avx2(F& f) {
  return f(Copy<Isa::avx2>{});
}
#endif
template <class F>
decltype(auto) run_base(F& f) {
  return f(Copy<Isa::base>{});
}

// f in copy `isa` (at most the processor's best).
template <class F>
decltype(auto) run(Isa isa, F&& f) {
#if GRUV_HAVE_TARGETS
  switch (std::min(isa, best_isa())) {
    case Isa::avx512: return run_avx512(f);
    case Isa::avx2: return run_avx2(f);
    default: break;
  }
#endif
  return run_base(f);
}

// Vectors of a chosen width, for kernels whose lanes never meet in one sum
// (so that the width, which follows the instruction set, cannot change a
// result): Bytes 64 for AVX-512, 32 for AVX2, 16 for the baseline.
template <class T, int Bytes>
struct vec_n {
  typedef T type __attribute__((vector_size(Bytes)));
};
template <class T, int Bytes>
using vec_t = typename vec_n<T, Bytes>::type;
template <class V, class T>
GRUV_INLINE V loadv(const T* p) {
  V v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class V, class T>
GRUV_INLINE void storev(T* p, V v) {
  std::memcpy(p, &v, sizeof v);
}
template <class T>
using lane_t = std::remove_cvref_t<decltype(std::declval<T>()[0])>;

template <class V, std::size_t... I>
GRUV_INLINE V splat_lanes(lane_t<V> x, std::index_sequence<I...>) {
  return V{(static_cast<void>(I), x)...};
}
// x in every lane; the 32- and 64-byte vectors by one broadcast instruction
// (GCC would build them lane by lane from a scalar).
template <class V>
GRUV_INLINE V splat(lane_t<V> x) {
#if GRUV_HAVE_TARGETS
  using T = lane_t<V>;
  typedef T low __attribute__((vector_size(16)));
  constexpr bool f = std::is_same_v<T, float>, d = std::is_same_v<T, double>;
  if constexpr (sizeof(V) == 32 && f) return __builtin_ia32_vbroadcastss_ps256(low{x});
  else if constexpr (sizeof(V) == 32 && d) return __builtin_ia32_vbroadcastsd_pd256(low{x});
  else if constexpr (sizeof(V) == 64 && f) return __builtin_ia32_broadcastss512(low{x}, V{}, -1);
  else if constexpr (sizeof(V) == 64 && d) return __builtin_ia32_broadcastsd512(low{x}, V{}, -1);
  else
#endif
    return splat_lanes<V>(x, std::make_index_sequence<sizeof(V) / sizeof(x)>{});
}

// a * b + c lane by lane in one rounding: the copy's fused multiply-add
// instruction for its vectors (the fused copies alone call it).
template <class V>
GRUV_INLINE V vfma(V a, V b, V c) {
  using T = lane_t<V>;
#if GRUV_HAVE_TARGETS
  constexpr bool d = std::is_same_v<T, double>, f = std::is_same_v<T, float>;
  if constexpr (d && sizeof(V) == 16) return __builtin_ia32_vfmaddpd(a, b, c);
  else if constexpr (d && sizeof(V) == 32) return __builtin_ia32_vfmaddpd256(a, b, c);
  else if constexpr (d && sizeof(V) == 64) return __builtin_ia32_vfmaddpd512_mask(a, b, c, -1, _MM_FROUND_CUR_DIRECTION);
  else if constexpr (f && sizeof(V) == 16) return __builtin_ia32_vfmaddps(a, b, c);
  else if constexpr (f && sizeof(V) == 32) return __builtin_ia32_vfmaddps256(a, b, c);
  else if constexpr (f && sizeof(V) == 64) return __builtin_ia32_vfmaddps512_mask(a, b, c, -1, _MM_FROUND_CUR_DIRECTION);
  else
#endif
  {
    V r;
    for (int i = 0; i < static_cast<int>(sizeof(V) / sizeof(T)); ++i) r[i] = std::fma(a[i], b[i], c[i]);
    return r;
  }
}

// a * b + c, one rounding when Fma (the fused copies), a rounded product
// and a sum otherwise.
template <bool Fma, class T>
GRUV_INLINE T madd(T a, T b, T c) {
  if constexpr (!Fma) return a * b + c;
  else if constexpr (std::is_same_v<T, float>) return __builtin_fmaf(a, b, c);
  else return __builtin_fma(a, b, c);
}

// madd lane by lane.
template <bool Fma, class V>
GRUV_INLINE V vmadd(V a, V b, V c) {
  if constexpr (!Fma) return a * b + c;
  else return vfma(a, b, c);
}

// madd lane by lane with x for b in every lane.
template <bool Fma, class V>
GRUV_INLINE V vmadd(V a, lane_t<V> x, V c) {
  if constexpr (!Fma) return a * x + c;
  else return vfma(a, splat<V>(x), c);
}

// A 64-byte value (8 doubles or 16 floats) held as vectors of the copy's
// width NB: the sums of the inner products run lane by lane in these, so
// that every copy sums in the same order.
template <class T>
inline constexpr int lanes = 64 / static_cast<int>(sizeof(T));
template <class T, int NB>
struct Wide {
  using V = vec_t<T, NB>;
  static constexpr int parts = 64 / NB;
  static constexpr int per = NB / static_cast<int>(sizeof(T));
  V p[parts];
};
template <int NB, class T>
GRUV_INLINE Wide<T, NB> wload(const T* x) {
  Wide<T, NB> w;
  for (int j = 0; j < Wide<T, NB>::parts; ++j) w.p[j] = loadv<typename Wide<T, NB>::V>(x + j * Wide<T, NB>::per);
  return w;
}
template <int NB, class T>
GRUV_INLINE void wstore(T* x, const Wide<T, NB>& w) {
  for (int j = 0; j < Wide<T, NB>::parts; ++j) storev(x + j * Wide<T, NB>::per, w.p[j]);
}
template <int NB, class T>
GRUV_INLINE Wide<T, NB> wzero() {
  Wide<T, NB> w;
  for (int j = 0; j < Wide<T, NB>::parts; ++j) w.p[j] = typename Wide<T, NB>::V{};
  return w;
}
// s += a * b lane by lane (madd).
template <bool Fma, class T, int NB>
GRUV_INLINE void wmadd(Wide<T, NB>& s, const Wide<T, NB>& a, const Wide<T, NB>& b) {
  for (int j = 0; j < Wide<T, NB>::parts; ++j) s.p[j] = vmadd<Fma>(a.p[j], b.p[j], s.p[j]);
}
template <class T, int NB>
GRUV_INLINE Wide<T, NB> wadd(const Wide<T, NB>& a, const Wide<T, NB>& b) {
  Wide<T, NB> s;
  for (int j = 0; j < Wide<T, NB>::parts; ++j) s.p[j] = a.p[j] + b.p[j];
  return s;
}
// The sum of the lanes in a fixed order (pairwise halves).
template <class T, int NB>
GRUV_INLINE T hsum(const Wide<T, NB>& a) {
  constexpr int L = lanes<T>;
  T s[L];
  wstore(s, a);
  for (int w = L / 2; w >= 1; w /= 2)
    for (int i = 0; i < w; ++i) s[i] += s[i + w];
  return s[0];
}

// dot in steps, with the same operations in the same order: dot_advance
// runs dot's main loop over the pairs of vector chunks that end at or
// before `avail` (a prefix of that loop, continued by the next call),
// dot_finish the rest of it, the last chunk and the tail.
// The two sums are kept as plain words, which every copy reads alike.
template <class T>
struct DotState {
  T s0[lanes<T>] = {};
  T s1[lanes<T>] = {};
  std::int64_t k = 0;
};
template <class C, class T>
GRUV_INLINE void dot_advance(DotState<T>& st, const T* a, const T* b, std::int64_t n, std::int64_t avail) {
  constexpr int L = lanes<T>, NB = C::bytes;
  const std::int64_t lim = n < avail ? n : avail;
  std::int64_t k = st.k;
  if (k + 2 * L > lim) return;
  Wide<T, NB> s0 = wload<NB>(st.s0), s1 = wload<NB>(st.s1);
  for (; k + 2 * L <= lim; k += 2 * L) {
    wmadd<C::fma>(s0, wload<NB>(a + k), wload<NB>(b + k));
    wmadd<C::fma>(s1, wload<NB>(a + k + L), wload<NB>(b + k + L));
  }
  wstore(st.s0, s0);
  wstore(st.s1, s1);
  st.k = k;
}
template <class C, class T>
GRUV_INLINE T dot_finish(const DotState<T>& st, const T* a, const T* b, std::int64_t n) {
  constexpr int L = lanes<T>, NB = C::bytes;
  Wide<T, NB> s0 = wload<NB>(st.s0), s1 = wload<NB>(st.s1);
  std::int64_t k = st.k;
  for (; k + 2 * L <= n; k += 2 * L) {
    wmadd<C::fma>(s0, wload<NB>(a + k), wload<NB>(b + k));
    wmadd<C::fma>(s1, wload<NB>(a + k + L), wload<NB>(b + k + L));
  }
  if (k + L <= n) {
    wmadd<C::fma>(s0, wload<NB>(a + k), wload<NB>(b + k));
    k += L;
  }
  T s = hsum(wadd(s0, s1));
  for (; k < n; ++k) s = madd<C::fma>(a[k], b[k], s);
  return s;
}

// sum a[k]*b[k], k = 0..n-1
template <class C, class T>
GRUV_INLINE T dot(const T* a, const T* b, std::int64_t n) {
  return dot_finish<C>(DotState<T>{}, a, b, n);
}

// sum a[k]*b[-k], k = 0..n-1 (b runs backwards from b[0])
template <class C, class T>
GRUV_INLINE T dot_rev(const T* a, const T* b, std::int64_t n) {
  constexpr int L = lanes<T>, NB = C::bytes;
  using W = Wide<T, NB>;
  W s0 = wzero<NB, T>();
  std::int64_t k = 0;
  for (; k + L <= n; k += L) {
    T r[L];
    const T* q = b - k - (L - 1);
    for (int i = 0; i < L; ++i) r[i] = q[L - 1 - i];
    wmadd<C::fma>(s0, wload<NB>(a + k), wload<NB>(r));
  }
  T s = hsum(s0);
  for (; k < n; ++k) s = madd<C::fma>(a[k], b[-k], s);
  return s;
}

// y[k] -= c * x[k]
template <class C, class T>
GRUV_INLINE void axpy_sub(T* y, const T* x, T c, std::int64_t n) {
  for (std::int64_t k = 0; k < n; ++k) y[k] = madd<C::fma>(-c, x[k], y[k]);
}

}  // namespace solver::simd
