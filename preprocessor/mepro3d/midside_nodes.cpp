// Mid-side node generation of quadratic solids (pass 1) and the side file
// MidNode.dat that carries the new nodes to pass 2.
#include "preprocessor/mepro3d/midside_nodes.h"

#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

constexpr const char* MIDNODE_FILE = "MidNode.dat";

// Edges of the three shapes as pairs of IELCON words, by MIDEL slot; a 0
// pair is a slot the shape does not use.
using EdgeTable = std::array<std::array<int, 2>, 12>;
// The order matters: slots 1-4 run round the first face, 5-8 round the second, and 9-12 join the
// two, so QHEXA can leave out the joining edges by stopping after slot 8.
constexpr EdgeTable HEXA_EDGES = {{{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                   {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}}};
// A wedge has its corners in words 1-3 and 5-7, with words 4 and 8 empty. Its slots keep the
// places of the matching hexahedron edges, which leaves 4, 8 and 12 unused.
constexpr EdgeTable PRISM_EDGES = {{{1, 2}, {2, 3}, {3, 1}, {0, 0}, {5, 6}, {6, 7},
                                    {7, 5}, {0, 0}, {1, 5}, {2, 6}, {3, 7}, {0, 0}}};
// A tetrahedron has its base in words 1-3 and its apex in word 5, so slots 1-3 go round the base
// and 5-7 rise to the apex.
constexpr EdgeTable TETRA_EDGES = {{{1, 2}, {2, 3}, {3, 1}, {0, 0}, {1, 5}, {2, 5},
                                    {3, 5}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}};

// Sorting the ends makes the key independent of direction: edges 7-3 and 3-7 both give 3 in the
// upper 32 bits and 7 in the lower, so neighbouring elements find the same node.
std::uint64_t edge_key(int na, int nb) {
  const auto lo = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(na, nb)));
  const auto hi = static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::max(na, nb)));
  return lo << 32 | hi;
}

[[noreturn]] void midside_limit(int numnp, int nummp) {
  fio::lwrite(prep::U_SOLVER, prep::BANNER);
  fio::lwrite(prep::U_SOLVER, " ARRAY DIMENSION IS EXCEED FOR IQUAD = 1");
  fio::lwrite(prep::U_SOLVER, " TRY PROGRAM MODULE: 32 BIT DEBUG IN SETUP MENU");
  fio::fwrite(prep::U_SOLVER, "(' NUMNP = ',I6,'     NUMMP = ',I6)", numnp, nummp);
  prep::fail_input(4, 1300);
}

void edges(const EdgeTable& table, int slots, int numnp, WorkArrays& w, int search, int nel, int& nummp,
           bool dbl) {
  for (int s = 1; s <= slots; ++s) {
    const auto& e = table[static_cast<std::size_t>(s - 1)];
    // The skipped slot keeps the 0 that midside_nodes_of put in the row, which readers take as no
    // node.
    if (e[0] == 0) continue;
    std::int32_t node = 0;
    UPDATE_NODE(ielcon(w, nel, e[0]), ielcon(w, nel, e[1]), node, numnp, w, search, nummp, dbl);
    midel(w, nel, s) = node;
  }
}

// A value of MidNode.dat used as an index: lo..hi, else an input error.
void check_record(int v, int lo, int hi, const char* what) {
  if (v >= lo && v <= hi) return;
  const std::string l = fio::liwrite(std::string(" ") + what, v, "IS OUTSIDE", lo, "TO", hi);
  input_error(100, {" ERROR IN MidNode.dat ", l.substr(1)});
}

}  // namespace

void UPDATE_ID(int na, int nb, int nnew, WorkArrays& w) {
  for (int k = 1; k <= 12; ++k)
    nodcod(w, nnew, k) = (nodcod(w, na, k) != 0 && nodcod(w, nb, k) != 0) ? 1 : 0;
  // Replaces the -1 that a node slot starts with.
  w.nodsta[static_cast<std::size_t>(nnew)] = 1;
}

void UPDATE_NODE(int na, int nb, std::int32_t& slot, int numnp, WorkArrays& w, int search, int& nummp,
                 bool dbl) {
  // The edge table is searched through a map of the sorted end pair; it keeps
  // the first node made for an edge, so numbers follow first appearance.
  const std::uint64_t key = edge_key(na, nb);
  // Without a search a node is made even if the edge is known. A hit returns the node number, not
  // k: with NUMNP 100, an edge stored as k = 5 gives node 105.
  if (search == 1 && nummp > 0) {
    const auto it = w.midedge.find(key);
    if (it != w.midedge.end()) {
      slot = numnp + it->second;
      return;
    }
  }
  // Checked as each node is made, so no table is written past its size.
  if (static_cast<long long>(nummp) + 1 > 4LL * numnp) midside_limit(numnp, nummp + 1);
  // The count goes up first because midwrk, the map and the node number all use the new value:
  // entry k sits at midwrk[k - 1], and the map holds k without NUMNP.
  ++nummp;
  w.midwrk.resize(static_cast<std::size_t>(nummp));
  w.midwrk.back() = {na, nb};
  w.midedge.emplace(key, nummp);
  slot = numnp + nummp;
  // The slots must exist before UPDATE_ID writes the codes. MEPRO's first sizing covers 3 x NUMNP
  // nodes, while the limit above lets card and mid-side nodes together reach 5 x NUMNP.
  ensure_nodes(w, numnp + nummp, dbl);
  UPDATE_ID(na, nb, numnp + nummp, w);
}

void QHEXA(int numnp, WorkArrays& w, int search, int nel, int& nummp, bool dbl) {
  // With IQMODE 16 slots 9-12 are not visited and stay 0.
  edges(HEXA_EDGES, dimens().iqmode == 16 ? 8 : 12, numnp, w, search, nel, nummp, dbl);
}

void QPRISM(int numnp, WorkArrays& w, int search, int nel, int& nummp, bool dbl) {
  edges(PRISM_EDGES, 12, numnp, w, search, nel, nummp, dbl);
}

void QTETRA(int numnp, WorkArrays& w, int search, int nel, int& nummp, bool dbl) {
  edges(TETRA_EDGES, 12, numnp, w, search, nel, nummp, dbl);
}

void midside_nodes_of(Pass& p, int nel, bool first) {
  WorkArrays& w = p.w;
  // Drops the edges of any earlier group, so that no number is taken from them. NUMMP is not reset
  // here; it has to be 0 at the first card for midwrk and the numbering to start at k = 1.
  if (first) {
    w.midwrk.clear();
    w.midedge.clear();
  }
  ensure_elements(w, nel);
  // Cleared before any return, so an element that gets no mid-side nodes, or one whose card comes
  // again, has no old numbers left in its row.
  std::fill_n(&midel(w, nel, 1), 12, 0);
  // A solid whose word 10 (KS) is 1 or more gets no mid-side nodes.
  if (ielcon(w, nel, 10) >= 1) return;
  bool pos[9] = {};
  int count = 0;
  // The number of positive corner words and their places decide the shape. Words 1 2 3 0 5 6 7 0
  // count 6 with 4 and 8 empty, a wedge; four corners in words 1-4 match no shape, and the row
  // stays 0.
  for (int k = 1; k <= 8; ++k) count += (pos[k] = ielcon(w, nel, k) > 0) ? 1 : 0;
  const int search = first ? 0 : 1;
  const bool dbl = p.ioptdb != 0;
  // A shape is known only with its corners in the words its edges use, so
  // no edge ever names node 0.
  if (count == 8)
    QHEXA(p.numnp, w, search, nel, p.nummp, dbl);
  else if (count == 6 && !pos[4] && !pos[8])
    QPRISM(p.numnp, w, search, nel, p.nummp, dbl);
  else if (count == 4 && pos[1] && pos[2] && pos[3] && pos[5])
    QTETRA(p.numnp, w, search, nel, p.nummp, dbl);
}

void write_midnode_file(Pass& p) {
  WorkArrays& w = p.w;
  const int numnp = p.numnp, nummp = p.nummp, ncont = p.ncont, nbeam = p.d.nbeam, ntruss = p.d.ntruss;
  const bool dbl = p.ioptdb != 0;
  // Rows are needed up to NUMEL, not just NCONT, because the truss part below reads words 5 and 6
  // of rows that lie after the solids and beams.
  ensure_elements(w, p.numel);
  fio::open(U_MIDNODE, MIDNODE_FILE, fio::Status::Unknown);
  write_i5(U_MIDNODE, "(20(I5,1X))", nummp);
  prep::WDEBUG(13.01f, 2);
  for (int k = 1; k <= nummp; ++k) {
    const auto [na, nb] = w.midwrk[static_cast<std::size_t>(k - 1)];
    const auto a = static_cast<std::size_t>(na), b = static_cast<std::size_t>(nb);
    const int n = numnp + k;
    auto codes = fio::arr(&nodcod(w, n, 1), 12);
    const int lo = std::min(na, nb), hi = std::max(na, nb);
    // The coordinates are worked out only here, as UPDATE_NODE stores none: ends at x = 2.0 and
    // 5.0 give 3.5. The node slots themselves are not changed; pass 2 gets the values from the
    // file.
    if (dbl)
      fio::fwrite(U_MIDNODE, "(I6,12I3,1X,3(E20.13,1X),2I6)", n, codes, (w.xd[a] + w.xd[b]) * 0.5,
                  (w.yd[a] + w.yd[b]) * 0.5, (w.zd[a] + w.zd[b]) * 0.5, lo, hi);
    else
      fio::fwrite(U_MIDNODE, "(I6,12I3,1X,3(E14.7,1X),2I6)", n, codes, (w.x[a] + w.x[b]) * 0.5f,
                  (w.y[a] + w.y[b]) * 0.5f, (w.z[a] + w.z[b]) * 0.5f, lo, hi);
  }
  write_i5(U_MIDNODE, "(20(I5,1X))", ncont);
  for (int e = 1; e <= ncont; ++e) fio::fwrite(U_MIDNODE, "(10(1X,I6))", e, fio::arr(&midel(w, e, 1), 12));
  // read_midnode_file tests the same condition before it looks for this block, so the two must
  // change together.
  if (dimens().iembed == 1 && ntruss >= 1) {
    write_i5(U_MIDNODE, "(20(I5,1X))", ntruss);
    for (int t = 1; t <= ntruss; ++t) {
      const int e = ncont + nbeam + t;
      fio::fwrite(U_MIDNODE, "(10(1X,I6))", e);
      for (int word : {5, 6}) {
        const int parent = ielcon(w, e, word);
        // Stays all 0 when the truss names no solid as parent, so each truss still has two sets of
        // 13 values. The format holds 10 to a line, so a set takes two lines.
        std::array<std::int32_t, 13> r{};
        if (parent >= 1 && parent <= ncont) {
          r[0] = parent;
          std::copy_n(&midel(w, parent, 1), 12, r.begin() + 1);
        }
        fio::fwrite(U_MIDNODE, "(10(1X,I6))", r);
      }
    }
  }
  fio::close(U_MIDNODE);
}

void read_midnode_file(Pass& p) {
  WorkArrays& w = p.w;
  Deck& d = p.d;
  // Cleared ahead of the early return, so that write_element_sections finds no parents left from
  // before.
  d.mid_parents.clear();
  // The count from pass 1 has to reach this call in NUMMP; with 0 the file is not opened at all.
  if (dimens().iquad != 1 || p.nummp < 1) return;
  const bool dbl = p.ioptdb != 0;
  const int numnp = p.numnp;
  fio::open(U_MIDNODE, MIDNODE_FILE, fio::Status::Old);
  int nummp = 0;
  fio::lread(U_MIDNODE, nummp);
  // The upper bound is the limit UPDATE_NODE keeps. It is tested before the count is used to size
  // the vectors.
  check_record(nummp, 0, 4 * numnp, "MID-SIDE NODE COUNT");
  p.nummp = nummp;
  ensure_nodes(w, numnp + nummp, dbl);
  w.midwrk.assign(static_cast<std::size_t>(nummp), {0, 0});
  for (int k = 1; k <= nummp; ++k) {
    int n = 0, a = 0, b = 0;
    std::int8_t codes[12];
    double xd = 0, yd = 0, zd = 0;
    float xs = 0, ys = 0, zs = 0;
    // The precision has to be the one the file was written with only for the digits: both layouts
    // hold the same 18 values in the same order.
    if (dbl)
      fio::lread(U_MIDNODE, n, fio::arr(codes, 12), xd, yd, zd, a, b);
    else
      fio::lread(U_MIDNODE, n, fio::arr(codes, 12), xs, ys, zs, a, b);
    // The record goes where its own number says, not where k stands, so the number is checked
    // before it serves as an index: with NUMNP 100, node 103 fills midwrk[2].
    check_record(n, numnp + 1, numnp + nummp, "NODE NUMBER");
    check_record(a, 1, numnp, "EDGE NODE");
    check_record(b, 1, numnp, "EDGE NODE");
    const auto s = static_cast<std::size_t>(n);
    std::copy_n(codes, 12, &nodcod(w, n, 1));
    if (dbl) {
      w.xd[s] = xd, w.yd[s] = yd, w.zd[s] = zd;
      // The single precision copy is set too, so that code using x, y and z sees the same node.
      w.x[s] = static_cast<float>(xd), w.y[s] = static_cast<float>(yd), w.z[s] = static_cast<float>(zd);
    } else {
      w.x[s] = xs, w.y[s] = ys, w.z[s] = zs;
    }
    w.midwrk[static_cast<std::size_t>(n - numnp - 1)] = {a, b};
  }
  int ncont = 0;
  fio::lread(U_MIDNODE, ncont);
  check_record(ncont, 0, MAX_ELEMENTS, "ELEMENT COUNT");
  ensure_elements(w, ncont);
  for (int i = 1; i <= ncont; ++i) {
    int e = 0;
    std::int32_t slots[12];
    fio::lread(U_MIDNODE, e, fio::arr(slots, 12));
    check_record(e, 1, ncont, "ELEMENT NUMBER");
    // 0 is allowed because it marks a slot the shape does not use.
    for (std::int32_t s : slots) check_record(s, 0, numnp + nummp, "MID-SIDE NODE");
    std::copy_n(slots, 12, &midel(w, e, 1));
  }
  if (dimens().iembed == 1 && d.ntruss >= 1) {
    int ntruss = 0;
    fio::lread(U_MIDNODE, ntruss);
    check_record(ntruss, 0, MAX_ELEMENTS, "TRUSS COUNT");
    // Each entry holds 24 numbers, 0-11 for the parent in word 5 and 12-23 for the one in word 6.
    // Entries follow the order of the file; the truss and parent numbers read below only move the
    // reading on.
    d.mid_parents.assign(static_cast<std::size_t>(ntruss), {});
    for (auto& r : d.mid_parents) {
      int e = 0, parent = 0;
      fio::lread(U_MIDNODE, e);
      for (int half = 0; half < 2; ++half) {
        fio::lread(U_MIDNODE, parent, fio::arr(r.data() + 12 * half, 12));
        for (int k = 0; k < 12; ++k) check_record(r[static_cast<std::size_t>(12 * half + k)], 0, numnp + nummp, "MID-SIDE NODE");
      }
    }
  }
  fio::close(U_MIDNODE);
}

}  // namespace prep3d
