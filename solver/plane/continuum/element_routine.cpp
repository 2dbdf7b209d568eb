/*
 * Updates the stresses of one 2D element and forms its stiffness. ELSDK and TELSDK share one
 * routine, which turns the nodal increments into strains at the centre, the integration points and
 * the corner nodes, passes them through the material law record by record, and sums the tangents
 * of the integration points into DESTIF. Incompatible modes, when present, are recovered from
 * matrices saved by an earlier pass and condensed out at the end. The geometry, tangent and work
 * words in ElementWork are overwritten from point to point, so results needed later are copied out
 * in the loop.
 */
#include "solver/plane/continuum/element_routine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "solver/core/continuum/element_utils.h"
#include "solver/core/material/props.h"
#include "solver/plane/continuum/condensation.h"
#include "solver/plane/continuum/fluid.h"
#include "solver/plane/continuum/joint_law.h"
#include "solver/plane/continuum/pass_helpers.h"
#include "solver/plane/continuum/points.h"
#include "solver/plane/continuum/skew.h"
#include "solver/plane/continuum/thin_layer.h"
#include "solver/plane/transforms/layer.h"

namespace solver::plane::continuum {

using namespace detail;
using props::word;

// Maps element order (x of nodes, x modes, y of nodes, y modes) to condensation order, where the
// four mode freedoms come last. Position 5, the first x mode, goes to 9, and position 7, y of node
// 1, goes to 5.
const int IPERM[12] = {1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 11, 12};

// The triangle test has to come first: its MIDF(4) of -1 and one mid-side node would sum to 0 and
// pass for a plain quadrilateral.
int mode_count(const PlaneElement& el, int INCMOD) {
  if (INCMOD == 0 || is_triangle(el.MIDF)) return 0;
  return el.MIDF[0] + el.MIDF[1] + el.MIDF[2] + el.MIDF[3] == 0 ? 2 : 0;
}

// Sums in double and rounds once at the end. DUEL holds n = NNODE + NBUB x values and then n y
// values, so the y part moves when modes are present.
void ELSTN(const float* DNDX, const float* HSHP, float XBAR, const float* DUEL, float* strain, int NNODE, int ISTYP,
           int NBUB, const ModeMean* mean) {
  const int n = NNODE + NBUB;
  double e1 = 0, e2 = 0, e3 = 0, e4 = 0;
  for (int k = 0; k < n; ++k) {
    const double dx = DNDX[2 * k], dy = DNDX[2 * k + 1], u = DUEL[k], v = DUEL[n + k];
    e1 += dx * u;
    e2 += dy * v;
    e4 += dy * u + dx * v;
    if (ISTYP > 2) e3 += static_cast<double>(hoop_term(HSHP[k], DNDX[2 * k], XBAR)) * u;
  }
  // The mean is taken off the mode columns here exactly as in ELSTF; if only one of them did so,
  // the stresses and the stiffness would belong to different strain fields.
  if (NBUB > 0 && mean != nullptr) {
    const double a[4] = {DUEL[NNODE], DUEL[NNODE + 1], DUEL[n + NNODE], DUEL[n + NNODE + 1]};
    for (int m = 0; m < 4; ++m) {
      e1 -= mean->g[m][0] * a[m];
      e2 -= mean->g[m][1] * a[m];
      e3 -= mean->g[m][2] * a[m];
      e4 -= mean->g[m][3] * a[m];
    }
  }
  float e[4] = {static_cast<float>(e1), static_cast<float>(e2), static_cast<float>(e3), static_cast<float>(e4)};
  for (float& c : e)
    if (std::fabs(c) <= 1.0e-30f) c = 0.0f;
  // In spherical symmetry both hoop strains are equal and there is no shear, so what the y
  // freedoms contributed is overwritten.
  if (ISTYP == 4) {
    e[1] = e[2];
    e[3] = 0.0f;
  }
  std::memcpy(strain, e, sizeof e);
}

// Adds one point's weighted B^T D B to DESTIF, which the caller must zero before the first point.
// D is stored by columns, so D(i,j) is D[4 * j + i].
void ELSTF(const float* DNDX, const float* D, const float* HSHP, float XBAR, float WIP, int NNODE, double* DESTIF,
           int ISTYP, int NSYM, int NBUB, const ModeMean* mean) {
  const int n = NNODE + NBUB, nd = 2 * n;
  // Strain rows of the freedoms: B[a] = (xx, yy, zz, xy).
  double B[16][4];
  for (int k = 0; k < n; ++k) {
    const double dx = DNDX[2 * k], dy = DNDX[2 * k + 1];
    const double h = ISTYP > 2 ? static_cast<double>(hoop_term(HSHP[k], DNDX[2 * k], XBAR)) : 0.0;
    function_rows(dx, dy, h, ISTYP, B[k], B[n + k]);
  }
  if (NBUB > 0 && mean != nullptr) {
    const int col[4] = {NNODE, NNODE + 1, n + NNODE, n + NNODE + 1};
    for (int m = 0; m < 4; ++m)
      for (int i = 0; i < 4; ++i) B[col[m]][i] -= mean->g[m][i];
  }
  const double w = WIP;
  for (int b = 0; b < nd; ++b) {
    double db[4];
    for (int i = 0; i < 4; ++i) {
      double s = 0;
      for (int j = 0; j < 4; ++j) s += static_cast<double>(D[4 * j + i]) * B[b][j];
      db[i] = w * s;
    }
    // With NSYM 0 only the terms with a <= b are computed and then mirrored, which holds for a
    // symmetric D only; other values of NSYM compute the full square.
    const int amax = NSYM == 0 ? b + 1 : nd;
    for (int a = 0; a < amax; ++a) {
      const double k = B[a][0] * db[0] + B[a][1] * db[1] + B[a][2] * db[2] + B[a][3] * db[3];
      DESTIF[LD * b + a] += k;
      if (NSYM == 0 && a != b) DESTIF[LD * a + b] += k;
    }
  }
}

// MODE 0 only fills KR and KC and leaves DESTIF as it was; MODE 1 replaces DESTIF by the condensed
// 8 x 8 block. When both are wanted, MODE 0 must therefore run first. KR is refilled from DESTIF
// in both cases.
void SCELSTF(float* ESTIF, double* DESTIF, double* KR, double* KC, int NBUB, int MODE, const int* iperm) {
  if (NBUB == 0) {
    for (int i = 0; i < 256; ++i) ESTIF[i] = static_cast<float>(DESTIF[i]);
    return;
  }
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) KR[LD * (iperm[j] - 1) + iperm[i] - 1] = DESTIF[LD * j + i];
  if (MODE == 1) {
    // Eliminates the last 4 of the 12 freedoms, which is why the permutation puts the modes there.
    EXSTATCO(KR, 12, 4);
    for (int j = 0; j < LD; ++j)
      for (int i = 0; i < LD; ++i) {
        const double v = i < 8 && j < 8 ? KR[LD * j + i] : 0.0;
        DESTIF[LD * j + i] = v;
        ESTIF[LD * j + i] = static_cast<float>(v);
      }
  } else {
    for (int i = 0; i < 12; ++i)
      for (int k = 0; k < 4; ++k) KC[4 * i + k] = KR[LD * i + 8 + k];
  }
}

namespace detail {

// Starts from the element's own material step when it has one, else from the run's, and then sets
// the element words on the copy, so neither source changes.
solver::plane::material::PlaneMaterialStep material_context(const StepWords& st, const CurrentElement& ce,
                                                            ElementWork& w) {
  solver::plane::material::PlaneMaterialStep ms = ce.material != nullptr ? *ce.material : st.material;
  ms.ELREC = ce.ELREC;
  ms.NEL = ce.NEL;
  ms.KF = ce.KF;
  ms.MATNO = ce.MATC;
  ms.KIND = ce.KS;
  ms.TBJWL = ce.TBJWL;
  ms.BURNL = ce.ELLEN;
  ms.WRKEL = w.WRKEL;
  return ms;
}

void material_point(std::int32_t nel, float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD, int IFORM,
                    int ISTYP, const float* PROPS, float* WRKIP, int NSTRES,
                    const solver::plane::material::PlaneMaterialStep& ms) {
  try {
    solver::plane::material::SKMODL(SIGIP, DEPSIP, DMATIP, IUPD, IFORM, ISTYP, PROPS, 4, WRKIP, NSTRES, ms);
  } catch (const solver::plane::material::MaterialFailure& f) {
    // Adds the element number to the material's message, so that callers handle one failure type.
    throw ElementError(nel, f.what());
  }
}

}  // namespace detail

namespace {

// ELVOL of the current element for the material entry (JWL).
struct VolumeService {
  // Only borrows the element and the work area, so it must live as long as the material calls that
  // may use it. ELVOL gets the separate geometry gvol because the point loop still reads w.g
  // during such a call.
  const CurrentElement* ce;
  ElementWork* w;
  int ISTYP;
};
void element_volume(const void* data, float* SIGIP, const float* PROPS, std::int32_t IUPD, float& VOL, float& VF) {
  const auto* s = static_cast<const VolumeService*>(data);
  ELVOL(SIGIP, PROPS, IUPD, s->ISTYP, VOL, VF, *s->ce, s->w->gvol);
}

// D reduced to plane stress: Dij -= Di3 D3j / D33 for i, j in {1, 2, 4},
// then row 3 zeroed.
void plane_stress(float* D, std::int32_t nel) {
  const float d33 = D[10];
  if (d33 == 0.0f) throw pivot_error(nel, "THE PLANE-STRESS CONDITION");
  const int k[3] = {0, 1, 3};
  // Positions 1, 2 and 4 are the in-plane terms. With D11 = 4, D13 = D31 = 2 and D33 = 4 the
  // reduced D11 is 4 - 2 x 2 / 4 = 3.
  float r[3][3];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) r[a][b] = D[4 * k[b] + k[a]] - D[4 * 2 + k[a]] * D[4 * k[b] + 2] / d33;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) D[4 * k[b] + k[a]] = r[a][b];
  for (int j = 0; j < 4; ++j) D[4 * j + 2] = 0.0f;
}

// ELSDK, or with a layer frame TELSDK: the same steps in the layer's frame
// (local geometry and increments, one material call per point, the local
// stiffness turned to global axes at the end).
void continuum_routine(int ISTYP, int NSYM, int IFORM_in, const float* V, const double* DV, float* state,
                       const float* PROPS, float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD,
                       int NPTREC, int IACT, int NSTRES, double* DESTIF, const StepWords& st,
                       const CurrentElement& ce, ElementWork& w, const LayerFrame* layer) {
  const std::int32_t nel = ce.NEL;
  const float fnsym = static_cast<float>(NSYM);
  trace(st, ce, "BEG. in ELSDK: NSYM = ", fnsym);
  // A nonzero BDAMP needs the tangent, so it forces the forming of D and, below, of the stiffness
  // even when NSYM is 2.
  const int IFORM = st.BDAMP != 0.0f ? 1 : IFORM_in;
  const int NBUB = mode_count(ce, st.INCMOD);
  const bool tri = is_triangle(ce.MIDF);
  const int NNODE = ce.NNODE, ND = 2 * NNODE, n = NNODE + NBUB;
  const int NINT = ce.INTR * ce.INTS;
  const bool stiffness = IFORM == 1 && (NSYM != 2 || st.BDAMP != 0.0f);
  const bool skewed = ce.ISKEW == 1 && ce.ISKM != 1;
  // Record numbers count from 1: the centre is 1, the integration points follow from 2 when they
  // have records of their own, the corner nodes start at NPTREC + 1, and NPTREC + 5 holds DMATC.
  auto record = [&](int f) { return state + static_cast<std::size_t>(f - 1) * NSTRES; };
  // The geometry: the nodes' coordinates, or the layer's local ones.
  const float* XC = layer != nullptr ? layer->XLOC : ce.XL;
  const float* YC = layer != nullptr ? layer->YLOC : ce.YL;

  // The material context of the element (a layer's with the joint law).
  solver::plane::material::PlaneMaterialStep ms = material_context(st, ce, w);
  if (layer != nullptr) {
    ms.JNTBLK = &w.joint;
    ms.joint_law = MTPK11;
  }
  const VolumeService volume{&ce, &w, ISTYP};
  ms.element_volume = element_volume;
  ms.volume_data = &volume;
  std::fill(std::begin(w.WRKEL), std::end(w.WRKEL), 0.0f);
  zero(w.DMATIP, 16);

  // Thermal strain increments of the element (TEMPGET with factor 1.0).
  const bool thermal = take_thermal(st, ce, state, w);
  ms.THSTR1 = w.thermal.THSTR1;
  ms.THSTR2 = w.thermal.THSTR2;
  trace(st, ce, "AF PASS-1 in ELSDK: NSYM = ", fnsym);

  zero(w.DUEL, 16);
  zero(DESTIF, 256);
  float* DUEL = w.DUEL;
  float u[16] = {};  // nodal increments in element order
  // The record of DMATC (incompatible modes or plane stress only).
  const bool dmatc_record = NBUB > 0 || ISTYP == 1;
  float* dmatc_rec = dmatc_record ? record(NPTREC + 5) : nullptr;
  // The mode words and the mean of the mode columns; the mode matrices are
  // formed whenever the point tangents are.
  float* modes = NBUB > 0 ? mode_words(state, NPTREC, NSTRES) : nullptr;
  const bool form_modes = NBUB > 0 && IFORM == 1 && IACT != 1;
  ModeMean mean;
  // The mean needs the geometry of all integration points before the first strain is formed, hence
  // this extra TWOD; the loop's call for the centre then overwrites w.g.
  if (NBUB > 0) {
    int nm = 0;
    const int np = TWOD(XC, YC, ce.MIDF, ce.INTR, ce.INTS, nel, w.g, nm, ISTYP, 0, NBUB);
    mean = mode_mean(w.g, np, NNODE, ISTYP);
  }
  const ModeMean* gbar = NBUB > 0 ? &mean : nullptr;
  // Loads the centre matrix of the previous pass, which the plane-stress strain at the centre
  // needs before this pass has a new one.
  if (IUPD != 0 && dmatc_record) std::memcpy(DMATC, dmatc_rec, sizeof(float) * 16);
  // With IACT 2 the increments stay zero, so the material is called for its tangent without any
  // new displacement.
  if (IACT != 2) {
    solver::continuum::EXTRT(u, skeleton_list(st, ce), V, DV, st.IOPTDB, ND);
    // The skew is undone with -SSK before the turn to the layer's axes. The stiffness goes back in
    // the opposite order at the end, layer first and then skew with +SSK.
    if (skewed) MSKEW(u, LD, NNODE, 1, ce.ISK1, ce.ISK2, ce.ISK3, 2, ce.CSK, -ce.SSK);
    if (layer != nullptr) {
      float g[16];
      std::memcpy(g, u, sizeof g);
      solver::plane::TGOLO(g, u, layer->IPO, layer->IPM, layer->ROT, NNODE);
    }
    // Leaves a gap of NBUB entries after the x values for the mode amplitudes.
    for (int k = 0; k < NNODE; ++k) {
      DUEL[k] = u[k];
      DUEL[n + k] = u[NNODE + k];
    }
    if (IUPD != 0 && NBUB > 0) {
      trace(st, ce, "AF PASS-2 in ELSDK: NSYM = ", fnsym);
      // Mode amplitudes of the pass: the modes' own residual and the
      // coupling of the system that was solved, alpha = -(h + H u).
      double alpha[4];
      // Must run before keep_mode_matrices stores this pass's matrices, because the amplitudes
      // belong to the system that gave the present displacements.
      mode_increments(modes, u, alpha);
      double X[12];
      for (int i = 0; i < 8; ++i) X[i] = u[i];
      for (int k = 0; k < 4; ++k) X[8 + k] = alpha[k];
      // X is in condensation order: DUEL[4] takes X[8], which is alpha[0]. The nodal values are
      // written again unchanged.
      for (int j = 0; j < 12; ++j) DUEL[j] = static_cast<float>(X[IPERM[j] - 1]);
    }
  }
  // Plane stress in the element's first cycle: the centre's matrix from a
  // call with a zero increment on a copy of its record, for the
  // out-of-plane strain.
  if (ISTYP == 1 && IUPD == 0) {
    w.scratch.assign(state, state + NSTRES);
    const float zero4[4] = {};
    w.WRKEL[0] = st.DT;
    w.WRKEL[6] = 1.0f;
    material_point(nel, w.scratch.data(), zero4, w.DMATIP, IUPD, 1, ISTYP, PROPS, wrkip(w.WRKEL, 0), NSTRES, ms);
    std::memcpy(DMATC, w.DMATIP, sizeof(float) * 16);
    std::fill(std::begin(w.WRKEL), std::end(w.WRKEL), 0.0f);
    zero(w.DMATIP, 16);
  }
  trace(st, ce, "AF PASS-3 in ELSDK: NSYM = ", fnsym);

  const float DSRNMAX = word(PROPS, props::DSRNMAX);
  // The sand model keeps its own strain words; a layer adds the increment
  // whatever the class.
  const bool keep_strain = layer != nullptr || static_cast<int>(word(PROPS, props::MODEL_CLASS)) != 21;
  // Accumulated strains restart in the first pass and, if IRESET asks for it, in the second cycle
  // after the ramp: NRAMP 10 means cycle 12.
  const bool reset = IUPD == 0 || (st.NCL == st.NRAMP + 2 && st.NRAMP != 0 && st.IRESET != 0);
  // One centre, NINT integration points and 3 or 4 corner nodes: a 2 x 2 quadrilateral runs to 9.
  const int last = NINT + (tri ? 4 : 5);
  float* DMATIP = w.DMATIP;
  // With the modes: the points' tangents and geometry for the stiffness.
  float Dpts[16 * MAXPT];
  PlaneGeometry pts;
  int nn = 0, nscycl = 1;
  for (int II = 1; II <= last; ++II) {
    int e, f;
    if (II == 1) {
      TWOD(XC, YC, ce.MIDF, 1, 1, nel, w.g, nn, ISTYP, 0, NBUB);
      e = 0, f = 1;
    } else if (II <= NINT + 1) {
      // One call fills the geometry of all integration points, and e then selects the point; the
      // nodes below work the same way.
      if (II == 2) TWOD(XC, YC, ce.MIDF, ce.INTR, ce.INTS, nel, w.g, nn, ISTYP, 0, NBUB);
      e = II - 2, f = II;
    } else {
      if (II == NINT + 2) TWODN(XC, YC, ce.MIDF, ce.INTR, ce.INTS, nel, w.g, nn, ISTYP, 0, NBUB);
      e = II - NINT - 2, f = e + 1 + NPTREC;
    }
    trace(st, ce, "AF PASS-4 in ELSDK: NSYM = ", fnsym);
    const bool point = II >= 2 && II <= NINT + 1;
    const float* dn = w.g.DNDX + 16 * e;
    const float* hs = w.g.HSHP + 8 * e;
    // With a single point record the integration points make no material call, and DMATIP still
    // holds the centre's tangent for their stiffness.
    if (!point || NPTREC != 1) {
      float* sig = record(f);
      float raw[4], d[4];
      const float fII = static_cast<float>(II);
      trace(st, ce, "AF PASS-4A in ELSDK: II = ", fII);
      ELSTN(dn, hs, w.g.XBAR[e], DUEL, raw, NNODE, ISTYP, NBUB, gbar);
      trace(st, ce, "AF PASS-4B in ELSDK: II = ", fII);
      if (reset)
        for (int k = 20; k < 24; ++k) sig[k] = 0.0f;
      if (keep_strain)
        for (int k = 0; k < 4; ++k) sig[20 + k] += raw[k];
      // From here raw stays the total strain increment, while d becomes the part that the material
      // law sees, after the pore-pressure and thermal strains are removed.
      std::memcpy(d, raw, sizeof d);
      if (ce.KF != 1 && st.IBIOT == 1 && BKGR != 0.0f)
        for (int k = 0; k < 3; ++k) d[k] -= DPWP / (3.0f * BKGR);
      trace(st, ce, "AF PASS-4C in ELSDK: II = ", fII);
      if (thermal)
        for (int k = 0; k < 4; ++k) d[k] -= w.thermal.dEPS[k];
      if (ISTYP == 1) {
        raw[2] = 0.0f;
        const float* D = DMATC;
        if (D[10] == 0.0f) throw pivot_error(nel, "THE PLANE-STRESS CONDITION");
        // Solves row 3 of D for zero out-of-plane stress increment. With D31 = D32 = 1, D34 = 0,
        // D33 = 4 and in-plane strains of 0.02 the result is -0.01.
        d[2] = -(D[2] * d[0] + D[6] * d[1] + D[14] * d[3]) / D[10];
      }
      trace(st, ce, "AF PASS-4D in ELSDK: II = ", fII);
      const int previous = nscycl;
      nscycl = 1;
      if (DSRNMAX > 0.0f && layer == nullptr) {
        trace(st, ce, "AF PASS-4E1 in ELSDK: DSRNMAX = ", DSRNMAX, 2);
        float dmax = 0.0f;
        for (float c : d) dmax = std::max(dmax, std::fabs(c));
        trace(st, ce, "AF PASS-4E2 in ELSDK: DDMAX   = ", dmax, 2);
        trace(st, ce, "AF PASS-4F in ELSDK: NSCYCL = ", static_cast<float>(previous), 1);
        nscycl = substep_count(d, DSRNMAX, word(PROPS, props::NSCMAX));
        trace(st, ce, "AF PASS-4G in ELSDK: NSCYCL = ", static_cast<float>(nscycl), 1);
        if (nscycl > 1)
          for (float& c : d) c /= static_cast<float>(nscycl);
      }
      trace(st, ce, "AF PASS-5 in ELSDK: NSYM = ", fnsym);
      // The time step is divided like the strain, so each sub-step keeps the strain rate of the
      // whole increment.
      w.WRKEL[0] = st.DT / static_cast<float>(nscycl);
      float* wrk = wrkip(w.WRKEL, f);
      if (layer != nullptr) {
        // One call with the whole increment; the joint law takes its own
        // sub-step limits from the block.
        w.joint.DSRNMAX = word(PROPS, props::DSRNMAX);
        w.joint.NSCMAX = static_cast<std::int32_t>(word(PROPS, props::NSCMAX));
        if (st.layer_trace != nullptr && st.trace_counter == 0 && st.trace_control == 16)
          st.layer_trace(st.layer_trace_ctx, st.NCL);
        material_point(nel, sig, d, DMATIP, IUPD, IFORM, ISTYP, PROPS, wrk, NSTRES, ms);
      } else {
        w.WRKEL[6] = 1.0f;
        for (int c = 0; c < nscycl; ++c) {
          w.WRKEL[8] = 0.0f;
          material_point(nel, sig, d, DMATIP, IUPD, IFORM, ISTYP, PROPS, wrk, NSTRES, ms);
        }
      }
      trace(st, ce, "AF PASS-6 in ELSDK: NSYM = ", fnsym);
      // IACT 1 is a stress update only, so the tangent, DEPSC and word 8 of the record are left as
      // they were.
      if (IACT == 1) continue;
      if (II == 1) {
        std::memcpy(DEPSC, raw, sizeof(float) * 4);
        // Copied before plane_stress clears row 3, because the points that follow and the next
        // pass divide by D33 of this matrix.
        std::memcpy(DMATC, DMATIP, sizeof(float) * 16);
      }
      float s = 0.0f;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) s += DMATIP[4 * j + i];
      // Mean of the nine normal terms, the bulk modulus for an isotropic tangent. It also has to
      // precede plane_stress, which zeroes row 3.
      sig[7] = s / 9.0f;
      if (ISTYP == 1 && IFORM == 1) plane_stress(DMATIP, nel);
    }
    if (IACT == 1) continue;
    if (point && (stiffness || form_modes)) {
      trace(st, ce, "AF PASS-6A in ELSDK: II = ", static_cast<float>(II));
      if (NBUB > 0) {
        std::memcpy(Dpts + 16 * e, DMATIP, sizeof(float) * 16);
        // The first integration point already has the geometry of all of them in w.g, and the copy
        // is needed because the corner nodes overwrite w.g before the stiffness is summed.
        if (e == 0) pts = w.g;
      } else {
        ELSTF(dn, DMATIP, hs, w.g.XBAR[e], w.g.WIP[e], NNODE, DESTIF, ISTYP, NSYM, NBUB, gbar);
      }
      trace(st, ce, "AF PASS-6B in ELSDK: II = ", static_cast<float>(II));
    }
  }
  // With the modes the element's matrices (its stiffness and the mode
  // operators) take the mean of its points' tangents, weights WIP as the
  // stiffness's: each point's own tangent where they agree. Points that
  // rounding alone puts on different branches (elastic and plastic at the
  // same state) would otherwise drive the modes into a flow of near-zero
  // stiffness that the stress update, made from every pass's state, keeps.
  if (NBUB > 0 && (stiffness || form_modes) && IACT != 1) {
    float D[16];
    solver::continuum::mean_tangent(Dpts, pts.WIP, NINT, 16, D);
    for (int p = 0; p < NINT; ++p)
      ELSTF(pts.DNDX + 16 * p, D, pts.HSHP + 8 * p, pts.XBAR[p], pts.WIP[p], NNODE, DESTIF, ISTYP, NSYM, NBUB,
            gbar);
  }
  trace(st, ce, "AF PASS-7 in ELSDK: NSYM = ", fnsym);
  if (IACT != 1) {
    if (dmatc_record) std::memcpy(dmatc_rec, DMATC, sizeof(float) * 16);
    if (form_modes) {
      try {
        // Runs before the condensation below, which overwrites the mode rows and columns of
        // DESTIF.
        SCELSTF(ESTIF, DESTIF, w.KR, w.KC, NBUB, 0, IPERM);
        keep_mode_matrices(w.KR, modes);
      } catch (const std::domain_error&) {
        throw pivot_error(nel, "THE INCOMPATIBLE MODES");
      }
    }
    if (stiffness) {
      try {
        SCELSTF(ESTIF, DESTIF, w.KR, w.KC, NBUB, 1, IPERM);
      } catch (const std::domain_error&) {
        throw pivot_error(nel, "THE INCOMPATIBLE MODES");
      }
      if (layer != nullptr) solver::plane::TKLOGO(DESTIF, layer->IPO, layer->IPM, layer->ROT, NNODE);
      if (skewed) MSKEW_E(DESTIF, LD, NNODE, ND, ce.ISK1, ce.ISK2, ce.ISK3, 3, ce.CSK, ce.SSK);
      // The turns change DESTIF only, so the single-precision copy made by SCELSTF is out of date
      // and is formed again.
      if (layer != nullptr || skewed)
        for (int i = 0; i < 256; ++i) ESTIF[i] = static_cast<float>(DESTIF[i]);
    }
  }
  trace(st, ce, "END in ELSDK: NSYM = ", fnsym);
}

}  // namespace

void ELSDK(int ISTYP, int NSYM, int IFORM, int /*NEQ*/, const float* V, const double* DV, float* state,
           const float* PROPS, float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD,
           int /*NLNR*/, int NPTREC, int /*arg17*/, int IACT, int NSTRES, double* DESTIF, const StepWords& st,
           const CurrentElement& ce, ElementWork& w) {
  continuum_routine(ISTYP, NSYM, IFORM, V, DV, state, PROPS, DMATC, ESTIF, DEPSC, BKGR, DPWP, IUPD, NPTREC, IACT,
                    NSTRES, DESTIF, st, ce, w, nullptr);
}

void TELSDK(int ISTYP, int NSYM, int IFORM, int /*NEQ*/, const float* V, const double* DV, float* state,
            const float* PROPS, float* DMATC, float* ESTIF, float* DEPSC, float BKGR, float DPWP, int IUPD,
            int /*NLNR*/, int NPTREC, int /*arg17*/, int IACT, int NSTRES, double* DESTIF, const StepWords& st,
            const CurrentElement& ce, ElementWork& w) {
  LayerFrame& f = w.layer;
  // Fills the layer frame first, since the shared routine takes its coordinates and rotation from
  // it. A null frame, as ELSDK passes, selects the global coordinates and skips both layer turns.
  TCTRANS(ce.XL, ce.YL, f.ROT, ce.KS, f.XLOC, f.YLOC, ce.NNODE, f.IPO, f.IPM, ce.MIDF);
  StepWords untraced = st;  // the layer writes none of ELSDK's trace lines
  untraced.trace = nullptr;
  continuum_routine(ISTYP, NSYM, IFORM, V, DV, state, PROPS, DMATC, ESTIF, DEPSC, BKGR, DPWP, IUPD, NPTREC, IACT,
                    NSTRES, DESTIF, untraced, ce, w, &f);
}

}  // namespace solver::plane::continuum
