// The calling pattern the analysis procedure gives the truss and beam
// element passes, and the run values of the step that they read.
#pragma once

#include <cstdint>
#include <functional>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/eqsolve/control_blocks.h"
#include "solver/core/eqsolve/skyline_assembly.h"

namespace solver::structural {

// Arguments of one element pass (TELPC, BELPC). Global vectors come in both
// precisions; IOPTDB of RUNCTL chooses. Node coordinates are indexed by node
// number (X[n - 1]). The element at position k of the element loop has its
// record at ELREC[(k - 1) * recl] and, in slot s (10 or 11), its state at
// ELSTAT[(s - 10) * nstat * nslot + (k - 1) * nstat]. A pass writes nothing
// shared but its own state and, through assemble/assemble_release, the
// global arrays: with a log (the element loop's threads) those additions are
// recorded for the replay in element order.
struct ElementPassArgs {
  int ISTATF = 0, ISLOTR = 10, ISLOTW = 11, IACTC = 0, IRFORM = 1, k = 1;
  const float* DU = nullptr;  // displacement increment
  const double* DDU = nullptr;
  float* GA = nullptr;  // global matrix (skyline, or diagonal for NSYM 2)
  double* GDA = nullptr;
  float* GR = nullptr;  // out-of-balance vector
  double* GDR = nullptr;
  const float *X = nullptr, *Y = nullptr, *Z = nullptr;
  const std::int32_t* ELREC = nullptr;
  int recl = 244;
  float* ELSTAT = nullptr;
  int nstat = 27, nslot = 0;
  const float* V = nullptr;  // velocity
  const double* DV = nullptr;
  const float* AC = nullptr;  // acceleration
  const double* DAC = nullptr;
  float* REL = nullptr;  // release vector (IBCCHG 1)
  double* DREL = nullptr;
  solver::continuum::AssemblyLog* log = nullptr;  // null: added at once
};

// MATASM into the global arrays g/dg, or recorded in the log.
inline void assemble(solver::continuum::AssemblyLog* log, const RUNCTL& rc, const EQNDAT& eq, float* g, double* dg,
                     const float* s, float fac, const std::int32_t* lmr, const std::int32_t* lmc, int nd, int nr,
                     int nc, int mode) {
  if (log != nullptr) log->matasm(rc, eq, g, dg, s, fac, lmr, lmc, nd, nr, nc, mode);
  else MATASM(rc, eq, g, dg, s, fac, lmr, lmc, nd, nr, nc, mode);
}
// RRLVASM into the release vector, or recorded in the log.
inline void assemble_release(solver::continuum::AssemblyLog* log, const RUNCTL& rc, float* r, double* dr,
                             const float* re, float fac, const std::int32_t* lm, int n) {
  if (log != nullptr) log->rrlvasm(rc, r, dr, re, fac, lm, n);
  else RRLVASM(rc, r, dr, re, fac, lm, n);
}

// Temperature terms of an element: THSTR1, THGRD1 (current step), THSTR2,
// THGRD2 (previous steps).
struct TemperatureTerms {
  float THSTR1 = 0, THGRD1 = 0, THSTR2 = 0, THGRD2 = 0;
};

// Run values of the current step.
struct StepValues {
  const RUNCTL* rc = nullptr;
  const EQNDAT* eq = nullptr;
  int IANAL = 1;
  float DT = 1;
  float a[9] = {};  // INTCON a0..a8
  float THETA = 1, BETA = 0.25f, GAMMA = 0.5f;
  float ADAMP = 0, BDAMP = 0;
  float GRAV[3] = {}, GFTV[3] = {}, BACC[3] = {};
  int IGFT[3] = {};
  int IBCCHG = 0;
  int iter = 1;  // iteration within the step, 1 = first
  // EDAMP by element number (EDAMP[nel - 1]); elements past nedamp have 0.
  const float* EDAMP = nullptr;
  int nedamp = 0;
  // Next record of the alternate-record file F888.TMP (244 words); false
  // when there is none.
  std::function<bool(std::int32_t*)> alt_record;
  // Temperature terms of element nel with section depth h; false when the
  // temperature loads are off or the element has no temperature set.
  std::function<bool(int nel, float h, TemperatureTerms&)> temperature;
  // YMODH(NEFUN, flag): the modulus factor of a time function (flag 0 EFAC,
  // 1 KFAC, as the procedure evaluates them for the step and iteration).
  std::function<float(int nefun, int flag)> YMODH;
};

inline float edamp_of(const StepValues& sv, int nel) {
  return nel >= 1 && nel <= sv.nedamp && sv.EDAMP ? sv.EDAMP[nel - 1] : 0.0f;
}

inline float* state_of(const ElementPassArgs& a, int slot) {
  return a.ELSTAT + static_cast<std::int64_t>(slot - 10) * a.nstat * a.nslot +
         static_cast<std::int64_t>(a.k - 1) * a.nstat;
}

// Gather n element values from a global vector by an equation list (0 where
// the number is 0 or less).
void gather(const RUNCTL& rc, const float* g, const double* dg, const std::int32_t* lm, int n, float* e);

// Read the next alternate record; a missing one ends the run.
void read_alt_record(const StepValues& sv, std::int32_t* rec, const char* who);

}  // namespace solver::structural
