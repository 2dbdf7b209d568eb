/*
 * Advances one material point over a strain increment and returns its stress and tangent matrix.
 * MAT2D turns the vectors compression positive, sets words 11 to 13, which DMTRX reads, and takes
 * an elastic trial. Where they apply, the tension cut-off and then the yield test act on that
 * trial. A yielding step is redone as an elastic part and ten plastic sub-steps with drift
 * correction. The signs are then turned back, and the matrix is condensed for plane types 2 and 3.
 */
#include "solver/core/plane_law/mat2d.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "solver/core/plane_law/matrix_utils.h"
#include "solver/core/plane_law/props.h"
#include "solver/core/plane_law/yield_criterion.h"

namespace solver::plane_law {

namespace {

// D(i,j), 1-based, by columns.
double& at(double* d, int i, int j) { return d[static_cast<std::size_t>(j - 1) * 4 + (i - 1)]; }

constexpr int NSUB = 10;

// Condenses component 4 out of rows and columns 1 to 3 (plane types 2 and
// 3), and for type 3 component 2 as well; DMEAN into word 15.
void condense(double* d, std::int32_t kstrs, CURMAT& c) {
  // Row and column 4 are read but not changed, so word 15 below combines condensed in-plane terms
  // with uncondensed zz terms. With D11 = 1200 and D12 = 400, D(1,1) becomes 1200 - 400 * 400 /
  // 1200 = 1066.67.
  for (int j = 1; j <= 3; ++j) {
    const double r = at(d, j, 4) / at(d, 4, 4);
    for (int k = j; k <= 3; ++k) {
      at(d, j, k) = at(d, j, k) - at(d, 4, k) * r;
      at(d, k, j) = at(d, j, k);
    }
  }
  c(15) = (at(d, 1, 1) + at(d, 1, 2) + at(d, 1, 4) + at(d, 2, 1) + at(d, 2, 2) + at(d, 2, 4) + at(d, 4, 1) +
           at(d, 4, 2) + at(d, 4, 4)) /
          9.0;
  if (kstrs != 3) return;
  // The three terms are computed before any is stored, since they read entries about to be
  // overwritten; shear moves from position 3 to 2. With 1066.67 and 266.67, D(1,1) becomes 1066.67
  // - 66.67 = 1000.
  const double d11 = at(d, 1, 1) - at(d, 1, 2) * at(d, 2, 1) / at(d, 2, 2);
  const double d12 = at(d, 1, 3) - at(d, 2, 3) * at(d, 1, 2) / at(d, 2, 2);
  const double d22 = at(d, 3, 3) - at(d, 3, 2) * at(d, 2, 3) / at(d, 2, 2);
  at(d, 1, 1) = d11;
  at(d, 1, 2) = at(d, 2, 1) = d12;
  at(d, 2, 2) = d22;
}

// The lowest yield value along the path SIG + x DS, x in [0, 1]: the best
// of NGRID equal steps, refined by golden sections across the steps beside
// it. Returns x; F holds the value there.
double lowest_on_path(const double* SIG, const double* DS, double& F, const CURMAT& c) {
  constexpr int NGRID = 16, NGOLD = 40;
  const auto f_at = [&](double x) {
    double s[4], f;
    for (int i = 0; i < 4; ++i) s[i] = SIG[i] + x * DS[i];
    FORMF(s, f, c);
    return f;
  };
  int best = 0;
  double fbest = f_at(0.0);
  for (int k = 1; k <= NGRID; ++k) {
    const double f = f_at(static_cast<double>(k) / NGRID);
    if (f < fbest) best = k, fbest = f;
  }
  double lo = std::max(best - 1, 0) / static_cast<double>(NGRID);
  double hi = std::min(best + 1, NGRID) / static_cast<double>(NGRID);
  const double g = (std::sqrt(5.0) - 1.0) / 2.0;
  double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo), f1 = f_at(x1), f2 = f_at(x2);
  for (int n = 0; n < NGOLD; ++n) {
    // Since g * g = 1 - g, the interior point that survives a cut already lies where the other one
    // belongs, so a pass costs one new FORMF evaluation.
    if (f1 < f2) {
      hi = x2, x2 = x1, f2 = f1;
      x1 = hi - g * (hi - lo), f1 = f_at(x1);
    } else {
      lo = x1, x1 = x2, f1 = f2;
      x2 = lo + g * (hi - lo), f2 = f_at(x2);
    }
  }
  double x = best / static_cast<double>(NGRID);
  F = fbest;
  if (f1 < F) x = x1, F = f1;
  if (f2 < F) x = x2, F = f2;
  return x;
}

// The elastic fraction of an increment that starts on or outside the
// surface (F >= 0) and ends there: none when it loads, but when it unloads
// (its path turns inward, a . DS < 0) and comes inside, the path is elastic
// up to where it leaves the surface again on the far side.
double far_crossing(const double* SIG, const double* DS, const double* TRIAL, const CURMAT& c) {
  double a[4], along;
  VECTA(SIG, a, c);
  DOT(a, DS, along, 4);
  if (!(along < 0.0)) return 0.0;
  double f;
  const double x = lowest_on_path(SIG, DS, f, c);
  // A path that does not get below F = 0 has no elastic part, and FROOT needs a start inside the
  // surface.
  if (!(f < 0.0)) return 0.0;
  double inside[4], sigx[4], alpha;
  for (int i = 0; i < 4; ++i) inside[i] = SIG[i] + x * DS[i];
  FROOT(x, 1.0, inside, TRIAL, sigx, alpha, 30, c);
  return alpha;
}

}  // namespace

void DELAST(double* D, double D11, double D12, double D33) {
  std::fill_n(D, 16, 0.0);
  at(D, 1, 1) = at(D, 2, 2) = at(D, 4, 4) = D11;
  at(D, 1, 2) = at(D, 2, 1) = at(D, 1, 4) = at(D, 4, 1) = at(D, 2, 4) = at(D, 4, 2) = D12;
  at(D, 3, 3) = D33;
}

void CSIGN(double* V) {
  for (int i = 0; i < 4; ++i) V[i] = -V[i];
}

void CORSR(std::int32_t KSTRS, double* SIG) {
  if (KSTRS >= 2) SIG[3] = 0.0;
  if (KSTRS == 3) SIG[1] = 0.0;
}

// Dividing D a by a . D a makes h . DEPS the plastic multiplier. For types 2 and 3 the free
// strains are solved together with it so that their stress increments vanish; the values passed in
// for them are ignored and overwritten.
void DMTRX(const double* SIG, double* DEPS, double* D, std::int32_t KSTRS, const CURMAT& c) {
  const double nu = c(props::NU);
  DELAST(D, c(11), c(12), c(13));
  double a[4], h[4], ada;
  VECTA(SIG, a, c);
  MLPLY(D, a, h, 4);
  DOT(a, h, ada, 4);
  for (double& x : h) x /= ada;
  if (KSTRS == 2) {
    const double r = nu / (1.0 - nu);
    const double lambda = (h[0] * DEPS[0] + h[1] * DEPS[1] + h[2] * DEPS[2] - h[3] * r * (DEPS[0] + DEPS[1])) /
                          (1.0 - h[3] * (a[3] + r * (a[0] + a[1])));
    DEPS[3] = lambda * (a[3] + r * (a[0] + a[1])) - r * (DEPS[0] + DEPS[1]);
  } else if (KSTRS == 3) {
    const double lambda = (h[0] * DEPS[0] + h[2] * DEPS[2] - nu * DEPS[0] * (h[1] + h[3])) /
                          (1.0 - h[1] * (nu * a[0] + a[1]) - h[3] * (nu * a[0] + a[3]));
    DEPS[1] = lambda * (nu * a[0] + a[1]) - nu * DEPS[0];
    DEPS[3] = lambda * (nu * a[0] + a[3]) - nu * DEPS[0];
  }
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) at(D, i, j) = at(D, i, j) - h[i - 1] * h[j - 1] * ada;
}

// Bisection that expects F <= 0 at X0 and F > 0 at X1. X and SIGX hold the last midpoint tried,
// which can lie on either side of the surface; N = 0 returns X0 and leaves SIGX unset.
void FROOT(double X0, double X1, const double* SIG0, const double* SIGT, double* SIGX, double& X, std::int32_t N,
           const CURMAT& c) {
  double xa = X0, xb = X1, xm = X0;
  for (std::int32_t n = 0; n < N; ++n) {
    xm = xa + (xb - xa) * 0.5;
    for (int i = 0; i < 4; ++i) SIGX[i] = SIG0[i] + (SIGT[i] - SIG0[i]) * (xm - X0) / (X1 - X0);
    double f;
    FORMF(SIGX, f, c);
    if (f > 0.0)
      xb = xm;
    else
      xa = xm;
  }
  X = xm;
}

void SHOOT(const double* SIG0, const double* SIGT, double& ALPHA, const CURMAT& c) {
  double sigx[4];
  // Ten halvings place ALPHA within 1/1024 of the crossing.
  FROOT(0.0, 1.0, SIG0, SIGT, sigx, ALPHA, 10, c);
}

void DRFTA(double* SIG, const CURMAT& c) {
  double p, q, g, theta;
  INVRS(SIG, p, q, g, theta, c);
  const double sw = c(props::LAW), a = c(props::A), b = c(props::B), cc = c(props::C);
  // A stress at or beyond the apex goes straight to the apex, without a gradient step. For the
  // linear meridian with C + A = 10 and B = 0.5, pa = -20, a tension of 20 as compression is
  // positive.
  bool apex = false;
  double pa = 0.0;
  if (sw == 0.5) {
    pa = -a / b;
    apex = p <= pa;
  } else if (sw == 1.0) {
    if (cc + a < 1.0e-20) {
      pa = 0.0;
      apex = p <= 0.0;
    } else if (!(std::abs(b) < 1.0e-20)) {
      pa = -(cc + a) / b;
      apex = p <= pa;
    }
  }
  if (apex) {
    SIG[0] = SIG[1] = SIG[3] = pa;
    SIG[2] = 0.0;
    return;
  }
  double f;
  FORMF(SIG, f, c);
  if (!(std::abs(f) > 1.0e-4)) return;
  double grad[4], ata, step[4];
  VECTA(SIG, grad, c);
  // One Newton step along the gradient: moving by -f / (a . a) times a changes F by -f to first
  // order, so a curved surface can leave a remainder.
  XMMULT(grad, 1, 4, grad, 4, 1, 1.0, &ata);
  XMSCALR(grad, 4, 1, -f / ata, step);
  XMADD(SIG, 4, 1, step, 1.0, 1.0, SIG);
}

void CUTEN(std::int32_t& IYLD, std::int32_t& ICUT, double* D, double* SIG, double STN, double STS, double& TSTR) {
  ICUT = 0;
  double t[4];
  for (int i = 0; i < 4; ++i) t[i] = -SIG[i];
  const double thp = t[0] != t[1] ? std::atan(2.0 * t[2] / (t[0] - t[1])) / 2.0 : 0.7854;
  const auto principal = [&](double th) {
    return (t[0] + t[1]) / 2.0 + (t[0] - t[1]) / 2.0 * std::cos(2.0 * th) + t[2] * std::sin(2.0 * th);
  };
  double sa = principal(thp), sb = principal(thp + 1.5708), sc = t[3];
  // Once TSTR is 0, passing uncut takes strict compression in all three directions, so a closed
  // crack passes and a reopening one is cut again.
  if (TSTR > sa && TSTR > sb && TSTR > sc) return;
  ICUT = 1;
  if (IYLD != 2) IYLD = 3;
  TSTR = 0.0;
  at(D, 1, 3) /= STS, at(D, 2, 3) /= STS, at(D, 3, 3) /= STS, at(D, 3, 4) /= STS;
  // A non-negative principal value is cut even if it is below the old strength. With strength 5,
  // Sxx = 24 and the other two -42, sa becomes 0 and the three terms of direction 1 are divided by
  // STN.
  if (sa >= 0.0) {
    sa = 0.0;
    at(D, 1, 1) /= STN, at(D, 1, 2) /= STN, at(D, 1, 4) /= STN;
  }
  if (sb >= 0.0) {
    sb = 0.0;
    // D(1,2) was already divided if the first direction was cut; the test keeps a shared term from
    // being divided twice.
    if (sa != 0.0) at(D, 1, 2) /= STN;
    at(D, 2, 2) /= STN, at(D, 2, 4) /= STN;
  }
  // With both in-plane directions cut, zz is released too, even from compression.
  if (sa == 0.0 && sb == 0.0) sc = 0.0;
  if (sc >= 0.0) {
    sc = 0.0;
    if (sa != 0.0) at(D, 1, 4) /= STN;
    if (sb != 0.0) at(D, 2, 4) /= STN;
    at(D, 4, 4) /= STN;
  }
  // The divisions touched the upper triangle alone; it is mirrored before the full product T^T D T
  // turns the matrix back to the x, y axes.
  for (int j = 2; j <= 4; ++j)
    for (int i = 1; i < j; ++i) at(D, j, i) = at(D, i, j);
  const double cs = std::cos(thp), sn = std::sin(thp);
  double tr[16];  // the strain rotation T, by columns
  std::fill_n(tr, 16, 0.0);
  at(tr, 1, 1) = cs * cs, at(tr, 1, 2) = sn * sn, at(tr, 1, 3) = cs * sn;
  at(tr, 2, 1) = sn * sn, at(tr, 2, 2) = cs * cs, at(tr, 2, 3) = -cs * sn;
  at(tr, 3, 1) = -2.0 * cs * sn, at(tr, 3, 2) = 2.0 * cs * sn, at(tr, 3, 3) = cs * cs - sn * sn;
  at(tr, 4, 4) = 1.0;
  double dt[16];  // D T
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) {
      double s = 0.0;
      for (int k = 1; k <= 4; ++k) s += at(D, i, k) * at(tr, k, j);
      at(dt, i, j) = s;
    }
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 4; ++i) {
      double s = 0.0;
      for (int k = 1; k <= 4; ++k) s += at(tr, k, i) * at(dt, k, j);
      at(D, i, j) = s;
    }
  SIG[0] = -(sa * cs * cs + sb * sn * sn);
  SIG[1] = -(sa * sn * sn + sb * cs * cs);
  SIG[2] = -((sa - sb) * cs * sn);
  SIG[3] = -sc;
}

void PSTRN(const double* V, double& VMAX, double& VMIN) {
  const double sum = V[0] + V[1], diff = V[0] - V[1], h = V[2] / 2.0;
  // The arctangent gives a principal direction but not which one, hence the comparison below.
  // Near-equal normals use 45 degrees: 1e-3, 1e-3 and shear 4e-3 give 3e-3 and -1e-3.
  const double th = std::abs(diff) >= 1.0e-8 ? std::atan(2.0 * h / diff) / 2.0 : 0.7854;
  const double e1 = sum / 2.0 + diff / 2.0 * std::cos(2.0 * th) + h * std::sin(2.0 * th);
  const double e2 = sum / 2.0 + diff / 2.0 * std::cos(2.0 * (th + 1.5708)) + h * std::sin(2.0 * (th + 1.5708));
  if (e1 > e2) {
    VMAX = e1;
    VMIN = e2;
  } else {
    VMAX = e2;
    VMIN = e1;
  }
}

void MAT2D(std::int32_t& IYLD, double* STRN, double* DSTRN, double* STRS, std::int32_t KSTRS, double* DMAT,
           std::int32_t IOPT, double& TSTR, double SHRF, CURMAT& c) {
  if (c(props::E) == 0.0) {
    std::fill_n(DMAT, 16, 0.0);
    for (int i = 0; i < 4; ++i) STRN[i] += DSTRN[i];
    return;
  }
  // A vector turned here must be turned back before the end, which is why the E = 0 return comes
  // first. The matrix needs no change, as stress and strain turn together.
  CSIGN(STRS);
  CSIGN(STRN);
  CSIGN(DSTRN);
  const double e = c(props::E), nu = c(props::NU), sw = c(props::LAW);
  const double g = e / (2.0 * (1.0 + nu)), k = e / (3.0 * (1.0 - 2.0 * nu));
  c(11) = k + 4.0 * g / 3.0;
  c(12) = k - 2.0 * g / 3.0;
  c(13) = std::abs(SHRF) * g;
  const double d11 = c(11), d12 = c(12), d33 = c(13);
  DELAST(DMAT, d11, d12, d33);

  // Elastic trial, the derived components completed by the plane type.
  double de[4];
  DCOPY(de, DSTRN);
  if (KSTRS == 2) de[3] = -(de[0] + de[1]) * nu / (1.0 - nu);
  if (KSTRS == 3) de[1] = de[3] = -nu * de[0];
  const double ds[4] = {d11 * de[0] + d12 * (de[1] + de[3]), d11 * de[1] + d12 * (de[0] + de[3]), d33 * de[2],
                        d11 * de[3] + d12 * (de[0] + de[1])};
  double trial[4];
  for (int i = 0; i < 4; ++i) trial[i] = STRS[i] + ds[i];

  bool cut_first = false;
  const bool elastic_only = IOPT == 0 || IOPT == 2 || sw == -1.0;
  // A point already yielding meets the cut-off in its sub-steps instead. A cut here settles the
  // step: the reduced stress and matrix are kept and no yield test follows.
  if (!elastic_only && IYLD != 2 && sw != 0.0) {
    std::int32_t icut;
    CUTEN(IYLD, icut, DMAT, trial, c(props::STN), c(props::STS), TSTR);
    if (icut != 0) {
      DCOPY(STRS, trial);
      cut_first = true;
    }
  }
  if (!cut_first) {
    double f = -1.0;
    if (!elastic_only) FORMF(trial, f, c);
    if (f < 0.0) {
      IYLD = 1;
      DCOPY(STRS, trial);
    } else {
      IYLD = 2;
      double f0, alpha = 0.0;
      FORMF(STRS, f0, c);
      if (f0 < 0.0)
        SHOOT(STRS, trial, alpha, c);
      else
        alpha = far_crossing(STRS, ds, trial, c);
      double sc[4], sub[4];
      for (int i = 0; i < 4; ++i) sc[i] = STRS[i] + alpha * ds[i];
      // The strain beyond alpha is split evenly: alpha = 0.4 gives ten sub-steps of 0.06 DSTRN.
      for (int i = 0; i < 4; ++i) sub[i] = DSTRN[i] * (1.0 - alpha) / NSUB;
      if (KSTRS >= 2) DSTRN[3] = 0.0;
      if (KSTRS == 3) DSTRN[1] = 0.0;
      for (int n = 0; n < NSUB; ++n) {
        DMTRX(sc, sub, DMAT, KSTRS, c);
        if (KSTRS >= 2) DSTRN[3] += sub[3];
        if (KSTRS == 3) DSTRN[1] += sub[1];
        double inc[4];
        MLPLY(DMAT, sub, inc, 4);
        for (int i = 0; i < 4; ++i) sc[i] += inc[i];
        if (sw != 0.0) {
          std::int32_t icut;
          CUTEN(IYLD, icut, DMAT, sc, c(props::STN), c(props::STS), TSTR);
        }
        // The drift step can put stress into Szz or Syy, so CORSR comes after it to restore the
        // exact zeros of the plane type.
        DRFTA(sc, c);
        CORSR(KSTRS, sc);
      }
      DCOPY(STRS, sc);
    }
  }
  CSIGN(STRS);
  CSIGN(STRN);
  CSIGN(DSTRN);

  // The tangent at the final stress; any change a sub-step's cut-off made
  // to the matrix is not kept.
  if (!cut_first && IYLD == 2) {
    // The last sub-step formed its matrix at the stress it started from, so it is formed again
    // here. DMTRX takes compression positive, hence the sign; the strains it completes land in
    // scratch and are dropped.
    double sig[4], scratch[4] = {};
    for (int i = 0; i < 4; ++i) sig[i] = -STRS[i];
    DMTRX(sig, scratch, DMAT, KSTRS, c);
  }
  if (KSTRS >= 2) condense(DMAT, KSTRS, c);
  for (int i = 0; i < 4; ++i) STRN[i] += DSTRN[i];
}

}  // namespace solver::plane_law
