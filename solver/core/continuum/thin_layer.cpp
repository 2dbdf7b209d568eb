// Thin-layer element: frame, transforms, element routine and residual loads
// (see thin_layer.h).
#include "solver/core/continuum/thin_layer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/core/continuum/element_stiffness.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/continuum/face_tables.h"
#include "solver/core/continuum/frame_transforms.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/pass_helpers.h"
#include "solver/core/continuum/tractions.h"
#include "solver/core/material/material.h"

namespace solver::continuum {

using namespace detail;

// Treats a joint-kind element as a solid in axes tied to one of its faces, and returns its
// stiffness and residual loads in global axes. Vectors in element order are permuted to nodal
// order, rotated slot by slot and permuted back. The element routine builds the frame, turns the
// displacement increments into it, updates the stresses and integrates the stiffness there, then
// rotates the finished matrix once. The residual routines afterwards read the states together with
// the WRKIP words and thermal strains in the shared work area, so the order of the calls matters.
void IX_OM_MO(int n, int* IXOM, int* IXMO) {
  for (int a = 1; a <= n; ++a) {
    IXOM[a - 1] = 3 * a - 2;
    IXOM[n + a - 1] = 3 * a - 1;
    IXOM[2 * n + a - 1] = 3 * a;
  }
  // Inverts IXOM by search. With n = 8, IXOM(9) is 2, so IXMO(2) becomes 9. Each value from 1 to
  // 3n occurs once in IXOM, so the first match is the only one.
  for (int i = 1; i <= 3 * n; ++i)
    for (int j = 1; j <= 3 * n; ++j)
      if (IXOM[j - 1] == i) {
        IXMO[i - 1] = j;
        break;
      }
}

// The index list alone decides the direction, which is why the reverse function can simply
// forward. With n = 8 and IXOM, word 9 (y of slot 1) lands in word 2.
void TOMTRANS(const float* A, float* B, const int* IX, int n) { scatter_vector(A, B, IX, 3 * n); }
void TMOTRANS(const float* A, float* B, const int* IX, int n) { TOMTRANS(A, B, IX, n); }

void TKOMTRANS(const double* A, double* B, const int* IX, int n) { scatter_matrix(A, B, IX, 3 * n, LDE); }
void TKMOTRANS(const double* A, double* B, const int* IX, int n) { TKOMTRANS(A, B, IX, n); }

namespace {

// The rotation rows e1, e2, e3 of a frame record (four words a row).
FrameView frame(const float* TFRAME) { return {TFRAME, 4, 3}; }

// v(1..3) = unit(a), v(4) = |a|.
void unit(const float* a, float* v) {
  // The length goes behind the direction, so a call fills one four-word group of TFRAME: (3, 0, 4)
  // gives 0.6, 0, 0.8 and 5.
  const float len = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  for (int k = 0; k < 3; ++k) v[k] = a[k] / len;
  v[3] = len;
}

void cross(const float* a, const float* b, float* c) {
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

void TGLTRANS(const float* A, float* B, const float* TFRAME, int n) { nodes_to_local(A, B, frame(TFRAME), n); }

void TLGTRANS(const float* A, float* B, const float* TFRAME, int n) { nodes_to_global(A, B, frame(TFRAME), n); }

// The last argument sets the sense of the rotation: true turns global components into local ones,
// false in TLOGO turns them back.
void TGOLO(const float* A, float* B, const int* IXOM, const int* IXMO, const float* TFRAME, int n) {
  element_vector_transform(A, B, IXOM, IXMO, frame(TFRAME), n, true);
}

void TLOGO(const float* A, float* B, const int* IXOM, const int* IXMO, const float* TFRAME, int n) {
  element_vector_transform(A, B, IXOM, IXMO, frame(TFRAME), n, false);
}

void TKLGTRANS(const double* Kl, double* Kg, const float* TFRAME, int n) {
  blocks_to_global(Kl, Kg, LDE, frame(TFRAME), n);
}

void TKLOGO(double* K, const int* IXOM, const int* IXMO, const float* TFRAME, int n, double* W1, double* W2) {
  element_matrix_to_global(K, IXOM, IXMO, frame(TFRAME), n, LDE, W1, W2);
}

void TCTRANS(const float* X, const float* Y, const float* Z, float* TFRAME, int face, float* XL, float* YL,
             float* ZL, int n, int IELSHP) {
  // The table holds 1-based slot numbers. A zero entry marks an absent corner, whose P row stays
  // zero instead of being read from index -1.
  const int* row = face_table(IELSHP == WEDGE ? WEDGE : HEXAHEDRON)[face - 1];
  float P[4][3] = {};
  for (int k = 0; k < 4; ++k) {
    if (row[k] == 0) continue;
    const int s = row[k] - 1;
    P[k][0] = X[s], P[k][1] = Y[s], P[k][2] = Z[s];
  }
  auto from3 = [&](int k, float* d) {
    for (int c = 0; c < 3; ++c) d[c] = P[k][c] - P[2][c];
  };
  float d[3];
  const bool triangle = IELSHP == WEDGE && (face == 5 || face == 6);
  // Corner 3 is the origin of the edge vectors. On a quadrilateral e1 runs to corner 4 and u2 to
  // corner 2; corners (1,1), (0,1), (0,0), (1,0) give e1 = (1,0) and u2 = (0,1). A triangle takes
  // e1 towards corner 1 instead.
  if (!triangle) {
    from3(0, d);
    unit(d, TFRAME + 16);
    from3(1, d);
    unit(d, TFRAME + 12);
    from3(3, d);
    unit(d, TFRAME + 0);
  } else {
    from3(0, d);
    unit(d, TFRAME + 0);
    from3(1, d);
    unit(d, TFRAME + 12);
  }
  // The normal comes first, and e2 is then rebuilt from e3 and e1. On a skewed face u2 is not
  // perpendicular to e1, so using it as e2 would make the rotation non-orthogonal and its
  // transpose would no longer be its inverse.
  cross(TFRAME + 0, TFRAME + 12, d);
  unit(d, TFRAME + 8);
  cross(TFRAME + 8, TFRAME + 0, d);
  unit(d, TFRAME + 4);
  for (int i = 0; i < n; ++i) {
    const float p[3] = {X[i], Y[i], Z[i]};
    XL[i] = TFRAME[0] * p[0] + TFRAME[1] * p[1] + TFRAME[2] * p[2];
    YL[i] = TFRAME[4] * p[0] + TFRAME[5] * p[1] + TFRAME[6] * p[2];
    ZL[i] = TFRAME[8] * p[0] + TFRAME[9] * p[1] + TFRAME[10] * p[2];
  }
}

namespace {

// The kind KS doubles as the face number. The frame lives in the shared work area, so the residual
// builds it again from its own element's coordinates.
void build_frame(ThinLayerFrame& f, const CurrentElement& ce) {
  const int n = word(ce, er::NNODE);
  IX_OM_MO(n, f.IXOM, f.IXMO);
  TCTRANS(ce.XEL, ce.YEL, ce.ZEL, f.TFRAME, word(ce, er::KS), f.XL, f.YL, f.ZL, n, ce.IELSHP);
}

}  // namespace

// One loop visits the centre, the integration points and the corners. Strain increments come from
// local derivatives and stresses from SKMODL, while only the integration points add to ESTIFF,
// which stays in local axes until the loop has ended.
void TELSDK(int NSYM, int IREFM, int /*NEQ*/, const float* UI, const double* UIDB, float* state, const float* PROPS,
            float* DCEN, float* EKS, float* DEPSC, float BKS, float DPW, int IUPD, int, int NGPS, int /*NEXTRA*/,
            int IACT, int NSTRES, double* ESTIFF, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const std::int32_t* rec = ce.ELREC;
  const std::int32_t nel = rec[er::NEL - 1];
  const int KF = rec[er::KF - 1];
  const int INTR = rec[er::INTR - 1], INTS = rec[er::INTS - 1], INTT = rec[er::INTT - 1];
  const int NNODE = rec[er::NNODE - 1], NDOF = rec[er::NDOF - 1];
  ThinLayerFrame& f = w.layer;
  IX_OM_MO(NNODE, f.IXOM, f.IXMO);
  // Stiffness-proportional damping needs the matrix in the mass pass too, so a non-zero BDAMP
  // forces it to be formed even when IREFM or NSYM would skip it.
  const int IFORM = st.BDAMP != 0.0f ? 1 : IREFM;
  const bool stiffness = IFORM == 1 && (st.BDAMP != 0.0f || NSYM != 2);

  // A copy is filled in, so the element's own words never reach the shared material step.
  solver::material::MaterialStep ms = ce.material != nullptr ? *ce.material : st.material;
  ms.ELREC = rec;
  ms.NEL = nel;
  ms.KF = KF;
  ms.MATNO = ce.MATNO;
  ms.KIND = rec[er::KS - 1];
  ms.TIME = st.TIME;
  ms.WRKEL = w.WRKIP.data();
  std::fill(w.WRKIP.begin(), w.WRKIP.end(), 0.0f);
  // No sub-stepping: the whole increment goes to the material in one call.
  w.WRKIP[0] = st.DT;
  const bool thermal = detail::take_thermal_strains(st, ce, nel, state, w, ms);

  TCTRANS(ce.XEL, ce.YEL, ce.ZEL, f.TFRAME, rec[er::KS - 1], f.XL, f.YL, f.ZL, NNODE, ce.IELSHP);
  float* U = w.U;
  zero(U, 60);
  zero(ESTIFF, LDE * LDE);
  // At IACT 2 the increments stay zero. In the release cycle the freedom numbers come from the
  // PREV record when there is one.
  if (IACT != 2) {
    const std::int32_t* lm = st.IRELSW == 1 && ce.PREV != nullptr ? ce.PREV + 1 : rec + 1;
    float u[60];
    EXTRT(u, lm, UI, UIDB, st.rc.IOPTDB, NDOF);
    TGOLO(u, U, f.IXOM, f.IXMO, f.TFRAME, NNODE);
  }

  const int ncorner = ce.IELSHP == WEDGE ? 6 : 8;
  // Words 21 to 26 of a state accumulate strain. They restart when IUPD is 0 or, with IRESET set,
  // in cycle NRAMP + 2: a ramp of 10 cycles restarts them in cycle 12.
  const bool reset = IUPD == 0 || (st.NRAMP != 0 && st.IRESET != 0 && st.NCL == std::int64_t{st.NRAMP} + 2);
  float* DMATIP = w.DMATIP;
  // Pass 1 is the centre, 2 to 9 the integration points and the rest the corners, stored after the
  // first NGPS slots. With NGPS 9 and eight corners, p = 10 writes slot 10 and p = 17 slot 17.
  for (int p = 1; p <= 9 + ncorner; ++p) {
    const ElementGeometry* g;
    int entry, slot;
    if (p == 1) {
      THREED(f.XL, f.YL, f.ZL, 1, 1, 1, rec, w.centre, 0, ce.IELSHP, st.IQUAD);
      g = &w.centre, entry = 0, slot = 1;
    } else if (p <= 9) {
      if (p == 2) THREED(f.XL, f.YL, f.ZL, INTR, INTS, INTT, rec, w.points, 0, ce.IELSHP, st.IQUAD);
      g = &w.points, entry = p - 2, slot = p;
    } else {
      if (p == 10) THREEDN(f.XL, f.YL, f.ZL, INTR, INTS, INTT, rec, w.corners, 0, ce.IELSHP, st.IQUAD);
      g = &w.corners, entry = p - 10, slot = NGPS + p - 9;
    }
    // With NGPS 1 the integration points have no states of their own. DMATIP then still holds the
    // centre's matrix from p = 1, and all of them integrate with it.
    const bool material_point = p == 1 || p >= 10 || NGPS != 1;
    if (material_point) {
      float* sig = state + static_cast<std::size_t>(slot - 1) * NSTRES;
      float deps[6], d[6];
      ELSTN(g->DNXYZ + 60 * entry, U, deps, NNODE, 0);
      if (reset)
        for (int k = 20; k < 26; ++k) sig[k] = 0.0f;
      for (int k = 0; k < 6; ++k) sig[20 + k] += deps[k];
      std::memcpy(d, deps, sizeof d);
      // The pore-stress change also strains the grains, and that part is withheld from the
      // material only; the accumulated strains keep the full increment. DPW -30 with BKS 1000 adds
      // 0.01 to each normal strain.
      if (KF == 0 && st.IGRAIN == 1 && BKS != 0.0f)
        for (int k = 0; k < 3; ++k) d[k] -= DPW / (3.0f * BKS);
      if (thermal)
        for (int k = 0; k < 6; ++k) d[k] -= w.thermal.dEPS[k];
      solver::material::SKMODL(sig, d, DMATIP, IUPD, IFORM, PROPS, 6, w.WRKIP.data() + 6 * slot, NSTRES, ms);
      if (IACT == 1) continue;
      if (p == 1) {
        std::memcpy(DCEN, DMATIP, sizeof(float) * 36);
        std::memcpy(DEPSC, deps, sizeof(float) * 6);
      }
      // The mean of the nine normal terms of the matrix is its bulk modulus: diagonal 32 and
      // off-diagonal 16 give 192 / 9 = 21.33. The thermal stress in the residual reads it back
      // from this word.
      float s = 0.0f;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) s += DMATIP[6 * j + i];
      sig[7] = s / 9.0f;
    }
    if (IACT == 1) continue;
    if (p >= 2 && p <= 9 && stiffness)
      ELSTF_UPPER(g->DNXYZ + 60 * entry, DMATIP, g->WDETJ[entry], NNODE, ESTIFF, NSYM, 0);
  }
  if (IACT != 1 && stiffness) {
    // The rotation mixes x, y and z within each pair of slots, so both triangles must be filled
    // before it.
    if (NSYM == 0) mirror_upper(ESTIFF, NDOF);
    TKLOGO(ESTIFF, f.IXOM, f.IXMO, f.TFRAME, NNODE, w.WORK, w.WORK2);
  }
  // The copy is made even when no stiffness was formed, so EKS then holds zeros and not another
  // element's matrix.
  for (int i = 0; i < LDE * LDE; ++i) EKS[i] = static_cast<float>(ESTIFF[i]);
}

namespace {

// Internal forces are integrated in the local frame and rotated, and the external loads are added
// afterwards in global axes.
void layer_residual(const float* state, float q, bool base, float* Rs, float* Rf, int NGPS, float Ib, float If,
                    float rho, float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce,
                    ElementWork& w) {
  const int NNODE = word(ce, er::NNODE), NDOF = word(ce, er::NDOF);
  const int KF = word(ce, er::KF);
  const int INTR = word(ce, er::INTR), INTS = word(ce, er::INTS), INTT = word(ce, er::INTT);
  const float ax = base ? st.base_acc[0] : 0.0f, ay = base ? st.base_acc[1] : 0.0f, az = base ? st.base_acc[2] : 0.0f;
  const float bx = ce.body[0], by = ce.body[1], bz = ce.body[2];
  ThinLayerFrame& f = w.layer;
  build_frame(f, ce);
  const int np = THREED(f.XL, f.YL, f.ZL, INTR, INTS, INTT, ce.ELREC, w.points, 0, ce.IELSHP, st.IQUAD);
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0;
  float rs[60] = {}, rf[60] = {};
  for (int p = 0; p < np; ++p) {
    const int h = NGPS == 1 ? 1 : p + 2;
    const float* s = state + static_cast<std::size_t>(h - 1) * NSTRES;
    const float* W = w.WRKIP.data() + 6 * h;
    // The state holds effective stress, so pore stress and q are added to the normal components
    // only.
    const float ps = (KF != 1 ? s[6] : 0.0f) + q;
    float sxx = s[0] + W[0] + ps, syy = s[1] + W[1] + ps, szz = s[2] + W[2] + ps;
    if (thermal) {
      sxx -= 3.0f * s[7] * w.thermal.eT[0];
      syy -= 3.0f * s[7] * w.thermal.eT[1];
      szz -= 3.0f * s[7] * w.thermal.eT[2];
    }
    const float sxy = s[3] + W[3], syz = s[4] + W[4], szx = s[5] + W[5];
    const float wp = w.points.WDETJ[p];
    const float* dn = w.points.DNXYZ + 60 * p;
    for (int j = 0; j < NNODE; ++j) {
      const float dx = dn[3 * j], dy = dn[3 * j + 1], dz = dn[3 * j + 2];
      rs[j] -= (sxx * dx + sxy * dy + szx * dz) * wp;
      rs[NNODE + j] -= (sxy * dx + syy * dy + syz * dz) * wp;
      rs[2 * NNODE + j] -= (szx * dx + syz * dy + szz * dz) * wp;
    }
  }
  if (KF == 0) {
    float b[60];
    for (int p = 0; p < np; ++p) {
      const int h = NGPS == 1 ? 1 : p + 2;
      const float P = state[static_cast<std::size_t>(h - 1) * NSTRES + 6] * w.points.WDETJ[p];
      CALTT(b, w.points.DNXYZ + 60 * p, NNODE, 1);
      for (int i = 0; i < NDOF; ++i) rf[i] -= b[i] * P;
    }
  }
  zero(Rs, 60);
  TLOGO(rs, Rs, f.IXOM, f.IXMO, f.TFRAME, NNODE);
  if (KF == 0) {
    zero(Rf, 60);
    TLOGO(rf, Rf, f.IXOM, f.IXMO, f.TFRAME, NNODE);
  }
  // The copy is taken before gravity, base acceleration and tractions are added, so the release
  // vectors hold internal forces alone.
  if (st.IRELSW == 1) {
    zero(w.RELS, 60);
    zero(w.RELF, 60);
    std::memcpy(w.RELS, Rs, sizeof(float) * NDOF);
    if (KF == 0) std::memcpy(w.RELF, Rf, sizeof(float) * NDOF);
  }
  // External loads in global axes.
  THREED(ce.XEL, ce.YEL, ce.ZEL, INTR, INTS, INTT, ce.ELREC, w.points, 0, ce.IELSHP, st.IQUAD);
  // By now w.points has been refilled from global coordinates, and the local derivatives used
  // above are gone.
  const float fac = st.GRVFAC;
  for (int p = 0; p < np; ++p) {
    const float wp = w.points.WDETJ[p];
    const float* N = w.points.SHPN + 20 * p;
    for (int j = 0; j < NNODE; ++j) {
      const float wn = wp * N[j];
      Rs[j] += -ax * rho * wn + bx * Ib * fac * wn;
      Rs[NNODE + j] += -ay * rho * wn + by * Ib * fac * wn;
      Rs[2 * NNODE + j] += -az * rho * wn + bz * Ib * fac * wn;
    }
  }
  TractionInput tin{st.TRAC, st.NUMEST, ce.ELREC, ce.XEL, ce.YEL, ce.ZEL, ce.IELSHP, st.IQUAD, NNODE, st.TNEW,
                    st.history};
  ESTRS(Rs, tin);
  if (KF != 0) return;
  for (int p = 0; p < np; ++p) {
    const float wp = w.points.WDETJ[p];
    const float* N = w.points.SHPN + 20 * p;
    for (int j = 0; j < NNODE; ++j) {
      const float wn = wp * N[j];
      Rf[j] += -ax * rhof * wn + bx * If * fac * wn;
      Rf[NNODE + j] += -ay * rhof * wn + by * If * fac * wn;
      Rf[2 * NNODE + j] += -az * rhof * wn + bz * If * fac * wn;
    }
  }
}

}  // namespace

void TTPELRLV(const float* state, int /*IUPD*/, const float*, int, float* Rs, float* Rf, int NGPS, float Ib, float If,
              float rho, float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  layer_residual(state, 0.0f, std::abs(st.IBASE) != 2, Rs, Rf, NGPS, Ib, If, rho, rhof, NSTRES, st, ce, w);
}

void TEPELRLV(const float* state, float q, float /*qf*/, int /*IUPD*/, const float*, int, float* Rs, float* Rf,
              int NGPS, float gamma, float gammaf, float rho, float rhof, int NSTRES, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  layer_residual(state, q, true, Rs, Rf, NGPS, gamma, gammaf, rho, rhof, NSTRES, st, ce, w);
}

}  // namespace solver::continuum
