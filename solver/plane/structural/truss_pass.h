// The 2D truss passes: the element pass TELPC, the mode pass TRUSMODE, and
// the embedded-end motion table TRNTAB that TRUSS_DISP fills before each
// displacement output.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/structural/element_pass.h"
#include "solver/plane/structural/records.h"

namespace solver::plane::structural {

using solver::RUNCTL;
using solver::EQNDAT;
using solver::structural::ElementPassArgs;
using solver::structural::StepValues;

// Work arrays of the truss passes, owned by the caller and reused from one
// element to the next.
struct TrussWork {
  TRUSDT t{};
  TRUSDT alt{};  // the row from before a boundary-code change (unit 888)
  TRSTAT s{};
  float DU[LDT], B[LDT], NS[4], F[LDT], V[LDT], AC[LDT], W1[LDT], W2[LDT], Mv[LDT];
  float K[LDT * LDT], M[LDT * LDT], KD[LDT * LDT];
  // When set, the passes record their additions to the global arrays here
  // instead of making them (the element loop's threads).
  solver::continuum::AssemblyLog* log = nullptr;
};

// The element pass of the element at position a.k (its number M): the
// state from slot ISLOTR (created when ISTATF is 0), the strain and slip
// increments, the axial and bond laws, the tangent stiffness, the residual
// with body, inertia and damping loads, assembly and the state into slot
// ISLOTW. A positive damping value d of the element gives the Rayleigh pair
// d ADAMP, d BDAMP; a negative one an axial dashpot -d of the plain form.
void TELPC(const StepValues& sv, const ElementPassArgs& a, TrussWork& w);

// Mode pass: the initial stiffness (E, Kslip) into the matrix storage in
// mode NSYM and the lumped mass into the mass vector GM/GDM.
void TRUSMODE(const RUNCTL& rc, const EQNDAT& eq, float* GA, double* GDA, int NSYM, float* GM, double* GDM,
              int IACTC, const float* X, const float* Y, const std::int32_t* ELREC, int recl, int k, TrussWork& w);

// The motion of embedded truss end nodes: entry k of the lists belongs
// together, (x, y) pairs. The table grows as needed; clear() empties it.
struct TRNTAB {
  std::vector<std::int32_t> node;
  std::vector<float> u, v, a;
  int count() const { return static_cast<int>(node.size()); }
  void clear();
  // Entry of a node, -1 when it is not in the table.
  int find(int n) const;

 private:
  std::vector<std::int32_t> where_;  // 1 + entry, by node number
  friend void ADD_TRUS_DISP(TRNTAB&, int, const float*, const float*, const float*);
};

// Appends a node with its displacement, velocity and acceleration pairs;
// a node already in the table keeps its first values.
void ADD_TRUS_DISP(TRNTAB& tab, int node, const float* u, const float* v, const float* a);

// Interpolates the motion of the embedded ends of the truss at position k
// from the total displacement, velocity and acceleration vectors (plus the
// slip of a slip truss) and registers them.
void TRUSS_DISP(const RUNCTL& rc, const float* U, const double* DU, const float* V, const double* DV,
                const float* A, const double* DA, const std::int32_t* ELREC, int recl, int k, TRNTAB& tab);

}  // namespace solver::plane::structural
