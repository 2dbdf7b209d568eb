// What the element passes read besides their arguments: the words of the
// step (StepWords, set by the analysis procedure once per iteration), the
// current element (CurrentElement, set per element) and the element's work
// area (ElementWork, one per thread: scratch arrays and the values that the
// stiffness pass of an element hands to its residual and mass passes).
//
// The passes read StepWords and CurrentElement and write only the element's
// state block, its ElementWork and the global arrays they assemble into, so
// the element work can be split over threads with one ElementWork each.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/joint_geometry.h"
#include "solver/core/continuum/tractions.h"
#include "solver/core/eqsolve/control_blocks.h"
#include "solver/core/material/material.h"

namespace solver::continuum {

// Thermal strains of an element from the analysis procedure's TEMPGET: the
// six increments of the cycle (xx yy zz xy yz zx) and the three normal
// strains of the step; for the two-temperature law the mean strain and the
// curvature over the depth word, of the cycle (THSTR1, THGRD1) and of the
// previous cycle (THSTR2, THGRD2), which the shell pass reads.
struct ThermalStrains {
  float dEPS[6] = {};
  float eT[3] = {};
  float THSTR1 = 0, THGRD1 = 0, THSTR2 = 0, THGRD2 = 0;
};
// TEMPGET(P) for element `nel` with depth word `depth`.
using TempgetFn = void (*)(const void* ctx, std::int32_t nel, float depth, float P, ThermalStrains& out);

// One element trace line (DEB_EL of run control): label, value, format code
// (0 NSYM and II lines, 1 NSCYCL, 2 DSRNMAX and DDMAX).
using TraceFn = void (*)(const void* ctx, const char* label, float value, int code, const std::int32_t* ELREC);

// Time-integration constants (INTCON) in one precision.
template <class T>
struct IntegrationConstants {
  T a0 = 0, a1 = 0, c4 = 0, c6 = 0, c7 = 0, c8 = 0, c9 = 0, c10 = 0, c11 = 0;
};
// The passes' constants from the INTCON words w (1-based): 1 a0, 2 c6, 3 c8,
// 4 a1, 5 c10, 6 c11, 10 c4, 11 c7, 12 c9.
template <class T>
IntegrationConstants<T> element_constants(const T* w) {
  IntegrationConstants<T> c;
  c.a0 = w[0], c.c6 = w[1], c.c8 = w[2], c.a1 = w[3], c.c10 = w[4], c.c11 = w[5];
  c.c4 = w[9], c.c7 = w[10], c.c9 = w[11];
  return c;
}

struct StepWords;
struct CurrentElement;

// The shell element routines, which belong to the structural elements and
// reach the passes through these entries (null: shells are refused).
struct ShellRoutines {
  // SELSDK for the current element: IFORM the re-formation flag; ESTIFF and
  // EKS the stiffness (60 x 60, 24 x 24 used, formed when IFORM or BDAMP is
  // not 0), RE the internal and applied forces (60, global axes), RELS the
  // internal forces in the release cycle (60, single precision).
  void (*element)(int NSYM, int IFORM, const float* UI, const double* UIDB, float* state, const float* PROPS,
                  double* ESTIFF, double* RE, int IUPD, int NGPS, int NEXTRA, int IACT, int NSTRES, float* EKS,
                  float* RELS, const StepWords& st, const CurrentElement& ce) = nullptr;
  // SELMASS with option 0 (lumped) from set words 22 and 33: EMASS and
  // EMASSD 60 x 60 in global axes, 24 x 24 used.
  void (*mass)(const float* PROPS, float* EMASS, double* EMASSD, const CurrentElement& ce) = nullptr;
};

struct StepWords {
  // Global storage: NEQ, IOPTDB, NSYM and the skyline addresses (eq is
  // required by every pass that assembles).
  solver::RUNCTL rc;
  const solver::EQNDAT* eq = nullptr;
  // Element layout of the run.
  int IQUAD = 0;   // 1: solids carry 20 node slots
  int NGPS = 1;    // point slots per element (centre + integration points, or 1)
  int NEXTRA = 8;  // further slots (10 with incompatible modes)
  int NSTRES = 30; // words per slot
  int NMODEW = 0;  // words of the mode block after an element's slots (0: none)
  // Cycle.
  int IANAL = 1;
  int NCL = 1;
  int ITER = 1;
  float TOLD = 0, TNEW = 0, DT = 0, TIME = 0;
  int NRAMP = 0;
  float GRVFAC = 1.0f;
  int IRESET = 0;
  float BVISQ = 0, BVISL = 0;
  int IGRAIN = 0;
  int IDENUP = 0;        // 1: fluid and grain densities follow their volumetric strains
  float PATM = 6894.8f;  // pascals per stress unit of the run
  // Damping.
  float ADAMP = 0, BDAMP = 0;
  IntegrationConstants<float> intcon;
  IntegrationConstants<double> dintcon;
  // Base motion: option, acceleration of the step (0 when |IBASE| = 2), base
  // velocity and the velocity of the base reference equation (IBASE < 0).
  int IBASE = 0;
  float base_acc[3] = {};
  float base_vel[3] = {};
  float base_ref_vel = 0;
  // Base level and the properties of the medium below it (transmitting
  // faces on the base).
  float YBASE = 0, RHOBAS = 0, VPBAS = 0, VSBAS = 0;
  // Boundary-release switch: 1 in the cycle that renumbers the equations.
  int IRELSW = 0;
  // Temperature loads: model switch and TEMPGET.
  int ITEMPL = 0;
  TempgetFn tempget = nullptr;
  const void* temp_ctx = nullptr;
  // Surface-traction records (8 REAL words each).
  const float* TRAC = nullptr;
  int NUMEST = 0;
  // Load histories (PLOAD).
  HistoryFactor history;
  // Material context of the step; the passes copy it per element and set
  // the element words (ELREC, KF, MATNO, WRKEL, TIME).
  solver::material::MaterialStep material;
  // Element trace (DEB_EL) when the detail trace is on.
  TraceFn trace = nullptr;
  const void* trace_ctx = nullptr;
  // Shell kinds 11-16.
  ShellRoutines shell;
};

struct CurrentElement {
  const std::int32_t* ELREC = nullptr;  // 244 words
  // In the release cycle (IRELSW 1) the element's second record with the
  // previous equation lists (words 2-61 skeleton, 62-121 fluid; negative:
  // released); null otherwise.
  const std::int32_t* PREV = nullptr;
  float XEL[20] = {}, YEL[20] = {}, ZEL[20] = {};
  int IELSHP = HEXAHEDRON;
  int IACT = 0;
  int IUPD = 1;
  float body[3] = {};    // body accelerations of GET_FR_XYZ
  float xi = 0;          // damping factor (PROPS 30 of the set)
  int mt = 0;            // mass option (PROPS 29 of the set)
  int ITEMP = 0;         // temperature-load type of the element, 0 none
  std::int32_t MATNO = 0;
  // The element's material context (its K0 coefficient, burn time and
  // length, thermal strains, ...) when the analysis procedure keeps one per
  // element; null: StepWords::material. The passes set the element record,
  // NEL, KF, MATNO, KIND, TIME and WRKEL in their copy.
  const solver::material::MaterialStep* material = nullptr;
};

// Thin-layer frame of the current element (rebuilt at every call): the
// frame record, the index lists between element and nodal order and the
// local slot coordinates.
struct ThinLayerFrame {
  float TFRAME[20] = {};
  int IXOM[60] = {}, IXMO[60] = {};
  float XL[20] = {}, YL[20] = {}, ZL[20] = {};
};

struct ElementWork {
  explicit ElementWork(int ngps = 1, int nextra = 8)
      : WRKIP(static_cast<std::size_t>(6) * (ngps + nextra + 1), 0.0f) {}
  ElementGeometry centre, points, corners;
  double WORK[60 * 60];
  double WORK2[60 * 60];  // second scratch matrix (thin-layer transforms)
  double CSAVE[9 * 33];
  float DMATIP[36];
  float DPTS[36 * MAXPT];  // the integration points' tangents of an element with modes
  float U[60];
  // Point work area: slice 0 word 1 DTSUB, slice k the WRKIP of state slot k.
  std::vector<float> WRKIP;
  ThermalStrains thermal;
  // Joint work area: written by a joint's element pass, read by its
  // residual routines right after.
  JointWork joint;
  ThinLayerFrame layer;
  // Residual and release vectors of the element.
  float Rs[60], Rf[60], RELS[60], RELF[60];
  // The nodal loads of the incompatible modes' own residual (Kua Kaa^-1 fa,
  // nodal order), which the element routine of a solid with a mode block
  // leaves for the residual loads (mode_loads set).
  double RMODE[24];
  bool mode_loads = false;
  // A shell's force vector (double precision) and its mass matrix.
  double RE[60];
  double EMASSD[60 * 60];
  // Matrices of the passes.
  float FM[60 * 60];
  float Mss[60 * 60], Msf[60 * 60], Mfs[60 * 60], Mff[60 * 60], H[60 * 60];
  // Transmitting-face dashpots of the mass passes: base input matrix, all
  // faces, fluid blocks; the base faces found.
  float Cb[60 * 60], Css[60 * 60], Csf[60 * 60], Cfs[60 * 60], Cff[60 * 60];
  int nbase = 0;
  // When set, the passes record their additions to the global arrays here
  // instead of making them (see AssemblyLog).
  AssemblyLog* log = nullptr;
};

}  // namespace solver::continuum
