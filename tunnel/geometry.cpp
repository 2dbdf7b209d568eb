// Geometry helpers of the tunnel mesh generator.
#include "tunnel/geometry.h"

#include <cmath>
#include <stdexcept>

namespace tunnel {

// Supplies the numeric steps from which the tunnel mesh is put together. A21 chains most of them:
// RANGLE turns half chord and rise into radius and angle, ring_spacing sets the ring thicknesses,
// transition_rule picks the rows out to the zone edge, and QINTP grades those rows. ASMBLOC copies
// finished blocks into a larger grid, and REMESH shifts rows of a grid whose elevations are
// already filled in. Nothing is kept between calls: results leave through references, pointers or
// return values, so callers own the arrays and their sizes.
int32_t NINT(float x) { return static_cast<int32_t>(std::lround(x)); }

void QINTP(float X1, float X2, float X3, int N, int IDIR, float* XOUT) {
  const int NP = N + 1;
  const float A = 2.0f * (X2 - X1);
  const float D = X3 - X2;
  // The growth DA makes the N intervals add up to exactly D. With X1 = 0, X2 = 1, X3 = 13 and N =
  // 3, A is 2 and DA is 2, so the intervals 2, 4, 6 give the points 1, 3, 7, 13; IDIR 2 yields the
  // same points from 13 down.
  const float DA = (2.0f * D / static_cast<float>(N) - 2.0f * A) / static_cast<float>(N - 1);
  if (IDIR == 1) {
    XOUT[0] = X2;
    for (int i = 2; i <= NP; ++i) XOUT[i - 1] = XOUT[i - 2] + A + static_cast<float>(i - 2) * DA;
  } else if (IDIR == 2) {
    XOUT[0] = X3;
    for (int i = 2; i <= NP; ++i) XOUT[i - 1] = XOUT[i - 2] - (A + static_cast<float>(N + 1 - i) * DA);
  }
}

void RANGLE(float W, float& H, double& R, float& THETA) {
  if (H >= W) {
    // H is lowered for the caller too. The half circle needs its own branch because R - h would be
    // zero in the division below.
    H = W;
    R = W;
    THETA = 2.0f * std::atan(1.0f);
    return;
  }
  const double h = H, w = W;
  // Follows from w^2 + (R - h)^2 = R^2. W = 4 and H = 2 give R = 20 / 4 = 5 and THETA = atan(4 /
  // 3). H must be above zero.
  R = (h * h + w * w) / (2.0 * h);
  THETA = static_cast<float>(std::atan(w / (R - h)));
}

void ASMBLOC(float* XG, float* YG, const float* XB, const float* YB, int LDG, int LDB, int IOFF, int JOFF,
             int NI, int NJ) {
  if (NI <= 0 || NJ <= 0) return;
  // Only rows can be checked against a leading dimension. The grid's column count is not passed
  // in, so the caller must keep JOFF + NJ - 1 within it.
  if (IOFF < 1 || IOFF + NI - 1 > LDG || NI > LDB || JOFF < 1)
    throw std::logic_error("ASMBLOC: block outside its grid");
  for (int j = 1; j <= NJ; ++j) {
    for (int i = 1; i <= NI; ++i) {
      const std::size_t g = static_cast<std::size_t>(JOFF + j - 2) * LDG + static_cast<std::size_t>(IOFF + i - 2);
      const std::size_t b = static_cast<std::size_t>(j - 1) * LDB + static_cast<std::size_t>(i - 1);
      XG[g] = XB[b];
      YG[g] = YB[b];
    }
  }
}

void GETENO(int32_t (*LIST)[2], int NSTART, int KVAL, int NINC, int N) {
  for (int i = 1; i <= N; ++i) {
    LIST[i - 1][0] = NSTART + (i - 1) * NINC;
    LIST[i - 1][1] = -KVAL;
  }
}

void BMDOF(int NODE, int& IFLAG, const int32_t* LIST, int N) {
  for (int i = 0; i < N; ++i)
    if (LIST[i] == NODE) IFLAG = 0;
}

namespace {
// The nearer of rows r and r + 1 to Z (a tie goes to the upper row), never
// the ground surface row 1.
int nearer_row(const GridXY& YC, int r, int NCOL, float Z) {
  const int row = (Z - YC(r + 1, NCOL) >= YC(r, NCOL) - Z) ? r : r + 1;
  return row == 1 ? 2 : row;
}

// The first row pair (r, r + 1) of rows first..first + nrows - 1 whose
// last-column elevations hold Z, or 0.
int find_pair(const GridXY& YC, int first, int nrows, int NCOL, float Z) {
  // Expects elevations to fall as the row number grows. A Z lying exactly on a shared row matches
  // the upper pair first.
  for (int r = first; r <= first + nrows - 2; ++r)
    if (YC(r + 1, NCOL) <= Z && Z <= YC(r, NCOL)) return r;
  return 0;
}
}  // namespace

void REMESH(GridXY& YC, int NRABOV, int NRBELO, int NCOL, int RTOP1, int RTOP2, int RBOT1, int RBOT2, float YSURF,
            const float* THK, int NLAYER) {
  if (NLAYER <= 1) return;
  // The zone limits are read before any row moves, so every layer boundary is tested against the
  // original elevations, while find_pair sees rows already shifted.
  const float E1 = YC(RTOP1, NCOL), E2 = YC(RTOP2, NCOL);
  const float E3 = YC(RBOT1, NCOL), E4 = YC(RBOT2, NCOL);
  float low_above = E1, high_below = E4;
  int row_above = RTOP1, row_below = RBOT2;
  float Z = YSURF;
  for (int k = 1; k <= NLAYER; ++k) {
    Z = Z - THK[k - 1];
    if (E2 <= Z && Z < E1) {
      const int r = find_pair(YC, RTOP1, NRABOV, NCOL, Z);
      if (r == 0) continue;
      const int row = nearer_row(YC, r, NCOL, Z);
      for (int j = 1; j <= NCOL; ++j) YC(row, j) = Z;
      if (Z < low_above) {
        low_above = Z;
        row_above = row;
      }
    } else if (E4 < Z && Z <= E3) {
      const int r = find_pair(YC, RBOT1, NRBELO, NCOL, Z);
      if (r == 0) continue;
      const int row = nearer_row(YC, r, NCOL, Z);
      for (int j = 1; j <= NCOL; ++j) YC(row, j) = Z;
      if (Z > high_below) {
        high_below = Z;
        row_below = row;
      }
    }
  }
  // Once a boundary has moved a row, the rows between the zone's outer edge and the innermost
  // moved row are levelled to their last-column elevation, so that they do not cross the now level
  // row.
  if (row_above != RTOP1)
    for (int r = RTOP1; r <= row_above; ++r)
      for (int j = 1; j < NCOL; ++j) YC(r, j) = YC(r, NCOL);
  if (row_below != RBOT2)
    for (int r = row_below; r <= RBOT2; ++r)
      for (int j = 1; j < NCOL; ++j) YC(r, j) = YC(r, NCOL);
}

// For J = 3 and S0 = 1 the first trial gives band 5.4 and sout 2.6, hence ds 0.8 and ring spacings
// 1, 1.8, 2.6. It is kept when D is at least 8.
RingSpacing ring_spacing(int J, float S0, float D) {
  RingSpacing s{};
  s.s0 = S0;
  s.c = 1.0f / 3.0f;
  const auto eval = [&] {
    const float m = static_cast<float>(4 * (J - 1)) * (s.c - 0.5f) / static_cast<float>(J);
    s.band = static_cast<float>(J) * s.s0 / (m + 1.0f);
    s.sout = 2.0f * s.band / static_cast<float>(J) - s.s0;
  };
  eval();
  if (!(D >= s.sout + s.band || s.c == 0.5f)) {
    // The uniform fallback replaces S0, so callers must use the returned s0. J rings plus one
    // equal spacing then fill D: J = 3 and D = 6 give s0 = 1.5 and band = 4.5.
    s.s0 = D / static_cast<float>(J + 1);
    s.c = 0.5f;
    eval();
  }
  s.ds = J > 1 ? (2.0f * s.band / static_cast<float>(J) - 2.0f * s.s0) / static_cast<float>(J - 1) : 0.0f;
  return s;
}

Transition transition_rule(float sw, float gap) {
  const float q = sw / gap;
  if (q >= 2.0f / 3.0f) return {1, false};
  if (q > 1.0f / 3.0f) return {2, false};
  // The count is the positive root of n^2 + 2an - b = 0. With sw = 1 and gap = 6, a is -1 and b is
  // 4, so n = 3.24 and 3 rows result. At gap = 3 sw the root is 2, which keeps graded counts
  // within QINTP's lower limit.
  const float a = gap / (2.0f * sw) * ((0.5f - 1.0f / 3.0f) * 4.0f - 1.0f);
  const float b = 4.0f * gap / sw * (0.5f - 1.0f / 3.0f);
  return {NINT(std::sqrt(a * a + b) - a), true};
}

bool A21(float WA, float HA, float EDGE, int N, int J, float S0, int IFLAT, ArcZone& z, int LT_FIXED) {
  float ha = HA;
  RANGLE(WA, ha, z.R, z.THETA);
  z.HA = ha;
  if (IFLAT == 0) N = 2 * (N / 2);
  z.N = N;
  if (N < 1 || J < 1) return false;
  z.DT = z.THETA / static_cast<float>(N);
  const double R = z.R;

  z.ring = ring_spacing(J, S0, EDGE - ha);
  const RingSpacing& s = z.ring;
  // With IFLAT 0 the columns cover only the apex half of the arc; MODELA builds the other half as
  // its side ring. This is why N was made even.
  const int NP = IFLAT == 0 ? N / 2 + 1 : N + 1;
  if (J + 1 > kBlock || NP > kBlock) return false;
  z.RR[0] = R + s.band;
  // Spacings shrink inwards from sout to s0, so the last radius comes back to R.
  for (int i = 2; i <= J + 1; ++i)
    z.RR[i - 1] = z.RR[i - 2] - (static_cast<float>(J + 1 - i) * s.ds + s.s0);

  // Transition count first: nothing is written when it does not fit.
  const float sw = static_cast<float>(2.0 * (z.RR[0] - z.RR[1]));
  const float gap = static_cast<float>((EDGE - ha) - (z.RR[0] - R));
  Transition t = transition_rule(sw, gap);
  // An imposed count that equals the rule's own keeps its grading flag, so a graded count of 2
  // stays graded.
  if (LT_FIXED > 0 && LT_FIXED != t.count) t = {LT_FIXED, LT_FIXED >= 3};
  if (t.count < 1 || t.count + 1 > kBlock) return false;
  z.LT = t.count;

  z.ANG[0] = 0.0f;
  z.XA[0] = 0.0;
  for (int j = 2; j <= NP; ++j) {
    z.ANG[j - 1] = z.ANG[j - 2] + z.DT;
    z.XA[j - 1] = R * static_cast<double>(std::sin(z.ANG[j - 1]));
  }
  for (int j = 1; j <= NP; ++j) {
    const double xa = z.XA[j - 1];
    for (int i = 1; i <= J + 1; ++i) {
      const double rr = z.RR[i - 1];
      z.ring_x(i, j) = static_cast<float>(xa);
      // The arc centre lies R - ha below the chord. Every ring point of a column shares the arc
      // point's x, so columns are vertical rather than radial.
      z.ring_y(i, j) = static_cast<float>(std::sqrt(rr * rr - xa * xa) - (R - ha));
    }
  }
  z.ring_rows = J + 1;
  z.ring_cols = NP;

  float xout[kBlock];
  for (int j = 1; j <= NP; ++j) {
    const float outer = z.ring_y(1, j);
    if (t.graded) {
      // The interval next to the outer ring is twice that column's outermost ring spacing. Running
      // from EDGE inwards puts the zone edge in row 1 and repeats the outer ring as the last row.
      QINTP(z.ring_y(2, j), outer, EDGE, t.count, 2, xout);
      for (int i = 1; i <= t.count + 1; ++i) z.tran_y(i, j) = xout[i - 1];
    } else if (t.count == 1) {
      z.tran_y(1, j) = EDGE;
      z.tran_y(2, j) = outer;
    } else {
      z.tran_y(1, j) = EDGE;
      z.tran_y(2, j) = (outer + EDGE) / 2.0f;
      z.tran_y(3, j) = outer;
    }
    for (int i = 1; i <= t.count + 1; ++i) z.tran_x(i, j) = static_cast<float>(z.XA[j - 1]);
  }
  z.tran_rows = t.count + 1;
  z.tran_cols = NP;
  return true;
}

}  // namespace tunnel
