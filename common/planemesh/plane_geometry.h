// Plane geometry of the embedded trusses: the continuum elements holding a
// point (PARENT_ELEMENT) and the cutting of a truss at the element edges its
// line crosses or into equal segments (CROSS_ELEMENT), with the small line
// routines they use. The routines keep the names of their 3D twins: in the
// plane the "plane" of a face is the line of an element edge, three
// coefficients (a, b, c) of a x + b y + c = 0. Everything is single
// precision; the element geometry uses the corner nodes (words 1 to 4) only.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/planemesh/mesh_block.h"

namespace planemesh {

using Vec2 = std::array<float, 2>;
using Line = std::array<float, 3>;

inline constexpr int MAX_PARENTS = 10;    // entries of a parent list
inline constexpr int MAX_CROSSINGS = 101; // crossing points of one truss as found
inline constexpr int MAX_CUT_POINTS = 100;  // points after ordering (101 segments)
inline constexpr int MAX_EQUAL_SEGMENTS = 100;  // NDIV
inline constexpr float DUPLICATE = 1.0E-10f;  // points closer than this are one

using ParentList = std::array<int, MAX_PARENTS>;

// a x + b y + c for the point P.
float POINTTEST(const Vec2& p, const Line& eq);
// The line through (X, Y) with normal N: (nx, ny, -nx X - ny Y).
Line PLANEEQUATION(const Vec2& n, float x, float y);
// V scaled to length S; a zero vector stays as it is.
void VECTORUNIT(Vec2& v, float s);
// The line of the edge A-B (XS = (xA, xB), YS = (yA, yB)) through A with the
// unit normal N = (-(yB - yA), xB - xA) / length.
void SETUPPLANE(const Vec2& xs, const Vec2& ys, Line& eq, Vec2& n);
// IOUT becomes 1 when the point (X, Y) lies on the edge line A-B or on the
// side its normal points away from (D <= 0); otherwise IOUT is unchanged.
void FACECHECK(float x, float y, int& iout, const Vec2& xs, const Vec2& ys);
// Where the segment P1-P2 meets the line EQ (P1 and P2 on different sides).
Vec2 COMPUTEINTERSECTION(const Vec2& p1, const Vec2& p2, const Line& eq);
// |B - A|.
float LENG2D(const Vec2& a, const Vec2& b);
// Point count of a beam section's NSPTB: 0 gives 3, 1 gives 1, 2 gives 5,
// 3 and above itself, a negative value its magnitude.
int FPOINT(int nsptb);

// The corners of continuum element E: 4 for a quadrilateral (words 1 to 4
// positive), 3 for a triangle (words 1 to 3 positive, word 4 not), 0 for any
// other element number (no element, or corners that are not words 1 to 3
// or 1 to 4), which takes no part in the geometry.
int corner_count(const EmbGeo& g, int e);

// Point search. MODE 0: the point is node NODE (X and Y are set to its
// coordinates); any other MODE: the point is (X, Y). Every continuum
// element 1 to NELMAX that holds the point, skipping those of the materials
// MATP, is appended to LIST in ascending element number, COUNT counting on
// from its value on entry. A point on an edge or at a node belongs to every
// element sharing it. Elements whose corners run clockwise are tested with
// their corners in reverse order, so they hold their points too (the solver
// accepts them); counter-clockwise elements are tested exactly by their
// edges. Returns false, with the list full, when the point lies in more
// elements than the list holds.
bool PARENT_ELEMENT(const EmbGeo& g, const std::array<int, 3>& matp, int mode, float& x, float& y,
                    int node, ParentList& list, int& count);
// The same search into a list that holds at most LIMIT entries (LIMIT 0 or
// less: any number, the PX rule); false when the point lies in more.
bool PARENT_ELEMENT(const EmbGeo& g, const std::array<int, 3>& matp, int mode, float& x, float& y,
                    int node, int limit, std::vector<int>& list);

// The truss table of a pass as the generators see it: the card rows
// 1 to NTRUSS, then the generated rows (NEMB of them). Element numbers in
// use by other elements (beams) are marked in IN_USE by the caller.
struct TrussTable {
  std::vector<TrussRow> rows;
  int ntruss = 0;
  int nemb = 0;
  NumberTable<std::int8_t> in_use = NumberTable<std::int8_t>(MAX_ELEM + 1);
  TrussRow& row(int it) { return rows[static_cast<std::size_t>(it - 1)]; }
  // Marks the element numbers of every row (card trusses) as in use.
  void mark_rows() {
    for (const TrussRow& r : rows)
      if (r.nel != 0 && r.nel != INT32_MIN) in_use[static_cast<std::size_t>(std::abs(r.nel))] = 1;
  }
};

// Cuts truss row IT with end nodes I and J. MODE tells which end lies in no
// continuum element: 0 neither, 1 end I, -1 end J. NDIV 0 or less cuts the
// truss where its line passes from one element into the next, NDIV 1 or
// more into NDIV equal segments. New nodes NUMNP + NGEN + 1, ... get the
// points (each code 1 where both end nodes have it not 0); row IT becomes
// the first segment and each further segment a new row numbered on from the
// last card truss's element number, with word 8 the element number of row
// IT; NELPI and NELPJ of every segment are the elements holding it.
// Refused through SITE, before anything changes: a point in more than
// MAX_PARENTS elements (no bound for MAX_PARENTS 0 or less), more than 101
// crossing points, more than 100 cut points, NDIV above 100, a generated
// element number past the element limit of G or that another element has,
// a node past the node limit and a truss row past the row limit (99,990,
// 99,990 and 100,000 fixed; the last two stop with 100).
void CROSS_ELEMENT(EmbGeo& g, TrussTable& t, const std::array<int, 3>& matp, int i, int j, int it,
                   int mode, int ndiv, const ErrorSite& site, int max_parents = MAX_PARENTS);

// MAX_PARENTS bounds the searches of these two as in CROSS_ELEMENT.
// The element attached at node N (a MODE 0 search): the one element found
// when exactly one is found and N is none of its words 1 to 8; else 0.
int node_parent(const EmbGeo& g, const std::array<int, 3>& matp, int n, const ErrorSite& site,
                int max_parents = MAX_PARENTS);
// The first element holding the point P, 0 for none; NEL names the truss
// in a refusal.
int point_parent(const EmbGeo& g, const std::array<int, 3>& matp, const Vec2& p, int nel,
                 const ErrorSite& site, int max_parents = MAX_PARENTS);

}  // namespace planemesh
