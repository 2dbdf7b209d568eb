/*
 * Runs the opening steps common to the program families, the family selecting the set-up file and
 * checker from one table. Input files are opened through the platform layer with a hint on what
 * the user must provide. open_trace comes before run_two_passes, because it opens the trace that
 * the checkpoints belong to.
 */
#include "preprocessor/common/start_up.h"

#include <string>

#include "runtime/platform/platform.h"

namespace prep {

namespace {

struct FamilyFiles {
  const char* setup;       // the set-up file
  const char* setup_name;  // its name in the fixed data folder
  const char* checker;     // the family's checker
};
// Indexed by the numeric value of Family, so the rows must stay in the order of that enumeration.
constexpr FamilyFiles FILES[] = {
    {"C:\\GRUV\\KV\\KVDATA\\Mepro\\Mepro_2D.dat", "Mepro/Mepro_2D.dat", "Rgruv2D"},
    {"C:\\GRUV\\KV\\KVDATA\\Mepro\\Mepro_3D.dat", "Mepro/Mepro_3D.dat", "Rgruv3D"},
    {"C:\\GRUV\\KV\\KVDATA\\Mepro\\Mepro_PX.dat", "Mepro/Mepro_PX.dat", "RgruvPX"},
};
const FamilyFiles& files(Family f) { return FILES[static_cast<int>(f)]; }

}  // namespace

void open_setup_file(Family f, int unit) {
  platform::open_input(unit, files(f).setup,
                       std::string("the fixed data folder $GRUV_ROOT/KV/KVDATA must hold ").append(files(f).setup_name));
}

void progress_lines() {
  fio::lwrite(fio::CONSOLE, std::string(24, ' '));
  fio::lwrite(fio::CONSOLE, " Program is running ... ");
  fio::lwrite(fio::CONSOLE, " Please wait ... ....");
  fio::lwrite(fio::CONSOLE, " ");
  fio::lwrite(fio::CONSOLE, " ");
}

void open_trace(Family f, long long idmal) {
  OPEN_DEBUG_FILE(f);
  WDEBUG(0.0f, 1);
  WDEBUG(0.1f, 2);
  fio::fwrite(fio::CONSOLE, "(' IDMAL = ',I3)", idmal);
  // The trace level is the size of the signed level: the 3D program's "not
  // 0" is the same test.
  if (predbg().level > 0 && listing_open())
    fio::fwrite(predbg().unit, "(' IDMAL = ',I3)", idmal);
}

void open_checker_file(Family f, int unit, const char* file) {
  platform::open_input(unit, file,
                       std::string("run ")
                           .append(files(f).checker)
                           .append(" first in this job folder: it writes KEYDIM.TMP and MESSAGE.TMP"));
}

// Reads the file to its end, keeping just the last record and a count, then closes the unit before
// judging, so it is free again even when the check throws.
void check_deck_complete(Family f, int unit, const char* file) {
  open_checker_file(f, unit, file);
  std::string last;
  long n = 0;
  // The loop has no other normal exit: end of file arrives as an exception and is expected here.
  try {
    for (;;) {
      last = fio::read_record(unit);
      ++n;
    }
  } catch (const fio::EndOfFile&) {
  }
  fio::close(unit);
  const std::size_t a = last.find_first_not_of(' '), b = last.find_last_not_of(' ');
  // Blanks around the closing 0 are ignored, so "  0 " passes, while "10", "0 0", a blank last
  // record or an empty file is refused.
  if (n == 0 || a == std::string::npos || last.substr(a, b - a + 1) != "0")
    throw fio::DataError(std::string(file) + " ends at record " + std::to_string(n) +
                             " without the checker's closing record: the checked deck is incomplete; run " +
                             files(f).checker + " again",
                         unit, file, n);
}

// The same callable runs twice, so it must itself know which pass it is in. The arrays are
// replaced between the passes, so pass 2 must not keep pointers into those of pass 1. With IDMAL 1
// the existing arrays serve both.
void run_two_passes(long long idmal, const std::function<void()>& pass, const std::function<void()>& reallocate) {
  pass();
  WDEBUG(0.3f, 2);
  if (idmal != 1) {
    reallocate();
    WDEBUG(0.31f, 2);
    WDEBUG(0.32f, 2);
    WDEBUG(0.33f, 2);
  }
  WDEBUG(0.4f, 2);
  pass();
}

}  // namespace prep
