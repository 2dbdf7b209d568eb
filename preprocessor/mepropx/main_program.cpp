// Main program of the PX pre-processor: set-up file, product code, debug
// trace, model dimensions, work arrays and the two passes of MEPRO.
#include <algorithm>
#include <string>

#include "common/records/keydimpx.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepropx/mepro.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace preppx {

namespace {

constexpr const char* SETUP_FILE = "C:\\GRUV\\KV\\KVDATA\\Mepro\\Mepro_PX.dat";
constexpr const char* PROGRAM_FILE = "C:\\GRUV\\KV\\KVDATA\\PROGRAM.DAT";
constexpr const char* HINT = "run RgruvPX first in this job folder: it writes KEYDIM.TMP and MESSAGE.TMP";

// The checker ends its deck with a closing record of one 0: a MESSAGE.TMP
// that ends elsewhere was cut short and must not pass for a complete deck.
void check_deck_complete(const char* file) {
  platform::open_input(U_SETUP, file, HINT);
  std::string last;
  long n = 0;
  try {
    for (;;) {
      last = fio::read_record(U_SETUP);
      ++n;
    }
  } catch (const fio::EndOfFile&) {
  }
  fio::close(U_SETUP);
  const std::size_t a = last.find_first_not_of(' '), b = last.find_last_not_of(' ');
  if (n == 0 || a == std::string::npos || last.substr(a, b - a + 1) != "0")
    throw fio::DataError(std::string(file) + " ends at record " + std::to_string(n) +
                             " without the checker's closing record: the checked deck is incomplete; run RgruvPX again",
                         U_SETUP, file, n);
}

void check_count(const char* rec, const char* field, long long v, long long hi) {
  if (v >= -hi && v <= hi) return;
  throw fio::DataError(std::string("KEYDIM.TMP ") + rec + ": " + field + " = " + std::to_string(v) + " is outside " +
                           std::to_string(-hi) + " to " + std::to_string(hi),
                       U_SETUP, "KEYDIM.TMP", 0);
}

}  // namespace

void run_mepropx() {
  State& s = state();
  platform::open_input(U_SETUP, SETUP_FILE, "the fixed data folder $GRUV_ROOT/KV/KVDATA must hold Mepro/Mepro_PX.dat");
  int first = 0, second = 0, idmal = 0;
  fio::lread(U_SETUP, first, second, idmal);
  fio::close(U_SETUP);
  s.idmal = idmal;
  prep::Precnt& pc = prep::precnt();
  pc.idmal = idmal;
  pc.mtotl = 10'000'000'000LL;

  fio::lwrite(fio::CONSOLE, std::string(24, ' '));
  fio::lwrite(fio::CONSOLE, " Program is running ... ");
  fio::lwrite(fio::CONSOLE, " Please wait ... ....");
  fio::lwrite(fio::CONSOLE, " ");
  fio::lwrite(fio::CONSOLE, " ");

  platform::open_input(U_PROGRAM, PROGRAM_FILE, "the fixed data folder $GRUV_ROOT/KV/KVDATA must hold PROGRAM.DAT");
  fio::lread(U_PROGRAM, s.product);
  fio::close(U_PROGRAM);

  prep::OPEN_DEBUG_FILE(prep::Family::PX);
  prep::WDEBUG(0.0f, 1);
  prep::WDEBUG(0.1f, 2);
  fio::fwrite(fio::CONSOLE, "(' IDMAL = ',I3)", idmal);
  if (prep::predbg().level > 0 && prep::listing_open()) fio::fwrite(prep::predbg().unit, "(' IDMAL = ',I3)", idmal);

  records::KeyDimPX k;
  platform::open_input(U_SETUP, "KEYDIM.TMP", HINT);
  records::read(U_SETUP, k);
  fio::close(U_SETUP);
  check_count("record 2", "NUMNP", k.mesh.numnp, 10'000'000);
  check_count("record 2", "NCONT", k.mesh.ncont, 10'000'000);
  check_count("record 2", "NBEAM", k.mesh.nbeam, 10'000'000);
  check_count("record 2", "NTRUSS", k.mesh.ntruss, 10'000'000);
  check_count("record 3", "MAXMCH", k.activity.maxmch, 10'000'000);
  check_count("record 3", "MAXSTM", k.activity.maxstm, 10'000'000);
  check_count("record 4", "NUMLH", k.loads.numlh, 10'000'000);
  check_count("record 4", "NUMSP", k.loads.numsp, 10'000'000);
  check_deck_complete("MESSAGE.TMP");
  s.hmax = k.activity.maxmch;
  s.pmax = k.activity.maxstm;
  s.numlh_kd = k.loads.numlh;
  s.numsp_kd = k.loads.numsp;
  prep::WDEBUG(0.2f, 2);

  // The work arrays: node and element arrays sized from the counts, grown
  // to the highest number the deck uses while it is read; a count past the
  // highest number the deck may use sizes nothing beyond it.
  s.second = false;
  ensure_node(s, std::min(k.mesh.numnp, s.node_bound()));
  prep::WDEBUG(0.21f, 2);
  prep::WDEBUG(0.22f, 2);
  ensure_element(s, std::min(k.mesh.ncont + k.mesh.nbeam + k.mesh.ntruss, s.element_bound()));
  prep::WDEBUG(0.23f, 2);
  prep::WDEBUG(0.24f, 2);
  prep::WDEBUG(0.25f, 2);
  prep::WDEBUG(0.26f, 2);
  prep::WDEBUG(0.27f, 2);

  MEPRO(s);
  prep::WDEBUG(0.3f, 2);
  if (idmal != 1) {
    prep::WDEBUG(0.31f, 2);
    prep::WDEBUG(0.32f, 2);
    prep::WDEBUG(0.33f, 2);
  }
  prep::WDEBUG(0.4f, 2);
  MEPRO(s);
}

}  // namespace preppx
