// Node card groups 4.1 to 4.5.
#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

// Reads the node count, scale factor, node cards, code changes and node pairs in deck order, fills
// the work arrays and leaves p.numnp at the highest node number seen. The change and pair cards
// are checked against that final p.numnp, so they have to follow the node loop. Changes go on to
// U_CHANGES instead of into the work arrays. The first pass marks nodes in nodsta and the second
// acts on the marks, so these must survive in w between the passes.
void read_node_cards(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  const Dimens& dim = dimens();
  const bool dbl = p.ioptdb != 0;
  fio::lread(U_DECK, p.numnp);
  prep::WDEBUG(3.0f, 1);
  const int limit = dim.iquad == 1 ? MAX_NODES_QUAD : MAX_NODES;
  prep::WDEBUG(3.01f, 2);
  if (p.numnp > limit)
    input_error(301, {dim.iquad == 1 ? " MAX. NUMBER OF NODES IS LIMITED TO 33330"
                                     : " MAX. NUMBER OF NODES IS LIMITED TO 99990"});
  prep::WDEBUG(3.02f, 2);
  fio::lread(U_DECK, d.xscale, d.patm);
  prep::WDEBUG(4.0f, 1);

  // Node numbers beyond the count still get their own slot, up to the limit.
  int highest = 0;
  std::int8_t codes[12];
  for (int i = 0; i < p.numnp; ++i) {
    int n = 0;
    double xd = 0, yd = 0, zd = 0;
    float xs = 0, ys = 0, zs = 0;
    if (dbl)
      fio::lread(U_DECK, n, fio::arr(codes, 12), xd, yd, zd);
    else
      fio::lread(U_DECK, n, fio::arr(codes, 12), xs, ys, zs);
    if (n < 1 || n > limit) {
      const std::string l = fio::liwrite(" NODE NUMBER", n, "IS OUTSIDE 1 TO", limit);
      input_error(301, {" ERROR IN CARD 4.3 ", l.substr(1)});
    }
    ensure_nodes(w, n, dbl);
    std::copy_n(codes, 12, &nodcod(w, n, 1));
    const auto s = static_cast<std::size_t>(n);
    if (dbl) {
      w.xd[s] = xd * d.xscale;
      w.yd[s] = yd * d.xscale;
      w.zd[s] = zd * d.xscale;
      w.x[s] = static_cast<float>(w.xd[s]);
      w.y[s] = static_cast<float>(w.yd[s]);
      w.z[s] = static_cast<float>(w.zd[s]);
    } else {
      w.x[s] = xs * d.xscale;
      w.y[s] = ys * d.xscale;
      w.z[s] = zs * d.xscale;
    }
    highest = std::max(highest, n);
    if (!p.second()) {
      int sum = 0;
      for (std::int8_t c : codes) sum += c;
      // Twelve codes of 1 sum to 12 and mark the node -1, which makes the second pass set its
      // codes to 1 again; another sum gives 1.
      w.nodsta[s] = sum == 12 ? -1 : 1;
    }
  }
  // The stored coordinates already carry the scale, so a factor of 1 keeps a later multiplication
  // from applying it twice.
  d.xscale = 1.0f;
  // Three cards for nodes 1, 2 and 9 turn a count of 3 into 9. The loop above is bounded by the
  // old value, so this waits until it ends.
  p.numnp = highest;
  if (p.second())
    for (int n = 1; n <= p.numnp; ++n)
      if (w.nodsta[static_cast<std::size_t>(n)] < 0) std::fill_n(&nodcod(w, n, 1), 12, std::int8_t{1});

  fio::lread(U_DECK, d.nchg, d.nchcyc);
  if (d.nchg >= 1) {
    fio::rewind(U_CHANGES);
    for (int i = 0; i < d.nchg; ++i) {
      int n = 0;
      int c[12];
      fio::lread(U_DECK, n, fio::arr(c, 12));
      check_node(n, p.numnp, "4.4.2");
      fio::fwrite(U_CHANGES, "(I6,12I3)", n, fio::arr(c, 12));
    }
  }

  fio::lread(U_DECK, d.npair);
  if (d.npair >= 1) {
    // Pairs are numbered from 1; slot 0 stays 0.
    w.npair1.assign(static_cast<std::size_t>(d.npair) + 1, 0);
    w.npair2.assign(static_cast<std::size_t>(d.npair) + 1, 0);
    for (int i = 1; i <= d.npair; ++i) {
      int a = 0, b = 0;
      fio::lread(U_DECK, a, b);
      check_node(a, p.numnp, "4.5.2");
      check_node(b, p.numnp, "4.5.2");
      w.npair1[static_cast<std::size_t>(i)] = a;
      w.npair2[static_cast<std::size_t>(i)] = b;
    }
  }
}

}  // namespace prep3d
