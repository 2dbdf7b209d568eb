// The element loop of every iteration (ELPAC): the channel factors and the
// activity change of each element, its pass from the pass table, the
// element results that are due, and the swap of the two state files; the
// dump routines IDATA, RDATA, WDATA.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "solver/px/band/band_solver.h"
#include "solver/px/runctl/run.h"

namespace solver::px {

struct ElementThreads;

// SOLVE's words that live across iterations and steps.
struct LoopState {
  std::int32_t IPASS = 0;   // 0 until the end of the run's first iteration
  std::int32_t ICONV = 0;   // 1: the step counts as converged
  std::int32_t IEXCAV = 0;  // 1: an element is removed in this step
  std::int32_t KOPASS = 0;  // the in-situ switch of this iteration
  // The next entries of IPSTEP for the element and the displacement output.
  std::size_t element_output = 0, displacement_output = 0;
  // The element loop's threads and the elements they hold, made at the
  // first loop that can run on them.
  std::shared_ptr<ElementThreads> threads;
};

// Whether `step` is listed in the first NTIME entries of IPSTEP at or after
// `index`: entries below it are passed over (an entry out of order, or one
// whose step printed nothing), and a match moves the index past every
// repeat of it.
bool listed_step(const std::vector<std::int32_t>& IPSTEP, std::int32_t NTIME, std::size_t& index, std::int32_t step);

// One element pass over every element in order (units rewound first); in
// the first iteration of a step after the first, the element results and
// histories of the step just finished; then NTOLD and NTNEW are swapped,
// except in iteration 2 of an unconverged step under MNEWRP -1. A pass that
// meets an element matrix outside the band, a zero Jacobian or a load
// history that does not cover the step ends the run naming the element.
// With passes that run on threads (ElementPasses::lanes), more than one
// thread and no element trace, the passes run on the threads over runs of
// elements whose records and old states are read here in element order;
// their new states are written and their ASMBL calls replayed in element
// order, so the files, the band and RHS are the same on any thread count,
// and an element that ends the run ends it as on one thread (the lowest
// such element, with the same message).
void ELPAC(GruvPX& s, SolveSlices& z, const ElementPasses& passes, const Printers& printers, const BandStore& band,
           LoopState& st);

// One line per entry on unit 66 (..\T66.DAT): "(' I = ',I5,' IDATA = ',I10)",
// and list-directed " I = ", i, " RDATA = " (" WDATA = "), A(i).
void IDATA(const std::int32_t* IA, std::int32_t N);
void RDATA(const float* A, std::int32_t N);
void WDATA(const double* A, std::int32_t N);

}  // namespace solver::px
