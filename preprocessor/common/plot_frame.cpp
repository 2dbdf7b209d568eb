/*
 * Writes the fixed parts of a plot request and reduces its snapshot times to those the run will
 * output. FLOPEN opens unit 7 when its counter goes from 0 to 1 and later calls add to the open
 * file, so the caller must start the counter at 0 and keep passing the same one. Input errors go
 * to unit 6 and end in fail_input, which does not return.
 */
#include "preprocessor/common/plot_frame.h"

#include <algorithm>
#include <string>
#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/common/units.h"
#include "runtime/fio/fio.h"

namespace prep {

namespace {

// The first record of the template holds the number of lines to copy; with 0 or less nothing is
// copied.
void copy_template(std::string_view file, int unit) {
  fio::open(U_TEMPLATE, file, fio::Status::Old);
  int n = 0;
  fio::lread(U_TEMPLATE, n);
  std::string line(132, ' ');
  for (int i = 0; i < n; ++i) {
    std::fill(line.begin(), line.end(), ' ');
    fio::fread(U_TEMPLATE, "(132A1)", fio::Chars{line.data(), 1, 132});
    fio::fwrite(unit, "(132A1)", fio::Chars{line.data(), 1, 132});
  }
  fio::close(U_TEMPLATE);
}
}  // namespace

void FLOPEN(int& nplot) {
  static std::string rule(70, '*');
  // Tested before anything changes: 998 goes on to plot 999, while 999 is refused with the counter
  // still at 999.
  if (nplot + 1 > MAX_PLOTS) {
    fio::lwrite(U_SOLVER, BANNER);
    fio::lwrite(U_SOLVER, " THE NUMBER OF PLOTS IS LIMITED TO 999 ");
    fail_input(2, 100);
  }
  nplot += 1;
  if (nplot == 1) fio::open(U_PLOT, "..\\Plot2d.dat", fio::Status::Unknown);
  fio::fwrite(U_PLOT, "(70A1)", fio::Chars{rule.data(), 1, 70});
  fio::fwrite(U_PLOT, "('*',27X,'PLOT NO: ',I3,29X,'*')", nplot);
  fio::fwrite(U_PLOT, "(70A1)", fio::Chars{rule.data(), 1, 70});
}

void PLTD1TEXT(int unit) { copy_template("C:\\GRUV\\KV\\KVDATA\\PLTD1.TXT", unit); }
void PLTD2TEXT(int unit) { copy_template("C:\\GRUV\\KV\\KVDATA\\PLTD2.TXT", unit); }

void frame_block(int unit) {
  fio::fwrite(unit, "(10I5)", 6);
  fio::fwrite(unit, "(7F10.2)", 0.0f, 0.0f, 7.0f, 7.0f);
}

void CKSTEP(int& nreq, std::span<float> treq, int ntime, std::span<const float> tlist) {
  // Stands before the NTIME test, so a single 0.0 passes even with an empty time list.
  if (nreq == 1 && !treq.empty() && treq[0] == 0.0f) return;
  if (ntime == 0) {
    fio::lwrite(U_SOLVER, BANNER);
    fio::lwrite(U_SOLVER, " CHECK CARD NO 10    !!! ");
    fio::lwrite(U_SOLVER, " NTIME = 0 ");
    fio::lwrite(U_SOLVER, " SNAPSHOT PROFILE DATA IS NOT REQUESTED ");
    fail_input(3, 100);
  }
  // Negative counts become 0 before the cast, which would otherwise turn them into huge sizes.
  const auto nr = std::min<std::size_t>(static_cast<std::size_t>(std::max(nreq, 0)), treq.size());
  const auto nt = std::min<std::size_t>(static_cast<std::size_t>(std::max(ntime, 0)), tlist.size());
  std::vector<float> match;
  for (std::size_t i = 0; i < nr && match.size() < MAX_TIME_MATCHES; ++i) {
    const float t = treq[i];
    for (std::size_t j = 0; j < nt; ++j) {
      // The band is wider below than above: an output time of 100 accepts requests from 99.9 to
      // 100.01.
      const float lo = 0.999f * tlist[j], hi = 1.0001f * tlist[j];
      if (lo <= t && t <= hi) {
        match.push_back(t);
        // One request is kept once even if several output times match it; a time requested twice
        // stays twice.
        break;
      }
    }
  }
  nreq = static_cast<int>(match.size());
  if (nreq == 0) {
    fio::lwrite(U_SOLVER, BANNER);
    fio::lwrite(U_SOLVER, " CHECK CARD NO 10    !!! ");
    fio::lwrite(U_SOLVER, " THERE IS NO MATCHING TIMES ");
    fail_input(3, 100);
  }
  std::copy(match.begin(), match.end(), treq.begin());
}

}  // namespace prep
