#include "solver/core/structural/shell/pass_routines.h"

#include "solver/core/material/props.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/mass.h"
#include "solver/core/structural/shell/section.h"
#include "solver/core/structural/shell/shell_pass.h"

namespace solver::shell {

namespace er = solver::runctl::elrec::cont;

using props::word;
namespace sh = props::shell;

namespace {

// Corners 1-4 of the current element in double precision; NSHAPE from the
// fourth node (a triangle's fourth corner carries the absent marker in X, Y).
std::int32_t corners(const continuum::CurrentElement& ce, double* X, double* Y, double* Z) {
  const bool tri = ce.ELREC[er::NODE - 1 + 3] == 0;
  for (int i = 0; i < 4; ++i) X[i] = ce.XEL[i], Y[i] = ce.YEL[i], Z[i] = ce.ZEL[i];
  if (tri) X[3] = Y[3] = ABSENT, Z[3] = 0;
  return tri ? TRIANGLE : QUADRILATERAL;
}

}  // namespace

void element_pass(int NSYM, int IFORM, const float* UI, const double* UIDB, float* state, const float* PROPS,
                  double* ESTIFF, double* RE, int IUPD, int NGPS, int NEXTRA, int IACT, int NSTRES, float* EKS,
                  float* RELS, const continuum::StepWords& st, const continuum::CurrentElement& ce) {
  ShellPassInput in;
  in.NSYM = NSYM;
  in.IFORM = IFORM;
  in.BDAMP = st.BDAMP;
  in.DISP = UI;
  in.DISPD = UIDB;
  in.IOPTDB = st.rc.IOPTDB;
  // While a stage switch renumbers the equations the correction is gathered
  // by the element's previous numbers, and the internal forces go to RELS.
  const bool release = st.IRELSW == 1 && ce.PREV != nullptr;
  in.LM = (release ? ce.PREV : ce.ELREC) + (er::SHELL_LM - 1);
  float stage[120];
  in.stage_copy = release ? stage : nullptr;
  in.IUPD = IUPD;
  in.NGPS = NGPS;
  in.NEXTRA = NEXTRA;
  in.IACT = IACT;
  in.NSTRES = NSTRES;
  in.NODE4 = ce.ELREC[er::NODE - 1 + 3];
  const std::int32_t nshape = corners(ce, in.X, in.Y, in.Z);
  in.reset = st.NRAMP != 0 && st.IRESET != 0 && st.NCL == std::int64_t{st.NRAMP} + 2;
  // Time-dependent modulus: the resultants of the first iteration of a cycle
  // take the modulus at TOLD, the stiffness is scaled to TNEW.
  const int IPCRV = static_cast<int>(word(PROPS, props::IPCRV));
  if (IPCRV > 0) {
    const double fo = st.history(IPCRV, st.TOLD), fn = st.history(IPCRV, st.TNEW);
    in.modulus_factor = st.ITER == 1 ? fo : fn;
    in.stiffness_scale = st.ITER == 1 ? (fo == 0.0 ? 0.0 : fn / fo) : 1.0;
  }
  // Temperature loads (TEMPGET with the thickness as depth word, X = 0):
  // the state takes the previous cycle's increments THSTR2, THGRD2, which
  // belong to the displacement correction it applies, once a cycle (first
  // iteration); the force vector takes the cycle's own THSTR1, THGRD1 in
  // every iteration, the load the solution answers with its expansion.
  if (st.ITEMPL != 0 && ce.ITEMP != 0 && st.tempget != nullptr) {
    continuum::ThermalStrains th;
    st.tempget(st.temp_ctx, ce.ELREC[er::NEL - 1], word(PROPS, sh::THICK), 0.0f, th);
    in.thermal = true;
    in.thstr_total = th.THSTR1, in.thgrd_total = th.THGRD1;
    if (st.ITER <= 1) in.thstr_inc = th.THSTR2, in.thgrd_inc = th.THGRD2;
  }
  ShellLoadElement& le = in.load_element;
  le.NEL = ce.ELREC[er::NEL - 1];
  le.KS = ce.ELREC[er::KS - 1];
  le.first_record = static_cast<std::int32_t>(solver::runctl::elrec::real_word(ce.ELREC, er::TBJWL));
  le.nshape = nshape;
  // The element's effective gravity (its time function included), the base
  // acceleration of the step and the ramp factor.
  ShellLoadInput& ld = in.loads;
  for (int d = 0; d < 3; ++d) ld.GRAV[d] = ce.body[d], ld.BACC[d] = st.base_acc[d];
  ld.RAMPF = st.GRVFAC;
  ld.TRREC = st.TRAC;
  ld.NTRREC = st.NUMEST;
  ld.time = st.TNEW;
  ld.history = st.history;
  SELSDK(in, state, PROPS, ESTIFF, RE, EKS);
  if (release)
    for (int i = 0; i < 60; ++i) RELS[i] = stage[i];
}

void mass_pass(const float* PROPS, float* EMASS, double* EMASSD, const continuum::CurrentElement& ce) {
  double X[4], Y[4], Z[4];
  const std::int32_t nshape = corners(ce, X, Y, Z);
  SELMASS(0, word(PROPS, props::RHO_S), word(PROPS, sh::THICK), X, Y, Z, EMASS, EMASSD, nshape);
}

continuum::ShellRoutines pass_routines() {
  continuum::ShellRoutines r;
  r.element = &element_pass;
  r.mass = &mass_pass;
  return r;
}

}  // namespace solver::shell
