// The PX continuum element pass: CELPC brings one element's record and
// state in, decides from its activity what it contributes, gathers its
// displacement increments (and recovers the amplitudes of its incompatible
// modes), has the continuum element CELEM (or the joint element) compute
// its matrix and force vector, condenses the modes out (EXSTATCO), assembles
// through ASMBL and writes the state back. CELEM advances every stress point
// through the material-point driver MATPC (the plane law MAT2D), integrates
// forces and stiffness and adds the initial-stress stiffness (NLCON) under
// large displacements; its corner points keep separate stress histories for
// the nodal stress output.
//
// Everything the pass reads of the run is in ContinuumRun; the work values
// of one element (its records and matrices) are in ContinuumWork, one per
// run. Matrices are by columns, indices 1-based in the comments.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "solver/core/plane_law/curmat.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/continuum/cstate.h"
#include "solver/px/continuum/edge_tractions.h"
#include "solver/px/runctl/element_words.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

using plane_law::CURMAT;

struct ContinuumPass;

// What the pass reads of the run. The caller sets the run words once and the
// iteration words (ITER, IREF, the step of `tractions`) and the element's
// channel factors before each element.
struct ContinuumRun {
  std::int32_t NCTYPE = 1;  // 0 axisymmetric, 1 plane strain, 2 plane stress
  std::int32_t NMAGE = 0;   // 0 and 2 elastic; 2 and 3 large displacements
  std::int32_t IEDOF = 0;   // not 0: 4-node quadrilaterals take the incompatible modes
  std::int32_t IACTIV = 0;  // element activity on
  std::int32_t NRELIT = 1;  // iterations over which a removed element's forces are released
  float DSRNMAX = 0;        // largest strain increment of a material sub-step (0: no sub-steps)
  std::int32_t MAXCYCL = 1; // largest number of sub-steps
  float YWATER = 0;         // water table
  const float* PMAT = nullptr;    // PMAT(11, 50)
  const float* PMJ = nullptr;     // PMJ(8, 50), the joint rows (read by the joint element)
  const float* GAMMAW = nullptr;  // 50 unit weights of water
  const float* XGC = nullptr;     // XGC(4, 4), WGC(4, 4): point i of the n-point rule at (i, n)
  const float* WGC = nullptr;
  TractionRows tractions;  // the traction rows, the histories and the step
  std::int32_t ITER = 1;   // iteration within the step
  std::int32_t IREF = 0;   // 0: element matrices are formed and assembled
  std::array<float, 2> CHFAC{1.0f, 1.0f}, CHFACO{1.0f, 1.0f};  // channel factors (material, body force)
  BandStore band;          // the assembly target
  double* RHS = nullptr;
  BandLog* log = nullptr;  // set: the assembly is recorded here (see RecordIO)
  const float* DU = nullptr;  // the last displacement increments by equation
  // The body-force factors gx, gy from the element's two depth values (an
  // empty function: no body force).
  std::function<void(float YFXC, float YFYC, float& gx, float& gy)> GET_FR_XY;
  // The thermal strain increments of the current and the previous step of
  // element NEL; false (or an empty function) when it has no temperature load.
  std::function<bool(std::int32_t NEL, float& DTH, float& DTHO)> TEMPGET;
  // The joint element (DEN < 0): the 16 x 16 matrix into K and the force
  // vector (internal minus external) into F, its points in the work CSTATE.
  std::function<void(ContinuumPass&, const float* U, double* K, double* F, std::int32_t KOPASS)> JELEM;
};

// The work values of one element: its two records, the displacement
// increments U (mode amplitudes in 9 to 12), the element matrix K (16 x 16),
// the packed upper triangle P of CELEM (rows of (a, a) to (a, NT)), the
// force vector F, and the point values of CELEM and MATPC.
struct ContinuumWork {
  ELBUF elbuf{};
  CSTATE cstate;
  std::int32_t KSHAPE = 1;  // 1 quadrilateral, 2 triangle (the edge tables of ESTRS)
  std::int32_t NXNODE = 0;  // 2: a 4-node quadrilateral with incompatible modes
  std::array<float, 16> U{};
  std::array<double, 256> K{};
  std::array<double, 136> P{};
  std::array<double, 16> F{};
  std::array<double, 16> DMAT{};  // of the last material call
  std::array<double, 64> B{};     // B(4, 16) of a corner point
  std::array<double, 8> N{};
  // The integration points of the element: B(4, 16), the functions, DETJ,
  // the radius (axisymmetric) and y, and the rule's weight.
  struct Point {
    std::array<double, 64> B;
    std::array<double, 8> N;
    double DETJ, R, Y, W;
  };
  std::array<Point, 16> points{};
  std::array<double, 16> BBAR{};  // the volume average of the mode columns of B (4 x 4)
  double YIP = 0;                 // y of the current material point
  bool thermal = false;           // the element has a temperature load
  float DTH = 0, DTHO = 0;
  CURMAT curmat;                  // PROPD = words 1 to 10
};

struct ContinuumPass {
  ContinuumRun run;
  ContinuumWork w;
};

// One element: the element record from record_unit, the state from old_unit
// (IPASS not 0; created in the first pass), the work, the state to new_unit.
// KACT: 0 unchanged, 1 removed in this step, 2 added, 3 inactive. A zero
// Jacobian throws ZeroJacobian, a traction history that does not cover the
// step LoadHistoryNotCovering, an element matrix outside the band
// AssemblyOutsideBand.
void CELPC(ContinuumPass& p, std::int32_t IPASS, int record_unit, int old_unit, int new_unit, std::int32_t KACT,
           std::int32_t KOPASS);
// The same with the records and the assembly of `io` (held words, recorded
// assembly, on the element loop's threads).
void CELPC(ContinuumPass& p, std::int32_t IPASS, const RecordIO& io, std::int32_t KACT, std::int32_t KOPASS);
// The same on the records in p.w (w.cstate holds the old state when IPASS is
// not 0 and the state to be written on return).
void element_pass(ContinuumPass& p, std::int32_t IPASS, std::int32_t KACT, std::int32_t KOPASS);

// The continuum element: advances the stress points of w.cstate by U,
// accumulates into P (when IREF is 0) and F (internal minus body force minus
// tractions, nodal freedoms only).
void CELEM(ContinuumPass& p, const float* U, double* P, double* F, std::int32_t KOPASS, std::int32_t NXNODE);
// The material point: ICORN 0 integration point (I, J), 1-4 corner ICORN.
// EPS: du/dx, dv/dy, du/dy, dv/dx, u/r; DMAT out (4 x 4, order Sxx, Syy,
// Sxy, Szz). KOPASS 1 or 2: the in-situ pass (2 with the K0 stresses).
void MATPC(ContinuumPass& p, std::int32_t ICORN, std::int32_t I, std::int32_t J, const double* EPS, double* DMAT,
           std::int32_t KOPASS);
// The initial-stress stiffness of one point into P (NT freedoms); NSTR 4
// with the hoop row; S* the stresses times the point's volume factor.
void NLCON(std::int32_t NSTR, std::int32_t NT, double SX, double SXY, double SY, double SZ, const double* B, double* P);
// SIG = the four stresses of point (1, 1) (MODE 1) or (I, J); STATE is
// CSTATE from its word 2.
void GETST(std::int32_t MODE, float* SIG, const float* STATE, std::int32_t I, std::int32_t J);

// Eliminates equations N, N-1, ..., N-M+1 of A (16 rows), leaving the
// condensed matrix in A(1..N-M, 1..N-M); pivots are not tested.
void EXSTATCO(double* A, std::int32_t N, std::int32_t M);
// B = the solution of A x = B (A N x N, by columns, overwritten), Gauss
// elimination without pivoting in REAL.
void EXINVER(float* A, float* B, std::int32_t N);

// The refusals of the element reader, each a message (empty: accepted). A
// continuum record (not a joint): NINT 1 to 3 (1 to 4 with NSTPT 1), NSTPT
// 1 or NINT, a triangle of order 2, NCTYPE 0 to 2, and no traction row on a
// side the element lacks. A material set that a continuum element uses: nu
// above -1 and below 0.5; under NMAGE 1 or 3 value 3 one of -1, 0, 0.5, 1
// and, with a tension cut-off (value 3 neither -1 nor 0), STn and STs not 0.
std::string check_continuum_record(const ELBUF& e, std::int32_t NCTYPE, const TractionRows& rows);
std::string check_continuum_set(const float* pmat, std::int32_t m, std::int32_t nel, std::int32_t NMAGE);
// A traction row k: KD at most 7 (0 or less is KD 0), and a KH above 0
// names a history of the table (NUMLH histories, read only with nodal
// loads, NLOAD > 0).
// KH and KD are the row's words 3 and 4, truncated.
std::string check_traction_row(std::int32_t k, long long KH, long long KD, std::int32_t NUMLH, std::int32_t NLOAD);

}  // namespace solver::px
