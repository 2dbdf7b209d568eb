// The boundary data in the 2D analysis: concentrated forces, prescribed
// displacement increments and velocities, base acceleration and the
// node-code change, on the shared routines of the 3D procedure with the 2D
// family's table window (0.99999 x the first time to 1.00001 x the last).
#pragma once

#include <cstdint>

#include "solver/core/output/displacement.h"
#include "solver/core/procedure/base_motion.h"
#include "solver/core/procedure/loads.h"
#include "solver/core/procedure/time_functions.h"
#include "solver/plane/runctl/blocks.h"
#include "solver/plane/runctl/run_loop.h"

namespace solver::plane {

using procedure::GlobalSystem;
using procedure::HistoryView;
using procedure::NodeLoads;

// The four history blocks of a run as the lookups see them.
struct Histories {
  HistoryView cnf, dis, vel, acc;
};
Histories histories(Gruv2D& s, SolveSlices& z);

// CONFC: RLF += the concentrated forces at TM (halved with ISTYP 4).
void CONFC(const Gruv2D& s, const SolveSlices& z, const HistoryView& cnf, float TM, float* RLF);
// DISBC: the prescribed displacement increments SCALE x amplitude x slope
// at TM (SCALE DT in the pass that imposes them, 0 to hold them). With `ext`
// (a Wilson step, whose update turns the solution into the real step's
// increment) the imposed value is the extended increment that gives it.
void DISBC(const GlobalSystem& g, const SolveSlices& z, const HistoryView& dis, float TM, float SCALE,
           const procedure::ExtendedStep* ext = nullptr);
// VELBC: the prescribed velocities at TM (hold: a zero increment).
void VELBC(const Gruv2D& s, const GlobalSystem& g, const SolveSlices& z, const HistoryView& vel, float TM, bool hold);
// SETBACCL: the base motion at TM (directions 1, 2; the X records on units
// 997-999), its velocities into the half-space words.
void SETBACCL(Gruv2D& s, procedure::BaseMotion& b, const HistoryView& acc, float TM);
// The base motion of a step as the node printers take it (directions 1, 2).
output::BaseMotion printed_motion(const procedure::BaseMotion& b);
// COMBACCL: load(e) = -BACC(d) mass(e) at the equations of code columns 1, 2.
void COMBACCL(const procedure::BaseMotion& b, const SolveSlices& z, float* R, double* RDB, const float* XM,
              const double* XMDB, std::int32_t IOPTDB);

// MBCODE at the start of cycle KCHG: the changed codes negated, the tied
// nodes' codes from their masters, the equations of the force, displacement,
// velocity and transmitting-boundary records renewed, every present
// element's record rewritten with its new equation words; unit 3 then reads
// the new records and unit 888 holds the records from before the change.
void MBCODE(Gruv2D& s, SolveSlices& z);

}  // namespace solver::plane
