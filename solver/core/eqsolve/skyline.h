// A skyline matrix as the equation solvers take it: its profile words, its
// diagonal addresses, the equation count and, by the element type, its
// precision.
//
// Storage as in skyline_assembly.h: upper points at word 1 of the profile,
// maxa at MAXA(1) (1-based diagonal addresses, 64-bit). The symmetric form
// holds the upper triangle; the non-symmetric form a second profile (lower,
// entry (j,i) for i < j in the word that mirrors (i,j)); the diagonal form
// one word per equation (maxa unused).
#pragma once

#include <cstdint>
#include <type_traits>

namespace solver {

enum class SkylineForm : std::int32_t { symmetric = 0, unsymmetric = 1, diagonal = 2 };

template <class T>
struct Skyline {
  T* upper = nullptr;
  T* lower = nullptr;  // non-symmetric form only
  const std::int64_t* maxa = nullptr;
  std::int32_t neq = 0;
  SkylineForm form = SkylineForm::symmetric;

  // Words of one profile (NAD).
  std::int64_t words() const { return neq > 0 && maxa != nullptr ? maxa[neq - 1] : 0; }
  operator Skyline<const T>() const
    requires(!std::is_const_v<T>)
  {
    return {upper, lower, maxa, neq, form};
  }
};

// The global storage by NSYM (0, 1 or 2): the second profile from word
// nad + 1.
template <class T>
Skyline<T> skyline_of(T* a, const std::int64_t* maxa, std::int32_t neq, std::int64_t nad, std::int32_t nsym) {
  return {a, nsym == 1 ? a + nad : nullptr, maxa, neq, static_cast<SkylineForm>(nsym)};
}

// Factorise in place (symmetric: L D L^T; non-symmetric: L U; diagonal:
// nothing) on `threads` threads, 0 for the suite's thread setting. The
// factors do not depend on the thread count. A view without its words or
// addresses (for its form) throws std::invalid_argument; an invalid
// GRUV_THREADS throws platform::ThreadSettingError.
void factorise(const Skyline<float>& k, int threads = 0);
void factorise(const Skyline<double>& k, int threads = 0);
// v = K^-1 v with the factors of K (diagonal form: v(n) / K(n)). A profile
// of 2^19 words or more is solved on `threads` threads (0: the suite's
// setting); the solution does not depend on the thread count.
void solve(const Skyline<const float>& k, float* v, int threads = 0);
void solve(const Skyline<const double>& k, double* v, int threads = 0);

}  // namespace solver
