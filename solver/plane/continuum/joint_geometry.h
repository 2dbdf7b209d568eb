// Geometry and matrices of the four-node 2D joint element: the node order of
// its kind KS, the points along its reference face, the strain rows of its
// three forms (J line interface, PJ and CJ end struts), the point strains
// and the stiffness contributions B^T D B w.
//
// Local node i is element node ((i + KS - 2) mod 4) + 1: local nodes 1 and 2
// lie on the reference face, local node 4 faces 1 and 3 faces 2. Vectors
// have 8 entries in component-separated order (x of nodes 1-4, then y);
// strain rows are 2 x 8 by columns (entry (r, c) at r + 2 c, 0-based);
// element matrices are 16 x 16 REAL*8 by columns, the leading 8 x 8 block
// used. Every joint strain is a relative displacement over the thickness t.
// Points along the face take the Gauss rule of the solid elements (s = +1
// at local node 1, -1 at local node 2); forms PJ and CJ always two points.
#pragma once

#include <cstdint>

#include "solver/plane/continuum/element.h"
#include "solver/plane/continuum/joint_block.h"

namespace solver::plane::continuum {

// JFORM of a set: PROPS word 31 truncated, 2 form PJ, 3 form CJ, any other
// value form J.
int joint_form(const float* PROPS);

// Element node (1-based) of local node i (1-4) of a joint of kind KS (1-4).
int joint_node(int KS, int i);

// V = (dx / L, dy / L, L) from (x1, y1) to (x2, y2) (numerics::direction2:
// coincident points give 0, 0, 0).
void JVECT2D(float* V, float x1, float y1, float x2, float y2);

// H1 = (1 + s) / 2, H2 = (1 - s) / 2 and their derivatives by s.
void JSHAPE(float s, float* H, float* DH);

// Form J at NPT points (1-4): B (2 x 8 a point, row 1 tangential along the
// direction from local node 2 to 1, row 2 normal to its left), H (8 words a
// point, H1 and H2 first), detJ = L12 / 2, the radius r and the weight W
// (Gauss weight x detJ, times r with ISTYP 3, times r^2 / 2 with ISTYP 4;
// the raw Gauss weight for ISTYP above 4), all times t. |detJ| of 1.0E-8 or
// less throws ZeroJacobian (" ERROR ZERO JACOBIAN IN JTWOD FOR ELEMENT = "
// with NEL, I5). el gives NEL and KS.
void JTWOD(const float* XL, const float* YL, int NPT, const PlaneElement& el, float t, float* B, float* H,
           float* DETJ, float* R, float* W, int ISTYP);
// Form CJ at two points: B the axial rows (row 1 the strut of local nodes
// 2-3, row 2 the strut 1-4) over t, the weights times t. " ... IN CJTWOD ...".
void CJTWOD(const float* XL, const float* YL, int NPT, const PlaneElement& el, float t, float* B, float* H,
            float* DETJ, float* R, float* W, int ISTYP);
// Form PJ at two points: the transverse rows B1 and the axial rows B2 over
// jb.T and the weights without t into jb. " ... IN PJTWOD ...".
void PJTWOD(const float* XL, const float* YL, int NPT, const PlaneElement& el, float* H, float* DETJ, float* R,
            float* W, int ISTYP, JointBlock& jb);

// Point strains in the order of the 2D strain vector from U (local order):
// form J (0, normal, 0, tangential; tangential 0 with ISTYP 4), form CJ
// (strut 2-3, strut 1-4, 0, 0), form PJ (transverse and axial of end 1,
// then of end 2) from B1 (words 1-16) and B2 (17-32).
void JELSTN(const float* B, const float* U, float* EPS, int ISTYP);
void CJELSTN(const float* B, const float* U, float* EPS);
void PJELSTN(const float* B, const float* U, float* EPS);

// S += B^T D B W of a form-J point with D(1,1), (2,1), (1,2), (2,2) of the
// N x N matrix D (leading dimension LDD; index 1 tangential, 2 normal);
// ISTYP 4 the normal term alone, ISTYP above 4 nothing. NSYM 0 forms the
// pairs j <= i and mirrors them; otherwise every entry. ND is 8.
void JELSTF(const float* B, const float* D, float W, int LDD, int ND, double* S, int ISTYP, int NSYM);
// S += the two struts: row 1 with D(1,1) and W(2), row 2 with D(2,2) and W(1).
void CJELSTF(const float* B, const float* D, const float* W, int LDD, int ND, double* S);
// S += both ends of form PJ from jb (B1, B2, W, T, D1, D2).
void PJELSTF(double* S, const JointBlock& jb);

// V (8 words) in place: FLAG 2 element order to local order, FLAG 0 local
// to element order; any other flag leaves V.
void JREFORM_V(float* V, int KS, int FLAG);
// The leading 8 x 8 block of S (16 x 16) in place: FLAG 1 local to element
// order; any other flag leaves S.
void JREFORM_M(double* S, int KS, int FLAG);

}  // namespace solver::plane::continuum
