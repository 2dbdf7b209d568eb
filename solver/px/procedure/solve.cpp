#include "solver/px/procedure/solve.h"

#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/trace.h"
#include "solver/px/band/array_utils.h"
#include "solver/px/procedure/element_loop.h"
#include "solver/px/procedure/precision_check.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/runctl/records.h"
#include "solver/px/procedure/step_loads.h"
#include "solver/px/procedure/temperature.h"
#include "solver/px/procedure/truss_nodes.h"
#include "solver/px/procedure/updates.h"

namespace solver::px {

namespace {

// A trace line of values (list-directed) with DEB_GL(1).
template <class... A>
void trace(PXTRCE& d, const A&... a) {
  if (d.DBGLEV == 0) return;
  runctl::trace_put(d, 0, a...);
  runctl::DEB_GL(d, 1);
}
// The same with ELTIME brought up to date first and written last.
template <class... A>
void timed(PXTRCE& d, const A&... a) {
  runctl::ADDTIME(d);
  trace(d, a..., d.ELTIME);
}

constexpr const char* PROGRESS =
    "(1X,' FINISHED ',F7.2,'% AT LOAD STEP',' # ',I5,'  : ELAPSED TIME = ',F8.2,' (MIN)')";

// The progress report: console, trace, GRUVTIME.DAT.
void report_progress(GruvPX& s) {
  PXTRCE& d = s.trce;
  const std::int32_t done = s.iter.KSTEP - 1;
  runctl::ADDTIME(d);
  const float percent = 100.0f * static_cast<float>(done) / static_cast<float>(s.step.NSTEP);
  fio::fwrite(fio::CONSOLE, PROGRESS, percent, done, d.ELTIME);
  if (d.DBGLEV != 0) {
    d.LINE = runctl::trace_record(fio::iwrite(PROGRESS, percent, done, d.ELTIME));
    runctl::DEB_GL(d, 1);
  }
  d.PERCENT = percent, d.STEP = done, d.MINUTES = d.ELTIME;
  WRITE_LABEL(s, LABEL_UNIT, 2);
}

// The displacement output at the end of a print step: the truss-node list
// from the element records, the displacements of a listed step, the node
// histories.
void displacement_output(GruvPX& s, SolveSlices& z, const Printers& printers, LoopState& st) {
  const PXCTRL& c = s.ctrl;
  PXITER& it = s.iter;
  clear_truss_nodes(it.trusses);
  if (c.NTRUSS > 0) {
    fio::rewind(c.NTREC);
    std::array<std::int32_t, 60> skipped{};
    for (std::int32_t e = 1; e <= z.NUMEL; ++e) {
      const int kind = std::abs(z.ITYPE[static_cast<std::size_t>(e - 1)]);
      if (kind == 3)
        TRUSS_DISP(c.NTREC, z.NEQ, z.U, it.trusses);
      else  // a continuum or beam record passed over
        fio::uread(c.NTREC, fio::arr(skipped.data(), static_cast<std::size_t>(record_words(kind))));
    }
  }
  if (listed_step(s.step.IPSTEP, s.step.NTIME, st.displacement_output, it.KSTEP) && printers.DPRINT)
    printers.DPRINT(s, z);
  if (it.KPRINT == 0 && s.step.NHPMT > 0 && printers.PTHDIS) printers.PTHDIS(s, z);
  timed(s.trce, " A CALL DPRINT IN SOLVE: ELTIME = ");
}

// Out of core the words of DWORK after the load vector (the last word
// aside) hold a window of band rows.
BandWindow band_window(GruvPX& s, const SolveSlices& z) {
  BandWindow w;
  const std::int64_t from = s.part.D[2] + z.NEQ, to = s.DWORK.size();  // 1-based, `to` left free
  if (z.NSOL != 0 && to > from) w.words = s.DWORK.slice(from, to - from).data(), w.size = to - from;
  return w;
}

// The state of one SOLVE: the run's blocks, the band storage, the counters
// that live across steps and iterations.
struct Run {
  Run(GruvPX& s_, SolveSlices& z_, const ElementPasses& passes_, const Printers& printers_)
      : s(s_), z(z_), passes(passes_), printers(printers_),
        window(band_window(s_, z_)),
        band{z.NEQ, z.MBAND, z.NSOL, z.BAND.data(), z.ROWBUF1.data(), z.ROWBUF2.data(),
             z.NSOL != 0 ? &stiff : nullptr, z.NSOL != 0 ? &window : nullptr},
        table{z.LHSTEP.data(), z.LHTAB.data(), z.NUMLH, s.ctrl.NUMSP} {}
  GruvPX& s;
  SolveSlices& z;
  const ElementPasses& passes;
  const Printers& printers;
  StiffRecords stiff{STIFF_UNIT};
  BandWindow window;
  const BandStore band;
  const LoadHistories table;
  std::vector<std::int32_t> guarded;  // the diagonals MATSOL guarded
  PrecisionCheck precision;           // the digits of each factorisation's solution
  LoopState st;
  std::int32_t reform = 0;    // steps since the matrix was last formed
  std::int32_t prints = 0;    // ended steps since the last print
  std::int32_t progress = 0;  // steps since the last progress line
  std::int32_t interval = 0;  // steps between progress lines
};

// Zero displacements, band and load vector; the step counters; one release
// iteration when nothing is removed.
void set_up(Run& r) {
  PXSTEP& p = r.s.step;
  SolveSlices& z = r.z;
  BZERO(z.U.data(), z.NEQ, 1);
  BZERO(z.DU.data(), z.NEQ, 1);
  clear_band(r.band);
  DZERO(z.RHS.data(), z.NEQ);
  r.s.iter = PXITER{};
  r.interval = static_cast<std::int32_t>(static_cast<float>(p.NSTEP) / 10.0f) + 1;
  if (p.IACTIV == 0) p.NRELIT = 1;
}

// A new step: its trace, temperature increment and progress line, and the
// re-formation by steps (step 1 always forms the matrix).
void new_step(Run& r) {
  PXSTEP& p = r.s.step;
  PXITER& it = r.s.iter;
  PXTRCE& d = r.s.trce;
  LoopState& st = r.st;
  ++it.KSTEP;
  if (d.DBGLEV == 1 && it.KSTEP > d.DBGNCL) d.DBGLEV = 0;
  trace(d, " ====================== STEP = ", it.KSTEP, " ====================== ");
  if (p.NTEMP != 0) {
    if (st.IPASS == 1) TEMPOLD(r.s.temp, r.z.NUMEL);
    TEMPINC(r.s.temp, static_cast<float>(it.KSTEP), 1.0f, r.z.NUMEL);
  }
  if (it.KSTEP >= 2) {
    bool due = it.KSTEP == p.NSTEP + 1;
    if (!due && ++r.progress == r.interval) due = true, r.progress = 0;
    if (due && (p.IBATCH == -11 || p.IBATCH >= -10)) report_progress(r.s);
  }
  ++r.reform;
  it.IREF = p.IREFRM - r.reform;
  if (it.IREF == 0) r.reform = 0;
  if (it.KSTEP == 1) it.IREF = 0;
  it.KKK = it.IREF == 0 ? 1 : 2;
  st.IEXCAV = 0, it.ITER = 0, st.ICONV = 0;
}

// Whether the step takes another iteration: not once it has converged, past
// NITER (NRELIT in a step with a removal) or after the one iteration of a
// K0 step. Under modified Newton (MNEWRP 0) no later iteration re-forms.
bool next_iteration(Run& r) {
  PXSTEP& p = r.s.step;
  PXITER& it = r.s.iter;
  LoopState& st = r.st;
  ++it.ITER;
  if (st.ICONV == 1) return false;
  if (st.IEXCAV == 1 && p.NRELIT > 1) {
    if (it.ITER > p.NRELIT) return false;
  } else {
    if (it.ITER > p.NITER) return false;
    if (p.MNEWRP == 0 && it.ITER > 1) it.IREF = 1, it.KKK = 2, r.reform = 0;
  }
  if (p.NKOTYP > 0 && it.KSTEP <= 2 && it.ITER == 2) {
    // The K0 steps make one iteration; their list entries are passed.
    if (p.NTIME > 0 && st.displacement_output < p.IPSTEP.size() && p.IPSTEP[st.displacement_output] <= 2)
      ++st.displacement_output;
    return false;
  }
  return true;
}

// The step's loads and the element loop (which forms the band when KKK is
// 1); false after the closing pass at step NSTEP + 1, which ends the run.
bool form(Run& r) {
  PXSTEP& p = r.s.step;
  PXITER& it = r.s.iter;
  PXTRCE& d = r.s.trce;
  SolveSlices& z = r.z;
  if (it.KKK == 1) clear_band(r.band);
  const bool closing = it.KSTEP > p.NSTEP;
  timed(d, " B CALL SLOAD IN SOLVE: NLOAD = ", z.NLOAD, " ELTIME = ");
  try {
    SLOAD(z.NEQ, z.NLOAD, it.KSTEP, z.NUMNP, z.ID, z.LOADI, z.LOADV, r.table, z.RHS.data(), closing);
    if (p.NBFX > 0) GET_FR_TM(it.KSTEP, p.NBFX, r.s.tab.FBFX, r.table, closing);
    if (p.NBFY > 0) GET_FR_TM(it.KSTEP, p.NBFY, r.s.tab.FBFY, r.table, closing);
  } catch (const LoadHistoryNotCovering& e) {
    fatal(not_covering_message(e));
  }
  timed(d, " A CALL SLOAD IN SOLVE: ELTIME = ");
  timed(d, " B CALL ELPAC IN SOLVE: NKOTYP = ", p.NKOTYP, " ELTIME = ");
  r.st.KOPASS = p.NKOTYP > 0 && it.KSTEP == 2 && it.ITER == 1 ? p.NKOTYP : 0;
  ELPAC(r.s, z, r.passes, r.printers, r.band, r.st);
  timed(d, " A CALL ELPAC IN SOLVE: ELTIME = ");
  return !closing;
}

// The band solution, relaxed after the first iteration.
void solve(Run& r) {
  PXSTEP& p = r.s.step;
  PXITER& it = r.s.iter;
  PXTRCE& d = r.s.trce;
  SolveSlices& z = r.z;
  const MatsolTrace matsol_trace = [&](std::string_view text) {
    if (d.DBGDET == 1) timed(d, text, z.NSOL, " ELTIME = ");
  };
  r.precision.before(r.band, it.KKK, z.RHS.data());
  try {
    MATSOL(it.KKK, r.band, z.IEXT.data(), z.RHS.data(), r.guarded, matsol_trace);
  } catch (const NonFiniteSolution& e) {
    fatal(non_finite_message(it.KSTEP, it.ITER, e));
  }
  r.precision.after(r.band, z.IEXT.data(), z.RHS.data(), r.guarded, it.KSTEP, z);
  if (p.RELAXF != 1.0f && it.ITER > 1)
    for (std::int32_t n = 0; n < z.NEQ; ++n) z.RHS[static_cast<std::size_t>(n)] *= p.RELAXF;
}

// The displacement update, and the coordinates under large deformation.
// Under MNEWRP -1 the first solution of a step is discarded, and with it
// the increment its pass consumed (the last of the step before): the second
// pass starts again from the states the first wrote, so that the solution
// of its residual is the step's increment from them. The element loop keeps
// those states for the third pass as well. The K0 steps make one iteration
// each and keep its solution.
void update(Run& r) {
  PXSTEP& p = r.s.step;
  PXITER& it = r.s.iter;
  LoopState& st = r.st;
  SolveSlices& z = r.z;
  st.ICONV = CKRANGE(p, it.KSTEP);
  const bool k0_step = p.NKOTYP > 0 && it.KSTEP <= 2;
  const bool discard = st.ICONV == 0 && p.MNEWRP == -1 && it.ITER == 1 && !k0_step;
  if (discard)
    BZERO(z.DU.data(), z.NEQ, 1);
  else
    UPDAT(p.NKOTYP, st.IPASS, z.NEQ, z.DU, z.U, z.RHS.data());
  if (st.KOPASS > 0) BZERO(z.U.data(), z.NEQ, 1);
  if (!(p.NMAGE < 2 || (p.NKOTYP > 0 && st.IPASS == 0) || discard)) {
    UPCOR(z.NUMNP, z.X, z.Y, z.DU, z.ID);
    UPEGM(z.X, z.Y, z.ITYPE, z.NUMEL, r.s.ctrl.NTREC, r.s.ctrl.NTCOPY);
  }
}

// Whether the step ends with this iteration: a step with a removal
// iterates NRELIT times without a test; any other ends when it converges
// or at NITER.
bool convergence(Run& r) {
  PXSTEP& p = r.s.step;
  PXITER& it = r.s.iter;
  LoopState& st = r.st;
  if (st.IEXCAV == 1 && p.NRELIT > 1) {
    if (it.ITER != p.NRELIT) st.ICONV = 0;
    return it.ITER == p.NRELIT;
  }
  st.ICONV = CKRANGE(p, it.KSTEP);
  if (st.ICONV != 1) st.ICONV = CONVCK(r.s.trce, r.z.NEQ, r.z.DU, r.z.U, it.ITER, p.NITER, p.TOLER, p.MNEWRP);
  if (st.ICONV == 1) return true;
  if (it.ITER != p.NITER) return false;
  // Out of iterations: the notice, with the last increment's ratio; also
  // when the scheme left no iteration to test (NITER 2 under MNEWRP -1,
  // whose first two solutions are never tested). A one-pass step (NITER 1)
  // and the K0 steps make their one iteration by design.
  const bool k0_step = p.NKOTYP > 0 && it.KSTEP <= 2;
  const float ratio = increment_ratio(r.z.NEQ, r.z.DU, r.z.U);
  if (p.NITER > 1 && !k0_step && ratio >= 0.0f)
    runctl::unconverged_notice(r.s.trce, "STEP", it.KSTEP, "NITER", ratio);
  return true;
}

// The end of a step: every NPRNT ended steps, the displacement output.
void step_output(Run& r) {
  PXITER& it = r.s.iter;
  ++r.prints;
  it.KPRINT = r.s.step.NPRNT - r.prints;
  if (it.KPRINT < 1) {
    r.prints = 0;
    displacement_output(r.s, r.z, r.printers, r.st);
  }
}

}  // namespace

void SOLVE(GruvPX& s, SolveSlices& z, const ElementPasses& passes, const Printers& printers) {
  Run r(s, z, passes, printers);
  set_up(r);
  for (;;) {
    new_step(r);
    while (next_iteration(r)) {
      if (!form(r)) return;
      solve(r);
      update(r);
      if (convergence(r)) step_output(r);
      r.st.IPASS = 1;
    }
  }
}

Analysis analysis(Printers printers) {
  return Analysis{[printers = std::move(printers)](GruvPX& s, SolveSlices& z, const ElementPasses& passes) {
    SOLVE(s, z, passes, printers);
  }};
}

}  // namespace solver::px
