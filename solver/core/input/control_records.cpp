// Control records of GV3DIP.DAT, up to the GRUV_NODE line, and the result
// files of the run.
#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::input {

namespace {

void count_not_negative(long long v, std::string_view name, std::string_view what) {
  check_index(v, 0, 2147483647LL, name, what);
}

std::string title80(const std::string& t49) {
  std::string t = t49;
  t.resize(80, ' ');
  return t;
}

// Rayleigh pair per unit damping ratio from the two frequencies.
void rayleigh(float f1, float f3, float& a, float& b, float* w3_out) {
  const float w1 = 6.2831855f * f1;
  float w3;
  if (f3 > 0) {
    const int n = static_cast<int>((f3 / f1 - 1.0f) * 0.5f + 0.99999f);
    w3 = static_cast<float>(2 * n + 1) * w1;
  } else {
    w3 = 6.2831855f * std::fabs(f3);
  }
  a = 2.0f * w1 * w3 / (w1 + w3);
  b = 2.0f / (w1 + w3);
  if (w3_out != nullptr) *w3_out = w3;
}

void count_record(runctl::BlockCount& b, bool analytic_numsp) {
  fio::lread(INPUT_UNIT, b.NUM, b.NUMLH, b.NUMSP, b.ITLIST, b.HDT, b.IFUNC, b.TSHIFT, b.TSCALE);
  if (analytic_numsp && b.IFUNC != 0) b.NUMSP = 5;
}

}  // namespace

void READNDT(Gruv3D& s) {
  runctl::TSTEPT& t = s.tstep;
  fio::lread(INPUT_UNIT, t.ITDT);
  t.ROWS.assign(4 * static_cast<std::size_t>(t.NDTTAB), 0.0f);
  for (int r = 0; r < t.NDTTAB; ++r) fio::lread(INPUT_UNIT, fio::arr(&t.ROWS[4 * static_cast<std::size_t>(r)], 4));
  fio::lread(INPUT_UNIT, t.NDTLST);
  count_not_negative(t.NDTLST, "NDTLST", "THE TIME-STEP TABLE");
  t.DTLIST.assign(static_cast<std::size_t>(t.NDTLST), 0.0f);
  if (t.NDTLST > 0) fio::lread(INPUT_UNIT, t.DTLIST);
  t.TFIRST = t.ROWS[0];
  if (t.ROWS[0] != 0.0f) return;
  int r = 1;
  if (t.NDTTAB > 1) {
    const float ts2 = t.ROWS[4];
    r = ((t.ITDT != 0 && ts2 > 0) || (t.ITDT == 0 && static_cast<int>(ts2) > 1)) ? 1 : 2;
  }
  const float* row = &t.ROWS[4 * static_cast<std::size_t>(r - 1)];
  const int k = static_cast<int>(row[1]);
  if (k == 0 || k == 1) {
    s.step.DT = row[2];
  } else if (k == 2) {
    int i = static_cast<int>(row[3]) + std::min(static_cast<int>(row[2]), 1) - 1;
    i = std::min(i, t.NDTLST);
    check_index(i, 1, t.NDTLST, "DTLIST INDEX", "THE TIME-STEP TABLE");
    s.step.DT = t.DTLIST[static_cast<std::size_t>(i - 1)];
  } else {
    runctl::fatal(fio::iwrite("(' ITYPE = ',I5,' IS NOT AVAILABLE IN FINDDT ')", k), false);
  }
}

void DREAD(Gruv3D& s) {
  runctl::RUNCTL& r = s.run;
  runctl::STEPCT& st = s.step;
  runctl::LOADBC& l = s.load;
  runctl::STAGEC& sg = s.stage;
  runctl::DAMPNG& dp = s.damp;
  s.units = runctl::FILUNT{};
  fio::open(INPUT_UNIT, "GV3DIP.DAT", fio::Status::Old);
  fio::open(ELEMENT_UNIT, "F3.TMP", fio::Status::Unknown, fio::Form::Unformatted);
  l.CNF = {};
  l.VEL = {};
  l.DIS = {};
  l.ACC = {};

  int skipped = 0;
  fio::lread(INPUT_UNIT, r.IBATCH, skipped, r.IOPTDB, r.IMASDB);
  std::string t1(49, ' '), t2(49, ' ');
  fio::fread(INPUT_UNIT, "(A49)", t1);
  fio::fread(INPUT_UNIT, "(A49)", t2);
  fio::lwrite(fio::CONSOLE, "  ");
  fio::lwrite(fio::CONSOLE, " Program is running ... ");
  fio::fwrite(fio::CONSOLE, "(A49)", t1);
  fio::fwrite(fio::CONSOLE, "(A49)", t2);
  r.TITLE1 = title80(t1);
  r.TITLE2 = title80(t2);

  fio::lread(INPUT_UNIT, r.IRCW1, r.IRCW2, r.IANAL, r.INISTR, r.ISHAXS, r.NLNR, r.ICOMPG, r.NSYM, r.IDENS);
  fio::lread(INPUT_UNIT, r.NIVEL, r.IACTW, l.NRAMP, r.NACT, r.NTRUSS, sg.NSWCL, r.IRENUM, r.NODVIS);
  fio::lread(INPUT_UNIT, r.NBEAM, l.NBACC, s.tstep.NDTTAB, st.IRANGE, st.KRANGE, r.NUMEST, r.ISTW10, r.NUMNPU);
  fio::lread(INPUT_UNIT, r.NDISB, r.NCONF, r.NVELB, r.NACCB, r.IPRNT, s.eig.IEIGM);
  fio::lread(INPUT_UNIT, l.IELHPS, l.EYB, l.HSPV1, l.HSPV2, l.HSPV3);
  const char* rec57 = "THE CONTROL RECORDS 5 TO 7";
  for (auto [v, n] : {std::pair{r.NIVEL, "NIVEL"}, {r.NACT, "NACT"}, {r.NTRUSS, "NTRUSS"}, {r.NODVIS, "NODVIS"},
                      {r.NBEAM, "NBEAM"}, {l.NBACC, "NBACC"}, {s.tstep.NDTTAB, "NDTTAB"}, {st.IRANGE, "IRANGE"},
                      {st.KRANGE, "KRANGE"}})
    count_not_negative(v, n, rec57);
  check_index(r.NUMEST, 0, 3000, "NUMEST", rec57);

  // Normalisation after record 8.
  s.eig.IEIGON = 0;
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
    fio::lread(INPUT_UNIT, l.IGRAV, l.GX, l.GY, l.GZ, l.LHGX, l.LHGY, l.LHGZ);
    const int lh[3] = {l.LHGX, l.LHGY, l.LHGZ};
    for (int i = 0; i < 3; ++i)
      if (lh[i] > 0) fio::lread(INPUT_UNIT, fio::arr(l.EFAC[static_cast<std::size_t>(i)].data(), 6));
  }
  sg.ADSTG = sg.BDSTG = 0;
  if (sg.NSWCL != 0) {
    fio::lread(INPUT_UNIT, sg.IRFNEW, sg.NTCNEW, sg.NSYNEW, sg.DTNEW);
    fio::lread(INPUT_UNIT, sg.THNEW, sg.BTNEW, sg.GMNEW, sg.CV1NEW, sg.CV2NEW, sg.FREQ1S, sg.FREQ3S, sg.RDNEW,
               sg.NMDNEW);
    if (sg.FREQ1S > 0 && std::fabs(sg.FREQ3S) > 0) rayleigh(sg.FREQ1S, sg.FREQ3S, sg.ADSTG, sg.BDSTG, nullptr);
  }
  fio::lread(INPUT_UNIT, st.NSTEP, st.DT, st.IREFRM, st.ITMAX, st.ICONV, st.TOLER, st.XSCALE, st.PATM, st.RELAXF);
  st.IRFORG = st.IREFRM;
  const int itmax_read = st.ITMAX;
  if (itmax_read < 2) st.ITMAX = 1;
  if (st.ICONV == -1 && itmax_read < 3) st.ITMAX = 2;
  if (!(st.TOLER > 0)) st.TOLER = 0.001f;
  if (st.XSCALE == 0) st.XSCALE = 1;
  if (st.PATM == 0) st.PATM = 6894.8f;

  if (s.tstep.NDTTAB != 0) READNDT(s);
  if (st.IRANGE > 0) {
    fio::lread(INPUT_UNIT, st.NIRNG);
    count_not_negative(st.NIRNG, "NIRNG", "THE ITERATION RANGE TABLE");
    st.IRNG.assign(2 * static_cast<std::size_t>(st.NIRNG), 0.0f);
    for (int i = 0; i < st.NIRNG; ++i) fio::lread(INPUT_UNIT, fio::arr(&st.IRNG[2 * static_cast<std::size_t>(i)], 2));
  }
  if (st.KRANGE > 0) {
    fio::lread(INPUT_UNIT, st.NKRNG);
    count_not_negative(st.NKRNG, "NKRNG", "THE RE-FORMATION RANGE TABLE");
    st.KRNG.assign(3 * static_cast<std::size_t>(st.NKRNG), 0.0f);
    for (int i = 0; i < st.NKRNG; ++i) fio::lread(INPUT_UNIT, fio::arr(&st.KRNG[3 * static_cast<std::size_t>(i)], 3));
  }

  fio::lread(INPUT_UNIT, r.NUMNP, r.NCONT, r.NMATS, r.NMATD, r.NPTEL, r.NPROPL, r.NSKEW, r.NTEMP, r.NPAIR);
  const char* rec15 = "THE CONTROL RECORD OF THE MODEL COUNTS";
  for (auto [v, n] : {std::pair{r.NUMNP, "NUMNP"}, {r.NCONT, "NCONT"}, {r.NMATS, "NMATS"}, {r.NMATD, "NMATD"},
                      {r.NPTEL, "NPTEL"}, {r.NSKEW, "NSKEW"}, {r.NPAIR, "NPAIR"}})
    count_not_negative(v, n, rec15);
  if (r.NMATS > 0) check_index(r.NPROPL, 133, 133, "NPROPL", rec15);
  r.IMIDND = r.NUMNPU < r.NUMNP ? 1 : 0;
  r.NUMEL = r.NCONT + r.NBEAM + r.NTRUSS;

  if (r.NDISB > 0) {
    fio::lread(INPUT_UNIT, l.DIS.NUM, l.DIS.NUMLH, l.DIS.NUMSP, l.DIS.TSHIFT, l.DIS.TSCALE);
  }
  if (r.NCONF > 0) count_record(l.CNF, false);
  if (r.NVELB > 0) count_record(l.VEL, false);
  if (r.NCONF > 0 && l.CNF.IFUNC != 0 && l.CNF.NUM != 0) l.CNF.NUMSP = 5;
  if (r.NVELB > 0 && l.VEL.IFUNC != 0 && l.VEL.NUM != 0) l.VEL.NUMSP = 5;
  if (r.NACCB > 0) {
    count_record(l.ACC, true);
    l.ACC.NUM = l.NBACC;
  }
  for (auto* b : {&l.DIS, &l.CNF, &l.VEL, &l.ACC}) {
    count_not_negative(b->NUM, "RECORD COUNT", "A COUNT RECORD OF THE BOUNDARY-DATA BLOCKS");
    count_not_negative(b->NUMLH, "NUMLH", "A COUNT RECORD OF THE BOUNDARY-DATA BLOCKS");
    count_not_negative(b->NUMSP, "NUMSP", "A COUNT RECORD OF THE BOUNDARY-DATA BLOCKS");
  }

  fio::lread(INPUT_UNIT, r.NTIME);
  count_not_negative(r.NTIME, "NTIME", "THE OUTPUT-TIME RECORD");
  for (auto [u, name] : {std::pair{21, "..\\CONTSS.DAT"}, {210, "..\\CONTSSN.DAT"}, {22, "..\\SHELSF.DAT"},
                         {23, "..\\SHELSM.DAT"}, {230, "..\\SHELSMN.DAT"}, {231, "..\\SHELRB.DAT"}, {8, "..\\DISPLT.DAT"}})
    fio::open(u, name, fio::Status::Unknown);
  r.TIMLST.assign(static_cast<std::size_t>(r.NTIME), 0.0f);
  if (r.NTIME > 0) fio::lread(INPUT_UNIT, r.TIMLST);

  fio::lread(INPUT_UNIT, r.NTHEL, r.NTHND, r.NTHINT);
  count_not_negative(r.NTHEL, "NTHEL", "THE HISTORY RECORD");
  count_not_negative(r.NTHND, "NTHND", "THE HISTORY RECORD");
  r.THEL.assign(static_cast<std::size_t>(r.NTHEL), 0);
  r.THND.assign(static_cast<std::size_t>(r.NTHND), 0);
  if (r.NTHEL > 0) {
    fio::open(13, "..\\THSTR.DAT", fio::Status::Unknown);
    fio::lread(INPUT_UNIT, r.THEL);
    for (int e : r.THEL) check_index(e, 1, r.NUMEL, "HISTORY ELEMENT", "THE ELEMENT HISTORY LIST");
  }
  if (r.NTHND > 0) {
    fio::open(14, "..\\THDIS.DAT", fio::Status::Unknown);
    fio::lread(INPUT_UNIT, r.THND);
    for (int n : r.THND) check_index(n, 1, r.NUMNP, "HISTORY NODE", "THE NODE HISTORY LIST");
  }

  fio::lread(INPUT_UNIT, st.THETA, st.BETA, st.GAMMA, st.CVIS1, st.CVIS2, dp.FREQ1, dp.FREQ3, dp.RDAMP, s.eig.NMODE);
  if (s.eig.IEIGM > 2) s.eig.IEIGM = 0;
  dp.ADAMP = dp.BDAMP = 0;
  if (dp.RDAMP == 0.0f && dp.FREQ1 > 0 && std::fabs(dp.FREQ3) > 0) {
    float w3 = 0;
    rayleigh(dp.FREQ1, dp.FREQ3, dp.ADAMP, dp.BDAMP, &w3);
    runctl::trace_put(s.dbg, 0, " FREQ1  = ", dp.FREQ1);
    runctl::DEB_GL(s.dbg, 1);
    runctl::trace_put(s.dbg, 0, " FREQ3N = ", w3 / 6.2831855f);
    runctl::DEB_GL(s.dbg, 1);
  }
  dp.RDORG = dp.RDAMP;
  if (r.RUNNO == 1) {
    if (dp.RDAMP == 0.0f && sg.RDNEW > 0) {
      dp.RDAMP = sg.RDNEW;
      s.eig.NMODE = sg.NMDNEW;
      r.IANAL = sg.NTCNEW;
    }
    if (dp.RDAMP > 0 && r.NSYM == 2) r.NSYM = 1;
  }
}

}  // namespace solver::input
