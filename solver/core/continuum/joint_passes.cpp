// Joint element routine and joint residual loads (see joint_passes.h).
#include "solver/core/continuum/joint_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/core/continuum/element_utils.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/pass_helpers.h"
#include "solver/core/continuum/tractions.h"
#include "solver/core/material/joint_law.h"
#include "solver/core/material/material.h"
#include "solver/core/material/props.h"

namespace solver::continuum {

using namespace detail;
using props::word;

// Runs one joint element: gathers its displacement increments, updates the point states through
// the joint law, sums the stiffness, and later turns the stresses into nodal loads. JELSDK chooses
// the form from the set and leaves form, areas, matrices and P-joint stresses in w.joint, where
// the residual routines pick them up; they must follow it before another element overwrites that
// area. Work is done in joint node order and put back into element order at the end. The joint
// residual covers the face stresses and tractions, the fluid residual the pore stress, body forces
// and inertia over the volume.
int joint_form(const float* PROPS) {
  const int NM = static_cast<int>(word(PROPS, props::joint::NM));
  return NM == 2 ? 1 : NM == 3 ? 2 : 0;
}

void JELSDK(int NSYM, int IFORM, int /*NEQ*/, const float* UI, const double* UIDB, float* state, const float* PROPS,
            float* DCEN, float* EKS, float* DEPSC, float BKS, float DPW, int IUPD, int, int NGPS, int, int IACT,
            int NSTRES, double* ESTIFF, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const std::int32_t* rec = ce.ELREC;
  const int KS = rec[er::KS - 1], KF = rec[er::KF - 1];
  const int INTR = rec[er::INTR - 1], INTS = rec[er::INTS - 1], NDOF = rec[er::NDOF - 1];
  // A non-zero BDAMP asks for the material matrix and the stiffness whatever IFORM and NSYM say.
  const int matrix_switch = st.BDAMP != 0.0f ? 1 : IFORM;
  const bool stiffness = matrix_switch == 1 && (NSYM != 2 || st.BDAMP != 0.0f);
  JointWork& jw = w.joint;
  jw.JFORM = joint_form(PROPS);
  jw.TJ = word(PROPS, props::joint::TJ);
  const float TJ = jw.TJ;
  state[10] = static_cast<float>(jw.JFORM);

  // A copy, so the element's own fields below do not leak into the shared step data.
  solver::material::MaterialStep ms = ce.material != nullptr ? *ce.material : st.material;
  ms.ELREC = rec;
  ms.NEL = rec[er::NEL - 1];
  ms.KF = KF;
  ms.MATNO = ce.MATNO;
  ms.KIND = KS;
  ms.TIME = st.TIME;
  ms.WRKEL = w.WRKIP.data();
  // The joint law writes no work-area words: they stay zero for the
  // pore-fluid residual.
  std::fill(w.WRKIP.begin(), w.WRKIP.end(), 0.0f);
  w.WRKIP[0] = st.DT;  // one sub-step: the whole increment in one call
  take_thermal_strains(st, ce, ms.NEL, state, w, ms);

  // Displacement increments in joint order.
  float UJ[60] = {};
  // With IACT 2 the increments stay zero, so the law runs on zero displacement strains.
  if (IACT != 2) {
    const std::int32_t* lm = st.IRELSW == 1 && ce.PREV != nullptr ? ce.PREV + 1 : rec + 1;
    JEXTRT(UJ, lm, UI, UIDB, st.rc.IOPTDB, NDOF);
    JREFORM_V(UJ, KS, 2);
  }
  // The point contributions are added up, so the sum must start from zero.
  if (stiffness) zero(ESTIFF, LDE * LDE);

  // The second case holds in a single cycle, two after the ramp: NRAMP 10 gives NCL 12.
  const bool reset = IUPD == 0 || (st.NRAMP != 0 && st.IRESET != 0 && st.NCL == std::int64_t{st.NRAMP} + 2);
  const int nip = INTR * INTS;
  // A regular joint with 2 x 2 points has five positions: the centre, then the four face points. P
  // and C joints handle their four stations in one pass.
  const int npos = jw.JFORM == 0 ? nip + 1 : 1;
  float* DMATIP = w.DMATIP;
  for (int p = 1; p <= npos; ++p) {
    float* sig = state + static_cast<std::size_t>(p - 1) * NSTRES;
    sig[10] = static_cast<float>(jw.JFORM);
    if (jw.JFORM == 0) {
      if (p == 1) JTHREED(ce.XEL, ce.YEL, ce.ZEL, 1, 1, rec, TJ, KS, jw.pts);
      // Replaces the centre's single point in jw.pts with the full rule; later positions reuse it,
      // position p reading point p - 2.
      if (p == 2) JTHREED(ce.XEL, ce.YEL, ce.ZEL, INTR, INTS, rec, TJ, KS, jw.pts);
    } else if (jw.JFORM == 1) {
      PJTHREED(ce.XEL, ce.YEL, ce.ZEL, KS, jw);
    } else {
      CJTHREED(ce.XEL, ce.YEL, ce.ZEL, TJ, jw.AJ, KS, jw.BC);
    }
    const int pt = p == 1 ? 0 : p - 2;
    bool skip_stiffness = false;
    // With NGPS 1 the law runs at the centre only, and the face points then integrate the
    // stiffness with the DMATIP it left.
    if (p == 1 || NGPS != 1) {
      float e[12] = {};
      if (jw.JFORM == 0) JELSTN(jw.pts.BJ[pt], UJ, e);
      else if (jw.JFORM == 1) PJELSTN(jw, UJ, e);
      else CJELSTN(jw.BC, UJ, e);
      // Cleared before this increment is added, so the accumulated strains restart from the
      // current step.
      if (reset) {
        if (jw.JFORM == 1) {
          sig[9] = 0.0f;
          for (int k = 11; k <= 14; ++k) sig[k] = 0.0f;
          sig[17] = 0.0f;
        } else {
          for (int k = 20; k <= 25; ++k) sig[k] = 0.0f;
        }
      }
      // A copy, because the grain correction below must not reach the strains handed out in DEPSC.
      float d[6] = {e[0], e[1], e[2], e[3], e[4], e[5]};
      if (jw.JFORM != 1) {
        // Takes the grains' own volume change under the pore pressure increment out of the strain,
        // a third per direction: DPW 3 and BKS 10 give 0.1 each. A zero BKS skips it, as it is the
        // divisor.
        if (jw.JFORM == 0 && KF != 1 && st.IGRAIN == 1 && BKS != 0.0f) {
          const float g = DPW / (3.0f * BKS);
          d[0] -= g;
          d[1] -= g;
          d[2] -= g;
        }
        for (int k = 0; k < 6; ++k) sig[20 + k] += d[k];
      }
      if (jw.JFORM == 0) {
        // Each position gets its own six words of the work area, starting at word 7; the first six
        // are left for step data such as DT.
        material_point(ms.NEL, sig, d, DMATIP, IUPD, matrix_switch, PROPS, w.WRKIP.data() + 6 * p, NSTRES, ms);
      } else if (jw.JFORM == 1) {
        solver::material::PJMTPK(sig, jw.DP, PROPS, e, jw.SP, NSTRES);
      } else {
        solver::material::CJMTPK(sig, DMATIP, PROPS, 6);
      }
      if (IACT == 1) {
        skip_stiffness = true;
      } else if (jw.JFORM == 0) {
        if (p == 1) {
          std::memcpy(DEPSC, e, sizeof(float) * 6);
          std::memcpy(DCEN, DMATIP, sizeof(float) * 36);
        } else {
          // Entry 14 is row 3, column 3, the normal stiffness: 3.0 stores 2.0. The fluid residual
          // reads this word for its thermal term.
          sig[7] = DMATIP[14] / 1.5f;
        }
      } else if (jw.JFORM == 1) {
        // Entries 8, 17, 26 and 35 are the d-direction terms of the four station matrices,
        // averaged into one value.
        sig[7] = (jw.DP[8] + jw.DP[17] + jw.DP[26] + jw.DP[35]) / 4.0f / 1.5f;
      } else {
        sig[7] = (DMATIP[0] + DMATIP[7] + DMATIP[14] + DMATIP[21]) / 4.0f / 1.5f;
      }
    }
    if (stiffness && !skip_stiffness) {
      if (jw.JFORM == 1) PJELSTF(ESTIFF, jw);
      else if (jw.JFORM == 2) CJELSTF(jw.BC, DMATIP, jw.AJ, TJ, ESTIFF);
      else if (p >= 2) JELSTF(jw.pts.BJ[pt], DMATIP, jw.pts.WJ[pt], ESTIFF, NSYM);
    }
  }
  // Done once after the loop, since each contribution is summed in joint order.
  if (IACT != 1 && stiffness) JREFORM_M(ESTIFF, KS, 1);
  // Also runs when no stiffness was formed; EKS then repeats what ESTIFF held on entry.
  for (int i = 0; i < LDE * LDE; ++i) EKS[i] = static_cast<float>(ESTIFF[i]);
}

namespace {

void joint_residual(const float* state, float q, float* Rs, int NGPS, int NSTRES, float TJ, const StepWords& st,
                    const CurrentElement& ce, ElementWork& w) {
  const JointWork& jw = w.joint;
  const int KS = word(ce, er::KS);
  zero(Rs, 60);
  if (jw.JFORM == 1) {
    for (int i = 0; i < 4; ++i) {
      const float* s = jw.SP + 3 * i;
      for (int m = 0; m < 24; ++m) {
        const float* b = jw.BP[i] + 3 * m;
        // The matrix carries 1/TJ, so TJ cancels and each station gives stress times its area to
        // its two nodes with opposite signs. The stresses come from SP, not from state, and q has
        // no part in this form.
        Rs[m] -= TJ * jw.AJ[i] * (b[0] * s[0] + b[1] * s[1] + b[2] * s[2]);
      }
    }
  } else if (jw.JFORM == 2) {
    for (int m = 0; m < 24; ++m) {
      float r = 0.0f;
      // Words 1 to 4 of the first slot are the normal stresses of the four stations.
      for (int p = 0; p < 4; ++p) r += jw.BC[m * 4 + p] * state[p] * jw.AJ[p];
      Rs[m] = -TJ * r;
    }
  } else {
    JointPoints& pts = w.joint.pts;
    const int np = JTHREED(ce.XEL, ce.YEL, ce.ZEL, word(ce, er::INTR), word(ce, er::INTS), ce.ELREC, TJ, KS, pts);
    for (int j = 0; j < np; ++j) {
      const int h = NGPS == 1 ? 1 : j + 2;
      const float* s = state + static_cast<std::size_t>(h - 1) * NSTRES;
      const float sn = s[2] + q;
      for (int m = 0; m < 24; ++m) {
        const float* b = pts.BJ[j] + 3 * m;
        // Stress words 6, 5 and 3 pair with rows a, t and n, the same placing that JELSTN gives
        // the strains.
        Rs[m] -= pts.WJ[j] * (b[0] * s[5] + b[1] * s[4] + b[2] * sn);
      }
    }
  }
  // Must come before the release copy and ESTRS, which work on element slots.
  JREFORM_V(Rs, KS, 0);
  if (st.IRELSW == 1) {
    // Overwrites RELS and clears RELF, whereas the fluid residual only subtracts from them, so the
    // joint residual has to run first.
    std::memcpy(w.RELS, Rs, sizeof(float) * 24);
    zero(w.RELF, 24);
  }
  TractionInput tin{st.TRAC, st.NUMEST, ce.ELREC, ce.XEL, ce.YEL, ce.ZEL, ce.IELSHP, st.IQUAD, 8, st.TNEW, st.history};
  ESTRS(Rs, tin);
}

void fluid_residual(const float* state, float q, bool base, float* Rs, float* Rf, int NGPS, float gb, float gf,
                    float rho, float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce,
                    ElementWork& w) {
  const int np = THREED(ce.XEL, ce.YEL, ce.ZEL, word(ce, er::INTR), word(ce, er::INTS), word(ce, er::INTT),
                        ce.ELREC, w.points, 0, HEXAHEDRON, 0);
  const float ax = base ? st.base_acc[0] : 0.0f, ay = base ? st.base_acc[1] : 0.0f, az = base ? st.base_acc[2] : 0.0f;
  const float bx = ce.body[0], by = ce.body[1], bz = ce.body[2];
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0;
  const bool rel = st.IRELSW == 1;
  const float f = st.GRVFAC;
  // The joint residual clears its Rs as well, so a caller that wants both loads needs separate
  // vectors.
  zero(Rs, 60);
  zero(Rf, 60);
  for (int p = 0; p < np; ++p) {
    const int h = NGPS == 1 ? 1 : p + 2;
    const float* s = state + static_cast<std::size_t>(h - 1) * NSTRES;
    const float* D = w.points.DNXYZ + 60 * p;  // 3 derivatives per slot
    const float* N = w.points.SHPN + 20 * p;
    const float wp = w.points.WDETJ[p];
    // The joint law leaves no work-area stresses: the skeleton carries the
    // pore stress (and the viscous pressure) only.
    float sx = s[6] + q, sy = s[6] + q, sz = s[6] + q;
    if (thermal) {
      // Uses the stiffness word that JELSDK stored: 2.0 with a thermal strain of 0.001 lowers the
      // stress by 0.006.
      sx -= 3.0f * s[7] * w.thermal.eT[0];
      sy -= 3.0f * s[7] * w.thermal.eT[1];
      sz -= 3.0f * s[7] * w.thermal.eT[2];
    }
    for (int j = 0; j < 8; ++j) {
      const float nx = D[3 * j], ny = D[3 * j + 1], nz = D[3 * j + 2];
      const float fx = sx * nx, fy = sy * ny, fz = sz * nz;
      const float wn = wp * N[j];
      // Body force and inertia are spread with the shape values, stresses with the shape
      // derivatives; inertia and stress act against the body force sign.
      Rs[j] += bx * gb * f * wn - ax * rho * wn - fx * wp;
      Rs[8 + j] += by * gb * f * wn - ay * rho * wn - fy * wp;
      Rs[16 + j] += bz * gb * f * wn - az * rho * wn - fz * wp;
      if (rel) {
        w.RELS[j] -= fx * wp;
        w.RELS[8 + j] -= fy * wp;
        w.RELS[16 + j] -= fz * wp;
      }
      // The fluid takes the pore stress alone; q and the thermal part act on the skeleton only.
      const float ps = s[6];
      Rf[j] += -nx * ps * wp + bx * gf * f * wn - ax * rhof * wn;
      Rf[8 + j] += -ny * ps * wp + by * gf * f * wn - ay * rhof * wn;
      Rf[16 + j] += -nz * ps * wp + bz * gf * f * wn - az * rhof * wn;
      if (rel) {
        w.RELF[j] -= nx * ps * wp;
        w.RELF[8 + j] -= ny * ps * wp;
        w.RELF[16 + j] -= nz * ps * wp;
      }
    }
  }
}

}  // namespace

void JTPELRLV(const float* state, float* Rs, int NGPS, int NSTRES, float TJ, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  joint_residual(state, 0.0f, Rs, NGPS, NSTRES, TJ, st, ce, w);
}

void JEPELRLV(const float* state, float q, float* Rs, int NGPS, int NSTRES, float TJ, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  joint_residual(state, q, Rs, NGPS, NSTRES, TJ, st, ce, w);
}

void WTPELRLV(const float* state, float* Rs, float* Rf, int NGPS, float gb, float gf, float rho, float rhof,
              int NSTRES, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  // With |IBASE| 2 the base acceleration is replaced by zero for both skeleton and fluid.
  fluid_residual(state, 0.0f, std::abs(st.IBASE) != 2, Rs, Rf, NGPS, gb, gf, rho, rhof, NSTRES, st, ce, w);
}

void WEPELRLV(const float* state, float q, float* Rs, float* Rf, int NGPS, float gb, float gf, float rho,
              float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  fluid_residual(state, q, true, Rs, Rf, NGPS, gb, gf, rho, rhof, NSTRES, st, ce, w);
}

}  // namespace solver::continuum
