// The analysis driver of the 3D solver: the cycle and iteration loop of one
// run, with the element passes called through a table by element kind.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/output/displacement.h"
#include "solver/core/procedure/base_motion.h"
#include "solver/core/procedure/loads.h"
#include "solver/core/material/material.h"
#include "solver/core/procedure/temperature_loads.h"
#include "solver/core/procedure/time_functions.h"
#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/run_loop.h"

namespace solver::procedure {

// Step state the element and material routines read.
struct STEPST {
  float RKO = 0;
  std::int32_t IPCRV = 0, IPHIS = 0;
  float SUMKO = 0, TOLD = 0, TNEW = 0;
  std::int32_t ITER = 0, IKOFLG = 0;
};

// Where the run stands: STEPST, the cycle words of the gravity and ramp
// block, the time, the gravity factors and the element-state copies.
struct ProcState {
  STEPST st;
  std::int32_t NCL = 0, NRAMP = 0;
  float RFAC = 1, TIME = 0;
  double TIMEDB = 0;  // the running time, of which TIME is the rounding
  Gravity grav;
  float VELMON = 0;
  BaseMotion base;       // ABASE, VBASEC and the base-motion state
  std::int32_t IPASSD = 0, ICOPYR = 10, ICOPYW = 11;
  bool eigen = false;
  HistoryView general;  // the general history set (concentrated-force block)
  // Temperature loads of the run (null when they are off): the element
  // temperatures of the cycle that TEMPGET turns into thermal strains.
  TEMPDATA* temp = nullptr;
};

// K0 words of a continuum element (RKO, IKOFLG, IPCRV, IPHIS) before its
// stiffness routine, from its material column (1-based words).
void set_k0_words(STEPST& st, const float* props, bool eigen, std::int32_t NRAMP, std::int32_t NCL);
// IUPD of an element: 0 when born now or in the first element pass of the run.
std::int32_t iupd_rule(std::int32_t IACTF, bool first_pass);
// RFAC of cycle NCL.
float ramp_factor(std::int32_t NRAMP, std::int32_t NCL);

// The step words of the material entry for the current iteration, with the
// general history set as its history service (PLOAD); the element words are
// the pass's to fill.
material::MaterialStep material_step(const runctl::Gruv3D& s, const ProcState& p);

// One element's call of its pass.
struct ElementCall {
  runctl::Gruv3D& s;
  runctl::SolveSlices& z;
  ProcState& p;
  std::int32_t NEL = 0, IACTF = 0, IUPD = 0, IREFM = 0;
  std::span<float> SIGEL;  // continuum family: the element's state, loaded from copy ICOPYR, stored into ICOPYW
  GlobalSystem sys;        // matrix storage and RLV of the iteration
  // First iteration of a boundary-change cycle: continuum-family elements get
  // words 2-121 of their record from before the change (unit 888; negative
  // entries are released freedoms); beams and trusses read their own unit-888
  // record in pass order.
  bool release = false;
  const std::int32_t* PREV = nullptr;
  // truss_disp only: the embedded-node table of the node outputs, cleared by
  // SOLVE before the first truss of a refresh; the pass appends its nodes.
  output::EmbeddedNodes* embedded = nullptr;
  // Continuum family on the element loop's threads: the log that takes the
  // element's additions to the global arrays (null: added at once).
  continuum::AssemblyLog* log = nullptr;
};
using ElementPass = std::function<void(ElementCall&)>;

// The element passes by kind; an empty entry is a kind whose pass is not
// built: SOLVE refuses a run holding such an element. Continuum-family
// elements go by their group kind code (record word 147): below 1 solids,
// 1-6 joints, 11-16 shells. Beams and trusses read and write their own
// state copies (column n - 9 of ELSTAT for copy n). `mass` runs after the
// stiffness pass of a continuum element of a dynamic analysis (not joints,
// not when removed); `volume` is ELVOL for the first-pass set-up;
// `truss_disp` (TRUSS_DISP) adds a truss's embedded end nodes to the node
// outputs' table, which SOLVE rebuilds before each displacement output.
// The eigen pass (an eigen analysis, or run 1 of a damping pre-run) runs the
// mode passes instead: `mode` for the continuum family (stiffness for the
// modes and the lumped mass into RLV), `beam_mode` and `truss_mode`.
struct ElementPasses {
  ElementPass solid, joint, shell, beam, truss, mass, truss_disp;
  ElementPass mode, beam_mode, truss_mode;
  std::function<void(ElementCall&, int point)> volume;
};

// Switches of the driver that the solver input does not carry (yet): the
// coordinate update (IUPCRD 1: coordinates follow the increments) and the
// ramp reset (IRAMPZ non-zero: U, VELO, ACCE zeroed after the ramp).
struct SolveOptions {
  std::int32_t IUPCRD = 0;
  std::int32_t IRAMPZ = 0;
};

// SOLVE with the run's slices.
void SOLVE(runctl::Gruv3D& s, runctl::SolveSlices& z, const ElementPasses& passes, const SolveOptions& opt = {});

// The run loop's seam: CNSTS and SOLVE over the given passes.
runctl::Analysis analysis(ElementPasses passes);

}  // namespace solver::procedure
