/*
 * Reduces an element's integration points to one scalar node-by-node matrix, or to one row sum per
 * node for lumped drag, and spreads that with density or tensor factors over the direction blocks
 * of column-major matrices. Sums run in double and are narrowed to float when stored. The shared
 * builders clear their outputs before filling them, so a skipped block reads as zero. The four
 * entry points at the end only pick the layout, the flags and the tensor, and no state is kept
 * between calls.
 */
#include "solver/core/continuum/mass_matrices.h"

#include <cstring>

namespace solver::continuum {

namespace {

// S is a fixed stack array of this size squared, so NNODE must not exceed 20.
constexpr int MAXFUN = 20;  // functions of the scalar matrix S (leading dimension)

void clear(const MatrixLayout& L, float* M, int ndof) {
  // The product is unsigned, so a negative ndof would become a huge byte count without this test.
  if (ndof > 0) std::memset(M, 0, sizeof(float) * L.ld * ndof);
}

// Each direction block of M gets f S.
void blocks(const MatrixLayout& L, float* M, const double* S, double f, int nnode) {
  // Blocks are packed by nnode, not by 20: with ld 60, nnode 8, d 1, i 2 and j 3 the entry is row
  // 10 of column 11, index 670.
  for (int d = 0; d < L.ndir; ++d)
    for (int j = 0; j < nnode; ++j)
      for (int i = 0; i < nnode; ++i)
        M[L.ld * (d * nnode + j) + d * nnode + i] = static_cast<float>(f * S[MAXFUN * j + i]);
}

void consistent(const MatrixLayout& L, double* S, const float* SHP, const float* W, int np, int nnode) {
  std::memset(S, 0, sizeof(double) * MAXFUN * MAXFUN);
  for (int p = 0; p < np; ++p) {
    const float* N = SHP + L.nshp * p;
    const double w = W[p];
    for (int j = 0; j < nnode; ++j)
      for (int i = 0; i < nnode; ++i) S[MAXFUN * j + i] += w * N[i] * N[j];
  }
}

void lumped(double* S, const float* W, int np, int nnode, const std::int32_t* slots) {
  std::memset(S, 0, sizeof(double) * MAXFUN * MAXFUN);
  double V = 0;
  for (int p = 0; p < np; ++p) V += W[p];
  int c = 0;
  for (int i = 0; i < nnode; ++i) c += slots[i] > 0;
  // A volume of 12 with 6 of 8 slots occupied gives 2 per diagonal entry; no occupied slot gives 0
  // instead of a division by zero.
  const double d = c > 0 ? V / c : 0.0;
  for (int i = 0; i < nnode; ++i) S[(MAXFUN + 1) * i] = d;
}

// Looks only at the first ndir directions, so a plane layout ignores the xz and yz terms.
bool off_diagonal(const MatrixLayout& L, const float k[3][3]) {
  for (int a = 0; a < L.ndir; ++a)
    for (int b = 0; b < L.ndir; ++b)
      if (a != b && k[a][b] != 0) return true;
  return false;
}

}  // namespace

void mass_blocks(const MatrixLayout& L, float* Mss, float* Msf, float* Mfs, float* Mff, const float* SHP,
                 const float* W, bool consistent_form, bool coupling, float rho, float rhof, float n, int NNODE,
                 int NDOF, int np, int KF, int IANAL, const std::int32_t* slots) {
  clear(L, Mss, NDOF);
  clear(L, Msf, NDOF);
  clear(L, Mfs, NDOF);
  clear(L, Mff, NDOF);
  double S[MAXFUN * MAXFUN];
  if (consistent_form) consistent(L, S, SHP, W, np, NNODE);
  else lumped(S, W, np, NNODE, slots);
  blocks(L, Mss, S, rho, NNODE);
  // Leaves the fluid and coupling matrices as the zeros written above.
  if (KF == 1 || IANAL == 2) return;
  if (n != 0.0f) blocks(L, Mff, S, static_cast<double>(rhof / n), NNODE);
  if (coupling) {
    blocks(L, Msf, S, rhof, NNODE);
    // Must follow the fill of Msf, which it reads.
    for (int j = 0; j < NDOF; ++j)
      for (int i = 0; i < NDOF; ++i) Mfs[L.ld * j + i] = Msf[L.ld * i + j];
  }
}

void drag_consistent(const MatrixLayout& L, float* H, const float* SHP, const float* W, int np, const float k[3][3],
                     int NDOF, int NNODE) {
  clear(L, H, NDOF);
  double S[MAXFUN * MAXFUN];
  consistent(L, S, SHP, W, np, NNODE);
  const bool coupled = off_diagonal(L, k);
  for (int a = 0; a < L.ndir; ++a)
    for (int b = 0; b < L.ndir; ++b) {
      if (a != b && !coupled) continue;
      for (int j = 0; j < NNODE; ++j)
        for (int i = 0; i < NNODE; ++i)
          H[L.ld * (b * NNODE + j) + a * NNODE + i] = static_cast<float>(k[a][b] * S[MAXFUN * j + i]);
    }
}

void drag_lumped(const MatrixLayout& L, float* H, const float* SHP, const float* W, int np, const float k[3][3],
                 int NDOF, int NNODE) {
  clear(L, H, NDOF);
  const bool coupled = off_diagonal(L, k);
  for (int i = 0; i < NNODE; ++i) {
    double h = 0;
    for (int p = 0; p < np; ++p) {
      const float* N = SHP + L.nshp * p;
      double sum = 0;
      // Multiplying by the sum of all shape values makes h the row sum of the consistent S,
      // without forming S.
      for (int m = 0; m < NNODE; ++m) sum += N[m];
      h += static_cast<double>(W[p]) * N[i] * sum;
    }
    for (int a = 0; a < L.ndir; ++a)
      for (int b = 0; b < L.ndir; ++b)
        if (a == b || coupled) H[L.ld * (b * NNODE + i) + a * NNODE + i] = static_cast<float>(k[a][b] * h);
  }
}

void MASSM(float* Mss, float* Msf, float* Mfs, float* Mff, const float* SHPN, const float* WDETJ, int mt, float rho,
           float rhof, float n, int NNODE, int NDOF, int np, int KF, int IANAL, const std::int32_t* slots) {
  // An mt of 0 gives lumped blocks without coupling, 1 consistent with coupling, and other values
  // consistent without coupling.
  mass_blocks(SOLID_LAYOUT, Mss, Msf, Mfs, Mff, SHPN, WDETJ, mt != 0, mt == 1, rho, rhof, n, NNODE, NDOF, np, KF,
              IANAL, slots);
}

void TPELH(float* Hd, const float* SHPN, const float* WDETJ, int np, float kxx, float kyy, float kzz, float kxy,
           float kyz, float kxz, int NDOF, int NNODE) {
  // The arguments run xy, yz, xz, so the last one fills the first row's third column.
  const float k[3][3] = {{kxx, kxy, kxz}, {kxy, kyy, kyz}, {kxz, kyz, kzz}};
  drag_consistent(SOLID_LAYOUT, Hd, SHPN, WDETJ, np, k, NDOF, NNODE);
}

void EPEMASS(float* Mss, float* Msf, float* Mfs, float* Mff, const float* SHPN, const float* WDETJ, int /*FORM*/,
             float rho, float rhof, float n, int NNODE, int NDOF, int np, int /*KS*/, int KF, int IANAL,
             const std::int32_t* slots) {
  // Lumped with coupling, a pairing MASSM cannot select; SHPN goes unread on this path.
  mass_blocks(SOLID_LAYOUT, Mss, Msf, Mfs, Mff, SHPN, WDETJ, false, true, rho, rhof, n, NNODE, NDOF, np, KF, IANAL,
              slots);
}

void EPELH(int /*FORM*/, float* H, const float* SHPN, const float* WDETJ, int np, float xx, float yy, float zz,
           float xy, float yz, float xz, int NDOF, int NNODE) {
  const float k[3][3] = {{xx, xy, xz}, {xy, yy, yz}, {xz, yz, zz}};
  drag_lumped(SOLID_LAYOUT, H, SHPN, WDETJ, np, k, NDOF, NNODE);
}

}  // namespace solver::continuum
