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
// error must not leave it looking complete. The file stays as it is while
// the requests are written (unit 6 takes a possible error block after it);
// a run that stops there keeps only what unit 6 took after the solver input.
std::uintmax_t solver_input_end() {
  fio::flush(U_SOLVER);
  return std::filesystem::file_size(fio::file_name(U_SOLVER));
}

void keep_only_after(std::uintmax_t end) {
  const std::string path = fio::file_name(U_SOLVER);
  fio::close(U_SOLVER);
  std::string tail;
  {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(end));
    std::ostringstream text;
    text << in.rdbuf();
    tail = text.str();
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << tail;
  out.close();
  if (!out) throw fio::IoError("cannot write the solver input's error block back", U_SOLVER, path, 0);
}

}  // namespace

void WPLTFL(Pass& p) {
  const Deck& d = p.d;
  const std::uintmax_t end = solver_input_end();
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
  try {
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
  } catch (...) {
    keep_only_after(end);
    throw;
  }
  fio::close(U_SOLVER);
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
