/*
 * Divides the integer, real and double work arrays into consecutive slices by computing 1-based
 * starts in PXPART. first_partition lays out what can be sized from the control counts,
 * choose_storage settles where the band matrix lives, and second_partition appends everything that
 * depends on NEQ. Element 0 of each start table holds that array's need, which needs_fit tests
 * after either partition.
 */
#include "solver/px/runctl/storage_plan.h"

#include "runtime/fio/fio.h"
#include "solver/px/runctl/end_of_run.h"

namespace solver::px {

// Each start is the previous start plus that slice's length. With 100 nodes, 80 elements and no
// joints, I[2] and I[3] are both 501 and I[4] is 581.
void first_partition(GruvPX& s) {
  const PXCTRL& c = s.ctrl;
  PXPART& p = s.part;
  const std::int64_t numnp = c.NUMNP, numel = c.NUMEL;
  p.I[1] = 1;
  p.I[2] = p.I[1] + 5 * numnp;
  p.I[3] = p.I[2] + (c.IJOINT != 0 ? numnp : 0);
  p.I[4] = p.I[3] + numel;
  p.I[5] = p.I[4] + numel;
  p.I[6] = p.I[5] + numel;
  p.I[7] = p.I[6] + numel;
  p.I[8] = p.I[7] + 5 * static_cast<std::int64_t>(c.NLOAD);
  p.I[9] = p.I[8] + c.MXMCH;
  p.I[0] = p.I[9];
  p.R[1] = 1;
  p.R[2] = p.R[1] + numnp;
  p.R[3] = p.R[2] + numnp;
  p.R[4] = p.R[3] + c.NLOAD;
  p.R[0] = p.R[4];
  p.D[1] = 1;
  p.D[0] = p.D[1];
}

void choose_storage(GruvPX& s) {
  PXPART& p = s.part;
  const std::int64_t neq = s.ctrl.NEQ, mband = s.ctrl.MBAND;
  // The same sum second_partition puts in D[0] for the in-core case. For NEQ 100000 and DDIM
  // 22000000, MBAND 218 needs 21900001 words and stays in core; 219 needs 22000001 and goes out.
  const bool in_core = (mband + 1) * neq + 1 <= p.DDIM;
  p.NSOL = in_core ? 0 : 1;
  const int ioc = in_core ? 0 : 2;
  s.titl.LINE2 = in_core ? "  IN-CORE SOLUTION " : "  OUT-OF-CORE SOLUTION ";
  s.titl.LINE2.resize(80, ' ');
  s.titl.MASP = 1000 + 100 * ioc + 10 * 0 + 1;
}

void second_partition(GruvPX& s) {
  const PXCTRL& c = s.ctrl;
  PXPART& p = s.part;
  const std::int64_t neq = c.NEQ, mband = c.MBAND;
  // Out of core only two rows are held, so the need falls to 1 + 2 * MBAND + NEQ.
  p.D[2] = p.NSOL == 0 ? 1 + mband * neq : 1 + 2 * mband;
  p.D[0] = p.D[2] + neq;
  p.I[0] = p.I[9] + neq;
  p.R[5] = p.R[4] + neq;
  p.R[6] = p.R[5] + neq;
  p.R[7] = p.R[6] + (static_cast<std::int64_t>(c.NUMLH) + 1) * c.NUMSP;
  p.R[8] = p.R[7] + c.NUMSP;
  p.R[0] = p.R[8] + (s.step.NUMMCH != 0 ? 3 * static_cast<std::int64_t>(c.JMAX) * c.MXMCH : 0);
}

bool needs_fit(const PXPART& p) { return p.RDIM >= p.R[0] && p.IDIM >= p.I[0] && p.DDIM >= p.D[0]; }

void dimension_report(const PXPART& p, const PXTRCE& d) {
  // DBGFIL can stay 1 at levels where startup opened no listing, so the unit is tested as well.
  const bool listing = d.DBGFIL == 1 && fio::is_open(LISTING_UNIT);
  auto out = [&](bool to_error_file, const char* fmt, auto... v) {
    fio::fwrite(fio::CONSOLE, fmt, v...);
    if (to_error_file) fio::fwrite(992, fmt, v...);
    if (listing) fio::fwrite(LISTING_UNIT, fmt, v...);
  };
  out(false, "('Information on array dimensions',/)");
  out(true,
      "(' Maximum real dimension set in program --------- = ',I10,/,"
      "' Required real dimension ----------------------- = ',I10,/,"
      "' Maximum integer dimension set in program ------ = ',I10,/,"
      "' Required integer dimension -------------------- = ',I10,/)",
      p.RDIM, p.R[0], p.IDIM, p.I[0]);
  out(true,
      "(' Max. double pr. dimension set in program ------ = ',I10,/,"
      "' Required double precision dimension ----------- = ',I10,/)",
      p.DDIM, p.D[0]);
  fio::flush(992);
}

}  // namespace solver::px
