// TP formulation: stiffness pass, pore-stress update, volumetric matrix,
// residual loads and mass passes of the solid elements.
#include <cmath>
#include <cstring>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/element_fluid.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/continuum/mass_matrices.h"
#include "solver/core/continuum/joint_passes.h"
#include "solver/core/continuum/pass_helpers.h"
#include "solver/core/continuum/solid_element.h"
#include "solver/core/continuum/thin_layer.h"
#include "solver/core/continuum/transmitting_boundary.h"
#include "solver/core/material/props.h"

namespace solver::continuum {

using namespace detail;
using props::word;

// Takes elements through the stiffness pass and the mass pass of the TP formulation. The stiffness
// pass updates the pore stress, runs the element routine that suits the kind, assembles the
// matrices, and then forms and assembles the residual loads. The mass pass, which serves solids
// and shells, builds mass, damping, dashpot and seepage matrices, adds them to the global matrix
// when IREFM is not 0, and multiplies the same matrices by velocity and acceleration terms to get
// loads. Both passes share the work area, and the mass pass takes EKS, ESTIFF and DCEN as inputs,
// so the stiffness pass must have filled them for the same element.
void TPUPDPF(float* state, int /*IUPD*/, const float* UI, const double* UIDB, int, float& DPW, int NLNR, float M,
             float AM, int NGPS, int IACT, int NSTRES, float PROPS20, const StepWords& st, const CurrentElement& ce,
             ElementWork& w) {
  // Set before the early return, so an element with KF 1 hands a zero pore-stress change to its
  // caller.
  DPW = 0.0f;
  if (word(ce, er::KF) == 1) return;
  const int NNODE = word(ce, er::NNODE), NDOF = word(ce, er::NDOF);
  float du[60] = {}, dw[60] = {};
  // At IACT 2 both increments stay zero and the stored pore stress changes only if the cut-off
  // below applies.
  if (IACT != 2) {
    const bool rel = st.IRELSW == 1 && ce.PREV != nullptr;
    EXTRT(du, rel ? release_skeleton(ce) : LMS(ce), UI, UIDB, st.rc.IOPTDB, NDOF);
    EXTRT(dw, rel ? release_fluid(ce) : LMF(ce), UI, UIDB, st.rc.IOPTDB, NDOF);
  }
  const int INTR = word(ce, er::INTR), INTS = word(ce, er::INTS), INTT = word(ce, er::INTT);
  const int npt = point_count(ce.IELSHP, INTR, INTS, INTT);
  const int ncorner = ce.IELSHP == WEDGE ? 6 : ce.IELSHP == TETRAHEDRON ? 4 : 8;
  // Slots 2 onwards belong to integration points, but a rule may have fewer points than there are
  // slots. With NGPS 9, eight points fill slots 2 to 9, while a single point fills slot 2 only and
  // the remaining slots are left alone.
  const int last_point_slot = NGPS == 1 ? 1 : std::min(NGPS, npt + 1);
  float b[60];
  // The pore-stress increment is AM times the volume strain of the skeleton plus M times that of
  // the relative fluid displacement. With AM 50, M 100, a skeleton strain of -0.001 and no fluid
  // strain, it is -0.05, so compression makes the pore stress more negative.
  auto update = [&](int slot, const float* dn) {
    CALTT(b, dn, NNODE, 1);
    double ds = 0;
    for (int j = 0; j < NDOF; ++j) ds += static_cast<double>(b[j]) * (AM * du[j] + M * dw[j]);
    float* s = state + static_cast<std::size_t>(slot - 1) * NSTRES;
    const float fresh = s[6] + static_cast<float>(ds);
    // In a nonlinear run a pore stress that reaches zero or turns tensile is replaced by the
    // magnitude of PROPS20. From -0.02, an increment of 0.05 gives 0.03, which is not kept.
    s[6] = NLNR != 0 && fresh >= 0.0f ? std::fabs(PROPS20) : fresh;
    // DPW is the centre's increment before the cut-off, so it can differ from the change actually
    // stored in slot 1.
    if (slot == 1) DPW = static_cast<float>(ds);
  };
  THREED(ce.XEL, ce.YEL, ce.ZEL, 1, 1, 1, ce.ELREC, w.centre, 0, ce.IELSHP, st.IQUAD);
  update(1, w.centre.DNXYZ);
  if (last_point_slot >= 2) {
    THREED(ce.XEL, ce.YEL, ce.ZEL, INTR, INTS, INTT, ce.ELREC, w.points, 0, ce.IELSHP, st.IQUAD);
    for (int slot = 2; slot <= last_point_slot; ++slot) update(slot, w.points.DNXYZ + 60 * (slot - 2));
  }
  // The corner slots start after NGPS whatever the number of integration points, so unused point
  // slots do not shift them.
  THREEDN(ce.XEL, ce.YEL, ce.ZEL, INTR, INTS, INTT, ce.ELREC, w.corners, 0, ce.IELSHP, st.IQUAD);
  for (int k = 1; k <= ncorner; ++k) update(NGPS + k, w.corners.DNXYZ + 60 * (k - 1));
}

// Integrates the outer product of the volumetric strain vector with itself, without any modulus.
// Callers scale this one symmetric matrix differently for the skeleton, coupling and fluid blocks.
// Only the first NDOF columns are cleared and filled.
void ECTTX(float* FM, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const int NNODE = word(ce, er::NNODE), NDOF = word(ce, er::NDOF);
  const int np = THREED(ce.XEL, ce.YEL, ce.ZEL, word(ce, er::INTR), word(ce, er::INTS), word(ce, er::INTT),
                        ce.ELREC, w.points, 0, ce.IELSHP, st.IQUAD);
  zero(FM, LDE * NDOF);
  float b[60];
  for (int p = 0; p < np; ++p) {
    CALTT(b, w.points.DNXYZ + 60 * p, NNODE, 1);
    const float wp = w.points.WDETJ[p];
    for (int j = 0; j < NDOF; ++j) {
      const float f = wp * b[j];
      float* c = FM + LDE * j;
      for (int i = 0; i < NDOF; ++i) c[i] += f * b[i];
    }
  }
}

// Forms inertia, gravity and internal forces in one loop over the points, then adds the surface
// tractions to the skeleton part. The fluid part follows in a second loop, and both vectors are
// cleared first, so Rf is zero when KF is 1.
void TPELRLV(const float* state, int /*IUPD*/, const float*, int, float* Rs, float* Rf, int NGPS, float Ib, float If,
             float rho, float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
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
  // At |IBASE| 2 the base acceleration is left out here; the mass pass drives the base faces
  // through their dashpots instead.
  const bool base = std::abs(st.IBASE) != 2;
  const float ax = base ? st.base_acc[0] : 0.0f, ay = base ? st.base_acc[1] : 0.0f, az = base ? st.base_acc[2] : 0.0f;
  const float bx = ce.body[0], by = ce.body[1], bz = ce.body[2];
  const bool thermal = st.ITEMPL != 0 && ce.ITEMP != 0;
  const float f = st.GRVFAC;
  for (int p = 0; p < np; ++p) {
    const int h = NGPS == 1 ? 1 : p + 2;
    const float* s = state + static_cast<std::size_t>(h - 1) * NSTRES;
    const float* W = w.WRKIP.data() + 6 * h;
    float sg[6];
    residual_stress(s, W, KF, thermal, w.thermal.eT, sg);
    const float sx = sg[0], sy = sg[1], sz = sg[2], txy = sg[3], tyz = sg[4], tzx = sg[5];
    const float wp = w.points.WDETJ[p];
    const float* N = w.points.SHPN + 20 * p;
    const float* dn = w.points.DNXYZ + 60 * p;
    for (int j = 0; j < NNODE; ++j) {
      const float nx = dn[3 * j], ny = dn[3 * j + 1], nz = dn[3 * j + 2];
      const float fx = sx * nx + txy * ny + tzx * nz;
      const float fy = txy * nx + sy * ny + tyz * nz;
      const float fz = tzx * nx + tyz * ny + sz * nz;
      const float wn = wp * N[j];
      Rs[j] += -ax * rho * wn + bx * Ib * f * wn - fx * wp;
      Rs[NNODE + j] += -ay * rho * wn + by * Ib * f * wn - fy * wp;
      Rs[2 * NNODE + j] += -az * rho * wn + bz * Ib * f * wn - fz * wp;
      // The load vectors mix internal and external terms, so the internal forces are summed
      // separately for the release reactions.
      if (rel) {
        w.RELS[j] -= fx * wp;
        w.RELS[NNODE + j] -= fy * wp;
        w.RELS[2 * NNODE + j] -= fz * wp;
      }
    }
  }
  TractionInput tin{st.TRAC, st.NUMEST, ce.ELREC, ce.XEL, ce.YEL, ce.ZEL, ce.IELSHP, st.IQUAD, NNODE, st.TNEW,
                    st.history};
  ESTRS(Rs, tin);
  if (KF == 1) return;
  for (int p = 0; p < np; ++p) {
    const int h = NGPS == 1 ? 1 : p + 2;
    // Word 7 of the state is the pore stress, the only stress that acts on the fluid freedoms.
    const float s = state[static_cast<std::size_t>(h - 1) * NSTRES + 6];
    const float wp = w.points.WDETJ[p];
    const float* N = w.points.SHPN + 20 * p;
    const float* dn = w.points.DNXYZ + 60 * p;
    for (int j = 0; j < NNODE; ++j) {
      const float wn = wp * N[j];
      for (int d = 0; d < 3; ++d) {
        const float a = d == 0 ? ax : d == 1 ? ay : az;
        const float b = d == 0 ? bx : d == 1 ? by : bz;
        const float press = dn[3 * j + d] * s * wp;
        Rf[d * NNODE + j] += -press - a * rhof * wn + b * If * f * wn;
        if (rel) w.RELF[d * NNODE + j] -= press;
      }
    }
  }
}

// States are updated first, then matrices and finally loads, because each stage reads what the one
// before it wrote. IACT 1 stops after the state update.
void TPKSTIF(int NSYM, int NLNR, int IREFM, int NEQ, int /*MBAND*/, float* DCEN, float* DEPSC, float* state,
             const float* PROPS, const float* rec10, int rec11, const float* UI, const double* UIDB, float* RLV,
             double* RLVDB, float* STIFF, double* DSTIFF, int IUPD, int NGPS, int NEXTRA, int, int IACT, int NSTRES,
             float* EKS, double* ESTIFF, float* REACT, double* REACTDB, const StepWords& st,
             const CurrentElement& ce, ElementWork& w) {
  trace(st, ce, "BEG. in TPKSTIF: NSYM = ", NSYM);
  const int KS = word(ce, er::KS), KF = word(ce, er::KF), NDOF = word(ce, er::NDOF);
  refuse_unbuilt(KS, &st.shell);
  const bool is_layer = thin_layer(KS, PROPS);
  const bool is_joint = joint(KS) && !is_layer;
  const bool is_shell = shell(KS);
  const bool has_routine = solid(KS) || joint(KS);
  // Kinds 10 to 16 are left out of everything that integrates over a volume: density, FM,
  // pore-fluid blocks and volume loads.
  const bool volumetric = KS < 10 || KS > 16;
  // J scales the residual at assembly. It stays 1 unless the property set names a history, which
  // is then evaluated at the new time.
  float J = 1.0f;
  if (word(PROPS, props::IPHIS) >= 1.0f) J = st.history(static_cast<int>(word(PROPS, props::IPHIS)), st.TNEW);
  const int IPCRV = static_cast<int>(word(PROPS, props::IPCRV));
  zero(w.RELS, 60);
  zero(w.RELF, 60);
  // Cleared for each element, since RMODE is added to the residual whenever this flag is set and
  // could otherwise come from an earlier element.
  w.mode_loads = false;
  float rho = 0, rhof = 0, n = 0;
  // With IPCRV 0 and a factor other than 1 the element routine is skipped, yet the loads of the
  // stored stresses are still formed. At J = 0.4 they enter with 40 percent of their size.
  if (IPCRV != 0 || J == 1.0f) {
    float BKS = 0.0f, DPW = 0.0f;
    if (KF == 0) {
      // The porosity n is not known yet, so -1 is passed in its place; the later call uses the n
      // that ELDEN returned. The pore stress must be updated before the element routine, which
      // takes DPW as an argument.
      const Moduli m = moduli(state, PROPS, IUPD, -1.0f, st, ce);
      BKS = m.Ks;
      TPUPDPF(state, IUPD, UI, UIDB, 0, DPW, NLNR, m.M, m.AM, NGPS, IACT, NSTRES, word(PROPS, props::SUCTION), st, ce,
              w);
    }
    trace(st, ce, "A TPUPDPF in TPKSTIF: NSYM = ", NSYM);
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
    trace(st, ce, "AF ELSDK in TPKSTIF: NSYM = ", NSYM);
    if (IACT == 1) return;
    if (IREFM != 0) {
      const bool bvis = st.BVISQ != 0.0f || st.BVISL != 0.0f;
      Moduli m;
      if (volumetric && (KF == 0 || bvis)) {
        ELDEN(state, PROPS, IUPD, KS, KF, rhof, rho, n, st, ce, w);
        ECTTX(w.FM, st, ce, w);
        if (KF == 0) m = moduli(state, PROPS, IUPD, n, st, ce);
      }
      trace(st, ce, "BF MATASM in TPKSTIF: NSYM = ", NSYM);
      if (KS < 7 || is_shell) assemble(st, w, STIFF, DSTIFF, ESTIFF, 1.0, LMS(ce), LMS(ce), NDOF, NDOF, NSYM);
      if (volumetric && bvis) {
        const float ev = DEPSC[0] + DEPSC[1] + DEPSC[2];
        const float L = solver::runctl::elrec::real_word(ce.ELREC, er::ELSIZE);
        const float dt = st.DT;
        // The quadratic part acts only while the volume shrinks. A strain of -0.001 with rho 2, L
        // 1, BVISQ 2 and dt 0.01 gives 0.001 x 2 x 4 / 0.0001 = 80.
        const float q2 = ev < 0.0f ? std::fabs(ev) * rho * (L * st.BVISQ) * (L * st.BVISQ) / (dt * dt) : 0.0f;
        const float Kb = state[7];
        // The linear part uses the wave speed from the bulk modulus in word 8 of slot 1, and the
        // guards keep the root real. BVISL 0.1, L 1, rho 2, Kb 200 and dt 0.01 give 0.1 x 2 x 10 /
        // 0.01 = 200.
        const float q1 = KS != -1 && Kb > 0.0f && rho > 0.0f ? st.BVISL * L * rho * std::sqrt(Kb / rho) / dt : 0.0f;
        add_matrix(st, w, STIFF, DSTIFF, w.FM, q2 + q1, LMS(ce), LMS(ce), NDOF, NSYM);
      }
      if (volumetric && KF == 0) {
        // The four blocks are the stiffness counterpart of the pore-stress update: AM and M match
        // its two terms, and the coupling is assembled once for each order of the freedom lists.
        add_matrix(st, w, STIFF, DSTIFF, w.FM, m.AAM, LMS(ce), LMS(ce), NDOF, NSYM);
        assemble(st, w, STIFF, DSTIFF, w.FM, m.AM, LMS(ce), LMF(ce), NDOF, NDOF, NSYM);
        assemble(st, w, STIFF, DSTIFF, w.FM, m.AM, LMF(ce), LMS(ce), NDOF, NDOF, NSYM);
        add_matrix(st, w, STIFF, DSTIFF, w.FM, m.M, LMF(ce), LMF(ce), NDOF, NSYM);
      }
    }
  } else {
    // The element routine does not run: nothing of another element's
    // matrices or strains is left for the mass pass.
    no_element_routine(DCEN, DEPSC, EKS, ESTIFF);
    // The residual below still adds the WRKIP words and thermal strains to the stored stresses, so
    // values from another element would become loads here.
    std::fill(w.WRKIP.begin(), w.WRKIP.end(), 0.0f);
    w.thermal = ThermalStrains{};
    // A shell's residual is its element routine's: none is formed, so the
    // shell adds nothing (no other element's vector is assembled).
    zero(w.RE, 60);
    if (IACT == 1) return;  // a removed element contributes nothing
  }
  // Residual loads.
  zero(w.Rs, 60);
  zero(w.Rf, 60);
  if (volumetric) {
    float Ib = 0.0f, If = 0.0f;
    if (KS < 7) {
      ELDEN(state, PROPS, IUPD, KS, KF, rhof, rho, n, st, ce, w);
      if (st.NRAMP != 0) {
        // The ratio GAMMA_F / RHO_F is the gravity acceleration, which turns the density into a
        // unit weight: rho 2, GAMMA_F 10 and RHO_F 1 give 20. Without a ramp Ib and If stay zero
        // and gravity adds no load.
        Ib = rho * word(PROPS, props::GAMMA_F) / word(PROPS, props::RHO_F);
        ELDENF(state, PROPS, IUPD, KF, If);
      }
    }
    if (is_joint) JTPELRLV(state, w.Rs, NGPS, NSTRES, word(PROPS, props::joint::TJ), st, ce, w);
    else if (is_layer) TTPELRLV(state, IUPD, rec10, rec11, w.Rs, w.Rf, NGPS, Ib, If, rho, rhof, NSTRES, st, ce, w);
    else if (has_routine) TPELRLV(state, IUPD, rec10, rec11, w.Rs, w.Rf, NGPS, Ib, If, rho, rhof, NSTRES, st, ce, w);
    // The modes' own residual, condensed onto the nodes.
    if (w.mode_loads)
      for (int j = 0; j < 24; ++j) w.Rs[j] += static_cast<float>(w.RMODE[j]);
    // A joint with pore fluid: the loads of its volume follow its own.
    if (is_joint && KF == 0) {
      // The joint's own loads are assembled now because w.Rs is handed on to WTPELRLV and
      // assembled once more below. RLV thus receives two separate additions.
      add_vector(st, w, RLV, RLVDB, w.Rs, J, LMS(ce), NDOF);
      WTPELRLV(state, w.Rs, w.Rf, NGPS, Ib, If, rho, rhof, NSTRES, st, ce, w);
    }
  }
  trace(st, ce, "A TPELRLV in TPKSTIF: NSYM = ", NSYM);
  if (is_shell) {
    // A shell's loads come from w.RE and not from w.Rs, which is why the skipped branch above has
    // to clear it.
    add_vector(st, w, RLV, RLVDB, w.RE, static_cast<double>(J), LMS(ce), NDOF);
    if (st.IRELSW == 1 && ce.PREV != nullptr) add_release(st, w, REACT, REACTDB, w.RELS, -1.0f, release_skeleton(ce), 60);
  }
  if (has_routine) {
    add_vector(st, w, RLV, RLVDB, w.Rs, J, LMS(ce), NDOF);
    if (KF == 0) add_vector(st, w, RLV, RLVDB, w.Rf, J, LMF(ce), NDOF);
    if (st.IRELSW == 1 && ce.PREV != nullptr) {
      add_release(st, w, REACT, REACTDB, w.RELS, -1.0f, release_skeleton(ce), 60);
      if (KF != 1) add_release(st, w, REACT, REACTDB, w.RELF, -1.0f, release_fluid(ce), 60);
    }
  }
  trace(st, ce, "END in TPKSTIF: NSYM = ", NSYM);
}

namespace {

// Steps 1-5 of the TP mass passes: matrices and their assembly. Returns
// false when the pass adds nothing more.
struct MassSetup {
  // ae and be are the mass- and stiffness-proportional damping factors, already scaled by the
  // element's xi. The matrix stage fills this record and the load stage reads it, so both use the
  // same values.
  float ae = 0, be = 0, rho = 0, rhof = 0, n = 0;
  int np = 0;
  bool dashpots = false;  // ELTBS formed the boundary matrices in this call
};

// The shell's lumped mass (24 freedoms, dry) and its assembly with the
// stiffness-proportional damping of the shell's own stiffness.
bool shell_mass_matrices(const float* PROPS, const double* ESTIFF, int IREFM, int IANAL, int NSYM, float* GK, double* GKDB, float RFAC,
                         const StepWords& st, const CurrentElement& ce, ElementWork& w, MassSetup& ms) {
  const int NDOF = word(ce, er::NDOF);
  ms.ae = st.ADAMP * ce.xi;
  ms.be = st.BDAMP * ce.xi;
  zero(w.Mss, LDE * LDE);
  // True is returned even when no mass is formed, so the load stage still runs. Mss was cleared
  // just before, so its products are then zero.
  if (!(RFAC >= 1.0f && IANAL == 3)) return true;
  st.shell.mass(PROPS, w.Mss, w.EMASSD, ce);
  if (IREFM != 0) {
    const auto& ic = st.intcon;
    // Mass and mass-proportional damping share one matrix, so their factors are added: a0 4, c4 2
    // and ae 0.1 give 4.2.
    assemble(st, w, GK, GKDB, w.EMASSD, static_cast<double>(ic.a0 + ic.c4 * ms.ae), LMS(ce), LMS(ce), NDOF, NDOF,
             NSYM);
    // The shell's stiffness of this iteration (formed whenever BDAMP is not 0).
    if (ms.be != 0.0f)
      assemble(st, w, GK, GKDB, ESTIFF, static_cast<double>(ic.c4 * ms.be), LMS(ce), LMS(ce), NDOF, NDOF, NSYM);
  }
  return true;
}

// Leaves the matrices in the work area for the load stage and adds them to the global matrix only
// when IREFM is not 0. A false return tells the caller to skip the loads as well.
bool tp_mass_matrices(float* state, const float* PROPS, int IPASSD, int IREFM, int IANAL, const float* VELO,
                      const double* VELODB, int NSYM, float* GK, double* GKDB, float RFAC, const float* DCEN,
                      const float* EKS, const double* ESTIFF, const StepWords& st, const CurrentElement& ce,
                      ElementWork& w, MassSetup& ms) {
  if (IANAL == 1) return false;
  const int KS = word(ce, er::KS), KF = word(ce, er::KF), NDOF = word(ce, er::NDOF), NNODE = word(ce, er::NNODE);
  refuse_unbuilt(KS, &st.shell);
  if (shell(KS)) return shell_mass_matrices(PROPS, ESTIFF, IREFM, IANAL, NSYM, GK, GKDB, RFAC, st, ce, w, ms);
  if (!solid(KS)) return false;  // joints and thin layers have no mass pass
  ms.ae = st.ADAMP * ce.xi;
  ms.be = st.BDAMP * ce.xi;
  ELDEN(state, PROPS, IPASSD, KS, KF, ms.rhof, ms.rho, ms.n, st, ce, w);
  float kinv[6] = {};
  // The seepage matrix needs the inverse permeability. PERMB receives the velocities, so this has
  // to come before TPELH.
  if (KF == 0) {
    float k = 0;
    PERMB(state, PROPS, IPASSD, VELO, VELODB, k, st, ce);
    inverse_permeability(PROPS, k, kinv);
  }
  ms.np = THREED(ce.XEL, ce.YEL, ce.ZEL, word(ce, er::INTR), word(ce, er::INTS), word(ce, er::INTT), ce.ELREC,
                 w.points, 0, ce.IELSHP, st.IQUAD);
  const auto& ic = st.intcon;
  const std::int32_t* slots = ce.ELREC + (er::NODE - 1);
  zero(w.Mss, LDE * NDOF);
  zero(w.Msf, LDE * NDOF);
  zero(w.Mfs, LDE * NDOF);
  zero(w.Mff, LDE * NDOF);
  zero(w.H, LDE * NDOF);
  if (RFAC >= 1.0f && IANAL == 3) {
    MASSM(w.Mss, w.Msf, w.Mfs, w.Mff, w.points.SHPN, w.points.WDETJ, ce.mt, ms.rho, ms.rhof, ms.n, NNODE, NDOF,
          ms.np, KF, IANAL, slots);
    // The counter sits in the shared work area, so it is reset here for elements that have no
    // transmitting face.
    w.nbase = 0;
    if (word(ce, er::TBFACE) > 0 && DCEN != nullptr) {
      ELTBS(w.Cb, w.Css, w.Csf, w.Cfs, w.Cff, PROPS, DCEN, ms.rho, w.nbase, st, ce);
      ms.dashpots = true;
    }
    if (IREFM != 0) {
      // Dashpot forces follow velocity and therefore take a1, while the mass matrices below take
      // a0.
      if (ms.dashpots) {
        add_matrix(st, w, GK, GKDB, w.Css, ic.a1, LMS(ce), LMS(ce), NDOF, NSYM);
        if (KF == 0) {
          add_matrix(st, w, GK, GKDB, w.Cff, ic.a1, LMF(ce), LMF(ce), NDOF, NSYM);
          assemble(st, w, GK, GKDB, w.Csf, ic.a1, LMS(ce), LMF(ce), NDOF, NDOF, NSYM);
          assemble(st, w, GK, GKDB, w.Cfs, ic.a1, LMF(ce), LMS(ce), NDOF, NDOF, NSYM);
        }
      }
      add_matrix(st, w, GK, GKDB, w.Mss, ic.a0 + ic.c4 * ms.ae, LMS(ce), LMS(ce), NDOF, NSYM);
      if (ms.be != 0.0f) add_matrix(st, w, GK, GKDB, EKS, ic.c4 * ms.be, LMS(ce), LMS(ce), NDOF, NSYM);
      if (KF == 0) {
        add_matrix(st, w, GK, GKDB, w.Mff, ic.a0, LMF(ce), LMF(ce), NDOF, NSYM);
        assemble(st, w, GK, GKDB, w.Msf, ic.a0, LMS(ce), LMF(ce), NDOF, NDOF, NSYM);
        assemble(st, w, GK, GKDB, w.Mfs, ic.a0, LMF(ce), LMS(ce), NDOF, NDOF, NSYM);
      }
    }
  }
  // Seepage stands outside the mass condition, so it acts for each IANAL that gets this far and
  // for RFAC below 1. The load stage ends with the matching term.
  if (KF == 0) {
    TPELH(w.H, w.points.SHPN, w.points.WDETJ, ms.np, kinv[0], kinv[1], kinv[2], kinv[3], kinv[4], kinv[5], NDOF,
          NNODE);
    if (IREFM != 0) add_matrix(st, w, GK, GKDB, w.H, ic.a1, LMF(ce), LMF(ce), NDOF, NSYM);
  }
  return true;
}

// Steps 6-9 in precision T: effective loads from velocities and accelerations.
template <class T>
void tp_mass_loads(const IntegrationConstants<T>& ic, const MassSetup& ms, int IANAL, const float* VELO,
                   const double* VELODB, float* RLV, double* RLVDB, const float* ACCE, const double* ACCEDB,
                   float RFAC, const float* EKS, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const int KF = word(ce, er::KF), NDOF = word(ce, er::NDOF), NNODE = word(ce, er::NNODE);
  T vs[60], as[60], vf[60], af[60], y[5][60], yb[60] = {}, out[60];
  auto gather = [&](T* e, const std::int32_t* lm, const float* v, const double* dv) {
    // T selects both the gathering routine and the arithmetic, so the double-precision pass does
    // not round velocities to single on the way in.
    if constexpr (sizeof(T) == 4) EXTRT(e, lm, v, dv, st.rc.IOPTDB, NDOF);
    else DBEXTRT(e, lm, v, dv, st.rc.IOPTDB, NDOF);
  };
  gather(vs, LMS(ce), VELO, VELODB);
  gather(as, LMS(ce), ACCE, ACCEDB);
  gather(vf, LMF(ce), VELO, VELODB);
  gather(af, LMF(ce), ACCE, ACCEDB);
  const T ae = ms.ae;
  for (int j = 0; j < NDOF; ++j) {
    // Mss is later multiplied by a0, so the damping part is divided by it here. With a0 4, c6 0.5,
    // c7 1 and ae 0.1 the velocity factor is 0.475, and 4 x 0.475 = 1.9 equals a0 c6 - ae c7.
    y[0][j] = (ic.c6 - ae * ic.c7 / ic.a0) * vs[j] + (ic.c8 - ae * ic.c9 / ic.a0) * as[j];
    // Rows 1 and 2 serve the coupling and fluid masses, which carry no proportional damping. Rows
    // 3 and 4 serve the matrices that act on velocity.
    y[1][j] = ic.c6 * vs[j] + ic.c8 * as[j];
    y[2][j] = ic.c6 * vf[j] + ic.c8 * af[j];
    y[3][j] = ic.c10 * vs[j] + ic.c11 * as[j];
    y[4][j] = ic.c10 * vf[j] + ic.c11 * af[j];
  }
  bool has_yb = false;
  // Position of direction d of node slot a: direction blocks, or a shell's
  // translations node by node (six freedoms a node).
  const bool sh = shell(word(ce, er::KS));
  const int nslot = sh ? 4 : NNODE;
  // For d = 1 and a = 2 an eight-node solid uses index 10 and a shell index 13. The shell's
  // rotations are never addressed and keep the zero from the initialisation.
  auto pos = [&](int d, int a) { return sh ? 6 * a + d : d * NNODE + a; };
  // Mass-proportional damping gets a base-velocity term in two cases: a negative IBASE fills x
  // only, from base_ref_vel, and IBASE 1 fills all three directions with the opposite sign.
  if (ae != T(0)) {
    if (st.IBASE < 0) {
      for (int a = 0; a < nslot; ++a) yb[pos(0, a)] = ae * T(st.base_ref_vel);
      has_yb = true;
    } else if (st.IBASE == 1) {
      for (int d = 0; d < 3; ++d)
        for (int a = 0; a < nslot; ++a) yb[pos(d, a)] = -ae * T(st.base_vel[d]);
      has_yb = true;
    }
  }
  // out = M v, added with factor fac at lm.
  auto product = [&](const float* Mx, const T* v, T fac, const std::int32_t* lm) {
    // The matrices are single precision in both cases; only the vector and the product are in T.
    // The factor is applied when the result is added to the load vector.
    if constexpr (sizeof(T) == 4) {
      EMMULT(Mx, LDE, NDOF, NDOF, v, LDE, 0, 1, 1.0f, out);
      add_vector(st, w, RLV, RLVDB, out, fac, lm, NDOF);
    } else {
      DBMULT(Mx, LDE, NDOF, NDOF, v, LDE, 0, 1, 1.0, out);
      add_vector(st, w, RLV, RLVDB, out, fac, lm, NDOF);
    }
  };
  if (RFAC >= 1.0f && IANAL != 2) {
    product(w.Mss, y[0], ic.a0, LMS(ce));
    if (has_yb) product(w.Mss, yb, T(1), LMS(ce));
    if (ms.be != 0.0f) product(EKS, y[3], ic.a1 * T(ms.be), LMS(ce));
    // The flag guards the dashpot matrices, which are formed only for elements with a transmitting
    // face; without it another element's matrices could be used.
    if (ms.dashpots) {
      product(w.Css, y[3], ic.a1, LMS(ce));
      // Base faces driven through their dashpots: the base velocity.
      if (std::abs(st.IBASE) == 2 && w.nbase > 0) {
        T yt[60] = {};
        for (int d = 0; d < 3; ++d)
          for (int a = 0; a < NNODE; ++a) yt[d * NNODE + a] = T(st.base_vel[d]);
        product(w.Cb, yt, T(1), LMS(ce));
      }
    }
    if (KF == 0) {
      product(w.Msf, y[2], ic.a0, LMS(ce));
      product(w.Mfs, y[1], ic.a0, LMF(ce));
      product(w.Mff, y[2], ic.a0, LMF(ce));
      if (ms.dashpots) {
        product(w.Csf, y[4], ic.a1, LMS(ce));
        product(w.Cfs, y[3], ic.a1, LMF(ce));
        product(w.Cff, y[4], ic.a1, LMF(ce));
      }
    }
  }
  if (KF == 0) product(w.H, y[4], ic.a1, LMF(ce));
}

}  // namespace

// The matrix stage must come first, because the load stage multiplies the matrices it leaves in
// the work area.
void TPMASS(float* state, const float* PROPS, int IPASSD, int IREFM, const float*, const double*, int IANAL,
            const float* VELO, const double* VELODB, int, int, int NSYM, float* GK, double* GKDB, float* RLV,
            double* RLVDB, const float* ACCE, const double* ACCEDB, int, float RFAC, const float* DCEN,
            const float* EKS, const double* ESTIFF, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  MassSetup ms;
  if (!tp_mass_matrices(state, PROPS, IPASSD, IREFM, IANAL, VELO, VELODB, NSYM, GK, GKDB, RFAC, DCEN, EKS, ESTIFF, st,
                        ce, w, ms))
    return;
  tp_mass_loads<float>(st.intcon, ms, IANAL, VELO, VELODB, RLV, RLVDB, ACCE, ACCEDB, RFAC, EKS, st, ce, w);
}

// Differs from the single-precision pass only in the load stage, which uses dintcon. The global
// matrix still gets its factors from intcon.
void DBTPMASS(float* state, const float* PROPS, int IPASSD, int IREFM, const float*, const double*, int IANAL,
              const float* VELO, const double* VELODB, int, int, int NSYM, float* GK, double* GKDB, float* RLV,
              double* RLVDB, const float* ACCE, const double* ACCEDB, int, float RFAC, const float* DCEN,
              const float* EKS, const double* ESTIFF, const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  MassSetup ms;
  if (!tp_mass_matrices(state, PROPS, IPASSD, IREFM, IANAL, VELO, VELODB, NSYM, GK, GKDB, RFAC, DCEN, EKS, ESTIFF, st,
                        ce, w, ms))
    return;
  tp_mass_loads<double>(st.dintcon, ms, IANAL, VELO, VELODB, RLV, RLVDB, ACCE, ACCEDB, RFAC, EKS, st, ce, w);
}

}  // namespace solver::continuum
