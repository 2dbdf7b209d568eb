// The element passes of the 2D analysis procedure: the table by element kind
// that the element subsystems fill, the call each pass receives and the step
// words of the cycle and pass.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "solver/core/continuum/assembly_log.h"
#include "solver/core/procedure/loads.h"
#include "solver/core/procedure/solve.h"
#include "solver/plane/output/run_print.h"
#include "solver/plane/runctl/blocks.h"
#include "solver/plane/runctl/run_loop.h"

namespace solver::plane {

using procedure::GlobalSystem;

// STEPST of the 2D solver: the 3D words (RKO, IKOFLG, IPCRV, IPHIS the
// material option word = PROPS word 133, SUMKO, TOLD, TNEW, ITER) with the
// cycle NCL, the ramp factor RAMPF, the factors FA and FC of the body-force
// time functions NRA and NRB (also in LOADBC) and the current element.
struct STEPST : procedure::STEPST {
  std::int32_t NCL = 0;
  float RAMPF = 1;
  float FA = 0, FC = 0;
  std::int32_t NEL = 0;
};

struct Run;

// One element's call of its pass.
struct ElementCall {
  ElementCall(Gruv2D& g, SolveSlices& sl, const STEPST& w) : s(g), z(sl), st(w) {}
  Gruv2D& s;
  SolveSlices& z;
  const STEPST& st;
  const Run* run = nullptr;  // the run's histories, base motion, temperatures and time
  std::int32_t NEL = 0;
  std::int32_t IACT = 0;    // 0 active, 1 removed now, 2 added now, 3 inactive
  std::int32_t IUPD = 0;    // 0 in the first pass of the run and when added, else 1
  std::int32_t IFORM = 0;   // 1: the matrix is re-formed in this pass
  std::int32_t ISTART = 0;  // 0 in the first pass of the run
  std::int32_t IANAL = 0, NSYM = 0;  // the analysis code and the storage of this pass
  std::int32_t IOLD = 10, INEW = 11;  // state units: beams read from IOLD, write to INEW
  GlobalSystem sys;         // matrix storage and RLV of the pass
  // Continuum and interface elements: the work area.
  std::span<std::int32_t> rec;  // the element's 105-word record (a copy)
  std::array<float, 8> XL{}, YL{};
  std::array<double, 8> XLD{}, YLD{};
  std::int32_t shape = 1;   // 2 for a triangle (record word 45 = -1), else 1
  std::int32_t MATNO = 0, KS = 0, KF = 0, NNODE = 0;
  std::int32_t ISKEW = 0;   // 1: the element has a skew row, in ISK (words 2-5) and CSK, SSK
  std::array<std::int32_t, 4> ISK{};
  float CSK = 0, SSK = 0;
  std::span<float> state;   // the element's NPTREC + NXSTR state blocks, loaded from IOLD's half
  const float* INISTR = nullptr;  // the element's four initial stresses
  float PORE = 0;           // its initial pore pressure
  // The ICONS and DAMPF tables by element number (PROPS words 29 and 30 of
  // the element's set; beams and trusses: DAMPF their record's multiplier).
  std::span<std::int32_t> ICONS;
  std::span<float> DAMPF;
  // First pass of the node-code change cycle: every element's record from
  // before the change (unit 888, 105 words in element order), whose negative
  // equation words are the released freedoms; the passes subtract their
  // nodal forces there from REACV (vector 7).
  bool release = false;
  const std::int32_t* PREV = nullptr;
  // TRUSS_DISP only: the embedded-node table of the node outputs, cleared
  // before the first truss of a refresh; the pass appends its nodes.
  output::EmbeddedNodes* embedded = nullptr;
  // On the element loop's threads: the log that takes the element's
  // additions to the global arrays (null: added at once); a beam's history
  // record as read from IOLD before the pass and the one to write to INEW
  // after it (null: the units themselves), and where its THSTR record goes
  // when it is on the history list of the pass (null: not formatted).
  solver::continuum::AssemblyLog* log = nullptr;
  const std::int32_t* beam_in = nullptr;
  std::int32_t* beam_out = nullptr;
  struct HeldRecords {
    std::string text;
    long records = 0;
    std::int32_t dead = 0;
  };
  HeldRecords* beam_history = nullptr;
};
using ElementPass = std::function<void(ElementCall&)>;

// The element passes by kind. An empty entry is a pass that is not built:
// SOLVE refuses a run that needs it before the first cycle. Continuum-group
// elements go by KS (below 1 continuum, 1 to 6 joints), each with the EP
// pass EPKSTIF (NSYM 2) and the TP pass TPKSTIF (NSYM 0, 1); the mass pass
// runs after it in a dynamic analysis (not for joint kinds 1 to 4, not when
// removed): EPMASS with NSYM 2, else TPMASS (IMASS below 2) or DBTPMASS;
// ELVOL(call, block) sets up a state block in the first pass of the run. The
// eigen pass (an eigen analysis, or run 1 of a damping pre-run) runs
// KSTIFMODE and LMASSMODE, BEAMMODE and TRUSMODE instead. TRUSS_DISP
// fills the embedded-node table of a truss before a node output; BSTRSP
// writes a beam's history record (element, unit, dead flag).
struct ElementPasses {
  ElementPass EPKSTIF, TPKSTIF, joint_EPKSTIF, joint_TPKSTIF;
  ElementPass EPMASS, TPMASS, DBTPMASS;
  ElementPass KSTIFMODE, LMASSMODE;
  ElementPass BELPC, BEAMMODE, TELPC, TRUSMODE, TRUSS_DISP;
  std::function<void(ElementCall&, int block)> ELVOL;
  std::function<void(std::int32_t IEL, int unit, std::int32_t dead)> BSTRSP;
};

// The eigen branch after the eigen pass: the stiffness in the matrix
// storage (zero diagonals guarded), the lumped mass in UI; it computes the
// modes, writes the eigen results and leaves the Rayleigh words for run 2.
using EigenBranch = std::function<void(Gruv2D&, SolveSlices&, RunPrinters&)>;

}  // namespace solver::plane
