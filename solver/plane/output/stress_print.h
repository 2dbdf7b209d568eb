// Stress print of the 2D solver: at a print time one block in each stress
// result file of the parent folder: continuum and interface points
// (CONTSS.DAT) and corners (CONTSSN.DAT), beam section forces (BEAMSF.DAT)
// with the beam listing (T6.DAT), main-body fibres (BEAMSS.DAT) and bars
// (RBARSS.DAT), truss stresses (TRUSS.DAT) with the truss listing (T66.DAT).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace solver::plane {

// Result units of the stress print.
inline constexpr int CONTSS = 21, CONTSSN = 210, BEAMSF = 31, BEAMSS = 32, RBARSS = 33, T6 = 34, TRUSS = 41, T66 = 42;
inline constexpr int BEAM_STATE_WORDS = 4091;

// What SPRINT reads of the run.
struct StressPrint {
  std::int32_t NUMEL = 0, NCONT = 0, NBEAM = 0, NTRUSS = 0, NACT = 0, NCL = 0;
  std::int32_t NINTP = 1, NSTRES = 0;
  std::span<const std::int32_t> IELTP, NAC, NDAC;  // per element (type codes signed)
  std::span<const float> X, Y;                     // node coordinates
  std::int32_t NELWRD = 105;
  std::span<const std::int32_t> ELREC;             // NELWRD words per element
  std::int32_t NELSTW = 0;
  std::span<const float> ELSTAT;                   // two halves of NUMEL x NELSTW words
  std::int32_t NPROPL = 0;
  std::span<const float> PROPS;                    // NPROPL words per material set
  // Beam section data of control record C9.
  std::int32_t NBLT = 0, IBINT = 0, NBS1 = 0, NBS2 = 0;
  const std::vector<std::vector<std::array<float, 2>>>* BARS = nullptr;  // (position, area) pairs by section
  const std::array<std::array<float, 5>, 5>* BXI = nullptr;              // station rows of SELINT
};

// FACSAF(model class, P, u, safety factor, -, tension limit): the factor of
// safety of one point from the four stresses u (compression positive: -Sxx,
// -Syy, -Sxy, -Szz) with the parameter array P (10 words, P[2..6] = PROPS
// 41..45, P[7..9] = PROPS 35..37); the 3D routine on the plane state.
float FACSAF(std::int32_t MODEL_CLASS, const float* P, const float* u, float tension);

// SPRINT: the block of one print time from the current element-state unit
// (10 or 11: its half of ELSTAT, and the beam state records read from it in
// element order). `unit3` (the element-record unit) and the state unit are
// rewound first; a non-zero skip returns at once. The element lines are
// formatted on `threads` threads (0: the suite's setting) and written in
// element order.
void SPRINT(const StressPrint& sp, int unit3, int state_unit, std::int32_t skip, float time, int threads = 0);

}  // namespace solver::plane
