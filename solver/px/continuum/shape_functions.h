// Shape functions and strain-displacement matrices of the PX continuum
// elements: triangles of 3 to 6 nodes, quadrilaterals of 4 to 8 nodes, and
// the two incompatible modes of the 4-node quadrilateral.
//
// Node positions (the eight NODES words of the element record ELBUF, words
// 7 to 14): 1-4 corners, 5-8 mid-sides of edges 1-2, 2-3, 3-4 (triangle
// 3-1), 4-1; position 4 = 0 marks a triangle, a mid-side 0 an absent node.
// Element order: the corners, then the present mid-side nodes in position
// order; function k, the coordinates XYD(.,k) and the freedoms 2k-1 (u), 2k
// (v) follow it. With NXNODE 2 (a 4-node quadrilateral) the modes 1 - xi^2
// and 1 - eta^2 follow as k = 5, 6 (freedoms 9 to 12); they never enter the
// geometry.
//
// Arrays, double precision and by columns: N(8); DN(2,8), row 1 d/dxi, row 2
// d/deta; AJ(2,2) with AJ(i,j) = sum DN(i,k) XYD(j,k); XYD(2,8), x and y of
// the nodes in element order (the record's REAL words XY, words 34 to 49,
// widened); B(4,16), rows exx, eyy, gxy, hoop strain, column 2k-1 (Nx, 0,
// Ny, N/r) and 2k (0, Ny, Nx, 0) of function k. NEL is the record's word 1.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace solver::px {

// A Jacobian determinant of 1.0E-15 or less (zero, negative or vanishing) at
// a point of element NEL, or at a corner and again at the centre.
struct ZeroJacobian : std::exception {
  std::int32_t nel;
  explicit ZeroJacobian(std::int32_t n) : nel(n) {}
  const char* what() const noexcept override { return "zero Jacobian determinant"; }
};
// "0*** Error Zero Jacobian Determinant for Element (    3)"
std::string zero_jacobian_message(const ZeroJacobian& e);

// Functions, natural derivatives, Jacobian and determinant at (XI, ETA) for
// NFUN nodal functions. IFLAG 0 (integration point): a determinant of
// 1.0E-15 or less throws ZeroJacobian. IFLAG 1 (corner point): the point is
// retried at the centre (XI = ETA = 0 on return), and throws only if the
// centre fails too.
void SHAPE(double& XI, double& ETA, double* N, double* DN, double* AJ, double& DETJ, const double* XYD,
           std::int32_t NEL, std::int32_t NFUN, std::int32_t NXNODE, const std::int32_t* NODES, std::int32_t IFLAG);

// The strain-displacement matrix of the element's NNODE + NXNODE functions
// at an integration point, its determinant and the point's y; for NCTYPE 0
// (axisymmetric) also the radius R and the hoop row (R and row 4 are left
// as they were for the plane types 1 and 2).
void BMTXC(std::int32_t NEL, std::int32_t NCTYPE, std::int32_t NXNODE, std::int32_t NNODE, const std::int32_t* NODES,
           const double* XYD, double& XI, double& ETA, double* N, double* B, double& DETJ, double& R, double& Y);

// The same for the linear element of the corners alone (the corner stress
// points), with the corner retry; a corner on the axis (R exactly 0) takes
// R = 1.0E-4. Columns past 2 (corners + NXNODE) are not written.
void BMTXCN(std::int32_t NEL, std::int32_t NCTYPE, std::int32_t NXNODE, const std::int32_t* NODES, const double* XYD,
            double& XI, double& ETA, double* N, double* B, double& DETJ, double& R, double& Y);

}  // namespace solver::px
