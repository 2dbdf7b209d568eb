// The result printers of the PX solver, installed in the load-step
// procedure's Printers seam by the programs:
//   SPRINT  the element results of a print step: CONTSS.DAT and CONTSSN.DAT
//           (continuum and joint elements, with the safety factor FACSAF),
//           BEAMSF.DAT, T6.DAT, BEAMSS.DAT, RBARSS.DAT (beams), TRUSS.DAT
//           and T66.DAT (trusses), labelled with the step P = KSTEP - 1
//           whose increment the element pass has just consumed;
//   PTHSTR  the element histories on THSTR.DAT (labelled P);
//   DPRINT  the nodal displacements on DISPLT.DAT (labelled KSTEP);
//   PTHDIS  the node histories on THDIS.DAT (labelled KSTEP).
// SPRINT and PTHSTR walk the element-record file (PXCTRL NTREC) and the
// state file the element pass has just written (NTNEW) once, one record
// pair per element in element order, and read a continuum state through
// the CSTATE word names, the other states by number.
// Each printer prints only when KPRINT is 0. Integers that do not fit an
// I5 field widen the record by the I5 rule of records::write_i5.
#pragma once

#include <cstdint>

#include "solver/core/plane_law/curmat.h"
#include "solver/px/runctl/run.h"

namespace solver::px {

using plane_law::CURMAT;

// The safety factor of one stress point, between 1.0 and 10.0: PROW the
// material row (values 1 to 10, copied into words 1 to 10 of PROPD), SIGF
// the compression-positive effective stresses Sxx, Syy, Sxy, Szz, TLIM the
// tensile limit of the mean stress. 10.0 under NMAGE 0 or 2 and for an
// elastic row (value 3 = -1), 1.0 when the mean stress is at or below TLIM,
// else the strength (k(P) + C) G over q, 10.0 when q is 0.
void FACSAF(std::int32_t NMAGE, const float* PROW, const double SIGF[4], float& FS, double TLIM, CURMAT& PROPD);

void SPRINT(GruvPX& s, const SolveSlices& z);
void PTHSTR(GruvPX& s, const SolveSlices& z);
void DPRINT(GruvPX& s, const SolveSlices& z);
void PTHDIS(GruvPX& s, const SolveSlices& z);

// The four printers for the Printers seam.
Printers result_printers();

}  // namespace solver::px
