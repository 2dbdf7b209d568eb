// The PX joint element: a thin four-node quadrilateral of the continuum group
// (its record's DEN negative) whose stiffness and forces come from the
// relative displacement of its two long faces over the joint thickness TJ of
// its set. Three kinds by the set's JTYPE (word 1, truncated): 2 the PJ joint
// (normal and shear at the two short ends), 3 the CJ joint (normal only at
// the ends), any other value the face joint (normal and shear at 1 to 4
// points along the face, integrated).
//
// Local nodes: IFACE = -(DEN truncated) names the element corner where the
// bottom face starts; corners IFACE, IFACE + 1, ... (cyclic) are local nodes
// 1 to 4. Local nodes 1, 2 form the bottom face, 3, 4 the top face (4
// opposite 1); end A is the side from local node 3 to 2, end B from 4 to 1.
// The face vector V1 runs from local node 2 to local node 1; its left normal
// points away from the top face, so a positive normal relative displacement
// opens the joint.
//
// Vectors in element order (x, y of element node 1, node 2, ...; 16 words,
// the joint uses the first 8) or in local order (x of local nodes 1 to 4,
// then y). Matrices by columns, K with leading dimension 16. The stiffness
// accumulators fill the lower triangle and mirror it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "solver/px/joint/joint_laws.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

// A joint face of half-length (DETJ) 1.0E-30 or less.
struct JointZeroJacobian : std::exception {
  std::int32_t nel;
  double detj;
  JointZeroJacobian(std::int32_t n, double d) : nel(n), detj(d) {}
  const char* what() const noexcept override { return "zero joint face"; }
};
// The two list-directed lines " ZERO JACOBIAN DETERMINANT FOR ELEMENT " n
// and " DETERMINANT = " d.
std::string joint_zero_jacobian_message(const JointZeroJacobian& e);

// A non-owning reference to what subtracts the element's surface-traction
// loads from F (16 words, element order); empty: no tractions.
class ForceTerm {
 public:
  ForceTerm() = default;
  template <class F>
  ForceTerm(F& f) : object_(&f), call_([](void* o, double* v) { (*static_cast<F*>(o))(v); }) {}  // NOLINT
  void operator()(double* F) const {
    if (call_ != nullptr) call_(object_, F);
  }

 private:
  void* object_ = nullptr;
  void (*call_)(void*, double*) = nullptr;
};

// The joint element of record `rec` and state record `state` (234 words):
// U the 16 displacement increments in element order; K (16 x 16) and F (16),
// zeroed by the caller, receive the stiffness (its leading 8 x 8 block, only
// when run.IREF is 0) and the internal forces less the surface tractions
// (`tractions`). IUPD (the in-situ switch) is handed to JMATPC, which ignores
// it. Under plane strain (KSTRS 1) the record's THIC becomes 1.0. A face
// joint whose bottom face has no length throws JointZeroJacobian.
void JELEM(ELBUF& rec, float* state, const JointMaterial& m, const JointRun& run, const float* U, double* K,
           double* F, std::int32_t IUPD, ForceTerm tractions = {});

// V(3): unit vector and length from (XA, YA) to (XB, YB).
void JVECT2D(double* V, double XA, double YA, double XB, double YB);
// Two-node line functions at XI: N = ((1 + XI)/2, (1 - XI)/2), DETJ =
// (XL(1) - XL(2))/2; 1.0E-30 or less throws JointZeroJacobian for NEL.
void JSHAPE(double XI, double* N, double& DETJ, const double* XL, std::int32_t NEL);
// The face joint's relative-displacement matrix B(2, 8) over T at XI
// (row 1 shear, row 2 normal; V = c, s, L, -s, c), with N, DETJ and R,
// the x of the point on the bottom face (X(2): x of local nodes 1, 2).
void JBMTXC(std::int32_t NEL, const double* X, const double* XL, const double* V, double* B, double& DETJ, double XI,
            double& R, double* N, double T);
// e = B U; EPS = (0, e(2), e(1), 0).
void JELSTN(const double* B, const double* U, double* EPS);
// C(i,k) = FAC sum_j A(i,j) B(j,k), i = 1..M, k = 1..P, j = 1..NC; A and C
// with leading dimension LDA, B with LDB (NB unused). Every C(i,k) written.
void EMMULT(const double* A, std::int32_t LDA, std::int32_t M, std::int32_t NC, const double* B, std::int32_t LDB,
            std::int32_t NB, std::int32_t P, double FAC, double* C);
// G(IR(i), IC(j)) += FAC E(i,j), skipping indices of 0 or less.
void EMASEM(double* G, std::int32_t LDG, std::int32_t NG, const double* E, std::int32_t LDE, std::int32_t NE,
            const std::int32_t* IR, std::int32_t NR, const std::int32_t* IC, std::int32_t NC, double FAC);
// K += W B^T D2 B, D2 the leading 2 x 2 block of D(4,4); B(2,8).
void JELSTF(const double* B, const double* D, double W, double* K);
// K += sum over m, J of W(m) T DP(m,J) BP(m,:,J)^T BP(m,:,J); BP(2,8,2),
// DP the leading 2 x 2 block of D(4,4).
void PJELSTF(const double* BP, const double* D, const double* W, double T, double* K);
// K += A(1) D(1,1) B(1,:)^T B(1,:) + A(2) D(2,2) B(2,:)^T B(2,:).
void CJELSTF(const double* B, const double* D, const double* A, double* K);
// MODE 2: element to local order of the vector A(8); MODE 0: local to
// element order of A(8); MODE 1: local to element order of the 8 x 8 block
// of A (leading dimension 16). W: work of 16 (modes 0, 2) or 256 words.
void JREFORM(double* A, std::int32_t IFACE, double* W, std::int32_t MODE);

// What the joint element cannot take, for the element reader: the message of
// the first fault of joint record `rec` (DEN negative) on its set `m`, or an
// empty text. IFACE outside 1 to 4, a triangle, a side of zero length, TJ 0
// or less; a face joint with INTR other than 1 and more than 3 points (the
// state record holds three along the face); and, for the non-linear laws
// (NMAGE not 0, KTYPE not 0), KS 0 or less (face and PJ joints) and curve
// strains that do not rise.
std::string check_joint_record(const ELBUF& rec, const JointMaterial& m, std::int32_t NMAGE);

}  // namespace solver::px
