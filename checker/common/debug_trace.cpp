// Checkpoint trace of the checkers and the tunnel section generator.
#include "checker/common/cards.h"
#include "runtime/fio/fio.h"

namespace checker {

namespace {
constexpr int kControlUnit = 804;
}

PreDbg& predbg() {
  static PreDbg d;
  return d;
}

void OPEN_DEBUG_FILE(std::string_view control, std::string_view listing) {
  PreDbg& d = predbg();
  d = PreDbg{};
  if (!fio::exists(control)) return;
  // The control file stays open for the rest of the run.
  fio::open(kControlUnit, control, fio::Status::Old);
  fio::lread(kControlUnit, d.level, d.pass_limit);
  if (d.level > 0) {
    fio::open(d.unit, listing, fio::Status::Replace);
    fio::lwrite(d.unit, "Start Debugging ... ");
    d.open = true;
  }
}

void WDEBUG(float pass, int kind) {
  PreDbg& d = predbg();
  if (d.level < kind) return;
  if (pass > d.pass_limit) return;
  // After the listing was closed at the pass limit, later checkpoints go
  // nowhere; the listing keeps its lines up to the limit.
  if (!d.open) return;
  fio::fwrite(d.unit, kind == 1 ? "(' Pass ',F4.0)" : "(' Pass ',F6.2)", pass);
  if (pass == d.pass_limit) {
    fio::close(d.unit);
    d.open = false;
  }
}

void close_debug() {
  PreDbg& d = predbg();
  if (d.level <= 0 || !d.open) return;
  fio::lwrite(d.unit, "Pass  End ");
  fio::close(d.unit);
  d.open = false;
}

}  // namespace checker
