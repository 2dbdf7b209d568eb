/*
 * Turns gravity, base acceleration and traction records into nodal forces on the shell's
 * translations. SHELEST drives the work: it assembles one body load from SHELGL, then one load per
 * traction record from SHELTR. Both write global components into the same scratch vector, which
 * DBESTASMBL adds to RLV before the next load overwrites it. RLV is accumulated and not cleared
 * here, so its starting values remain part of the result.
 */
#include "solver/core/structural/shell/loads.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "solver/core/material/props.h"
#include "solver/core/structural/shell/face_areas.h"

namespace solver::shell {

using props::word;
namespace sh = props::shell;

// With ITRANS, k = 3 has index 7, so the x force of corner 2 is added to RLV[6].
void DBESTASMBL(const double* FSHL, const std::int32_t* IDX, double* RLV) {
  for (int k = 0; k < 12; ++k)
    if (IDX[k] > 0) RLV[IDX[k] - 1] += FSHL[k];
}

void SHELGL(const double* XL, const double* YL, double GFAC, const double* g, const float* BACC,
            double* FSHL, float RHO, float THK, std::int32_t nshape) {
  double a[4];
  DBAREA1234(XL, YL, a[0], a[1], a[2], a[3], nshape);
  const double m = double(RHO) * double(THK);
  // The base acceleration enters as an inertia force, hence the minus sign. Corner area 0.25, g
  // 10, GFAC 2, m 3 and BACC 1 give 5 - 0.75 = 4.25.
  for (int k = 0; k < 4; ++k)
    for (int i = 0; i < 3; ++i) FSHL[3 * k + i] = a[k] * g[i] * GFAC - a[k] * m * BACC[i];
}

void SHELTR(const double* XL, const double* YL, const double* TSH, const ShellLoadElement& e,
            std::int32_t LHNO, std::int32_t ITYPE, double A0, double A1, double A2, double A3,
            double* FSHL, const ShellLoadInput& in) {
  // Cleared before the early returns, because SHELEST assembles FSHL even when the record gives no
  // load.
  std::memset(FSHL, 0, 12 * sizeof(double));
  if (A0 == 0 && A1 == 0 && A2 == 0 && A3 == 0) return;
  if (ITYPE > 9) return;
  const double* n = TSH + 8;
  if (ITYPE < 2) {
    double a[4];
    DBAREA1234(XL, YL, a[0], a[1], a[2], a[3], e.nshape);
    double local[12] = {0};
    bool any_local = false;
    if (A1 != 0 || A2 != 0 || A3 != 0) {
      if (ITYPE == 0) {
        for (int k = 0; k < 4; ++k) {
          local[3 * k] = a[k] * A1;
          local[3 * k + 1] = a[k] * A2;
          local[3 * k + 2] = a[k] * A3;
        }
        any_local = true;
      } else {
        for (int k = 0; k < 4; ++k) {
          // Global tractions act on the projected area: with n = (0.6, 0, 0.8) the x component
          // sees 0.6 of the corner area. The absolute value keeps the load's direction independent
          // of the side the normal points to.
          FSHL[3 * k] = a[k] * A1 * std::abs(n[0]);
          FSHL[3 * k + 1] = a[k] * A2 * std::abs(n[1]);
          FSHL[3 * k + 2] = a[k] * A3 * std::abs(n[2]);
        }
      }
    }
    if (A0 != 0) {
      // Positive pressure A0 pushes against the local z axis.
      for (int k = 0; k < 4; ++k) local[3 * k + 2] -= a[k] * A0;
      any_local = true;
    }
    if (any_local) {
      solver::continuum::DBFLGTRANS(local, TSH, 4);
      for (int i = 0; i < 12; ++i) FSHL[i] += local[i];
    }
  } else {
    const int nc = e.nshape == TRIANGLE ? 3 : 4;
    double Q[4] = {0, 0, 0, 0};
    if (ITYPE <= 5) {
      // Types 2 to 5 give one value per corner with A0 last, so A0 belongs to corner 4 and a
      // triangle does not use it.
      const double v[4] = {A1, A2, A3, A0};
      for (int k = 0; k < nc; ++k) Q[k] = v[k];
    } else {
      for (int k = 0; k < nc; ++k) Q[k] = A0 + A1 * e.X[k] + A2 * e.Y[k] + A3 * e.Z[k];
    }
    // Face matrix of the shape-function products over the local corners.
    float xl[8], yl[8], M[64];
    for (int i = 0; i < 8; ++i) xl[i] = yl[i] = solver::continuum::EMPTY_SLOT;
    for (int k = 0; k < nc; ++k) {
      xl[k] = static_cast<float>(XL[k]);
      yl[k] = static_cast<float>(YL[k]);
    }
    solver::continuum::ENNMX(xl, yl, M, nc == 4 ? 1 : 0, 4, 0);
    double MQ[4] = {0, 0, 0, 0};
    for (int i = 0; i < nc; ++i)
      for (int j = 0; j < nc; ++j) MQ[i] += double(M[8 * j + i]) * Q[j];
    if (ITYPE == 2 || ITYPE == 6) {
      double local[12] = {0};
      for (int i = 0; i < 4; ++i) local[3 * i + 2] = -MQ[i];
      solver::continuum::DBFLGTRANS(local, TSH, 4);
      for (int i = 0; i < 12; ++i) FSHL[i] = local[i];
    } else {
      const int dir = (ITYPE == 3 || ITYPE == 7) ? 0 : (ITYPE == 4 || ITYPE == 8) ? 1 : 2;
      for (int i = 0; i < 4; ++i) FSHL[3 * i + dir] = std::abs(n[dir]) * MQ[i];
    }
  }
  if (LHNO >= 1) {
    const double f = in.history(LHNO, in.time);
    for (int i = 0; i < 12; ++i) FSHL[i] *= f;
  }
}

void SHELEST(const double* XL, const double* YL, const double* TSH, const float* PROPS,
             const ShellLoadElement& e, const ShellLoadInput& in, double* RLV) {
  double g[3];
  bool body = false;
  for (int i = 0; i < 3; ++i) {
    g[i] = in.IGFT[i] > 0 ? double(in.GRAV[i]) + double(in.GFTV[i]) * double(in.GSCL[i])
                          : double(in.GRAV[i]);
    body = body || g[i] != 0.0 || in.BACC[i] != 0.0f;
  }
  double FSHL[12];
  if (body) {
    if (word(PROPS, props::RHO_F) == 0.0f)
      throw std::domain_error("THE SHELL BODY LOAD NEEDS A NON-ZERO WORD 15 (FLUID DENSITY) IN ITS SET");
    // Gravity factor per unit area: words of 10, 2.5 and 1 with ramp 1 and thickness 0.2 give 5.
    // The ramp does not touch the base acceleration, which SHELGL handles without GFAC.
    const double gfac = double(word(PROPS, props::GAMMA_F)) * double(word(PROPS, props::RHO_S)) /
                        double(word(PROPS, props::RHO_F)) * in.RAMPF * double(word(PROPS, sh::THICK));
    SHELGL(XL, YL, gfac, g, in.BACC, FSHL, word(PROPS, props::RHO_S), word(PROPS, sh::THICK), e.nshape);
    DBESTASMBL(FSHL, ITRANS, RLV);
  }
  if (in.NTRREC <= 0 || e.KS == -1 || e.first_record == 0) return;
  // The records are sorted by element: the element's run is applied whole.
  for (int k = e.first_record; k >= 1 && k <= in.NTRREC; ++k) {
    const float* r = in.TRREC + 8 * (k - 1);
    // Stops at the first record of another element, so a record of this element further on would
    // not be applied.
    if (static_cast<std::int32_t>(r[0]) != e.NEL) break;
    SHELTR(XL, YL, TSH, e, static_cast<std::int32_t>(r[2]), static_cast<std::int32_t>(r[3]), r[4],
           r[5], r[6], r[7], FSHL, in);
    DBESTASMBL(FSHL, ITRANS, RLV);
  }
}

}  // namespace solver::shell
