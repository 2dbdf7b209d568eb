/*
 * Drives the program from start-up through one or two runs to the normal end, with all state in
 * one Gruv2D. A run reads its input, sizes the work arrays in two steps as the counts become
 * known, and passes spans over them to the analysis. The order is fixed: the first partition
 * precedes the node and element readers, and the second precedes the readers of initial states and
 * boundary data. The arrays are freed between runs, so no span may be kept from one run to the
 * next.
 */
#include "solver/plane/runctl/run_loop.h"

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/program.h"
#include "solver/core/runctl/trace.h"
#include "solver/plane/input/reader.h"
#include "solver/plane/runctl/partition.h"

namespace solver::plane {

using runctl::slice;

namespace {

void step(Gruv2D& s, const char* text) { runctl::trace_step(s.dbg, text); }

}  // namespace

void startup(Gruv2D& s) {
  runctl::read_tuning_files(s.CALR, s.CALN, s.IPSDIR);
  runctl::open_run_files(s.dbg, runctl::FAMILY_2D);
  if (const std::string t = runctl::thread_setting_refusal(); !t.empty()) runctl::fatal(t, false);
  // MAIN__ starts a second run only for a positive RDAMP, so the value must begin at 0 and be
  // raised during the first run.
  s.damp.RDAMP = 0;
}

void DPSM1(Gruv2D& s, const Analysis& a, const input::MaterialEntry& m) {
  input::RNODE(s);
  input::EDATA(s, m);
  // The hook is optional; calling an empty std::function would throw.
  if (a.cnsts) a.cnsts(s, s.step.DT);
}

SolveSlices solve_slices(Gruv2D& s) {
  const RUNCTL& r = s.run;
  const ARRPTR& p = s.ptr;
  const LOADBC& l = s.load;
  // The counts are widened to 64 bits here so that products such as 7 * numnp are formed in 64
  // bits.
  const std::int64_t numnp = r.NUMNP, numel = r.NUMEL, neq = r.NEQ, nside = r.NSIDE;
  auto tab = [](const BlockCount& b) { return runctl::table_words(b); };
  // Takes the 1-based slice number: wr(13, n) starts at R[12]. The lengths passed below must agree
  // with the table in layout_second_partition, or a span would reach into its neighbour.
  auto wr = [&](int k, std::int64_t len) { return slice(s.WRKR, p.R[static_cast<std::size_t>(k - 1)], len); };
  SolveSlices z{};
  z.NUMNP = r.NUMNP, z.NUMEL = r.NUMEL, z.NCONT = r.NCONT, z.NMATD = r.NMATD, z.NEQ = r.NEQ, z.MBAND = r.MBAND;
  z.NSIDE = r.NSIDE, z.NPROPL = r.NPROPL, z.NINTP = s.eq.NPTMAX, z.NXSTR = r.NXSTR, z.NSTRES = r.NSTRES;
  const runctl::PointRecords pr = point_records(s);
  z.NPTREC = pr.NRUN;
  z.NODCOD = slice(s.NODINT, p.NODCOD, 7 * numnp);
  z.NAC = slice(s.NODINT, p.NAC, numel);
  z.NDAC = slice(s.NODINT, p.NDAC, numel);
  z.IELTP = slice(s.NODINT, p.IELTP, numel);
  z.SKEW_INT = slice(s.NODINT, p.SKWI, 8 * nside);
  z.SKEW_REAL = slice(s.NODREA, p.SKWR, 2 * nside);
  z.X = slice(s.NODREA, p.X, numnp), z.Y = slice(s.NODREA, p.Y, numnp);
  // In single precision XD and YD stay the empty spans set by the value initialisation of z.
  if (r.IOPTDB != 0) z.XD = slice(s.NODDBL, p.XD, numnp), z.YD = slice(s.NODDBL, p.YD, numnp);
  z.PROPS = slice(s.NODREA, p.PROPS, static_cast<std::int64_t>(r.NPROPL) * r.NMATD);
  z.RLF = wr(1, neq), z.RLFOLD = wr(2, neq);
  z.CNF_WORDS = slice(s.LDINT, p.L1, 3 * static_cast<std::int64_t>(l.CNF.NUM));
  z.CNF_VALUES = wr(3, l.CNF.NUM), z.CNF_TIMES = wr(4, tab(l.CNF)), z.CNF_HIST = wr(5, tab(l.CNF));
  z.DIS_EQ = slice(s.LDINT, p.L2, l.DIS.NUM), z.DIS_LH = slice(s.LDINT, p.L3, l.DIS.NUM);
  z.DIS_VALUES = wr(6, l.DIS.NUM), z.DIS_TIMES = wr(7, tab(l.DIS)), z.DIS_HIST = wr(8, tab(l.DIS));
  z.VEL_EQ = slice(s.LDINT, p.L4, l.VEL.NUM), z.VEL_LH = slice(s.LDINT, p.L5, l.VEL.NUM);
  z.VEL_VALUES = wr(9, l.VEL.NUM), z.VEL_TIMES = wr(10, tab(l.VEL)), z.VEL_HIST = wr(11, tab(l.VEL));
  z.VIS_EQ = slice(s.LDINT, p.L6, r.NODVIS), z.VIS_VALUES = wr(12, r.NODVIS);
  z.INI_STRESS = wr(13, 4 * static_cast<std::int64_t>(r.NCONT)), z.INI_PORE = wr(14, r.NCONT);
  // Same rule as in the layout. With NACC 0 the slices R15, R16 and R17 share one start, so a
  // non-zero length here would overlap the element state words of R17.
  const std::int64_t acc = l.NACC != 0 ? tab(l.ACC) : 0;
  z.ACC_TIMES = wr(15, acc), z.ACC_HIST = wr(16, acc);
  z.ELSTATE_WORK = wr(17, pr.run_words());
  for (int k = 0; k < 7; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // VEC has eight starts for seven vectors, the last being the end, so i + 1 is valid for k = 6.
    // A vector that was not laid out has equal neighbours and gets an empty span.
    z.VEC[k] = slice(s.VECS, p.VEC[i], p.VEC[i + 1] - p.VEC[i]);
    z.DVEC[k] = slice(s.DVECS, p.DVEC[i], p.DVEC[i + 1] - p.DVEC[i]);
  }
  if (s.sizes.N_UIO > 0) {
    if (r.IOPTDB == 0) z.DPREV = std::span<float>(s.DPREV);
    else z.DDPREV = std::span<double>(s.DDPREV);
  }
  z.NODE_LIST = slice(s.ELREC, p.ENODL, r.IJNTE == 1 ? numnp : 0);
  z.NELWRD = r.NELWRD, z.NELSTW = r.NELSTW;
  z.ELREC = slice(s.ELREC, p.EREC, static_cast<std::int64_t>(r.NELWRD) * numel);
  z.MAXA = std::span<std::int64_t>(s.eq.MAXA);
  z.ELSTAT = slice(s.ELSTAT, p.ELSTAT, 2 * static_cast<std::int64_t>(r.NELSTW) * numel);
  z.ELPTS = slice(s.ELSTAT, p.ELPTS, 2 * pr.side_words() * r.NCONT);
  z.STIFF = std::span<float>(s.STIFF);
  z.DSTIFF = std::span<double>(s.DSTIFF);
  const bool eig = eigen_vectors_needed(s);
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::size_t>(k);
    // Without eigenvectors, or in the other precision, the three entries all view the same whole
    // array and not separate parts of NEQ words.
    z.EIGV[k] = eig && r.IOPTDB == 0 ? slice(s.EIGV, p.EIG[i], neq) : std::span<float>(s.EIGV);
    z.DEIGV[k] = eig && r.IOPTDB != 0 ? slice(s.DEIGV, p.DEIG[i], neq) : std::span<double>(s.DEIGV);
  }
  return z;
}

void DPSM3(Gruv2D& s, const Analysis& a) {
  // A lacking material class is only recorded while the elements are read and is reported here,
  // after the whole input has been read. It takes precedence over a missing analysis procedure.
  if (s.UNBUILT_CLASS != 0) runctl::material_class_missing(s.UNBUILT_CLASS);
  if (!a.solve) runctl::analysis_missing(runctl::FAMILY_2D);
  SolveSlices z = solve_slices(s);
  a.solve(s, z);
}

namespace {

// The solver input of one run, from the control records to the closing
// record, with the work arrays it sizes.
void read_run(Gruv2D& s, const Analysis& a, const input::MaterialEntry& m, const Partition& part) {
  RUNCTL& r = s.run;
  step(s, " B CALL DREAD IN GRUV2D: ELTIME = ");
  input::DREAD(s);
  step(s, " A CALL DREAD IN GRUV2D: ELTIME = ");
  if (r.RUNNO == 2) runctl::rescale_rayleigh(s.damp, s.stage);
  // Needs the counts from DREAD and must come before DPSM1, whose readers fill the slices it
  // allocates.
  first_partition(s);
  if (part.check_first) part.check_first(s);
  DPSM1(s, a, m);
  step(s, " A CALL DPSM1 IN GRUV2D: ELTIME = ");
  // EDATA must have run, since the equation and matrix sizes come from it. Every reader after this
  // point may use the second partition.
  part.dpsma(s);
  step(s, " A CALL DPSMA IN GRUV2D: ELTIME = ");
  if (r.NCONT > 0 && r.ISTRIN > 0) {
    // ISTRIN 1 passes both tests and reads stresses, then pore pressures; 2 reads only the first
    // and 3 or more only the second.
    if (r.ISTRIN == 1 || r.ISTRIN == 2) input::RINTS(s, r.NCONT, s.wrkr(13));
    if (r.ISTRIN == 1 || r.ISTRIN >= 3) input::RINTF(s, r.NCONT, s.wrkr(14));
  }
  if (r.IJNTE == 1) input::RDJNT(s);
  if (r.IDISB > 0) {
    input::RDISB(s);
    step(s, " A CALL RDISB IN GRUV2D: ELTIME = ");
  }
  if (r.ICONF > 0) {
    input::RCONF(s);
    step(s, " A CALL RCONF IN GRUV2D: ELTIME = ");
  }
  if (r.IVELB > 0) {
    input::RVELB(s);
    step(s, " A CALL RVELB IN GRUV2D: ELTIME = ");
  }
  input::RINVEL(s);
  step(s, " A CALL RINVEL IN GRUV2D: ELTIME = ");
  input::READBACC(s);
  step(s, " A CALL READBACC IN GRUV2D: ELTIME = ");
  input::RTRANB(s);
  step(s, " A CALL RTRANB IN GRUV2D: ELTIME = ");
  input::read_closing_record(s);
}

}  // namespace

void one_run(Gruv2D& s, const Analysis& a, const input::MaterialEntry& m, const Partition& part) {
  RUNCTL& r = s.run;
  runctl::run_banner(s.dbg, runctl::FAMILY_2D, r.RUNNO);
  runctl::start_clock(s.dbg);
  input::read_guarded([&] { read_run(s, a, m, part); });
  // Tested after reading, because the three switches are input values. One of them being non-zero
  // is enough to keep KRANGE as read.
  if (r.NACT == 0 && r.NLNR == 0 && r.IUPDG == 0) s.step.KRANGE = 0;
  DPSM3(s, a);
  step(s, " A CALL DPSM3 IN GRUV2D: ELTIME = ");
  runctl::CLOSE_FILES();
}

void MAIN__(Gruv2D& s, const Analysis& a, const input::MaterialEntry& m, const Partition& p) {
  // Done once, before the loop, so a second run does not delete what the first one wrote.
  runctl::remove_earlier_results({"..\\DISPLT.DAT", "..\\THSTR.DAT", "..\\THDIS.DAT", "..\\CONTSS.DAT",
                                  "..\\CONTSSN.DAT", "..\\BEAMSF.DAT", "..\\BEAMSS.DAT", "..\\RBARSS.DAT",
                                  "..\\T6.DAT", "..\\TRUSS.DAT", "..\\T66.DAT", "..\\BaseDIS.dat", "..\\BaseVEL.dat",
                                  "..\\BaseACC.dat", "..\\DAMPING.DAT", "..\\MDSHAPE.DAT", "..\\ModeList.Dat",
                                  "ModeList.Dat", "CYCLE.DAT"});
  startup(s);
  for (s.run.RUNNO = 1;; ++s.run.RUNNO) {
    one_run(s, a, m, p);
    // This test comes first, so IANAL 5 ends after one run even with a positive RDAMP.
    if (s.run.IANAL == 5) break;
    // Run 1 with RDAMP above 0 frees its arrays and goes on as run 2. There the RUNNO test fails,
    // so the loop makes two runs at most.
    if (s.run.RUNNO == 1 && s.damp.RDAMP > 0) {
      free_work_arrays(s);
      continue;
    }
    break;
  }
  runctl::program_end(s.dbg, s.run.IBATCH, 0);
}

}  // namespace solver::plane
