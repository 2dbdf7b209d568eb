// Test model of the 2D list: incremental isotropic linear elasticity with
// UPAR(1) = PROPS(41) Young's modulus and UPAR(2) = PROPS(42) Poisson's
// ratio on the N components of the call (xx, yy, zz, xy, ...), the matrix at
// every call and word 8 the bulk modulus. Exports USRMAT18I (64-bit names)
// and USRMAT18_96 (32-bit names), both with 24 arguments.
#include <stdint.h>

#include "plugin/usrmat.h"

extern "C" __attribute__((visibility("default"))) const int32_t USRMAT_NARGS = 24;

namespace {

void elastic(const float* props, const float* pcfac, const float* depsip, const int32_t* n, float* sigip,
             float* dmatip) {
  const float e = props[40] * *pcfac, nu = props[41];
  const float k = e / (3.0f * (1.0f - 2.0f * nu)), g = e / (2.0f * (1.0f + nu));
  const float a = k + 4.0f * g / 3.0f, b = a - 2.0f * g;
  const int32_t m = *n;
  for (int32_t i = 0; i < m * m; ++i) dmatip[i] = 0.0f;
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i) dmatip[i + j * m] = i == j ? a : b;
  for (int32_t i = 3; i < m; ++i) dmatip[i + i * m] = g;
  for (int32_t i = 0; i < m; ++i) {
    float s = 0.0f;
    for (int32_t j = 0; j < m; ++j) s += dmatip[i + j * m] * depsip[j];
    sigip[i] += s;
  }
  sigip[7] = k;
}

}  // namespace

#define USRMAT2D_PARAMS                                                                                              \
  const int32_t *, const int32_t *, const int32_t *, const int32_t *, const int32_t *, const int32_t *,             \
      const int32_t *, const int32_t *, const float *, const float *, const float *, const float *, const float *, \
      const float *, const float *pcfac, const float *, const float *props, const int32_t *, const float *depsip, \
      const int32_t *n, float *sigip, const int32_t *, float *dmatip, float *

extern "C" __attribute__((visibility("default"))) void USRMAT18I(USRMAT2D_PARAMS) {
  elastic(props, pcfac, depsip, n, sigip, dmatip);
}
extern "C" __attribute__((visibility("default"))) void USRMAT18_96(USRMAT2D_PARAMS) {
  elastic(props, pcfac, depsip, n, sigip, dmatip);
}

[[maybe_unused]] static constexpr usrmat2d_entry entry_type_check = &USRMAT18I;
