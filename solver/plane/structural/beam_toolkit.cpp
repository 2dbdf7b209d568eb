/*
 * Supplies the arithmetic from which a layered beam element's stiffness and forces are built. In
 * an integration loop BMPOINT places a layer, BMTXB forms the strain rows there and BELSTF adds
 * the stiffness share. Afterwards TRNSF folds in the slopes, TRNHG moves released freedoms to the
 * end, STATC eliminates them, and TRNHG mode 2 restores the order. Matrices keep a stride of nine
 * even for six freedoms.
 */
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "solver/plane/structural/beam.h"

namespace solver::plane::structural {

namespace {

// One-based and stored by columns: (2, 3) is K[19].
inline double& at(double* K, int i, int j) { return K[9 * (j - 1) + (i - 1)]; }

// New position (1-based) of freedom k under release codes 1 and 2.
constexpr int PERM[2][9] = {{1, 2, 6, 3, 4, 5, 7, 8, 9}, {1, 2, 5, 3, 4, 6, 7, 8, 9}};

// Null means the order is unchanged. Code 1 sends freedom 3 to position 6 and moves 4, 5 and 6
// down to 3, 4 and 5.
const int* permutation(int code) { return code == 1 ? PERM[0] : (code == 2 ? PERM[1] : nullptr); }

}  // namespace

// Call with e = 1 first, since that sets cx.hz; equal layers also need e in rising order with the
// same y, which is stepped from layer to layer.
void BMPOINT(BeamContext& cx, int e, float& y, float& h, int& set, float& width) {
  BMELEM& b = cx.b;
  if (e == 1)
    for (int z = 0; z < 3; ++z) {
      if (b.NLAY[z] > 0) {
        cx.hz[z] = b.T[z] / static_cast<float>(b.NLAY[z]);
      } else {
        cx.hz[z] = 0.0f;
        b.T[z] = 0.0f;
      }
    }
  // With 2, 3 and 1 layers, e = 4 becomes layer 2 of the second zone.
  int z = 0, i = e;
  while (z < 2 && i > b.NLAY[z]) i -= b.NLAY[z++];
  set = b.LSET[z];
  width = b.B[z];
  const float t1 = b.T[0], t2 = b.T[1], t3 = b.T[2], yt = b.YTOP;
  if (b.LRULE == 0) {
    const float centre[3] = {yt - t3 - t2 - t1 / 2, yt - t3 - t2 / 2, yt - t3 / 2};
    const float d = b.T[z] / 2;
    // This rule needs 2 to 5 layers in the zone; other counts index outside the tables.
    const int row = b.NLAY[z] - 2;
    y = centre[z] + cx.tab.BXI[row][i - 1] * d;
    h = cx.tab.BWT[row][i - 1] * d;
    return;
  }
  h = cx.hz[z];
  if (i == 1) {
    const float bottom[3] = {yt - t1 - t2 - t3, yt - t2 - t3, yt - t3};
    y = bottom[z] + cx.hz[z] / 2;
  } else {
    y = y + cx.hz[z];
  }
}

// Writes only the nonzero entries, so B must be zeroed beforehand.
void BMTXB(double* B, double xi, double y, int ndof, double L) {
  const double e = y / L;
  auto r1 = [&](int k, double v) { B[2 * (k - 1)] = v; };
  auto r2 = [&](int k, double v) { B[2 * (k - 1) + 1] = v; };
  r1(2, (6 - 12 * xi) * e / L);
  r1(3, (4 - 6 * xi) * e);
  r1(5, -(6 - 12 * xi) * e / L);
  r1(6, (2 - 6 * xi) * e);
  if (ndof == 6) {
    r1(1, -1 / L);
    r1(4, 1 / L);
    return;
  }
  r1(1, (4 * xi - 3) / L);
  r1(4, (4 * xi - 1) / L);
  r1(7, (4 - 8 * xi) / L);
  r1(8, -e);
  r1(9, e);
  r2(8, 1 - xi);
  r2(9, xi);
}

void BELSTF(int ndof, const double* B, const double* D, double* K, double w, double f) {
  const double m = w * f;
  for (int i = 0; i < ndof; ++i) {
    const double b1 = B[2 * i], b2 = B[2 * i + 1];
    const double db1 = D[0] * b1 + D[2] * b2, db2 = D[1] * b1 + D[3] * b2;
    for (int k = i; k < ndof; ++k) {
      const double c = (B[2 * k] * db1 + B[2 * k + 1] * db2) * m;
      K[9 * i + k] += c;
      if (k != i) K[9 * k + i] += c;
    }
  }
}

void TRNSF(double* K, double* F, int ndof, int mode) {
  if (ndof != 9) return;
  if (mode == 1 || mode == 2) {
    // The corner terms are computed first because the loop below overwrites K(3,8) and K(6,9),
    // which they need unchanged.
    const double k88 = at(K, 8, 8) + 2 * at(K, 3, 8) + at(K, 3, 3);
    const double k99 = at(K, 9, 9) + 2 * at(K, 6, 9) + at(K, 6, 6);
    const double k89 = at(K, 8, 9) + at(K, 3, 9) + at(K, 6, 8) + at(K, 3, 6);
    at(K, 8, 8) = k88, at(K, 9, 9) = k99;
    at(K, 8, 9) = at(K, 9, 8) = k89;
    for (int i = 1; i <= 7; ++i) {
      at(K, i, 8) += at(K, i, 3);
      at(K, i, 9) += at(K, i, 6);
      at(K, 8, i) = at(K, i, 8);
      at(K, 9, i) = at(K, i, 9);
    }
  }
  if (mode == 1 || mode == 3) {
    F[7] += F[2];
    F[8] += F[5];
  }
}

void TRNHG(int mode, int ndof, int code, double* K, double* Kp, double* F, double* Fp) {
  const int* p = permutation(code);
  if (mode == 1) {
    for (int k = 1; k <= ndof; ++k) {
      const int pk = p ? p[k - 1] : k;
      Fp[pk - 1] = F[k - 1];
      for (int i = 1; i <= ndof; ++i) at(Kp, p ? p[i - 1] : i, pk) = at(K, i, k);
    }
    return;
  }
  for (int k = 1; k <= ndof; ++k) {
    const int pk = p ? p[k - 1] : k;
    F[k - 1] = Fp[pk - 1];
    for (int i = 1; i <= ndof; ++i) at(K, i, k) = at(Kp, p ? p[i - 1] : i, pk);
  }
  // STATC leaves old values in eliminated rows, so released freedoms are zeroed after the copy
  // back.
  auto clear = [&](int r) {
    F[r - 1] = 0.0;
    for (int j = 1; j <= 6; ++j) at(K, r, j) = at(K, j, r) = 0.0;
  };
  if (code == 1) clear(3);
  if (code == 2) clear(3), clear(6);
  if (code == -1) clear(6);
}

// Works from ndof down to o and relies on symmetry, using row m in place of column m. With K11 =
// 5, K12 = 2, K22 = 4 and F = (6, 8), r = 0.5 gives K11 = 4 and F1 = 2.
void STATC(double* K, double* F, int o, int ndof, int kflag) {
  for (int m = ndof; m >= o; --m) {
    const auto piv = static_cast<float>(at(K, m, m));
    if (piv == 0.0f) throw std::domain_error("STATC");
    const float rinv = 1.0f / piv;
    for (int j = 1; j < m; ++j) {
      const float r = rinv * static_cast<float>(at(K, m, j));
      F[j - 1] -= r * F[m - 1];
      if (kflag != 0)
        for (int k = 1; k < m; ++k) at(K, k, j) -= r * at(K, m, k);
    }
  }
}

void history_factors(const StepValues& sv, int m, float& pcfac, float& pcrat) {
  pcfac = pcrat = 1.0f;
  if (m <= 0 || !sv.YMODH) return;
  pcfac = sv.YMODH(m, 0);
  // The ratio applies only in iteration 1; later iterations use 1.
  pcrat = sv.iter == 1 ? sv.YMODH(m, 1) : 1.0f;
}

}  // namespace solver::plane::structural
