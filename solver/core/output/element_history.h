// Element time-history records of THSTR.DAT: one record group per listed
// element and history step, by element kind, written to the unit or held
// in a Records buffer for it (formatted on a thread, written in order).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace solver::output {

inline constexpr int THSTR = 13;

class Records;

// Rebar table of a shell: 4 rows x 6 columns by columns, R(i, j) at
// (j - 1) x 4 + i - 1.
using RebarTable = std::array<float, 24>;

// CSTRSP: group of a continuum-type element (solid, joint, shell) from its
// state (columns of words; only column 1 is read).
void CSTRSP(std::int32_t IEL, std::int32_t KS, std::int32_t KF, int unit, std::span<const float> state,
            std::int32_t inactive, const RebarTable& R);
void CSTRSP(Records& out, std::int32_t IEL, std::int32_t KS, std::int32_t KF, int unit, std::span<const float> state,
            std::int32_t inactive, const RebarTable& R);
// BSTRSP: group of a beam from its state (27 words).
void BSTRSP(std::int32_t IEL, int unit, std::span<const float> state, std::int32_t inactive);
void BSTRSP(Records& out, std::int32_t IEL, int unit, std::span<const float> state, std::int32_t inactive);
// TSTRSP: group of a truss from its state (12 words) and its area A.
void TSTRSP(std::int32_t IEL, int unit, std::span<const float> state, float A, std::int32_t inactive);
void TSTRSP(Records& out, std::int32_t IEL, int unit, std::span<const float> state, float A, std::int32_t inactive);
// SHELRB_STRS: the rebar table of a shell from its state (NPTEL words a
// column). Rebar rows above 6 are not defined: their entries stay 0.
void SHELRB_STRS(RebarTable& R, std::span<const float> state, std::int32_t NPTEL);

}  // namespace solver::output
