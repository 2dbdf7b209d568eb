// EP formulation (diagonal global matrix) and the eigen-run passes of the
// solid elements.
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/element_fluid.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/continuum/mass_matrices.h"
#include "solver/core/continuum/joint_geometry.h"
#include "solver/core/continuum/joint_passes.h"
#include "solver/core/continuum/pass_helpers.h"
#include "solver/core/continuum/solid_element.h"
#include "solver/core/continuum/thin_layer.h"
#include "solver/core/continuum/transmitting_boundary.h"
#include "solver/core/material/props.h"

namespace solver::continuum {

using namespace detail;
using props::word;

// Forms the element's load vectors by summing body and base-acceleration loads minus internal
// forces over the integration points, first for the skeleton (Rs), then for the fluid (Rf). Both
// are in direction blocks NNODE apart and are cleared here, so the caller has to assemble them.
// With st.IRELSW equal to 1 the internal part alone is also kept in w.RELS and w.RELF.
void EPELRLV(const float* state, float q, float /*qf*/, int /*IUPD*/, const float*, int, float* Rs, float* Rf,
             int NGPS, float gamma, float gammaf, float rho, float rhof, int NSTRES, const StepWords& st,
             const CurrentElement& ce, ElementWork& w) {
  const int NNODE = word(ce, er::NNODE);
  const int KF = word(ce, er::KF);
  const int np = THREED(ce.XEL, ce.YEL, ce.ZEL, word(ce, er::INTR), word(ce, er::INTS), word(ce, er::INTT),
                        ce.ELREC, w.points, 0, ce.IELSHP, st.IQUAD);
  const bool rel = st.IRELSW == 1;
  zero(Rs, 60);
  zero(Rf, 60);
  if (rel) {
    zero(w.RELS, 60);
    zero(w.RELF, 60);
  }
  const float* a = st.base_acc;
  const float* b = ce.body;
  const float f = st.GRVFAC;
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0;
  for (int p = 0; p < np; ++p) {
    // With one stored state all points share slot 1; otherwise point p reads slot p + 2, so point
    // 0 uses slot 2 and slot 1 is passed over. The same h steps through WRKIP six words at a time:
    // h = 2 starts at word 12.
    const int h = NGPS == 1 ? 1 : p + 2;
    const float* s = state + static_cast<std::size_t>(h - 1) * NSTRES;
    const float* W = w.WRKIP.data() + 6 * h;
    // The skeleton loads work with total stress: the pore pressure s[6] joins the normal terms for
    // every KF but 1. The shear terms get neither it nor q.
    const float ps = KF != 1 ? s[6] : 0.0f;
    float sxx = s[0] + q + W[0] + ps, syy = s[1] + q + W[1] + ps, szz = s[2] + q + W[2] + ps;
    if (thermal) {
      // Takes off the stress of the restrained thermal strain, 3 K eT, with s[7] the word that
      // EPKSTIF reads as the bulk modulus Kb.
      sxx -= 3.0f * s[7] * w.thermal.eT[0];
      syy -= 3.0f * s[7] * w.thermal.eT[1];
      szz -= 3.0f * s[7] * w.thermal.eT[2];
    }
    const float sxy = s[3] + W[3], syz = s[4] + W[4], sxz = s[5] + W[5];
    const float wp = w.points.WDETJ[p];
    const float* N = w.points.SHPN + 20 * p;
    const float* dn = w.points.DNXYZ + 60 * p;
    for (int j = 0; j < NNODE; ++j) {
      const float dx = dn[3 * j], dy = dn[3 * j + 1], dz = dn[3 * j + 2];
      // Internal force is stress times the gradient of the node's function times the weighted
      // volume: sxx = 10, dx = 0.5, wp = 2 and no shear give fx = 10, which is then taken off Rs.
      const float fx = (sxx * dx + sxy * dy + sxz * dz) * wp;
      const float fy = (sxy * dx + syy * dy + syz * dz) * wp;
      const float fz = (sxz * dx + syz * dy + szz * dz) * wp;
      const float wn = wp * N[j];
      Rs[j] += -a[0] * wn * rho + b[0] * gamma * f * wn - fx;
      Rs[NNODE + j] += -a[1] * wn * rho + b[1] * gamma * f * wn - fy;
      Rs[2 * NNODE + j] += -a[2] * wn * rho + b[2] * gamma * f * wn - fz;
      if (rel) {
        w.RELS[j] -= fx;
        w.RELS[NNODE + j] -= fy;
        w.RELS[2 * NNODE + j] -= fz;
      }
    }
  }
  TractionInput tin{st.TRAC, st.NUMEST, ce.ELREC, ce.XEL, ce.YEL, ce.ZEL, ce.IELSHP, st.IQUAD, NNODE, st.TNEW,
                    st.history};
  ESTRS(Rs, tin);
  // The traction call stands before this return so that it also runs for KF = 1, where Rf stays
  // zero.
  if (KF == 1) return;
  for (int p = 0; p < np; ++p) {
    const int h = NGPS == 1 ? 1 : p + 2;
    const float P = state[static_cast<std::size_t>(h - 1) * NSTRES + 6];
    const float wp = w.points.WDETJ[p];
    const float* N = w.points.SHPN + 20 * p;
    const float* dn = w.points.DNXYZ + 60 * p;
    for (int j = 0; j < NNODE; ++j) {
      const float wn = wp * N[j];
      for (int d = 0; d < 3; ++d) {
        // The fluid's internal load uses the stored pressure alone; q, WRKIP and the thermal terms
        // enter Rs only.
        const float press = -dn[3 * j + d] * P * wp;
        Rf[d * NNODE + j] += press - a[d] * rhof * wn + b[d] * f * gammaf * wn;
        if (rel) w.RELF[d * NNODE + j] += press;
      }
    }
  }
}

// Takes one element through the pass: fluid moduli and pressure update, then the routine of its
// kind, then, unless IACT is 1, the residual loads into RLV or RLVDB. The order matters: BKS and
// DPW go into the element routine, and DEPSC and state are read after it for the viscosity and the
// stresses.
void EPKSTIF(int NSYM, int NLNR, int IREFM, int NEQ, int, float* DCEN, float* DEPSC, float* state,
             const float* PROPS, const float* rec10, int rec11, const float* UI, const double* UIDB, float* RLV,
             double* RLVDB, int IUPD, int NGPS, int NEXTRA, int, int IACT, int NSTRES, float* EKS, double* ESTIFF,
             float* REACT, double* REACTDB, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const int KS = word(ce, er::KS), KF = word(ce, er::KF), NDOF = word(ce, er::NDOF);
  refuse_unbuilt(KS, &st.shell);
  // A thin layer can share its KS with a joint, so PROPS decides. The layer is taken out of
  // is_joint, while has_routine tests KS alone and still covers both.
  const bool is_layer = thin_layer(KS, PROPS);
  const bool is_joint = joint(KS) && !is_layer;
  const bool is_shell = shell(KS);
  const bool has_routine = solid(KS) || joint(KS);
  const bool fluid_head = KS < 10 || KS > 16;
  // Cleared before the branches, so that a path leaving one of them unfilled adds zeros and not
  // values left in w by an earlier element.
  zero(w.RELS, 60);
  zero(w.RELF, 60);
  zero(w.Rs, 60);
  zero(w.Rf, 60);
  float BKS = 0.0f, DPW = 0.0f;
  if (fluid_head && KF == 0) {
    // Passes -1 where the later call passes n, because ELDEN supplies n only after the element
    // routine.
    const Moduli m = moduli(state, PROPS, IUPD, -1.0f, st, ce);
    BKS = m.Ks;
    TPUPDPF(state, IUPD, UI, UIDB, 0, DPW, NLNR, m.M, m.AM, NGPS, IACT, NSTRES, word(PROPS, props::SUCTION), st, ce,
            w);
  }
  if (is_joint)
    JELSDK(NSYM, IREFM, NEQ, UI, UIDB, state, PROPS, DCEN, EKS, DEPSC, BKS, DPW, IUPD, 0, NGPS, NEXTRA, IACT,
           NSTRES, ESTIFF, st, ce, w);
  else if (is_layer)
    TELSDK(NSYM, IREFM, NEQ, UI, UIDB, state, PROPS, DCEN, EKS, DEPSC, BKS, DPW, IUPD, 0, NGPS, NEXTRA, IACT,
           NSTRES, ESTIFF, st, ce, w);
  else if (has_routine)
    ELSDK(NSYM, IREFM, NEQ, UI, UIDB, state, PROPS, DCEN, EKS, DEPSC, BKS, DPW, IUPD, NLNR, NGPS, NEXTRA, IACT,
          NSTRES, ESTIFF, st, ce, w);
  else if (is_shell)
    shell_routine(NSYM, IREFM, UI, UIDB, state, PROPS, DCEN, DEPSC, EKS, ESTIFF, IUPD, NGPS, NEXTRA, IACT, NSTRES,
                  st, ce, w);
  else
    no_element_routine(DCEN, DEPSC, EKS, ESTIFF);
  // With IACT = 1 the pass ends here, and RLV and REACT stay untouched.
  if (IACT == 1) return;
  // A shell's residual is its element routine's force vector.
  if (is_shell) {
    add_vector(st, w, RLV, RLVDB, w.RE, 1.0, LMS(ce), NDOF);
    if (st.IRELSW == 1 && ce.PREV != nullptr) add_release(st, w, REACT, REACTDB, w.RELS, -1.0f, release_skeleton(ce), 60);
    return;
  }
  if (!has_routine) return;
  float rhof = 0, rho = 0, n = 0;
  ELDEN(state, PROPS, IUPD, KS, KF, rhof, rho, n, st, ce, w);
  Moduli m;
  // Other KF values keep the default m, which their branches below do not read.
  if (KF == 0) m = moduli(state, PROPS, IUPD, n, st, ce);
  // Artificial bulk viscosity.
  float q = 0.0f, qf = 0.0f;
  if (st.BVISQ != 0.0f || st.BVISL != 0.0f) {
    // Volumetric strain increment of the step, negative in compression.
    const float dev = DEPSC[0] + DEPSC[1] + DEPSC[2];
    const float L = solver::runctl::elrec::real_word(ce.ELREC, er::ELSIZE);
    const float dt = st.DT;
    const float Kb = state[7];
    // The quadratic term acts in compression only. With rho = 2, BVISQ * L = 1.5, dev = -0.01 and
    // dt = 0.1, q = -2 * 2.25 * 0.0001 / 0.01 = -0.045, an added compression.
    if (dev < 0.0f) q = -rho * (st.BVISQ * L) * (st.BVISQ * L) * dev * dev / (dt * dt);
    if (KS == -1) {
      // Kind -1 gets the quadratic term alone. The fluid's share is M / (Kb + M): Kb = 1 and M = 3
      // give qf = 0.75 q. The test on the sum avoids a division by zero.
      qf = KF == 0 && Kb + m.M != 0.0f ? m.M / (Kb + m.M) * q : 0.0f;
    } else {
      float V = 0, Vs = 0;
      ELVOL(state, PROPS, IUPD, V, Vs, st, ce, w);
      if (KF != 0) {
        if (rho > 0.0f && Vs > 0.0f) {
          // For KF other than 0 the squared wave speed comes from the mean stress, scaled by the
          // solid fraction and V / Vs and divided by rho. The fabs is needed because the mean
          // stress is negative in compression and a root follows.
          const float c2 =
              std::fabs((state[0] + state[1] + state[2]) / 3.0f) * (1.0f - word(PROPS, props::POROSITY)) * V / Vs / rho;
          q += st.BVISL * L * dev * rho * std::sqrt(c2) / dt;
        }
        qf = 0.0f;
      } else if (Kb + m.M > 0.0f && rho > 0.0f) {
        // The linear term takes the sign of dev, so it resists expansion as well as compression.
        // qf is formed after it and so shares in both terms.
        q += st.BVISL * L * dev * rho * std::sqrt((Kb + m.M) / rho) / dt;
        qf = m.M / (Kb + m.M) * q;
      }
    }
  }
  float gamma = 0.0f, gammaf = 0.0f;
  if (st.NRAMP != 0) {
    // GAMMA_F / RHO_F is the acceleration of gravity, so gamma is the unit weight: 9.81 / 1 with
    // rho = 2 gives 19.62. RHO_F must not be 0 when NRAMP is set; with NRAMP = 0 both unit weights
    // stay 0.
    gamma = rho * word(PROPS, props::GAMMA_F) / word(PROPS, props::RHO_F);
    ELDENF(state, PROPS, IUPD, KF, gammaf);
  }
  if (is_joint) {
    JEPELRLV(state, q, w.Rs, NGPS, NSTRES, word(PROPS, props::joint::TJ), st, ce, w);
    // A joint with pore fluid: the loads of its volume follow its own.
    if (KF == 0) {
      // The joint's own loads are assembled now because WEPELRLV is handed the same w.Rs, which
      // the common step below then adds.
      add_vector(st, w, RLV, RLVDB, w.Rs, 1.0f, LMS(ce), NDOF);
      WEPELRLV(state, q, w.Rs, w.Rf, NGPS, gamma, gammaf, rho, rhof, NSTRES, st, ce, w);
    }
  } else if (is_layer) {
    TEPELRLV(state, q, qf, IUPD, rec10, rec11, w.Rs, w.Rf, NGPS, gamma, gammaf, rho, rhof, NSTRES, st, ce, w);
  } else {
    EPELRLV(state, q, qf, IUPD, rec10, rec11, w.Rs, w.Rf, NGPS, gamma, gammaf, rho, rhof, NSTRES, st, ce, w);
  }
  add_vector(st, w, RLV, RLVDB, w.Rs, 1.0f, LMS(ce), NDOF);
  // Rf reaches the load vector only for KF = 0, although EPELRLV fills it for every KF but 1. The
  // release below takes RELF in all of those cases.
  if (KF == 0) add_vector(st, w, RLV, RLVDB, w.Rf, 1.0f, LMF(ce), NDOF);
  if (st.IRELSW == 1 && ce.PREV != nullptr) {
    // EPELRLV leaves minus the internal forces in RELS; the factor -1 turns the sign back.
    add_release(st, w, REACT, REACTDB, w.RELS, -1.0f, release_skeleton(ce), 60);
    if (KF != 1) add_release(st, w, REACT, REACTDB, w.RELF, -1.0f, release_fluid(ce), 60);
  }
}

namespace {

// d(i) = M(i, i), i < n.
void diagonal(const float* M, float* d, int n) {
  // Diagonal words lie LDE + 1 apart, since the element matrices keep leading dimension LDE
  // whatever n is.
  for (int i = 0; i < n; ++i) d[i] = M[LDE * i + i];
}

}  // namespace

// Adds the central-difference terms of the time step: the factors on the new increment go to DIAG,
// those on the last increment DN to RLV. The global matrix stays diagonal because only diagonals
// are assembled; the coupling of skeleton and fluid goes to the load side with the known ACCE and
// VELO. With IREFM = 0 DIAG is left alone, but RLV is still formed.
void EPMASS(float* state, const float* PROPS, int IPASSD, int IREFM, int, int, const float* DN, const double* DNDB,
            int IANAL, const float* VELO, const double* VELODB, int, int, int, float* DIAG, double* DIAGDB, float* RLV,
            double* RLVDB, const float* ACCE, const double* ACCEDB, int, float DT, float GRVFAC, const float* DCEN,
            const float* EKS, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  if (IANAL == 1) return;
  const int KS = word(ce, er::KS), KF = word(ce, er::KF), NDOF = word(ce, er::NDOF), NNODE = word(ce, er::NNODE);
  refuse_unbuilt(KS, &st.shell);
  // Shells: their lumped mass, 24 freedoms, dry, no transmitting faces.
  const bool sh = shell(KS);
  if (!solid(KS) && !sh) return;
  const float alpha = st.ADAMP * ce.xi, beta = st.BDAMP * ce.xi;
  // f1 belongs to velocity terms and f2 to acceleration terms: DT = 0.1 gives 5 and 100.
  const float f1 = 1.0f / (2.0f * DT), f2 = 1.0f / (DT * DT);
  float rhof = 0, rho = 0, n = 0;
  float kinv[6] = {};
  int np = 0;
  if (!sh) {
    ELDEN(state, PROPS, IPASSD, KS, KF, rhof, rho, n, st, ce, w);
    if (KF == 0) {
      float k = 0;
      PERMB(state, PROPS, IPASSD, VELO, VELODB, k, st, ce);
      inverse_permeability(PROPS, k, kinv);
    }
    np = THREED(ce.XEL, ce.YEL, ce.ZEL, word(ce, er::INTR), word(ce, er::INTS), word(ce, er::INTT), ce.ELREC,
                w.points, 0, ce.IELSHP, st.IQUAD);
  }
  const std::int32_t* slots = ce.ELREC + (er::NODE - 1);
  // Cleared even when no mass is formed: inertia asks for IANAL = 3, while the load products below
  // exclude only 2, and for other values they must multiply zeros.
  zero(w.Mss, LDE * NDOF);
  zero(w.Msf, LDE * NDOF);
  zero(w.Mfs, LDE * NDOF);
  zero(w.Mff, LDE * NDOF);
  zero(w.H, LDE * NDOF);
  float d[60];
  const bool inertia = GRVFAC >= 1.0f && IANAL == 3;
  bool dashpots = false;  // ELTBS formed the boundary matrices in this call
  if (inertia) {
    if (sh)
      st.shell.mass(PROPS, w.Mss, w.EMASSD, ce);
    else
      EPEMASS(w.Mss, w.Msf, w.Mfs, w.Mff, w.points.SHPN, w.points.WDETJ, 0, rho, rhof, n, NNODE, NDOF, np, KS, KF,
              IANAL, slots);
    w.nbase = 0;
    if (!sh && word(ce, er::TBFACE) > 0 && DCEN != nullptr) {
      ELTBS(w.Cb, w.Css, w.Csf, w.Cfs, w.Cff, PROPS, DCEN, rho, w.nbase, st, ce);
      dashpots = true;
    }
    if (IREFM != 0) {
      diagonal(w.Mss, d, NDOF);
      // Mass-proportional damping shares the mass diagonal: alpha = 2 and DT = 0.1 give 1.1 * 100
      // = 110 per unit mass, which is 100 for inertia plus 2 * 5 for damping. The load side has
      // the matching 1 - alpha DT / 2, here 90.
      add_vector(st, w, DIAG, DIAGDB, d, (1.0f + alpha * DT / 2.0f) * f2, LMS(ce), NDOF);
      if (dashpots) {
        diagonal(w.Css, d, NDOF);
        add_vector(st, w, DIAG, DIAGDB, d, f1, LMS(ce), NDOF);
      }
      if (KF == 0) {
        diagonal(w.Mff, d, NDOF);
        add_vector(st, w, DIAG, DIAGDB, d, f2, LMF(ce), NDOF);
        if (dashpots) {
          diagonal(w.Cff, d, NDOF);
          add_vector(st, w, DIAG, DIAGDB, d, f1, LMF(ce), NDOF);
        }
      }
    }
  }
  // The permeability term stands outside the inertia test, so it also acts without mass. Its load
  // counterpart at the end of the method is likewise unconditional, and the two must stay paired.
  if (KF == 0) {
    EPELH(0, w.H, w.points.SHPN, w.points.WDETJ, np, kinv[0], kinv[1], kinv[2], kinv[3], kinv[4], kinv[5], NDOF,
          NNODE);
    if (IREFM != 0) {
      diagonal(w.H, d, NDOF);
      add_vector(st, w, DIAG, DIAGDB, d, f1, LMF(ce), NDOF);
    }
  }
  float aS[60], aF[60], vS[60], vF[60], dS[60], dF[60], gB[60] = {}, out[60];
  // Freedoms without an equation read as 0, so they add nothing to the products below.
  EXTRT(aS, LMS(ce), ACCE, ACCEDB, st.rc.IOPTDB, NDOF);
  EXTRT(aF, LMF(ce), ACCE, ACCEDB, st.rc.IOPTDB, NDOF);
  EXTRT(vS, LMS(ce), VELO, VELODB, st.rc.IOPTDB, NDOF);
  EXTRT(vF, LMF(ce), VELO, VELODB, st.rc.IOPTDB, NDOF);
  EXTRT(dS, LMS(ce), DN, DNDB, st.rc.IOPTDB, NDOF);
  EXTRT(dF, LMF(ce), DN, DNDB, st.rc.IOPTDB, NDOF);
  bool has_gB = false;
  // Position of direction c of node slot a: direction blocks, or a shell's
  // translations node by node.
  const int nslot = sh ? 4 : NNODE;
  // With 8 nodes, direction 2 of slot 3 is word 19; for a shell it is 6 * 3 + 2 = 20. The shell's
  // three rotations per node are not addressed and stay 0 in gB.
  auto pos = [&](int c, int a) { return sh ? 6 * a + c : c * NNODE + a; };
  if (alpha != 0.0f) {
    if (st.IBASE < 0) {
      // A negative IBASE uses the reference velocity in the first direction only; IBASE = 1 uses
      // the base velocity in all three, with the opposite sign.
      for (int a = 0; a < nslot; ++a) gB[pos(0, a)] = alpha * st.base_ref_vel;
      has_gB = true;
    } else if (st.IBASE == 1) {
      for (int c = 0; c < 3; ++c)
        for (int a = 0; a < nslot; ++a) gB[pos(c, a)] = -alpha * st.base_vel[c];
      has_gB = true;
    }
  }
  // The buffer out serves every call, so each product is added to the load vector before the next
  // one overwrites it. It holds 60 words, the upper limit for NDOF.
  auto product = [&](const float* M, const float* v, float fac, const std::int32_t* lm) {
    EMMULT(M, LDE, NDOF, NDOF, v, LDE, 0, 1, 1.0f, out);
    add_vector(st, w, RLV, RLVDB, out, fac, lm, NDOF);
  };
  if (GRVFAC >= 1.0f && IANAL != 2) {
    product(w.Mss, dS, (1.0f - alpha * DT / 2.0f) * f2, LMS(ce));
    if (has_gB) product(w.Mss, gB, 1.0f, LMS(ce));
    // Stiffness-proportional damping acts on the known velocity, so it has no term in DIAG.
    if (beta != 0.0f) product(EKS, vS, -beta, LMS(ce));
    if (dashpots) {
      product(w.Css, dS, -f1, LMS(ce));
      // Base faces driven through their dashpots: the base velocity.
      if (std::abs(st.IBASE) == 2 && w.nbase > 0) {
        float gC[60] = {};
        for (int c = 0; c < 3; ++c)
          for (int a = 0; a < NNODE; ++a) gC[c * NNODE + a] = st.base_vel[c];
        product(w.Cb, gC, 1.0f, LMS(ce));
      }
    }
    if (KF == 0) {
      // Each phase is loaded by the other's known acceleration, which keeps the coupling masses
      // out of DIAG; the fluid's own mass follows the DN scheme.
      product(w.Msf, aF, -1.0f, LMS(ce));
      product(w.Mfs, aS, -1.0f, LMF(ce));
      product(w.Mff, dF, f2, LMF(ce));
      if (dashpots) {
        product(w.Csf, vF, -1.0f, LMS(ce));
        product(w.Cfs, vS, -1.0f, LMF(ce));
        product(w.Cff, dF, -f1, LMF(ce));
      }
    }
  }
  if (KF == 0) product(w.H, dF, -f1, LMF(ce));
}

// Adds the element's stiffness to GK or GKDB for the eigen passes. The routines are those of
// EPKSTIF, with DPW = 0 because no pressure update runs here. The thin-layer test must come before
// the joint test, since a layer can share a joint's KS.
void KSTIFMODE(int NSYM, int NLNR, int IREFM, int NEQ, int, float* DCEN, float* DEPSC, float* state,
               const float* PROPS, const float* UI, const double* UIDB, float* GK, double* GKDB, int IUPD, int NGPS,
               int NEXTRA, int IACT, int NSTRES, float* EKS, double* ESTIFF, const StepWords& st,
               const CurrentElement& ce, ElementWork& w) {
  if (NSYM == 2) throw std::invalid_argument("KSTIFMODE: the eigen passes need a matrix in skyline storage");
  const int KS = word(ce, er::KS), KF = word(ce, er::KF), NDOF = word(ce, er::NDOF);
  refuse_unbuilt(KS, &st.shell);
  float BKS = 0.0f, factor = 0.0f;
  if (KF == 0) {
    const Moduli m = moduli(state, PROPS, IUPD, -1.0f, st, ce);
    BKS = m.Ks;
    factor = m.AAM;
  }
  if (thin_layer(KS, PROPS))
    TELSDK(NSYM, IREFM, NEQ, UI, UIDB, state, PROPS, DCEN, EKS, DEPSC, BKS, 0.0f, IUPD, 0, NGPS, NEXTRA, IACT,
           NSTRES, ESTIFF, st, ce, w);
  else if (joint(KS))
    JELSDK(NSYM, IREFM, NEQ, UI, UIDB, state, PROPS, DCEN, EKS, DEPSC, BKS, 0.0f, IUPD, 0, NGPS, NEXTRA, IACT,
           NSTRES, ESTIFF, st, ce, w);
  else if (solid(KS))
    ELSDK(NSYM, IREFM, NEQ, UI, UIDB, state, PROPS, DCEN, EKS, DEPSC, BKS, 0.0f, IUPD, NLNR, NGPS, NEXTRA, IACT,
          NSTRES, ESTIFF, st, ce, w);
  else if (shell(KS))
    shell_routine(NSYM, IREFM, UI, UIDB, state, PROPS, DCEN, DEPSC, EKS, ESTIFF, IUPD, NGPS, NEXTRA, IACT, NSTRES,
                  st, ce, w);
  else
    no_element_routine(DCEN, DEPSC, EKS, ESTIFF);
  if (IACT == 1) return;
  const bool volumetric = (KS < 10 || KS > 16) && KF != 1;
  if (volumetric) ECTTX(w.FM, st, ce, w);
  if (KS <= 6 || shell(KS)) assemble(st, w, GK, GKDB, ESTIFF, 1.0, LMS(ce), LMS(ce), NDOF, NDOF, NSYM);
  // The fluid's part, FM scaled by AAM, goes onto the skeleton's equations for both rows and
  // columns, so the pore fluid brings no equations of its own into the eigenproblem.
  if (volumetric && KF == 0) add_matrix(st, w, GK, GKDB, w.FM, factor, LMS(ce), LMS(ce), NDOF, NSYM);
}

// Adds the diagonal of the element's mass matrix to RLV or RLVDB, which here collect masses and
// not loads. Only the Mss diagonal is used; the fluid and coupling blocks that EPEMASS is also
// given are not assembled.
void LMASSMODE(float* state, const float* PROPS, int IPASSD, int, int IANAL, int, int, float* RLV, double* RLVDB,
               const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const int KS = word(ce, er::KS), KF = word(ce, er::KF), NDOF = word(ce, er::NDOF), NNODE = word(ce, er::NNODE);
  refuse_unbuilt(KS, &st.shell);
  if (shell(KS)) {
    // The shell's lumped mass: 24 diagonal terms.
    st.shell.mass(PROPS, w.Mss, w.EMASSD, ce);
    float d[60];
    diagonal(w.Mss, d, NDOF);
    add_vector(st, w, RLV, RLVDB, d, 1.0f, LMS(ce), NDOF);
    return;
  }
  // Solids, joints and thin layers (kinds up to 6) lump the mass of their
  // volume; a joint on coincident faces has none.
  if (KS > 6) return;
  // This has to precede THREED: coincident faces enclose no volume, and THREED throws on a zero
  // Jacobian. Thin layers skip the test.
  if (joint(KS) && !thin_layer(KS, PROPS) && JOINT_FACES_COINCIDE(ce.XEL, ce.YEL, ce.ZEL, KS)) return;
  float rhof = 0, rho = 0, n = 0;
  ELDEN(state, PROPS, IPASSD, KS, KF, rhof, rho, n, st, ce, w);
  const int np = THREED(ce.XEL, ce.YEL, ce.ZEL, word(ce, er::INTR), word(ce, er::INTS), word(ce, er::INTT),
                        ce.ELREC, w.points, 0, ce.IELSHP, st.IQUAD);
  EPEMASS(w.Mss, w.Msf, w.Mfs, w.Mff, w.points.SHPN, w.points.WDETJ, 0, rho, rhof, n, NNODE, NDOF, np, KS, KF, IANAL,
          ce.ELREC + (er::NODE - 1));
  float d[60];
  diagonal(w.Mss, d, NDOF);
  add_vector(st, w, RLV, RLVDB, d, 1.0f, LMS(ce), NDOF);
}

}  // namespace solver::continuum
