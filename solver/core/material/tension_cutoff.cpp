// Principal-stress tension cut-off: closed-form principal values, directions
// by the shear pattern, the cut, the rebuilt stresses and the cut matrix.
#include "solver/core/material/tension_cutoff.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/numerics/vector_utils.h"
#include "solver/core/material/material.h"

namespace solver::material {

namespace {

constexpr double ZERO = 1.0e-20;  // shear and pivot limit
constexpr double PI = std::numbers::pi;

// Limits and constants the closed form of ANALYTICSOLUTION takes at single precision.
constexpr double F_ZERO = static_cast<double>(1.0e-20f);
constexpr double F_THIRD = static_cast<double>(1.0f / 3.0f);
constexpr double F_27TH = static_cast<double>(1.0f / 27.0f);
constexpr double F_2_27 = static_cast<double>(2.0f / 27.0f);
constexpr double F_2PI3 = static_cast<double>(static_cast<float>(2.0 * PI / 3.0));
constexpr double F_4PI3 = static_cast<double>(static_cast<float>(4.0 * PI / 3.0));
constexpr double LO = static_cast<double>(0.9999f);
constexpr double HI = static_cast<double>(1.0001f);

// Two principal values count as equal when b lies between 0.9999 a and 1.0001 a.
bool same(double a, double b) {
  const double x = LO * a, y = HI * a;
  return b >= std::min(x, y) && b <= std::max(x, y);
}

void set_axes(double* dir) {
  std::fill(dir, dir + 9, 0.0);
  dir[0] = dir[4] = dir[8] = 1.0;
}

void normalise(double* v) {
  const double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

// c = normalised a x b (c may alias neither).
void cross(const double* a, const double* b, double* c) {
  double d[4];
  numerics::PCROSS(a, b, d);
  c[0] = d[0];
  c[1] = d[1];
  c[2] = d[2];
}

void closed_form_values(const double* s, double* pval) {
  const double m = (s[0] + s[1] + s[2]) / 3.0;
  const double d12 = s[0] - s[1], d23 = s[1] - s[2], d31 = s[2] - s[0];
  double q = std::sqrt((d12 * d12 + d23 * d23 + d31 * d31) / 2.0 + 3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
  double theta = 0.0;
  if (q <= 1.0e-15) {
    q = 0.0;
  } else {
    const double sx = s[0] - m, sy = s[1] - m, sz = s[2] - m;
    const double j3 = sx * sy * sz + 2.0 * s[3] * s[4] * s[5] - sx * s[4] * s[4] - sy * s[5] * s[5] - sz * s[3] * s[3];
    const double u = std::clamp(-13.5 * j3 / (q * q * q), -1.0, 1.0);
    theta = std::asin(u) / 3.0;
  }
  pval[0] = m + (2.0 / 3.0) * q * std::sin(theta + 2.0 * PI / 3.0);
  pval[1] = m + (2.0 / 3.0) * q * std::sin(theta);
  pval[2] = m + (2.0 / 3.0) * q * std::sin(theta + 4.0 * PI / 3.0);
}

// Directions without shear: the axis nearest sigma1, then of the other two
// the one nearer sigma2 (ties to the earlier axis).
void axis_directions(const double* s, const double* pval, double* dir) {
  int first = 0;
  for (int a = 1; a < 3; ++a)
    if (std::fabs(s[a] - pval[0]) < std::fabs(s[first] - pval[0])) first = a;
  int rest[2], k = 0;
  for (int a = 0; a < 3; ++a)
    if (a != first) rest[k++] = a;
  int second = rest[0], third = rest[1];
  if (std::fabs(s[rest[1]] - pval[1]) < std::fabs(s[rest[0]] - pval[1])) std::swap(second, third);
  std::fill(dir, dir + 9, 0.0);
  dir[0 + first] = 1.0;
  dir[3 + second] = 1.0;
  dir[6 + third] = 1.0;
}

// Directions with one shear: `a` is the axis normal to its plane, b and c the
// in-plane axes, tau the shear.
void one_shear_directions(const double* s, const double* pval, int a, int b, int c, double tau, double* dir) {
  const double sa = s[a];
  const double r1 = std::fabs(sa - pval[0]), r2 = std::fabs(sa - pval[1]), r3 = std::fabs(sa - pval[2]);
  const int carries = (r1 <= r2 && r1 <= r3) ? 0 : (r2 <= r1 && r2 <= r3) ? 1 : 2;
  auto in_plane = [&](double lambda, double* v) {
    v[0] = v[1] = v[2] = 0.0;
    const double den = s[b] - lambda;
    if (std::fabs(den) <= ZERO) {
      v[b] = 1.0;
      return;
    }
    v[b] = -tau / den;
    v[c] = 1.0;
    normalise(v);
  };
  double axis[3] = {0.0, 0.0, 0.0};
  axis[a] = 1.0;
  double* e1 = dir;
  double* e2 = dir + 3;
  double* e3 = dir + 6;
  switch (carries) {
    case 0:
      std::copy(axis, axis + 3, e1);
      in_plane(pval[1], e2);
      cross(e1, e2, e3);
      break;
    case 1:
      std::copy(axis, axis + 3, e2);
      in_plane(pval[0], e1);
      cross(e1, e2, e3);
      break;
    default:
      std::copy(axis, axis + 3, e3);
      in_plane(pval[0], e1);
      cross(e3, e1, e2);
      break;
  }
}

// Cofactor solve of the first two rows (e1, z component 1) and the last two
// rows (e2, y component 1). False when a pivot is below 1.0E-20.
bool cofactor_directions(const double* s, const double* pval, double* dir) {
  const double sx = s[0], sy = s[1], sz = s[2], txy = s[3], tyz = s[4], tzx = s[5];
  const double l1 = pval[0], l2 = pval[1];
  const double a = (sx - l1) * (sy - l1) - txy * txy;
  const double b = txy * (sz - l2) - tyz * tzx;
  // A pivot at round-off level (a direction with its z or y component near
  // 0) leaves the solve without a direction, as one below 1.0E-20 does.
  const double scale = std::max(std::fabs(pval[0]), std::fabs(pval[2]));
  const double limit = std::max(ZERO, 1.0e-8 * scale * scale);
  if (std::fabs(a) < limit || std::fabs(b) < limit) return false;
  double* e1 = dir;
  double* e2 = dir + 3;
  e1[0] = (txy * tyz - (sy - l1) * tzx) / a;
  e1[1] = (txy * tzx - (sx - l1) * tyz) / a;
  e1[2] = 1.0;
  normalise(e1);
  e2[0] = (tyz * tyz - (sz - l2) * (sy - l2)) / b;
  e2[1] = 1.0;
  e2[2] = ((sy - l2) * tzx - txy * tyz) / b;
  normalise(e2);
  cross(e1, e2, dir + 6);
  return true;
}

// Jacobi directions with the closed-form values kept.
void jacobi_directions(const double* s, double* dir) {
  double v[3];
  EIGENSOLUTION(s, v, dir);
}

}  // namespace

bool ANALYTICSOLUTION(const double* STRESS, double* PVAL, double* DIR) {
  const double sx = STRESS[0], sy = STRESS[1], sz = STRESS[2], txy = STRESS[3], tyz = STRESS[4], tzx = STRESS[5];
  const double i1 = sx + sy + sz;
  const double i2 = sx * sy + sy * sz + sz * sx - txy * txy - tyz * tyz - tzx * tzx;
  const double i3 = sx * (sy * sz - tyz * tyz) - txy * (txy * sz - tyz * tzx) + tzx * (txy * tyz - sy * tzx);
  const double j2 = i1 * i1 * F_THIRD - i2;
  const double t = std::sqrt(j2 * j2 * j2 * F_27TH);
  if (!(std::fabs(t) >= F_ZERO)) return false;
  const double j3 = i3 - i1 * i2 * F_THIRD + F_2_27 * i1 * i1 * i1;
  const double c3 = std::clamp(j3 / (2.0 * t), -1.0, 1.0);
  const double phi = std::acos(c3) * F_THIRD;
  const double r = 2.0 * std::sqrt(j2 * F_THIRD);
  const double m = i1 * F_THIRD;
  PVAL[0] = m + r * std::cos(phi);
  PVAL[1] = m + r * std::cos(phi + F_4PI3);
  PVAL[2] = m + r * std::cos(phi + F_2PI3);
  const bool e12 = same(PVAL[0], PVAL[1]), e23 = same(PVAL[1], PVAL[2]);
  if (e12 && e23) {
    set_axes(DIR);
    return true;
  }
  // The adjugate of a repeated value vanishes: its rows are round-off, and
  // so would be the directions of the pair.
  if (e12 || e23) return false;
  for (int k = 0; k < 3; ++k) {
    // Every row of adj(sigma - l I) is a multiple of the direction; the
    // longest is taken, so that a direction without x component (first row
    // round-off only) still comes out right.
    const double l = PVAL[k];
    const double a = sx - l, b = sy - l, c = sz - l;
    const double rows[3][3] = {{b * c - tyz * tyz, tyz * tzx - c * txy, tyz * txy - b * tzx},
                               {tyz * tzx - c * txy, a * c - tzx * tzx, txy * tzx - a * tyz},
                               {tyz * txy - b * tzx, txy * tzx - a * tyz, a * b - txy * txy}};
    int best = 0;
    double len2 = 0.0;
    for (int row = 0; row < 3; ++row) {
      const double n2 = rows[row][0] * rows[row][0] + rows[row][1] * rows[row][1] + rows[row][2] * rows[row][2];
      if (n2 > len2) {
        len2 = n2;
        best = row;
      }
    }
    const double len = std::sqrt(len2);
    if (!(len >= F_ZERO)) return false;
    double* h = DIR + 3 * k;
    for (int i = 0; i < 3; ++i) h[i] = rows[best][i] / len;
  }
  return true;
}

void EIGENSOLUTION(const double* STRESS, double* PVAL, double* DIR) {
  double a[3][3] = {{STRESS[0], STRESS[3], STRESS[5]}, {STRESS[3], STRESS[1], STRESS[4]}, {STRESS[5], STRESS[4], STRESS[2]}};
  double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // v[row][column]; column k is direction k
  double d[3] = {a[0][0], a[1][1], a[2][2]};
  static constexpr int PAIRS[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  bool converged = false;
  for (int sweep = 1; sweep <= 50 && !converged; ++sweep) {
    const double sum = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    if (sum == 0.0) {
      converged = true;
      break;
    }
    const double thresh = sweep < 4 ? 0.2 * sum / 9.0 : 0.0;
    for (const auto& pq : PAIRS) {
      const int p = pq[0], q = pq[1];
      const double apq = a[p][q];
      const double g = 100.0 * std::fabs(apq);
      if (sweep > 4 && std::fabs(d[p]) + g == std::fabs(d[p]) && std::fabs(d[q]) + g == std::fabs(d[q])) {
        a[p][q] = a[q][p] = 0.0;
        continue;
      }
      if (!(std::fabs(apq) > thresh)) continue;
      const double h = d[q] - d[p];
      double t;
      if (std::fabs(h) + g == std::fabs(h)) {
        t = apq / h;
      } else {
        const double theta = h / (2.0 * apq);
        t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
        if (theta < 0.0) t = -t;
      }
      const double c = 1.0 / std::sqrt(1.0 + t * t);
      const double s = t * c;
      d[p] -= t * apq;
      d[q] += t * apq;
      a[p][q] = a[q][p] = 0.0;
      const int r = 3 - p - q;  // the third index
      const double arp = a[r][p], arq = a[r][q];
      a[r][p] = a[p][r] = c * arp - s * arq;
      a[r][q] = a[q][r] = s * arp + c * arq;
      for (int i = 0; i < 3; ++i) {
        const double vp = v[i][p], vq = v[i][q];
        v[i][p] = c * vp - s * vq;
        v[i][q] = s * vp + c * vq;
      }
    }
    if (sweep == 50) {
      const double left = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
      converged = left == 0.0;
    }
  }
  if (!converged) throw MaterialFailure("EigenSolution: No convergence.");
  bool taken[3] = {false, false, false};
  for (int k = 0; k < 3; ++k) {
    int best = -1;
    for (int i = 0; i < 3; ++i)
      if (!taken[i] && (best < 0 || d[i] > d[best])) best = i;
    taken[best] = true;
    PVAL[k] = d[best];
    for (int i = 0; i < 3; ++i) DIR[3 * k + i] = v[i][best];
  }
}

void TNSCUT(double* STRESS, double E, double NU, double TSTR, std::int32_t MATFLG, double RCUTN, double RCUTS,
            std::int32_t IOUT, double* D, double* PVAL, double* OUTV, double* DIR, std::int32_t& ICUT,
            std::int32_t IPSDIR) {
  const double* s = STRESS;
  bool have_dirs = false;
  if (IPSDIR == 1) {
    EIGENSOLUTION(s, PVAL, DIR);
    have_dirs = true;
  } else {
    closed_form_values(s, PVAL);
  }
  ICUT = 0;
  if (PVAL[0] >= TSTR) {
    if (PVAL[2] >= TSTR)
      ICUT = 3;
    else if (PVAL[1] < TSTR)
      ICUT = 1;
    else
      ICUT = 2;
  }
  if (ICUT == 0 && IOUT == 0) return;  // nothing cut: directions are not needed

  if (!have_dirs) {
    const bool zxy = std::fabs(s[3]) <= ZERO, zyz = std::fabs(s[4]) <= ZERO, zzx = std::fabs(s[5]) <= ZERO;
    const int nonzero = !zxy + !zyz + !zzx;
    if (nonzero == 0) {
      axis_directions(s, PVAL, DIR);
    } else if (nonzero == 1) {
      if (!zyz)
        one_shear_directions(s, PVAL, 0, 1, 2, s[4], DIR);
      else if (!zzx)
        one_shear_directions(s, PVAL, 1, 0, 2, s[5], DIR);
      else
        one_shear_directions(s, PVAL, 2, 0, 1, s[3], DIR);
    } else {
      const bool e12 = same(PVAL[0], PVAL[1]), e23 = same(PVAL[1], PVAL[2]);
      double work[3];
      if (e12 && e23) {
        set_axes(DIR);
      } else if (IPSDIR == 2 || e12 || e23) {
        // A repeated pair has no closed-form directions (its adjugate rows
        // vanish); the Jacobi rotations give them for every option.
        jacobi_directions(s, DIR);
      } else if (IPSDIR == 3) {
        // A pivot below the limit leaves the cofactor rows without a
        // direction; the Jacobi directions stand in.
        if (!cofactor_directions(s, PVAL, DIR)) jacobi_directions(s, DIR);
      } else {
        // Degenerate closed-form directions (near-zero deviator, a direction
        // without x component) take the Jacobi ones instead of ending the run.
        if (!ANALYTICSOLUTION(s, work, DIR)) jacobi_directions(s, DIR);
      }
    }
  }

  if (ICUT >= 1) PVAL[0] = TSTR;
  if (ICUT >= 2) PVAL[1] = TSTR;
  if (ICUT >= 3) PVAL[2] = TSTR;

  if (IOUT != 0)
    for (int k = 0; k < 3; ++k)
      for (int i = 0; i < 3; ++i) OUTV[3 * k + i] = PVAL[k] * DIR[3 * k + i];
  if (ICUT == 0) return;

  const double* e[3] = {DIR, DIR + 3, DIR + 6};
  double r[6] = {0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    const double l = PVAL[k], x = e[k][0], y = e[k][1], z = e[k][2];
    r[0] += l * x * x;
    r[1] += l * y * y;
    r[2] += l * z * z;
    r[3] += l * x * y;
    r[4] += l * y * z;
    r[5] += l * x * z;
  }
  std::copy(r, r + 6, STRESS);

  if (MATFLG != 1) return;
  // Elastic matrix in principal axes with the cut terms divided.
  double dp[6][6] = {};
  const double f = E / ((1.0 + NU) * (1.0 - 2.0 * NU));
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) dp[i][j] = (i == j ? 1.0 - NU : NU) * f;
  const double G = E / (2.0 * (1.0 + NU));
  for (int i = 3; i < 6; ++i) dp[i][i] = G;
  if (ICUT == 1) {
    dp[0][0] /= RCUTN;
    dp[0][1] /= RCUTN;
    dp[1][0] /= RCUTN;
    dp[0][2] /= RCUTN;
    dp[2][0] /= RCUTN;
    dp[3][3] /= RCUTS;
    dp[5][5] /= RCUTS;
  } else {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (ICUT == 3 || i != 2 || j != 2) dp[i][j] /= RCUTN;
    for (int i = 3; i < 6; ++i) dp[i][i] /= RCUTS;
  }
  // Strain transformation from global to principal components.
  double T[6][6];
  for (int k = 0; k < 3; ++k) {
    const double* v = e[k];
    T[k][0] = v[0] * v[0];
    T[k][1] = v[1] * v[1];
    T[k][2] = v[2] * v[2];
    T[k][3] = v[0] * v[1];
    T[k][4] = v[1] * v[2];
    T[k][5] = v[2] * v[0];
  }
  static constexpr int SHEAR_PAIRS[3][2] = {{0, 1}, {1, 2}, {2, 0}};
  for (int k = 0; k < 3; ++k) {
    const double* a = e[SHEAR_PAIRS[k][0]];
    const double* b = e[SHEAR_PAIRS[k][1]];
    double* row = T[3 + k];
    row[0] = 2.0 * a[0] * b[0];
    row[1] = 2.0 * a[1] * b[1];
    row[2] = 2.0 * a[2] * b[2];
    row[3] = a[0] * b[1] + a[1] * b[0];
    row[4] = a[1] * b[2] + a[2] * b[1];
    row[5] = a[2] * b[0] + a[0] * b[2];
  }
  // D = T' D' T, stored by columns.
  double dt[6][6];
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      double x = 0.0;
      for (int k = 0; k < 6; ++k) x += dp[i][k] * T[k][j];
      dt[i][j] = x;
    }
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      double x = 0.0;
      for (int k = 0; k < 6; ++k) x += T[k][i] * dt[k][j];
      D[i + 6 * j] = x;
    }
}

}  // namespace solver::material
