/*
 * Decides from cycle, time and iteration whether an element is active, whether a cycle iterates
 * and which re-formation value it uses. The two range checks share one inclusive interval test;
 * only CK_KRANGE writes to the step block.
 */
#include "solver/core/procedure/activity.h"

namespace solver::procedure {

std::int32_t ADFLG(std::int32_t IACT, std::int32_t NCL, std::int32_t NCLON, std::int32_t NCLOFF, std::int32_t ITER) {
  if (IACT == 0) return 0;
  // Iteration 1 compares with the previous cycle, later ones with the current, so birth and
  // removal show once. With NCLON 5 and NCLOFF 8, cycle 5 gives 2 then 0, and cycle 8 gives 1 then
  // 3.
  const std::int32_t c = ITER == 1 ? NCL - 1 : (ITER >= 2 ? NCL : 0);
  const bool before = NCLON <= c && c < NCLOFF;
  const bool now = NCLON <= NCL && NCL < NCLOFF;
  if (before) return now ? 0 : 1;
  return now ? 2 : 3;
}

namespace {
// Range r (0-based) of a table with `w` words per range holds the value of the mode.
bool holds(const std::vector<float>& tab, int w, int r, int mode, std::int32_t ncl, float time) {
  const float a = tab[static_cast<std::size_t>(w * r)], b = tab[static_cast<std::size_t>(w * r + 1)];
  if (mode == 1) return static_cast<std::int32_t>(a) <= ncl && ncl <= static_cast<std::int32_t>(b);
  return a <= time && time <= b;
}
}  // namespace

std::int32_t CK_IRANGE(const runctl::STEPCT& st, std::int32_t NCL, float TIME) {
  if (st.IRANGE == 0 || st.NIRNG == 0) return 0;
  if (st.IRANGE != 1 && st.IRANGE != 2) return 1;
  for (int r = 0; r < st.NIRNG; ++r)
    if (holds(st.IRNG, 2, r, st.IRANGE, NCL, TIME)) return 0;
  return 1;
}

std::int32_t CK_KRANGE(runctl::STEPCT& st, std::int32_t NCL, float TIME, std::int32_t ITMAX) {
  if (st.IRANGE != 0 && st.NIRNG != 0) {
    if (st.IRANGE == 1 || st.IRANGE == 2) {
      for (int r = 0; r < st.NIRNG; ++r) {
        if (!holds(st.IRNG, 2, r, st.IRANGE, NCL, TIME)) continue;
        // An iterating cycle inside an iteration range takes IRFORG, ahead of the KRNG table;
        // otherwise the first KRNG range that holds supplies its third word.
        if (ITMAX > 1) return st.IREFRM = st.IRFORG;
        break;
      }
    }
  } else if (ITMAX > 1) {
    return st.IREFRM = st.IRFORG;
  }
  if (st.KRANGE != 0 && st.NKRNG != 0 && (st.KRANGE == 1 || st.KRANGE == 2)) {
    for (int r = 0; r < st.NKRNG; ++r)
      if (holds(st.KRNG, 3, r, st.KRANGE, NCL, TIME))
        return st.IREFRM = static_cast<std::int32_t>(st.KRNG[static_cast<std::size_t>(3 * r + 2)]);
  }
  return st.IREFRM = st.IRFORG;
}

}  // namespace solver::procedure
