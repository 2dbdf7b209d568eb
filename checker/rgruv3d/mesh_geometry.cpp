/*
 * Finds which continuum elements hold a point, and supplies the plane and vector arithmetic for
 * it. PARENT_ELEMENT drives the search: it drops elements by material and bounding box, takes the
 * shape from the used node slots, then tests the point against the plane of each face until one
 * rejects it. The face tables, SETUPPLANE and FACECHECK depend on one another, since corner order
 * fixes the side to which a normal points. Mesh loading and number checks are passed on to
 * planemesh.
 */
#include "checker/rgruv3d/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "checker/rgruv3d/deck_record.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

Vec3 minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

constexpr planemesh::ErrorSite kTrussCards{"7.5", 75};

}  // namespace

void generation_error(const std::string& detail) { planemesh::generation_error(detail, kTrussCards); }

void check_generator_node(int node) { planemesh::check_generator_node(node, kTrussCards); }

void check_node_limit(int node) { planemesh::check_node_limit(node); }

Shape element_shape(const std::array<int, 9>& e) {
  unsigned used = 0;
  for (int s = 0; s < 8; ++s)
    if (e[s] > 0) used |= 1u << s;
  // Bit s stands for slot s + 1.
  if (used == 0xFFu) return Shape::Hexahedron;
  if (used == 0x77u) return Shape::Wedge;        // slots 1 2 3 5 6 7
  if (used == 0x17u) return Shape::Tetrahedron;  // slots 1 2 3 5
  return Shape::None;
}

// Corner order makes the normals point outward. With slots 1, 2, 3 at (0,0,0), (1,0,0), (0,1,0),
// face {1, 2, 3, 0} gets normal (0,0,1), so slot 5 lies at negative z. Reversing a row would make
// FACECHECK reject interior points.
const FaceTable& shape_faces(Shape shape) {
  static const FaceTable hex = {
      6, {{{5, 6, 2, 1}, {6, 7, 3, 2}, {7, 8, 4, 3}, {8, 5, 1, 4}, {1, 2, 3, 4}, {6, 5, 8, 7}}}};
  static const FaceTable wedge = {
      5, {{{5, 6, 2, 1}, {6, 7, 3, 2}, {7, 5, 1, 3}, {1, 2, 3, 0}, {6, 5, 7, 0}, {0, 0, 0, 0}}}};
  static const FaceTable tet = {4, {{{1, 2, 3, 0}, {1, 3, 5, 0}, {1, 5, 2, 0}, {2, 5, 3, 0}}}};
  static const FaceTable none = {0, {}};
  switch (shape) {
    case Shape::Hexahedron:
      return hex;
    case Shape::Wedge:
      return wedge;
    case Shape::Tetrahedron:
      return tet;
    case Shape::None:
      break;
  }
  return none;
}

int face_corners(const EmbGeo& g, int e, Shape shape, int f, std::array<Vec3, 4>& corners) {
  const auto& slots = shape_faces(shape).faces[f];
  const auto& el = g.elem[e];
  const int nv = slots[3] == 0 ? 3 : 4;
  // Slots count from 1 but el from 0, hence the - 1. For a triangle corners[3] keeps its old
  // content, which SETUPPLANE does not read when nv is 3.
  for (int k = 0; k < nv; ++k) corners[k] = g.xyz[el[slots[k] - 1]];
  return nv;
}

void READ_MESH(int unit, float dpsw, EmbGeo& g) {
  planemesh::READ_MESH(unit, planemesh::FORM_3D, dpsw != 0, g);
}

Plane PLANEEQUATION(const Vec3& n, const Vec3& p) {
  return {n[0], n[1], n[2], -(n[0] * p[0] + n[1] * p[1] + n[2] * p[2])};
}

float POINTTEST(const Vec3& q, const Plane& plane) {
  return plane[0] * q[0] + plane[1] * q[1] + plane[2] * q[2] + plane[3];
}

void VECTORUNIT(Vec3& v, float s) {
  const float vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  if (vv > 0.0f) {
    const float len = std::sqrt(vv);
    for (float& c : v) c = c * s / len;
  }
}

Vec3 CROSSPRODUCT(const Vec3& u, const Vec3& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// The signed plane values give the fraction along the line: a = 2 and b = -6 give t = 0.25. Equal
// values would divide by zero, so the ends must not be equally far on the same side.
Vec3 COMPUTEINTERSECTION(const Vec3& p1, const Vec3& p2, const Plane& plane) {
  const float a = POINTTEST(p1, plane);
  const float b = POINTTEST(p2, plane);
  const float t = a / (a - b);
  return {p1[0] + t * (p2[0] - p1[0]), p1[1] + t * (p2[1] - p1[1]), p1[2] + t * (p2[2] - p1[2])};
}

float LENG3D(const Vec3& p, const Vec3& q) {
  const Vec3 d = minus(q, p);
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void SETUPPLANE(int nv, const std::array<Vec3, 4>& p, Plane& plane, Vec3& normal) {
  const Vec3 u = nv == 3 ? minus(p[0], p[2]) : minus(p[3], p[2]);
  const Vec3 v = minus(p[1], p[2]);
  normal = CROSSPRODUCT(u, v);
  VECTORUNIT(normal, 1.0f);
  plane = PLANEEQUATION(normal, p[2]);
}

// A face collapsed to a line has a zero normal, so its plane value is 0 and it rejects no point.
bool FACECHECK(const Vec3& q, int nv, const std::array<Vec3, 4>& p) {
  Plane plane;
  Vec3 normal;
  SETUPPLANE(nv, p, plane, normal);
  return POINTTEST(q, plane) <= 0.0f;
}

bool PARENT_ELEMENT(const EmbGeo& g, const std::array<int, 3>& matp, int mode, float& x, float& y,
                    float& z, int node, ParentList& parents, int& nparent) {
  if (mode == 0) {
    const Vec3& p = g.xyz[node];
    x = p[0];
    y = p[1];
    z = p[2];
  }
  const Vec3 q{x, y, z};
  for (int e = 1; e <= g.maxel; ++e) {
    const auto& el = g.elem[e];
    if (el[8] == matp[0] || el[8] == matp[1] || el[8] == matp[2]) continue;

    // Bounding box of the used slots, bounds included.
    Vec3 lo{1.0E30f, 1.0E30f, 1.0E30f}, hi{-1.0E30f, -1.0E30f, -1.0E30f};
    // Slots of 0 or less are unused and must not index xyz. With no used slot lo stays above hi,
    // and the box test fails.
    for (int s = 0; s < 8; ++s) {
      if (el[s] <= 0) continue;
      const Vec3& p = g.xyz[el[s]];
      for (std::size_t c = 0; c < 3; ++c) {
        lo[c] = std::min(lo[c], p[c]);
        hi[c] = std::max(hi[c], p[c]);
      }
    }
    bool in_box = true;
    for (std::size_t c = 0; c < 3; ++c) in_box = in_box && q[c] >= lo[c] && q[c] <= hi[c];
    if (!in_box) continue;

    const Shape shape = element_shape(el);
    const int nfaces = shape_faces(shape).nfaces;
    // Without this skip an unrecognised slot pattern would run no face test and count as a parent
    // on its box alone.
    if (nfaces == 0) continue;
    bool inside = true;
    std::array<Vec3, 4> corners;
    // FACECHECK takes corners by reference, so it sees what face_corners has just stored, whatever
    // the order of argument evaluation.
    for (int f = 0; f < nfaces && inside; ++f)
      inside = FACECHECK(q, face_corners(g, e, shape, f, corners), corners);
    if (!inside) continue;
    // Tested only once another parent is found, so exactly ten parents still return true.
    if (nparent >= MAX_PARENTS) return false;
    parents[nparent++] = e;
  }
  return true;
}

}  // namespace checker3d
