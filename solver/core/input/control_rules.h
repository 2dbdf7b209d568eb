// Rules of the control records that both solver inputs share: the Rayleigh
// pair from two frequencies and the time-step table (READNDT).
#pragma once

#include "solver/core/input/input_context.h"
#include "solver/core/runctl/blocks.h"

namespace solver::input {

// The Rayleigh pair (a, b) per unit damping ratio: w1 = 2 pi f1 (2 pi =
// 6.2831855); for f3 > 0 w3 is the smallest odd multiple (2n + 1) w1 that
// reaches 2 pi f3, n = int((f3 / f1 - 1) 0.5 + 0.99999); for f3 < 0 w3 =
// 2 pi |f3|; a = 2 w1 w3 / (w1 + w3), b = 2 / (w1 + w3). w3_out receives w3.
void rayleigh_rule(float f1, float f3, float& a, float& b, float* w3_out = nullptr);

// READNDT on the context's unit: the table's flag (non-zero: rows start at
// times, else at cycles), t.NDTTAB rows of four values, the step-list length
// and the list; when the table starts at 0 the step of the first cycles goes
// to DT (type 0 or 1 the row's value, type 2 an entry of the list, any other
// type ends the run " ITYPE = ... IS NOT AVAILABLE IN FINDDT ").
void READNDT(const InputContext& in, runctl::TSTEPT& t, float& DT);

// The step record's adjustments: IRFORG keeps IREFRM as read; ITMAX is at
// least 1, and at least 2 with ICONV -1; TOLER not above 0 becomes 0.001,
// XSCALE 0 becomes 1.0, PATM 0 becomes 6894.8.
void step_defaults(runctl::STEPCT& st);

// The iteration-range table (IRANGE > 0: NIRNG, then pairs) and the
// re-formation-range table (KRANGE > 0: NKRNG, then triples).
void read_range_tables(const InputContext& in, runctl::STEPCT& st);

// The damping words after the last control record, with the ratio `rd` it
// read: ADAMP and BDAMP by the Rayleigh rule when rd is 0 and FREQ1 > 0,
// FREQ3 not 0 (the trace lines " FREQ1  = " and " FREQ3N = "), else 0;
// RDORG = RDAMP = rd. In run 1 a zero rd takes the stage's ratio, mode count
// and analysis code when the stage ratio is positive, and NSYM 2 becomes 1
// under a positive RDAMP.
void damping_words(runctl::TIMDBG& d, runctl::DAMPNG& dp, const runctl::STAGEC& sg, runctl::EIGPAR& eig, int runno,
                   float rd, std::int32_t& ianal, std::int32_t& nsym);

}  // namespace solver::input
