#include "solver/plane/continuum/continuum_passes.h"

#include <cstring>
#include <memory>

#include "runtime/fio/fio.h"
#include "solver/core/procedure/temperature_loads.h"
#include "solver/core/procedure/time_functions.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "solver/plane/continuum/fluid.h"
#include "solver/plane/continuum/input_checks.h"
#include "solver/plane/continuum/passes.h"
#include "solver/plane/input/reader.h"
#include "solver/plane/procedure/run.h"
#include "solver/plane/runctl/element_record.h"

namespace solver::plane::continuum {

namespace {

namespace cw = elrec::cont;

float factor_of_history(const void* ctx, int lh, float t) {
  return procedure::PLOAD(*static_cast<const procedure::HistoryView*>(ctx), t, lh);
}

// TEMPGET of the run (ctx: the call): the four thermal strain increments of
// the cycle in its first iteration only (the states carry them from there),
// and the normal strains of the step.
void plane_tempget(const void* ctx, std::int32_t nel, float depth, float P, ThermalStrains& out) {
  const auto& c = *static_cast<const ElementCall*>(ctx);
  out = ThermalStrains{};
  if (c.run == nullptr || !c.run->temperatures) return;
  procedure::TEMPCM cm;
  cm.NELT = nel, cm.TDEPTH = depth;
  procedure::TEMPGET(const_cast<procedure::TEMPDATA&>(c.run->temp), cm, P, c.s.step.DT);
  out.THSTR1 = cm.THSTR1, out.THGRD1 = cm.THGRD1, out.THSTR2 = cm.THSTR2, out.THGRD2 = cm.THGRD2;
  for (int k = 0; k < 3; ++k) out.eT[k] = cm.THEPSV[static_cast<std::size_t>(k)];
  if (c.st.ITER >= 2) return;
  for (int k = 0; k < 6; ++k) out.dEPS[k] = cm.THEPSV[static_cast<std::size_t>(k)];
}

// DEB_EL for the passes' trace lines (ctx: the run's TIMDBG).
void element_trace(const void* ctx, const char* label, float value, int code, const std::int32_t* ELREC) {
  auto& d = *static_cast<runctl::TIMDBG*>(const_cast<void*>(ctx));
  runctl::DEB_EL(d, label, value, static_cast<int>(std::strlen(label)), code, ELREC[0]);
}

// The thin layer's trace line of the 32-bit builds: into the listing when it
// is open, else onto the console.
void layer_trace_line(const void*, int NCL) {
  const int unit = fio::is_open(runctl::TRACE_UNIT) ? runctl::TRACE_UNIT : fio::CONSOLE;
  fio::lwrite(unit, "************************************ NCL = ", NCL);
}

template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const ElementError& e) {
    runctl::fatal(e.what(), false);
  } catch (const solver::plane::material::MaterialFailure& e) {
    runctl::fatal(e.what(), false);
  }
}

const float* props_of(const ElementCall& c) {
  return &c.z.PROPS[static_cast<std::size_t>(c.MATNO - 1) * static_cast<std::size_t>(c.z.NPROPL)];
}
float* vec(const ElementCall& c, int k) { return c.z.VEC[k].empty() ? nullptr : c.z.VEC[k].data(); }
double* dvec(const ElementCall& c, int k) { return c.z.DVEC[k].empty() ? nullptr : c.z.DVEC[k].data(); }

// What one element's passes share: the step words and current element of
// the call, the work area and what the stiffness pass hands to the mass
// pass. One per thread: an element's passes run in order on one thread (the
// element loop's), each call setting what it reads.
struct Shared {
  StepWords st;
  CurrentElement ce;
  std::unique_ptr<ElementWork> w = std::make_unique<ElementWork>();
  float DMATC[16] = {}, DEPSC[4] = {}, ESTIF[256] = {};
  double DESTIF[256] = {};

  void set(const ElementCall& c) {
    fill_step_words(st, c);
    fill_current_element(ce, c);
    w->log = c.log;
  }
};

Shared& thread_shared() {
  thread_local Shared sh;
  return sh;
}

}  // namespace

void fill_step_words(StepWords& st, const ElementCall& c) {
  const Gruv2D& s = c.s;
  const Run* r = c.run;
  st = StepWords{};
  st.ISTYP = s.run.ISTYP;
  st.IOPTDB = s.run.IOPTDB;
  st.IDENUP = s.run.IUPDG;
  st.NRAMP = s.load.NRAMP;
  st.NCL = c.st.NCL;
  st.TNEW = c.st.TNEW;
  st.TOLD = c.st.TOLD;
  st.ITER = c.st.ITER;
  st.PATM = s.step.PATM;
  if (r != nullptr) st.history = {factor_of_history, &r->element_cnf};
  // The transmitting-boundary base record (control record A8).
  st.TBMODE = s.load.IELHPS;
  st.TBYB = s.load.EYB, st.TBRHO = s.load.HSRHO, st.TBVP = s.load.HSVP, st.TBVS = s.load.HSVS;
  st.eq = &s.eq;
  st.NEQ = c.z.NEQ;
  st.INCMOD = s.run.ISTR5;
  st.IBIOT = s.run.ICOMPG;
  st.IANAL = c.IANAL;
  st.DT = s.step.DT;
  st.IRESET = s.load.IRESET;
  st.RAMPF = c.st.RAMPF;
  st.QBVIS = s.step.CVIS1, st.LBVIS = s.step.CVIS2;
  st.IBCHG = c.release ? 1 : 0;
  st.ADAMP = s.damp.ADAMP, st.BDAMP = s.damp.BDAMP;
  st.intcon = solver::continuum::element_constants(s.intcon.C.data());
  st.dintcon = solver::continuum::element_constants(s.intcon.DC.data());
  if (r != nullptr) {
    st.ABX = r->base.ABASE[0], st.ABY = r->base.ABASE[1];
    st.VBX = r->base.VBASEC[0], st.VBY = r->base.VBASEC[1];
  }
  st.VBREF = s.load.HSPSTATE[2];
  st.ITEMPL = r != nullptr && r->temperatures ? 1 : 0;
  st.tempget = st.ITEMPL != 0 ? plane_tempget : nullptr;
  st.temp_ctx = &c;
  st.TRAC = s.TRACT.empty() ? nullptr : s.TRACT.front().data();
  st.NUMEST = static_cast<int>(s.TRACT.size());
  // The material step of the call.
  auto& m = st.material;
  m.RKO = c.st.RKO, m.IPCRV = c.st.IPCRV, m.TOLD = c.st.TOLD, m.TNEW = c.st.TNEW, m.ITER = c.st.ITER;
  m.IKOFLG = c.st.IKOFLG, m.NCL = c.st.NCL, m.NRAMP = s.load.NRAMP;
  if (r != nullptr) m.TIME = r->TM;
  m.PATM = s.step.PATM, m.NPROPL = s.run.NPROPL, m.NLNR = s.run.NLNR;
  m.CAL_CD = s.CALR, m.CAL_NITER = s.CALN;
  if (r != nullptr) m.history = procedure::history_service, m.history_data = &r->element_cnf;
  // Element trace lines and the cut-off's detail trace: level 1 with the
  // detail switch and an element chosen.
  const bool detail = s.dbg.DBGLEV == 1 && s.dbg.DBGDET == 1 && s.dbg.DBGNEL >= 1;
  st.trace = detail ? element_trace : nullptr;
  st.trace_ctx = detail ? &c.s.dbg : nullptr;
  if (detail) m.detail_trace = solver::plane::material::trace_to_listing;
  // The 32-bit builds' thin-layer line: the trace-stop cycle as its counter
  // word, the trace level as its control word.
  if (s.BUILD32) {
    st.layer_trace = layer_trace_line;
    st.trace_counter = s.dbg.DBGNCL;
    st.trace_control = s.dbg.DBGLEV;
  }
}

void fill_current_element(CurrentElement& ce, const ElementCall& c) {
  ce = CurrentElement{};
  load_current_element(c.rec.data(), c.XL.data(), c.YL.data(), ce);
  ce.LMOLD = c.release && c.PREV != nullptr ? c.PREV + (cw::LMS - 1) : nullptr;
  ce.ISKEW = c.ISKEW;
  ce.ISK1 = c.ISK[0], ce.ISK2 = c.ISK[1], ce.ISK3 = c.ISK[2], ce.ISKM = c.ISK[3];
  ce.CSK = c.CSK, ce.SSK = c.SSK;
  input::GET_FR_XY(c.s.load, elrec::real_word(ce.ELREC, cw::YFRX), elrec::real_word(ce.ELREC, cw::YFRY), ce.body[0],
                   ce.body[1]);
  const std::size_t ie = static_cast<std::size_t>(c.NEL - 1);
  if (ie < c.ICONS.size()) ce.ICONS = c.ICONS[ie];
  if (ie < c.DAMPF.size()) ce.DAMPF = c.DAMPF[ie];
  if (c.run != nullptr && c.run->temperatures) {
    const auto& t = c.run->temp.ITEMP;
    ce.ITEMP = static_cast<std::size_t>(c.NEL) < t.size() ? t[static_cast<std::size_t>(c.NEL)] : 0;
  }
}

void add_continuum_passes(ElementPasses& t) {
  t.TPKSTIF = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    sh->set(c);
    guarded([&] {
      TPKSTIF(c.s.run.ISTYP, c.NSYM, c.s.run.NLNR, c.IFORM, c.z.NEQ, c.z.MBAND, sh->DMATC, sh->DEPSC, c.state.data(),
              props_of(c), c.INISTR, 0, vec(c, 1), dvec(c, 1), c.sys.RLV, c.sys.RLVDB, c.sys.GK, c.sys.GKDB, c.IUPD,
              c.z.NPTREC, 0, 0, c.IACT, c.z.NSTRES, sh->ESTIF, vec(c, 6), dvec(c, 6), sh->DESTIF, sh->st, sh->ce,
              *sh->w);
    });
  };
  t.EPKSTIF = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    sh->set(c);
    guarded([&] {
      EPKSTIF(c.s.run.ISTYP, c.NSYM, c.s.run.NLNR, c.IFORM, c.z.NEQ, c.z.MBAND, sh->DMATC, sh->DEPSC, c.state.data(),
              props_of(c), c.INISTR, 0, vec(c, 1), dvec(c, 1), c.sys.RLV, c.sys.RLVDB, c.IUPD, c.z.NPTREC, 0, 0,
              c.IACT, c.z.NSTRES, sh->ESTIF, vec(c, 6), dvec(c, 6), sh->DESTIF, sh->st, sh->ce, *sh->w);
    });
  };
  // Joints and thin layers (KS 1 to 4) run through the same passes, which
  // choose the element routine by kind.
  t.joint_TPKSTIF = t.TPKSTIF;
  t.joint_EPKSTIF = t.EPKSTIF;
  // The mass passes follow the stiffness pass of the same element, whose
  // step words, current element, DMATC and ESTIF they take.
  t.TPMASS = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    guarded([&] {
      TPMASS(c.state.data(), props_of(c), c.IUPD, c.s.run.ISTYP, c.IFORM, c.IANAL, vec(c, 3), dvec(c, 3), c.z.NEQ,
             c.NSYM, c.sys.GK, c.sys.GKDB, c.sys.RLV, c.sys.RLVDB, vec(c, 4), dvec(c, 4), c.st.RAMPF, sh->DMATC,
             sh->ESTIF, sh->st, sh->ce, *sh->w);
    });
  };
  t.DBTPMASS = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    guarded([&] {
      DBTPMASS(c.state.data(), props_of(c), c.IUPD, c.s.run.ISTYP, c.IFORM, c.IANAL, vec(c, 3), dvec(c, 3), c.z.NEQ,
               c.NSYM, c.sys.GK, c.sys.GKDB, c.sys.RLV, c.sys.RLVDB, vec(c, 4), dvec(c, 4), c.st.RAMPF, sh->DMATC,
               sh->ESTIF, sh->st, sh->ce, *sh->w);
    });
  };
  t.EPMASS = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    guarded([&] {
      EPMASS(c.state.data(), props_of(c), c.IUPD, c.s.run.ISTYP, c.IFORM, vec(c, 1), dvec(c, 1), c.IANAL, vec(c, 3),
             dvec(c, 3), c.z.NEQ, c.sys.GK, c.sys.GKDB, c.sys.RLV, c.sys.RLVDB, vec(c, 4), dvec(c, 4), c.s.step.DT,
             c.st.RAMPF, sh->DMATC, sh->ESTIF, sh->st, sh->ce, *sh->w);
    });
  };
  // The eigen pass: the stiffness for the modes, then the lumped mass (in
  // the skewed axes) into RLV.
  t.KSTIFMODE = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    sh->set(c);
    guarded([&] {
      KSTIFMODE(c.s.run.ISTYP, c.NSYM, c.s.run.NLNR, c.IFORM, c.z.NEQ, 0, sh->DMATC, sh->DEPSC, c.state.data(),
                props_of(c), vec(c, 1), dvec(c, 1), c.sys.GK, c.sys.GKDB, c.IUPD, c.z.NPTREC, 0, c.IACT, c.z.NSTRES,
                sh->ESTIF, sh->DESTIF, sh->st, sh->ce, *sh->w);
    });
  };
  t.LMASSMODE = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    guarded([&] {
      LMASSMODE(c.state.data(), props_of(c), c.IUPD, c.s.run.ISTYP, c.IANAL, c.sys.RLV, c.sys.RLVDB, sh->st, sh->ce,
                *sh->w);
    });
  };
  // The first pass of the run: a state block's volume words.
  t.ELVOL = [](ElementCall& c, int block) {
    Shared* sh = &thread_shared();
    sh->set(c);
    float V = 0, Vs = 0;
    float* state = c.state.data() + static_cast<std::size_t>(block - 1) * static_cast<std::size_t>(c.z.NSTRES);
    guarded([&] { ELVOL(state, props_of(c), 0, c.s.run.ISTYP, V, Vs, sh->ce, sh->w->g); });
  };
}

}  // namespace solver::plane::continuum
