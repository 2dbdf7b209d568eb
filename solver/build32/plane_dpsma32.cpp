/*
 * Counts, in words, what the two work partitions of a 2D model need and ends the run if either
 * exceeds its limit. The node and element slices can be tested alone at an early stage; the full
 * sizing adds the equation, load and initial-state words and totals the second partition. DPSMA
 * sizes first, because the check reads the totals left in s.sizes, and allocates last, so a model
 * that is refused has taken no memory.
 */
#include "solver/build32/plane_dpsma32.h"

#include <algorithm>

#include "runtime/fio/fio.h"
#include "solver/build32/dpsma32.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/runctl/partition.h"

namespace solver::build32 {

using plane::Gruv2D;

namespace {

std::int64_t table(const runctl::BlockCount& b) { return runctl::table_words(b); }

std::int64_t at_least_1(std::int64_t v) { return std::max<std::int64_t>(v, 1); }

// Node codes (7 a node), X and Y with their twins ((2 IOPTDB + 1) words a
// node each), NAC, NDAC, the element types, the skew rows (8 + 2 a side).
std::int64_t static_slice_end(const Gruv2D& s) {
  const plane::RUNCTL& r = s.run;
  const std::int64_t numnp = r.NUMNP;
  // The leading 1 makes this the index after the last word, counted from 1. With 8 nodes, 6
  // elements, no skew sides and IOPTDB 0 it is 1 + 56 + 16 + 18 = 91; IOPTDB 1 raises the
  // coordinate words from 16 to 48.
  return 1 + 7 * numnp + 2 * (2 * static_cast<std::int64_t>(r.IOPTDB) + 1) * numnp +
         3 * static_cast<std::int64_t>(r.NUMEL) + 10 * static_cast<std::int64_t>(r.NSIDE);
}

}  // namespace

void check_static_slices(Gruv2D& s) {
  s.ptr.STATIC_END = static_slice_end(s);
  if (s.ptr.STATIC_END <= ITOTMA) return;
  const std::string report = dimension_report(ITOTMA, s.ptr.STATIC_END, s.eq.ITOTMB, 0);
  // The first three records: the static array and what its node and element
  // slices need.
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) at = report.find('\n', at) + 1;
  runctl::fatal(report.substr(0, at) + "   THE NODE AND ELEMENT SLICES ALONE DO NOT FIT", false);
}

void size_in_core(Gruv2D& s) {
  plane::layout_second_partition(s);
  const plane::RUNCTL& r = s.run;
  const plane::LOADBC& l = s.load;
  runctl::PartitionSizes& z = s.sizes;
  const std::int64_t neq = r.NEQ, p = r.IOPTDB + 1;
  const bool v6 = plane::uiold_needed(s);
  // Code changes due after step NSTEP take no vector in this run.
  const bool v7 = l.CODCHG.COUNT > 0 && l.CODCHG.STEP <= s.step.NSTEP;
  // p is the number of words a real takes, 1 or 2, so 8 equations need 16 + 40 words in single and
  // 16 + 80 in double precision.
  std::int64_t words = 2 * neq + 5 * p * neq + (v6 ? p * neq : 0);
  words += table(l.CNF) + 3 * static_cast<std::int64_t>(l.CNF.NUM) + l.CNF.NUM + table(l.CNF);
  words += 3 * static_cast<std::int64_t>(l.DIS.NUM) + 2 * table(l.DIS);
  words += 3 * static_cast<std::int64_t>(l.VEL.NUM) + 2 * table(l.VEL);
  words += 2 * static_cast<std::int64_t>(r.NODVIS) + 5 * static_cast<std::int64_t>(r.NCONT);
  words += (v7 ? p * neq : 0) + (l.NACC != 0 ? 2 * table(l.ACC) : 0);
  s.ptr.STATIC_END = static_slice_end(s);
  z.ITOTMA = ITOTMA;
  z.NLASTA = s.ptr.STATIC_END + words;
  z.N_IB4 = at_least_1(z.N_IB4);
  z.N_RB4 = at_least_1(z.N_RB4);
  z.N_R4B = at_least_1(z.N_R4B), z.N_R8B = at_least_1(z.N_R8B);
  z.N_R4D = at_least_1(z.N_R4D), z.N_R8D = at_least_1(z.N_R8D);
  // Eight-byte items count as two words.
  z.N_TOT = z.N_IB4 + 2 * at_least_1(z.N_IB8) + z.N_RB4 + z.N_R4B + 2 * z.N_R8B + z.N_R4D + 2 * z.N_R8D +
            (r.IOPTDB == 0 ? z.N_UIO : 2 * z.N_UIO);
  z.NLASTB = z.N_TOT;
}

void DPSMA(Gruv2D& s) {
  size_in_core(s);
  const plane::RUNCTL& r = s.run;
  in_core_check(s.dbg, r.TITLE1, r.TITLE2, s.eq.MASP, s.sizes,
                {r.NEQ, r.MBAND, r.NSYM, r.IOPTDB, r.IJNTE, s.eq.NAD, s.eq.ITOTMB});
  plane::allocate_second_partition(s);
}

}  // namespace solver::build32
