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

}  // namespace

void SOLVE(GruvPX& s, SolveSlices& z, const ElementPasses& passes, const Printers& printers) {
  PXSTEP& p = s.step;
  PXITER& it = s.iter;
  PXTRCE& d = s.trce;
  StiffRecords stiff(STIFF_UNIT);
  const BandStore band{z.NEQ,          z.MBAND,        z.NSOL, z.BAND.data(), z.ROWBUF1.data(),
                       z.ROWBUF2.data(), z.NSOL != 0 ? &stiff : nullptr};
  const LoadHistories table{z.LHSTEP.data(), z.LHTAB.data(), z.NUMLH, s.ctrl.NUMSP};
  std::vector<std::int32_t> guarded;
  const MatsolTrace matsol_trace = [&](std::string_view text) {
    if (d.DBGDET == 1) timed(d, text, z.NSOL, " ELTIME = ");
  };

  BZERO(z.U.data(), z.NEQ, 1);
  BZERO(z.DU.data(), z.NEQ, 1);
  clear_band(band);
  DZERO(z.RHS.data(), z.NEQ);
  LoopState st;
  it = PXITER{};
  std::int32_t reform = 0, prints = 0, progress = 0;
  const std::int32_t interval = static_cast<std::int32_t>(static_cast<float>(p.NSTEP) / 10.0f) + 1;
  if (p.IACTIV == 0) p.NRELIT = 1;

  for (;;) {
    // A step.
    ++it.KSTEP;
    if (d.DBGLEV == 1 && it.KSTEP > d.DBGNCL) d.DBGLEV = 0;
    trace(d, " ====================== STEP = ", it.KSTEP, " ====================== ");
    if (p.NTEMP != 0) {
      if (st.IPASS == 1) TEMPOLD(s.temp, z.NUMEL);
      TEMPINC(s.temp, static_cast<float>(it.KSTEP), 1.0f, z.NUMEL);
    }
    if (it.KSTEP >= 2) {
      bool due = it.KSTEP == p.NSTEP + 1;
      if (!due && ++progress == interval) due = true, progress = 0;
      if (due && (p.IBATCH == -11 || p.IBATCH >= -10)) report_progress(s);
    }
    // Re-formation by steps; step 1 always forms the matrix.
    ++reform;
    it.IREF = p.IREFRM - reform;
    if (it.IREF == 0) reform = 0;
    if (it.KSTEP == 1) it.IREF = 0;
    it.KKK = it.IREF == 0 ? 1 : 2;
    st.IEXCAV = 0, it.ITER = 0, st.ICONV = 0;

    for (;;) {
      // An iteration.
      ++it.ITER;
      if (st.ICONV == 1) break;
      if (st.IEXCAV == 1 && p.NRELIT > 1) {
        if (it.ITER > p.NRELIT) break;
      } else {
        if (it.ITER > p.NITER) break;
        if (p.MNEWRP == 0 && it.ITER > 1) it.IREF = 1, it.KKK = 2, reform = 0;
      }
      if (p.NKOTYP > 0 && it.KSTEP <= 2 && it.ITER == 2) {
        // The K0 steps make one iteration; their list entries are passed.
        if (p.NTIME > 0 && st.displacement_output < p.IPSTEP.size() && p.IPSTEP[st.displacement_output] <= 2)
          ++st.displacement_output;
        break;
      }
      if (it.KKK == 1) clear_band(band);
      const bool closing = it.KSTEP > p.NSTEP;
      timed(d, " B CALL SLOAD IN SOLVE: NLOAD = ", z.NLOAD, " ELTIME = ");
      try {
        SLOAD(z.NEQ, z.NLOAD, it.KSTEP, z.NUMNP, z.ID, z.LOADI, z.LOADV, table, z.RHS.data(), closing);
        if (p.NBFX > 0) GET_FR_TM(it.KSTEP, p.NBFX, s.tab.FBFX, table, closing);
        if (p.NBFY > 0) GET_FR_TM(it.KSTEP, p.NBFY, s.tab.FBFY, table, closing);
      } catch (const LoadHistoryNotCovering& e) {
        fatal(not_covering_message(e));
      }
      timed(d, " A CALL SLOAD IN SOLVE: ELTIME = ");
      timed(d, " B CALL ELPAC IN SOLVE: NKOTYP = ", p.NKOTYP, " ELTIME = ");
      st.KOPASS = p.NKOTYP > 0 && it.KSTEP == 2 && it.ITER == 1 ? p.NKOTYP : 0;
      ELPAC(s, z, passes, printers, band, st);
      timed(d, " A CALL ELPAC IN SOLVE: ELTIME = ");
      if (closing) return;

      try {
        MATSOL(it.KKK, band, z.IEXT.data(), z.RHS.data(), guarded, matsol_trace);
      } catch (const NonFiniteSolution& e) {
        fatal(non_finite_message(it.KSTEP, it.ITER, e));
      }
      if (p.RELAXF != 1.0f && it.ITER > 1)
        for (std::int32_t n = 0; n < z.NEQ; ++n) z.RHS[static_cast<std::size_t>(n)] *= p.RELAXF;
      st.ICONV = CKRANGE(p, it.KSTEP);
      // Under MNEWRP -1 the first solution of a step is discarded.
      const bool discard = st.ICONV == 0 && p.MNEWRP == -1 && it.ITER == 1;
      if (!discard) UPDAT(p.NKOTYP, st.IPASS, z.NEQ, z.DU, z.U, z.RHS.data());
      if (st.KOPASS > 0) BZERO(z.U.data(), z.NEQ, 1);
      if (!(p.NMAGE < 2 || (p.NKOTYP > 0 && st.IPASS == 0) || discard)) {
        UPCOR(z.NUMNP, z.X, z.Y, z.DU, z.ID);
        UPEGM(z.X, z.Y, z.ITYPE, z.NUMEL, s.ctrl.NTREC, s.ctrl.NTCOPY);
      }
      // A step with a removal iterates NRELIT times without a test.
      const bool release = st.IEXCAV == 1 && p.NRELIT > 1;
      bool ends = false;
      if (release) {
        if (it.ITER != p.NRELIT) st.ICONV = 0;
        ends = it.ITER == p.NRELIT;
      } else {
        st.ICONV = CKRANGE(p, it.KSTEP);
        if (st.ICONV != 1) st.ICONV = CONVCK(d, z.NEQ, z.DU, z.U, it.ITER, p.NITER, p.TOLER, p.MNEWRP);
        ends = st.ICONV == 1 || it.ITER == p.NITER;
      }
      if (ends) {
        ++prints;
        it.KPRINT = p.NPRNT - prints;
        if (it.KPRINT < 1) {
          prints = 0;
          displacement_output(s, z, printers, st);
        }
      }
      st.IPASS = 1;
    }
  }
}

Analysis analysis(Printers printers) {
  return Analysis{[printers = std::move(printers)](GruvPX& s, SolveSlices& z, const ElementPasses& passes) {
    SOLVE(s, z, passes, printers);
  }};
}

}  // namespace solver::px
