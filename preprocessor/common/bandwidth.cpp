#include "preprocessor/common/bandwidth.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <bit>
#include <limits>
#include <numeric>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/work_arrays.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/threads.h"

namespace prep {

namespace {

// A line to the console and, while tracing is on, to the listing.
template <class... A>
void report_line(const A&... a) {
  fio::lwrite(fio::CONSOLE, a...);
  if (predbg().level >= 1 && listing_open()) fio::lwrite(predbg().unit, a...);
}
template <class... A>
void report_formatted(std::string_view fmt, const A&... a) {
  fio::fwrite(fio::CONSOLE, fmt, a...);
  if (predbg().level >= 1 && listing_open()) fio::fwrite(predbg().unit, fmt, a...);
}

[[noreturn]] void too_many_neighbours(int node) {
  fio::lwrite(U_SOLVER, BANNER_SHORT);
  fio::lwrite(U_SOLVER, " NODE", node, "HAS MORE THAN 200 NEIGHBOURS ");
  fail_input(2, 100);
}

[[noreturn]] void bad_node(int node, int numnp) {
  fio::lwrite(U_SOLVER, BANNER_SHORT);
  fio::lwrite(U_SOLVER, " NODE NUMBER", node, "IS OUTSIDE 1 TO", numnp);
  fail_input(2, 100);
}

template <class T>
void require(std::span<T> s, std::int64_t n, const char* what) {
  if (n < 0 || static_cast<std::int64_t>(s.size()) < n) throw std::invalid_argument(what);
}

// Taking-part neighbour lists in compressed rows: the neighbours of node v
// with a non-negative NODEXC byte, in list order, at adj[first[v-1] ..
// first[v]). The search only ever looks at these.
struct Lists {
  std::vector<std::int64_t> first;
  std::vector<std::int32_t> adj;
  std::vector<bool> takes_part;  // [node], index 0 unused
};


// The tries of the renumbering search. A try from start s numbers the nodes
// breadth-first in list order; its figure is the largest difference between
// the number of the node being expanded and the number just given to one of
// its neighbours. It fails when a difference reaches the best figure so far
// or when it runs out of nodes before NODFREE are numbered.
//
// Within one expansion the count only grows, so the first difference that
// reaches the bound is there exactly when the last one is: the neighbours
// are appended without a branch and the bound is checked once per node.
// Lists hold taking-part neighbours only.
//
// The result is the first start whose figure is the smallest of all, when
// that is below MAXDIF: a start whose try surely fails at its turn can be
// left out. A start is left out, or its try abandoned early, when the
// bounds from the reference sweeps say so (hopeless, short_of), when an
// earlier start has the same level structure (repeats_earlier), or when a
// level of its structure is as wide as the figure to beat (sweep).
class RenumberSearch {
 public:
  RenumberSearch(const Lists& lists, int numnp, int nodfree)
      : lists_(lists), numnp_(numnp), nodfree_(nodfree) {
    bound_depths();
  }

  // True when the try from s is sure to fail against `bound`. A try that
  // ends with figure R numbers NODFREE nodes within h levels of s, h at most
  // the eccentricity of s, and each level adds at most R nodes (the last one
  // of a level is given by a node of the level before, whose number is at
  // most the count before the level). The count after k levels is also at
  // most the nodes within d(c, s) + k of every reference c. When even these
  // bounds with R = bound - 1 stay below NODFREE after h levels, the try
  // fails; skipped failing tries leave the result of trying them.
  bool hopeless(int s, int bound) const {
    const auto si = static_cast<std::size_t>(s);
    const int h = depth_[si];
    if (h == NO_DEPTH || bound < 1) return false;
    const std::int64_t step = bound - 1;
    if (std::int64_t{nodfree_} - 1 > std::int64_t{h} * step) return true;
    std::int64_t count = 1;
    for (int k = 1; k <= h; ++k) {
      count += step;
      for (const Reference& c : refs_) {
        const auto d = static_cast<std::size_t>(std::min(c.dist[si] + k, c.ecc));
        count = std::min(count, c.within[d]);
      }
      if (count >= nodfree_) return false;
    }
    return true;
  }

  // True when an earlier start t0 has the level structure of t, so that the
  // try from t cannot do better than the one from t0. Let the lists be
  // list(t0) = X with t inserted at index a and list(t) = X with t0
  // inserted at index b, a <= b (X the same sequence). After its first
  // expansion each try has numbered t0, t and X, |X| + 2 nodes, with the
  // difference |X| + 1. From then on both number the same nodes in the same
  // order: t in the try from t0 and t0 in the try from t add nothing when
  // expanded (their lists lie within those nodes), and every other node is
  // expanded in the same order with the same nodes numbered before it, so
  // it numbers the same new nodes and the count after it is the same in
  // both. Its own number is the same in both, or one less in the try from t
  // for the elements of X from index a to b - 1. So every difference of the
  // try from t (the count after an expansion, or NODFREE when it is reached
  // there, less the number of the node expanded) is at least the matching
  // one of the try from t0: its figure is at least the figure from t0, or
  // both run out of nodes. Since t0 < t, the best figure at the turn of t is
  // at most that figure, so the try from t fails, whatever became of the
  // try from t0 (tried, skipped or abandoned).
  bool repeats_earlier(int t) const {
    const std::int32_t* adj = lists_.adj.data();
    const std::int32_t* lt = adj + lists_.first[t - 1];
    const auto n = lists_.first[t] - lists_.first[t - 1];
    for (std::int64_t b = 0; b < n; ++b) {
      const int t0 = lt[b];
      if (t0 >= t || lists_.first[t0] - lists_.first[t0 - 1] != n) continue;
      const std::int32_t* l0 = adj + lists_.first[t0 - 1];
      std::int64_t a = 0;
      while (a < n && l0[a] != t) ++a;
      if (a > b) continue;  // not in the list of t0 (a == n), or the try from t may be the better one
      bool same = std::equal(l0, l0 + a, lt) && std::equal(l0 + a + 1, l0 + b + 1, lt + a) &&
                  std::equal(l0 + b + 1, l0 + n, lt + b + 1);
      if (same) return true;
    }
    return false;
  }

  // True when a try from s that has numbered `count` nodes within `depth`
  // levels cannot go on to NODFREE with levels narrower than `bound`
  // within the eccentricity bound of s (the argument of hopeless, from the
  // count the try has reached).
  bool short_of(int s, int depth, std::int64_t count, int bound) const {
    const int h = depth_[static_cast<std::size_t>(s)];
    return h != NO_DEPTH && std::int64_t{nodfree_} - count > std::int64_t{h - depth} * (bound - 1);
  }

  struct Work {
    std::vector<std::uint8_t> seen;   // numbered in the current try
    std::vector<std::int32_t> queue;  // nodes in the order of their new numbers
    explicit Work(int numnp) : seen(static_cast<std::size_t>(numnp) + 1, 0), queue(static_cast<std::size_t>(numnp) + 1) {}
  };

  // Breadth-first sweeps of up to 64 starts at once, one bit each.
  static constexpr int LANES = 64;
  struct Sweep {
    std::vector<std::uint64_t> seen, found;  // [node]: lanes that reached it; lanes that reach it in this level
    std::vector<std::int32_t> touched, newly;
    std::vector<std::pair<std::int32_t, std::uint64_t>> level, next;  // a level's nodes with their lanes
  };

  // The lanes of `lane` (n starts, at most LANES) whose tries are sure to
  // fail against `bound`, by the widths of their level structures. A try
  // numbers its levels one after another (level k + 1 is what the nodes of
  // level k add when expanded); the last node of level k + 1 gets number
  // |B(k + 1)|, the nodes within k + 1 levels, from a node of level k,
  // whose number is at most |B(k)|: the difference is at least the width
  // |B(k + 1)| - |B(k)|. So a level as wide as the bound makes the try fail,
  // and so does a structure that ends before NODFREE nodes. The sweep
  // stops early, leaving the other lanes to their tries, when the starts
  // share too little of their structures to make it cheaper than the tries.
  std::uint64_t sweep(const int* lane, int n, int bound, Sweep& w) const;

  // Figures of the tries from lane[0..n) against `bound` (-1: fails).
  void settle(const int* lane, int n, int bound, int* figure, Work& work, Sweep& sw) const {
    // The bounds again: the figure may have fallen since the starts were
    // first checked against them.
    int live[LANES], m = 0;
    for (int i = 0; i < n; ++i) {
      figure[i] = -1;
      if (!hopeless(lane[i], bound)) live[m++] = i;
    }
    std::uint64_t failed = 0;
    if (m >= MIN_LANES) {
      int start[LANES];
      for (int j = 0; j < m; ++j) start[j] = lane[live[j]];
      failed = sweep(start, m, bound, sw);
    }
    for (int j = 0; j < m; ++j) {
      const int i = live[j];
      if ((failed >> j) & 1) continue;
      int count = 0;
      figure[i] = attempt(lane[i], bound, work, count);
      clear(work, count);
    }
  }

  // The figure of the try from s when every difference stays below `bound`
  // and it numbers NODFREE nodes, else -1. Leaves the numbering in w.queue
  // and the marks in w.seen (clear() removes them).
  int attempt(int s, int bound, Work& w, int& count) const {
    const std::int64_t* first = lists_.first.data();
    const std::int32_t* adj = lists_.adj.data();
    std::uint8_t* seen = w.seen.data();
    std::int32_t* q = w.queue.data();
    q[0] = s;
    seen[s] = 1;
    int c = 1, r = 0;
    int level_end = 1, depth = 0;  // levels 0 to depth end at number level_end
    for (int l = 1; l <= c; ++l) {
      if (l > level_end) {
        // Level depth + 1 is complete: c nodes within depth + 1 levels of s.
        level_end = c;
        if (short_of(s, ++depth, c, bound)) {
          count = c;
          return -1;
        }
      }
      const int v = q[l - 1];
      const int before = c;
      // A list holds each neighbour once, so the marks can follow the pass.
      for (auto i = first[v - 1], end = first[v]; i < end; ++i) {
        const int n = adj[i];
        q[c] = n;
        c += 1 - seen[n];
      }
      for (int k = before; k < c; ++k) seen[q[k]] = 1;
      if (c == before) continue;
      if (before < nodfree_ && c >= nodfree_) {  // NODFREE reached inside this expansion
        count = c;
        const int d = nodfree_ - l;
        if (d >= bound) return -1;
        return std::max(r, d);
      }
      const int d = c - l;
      if (d >= bound) {
        count = c;
        return -1;
      }
      r = std::max(r, d);
    }
    count = c;
    return -1;
  }
  static void clear(Work& w, int count) {
    for (int k = 0; k < count; ++k) w.seen[static_cast<std::size_t>(w.queue[k])] = 0;
  }

  // Every start in ascending order; returns the best figure and the start
  // whose numbering holds it (0 when no try beat `best`).
  int run(int best, int& winner) const;

  // NEWNUM of the numbering found from `start` (0 for nodes it leaves out).
  void numbering(int start, std::span<std::int32_t> newnum) const {
    Work w(numnp_);
    int count = 0;
    attempt(start, std::numeric_limits<int>::max(), w, count);
    for (int k = 0; k < std::min(count, nodfree_); ++k) newnum[static_cast<std::size_t>(w.queue[k] - 1)] = k + 1;
  }

  const Lists& lists_;
  int numnp_, nodfree_;

 private:
  static constexpr int NO_DEPTH = std::numeric_limits<int>::max();
  static constexpr int MIN_LANES = 8;      // fewer starts are tried one by one
  static constexpr int GROUP_RADIUS = 4;  // levels around the first start of a group

  // Block starts into groups of at most LANES: the first start left and
  // the others within GROUP_RADIUS levels of it, in start order. `order`
  // lists indices into `lane` group by group, `first` where each begins.
  struct Grouping {
    std::vector<int> lane, stamp, queue;
    int mark = 0;
  };
  void group(const std::vector<int>& lane, std::vector<int>& order, std::vector<int>& first, Grouping& g) const;
  std::vector<int> depth_;  // [node]: an upper bound of its eccentricity
  struct Reference {
    std::vector<int> dist;             // [node]: distance from the reference
    std::vector<std::int64_t> within;  // [d]: nodes at distance d or less
    int ecc = 0;
  };
  std::vector<Reference> refs_;

  // The bounds need d(t, c) = d(c, t): every taking-part neighbour lists its
  // neighbour (the lists of nodes left out are never walked). The lists of
  // the nodes that list v, gathered in `back`, must hold the nodes of the
  // list of v and no other.
  bool symmetric() const {
    const std::int64_t* first = lists_.first.data();
    const std::int32_t* adj = lists_.adj.data();
    const auto& part = lists_.takes_part;
    std::vector<std::int64_t> at(lists_.first.begin(), lists_.first.end() - 1);
    std::vector<std::int32_t> back(lists_.adj.size());
    for (int v = 1; v <= numnp_; ++v) {
      if (!part[static_cast<std::size_t>(v)]) continue;
      for (auto i = first[v - 1]; i < first[v]; ++i) {
        const int n = adj[i];
        if (at[static_cast<std::size_t>(n - 1)] >= first[n]) return false;
        back[static_cast<std::size_t>(at[static_cast<std::size_t>(n - 1)]++)] = v;
      }
    }
    std::vector<int> mark(static_cast<std::size_t>(numnp_) + 1, 0);
    for (int v = 1; v <= numnp_; ++v) {
      if (!part[static_cast<std::size_t>(v)]) continue;
      if (at[static_cast<std::size_t>(v - 1)] != first[v]) return false;  // fewer list v than v lists
      for (auto i = first[v - 1]; i < first[v]; ++i) mark[static_cast<std::size_t>(back[static_cast<std::size_t>(i)])] = v;
      for (auto i = first[v - 1]; i < first[v]; ++i)
        if (mark[static_cast<std::size_t>(adj[i])] != v) return false;
    }
    return true;
  }

  // Distances from src in `dist` (-1 where unreached); returns the largest.
  // `queue` holds NUMNP words.
  int distances(int src, std::vector<int>& dist, std::vector<std::int32_t>& queue) const {
    const std::int64_t* first = lists_.first.data();
    const std::int32_t* adj = lists_.adj.data();
    std::fill(dist.begin(), dist.end(), -1);
    int* d = dist.data();
    std::int32_t* q = queue.data();
    q[0] = src;
    d[src] = 0;
    std::size_t end = 1;
    for (std::size_t k = 0; k < end; ++k) {
      const int v = q[k], dv = d[v] + 1;
      for (auto i = first[v - 1], e = first[v]; i < e; ++i) {
        const int n = adj[i];
        if (d[n] < 0) d[n] = dv, q[end++] = n;
      }
    }
    return d[q[end - 1]];
  }

  // Eccentricity bounds of the component of the first taking-part node:
  // ecc(t) <= ecc(c) + d(c, t) for every reference c, and the bound is
  // tightest from a centre. The reference nodes home in on one: each next
  // one has the smallest largest distance to the far nodes found so far
  // (a lower bound of its eccentricity), and its own farthest node joins
  // them. Nodes of other components keep no bound and are always tried.
  // (References at the nodes farthest from every reference would bound the
  // first levels of peripheral starts more tightly, but those tries end
  // cheaply at the level where short_of holds: such references cost more
  // than they save.)
  void bound_depths() {
    const auto size = static_cast<std::size_t>(numnp_) + 1;
    depth_.assign(size, NO_DEPTH);
    int first = 0;
    for (int s = 1; s <= numnp_ && first == 0; ++s)
      if (lists_.takes_part[static_cast<std::size_t>(s)]) first = s;
    if (first == 0 || !symmetric()) return;
    std::vector<int> dist(size), lower(size, 0);
    std::vector<std::int32_t> queue(size);
    auto take_reference = [&](int c) {
      const int ecc = distances(c, dist, queue);
      int far = c;
      Reference ref{dist, std::vector<std::int64_t>(static_cast<std::size_t>(ecc) + 1, 0), ecc};
      for (std::size_t t = 1; t < size; ++t) {
        if (dist[t] < 0) continue;
        depth_[t] = std::min(depth_[t], ecc + dist[t]);
        lower[t] = std::max(lower[t], dist[t]);
        ref.within[static_cast<std::size_t>(dist[t])] += 1;
        if (dist[t] == ecc && far == c) far = static_cast<int>(t);
      }
      for (std::size_t d = 1; d < ref.within.size(); ++d) ref.within[d] += ref.within[d - 1];
      refs_.push_back(std::move(ref));
      return std::pair{ecc, far};
    };
    auto [ecc0, far0] = take_reference(first);
    (void)ecc0;
    take_reference(far0);
    for (int round = 0; round < 8; ++round) {
      int centre = 0;
      for (std::size_t t = 1; t < size; ++t)
        if (depth_[t] != NO_DEPTH && (centre == 0 || lower[t] < lower[static_cast<std::size_t>(centre)]))
          centre = static_cast<int>(t);
      const int floor = lower[static_cast<std::size_t>(centre)];
      auto [ecc, far] = take_reference(centre);
      if (ecc == floor) break;  // a true centre: no reference does better
      take_reference(far);
    }
  }
};

std::uint64_t RenumberSearch::sweep(const int* lane, int n, int bound, Sweep& w) const {
  const std::int64_t* first = lists_.first.data();
  const std::int32_t* adj = lists_.adj.data();
  if (w.seen.empty()) {
    w.seen.assign(static_cast<std::size_t>(numnp_) + 1, 0);
    w.found.assign(static_cast<std::size_t>(numnp_) + 1, 0);
  }
  std::uint64_t* seen = w.seen.data();
  std::uint64_t* found = w.found.data();
  w.level.clear();
  w.touched.clear();
  std::int64_t total[LANES];
  for (int i = 0; i < n; ++i) {
    const std::uint64_t bit = std::uint64_t{1} << i;
    seen[lane[i]] = bit;  // the starts are distinct
    w.level.emplace_back(lane[i], bit);
    w.touched.push_back(lane[i]);
    total[i] = 1;
  }
  std::uint64_t active = n == LANES ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1, failed = 0;
  std::int64_t visits = n;  // lane visits, against the nodes the sweep touched
  // Width counts of the lanes, bit-sliced: bit i of plane j is bit j of the
  // count of lane i.
  std::uint64_t plane[64];
  for (int depth = 1; active != 0; ++depth) {
    w.newly.clear();
    for (const auto& [v, lanes] : w.level) {
      const std::uint64_t m = lanes & active;
      if (m == 0) continue;
      for (auto i = first[v - 1], end = first[v]; i < end; ++i) {
        const int u = adj[i];
        const std::uint64_t add = m & ~seen[u];
        if (add == 0) continue;
        if (found[u] == 0) w.newly.push_back(u);
        found[u] |= add;
      }
    }
    int planes = 0;
    w.next.clear();
    for (const int u : w.newly) {
      const std::uint64_t add = found[u];
      found[u] = 0;
      if (seen[u] == 0) w.touched.push_back(u);
      seen[u] |= add;
      w.next.emplace_back(u, add);
      std::uint64_t carry = add;
      for (int j = 0; carry != 0; ++j) {
        if (j == planes) plane[planes++] = 0;
        const std::uint64_t c = plane[j] & carry;
        plane[j] ^= carry;
        carry = c;
      }
    }
    for (std::uint64_t live = active; live != 0; live &= live - 1) {
      const int i = std::countr_zero(live);
      std::int64_t width = 0;
      for (int j = 0; j < planes; ++j) width |= static_cast<std::int64_t>((plane[j] >> i) & 1) << j;
      const std::uint64_t bit = std::uint64_t{1} << i;
      total[i] += width;
      visits += width;
      if (width == 0) {
        active &= ~bit;
        if (total[i] < nodfree_) failed |= bit;
      } else if (width >= bound || short_of(lane[i], depth, total[i], bound)) {
        active &= ~bit;
        failed |= bit;
      }
    }
    std::swap(w.level, w.next);
    const auto nodes = static_cast<std::int64_t>(w.touched.size());
    if (nodes >= 2048 && visits < 3 * nodes) break;  // the structures barely overlap
  }
  for (const int u : w.touched) seen[u] = 0;
  return failed;
}

void RenumberSearch::group(const std::vector<int>& lane, std::vector<int>& order, std::vector<int>& first,
                           Grouping& g) const {
  const std::int64_t* head = lists_.first.data();
  const std::int32_t* adj = lists_.adj.data();
  if (g.lane.empty()) {
    g.lane.assign(static_cast<std::size_t>(numnp_) + 1, -1);
    g.stamp.assign(static_cast<std::size_t>(numnp_) + 1, 0);
  }
  const int n = static_cast<int>(lane.size());
  for (int k = 0; k < n; ++k) g.lane[static_cast<std::size_t>(lane[static_cast<std::size_t>(k)])] = k;
  order.clear();
  first.clear();
  std::vector<int> near;
  for (int k = 0; k < n; ++k) {
    const int s = lane[static_cast<std::size_t>(k)];
    if (g.lane[static_cast<std::size_t>(s)] < 0) continue;  // in a group already
    // The lanes nearest to s, breadth-first up to GROUP_RADIUS levels.
    ++g.mark;
    near.clear();
    g.queue.assign(1, s);
    g.stamp[static_cast<std::size_t>(s)] = g.mark;
    std::size_t level_end = 1;
    for (std::size_t q = 0, depth = 0; q < g.queue.size() && near.size() < LANES; ++q) {
      if (q == level_end) {
        if (++depth > GROUP_RADIUS) break;
        level_end = g.queue.size();
      }
      const int v = g.queue[q];
      if (const int l = g.lane[static_cast<std::size_t>(v)]; l >= 0) near.push_back(l);
      if (depth == GROUP_RADIUS) continue;
      for (auto i = head[v - 1], end = head[v]; i < end; ++i)
        if (const int u = adj[i]; g.stamp[static_cast<std::size_t>(u)] != g.mark) {
          g.stamp[static_cast<std::size_t>(u)] = g.mark;
          g.queue.push_back(u);
        }
    }
    std::sort(near.begin(), near.end());
    first.push_back(static_cast<int>(order.size()));
    for (const int l : near) {
      order.push_back(l);
      g.lane[static_cast<std::size_t>(lane[static_cast<std::size_t>(l)])] = -1;
    }
  }
  first.push_back(static_cast<int>(order.size()));
}

int RenumberSearch::run(int best, int& winner) const {
  winner = 0;
  std::vector<int> starts;
  for (int s = 1; s <= numnp_; ++s)
    if (lists_.takes_part[static_cast<std::size_t>(s)]) starts.push_back(s);
  const int nstart = static_cast<int>(starts.size());
  unsigned threads = static_cast<unsigned>(platform::thread_count());
  if (numnp_ < 4096) threads = 1;

  std::vector<Work> work;
  for (unsigned t = 0; t < threads; ++t) work.emplace_back(numnp_);
  std::vector<Sweep> sweeps(threads);
  Grouping grouping;
  std::vector<std::uint8_t> drop(static_cast<std::size_t>(nstart), 0);
  std::vector<int> lanes, order, first, figure;
  std::atomic<int> next{0};
  int bound = best, end = 0;
  enum class Job { Drop, Settle } job_kind = Job::Drop;
  constexpr int CHUNK = 256;

  auto job = [&](unsigned t) {
    if (job_kind == Job::Drop) {
      for (int c; (c = next.fetch_add(CHUNK, std::memory_order_relaxed)) < nstart;)
        for (int i = c, e = std::min(nstart, c + CHUNK); i < e; ++i) {
          const int s = starts[static_cast<std::size_t>(i)];
          drop[static_cast<std::size_t>(i)] = hopeless(s, bound) || repeats_earlier(s);
        }
      return;
    }
    int lane[LANES], fig[LANES];
    for (int g; (g = next.fetch_add(1, std::memory_order_relaxed)) < end;) {
      const int from = first[static_cast<std::size_t>(g)], n = first[static_cast<std::size_t>(g) + 1] - from;
      for (int i = 0; i < n; ++i) lane[i] = lanes[static_cast<std::size_t>(order[static_cast<std::size_t>(from + i)])];
      settle(lane, n, bound, fig, work[t], sweeps[t]);
      for (int i = 0; i < n; ++i) figure[static_cast<std::size_t>(order[static_cast<std::size_t>(from + i)])] = fig[i];
    }
  };

  std::barrier sync(static_cast<std::ptrdiff_t>(threads));
  bool done = false;
  std::vector<std::jthread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (;;) {
        sync.arrive_and_wait();
        if (done) return;
        job(t);
        sync.arrive_and_wait();
      }
    });
  auto run_all = [&] {
    next.store(0, std::memory_order_relaxed);
    sync.arrive_and_wait();
    job(0);
    sync.arrive_and_wait();
  };

  // The starts sure to fail against the figure before the search go first;
  // they fail against every smaller figure too.
  run_all();
  std::vector<int> left;
  for (int i = 0; i < nstart; ++i)
    if (!drop[static_cast<std::size_t>(i)]) left.push_back(starts[static_cast<std::size_t>(i)]);

  // The others in blocks against the figure the block began with: a try
  // that fails against it fails against any smaller one, and one that
  // completes with figure R wins exactly when R is below the figure left by
  // the starts before it, so resolving the block in start order gives the
  // result of the tries one after another. Small blocks while figures still
  // fall (a completed try costs a pass over the whole mesh), larger ones
  // while every try fails; a large block is settled in groups of starts
  // near one another, whose level structures overlap most.
  job_kind = Job::Settle;
  const int nleft = static_cast<int>(left.size());
  const int small = static_cast<int>(threads), large = 256 * std::max(4, small);
  int block = small;
  for (int at = 0; at < nleft; at += static_cast<int>(lanes.size())) {
    bound = best;
    lanes.clear();
    for (int i = at, e = std::min(nleft, at + block); i < e; ++i) lanes.push_back(left[static_cast<std::size_t>(i)]);
    const int n = static_cast<int>(lanes.size());
    if (n >= MIN_LANES * small) {
      group(lanes, order, first, grouping);
    } else {
      order.resize(static_cast<std::size_t>(n));
      std::iota(order.begin(), order.end(), 0);
      first.resize(static_cast<std::size_t>(n) + 1);
      std::iota(first.begin(), first.end(), 0);
    }
    end = static_cast<int>(first.size()) - 1;
    figure.assign(static_cast<std::size_t>(n), -1);
    run_all();
    bool won = false;
    for (int k = 0; k < n; ++k) {
      const int r = figure[static_cast<std::size_t>(k)];
      if (r >= 0 && r < best) best = r, winner = lanes[static_cast<std::size_t>(k)], won = true;
    }
    block = won ? small : std::min(block * 2, large);
  }
  done = true;
  sync.arrive_and_wait();
  return best;
}

}  // namespace

void build_node_graph(int ncont, int numnp, int numel, std::span<const std::int32_t> elnode,
                      std::span<std::int32_t> nbrcnt, int& maxdif, int& nsur, int& nsol, int nwidth,
                      int nbeam, std::span<std::int8_t> nodexc, std::span<const std::int16_t> elcode) {
  Precnt& pc = precnt();
  const auto width = static_cast<std::size_t>(nwidth);
  require(elnode, std::int64_t{nwidth} * numel, "node graph: ELNODE smaller than NWIDTH x NUMEL");
  require(nbrcnt, numnp, "node graph: NBRCNT shorter than NUMNP");
  require(nodexc, numnp, "node graph: NODEXC shorter than NUMNP");
  require(elcode, numel, "node graph: ELCODE shorter than NUMEL");
  WDEBUG(checkpoint(41), 2);

  // Places of element e that make its node set.
  auto places = [&](int e) -> int {
    if (e <= ncont) return std::min(8, nwidth);
    if (e > ncont + nbeam && pc.parent != 0) return nwidth;
    return std::min(2, nwidth);
  };
  auto column = [&](int e) { return elnode.data() + static_cast<std::size_t>(e - 1) * width; };

  // Elements of every node, in element order (compressed rows).
  std::vector<std::int64_t> first(static_cast<std::size_t>(numnp) + 1, 0);
  for (int e = 1; e <= numel; ++e) {
    if (elcode[e - 1] <= 0) continue;
    const std::int32_t* c = column(e);
    for (int k = 0, np = places(e); k < np; ++k) {
      const int n = c[k];
      if (n == 0) continue;
      if (n < 0 || n > numnp) bad_node(n, numnp);
      ++first[static_cast<std::size_t>(n)];
    }
  }
  for (int n = 1; n <= numnp; ++n) first[n] += first[n - 1];
  std::vector<std::int32_t> elems(static_cast<std::size_t>(first[numnp]));
  {
    std::vector<std::int64_t> fill(first.begin(), first.end() - 1);
    for (int e = 1; e <= numel; ++e) {
      if (elcode[e - 1] <= 0) continue;
      const std::int32_t* c = column(e);
      for (int k = 0, np = places(e); k < np; ++k)
        if (c[k] != 0) elems[static_cast<std::size_t>(fill[c[k] - 1]++)] = e;
    }
  }
  WDEBUG(checkpoint(42), 2);

  // Distinct neighbours of each node in the order the elements introduce
  // them; one BW.TMP record per node. In the PX family a node that stands in
  // two places of one element is paired with itself there (its own
  // neighbour, difference 0); the 2D family never lists a node as its own.
  const bool self_pairs = pc.px_setup;
  std::vector<std::int32_t> mark(static_cast<std::size_t>(numnp) + 1, 0);
  std::int32_t record[MAX_NEIGHBOURS] = {};
  maxdif = 0;
  nsur = 0;
  for (int v = 1; v <= numnp; ++v) {
    int cnt = 0;
    for (auto i = first[v - 1]; i < first[v]; ++i) {
      const int e = elems[static_cast<std::size_t>(i)];
      if (i > first[v - 1] && elems[static_cast<std::size_t>(i - 1)] == e) continue;  // node twice in e
      const std::int32_t* c = column(e);
      bool met_self = false;  // the place of v whose partners these are
      for (int k = 0, np = places(e); k < np; ++k) {
        const int w = c[k];
        if (w == 0) continue;
        if (w == v && (!met_self || !self_pairs)) {
          met_self = true;
          continue;
        }
        if (mark[w] == v) continue;
        mark[w] = v;
        if (cnt == MAX_NEIGHBOURS) too_many_neighbours(v);
        record[cnt++] = w;
        maxdif = std::max(maxdif, std::abs(v - w));
      }
    }
    nbrcnt[v - 1] = cnt;
    nsur = std::max(nsur, cnt);
    if (cnt == 0) nodexc[v - 1] = -1;
    fio::dwrite(U_BW, v, fio::arr(record, MAX_NEIGHBOURS));
    std::fill_n(record, cnt, 0);
  }
  WDEBUG(checkpoint(43), 2);

  pc.nodfree = static_cast<int>(
      std::count_if(nodexc.begin(), nodexc.begin() + numnp, [](std::int8_t b) { return b >= 0; }));
  // The 2D block opens with a blank console line (the PX one has none).
  if (!pc.px_setup) fio::lwrite(fio::CONSOLE, "");
  report_formatted(pc.px_setup ? "(' SETUP:     ',/,' NODE     = ',I13,/,' NSUR     = ',I13)"
                                : "(' SETUP:     ',/,' NODE     = ',I13,/,' NSUR     = ',I13,/)",
                   numnp, nsur);
  const std::int64_t ntotl = std::int64_t{numnp} * nsur;
  nsol = 0;
  if (ntotl > pc.mtotl) {
    nsol = 1;
    nsur = 1;
  }
  report_formatted("(' NSOL     = ',I13,/,' NTOTL    = ',I13,/,' MTOTL    = ',I13,/,' NODFREE  = ',I13)",
                   nsol, ntotl, pc.mtotl, pc.nodfree);
  WDEBUG(checkpoint(44), 2);
}

void COMPBW(std::span<std::int32_t> newnum, int ncont, int numnp, int numel, int& irenum, int nbeam,
            std::span<std::int8_t> nodexc, std::span<const std::int16_t> elcode, const SetupFn& setup) {
  Precnt& pc = precnt();
  WDEBUG(checkpoint(31), 2);
  if (pc.idmal == 0) {
    // The main program's largest arrays make room for the tables of this step.
    AllocatableA& a = allocatable_a();
    std::vector<std::int8_t>().swap(a.bcode);
    WDEBUG(checkpoint(32), 2);
    std::vector<std::int32_t>().swap(a.work);
    WDEBUG(checkpoint(33), 2);
    std::vector<std::int32_t>().swap(a.eltab);
    WDEBUG(checkpoint(34), 2);
  }
  WDEBUG(checkpoint(35), 2);
  const int nwidth = pc.parent != 0 ? 18 : 8;

  // NBRCNT, NQUEUE and NTRYNUM, one slice each.
  std::vector<std::int32_t> work(3 * static_cast<std::size_t>(numnp) + 1, 0);
  const std::span<std::int32_t> nbrcnt(work.data(), static_cast<std::size_t>(numnp));
  const std::span<std::int32_t> nqueue(work.data() + numnp, static_cast<std::size_t>(numnp));
  const std::span<std::int32_t> ntrynum(work.data() + 2 * static_cast<std::size_t>(numnp),
                                        static_cast<std::size_t>(numnp));
  WDEBUG(checkpoint(36), 2);
  std::vector<std::int32_t> elnode(static_cast<std::size_t>(nwidth) * static_cast<std::size_t>(numel));
  WDEBUG(checkpoint(37), 2);
  RDINDX(numel, elnode, 8, ncont, nbeam, nwidth);
  WDEBUG(checkpoint(38), 2);

  int maxdif = 0, nsur = 0, nsol = 0;
  setup(ncont, numnp, numel, elnode, nbrcnt, maxdif, nsur, nsol, nwidth, nbeam, nodexc, elcode);
  WDEBUG(checkpoint(51), 2);
  std::vector<std::int32_t>().swap(elnode);
  WDEBUG(checkpoint(52), 2);

  const std::int64_t words = std::int64_t{nsur} * numnp + 1;
  WDEBUG(checkpoint(53), 2);
  if (words > pc.mtotl) {
    fio::lwrite(U_SOLVER, BANNER_SHORT);
    fio::lwrite(U_SOLVER, " THERE ARE TOO MANY NODES ");
    fail_input(2, 100);
  }
  std::vector<std::int32_t> nbrtab(static_cast<std::size_t>(words));
  OPTNUM(numnp, nbrcnt, nbrtab, maxdif, newnum, nqueue, ntrynum, nsur, nsol, irenum, nodexc);
  WDEBUG(checkpoint(71), 2);
  std::vector<std::int32_t>().swap(work);
  std::vector<std::int32_t>().swap(nbrtab);
  WDEBUG(checkpoint(72), 2);
}

void OPTNUM(int numnp, std::span<const std::int32_t> nbrcnt, std::span<std::int32_t> nbrtab, int maxdif,
            std::span<std::int32_t> newnum, std::span<std::int32_t> nqueue, std::span<std::int32_t> ntrynum,
            int nsur, int nsol, int& irenum, std::span<const std::int8_t> nodexc) {
  require(nbrcnt, numnp, "OPTNUM: NBRCNT shorter than NUMNP");
  require(newnum, numnp, "OPTNUM: NEWNUM shorter than NUMNP");
  require(nqueue, numnp, "OPTNUM: NQUEUE shorter than NUMNP");
  require(ntrynum, numnp, "OPTNUM: NTRYNUM shorter than NUMNP");
  require(nodexc, numnp, "OPTNUM: NODEXC shorter than NUMNP");
  if (nsol == 0) require(nbrtab, std::int64_t{nsur} * numnp, "OPTNUM: NBRTAB smaller than NSUR x NUMNP");
  const int nodfree = precnt().nodfree;

  WDEBUG(checkpoint(61), 2);
  irenum = 0;
  int best = maxdif;

  // Every list is read from BW.TMP once. With NSOL 0 the lists also fill
  // NBRTAB as the table of the step; with NSOL 1 only the taking-part
  // neighbours are kept, which is never more than the records hold.
  Lists lists;
  lists.first.assign(static_cast<std::size_t>(numnp) + 1, 0);
  lists.takes_part.assign(static_cast<std::size_t>(numnp) + 1, false);
  for (int v = 1; v <= numnp; ++v) lists.takes_part[static_cast<std::size_t>(v)] = nodexc[v - 1] >= 0;
  for (int v = 1; v <= numnp; ++v) {
    if (nbrcnt[v - 1] > MAX_NEIGHBOURS) too_many_neighbours(v);
    if (nsol == 0 && nbrcnt[v - 1] > nsur) throw std::invalid_argument("OPTNUM: NBRCNT above NSUR");
  }
  std::int32_t record[MAX_NEIGHBOURS];
  for (int v = 1; v <= numnp; ++v) {
    const int cnt = nbrcnt[v - 1];
    fio::dread(U_BW, v, fio::arr(record, MAX_NEIGHBOURS));
    if (nsol == 0)
      std::copy_n(record, nsur, nbrtab.begin() + static_cast<std::ptrdiff_t>(v - 1) * nsur);
    for (int m = 0; m < cnt; ++m) {
      const int w = record[m];
      if (w < 1 || w > numnp) bad_node(w, numnp);
      if (nodexc[w - 1] >= 0) lists.adj.push_back(w);
    }
    lists.first[v] = static_cast<std::int64_t>(lists.adj.size());
  }

  report_line(std::string(39, ' '));
  report_line("MAX. NODE NUMBER DIFFERENCE (BEFORE) = ", maxdif + 1);
  WDEBUG(checkpoint(62), 2);
  if (!precnt().px_setup) WRITE_LABEL(U_LABEL, 1, maxdif + 1);

  const RenumberSearch search{lists, numnp, nodfree};
  int start = 0;
  best = search.run(best, start);
  std::fill_n(newnum.begin(), numnp, 0);
  if (start > 0) {
    irenum = 1;
    search.numbering(start, newnum);
  }
  WDEBUG(checkpoint(63), 2);

  int next = nodfree;
  for (int n = 0; n < numnp; ++n)
    if (newnum[n] == 0) newnum[n] = ++next;

  report_line("MAX. NODE NUMBER DIFFERENCE  (AFTER) = ", best + 1);
  fio::write_record(fio::CONSOLE, " ");
  if (!precnt().px_setup) WRITE_LABEL(U_LABEL, 2, best + 1);
  WDEBUG(checkpoint(64), 2);
}

}  // namespace prep
