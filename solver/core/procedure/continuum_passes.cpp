#include "solver/core/procedure/continuum_passes.h"

#include <cstring>
#include <memory>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/element_fluid.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "solver/core/structural/shell/pass_routines.h"

namespace solver::procedure {

namespace er = runctl::elrec::cont;
using continuum::CurrentElement;
using continuum::ElementWork;
using continuum::StepWords;
using props::word;

namespace {

float factor_of_history(const void* ctx, int lh, float t) {
  return PLOAD(*static_cast<const HistoryView*>(ctx), t, lh);
}

// Shape code from the node slots: slot 4 or 8 used: hexahedron; else slots
// 6 and 7 both used: wedge, both empty: tetrahedron, one of them: hexahedron.
int shape_code(const std::int32_t* rec) {
  const auto used = [&](int slot) { return rec[er::NODE - 1 + slot - 1] > 0; };
  if (used(4) || used(8)) return continuum::HEXAHEDRON;
  if (used(6) && used(7)) return continuum::WEDGE;
  if (!used(6) && !used(7)) return continuum::TETRAHEDRON;
  return continuum::HEXAHEDRON;
}

const float* props_of(const ElementCall& c, const std::int32_t* rec) {
  const int matno = rec[er::MATC - 1];
  return &c.z.PROPS[static_cast<std::size_t>(matno - 1) * static_cast<std::size_t>(c.z.NPROPL)];
}

float* vec(const ElementCall& c, int k) { return c.z.VEC[k].empty() ? nullptr : c.z.VEC[k].data(); }
double* dvec(const ElementCall& c, int k) { return c.z.DVEC[k].empty() ? nullptr : c.z.DVEC[k].data(); }

// What one element's passes share: the step words and current element of
// the call, the work area and the values the stiffness pass hands to the
// mass pass. One per thread: an element's passes run in order on one thread
// (SOLVE's element loop), each call setting what it reads.
struct Shared {
  StepWords st;
  CurrentElement ce;
  std::unique_ptr<ElementWork> w;
  float DCEN[36] = {}, DEPSC[6] = {};
  std::vector<float> EKS = std::vector<float>(3600);
  std::vector<double> ESTIFF = std::vector<double>(3600);

  ElementWork& work(const ElementCall& c) {
    const int ngps = c.z.NPTREC, nextra = c.z.NSTBAS;
    if (!w || w->WRKIP.size() != static_cast<std::size_t>(6) * (ngps + nextra + 1))
      w = std::make_unique<ElementWork>(ngps, nextra);
    w->log = c.log;
    return *w;
  }
  void set(const ElementCall& c) {
    fill_step_words(st, c);
    fill_current_element(ce, c);
  }
};

// TEMPGET for the continuum passes (ctx: the ElementCall of the pass): the
// six thermal strain increments of the cycle, taken in its first iteration
// only (the element state carries them from there; taken again in every
// iteration they would add up to ITMAX times), and the normal thermal
// strains of the step.
void continuum_tempget(const void* ctx, std::int32_t nel, float depth, float P, continuum::ThermalStrains& out) {
  const auto& c = *static_cast<const ElementCall*>(ctx);
  out = continuum::ThermalStrains{};
  if (c.p.temp == nullptr) return;
  TEMPCM cm;
  cm.NELT = nel, cm.TDEPTH = depth;
  TEMPGET(*c.p.temp, cm, P, c.s.step.DT);
  out.THSTR1 = cm.THSTR1, out.THGRD1 = cm.THGRD1, out.THSTR2 = cm.THSTR2, out.THGRD2 = cm.THGRD2;
  if (c.p.st.ITER >= 2) return;
  for (int k = 0; k < 6; ++k) out.dEPS[k] = cm.THEPSV[static_cast<std::size_t>(k)];
}

// DEB_EL of run control for the passes' trace lines (ctx: the run's TIMDBG).
void element_trace(const void* ctx, const char* label, float value, int code, const std::int32_t* ELREC) {
  auto& d = *static_cast<runctl::TIMDBG*>(const_cast<void*>(ctx));
  runctl::DEB_EL(d, label, value, static_cast<int>(std::strlen(label)), code, ELREC[er::NEL - 1]);
}

template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const continuum::ElementError& e) {
    runctl::fatal(e.what(), false);
  } catch (const material::MaterialFailure& e) {
    runctl::fatal(e.what(), false);
  }
}

}  // namespace

void fill_step_words(StepWords& st, const ElementCall& c) {
  const runctl::Gruv3D& s = c.s;
  const ProcState& p = c.p;
  st.rc = s.run;
  st.rc.NSYM = c.sys.NSYM;
  st.rc.NEQ = c.z.NEQ;
  st.eq = &s.eq;
  st.IQUAD = s.run.IMIDND;
  st.NGPS = c.z.NPTREC;
  st.NEXTRA = c.z.NSTBAS;
  st.NSTRES = c.z.NPTEL;
  st.NMODEW = c.z.NMODEW;
  st.IANAL = s.run.IANAL;
  st.NCL = p.NCL;
  st.ITER = p.st.ITER;
  st.TOLD = p.st.TOLD, st.TNEW = p.st.TNEW, st.DT = s.step.DT, st.TIME = p.TIME;
  st.NRAMP = p.NRAMP;
  st.GRVFAC = p.RFAC;
  st.BVISQ = s.step.CVIS1, st.BVISL = s.step.CVIS2;
  st.IGRAIN = s.run.ICOMPG;
  st.PATM = s.step.PATM;
  st.ADAMP = s.damp.ADAMP, st.BDAMP = s.damp.BDAMP;
  st.intcon = continuum::element_constants(s.intcon.C.data());
  st.dintcon = continuum::element_constants(s.intcon.DC.data());
  // Base motion: the option of the base control record, the step's base
  // acceleration and velocity, and the velocity of the monitored equation.
  st.IBASE = s.load.IELHPS;
  // Base level and the medium below it (control record 8): transmitting
  // faces on the base take its density and wave speeds.
  st.YBASE = s.load.EYB, st.RHOBAS = s.load.HSPV1, st.VPBAS = s.load.HSPV2, st.VSBAS = s.load.HSPV3;
  for (int d = 0; d < 3; ++d) st.base_acc[d] = p.base.ABASE[d], st.base_vel[d] = p.base.VBASEC[d];
  st.base_ref_vel = p.VELMON;
  st.IRELSW = c.release ? 1 : 0;
  st.ITEMPL = p.temp != nullptr ? 1 : 0;
  st.tempget = p.temp != nullptr ? continuum_tempget : nullptr;
  st.temp_ctx = &c;
  st.TRAC = s.TRACT.empty() ? nullptr : s.TRACT.front().data();
  st.NUMEST = static_cast<int>(s.TRACT.size());
  st.history = {factor_of_history, &p.general};
  st.material = material_step(s, p);
  // Element trace lines: level 1 with the detail switch and an element chosen.
  const bool detail = s.dbg.DBGLEV == 1 && s.dbg.DBGDET == 1 && s.dbg.DBGNEL >= 1;
  st.trace = detail ? element_trace : nullptr;
  st.trace_ctx = detail ? &c.s.dbg : nullptr;
  st.shell = shell::pass_routines();
}

void fill_current_element(CurrentElement& ce, const ElementCall& c) {
  const std::size_t ie = static_cast<std::size_t>(c.NEL - 1);
  const std::int32_t* rec = &c.z.ELREC[ie * static_cast<std::size_t>(c.z.NELWRD)];
  ce = CurrentElement{};
  ce.ELREC = rec;
  ce.PREV = c.release && c.PREV != nullptr ? c.PREV - 1 : nullptr;  // PREV starts at word 2
  const bool db = c.s.run.IOPTDB != 0 && !c.z.XD.empty();
  for (int a = 0; a < 20; ++a) {
    const int node = rec[er::NODE - 1 + a];
    if (node < 1) continue;
    const std::size_t n = static_cast<std::size_t>(node - 1);
    ce.XEL[a] = db ? static_cast<float>(c.z.XD[n]) : c.z.X[n];
    ce.YEL[a] = db ? static_cast<float>(c.z.YD[n]) : c.z.Y[n];
    ce.ZEL[a] = db ? static_cast<float>(c.z.ZD[n]) : c.z.Z[n];
  }
  ce.IELSHP = shape_code(rec);
  ce.IACT = c.IACTF;
  ce.IUPD = c.IUPD;
  GET_FR_XYZ(c.p.grav, runctl::elrec::real_word(rec, er::YFR), runctl::elrec::real_word(rec, er::YFR + 1),
             runctl::elrec::real_word(rec, er::YFR + 2), ce.body[0], ce.body[1], ce.body[2]);
  const float* props = props_of(c, rec);
  ce.mt = static_cast<int>(word(props, props::MASS_OPTION));
  ce.xi = word(props, props::DAMPING);
  ce.MATNO = rec[er::MATC - 1];
  const TEMPDATA* t = c.p.temp;
  ce.ITEMP = t != nullptr && static_cast<std::size_t>(c.NEL) < t->ITEMP.size() ? t->ITEMP[static_cast<std::size_t>(c.NEL)] : 0;
}

namespace {
Shared& thread_shared() {
  thread_local Shared sh;
  return sh;
}
}  // namespace

ElementPasses continuum_passes() {
  ElementPasses t;
  t.solid = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    sh->set(c);
    ElementWork& w = sh->work(c);
    const std::int32_t* rec = sh->ce.ELREC;
    const float* props = props_of(c, rec);
    const std::size_t ie = static_cast<std::size_t>(c.NEL - 1);
    const float* sigini = c.z.INI_A.size() >= 6 * (ie + 1) ? &c.z.INI_A[6 * ie] : nullptr;
    guarded([&] {
      if (c.sys.NSYM == 2)
        continuum::EPKSTIF(c.sys.NSYM, c.s.run.NLNR, c.IREFM, c.z.NEQ, 0, sh->DCEN, sh->DEPSC, c.SIGEL.data(), props,
                           sigini, 0, vec(c, 1), dvec(c, 1), c.sys.RLV, c.sys.RLVDB, c.IUPD, c.z.NPTREC, c.z.NSTBAS, 0,
                           c.IACTF, c.z.NPTEL, sh->EKS.data(), sh->ESTIFF.data(), vec(c, 6), dvec(c, 6), sh->st,
                           sh->ce, w);
      else
        continuum::TPKSTIF(c.sys.NSYM, c.s.run.NLNR, c.IREFM, c.z.NEQ, c.z.MBAND, sh->DCEN, sh->DEPSC, c.SIGEL.data(),
                           props, sigini, 0, vec(c, 1), dvec(c, 1), c.sys.RLV, c.sys.RLVDB, c.sys.GK, c.sys.GKDB,
                           c.IUPD, c.z.NPTREC, c.z.NSTBAS, c.IACTF, c.IACTF, c.z.NPTEL, sh->EKS.data(),
                           sh->ESTIFF.data(), vec(c, 6), dvec(c, 6), sh->st, sh->ce, w);
    });
  };
  // Joints (kinds 1-6: the joint element, or the thin layer when the set's
  // word 31 is 4.0) run through the same stiffness pass, which routes them
  // by kind; SOLVE gives them no mass pass.
  t.joint = t.solid;
  // Shells (kinds 11-16) run the same passes: TPKSTIF calls SELSDK, the
  // mass passes SELMASS.
  t.shell = t.solid;
  t.mass = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    // The stiffness pass of the same element has just set the step words,
    // the current element and DCEN, EKS, ESTIFF.
    ElementWork& w = sh->work(c);
    const float* props = props_of(c, sh->ce.ELREC);
    if (c.sys.NSYM == 2) {
      // Central differences: the diagonal (the system's storage) and the
      // right-hand terms of the last step's increment UI.
      guarded([&] {
        continuum::EPMASS(c.SIGEL.data(), props, c.IUPD, c.IREFM, 0, 0, vec(c, 1), dvec(c, 1), c.s.run.IANAL,
                          vec(c, 3), dvec(c, 3), 0, 0, 0, c.sys.GK, c.sys.GKDB, c.sys.RLV, c.sys.RLVDB, vec(c, 4),
                          dvec(c, 4), 0, c.s.step.DT, c.p.RFAC, sh->DCEN, sh->EKS.data(), sh->st, sh->ce, w);
      });
      return;
    }
    const std::int32_t IMASDB = c.s.run.IMASDB;
    if (IMASDB > 2) return;
    auto* f = IMASDB == 2 ? &continuum::DBTPMASS : &continuum::TPMASS;
    guarded([&] {
      f(c.SIGEL.data(), props, c.IUPD, c.IREFM, vec(c, 2), dvec(c, 2), c.s.run.IANAL, vec(c, 3), dvec(c, 3), c.z.NEQ,
        c.z.MBAND, c.sys.NSYM, c.sys.GK, c.sys.GKDB, c.sys.RLV, c.sys.RLVDB, vec(c, 4), dvec(c, 4), 0, c.p.RFAC,
        sh->DCEN, sh->EKS.data(), sh->ESTIFF.data(), sh->st, sh->ce, w);
    });
  };
  // Eigen pass: stiffness for the modes, then the lumped mass into RLV.
  t.mode = [](ElementCall& c) {
    Shared* sh = &thread_shared();
    sh->set(c);
    ElementWork& w = sh->work(c);
    const float* props = props_of(c, sh->ce.ELREC);
    guarded([&] {
      continuum::KSTIFMODE(c.sys.NSYM, c.s.run.NLNR, c.IREFM, c.z.NEQ, c.z.MBAND, sh->DCEN, sh->DEPSC, c.SIGEL.data(), props,
                           vec(c, 1), dvec(c, 1), c.sys.GK, c.sys.GKDB, c.IUPD, c.z.NPTREC, c.z.NSTBAS, c.IACTF, c.z.NPTEL,
                           sh->EKS.data(), sh->ESTIFF.data(), sh->st, sh->ce, w);
      continuum::LMASSMODE(c.SIGEL.data(), props, c.p.IPASSD, c.IREFM, c.s.run.IANAL, c.z.NEQ, c.sys.NSYM, c.sys.RLV,
                           c.sys.RLVDB, sh->st, sh->ce, w);
    });
  };
  t.volume = [](ElementCall& c, int point) {
    Shared* sh = &thread_shared();
    sh->set(c);
    sh->ce.IUPD = 0;
    ElementWork& w = sh->work(c);
    const float* props = props_of(c, sh->ce.ELREC);
    float V = 0, Vs = 0;
    float* state = c.SIGEL.data() + static_cast<std::size_t>(point - 1) * static_cast<std::size_t>(c.z.NPTEL);
    guarded([&] { continuum::ELVOL(state, props, 0, V, Vs, sh->st, sh->ce, w); });
  };
  return t;
}

}  // namespace solver::procedure
