// Mesh geometry of the truss generators: node coordinates and boundary codes,
// the continuum element connectivity, point location and the small plane
// and vector routines shared with the embedded-truss line walk. Everything is
// single precision, as the generators' results depend on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "checker/rgruv3d/state.h"
#include "common/planemesh/mesh_block.h"

namespace checker3d {

using Vec3 = planemesh::Vec3;
using Plane = std::array<float, 4>;  // A, B, C, D of A x + B y + C z + D = 0

inline constexpr int MAX_PARENTS = 10;  // entries of a point location list
using ParentList = std::array<int, MAX_PARENTS>;

// EMBGEO: the mesh as the generators see it, for one pass (the shared
// mesh block in its 3D form: three coordinates, twelve codes).
using EmbGeo = planemesh::EmbGeo;
// Element shapes told apart by their positive node slots.
enum class Shape { None, Hexahedron, Wedge, Tetrahedron };
// A hexahedron uses all eight slots, a wedge exactly slots 1, 2, 3, 5, 6, 7,
// a tetrahedron exactly slots 1, 2, 3, 5; any other pattern is no shape.
Shape element_shape(const std::array<int, 9>& e);
// Faces of a shape as node slots (1-based) in the order used for the normal;
// a triangle has 0 as its fourth slot.
struct FaceTable {
  int nfaces;
  std::array<std::array<int, 4>, 6> faces;
};
const FaceTable& shape_faces(Shape shape);
// Corners of face F (0-based) of element E, in face order; returns NV (3 or 4).
int face_corners(const EmbGeo& g, int e, Shape shape, int f, std::array<Vec3, 4>& corners);

// Loads EMBGEO from the comment-free mesh file on UNIT (rewound first and at
// the end) and sets NODEB_ADD to 0. DPSW other than 0 reads the node
// coordinates in double precision. Node numbers, element numbers and the
// node numbers of the element slots outside 1 to 99,990 stop through the
// input-error block of card 4.3 (43) or 5.4 (54).
void READ_MESH(int unit, float dpsw, EmbGeo& g);

// PLANE = (Nx, Ny, Nz, -(N . P)): the plane through P with normal N.
Plane PLANEEQUATION(const Vec3& n, const Vec3& p);
// A Qx + B Qy + C Qz + D.
float POINTTEST(const Vec3& q, const Plane& plane);
// V scaled to length S; a zero vector stays zero.
void VECTORUNIT(Vec3& v, float s);
// U x V.
Vec3 CROSSPRODUCT(const Vec3& u, const Vec3& v);
// Where the line P1-P2 meets the plane (P1 and P2 on different sides).
Vec3 COMPUTEINTERSECTION(const Vec3& p1, const Vec3& p2, const Plane& plane);
// |Q - P|.
float LENG3D(const Vec3& p, const Vec3& q);
// Plane and unit normal of a face of NV (3 or 4) corners: for a triangle
// N = (P1 - P3) x (P2 - P3), for a quadrilateral (P4 - P3) x (P2 - P3), the
// plane through P3. Corner 1 of a quadrilateral does not enter.
void SETUPPLANE(int nv, const std::array<Vec3, 4>& p, Plane& plane, Vec3& normal);
// True when Q lies on the face plane or behind it (no tolerance).
bool FACECHECK(const Vec3& q, int nv, const std::array<Vec3, 4>& p);

// Point location. MODE 0: the point is node NODE (its coordinates are
// returned in X, Y, Z); MODE 1: the point is X, Y, Z. Appends to PARENTS
// (after NPARENT entries, which the caller sets) every continuum element
// holding the point, in ascending element number, skipping elements of the
// materials MATP. Returns false, with the list full, when the point lies in
// more elements than the list holds.
bool PARENT_ELEMENT(const EmbGeo& g, const std::array<int, 3>& matp, int mode, float& x, float& y,
                    float& z, int node, ParentList& parents, int& nparent);

// Refusals of the truss generators. The generators run inside card group
// 7.5 (the truss records), so their input errors carry its location line and
// stop code 75; the size limits that the next pass would report (nodes,
// elements in total) stop with 100 and the same message, before the user's
// files are rewritten.
[[noreturn]] void generation_error(const std::string& detail);
// A node number a generator looks up: 1 to 99,990.
void check_generator_node(int node);
// A generated node number: at most 99,990.
void check_node_limit(int node);

}  // namespace checker3d
