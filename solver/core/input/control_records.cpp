// Control records of GV3DIP.DAT, up to the GRUV_NODE line, and the result
// files of the run.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "common/records/gv3dip.h"
#include "common/records/step_tables.h"
#include "runtime/fio/fio.h"
#include "solver/core/input/control_rules.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::input {

namespace gv3dip = records::gv3dip;

namespace {

void count_not_negative(long long v, std::string_view name, std::string_view what) {
  check_index(v, 0, 2147483647LL, name, what);
}

void count_in_file(long long v, std::string_view name, std::string_view what) {
  check_count_in_file("GV3DIP.DAT", INPUT_UNIT, v, name, what);
}

std::string title80(const std::string& t49) {
  std::string t = t49;
  t.resize(80, ' ');
  return t;
}

std::vector<std::int32_t> read_list(int n) {
  gv3dip::NumberList l;
  l.list.assign(static_cast<std::size_t>(n), 0);
  records::read(INPUT_UNIT, l);
  return {l.list.begin(), l.list.end()};
}

void count_record(runctl::BlockCount& b, bool analytic_numsp) {
  const auto c = records::read<gv3dip::HistoryCount>(INPUT_UNIT);
  b.NUM = c.count, b.NUMLH = c.numlh, b.NUMSP = c.numsp, b.ITLIST = c.itlist, b.HDT = c.hdt, b.IFUNC = c.ifunc;
  b.TSHIFT = c.f1, b.TSCALE = c.f2;
  // The analytic form stores five parameters as points 1 to 5, so the table gets five points
  // whatever the record gave. Only the base accelerations ask for it here; DREAD does it for
  // forces and velocities under its own test.
  if (analytic_numsp && b.IFUNC != 0) b.NUMSP = 5;
}

}  // namespace

// Rayleigh coefficients for a damping ratio of 1: with ratio(w) = (a / w + b w) / 2, both w1 and
// w3 give exactly 1. The callers here test that f1 is positive and f3 is not 0 before the call,
// which keeps the divisions defined.
void rayleigh_rule(float f1, float f3, float& a, float& b, float* w3_out) {
  const float w1 = 6.2831855f * f1;
  float w3;
  if (f3 > 0) {
    // A positive f3 is moved up to an odd multiple of f1: f1 = 2 and f3 = 7 give (3.5 - 1) / 2 +
    // 0.99999 = 2.24999, so n = 2 and w3 = 5 w1. Adding 0.99999 and not 1 keeps an exact odd ratio
    // in place: f3 = 3 f1 gives 1.99999, n = 1 and the factor 3.
    const int n = static_cast<int>((f3 / f1 - 1.0f) * 0.5f + 0.99999f);
    w3 = static_cast<float>(2 * n + 1) * w1;
  } else {
    w3 = 6.2831855f * std::fabs(f3);
  }
  a = 2.0f * w1 * w3 / (w1 + w3);
  b = 2.0f / (w1 + w3);
  if (w3_out != nullptr) *w3_out = w3;
}

void READNDT(Gruv3D& s) { READNDT(InputContext{"GV3DIP.DAT", INPUT_UNIT}, s.tstep, s.step.DT); }

// Needs NDTTAB of at least 1, because the first row is looked at after the reads; DREAD skips the
// call when NDTTAB is 0. DT is replaced only when the first row starts at 0, otherwise it keeps
// the value it came with.
void READNDT(const InputContext& in, runctl::TSTEPT& t, float& DT) {
  t.ITDT = records::read<records::TableCount>(in.unit).n;
  t.ROWS.assign(4 * static_cast<std::size_t>(t.NDTTAB), 0.0f);
  for (int r = 0; r < t.NDTTAB; ++r) {
    const auto row = records::read<records::TimeStepRow>(in.unit).row;
    std::copy(row.begin(), row.end(), t.ROWS.begin() + 4 * r);
  }
  t.NDTLST = records::read<records::TableCount>(in.unit).n;
  in.count(t.NDTLST, "NDTLST", "THE TIME-STEP TABLE");
  t.DTLIST.assign(static_cast<std::size_t>(t.NDTLST), 0.0f);
  if (t.NDTLST > 0) {
    records::TimeStepList list;
    list.dtlist.assign(t.DTLIST.size(), 0.0f);
    records::read(in.unit, list);
    t.DTLIST = std::move(list.dtlist);
  }
  t.TFIRST = t.ROWS[0];
  if (t.ROWS[0] != 0.0f) return;
  int r = 1;
  if (t.NDTTAB > 1) {
    const float ts2 = t.ROWS[4];
    // Row 1 holds at the start unless row 2 already applies there. With ITDT not 0, a ts2 above 0
    // keeps row 1. With ITDT = 0, ts2 is cut to a whole number and compared with 1: 5.0 keeps row
    // 1, 1.0 moves on to row 2.
    r = ((t.ITDT != 0 && ts2 > 0) || (t.ITDT == 0 && static_cast<int>(ts2) > 1)) ? 1 : 2;
  }
  const float* row = &t.ROWS[4 * static_cast<std::size_t>(r - 1)];
  const int k = static_cast<int>(row[1]);
  if (k == 0 || k == 1) {
    DT = row[2];
  } else if (k == 2) {
    // Once row[2] is 1 or more, the index is row[3] itself: row[3] = 4 with row[2] = 10 gives
    // entry 4, and with row[2] = 0 entry 3. An index past the end falls back to the last entry;
    // with an empty list it becomes 0 or less, which the check refuses.
    int i = static_cast<int>(row[3]) + std::min(static_cast<int>(row[2]), 1) - 1;
    i = std::min(i, t.NDTLST);
    in.check(i, 1, t.NDTLST, "DTLIST INDEX", "THE TIME-STEP TABLE");
    DT = t.DTLIST[static_cast<std::size_t>(i - 1)];
  } else {
    runctl::fatal(fio::iwrite("(' ITYPE = ',I5,' IS NOT AVAILABLE IN FINDDT ')", k), false);
  }
}

void step_defaults(runctl::STEPCT& st) {
  st.IRFORG = st.IREFRM;
  // Both tests use the value as read, not the one just set. With ICONV = -1, an ITMAX of 0, 1 or 2
  // ends as 2; with another ICONV, 0 or 1 ends as 1.
  const int itmax_read = st.ITMAX;
  if (itmax_read < 2) st.ITMAX = 1;
  if (st.ICONV == -1 && itmax_read < 3) st.ITMAX = 2;
  if (!(st.TOLER > 0)) st.TOLER = 0.001f;
  if (st.XSCALE == 0) st.XSCALE = 1;
  if (st.PATM == 0) st.PATM = 6894.8f;
}

void read_range_tables(const InputContext& in, runctl::STEPCT& st) {
  // IRANGE only says that the table is there; its number of rows stands in the next record. Rows
  // are stored one after another, two words each here and three in KRNG.
  if (st.IRANGE > 0) {
    st.NIRNG = records::read<records::TableCount>(in.unit).n;
    in.count(st.NIRNG, "NIRNG", "THE ITERATION RANGE TABLE");
    st.IRNG.assign(2 * static_cast<std::size_t>(st.NIRNG), 0.0f);
    for (int i = 0; i < st.NIRNG; ++i) {
      const auto rg = records::read<records::Range>(in.unit).range;
      std::copy(rg.begin(), rg.end(), st.IRNG.begin() + 2 * i);
    }
  }
  if (st.KRANGE > 0) {
    st.NKRNG = records::read<records::TableCount>(in.unit).n;
    in.count(st.NKRNG, "NKRNG", "THE RE-FORMATION RANGE TABLE");
    st.KRNG.assign(3 * static_cast<std::size_t>(st.NKRNG), 0.0f);
    for (int i = 0; i < st.NKRNG; ++i) {
      const auto rg = records::read<records::ReformationRange>(in.unit).range;
      std::copy(rg.begin(), rg.end(), st.KRNG.begin() + 3 * i);
    }
  }
}

void damping_words(runctl::TIMDBG& d, runctl::DAMPNG& dp, const runctl::STAGEC& sg, runctl::EIGPAR& eig, int runno,
                   float rd, std::int32_t& ianal, std::int32_t& nsym) {
  dp.RDAMP = rd;
  dp.ADAMP = dp.BDAMP = 0;
  // The frequencies give coefficients only when the ratio read is 0; otherwise ADAMP and BDAMP
  // stay at 0.
  if (dp.RDAMP == 0.0f && dp.FREQ1 > 0 && std::fabs(dp.FREQ3) > 0) {
    float w3 = 0;
    rayleigh_rule(dp.FREQ1, dp.FREQ3, dp.ADAMP, dp.BDAMP, &w3);
    runctl::trace_put(d, 0, " FREQ1  = ", dp.FREQ1);
    runctl::DEB_GL(d, 1);
    runctl::trace_put(d, 0, " FREQ3N = ", w3 / 6.2831855f);
    runctl::DEB_GL(d, 1);
  }
  // Saved before the first run may put the stage's ratio into RDAMP, so RDORG keeps the ratio
  // passed in.
  dp.RDORG = dp.RDAMP;
  if (runno == 1) {
    // A first run without a ratio of its own borrows the ratio, mode count and analysis type of
    // the stage switch.
    if (dp.RDAMP == 0.0f && sg.RDNEW > 0) {
      dp.RDAMP = sg.RDNEW;
      eig.NMODE = sg.NMDNEW;
      ianal = sg.NTCNEW;
    }
    // Tested after the borrowing, so a borrowed ratio counts too. Diagonal storage (2) becomes
    // non-symmetric (1); 0 and 1 stay.
    if (dp.RDAMP > 0 && nsym == 2) nsym = 1;
  }
}

// The reads follow the order of the records in the file, and counts and flags already read decide
// which optional records come next. A read that is moved or left out puts the ones after it out of
// step. Counts are checked before they size a vector.
void DREAD(Gruv3D& s) {
  runctl::RUNCTL& r = s.run;
  runctl::STEPCT& st = s.step;
  runctl::LOADBC& l = s.load;
  runctl::STAGEC& sg = s.stage;
  runctl::DAMPNG& dp = s.damp;
  s.units = runctl::FILUNT{};
  fio::open(INPUT_UNIT, "GV3DIP.DAT", fio::Status::Old);
  fio::open(ELEMENT_UNIT, "F3.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  // Cleared first because an absent block has no count record: its counts then stay 0 instead of
  // keeping values from an earlier call.
  l.CNF = {};
  l.VEL = {};
  l.DIS = {};
  l.ACC = {};

  const auto p1 = records::read<gv3dip::Precision>(INPUT_UNIT);
  // IOPTDB: 0 single precision, any other value double; held as 0 or 1,
  // the value every routine that picks a precision tests.
  r.IBATCH = p1.ibatch, r.IOPTDB = p1.ioptdb != 0 ? 1 : 0, r.IMASDB = p1.imasdb;
  // The titles are kept to their first 49 characters.
  std::string t1 = records::read<gv3dip::Title>(INPUT_UNIT).title.substr(0, 49);
  std::string t2 = records::read<gv3dip::Title>(INPUT_UNIT).title.substr(0, 49);
  t1.resize(49, ' ');
  t2.resize(49, ' ');
  fio::lwrite(fio::CONSOLE, "  ");
  fio::lwrite(fio::CONSOLE, " Program is running ... ");
  fio::fwrite(fio::CONSOLE, "(A49)", t1);
  fio::fwrite(fio::CONSOLE, "(A49)", t2);
  r.TITLE1 = title80(t1);
  r.TITLE2 = title80(t2);

  const auto a4 = records::read<gv3dip::Analysis>(INPUT_UNIT);
  r.IRCW1 = a4.runctl1, r.IRCW2 = a4.runctl2, r.IANAL = a4.ianal, r.INISTR = a4.inistr, r.ISHAXS = a4.ishaxs;
  r.NLNR = a4.nlnr, r.ICOMPG = a4.icompg, r.NSYM = a4.nsym, r.IDENS = a4.idens;
  // NSYM chooses the matrix storage: 0 symmetric, 1 non-symmetric, 2 diagonal.
  check_index(r.NSYM, 0, 2, "NSYM", "CONTROL RECORD 4");
  const auto c5 = records::read<gv3dip::Counts>(INPUT_UNIT);
  r.NIVEL = c5.nivel, r.IACTW = c5.iactw, l.NRAMP = c5.nramp, r.NACT = c5.nact, r.NTRUSS = c5.ntruss;
  sg.NSWCL = c5.nswcl, r.IRENUM = c5.irenum, r.NODVIS = c5.nodvis;
  const auto s6 = records::read<gv3dip::Sizes>(INPUT_UNIT);
  r.NBEAM = s6.nbeam, l.NBACC = s6.nbacc, s.tstep.NDTTAB = s6.ndttab, st.IRANGE = s6.irange, st.KRANGE = s6.krange;
  r.NUMEST = s6.numest, r.ISTW10 = s6.istw10, r.NUMNPU = s6.numnpu;
  const auto b7 = records::read<gv3dip::Blocks>(INPUT_UNIT);
  r.NDISB = b7.ndisb, r.NCONF = b7.nconf, r.NVELB = b7.nvelb, r.NACCB = b7.naccb, r.IPRNT = b7.iprnt;
  s.eig.IEIGM = b7.ieigm;
  const auto h8 = records::read<gv3dip::HalfSpace>(INPUT_UNIT);
  l.IELHPS = h8.ielhps, l.EYB = h8.eyb, l.HSPV1 = h8.hspv1, l.HSPV2 = h8.hspv2, l.HSPV3 = h8.hspv3;
  for (auto [v, n] : {std::pair{r.NIVEL, "NIVEL"}, {r.NACT, "NACT"}, {r.NTRUSS, "NTRUSS"}, {r.NODVIS, "NODVIS"}})
    count_in_file(v, n, "CONTROL RECORD 5");
  count_not_negative(sg.NSWCL, "NSWCL", "CONTROL RECORD 5");
  // |NRAMP| is the ramp length: the most negative integer has no magnitude.
  if (l.NRAMP == std::numeric_limits<std::int32_t>::min())
    input_error(" GV3DIP.DAT: NRAMP = " + std::to_string(l.NRAMP) + " IN CONTROL RECORD 5\n GIVES NO RAMP LENGTH");
  for (auto [v, n] : {std::pair{r.NBEAM, "NBEAM"}, {l.NBACC, "NBACC"}, {s.tstep.NDTTAB, "NDTTAB"}})
    count_in_file(v, n, "CONTROL RECORD 6");
  for (auto [v, n] : {std::pair{st.IRANGE, "IRANGE"}, {st.KRANGE, "KRANGE"}}) count_not_negative(v, n, "CONTROL RECORD 6");
  check_index(r.NUMEST, 0, 3000, "NUMEST", "CONTROL RECORD 6");

  // Normalisation after record 8.
  s.eig.IEIGON = 0;
  // 6 is folded into 5 with IEIGON set, so the later test for an eigen analysis need only look for
  // 5.
  if (r.IANAL == 6) r.IANAL = 5, s.eig.IEIGON = 1;
  if (r.IPRNT != 0) r.IPRNT = 1;
  r.NSTBAS = r.ISTW10 != 0 ? 10 : 8;
  if (r.NBEAM > 0) {
    fio::open(31, "..\\BEAMSF.DAT", fio::Status::Unknown);
    fio::open(34, "..\\T6.DAT", fio::Status::Unknown);
  }
  if (r.NTRUSS > 0) {
    fio::open(41, "..\\TRUSS.DAT", fio::Status::Unknown);
    fio::open(42, "..\\T66.DAT", fio::Status::Unknown);
  }
  l.IGRAV = 0, l.GX = l.GY = l.GZ = 0, l.LHGX = l.LHGY = l.LHGZ = 0;
  for (auto& e : l.EFAC) e = {0, 0, 0, 0, 0, 1};

  if (l.NRAMP != 0) {
    const auto g = records::read<gv3dip::Gravity>(INPUT_UNIT);
    l.IGRAV = g.igrav, l.GX = g.gx, l.GY = g.gy, l.GZ = g.gz, l.LHGX = g.lhgx, l.LHGY = g.lhgy, l.LHGZ = g.lhgz;
    const int lh[3] = {l.LHGX, l.LHGY, l.LHGZ};
    // A direction has a factor record only when its history number is positive, and the records
    // come in the order x, y, z. With LHGX = 0, LHGY = 2 and LHGZ = 0 a single record follows and
    // fills EFAC[1]; the others keep the default set above.
    for (int i = 0; i < 3; ++i)
      if (lh[i] > 0) l.EFAC[static_cast<std::size_t>(i)] = records::read<gv3dip::ElevationFactor>(INPUT_UNIT).factor;
  }
  sg.ADSTG = sg.BDSTG = 0;
  if (sg.NSWCL != 0) {
    const auto t10 = records::read<gv3dip::Stage>(INPUT_UNIT);
    sg.IRFNEW = t10.irfnew, sg.NTCNEW = t10.ntcnew, sg.NSYNEW = t10.nsynew, sg.DTNEW = t10.dtnew;
    check_index(sg.NSYNEW, 0, 2, "NSYNEW", "CONTROL RECORD 10 (THE STAGE SWITCH)");
    const auto i10 = records::read<gv3dip::StageIntegration>(INPUT_UNIT);
    sg.THNEW = i10.thnew, sg.BTNEW = i10.btnew, sg.GMNEW = i10.gmnew, sg.CV1NEW = i10.cv1new, sg.CV2NEW = i10.cv2new;
    sg.FREQ1S = i10.freq1, sg.FREQ3S = i10.freq3, sg.RDNEW = i10.rdnew, sg.NMDNEW = i10.nmdnew;
    check_ratio_in("GV3DIP.DAT", sg.RDNEW, "RDNEW", "CONTROL RECORD 10 (THE STAGE SWITCH)");
    if (sg.FREQ1S > 0 && std::fabs(sg.FREQ3S) > 0) rayleigh_rule(sg.FREQ1S, sg.FREQ3S, sg.ADSTG, sg.BDSTG);
  }
  const auto k11 = records::read<gv3dip::Steps>(INPUT_UNIT);
  st.NSTEP = k11.nstep, st.DT = k11.dt, st.IREFRM = k11.irefrm, st.ITMAX = k11.itmax, st.ICONV = k11.iconv;
  st.TOLER = k11.toler, st.XSCALE = k11.xscale, st.PATM = k11.patm, st.RELAXF = k11.relaxf;
  step_defaults(st);
  // Outside an eigen analysis the run is its NSTEP cycles: with none it
  // computes nothing.
  if (r.IANAL != 5) check_index(st.NSTEP, 1, MAX_STEPS, "NSTEP", "CONTROL RECORD 11");

  // Has to come after record 11, because the table may replace the DT just read from it.
  if (s.tstep.NDTTAB != 0) READNDT(s);
  read_range_tables(InputContext{"GV3DIP.DAT", INPUT_UNIT}, st);

  const auto m15 = records::read<gv3dip::ModelSizes>(INPUT_UNIT);
  r.NUMNP = m15.numnp, r.NCONT = m15.ncont, r.NMATS = m15.nmats, r.NMATD = m15.nmatd, r.NPTEL = m15.nptel;
  r.NPROPL = m15.npropl, r.NSKEW = m15.nskew, r.NTEMP = m15.ntemp, r.NPAIR = m15.npair;
  const char* rec15 = "CONTROL RECORD 15 (THE MODEL COUNTS)";
  for (auto [v, n] : {std::pair{r.NUMNP, "NUMNP"}, {r.NCONT, "NCONT"}, {r.NMATS, "NMATS"}, {r.NPAIR, "NPAIR"}})
    count_in_file(v, n, rec15);
  for (auto [v, n] : {std::pair{r.NMATD, "NMATD"}, {r.NPTEL, "NPTEL"}, {r.NSKEW, "NSKEW"}}) count_not_negative(v, n, rec15);
  if (r.NMATS > 0) check_index(r.NPROPL, 133, 133, "NPROPL", rec15);
  r.IMIDND = r.NUMNPU < r.NUMNP ? 1 : 0;
  // Summed in 64 bits: three counts that each fit 32 bits can add up to more than 2147483647, and
  // the check has to see the true sum before it is narrowed.
  const long long numel = static_cast<long long>(r.NCONT) + r.NBEAM + r.NTRUSS;
  count_in_file(numel, "NUMEL = NCONT + NBEAM + NTRUSS", "CONTROL RECORDS 5, 6 AND 15");
  r.NUMEL = static_cast<std::int32_t>(numel);

  if (r.NDISB > 0) {
    const auto d16 = records::read<gv3dip::DisplacementCount>(INPUT_UNIT);
    // This record sets no ITLIST, HDT or IFUNC; they stay as cleared above, and read_histories
    // does not look at them for displacements.
    l.DIS.NUM = d16.count, l.DIS.NUMLH = d16.numlh, l.DIS.NUMSP = d16.numsp, l.DIS.TSHIFT = d16.f1;
    l.DIS.TSCALE = d16.f2;
  }
  if (r.NCONF > 0) count_record(l.CNF, false);
  if (r.NVELB > 0) count_record(l.VEL, false);
  // Five points make room for the five analytic parameters, but only when the block has records.
  // Without them NUMSP stays as read, which is why read_histories copies min(5, NUMSP) parameters.
  if (r.NCONF > 0 && l.CNF.IFUNC != 0 && l.CNF.NUM != 0) l.CNF.NUMSP = 5;
  if (r.NVELB > 0 && l.VEL.IFUNC != 0 && l.VEL.NUM != 0) l.VEL.NUMSP = 5;
  if (r.NACCB > 0) {
    count_record(l.ACC, true);
    l.ACC.NUM = l.NBACC;
  }
  for (auto [b, what] : {std::pair{&l.DIS, "CONTROL RECORD 16 (DISPLACEMENT COUNTS)"}, {&l.CNF, "CONTROL RECORD 17 (FORCE COUNTS)"},
                          {&l.VEL, "CONTROL RECORD 18 (VELOCITY COUNTS)"}, {&l.ACC, "CONTROL RECORD 19 (BASE ACCELERATION COUNTS)"}}) {
    count_in_file(b->NUM, "RECORD COUNT", what);
    count_in_file(b->NUMLH, "NUMLH", what);
    count_in_file(b->NUMSP, "NUMSP", what);
  }

  r.NTIME = records::read<gv3dip::TimeCount>(INPUT_UNIT).ntime;
  count_in_file(r.NTIME, "NTIME", "CONTROL RECORD 20 (THE OUTPUT TIMES)");
  for (auto [u, name] : {std::pair{21, "..\\CONTSS.DAT"}, {210, "..\\CONTSSN.DAT"}, {22, "..\\SHELSF.DAT"},
                         {23, "..\\SHELSM.DAT"}, {230, "..\\SHELSMN.DAT"}, {231, "..\\SHELRB.DAT"}, {8, "..\\DISPLT.DAT"}})
    fio::open(u, name, fio::Status::Unknown);
  r.TIMLST.assign(static_cast<std::size_t>(r.NTIME), 0.0f);
  if (r.NTIME > 0) {
    gv3dip::OutputTimes t20;
    t20.timlst.assign(r.TIMLST.size(), 0.0f);
    records::read(INPUT_UNIT, t20);
    r.TIMLST = std::move(t20.timlst);
  }

  const auto h21 = records::read<gv3dip::HistoryLists>(INPUT_UNIT);
  r.NTHEL = h21.nthel, r.NTHND = h21.nthnd, r.NTHINT = h21.nthint;
  count_in_file(r.NTHEL, "NTHEL", "CONTROL RECORD 21 (THE HISTORY LISTS)");
  count_in_file(r.NTHND, "NTHND", "CONTROL RECORD 21 (THE HISTORY LISTS)");
  r.THEL.assign(static_cast<std::size_t>(r.NTHEL), 0);
  r.THND.assign(static_cast<std::size_t>(r.NTHND), 0);
  if (r.NTHEL > 0) {
    fio::open(13, "..\\THSTR.DAT", fio::Status::Unknown);
    r.THEL = read_list(r.NTHEL);
    for (int e : r.THEL) check_index(e, 1, r.NUMEL, "HISTORY ELEMENT", "THE ELEMENT HISTORY LIST");
  }
  if (r.NTHND > 0) {
    fio::open(14, "..\\THDIS.DAT", fio::Status::Unknown);
    r.THND = read_list(r.NTHND);
    for (int n : r.THND) check_index(n, 1, r.NUMNP, "HISTORY NODE", "THE NODE HISTORY LIST");
  }

  const auto i22 = records::read<gv3dip::Integration>(INPUT_UNIT);
  st.THETA = i22.theta, st.BETA = i22.beta, st.GAMMA = i22.gamma, st.CVIS1 = i22.cvis1, st.CVIS2 = i22.cvis2;
  dp.FREQ1 = i22.freq1, dp.FREQ3 = i22.freq3, s.eig.NMODE = i22.nmode;
  if (s.eig.IEIGM > 2) s.eig.IEIGM = 0;
  check_ratio_in("GV3DIP.DAT", i22.rdamp, "RDAMP", "CONTROL RECORD 22");
  // Comes last, since it needs the stage data and both frequencies in place and may overwrite
  // NMODE, IANAL and NSYM for the first run.
  damping_words(s.dbg, dp, sg, s.eig, r.RUNNO, i22.rdamp, r.IANAL, r.NSYM);
}

}  // namespace solver::input
