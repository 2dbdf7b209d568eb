/*
 * Evaluates load and property curves at a given time, by linear interpolation in a table or from
 * closed formulas with five parameters. A HistoryView only borrows a block's tables, and the
 * force, property and material lookups all end in PLOAD. That function hands an analytic block to
 * FDPRE, and otherwise takes an interval from walk and interpolates in it. A tabulated lookup also
 * writes the interval length through DTK, which history_view points at the block's HDT, so it
 * changes the run's data.
 */
#include "solver/core/procedure/time_functions.h"

#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

HistoryView history_view(runctl::BlockCount& b, const std::vector<std::int32_t>* iftyp, std::span<const float> htime,
                         std::span<const float> hval) {
  HistoryView h;
  h.NUMLH = b.NUMLH;
  h.NPTS = b.NUMSP;
  h.ITMODE = b.ITLIST;
  h.IFUNC = b.IFUNC;
  // Without a list type() gives 0, which FDPRE refuses, so an analytic block needs its list
  // filled.
  h.IFTYP = iftyp != nullptr && !iftyp->empty() ? iftyp->data() : nullptr;
  h.TSHIFT = b.TSHIFT;
  h.HTIME = htime.data();
  h.HVAL = hval.data();
  h.DTK = &b.HDT;
  return h;
}

float FDPRE(float T, const float P[5], std::int32_t ITYPE) {
  // Tested ahead of the type, so an unknown type gives 0 before the arrival time and ends the run
  // only from then on.
  if (T < P[4]) return 0.0f;
  const float tau = T - P[4];
  const float p1 = P[0], p2 = P[1], p3 = P[2], p4 = P[3];
  switch (ITYPE) {
    case 1:
      if (tau < p2) return p1 / p2 * tau;
      if (tau <= p2 + p3) return p1 * std::pow(1.0f - (tau - p2) / p3, p4);
      return 0.0f;
    case 2:
      return p1 + p2 * std::exp(p3 * tau);
    case 3:
      if (tau <= p4) return p1 * std::sin(p2 * tau) + p3 * std::cos(p2 * tau);
      return 0.0f;
    case 4:
      // The time integral of type 1: the ramp's area, then the area under the decay, then the
      // constant total. Type 5 integrates type 2 likewise.
      if (tau < p2) return 0.5f * p1 / p2 * tau * tau;
      if (tau <= p2 + p3)
        return 0.5f * p1 * p2 + p3 * p1 / (p4 + 1.0f) * (1.0f - std::pow(1.0f - (tau - p2) / p3, p4 + 1.0f));
      return p3 * p1 / (p4 + 1.0f) + 0.5f * p1 * p2;
    case 5:
      return p1 * tau + p2 / p3 * (std::exp(p3 * tau) - 1.0f);
    case 6: {
      // Past p4 the value is held, where type 3 drops to 0.
      const float t = tau <= p4 ? tau : p4;
      return -(p1 / p2) * std::cos(p2 * t) + (p3 / p2) * std::sin(p2 * t);
    }
    default:
      runctl::fatal(fio::iwrite("(' LOAD FUNCTION TYPE = ',I5,' IS NOT IMPLEMENTATED ')", ITYPE), false);
  }
}

namespace {
// The walk over the times of one row, t(k) for k = 1..npts.
template <class Time>
int walk(const Time& t, int npts, float T) {
  if (npts < 2) return 1;
  if (T > t(npts)) return npts - 1;
  if (T < t(1)) return 1;  // below the first time: the first interval
  int k = 1;
  // The bound ends the walk even when no interval matches, as with a NaN time.
  for (int guard = 0; guard < 4 * npts; ++guard) {
    // Both ends count, so a time on a point takes the earlier interval: with times 0, 1, 1, 3, T =
    // 1 gives k = 1 and T = 2 gives k = 3.
    if (t(k) <= T && T <= t(k + 1)) return k;
    if (t(k) > T) --k;
    if (T > t(k + 1)) ++k;
    if (k < 1) k = 1;
    if (k > npts - 1) k = npts - 1;
  }
  return k;
}
}  // namespace

int find_interval(const HistoryView& h, int r, float T) {
  return walk([&](int k) { return h.time(r, k); }, h.NPTS, T);
}

void FIND_K(float T, const float* HTIME, std::int32_t N, std::int32_t NPTS, std::int32_t LH, std::int32_t& K, float& DTK) {
  auto t = [&](int k) { return HTIME[static_cast<std::size_t>(k - 1) * (N + 1) + LH]; };
  K = walk(t, NPTS, T);
  DTK = NPTS >= 2 ? t(K + 1) - t(K) : 0.0f;
}

float PLOAD(const HistoryView& h, float T, std::int32_t LH) {
  if (h.IFUNC != 0) {
    float p[5];
    for (int i = 0; i < 5; ++i) p[i] = h.value(LH, i + 1);
    return FDPRE(T, p, h.type(LH));
  }
  const int r = h.ITMODE >= 2 ? LH : 1;
  const int k = find_interval(h, r, T);
  const float dtk = h.time(r, k + 1) - h.time(r, k);
  if (h.DTK != nullptr) *h.DTK = dtk;
  // The same line extrapolates: for times 0, 1, 2 and values 0, 10, 30, T = 3 uses k = 2 and gives
  // 10 + 2 * 20 / 1 = 50.
  return h.value(LH, k) + (T - h.time(r, k)) * (h.value(LH, k + 1) - h.value(LH, k)) / dtk;
}

HistoryView general_histories(runctl::Gruv3D& s) {
  const runctl::ARRPTR& p = s.ptr;
  runctl::BlockCount& b = s.load.CNF;
  const std::size_t n = static_cast<std::size_t>(b.NUMLH + 1) * static_cast<std::size_t>(std::max(b.NUMSP, 0));
  std::span<const float> t1, t2;
  if (n > 0 && !s.WRKR.empty()) {
    t1 = std::span<const float>(&s.WRKR[static_cast<std::size_t>(p.CNFT1 - 1)], n);
    t2 = std::span<const float>(&s.WRKR[static_cast<std::size_t>(p.CNFT2 - 1)], n);
  }
  return history_view(b, &s.load.CNF_IFTYP, t1, t2);
}

float GET_FR_TM(runctl::Gruv3D& s, float T, std::int32_t LH) { return PLOAD(general_histories(s), T, LH); }

float YMODH(const HistoryView& h, std::int32_t LH, std::int32_t KEY, float T1, float T2, std::int32_t IRATIO) {
  if (KEY == 1 && IRATIO != 0) {
    const float f1 = PLOAD(h, T1, LH);
    const float f2 = PLOAD(h, T2, LH);
    return f1 == 0.0f ? 0.0f : f2 / f1;
  }
  if (KEY == 1) return PLOAD(h, T1, LH);
  return PLOAD(h, T2, LH);
}

void GET_FR_XYZ(const Gravity& g, float P1, float P2, float P3, float& V1, float& V2, float& V3) {
  const float p[3] = {P1, P2, P3};
  float v[3];
  // LHGRAV only switches the term on; the factor must already be in FGRAV.
  for (int d = 0; d < 3; ++d) v[d] = g.LHGRAV[d] > 0 ? g.GRAV[d] + g.FGRAV[d] * p[d] : g.GRAV[d];
  V1 = v[0], V2 = v[1], V3 = v[2];
}

float history_service(const void* data, std::int32_t lh, float t) {
  return PLOAD(*static_cast<const HistoryView*>(data), t, lh);
}

}  // namespace solver::procedure
