/*
 * Builds the callback that the PX element loop runs for a beam. Each call copies the run's step,
 * iteration, tables and channel factors into the BeamRun of the caller's lane, hands over to
 * BELPC, and copies the channel factors back. The callback and the lane set-up share the contexts;
 * the set-up must have created a lane's context before an element arrives on a lane above 0.
 */
#include "solver/px/beam/beam_element_pass.h"

#include <memory>
#include <vector>

#include "solver/px/beam/beam_pass.h"
#include "solver/px/input/control_input.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/procedure/step_loads.h"
#include "solver/px/procedure/temperature.h"

namespace solver::px {

ElementPasses::Pass beam_element_pass(ElementPasses::Lanes* lanes) {
  using Contexts = std::vector<std::unique_ptr<BeamContext>>;
  // Both lambdas hold this list, so it lives as long as either does. The unique_ptr elements keep
  // a BeamContext at its address when the list grows.
  auto ctx = std::make_shared<Contexts>();
  ctx->push_back(std::make_unique<BeamContext>());
  if (lanes != nullptr)
    *lanes = [ctx](GruvPX& s, const ElementCall& call, int n) {
      while (static_cast<int>(ctx->size()) <= n) ctx->push_back(std::make_unique<BeamContext>());
      BeamRun& r = (*ctx)[0]->run;
      if (call.IPASS == 0) r.formulation = choose_formulation(s.step.NBLT, s.tab.PMB.v.data(), s.tab.PMR.v.data());
      // The pass itself chooses a formulation on lane 0 only, so without this copy the other lanes
      // would run with whatever their contexts held before.
      for (int k = 1; k <= n; ++k) (*ctx)[static_cast<std::size_t>(k)]->run.formulation = r.formulation;
    };
  return [ctx](GruvPX& s, ElementCall& call) {
    BeamContext& c = *(*ctx)[static_cast<std::size_t>(call.lane)];
    BeamRun& r = c.run;
    const PXSTEP& p = s.step;
    Tables& t = s.tab;
    PXCHAN& chan = call.chan != nullptr ? *call.chan : s.chan;
    if (call.IPASS == 0 && call.lane == 0) r.formulation = choose_formulation(p.NBLT, t.PMB.v.data(), t.PMR.v.data());
    r.NBTYPE = p.NBTYPE, r.NBLT = p.NBLT, r.NMAGE = p.NMAGE, r.MAXCYCL = p.MAXCYCL;
    r.IACTIV = p.IACTIV, r.NRELIT = p.NRELIT, r.DSRNMAX = p.DSRNMAX;
    r.KSTEP = s.iter.KSTEP, r.ITER = s.iter.ITER, r.IREF = s.iter.IREF, r.KKK = s.iter.KKK;
    r.PMB = t.PMB.v.data(), r.PMR = t.PMR.v.data(), r.BARSET = t.BARSET.v.data();
    r.XGB = t.XGB.v.data(), r.WGB = t.WGB.v.data();
    r.MCH = chan.MCH, r.CHFAC = chan.CHFAC, r.CHFACO = chan.CHFACO;
    r.MCHX = MCHX;
    const GruvPX* run = &s;
    if (p.NTEMP != 0) {
      r.thermal = [run](std::int32_t nel) {
        const auto& im = run->temp.ITEMAT;
        return nel >= 1 && static_cast<std::size_t>(nel) < im.size() && im[static_cast<std::size_t>(nel)] != 0;
      };
      r.TEMPGET = [run](std::int32_t nel, float ht) {
        const TemperatureTerms tt = TEMPGET(run->temp, nel, ht);
        return ThermalTerms{tt.DTH, tt.DKAP, tt.DTHO, tt.DKAPO};
      };
    } else {
      // The context outlives the call, so the callbacks of an earlier call are dropped here;
      // beam_temperature takes an empty thermal as unheated.
      r.thermal = nullptr;
      r.TEMPGET = nullptr;
    }
    r.GET_FR_XY = [run](float vx, float vy, float& gx, float& gy) { GET_FR_XY(run->step, run->tab, vx, vy, gx, gy); };
    SolveSlices& z = *call.slices;
    const ChannelTables ch{z.NPTCH, z.CURVE, z.JMAX};
    try {
      BELPC(c, call.IPASS, call.io(), z.DU, *call.band, z.RHS.data(), p.NSPTB, call.KACT, ch);
    } catch (const ZeroPivot& e) {
      fatal(zero_pivot_message(e.element));
    }
    chan.MCH = r.MCH, chan.CHFAC = r.CHFAC, chan.CHFACO = r.CHFACO;
  };
}

}  // namespace solver::px
