/*
 * Stateless helpers over arrays the caller owns: plain loops copy, while NEWANG and SHAPEFUN hand
 * results back through reference and pointer arguments and return a flag or a factor.
 */
#include "solver/plane/transforms/utilities.h"

#include "common/numerics/plane_vector.h"

namespace solver::plane {

void VCOPY(double* D, const double* S, int N) {
  for (int i = 0; i < N; ++i) D[i] = S[i];
}

void VVCOPY(float* D, const double* S, int N) {
  for (int i = 0; i < N; ++i) D[i] = static_cast<float>(S[i]);
}

void RWDPC(int IFLAG, float* BUF, float* ARR, int LD, int K, int M, RwdpcRecord& last) {
  last = {LD, K, M};
  // Column K + 5 counted from 1 starts K + 4 columns in: with LD = 30 and K = 2, at word 180. LD
  // is widened first so that the product isn't formed in int.
  float* col = ARR + static_cast<std::size_t>(LD) * (K + 4);
  if (IFLAG == 1) {
    for (int i = 0; i < 16; ++i) col[i] = BUF[i];
  } else if (IFLAG == 2) {
    for (int i = 0; i < 16; ++i) BUF[i] = col[i];
  }
}

bool NEWANG(float& C, float& SN, float X_I, float Y_I, float C0, float SN0, float& L, const float* D) {
  // The old L places node J, so both ends must be formed before L is overwritten below.
  const float XJ = X_I + L * C0 + D[3], XI = X_I + D[0];
  const float YJ = Y_I + L * SN0 + D[4], YI = Y_I + D[1];
  double v[3];
  numerics::direction2<double>(v, XI, YI, XJ, YJ);
  L = static_cast<float>(v[2]);
  if (v[2] == 0.0) return false;
  C = static_cast<float>(v[0]);
  SN = static_cast<float>(v[1]);
  return true;
}

float SHAPEFUN(float XI, float* SF, float& JG, const float* X, const float* R, int NEDGE, int ISTYP, float* DSF) {
  if (NEDGE == 3) {
    SF[0] = -XI * (1.0f - XI) / 2.0f;
    SF[1] = XI * (XI + 1.0f) / 2.0f;
    SF[2] = (1.0f - XI) * (1.0f + XI);
    DSF[0] = XI - 0.5f;
    DSF[1] = 0.5f + XI;
    DSF[2] = -2.0f * XI;
  } else {
    // Any NEDGE other than 3 becomes 2, so the sums below never read a third node.
    NEDGE = 2;
    SF[0] = (1.0f - XI) / 2.0f;
    SF[1] = (XI + 1.0f) / 2.0f;
    SF[2] = 0.0f;
    DSF[0] = -0.5f;
    DSF[1] = 0.5f;
    DSF[2] = 0.0f;
  }
  float J = 0.0f;
  for (int j = 0; j < NEDGE; ++j) J += DSF[j] * X[j];
  float g = 1.0f;
  if (ISTYP >= 3) {
    float r = 0.0f;
    for (int j = 0; j < NEDGE; ++j) r += SF[j] * R[j];
    g = ISTYP == 4 ? 0.5f * r * r : r;
  }
  JG = J * g;
  return g;
}

}  // namespace solver::plane
