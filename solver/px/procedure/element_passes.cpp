#include "solver/px/procedure/element_passes.h"

#include <memory>
#include <vector>

#include "solver/px/beam/beam_element_pass.h"
#include "solver/px/continuum/continuum_pass.h"
#include "solver/px/input/control_input.h"
#include "solver/px/joint/joint_element.h"
#include "solver/px/procedure/temperature.h"
#include "solver/px/truss/truss_pass.h"

namespace solver::px {

namespace {

// The joint element of the continuum pass: the element's set columns of
// PMAT and PMJ, the run and channel words, its point states in the work
// CSTATE, and ESTRS for the tractions on its sides.
void joint_element(ContinuumPass& p, const float* U, double* K, double* F, std::int32_t KOPASS) {
  const ContinuumRun& r = p.run;
  ContinuumWork& w = p.w;
  JointRun j;
  j.KSTRS = r.NCTYPE, j.IREF = r.IREF, j.IOPT = r.NMAGE, j.DSRNMAX = r.DSRNMAX, j.NSCMAX = r.MAXCYCL;
  j.fE = r.CHFAC[0], j.fA = r.CHFAC[1], j.fEprev = r.CHFACO[0];
  j.XG = r.XGC, j.WG = r.WGC;
  const auto m = static_cast<std::size_t>(w.elbuf.MATC - 1);
  const JointMaterial set{r.PMAT + 11 * m, r.PMJ + 8 * m};
  auto tractions = [&](double* f) { ESTRS(r.tractions, r.NCTYPE, w.elbuf, w.KSHAPE, f); };
  JELEM(w.elbuf, w.cstate.w.data(), set, j, U, K, F, KOPASS, tractions);
}

// The run words and tables of a run, and the seams into its blocks.
void take_run(ContinuumRun& r, GruvPX& s, const SolveSlices& z) {
  const PXSTEP& p = s.step;
  r.NCTYPE = p.NCTYPE, r.NMAGE = p.NMAGE, r.IEDOF = p.IEDOF, r.IACTIV = p.IACTIV, r.NRELIT = p.NRELIT;
  r.DSRNMAX = p.DSRNMAX, r.MAXCYCL = p.MAXCYCL, r.YWATER = p.YWATER;
  r.PMAT = s.tab.PMAT.v.data(), r.PMJ = s.tab.PMJ.v.data(), r.GAMMAW = s.tab.GAMMAW.data();
  r.XGC = s.tab.XGC.v.data(), r.WGC = s.tab.WGC.v.data();
  r.tractions.TRACT = s.tab.TRACT.data();
  r.tractions.NUMEST = s.ctrl.NUMEST;
  r.tractions.histories = LoadHistories{z.LHSTEP.data(), z.LHTAB.data(), z.NUMLH, s.ctrl.NUMSP};
  r.GET_FR_XY = [&s](float vx, float vy, float& gx, float& gy) { GET_FR_XY(s.step, s.tab, vx, vy, gx, gy); };
  r.JELEM = joint_element;
  r.TEMPGET = [&s](std::int32_t nel, float& dth, float& dtho) {
    const PXTEMP& t = s.temp;
    const auto e = static_cast<std::size_t>(nel);
    if (s.step.NTEMP == 0 || e >= t.ITEMAT.size() || t.ITEMAT[e] == 0) return false;
    const TemperatureTerms tt = TEMPGET(t, nel, 1.0f);
    dth = tt.DTH, dtho = tt.DTHO;
    return true;
  };
}

}  // namespace

ElementPasses::Pass continuum_pass(ElementPasses::Lanes* lanes) {
  struct Work {
    std::vector<std::unique_ptr<ContinuumPass>> lanes;  // 0: the calling thread's
    const GruvPX* owner = nullptr;
  };
  auto work = std::make_shared<Work>();
  work->lanes.push_back(std::make_unique<ContinuumPass>());
  // Before a loop on the threads the run is taken into area 0 (as the first
  // element would take it) and copied to the others.
  if (lanes != nullptr)
    *lanes = [work](GruvPX& s, const ElementCall& c, int n) {
      while (static_cast<int>(work->lanes.size()) <= n) work->lanes.push_back(std::make_unique<ContinuumPass>());
      ContinuumRun& r = work->lanes[0]->run;
      if (work->owner != &s || c.IPASS == 0) {
        take_run(r, s, *c.slices);
        work->owner = &s;
      }
      for (int k = 1; k <= n; ++k) work->lanes[static_cast<std::size_t>(k)]->run = r;
    };
  return [work](GruvPX& s, ElementCall& c) {
    ContinuumPass& pass = *work->lanes[static_cast<std::size_t>(c.lane)];
    ContinuumRun& r = pass.run;
    if (c.lane == 0 && (work->owner != &s || c.IPASS == 0)) {
      take_run(r, s, *c.slices);
      work->owner = &s;
    }
    const PXCHAN& chan = c.chan != nullptr ? *c.chan : s.chan;
    r.ITER = s.iter.ITER, r.IREF = s.iter.IREF;
    r.tractions.KSTEP = s.iter.KSTEP;
    r.tractions.closing = s.iter.KSTEP > s.step.NSTEP;
    r.CHFAC = chan.CHFAC, r.CHFACO = chan.CHFACO;
    r.band = *c.band;
    r.RHS = c.slices->RHS.data();
    r.DU = c.slices->DU.data();
    CELPC(pass, c.IPASS, c.io(), c.KACT, c.KOPASS);
  };
}

ElementPasses element_passes() {
  ElementPasses p;
  ElementPasses::Lanes continuum, beam, truss;
  p.continuum = continuum_pass(&continuum);
  p.joint = p.continuum;  // the continuum pass runs the joints (DEN < 0) through JELEM
  p.beam = beam_element_pass(&beam);
  p.truss = truss_pass(&truss);
  p.lanes = [continuum, beam, truss](GruvPX& s, const ElementCall& c, int n) {
    continuum(s, c, n);
    beam(s, c, n);
    truss(s, c, n);
  };
  return p;
}

}  // namespace solver::px
