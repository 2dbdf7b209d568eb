#include "solver/core/procedure/solve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/active_column.h"
#include "solver/core/output/run_print.h"
#include "solver/core/procedure/activity.h"
#include "solver/core/procedure/eigen_branch.h"
#include "solver/core/procedure/eigen_reports.h"
#include "solver/core/procedure/mode_superposition.h"
#include "solver/core/procedure/progress.h"
#include "solver/core/procedure/integration.h"
#include "solver/core/procedure/records.h"
#include "solver/core/procedure/update.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::procedure {

using runctl::Gruv3D;
using runctl::SolveSlices;

void set_k0_words(STEPST& st, const float* props, bool eigen, std::int32_t NRAMP, std::int32_t NCL) {
  st.RKO = 0, st.IKOFLG = 0, st.IPCRV = 0, st.IPHIS = 0;
  if (eigen) return;
  float k = 0;
  int mc = 0;
  if (st.SUMKO != 0.0f && NRAMP != 0 && NCL <= std::int64_t{NRAMP} + 1) {
    k = props[130];
    mc = static_cast<int>(props[1]);
  }
  st.IPCRV = static_cast<std::int32_t>(props[131]);
  st.IPHIS = static_cast<std::int32_t>(props[132]);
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

[[noreturn]] void refuse(const std::string& text) { runctl::fatal(text, false); }

std::string where_history(const char* block, int record) {
  return fio::iwrite("(' IN THE ',A,' BLOCK, RECORD ',I8)", std::string(block), record);
}

// The checks of the run's data before the first cycle: every refusal names
// the block and record.
void check_history_ref(const HistoryView& h, const char* block, int record, int lh) {
  if (lh < 1 || lh > h.NUMLH || (h.IFUNC != 0 && lh > 50))
    refuse(fio::iwrite("(' LOAD HISTORY NUMBER ',I8,' IS OUTSIDE 1 TO ',I8)", lh, h.IFUNC != 0 ? std::min(h.NUMLH, 50) : h.NUMLH) +
           "\n" + where_history(block, record));
}

void check_histories(const HistoryView& h, const char* block) {
  for (int lh = 1; lh <= h.NUMLH; ++lh) {
    if (h.IFUNC != 0) {
      const int t = h.type(lh);
      const float p2 = h.value(lh, 2), p3 = h.value(lh, 3), p4 = h.value(lh, 4);
      const bool zero = ((t == 1 || t == 4 || t == 5) && p3 == 0.0f) || (t == 6 && p2 == 0.0f) || (t == 4 && p4 == -1.0f);
      if (zero)
        refuse(fio::iwrite("(' ANALYTIC LOAD HISTORY ',I5,' OF TYPE ',I5,/,' DIVIDES BY A ZERO PARAMETER')", lh, t) + "\n" +
               fio::iwrite("(' IN THE ',A,' BLOCK')", std::string(block)));
      continue;
    }
    const int rows = h.ITMODE >= 2 ? lh : 1;
    for (int k = 1; k < h.NPTS; ++k)
      if (!(h.time(rows, k) < h.time(rows, k + 1)))
        refuse(fio::iwrite("(' THE TIMES OF LOAD HISTORY ',I5,' DO NOT INCREASE',/,' STRICTLY AT POINT ',I5)", lh, k + 1) +
               "\n" + fio::iwrite("(' IN THE ',A,' BLOCK')", std::string(block)));
  }
}

struct Run {
  Gruv3D& s;
  SolveSlices& z;
  const ElementPasses& passes;
  ProcState p{};
  std::int32_t IUPCRD = 0;
  bool db = false;
  HistoryView dis{}, vel{}, cnf{}, acc{};
  NodeLoads disl{}, vell{};
  std::int32_t NUMEL = 0, NEQ = 0;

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

  std::int64_t matrix_words(std::int32_t nsym) const {
    return nsym == 0 ? s.eq.NAD : nsym == 1 ? 2 * s.eq.NAD : NEQ;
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
};

void start_checks(Run& r) {
  Gruv3D& s = r.s;
  runctl::RUNCTL& rc = s.run;
  runctl::STEPCT& st = s.step;
  // The eigen solvers work on the skyline matrix: the diagonal-only form of
  // the explicit passes has none.
  if (r.p.eigen && rc.NSYM == 2)
    refuse(" AN EIGEN ANALYSIS NEEDS THE SKYLINE MATRIX (NSYM 0 OR 1):\n NSYM = 2 IS NOT ACCEPTED");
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
    if (pass == nullptr || !*pass)
      refuse(fio::iwrite("(' ELEMENT NUMBER ',I8,' OF KIND ',I5,':',/,' ITS ELEMENT ROUTINE IS NOT AVAILABLE')", nel,
                         kind == 1 ? rec[runctl::elrec::cont::KS - 1] : kind) +
             "\n THE ANALYSIS IS NOT RUN");
  }
  // Inputs the constants and the loads divide by.
  // A step of 0 or below neither forms the constants nor advances the time.
  if (!(st.DT > 0.0f)) refuse(" THE TIME STEP DT IS NOT POSITIVE:\n THE INTEGRATION CONSTANTS CANNOT BE FORMED");
  if (rc.NSYM != 2 && (st.THETA == 0.0f || st.BETA == 0.0f))
    refuse(" THETA OR BETA IS ZERO WITH NSYM 0 OR 1:\n THE INTEGRATION CONSTANTS CANNOT BE FORMED");
  const runctl::STAGEC& sg = s.stage;
  if (sg.NSWCL >= 1) {
    if (!(sg.DTNEW > 0.0f)) refuse(" THE STAGE TIME STEP DTS IS NOT POSITIVE");
    if (sg.NSYNEW != 2 && (sg.THNEW == 0.0f || sg.BTNEW == 0.0f)) refuse(" THE STAGE THETA OR BETA IS ZERO WITH NSYM 0 OR 1");
  }
  if (s.load.VEL.NUM > 0 && rc.IANAL >= 3 && st.GAMMA == 0.0f)
    refuse(" GAMMA IS ZERO WITH PRESCRIBED VELOCITIES AND IANAL 3 OR MORE");
  const runctl::TSTEPT& t = s.tstep;
  for (int g = 1; g <= t.NDTTAB; ++g) {
    const float* row = &t.ROWS[static_cast<std::size_t>(4 * (g - 1))];
    const int type = static_cast<int>(row[1]);
    if (type == 2 && (row[2] < 1.0f || row[3] < 1.0f || t.NDTLST < 1))
      refuse(fio::iwrite("(' STEP GROUP ',I5,' OF TYPE 2 NEEDS DTVAL1, DTVAL2',/,' AND NDTTAB OF 1 OR MORE')", g));
    if ((type == 0 || type == 1) && !(row[2] > 0.0f))
      refuse(fio::iwrite("(' STEP GROUP ',I5,' HAS A STEP LENGTH OF 0 OR BELOW')", g));
  }
  for (int i = 0; i < t.NDTLST; ++i)
    if (!(t.DTLIST[static_cast<std::size_t>(i)] > 0.0f))
      refuse(fio::iwrite("(' STEP TABLE ENTRY ',I5,' IS 0 OR BELOW')", i + 1));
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
    const float* w = r.elstat(p.ICOPYW, nel);
    for (int k = kind == 3 ? 2 : 0; k < n; ++k)
      if (!std::isfinite(w[k]))
        refuse(fio::iwrite("(' THE STATE OF ELEMENT ',I8,' IS NOT FINITE',/,' IN CYCLE ',I8,' ITERATION ',I5,"
                           "' (WORD ',I6,')',/,' A STRESS OR FORCE IS PAST THE RANGE OF REAL')",
                           nel, p.NCL, iter, k + 1));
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

}  // namespace

void SOLVE(Gruv3D& s, SolveSlices& z, const ElementPasses& passes, const SolveOptions& opt) {
  Run r{s, z, passes};
  r.IUPCRD = opt.IUPCRD;
  r.db = s.run.IOPTDB != 0;
  r.NUMEL = z.NUMEL, r.NEQ = z.NEQ;
  runctl::RUNCTL& rc = s.run;
  runctl::STEPCT& st = s.step;
  runctl::LOADBC& lb = s.load;
  runctl::TIMDBG& d = s.dbg;
  ProcState& p = r.p;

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
  trace(s.dbg, " BEGINNING IN SOLVE: ELTIME = ", d.ELTIME);
  // An eigen analysis, and run 1 of a damping pre-run, is one eigen pass.
  p.eigen = rc.RUNNO == 1 && (rc.IANAL == 5 || s.damp.RDAMP > 0);
  // The element record table from the element-record unit, where the
  // element reader wrote the records (a caller that fills the table itself
  // has no such unit open); the start checks read it.
  if (fio::is_open(ELEMENT_UNIT)) TRANS(ELEMENT_UNIT, z.ELREC.data(), r.NUMEL, z.NELWRD);
  start_checks(r);
  // Temperature loads (none in the eigen pass, which applies no load).
  TEMPDATA temp;
  if (rc.NTEMP != 0 && !p.eigen) {
    temp.ITEMP.assign(1, rc.NTEMP);
    p.temp = &temp;
  }
  // Result printers: print-time pointers of the stress and the displacement
  // print, and the history-step flag of the previous cycle.
  output::RunPrinters printers(s, z);
  std::int32_t IPRS = 1, IHISOF = 1;
  OutputTimes outs;
  auto base_motion = [&p] {
    output::BaseMotion b;
    for (int k = 0; k < 3; ++k) b.UB[k] = p.base.DBASE[k], b.VB[k] = p.base.VBASE[k], b.AB[k] = p.base.ABASE[k];
    return b;
  };

  fio::open(CYCLE_UNIT, "CYCLE.DAT", fio::Status::Unknown);
  fio::lwrite(CYCLE_UNIT, " STEP NO          TIME");
  fio::open(BASE_DIS_UNIT, "..\\BaseDIS.dat", fio::Status::Unknown);
  fio::open(BASE_VEL_UNIT, "..\\BaseVEL.dat", fio::Status::Unknown);
  fio::open(BASE_ACC_UNIT, "..\\BaseACC.dat", fio::Status::Unknown);
  const BaseRecords baserec{lb.NBACC, lb.LDDIR.data(), lb.LDLH.data(), lb.AINT.data()};

  const std::int32_t RAMPNG = lb.NRAMP < 0 ? 1 : 0;
  lb.NRAMP = std::abs(lb.NRAMP);
  p.NRAMP = lb.NRAMP;
  float TRAMP = 0;
  const std::int32_t NSYM0 = rc.NSYM;
  std::int32_t NSYMC = rc.NSYM;
  const std::int32_t IANAL0 = rc.IANAL;
  std::fill(z.EQB.begin(), z.EQB.end(), 0.0f);
  p.NCL = 0, p.TIME = 0, p.TIMEDB = 0, p.IPASSD = 0, p.ICOPYR = 10, p.ICOPYW = 11;
  std::int32_t IBCNEW = 0, IGRP = 1, ISTP = 1, IREFM = 1, KREF = 0, iter = 0, NEWCYC = 0;
  std::int32_t KHIS = 0;
  Progress progress(st.NSTEP);
  if (rc.NSYM == 2) {
    if (r.db) std::fill(z.DUIOLD.begin(), z.DUIOLD.end(), 0.0);
    else std::fill(z.UIOLD.begin(), z.UIOLD.end(), 0.0f);
  }
  if (st.ITMAX == 1234 && rc.NSYM != 2) r.zero(5);
  r.zero(2);
  r.zero(4);
  const bool prescribed = lb.DIS.NUM > 0 || lb.VEL.NUM > 0;
  std::vector<float> sigel(static_cast<std::size_t>(std::max(z.NELSTW, 0)));
  std::vector<std::int32_t> prev(runctl::elrec::NELWRD);
  double ratio = -1;

  for (;;) {
    if (NEWCYC == 0) {
      ++iter;
      if (iter > st.ITMAX) iter = 1;
    }
    const bool first = NEWCYC == 1 || iter == 1;
    if (first) {
      iter = 1, NEWCYC = 0;
      ++p.NCL;
      cycle_trace(s.dbg, p.NCL);
      if (s.ndchg.COUNT > 0 && p.NCL == s.ndchg.STEP && !p.eigen) {
        IBCNEW = 1;
        MBCODE(s, z);
        fio::rewind(ELEMENT_UNIT);
        TRANS(ELEMENT_UNIT, z.ELREC.data(), r.NUMEL, z.NELWRD);
        fio::rewind(OLD_ELEMENT_UNIT);
      }
      // Stage switch.
      runctl::STAGEC& sg = s.stage;
      if (sg.NSWCL >= 1) {
        auto time_part = [&] {
          st.DT = sg.DTNEW;
          st.THETA = sg.THNEW, st.BETA = sg.BTNEW, st.GAMMA = sg.GMNEW;
          s.damp.ADAMP = sg.ADSTG, s.damp.BDAMP = sg.BDSTG, s.damp.RDAMP = sg.RDNEW;
          s.eig.NMODE = sg.NMDNEW;
          KREF = 30000;
          CNSTS(st, st.DT, s.intcon);
        };
        const bool split = sg.NSYNEW == 2 && NSYM0 != 2;
        if (p.NCL == sg.NSWCL && split) {
          time_part();
        } else if ((p.NCL == sg.NSWCL && !split) || (p.NCL == sg.NSWCL + 1 && split)) {
          rc.IANAL = sg.NTCNEW;
          rc.NSYM = NSYMC = sg.NSYNEW;
          // The stage's interval replaces the input interval too: CK_KRANGE
          // restores IREFRM from it in every later cycle.
          st.IREFRM = st.IRFORG = sg.IRFNEW;
          st.CVIS1 = sg.CV1NEW, st.CVIS2 = sg.CV2NEW;
          if (rc.NSYM == 2) EDPLV(r.UI(), z.UIOLD.data(), r.UIDB(), z.DUIOLD.data(), rc.IOPTDB, r.NEQ);
          sg.NSWCL = 0;
          time_part();
        }
      }
      if (rc.IANAL == 3) {
        if (IBCNEW == 1) {
          if (IANAL0 == 1) r.zero(3);
          if (IANAL0 < 3) r.zero(4);
        }
        if (lb.NRAMP != 0 && lb.NRAMP == p.NCL - 1) r.zero(3), r.zero(4);
      }
      const runctl::TSTEPT& t = s.tstep;
      if (t.NDTTAB > 0 && ((t.ITDT != 0 && p.TIME >= t.TFIRST) || (t.ITDT == 0 && p.NCL >= static_cast<int>(t.TFIRST)))) {
        COMDT(s.tstep, p.NCL, p.TIME, IGRP, ISTP, st.DT);
        CNSTS(st, st.DT, s.intcon);
      }
      CK_KRANGE(st, p.NCL, p.TIME, st.ITMAX);
    }
    if (p.temp != nullptr && p.IPASSD == 1 && first) TEMPOLD(temp, r.NUMEL);
    p.RFAC = ramp_factor(lb.NRAMP, p.NCL);
    p.st.ITER = iter;
    runctl::ADDTIME(d);
    if (first) {
      progress_report(s.dbg, s.run.IBATCH, s.step.NSTEP, progress, p.NCL);
      p.st.TOLD = p.TIME;
      p.TIME = advance_time(p.TIMEDB, st.DT);
      p.st.TNEW = p.TIME;
      fio::fwrite(CYCLE_UNIT, "(2X,I7,2X,E14.7)", p.NCL, p.TIME);
      for (int g = 0; g < 3; ++g)
        if (p.grav.LHGRAV[g] >= 1) p.grav.FGRAV[g] = PLOAD(r.cnf, p.TIME, p.grav.LHGRAV[g]);
      if (RAMPNG == 1 && p.NCL == lb.NRAMP) TRAMP = p.TIME;
      if (lb.NBACC > 0 && !p.eigen) SETBACCL(p.base, r.acc, baserec, p.TIME, st.DT);
      if (p.temp != nullptr) TEMPINC(temp, p.TIME, st.DT, r.NUMEL);
    }

    // Re-formation decision.
    // The first cycle after the ramp also rebuilds: the ramp cycles' matrix
    // lacks the inertia, damping and dashpot terms (they start at a ramp
    // factor of 1) and holds the ramp's permeability factor, and a linear
    // run's re-formation interval may never come round to replace it.
    bool rebuild = prescribed || p.IPASSD == 0 || p.eigen || (s.ndchg.COUNT > 0 && (p.NCL == s.ndchg.STEP || p.NCL == s.ndchg.STEP - 1)) ||
                   (p.st.SUMKO > 0 && lb.NRAMP >= 1 && p.NCL == std::int64_t{lb.NRAMP} + 2) ||
                   (lb.NRAMP >= 1 && p.NCL == std::int64_t{lb.NRAMP} + 1 && iter == 1);
    if (!rebuild && (st.ICONV != 0 || iter == 1)) {
      ++KREF;
      rebuild = KREF >= st.IREFRM;
    }
    // The diagonal of an explicit run is formed anew in every iteration: the
    // truss and beam passes add their mass to it in every call, and the solid
    // passes' centre matrices and damping stiffness are those of the call.
    if (NSYMC == 2) rebuild = true;
    GlobalSystem sys = r.system(NSYMC);
    if (rebuild) {
      IREFM = 1, KREF = 0;
      const std::int64_t n = r.matrix_words(NSYMC);
      if (r.db) std::fill_n(sys.GKDB, n, 0.0);
      else std::fill_n(sys.GK, n, 0.0f);
    } else {
      IREFM = 0;
    }
    r.zero(0);

    // Element pass.
    trace(s.dbg, " B CALL DO 500 SOLVE: NUMEL=", r.NUMEL, "ELTIME=", d.ELTIME);
    // Element histories of the finished step, in the first iteration after
    // a history step; the list is ascending, a repeated entry written once.
    const bool ehist = iter == 1 && p.NCL >= 2 && !p.eigen && IHISOF == 0 && !(RAMPNG == 1 && p.NCL <= lb.NRAMP);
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
      if (!hlabel) fio::lwrite(output::THSTR, p.TIME - st.DT - TRAMP), hlabel = true;
      printers.element_history(nel, p.ICOPYW, p.NCL);
      if (std::abs(z.ELSTS[static_cast<std::size_t>(nel - 1)]) == 1) el_trace("AF CSTRSP in SOLVE: ", nel);
      while (khel < rc.THEL.size() && rc.THEL[khel] == nel) ++khel;
    };
    for (int nel = 1; nel <= r.NUMEL; ++nel) {
      const std::size_t ie = static_cast<std::size_t>(nel - 1);
      const std::int32_t IACTF = ADFLG(rc.NACT, p.NCL, z.ACT_FIRST[ie], z.ACT_LAST[ie], iter);
      const std::int32_t kind = z.ELSTS[ie];
      const float IELTP = static_cast<float>(std::abs(kind));
      el_trace("AF Do 500 in SOLVE: IELTP = ", nel, IELTP, 1);
      ElementCall call{s, z, p, nel, IACTF, 0, IREFM, {}, sys};
      call.release = IBCNEW == 1;
      if (call.release && std::abs(kind) == 1) {
        fio::uread(OLD_ELEMENT_UNIT, prev);
        call.PREV = prev.data() + 1;
      }
      if (std::abs(kind) == 2 || std::abs(kind) == 3) {
        const bool beam = std::abs(kind) == 2;
        console_trace(beam ? " BEAN  NUM = " : " TRUS  NUM = ", nel, 1);
        if (p.eigen) {
          (beam ? passes.beam_mode : passes.truss_mode)(call);
        } else {
          el_trace(beam ? "BF BELPC in SOLVE: " : "BF TELPC in SOLVE: ", nel);
          (beam ? passes.beam : passes.truss)(call);
          el_trace(beam ? "AF BELPC in SOLVE: " : "AF TELPC in SOLVE: ", nel);
        }
        element_history(nel);
        continue;
      }
      // Continuum family.
      console_trace(" CONT  NUM = ", nel, 2);
      const std::int32_t* rec = &z.ELREC[ie * static_cast<std::size_t>(z.NELWRD)];
      std::span<float> sg(sigel);
      // Absent elements (kind below 1) run no element routine: their state
      // goes over from copy ICOPYR unchanged, in the first pass as well.
      if (p.IPASSD == 1 || kind < 1) std::copy_n(r.elstat(p.ICOPYR, nel), z.NELSTW, sigel.begin());
      if (kind >= 1) el_trace("AF SKEW B in SOLVE: IELTP = ", nel, IELTP, 1);
      el_trace("AF WREAD  in SOLVE: IELTP = ", nel, IELTP, 1);
      if (kind >= 1) {
        const int matno = rec[runctl::elrec::cont::MATC - 1];
        const float* props = &z.PROPS[static_cast<std::size_t>(matno - 1) * static_cast<std::size_t>(z.NPROPL)];
        const std::int32_t ks = rec[runctl::elrec::cont::KS - 1];
        call.SIGEL = sg;
        if (p.IPASSD == 0) {
          const int nstres = z.NPTEL;
          const int npts = (ks >= 1 && ks <= 6 && props[30] == 2.0f) ? 1 : z.NPTMAX + 8;
          for (int pt = 1; pt <= npts; ++pt) {
            if (static_cast<std::size_t>(pt * nstres) > sigel.size()) break;
            float* w = &sigel[static_cast<std::size_t>((pt - 1) * nstres)];
            std::fill_n(w, std::min(7, nstres), 0.0f);
            if (npts == 1) {
              if (nstres >= 26) std::fill_n(w + 20, 6, 0.0f);
            } else {
              if (nstres >= 30) w[29] = 10.0f;
              if (s.run.INISTR == 1 || s.run.INISTR == 2)
                for (int k = 0; k < 6; ++k) w[k] = z.INI_A[ie * 6 + static_cast<std::size_t>(k)];
            }
            // Word 17 (porosity) before ELVOL for point records, after it for a joint's one record.
            if (npts > 1 && nstres >= 17) w[16] = props[11];
            el_trace("BF ELVOL in SOLVE: MATNO = ", nel, static_cast<float>(matno), 1);
            if (passes.volume) passes.volume(call, pt);
            if (npts == 1 && nstres >= 17) w[16] = props[11];
            if (npts > 1 && (s.run.INISTR == 1 || s.run.INISTR == 3)) w[6] = z.INI_B[ie];
          }
          el_trace("AF ELVOL in SOLVE: MATNO = ", nel, static_cast<float>(matno), 1);
        }
        if (IACTF != 3) {
          call.IUPD = iupd_rule(IACTF, p.IPASSD == 0);
          set_k0_words(p.st, props, p.eigen, lb.NRAMP, p.NCL);
          el_trace("AF RKOABS in SOLVE: IELTP = ", nel, IELTP, 1);
          if (p.eigen) {
            passes.mode(call);
          } else {
            (*continuum_pass(passes, ks))(call);
            el_trace(NSYMC == 2 ? "AF EPKSTIF in SOLVE: " : "AF TPKSTIF in SOLVE: ", nel);
            if (!(ks >= 1 && ks <= 6) && IACTF != 1 && rc.IANAL != 1 && passes.mass) {
              passes.mass(call);
              el_trace("AF EPMASS in SOLVE: ", nel);
            }
          }
        }
      }
      std::copy_n(sigel.begin(), z.NELSTW, r.elstat(p.ICOPYW, nel));
      element_history(nel);
    }
    trace(s.dbg, " A CALL DO 500 IN SOLVE: ELTIME = ", d.ELTIME);
    if (p.eigen) {
      // The lumped mass goes from RLV to UI; zero diagonals become 1 (no
      // viscous-boundary terms); then the eigen branch ends the run.
      EDPLV(r.RLV(), r.UI(), r.RLVDB(), r.UIDB(), rc.IOPTDB, r.NEQ);
      for (int i = 1; i <= r.NEQ; ++i) {
        const std::int64_t a = z.MAXA[static_cast<std::size_t>(i - 1)] - 1;
        if (r.db) {
          if (std::fabs(sys.GKDB[a]) <= 1.0E-30) sys.GKDB[a] = 1.0;
        } else if (std::fabs(sys.GK[a]) <= 1.0E-30f) {
          sys.GK[a] = 1.0f;
        }
      }
      if (r.db) eigen_branch<double>(r, printers);
      else eigen_branch<float>(r, printers);
      for (int u : {CYCLE_UNIT, 886, 891, 892, 893, 894, 997, 998, 999}) fio::close(u);
      return;
    }
    check_finite_states(r, iter, IBCNEW == 1);
    // Stress print of the finished step.
    if (iter == 1 && p.NCL >= 2 && !p.eigen && output::print_due(rc.TIMLST, IPRS, p.TIME - st.DT)) {
      printers.stresses(p.ICOPYW, p.TIME - st.DT, p.NCL);
      runctl::ADDTIME(d);
      trace(s.dbg, " A CALL SPRINT IN SOLVE: ELTIME = ", d.ELTIME);
    }
    if (p.NCL > st.NSTEP) break;

    // Loads.
    float* PCNEW = z.EQA.data();
    const float* PCOLD = z.EQB.data();
    std::fill(z.EQA.begin(), z.EQA.end(), 0.0f);
    if (lb.CNF.NUM > 0) CONFC(PCNEW, p.TIME, r.cnf, lb.CNF.NUM, z.CNF_WORDS.data(), z.CNF_VALUES.data());
    for (int i = 0; i < r.NEQ; ++i) {
      const float add = PCOLD[i] + st.THETA * (PCNEW[i] - PCOLD[i]);
      if (r.db) r.RLVDB()[i] += add;
      else r.RLV()[i] += add;
    }
    if (IBCNEW >= 1) REACTION(rc.IOPTDB, s.ndchg, {&s.nodcod(1, 1), rc.NUMNP, 12}, r.REACT(), r.RLV(), r.REACTDB(), r.RLVDB());
    // A prescribed increment is imposed in the first iteration of its cycle;
    // the later iterations hold those equations at a zero increment (imposing
    // it again in every iteration would add it up to ITMAX times).
    // Under Wilson's theta the solution is the extended step's increment:
    // the imposed value is the one the update turns into the prescribed
    // increment of the real step, so U stays on the history.
    if (lb.DIS.NUM > 0) {
      ExtendedStep ext;
      const bool wilson = wilson_step(s, NSYMC);
      if (wilson) {
        ext.w7 = s.intcon.C[6], ext.w8 = s.intcon.C[7], ext.w9 = s.intcon.C[8];
        ext.VELO = r.VELO(), ext.ACCE = r.ACCE(), ext.VELODB = r.VELODB(), ext.ACCEDB = r.ACCEDB();
      }
      DISBC(sys, r.disl, r.dis, p.TIME, iter == 1 ? st.DT : 0.0f, wilson ? &ext : nullptr);
    }
    if (lb.VEL.NUM > 0) {
      const float w[3] = {s.intcon.C[9], s.intcon.C[10], s.intcon.C[11]};
      VELBC(sys, r.vell, r.vel, p.TIME, st.DT, rc.IANAL, r.VELO(), r.VELODB(), r.ACCE(), r.ACCEDB(), w, iter != 1);
    }
    // Matrix completion.
    if (IREFM == 1 && NSYMC != 2) {
      for (int i = 1; i <= r.NEQ; ++i) {
        const std::int64_t a = z.MAXA[static_cast<std::size_t>(i - 1)] - 1;
        if (r.db) {
          if (std::fabs(sys.GKDB[a]) <= 1.0E-30) sys.GKDB[a] = 1.0, r.RLVDB()[i - 1] = 0.0;
        } else if (std::fabs(sys.GK[a]) <= 1.0E-30f) {
          sys.GK[a] = 1.0f, r.RLV()[i - 1] = 0.0f;
        }
      }
      for (int i = 0; i < rc.NODVIS; ++i) {
        const std::int32_t eq = z.VIS_WORDS[static_cast<std::size_t>(i)];
        if (eq < 1) continue;
        const std::int64_t a = z.MAXA[static_cast<std::size_t>(eq - 1)] - 1;
        const float c = z.VIS_VALUES[static_cast<std::size_t>(i)] * s.intcon.C[3];
        if (r.db) sys.GKDB[a] += c;
        else sys.GK[a] += c;
      }
      if (r.db) DBMATTRI(sys.GKDB, z.MAXA.data(), r.NEQ, s.eq.NAD, NSYMC);
      else MATTRI(sys.GK, z.MAXA.data(), r.NEQ, s.eq.NAD, NSYMC);
    }
    if (d.DBGDET == 1) {
      trace(s.dbg, " SOLVE-2: ELTIME = ", d.ELTIME);
      trace(s.dbg, " NEQ    = ", r.NEQ);
      trace(s.dbg, " MBAND  = ", z.MBAND);
      trace(s.dbg, " NSYM   = ", rc.NSYM);
      trace(s.dbg, " NAD    = ", s.eq.NAD);
      trace(s.dbg, " NODVIS = ", rc.NODVIS);
    }
    // Viscous-boundary loads.
    for (int i = 0; i < rc.NODVIS; ++i) {
      const std::int32_t eq = z.VIS_WORDS[static_cast<std::size_t>(i)];
      if (eq < 1) continue;
      const float c = z.VIS_VALUES[static_cast<std::size_t>(i)];
      const std::size_t e = static_cast<std::size_t>(eq - 1);
      if (rc.NSYM != 2) {
        const float* w = s.intcon.C.data();
        if (r.db) r.RLVDB()[e] += c * w[3] * (w[4] * r.VELODB()[e] + w[5] * r.ACCEDB()[e]);
        else r.RLV()[e] += c * w[3] * (w[4] * r.VELO()[e] + w[5] * r.ACCE()[e]);
      } else {
        const float f = c / (2.0f * st.DT);
        if (r.db) r.RLVDB()[e] -= f * z.DUIOLD[e];
        else r.RLV()[e] -= f * z.UIOLD[e];
        if (IREFM == 1) {
          if (r.db) sys.GKDB[e] += f;
          else sys.GK[e] += f;
        }
      }
    }
    const bool avg = st.ITMAX == 1234 && rc.NSYM != 2;
    if (avg) EDPLV(r.UI(), r.UIPRV(), r.UIDB(), r.UIPRVDB(), rc.IOPTDB, r.NEQ);
    if (r.db) DBMATSOL(sys.GKDB, r.RLVDB(), r.UIDB(), z.MAXA.data(), r.NEQ, s.eq.NAD, NSYMC);
    else MATSOL(sys.GK, r.RLV(), r.UI(), z.MAXA.data(), r.NEQ, s.eq.NAD, NSYMC);
    if (st.RELAXF != 1.0f && iter >= 2) {
      for (int i = 0; i < r.NEQ; ++i) {
        if (r.db) r.UIDB()[i] *= st.RELAXF;
        else r.UI()[i] *= st.RELAXF;
      }
    }
    if (avg) UI_AVG(r.UI(), r.UIPRV(), r.UIDB(), r.UIPRVDB(), rc.IOPTDB, r.NEQ);
    // A solution that is not finite (a NaN or infinite load or matrix word)
    // would run on and print meaningless results: the run ends here.
    for (int i = 0; i < r.NEQ; ++i) {
      const bool finite = r.db ? std::isfinite(r.UIDB()[i]) : std::isfinite(r.UI()[i]);
      if (!finite)
        refuse(fio::iwrite("(' THE DISPLACEMENT SOLUTION IS NOT FINITE',/,' IN CYCLE ',I8,' ITERATION ',I5,"
                           "' EQUATION ',I8)",
                           p.NCL, iter, i + 1));
    }
    if (iter == 1 && lb.NRAMP != 0 && p.NCL == std::int64_t{lb.NRAMP} + 1 && opt.IRAMPZ != 0) r.zero(2), r.zero(3), r.zero(4);
    NEWCYC = CK_IRANGE(st, p.NCL, p.TIME);
    if (!(iter == 1 && st.ICONV == -1 && NEWCYC == 0)) {
      if (IBCNEW >= 1) {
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
      UPDISP(s, uv, NSYMC, st.DT, r.IUPCRD, p.VELMON);
      if (fio::is_open(ELEMENT_UNIT)) fio::rewind(ELEMENT_UNIT);
    }
    ratio = -1;
    if (NEWCYC != 1) {
      NEWCYC = CONVCK(s.dbg, rc.IOPTDB, r.NEQ, r.UI(), r.UIDB(), r.U(), r.UDB(), iter, st.ITMAX, st.TOLER, st.ICONV, ratio);
    }
    if (IBCNEW == 1) IBCNEW = 2;
    if (NEWCYC == 1 || iter == st.ITMAX) {
      if (NEWCYC != 1 && ratio >= 0) {
        const std::string n = fio::iwrite("(' CYCLE ',I8,' ENDS AT ITMAX WITHOUT CONVERGENCE: RATIO (DU/U) = ',E12.5)", p.NCL, ratio);
        runctl::notice_lines(n);
        trace_line(s.dbg, n);
      }
      // The embedded-node table of the trusses, refreshed (TRUSS_DISP for
      // every truss, the list cleared first) before a node output reads it.
      bool refreshed = false;
      auto embedded_nodes = [&] {
        if (refreshed || !passes.truss_disp) return;
        refreshed = true;
        printers.embedded.node.clear();
        printers.embedded.motion.clear();
        for (int nel = 1; nel <= r.NUMEL; ++nel)
          if (std::abs(z.ELSTS[static_cast<std::size_t>(nel - 1)]) == 3) {
            ElementCall call{s, z, p, nel, 0, 0, 0, {}, sys};
            call.embedded = &printers.embedded;
            passes.truss_disp(call);
          }
      };
      ++KHIS;
      IHISOF = 1;
      if (KHIS >= rc.NTHINT) {
        KHIS = 0, IHISOF = 0;
        if (rc.NTHND >= 1 && !(RAMPNG == 1 && p.NCL <= lb.NRAMP)) {
          fio::lwrite(s.units.U[9], p.TIME - TRAMP);
          embedded_nodes();
          printers.node_histories(p.NCL, base_motion());
        }
      }
      if (outs.due(rc.TIMLST, p.TIME)) {
        embedded_nodes();
        printers.displacements(p.TIME, p.NCL, base_motion());
      }
    }
    std::copy(z.EQA.begin(), z.EQA.end(), z.EQB.begin());
    if (!(st.ICONV == -1 && NEWCYC == 0 && iter == 2)) std::swap(p.ICOPYR, p.ICOPYW);
    p.IPASSD = 1;
  }
  fio::fwrite(CYCLE_UNIT, "(2X,I7,2X,E14.7)", -1, -1.0f);
  for (int u : {CYCLE_UNIT, 886, 891, 892, 893, 894, 997, 998, 999}) fio::close(u);
  outs.finish(rc.TIMLST, p.TIME - st.DT);
}

runctl::Analysis analysis(ElementPasses passes) {
  runctl::Analysis a;
  a.cnsts = [](Gruv3D& s, float dt) { CNSTS(s.step, dt, s.intcon); };
  a.solve = [passes = std::move(passes)](Gruv3D& s, SolveSlices& z) { SOLVE(s, z, passes); };
  return a;
}

}  // namespace solver::procedure
