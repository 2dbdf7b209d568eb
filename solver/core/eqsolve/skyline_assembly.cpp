#include "solver/core/eqsolve/skyline_assembly.h"

namespace solver {

namespace {

// One term of the profile sum in the arithmetic of each ADDSTF variant.
struct SingleSingle {  // ADDSTF: product and sum in single precision
  static void add(float& slot, float v, float f) { slot += f * v; }
};
struct SingleToDouble {  // DBADDSTF: single product widened, double sum
  static void add(double& slot, float v, float f) { slot += static_cast<double>(f * v); }
};
struct DoubleToSingle {  // SADDSTF: element value rounded to single first
  static void add(float& slot, double v, float f) { slot += f * static_cast<float>(v); }
};
struct DoubleDouble {  // SDBADDSTF
  static void add(double& slot, double v, double f) { slot += f * v; }
};

// Modes 0 and 1. With one list for rows and columns (the ordinary element
// matrix) the transposed element entry S(i,j) goes to the mirror slot of
// (r,c). With two lists (a coupling block) the mirror of (r,c) is not an entry
// of this block, so every entry S(j,i) goes to its own global position
// instead: the first profile when r <= c, the second profile when r > c; the
// call for the transposed block fills the rest.
template <class Op, class ST, class SE, class F>
void add_profile(const std::int64_t* maxa, ST* u, ST* l, std::int32_t mode, const SE* s, std::int32_t nd, F fac,
                 const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc, std::int32_t nc) {
  if (nr <= 0 || nc <= 0) return;
  const bool both = mode == 1;
  const bool same_list = lmr == lmc && nr == nc;
  for (std::int32_t i = 0; i < nc; ++i) {
    const std::int32_t c = lmc[i];
    if (c <= 0) continue;
    const std::int64_t d = maxa[c - 1] - 1;  // 0-based diagonal word of column c
    const SE* si = s + static_cast<std::int64_t>(i) * nd;
    for (std::int32_t j = 0; j < nr; ++j) {
      const std::int32_t r = lmr[j];
      if (r <= 0) continue;
      if (r <= c) {
        const std::int64_t k = d - (c - r);
        Op::add(u[k], si[j], fac);
        if (both) {
          if (same_list)
            Op::add(l[k], s[static_cast<std::int64_t>(j) * nd + i], fac);
          else if (r == c)
            Op::add(l[k], si[j], fac);
        }
      } else if (both && !same_list) {
        const std::int64_t k = maxa[r - 1] - 1 - (r - c);  // slot of (c,r) mirrors (r,c)
        Op::add(l[k], si[j], fac);
      }
    }
  }
}

}  // namespace

void ADDSTF(const std::int64_t* maxa, float* u, float* l, std::int32_t mode, const float* s, std::int32_t nd,
            float fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc, std::int32_t nc) {
  add_profile<SingleSingle>(maxa, u, l, mode, s, nd, fac, lmr, nr, lmc, nc);
}
void DBADDSTF(const std::int64_t* maxa, double* u, double* l, std::int32_t mode, const float* s,
              std::int32_t nd, float fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc,
              std::int32_t nc) {
  add_profile<SingleToDouble>(maxa, u, l, mode, s, nd, fac, lmr, nr, lmc, nc);
}
void SADDSTF(const std::int64_t* maxa, float* u, float* l, std::int32_t mode, const double* s,
             std::int32_t nd, float fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc,
             std::int32_t nc) {
  add_profile<DoubleToSingle>(maxa, u, l, mode, s, nd, fac, lmr, nr, lmc, nc);
}
void SDBADDSTF(const std::int64_t* maxa, double* u, double* l, std::int32_t mode, const double* s,
               std::int32_t nd, double fac, const std::int32_t* lmr, std::int32_t nr, const std::int32_t* lmc,
               std::int32_t nc) {
  add_profile<DoubleDouble>(maxa, u, l, mode, s, nd, fac, lmr, nr, lmc, nc);
}

namespace {
// Mode 2 of the assembly: the element's diagonal vector into the diagonal
// storage. The product is formed in the lower of the storage and element
// precisions, then added in the storage precision.
template <class E>
void add_diagonal(const RUNCTL& rc, float* a, double* da, const E* s, E fac, const std::int32_t* lmr,
                  std::int32_t nr) {
  for (std::int32_t i = 0; i < nr; ++i) {
    const std::int32_t n = lmr[i];
    if (n <= 0) continue;
    if (rc.IOPTDB == 0)
      a[n - 1] += static_cast<float>(fac) * static_cast<float>(s[i]);
    else
      da[n - 1] += static_cast<double>(fac * s[i]);
  }
}
}  // namespace

void MATASM(const RUNCTL& rc, const EQNDAT& eq, float* a, double* da, const float* s, float fac,
            const std::int32_t* lmr, const std::int32_t* lmc, std::int32_t nd, std::int32_t nr,
            std::int32_t nc, std::int32_t mode) {
  if (mode == 2) {
    add_diagonal(rc, a, da, s, fac, lmr, nr);
    return;
  }
  const std::int32_t m = mode == 1 ? 1 : 0;
  if (rc.IOPTDB == 0)
    ADDSTF(eq.MAXA.data(), a, m ? a + eq.NAD : a, m, s, nd, fac, lmr, nr, lmc, nc);
  else
    DBADDSTF(eq.MAXA.data(), da, m ? da + eq.NAD : da, m, s, nd, fac, lmr, nr, lmc, nc);
}

void SMATASM(const RUNCTL& rc, const EQNDAT& eq, float* a, double* da, const double* s, double fac,
             const std::int32_t* lmr, const std::int32_t* lmc, std::int32_t nd, std::int32_t nr,
             std::int32_t nc, std::int32_t mode) {
  if (mode == 2) {
    add_diagonal(rc, a, da, s, fac, lmr, nr);
    return;
  }
  const std::int32_t m = mode == 1 ? 1 : 0;
  if (rc.IOPTDB == 0)
    SADDSTF(eq.MAXA.data(), a, m ? a + eq.NAD : a, m, s, nd, static_cast<float>(fac), lmr, nr, lmc, nc);
  else
    SDBADDSTF(eq.MAXA.data(), da, m ? da + eq.NAD : da, m, s, nd, fac, lmr, nr, lmc, nc);
}

void RRLVASM(const RUNCTL& rc, float* r, double* dr, const float* re, float fac, const std::int32_t* lm,
             std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (lm[i] >= 0) continue;
    const std::int32_t e = -lm[i];
    if (rc.IOPTDB == 0)
      r[e - 1] += fac * re[i];
    else
      dr[e - 1] += static_cast<double>(fac * re[i]);
  }
}

}  // namespace solver
