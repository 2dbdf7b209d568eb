// The mass passes of the 2D continuum elements: TP (Newmark with Wilson's
// theta, single- or double-precision loads), EP (central differences,
// lumped) and the lumped mass of the eigen runs.
#include <cstdlib>

#include "solver/core/continuum/element_utils.h"
#include "solver/plane/continuum/dashpots.h"
#include "solver/plane/continuum/fluid.h"
#include "solver/plane/continuum/mass.h"
#include "solver/plane/continuum/pass_helpers.h"
#include "solver/plane/continuum/passes.h"
#include "solver/plane/continuum/skew.h"

namespace solver::plane::continuum {

using namespace detail;

namespace {

// What the matrix steps of a mass pass leave for its load steps.
struct MassSetup {
  float alpha = 0, beta = 0;  // Rayleigh pair of the element
  float rho = 0, rhof = 0, n = 0;
  float A1 = 0, A2 = 0, A3 = 0;  // flow coefficients
  int np = 0;
  bool dashpots = false;  // ELTBS formed the side matrices in this call
};

// Densities, permeability and geometry of both mass passes; the mass,
// flow and dashpot arrays zeroed.
MassSetup mass_setup(float* state, const float* PROPS, int IUPD, int ISTYP, const float* V, const double* DV,
                     const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  refuse_joint_kind(ce.KS);
  MassSetup ms;
  ms.alpha = st.ADAMP * ce.DAMPF;
  ms.beta = st.BDAMP * ce.DAMPF;
  ELDEN(state, PROPS, IUPD, ISTYP, ce, ce.KF, ms.rhof, ms.rho, ms.n, st, w.g);
  // With any other KF the coefficients keep their 0, which does no harm because every use of EH in
  // these passes sits behind the same KF test.
  if (ce.KF == 0) {
    const float k = PERMB(state, PROPS, IUPD, ISTYP, V, DV, ce.LMF, ce, st);
    flow_coefficients(PROPS, k, ms.A1, ms.A2, ms.A3);
  }
  int nn = 0;
  ms.np = TWOD(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, 0);
  // ElementWork gives these arrays no initialiser and they outlive one element. The load steps
  // multiply by the mass blocks whenever IANAL is not 2, yet the blocks are formed only for IANAL
  // 3, so without this a pass could load stale values. 256 is the full 16 x 16 size.
  for (float* a : {w.EM, w.EMF, w.EMFT, w.EMW, w.EH, w.CTB_B, w.CTB_UU, w.CTB_UW, w.CTB_WU, w.CTB_WW}) zero(a, 256);
  // base_vectors reads this count even when ELTBS was not called, so it must not carry over from
  // an earlier element.
  w.nbase = 0;
  return ms;
}

// The dashpots of the element's transmitting sides, and the skew turns of
// the mass blocks and of the dashpots (formed in x, y like the masses).
void sides_and_skew(const float* PROPS, const float* D, MassSetup& ms, const StepWords& st, const CurrentElement& ce,
                    ElementWork& w) {
  const int ND = 2 * ce.NNODE;
  if (ce.SIDES[0] > 0) {
    ELTBS(w.CTB_B, w.CTB_UU, w.CTB_UW, w.CTB_WU, w.CTB_WW, PROPS, D, ms.rho, w.nbase, ce, st);
    ms.dashpots = true;
  }
  if (ce.ISKEW != 1) return;
  // Mode 3 goes to the blocks whose rows and columns belong to the same phase. Such a block is
  // skipped when ISKM turns only the other phase: 1 leaves the skeleton block EM alone, 2 leaves
  // the fluid block EMW alone.
  if (ce.ISKM != 1) skew(w.EM, ND, 3, ce);
  if (ce.KF != 1) {
    // EMF has skeleton rows and fluid columns, so an ISKM that turns one phase touches only one of
    // its two sides. EMFT has them swapped, hence its own mode.
    skew(w.EMF, ND, coupling_mode(ce.ISKM), ce);
    skew(w.EMFT, ND, transposed_mode(ce.ISKM), ce);
    if (ce.ISKM != 2) skew(w.EMW, ND, 3, ce);
  }
  if (!ms.dashpots) return;
  if (ce.ISKM != 1) {
    skew(w.CTB_UU, ND, 3, ce);
    // CTB_B multiplies the base velocity, which base_vectors turns under the same ISKEW and ISKM
    // test; the two conditions must stay alike.
    skew(w.CTB_B, ND, 3, ce);
  }
  if (ce.KF != 1) {
    skew(w.CTB_UW, ND, coupling_mode(ce.ISKM), ce);
    skew(w.CTB_WU, ND, transposed_mode(ce.ISKM), ce);
    if (ce.ISKM != 2) skew(w.CTB_WW, ND, 3, ce);
  }
}

// Base input vectors: g (Rayleigh mass term of the base velocity) and v
// (the base velocity of the base sides' dashpots, |TBMODE| 2).
template <class T>
struct BaseVectors {
  T g[16] = {}, v[16] = {};
  bool has_g = false, has_v = false;
};
// Chooses the vectors from TBMODE: a negative mode puts alpha VBREF on the x entries and leaves y
// at 0, mode 1 puts -alpha VBX and -alpha VBY on x and y, and modes 2 and -2 fill v if the element
// has base sides. Mode -2 can therefore set both. With alpha 0.5, mode 1 and VBX 2, each x entry
// of g is -1.
template <class T>
BaseVectors<T> base_vectors(float alpha, const StepWords& st, const CurrentElement& ce, const ElementWork& w) {
  BaseVectors<T> b;
  const int NNODE = ce.NNODE;
  if (alpha != 0.0f && st.TBMODE < 0) {
    for (int a = 0; a < NNODE; ++a) b.g[a] = T(alpha) * T(st.VBREF);
    b.has_g = true;
  } else if (alpha != 0.0f && st.TBMODE == 1) {
    for (int a = 0; a < NNODE; ++a) {
      b.g[a] = -T(alpha) * T(st.VBX);
      b.g[NNODE + a] = -T(alpha) * T(st.VBY);
    }
    b.has_g = true;
  }
  if (std::abs(st.TBMODE) == 2 && w.nbase > 0) {
    for (int a = 0; a < NNODE; ++a) {
      b.v[a] = T(st.VBX);
      b.v[NNODE + a] = T(st.VBY);
    }
    b.has_v = true;
  }
  // At skewed nodes the skeleton blocks they multiply are in the skewed
  // axes: so are the vectors.
  if (ce.ISKEW == 1 && ce.ISKM != 1)
    for (T* v : {b.g, b.v}) {
      if constexpr (sizeof(T) == 4) MSKEW(v, LD, NNODE, 1, ce.ISK1, ce.ISK2, ce.ISK3, 2, ce.CSK, ce.SSK);
      else MSKEW_E(v, LD, NNODE, 1, ce.ISK1, ce.ISK2, ce.ISK3, 2, ce.CSK, ce.SSK);
    }
  return b;
}

// The load steps of the TP mass passes in precision T.
template <class T>
void tp_mass_loads(const IntegrationConstants<T>& ic, const MassSetup& ms, int IANAL, const float* V, const double* DV,
                   float* R, double* DR, const float* A, const double* DA, float RAMPF, const float* ESTIF,
                   const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  const int ND = 2 * ce.NNODE;
  T vs[16], as[16], vf[16], af[16];
  auto gather = [&](T* e, const std::int32_t* lm, const float* v, const double* dv) {
    if constexpr (sizeof(T) == 4) solver::continuum::EXTRT(e, lm, v, dv, st.IOPTDB, ND);
    else solver::continuum::DBEXTRT(e, lm, v, dv, st.IOPTDB, ND);
  };
  gather(vs, ce.LM, V, DV);
  gather(as, ce.LM, A, DA);
  gather(vf, ce.LMF, V, DV);
  gather(af, ce.LMF, A, DA);
  const T a = T(ms.alpha);
  T Ps[16], Qs[16], Qf[16], Ds[16], Df[16];
  for (int j = 0; j < ND; ++j) {
    // Dividing by a0 cancels the a0 that product applies to Ps later, so inertia and Rayleigh mass
    // damping share one multiplication by EM: the load is a0 Qs - alpha (c7 v + c9 a). With beta
    // 1/4, gamma 1/2, theta 1, tau = DT = 1 and alpha 0.2, a0 is 4, c7 is -1 and c9 is 0, which
    // gives 4.2 v + a.
    Ps[j] = (ic.c6 - a * ic.c7 / ic.a0) * vs[j] + (ic.c8 - a * ic.c9 / ic.a0) * as[j];
    Qs[j] = ic.c6 * vs[j] + ic.c8 * as[j];
    Qf[j] = ic.c6 * vf[j] + ic.c8 * af[j];
    Ds[j] = ic.c10 * vs[j] + ic.c11 * as[j];
    Df[j] = ic.c10 * vf[j] + ic.c11 * af[j];
  }
  const BaseVectors<T> base = base_vectors<T>(ms.alpha, st, ce, w);
  T out[16];
  // Forms M x in the shared buffer out, then adds fac times it to the equations in lm. The lm
  // given must match the rows of M, so EMF goes to LM and EMFT to LMF.
  auto product = [&](const float* M, const T* x, T fac, const std::int32_t* lm) {
    if constexpr (sizeof(T) == 4) solver::continuum::EMMULT(M, LD, ND, ND, x, LD, 0, 1, 1.0f, out);
    else solver::continuum::DBMULT(M, LD, ND, ND, x, LD, 0, 1, 1.0, out);
    add_vector(st, w, R, DR, out, fac, lm, ND);
  };
  if (RAMPF >= 1.0f && IANAL != 2) {
    product(w.EM, Ps, ic.a0, ce.LM);
    if (base.has_g) product(w.EM, base.g, T(1), ce.LM);
    if (ms.beta != 0.0f) product(ESTIF, Ds, ic.a1 * T(ms.beta), ce.LM);
    if (ms.dashpots) product(w.CTB_UU, Ds, ic.a1, ce.LM);
    if (base.has_v) product(w.CTB_B, base.v, T(1), ce.LM);
    if (ce.KF == 0) {
      product(w.EMF, Qf, ic.a0, ce.LM);
      product(w.EMFT, Qs, ic.a0, ce.LMF);
      product(w.EMW, Qf, ic.a0, ce.LMF);
      if (ms.dashpots) {
        product(w.CTB_UW, Df, ic.a1, ce.LM);
        product(w.CTB_WU, Ds, ic.a1, ce.LMF);
        product(w.CTB_WW, Df, ic.a1, ce.LMF);
      }
    }
  }
  // The flow term also acts during the ramp and for IANAL 2, so it stands outside the test above,
  // as does the assembly of EH in tp_mass.
  if (ce.KF == 0) product(w.EH, Df, ic.a1, ce.LMF);
}

// The TP mass passes: the matrix steps in single precision, the loads in T.
template <class T>
void tp_mass(const IntegrationConstants<T>& lic, float* state, const float* PROPS, int IUPD, int ISTYP, int IFORM,
             int IANAL, const float* V, const double* DV, int NSYM, float* STIFF, double* DSTIFF, float* R,
             double* DR, const float* A, const double* DA, float RAMPF, const float* D, const float* ESTIF,
             const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  if (IANAL == 1) return;
  MassSetup ms = mass_setup(state, PROPS, IUPD, ISTYP, V, DV, st, ce, w);
  const int ND = 2 * ce.NNODE;
  const auto& ic = st.intcon;
  auto add = [&](const float* M, float fac, const std::int32_t* lr, const std::int32_t* lc) {
    assemble(st, w, STIFF, DSTIFF, M, fac, lr, lc, ND, ND, NSYM);
  };
  if (RAMPF >= 1.0f && IANAL == 3) {
    MASSM(w.EM, w.EMF, w.EMFT, w.EMW, w.g.HSHP, w.g.WIP, ce.ICONS, ms.rho, ms.rhof, ms.n, ce.NNODE, ND, ms.np, ce.KF,
          IANAL, ce.NODES);
    // The turns come after MASSM, which zeroes and forms its blocks in x, y, and before both
    // assembly and loads, so that matrix and right-hand side use the same axes.
    sides_and_skew(PROPS, D, ms, st, ce, w);
    // IFORM 0 skips only the assembly; the blocks are formed regardless because tp_mass_loads
    // multiplies by them.
    if (IFORM != 0) {
      // The matrix share of inertia and Rayleigh mass damping; with the constants of the Ps
      // example c4 is 2, so the factor is 4 + 0.2 * 2 = 4.4.
      add(w.EM, ic.a0 + ms.alpha * ic.c4, ce.LM, ce.LM);
      if (ms.beta != 0.0f) add(ESTIF, ms.beta * ic.c4, ce.LM, ce.LM);
      if (ms.dashpots) add(w.CTB_UU, ic.a1, ce.LM, ce.LM);
      if (ce.KF == 0) {
        add(w.EMW, ic.a0, ce.LMF, ce.LMF);
        add(w.EMF, ic.a0, ce.LM, ce.LMF);
        add(w.EMFT, ic.a0, ce.LMF, ce.LM);
        if (ms.dashpots) {
          add(w.CTB_WW, ic.a1, ce.LMF, ce.LMF);
          add(w.CTB_UW, ic.a1, ce.LM, ce.LMF);
          add(w.CTB_WU, ic.a1, ce.LMF, ce.LM);
        }
      }
    }
  }
  if (ce.KF == 0) {
    TPELH(w.EH, w.g.HSHP, w.g.WIP, ms.np, ms.A1, ms.A2, ms.A3, ND, ce.NNODE);
    // sides_and_skew does not turn EH, which is formed only now; being fluid on both sides, it is
    // left alone when ISKM is 2.
    if (ce.ISKEW == 1 && ce.ISKM != 2) skew(w.EH, ND, 3, ce);
    if (IFORM != 0) add(w.EH, ic.a1, ce.LMF, ce.LMF);
  }
  tp_mass_loads<T>(lic, ms, IANAL, V, DV, R, DR, A, DA, RAMPF, ESTIF, st, ce, w);
}

}  // namespace

void TPMASS(float* state, const float* PROPS, int IUPD, int ISTYP, int IFORM, int IANAL, const float* V,
            const double* DV, int, int NSYM, float* STIFF, double* DSTIFF, float* R, double* DR, const float* A,
            const double* DA, float RAMPF, const float* D, const float* ESTIF, const StepWords& st,
            const CurrentElement& ce, ElementWork& w) {
  tp_mass<float>(st.intcon, state, PROPS, IUPD, ISTYP, IFORM, IANAL, V, DV, NSYM, STIFF, DSTIFF, R, DR, A, DA, RAMPF,
                 D, ESTIF, st, ce, w);
}

void DBTPMASS(float* state, const float* PROPS, int IUPD, int ISTYP, int IFORM, int IANAL, const float* V,
              const double* DV, int, int NSYM, float* STIFF, double* DSTIFF, float* R, double* DR, const float* A,
              const double* DA, float RAMPF, const float* D, const float* ESTIF, const StepWords& st,
              const CurrentElement& ce, ElementWork& w) {
  tp_mass<double>(st.dintcon, state, PROPS, IUPD, ISTYP, IFORM, IANAL, V, DV, NSYM, STIFF, DSTIFF, R, DR, A, DA,
                  RAMPF, D, ESTIF, st, ce, w);
}

// Central differences on step increments, with accelerations (new - old) / DT^2 and velocities
// (new + old) / (2 DT): the new part goes to DIAG, the old part, read from DU, to the load. The
// coupling blocks and the stiffness damping have no share in DIAG and go whole to the load,
// multiplied by the given V and A.
void EPMASS(float* state, const float* PROPS, int IUPD, int ISTYP, int IFORM, const float* DU, const double* DDU,
            int IANAL, const float* V, const double* DV, int, float* DIAG, double* DDIAG, float* R, double* DR,
            const float* A, const double* DA, float DT, float RAMPF, const float* D, const float* ESTIF,
            const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  if (IANAL == 1) return;
  MassSetup ms = mass_setup(state, PROPS, IUPD, ISTYP, V, DV, st, ce, w);
  const int ND = 2 * ce.NNODE;
  // DT must not be 0 here. With DT 0.1, c1 is 5 and c2 is 100; alpha 2 then gives EM the factor
  // 110 in DIAG and 90 in the load, that is c2 plus and minus alpha c1.
  const float c1 = 1.0f / (2.0f * DT), c2 = 1.0f / (DT * DT);
  float d[16];
  // DIAG holds one number per equation, so entries off the diagonal, such as the A3 blocks of EH,
  // are left out here and act only through the full products below.
  auto add_diagonal = [&](const float* M, float fac, const std::int32_t* lm) {
    diagonal(M, d, ND);
    add_vector(st, w, DIAG, DDIAG, d, fac, lm, ND);
  };
  if (RAMPF >= 1.0f && IANAL == 3) {
    EPEMASS(w.EM, w.EMF, w.EMFT, w.EMW, w.g.HSHP, w.g.WIP, 0, ms.rho, ms.rhof, ms.n, ce.NNODE, ND, ms.np, ce.KF,
            IANAL, ce.NODES);
    sides_and_skew(PROPS, D, ms, st, ce, w);
    if (IFORM != 0) {
      add_diagonal(w.EM, (1.0f + 0.5f * ms.alpha * DT) * c2, ce.LM);
      if (ms.dashpots) add_diagonal(w.CTB_UU, c1, ce.LM);
      if (ce.KF == 0) add_diagonal(w.EMW, c2, ce.LMF);
    }
  }
  if (ce.KF == 0) {
    EPELH(0, w.EH, w.g.HSHP, w.g.WIP, ms.np, ms.A1, ms.A2, ms.A3, ce.NEL, ce.NNODE);
    if (ce.ISKEW == 1 && ce.ISKM != 2) skew(w.EH, ND, 3, ce);
    if (IFORM != 0) {
      add_diagonal(w.EH, c1, ce.LMF);
      // Standing outside the ramp test changes nothing: dashpots is set only by sides_and_skew,
      // which runs inside it.
      if (ms.dashpots) add_diagonal(w.CTB_WW, c1, ce.LMF);
    }
  }
  float dus[16], vs[16], as[16], duf[16], vf[16], af[16], out[16];
  solver::continuum::EXTRT(dus, ce.LM, DU, DDU, st.IOPTDB, ND);
  solver::continuum::EXTRT(vs, ce.LM, V, DV, st.IOPTDB, ND);
  solver::continuum::EXTRT(as, ce.LM, A, DA, st.IOPTDB, ND);
  solver::continuum::EXTRT(duf, ce.LMF, DU, DDU, st.IOPTDB, ND);
  solver::continuum::EXTRT(vf, ce.LMF, V, DV, st.IOPTDB, ND);
  solver::continuum::EXTRT(af, ce.LMF, A, DA, st.IOPTDB, ND);
  const BaseVectors<float> base = base_vectors<float>(ms.alpha, st, ce, w);
  auto product = [&](const float* M, const float* x, float fac, const std::int32_t* lm) {
    solver::continuum::EMMULT(M, LD, ND, ND, x, LD, 0, 1, 1.0f, out);
    add_vector(st, w, R, DR, out, fac, lm, ND);
  };
  if (RAMPF >= 1.0f && IANAL != 2) {
    product(w.EM, dus, (1.0f - 0.5f * ms.alpha * DT) * c2, ce.LM);
    if (base.has_g) product(w.EM, base.g, 1.0f, ce.LM);
    if (ms.beta != 0.0f) product(ESTIF, vs, -ms.beta, ce.LM);
    if (ms.dashpots) product(w.CTB_UU, dus, -c1, ce.LM);
    if (base.has_v) product(w.CTB_B, base.v, 1.0f, ce.LM);
    if (ce.KF == 0) {
      product(w.EMF, af, -1.0f, ce.LM);
      product(w.EMFT, as, -1.0f, ce.LMF);
      product(w.EMW, duf, c2, ce.LMF);
      if (ms.dashpots) {
        product(w.CTB_UW, vf, -1.0f, ce.LM);
        product(w.CTB_WU, vs, -1.0f, ce.LMF);
        product(w.CTB_WW, duf, -c1, ce.LMF);
      }
    }
  }
  if (ce.KF == 0) product(w.EH, duf, -c1, ce.LMF);
}

// Adds the diagonal of the lumped skeleton mass to MASS. It gets densities and points itself
// instead of through mass_setup, so the flow and dashpot arrays in w keep whatever they held;
// EPEMASS zeroes the four blocks it is given.
void LMASSMODE(float* state, const float* PROPS, int IUPD, int ISTYP, int IANAL, float* MASS, double* DMASS,
               const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  // A joint whose faces coincide has no volume and no mass.
  if (is_joint(ce, PROPS) && !jacobian_defined(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS)) return;
  const int ND = 2 * ce.NNODE;
  float rhof = 0, rho = 0, n = 0;
  ELDEN(state, PROPS, IUPD, ISTYP, ce, ce.KF, rhof, rho, n, st, w.g);
  int nn = 0;
  const int np = TWOD(ce.XL, ce.YL, ce.MIDF, ce.INTR, ce.INTS, ce.NEL, w.g, nn, ISTYP, 0, 0);
  EPEMASS(w.EM, w.EMF, w.EMFT, w.EMW, w.g.HSHP, w.g.WIP, 0, rho, rhof, n, ce.NNODE, ND, np, ce.KF, IANAL, ce.NODES);
  if (ce.ISKEW == 1 && ce.ISKM != 1) skew(w.EM, ND, 3, ce);
  float d[16];
  diagonal(w.EM, d, ND);
  add_vector(st, w, MASS, DMASS, d, 1.0f, ce.LM, ND);
}

}  // namespace solver::plane::continuum
