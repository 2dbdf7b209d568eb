// Element mass and pore-fluid drag matrices of the coupled formulations.
// All matrices are REAL 60 x 60 (leading dimension 60) in direction blocks;
// the routines zero the first NDOF columns of every matrix they return, so
// a block that a call does not form is zero. SHPN and WDETJ are the point
// arrays of THREED; slots the element's 20 node numbers (0: empty).
#pragma once

#include <cstdint>

namespace solver::continuum {

// Layout of the element matrices and point arrays of one element family:
// leading dimension of the matrices, direction blocks (3 solid, 2 plane)
// and the shape values per point in the point array (SHPN, HSHP).
struct MatrixLayout {
  int ld;
  int ndir;
  int nshp;
};
inline constexpr MatrixLayout SOLID_LAYOUT{60, 3, 20};

// The mass blocks of both families: the scalar matrix S is consistent
// (sum w N N^T) or lumped (V / c on the diagonal, c the occupied slots among
// the first NNODE); Mss = rho S in every direction block; unless KF is 1 or
// IANAL is 2, Mff = (rhof / n) S (0 when n is 0) and, with `coupling`, Msf =
// rhof S with Mfs its transpose. All four are zeroed first (NDOF columns).
void mass_blocks(const MatrixLayout& L, float* Mss, float* Msf, float* Mfs, float* Mff, const float* SHP,
                 const float* W, bool consistent, bool coupling, float rho, float rhof, float n, int NNODE, int NDOF,
                 int np, int KF, int IANAL, const std::int32_t* slots);

// Drag matrices of both families from the coefficients k (k[a][b] the block
// of directions a, b; the blocks off the diagonal only when one of them is
// not 0): consistent blocks k[a][b] S, or row-sum lumped entries k[a][b] h_i
// at the same node, h_i = sum w N_i (sum_k N_k). Zeroed first (NDOF columns).
void drag_consistent(const MatrixLayout& L, float* H, const float* SHP, const float* W, int np, const float k[3][3],
                     int NDOF, int NNODE);
void drag_lumped(const MatrixLayout& L, float* H, const float* SHP, const float* W, int np, const float k[3][3],
                 int NDOF, int NNODE);

// Consistent (mt not 0: S = sum w N N^T) or lumped (mt 0: V / c on the
// diagonal, c the occupied slots among the first NNODE) mass blocks: Mss =
// rho S; unless KF is 1 or IANAL is 2, Mff = (rhof / n) S (0 when n is 0)
// and, for mt 1, Msf = rhof S with Mfs its transpose.
void MASSM(float* Mss, float* Msf, float* Mfs, float* Mff, const float* SHPN, const float* WDETJ, int mt, float rho,
           float rhof, float n, int NNODE, int NDOF, int np, int KF, int IANAL, const std::int32_t* slots);

// Drag matrix Hd: blocks (x,x) kxx S, (y,y) kyy S, (z,z) kzz S with S = sum
// w N N^T, and the coupling blocks when kxy, kxz or kyz is not 0.
void TPELH(float* Hd, const float* SHPN, const float* WDETJ, int np, float kxx, float kyy, float kzz, float kxy,
           float kyz, float kxz, int NDOF, int NNODE);

// Lumped blocks of the explicit formulation: B = V / N on the diagonal of
// every direction block (N the occupied slots); Mss = rho B; unless KF is 1
// or IANAL is 2, Mff = (rhof / n) B (0 when n is 0), Msf = rhof B and Mfs =
// Msf^T. FORM is 0 (lumped) in every call.
void EPEMASS(float* Mss, float* Msf, float* Mfs, float* Mff, const float* SHPN, const float* WDETJ, int FORM,
             float rho, float rhof, float n, int NNODE, int NDOF, int np, int KS, int KF, int IANAL,
             const std::int32_t* slots);

// Lumped drag: h_i = sum w N_i (sum_k N_k); H(x_i,x_i) = xx h_i, ... and the
// same-node coupling entries when xy, xz or yz is not 0.
void EPELH(int FORM, float* H, const float* SHPN, const float* WDETJ, int np, float xx, float yy, float zz, float xy,
           float yz, float xz, int NDOF, int NNODE);

}  // namespace solver::continuum
