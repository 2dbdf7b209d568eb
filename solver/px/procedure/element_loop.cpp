#include "solver/px/procedure/element_loop.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/element_loop.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "solver/px/continuum/load_history.h"
#include "solver/px/continuum/shape_functions.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/joint/joint_element.h"
#include "solver/px/runctl/records.h"
#include "solver/px/procedure/step_loads.h"

namespace solver::px {

namespace {

constexpr int DUMP_UNIT = 66;

// The pass of an element without data: its record is read and its state
// carried from the old file to the new one (zero in the run's first pass).
void pass_without_data(int kind, const ElementCall& c, std::vector<std::int32_t>& work) {
  work.assign(static_cast<std::size_t>(std::max(record_words(kind), state_words(kind))), 0);
  fio::uread(c.record_unit, fio::arr(work.data(), static_cast<std::size_t>(record_words(kind))));
  work.assign(work.size(), 0);
  const auto n = static_cast<std::size_t>(state_words(kind));
  if (c.IPASS != 0) fio::uread(c.old_unit, fio::arr(work.data(), n));
  fio::uwrite(c.new_unit, fio::arr(static_cast<const std::int32_t*>(work.data()), n));
}

// The pass of an element with data, its refusals on the fatal path.
void run_pass(const ElementPasses::Pass& pass, GruvPX& s, ElementCall& c) {
  if (!pass) throw std::logic_error("ELPAC: no pass for element " + std::to_string(c.NEL));
  try {
    pass(s, c);
  } catch (const AssemblyOutsideBand& e) {
    fatal(outside_band_message(c.NEL, s.ctrl.NEQ, s.ctrl.MBAND, e));
  } catch (const ZeroJacobian& e) {
    fatal(zero_jacobian_message(e));
  } catch (const JointZeroJacobian& e) {
    fatal(joint_zero_jacobian_message(e));
  } catch (const LoadHistoryNotCovering& e) {
    fatal(not_covering_message(e));
  }
}

}  // namespace

// The loop on the threads: the loop itself (GRUV_THREADS) and, for a run of
// elements, what the calling thread read for each and what its pass left.
struct ElementThreads {
  struct Held {
    std::int32_t type = 0, KACT = 0;
    PXCHAN chan;
    ElementWords words;
  };
  solver::continuum::ElementLoop loop;
  std::vector<Held> held;
};

namespace {

// Every element on the loop's threads, in runs of 64 per thread: the
// calling thread reads the records and old states of a run and gives each
// element its activity change code; a thread sets the element's channel
// factors and runs its pass on the held words; in element order the calling
// thread then replays the element's ASMBL calls, writes its new state and
// leaves PXCHAN as the element left it.
void threaded_pass(GruvPX& s, SolveSlices& z, const ElementPasses& passes, const BandStore& band, LoopState& st,
                   ElementThreads& et) {
  PXCTRL& c = s.ctrl;
  const PXSTEP& p = s.step;
  const PXITER& it = s.iter;
  PXCHAN& ch = s.chan;
  const int lanes = et.loop.threads();
  passes.lanes(s, ElementCall{1, st.IPASS, 0, st.KOPASS, c.NTREC, c.NTOLD, c.NTNEW, &z, &band}, lanes);
  const ElementPasses::Pass* by_kind[] = {nullptr, &passes.continuum, &passes.beam, &passes.truss};
  const int chunk = 64 * lanes;
  if (static_cast<int>(et.held.size()) < chunk) et.held.resize(static_cast<std::size_t>(chunk));
  for (std::int32_t first = 1; first <= z.NUMEL; first += chunk) {
    const int count = std::min(chunk, z.NUMEL - first + 1);
    for (int k = 0; k < count; ++k) {
      const std::int32_t e = first + k;
      ElementThreads::Held& h = et.held[static_cast<std::size_t>(k)];
      h.type = z.ITYPE[static_cast<std::size_t>(e - 1)];
      const int kind = std::abs(h.type);
      if (kind < 1 || kind > 3) throw std::logic_error("ELPAC: element " + std::to_string(e) + " has no kind");
      if (h.type > 0) {
        h.chan.MCH = z.ICHAN[static_cast<std::size_t>(e - 1)];
        h.KACT = ADFLG(p.IACTIV, e, it.KSTEP, z.NAC, z.NDAC, st.IEXCAV);
      }
      h.words.log.clear();
      h.words.record.resize(static_cast<std::size_t>(record_words(kind)));
      fio::uread(c.NTREC, fio::arr(h.words.record.data(), h.words.record.size()));
      h.words.state.assign(static_cast<std::size_t>(state_words(kind)), 0);
      if (st.IPASS != 0) fio::uread(c.NTOLD, fio::arr(h.words.state.data(), h.words.state.size()));
    }
    try {
      et.loop.run(
          count,
          [&](int i, solver::continuum::AssemblyLog*, int t) {
            ElementThreads::Held& h = et.held[static_cast<std::size_t>(i)];
            if (h.type <= 0) return;
            const DeferredFatalScope deferred;
            MCHX(h.chan.MCH, z.JMAX, z.NPTCH, z.CURVE, it.KSTEP, h.chan.CHFAC);
            MCHX(h.chan.MCH, z.JMAX, z.NPTCH, z.CURVE, it.KSTEP - 1, h.chan.CHFACO);
            ElementCall call{first + i, st.IPASS, h.KACT, st.KOPASS, c.NTREC, c.NTOLD, c.NTNEW, &z, &band,
                             t + 1,     &h.words, &h.chan};
            run_pass(*by_kind[h.type], s, call);
          },
          [&](int i, bool failed) {
            const std::int32_t e = first + i;
            ch.NELCUR = e;
            if (failed) return;
            ElementThreads::Held& h = et.held[static_cast<std::size_t>(i)];
            if (h.type > 0) {
              ch.MCH = h.chan.MCH, ch.CHFAC = h.chan.CHFAC, ch.CHFACO = h.chan.CHFACO;
              try {
                h.words.log.replay();
              } catch (const AssemblyOutsideBand& x) {
                fatal(outside_band_message(e, c.NEQ, c.MBAND, x));
              }
            }
            const std::vector<std::int32_t>& w = h.words.state;
            fio::uwrite(c.NTNEW, fio::arr(static_cast<const std::int32_t*>(w.data()), w.size()));
          });
    } catch (const runctl::DeferredFatal& f) {
      fatal(f.text);
    }
  }
}

}  // namespace

bool listed_step(const std::vector<std::int32_t>& IPSTEP, std::int32_t NTIME, std::size_t& index, std::int32_t step) {
  const std::size_t n = std::min(IPSTEP.size(), static_cast<std::size_t>(std::max(NTIME, 0)));
  while (index < n && IPSTEP[index] < step) ++index;
  if (index >= n || IPSTEP[index] != step) return false;
  while (index < n && IPSTEP[index] == step) ++index;
  return true;
}

void ELPAC(GruvPX& s, SolveSlices& z, const ElementPasses& passes, const Printers& printers, const BandStore& band,
           LoopState& st) {
  PXCTRL& c = s.ctrl;
  const PXSTEP& p = s.step;
  PXITER& it = s.iter;
  PXCHAN& ch = s.chan;
  PXTRCE& d = s.trce;
  fio::rewind(c.NTOLD);
  fio::rewind(c.NTNEW);
  fio::rewind(c.NTREC);
  static constexpr const char* before[] = {"", "BF CELPC in ELPAC: ", "BF BELPC in ELPAC: ", "BF TELPC in ELPAC: "};
  static constexpr const char* after[] = {"", "AF CELPC in ELPAC: ", "AF BELPC in ELPAC: ", "AF TELPC in ELPAC: "};
  const ElementPasses::Pass* by_kind[] = {nullptr, &passes.continuum, &passes.beam, &passes.truss};
  // The element trace writes its lines around each pass: in element order.
  bool threaded = false;
  if (passes.lanes && d.DBGNEL <= 0 && z.NUMEL >= 2) {
    if (!st.threads) st.threads = std::make_shared<ElementThreads>();
    threaded = st.threads->loop.threads() > 1;
  }
  std::vector<std::int32_t> work;
  std::int32_t KACT = 0;
  if (threaded) threaded_pass(s, z, passes, band, st, *st.threads);
  for (std::int32_t e = 1; e <= z.NUMEL && !threaded; ++e) {
    ch.NELCUR = e;
    const std::int32_t type = z.ITYPE[static_cast<std::size_t>(e - 1)];
    if (type > 0) {
      ch.MCH = z.ICHAN[static_cast<std::size_t>(e - 1)];
      MCHX(ch.MCH, z.JMAX, z.NPTCH, z.CURVE, it.KSTEP, ch.CHFAC);
      MCHX(ch.MCH, z.JMAX, z.NPTCH, z.CURVE, it.KSTEP - 1, ch.CHFACO);
      KACT = ADFLG(p.IACTIV, e, it.KSTEP, z.NAC, z.NDAC, st.IEXCAV);
    }
    const int kind = std::abs(type);
    if (kind < 1 || kind > 3) throw std::logic_error("ELPAC: element " + std::to_string(e) + " has no kind");
    ElementCall call{e, st.IPASS, KACT, st.KOPASS, c.NTREC, c.NTOLD, c.NTNEW, &z, &band};
    if (d.DBGNEL > 0) runctl::DEB_EL(d, before[kind], static_cast<float>(type), 19, 0, e, runctl::ElementLine::GruvPX);
    if (type > 0)
      run_pass(*by_kind[kind], s, call);
    else
      pass_without_data(kind, call, work);
    if (d.DBGNEL > 0) runctl::DEB_EL(d, after[kind], static_cast<float>(type), 19, 0, e, runctl::ElementLine::GruvPX);
  }
  // The pass of the first iteration of a step has consumed the last
  // increment of the step before: its results are in the new-state file.
  if (st.IPASS == 1 && it.ITER <= 1) {
    if (listed_step(p.IPSTEP, p.NTIME, st.element_output, it.KSTEP - 1) && printers.SPRINT) printers.SPRINT(s, z);
    if (it.KPRINT == 0 && p.NHPEL > 0 && printers.PTHSTR) printers.PTHSTR(s, z);
  }
  if (!(st.ICONV == 0 && p.MNEWRP == -1 && it.ITER == 2)) std::swap(c.NTOLD, c.NTNEW);
}

void IDATA(const std::int32_t* IA, std::int32_t N) {
  for (std::int32_t i = 1; i <= N; ++i) fio::fwrite(DUMP_UNIT, "(' I = ',I5,' IDATA = ',I10)", i, IA[i - 1]);
}
void RDATA(const float* A, std::int32_t N) {
  for (std::int32_t i = 1; i <= N; ++i) fio::lwrite(DUMP_UNIT, " I = ", i, " RDATA = ", A[i - 1]);
}
void WDATA(const double* A, std::int32_t N) {
  for (std::int32_t i = 1; i <= N; ++i) fio::lwrite(DUMP_UNIT, " I = ", i, " WDATA = ", A[i - 1]);
}

}  // namespace solver::px
