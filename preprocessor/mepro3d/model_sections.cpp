// Node and element sections of the solver input, with ELTYPE.DAT and
// NewBcode.Tmp; with quadratic elements the mid-side nodes come back from
// MidNode.dat.
#include <algorithm>
#include <array>
#include <string>

#include "common/records/eltype.h"
#include "common/records/gv3dip.h"
#include "common/records/side_files.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/midside_nodes.h"
#include "preprocessor/mepro3d/solver_records.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"

namespace prep3d {

namespace {

namespace gv = records::gv3dip;

// The 12 codes of node slot j.
std::array<int, 12> codes_of(const WorkArrays& w, int j) {
  std::array<int, 12> c{};
  std::copy_n(&w.nodcod[static_cast<std::size_t>(j - 1) * 12], 12, c.begin());
  return c;
}

// The slot says where the codes and coordinates come from, the number is what the solver sees; the
// two differ only when the nodes are renumbered.
void write_node(const Pass& p, int number, int slot) {
  const auto s = static_cast<std::size_t>(slot);
  if (p.ioptdb == 0)
    records::write(U_SOLVER, gv::Node<float>{number, codes_of(p.w, slot), p.w.x[s], p.w.y[s], p.w.z[s]});
  else
    records::write(U_SOLVER, gv::Node<double>{number, codes_of(p.w, slot), p.w.xd[s], p.w.yd[s], p.w.zd[s]});
}

// The kinds are 1 for a solid, 2 for a beam and 3 for a truss, negative when the element is
// inactive. One goes out per element, in element order.
void write_kind(int kind) { records::write(U_ELTYPE, records::ElementKind{kind}); }

// Slot of every new number (new numbers 1..n; 0 where none maps to it).
std::vector<int> old_of_new(const Pass& p, int n) {
  // Turns the old-to-new table round: newnum[5] = 2 gives old[2] = 5. New numbers outside 1..n are
  // passed over, and if two slots share a number the later slot wins.
  std::vector<int> old(static_cast<std::size_t>(n) + 1, 0);
  for (int j = 1; j <= n; ++j) {
    const int k = p.w.newnum[static_cast<std::size_t>(j)];
    if (k >= 1 && k <= n) old[static_cast<std::size_t>(k)] = j;
  }
  return old;
}

// NewBcode.Tmp: the node count, then every node slot with its own number
// and its 12 codes.
void write_code_table(Pass& p, int n) {
  fio::open(U_NEWBCODE, "NewBcode.Tmp", fio::Status::Unknown);
  write_i5(U_NEWBCODE, "(20(I5,1X))", n);
  for (int j = 1; j <= n; ++j) records::write(U_NEWBCODE, gv::NodeCodes{j, codes_of(p.w, j)});
  fio::close(U_NEWBCODE);
}

}  // namespace

void write_node_section(Pass& p) {
  // Has to come first, as it replaces NUMMP and fills the codes and coordinates of the mid-side
  // slots; the node count below relies on both.
  read_midnode_file(p);
  const Deck& d = p.d;
  const int n = p.numnp + p.nummp;
  const bool midside = dimens().iquad == 1 && p.nummp >= 1;
  prep::WDEBUG(34.0f, 1);
  records::write(U_SOLVER, gv::Marker{"GRUV_NODE"});
  // Nodes go out in rising new number, each with the data of its old slot, and numbers that no
  // slot maps to are left out.
  if (d.irenum == 1) {
    const std::vector<int> old = old_of_new(p, n);
    for (int k = 1; k <= n; ++k)
      if (old[static_cast<std::size_t>(k)] != 0) write_node(p, k, old[static_cast<std::size_t>(k)]);
  } else {
    for (int j = 1; j <= n; ++j) write_node(p, j, j);
  }
  prep::WDEBUG(35.0f, 1);

  if (d.nchg != 0 && midside) {
    // The changes go into the code table, the mid-side nodes follow their
    // edge ends, and every node is written with its codes.
    fio::rewind(U_CHANGES);
    for (int i = 0; i < d.nchg; ++i) {
      int node = 0;
      std::int8_t c[12];
      fio::lread(U_CHANGES, node, fio::arr(c, 12));
      std::copy_n(c, 12, &nodcod(p.w, node, 1));
    }
    fio::close(U_CHANGES, true);
    // Runs only after all changes are in, since a mid-side node depends on both its ends: if a
    // change sets a code of one end to 0, the mid-side node's code becomes 0 as well.
    for (int m = 1; m <= p.nummp; ++m) {
      const auto [a, b] = p.w.midwrk[static_cast<std::size_t>(m - 1)];
      for (int k = 1; k <= 12; ++k)
        nodcod(p.w, p.numnp + m, k) = (nodcod(p.w, a, k) != 0 && nodcod(p.w, b, k) != 0) ? 1 : 0;
    }
    // The count is n rather than NCHG because the records that follow run over the whole node
    // table, not just the changed nodes.
    records::write(U_SOLVER, gv::CodeChanges{n, d.nchcyc});
    write_code_table(p, n);
    const std::vector<int> old = d.irenum == 1 ? old_of_new(p, n) : std::vector<int>{};
    for (int k = 1; k <= n; ++k) {
      const int j = d.irenum == 1 ? old[static_cast<std::size_t>(k)] : k;
      if (j != 0) records::write(U_SOLVER, gv::NodeCodes{k, codes_of(p.w, j)});
    }
  } else {
    // Written even when NCHG is 0, so the solver input has this record in every case.
    records::write(U_SOLVER, gv::CodeChanges{d.nchg, d.nchcyc});
  }
  if (d.nchg != 0 && !midside) {
    // The full code table before the change, for the front end.
    write_code_table(p, n);
    prep::WDEBUG(36.01f, 2);
    // Here the changes go straight from the scratch file to the solver input under their new
    // numbers, and the codes in the node slots stay as they were.
    fio::rewind(U_CHANGES);
    for (int i = 0; i < d.nchg; ++i) {
      int node = 0;
      std::array<int, 12> c{};
      fio::lread(U_CHANGES, node, c);
      records::write(U_SOLVER, gv::NodeCodes{through_newnum(p, node), c});
    }
    fio::close(U_CHANGES, true);
    prep::WDEBUG(36.02f, 2);
  }
  // Pairs are stored from index 1, with [0] unused.
  for (int i = 1; i <= d.npair; ++i)
    records::write(U_SOLVER, gv::TiedPair{through_newnum(p, p.w.npair1[static_cast<std::size_t>(i)]),
                                   through_newnum(p, p.w.npair2[static_cast<std::size_t>(i)])});
  if (dimens().numest >= 1)
    for (const auto& r : d.tractions)
      records::write(U_SOLVER, gv::Traction{r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]});
  prep::WDEBUG(37.0f, 1);
}

void write_element_sections(Pass& p) {
  const Deck& d = p.d;
  WorkArrays& w = p.w;
  const int ncont = p.ncont, nbeam = d.nbeam, ntruss = d.ntruss;
  // NUMMP is the count that write_node_section has read back, so that call must come before this
  // one.
  const bool midside = dimens().iquad == 1 && p.nummp >= 1;
  auto kind = [&](int e) { return w.nelknd[static_cast<std::size_t>(e)]; };
  prep::WDEBUG(38.0f, 1);
  if (ncont >= 1) {
    // First three transmitting-boundary element words of every element.
    std::vector<std::array<int, 4>> tb(static_cast<std::size_t>(ncont) + 1, std::array<int, 4>{});
    // KVISEL holds pairs of element and word. The fourth value of each row counts the words kept,
    // so an element named four times keeps its first three and the count stops at 3.
    for (int i = 0; i < d.nvisel; ++i) {
      const int e = w.kvisel[2 * static_cast<std::size_t>(i)];
      if (e < 1 || e > ncont) continue;
      auto& t = tb[static_cast<std::size_t>(e)];
      if (t[3] < 3) t[static_cast<std::size_t>(t[3]++)] = w.kvisel[2 * static_cast<std::size_t>(i) + 1];
    }
    records::write(U_SOLVER, gv::Marker{"GRUV_ELEM"});
    for (int e = 1; e <= ncont; ++e) {
      gv::Continuum c;
      if (kind(e) > 0) {
        write_kind(1);
        c.nel = e;
        c.matc = ielcon(w, e, 9), c.ks = ielcon(w, e, 10), c.kf = ielcon(w, e, 11);
        c.intr = ielcon(w, e, 12), c.ints = ielcon(w, e, 13), c.intt = ielcon(w, e, 14);
        for (int k = 0; k < 8; ++k) c.nodes[static_cast<std::size_t>(k)] = through_newnum(p, ielcon(w, e, 1 + k));
        const auto& t = tb[static_cast<std::size_t>(e)];
        c.tb = {t[0], t[1], t[2]};
        c.tbjwl = w.tbjwl[static_cast<std::size_t>(e)];
      } else {
        // An inactive solid still gets its record, with its number negated and the other fields
        // left at their defaults, so the section always has NCONT of them.
        write_kind(-1);
        c.nel = -e;
      }
      records::write(U_SOLVER, c);
      // With mid-side nodes each solid has a second record, also when inactive, so that the
      // records stay in step.
      if (midside) {
        gv::MidsideNodes m;
        if (kind(e) > 0)
          for (int k = 0; k < 12; ++k) m.nodes[static_cast<std::size_t>(k)] = through_newnum(p, midel(w, e, k + 1));
        records::write(U_SOLVER, m);
      }
    }
  }
  prep::WDEBUG(39.0f, 1);
  for (int e = ncont + 1; e <= ncont + nbeam; ++e) {
    gv::Beam b;
    gv::BeamSection bs;
    if (kind(e) > 0) {
      write_kind(2);
      // Word 4 of a beam row picks the section; its 14 values are split over two records, the
      // first 8 with the nodes and the other 6 in the record after.
      const auto& s = d.sect[static_cast<std::size_t>(ielcon(w, e, 4))];
      b = {e, through_newnum(p, ielcon(w, e, 1)), through_newnum(p, ielcon(w, e, 2)),
           through_newnum(p, ielcon(w, e, 3)), {}};
      std::copy_n(s.begin(), 8, b.sect.begin());
      std::copy_n(s.begin() + 8, 6, bs.sect.begin());
    } else {
      write_kind(-2);
      b.nel = -e;
    }
    records::write(U_SOLVER, b);
    records::write(U_SOLVER, bs);
  }
  prep::WDEBUG(40.0f, 1);
  if (ntruss >= 1) records::write(U_SOLVER, gv::Marker{"GRUV_ELEM"});
  for (int e = ncont + nbeam + 1; e <= ncont + nbeam + ntruss; ++e) {
    if (kind(e) > 0) {
      write_kind(3);
      // Word 3 picks the material row. Values 10 and 11 are stored as floating-point numbers but
      // written as whole ones, and value 18 goes out with 0-4, so the row is not written in index
      // order.
      const auto& t = d.tmat[static_cast<std::size_t>(ielcon(w, e, 3))];
      records::write(U_SOLVER, gv::Truss{e, through_newnum(p, ielcon(w, e, 1)), through_newnum(p, ielcon(w, e, 2)),
                                  d.itropt, static_cast<int>(t[10]), static_cast<int>(t[11])});
      records::write(U_SOLVER, gv::TrussProperties{t[0], t[1], t[2], t[3], t[4], t[18]});
      records::write(U_SOLVER, gv::TrussStrength{t[5], t[6], t[7], t[8], t[9]});
      records::write(U_SOLVER, gv::TrussSlip{t[12], t[13], t[14], t[15], t[16], t[17]});
      // Trusses are numbered after solids and beams, while the parent list starts at 0: with 100
      // solids and 20 beams, element 121 has index 0.
      const auto t_index = static_cast<std::size_t>(e - ncont - nbeam - 1);
      for (int half = 0; half < 2; ++half) {
        // Words 5 and 6 name the two parents. With no parent the record is still written, and the
        // reader can count on two per active truss.
        const int parent = ielcon(w, e, 5 + half);
        gv::TrussParent r;
        r.nelp = parent;
        if (parent >= 1) {
          // The parent's 8 corners fill places 0-7 and its mid-side nodes 8-19. The size test
          // below is needed because the list is empty unless a truss is embedded.
          for (int k = 0; k < 8; ++k) r.nodes[static_cast<std::size_t>(k)] = through_newnum(p, ielcon(w, parent, 1 + k));
          if (midside && t_index < d.mid_parents.size())
            for (int k = 0; k < 12; ++k)
              r.nodes[static_cast<std::size_t>(8 + k)] =
                  through_newnum(p, d.mid_parents[t_index][static_cast<std::size_t>(12 * half + k)]);
        }
        records::write(U_SOLVER, r);
      }
    } else {
      write_kind(-3);
      records::write(U_SOLVER, gv::Truss{-e, 0, 0, 0, 0, 0});
      records::write(U_SOLVER, gv::TrussProperties{});
      records::write(U_SOLVER, gv::TrussStrength{});
      records::write(U_SOLVER, gv::TrussSlip{});
    }
  }
  // These lists start at 0, unlike the node and element vectors.
  for (int k = 0; k < d.nact; ++k)
    records::write(U_SOLVER, gv::Activity{w.acnel[static_cast<std::size_t>(k)], w.acnac[static_cast<std::size_t>(k)],
                                   w.acndac[static_cast<std::size_t>(k)]});
  prep::WDEBUG(41.0f, 1);

  if (ncont >= 1) {
    // Every line of the material scratch file (no line is dropped).
    fio::rewind(U_MATERIAL);
    copy_records(U_MATERIAL, U_SOLVER);
    // Initial element values, only those the solver reads (by the option code).
    if (d.inistr == 1 || d.inistr == 2)
      for (int e = 1; e <= ncont; ++e) {
        // Made anew for each element, so that one beyond the records held in the file gets the
        // default values and not those of the element before. Option 1 writes this block and the
        // next, 2 only this one and 3 only the next.
        records::SsRecord v;
        if (e <= d.ss_records) records::read(U_SS, e, v);
        records::write(U_SOLVER, gv::InitialState{v.values});
      }
    if (d.inistr == 1 || d.inistr == 3)
      for (int e = 1; e <= ncont; ++e) {
        // ELVAL may be shorter than NCONT; an element past its end gets 0.
        const auto at = static_cast<std::size_t>(e);
        records::write(U_SOLVER, gv::InitialValue{at < w.elval.size() ? w.elval[at] : 0.0f});
      }
  }
  if (d.irenum == 1) {
    records::write(U_SOLVER, gv::Marker{"GRUV_JNTE"});
    // The table is written from slot 1, leaving out the unused [0], and covers card and mid-side
    // nodes: 100 and 40 of them give 140 numbers. It needs that many slots, which
    // read_midnode_file provides for the mid-side part.
    records::write(U_SOLVER, gv::Renumbering{std::vector<int>(w.newnum.begin() + 1,
                                                        w.newnum.begin() + 1 + (p.numnp + p.nummp))});
  }
  prep::WDEBUG(42.0f, 1);
}

}  // namespace prep3d
