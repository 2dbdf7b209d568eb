// End of pass 1: the element index INDEX.DAT, the node adjacency on BW.TMP
// and the renumbering search for a smaller largest node-number difference.
#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "preprocessor/common/bandwidth.h"
#include "preprocessor/common/debug_trace.h"
#include "common/records/side_files.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/work_arrays.h"
#include "preprocessor/mepro3d/deck.h"
#include "runtime/fio/fio.h"

namespace prep3d {

// Carries the element connectivity from the work arrays of pass 1 to the renumbering search.
// WRINDX puts one record per element number on the index file and, with mid-side nodes, a second
// set of records on TAPE91.TMP. COMPBW reads them back through read_element_index into one flat
// table with nenix places per element, lets SETUP turn that table into neighbour lists by way of
// lists_by_node, and hands the counts and w.newnum to OPTNUM. WRINDX therefore has to run before
// COMPBW, and SETUP before OPTNUM. Elements and nodes count from 1, and node number 0 marks an
// empty place.
void WRINDX(Pass& p) {
  WorkArrays& w = p.w;
  const int ncont = p.ncont, nbeam = p.d.nbeam, numel = p.numel;
  fio::rewind(prep::U_INDEX);
  for (int e = 1; e <= numel; ++e) {
    records::IndexRecord r;
    // An element number that is not active still gets its record, with the sign turned, so element
    // 7 is written as -7 and the file keeps one record per number.
    if (w.nelknd[static_cast<std::size_t>(e)] <= 0) {
      r.nel = -e;
    } else if (e <= ncont) {
      r.nel = e;
      std::copy_n(&ielcon(w, e, 1), 10, r.words.begin());
    } else if (e <= ncont + nbeam) {
      const int i = ielcon(w, e, 1), j = ielcon(w, e, 2);
      // The two ends fill four corner places as I, J, J, I: a beam from node 4 to node 9 gives 4 9
      // 9 4.
      r = {e, {i, j, j, i, 0, 0, 0, 0, ielcon(w, e, 4), 0}};
    } else {
      const int i = ielcon(w, e, 1), j = ielcon(w, e, 2);
      // Words 5 and 6 carry the parent elements of a truss. read_element_index takes them up as
      // r[4] and r[5], so their position here and there must change together.
      r = {e, {i, j, j, i, ielcon(w, e, 5), ielcon(w, e, 6), 0, 0, ielcon(w, e, 3), 0}};
    }
    records::write(prep::U_INDEX, r);
  }
  // The mid-side nodes of every active continuum element on TAPE91.TMP.
  if (dimens().iquad == 1) {
    fio::rewind(prep::U_TAPE91);
    // Unlike the index file, this one has no record for an inactive element. The reader applies
    // the same nelknd test; a different test there would put the two loops out of step.
    for (int e = 1; e <= ncont; ++e)
      if (w.nelknd[static_cast<std::size_t>(e)] > 0) {
        records::Tape91Record r{e, {}};
        std::copy_n(&midel(w, e, 1), 12, r.nodes.begin());
        records::write(prep::U_TAPE91, r);
      }
  }
}

namespace {

// The places of element e that make its node set.
int element_places(const Pass& p, int e, int nenc, int nenix) {
  if (e <= p.ncont) return nenc;
  // Without parents a beam or truss counts two places, since its places 3 and 4 only repeat J and
  // I. With embedding a truss row is scanned over its full width, and the callers skip the places
  // that hold 0.
  return dimens().iembed == 1 && e > p.ncont + p.d.nbeam ? nenix : 2;
}

}  // namespace

// Node m meets the places of the active elements that hold it in element
// order, each element once, at the first place m stands in it: its later
// places in the element add nothing new.
bool lists_by_node(const Pass& p, int numnp, const std::vector<std::int32_t>& ix, int nenc, int nenix,
                   std::vector<std::int64_t>& first, std::vector<std::int32_t>& adj) {
  const auto width = static_cast<std::size_t>(nenix);
  auto row = [&](int e) { return &ix[static_cast<std::size_t>(e - 1) * width]; };
  auto active = [&](int e) { return p.w.nelknd[static_cast<std::size_t>(e)] > 0; };
  // The active elements of every node, in element order.
  std::vector<std::int64_t> at(static_cast<std::size_t>(numnp) + 1, 0);
  // First pass: at[n] counts the places that name node n. A node out of range gives false, and
  // SETUP then goes through the elements again to report the input error.
  for (int e = 1; e <= p.numel; ++e) {
    if (!active(e)) continue;
    const std::int32_t* r = row(e);
    for (int j = 0, h = element_places(p, e, nenc, nenix); j < h; ++j) {
      if (r[j] == 0) continue;
      if (r[j] < 1 || r[j] > numnp) return false;
      ++at[static_cast<std::size_t>(r[j])];
    }
  }
  // Running sums turn the counts into slice ends. Counts of 2 and 3 for nodes 1 and 2 give at = 0,
  // 2, 5, so node 2 owns elems[2] to elems[4].
  for (int n = 1; n <= numnp; ++n) at[static_cast<std::size_t>(n)] += at[static_cast<std::size_t>(n) - 1];
  std::vector<std::int32_t> elems(static_cast<std::size_t>(at[static_cast<std::size_t>(numnp)]));
  {
    // The second pass moves a copy of the slice starts, because at is still needed for the bounds.
    // It must visit the same places as the first pass, or a slice would run into the next.
    std::vector<std::int64_t> fill(at.begin(), at.end() - 1);
    for (int e = 1; e <= p.numel; ++e) {
      if (!active(e)) continue;
      const std::int32_t* r = row(e);
      for (int j = 0, h = element_places(p, e, nenc, nenix); j < h; ++j)
        if (r[j] != 0) elems[static_cast<std::size_t>(fill[static_cast<std::size_t>(r[j] - 1)]++)] = e;
    }
  }
  first.assign(static_cast<std::size_t>(numnp) + 1, 0);
  adj.clear();
  // mark[o] holds the last node that took o as a neighbour, so a repeat is found with one look and
  // nothing is cleared between nodes. The initial 0 matches no node, as m starts at 1.
  std::vector<std::int32_t> mark(static_cast<std::size_t>(numnp) + 1, 0);
  for (int m = 1; m <= numnp; ++m) {
    int cnt = 0;
    for (auto i = at[static_cast<std::size_t>(m) - 1]; i < at[static_cast<std::size_t>(m)]; ++i) {
      const int e = elems[static_cast<std::size_t>(i)];
      // The slices were filled in ascending element order, so an element that names m twice stands
      // in adjacent entries and is handled once.
      if (i > at[static_cast<std::size_t>(m) - 1] && elems[static_cast<std::size_t>(i) - 1] == e) continue;
      const std::int32_t* r = row(e);
      const int h = element_places(p, e, nenc, nenix);
      const int j = static_cast<int>(std::find(r, r + h, m) - r);
      for (int k = 0; k < h; ++k) {
        const int o = r[k];
        // Only the first place of m is left out. In a row 5 8 8 5 node 5 skips place 1, then meets
        // itself at place 4 and enters its own list; the mark keeps that to one entry.
        if (k == j || o == 0 || mark[static_cast<std::size_t>(o)] == m) continue;
        mark[static_cast<std::size_t>(o)] = m;
        if (cnt == prep::MAX_NEIGHBOURS) return false;
        adj.push_back(o);
        ++cnt;
      }
    }
    // With first[0] = 0, the neighbours of m run from adj[first[m - 1]] up to, but not including,
    // adj[first[m]].
    first[static_cast<std::size_t>(m)] = static_cast<std::int64_t>(adj.size());
  }
  return true;
}

namespace {

// The element index of the bandwidth step: the shared reader fills the eight
// corner places of every element from INDEX.DAT; with mid-side nodes places
// 9 to 20 of each active continuum element come from TAPE91.TMP, and a truss
// with parent elements is then rebuilt from its parents' first NENC places,
// its node I, their places again and its node J.
void read_element_index(const Pass& p, std::vector<std::int32_t>& ix, int nenc, int nenix) {
  const int ncont = p.ncont, nbeam = p.d.nbeam, numel = p.numel;
  prep::precnt().midside = 0;
  prep::precnt().parent = 0;
  prep::RDINDX(numel, ix, nenc, ncont, nbeam, nenix);
  const auto width = static_cast<std::size_t>(nenix);
  auto row = [&](int e) { return ix.data() + static_cast<std::size_t>(e - 1) * width; };
  auto bad = [&](const char* file, int nel) {
    const std::string l = fio::liwrite(" ELEMENT NUMBER", nel, "IS OUTSIDE 1 TO", ncont);
    input_error(100, {std::string(" ERROR IN ") + file + " ", l.substr(1)});
  };
  if (dimens().iquad == 1) {
    fio::rewind(prep::U_TAPE91);
    for (int e = 1; e <= ncont; ++e) {
      if (p.w.nelknd[static_cast<std::size_t>(e)] <= 0) continue;
      const auto r = records::read<records::Tape91Record>(prep::U_TAPE91);
      // The element number in the record, not the loop counter, selects the row, so it is checked
      // before it serves as an index.
      if (r.nel < 1 || r.nel > ncont) bad("TAPE91.TMP", r.nel);
      std::copy_n(r.nodes.begin(), 12, row(r.nel) + 8);
    }
  }
  if (dimens().iembed != 1) return;
  std::vector<std::int32_t> rebuilt(width);
  for (int e = ncont + nbeam + 1; e <= numel; ++e) {
    std::int32_t* r = row(e);
    // Ends and parents are saved first because the new row overwrites their places. With 8 places
    // per parent, two parents give 8 + 1 + 8 + 1 = 18 places, exactly nenix; a parent of 0 adds
    // none, and the ends move forward.
    const int ni = r[0], nj = r[1], pi = r[4], pj = r[5];
    std::size_t n = 0;
    auto parent = [&](int q) {
      if (q == 0) return;
      if (q < 1 || q > ncont) bad("INDEX.DAT", q);
      std::copy_n(row(q), nenc, rebuilt.begin() + static_cast<std::ptrdiff_t>(n));
      n += static_cast<std::size_t>(nenc);
    };
    // Parents are continuum rows, which this loop never rewrites. Their mid-side places must
    // already be filled, so this step comes after TAPE91.TMP has been read.
    parent(pi);
    rebuilt[n++] = ni;
    parent(pj);
    rebuilt[n++] = nj;
    std::copy_n(rebuilt.begin(), n, r);
  }
}

template <class... A>
void report(std::string_view fmt, const A&... a) {
  fio::fwrite(fio::CONSOLE, fmt, a...);
  if (prep::predbg().level > 0 && prep::listing_open()) fio::fwrite(prep::predbg().unit, fmt, a...);
}

// Neighbour lists of every node on BW.TMP: the nodes that share an active
// element with it, each once, in the order the elements introduce them (a
// node that stands twice in a row meets itself once). More than 200
// neighbours is an input error.
void SETUP(const Pass& p, int numnp, const std::vector<std::int32_t>& ix, int nenc, int nenix,
           std::span<std::int32_t> nadj, int& ndiff, int& nsur, int& nsol) {
  const int numel = p.numel;
  ndiff = 0;
  nsur = 0;
  // The counts must start from 0, since the element-by-element branch uses nadj as its running
  // counters.
  std::fill(nadj.begin(), nadj.end(), 0);
  std::vector<std::int64_t> first;
  std::vector<std::int32_t> adj;
  if (lists_by_node(p, numnp, ix, nenc, nenix, first, adj)) {
    std::int32_t record[prep::MAX_NEIGHBOURS] = {};
    for (int n = 1; n <= numnp; ++n) {
      const auto from = first[static_cast<std::size_t>(n) - 1], to = first[static_cast<std::size_t>(n)];
      const int cnt = static_cast<int>(to - from);
      for (int k = 0; k < cnt; ++k) {
        record[k] = adj[static_cast<std::size_t>(from + k)];
        ndiff = std::max(ndiff, std::abs(n - record[k]));
      }
      nadj[static_cast<std::size_t>(n - 1)] = cnt;
      fio::dwrite(prep::U_BW, n, fio::arr(record, prep::MAX_NEIGHBOURS));
      // The buffer is reused, so the used places are cleared again. Otherwise a node with 6
      // neighbours that follows one with 26 would be written with 20 stale numbers behind its own.
      std::fill_n(record, cnt, 0);
    }
  } else {
    // Element by element, as the lists are defined, to the input error.
    std::vector<std::int32_t> lists(static_cast<std::size_t>(numnp) * prep::MAX_NEIGHBOURS, 0);
    for (int e = 1; e <= numel; ++e) {
      if (p.w.nelknd[static_cast<std::size_t>(e)] <= 0) continue;
      const int h = element_places(p, e, nenc, nenix);
      const std::int32_t* row = &ix[static_cast<std::size_t>(e - 1) * static_cast<std::size_t>(nenix)];
      for (int j = 0; j < h; ++j) {
        const int m = row[j];
        if (m == 0) continue;
        if (m < 1 || m > numnp) check_node(m, numnp, "INDEX.DAT");
        std::int32_t* list = &lists[static_cast<std::size_t>(m - 1) * prep::MAX_NEIGHBOURS];
        int& cnt = nadj[static_cast<std::size_t>(m - 1)];
        for (int k = 0; k < h; ++k) {
          const int o = row[k];
          if (k == j || o == 0) continue;
          if (std::find(list, list + cnt, o) != list + cnt) continue;
          if (cnt == prep::MAX_NEIGHBOURS) {
            const std::string l = fio::liwrite(" NODE", m, "HAS MORE THAN 200 NEIGHBOURS ");
            input_error(100, {l.substr(1)}, prep::BANNER_SHORT);
          }
          list[cnt++] = o;
          ndiff = std::max(ndiff, std::abs(m - o));
        }
      }
    }
    for (int n = 1; n <= numnp; ++n)
      fio::dwrite(prep::U_BW, n, fio::arr(&lists[static_cast<std::size_t>(n - 1) * prep::MAX_NEIGHBOURS], prep::MAX_NEIGHBOURS));
  }
  for (int n = 1; n <= numnp; ++n) {
    nsur = std::max(nsur, nadj[static_cast<std::size_t>(n - 1)]);
    // A node that met no neighbour gets status -1. This has to precede the count below, which
    // takes only nodes with status 0 or more as free.
    if (nadj[static_cast<std::size_t>(n - 1)] == 0) p.w.nodsta[static_cast<std::size_t>(n)] = -1;
  }
  int nodfree = 0;
  for (int n = 1; n <= numnp; ++n)
    if (p.w.nodsta[static_cast<std::size_t>(n)] >= 0) ++nodfree;
  prep::precnt().nodfree = nodfree;
  fio::lwrite(fio::CONSOLE, "");
  report("(' SETUP:     ',/,' NODE     = ',I13,/,' NSUR     = ',I13)", numnp, nsur);
  // The product is formed in 64 bits: 11 million nodes with 200 neighbours give 2.2e9, beyond a
  // 32-bit int.
  const std::int64_t ntotl = std::int64_t{numnp} * nsur;
  const std::int64_t mtotl = dimens().prflim;
  nsol = 0;
  if (mtotl < ntotl) {
    // A neighbour table over the limit sets nsol and cuts nsur to 1, after the true value has been
    // reported. For 1000 nodes with 26 neighbours, COMPBW then allocates 1001 words instead of
    // 26001.
    nsol = 1;
    nsur = 1;
  }
  report("(' NSOL     = ',I13,/,' NTOTL    = ',I13,/,' MTOTL    = ',I13,/,' NODFREE  = ',I13)", nsol, ntotl,
         mtotl, nodfree);
}

}  // namespace

void COMPBW(Pass& p) {
  Dimens& dim = dimens();
  WorkArrays& w = p.w;
  const int numnp = p.numnp + p.nummp;
  prep::WDEBUG(prep::checkpoint(31), 2);
  // Swapping with an empty vector gives the storage back at once, which clear() does not promise,
  // and does so before the large tables below are allocated.
  if (dim.idmal == 0) {
    // The main program allocates these again for pass 2.
    std::vector<std::int8_t>().swap(w.nodcod);
    std::vector<std::int32_t>().swap(w.ielcon);
    for (auto* v : {&w.kdis, &w.kcnf, &w.kvel, &w.kivl, &w.kacc, &w.kvis, &w.kvisel, &w.acnel, &w.acnac,
                    &w.acndac, &w.lelout, &w.lndout, &w.loutwk, &w.nelord})
      std::vector<std::int32_t>().swap(*v);
  }
  // Entry 0 stays unused, hence the extra element. Added nodsta entries start at -1 and so do not
  // count as free nodes.
  if (w.newnum.size() < static_cast<std::size_t>(numnp) + 1) w.newnum.resize(static_cast<std::size_t>(numnp) + 1, 0);
  if (w.nodsta.size() < static_cast<std::size_t>(numnp) + 1) w.nodsta.resize(static_cast<std::size_t>(numnp) + 1, -1);
  const int nenc = dim.iquad == 1 ? 20 : 8;
  const int nenix = dim.iembed == 1 ? 2 * nenc + 2 : nenc;
  // One block holds three arrays of numnp entries: the neighbour counts and the two work lists
  // passed to OPTNUM.
  std::vector<std::int32_t> nwork(3 * static_cast<std::size_t>(numnp) + 1, 0);
  std::vector<std::int32_t> ix(static_cast<std::size_t>(nenix) * static_cast<std::size_t>(p.numel), 0);
  read_element_index(p, ix, nenc, nenix);
  prep::WDEBUG(prep::checkpoint(38), 2);
  const std::span<std::int32_t> nadj(nwork.data(), static_cast<std::size_t>(numnp));
  int ndiff = 0, nsur = 0, nsol = 0;
  SETUP(p, numnp, ix, nenc, nenix, nadj, ndiff, nsur, nsol);
  // The element table is no longer needed once the neighbour lists are on file, so its storage
  // goes before adj is allocated.
  std::vector<std::int32_t>().swap(ix);
  const std::int64_t words = std::int64_t{numnp} * nsur + 1;
  if (dim.prflim < words) input_error(100, {" THERE ARE TOO MANY NODES "}, prep::BANNER_SHORT);
  std::vector<std::int32_t> adj(static_cast<std::size_t>(words), 0);
  const std::span<std::int32_t> wl1(nwork.data() + numnp, static_cast<std::size_t>(numnp));
  const std::span<std::int32_t> wl2(nwork.data() + 2 * static_cast<std::size_t>(numnp), static_cast<std::size_t>(numnp));
  int irnflg = 0;
  // The spans start at entry 1, so node n stands at index n - 1 there, as it does in nadj.
  prep::OPTNUM(numnp, nadj, adj, ndiff, std::span<std::int32_t>(w.newnum.data() + 1, static_cast<std::size_t>(numnp)),
               wl1, wl2, nsur, nsol, irnflg, std::span<const std::int8_t>(w.nodsta.data() + 1, static_cast<std::size_t>(numnp)));
  // read_run_control turns this flag into irenum in the second pass.
  dim.irnflg = irnflg;
  prep::WDEBUG(prep::checkpoint(72), 2);
}

}  // namespace prep3d
