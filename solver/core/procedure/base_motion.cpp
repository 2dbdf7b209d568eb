/*
 * Turns acceleration histories into base motion and then into inertia loads. SETBACCL evaluates
 * each record, stores ABASE, integrates it through GET_BASE_DV and writes the X values; COMBACCL
 * reads ABASE, so it has to run after SETBACCL in a cycle.
 */
#include "solver/core/procedure/base_motion.h"

#include "runtime/fio/fio.h"

namespace solver::procedure {

void GET_BASE_DV(BaseMotion& b, std::int32_t D, float A, float H) {
  const int d = D - 1;
  // Kept local because the displacement below still needs the old VBASE. From rest with AOLD = 0,
  // A = 6 and H = 1 give velocity 3 and displacement 1.
  const float v = b.VBASE[d] + 0.5f * H * (A + b.AOLD[d]);
  b.DBASE[d] = b.DBASE[d] + H * (A * H / 6.0f + b.VBASE[d] + b.AOLD[d] * H / 3.0f);
  b.VBASE[d] = v;
  b.VBASEC[d] = v;
  b.AOLD[d] = A;
}

void SETBACCL(BaseMotion& b, const HistoryView& h, const BaseRecords& r, float T, float DT, const BaseFamily& f) {
  // Cleared first, so a time outside the histories leaves no base load, while velocity and
  // displacement keep their last values.
  b.ABASE[0] = b.ABASE[1] = b.ABASE[2] = 0.0f;
  float tau = T;
  int kshared = 1;
  float dtk = 0;
  auto in_range = [&](int row) { return h.covers(row, tau); };
  if (h.IFUNC == 0) {
    tau = T - h.TSHIFT;
    if (tau < 0.0f) return;
    if (h.ITMODE < 2) {
      if (!in_range(1)) return;
      kshared = find_interval(h, 1, tau);
      dtk = h.time(1, kshared + 1) - h.time(1, kshared);
      if (h.DTK != nullptr) *h.DTK = dtk;
    }
  }
  for (std::int32_t i = 0; i < r.NUMLD; ++i) {
    const int d = r.LDDIR[i], L = r.LDLH[i];
    if (d < 1 || L < 1) continue;
    float a, hstep;
    if (h.IFUNC != 0) {
      float p[5];
      for (int j = 0; j < 5; ++j) p[j] = h.value(L, j + 1);
      a = r.AINT[i] * FDPRE(tau, p, h.type(L));
      hstep = DT;
    } else {
      int row = 1, k = kshared;
      float dk = dtk;
      if (h.ITMODE >= 2) {
        if (!in_range(L)) continue;
        row = L;
        k = find_interval(h, L, tau);
        dk = h.time(L, k + 1) - h.time(L, k);
        if (h.DTK != nullptr) *h.DTK = dk;
      }
      // Linear interpolation scaled by AINT: values 2 and 4 over dk = 10, 5 into the interval with
      // AINT 0.5, give 1.5.
      a = r.AINT[i] * h.value(L, k) + (tau - h.time(row, k)) * (r.AINT[i] * (h.value(L, k + 1) - h.value(L, k)) / dk);
      hstep = DT > 10.0f * dk ? dk : DT;
    }
    if (d > f.NDIR) continue;
    b.ABASE[d - 1] = a;
    GET_BASE_DV(b, d, a, hstep);
  }
  const char* fmt = "(1X,ES13.6,2X,ES13.6)";
  fio::fwrite(BASE_DIS_UNIT, fmt, T, b.DBASE[0]);
  fio::fwrite(BASE_VEL_UNIT, fmt, T, b.VBASE[0]);
  fio::fwrite(BASE_ACC_UNIT, fmt, T, f.ACC_OF_CALL ? b.ABASE[0] : b.AOLD[0]);
}

void COMBACCL(const BaseMotion& b, const std::int32_t* NODCOD, float* R, double* RDB, const float* XM, const double* XMDB,
              std::int32_t NUMNP, std::int32_t IOPTDB, int NDIR) {
  for (int d = 0; d < NDIR; ++d)
    for (int n = 0; n < NUMNP; ++n) {
      const std::int32_t e = NODCOD[static_cast<std::size_t>(d) * static_cast<std::size_t>(NUMNP) + static_cast<std::size_t>(n)];
      if (e <= 0) continue;
      // Assigns rather than adds, so whatever the right-hand side held at equation e is lost.
      if (IOPTDB != 0)
        RDB[e - 1] = -static_cast<double>(b.ABASE[d]) * XMDB[e - 1];
      else
        R[e - 1] = -b.ABASE[d] * XM[e - 1];
    }
}

}  // namespace solver::procedure
