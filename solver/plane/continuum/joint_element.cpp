// The 2D joint element routine and its residual vectors (joint_element.h).
#include "solver/plane/continuum/joint_element.h"

#include <algorithm>
#include <cstring>

#include "solver/core/continuum/element_utils.h"
#include "solver/core/material/props.h"
#include "solver/plane/continuum/joint_geometry.h"
#include "solver/plane/continuum/joint_law.h"
#include "solver/plane/continuum/pass_helpers.h"
#include "solver/plane/continuum/skew.h"
#include "solver/plane/continuum/tractions.h"

namespace solver::plane::continuum {

using namespace detail;
using props::word;

namespace {

constexpr int NJ = 8;  // the joint's freedoms

// Point data of one call of the form routines (at most four points).
struct JointPoints {
  // B holds a 2 x 8 matrix by columns for each point, so point k starts at B + 16 k. In form J row
  // 1 works with the shear stress and row 2 with the normal stress.
  float B[16 * 4], H[8 * 4], DETJ[4], R[4], W[4];
};

// The joint's skeleton vector before the reordering: the internal forces of
// its stresses (form J with q added to the normal stress).
void internal_forces(const float* state, float q, float* R, int NPTREC, int NSTRES, float TJ, int ISTYP,
                     const CurrentElement& ce, ElementWork& w) {
  // The form is read from the work block, not from PROPS, so set_joint_block must have run for
  // this same element first.
  JointBlock& jb = w.joint;
  JointPoints p;
  if (jb.JFORM == FORM_J) {
    const int npt = ce.INTR;
    JTWOD(ce.XL, ce.YL, npt, ce, TJ, p.B, p.H, p.DETJ, p.R, p.W, ISTYP);
    for (int k = 0; k < npt; ++k) {
      // Record 1 is the centre, so point k = 0 reads record 2, one NSTRES further on. With a
      // single record all points share the centre's stresses.
      const float* s = state + static_cast<std::size_t>(NPTREC == 1 ? 0 : k + 1) * NSTRES;
      const float* b = p.B + 16 * k;
      for (int c = 0; c < NJ; ++c) R[c] -= (b[2 * c] * s[3] + b[2 * c + 1] * (s[1] + q)) * p.W[k];
    }
  } else if (jb.JFORM == FORM_CJ) {
    CJTWOD(ce.XL, ce.YL, 2, ce, TJ, p.B, p.H, p.DETJ, p.R, p.W, ISTYP);
    const float t1 = p.W[1] * state[0], t2 = p.W[0] * state[1];
    for (int c = 0; c < NJ; ++c) R[c] -= p.B[2 * c] * t1 + p.B[2 * c + 1] * t2;
  } else {
    // The end rows and weights of the element, the end stresses of record 1.
    jb.T = TJ;
    PJTWOD(ce.XL, ce.YL, 2, ce, p.H, p.DETJ, p.R, p.W, ISTYP, jb);
    const float* B1 = jb.B;
    const float* B2 = jb.B + 16;
    for (int c = 0; c < NJ; ++c) {
      float sum = 0.0f;
      // In form PJ words 21 to 24 are stresses, a transverse and axial pair for each end: e = 0
      // reads words 21 and 22, e = 1 words 23 and 24.
      for (int e = 0; e < 2; ++e) sum += jb.W[e] * (B1[e + 2 * c] * state[20 + 2 * e] + B2[e + 2 * c] * state[21 + 2 * e]);
      // Plain assignment is enough because joint_residual has cleared R. The thickness comes in
      // here since the end weights leave it out.
      R[c] = -jb.T * sum;
    }
  }
}

void joint_residual(const float* state, float q, float* R, int NPTREC, int NSTRES, float TJ, int ISTYP,
                    const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  zero(R, 16);
  internal_forces(state, q, R, NPTREC, NSTRES, TJ, ISTYP, ce, w);
  // Back to element node order first: the skew rotation below goes by element nodes, not by the
  // joint's local order.
  JREFORM_V(R, ce.KS, 0);
  if (ce.ISKEW == 1 && ce.ISKM != 1) skew(R, 1, 2, ce);
  // The copy is taken before ESTRS, so RNS holds the stress part without the tractions.
  if (st.IBCHG == 1) {
    std::copy(R, R + 16, w.RNS);
    zero(w.RNF, 16);
  }
  ESTRS(R, st.TRAC, st.NUMEST, static_cast<int>(ce.TBJWL), ce, st);
}

}  // namespace

void set_joint_block(JointBlock& jb, const float* PROPS) {
  jb.JFORM = joint_form(PROPS);
  jb.T = word(PROPS, props::joint::TJ);
  jb.DSRNMAX = word(PROPS, props::DSRNMAX);
  jb.NSCMAX = static_cast<std::int32_t>(word(PROPS, props::NSCMAX));
}

// Brings the increments into the joint's local order, then runs the law at the centre and, for
// form J, at the INTR points, adding the stiffness as it goes; the sum is finally turned back to
// element order and skewed axes. DMATC and DEPSC are written for form J only, from the centre.
// Along the way w.joint is filled, which the residual routines read afterwards.
void JELSDK(int ISTYP, int NSYM, int IFORM_in, int /*NEQ*/, const float* V, const double* DV, float* state,
            const float* PROPS, float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD,
            int /*NLNR*/, int NPTREC, int /*arg17*/, int IACT, int NSTRES, double* DESTIF, const StepWords& st,
            const CurrentElement& ce, ElementWork& w) {
  const std::int32_t nel = ce.NEL;
  const int IF = st.BDAMP != 0.0f ? 1 : IFORM_in;
  // A nonzero BDAMP forces the stiffness to be formed, even with IFORM 0 or NSYM 2.
  const bool stiffness = IF == 1 && (st.BDAMP != 0.0f || NSYM != 2);
  const bool skewed = ce.ISKEW == 1 && ce.ISKM != 1;
  auto record = [&](int f) { return state + static_cast<std::size_t>(f - 1) * NSTRES; };
  JointBlock& jb = w.joint;
  set_joint_block(jb, PROPS);
  const int JFORM = jb.JFORM;
  record(1)[10] = static_cast<float>(JFORM);

  solver::plane::material::PlaneMaterialStep ms = material_context(st, ce, w);
  ms.JNTBLK = &jb;
  ms.joint_law = MTPK11;
  std::fill(std::begin(w.WRKEL), std::end(w.WRKEL), 0.0f);
  w.WRKEL[0] = st.DT;  // one sub-step a point
  take_thermal(st, ce, state, w);
  float* DMATIP = w.DMATIP;
  zero(DMATIP, 16);

  // The increments in the joint's local order.
  float* U = w.DUEL;
  zero(U, 16);
  if (IACT != 2) {
    float u[16];
    solver::continuum::EXTRT(u, skeleton_list(st, ce), V, DV, st.IOPTDB, NJ);
    // Rotates out of the skewed axes, hence the negated sine, and must precede the reordering
    // because ISK1 to ISK3 refer to the element's own order.
    if (skewed) MSKEW(u, LD, 4, 1, ce.ISK1, ce.ISK2, ce.ISK3, 2, ce.CSK, -ce.SSK);
    std::copy(u, u + NJ, U);
    JREFORM_V(U, ce.KS, 2);
  }
  zero(DESTIF, 256);

  // Accumulated strains restart on IUPD 0 or, with IRESET set, in one cycle after the ramp: NRAMP
  // 10 gives NCL 12.
  const bool reset = IUPD == 0 || (st.NCL == st.NRAMP + 2 && st.NRAMP != 0 && st.IRESET != 0);
  JointPoints p;
  for (int K = 1; K <= ce.INTR + 1; ++K) {
    if (JFORM != FORM_J && K == 2) break;
    float* sig = record(K);
    sig[10] = static_cast<float>(JFORM);
    // K = 2 is the first integration point and takes q = 0, K = 3 takes q = 1; the centre also
    // uses slot 0.
    const int q = K == 1 ? 0 : K - 2;  // the point whose rows and weight serve
    if (K == 1) {
      if (JFORM == FORM_J) JTWOD(ce.XL, ce.YL, 1, ce, jb.T, p.B, p.H, p.DETJ, p.R, p.W, ISTYP);
      else if (JFORM == FORM_PJ) PJTWOD(ce.XL, ce.YL, 2, ce, p.H, p.DETJ, p.R, p.W, ISTYP, jb);
      else CJTWOD(ce.XL, ce.YL, 2, ce, jb.T, p.B, p.H, p.DETJ, p.R, p.W, ISTYP);
    } else if (K == 2) {
      // Fills p for all INTR points at once, replacing the centre's rows; later passes of the loop
      // only index into it.
      JTWOD(ce.XL, ce.YL, ce.INTR, ce, jb.T, p.B, p.H, p.DETJ, p.R, p.W, ISTYP);
    }
    // With one point record the Gauss points take the centre's matrix.
    const bool law = !(JFORM == FORM_J && K >= 2 && NPTREC == 1);
    if (law) {
      float eps[4];
      if (JFORM == FORM_J) JELSTN(p.B + 16 * q, U, eps, ISTYP);
      else if (JFORM == FORM_PJ) PJELSTN(jb.B, U, eps);
      else CJELSTN(p.B, U, eps);
      // Form PJ clears words 12 to 15 instead of 21 to 24, where it keeps its end stresses.
      if (reset) std::fill(sig + (JFORM == FORM_PJ ? 11 : 20), sig + (JFORM == FORM_PJ ? 15 : 24), 0.0f);
      if (JFORM == FORM_PJ) {
        PJMTPK(sig, jb, PROPS, eps);
      } else {
        float d[4];
        std::memcpy(d, eps, sizeof d);
        // With pore fluid, the grains' own compression is taken off the three direct strains: DPWP
        // 3 and BKGR 100 remove 0.01 from each. The shear stays, and eps keeps the full increment
        // for DEPSC.
        if (JFORM == FORM_J && ce.KF != 1 && st.IBIOT == 1 && BKGR != 0.0f)
          for (int k = 0; k < 3; ++k) d[k] -= DPWP / (3.0f * BKGR);
        for (int k = 0; k < 4; ++k) sig[20 + k] += d[k];
        if (JFORM == FORM_J)
          material_point(nel, sig, d, DMATIP, IUPD, IF, ISTYP, PROPS, wrkip(w.WRKEL, K), NSTRES, ms);
        else
          CJMTPK(sig, DMATIP, PROPS, 4);
      }
      if (IACT == 1) continue;  // a removed element: the law only
      if (JFORM == FORM_J && K == 1) {
        std::memcpy(DEPSC, eps, sizeof(float) * 4);
        std::memcpy(DMATC, DMATIP, sizeof(float) * 16);
      } else if (JFORM == FORM_J) {
        // Entry (2, 2) of the 4 x 4 matrix by columns, the normal stiffness of the joint.
        sig[7] = DMATIP[5] / 1.5f;
      } else if (JFORM == FORM_PJ) {
        sig[7] = (jb.D1[3] + jb.D2[3]) / 2.0f / 1.5f;
      } else {
        // Mean of the two ends' diagonal terms before the division: 300 and 600 give 450, then
        // 300.
        sig[7] = (DMATIP[0] + DMATIP[5]) / 2.0f / 1.5f;
      }
    }
    if (!stiffness) continue;
    if (JFORM == FORM_J) {
      // The centre adds nothing, since the INTR points already cover the whole joint. With one
      // point record DMATIP still holds the centre's matrix here.
      if (K >= 2) JELSTF(p.B + 16 * q, DMATIP, p.W[q], 4, NJ, DESTIF, ISTYP, NSYM);
    } else if (JFORM == FORM_PJ) {
      PJELSTF(DESTIF, jb);
    } else {
      CJELSTF(p.B, DMATIP, p.W, 4, NJ, DESTIF);
    }
  }
  // The struts' state in the records of the first and the last point.
  if (JFORM != FORM_J && NPTREC != 1)
    for (int f : {2, 5}) std::copy(record(1), record(1) + 24, record(f));
  if (stiffness && IACT != 1) {
    // Mirrors the way in: the matrix returns to element order before it is rotated to the skewed
    // axes, now with the sine's own sign.
    JREFORM_M(DESTIF, ce.KS, 1);
    if (skewed) MSKEW_E(DESTIF, LD, 4, NJ, ce.ISK1, ce.ISK2, ce.ISK3, 3, ce.CSK, ce.SSK);
  }
  // Runs without a stiffness request too, so ESTIF is then zeroed like DESTIF and keeps nothing
  // from an earlier element.
  for (int i = 0; i < 256; ++i) ESTIF[i] = static_cast<float>(DESTIF[i]);
}

void JTPELRLV(const float* state, int /*IUPD*/, int ISTYP, const float*, int, float* R, float* /*Rf*/, int NPTREC,
              float, float, float, float, int NSTRES, float TJ, const StepWords& st, const CurrentElement& ce,
              ElementWork& w) {
  joint_residual(state, 0.0f, R, NPTREC, NSTRES, TJ, ISTYP, st, ce, w);
}

// Differs from JTPELRLV only in QVISC, which form J adds to the normal stress; the strut forms
// ignore it.
void JEPELRLV(const float* state, float QVISC, float /*QVISF*/, int /*IUPD*/, int ISTYP, const float*, int, float* EV,
              float* /*FV*/, int NPTREC, float, float, float, float, int NSTRES, float TJ, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  joint_residual(state, QVISC, EV, NPTREC, NSTRES, TJ, ISTYP, st, ce, w);
}

}  // namespace solver::plane::continuum
