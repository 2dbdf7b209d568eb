/*
 * Keeps the checkpoint trace in one static block that the functions here share. Opening resets the
 * block, reads level and pass limit from the control file, and connects the listing only when the
 * level is above 0. Checkpoints are then listed until one equals the limit, which closes the
 * listing and clears the open flag, so that the final close writes nothing more. Opening has to
 * come first, because a default block lists nothing.
 */
#include <cstdlib>

#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace trace {

PreDbg& predbg() {
  static PreDbg block;
  return block;
}

void OPEN_DEBUG_FILE(const Program& p) {
  PreDbg& d = predbg();
  // The reset comes before the file test, so a missing control file leaves level 0.
  d = PreDbg{};
  if (!fio::exists(p.control)) return;
  fio::open(units::TRACE_CONTROL, p.control, fio::Status::Old);
  if (p.card_check == nullptr) {
    // The control file stays open for the rest of the run.
    fio::lread(units::TRACE_CONTROL, d.level, d.pass_limit);
    d.signed_level = d.level;
  } else {
    float v[3] = {0.0f, 0.0f, 0.0f};
    p.card_check(units::TRACE_CONTROL, "1.0", 2, 3, v);
    d.signed_level = static_cast<int>(v[0]);
    d.pass_limit = v[1];
    d.renumber = static_cast<int>(v[2]);
    d.level = std::abs(d.signed_level);
    d.echo = d.signed_level < 0;
  }
  if (d.level > 0) {
    fio::open(d.unit, p.listing, p.listing_status);
    d.open = true;
    fio::lwrite(d.unit, "Start Debugging ... ");
  }
  if (p.card_check != nullptr) fio::close(units::TRACE_CONTROL);
}

void OPEN_DEBUG_FILE(std::string_view control, std::string_view listing) {
  OPEN_DEBUG_FILE(Program{control, listing});
}

void WDEBUG(float pass, int kind) {
  PreDbg& d = predbg();
  const std::string_view fmt = kind == 1 ? "(' Pass ',F4.0)" : "(' Pass ',F6.2)";
  // The echo precedes the level and limit tests, so the console also shows checkpoints the listing
  // omits.
  if (d.echo) fio::fwrite(fio::CONSOLE, fmt, pass);
  if (d.level < kind || pass > d.pass_limit) return;
  // After the close at the pass limit the listing keeps its lines; later
  // checkpoints go nowhere.
  if (!d.open) return;
  fio::fwrite(d.unit, fmt, pass);
  // Only an exact match closes the listing; a later pass above the limit has already returned.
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

}  // namespace trace
