// The section routines the four beam formulations share: the section
// points (BMPOINT), the strain-displacement rows of the planar beams
// (BMTXB), the closed-form stiffness and end forces of the elastic beam
// (BMSTIF, BMFORCE) and the vector copies; ELSTF, the stiffness of one
// two-component point, is the band library's. Element freedoms: 1-3 node I
// (x, y, rotation), 4-6 node J, 7-9 the internal ones of the nine-freedom
// beam (7 the axial displacement at mid-length, 8 and 9 the internal
// rotations at I and J); local axes throughout.
#pragma once

#include <cstdint>

#include "solver/px/band/array_utils.h"
#include "solver/px/beam/beam_context.h"

namespace solver::px {

// Section point L (1..NL over zones 1-3, zone 1 lowest, zone 3 ending at
// YTOPB): position Y across the section, thickness or integration weight
// H, PMB row MS and width WD. At L = 1 the zone thicknesses TLAYB are set
// and a zone without layers gets depth 0 in the record. KLAYB 0 takes the
// rule of column Nz - 1 of XGB/WGB for a zone of Nz points; otherwise the
// zone is cut into equal layers and Y is a running value (the caller passes
// the Y of the previous call and calls the layers in order from 1).
void BMPOINT(BeamContext& c, std::int32_t L, float& Y, float& H, std::int32_t& MS, float& WD);

// Rows 1 (axial strain) and 2 (shear strain) of B(2, N) at XI (0 at node
// I, 1 at node J) and Y across the section of an element of length L, for
// N = 6 or 9; entries the rows do not name are left as they are.
void BMTXB(double* B, float XI, float Y, std::int32_t N, float L);

// The elastic stiffness of the current beam in local axes from SECB (A, I,
// E, nu) with E times FE: the link of three springs SPRB for KRELB 3, the
// one term of KRELB +-11 to +-13 (and nothing else), otherwise the beam
// (with its nine-freedom form for K9DOF 1, whose shear area is |SHFB| A).
void BMSTIF(BeamContext& c, double* K, float FE);

// Adds the end forces of the increment U through K to FELB (the one term
// of KRELB +-11 to +-13, the three springs of KRELB 3); with a temperature
// load, in the first iteration of a step, the previous step's thermal
// terms times FT.
void BMFORCE(BeamContext& c, const double* U, const double* K, float FT);

// VCOPY, VVCOPY and BCOPY are the band library's (array_utils.h).

}  // namespace solver::px
