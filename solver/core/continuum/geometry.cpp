/*
 * Evaluates shape functions, Cartesian derivatives and volume weights of solid elements at
 * integration points or corners, and turns the derivatives into strains. THREED and THREEDN choose
 * the points and call HEXA_SF, WEDGE_SF or TETRA_SF for values and natural derivatives;
 * point_geometry then maps these into the point arrays that ELSTN and the element passes read. All
 * shapes write into the same 20 node slots, with zeros where a shape has no node, so later loops
 * need not know the shape. Sums run in double precision and are rounded to single when stored.
 */
#include "solver/core/continuum/geometry.h"

#include <cmath>
#include <cstring>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/element_record.h"

namespace solver::continuum {

namespace er = solver::runctl::elrec::cont;

// Row n - 1 is the Gauss-Legendre rule of n points on -1 to 1, abscissae first. Each row's weights
// sum to 2, the length of the interval, and unused places are 0.
const GaussRule GAUSS[4] = {
    {{0.0f, 0, 0, 0}, {2.0f, 0, 0, 0}},
    {{-0.5773503f, 0.5773503f, 0, 0}, {1.0f, 1.0f, 0, 0}},
    {{-0.7745967f, 0.0f, 0.7745967f, 0}, {0.5555556f, 0.8888889f, 0.5555556f, 0}},
    {{-0.8611363f, -0.339981f, 0.339981f, 0.8611363f}, {0.3478549f, 0.6521451f, 0.6521451f, 0.3478549f}},
};

// Each row is L1, L2 and a weight, the centroid first. The weights sum to the area of the unit
// triangle: -0.28125 + 3 * 0.2604167 = 0.5.
const float TRIANGLE[4][3] = {
    {0.3333333f, 0.3333333f, -0.28125f},
    {0.6f, 0.2f, 0.2604167f},
    {0.2f, 0.6f, 0.2604167f},
    {0.2f, 0.2f, 0.2604167f},
};

// Each row is L1, L2, L3 and a weight. The weights sum to the volume of the unit tetrahedron:
// -0.1333333 + 4 * 0.075 = 1/6.
const float TETRA_RULE[5][4] = {
    {0.25f, 0.25f, 0.25f, -0.1333333f},
    {0.5f, 0.1666667f, 0.1666667f, 0.075f},
    {0.1666667f, 0.5f, 0.1666667f, 0.075f},
    {0.1666667f, 0.1666667f, 0.5f, 0.075f},
    {0.1666667f, 0.1666667f, 0.1666667f, 0.075f},
};

namespace {

// An absolute bound on |det J|, so its effect depends on the length unit of the coordinates.
constexpr double EPS_JAC = 1e-25;

// Natural coordinates of the hexahedron corners, slots 1..8.
constexpr int CR[8] = {1, -1, -1, 1, 1, -1, -1, 1};
// The three tables are read column by column: slot 1 is (1, 1, 1) and slot 7 is (-1, -1, -1).
constexpr int CS[8] = {1, 1, -1, -1, 1, 1, -1, -1};
constexpr int CT[8] = {1, 1, 1, 1, -1, -1, -1, -1};
// Mid-side slots 9..20: the fixed coordinates, 0 along the edge.
constexpr int MR[12] = {0, -1, 0, 1, 0, -1, 0, 1, 1, -1, -1, 1};
// Slot 9 is (0, 1, 1), the middle of edge 1-2, and slot 17 is (1, 1, 0), between corners 1 and 5.
// The 0 tells HEXA_SF along which coordinate the function is quadratic.
constexpr int MS[12] = {1, 0, -1, 0, 1, 0, -1, 0, 1, 1, -1, -1};
constexpr int MT[12] = {1, 1, 1, 1, -1, -1, -1, -1, 0, 0, 0, 0};
// Mid-side slots adjacent to each corner.
constexpr int ADJ[8][3] = {{9, 12, 17}, {9, 10, 18}, {10, 11, 19}, {11, 12, 20},
                           {13, 16, 17}, {13, 14, 18}, {14, 15, 19}, {15, 16, 20}};

// Slot a is 1-based, so slot 9 fills words 24 to 26.
inline void set(double* der, int a, double dr, double ds, double dt) {
  der[3 * (a - 1)] = dr;
  der[3 * (a - 1) + 1] = ds;
  der[3 * (a - 1) + 2] = dt;
}

// Triangle functions of the wedge's cross-section and the tetrahedron: value
// and derivatives with respect to the independent coordinates, the last
// coordinate being 1 minus the others.
struct Tri {
  // Value over the cross-section; WEDGE_SF multiplies it by a function of z.
  double v;
  double d1, d2;
};

}  // namespace

// Tells the shape from the empty corner slots. A node in slot 4 or 8 means a hexahedron; otherwise
// slots 6 and 7 both filled give a wedge, and both empty a tetrahedron, whose fourth corner sits
// in slot 5. With just one of the two filled the element counts as a hexahedron.
int shape_code(const std::int32_t* slots) {
  if (slots[3] != 0 || slots[7] != 0) return HEXAHEDRON;
  const bool s6 = slots[5] != 0, s7 = slots[6] != 0;
  if (s6 && s7) return WEDGE;
  if (!s6 && !s7) return TETRAHEDRON;
  return HEXAHEDRON;
}

// Forms the trilinear corner functions, then adds either three extra modes (IQUAD = 0) or the
// mid-side nodes that are present. SHP and DER are overwritten in full, 20 values and 20
// derivative triples.
void HEXA_SF(float rf, float sf, float tf, float* SHP, double* DER, int IQUAD, const std::int32_t* slots) {
  const double r = rf, s = sf, t = tf;
  std::memset(DER, 0, sizeof(double) * 60);
  double n[20] = {};
  for (int i = 0; i < 8; ++i) {
    const double ar = 1 + r * CR[i], as = 1 + s * CS[i], at = 1 + t * CT[i];
    n[i] = ar * as * at / 8;
    set(DER, i + 1, CR[i] * as * at / 8, CS[i] * ar * at / 8, CT[i] * ar * as / 8);
  }
  // Slots 9 to 11 take the derivatives of the incompatible modes 1 - r^2, 1 - s^2 and 1 - t^2.
  // Their values stay 0 in SHP, so the modes enter through derivatives alone.
  if (IQUAD == 0) {
    set(DER, 9, -2 * r, 0, 0);
    set(DER, 10, 0, -2 * s, 0);
    set(DER, 11, 0, 0, -2 * t);
  } else {
    for (int m = 0; m < 12; ++m) {
      // A missing mid-side node keeps zero value and derivatives, so the corner correction takes
      // nothing off for it and that edge stays linear.
      if (slots[8 + m] <= 0) continue;
      const int a = 9 + m;
      double v, dr, ds, dt;
      if (MR[m] == 0) {
        const double bs = 1 + s * MS[m], bt = 1 + t * MT[m];
        v = (1 - r * r) * bs * bt / 4;
        dr = -2 * r * bs * bt / 4;
        ds = MS[m] * (1 - r * r) * bt / 4;
        dt = MT[m] * (1 - r * r) * bs / 4;
      } else if (MS[m] == 0) {
        const double br = 1 + r * MR[m], bt = 1 + t * MT[m];
        v = (1 - s * s) * br * bt / 4;
        dr = MR[m] * (1 - s * s) * bt / 4;
        ds = -2 * s * br * bt / 4;
        dt = MT[m] * (1 - s * s) * br / 4;
      } else {
        const double br = 1 + r * MR[m], bs = 1 + s * MS[m];
        v = (1 - t * t) * br * bs / 4;
        dr = MR[m] * (1 - t * t) * bs / 4;
        ds = MS[m] * (1 - t * t) * br / 4;
        dt = -2 * t * br * bs / 4;
      }
      n[a - 1] = v;
      set(DER, a, dr, ds, dt);
    }
    // Half of each adjacent mid-side function comes off the corner function so that it vanishes at
    // that node: at (0, 1, 1) corner 1 starts at 0.5 and slot 9 is 1, which leaves 0. The
    // mid-sides must all be formed first.
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < 3; ++k) {
        const int a = ADJ[i][k];
        n[i] -= 0.5 * n[a - 1];
        for (int d = 0; d < 3; ++d) DER[3 * i + d] -= 0.5 * DER[3 * (a - 1) + d];
      }
    }
  }
  for (int a = 0; a < 20; ++a) SHP[a] = static_cast<float>(n[a]);
}

// Multiplies triangle functions by functions of z, with slots 1 to 3 on z = 1 and 5 to 7 on z =
// -1. Derivatives are taken with respect to L1, L2 and z; L3 depends on the first two, hence the
// -1 in G1 and G2. The quadratic form takes no slot list and counts every mid-side node as
// present.
void WEDGE_SF(float L1f, float L2f, float zf, float* SHP, double* DER, int IQUAD) {
  const double L[3] = {L1f, L2f, 1.0 - L1f - L2f};
  const double z = zf;
  // dLk/dL1, dLk/dL2
  constexpr double G1[3] = {1, 0, -1};
  constexpr double G2[3] = {0, 1, -1};
  std::memset(DER, 0, sizeof(double) * 60);
  double n[20] = {};
  auto put = [&](int a, const Tri& f, double g, double dg) {
    n[a - 1] = f.v * g;
    set(DER, a, f.d1 * g, f.d2 * g, f.v * dg);
  };
  if (IQUAD == 0) {
    for (int k = 0; k < 3; ++k) {
      const Tri f{L[k], G1[k], G2[k]};
      put(k + 1, f, (1 + z) / 2, 0.5);
      put(k + 5, f, (1 - z) / 2, -0.5);
    }
  } else {
    // top is 1 at z = 1 and 0 at z = 0 and -1; bot mirrors it. Together with 1 - z * z of the
    // vertical mid-sides they sum to 1.
    const double top = z * (1 + z) / 2, dtop = z + 0.5;
    const double bot = -z * (1 - z) / 2, dbot = z - 0.5;
    for (int k = 0; k < 3; ++k) {
      const Tri c{L[k] * (2 * L[k] - 1), (4 * L[k] - 1) * G1[k], (4 * L[k] - 1) * G2[k]};
      put(k + 1, c, top, dtop);
      put(k + 5, c, bot, dbot);
      const int b = (k + 1) % 3;  // edges 1-2, 2-3, 3-1
      const Tri m{4 * L[k] * L[b], 4 * (G1[k] * L[b] + L[k] * G1[b]), 4 * (G2[k] * L[b] + L[k] * G2[b])};
      put(k + 9, m, top, dtop);
      put(k + 13, m, bot, dbot);
      const Tri v{L[k], G1[k], G2[k]};
      put(k + 17, v, 1 - z * z, -2 * z);
    }
  }
  for (int a = 0; a < 20; ++a) SHP[a] = static_cast<float>(n[a]);
}

// Corners use L or, when quadratic, L(2L - 1), and mid-sides 4 Li Lj. At the centroid, where each
// L is 0.25, the quadratic values are 4 * -0.125 + 6 * 0.25 = 1, the sum any point must give. All
// six mid-side nodes count as present.
void TETRA_SF(float L1f, float L2f, float L3f, float* SHP, double* DER, int IQUAD) {
  const double L[4] = {L1f, L2f, L3f, 1.0 - L1f - L2f - L3f};
  // dLk/dL1, dL2, dL3
  constexpr double G[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, -1}};
  constexpr int CORNER_SLOT[4] = {1, 2, 3, 5};
  // Mid-side slots and their two corners (indices into L).
  constexpr int MID_SLOT[6] = {9, 10, 11, 13, 14, 15};
  constexpr int MID_A[6] = {0, 1, 0, 0, 1, 2};
  constexpr int MID_B[6] = {1, 2, 2, 3, 3, 3};
  std::memset(DER, 0, sizeof(double) * 60);
  double n[20] = {};
  for (int k = 0; k < 4; ++k) {
    const int a = CORNER_SLOT[k];
    if (IQUAD == 0) {
      n[a - 1] = L[k];
      set(DER, a, G[k][0], G[k][1], G[k][2]);
    } else {
      // The derivative of L(2L - 1) is 4L - 1 times that of L, so one factor serves all three
      // directions.
      const double f = 4 * L[k] - 1;
      n[a - 1] = L[k] * (2 * L[k] - 1);
      set(DER, a, f * G[k][0], f * G[k][1], f * G[k][2]);
    }
  }
  if (IQUAD != 0) {
    for (int m = 0; m < 6; ++m) {
      const int i = MID_A[m], j = MID_B[m], a = MID_SLOT[m];
      n[a - 1] = 4 * L[i] * L[j];
      set(DER, a, 4 * (G[i][0] * L[j] + L[i] * G[j][0]), 4 * (G[i][1] * L[j] + L[i] * G[j][1]),
          4 * (G[i][2] * L[j] + L[i] * G[j][2]));
    }
  }
  for (int a = 0; a < 20; ++a) SHP[a] = static_cast<float>(n[a]);
}

namespace {

// Jacobian, Cartesian derivatives, point coordinates and weight of one point
// from the local derivatives. Returns det J.
double point_geometry(const float* XEL, const float* YEL, const float* ZEL, const double* der, int nnode,
                      int nfun, const float* shp, float weight, int p, float* DNXYZ, float* SHPN, float* DETJ,
                      float* XGP, float* YGP, float* ZGP, float* WDETJ) {
  double xr = 0, yr = 0, zr = 0, xs = 0, ys = 0, zs = 0, xt = 0, yt = 0, zt = 0;
  double xg = 0, yg = 0, zg = 0;
  // Only the nnode real nodes map the element; extra modes up to nfun get derivatives but do not
  // shape the geometry. Empty slots have zero functions, yet their coordinates are still read and
  // must be finite.
  for (int a = 0; a < nnode; ++a) {
    const double x = XEL[a], y = YEL[a], z = ZEL[a];
    const double nr = der[3 * a], ns = der[3 * a + 1], nt = der[3 * a + 2];
    xr += nr * x; yr += nr * y; zr += nr * z;
    xs += ns * x; ys += ns * y; zs += ns * z;
    xt += nt * x; yt += nt * y; zt += nt * z;
    xg += shp[a] * x; yg += shp[a] * y; zg += shp[a] * z;
  }
  // Expanded along the t row and kept with its sign, so a mirrored node order makes DETJ and WDETJ
  // negative.
  const double det = zt * (xr * ys - yr * xs) + xt * (yr * zs - ys * zr) + yt * (zr * xs - xr * zs);
  float* sh = SHPN + 20 * p;
  for (int a = 0; a < 20; ++a) sh[a] = shp[a];
  DETJ[p] = static_cast<float>(det);
  XGP[p] = static_cast<float>(xg);
  YGP[p] = static_cast<float>(yg);
  ZGP[p] = static_cast<float>(zg);
  WDETJ[p] = static_cast<float>(static_cast<double>(weight) * det);
  // Inverse of the matrix with rows (xr yr zr), (xs ys zs), (xt yt zt).
  const double inv = 1.0 / det;
  const double a11 = (ys * zt - zs * yt) * inv, a12 = (zr * yt - yr * zt) * inv, a13 = (yr * zs - zr * ys) * inv;
  const double a21 = (zs * xt - xs * zt) * inv, a22 = (xr * zt - zr * xt) * inv, a23 = (zr * xs - xr * zs) * inv;
  const double a31 = (xs * yt - ys * xt) * inv, a32 = (yr * xt - xr * yt) * inv, a33 = (xr * ys - yr * xs) * inv;
  float* dn = DNXYZ + 60 * p;
  for (int a = 0; a < nfun; ++a) {
    const double nr = der[3 * a], ns = der[3 * a + 1], nt = der[3 * a + 2];
    dn[3 * a] = static_cast<float>(a11 * nr + a12 * ns + a13 * nt);
    dn[3 * a + 1] = static_cast<float>(a21 * nr + a22 * ns + a23 * nt);
    dn[3 * a + 2] = static_cast<float>(a31 * nr + a32 * ns + a33 * nt);
  }
  // Cleared so that no derivative of an earlier element survives in the unused triples.
  for (int a = nfun; a < 20; ++a) dn[3 * a] = dn[3 * a + 1] = dn[3 * a + 2] = 0.0f;
  return det;
}

// Collects the element number, |det| and the nnode coordinates in one text and throws it, so the
// point arrays are left partly filled.
[[noreturn]] void zero_jacobian(const float* XEL, const float* YEL, const float* ZEL, const std::int32_t* ELREC,
                                int nnode, double det) {
  const std::int32_t nel = ELREC[er::NEL - 1];
  std::string text = fio::iwrite("(' ERROR, ZERO JACOBIAN FOR ELEMENT = ',I5)", nel);
  text += '\n';
  text += fio::liwrite(" DETERMINANT OF JACOBIAN = ", static_cast<float>(std::fabs(det)));
  for (int k = 1; k <= nnode; ++k) {
    text += '\n';
    text += fio::iwrite("(' K = ',I2,' X = ',F12.5,' Y = ',F12.5,' Z = ',F12.5)", k, XEL[k - 1], YEL[k - 1],
                        ZEL[k - 1]);
  }
  throw ZeroJacobian(nel, text);
}

void shape_at(int ielshp, float a, float b, float c, float* shp, double* der, int iquad, const std::int32_t* slots) {
  if (ielshp == WEDGE) WEDGE_SF(a, b, c, shp, der, iquad);
  else if (ielshp == TETRAHEDRON) TETRA_SF(a, b, c, shp, der, iquad);
  else HEXA_SF(a, b, c, shp, der, iquad, slots);
}

}  // namespace

// Fills the point arrays at the integration points and returns their number. Points run fastest in
// s, then r, then t: in a 2 x 2 x 2 rule j = 1, k = 0, i = 1 is point 5. An INTT below 1 returns 0
// with nothing written; orders beyond 4 and a zero Jacobian throw.
int THREED(const float* XEL, const float* YEL, const float* ZEL, int INTR, int INTS, int INTT,
           const std::int32_t* ELREC, float* DNXYZ, float* SHPN, float* DETJ, float* XGP, float* YGP,
           float* ZGP, float* WDETJ, int NINC, int IELSHP, int IQUAD) {
  if (INTT < 1) return 0;
  if (INTR < 1 || INTR > 4 || INTS < 1 || INTS > 4 || INTT > 4)
    throw std::invalid_argument("THREED: integration order outside 1 to 4");
  // INTR * INTS counts the rows taken from TRIANGLE, which has four; more would read past the
  // table.
  if (IELSHP == WEDGE && INTR * INTS > 4) throw std::invalid_argument("THREED: wedge with more than 4 triangle points");
  const int nnode = IQUAD == 1 ? 20 : 8;
  // The sum must not exceed 20, the functions der has room for: 8 nodes with 3 modes make 11,
  // while 20 nodes leave room for none.
  const int nfun = nnode + NINC;
  const std::int32_t* slots = ELREC + (er::NODE - 1);
  float shp[20];
  double der[60];
  int p = 0;
  if (IELSHP == TETRAHEDRON) {
    // Five points whatever the orders (the passes integrate over five; the
    // centre request uses the first, the centroid).
    for (; p < 5; ++p) {
      const float* te = TETRA_RULE[p];
      TETRA_SF(te[0], te[1], te[2], shp, der, IQUAD);
      const double det =
          point_geometry(XEL, YEL, ZEL, der, nnode, nfun, shp, te[3], p, DNXYZ, SHPN, DETJ, XGP, YGP, ZGP, WDETJ);
      if (std::fabs(det) <= EPS_JAC) zero_jacobian(XEL, YEL, ZEL, ELREC, nnode, det);
    }
    return p;
  }
  for (int j = 0; j < INTT; ++j) {
    int row = 0;
    for (int k = 0; k < INTR; ++k) {
      for (int i = 0; i < INTS; ++i) {
        float w;
        if (IELSHP == WEDGE) {
          const float* tr = TRIANGLE[row++];
          w = tr[2] * GAUSS[INTT - 1].w[j];
          WEDGE_SF(tr[0], tr[1], GAUSS[INTT - 1].x[j], shp, der, IQUAD);
        } else if (IELSHP == TETRAHEDRON) {
          if (p == 5) return p;
          const float* te = TETRA_RULE[p];
          w = te[3];
          TETRA_SF(te[0], te[1], te[2], shp, der, IQUAD);
        } else {
          w = GAUSS[INTR - 1].w[k] * GAUSS[INTS - 1].w[i] * GAUSS[INTT - 1].w[j];
          HEXA_SF(GAUSS[INTR - 1].x[k], GAUSS[INTS - 1].x[i], GAUSS[INTT - 1].x[j], shp, der, IQUAD, slots);
        }
        const double det =
            point_geometry(XEL, YEL, ZEL, der, nnode, nfun, shp, w, p, DNXYZ, SHPN, DETJ, XGP, YGP, ZGP, WDETJ);
        if (std::fabs(det) <= EPS_JAC) zero_jacobian(XEL, YEL, ZEL, ELREC, nnode, det);
        ++p;
      }
    }
  }
  return p;
}

int THREED(const float* XEL, const float* YEL, const float* ZEL, int INTR, int INTS, int INTT,
           const std::int32_t* ELREC, ElementGeometry& g, int NINC, int IELSHP, int IQUAD) {
  g.npt = THREED(XEL, YEL, ZEL, INTR, INTS, INTT, ELREC, g.DNXYZ, g.SHPN, g.DETJ, g.XGP, g.YGP, g.ZGP, g.WDETJ,
                 NINC, IELSHP, IQUAD);
  return g.npt;
}

// Fills the same arrays as THREED, but at the corners. The weights split the natural volume
// evenly: 6 * 1/6 = 1 for a wedge, 4 * 1/24 = 1/6 for a tetrahedron, 8 * 1 for a hexahedron.
// Points are numbered without gaps, so point 3 of a wedge or tetrahedron is the node in slot 5.
int THREEDN(const float* XEL, const float* YEL, const float* ZEL, int /*INTR*/, int /*INTS*/, int /*INTT*/,
            const std::int32_t* ELREC, float* DNXYZ, float* SHPN, float* DETJ, float* XGP, float* YGP,
            float* ZGP, float* WDETJ, int NINC, int IELSHP, int IQUAD) {
  const int nnode = IQUAD == 1 ? 20 : 8;
  const int nfun = nnode + NINC;
  const std::int32_t* slots = ELREC + (er::NODE - 1);
  static constexpr float WEDGE_L[3][2] = {{1, 0}, {0, 1}, {0, 0}};
  static constexpr float TETRA_L[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  const int ncorner = IELSHP == WEDGE ? 6 : IELSHP == TETRAHEDRON ? 4 : 8;
  float shp[20];
  double der[60];
  for (int p = 0; p < ncorner; ++p) {
    float a, b, c, w;
    if (IELSHP == WEDGE) {
      a = WEDGE_L[p % 3][0];
      b = WEDGE_L[p % 3][1];
      c = p < 3 ? 1.0f : -1.0f;
      w = 1.0f / 6.0f;
    } else if (IELSHP == TETRAHEDRON) {
      a = TETRA_L[p][0];
      b = TETRA_L[p][1];
      c = TETRA_L[p][2];
      w = 1.0f / 24.0f;
    } else {
      a = static_cast<float>(CR[p]);
      b = static_cast<float>(CS[p]);
      c = static_cast<float>(CT[p]);
      w = 1.0f;
    }
    shape_at(IELSHP, a, b, c, shp, der, IQUAD, slots);
    const double det =
        point_geometry(XEL, YEL, ZEL, der, nnode, nfun, shp, w, p, DNXYZ, SHPN, DETJ, XGP, YGP, ZGP, WDETJ);
    // The Jacobian can vanish at a corner, for instance where edges collapse. The point is then
    // overwritten with values taken at the natural origin and weight 1, where THREED would throw.
    if (std::fabs(det) <= EPS_JAC) {
      HEXA_SF(0.0f, 0.0f, 0.0f, shp, der, IQUAD, slots);
      point_geometry(XEL, YEL, ZEL, der, nnode, nfun, shp, 1.0f, p, DNXYZ, SHPN, DETJ, XGP, YGP, ZGP, WDETJ);
    }
  }
  return ncorner;
}

int THREEDN(const float* XEL, const float* YEL, const float* ZEL, int INTR, int INTS, int INTT,
            const std::int32_t* ELREC, ElementGeometry& g, int NINC, int IELSHP, int IQUAD) {
  g.npt = THREEDN(XEL, YEL, ZEL, INTR, INTS, INTT, ELREC, g.DNXYZ, g.SHPN, g.DETJ, g.XGP, g.YGP, g.ZGP, g.WDETJ,
                  NINC, IELSHP, IQUAD);
  return g.npt;
}

// Computes the strains at one point from displacements in direction blocks of NNODE + NINC words.
// Mode amplitudes follow the nodes inside each block: with 8 nodes and 3 modes, v starts at word
// 11. DNXYZ must already point at that point's 60 words.
void ELSTN(const float* DNXYZ, const float* U, float* EPS, int NNODE, int NINC) {
  const int n = NNODE + NINC;
  const float* u = U;
  const float* v = U + n;
  const float* w = U + 2 * n;
  double e[6] = {};
  for (int i = 0; i < n; ++i) {
    const double nx = DNXYZ[3 * i], ny = DNXYZ[3 * i + 1], nz = DNXYZ[3 * i + 2];
    e[0] += nx * u[i];
    e[1] += ny * v[i];
    e[2] += nz * w[i];
    // Shear strains are engineering values, both terms added without a factor of one half, in the
    // order xy, yz, xz that EPELRLV uses for the stresses.
    e[3] += nx * v[i] + ny * u[i];
    e[4] += ny * w[i] + nz * v[i];
    e[5] += nx * w[i] + nz * u[i];
  }
  for (int k = 0; k < 6; ++k) EPS[k] = static_cast<float>(e[k]);
}

}  // namespace solver::continuum
