// Test probe of the 2D list (the 3D list's probe is usrmat_probe.cpp; this one
// takes ISTYP third and reads N = 4 words): exports USRMAT16I and records
// every argument it receives in the state vector (NSTRES >= 40), the matrix
// and the work slice; word 40 counts its calls. It also writes into the
// PROPS column and DEPSIP it is given, which the solver hands over as copies.
#include <stdint.h>

#include "plugin/usrmat.h"

extern "C" __attribute__((visibility("default"))) const int32_t USRMAT_NARGS = 24;

extern "C" __attribute__((visibility("default"))) void USRMAT16I(
    const int32_t* elrec, const int32_t* matno, const int32_t* istyp, const int32_t* iupd, const int32_t* iform,
    const int32_t* ncl, const int32_t* iter, const int32_t* nramp, const float* told, const float* tnew,
    const float* wrkel, const float* thstr2, const float* thstr1, const float* rko, const float* pcfac,
    const float* pcrat, const float* props, const int32_t* nprop, const float* depsip, const int32_t* n,
    float* sigip, const int32_t* nstres, float* dmatip, float* wrkip) {
  float* r = sigip + 8;  // words 9 onwards
  r[0] = static_cast<float>(elrec[0]);
  r[1] = static_cast<float>(*matno);
  r[2] = static_cast<float>(*istyp);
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
  r[18] = depsip[3];
  r[19] = static_cast<float>(*n);
  r[20] = sigip[0];
  r[21] = static_cast<float>(*nstres);
  r[22] = wrkip[0];
  sigip[39] += 1.0f;
  sigip[0] += 1.0f;
  sigip[1] = -100.0f;  // the K0 rule reads the vertical stress after the call
  sigip[4] = 5.0f;     // an out-of-plane shear, which the K0 rule leaves
  dmatip[*n * *n - 1] = 77.0f;
  wrkip[5] = wrkip[0] + 1.0f;
  const_cast<float*>(props)[40] = -1.0f;
  const_cast<float*>(depsip)[0] = -1.0f;
}

// The entry has the contract's 2D type.
[[maybe_unused]] static constexpr usrmat2d_entry entry_type_check = &USRMAT16I;
