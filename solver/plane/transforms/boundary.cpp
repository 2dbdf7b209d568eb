/*
 * Builds the pieces of a transmitting side's dashpot matrix. SCTRANS gives the rotation record R
 * and the local positions E; TBMATX integrates over E through edge_matrix and lumps the result in
 * local axes; SDTRANS turns a block to global axes with R; TBSASMBL adds it to the element matrix.
 * The rotation has to come before the addition, since TBSASMBL does not rotate.
 */
#include "solver/plane/transforms/boundary.h"

#include <cstring>

#include "common/numerics/plane_vector.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/continuum/frame_transforms.h"
#include "solver/plane/transforms/utilities.h"

namespace solver::plane {

namespace {
constexpr float GAUSS2[2] = {-0.57735026f, 0.57735026f};
}  // namespace

bool SCTRANS(const float* X, const float* Y, float* R, float* E) {
  float v[3];
  numerics::direction2<float>(v, X[0], Y[0], X[1], Y[1]);
  if (v[2] == 0.0f) {
    std::memset(R, 0, sizeof(float) * 5);
    std::memset(E, 0, sizeof(float) * 3);
    return false;
  }
  R[0] = v[0];
  R[1] = v[1];
  R[2] = v[2];
  R[3] = -v[1];
  R[4] = v[0];
  E[0] = 0.0f;
  E[1] = v[2];
  // The mid-side node is placed at half length: L = 4 gives E = (0, 4, 2).
  E[2] = v[2] / 2.0f;
  return true;
}

void edge_matrix(const float* E, const float* RAD, float* M, int NEDGE, int ISTYP) {
  std::memset(M, 0, sizeof(float) * 9);
  const int n = NEDGE == 3 ? 3 : 2;
  for (float xi : GAUSS2) {
    float SF[3], DSF[3], JG;
    SHAPEFUN(xi, SF, JG, E, RAD, n, ISTYP, DSF);
    // Both weights of the two-point Gauss rule are 1, so none appears. With two nodes the third
    // row and column stay zero.
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) M[3 * j + i] += JG * SF[i] * SF[j];
  }
}

float TBMATX(const float* E, const float* RAD, float A, float B, float C, float* CB, float* MN1, float* MN2,
             int NEDGE, int ISTYP) {
  std::memset(CB, 0, sizeof(float) * 36);
  std::memset(MN1, 0, sizeof(float) * 36);
  std::memset(MN2, 0, sizeof(float) * 36);
  float M[9];
  edge_matrix(E, RAD, M, NEDGE, ISTYP);
  const int n = NEDGE == 3 ? 3 : 2;
  for (int i = 0; i < n; ++i) {
    float m = 0.0f;
    // Row sums keep the total of the side matrix while making it diagonal.
    for (int j = 0; j < n; ++j) m += M[3 * j + i];
    const int t = 2 * i, nrm = 2 * i + 1;  // 0-based interleaved rows of node i
    CB[6 * t + t] = A * B * m;
    CB[6 * nrm + nrm] = A * C * m;
    MN1[6 * nrm + nrm] = m;
    MN2[6 * nrm + nrm] = m;
  }
  return A * C;
}

void SDTRANS(float* T, const float* R, int N) {
  solver::continuum::blocks_to_global(T, T, 6, solver::continuum::FrameView{R, 3, 2}, N);
}

void TBSASMBL(const float* E, const std::int32_t* IX, float* P, int NDOF) {
  solver::continuum::EMASEM(P, 16, 16, E, 6, NDOF, IX, NDOF, IX, NDOF, 1.0f);
}

}  // namespace solver::plane
