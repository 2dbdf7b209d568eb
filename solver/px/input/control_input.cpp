/*
 * Reads the control records of a PX run in their fixed order into the step and control blocks,
 * checking counts, list entries and selectors before later code sizes or indexes anything with
 * them. DREAD leads: it takes the title, copies the chosen integration rules into the tables
 * through SELINT, and ends with the optional history and print lists. RNODE and RDJNT then read
 * records whose number depends on the node count, and RNODE also turns the fixity codes into
 * equation numbers. The small functions at the end evaluate body-force factors from values that
 * DREAD stored.
 */
#include "solver/px/input/control_input.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/records/gvpxip.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/input/element_geometry.h"
#include "solver/px/input/input_read.h"

namespace solver::px {

namespace gv = records::gvpxip;

namespace {

// The banner of the product code; none for another code.
void banner(int code) {
  const std::string version = "(VERSION " + std::string(platform::kSuiteVersion) + ")";
  if (code == 1)
    fio::lwrite(fio::CONSOLE, " G R U V - PX ", version, "  Program is running - - - ");
  else if (code == 7)
    fio::lwrite(fio::CONSOLE, " L U M O ", version, "      Program is running - - - ");
  else if (code == 8)
    fio::lwrite(fio::CONSOLE, " L U M O plus ", version, " Program is running - - - ");
}

// Needs KPROD set beforehand, because the banner is chosen by it and DREAD does not read it. The
// title keeps its 49 columns, while LINE1 is the same text padded with blanks to 80.
void read_title(GruvPX& s) {
  std::string title(49, ' ');
  try {
    fio::fread(INPUT_UNIT, "(A49)", title);
  } catch (const fio::IoError& e) {
    detail::read_failed("RECORD 2 (TITLE)", e);
  }
  s.titl.TITLE = title;
  s.titl.LINE1 = title;
  s.titl.LINE1.resize(80, ' ');
  fio::lwrite(fio::CONSOLE, " ");
  banner(s.titl.KPROD);
  fio::fwrite(fio::CONSOLE, "(A49)", title);
}

// A list of `n` entries, each in lo..hi.
std::vector<std::int32_t> read_list(std::string_view where, int n, long long lo, long long hi, std::string_view name) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  gvread(where, n, v);
  // One entry outside lo..hi refuses the whole list. When hi is 0, as for an element list in a
  // model without elements, no entry can pass.
  for (std::int32_t x : v) check_range(x, lo, hi, name, where);
  return v;
}

}  // namespace

void DREAD(GruvPX& s) {
  PXSTEP& p = s.step;
  PXCTRL& c = s.ctrl;
  gvread("RECORD 1", gv::RECORD1_VALUES, p.IBATCH);
  read_title(s);

  constexpr std::string_view r3 = "RECORD 3 (NCTYPE ... ISELB)";
  gvread(r3, gv::RECORD3_VALUES, p.NCTYPE, p.NBTYPE, p.NBLT, p.NSTEP, p.NPRNT, p.IREFRM, p.ISELC, p.ISELB);
  check_count(p.NSTEP, "NSTEP", r3);
  // The run is its NSTEP load steps: with none it computes nothing and ends
  // as a success.
  check_range(p.NSTEP, 1, solver::input::MAX_STEPS, "NSTEP", r3);
  // A rule family outside the three tables would leave every rule weight 0.
  check_range(p.ISELC, 0, 2, "ISELC", r3);
  check_range(p.ISELB, 0, 2, "ISELB", r3);

  constexpr std::string_view r4 = "RECORD 4 (NMAGE ... TOLER)";
  gvread(r4, gv::CONTROL4_VALUES, p.NMAGE, p.IACTIV, p.NRELIT, p.NKOTYP, p.NUMMCH, p.NITER, p.MNEWRP, p.TOLER);
  // The record number is kept here because NITER is checked only after records 5 and 6 have been
  // read, when the unit already stands further on.
  const long line4 = fio::record_number(INPUT_UNIT);
  check_count(p.IACTIV, "IACTIV", r4);
  check_count(p.NUMMCH, "NUMMCH", r4);

  constexpr std::string_view r5 = "RECORD 5 (IRANGE ... RELAXF)";
  gvread(r5, gv::CONTROL5_VALUES, p.IRANGE, c.NUMEST, p.NTEMP, c.MXMCH, c.JMAX, p.RELAXF);
  check_range(c.NUMEST, 0, gv::MAX_TRACTIONS, "NUMEST", r5);
  check_count(c.MXMCH, "MXMCH", r5);
  check_count(c.JMAX, "JMAX", r5);

  constexpr std::string_view r6 = "RECORD 6 (YWATER NUMNPP)";
  gvread(r6, gv::RECORD6_VALUES, p.YWATER, c.NUMNPP);
  const long line6 = fio::record_number(INPUT_UNIT);
  // This must come before the NITER check: with MNEWRP -1 an NITER of 0 or 1 is raised to 2 and
  // accepted, while with another MNEWRP an NITER of 0 is refused.
  if (p.MNEWRP == -1 && p.NITER < 2) p.NITER = 2;
  // A step ends after its NITER iterations: with none it never ends and the
  // load-step loop runs on past NSTEP.
  check_range(p.NITER, 1, std::numeric_limits<std::int32_t>::max(), "NITER", r4, line4);

  if (p.IRANGE > 0) {
    gvread("RANGE COUNT", gv::RANGE_COUNT_VALUES, p.NRANGE);
    check_count(p.NRANGE, "NRANGE", "RANGE COUNT");
    p.RANGES.assign(static_cast<std::size_t>(p.NRANGE), {});
    for (int k = 1; k <= p.NRANGE; ++k)
      gvread("STEP RANGE " + std::to_string(k), gv::RANGE_VALUES, p.RANGES[static_cast<std::size_t>(k - 1)][0],
             p.RANGES[static_cast<std::size_t>(k - 1)][1]);
  }
  // Runs after the range checks on ISELC and ISELB, since SELINT skips a family it does not know
  // without reporting it.
  SELINT(s.tab, p.ISELC, p.ISELB);

  constexpr std::string_view r7 = "RECORD 7 (NUMNP ... NRBAR)";
  gvread(r7, gv::RECORD7_VALUES, c.NUMNP, c.NTRUSS, c.NBEAM, c.NCONT, c.NBODY, c.NRBAR);
  check_count(c.NUMNP, "NUMNP", r7);
  check_count(c.NTRUSS, "NTRUSS", r7);
  check_count(c.NBEAM, "NBEAM", r7);
  check_count(c.NCONT, "NCONT", r7);
  check_count(c.NBODY, "NBODY", r7);
  check_count(c.NRBAR, "NRBAR", r7);
  // Summed in 64 bits, so that three large counts cannot wrap before the check; the narrowing into
  // NUMEL further down relies on that check.
  const long long numel = static_cast<long long>(c.NBEAM) + c.NCONT + c.NTRUSS;
  check_range(numel, 0, std::numeric_limits<std::int32_t>::max(), "NUMEL", r7);
  // NUMNPP comes with record 6 but its upper bound NUMNP only with record 7, hence the late check
  // with the saved record number.
  check_range(c.NUMNPP, 0, c.NUMNP, "NUMNPP", r6, line6);

  constexpr std::string_view r8 = "RECORD 8 (NMATC ... IJOINT)";
  gvread(r8, gv::RECORD8_VALUES, c.NMATC, c.NBARSET, c.NLOAD, p.NSPTB, c.IJOINT);
  check_range(c.NMATC, 0, MAX_ROWS, "NMATC", r8);
  check_range(c.NBARSET, 0, MAX_ROWS, "NBARSET", r8);
  check_count(c.NLOAD, "NLOAD", r8);

  gvread("RECORD 9 (DSRNMAX MAXCYCL NFDRIFT)", gv::RECORD9_VALUES, p.DSRNMAX, p.MAXCYCL, p.NFDRIFT);

  constexpr std::string_view r10 = "RECORD 10 (NUMLH NUMSP)";
  gvread(r10, gv::RECORD10_VALUES, c.NUMLH, c.NUMSP);
  check_count(c.NUMLH, "NUMLH", r10);
  check_count(c.NUMSP, "NUMSP", r10);

  constexpr std::string_view r11 = "RECORD 11 (NFDL FRX FRY NBFX NBFY)";
  // The depth tables keep these values unless their history number is positive, as only then is a
  // table read over them.
  p.NBFX = p.NBFY = 0;
  p.YTABX = {0, 0, 0, 0, 0, 1.0f};
  p.YTABY = {0, 0, 0, 0, 0, 1.0f};
  gvread(r11, gv::CONTROL11_VALUES, p.NFDL, p.FRX, p.FRY, p.NBFX, p.NBFY);
  // A body-force history must be one of the load-history table, which is
  // read only with nodal loads.
  const int histories = c.NLOAD > 0 ? c.NUMLH : 0;
  // Without nodal loads the bound is 0, so NBFX 1 is refused even if NUMLH is 3. Zero or a
  // negative number passes, reads no depth table and leaves the constant factor alone in
  // GET_FR_XY.
  if (p.NBFX > 0) check_range(p.NBFX, 0, histories, "NBFX (A LOAD HISTORY)", r11);
  if (p.NBFY > 0) check_range(p.NBFY, 0, histories, "NBFY (A LOAD HISTORY)", r11);
  if (p.NBFX > 0) gvread("DEPTH TABLE YTABX", gv::DEPTH_TABLE_VALUES, p.YTABX);
  if (p.NBFY > 0) gvread("DEPTH TABLE YTABY", gv::DEPTH_TABLE_VALUES, p.YTABY);

  // Set when some nodes lie beyond the first NUMNPP: NUMNPP 8 with NUMNP 20 gives 1, equal counts
  // give 0.
  p.MIDFLG = c.NUMNPP < c.NUMNP ? 1 : 0;
  c.NUMEL = static_cast<std::int32_t>(numel);
  c.NTREC = 9, c.NTCOPY = 15, c.NTOLD = 10, c.NTNEW = 11;

  constexpr std::string_view r12 = "RECORD 12 (IEDOF NHPEL NHPMT - NTIME)";
  gvread(r12, gv::RECORD12_VALUES, p.IEDOF, p.NHPEL, p.NHPMT, p.IKEEP, p.NTIME);
  check_count(p.NHPEL, "NHPEL", r12);
  check_count(p.NHPMT, "NHPMT", r12);
  check_count(p.NTIME, "NTIME", r12);
  if (p.NHPEL > 0) {
    fio::open(13, "..\\THSTR.DAT", fio::Status::Unknown);
    p.ITHS = read_list("STRESS HISTORY ELEMENT LIST", p.NHPEL, 1, c.NUMEL, "ELEMENT");
  }
  if (p.NHPMT > 0) {
    fio::open(14, "..\\THDIS.DAT", fio::Status::Unknown);
    p.ITHD = read_list("DISPLACEMENT HISTORY NODE LIST", p.NHPMT, 1, c.NUMNP, "NODE");
  }
  if (p.NTIME > 0) {
    p.IPSTEP.assign(static_cast<std::size_t>(p.NTIME), 0);
    gvread("PRINT STEP LIST", p.NTIME, p.IPSTEP);
  }
}

// Works in two passes: the first stores the 0/1 codes in ID, the second replaces them in place by
// equation numbers and returns how many there are. ID must hold 5 * NUMNP words, X and Y NUMNP
// each. Records may come in any node order.
std::int32_t RNODE(std::span<std::int32_t> ID, std::span<float> X, std::span<float> Y, std::int32_t NUMNP) {
  const auto n64 = static_cast<std::size_t>(NUMNP);
  std::vector<bool> seen(n64 + 1, false);
  for (std::int32_t i = 1; i <= NUMNP; ++i) {
    std::int32_t n = 0, code[5] = {};
    float x = 0, y = 0;
    const std::string where = "NODE RECORD " + std::to_string(i);
    gvread(where, gv::NODE_VALUES, n, fio::arr(code, 5), x, y);
    check_range(n, 1, NUMNP, "NODE", where);
    // NUMNP records, each in 1..NUMNP and none repeated, mean that every node is given exactly
    // once, so no row of ID, X or Y is left unfilled.
    if (seen[static_cast<std::size_t>(n)]) input_error(where, "NODE " + std::to_string(n) + " IS GIVEN TWICE");
    seen[static_cast<std::size_t>(n)] = true;
    for (int k = 0; k < 5; ++k)
      if (code[k] != 0 && code[k] != 1)
        input_error(where, "CODE = " + std::to_string(code[k]) + " OF DIRECTION " + std::to_string(k + 1) +
                               " MUST BE 0 (FREE) OR 1 (HELD)");
    // ID is stored by columns, one column of NUMNP words per direction: with NUMNP 10, direction 2
    // of node 3 is at index 2 + 1 * 10 = 12.
    for (int k = 0; k < 5; ++k) ID[static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(k) * n64] = code[k];
    X[static_cast<std::size_t>(n - 1)] = x;
    Y[static_cast<std::size_t>(n - 1)] = y;
  }
  // Numbering runs node by node, not in storage order, so the equations of one node are
  // consecutive. Codes 0 1 0 1 1 at node 1 become 1 0 2 0 0, and the first free direction of node
  // 2 gets 3. From here on 0 means held, the reverse of the input code.
  std::int32_t neq = 0;
  for (std::size_t n = 0; n < n64; ++n)
    for (std::size_t k = 0; k < 5; ++k) {
      std::int32_t& w = ID[n + k * n64];
      w = w == 0 ? ++neq : 0;
    }
  return neq;
}

// The map is a permutation of 1..NUMNP when it holds NUMNP entries, all in range and none
// repeated; a missing node would therefore show up as a repeated one.
void RDJNT(std::span<std::int32_t> JNMAP, std::int32_t NUMNP) {
  constexpr std::string_view where = "NODE MAP";
  gvread(where, NUMNP, JNMAP);
  std::vector<bool> seen(static_cast<std::size_t>(NUMNP) + 1, false);
  for (std::int32_t v : JNMAP) {
    check_range(v, 1, NUMNP, "NODE", where);
    if (seen[static_cast<std::size_t>(v)])
      input_error(where, "NODE " + std::to_string(v) + " STANDS TWICE: THE MAP IS NO PERMUTATION");
    seen[static_cast<std::size_t>(v)] = true;
  }
}

namespace {

// The built-in rule families as stored (points, then weights; column n).
struct Family1D {
  float x[4][4], w[4][4];  // [n-1][i-1]
};
// Row n holds the n-point rule on -1..1, and the unused places are zero. Family 0 is Gauss, family
// 1 has equally spaced points including both ends, family 2 the midpoints of n equal parts. The
// weights of each rule add up to 2 within rounding, for example 0.333333 + 1.333333 + 0.333333.
constexpr Family1D CONTINUUM[3] = {
    {{{0}, {-0.57735f, 0.57735f}, {-0.774596f, 0, 0.774596f}, {-0.861136f, -0.339981f, 0.339981f, 0.861136f}},
     {{2}, {1, 1}, {0.555555f, 0.888888f, 0.555555f}, {0.347854f, 0.652145f, 0.652145f, 0.347854f}}},
    {{{0}, {-1, 1}, {-1, 0, 1}, {-1, -0.333333f, 0.333333f, 1}},
     {{2}, {1, 1}, {0.333333f, 1.333333f, 0.333333f}, {0.25f, 0.75f, 0.75f, 0.25f}}},
    {{{0}, {-0.5f, 0.5f}, {-0.666667f, 0, 0.666667f}, {-0.75f, -0.25f, 0.25f, 0.75f}},
     {{2}, {1, 1}, {0.666667f, 0.666667f, 0.666667f}, {0.5f, 0.5f, 0.5f, 0.5f}}},
};
struct FamilyBeam {
  float x[5][5], w[5][5];  // [n-1][i-1]
};
// Unlike the continuum rules, rows 1 to 4 hold n + 1 points. Row 4 of family 0 is the three-point
// Gauss rule with both ends added at weight 0, so the ends add nothing to a weighted sum; its row
// 5 is the five-point Gauss rule. Families 1 and 2 have no row 5, which stays zero.
constexpr FamilyBeam BEAM[3] = {
    {{{-0.57735f, 0.57735f},
      {-0.774596f, 0, 0.774596f},
      {-0.861136f, -0.339981f, 0.339981f, 0.861136f},
      {-1, -0.774596f, 0, 0.774596f, 1},
      {-0.906179f, -0.538469f, 0, 0.538469f, 0.906179f}},
     {{1, 1},
      {0.555555f, 0.888888f, 0.555555f},
      {0.347854f, 0.652145f, 0.652145f, 0.347854f},
      {0, 0.555555f, 0.888888f, 0.555555f, 0},
      {0.236926f, 0.478628f, 0.568888f, 0.478628f, 0.236926f}}},
    {{{-1, 1}, {-1, 0, 1}, {-1, -0.333333f, 0.333333f, 1}, {-1, -0.5f, 0, 0.5f, 1}, {}},
     {{1, 1},
      {0.333333f, 1.333333f, 0.333333f},
      {0.25f, 0.75f, 0.75f, 0.25f},
      {0.155556f, 0.711111f, 0.266667f, 0.711111f, 0.155556f},
      {}}},
    {{{-0.5f, 0.5f}, {-0.666667f, 0, 0.666667f}, {-0.75f, -0.25f, 0.25f, 0.75f}, {-0.8f, -0.4f, 0, 0.4f, 0.8f}, {}},
     {{1, 1}, {0.666667f, 0.666667f, 0.666667f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f}, {}}},
};

}  // namespace

// The two selectors act independently, and one outside 0..2 leaves its tables as they were. Whole
// columns are copied, zeros included, so a repeated call leaves no points of the earlier family
// behind.
void SELINT(Tables& t, int iselc, int iselb) {
  if (iselc >= 0 && iselc <= 2)
    for (int n = 1; n <= 4; ++n)
      for (int i = 1; i <= 4; ++i) {
        t.XGC(i, n) = CONTINUUM[iselc].x[n - 1][i - 1];
        t.WGC(i, n) = CONTINUUM[iselc].w[n - 1][i - 1];
      }
  if (iselb >= 0 && iselb <= 2)
    for (int n = 1; n <= 5; ++n)
      for (int i = 1; i <= 5; ++i) {
        t.XGB(i, n) = BEAM[iselb].x[n - 1][i - 1];
        t.WGB(i, n) = BEAM[iselb].w[n - 1][i - 1];
      }
}

float GET_YFRX(const PXSTEP& p, float y) { return input::elevation_factor(p.YTABX, y); }
float GET_YFRY(const PXSTEP& p, float y) { return input::elevation_factor(p.YTABY, y); }

// The constant factor always counts, and the history part is added to it only for a positive
// history number: FRX 0.5, FBFX 2 and vx 0.1 give gx 0.7. FBFX and FBFY must hold the current
// values before the call when their histories are in use.
void GET_FR_XY(const PXSTEP& p, const Tables& t, float vx, float vy, float& gx, float& gy) {
  gx = p.FRX;
  if (p.NBFX > 0) gx = t.FBFX * vx + p.FRX;
  gy = p.FRY;
  if (p.NBFY > 0) gy = t.FBFY * vy + p.FRY;
}

}  // namespace solver::px
