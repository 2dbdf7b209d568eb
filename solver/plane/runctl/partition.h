// Work-array partition of a 2D solver run: the first partition (node codes,
// birth and death cycles, element types, skew tables, coordinates, PROPS)
// after the control records, and the second (boundary-data tables, the
// equation vectors, element records and states, the global matrix, eigen
// vectors) after the element reader, when NEQ, MBAND, NAD and NINTP are
// known. Start indices are 64-bit sums of the file's counts.
#pragma once

#include <cstdint>

#include "solver/core/runctl/memory_check.h"
#include "solver/core/runctl/partition.h"
#include "solver/core/runctl/point_records.h"
#include "solver/plane/runctl/blocks.h"

namespace solver::plane {

// First partition: slices of NODINT, NODREA, NODDBL; allocates the three.
void first_partition(Gruv2D& s);

// Start indices of LDINT, WRKR, VECS/DVECS, ELREC, ELSTAT, STIFF/DSTIFF and
// EIGV/DEIGV, the words per element record and state, MBAND = 1 for NSYM 2
// and the size groups N_IB4 .. N_TOT. Allocates nothing.
void layout_second_partition(Gruv2D& s);
// Allocates the second partition as laid out (each array at least 1 word).
void allocate_second_partition(Gruv2D& s);

// DPSMA of the 64-bit solver: layout, debug record, memory check, allocation.
void DPSMA(Gruv2D& s, const runctl::TrialAllocation& trial = {});

// Frees the fourteen work arrays of the run (between the two runs).
void free_work_arrays(Gruv2D& s);

// State words of one element: NSTRES (NINTP + NXSTR).
std::int64_t element_state_words(const Gruv2D& s);
// A continuum-group element's state in the element passes (NPTREC
// integration records) and in ELSTAT (NINTP).
runctl::PointRecords point_records(const Gruv2D& s);
// Whether the run, or its stage after the stage switch, stores the global
// matrix in form nsym (0 symmetric, 1 non-symmetric, 2 diagonal).
bool uses_storage(const Gruv2D& s, std::int32_t nsym);
// Words of the global matrix by NSYM (0: NAD, 1: 2 NAD, 2: 2 NEQ, other 0),
// the larger of the run's and the stage's.
std::int64_t matrix_length(const Gruv2D& s);
// UIOLD (vector V6): ITMAX 1234 with a form other than the diagonal one.
bool uiold_needed(const Gruv2D& s);
// Run 1 with NSYM not 2 and IANAL 5, or IANAL 3 with RDAMP > 0.
bool eigen_vectors_needed(const Gruv2D& s);

}  // namespace solver::plane
