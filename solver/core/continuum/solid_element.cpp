#include "solver/core/continuum/solid_element.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/element_stiffness.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/continuum/pass_helpers.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/element_record.h"

namespace solver::continuum {

namespace er = solver::runctl::elrec::cont;
using props::word;

int substep_count(const float* d, float DSRNMAX, float PROPS4, int ncomp) {
  if (!(DSRNMAX > 0.0f)) return 1;
  float dmax = 0.0f;
  for (int i = 0; i < ncomp; ++i) dmax = std::max(dmax, std::fabs(d[i]));
  const float ratio = std::min(1.0e6f, dmax / DSRNMAX);
  int n = static_cast<int>(std::lround(ratio));
  const float cap = PROPS4;
  if (std::fabs(cap) < 2.0e9f) n = std::min(n, static_cast<int>(cap));
  return std::max(n, 1);
}

namespace {

void trace(const StepWords& st, const std::int32_t* rec, const char* label, float value, int code) {
  if (st.trace) st.trace(st.trace_ctx, label, value, code, rec);
}

[[noreturn]] void zero_pivot(std::int32_t nel) {
  throw ElementError(nel, fio::iwrite("(' ZERO PIVOT IN THE INCOMPATIBLE MODES OF ELEMENT = ',I5)", nel));
}

// The modes' internal forces fa = sum G^T sigma w of the points' stresses as
// the residual loads take them: h = Kaa^-1 fa into the mode block for the
// next pass's mode increments, and the nodal loads Kua Kaa^-1 fa of the
// condensed residual into w.RMODE (fa is zero once the modes are in
// equilibrium).
void mode_residual(float* modes, int KF, int NGPS, int NSTRES, int npt, const float* state, const StepWords& st,
                   const CurrentElement& ce, ElementWork& w) {
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0;
  double fa[9] = {};
  for (int p = 0; p < npt; ++p) {
    const int h = NGPS == 1 ? 1 : p + 2;
    float sg[6];
    detail::residual_stress(state + static_cast<std::size_t>(h - 1) * NSTRES, w.WRKIP.data() + 6 * h, KF, thermal,
                            w.thermal.eT, sg);
    const float* dn = w.points.DNXYZ + 60 * p + 3 * 8;
    const double wp = w.points.WDETJ[p];
    for (int m = 0; m < 3; ++m) {
      const double nx = dn[3 * m], ny = dn[3 * m + 1], nz = dn[3 * m + 2];
      fa[m] += wp * (sg[0] * nx + sg[3] * ny + sg[5] * nz);
      fa[3 + m] += wp * (sg[3] * nx + sg[1] * ny + sg[4] * nz);
      fa[6 + m] += wp * (sg[5] * nx + sg[4] * ny + sg[2] * nz);
    }
  }
  for (int k = 0; k < 9; ++k) {
    double h = 0;
    for (int m = 0; m < 9; ++m) h += static_cast<double>(modes[MODE_KINV + 9 * m + k]) * fa[m];
    modes[MODE_H + k] = static_cast<float>(h);
  }
  for (int j = 0; j < 24; ++j) {
    double r = 0;
    for (int k = 0; k < 9; ++k) r += static_cast<double>(modes[MODE_C + 24 * k + j]) * fa[k];
    w.RMODE[j] = r;
  }
  w.mode_loads = true;
}

}  // namespace

void ELSDK(int NSYM, int IREFM, int /*NEQ*/, const float* UI, const double* UIDB, float* state, const float* PROPS,
           float* DCEN, float* EKS, float* DEPSC, float BKS, float DPW, int IUPD, int /*NLNR*/, int NGPS,
           int NEXTRA, int IACT, int NSTRES, double* ESTIFF, const StepWords& st, const CurrentElement& ce,
           ElementWork& w) {
  const std::int32_t* rec = ce.ELREC;
  const std::int32_t nel = rec[er::NEL - 1];
  const float fnsym = static_cast<float>(NSYM);
  trace(st, rec, "BEG. in ELSDK: NSYM = ", fnsym, 0);
  const int KF = rec[er::KF - 1];
  const int INTR = rec[er::INTR - 1], INTS = rec[er::INTS - 1], INTT = rec[er::INTT - 1];
  const int NNODE = rec[er::NNODE - 1], NDOF = rec[er::NDOF - 1];
  const int IFORM = st.BDAMP != 0.0f ? 1 : IREFM;
  const int NINC = incompatible_modes(ce.IELSHP, st.IQUAD, NEXTRA);
  const bool stiffness = IFORM == 1 && (st.BDAMP != 0.0f || NSYM != 2);

  solver::material::MaterialStep ms = ce.material != nullptr ? *ce.material : st.material;
  ms.ELREC = rec;
  ms.NEL = nel;
  ms.KF = KF;
  ms.MATNO = ce.MATNO;
  ms.KIND = rec[er::KS - 1];
  ms.TIME = st.TIME;
  ms.WRKEL = w.WRKIP.data();
  std::fill(w.WRKIP.begin(), w.WRKIP.end(), 0.0f);

  const bool thermal = detail::take_thermal_strains(st, ce, nel, state, w, ms);
  float* U = w.U;
  std::memset(U, 0, sizeof(w.U));
  // The leading block of the element's functions is all that is formed and
  // read (33 x 33 with modes, else NDOF x NDOF).
  const int nf = 3 * (NNODE + NINC);
  auto clear_estiff = [&] {
    for (int j = 0; j < nf; ++j) std::memset(ESTIFF + LDE * j, 0, sizeof(double) * nf);
  };
  clear_estiff();
  trace(st, rec, "AF PASS-1 in ELSDK: NSYM = ", fnsym, 0);

  // Displacement increments in direction blocks of NNODE + NINC words.
  if (IACT != 2) {
    const std::int32_t* lm = st.IRELSW == 1 && ce.PREV != nullptr ? ce.PREV + 1 : rec + 1;
    float u[60];
    EXTRT(u, lm, UI, UIDB, st.rc.IOPTDB, NDOF);
    const int n = NNODE + NINC;
    for (int d = 0; d < 3; ++d)
      for (int a = 0; a < NNODE; ++a) U[d * n + a] = u[d * NNODE + a];
  }
  trace(st, rec, "AF PASS-2 in ELSDK: NSYM = ", fnsym, 0);

  const int npt_int = point_count(ce.IELSHP, INTR, INTS, INTT);
  bool points_ready = false;  // w.points holds this element's integration points
  // The element's mode block after its state slots, kept by the implicit
  // passes of a run that gives one (MODE_WORDS).
  float* modes = NINC == 3 && NSYM != 2 && st.NMODEW >= MODE_WORDS
                     ? state + static_cast<std::size_t>(NGPS + NEXTRA) * NSTRES
                     : nullptr;
  if (IUPD == 1 && NINC == 3 && IACT != 2 && modes != nullptr) {
    // The element's centre matrix of its last formation stays in DCEN for
    // the passes after this one (a call that forms none writes none).
    RWDPC(2, DCEN, state, NSTRES, NGPS, NEXTRA);
    // Mode increments of the nodal correction du with the operators of the
    // system just solved, carrying the modes' residual of the last pass:
    // d alpha = -Kaa^-1 (fa + Kau du).
    for (int k = 0; k < 9; ++k) {
      double s = modes[MODE_H + k];
      for (int d = 0; d < 3; ++d)
        for (int a = 0; a < 8; ++a) s += static_cast<double>(modes[MODE_A + 9 * (8 * d + a) + k]) * U[d * 11 + a];
      U[(k / 3) * 11 + 8 + k % 3] = static_cast<float>(-s);
    }
  } else if (IUPD == 1 && NINC == 3 && IACT != 2) {
    // Without a mode block (the explicit passes, which solve no system):
    // mode amplitudes from the last pass's centre material matrix.
    RWDPC(2, DCEN, state, NSTRES, NGPS, NEXTRA);
    THREED(ce.XEL, ce.YEL, ce.ZEL, INTR, INTS, INTT, rec, w.points, NINC, ce.IELSHP, st.IQUAD);
    points_ready = true;
    for (int p = 0; p < npt_int; ++p)
      ELSTF_UPPER(w.points.DNXYZ + 60 * p, DCEN, w.points.WDETJ[p], NNODE, ESTIFF, NSYM, NINC);
    if (NSYM == 0) mirror_upper(ESTIFF, 3 * (NNODE + NINC));
    try {
      SCELSTF(EKS, ESTIFF, w.WORK, w.CSAVE, NINC, 0, IPERM);
      double v[33], R[9], A[81];
      for (int d = 0; d < 3; ++d)
        for (int a = 0; a < 8; ++a) v[d * 8 + a] = U[d * 11 + a];
      for (int k = 0; k < 9; ++k) {
        double s = 0;
        for (int j = 0; j < 24; ++j) s += w.CSAVE[9 * j + k] * v[j];
        R[k] = -s;
        for (int j = 0; j < 9; ++j) A[9 * j + k] = w.CSAVE[9 * (24 + j) + k];
      }
      INVER(A, R, 9);
      for (int k = 0; k < 9; ++k) v[24 + k] = R[k];
      for (int m = 0; m < 33; ++m) U[m] = static_cast<float>(v[IPERM[m] - 1]);
    } catch (const std::domain_error&) {
      zero_pivot(nel);
    }
    if ((IFORM == 1 && NSYM != 2) || st.BDAMP != 0.0f) clear_estiff();
  }
  trace(st, rec, "AF PASS-3 in ELSDK: NSYM = ", fnsym, 0);

  const int NPT = (ce.IELSHP == TETRAHEDRON ? 5 : INTR * INTS * INTT) + 1;
  const int ncorner = ce.IELSHP == WEDGE ? 6 : ce.IELSHP == TETRAHEDRON ? 4 : 8;
  const float DSRNMAX = word(PROPS, props::DSRNMAX);
  const bool keep_strain = static_cast<int>(word(PROPS, props::MODEL_CLASS)) != 21;
  const bool reset = IUPD == 0 || (st.NCL == std::int64_t{st.NRAMP} + 2 && st.NRAMP != 0 && st.IRESET != 0);
  float* DMATIP = w.DMATIP;
  bool formed = false;  // DMATIP holds a matrix formed in this call
  for (int II = 1; II <= NPT + ncorner; ++II) {
    trace(st, rec, "AF PASS-4 in ELSDK: NSYM = ", fnsym, 0);
    const ElementGeometry* g;
    int entry, slot;
    if (II == 1) {
      THREED(ce.XEL, ce.YEL, ce.ZEL, 1, 1, 1, rec, w.centre, NINC, ce.IELSHP, st.IQUAD);
      g = &w.centre;
      entry = 0;
      slot = 1;
    } else if (II <= NPT) {
      if (II == 2 && !points_ready)
        THREED(ce.XEL, ce.YEL, ce.ZEL, INTR, INTS, INTT, rec, w.points, NINC, ce.IELSHP, st.IQUAD);
      g = &w.points;
      entry = II - 2;
      slot = II;
    } else {
      if (II == NPT + 1) THREEDN(ce.XEL, ce.YEL, ce.ZEL, INTR, INTS, INTT, rec, w.corners, NINC, ce.IELSHP, st.IQUAD);
      g = &w.corners;
      entry = II - NPT - 1;
      slot = NGPS + II - NPT;
    }
    const bool material_point = II == 1 || II > NPT || NGPS != 1;
    if (material_point) {
      float* sig = state + static_cast<std::size_t>(slot - 1) * NSTRES;
      float deps[6], d[6];
      ELSTN(g->DNXYZ + 60 * entry, U, deps, NNODE, NINC);
      trace(st, rec, "AF PASS-4A in ELSDK: II = ", static_cast<float>(II), 0);
      if (reset)
        for (int k = 20; k < 26; ++k) sig[k] = 0.0f;
      if (keep_strain)
        for (int k = 0; k < 6; ++k) sig[20 + k] += deps[k];
      trace(st, rec, "AF PASS-4B in ELSDK: II = ", static_cast<float>(II), 0);
      std::memcpy(d, deps, sizeof d);
      if (KF != 1 && st.IGRAIN == 1 && BKS != 0.0f)
        for (int k = 0; k < 3; ++k) d[k] -= DPW / (3.0f * BKS);
      trace(st, rec, "AF PASS-4C in ELSDK: II = ", static_cast<float>(II), 0);
      if (thermal)
        for (int k = 0; k < 6; ++k) d[k] -= w.thermal.dEPS[k];
      trace(st, rec, "AF PASS-4D in ELSDK: II = ", static_cast<float>(II), 0);
      trace(st, rec, "AF PASS-4E1 in ELSDK: DSRNMAX = ", DSRNMAX, 2);
      if (st.trace && DSRNMAX > 0.0f) {
        float dmax = 0.0f;
        for (float v : d) dmax = std::max(dmax, std::fabs(v));
        trace(st, rec, "AF PASS-4E2 in ELSDK: DDMAX   = ", dmax, 2);
      }
      const int nscycl = substep_count(d, DSRNMAX, word(PROPS, props::NSCMAX));
      trace(st, rec, "AF PASS-4F in ELSDK: NSCYCL = ", static_cast<float>(nscycl), 1);
      if (nscycl > 1)
        for (float& v : d) v /= static_cast<float>(nscycl);
      trace(st, rec, "AF PASS-4G in ELSDK: NSCYCL = ", static_cast<float>(nscycl), 1);
      w.WRKIP[0] = st.DT / static_cast<float>(nscycl);
      float* wrk = w.WRKIP.data() + 6 * slot;
      trace(st, rec, "AF PASS-5 in ELSDK: NSYM = ", fnsym, 0);
      for (int c = 0; c < nscycl; ++c)
        detail::material_point(nel, sig, d, DMATIP, IUPD, IFORM, PROPS, wrk, NSTRES, ms);
      trace(st, rec, "AF PASS-6 in ELSDK: NSYM = ", fnsym, 0);
      if (IFORM == 1) formed = true;
      if (IACT != 1) {
        if (II == 1) std::memcpy(DEPSC, deps, sizeof(float) * 6);
        if (IFORM == 1) {
          if (II == 1) std::memcpy(DCEN, DMATIP, sizeof(float) * 36);
          float s = 0.0f;
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) s += DMATIP[6 * j + i];
          sig[7] = s / 9.0f;
        }
      }
    }
    if (IACT == 1) continue;
    if (II >= 2 && II <= NPT && stiffness && formed) {
      trace(st, rec, "AF PASS-6A in ELSDK: II = ", static_cast<float>(II), 0);
      if (modes != nullptr) std::memcpy(w.DPTS + 36 * entry, DMATIP, sizeof(float) * 36);
      else ELSTF_UPPER(g->DNXYZ + 60 * entry, DMATIP, g->WDETJ[entry], NNODE, ESTIFF, NSYM, NINC);
      trace(st, rec, "AF PASS-6B in ELSDK: II = ", static_cast<float>(II), 0);
    }
  }
  // With a mode block the element's matrices (its stiffness and the mode
  // operators) take the volume mean of its points' tangents, which is each
  // point's own tangent where they agree: points that rounding alone puts
  // on different branches (elastic and plastic at the same state) would
  // otherwise drive the modes into a flow of near-zero stiffness that the
  // iterative stress update keeps.
  if (modes != nullptr && stiffness && formed && IACT != 1) {
    float D[36];
    mean_tangent(w.DPTS, w.points.WDETJ, npt_int, 36, D);
    for (int p = 0; p < npt_int; ++p)
      ELSTF_UPPER(w.points.DNXYZ + 60 * p, D, w.points.WDETJ[p], NNODE, ESTIFF, NSYM, NINC);
  }
  trace(st, rec, "AF PASS-7 in ELSDK: NSYM = ", fnsym, 0);
  if (IACT != 1 && stiffness) {
    if (NSYM == 0) mirror_upper(ESTIFF, 3 * (NNODE + NINC));
    try {
      // The mode operators of every system formed, from the same matrix
      // as its condensed stiffness.
      if (modes != nullptr && IREFM != 0) mode_operators(ESTIFF, modes);
      SCELSTF(EKS, ESTIFF, w.WORK, w.CSAVE, NINC, 1, IPERM, NDOF);
    } catch (const std::domain_error&) {
      zero_pivot(nel);
    }
  }
  if (modes != nullptr && IACT != 1) mode_residual(modes, KF, NGPS, NSTRES, npt_int, state, st, ce, w);
  // The centre matrix of this call goes to the state block for the next
  // pass's mode recovery, also in the diagonal formulation, which forms no
  // stiffness (with nothing written there the recovery would meet a zero
  // matrix in the first explicit step).
  if (IACT != 1 && IFORM == 1 && NINC == 3) RWDPC(1, DCEN, state, NSTRES, NGPS, NEXTRA);
  trace(st, rec, "END in ELSDK: NSYM = ", fnsym, 0);
}

}  // namespace solver::continuum
