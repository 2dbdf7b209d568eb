/*
 * Computes where each array of a run starts inside a few large work arrays, then allocates those
 * arrays. Start indices are 1-based and cumulative, and the index after the last slice doubles as
 * the array's length. first_partition does both steps at once, while DPSMA lays out the second
 * partition, lists the sizes, lets GET_MEMORY_INFO judge the total and allocates last. IOPTDB
 * picks the single or double precision array of a pair; the other one keeps a single word.
 */
#include "solver/core/runctl/partition.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/element_stiffness.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::runctl {

namespace {

constexpr std::int64_t I32_MAX = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void too_large(const char* what) {
  fatal(std::string(" THE WORK ARRAY OF\n ") + what + "\n NEEDS MORE WORDS THAN ITS 32-BIT INDICES REACH", false);
}

// A 1-based start index of a 32-bit slice; `what` names the array.
std::int32_t i32(std::int64_t v, const char* what) {
  // Zero passes; negative values and values above 2147483647 end the run. Callers add up in 64
  // bits first, so an overflow shows here instead of wrapping.
  if (v < 0 || v > I32_MAX) too_large(what);
  return static_cast<std::int32_t>(v);
}

// Consecutive slices of one array: each start is the end of the one before;
// the array's words stay within what its 32-bit start indices reach.
struct Slicer {
  const char* what;
  // One past the words handed out so far. After the last take it is the total plus 1, which the
  // layout stores as LDEND or WREND.
  std::int64_t next = 1;
  std::int32_t take(std::int64_t len) {
    const std::int64_t at = next;
    // Checked before the addition, so that next cannot overflow its 64 bits.
    if (len > I32_MAX) too_large(what);
    // A negative length counts as empty, so the following slice gets the same start.
    next += std::max<std::int64_t>(len, 0);
    i32(next, what);
    // The cast loses nothing, because this start was range-checked as next by the take before it.
    return static_cast<std::int32_t>(at);
  }
};

std::int64_t table(const BlockCount& b) {
  // Widened before the product, which could exceed 32 bits. NUMLH 3 and NUMSP 10 give 40 words.
  return (std::int64_t{b.NUMLH} + 1) * std::int64_t{b.NUMSP};
}

template <class V>
void alloc(V& v, std::int64_t n, const char* what) {
  allocate(v, n, what);
}

}  // namespace

// Needs the counts of s.run to be final. Every start repeats the lengths of all slices before it,
// so a changed length must be changed in each later formula and in the array size.
void first_partition(Gruv3D& s) {
  const std::int64_t numnp = s.run.NUMNP, numel = s.run.NUMEL, nskew = s.run.NSKEW;
  ARRPTR& p = s.ptr;
  const char* ints = "NODE CODES, ACTIVITY AND SKEW RECORDS";
  const char* reals = "COORDINATES, SKEW RECORDS AND PROPS";
  p.NODCOD = 1;
  // With 100 nodes, 50 elements and 2 skew records the starts are 1201, 1251, 1301 and 1351, and
  // NODINT gets 1367 words.
  p.IACT1 = i32(12 * numnp + 1, ints);
  p.IACT2 = i32(12 * numnp + numel + 1, ints);
  p.ELSTS = i32(12 * numnp + 2 * numel + 1, ints);
  p.SKWI = i32(12 * numnp + 3 * numel + 1, ints);
  alloc(s.NODINT, i32(12 * numnp + 3 * numel + 8 * nskew + 1, ints), ints);
  p.SKWR = 1;
  p.X = i32(2 * nskew + 1, reals);
  p.Y = i32(2 * nskew + numnp + 1, reals);
  p.Z = i32(2 * nskew + 2 * numnp + 1, reals);
  p.PROPS = i32(2 * nskew + 3 * numnp + 1, reals);
  alloc(s.NODREA, i32(static_cast<std::int64_t>(s.run.NPROPL) * s.run.NMATD + 3 * numnp + 2 * nskew + 1, reals), reals);
  // The single precision coordinates in NODREA exist either way; the double set comes on top of
  // them.
  if (s.run.IOPTDB != 0) {
    const char* dbl = "DOUBLE-PRECISION COORDINATES";
    p.XD = 1, p.YD = i32(numnp + 1, dbl), p.ZD = i32(2 * numnp + 1, dbl);
    alloc(s.NODDBL, i32(3 * numnp + 1, dbl), dbl);
  } else {
    p.XD = p.YD = p.ZD = 1;
    alloc(s.NODDBL, 1, "DOUBLE-PRECISION COORDINATES");
  }
}

bool uses_storage(std::int32_t run_nsym, const STAGEC& stage, std::int32_t nsym) {
  // NSYNEW is looked at only when NSWCL is at least 1, so its value has no effect in a run without
  // a switch.
  return run_nsym == nsym || (stage.NSWCL >= 1 && stage.NSYNEW == nsym);
}

std::int64_t matrix_words(std::int32_t run_nsym, const STAGEC& stage, std::int64_t nad, std::int64_t neq) {
  // The largest need is taken, not the sum, as one array serves the forms in turn. NAD 1000 and
  // NEQ 100 with a change from form 0 to form 1 give max(1000, 2000) = 2000.
  std::int64_t n = 0;
  if (uses_storage(run_nsym, stage, 0)) n = std::max(n, nad);
  if (uses_storage(run_nsym, stage, 1)) n = std::max(n, 2 * nad);
  if (uses_storage(run_nsym, stage, 2)) n = std::max(n, 2 * neq);
  return n;
}

std::int64_t matrix_length(const Gruv3D& s) { return matrix_words(s.run.NSYM, s.stage, s.eq.NAD, s.run.NEQ); }

// Both the start indices and the sizes of the eigen vectors depend on this one test, which keeps
// them in step.
bool eigen_vectors_needed(const Gruv3D& s) {
  return s.run.RUNNO == 1 && s.run.NSYM != 2 &&
         ((s.run.IANAL == 3 && s.damp.RDAMP > 0) || s.run.IANAL == 5);
}

PointRecords point_records(const Gruv3D& s) {
  // The 8-slot hexahedra carry incompatible modes with the two slots of the
  // centre matrix (NSTBAS 10) and keep their mode block beside the states.
  const bool modes = s.run.NSTBAS >= 9 && s.run.IMIDND == 0;
  // Taking the maximum keeps the passes' record count from falling below that of the state array.
  return {s.run.NPTEL, s.eq.NPTMAX, std::max(s.run.NPTREC, s.eq.NPTMAX), s.run.NSTBAS,
          modes ? continuum::MODE_WORDS : 0};
}

// Reads the control, load and step data together with NEQ, NAD and NPTMAX, so these must be set
// before the call. A later change to any of them makes the starts and sizes stale.
void layout_second_partition(Gruv3D& s) {
  RUNCTL& r = s.run;
  ARRPTR& p = s.ptr;
  const LOADBC& l = s.load;
  const std::int64_t neq = r.NEQ;
  // The vector set: slots 1..5, slot 6 for ITMAX 1234 with a profile form
  // (in the run or its stage), slot 7 for a code change inside the run.
  const bool profile = uses_storage(r.NSYM, s.stage, 0) || uses_storage(r.NSYM, s.stage, 1);
  // The last entry is no slot but the end index, later used as the length of the array. With neq
  // 100 and neither optional slot, the last three entries are all 501; slot 6 moves the final two
  // to 601.
  std::array<std::int32_t, 8> v{};
  const char* vecs = "SOLUTION VECTORS";
  for (int k = 0; k < 5; ++k) v[static_cast<std::size_t>(k)] = i32(1 + k * neq, vecs);
  v[5] = i32(1 + 5 * neq, vecs);
  v[6] = i32(v[5] + ((s.step.ITMAX == 1234 && profile) ? neq : 0), vecs);
  v[7] = i32(v[6] + ((s.ndchg.COUNT >= 1 && s.ndchg.STEP <= s.step.NSTEP) ? neq : 0), vecs);
  // Both sets start at 1, so the precision not in use ends up with a length of 1.
  p.VEC.fill(1);
  p.DVEC.fill(1);
  (r.IOPTDB == 0 ? p.VEC : p.DVEC) = v;

  Slicer ld{"LOAD EQUATIONS AND HISTORY NUMBERS"};
  p.CNFW = ld.take(3 * static_cast<std::int64_t>(l.CNF.NUM));
  p.DISW1 = ld.take(l.DIS.NUM);
  p.DISW2 = ld.take(l.DIS.NUM);
  p.VELW1 = ld.take(l.VEL.NUM);
  p.VELW2 = ld.take(l.VEL.NUM);
  p.VISW = ld.take(r.NODVIS);
  p.LDEND = static_cast<std::int32_t>(ld.next);

  // The same 244 is written out again in N_IB4 below, so the two must change together.
  r.NELWRD = 244;
  // The product is formed in 64 bits before the check: NPTEL 10, NSTBAS 8 and NPTMAX 8 give 160
  // words.
  r.NELSTW = i32(std::int64_t{r.NPTEL} * (std::int64_t{r.NSTBAS} + s.eq.NPTMAX), "THE ELEMENT STATE RECORD");
  Slicer w{"LOAD VALUES, HISTORY TABLES AND INITIAL DATA"};
  p.EQA = w.take(neq);
  p.EQB = w.take(neq);
  p.CNFV = w.take(l.CNF.NUM);
  p.CNFT1 = w.take(table(l.CNF));
  p.CNFT2 = w.take(table(l.CNF));
  p.DISV = w.take(l.DIS.NUM);
  p.DIST1 = w.take(table(l.DIS));
  p.DIST2 = w.take(table(l.DIS));
  p.VELV = w.take(l.VEL.NUM);
  p.VELT1 = w.take(table(l.VEL));
  p.VELT2 = w.take(table(l.VEL));
  p.VISV = w.take(r.NODVIS);
  p.INIA = w.take(6 * static_cast<std::int64_t>(r.NCONT));
  p.INIB = w.take(r.NCONT);
  // When NBACC is 0 both slices are empty and share the start of ELSW.
  p.ACCT1 = w.take(l.NBACC != 0 ? table(l.ACC) : 0);
  p.ACCT2 = w.take(l.NBACC != 0 ? table(l.ACC) : 0);
  // The passes' copy of one element's state (with the point slots kept
  // beside ELSTAT).
  const PointRecords pr = point_records(s);
  p.ELSW = w.take(pr.run_words());
  p.WREND = static_cast<std::int32_t>(w.next);

  p.ENODL = 1;
  // With IRENUM 1 the element records follow NUMNP words; N_IB4 adds the same words, so the two
  // conditions belong together.
  p.EREC = r.IRENUM == 1 ? static_cast<std::int64_t>(r.NUMNP) + 1 : 1;
  p.MAXA = 1;
  p.ELSTAT = 1;
  // Behind the two state copies of every element, matching the first term of N_RB4.
  p.ELPTS = 2 * static_cast<std::int64_t>(r.NELSTW) * r.NUMEL + 1;
  // The diagonal form searches no couplings; a stage to a profile form needs
  // the bandwidth.
  if (r.NSYM == 2 && !profile) r.MBAND = 1;
  p.K1 = p.K2 = p.DK1 = p.DK2 = 1;
  // Start of the second half of the matrix, in line with the 2 NAD and 2 NEQ words of
  // matrix_words: NAD 5000 gives 5001. In form 0 both starts stay at 1.
  const std::int64_t second = r.NSYM == 1 ? s.eq.NAD + 1 : (r.NSYM == 2 ? neq + 1 : 1);
  (r.IOPTDB == 0 ? p.K2 : p.DK2) = second;
  p.EIG = {1, 1, 1};
  p.DEIG = {1, 1, 1};
  if (eigen_vectors_needed(s)) (r.IOPTDB == 0 ? p.EIG : p.DEIG) = {1, 1 + neq, 1 + 2 * neq};

  PartitionSizes& z = s.sizes;
  z.N_IB4 = 244 * static_cast<std::int64_t>(r.NUMEL) + (r.IRENUM == 1 ? r.NUMNP : 0);
  z.N_IB8 = neq;
  // ELSTAT: the two state copies, then the point slots of the continuum
  // elements in two copies.
  z.N_RB4 = 2 * static_cast<std::int64_t>(r.NELSTW) * r.NUMEL + 2 * pr.side_words() * r.NCONT;
  const std::int64_t mat = matrix_length(s);
  z.N_R4B = r.IOPTDB == 0 ? mat : 0;
  z.N_R8B = r.IOPTDB != 0 ? mat : 0;
  const bool eig = eigen_vectors_needed(s);
  z.N_R4D = eig && r.IOPTDB == 0 ? 3 * neq : 0;
  z.N_R8D = eig && r.IOPTDB != 0 ? 3 * neq : 0;
  // The analysis keeps UIOLD in a vector of its own (never in the matrix).
  z.N_UIO = neq;
  z.N_TOTA = static_cast<std::int64_t>(p.LDEND) + p.WREND + p.VEC[7] + p.DVEC[7];
  // Counts in 4-byte words, so the 8-byte sizes enter doubled: in double precision an N_UIO of 100
  // adds 200.
  z.N_TOTB = 2 * z.N_IB8 + z.N_IB4 + z.N_RB4 + z.N_R4B + 2 * z.N_R8B + (r.IOPTDB == 0 ? z.N_UIO : 2 * z.N_UIO);
  z.N_TOT = z.N_TOTA + z.N_TOTB;
}

// Sizes of 0 are allowed, since allocate raises them to one word and even an unused array has
// valid storage.
void allocate_work_arrays(WorkArrays& w, std::int64_t ldint, std::int64_t wrkr, std::int64_t vecs,
                          std::int64_t dvecs, const PartitionSizes& z) {
  allocate(w.LDINT, ldint, "LOAD EQUATIONS AND HISTORY NUMBERS");
  allocate(w.WRKR, wrkr, "LOAD VALUES, HISTORY TABLES AND INITIAL DATA");
  allocate(w.VECS, vecs, "SOLUTION VECTORS");
  allocate(w.DVECS, dvecs, "SOLUTION VECTORS");
  allocate(w.ELREC, z.N_IB4, "ELEMENT RECORDS");
  allocate(w.ELSTAT, z.N_RB4, "ELEMENT STATES");
  allocate(w.STIFF, z.N_R4B, "GLOBAL MATRIX");
  allocate(w.DSTIFF, z.N_R8B, "GLOBAL MATRIX");
  allocate(w.EIGV, z.N_R4D, "EIGEN VECTORS");
  allocate(w.DEIGV, z.N_R8D, "EIGEN VECTORS");
}

// Takes lengths and sizes from s.ptr and s.sizes, so layout_second_partition must have run on the
// same data.
void allocate_second_partition(Gruv3D& s) {
  const ARRPTR& p = s.ptr;
  const PartitionSizes& z = s.sizes;
  allocate_work_arrays(s, p.LDEND, p.WREND, p.VEC[7], p.DVEC[7], z);
  if (s.run.IOPTDB == 0) {
    alloc(s.UIOLD, z.N_UIO, "EXPLICIT INCREMENT UIOLD");
    alloc(s.DUIOLD, 1, "EXPLICIT INCREMENT UIOLD");
  } else {
    alloc(s.UIOLD, 1, "EXPLICIT INCREMENT UIOLD");
    alloc(s.DUIOLD, z.N_UIO, "EXPLICIT INCREMENT UIOLD");
  }
}

// The listing comes before the memory check, so the sizes are recorded even when the check stops
// the run, and that stop comes before the large allocations.
void DPSMA(Gruv3D& s, const TrialAllocation& trial) {
  layout_second_partition(s);
  const RUNCTL& r = s.run;
  const PartitionSizes& z = s.sizes;
  dpsma_listing(s.dbg, r.NLNR, r.IOPTDB, r.NEQ, r.MBAND, r.NSYM, s.eq.NAD, z);
  GET_MEMORY_INFO(s, z.N_TOT, r.NSYM, r.IOPTDB, trial);
  allocate_second_partition(s);
}

// The count reported is the one asked for, before allocate raises it to at least 1.
void no_memory(const char* what, std::int64_t n) {
  fatal(std::string(" NO MEMORY FOR THE WORK ARRAY OF\n ") + what + fio::iwrite("(/,' (',I0,' WORDS)')", n), false);
}

void dpsma_listing(TIMDBG& d, std::int32_t nlnr, std::int32_t ioptdb, std::int32_t neq, std::int32_t mband,
                   std::int32_t nsym, std::int64_t nad, const PartitionSizes& z) {
  if (d.DBGLEV <= 0) return;
  // Runs even when the listing is closed, and ahead of the print so that ELTIME is current.
  ADDTIME(d);
  if (fio::is_open(LISTING_UNIT))
    fio::fwrite(LISTING_UNIT,
                "(/,' DPSMA:     ',/,' NLNR      =',I13,/,' IOPTDB    =',I13,/,' NEQ       =',I13,/,"
                "' MBAND     =',I13,/,' NSYM      =',I13,/,' NAD       =',I13,/,' N_IB4     =',I13,/,"
                "' N_IB8     =',I13,/,' N_RB4     =',I13,/,' N_R4B     =',I13,/,' N_R8B     =',I13,/,"
                "' N_R4D     =',I13,/,' N_R8D     =',I13,/,' N_TOTA    =',I13,/,' N_TOTB    =',I13,/,"
                "' N_TOT     =',I13,/,' ELTIME    =',E13.6,/)",
                nlnr, ioptdb, neq, mband, nsym, nad, z.N_IB4, z.N_IB8, z.N_RB4, z.N_R4B, z.N_R8B, z.N_R4D, z.N_R8D,
                z.N_TOTA, z.N_TOTB, z.N_TOT, d.ELTIME);
}

// Swapping with an empty temporary gives the storage back, whereas clear() would keep the
// capacity. Spans or pointers into these arrays are invalid afterwards.
void free_work_arrays(Gruv3D& s) {
  s.release();
  std::vector<float>().swap(s.UIOLD);
  std::vector<double>().swap(s.DUIOLD);
  std::vector<std::int64_t>().swap(s.eq.MAXA);
}

}  // namespace solver::runctl
