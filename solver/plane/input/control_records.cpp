// Control records C1 to C23 of GV2DIP.DAT, up to the GRUV_NODE line, and the
// result files of the run.
#include <cmath>
#include <string>

#include "common/records/gv2dip.h"
#include "common/records/step_tables.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/input/control_rules.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"
#include "solver/plane/continuum/modes.h"
#include "solver/plane/input/reader.h"

namespace solver::plane::input {

namespace g2 = records::gv2dip;

namespace {

constexpr long long INT_MAX32 = 2147483647LL;

void not_negative(long long v, std::string_view name, std::string_view what) { check(v, 0, INT_MAX32, name, what); }

// A count of what follows in the file: not negative and no more than the
// file can hold.
void count_in_file(long long v, std::string_view name, std::string_view what) {
  solver::input::check_count_in_file("GV2DIP.DAT", INPUT_UNIT, v, name, what);
}

// A title cut to 49 characters gains 31 blanks here.
std::string title80(const std::string& t49) {
  std::string t = t49;
  t.resize(80, ' ');
  return t;
}

// A history head of C18 to C20 into its block count; the time mode of
// tabulated histories is 0, 1 or 2.
void history_head(const g2::HistoryHead& h, BlockCount& b, std::string_view what) {
  // The heads are copied as read; their counts are checked later by block_counts, once the heads
  // of all blocks are in. The time mode has a meaning for tabulated histories, IFUNC 0, so it is
  // left unchecked for the others.
  b.NUM = h.n, b.NUMLH = h.nh, b.NUMSP = h.np, b.ITLIST = h.it, b.HDT = h.dt, b.IFUNC = h.ifn;
  b.TSHIFT = h.ts, b.TSCALE = h.tf;
  if (b.IFUNC == 0) check(b.ITLIST, 0, 2, "TIME MODE", what);
}

void block_counts(const BlockCount& b, std::string_view what) {
  count_in_file(b.NUM, "RECORD COUNT", what);
  count_in_file(b.NUMLH, "NUMBER OF HISTORIES", what);
  count_in_file(b.NUMSP, "POINTS PER HISTORY", what);
}

// The list is sized before the read because the record takes as many numbers as the vector holds.
// The caller must have checked n first, since it sizes the allocation.
std::vector<std::int32_t> number_list(int n) {
  g2::NumberList l;
  l.numbers.assign(static_cast<std::size_t>(n), 0);
  records::read(INPUT_UNIT, l);
  return {l.numbers.begin(), l.numbers.end()};
}

// Reads the beam options, the two sets of material rows and the bar layers, in file order. It runs
// directly after the counts of C5 to C8 when the model has beams; skipping it then would leave its
// records to be taken for the body-force or stage data that follow.
void read_beam_data(Gruv2D& s) {
  BEAMDAT& b = s.beam;
  const auto o = records::read<g2::BeamOptions>(INPUT_UNIT);
  b.IBFORM = o.ibform, b.NBLT = o.nblt, b.IBINT = o.ibint, b.ISELT = o.iselt;
  b.NBS1 = o.nbs1, b.NBS2 = o.nbs2, b.NBPG = o.nbpg;
  const char* what = "THE BEAM SECTION DATA (CONTROL RECORD C9)";
  count_in_file(b.NBS1, "NBS1", what);
  count_in_file(b.NBS2, "NBS2", what);
  check(b.NBPG, 0, 50, "NBPG", what);
  SELINT(b, b.ISELT);
  // Rows the file does not give stay zero, because the table is cleared before the rows are
  // filled.
  b.BMT = {};
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < (t == 0 ? b.NBS1 : b.NBS2); ++i) {
      const auto m = records::read<g2::BeamMaterial>(INPUT_UNIT);
      check(m.row, 1, 50, "BEAM MATERIAL ROW", what);
      // The row number in the record, not its place in the file, picks the slot: row 7 goes to
      // index 6, and a repeated row replaces the earlier one. The range check above keeps the
      // index inside the table.
      b.BMT[static_cast<std::size_t>(t)][static_cast<std::size_t>(m.row - 1)] = m.words;
    }
  b.BARS.assign(static_cast<std::size_t>(b.NBPG), {});
  for (auto& section : b.BARS) {
    // A section may have no pairs; its list then stays empty but keeps its place, so section
    // numbers still match the index.
    const int n = records::read<g2::BarCount>(INPUT_UNIT).n;
    check(n, 0, 5, "BAR-LAYER PAIRS OF A SECTION", what);
    for (int k = 0; k < n; ++k) section.push_back(records::read<g2::BarPair>(INPUT_UNIT).pair);
  }
  for (auto [u, name] : {std::pair{31, "..\\BEAMSF.DAT"}, {32, "..\\BEAMSS.DAT"}, {33, "..\\RBARSS.DAT"}, {34, "..\\T6.DAT"}})
    fio::open(u, name, fio::Status::Unknown);
}

}  // namespace

// Directions 3 to 7 exist where the codes give them; a damping pre-run
// holds the fluid directions (3 and 4) of every node.
InputContext gv2dip(Gruv2D& s) {
  // Bit d - 1 of the mask stands for direction d: 0x7C sets bits 2 to 6, directions 3 to 7, and
  // 0x70 leaves out bits 2 and 3, the fluid directions. The context is built afresh at each call
  // because it depends on data that the read itself fills in: DREAD asks for it before NUMNP is
  // known, and the node codes are passed as null while NODINT is empty.
  const bool prerun = s.run.RUNNO == 1 && s.damp.RDAMP > 0;
  return {"GV2DIP.DAT", INPUT_UNIT, 7, s.run.NUMNP,
          s.NODINT.empty() ? nullptr : &s.NODINT[static_cast<std::size_t>(s.ptr.NODCOD - 1)], prerun ? 0x70U : 0x7CU};
}

// The long long argument lets a sum of counts be tested before it is narrowed to 32 bits.
void check(long long value, long long lo, long long hi, std::string_view name, std::string_view what) {
  solver::input::check_index_in("GV2DIP.DAT", value, lo, hi, name, what);
}

void check_marker(std::string_view line, std::string_view marker, std::string_view where) {
  solver::input::check_marker_in("GV2DIP.DAT", line, marker, where);
}

void refuse(std::string_view text) { solver::input::input_error(" GV2DIP.DAT: " + std::string(text)); }

void read_guarded(const std::function<void()>& body) { solver::input::read_guarded_in("GV2DIP.DAT", INPUT_UNIT, body); }

// Copies the points and weights of one integration family on -1 to 1: mode 0 Gauss, mode 1 equally
// spaced points with both ends, mode 2 the midpoints of equal strips. The first three rows hold 2,
// 3 and 4 points, padded with zeros. Row 4 of mode 0 is the 3-point Gauss rule with the two ends
// added at zero weight.
void SELINT(BEAMDAT& b, int mode) {
  using Table = std::array<std::array<float, 5>, 5>;
  static constexpr Table XI[3] = {
      {{{-0.57735f, 0.57735f, 0, 0, 0},
        {-0.774596f, 0, 0.774596f, 0, 0},
        {-0.861136f, -0.339981f, 0.339981f, 0.861136f, 0},
        {-1, -0.774596f, 0, 0.774596f, 1},
        {-0.906179f, -0.538469f, 0, 0.538469f, 0.906179f}}},
      {{{-1, 1, 0, 0, 0}, {-1, 0, 1, 0, 0}, {-1, -0.333333f, 0.333333f, 1, 0}, {-1, -0.5f, 0, 0.5f, 1}, {0, 0, 0, 0, 0}}},
      {{{-0.5f, 0.5f, 0, 0, 0},
        {-0.666667f, 0, 0.666667f, 0, 0},
        {-0.75f, -0.25f, 0.25f, 0.75f, 0},
        {-0.8f, -0.4f, 0, 0.4f, 0.8f},
        {0, 0, 0, 0, 0}}}};
  // The weights of a filled row add up to 2, the length of the interval, to rounding: 0.25 + 0.75
  // + 0.75 + 0.25 in the 4-point row of mode 1. A changed row has to keep that sum and the order
  // of its points in XI.
  static constexpr Table WT[3] = {
      {{{1, 1, 0, 0, 0},
        {0.555555f, 0.888888f, 0.555555f, 0, 0},
        {0.347854f, 0.652145f, 0.652145f, 0.347854f, 0},
        {0, 0.555555f, 0.888888f, 0.555555f, 0},
        {0.236926f, 0.478628f, 0.568888f, 0.478628f, 0.236926f}}},
      {{{1, 1, 0, 0, 0},
        {0.333333f, 1.333333f, 0.333333f, 0, 0},
        {0.25f, 0.75f, 0.75f, 0.25f, 0},
        {0.155556f, 0.711111f, 0.266667f, 0.711111f, 0.155556f},
        {0, 0, 0, 0, 0}}},
      {{{1, 1, 0, 0, 0},
        {0.666667f, 0.666667f, 0.666667f, 0, 0},
        {0.5f, 0.5f, 0.5f, 0.5f, 0},
        {0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
        {0, 0, 0, 0, 0}}}};
  // Any other mode leaves the tables in b as they were.
  if (mode < 0 || mode > 2) return;
  b.BXI = XI[mode];
  b.BWT = WT[mode];
}

// Reads the control records strictly in file order and fills the run, step, load, stage, damping
// and eigen data. Many records exist only when an earlier flag or count asks for them, so each
// condition must match what the file holds; a read too many or too few shifts everything after it.
// Counts are checked before they size a list or bound a loop, and limits that need a later record,
// such as NUMNP0 against NUMNP, are tested once that record is in.
void DREAD(Gruv2D& s) {
  RUNCTL& r = s.run;
  STEPCT& st = s.step;
  LOADBC& l = s.load;
  STAGEC& sg = s.stage;
  DAMPNG& dp = s.damp;
  if (!fio::exists("GV2DIP.DAT"))
    runctl::fatal(" THE SOLVER INPUT GV2DIP.DAT IS MISSING IN THE JOB FOLDER\n (THE PRE-PROCESSOR WRITES IT)", false);
  fio::open(INPUT_UNIT, "GV2DIP.DAT", fio::Status::Old);
  fio::open(ELEMENT_UNIT, "F3.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  fio::open(10, "F10.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  fio::open(11, "F11.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  // A block whose flag is off has no head in the file, so its counts must start cleared for the
  // checks after C20 and for whatever uses the counts later.
  l.CNF = {}, l.VEL = {}, l.DIS = {}, l.ACC = {};

  const auto a1 = records::read<g2::Precision>(INPUT_UNIT);
  r.IBATCH = a1.ibatch, r.IOPTDB = a1.ioptdb != 0 ? 1 : 0, r.IMASS = a1.imass;
  // The titles are kept to their first 49 characters.
  std::string t1 = records::read<g2::Title>(INPUT_UNIT).title.substr(0, 49);
  std::string t2 = records::read<g2::Title>(INPUT_UNIT).title.substr(0, 49);
  t1.resize(49, ' ');
  t2.resize(49, ' ');
  fio::lwrite(fio::CONSOLE, "   ");
  fio::lwrite(fio::CONSOLE, " G R U V - 2D (5.20)  Program is running  - - - ");
  fio::fwrite(fio::CONSOLE, "(A49)", t1);
  fio::fwrite(fio::CONSOLE, "(A49)", t2);
  r.TITLE1 = title80(t1);
  r.TITLE2 = title80(t2);

  const auto a4 = records::read<g2::Analysis>(INPUT_UNIT);
  r.IANAL = a4.ianal, r.ISTRIN = a4.istrin, r.ISTYP = a4.istyp, r.NLNR = a4.nlnr, r.ICOMPG = a4.icompg;
  r.NSYM = a4.nsym, r.IUPDG = a4.iupdg;
  const auto a5 = records::read<g2::Counts>(INPUT_UNIT);
  r.NINVEL = a5.ninvel, r.INTSW = a5.intsw, l.NRAMP = a5.nramp, r.NACT = a5.nact, r.NTRUSS = a5.ntruss;
  sg.NSWCL = a5.iswcyc, r.IJNTE = a5.ijnte, r.NODVIS = a5.nodvis;
  const auto a6 = records::read<g2::Sizes>(INPUT_UNIT);
  r.NBEAM = a6.nbeam, l.NACC = a6.nacc, s.tstep.NDTTAB = a6.ntstep, st.IRANGE = a6.irngop, st.KRANGE = a6.krngop;
  r.NUMEST = a6.numest, r.ISTR5 = a6.istr5, r.NUMNP0 = a6.numnp0;
  const auto a7 = records::read<g2::Blocks>(INPUT_UNIT);
  r.IDISB = a7.idisb, r.ICONF = a7.iconf, r.IVELB = a7.ivelb, r.IBACC = a7.ibacc, r.IPRSW = a7.iprsw;
  s.eig.IEIGM = a7.ieigm;
  const auto a8 = records::read<g2::HalfSpace>(INPUT_UNIT);
  l.IELHPS = a8.ielhps, l.EYB = a8.eyb, l.HSRHO = a8.rho, l.HSVP = a8.vp, l.HSVS = a8.vs;
  const char* c4 = "CONTROL RECORD C4";
  const char* c56 = "CONTROL RECORDS C5 AND C6";
  check(r.NSYM, 0, 2, "NSYM", c4);
  check(r.ISTYP, 1, 4, "ISTYP", c4);
  for (auto [v, n] : {std::pair{r.NINVEL, "NINVEL"}, {r.NACT, "NACT"}, {r.NTRUSS, "NTRUSS"}, {r.NODVIS, "NODVIS"},
                      {r.NBEAM, "NBEAM"}, {l.NACC, "NACC"}, {s.tstep.NDTTAB, "NTSTEP"}, {r.NUMEST, "NUMEST"}})
    count_in_file(v, n, c56);
  // These values do not count records, so the file length sets no limit for them. NUMNP0 gets its
  // upper limit when NUMNP has been read.
  for (auto [v, n] : {std::pair{sg.NSWCL, "ISWCYC"}, {st.IRANGE, "IRNGOP"}, {st.KRANGE, "KRNGOP"}, {r.NUMNP0, "NUMNP0"}})
    not_negative(v, n, c56);

  s.eig.IEIGON = 0;
  // Type 6 is carried on as type 5 with IEIGON set, so the later tests for an eigen analysis need
  // to look for 5 alone. This has to come before the NSTEP check, which type 5 skips.
  if (r.IANAL == 6) r.IANAL = 5, s.eig.IEIGON = 1;
  if (r.IPRSW != 0) r.IPRSW = 1;
  if (r.NBEAM > 0) read_beam_data(s);
  if (r.NTRUSS > 0) {
    fio::open(41, "..\\TRUSS.DAT", fio::Status::Unknown);
    fio::open(42, "..\\T66.DAT", fio::Status::Unknown);
  }

  l.IRESET = 0, l.BFA = l.BFC = 0, l.NRA = l.NRB = 0;
  // Both tables start with a last word of 1 and keep that default when NRA or NRB calls for no
  // table.
  for (auto& e : l.EFAC) e = {0, 0, 0, 0, 0, 1};
  if (l.NRAMP != 0) {
    const auto bf = records::read<g2::BodyForce>(INPUT_UNIT);
    l.IRESET = bf.ireset, l.BFA = bf.bf1, l.BFC = bf.bf2, l.NRA = bf.nra, l.NRB = bf.nrb;
    if (l.NRA > 0) l.EFAC[0] = records::read<g2::Variation>(INPUT_UNIT).table;
    if (l.NRB > 0) l.EFAC[1] = records::read<g2::Variation>(INPUT_UNIT).table;
  }

  // Without a stage switch these words stay zero.
  sg.ADSTG = sg.BDSTG = 0, sg.RDNEW = 0, sg.NMDNEW = 0;
  // NTCNEW is also needed by the IMASS test below: an IMASS above 2 passes when IANAL is 1 and the
  // stage, if there is one, is type 1 as well.
  if (sg.NSWCL != 0) {
    const auto a14 = records::read<g2::StageSwitch>(INPUT_UNIT);
    sg.IRFNEW = a14.irefrm, sg.NTCNEW = a14.ianal, sg.NSYNEW = a14.nsym, sg.DTNEW = a14.dt;
    const auto a15 = records::read<g2::Integration>(INPUT_UNIT);
    const auto& v = a15.values;
    sg.THNEW = v[0], sg.BTNEW = v[1], sg.GMNEW = v[2], sg.CV1NEW = v[3], sg.CV2NEW = v[4];
    sg.FREQ1S = v[5], sg.FREQ3S = v[6], sg.RDNEW = v[7], sg.NMDNEW = a15.nmodes;
    check(sg.NSYNEW, 0, 2, "NSYM OF THE STAGE", "THE STAGE RECORD C11");
    not_negative(sg.NMDNEW, "NMODES OF THE STAGE", "THE STAGE RECORD C11");
    solver::input::check_ratio_in("GV2DIP.DAT", sg.RDNEW, "RDNEW", "THE STAGE RECORD C11");
    // The stage coefficients ADSTG and BDSTG are derived when FREQ1S is positive and FREQ3S is not
    // zero; otherwise they keep the zeros set above.
    if (sg.FREQ1S > 0 && sg.FREQ3S != 0) solver::input::rayleigh_rule(sg.FREQ1S, sg.FREQ3S, sg.ADSTG, sg.BDSTG);
  }
  // The mass routine of IMASS: below 2 single, 2 double precision; a run
  // with masses has no routine for a larger value.
  if (r.IMASS > 2 && (r.IANAL != 1 || (sg.NSWCL != 0 && sg.NTCNEW != 1)))
    refuse("IMASS = " + std::to_string(r.IMASS) + " (CONTROL RECORD C1) IS OUTSIDE 0 TO 2:\n NO MASS ROUTINE FOR A RUN THAT IS NOT STATIC");

  const auto a16 = records::read<g2::Steps>(INPUT_UNIT);
  st.NSTEP = a16.nstep, st.DT = a16.dt, st.IREFRM = a16.irefrm, st.ITMAX = a16.itmax, st.ICONV = a16.kconv;
  st.TOLER = a16.toler, st.XSCALE = a16.cscale, st.PATM = a16.patm, st.RELAXF = a16.relaxf;
  solver::input::step_defaults(st);
  // Outside an eigen analysis the run is its NSTEP cycles: with none it
  // computes nothing.
  if (r.IANAL != 5) check(st.NSTEP, 1, solver::input::MAX_STEPS, "NSTEP", "CONTROL RECORD C12");

  if (s.tstep.NDTTAB != 0) solver::input::READNDT(gv2dip(s), s.tstep, st.DT);
  solver::input::read_range_tables(gv2dip(s), st);

  const auto a20 = records::read<g2::ModelSizes>(INPUT_UNIT);
  r.NUMNP = a20.numnp, r.NCONT = a20.ncont, r.NTNC = a20.ntnc, r.NMATD = a20.nmatd, r.NSTRES = a20.nstres;
  r.NPROPL = a20.npropl, r.NSIDE = a20.nside, r.ITEMP = a20.itemp, r.NTIE = a20.ntie;
  const char* c16 = "CONTROL RECORD C16";
  for (auto [v, n] : {std::pair{r.NUMNP, "NUMNP"}, {r.NCONT, "NCONT"}, {r.NTNC, "NTNC"}, {r.NSIDE, "NSIDE"},
                      {r.NTIE, "NTIE"}})
    count_in_file(v, n, c16);
  not_negative(r.NMATD, "NMATD", c16);
  check(r.NSTRES, 1, INT_MAX32, "NSTRES", c16);
  // The corners, the DMATC record with incompatible modes or plane stress,
  // and the records of the mode words.
  r.NXSTR = (r.ISTR5 != 0 || r.ISTYP == 1) ? 5 : 4;
  // NSTRES has passed its check by now, as mode_records works from it. With ISTR5 0, ISTYP 2 gives
  // 4 records and ISTYP 1 gives 5; with ISTR5 set, the mode records come on top of 5.
  if (r.ISTR5 != 0) r.NXSTR += solver::plane::continuum::mode_records(r.NSTRES);
  // Lower and upper limit are the same, so this demands the exact property count the records are
  // laid out for. A model without continuum elements is exempt.
  if (r.NCONT > 0) check(r.NPROPL, g2::NPROPL, g2::NPROPL, "NPROPL", c16);
  check(r.NUMNP0, 0, r.NUMNP, "NUMNP0 (CONTROL RECORD C6)", "THE NODE COUNT OF C16");
  // The sum is formed in 64 bits because three counts that each fit 32 bits can exceed them
  // together. It is narrowed to NUMEL after the check.
  const long long numel = static_cast<long long>(r.NCONT) + r.NBEAM + r.NTRUSS;
  count_in_file(numel, "NUMEL = NCONT + NBEAM + NTRUSS", "CONTROL RECORDS C5, C6 AND C16");
  // For example, NUMNP0 100 with NUMNP 160 gives 1, and equal numbers give 0.
  r.IMIDN = r.NUMNP0 < r.NUMNP ? 1 : 0;
  r.NUMEL = static_cast<std::int32_t>(numel);

  if (r.IDISB > 0) {
    // This head has no time mode, step or function type, so those words of DIS keep their cleared
    // values.
    const auto a21 = records::read<g2::DisplacementHead>(INPUT_UNIT);
    l.DIS.NUM = a21.ndisb, l.DIS.NUMLH = a21.nhdis, l.DIS.NUMSP = a21.npdis, l.DIS.TSHIFT = a21.tsdis;
    l.DIS.TSCALE = a21.tfdis;
  }
  if (r.ICONF > 0) {
    history_head(records::read<g2::HistoryHead>(INPUT_UNIT), l.CNF, "THE FORCE HEAD (C18)");
    // For a function history the point count from the file is replaced by 5, before block_counts
    // tests it and before it can size anything.
    if (l.CNF.NUM != 0 && l.CNF.IFUNC != 0) l.CNF.NUMSP = 5;
  }
  if (r.IVELB > 0) {
    history_head(records::read<g2::HistoryHead>(INPUT_UNIT), l.VEL, "THE VELOCITY HEAD (C19)");
    if (l.VEL.NUM != 0 && l.VEL.IFUNC != 0) l.VEL.NUMSP = 5;
  }
  // The count of C6 is set aside and NACC is taken anew from the C20 head. With IBACC 0 there is
  // no head and NACC is 0, so a C6 value of 2 is refused.
  const int nacc_c6 = l.NACC;
  l.NACC = 0;
  if (r.IBACC > 0) {
    history_head(records::read<g2::HistoryHead>(INPUT_UNIT), l.ACC, "THE BASE-ACCELERATION HEAD (C20)");
    l.NACC = l.ACC.NUM;
    if (l.ACC.IFUNC != 0) l.ACC.NUMSP = 5;
  }
  if (l.NACC != nacc_c6)
    refuse("NACC = " + std::to_string(nacc_c6) + " OF CONTROL RECORD C6 DIFFERS FROM\n THE " + std::to_string(l.NACC) +
           " RECORDS OF THE BASE-ACCELERATION HEAD (C20)");
  block_counts(l.DIS, "THE DISPLACEMENT HEAD (C17)");
  block_counts(l.CNF, "THE FORCE HEAD (C18)");
  block_counts(l.VEL, "THE VELOCITY HEAD (C19)");
  block_counts(l.ACC, "THE BASE-ACCELERATION HEAD (C20)");

  l.NPRT = records::read<g2::Count>(INPUT_UNIT).n;
  count_in_file(l.NPRT, "NPRT", "THE PRINT-TIME RECORD (C21)");
  for (auto [u, name] : {std::pair{21, "..\\CONTSS.DAT"}, {210, "..\\CONTSSN.DAT"}, {8, "..\\DISPLT.DAT"}})
    fio::open(u, name, fio::Status::Unknown);
  // The list is sized from the checked count, and the record below borrows that size to know how
  // many times to read.
  l.PRTIM.assign(static_cast<std::size_t>(l.NPRT), 0.0f);
  if (l.NPRT > 0) {
    g2::OutputTimes t;
    t.times.assign(l.PRTIM.size(), 0.0f);
    records::read(INPUT_UNIT, t);
    l.PRTIM = std::move(t.times);
  }

  const auto a27 = records::read<g2::HistoryLists>(INPUT_UNIT);
  l.NTHEL = a27.nthel, l.NTHND = a27.nthnd, l.ITHINT = a27.ithint;
  count_in_file(l.NTHEL, "NTHEL", "THE HISTORY RECORD (C22)");
  count_in_file(l.NTHND, "NTHND", "THE HISTORY RECORD (C22)");
  // Lists left from an earlier read are dropped, since a zero count skips the fill below.
  l.THEL.clear(), l.THND.clear();
  if (l.NTHEL > 0) {
    fio::open(13, "..\\THSTR.DAT", fio::Status::Unknown);
    l.THEL = number_list(l.NTHEL);
    // The limit is the total over continuum, beam and truss elements, so this check depends on
    // NUMEL having been formed from C5, C6 and C16.
    for (int e : l.THEL) check(e, 1, r.NUMEL, "HISTORY ELEMENT", "THE ELEMENT HISTORY LIST (C22)");
  }
  if (l.NTHND > 0) {
    fio::open(14, "..\\THDIS.DAT", fio::Status::Unknown);
    l.THND = number_list(l.NTHND);
    for (int n : l.THND) check(n, 1, r.NUMNP, "HISTORY NODE", "THE NODE HISTORY LIST (C22)");
  }

  const auto a30 = records::read<g2::Integration>(INPUT_UNIT);
  const auto& v = a30.values;
  st.THETA = v[0], st.BETA = v[1], st.GAMMA = v[2], st.CVIS1 = v[3], st.CVIS2 = v[4];
  dp.FREQ1 = v[5], dp.FREQ3 = v[6];
  s.eig.NMODE = a30.nmodes;
  not_negative(s.eig.NMODE, "NMODES", "THE INTEGRATION RECORD (C23)");
  // IEIGM came with the block flags; values of 3 and above fall back to 0 before damping_words
  // receives the eigen data.
  if (s.eig.IEIGM >= 3) s.eig.IEIGM = 0;
  solver::input::check_ratio_in("GV2DIP.DAT", v[7], "RD", "THE INTEGRATION RECORD (C23)");
  // This comes last because it takes results of the whole read: the stage data, IANAL after type 6
  // became 5, NSYM and the eigen words. The eighth value of C23, RD, is passed on directly after
  // its ratio check and is not stored here.
  solver::input::damping_words(s.dbg, dp, sg, s.eig, r.RUNNO, v[7], r.IANAL, r.NSYM);
}

}  // namespace solver::plane::input
