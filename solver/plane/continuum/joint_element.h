// The 2D joint element (KS 1 to 4 on a set whose word 31 is not exactly
// 4.0): its element routine JELSDK and its residual vectors in the TP and EP
// formulations, with the pore-water vectors of a joint with pore fluid.
//
// JELSDK takes the argument list of the element routines (element_routine.h)
// and leaves the element's JointBlock (w.joint: form, thickness, sub-step
// limits, the PJ rows, weights and end matrices) for the residual routines
// of the same element, which run right after it. Element order is that of
// the continuum elements (x of the four nodes, then y); the routines turn
// vectors and matrices between it and the joint's local order (KS) and to
// the skewed axes of the element's nodes (unless ISKM is 1).
#pragma once

#include <cstdint>

#include "solver/plane/continuum/pass_context.h"

namespace solver::plane::continuum {

// The block's form (JFORM), thickness (PROPS word 34) and the law's
// sub-step limits (words 3 and 4) of the element's set.
void set_joint_block(JointBlock& jb, const float* PROPS);

// The joint element routine: gather, points (form J: the centre, then INTR
// points; forms PJ and CJ one evaluation at record 1), the law (SKMODL for
// form J, PJMTPK, CJMTPK), the accumulated strains and word 8 of the
// records, word 11 = JFORM, and the 8 x 8 stiffness in element order and
// skewed axes when the matrix is formed (IFORM 1 or BDAMP not 0, unless
// NSYM is 2 with BDAMP 0). DESTIF and ESTIF are 0 when no matrix is
// formed. Throws ElementError (a zero face Jacobian, a material failure).
void JELSDK(int ISTYP, int NSYM, int IFORM, int NEQ, const float* V, const double* DV, float* state, const float* PROPS,
            float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD, int NLNR, int NPTREC, int arg17,
            int IACT, int NSTRES, double* DESTIF, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// Skeleton vector R of a joint: minus the internal forces of its stresses
// (form J at the INTR points of JTWOD with thickness TJ, PROPS word 34; CJ
// and PJ from record 1), in element order and skewed axes, then its
// surface tractions; in the renumbering cycle w.RNS = R before the
// tractions and w.RNF = 0. Rf is not touched. JEPELRLV adds QVISC to the
// normal stress of form J.
void JTPELRLV(const float* state, int IUPD, int ISTYP, const float* K0, int elint, float* R, float* Rf, int NPTREC,
              float GDENS, float FDENS, float rho, float rhof, int NSTRES, float TJ, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);
void JEPELRLV(const float* state, float QVISC, float QVISF, int IUPD, int ISTYP, const float* K0, int elint, float* EV,
              float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES, float TJ,
              const StepWords& st, const CurrentElement& ce, ElementWork& w);

// The pore water of a joint with pore fluid over its quadrilateral: the
// vectors of TPELRLV (EPELRLV) with the pore pressure (and QVISC) as the
// only stress, body and base-acceleration loads and hoop terms, the fluid
// vector always; no surface tractions (the joint's own vector has them);
// the renumbering vectors accumulate onto what the joint's routine left.
void WTPELRLV(float* state, int IUPD, int ISTYP, const float* K0, int elint, float* R, float* Rf, int NPTREC,
              float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);
void WEPELRLV(float* state, float QVISC, float QVISF, int IUPD, int ISTYP, const float* K0, int elint, float* EV,
              float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);

}  // namespace solver::plane::continuum
