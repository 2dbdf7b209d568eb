// The printers as the analysis procedure calls them: the views of one run's
// blocks and slices that DPRINT, DVAPR and SPRINT read, with the inverse of
// the GRUV_JNTE node list built once per run.
#pragma once

#include <cstdint>

#include "solver/core/output/displacement.h"
#include "solver/core/output/element_history.h"
#include "solver/core/output/ordered_print.h"
#include "solver/core/output/stress_print.h"
#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/run_loop.h"

namespace solver::output {

// What the printers of both families take alike from a run's slices (the
// vector slots 3 to 5 U, V, A in both precisions; the node codes and the
// GRUV_JNTE list): the solution vectors, and a node view's slices with the
// cycle's base motion and embedded-node table.
template <class Slices>
MotionVectors motion_vectors(const Slices& z) {
  return {z.VEC[2], z.VEC[3], z.VEC[4], z.DVEC[2], z.DVEC[3], z.DVEC[4]};
}
template <class Slices>
void node_slices(NodePrint& np, const Slices& z, const BaseMotion& base, const EmbeddedNodes& embedded) {
  np.NODCOD = z.NODCOD;
  np.NODE_LIST = z.NODE_LIST;
  np.base = base;
  np.embedded = embedded.node.empty() ? nullptr : &embedded;
}

class RunPrinters {
 public:
  RunPrinters(const runctl::Gruv3D& s, const runctl::SolveSlices& z);

  // The motion table of the truss pass (empty until that pass fills it).
  EmbeddedNodes embedded;

  // DISPLT.DAT block at time (unit 8) of cycle NCL with the step's base motion.
  void displacements(float time, std::int32_t NCL, const BaseMotion& base) const;
  // THDIS.DAT node records of a history step (unit 14); the caller has
  // written the step's time record.
  void node_histories(std::int32_t NCL, const BaseMotion& base) const;
  // The stress print of one print time from state set slot (10 or 11).
  void stresses(std::int32_t slot, float time, std::int32_t NCL) const;
  // The THSTR.DAT group of element IEL (unit 13) from state set slot; the
  // caller has written the step's time record. The second form holds the
  // records in out (it reads only the element's record and state, so it
  // may run on the element's thread).
  void element_history(std::int32_t IEL, std::int32_t slot, std::int32_t NCL) const;
  void element_history(Records& out, std::int32_t IEL, std::int32_t slot, std::int32_t NCL) const;

  NodePrint node_print(std::int32_t NCL, const BaseMotion& base) const;
  MotionVectors vectors() const;
  StressPrint stress_print(std::int32_t NCL) const;
  const NodeInverse& nodes() const { return nodes_; }

 private:
  const runctl::Gruv3D& s_;
  const runctl::SolveSlices& z_;
  NodeInverse nodes_;
};

}  // namespace solver::output
