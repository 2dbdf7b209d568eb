#include "solver/plane/procedure/solve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/procedure/activity.h"
#include "solver/core/procedure/integration.h"
#include "solver/core/procedure/pass_steps.h"
#include "solver/core/procedure/records.h"
#include "solver/core/procedure/run_checks.h"
#include "solver/core/procedure/update.h"
#include "solver/core/output/stress_print.h"
#include "solver/core/runctl/finite_checks.h"
#include "solver/core/runctl/trace.h"
#include "solver/plane/input/reader.h"
#include "solver/plane/procedure/run.h"
#include "solver/plane/procedure/update.h"
#include "solver/plane/runctl/element_record.h"
#include "solver/plane/runctl/partition.h"

namespace solver::plane {

using procedure::trace;

void Run::zero(int k) {
  const std::size_t n = static_cast<std::size_t>(std::max(z.NEQ, 0));
  if (db) {
    if (dv(k) != nullptr) std::fill_n(dv(k), std::min(n, z.DVEC[k].size()), 0.0);
  } else if (v(k) != nullptr) {
    std::fill_n(v(k), std::min(n, z.VEC[k].size()), 0.0f);
  }
}

GlobalSystem Run::system() const {
  GlobalSystem g;
  g.IOPTDB = s.run.IOPTDB, g.NSYM = s.run.NSYM, g.NEQ = z.NEQ, g.MBAND = z.MBAND;
  g.MAXA = z.MAXA.data(), g.NAD = s.eq.NAD;
  g.GK = z.STIFF.empty() ? nullptr : z.STIFF.data();
  g.GKDB = z.DSTIFF.empty() ? nullptr : z.DSTIFF.data();
  g.RLV = z.VEC[0].empty() ? nullptr : z.VEC[0].data();
  g.RLVDB = z.DVEC[0].empty() ? nullptr : z.DVEC[0].data();
  return g;
}

output::BaseMotion Run::base_motion() const { return printed_motion(base); }

namespace {

constexpr int CYCLE_UNIT = 771;
constexpr const char* CYCLE_RECORD = "(2X,I7,2X,E14.7)";

// The pass an element needs by its kind, the storage of the pass and the
// eigen pass; null when its kind has none.
const ElementPass* stiffness_pass(const ElementPasses& p, std::int32_t ks, std::int32_t nsym) {
  if (ks < 1) return nsym == 2 ? &p.EPKSTIF : &p.TPKSTIF;
  if (ks <= 6) return nsym == 2 ? &p.joint_EPKSTIF : &p.joint_TPKSTIF;
  return nullptr;
}

const ElementPass* mass_pass(const ElementPasses& p, std::int32_t nsym, std::int32_t imass) {
  if (nsym == 2) return &p.EPMASS;
  return imass < 2 ? &p.TPMASS : &p.DBTPMASS;
}

// Every element has the passes of the run (and of its stage); the checks of
// the shared procedure on the integration words, the step table and the
// histories; the time functions named by the body forces and the sets.
void start_checks(Run& r) {
  Gruv2D& s = r.s;
  const RUNCTL& rc = s.run;
  const LOADBC& lb = s.load;
  const ElementPasses& P = r.passes;
  if (r.eigen_pass) {
    procedure::check_eigen_storage(rc.NSYM);
    if (!r.eigen) procedure::refuse(" THE EIGEN ANALYSIS IS NOT AVAILABLE\n THE ANALYSIS IS NOT RUN");
  }
  const bool stage = s.stage.NSWCL >= 1;
  const bool dynamic = rc.IANAL != 1 || (stage && s.stage.NTCNEW != 1);
  for (int nel = 1; nel <= r.z.NUMEL; ++nel) {
    const std::int32_t code = r.z.IELTP[static_cast<std::size_t>(nel - 1)];
    const std::int32_t kind = std::abs(code);
    std::vector<const ElementPass*> need;
    std::int32_t shown = kind;
    if (kind == 1) {
      if (code < 1) continue;  // removed for the whole analysis: no element routine runs
      const std::int32_t ks = r.z.ELREC[static_cast<std::size_t>(nel - 1) * 105 + elrec::cont::KS - 1];
      shown = ks;
      if (r.eigen_pass) {
        need = {&P.KSTIFMODE, &P.LMASSMODE};
      } else {
        for (std::int32_t nsym = 0; nsym <= 2; ++nsym) {
          if (!uses_storage(s, nsym)) continue;
          need.push_back(stiffness_pass(P, ks, nsym));
          if (dynamic && !(ks >= 1 && ks <= 4)) need.push_back(mass_pass(P, nsym, rc.IMASS));
        }
      }
      if (need.empty() || !P.ELVOL) procedure::refuse_missing_pass(nel, shown);
    } else if (kind == 2) {
      need = {r.eigen_pass ? &P.BEAMMODE : &P.BELPC};
      if (!P.BSTRSP && std::find(lb.THEL.begin(), lb.THEL.end(), nel) != lb.THEL.end()) need.push_back(nullptr);
    } else if (kind == 3) {
      need = {r.eigen_pass ? &P.TRUSMODE : &P.TELPC};
    }
    for (const ElementPass* p : need)
      if (p == nullptr || !*p) procedure::refuse_missing_pass(nel, shown);
  }
  procedure::check_integration(s.step, s.stage, rc.NSYM, rc.IANAL, lb.VEL.NUM > 0);
  if (stage && lb.VEL.NUM > 0 && s.stage.NTCNEW >= 3 && s.stage.GMNEW == 0.0f)
    procedure::refuse(" THE STAGE GAMMA IS ZERO WITH PRESCRIBED VELOCITIES AND IANAL 3 OR MORE");
  procedure::check_step_table(s.tstep);
  // Equal times in a force, velocity or base history would divide by a zero
  // interval; a step of a displacement history is a skipped increment.
  if (r.h.cnf.NUMLH > 0) procedure::check_histories(r.h.cnf, "CONCENTRATED FORCE");
  if (r.h.vel.NUMLH > 0) procedure::check_histories(r.h.vel, "SPECIFIED VELOCITY");
  if (lb.NACC > 0 && r.h.acc.NUMLH > 0) procedure::check_histories(r.h.acc, "SPECIFIED BASE ACCELERATION");
  // Time functions of the force block: the body forces and PROPS words 132
  // (property curve) and 133 (the TP stiffness factor).
  if (lb.NRA >= 1) procedure::check_history_ref(r.h.cnf, "BODY FORCE", 1, lb.NRA);
  if (lb.NRB >= 1) procedure::check_history_ref(r.h.cnf, "BODY FORCE", 2, lb.NRB);
  for (int m = 1; m <= rc.NMATD && r.z.NPROPL >= 133; ++m) {
    const float* pr = &r.z.PROPS[static_cast<std::size_t>(m - 1) * static_cast<std::size_t>(r.z.NPROPL)];
    for (int w : {132, 133}) {
      const int lh = static_cast<int>(pr[w - 1]);
      if (lh >= 1) procedure::check_history_ref(r.h.cnf, "MATERIAL", m, lh);
    }
  }
}

void set_up(Run& r) {
  Gruv2D& s = r.s;
  SolveSlices& z = r.z;
  RUNCTL& rc = s.run;
  LOADBC& lb = s.load;
  runctl::TIMDBG& d = s.dbg;
  fio::lwrite(fio::CONSOLE, " SOLVE START ");
  runctl::ADDTIME(d);
  trace(d, " BEGINNING IN SOLVE: ELTIME = ", d.ELTIME);
  r.db = rc.IOPTDB != 0;
  r.prerun = rc.RUNNO == 1 && s.damp.RDAMP > 0;
  r.eigen_pass = rc.RUNNO == 1 && (s.damp.RDAMP > 0 || rc.IANAL == 5);
  // The element records from F3.TMP, where the element reader wrote them (a
  // caller that fills the table itself has no such unit open).
  if (fio::is_open(input::ELEMENT_UNIT)) procedure::TRANS(input::ELEMENT_UNIT, z.ELREC.data(), z.NUMEL, z.NELWRD);
  r.h = histories(s, z);
  r.element_cnf = r.h.cnf;
  r.element_cnf.DTK = nullptr;
  start_checks(r);

  fio::open(CYCLE_UNIT, "CYCLE.DAT", fio::Status::Unknown);
  fio::lwrite(CYCLE_UNIT, " STEP NO          TIME");
  fio::open(procedure::BASE_DIS_UNIT, "..\\BaseDIS.dat", fio::Status::Unknown);
  fio::open(procedure::BASE_VEL_UNIT, "..\\BaseVEL.dat", fio::Status::Unknown);
  fio::open(procedure::BASE_ACC_UNIT, "..\\BaseACC.dat", fio::Status::Unknown);

  r.IRAMPN = lb.NRAMP < 0 ? 1 : 0;
  lb.NRAMP = std::abs(lb.NRAMP);
  r.TRAMP = 0;
  r.IANAL0 = rc.IANAL, r.NSYM0 = rc.NSYM;
  std::fill(z.RLFOLD.begin(), z.RLFOLD.end(), 0.0f);
  if (s.step.ITMAX == 1234 && rc.NSYM != 2) r.zero(5);
  r.zero(2);
  r.zero(4);
  // The explicit scheme's previous increment starts at 0, and so do the
  // release forces of a node-code change.
  std::fill(z.DPREV.begin(), z.DPREV.end(), 0.0f);
  std::fill(z.DDPREV.begin(), z.DDPREV.end(), 0.0);
  r.zero(6);
  r.ICONS.assign(static_cast<std::size_t>(std::max(z.NUMEL, 0)), 0);
  r.DAMPF.assign(static_cast<std::size_t>(std::max(z.NUMEL, 0)), 0.0f);
  for (std::size_t e = 0; e < r.DAMPF.size() && e < s.ELDAMP.size(); ++e) r.DAMPF[e] = s.ELDAMP[e];
  r.prev.assign(static_cast<std::size_t>(z.NELWRD), 0);
  r.st.SUMKO = s.SUMKO;
  if (rc.ITEMP != 0) {
    r.temp.ITEMP.assign(1, rc.ITEMP);
    r.temperatures = true;
  }
}

// The pass counter: a new cycle after a converged pass or after ITMAX.
bool next_pass(Run& r) {
  if (r.ICONV == 0 && ++r.ITER > r.s.step.ITMAX) r.ITER = 1;
  if (r.ICONV != 1 && r.ITER != 1) return false;
  r.ITER = 1, r.ICONV = 0;
  ++r.NCL;
  return true;
}

// The words of every pass: the ramp factor, the pass number, the time.
void pass_words(Run& r) {
  r.st.RAMPF = procedure::ramp_factor(r.s.load.NRAMP, r.NCL);
  r.st.ITER = r.ITER;
  runctl::ADDTIME(r.s.dbg);
}

// The stage switch, with the previous increment of the explicit scheme at a
// switch to it.
void stage_switch(Run& r) {
  Gruv2D& s = r.s;
  const procedure::StageWords w{s.step, s.stage, s.damp, s.eig, s.intcon, s.run.IANAL, s.run.NSYM};
  if (procedure::stage_switch(w, r.NSYM0, r.NCL, r.KREFRM) == procedure::StageStep::full && s.run.NSYM == 2)
    procedure::EDPLV(r.v(1), r.z.DPREV.data(), r.dv(1), r.z.DDPREV.data(), s.run.IOPTDB, r.z.NEQ);
}

void new_cycle(Run& r) {
  Gruv2D& s = r.s;
  SolveSlices& z = r.z;
  LOADBC& lb = s.load;
  STEPCT& st = s.step;
  procedure::cycle_trace(s.dbg, r.NCL);
  r.st.NCL = r.NCL;
  // The node-code change (not in a damping pre-run, which sees the changed
  // codes from the start).
  if (lb.CODCHG.COUNT > 0 && r.NCL == lb.CODCHG.STEP && !r.prerun) {
    r.MBFLAG = 1;
    MBCODE(s, z);
    fio::rewind(input::ELEMENT_UNIT);
    procedure::TRANS(input::ELEMENT_UNIT, z.ELREC.data(), z.NUMEL, z.NELWRD);
    fio::rewind(procedure::OLD_ELEMENT_UNIT);
  }
  if (s.stage.NSWCL >= 1) stage_switch(r);
  if (s.run.IANAL == 3) {
    if (r.MBFLAG == 1) {
      if (r.IANAL0 == 1) r.zero(3);
      if (r.IANAL0 < 3) r.zero(4);
    }
    if (lb.NRAMP >= 1 && r.NCL == std::int64_t{lb.NRAMP} + 1) r.zero(3), r.zero(4);
  }
  const TSTEPT& t = s.tstep;
  if (t.NDTTAB >= 1 && ((t.ITDT != 0 && t.TFIRST <= r.TM) || (t.ITDT == 0 && r.NCL >= static_cast<int>(t.TFIRST)))) {
    procedure::COMDT(s.tstep, r.NCL, r.TM, r.IGRP, r.ISTP, st.DT);
    procedure::CNSTS(st, st.DT, s.intcon);
  }
  procedure::CK_KRANGE(st, r.NCL, r.TM, st.ITMAX);
  if (r.temperatures && r.ISTART == 1) procedure::TEMPOLD(r.temp, z.NUMEL);
  pass_words(r);
  // The work of the first pass: progress, time, CYCLE.DAT, the body-force
  // factors, the ramp's end, base motion and temperatures of the cycle.
  procedure::progress_report(s.dbg, s.run.IBATCH, st.NSTEP, r.progress, r.NCL);
  r.st.TOLD = r.TM;
  r.TM = procedure::advance_time(r.TMDB, st.DT);
  r.st.TNEW = r.TM;
  fio::fwrite(CYCLE_UNIT, CYCLE_RECORD, r.NCL, r.TM);
  if (lb.NRA >= 1) lb.FA = r.st.FA = procedure::PLOAD(r.h.cnf, r.TM, lb.NRA);
  if (lb.NRB >= 1) lb.FC = r.st.FC = procedure::PLOAD(r.h.cnf, r.TM, lb.NRB);
  if (r.IRAMPN == 1 && r.NCL == lb.NRAMP) r.TRAMP = r.TM;
  // The eigen pass applies no load: base motion starts with the cycles of
  // the mode superposition.
  if (lb.NACC >= 1 && !r.eigen_pass) SETBACCL(s, r.base, r.h.acc, r.TM);
  if (r.temperatures) procedure::TEMPINC(r.temp, r.TM, st.DT, z.NUMEL);
}

// The re-formation decision and the element passes.
void form(Run& r) {
  Gruv2D& s = r.s;
  const LOADBC& lb = s.load;
  const STEPCT& st = s.step;
  runctl::TIMDBG& d = s.dbg;
  const std::int64_t kchg = lb.CODCHG.STEP;
  bool rebuild = r.ISTART == 0 || lb.DIS.NUM >= 1 || lb.VEL.NUM >= 1 || r.prerun ||
                 (lb.CODCHG.COUNT > 0 && (r.NCL == kchg || r.NCL == kchg - 1)) ||
                 (r.st.SUMKO > 0 && lb.NRAMP >= 1 && r.NCL == std::int64_t{lb.NRAMP} + 2);
  if (!rebuild && !(st.ICONV == 0 && r.ITER >= 2)) rebuild = ++r.KREFRM >= st.IREFRM;
  r.IFORM = rebuild ? 1 : 0;
  r.sys = r.system();
  if (rebuild) {
    r.KREFRM = 0;
    procedure::zero_matrix(r.sys);
  }
  if (s.run.NBEAM >= 1) fio::rewind(r.IOLD), fio::rewind(r.INEW);
  r.zero(0);
  runctl::ADDTIME(d);
  trace(d, " B CALL DO 500 SOLVE: NUMEL=", r.z.NUMEL, "ELTIME=", d.ELTIME);
  element_loop(r);
  runctl::ADDTIME(d);
  trace(d, " A CALL DO 500 IN SOLVE: ELTIME = ", d.ELTIME);
}

// The states the element pass wrote (copy INEW): a word that is not finite
// (a stress or force past the range of REAL) would be printed as a result,
// so the run ends naming the cycle and the element, as in 3D. Words 1 and 2
// of a truss state are integers held by their bit pattern; the beams keep
// their states in their own records, which the stress print checks.
void check_finite_states(Run& r) {
  const SolveSlices& z = r.z;
  for (int nel = 1; nel <= z.NUMEL; ++nel) {
    const std::int32_t code = z.IELTP[static_cast<std::size_t>(nel - 1)];
    if (code != 1 && code != 3) continue;
    const int n = code == 1 ? z.NELSTW : std::min(z.NELSTW, 12);
    const int first = code == 3 ? 2 : 0;
    const long long k = runctl::first_non_finite(r.elstat(r.INEW, nel) + first, n - first);
    if (k >= 0)
      procedure::refuse(runctl::non_finite_state(nel, runctl::in_cycle(r.NCL, r.ITER), static_cast<int>(first + k + 1)));
  }
}

void close_units() {
  for (int u : {CYCLE_UNIT, 886, 891, 892, 893, 894, 997, 998, 999}) fio::close(u);
}

// The eigen pass ends in the eigen branch: the lumped mass to UI, zero
// diagonals guarded, the branch of the run.
void eigen_end(Run& r) {
  procedure::EDPLV(r.v(0), r.v(1), r.dv(0), r.dv(1), r.s.run.IOPTDB, r.z.NEQ);
  procedure::guard_diagonals(r.sys, true);
  r.eigen(r.s, r.z, r.printers);
  close_units();
}

// The stress print of the state at the end of the previous cycle.
void stress_output(Run& r) {
  const float t = r.TM - r.s.step.DT;
  if (r.ITER != 1 || r.NCL < 2 || !output::print_due(r.s.load.PRTIM, r.IPRS, t)) return;
  r.printers.stresses(r.INEW, t, r.NCL);
  runctl::ADDTIME(r.s.dbg);
  trace(r.s.dbg, " A CALL SPRINT IN SOLVE: ELTIME = ", r.s.dbg.ELTIME);
}

// Loads, prescribed values, factorisation and the increment of the pass.
void solve(Run& r) {
  Gruv2D& s = r.s;
  SolveSlices& z = r.z;
  const LOADBC& lb = s.load;
  const STEPCT& st = s.step;
  const GlobalSystem& g = r.sys;
  std::fill(z.RLF.begin(), z.RLF.end(), 0.0f);
  if (lb.CNF.NUM >= 1) CONFC(s, z, r.h.cnf, r.TM, z.RLF.data());
  for (int i = 0; i < z.NEQ; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const float add = z.RLFOLD[k] + st.THETA * (z.RLF[k] - z.RLFOLD[k]);
    if (r.db) g.RLVDB[i] += add;
    else g.RLV[i] += add;
  }
  if (r.MBFLAG >= 1)
    procedure::REACTION(s.run.IOPTDB, lb.CODCHG, {z.NODCOD.data(), z.NUMNP, 7}, r.v(6), g.RLV, r.dv(6), g.RLVDB);
  // The prescribed increments and velocities are imposed in the first pass
  // that updates (the second with KCONV -1, whose first pass is discarded);
  // the later passes hold those equations at a zero increment (imposing them
  // again in every pass would add them up ITMAX times).
  const bool impose = r.ITER == 1 || (st.ICONV == -1 && r.ITER == 2);
  if (lb.DIS.NUM >= 1) {
    // Under Wilson's theta the imposed value is the extended increment that
    // the update turns into the prescribed one of the real step.
    procedure::ExtendedStep ext;
    const bool wilson = wilson_step(s, g.NSYM);
    if (wilson) {
      ext.w7 = s.intcon.C[6], ext.w8 = s.intcon.C[7], ext.w9 = s.intcon.C[8];
      ext.VELO = r.v(3), ext.ACCE = r.v(4), ext.VELODB = r.dv(3), ext.ACCEDB = r.dv(4);
    }
    DISBC(g, z, r.h.dis, r.TM, impose ? st.DT : 0.0f, wilson ? &ext : nullptr);
  }
  if (lb.VEL.NUM >= 1) VELBC(s, g, z, r.h.vel, r.TM, !impose);
  const procedure::Dashpots dash{z.VIS_EQ, z.VIS_VALUES};
  if (r.IFORM == 1 && g.NSYM != 2) {
    procedure::guard_diagonals(g, true);
    procedure::dashpot_diagonals(g, dash, s.intcon);
    r.precision.keep(g);
    procedure::factorise(g);
  }
  runctl::TIMDBG& d = s.dbg;
  if (d.DBGDET == 1) {
    trace(d, " SOLVE-2: ELTIME = ", d.ELTIME);
    trace(d, " NEQ    = ", z.NEQ);
    trace(d, " MBAND  = ", z.MBAND);
    trace(d, " NSYM   = ", s.run.NSYM);
    trace(d, " NAD    = ", s.eq.NAD);
    trace(d, " NODVIS = ", s.run.NODVIS);
  }
  const procedure::MotionState m{r.v(3), r.v(4), z.DPREV.data(), r.dv(3), r.dv(4), z.DDPREV.data()};
  procedure::dashpot_loads(g, dash, s.intcon, st.DT, m, r.IFORM == 1);
  const bool average = st.ITMAX == 1234 && g.NSYM != 2;
  procedure::solve_increment(g, {r.v(1), r.v(5), r.dv(1), r.dv(5)}, average, st.RELAXF, r.ITER, r.NCL);
  const bool as_solved = procedure::solution_left_as_solved(average, st.RELAXF, r.ITER);
  r.precision.check(g, r.NCL, as_solved ? r.v(1) : nullptr, as_solved ? r.dv(1) : nullptr);
  // The displacements of the ramp discarded after its last cycle.
  if (r.ITER == 1 && lb.NRAMP >= 1 && r.NCL == std::int64_t{lb.NRAMP} + 1 && lb.IRESET != 0)
    r.zero(2), r.zero(3), r.zero(4);
}

// The update of U, V and A (not after the first pass of a cycle with KCONV
// -1), the held freedoms of a node-code change without motion.
void update(Run& r) {
  Gruv2D& s = r.s;
  SolveSlices& z = r.z;
  r.ICONV = procedure::CK_IRANGE(s.step, r.NCL, r.TM);
  if (r.ITER == 1 && s.step.ICONV == -1 && r.ICONV == 0) return;
  if (r.MBFLAG >= 1) {
    for (int n = 1; n <= z.NUMNP; ++n)
      for (int c = 1; c <= 4; ++c) {
        const std::int32_t e = s.nodcod(n, c);
        if (e >= 0) continue;
        const std::size_t k = static_cast<std::size_t>(-e - 1);
        if (r.db) z.DVEC[3][k] = 0, z.DVEC[4][k] = 0;
        else z.VEC[3][k] = 0, z.VEC[4][k] = 0;
      }
  }
  const procedure::UpdateVectors uv{r.v(1), r.v(2), r.v(3), r.v(4), z.DPREV.empty() ? nullptr : z.DPREV.data(),
                                    r.dv(1), r.dv(2), r.dv(3), r.dv(4), z.DDPREV.empty() ? nullptr : z.DDPREV.data()};
  UPDISP(s, z, uv, s.run.NSYM, s.step.DT);
  procedure::check_finite_motion(uv, s.run.IOPTDB, z.NEQ, {z.NODCOD.data(), z.NUMNP, 7}, r.NCL, r.ITER);
}

void convergence(Run& r) {
  Gruv2D& s = r.s;
  r.ratio = -1;
  if (r.ICONV == 0)
    r.ICONV = procedure::CONVCK(s.dbg, s.run.IOPTDB, r.z.NEQ, r.v(1), r.dv(1), r.v(2), r.dv(2), r.ITER, s.step.ITMAX,
                                s.step.TOLER, s.step.ICONV, r.ratio);
  if (r.MBFLAG == 1) r.MBFLAG = 2;
}

// One pass; false when the run ends in it (cycle NSTEP + 1 after its element
// passes, or the eigen branch).
bool pass(Run& r) {
  form(r);
  if (r.eigen_pass) {
    eigen_end(r);
    return false;
  }
  check_finite_states(r);
  stress_output(r);
  if (r.NCL > r.s.step.NSTEP) return false;
  solve(r);
  update(r);
  convergence(r);
  return true;
}

// The embedded-node table of the trusses, refreshed before a node output.
void embedded_nodes(Run& r, bool& refreshed) {
  if (refreshed || !r.passes.TRUSS_DISP) return;
  refreshed = true;
  r.printers.embedded.node.clear();
  r.printers.embedded.motion.clear();
  for (int nel = 1; nel <= r.z.NUMEL; ++nel) {
    if (std::abs(r.z.IELTP[static_cast<std::size_t>(nel - 1)]) != 3) continue;
    ElementCall call(r.s, r.z, r.st);
    call.NEL = nel;
    call.embedded = &r.printers.embedded;
    r.passes.TRUSS_DISP(call);
  }
}

// The output at the end of a cycle: the notice of a cycle that did not
// converge, the node histories at the history interval, the displacement
// print at a print time.
void cycle_output(Run& r) {
  Gruv2D& s = r.s;
  const LOADBC& lb = s.load;
  if (r.ICONV != 1 && r.ratio >= 0) runctl::unconverged_notice(s.dbg, "CYCLE", r.NCL, "ITMAX", r.ratio);
  bool refreshed = false;
  ++r.KHIS;
  r.IHISOF = 1;
  if (r.KHIS == lb.ITHINT) {
    r.KHIS = 0, r.IHISOF = 0;
    if (lb.NTHND >= 1 && (r.IRAMPN == 0 || r.NCL > lb.NRAMP)) {
      fio::lwrite(THDIS, r.TM - r.TRAMP);
      embedded_nodes(r, refreshed);
      r.printers.node_histories(r.NCL, r.base_motion());
    }
  }
  if (r.outs.due(lb.PRTIM, r.TM)) {
    embedded_nodes(r, refreshed);
    r.printers.displacements(r.TM, r.NCL, r.base_motion());
  }
}

// RLFOLD = RLF; the state units swap (not after the second pass of an
// unconverged cycle with KCONV -1, whose third pass starts again from the
// states of its first).
void close_pass(Run& r) {
  std::copy(r.z.RLF.begin(), r.z.RLF.end(), r.z.RLFOLD.begin());
  if (!(r.s.step.ICONV == -1 && r.ITER == 2 && r.ICONV == 0)) std::swap(r.IOLD, r.INEW);
  r.ISTART = 1;
}

void finish(Run& r) {
  fio::fwrite(CYCLE_UNIT, CYCLE_RECORD, -1, -1.0f);
  close_units();
  r.outs.finish(r.s.load.PRTIM, r.TM - r.s.step.DT);
}

}  // namespace

void SOLVE(Gruv2D& s, SolveSlices& z, const ElementPasses& passes, const EigenBranch& eigen) {
  Run r(s, z, passes, eigen);
  set_up(r);
  for (;;) {
    if (next_pass(r)) new_cycle(r);
    else pass_words(r);
    if (!pass(r)) break;
    if (r.ICONV == 1 || r.ITER == s.step.ITMAX) cycle_output(r);
    close_pass(r);
  }
  if (!r.eigen_pass) finish(r);
}

Analysis analysis(ElementPasses passes, EigenBranch eigen) {
  Analysis a;
  a.cnsts = [](Gruv2D& s, float dt) { procedure::CNSTS(s.step, dt, s.intcon); };
  a.solve = [passes = std::move(passes), eigen = std::move(eigen)](Gruv2D& s, SolveSlices& z) { SOLVE(s, z, passes, eigen); };
  return a;
}

}  // namespace solver::plane
