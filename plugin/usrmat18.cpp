// Sample user material model 18: incremental isotropic linear elasticity
// through the plug-in contract (3D list). UPAR(1) = PROPS(41) is Young's
// modulus, UPAR(2) = PROPS(42) Poisson's ratio. Keeps no state, writes
// nothing; ELASMX and RZERO are internal.
#include "plugin/usrmat.h"

#ifndef USRMAT18_ENTRY
#define USRMAT18_ENTRY USRMAT18
#endif

namespace {

// A(1..N) = 0; N of 0 or less does nothing.
void RZERO(float* a, int32_t n) {
  for (int32_t i = 0; i < n; ++i) a[i] = 0.0f;
}

// D (N x N by columns): isotropic elastic matrix of K and G.
void ELASMX(float k, float g, float* d, int32_t n) {
  const float a = 4.0f * g / 3.0f + k;
  const float b = a - 2.0f * g;
  RZERO(d, n * n);
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i) d[i + j * n] = i == j ? a : b;
  for (int32_t i = 3; i < n; ++i) d[i + i * n] = g;
}

}  // namespace

// The argument list the entry is written for (the 2D solvers refuse it).
extern "C" __attribute__((visibility("default"))) const int32_t USRMAT_NARGS = 23;

extern "C" __attribute__((visibility("default"))) void USRMAT18_ENTRY(
    const int32_t* /*elrec*/, const int32_t* /*matno*/, const int32_t* /*iupd*/, const int32_t* /*iform*/,
    const int32_t* /*ncl*/, const int32_t* /*iter*/, const int32_t* /*nramp*/, const float* /*told*/,
    const float* /*tnew*/, const float* /*wrkel*/, const float* /*thstr2*/, const float* /*thstr1*/,
    const float* rko, const float* pcfac, const float* /*pcrat*/, const float* props, const int32_t* /*nprop*/,
    const float* depsip, const int32_t* n, float* sigip, const int32_t* /*nstres*/, float* dmatip,
    float* /*wrkip*/) {
  const float* upar = props + 40;
  const float e = upar[0] * *pcfac;
  float nu = upar[1];
  if (*rko > 0.0f) nu = *rko / (*rko + 1.0f);
  const float k = e / (3.0f * (1.0f - 2.0f * nu));
  const float g = e / (2.0f * (nu + 1.0f));
  const float d11 = 4.0f * g / 3.0f + k;
  const float d12 = d11 - 2.0f * g;
  sigip[0] += d11 * depsip[0] + d12 * (depsip[1] + depsip[2]);
  sigip[1] += d11 * depsip[1] + d12 * (depsip[0] + depsip[2]);
  sigip[2] += d11 * depsip[2] + d12 * (depsip[0] + depsip[1]);
  for (int i = 3; i < 6; ++i) sigip[i] += g * depsip[i];
  // The matrix is formed on every call, whatever IFORM says.
  const int32_t m = *n;
  ELASMX(k, g, dmatip, m);
  float sum = 0.0f;
  for (int32_t j = 0; j < 3; ++j)
    for (int32_t i = 0; i < 3; ++i) sum += dmatip[i + j * m];
  sigip[7] = sum / 9.0f;
}

// The entry has the contract's 3D type.
[[maybe_unused]] static constexpr usrmat3d_entry entry_type_check = &USRMAT18_ENTRY;
