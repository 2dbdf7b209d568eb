// The main program of the PX solver (GruvPXx, GruvPXL, GruvPXw and the
// test build GruvPXt differ only in the array sizes): start-up, the reading
// of GVPXIP.DAT, the storage plan, the load-step procedure behind the
// Analysis seam, and the end of the run through PROGRAMEND.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "solver/px/band/band_solver.h"
#include "solver/px/runctl/blocks.h"
#include "solver/px/runctl/element_words.h"

namespace solver::px {

// The sizes of the three work arrays (words).
struct Sizes {
  std::int64_t IDIM = 9'400'000, RDIM = 9'400'000, DDIM = 22'000'000;
};

// The 31 arguments of the load-step procedure SOLVE, in their order. BAND
// and ROWBUF1 start at the same word: in core only BAND is used, out of
// core only the two row buffers.
struct SolveSlices {
  std::span<std::int32_t> ID;  // ID(NUMNP, 5): equation numbers
  std::span<float> X, Y;
  std::span<std::int32_t> ITYPE, NAC, NDAC;
  std::span<std::int32_t> LOADI;  // LOADI(3, NLOAD)
  std::span<std::int32_t> NPTCH;
  std::span<float> LOADV;
  std::span<double> BAND, ROWBUF1, ROWBUF2;
  std::span<std::int32_t> IEXT;
  std::span<double> RHS;
  std::span<float> U, DU;
  std::int32_t NEQ = 0, MBAND = 0, NUMNP = 0, NUMEL = 0, NLOAD = 0;
  std::span<float> LHTAB, LHSTEP;
  std::int32_t NUMLH = 0, NSOL = 0;
  std::span<std::int32_t> ICHAN;
  std::int32_t NUMMCH = 0;
  std::span<float> CURVE;  // CURVE(3, JMAX, MXMCH)
  std::int32_t JMAX = 0;
  std::span<std::int32_t> JNMAP;
  std::int32_t IJOINT = 0;
};

// What the element loop hands an element pass (the continuum, beam and
// truss passes take these arguments of their lists; the rest is in
// SolveSlices and the run's blocks: PXITER for KSTEP, ITER, IREF, PXCHAN
// for the channel factors). A pass reads the element's record from
// record_unit, its state from old_unit when IPASS is 1, writes its state to
// new_unit, and assembles through ASMBL into `band` and slices->RHS (matrix
// and vector when IREF is 0, else the vector) the element's force vector
// from slices->DU, the increment of the last solution.
struct ElementCall {
  std::int32_t NEL = 0;     // the element (NELCUR)
  std::int32_t IPASS = 0;   // 0 in the run's first element pass
  std::int32_t KACT = 0;    // activity change code
  std::int32_t KOPASS = 0;  // in-situ switch of the continuum pass
  std::int32_t record_unit = 9, old_unit = 10, new_unit = 11;
  SolveSlices* slices = nullptr;
  const BandStore* band = nullptr;
  // On the element loop's threads: the pass's work area (0 on the calling
  // thread) and the element's words: the record and old state read by the
  // loop, the new state and the ASMBL calls left for it, and the element's
  // channel block in place of PXCHAN (the beam pass leaves its channel
  // words there). Null: the pass reads and writes the units and PXCHAN.
  int lane = 0;
  ElementWords* held = nullptr;
  PXCHAN* chan = nullptr;
  RecordIO io() const { return RecordIO{record_unit, old_unit, new_unit, held}; }
};

// The element routines by kind; an empty one is not built. A continuum
// element with a negative unit weight is a joint: it needs the continuum
// pass and the joint routine. The element loop passes an element without
// data (negative kind) through itself, so a pass sees only elements with
// data.
struct ElementPasses {
  using Pass = std::function<void(GruvPX&, ElementCall&)>;
  Pass continuum, joint, beam, truss;
  // Set when the passes also run on the element loop's threads (on held
  // elements, ElementCall::held): called on the calling thread before such
  // a loop with the loop's first call (IPASS, KOPASS) and the number of
  // lanes, to set up the work areas 1 to lanes. Empty: the loop runs its
  // elements in order on the calling thread.
  using Lanes = std::function<void(GruvPX&, const ElementCall&, int lanes)>;
  Lanes lanes;
};

// The result printers of the load-step procedure: the element results of a
// listed step (SPRINT) and the element histories (PTHSTR), both from the
// element-record file and the new-state file (PXCTRL NTNEW) right after an
// element pass; the displacements of a listed step (DPRINT, with the
// truss-node list of PXITER) and the node histories (PTHDIS) at the end of
// a print step. Each prints only when KPRINT is 0; an empty one prints
// nothing.
struct Printers {
  using Print = std::function<void(GruvPX&, const SolveSlices&)>;
  Print SPRINT, PTHSTR, DPRINT, PTHDIS;
};

// The load-step procedure. Without it the run ends through the fatal path
// after the input is read, saying the analysis is missing.
struct Analysis {
  std::function<void(GruvPX&, SolveSlices&, const ElementPasses&)> solve;
};

// The slices of the run's work arrays, in the order SOLVE takes them.
SolveSlices solve_slices(GruvPX& s);

// An element with data whose routine is not built is refused (the first in
// element order): " ELEMENT NUMBER n OF KIND k:" and " ITS ELEMENT ROUTINE
// IS NOT AVAILABLE", a joint " JOINT ELEMENT NO : n IS NOT AVAILABLE".
void check_element_routines(const GruvPX& s, const ElementPasses& passes);

// The whole program: start-up, reading, storage plan, SOLVE, end. Returns
// after a normal end; any error ends through PROGRAMEND (platform::Stop).
void run(GruvPX& s, const Sizes& sizes, const Analysis& analysis, const ElementPasses& passes);

}  // namespace solver::px
