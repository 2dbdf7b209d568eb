// The planar beam formulations: the layered beam BELEM (section plasticity
// through MODLB, reinforcing bars) and the elastic beam BELEM_E (elastic
// fibres through MODLB_E, the closed form of BMSTIF / BMFORCE when SHFB is
// not above 0, the link of three springs for KRELB 3).
//
// Both integrate the layered section of the record along the element: two
// fibres per layer (slots 2L-1 and 2L), the section's lower and upper
// extreme fibres (slots 2NL+1, 2NL+2) for output, the bars (BELEM) at their
// BARSET positions; NSTB stations from column NSTB-1 of XGB/WGB. KMODE 1
// evaluates the material once at mid-length (station 1) and integrates that
// over every station. They return F (minus the internal forces) and, when
// IREF is 0, K in local axes, write the fibre states and the station
// section forces SFB(1..3, station) into the state, and condense the
// internal and released freedoms KCOND..NDOFB (the rows kept in CRB, CFB
// for the recovery), or keep one spring term for KRELB beyond 10.
#pragma once

#include <cstdint>

#include "solver/px/beam/beam_context.h"

namespace solver::px {

void BELEM(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
           const ChannelTables& ch);
void BELEM_E(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
             const ChannelTables& ch);

// What every formulation does at the start: the element's temperature terms
// for depth H (c.heated, c.temp), and, for channel MCH above 0, the
// factors of that channel at the step and the step before into PXCHAN.
void beam_temperature(BeamContext& c, float H);
void beam_channel(BeamContext& c, std::int32_t MCH, const ChannelTables& ch);
// The previous step's thermal strain at y, taken off the strain increments
// in the first iteration of a step only, and the current step's, which
// reduces the stresses of the force vector in every pass.
float thermal_previous(const BeamContext& c, float y);
float thermal_current(const BeamContext& c, float y);

// Condensation of freedoms KCOND..NDOFB of K, F with the rows kept in CRB
// and CFB (the residuals of F, or 0 when `zero_residuals`); IREF not 0
// takes the kept rows and condenses the vector only.
void condense_beam(BeamContext& c, double* K, double* F, std::int32_t KCOND, bool zero_residuals);

}  // namespace solver::px
