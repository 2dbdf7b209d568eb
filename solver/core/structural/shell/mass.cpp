/*
 * Builds the shell's mass in local axes and turns it to global ones. SELMASS forms the frame, has
 * SHELMBD fill the plate block and SHELMIN the in-plane block, scatters both into the element
 * array and rotates it there. The consistent plate block integrates products of the SHELEN row;
 * the lumped one gives each corner a patch of the facet and takes its rotary inertias from
 * SHELCRM. Small matrices are stored by columns.
 */
#include "solver/core/structural/shell/mass.h"

#include <cstring>

#include "solver/core/structural/shell/face_areas.h"
#include "solver/core/structural/shell/frame.h"
#include "solver/core/structural/shell/section.h"
#include "solver/core/structural/shell/strain_operators.h"

namespace solver::shell {

namespace {

// Abscissa 1/sqrt(3) of the two-point Gauss rule, rounded to single precision; both weights are 1.
constexpr double G2 = double(0.57735026f);

// Twelve-term polynomial in R, S and its derivatives.
void poly12(double R, double S, double* P, double* PR, double* PS) {
  // The full cubic plus R^3 S and R S^3. The three tables must keep the same term order: entry 7
  // is R^2 S, with derivatives 2 R S and R^2.
  const double p[12] = {1, R, S, R * R, R * S, S * S, R * R * R, R * R * S, R * S * S, S * S * S,
                        R * R * R * S, R * S * S * S};
  const double pr[12] = {0, 1, 0, 2 * R, S, 0, 3 * R * R, 2 * R * S, S * S, 0, 3 * R * R * S,
                         S * S * S};
  const double ps[12] = {0, 0, 1, 0, R, 2 * S, 0, R * R, 2 * R * S, 3 * S * S, R * R * R,
                         3 * R * S * S};
  for (int k = 0; k < 12; ++k) {
    P[k] = p[k];
    if (PR) PR[k] = pr[k];
    if (PS) PS[k] = ps[k];
  }
}

}  // namespace

void SHELEN(double R, double S, const double* XL, const double* YL, double* N,
            std::int32_t nshape) {
  if (nshape == TRIANGLE) {
    double alpha[81];
    SHELAXI(XL, YL, alpha);
    const double L1 = R, L2 = S, L3 = 1 - R - S;
    const double P[9] = {1, L1, L2, L1 * L2, L2 * L3, L1 * L3, L1 * L2 * (L2 - L1),
                         L2 * L3 * (L3 - L2), L1 * L3 * (L1 - L3)};
    for (int j = 0; j < 9; ++j) {
      double v = 0;
      for (int k = 0; k < 9; ++k) v += P[k] * alpha[9 * j + k];
      N[j] = v;
    }
    N[9] = N[10] = N[11] = 0;
    return;
  }
  static constexpr double CR[4] = {1, -1, -1, 1}, CS[4] = {1, 1, -1, -1};
  double C[144];  // by columns: C(row, k) at C[12 k + row]
  for (int i = 0; i < 4; ++i) {
    double P[12], PR[12], PS[12], H[6], DET, XJI[4], XG, YG, PX[6], PY[6];
    poly12(CR[i], CS[i], P, PR, PS);
    // The bilinear map's inverse Jacobian at the corner.
    SHELSH(CR[i], CS[i], H, DET, XJI, XL, YL, XG, YG, PX, PY, 0, QUADRILATERAL);
    for (int k = 0; k < 12; ++k) {
      // Three rows per corner express its freedoms through the polynomial coefficients: w, then rx
      // = dw/dy, then ry = -dw/dx, the slopes by the chain rule.
      C[12 * k + 3 * i] = P[k];
      C[12 * k + 3 * i + 1] = XJI[1] * PR[k] + XJI[3] * PS[k];
      C[12 * k + 3 * i + 2] = -(XJI[0] * PR[k] + XJI[2] * PS[k]);
    }
  }
  // After the inversion, column j holds the coefficients of the function that is 1 at freedom j
  // and 0 at the other eleven. The inverse is formed anew on each call.
  MATINV(C, 12);
  double P[12];
  poly12(R, S, P, nullptr, nullptr);
  for (int j = 0; j < 12; ++j) {
    double v = 0;
    for (int k = 0; k < 12; ++k) v += P[k] * C[12 * j + k];
    N[j] = v;
  }
}

void SHELCRM(double X1, double Y1, double X2, double Y2, double X3, double Y3, double X4,
             double Y4, double F1, double F2, double& RMY, double& RMX) {
  const double X[4] = {X1, X2, X3, X4}, Y[4] = {Y1, Y2, Y3, Y4};
  for (double R : {-G2, G2})
    for (double S : {-G2, G2}) {
      double H[4], DET, XJI[4], XG, YG, PX[4], PY[4];
      SHELSRM(R, S, H, DET, XJI, X, Y, XG, YG, PX, PY);
      // Adds to the caller's values, so they must start at zero for a single patch. A unit square
      // with corner 1 at the origin and unit mass per area gives 1/3 for each moment.
      RMY += (YG - Y1) * (YG - Y1) * F1 * F2 * DET;
      RMX += (XG - X1) * (XG - X1) * F1 * F2 * DET;
    }
}

void SHELMBD(std::int32_t option, double F1, double F2, const double* XL, const double* YL,
             double* AM, std::int32_t nshape) {
  std::memset(AM, 0, 144 * sizeof(double));
  const bool tri = is_triangle(XL, YL, nshape);
  const std::int32_t shape = tri ? TRIANGLE : QUADRILATERAL;
  if (option != 0) {
    static constexpr double TR[4] = {double(0.33333334f), 0.6, 0.2, 0.2};
    static constexpr double TS[4] = {double(0.33333334f), 0.2, 0.6, 0.2};
    // The weights sum to 0.5, the area of the reference triangle; the negative one belongs to the
    // centroid.
    static constexpr double TW[4] = {-0.28125, double(0.26041667f), double(0.26041667f),
                                     double(0.26041667f)};
    for (int k = 0; k < 4; ++k) {
      const double R = tri ? TR[k] : (k < 2 ? -G2 : G2);
      const double S = tri ? TS[k] : (k % 2 ? G2 : -G2);
      const double W = tri ? TW[k] : 1.0;
      double H[6], DET, XJI[4], XG, YG, PX[6], PY[6], N[12];
      SHELSH(R, S, H, DET, XJI, XL, YL, XG, YG, PX, PY, 0, shape);
      SHELEN(R, S, XL, YL, N, shape);
      const double c = W * DET * F1 * F2;
      for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 12; ++i) AM[12 * j + i] += c * N[i] * N[j];
    }
    return;
  }
  const int n = tri ? 3 : 4;
  double cx = 0, cy = 0;
  for (int i = 0; i < n; ++i) {
    cx += XL[i];
    cy += YL[i];
  }
  cx /= n;
  cy /= n;
  for (int i = 0; i < n; ++i) {
    // Next and previous corner, wrapping round: for i = 0 of four corners j = 1 and k = 3. The
    // patch runs from the corner to the middle of the next side, the centre and the middle of the
    // previous side.
    const int j = (i + 1) % n, k = (i + n - 1) % n;
    const double mjx = 0.5 * (XL[i] + XL[j]), mjy = 0.5 * (YL[i] + YL[j]);
    const double mkx = 0.5 * (XL[k] + XL[i]), mky = 0.5 * (YL[k] + YL[i]);
    double A = 0;
    DBTRIAREA(XL[i], YL[i], mjx, mjy, cx, cy, A);
    DBTRIAREA(XL[i], YL[i], cx, cy, mkx, mky, A);
    double rmy = 0, rmx = 0;
    // The corner goes first, because SHELCRM takes the moments about its first point.
    SHELCRM(XL[i], YL[i], mjx, mjy, cx, cy, mkx, mky, F1, F2, rmy, rmx);
    // A step of 13 walks the diagonal of a 12 x 12 array, so corner 2 starts at entry 39. A
    // triangle's last three diagonal terms stay zero.
    AM[13 * (3 * i)] = F1 * F2 * A;
    AM[13 * (3 * i + 1)] = rmy;
    AM[13 * (3 * i + 2)] = rmx;
  }
}

void SHELMIN(std::int32_t option, double RHO, double THK, const double* XL, const double* YL,
             double* SMIN, std::int32_t nshape) {
  std::memset(SMIN, 0, 64 * sizeof(double));
  double a[4];
  DBAREA1234(XL, YL, a[0], a[1], a[2], a[3], nshape);
  // The option is not consulted, so the in-plane mass is lumped even when the plate block is
  // consistent. Corner 2 fills entries 9 (u) and 45 (v).
  for (int k = 0; k < 4; ++k) SMIN[9 * k] = SMIN[9 * (k + 4)] = a[k] * RHO * THK;
}

void SELMASS(std::int32_t option, float RHO, float THK, const double* X, const double* Y,
             const double* Z, float* EMASS, double* EMASSD, std::int32_t nshape) {
  const double rho = RHO, thk = THK;
  double TSH[20] = {0}, XL[4], YL[4];
  DBCTRANS(X, Y, Z, TSH, XL, YL, nshape);
  const std::int32_t shape = is_triangle(X, Y, nshape) ? TRIANGLE : QUADRILATERAL;
  double SMBD[144], SMIN[64];
  SHELMBD(option, rho, thk, XL, YL, SMBD, shape);
  SHELMIN(option, rho, thk, XL, YL, SMIN, shape);
  std::memset(EMASSD, 0, 3600 * sizeof(double));
  // The position tables are 1-based: j = 1 and i = 0 address column 7, row 1, which is entry 360.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) EMASSD[60 * (IMEMB[j] - 1) + IMEMB[i] - 1] = SMIN[8 * j + i];
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) EMASSD[60 * (IBEND[j] - 1) + IBEND[i] - 1] = SMBD[12 * j + i];
  // Rotation has to wait until both blocks are in place, since it mixes in-plane and transverse
  // components. Local freedoms 6, 12, 18 and 24 appear in neither table and carry no mass before
  // it.
  SKTRANS(EMASSD, TSH);
  std::memset(EMASS, 0, 3600 * sizeof(float));
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) EMASS[60 * j + i] = static_cast<float>(EMASSD[60 * j + i]);
}

}  // namespace solver::shell
