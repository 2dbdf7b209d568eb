// Geometry of the 3D solid elements: hexahedra, wedges and tetrahedra with 8
// or 20 node slots.
//
// Slot order of the hexahedron (r, s, t in [-1, 1]): corners 1-4 on t = +1 at
// (r, s) = (+1,+1), (-1,+1), (-1,-1), (+1,-1), corners 5-8 below them on
// t = -1; mid-side slots 9-12 on the edges 1-2, 2-3, 3-4, 4-1, 13-16 on
// 5-6, 6-7, 7-8, 8-5, 17-20 on 1-5, 2-6, 3-7, 4-8. The wedge (area
// coordinates L1, L2 and zeta) uses corners 1-3 (top) and 5-7 (bottom),
// mid-sides 9-11, 13-15 and 17-19; the tetrahedron (volume coordinates L1,
// L2, L3) corners 1, 2, 3, 5 and mid-sides 9, 10, 11, 13, 14, 15.
//
// Outputs per point p (1-based in the comments, 0-based in memory):
// DNXYZ[60 (p-1) + 3 (a-1) + d] the Cartesian derivative d (x, y, z) of
// function a (the NNODE slots, then the incompatible modes); SHPN[20 (p-1) +
// a-1] the shape values; DETJ, XGP, YGP, ZGP, WDETJ one word per point. The
// arrays hold MAXPT points; the Jacobian, its inverse and the derivative
// products are formed in double precision and stored in single precision.
//
// The kernels are pure: they read only their arguments.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace solver::continuum {

inline constexpr int MAXPT = 64;  // points of the geometry arrays (orders up to 4 x 4 x 4)

// Shape codes IELSHP.
inline constexpr int HEXAHEDRON = 1;
inline constexpr int WEDGE = 2;
inline constexpr int TETRAHEDRON = 3;

// IELSHP from the node slots 1..20 of an element (node number 0: empty):
// hexahedron when slot 4 or 8 is occupied; otherwise wedge when slots 6 and 7
// are both occupied, tetrahedron when both are empty, hexahedron when only
// one of them is.
int shape_code(const std::int32_t* slots);

// Geometry work area of one element.
struct ElementGeometry {
  float DNXYZ[60 * MAXPT];
  float SHPN[20 * MAXPT];
  float DETJ[MAXPT];
  float XGP[MAXPT];
  float YGP[MAXPT];
  float ZGP[MAXPT];
  float WDETJ[MAXPT];
  int npt = 0;  // points filled by the last THREED or THREEDN call
};

// A condition that ends the run in an element routine: what() holds the
// message lines (separated by '\n') that the caller hands to the solver's
// fatal stop (solver::runctl::fatal). The kernels throw instead of stopping
// so that element work can run on any thread.
class ElementError : public std::runtime_error {
 public:
  ElementError(std::int32_t nel, const std::string& text) : std::runtime_error(text), nel_(nel) {}
  std::int32_t element() const { return nel_; }

 private:
  std::int32_t nel_;
};

// A vanishing Jacobian (|det J| <= 1e-25) at a point.
class ZeroJacobian : public ElementError {
 public:
  using ElementError::ElementError;
};

// Integration tables with the digits of the element definition.
struct GaussRule {
  float x[4];
  float w[4];
};
extern const GaussRule GAUSS[4];        // orders 1..4, ascending points
extern const float TRIANGLE[4][3];      // wedge rule rows (L1, L2, weight)
extern const float TETRA_RULE[5][4];    // rows (L1, L2, L3, weight)

// Shape functions and their local derivatives DER (3 x 20 by columns:
// DER[3 (a-1) + k], k = d/dr, d/ds, d/dt of function a). With IQUAD 0 a
// hexahedron's positions 9-11 hold the incompatible modes 1-r^2, 1-s^2, 1-t^2
// (derivatives only; their values are not used). HEXA_SF with IQUAD 1 gives
// mid-side slot k a function only when slots[k-1] > 0 (slots: the 20 node
// numbers of the element).
void HEXA_SF(float r, float s, float t, float* SHP, double* DER, int IQUAD, const std::int32_t* slots);
void WEDGE_SF(float L1, float L2, float zeta, float* SHP, double* DER, int IQUAD);
void TETRA_SF(float L1, float L2, float L3, float* SHP, double* DER, int IQUAD);

// Geometry at the integration points of orders INTR, INTS, INTT (1 to 4): t
// outermost, then r, then s. A wedge takes the rows of the triangle rule in
// order within each t level (INTR x INTS at most 4); a tetrahedron takes
// the five rows of its rule whatever the orders (the first row is the
// centroid, which serves the centre request 1, 1, 1). ELREC is the current element
// record (word 1 for the message, words 122-141 the node slots); IELSHP the
// shape code, IQUAD 1 for 20 node slots. NINC 0 or 3 incompatible modes per
// direction (only an 8-slot hexahedron has them). Returns the number of
// points; throws ZeroJacobian when |det J| <= 1e-25 at a point (a negative
// determinant is used as it is).
int THREED(const float* XEL, const float* YEL, const float* ZEL, int INTR, int INTS, int INTT,
           const std::int32_t* ELREC, float* DNXYZ, float* SHPN, float* DETJ, float* XGP, float* YGP,
           float* ZGP, float* WDETJ, int NINC, int IELSHP, int IQUAD);
int THREED(const float* XEL, const float* YEL, const float* ZEL, int INTR, int INTS, int INTT,
           const std::int32_t* ELREC, ElementGeometry& g, int NINC, int IELSHP, int IQUAD);

// The same at the corners of the shape in slot order (8, 6 or 4 points,
// whatever the orders), with the weights 1, 1/6 and 1/24. A corner whose
// |det J| <= 1e-25 is evaluated with the hexahedron functions at the centre
// and weight 1 instead. Never throws.
int THREEDN(const float* XEL, const float* YEL, const float* ZEL, int INTR, int INTS, int INTT,
            const std::int32_t* ELREC, float* DNXYZ, float* SHPN, float* DETJ, float* XGP, float* YGP,
            float* ZGP, float* WDETJ, int NINC, int IELSHP, int IQUAD);
int THREEDN(const float* XEL, const float* YEL, const float* ZEL, int INTR, int INTS, int INTT,
            const std::int32_t* ELREC, ElementGeometry& g, int NINC, int IELSHP, int IQUAD);

// Strain (xx, yy, zz, xy, yz, zx; engineering shears) of one point from its
// DNXYZ block and the element displacements U in direction blocks of
// NNODE + NINC words.
void ELSTN(const float* DNXYZ, const float* U, float* EPS, int NNODE, int NINC);

// Number of integration points of an element: 5 for a tetrahedron, else
// INTR x INTS x INTT.
inline int point_count(int IELSHP, int INTR, int INTS, int INTT) {
  return IELSHP == TETRAHEDRON ? 5 : INTR * INTS * INTT;
}

}  // namespace solver::continuum
