// The data blocks of the PX solver, one instance per run in GruvPX: the
// control blocks PXCTRL, PXSTEP, PXUNIT, PXTRCE, PXPART, PXTITL, the
// material, section and rule tables, the tables of the load and channel
// blocks, and the three work arrays IWORK, RWORK, DWORK with the 1-based
// start indices of their slices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "runtime/platform/zeroed.h"
#include "solver/core/runctl/blocks.h"

namespace solver::px {

// A fixed-size work array, zero-filled. The memory comes zeroed from the
// system (platform::zeroed_allocate), as untouched zero pages, so a page is
// committed only when the run first writes it: the large builds cost only
// what a model uses.
template <class T>
class ZeroArray {
 public:
  void allocate(std::int64_t n) {
    const std::size_t bytes = static_cast<std::size_t>(n > 0 ? n : 1) * sizeof(T);
    void* p = platform::zeroed_allocate(bytes);
    if (p == nullptr) throw std::bad_alloc();
    data_.reset(static_cast<T*>(p));
    data_.get_deleter().bytes = bytes;
    size_ = n;
  }
  std::int64_t size() const { return size_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  // The slice of `len` words from 1-based word `start` (empty for len 0).
  std::span<T> slice(std::int64_t start, std::int64_t len) {
    if (len <= 0) return {};
    return std::span<T>(data_.get() + (start - 1), static_cast<std::size_t>(len));
  }

 private:
  struct Free {
    std::size_t bytes = 0;
    void operator()(T* p) const { platform::zeroed_free(p, bytes); }
  };
  std::unique_ptr<T, Free> data_;
  std::int64_t size_ = 0;
};

// A column-major table of R rows by C columns, indexed from 1.
template <class T, int R, int C>
struct Table {
  std::array<T, static_cast<std::size_t>(R) * C> v{};
  T& operator()(int i, int j) { return v[static_cast<std::size_t>(j - 1) * R + static_cast<std::size_t>(i - 1)]; }
  const T& operator()(int i, int j) const {
    return v[static_cast<std::size_t>(j - 1) * R + static_cast<std::size_t>(i - 1)];
  }
};

inline constexpr int MAX_ROWS = 50;  // rows of every material and section table

// Model counts and sizes.
struct PXCTRL {
  std::int32_t NUMNP = 0, NUMEL = 0, NTRUSS = 0, NBEAM = 0, NCONT = 0;
  std::int32_t NMATC = 0, NBODY = 0, NRBAR = 0, NBARSET = 0, NUMEST = 0;
  std::int32_t MXMCH = 0, JMAX = 0, NUMNPP = 0, NLOAD = 0, NUMLH = 0, NUMSP = 0, IJOINT = 0;
  // Scratch units: element records, their copy, the two element-state
  // files (their roles are swapped after every element pass).
  std::int32_t NTREC = 9, NTCOPY = 15, NTOLD = 10, NTNEW = 11;
  std::int32_t NEQ = 0;    // set by RNODE
  std::int32_t MBAND = 0;  // set by RELEM: stored band entries per row, diagonal included
};

// Analysis, load-step and iteration control.
struct PXSTEP {
  std::int32_t IBATCH = 0;
  std::int32_t NCTYPE = 0, NBTYPE = 0, NBLT = 0, NSTEP = 0, NPRNT = 0, IREFRM = 0, ISELC = 0, ISELB = 0;
  std::int32_t NMAGE = 0, IACTIV = 0, NRELIT = 0, NKOTYP = 0, NUMMCH = 0, NITER = 0, MNEWRP = 0;
  float TOLER = 0;
  std::int32_t IRANGE = 0, NTEMP = 0;
  float RELAXF = 0, YWATER = 0;
  std::int32_t NRANGE = 0;
  std::vector<std::array<float, 2>> RANGES;  // first and last step of each range
  std::int32_t NSPTB = 0;
  float DSRNMAX = 0;
  std::int32_t MAXCYCL = 0, NFDRIFT = 0, NFDL = 0;
  float FRX = 0, FRY = 0;
  std::int32_t NBFX = 0, NBFY = 0;
  std::array<float, 6> YTABX{0, 0, 0, 0, 0, 1.0f}, YTABY{0, 0, 0, 0, 0, 1.0f};
  std::int32_t IEDOF = 0, NHPEL = 0, NHPMT = 0, IKEEP = 0, NTIME = 0;  // IKEEP: kept, not used
  std::vector<std::int32_t> ITHS, ITHD, IPSTEP;
  std::int32_t MIDFLG = 0;  // 1 when the pre-processor added mid-side nodes (NUMNPP < NUMNP)
};

// Status unit, error unit and the run's error flag.
struct PXUNIT {
  std::int32_t ISTAT = 991;  // GRUVMS.DAT
  std::int32_t IERRU = 992;  // ERROR.TMP, open for the whole run
  std::int32_t IERR = 0;     // 0 normal, 1 error
};

// Elapsed time and trace settings: the 3D solver's block, with the ring of
// numbered trace files kept at first = last = 0. Names of the PX settings:
// IDEBUG = DBGLEV, IDBSTEP = DBGNCL, IDBFILE = DBGFIL, IDBCONV = DBGCNV,
// IDBELEM = DBGNEL, IDBDETL = DBGDET; the progress values of GRUVTIME.DAT
// are MINUTES, STEP and PERCENT.
using PXTRCE = runctl::TIMDBG;

// Array sizes, slice starts (1-based; index 0 unused) and what the time
// functions need of the load-history table.
struct PXPART {
  std::int64_t IDIM = 0, RDIM = 0, DDIM = 0;
  std::array<std::int64_t, 10> I{};  // I1..I9 and, in I[0], the integer need
  std::array<std::int64_t, 9> R{};   // R1..R8 and, in R[0], the real need
  std::array<std::int64_t, 3> D{};   // D1, D2 and, in D[0], the double need
  std::int32_t NSOL = 0;             // 0 in core, 1 out of core
  std::int64_t LHTAB = 0, LHSTEP = 0;  // copies of the starts of R6 and R7
  std::int32_t NUMLH = 0, NUMSP = 0;
};

// Title, the lines of TITLE.DAT, the run code and the product code.
struct PXTITL {
  std::string TITLE = std::string(49, ' ');
  std::string LINE1 = std::string(80, ' '), LINE2 = std::string(80, ' ');
  std::int32_t MASP = 0;
  std::int32_t KPROD = 0;  // product code of PROGRAM.DAT
};

// Material, section and rule tables (rows no record fills stay 0).
struct Tables {
  std::vector<std::array<float, 8>> TRACT;  // surface-traction rows 1..NUMEST
  Table<float, 11, MAX_ROWS> PMAT, PMB, PMR;
  std::array<float, MAX_ROWS> GAMMAW{};
  Table<float, 8, MAX_ROWS> PMJ;
  Table<float, 10, MAX_ROWS> BARSET;
  std::array<bool, MAX_ROWS + 1> PMAT_READ{}, PMB_READ{}, PMR_READ{};
  Table<float, 4, 4> XGC, WGC;
  Table<float, 5, 5> XGB, WGB;
  std::int32_t NSTLST = 0;  // stress-point order of the last continuum element with data
  float FBFX = 0, FBFY = 0;  // factors of the body-force histories at the current step
};

// What the readers note for checks made after a later block: the first
// element with data of each kind (index 1 continuum, 2 beam, 3 truss) and
// the first joint element (0 for none), for the check of the element
// routines; the history channels that beams and activity records name,
// checked against the channel block.
struct ChannelUse {
  std::int32_t element = 0, channel = 0;
  long line = 0;  // the line of GVPXIP.DAT that names it
  const char* record = "";
};
struct InputNotes {
  std::array<std::int32_t, 4> first{};
  std::int32_t first_joint = 0;
  std::vector<ChannelUse> channels;
  // Equation k (index k - 1) is in the equation list of some element: a
  // load on an equation outside every list meets no stiffness.
  std::vector<char> in_element;
};

// The truss-node list: the end nodes of embedded and slip trusses with their
// x and y displacements, refilled at every displacement output. A node is
// entered once (its first pair stays); the list grows without a cap.
struct TrussNodes {
  std::vector<std::int32_t> ITDN;             // node numbers
  std::vector<std::array<float, 2>> TDDSP;    // x, y displacements
  std::vector<std::int32_t> at;               // by node number: 1-based list position, 0 none
  std::int32_t NTDN() const { return static_cast<std::int32_t>(ITDN.size()); }
};

// The load-step loop's words that the element routines and the printers
// read. PCTDON, KSTDON, ELTDON (the last progress report) are PXTRCE's
// PERCENT, STEP and MINUTES, which WRITE_LABEL writes.
struct PXITER {
  std::int32_t KSTEP = 0;   // current step, 1 to NSTEP + 1
  std::int32_t IREF = 0;    // 0: element matrices are formed and assembled; any other value: reuse
  std::int32_t KKK = 1;     // 1 the band is rebuilt and factorised (exactly when IREF is 0), 2 reused
  std::int32_t KPRINT = 0;  // NPRNT minus the print counter; 0: the step just finished is a print step
  std::int32_t ITER = 0;    // iteration within the step
  TrussNodes trusses;
};

// History-channel factors of the current element (NELCUR): factor 1 scales
// its material, factor 2 its body forces, at the current (CHFAC) and the
// previous (CHFACO) step.
struct PXCHAN {
  std::int32_t MCH = 0;
  std::array<float, 2> CHFAC{1.0f, 1.0f}, CHFACO{1.0f, 1.0f};
  std::int32_t NELCUR = 0;
};

// One time block of ELTEMP.DAT: its time and its element records.
struct TempBlock {
  float time = 0;
  std::vector<std::int32_t> nel, im;
  std::vector<std::array<float, 2>> t;  // TA, TB
};

// Temperature loads (NTEMP is PXSTEP's). Per element number (index 0
// unused): the coefficient number and the face-temperature increments of
// the current (DTA, DTB) and the previous step (DTAO, DTBO). TEMPGET takes
// NELT and HT and leaves DTH, DKAP, DTHO, DKAPO. ELTEMP.DAT is streamed: the
// two blocks around the current step are held here, in place of the copies
// FIL221/FIL222, and the temperatures of the previous call in place of
// FIL331/FIL332.
struct PXTEMP {
  std::vector<std::int32_t> ITEMAT;
  std::array<float, 1001> ALPHA{};  // 1..1000
  std::vector<float> DTA, DTB, DTAO, DTBO;
  float DTH = 0, DKAP = 0, DTHO = 0, DKAPO = 0;
  std::int32_t NELT = 0;
  float HT = 1.0f;
  // The stream.
  bool started = false;
  float TEND = 1.0E30f;           // the time of the last block once the end marker is read
  TempBlock start, end;           // the blocks at T0 (start.time) and T1 (end.time)
  std::vector<float> TAP, TBP;    // the temperatures of the previous call, per element
  std::int32_t blocks = 0;        // blocks read
};

// One run of the PX solver.
struct GruvPX {
  PXCTRL ctrl;
  PXSTEP step;
  PXUNIT unit;
  PXTRCE trce;
  PXPART part;
  PXTITL titl;
  Tables tab;
  InputNotes notes;
  PXITER iter;
  PXCHAN chan;
  PXTEMP temp;
  ZeroArray<std::int32_t> IWORK;
  ZeroArray<float> RWORK;
  ZeroArray<double> DWORK;
};

}  // namespace solver::px
