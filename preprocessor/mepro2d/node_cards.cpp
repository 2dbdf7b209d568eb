// Node card groups 4.1 to 4.5.
#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

// Runs in both passes and leaves the deck behind group 4.5 each time. The first pass stores the
// node cards in w.node_cards; the second can replay them from there.
void read_node_cards(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  const Dimens& dim = dimens();
  const bool dbl = p.ioptdb != 0;
  fio::lread(U_DECK, p.numnp);
  prep::WDEBUG(3.0f, 1);
  // The lower limit leaves room for the mid-side nodes: 33330 numbers times the factor 3 used
  // below for iquad 1 make 99990.
  const int limit = dim.iquad == 1 ? MAX_NODES_QUAD : MAX_NODES;
  if (p.numnp > limit) {
    prep::WRITE_LABEL(prep::U_LABEL, 1, 1);
    prep::WRITE_LABEL(prep::U_LABEL, 2, 1);
    input_error(301, {dim.iquad == 1 ? " MAX. NUMBER OF NODES IS LIMITED TO 33330"
                                     : " MAX. NUMBER OF NODES IS LIMITED TO 99990"});
  }
  prep::WDEBUG(3.01f, 2);
  prep::WDEBUG(3.02f, 2);
  fio::lread(U_DECK, d.cscale, d.patm);
  // A factor of 0 would put every node at the origin; the solver reads 0 as
  // no scaling, and so does the pre-processor.
  if (d.cscale == 0.0f) d.cscale = 1.0f;
  prep::WDEBUG(4.0f, 1);

  // A node number beyond the count still gets its own slot, up to the limit;
  // the mid-side nodes follow the largest number.
  int highest = 0;
  const int cards = p.numnp;
  std::int8_t codes[7];
  int ensured = -1;  // the tables hold node numbers up to this one
  // The second pass takes the cards the first one read.
  const bool again = p.second() && w.node_records >= 0 && static_cast<int>(w.node_cards.size()) == cards;
  // The position before the cards gives the number of records they take, which the second pass
  // skips to reach group 4.4 without parsing them again.
  const long first_record = fio::record_number(U_DECK);
  if (again) skip_deck_records(w.node_records);
  else w.node_cards.clear();
  for (int i = 0; i < cards; ++i) {
    int n = 0;
    double xd = 0, yd = 0;
    float xs = 0, ys = 0;
    if (again) {
      // The stored coordinates are as read, before scaling, so both passes apply the factor in the
      // same way below.
      const WorkArrays::NodeCard& c = w.node_cards[static_cast<std::size_t>(i)];
      n = c.n;
      std::copy_n(c.codes.begin(), 7, codes);
      xd = c.xd, yd = c.yd, xs = c.xs, ys = c.ys;
    } else {
      if (dbl)
        fio::lread(U_DECK, n, fio::arr(codes, 7), xd, yd);
      else
        fio::lread(U_DECK, n, fio::arr(codes, 7), xs, ys);
      WorkArrays::NodeCard c{n, {}, xd, yd, xs, ys};
      std::copy_n(codes, 7, c.codes.begin());
      w.node_cards.push_back(c);
    }
    check_range(n, 1, limit, "4.3", "NODE NUMBER");
    // Storage is grown only when a number exceeds the largest so far, and before the tables are
    // indexed with it.
    if (n > ensured) {
      ensure_nodes(w, n, dbl);
      ensured = n;
    }
    std::copy_n(codes, 7, &idcode(n, 1));
    const auto s = static_cast<std::size_t>(n);
    if (dbl) {
      w.xd[s] = xd * static_cast<double>(d.cscale);
      w.yd[s] = yd * static_cast<double>(d.cscale);
      w.x[s] = static_cast<float>(w.xd[s]);
      w.y[s] = static_cast<float>(w.yd[s]);
    } else {
      w.x[s] = xs * d.cscale;
      w.y[s] = ys * d.cscale;
    }
    highest = std::max(highest, n);
    // Marks are set in the first pass only: seven codes of 1 sum to 7 and give -1, other sums give
    // 1. The second pass must not reset them, since it fixes the nodes whose mark is still
    // negative.
    if (!p.second()) {
      int sum = 0;
      for (std::int8_t c : codes) sum += c;
      w.ndmark[s] = sum == 7 ? -1 : 1;
    }
  }
  if (!again) w.node_records = fio::record_number(U_DECK) - first_record;
  // The stored coordinates are already scaled; a factor left in place could be applied twice by
  // later users of d.cscale.
  d.cscale = 1.0f;
  // From here numnp is the largest node number, not the card count: cards for nodes 1, 2 and 50
  // give 50.
  p.numnp = highest;
  d.numnp0 = highest;
  ensure_nodes(w, (2 * dim.iquad + 1) * highest, dbl);
  if (p.second())
    for (int n = 1; n <= p.numnp; ++n)
      if (w.ndmark[static_cast<std::size_t>(n)] < 0) std::fill_n(&idcode(n, 1), 7, std::int8_t{1});

  fio::lread(U_DECK, d.nchg, d.kchg);
  if (d.nchg >= 1) {
    // Starting from the top lets the second pass replace the records of the first instead of
    // adding to them.
    fio::rewind(U_CHANGES);
    for (int i = 0; i < d.nchg; ++i) {
      int n = 0;
      int c[7];
      fio::lread(U_DECK, n, fio::arr(c, 7));
      check_range(n, 1, p.numnp, "4.4", "NODE NUMBER");
      fio::fwrite(U_CHANGES, "(I6,7I3)", n, fio::arr(c, 7));
    }
  }

  fio::lread(U_DECK, d.ntie);
  // The tie lists are used from index 1, hence the extra slot; a negative count leaves just that
  // slot.
  w.tie_a.assign(static_cast<std::size_t>(std::max(d.ntie, 0)) + 1, 0);
  w.tie_b.assign(w.tie_a.size(), 0);
  for (int i = 1; i <= d.ntie; ++i) {
    int a = 0, b = 0;
    fio::lread(U_DECK, a, b);
    check_range(a, 1, p.numnp, "4.5", "NODE NUMBER");
    check_range(b, 1, p.numnp, "4.5", "NODE NUMBER");
    w.tie_a[static_cast<std::size_t>(i)] = a;
    w.tie_b[static_cast<std::size_t>(i)] = b;
  }
}

}  // namespace prep2d
