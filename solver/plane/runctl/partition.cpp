/*
 * Turns the counts of a run into 1-based slice starts and allocates the work arrays behind them.
 * The first partition needs only the control counts; the second also needs NEQ, NAD and NPTMAX, so
 * it comes after the elements are read. The layout step writes starts to s.ptr and sizes to
 * s.sizes, and the allocation step reads both, so it must run second, as DPSMA does. IOPTDB picks
 * the single or double twin of an array, and the other twin gets empty slices.
 */
#include "solver/plane/runctl/partition.h"

#include <algorithm>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/trace.h"

namespace solver::plane {

using runctl::allocate;
using runctl::table_words;

namespace {

// Consecutive slices of one array: each start is the end of the one before
// (64-bit starts: the 2D slices are addressed by 64-bit indices).
struct Slicer {
  std::int64_t next = 1;
  // A negative length counts as 0, so no slice starts before an earlier one. From next = 1, the
  // lengths 6, 0 and 4 give the starts 1, 7 and 7 and leave next at 11, one past the last word.
  std::int64_t take(std::int64_t len) {
    const std::int64_t at = next;
    next += std::max<std::int64_t>(len, 0);
    return at;
  }
};

}  // namespace

void first_partition(Gruv2D& s) {
  const std::int64_t numnp = s.run.NUMNP, numel = s.run.NUMEL, nside = s.run.NSIDE;
  ARRPTR& p = s.ptr;
  p.NODCOD = 1;
  // With NUMNP 10 and NUMEL 4 the seven code columns take words 1 to 70, and NAC, NDAC, IELTP and
  // SKWI start at 71, 75, 79 and 83.
  p.NAC = 7 * numnp + 1;
  p.NDAC = 7 * numnp + numel + 1;
  p.IELTP = 7 * numnp + 2 * numel + 1;
  p.SKWI = 7 * numnp + 3 * numel + 1;
  p.SKWR = 1;
  p.X = 2 * nside + 1;
  p.Y = 2 * nside + numnp + 1;
  p.PROPS = 2 * nside + 2 * numnp + 1;
  if (s.run.IOPTDB != 0)
    p.XD = 1, p.YD = numnp + 1;
  else
    p.XD = p.YD = 1;
  // The extra word keeps the SKWI start inside the array when NSIDE is 0 and its slice is empty.
  allocate(s.NODINT, 7 * numnp + 3 * numel + 8 * nside + 1, "NODE CODES AND ELEMENT TABLES (NODINT)");
  allocate(s.NODREA, 2 * nside + 2 * numnp + static_cast<std::int64_t>(s.run.NPROPL) * s.run.NMATD + 1,
           "COORDINATES AND PROPS (NODREA)");
  allocate(s.NODDBL, s.run.IOPTDB != 0 ? 2 * numnp + 1 : 1, "DOUBLE-PRECISION COORDINATES (NODDBL)");
}

std::int64_t element_state_words(const Gruv2D& s) {
  return static_cast<std::int64_t>(s.run.NSTRES) * (static_cast<std::int64_t>(s.eq.NPTMAX) + s.run.NXSTR);
}

runctl::PointRecords point_records(const Gruv2D& s) {
  // The run layout gets at least NPTMAX records, even where NPTREC is still at its default of 1.
  return {s.run.NSTRES, s.eq.NPTMAX, std::max(s.run.NPTREC, s.eq.NPTMAX), s.run.NXSTR};
}

bool uses_storage(const Gruv2D& s, std::int32_t nsym) { return solver::runctl::uses_storage(s.run.NSYM, s.stage, nsym); }

std::int64_t matrix_length(const Gruv2D& s) { return solver::runctl::matrix_words(s.run.NSYM, s.stage, s.eq.NAD, s.run.NEQ); }

bool uiold_needed(const Gruv2D& s) { return s.step.ITMAX == 1234 && (uses_storage(s, 0) || uses_storage(s, 1)); }

bool eigen_vectors_needed(const Gruv2D& s) {
  return s.run.RUNNO == 1 && s.run.NSYM != 2 && (s.run.IANAL == 5 || (s.run.IANAL == 3 && s.damp.RDAMP > 0));
}

void layout_second_partition(Gruv2D& s) {
  RUNCTL& r = s.run;
  ARRPTR& p = s.ptr;
  const LOADBC& l = s.load;
  const std::int64_t neq = r.NEQ;
  const std::int64_t es = element_state_words(s);
  const runctl::PointRecords pr = point_records(s);

  Slicer ld;
  p.L1 = ld.take(3 * static_cast<std::int64_t>(l.CNF.NUM));
  p.L2 = ld.take(l.DIS.NUM);
  p.L3 = ld.take(l.DIS.NUM);
  p.L4 = ld.take(l.VEL.NUM);
  p.L5 = ld.take(l.VEL.NUM);
  p.L6 = ld.take(r.NODVIS);
  p.LEND = ld.next;

  const std::int64_t acc = l.NACC != 0 ? table_words(l.ACC) : 0;
  // Entry k is the length of slice R(k + 1). The order is shared with the slice numbers in
  // solve_slices and with wrkr(13) and wrkr(14) in read_run, so moving an entry means changing
  // those too.
  const std::int64_t len[17] = {neq,       neq,        l.CNF.NUM,  table_words(l.CNF), table_words(l.CNF), l.DIS.NUM,
                                table_words(l.DIS), table_words(l.DIS), l.VEL.NUM, table_words(l.VEL), table_words(l.VEL), r.NODVIS,
                                4 * static_cast<std::int64_t>(r.NCONT), r.NCONT, acc, acc, pr.run_words()};
  Slicer w;
  for (int k = 0; k < 17; ++k) p.R[static_cast<std::size_t>(k)] = w.take(len[k]);
  p.R[17] = w.next;

  // The vector set: V1 to V5, V6 for ITMAX 1234 (not NSYM 2), V7 for a code
  // change within the run.
  std::array<std::int64_t, 8> v{};
  // With NEQ 100, V1 to V6 start at 1, 101 and so on up to 501. If only UIOLD is needed, V7 and
  // the end are both 601, so V7 has no words.
  for (int k = 0; k < 6; ++k) v[static_cast<std::size_t>(k)] = 1 + k * neq;
  v[6] = v[5] + (uiold_needed(s) ? neq : 0);
  v[7] = v[6] + ((l.CODCHG.COUNT > 0 && s.step.NSTEP >= l.CODCHG.STEP) ? neq : 0);
  // Starts that are all 1 leave the precision not in use with seven empty slices, because
  // solve_slices takes each length as the difference of neighbouring starts.
  p.VEC.fill(1);
  p.DVEC.fill(1);
  (r.IOPTDB == 0 ? p.VEC : p.DVEC) = v;

  r.NELWRD = 105;
  r.NELSTW = static_cast<std::int32_t>(es);
  p.ENODL = 1;
  p.EREC = r.IJNTE == 1 ? static_cast<std::int64_t>(r.NUMNP) + 1 : 1;
  p.MAXA = 1;
  p.ELSTAT = 1;
  p.ELPTS = 2 * es * r.NUMEL + 1;
  // The diagonal form searches no couplings; a stage to a profile form needs
  // the bandwidth.
  if (r.NSYM == 2 && !uses_storage(s, 0) && !uses_storage(s, 1)) r.MBAND = 1;
  p.K1 = p.K2 = p.DK1 = p.DK2 = 1;
  (r.IOPTDB == 0 ? p.K2 : p.DK2) = r.NSYM == 1 ? s.eq.NAD + 1 : (r.NSYM == 2 ? neq + 1 : 1);
  p.EIG = {1, 1, 1};
  p.DEIG = {1, 1, 1};
  const bool eig = eigen_vectors_needed(s);
  if (eig) (r.IOPTDB == 0 ? p.EIG : p.DEIG) = {1, 1 + neq, 1 + 2 * neq};

  PartitionSizes& z = s.sizes;
  z.N_IB4 = 105 * static_cast<std::int64_t>(r.NUMEL) + (r.IJNTE == 1 ? r.NUMNP : 0);
  z.N_IB8 = neq;
  // ELSTAT: the two halves, then the point records of the continuum
  // elements in two halves.
  z.N_RB4 = 2 * es * r.NUMEL + 2 * pr.side_words() * r.NCONT;
  const std::int64_t mat = matrix_length(s);
  z.N_R4B = r.IOPTDB == 0 ? mat : 0;
  z.N_R8B = r.IOPTDB != 0 ? mat : 0;
  z.N_R4D = eig && r.IOPTDB == 0 ? 3 * neq : 0;
  z.N_R8D = eig && r.IOPTDB != 0 ? 3 * neq : 0;
  // UIOLD is vector V6; the analysis's own vector is the explicit scheme's
  // previous increment d (NSYM 2 in the run or its stage).
  z.N_UIO = uses_storage(s, 2) ? neq : 0;
  auto at_least_1 = [](std::int64_t n) { return std::max<std::int64_t>(n, 1); };
  // Totals are in four-byte words, so doubles and the 64-bit equation addresses count twice. Each
  // end lies one past the last slice, so an empty array still adds one word.
  z.N_TOTA = at_least_1(p.LEND) + at_least_1(p.R[17]) + at_least_1(p.VEC[7]) + 2 * at_least_1(p.DVEC[7]);
  z.N_TOTB = z.N_IB4 + 2 * neq + z.N_RB4 + z.N_R4B + 2 * z.N_R8B + (r.IOPTDB == 0 ? z.N_UIO : 2 * z.N_UIO);
  z.N_TOT = z.N_TOTA + z.N_TOTB + z.N_R4D + 2 * z.N_R8D;
}

void allocate_second_partition(Gruv2D& s) {
  const ARRPTR& p = s.ptr;
  const PartitionSizes& z = s.sizes;
  runctl::allocate_work_arrays(s, p.LEND, p.R[17], p.VEC[7], p.DVEC[7], z);
  allocate(s.DPREV, s.run.IOPTDB == 0 ? z.N_UIO : 0, "THE PREVIOUS INCREMENT OF THE EXPLICIT SCHEME");
  allocate(s.DDPREV, s.run.IOPTDB != 0 ? z.N_UIO : 0, "THE PREVIOUS INCREMENT OF THE EXPLICIT SCHEME");
}

void DPSMA(Gruv2D& s, const runctl::TrialAllocation& trial) {
  // The listing and the memory check read the sizes, and MBAND as the layout may have reset it, so
  // the layout comes first. Allocation waits until the check has seen the total.
  layout_second_partition(s);
  const RUNCTL& r = s.run;
  runctl::dpsma_listing(s.dbg, r.NLNR, r.IOPTDB, r.NEQ, r.MBAND, r.NSYM, s.eq.NAD, s.sizes);
  runctl::GET_MEMORY_INFO(s.dbg, r.TITLE1, r.TITLE2, s.eq.MASP, s.sizes.N_TOT, r.NSYM, r.IOPTDB, trial);
  allocate_second_partition(s);
}

void free_work_arrays(Gruv2D& s) {
  s.release();
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  std::vector<float>().swap(s.DPREV);
  std::vector<double>().swap(s.DDPREV);
  std::vector<std::int64_t>().swap(s.eq.MAXA);
}

}  // namespace solver::plane
