// MODELA: the near zone of the tunnel mesh, built from ring, transition,
// corner and interior blocks around the crown, wall and invert arcs.
#include <cmath>
#include <memory>

#include "tunnel/mesh.h"

namespace tunnel {

namespace {

// Intersection of the line through a1, a2 with the line through b1, b2 in
// slope form; a line whose two points have the same x is the line x = const.
void intersect(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2, float by2, float& x,
               float& y) {
  const bool a_vert = ax1 == ax2, b_vert = bx1 == bx2;
  if (a_vert && b_vert) {  // parallel: no construction line of the blocks is
    x = ax1;               // ever vertical twice; keep the first point
    y = ay1;
    return;
  }
  if (a_vert) {
    const float mb = (by2 - by1) / (bx2 - bx1);
    x = ax1;
    y = by1 + mb * (x - bx1);
    return;
  }
  const float ma = (ay2 - ay1) / (ax2 - ax1);
  if (b_vert) {
    x = bx1;
    y = ay1 + ma * (x - ax1);
    return;
  }
  const float mb = (by2 - by1) / (bx2 - bx1);
  if (ma == mb) {
    x = bx1;
    y = ay1 + ma * (x - ax1);
    return;
  }
  x = (by1 - ay1 + ma * ax1 - mb * bx1) / (ma - mb);
  y = ay1 + ma * (x - ax1);
}

void place(NearZone& nz, const Block& bx, const Block& by, int ioff, int joff, int ni, int nj) {
  ASMBLOC(nz.XN.data(), nz.YN.data(), bx.data(), by.data(), kGrid, kBlock, ioff, joff, ni, nj);
}

struct Work {
  ArcZone crown, wall, invert;
  Block side_x, side_y;    // side ring (or the springline row of a flat crown)
  Block lat_x, lat_y;      // lateral transition beside the crown
  Block up_x, up_y;        // upper corner
  Block int_x, int_y;      // upper interior
  Block low_x, low_y;      // lower interior
  Block lc_x, lc_y;        // lower corner
  Block wr_x, wr_y;        // wall ring, turned into the section frame
  Block wt_x, wt_y;        // wall transition, turned
};

}  // namespace

bool MODELA(float HALFW, float HCROWN, int NC, float XNEAR, float YTOP, float HALFWI, float HWALL, float HINVERT,
            float YNBOT, int NW, int NRING, int NFLAT, float RINGTOL, NearZone& nz) {
  auto w = std::make_unique<Work>();
  const int J = NRING;
  const int G = NC / 2;
  const int NH = NFLAT == 1 ? NC : G;

  // 1. Crown ring and transition.
  ArcZone& cr = w->crown;
  if (!A21(HALFW, HCROWN, YTOP, NC, J, RINGTOL, NFLAT, cr)) return false;
  const int L = cr.LT;
  const double R1 = cr.R;
  const float T1 = cr.THETA, DT = cr.DT;
  const int RS = NFLAT == 1 ? L + J + 1 : L + J + 1 + G;
  const int rows2 = NFLAT == 1 ? 1 : G + 1;
  if (rows2 > kBlock || J + 1 > kBlock) return false;

  // 2. The row of the crown side: the springline row (flat crown) or the
  // side ring along the crown's second half.
  if (NFLAT == 1) {
    const RingSpacing rs = ring_spacing(J, RINGTOL, XNEAR - HALFW);
    w->side_x(1, 1) = HALFW;
    w->side_y(1, 1) = 0.0f;
    for (int j = 2; j <= J + 1; ++j) {
      w->side_x(1, j) = w->side_x(1, j - 1) + rs.s0 + static_cast<float>(j - 2) * rs.ds;
      w->side_y(1, j) = 0.0f;
    }
  } else {
    for (int i = 1; i <= G + 1; ++i) {
      const float phi = T1 / 2.0f + static_cast<float>(i - 1) * DT;
      const double c = R1 * static_cast<double>(std::cos(phi));
      const float y = static_cast<float>(c - (R1 - HCROWN));
      for (int j = 1; j <= J + 1; ++j) {
        const double rr = cr.RR[J + 2 - j - 1];
        w->side_x(i, j) = static_cast<float>(std::sqrt(rr * rr - c * c));
        w->side_y(i, j) = y;
      }
    }
  }

  // 3. Lateral transition beside the crown, out to XNEAR.
  const float bandT = static_cast<float>(J) * RINGTOL /
                      (1.0f + static_cast<float>(4 * (J - 1)) * (1.0f / 3.0f - 0.5f) / static_cast<float>(J));
  const float soutT = 2.0f * bandT / static_cast<float>(J) - RINGTOL;
  const bool round_crown = HCROWN / HALFW >= 0.8f;
  const int S = rows2;
  float s, gap;
  if (round_crown) {
    s = w->side_x(S, J + 1) - w->side_x(S, J);
    gap = XNEAR - w->side_x(S, J + 1);
  } else {
    s = soutT;
    gap = XNEAR - (HALFW + bandT);
  }
  const Transition lat = transition_rule(2.0f * s, gap);
  const int K = lat.count;
  if (K < 1 || K + 1 > kBlock) return false;
  const int NCN = NH + J + K + 1;
  if (NCN > kBlock || RS > kBlock || L + J + 1 > kBlock || J + K + 1 > kBlock) return false;
  float xout[kBlock];
  for (int i = 1; i <= rows2; ++i) {
    const float x0 = w->side_x(i, J + 1);
    const float y = w->side_y(i, 1);
    if (lat.graded) {
      QINTP(round_crown ? w->side_x(i, J) : x0 - soutT, x0, XNEAR, K, 1, xout);
      for (int m = 1; m <= K + 1; ++m) w->lat_x(i, m) = xout[m - 1];
    } else if (K == 1) {
      w->lat_x(i, 1) = x0;
      w->lat_x(i, 2) = XNEAR;
    } else {
      w->lat_x(i, 1) = x0;
      w->lat_x(i, 2) = (x0 + XNEAR) / 2.0f;
      w->lat_x(i, 3) = XNEAR;
    }
    for (int m = 1; m <= K + 1; ++m) w->lat_y(i, m) = y;
  }

  // 4. Upper corner: a tensor grid right of the crown zones.
  {
    float cx[kBlock], ry[kBlock];
    for (int m = 1; m <= J + 1; ++m) cx[m - 1] = w->side_x(1, m);
    for (int m = 1; m <= K; ++m) cx[J + m] = w->lat_x(1, m + 1);
    for (int m = 1; m <= L + 1; ++m) ry[m - 1] = cr.tran_y(m, NH + 1);
    for (int m = 1; m <= J; ++m) ry[L + m] = cr.ring_y(m + 1, NH + 1);
    for (int i = 1; i <= L + J + 1; ++i)
      for (int j = 1; j <= J + K + 1; ++j) {
        w->up_x(i, j) = cx[j - 1];
        w->up_y(i, j) = ry[i - 1];
      }
  }

  // 5. Upper interior (round crown): the ground inside the crown.
  if (NFLAT == 0) {
    Block& ux = w->int_x;
    Block& uy = w->int_y;
    for (int j = 1; j <= G + 1; ++j) {
      ux(1, j) = cr.ring_x(J + 1, j);
      uy(1, j) = cr.ring_y(J + 1, j);
    }
    for (int i = 1; i <= G + 1; ++i) {
      ux(i, G + 1) = w->side_x(i, 1);
      uy(i, G + 1) = w->side_y(i, 1);
    }
    for (int j = 1; j <= G + 1; ++j) {
      ux(G + 1, j) = static_cast<float>(j - 1) * HALFW / static_cast<float>(G);
      uy(G + 1, j) = 0.0f;
    }
    for (int i = 1; i <= G + 1; ++i) {
      ux(i, 1) = 0.0f;
      uy(i, 1) = static_cast<float>(G + 1 - i) * HCROWN / static_cast<float>(G);
    }
    for (int i = 2; i <= G; ++i)
      for (int j = 2; j <= G; ++j)
        intersect(0.0f, uy(i, 1), w->side_x(i, 1), w->side_y(i, 1), ux(G + 1, j), 0.0f, cr.ring_x(J + 1, j),
                  cr.ring_y(J + 1, j), ux(i, j), uy(i, j));
  }

  // 7. Wall ring and transition, with the crown side's column count.
  ArcZone& wa = w->wall;
  if (!A21(HWALL, HALFW - HALFWI, XNEAR - HALFWI, NW, J, RINGTOL, 1, wa, K)) return false;
  for (int j = 1; j <= wa.ring_cols; ++j) {
    for (int i = 1; i <= wa.ring_rows; ++i) {
      w->wr_x(i, j) = wa.ring_y(i, j) + HALFWI;
      w->wr_y(i, j) = -wa.ring_x(i, j);
    }
    for (int i = 1; i <= wa.tran_rows; ++i) {
      w->wt_x(i, j) = wa.tran_y(i, j) + HALFWI;
      w->wt_y(i, j) = -wa.tran_x(i, j);
    }
  }

  // 8. Invert ring and transition, mirrored below the wall foot.
  ArcZone& iv = w->invert;
  if (!A21(HALFWI, HINVERT, YNBOT - HWALL, NH, J, RINGTOL, 1, iv)) return false;
  for (int j = 1; j <= iv.ring_cols; ++j) {
    for (int i = 1; i <= iv.ring_rows; ++i) iv.ring_y(i, j) = -iv.ring_y(i, j) - HWALL;
    for (int i = 1; i <= iv.tran_rows; ++i) iv.tran_y(i, j) = -iv.tran_y(i, j) - HWALL;
  }
  const int M = iv.LT;
  const int NNEAR = RS + NW + J + M;
  if (NNEAR > kBlock || NW + 1 > kBlock || J + M + 1 > kBlock) return false;

  // 6. Assembly of the upper part.
  place(nz, cr.tran_x, cr.tran_y, 1, 1, L, NH);
  place(nz, cr.ring_x, cr.ring_y, L + 1, 1, NFLAT == 1 ? J + 1 : J, NH);
  if (NFLAT == 0) place(nz, w->int_x, w->int_y, L + J + 1, 1, G + 1, G);
  place(nz, w->up_x, w->up_y, 1, NH + 1, NFLAT == 1 ? L + J + 1 : L + J, J + K + 1);
  if (NFLAT == 0) {
    place(nz, w->side_x, w->side_y, L + J + 1, NH + 1, G + 1, J);
    place(nz, w->lat_x, w->lat_y, L + J + 1, NH + J + 1, G + 1, K + 1);
  }

  // 9. Lower interior: the ground inside the tunnel below row RS.
  {
    Block& lx = w->low_x;
    Block& ly = w->low_y;
    for (int j = 1; j <= NH + 1; ++j) {
      lx(1, j) = nz.XN(RS, j);
      ly(1, j) = nz.YN(RS, j);
      lx(NW + 1, j) = iv.ring_x(J + 1, j);
      ly(NW + 1, j) = iv.ring_y(J + 1, j);
    }
    for (int i = 1; i <= NW + 1; ++i) {
      lx(i, NH + 1) = w->wr_x(J + 1, i);
      ly(i, NH + 1) = w->wr_y(J + 1, i);
    }
    const float dy = NFLAT == 0 ? (HINVERT + HWALL) / static_cast<float>(NW)
                                : (HINVERT + HWALL + HCROWN) / static_cast<float>(NW);
    const float y0 = nz.YN(RS, 1);
    for (int i = 1; i <= NW + 1; ++i) {
      lx(i, 1) = 0.0f;
      ly(i, 1) = y0 - static_cast<float>(i - 1) * dy;
    }
    for (int i = 2; i <= NW; ++i)
      for (int j = 2; j <= NH; ++j)
        intersect(0.0f, ly(i, 1), w->wr_x(J + 1, i), w->wr_y(J + 1, i), lx(1, j), ly(1, j), iv.ring_x(J + 1, j),
                  iv.ring_y(J + 1, j), lx(i, j), ly(i, j));
  }

  // 10. Lower corner: a tensor grid right of the invert zones.
  {
    float cx[kBlock], ry[kBlock];
    for (int m = 1; m <= J; ++m) cx[m - 1] = w->wr_x(J + 2 - m, NW + 1);
    for (int m = 1; m <= K + 1; ++m) cx[J + m - 1] = w->wt_x(K + 2 - m, NW + 1);
    for (int m = 1; m <= J; ++m) ry[m - 1] = iv.ring_y(J + 2 - m, NH + 1);
    for (int m = 1; m <= M + 1; ++m) ry[J + m - 1] = iv.tran_y(M + 2 - m, NH + 1);
    for (int i = 1; i <= J + M + 1; ++i)
      for (int j = 1; j <= J + K + 1; ++j) {
        w->lc_x(i, j) = cx[j - 1];
        w->lc_y(i, j) = ry[i - 1];
      }
  }

  // 11. Assembly of the lower part; the wall zones take row RS right of the
  // tunnel.
  place(nz, w->low_x, w->low_y, RS, 1, NW, NH);
  for (int i = 1; i <= NW; ++i) {
    for (int j = 1; j <= J; ++j) {
      nz.XN(RS + i - 1, NH + j) = w->wr_x(J + 2 - j, i);
      nz.YN(RS + i - 1, NH + j) = w->wr_y(J + 2 - j, i);
    }
    for (int j = 1; j <= K + 1; ++j) {
      nz.XN(RS + i - 1, NH + J + j) = w->wt_x(K + 2 - j, i);
      nz.YN(RS + i - 1, NH + J + j) = w->wt_y(K + 2 - j, i);
    }
  }
  for (int j = 1; j <= NH; ++j) {
    for (int i = 1; i <= J; ++i) {
      nz.XN(RS + NW + i - 1, j) = iv.ring_x(J + 2 - i, j);
      nz.YN(RS + NW + i - 1, j) = iv.ring_y(J + 2 - i, j);
    }
    for (int i = 1; i <= M + 1; ++i) {
      nz.XN(RS + NW + J + i - 1, j) = iv.tran_x(M + 2 - i, j);
      nz.YN(RS + NW + J + i - 1, j) = iv.tran_y(M + 2 - i, j);
    }
  }
  place(nz, w->lc_x, w->lc_y, RS + NW, NH + 1, J + M + 1, J + K + 1);

  nz.NNEAR = NNEAR;
  nz.NCN = NCN;
  nz.NCSIDE = K;
  nz.NRABOV = L;
  nz.NRBELO = M;
  return true;
}

}  // namespace tunnel
