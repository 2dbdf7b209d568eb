// Steps that several element passes share (internal to the passes).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "solver/core/continuum/element_fluid.h"
#include "solver/core/continuum/element_stiffness.h"
#include "solver/core/continuum/pass_context.h"
#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/material/material.h"
#include "solver/core/material/pore_fluid.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/element_record.h"

namespace solver::continuum::detail {

namespace er = solver::runctl::elrec::cont;

inline int word(const CurrentElement& ce, int w) { return ce.ELREC[w - 1]; }
inline const std::int32_t* LMS(const CurrentElement& ce) { return ce.ELREC + (er::LMS - 1); }
inline const std::int32_t* LMF(const CurrentElement& ce) { return ce.ELREC + (er::LMF - 1); }

// Kinds whose element routine is the solid element.
inline bool solid(int KS) { return KS < 1; }
// Joint kinds (the face of the brick that is the joint face).
inline bool joint(int KS) { return KS >= 1 && KS <= 6; }
// A joint kind whose set selects the thin layer (PROPS word 31 exactly 4).
inline bool thin_layer(int KS, const float* PROPS) {
  return joint(KS) && PROPS != nullptr && props::word(PROPS, props::joint::NM) == 4.0f;
}
// Shell kinds: their element routines come through StepWords::shell.
inline bool shell(int KS) { return KS >= 11 && KS <= 16; }
// Kinds this library does not build (shells unless their routines are
// given): the input check refuses them, so reaching a pass is a caller error.
inline void refuse_unbuilt(int KS, const ShellRoutines* sr = nullptr) {
  if (shell(KS) && (sr == nullptr || sr->element == nullptr || sr->mass == nullptr))
    throw std::logic_error("element kind without an element routine in this build");
}

// The element's thermal strains of the step (TEMPGET with depth word 1 and
// the mean pressure of the state's first slot) into w.thermal, and the mean
// strains THSTR1 and THSTR2 into the material call, which hands them to a
// user model. False, with everything 0, without temperature loads.
inline bool take_thermal_strains(const StepWords& st, const CurrentElement& ce, std::int32_t nel, const float* state,
                                 ElementWork& w, solver::material::MaterialStep& ms) {
  w.thermal = ThermalStrains{};
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0 && st.tempget != nullptr;
  if (thermal) st.tempget(st.temp_ctx, nel, 1.0f, std::fabs(state[0] + state[1] + state[2]), w.thermal);
  ms.THSTR1 = w.thermal.THSTR1;
  ms.THSTR2 = w.thermal.THSTR2;
  return thermal;
}

// The material entry for one point of element nel: a failure of the entry
// comes back as ElementError with the entry's message lines.
inline void material_point(std::int32_t nel, float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD,
                           std::int32_t IFORM, const float* PROPS, float* WRKIP, std::int32_t NSTRES,
                           const solver::material::MaterialStep& ms) {
  try {
    solver::material::SKMODL(SIGIP, DEPSIP, DMATIP, IUPD, IFORM, PROPS, 6, WRKIP, NSTRES, ms);
  } catch (const solver::material::MaterialFailure& f) {
    throw ElementError(nel, f.what());
  }
}

// The stress of an integration point as the residual loads take it (xx yy
// zz xy yz zx): the state slot s with the point's work-area words W, the
// pore stress of an element with pore fluid and, with temperature loads,
// the thermal stress of the strains eT.
inline void residual_stress(const float* s, const float* W, int KF, bool thermal, const float* eT, float* out) {
  const float ps = KF != 1 ? s[6] : 0.0f;
  float sx = s[0] + W[0] + ps, sy = s[1] + W[1] + ps, sz = s[2] + W[2] + ps;
  if (thermal) {
    sx -= 3.0f * s[7] * eT[0];
    sy -= 3.0f * s[7] * eT[1];
    sz -= 3.0f * s[7] * eT[2];
  }
  out[0] = sx, out[1] = sy, out[2] = sz;
  out[3] = s[3] + W[3], out[4] = s[4] + W[4], out[5] = s[5] + W[5];
}

// Pore-fluid moduli of slot 1 of the current element (pore_moduli).
using Moduli = PoreModuli;
inline Moduli moduli(float* state, const float* PROPS, int IUPD, float n, const StepWords& st,
                     const CurrentElement& ce) {
  return pore_moduli(state, PROPS, IUPD, n, st.PATM, st.IGRAIN, word(ce, er::KF), ce.MATNO, word(ce, er::NEL));
}

inline void zero(float* a, int n) { std::memset(a, 0, sizeof(float) * n); }
inline void zero(double* a, int n) { std::memset(a, 0, sizeof(double) * n); }

// Element outputs of an element without an element routine.
inline void no_element_routine(float* DCEN, float* DEPSC, float* EKS, double* ESTIFF) {
  zero(DCEN, 36);
  zero(DEPSC, 6);
  zero(EKS, LDE * LDE);
  zero(ESTIFF, LDE * LDE);
}

// Additions to the global arrays, recorded in w.log when the pass runs with
// a log.
inline void assemble(const StepWords& st, ElementWork& w, float* a, double* da, const float* s, float fac,
                     const std::int32_t* lmr, const std::int32_t* lmc, int nr, int nc, int mode) {
  if (w.log != nullptr) w.log->matasm(st.rc, *st.eq, a, da, s, fac, lmr, lmc, LDE, nr, nc, mode);
  else solver::MATASM(st.rc, *st.eq, a, da, s, fac, lmr, lmc, LDE, nr, nc, mode);
}
inline void assemble(const StepWords& st, ElementWork& w, float* a, double* da, const double* s, double fac,
                     const std::int32_t* lmr, const std::int32_t* lmc, int nr, int nc, int mode) {
  if (w.log != nullptr) w.log->smatasm(st.rc, *st.eq, a, da, s, fac, lmr, lmc, LDE, nr, nc, mode);
  else solver::SMATASM(st.rc, *st.eq, a, da, s, fac, lmr, lmc, LDE, nr, nc, mode);
}
inline void add_matrix(const StepWords& st, ElementWork& w, float* a, double* da, const float* s, float fac,
                       const std::int32_t* lmr, const std::int32_t* lmc, int n, int mode) {
  assemble(st, w, a, da, s, fac, lmr, lmc, n, n, mode);
}
template <class T, class F>
inline void add_vector(const StepWords& st, ElementWork& w, float* a, double* da, const T* v, F fac,
                       const std::int32_t* lm, int n) {
  assemble(st, w, a, da, v, fac, lm, lm, n, 1, 2);
}
inline void add_release(const StepWords& st, ElementWork& w, float* r, double* dr, const float* re, float fac,
                        const std::int32_t* lm, int n) {
  if (w.log != nullptr) w.log->rrlvasm(st.rc, r, dr, re, fac, lm, n);
  else solver::RRLVASM(st.rc, r, dr, re, fac, lm, n);
}

// Release lists of the element (the second record's equation lists).
inline const std::int32_t* release_skeleton(const CurrentElement& ce) {
  return ce.PREV != nullptr ? ce.PREV + (er::LMS - 1) : nullptr;
}
inline const std::int32_t* release_fluid(const CurrentElement& ce) {
  return ce.PREV != nullptr ? ce.PREV + (er::LMF - 1) : nullptr;
}

// Inverse-permeability coefficients xx, yy, zz, xy, yz, xz for permeability k.
inline void inverse_permeability(const float* PROPS, float k, float* c) {
  if (static_cast<int>(props::word(PROPS, props::PERM_TENSOR)) != 0) {
    c[0] = props::word(PROPS, props::PERM_XX) / k;
    c[1] = props::word(PROPS, props::PERM_YY) / k;
    c[2] = props::word(PROPS, props::PERM_ZZ) / k;
    c[3] = props::word(PROPS, props::PERM_XY) / k;
    c[4] = props::word(PROPS, props::PERM_YZ) / k;
    c[5] = props::word(PROPS, props::PERM_XZ) / k;
  } else {
    c[0] = c[1] = c[2] = 1.0f / k;
    c[3] = c[4] = c[5] = 0.0f;
  }
}

// The shell element routine: stiffness into ESTIFF and EKS, forces into
// w.RE, internal forces of the release cycle into w.RELS. Shells form no
// centre material matrix or strain record for the later passes.
inline void shell_routine(int NSYM, int IREFM, const float* UI, const double* UIDB, float* state, const float* PROPS,
                   float* DCEN, float* DEPSC, float* EKS, double* ESTIFF, int IUPD, int NGPS, int NEXTRA, int IACT,
                   int NSTRES, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  zero(DCEN, 36);
  zero(DEPSC, 6);
  zero(w.RELS, 60);
  zero(w.RELF, 60);
  // Without a stiffness in this call no other element's matrix is left.
  const bool formed = (st.BDAMP != 0.0f || (NSYM != 2 && IREFM != 0)) && IACT != 1;
  if (!formed) no_element_routine(DCEN, DEPSC, EKS, ESTIFF);
  st.shell.element(NSYM, IREFM, UI, UIDB, state, PROPS, ESTIFF, w.RE, IUPD, NGPS, NEXTRA, IACT, NSTRES, EKS, w.RELS,
                   st, ce);
}

inline void trace(const StepWords& st, const CurrentElement& ce, const char* label, int NSYM) {
  if (st.trace) st.trace(st.trace_ctx, label, static_cast<float>(NSYM), 0, ce.ELREC);
}

}  // namespace solver::continuum::detail
