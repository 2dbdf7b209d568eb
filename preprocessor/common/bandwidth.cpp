#include "preprocessor/common/bandwidth.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <limits>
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

  struct Work {
    std::vector<std::uint8_t> seen;   // numbered in the current try
    std::vector<std::int32_t> queue;  // nodes in the order of their new numbers
    explicit Work(int numnp) : seen(static_cast<std::size_t>(numnp) + 1, 0), queue(static_cast<std::size_t>(numnp) + 1) {}
  };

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
    for (int l = 1; l <= c; ++l) {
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
  // whose numbering holds it (0 when no try beat `best`). Tries of a block
  // of starts run in parallel against the figure the block began with: a try
  // that fails against it fails against any smaller one, and one that
  // completes with figure R wins exactly when R is below the figure left by
  // the starts before it, so resolving the block in start order gives the
  // result of the tries one after another.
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
  std::vector<int> depth_;  // [node]: an upper bound of its eccentricity
  struct Reference {
    std::vector<int> dist;             // [node]: distance from the reference
    std::vector<std::int64_t> within;  // [d]: nodes at distance d or less
    int ecc = 0;
  };
  std::vector<Reference> refs_;

  // The bounds need d(t, c) = d(c, t): every taking-part neighbour lists its
  // neighbour (the lists of nodes left out are never walked).
  bool symmetric() const {
    const auto& first = lists_.first;
    const auto& adj = lists_.adj;
    std::vector<std::int64_t> at(first.begin(), first.end() - 1);
    std::vector<std::int32_t> back(adj.size());
    const auto& part = lists_.takes_part;
    for (int v = 1; v <= numnp_; ++v)
      for (auto i = first[v - 1]; i < first[v] && part[static_cast<std::size_t>(v)]; ++i) {
        const auto n = static_cast<std::size_t>(adj[static_cast<std::size_t>(i)]);
        if (at[n - 1] >= first[n]) return false;
        back[static_cast<std::size_t>(at[n - 1]++)] = v;  // ascending within each list
      }
    std::vector<std::int32_t> row;
    for (int v = 1; v <= numnp_; ++v) {
      if (!part[static_cast<std::size_t>(v)]) continue;
      row.assign(adj.begin() + first[v - 1], adj.begin() + first[v]);
      std::sort(row.begin(), row.end());
      if (!std::equal(row.begin(), row.end(), back.begin() + first[v - 1])) return false;
    }
    return true;
  }

  // Distances from src in `dist` (-1 where unreached); returns the largest.
  int distances(int src, std::vector<int>& dist) const {
    std::fill(dist.begin(), dist.end(), -1);
    std::vector<std::int32_t> q{src};
    dist[static_cast<std::size_t>(src)] = 0;
    int far = 0;
    for (std::size_t k = 0; k < q.size(); ++k) {
      const int v = q[k], dv = dist[static_cast<std::size_t>(v)];
      far = dv;
      for (auto i = lists_.first[v - 1], end = lists_.first[v]; i < end; ++i) {
        const int n = lists_.adj[static_cast<std::size_t>(i)];
        if (dist[static_cast<std::size_t>(n)] < 0) dist[static_cast<std::size_t>(n)] = dv + 1, q.push_back(n);
      }
    }
    return far;
  }

  // Eccentricity bounds of the component of the first taking-part node:
  // ecc(t) <= ecc(c) + d(c, t) for every reference c, and the bound is
  // tightest from a centre. The reference nodes home in on one: each next
  // one has the smallest largest distance to the far nodes found so far
  // (a lower bound of its eccentricity), and its own farthest node joins
  // them. Nodes of other components keep no bound and are always tried.
  void bound_depths() {
    const auto size = static_cast<std::size_t>(numnp_) + 1;
    depth_.assign(size, NO_DEPTH);
    int first = 0;
    for (int s = 1; s <= numnp_ && first == 0; ++s)
      if (lists_.takes_part[static_cast<std::size_t>(s)]) first = s;
    if (first == 0 || !symmetric()) return;
    std::vector<int> dist(size), lower(size, 0);
    std::vector<int> nearest(size, NO_DEPTH);  // distance to the nearest reference
    auto take_reference = [&](int c) {
      const int ecc = distances(c, dist);
      int far = c;
      Reference ref{dist, std::vector<std::int64_t>(static_cast<std::size_t>(ecc) + 1, 0), ecc};
      for (std::size_t t = 1; t < size; ++t) {
        if (dist[t] < 0) continue;
        depth_[t] = std::min(depth_[t], ecc + dist[t]);
        lower[t] = std::max(lower[t], dist[t]);
        nearest[t] = std::min(nearest[t], dist[t]);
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
    // Then the nodes farthest from every reference (the corners of a block),
    // whose own tries the centre bounds the least.
    for (int round = 0; round < 8; ++round) {
      int far = 0;
      for (std::size_t t = 1; t < size; ++t)
        if (depth_[t] != NO_DEPTH && (far == 0 || nearest[t] > nearest[static_cast<std::size_t>(far)]))
          far = static_cast<int>(t);
      if (nearest[static_cast<std::size_t>(far)] == 0) break;
      take_reference(far);
    }
  }
};

int RenumberSearch::run(int best, int& winner) const {
  winner = 0;
  std::vector<int> starts;
  for (int s = 1; s <= numnp_; ++s)
    if (lists_.takes_part[static_cast<std::size_t>(s)]) starts.push_back(s);
  const int nstart = static_cast<int>(starts.size());
  unsigned threads = static_cast<unsigned>(platform::thread_count());
  if (numnp_ < 4096) threads = 1;

  if (threads == 1) {
    Work w(numnp_);
    for (int s : starts) {
      if (hopeless(s, best)) continue;
      int count = 0;
      const int r = attempt(s, best, w, count);
      clear(w, count);
      if (r >= 0) best = r, winner = s;
    }
    return best;
  }

  std::vector<Work> work;
  for (unsigned t = 0; t < threads; ++t) work.emplace_back(numnp_);
  std::vector<int> figure(static_cast<std::size_t>(nstart));
  std::atomic<int> next{0};
  int block_end = 0, bound = best;
  bool done = false;
  std::barrier sync(static_cast<std::ptrdiff_t>(threads));
  auto tries = [&](unsigned t) {
    for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < block_end;) {
      const int s = starts[static_cast<std::size_t>(i)];
      if (hopeless(s, bound)) {
        figure[static_cast<std::size_t>(i)] = -1;
        continue;
      }
      int count = 0;
      figure[static_cast<std::size_t>(i)] = attempt(s, bound, work[t], count);
      clear(work[t], count);
    }
  };
  std::vector<std::jthread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (;;) {
        sync.arrive_and_wait();
        if (done) return;
        tries(t);
        sync.arrive_and_wait();
      }
    });
  // Small blocks while figures still fall (a completed try costs a pass over
  // the whole mesh), larger ones while every try fails.
  int block = static_cast<int>(threads);
  for (int first = 0; first < nstart; first += block) {
    block_end = std::min(nstart, first + block);
    next.store(first, std::memory_order_relaxed);
    bound = best;
    sync.arrive_and_wait();
    tries(0);
    sync.arrive_and_wait();
    bool won = false;
    for (int i = first; i < block_end; ++i) {
      const int r = figure[static_cast<std::size_t>(i)];
      if (r >= 0 && r < best) best = r, winner = starts[static_cast<std::size_t>(i)], won = true;
    }
    block = won ? static_cast<int>(threads) : std::min(block * 2, 64 * static_cast<int>(threads));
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
  // them; one BW.TMP record per node.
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
      for (int k = 0, np = places(e); k < np; ++k) {
        const int w = c[k];
        if (w == 0 || w == v || mark[w] == v) continue;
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
