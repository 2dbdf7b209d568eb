// Element passes of the 2D continuum elements (KS below 1) in the coupled
// formulations: TP (implicit, skyline storage, NSYM 0 or 1), EP (explicit,
// diagonal storage, NSYM 2), their mass passes and the two passes of the
// eigen runs (eigen analysis, damping pre-run).
//
// Arguments follow the order of each pass's list, the global arrays as
// REAL/DOUBLE pairs of which IOPTDB selects one (a pair whose storage a call
// does not touch may be null); words the list names but no routine reads are
// kept as int arguments. The step (StepWords), the current element
// (CurrentElement) and the work area (ElementWork) follow. State is the
// element's first state record (records of NSTRES words, see
// element_routine.h), PROPS its material column.
//
// The stiffness pass of an element leaves DMATC, DEPSC, ESTIF and DESTIF in
// the caller's buffers and its residual, renumbering and coupling vectors in
// ElementWork for the mass pass of the same element. Run-time failures
// throw ElementError; the caller ends the run through runctl::fatal.
// Joints and thin layers (KS 1 to 4) run through the same stiffness passes,
// which choose the element routine by kind (ELSDK, TELSDK, JELSDK); the
// element reader refuses the kinds above 4 (check_plane_element).
#pragma once

#include <cstdint>

#include "solver/plane/continuum/pass_context.h"

namespace solver::plane::continuum {

// ---------------------------------------------------------------- shared
// Pore-pressure update of the element's records (centre, integration points
// up to the element's own count, corners) by dp = M div dw + aM div du of
// the iteration's increments; DPWP the centre's increment (0 without pore
// fluid). NLNR not 0: a pressure reaching 0 or above becomes |P20|.
void TPUPDPF(float* state, int IUPD, int ISTYP, const float* V, const double* DV, int NEQ, float& DPWP, int NLNR,
             float M, float aM, int NPTREC, int IACT, int NSTRES, float P20, const StepWords& st,
             const CurrentElement& ce, ElementWork& w);

// ---------------------------------------------------------------- TP
// Stiffness pass: the history factor FRLV (PROPS 133) and the update rule,
// pore-pressure update, element routine, the stiffness, bulk-viscosity and
// coupling blocks (IFORM not 0), the residuals times FRLV, the renumbering
// forces into RNV (IBCHG 1).
void TPKSTIF(int ISTYP, int NSYM, int NLNR, int IFORM, int NEQ, int MBAND, float* DMATC, float* DEPSC, float* state,
             const float* PROPS, const float* K0, int elint, const float* V, const double* DV, float* R, double* DR,
             float* STIFF, double* DSTIFF, int IUPD, int NPTREC, int arg21, int arg22, int IACT, int NSTRES,
             float* ESTIF, float* RNV, double* DRNV, double* DESTIF, const StepWords& st, const CurrentElement& ce,
             ElementWork& w);

// Skeleton vector R (body and base-acceleration forces minus the internal
// forces of the total stresses, hoop terms, tractions) and, with pore
// fluid, fluid vector Rf; the internal forces alone into w.RNS, w.RNF in
// the renumbering cycle. Base accelerations are 0 with |TBMODE| 2. With
// incompatible modes the internal forces are the condensed ones and the
// element's mode words keep h for the next pass (modes.h).
void TPELRLV(float* state, int IUPD, int ISTYP, const float* K0, int elint, float* R, float* Rf, int NPTREC,
             float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
             const CurrentElement& ce, ElementWork& w);

// Mass passes: inertia, Rayleigh damping, dashpots and flow into the
// global matrix (IFORM not 0) and the effective loads into R; TPMASS forms
// the loads in single precision, DBTPMASS in double. D is the centre's
// material matrix of the stiffness pass (dashpots), ESTIF its stiffness
// (stiffness-proportional damping).
void TPMASS(float* state, const float* PROPS, int IUPD, int ISTYP, int IFORM, int IANAL, const float* V,
            const double* DV, int NEQ, int NSYM, float* STIFF, double* DSTIFF, float* R, double* DR, const float* A,
            const double* DA, float RAMPF, const float* D, const float* ESTIF, const StepWords& st,
            const CurrentElement& ce, ElementWork& w);
void DBTPMASS(float* state, const float* PROPS, int IUPD, int ISTYP, int IFORM, int IANAL, const float* V,
              const double* DV, int NEQ, int NSYM, float* STIFF, double* DSTIFF, float* R, double* DR,
              const float* A, const double* DA, float RAMPF, const float* D, const float* ESTIF,
              const StepWords& st, const CurrentElement& ce, ElementWork& w);

// ---------------------------------------------------------------- EP
// Stiffness pass of the explicit formulation: moduli, pore-pressure update,
// element routine, bulk-viscosity pressure, gravity densities, residuals
// into R, renumbering forces into RNV. No element matrix is assembled.
void EPKSTIF(int ISTYP, int NSYM, int NLNR, int IFORM, int NEQ, int MBAND, float* DMATC, float* DEPSC, float* state,
             const float* PROPS, const float* K0, int elint, const float* V, const double* DV, float* R, double* DR,
             int IUPD, int NPTREC, int arg19, int arg20, int IACT, int NSTRES, float* ESTIF, float* RNV,
             double* DRNV, double* DESTIF, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// The TP vectors with the bulk-viscosity pressure QVISC on every normal
// stress (QVISF on the pore pressure of the fluid terms) and the base
// accelerations whatever TBMODE says.
void EPELRLV(float* state, float QVISC, float QVISF, int IUPD, int ISTYP, const float* K0, int elint,
             float* EV, float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES,
             const StepWords& st, const CurrentElement& ce, ElementWork& w);

// Mass pass of the explicit formulation: lumped masses, Rayleigh damping,
// dashpots and flow on the global diagonal (IFORM not 0) and the
// central-difference loads into R (DU the last increment, V velocities, A
// accelerations).
void EPMASS(float* state, const float* PROPS, int IUPD, int ISTYP, int IFORM, const float* DU, const double* DDU,
            int IANAL, const float* V, const double* DV, int NEQ, float* DIAG, double* DDIAG, float* R, double* DR,
            const float* A, const double* DA, float DT, float RAMPF, const float* D, const float* ESTIF,
            const StepWords& st, const CurrentElement& ce, ElementWork& w);

// ---------------------------------------------------------------- eigen runs
// Stiffness with the undrained pore-fluid term alpha^2 M QM, assembled with
// mode NSYM (0 or 1; NSYM 2 throws std::invalid_argument).
void KSTIFMODE(int ISTYP, int NSYM, int NLNR, int IFORM, int NEQ, int arg6, float* DMATC, float* DEPSC, float* state,
               const float* PROPS, const float* V, const double* DV, float* STIFF, double* DSTIFF, int IUPD,
               int NPTREC, int arg17, int IACT, int NSTRES, float* ESTIF, double* DESTIF, const StepWords& st,
               const CurrentElement& ce, ElementWork& w);
// Lumped skeleton masses (turned to the skewed axes unless ISKM is 1) into
// the global mass vector.
void LMASSMODE(float* state, const float* PROPS, int IUPD, int ISTYP, int IANAL, float* MASS, double* DMASS,
               const StepWords& st, const CurrentElement& ce, ElementWork& w);

}  // namespace solver::plane::continuum
