// The thin-layer element: a joint kind (KS 1 to 4) whose set has PROPS word
// 31 exactly 4.0, analysed as a continuum element in a frame whose x axis
// runs along one side of the element (side pair by KS and shape:
// quadrilateral 1->2, 2->3, 3->4, 4->1; triangle 2->1, 3->2, 1->3, none for
// KS 4). Geometry, increments, strains, stresses, state and material
// matrices are local; the stiffness and the residual vectors are turned to
// the global axes (solver/plane/transforms/layer.h).
#pragma once

#include "solver/plane/continuum/pass_context.h"

namespace solver::plane::continuum {

// The frame (ROT = c, s, L, -s, c), the local node coordinates XLOC = c x +
// s y, YLOC = -s x + c y and the lists IPO, IPM of the element's side pair
// KS for its shape (MIDF, element.h). Returns false, with ROT zero, when
// the shape has no such pair or its nodes coincide (the reader refuses both).
bool TCTRANS(const float* XL, const float* YL, float* ROT, int KS, float* XLOC, float* YLOC, int NNODE, int* IPO,
             int* IPM, const int* MIDF);

// ELSDK in the layer's frame (the argument list of the element routines):
// the whole increment in one material call per point with DTSUB = DT and
// the set's sub-step limits in w.joint for the joint law, the increment
// added to the strain words for every class, no ELSDK trace lines; DMATC
// and DEPSC local, ESTIF and DESTIF global (skewed axes unless ISKM is 1).
// In the 32-bit builds the trace line "************************************
// NCL = " before each material call when the step's two trace words ask.
void TELSDK(int ISTYP, int NSYM, int IFORM, int NEQ, const float* V, const double* DV, float* state, const float* PROPS,
            float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD, int NLNR, int NPTREC, int arg17,
            int IACT, int NSTRES, double* DESTIF, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// The residual vectors of TPELRLV and EPELRLV with the internal forces and
// the pore-pressure terms formed in the layer's frame and turned to global
// axes (the renumbering vectors take them), then the body and
// base-acceleration loads in global axes, the tractions and the skew turns.
void TTPELRLV(float* state, int IUPD, int ISTYP, const float* K0, int elint, float* R, float* Rf, int NPTREC,
              float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);
void TEPELRLV(float* state, float QVISC, float QVISF, int IUPD, int ISTYP, const float* K0, int elint, float* EV,
              float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);

}  // namespace solver::plane::continuum
