// The beam element pass BELPC: one beam of one equilibrium pass, from its
// record on the element-record file and its state on the old-state file to
// its new state and its assembly into the band system; with the rotation
// between local and global axes (ROTAT) and the geometry update NEWANG.
#pragma once

#include <cstdint>
#include <span>

#include "solver/px/band/band_solver.h"
#include "solver/px/beam/beam_context.h"
#include "solver/px/runctl/element_words.h"

namespace solver::px {

// Reads the next BEAMRC record from `record_unit` and, when IPASS is 1, its
// state from `old_unit` (IPASS 0 builds the state: zeros and the initial
// tensile strengths of the fibres); gathers and turns the increment DU into
// local axes, recovers the condensed freedoms, calls the run's formulation,
// keeps the end forces in SFB(1..3) of stations 1 and NSTB, turns the
// matrix (KKK 1) and the force vector to global axes, adds the self-weight,
// releases a removed element's forces over NRELIT iterations, assembles the
// first six freedoms through ASMBL and writes exactly one state record to
// `new_unit`. A beam without data, or inactive in both steps, only carries
// its state forward. A zero pivot in the condensation throws ZeroPivot
// naming the element.
void BELPC(BeamContext& c, std::int32_t IPASS, int record_unit, int old_unit, int new_unit, std::int32_t NEQ,
           std::int32_t MBAND, std::span<const float> DU, const BandStore& band, double* RHS, std::int32_t NSPTB,
           std::int32_t KACT, const ChannelTables& ch);
// The same with the records and the assembly of `io` (held words, recorded
// assembly, on the element loop's threads).
void BELPC(BeamContext& c, std::int32_t IPASS, const RecordIO& io, std::span<const float> DU, const BandStore& band,
           double* RHS, std::int32_t NSPTB, std::int32_t KACT, const ChannelTables& ch);

// S(9, N) and V(N) with the element axis cosine C and sine SN over the node
// blocks (1, 2) and (4, 5): IDIR 1 turns V from global to local axes; any
// other IDIR turns S (KODE 1 or 2) and V (KODE 1 or 3) from local to
// global axes.
void ROTAT(double* S, double* V, float C, float SN, std::int32_t N, std::int32_t KODE, std::int32_t IDIR);

// The direction CN, SN and length L of a beam after its end displacements
// UE (x, y, rotation at I, then at J) are added to its geometry (node I at
// XI, YI, direction C, S, length L).
void NEWANG(float& CN, float& SN, float XI, float YI, float C, float S, float& L, const float* UE);

}  // namespace solver::px
