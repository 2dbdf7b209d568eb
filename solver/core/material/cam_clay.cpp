// Modified Cam-clay model: driver, stress update with the tension state,
// elastic update with creep and the plastic sub-step.
#include "solver/core/material/cam_clay.h"

#include <algorithm>
#include <cmath>

#include "solver/core/material/props.h"

namespace solver::material {

using props::word;
namespace ccw = props::cam_clay;

void fill_ccpar(const float* PROPS, CCPAR& cc) {
  const float* w = PROPS - 1;  // w[k] is word k
  cc.W31 = w[31];
  cc.KMIN = w[32];
  cc.GR = w[33];
  cc.ITEN = w[34];
  cc.DIV35 = w[35];
  cc.W36 = w[36];
  cc.T = w[37];
  cc.PC0 = w[38];
  cc.NU = w[39];
  cc.W40 = w[40];
  cc.E0 = w[41];
  cc.LAM = w[42];
  cc.KAP = w[43];
  cc.M = w[44];
  cc.T0 = w[45];
  cc.PSI = w[46];
  cc.T1 = w[47];
  cc.A = w[48];
  cc.ABAR = w[49];
  cc.MEXP = w[50];
  // Casting a float outside the int32 range is undefined, so large values give 0; NaN fails the
  // comparison and also gives 0.
  cc.SEL = std::fabs(w[40]) < 1.0e9f ? static_cast<std::int32_t>(w[40]) : 0;
  int c;
  // SEL chooses the law only when T0 and T1 are both set: SEL = -3 then gives kind 3. With T0
  // alone the kind is 1 for any non-zero SEL.
  if (cc.T0 != 0.0f && cc.T1 != 0.0f)
    c = std::abs(cc.SEL);
  else if (cc.T0 != 0.0f)
    c = 1;
  else if (cc.T1 != 0.0f)
    c = 2;
  else
    c = 0;
  // Kinds above 3 are not defined, and without a selector no law runs.
  if (c > 3 || cc.SEL == 0) c = 0;
  cc.KIND = c;
}

// The stiffness and the creep strain use the stress and PC from the start of the step, so both are
// overwritten last. Only positive volumetric creep hardens PC: with E0 = 1, LAM - KAP = 0.2 and PC
// = 100, a creep of 0.001 adds 1.
void GESTATE(const float* DEPS, float T, float DT, float* SIG, float& PC, float* D, float* DSC, float PEMAX,
             const CCPAR& cc) {
  const float p = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
  float ds[6];
  GELMTX(D, p, PC, cc);
  GMLPLY(D, DEPS, ds, 6);
  if (cc.KIND == 0) {
    GSZERO(DSC, 6);
    for (int i = 0; i < 6; ++i) SIG[i] += ds[i];
    return;
  }
  float dec[6] = {};
  creep_strain(SIG, PC, T, DT, dec, cc, PEMAX);
  GMLPLY(D, dec, DSC, 6);
  for (int i = 0; i < 6; ++i) SIG[i] += ds[i] - DSC[i];
  PC += PC * (1.0f + cc.E0) / (cc.LAM - cc.KAP) * std::max(0.0f, dec[0] + dec[1] + dec[2]);
}

// One explicit step. With a as the yield gradient, dlam = (a.D.(DEPS - dec) + u) / (a.D.a + H),
// where H and u carry the hardening of PC by plastic and by creep volume strain. D is returned in
// elastic-plastic form, and DSC is the stress that creep takes off under that same matrix.
void GPSTATE(const float* DEPS, float& T, float DT, float* SIG, float& PC, float* D, float* DSC, float PEMAX,
             const CCPAR& cc) {
  const float p = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
  const float hard = PC * (1.0f + cc.E0) / (cc.LAM - cc.KAP);
  float dec[6] = {}, evc = 0.0f, u = 0.0f;
  if (cc.KIND != 0) {
    creep_strain(SIG, PC, T, DT, dec, cc, PEMAX);
    evc = dec[0] + dec[1] + dec[2];
    u = -p * evc * hard;
  }
  float a[6], Da[6];
  GVECTC(SIG, PC, a, cc);
  GELMTX(D, p, PC, cc);
  GMLPLY(D, a, Da, 6);
  const float H = p * (2.0f * p - PC) * hard;
  float aDa;
  GDOT(a, Da, aDa, 6);
  const float den = aDa + H;
  // With a zero denominator D stays elastic, and dlam below is set to 0 to match.
  if (den != 0.0f)
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) D[i + 6 * j] -= Da[i] * Da[j] / den;
  if (cc.KIND != 0) {
    GMLPLY(D, dec, DSC, 6);
    if (den != 0.0f)
      for (int i = 0; i < 6; ++i) DSC[i] += u * Da[i] / den;
  } else {
    // The caller passes an uninitialised array, and the stress update below subtracts it even
    // without creep.
    GSZERO(DSC, 6);
  }
  float ds[6];
  GMLPLY(D, DEPS, ds, 6);
  for (int i = 0; i < 6; ++i) SIG[i] += ds[i] - DSC[i];
  GDRFTA(SIG, PC, cc);
  T += DT;
  float rest[6];
  for (int i = 0; i < 6; ++i) rest[i] = DEPS[i] - dec[i];
  float Dar;
  GDOT(Da, rest, Dar, 6);
  const float dlam = den != 0.0f ? (Dar + u) / den : 0.0f;
  const float evp = (2.0f * p - PC) * dlam;
  // Each negative volume strain is cut to 0, so dilation does not soften PC.
  PC += hard * (std::max(0.0f, evc) + std::max(0.0f, evp));
}

// SIG and DEPS are switched to compression positive on entry and must be switched back before each
// return. An elastic trial stress selects GESTATE or ten GPSTATE sub-steps. IYIELD carries 1
// (elastic or tension state) or 2 (plastic) to the next call, and a negative EV carries the volume
// strain opened beyond the tension limit.
void CAMCLAY(std::int32_t& IYIELD, float* DEPS, float* SIG, float& PC, float* DSC, float* D, float& EV, float TNEG,
             float ITEN, float RDIV, float PEMAX, float TIME, float DTSUB, const CCPAR& cc) {
  GCSIGN(SIG);
  GCSIGN(DEPS);
  GSZERO(DSC, 6);
  const float ps = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
  float t = TIME;
  const bool tension = ITEN == 1.0f;
  auto tension_state = [&] {
    SIG[0] = SIG[1] = SIG[2] = TNEG;
    SIG[3] = SIG[4] = SIG[5] = 0.0f;
    GELMTX(D, 0.0f, PC, cc);
    GXMSCALR(D, 6, 6, RDIV, D);
    IYIELD = 1;
  };
  // Past the inner test dev must be positive, so it can divide: EV = -0.002 and dev = 0.005 leave
  // 0.6 of DEPS to act.
  if (tension && EV < 0.0f) {
    const float dev = DEPS[0] + DEPS[1] + DEPS[2];
    if (EV + dev < 0.0f) {
      tension_state();
      EV += dev;
      GCSIGN(SIG);
      GCSIGN(DEPS);
      return;
    }
    // The increment closes the state: only its part after the closure acts.
    GXMSCALR(DEPS, 6, 1, (EV + dev) / dev, DEPS);
    IYIELD = 1;
    EV = 0.0f;
  }
  float dse[6], st[6];
  GELMTX(D, ps, PC, cc);
  GMLPLY(D, DEPS, dse, 6);
  GADDST(st, SIG, 1.0f, dse);
  float F1;
  GFORMCR(st, PC, F1, cc);
  if (F1 < 0.0f) {
    IYIELD = 1;
    GESTATE(DEPS, t, DTSUB, SIG, PC, D, DSC, PEMAX, cc);
  } else {
    float alpha = 0.0f;
    // A point already plastic keeps alpha = 0, so its whole increment goes through the sub-steps;
    // otherwise GSHOOT supplies the elastic fraction.
    if (IYIELD != 2) {
      IYIELD = 2;
      GSHOOT(SIG, st, alpha, PC, cc);
    }
    GADDST(SIG, SIG, alpha, dse);
    float de[6], dsc[6];
    // With alpha = 0.4 each sub-step takes 0.06 of DEPS. Time is not scaled by alpha, so creep in
    // the sub-steps covers all of DTSUB.
    GXMSCALR(DEPS, 6, 1, (1.0f - alpha) / 10.0f, de);
    const float dt = DTSUB / 10.0f;
    for (int n = 0; n < 10; ++n) {
      GPSTATE(de, t, dt, SIG, PC, D, dsc, PEMAX, cc);
      if (cc.KIND != 0) GADDST(DSC, DSC, 1.0f, dsc);
    }
  }
  // After an elastic step D is rebuilt at the new stress; after a plastic one it stays the matrix
  // of the last sub-step.
  if (IYIELD == 1) GELMTX(D, (SIG[0] + SIG[1] + SIG[2]) / 3.0f, PC, cc);
  if (tension) {
    const float pnew = (SIG[0] + SIG[1] + SIG[2]) / 3.0f;
    // Strain used up in reaching the limit is not counted as opening: ps = 10, TNEG = -5, pnew =
    // -20 and dev = -0.003 give EV = -0.0015.
    if (pnew < TNEG) {
      const float dev = DEPS[0] + DEPS[1] + DEPS[2];
      tension_state();
      // The part of the volumetric strain beyond the limit.
      EV = (std::fabs(dev) <= 1.0e-20f || pnew == ps) ? dev : dev - (TNEG - ps) * dev / (pnew - ps);
    }
  }
  GCSIGN(SIG);
  GCSIGN(DEPS);
}

// Between calls the point's state lives in SIGIP: EV in [10], IYIELD in [11], PC in [12] and PEMAX
// in [13]. A call with IUPD = 0 sets these up from the current stress before the update runs.
void MTPK4(float* SIGIP, const float* DEPSIP, float* DMATIP, float* WRKIP, std::int32_t IUPD, std::int32_t /*IFORM*/,
           float* PROPS, std::int32_t N, float PCFAC, float /*PCRAT*/, std::int32_t /*NSTRES*/,
           const MaterialStep& st) {
  CCPAR cc;
  fill_ccpar(PROPS, cc);
  const int n = std::min<std::int32_t>(N, 6);
  float sig[6] = {}, deps[6] = {};
  for (int i = 0; i < n; ++i) {
    sig[i] = SIGIP[i];
    deps[i] = DEPSIP[i];
  }
  std::int32_t iyield;
  float pc, pemax;
  if (IUPD == 0) {
    SIGIP[10] = 0.0f;
    SIGIP[11] = 1.0f;
    float cp[6];
    for (int i = 0; i < 6; ++i) cp[i] = -sig[i];
    float p, q;
    GINVRC(cp, p, q);
    // This is the PC whose yield ellipse passes through the stress: p = 100, q = 50 and M = 1 give
    // 125. Without compression a tiny value avoids the division and lets PC0 govern.
    const float p0 = p > 1.0e-10f ? p + q * q / (cc.M * cc.M * p) : 1.0e-10f;
    // KMIN and GR are written back to PROPS because later calls reload them through fill_ccpar. GR
    // is derived from KMIN only for a non-zero NU: KMIN = 100 and NU = 0.25 give 6.
    cc.KMIN = 0.1f * (1.0f + cc.E0) * cc.PC0 / cc.KAP;
    word(PROPS, ccw::KMIN) = cc.KMIN;
    if (cc.NU != 0.0f) {
      cc.GR = 0.15f * cc.KMIN * (1.0f - 2.0f * cc.NU) / (1.0f + cc.NU);
      word(PROPS, ccw::GR) = cc.GR;
    }
    pc = std::max(cc.PC0, p0);
    pemax = cc.PC0;
    iyield = 1;
  } else {
    iyield = static_cast<std::int32_t>(SIGIP[11]);
    pc = SIGIP[12];
    pemax = SIGIP[13];
  }
  const float dtsub = st.WRKEL != nullptr ? st.WRKEL[0] : 0.0f;
  const float rdiv = cc.DIV35 != 0.0f ? 1.0f / cc.DIV35 : 1.0f;
  float dsc[6], D[36];
  float ev = SIGIP[10];
  CAMCLAY(iyield, deps, sig, pc, dsc, D, ev, -cc.T, cc.ITEN, rdiv, pemax, st.TIME, dtsub, cc);
  SIGIP[10] = ev;
  for (int i = 0; i < n; ++i) {
    SIGIP[i] = sig[i];
    WRKIP[i] = dsc[i];
  }
  // D has columns of 6 but DMATIP has columns of N, so the two strides differ.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) DMATIP[i + N * j] = PCFAC * D[i + 6 * j];
  SIGIP[11] = static_cast<float>(iyield);
  SIGIP[8] = std::min(SIGIP[8], (sig[0] + sig[1] + sig[2]) / 3.0f);
  SIGIP[12] = pc;
  float pe;
  UPOMAX(sig, pe, cc);
  // Stored after the update, so creep in this step saw the earlier maximum.
  SIGIP[13] = std::max(pemax, pe);
}

const char* cam_clay_set_refusal(const float* PROPS) {
  // The negated comparisons also refuse NaN. KAPPA, LAMBDA - KAPPA and M are divisors in the
  // routines above, so these checks have to pass before the model runs.
  if (!(word(PROPS, ccw::KAPPA) > 0.0f)) return "CAM-CLAY MODEL: KAPPA MUST BE POSITIVE";
  if (!(word(PROPS, ccw::LAMBDA) > word(PROPS, ccw::KAPPA))) return "CAM-CLAY MODEL: LAMBDA MUST BE GREATER THAN KAPPA";
  if (!(word(PROPS, ccw::M) > 0.0f)) return "CAM-CLAY MODEL: M MUST BE POSITIVE";
  if (!(word(PROPS, ccw::PC0) > 0.0f)) return "CAM-CLAY MODEL: PC0 MUST BE POSITIVE";
  if (word(PROPS, ccw::T0) != 0.0f && word(PROPS, ccw::PSI) == 0.0f)
    return "CAM-CLAY MODEL: PSI MUST NOT BE 0 WITH VOLUMETRIC CREEP";
  if (word(PROPS, ccw::ITEN) == 1.0f && word(PROPS, ccw::DIV35) == 0.0f)
    return "CAM-CLAY MODEL: PROPS(35) MUST NOT BE 0 WITH THE TENSION LIMIT";
  return nullptr;
}

}  // namespace solver::material
