// Control records of the solver input GV3DIP.DAT (before GRUV_NODE).
#include "common/records/gv3dip.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

// Returns true once limit records are copied and false if the source ends first. A negative limit
// copies to the end of the source, so the result is then false.
bool copy_records(int from, int to, long limit) {
  std::string line(126, ' ');
  for (long n = 0;; ++n) {
    // The count is tested before the read, so the record after the last one copied stays unread
    // for the caller. A limit of 0 reads nothing.
    if (limit >= 0 && n == limit) return true;
    try {
      fio::fread(from, "(A126)", line);
    } catch (const fio::EndOfFile&) {
      return false;
    }
    fio::fwrite(to, "(A126)", line);
  }
}

namespace {
namespace gv = records::gv3dip;

gv::HistoryCount count_record(const HistoryBlock& h) {
  return {h.count, h.numlh, h.numsp, h.itlist, h.hdt, h.ifunc, h.f1, h.f2};
}
}  // namespace

void write_control_records(Pass& p) {
  const Deck& d = p.d;
  const int ncont = p.ncont;
  prep::WDEBUG(30.0f, 1);
  // Precision words: the driver keeps the clipped switch from here on.
  p.ioptdb = d.ioptdb_card >= 1 ? 1 : d.ioptdb_card;
  records::write(U_SOLVER, gv::Precision{d.ibatch, d.ival2, p.ioptdb, d.ioptdb_card});
  records::write(U_SOLVER, gv::Title{d.title1});
  records::write(U_SOLVER, gv::Title{d.title2});

  // A nonzero isym is written one lower, so 1, 2 and 3 become 0, 1 and 2. With isym 0 the word
  // follows nonsym, which the material sets may have changed.
  int nsym = d.isym != 0 ? d.isym - 1 : (d.nonsym != 0 ? 1 : 0);
  // Analysis type 4 is written as type 3 with nsym 2, overriding the choice above.
  if (d.ntcsf == 4) nsym = 2;
  const int ianal = d.ntcsf == 4 ? 3 : d.ntcsf;
  records::write(U_SOLVER, gv::Analysis{1, 3, ianal, d.inistr, ncont != 0 ? d.ishaxs : 0, d.nlnr, 1, nsym, d.idens});
  // The word is the reverse of the card switch: 1 when iel2 is 0, otherwise 0.
  const int iactw = d.iel2 == 0 ? 1 : 0;
  records::write(U_SOLVER, gv::Counts{d.nivel, iactw, d.nramp, d.nact, d.ntruss, d.nswcl, d.irenum, d.nodvis});
  records::write(U_SOLVER, gv::Sizes{d.nbeam, d.nbacc, d.ndttab, d.irange, d.krange, dimens().numest,
                              ncont != 0 ? d.istw10 : 0, p.numnp});
  records::write(U_SOLVER, gv::Blocks{d.dis.count, d.cnf.count, d.vel.count, d.nbacc, d.iprnt, d.ieigm});
  records::write(U_SOLVER, gv::HalfSpace{d.ielhps, d.eyb, d.hspv1, d.hspv2, d.hspv3});
  // The elevation factors follow in x, y, z order, one record for each direction with a load
  // history. With lhgx = 0, lhgy = 2 and lhgz = 1, two records are written.
  if (d.nramp != 0) {
    records::write(U_SOLVER, gv::Gravity{d.igrav, d.gx, d.gy, d.gz, d.lhgx, d.lhgy, d.lhgz});
    const int lh[3] = {d.lhgx, d.lhgy, d.lhgz};
    for (int i = 0; i < 3; ++i)
      if (lh[i] >= 1) records::write(U_SOLVER, gv::ElevationFactor{d.efac[static_cast<std::size_t>(i)]});
  }
  // Activity, nlnr or idens sets this word to 1. Otherwise it is one above the step count, so 20
  // steps give 21.
  const int r = (d.nact != 0 || d.nlnr != 0 || d.idens != 0) ? 1 : d.nstep + 1;
  if (d.nswcl >= 1) {
    // A new type of 4 is coded as 3 with nsym 2, like the main analysis type, and its first word
    // is fixed at 1.
    const bool four = d.ntcnew == 4;
    records::write(U_SOLVER, gv::Stage{four ? 1 : r, four ? 3 : d.ntcnew, four ? 2 : nsym, d.dtnew});
    const auto& g = d.stage;
    records::write(U_SOLVER, gv::StageIntegration{g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], d.nmdnew});
  }
  prep::WDEBUG(31.0f, 1);
  // This stage tests nsym, so isym 3 also gives 1 here and not only type 4.
  records::write(U_SOLVER, gv::Steps{d.nstep, d.dt, nsym == 2 ? 1 : r, d.itmax, d.iconv, d.toler, d.xscale, d.patm,
                              d.relaxf});
  // These tables are optional. Their switches are already in the Sizes record, so the conditions
  // here must agree with the words written there.
  if (d.ndttab != 0) prep::WNDT(d.ndttab, d.itdt, d.dttab, d.ndtlst);
  if (d.irange != 0) prep::WRANGE(d.nirng, d.irng);
  if (d.krange != 0) prep::WKRANG(d.nkrng, d.krng);
  prep::WDEBUG(32.0f, 1);
  // The first word counts the corner and mid-side nodes together, while Sizes holds numnp alone.
  // Without continuum elements the set counts are written as 0.
  records::write(U_SOLVER, gv::ModelSizes{p.numnp + p.nummp, ncont, ncont != 0 ? d.ntnc : 0, ncont != 0 ? d.nmatd : 0,
                                   dimens().isand != 0 ? 110 : 30, 133, 0, d.ntemp, d.npair});
  // An empty block writes no record. The order must stay displacement, cnf, vel, acc, and the
  // counts in the Blocks record show which ones follow.
  if (d.dis.count >= 1)
    records::write(U_SOLVER, gv::DisplacementCount{d.dis.count, d.dis.numlh, d.dis.numsp, d.dis.f1, d.dis.f2});
  if (d.cnf.count >= 1) records::write(U_SOLVER, count_record(d.cnf));
  if (d.vel.count >= 1) records::write(U_SOLVER, count_record(d.vel));
  if (d.nbacc >= 1) records::write(U_SOLVER, count_record(d.acc));
  records::write(U_SOLVER, gv::TimeCount{d.ntime});
  if (d.ntime >= 1) records::write(U_SOLVER, gv::OutputTimes{p.w.tmout});
  // The three list lengths go first, and a list follows only if its length is at least 1.
  records::write(U_SOLVER, gv::HistoryLists{d.nthel, d.nthnd, d.nthint});
  if (d.nthel >= 1) records::write(U_SOLVER, gv::NumberList{p.w.lelout});
  if (d.nthnd >= 1) records::write(U_SOLVER, gv::NumberList{p.w.lndout});
  records::write(U_SOLVER, gv::Integration{d.theta, d.beta, d.gamma, d.cvis1, d.cvis2, d.freq1, d.freq3, d.rdamp,
                                    d.nmode});
  prep::WDEBUG(33.0f, 1);
}

}  // namespace prep3d
