// The beam as a layered shell of revolution with bars (BELEM_A) and its
// elastic variant (BELEM_AE): every quantity per radian of the
// circumference, x the radius.
#include <algorithm>
#include <array>
#include <cmath>

#include "solver/core/plane_law/props.h"
#include "solver/plane/structural/beam_steps.h"

namespace solver::plane::structural {

namespace setw = solver::plane_law::props;  // the words of a BLMAT or BRMAT set
using setw::word;

namespace {

// The radius at s, unguarded (weights) and guarded (the strain rows).
inline double radius(double xi, double xj, double s) { return xi * (1 - s) + xj * s; }
// Keeps the hoop terms finite where a point lies on the axis. The weights use the plain radius, so
// such a point still adds nothing to the layer integrals.
inline double guarded(double r) { return std::fabs(r) < 1e-5 ? 1e-5 : r; }

// Hermite functions of the deflection at s, their d/dx and d2/dx2.
struct Hermite {
  // The order is deflection and slope at I, then deflection and slope at J, as in BEND.
  double H[4], d1[4], d2[4];
  // s runs from 0 to 1 along the element, so each derivative by x brings a factor 1 / L. At s =
  // 0.5, H[0] is 0.5 and H[1] is L / 8.
  Hermite(double s, double L) {
    H[0] = 1 - 3 * s * s + 2 * s * s * s;
    H[1] = L * (s - 2 * s * s + s * s * s);
    H[2] = 3 * s * s - 2 * s * s * s;
    H[3] = L * (s * s * s - s * s);
    d1[0] = (-6 * s + 6 * s * s) / L;
    d1[1] = 1 - 4 * s + 3 * s * s;
    d1[2] = (6 * s - 6 * s * s) / L;
    d1[3] = 3 * s * s - 2 * s;
    d2[0] = (-6 + 12 * s) / (L * L);
    d2[1] = (-4 + 6 * s) / L;
    d2[2] = (6 - 12 * s) / (L * L);
    d2[3] = (6 * s - 2) / L;
  }
};

constexpr int BEND[4] = {2, 3, 5, 6};  // the freedoms of the Hermite functions

// Row r of a 3-row B times du.
inline double row3(const double* B, int r, const double* du, int ndof) {
  // B is stored by freedoms with spacing 3, also when fewer than three rows are in use.
  double s = 0;
  for (int k = 0; k < ndof; ++k) s += B[3 * k + r] * du[k];
  return s;
}

// F(k) -= w sum_r B(r, k) rho(r) over `rows` rows.
inline void subtract_force(double* F, const double* B, int ndof, int rows, const double* rho, double w) {
  for (int k = 0; k < ndof; ++k) {
    double s = 0;
    for (int r = 0; r < rows; ++r) s += B[3 * k + r] * rho[r];
    F[k] -= w * s;
  }
}

// The section of the resultant route: the zone-1 set's E (times the time
// factor) and nu, the total thickness and |f_s|.
void section_matrix(const BeamContext& cx, float factor, double* D) {
  const BMELEM& b = cx.b;
  const float* set = material_set(cx.tab.BLMAT, b.LSET[0]);
  const double E = static_cast<double>(word(set, setw::E)) * factor, nu = word(set, setw::NU);
  const double h = b.T[0] + b.T[1] + b.T[2];
  // Membrane and bending stiffness of a plate in plane stress. With E = 1200, h = 2 and nu = 0, em
  // is 2400 and eb is 2400 * 4 / 12 = 800, which is E h^3 / 12.
  const double em = E * h / (1 - nu * nu), eb = em * h * h / 12;
  std::fill(D, D + 25, 0.0);
  // D is 5 x 5 by columns, in the row order of BMTXB_AE: two membrane strains, two curvatures,
  // shear. Membrane and bending are not coupled.
  D[0] = D[6] = em;
  D[1] = D[5] = nu * em;
  D[12] = D[18] = eb;
  D[13] = D[17] = nu * eb;
  D[24] = std::fabs(b.FS) * em * (1 - nu) / 2;
}

// Integrates one shell element: the layer points give stresses, forces and, where wanted,
// stiffness; the bars along the element and the hoop bars follow; condensation comes last. Both
// variants share this walk and differ in the material call and in the route of the layer
// stiffness. History is updated on the way, so one call applies the increment du once.
template <bool Elastic>
void shell_element(BeamContext& cx, const double* du, double* F, double* K, int r, int kflag, int uc) {
  BMELEM& b = cx.b;
  const BeamTables& tab = cx.tab;
  const int ndof = b.NDOF, n = b.NST;
  const double L = b.BLEN, c = b.DCOS[0], sn = b.DCOS[1], xi = b.XI, xj = b.XI + L * c;
  // With IBMID 1 the law is evaluated at midspan only, and its result serves all stations.
  const bool mid = tab.IBMID == 1;
  const double h = b.T[0] + b.T[1] + b.T[2], ztop = b.YTOP, zmid = ztop - h / 2;
  const BeamThermal th = beam_thermal(cx, static_cast<float>(h));  // eb: dT of the step, ea: eT
  clear_element(b, F, K, ndof, kflag);
  // factor scales the moduli inside the layer law, while mult scales only the layer stiffness, not
  // the forces.
  float factor = 1.0f, mult = 1.0f;
  if (b.NEFUN > 0) history_factors(cx.sv, static_cast<int>(b.NEFUN), factor, mult);
  // The sign of FS selects the route and its magnitude is the shear factor, hence the fabs where
  // it is used. A value of zero or less in the elastic variant sends the layer stiffness to
  // BELSTF_AE.
  const bool points_stiff = !Elastic || b.FS > 0;  // the layer stiffness point by point
  double B[27], Bm[27], D[9];
  // The law is picked at compile time. Each call overwrites D, so D belongs to the latest point.
  auto material = [&](int model, int point, int station, double d1, double d2, double d3, int lset, int rset,
                      float f) {
    if constexpr (Elastic)
      MODLB_AE(cx, model, point, station, d1, d2, d3, b.FS, D, lset, rset, f);
    else
      MODLB_A(cx, model, point, station, d1, d2, d3, b.FS, D, lset, rset, uc, f);
  };
  // The layer walk of integrate_layers with the shell's three strain rows,
  // radius weights and hoop forces.
  const int W = b.NLAY[0] + b.NLAY[1] + b.NLAY[2];
  // zc stands outside the loop and goes back into BMPOINT for each layer, so the layers are walked
  // in order from the first.
  float zc = 0.0f;
  for (int cl = 1; cl <= W; ++cl) {
    float tc = 0, width = 0;
    int set = 0;
    BMPOINT(cx, cl, zc, tc, set, width);
    const double a = tc / 2.0;
    for (int face = 0; face < 2; ++face) {
      // The bottom face belongs to the first layer and the top face to the last; a single layer
      // handles both. Faces record stress and strain but add no force or stiffness.
      if ((face == 0 && cl != 1) || (face == 1 && cl != W)) continue;
      const double z = face == 0 ? ztop - h : ztop;
      // One-based, after the layer points: with W = 5 the layers use 1 to 10 and the faces 11 and
      // 12, the slots filled by create_history.
      const int point = 2 * W + 1 + face;
      for (int k = 1; k <= n; ++k) {
        BMTXB_A(B, mid ? 0.5 : station_xi(tab, n, k), z, ndof, L, c, sn, xi, xj, 1);
        // The law receives the strain increment less the thermal part, in both normal directions
        // but not in shear.
        material(1, point, k, row3(B, 0, du, ndof) - th.eb(z), row3(B, 1, du, ndof) - th.eb(z),
                 row3(B, 2, du, ndof), set, 0, factor);
        float* e = b.h.BLSTRN[k - 1][point - 1];
        // The thermal part is put back, so the history keeps total strains while the stresses
        // follow from the mechanical ones.
        e[0] = static_cast<float>(e[0] + th.eb(z));
        e[2] = static_cast<float>(e[2] + th.eb(z));
      }
    }
    for (int p = 0; p < 2; ++p) {
      // Two points per layer, placed symmetrically about its middle, each with half the layer
      // thickness as weight.
      const double z = p == 0 ? zc - a / SQRT3_LAYER : zc + a / SQRT3_LAYER;
      const int point = 2 * cl - 1 + p;
      // rho stands outside the station loop because, with mid, stations after the first reuse it
      // together with D.
      double rho[3] = {};
      if (mid) BMTXB_A(Bm, 0.5, z, ndof, L, c, sn, xi, xj, 1);
      for (int k = 1; k <= n; ++k) {
        const double s = station_xi(tab, n, k), rs = radius(xi, xj, s);
        // Station weights add up over a length of 2, hence the half. The radius makes the integral
        // one per radian.
        const double w = L * a * (station_wt(tab, n, k) / 2) * rs;
        BMTXB_A(B, s, z, ndof, L, c, sn, xi, xj, 1);
        // With mid the law must run once per point: a second call would apply the same increment
        // to the history again.
        if (!mid || k == 1) {
          const double* Bx = mid ? Bm : B;
          material(1, point, k, row3(Bx, 0, du, ndof) - th.eb(z), row3(Bx, 1, du, ndof) - th.eb(z),
                   row3(Bx, 2, du, ndof), set, 0, factor);
          float* e = b.h.BLSTRN[k - 1][point - 1];
          e[0] = static_cast<float>(e[0] + th.eb(z));
          e[2] = static_cast<float>(e[2] + th.eb(z));
          const float* st = b.h.BLSTAT[k - 1][point - 1];
          // Moment, axial force and shear carry the radius and so are per radian; the two hoop
          // resultants in fs[3] and fs[4] do not. BELPC later replaces the first three at the end
          // stations by values from the end forces.
          const double s11 = st[1], t12 = st[2], s22 = st[3], bw = rs * a;
          float* fs = b.h.BSFORC[k - 1];
          fs[0] = static_cast<float>(fs[0] + z * bw * s11);
          fs[1] = static_cast<float>(fs[1] + bw * s11);
          fs[2] = static_cast<float>(fs[2] + bw * t12);
          fs[3] = static_cast<float>(fs[3] + z * a * s22);
          fs[4] = static_cast<float>(fs[4] + a * s22);
          const double eT = th.ea(z);
          rho[0] = s11 - D[0] * eT, rho[1] = s22 - D[1] * eT, rho[2] = t12 - D[2] * eT;
        }
        // The strain rows are those of the station itself, even when the stress comes from
        // midspan.
        subtract_force(F, B, ndof, 3, rho, w);
        if (kflag == 1 && points_stiff) BELSTF_A(ndof, B, D, K, w, mult, 1);
      }
    }
  }
  // The resultant route needs the whole section at once, so it runs a single time after the layer
  // walk.
  if (Elastic && !points_stiff && kflag == 1) BELSTF_AE(cx, K, factor, mult);
  if (b.NBAR != 0 && b.IPAT >= 1 && static_cast<std::size_t>(b.IPAT) <= tab.BRPAT.size()) {
    // A copy is needed: RXI_A divides the hoop areas in place, and the table is shared by the
    // elements with this pattern.
    std::array<float, 10> pat = tab.BRPAT[static_cast<std::size_t>(b.IPAT - 1)];
    if (static_cast<int>(pat[8]) != 0)
      for (int g = 1; g <= 2; ++g) {
        // The pattern holds pairs of offset and area: bar 1 uses pat[0] and pat[1], bar 2 uses
        // pat[2] and pat[3]. Offsets count from mid-thickness.
        const double Ag = pat[static_cast<std::size_t>(2 * g - 1)];
        // Written as a negation so that a NaN area is skipped as well.
        if (!(Ag > 0)) continue;
        const double z = zmid + pat[static_cast<std::size_t>(2 * g - 2)];
        double rho[3] = {};
        if (mid) BMTXB_A(Bm, 0.5, z, ndof, L, c, sn, xi, xj, 2);
        for (int k = 1; k <= n; ++k) {
          // No radius appears here, unlike in the layers, since the bar area is already taken per
          // radian.
          const double s = station_xi(tab, n, k), w = Ag * L * station_wt(tab, n, k) / 2;
          BMTXB_A(B, s, z, ndof, L, c, sn, xi, xj, 2);
          if (!mid || k == 1) {
            const double* Bx = mid ? Bm : B;
            // In mode 2 the second row of B is the shear row, which is why row 1 supplies d3. Bars
            // take factor 1, so the time factor acts on the layers only.
            material(2, g, k, row3(Bx, 0, du, ndof) - th.eb(z), 0.0, row3(Bx, 1, du, ndof), 0, b.RSET, 1.0f);
            float* e = b.h.BRSTRN[k - 1][g - 1];
            e[0] = static_cast<float>(e[0] + th.eb(z));
            const double sg = b.h.BRSTAT[k - 1][g - 1][1], tu = b.h.BRSTAT[k - 1][g - 1][2];
            float* fs = b.h.BSFORC[k - 1];
            fs[0] = static_cast<float>(fs[0] + Ag * sg * z);
            fs[1] = static_cast<float>(fs[1] + Ag * sg);
            fs[2] = static_cast<float>(fs[2] + Ag * tu);
            rho[0] = sg - D[0] * th.ea(z), rho[1] = tu - D[1] * th.ea(z);
          }
          subtract_force(F, B, ndof, 2, rho, w);
          if (kflag == 1) BELSTF_A(ndof, B, D, K, w, 1.0f, 2);
        }
      }
    int nh = static_cast<int>(pat[9]);
    if (nh != 0) {
      double xh[6];
      // RXI_A may lower nh to 6, so the loop and the areas below must use the values after this
      // call.
      RXI_A(nh, xh, pat.data());
      for (int l = 3; l <= 4; ++l) {
        const double Al = pat[static_cast<std::size_t>(2 * l - 1)];
        if (!(Al > 0)) continue;
        const double z = zmid + pat[static_cast<std::size_t>(2 * l - 2)];
        for (int j = 1; j <= nh; ++j) {
          // Maps the place from -1..1 to 0..1. A hoop bar is a ring, and its length per radian is
          // the radius, so the weight holds no element length.
          const double s = (xh[j - 1] + 1) / 2, w = radius(xi, xj, s) * Al;
          BMTXB_A(B, s, z, ndof, L, c, sn, xi, xj, 3);
          material(3, l, j, 0.0, row3(B, 0, du, ndof) - th.eb(z), 0.0, 0, b.RSET, 1.0f);
          // The slot matches the one the law writes: hoop bar j lies at zero-based slot j + 1, so
          // the first sits at slot 2.
          float* e = b.h.BRSTRN[l - 1][j + 1];
          e[2] = static_cast<float>(e[2] + th.eb(z));
          const double rho[1] = {b.h.BRSTAT[l - 1][j + 1][4] - D[0] * th.ea(z)};
          subtract_force(F, B, ndof, 1, rho, w);
          if (kflag == 1) BELSTF_A(ndof, B, D, K, w, 1.0f, 3);
        }
      }
    }
  }
  // The freedoms must be transformed before condensation removes d7 to d9. Without a stiffness
  // only F is transformed.
  if (ndof == 9 && b.INODE == 1) TRNSF(K, F, ndof, kflag != 0 ? 1 : 3);
  // Six freedoms without a release leave nothing to condense.
  if (ndof != 6 || b.IREL != 0) condense_element(b, F, K, r, kflag, b.IREL, false);
}

}  // namespace

// Builds the rows for meridional strain, hoop strain and shear, then keeps those the mode asks
// for: all three for layers, the first and third for bars along the element, the hoop row alone
// for hoop bars.
void BMTXB_A(double* B, double s, double z, int ndof, double L, double c, double sn, double xi, double xj, int mode) {
  std::fill(B, B + 27, 0.0);
  const double r = guarded(radius(xi, xj, s)), e = c / r, f = sn / r;
  const Hermite hm(s, L);
  double mer[9] = {}, hoop[9] = {}, shear[9] = {};
  if (ndof == 9) {
    // Nine freedoms give a quadratic axial displacement with d7 at midspan, and d8 and d9 as
    // linear shear rotations. At s = 0.5 the axial terms are -1 / L, 1 / L and 0.
    mer[0] = (4 * s - 3) / L, mer[3] = (4 * s - 1) / L, mer[6] = (4 - 8 * s) / L, mer[7] = -z / L, mer[8] = z / L;
    hoop[0] = (1 - s) * (1 - 2 * s) * e, hoop[3] = s * (2 * s - 1) * e, hoop[6] = 4 * s * (1 - s) * e;
    hoop[7] = (1 - s) * z * e, hoop[8] = s * z * e;
    shear[7] = 1 - s, shear[8] = s;
  } else {
    // Six freedoms give a linear axial displacement and no shear strain.
    mer[0] = -1 / L, mer[3] = 1 / L;
    hoop[0] = (1 - s) * e, hoop[3] = s * e;
  }
  for (int q = 0; q < 4; ++q) {
    const int k = BEND[q] - 1;
    mer[k] = -z * hm.d2[q];
    // Hoop strain is radial displacement over radius. The local deflection contributes -sn times
    // itself to the radial displacement, and the slope adds a part that grows with z.
    hoop[k] = -hm.H[q] * f - z * hm.d1[q] * e;
  }
  const double* rows[3] = {mer, hoop, shear};
  int pick[3] = {0, 1, 2};
  int nrow = 3;
  // The picked rows move up to rows 0 and 1, and the rest of B stays zero.
  if (mode == 2) pick[1] = 2, nrow = 2;
  if (mode == 3) pick[0] = 1, nrow = 1;
  for (int k = 0; k < ndof; ++k)
    for (int q = 0; q < nrow; ++q) B[3 * k + q] = rows[pick[q]][k];
}

// Adds w f B^T D B. The upper half is computed and mirrored, so D has to be symmetric. Its spacing
// is 3 in each mode, which the material routines respect when they fill fewer rows.
void BELSTF_A(int ndof, const double* B, const double* D, double* K, double w, double f, int mode) {
  const int nr = mode == 1 ? 3 : (mode == 2 ? 2 : 1);
  const double m = w * f;
  for (int j = 0; j < ndof; ++j) {
    double db[3];
    for (int q = 0; q < nr; ++q) {
      db[q] = 0;
      for (int p = 0; p < nr; ++p) db[q] += D[3 * p + q] * B[3 * j + p];
    }
    for (int i = 0; i <= j; ++i) {
      double v = 0;
      for (int q = 0; q < nr; ++q) v += B[3 * i + q] * db[q];
      v *= m;
      K[9 * j + i] += v;
      if (i != j) K[9 * i + j] += v;
    }
  }
}

void MODLB_A(BeamContext& cx, int model, int point, int station, double d1, double d2, double d3, double fs, double* D,
             int lset, int rset, int uc, float factor) {
  BHIST& h = cx.b.h;
  BMCUR c;
  std::fill(D, D + 9, 0.0);
  if (model == 1) {
    load_bmcur(c, material_set(cx.tab.BLMAT, lset), factor);
    float* st = h.BLSTAT[station - 1][point - 1];
    float* sn = h.BLSTRN[station - 1][point - 1];
    // The history keeps the state less one, so a zeroed record starts in state 1.
    auto state = static_cast<std::int32_t>(st[0]) + 1;
    // The history orders its words as normal, shear, hoop, while BMAT2D takes normal, hoop, shear;
    // the middle two are therefore swapped here and back again after the call. The fourth
    // component is zero.
    double sig[4] = {st[1], st[3], st[2], 0.0}, eps[4] = {sn[0], sn[2], sn[1], 0.0}, deps[4] = {d1, d2, d3, 0.0};
    double ft = st[4], D4[16];
    BMAT2D(state, eps, deps, sig, 2, D4, uc, ft, fs, c);
    st[0] = static_cast<float>(state - 1);
    st[1] = static_cast<float>(sig[0]), st[2] = static_cast<float>(sig[2]), st[3] = static_cast<float>(sig[1]);
    st[4] = static_cast<float>(ft);
    sn[0] = static_cast<float>(eps[0]), sn[1] = static_cast<float>(eps[2]), sn[2] = static_cast<float>(eps[1]);
    // Drops the fourth row and column, going from spacing 4 to 3.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) D[3 * j + i] = D4[4 * j + i];
    return;
  }
  load_bmcur(c, material_set(cx.tab.BRMAT, rset), factor);
  double D2[4];
  if (model == 2) {
    float* st = h.BRSTAT[station - 1][point - 1];
    auto state = static_cast<std::int32_t>(st[0]) + 1;
    double sig = st[1], tau = st[2];
    VMISE(state, d1, d3, sig, tau, c(setw::E), c(setw::NU), c(setw::SY), D2, uc, c(setw::LAW), fs);
    st[0] = static_cast<float>(state - 1), st[1] = static_cast<float>(sig), st[2] = static_cast<float>(tau);
    float* sn = h.BRSTRN[station - 1][point - 1];
    // VMISE receives no total strains, so they are accumulated here; in the layer branch they come
    // back from BMAT2D.
    sn[0] = static_cast<float>(sn[0] + d1), sn[1] = static_cast<float>(sn[1] + d3);
    // The 2 x 2 matrix is spread to column spacing 3, as BELSTF_A expects.
    D[0] = D2[0], D[1] = D2[1], D[3] = D2[2], D[4] = D2[3];
    return;
  }
  // Hoop bar: station slot `point` (3 or 4), bar slot station + 2, words 4, 5.
  float* st = h.BRSTAT[point - 1][station + 1];
  // A hoop bar keeps its state and stress in words 3 and 4, away from the words used by bars along
  // the element.
  auto state = static_cast<std::int32_t>(st[3]) + 1;
  double sig = st[4], tau = 0.0;
  VMISE(state, d2, 0.0, sig, tau, c(setw::E), c(setw::NU), c(setw::SY), D2, uc, c(setw::LAW), fs);
  st[3] = static_cast<float>(state - 1), st[4] = static_cast<float>(sig);
  float& e = h.BRSTRN[point - 1][station + 1][2];
  e = static_cast<float>(e + d2);
  D[0] = D2[0];
}

// Places n hoop bars at the middles of n equal parts of -1..1 and divides the total areas among
// them. Below 1 nothing is set, so the caller must test the count first.
void RXI_A(int& n, double* xi, float* pattern) {
  if (n < 1) return;
  // The limit comes before the division, so the total area is kept: a count of 8 becomes 6 bars
  // with a sixth of the area each.
  n = std::min(n, 6);
  // For n = 4 this gives -0.75, -0.25, 0.25 and 0.75.
  for (int j = 1; j <= n; ++j) xi[j - 1] = -1.0 + (2.0 * j - 1) / n;
  pattern[5] /= static_cast<float>(n);
  pattern[7] /= static_cast<float>(n);
}

void BELEM_A(BeamContext& cx, const double* du, double* F, double* K, int r, int kflag, int uc) {
  shell_element<false>(cx, du, F, K, r, kflag, uc);
}

// Linear counterpart of MODLB_A: it adds D times the increment to the stored stress and leaves the
// state words alone. It uses the same history slots, so the element code reads either variant
// alike.
void MODLB_AE(BeamContext& cx, int model, int point, int station, double d1, double d2, double d3, double fs,
              double* D, int lset, int rset, float factor) {
  BHIST& h = cx.b.h;
  std::fill(D, D + 9, 0.0);
  const float* set = model == 1 ? material_set(cx.tab.BLMAT, lset) : material_set(cx.tab.BRMAT, rset);
  const double E = static_cast<double>(word(set, setw::E)) * factor, nu = word(set, setw::NU);
  const double G = std::fabs(fs) * E / (2 * (1 + nu));
  if (model == 1) {
    // Plane stress: E = 96 and nu = 0.2 give c = 100 and a coupling term of 20.
    const double c = E / (1 - nu * nu);
    float* st = h.BLSTAT[station - 1][point - 1];
    float* sn = h.BLSTRN[station - 1][point - 1];
    st[1] = static_cast<float>(st[1] + c * d1 + nu * c * d2);
    st[2] = static_cast<float>(st[2] + G * d3);
    st[3] = static_cast<float>(st[3] + c * d2 + nu * c * d1);
    sn[0] = static_cast<float>(sn[0] + d1), sn[1] = static_cast<float>(sn[1] + d3);
    sn[2] = static_cast<float>(sn[2] + d2);
    D[0] = D[4] = c;
    D[1] = D[3] = nu * c;
    D[8] = G;
    return;
  }
  if (model == 2) {
    float* st = h.BRSTAT[station - 1][point - 1];
    float* sn = h.BRSTRN[station - 1][point - 1];
    // A bar is uniaxial, so E acts directly without a Poisson term.
    st[1] = static_cast<float>(st[1] + E * d1), st[2] = static_cast<float>(st[2] + G * d3);
    sn[0] = static_cast<float>(sn[0] + d1), sn[1] = static_cast<float>(sn[1] + d3);
    D[0] = E, D[4] = G;
    return;
  }
  float* st = h.BRSTAT[point - 1][station + 1];
  st[4] = static_cast<float>(st[4] + E * d2);
  float& e = h.BRSTRN[point - 1][station + 1][2];
  e = static_cast<float>(e + d2);
  D[0] = E;
}

// Strain rows free of z for the section route. The layer rows follow from them: row 1 less z times
// row 3 is the meridional strain, row 2 less z times row 4 the hoop strain, and row 5 the shear. A
// change in BMTXB_A must be matched here. Modes other than 1 leave zeros.
void BMTXB_AE(double* B5, double s, int ndof, double L, double c, double sn, double xi, double xj, int mode) {
  std::fill(B5, B5 + 45, 0.0);
  if (mode != 1) return;
  const double r = guarded(radius(xi, xj, s)), e = c / r, f = sn / r;
  const Hermite hm(s, L);
  // Row and freedom are one-based here, and B5 is stored by freedoms with spacing 5.
  auto at = [&](int row, int k) -> double& { return B5[5 * (k - 1) + (row - 1)]; };
  if (ndof == 9) {
    at(1, 1) = (4 * s - 3) / L, at(1, 4) = (4 * s - 1) / L, at(1, 7) = (4 - 8 * s) / L;
    at(2, 1) = (1 - s) * (1 - 2 * s) * e, at(2, 4) = s * (2 * s - 1) * e, at(2, 7) = 4 * s * (1 - s) * e;
    at(3, 8) = 1 / L, at(3, 9) = -1 / L;
    at(4, 8) = (s - 1) * e, at(4, 9) = -s * e;
    at(5, 8) = 1 - s, at(5, 9) = s;
  } else {
    at(1, 1) = -1 / L, at(1, 4) = 1 / L;
    at(2, 1) = (1 - s) * e, at(2, 4) = s * e;
  }
  for (int q = 0; q < 4; ++q) {
    const int k = BEND[q];
    at(2, k) = -hm.H[q] * f;
    at(3, k) = hm.d2[q];
    // The hoop curvature of the slope, cos / r times it: the sign of the
    // layer rows, so that both stiffness routes agree.
    at(4, k) = hm.d1[q] * e;
  }
}

void BELSTF_AE(BeamContext& cx, double* K, float factor, float mult) {
  const BMELEM& b = cx.b;
  const int ndof = b.NDOF, n = b.NST;
  const double L = b.BLEN, c = b.DCOS[0], sn = b.DCOS[1], xi = b.XI, xj = b.XI + L * c;
  double D[25], B5[45];
  // The section does not vary along the element, so D is formed once; factor is already in it and
  // mult enters through the weight.
  section_matrix(cx, factor, D);
  for (int k = 1; k <= n; ++k) {
    const double s = station_xi(cx.tab, n, k);
    // Same station weight as in the layer walk, but without a thickness, which D already contains.
    const double w = station_wt(cx.tab, n, k) * (L / 2) * radius(xi, xj, s) * mult;
    BMTXB_AE(B5, s, ndof, L, c, sn, xi, xj, 1);
    for (int j = 0; j < ndof; ++j) {
      double db[5];
      for (int q = 0; q < 5; ++q) {
        db[q] = 0;
        for (int p = 0; p < 5; ++p) db[q] += D[5 * p + q] * B5[5 * j + p];
      }
      for (int i = 0; i < ndof; ++i) {
        double v = 0;
        for (int q = 0; q < 5; ++q) v += B5[5 * i + q] * db[q];
        K[9 * j + i] += w * v;
      }
    }
  }
}

// The elastic law takes no update code, so 0 is passed to fill the argument.
void BELEM_AE(BeamContext& cx, const double* du, double* F, double* K, int r, int kflag) {
  shell_element<true>(cx, du, F, K, r, kflag, 0);
}

}  // namespace solver::plane::structural
