/*
 * Finds the continuum elements that hold a point and cuts a truss line into segments at element
 * edges or at equal steps. Both tasks rest on the same signed line test: an edge becomes a line
 * with a unit normal, and the sign of POINTTEST tells the side. CROSS_ELEMENT collects the cut
 * points, checks the limits, appends nodes to EmbGeo and rows to TrussTable, and then searches the
 * parent elements of each segment. It needs a loaded mesh, and ntruss must point at the last card
 * row, whose element number starts the numbering of generated rows.
 */
#include "common/planemesh/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace planemesh {

namespace {

// Edges of each shape as (first, second) corner positions, directed from
// the first to the second.
constexpr std::array<std::array<int, 2>, 4> kQuadEdges = {{{2, 1}, {3, 2}, {4, 3}, {1, 4}}};
// The last pair only fills the array to four; loops stop at the corner count, so position 0 is
// never looked up. The edges run against counter-clockwise order, which makes their normals point
// out of a counter-clockwise element and gives inside points a value of 0 or less.
constexpr std::array<std::array<int, 2>, 4> kTriEdges = {{{2, 1}, {3, 2}, {1, 3}, {0, 0}}};

const std::array<std::array<int, 2>, 4>& edges_of(int ncorner) {
  return ncorner == 4 ? kQuadEdges : kTriEdges;
}

Vec2 node_xy(const EmbGeo& g, int n) { return {g.xyz[n][0], g.xyz[n][1]}; }

// position counts from 1, as in the edge tables, while the element words start at index 0.
Vec2 corner(const EmbGeo& g, int e, int position) { return node_xy(g, g.elem[e][position - 1]); }

// Twice the signed area of the corner polygon: negative for clockwise corners.
float signed_area(const EmbGeo& g, int e, int nc) {
  float a = 0.0f;
  for (int k = 1; k <= nc; ++k) {
    // The term k % nc + 1 closes the polygon: for four corners, corner 4 pairs with corner 1.
    const Vec2 p = corner(g, e, k), q = corner(g, e, k % nc + 1);
    a += p[0] * q[1] - q[0] * p[1];
  }
  return a;
}

Vec2 midpoint(const Vec2& a, const Vec2& b) { return {(a[0] + b[0]) / 2.0f, (a[1] + b[1]) / 2.0f}; }

}  // namespace

float POINTTEST(const Vec2& p, const Line& eq) { return eq[0] * p[0] + eq[1] * p[1] + eq[2]; }

Line PLANEEQUATION(const Vec2& n, float x, float y) { return {n[0], n[1], -n[0] * x - n[1] * y}; }

void VECTORUNIT(Vec2& v, float s) {
  const float vv = v[0] * v[0] + v[1] * v[1];
  if (vv > 0.0f) {
    const float len = std::sqrt(vv);
    v[0] = v[0] * s / len;
    v[1] = v[1] * s / len;
  }
}

// The normal points to the left when going from A to B. If A and B coincide it stays (0, 0), the
// line becomes (0, 0, 0) and POINTTEST gives 0 for ordinary points, so FACECHECK accepts them and
// a collapsed edge does not shut points out.
void SETUPPLANE(const Vec2& xs, const Vec2& ys, Line& eq, Vec2& n) {
  n = {-(ys[1] - ys[0]), xs[1] - xs[0]};
  VECTORUNIT(n, 1.0f);
  eq = PLANEEQUATION(n, xs[0], ys[0]);
}

// The caller has to zero iout beforehand, since a point on the other side leaves it alone.
void FACECHECK(float x, float y, int& iout, const Vec2& xs, const Vec2& ys) {
  Line eq;
  Vec2 n;
  SETUPPLANE(xs, ys, eq, n);
  if (POINTTEST({x, y}, eq) <= 0.0f) iout = 1;
}

Vec2 COMPUTEINTERSECTION(const Vec2& p1, const Vec2& p2, const Line& eq) {
  const float d1 = POINTTEST(p1, eq);
  const float d2 = POINTTEST(p2, eq);
  // The signed distances give the fraction of the way from P1: d1 = 2 and d2 = -6 give t = 0.25.
  // Equal distances would divide by zero, so the caller must first make sure that the points lie
  // on different sides.
  const float t = d1 / (d1 - d2);
  return {p1[0] + t * (p2[0] - p1[0]), p1[1] + t * (p2[1] - p1[1])};
}

float LENG2D(const Vec2& a, const Vec2& b) {
  const float dy = b[1] - a[1], dx = b[0] - a[0];
  return std::sqrt(dy * dy + dx * dx);
}

int FPOINT(int nsptb) {
  if (nsptb == 0) return 3;
  if (nsptb == 1) return 1;
  if (nsptb == 2) return 5;
  return std::abs(nsptb);
}

int corner_count(const EmbGeo& g, int e) {
  const auto& w = g.elem[e];
  if (w[0] <= 0 || w[1] <= 0 || w[2] <= 0) return 0;
  return w[3] > 0 ? 4 : 3;
}

namespace {

// The search of PARENT_ELEMENT; ADD takes each element found and returns
// false when the list is full.
template <class Add>
bool search_parents(const EmbGeo& g, const std::array<int, 3>& matp, int mode, float& x, float& y, int node,
                    Add add) {
  if (mode == 0) {
    x = g.xyz[node][0];
    y = g.xyz[node][1];
  }
  bool room = true;
  // A return inside the lambda only moves on to the next number. The walk cannot be broken off, so
  // once the list is full room makes the remaining calls do nothing.
  g.elem.each_number(g.maxel, [&](int e) {
    if (!room) return;
    const auto& w = g.elem[e];
    if (w[8] == matp[0] || w[8] == matp[1] || w[8] == matp[2]) return;

    // Bounding box of the positive corner words; a point on it passes.
    float xmin = 1.0E30f, ymin = 1.0E30f, xmax = -1.0E30f, ymax = -1.0E30f;
    // An entry without positive corner words, such as an unused number in the dense table, keeps
    // xmin at 1.0E30 and fails the box test below.
    for (int k = 0; k < 4; ++k) {
      if (w[k] <= 0) continue;
      const Vec3& p = g.xyz[w[k]];
      xmin = std::min(xmin, p[0]);
      xmax = std::max(xmax, p[0]);
      ymin = std::min(ymin, p[1]);
      ymax = std::max(ymax, p[1]);
    }
    if (x < xmin || y < ymin || x > xmax || y > ymax) return;

    const int nc = corner_count(g, e);
    if (nc == 0) return;
    // Swapping the ends of each edge turns its normal round, so the same "0 or less" test serves
    // clockwise elements.
    const bool clockwise = signed_area(g, e, nc) < 0.0f;
    int accepted = 0;
    for (int k = 0; k < nc; ++k) {
      const auto& edge = edges_of(nc)[k];
      Vec2 a = corner(g, e, edge[0]), b = corner(g, e, edge[1]);
      if (clockwise) std::swap(a, b);
      int iout = 0;
      FACECHECK(x, y, iout, {a[0], b[0]}, {a[1], b[1]});
      accepted += iout;
    }
    // The point is inside only if it passes every edge. For the square (0,0), (1,0), (1,1), (0,1),
    // the point (0.5, 2) passes three edges and fails the top one, so 3 != 4 rejects it.
    if (accepted != nc) return;
    room = add(e);
  });
  return room;
}

}  // namespace

bool PARENT_ELEMENT(const EmbGeo& g, const std::array<int, 3>& matp, int mode, float& x, float& y,
                    int node, ParentList& list, int& count) {
  return search_parents(g, matp, mode, x, y, node, [&](int e) {
    // Fails only when a further element turns up after the list is full, so exactly MAX_PARENTS
    // elements still count as success.
    if (count >= MAX_PARENTS) return false;
    list[static_cast<std::size_t>(count++)] = e;
    return true;
  });
}

bool PARENT_ELEMENT(const EmbGeo& g, const std::array<int, 3>& matp, int mode, float& x, float& y,
                    int node, int limit, std::vector<int>& list) {
  return search_parents(g, matp, mode, x, y, node, [&](int e) {
    if (limit > 0 && static_cast<int>(list.size()) >= limit) return false;
    list.push_back(e);
    return true;
  });
}

int point_parent(const EmbGeo& g, const std::array<int, 3>& matp, const Vec2& p, int nel,
                 const ErrorSite& site, int max_parents) {
  // Local copies, because the search takes x and y by reference and writes them in mode 0.
  float x = p[0], y = p[1];
  std::vector<int> list;
  if (!PARENT_ELEMENT(g, matp, 1, x, y, 0, max_parents, list))
    generation_error(fio::iwrite("(\" NEL = \",I6,\" has a point in more than 10 elements \")", nel),
                     site);
  // The search runs in ascending order, so a point on a shared edge gets the lowest-numbered
  // element.
  return list.empty() ? 0 : list[0];
}

int node_parent(const EmbGeo& g, const std::array<int, 3>& matp, int n, const ErrorSite& site, int max_parents) {
  check_generator_node(n, g.limits, site);
  float x = 0, y = 0;
  std::vector<int> list;
  if (!PARENT_ELEMENT(g, matp, 0, x, y, n, max_parents, list))
    generation_error(fio::iwrite("(\" NODE = \",I6,\" lies in more than 10 elements \")", n), site);
  if (list.size() != 1) return 0;
  const auto& w = g.elem[list[0]];
  // Only the eight node words are compared; the material at index 8 could equal n by chance.
  return std::find(w.begin(), w.begin() + 8, n) != w.begin() + 8 ? 0 : list[0];
}

namespace {

// The points where the segment P1-P2 passes an element edge, in the order
// the element and edge loops find them.
std::vector<Vec2> edge_crossings(const EmbGeo& g, const Vec2& p1, const Vec2& p2, int nel,
                                 const ErrorSite& site) {
  std::vector<Vec2> found;
  g.elem.each_number(g.maxel, [&](int e) {
    const int nc = corner_count(g, e);
    for (int k = 0; k < nc; ++k) {
      const auto& edge = edges_of(nc)[k];
      const Vec2 a = corner(g, e, edge[0]), b = corner(g, e, edge[1]);
      Line eq;
      Vec2 n;
      SETUPPLANE({a[0], b[0]}, {a[1], b[1]}, eq, n);
      const bool s1 = POINTTEST(p1, eq) <= 0.0f;
      const bool s2 = POINTTEST(p2, eq) <= 0.0f;
      // A point on the line counts with the side of 0 or less. Passing this test means one value
      // is above 0 and the other is not, so the division in COMPUTEINTERSECTION has a nonzero
      // divisor.
      if (s1 == s2) continue;
      const Vec2 px = COMPUTEINTERSECTION(p1, p2, eq);
      // Beyond A and not beyond B along the edge.
      Vec2 v{b[0] - a[0], b[1] - a[1]};
      // Two lines perpendicular to the edge, through A and through B, bound the crossing. A
      // crossing exactly at A is dropped and one exactly at B kept, so that a corner, being the
      // end of one edge and the start of the next, is not taken from both.
      VECTORUNIT(v, 1.0f);
      const bool t1 = POINTTEST(px, PLANEEQUATION(v, a[0], a[1])) <= 0.0f;
      const bool t2 = POINTTEST(px, PLANEEQUATION(v, b[0], b[1])) <= 0.0f;
      if (t1 || !t2) continue;
      // Tested before the push, so 101 crossings are allowed and the next one is refused. An edge
      // shared by two elements can be found from each and then uses two places.
      if (static_cast<int>(found.size()) == MAX_CROSSINGS)
        generation_error(
            fio::iwrite("(\" NEL = \",I6,\" crosses more than 101 element edges \")", nel), site);
      found.push_back(px);
    }
  });
  return found;
}

// The crossings by distance from P1 (repeated selection, the first listed
// of equally near ones), a pick as far from P1 as the pick before it
// dropped, then a point at either end dropped.
std::vector<Vec2> cut_points(const std::vector<Vec2>& found, const Vec2& p1, const Vec2& p2) {
  const std::size_t nf = found.size();
  std::vector<float> dist(nf);
  for (std::size_t k = 0; k < nf; ++k) dist[k] = LENG2D(p1, found[k]);
  std::vector<bool> taken(nf, false);
  std::vector<Vec2> ordered;
  float previous = 0.0f;
  for (std::size_t round = 0; round < nf; ++round) {
    std::size_t best = nf;
    float nearest = 1.0E30f;
    for (std::size_t k = 0; k < nf; ++k)
      if (!taken[k] && dist[k] < nearest) {
        nearest = dist[k];
        best = k;
      }
    // Nothing was nearer than 1.0E30, so no usable crossing is left.
    if (best == nf) break;
    taken[best] = true;
    // Comparing distances is enough because the crossings all lie on one segment starting at P1.
    // Distances 2, 2 and 5 with P2 at 5 leave one cut: the second 2 repeats the first, and the 5
    // is removed below as the end point.
    const bool same = round > 0 && std::fabs(dist[best] - previous) < DUPLICATE;
    previous = dist[best];
    if (!same) ordered.push_back(found[best]);
  }
  // A cut at an end node would produce a segment of zero length.
  if (!ordered.empty() && LENG2D(p1, ordered.front()) < DUPLICATE) ordered.erase(ordered.begin());
  if (!ordered.empty() && LENG2D(ordered.back(), p2) < DUPLICATE) ordered.pop_back();
  return ordered;
}

}  // namespace

void CROSS_ELEMENT(EmbGeo& g, TrussTable& t, const std::array<int, 3>& matp, int i, int j, int it,
                   int mode, int ndiv, const ErrorSite& site, int max_parents) {
  check_generator_node(i, g.limits, site);
  check_generator_node(j, g.limits, site);
  const int nel = t.row(it).nel;
  const Vec2 p1 = node_xy(g, i), p2 = node_xy(g, j);
  std::vector<Vec2> pts;
  if (ndiv <= 0) {
    const std::vector<Vec2> found = edge_crossings(g, p1, p2, nel, site);
    if (found.empty()) return;
    pts = cut_points(found, p1, p2);
    if (static_cast<int>(pts.size()) > MAX_CUT_POINTS)
      generation_error(fio::iwrite("(\" NEL = \",I6,\" is cut into more than 101 segments \")", nel),
                       site);
  } else {
    if (ndiv > MAX_EQUAL_SEGMENTS)
      generation_error(fio::iwrite("(\" NEL = \",I6,\" asks for more than 100 segments \")", nel),
                       site);
    const float n = static_cast<float>(ndiv);
    const Vec2 step{(p2[0] - p1[0]) / n, (p2[1] - p1[1]) / n};
    // Only interior points are made: from x = 0 to x = 8 with ndiv = 4 the step is 2 and the
    // points are 2, 4 and 6. An ndiv of 1 makes none.
    for (int k = 1; k < ndiv; ++k) {
      const float f = static_cast<float>(k);
      pts.push_back({p1[0] + f * step[0], p1[1] + f * step[1]});
    }
  }
  const int npt = static_cast<int>(pts.size());
  // Without a cut the row stays as it is, NELPI and NELPJ included.
  if (npt == 0) return;

  // The limits, before the tables change.
  const int gbase = g.newest_node();
  check_node_limit(gbase + npt, g.limits);
  if (static_cast<long long>(t.ntruss) + t.nemb + npt > g.limits.rows)
    handoff::input_error_noloc(
        {fio::liwrite(fio::iwrite("(A,I0)", " Max. number of truss rows is limited to ", g.limits.rows))}, 100);
  // Numbering continues from the last card row, not from row it: with element number 120 there,
  // nemb = 3 and two cuts, the new rows get 124 and 125.
  const int first_number = t.row(t.ntruss).nel;
  for (int k = 1; k <= npt; ++k) {
    const long long number = static_cast<long long>(first_number) + t.nemb + k;
    if (number < 1 || number > g.limits.elem) {
      // Past the fixed limits the number takes its own width, so that the
      // line fits the 60 columns the front end shows.
      const char* fmt = g.limits.elem == MAX_ELEM
                            ? "(\" NEL = \",I11,\" of a generated truss is outside 1 to \",I0,\" \")"
                            : "(\" NEL = \",I0,\" of a generated truss is outside 1 to \",I0,\" \")";
      generation_error(fio::iwrite(fmt, static_cast<int>(std::clamp<long long>(number, -2147483647LL, 2147483647LL)),
                                   g.limits.elem),
                       site);
    }
    const auto nn = static_cast<std::size_t>(number);
    // A number must be free among both the trusses and other elements marked in in_use and the
    // continuum elements of the mesh.
    if (t.in_use[nn] != 0 || g.present[nn] != 0)
      generation_error(fio::iwrite("(\" NEL = \",I6,\" of a generated truss is in use \")",
                                   static_cast<int>(number)),
                       site);
  }

  // New nodes G + 1 to G + n from I towards J; a code is 1 where both end
  // nodes have it not 0.
  std::array<std::int8_t, MAX_CODES> codes{};
  for (int c = 0; c < g.ncodes; ++c) codes[c] = g.codes[i][c] != 0 && g.codes[j][c] != 0 ? 1 : 0;
  for (int k = 1; k <= npt; ++k) {
    ++g.nodeb_add;
    g.xyz[gbase + k] = {pts[k - 1][0], pts[k - 1][1], 0.0f};
    g.codes[gbase + k] = codes;
  }

  // Row IT is the first segment; each further segment a new row.
  t.row(it).j = gbase + 1;
  // A copy, since push_back below may move the rows and leave a reference dangling.
  const TrussRow source = t.row(it);
  const std::size_t first_new = t.rows.size();
  // With I = 5, J = 9, gbase = 100 and two cuts, row it becomes 5-101 and the new rows are 101-102
  // and 102-9.
  for (int k = 2; k <= npt + 1; ++k) {
    ++t.nemb;
    TrussRow r;
    r.nel = first_number + t.nemb;
    r.i = gbase + k - 1;
    r.j = k <= npt ? gbase + k : j;
    r.matt = source.matt;
    r.nodek = source.nodek;
    r.nelno = source.nel;
    t.in_use[static_cast<std::size_t>(r.nel)] = 1;
    t.rows.push_back(r);
  }

  // Parents of the segments.
  const auto pp = [&](const Vec2& p) { return point_parent(g, matp, p, nel, site, max_parents); };
  // Q(k): point k - 1 of the line, Q(1) = P1 and Q(n + 2) = P2.
  const auto q = [&](int k) -> Vec2 { return k == 1 ? p1 : (k == npt + 2 ? p2 : pts[k - 2]); };
  for (int k = 1; k <= npt + 1; ++k) {
    // References into rows are taken only now that the table has stopped growing. New rows start
    // at first_new, so k = 2 maps to offset 0.
    TrussRow& r = k == 1 ? t.row(it) : t.rows[first_new + static_cast<std::size_t>(k - 2)];
    int pi_e = 0, pj_e = 0;
    if (ndiv <= 0) {
      if (k == 1 && mode == 1) {
        pj_e = pp(q(2));
      } else if (k == npt + 1 && mode == -1) {
        pi_e = pp(q(npt + 1));
      } else {
        pi_e = pj_e = pp(midpoint(q(k), q(k + 1)));
      }
    } else {
      // Equal steps ignore element edges, so the two ends of a segment can lie in different
      // elements and are searched separately. The original end nodes go through node_parent, which
      // gives 0 for a node that already belongs to the element found.
      pi_e = k == 1 ? (mode == 1 ? 0 : node_parent(g, matp, i, site, max_parents)) : pp(q(k));
      pj_e = k == npt + 1 ? (mode == -1 ? 0 : node_parent(g, matp, j, site, max_parents)) : pp(q(k + 1));
    }
    r.nelpi = pi_e;
    r.nelpj = pj_e;
  }
}

}  // namespace planemesh
