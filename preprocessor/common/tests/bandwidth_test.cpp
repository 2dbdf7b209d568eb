#include "preprocessor/common/bandwidth.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

using Lists = std::vector<std::vector<int>>;  // [node] -> neighbours, index 0 unused

struct Mesh {
  int ncont = 0, nbeam = 0, numnp = 0, nwidth = 8;
  std::vector<std::vector<int>> elements;  // node places of elements 1..
  std::vector<std::int16_t> elcode;
  std::vector<std::int8_t> nodexc;

  int numel() const { return static_cast<int>(elements.size()); }
  std::vector<std::int32_t> elnode() const {
    std::vector<std::int32_t> t(static_cast<std::size_t>(nwidth * numel()), 0);
    for (int e = 0; e < numel(); ++e) std::copy(elements[e].begin(), elements[e].end(), t.begin() + e * nwidth);
    return t;
  }
};

// Two-node elements, all taking part.
Mesh bars(int numnp, const std::vector<std::pair<int, int>>& pairs) {
  Mesh m;
  m.numnp = numnp;
  m.nbeam = static_cast<int>(pairs.size());
  for (auto [a, b] : pairs) m.elements.push_back({a, b});
  m.elcode.assign(pairs.size(), 2);
  m.nodexc.assign(static_cast<std::size_t>(numnp), 1);
  return m;
}

// A grid of nx x ny nodes in quadrilaterals, numbered by `perm` (row by row).
Mesh quad_grid(int nx, int ny, const std::vector<int>& perm) {
  Mesh m;
  m.numnp = nx * ny;
  auto node = [&](int i, int j) { return perm[static_cast<std::size_t>(j * nx + i)]; };
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i)
      m.elements.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
  m.ncont = m.numel();
  m.elcode.assign(static_cast<std::size_t>(m.numel()), 1);
  m.nodexc.assign(static_cast<std::size_t>(m.numnp), 1);
  return m;
}

// A block of nx x ny x nz nodes in bricks, numbered by `perm` (x fastest).
Mesh brick_block(int nx, int ny, int nz, const std::vector<int>& perm) {
  Mesh m;
  m.numnp = nx * ny * nz;
  auto node = [&](int i, int j, int k) { return perm[static_cast<std::size_t>((k * ny + j) * nx + i)]; };
  for (int k = 0; k + 1 < nz; ++k)
    for (int j = 0; j + 1 < ny; ++j)
      for (int i = 0; i + 1 < nx; ++i)
        m.elements.push_back({node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                              node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                              node(i, j + 1, k + 1)});
  m.ncont = m.numel();
  m.elcode.assign(static_cast<std::size_t>(m.numel()), 1);
  m.nodexc.assign(static_cast<std::size_t>(m.numnp), 1);
  return m;
}

// Meshes of lattice cells: the cells of an nx x ny grid (nz 0) or an
// nx x ny x nz block kept by `keep`, as quadrilaterals (with mid-side nodes
// when `midside`: 4 corners, then the mid-sides of the edges 1-2, 2-3, 3-4,
// 4-1) or bricks, in cell order; the nodes they use numbered row by row,
// column by column (the last axis fastest) or at random.
enum class Order { Rows, Columns, Random };
struct Shape {
  const char* name;
  int nx, ny, nz;
  bool midside;
  Order order;
  std::function<bool(int, int, int)> keep;
  bool fixed_base = false;  // the nodes at y = 0 (z = 0 in a block) take no part
  unsigned seed = 1;
};

Mesh lattice_mesh(const Shape& sh) {
  const bool solid = sh.nz > 0;
  const int f = sh.midside ? 2 : 1;  // lattice points per cell edge
  const int px = f * sh.nx + 1, py = f * sh.ny + 1, pz = solid ? sh.nz + 1 : 1;
  auto at = [&](int x, int y, int z) { return (static_cast<std::size_t>(z) * py + y) * px + x; };
  std::vector<int> num(static_cast<std::size_t>(px) * py * pz, 0);
  std::vector<std::vector<std::size_t>> cells;  // lattice points of the places
  for (int k = 0; k < std::max(1, sh.nz); ++k)
    for (int j = 0; j < sh.ny; ++j)
      for (int i = 0; i < sh.nx; ++i) {
        if (!sh.keep(i, j, k)) continue;
        const int x = f * i, y = f * j;
        if (solid) {
          cells.push_back({at(x, y, k), at(x + 1, y, k), at(x + 1, y + 1, k), at(x, y + 1, k), at(x, y, k + 1),
                           at(x + 1, y, k + 1), at(x + 1, y + 1, k + 1), at(x, y + 1, k + 1)});
        } else if (sh.midside) {
          cells.push_back({at(x, y, 0), at(x + 2, y, 0), at(x + 2, y + 2, 0), at(x, y + 2, 0), at(x + 1, y, 0),
                           at(x + 2, y + 1, 0), at(x + 1, y + 2, 0), at(x, y + 1, 0)});
        } else {
          cells.push_back({at(x, y, 0), at(x + 1, y, 0), at(x + 1, y + 1, 0), at(x, y + 1, 0)});
        }
        for (std::size_t p : cells.back()) num[p] = 1;
      }
  std::vector<std::size_t> used;
  auto visit = [&](int x, int y, int z) {
    if (num[at(x, y, z)] != 0) used.push_back(at(x, y, z));
  };
  if (sh.order == Order::Columns) {
    for (int x = 0; x < px; ++x)
      for (int y = 0; y < py; ++y)
        for (int z = 0; z < pz; ++z) visit(x, y, z);
  } else {
    for (int z = 0; z < pz; ++z)
      for (int y = 0; y < py; ++y)
        for (int x = 0; x < px; ++x) visit(x, y, z);
  }
  if (sh.order == Order::Random) {
    std::mt19937 rng(sh.seed);
    std::shuffle(used.begin(), used.end(), rng);
  }
  Mesh m;
  m.numnp = static_cast<int>(used.size());
  for (std::size_t n = 0; n < used.size(); ++n) num[used[n]] = static_cast<int>(n) + 1;
  for (const auto& c : cells) {
    std::vector<int> e;
    for (std::size_t p : c) e.push_back(num[p]);
    m.elements.push_back(e);
  }
  m.ncont = m.numel();
  m.elcode.assign(static_cast<std::size_t>(m.numel()), 1);
  m.nodexc.assign(static_cast<std::size_t>(m.numnp), 1);
  if (sh.fixed_base)
    for (int y = 0; y < (solid ? py : 1); ++y)
      for (int x = 0; x < px; ++x) {
        const std::size_t p = solid ? at(x, y, 0) : at(x, 0, 0);
        if (num[p] > 0) m.nodexc[static_cast<std::size_t>(num[p] - 1)] = -1;
      }
  return m;
}

// The neighbour lists by their definition: for every element in order, for
// every node place, every other node place of the element.
Lists reference_lists(const Mesh& m, int parent) {
  Lists l(static_cast<std::size_t>(m.numnp) + 1);
  for (int e = 1; e <= m.numel(); ++e) {
    if (m.elcode[e - 1] <= 0) continue;
    const auto& c = m.elements[e - 1];
    const int np = e <= m.ncont ? 8 : (e > m.ncont + m.nbeam && parent ? m.nwidth : 2);
    for (int a = 0; a < np && a < static_cast<int>(c.size()); ++a)
      for (int b = 0; b < np && b < static_cast<int>(c.size()); ++b) {
        const int na = c[a], nb = c[b];
        if (na == 0 || nb == 0 || na == nb) continue;
        auto& list = l[na];
        if (std::find(list.begin(), list.end(), nb) == list.end()) list.push_back(nb);
      }
  }
  return l;
}

struct Result {
  std::vector<std::int32_t> newnum;
  int irenum = 0, best = 0;
};

// The search word for word: every try zeroes its arrays and walks its queue.
Result reference_search(const Lists& l, const std::vector<std::int8_t>& x, int maxdif, int nodfree) {
  const int n = static_cast<int>(l.size()) - 1;
  Result r;
  r.newnum.assign(static_cast<std::size_t>(n), 0);
  r.best = maxdif;
  std::vector<int> ntry(n + 1), nq(n + 2);
  for (int s = 1; s <= n; ++s) {
    if (x[s - 1] < 0) continue;
    std::fill(ntry.begin(), ntry.end(), 0);
    std::fill(nq.begin(), nq.end(), 0);
    nq[1] = s, ntry[s] = 1;
    int c = 1, fig = 0;
    for (int pos = 1;; ++pos) {
      const int v = nq[pos];
      if (v == 0) goto next;
      for (int w : l[v]) {
        if (x[w - 1] < 0 || ntry[w] >= 1) continue;
        ++c, ntry[w] = c, nq[c] = w;
        const int d = c - pos;
        if (d >= r.best) goto next;
        fig = std::max(fig, d);
        if (c == nodfree) {
          r.best = fig, r.irenum = 1;
          std::copy(ntry.begin() + 1, ntry.end(), r.newnum.begin());
          goto next;
        }
      }
    }
  next:;
  }
  int k = nodfree;
  for (auto& v : r.newnum)
    if (v == 0) v = ++k;
  return r;
}

class BandwidthTest : public PrepTest {
 protected:
  void SetUp() override {
    PrepTest::SetUp();
    open_solver();
    open_bw();
  }
  static void open_bw() { fio::open(10, "BW.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, 800); }

  struct Graph {
    std::vector<std::int32_t> nbrcnt;
    int maxdif = 0, nsur = 0, nsol = 0;
  };
  Graph setup(Mesh& m) {
    Graph g;
    g.nbrcnt.assign(static_cast<std::size_t>(m.numnp), 0);
    build_node_graph(m.ncont, m.numnp, m.numel(), m.elnode(), g.nbrcnt, g.maxdif, g.nsur, g.nsol, m.nwidth,
                     m.nbeam, m.nodexc, m.elcode);
    return g;
  }
  Result search(const Mesh& m, const Graph& g, int nsol) {
    const auto n = static_cast<std::size_t>(m.numnp);
    Result r;
    r.newnum.assign(n, -7);
    std::vector<std::int32_t> nq(n, 5), nt(n, 9);
    std::vector<std::int32_t> tab(nsol == 0 ? n * static_cast<std::size_t>(g.nsur) + 1 : 2);
    OPTNUM(m.numnp, g.nbrcnt, tab, g.maxdif, r.newnum, nq, nt, nsol == 0 ? g.nsur : 1, nsol, r.irenum, m.nodexc);
    r.best = std::stoi(kv("MEPRO_L2.DAT")) - 1;
    return r;
  }
  Lists bw_lists(const Graph& g) {
    Lists l(g.nbrcnt.size() + 1);
    std::vector<std::int32_t> rec(200);
    for (std::size_t n = 1; n <= g.nbrcnt.size(); ++n) {
      fio::dread(10, static_cast<long>(n), rec);
      l[n].assign(rec.begin(), rec.begin() + g.nbrcnt[n - 1]);
      EXPECT_TRUE(std::all_of(rec.begin() + g.nbrcnt[n - 1], rec.end(), [](int v) { return v == 0; }));
    }
    return l;
  }
};

TEST_F(BandwidthTest, FourNodeExample) {
  Mesh m = bars(4, {{1, 3}, {3, 4}, {4, 2}});
  Graph g = setup(m);
  EXPECT_EQ(g.maxdif, 2);
  EXPECT_EQ(precnt().nodfree, 4);
  const std::string before = console();
  Result r = search(m, g, 0);
  EXPECT_EQ(r.irenum, 1);
  EXPECT_EQ(r.newnum, (std::vector<std::int32_t>{1, 4, 2, 3}));
  EXPECT_EQ(console().substr(before.size()), ld(std::string(39, ' ')) +
                                                 ld("MAX. NODE NUMBER DIFFERENCE (BEFORE) = ", 3) +
                                                 ld("MAX. NODE NUMBER DIFFERENCE  (AFTER) = ", 2) + " \n");
  EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(3));
  EXPECT_EQ(kv("MEPRO_L2.DAT"), ld(2));
}

TEST_F(BandwidthTest, NumberingsThatCannotBeImproved) {
  struct Case {
    const char* name;
    Mesh mesh;
    int figure;  // before and after, plus one
  };
  Mesh split = bars(4, {{1, 2}, {3, 4}});
  Mesh through_fixed = bars(3, {{1, 2}, {2, 3}});
  through_fixed.nodexc[1] = -1;  // 1 and 3 meet only through a node that takes no part
  Mesh single = bars(2, {{1, 2}});
  single.nodexc[1] = -1;  // NODFREE 1
  Case cases[] = {
      {"chain", bars(3, {{1, 2}, {2, 3}}), 2},
      {"two groups", split, 2},
      {"through a fixed node", through_fixed, 2},
      {"one free node", single, 2},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Graph g = setup(c.mesh);
    Result r = search(c.mesh, g, 0);
    EXPECT_EQ(r.irenum, 0);
    EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(c.figure));
    EXPECT_EQ(kv("MEPRO_L2.DAT"), ld(c.figure));
  }
}

TEST_F(BandwidthTest, ExcludedNodesAreNumberedLastInTheirOrder) {
  // A chain 1-4-2-5-3 plus node 6 on no element; node 2 fixed in every direction.
  Mesh m = bars(6, {{1, 4}, {4, 2}, {2, 5}, {5, 3}, {3, 6}});
  m.elcode[4] = -2;  // element given with a negative number: node 6 is left alone
  Graph g = setup(m);
  EXPECT_EQ(m.nodexc[5], -1);
  EXPECT_EQ(precnt().nodfree, 5);
  Result r = search(m, g, 0);
  EXPECT_EQ(r.irenum, 1);
  EXPECT_EQ(r.newnum, (std::vector<std::int32_t>{1, 3, 5, 2, 4, 6}));
}

// Random quadrilateral grids, randomly numbered, with some nodes taking no
// part: the lists in BW.TMP and the search results equal the definitions,
// with the lists held in memory and re-read from BW.TMP alike.
TEST_F(BandwidthTest, SearchEqualsItsDefinitionOnRandomMeshes) {
  std::mt19937 rng(12345);
  for (int trial = 0; trial < 40; ++trial) {
    const int nx = 2 + static_cast<int>(rng() % 6), ny = 2 + static_cast<int>(rng() % 6);
    std::vector<int> perm(static_cast<std::size_t>(nx * ny));
    std::iota(perm.begin(), perm.end(), 1);
    if (trial % 4 != 0) std::shuffle(perm.begin(), perm.end(), rng);
    Mesh m = quad_grid(nx, ny, perm);
    for (auto& b : m.nodexc)
      if (rng() % 7 == 0) b = -1;

    Graph g = setup(m);
    const Lists want = reference_lists(m, 0);
    ASSERT_EQ(bw_lists(g), want) << trial;
    Result ref = reference_search(want, m.nodexc, g.maxdif, precnt().nodfree);
    for (int nsol : {0, 1}) {
      Result r = search(m, g, nsol);
      EXPECT_EQ(r.irenum, ref.irenum) << trial << " nsol " << nsol;
      EXPECT_EQ(r.best, ref.best) << trial << " nsol " << nsol;
      if (ref.irenum == 1) {
        EXPECT_EQ(r.newnum, ref.newnum) << trial << " nsol " << nsol;
        std::vector<std::int32_t> sorted = r.newnum;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 0; k < m.numnp; ++k) ASSERT_EQ(sorted[k], k + 1);  // a permutation
      }
    }
  }
}

// Meshes of several thousand nodes run their tries in parallel blocks; a
// random numbering makes many early tries succeed, one after another.
TEST_F(BandwidthTest, ParallelTriesGiveTheResultOfTheTriesInOrder) {
  std::mt19937 rng(777);
  for (int trial = 0; trial < 2; ++trial) {
    std::vector<int> perm(75 * 60);
    std::iota(perm.begin(), perm.end(), 1);
    std::shuffle(perm.begin(), perm.end(), rng);
    Mesh m = quad_grid(75, 60, perm);
    if (trial == 1) m.nodexc[static_cast<std::size_t>(perm[0] - 1)] = -1;  // a fixed corner
    Graph g = setup(m);
    Result ref = reference_search(reference_lists(m, 0), m.nodexc, g.maxdif, precnt().nodfree);
    ASSERT_EQ(ref.irenum, 1);
    Result r = search(m, g, 0);
    EXPECT_EQ(r.irenum, 1);
    EXPECT_EQ(r.best, ref.best);
    EXPECT_EQ(r.newnum, ref.newnum);
  }
}

// Bricks: most starts are skipped as sure to fail, so the numbering must
// still be the one the tries in order give. A block numbered across its
// long side is renumbered; one numbered along it is kept; a fixed base and
// a numbering with one node far out of place make the node graph lose
// part of itself and stretch the figure.
TEST_F(BandwidthTest, SkippedStartsLeaveTheNumberingOfTheTriesInOrder) {
  struct Case {
    int nx, ny, nz;
    bool across, fixed_base, swap_corner;
    int irenum;
  };
  for (const Case& c : {Case{6, 6, 40, false, false, false, 1}, Case{6, 6, 40, true, false, false, 0},
                        Case{12, 12, 30, false, true, false, 1}, Case{9, 9, 9, true, true, true, 1},
                        Case{17, 17, 17, true, false, false, 0}}) {
    const int n = c.nx * c.ny * c.nz;
    std::vector<int> perm(static_cast<std::size_t>(n));
    for (int k = 0; k < c.nz; ++k)
      for (int j = 0; j < c.ny; ++j)
        for (int i = 0; i < c.nx; ++i)
          perm[static_cast<std::size_t>((k * c.ny + j) * c.nx + i)] =
              1 + (c.across ? (k * c.ny + j) * c.nx + i : (i * c.ny + j) * c.nz + k);
    if (c.swap_corner) std::swap(perm.front(), perm[static_cast<std::size_t>(n / 2)]);
    Mesh m = brick_block(c.nx, c.ny, c.nz, perm);
    if (c.fixed_base) {
      for (int q = 0; q < c.nx * c.ny; ++q) m.nodexc[static_cast<std::size_t>(perm[static_cast<std::size_t>(q)] - 1)] = -1;
    }
    Graph g = setup(m);
    Result ref = reference_search(reference_lists(m, 0), m.nodexc, g.maxdif, precnt().nodfree);
    EXPECT_EQ(ref.irenum, c.irenum) << c.nx << "x" << c.ny << "x" << c.nz;
    Result r = search(m, g, 0);
    EXPECT_EQ(r.irenum, ref.irenum) << c.nx << "x" << c.ny << "x" << c.nz;
    EXPECT_EQ(r.best, ref.best) << c.nx << "x" << c.ny << "x" << c.nz;
    if (ref.irenum == 1) {
      EXPECT_EQ(r.newnum, ref.newnum) << c.nx << "x" << c.ny << "x" << c.nz;
    }
  }
}

// Starts t whose list is that of an earlier neighbour t0 with t0 and t
// exchanged: the first count those where t stands in the list of t0 no
// later than t0 in the list of t (the try from t cannot beat the one from
// t0), the second the others.
std::pair<int, int> twin_starts(const Lists& l, const std::vector<std::int8_t>& x) {
  int later = 0, other = 0;
  for (int t = 1; t < static_cast<int>(l.size()); ++t) {
    if (x[t - 1] < 0) continue;
    auto part = [&](int v) {
      std::vector<int> r;
      for (int w : l[v])
        if (x[w - 1] >= 0) r.push_back(w);
      return r;
    };
    const std::vector<int> lt = part(t);
    for (std::size_t b = 0; b < lt.size(); ++b) {
      const int t0 = lt[b];
      if (t0 > t) continue;
      std::vector<int> l0 = part(t0);
      const auto a = std::find(l0.begin(), l0.end(), t) - l0.begin();
      if (a == static_cast<long>(l0.size())) continue;
      std::vector<int> x0 = l0, xt = lt;
      x0.erase(x0.begin() + a);
      xt.erase(xt.begin() + static_cast<long>(b));
      if (x0 != xt) continue;
      if (a <= static_cast<long>(b)) {
        ++later;
        break;
      }
      ++other;
    }
  }
  return {later, other};
}

// Meshes of several shapes and numberings, most of them renumbered: the
// search gives the numbering and the figures of the tries in order, on
// meshes small enough for one thread and on larger ones whose tries run in
// parallel blocks. The quadrilaterals with mid-side nodes hold starts with
// the list of an earlier neighbour, of both kinds.
TEST_F(BandwidthTest, NumberingOfTheTriesInOrderOnMeshesOfSeveralShapes) {
  auto all = [](int, int, int) { return true; };
  auto l_shape = [](int n) { return [n](int i, int j, int) { return i < n / 2 || j < n / 2; }; };
  auto holes = [](int i, int j, int) { return !(i % 8 >= 3 && i % 8 <= 4 && j % 6 >= 2 && j % 6 <= 3); };
  const Shape shapes[] = {
      {"L-shaped plate, mid-side nodes, random numbering", 12, 12, 0, true, Order::Random, l_shape(12)},
      {"L-shaped plate, mid-side nodes, by rows", 12, 12, 0, true, Order::Rows, l_shape(12)},
      {"plate with holes, by rows along its long side", 40, 12, 0, false, Order::Rows, holes},
      {"plate with holes, mid-side nodes, by columns", 24, 13, 0, true, Order::Columns, holes, true},
      {"long strip, mid-side nodes, along the strip", 60, 3, 0, true, Order::Rows, all},
      {"long strip, random numbering", 200, 2, 0, false, Order::Random, all, false, 5},
      {"block numbered along its long side", 5, 5, 24, false, Order::Columns, all},
      {"block numbered across its long side, fixed base", 5, 5, 24, false, Order::Rows, all, true},
      {"L-shaped block, random numbering", 8, 8, 8, false, Order::Random, l_shape(8), false, 7},
      {"block with a fixed base, random numbering", 16, 16, 16, false, Order::Random, all, true, 3},
      {"plate with holes, mid-side nodes, random numbering", 48, 32, 0, true, Order::Random, holes, false, 9},
      {"plate with holes, by columns", 100, 45, 0, false, Order::Columns, holes},
  };
  int renumbered = 0, later = 0, other = 0;
  for (const Shape& sh : shapes) {
    SCOPED_TRACE(sh.name);
    Mesh m = lattice_mesh(sh);
    Graph g = setup(m);
    const Lists lists = reference_lists(m, 0);
    const auto [l, o] = twin_starts(lists, m.nodexc);
    later += l, other += o;
    Result ref = reference_search(lists, m.nodexc, g.maxdif, precnt().nodfree);
    renumbered += ref.irenum;
    for (int nsol : {0, 1}) {
      if (nsol == 1 && m.numnp > 4096) continue;
      Result r = search(m, g, nsol);
      EXPECT_EQ(r.irenum, ref.irenum) << "nsol " << nsol;
      EXPECT_EQ(r.best, ref.best) << "nsol " << nsol;
      if (ref.irenum == 1) {
        EXPECT_EQ(r.newnum, ref.newnum) << "nsol " << nsol;
      }
    }
  }
  EXPECT_GE(renumbered, 8);
  EXPECT_GT(later, 0);
  EXPECT_GT(other, 0);
}

// Three quadrilaterals with mid-side nodes in a row, numbered at random.
// Node 5 has the list of node 1 with the two exchanged, but node 1 stands
// later in the list of node 5 than node 5 in that of node 1: the try from
// node 5 may do better, and it is the one that wins.
TEST_F(BandwidthTest, StartWithAnEarlierStructureThatComesFirstInItIsTried) {
  Mesh m;
  m.numnp = 18;
  m.elements = {{9, 1, 14, 2, 5, 17, 13, 16}, {2, 14, 15, 18, 13, 12, 10, 8}, {18, 15, 4, 6, 10, 7, 3, 11}};
  m.ncont = 3;
  m.elcode.assign(3, 1);
  m.nodexc.assign(18, 1);
  Graph g = setup(m);
  const Lists lists = reference_lists(m, 0);
  auto without = [](std::vector<int> l, int n) {
    const auto at = std::find(l.begin(), l.end(), n);
    const long i = at - l.begin();
    l.erase(at);
    return std::pair{l, i};
  };
  const auto [x1, a] = without(lists[1], 5);
  const auto [x5, b] = without(lists[5], 1);
  EXPECT_EQ(x1, x5);
  EXPECT_GT(a, b);
  Result ref = reference_search(lists, m.nodexc, g.maxdif, precnt().nodfree);
  ASSERT_EQ(ref.irenum, 1);
  EXPECT_EQ(ref.newnum[4], 1);  // the try from node 5 gives the numbering
  Result r = search(m, g, 0);
  EXPECT_EQ(r.irenum, 1);
  EXPECT_EQ(r.best, ref.best);
  EXPECT_EQ(r.newnum, ref.newnum);
}

// Quadrilaterals 1 2 5 5, 2 3 6 5 and 3 4 6 5 over six nodes: the PX family
// makes node 5, given twice in the first, its own neighbour, where it meets
// itself (NSUR 6, NTOTL 36); the 2D family never lists a node as its own.
TEST_F(BandwidthTest, NodeTwiceInOneElement) {
  struct Case {
    bool px;
    std::vector<int> list5;
    int nsur;
  };
  for (const Case& c : {Case{true, {1, 2, 5, 3, 6, 4}, 6}, Case{false, {1, 2, 3, 6, 4}, 5}}) {
    SCOPED_TRACE(c.px ? "PX" : "2D");
    precnt() = Precnt{};
    precnt().px_setup = c.px;
    open_bw();
    Mesh m;
    m.numnp = 6;
    m.elements = {{1, 2, 5, 5}, {2, 3, 6, 5}, {3, 4, 6, 5}};
    m.ncont = 3;
    m.elcode.assign(3, 1);
    m.nodexc.assign(6, 1);
    const std::string before = console();
    Graph g = setup(m);
    EXPECT_EQ(g.nsur, c.nsur);
    EXPECT_EQ(g.nsol, 0);
    EXPECT_EQ(g.maxdif, 4);
    const Lists l = bw_lists(g);
    EXPECT_EQ(l[5], c.list5);
    EXPECT_EQ(l[1], (std::vector<int>{2, 5}));
    const std::string out = console().substr(before.size());
    EXPECT_NE(out.find(fio::iwrite("(' NSUR     = ',I13)", c.nsur)), std::string::npos) << out;
    EXPECT_NE(out.find(fio::iwrite("(' NTOTL    = ',I13)", 6 * c.nsur)), std::string::npos) << out;
  }
}

TEST_F(BandwidthTest, MoreThanTwoHundredNeighboursIsRefused) {
  std::vector<std::pair<int, int>> star;
  for (int k = 2; k <= 202; ++k) star.push_back({1, k});
  Mesh m = bars(202, star);
  std::vector<std::int32_t> nbrcnt(202);
  int maxdif = 0, nsur = 0, nsol = 0;
  EXPECT_EQ(stop_code([&] {
              build_node_graph(0, m.numnp, m.numel(), m.elnode(), nbrcnt, maxdif, nsur, nsol, 8, m.nbeam,
                               m.nodexc, m.elcode);
            }),
            100);
  EXPECT_EQ(solver(), ld(BANNER_SHORT) + ld(" NODE", 1, "HAS MORE THAN 200 NEIGHBOURS "));
  EXPECT_EQ(kv("MEPRO.DAT"), ld(1));

  // A count beyond a BW.TMP record handed to the search is refused the same way.
  std::vector<std::int32_t> cnt(3, 1), newnum(3), q(3), t(3), tab(4);
  cnt[2] = 201;
  std::vector<std::int8_t> x(3, 1);
  int irenum = 0;
  EXPECT_EQ(stop_code([&] { OPTNUM(3, cnt, tab, 1, newnum, q, t, 1, 1, irenum, x); }), 100);
}

// INDEX.DAT as the index writer leaves it: "(9(1X,I6),I5)" per element.
void write_index(const std::vector<std::vector<int>>& rows) {
  fio::open(9, "INDEX.DAT", fio::Status::Replace);
  for (const auto& r : rows) {
    std::vector<int> v(r);
    v.resize(10, 0);
    fio::fwrite(9, "(9(1X,I6),I5)", v);
  }
}

TEST_F(BandwidthTest, CompbwOverTheIndexFileWithParentElements) {
  // A strip of four quadrilaterals, bottom nodes 1-5, top nodes 6-10, a beam
  // 6-7 and a truss 11-12 whose end 11 lies in element 1.
  write_index({{1, 1, 2, 7, 6, 0, 0, 0, 0},
               {2, 2, 3, 8, 7, 0, 0, 0, 0},
               {3, 3, 4, 9, 8, 0, 0, 0, 0},
               {4, 4, 5, 10, 9, 0, 0, 0, 0},
               {5, 6, 7, 0, 0, 0, 0, 0, 0},
               {6, 11, 12, 12, 11, 1, 0, 0, 0}});
  write(kvdata / "DEBUG" / "Mepro_2D.dat", "2 999\n");
  OPEN_DEBUG_FILE(Family::TwoD);
  precnt().parent = 1;
  allocatable_a().work.assign(100, 1);
  std::vector<std::int8_t> nodexc(12, 1);
  const std::vector<std::int16_t> elcode = {1, 1, 1, 1, 2, 3};
  std::vector<std::int32_t> newnum(12);
  int irenum = -1;
  COMPBW(newnum, 4, 12, 6, irenum, 1, nodexc, elcode, build_node_graph);
  EXPECT_TRUE(allocatable_a().work.empty());  // IDMAL 0 releases the main arrays

  // The truss ends share the truss with the nodes of its parent element.
  std::vector<std::int32_t> rec(200);
  for (auto [node, want] : {std::pair{11, std::vector<std::int32_t>{1, 2, 7, 6, 12}},
                            std::pair{12, std::vector<std::int32_t>{1, 2, 7, 6, 11}},
                            std::pair{6, std::vector<std::int32_t>{1, 2, 7, 11, 12}}}) {
    fio::dread(10, node, rec);
    EXPECT_EQ(std::vector<std::int32_t>(rec.begin(), rec.begin() + static_cast<long>(want.size()) + 1),
              [&] { auto w = want; w.push_back(0); return w; }()) << node;
  }
  EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(12));
  EXPECT_EQ(irenum, 1);
  std::vector<std::int32_t> sorted = newnum;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_LT(std::stoi(kv("MEPRO_L2.DAT")), 12);

  close_debug();
  const std::string listing = read(job / "Mepro_2D.deb");
  std::string steps;
  for (const char* p : {"16.31", "16.32", "16.33", "16.34", "16.35", "16.36", "16.37", "16.38", "16.41", "16.42",
                        "16.43", "16.44", "16.51", "16.52", "16.53", "16.61", "16.62", "16.63", "16.64", "16.71",
                        "16.72"})
    steps += std::string(" Pass  ") + p + "\n";
  std::string seen;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(" Pass  1", 0) == 0) seen += line + "\n";
  EXPECT_EQ(seen, steps);
  EXPECT_NE(listing.find(fio::iwrite("(' NSOL     = ',I13)", 0)), std::string::npos);
}

TEST_F(BandwidthTest, CompbwTableLimits) {
  // Three bars in a row numbered 1-3-2-4: NSUR 2 over 4 nodes.
  const std::vector<std::vector<int>> rows = {{1, 1, 3, 0, 0, 0, 0, 0, 0}, {2, 3, 2, 0, 0, 0, 0, 0, 0},
                                              {3, 2, 4, 0, 0, 0, 0, 0, 0}};
  const std::vector<std::int16_t> elcode = {2, 2, 2};
  struct Case {
    std::int64_t mtotl;
    int stop;  // -1: returns
  };
  // Ample; lists re-read from BW.TMP (4 x 2 > 7); the table of 4 x 1 + 1 words
  // does not fit 4; 4 x 2 + 1 does not fit 8.
  for (const Case& c : {Case{1000, -1}, Case{7, -1}, Case{4, 100}, Case{8, 100}}) {
    SCOPED_TRACE(c.mtotl);
    write_index(rows);
    open_bw();
    open_solver();
    precnt() = Precnt{};
    precnt().mtotl = c.mtotl;
    std::vector<std::int8_t> nodexc(4, 1);
    std::vector<std::int32_t> newnum(4);
    int irenum = 0;
    EXPECT_EQ(stop_code([&] { COMPBW(newnum, 0, 4, 3, irenum, 3, nodexc, elcode, build_node_graph); }), c.stop);
    if (c.stop == -1) {
      EXPECT_EQ(irenum, 1);
      EXPECT_EQ(newnum, (std::vector<std::int32_t>{1, 3, 2, 4}));
    } else {
      EXPECT_EQ(solver(), ld(BANNER_SHORT) + ld(" THERE ARE TOO MANY NODES "));
      EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(1));
    }
  }
}

}  // namespace
}  // namespace prep::testing
