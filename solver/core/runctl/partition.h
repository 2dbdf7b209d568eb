// Work-array partition of a solver run: the first partition (node codes,
// activity windows, element status, skew records, coordinates, PROPS) after
// the control records, and the second (boundary-data tables, vectors,
// element records and states, the global matrix, eigen vectors) after the
// element records, when NEQ, MBAND and NAD are known.
#pragma once

#include <algorithm>
#include <cstdint>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/memory_check.h"
#include "solver/core/runctl/point_records.h"

namespace solver::runctl {

// First partition: slices of NODINT, NODREA, NODDBL; allocates the three.
void first_partition(Gruv3D& s);

// Start indices of LDINT, WRKR, VECS/DVECS, ELREC, ELSTAT, STIFF/DSTIFF and
// EIGV/DEIGV and the size words of the second partition (NELWRD, NELSTW;
// MBAND = 1 when NSYM is 2). Allocates nothing.
void layout_second_partition(Gruv3D& s);
// Allocates the second partition as laid out (each array at least 1 word).
void allocate_second_partition(Gruv3D& s);
// A continuum-type element's state in the element passes (NPTREC point
// slots) and in ELSTAT (NPTMAX), NPTEL words a slot, NSTBAS slots after the
// points.
PointRecords point_records(const Gruv3D& s);
// The second-partition work arrays of every family, in this order: LDINT,
// WRKR, VECS and DVECS of the given lengths, the element records and states,
// the global matrix and the eigen vectors of the sizes z.
void allocate_work_arrays(WorkArrays& w, std::int64_t ldint, std::int64_t wrkr, std::int64_t vecs,
                          std::int64_t dvecs, const PartitionSizes& z);

// DPSMA of the 64-bit solver: layout, debug record, memory check, allocation.
void DPSMA(Gruv3D& s, const TrialAllocation& trial = {});

// The debug record of the 64-bit DPSMA (a positive debug level: ADDTIME, then
// the sizes on the listing when it is open).
void dpsma_listing(TIMDBG& d, std::int32_t nlnr, std::int32_t ioptdb, std::int32_t neq, std::int32_t mband,
                   std::int32_t nsym, std::int64_t nad, const PartitionSizes& z);

// Frees every work array of the run (between the two runs).
void free_work_arrays(Gruv3D& s);

// A work array of n words (at least 1), zeroed; a refused allocation ends
// the run naming the array (" NO MEMORY FOR THE WORK ARRAY OF").
[[noreturn]] void no_memory(const char* what, std::int64_t n);
template <class V>
void allocate(V& v, std::int64_t n, const char* what) {
  try {
    // A fresh vector: a ZeroedVector's words come zeroed from the system.
    V fresh(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)));
    v.swap(fresh);
  } catch (const std::bad_alloc&) {
    no_memory(what, n);
  } catch (const std::length_error&) {
    no_memory(what, n);
  }
}

// The len words of a work array from the 1-based start index start (empty
// when len is not positive).
template <class T, class A>
std::span<T> slice(std::vector<T, A>& v, std::int64_t start, std::int64_t len) {
  if (len <= 0) return {};
  return std::span<T>(v.data() + (start - 1), static_cast<std::size_t>(len));
}

// Whether a run of matrix form run_nsym, or its stage after the stage
// switch, stores the global matrix in form nsym (0 symmetric profile, 1
// non-symmetric profile, 2 diagonal).
bool uses_storage(std::int32_t run_nsym, const STAGEC& stage, std::int32_t nsym);
// Words of the global matrix: the largest over the forms the run and its
// stage use (0: NAD, 1: 2 NAD, 2: 2 NEQ).
std::int64_t matrix_words(std::int32_t run_nsym, const STAGEC& stage, std::int64_t nad, std::int64_t neq);

// Lengths used by the layout.
std::int64_t matrix_length(const Gruv3D& s);  // for the run and its stage
bool eigen_vectors_needed(const Gruv3D& s);

}  // namespace solver::runctl
