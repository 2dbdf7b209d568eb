// Main program of the 3D pre-processor: set-up file, debug trace, model
// dimensions, work arrays and the two passes of MEPRO.
#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/keydim_limits.h"
#include "preprocessor/common/start_up.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepro3d/mepro.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

// Bounds of the KEYDIM.TMP sizes: the model limits of the checker that wrote
// them (a negative element count is passed on by the checker and counts as
// 0 here). A damaged file must not size the work arrays beyond them.
constexpr prep::SizeLimit kSizeLimits[] = {
    {"IQUAD", 0, 1},          {"NUMNP", 0, 99990},     {"NCONT", -99990, 99990}, {"NBEAM", -99990, 99990},
    {"NTRUSS", -100000, 100000}, {"NPAIR", -99990, 99990}, {"NUMEST", -10000000, 10000000},
    {"NDIS", -10000000, 10000000}, {"NCNF", -10000000, 10000000}, {"NVEL", -10000000, 10000000},
    {"NIVL", -10000000, 10000000}, {"NACC", -10000000, 10000000}, {"NODVIS", -99990, 99990},
    {"NVISEL", -99990, 99990}, {"NELOUT", -500, 500},  {"NODOUT", -500, 500},     {"NTMOUT", -500, 500},
};

}  // namespace

void allocate_work(WorkArrays& w, const KeyDim& k, int numnp, bool full) {
  const int q = k.precision.iquad != 0 ? 1 : 0;
  const auto npslot = static_cast<std::size_t>(std::max(numnp, 0)) * static_cast<std::size_t>(4 * q + 1);
  const auto numel = static_cast<std::size_t>(std::max(k.mesh.ncont + k.mesh.nbeam + k.mesh.ntruss, 0));
  const auto s = full ? std::size_t{1} : std::size_t{0};
  auto n = [](int v) { return static_cast<std::size_t>(std::max(v, 0)); };
  // Node and element vectors are 1-based: one element more than the slots.
  w.nodcod.assign(12 * (npslot + 1), 1);
  w.ielcon.assign(14 * (numel + 1), 0);
  w.kdis.assign(3 * s * n(k.loads.ndis), 0);
  w.kcnf.assign(3 * s * n(k.loads.ncnf), 0);
  w.kvel.assign(3 * s * n(k.loads.nvel), 0);
  w.kivl.assign(2 * s * n(k.loads.nivl), 0);
  w.kacc.assign(3 * s * n(k.loads.nacc), 0);
  w.kvis.assign(2 * s * n(k.transmitting.nodvis), 0);
  w.kvisel.assign(2 * s * n(k.transmitting.nvisel), 0);
  w.acnel.assign(s * numel, 0);
  w.acnac.assign(s * numel, 0);
  w.acndac.assign(s * numel, 0);
  w.lelout.assign(s * n(k.output.nelout), 0);
  w.lndout.assign(s * n(k.output.nodout), 0);
  w.loutwk.assign(s * n(std::max(k.output.nelout, k.output.nodout)), 0);
  w.nelord.assign(numel + 1, 0);
}

void run_mepro3d() {
  Dimens& dim = dimens();
  const auto idmal = prep::read_idmal<std::int64_t>(prep::Family::ThreeD, U_SETUP);
  dim.idmal = idmal;
  dim.prflim = 10'000'000'000LL;
  prep::precnt().idmal = static_cast<int>(idmal);
  prep::precnt().mtotl = dim.prflim;

  prep::progress_lines();
  prep::open_trace(prep::Family::ThreeD, idmal);

  const KeyDim k = prep::read_keydim<KeyDim>(prep::Family::ThreeD, U_SETUP, kSizeLimits);
  prep::check_deck_complete(prep::Family::ThreeD, U_SETUP, "MESSAGE.TMP");
  dim.iquad = k.precision.iquad;
  dim.numest = k.sides.numest;
  int ioptdb = k.precision.ioptdb, numnp = k.mesh.numnp, ncont = k.mesh.ncont, nummp = 0;
  int numel = k.mesh.ncont + k.mesh.nbeam + k.mesh.ntruss;
  prep::WDEBUG(0.2f, 2);

  dim.passno = 0;
  WorkArrays w;
  const auto q = static_cast<std::size_t>(k.precision.iquad != 0 ? 1 : 0);
  const auto npslot = static_cast<std::size_t>(std::max(numnp, 0)) * (4 * q + 1);
  const auto nel = static_cast<std::size_t>(std::max(numel, 0));
  allocate_work(w, k, numnp, idmal != 0);
  prep::WDEBUG(0.21f, 2);
  w.nodsta.assign(npslot + 1, -1);
  prep::WDEBUG(0.22f, 2);
  w.nelknd.assign(nel + 1, 0);
  w.npair1.assign(static_cast<std::size_t>(std::max(k.sides.npair, 0)) + 1, 0);
  w.npair2.assign(w.npair1.size(), 0);
  prep::WDEBUG(0.23f, 2);
  prep::WDEBUG(0.24f, 2);
  w.tbjwl.assign(nel + 1, 0.0f);
  w.elval.assign(k.sides.ieval != 0 ? static_cast<std::size_t>(std::max(ncont, 0)) + 1 : 1, 0.0f);
  w.x.assign(npslot + 1, 0.0f);
  w.y.assign(npslot + 1, 0.0f);
  w.z.assign(npslot + 1, 0.0f);
  prep::WDEBUG(0.25f, 2);
  if (ioptdb != 0) {
    w.xd.assign(npslot + 1, 0.0);
    w.yd.assign(npslot + 1, 0.0);
    w.zd.assign(npslot + 1, 0.0);
  }
  prep::WDEBUG(0.26f, 2);
  prep::WDEBUG(0.27f, 2);
  w.newnum.assign(npslot + 1, 0);
  prep::WDEBUG(0.28f, 2);

  prep::run_two_passes(
      idmal,
      [&] {
        MEPRO(w, ioptdb, numnp, numel, ncont, nummp);
        dim.passno = 1;
      },
      // Pass-2 sizes: every slice full, with the node count the deck gave.
      [&] { allocate_work(w, k, numnp, true); });
}

}  // namespace prep3d
