#include "solver/core/continuum/mass_matrices.h"

#include <cstring>

#include "solver/core/continuum/element_stiffness.h"

namespace solver::continuum {

namespace {

void clear(float* M, int ndof) {
  if (ndof > 0) std::memset(M, 0, sizeof(float) * LDE * ndof);
}

// Each direction block of M gets f S (S nnode x nnode, leading dimension 20).
void blocks(float* M, const double* S, double f, int nnode) {
  for (int d = 0; d < 3; ++d)
    for (int j = 0; j < nnode; ++j)
      for (int i = 0; i < nnode; ++i) M[LDE * (d * nnode + j) + d * nnode + i] = static_cast<float>(f * S[20 * j + i]);
}

void consistent(double* S, const float* SHPN, const float* WDETJ, int np, int nnode) {
  std::memset(S, 0, sizeof(double) * 400);
  for (int p = 0; p < np; ++p) {
    const float* N = SHPN + 20 * p;
    const double w = WDETJ[p];
    for (int j = 0; j < nnode; ++j)
      for (int i = 0; i < nnode; ++i) S[20 * j + i] += w * N[i] * N[j];
  }
}

void lumped(double* S, const float* WDETJ, int np, int nnode, const std::int32_t* slots) {
  std::memset(S, 0, sizeof(double) * 400);
  double V = 0;
  for (int p = 0; p < np; ++p) V += WDETJ[p];
  int c = 0;
  for (int i = 0; i < nnode; ++i) c += slots[i] > 0;
  const double d = c > 0 ? V / c : 0.0;
  for (int i = 0; i < nnode; ++i) S[21 * i] = d;
}

}  // namespace

void MASSM(float* Mss, float* Msf, float* Mfs, float* Mff, const float* SHPN, const float* WDETJ, int mt, float rho,
           float rhof, float n, int NNODE, int NDOF, int np, int KF, int IANAL, const std::int32_t* slots) {
  clear(Mss, NDOF);
  clear(Msf, NDOF);
  clear(Mfs, NDOF);
  clear(Mff, NDOF);
  double S[400];
  if (mt != 0) consistent(S, SHPN, WDETJ, np, NNODE);
  else lumped(S, WDETJ, np, NNODE, slots);
  blocks(Mss, S, rho, NNODE);
  if (KF == 1 || IANAL == 2) return;
  if (n != 0.0f) blocks(Mff, S, static_cast<double>(rhof / n), NNODE);
  if (mt == 1) {
    blocks(Msf, S, rhof, NNODE);
    for (int j = 0; j < NDOF; ++j)
      for (int i = 0; i < NDOF; ++i) Mfs[LDE * j + i] = Msf[LDE * i + j];
  }
}

void TPELH(float* Hd, const float* SHPN, const float* WDETJ, int np, float kxx, float kyy, float kzz, float kxy,
           float kyz, float kxz, int NDOF, int NNODE) {
  clear(Hd, NDOF);
  double S[400];
  consistent(S, SHPN, WDETJ, np, NNODE);
  const float k[3][3] = {{kxx, kxy, kxz}, {kxy, kyy, kyz}, {kxz, kyz, kzz}};
  const bool coupled = kxy != 0 || kxz != 0 || kyz != 0;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      if (a != b && !coupled) continue;
      for (int j = 0; j < NNODE; ++j)
        for (int i = 0; i < NNODE; ++i)
          Hd[LDE * (b * NNODE + j) + a * NNODE + i] = static_cast<float>(k[a][b] * S[20 * j + i]);
    }
}

void EPEMASS(float* Mss, float* Msf, float* Mfs, float* Mff, const float* /*SHPN*/, const float* WDETJ, int /*FORM*/,
             float rho, float rhof, float n, int NNODE, int NDOF, int np, int /*KS*/, int KF, int IANAL,
             const std::int32_t* slots) {
  clear(Mss, NDOF);
  clear(Msf, NDOF);
  clear(Mfs, NDOF);
  clear(Mff, NDOF);
  double S[400];
  lumped(S, WDETJ, np, NNODE, slots);
  blocks(Mss, S, rho, NNODE);
  if (KF == 1 || IANAL == 2) return;
  if (n != 0.0f) blocks(Mff, S, static_cast<double>(rhof / n), NNODE);
  blocks(Msf, S, rhof, NNODE);
  blocks(Mfs, S, rhof, NNODE);
}

void EPELH(int /*FORM*/, float* H, const float* SHPN, const float* WDETJ, int np, float xx, float yy, float zz,
           float xy, float yz, float xz, int NDOF, int NNODE) {
  clear(H, NDOF);
  for (int i = 0; i < NNODE; ++i) {
    double h = 0;
    for (int p = 0; p < np; ++p) {
      const float* N = SHPN + 20 * p;
      double sum = 0;
      for (int k = 0; k < NNODE; ++k) sum += N[k];
      h += static_cast<double>(WDETJ[p]) * N[i] * sum;
    }
    const int x = i, y = NNODE + i, z = 2 * NNODE + i;
    H[LDE * x + x] = static_cast<float>(xx * h);
    H[LDE * y + y] = static_cast<float>(yy * h);
    H[LDE * z + z] = static_cast<float>(zz * h);
    if (xy != 0 || xz != 0 || yz != 0) {
      H[LDE * y + x] = H[LDE * x + y] = static_cast<float>(xy * h);
      H[LDE * z + x] = H[LDE * x + z] = static_cast<float>(xz * h);
      H[LDE * z + y] = H[LDE * y + z] = static_cast<float>(yz * h);
    }
  }
}

}  // namespace solver::continuum
