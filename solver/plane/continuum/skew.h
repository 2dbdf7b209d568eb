// Rotation of the rows and columns of an element matrix or vector that
// belong to skewed nodes. Element order: the x freedom of function k
// (1-based) at k, its y freedom at k + IOFF. A pair (a, b) becomes
// (C a + S b, -S a + C b); -S gives the inverse rotation.
#pragma once

namespace solver::plane::continuum {

// A with leading dimension LDA: MODE 1 the column pairs of the skewed
// positions ISK1, ISK2, ISK3 over rows 1..N; MODE 2 their row pairs over
// columns 1..N; any other MODE columns, then rows (T A T^T). A position of 0
// or less is skipped. MSKEW computes in double precision and rounds back;
// MSKEW_E works in double precision.
void MSKEW(float* A, int LDA, int IOFF, int N, int ISK1, int ISK2, int ISK3, int MODE, float C, float S);
void MSKEW_E(double* A, int LDA, int IOFF, int N, int ISK1, int ISK2, int ISK3, int MODE, float C, float S);

}  // namespace solver::plane::continuum
