// Pieces the two advanced soil models share: the deviator and its invariants,
// the gradient of an invariant triple, the isotropic elastic matrix, the step
// fraction bisection, the sub-step count, the path line and the hand-back of
// the material matrix.
//
// Stress and strain vectors are in the models' form: compression positive,
// order 11, 22, 33, 12, 23, 31, shear stress as sqrt(2) tau and shear strain
// as gamma / sqrt(2).
#pragma once

#include <stdexcept>

namespace solver::advanced {

inline constexpr float SQRT2 = 1.4142135f;
inline constexpr float RSQRT2 = 0.70710677f;
inline constexpr float HALF_PI = 1.5707964f;

// Thrown by a corner kernel whose two-surface system has no unique solution;
// the entry ends the run with the model's message.
class NonuniqueMode : public std::runtime_error {
 public:
  NonuniqueMode() : std::runtime_error("nonunique corner mode") {}
};

// Deviator, adjugate of the deviator, J2 and J3 of a stress vector (unfloored).
struct Deviator {
  float P;
  float DEV[6];
  float ADJ[6];
  float J2, J3;
};
void deviator_terms(const float* SIG, Deviator& d);

// GRAD = D2 DEV - D3 ADJ - (D1 + D3 J2/3) delta: the gradient of a function
// of (I1, J2, J3) from the triple (-dF/dI1, dF/dJ2, -dF/dJ3).
void gradient_of_triple(float J2, float D1, float D2, float D3, const float* DEV, const float* ADJ,
                        float* GRAD);

// D (6 x 6) = the isotropic elastic matrix of E and NU in the models' form.
void isotropic_matrix(float E, float NU, float* D);

// Bisection on the fraction of a step in [0, 1]: halves the bracket while it
// is wider than 0.01, at most NITER times, and returns the last midpoint
// (0 when NITER < 1). f(R) <= 0 moves the lower end.
template <class F>
float bisect_fraction(int NITER, F&& f) {
  if (NITER < 1) return 0.0f;
  float low = 0.0f, up = 1.0f, r = 0.0f;
  for (int it = 0; it < NITER; ++it) {
    r = low + (up - low) * 0.5f;
    if (f(r) <= 0.0f)
      low = r;
    else
      up = r;
    if (up - low <= 0.01f) break;
  }
  return r;
}

// Sub-step count of one call from the words NSUBMN, NSUBMX, DEPSUB (31-33) and
// the largest component of the solver-form strain increment.
int substep_count(const float* PROPS, const float* deps6);

// The list-directed line " NPATH = " n on the console.
void write_path_line(int npath);
// Benchmarks measure the models with and without that line; the solver
// never switches it off.
void set_path_lines(bool on);

// DMATIP (N x N) = leading block of the 6 x 6 matrix, shear rows and columns
// scaled by PCFAC / sqrt(2).
void hand_back_matrix(const float* D6, int N, float PCFAC, float* DMATIP);

inline float dot6(const float* a, const float* b) {
  float s = 0.0f;
  for (int i = 0; i < 6; ++i) s += a[i] * b[i];
  return s;
}

// The trial of a single-surface kernel with flow direction b and the row
// t = a^T DE: DEP = DE - (DE b) t / den, DSIG = DEP DEPS, SIGT = SIG + DSIG.
void single_surface_trial(const float* DE, const float* b, const float* t, float den, const float* DEPS,
                          const float* SIG, float* DEP, float* DSIG, float* SIGT);

// The entry's end of a call: the update throws NonuniqueMode on a non-unique
// corner and returns false on a non-finite result; both end the run through
// the solver's fatal path with the model's line.
template <class Update>
void end_unless_sound(Update&& update, const char* corner_line, const char* nonfinite_line);

inline bool finite_all(const float* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!(v[i] - v[i] == 0.0f)) return false;
  return true;
}

[[noreturn]] void end_run(const char* line);

template <class Update>
void end_unless_sound(Update&& update, const char* corner_line, const char* nonfinite_line) {
  bool ok;
  try {
    ok = update();
  } catch (const NonuniqueMode&) {
    end_run(corner_line);
  }
  if (!ok) end_run(nonfinite_line);
}

}  // namespace solver::advanced
