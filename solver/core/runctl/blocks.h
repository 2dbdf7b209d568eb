// The global data blocks of the 3D solver, one instance of each per program
// (Gruv3D below), filled by the input readers and read by the analysis.
//
// RUNCTL and EQNDAT extend the blocks the equation solvers read
// (solver/core/eqsolve/control_blocks.h), so they can be handed to them as
// they are. Names are those of the solver input description; the aliases
// used by the analysis procedure's description are listed in
// docs/architecture.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/platform/zeroed.h"
#include "solver/core/eqsolve/control_blocks.h"
#include "solver/core/runctl/family.h"

namespace solver::runctl {

// Run control: counts and switches of the control records.
struct RUNCTL : solver::RUNCTL {
  std::int32_t IBATCH = 0;      // console control word
  std::int32_t IMASDB = 0;      // mass-pass precision
  std::int32_t IRCW1 = 0, IRCW2 = 0;  // the two run-control words of record 4 (kept)
  std::int32_t IANAL = 0;       // analysis code (6 read as 5 with IEIGON)
  std::int32_t INISTR = 0;      // initial element-data option
  std::int32_t ISHAXS = 0;      // shell-axes switch of the stress print
  std::int32_t NLNR = 0;        // non-linearity switch
  std::int32_t ICOMPG = 0;      // compressible-grain switch
  std::int32_t IDENS = 0;       // density switch
  std::int32_t NIVEL = 0;       // initial-velocity records
  std::int32_t IACTW = 0;       // integration-point count switch of EDATA
  std::int32_t NACT = 0;        // element-activity records (1 after EDATA when any)
  std::int32_t NTRUSS = 0, NBEAM = 0, NCONT = 0, NUMEL = 0;
  std::int32_t IRENUM = 0;      // 1: GRUV_JNTE list follows the elements
  std::int32_t NODVIS = 0;      // transmitting-boundary records
  std::int32_t NUMEST = 0;      // surface-traction records
  std::int32_t ISTW10 = 0;      // state-word switch
  std::int32_t NSTBAS = 8;      // state columns beyond the points: 10 with ISTW10, else 8
  std::int32_t NUMNPU = 0;      // user's node count (without mid-side nodes)
  std::int32_t IMIDND = 0;      // 1: elements carry mid-side node records
  std::int32_t NDISB = 0, NCONF = 0, NVELB = 0, NACCB = 0;  // block switches
  std::int32_t IPRNT = 0;       // print switch (0 or 1)
  std::int32_t NUMNP = 0, NMATS = 0, NMATD = 0, NPTEL = 0, NPROPL = 0, NSKEW = 0, NTEMP = 0, NPAIR = 0;
  std::string TITLE1 = std::string(80, ' ');  // titles as read "(A49)", blank-padded to 80
  std::string TITLE2 = std::string(80, ' ');
  std::int32_t NTIME = 0;              // output times
  std::vector<float> TIMLST;
  std::int32_t NTHEL = 0, NTHND = 0, NTHINT = 0;  // history lists and interval
  std::vector<std::int32_t> THEL, THND;
  std::int32_t RUNNO = 1;              // current run, 1 or 2
  std::int32_t NELWRD = 244;           // words of one element record
  std::int32_t NELSTW = 0;             // state words of one element
  std::int32_t NSHELL = 0;             // elements that went the shell path
  // Point slots of a continuum-type element in the element passes: NPTMAX,
  // or with IACTW 0 (and no shell) the largest point count plus the centre
  // (1 when every element has one point); the slots past NPTMAX are kept
  // beside the states (PointRecords).
  std::int32_t NPTREC = 1;
};

// Skyline addresses (the equation solvers' part) and the solver's sizes.
struct EQNDAT : solver::EQNDAT {
  std::int32_t NPTMAX = 1;  // largest integration-point count (EDATA)
  std::int64_t ITOTMB = 0;  // in-core limit of the 32-bit builds (0 in the 64-bit build)
  std::int32_t MASP = 0;    // run code of TITLE.DAT
};

// Step and iteration control.
struct STEPCT {
  std::int32_t NSTEP = 0;
  float DT = 0;
  std::int32_t IREFRM = 0, IRFORG = 0, ITMAX = 0, ICONV = 0;
  float TOLER = 0, XSCALE = 1, PATM = 0, RELAXF = 0;
  float THETA = 0, BETA = 0, GAMMA = 0, CVIS1 = 0, CVIS2 = 0;
  std::int32_t IRANGE = 0, NIRNG = 0;  // iteration ranges: pairs (from, to)
  std::vector<float> IRNG;
  std::int32_t KRANGE = 0, NKRNG = 0;  // re-formation ranges: triples (from, to, interval)
  std::vector<float> KRNG;
};

// Time-integration constants (filled by the analysis procedure's CNSTS):
// words 1..20 in single and double precision.
struct INTCON {
  std::array<float, 20> C{};
  std::array<double, 20> DC{};
};

// Variable time-step table.
struct TSTEPT {
  std::int32_t NDTTAB = 0;     // rows
  std::int32_t ITDT = 0;       // non-zero: rows start at times, else at steps
  std::vector<float> ROWS;     // 4 reals per row: TSTART, ITYPE, DTV1, DTV2
  std::int32_t NDTLST = 0;     // step list length
  std::vector<float> DTLIST;
  float TFIRST = 0;            // TSTART of row 1
};

// Stage switch.
struct STAGEC {
  std::int32_t NSWCL = 0, IRFNEW = 0, NTCNEW = 0, NSYNEW = 0;
  float DTNEW = 0, THNEW = 0, BTNEW = 0, GMNEW = 0, CV1NEW = 0, CV2NEW = 0;
  float FREQ1S = 0, FREQ3S = 0;  // stage frequencies as read
  float RDNEW = 0;
  std::int32_t NMDNEW = 0;
  float ADSTG = 0, BDSTG = 0;    // stage Rayleigh pair per unit damping ratio
};

// Damping.
struct DAMPNG {
  float ADAMP = 0, BDAMP = 0, RDAMP = 0, RDORG = 0;
  float FREQ1 = 0, FREQ3 = 0;
  // Rayleigh coefficients found by the damping pre-run (run 1); they survive
  // the change of run.
  float AD = 0, BD = 0, ADNEW = 0, BDNEW = 0;
};

// Eigen solution.
struct EIGPAR {
  std::int32_t IEIGM = 0, NMODE = 0, IEIGON = 0;
};

// Count record of a boundary-data block.
struct BlockCount {
  std::int32_t NUM = 0;     // records (NDIS, NCNF, NVEL; base acceleration: not used)
  std::int32_t NUMLH = 0;   // load histories
  std::int32_t NUMSP = 0;   // points per history (5 for analytic histories)
  std::int32_t ITLIST = 0;  // time-list flag
  float HDT = 0;            // time step of histories without a time list
  std::int32_t IFUNC = 0;   // analytic flag
  float TSHIFT = 0, TSCALE = 0;  // the two reals ending the record; TSCALE multiplies time lists
};

// Loads and boundary data.
struct LOADBC {
  std::int32_t NBACC = 0;
  std::int32_t IELHPS = 0;
  float EYB = 0, HSPV1 = 0, HSPV2 = 0, HSPV3 = 0;
  float ELH_NOD = 0, ELH_EQN = 0;            // half-space node and equation (as reals)
  std::array<float, 3> HSPSTATE{};            // further half-space state words
  std::int32_t NRAMP = 0, IGRAV = 0;
  float GX = 0, GY = 0, GZ = 0;
  std::int32_t LHGX = 0, LHGY = 0, LHGZ = 0;
  // Elevation factors per component: below y1, at y1, at y2, above y2, y1, y2.
  std::array<std::array<float, 6>, 3> EFAC{{{0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}}};
  BlockCount DIS, CNF, VEL, ACC;
  // Analytic history types per history (forces, velocities, base accelerations).
  std::vector<std::int32_t> CNF_IFTYP, VEL_IFTYP, ACC_IFTYP;
  // Base-acceleration records: direction, history, factor.
  std::vector<std::int32_t> LDDIR, LDLH;
  std::vector<float> AINT;
};

// Unit table.
struct FILUNT {
  std::array<std::int32_t, 22> U{3, 4, 10, 11, 5, 66, 7, 8, 13, 14, 21, 210, 22, 23, 230, 231, 31, 32, 33, 34, 41, 42};
};

// Trace and elapsed-time block.
struct TIMDBG {
  std::int16_t DBGLEV = 0;
  std::int32_t DBGNCL = 0;
  std::int16_t DBGFIL = 0;
  std::int16_t DBGCNV = 0;
  std::int32_t DBGNEL = -1;
  std::int32_t DBGEND = 0, DBGBEG = 0;
  std::int32_t DBGDET = 0;
  std::int32_t RING = 0;       // number of the last numbered trace file
  const char* RINGDIR = FAMILY_3D.ring_folder;  // folder of the numbered trace files
  float ELTIME = 0;            // elapsed minutes
  std::int64_t CLOCK0 = -1;    // monotonic reference reading (ns), -1 before the first
  std::string LINE = std::string(126, ' ');            // current trace line
  std::vector<std::string> BUF = std::vector<std::string>(16, std::string(126, ' '));
  // Label data of TITLE.DAT and GRUVTIME.DAT.
  std::int32_t RUNCODE = 0;
  std::array<float, 8> MEMORY{};  // G_TOT and the seven Memory.Dat figures
  bool MEMORY_KNOWN = false;      // the 32-bit builds write no memory figures
  float PERCENT = 0;
  std::int32_t STEP = 0;
  float MINUTES = 0;
};

// 1-based start indices of the slices of the work arrays.
struct ARRPTR {
  // NODINT
  std::int32_t NODCOD = 1, IACT1 = 1, IACT2 = 1, ELSTS = 1, SKWI = 1;
  // NODREA
  std::int32_t SKWR = 1, X = 1, Y = 1, Z = 1, PROPS = 1;
  // NODDBL
  std::int32_t XD = 1, YD = 1, ZD = 1;
  // LDINT
  std::int32_t CNFW = 1, DISW1 = 1, DISW2 = 1, VELW1 = 1, VELW2 = 1, VISW = 1, LDEND = 1;
  // WRKR
  std::int32_t EQA = 1, EQB = 1, CNFV = 1, CNFT1 = 1, CNFT2 = 1, DISV = 1, DIST1 = 1, DIST2 = 1, VELV = 1,
               VELT1 = 1, VELT2 = 1, VISV = 1, INIA = 1, INIB = 1, ACCT1 = 1, ACCT2 = 1, ELSW = 1, WREND = 1;
  // VECS / DVECS: slots 1..7 and the end index (entry 8)
  std::array<std::int32_t, 8> VEC{1, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::int32_t, 8> DVEC{1, 1, 1, 1, 1, 1, 1, 1};
  // ELREC, MAXA, ELSTAT (and its point records), STIFF/DSTIFF, EIGV/DEIGV
  // (64-bit)
  std::int64_t ENODL = 1, EREC = 1, MAXA = 1, ELSTAT = 1, ELPTS = 1;
  std::int64_t K1 = 1, K2 = 1, DK1 = 1, DK2 = 1;
  std::array<std::int64_t, 3> EIG{1, 1, 1};
  std::array<std::int64_t, 3> DEIG{1, 1, 1};
};

// Words of a history table of block b: one spare row.
inline std::int64_t table_words(const BlockCount& b) {
  return (static_cast<std::int64_t>(b.NUMLH) + 1) * static_cast<std::int64_t>(b.NUMSP);
}

// Node-code change list of the stage switch.
struct NDCHG {
  std::int32_t COUNT = 0;  // entries
  std::int32_t STEP = 0;   // step at which the changes apply
  std::vector<std::array<std::int32_t, 3>> ENTRY;  // node, code column, new code
};

// Sizes of the second partition (DPSMA).
struct PartitionSizes {
  std::int64_t N_IB4 = 0, N_IB8 = 0, N_RB4 = 0, N_R4B = 0, N_R8B = 0, N_R4D = 0, N_R8D = 0;
  std::int64_t N_UIO = 0;  // the analysis's own UIOLD vector (NEQ words in the chosen precision)
  std::int64_t N_TOTA = 0, N_TOTB = 0, N_TOT = 0;
  std::int64_t NLASTA = 0, NLASTB = 0, ITOTMA = 0;  // 32-bit builds
};

// The work arrays of a run: std::vector storage addressed by the 1-based
// slice starts of the family's ARRPTR, allocated once per run.
struct WorkArrays {
  // Taken zeroed from the system (platform::ZeroedVector).
  template <class T>
  using Array = platform::ZeroedVector<T>;
  // First partition.
  Array<std::int32_t> NODINT;
  Array<float> NODREA;
  Array<double> NODDBL;
  // Second partition.
  Array<std::int32_t> LDINT;
  Array<float> WRKR, VECS;
  Array<double> DVECS;
  Array<std::int32_t> ELREC;
  Array<float> ELSTAT, STIFF, EIGV;
  Array<double> DSTIFF, DEIGV;

  // Releases every array (between the two runs).
  void release() {
    for (auto* v : {&NODINT, &LDINT, &ELREC}) Array<std::int32_t>().swap(*v);
    for (auto* v : {&NODREA, &WRKR, &VECS, &ELSTAT, &STIFF, &EIGV}) Array<float>().swap(*v);
    for (auto* v : {&NODDBL, &DVECS, &DSTIFF, &DEIGV}) Array<double>().swap(*v);
  }
};

// Everything the 3D solver keeps for the length of the program.
struct Gruv3D : WorkArrays {
  RUNCTL run;
  EQNDAT eq;
  STEPCT step;
  INTCON intcon;
  TSTEPT tstep;
  STAGEC stage;
  DAMPNG damp;
  EIGPAR eig;
  LOADBC load;
  FILUNT units;
  TIMDBG dbg;
  ARRPTR ptr;
  NDCHG ndchg;
  PartitionSizes sizes;

  // Program settings of the start-up.
  float CALIB_R = 0.2f;       // calibration pair of the sand model
  std::int32_t CALIB_I = 25;
  std::int32_t IPSDIR = 0;    // principal-stress direction option
  std::int32_t ENDCODE = 0;
  bool PLUGINS = true;        // user material plug-ins available (not in the 32-bit builds)

  // The work arrays (WorkArrays) and the analysis's UIOLD vector.
  std::vector<float> UIOLD;    // one of these two holds NEQ words by IOPTDB
  std::vector<double> DUIOLD;

  // Element reader results.
  std::vector<float> ELDAMP;               // per element (beams and trusses)
  std::vector<std::array<float, 8>> TRACT; // surface-traction records
  std::int32_t NPTMAX_SHELL = 0;           // any element went the shell path
  float SUMKO = 0;                         // sum of K0 over the full material blocks
  std::int32_t UNBUILT_CLASS = 0;          // first material class read whose routine is not built
  // Initial vectors of RINVEL: velocity and displacement increment.
  std::vector<float> VEL0, DINC0;
  std::vector<double> DVEL0, DDINC0;

  // Accessors of the slices (1-based, as the slice starts address them).
  std::int32_t& nodcod(int node, int col) {
    return NODINT[static_cast<std::size_t>(ptr.NODCOD - 1 + (col - 1) * run.NUMNP + (node - 1))];
  }
  float& x(int n) { return NODREA[static_cast<std::size_t>(ptr.X - 1 + n - 1)]; }
  float& y(int n) { return NODREA[static_cast<std::size_t>(ptr.Y - 1 + n - 1)]; }
  float& z(int n) { return NODREA[static_cast<std::size_t>(ptr.Z - 1 + n - 1)]; }
  float* props(int matno) {
    return &NODREA[static_cast<std::size_t>(ptr.PROPS - 1) + static_cast<std::size_t>(matno - 1) * static_cast<std::size_t>(run.NPROPL)];
  }
  std::int32_t* elsts() { return &NODINT[static_cast<std::size_t>(ptr.ELSTS - 1)]; }
  std::int32_t* act_first() { return &NODINT[static_cast<std::size_t>(ptr.IACT1 - 1)]; }
  std::int32_t* act_last() { return &NODINT[static_cast<std::size_t>(ptr.IACT2 - 1)]; }
};

}  // namespace solver::runctl
