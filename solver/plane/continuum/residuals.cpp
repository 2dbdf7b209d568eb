// Pore-pressure update and the residual vectors of the 2D continuum
// elements in both coupled formulations, and the helpers the passes share.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "solver/core/continuum/element_utils.h"
#include "solver/core/material/props.h"
#include "solver/plane/continuum/coupled.h"
#include "solver/plane/continuum/divergence.h"
#include "solver/plane/continuum/element_routine.h"
#include "solver/plane/continuum/modes.h"
#include "solver/plane/continuum/pass_helpers.h"
#include "solver/plane/continuum/passes.h"
#include "solver/plane/continuum/points.h"
#include "solver/plane/continuum/skew.h"
#include "solver/plane/continuum/thin_layer.h"
#include "solver/plane/continuum/joint_element.h"
#include "solver/plane/continuum/tractions.h"
#include "solver/plane/transforms/layer.h"

namespace solver::plane::continuum {

using namespace detail;
using props::word;

namespace detail {

// The strains are reset before the test, so values of the previous element do not carry over.
// element_residual reads w.thermal without filling it, so this has to run first for the same
// element.
bool take_thermal(const StepWords& st, const CurrentElement& ce, const float* state, ElementWork& w) {
  w.thermal = ThermalStrains{};
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0 && st.tempget != nullptr;
  if (thermal) st.tempget(st.temp_ctx, ce.NEL, 1.0f, std::fabs(state[0] + state[1] + state[2]), w.thermal);
  return thermal;
}

void skew(float* A, int N, int MODE, const CurrentElement& ce, bool inverse) {
  // Negating SSK reverses the rotation: the default turns global into skewed axes, inverse turns
  // them back.
  MSKEW(A, LD, ce.NNODE, N, ce.ISK1, ce.ISK2, ce.ISK3, MODE, ce.CSK, inverse ? -ce.SSK : ce.SSK);
}

void flow_coefficients(const float* PROPS, float k, float& A1, float& A2, float& A3) {
  // Without the tensor flag the coefficients are those of a tensor with components 1, 1 and 0: k =
  // 0.5 gives 2, 2 and 0. Both branches divide by k, so it must not be 0.
  if (static_cast<int>(word(PROPS, props::PERM_TENSOR)) != 0) {
    A1 = word(PROPS, props::PERM_XX) / k;
    A2 = word(PROPS, props::PERM_YY) / k;
    A3 = word(PROPS, props::PERM_XY) / k;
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
    // Skewed nodes hold their unknowns along the skewed axes while the divergence rows work in
    // global axes, so the increments are turned back first. ISKM 1 leaves the skeleton unturned,
    // ISKM 2 the fluid.
    if (ce.ISKEW == 1) {
      if (ce.ISKM != 1) skew(du, 1, 2, ce, true);
      if (ce.ISKM != 2) skew(dw, 1, 2, ce, true);
    }
  }
  float DIVB[16 * MAXPT];
  int nn = 0;
  // Record numbers f count from 1, and word 6 (0-based) of a record is its pore pressure. DIVB is
  // shared by the three groups of points, so each geometry call needs a new CALTT before its
  // updates.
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
    // With NPTREC 10 and a 2 by 2 rule np is 4 and last is 5: records 2 to 5 take rows 0 to 3, and
    // records 6 to 10 stay as they are.
    const int last = std::min(NPTREC, np + 1);
    CALTT(DIVB, w.g.DNDX, w.g.HSHP, w.g.XBAR, nn, ISTYP, last - 1);
    for (int f = 2; f <= last; ++f) update(f, f - 2);
  }
  // Corner records follow the point records: with NPTREC 5 a quadrilateral updates records 6 to 9,
  // a triangle 6 to 8.
  const int nc = TWODN(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, 0);
  CALTT(DIVB, w.g.DNDX, w.g.HSHP, w.g.XBAR, nn, ISTYP, nc);
  for (int c = 0; c < nc; ++c) update(NPTREC + 1 + c, c);
}

namespace {

// The element's kind of residual: a continuum element, a thin layer (the
// internal and pore-pressure forces in its frame), the pore water of a
// joint with pore fluid (the pore pressure as the only stress, no
// tractions, the renumbering vectors accumulated).
enum class Residual { continuum, layer, pore_water };

// The vectors of TPELRLV and EPELRLV and their layer and pore-water twins:
// q and qf the bulk-viscosity pressure of the EP pass (0 in TP), ax and ay
// the base accelerations.
void element_residual(float* state, float q, float qf, float ax, float ay, float* R, float* Rf, int NPTREC,
                      float GDENS, float FDENS, float rho, float rhof, int NSTRES, int ISTYP, Residual kind,
                      const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const int NNODE = ce.NNODE, ND = 2 * NNODE;
  const bool renumber = st.IBCHG == 1;
  const bool layer = kind == Residual::layer, water = kind == Residual::pore_water;
  const bool fluid = water || ce.KF != 1;
  const float* X = ce.XL;
  const float* Y = ce.YL;
  LayerFrame& f = w.layer;
  // Until TLOGO turns them back, a layer's coordinates, derivatives and forces are in the local
  // frame set up here; ROT, IPO and IPM are kept for that step.
  if (layer) {
    TCTRANS(ce.XL, ce.YL, f.ROT, ce.KS, f.XLOC, f.YLOC, NNODE, f.IPO, f.IPM, ce.MIDF);
    X = f.XLOC, Y = f.YLOC;
  }
  int nn = 0;
  // The incompatible modes' internal forces (a continuum element or a thin
  // layer with them).
  const int NBUB = water ? 0 : mode_count(ce, st.INCMOD);
  const int np = TWOD(X, Y, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, NBUB);
  ModeMean mean;
  if (NBUB > 0) mean = mode_mean(w.g, np, NNODE, ISTYP);
  double Fa[4] = {};
  zero(R, 16);
  zero(Rf, 16);
  // For pore water RNS and RNF are not cleared: this pass adds to what the joint has already put
  // there, so they must be set beforehand. R and Rf start from 0 for every kind.
  if (renumber && !water) zero(w.RNS, 16);
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0;
  // Counts the equal hoop stresses: one in axisymmetric analyses, two in spherical ones, none
  // otherwise.
  const float hoop = ISTYP == 3 ? 1.0f : ISTYP == 4 ? 2.0f : 0.0f;
  // Body and base-acceleration loads with the internal forces; a layer adds
  // them in global axes afterwards.
  const float body = layer ? 0.0f : 1.0f;
  const float bx = st.RAMPF * GDENS * ce.body[0] - rho * ax, by = st.RAMPF * GDENS * ce.body[1] - rho * ay;
  const float gx = st.RAMPF * FDENS * ce.body[0] - rhof * ax, gy = st.RAMPF * FDENS * ce.body[1] - rhof * ay;
  // With a single record all points read the centre's stresses; otherwise point p (0-based) owns
  // record p + 2, as record 1 is the centre.
  auto record = [&](int p) { return NPTREC == 1 ? 1 : p + 2; };
  for (int p = 0; p < np; ++p) {
    const int r = record(p);
    const float* s = state + static_cast<std::size_t>(r - 1) * NSTRES;
    const float* W = wrkip(w.WRKEL, r);
    // The pore water's stress is its pressure alone.
    const float pp = water || ce.KF != 1 ? s[6] : 0.0f;
    // The factor e drops only the record's own stresses s[0] to s[3]; q, the WRKEL words and pp
    // still enter. Pressures act on the normal components and leave the shear alone.
    const float e = water ? 0.0f : 1.0f;
    float sx = e * s[0] + q + W[0] + pp, sy = e * s[1] + q + W[1] + pp, sz = e * s[2] + q + W[2] + pp;
    const float tau = e * s[3] + W[3];
    // Each normal stress is lowered by 3 s[7] eT, so s[7] acts as a bulk modulus: 100 with a
    // strain of 0.001 takes off 0.3.
    if (thermal) {
      sx -= 3.0f * s[7] * w.thermal.eT[0];
      sy -= 3.0f * s[7] * w.thermal.eT[1];
      sz -= 3.0f * s[7] * w.thermal.eT[2];
    }
    const float wp = w.g.WIP[p], radius = w.g.XBAR[p];
    const float* dn = w.g.DNDX + 16 * p;
    const float* h = w.g.HSHP + 8 * p;
    if (NBUB > 0) {
      double G[4][4];
      mode_columns(dn, h, radius, NNODE, ISTYP, G);
      const double sig[4] = {sx, sy, sz, tau};
      // Only the deviation of a mode column from its element mean works on the stresses, which is
      // why mode_mean has to run before this loop.
      for (int m = 0; m < 4; ++m)
        for (int i = 0; i < 4; ++i) Fa[m] += (G[m][i] - mean.g[m][i]) * sig[i] * wp;
    }
    for (int a = 0; a < NNODE; ++a) {
      const float nx = dn[2 * a], ny = dn[2 * a + 1];
      float fx = (sx * nx + tau * ny) * wp;
      const float fy = (tau * nx + sy * ny) * wp;
      if (hoop != 0.0f) fx += hoop * wp * sz * hoop_term(h[a], nx, radius);
      // Load less internal force, with the x components in the first NNODE words and the y
      // components in the next NNODE. RNS takes the internal part alone.
      R[a] += body * h[a] * wp * bx - fx;
      R[NNODE + a] += body * h[a] * wp * by - fy;
      if (renumber) {
        w.RNS[a] -= fx;
        w.RNS[NNODE + a] -= fy;
      }
    }
  }
  if (NBUB > 0) {
    // The condensed internal force: the modes' forces through Kua Kaa^-1;
    // h = Kaa^-1 Fa for the amplitudes of the next pass.
    float before[8];
    // condense_mode_forces changes R in place, so its correction is recovered as a difference.
    // Copying R itself into RNS would also carry over the body loads already summed there.
    std::copy(R, R + 8, before);
    condense_mode_forces(Fa, mode_words(state, NPTREC, NSTRES), R);
    if (renumber)
      for (int i = 0; i < 8; ++i) w.RNS[i] += R[i] - before[i];
  }
  if (fluid) {
    float DIVB[16 * MAXPT];
    CALTT(DIVB, w.g.DNDX, w.g.HSHP, w.g.XBAR, NNODE, ISTYP, np);
    if (renumber && !water) zero(w.RNF, 16);
    for (int p = 0; p < np; ++p) {
      const float P = (state[static_cast<std::size_t>(record(p) - 1) * NSTRES + 6] + qf) * w.g.WIP[p];
      const float* b = DIVB + 16 * p;
      const float* h = w.g.HSHP + 8 * p;
      for (int j = 0; j < ND; ++j) {
        Rf[j] -= b[j] * P;
        if (renumber) w.RNF[j] -= b[j] * P;
      }
      for (int a = 0; a < NNODE; ++a) {
        const float wn = body * h[a] * w.g.WIP[p];
        Rf[a] += wn * gx;
        Rf[NNODE + a] += wn * gy;
      }
    }
  }
  if (layer) {
    // Internal and pore-pressure forces to global axes; then the loads.
    float t[16];
    solver::plane::TLOGO(R, t, f.IPO, f.IPM, f.ROT, NNODE);
    std::copy(t, t + 16, R);
    if (fluid) {
      solver::plane::TLOGO(Rf, t, f.IPO, f.IPM, f.ROT, NNODE);
      std::copy(t, t + 16, Rf);
    }
    // With body 0 a layer's R and Rf hold internal forces only at this point, so plain copies
    // replace the local-frame sums gathered above. They must be taken before the loads are added.
    if (renumber) {
      std::copy(R, R + 16, w.RNS);
      if (fluid) std::copy(Rf, Rf + 16, w.RNF);
      else zero(w.RNF, 16);
    }
    // The loads need the geometry on global coordinates, without modes; the rule is unchanged, so
    // np still holds.
    TWOD(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, 0);
    for (int p = 0; p < np; ++p) {
      const float* h = w.g.HSHP + 8 * p;
      for (int a = 0; a < NNODE; ++a) {
        const float wn = h[a] * w.g.WIP[p];
        R[a] += wn * bx;
        R[NNODE + a] += wn * by;
        if (fluid) {
          Rf[a] += wn * gx;
          Rf[NNODE + a] += wn * gy;
        }
      }
    }
  }
  // Tractions come after RNS is complete and so stay out of it. The turn to skewed axes is last
  // because all the sums before it are in global axes.
  if (!water) ESTRS(R, st.TRAC, st.NUMEST, static_cast<int>(ce.TBJWL), ce, st);
  if (ce.ISKEW == 1 && ce.ISKM != 1) skew(R, 1, 2, ce);
  if (fluid && ce.ISKEW == 1 && ce.ISKM != 2) skew(Rf, 1, 2, ce);
}

// The base accelerations of the TP vectors: 0 with base-input dashpots.
float tp_base(const StepWords& st, float a) { return std::abs(st.TBMODE) != 2 ? a : 0.0f; }

}  // namespace

// The K0 and elint arguments are not read, here or in the five entries below; the entries differ
// only in the viscous pressures, the base accelerations and the kind of residual.
void TPELRLV(float* state, int /*IUPD*/, int ISTYP, const float*, int, float* R, float* Rf, int NPTREC,
             float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
             const CurrentElement& ce, ElementWork& w) {
  element_residual(state, 0.0f, 0.0f, tp_base(st, st.ABX), tp_base(st, st.ABY), R, Rf, NPTREC, GDENS, FDENS, rho,
                   rhof, NSTRES, ISTYP, Residual::continuum, st, ce, w);
}

void EPELRLV(float* state, float QVISC, float QVISF, int /*IUPD*/, int ISTYP, const float*, int, float* EV,
             float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
             const CurrentElement& ce, ElementWork& w) {
  element_residual(state, QVISC, QVISF, st.ABX, st.ABY, EV, FV, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, ISTYP,
                   Residual::continuum, st, ce, w);
}

// Thin-layer twin of TPELRLV: no viscous pressure, and the base accelerations still depend on
// TBMODE through tp_base.
void TTPELRLV(float* state, int /*IUPD*/, int ISTYP, const float*, int, float* R, float* Rf, int NPTREC,
              float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  element_residual(state, 0.0f, 0.0f, tp_base(st, st.ABX), tp_base(st, st.ABY), R, Rf, NPTREC, GDENS, FDENS, rho,
                   rhof, NSTRES, ISTYP, Residual::layer, st, ce, w);
}

void TEPELRLV(float* state, float QVISC, float QVISF, int /*IUPD*/, int ISTYP, const float*, int, float* EV,
              float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  element_residual(state, QVISC, QVISF, st.ABX, st.ABY, EV, FV, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, ISTYP,
                   Residual::layer, st, ce, w);
}

// R and Rf are overwritten, so a joint's own vectors need separate buffers, whereas RNS and RNF
// are added to in the renumbering cycle. The fluid vector is formed whatever KF says.
void WTPELRLV(float* state, int /*IUPD*/, int ISTYP, const float*, int, float* R, float* Rf, int NPTREC,
              float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  element_residual(state, 0.0f, 0.0f, tp_base(st, st.ABX), tp_base(st, st.ABY), R, Rf, NPTREC, GDENS, FDENS, rho,
                   rhof, NSTRES, ISTYP, Residual::pore_water, st, ce, w);
}

// As WTPELRLV, but with QVISC on the normal stresses, QVISF on the pressure of the fluid vector
// and the base accelerations taken directly.
void WEPELRLV(float* state, float QVISC, float QVISF, int /*IUPD*/, int ISTYP, const float*, int, float* EV,
              float* FV, int NPTREC, float GDENS, float FDENS, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  element_residual(state, QVISC, QVISF, st.ABX, st.ABY, EV, FV, NPTREC, GDENS, FDENS, rho, rhof, NSTRES, ISTYP,
                   Residual::pore_water, st, ce, w);
}

}  // namespace solver::plane::continuum
