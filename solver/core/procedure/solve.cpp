#include "solver/core/procedure/solve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/element_loop.h"
#include "solver/core/eqsolve/active_column.h"
#include "solver/core/material/material.h"
#include "solver/core/material/props.h"
#include "solver/core/output/run_print.h"
#include "solver/core/procedure/activity.h"
#include "solver/core/procedure/eigen_branch.h"
#include "solver/core/procedure/eigen_reports.h"
#include "solver/core/procedure/mode_superposition.h"
#include "solver/core/procedure/progress.h"
#include "solver/core/procedure/integration.h"
#include "solver/core/procedure/pass_steps.h"
#include "solver/core/procedure/precision_check.h"
#include "solver/core/procedure/records.h"
#include "solver/core/procedure/run_checks.h"
#include "solver/core/procedure/update.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/finite_checks.h"
#include "solver/core/runctl/trace.h"

namespace solver::procedure {

using runctl::Gruv3D;
using runctl::PointRecords;
using runctl::SolveSlices;
using props::word;

void set_k0_words(STEPST& st, const float* props, bool eigen, std::int32_t NRAMP, std::int32_t NCL) {
  st.RKO = 0, st.IKOFLG = 0, st.IPCRV = 0, st.IPHIS = 0;
  if (eigen) return;
  float k = 0;
  int mc = 0;
  if (st.SUMKO != 0.0f && NRAMP != 0 && NCL <= std::int64_t{NRAMP} + 1) {
    k = word(props, props::K0);
    mc = static_cast<int>(word(props, props::MODEL_CLASS));
  }
  st.IPCRV = static_cast<std::int32_t>(word(props, props::IPCRV));
  st.IPHIS = static_cast<std::int32_t>(word(props, props::IPHIS));
  float a = std::fabs(k);
  if (k < 0 && a <= 1.0f && (mc == 1 || mc == 2 || mc == 3 || mc == 12)) {
    st.IKOFLG = 1;
    a = std::min(a, 0.95f);
  }
  st.RKO = a;
}

std::int32_t iupd_rule(std::int32_t IACTF, bool first_pass) {
  if (IACTF == 2 || (IACTF == 0 && first_pass)) return 0;
  return 1;
}

float ramp_factor(std::int32_t NRAMP, std::int32_t NCL) {
  if (NRAMP >= 1 && NCL <= NRAMP) return static_cast<float>(NCL) / static_cast<float>(NRAMP);
  return 1.0f;
}

material::MaterialStep material_step(const runctl::Gruv3D& s, const ProcState& p) {
  material::MaterialStep m;
  m.RKO = p.st.RKO, m.IPCRV = p.st.IPCRV, m.TOLD = p.st.TOLD, m.TNEW = p.st.TNEW, m.ITER = p.st.ITER;
  m.IKOFLG = p.st.IKOFLG, m.NCL = p.NCL, m.NRAMP = p.NRAMP, m.TIME = p.TIME;
  m.PATM = s.step.PATM, m.IPSDIR = s.IPSDIR, m.NPROPL = s.run.NPROPL, m.NLNR = s.run.NLNR;
  m.CAL_CD = s.CALIB_R, m.CAL_NITER = s.CALIB_I;
  m.history = history_service;
  m.history_data = &p.general;
  return m;
}

namespace {

constexpr int CYCLE_UNIT = 771;

const ElementPass* continuum_pass(const ElementPasses& p, std::int32_t ks) {
  if (ks < 1) return &p.solid;
  if (ks <= 6) return &p.joint;
  if (ks >= 11 && ks <= 16) return &p.shell;
  return nullptr;
}

// Where the run stands between its phases: the step state, the history
// blocks, the printers, the cycle and iteration counters, the re-formation
// state and the boundary-change state.
struct Run {
  Run(Gruv3D& g, SolveSlices& sl, const ElementPasses& ps, const SolveOptions& o)
      : s(g), z(sl), passes(ps), opt(o), printers(g, sl), progress(g.step.NSTEP) {}
  Gruv3D& s;
  SolveSlices& z;
  const ElementPasses& passes;
  const SolveOptions& opt;
  ProcState p{};
  std::int32_t IUPCRD = 0;
  bool db = false;
  HistoryView dis{}, vel{}, cnf{}, acc{};
  NodeLoads disl{}, vell{};
  std::int32_t NUMEL = 0, NEQ = 0;
  // Result printers: print-time pointer of the stress print, the output
  // times of the displacement print, the history-step flag of the previous
  // cycle and the history counter.
  output::RunPrinters printers;
  std::int32_t IPRS = 1, IHISOF = 1, KHIS = 0;
  OutputTimes outs;
  Progress progress;
  TEMPDATA temp;
  BaseRecords baserec{};
  std::int32_t RAMPNG = 0;
  float TRAMP = 0;
  std::int32_t NSYM0 = 0, NSYMC = 0, IANAL0 = 0;
  std::int32_t IBCNEW = 0, IGRP = 1, ISTP = 1, IREFM = 1, KREF = 0, iter = 0, NEWCYC = 0;
  bool prescribed = false;
  std::vector<std::int32_t> prev;
  double ratio = -1;
  GlobalSystem sys;
  // The digits each factorisation's solution keeps, the largest error at
  // the user's node.
  PrecisionCheck precision{[this] { return printers.node_print(p.NCL, {}); }, FREEDOMS_3D};
  continuum::ElementLoop loop;
  // The threaded element pass's step states (one per thread) and the
  // element histories it holds for their turn, kept from pass to pass.
  std::vector<ProcState> thread_states;
  std::vector<output::Records> histories;

  float* v(int k) { return z.VEC[k].empty() ? nullptr : z.VEC[k].data(); }
  double* dv(int k) { return z.DVEC[k].empty() ? nullptr : z.DVEC[k].data(); }
  float* RLV() { return v(0); }
  double* RLVDB() { return dv(0); }
  float* UI() { return v(1); }
  double* UIDB() { return dv(1); }
  float* U() { return v(2); }
  double* UDB() { return dv(2); }
  float* VELO() { return v(3); }
  double* VELODB() { return dv(3); }
  float* ACCE() { return v(4); }
  double* ACCEDB() { return dv(4); }
  float* UIPRV() { return v(5); }
  double* UIPRVDB() { return dv(5); }
  float* REACT() { return v(6); }
  double* REACTDB() { return dv(6); }

  void zero(int k) {
    if (db) {
      if (dv(k)) std::fill_n(dv(k), NEQ, 0.0);
    } else if (v(k)) {
      std::fill_n(v(k), NEQ, 0.0f);
    }
  }

  GlobalSystem system(std::int32_t nsym) {
    GlobalSystem g;
    g.IOPTDB = s.run.IOPTDB, g.NSYM = nsym, g.NEQ = NEQ, g.MBAND = z.MBAND;
    g.MAXA = z.MAXA.data(), g.NAD = s.eq.NAD;
    g.GK = z.STIFF1.empty() ? nullptr : z.STIFF1.data();
    g.GKDB = z.DSTIFF1.empty() ? nullptr : z.DSTIFF1.data();
    g.RLV = RLV(), g.RLVDB = RLVDB();
    return g;
  }

  float* elstat(int copy, int nel) {
    const std::size_t w = static_cast<std::size_t>(z.NELSTW);
    return &z.ELSTAT[(static_cast<std::size_t>(copy - 10) * static_cast<std::size_t>(NUMEL) + static_cast<std::size_t>(nel - 1)) * w];
  }
  // Continuum element nel's point slots beside ELSTAT in the same copy
  // (nullptr when the run keeps none).
  float* points(int copy, int nel) {
    const std::size_t w = static_cast<std::size_t>(point_records(z).side_words());
    if (w == 0) return nullptr;
    return &z.ELPTS[(static_cast<std::size_t>(copy - 10) * static_cast<std::size_t>(z.NCONT) + static_cast<std::size_t>(nel - 1)) * w];
  }
};

void start_checks(Run& r) {
  Gruv3D& s = r.s;
  runctl::RUNCTL& rc = s.run;
  runctl::STEPCT& st = s.step;
  // The eigen solvers work on the skyline matrix: the diagonal-only form of
  // the explicit passes has none.
  if (r.p.eigen) check_eigen_storage(rc.NSYM);
  for (int nel = 1; nel <= r.NUMEL; ++nel) {
    const std::int32_t kind = std::abs(r.z.ELSTS[static_cast<std::size_t>(nel - 1)]);
    const std::int32_t* rec = &r.z.ELREC[static_cast<std::size_t>(nel - 1) * static_cast<std::size_t>(r.z.NELWRD)];
    const ElementPass* pass = nullptr;
    // The eigen pass runs the mode passes.
    const bool eig = r.p.eigen;
    if (kind == 1) {
      if (r.z.ELSTS[static_cast<std::size_t>(nel - 1)] < 1) continue;  // absent: no element routine runs
      pass = eig ? &r.passes.mode : continuum_pass(r.passes, rec[runctl::elrec::cont::KS - 1]);
    } else if (kind == 2) {
      pass = eig ? &r.passes.beam_mode : &r.passes.beam;
    } else if (kind == 3) {
      pass = eig ? &r.passes.truss_mode : &r.passes.truss;
    }
    if (pass == nullptr || !*pass) refuse_missing_pass(nel, kind == 1 ? rec[runctl::elrec::cont::KS - 1] : kind);
  }
  // Inputs the constants and the loads divide by.
  check_integration(st, s.stage, rc.NSYM, rc.IANAL, s.load.VEL.NUM > 0);
  check_step_table(s.tstep);
  // History numbers and tables.
  if (r.cnf.NUMLH > 0) check_histories(r.cnf, "CONCENTRATED FORCE");
  if (r.dis.NUMLH > 0) check_histories(r.dis, "SPECIFIED DISPLACEMENT");
  if (r.vel.NUMLH > 0) check_histories(r.vel, "SPECIFIED VELOCITY");
  const auto& cw = r.z.CNF_WORDS;
  for (int i = 0; i < s.load.CNF.NUM; ++i)
    if (cw[static_cast<std::size_t>(3 * i)] >= 1) check_history_ref(r.cnf, "CONCENTRATED FORCE", i + 1, cw[static_cast<std::size_t>(3 * i + 1)]);
  for (int i = 0; i < r.disl.NUMLD; ++i)
    if (r.disl.LDEQ[i] >= 1) check_history_ref(r.dis, "SPECIFIED DISPLACEMENT", i + 1, r.disl.LDLH[i]);
  for (int i = 0; i < r.vell.NUMLD; ++i)
    if (r.vell.LDEQ[i] >= 1) check_history_ref(r.vel, "SPECIFIED VELOCITY", i + 1, r.vell.LDLH[i]);
  if (s.load.NBACC > 0) {
    if (r.acc.NUMLH > 0) check_histories(r.acc, "SPECIFIED BASE ACCELERATION");
    for (int i = 0; i < s.load.NBACC; ++i) {
      const int dir = s.load.LDDIR[static_cast<std::size_t>(i)];
      if (dir < 1 || dir > 3)
        refuse(fio::iwrite("(' BASE ACCELERATION DIRECTION ',I5,' IS OUTSIDE 1 TO 3')", dir) + "\n" +
               where_history("SPECIFIED BASE ACCELERATION", i + 1));
      check_history_ref(r.acc, "SPECIFIED BASE ACCELERATION", i + 1, s.load.LDLH[static_cast<std::size_t>(i)]);
    }
  }
  // Beam modulus time functions (record word 26, NEFUN) are histories of
  // the concentrated-force block.
  for (int nel = 1; nel <= r.NUMEL; ++nel) {
    if (std::abs(r.z.ELSTS[static_cast<std::size_t>(nel - 1)]) != 2) continue;
    const std::int32_t* rec = &r.z.ELREC[static_cast<std::size_t>(nel - 1) * static_cast<std::size_t>(r.z.NELWRD)];
    const float nefun = runctl::elrec::real_word(rec, 26);
    if (nefun >= 1.0f) check_history_ref(r.cnf, "BEAM ELEMENT", nel, nefun < 2.0e9f ? static_cast<int>(nefun) : 0);
  }
  const int lhg[3] = {s.load.LHGX, s.load.LHGY, s.load.LHGZ};
  for (int d = 0; d < 3; ++d)
    if (lhg[d] >= 1) check_history_ref(r.cnf, "GRAVITY", d + 1, lhg[d]);
  for (int m = 1; m <= s.run.NMATD; ++m) {
    const float* pr = &r.z.PROPS[static_cast<std::size_t>(m - 1) * static_cast<std::size_t>(r.z.NPROPL)];
    for (int w : {132, 133}) {
      const int lh = static_cast<int>(pr[w - 1]);
      if (lh >= 1 && r.z.NPROPL >= w) check_history_ref(r.cnf, "MATERIAL", m, lh);
    }
  }
}

// The states the element pass wrote (copy ICOPYW) and the release forces of
// a boundary change: a word that is not finite (a load or value past the
// range of single precision) would be printed as a stress or force, so the
// run ends naming the cycle and the element. Words 1 and 2 of a truss state
// are integers held by their bit pattern.
void check_finite_states(Run& r, int iter, bool release) {
  const ProcState& p = r.p;
  for (int nel = 1; nel <= r.NUMEL; ++nel) {
    const std::int32_t kind = r.z.ELSTS[static_cast<std::size_t>(nel - 1)];
    if (kind < 1 || kind > 3) continue;
    const int n = kind == 1 ? r.z.NELSTW : std::min(r.z.NELSTW, kind == 2 ? 27 : 12);
    if (n < 1) continue;
    const int first = kind == 3 ? 2 : 0;
    const long long k = runctl::first_non_finite(r.elstat(p.ICOPYW, nel) + first, n - first);
    if (k >= 0) refuse(runctl::non_finite_state(nel, runctl::in_cycle(p.NCL, iter), static_cast<int>(first + k + 1)));
  }
  if (!release || (r.db ? r.REACTDB() == nullptr : r.REACT() == nullptr)) return;
  for (int i = 0; i < r.NEQ; ++i) {
    const bool finite = r.db ? std::isfinite(r.REACTDB()[i]) : std::isfinite(r.REACT()[i]);
    if (!finite)
      refuse(fio::iwrite("(' THE RELEASE FORCES ARE NOT FINITE',/,' IN CYCLE ',I8,' ITERATION ',I5,' EQUATION ',I8)",
                         p.NCL, iter, i + 1));
  }
}

// The eigen branch after the eigen pass: the stiffness in the matrix
// storage (zero diagonals guarded), the lumped mass in UI. The modes by the
// run's method, the reports and mode shapes, the Rayleigh words for run 2,
// mode superposition for IANAL 5 without the eigen-only marker.
template <class T>
void eigen_branch(Run& r, const output::RunPrinters& printers) {
  Gruv3D& s = r.s;
  SolveSlices& z = r.z;
  const T* K;
  const T* mass;
  if constexpr (std::is_same_v<T, double>) K = z.DSTIFF1.data(), mass = r.UIDB();
  else K = z.STIFF1.data(), mass = r.UI();
  EigenModes<T> m = eigen_solve<T>(s.eig.IEIGM, s.run.IOPTDB, s.eig.NMODE, K, z.MAXA.data(), r.NEQ, s.eq.NAD, z.MBAND, mass);
  s.eig.NMODE = static_cast<std::int32_t>(m.W.size());
  eigen_reports(s, z, printers, m);
  const float w1 = m.W.empty() ? 0.0f : static_cast<float>(m.W[0]);
  const float w3 = m.W.size() >= 3 ? static_cast<float>(m.W[2]) : 0.0f;
  trace(s.dbg, " FREQ1 FREQ3 RDORG = ", w1, w3, s.damp.RDORG);
  trace(s.dbg, " ADAMPORG BDAMPORG = ", s.damp.AD, s.damp.BD);
  if (s.run.IANAL == 5 && s.eig.IEIGON == 0) modal_analysis(s, z, printers, m.PHI, m.W);
  for (int u : {FREQ_UNIT, DYN_UNIT, SWEEP_UNIT, DAMPING_UNIT, MODELIST_UNIT, MODELIST_JOB_UNIT}) fio::close(u);
}

void set_up(Run& r) {
  Gruv3D& s = r.s;
  SolveSlices& z = r.z;
  runctl::RUNCTL& rc = s.run;
  runctl::STEPCT& st = s.step;
  runctl::LOADBC& lb = s.load;
  runctl::TIMDBG& d = s.dbg;
  ProcState& p = r.p;
  r.IUPCRD = r.opt.IUPCRD;
  r.db = rc.IOPTDB != 0;
  r.NUMEL = z.NUMEL, r.NEQ = z.NEQ;
  r.cnf = history_view(lb.CNF, &lb.CNF_IFTYP, z.CNF_T1, z.CNF_T2);
  r.dis = history_view(lb.DIS, nullptr, z.DIS_T1, z.DIS_T2);
  r.dis.ITMODE = 2;
  r.vel = history_view(lb.VEL, &lb.VEL_IFTYP, z.VEL_T1, z.VEL_T2);
  r.acc = history_view(lb.ACC, &lb.ACC_IFTYP, z.ACC_T1, z.ACC_T2);
  r.disl = {lb.DIS.NUM, z.DIS_W1.data(), z.DIS_W2.data(), z.DIS_VALUES.data()};
  r.vell = {lb.VEL.NUM, z.VEL_W1.data(), z.VEL_W2.data(), z.VEL_VALUES.data()};
  p.general = r.cnf;
  p.st.SUMKO = s.SUMKO;
  p.grav.GRAV[0] = lb.GX, p.grav.GRAV[1] = lb.GY, p.grav.GRAV[2] = lb.GZ;
  p.grav.LHGRAV[0] = lb.LHGX, p.grav.LHGRAV[1] = lb.LHGY, p.grav.LHGRAV[2] = lb.LHGZ;

  fio::lwrite(fio::CONSOLE, " SOLVE START ");
  runctl::ADDTIME(d);
  trace(d, " BEGINNING IN SOLVE: ELTIME = ", d.ELTIME);
  // An eigen analysis, and run 1 of a damping pre-run, is one eigen pass.
  p.eigen = rc.RUNNO == 1 && (rc.IANAL == 5 || s.damp.RDAMP > 0);
  // The element record table from the element-record unit, where the
  // element reader wrote the records (a caller that fills the table itself
  // has no such unit open); the start checks read it.
  if (fio::is_open(ELEMENT_UNIT)) TRANS(ELEMENT_UNIT, z.ELREC.data(), r.NUMEL, z.NELWRD);
  start_checks(r);
  // Temperature loads (none in the eigen pass, which applies no load).
  if (rc.NTEMP != 0 && !p.eigen) {
    r.temp.ITEMP.assign(1, rc.NTEMP);
    p.temp = &r.temp;
  }

  fio::open(CYCLE_UNIT, "CYCLE.DAT", fio::Status::Unknown);
  fio::lwrite(CYCLE_UNIT, " STEP NO          TIME");
  fio::open(BASE_DIS_UNIT, "..\\BaseDIS.dat", fio::Status::Unknown);
  fio::open(BASE_VEL_UNIT, "..\\BaseVEL.dat", fio::Status::Unknown);
  fio::open(BASE_ACC_UNIT, "..\\BaseACC.dat", fio::Status::Unknown);
  r.baserec = {lb.NBACC, lb.LDDIR.data(), lb.LDLH.data(), lb.AINT.data()};

  r.RAMPNG = lb.NRAMP < 0 ? 1 : 0;
  lb.NRAMP = std::abs(lb.NRAMP);
  p.NRAMP = lb.NRAMP;
  r.TRAMP = 0;
  r.NSYM0 = rc.NSYM;
  r.NSYMC = rc.NSYM;
  r.IANAL0 = rc.IANAL;
  std::fill(z.EQB.begin(), z.EQB.end(), 0.0f);
  p.NCL = 0, p.TIME = 0, p.TIMEDB = 0, p.IPASSD = 0, p.ICOPYR = 10, p.ICOPYW = 11;
  if (rc.NSYM == 2) {
    if (r.db) std::fill(z.DUIOLD.begin(), z.DUIOLD.end(), 0.0);
    else std::fill(z.UIOLD.begin(), z.UIOLD.end(), 0.0f);
  }
  if (st.ITMAX == 1234 && rc.NSYM != 2) r.zero(5);
  r.zero(2);
  r.zero(4);
  r.prescribed = lb.DIS.NUM > 0 || lb.VEL.NUM > 0;
  r.prev.assign(runctl::elrec::NELWRD, 0);
}

// The iteration counter: a new cycle after a converged iteration or after
// ITMAX.
bool next_pass(Run& r) {
  if (r.NEWCYC == 0) {
    ++r.iter;
    if (r.iter > r.s.step.ITMAX) r.iter = 1;
  }
  if (!(r.NEWCYC == 1 || r.iter == 1)) return false;
  r.iter = 1, r.NEWCYC = 0;
  ++r.p.NCL;
  return true;
}

// The words of every iteration: the ramp factor, the iteration, the time.
void pass_words(Run& r) {
  r.p.RFAC = ramp_factor(r.s.load.NRAMP, r.p.NCL);
  r.p.st.ITER = r.iter;
  runctl::ADDTIME(r.s.dbg);
}

// The stage switch, with the previous increment of the explicit scheme at a
// switch to it.
void stage_switch(Run& r) {
  Gruv3D& s = r.s;
  runctl::RUNCTL& rc = s.run;
  const StageWords w{s.step, s.stage, s.damp, s.eig, s.intcon, rc.IANAL, rc.NSYM};
  if (procedure::stage_switch(w, r.NSYM0, r.p.NCL, r.KREF) != StageStep::full) return;
  r.NSYMC = rc.NSYM;
  if (rc.NSYM == 2) EDPLV(r.UI(), r.z.UIOLD.data(), r.UIDB(), r.z.DUIOLD.data(), rc.IOPTDB, r.NEQ);
}

void new_cycle(Run& r) {
  Gruv3D& s = r.s;
  SolveSlices& z = r.z;
  runctl::RUNCTL& rc = s.run;
  runctl::STEPCT& st = s.step;
  runctl::LOADBC& lb = s.load;
  ProcState& p = r.p;
  cycle_trace(s.dbg, p.NCL);
  if (s.ndchg.COUNT > 0 && p.NCL == s.ndchg.STEP && !p.eigen) {
    r.IBCNEW = 1;
    MBCODE(s, z);
    fio::rewind(ELEMENT_UNIT);
    TRANS(ELEMENT_UNIT, z.ELREC.data(), r.NUMEL, z.NELWRD);
    fio::rewind(OLD_ELEMENT_UNIT);
  }
  if (s.stage.NSWCL >= 1) stage_switch(r);
  if (rc.IANAL == 3) {
    if (r.IBCNEW == 1) {
      if (r.IANAL0 == 1) r.zero(3);
      if (r.IANAL0 < 3) r.zero(4);
    }
    if (lb.NRAMP != 0 && lb.NRAMP == p.NCL - 1) r.zero(3), r.zero(4);
  }
  const runctl::TSTEPT& t = s.tstep;
  if (t.NDTTAB > 0 && ((t.ITDT != 0 && p.TIME >= t.TFIRST) || (t.ITDT == 0 && p.NCL >= static_cast<int>(t.TFIRST)))) {
    COMDT(s.tstep, p.NCL, p.TIME, r.IGRP, r.ISTP, st.DT);
    CNSTS(st, st.DT, s.intcon);
  }
  CK_KRANGE(st, p.NCL, p.TIME, st.ITMAX);
  if (p.temp != nullptr && p.IPASSD == 1) TEMPOLD(r.temp, r.NUMEL);
  pass_words(r);
  // The work of the first iteration: progress, time, CYCLE.DAT, the gravity
  // factors, the ramp's end, base motion and temperatures of the cycle.
  progress_report(s.dbg, rc.IBATCH, st.NSTEP, r.progress, p.NCL);
  p.st.TOLD = p.TIME;
  p.TIME = advance_time(p.TIMEDB, st.DT);
  p.st.TNEW = p.TIME;
  fio::fwrite(CYCLE_UNIT, "(2X,I7,2X,E14.7)", p.NCL, p.TIME);
  for (int g = 0; g < 3; ++g)
    if (p.grav.LHGRAV[g] >= 1) p.grav.FGRAV[g] = PLOAD(r.cnf, p.TIME, p.grav.LHGRAV[g]);
  if (r.RAMPNG == 1 && p.NCL == lb.NRAMP) r.TRAMP = p.TIME;
  if (lb.NBACC > 0 && !p.eigen) SETBACCL(p.base, r.acc, r.baserec, p.TIME, st.DT);
  if (p.temp != nullptr) TEMPINC(r.temp, p.TIME, st.DT, r.NUMEL);
}

// The element pass of one iteration, in element order. Runs of continuum
// elements go through the element loop's threads when the pass writes
// nothing shared on the way (no element trace, no boundary change, whose
// records come from a unit in element order): each element's state is its
// own copy, its additions to the global arrays are replayed in element
// order, and the element histories and the K0 words of the step state
// follow on this thread in element order, so the pass gives the same
// results on any thread count. Beams and trusses (their own unit-888
// records, read in pass order) run here between the runs.
void element_pass(Run& r) {
  Gruv3D& s = r.s;
  SolveSlices& z = r.z;
  ProcState& p = r.p;
  const ElementPasses& passes = r.passes;
  const runctl::RUNCTL& rc = s.run;
  runctl::TIMDBG& d = s.dbg;
  const std::int32_t iter = r.iter, NRAMP = s.load.NRAMP;
  // Element histories of the finished step, in the first iteration after
  // a history step; the list is ascending, a repeated entry written once.
  const bool ehist = iter == 1 && p.NCL >= 2 && !p.eigen && r.IHISOF == 0 && !(r.RAMPNG == 1 && p.NCL <= NRAMP);
  std::size_t khel = 0;
  bool hlabel = false;
  // Per-element trace: with the detail switch and an element chosen, the
  // driver's lines through DEB_EL (itype 0 text, 1 value); with tracing
  // on and no element chosen, a console line per beam and truss (level 1
  // or more) and per continuum element (level 2 or more).
  const bool eltrace = d.DBGLEV != 0 && d.DBGDET == 1 && d.DBGNEL >= 1;
  auto el_trace = [&](const char* label, int nel, float value = 0, int itype = 0) {
    if (eltrace) runctl::DEB_EL(d, label, value, static_cast<int>(std::strlen(label)), itype, nel);
  };
  auto console_trace = [&](const char* label, int nel, int level) {
    if (d.DBGLEV >= level && d.DBGNEL < 1) fio::lwrite(fio::CONSOLE, " NCL = ", p.NCL, label, nel);
  };
  auto element_history = [&](int nel) {
    if (!ehist || khel >= rc.THEL.size() || rc.THEL[khel] != nel) return;
    if (!hlabel) fio::lwrite(output::THSTR, p.TIME - s.step.DT - r.TRAMP), hlabel = true;
    r.printers.element_history(nel, p.ICOPYW, p.NCL);
    if (std::abs(z.ELSTS[static_cast<std::size_t>(nel - 1)]) == 1) el_trace("AF CSTRSP in SOLVE: ", nel);
    while (khel < rc.THEL.size() && rc.THEL[khel] == nel) ++khel;
  };
  auto props_of = [&](const std::int32_t* rec) {
    const int matno = rec[runctl::elrec::cont::MATC - 1];
    return &z.PROPS[static_cast<std::size_t>(matno - 1) * static_cast<std::size_t>(z.NPROPL)];
  };
  auto record_of = [&](int nel) { return &z.ELREC[static_cast<std::size_t>(nel - 1) * static_cast<std::size_t>(z.NELWRD)]; };
  // A continuum element's passes on state copy ICOPYW (from copy ICOPYR),
  // with the step state ps (the K0 words are the element's).
  auto continuum_element = [&](int nel, ProcState& ps, continuum::AssemblyLog* log) {
    const std::size_t ie = static_cast<std::size_t>(nel - 1);
    const std::int32_t IACTF = ADFLG(rc.NACT, p.NCL, z.ACT_FIRST[ie], z.ACT_LAST[ie], iter);
    const std::int32_t kind = z.ELSTS[ie];
    const float IELTP = static_cast<float>(std::abs(kind));
    el_trace("AF Do 500 in SOLVE: IELTP = ", nel, IELTP, 1);
    ElementCall call{s, z, ps, nel, IACTF, 0, r.IREFM, {}, r.sys};
    call.log = log;
    call.release = r.IBCNEW == 1;
    if (call.release && std::abs(kind) == 1) {
      fio::uread(OLD_ELEMENT_UNIT, r.prev);
      call.PREV = r.prev.data() + 1;
    }
    console_trace(" CONT  NUM = ", nel, 2);
    const std::int32_t* rec = record_of(nel);
    // Every element starts from its own state of copy ICOPYR (in the first
    // pass the zeroed copy); absent elements (kind below 1) run no element
    // routine, their state goes over unchanged. Where the run keeps point
    // slots beside ELSTAT the passes work on the element's state in their
    // layout, gathered from both and scattered back into copy ICOPYW.
    const PointRecords pr = point_records(z);
    std::span<float> sg;
    if (pr.kept()) {
      thread_local std::vector<float> work;
      work.resize(static_cast<std::size_t>(pr.run_words()));
      pr.gather(r.elstat(p.ICOPYR, nel), r.points(p.ICOPYR, nel), work.data());
      sg = std::span<float>(work);
    } else {
      float* own = r.elstat(p.ICOPYW, nel);
      sg = std::span<float>(own, static_cast<std::size_t>(std::max(z.NELSTW, 0)));
      std::copy_n(r.elstat(p.ICOPYR, nel), z.NELSTW, own);
    }
    struct Scatter {
      const PointRecords& pr;
      std::span<float> sg;
      float *file, *side;
      ~Scatter() {
        if (pr.kept()) pr.scatter(sg.data(), file, side);
      }
    } scatter{pr, sg, r.elstat(p.ICOPYW, nel), r.points(p.ICOPYW, nel)};
    if (kind >= 1) el_trace("AF SKEW B in SOLVE: IELTP = ", nel, IELTP, 1);
    el_trace("AF WREAD  in SOLVE: IELTP = ", nel, IELTP, 1);
    if (kind < 1) return;
    const int matno = rec[runctl::elrec::cont::MATC - 1];
    const float* props = props_of(rec);
    const std::int32_t ks = rec[runctl::elrec::cont::KS - 1];
    call.SIGEL = sg;
    if (p.IPASSD == 0) {
      const int nstres = z.NPTEL;
      const int npts = (ks >= 1 && ks <= 6 && word(props, props::joint::NM) == 2.0f) ? 1 : z.NPTREC + 8;
      for (int pt = 1; pt <= npts; ++pt) {
        if (static_cast<std::size_t>(pt * nstres) > sg.size()) break;
        float* w = &sg[static_cast<std::size_t>((pt - 1) * nstres)];
        std::fill_n(w, std::min(7, nstres), 0.0f);
        if (npts == 1) {
          if (nstres >= 26) std::fill_n(w + 20, 6, 0.0f);
        } else {
          if (nstres >= 30) w[29] = 10.0f;
          if (s.run.INISTR == 1 || s.run.INISTR == 2)
            for (int k = 0; k < 6; ++k) w[k] = z.INI_A[ie * 6 + static_cast<std::size_t>(k)];
        }
        // Word 17 (porosity) before ELVOL for point records, after it for a joint's one record.
        if (npts > 1 && nstres >= 17) w[16] = word(props, props::POROSITY);
        el_trace("BF ELVOL in SOLVE: MATNO = ", nel, static_cast<float>(matno), 1);
        if (passes.volume) passes.volume(call, pt);
        if (npts == 1 && nstres >= 17) w[16] = word(props, props::POROSITY);
        if (npts > 1 && (s.run.INISTR == 1 || s.run.INISTR == 3)) w[6] = z.INI_B[ie];
      }
      el_trace("AF ELVOL in SOLVE: MATNO = ", nel, static_cast<float>(matno), 1);
    }
    if (IACTF == 3) return;
    call.IUPD = iupd_rule(IACTF, p.IPASSD == 0);
    set_k0_words(ps.st, props, p.eigen, NRAMP, p.NCL);
    el_trace("AF RKOABS in SOLVE: IELTP = ", nel, IELTP, 1);
    if (p.eigen) {
      passes.mode(call);
      return;
    }
    (*continuum_pass(passes, ks))(call);
    el_trace(r.NSYMC == 2 ? "AF EPKSTIF in SOLVE: " : "AF TPKSTIF in SOLVE: ", nel);
    if (!(ks >= 1 && ks <= 6) && IACTF != 1 && rc.IANAL != 1 && passes.mass) {
      passes.mass(call);
      el_trace("AF EPMASS in SOLVE: ", nel);
    }
  };
  // A beam's or truss's pass with the step state ps (the pass reads the
  // step words, writes its own state copy and adds through log).
  auto structural_element = [&](int nel, ProcState& ps, continuum::AssemblyLog* log) {
    const std::size_t ie = static_cast<std::size_t>(nel - 1);
    const std::int32_t IACTF = ADFLG(rc.NACT, p.NCL, z.ACT_FIRST[ie], z.ACT_LAST[ie], iter);
    el_trace("AF Do 500 in SOLVE: IELTP = ", nel, static_cast<float>(std::abs(z.ELSTS[ie])), 1);
    ElementCall call{s, z, ps, nel, IACTF, 0, r.IREFM, {}, r.sys};
    call.log = log;
    call.release = r.IBCNEW == 1;
    const bool beam = std::abs(z.ELSTS[ie]) == 2;
    console_trace(beam ? " BEAN  NUM = " : " TRUS  NUM = ", nel, 1);
    if (p.eigen) {
      (beam ? passes.beam_mode : passes.truss_mode)(call);
    } else {
      el_trace(beam ? "BF BELPC in SOLVE: " : "BF TELPC in SOLVE: ", nel);
      (beam ? passes.beam : passes.truss)(call);
      el_trace(beam ? "AF BELPC in SOLVE: " : "AF TELPC in SOLVE: ", nel);
    }
  };
  auto structural = [&](int nel) {
    const std::int32_t k = std::abs(z.ELSTS[static_cast<std::size_t>(nel - 1)]);
    return k == 2 || k == 3;
  };
  auto element = [&](int nel, ProcState& ps, continuum::AssemblyLog* log) {
    if (structural(nel)) structural_element(nel, ps, log);
    else continuum_element(nel, ps, log);
  };
  // Modified Cam-clay and the sand model write words of their set's column
  // when they initialise a point, and the points after it read them (the
  // sand model's ZMAX and ADO follow the first point's state): a pass that
  // initialises points of such sets keeps element order.
  auto initialises_writing_sets = [&] {
    for (int nel = 1; nel <= r.NUMEL; ++nel) {
      const std::size_t ie = static_cast<std::size_t>(nel - 1);
      if (z.ELSTS[ie] < 1 || structural(nel)) continue;
      const std::int32_t IACTF = ADFLG(rc.NACT, p.NCL, z.ACT_FIRST[ie], z.ACT_LAST[ie], iter);
      if (IACTF == 3 || iupd_rule(IACTF, p.IPASSD == 0) != 0) continue;
      if (material::writes_set_at_setup(props_of(record_of(nel)))) return true;
    }
    return false;
  };
  const bool threaded = r.loop.threads() > 1 && !eltrace && !(d.DBGLEV >= 2 && d.DBGNEL < 1) && r.IBCNEW != 1 &&
                        !initialises_writing_sets();
  if (!threaded) {
    for (int nel = 1; nel <= r.NUMEL; ++nel) {
      element(nel, p, nullptr);
      element_history(nel);
    }
    return;
  }
  // The step state of each thread (the K0 words are the element's; the
  // history look-ups of the material calls leave no interval length in the
  // shared block). The element histories are formatted with the element, on
  // its thread, and written in element order.
  std::vector<ProcState>& states = r.thread_states;
  states.assign(static_cast<std::size_t>(r.loop.threads()), p);
  for (ProcState& ps : states) ps.general.DTK = nullptr;
  const std::vector<std::int32_t> listed = ehist ? output::history_chain(rc.THEL, r.NUMEL) : std::vector<std::int32_t>{};
  std::vector<output::Records>& held = r.histories;
  if (held.size() < listed.size()) held.resize(listed.size());
  for (output::Records& h : held) h.clear();
  auto listed_at = [&](int nel) -> output::Records* {
    const auto it = std::lower_bound(listed.begin(), listed.end(), nel);
    return it != listed.end() && *it == nel ? &held[static_cast<std::size_t>(it - listed.begin())] : nullptr;
  };
  try {
    r.loop.run(
        r.NUMEL,
        [&](int i, continuum::AssemblyLog* log, int t) {
          const int nel = i + 1;
          element(nel, states[static_cast<std::size_t>(t)], log);
          if (output::Records* out = listed_at(nel)) r.printers.element_history(*out, nel, p.ICOPYW, p.NCL);
        },
        [&](int i, bool failed) {
          if (failed) return;
          // The K0 words the sequential pass leaves for the next element.
          const int nel = i + 1;
          const std::size_t ie = static_cast<std::size_t>(nel - 1);
          if (!structural(nel) && z.ELSTS[ie] >= 1 &&
              ADFLG(rc.NACT, p.NCL, z.ACT_FIRST[ie], z.ACT_LAST[ie], iter) != 3)
            set_k0_words(p.st, props_of(record_of(nel)), p.eigen, NRAMP, p.NCL);
          if (output::Records* out = listed_at(nel)) {
            if (!hlabel) fio::lwrite(output::THSTR, p.TIME - s.step.DT - r.TRAMP), hlabel = true;
            out->write();
          }
        });
  } catch (const runctl::DeferredFatal& f) {
    runctl::fatal(f.text, f.trace);
  }
}

// The re-formation decision and the element pass.
void form(Run& r) {
  Gruv3D& s = r.s;
  const runctl::STEPCT& st = s.step;
  const runctl::LOADBC& lb = s.load;
  runctl::TIMDBG& d = s.dbg;
  ProcState& p = r.p;
  // The first cycle after the ramp also rebuilds: the ramp cycles' matrix
  // lacks the inertia, damping and dashpot terms (they start at a ramp
  // factor of 1) and holds the ramp's permeability factor, and a linear
  // run's re-formation interval may never come round to replace it.
  bool rebuild = r.prescribed || p.IPASSD == 0 || p.eigen ||
                 (s.ndchg.COUNT > 0 && (p.NCL == s.ndchg.STEP || p.NCL == s.ndchg.STEP - 1)) ||
                 (p.st.SUMKO > 0 && lb.NRAMP >= 1 && p.NCL == std::int64_t{lb.NRAMP} + 2) ||
                 (lb.NRAMP >= 1 && p.NCL == std::int64_t{lb.NRAMP} + 1 && r.iter == 1);
  if (!rebuild && (st.ICONV != 0 || r.iter == 1)) {
    ++r.KREF;
    rebuild = r.KREF >= st.IREFRM;
  }
  // The diagonal of an explicit run is formed anew in every iteration: the
  // truss and beam passes add their mass to it in every call, and the solid
  // passes' centre matrices and damping stiffness are those of the call.
  if (r.NSYMC == 2) rebuild = true;
  r.sys = r.system(r.NSYMC);
  if (rebuild) {
    r.IREFM = 1, r.KREF = 0;
    zero_matrix(r.sys);
  } else {
    r.IREFM = 0;
  }
  r.zero(0);
  runctl::ADDTIME(d);
  trace(d, " B CALL DO 500 SOLVE: NUMEL=", r.NUMEL, "ELTIME=", d.ELTIME);
  element_pass(r);
  runctl::ADDTIME(d);
  trace(d, " A CALL DO 500 IN SOLVE: ELTIME = ", d.ELTIME);
}

void close_units() {
  for (int u : {CYCLE_UNIT, 886, 891, 892, 893, 894, 997, 998, 999}) fio::close(u);
}

// The eigen pass ends in the eigen branch: the lumped mass goes from RLV to
// UI; zero diagonals become 1 (no viscous-boundary terms).
void eigen_end(Run& r) {
  EDPLV(r.RLV(), r.UI(), r.RLVDB(), r.UIDB(), r.s.run.IOPTDB, r.NEQ);
  guard_diagonals(r.sys, false);
  if (r.db) eigen_branch<double>(r, r.printers);
  else eigen_branch<float>(r, r.printers);
  close_units();
}

// The stress print of the finished step.
void stress_output(Run& r) {
  ProcState& p = r.p;
  const float t = p.TIME - r.s.step.DT;
  if (!(r.iter == 1 && p.NCL >= 2 && !p.eigen && output::print_due(r.s.run.TIMLST, r.IPRS, t))) return;
  r.printers.stresses(p.ICOPYW, t, p.NCL);
  runctl::ADDTIME(r.s.dbg);
  trace(r.s.dbg, " A CALL SPRINT IN SOLVE: ELTIME = ", r.s.dbg.ELTIME);
}

// Loads, prescribed values, matrix completion and the increment.
void solve(Run& r) {
  Gruv3D& s = r.s;
  SolveSlices& z = r.z;
  const runctl::RUNCTL& rc = s.run;
  const runctl::STEPCT& st = s.step;
  const runctl::LOADBC& lb = s.load;
  runctl::TIMDBG& d = s.dbg;
  ProcState& p = r.p;
  const GlobalSystem& sys = r.sys;
  float* PCNEW = z.EQA.data();
  const float* PCOLD = z.EQB.data();
  std::fill(z.EQA.begin(), z.EQA.end(), 0.0f);
  if (lb.CNF.NUM > 0) CONFC(PCNEW, p.TIME, r.cnf, lb.CNF.NUM, z.CNF_WORDS.data(), z.CNF_VALUES.data());
  for (int i = 0; i < r.NEQ; ++i) {
    const float add = PCOLD[i] + st.THETA * (PCNEW[i] - PCOLD[i]);
    if (r.db) r.RLVDB()[i] += add;
    else r.RLV()[i] += add;
  }
  if (r.IBCNEW >= 1)
    REACTION(rc.IOPTDB, s.ndchg, {&s.nodcod(1, 1), rc.NUMNP, 12}, r.REACT(), r.RLV(), r.REACTDB(), r.RLVDB());
  // A prescribed increment is imposed in the first iteration of its cycle;
  // the later iterations hold those equations at a zero increment (imposing
  // it again in every iteration would add it up to ITMAX times).
  // Under Wilson's theta the solution is the extended step's increment:
  // the imposed value is the one the update turns into the prescribed
  // increment of the real step, so U stays on the history.
  if (lb.DIS.NUM > 0) {
    ExtendedStep ext;
    const bool wilson = wilson_step(s, r.NSYMC);
    if (wilson) {
      ext.w7 = s.intcon.C[6], ext.w8 = s.intcon.C[7], ext.w9 = s.intcon.C[8];
      ext.VELO = r.VELO(), ext.ACCE = r.ACCE(), ext.VELODB = r.VELODB(), ext.ACCEDB = r.ACCEDB();
    }
    DISBC(sys, r.disl, r.dis, p.TIME, r.iter == 1 ? st.DT : 0.0f, wilson ? &ext : nullptr);
  }
  if (lb.VEL.NUM > 0) {
    const float w[3] = {s.intcon.C[9], s.intcon.C[10], s.intcon.C[11]};
    VELBC(sys, r.vell, r.vel, p.TIME, st.DT, rc.IANAL, r.VELO(), r.VELODB(), r.ACCE(), r.ACCEDB(), w, r.iter != 1);
  }
  const std::size_t nvis = std::min(static_cast<std::size_t>(std::max(rc.NODVIS, 0)), z.VIS_WORDS.size());
  const Dashpots dash{z.VIS_WORDS.first(nvis), z.VIS_VALUES};
  if (r.IREFM == 1 && r.NSYMC != 2) {
    guard_diagonals(sys, true);
    dashpot_diagonals(sys, dash, s.intcon);
    r.precision.keep(sys);
    factorise(sys);
  }
  if (d.DBGDET == 1) {
    runctl::ADDTIME(d);
    trace(d, " SOLVE-2: ELTIME = ", d.ELTIME);
    trace(d, " NEQ    = ", r.NEQ);
    trace(d, " MBAND  = ", z.MBAND);
    trace(d, " NSYM   = ", rc.NSYM);
    trace(d, " NAD    = ", s.eq.NAD);
    trace(d, " NODVIS = ", rc.NODVIS);
  }
  const MotionState m{r.VELO(), r.ACCE(), z.UIOLD.data(), r.VELODB(), r.ACCEDB(), z.DUIOLD.data()};
  dashpot_loads(sys, dash, s.intcon, st.DT, m, r.IREFM == 1);
  const bool average = st.ITMAX == 1234 && rc.NSYM != 2;
  solve_increment(sys, {r.UI(), r.UIPRV(), r.UIDB(), r.UIPRVDB()}, average, st.RELAXF, r.iter, p.NCL);
  const bool as_solved = solution_left_as_solved(average, st.RELAXF, r.iter);
  r.precision.check(sys, p.NCL, as_solved ? r.UI() : nullptr, as_solved ? r.UIDB() : nullptr);
  if (r.iter == 1 && lb.NRAMP != 0 && p.NCL == std::int64_t{lb.NRAMP} + 1 && r.opt.IRAMPZ != 0)
    r.zero(2), r.zero(3), r.zero(4);
}

// The state update (not after the first iteration of a cycle with ICONV
// -1), the released supports without motion.
void update(Run& r) {
  Gruv3D& s = r.s;
  SolveSlices& z = r.z;
  const runctl::RUNCTL& rc = s.run;
  const runctl::STEPCT& st = s.step;
  ProcState& p = r.p;
  r.NEWCYC = CK_IRANGE(st, p.NCL, p.TIME);
  if (r.iter == 1 && st.ICONV == -1 && r.NEWCYC == 0) return;
  if (r.IBCNEW >= 1) {
    for (int n = 1; n <= rc.NUMNP; ++n)
      for (int c = 1; c <= 6; ++c) {
        const std::int32_t e = s.nodcod(n, c);
        if (e >= 0) continue;
        const std::size_t k = static_cast<std::size_t>(-e - 1);
        if (r.db) r.VELODB()[k] = 0, r.ACCEDB()[k] = 0;
        else r.VELO()[k] = 0, r.ACCE()[k] = 0;
      }
  }
  UpdateVectors uv{r.UI(), r.U(), r.VELO(), r.ACCE(), z.UIOLD.empty() ? nullptr : z.UIOLD.data(),
                   r.UIDB(), r.UDB(), r.VELODB(), r.ACCEDB(), z.DUIOLD.empty() ? nullptr : z.DUIOLD.data()};
  UPDISP(s, uv, r.NSYMC, st.DT, r.IUPCRD, p.VELMON);
  check_finite_motion(uv, rc.IOPTDB, r.NEQ, {z.NODCOD.data(), rc.NUMNP, 12}, p.NCL, r.iter);
  if (fio::is_open(ELEMENT_UNIT)) fio::rewind(ELEMENT_UNIT);
}

void convergence(Run& r) {
  Gruv3D& s = r.s;
  const runctl::STEPCT& st = s.step;
  r.ratio = -1;
  if (r.NEWCYC != 1)
    r.NEWCYC = CONVCK(s.dbg, s.run.IOPTDB, r.NEQ, r.UI(), r.UIDB(), r.U(), r.UDB(), r.iter, st.ITMAX, st.TOLER, st.ICONV,
                      r.ratio);
  if (r.IBCNEW == 1) r.IBCNEW = 2;
}

// One iteration; false when the run ends in it (the element pass of cycle
// NSTEP + 1, or the eigen branch).
bool pass(Run& r) {
  form(r);
  if (r.p.eigen) {
    eigen_end(r);
    return false;
  }
  check_finite_states(r, r.iter, r.IBCNEW == 1);
  stress_output(r);
  if (r.p.NCL > r.s.step.NSTEP) return false;
  solve(r);
  update(r);
  convergence(r);
  return true;
}

// The embedded-node table of the trusses, refreshed (TRUSS_DISP for every
// truss, the list cleared first) before a node output reads it.
void embedded_nodes(Run& r, bool& refreshed) {
  if (refreshed || !r.passes.truss_disp) return;
  refreshed = true;
  r.printers.embedded.node.clear();
  r.printers.embedded.motion.clear();
  for (int nel = 1; nel <= r.NUMEL; ++nel)
    if (std::abs(r.z.ELSTS[static_cast<std::size_t>(nel - 1)]) == 3) {
      ElementCall call{r.s, r.z, r.p, nel, 0, 0, 0, {}, r.sys};
      call.embedded = &r.printers.embedded;
      r.passes.truss_disp(call);
    }
}

output::BaseMotion base_motion(const ProcState& p) {
  output::BaseMotion b;
  for (int k = 0; k < 3; ++k) b.UB[k] = p.base.DBASE[k], b.VB[k] = p.base.VBASE[k], b.AB[k] = p.base.ABASE[k];
  return b;
}

// The output at the end of a cycle: the notice of a cycle that did not
// converge, the node histories at the history interval, the displacement
// print at an output time.
void cycle_output(Run& r) {
  Gruv3D& s = r.s;
  const runctl::RUNCTL& rc = s.run;
  const runctl::LOADBC& lb = s.load;
  ProcState& p = r.p;
  if (r.NEWCYC != 1 && r.ratio >= 0) runctl::unconverged_notice(s.dbg, "CYCLE", p.NCL, "ITMAX", r.ratio);
  bool refreshed = false;
  ++r.KHIS;
  r.IHISOF = 1;
  if (r.KHIS >= rc.NTHINT) {
    r.KHIS = 0, r.IHISOF = 0;
    if (rc.NTHND >= 1 && !(r.RAMPNG == 1 && p.NCL <= lb.NRAMP)) {
      fio::lwrite(s.units.U[9], p.TIME - r.TRAMP);
      embedded_nodes(r, refreshed);
      r.printers.node_histories(p.NCL, base_motion(p));
    }
  }
  if (r.outs.due(rc.TIMLST, p.TIME)) {
    embedded_nodes(r, refreshed);
    r.printers.displacements(p.TIME, p.NCL, base_motion(p));
  }
}

// The loads of the iteration become the previous ones; the state copies
// swap (not after the second iteration of an unconverged cycle with ICONV
// -1, whose third starts again from the states of its first).
void close_pass(Run& r) {
  SolveSlices& z = r.z;
  ProcState& p = r.p;
  std::copy(z.EQA.begin(), z.EQA.end(), z.EQB.begin());
  if (!(r.s.step.ICONV == -1 && r.NEWCYC == 0 && r.iter == 2)) std::swap(p.ICOPYR, p.ICOPYW);
  p.IPASSD = 1;
}

void finish(Run& r) {
  fio::fwrite(CYCLE_UNIT, "(2X,I7,2X,E14.7)", -1, -1.0f);
  close_units();
  r.outs.finish(r.s.run.TIMLST, r.p.TIME - r.s.step.DT);
}

}  // namespace

void SOLVE(Gruv3D& s, SolveSlices& z, const ElementPasses& passes, const SolveOptions& opt) {
  Run r(s, z, passes, opt);
  set_up(r);
  for (;;) {
    if (next_pass(r)) new_cycle(r);
    else pass_words(r);
    if (!pass(r)) break;
    if (r.NEWCYC == 1 || r.iter == s.step.ITMAX) cycle_output(r);
    close_pass(r);
  }
  if (!r.p.eigen) finish(r);
}

runctl::Analysis analysis(ElementPasses passes) {
  runctl::Analysis a;
  a.cnsts = [](Gruv3D& s, float dt) { CNSTS(s.step, dt, s.intcon); };
  a.solve = [passes = std::move(passes)](Gruv3D& s, SolveSlices& z) { SOLVE(s, z, passes); };
  return a;
}

}  // namespace solver::procedure
