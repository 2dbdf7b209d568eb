// The 3D solver's main program: start-up settings, one run or the damping
// pre-run and a second run, and the normal end. A run reads GV3DIP.DAT,
// partitions and allocates the work arrays and hands every slice to the
// analysis procedure through the Analysis seam.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>

#include "solver/core/runctl/blocks.h"
#include "solver/core/runctl/point_records.h"

namespace solver::runctl {

// The arguments the analysis procedure receives from DPSM3, in their order.
struct SolveSlices {
  // 1
  std::int32_t NUMNP, NUMEL, NCONT, NMATD, NEQ, MBAND;
  // 2
  std::span<std::int32_t> NODCOD, ACT_FIRST, ACT_LAST, ELSTS;
  std::int32_t NSKEW;
  std::span<std::int32_t> SKEW_INT;
  std::span<float> SKEW_REAL;
  // 3
  std::span<float> X, Y, Z;
  std::span<double> XD, YD, ZD;
  std::int32_t NPROPL;
  std::span<float> PROPS;
  // 4
  std::span<float> EQA, EQB;
  // 5: the seven vector slots in both precisions
  std::span<float> VEC[7];
  std::span<double> DVEC[7];
  // 6: concentrated forces
  std::int32_t CNF_NUMLH;
  std::span<std::int32_t> CNF_WORDS;
  std::span<float> CNF_VALUES, CNF_T1, CNF_T2;
  // 7: specified displacements
  std::int32_t DIS_NUMLH;
  std::span<std::int32_t> DIS_W1, DIS_W2;
  std::span<float> DIS_VALUES, DIS_T1, DIS_T2;
  // 8: specified velocities
  std::int32_t VEL_NUMLH;
  std::span<std::int32_t> VEL_W1, VEL_W2;
  std::span<float> VEL_VALUES, VEL_T1, VEL_T2;
  // 9
  std::span<std::int32_t> VIS_WORDS;
  std::span<float> VIS_VALUES, INI_A, INI_B;
  // 10: base acceleration
  std::int32_t ACC_NUMLH;
  std::span<float> ACC_T1, ACC_T2;
  // 11
  std::int32_t NPTEL, NPTMAX, NSTBAS;
  // The point slots of the element passes (NPTMAX, or more where ELPTS
  // keeps the point slots of a run without them in ELSTAT); ELSTATE_WORK
  // holds one element's state in the passes' layout.
  std::int32_t NPTREC;
  std::int32_t NMODEW = 0;  // words of an element's mode block (PointRecords::NTAIL)
  std::span<float> ELSTATE_WORK;
  // 12
  std::span<std::int32_t> NODE_LIST;
  std::int32_t NELWRD;
  std::span<std::int32_t> ELREC;
  std::span<std::int64_t> MAXA;
  std::int32_t NELSTW;
  // ELSTAT: two copies of NUMEL x NELSTW words; ELPTS: after them, two
  // copies of NCONT x PointRecords::side_words words.
  std::span<float> ELSTAT, ELPTS;
  // 13: the global matrix twice, then the analysis's own UIOLD vector
  std::span<float> STIFF1;
  std::span<double> DSTIFF1;
  std::span<float> STIFF2;
  std::span<double> DSTIFF2;
  std::span<float> UIOLD;
  std::span<double> DUIOLD;
  // 14
  std::span<float> EIGV[3];
  std::span<double> DEIGV[3];
};

// A continuum-type element's state in the passes and in ELSTAT.
inline PointRecords point_records(const SolveSlices& z) {
  return {z.NPTEL, z.NPTMAX, std::max(z.NPTREC, z.NPTMAX), z.NSTBAS, z.NMODEW};
}

// The analysis procedure as seen by the run loop.
struct Analysis {
  // CNSTS(DT): integration constants, called by DPSM1 after EDATA.
  std::function<void(Gruv3D&, float)> cnsts;
  // SOLVE: the whole analysis of one run. Empty: the program has no
  // analysis procedure and ends after the last block through the fatal path.
  std::function<void(Gruv3D&, SolveSlices&)> solve;
};

// The second partition of the build (64-bit DPSMA with the memory check, or
// the 32-bit one against the in-core limit).
using Dpsma = std::function<void(Gruv3D&)>;

// Start-up settings (tuning files, ERROR.TMP, the debug control file).
void startup(Gruv3D& s);
// One run of the loop, steps 1 to 25.
void one_run(Gruv3D& s, const Analysis& a, const Dpsma& dpsma);
// DPSM1: RNODE, EDATA, CNSTS.
void DPSM1(Gruv3D& s, const Analysis& a);
// DPSM3: the slices to SOLVE.
void DPSM3(Gruv3D& s, const Analysis& a);
SolveSlices solve_slices(Gruv3D& s);
// The whole program: start-up, the runs, the normal end.
void MAIN__(Gruv3D& s, const Analysis& a, const Dpsma& dpsma);

}  // namespace solver::runctl
