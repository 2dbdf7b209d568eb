// Pore-pressure update and the residual vectors of the 2D continuum
// elements in both coupled formulations, and the helpers the passes share.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "solver/core/continuum/element_utils.h"
#include "solver/plane/continuum/coupled.h"
#include "solver/plane/continuum/divergence.h"
#include "solver/plane/continuum/pass_helpers.h"
#include "solver/plane/continuum/passes.h"
#include "solver/plane/continuum/points.h"
#include "solver/plane/continuum/skew.h"
#include "solver/plane/continuum/tractions.h"

namespace solver::plane::continuum {

using namespace detail;

namespace detail {

bool take_thermal(const StepWords& st, const CurrentElement& ce, const float* state, ElementWork& w) {
  w.thermal = ThermalStrains{};
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0 && st.tempget != nullptr;
  if (thermal) st.tempget(st.temp_ctx, ce.NEL, 1.0f, std::fabs(state[0] + state[1] + state[2]), w.thermal);
  return thermal;
}

void skew(float* A, int N, int MODE, const CurrentElement& ce, bool inverse) {
  MSKEW(A, LD, ce.NNODE, N, ce.ISK1, ce.ISK2, ce.ISK3, MODE, ce.CSK, inverse ? -ce.SSK : ce.SSK);
}

void flow_coefficients(const float* PROPS, float k, float& A1, float& A2, float& A3) {
  if (static_cast<int>(PROPS[122]) != 0) {
    A1 = PROPS[123] / k;
    A2 = PROPS[124] / k;
    A3 = PROPS[126] / k;
  } else {
    A1 = A2 = 1.0f / k;
    A3 = 0.0f;
  }
}

}  // namespace detail

void TPUPDPF(float* state, int /*IUPD*/, int ISTYP, const float* V, const double* DV, int /*NEQ*/, float& DPWP,
             int NLNR, float M, float aM, int NPTREC, int IACT, int NSTRES, float P20, const StepWords& st,
             const CurrentElement& ce, ElementWork& w) {
  DPWP = 0.0f;
  if (ce.KF == 1) return;
  const int ND = 2 * ce.NNODE;
  float du[16] = {}, dw[16] = {};
  if (IACT != 2) {
    solver::continuum::EXTRT(du, skeleton_list(st, ce), V, DV, st.IOPTDB, ND);
    solver::continuum::EXTRT(dw, fluid_list(st, ce), V, DV, st.IOPTDB, ND);
    if (ce.ISKEW == 1) {
      if (ce.ISKM != 1) skew(du, 1, 2, ce, true);
      if (ce.ISKM != 2) skew(dw, 1, 2, ce, true);
    }
  }
  float DIVB[16 * MAXPT];
  int nn = 0;
  auto update = [&](int f, int row) {
    float* p = state + static_cast<std::size_t>(f - 1) * NSTRES + 6;
    const float dp = pore_pressure_increment(DIVB + 16 * row, du, dw, M, aM, ND);
    *p = updated_pore_pressure(*p, dp, NLNR, P20);
    if (f == 1) DPWP = dp;
  };
  TWOD(ce.XL, ce.YL, ce.MIDF, 1, 1, ce.NEL, w.g, nn, ISTYP, 0, 0);
  CALTT(DIVB, w.g.DNDX, w.g.HSHP, w.g.XBAR, nn, ISTYP, 1);
  update(1, 0);
  if (NPTREC != 1) {
    // The element's own points; records beyond them belong to no point.
    const int np = TWOD(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, 0);
    const int last = std::min(NPTREC, np + 1);
    CALTT(DIVB, w.g.DNDX, w.g.HSHP, w.g.XBAR, nn, ISTYP, last - 1);
    for (int f = 2; f <= last; ++f) update(f, f - 2);
  }
  const int nc = TWODN(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, 0);
  CALTT(DIVB, w.g.DNDX, w.g.HSHP, w.g.XBAR, nn, ISTYP, nc);
  for (int c = 0; c < nc; ++c) update(NPTREC + 1 + c, c);
}

namespace {

// The vectors of TPELRLV and EPELRLV: q and qf the bulk-viscosity pressure
// of the EP pass (0 in TP), ax and ay the base accelerations.
void element_residual(const float* state, float q, float qf, float ax, float ay, float* R, float* Rf, int NPTREC,
                      float GDENS, float FDENS, float rho, float rhof, int NSTRES, int ISTYP, const StepWords& st,
                      const CurrentElement& ce, ElementWork& w) {
  refuse_unbuilt(ce.KS);
  const int NNODE = ce.NNODE, ND = 2 * NNODE;
  const bool renumber = st.IBCHG == 1;
  int nn = 0;
  const int np = TWOD(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, 0);
  zero(R, 16);
  zero(Rf, 16);
  if (renumber) zero(w.RNS, 16);
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0;
  const float hoop = ISTYP == 3 ? 1.0f : ISTYP == 4 ? 2.0f : 0.0f;
  const float bx = st.RAMPF * GDENS * ce.body[0] - rho * ax, by = st.RAMPF * GDENS * ce.body[1] - rho * ay;
  auto record = [&](int p) { return NPTREC == 1 ? 1 : p + 2; };
  for (int p = 0; p < np; ++p) {
    const int r = record(p);
    const float* s = state + static_cast<std::size_t>(r - 1) * NSTRES;
    const float* W = wrkip(w.WRKEL, r);
    const float pp = ce.KF != 1 ? s[6] : 0.0f;
    float sx = s[0] + q + W[0] + pp, sy = s[1] + q + W[1] + pp, sz = s[2] + q + W[2] + pp;
    const float tau = s[3] + W[3];
    if (thermal) {
      sx -= 3.0f * s[7] * w.thermal.eT[0];
      sy -= 3.0f * s[7] * w.thermal.eT[1];
      sz -= 3.0f * s[7] * w.thermal.eT[2];
    }
    const float wp = w.g.WIP[p], radius = w.g.XBAR[p];
    const float* dn = w.g.DNDX + 16 * p;
    const float* h = w.g.HSHP + 8 * p;
    for (int a = 0; a < NNODE; ++a) {
      const float nx = dn[2 * a], ny = dn[2 * a + 1];
      float fx = (sx * nx + tau * ny) * wp;
      const float fy = (tau * nx + sy * ny) * wp;
      if (hoop != 0.0f) fx += hoop * wp * sz * hoop_term(h[a], nx, radius);
      R[a] += h[a] * wp * bx - fx;
      R[NNODE + a] += h[a] * wp * by - fy;
      if (renumber) {
        w.RNS[a] -= fx;
        w.RNS[NNODE + a] -= fy;
      }
    }
  }
  ESTRS(R, st.TRAC, st.NUMEST, static_cast<int>(ce.TBJWL), ce, st);
  if (ce.ISKEW == 1 && ce.ISKM != 1) skew(R, 1, 2, ce);
  if (ce.KF == 1) return;
  float DIVB[16 * MAXPT];
  CALTT(DIVB, w.g.DNDX, w.g.HSHP, w.g.XBAR, NNODE, ISTYP, np);
  if (renumber) zero(w.RNF, 16);
  const float gx = st.RAMPF * FDENS * ce.body[0] - rhof * ax, gy = st.RAMPF * FDENS * ce.body[1] - rhof * ay;
  for (int p = 0; p < np; ++p) {
    const float P = (state[static_cast<std::size_t>(record(p) - 1) * NSTRES + 6] + qf) * w.g.WIP[p];
    const float* b = DIVB + 16 * p;
    const float* h = w.g.HSHP + 8 * p;
    for (int j = 0; j < ND; ++j) {
      Rf[j] -= b[j] * P;
      if (renumber) w.RNF[j] -= b[j] * P;
    }
    for (int a = 0; a < NNODE; ++a) {
      const float wn = h[a] * w.g.WIP[p];
      Rf[a] += wn * gx;
      Rf[NNODE + a] += wn * gy;
    }
  }
  if (ce.ISKEW == 1 && ce.ISKM != 2) skew(Rf, 1, 2, ce);
}

}  // namespace

void TPELRLV(const float* state, int /*IUPD*/, int ISTYP, const float*, int, float* R, float* Rf, int NPTREC,
             float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
             const CurrentElement& ce, ElementWork& w) {
  const bool base = std::abs(st.TBMODE) != 2;
  element_residual(state, 0.0f, 0.0f, base ? st.ABX : 0.0f, base ? st.ABY : 0.0f, R, Rf, NPTREC, GDENS, FDENS, rho,
                   rhof, NSTRES, ISTYP, st, ce, w);
}

void EPELRLV(const float* state, float QVISC, float QVISF, int /*IUPD*/, int ISTYP, const float*, int, float* EV,
             float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
             const CurrentElement& ce, ElementWork& w) {
  element_residual(state, QVISC, QVISF, st.ABX, st.ABY, EV, FV, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, ISTYP, st,
                   ce, w);
}

}  // namespace solver::plane::continuum
