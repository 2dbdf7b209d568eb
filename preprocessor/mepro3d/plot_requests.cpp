// Plot requests of card group 11 (..\Plot2d.dat, PLT3DI.DAT), the block
// frame the request writers share, and the XY-plot request file PLTXYI.DAT.
#include <cstdint>

#include "preprocessor/mepro3d/plot_requests.h"

#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/plot_frame.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/unit_labels.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace plot {

// Returns 80 characters whatever the card holds, since the string is filled in place; read_label
// can cut from it without checking its length.
std::string read_title() {
  std::string t(80, ' ');
  fio::fread(prep::U_DECK, "(80A1)", fio::Chars{t.data(), 1, 80});
  return t;
}

// The format takes 80 characters from the buffer, so a shorter title is padded with blanks and a
// longer one cut.
void write_title(const std::string& title) {
  std::string t = title;
  t.resize(80, ' ');
  fio::fwrite(U, "(80A1)", fio::Chars{t.data(), 1, 80});
}

// Takes a count and then a full title line, which is consumed even for a count of 0. A count of 4
// over "(ft) feet" gives "(ft)"; counts below 0 or above MAX_LABEL are clamped.
Label read_label() {
  int n = 0;
  fio::lread(prep::U_DECK, n);
  const std::string line = read_title();
  return {line.substr(0, static_cast<std::size_t>(std::clamp(n, 0, MAX_LABEL)))};
}

// Keeps the type of the card in `read` and the type for the plot file in `written`. They differ
// for type 4, whose labels come from the unit table and which is written as 3, the type with label
// text. The second label is then left to the caller, who knows the quantity.
Units read_units(int labels) {
  Units u;
  fio::lread(prep::U_DECK, u.read);
  u.written = u.read;
  if (u.read == 3) {
    u.first = read_label();
    if (labels == 2) u.second = read_label();
  } else if (u.read == 4) {
    u.first = {prep::unitlb().ul_length};
    u.written = 3;
  }
  return u;
}

Times read_times(const Pass& p, Check check) {
  Times t;
  int nlstep = 0;
  fio::lread(prep::U_DECK, nlstep, t.timeref);
  t.t.assign(static_cast<std::size_t>(std::max(nlstep, 0)), 0.0f);
  fio::lread(prep::U_DECK, t.t);
  // With UnlessFirstIsZero, times such as 0.0, 10.0, 20.0 skip CKSTEP and stay as read. The test
  // for an empty list must precede front().
  if (check == Check::Always || (!t.t.empty() && t.t.front() != 0.0f)) {
    int n = nlstep;
    // CKSTEP gets a copy of the count, and the list is resized to whatever count it leaves.
    prep::CKSTEP(n, t.t, p.d.ntime, p.w.tmout);
    t.t.resize(static_cast<std::size_t>(n));
  }
  return t;
}

// A count of 0 or less reads no card, which PLOTC uses when a negative count announces single
// elements.
std::vector<std::array<int, 4>> read_groups(int ngroup) {
  std::vector<std::array<int, 4>> g(static_cast<std::size_t>(std::max(ngroup, 0)));
  for (auto& r : g) fio::lread(prep::U_DECK, fio::arr(r.data(), 4));
  return g;
}

void write_groups(const std::vector<std::array<int, 4>>& groups) {
  if (groups.empty()) {
    fio::fwrite(U, "(10I5)", 0, 0);
    return;
  }
  int total = 0;
  for (const auto& g : groups) total += g[3];
  fio::fwrite(U, "(10(1X,I6))", 1, total);
  for (const auto& g : groups) prep::WRNEL(g);
}

// The format holds ten numbers and starts a new line when it is used up, so 12 numbers take two
// lines.
void write_list(const std::vector<int>& v) { fio::fwrite(U, "(10(1X,I6))", v); }

std::vector<int> read_list(int n) {
  std::vector<int> v(static_cast<std::size_t>(std::max(n, 0)));
  // One read for the whole list, so the numbers may run over several cards.
  fio::lread(prep::U_DECK, v);
  return v;
}

// Starts a block; close_block ends it. FLOPEN has to come before the first write to U, and it runs
// once per block, so a request with three times calls it three times.
void open_block(PlotRequest& r, int code, int iunit, float t, float timeref, std::string_view title) {
  prep::FLOPEN(r.nplot);
  prep::PLTD1TEXT(U);
  fio::fwrite(U, "(2I5,2(1X,E12.5),2I5)", code, iunit, t, timeref, r.ihor, r.iver);
  fio::lwrite(U, title);
}

void legend(int axis, int iunit, float vpos, const Label& l) {
  fio::fwrite(U, "(10I5)", 1);
  fio::fwrite(U, "(2I5,2F10.2)", axis, iunit, 5.0f, vpos);
  // Only unit type 3 carries label text. Callers pass Units::written, so card type 4 gets here as
  // 3 and writes its label too.
  if (iunit != 3) return;
  fio::fwrite(U, "(10I5)", l.n());
  fio::write_record(U, l.text);
}

void scale_line() {
  fio::fwrite(U, "(10I5)", 5);
  fio::fwrite(U, "('       .00       .20          ')");
}

// The unit of time is known for type 4 alone; otherwise the A5 gets no item and the line ends
// after the time.
void time_line(float t, const Units& u) {
  if (u.read == 4)
    fio::fwrite(U, "(' At Time = ',E11.4,1X,A5)", t, prep::unitlb().ub_time);
  else
    fio::fwrite(U, "(' At Time = ',E11.4,1X,A5)", t);
}

// Title group shared by the principal stress and deformed shape plots. The other writers put their
// records in a different order and write them themselves.
void titles_of_block(int code, std::string_view kind, float t, const Units& u, const std::string& title) {
  fio::fwrite(U, "(10I5)", 3);
  fio::fwrite(U, "(I5,2F10.2)", code, 5.0f, 5.4f);
  scale_line();
  fio::lwrite(U, kind);
  time_line(t, u);
  write_title(title);
}

void frame_record() { prep::frame_block(U); }

void close_block() {
  prep::PLTD2TEXT(U);
  fio::fwrite(U, "(10I5)", 0);
}

void request_error(std::initializer_list<std::string_view> lines) {
  input_error(100, lines, prep::BANNER_SHORT);
}

}  // namespace plot

// Reads request headers until a type of 0. Each writer takes the remaining cards of its request
// from the deck, so the next header can be read only after it has consumed exactly its own cards.
// The closing block and PLT3DI.DAT follow once the requests are done.
void WPLTFL(Pass& p) {
  prep::READ_UNIT();
  int nplot = 0;
  for (;;) {
    PlotRequest r{nplot};
    fio::lread(prep::U_DECK, r.nptype, r.ihor, r.iver);
    if (r.nptype == 0) break;
    switch (r.nptype) {
      case 1: PLOTM(r, p); break;
      case 2: PLOTS(r, p); break;
      case 3: PLOTD(r, p); break;
      // PLOTB tells beams from trusses by r.nptype; PLOTC does not look at it and goes by the
      // contour kind on its card.
      case 4: case 5: PLOTB(r, p); break;
      case 6: case 7: PLOTC(r, p); break;
      default: {
        const std::string l = fio::liwrite(" NPTYPE =", r.nptype, " IS NOT AVAILABLE");
        plot::request_error({l.substr(1)});
      }
    }
  }
  // Closing block.
  prep::FLOPEN(nplot);
  fio::lwrite(plot::U, "      0       0      0.0      0.0      0.0      0.0");
  fio::fwrite(plot::U, "(2I5,2F10.0,2I5)", 0, 1, 0.0f, 0.0f, 1, 2);
  fio::close(plot::U);
  fio::open(U_PLT3DI, "PLT3DI.DAT", fio::Status::Unknown);
  write_i5(U_PLT3DI, "(20(I5,1X))", 5, p.numnp, p.ncont, p.d.nbeam, p.d.ntruss, p.d.ntnc, p.d.nsec, p.d.ntnt, 1, 1, 2, 2);
  fio::close(U_PLT3DI);
}

// Writes the model sizes, step count, output elements, nodes and times, then copies the rest of
// the deck. The copy starts where the deck stands, so this has to run after the other card groups
// are read.
void write_plot_request_file(Pass& p) {
  const Deck& d = p.d;
  fio::open(U_PLTXYI, "PLTXYI.DAT", fio::Status::Unknown);
  write_i5(U_PLTXYI, "(20(I5,1X))", 5, 1, 1);
  write_i5(U_PLTXYI, "(20(I5,1X))", p.ncont, p.numnp, d.nbeam, d.ntruss, d.nks15, 2);
  // A negative NRAMP shortens the count: 100 steps with -20 give 80. The sum is formed in 64 bits
  // because two negative values could leave the range of int; the test below rejects such a sum
  // before the cast.
  const std::int64_t nsteps = d.nramp < 0 ? std::int64_t{d.nstep} + d.nramp : d.nstep;
  if (nsteps < -2147483647)
    input_error(100, {" ERROR IN CARD 9.2.1 ", fio::iwrite("(' NRAMP = ',I11,' is outside the integer range ')", d.nramp)});
  write_i5(U_PLTXYI, "(20(I5,1X))", static_cast<int>(nsteps), d.nthint);
  write_i5(U_PLTXYI, "(20(I5,1X))", d.nthel);
  // The count is written in any case, the list only when there is something in it.
  if (d.nthel >= 1) fio::fwrite(U_PLTXYI, "(10(1X,I6))", p.w.lelout);
  write_i5(U_PLTXYI, "(20(I5,1X))", d.nthnd);
  if (d.nthnd >= 1) fio::fwrite(U_PLTXYI, "(10(1X,I6))", p.w.lndout);
  write_i5(U_PLTXYI, "(20(I5,1X))", d.ntime);
  if (d.ntime >= 1) fio::fwrite(U_PLTXYI, "(5(1X,E12.5))", p.w.tmout);
  // The rest of the deck, at most 30,000 lines; the checkpoint of this step
  // marks a copy the limit ended.
  if (copy_records(U_DECK, U_PLTXYI, 30000)) prep::WDEBUG(50.0f, 1);
  fio::close(U_PLTXYI);
}

}  // namespace prep3d
