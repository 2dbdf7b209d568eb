// Inner-product and update kernels shared by the factorisations.
//
// The kernels work on fixed 64-byte vector values (8 doubles or 16 floats)
// through GCC vector extensions, whatever the instruction set they are
// compiled for, so every build sums in the same order. The hot functions are
// compiled in clones chosen at load time: AVX-512 and AVX2 with fused
// multiply-add (the two give bit-identical results), and the x86-64 baseline
// for processors without FMA.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && !defined(GRUV_NO_CLONES)
#define GRUV_CLONES __attribute__((target_clones("avx512f", "arch=haswell", "default")))
// Explicit copies for kernels whose register tiles differ by instruction set;
// the caller picks one with simd::isa().
#define GRUV_HAVE_TARGETS 1
#define GRUV_TARGET_AVX512 __attribute__((target("avx512f,avx2,fma")))
#define GRUV_TARGET_AVX2 __attribute__((target("avx2,fma")))
#else
#define GRUV_CLONES
#define GRUV_HAVE_TARGETS 0
#endif
#define GRUV_INLINE inline __attribute__((always_inline))
#define GRUV_INLINE_LAMBDA __attribute__((always_inline))

namespace solver::simd {

// Instruction sets with a kernel copy, in increasing order.
enum class Isa { base = 0, avx2 = 1, avx512 = 2 };

// The best instruction set of this processor that has a kernel copy.
inline Isa isa() {
#if GRUV_HAVE_TARGETS
  static const Isa best = __builtin_cpu_supports("avx512f") ? Isa::avx512
                          : (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) ? Isa::avx2
                                                                                               : Isa::base;
  return best;
#else
  return Isa::base;
#endif
}

typedef double vec_d __attribute__((vector_size(64)));
typedef float vec_f __attribute__((vector_size(64)));
template <class T>
struct vec_of;
template <>
struct vec_of<double> {
  using type = vec_d;
};
template <>
struct vec_of<float> {
  using type = vec_f;
};
template <class T>
using vec = typename vec_of<T>::type;
template <class T>
inline constexpr int lanes = 64 / static_cast<int>(sizeof(T));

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
GRUV_INLINE vec<T> load(const T* p) {
  vec<T> v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
GRUV_INLINE void store(T* p, vec<T> v) {
  std::memcpy(p, &v, sizeof v);
}
// Lane sum in a fixed order (pairwise halves).
template <class T, class V>
GRUV_INLINE T hsum_lanes(V v) {
  constexpr int L = lanes<T>;
  T s[L];
  for (int i = 0; i < L; ++i) s[i] = v[i];
  for (int w = L / 2; w >= 1; w /= 2)
    for (int i = 0; i < w; ++i) s[i] += s[i + w];
  return s[0];
}
GRUV_INLINE double hsum(vec_d v) { return hsum_lanes<double>(v); }
GRUV_INLINE float hsum(vec_f v) { return hsum_lanes<float>(v); }

// a * b + c, fused when Fma. Scalar sums that must round alike in every
// fused copy use it: left to contraction, the vectoriser of one copy may
// split a product from its sum where another's does not.
template <bool Fma, class T>
GRUV_INLINE T madd(T a, T b, T c) {
  if constexpr (Fma) return __builtin_fma(a, b, c);
  else return a * b + c;
}
template <>
GRUV_INLINE float madd<true, float>(float a, float b, float c) { return __builtin_fmaf(a, b, c); }


// dot in steps, with the same operations in the same order: dot_advance
// runs dot's main loop over the pairs of vector chunks that end at or
// before `avail` (a prefix of that loop, continued by the next call),
// dot_finish the rest of it, the last chunk and the tail.
// The two sums are kept as plain words: code compiled for another
// instruction set than the kernel's may hold the state (its vector
// alignment differs), and load/store copy them whatever the alignment.
template <class T>
struct DotState {
  T s0[lanes<T>] = {};
  T s1[lanes<T>] = {};
  std::int64_t k = 0;
};
template <class T>
GRUV_INLINE void dot_advance(DotState<T>& st, const T* a, const T* b, std::int64_t n, std::int64_t avail) {
  constexpr int L = lanes<T>;
  const std::int64_t lim = n < avail ? n : avail;
  std::int64_t k = st.k;
  if (k + 2 * L > lim) return;
  vec<T> s0 = load(st.s0), s1 = load(st.s1);
  for (; k + 2 * L <= lim; k += 2 * L) {
    s0 += load(a + k) * load(b + k);
    s1 += load(a + k + L) * load(b + k + L);
  }
  store(st.s0, s0);
  store(st.s1, s1);
  st.k = k;
}
template <bool Fma = false, class T>
GRUV_INLINE T dot_finish(const DotState<T>& st, const T* a, const T* b, std::int64_t n) {
  constexpr int L = lanes<T>;
  vec<T> s0 = load(st.s0), s1 = load(st.s1);
  std::int64_t k = st.k;
  for (; k + 2 * L <= n; k += 2 * L) {
    s0 += load(a + k) * load(b + k);
    s1 += load(a + k + L) * load(b + k + L);
  }
  if (k + L <= n) {
    s0 += load(a + k) * load(b + k);
    k += L;
  }
  T s = hsum(s0 + s1);
  for (; k < n; ++k) s = madd<Fma>(a[k], b[k], s);
  return s;
}

// sum a[k]*b[k], k = 0..n-1 (Fma: the tail fuses, see madd)
template <bool Fma = false, class T>
GRUV_INLINE T dot(const T* a, const T* b, std::int64_t n) {
  return dot_finish<Fma>(DotState<T>{}, a, b, n);
}

// sum a[k]*b[-k], k = 0..n-1 (b runs backwards from b[0])
template <class T>
GRUV_INLINE T dot_rev(const T* a, const T* b, std::int64_t n) {
  constexpr int L = lanes<T>;
  vec<T> s0{};
  std::int64_t k = 0;
  for (; k + L <= n; k += L) {
    vec<T> r;
    const T* q = b - k - (L - 1);
    for (int i = 0; i < L; ++i) r[i] = q[L - 1 - i];
    s0 += load(a + k) * r;
  }
  T s = hsum(s0);
  for (; k < n; ++k) s += a[k] * b[-k];
  return s;
}

// y[k] -= c * x[k]
template <class T>
GRUV_INLINE void axpy_sub(T* y, const T* x, T c, std::int64_t n) {
  for (std::int64_t k = 0; k < n; ++k) y[k] -= c * x[k];
}

}  // namespace solver::simd
