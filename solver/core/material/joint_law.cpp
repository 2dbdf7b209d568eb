// Joint law of material class 11 (see joint_law.h for the conventions).
#include "solver/core/material/joint_law.h"

#include <algorithm>
#include <cmath>

#include "solver/core/material/props.h"

namespace solver::material {

namespace {

using props::word;
namespace jnt = props::joint;

// Updates stresses and tangent for regular joints, P joints, C joints and a thin layer. For types
// 1 and 4 and for P stations the sign of FLOW picks the law: from 0 up, one kernel carries shear
// and normal stress together; below 0, the normal stress comes first from total displacement or
// strain, and a shear kernel then slips at the strength it gives. Both kernels normally try an
// elastic step, move to the slip surface and sub-step the rest, returning to the surface each
// time. The coupled one also keeps an opening gap in the state words between calls.
int joint_type(const float* PROPS) { return static_cast<int>(word(PROPS, jnt::NM)); }
std::int32_t nscmax(const float* PROPS) { return static_cast<std::int32_t>(word(PROPS, props::NSCMAX)); }

// The stiffnesses are arguments because the thin layer passes G and E where a joint passes KS and
// KN.
JointKernel kernel_of(const float* PROPS, float KS, float KN, float TENSTR) {
  JointKernel k;
  k.KS = KS;
  k.KN = KN;
  k.PHI = word(PROPS, jnt::PHI);
  k.C = word(PROPS, jnt::C);
  k.FLOW = word(PROPS, jnt::FLOW);
  k.TLIM = -TENSTR;
  k.DSRNMAX = word(PROPS, props::DSRNMAX);
  k.NSCMAX = nscmax(PROPS);
  return k;
}

// Entry (i, j) of an n-row column-major matrix, 1-based.
inline float& at(float* D, int n, int i, int j) { return D[(j - 1) * n + (i - 1)]; }

}  // namespace

// ------------------------------------------------------------ leaves

void DJSZERO(float* a, int n) {
  for (int i = 0; i < n; ++i) a[i] = 0.0f;
}

float DJDOT(const float* a, const float* b, int n) {
  float s = 0.0f;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

void DJCSIGN(float* v) {
  for (int i = 0; i < 3; ++i) v[i] = -v[i];
}

void DJMLPLY(const float* A, const float* x, float* y, int n) {
  for (int i = 0; i < n; ++i) y[i] = 0.0f;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) y[i] += A[j * n + i] * x[j];
}

void DJMSCALR(const float* A, float* B, float s, int m, int n) {
  for (int i = 0; i < m * n; ++i) B[i] = s * A[i];
}

void DJMADD(const float* A, const float* B, float* C, float a, float b, int m, int n) {
  for (int i = 0; i < m * n; ++i) C[i] = a * A[i] + b * B[i];
}

// C is cleared before the sums, so it must not overlap A or B. Only B has its own stride, which
// lets it be a block of a larger matrix.
void DJMMULT(const float* A, const float* B, float* C, float s, int l, int m, int n, int ldb) {
  for (int i = 0; i < l * n; ++i) C[i] = 0.0f;
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < m; ++k) {
      const float bkj = s * B[j * ldb + k];
      for (int i = 0; i < l; ++i) C[j * l + i] += A[k * l + i] * bkj;
    }
}

void DJELASTIC(float* D, float KS, float KN) {
  DJSZERO(D, 9);
  D[0] = KS;
  D[4] = KS;
  D[8] = KN;
}

// Friction adds strength only under compression; otherwise the cohesion alone remains. With
// tan(PHI) = 0.5 and C = 2, sn = 10 gives 7 and sn = -10 gives 2.
float DJSTRENGTH(float sn, float PHI, float C) { return sn > 0.0f ? C + std::tan(PHI) * sn : C; }

// Negative inside the slip surface, zero on it, positive outside, in units of stress squared.
float DJFORMF(const float* s, float PHI, float C) {
  const float g = DJSTRENGTH(s[2], PHI, C);
  return s[0] * s[0] + s[1] * s[1] - g * g;
}

void DJVECTA(const float* s, float* a, float PHI, float C, float FLOW, int option) {
  const float tf = std::tan(PHI);
  a[0] = 2.0f * s[0];
  a[1] = 2.0f * s[1];
  a[2] = -2.0f * tf * (tf * s[2] + C);
  // With FLOW 1 the flow direction equals the gradient; with 0 slip causes no plastic normal
  // strain.
  if (option == 1) a[2] *= FLOW;
}

// Elastoplastic tangent De - (De b)(De a)^T / (a . De b), with a the gradient and b the flow
// direction. With FLOW other than 1 it is in general unsymmetric.
void DJDMTRX(const float* s, float* D, const JointKernel& k) {
  float De[9], a[3], b[3], c[3], d[3];
  DJELASTIC(De, k.KS, k.KN);
  DJVECTA(s, a, k.PHI, k.C, k.FLOW, 0);
  DJVECTA(s, b, k.PHI, k.C, k.FLOW, 1);
  DJMLPLY(De, a, c, 3);
  DJMLPLY(De, b, d, 3);
  const float h = DJDOT(a, d, 3);
  // At the apex (zero shear, zero strength) the plastic correction has no
  // direction: the tangent is the elastic block.
  if (h == 0.0f || !std::isfinite(h)) {
    for (int i = 0; i < 9; ++i) D[i] = De[i];
    return;
  }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) D[j * 3 + i] = De[j * 3 + i] - d[i] * c[j] / h;
}

// Expects s0 inside the surface and s1 on or outside it. After 10 halvings of 0 to 1 the result
// lies within 1/1024 of the crossing, on either side of it.
float DJFROOT(const float* s0, const float* s1, float lo, float hi, int n, float PHI, float C) {
  if (n <= 0) return 0.0f;
  const float lo0 = lo, span = hi - lo;
  float mid = 0.0f;
  for (int it = 0; it < n; ++it) {
    mid = 0.5f * (lo + hi);
    const float f = (mid - lo0) / span;
    float s[3];
    for (int i = 0; i < 3; ++i) s[i] = s0[i] + f * (s1[i] - s0[i]);
    if (DJFORMF(s, PHI, C) > 0.0f)
      hi = mid;
    else
      lo = mid;
  }
  return mid;
}

float DJSHOOT(const float* s0, const float* s1, float PHI, float C) { return DJFROOT(s0, s1, 0.0f, 1.0f, 10, PHI, C); }

void DJDRFTA(float* s, float PHI, float C) {
  float a[3];
  DJVECTA(s, a, PHI, C, 1.0f, 0);
  const float aa = DJDOT(a, a, 3);
  if (aa == 0.0f) return;
  const float f = DJFORMF(s, PHI, C) / aa;
  for (int i = 0; i < 3; ++i) s[i] -= f * a[i];
}

// Scales the shear pair to the strength at the current normal stress, which is left alone. Shear
// (3, 4) at strength 10 becomes (6, 8), so a pair inside the surface grows.
void DJDRFTB(float* s, float PHI, float C) {
  const float t = std::sqrt(s[0] * s[0] + s[1] * s[1]);
  if (t == 0.0f) return;  // a zero shear pair stays zero
  const float f = DJSTRENGTH(s[2], PHI, C) / t;
  s[0] *= f;
  s[1] *= f;
}

void DSELASTIC(float* D, float KS) {
  D[0] = KS;
  D[1] = 0.0f;
  D[2] = 0.0f;
  D[3] = KS;
}

float DSFORMF(const float* t, float g) { return t[0] * t[0] + t[1] * t[1] - g * g; }

void DSDMTRX(const float* t, float* D, float KS) {
  const float tt = t[0] * t[0] + t[1] * t[1];
  if (tt == 0.0f) {  // no slip direction at zero shear: elastic block
    DSELASTIC(D, KS);
    return;
  }
  // Stiffness remains only across the slip direction: for t = (g, 0), D[0] is 0 and D[3] is KS.
  const float f = KS / tt;
  D[0] = f * t[1] * t[1];
  D[1] = -f * t[0] * t[1];
  D[2] = -f * t[0] * t[1];
  D[3] = f * t[0] * t[0];
}

float DSSHOOT(const float* t, const float* dt, float g) {
  const float dd = dt[0] * dt[0] + dt[1] * dt[1];
  if (dd == 0.0f) return 0.0f;
  // Solves |t + alpha dt| = g for the larger root. With t = (2, 0), dt = (6, 0) and g = 5, tq is
  // 1/3, c is -7/12 and alpha is 0.5, which lands on (5, 0).
  const float tq = (t[0] * dt[0] + t[1] * dt[1]) / dd;
  const float c = (t[0] * t[0] + t[1] * t[1] - g * g) / dd;
  return std::sqrt(std::max(0.0f, tq * tq - c)) - tq;
}

void DSDRFTA(float* t, float g) {
  const float n = std::sqrt(t[0] * t[0] + t[1] * t[1]);
  if (n == 0.0f) return;
  t[0] *= g / n;
  t[1] *= g / n;
}

// Returns to the strength in one step, without sub-steps. A trial exactly at the strength counts
// as slip, and slip leaves no shear stiffness.
void DSSJOINT(int& code, const float* dg, float* t, float* D, float KS, float g) {
  const float tt[2] = {t[0] + KS * dg[0], t[1] + KS * dg[1]};
  const float n = std::sqrt(tt[0] * tt[0] + tt[1] * tt[1]);
  if (g > n) {
    code = JOINT_STUCK;
    t[0] = tt[0];
    t[1] = tt[1];
    DSELASTIC(D, KS);
  } else {
    code = JOINT_SLIP;
    const float f = n == 0.0f ? 0.0f : g / n;
    t[0] = tt[0] * f;
    t[1] = tt[1] * f;
    D[0] = D[1] = D[2] = D[3] = 0.0f;
  }
}

int joint_substeps(const float* d, int n, float DSRNMAX, std::int32_t NSCMAX) {
  if (DSRNMAX <= 0.0f) return 10;
  float m = 0.0f;
  for (int i = 0; i < n; ++i) m = std::max(m, std::fabs(d[i]));
  // Limited before rounding so that the conversion to int cannot overflow.
  const float r = std::min(m / DSRNMAX, 1.0e6f);
  int ns = static_cast<int>(std::lround(r));
  ns = std::min(ns, static_cast<int>(NSCMAX));
  // The floor comes last and wins over the cap: a largest component of 0.003 at DSRNMAX 0.0001
  // gives 30, NSCMAX 20 cuts it to 20, and NSCMAX 5 still yields 10.
  return std::max(ns, 10);
}

// ----------------------------------------------------------- kernels

namespace {

// An open point: no stress, no stiffness.
void open_point(int& code, float* s, float* D) {
  code = JOINT_OPEN;
  DJSZERO(s, 3);
  DJSZERO(D, 9);
}

// The normal strain of `de` past the point where the normal stress falls
// from `from` through the tension limit `lim` to `to` (compression
// positive: an opening strain is negative, the gap positive).
float strain_past_opening(float from, float to, float lim, float de) {
  // Share of the step taken before the limit. From 2 to -6 with limit -1 it is 3/8, so a strain of
  // -0.008 leaves 0.005 past the opening. If the normal stress does not fall, the whole opening
  // strain counts.
  float f = from > to ? (from - lim) / (from - to) : 0.0f;
  f = std::min(1.0f, std::max(0.0f, f));
  return std::max(0.0f, -(1.0f - f) * de);
}

// The gap word of a point that opens with `past` of its normal strain past
// the opening point at the tension limit `lim` (-TENSTR): the faces'
// distance from where they started (the stress-free contact, TENSTR / KN
// behind the opening point), or the lost-strength mark when they are there.
float opened_gap(float past, float lim, float KN) {
  const float g = past + (KN > 0.0f ? std::max(0.0f, -lim) / KN : 0.0f);
  return g > 0.0f ? g : JOINT_NO_TENSION;
}

}  // namespace

void DJOINT(int& code, const float* de_in, float* s, float* D, const JointKernel& k_in, float* gap) {
  // An open point with a gap stays open while the gap lasts; an increment
  // that closes it starts from contact, with the part past the closure.
  // A point that has opened has no tensile strength left.
  float part[3];
  const float* de = de_in;
  JointKernel k = k_in;
  if (gap != nullptr && *gap != 0.0f) k.TLIM = std::max(k.TLIM, 0.0f);
  if (gap != nullptr && *gap > 0.0f) {
    // Closing strain is positive here, so it reduces the gap and opening strain enlarges it.
    const float g = *gap - de_in[2];
    if (g > 0.0f) {
      *gap = g;
      open_point(code, s, D);
      return;
    }
    // The closing strain is at least the gap here, so the divisor is above zero. A gap of 0.002
    // and a closing strain of 0.005 leave r = 0.6 of the increment for contact.
    const float r = -g / de_in[2];
    for (int i = 0; i < 3; ++i) part[i] = r * de_in[i];
    *gap = JOINT_NO_TENSION;
    DJSZERO(s, 3);
    de = part;
  }
  const float dse[3] = {k.KS * de[0], k.KS * de[1], k.KN * de[2]};
  const float st[3] = {s[0] + dse[0], s[1] + dse[1], s[2] + dse[2]};
  if (DJFORMF(st, k.PHI, k.C) < 0.0f) {
    // With cohesion the slip surface still admits tension, so the limit needs its own test.
    // Reaching it exactly counts as open.
    if (st[2] <= k.TLIM) {
      if (gap != nullptr) *gap = opened_gap(strain_past_opening(s[2], st[2], k.TLIM, de[2]), k.TLIM, k.KN);
      open_point(code, s, D);
    } else {
      code = JOINT_STUCK;
      for (int i = 0; i < 3; ++i) s[i] = st[i];
      DJELASTIC(D, k.KS, k.KN);
    }
    return;
  }
  code = JOINT_SLIP;
  // A start on or outside the surface has no elastic part, and the bisection needs a start inside.
  const float alpha = DJFORMF(s, k.PHI, k.C) >= 0.0f ? 0.0f : DJSHOOT(s, st, k.PHI, k.C);
  const float s0 = s[2];
  for (int i = 0; i < 3; ++i) s[i] += alpha * dse[i];
  if (s[2] <= k.TLIM) {
    // The elastic part reaches the tension limit (without cohesion the
    // surface meets the normal axis at zero stress, where the search ends).
    if (gap != nullptr)
      *gap = opened_gap(strain_past_opening(s0, s[2], k.TLIM, alpha * de[2]) + (1.0f - alpha) * std::max(0.0f, -de[2]),
                        k.TLIM, k.KN);
    open_point(code, s, D);
    return;
  }
  const int n = joint_substeps(de, 3, k.DSRNMAX, k.NSCMAX);
  const float f = (1.0f - alpha) / static_cast<float>(n);
  const float des[3] = {f * de[0], f * de[1], f * de[2]};
  for (int step = 0; step < n; ++step) {
    float ds[3];
    // The tangent at the start of a sub-step is held through it, so the stress drifts and must be
    // pulled back before the next.
    DJDMTRX(s, D, k);
    DJMLPLY(D, des, ds, 3);
    const float before = s[2];
    for (int i = 0; i < 3; ++i) s[i] += ds[i];
    if (s[2] <= k.TLIM) {
      // The gap: the rest of this sub-step past the opening and the
      // sub-steps not taken.
      if (gap != nullptr)
        *gap = opened_gap(strain_past_opening(before, s[2], k.TLIM, des[2]) -
                              static_cast<float>(n - 1 - step) * std::min(0.0f, des[2]),
                          k.TLIM, k.KN);
      open_point(code, s, D);
      return;
    }
    // Only shear is corrected, so the tension test above still holds for this sub-step.
    DJDRFTB(s, k.PHI, k.C);
  }
  // The loop leaves the tangent of the last sub-step's start; the returned one belongs to the
  // final stress.
  DJDMTRX(s, D, k);
}

void DSJOINT(int& code, const float* dg, float* t, float* D, float KS, float g, float FLOW, float DSRNMAX,
             std::int32_t NSCMAX) {
  if (FLOW == -2.0f) {
    DSSJOINT(code, dg, t, D, KS, g);
    return;
  }
  if (code == JOINT_OPEN) {
    t[0] = t[1] = 0.0f;
    D[0] = D[1] = D[2] = D[3] = 0.0f;
    return;
  }
  const float dte[2] = {KS * dg[0], KS * dg[1]};
  const float tt[2] = {t[0] + dte[0], t[1] + dte[1]};
  if (DSFORMF(tt, g) < 0.0f) {
    code = JOINT_STUCK;
    t[0] = tt[0];
    t[1] = tt[1];
    DSELASTIC(D, KS);
    return;
  }
  code = JOINT_SLIP;
  float alpha = 0.0f;
  // The strength may have dropped with the normal stress since the last call, leaving the old
  // shear outside. It is then cut back to g first, and the step has no elastic part.
  if (DSFORMF(t, g) >= 0.0f)
    DSDRFTA(t, g);
  else
    alpha = DSSHOOT(t, dte, g);
  t[0] += alpha * dte[0];
  t[1] += alpha * dte[1];
  const int n = joint_substeps(dg, 2, DSRNMAX, NSCMAX);
  const float f = (1.0f - alpha) / static_cast<float>(n);
  const float dgs[2] = {f * dg[0], f * dg[1]};
  for (int step = 0; step < n; ++step) {
    DSDMTRX(t, D, KS);
    const float d0 = D[0] * dgs[0] + D[2] * dgs[1];
    const float d1 = D[1] * dgs[0] + D[3] * dgs[1];
    t[0] += d0;
    t[1] += d1;
    // A step at right angles to t lengthens it: (5, 0) plus (0, 1) has length 5.10, so it is
    // scaled back to g = 5.
    DSDRFTA(t, g);
  }
  DSDMTRX(t, D, KS);
}

float NJOINT(const float* PROPS, float x, float& slope, float& value, float& limit) {
  const float* X = props::words_from(PROPS, jnt::X);
  const float* Y = props::words_from(PROPS, jnt::Y);
  float y;
  // Beyond the end points the outer segments are continued. X must ascend without equal
  // neighbours, as the slopes divide by its differences.
  if (x < X[1]) {
    slope = (Y[1] - Y[0]) / (X[1] - X[0]);
    y = Y[1] + slope * (x - X[1]);
  } else if (x < X[2]) {
    slope = (Y[2] - Y[1]) / (X[2] - X[1]);
    y = Y[2] + slope * (x - X[2]);
  } else {
    slope = (Y[3] - Y[2]) / (X[3] - X[2]);
    y = Y[2] + slope * (x - X[2]);
  }
  // The stress turns compression positive, while slope stays that of the stored curve; callers
  // negate the value again.
  value = -y;
  limit = -Y[3];
  return value;
}

void CJNSS(float x, float& value, float& slope, const float* PROPS) {
  if (joint_type(PROPS) < 1) {
    slope = word(PROPS, jnt::KN);
    value = slope * x;
    return;
  }
  float v, lim;
  NJOINT(PROPS, x, slope, v, lim);
  value = -v;
}

void PJNTS(float x, const float* PROPS, float* s, float* D, const float* de, float* gap) {
  const float TENSTR = word(PROPS, jnt::TENSTR);
  if (word(PROPS, jnt::FLOW) >= 0.0f) {
    const JointKernel k = kernel_of(PROPS, word(PROPS, jnt::KS), word(PROPS, jnt::KN), TENSTR);
    float sc[3] = {-s[0], -s[1], -s[2]};
    const float dc[3] = {-de[0], -de[1], -de[2]};
    int code = JOINT_STUCK;
    DJOINT(code, dc, sc, D, k, gap);
    // D needs no sign change, since stress and strain were both negated.
    for (int i = 0; i < 3; ++i) s[i] = -sc[i];
    return;
  }
  float slope, v, lim;
  NJOINT(PROPS, x, slope, v, lim);
  const float y = -v;
  DJSZERO(D, 9);
  if (y >= TENSTR) {  // open station: no stress at all
    // Clearing the shears makes a station that closes again start from zero shear.
    DJSZERO(s, 3);
    return;
  }
  // A negative strength would make the scaling to g reverse the shear, so it stops at zero.
  const float g = std::max(0.0f, DJSTRENGTH(-y, word(PROPS, jnt::PHI), word(PROPS, jnt::C)));
  float t[2] = {-s[0], -s[1]};
  const float dg[2] = {-de[0], -de[1]};
  float Ds[4];
  int code = JOINT_STUCK;
  DSJOINT(code, dg, t, Ds, word(PROPS, jnt::KS), g, word(PROPS, jnt::FLOW), word(PROPS, props::DSRNMAX), nscmax(PROPS));
  s[0] = -t[0];
  s[1] = -t[1];
  s[2] = y;
  D[0] = Ds[0];
  D[1] = Ds[1];
  D[3] = Ds[2];
  D[4] = Ds[3];
  D[8] = slope;
}

// ------------------------------------------------------------ drivers

void MTPK11(float* SIGIP, const float* DEPSIP, float* DMATIP, std::int32_t IUPD, std::int32_t /*IFORM*/,
            const float* PROPS, std::int32_t N, float PCFAC, float PCRAT, std::int32_t /*NSTRES*/) {
  const int NM = joint_type(PROPS);
  const float KN = word(PROPS, jnt::KN), KS = word(PROPS, jnt::KS), FLOW = word(PROPS, jnt::FLOW);
  const float PHI = word(PROPS, jnt::PHI), C = word(PROPS, jnt::C);
  if (NM == 0 || NM == 1) {
    if (IUPD == 0) SIGIP[7] = KN;
    if (NM == 0) {  // linear secant joint on the total relative displacements
      // Stress takes PCFAC, the tangent PCFAC * PCRAT. With curve factors 0.5 and then 0.75 and KN
      // = 100, the stress uses 50 and the tangent 75.
      const float kn = KN * PCFAC, ks = KS * PCFAC;
      SIGIP[2] = kn * SIGIP[22];
      SIGIP[4] = ks * SIGIP[24];
      SIGIP[5] = ks * SIGIP[25];
      SIGIP[0] = SIGIP[1] = SIGIP[3] = 0.0f;
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) at(DMATIP, N, i, j) = 0.0f;
      at(DMATIP, N, 1, 1) = ks * PCRAT;
      at(DMATIP, N, 2, 2) = ks * PCRAT;
      at(DMATIP, N, 3, 3) = kn * PCRAT;
      return;
    }
    const float TENSTR = word(PROPS, jnt::TENSTR);
    if (FLOW >= 0.0f) {  // coupled law on components (6, 5, 3)
      const JointKernel k = kernel_of(PROPS, KS, KN, TENSTR);
      float s[3] = {-SIGIP[5], -SIGIP[4], -SIGIP[2]};
      const float de[3] = {-DEPSIP[5], -DEPSIP[4], -DEPSIP[2]};
      float D[9];
      int code = JOINT_STUCK;
      DJOINT(code, de, s, D, k, SIGIP + (JOINT_GAP_WORD - 1));
      SIGIP[5] = -s[0];
      SIGIP[4] = -s[1];
      SIGIP[2] = -s[2];
      SIGIP[0] = SIGIP[1] = SIGIP[3] = 0.0f;
      // The tangent keeps the kernel's order, words 6, 5 and 3. PCFAC scales it but not the
      // stresses.
      for (int j = 1; j <= 3; ++j)
        for (int i = 1; i <= 3; ++i) at(DMATIP, N, i, j) = D[(j - 1) * 3 + (i - 1)] * PCFAC;
      return;
    }
    // Separated law: normal stress from the curve, shear slip at its strength.
    float slope, v, lim;
    NJOINT(PROPS, SIGIP[22], slope, v, lim);
    const float y = -v;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) at(DMATIP, N, i, j) = 0.0f;
    SIGIP[0] = SIGIP[1] = SIGIP[3] = 0.0f;
    SIGIP[2] = y;
    if (y >= TENSTR) {
      SIGIP[4] = SIGIP[5] = 0.0f;
      return;
    }
    const float g = std::max(0.0f, DJSTRENGTH(-y, PHI, C));
    float t[2] = {-SIGIP[4], -SIGIP[5]};
    const float dg[2] = {-DEPSIP[4], -DEPSIP[5]};
    float Ds[4];
    int code = JOINT_STUCK;
    DSJOINT(code, dg, t, Ds, KS, g, FLOW, word(PROPS, props::DSRNMAX), nscmax(PROPS));
    SIGIP[4] = -t[0];
    SIGIP[5] = -t[1];
    // t holds word 5 and then word 6, while the matrix rows run 6, 5, 3, so the shear block is
    // written with its indices swapped.
    at(DMATIP, N, 1, 1) = Ds[3] * PCFAC;  // Ds(2,2)
    at(DMATIP, N, 1, 2) = Ds[1] * PCFAC;  // Ds(2,1)
    at(DMATIP, N, 2, 1) = Ds[2] * PCFAC;  // Ds(1,2)
    at(DMATIP, N, 2, 2) = Ds[0] * PCFAC;  // Ds(1,1)
    at(DMATIP, N, 3, 3) = slope * PCFAC;
    return;
  }

  // Thin layer: E, G, Poisson's ratio and tensile strength of the layer.
  const float E = KN, G = KS, nu = word(PROPS, jnt::NU), TENSTR = word(PROPS, jnt::TENSTR);
  if (IUPD == 0) SIGIP[7] = E / (3.0f * (1.0f - 2.0f * nu));
  // nu must stay below 0.5, where this product vanishes. E = 30 and nu = 0.25 give den = 0.625, l1
  // = 36, l2 = 12 and 20 in word 8.
  const float den = (1.0f + nu) * (1.0f - 2.0f * nu);
  const float l1 = (1.0f - nu) * E / den, l2 = nu * E / den;
  for (int j = 1; j <= 6; ++j)
    for (int i = 1; i <= 6; ++i) at(DMATIP, N, i, j) = 0.0f;
  if (FLOW < 0.0f) {  // separated form on the total normal strains
    const float e1 = SIGIP[20], e2 = SIGIP[21], e3 = SIGIP[22];
    const float A = -(l2 * (e1 + e2) + l1 * e3);
    if (A <= -TENSTR) {
      // The tangent was cleared above, so an open layer returns neither stress nor stiffness.
      DJSZERO(SIGIP, 6);
      return;
    }
    SIGIP[0] = l1 * e1 + l2 * (e2 + e3);
    SIGIP[1] = l1 * e2 + l2 * (e1 + e3);
    SIGIP[2] = -A;
    // This shear is incremental, unlike the normal stresses, which are rebuilt from total strains
    // at each call.
    SIGIP[3] += G * DEPSIP[3];
    const float g = DJSTRENGTH(A, PHI, C);
    float t[2] = {-SIGIP[4], -SIGIP[5]};
    const float dg[2] = {-DEPSIP[4], -DEPSIP[5]};
    float Ds[4];
    int code = JOINT_STUCK;
    DSJOINT(code, dg, t, Ds, G, g, FLOW, word(PROPS, props::DSRNMAX), nscmax(PROPS));
    SIGIP[4] = -t[0];
    SIGIP[5] = -t[1];
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) at(DMATIP, N, i, j) = (i == j ? l1 : l2) * PCFAC;
    at(DMATIP, N, 4, 4) = G * PCFAC;
    at(DMATIP, N, 5, 5) = Ds[0] * PCFAC;
    at(DMATIP, N, 5, 6) = Ds[2] * PCFAC;
    at(DMATIP, N, 6, 5) = Ds[1] * PCFAC;
    at(DMATIP, N, 6, 6) = Ds[3] * PCFAC;
    return;
  }
  // Coupled form: the kernel on (6, 5, 3), the in-plane words incremental.
  const JointKernel k = kernel_of(PROPS, G, E, TENSTR);
  float s[3] = {-SIGIP[5], -SIGIP[4], -SIGIP[2]};
  const float de[3] = {-DEPSIP[5], -DEPSIP[4], -DEPSIP[2]};
  float D[9];
  int code = JOINT_STUCK;
  DJOINT(code, de, s, D, k, SIGIP + (JOINT_GAP_WORD - 1));
  // Opening also clears the in-plane stresses, which then build up from zero after closure.
  if (code == JOINT_OPEN) {
    DJSZERO(SIGIP, 6);
    return;
  }
  SIGIP[5] = -s[0];
  SIGIP[4] = -s[1];
  SIGIP[2] = -s[2];
  SIGIP[0] += l1 * DEPSIP[0] + l2 * DEPSIP[1];
  SIGIP[1] += l2 * DEPSIP[0] + l1 * DEPSIP[1];
  SIGIP[3] += G * DEPSIP[3];
  at(DMATIP, N, 1, 1) = l1 * PCFAC;
  at(DMATIP, N, 2, 2) = l1 * PCFAC;
  at(DMATIP, N, 1, 2) = l2 * PCFAC;
  at(DMATIP, N, 2, 1) = l2 * PCFAC;
  at(DMATIP, N, 4, 4) = G * PCFAC;
  // Maps kernel index to stress word: the entry of shear 1 against normal strain, row 0 and column
  // 2, lands at row 6, column 3.
  constexpr int comp[3] = {6, 5, 3};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) at(DMATIP, N, comp[i], comp[j]) = D[j * 3 + i] * PCFAC;
}

void PJMTPK(float* SIGIP, float* D, const float* PROPS, const float* de, float* work, std::int32_t NSTRES) {
  // Station stresses: 1 in words 1-3, 2 in 4-6, 3 in 21-23, 4 in 24-26.
  constexpr int base[4] = {0, 3, 20, 23};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) work[3 * i + c] = SIGIP[base[i] + c];
  // The totals are updated first because the separated law reads the normal displacement with this
  // increment included.
  for (int i = 0; i < 4; ++i) SIGIP[11 + i] += de[3 * i + 2];
  SIGIP[9] += de[0];
  SIGIP[17] += de[1];
  float* gaps = NSTRES >= PJOINT_GAP_WORD + 3 ? SIGIP + (PJOINT_GAP_WORD - 1) : nullptr;
  for (int i = 0; i < 4; ++i)
    PJNTS(SIGIP[11 + i], PROPS, work + 3 * i, D + 9 * i, de + 3 * i, gaps != nullptr ? gaps + i : nullptr);
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) SIGIP[base[i] + c] = work[3 * i + c];
}

// Nothing accumulates here: the stresses follow from the total displacements in words 21 to 24, so
// repeating the call gives the same result.
void CJMTPK(float* SIGIP, float* D, const float* PROPS, std::int32_t N) {
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) at(D, N, i, j) = 0.0f;
  for (int i = 0; i < 4; ++i) {
    float y, s;
    CJNSS(SIGIP[20 + i], y, s, PROPS);
    SIGIP[i] = y;
    at(D, N, i + 1, i + 1) = s;
  }
  SIGIP[4] = SIGIP[5] = 0.0f;
}

}  // namespace solver::material
