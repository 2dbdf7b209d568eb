/*
 * Evaluates the strain-displacement matrices of a three- or four-corner shell, in-plane and
 * bending, at integration points and at corners. STHREED and STHREEDN choose natural coordinates
 * and weights and hand them to point_loop, which calls SHELBIN for the in-plane part and SHELBBD
 * for bending; the latter branches to a triangle or a quadrilateral form. Each point fills one
 * block of 36 values, 3 rows by 12 columns stored by columns. The bending form of the triangle
 * does not set the determinant, so a caller that needs it must also request the in-plane part.
 */
#include "solver/core/structural/shell/strain_operators.h"

#include <cstring>
#include <stdexcept>

#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"

namespace solver::shell {

namespace {

// Row n - 1 holds the n-point rule and trailing zeros are padding. The values are single precision
// and keep that rounding when widened to double.
constexpr float GP[4][4] = {{0.f, 0, 0, 0},
                            {-0.57735026f, 0.57735026f, 0, 0},
                            {-0.77459669f, 0.f, 0.77459669f, 0},
                            {-0.86113631f, -0.33998104f, 0.33998104f, 0.86113631f}};
constexpr float GW[4][4] = {{2.f, 0, 0, 0},
                            {1.f, 1.f, 0, 0},
                            {0.5555556f, 0.8888889f, 0.5555556f, 0},
                            {0.34785485f, 0.65214515f, 0.65214515f, 0.34785485f}};
constexpr float TRI_R[4] = {0.33333334f, 0.6f, 0.2f, 0.2f};
constexpr float TRI_S[4] = {0.33333334f, 0.2f, 0.6f, 0.2f};
// The weights belong to the four points together: -0.28125 + 3 x 0.26041667 = 0.5, the area of the
// reference triangle. The first point, taken alone, gives the centre position but not a usable
// weight.
constexpr float TRI_W[4] = {-0.28125f, 0.26041667f, 0.26041667f, 0.26041667f};

// Rounded to single precision before widening, so these differ from the exact fractions at about
// the eighth digit.
constexpr double F6 = double(0.16666667f);
constexpr double F3 = double(0.33333334f);
constexpr double F23 = double(0.6666667f);
constexpr double F43 = double(1.3333334f);

// Deflection is a nine-term polynomial in the area coordinates whose coefficients are ALPHA times
// the nodal values. The routine differentiates the terms twice in L1 and L2, maps the result to x
// and y with Lt and multiplies by ALPHA. DET is not touched here.
void triangle_bending(double R, double S, const double* XL, const double* YL, double* BB) {
  double alpha[81];
  SHELAXI(XL, YL, alpha);
  const double L1 = R, L2 = S, L3 = 1 - R - S;
  // Q: second derivatives of P in L1, L2 (rows), columns 1-9, by columns.
  double Q[27] = {0};
  auto q = [&](int col, double a, double b, double c) {
    Q[3 * col] = a;
    Q[3 * col + 1] = b;
    Q[3 * col + 2] = c;
  };
  // L3 is replaced by 1 - L1 - L2 before differentiating. The term L2 L3 = L2 - L1 L2 - L2^2, for
  // example, gives 0, -2 and -1. Columns 0-2 stay zero because the constant and linear terms have
  // no curvature.
  q(3, 0, 0, 1);
  q(4, 0, -2, -1);
  q(5, -2, 0, -1);
  q(6, -2 * L2, 2 * L1, 2 * (L2 - L1));
  q(7, 2 * L2, 6 * (L2 - L3), 2 * (2 * L2 - L3));
  q(8, 6 * (L3 - L1), -2 * L1, 2 * (L3 - 2 * L1));
  const double y23 = YL[1] - YL[2], y31 = YL[2] - YL[0], y12 = YL[0] - YL[1];
  const double x32 = XL[2] - XL[1], x13 = XL[0] - XL[2];
  const double A = 0.5 * (XL[0] * y23 + XL[1] * y31 + XL[2] * y12);
  // D is four times the squared area, so the direction in which the corners are numbered does not
  // change Lt; the corners must not lie on one line.
  const double D = 4 * A * A;
  const double Lt[3][3] = {{y23 * y23 / D, y31 * y31 / D, 2 * y23 * y31 / D},
                           {x32 * x32 / D, x13 * x13 / D, 2 * x32 * x13 / D},
                           {2 * y23 * x32 / D, 2 * y31 * x13 / D, 2 * (y31 * x32 + y23 * x13) / D}};
  double LQ[27];  // Lt Q, 3 x 9 by columns
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 3; ++r)
      LQ[3 * c + r] = Lt[r][0] * Q[3 * c] + Lt[r][1] * Q[3 * c + 1] + Lt[r][2] * Q[3 * c + 2];
  // Clears all twelve columns although only nine are filled, so the absent fourth corner
  // contributes nothing.
  std::memset(BB, 0, 36 * sizeof(double));
  for (int c = 0; c < 9; ++c)
    for (int r = 0; r < 3; ++r) {
      double sum = 0;
      for (int k = 0; k < 9; ++k) sum += LQ[3 * k + r] * alpha[9 * c + k];
      // The sign makes the curvature the negative second derivative of the deflection.
      BB[3 * c + r] = -sum;
    }
}

// Interpolates two rotation fields, Hx and Hy, from corner deflections and rotations through
// corner, side and centre functions, then differentiates them in x and y. The side functions tie
// the rotations to the deflections along each edge; the centre function N9 carries the terms
// divided by F.
void quad_bending(double R, double S, const double* XL, const double* YL, double* BB,
                  double& DET) {
  // Side data, sides 5-8 stored at 0-3 (side k runs from corner k-4 to the next).
  double a[4], b[4], c[4], d[4], e[4];
  for (int k = 0; k < 4; ++k) {
    const int i = k, j = (k + 1) % 4;
    // The two differences run in opposite directions, Xk from i to j and Yk from j to i, and the
    // signs in hx and hy depend on that. Lk is the squared length and must not be zero.
    const double Xk = XL[j] - XL[i], Yk = YL[i] - YL[j];
    const double Lk = Xk * Xk + Yk * Yk;
    a[k] = Xk / Lk;
    b[k] = Yk / Lk;
    c[k] = 0.75 * Xk * Yk / Lk;
    d[k] = (3 * Xk * Xk / Lk - 2) / 4;
    e[k] = (3 * Yk * Yk / Lk - 2) / 4;
  }
  // F is twice the signed area: a unit square numbered counterclockwise gives 2.
  const double F = XL[0] * (YL[1] - YL[3]) + XL[1] * (YL[2] - YL[0]) + XL[2] * (YL[3] - YL[1]) +
                   XL[3] * (YL[0] - YL[2]);
  // Derivatives of the nine functions along R and S.
  double dN[2][9];
  // Along each direction the nine derivatives add up to zero apart from rounding. For R the
  // corners give 4/6 R, the sides 2/3 R and the centre -4/3 R. This is a quick check after any
  // change to the table.
  dN[0][0] = R * F6 + S / 4 + R * S / 2 + S * S / 4;
  dN[0][1] = R * F6 - S / 4 + R * S / 2 - S * S / 4;
  dN[0][2] = R * F6 + S / 4 - R * S / 2 - S * S / 4;
  dN[0][3] = R * F6 - S / 4 - R * S / 2 + S * S / 4;
  dN[0][4] = -R * F3 - R * S;
  dN[0][5] = S * S / 2 + F23 * R - 0.5;
  dN[0][6] = R * S - R * F3;
  dN[0][7] = F23 * R + 0.5 - S * S / 2;
  dN[0][8] = -F43 * R;
  dN[1][0] = S * F6 + R / 4 + R * R / 4 + R * S / 2;
  dN[1][1] = S * F6 - R / 4 + R * R / 4 - R * S / 2;
  dN[1][2] = S * F6 + R / 4 - R * R / 4 - R * S / 2;
  dN[1][3] = S * F6 - R / 4 - R * R / 4 + R * S / 2;
  dN[1][4] = F23 * S + 0.5 - R * R / 2;
  dN[1][5] = R * S - S * F3;
  dN[1][6] = R * R / 2 + F23 * S - 0.5;
  dN[1][7] = -S * F3 - R * S;
  dN[1][8] = -F43 * S;
  double Hx[2][12], Hy[2][12];
  for (int dir = 0; dir < 2; ++dir) {
    const double* N = dN[dir];
    const double N9 = N[8];
    for (int i = 0; i < 4; ++i) {
      // Side m starts at corner i and side p ends there; for corner 0 these are sides 0 and 3.
      const int m = i, p = (i + 3) % 4;  // following and preceding side
      const int prev = (i + 3) % 4, next = (i + 1) % 4;
      const double g = YL[prev] - YL[next], h = XL[next] - XL[prev];
      const double sy = YL[prev] + YL[next] - 2 * YL[i];
      const double sx = XL[prev] + XL[next] - 2 * XL[i];
      const double Nm = N[4 + m], Np = N[4 + p], Ni = N[i];
      double* hx = Hx[dir] + 3 * i;
      double* hy = Hy[dir] + 3 * i;
      hx[0] = 1.5 * a[m] * Nm - 1.5 * a[p] * Np + (1.5 / F) * g * N9;
      hx[1] = -c[p] * Np - c[m] * Nm + g * sy * N9 / (4 * F);
      hx[2] = Ni - d[p] * Np - d[m] * Nm - g * sx * N9 / (4 * F);
      hy[0] = 1.5 * b[p] * Np - 1.5 * b[m] * Nm + (1.5 / F) * h * N9;
      hy[1] = e[m] * Nm + e[p] * Np - Ni + h * sy * N9 / (4 * F);
      hy[2] = c[m] * Nm + c[p] * Np - h * sx * N9 / (4 * F);
    }
  }
  double H[6], XJI[4], XG, YG, PX[6], PY[6];
  SHELSH(R, S, H, DET, XJI, XL, YL, XG, YG, PX, PY, 0, QUADRILATERAL);
  for (int j = 0; j < 12; ++j) {
    // XJI is stored by columns, so d/dx takes entries 0 and 2 and d/dy entries 1 and 3. The third
    // row adds the cross derivatives of both fields, which gives the twist.
    BB[3 * j] = XJI[0] * Hx[0][j] + XJI[2] * Hx[1][j];
    BB[3 * j + 1] = XJI[1] * Hy[0][j] + XJI[3] * Hy[1][j];
    BB[3 * j + 2] = XJI[1] * Hx[0][j] + XJI[3] * Hx[1][j] + XJI[0] * Hy[0][j] + XJI[2] * Hy[1][j];
  }
}

}  // namespace

double gauss_point(int n, int i) { return GP[n - 1][i]; }
double gauss_weight(int n, int i) { return GW[n - 1][i]; }

void SHELBIN(double R, double S, const double* XL, const double* YL, double* BM, double& DET,
             std::int32_t nic, std::int32_t nshape) {
  double H[6], XJI[4], XG, YG, PX[6], PY[6];
  SHELSH(R, S, H, DET, XJI, XL, YL, XG, YG, PX, PY, nic, nshape);
  std::memset(BM, 0, 36 * sizeof(double));
  // Each displacement direction has n columns, corners first and then modes. With nic 2 the v part
  // starts at column 6, with nic 0 at column 4, and columns 8-11 then stay zero.
  const int n = 4 + nic;
  for (int i = 0; i < n; ++i) {
    BM[3 * i] = PX[i];
    BM[3 * i + 2] = PY[i];
    BM[3 * (n + i) + 1] = PY[i];
    BM[3 * (n + i) + 2] = PX[i];
  }
}

void SHELAXI(const double* XL, const double* YL, double* ALPHA) {
  CornerDiffs cd;
  double X[4] = {XL[0], XL[1], XL[2], 0}, Y[4] = {YL[0], YL[1], YL[2], 0};
  SHELXY(X, Y, cd);
  std::memset(ALPHA, 0, 81 * sizeof(double));
  // Freedom columns: w1 rx1 ry1 w2 rx2 ry2 w3 rx3 ry3.
  enum { w1, rx1, ry1, w2, rx2, ry2, w3, rx3, ry3 };
  // Rows are numbered from 1 and columns from 0. Rows 1-3 are the coefficients of 1, L1 and L2: w3
  // + L1 (w1 - w3) + L2 (w2 - w3) returns w1 at corner 1, where L1 is 1. The remaining rows bring
  // in the corner rotations.
  auto set = [&](int row, int col, double v) { ALPHA[9 * col + row - 1] = v; };
  auto x = [&](int i, int j) { return cd.x(i, j); };
  auto y = [&](int i, int j) { return cd.y(i, j); };
  set(1, w3, 1);
  set(2, w1, 1);
  set(2, w3, -1);
  set(3, w2, 1);
  set(3, w3, -1);
  set(4, rx1, y(2, 1) / 2);
  set(4, ry1, x(1, 2) / 2);
  set(4, rx2, y(1, 2) / 2);
  set(4, ry2, x(2, 1) / 2);
  set(5, rx2, -y(2, 3) / 2);
  set(5, ry2, x(2, 3) / 2);
  set(5, rx3, y(2, 3) / 2);
  set(5, ry3, -x(2, 3) / 2);
  set(6, rx1, -y(1, 3) / 2);
  set(6, ry1, x(1, 3) / 2);
  set(6, rx3, y(1, 3) / 2);
  set(6, ry3, -x(1, 3) / 2);
  set(7, w1, -1);
  set(7, rx1, y(1, 2) / 2);
  set(7, ry1, x(2, 1) / 2);
  set(7, w2, 1);
  set(7, rx2, y(1, 2) / 2);
  set(7, ry2, x(2, 1) / 2);
  set(8, w2, -1);
  set(8, rx2, y(2, 3) / 2);
  set(8, ry2, -x(2, 3) / 2);
  set(8, w3, 1);
  set(8, rx3, y(2, 3) / 2);
  set(8, ry3, -x(2, 3) / 2);
  set(9, w1, 1);
  set(9, rx1, -y(1, 3) / 2);
  set(9, ry1, x(1, 3) / 2);
  set(9, w3, -1);
  set(9, rx3, -y(1, 3) / 2);
  set(9, ry3, x(1, 3) / 2);
}

void SHELBBD(double R, double S, const double* XL, const double* YL, double* BB, double& DET,
             std::int32_t nshape) {
  if (nshape == TRIANGLE) {
    triangle_bending(R, S, XL, YL, BB);
  } else {
    quad_bending(R, S, XL, YL, BB, DET);
  }
}

namespace {

// Option 1 asks for the in-plane part, 2 for bending and 0 for both; the matrix of a part not
// asked for is left as it was. For a triangle with option 2, DET keeps whatever the caller's array
// held.
void point_loop(std::int32_t option, const double* XL, const double* YL, int npt,
                const double* Rp, const double* Sp, const double* Wp, double* BB, double* BM,
                double* WT, double* DET, std::int32_t nic, std::int32_t nshape) {
  if (option == 0 || option == 1)
    for (int k = 0; k < npt; ++k) {
      WT[k] = Wp[k];
      SHELBIN(Rp[k], Sp[k], XL, YL, BM + 36 * k, DET[k], nic, nshape);
    }
  if (option == 0 || option == 2)
    for (int k = 0; k < npt; ++k) {
      WT[k] = Wp[k];
      SHELBBD(Rp[k], Sp[k], XL, YL, BB + 36 * k, DET[k], nshape);
    }
}

}  // namespace

void STHREED(std::int32_t option, const double* XL, const double* YL, std::int32_t NINTR,
             std::int32_t NINTS, double* BB, double* BM, double* WT, double* DET, std::int32_t nic,
             std::int32_t nshape) {
  // The triangle has a table of only four points, whereas the quadrilateral may use up to 4 x 4 =
  // 16, the size of the local arrays.
  if (NINTR < 1 || NINTR > 4 || NINTS < 1 || NINTS > 4 ||
      (nshape == TRIANGLE && NINTR * NINTS > 4))
    throw std::invalid_argument("shell point rule of unsupported order");
  double Rp[16], Sp[16], Wp[16];
  int npt = 0;
  if (nshape == TRIANGLE) {
    for (npt = 0; npt < NINTR * NINTS; ++npt) {
      Rp[npt] = TRI_R[npt];
      Sp[npt] = TRI_S[npt];
      Wp[npt] = TRI_W[npt];
    }
  } else {
    // S runs fastest, so the 2 x 2 rule visits (-,-), (-,+), (+,-), (+,+) in R and S. This is not
    // the corner order used by STHREEDN.
    for (int j = 0; j < NINTR; ++j)
      for (int m = 0; m < NINTS; ++m, ++npt) {
        Rp[npt] = GP[NINTR - 1][j];
        Sp[npt] = GP[NINTS - 1][m];
        Wp[npt] = double(GW[NINTR - 1][j]) * double(GW[NINTS - 1][m]);
      }
  }
  point_loop(option, XL, YL, npt, Rp, Sp, Wp, BB, BM, WT, DET, nic, nshape);
}

void STHREEDN(std::int32_t option, const double* XL, const double* YL, double* BB, double* BM,
              double* WT, double* DET, std::int32_t nic, std::int32_t nshape) {
  // The points follow the corner numbering, starting at R = S = 1 for the quadrilateral. The
  // weights add up to the reference areas, 4 here and 3 x 1/6 = 0.5 for the triangle.
  static constexpr double QR[4] = {1, -1, -1, 1}, QS[4] = {1, 1, -1, -1}, QW[4] = {1, 1, 1, 1};
  static constexpr double TR[3] = {1, 0, 0}, TS[3] = {0, 1, 0};
  static const double TW[3] = {double(1.f / 6.f), double(1.f / 6.f), double(1.f / 6.f)};
  if (nshape == TRIANGLE)
    point_loop(option, XL, YL, 3, TR, TS, TW, BB, BM, WT, DET, nic, nshape);
  else
    point_loop(option, XL, YL, 4, QR, QS, QW, BB, BM, WT, DET, nic, nshape);
}

}  // namespace solver::shell
