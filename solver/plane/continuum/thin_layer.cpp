// The frame of a thin layer (TELSDK and the layer's residual vectors are the
// continuum routines run in it: element_routine.cpp, residuals.cpp).
#include "solver/plane/continuum/thin_layer.h"

#include <cstring>

#include "solver/plane/continuum/shape.h"
#include "solver/plane/transforms/boundary.h"

namespace solver::plane::continuum {

namespace {

// The side pair (first, second node) of the local x axis by KS.
constexpr int QUAD_PAIRS[4][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}};
constexpr int TRIANGLE_PAIRS[3][2] = {{2, 1}, {3, 2}, {1, 3}};

}  // namespace

bool TCTRANS(const float* XL, const float* YL, float* ROT, int KS, float* XLOC, float* YLOC, int NNODE, int* IPO,
             int* IPM, const int* MIDF) {
  for (int a = 1; a <= NNODE; ++a) {
    IPO[a - 1] = 2 * a - 1;
    IPO[NNODE + a - 1] = 2 * a;
    IPM[2 * a - 2] = a;
    IPM[2 * a - 1] = NNODE + a;
  }
  const bool tri = is_triangle(MIDF);
  std::memset(ROT, 0, sizeof(float) * 5);
  if (KS < 1 || KS > (tri ? 3 : 4)) return false;
  const int* pair = tri ? TRIANGLE_PAIRS[KS - 1] : QUAD_PAIRS[KS - 1];
  const float X[2] = {XL[pair[0] - 1], XL[pair[1] - 1]}, Y[2] = {YL[pair[0] - 1], YL[pair[1] - 1]};
  float E[3];
  if (!SCTRANS(X, Y, ROT, E)) return false;
  const float c = ROT[0], s = ROT[1];
  for (int a = 0; a < NNODE; ++a) {
    XLOC[a] = c * XL[a] + s * YL[a];
    YLOC[a] = -s * XL[a] + c * YL[a];
  }
  return true;
}

}  // namespace solver::plane::continuum
