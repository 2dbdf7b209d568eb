// Plot request dispatch WPLTFL (..\Plot2d.dat closing block, PLT3DI.DAT) and
// the XY-plot request file PLTXYI.DAT.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/records/record.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/plot_frame.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/unit_labels.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/plot_requests.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

void copy_lines(int from, int to);

namespace {

// The solver input is complete before the plot requests are read; a plot
// error must not leave it looking complete. Its text is held aside while the
// requests are written and unit 6 carries nothing but a possible error block.
std::string hold_solver_input() {
  fio::flush(U_SOLVER);
  const std::string path = fio::file_name(U_SOLVER);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  fio::rewind(U_SOLVER);
  fio::endfile(U_SOLVER);
  return text.str();
}

void restore_solver_input(const std::string& text) {
  const std::string path = fio::file_name(U_SOLVER);
  fio::close(U_SOLVER);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw fio::IoError("cannot write the solver input back", U_SOLVER, path, 0);
}

}  // namespace

void WPLTFL(Pass& p) {
  const Deck& d = p.d;
  const std::string held = hold_solver_input();
  PlotContext c;
  c.ifam = 3;
  c.numnp = p.numnp;
  c.ncont = p.ncont;
  c.nbeam = d.nbeam;
  c.ntruss = d.ntruss;
  c.numel = p.ncont + d.nbeam + d.ntruss;
  c.ibform = d.ibform;
  c.nbpt = d.ibint == 1 ? 1 : d.nbpt;
  c.nspd = d.opt52[1] != 0 ? 1 : 2;
  c.times = d.times;
  prep::READ_UNIT();
  int nplot = 0;
  for (;;) {
    int nptype = 0;
    fio::lread(U_DECK, nptype);
    // 0 ends the list; a negative kind ends it too, as the checker reads it.
    if (nptype <= 0) break;
    switch (nptype) {
      case 1: PLOTM(nplot, c); break;
      case 2: PLOTS(nplot, c); break;
      case 3: PLOTD(nplot, c); break;
      case 4: PLOTB(nplot, c, 4); break;
      case 5: PLOTB(nplot, c, 5); break;
      case 6: case 7: PLOTC(nplot, c); break;
      default: {
        const std::string l = fio::liwrite(" NPTYPE =", nptype, " IS NOT AVAILABLE");
        input_error(100, {l.substr(1)}, prep::BANNER_SHORT);
      }
    }
  }
  prep::FLOPEN(nplot);
  fio::lwrite(U_PLOT, "      0       0      0.0      0.0      0.0      0.0");
  fio::fwrite(U_PLOT, "(2I5,2F10.0,2I5)", 0, 1, 0.0f, 0.0f, 1, 2);
  fio::close(U_PLOT);
  restore_solver_input(held);
  fio::open(U_PLT3DI, "PLT3DI.DAT", fio::Status::Unknown);
  records::write_i5(U_PLT3DI, "(20(I5,1X))", c.ifam, p.numnp, p.ncont, d.nbeam, d.ntruss, d.ntnc, d.nsec, d.ntnt, 1,
                    c.nspd * c.nspd, c.nbpt, 2);
  fio::close(U_PLT3DI);
}

void write_plot_xy_file(Pass& p) {
  const Deck& d = p.d;
  const int nspd = d.opt52[1] != 0 ? 1 : 2;
  const int nbpt = d.ibint == 1 ? 1 : d.nbpt;
  fio::open(U_PLTXYI, "PLTXYI.DAT", fio::Status::Unknown);
  records::write_i5(U_PLTXYI, "(20(I5,1X))", 3, 1, nspd * nspd);
  records::write_i5(U_PLTXYI, "(20(I5,1X))", p.ncont, p.numnp, d.nbeam, d.ntruss, 0, nbpt);
  const std::int64_t nsteps = d.nramp < 0 ? std::int64_t{d.nstep} + d.nramp : d.nstep;
  if (nsteps < -2147483647)
    input_error(100, {" ERROR IN CARD 8 ", fio::iwrite("(' NRAMP = ',I11,' is outside the integer range ')", d.nramp)});
  records::write_i5(U_PLTXYI, "(20(I5,1X))", static_cast<int>(nsteps), d.ithint);
  records::write_i5(U_PLTXYI, "(20(I5,1X))", static_cast<int>(d.thel.size()));
  if (!d.thel.empty()) fio::fwrite(U_PLTXYI, "(10(1X,I6))", d.thel);
  records::write_i5(U_PLTXYI, "(20(I5,1X))", static_cast<int>(d.thnd.size()));
  if (!d.thnd.empty()) fio::fwrite(U_PLTXYI, "(10(1X,I6))", d.thnd);
  records::write_i5(U_PLTXYI, "(20(I5,1X))", static_cast<int>(d.times.size()));
  if (!d.times.empty()) fio::fwrite(U_PLTXYI, "(5(1X,E12.5))", d.times);
  // The rest of the deck, every line of it, to the checker's closing record.
  copy_lines(U_DECK, U_PLTXYI);
  fio::close(U_PLTXYI);
}

}  // namespace prep2d
