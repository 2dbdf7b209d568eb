#include "preprocessor/common/debug_trace.h"

#include <cstdlib>
#include <string>

#include "checker/common/cards.h"
#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace prep {

namespace {
constexpr int U_CONTROL = 804;
constexpr int CARD_COLS = 132;

}  // namespace

PreDbg& predbg() {
  static PreDbg block;
  return block;
}

void CKNVAR(int iunit, std::string_view card_id, int nmin, int nmax, float* values) {
  std::string card(CARD_COLS, ' ');
  fio::fread(iunit, "(132A1)", fio::Chars{card.data(), 1, CARD_COLS});
  int last_col = 0;
  const int count = checker::count_items(card, &last_col);
  if (count < nmin || count > nmax) {
    checker::write_count_error(fio::CONSOLE, card_id, nmax, count, card, last_col);
    // No hand-off, but no stale success either: the run failed.
    END_PROG(U_STATUS, 1);
    platform::stop(300);
  }
  if (count > 0) {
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
const TraceFiles& files(Family f) { return TRACE_FILES[static_cast<int>(f)]; }
}  // namespace

std::string_view debug_control_file(Family f) { return files(f).control; }
std::string_view debug_listing(Family f) { return files(f).listing; }

void OPEN_DEBUG_FILE(Family f) {
  PreDbg& d = predbg();
  d = PreDbg{};
  if (!fio::exists(debug_control_file(f))) return;
  fio::open(U_CONTROL, debug_control_file(f), fio::Status::Old);
  float v[3] = {0.0f, 0.0f, 0.0f};
  CKNVAR(U_CONTROL, "1.0", 2, 3, v);
  d.signed_level = static_cast<int>(v[0]);
  d.pass_limit = v[1];
  d.renumber = static_cast<int>(v[2]);
  d.level = std::abs(d.signed_level);
  if (d.level > 0) {
    fio::open(d.unit, debug_listing(f), fio::Status::Unknown);
    d.open = true;
    fio::lwrite(d.unit, "Start Debugging ... ");
  }
  fio::close(U_CONTROL);
}

void WDEBUG(float pass, int kind) {
  PreDbg& d = predbg();
  const std::string_view fmt = kind == 1 ? "(' Pass ',F4.0)" : "(' Pass ',F6.2)";
  if (d.signed_level < 0) fio::fwrite(fio::CONSOLE, fmt, pass);
  if (d.level < kind || pass > d.pass_limit) return;
  // After the close at the pass limit the listing keeps its lines; later
  // checkpoints go nowhere.
  if (!d.open) return;
  fio::fwrite(d.unit, fmt, pass);
  if (pass == d.pass_limit) {
    fio::close(d.unit);
    d.open = false;
  }
}

bool listing_open() { return predbg().open; }

void close_debug() {
  PreDbg& d = predbg();
  if (d.level < 1 || !d.open) return;
  fio::lwrite(d.unit, "Pass  End ");
  fio::close(d.unit);
  d.open = false;
}

}  // namespace prep
