/*
 * Drives one PX run from opening its units to the final status. run allocates three work arrays,
 * has the control counts read, and plans storage twice: first for the node and element tables,
 * then for the solution vectors and band matrix once the equation count is known. solve_slices
 * turns the planned starts into spans, which the readers fill and the load-step procedure
 * receives. These steps share the GruvPX object and depend on their order. A model too large for
 * the arrays leaves through refuse_dimensions, a failed start-up check through fatal.
 */
#include "solver/px/runctl/run.h"

#include <algorithm>
#include <new>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/runctl/program.h"
#include "solver/core/runctl/trace.h"
#include "solver/px/input/control_input.h"
#include "solver/px/input/element_input.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/input/load_blocks.h"
#include "solver/px/runctl/storage_plan.h"

namespace solver::px {

namespace {

constexpr const char* DEBUG_FILE = "C:\\GRUV\\KV\\KVDATA\\DEBUG\\Gruv_PX.dat";
constexpr const char* PROGRAM_FILE = "C:\\GRUV\\KV\\KVDATA\\PROGRAM.DAT";

// A start-up file the run cannot do without.
void require(const char* file, const char* what) {
  if (!fio::exists(file))
    fatal(std::string(" ") + what + " " + file + " IS MISSING\n NO RUN IS STARTED");
}

// A small start-up file read list-directed; a bad value ends the run through
// the fatal path naming the file.
template <class... A>
void read_setting(int unit, const char* file, const char* what, A&... a) {
  require(file, what);
  fio::open(unit, file, fio::Status::Old);
  try {
    fio::lread(unit, a...);
  } catch (const fio::IoError& e) {
    // The unit is closed on the failing path too, before the message ends the run; e still holds
    // its text afterwards.
    fio::close(unit);
    fatal(std::string(" ") + what + " " + file + " CANNOT BE READ:\n " + e.what());
  }
  fio::close(unit);
}

void startup(GruvPX& s) {
  // The reset comes first because the next line takes IERRU from it, and end_run later judges the
  // run by the IERR it starts from.
  s.unit = PXUNIT{};
  fio::open(s.unit.IERRU, "ERROR.TMP", fio::Status::Replace);
  // The thread setting as every solver takes it (the band solution itself
  // runs on one thread).
  if (const std::string t = runctl::thread_setting_refusal(); !t.empty()) fatal(t);
  PXTRCE& d = s.trce;
  read_setting(LABEL_UNIT, DEBUG_FILE, "THE DEBUG CONTROL FILE", d.DBGLEV, d.DBGNCL, d.DBGFIL, d.DBGCNV, d.DBGNEL);
  // The sign of the level is moved into DBGDET: -3 becomes DBGLEV 3 with DBGDET 1. Negating a
  // 16-bit value yields an int, hence the cast back.
  if (d.DBGLEV < 0) {
    d.DBGDET = 1;
    d.DBGLEV = static_cast<std::int16_t>(-d.DBGLEV);
  } else {
    d.DBGDET = 0;
  }
  if (d.DBGLEV == 1 && d.DBGFIL == 1) fio::open(LISTING_UNIT, "Gruv_PX.deb", fio::Status::Replace);
  // At level 0 the listing was not opened, so DBGFIL is cleared to keep end_run and
  // dimension_report off that unit.
  if (d.DBGLEV == 0) d.DBGFIL = 0;
  d.DBGBEG = d.DBGEND = d.RING = 0;
  read_setting(PROGRAM_UNIT, PROGRAM_FILE, "THE PRODUCT CODE FILE", s.titl.KPROD);
  d.ELTIME = 0;
  runctl::start_clock(d);
  // The four scratch unit numbers must already stand in s.ctrl here, since DREAD runs only after
  // startup.
  const PXCTRL& c = s.ctrl;
  for (const auto& [unit, name] : {std::pair{c.NTREC, "T9.TMP"}, std::pair{c.NTCOPY, "T15.TMP"},
                                   std::pair{c.NTOLD, "T10.TMP"}, std::pair{c.NTNEW, "T11.TMP"}})
    fio::open(unit, name, fio::Status::Unknown, fio::Form::Unformatted);
  require("GVPXIP.DAT", "THE SOLVER INPUT FILE");
  fio::open(INPUT_UNIT, "GVPXIP.DAT", fio::Status::Old);
  static constexpr std::pair<int, const char*> results[] = {
      {6, "..\\T6.DAT"},     {66, "..\\T66.DAT"},     {1, "..\\BEAMSF.DAT"}, {2, "..\\BEAMSS.DAT"},
      {3, "..\\RBARSS.DAT"}, {4, "..\\CONTSS.DAT"},   {40, "..\\CONTSSN.DAT"}, {7, "..\\DISPLT.DAT"},
      {12, "..\\TRUSS.DAT"}};
  for (const auto& [unit, name] : results) fio::open(unit, name, fio::Status::Unknown);
}

// Records the sizes in PXPART before allocating, because choose_storage and needs_fit compare the
// model's needs with these values and not with the arrays themselves.
void allocate(GruvPX& s, const Sizes& z) {
  PXPART& p = s.part;
  p.IDIM = z.IDIM, p.RDIM = z.RDIM, p.DDIM = z.DDIM;
  try {
    s.IWORK.allocate(p.IDIM);
    s.RWORK.allocate(p.RDIM);
    s.DWORK.allocate(p.DDIM);
  } catch (const std::bad_alloc&) {
    fatal(" THE WORK ARRAYS OF THIS BUILD CANNOT BE ALLOCATED\n NO RUN IS STARTED");
  }
}

// The end of every run (also a refused one): beeps, files, status.
void end_run(GruvPX& s) {
  if (s.step.IBATCH < 0) {
    // Widened before the sign change so that the lowest integer cannot overflow. IBATCH -11 gives
    // 11 beeps, -500 is held at 100.
    const long long n = std::min(-static_cast<long long>(s.step.IBATCH), 100LL);
    for (long long i = 0; i < n; ++i) platform::beep(100, 500);
  }
  CLOSE_FILES();
  if (s.trce.DBGFIL == 1) fio::close(LISTING_UNIT);
  // A refused model arrives with IERR 1 and so gets no success line; PROGRAMEND receives the code
  // either way.
  if (s.unit.IERR == 0) {
    fio::lwrite(s.unit.IERRU, "Program is finished successfully");
    fio::flush(s.unit.IERRU);
  }
  PROGRAMEND(s.unit.ISTAT, s.unit.IERRU, s.unit.IERR);
}

// A model the arrays cannot hold: the report, then the end with status 1
// (SOLVE is not called).
void refuse_dimensions(GruvPX& s) {
  dimension_report(s.part, s.trce);
  s.unit.IERR = 1;
  end_run(s);
}

}  // namespace

// The starts in PXPART count from 1. The spans keep the starts and counts of the moment of the
// call, so they must be cut again after a partition or NEQ changes. Counts are widened to 64 bits
// before they are multiplied.
SolveSlices solve_slices(GruvPX& s) {
  const PXCTRL& c = s.ctrl;
  const PXPART& p = s.part;
  const std::int64_t numnp = c.NUMNP, numel = c.NUMEL, neq = c.NEQ, mband = c.MBAND;
  SolveSlices z;
  z.ID = s.IWORK.slice(p.I[1], 5 * numnp);
  // Without joints the map has no words and the span is empty; CURVE below is treated the same way
  // when NUMMCH is 0.
  z.JNMAP = s.IWORK.slice(p.I[2], c.IJOINT != 0 ? numnp : 0);
  z.ITYPE = s.IWORK.slice(p.I[3], numel);
  z.NAC = s.IWORK.slice(p.I[4], numel);
  z.NDAC = s.IWORK.slice(p.I[5], numel);
  z.ICHAN = s.IWORK.slice(p.I[6], numel);
  z.LOADI = s.IWORK.slice(p.I[7], 3 * static_cast<std::int64_t>(c.NLOAD));
  z.NPTCH = s.IWORK.slice(p.I[8], c.MXMCH);
  z.IEXT = s.IWORK.slice(p.I[9], neq);
  z.X = s.RWORK.slice(p.R[1], numnp);
  z.Y = s.RWORK.slice(p.R[2], numnp);
  z.LOADV = s.RWORK.slice(p.R[3], c.NLOAD);
  z.U = s.RWORK.slice(p.R[4], neq);
  z.DU = s.RWORK.slice(p.R[5], neq);
  z.LHTAB = s.RWORK.slice(p.R[6], (static_cast<std::int64_t>(c.NUMLH) + 1) * c.NUMSP);
  z.LHSTEP = s.RWORK.slice(p.R[7], c.NUMSP);
  z.CURVE = s.RWORK.slice(p.R[8], s.step.NUMMCH != 0 ? 3 * static_cast<std::int64_t>(c.JMAX) * c.MXMCH : 0);
  // Words between the band start and RHS: MBAND * NEQ in core, 2 * MBAND out of core. With MBAND
  // 50 out of core, the row buffers take words 1 to 50 and 51 to 100, and RHS starts at 101.
  const std::int64_t d1 = p.D[2] - p.D[1];
  z.BAND = s.DWORK.slice(p.D[1], d1);
  z.ROWBUF1 = s.DWORK.slice(p.D[1], std::min(mband, d1));
  // A small in-core model may lack room for a second row: MBAND 3 and NEQ 1 give d1 = 3, below 6,
  // so the span stays empty instead of running into RHS.
  z.ROWBUF2 = d1 >= 2 * mband ? s.DWORK.slice(p.D[1] + mband, mband) : std::span<double>{};
  z.RHS = s.DWORK.slice(p.D[2], neq);
  z.NEQ = c.NEQ, z.MBAND = c.MBAND, z.NUMNP = c.NUMNP, z.NUMEL = c.NUMEL, z.NLOAD = c.NLOAD;
  z.NUMLH = c.NUMLH, z.NSOL = p.NSOL, z.NUMMCH = s.step.NUMMCH, z.JMAX = c.JMAX, z.IJOINT = c.IJOINT;
  return z;
}

void check_element_routines(const GruvPX& s, const ElementPasses& passes) {
  const InputNotes& n = s.notes;
  std::int32_t nel = 0, kind = 0;
  bool joint = false;
  auto refuse = [&](bool built, std::int32_t e, std::int32_t k, bool j = false) {
    if (built || e == 0) return;
    // Keeps the lowest element number. If continuum element 12 and beam element 5 both lack a
    // routine, 5 replaces 12 and is reported as kind 2. On a tie the earlier call stands.
    if (nel == 0 || e < nel) nel = e, kind = k, joint = j;
  };
  refuse(static_cast<bool>(passes.continuum), n.first[1], 1);
  refuse(static_cast<bool>(passes.joint), n.first_joint, 1, true);
  refuse(static_cast<bool>(passes.beam), n.first[2], 2);
  refuse(static_cast<bool>(passes.truss), n.first[3], 3);
  // Relies on fatal not returning, otherwise a joint would also reach the general message below.
  if (nel != 0 && joint) fatal(fio::iwrite("(' JOINT ELEMENT NO : ',I6,' IS NOT AVAILABLE')", nel));
  if (nel != 0)
    fatal(fio::iwrite("(' ELEMENT NUMBER ',I8,' OF KIND ',I5,':',/,' ITS ELEMENT ROUTINE IS NOT AVAILABLE')", nel, kind));
}

void run(GruvPX& s, const Sizes& sizes, const Analysis& analysis, const ElementPasses& passes) {
  // Done before startup, which itself opens nine of these eleven files.
  runctl::remove_earlier_results({"..\\DISPLT.DAT", "..\\THSTR.DAT", "..\\THDIS.DAT", "..\\CONTSS.DAT",
                                  "..\\CONTSSN.DAT", "..\\BEAMSF.DAT", "..\\BEAMSS.DAT", "..\\RBARSS.DAT",
                                  "..\\T6.DAT", "..\\TRUSS.DAT", "..\\T66.DAT"});
  startup(s);
  allocate(s, sizes);
  PXTRCE& d = s.trce;
  PXCTRL& c = s.ctrl;
  PXPART& p = s.part;
  trace_step(d, " B CALL DREAD IN GRUVPX: ELTIME = ");
  DREAD(s);
  trace_step(d, " A CALL DREAD IN GRUVPX: ELTIME = ");
  first_partition(s);
  // The first partition must fit before RNODE fills it.
  if (!needs_fit(p)) return refuse_dimensions(s);
  {
    // Only node and element slices are used in this block; the starts of the solution vectors and
    // the band are not planned yet. The scope ends before the second partition so these spans
    // cannot be reused.
    SolveSlices z = solve_slices(s);
    c.NEQ = RNODE(z.ID, z.X, z.Y, c.NUMNP);
    trace_step(d, " A CALL RNODE IN GRUVPX: ELTIME = ");
    if (c.IJOINT == 1) RDJNT(z.JNMAP, c.NUMNP);
    RELEM(s, ElementSlices{z.ID, z.X, z.Y, z.ITYPE, z.NAC, z.NDAC, z.ICHAN});
    trace_step(d, " A CALL RELEM IN GRUVPX: ELTIME = ");
  }
  // Needs the NEQ that RNODE returned, and must precede WRITE_LABEL because it sets the title line
  // and MASP.
  choose_storage(s);
  WRITE_LABEL(s, LABEL_UNIT, 1);
  fio::lwrite(fio::CONSOLE, p.NSOL == 0 ? " IN-CORE SOLUTION " : " OUT-OF-CORE SOLUTION : USE RAM-DISK ");
  // Each direct-access record has room for one row of MBAND doubles, 400 bytes for MBAND 50.
  if (p.NSOL == 1)
    fio::open(STIFF_UNIT, "STIFF.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, 8 * c.MBAND);
  // Leaves the node and element starts where they were, so what RNODE and RELEM stored stays
  // valid.
  second_partition(s);
  if (!needs_fit(p)) return refuse_dimensions(s);
  // R[6] and R[7] get their values in second_partition, so these copies cannot be taken earlier.
  p.LHTAB = p.R[6], p.LHSTEP = p.R[7], p.NUMLH = c.NUMLH, p.NUMSP = c.NUMSP;
  SolveSlices z = solve_slices(s);
  const LoadSlices loads{z.LOADI, z.LOADV, z.LHTAB, z.LHSTEP, z.NPTCH, z.CURVE};
  read_load_block(s, loads, z.ID);
  read_channel_block(s, loads);
  read_end_record();
  check_element_routines(s, passes);
  // Tested only after the whole input is read, so input errors are reported first. Calling an
  // empty std::function would throw.
  if (!analysis.solve)
    fatal(" GVPXIP.DAT HAS BEEN READ TO ITS CLOSING 0,\n BUT THIS PROGRAM HAS NO LOAD-STEP PROCEDURE:\n"
          " THE ANALYSIS IS MISSING AND NO RESULT IS WRITTEN");
  analysis.solve(s, z, passes);
  trace_step(d, " A CALL SOLVE IN GRUVPX: ELTIME = ");
  if (s.step.IBATCH == -11) {
    runctl::ADDTIME(d);
    d.LINE = runctl::trace_record(fio::iwrite("(1X,'*****  TOTAL ELAPSED TIME = ',F8.2,' (MIN) *****')", d.ELTIME));
    runctl::DEB_GL(d, 1);
  }
  end_run(s);
}

}  // namespace solver::px
