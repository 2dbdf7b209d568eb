/*
 * Provides the step length of each cycle, the integration constants that follow from it, and the
 * switch to a new stage's settings. The caller keeps the group and step counters, which COMDT
 * moves on and FINDDT uses for the current group. CNSTS has to follow a change of DT or of the
 * scheme's parameters, since the constants are stored and not derived on use; stage_switch calls
 * it itself.
 */
#include "solver/core/procedure/integration.h"

#include <algorithm>
#include <cmath>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"

namespace solver::procedure {

namespace {
// Run once per precision, so the double set is computed in double and not widened from the float
// set. THETA, BETA, GAMMA and DT must be non-zero. With THETA 1, BETA 0.25, GAMMA 0.5 and DT 0.01,
// w[0] is 40000, w[3] is 200, and w[7] and w[8] vanish.
template <class R>
void constants(R th, R be, R ga, R dt, R* w) {
  const R tau = th * dt;
  w[0] = R(1) / (be * tau * tau);
  w[1] = tau;
  w[2] = (R(0.5) - be) * tau * tau;
  w[3] = ga / (be * tau);
  w[4] = (R(1) - be / ga) * tau;
  w[5] = (R(0.5) - be / ga) * tau * tau;
  w[6] = R(1) / (th * th * th);
  w[7] = (R(1) - R(1) / (th * th)) * dt;
  w[8] = R(0.5) * dt * dt * (R(1) - R(1) / th);
  w[9] = ga / (th * th * be * tau);
  w[10] = R(1) - ga / (th * th * be);
  w[11] = (R(1) - ga / (R(2) * be * th)) * dt;
  w[12] = R(1) / (th * be * tau * tau);
  w[13] = -R(1) / (th * be * tau);
  w[14] = R(1) - R(1) / (R(2) * be * th);
}

// Groups and words count from 1, four words a group: word 3 of group 2 is ROWS[6].
float row(const runctl::TSTEPT& t, int g, int w) { return t.ROWS[static_cast<std::size_t>(4 * (g - 1) + w - 1)]; }

float table(const runctl::TSTEPT& t, int index) {
  // An index past the list repeats its last entry. The inner maximum keeps the clamp bounds in
  // order when the list is empty.
  const int i = std::clamp(std::min(index, t.NDTLST), 1, std::max(t.NDTLST, 1));
  return t.DTLIST[static_cast<std::size_t>(i - 1)];
}

[[noreturn]] void bad_type(int type) {
  runctl::fatal(fio::iwrite("(' ITYPE = ',I5,' IS NOT AVAILABLE IN FINDDT ')", type), false);
}

// The within-group rule; `advance` moves ISTP on (COMDT), otherwise FINDDT.
void within(runctl::TSTEPT& t, int g, std::int32_t& istp, float& dt, bool advance) {
  const int type = static_cast<int>(row(t, g, 2));
  float& dtv1 = t.ROWS[static_cast<std::size_t>(4 * (g - 1) + 2)];
  const float dtv2 = row(t, g, 4);
  switch (type) {
    case 0:
      dt = dtv1;
      if (advance) ++istp;
      return;
    case 1:
      // The row's third word holds the running total, which each later step multiplies by 10^dtv2.
      // Starting at 1 with dtv2 = 1, the steps are 1, 9, 90 and the totals 1, 10, 100.
      if (istp == 1) {
        dt = dtv1;
        if (advance) istp = 2;
      } else if (istp >= 2) {
        dt = dtv1 * (std::pow(10.0f, dtv2) - 1.0f);
        dtv1 += dt;
        if (advance) ++istp;
      }
      return;
    case 2: {
      // dtv1 is the number of entries and dtv2 the first one. With 3 and 5, the steps use entries
      // 5, 6, 7 and then 7 again.
      const int m = std::min(istp, static_cast<int>(dtv1));
      dt = table(t, static_cast<int>(dtv2) + m - 1);
      istp = advance ? m + 1 : m;
      return;
    }
    default:
      bad_type(type);
  }
}
}  // namespace

void CNSTS(const runctl::STEPCT& st, float DT, runctl::INTCON& ic) {
  constants<float>(st.THETA, st.BETA, st.GAMMA, DT, ic.C.data());
  constants<double>(st.THETA, st.BETA, st.GAMMA, DT, ic.DC.data());
  const float in[5] = {st.THETA, st.BETA, st.GAMMA, st.CVIS1, st.CVIS2};
  for (int i = 0; i < 5; ++i) {
    ic.C[static_cast<std::size_t>(15 + i)] = in[i];
    ic.DC[static_cast<std::size_t>(15 + i)] = in[i];
  }
}

void COMDT(runctl::TSTEPT& t, std::int32_t NCL, float TIME, std::int32_t& IGRP, std::int32_t& ISTP, float& DT) {
  // The last group has no following row to bound it, so it runs on without a test.
  if (IGRP < t.NDTTAB) {
    bool inside;
    if (t.ITDT != 0)
      inside = row(t, IGRP, 1) <= TIME && TIME < row(t, IGRP + 1, 1);
    else
      inside = static_cast<int>(row(t, IGRP, 1)) <= NCL && NCL < static_cast<int>(row(t, IGRP + 1, 1));
    if (!inside) {
      ++IGRP;
      const int type = static_cast<int>(row(t, IGRP, 2));
      const float dtv1 = row(t, IGRP, 3), dtv2 = row(t, IGRP, 4);
      if (type == 0 || type == 1) {
        DT = dtv1;
      } else if (type == 2) {
        DT = table(t, static_cast<int>(dtv2) + std::min(static_cast<int>(dtv1), 1) - 1);
      } else {
        ISTP = 1;
        bad_type(type);
      }
      // The first step of the new group has just been given out, so the next call starts at step
      // 2.
      ISTP = 2;
      return;
    }
  }
  within(t, IGRP, ISTP, DT, true);
}

void FINDDT(runctl::TSTEPT& t, std::int32_t IGRP, std::int32_t& ISTP, float& DT) { within(t, IGRP, ISTP, DT, false); }

StageStep stage_switch(const StageWords& w, std::int32_t NSYM0, std::int32_t NCL, std::int32_t& KREF) {
  runctl::STEPCT& st = w.st;
  runctl::STAGEC& sg = w.sg;
  if (sg.NSWCL < 1) return StageStep::none;
  auto time_part = [&] {
    st.DT = sg.DTNEW;
    st.THETA = sg.THNEW, st.BETA = sg.BTNEW, st.GAMMA = sg.GMNEW;
    w.damp.ADAMP = sg.ADSTG, w.damp.BDAMP = sg.BDSTG, w.damp.RDAMP = sg.RDNEW;
    w.eig.NMODE = sg.NMDNEW;
    KREF = 30000;
    CNSTS(st, st.DT, w.intcon);
  };
  // With NSWCL 100, a split switch acts in cycles 100 and 101, any other in cycle 100 alone.
  const bool split = sg.NSYNEW == 2 && NSYM0 != 2;
  if (NCL == sg.NSWCL && split) {
    time_part();
    return StageStep::time;
  }
  if ((NCL == sg.NSWCL && !split) || (NCL == std::int64_t{sg.NSWCL} + 1 && split)) {
    w.IANAL = sg.NTCNEW;
    w.NSYM = sg.NSYNEW;
    st.IREFRM = st.IRFORG = sg.IRFNEW;
    // The viscosity pair must be set before time_part, whose CNSTS call copies it into the
    // constants.
    st.CVIS1 = sg.CV1NEW, st.CVIS2 = sg.CV2NEW;
    // Marks the switch as done, so later cycles return at the first test.
    sg.NSWCL = 0;
    time_part();
    return StageStep::full;
  }
  return StageStep::none;
}

}  // namespace solver::procedure
