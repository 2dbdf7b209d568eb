#include "solver/plane/structural/structural_passes.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "solver/core/plane_law/props.h"
#include "solver/core/procedure/run_checks.h"
#include "solver/core/procedure/temperature_loads.h"
#include "solver/core/procedure/time_functions.h"
#include "solver/plane/procedure/run.h"
#include "solver/plane/structural/beam_pass.h"
#include "solver/plane/structural/beam_steps.h"
#include "solver/plane/structural/tables.h"
#include "solver/plane/structural/truss_pass.h"

namespace solver::plane::structural {

namespace setw = solver::plane_law::props;  // the words of a BLMAT or BRMAT set

namespace {

template <class T>
T* data_of(std::span<T> v) {
  return v.empty() ? nullptr : v.data();
}

// What the passes of one table share: the run values of the call, the work
// areas (reused from element to element), the embedded-end table of a
// refresh and the beam tables of the run (the trusses' values and work are
// one per thread, below).
struct Shared {
  RUNCTL rc;
  StepValues sv;
  ElementPassArgs a;
  TrussWork truss;
  BeamWork beam;
  TRNTAB ends;
  BeamTables tab;
  const BEAMDAT* tab_source = nullptr;
  BeamRun run;
  BMELEM row{};  // a beam row being checked
};

// The step values and pass arguments of a call.
void fill(Shared& sh, const ElementCall& c) {
  const Gruv2D& s = c.s;
  const SolveSlices& z = c.z;
  const Run* r = c.run;
  sh.rc.NEQ = z.NEQ, sh.rc.MBAND = z.MBAND, sh.rc.IOPTDB = s.run.IOPTDB, sh.rc.NSYM = c.NSYM;
  StepValues& sv = sh.sv;
  sv.rc = &sh.rc;
  sv.eq = &s.eq;
  sv.IANAL = c.IANAL;
  sv.DT = s.step.DT;
  // c0..c5 are INTCON words 1-6, c9..c11 words 10-12.
  for (int k = 0; k < 6; ++k) sv.a[k] = s.intcon.C[static_cast<std::size_t>(k)];
  for (int k = 0; k < 3; ++k) sv.a[6 + k] = s.intcon.C[static_cast<std::size_t>(9 + k)];
  sv.THETA = s.step.THETA, sv.BETA = s.step.BETA, sv.GAMMA = s.step.GAMMA;
  sv.ADAMP = s.damp.ADAMP, sv.BDAMP = s.damp.BDAMP;
  // GET_FR_XY: the body-force values of C10 and the factors of their time
  // functions in the cycle.
  sv.GRAV[0] = s.load.BFA, sv.GFTV[0] = c.st.FA, sv.IGFT[0] = s.load.NRA;
  sv.GRAV[1] = s.load.BFC, sv.GFTV[1] = c.st.FC, sv.IGFT[1] = s.load.NRB;
  sv.BACC[0] = r != nullptr ? r->base.ABASE[0] : 0.0f;
  sv.BACC[1] = r != nullptr ? r->base.ABASE[1] : 0.0f;
  sv.IBCCHG = c.release ? 1 : 0;
  sv.iter = c.st.ITER;
  sv.EDAMP = data_of(c.DAMPF);
  sv.nedamp = static_cast<int>(c.DAMPF.size());
  // The element's record from before the node-code change.
  const std::int32_t* prev = c.PREV;
  sv.alt_record = [prev](std::int32_t* rec) {
    if (prev == nullptr) return false;
    std::copy_n(prev, ROW_WORDS, rec);
    return true;
  };
  if (r != nullptr && r->temperatures) {
    auto* temp = const_cast<procedure::TEMPDATA*>(&r->temp);
    const float dt = s.step.DT;
    sv.temperature = [temp, dt](int nel, float h, solver::structural::TemperatureTerms& th) {
      if (nel < 1 || static_cast<std::size_t>(nel) >= temp->ITEMP.size() || temp->ITEMP[static_cast<std::size_t>(nel)] == 0)
        return false;
      procedure::TEMPCM cm;
      cm.NELT = nel, cm.TDEPTH = h;
      procedure::TEMPGET(*temp, cm, 0.0f, dt);
      th.THSTR1 = cm.THSTR1, th.THGRD1 = cm.THGRD1, th.THSTR2 = cm.THSTR2, th.THGRD2 = cm.THGRD2;
      return true;
    };
  } else {
    sv.temperature = nullptr;
  }
  // The material time functions of the beams: in the first iteration of a
  // cycle the factor at its start (flag 0) and the ratio end / start (flag
  // 1), later the factor at its end.
  if (r != nullptr) {
    const procedure::HistoryView* h = &r->element_cnf;
    const int key = c.st.ITER == 1 ? 1 : 0;
    const float t1 = c.st.TOLD, t2 = c.st.TNEW;
    sv.YMODH = [h, key, t1, t2](int lh, int flag) { return procedure::YMODH(*h, lh, key, t1, t2, flag); };
  } else {
    sv.YMODH = nullptr;
  }
  ElementPassArgs& a = sh.a;
  a = ElementPassArgs{};
  a.ISTATF = c.ISTART, a.ISLOTR = c.IOLD, a.ISLOTW = c.INEW;
  a.IACTC = c.IACT, a.IRFORM = c.IFORM, a.k = c.NEL;
  a.DU = data_of(z.VEC[1]), a.DDU = data_of(z.DVEC[1]);
  a.GA = c.sys.GK, a.GDA = c.sys.GKDB, a.GR = c.sys.RLV, a.GDR = c.sys.RLVDB;
  a.X = data_of(z.X), a.Y = data_of(z.Y);
  a.ELREC = data_of(z.ELREC), a.recl = z.NELWRD;
  a.ELSTAT = data_of(z.ELSTAT), a.nstat = z.NELSTW, a.nslot = z.NUMEL;
  a.V = data_of(z.VEC[3]), a.DV = data_of(z.DVEC[3]);
  a.AC = data_of(z.VEC[4]), a.DAC = data_of(z.DVEC[4]);
  a.REL = data_of(z.VEC[6]), a.DREL = data_of(z.DVEC[6]);
}

// The beam values of a call: the run's tables (built once from its C9
// data), the state units and the update code's switches.
void fill_beam(Shared& sh, const ElementCall& c) {
  if (sh.tab_source != &c.s.beam) {
    sh.tab = beam_tables(c.s.beam);
    sh.tab_source = &c.s.beam;
  }
  sh.run.tab = &sh.tab;
  sh.run.IUNR = c.IOLD, sh.run.IUNW = c.INEW;
  sh.run.NLNR = c.s.run.NLNR, sh.run.IUPDG = c.s.run.IUPDG;
}

// The time functions a beam's formulation reads, refused before it runs
// when they are not in the history set: word 46, and word 11 of the sets of
// its layers and bars.
void check_beam_histories(Shared& sh, const ElementCall& c) {
  if (c.run == nullptr) return;
  BMELEM& b = sh.row;
  std::memcpy(&b, c.z.ELREC.data() + static_cast<std::size_t>(c.NEL - 1) * static_cast<std::size_t>(c.z.NELWRD),
              4 * static_cast<std::size_t>(std::min(c.z.NELWRD, ROW_WORDS)));
  if (b.NEL < 1) return;
  const procedure::HistoryView& h = c.run->h.cnf;
  auto check = [&](float word) {
    const int lh = static_cast<int>(word);
    if (lh >= 1) procedure::check_history_ref(h, "BEAM", b.NEL, lh);
  };
  check(b.NEFUN);
  for (int z = 0; z < 3; ++z)
    if (b.NLAY[z] > 0) check(setw::word(material_set(sh.tab.BLMAT, b.LSET[z]), setw::HISTORY));
  if (b.NBAR != 0) check(setw::word(material_set(sh.tab.BRMAT, b.RSET), setw::HISTORY));
}

// The truss and beam passes run on the element loop's threads: their
// values and work are one per thread.
Shared& thread_shared() {
  thread_local Shared sh;
  return sh;
}

// The history record of element IEL from the beam the pass has just passed
// (its record and history are the beam work's); any other element writes
// its number and zeros.
template <class Write>
void beam_history(const BeamWork& w, std::int32_t IEL, std::int32_t dead, Write&& write) {
  if (w.b.NEL == IEL) {
    write(w.b, dead);
    return;
  }
  BMELEM none{};
  none.NEL = IEL;
  write(none, 1);
}

}  // namespace

void add_structural_passes(ElementPasses& t) {
  auto sh = std::make_shared<Shared>();
  t.TELPC = [](ElementCall& c) {
    Shared& ts = thread_shared();
    fill(ts, c);
    ts.truss.log = c.log;
    TELPC(ts.sv, ts.a, ts.truss);
  };
  t.TRUSMODE = [](ElementCall& c) {
    Shared& ts = thread_shared();
    fill(ts, c);
    ts.truss.log = c.log;
    const ElementPassArgs& a = ts.a;
    TRUSMODE(ts.rc, c.s.eq, c.sys.GK, c.sys.GKDB, c.NSYM, c.sys.RLV, c.sys.RLVDB, c.IACT, a.X, a.Y, a.ELREC, a.recl,
             c.NEL, ts.truss);
  };
  t.TRUSS_DISP = [sh](ElementCall& c) {
    if (c.embedded == nullptr) return;
    // SOLVE clears the output table before the first truss of a refresh;
    // this table restarts with it and every node it gains goes over.
    output::EmbeddedNodes& out = *c.embedded;
    TRNTAB& tab = sh->ends;
    if (out.node.empty()) tab.clear();
    sh->rc.IOPTDB = c.s.run.IOPTDB;
    const SolveSlices& z = c.z;
    TRUSS_DISP(sh->rc, data_of(z.VEC[2]), data_of(z.DVEC[2]), data_of(z.VEC[3]), data_of(z.DVEC[3]), data_of(z.VEC[4]),
               data_of(z.DVEC[4]), data_of(z.ELREC), z.NELWRD, c.NEL, tab);
    for (std::size_t l = out.node.size(); l < tab.node.size(); ++l) {
      std::array<float, 9> m{};
      for (int d = 0; d < 2; ++d)
        m[static_cast<std::size_t>(d)] = tab.u[2 * l + d], m[static_cast<std::size_t>(3 + d)] = tab.v[2 * l + d],
        m[static_cast<std::size_t>(6 + d)] = tab.a[2 * l + d];
      out.node.push_back(tab.node[l]);
      out.motion.push_back(m);
    }
  };
  t.BELPC = [](ElementCall& c) {
    Shared& bs = thread_shared();
    fill(bs, c);
    fill_beam(bs, c);
    if (c.ISTART == 0) check_beam_histories(bs, c);
    BeamWork& w = bs.beam;
    w.held_in = c.beam_in, w.held_out = c.beam_out, w.log = c.log;
    BELPC(bs.sv, bs.a, bs.run, w);
    if (c.beam_history != nullptr) {
      ElementCall::HeldRecords& h = *c.beam_history;
      beam_history(w, c.NEL, h.dead, [&](const BMELEM& b, std::int32_t dead) { h.records = BSTRSP(b, h.text, dead); });
    }
  };
  t.BEAMMODE = [](ElementCall& c) {
    Shared& bs = thread_shared();
    fill(bs, c);
    fill_beam(bs, c);
    check_beam_histories(bs, c);
    const ElementPassArgs& a = bs.a;
    bs.beam.held_in = nullptr, bs.beam.held_out = nullptr, bs.beam.log = c.log;
    BEAMMODE(bs.sv, bs.run, c.sys.GK, c.sys.GKDB, c.NSYM, c.sys.RLV, c.sys.RLVDB, c.IACT, a.X, a.Y, a.ELREC, a.recl,
             c.NEL, bs.beam);
  };
  // The history record of the beam this thread's pass has just passed.
  t.BSTRSP = [](std::int32_t IEL, int unit, std::int32_t dead) {
    beam_history(thread_shared().beam, IEL, dead, [&](const BMELEM& b, std::int32_t d) { BSTRSP(b, unit, d); });
  };
}

}  // namespace solver::plane::structural
