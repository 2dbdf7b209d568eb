// Mid-side node generation of the first pass and the file MidNode.dat.
#include <algorithm>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

// A code is 1 at the new node just when both end nodes have it nonzero: ends with 1 and 0 give 0,
// so a node between a fixed and a free one stays free.
void UPDATE_ID(int a, int b, int m, WorkArrays& w) {
  for (int k = 1; k <= 7; ++k) idcode(m, k) = (idcode(a, k) != 0 && idcode(b, k) != 0) ? 1 : 0;
  w.ndmark[static_cast<std::size_t>(m)] = 1;
}

// Sets word, the element's own table entry, to the node of edge a-b. With first equal to 1 a known
// edge is reused, so neighbouring elements share its node: with numnp 100, edge 3 is node 103.
// Other values of first add a node without searching.
void UPDATE_NODE(Pass& p, int a, int b, std::int32_t& word, int first) {
  WorkArrays& w = p.w;
  // The first match of the edge list in either direction.
  if (first == 1 && p.nmid > 0) {
    if (const int k = w.edges.find(a, b); k != 0) {
      word = p.numnp + k;
      return;
    }
  }
  // Every generated node needs a node of the solver's count.
  if (p.numnp + p.nmid + 1 > MAX_NODES) {
    const std::string l = fio::iwrite("(' MID-SIDE NODE ',I0,' IS ABOVE THE NODE LIMIT 99990 ')", p.numnp + p.nmid + 1);
    input_error(301, {" ERROR IN CARD GROUP 5.4 ", l});
  }
  // The count and the edge list must grow together, because edge k stands for node numnp + k both
  // in the search above and in write_midnode_file.
  ++p.nmid;
  w.edges.add(a, b);
  word = p.numnp + p.nmid;
  // The tables need a slot for the new node before UPDATE_ID writes its codes there.
  ensure_nodes(w, word, p.ioptdb != 0);
  UPDATE_ID(a, b, word, w);
}

void QQUAD(Pass& p, int e, int first) {
  const int i1 = ielrec(e, 1), i2 = ielrec(e, 2), i3 = ielrec(e, 3), i4 = ielrec(e, 4);
  UPDATE_NODE(p, i1, i2, ielrec(e, 5), first);
  UPDATE_NODE(p, i2, i3, ielrec(e, 6), first);
  UPDATE_NODE(p, i3, i4, ielrec(e, 7), first);
  UPDATE_NODE(p, i4, i1, ielrec(e, 8), first);
}

// Three sides fill words 5 to 7; word 8 is not touched.
void QTRIANGLE(Pass& p, int e, int first) {
  const int i1 = ielrec(e, 1), i2 = ielrec(e, 2), i3 = ielrec(e, 3);
  UPDATE_NODE(p, i1, i2, ielrec(e, 5), first);
  UPDATE_NODE(p, i2, i3, ielrec(e, 6), first);
  UPDATE_NODE(p, i3, i1, ielrec(e, 7), first);
}

// Works out the mid-side coordinates as well as writing them, so the corner coordinates must be
// final by now.
void write_midnode_file(Pass& p) {
  WorkArrays& w = p.w;
  const bool dbl = p.ioptdb != 0;
  prep::WDEBUG(13.0f, 1);
  fio::open(U_MIDNODE, "MidNode.dat", fio::Status::Unknown);
  fio::lwrite(U_MIDNODE, p.nmid);
  prep::WDEBUG(13.01f, 2);
  const char* fmt = dbl ? "(I6,7I3,1X,2(E20.13,1X),2I6)" : "(I6,7I3,1X,2(E14.7,1X),2I6)";
  for (int i = 1; i <= p.nmid; ++i) {
    const auto& ends = w.edges.ends(i);
    // The smaller end number comes first in the record, whichever direction the element ran along
    // the edge.
    const int a = std::min(ends[0], ends[1]), b = std::max(ends[0], ends[1]);
    const int m = p.numnp + i;
    const auto sa = static_cast<std::size_t>(a), sb = static_cast<std::size_t>(b), sm = static_cast<std::size_t>(m);
    if (dbl) {
      // The average is taken in double precision and then rounded, so the single precision copy
      // does not add up two rounded values.
      w.xd[sm] = (w.xd[sa] + w.xd[sb]) * 0.5;
      w.yd[sm] = (w.yd[sa] + w.yd[sb]) * 0.5;
      w.x[sm] = static_cast<float>(w.xd[sm]);
      w.y[sm] = static_cast<float>(w.yd[sm]);
      fio::fwrite(U_MIDNODE, fmt, m, fio::arr(&idcode(m, 1), 7), w.xd[sm], w.yd[sm], a, b);
    } else {
      w.x[sm] = (w.x[sa] + w.x[sb]) * 0.5f;
      w.y[sm] = (w.y[sa] + w.y[sb]) * 0.5f;
      fio::fwrite(U_MIDNODE, fmt, m, fio::arr(&idcode(m, 1), 7), w.x[sm], w.y[sm], a, b);
    }
  }
  fio::lwrite(U_MIDNODE, p.ncont);
  for (int e = 1; e <= p.ncont; ++e)
    fio::fwrite(U_MIDNODE, "(20(I5,1X))", e, ielrec(e, 5), ielrec(e, 6), ielrec(e, 7), ielrec(e, 8));
  fio::close(U_MIDNODE);
}

}  // namespace prep2d
