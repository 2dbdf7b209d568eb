// Control records of the solver input GV3DIP.DAT (before GRUV_NODE).
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "runtime/fio/fio.h"

namespace prep3d {

void copy_records(int from, int to) {
  std::string line(126, ' ');
  for (;;) {
    try {
      fio::fread(from, "(A126)", line);
    } catch (const fio::EndOfFile&) {
      return;
    }
    fio::fwrite(to, "(A126)", line);
  }
}

namespace {
void count_record(std::string_view fmt, const HistoryBlock& h) {
  write_i5(6, fmt, h.count, h.numlh, h.numsp, h.itlist, h.hdt, h.ifunc, h.f1, h.f2);
}
}  // namespace

void write_control_records(Pass& p) {
  const Deck& d = p.d;
  const int ncont = p.ncont;
  prep::WDEBUG(30.0f, 1);
  // Precision words: the driver keeps the clipped switch from here on.
  p.ioptdb = d.ioptdb_card >= 1 ? 1 : d.ioptdb_card;
  write_i5(6, "(20(I5,1X))", d.ibatch, d.ival2, p.ioptdb, d.ioptdb_card);
  fio::fwrite(6, "(A60)", d.title1);
  fio::fwrite(6, "(A60)", d.title2);

  int nsym = d.isym != 0 ? d.isym - 1 : (d.nonsym != 0 ? 1 : 0);
  if (d.ntcsf == 4) nsym = 2;
  const int ianal = d.ntcsf == 4 ? 3 : d.ntcsf;
  write_i5(6, "(20(I5,1X))", 1, 3, ianal, d.inistr, ncont != 0 ? d.ishaxs : 0, d.nlnr, 1, nsym, d.idens);
  const int iactw = d.iel2 == 0 ? 1 : 0;
  write_i5(6, "(20(I5,1X))", d.nivel, iactw, d.nramp, d.nact, d.ntruss, d.nswcl, d.irenum, d.nodvis);
  write_i5(6, "(20(I5,1X))", d.nbeam, d.nbacc, d.ndttab, d.irange, d.krange, dimens().numest,
           ncont != 0 ? d.istw10 : 0, p.numnp);
  write_i5(6, "(20(I5,1X))", d.dis.count, d.cnf.count, d.vel.count, d.nbacc, d.iprnt, d.ieigm);
  write_i5(6, "(I5,1X,5(E12.5,1X))", d.ielhps, d.eyb, d.hspv1, d.hspv2, d.hspv3);
  if (d.nramp != 0) {
    write_i5(6, "(I5,1X,3(E12.5,1X),3(I5,1X))", d.igrav, d.gx, d.gy, d.gz, d.lhgx, d.lhgy, d.lhgz);
    const int lh[3] = {d.lhgx, d.lhgy, d.lhgz};
    for (int i = 0; i < 3; ++i)
      if (lh[i] >= 1) fio::fwrite(6, "(10(E12.5,1X))", d.efac[static_cast<std::size_t>(i)]);
  }
  const int r = (d.nact != 0 || d.nlnr != 0 || d.idens != 0) ? 1 : d.nstep + 1;
  if (d.nswcl >= 1) {
    const bool four = d.ntcnew == 4;
    write_i5(6, "(3(I5,1X),5(E12.5,1X))", four ? 1 : r, four ? 3 : d.ntcnew, four ? 2 : nsym, d.dtnew);
    write_i5(6, "(8(E12.5,1X),3(I5,1X))", d.stage, d.nmdnew);
  }
  prep::WDEBUG(31.0f, 1);
  write_i5(6, "(I5,1X,E12.5,1X,3(I5,1X),4(E12.5,1X))", d.nstep, d.dt, nsym == 2 ? 1 : r, d.itmax, d.iconv,
           d.toler, d.xscale, d.patm, d.relaxf);
  if (d.ndttab != 0) prep::WNDT(d.ndttab, d.itdt, d.dttab, d.ndtlst);
  if (d.irange != 0) prep::WRANGE(d.nirng, d.irng);
  if (d.krange != 0) prep::WKRANG(d.nkrng, d.krng);
  prep::WDEBUG(32.0f, 1);
  write_i5(6, "(20(I5,1X))", p.numnp + p.nummp, ncont, ncont != 0 ? d.ntnc : 0, ncont != 0 ? d.nmatd : 0,
           dimens().isand != 0 ? 110 : 30, 133, 0, d.ntemp, d.npair);
  if (d.dis.count >= 1)
    write_i5(6, "(3(I5,1X),5(E12.5,1X))", d.dis.count, d.dis.numlh, d.dis.numsp, d.dis.f1, d.dis.f2);
  if (d.cnf.count >= 1) count_record("(4(I5,1X),E12.5,1X,I5,1X,3(E12.5,1X))", d.cnf);
  if (d.vel.count >= 1) count_record("(4(I5,1X),E12.5,1X,I5,1X,3(E12.5,1X))", d.vel);
  if (d.nbacc >= 1) count_record("(4(I5,1X),E12.5,1X,I5,1X,3(E12.5,1X))", d.acc);
  write_i5(6, "(20(I5,1X))", d.ntime);
  if (d.ntime >= 1) fio::fwrite(6, "(6(1X,E13.6))", p.w.tmout);
  write_i5(6, "(20(I5,1X))", d.nthel, d.nthnd, d.nthint);
  if (d.nthel >= 1) write_i5(6, "(10(1X,I5))", p.w.lelout);
  if (d.nthnd >= 1) write_i5(6, "(10(1X,I5))", p.w.lndout);
  write_i5(6, "(8(E12.5,1X),3(I5,1X))", d.theta, d.beta, d.gamma, d.cvis1, d.cvis2, d.freq1, d.freq3, d.rdamp,
           d.nmode);
  prep::WDEBUG(33.0f, 1);
}

}  // namespace prep3d
