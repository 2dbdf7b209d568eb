// What the 2D element passes read besides their arguments: the words of the
// step (StepWords, set by the analysis procedure once per iteration, on top
// of the kernels' PlaneStep), the current element (CurrentElement, set per
// element, on top of the kernels' PlaneElement) and the element's work area
// (ElementWork: scratch arrays, the material entry's work area and what the
// stiffness pass of an element hands to its residual and mass passes).
//
// The passes read StepWords and CurrentElement and write only the element's
// state records, its ElementWork and the global arrays they assemble into.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/continuum/pass_context.h"
#include "solver/core/eqsolve/control_blocks.h"
#include "solver/plane/continuum/element.h"
#include "solver/plane/continuum/joint_block.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::continuum {

using solver::continuum::AssemblyLog;
using solver::continuum::IntegrationConstants;
using solver::continuum::TempgetFn;
using solver::continuum::ThermalStrains;
using solver::continuum::TraceFn;

struct StepWords : PlaneStep {
  // Skyline addresses of the global matrix (every pass that assembles a
  // matrix); NEQ of the global vectors.
  const solver::EQNDAT* eq = nullptr;
  int NEQ = 0;
  // Control words.
  int INCMOD = 0;  // incompatible modes of four-node quadrilaterals (ISTR5)
  int IBIOT = 0;   // compressible grains (ICOMPG)
  int IANAL = 1;   // analysis code
  // Cycle.
  int ITER = 1;
  float TOLD = 0, DT = 0;
  int IRESET = 0;      // displacement reset after the ramp
  float RAMPF = 1.0f;  // ramp factor of the cycle
  float QBVIS = 0, LBVIS = 0;  // quadratic and linear bulk viscosity
  int IBCHG = 0;       // 1 in the cycle that renumbers the equations
  // Rayleigh coefficients of the run (times the element's DAMPF).
  float ADAMP = 0, BDAMP = 0;
  // Time-integration constants of INTCON in single and double precision:
  // a0 = 1 / (beta tau^2), a1 = gamma / (beta tau), c4 = gamma / (beta
  // theta^3 DT) (the Rayleigh mass factor), c6 = tau, c8 = (1/2 - beta)
  // tau^2, c10 = (1 - beta / gamma) tau, c11 = (1/2 - beta / gamma) tau^2,
  // c7 = 1 - gamma / (beta theta^2), c9 = (1 - gamma / (2 beta theta)) DT.
  IntegrationConstants<float> intcon;
  IntegrationConstants<double> dintcon;
  // Base motion: accelerations of the step (SETBACCL), base velocities and
  // the velocity of the reference equation (TBMODE below 0).
  float ABX = 0, ABY = 0;
  float VBX = 0, VBY = 0, VBREF = 0;
  // Temperature loads: the run has them (ITEMPL word 0) and TEMPGET.
  int ITEMPL = 0;
  TempgetFn tempget = nullptr;
  const void* temp_ctx = nullptr;
  // Surface-traction records (8 REAL words each, NUMEST of them).
  const float* TRAC = nullptr;
  int NUMEST = 0;
  // Material context of the step; the passes copy it per element and set
  // the element words.
  solver::plane::material::PlaneMaterialStep material;
  // Element trace (DEB_EL) when the detail trace is on.
  TraceFn trace = nullptr;
  const void* trace_ctx = nullptr;
  // The thin layer's trace line of the 32-bit builds: written through
  // layer_trace (with the cycle NCL) before each material call when the
  // counter word is 0 and the control word is 16; null in the 64-bit build.
  void (*layer_trace)(const void* ctx, int NCL) = nullptr;
  const void* layer_trace_ctx = nullptr;
  int trace_counter = -1, trace_control = 0;
};

struct CurrentElement : PlaneElement {
  // The element's 105-word record (word 1 NEL) for the trace and the
  // material entry; null: NEL alone.
  const std::int32_t* ELREC = nullptr;
  std::int32_t MATC = 0;           // word 49
  std::int32_t LM[16] = {};        // words 2-17: skeleton equations in element order
  std::int32_t LMF[16] = {};       // words 18-33: pore-fluid equations
  // In the renumbering cycle (IBCHG 1) the 16 skeleton and 16 fluid numbers
  // of the numbering before the change (words 2-33 of the old record;
  // negative: entry of the renumbering vector); null otherwise.
  const std::int32_t* LMOLD = nullptr;
  float TBJWL = 0;                 // word 55: burn time, or the first traction record (ITRAC1)
  float ELLEN = 1;                 // word 56: characteristic length
  // Skew record: ISKEW 1 with skewed nodes at positions ISK1-ISK3 (0 or
  // less: none), mode ISKM (1 only the fluid, 2 only the skeleton
  // freedoms turned), cosine and sine of the skewed axes.
  int ISKEW = 0, ISK1 = 0, ISK2 = 0, ISK3 = 0, ISKM = 0;
  float CSK = 1, SSK = 0;
  float body[2] = {};              // body accelerations gx, gy of GET_FR_XY
  int ICONS = 0;                   // consistent-mass switch, PROPS(29) of the set
  float DAMPF = 0;                 // Rayleigh multiplier, PROPS(30) of the set
  int ITEMP = 0;                   // the element has a temperature load
  // The element's own material context when the procedure keeps one;
  // null: StepWords::material.
  const solver::plane::material::PlaneMaterialStep* material = nullptr;
};

// Record of the material entry's work area: word 1 DTSUB, word 7 the
// sub-step counter, word 9 the call flag; the six-word WRKIP of state record
// f (1-based) are words 6 f + 105 to 6 f + 110.
inline constexpr int WRKEL_WORDS = 110 + 6 * 24;
inline float* wrkip(float* WRKEL, int f) { return WRKEL + 6 * f + 104; }
inline const float* wrkip(const float* WRKEL, int f) { return WRKEL + 6 * f + 104; }

struct ElementWork {
  PlaneGeometry g;      // the point sets of the element routine and the passes
  PlaneGeometry gvol;   // ELVOL called from the material entry (JWL)
  float WRKEL[WRKEL_WORDS] = {};
  ThermalStrains thermal;
  float DMATIP[16] = {};
  float DUEL[16] = {};
  double KR[256] = {};  // condensation order of the incompatible modes
  double KC[4 * 12] = {};
  std::vector<float> scratch;  // a state record copy (plane stress in the first cycle)
  // Coupling blocks of ECTTX.
  float QSF[256], QFS[256], QSS[256], QM[256];
  // The joint work block and the thin layer's frame of the current element.
  JointBlock joint;
  LayerFrame layer;
  // Residual vectors and the internal forces of the renumbering cycle.
  float R[16] = {}, Rf[16] = {}, RNS[16] = {}, RNF[16] = {};
  // Mass, flow and dashpot matrices of the mass passes.
  float EM[256], EMF[256], EMFT[256], EMW[256], EH[256];
  float CTB_B[256], CTB_UU[256], CTB_UW[256], CTB_WU[256], CTB_WW[256];
  int nbase = 0;
  // When set, the passes record their additions to the global arrays here
  // instead of making them (AssemblyLog).
  AssemblyLog* log = nullptr;
};

}  // namespace solver::plane::continuum
