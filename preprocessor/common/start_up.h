// The start of a pre-processor's run that the three families share: the
// set-up file Mepro\Mepro_xx.dat, the five progress lines, the trace with
// the IDMAL line, KEYDIM.TMP within the limits of the checker that wrote it
// and the check that MESSAGE.TMP is complete. Each family's main program
// keeps its own work arrays (and the PX program its product code).
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "common/records/record.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/keydim_limits.h"
#include "runtime/fio/fio.h"

namespace prep {

// The family's set-up file opened on UNIT.
void open_setup_file(Family f, int unit);
// IDMAL, the third of the set-up file's three values (read as I: the 3D
// program holds it in 64 bits).
template <class I>
I read_idmal(Family f, int unit) {
  open_setup_file(f, unit);
  int first = 0, second = 0;
  I idmal = 0;
  fio::lread(unit, first, second, idmal);
  fio::close(unit);
  return idmal;
}

// The five progress lines on the console.
void progress_lines();

// The family's trace (OPEN_DEBUG_FILE), checkpoints 0.0 and 0.1, and the
// line "(' IDMAL = ',I3)" on the console and on the listing when the trace
// level is above 0.
void open_trace(Family f, long long idmal);

// The checker's files of the job folder, opened on UNIT (a missing one asks
// for the family's checker to be run first).
void open_checker_file(Family f, int unit, const char* file);

// The checker ends its deck with the closing record of card group 12 (one
// 0): a FILE that ends elsewhere was cut short (a full disk, a copy broken
// off) and must not pass for a complete deck.
void check_deck_complete(Family f, int unit, const char* file);

// KEYDIM.TMP of the family, read on UNIT and checked against LIMITS.
template <records::RecordFile K>
K read_keydim(Family f, int unit, std::span<const SizeLimit> limits) {
  K k;
  open_checker_file(f, unit, "KEYDIM.TMP");
  records::read(unit, k);
  fio::close(unit);
  check_keydim_sizes(k, limits, unit);
  return k;
}

// The two passes of the driver: PASS (pass 1), checkpoint 0.3, unless IDMAL
// is 1 the work arrays of pass 2 (REALLOCATE, then checkpoints 0.31 to
// 0.33), checkpoint 0.4, PASS (pass 2).
void run_two_passes(long long idmal, const std::function<void()>& pass, const std::function<void()>& reallocate);

}  // namespace prep
