#include "solver/px/beam/beam_element_pass.h"

#include <memory>

#include "solver/px/beam/beam_pass.h"
#include "solver/px/input/control_input.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/procedure/step_loads.h"
#include "solver/px/procedure/temperature.h"

namespace solver::px {

ElementPasses::Pass beam_element_pass() {
  auto ctx = std::make_shared<BeamContext>();
  return [ctx](GruvPX& s, ElementCall& call) {
    BeamContext& c = *ctx;
    BeamRun& r = c.run;
    const PXSTEP& p = s.step;
    Tables& t = s.tab;
    if (call.IPASS == 0) r.formulation = choose_formulation(p.NBLT, t.PMB.v.data(), t.PMR.v.data());
    r.NBTYPE = p.NBTYPE, r.NBLT = p.NBLT, r.NMAGE = p.NMAGE, r.MAXCYCL = p.MAXCYCL;
    r.IACTIV = p.IACTIV, r.NRELIT = p.NRELIT, r.DSRNMAX = p.DSRNMAX;
    r.KSTEP = s.iter.KSTEP, r.ITER = s.iter.ITER, r.IREF = s.iter.IREF, r.KKK = s.iter.KKK;
    r.PMB = t.PMB.v.data(), r.PMR = t.PMR.v.data(), r.BARSET = t.BARSET.v.data();
    r.XGB = t.XGB.v.data(), r.WGB = t.WGB.v.data();
    r.MCH = s.chan.MCH, r.CHFAC = s.chan.CHFAC, r.CHFACO = s.chan.CHFACO;
    r.MCHX = MCHX;
    GruvPX* run = &s;
    if (p.NTEMP != 0) {
      r.thermal = [run](std::int32_t nel) {
        const auto& im = run->temp.ITEMAT;
        return nel >= 1 && static_cast<std::size_t>(nel) < im.size() && im[static_cast<std::size_t>(nel)] != 0;
      };
      r.TEMPGET = [run](std::int32_t nel, float ht) {
        PXTEMP& tp = run->temp;
        tp.NELT = nel, tp.HT = ht;
        TEMPGET(tp);
        return ThermalTerms{tp.DTH, tp.DKAP, tp.DTHO, tp.DKAPO};
      };
    } else {
      r.thermal = nullptr;
      r.TEMPGET = nullptr;
    }
    r.GET_FR_XY = [run](float vx, float vy, float& gx, float& gy) { GET_FR_XY(run->step, run->tab, vx, vy, gx, gy); };
    SolveSlices& z = *call.slices;
    const ChannelTables ch{z.NPTCH, z.CURVE, z.JMAX};
    try {
      BELPC(c, call.IPASS, call.record_unit, call.old_unit, call.new_unit, z.NEQ, z.MBAND, z.DU, *call.band,
            z.RHS.data(), p.NSPTB, call.KACT, ch);
    } catch (const ZeroPivot& e) {
      fatal(zero_pivot_message(e.element));
    }
    s.chan.MCH = r.MCH, s.chan.CHFAC = r.CHFAC, s.chan.CHFACO = r.CHFACO;
  };
}

}  // namespace solver::px
