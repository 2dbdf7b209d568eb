// The 2D printers as the analysis procedure calls them: the views of one
// run's blocks and slices that DPRINT, DVAPR, SPRINT and the element history
// records read.
#pragma once

#include <cstdint>

#include "solver/core/output/run_print.h"
#include "solver/plane/output/displacement.h"
#include "solver/plane/output/element_history.h"
#include "solver/plane/output/stress_print.h"
#include "solver/plane/runctl/blocks.h"
#include "solver/plane/runctl/run_loop.h"

namespace solver::plane {

class RunPrinters {
 public:
  RunPrinters(const Gruv2D& s, const SolveSlices& z);

  // The motion table of the truss pass (TRUSS_DISP; empty until it fills it).
  EmbeddedNodes embedded;

  // DISPLT.DAT block at time of cycle NCL with the cycle's base motion.
  void displacements(float time, std::int32_t NCL, const BaseMotion& base) const;
  // THDIS.DAT node records of a history step (the caller has written the
  // time record).
  void node_histories(std::int32_t NCL, const BaseMotion& base) const;
  // The stress print of the state on the given state unit (10 or 11).
  void stresses(int state_unit, float time, std::int32_t NCL) const;
  // The THSTR.DAT record of continuum element IEL (CSTRSP) or truss IEL
  // (TSTRSP) from the given state unit's half, with the dead flag.
  void element_history(std::int32_t IEL, int state_unit, std::int32_t dead) const;

  NodePrint node_print(std::int32_t NCL, const BaseMotion& base) const;
  MotionVectors vectors() const;
  StressPrint stress_print(std::int32_t NCL) const;

 private:
  const Gruv2D& s_;
  const SolveSlices& z_;
};

}  // namespace solver::plane
