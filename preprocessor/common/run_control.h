// The run-control cards of the 2D and 3D decks that the two drivers read
// alike: card 1.1 with the two titles, the NSTEP range of card 3.1 and the
// time-step table and range lists that follow it. Each driver's Deck holds
// them (it derives from RunControlHead) and reads the other values of cards
// 2.1 to 3.3.2 under its own names.
#pragma once

#include <string>

#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"

namespace prep {

struct RunControlHead {
  int ibatch = 0, ival2 = 0, ioptdb_card = 0, isym = 0;  // card 1.1
  std::string title1 = std::string(60, ' '), title2 = std::string(60, ' ');
  int itdt = 0, ndtlst = 0;  // the time-step table (cards 3.1.1 and 3.1.2)
  TimeStepTable dttab{};
  int nirng = 0, nkrng = 0;  // the pair and triple lists (3.1.3 to 3.1.6.1)
  PairTable irng{};
  TripleTable krng{};
};

// Card 1.1 (a symmetry choice of 3 or more taken as 0) and the two titles
// "(A60)".
void read_head_cards(RunControlHead& d);
// NSTEP of card 3.1: NSTEP + 1 and NSTEP + NRAMP are derived from it, so it
// must stay within the integer range (stop 100).
void check_nstep(int nstep);
// The time-step table when NDT is not 0, the pair list when NRG1 is not 0
// and the triple list when NRG2 is not 0.
void read_step_tables(RunControlHead& d, int ndt, int nrg1, int nrg2);

}  // namespace prep
