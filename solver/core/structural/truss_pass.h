// The truss element pass (TELPC), its mode pass (TRUSMODE), the embedded-
// node output list (TRUSS_DISP, TRDISP) and the plane plot helper TRCORD.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "solver/core/structural/element_pass.h"
#include "solver/core/structural/truss.h"

namespace solver::structural {

// Work arrays of the truss passes, owned by the caller and reused from one
// element to the next.
struct TrussWork {
  TRUSDT t{};
  TRUSDT alt{};  // the alternate record of a boundary-change iteration
  TRSTAT s{};
  float DU[NTD], B[NTD], SV[6], R[NTD], V[NTD], AC[NTD], W1[NTD], W2[NTD], F[NTD], MV[NTD];
  float K[NTD * NTD], M[NTD * NTD], C[NTD * NTD];
};

// The state at the start of a truss pass of either family: copied from slot
// ISLOTR, or created (ISTATF 0) from the record's prestress, prestrain, bond
// stiffness and length. A placeholder (NEL < 1) or an inactive element
// (IACTC 3) only carries it to slot ISLOTW, and the pass has nothing more to
// do (false); otherwise the state takes the element number.
template <class Record, class State>
bool open_truss_state(const ElementPassArgs& a, const Record& t, State& s) {
  if (a.ISTATF != 0) {
    std::memcpy(&s, state_of(a, a.ISLOTR), sizeof s);
  } else {
    s = State{};
    s.SIGT = -t.STRSI;
    s.EPST = -t.EPSI0;
    s.KSLIPT = t.Kslip;
    s.TLENR = t.TLEN;
  }
  if (t.NEL < 1 || a.IACTC == 3) {
    std::memcpy(state_of(a, a.ISLOTW), &s, sizeof s);
    return false;
  }
  s.NEL = t.NEL;
  return true;
}

// R(k) = -TLEN N B(k), compression positive like the two-node form, then
// R(120 + k) -= ABOND TBOND SV(k) when MS is non-zero.
void TRUSS_RLV(const TRUSDT& t, const float* B, float N, const float* SV, float TBOND, float* R, int n);
// Bond law: TBOND, KSLIPT, USLIPP from the slip increment (Kslip clamped to
// 1.0E-20 or more in the record).
void MODLT_SLIP(TRUSDT& t, TRSTAT& s, float dslip);
// Gravity, line weight and base acceleration at the ends, added to R(1..n).
void TRUSS_GRAVITY(const TRUSDT& t, const StepValues& sv, float* R, int n);

void TELPC(const StepValues& sv, const ElementPassArgs& a, TrussWork& w);

// Mode pass: stiffness from E and Kslip into the global matrix, lumped
// masses into the global mass vector GM/GDM (recorded in log when given).
void TRUSMODE(const RUNCTL& rc, const EQNDAT& eq, float* GA, double* GDA, int NSYM, float* GM, double* GDM,
              int IACTC, const float* X, const float* Y, const float* Z, const std::int32_t* ELREC, int recl,
              int k, TrussWork& w, solver::continuum::AssemblyLog* log = nullptr);

// Interpolated motion of embedded-truss end nodes for the displacement
// printing, first entry of a node kept. The list grows as needed.
struct TRDISP {
  std::vector<std::int32_t> node;
  std::vector<float> u, v, a;  // triples in list order
  int count() const { return static_cast<int>(node.size()); }
  void clear() { node.clear(), u.clear(), v.clear(), a.clear(); }
};
void ADD_TRUS_DISP(TRDISP& list, int node, const float* u, const float* v, const float* a);
// Motion of end e (0 I, 1 J) of an embedded truss in ndim directions: the
// host's nhost shape functions sf over the element vectors u, v, ac (word
// nhost (ndim e + d) + j), plus the slip words slip + ndim e + d when slip
// is not negative.
void truss_end_motion(const float* sf, int nhost, int ndim, int slip, const float* u, const float* v,
                      const float* ac, int e, float* x, float* y, float* z);
void TRUSS_DISP(const RUNCTL& rc, const float* U, const double* DU, const float* V, const double* DV,
                const float* A, const double* DA, const std::int32_t* ELREC, int recl, int k, TRDISP& list);

// Plot points of a plane line element: the ends I = IJ[0], J = IJ[1] and the
// ends moved one length unit to the right of I -> J.
void TRCORD(const float* X, const float* Y, const std::int32_t* IJ, float& XI, float& YI, float& XIS, float& YIS,
            float& XJ, float& YJ, float& XJS, float& YJS);

}  // namespace solver::structural
