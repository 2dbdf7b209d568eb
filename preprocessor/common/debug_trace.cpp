/*
 * Checks a card of numbers before its values are taken, and links each pre-processor family to its
 * trace control file and listing. CKNVAR reads the card as text, counts the items and only then
 * reads it again as numbers. trace_program hands CKNVAR to the shared trace code along with the
 * family's two file names.
 */
#include "preprocessor/common/debug_trace.h"

#include <string>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace prep {

namespace {
constexpr int CARD_COLS = 132;
}  // namespace

void CKNVAR(int iunit, std::string_view card_id, int nmin, int nmax, float* values) {
  std::string card(CARD_COLS, ' ');
  fio::fread(iunit, "(132A1)", fio::Chars{card.data(), 1, CARD_COLS});
  int last_col = 0;
  const int count = cards::count_items(card, &last_col);
  if (count < nmin || count > nmax) {
    cards::write_count_error(fio::CONSOLE, card_id, nmax, count, card, last_col);
    // The same block to the front end (through a scratch unit, since the
    // hand-over reads its lines back), and no stale success: the run failed.
    constexpr int kBlockUnit = 979;
    fio::open(kBlockUnit, "", fio::Status::Scratch);
    cards::write_count_error(kBlockUnit, card_id, nmax, count, card, last_col);
    handoff::DODIALOG2(kBlockUnit, 8);
    fio::close(kBlockUnit);
    END_PROG(U_STATUS, 1);
    platform::stop(300);
  }
  if (count > 0) {
    // The text read has moved past the card, so one backspace makes the same record available to
    // the numeric read. A count of 0, possible when nmin is 0, skips both.
    fio::backspace(iunit);
    fio::lread(iunit, fio::arr(values, static_cast<std::size_t>(count)));
  }
}

namespace {
struct TraceFiles {
  std::string_view control, listing;
};
constexpr TraceFiles TRACE_FILES[] = {
    {"C:\\GRUV\\KV\\KVDATA\\DEBUG\\Mepro_2D.dat", "Mepro_2D.deb"},
    {"C:\\GRUV\\KV\\KVDATA\\DEBUG\\Mepro_3D.dat", "Mepro_3D.deb"},
    {"C:\\GRUV\\KV\\KVDATA\\DEBUG\\Mepro_PX.dat", "Mepro_PX.deb"},
};
// The enum value is the row number: TRACE_FILES must keep the order TwoD, ThreeD, PX.
const TraceFiles& files(Family f) { return TRACE_FILES[static_cast<int>(f)]; }
}  // namespace

std::string_view debug_control_file(Family f) { return files(f).control; }
std::string_view debug_listing(Family f) { return files(f).listing; }

trace::Program trace_program(Family f) {
  return trace::Program{debug_control_file(f), debug_listing(f), &CKNVAR, fio::Status::Unknown};
}

void OPEN_DEBUG_FILE(Family f) { trace::OPEN_DEBUG_FILE(trace_program(f)); }

}  // namespace prep
