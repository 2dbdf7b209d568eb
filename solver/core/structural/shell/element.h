// Element-level pieces of the shell pass: scatter of the membrane and plate
// blocks into the 24 local freedoms, the small solver of the internal
// freedoms, the face stresses and the element stiffness in global axes.
#pragma once

#include <cstdint>

namespace solver::shell {

// K(IMEMB(i), IMEMB(j)) = Km(i, j), then K(IBEND(i), IBEND(j)) = Kb(i, j)
// in the 60 x 60 element array (assignment).
void SKASMBL(const double* Kb, const double* Km, double* K);
// V(IMEMB(i)) = membrane value i, then V(IBEND(i)) = plate value i.
void SFASMBL(const double* FB, const double* FM, double* V);

// Solves A x = b (N <= 8, leading dimension 8) by elimination without
// exchanges; x replaces b, A is left reduced. A zero pivot throws PivotError.
void SLINVER(double* A, double* b, std::int32_t N);

// Face stresses of a state column (words 1-3 top, 4-6 bottom) from the
// moments (21-23) and membrane stresses (24-26), thickness t.
void SEFSTRS(float* column, float t);

// Stiffness of one shell in global axes into the leading 24 x 24 block of
// ESTIFF (60 x 60; the rest cleared): 2 x 2 rule, Dm with weight
// t WT DET, Db with WT DET, the nic modes and the edge releases IREL(4)
// condensed out, no stiffness on the normal rotations.
void shell_stiffness(const double* X, const double* Y, const double* Z, std::int32_t nshape,
                     std::int32_t nic, const std::int32_t* IREL, const double* Dm,
                     const double* Db, double t, double* ESTIFF);

}  // namespace solver::shell
