/*
 * Derives an element's volume, fluid and mixture densities, pore-fluid moduli, unit weight and
 * permeability from its state block and material column. The pore pressure is -state[6], so
 * compression is positive. An IUPD 0 pass stores the reference solid volume in state[18], and
 * later passes read it back. The porosity in state[16] links the routines: the density path writes
 * it, and permeability and pore_moduli can read it, so densities come before permeability when the
 * current porosity is wanted.
 */
#include "solver/core/continuum/element_fluid.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/material/pore_fluid.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/element_record.h"

namespace solver::continuum {

namespace er = solver::runctl::elrec::cont;
using props::word;

[[noreturn]] void water_law_limit(std::int32_t nel) {
  throw ElementError(nel, fio::iwrite("(' PORE PRESSURE AT OR BELOW -1 ATMOSPHERE IN ELEMENT = ',I5)", nel));
}

void check_water_pressure(const float* state, const float* PROPS, float PATM, std::int32_t nel) {
  const int option = static_cast<int>(word(PROPS, props::WATER_LAW));
  if (option != 1 && option != 2) return;
  // U turns stress units into Pa; the set's own PATM word counts only when the set is partly
  // saturated. With U = 1000 and state[6] = 120 the test value below is -0.12, under -0.101325, so
  // the element ends.
  const float U = word(PROPS, props::SATURATION) != 1.0f && word(PROPS, props::PATM) != 0.0f
                      ? word(PROPS, props::PATM)
                      : PATM;
  if (1.0e-6f * U * -state[6] <= -0.101325f) water_law_limit(nel);
}

PoreModuli pore_moduli(float* state, const float* PROPS, int IUPD, float n, float PATM, int IGRAIN, int KF,
                       std::int32_t MATNO, std::int32_t nel) {
  PoreModuli m;
  float ev = 0;
  check_water_pressure(state, PROPS, PATM, nel);
  solver::material::SGMODL(state, PROPS, IUPD, m.Ks, 0, ev, KF);
  solver::material::PWMODL(state, PROPS, IUPD, m.Kf, 0, ev, PATM, MATNO);
  // A negative n asks for the stored porosity. The read has to follow SGMODL, which sets that word
  // when IUPD is 0.
  if (n < 0.0f) n = state[16];
  solver::material::BULKM(n, m.Ks, m.Kf, state[7], m.M, m.AAM, m.AM, IGRAIN);
  return m;
}

namespace {

// Grain volumetric strain of SGMODL (the modulus is not formed). A set
// with the constant grain modulus left at 0 (usual for dry material) has
// incompressible grains: strain 0 instead of 0/0.
float grain_strain(float* state, const float* PROPS, int IUPD, int KF) {
  if (static_cast<int>(word(PROPS, props::GRAIN_LAW)) == 0 && word(PROPS, props::KGRAIN) == 0.0f) {
    // Returning early skips SGMODL, so the porosity it would set on an IUPD 0 pass is stored here.
    if (IUPD == 0) state[16] = word(PROPS, props::POROSITY);
    return 0.0f;
  }
  float ks = 0.0f, ev = 0.0f;
  solver::material::SGMODL(state, PROPS, IUPD, ks, 1, ev, KF);
  return ev;
}

// Water strain of the pore pressure p (stress units).
float water_strain(float p, const float* PROPS, float U, std::int32_t nel) {
  const int option = static_cast<int>(word(PROPS, props::WATER_LAW));
  if (option == 0) return p / word(PROPS, props::KW);
  if (option != 1 && option != 2) return 0.0f;
  const float P = 1.0e-6f * U * p;
  if (P <= -0.101325f) water_law_limit(nel);
  float K = 0.0f, eps = 0.0f;
  solver::material::KWEW<float>(P, K, eps, 1,
                                option == 1 ? solver::material::FRESH_WATER : solver::material::SEA_WATER);
  return eps;
}

}  // namespace

void solid_volume(float* state, const float* PROPS, int IUPD, int KS, int KF, float V, float& Vs) {
  if (IUPD != 0) {
    Vs = state[18];
  } else if (KS < 0) {
    state[10] = state[11] = state[12] = V;
    state[13] = word(PROPS, props::RHO_S) * V;
  } else {
    state[16] = word(PROPS, props::POROSITY);
    const float eps = grain_strain(state, PROPS, IUPD, KF);
    // Dividing by 1 - eps refers the solid volume to uncompressed grains. With V 2, porosity 0.4
    // and eps 0, Vs is 1.2, and mixture_density recovers 1 - 1.2 / 2 = 0.4.
    Vs = V * (1.0f - word(PROPS, props::POROSITY)) / (1.0f - eps);
    state[18] = Vs;
  }
}

void ELVOL(float* state, const float* PROPS, int IUPD, float& V, float& Vs, const StepWords& st,
           const CurrentElement& ce, ElementWork& w) {
  const std::int32_t* rec = ce.ELREC;
  const int KS = rec[er::KS - 1];
  if (KS > 6) return;
  const int np = THREED(ce.XEL, ce.YEL, ce.ZEL, rec[er::INTR - 1], rec[er::INTS - 1], rec[er::INTT - 1], rec,
                        w.points, 0, ce.IELSHP, st.IQUAD);
  double v = 0;
  for (int p = 0; p < np; ++p) v += w.points.WDETJ[p];
  V = static_cast<float>(v);
  solid_volume(state, PROPS, IUPD, KS, rec[er::KF - 1], V, Vs);
}

float fluid_density(const float* state, const float* PROPS, int IDENUP, float PATM, std::int32_t nel) {
  const float p = -state[6];
  const bool saturated = word(PROPS, props::SATURATION) == 1.0f;
  const float U = !saturated && word(PROPS, props::PATM) != 0.0f ? word(PROPS, props::PATM) : PATM;
  // The strain is formed even when IDENUP is not 1, so the pressure limit still ends the element
  // then.
  const float ew = water_strain(p, PROPS, U, nel);
  float ef = ew;
  if (!saturated) {
    const float Sr = word(PROPS, props::SATURATION);
    // m is the air volume relative to its reference, a power law in absolute pressure. With U
    // 1000, AIR_P0 and p both 101.325 and exponent 1, m = 0.5; at Sr 0.9 the air then adds 0.1 *
    // 0.5 = 0.05 to ef.
    const float m = std::pow(word(PROPS, props::AIR_P0) / (p + 101325.0f / U), 1.0f / word(PROPS, props::AIR_EXP));
    ef = (1.0f - Sr) * (1.0f - m) + Sr * ew;
  }
  return IDENUP == 1 ? word(PROPS, props::RHO_F) / (1.0f - ef) : word(PROPS, props::RHO_F);
}

void mixture_density(float* state, const float* PROPS, int IUPD, int KF, int IDENUP, float V, float Vs, float rhof,
                     float& rho, float& n) {
  // Passing 1 instead of IUPD keeps grain_strain from resetting the porosity word.
  const float es = grain_strain(state, PROPS, 1, KF);
  float rs;
  if (IDENUP == 1) {
    rs = word(PROPS, props::RHO_S) / (1.0f - es);
    n = 1.0f - Vs * (1.0f - es) / V;
  } else {
    rs = word(PROPS, props::RHO_S);
    n = word(PROPS, props::POROSITY);
  }
  state[16] = n;
  if (KF != 0) {
    rho = word(PROPS, props::RHO_S) * Vs / V;
    return;
  }
  const float p = -state[6];
  const float w20 = word(PROPS, props::SUCTION);
  if (w20 == 0.0f) {
    rho = (1.0f - n) * rs + n * rhof;
  } else if (IUPD != 0) {
    // Pore water fades linearly from full at p = 0 to none at p = s. For SUCTION 50 or -50, s is
    // -50, and p = -20 leaves (-50 + 20) / -50 = 0.6 of it.
    const float s = -std::fabs(w20);
    rho = (1.0f - n) * rs;
    if (p > 0.0f) rho += n * rhof;
    else if (p >= s) rho += n * rhof * (s - p) / s;
  } else {
    // With IUPD 0 the sign of SUCTION, not the pressure, picks filled or empty pores.
    rho = (1.0f - n) * rs + (w20 > 0.0f ? n * rhof : 0.0f);
  }
}

void ELDEN(float* state, const float* PROPS, int IUPD, int KS, int KF, float& rhof, float& rho, float& n,
           const StepWords& st, const CurrentElement& ce, ElementWork& w) {
  // The callback runs after the fluid density, so a pressure failure throws before ELVOL writes
  // any state word.
  element_densities(state, PROPS, IUPD, KS, KF, 6, st.IDENUP, st.PATM, ce.ELREC[er::NEL - 1], rhof, rho, n,
                    [&](float& V, float& Vs) { ELVOL(state, PROPS, IUPD, V, Vs, st, ce, w); });
}

void ELDENF(const float* state, const float* PROPS, int IUPD, int KF, float& gammaf) {
  if (KF != 0) {
    gammaf = 0.0f;
    return;
  }
  const float w20 = word(PROPS, props::SUCTION);
  if (w20 == 0.0f) {
    gammaf = word(PROPS, props::GAMMA_F);
    return;
  }
  if (IUPD == 0) {
    gammaf = w20 > 0.0f ? word(PROPS, props::GAMMA_F) : 0.0f;
    return;
  }
  const float p = -state[6], s = -std::fabs(w20);
  gammaf = p > 0.0f ? word(PROPS, props::GAMMA_F) : p < s ? 0.0f : word(PROPS, props::GAMMA_F) * (s - p) / s;
}

float permeability(float* state, const float* PROPS, const float* q, int ndir, int nnode, int NRAMP, int NCL,
                   float TNEW, const HistoryFactor& history, std::int32_t nel) {
  float k7 = word(PROPS, props::PERM_K);
  if (NRAMP > 0 && NCL <= NRAMP) k7 *= word(PROPS, props::PERM_RAMP);
  const float n = state[16];
  const int law = static_cast<int>(word(PROPS, props::PERM_LAW));
  float k;
  switch (law) {
    case 0:
    case 2: k = k7; break;
    case 1:
    // Each unit of the exponent is a decade: n 0.05 above PERM_N0 with k7 = 20 gives k = 10.
    case 3: k = std::pow(10.0f, (n - word(PROPS, props::PERM_N0)) * k7); break;
    default: k = 0.0f; break;
  }
  if (law == 2 || law == 3) {
    float m[3] = {};
    for (int d = 0; d < ndir; ++d) {
      for (int a = 0; a < nnode; ++a) m[d] += q[d * nnode + a];
      m[d] /= static_cast<float>(nnode);
    }
    const float qn = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
    // The root takes the k not yet reduced. With PERM_FLOW / GAMMA_F 0.1, k 4 and qn 5 the divisor
    // is 0.1 * 2 * 5 + 1 = 2, so k halves; zero flow leaves it unchanged.
    k = k / (word(PROPS, props::PERM_FLOW) / word(PROPS, props::GAMMA_F) * std::sqrt(k) * qn + 1.0f);
  }
  k = k / word(PROPS, props::GAMMA_F);
  if (const int ih = static_cast<int>(word(PROPS, props::PERM_HISTORY)); ih > 0) k *= history(ih, TNEW);
  if (word(PROPS, props::SUCTION) != 0.0f) {
    const float t = std::fabs(word(PROPS, props::SUCTION)), u = state[6];
    // The two branches meet at u = t, where the linear one gives 0.001 k. Halfway, at t 50 and u
    // 25, it gives 0.5005 k.
    if (u >= t) k = k / 1000.0f;
    else if (u > 0.0f) k = k / t * (t - 0.999f * u);
  }
  // The negated test also catches NaN and the 0 of an unknown law, and a rejected k does not reach
  // state[19].
  if (!(k > 0.0f)) throw ElementError(nel, fio::iwrite("(' PERMEABILITY NOT POSITIVE IN ELEMENT = ',I5)", nel));
  state[19] = k;
  return k;
}

void PERMB(float* state, const float* PROPS, int /*IUPD*/, const float* VF, const double* DVF, float& k,
           const StepWords& st, const CurrentElement& ce) {
  const std::int32_t* rec = ce.ELREC;
  const int nnode = rec[er::NNODE - 1];
  const int law = static_cast<int>(word(PROPS, props::PERM_LAW));
  // Room for 3 directions of 20 nodes. For the other laws q stays zero, as permeability does not
  // read it.
  float q[60] = {};
  if (law == 2 || law == 3) EXTRT(q, rec + (er::LMF - 1), VF, DVF, st.rc.IOPTDB, 3 * nnode);
  k = permeability(state, PROPS, q, 3, nnode, st.NRAMP, st.NCL, st.TNEW, st.history, rec[er::NEL - 1]);
}

void FPERMBH(int IH, float& value, const StepWords& st) { value *= st.history(IH, st.TNEW); }

}  // namespace solver::continuum
