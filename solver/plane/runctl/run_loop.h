// The 2D solver's main program: start-up settings, one run or the damping
// pre-run and a second run, and the normal end. A run reads GV2DIP.DAT,
// partitions and allocates the work arrays and hands every slice to the
// analysis procedure through the Analysis seam.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

#include "solver/core/runctl/point_records.h"
#include "solver/plane/input/material_entry.h"
#include "solver/plane/runctl/blocks.h"

namespace solver::plane {

// What DPSM3 hands SOLVE: the counts and every slice of both partitions.
struct SolveSlices {
  std::int32_t NUMNP, NUMEL, NCONT, NMATD, NEQ, MBAND, NSIDE, NPROPL, NINTP, NXSTR, NSTRES;
  // The integration records of the element passes (NINTP, or more where
  // ELPTS keeps the point records of a run without them in ELSTAT).
  std::int32_t NPTREC;
  // NODINT: node codes (7 columns), birth and death cycles, element types, skew rows
  std::span<std::int32_t> NODCOD, NAC, NDAC, IELTP, SKEW_INT;
  // NODREA, NODDBL
  std::span<float> SKEW_REAL, X, Y;
  std::span<double> XD, YD;
  std::span<float> PROPS;
  // WRKR R1, R2: the external forces of this and the previous pass
  std::span<float> RLF, RLFOLD;
  // Concentrated forces: LDINT L1 (3 words a force), WRKR R3, R4, R5
  std::span<std::int32_t> CNF_WORDS;
  std::span<float> CNF_VALUES, CNF_TIMES, CNF_HIST;
  // Prescribed displacements: L2, L3, R6, R7, R8
  std::span<std::int32_t> DIS_EQ, DIS_LH;
  std::span<float> DIS_VALUES, DIS_TIMES, DIS_HIST;
  // Prescribed velocities: L4, L5, R9, R10, R11
  std::span<std::int32_t> VEL_EQ, VEL_LH;
  std::span<float> VEL_VALUES, VEL_TIMES, VEL_HIST;
  // Transmitting boundary: L6, R12
  std::span<std::int32_t> VIS_EQ;
  std::span<float> VIS_VALUES;
  // R13 initial stresses (4 per continuum element), R14 pore pressures,
  // R15, R16 base-acceleration histories, R17 one element's state words in
  // the passes' layout (NPTREC + NXSTR records)
  std::span<float> INI_STRESS, INI_PORE, ACC_TIMES, ACC_HIST, ELSTATE_WORK;
  // The seven vectors RLV, UI, U, V, A, UIOLD, REACV in both precisions
  std::span<float> VEC[7];
  std::span<double> DVEC[7];
  // The explicit scheme's previous increment d (NSYM 2 in the run or stage)
  std::span<float> DPREV;
  std::span<double> DDPREV;
  // ELREC: the GRUV_JNTE list and the element records
  std::span<std::int32_t> NODE_LIST, ELREC;
  std::int32_t NELWRD, NELSTW;
  std::span<std::int64_t> MAXA;
  // ELSTAT: two halves of NUMEL x NELSTW words; ELPTS: after them, two
  // halves of NCONT x the point words of PointRecords::side_words.
  std::span<float> ELSTAT, ELPTS;
  std::span<float> STIFF;
  std::span<double> DSTIFF;
  std::span<float> EIGV[3];
  std::span<double> DEIGV[3];
};

// A continuum-group element's state in the passes and in ELSTAT.
inline runctl::PointRecords point_records(const SolveSlices& z) {
  return {z.NSTRES, z.NINTP, std::max(z.NPTREC, z.NINTP), z.NXSTR};
}

// The analysis procedure as seen by the run loop.
struct Analysis {
  // CNSTS(DT): integration constants, called by DPSM1 after EDATA.
  std::function<void(Gruv2D&, float)> cnsts;
  // SOLVE: the whole analysis of one run. Empty: the program has no
  // analysis procedure and ends after the closing record through the fatal
  // path.
  std::function<void(Gruv2D&, SolveSlices&)> solve;
};

// The partition of the build: the 64-bit DPSMA with the memory check, or
// the 32-bit one against the in-core limits, which also checks the static
// array's node and element slices before RNODE fills them.
struct Partition {
  std::function<void(Gruv2D&)> check_first;  // may be empty
  std::function<void(Gruv2D&)> dpsma;
};

// Start-up settings (tuning files, ERROR.TMP, DEBUG\Gruv_2D.dat).
void startup(Gruv2D& s);
// One run of the loop.
void one_run(Gruv2D& s, const Analysis& a, const input::MaterialEntry& m, const Partition& p);
// DPSM1: RNODE, EDATA, CNSTS.
void DPSM1(Gruv2D& s, const Analysis& a, const input::MaterialEntry& m);
// DPSM3: the class the material entry lacks, the missing analysis, or the
// slices to SOLVE.
void DPSM3(Gruv2D& s, const Analysis& a);
SolveSlices solve_slices(Gruv2D& s);
// The whole program: start-up, the runs, the normal end.
void MAIN__(Gruv2D& s, const Analysis& a, const input::MaterialEntry& m, const Partition& p);

}  // namespace solver::plane
