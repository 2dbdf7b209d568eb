// Mid-side nodes of quadratic continuum elements (pass 1, carried to pass 2
// in MidNode.dat) and the node moves that give thin elements their
// thickness (pass 2).
#include "preprocessor/mepropx/midside_nodes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "common/records/midnodepx.h"
#include "common/records/record.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/status.h"
#include "runtime/fio/fio.h"

namespace preppx {

namespace mn = records::midnodepx;

namespace {

// Generates the nodes on the edges of continuum elements, carries them from pass 1 to pass 2 in a
// file, and moves the corners of thin elements. In pass 1 QQUAD and QTRIANGLE get a node for each
// edge from UPDATE_NODE, and write_midnode_file stores the result. In pass 2 the two read
// functions take it back from the same unit, nodes first and elements second. The link between the
// passes is that edge k of the edge table is node NUMNP + k. Thin elements first record a partner
// and a factor for their corners; move_thin_nodes applies these later in one go.
std::size_t at(int n) { return static_cast<std::size_t>(n); }

[[noreturn]] void midnode_error(const std::string& line) {
  input_error(100, prep::BANNER, {" ERROR IN MidNode.dat ", line});
}

// Message lines fit the 60 columns the front end shows.
[[noreturn]] void thin_error(int nel, const std::string& what) {
  input_error(100, prep::BANNER, {" ERROR IN CARD 5.4 ", fio::iwrite("(' THIN ELEMENT',I7,1X,A)", nel, what)});
}

}  // namespace

void UPDATE_ID(int a, int b, int n, std::span<std::array<std::int8_t, 5>> code, std::span<std::int8_t> nodflg) {
  nodflg[at(n)] = 1;
  // Ends with codes 1 0 1 1 1 and 1 1 0 1 1 give the new node 1 0 0 1 1.
  for (std::size_t k = 0; k < 5; ++k) code[at(n)][k] = (code[at(a)][k] != 0 && code[at(b)][k] != 0) ? 1 : 0;
}

void UPDATE_NODE(State& s, int a, int b, std::int32_t& n, int search) {
  if (search == 1 && s.nmid > 0) {
    // A result of 0 means the edge is not in the table yet, so a new node is made below.
    if (const int k = s.edges.find(a, b); k != 0) {
      n = s.numnp + k;
      return;
    }
  }
  // The node tables grow with the edges: a mesh with more distinct edges
  // than 2 x NUMNP still fits, up to the highest node number the outputs'
  // six-column node fields hold.
  if (const int next = s.numnp + s.edges.size() + 1; next > MAX_NUMBER_TUNNEL)
    input_error(100, prep::BANNER,
                {" ERROR IN CARD 5.4 ", fio::iwrite("(' EDGE',I7,' -',I7,': NODE',I8,' IS ABOVE 999999')", a, b, next)});
  // The edge's place in the table gives the node number: with NUMNP 100 the third edge gets node
  // 103.
  s.nmid = s.edges.add(a, b);
  n = s.numnp + s.nmid;
  // The tables must hold slot n before UPDATE_ID writes to it, and its spans are taken only after
  // this growth.
  ensure_node(s, n);
  UPDATE_ID(a, b, n, s.code, s.nodflg);
}

// M5 lies on side 1-2, M6 on 2-3, M7 on 3-4 and M8 on 4-1; a neighbour that runs along a shared
// side the other way still finds the same node.
void QQUAD(State& s, int nel, int search) {
  const auto& w = s.ielnod[at(nel)];
  const int i1 = w[0], i2 = w[1], i3 = w[2], i4 = w[3];
  std::int32_t m[4] = {};
  UPDATE_NODE(s, i1, i2, m[0], search);
  UPDATE_NODE(s, i2, i3, m[1], search);
  UPDATE_NODE(s, i3, i4, m[2], search);
  UPDATE_NODE(s, i4, i1, m[3], search);
  std::copy_n(m, 4, s.ielnod[at(nel)].begin() + 4);
}

// The third edge runs from corner 3 back to corner 1, so only M5 to M7 are filled.
void QTRIANGLE(State& s, int nel, int search) {
  const auto& w = s.ielnod[at(nel)];
  const int i1 = w[0], i2 = w[1], i3 = w[2];
  std::int32_t m[3] = {};
  UPDATE_NODE(s, i1, i2, m[0], search);
  UPDATE_NODE(s, i2, i3, m[1], search);
  UPDATE_NODE(s, i3, i1, m[2], search);
  auto& v = s.ielnod[at(nel)];
  std::copy_n(m, 3, v.begin() + 4);
  v[7] = 0;
}

void write_midnode_file(State& s) {
  prep::WDEBUG(8.01f, 2);
  fio::open(U_MIDNODE, std::string(mn::FILE_NAME), fio::Status::Unknown);
  records::write(U_MIDNODE, mn::Count{s.nmid});
  for (int k = 1; k <= s.nmid; ++k) {
    const auto& ends = s.edges.ends(k);
    const int lo = std::min(ends[0], ends[1]), hi = std::max(ends[0], ends[1]);
    const int n = s.numnp + k;
    // The midpoint is kept in State as well as in the file, but MEPRO clears the coordinates for
    // pass 2, which reads them back from the file.
    s.x[at(n)] = (s.x[at(lo)] + s.x[at(hi)]) * 0.5f;
    s.y[at(n)] = (s.y[at(lo)] + s.y[at(hi)]) * 0.5f;
    mn::Node r{n, {}, {s.x[at(n)], s.y[at(n)]}, lo, hi};
    for (std::size_t c = 0; c < 5; ++c) r.codes[c] = s.code[at(n)][c];
    records::write(U_MIDNODE, r);
  }
  prep::WDEBUG(8.02f, 2);
  records::write(U_MIDNODE, mn::ElementCount{s.ncont});
  for (int e = 1; e <= s.ncont; ++e) {
    const auto& w = s.ielnod[at(e)];
    // An element for which no nodes were generated, such as one with a negative DEN, is written
    // with four zeros.
    records::write(U_MIDNODE, mn::Element{e, {w[4], w[5], w[6], w[7]}});
  }
  fio::close(U_MIDNODE);
}

void read_midnode_nodes(State& s) {
  prep::WDEBUG(18.01f, 2);
  fio::open(U_MIDNODE, std::string(mn::FILE_NAME), fio::Status::Old);
  const auto count = records::read<mn::Count>(U_MIDNODE);
  // The file is the first pass's: its nodes are the ones the renumbering saw.
  if (count.nmid != s.nmid)
    midnode_error(fio::iwrite("(' NMID =',I7,' BUT THE FIRST PASS MADE',I7)", count.nmid, s.nmid));
  for (int k = 1; k <= count.nmid; ++k) {
    const auto r = records::read<mn::Node>(U_MIDNODE);
    // Nodes must come in table order; this also keeps the number within the tables written to
    // below.
    if (r.n != s.numnp + k) midnode_error(fio::iwrite("(' NODE',I7,' IS NOT NODE',I7)", r.n, s.numnp + k));
    for (std::size_t c = 0; c < 5; ++c) {
      // Checked before the cast, because a value outside this range does not fit the one-byte
      // code.
      if (r.codes[c] < -128 || r.codes[c] > 127)
        midnode_error(fio::iwrite("(' NODE',I7,' CODE',I7,' IS OUTSIDE -128 TO 127')", r.n, r.codes[c]));
      s.code[at(r.n)][c] = static_cast<std::int8_t>(r.codes[c]);
    }
    s.x[at(r.n)] = r.xy[0];
    s.y[at(r.n)] = r.xy[1];
    // A corner moved for a thin element takes the mid-side node of its
    // edge along: the node stays at the middle of the moved edge.
    if (s.nthin > 0) {
      if (r.low < 1 || r.low > s.numnp || r.high < 1 || r.high > s.numnp)
        midnode_error(fio::iwrite("(' NODE',I7,': ENDS',I7,I7,' NOT IN 1 TO',I7)", r.n, r.low, r.high, s.numnp));
      // A partner marks a moved corner. The average uses the corners as they stand now, so
      // move_thin_nodes must have run before.
      if (s.partner[at(r.low)] > 0 || s.partner[at(r.high)] > 0) {
        s.x[at(r.n)] = (s.x[at(r.low)] + s.x[at(r.high)]) * 0.5f;
        s.y[at(r.n)] = (s.y[at(r.low)] + s.y[at(r.high)]) * 0.5f;
      }
    }
  }
}

void read_midnode_elements(State& s) {
  prep::WDEBUG(18.04f, 2);
  const auto count = records::read<mn::ElementCount>(U_MIDNODE);
  if (count.ncont != s.ncont)
    midnode_error(fio::iwrite("(' NCONT =',I7,' BUT THE FIRST PASS HAS',I7)", count.ncont, s.ncont));
  const int ntot = s.numnp + s.nmid;
  for (int e = 1; e <= s.ncont; ++e) {
    const auto r = records::read<mn::Element>(U_MIDNODE);
    if (r.nel != e) midnode_error(fio::iwrite("(' ELEMENT',I7,' IS NOT ELEMENT',I7)", r.nel, e));
    for (std::size_t k = 0; k < 4; ++k) {
      const int m = r.midside[k];
      // 0 means no mid-side node. With NUMNP 100 and 40 generated nodes, the other values must lie
      // in 101 to 140.
      if (m != 0 && (m <= s.numnp || m > ntot))
        midnode_error(fio::iwrite("(' ELEMENT',I7,': NODE',I7,' NOT IN',I7,' TO',I7)", e, m, s.numnp + 1, ntot));
      s.ielnod[at(e)][4 + k] = m;
    }
  }
}

ThinFault COMTHIC(int a, int b, int c, int d, std::span<const float> x, std::span<const float> y, float t,
                  std::span<float> factor) {
  const float bx = x[at(b)] - x[at(a)], by = y[at(b)] - y[at(a)];
  const float len = std::sqrt(bx * bx + by * by);
  // Written as a negated comparison so that a length that is not a number is a fault too.
  if (!(len > 0.0f)) return ThinFault::zero_base;
  const float ux = bx / len, uy = by / len;
  const float nx = -uy, ny = ux;
  const float mx = (x[at(c)] + x[at(d)]) / 2.0f, my = (y[at(c)] + y[at(d)]) / 2.0f;
  const float wx = mx - x[at(a)], wy = my - y[at(a)];
  const float lw = std::sqrt(wx * wx + wy * wy);
  if (!(lw > 0.0f)) return ThinFault::zero_distance;
  // The length of the vector from A to the midpoint of C-D, projected on the normal of A-B. For A
  // (0,0), B (4,0), C (4,2), D (0,2) the midpoint is (2,2) and the distance 2; T = 0.5 then gives
  // the factor 0.25.
  const float dist = std::fabs(lw * ((wx / lw) * nx + (wy / lw) * ny));
  // Zero within the rounding of the coordinates: the midpoint lies on the
  // base line and the factor would be meaningless.
  if (!(dist > 4.0f * FLT_EPSILON * std::max(len, lw))) return ThinFault::zero_distance;
  const float f = t / dist;
  // 0 means no factor yet: when thin elements share a corner, the first one read sets its factor
  // and later ones leave it.
  if (factor[at(c)] == 0.0f) factor[at(c)] = f;
  if (factor[at(d)] == 0.0f) factor[at(d)] = f;
  return ThinFault::none;
}

void thin_element(State& s, int nel) {
  const auto& w = s.ielnod[at(nel)];
  const float den = s.thden[at(nel)][1];
  const float t = s.signed5[at(w[8] - 1)];
  // An element whose set has no positive value here stays an ordinary element and is not counted.
  if (!(t > 0.0f)) return;
  ++s.nthin;
  // Code k, the integer part of -DEN, names the base side k (corner k to
  // corner k + 1); the two corners of the opposite side move.
  if (!(-den >= 1.0f && -den < 5.0f)) thin_error(nel, "HAS NO SIDE CODE -1 TO -4");
  // The fraction is dropped, so -1.7 gives side 1. DEN -2 gives k = 2: the base runs from corner 2
  // to corner 3, and C and D are corners 4 and 1.
  const int k = static_cast<int>(-den);
  const int a = w[at(k - 1)], b = w[at(k % 4)], c = w[at((k + 1) % 4)], d = w[at((k + 2) % 4)];
  // A triangle ends here, since its fourth corner is 0.
  if (a == 0 || b == 0 || c == 0 || d == 0) thin_error(nel, "HAS NO FOURTH CORNER");
  for (const auto& [node, towards] : {std::pair{d, a}, std::pair{c, b}}) {
    const int r = s.partner[at(node)];
    // Thin neighbours may share a moving corner as long as both move it towards the same node.
    // Both corners are checked before either partner is stored.
    if (r != 0 && r != towards)
      input_error(100, prep::BANNER,
                  {" ERROR IN CARD 5.4 ", fio::iwrite("(' THIN ELEMENT',I7,' MOVES NODE',I7,' TOWARDS',I7)", nel, node, towards),
                   fio::iwrite("(' ANOTHER MOVES IT TOWARDS NODE',I7)", r)});
  }
  s.partner[at(d)] = a;
  s.partner[at(c)] = b;
  switch (COMTHIC(a, b, c, d, s.x, s.y, t, s.movef)) {
    case ThinFault::zero_base:
      thin_error(nel, "HAS A BASE SIDE OF ZERO LENGTH");
    case ThinFault::zero_distance:
      thin_error(nel, "HAS NO HEIGHT OVER ITS BASE SIDE");
    case ThinFault::none:
      break;
  }
}

void move_thin_nodes(State& s) {
  for (int n = 1; n <= s.numnp; ++n) {
    const int r = s.partner[at(n)];
    if (r <= 0) continue;
    const float f = s.movef[at(n)];
    // With factor 0.25, a node at y = 2 whose partner is at y = 0 goes to y = 0.5.
    s.x[at(n)] = s.x[at(r)] + (s.x[at(n)] - s.x[at(r)]) * f;
    s.y[at(n)] = s.y[at(r)] + (s.y[at(n)] - s.y[at(r)]) * f;
  }
}

}  // namespace preppx
