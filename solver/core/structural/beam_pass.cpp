#include "solver/core/structural/beam_pass.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/runctl/fatal.h"

namespace solver::structural {

namespace {

void restore_beam(const std::int32_t* rec, int words, BEAMDT& b) {
  if (words <= 0) return;
  std::memcpy(&b, rec, 4 * static_cast<std::size_t>(std::min(words, runctl::elrec::NELWRD)));
}

void modulus_factors(const StepValues& sv, int nefun, float& EFAC, float& KFAC) {
  EFAC = KFAC = 1.0f;
  if (nefun > 0 && sv.YMODH) {
    EFAC = sv.YMODH(nefun, 0);
    if (sv.iter == 1) KFAC = sv.YMODH(nefun, 1);
  }
}

void matvec12(const float* K, const float* x, float* y) {
  std::fill(y, y + 12, 0.0f);
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 12; ++i) y[i] += K[j * 12 + i] * x[j];
}

// Condensed stiffness in global axes: KC by the element's code, then KG.
void global_stiffness(BeamWork& w, int kbeam) {
  BMSCELSTF(w.KC, w.K, w.BKW, w.BKC, kbeam, w.NFIRST, 1, w.IPOS);
  BMKTRANS(w.KC, w.KG, w.W, w.T, w.TT);
}

[[noreturn]] void beam_stop(const BeamError& e, int nel) {
  runctl::fatal(std::string(" ") + e.what() + " OF BEAM ELEMENT " + std::to_string(nel), false);
}

}  // namespace

void BELPC(const StepValues& sv, const ElementPassArgs& a, BeamWork& w) {
  const RUNCTL& rc = *sv.rc;
  const EQNDAT& eq = *sv.eq;
  BEAMDT& b = w.b;
  restore_beam(a.ELREC + static_cast<std::int64_t>(a.k - 1) * a.recl, a.recl, b);
  const int kbeam = beam_code(b.KBEAM), nefun = beam_code(b.NEFUN);
  const std::int32_t* lma = b.LM;
  if (sv.IBCCHG == 1) {
    read_alt_record(sv, reinterpret_cast<std::int32_t*>(&w.alt), "A BEAM");
    lma = w.alt.LM;
  }
  BMSTAT& s = w.s;
  if (a.ISTATF != 0)
    std::memcpy(s.w, state_of(a, a.ISLOTR), sizeof s.w);
  else
    std::fill(s.w, s.w + BMSTAT_WORDS, 0.0f);
  float EFAC, KFAC;
  modulus_factors(sv, nefun, EFAC, KFAC);
  auto finish = [&] { std::memcpy(state_of(a, a.ISLOTW), s.w, sizeof s.w); };
  if (b.NEL < 1) return finish();
  s.w[0] = static_cast<float>(b.NEL);
  const float D = edamp_of(sv, b.NEL);
  const float ae = sv.ADAMP * D, be = sv.BDAMP * D;
  TemperatureTerms th;
  const bool temp = sv.temperature && sv.temperature(b.NEL, std::sqrt(12 * b.AIZ / b.AREA), th);
  if (a.IACTC == 3) return finish();

  std::fill(w.DUG, w.DUG + 12, 0.0f);
  if (a.IACTC != 2) gather(rc, a.DU, a.DDU, lma, 12, w.DUG);
  BMCTRANS(b, a.X, a.Y, a.Z, w.L, w.T, w.TT);
  const float L = w.L;
  s.L() = L;
  BMLGTRANS(w.DUG, w.DUL, w.TT);
  BMSTIF(b, EFAC, w.K, L);
  const bool rel = release_code(kbeam);
  float* FS = s.FS();
  try {
    if (rel) {
      COBMDOF(w.IPOS, w.LORD, kbeam, w.NFIRST);
      // The released components follow from zero released end forces, in
      // the first step too.
      release_recovery(w.K, w.DUL, kbeam, w.NFIRST, w.IPOS);
    } else {
      COBMDOF(w.IPOS, w.LORD, 0, w.NFIRST);
    }
    BMFORCE(b, w.DUL, w.K, FS, w.F, L, EFAC, temp, th.THSTR2, th.THGRD2);
    std::copy(FS, FS + 12, w.FL);
    if (temp) {
      w.FL[11] += b.AIZ * th.THGRD1 * EFAC * b.EMOD;
      w.FL[6] -= b.AREA * th.THSTR1 * EFAC * b.EMOD;
      w.FL[0] = -w.FL[6];
      w.FL[5] = -w.FL[11] - w.FL[7] * L;
    }
    if (rel)
      for (int k = w.NFIRST; k <= 12; ++k) w.FL[w.LORD[k - 1] - 1] = 0.0f;
    BMGLTRANS(w.FL, w.G, w.T);
    for (int i = 0; i < 12; ++i) w.R[i] = -w.G[i];
    if (sv.IBCCHG == 1) assemble_release(a.log, rc, a.REL, a.DREL, w.R, -1.0f, lma, 12);
    global_stiffness(w, kbeam);
  } catch (const BeamError& e) {
    beam_stop(e, b.NEL);
  }

  const float m = 0.5f * b.AREA * L * b.DENS, wl = 0.5f * b.WLEN * L;
  for (int d = 0; d < 3; ++d) {
    const float g = sv.GRAV[d] + (sv.IGFT[d] > 0 ? sv.GFTV[d] * b.YFR[d] : 0.0f);
    const float f = g * wl - sv.BACC[d] * m;
    w.R[d] += f, w.R[6 + d] += f;
  }

  if (sv.IANAL == 3) {
    BLMASS(b, w.MV, L, w.TT);
    gather(rc, a.V, a.DV, b.LM, 12, w.VEL);
    gather(rc, a.AC, a.DAC, b.LM, 12, w.ACC);
    if (rc.NSYM == 2) {
      const float dt = sv.DT, c1 = 1 + ae * dt / 2, c2 = 1 - ae * dt / 2;
      float MD[12];
      for (int i = 0; i < 12; ++i) MD[i] = w.MV[i] / (dt * dt);
      assemble(a.log, rc, eq, a.GA, a.GDA, MD, c1, b.LM, b.LM, 12, 12, 1, 2);
      if (be != 0.0f) matvec12(w.KG, w.VEL, w.P);
      for (int i = 0; i < 12; ++i) w.R[i] += c2 * MD[i] * w.DUG[i] - (be != 0.0f ? be * w.P[i] : 0.0f);
    } else {
      const float th_dt = sv.THETA * sv.DT, B = sv.BETA, G = sv.GAMMA, TH = sv.THETA;
      const float a0 = 1 / (B * th_dt * th_dt);
      const float v1 = th_dt - (1 - G / (TH * TH * B)) * ae / a0;
      const float c1 = (0.5f - B) * th_dt * th_dt - (1 - G / (2 * B * TH)) * sv.DT * ae / a0;
      const float v2 = (1 - B / G) * th_dt, c2 = (0.5f - B / G) * th_dt * th_dt;
      for (int i = 0; i < 12; ++i) {
        w.W1[i] = v1 * w.VEL[i] + c1 * w.ACC[i];
        w.W2[i] = v2 * w.VEL[i] + c2 * w.ACC[i];
        w.R[i] += a0 * w.MV[i] * w.W1[i];
      }
      if (be != 0.0f) {
        matvec12(w.KG, w.W2, w.P);
        for (int i = 0; i < 12; ++i) w.R[i] += G / (B * TH * sv.DT) * be * w.P[i];
      }
      const float c = G / (B * TH * TH * TH * sv.DT);
      for (float& k : w.KG) k *= 1 + be * c;
      for (int i = 0; i < 12; ++i) w.KG[i * 12 + i] += (1 + ae * c / a0) * a0 * w.MV[i];
    }
  }

  if (a.IACTC != 1) {
    const float fac = (nefun > 0 && sv.iter == 1) ? KFAC : 1.0f;
    if (a.IRFORM != 0 && rc.NSYM != 2)
      assemble(a.log, rc, eq, a.GA, a.GDA, w.KG, fac, b.LM, b.LM, 12, 12, 12, rc.NSYM);
    assemble(a.log, rc, eq, a.GR, a.GDR, w.R, 1.0f, b.LM, b.LM, 12, 12, 1, 2);
  }
  finish();
}

void BEAMMODE(const StepValues& sv, float* GA, double* GDA, int NSYM, float* GM, double* GDM, int IACTC,
              const float* X, const float* Y, const float* Z, const std::int32_t* ELREC, int recl, int k,
              BeamWork& w, solver::continuum::AssemblyLog* log) {
  const RUNCTL& rc = *sv.rc;
  const EQNDAT& eq = *sv.eq;
  BEAMDT& b = w.b;
  restore_beam(ELREC + static_cast<std::int64_t>(k - 1) * recl, recl, b);
  const int kbeam = beam_code(b.KBEAM), nefun = beam_code(b.NEFUN);
  float EFAC, KFAC;
  modulus_factors(sv, nefun, EFAC, KFAC);
  if (b.NEL < 1 || IACTC == 3) return;
  BMCTRANS(b, X, Y, Z, w.L, w.T, w.TT);
  COBMDOF(w.IPOS, w.LORD, release_code(kbeam) ? kbeam : 0, w.NFIRST);
  BMSTIF(b, EFAC, w.K, w.L);
  try {
    global_stiffness(w, kbeam);
  } catch (const BeamError& e) {
    beam_stop(e, b.NEL);
  }
  BLMASS(b, w.MV, b.BLEN, w.TT);
  assemble(log, rc, eq, GM, GDM, w.MV, 1.0f, b.LM, b.LM, 12, 12, 1, 2);
  const float fac = (nefun != 0 && sv.iter == 1) ? KFAC : 1.0f;
  assemble(log, rc, eq, GA, GDA, w.KG, fac, b.LM, b.LM, 12, 12, 12, NSYM);
}

}  // namespace solver::structural
