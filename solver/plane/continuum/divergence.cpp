/*
 * Evaluates the divergence row of each integration point and sums the weighted outer products of
 * these rows into one matrix, which is then copied to the skeleton and fluid blocks.
 */
#include "solver/plane/continuum/divergence.h"

#include <cstring>

#include "solver/plane/continuum/points.h"

namespace solver::plane::continuum {

void CALTT(float* DIVB, const float* DNDX, const float* HSHP, const float* XBAR, int NNODE, int ISTYP, int NINT) {
  const float hoop = ISTYP == 3 ? 1.0f : ISTYP == 4 ? 2.0f : 0.0f;  // hoop directions of the x part
  for (int p = 0; p < NINT; ++p) {
    const float* d = DNDX + 16 * p;
    const float* h = HSHP + 8 * p;
    const float r = XBAR[p];
    float* b = DIVB + 16 * p;
    for (int a = 0; a < NNODE; ++a) {
      const float dx = d[2 * a];
      float x = dx;
      // The hoop count scales N/r: dx 0.5, N 0.25 and r 0.5 give 0.5 + 2 x 0.5 = 1.5 when ISTYP is
      // 4.
      if (hoop != 0.0f) x += hoop * hoop_term(h[a], dx, r);
      b[a] = x;
      b[NNODE + a] = d[2 * a + 1];
    }
  }
}

void ECTTX(int ISTYP, float* QSF, float* QFS, float* QSS, float* QM, const PlaneElement& el, PlaneGeometry& g) {
  int nnode = 0;
  const int np = TWOD(el.XL, el.YL, el.MIDF, el.INTR, el.INTS, el.NEL, g, nnode, ISTYP, 0, 0);
  float DIVB[16 * MAXPT];
  CALTT(DIVB, g.DNDX, g.HSHP, g.XBAR, nnode, ISTYP, np);
  std::memset(QM, 0, sizeof(float) * 256);
  const int ndof = 2 * nnode;
  for (int p = 0; p < np; ++p) {
    const float* b = DIVB + 16 * p;
    const float w = g.WIP[p];
    // The column stride stays 16 whatever ndof is, so a four-node element fills the leading 8 x 8
    // block and the rest stays zero.
    for (int l = 0; l < ndof; ++l)
      for (int k = 0; k < ndof; ++k) QM[16 * l + k] += b[l] * b[k] * w;
  }
  std::memcpy(QSF, QM, sizeof(float) * 256);
  std::memcpy(QSS, QM, sizeof(float) * 256);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) QFS[16 * j + i] = QM[16 * i + j];
}

}  // namespace solver::plane::continuum
