// The two forms of the sand model as traits: what differs between the
// three-dimensional form (six components) and the plane-strain form (xx, yy,
// xy). The routines of both forms are written once over these traits.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>

namespace solver::sand::form {

// Single-precision constants of the model.
inline constexpr float THIRD = 0.33333334f;
inline constexpr float TWO_THIRDS = 0.6666667f;
inline constexpr float FOUR_THIRDS = 1.3333334f;
inline constexpr float SQRT2 = 1.4142135f;
inline constexpr float SQRT2_3 = 0.8164966f;
inline constexpr float SQRT1_2 = 0.70710677f;
inline constexpr float SQRT3_2 = 1.2247449f;
inline constexpr float EXP_M07 = 0.4965853f;
inline constexpr float SMALL = 1.0e-10f;

struct Solid {
  static constexpr int NS = 6;       // components
  static constexpr int NN = 3;       // normal components; shear from NN on
  static constexpr int LAST = 5;     // the last shear component (fixed normal)
  static constexpr float C = SQRT2_3;     // yield-surface and surface-ratio factor
  static constexpr float ETA = SQRT3_2;   // stress ratio from the deviator norm
  static constexpr float MCUR2 = 1.5f;    // square of ETA in the moduli
  static constexpr float TANG_DIV = 3.0f; // divisor of r:n in the tangent gradient
  static constexpr double C_DOUBLE = 0.816496580927726;  // sqrt(2/3)
  static float mean(const float* s) { return (s[0] + s[1] + s[2]) * THIRD; }
  static double mean(const double* s) { return (s[0] + s[1] + s[2]) / 3.0; }
  template <class T>
  static T dot(const T* a, const T* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + T(2) * (a[3] * b[3] + a[4] * b[4] + a[5] * b[5]);
  }
  static float trace(const float* e) { return e[0] + e[1] + e[2]; }
};

struct Plane {
  static constexpr int NS = 3;
  static constexpr int NN = 2;
  static constexpr int LAST = 2;
  static constexpr float C = SQRT1_2;
  static constexpr float ETA = SQRT2;
  static constexpr float MCUR2 = 2.0f;
  static constexpr float TANG_DIV = 2.0f;
  static constexpr double C_DOUBLE = 0.7071067811865476;  // sqrt(1/2)
  template <class T>
  static T mean(const T* s) { return (s[0] + s[1]) * T(0.5); }
  template <class T>
  static T dot(const T* a, const T* b) { return a[0] * b[0] + a[1] * b[1] + T(2) * a[2] * b[2]; }
  static float trace(const float* e) { return e[0] + e[1]; }
};

template <class F>
float norm(const float* a) {
  return std::sqrt(F::dot(a, a));
}

// Stress-ratio residual r = s - p delta - p alpha with p the mean of s.
template <class F, class T>
void residual(const T* s, const T* alpha, T* r) {
  const T p = F::mean(s);
  for (int i = 0; i < F::NS; ++i) r[i] = (i < F::NN ? s[i] - p : s[i]) - p * alpha[i];
}

// Stress ratio r = s / t - delta.
template <class F, class T>
void ratio(const T* s, T t, T* r) {
  for (int i = 0; i < F::NS; ++i) r[i] = i < F::NN ? (s[i] - t) / t : s[i] / t;
}

// y = D x for a 6 x 6 matrix by columns, on the leading n x n block.
inline void matvec(const float* D, const float* x, float* y, int n) {
  for (int j = 0; j < n; ++j) {
    float a = 0.0f;
    for (int i = 0; i < n; ++i) a += D[i * 6 + j] * x[i];
    y[j] = a;
  }
}

inline float pos(float x) { return std::max(x, 0.0f); }

}  // namespace solver::sand::form

// The named routine of each form, for the code written over both forms.
#include "solver/core/sand/sand_model.h"

namespace solver::sand::form {

#define SAND_FORWARD(name, ...)                                                                              \
  template <class... A>                                                                                      \
  inline void name(Solid, A&&... a) {                                                                        \
    SAND_##name(std::forward<A>(a)...);                                                                      \
  }                                                                                                          \
  template <class... A>                                                                                      \
  inline void name(Plane, A&&... a) {                                                                        \
    SA2D_##name(std::forward<A>(a)...);                                                                      \
  }
SAND_FORWARD(GETKSI)
SAND_FORWARD(GETELASTICMODULI)
SAND_FORWARD(GETSTIFFNESS)
SAND_FORWARD(GETF)
SAND_FORWARD(GETNORMALTOYIELD)
SAND_FORWARD(GETSTATEDEPENDENT)
SAND_FORWARD(GETELASTOPLASTICTANGENT)
SAND_FORWARD(ELASTIC_INTEGRATOR)
SAND_FORWARD(EXPLICIT_INTEGRATOR)
SAND_FORWARD(INTERSECTIONFACTOR_A)
SAND_FORWARD(FORWARDEULER)
SAND_FORWARD(STRESS_CORRECTION_1)
SAND_FORWARD(STRESS_CORRECTION_2)
SAND_FORWARD(STRESS_CORRECTION_3)
SAND_FORWARD(STRESS_CORRECTION_4)
SAND_FORWARD(GETVARIABLE)
SAND_FORWARD(SAVEVARIABLE)
SAND_FORWARD(INTEGRATE)
SAND_FORWARD(COMMITSTATE)
SAND_FORWARD(INITIALIZE)
#undef SAND_FORWARD

}  // namespace solver::sand::form
