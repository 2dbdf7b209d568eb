// Neighbour lists of the renumbering, built node by node: the lists the
// active elements give one after another, on random element tables with
// mid-side places, beams, embedded trusses, empty places and repeated nodes,
// and the refusals the element-order build reports as input errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "preprocessor/common/bandwidth.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/mepro_state.h"

namespace prep3d {
namespace {

struct Table {
  WorkArrays w;
  int ioptdb = 0, numnp = 0, numel = 0, ncont = 0, nummp = 0;
  Pass p{w, Deck{}, ioptdb, numnp, numel, ncont, nummp};
  int nenc = 20, nenix = 20;
  std::vector<std::int32_t> ix;  // nenix places per element

  int places(int e) const {
    if (e <= ncont) return nenc;
    return dimens().iembed == 1 && e > ncont + p.d.nbeam ? nenix : 2;
  }
  // The lists by their definition: element by element, every place with the
  // other places of its element; -1 in `bad` for a node number outside 1 to
  // NUMNP or a list beyond 200.
  std::vector<std::vector<int>> reference(bool& bad) const {
    std::vector<std::vector<int>> l(static_cast<std::size_t>(numnp) + 1);
    bad = false;
    for (int e = 1; e <= numel; ++e) {
      if (w.nelknd[static_cast<std::size_t>(e)] <= 0) continue;
      const std::int32_t* r = &ix[static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(nenix)];
      for (int j = 0, h = places(e); j < h; ++j) {
        if (r[j] == 0) continue;
        if (r[j] < 1 || r[j] > numnp) return bad = true, l;
        auto& list = l[static_cast<std::size_t>(r[j])];
        for (int k = 0; k < h; ++k) {
          if (k == j || r[k] == 0 || std::find(list.begin(), list.end(), r[k]) != list.end()) continue;
          if (list.size() == prep::MAX_NEIGHBOURS) return bad = true, l;
          list.push_back(r[k]);
        }
      }
    }
    return l;
  }
  bool by_node(std::vector<std::vector<int>>& l) const {
    std::vector<std::int64_t> first;
    std::vector<std::int32_t> adj;
    if (!lists_by_node(p, numnp, ix, nenc, nenix, first, adj)) return false;
    l.assign(static_cast<std::size_t>(numnp) + 1, {});
    for (int n = 1; n <= numnp; ++n)
      l[static_cast<std::size_t>(n)].assign(adj.begin() + first[static_cast<std::size_t>(n) - 1],
                                            adj.begin() + first[static_cast<std::size_t>(n)]);
    return true;
  }
};

// Random tables: nodes drawn from a window that moves along the elements
// (so that lists overlap as in a mesh), some places empty, some nodes
// repeated within a row, some elements inactive.
void fill(Table& t, std::mt19937& rng, int ncont, int nbeam, int ntruss, bool quadratic, bool embed) {
  dimens().iembed = embed ? 1 : 0;
  t.nenc = quadratic ? 20 : 8;
  t.nenix = embed ? 2 * t.nenc + 2 : t.nenc;
  t.ncont = ncont;
  t.p.d.nbeam = nbeam;
  t.numel = ncont + nbeam + ntruss;
  t.numnp = 12 * t.numel + 30;
  t.w.nelknd.assign(static_cast<std::size_t>(t.numel) + 1, 1);
  t.ix.assign(static_cast<std::size_t>(t.numel) * static_cast<std::size_t>(t.nenix), 0);
  for (int e = 1; e <= t.numel; ++e) {
    if (rng() % 9 == 0) t.w.nelknd[static_cast<std::size_t>(e)] = static_cast<std::int16_t>(rng() % 2 == 0 ? 0 : -1);
    const int lo = std::min(t.numnp - 40, 1 + 10 * (e - 1));
    std::int32_t* r = &t.ix[static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(t.nenix)];
    for (int k = 0, h = t.places(e); k < h; ++k) {
      const unsigned roll = rng() % 12;
      r[k] = roll == 0 ? 0 : (roll == 1 && k > 0 ? r[rng() % static_cast<unsigned>(k)] : lo + static_cast<int>(rng() % 40));
    }
  }
}

TEST(NeighbourLists, NodeByNodeGivesTheListsOfTheElementsInOrder) {
  std::mt19937 rng(2024);
  struct Case {
    int ncont, nbeam, ntruss;
    bool quadratic, embed;
  };
  for (const Case& c : {Case{30, 0, 0, false, false}, Case{30, 0, 0, true, false}, Case{20, 8, 6, true, true},
                        Case{25, 10, 10, false, true}, Case{0, 40, 0, false, false}}) {
    for (int trial = 0; trial < 10; ++trial) {
      Table t;
      fill(t, rng, c.ncont, c.nbeam, c.ntruss, c.quadratic, c.embed);
      bool bad = false;
      const auto want = t.reference(bad);
      ASSERT_FALSE(bad);
      std::vector<std::vector<int>> got;
      ASSERT_TRUE(t.by_node(got)) << c.ncont << " " << c.nbeam << " " << c.ntruss << " trial " << trial;
      EXPECT_EQ(got, want) << c.ncont << " " << c.nbeam << " " << c.ntruss << " trial " << trial;
    }
  }
  dimens().iembed = 0;
}

TEST(NeighbourLists, NodeNumbersOutsideTheNodesAndLongListsAreRefused) {
  std::mt19937 rng(7);
  struct Case {
    const char* name;
    int element, place, node;  // a place set to node; 0: a star of bars round node 1
  };
  for (const Case& c : {Case{"beyond NUMNP", 12, 3, 100000}, Case{"negative", 5, 0, -4}, Case{"star", 0, 0, 0}}) {
    SCOPED_TRACE(c.name);
    Table t;
    if (c.element > 0) {
      fill(t, rng, 30, 0, 0, false, false);
      t.w.nelknd[static_cast<std::size_t>(c.element)] = 1;
      t.ix[static_cast<std::size_t>(c.element - 1) * static_cast<std::size_t>(t.nenix) + static_cast<std::size_t>(c.place)] = c.node;
    } else {
      fill(t, rng, 0, 0, 0, false, false);
      t.p.d.nbeam = t.numel = 201;
      t.numnp = 202;
      t.w.nelknd.assign(202, 1);
      t.ix.assign(201 * static_cast<std::size_t>(t.nenix), 0);
      for (int e = 1; e <= 201; ++e) {
        t.ix[static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(t.nenix)] = 1;
        t.ix[static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(t.nenix) + 1] = e + 1;
      }
    }
    bool bad = false;
    t.reference(bad);
    EXPECT_TRUE(bad);
    std::vector<std::vector<int>> got;
    EXPECT_FALSE(t.by_node(got));
  }
}

}  // namespace
}  // namespace prep3d
