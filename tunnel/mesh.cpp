// MESH: the structured grid of the tunnel cross-section, from the near zone
// of MODELA surrounded by the top, side and bottom zones.
#include "tunnel/mesh.h"

#include <memory>

namespace tunnel {

namespace {
// Builds the node grid by repeated attempts, each with fewer divisions along the tunnel boundary.
// An attempt settles the top and bottom of the near zone, has MODELA fill it, surrounds it with
// side, top and bottom blocks, and copies them into XC and YC once the sizes fit the tables.
// Adjacent blocks share an edge, which is copied from one of them only. The first attempt that
// also meets the node and band limits lists the tunnel boundary nodes and ends the search. The
// work blocks are reused between attempts, so only the current counts tell which entries are
// valid.
struct Zones {
  NearZone nz;
  Block side_x, side_y, top_x, top_y, tops_x, tops_y, bot_x, bot_y, bots_x, bots_y;
};
}  // namespace

// THK must hold 50 values, as all are saved and restored. On a false return XC, YC and the output
// fields may hold a rejected attempt.
bool MESH(MeshArgs& a, GridXY& XC, GridXY& YC) {
  const float HT = a.HT, HALFW = a.HALFW, HWALL = a.HWALL;
  // 1. Ring spacing, ring count, flat crown.
  const float RINGTOL = 0.05f * HALFW;
  a.NRING = 3;
  a.NFLAT = 0.5f * HALFW > a.HCROWN ? 1 : 0;
  const int NFLAT = a.NFLAT;
  // 2. Degenerate shapes get negligible curvature.
  if (!(a.HCROWN / HALFW >= 1.0e-6f)) a.HCROWN = 1.0e-6f * HALFW;
  // A straight side has no rise, and RANGLE divides by the rise. The negated test also catches a
  // NaN ratio. HALFWI must be settled before the next line, which scales the invert by it.
  if (!((HALFW - a.HALFWI) / HWALL >= 1.0e-6f)) a.HALFWI = HALFW - 1.0e-6f * HWALL;
  if (!(a.HINVERT / a.HALFWI >= 1.0e-6f)) a.HINVERT = 1.0e-6f * a.HALFWI;
  // 3. Arc lengths of crown and wall.
  double R1 = 0, R2 = 0;
  float T1 = 0, T2 = 0;
  RANGLE(HALFW, a.HCROWN, R1, T1);
  float wall_rise = HALFW - a.HALFWI;
  RANGLE(HWALL, wall_rise, R2, T2);
  const float LC = static_cast<float>(T1 * R1);
  const float LW = static_cast<float>(T2 * R2);
  // Weights match the division counts: the invert gets NC / 2 divisions under a round crown and NC
  // under a flat one, so its length is taken as half or all of LC.
  const float LB = NFLAT == 0 ? 1.5f * LC + LW : 2.0f * LC + LW;
  // 4. Zone limits.
  const float XNEAR = 5.0f * HALFW;
  const float YMBOT = 10.0f * HALFW + HWALL;
  const float XSIDE = 10.0f * HALFW;
  // 5. Layers as given; every attempt starts from them.
  const int nlayer0 = a.NLAYER;
  std::array<float, 50> thk0{};
  for (int k = 0; k < 50; ++k) thk0[k] = a.THK[k];
  int NDIV = a.MXDIV;
  auto z = std::make_unique<Zones>();

  // NDIV drops on every pass, and each path that rejects an attempt returns false once it is below
  // 4, so the loop ends.
  for (;;) {
    // 6.
    a.NLAYER = nlayer0;
    // Undoes the lengthening of the last layer by the previous attempt, which would otherwise add
    // up.
    for (int k = 0; k < 50; ++k) a.THK[k] = thk0[k];
    float* THK = a.THK;
    const int NLAYER = a.NLAYER;
    float YTOP = 5.0f * HALFW;
    float YNBOT = 5.0f * HALFW + HWALL;
    // 7. Division counts.
    if (NFLAT == 1) {
      NDIV -= 1;
      a.NC = NINT(static_cast<float>(NDIV) * LC / LB);
    } else {
      NDIV -= 2;
      // Halving before rounding keeps NC even, as the round crown is split into two halves. NDIV =
      // 98 with LC = LW gives NC = 2 * 20 = 40 and NW = 39.
      a.NC = 2 * NINT(static_cast<float>(NDIV) * LC * 0.5f / LB);
    }
    a.NW = NINT(static_cast<float>(NDIV) * LW / LB);
    a.NDIV = NDIV;
    if (a.NC < 4) a.NC = 4;
    if (a.NW < 4) a.NW = 4;
    // Runs after the minimum of 4, so NW can be 2 here.
    if (a.ISHAPE == 1) a.NW = a.NC / 2;
    // A rejected attempt whose division count has fallen below 4 ends the
    // search too: the next attempt could not do better.
    const auto rejected = [&] { return NDIV < 4; };
    // 8.
    a.SURCH = 0;
    a.RMESH = 0;
    a.IMESH1 = 1;
    a.YSURF = HT;
    // 9. Top levels, from the ground surface down to the near zone.
    std::array<float, kBlock + 1> ZL{};
    int NTOP = 1;
    // With no more than HALFW of ground above it, the near zone is extended to the surface instead
    // of leaving a thin top zone.
    if (HT - 5.0f * HALFW <= HALFW) {
      YTOP = HT;
      NTOP = 1;
    } else {
      ZL[1] = HT;
      float sum = 0;
      int k = 0;
      for (int m = 1; m <= NLAYER; ++m) {
        sum += THK[m - 1];
        if (sum >= HT - YTOP) {
          k = m;
          break;
        }
      }
      if (k == 0) k = NLAYER;  // layers cover HT (checked), so not reached
      if (k >= 2) {
        if (k + 1 > kBlock) {
          if (rejected()) return false;
          continue;
        }
        for (int m = 2; m <= k + 1; ++m) ZL[m] = ZL[m - 1] - THK[m - 2];
        ZL[k + 1] = YTOP;
        NTOP = k + 1;
        // Avoids a thin row above the near zone. For HALFW = 4, HT = 40 and layers 10, 8, 30 the
        // levels are 40, 30, 22, 20; the gap of 2 is too small, so YTOP becomes 22 and NTOP 3.
        if (ZL[k] - YTOP <= HALFW) {
          YTOP = ZL[k];
          NTOP = k;
        }
      } else {
        NTOP = 3;
        ZL[2] = HT - (HT - YTOP) / 2.0f;
        ZL[3] = YTOP;
      }
    }
    // 10. The near-zone bottom snaps to a layer boundary near it.
    {
      const float lo = HT + YNBOT - HALFW, hi = HT + YNBOT + HALFW;
      float D = 0;
      for (int k = 1; k <= NLAYER; ++k) {
        D += THK[k - 1];
        // The window is fixed before the loop, so if several boundaries fall inside it the deepest
        // one wins.
        if (lo < D && D < hi) YNBOT = D - HT;
      }
    }
    // 11, 12. Near zone.
    NearZone& nz = z->nz;
    if (!MODELA(HALFW, a.HCROWN, a.NC, XNEAR, YTOP, a.HALFWI, HWALL, a.HINVERT, YNBOT, a.NW, a.NRING, NFLAT,
                RINGTOL, nz) ||
        nz.NNEAR > kBlock || nz.NCN > kBlock) {
      if (rejected()) return false;
      continue;
    }
    const int NNEAR = nz.NNEAR, NCN = nz.NCN;
    // 13. Side zone.
    for (int i = 1; i <= NNEAR; ++i)
      for (int j = 1; j <= 3; ++j) {
        z->side_x(i, j) = XNEAR + static_cast<float>(j - 1) * (XSIDE - XNEAR) / 2.0f;
        // Side rows carry on level from the last near-zone column, so both blocks agree on their
        // shared column.
        z->side_y(i, j) = nz.YN(i, NCN);
      }
    // 14. Top zone.
    if (YTOP != a.YSURF) {
      for (int i = 1; i <= NTOP; ++i) {
        for (int j = 1; j <= NCN; ++j) {
          z->top_x(i, j) = nz.XN(1, j);
          z->top_y(i, j) = ZL[i];
        }
        for (int j = 1; j <= 3; ++j) {
          z->tops_x(i, j) = z->side_x(1, j);
          z->tops_y(i, j) = ZL[i];
        }
      }
    } else {
      NTOP = 1;
    }
    // 15. The last layer reaches below the model bottom.
    THK[NLAYER - 1] += YMBOT;
    // 16. Bottom levels, as depths below the springline.
    std::array<float, kBlock + 1> ZB{};
    int NBOT = 0;
    {
      int n = 1;
      ZB[1] = YNBOT;
      float D = 0;
      bool full = false;
      for (int k = 1; k <= NLAYER; ++k) {
        D += THK[k - 1];
        if (HT + YNBOT < D && D <= HT + YMBOT) {
          // Leaves room for this level and for the model bottom that is added after the loop.
          if (n + 2 > kBlock) {
            full = true;
            break;
          }
          ZB[++n] = D - HT;
        }
      }
      if (full) {
        if (rejected()) return false;
        continue;
      }
      if (n >= 2) {
        NBOT = n + 1;
        ZB[NBOT] = YMBOT;
        // Deepens the model rather than leaving a thin last row: with HALFW = 4, YMBOT = 43 and a
        // boundary at 41, the bottom goes to 47.
        if (YMBOT - ZB[NBOT - 1] < HALFW) ZB[NBOT] = YMBOT + HALFW;
      } else {
        NBOT = 3;
        ZB[2] = (YNBOT + YMBOT) / 2.0f;
        ZB[3] = YMBOT;
      }
    }
    for (int i = 1; i <= NBOT; ++i) {
      for (int j = 1; j <= NCN; ++j) {
        z->bot_x(i, j) = nz.XN(NNEAR, j);
        z->bot_y(i, j) = -ZB[i];
      }
      for (int j = 1; j <= 3; ++j) {
        z->bots_x(i, j) = z->side_x(NNEAR, j);
        z->bots_y(i, j) = -ZB[i];
      }
    }
    // 18 (sizes first, so that the grid arrays are never passed).
    const int NROW = NTOP + NNEAR + NBOT - 2;
    const int NCOL = NCN + 2;
    const int NUMNP = NROW * NCOL;
    const int G = a.NC / 2;
    const int NRL = NFLAT == 1 ? 1 + 2 * a.NC + a.NW : 1 + 3 * G + a.NW;
    if (NROW > kGrid || NCOL > kGrid || NRL > kLnode) {
      if (rejected()) return false;
      continue;
    }
    // 17. Assembly.
    float* X = XC.data();
    float* Y = YC.data();
    if (NTOP >= 2) {
      ASMBLOC(X, Y, z->top_x.data(), z->top_y.data(), kGrid, kBlock, 1, 1, NTOP - 1, NCN - 1);
      ASMBLOC(X, Y, z->tops_x.data(), z->tops_y.data(), kGrid, kBlock, 1, NCN, NTOP - 1, 3);
    }
    // The near zone arrays have leading dimension kGrid, unlike the other blocks; passing kBlock
    // would scramble the copy.
    ASMBLOC(X, Y, nz.XN.data(), nz.YN.data(), kGrid, kGrid, NTOP, 1, NNEAR - 1, NCN - 1);
    ASMBLOC(X, Y, z->side_x.data(), z->side_y.data(), kGrid, kBlock, NTOP, NCN, NNEAR - 1, 3);
    ASMBLOC(X, Y, z->bot_x.data(), z->bot_y.data(), kGrid, kBlock, NTOP + NNEAR - 1, 1, NBOT, NCN - 1);
    ASMBLOC(X, Y, z->bots_x.data(), z->bots_y.data(), kGrid, kBlock, NTOP + NNEAR - 1, NCN, NBOT, 3);
    a.NROW = NROW;
    a.NCOL = NCOL;
    a.NUMNP = NUMNP;
    a.NTOP = NTOP;
    a.NNEAR = NNEAR;
    a.NBOT = NBOT;
    a.NCN = NCN;
    a.NCSIDE = nz.NCSIDE;
    a.NRABOV = nz.NRABOV;
    a.NRBELO = nz.NRBELO;
    const long band = 4L * NUMNP * (NCOL + 2);
    // 19, 20.
    if (NDIV < 4) return false;
    if (band <= a.MXBAND && NUMNP <= a.MXNODE) {
      a.NRL = NRL;
      // Nodes are numbered along rows, so +1 moves right and +NCOL moves down. The list starts at
      // the crown apex on the axis, runs right, down the side and back left along the invert. With
      // NCOL = 20, NTOP = 1, NRABOV = 2 and NRING = 3 it starts at 5 * 20 + 1 = 101.
      int node = (NTOP - 1 + a.NRABOV + a.NRING) * NCOL + 1;
      int n = 0;
      a.LNODE[n++] = node;
      const int first = NFLAT == 1 ? a.NC : G;
      const int second = NFLAT == 1 ? a.NW : G + a.NW;
      for (int s = 0; s < first; ++s) a.LNODE[n++] = node += 1;
      for (int s = 0; s < second; ++s) a.LNODE[n++] = node += NCOL;
      for (int s = 0; s < first; ++s) a.LNODE[n++] = node -= 1;
      return true;
    }
  }
}

}  // namespace tunnel
