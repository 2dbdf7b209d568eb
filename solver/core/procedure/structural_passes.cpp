#include "solver/core/procedure/structural_passes.h"

#include <array>
#include <memory>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/procedure/records.h"
#include "solver/core/procedure/time_functions.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/structural/beam_pass.h"
#include "solver/core/structural/truss_pass.h"

namespace solver::procedure {

namespace {

template <class T>
T* data_of(std::span<T> v) {
  return v.empty() ? nullptr : v.data();
}

// What the passes of one call share: the run values of the step (with the
// run control words of the iteration's system) and the work areas, reused
// from element to element. One per thread (thread_shared): the element loop
// runs the passes of several elements at once, each on its own thread.
struct Shared {
  runctl::RUNCTL rc;
  structural::StepValues sv;
  structural::TrussWork truss;
  structural::BeamWork beam;
};

Shared& thread_shared() {
  thread_local Shared sh;
  return sh;
}

// TRUSS_DISP's list of the current refresh (SOLVE runs a refresh on its own
// thread, truss by truss).
struct Embedded {
  runctl::RUNCTL rc;
  structural::TRDISP list;
};

void fill(Shared& sh, structural::ElementPassArgs& a, ElementCall& c) {
  const runctl::Gruv3D& s = c.s;
  const ProcState& p = c.p;
  sh.rc = s.run;
  sh.rc.NSYM = c.sys.NSYM;
  sh.rc.NEQ = c.z.NEQ;
  structural::StepValues& sv = sh.sv;
  sv.rc = &sh.rc;
  sv.eq = &s.eq;
  sv.IANAL = s.run.IANAL;
  sv.DT = s.step.DT;
  // a0..a5 are INTCON words 1-6, a6..a8 words 10-12.
  for (int k = 0; k < 6; ++k) sv.a[k] = s.intcon.C[static_cast<std::size_t>(k)];
  for (int k = 0; k < 3; ++k) sv.a[6 + k] = s.intcon.C[static_cast<std::size_t>(9 + k)];
  sv.THETA = s.step.THETA, sv.BETA = s.step.BETA, sv.GAMMA = s.step.GAMMA;
  sv.ADAMP = s.damp.ADAMP, sv.BDAMP = s.damp.BDAMP;
  for (int d = 0; d < 3; ++d) {
    sv.GRAV[d] = p.grav.GRAV[d];
    sv.GFTV[d] = p.grav.FGRAV[d];
    sv.IGFT[d] = p.grav.LHGRAV[d];
    sv.BACC[d] = p.base.ABASE[d];
  }
  sv.IBCCHG = c.release ? 1 : 0;
  sv.iter = p.st.ITER;
  sv.EDAMP = s.ELDAMP.empty() ? nullptr : s.ELDAMP.data();
  sv.nedamp = static_cast<int>(s.ELDAMP.size());
  // The records from before a boundary change, in pass order.
  sv.alt_record = [](std::int32_t* rec) {
    if (!fio::is_open(OLD_ELEMENT_UNIT)) return false;
    std::vector<std::int32_t> r(runctl::elrec::NELWRD);
    fio::uread(OLD_ELEMENT_UNIT, r);
    std::copy(r.begin(), r.end(), rec);
    return true;
  };
  // TEMPGET for the element with section depth h: the element's terms of
  // the cycle, or false when temperature loads are off or it has no law.
  TEMPDATA* temp = p.temp;
  const float dt = s.step.DT;
  if (temp == nullptr) {
    sv.temperature = nullptr;
  } else {
    sv.temperature = [temp, dt](int nel, float h, structural::TemperatureTerms& th) {
      if (nel < 1 || static_cast<std::size_t>(nel) >= temp->ITEMP.size() || temp->ITEMP[static_cast<std::size_t>(nel)] == 0)
        return false;
      TEMPCM cm;
      cm.NELT = nel, cm.TDEPTH = h;
      TEMPGET(*temp, cm, 0.0f, dt);
      th.THSTR1 = cm.THSTR1, th.THGRD1 = cm.THGRD1, th.THSTR2 = cm.THSTR2, th.THGRD2 = cm.THGRD2;
      return true;
    };
  }
  // Beam modulus factors: time function NEFUN of the general history set;
  // in the first iteration of a step its value at the step start (flag 0) or
  // the ratio end / start (flag 1), in later ones its value at the step end.
  const ProcState* ps = &p;
  sv.YMODH = [ps](int nefun, int flag) -> float {
    return YMODH(ps->general, nefun, ps->st.ITER == 1 ? 1 : 0, ps->st.TOLD, ps->st.TNEW, flag);
  };
  // The state copies alternate every iteration, so the state of copy ICOPYR
  // is that of the last iteration and UI, the increment solved there, is the
  // increment since that state.
  a.ISTATF = p.IPASSD;
  a.ISLOTR = p.ICOPYR, a.ISLOTW = p.ICOPYW;
  a.IACTC = c.IACTF;
  a.IRFORM = c.IREFM;
  a.k = c.NEL;
  a.DU = data_of(c.z.VEC[1]), a.DDU = data_of(c.z.DVEC[1]);
  a.GA = c.sys.GK, a.GDA = c.sys.GKDB;
  a.GR = c.sys.RLV, a.GDR = c.sys.RLVDB;
  a.X = data_of(c.z.X), a.Y = data_of(c.z.Y), a.Z = data_of(c.z.Z);
  a.ELREC = data_of(c.z.ELREC);
  a.recl = c.z.NELWRD;
  a.ELSTAT = data_of(c.z.ELSTAT);
  a.nstat = c.z.NELSTW;
  a.nslot = c.z.NUMEL;
  a.V = data_of(c.z.VEC[3]), a.DV = data_of(c.z.DVEC[3]);
  a.AC = data_of(c.z.VEC[4]), a.DAC = data_of(c.z.DVEC[4]);
  a.REL = data_of(c.z.VEC[6]), a.DREL = data_of(c.z.DVEC[6]);
  a.log = c.log;
}

}  // namespace

void add_structural_passes(ElementPasses& t) {
  t.truss = [](ElementCall& c) {
    Shared& sh = thread_shared();
    structural::ElementPassArgs a;
    fill(sh, a, c);
    structural::TELPC(sh.sv, a, sh.truss);
  };
  auto embedded = std::make_shared<Embedded>();
  t.truss_disp = [embedded](ElementCall& c) {
    if (c.embedded == nullptr) return;
    // SOLVE clears the table before the first truss of a refresh; the list
    // restarts with it and every node it gains goes over to the table.
    output::EmbeddedNodes& out = *c.embedded;
    structural::TRDISP& list = embedded->list;
    if (out.node.empty()) list.clear();
    embedded->rc = c.s.run;
    structural::TRUSS_DISP(embedded->rc, data_of(c.z.VEC[2]), data_of(c.z.DVEC[2]), data_of(c.z.VEC[3]),
                           data_of(c.z.DVEC[3]), data_of(c.z.VEC[4]), data_of(c.z.DVEC[4]), data_of(c.z.ELREC),
                           c.z.NELWRD, c.NEL, list);
    for (std::size_t l = out.node.size(); l < list.node.size(); ++l) {
      std::array<float, 9> m;
      for (int d = 0; d < 3; ++d)
        m[d] = list.u[3 * l + d], m[3 + d] = list.v[3 * l + d], m[6 + d] = list.a[3 * l + d];
      out.node.push_back(list.node[l]);
      out.motion.push_back(m);
    }
  };
  t.beam = [](ElementCall& c) {
    Shared& sh = thread_shared();
    structural::ElementPassArgs a;
    fill(sh, a, c);
    structural::BELPC(sh.sv, a, sh.beam);
  };
  // Eigen pass: stiffness into the matrix storage, lumped mass into RLV.
  t.truss_mode = [](ElementCall& c) {
    Shared& sh = thread_shared();
    structural::ElementPassArgs a;
    fill(sh, a, c);
    structural::TRUSMODE(sh.rc, c.s.eq, c.sys.GK, c.sys.GKDB, c.sys.NSYM, c.sys.RLV, c.sys.RLVDB, c.IACTF, a.X, a.Y,
                         a.Z, a.ELREC, a.recl, c.NEL, sh.truss, c.log);
  };
  t.beam_mode = [](ElementCall& c) {
    Shared& sh = thread_shared();
    structural::ElementPassArgs a;
    fill(sh, a, c);
    structural::BEAMMODE(sh.sv, c.sys.GK, c.sys.GKDB, c.sys.NSYM, c.sys.RLV, c.sys.RLVDB, c.IACTF, a.X, a.Y, a.Z,
                         a.ELREC, a.recl, c.NEL, sh.beam, c.log);
  };
}

}  // namespace solver::procedure
