// Main program of the PX pre-processor: set-up file, product code, debug
// trace, model dimensions, work arrays and the two passes of MEPRO.
#include <algorithm>
#include <string>

#include "common/records/keydimpx.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/start_up.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepropx/mepro.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace preppx {

namespace {

constexpr const char* PROGRAM_FILE = "C:\\GRUV\\KV\\KVDATA\\PROGRAM.DAT";

// Bounds of the KEYDIM.TMP values that size work arrays.
constexpr prep::SizeLimit kSizeLimits[] = {
    {"NUMNP", -10'000'000, 10'000'000},  {"NCONT", -10'000'000, 10'000'000}, {"NBEAM", -10'000'000, 10'000'000},
    {"NTRUSS", -10'000'000, 10'000'000}, {"MAXMCH", -10'000'000, 10'000'000}, {"MAXSTM", -10'000'000, 10'000'000},
    {"NUMLH", -10'000'000, 10'000'000},  {"NUMSP", -10'000'000, 10'000'000},
};

}  // namespace

void run_mepropx() {
  State& s = state();
  const int idmal = prep::read_idmal<int>(prep::Family::PX, U_SETUP);
  s.idmal = idmal;
  prep::Precnt& pc = prep::precnt();
  pc.idmal = idmal;
  pc.mtotl = 10'000'000'000LL;

  prep::progress_lines();

  platform::open_input(U_PROGRAM, PROGRAM_FILE, "the fixed data folder $GRUV_ROOT/KV/KVDATA must hold PROGRAM.DAT");
  fio::lread(U_PROGRAM, s.product);
  fio::close(U_PROGRAM);

  prep::open_trace(prep::Family::PX, idmal);

  const auto k = prep::read_keydim<records::KeyDimPX>(prep::Family::PX, U_SETUP, kSizeLimits);
  prep::check_deck_complete(prep::Family::PX, U_SETUP, "MESSAGE.TMP");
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

  // The arrays grow as the deck is read: pass 2 needs none allocated anew.
  prep::run_two_passes(idmal, [&] { MEPRO(s); }, [] {});
}

}  // namespace preppx
