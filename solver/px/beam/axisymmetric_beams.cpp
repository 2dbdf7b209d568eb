/*
 * Computes the internal forces and tangent stiffness of a conical strip of a shell of revolution
 * by numerical integration along its length and through its depth. One shared routine serves the
 * layered and the elastic variant: at each point it builds a strain-displacement matrix B, sends
 * the strain increments through a material driver that updates the stored state in the context,
 * then adds B-transposed times stress to F and B-transposed D B to K. Wall layers come first, then
 * meridional bars, then hoop bars. Transformation and condensation must come last, because they
 * work on the completed sums. F and K are per radian, since no weight carries a factor of 2 pi.
 */
#include "solver/px/beam/axisymmetric_beams.h"

#include <cmath>

#include "solver/core/plane_law/mat2d.h"
#include "solver/px/band/array_utils.h"
#include "solver/px/beam/condensation.h"
#include "solver/px/beam/planar_beams.h"
#include "solver/px/beam/section.h"
#include "solver/px/beam/section_laws.h"
#include "solver/px/runctl/props.h"

namespace solver::px {

using plane_law::fill_curmat;
using plane_law::MAT2D;

using beam::K9;

namespace {

// The shape functions along the element at xi (derivatives with respect to
// the length coordinate): the axial ones Na (two, or three with the
// mid-length freedom 7) and the transverse Hermite ones N with their first
// and second derivatives.
struct Shapes {
  // The a suffix marks axial functions, d and dd the first and second derivatives. Na[2] and
  // dNa[2] stay zero unless the element has nine freedoms.
  float Na[3], dNa[3], N[4], dN[4], ddN[4];
};
Shapes shapes(float x, float L, std::int32_t ndof) {
  Shapes s{};
  if (ndof == 9) {
    // Quadratic functions with nodes at xi = 0, 1 and 0.5. At 0.5 they give 0, 0 and 1, so freedom
    // 7 is the mid-length axial displacement itself.
    s.Na[0] = 2 * x * x - 3 * x + 1, s.Na[1] = 2 * x * x - x, s.Na[2] = 4 * x - 4 * x * x;
    s.dNa[0] = (4 * x - 3) / L, s.dNa[1] = (4 * x - 1) / L, s.dNa[2] = (4 - 8 * x) / L;
  } else {
    s.Na[0] = 1 - x, s.Na[1] = x;
    s.dNa[0] = -1 / L, s.dNa[1] = 1 / L;
  }
  s.N[0] = 1 - 3 * x * x + 2 * x * x * x;
  // N[1] and N[3] carry L because their freedoms are end slopes per unit length while x runs from
  // 0 to 1.
  s.N[1] = L * (x - 2 * x * x + x * x * x);
  s.N[2] = 3 * x * x - 2 * x * x * x;
  s.N[3] = L * (x * x * x - x * x);
  s.dN[0] = (6 * x * x - 6 * x) / L;
  s.dN[1] = 3 * x * x - 4 * x + 1;
  s.dN[2] = (6 * x - 6 * x * x) / L;
  s.dN[3] = 3 * x * x - 2 * x;
  s.ddN[0] = (12 * x - 6) / (L * L);
  s.ddN[1] = (6 * x - 4) / L;
  s.ddN[2] = (6 - 12 * x) / (L * L);
  s.ddN[3] = (6 * x - 2) / L;
  return s;
}

// The radius at xi, kept off the axis.
float radius(float xi, float RA, float RB) {
  // The test is written so that a NaN fails it and also yields the floor. Only the divisions in
  // the B matrices use this value; the integration weights take the plain radius, which may be
  // zero.
  const float c = (1 - xi) * RA + xi * RB;
  return std::fabs(c) >= 1.0e-5f ? c : 1.0e-5f;
}

// The transverse freedoms 2, 3, 5, 6 and the axial ones 1, 4, 7.
constexpr int TRANSVERSE[4] = {2, 3, 5, 6};
constexpr int AXIAL[3] = {1, 4, 7};

// B is 3 by 9 and D is 3 by 3, both by columns and 1-based here: b3(B, 2, 4) is B[10].
double& b3(double* B, int r, int k) { return B[(r - 1) + 3 * (k - 1)]; }
double b3(const double* B, int r, int k) { return B[(r - 1) + 3 * (k - 1)]; }
double& d3(double* D, int i, int j) { return D[(i - 1) + 3 * (j - 1)]; }
double d3(const double* D, int i, int j) { return D[(i - 1) + 3 * (j - 1)]; }

double dot3(const double* B, int row, const double* U, int N) {
  double s = 0;
  for (int k = 1; k <= N; ++k) s += b3(B, row, k) * U[k - 1];
  return s;
}

// With KMODE 1 the wall and meridional bar laws run once, on mid-length strains, and their
// stresses and D serve every station. F and K are still integrated over all stations with each
// station's own B. Hoop bars are evaluated at their own stations in either mode.
void axisymmetric(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
                  const ChannelTables& ch, bool elastic) {
  BEAMRC& b = c.rc;
  BEAMST& s = c.st;
  BeamRun& r = c.run;
  const std::int32_t N = b.NDOFB;
  const float H = b.DEPB[0] + b.DEPB[1] + b.DEPB[2];
  const std::int32_t NL = b.NLAYB[0] + b.NLAYB[1] + b.NLAYB[2];
  const float L = b.BLEN, rI = b.XIB, rJ = b.BLEN * b.COSB + b.XIB;
  beam_temperature(c, H);
  for (float& v : s.SFB) v = 0.0f;
  DZERO(F, N);
  if (r.IREF == 0) DZERO(K, 81);
  double B[27] = {}, B0[27] = {}, D[9] = {};
  const bool single = KMODE == 1;
  const std::int32_t col = b.NSTB - 1;
  float xs[5], ws[5];
  for (int st = 1; st <= b.NSTB; ++st) {
    // The rule for NSTB points sits in column NSTB - 1 of the tables, so NSTB must lie between 2
    // and 5. Abscissae on [-1, 1] move to [0, 1], 0 becoming 0.5, and the weights are halved to
    // match.
    xs[st - 1] = (beam::XGB(r, st, col) + 1.0f) / 2.0f;
    ws[st - 1] = beam::WGB(r, st, col) / 2.0f;
  }
  auto strip = [&](double* M, float xi, float y, std::int32_t kind) {
    BMTXB_A(M, xi, y, N, L, b.COSB, b.SINB, rI, rJ, kind);
  };
  // The wall's point driver with modulus factor f1.
  auto wall = [&](std::int32_t fibre, int st, double ds, double dt, double dg, std::int32_t matl, float f1) {
    if (elastic)
      MODLB_AE(c, 1, fibre, st, ds, dt, dg, b.SHFB, D, matl, f1);
    else
      MODLB_A(c, 1, fibre, st, ds, dt, dg, b.SHFB, D, matl, b.MSECB[3], f1);
  };
  // B0, the rows the law's strains come from: the station's own, or those
  // at mid-length in single-station mode.
  auto rows_for_the_law = [&](float y, std::int32_t kind) {
    if (single)
      strip(B0, 0.5f, y, kind);
    else
      VCOPY(B0, B, 27);
  };
  // SHFB has two roles: its sign picks fibre integration or the closed form for the elastic wall
  // stiffness, and its magnitude is the shear factor.
  const bool fibre_stiffness = !elastic || b.SHFB > 0.0f;

  float Y = 0, f1 = 1.0f, f0 = 1.0f;
  std::int32_t matl = 0, ipt = 0;
  for (std::int32_t k = 1; k <= NL; ++k) {
    float t = 0, wd = 0;
    BMPOINT(c, k, Y, t, matl, wd);
    const float yk = Y, hk = t / 2.0f;
    f1 = f0 = 1.0f;
    const auto mch = static_cast<std::int32_t>(b.MCHB);
    if (mch > 0) {
      beam_channel(c, mch, ch);
      f1 = r.CHFAC[0], f0 = r.CHFACO[0];
    }
    // The lower and upper surface fibres get states of their own after the 2 NL integration
    // points; with NL = 3 they are fibres 7 and 8. They add nothing to F, K or the section forces.
    // Handling them inside the layer loop gives them the material and factor of the outermost
    // layer.
    std::int32_t q = 0;
    float yq = 0;
    if (k == 1)
      q = 2 * NL + 1, yq = -(H - b.YTOPB);
    else if (k == NL)
      q = 2 * NL + 2, yq = b.YTOPB;
    if (q != 0)
      for (int st = 1; st <= (single ? 1 : b.NSTB); ++st) {
        strip(B, single ? 0.5f : xs[st - 1], yq, 1);
        const float e0 = thermal_previous(c, yq);
        wall(q, st, dot3(B, 1, U, N) - e0, dot3(B, 2, U, N) - e0, dot3(B, 3, U, N), matl, f1);
        // The law received the increment less the previous thermal strain, so that part is put
        // back to keep total strain in the state. In the elastic driver, an increment of 0.003
        // with e0 = 0.001 stresses the fibre by 0.002 while the stored strain grows by 0.003.
        // Shear has no thermal part.
        beam::FEB(s, 1, q, st) += e0;
        beam::FEB(s, 3, q, st) += e0;
      }
    for (int g = 1; g <= 2; ++g) {
      ++ipt;
      // Two-point Gauss rule through the layer: points at the layer centre plus and minus hk /
      // sqrt(3), each with weight hk, half the thickness.
      const float y = g == 1 ? yk - hk / std::sqrt(3.0f) : yk + hk / std::sqrt(3.0f);
      const float e0 = thermal_previous(c, y), e1 = thermal_current(c, y);
      double p1 = 0, p2 = 0, p3 = 0;
      for (int st = 1; st <= b.NSTB; ++st) {
        const float xi = xs[st - 1], rs = (1 - xi) * rI + xi * rJ;
        const float w = (elastic ? 1.0f : r.CHFAC[1]) * L * rs * ws[st - 1] * hk;
        strip(B, xi, y, 1);
        // In single-station mode p1, p2, p3 and D keep the values of station 1 for the remaining
        // stations, which is why they are declared outside this loop.
        if (!single || st == 1) {
          rows_for_the_law(y, 1);
          wall(ipt, st, dot3(B0, 1, U, N) - e0, dot3(B0, 2, U, N) - e0, dot3(B0, 3, U, N), matl, f1);
          beam::FEB(s, 1, ipt, st) += e0;
          beam::FEB(s, 3, ipt, st) += e0;
          const float ss = beam::FSB(s, 2, ipt, st), tau = beam::FSB(s, 3, ipt, st), sh = beam::FSB(s, 4, ipt, st);
          // The meridional moment, axial force and shear include the radius and so are per radian.
          // The hoop moment and force below omit it, being per unit length along the element.
          beam::SFB(s, 1, st) += ss * y * rs * hk;
          beam::SFB(s, 2, st) += ss * rs * hk;
          beam::SFB(s, 3, st) += tau * rs * hk;
          beam::SFB(s, 4, st) += sh * y * hk;
          beam::SFB(s, 5, st) += sh * hk;
          p1 = ss - d3(D, 1, 1) * e1;
          p2 = sh - d3(D, 2, 1) * e1;
          p3 = tau - d3(D, 3, 1) * e1;
        }
        // The state stores meridional, shear, hoop, whereas the rows of B run meridional, hoop,
        // shear. Hence p2 pairs with the hoop stress and p3 with the shear.
        for (int i = 1; i <= N; ++i) F[i - 1] -= (b3(B, 1, i) * p1 + b3(B, 2, i) * p2 + b3(B, 3, i) * p3) * w;
        if (fibre_stiffness) ELSTF_A(N, B, D, K, w, f0, 1);
      }
    }
  }
  // Every layer takes the element's channel, so f1, f0 are its factors.
  if (!fibre_stiffness) ELSTF_AE(c, K, f1, f0);

  if (b.NLAYB[3] != 0) {
    const std::int32_t n = b.NBSETB;
    if (static_cast<std::int32_t>(beam::BARSET(r, props::barset::MERIDIONAL, n)) != 0) {
      f1 = f0 = 1.0f;
      for (int m = 1; m <= 2; ++m) {
        const float Am = beam::BARSET(r, 2 * m, n);
        if (!(Am > 0.0f)) continue;
        // The table gives bar positions from mid-depth, while y is measured from the reference
        // line. With H = 10 and YTOPB = 4 the surfaces lie at -6 and 4, so a bar at mid-depth gets
        // y = -1.
        const float y = beam::BARSET(r, 2 * m - 1, n) - (H / 2.0f - b.YTOPB);
        const float e0 = thermal_previous(c, y), e1 = thermal_current(c, y);
        double p1 = 0, p2 = 0;
        for (int st = 1; st <= b.NSTB; ++st) {
          // There is no radius factor here, unlike in the wall: the bar area counts per radian and
          // stays constant along the element.
          const float w = Am * L * ws[st - 1];
          strip(B, xs[st - 1], y, 2);
          if (!single || st == 1) {
            rows_for_the_law(y, 2);
            // A named variable is needed because MODLB_A takes the shear increment by reference.
            // Without nine freedoms the shear row of B is zero, and so is dg.
            double dg = dot3(B0, 2, U, N);
            MODLB_A(c, 2, m, st, dot3(B0, 1, U, N) - e0, 0.0, dg, b.SHFB, D, matl, b.MSECB[3], f1);
            beam::REB(s, 1, m, st) += e0;
            const float sb = beam::RSB(s, 2, m, st), tb = beam::RSB(s, 3, m, st);
            beam::SFB(s, 1, st) += y * Am * sb;
            beam::SFB(s, 2, st) += Am * sb;
            beam::SFB(s, 3, st) += Am * tb;
            // The current thermal strain enters as an equivalent load, tangent times strain, taken
            // off the stress before it goes into F.
            p1 = sb - d3(D, 1, 1) * e1;
            p2 = tb - d3(D, 2, 1) * e1;
          }
          for (int i = 1; i <= N; ++i) F[i - 1] -= (b3(B, 1, i) * p1 + b3(B, 2, i) * p2) * w;
          ELSTF_A(N, B, D, K, w, f0, 2);
        }
      }
    }
    std::int32_t nh = static_cast<std::int32_t>(beam::BARSET(r, props::barset::NHOOP, n));
    if (nh != 0) {
      f1 = f0 = 1.0f;
      float A[4], xih[6] = {};
      for (int m = 1; m <= 4; ++m) A[m - 1] = beam::BARSET(r, 2 * m, n);
      // This may lower nh to 6, the size of xih, so it has to run before the station loop. It also
      // turns the areas of layers 3 and 4 into areas per station; calling it twice would divide
      // them twice.
      RXI_A(nh, xih, A);
      for (int m = 3; m <= 4; ++m) {
        if (!(A[m - 1] > 0.0f)) continue;
        const float y = beam::BARSET(r, 2 * m - 1, n) - (H / 2.0f - b.YTOPB);
        const float e0 = thermal_previous(c, y), e1 = thermal_current(c, y);
        for (int j = 1; j <= nh; ++j) {
          const float xi = (xih[j - 1] + 1.0f) / 2.0f;
          // The length per radian of a hoop is its radius. The element length is absent because
          // the area has already been shared among the stations.
          const float w = A[m - 1] * ((1 - xi) * rI + xi * rJ);
          strip(B, xi, y, 3);
          double dg = 0.0;
          MODLB_A(c, 3, m, j, 0.0, dot3(B, 1, U, N) - e0, dg, b.SHFB, D, matl, b.MSECB[3], f1);
          // Hoop states are indexed with station j + 2 in the fibre place and layer m in the
          // station place, matching MODLB_A. They use other words of the records than the
          // meridional bars.
          beam::REB(s, 3, j + 2, m) += e0;
          const double p1 = beam::RSB(s, 5, j + 2, m) - d3(D, 1, 1) * e1;
          for (int i = 1; i <= N; ++i) F[i - 1] -= b3(B, 1, i) * p1 * w;
          ELSTF_A(N, B, D, K, w, f0, 3);
        }
      }
    }
  }

  if (b.K9DOF == 1) TRNSF(K, F, N, r.IREF == 0 ? 1 : 3);
  // A six-freedom element without releases has nothing to eliminate, so it skips the condensation.
  if (N != 6 || b.KRELB != 0) condense_beam(c, K, F, KCOND, false);
}

}  // namespace

void BELEM_A(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
             const ChannelTables& ch) {
  axisymmetric(c, U, F, K, KMODE, KCOND, ch, false);
}

// Only the wall becomes elastic here. The bars still go through MODLB_A and VMISE, and a history
// channel still scales the wall's modulus.
void BELEM_AE(BeamContext& c, const double* U, double* F, double* K, std::int32_t KMODE, std::int32_t KCOND,
              const ChannelTables& ch) {
  axisymmetric(c, U, F, K, KMODE, KCOND, ch, true);
}

// The hoop strain is radial displacement over radius plus a bending part. For a cylinder (C = 0, S
// = 1) it reduces to -w / r; for a flat disc (C = 1, S = 0) it is u / r - y w' / r. A KIND outside
// 1 to 3 leaves B zero.
void BMTXB_A(double* B, float XI, float Y, std::int32_t NDOF, float L, float C, float S, float RA, float RB,
             std::int32_t KIND) {
  DZERO(B, 27);
  if (KIND < 1 || KIND > 3) return;
  const float rad = radius(XI, RA, RB), alpha = C / rad, beta = S / rad, y = Y;
  const Shapes sh = shapes(XI, L, NDOF);
  const int na = NDOF == 9 ? 3 : 2;
  // Row numbers of the meridional, hoop and shear strains for this kind (0:
  // not formed).
  const int mer = KIND == 3 ? 0 : 1, hoop = KIND == 1 ? 2 : KIND == 3 ? 1 : 0;
  const int shear = NDOF == 9 ? (KIND == 1 ? 3 : KIND == 2 ? 2 : 0) : 0;
  for (int a = 0; a < na; ++a) {
    if (mer) b3(B, mer, AXIAL[a]) = sh.dNa[a];
    if (hoop) b3(B, hoop, AXIAL[a]) = alpha * sh.Na[a];
  }
  for (int t = 0; t < 4; ++t) {
    if (mer) b3(B, mer, TRANSVERSE[t]) = -y * sh.ddN[t];
    if (hoop) b3(B, hoop, TRANSVERSE[t]) = -beta * sh.N[t] - alpha * y * sh.dN[t];
  }
  if (NDOF != 9) return;
  // Freedoms 8 and 9 are the shear angles at the two ends, varying linearly between them. The
  // section turns by the slope less this angle, hence signs opposite to the slope terms in the
  // meridional and hoop rows.
  if (mer) b3(B, mer, 8) = -y / L, b3(B, mer, 9) = y / L;
  if (hoop) b3(B, hoop, 8) = alpha * y * (1 - XI), b3(B, hoop, 9) = alpha * y * XI;
  if (shear) b3(B, shear, 8) = 1 - XI, b3(B, shear, 9) = XI;
}

// A point strain of BMTXB_A equals the membrane row minus y times the curvature row, for both
// directions. Signs changed in one routine must change in the other, or the closed-form stiffness
// no longer matches the fibre forces.
void BMTXB_AE(double* B5, float XI, std::int32_t NDOF, float L, float C, float S, float RA, float RB,
              std::int32_t KIND) {
  DZERO(B5, 45);
  if (KIND != 1) return;
  auto b = [B5](int r, int k) -> double& { return B5[(r - 1) + 5 * (k - 1)]; };
  const float rad = radius(XI, RA, RB), alpha = C / rad, beta = S / rad;
  const Shapes sh = shapes(XI, L, NDOF);
  for (int a = 0; a < (NDOF == 9 ? 3 : 2); ++a) {
    b(1, AXIAL[a]) = sh.dNa[a];
    b(2, AXIAL[a]) = alpha * sh.Na[a];
  }
  for (int t = 0; t < 4; ++t) {
    b(2, TRANSVERSE[t]) = -beta * sh.N[t];
    b(3, TRANSVERSE[t]) = sh.ddN[t];
    b(4, TRANSVERSE[t]) = alpha * sh.dN[t];
  }
  if (NDOF != 9) return;
  b(3, 8) = 1 / L, b(3, 9) = -1 / L;
  b(4, 8) = -alpha * (1 - XI), b(4, 9) = -alpha * XI;
  b(5, 8) = 1 - XI, b(5, 9) = XI;
}

// Reads the old state, runs the law and writes the state back, so each call advances the point by
// one increment and must be made once per evaluation. c.PROPD is overwritten on every call.
void MODLB_A(BeamContext& c, std::int32_t KIND, std::int32_t IP, std::int32_t IS, double D1, double D2, double& D3,
             float SHF, double* D, std::int32_t MATL, std::int32_t MATR, float FAC) {
  BeamRun& r = c.run;
  BEAMST& s = c.st;
  const float* row = KIND == 1 ? r.PMB + 11 * static_cast<std::size_t>(MATL - 1)
                               : r.PMR + 11 * static_cast<std::size_t>(MATR - 1);
  fill_curmat(c.PROPD, row, FAC);
  if (KIND == 1) {
    // The stored status is 0-based and the law's is 1-based, so a zeroed record starts at status
    // 1.
    std::int32_t status = static_cast<std::int32_t>(beam::FSB(s, 1, IP, IS)) + 1;
    double eps[4] = {beam::FEB(s, 1, IP, IS), beam::FEB(s, 3, IP, IS), beam::FEB(s, 2, IP, IS), 0.0};
    double deps[4] = {D1, D2, D3, 0.0};
    double sig[4] = {beam::FSB(s, 2, IP, IS), beam::FSB(s, 4, IP, IS), beam::FSB(s, 3, IP, IS), 0.0};
    double sval = beam::FSB(s, 5, IP, IS), DM[16] = {};
    MAT2D(status, eps, deps, sig, 2, DM, r.NMAGE, sval, SHF, c.PROPD);
    // MODLB's store, with the hoop components in the second slot of the vectors.
    beam::store_fibre_stress(s, IP, IS, status, sig, sval);
    beam::FEB(s, 1, IP, IS) = static_cast<float>(eps[0]);
    beam::FEB(s, 3, IP, IS) = static_cast<float>(eps[1]);
    beam::FEB(s, 2, IP, IS) = static_cast<float>(eps[2]);
    // DM is 4 by 4 by columns and only its leading 3 by 3 block is kept: D(2,3) comes from DM[9].
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) d3(D, i, j) = DM[(i - 1) + 4 * (j - 1)];
    return;
  }
  double D2x2[4] = {};
  if (KIND == 2) {
    std::int32_t status = static_cast<std::int32_t>(beam::RSB(s, 1, IP, IS)) + 1;
    double sig = beam::RSB(s, 2, IP, IS), tau = beam::RSB(s, 3, IP, IS);
    VMISE(status, D1, D3, sig, tau, c.PROPD(props::E), c.PROPD(props::NU), c.PROPD(props::SY), D2x2, r.NMAGE,
          c.PROPD(props::LAW), SHF);
    beam::RSB(s, 1, IP, IS) = static_cast<float>(status - 1);
    beam::RSB(s, 2, IP, IS) = static_cast<float>(sig);
    beam::RSB(s, 3, IP, IS) = static_cast<float>(tau);
    beam::REB(s, 1, IP, IS) = static_cast<float>(beam::REB(s, 1, IP, IS) + D1);
    beam::REB(s, 2, IP, IS) = static_cast<float>(beam::REB(s, 2, IP, IS) + D3);
  } else {
    std::int32_t status = static_cast<std::int32_t>(beam::RSB(s, 4, IS + 2, IP)) + 1;
    double sig = beam::RSB(s, 5, IS + 2, IP), tau = 0.0;
    // Hoop bars carry no shear, so the caller's increment is cleared as well.
    D3 = 0.0;
    VMISE(status, D2, D3, sig, tau, c.PROPD(props::E), c.PROPD(props::NU), c.PROPD(props::SY), D2x2, r.NMAGE,
          c.PROPD(props::LAW), SHF);
    beam::RSB(s, 4, IS + 2, IP) = static_cast<float>(status - 1);
    beam::RSB(s, 5, IS + 2, IP) = static_cast<float>(sig);
    beam::REB(s, 3, IS + 2, IP) = static_cast<float>(beam::REB(s, 3, IS + 2, IP) + D2);
  }
  // Only the 2 by 2 corner is set; the rest of D keeps what an earlier call left there. ELSTF_A
  // reads no further than this corner for the bar kinds.
  d3(D, 1, 1) = D2x2[0];
  d3(D, 2, 1) = D2x2[1];
  d3(D, 1, 2) = D2x2[2];
  d3(D, 2, 2) = D2x2[3];
}

void MODLB_AE(BeamContext& c, std::int32_t KIND, std::int32_t IP, std::int32_t IS, double D1, double D2, double D3,
              float SHF, double* D, std::int32_t MATL, float FAC) {
  if (KIND != 1) return;
  BEAMST& s = c.st;
  fill_curmat(c.PROPD, c.run.PMB + 11 * static_cast<std::size_t>(MATL - 1), FAC);
  const double E = c.PROPD(props::E), nu = c.PROPD(props::NU);
  // Plane-stress constants: E = 200 and nu = 0.25 give G = 80 and Ep = 213.3, with nu Ep = 53.3 as
  // the coupling term. The absolute value is needed because SHFB can be negative to select the
  // closed form.
  const double G = E / (nu + 1.0) / 2.0, Ep = E / (1.0 - nu * nu), Gs = std::fabs(SHF) * G;
  DZERO(D, 9);
  d3(D, 1, 1) = d3(D, 2, 2) = Ep;
  d3(D, 1, 2) = d3(D, 2, 1) = nu * Ep;
  d3(D, 3, 3) = Gs;
  beam::FSB(s, 2, IP, IS) = static_cast<float>(beam::FSB(s, 2, IP, IS) + Ep * D1 + nu * Ep * D2);
  beam::FSB(s, 4, IP, IS) = static_cast<float>(beam::FSB(s, 4, IP, IS) + Ep * D2 + nu * Ep * D1);
  beam::FSB(s, 3, IP, IS) = static_cast<float>(beam::FSB(s, 3, IP, IS) + Gs * D3);
  beam::FEB(s, 1, IP, IS) += static_cast<float>(D1);
  beam::FEB(s, 2, IP, IS) += static_cast<float>(D3);
  beam::FEB(s, 3, IP, IS) += static_cast<float>(D2);
}

// Only entries with j >= i are summed, then mirrored, which relies on a symmetric D. The mirror
// copies the whole accumulated entry, so K(i, j) is overwritten and not added to.
void ELSTF_A(std::int32_t NDOF, const double* B, const double* D, double* SK, float W, float FAC,
             std::int32_t KIND) {
  const int rows = KIND == 1 ? 3 : KIND == 2 ? 2 : KIND == 3 ? 1 : 0;
  if (rows == 0) return;
  const double f = static_cast<double>(FAC) * W;
  for (int i = 1; i <= NDOF; ++i) {
    double t[3] = {};
    for (int a = 1; a <= rows; ++a)
      for (int q = 1; q <= rows; ++q) t[a - 1] += d3(D, a, q) * b3(B, q, i);
    for (int j = i; j <= NDOF; ++j) {
      double v = 0;
      for (int a = 1; a <= rows; ++a) v += b3(B, a, j) * t[a - 1];
      K9(SK, j, i) += v * f;
      K9(SK, i, j) = K9(SK, j, i);
    }
  }
}

void ELSTF_AE(BeamContext& c, double* K, float FAC, float FAC0) {
  const BEAMRC& b = c.rc;
  const BeamRun& r = c.run;
  const float H = b.DEPB[0] + b.DEPB[1] + b.DEPB[2];
  fill_curmat(c.PROPD, r.PMB + 11 * static_cast<std::size_t>(b.MSECB[0] - 1), FAC);
  const double E = c.PROPD(props::E), nu = c.PROPD(props::NU);
  double DS[25] = {};
  auto ds = [&DS](int i, int j) -> double& { return DS[(i - 1) + 5 * (j - 1)]; };
  // Membrane stiffness A and bending stiffness A H^2 / 12, with the single material of MSECB[0]
  // over the full depth. Membrane and curvature terms are left uncoupled, which presumes a
  // reference line at mid-depth.
  const double A = H * E / (1.0 - nu * nu), Db = A * H * H / 12.0;
  ds(1, 1) = ds(2, 2) = A;
  ds(1, 2) = ds(2, 1) = nu * A;
  ds(3, 3) = ds(4, 4) = Db;
  ds(3, 4) = ds(4, 3) = nu * Db;
  // This equals the shear factor times G times H, because (1 - nu) / 2 times E / (1 - nu^2) is G.
  ds(5, 5) = (1.0 - nu) * std::fabs(b.SHFB) * A / 2.0;
  const float rI = b.XIB, rJ = b.BLEN * b.COSB + b.XIB;
  const std::int32_t N = b.NDOFB, col = b.NSTB - 1;
  double B5[45];
  for (int st = 1; st <= b.NSTB; ++st) {
    const float xi = (beam::XGB(r, st, col) + 1.0f) / 2.0f, ws = beam::WGB(r, st, col) / 2.0f;
    // The depth is already contained in DS, so the weight holds only length and radius.
    const float rs = (1 - xi) * rI + xi * rJ, w = b.BLEN * ws * rs;
    BMTXB_AE(B5, xi, N, b.BLEN, b.COSB, b.SINB, rI, rJ, 1);
    for (int i = 1; i <= N; ++i) {
      double t[5] = {};
      for (int a = 1; a <= 5; ++a)
        for (int q = 1; q <= 5; ++q) t[a - 1] += ds(a, q) * B5[(q - 1) + 5 * (i - 1)];
      for (int j = i; j <= N; ++j) {
        double v = 0;
        for (int a = 1; a <= 5; ++a) v += B5[(a - 1) + 5 * (j - 1)] * t[a - 1];
        K9(K, j, i) += v * FAC0 * w;
        K9(K, i, j) = K9(K, j, i);
      }
    }
  }
}

void RXI_A(std::int32_t& N, float* XIH, float* A) {
  if (N <= 0) return;
  // The limit comes before the divisions so the total area is preserved: N = 8 becomes 6 stations
  // with a sixth each. For N = 3 the stations are -2/3, 0 and 2/3.
  if (N > 6) N = 6;
  A[2] /= static_cast<float>(N);
  A[3] /= static_cast<float>(N);
  for (int j = 1; j <= N; ++j) XIH[j - 1] = static_cast<float>(-1.0 + (2.0 * j - 1.0) / N);
}

}  // namespace solver::px
