// The stiffness passes of the 2D continuum elements: TP (skyline), EP
// (diagonal storage) and the eigen-run stiffness.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "solver/core/continuum/element_fluid.h"
#include "solver/core/material/props.h"
#include "solver/plane/continuum/coupled.h"
#include "solver/plane/continuum/divergence.h"
#include "solver/plane/continuum/element_routine.h"
#include "solver/plane/continuum/fluid.h"
#include "solver/plane/continuum/joint_element.h"
#include "solver/plane/continuum/pass_helpers.h"
#include "solver/plane/continuum/passes.h"
#include "solver/plane/continuum/thin_layer.h"

namespace solver::plane::continuum {

using namespace detail;
using props::word;

namespace {

// Gravity densities of the skeleton (rho PROPS 14 / PROPS 15) and of the
// pore fluid (ELDENF) in runs with gravity (NRAMP not 0).
void gravity_densities(const float* state, const float* PROPS, int IUPD, float rho, const StepWords& st,
                       const CurrentElement& ce, float& GDENS, float& FDENS) {
  // Both outputs are cleared before the early return, so a run without gravity hands zero
  // densities to the residual routines.
  GDENS = FDENS = 0.0f;
  if (st.NRAMP == 0) return;
  // The ratio of the two property words turns a mass density into a weight density: rho 2 with
  // words 10 and 1 gives 20.
  GDENS = rho * word(PROPS, props::GAMMA_F) / word(PROPS, props::RHO_F);
  solver::continuum::ELDENF(state, PROPS, IUPD, ce.KF, FDENS);
}

// The renumbering forces of the element at the negative numbers of the
// numbering before the change.
void release(const StepWords& st, const CurrentElement& ce, ElementWork& w, float* RNV, double* DRNV) {
  // Needs both a numbering change in this step and the old numbers of the element; otherwise RNV
  // and DRNV stay untouched.
  if (st.IBCHG != 1 || ce.LMOLD == nullptr) return;
  add_release(st, w, RNV, DRNV, w.RNS, ce.LMOLD, 16);
  // The fluid numbers start at offset 16 of LMOLD whatever the node count, behind the 16 places of
  // the skeleton.
  if (ce.KF != 1) add_release(st, w, RNV, DRNV, w.RNF, ce.LMOLD + 16, 16);
}

// The element routine of the element's kind: ELSDK (KS below 1), TELSDK (a
// thin layer), JELSDK (a joint).
void element_routine(int ISTYP, int NSYM, int IFORM, int NEQ, const float* V, const double* DV, float* state,
                     const float* PROPS, float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD,
                     int NLNR, int NPTREC, int arg17, int IACT, int NSTRES, double* DESTIF, const StepWords& st,
                     const CurrentElement& ce, ElementWork& w) {
  // The three routines share one signature, so a single call serves them all. KS is tested first,
  // and is_layer is asked only for KS of 1 or more.
  auto routine = ce.KS < 1 ? ELSDK : is_layer(ce, PROPS) ? TELSDK : JELSDK;
  routine(ISTYP, NSYM, IFORM, NEQ, V, DV, state, PROPS, DMATC, ESTIF, DEPSC, BKGR, DPWP, IUPD, NLNR, NPTREC, arg17,
          IACT, NSTRES, DESTIF, st, ce, w);
}

// The coupling blocks of ECTTX; a dry joint whose faces coincide has none
// (zero blocks).
void coupling_blocks(int ISTYP, const float* PROPS, const CurrentElement& ce, ElementWork& w) {
  // The determinant is tested beforehand because TWOD throws on a zero one. A joint with KF 0
  // skips this test and goes to ECTTX even when its faces coincide.
  if (is_joint(ce, PROPS) && ce.KF != 0 && !jacobian_defined(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS)) {
    for (float* q : {w.QSF, w.QFS, w.QSS, w.QM}) zero(q, 256);
    return;
  }
  ECTTX(ISTYP, w.QSF, w.QFS, w.QSS, w.QM, ce, w.g);
}

}  // namespace

// Runs in two stages: the element routine with the assembly of the matrix, then the residual. The
// first stage is replaced by a reset of the work arrays when the load factor FRLV differs from 1
// and IPCRV is 0; the residual, scaled by FRLV, is formed either way. A removed element (IACT 1)
// leaves before anything is added to the global arrays.
void TPKSTIF(int ISTYP, int NSYM, int NLNR, int IFORM, int NEQ, int /*MBAND*/, float* DMATC, float* DEPSC,
             float* state, const float* PROPS, const float* K0, int elint, const float* V, const double* DV, float* R,
             double* DR, float* STIFF, double* DSTIFF, int IUPD, int NPTREC, int arg21, int, int IACT, int NSTRES,
             float* ESTIF, float* RNV, double* DRNV, double* DESTIF, const StepWords& st, const CurrentElement& ce,
             ElementWork& w) {
  const float fnsym = static_cast<float>(NSYM);
  trace(st, ce, "BEG. in TPKSTIF: NSYM = ", fnsym);
  const int ND = 2 * ce.NNODE;
  float FRLV = 1.0f;
  const int ITFRLV = static_cast<int>(word(PROPS, props::IPHIS));
  const int IPCRV = static_cast<int>(word(PROPS, props::IPCRV));
  // Without a history number FRLV stays exactly 1, which the comparison below relies on to choose
  // the full path.
  if (ITFRLV >= 1) FRLV = st.history(ITFRLV, st.TNEW);
  float rho = 0, rhof = 0, n = 0;
  // With IPCRV 0 and a factor of 0.5, the element is not driven and adds no stiffness, but half of
  // its residual still goes into R.
  if (IPCRV != 0 || FRLV == 1.0f) {
    float BKGR = 0.0f, DPWP = 0.0f;
    if (ce.KF == 0) {
      // The porosity n is not known until ELDEN has run, so -1 is passed here; the moduli for the
      // matrix blocks are asked for again further down with the real n.
      const auto m = moduli(state, PROPS, IUPD, -1.0f, st, ce);
      BKGR = m.Ks;
      // Must precede the element routine, which takes the pore pressure change DPWP and the
      // modulus BKGR as inputs.
      TPUPDPF(state, IUPD, ISTYP, V, DV, NEQ, DPWP, NLNR, m.M, m.AM, NPTREC, IACT, NSTRES,
              word(PROPS, props::SUCTION), st, ce, w);
    }
    trace(st, ce, "A TPUPDPF in TPKSTIF: NSYM = ", fnsym);
    element_routine(ISTYP, NSYM, IFORM, NEQ, V, DV, state, PROPS, DMATC, ESTIF, DEPSC, BKGR, DPWP, IUPD, NLNR, NPTREC,
                    arg21, IACT, NSTRES, DESTIF, st, ce, w);
    trace(st, ce, "AF ELSDK in TPKSTIF: NSYM = ", fnsym);
    // Leaving only here means that a removed element still has its stresses and pore pressures
    // updated, while its matrix and residual are not assembled.
    if (IACT == 1) return;
    // IFORM 0 skips the matrix only; the residual below is still formed.
    if (IFORM != 0) {
      const bool bvis = st.QBVIS != 0.0f || st.LBVIS != 0.0f;
      // A dry element needs the blocks too when bulk viscosity is on, since that term is a
      // multiple of QSS.
      const bool blocks = ce.KF == 0 || bvis;
      solver::continuum::PoreModuli m;
      if (blocks) {
        ELDEN(state, PROPS, IUPD, ISTYP, ce, ce.KF, rhof, rho, n, st, w.g);
        coupling_blocks(ISTYP, PROPS, ce, w);
        if (ce.KF == 0) m = moduli(state, PROPS, IUPD, n, st, ce);
        // Each block is turned only on the sides whose freedoms are in skewed axes. ISKM 1 leaves
        // the skeleton in x, y, so QSS is not turned; ISKM 2 does the same for the fluid and QM.
        // QSF and QFS have one side of each kind, hence their own modes, one the transpose of the
        // other.
        if (ce.ISKEW == 1) {
          if (ce.ISKM != 1) skew(w.QSS, ND, 3, ce);
          skew(w.QSF, ND, coupling_mode(ce.ISKM), ce);
          skew(w.QFS, ND, transposed_mode(ce.ISKM), ce);
          if (ce.ISKM != 2) skew(w.QM, ND, 3, ce);
        }
      }
      trace(st, ce, "BF MATASM in TPKSTIF: NSYM = ", fnsym);
      assemble(st, w, STIFF, DSTIFF, DESTIF, 1.0, ce.LM, ce.LM, ND, ND, NSYM);
      if (bvis) {
        // The sum of the three normal strain increments is the volume change: -0.0001 in x and y
        // with 0 in z gives -0.0002, a compression.
        const float dev = DEPSC[0] + DEPSC[1] + DEPSC[2];
        const float c = tp_bulk_viscosity(ce.KS, dev, rho, state[7], ce.ELLEN, st.DT, st.QBVIS, st.LBVIS);
        assemble(st, w, STIFF, DSTIFF, w.QSS, c, ce.LM, ce.LM, ND, ND, NSYM);
      }
      if (ce.KF == 0) {
        // The factors are alpha^2 M, alpha M, alpha M and M, so alpha 0.5 and M 100 give 25, 50,
        // 50 and 100. The row and column numbers must match the block: LM for skeleton freedoms,
        // LMF for fluid ones.
        assemble(st, w, STIFF, DSTIFF, w.QSS, m.AAM, ce.LM, ce.LM, ND, ND, NSYM);
        assemble(st, w, STIFF, DSTIFF, w.QSF, m.AM, ce.LM, ce.LMF, ND, ND, NSYM);
        assemble(st, w, STIFF, DSTIFF, w.QFS, m.AM, ce.LMF, ce.LM, ND, ND, NSYM);
        assemble(st, w, STIFF, DSTIFF, w.QM, m.M, ce.LMF, ce.LMF, ND, ND, NSYM);
      }
    }
  } else {
    // The element keeps its state: nothing of another element's matrices,
    // strains or work words is left for the residual and the mass pass.
    if (IACT == 1) return;  // a removed element contributes nothing
    zero(DMATC, 16);
    zero(DEPSC, 4);
    zero(ESTIF, 256);
    zero(DESTIF, 256);
    std::fill(std::begin(w.WRKEL), std::end(w.WRKEL), 0.0f);
    take_thermal(st, ce, state, w);
    if (ce.KS >= 1) set_joint_block(w.joint, PROPS);
  }
  // Residual.
  float GDENS = 0, FDENS = 0;
  // Repeated here because the call above is skipped for IFORM 0, for a dry element without
  // viscosity and for an element that keeps its state; the residual needs the densities on all of
  // these paths.
  ELDEN(state, PROPS, IUPD, ISTYP, ce, ce.KF, rhof, rho, n, st, w.g);
  gravity_densities(state, PROPS, IUPD, rho, st, ce, GDENS, FDENS);
  if (ce.KS < 1)
    TPELRLV(state, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, st, ce, w);
  else if (is_layer(ce, PROPS))
    TTPELRLV(state, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, st, ce, w);
  else
    JTPELRLV(state, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES,
             word(PROPS, props::joint::TJ), st, ce, w);
  trace(st, ce, "A TPELRLV in TPKSTIF: NSYM = ", fnsym);
  // Has to come before the WTPELRLV call below, which is handed the same w.R. The fluid vector
  // w.Rf is added once, after that call.
  add_vector(st, w, R, DR, w.R, FRLV, ce.LM, ND);
  if (ce.KF == 0 && is_joint(ce, PROPS)) {
    WTPELRLV(state, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, st, ce, w);
    add_vector(st, w, R, DR, w.R, FRLV, ce.LM, ND);
  }
  if (ce.KF == 0) add_vector(st, w, R, DR, w.Rf, FRLV, ce.LMF, ND);
  release(st, ce, w, RNV, DRNV);
  trace(st, ce, "END in TPKSTIF: NSYM = ", fnsym);
}

// Forms the residual and assembles no global matrix itself. Unlike TPKSTIF it has no load factor,
// and bulk viscosity enters as the pressures QVISC and QVISF in the residual instead of as a
// matrix term. The order matters: pore pressure, element routine, densities, viscosity pressures,
// residual.
void EPKSTIF(int ISTYP, int NSYM, int NLNR, int IFORM, int NEQ, int /*MBAND*/, float* DMATC, float* DEPSC,
             float* state, const float* PROPS, const float* K0, int elint, const float* V, const double* DV, float* R,
             double* DR, int IUPD, int NPTREC, int arg19, int, int IACT, int NSTRES, float* ESTIF, float* RNV,
             double* DRNV, double* DESTIF, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const int ND = 2 * ce.NNODE;
  // Sets the starting porosity in the first point's record before any call that receives the
  // state.
  if (IUPD == 0) state[16] = word(PROPS, props::POROSITY);
  float BKGR = 0.0f, DPWP = 0.0f;
  if (ce.KF == 0) {
    const auto m = moduli(state, PROPS, IUPD, -1.0f, st, ce);
    BKGR = m.Ks;
    TPUPDPF(state, IUPD, ISTYP, V, DV, NEQ, DPWP, NLNR, m.M, m.AM, NPTREC, IACT, NSTRES,
            word(PROPS, props::SUCTION), st, ce, w);
  }
  element_routine(ISTYP, NSYM, IFORM, NEQ, V, DV, state, PROPS, DMATC, ESTIF, DEPSC, BKGR, DPWP, IUPD, NLNR, NPTREC,
                  arg19, IACT, NSTRES, DESTIF, st, ce, w);
  if (IACT == 1) return;
  float rhof = 0, rho = 0, n = 0;
  ELDEN(state, PROPS, IUPD, ISTYP, ce, ce.KF, rhof, rho, n, st, w.g);
  float Mp = 0.0f;
  // Stays 0 for a dry element, so the fluid adds no stiffness to the viscosity pressure.
  if (ce.KF == 0) Mp = moduli(state, PROPS, IUPD, n, st, ce).M;
  BulkViscosity q;
  if (st.QBVIS != 0.0f || st.LBVIS != 0.0f) {
    const float dev = DEPSC[0] + DEPSC[1] + DEPSC[2];
    float ratio = 0.0f;
    // The volume ratio is worked out only for dry elements with KS other than -1; in the other
    // cases 0 is passed on. A V2 of 0 or less also gives 0 instead of a division by zero.
    if (ce.KS != -1 && ce.KF == 1) {
      float V1 = 0, V2 = 0;
      ELVOL(state, PROPS, IUPD, ISTYP, V1, V2, ce, w.g);
      ratio = V2 > 0.0f ? V1 / V2 : 0.0f;
    }
    // The mean stress is that of the first point, after the element routine has updated it: -3, -2
    // and -1 give -2.
    const float sm = (state[0] + state[1] + state[2]) / 3.0f;
    q = ep_bulk_viscosity(ce.KS, ce.KF, dev, rho, Mp, state[7], sm, word(PROPS, props::POROSITY), ratio, ce.ELLEN,
                          st.DT, st.QBVIS, st.LBVIS);
  }
  float GDENS = 0, FDENS = 0;
  gravity_densities(state, PROPS, IUPD, rho, st, ce, GDENS, FDENS);
  if (ce.KS < 1)
    EPELRLV(state, q.QVISC, q.QVISF, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, st,
            ce, w);
  else if (is_layer(ce, PROPS))
    TEPELRLV(state, q.QVISC, q.QVISF, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, st,
             ce, w);
  else
    JEPELRLV(state, q.QVISC, q.QVISF, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES,
             word(PROPS, props::joint::TJ), st, ce, w);
  add_vector(st, w, R, DR, w.R, 1.0f, ce.LM, ND);
  // As in TPKSTIF, a wet joint has a second skeleton contribution, so the first w.R must already
  // be in R when the array is passed on again.
  if (ce.KF == 0 && is_joint(ce, PROPS)) {
    WEPELRLV(state, q.QVISC, q.QVISF, IUPD, ISTYP, K0, elint, w.R, w.Rf, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, st,
             ce, w);
    add_vector(st, w, R, DR, w.R, 1.0f, ce.LM, ND);
  }
  if (ce.KF == 0) add_vector(st, w, R, DR, w.Rf, 1.0f, ce.LMF, ND);
  release(st, ce, w, RNV, DRNV);
}

// Assembles the matrix only, with no residual and no pore pressure update. The fluid of a wet
// element appears as an undrained stiffness S QSS on the skeleton freedoms, so the fluid equations
// LMF receive nothing.
void KSTIFMODE(int ISTYP, int NSYM, int NLNR, int IFORM, int NEQ, int, float* DMATC, float* DEPSC, float* state,
               const float* PROPS, const float* V, const double* DV, float* STIFF, double* DSTIFF, int IUPD,
               int NPTREC, int arg17, int IACT, int NSTRES, float* ESTIF, double* DESTIF, const StepWords& st,
               const CurrentElement& ce, ElementWork& w) {
  if (NSYM == 2) throw std::invalid_argument("KSTIFMODE: the eigen passes need a matrix in skyline storage");
  const int ND = 2 * ce.NNODE;
  float BKGR = 0.0f, S = 0.0f;
  if (ce.KF == 0) {
    const auto m = moduli(state, PROPS, IUPD, -1.0f, st, ce);
    BKGR = m.Ks;
    // Taken before the element routine runs, so it rests on the skeleton modulus already in the
    // record. With IBIOT 0, grains 30000, water 2000 and porosity 0.4 it is 60000000 / 13200,
    // about 4545.
    S = m.AAM;
  }
  // The pore pressure change is passed as 0 because this pass does not call TPUPDPF.
  element_routine(ISTYP, NSYM, IFORM, NEQ, V, DV, state, PROPS, DMATC, ESTIF, DEPSC, BKGR, 0.0f, IUPD, NLNR, NPTREC,
                  arg17, IACT, NSTRES, DESTIF, st, ce, w);
  if (IACT == 1) return;
  if (ce.KF != 1) {
    coupling_blocks(ISTYP, PROPS, ce, w);
    // QSS is the only block used below, so the others are left unturned.
    if (ce.ISKEW == 1 && ce.ISKM != 1) skew(w.QSS, ND, 3, ce);
  }
  assemble(st, w, STIFF, DSTIFF, DESTIF, 1.0, ce.LM, ce.LM, ND, ND, NSYM);
  if (ce.KF == 0) assemble(st, w, STIFF, DSTIFF, w.QSS, S, ce.LM, ce.LM, ND, ND, NSYM);
}

}  // namespace solver::plane::continuum
