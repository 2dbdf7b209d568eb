// Joint elements (kinds 1 to 6): the orientation tables, the face frame and
// the relative-displacement matrices of the regular, P and C joint forms,
// their strain vectors and stiffness contributions, and the joint work area
// that an element's joint pass hands to its residual routines.
//
// Joint node order: row KS of the forward orientation table lists the node
// slots of joint nodes 1 to 8; nodes 1 to 4 lie on the joint face, node
// 4 + i faces node i. Every 24-word vector and every matrix column here is
// in direction blocks over the joint nodes (x of 1..8, then y, then z).
// Matrices are stored by columns.
#pragma once

#include <cstdint>

namespace solver::continuum {

// Orientation tables, one row per code 1 to 6 (entries are node slots);
// the first four entries of forward row r are the nodes of brick face r.
extern const int JOINT_FORWARD[6][8];
extern const int JOINT_INVERSE[6][8];

// Re-orders a 24-word vector: option 0 joint order to element order,
// option 2 element order to joint order; any other option does nothing.
void JREFORM_V(float* V, int KS, int option);
// Option 1: the leading 24 x 24 block of A (leading dimension 60) from joint
// order to element order; any other option does nothing.
void JREFORM_M(double* A, int KS, int option);

inline constexpr int JMAXPT = 9;  // points of the regular joint's arrays

// Regular-joint point arrays: BJ(k, m) of point j at BJ[j][(m-1)*3 + k-1],
// rows (a, t, n); H the face shape values, DET the face Jacobian, WJ the
// weight (Gauss weights x DET x TJ).
struct JointPoints {
  float BJ[JMAXPT][72];
  float H[JMAXPT][4];
  float DET[JMAXPT];
  float WJ[JMAXPT];
  int npt = 0;
};

// Joint work area of the current element.
struct JointWork {
  int JFORM = 0;          // 0 regular, 1 P joint, 2 C joint
  float TJ = 1.0f;        // joint thickness (PROPS word 34)
  float AJ[4] = {};       // station areas (P, C)
  float axes[4][3][3] = {};  // P joint: station i, axis (r, s, d), component
  float BP[4][72] = {};   // P joint: 3 x 24 per station
  float DP[36] = {};      // P joint: four 3 x 3 station matrices
  float SP[12] = {};      // P joint: station stresses as the law left them
  float BC[96] = {};      // C joint: 4 x 24, row i station i
  JointPoints pts;        // regular joint
};

// Face shape functions of joint nodes 1..4 at (r, s) and their derivatives
// DH (2 x 4 by columns: DH[2*(i-1)] = dHi/dr, DH[2*(i-1)+1] = dHi/ds).
void JSHAPE(float r, float s, float* H, float* DH);
// V(1..3) unit vector from P1 to P2, V(4) its length.
void JVECTOR(float* V, float x1, float y1, float z1, float x2, float y2, float z2);
// C(1..3) = unit(A x B), C(4) = |A x B|.
void JCROSS(const float* A, const float* B, float* C);
// (A . B) f over three components.
float JDOT(const float* A, const float* B, float f);
// True when every node of the joint face (joint nodes 1 to 4 of orientation
// KS) lies on the node facing it, to 1e-6 of the face's longest edge: a joint
// of zero thickness, whose eight slots enclose no volume.
bool JOINT_FACES_COINCIDE(const float* X, const float* Y, const float* Z, int KS);
// Gather rule of the joint pass (the EXTRT rule).
void JEXTRT(float* UE, const std::int32_t* LM, const float* U, const double* DU, int IOPT, int N);

// Regular joint at orders nr x ns (1 to 4, product at most 9). ELREC is read
// for NEL only. Throws ZeroJacobian with " ERROR ZERO JACOBIAN IN JTHREED FOR
// ELEMENT = " when |det| <= 1e-25 at a point. Returns the point count.
int JTHREED(const float* XEL, const float* YEL, const float* ZEL, int nr, int ns, const std::int32_t* ELREC,
            float TJ, int KS, JointPoints& p);
// P joint stations: AJ, the station axes and BP into w (reads w.TJ).
void PJTHREED(const float* XEL, const float* YEL, const float* ZEL, int KS, JointWork& w);
// C joint stations: AJ and BC.
void CJTHREED(const float* XEL, const float* YEL, const float* ZEL, float TJ, float* AJ, int KS, float* BC);

// Strain vectors: regular e = (0, 0, dn, 0, dt, da); P joint the twelve
// station increments (r, s, d per station); C joint e = (d1, d2, d3, d4, 0, 0).
void JELSTN(const float* BJ, const float* UJ, float* e);
void PJELSTN(const JointWork& w, const float* UJ, float* d12);
void CJELSTN(const float* BC, const float* UJ, float* e);

// Stiffness contributions into ESTIFF (leading dimension 60). D is DMATIP,
// 6 x 6 by columns. JELSTF forms the upper triangle and mirrors it when NSYM
// is 0, else every entry once.
void JELSTF(const float* BJ, const float* D, float w, double* ESTIFF, int NSYM);
void PJELSTF(double* ESTIFF, const JointWork& w);
void CJELSTF(const float* BC, const float* D, const float* AJ, float TJ, double* ESTIFF);

}  // namespace solver::continuum
