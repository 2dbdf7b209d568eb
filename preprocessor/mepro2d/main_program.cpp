// Main program of the 2D pre-processor: set-up file, debug trace, model
// dimensions, work arrays and the two passes of MEPRO.
#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/keydim_limits.h"
#include "preprocessor/common/start_up.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {

// Bounds of the KEYDIM.TMP sizes: the model limits of the checker that wrote
// them. A damaged file must not size the work arrays beyond them.
constexpr prep::SizeLimit kSizeLimits[] = {
    {"IDPNOD", -1000000, 1000000}, {"KOPT3", -1000000, 1000000}, {"NUMNP", 0, 99990},
    {"NCONT", -99990, 99990},      {"NBEAM", -99990, 99990},     {"NTRUSS", -99990, 99990},
    {"N452", -99990, 99990},       {"N552", -99990, 99990},      {"N5721", -10000000, 10000000},
    {"NDIS", -10000000, 10000000}, {"NCNF", -10000000, 10000000}, {"NVEL", -10000000, 10000000},
    {"NIVL", -10000000, 10000000}, {"NACC", -10000000, 10000000}, {"NPTDIS", -10000000, 10000000},
    {"NPTCNF", -10000000, 10000000}, {"NPTVEL", -10000000, 10000000}, {"NPTACC", -10000000, 10000000},
    {"NTRN2", -99990, 99990},      {"NTRN3", -99990, 99990},     {"NELOUT", -99990, 99990},
    {"NNDOUT", -99990, 99990},     {"NTMOUT", -10000000, 10000000},
};

std::size_t count(int v) { return static_cast<std::size_t>(std::max(v, 0)); }

// IDCODE and IELREC at their full sizes (1-based rows).
void allocate_shared(const KeyDim& k, int numnp, int numel) {
  const std::size_t m = k.precision.kopt3 == 1 ? 3 : 1;
  prep::AllocatableA& a = prep::allocatable_a();
  a.bcode.assign(7 * (m * count(numnp) + 1), 1);
  a.eltab.assign(13 * (count(numel) + 1), 0);
  a.work.assign(1, 0);
}

}  // namespace

void run_mepro2d() {
  Dimens& dim = dimens();
  int idmal = prep::read_idmal<int>(prep::Family::TwoD, U_SETUP);
  // Anything but 0 is the allocate-once layout.
  if (idmal != 0) idmal = 1;
  dim.idmal = idmal;
  prep::precnt().idmal = idmal;
  prep::precnt().mtotl = 10'000'000'000LL;
  prep::precnt().stage = 16;

  prep::progress_lines();
  prep::open_trace(prep::Family::TwoD, idmal);

  const KeyDim k = prep::read_keydim<KeyDim>(prep::Family::TwoD, U_SETUP, kSizeLimits);
  prep::check_deck_complete(prep::Family::TwoD, U_SETUP, "MESSAGE.TMP");
  int ioptdb = k.precision.idpnod, numnp = k.mesh.numnp, ncont = k.mesh.ncont, nmid = 0;
  int numel = std::max(k.mesh.ncont, 0) + std::max(k.mesh.nbeam, 0) + std::max(k.mesh.ntruss, 0);
  dim.iquad = k.precision.kopt3 == 1 ? 1 : 0;
  prep::WDEBUG(0.2f, 2);

  WorkArrays w;
  allocate_shared(k, numnp, numel);
  prep::WDEBUG(0.21f, 2);
  const std::size_t m = dim.iquad == 1 ? 3 : 1;
  w.ndmark.assign(m * count(numnp) + 1, -1);
  prep::WDEBUG(0.22f, 2);
  ensure_elements(w, numel);
  prep::WDEBUG(0.23f, 2);
  prep::WDEBUG(0.24f, 2);
  ensure_nodes(w, static_cast<int>(m * count(numnp)), ioptdb != 0);
  prep::WDEBUG(0.25f, 2);
  prep::WDEBUG(0.26f, 2);
  prep::WDEBUG(0.27f, 2);
  prep::WDEBUG(0.28f, 2);
  dim.ipass = 0;

  prep::run_two_passes(
      idmal,
      [&] {
        MEPRO(w, ioptdb, numnp, numel, ncont, nmid);
        dim.ipass = 1;
      },
      // COMPBW released IDCODE, IWORK and IELREC; the second pass needs them
      // at their full size again (the edge list is kept apart from them).
      [&] { allocate_shared(k, std::max(numnp, k.mesh.numnp) + (dim.iquad == 1 ? nmid : 0), numel); });
}

}  // namespace prep2d
