/*
 * Turns step-dependent tables into the values one load step needs: the nodal load vector, the two
 * factors of a channel and the activity change of an element. The two table lookups share one
 * scheme, in which find_interval brackets the step and the value is interpolated linearly. They
 * differ outside the points: SLOAD throws unless it is the closing pass, while MCHX ends the run.
 */
#include "solver/px/procedure/step_loads.h"

#include <cmath>
#include <cstddef>

#include "runtime/fio/fio.h"
#include "solver/px/runctl/end_of_run.h"

namespace solver::px {

void SLOAD(std::int32_t NEQ, std::int32_t NLOAD, std::int32_t KSTEP, std::int32_t NUMNP,
           std::span<const std::int32_t> ID, std::span<const std::int32_t> LOADI, std::span<const float> LOADV,
           const LoadHistories& table, double* RHS, bool closing) {
  for (std::int32_t n = 0; n < NEQ; ++n) RHS[n] = 0.0;
  if (NLOAD <= 0) return;
  const float t = static_cast<float>(KSTEP);
  const StepInterval k = find_interval(table.T, 1, table.NUMSP, t);
  const bool last = k.where == StepInterval::above && closing;
  // LOADI[2] is the first record's history number; the return on NLOAD above ensures that record
  // exists.
  if (k.where != StepInterval::inside && !last) throw LoadHistoryNotCovering(LOADI[2], KSTEP);
  // Each step point takes NUMLH + 1 words of P, so the stride is one more than the number of
  // histories.
  const auto rows = static_cast<std::size_t>(table.NUMLH) + 1;
  const auto p = [&](std::int32_t h, std::int32_t j) {
    return static_cast<double>(table.P[static_cast<std::size_t>(j - 1) * rows + static_cast<std::size_t>(h - 1)]);
  };
  // The closing pass has no interval, so T is not indexed by k.j; these two values then go unused.
  const double S0 = last ? 0.0 : table.T[k.j - 1];
  const double DS = last ? 1.0 : table.T[k.j] - S0;
  for (std::int32_t i = 0; i < NLOAD; ++i) {
    const std::int32_t node = LOADI[3 * static_cast<std::size_t>(i)], idof = LOADI[3 * static_cast<std::size_t>(i) + 1];
    const std::int32_t h = LOADI[3 * static_cast<std::size_t>(i) + 2];
    const std::int32_t eq = ID[static_cast<std::size_t>(node - 1) + static_cast<std::size_t>(idof - 1) * static_cast<std::size_t>(NUMNP)];
    if (eq < 1) continue;
    const double c = LOADV[static_cast<std::size_t>(i)];
    if (last) {
      RHS[eq - 1] += c * p(h, table.NUMSP);
      continue;
    }
    // For c = 2 and a history of 10 at step 1 and 30 at step 5, the slope is 10, and step 2 adds
    // 20 + 10 = 30.
    const double slope = (p(h, k.j + 1) - p(h, k.j)) * c / DS;
    RHS[eq - 1] += c * p(h, k.j) + (t - S0) * slope;
  }
}

void MCHX(std::int32_t MCH, std::int32_t JMAX, std::span<const std::int32_t> NPTCH, std::span<const float> CURVE,
          std::int32_t step, std::array<float, 2>& FAC) {
  if (MCH == 0) {
    FAC = {1.0f, 1.0f};
    return;
  }
  const float* c = CURVE.data() + 3 * static_cast<std::size_t>(JMAX) * static_cast<std::size_t>(MCH - 1);
  const std::int32_t n = NPTCH[static_cast<std::size_t>(MCH - 1)];
  const float t = static_cast<float>(step);
  const StepInterval k = find_interval(c, 3, n, t);
  // A channel with fewer than two points has no interval to interpolate in, so it is refused too.
  if (k.where != StepInterval::inside || n < 2)
    fatal(fio::iwrite("('0*** Error',' J exceeds JMAX for History Numch  MCH (',I5,')')", MCH));
  const float* a = c + 3 * static_cast<std::size_t>(k.j - 1);
  const float* b = a + 3;
  const float x0 = a[0], dx = b[0] - x0;
  for (int i = 1; i <= 2; ++i) {
    float f = a[i] + (t - x0) * (b[i] - a[i]) / dx;
    if (std::fabs(f) < 1.0E-6f) f = 0.0f;
    FAC[static_cast<std::size_t>(i - 1)] = f;
  }
}

std::int32_t ADFLG(std::int32_t IACTIV, std::int32_t NEL, std::int32_t KSTEP, std::span<const std::int32_t> NAC,
                   std::span<const std::int32_t> NDAC, std::int32_t& IEXCAV) {
  if (IACTIV == 0) return 0;
  const std::int32_t nac = NAC[static_cast<std::size_t>(NEL - 1)], ndac = NDAC[static_cast<std::size_t>(NEL - 1)];
  // With NAC 3 and NDAC 6 the element is active in steps 3 to 5: step 3 returns 2, step 4 returns
  // 0, step 6 returns 1 and step 7 returns 3.
  const auto active = [&](std::int32_t s) { return !(s < nac || s >= ndac); };
  const bool before = active(KSTEP - 1), now = active(KSTEP);
  if (before && !now) {
    // Only ever set here, so one removal marks the whole step; new_step clears the flag.
    IEXCAV = 1;
    return 1;
  }
  return before ? 0 : now ? 2 : 3;
}

}  // namespace solver::px
