// Steps that several 2D element passes share (internal to the passes).
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "solver/core/continuum/element_fluid.h"
#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/material/props.h"
#include "solver/plane/continuum/pass_context.h"

namespace solver::plane::continuum::detail {

inline constexpr int LD = 16;  // leading dimension of the element matrices

// The TP and EP mass passes serve no joint kinds (the procedure never calls
// them for KS 1 to 4; the element reader refuses higher kinds).
inline void refuse_joint_kind(int KS) {
  if (KS >= 1) throw std::logic_error("2D joint element kinds have no mass pass");
}
// A thin layer: a joint kind whose set has word 31 exactly 4.0.
inline bool is_layer(const CurrentElement& ce, const float* PROPS) {
  return ce.KS >= 1 && props::word(PROPS, props::joint::NM) == 4.0f;
}
inline bool is_joint(const CurrentElement& ce, const float* PROPS) {
  return ce.KS >= 1 && props::word(PROPS, props::joint::NM) != 4.0f;
}

inline void zero(float* a, int n) { std::memset(a, 0, sizeof(float) * static_cast<std::size_t>(n)); }
inline void zero(double* a, int n) { std::memset(a, 0, sizeof(double) * static_cast<std::size_t>(n)); }

inline void trace(const StepWords& st, const CurrentElement& ce, const char* label, float value, int code = 0) {
  if (st.trace) st.trace(st.trace_ctx, label, value, code, ce.ELREC != nullptr ? ce.ELREC : &ce.NEL);
}

// The storage selector of the assembly routines (they read IOPTDB only).
inline const solver::RUNCTL& storage(int IOPTDB) {
  static const solver::RUNCTL single{0, 0, 0, 0}, twin{0, 0, 1, 0};
  return IOPTDB == 0 ? single : twin;
}
inline const solver::EQNDAT& addresses(const StepWords& st) {
  static const solver::EQNDAT none{};
  return st.eq != nullptr ? *st.eq : none;
}

// Additions to the global arrays (recorded in w.log when the pass runs with
// a log): fac S at (lmr, lmc) with mode 0, 1 (matrices) or 2 (vectors).
inline void assemble(const StepWords& st, ElementWork& w, float* a, double* da, const float* s, float fac,
                     const std::int32_t* lmr, const std::int32_t* lmc, int nr, int nc, int mode) {
  const solver::RUNCTL& rc = storage(st.IOPTDB);
  if (w.log != nullptr) w.log->matasm(rc, addresses(st), a, da, s, fac, lmr, lmc, LD, nr, nc, mode);
  else solver::MATASM(rc, addresses(st), a, da, s, fac, lmr, lmc, LD, nr, nc, mode);
}
inline void assemble(const StepWords& st, ElementWork& w, float* a, double* da, const double* s, double fac,
                     const std::int32_t* lmr, const std::int32_t* lmc, int nr, int nc, int mode) {
  const solver::RUNCTL& rc = storage(st.IOPTDB);
  if (w.log != nullptr) w.log->smatasm(rc, addresses(st), a, da, s, fac, lmr, lmc, LD, nr, nc, mode);
  else solver::SMATASM(rc, addresses(st), a, da, s, fac, lmr, lmc, LD, nr, nc, mode);
}
template <class T, class F>
inline void add_vector(const StepWords& st, ElementWork& w, float* a, double* da, const T* v, F fac,
                       const std::int32_t* lm, int n) {
  assemble(st, w, a, da, v, fac, lm, lm, n, 1, 2);
}
inline void add_release(const StepWords& st, ElementWork& w, float* r, double* dr, const float* re,
                        const std::int32_t* lm, int n) {
  const solver::RUNCTL& rc = storage(st.IOPTDB);
  if (w.log != nullptr) w.log->rrlvasm(rc, r, dr, re, -1.0f, lm, n);
  else solver::RRLVASM(rc, r, dr, re, -1.0f, lm, n);
}

// Equation lists of the renumbering cycle (the numbers before the change)
// or the current ones.
inline const std::int32_t* skeleton_list(const StepWords& st, const CurrentElement& ce) {
  return st.IBCHG == 1 && ce.LMOLD != nullptr ? ce.LMOLD : ce.LM;
}
inline const std::int32_t* fluid_list(const StepWords& st, const CurrentElement& ce) {
  return st.IBCHG == 1 && ce.LMOLD != nullptr ? ce.LMOLD + 16 : ce.LMF;
}

// Pore-fluid moduli of record 1 (porosity n, or word 17 when n < 0).
inline solver::continuum::PoreModuli moduli(float* state, const float* PROPS, int IUPD, float n,
                                            const StepWords& st, const CurrentElement& ce) {
  return solver::continuum::pore_moduli(state, PROPS, IUPD, n, st.PATM, st.IBIOT, ce.KF, ce.MATC, ce.NEL);
}

// The element's thermal strains of the step into w.thermal (TEMPGET with
// factor 1.0 and the mean pressure of record 1); false, all 0, without a
// temperature load on the element.
bool take_thermal(const StepWords& st, const CurrentElement& ce, const float* state, ElementWork& w);

// The material entry's context of the current element (the step's or the
// element's own, with the element's record, number, KF, set, kind, burn
// words and WRKEL).
solver::plane::material::PlaneMaterialStep material_context(const StepWords& st, const CurrentElement& ce,
                                                            ElementWork& w);
// SKMODL at N = 4; a material failure becomes the element's ElementError.
void material_point(std::int32_t nel, float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD, int IFORM,
                    int ISTYP, const float* PROPS, float* WRKIP, int NSTRES,
                    const solver::plane::material::PlaneMaterialStep& ms);

// MSKEW of an element vector or matrix at the element's skewed nodes.
void skew(float* A, int N, int MODE, const CurrentElement& ce, bool inverse = false);

// The transposed skew mode of a coupling block: 2 for 1, 1 for 2, else 3.
inline int transposed_mode(int ISKM) { return ISKM == 1 ? 2 : ISKM == 2 ? 1 : 3; }
// The skew mode of a block of skeleton rows and fluid columns.
inline int coupling_mode(int ISKM) { return ISKM == 1 || ISKM == 2 ? ISKM : 3; }

// Flow-matrix coefficients A1, A2, A3 from the permeability k.
void flow_coefficients(const float* PROPS, float k, float& A1, float& A2, float& A3);

// d(i) = M(i, i), i < n.
inline void diagonal(const float* M, float* d, int n) {
  for (int i = 0; i < n; ++i) d[i] = M[LD * i + i];
}

}  // namespace solver::plane::continuum::detail
