// The isotropic elastic step of the test plug-ins: the N x N matrix
// (column-major, three direct components then shears) of bulk modulus k and
// shear modulus g into d, and sig += d * deps.
#pragma once

#include <cstdint>

namespace gruv::testing {

inline void elastic_update(float k, float g, int32_t n, const float* deps, float* sig, float* d) {
  for (int32_t i = 0; i < n * n; ++i) d[i] = 0.0f;
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i) d[i + j * n] = k + (i == j ? 4.0f : -2.0f) * g / 3.0f;
  for (int32_t i = 3; i < n; ++i) d[i + i * n] = g;
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) sig[i] += d[i + j * n] * deps[j];
}

}  // namespace gruv::testing
