// Element passes of the coupled (pore-fluid) formulations for the solid
// elements: TP (implicit, skyline storage, NSYM 0 or 1), EP (explicit,
// diagonal storage, NSYM 2) and the two passes of the eigen-analysis runs.
//
// Arguments follow the order of each pass's list, the global arrays as
// REAL/DOUBLE pairs of which IOPTDB selects one; the step (StepWords), the
// current element (CurrentElement) and the work area (ElementWork) follow.
// Words the list names but no routine reads are kept as int arguments.
//
// Kinds: KS below 1 are the solid elements. Kinds 7 to 10 and above 16 have
// no element routine: their element vectors are zero and the mass passes add
// nothing for them. Joint kinds (1-6) run the joint element routine, or the
// thin-layer routine when their set's PROPS word 31 is exactly 4.0. Shell
// kinds (11-16) run SELSDK and SELMASS through StepWords::shell (without them
// they throw std::logic_error); their force vector is ElementWork::RE.
//
// Values the stiffness pass leaves for the mass pass of the same element:
// DCEN and EKS (zero when the pass did not run the element routine), in the
// caller's buffers; the residual and release vectors in ElementWork.
// Run-time failures throw ElementError; the caller ends the run through
// solver::runctl::fatal(e.what(), trace).
#pragma once

#include <cstdint>

#include "solver/core/continuum/pass_context.h"

namespace solver::continuum {

// ---------------------------------------------------------------- TP
// Stiffness pass: pore-stress update, element routine, stiffness, Biot
// coupling and bulk-viscosity blocks (when IREFM is not 0), residuals scaled
// by the element's history factor, release loads in the release cycle.
void TPKSTIF(int NSYM, int NLNR, int IREFM, int NEQ, int MBAND, float* DCEN, float* DEPSC, float* state,
             const float* PROPS, const float* rec10, int rec11, const float* UI, const double* UIDB, float* RLV,
             double* RLVDB, float* STIFF, double* DSTIFF, int IUPD, int NGPS, int NEXTRA, int w21, int IACT,
             int NSTRES, float* EKS, double* ESTIFF, float* REACT, double* REACTDB, const StepWords& st,
             const CurrentElement& ce, ElementWork& w);

// Biot update of the pore stresses of the element's own point and corner
// slots from the skeleton and fluid increments; DPW the centre increment.
void TPUPDPF(float* state, int IUPD, const float* UI, const double* UIDB, int unused, float& DPW, int NLNR, float M,
             float AM, int NGPS, int IACT, int NSTRES, float PROPS20, const StepWords& st, const CurrentElement& ce,
             ElementWork& w);

// Volumetric matrix FM = sum w b b^T (b the divergence row in direction
// blocks); symmetric, so one matrix serves as FM and its transpose.
void ECTTX(float* FM, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// Skeleton and fluid residual vectors of a solid element (fluid only for KF
// 0; the release vectors in the release cycle).
void TPELRLV(const float* state, int IUPD, const float* rec10, int rec11, float* Rs, float* Rf, int NGPS, float Ib,
             float If, float rho, float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce,
             ElementWork& w);

// Mass passes: inertia, Rayleigh damping and drag into the global matrix
// (IREFM not 0) and the effective loads into RLV; TPMASS forms the load
// vectors in single precision, DBTPMASS in double.
void TPMASS(float* state, const float* PROPS, int IPASSD, int IREFM, const float* U, const double* UDB, int IANAL,
            const float* VELO, const double* VELODB, int NEQ, int MBAND, int NSYM, float* GK, double* GKDB,
            float* RLV, double* RLVDB, const float* ACCE, const double* ACCEDB, int w21, float RFAC,
            const float* DCEN, const float* EKS, const double* ESTIFF, const StepWords& st,
            const CurrentElement& ce, ElementWork& w);
void DBTPMASS(float* state, const float* PROPS, int IPASSD, int IREFM, const float* U, const double* UDB, int IANAL,
              const float* VELO, const double* VELODB, int NEQ, int MBAND, int NSYM, float* GK, double* GKDB,
              float* RLV, double* RLVDB, const float* ACCE, const double* ACCEDB, int w21, float RFAC,
              const float* DCEN, const float* EKS, const double* ESTIFF, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);

// ---------------------------------------------------------------- EP
void EPKSTIF(int NSYM, int NLNR, int IREFM, int NEQ, int w5, float* DCEN, float* DEPSC, float* state,
             const float* PROPS, const float* rec10, int rec11, const float* UI, const double* UIDB, float* RLV,
             double* RLVDB, int IUPD, int NGPS, int NEXTRA, int w19, int IACT, int NSTRES, float* EKS,
             double* ESTIFF, float* REACT, double* REACTDB, const StepWords& st, const CurrentElement& ce,
             ElementWork& w);
void EPELRLV(const float* state, float q, float qf, int IUPD, const float* rec10, int rec11, float* Rs, float* Rf,
             int NGPS, float gamma, float gammaf, float rho, float rhof, int NSTRES, const StepWords& st,
             const CurrentElement& ce, ElementWork& w);
void EPMASS(float* state, const float* PROPS, int IPASSD, int IREFM, int w5, int w6, const float* DN,
            const double* DNDB, int IANAL, const float* VELO, const double* VELODB, int w12, int w13, int w14,
            float* DIAG, double* DIAGDB, float* RLV, double* RLVDB, const float* ACCE, const double* ACCEDB,
            int w21, float DT, float GRVFAC, const float* DCEN, const float* EKS, const StepWords& st,
            const CurrentElement& ce, ElementWork& w);

// ---------------------------------------------------------------- eigen runs
// Stiffness with the pore-fluid volumetric term, assembled with mode NSYM
// (0 or 1; NSYM 2 is refused with std::invalid_argument).
void KSTIFMODE(int NSYM, int NLNR, int IREFM, int NEQ, int MBAND, float* DCEN, float* DEPSC, float* state,
               const float* PROPS, const float* UI, const double* UIDB, float* GK, double* GKDB, int IUPD, int NGPS,
               int NEXTRA, int IACT, int NSTRES, float* EKS, double* ESTIFF, const StepWords& st,
               const CurrentElement& ce, ElementWork& w);
// Lumped mass diagonal into the global mass vector.
void LMASSMODE(float* state, const float* PROPS, int IPASSD, int IREFM, int IANAL, int NEQ, int NSYM, float* RLV,
               double* RLVDB, const StepWords& st, const CurrentElement& ce, ElementWork& w);

}  // namespace solver::continuum
