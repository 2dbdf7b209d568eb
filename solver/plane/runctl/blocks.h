// The global data blocks of the 2D solver, one instance of each per program
// (Gruv2D below), filled by the readers of GV2DIP.DAT and read by the
// analysis. The blocks of the same meaning as the 3D solver's are the 3D
// ones (STEPCT, INTCON, TSTEPT, STAGEC, DAMPNG, EIGPAR, TIMDBG, EQNDAT, the
// partition sizes); RUNCTL, LOADBC and ARRPTR are the family's own. Their
// names are those of the solver input description; docs/architecture.md
// lists the aliases.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "solver/core/eqsolve/control_blocks.h"
#include "solver/core/runctl/blocks.h"

namespace solver::plane {

using runctl::BlockCount;
using runctl::DAMPNG;
using runctl::EIGPAR;
using runctl::EQNDAT;
using runctl::INTCON;
using runctl::PartitionSizes;
using runctl::STAGEC;
using runctl::STEPCT;
using runctl::TIMDBG;
using runctl::TSTEPT;

// Run control: counts and switches of the control records C1 to C16.
struct RUNCTL : solver::RUNCTL {
  std::int32_t IBATCH = 0;      // console control word
  std::int32_t IMASS = 0;       // mass routine: below 2 single, 2 double precision
  std::int32_t IANAL = 0;       // analysis code (6 read as 5 with IEONLY)
  std::int32_t ISTRIN = 0;      // initial state: 1 stresses and pore pressures, 2 stresses, 3+ pore pressures
  std::int32_t ISTYP = 0;       // 2D analysis-type code
  std::int32_t NLNR = 0;        // non-linearity switch
  std::int32_t ICOMPG = 0;      // grain-compressibility switch (C4 word 7)
  std::int32_t IUPDG = 0;       // update switch
  std::int32_t NINVEL = 0;      // initial-velocity records
  std::int32_t INTSW = 0;       // integration-point switch of EDATA (C5 word 2)
  std::int32_t NACT = 0;        // element-activity records (1 after EDATA when any)
  std::int32_t NTRUSS = 0, NBEAM = 0, NCONT = 0, NUMEL = 0;
  std::int32_t IJNTE = 0;       // 1: the GRUV_JNTE list follows the elements
  std::int32_t NODVIS = 0;      // transmitting-boundary records
  std::int32_t NUMEST = 0;      // surface-traction rows
  std::int32_t ISTR5 = 0;       // five extra state rows when non-zero
  std::int32_t NXSTR = 4;       // extra state rows: 4 corners, the DMATC record with ISTR5 or ISTYP 1, the mode words with ISTR5
  std::int32_t NUMNP0 = 0;      // nodes before the mid-side nodes were added
  std::int32_t IMIDN = 0;       // 1: the model has mid-side nodes
  std::int32_t IDISB = 0, ICONF = 0, IVELB = 0, IBACC = 0;  // block switches
  std::int32_t IPRSW = 0;       // absolute-output switch (0 or 1)
  std::int32_t NUMNP = 0, NTNC = 0, NMATD = 0, NSTRES = 0, NPROPL = 0, NSIDE = 0, ITEMP = 0, NTIE = 0;
  std::string TITLE1 = std::string(80, ' ');  // titles as read "(A49)", blank-padded to 80
  std::string TITLE2 = std::string(80, ' ');
  std::int32_t RUNNO = 1;       // current run, 1 or 2
  std::int32_t NELWRD = 105;    // words of one element record
  std::int32_t NELSTW = 0;      // state words of one element, ES = NSTRES (NINTP + NXSTR)
  // Integration records of a continuum-group element in the element passes:
  // NINTP, or with INTSW 0 the largest INTR x INTS plus the centre (1 when
  // every element has one point); the records past NINTP are kept beside the
  // states (runctl::PointRecords).
  std::int32_t NPTREC = 1;
};

// Beam section data of control record C9.
struct BEAMDAT {
  std::int32_t IBFORM = 0, NBLT = 0, IBINT = 0, ISELT = 0, NBS1 = 0, NBS2 = 0, NBPG = 0;
  // Two beam material tables of 50 rows of 11 words, BMT[t][row - 1][word - 1].
  std::array<std::array<std::array<float, 11>, 50>, 2> BMT{};
  // Bar layers: (position, area) pairs of section g, BARS[g - 1] (at most 5).
  std::vector<std::vector<std::array<float, 2>>> BARS;
  // Integration stations and weights of SELINT, row r = BXI[r - 1].
  std::array<std::array<float, 5>, 5> BXI{}, BWT{};
};

// Loads and boundary data.
struct LOADBC {
  std::int32_t IELHPS = 0;
  float EYB = 0, HSRHO = 0, HSVP = 0, HSVS = 0;  // half space: depth, density, P and S wave velocities
  float ELH_NOD = 0, ELH_EQN = 0;                  // half-space node and its X equation (as reals)
  std::array<float, 3> HSPSTATE{};                 // base velocities X, Y and the half-space velocity
  std::int32_t NRAMP = 0, IRESET = 0;
  float BFA = 0, BFC = 0;                          // the two body-force values of C10
  std::int32_t NRA = 0, NRB = 0;                   // their time functions
  float FA = 0, FC = 0;                            // the factors of NRA and NRB in the cycle (the analysis)
  // Variation tables of the two components (below y1, at y1, at y2, above y2, y1, y2).
  std::array<std::array<float, 6>, 2> EFAC{{{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}}};
  BlockCount DIS, CNF, VEL, ACC;
  std::int32_t NACC = 0;                           // base-acceleration records
  std::vector<std::int32_t> CNF_IFTYP, VEL_IFTYP, ACC_IFTYP;  // analytic types, entry j for history j
  std::vector<std::int32_t> LDDIR, LDLH;           // base-acceleration records: direction, history
  std::vector<float> AINT;                         //   and factor
  runctl::NDCHG CODCHG;                            // node-code changes: count, cycle, entries
  std::int32_t NPRT = 0;                           // print times
  std::vector<float> PRTIM;
  std::int32_t NTHEL = 0, NTHND = 0, ITHINT = 0;   // history lists and interval
  std::vector<std::int32_t> THEL, THND;
};

// 1-based start indices of the slices of the work arrays (64-bit: sums of
// counts from the file never wrap).
struct ARRPTR {
  // NODINT
  std::int64_t NODCOD = 1, NAC = 1, NDAC = 1, IELTP = 1, SKWI = 1;
  // NODREA
  std::int64_t SKWR = 1, X = 1, Y = 1, PROPS = 1;
  // NODDBL
  std::int64_t XD = 1, YD = 1;
  // LDINT: L1 to L6 and the end
  std::int64_t L1 = 1, L2 = 1, L3 = 1, L4 = 1, L5 = 1, L6 = 1, LEND = 1;
  // WRKR: R1 to R17 and the end
  std::array<std::int64_t, 18> R{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // VECS or DVECS: V1 to V7 and the end F
  std::array<std::int64_t, 8> VEC{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int64_t, 8> DVEC{1, 1, 1, 1, 1, 1, 1, 1};
  // ELREC, MAXA, ELSTAT (and its point records), STIFF/DSTIFF (second
  // part), EIGV/DEIGV
  std::int64_t ENODL = 1, EREC = 1, MAXA = 1, ELSTAT = 1, ELPTS = 1;
  std::int64_t K1 = 1, K2 = 1, DK1 = 1, DK2 = 1;
  std::array<std::int64_t, 3> EIG{1, 1, 1};
  std::array<std::int64_t, 3> DEIG{1, 1, 1};
  // 32-bit builds: the end of the static array's node and element slices.
  std::int64_t STATIC_END = 1;
};

// Everything the 2D solver keeps for the length of the program.
struct Gruv2D : runctl::WorkArrays {
  RUNCTL run;
  EQNDAT eq;       // NAD, MAXA, NPTMAX (NINTP), ITOTMB, MASP
  STEPCT step;
  INTCON intcon;
  TSTEPT tstep;
  STAGEC stage;
  DAMPNG damp;
  EIGPAR eig;
  LOADBC load;
  BEAMDAT beam;
  TIMDBG dbg;
  ARRPTR ptr;
  PartitionSizes sizes;

  // Program settings of the start-up.
  float CALR = 0.2f;          // calibration pair of the sand model
  std::int32_t CALN = 25;
  std::int32_t IPSDIR = 0;    // principal-stress direction option
  bool BUILD32 = false;       // a 32-bit build (in-core limits, its own EDATA line)

  // The explicit scheme's previous increment d: NEQ words in the precision
  // of IOPTDB when the run or its stage uses NSYM 2 (the analysis's own
  // vector of the second partition).
  std::vector<float> DPREV;
  std::vector<double> DDPREV;

  // Element reader results.
  std::vector<float> ELDAMP;                // damping ratio per element number
  std::vector<std::array<float, 8>> TRACT;  // surface-traction rows
  float SUMKO = 0;                          // sum of K0 over the full material blocks
  std::int32_t UNBUILT_CLASS = 0;           // first material class read that the material entry lacks

  // Accessors of the slices (1-based, as the slice starts address them):
  // Gruv3D's over the 2D slices (seven code columns, no Z).
  std::int32_t& nodcod(int node, int col) {
    return NODINT[static_cast<std::size_t>(ptr.NODCOD - 1 + static_cast<std::int64_t>(col - 1) * run.NUMNP + (node - 1))];
  }
  float& x(int n) { return NODREA[static_cast<std::size_t>(ptr.X - 1 + n - 1)]; }
  float& y(int n) { return NODREA[static_cast<std::size_t>(ptr.Y - 1 + n - 1)]; }
  double& xd(int n) { return NODDBL[static_cast<std::size_t>(ptr.XD - 1 + n - 1)]; }
  double& yd(int n) { return NODDBL[static_cast<std::size_t>(ptr.YD - 1 + n - 1)]; }
  float* props(int matno) {
    return &NODREA[static_cast<std::size_t>(ptr.PROPS - 1) +
                   static_cast<std::size_t>(matno - 1) * static_cast<std::size_t>(run.NPROPL)];
  }
  std::int32_t* nac() { return &NODINT[static_cast<std::size_t>(ptr.NAC - 1)]; }
  std::int32_t* ndac() { return &NODINT[static_cast<std::size_t>(ptr.NDAC - 1)]; }
  std::int32_t* ieltp() { return &NODINT[static_cast<std::size_t>(ptr.IELTP - 1)]; }
  std::int32_t* skew_int(int row) { return &NODINT[static_cast<std::size_t>(ptr.SKWI - 1 + 8 * static_cast<std::int64_t>(row - 1))]; }
  float* skew_real(int row) { return &NODREA[static_cast<std::size_t>(ptr.SKWR - 1 + 2 * static_cast<std::int64_t>(row - 1))]; }
  float* wrkr(int k) { return &WRKR[static_cast<std::size_t>(ptr.R[static_cast<std::size_t>(k - 1)] - 1)]; }
  std::int32_t* ldint(std::int64_t start) { return &LDINT[static_cast<std::size_t>(start - 1)]; }
};

}  // namespace solver::plane
