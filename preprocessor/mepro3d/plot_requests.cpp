// Plot requests of card group 11 and the XY-plot request file PLTXYI.DAT.
// This build writes the closing block of ..\Plot2d.dat and PLT3DI.DAT; plot
// request kinds 1 to 7 are refused as not available.
#include <string>

#include "preprocessor/common/plot_frame.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/unit_labels.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "runtime/fio/fio.h"

namespace prep3d {

void WPLTFL(Pass& p) {
  prep::READ_UNIT();
  int nplot = 0;
  int nptype = 0, ihor = 0, iver = 0;
  fio::lread(5, nptype, ihor, iver);
  if (nptype >= 1 && nptype <= 7) {
    const std::string l = fio::liwrite(" NPTYPE =", nptype, " PLOT REQUESTS ARE NOT AVAILABLE YET");
    input_error(100, {l.substr(1)}, prep::BANNER_SHORT);
  }
  if (nptype != 0) {
    const std::string l = fio::liwrite(" NPTYPE =", nptype, " IS NOT AVAILABLE");
    input_error(100, {l.substr(1)}, prep::BANNER_SHORT);
  }
  prep::FLOPEN(nplot);
  fio::lwrite(7, "      0       0      0.0      0.0      0.0      0.0");
  fio::fwrite(7, "(2I5,2F10.0,2I5)", 0, 1, 0.0f, 0.0f, 1, 2);
  fio::close(7);
  fio::open(95, "PLT3DI.DAT", fio::Status::Unknown);
  write_i5(95, "(20(I5,1X))", 5, p.numnp, p.ncont, p.d.nbeam, p.d.ntruss, p.d.ntnc, p.d.nsec, p.d.ntnt, 1, 1, 2, 2);
  fio::close(95);
}

void write_plot_request_file(Pass& p) {
  const Deck& d = p.d;
  fio::open(70, "PLTXYI.DAT", fio::Status::Unknown);
  write_i5(70, "(20(I5,1X))", 5, 1, 1);
  write_i5(70, "(20(I5,1X))", p.ncont, p.numnp, d.nbeam, d.ntruss, d.nks15, 2);
  write_i5(70, "(20(I5,1X))", d.nramp < 0 ? d.nstep + d.nramp : d.nstep, d.nthint);
  write_i5(70, "(20(I5,1X))", d.nthel);
  if (d.nthel >= 1) fio::fwrite(70, "(10(1X,I6))", p.w.lelout);
  write_i5(70, "(20(I5,1X))", d.nthnd);
  if (d.nthnd >= 1) fio::fwrite(70, "(10(1X,I6))", p.w.lndout);
  write_i5(70, "(20(I5,1X))", d.ntime);
  if (d.ntime >= 1) fio::fwrite(70, "(5(1X,E12.5))", p.w.tmout);
  // The rest of the deck, every line of it.
  copy_records(5, 70);
  fio::close(70);
}

}  // namespace prep3d
