#include "solver/core/runctl/run_loop.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "runtime/fio/fio.h"
#include "runtime/platform/paths.h"
#include "runtime/platform/platform.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/trace.h"

namespace solver::runctl {

namespace {

constexpr const char* KV = "C:\\GRUV\\KV\\KVDATA\\";

template <class... A>
void trace(Gruv3D& s, const A&... a) {
  trace_put(s.dbg, 0, a...);
  DEB_GL(s.dbg, 1);
}

// time, then the trace line with the elapsed minutes.
void timed(Gruv3D& s, const char* text) {
  ADDTIME(s.dbg);
  trace(s, text, s.dbg.ELTIME);
}

template <class T>
std::span<T> slice(std::vector<T>& v, std::int64_t start, std::int64_t len) {
  if (len <= 0) return {};
  return std::span<T>(v.data() + (start - 1), static_cast<std::size_t>(len));
}

// The result files of an earlier run: removed before anything is read, so a
// run that stops on an error before its first result leaves none of them
// behind to pass for its own.
void remove_earlier_results() {
  for (const char* f : {"..\\DISPLT.DAT", "..\\THSTR.DAT", "..\\THDIS.DAT", "..\\CONTSS.DAT", "..\\CONTSSN.DAT",
                        "..\\SHELSF.DAT", "..\\SHELSM.DAT", "..\\SHELSMN.DAT", "..\\SHELRB.DAT", "..\\BEAMSF.DAT",
                        "..\\T6.DAT", "..\\TRUSS.DAT", "..\\T66.DAT", "..\\BaseDIS.dat", "..\\BaseVEL.dat",
                        "..\\BaseACC.dat", "..\\DAMPING.DAT", "..\\MDSHAPE.DAT", "..\\ModeList.Dat", "ModeList.Dat",
                        "CYCLE.DAT"}) {
    std::error_code ec;
    try {
      const std::filesystem::path p = platform::map_path(f);
      if (std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec))) std::filesystem::remove(p, ec);
    } catch (const std::exception&) {
      // A name that does not map has no file to remove.
    }
  }
}

}  // namespace

void startup(Gruv3D& s) {
  const std::string calib = std::string(KV) + "Calibration.dat";
  if (fio::exists(calib)) {
    fio::open(801, calib, fio::Status::Old);
    fio::lread(801, s.CALIB_R, s.CALIB_I);
    fio::close(801);
  } else {
    s.CALIB_R = 0.2f, s.CALIB_I = 25;
  }
  const std::string psd = std::string(KV) + "PStressDirection.dat";
  s.IPSDIR = 0;
  if (fio::exists(psd)) {
    fio::open(801, psd, fio::Status::Old);
    fio::lread(801, s.IPSDIR);
    fio::close(801);
    if (s.IPSDIR < 0 || s.IPSDIR > 3) s.IPSDIR = 0;
  }
  s.ENDCODE = 0;
  fio::open(MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  const std::string debug = std::string(KV) + "DEBUG\\Gruv_3D.dat";
  if (!fio::exists(debug))
    fatal(" THE DEBUG CONTROL FILE C:\\GRUV\\KV\\KVDATA\\DEBUG\\Gruv_3D.dat IS MISSING\n NO RUN IS STARTED", false);
  TIMDBG& d = s.dbg;
  fio::open(678, debug, fio::Status::Old);
  fio::lread(678, d.DBGLEV, d.DBGNCL, d.DBGFIL, d.DBGCNV, d.DBGNEL, d.DBGEND, d.DBGBEG);
  fio::close(678);
  if (d.DBGLEV < 0) {
    d.DBGDET = 1;
    d.DBGLEV = static_cast<std::int16_t>(-d.DBGLEV);
  } else {
    d.DBGDET = 0;
  }
  if (d.DBGLEV > 0 && d.DBGFIL == 1) fio::open(LISTING_UNIT, "Gruv_3D.deb", fio::Status::Replace);
  if (d.DBGLEV == 0) d.DBGFIL = 0;
  if (d.DBGLEV == 2 && d.DBGEND < d.DBGBEG) d.DBGBEG = std::max(d.DBGEND - 1, 1);
  d.ELTIME = 0;
  d.RING = 0;
  s.damp.RDAMP = 0;
}

void DPSM1(Gruv3D& s, const Analysis& a) {
  input::RNODE(s);
  input::EDATA(s);
  if (a.cnsts) a.cnsts(s, s.step.DT);
}

SolveSlices solve_slices(Gruv3D& s) {
  RUNCTL& r = s.run;
  ARRPTR& p = s.ptr;
  LOADBC& l = s.load;
  const std::int64_t numnp = r.NUMNP, numel = r.NUMEL, neq = r.NEQ;
  auto tab = [](const BlockCount& b) { return static_cast<std::int64_t>(b.NUMLH + 1) * b.NUMSP; };
  SolveSlices z{};
  z.NUMNP = r.NUMNP, z.NUMEL = r.NUMEL, z.NCONT = r.NCONT, z.NMATD = r.NMATD, z.NEQ = r.NEQ, z.MBAND = r.MBAND;
  z.NODCOD = slice(s.NODINT, p.NODCOD, 12 * numnp);
  z.ACT_FIRST = slice(s.NODINT, p.IACT1, numel);
  z.ACT_LAST = slice(s.NODINT, p.IACT2, numel);
  z.ELSTS = slice(s.NODINT, p.ELSTS, numel);
  z.NSKEW = r.NSKEW;
  z.SKEW_INT = slice(s.NODINT, p.SKWI, 8 * static_cast<std::int64_t>(r.NSKEW));
  z.SKEW_REAL = slice(s.NODREA, p.SKWR, 2 * static_cast<std::int64_t>(r.NSKEW));
  z.X = slice(s.NODREA, p.X, numnp), z.Y = slice(s.NODREA, p.Y, numnp), z.Z = slice(s.NODREA, p.Z, numnp);
  if (r.IOPTDB != 0) z.XD = slice(s.NODDBL, p.XD, numnp), z.YD = slice(s.NODDBL, p.YD, numnp), z.ZD = slice(s.NODDBL, p.ZD, numnp);
  z.NPROPL = r.NPROPL;
  z.PROPS = slice(s.NODREA, p.PROPS, static_cast<std::int64_t>(r.NPROPL) * r.NMATD);
  z.EQA = slice(s.WRKR, p.EQA, neq), z.EQB = slice(s.WRKR, p.EQB, neq);
  for (int k = 0; k < 7; ++k) {
    z.VEC[k] = slice(s.VECS, p.VEC[static_cast<std::size_t>(k)], p.VEC[static_cast<std::size_t>(k + 1)] - p.VEC[static_cast<std::size_t>(k)]);
    z.DVEC[k] = slice(s.DVECS, p.DVEC[static_cast<std::size_t>(k)], p.DVEC[static_cast<std::size_t>(k + 1)] - p.DVEC[static_cast<std::size_t>(k)]);
  }
  z.CNF_NUMLH = l.CNF.NUMLH;
  z.CNF_WORDS = slice(s.LDINT, p.CNFW, 3 * static_cast<std::int64_t>(l.CNF.NUM));
  z.CNF_VALUES = slice(s.WRKR, p.CNFV, l.CNF.NUM);
  z.CNF_T1 = slice(s.WRKR, p.CNFT1, tab(l.CNF)), z.CNF_T2 = slice(s.WRKR, p.CNFT2, tab(l.CNF));
  z.DIS_NUMLH = l.DIS.NUMLH;
  z.DIS_W1 = slice(s.LDINT, p.DISW1, l.DIS.NUM), z.DIS_W2 = slice(s.LDINT, p.DISW2, l.DIS.NUM);
  z.DIS_VALUES = slice(s.WRKR, p.DISV, l.DIS.NUM);
  z.DIS_T1 = slice(s.WRKR, p.DIST1, tab(l.DIS)), z.DIS_T2 = slice(s.WRKR, p.DIST2, tab(l.DIS));
  z.VEL_NUMLH = l.VEL.NUMLH;
  z.VEL_W1 = slice(s.LDINT, p.VELW1, l.VEL.NUM), z.VEL_W2 = slice(s.LDINT, p.VELW2, l.VEL.NUM);
  z.VEL_VALUES = slice(s.WRKR, p.VELV, l.VEL.NUM);
  z.VEL_T1 = slice(s.WRKR, p.VELT1, tab(l.VEL)), z.VEL_T2 = slice(s.WRKR, p.VELT2, tab(l.VEL));
  z.VIS_WORDS = slice(s.LDINT, p.VISW, r.NODVIS);
  z.VIS_VALUES = slice(s.WRKR, p.VISV, r.NODVIS);
  z.INI_A = slice(s.WRKR, p.INIA, 6 * static_cast<std::int64_t>(r.NCONT));
  z.INI_B = slice(s.WRKR, p.INIB, r.NCONT);
  z.ACC_NUMLH = l.ACC.NUMLH;
  const std::int64_t acc = l.NBACC != 0 ? tab(l.ACC) : 0;
  z.ACC_T1 = slice(s.WRKR, p.ACCT1, acc), z.ACC_T2 = slice(s.WRKR, p.ACCT2, acc);
  z.NPTEL = r.NPTEL, z.NPTMAX = s.eq.NPTMAX, z.NSTBAS = r.NSTBAS;
  z.ELSTATE_WORK = slice(s.WRKR, p.ELSW, r.NELSTW);
  z.NODE_LIST = slice(s.ELREC, p.ENODL, r.IRENUM == 1 ? numnp : 0);
  z.NELWRD = r.NELWRD;
  z.ELREC = slice(s.ELREC, p.EREC, static_cast<std::int64_t>(r.NELWRD) * numel);
  z.MAXA = std::span<std::int64_t>(s.eq.MAXA);
  z.NELSTW = r.NELSTW;
  z.ELSTAT = std::span<float>(s.ELSTAT);
  z.STIFF1 = z.STIFF2 = std::span<float>(s.STIFF);
  z.DSTIFF1 = z.DSTIFF2 = std::span<double>(s.DSTIFF);
  z.UIOLD = std::span<float>(s.UIOLD);
  z.DUIOLD = std::span<double>(s.DUIOLD);
  const bool eig = eigen_vectors_needed(s);
  for (int k = 0; k < 3; ++k) {
    z.EIGV[k] = eig && r.IOPTDB == 0 ? slice(s.EIGV, p.EIG[static_cast<std::size_t>(k)], neq) : std::span<float>(s.EIGV);
    z.DEIGV[k] = eig && r.IOPTDB != 0 ? slice(s.DEIGV, p.DEIG[static_cast<std::size_t>(k)], neq) : std::span<double>(s.DEIGV);
  }
  return z;
}

void DPSM3(Gruv3D& s, const Analysis& a) {
  if (s.UNBUILT_CLASS != 0)
    fatal(fio::iwrite("(' Material Model No = ',I5,' is not available')", s.UNBUILT_CLASS), false);
  if (!a.solve)
    fatal(" GV3DIP.DAT HAS BEEN READ TO ITS END RECORD,\n BUT THIS PROGRAM HAS NO ANALYSIS PROCEDURE:\n"
          " THE ANALYSIS IS MISSING AND NO RESULT IS WRITTEN",
          false);
  SolveSlices z = solve_slices(s);
  a.solve(s, z);
}

void one_run(Gruv3D& s, const Analysis& a, const Dpsma& dpsma) {
  RUNCTL& r = s.run;
  TIMDBG& d = s.dbg;
  trace_put(d, 1, "  ");
  trace_put(d, 2, " ####################################################");
  if (r.RUNNO == 1)
    trace_put(d, 3, " STARTING FIRST  RUN GRUV3D: ELTIME = ", d.ELTIME);
  else
    trace_put(d, 3, " STARTING SECOND RUN GRUV3D: ELTIME = ", d.ELTIME);
  trace_put(d, 4, " ####################################################");
  trace_put(d, 5, "  ");
  DEB_GL(d, 5);
  start_clock(d);
  timed(s, " B CALL DREAD IN GRUV3D: ELTIME = ");
  input::DREAD(s);
  timed(s, " A CALL DREAD IN GRUV3D: ELTIME = ");
  if (r.RUNNO == 2) {
    DAMPNG& dp = s.damp;
    if (dp.RDORG > 0) dp.ADAMP = dp.AD / dp.RDORG, dp.BDAMP = dp.BD / dp.RDORG;
    if (s.stage.RDNEW > 0) s.stage.ADSTG = dp.ADNEW / s.stage.RDNEW, s.stage.BDSTG = dp.BDNEW / s.stage.RDNEW;
  }
  trace(s, " ADAMP BDAMP RDORG = ", s.damp.ADAMP, s.damp.BDAMP, s.damp.RDORG);
  first_partition(s);
  DPSM1(s, a);
  timed(s, " A CALL DPSM1 IN GRUV3D: ELTIME = ");
  dpsma(s);
  timed(s, " A CALL DPSMA IN GRUV3D: ELTIME = ");
  if (r.NCONT > 0 && r.INISTR > 0) {
    if (r.INISTR == 1 || r.INISTR == 2) input::RINTS(s, r.NCONT, &s.WRKR[static_cast<std::size_t>(s.ptr.INIA - 1)]);
    if (r.INISTR == 1 || r.INISTR >= 3) input::RINTF(s, r.NCONT, &s.WRKR[static_cast<std::size_t>(s.ptr.INIB - 1)]);
  }
  if (r.IRENUM == 1) input::RDJNT(s);
  if (r.NDISB > 0) {
    input::RDISB(s);
    timed(s, " A CALL RDISB IN GRUV3D: ELTIME = ");
  }
  if (r.NCONF > 0) {
    input::RCONF(s);
    timed(s, " A CALL RCONF IN GRUV3D: ELTIME = ");
  }
  if (r.NVELB > 0) {
    input::RVELB(s);
    timed(s, " A CALL RVELB IN GRUV3D: ELTIME = ");
  }
  input::RINVEL(s);
  timed(s, " A CALL RINVEL IN GRUV3D: ELTIME = ");
  input::READBACC(s);
  timed(s, " A CALL READBACC IN GRUV3D: ELTIME = ");
  if (r.NODVIS > 0) input::RTRANB(s);
  timed(s, " A CALL RTRANB IN GRUV3D: ELTIME = ");
  input::read_end_record(s);
  if (r.NACT == 0 && r.NLNR == 0 && r.IDENS == 0) s.step.KRANGE = 0;
  DPSM3(s, a);
  timed(s, " A CALL DPSM3 IN GRUV3D: ELTIME = ");
  CLOSE_FILES();
}

void MAIN__(Gruv3D& s, const Analysis& a, const Dpsma& dpsma) {
  remove_earlier_results();
  startup(s);
  for (s.run.RUNNO = 1;; ++s.run.RUNNO) {
    one_run(s, a, dpsma);
    if (s.run.IANAL == 5) break;
    if (s.run.RUNNO == 1 && s.damp.RDAMP > 0) {
      free_work_arrays(s);
      continue;
    }
    break;
  }
  TIMDBG& d = s.dbg;
  if (s.run.IBATCH == -11) {
    ADDTIME(d);
    fio::fwrite(fio::CONSOLE, "(1X,'*****  TOTAL ELAPSED TIME = ',F8.2,' (MIN) *****')", d.ELTIME);
    if (d.DBGFIL == 1 && fio::is_open(LISTING_UNIT)) {
      fio::fwrite(LISTING_UNIT, "(1X,'*****  TOTAL ELAPSED TIME = ',F8.2,' (MIN) *****')", d.ELTIME);
      fio::close(LISTING_UNIT);
    }
  }
  if (s.run.IBATCH < 0) {
    const int n = std::min(-static_cast<long long>(s.run.IBATCH), 100LL);
    for (int i = 0; i < n; ++i) platform::beep(100, 500);
  }
  if (d.DBGFIL == 1) fio::close(LISTING_UNIT);
  fio::lwrite(MESSAGE_UNIT, "Program is finished successfully");
  fio::flush(MESSAGE_UNIT);
  PROGRAMEND(STATUS_UNIT, MESSAGE_UNIT, s.ENDCODE);
}

}  // namespace solver::runctl
