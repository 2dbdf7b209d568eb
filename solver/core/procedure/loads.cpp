/*
 * Turns time histories into entries of the global equations. DISBC and VELBC evaluate a history at
 * the current time and impose the result through MGKRL, which moves the coupling terms to the
 * right-hand side and leaves a unit diagonal. CONFC evaluates histories as VELBC does but only
 * adds to a load vector, and REACTION adds forces at released freedoms. Imposing rewrites matrix
 * and right-hand side together, so it belongs after their assembly and before the factorisation.
 */
#include "solver/core/procedure/loads.h"

#include <cmath>

namespace solver::procedure {

namespace {
// The whole list LDEQ goes along so that MDRLV leaves the right-hand sides of the other prescribed
// equations alone.
void impose(const GlobalSystem& g, const NodeLoads& l, std::int32_t eq, float x) {
  if (g.IOPTDB == 0)
    MGKRL<float>(g.GK, g.RLV, eq, x, g.NEQ, g.MBAND, l.NUMLD, l.LDEQ, g.NSYM, g.MAXA, g.NAD);
  else
    MGKRL<double>(g.GKDB, g.RLVDB, eq, static_cast<double>(x), g.NEQ, g.MBAND, l.NUMLD, l.LDEQ, g.NSYM, g.MAXA, g.NAD);
}
}  // namespace

void DISBC(const GlobalSystem& g, const NodeLoads& l, const HistoryView& h, float T, float SCALE,
           const ExtendedStep* ext) {
  const float tau = T - h.TSHIFT;
  if (tau < 0.0f) return;
  for (std::int32_t i = 0; i < l.NUMLD; ++i) {
    const std::int32_t eq = l.LDEQ[i];
    if (eq < 1) continue;
    const int L = l.LDLH[i];
    if (!h.covers(L, tau)) continue;
    const int k = find_interval(h, L, tau);
    // Amplitude times the slope of the interval: AMP 2 with values 1 and 4 at times 0 and 1.5
    // gives 4, and SCALE 0.1 then makes an increment of 0.4.
    const float f = l.AMP[i] * (h.value(L, k + 1) - h.value(L, k)) / (h.time(L, k + 1) - h.time(L, k));
    // The negated test also catches a NaN, so two points at one time (0/0 or x/0) skip the record.
    if (!(std::fabs(f) < 1.0E20f)) continue;
    if (ext == nullptr) {
      impose(g, l, eq, SCALE * f);
    } else if (g.IOPTDB == 0) {
      impose(g, l, eq, (SCALE * f - ext->w8 * ext->VELO[eq - 1] - ext->w9 * ext->ACCE[eq - 1]) / ext->w7);
    } else {
      // Widened before the products, because impose takes a float and would round the double
      // result.
      const double x = (static_cast<double>(SCALE * f) - static_cast<double>(ext->w8) * ext->VELODB[eq - 1] -
                        static_cast<double>(ext->w9) * ext->ACCEDB[eq - 1]) /
                       static_cast<double>(ext->w7);
      MGKRL<double>(g.GKDB, g.RLVDB, eq, x, g.NEQ, g.MBAND, l.NUMLD, l.LDEQ, g.NSYM, g.MAXA, g.NAD);
    }
  }
}

void VELBC(const GlobalSystem& g, const NodeLoads& l, const HistoryView& h, float T, float SCALE, std::int32_t K,
           const float* VELO, const double* VELODB, const float* ACCE, const double* ACCEDB, const float w[3],
           bool hold) {
  // With IFUNC nonzero the time is used unshifted and no coverage test is made.
  float tau = T;
  int kshared = 1;
  float dtk = 0;
  if (h.IFUNC == 0) {
    tau = T - h.TSHIFT;
    if (tau < 0.0f) return;
    // Below ITMODE 2 the records share the time points of history 1, so one search serves the loop
    // and a time outside them ends the call for every record.
    if (h.ITMODE < 2) {
      if (!h.covers(1, tau)) return;
      kshared = find_interval(h, 1, tau);
      dtk = h.time(1, kshared + 1) - h.time(1, kshared);
      if (h.DTK != nullptr) *h.DTK = dtk;
    }
  }
  for (std::int32_t i = 0; i < l.NUMLD; ++i) {
    const std::int32_t e = l.LDEQ[i];
    if (e < 1) continue;
    const int L = l.LDLH[i];
    const float V = l.AMP[i];
    float v;
    if (h.IFUNC != 0) {
      float p[5];
      for (int j = 0; j < 5; ++j) p[j] = h.value(L, j + 1);
      v = V * FDPRE(tau, p, h.type(L));
    } else {
      int r = 1, k = kshared;
      float d = dtk;
      if (h.ITMODE >= 2) {
        // Here each history has its own time points, so only this record is skipped.
        if (!h.covers(L, tau)) continue;
        r = L;
        k = find_interval(h, L, tau);
        d = h.time(L, k + 1) - h.time(L, k);
        if (h.DTK != nullptr) *h.DTK = d;
      }
      // Linear interpolation, with r the row of the times: V 2, values 3 and 7 at times 1 and 3,
      // tau 2 give 6 + 1 * (2 * 4 / 2) = 10.
      v = V * h.value(L, k) + (tau - h.time(r, k)) * (V * (h.value(L, k + 1) - h.value(L, k)) / d);
    }
    if (hold) {
      impose(g, l, e, 0.0f);
    } else if (g.NSYM == 2 || K <= 2) {
      impose(g, l, e, v * SCALE);
    } else if (g.IOPTDB == 0) {
      // Solves v = w[0] d + w[1] V + w[2] A for the increment d, so w[0] must not be 0.
      impose(g, l, e, (v - w[1] * VELO[e - 1] - w[2] * ACCE[e - 1]) / w[0]);
    } else {
      const double x = (static_cast<double>(v) - static_cast<double>(w[1]) * VELODB[e - 1] -
                        static_cast<double>(w[2]) * ACCEDB[e - 1]) /
                       static_cast<double>(w[0]);
      MGKRL<double>(g.GKDB, g.RLVDB, e, x, g.NEQ, g.MBAND, l.NUMLD, l.LDEQ, g.NSYM, g.MAXA, g.NAD);
    }
  }
}

void CONFC(float* P, float T, const HistoryView& h, std::int32_t NUMLD, const std::int32_t* LIST3, const float* CINT,
           float factor) {
  float tau = T;
  int kshared = 1;
  float dtk = 0;
  if (h.IFUNC == 0) {
    tau = T - h.TSHIFT;
    if (tau < 0.0f) return;
    if (h.ITMODE < 2) {
      if (!h.covers(1, tau)) return;
      kshared = find_interval(h, 1, tau);
      dtk = h.time(1, kshared + 1) - h.time(1, kshared);
      if (h.DTK != nullptr) *h.DTK = dtk;
    }
  }
  for (std::int32_t i = 0; i < NUMLD; ++i) {
    const std::int32_t e = LIST3[3 * i];
    if (e < 1) continue;
    const int L = LIST3[3 * i + 1];
    const float C = CINT[i];
    float value;
    if (h.IFUNC != 0) {
      float p[5];
      for (int j = 0; j < 5; ++j) p[j] = h.value(L, j + 1);
      value = C * FDPRE(tau, p, h.type(L));
    } else {
      int r = 1, k = kshared;
      float d = dtk;
      if (h.ITMODE >= 2) {
        if (!h.covers(L, tau)) continue;
        r = L;
        k = find_interval(h, L, tau);
        d = h.time(L, k + 1) - h.time(L, k);
        if (h.DTK != nullptr) *h.DTK = d;
      }
      value = C * h.value(L, k) + (tau - h.time(r, k)) * (C * (h.value(L, k + 1) - h.value(L, k)) / d);
    }
    // Added, not assigned: several records on one equation sum up, and the caller clears P
    // beforehand.
    P[e - 1] += factor * value;
  }
}

void REACTION(std::int32_t IOPTDB, const runctl::NDCHG& c, const CodeTable& codes, const float* F, float* R,
              const double* FDB, double* RDB) {
  if (c.COUNT < 1) return;
  for (const auto& en : c.ENTRY) {
    if (en[2] != 0) continue;
    // The table must already hold the equation number of the released freedom when this runs.
    const std::int32_t e = codes.at(en[0], en[1]);
    if (e < 1) continue;
    if (IOPTDB == 0)
      R[e - 1] += F[e - 1];
    else
      RDB[e - 1] += FDB[e - 1];
  }
}

}  // namespace solver::procedure
