#include "solver/px/procedure/element_loop.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "runtime/fio/fio.h"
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
  std::vector<std::int32_t> work;
  std::int32_t KACT = 0;
  for (std::int32_t e = 1; e <= z.NUMEL; ++e) {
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
