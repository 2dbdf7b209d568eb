// The axisymmetric beam formulations (NBLT 3): a beam as a conical strip of
// a shell of revolution, x being the radius. BELEM_A carries the layered
// wall (MAT2D of plane type 2 through MODLB_A), two layers of meridional
// bars and two of hoop bars (VMISE), with three strains per point:
// meridional (along the element), hoop and transverse shear. BELEM_AE is
// its elastic twin: plane-stress elastic fibres (MODLB_AE), no channel
// factor 2 in the fibre weights, and with SHFB not above 0 the wall's
// stiffness in closed form (ELSTF_AE). Both return F (minus the internal
// forces) and K in local axes, write the states and five section forces
// per station (SFB(4), SFB(5) the hoop values), and condense freedoms
// KCOND..NDOFB.
//
// Point strains: B(3, 9) of BMTXB_A by KIND (1 wall fibre: rows meridional,
// hoop, shear; 2 meridional bar: meridional, shear; 3 hoop bar: hoop);
// the wall's generalized strains B5(5, 9) of BMTXB_AE (meridional and hoop
// membrane, meridional and hoop curvature, shear). A radius below 1e-5 in
// magnitude (or not a number) is taken as +1e-5.
#pragma once

#include <cstdint>

#include "solver/px/beam/beam_context.h"

namespace solver::px {

void BELEM_A(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
             const ChannelTables& ch);
void BELEM_AE(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
              const ChannelTables& ch);

void BMTXB_A(double* B, float XI, float Y, std::int32_t NDOF, float L, float C, float S, float RA, float RB,
             std::int32_t KIND);
void BMTXB_AE(double* B5, float XI, std::int32_t NDOF, float L, float C, float S, float RA, float RB,
              std::int32_t KIND);

// The point driver of BELEM_A: KIND 1 wall fibre IP (MAT2D, plane type 2),
// 2 meridional bar layer IP, 3 hoop bar layer IP at hoop station IS (VMISE);
// Young's modulus times FAC. D(3, 3) by columns; the bars fill its 2 x 2
// corner.
void MODLB_A(BeamContext& c, std::int32_t KIND, std::int32_t IP, std::int32_t IS, double D1, double D2, double& D3,
             float SHF, double* D, std::int32_t MATL, std::int32_t MATR, float FAC);
// The elastic plane-stress driver of BELEM_AE's wall fibres (KIND 1).
void MODLB_AE(BeamContext& c, std::int32_t KIND, std::int32_t IP, std::int32_t IS, double D1, double D2, double D3,
              float SHF, double* D, std::int32_t MATL, float FAC);

// SK(9, 9) += FAC W B^T D B over the rows of KIND.
void ELSTF_A(std::int32_t NDOF, const double* B, const double* D, double* SK, float W, float FAC, std::int32_t KIND);
// The wall's closed-form stiffness (row MSECB(1), modulus times FAC, the
// sum times FAC0) added to K over the stations.
void ELSTF_AE(BeamContext& c, double* K, float FAC, float FAC0);

// N hoop stations (limited to 6): the mid-points XIH of N equal parts of
// [-1, 1], and A(3), A(4) divided by N. N of 0 or less changes nothing.
void RXI_A(std::int32_t& N, float* XIH, float* A);

}  // namespace solver::px
