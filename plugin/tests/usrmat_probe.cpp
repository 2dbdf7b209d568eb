// Test probe of the plug-in contract: exports USRMAT15I with the 3D list and
// records every argument it receives in the state vector (NSTRES >= 40), the
// matrix and the work slice, so a test can check position and value of each.
// USRMAT14I, USRMAT16I and USRMAT17I are the same probe, so every user
// class can be bound from it. Its USRMAT18I is linear elastic (UPAR 1 and 2 are E and nu) and keeps the
// THSTR1 it last received in state word 7, which the stress print shows.
#include "plugin/usrmat.h"
#include "tests/support/elastic_update.h"

extern "C" __attribute__((visibility("default"))) void USRMAT15I(
    const int32_t* elrec, const int32_t* matno, const int32_t* iupd, const int32_t* iform, const int32_t* ncl,
    const int32_t* iter, const int32_t* nramp, const float* told, const float* tnew, const float* wrkel,
    const float* thstr2, const float* thstr1, const float* rko, const float* pcfac, const float* pcrat,
    const float* props, const int32_t* nprop, const float* depsip, const int32_t* n, float* sigip,
    const int32_t* nstres, float* dmatip, float* wrkip) {
  float* r = sigip + 8;  // words 9 onwards
  r[0] = static_cast<float>(elrec[0]);
  r[1] = static_cast<float>(elrec[1]);
  r[2] = static_cast<float>(*matno);
  r[3] = static_cast<float>(*iupd);
  r[4] = static_cast<float>(*iform);
  r[5] = static_cast<float>(*ncl);
  r[6] = static_cast<float>(*iter);
  r[7] = static_cast<float>(*nramp);
  r[8] = *told;
  r[9] = *tnew;
  r[10] = wrkel[0];
  r[11] = *thstr2;
  r[12] = *thstr1;
  r[13] = *rko;
  r[14] = *pcfac;
  r[15] = *pcrat;
  r[16] = props[40];
  r[17] = static_cast<float>(*nprop);
  r[18] = depsip[5];
  r[19] = static_cast<float>(*n);
  r[20] = sigip[0];
  r[21] = static_cast<float>(*nstres);
  sigip[0] += 1.0f;
  sigip[1] = -100.0f;  // the K0 rule reads the vertical stress after the call
  dmatip[*n * *n - 1] = 77.0f;
  wrkip[5] = wrkip[0] + 1.0f;
}

#define PROBE_ALIAS(name)                                                                                   \
  extern "C" __attribute__((visibility("default"))) void name(                                            \
      const int32_t* a1, const int32_t* a2, const int32_t* a3, const int32_t* a4, const int32_t* a5,        \
      const int32_t* a6, const int32_t* a7, const float* a8, const float* a9, const float* a10,             \
      const float* a11, const float* a12, const float* a13, const float* a14, const float* a15,             \
      const float* a16, const int32_t* a17, const float* a18, const int32_t* a19, float* a20,               \
      const int32_t* a21, float* a22, float* a23) {                                                        \
    USRMAT15I(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19, a20,   \
              a21, a22, a23);                                                                              \
  }
PROBE_ALIAS(USRMAT14I)
PROBE_ALIAS(USRMAT16I)
PROBE_ALIAS(USRMAT17I)
#undef PROBE_ALIAS

extern "C" __attribute__((visibility("default"))) void USRMAT18I(
    const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
    const float*, const float*, const float*, const float*, const float* thstr1, const float*, const float*,
    const float*, const float* props, const int32_t*, const float* depsip, const int32_t* n, float* sigip,
    const int32_t*, float* dmatip, float*) {
  const float e = props[40], nu = props[41];
  const float k = e / (3.0f * (1.0f - 2.0f * nu)), g = e / (2.0f * (1.0f + nu));
  gruv::testing::elastic_update(k, g, *n, depsip, sigip, dmatip);
  sigip[6] = *thstr1;
  sigip[7] = k;
}
