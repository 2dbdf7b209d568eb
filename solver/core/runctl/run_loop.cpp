/*
 * Drives the 3D solver program from clean-up and start-up through one or two runs to the normal
 * end. Everything passes through one Gruv3D object: the read steps fill its control blocks and
 * work arrays, solve_slices turns the stored starts into spans, and the analysis callback works on
 * those. The order in a run is fixed, because each partition needs counts read before it and the
 * reads after it store into the arrays it lays out.
 */
#include "solver/core/runctl/run_loop.h"

#include <algorithm>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/program.h"
#include "solver/core/runctl/trace.h"

namespace solver::runctl {

namespace {

template <class... A>
void trace(Gruv3D& s, const A&... a) {
  trace_put(s.dbg, 0, a...);
  DEB_GL(s.dbg, 1);
}

void timed(Gruv3D& s, const char* text) { trace_step(s.dbg, text); }

}  // namespace

// RDAMP is cleared before any input is read, and MAIN__ tests it after run 1 to decide on a second
// run. ENDCODE starts at 0 and becomes the code of the normal end.
void startup(Gruv3D& s) {
  read_tuning_files(s.CALIB_R, s.CALIB_I, s.IPSDIR);
  s.ENDCODE = 0;
  open_run_files(s.dbg, FAMILY_3D);
  if (const std::string t = thread_setting_refusal(); !t.empty()) fatal(t, false);
  s.damp.RDAMP = 0;
}

// The integration constants are optional: an Analysis with an empty cnsts goes straight on to the
// second partition.
void DPSM1(Gruv3D& s, const Analysis& a) {
  input::RNODE(s);
  input::EDATA(s);
  if (a.cnsts) a.cnsts(s, s.step.DT);
}

// Builds views, not copies: the starts in ARRPTR count from 1, and the spans hold only while the
// arrays of s are neither reallocated nor freed.
SolveSlices solve_slices(Gruv3D& s) {
  RUNCTL& r = s.run;
  ARRPTR& p = s.ptr;
  LOADBC& l = s.load;
  const std::int64_t numnp = r.NUMNP, numel = r.NUMEL, neq = r.NEQ;
  // Length of a load table, widened to 64 bits before multiplying: NUMLH 1 and NUMSP 4 give (1 +
  // 1) x 4 = 8 words.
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
  // In single precision these three stay the empty spans that SolveSlices z{} gave them.
  if (r.IOPTDB != 0) z.XD = slice(s.NODDBL, p.XD, numnp), z.YD = slice(s.NODDBL, p.YD, numnp), z.ZD = slice(s.NODDBL, p.ZD, numnp);
  z.NPROPL = r.NPROPL;
  z.PROPS = slice(s.NODREA, p.PROPS, static_cast<std::int64_t>(r.NPROPL) * r.NMATD);
  z.EQA = slice(s.WRKR, p.EQA, neq), z.EQB = slice(s.WRKR, p.EQB, neq);
  // A slot's length is the distance to the next start, hence eight starts for seven slots. Starts
  // 101, 121, 141 at the end give the last two slots 20 words each; equal starts mean an empty
  // slot.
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
  // Without base acceleration both tables get length 0, whatever counts ACC holds.
  const std::int64_t acc = l.NBACC != 0 ? tab(l.ACC) : 0;
  z.ACC_T1 = slice(s.WRKR, p.ACCT1, acc), z.ACC_T2 = slice(s.WRKR, p.ACCT2, acc);
  z.NPTEL = r.NPTEL, z.NPTMAX = s.eq.NPTMAX, z.NSTBAS = r.NSTBAS;
  const PointRecords pr = point_records(s);
  z.NPTREC = pr.NRUN;
  z.NMODEW = pr.NTAIL;
  z.ELSTATE_WORK = slice(s.WRKR, p.ELSW, pr.run_words());
  // The node list shares ELREC with the element records, and has a length only when IRENUM is 1,
  // the same condition under which read_run calls RDJNT.
  z.NODE_LIST = slice(s.ELREC, p.ENODL, r.IRENUM == 1 ? numnp : 0);
  z.NELWRD = r.NELWRD;
  z.ELREC = slice(s.ELREC, p.EREC, static_cast<std::int64_t>(r.NELWRD) * numel);
  z.MAXA = std::span<std::int64_t>(s.eq.MAXA);
  z.NELSTW = r.NELSTW;
  z.ELSTAT = slice(s.ELSTAT, p.ELSTAT, 2 * static_cast<std::int64_t>(r.NELSTW) * numel);
  z.ELPTS = slice(s.ELSTAT, p.ELPTS, 2 * pr.side_words() * r.NCONT);
  // Both names cover the same storage, so a write through STIFF1 shows in STIFF2; the double
  // precision pair is shared likewise.
  z.STIFF1 = z.STIFF2 = std::span<float>(s.STIFF);
  z.DSTIFF1 = z.DSTIFF2 = std::span<double>(s.DSTIFF);
  z.UIOLD = std::span<float>(s.UIOLD);
  z.DUIOLD = std::span<double>(s.DUIOLD);
  const bool eig = eigen_vectors_needed(s);
  for (int k = 0; k < 3; ++k) {
    // When eigenvectors are needed, the precision chosen by IOPTDB gets three slices of NEQ words.
    // Otherwise each of the three spans covers the whole array, which is a single word when
    // nothing was asked for.
    z.EIGV[k] = eig && r.IOPTDB == 0 ? slice(s.EIGV, p.EIG[static_cast<std::size_t>(k)], neq) : std::span<float>(s.EIGV);
    z.DEIGV[k] = eig && r.IOPTDB != 0 ? slice(s.DEIGV, p.DEIG[static_cast<std::size_t>(k)], neq) : std::span<double>(s.DEIGV);
  }
  return z;
}

// Both checks wait until the input has been read completely, and neither refusal returns, so an
// empty solve is not called. An unbuilt material class is reported ahead of a missing analysis.
void DPSM3(Gruv3D& s, const Analysis& a) {
  if (s.UNBUILT_CLASS != 0) material_class_missing(s.UNBUILT_CLASS);
  if (!a.solve) analysis_missing(FAMILY_3D);
  SolveSlices z = solve_slices(s);
  a.solve(s, z);
}

namespace {

// The solver input of one run, from the control records to the closing
// record, with the work arrays it sizes.
void read_run(Gruv3D& s, const Analysis& a, const Dpsma& dpsma) {
  RUNCTL& r = s.run;
  timed(s, " B CALL DREAD IN GRUV3D: ELTIME = ");
  input::DREAD(s);
  timed(s, " A CALL DREAD IN GRUV3D: ELTIME = ");
  // AD and BD are left in s.damp by run 1: AD 0.1 with RDORG 0.05 makes ADAMP 2.0 for run 2.
  if (r.RUNNO == 2) rescale_rayleigh(s.damp, s.stage);
  trace(s, " ADAMP BDAMP RDORG = ", s.damp.ADAMP, s.damp.BDAMP, s.damp.RDORG);
  first_partition(s);
  DPSM1(s, a);
  timed(s, " A CALL DPSM1 IN GRUV3D: ELTIME = ");
  // Must come before the reads below: RINTS and RINTF are handed addresses inside WRKR, at starts
  // this partition sets.
  dpsma(s);
  timed(s, " A CALL DPSMA IN GRUV3D: ELTIME = ");
  if (r.NCONT > 0 && r.INISTR > 0) {
    // INISTR 1 reads both blocks, 2 only this one, 3 and above only the next. The start counts
    // from 1, so INIA 41 is index 40.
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
}

}  // namespace

void one_run(Gruv3D& s, const Analysis& a, const Dpsma& dpsma) {
  RUNCTL& r = s.run;
  TIMDBG& d = s.dbg;
  run_banner(d, FAMILY_3D, r.RUNNO);
  start_clock(d);
  // A read of GV3DIP.DAT that fails ends the run through the input-error
  // path naming the line, as every other refusal of the file does.
  input::read_guarded_in("GV3DIP.DAT", input::INPUT_UNIT, [&] { read_run(s, a, dpsma); });
  // Overrides the KRANGE of the input, so it has to stand between the read and the analysis; one
  // non-zero switch of the three keeps the value.
  if (r.NACT == 0 && r.NLNR == 0 && r.IDENS == 0) s.step.KRANGE = 0;
  // Called outside the read guard, so a failure in the analysis is not reported as an error in a
  // line of GV3DIP.DAT.
  DPSM3(s, a);
  timed(s, " A CALL DPSM3 IN GRUV3D: ELTIME = ");
  CLOSE_FILES();
}

void MAIN__(Gruv3D& s, const Analysis& a, const Dpsma& dpsma) {
  remove_earlier_results({"..\\DISPLT.DAT", "..\\THSTR.DAT", "..\\THDIS.DAT", "..\\CONTSS.DAT", "..\\CONTSSN.DAT",
                          "..\\SHELSF.DAT", "..\\SHELSM.DAT", "..\\SHELSMN.DAT", "..\\SHELRB.DAT", "..\\BEAMSF.DAT",
                          "..\\T6.DAT", "..\\TRUSS.DAT", "..\\T66.DAT", "..\\BaseDIS.dat", "..\\BaseVEL.dat",
                          "..\\BaseACC.dat", "..\\DAMPING.DAT", "..\\MDSHAPE.DAT", "..\\ModeList.Dat", "ModeList.Dat",
                          "CYCLE.DAT"});
  startup(s);
  // The loop has no condition of its own and leaves by a break after two runs at most: in run 2
  // the RUNNO test fails.
  for (s.run.RUNNO = 1;; ++s.run.RUNNO) {
    one_run(s, a, dpsma);
    // An eigen analysis stops after run 1 even with RDAMP above 0.
    if (s.run.IANAL == 5) break;
    if (s.run.RUNNO == 1 && s.damp.RDAMP > 0) {
      // Releases the arrays of run 1 before run 2 sizes its own; s itself lives on, which carries
      // the damping results over.
      free_work_arrays(s);
      continue;
    }
    break;
  }
  program_end(s.dbg, s.run.IBATCH, s.ENDCODE);
}

}  // namespace solver::runctl
