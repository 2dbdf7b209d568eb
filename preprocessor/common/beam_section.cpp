/*
 * Fills beam material tables from the input deck and replaces a beam section by a simpler one of
 * equal area and moments. The two table readers build the first three columns in a work table,
 * concrete first and then two steels, and copy it to the result table at the end. The section
 * routines share no state: they work from their arguments alone, solve the area, first moment and
 * second moment conditions, and return results by reference. Input they cannot solve is reported
 * on the solver unit before the stop.
 */
#include "preprocessor/common/beam_section.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"

namespace prep {

namespace {

constexpr float DEG = 3.1416f / 180.0f;  // the system's own degree factor

bool full_form(int mform) { return mform == 1 || mform == 3; }

// Rows 3 to 10 of the concrete column of the full form; c[0..7] is the record
// Ec Vc PHI C K T STn STs, col the column (row r at col[r-1]).
void plastic_concrete(const float* c, std::array<float, 11>& col) {
  // An angle of 30 degrees gives s = 0.5, so row 5 becomes 3 / 2.5 = 1.2. Rows 1 and 2 are left to
  // the caller.
  const float phi = c[2] * DEG;
  const float s = std::sin(phi);
  col[2] = 1.0f;
  col[3] = 1000.0f;
  col[4] = 6.0f * s / (3.0f - s);
  col[5] = 6.0f * c[3] * std::cos(phi) / (3.0f - s) - 1000.0f;
  col[6] = c[4];
  col[7] = c[6];
  col[8] = c[7];
  // A zero T is stored as a tiny positive number, so row 10 is never exactly zero.
  col[9] = c[5] == 0.0f ? 1.0e-10f : c[5];
}

// Copies all 50 columns, not just the three filled ones, so rows 1 to 10 of the other columns
// become zero.
void copy_rows(const BeamMatTable& wk, BeamMatTable& tb) {
  for (std::size_t c = 0; c < wk.size(); ++c) std::copy_n(wk[c].begin(), 10, tb[c].begin());
}

[[noreturn]] void eqsect2_error(float value) {
  fio::lwrite(U_SOLVER, "****** ERROR IN THE USER INPUT in EQSECT2 ******* ");
  fio::lwrite(U_SOLVER, " ABS(Denominator) =", value, " is less than 1.0e-15 ");
  fail_input(2, 100);
}

}  // namespace

void BMAT1(int nbtype, int mform, int& nmat, BeamMatTable& bmatwk, BeamMatTable& bmattb) {
  for (auto& col : bmatwk) col.fill(0.0f);
  nmat = 3;
  if (full_form(mform)) {
    float c[8];
    fio::lread(U_DECK, fio::arr(c, 8));
    bmatwk[0][0] = c[0];
    bmatwk[0][1] = c[1];
    plastic_concrete(c, bmatwk[0]);
    for (std::size_t m = 1; m <= 2; ++m) {
      float s[3];
      fio::lread(U_DECK, fio::arr(s, 3));
      bmatwk[m][0] = s[0];
      bmatwk[m][1] = s[1];
      bmatwk[m][2] = 0.0f;
      bmatwk[m][5] = s[2];
      bmatwk[m][6] = 1.0f;
    }
  } else {
    for (std::size_t m = 0; m <= 2; ++m) {
      fio::lread(U_DECK, bmatwk[m][0], bmatwk[m][1]);
      // Row 3 tells the material forms apart: -1 for an elastic record, 0 for a full steel record,
      // 1 for full concrete.
      bmatwk[m][2] = -1.0f;
    }
  }
  copy_rows(bmatwk, bmattb);
}

void BMAT4(int nbtype, int mform, int& nmat, BeamMatTable& bmatwk, BeamMatTable& bmattb, int& ntns) {
  for (auto& col : bmatwk) col.fill(0.0f);
  fio::lread(U_DECK, ntns);
  nmat = 3;
  const bool full = full_form(mform);
  float c[8] = {};
  fio::lread(U_DECK, fio::arr(c, full ? 8 : 2));
  bmatwk[0][0] = c[0];
  bmatwk[0][1] = c[1];
  if (full) {
    // With both PHI and C zero the concrete falls back to the elastic mark, and rows 4 to 10 stay
    // zero whatever K, T, STn and STs held.
    if (c[2] == 0.0f && c[3] == 0.0f)
      bmatwk[0][2] = -1.0f;
    else
      plastic_concrete(c, bmatwk[0]);
  }
  float s[3] = {};
  // Unlike BMAT1, a single steel record is read here and serves both columns 2 and 3.
  fio::lread(U_DECK, fio::arr(s, full ? 3 : 2));
  for (std::size_t m = 1; m <= 2; ++m) {
    bmatwk[m][0] = s[0];
    bmatwk[m][1] = s[1];
    if (!full) continue;
    if (s[2] == 0.0f) {
      bmatwk[m][2] = -1.0f;
    } else {
      bmatwk[m][2] = 0.0f;
      bmatwk[m][5] = s[2];
      bmatwk[m][6] = 1.0f;
    }
  }
  if (!full)
    for (std::size_t m = 0; m <= 2; ++m) bmatwk[m][2] = -1.0f;
  copy_rows(bmatwk, bmattb);
}

void EQSECT(float tt, float tb, float w, float a, float i, float& wweb, float& aflg, float& yfl1,
            float& yfl2) {
  const float h = tt + tb;
  // W, the depth and the flange area divide below; a zero one is refused.
  auto zero_divisor = [] {
    fio::lwrite(U_SOLVER, BANNER);
    fio::lwrite(U_SOLVER, " Zero W, depth or flange area in EQSECT ");
    fail_input(2, 100);
  };
  if (w == 0.0f || h == 0.0f) zero_divisor();
  const float aa = a / w, ii = i / w;
  // The web takes the smaller of a tenth of the mean width and a tenth of the width matching I.
  // For A = 100, I = 833.3, W = 1 and Tt = Tb = 5 both give 1, each flange gets 45, and both
  // flanges lie 2.89 from the centroid.
  wweb = std::min(aa / (10.0f * h), 12.0f * ii / (10.0f * h * h * h));
  aflg = (aa - h * wweb) / 2.0f;
  if (aflg == 0.0f) zero_divisor();
  const float e = 0.5f * h - tb;
  const float s = -h * e * wweb / aflg;
  const float c = (ii - h * h * h * wweb / 12.0f - e * (h * e) * wweb) / aflg;
  // The first moment fixes s = yfl2 - yfl1 and the second fixes c = yfl1² + yfl2²; sa21 is the
  // square of the mean distance, so it must not be negative before the root.
  const float sa21 = (2.0f * c - s * s) / 4.0f;
  if (sa21 < 0.0f) {
    fio::lwrite(U_SOLVER, BANNER);
    fio::lwrite(U_SOLVER, " SA21 =", sa21, " is less than zero in EQSECT");
    fail_input(2, 100);
  }
  yfl1 = std::sqrt(sa21) - s / 2.0f;
  yfl2 = yfl1 + s;
}

void EQSECT2(float tt, float tb, float w, float a, float i, float& wlay1, float& wlay2, float& wlay3) {
  const float h = tt + tb;
  if (w == 0.0f) eqsect2_error(0.0f);
  if (h == 0.0f) eqsect2_error(0.0f);
  const float aa = a / w, ii = i / w;
  const float d1 = tb - 0.1f * h, d2 = 0.5f * h - tt, d3 = -(tt - 0.1f * h);
  const float t1 = 0.2f * h, t2 = 0.6f * h;
  const float j1 = d1 * d1 * t1 + t1 * t1 * t1 / 12.0f;
  const float j2 = d2 * d2 * t2 + t2 * t2 * t2 / 12.0f;
  const float j3 = d3 * d3 * t1 + t1 * t1 * t1 / 12.0f;
  // Layer areas are 0.2 H, 0.6 H and 0.2 H times their widths, so the area condition reduces to w1
  // + 3 w2 + w3 = x.
  const float x = 5.0f * aa / h;
  constexpr float TINY = 1.0e-15f;

  // The closed elimination of the third width, where its divisors are sound.
  if (std::fabs(d3) >= TINY) {
    const float r = 1.0f / d3;
    const float f = j1 - r * d1 * j3, u = j2 - r * 3.0f * d2 * j3;
    const float p = 1.0f - r * d1, g = 3.0f - r * 3.0f * d2;
    // Removing the third width leaves f w1 + u w2 = ii and p w1 + g w2 = x, solved by Cramer's
    // rule.
    const float det = g * f - u * p;
    if (std::fabs(det) >= TINY) {
      wlay1 = (ii * g - u * x) / det;
      wlay2 = (f * x - ii * p) / det;
      wlay3 = x - wlay1 - 3.0f * wlay2;
      return;
    }
  }
  // Otherwise (a centroid 0.1 H from a face puts d3 at 0) the same three
  // conditions solved by elimination with partial pivoting.
  double m[3][4] = {{1.0, 3.0, 1.0, x}, {d1, 3.0 * d2, d3, 0.0}, {j1, j2, j3, ii}};
  for (int k = 0; k < 3; ++k) {
    int piv = k;
    for (int r = k + 1; r < 3; ++r)
      if (std::fabs(m[r][k]) > std::fabs(m[piv][k])) piv = r;
    // A vanishing pivot means the conditions do not determine the widths; the check must precede
    // the division by m[k][k].
    if (std::fabs(m[piv][k]) < TINY) eqsect2_error(static_cast<float>(std::fabs(m[piv][k])));
    if (piv != k) std::swap(m[piv], m[k]);
    for (int r = k + 1; r < 3; ++r) {
      const double q = m[r][k] / m[k][k];
      for (int c = k; c < 4; ++c) m[r][c] -= q * m[k][c];
    }
  }
  double sol[3];
  for (int k = 2; k >= 0; --k) {
    double v = m[k][3];
    for (int c = k + 1; c < 3; ++c) v -= m[k][c] * sol[c];
    sol[k] = v / m[k][k];
  }
  wlay1 = static_cast<float>(sol[0]);
  wlay2 = static_cast<float>(sol[1]);
  wlay3 = static_cast<float>(sol[2]);
}

void CLAYR(float t1, float t2, int& nlay1, int& nlay2, int nlayr) {
  float share = t1 / (t1 + t2) * static_cast<float>(nlayr);
  if (!std::isfinite(share)) share = 0.0f;  // no thickness at all: the minimum
  // T1 = 1, T2 = 3 and 10 layers give 2.5, rounded to 3, leaving 7. The minimum can push the sum
  // above NLAYR: 3 layers give 2 and 2.
  nlay1 = std::max(2, static_cast<int>(std::lround(share)));
  nlay2 = std::max(2, nlayr - nlay1);
}

}  // namespace prep
