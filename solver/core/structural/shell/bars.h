// Reinforcing bars of the quadrilateral shell: up to six bars in each of two
// directions, two layers each. Direction-1 bars run along R at fixed S (the
// strain du/dx), direction-2 bars along S at fixed R (dv/dy). Each bar is
// sampled at four stations (-1/sqrt(3), +1/sqrt(3), -1, +1); the first two
// are its Gauss rule. Bar stresses live in the state slice: word 8 + b
// (direction 1) or 14 + b (direction 2) of columns 1-16, columns by layer
// and station (layer a: 1-4 and 9-12, layer b: 5-8 and 13-16), odd columns
// the membrane part, even columns the bending part.
#pragma once

#include <cstdint>

namespace solver::shell {

// The bars of one element and their operators.
struct ShellBars {
  std::int32_t NRBOPT = 0;      // 0 none, 1 bars, 2 smeared into the section
  std::int32_t NRB[2] = {0, 0};  // bars per direction, 0..6
  float ERB = 0;                 // bar modulus
  float RBLAY[2][4] = {};        // [0]: offset z, [1]: area of one bar; layers 1a, 1b, 2a, 2b
  float RBPOS[2][6] = {};        // fixed natural coordinate of each bar
  double RBEK[2][2] = {};        // [0][d] = ERB (Aa + Ab), [1][d] = ERB (za^2 Aa + zb^2 Ab)
  double RBLEN[2][6] = {};       // tangent length along the bar at station 1
  double RBBM[2][6][4][4] = {};  // in-plane rows: [d][bar][station][corner]
  double RBBB[2][6][4][12] = {};  // plate rows: [d][bar][station][plate freedom]
  float RBSIG[2][6][8] = {};     // force stresses of stations 1 and 2 (columns 1-8)
};

// Bar layout from the set's words 45-56 and the thickness t: counts above
// six become six bars sharing the layer's area word.
void bar_layout(const float* PROPS, double t, ShellBars& bars);

// Bilinear functions at (R, S): N(4), the inverse Jacobian XJI (as SHELSH
// lays it out), the x and y derivatives of the four corner functions and the
// tangent lengths DR = |dX/dR|, DS = |dX/dS|.
void SHELSHR(double R, double S, const double* XL, const double* YL, double* N, double* XJI,
             double* PX, double* PY, double& DR, double& DS);
// The same without the functions and the inverse Jacobian.
void SHELBINR(double R, double S, const double* XL, const double* YL, double* PX, double* PY,
              double& DR, double& DS);
// Curvature rows kx (KX) and ky (KY) of the quadrilateral plate operator at
// (R, S), with the tangent lengths.
void SHELBBDR(double R, double S, const double* XL, const double* YL, double* KX, double* KY,
              double& DR, double& DS);

// Station rows of every bar (IPART 0 both, 1 in-plane, 2 plate).
void STHREEDR(std::int32_t IPART, const double* XL, const double* YL, ShellBars& bars);
// Bar stiffness into the in-plane SKMEM and plate SKBND (12 x 12).
void SHELRSTF(std::int32_t IPART, double* SKMEM, double* SKBND, std::int32_t nic,
              const ShellBars& bars);
// Bar stress increments of the in-plane (UM, BM column order) and plate (UB)
// vectors into the state; deps_t, dkap_t the incremental thermal strain and
// curvature the state takes (0 without temperature). The force stresses are
// the state less ESBAR times feps_t (and the layer offset times fkap_t), the
// thermal terms the element's own force vector takes.
void SHELRBPS(const double* UM, const double* UB, float* STATE, std::int32_t NSTRES,
              std::int32_t nic, double deps_t, double dkap_t, ShellBars& bars, double feps_t,
              double fkap_t);
// Subtracts the bars' internal forces: RM1, RB1 from the force stresses,
// RM2, RB2 from the state.
void SHELRBRS(std::int32_t IPART, const float* STATE, std::int32_t NSTRES, double* RM1,
              double* RB1, double* RM2, double* RB2, const ShellBars& bars);

}  // namespace solver::shell
