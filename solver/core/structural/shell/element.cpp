/*
 * Builds a shell's stiffness in global axes and supplies the scatter, solve and face-stress
 * helpers used around it. The stiffness path goes from the local frame through integration at four
 * points to condensation of the modes and released freedoms, then scatter and rotation. Membrane
 * and plate parts stay in separate arrays until SKASMBL places them in the 60 x 60 element array.
 */
#include "solver/core/structural/shell/element.h"

#include <cmath>
#include <cstring>

#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"
#include "solver/core/structural/shell/section.h"
#include "solver/core/structural/shell/strain_operators.h"

namespace solver::shell {

// Entries outside the two index lists keep their old contents, so the caller clears K first. The
// lists are 1-based, hence the -1 terms.
void SKASMBL(const double* Kb, const double* Km, double* K) {
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) K[60 * (IMEMB[j] - 1) + IMEMB[i] - 1] = Km[8 * j + i];
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) K[60 * (IBEND[j] - 1) + IBEND[i] - 1] = Kb[12 * j + i];
}

void SFASMBL(const double* FB, const double* FM, double* V) {
  for (int i = 0; i < 8; ++i) V[IMEMB[i] - 1] = FM[i];
  for (int i = 0; i < 12; ++i) V[IBEND[i] - 1] = FB[i];
}

void SLINVER(double* A, double* b, std::int32_t N) {
  auto a = [A](int i, int j) -> double& { return A[8 * j + i]; };
  auto pivot = [&](int i) {
    const double p = a(i, i);
    // Testing for finite values as well stops a NaN or overflow from spreading into the solution.
    if (p == 0.0 || !std::isfinite(p))
      throw PivotError("ZERO PIVOT IN ROW " + std::to_string(i + 1) +
                       " OF THE SHELL'S INTERNAL FREEDOMS");
    return p;
  };
  for (int i = 0; i < N - 1; ++i) {
    const double p = pivot(i);
    for (int r = i + 1; r < N; ++r) {
      const double f = a(r, i) / p;
      for (int c = i; c < N; ++c) a(r, c) -= f * a(i, c);
      b[r] -= f * b[i];
    }
  }
  for (int i = N - 1; i >= 0; --i) {
    double s = b[i];
    for (int c = i + 1; c < N; ++c) s -= a(i, c) * b[c];
    // The elimination loop tests pivots up to N - 1 only; the last one is first tested here, which
    // also covers N = 1.
    b[i] = s / pivot(i);
  }
}

void SEFSTRS(float* column, float t) {
  const float I = t * t * t / 12.0f, c = t / 2.0f;
  for (int k = 0; k < 3; ++k) {
    // Bending stress at the face is M c / I, or 6 M / t^2: M = 4 with t = 2 gives 6, added at the
    // top and subtracted at the bottom.
    const float m = column[20 + k] * c / I;
    column[k] = column[23 + k] + m;
    column[3 + k] = column[23 + k] - m;
  }
}

void shell_stiffness(const double* X, const double* Y, const double* Z, std::int32_t nshape,
                     std::int32_t nic, const std::int32_t* IREL, const double* Dm,
                     const double* Db, double t, double* ESTIFF) {
  double TSH[20] = {0}, XL[4], YL[4];
  DBCTRANS(X, Y, Z, TSH, XL, YL, nshape);
  double BB[36 * 4], BM[36 * 4], WT[4], DET[4];
  STHREED(0, XL, YL, 2, 2, BB, BM, WT, DET, nic, nshape);
  double Ki[144] = {0}, Kb[144] = {0};
  for (int k = 0; k < 4; ++k) {
    const double w = WT[k] * DET[k];
    SHELBSTF(BB + 36 * k, Db, w, Kb);
    // Dm is a per-thickness law and gets the factor t; Db gets none, so it must already include
    // the thickness.
    SHELISTF(BM + 36 * k, Dm, t * w, Ki, nic);
  }
  double SK8[64], SKB[144], SKW[144], SKC[96];
  IPSCELSTF(SK8, Ki, SKW, SKC, nic, 1);
  std::int32_t IORDB[12], LREL[12], NKEEP = 13;
  std::int32_t nrelf = 0;
  for (int k = 0; k < 4; ++k) nrelf += IREL[k] != 0 ? 1 : 0;
  // Without releases IORDB stays unset, and the zero nrelf passed below signals that case.
  if (nrelf != 0) CONBDOF(IORDB, LREL, IREL, NKEEP, nshape);
  BDSCELSTF(SKB, Kb, SKW, SKC, nrelf, NKEEP, 1, IORDB);
  std::memset(ESTIFF, 0, 3600 * sizeof(double));
  SKASMBL(SKB, SK8, ESTIFF);
  // Rotation comes last because it works in place on the fully scattered local matrix.
  SKTRANS(ESTIFF, TSH);
}

}  // namespace solver::shell
