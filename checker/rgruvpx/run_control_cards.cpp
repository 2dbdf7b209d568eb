// Card 1.1, the title line, groups 3.1 and 3.2 and card 4.1 of the main file.
// Each card is read twice, from the second copy on unit 3 and then from the
// card source on unit 5; the unit-5 read gives the values that are checked
// and written.
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/cards/run_control.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

using cards::ival;

void run_control_cards(State& s) {
  PassState& p = s.pass;
  float v[6] = {};

  trace::WDEBUG(3, 1);
  v[1] = 5.0f;
  cards::read_both("1.1", 1, 2, v);
  write_ints({ival(v[0])});

  cards::title_both();

  cards::read_both("3.1.1", 5, 5, v);
  p.nmage = ival(v[0]);
  p.iquad = ival(v[3]);
  p.nstep = ival(v[1]);
  if (v[4] == 0.0f) v[4] = 1.0E-5f;
  cards::write_checked(U_DECK, 5, "(I9,1X,3(I5,1X),E12.5)", "(I11,1X,3(I11,1X),E12.5)", p.nmage, ival(v[1]),
                       ival(v[2]), p.iquad, v[4]);
  // The pre-processor and the solver test NMAGE and IRANGE on "1 or more"
  // where the checker tests "not 0".
  cards::check_not_negative(U_DECK_IN, "3.1.1", "NMAGE", p.nmage, 311);
  // The run is its NSTEP load steps: with none it computes nothing.
  if (ival(v[1]) < 1)
    refuse("3.1.1", fio::iwrite("(' NSTEP = ',I11,' must be 1 or more ')", ival(v[1])), 311, U_DECK_IN);
  // The pre-processor knows the mid-side node switch as 0 or 1 only.
  if (p.iquad != 0 && p.iquad != 1)
    refuse("3.1.1", fio::iwrite("(' IQUAD = ',I11,' is not 0 or 1 ')", p.iquad), 311, U_DECK_IN);

  v[5] = 1.0f;
  cards::read_both("3.1.2", 5, 6, v);
  // MAXCYCL, NFDRIFT and NITER: 0 stands for 1; a count below 0 has no
  // meaning (the pre-processor would take it as 1 without a word).
  static constexpr const char* kCounts[3] = {"MAXCYCL", "NFDRIFT", "NITER"};
  for (int k = 0; k < 3; ++k) cards::check_not_negative(U_DECK_IN, "3.1.2", kCounts[k], ival(v[k]), 312);
  for (int k = 0; k < 3; ++k)
    if (v[k] == 0.0f) v[k] = 1.0f;
  p.toler = v[4] > 0.0f ? v[4] : 0.001f;
  cards::write_checked(U_DECK, 6, "(4(I5,1X),2(E12.5,1X))", "(4(I11,1X),2(E12.5,1X))", ival(v[0]), ival(v[1]),
                       ival(v[2]), ival(v[3]), v[4], v[5]);

  cards::read_both("3.1.3", 2, 2, v);
  p.irange = ival(v[0]);
  cards::write_checked(U_DECK, 2, "(4(I5,1X),2(E12.5,1X))", "(4(I11,1X),2(E12.5,1X))", p.irange, ival(v[1]));
  cards::check_not_negative(U_DECK_IN, "3.1.3", "IRANGE", p.irange, 313);
  trace::WDEBUG(4, 1);

  if (p.irange != 0) {
    cards::read_both("3.2.1", 1, 1, v);
    const int n = ival(v[0]);
    write_ints({n});
    for (int i = 0; i < n; ++i) {
      cards::read_both("3.2.2.1", 2, 2, v);
      write_reals(v, 2);
    }
  }

  // Card 4.1 and the records of the main copy through it, for the rewrite.
  p.numnp = cards::node_count_card(p.nrec41);
  p.keydim.mesh.numnp = p.numnp;
}

}  // namespace checkerpx
