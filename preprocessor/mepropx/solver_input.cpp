// The second pass's outputs: GVPXIP.DAT (control records, nodes, tractions,
// elements, activity, materials, loads, change histories), ELTYPE.DAT,
// LCNF.dat and PLTXYI.DAT with the copy of card group 12.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/records/gvpxip.h"
#include "common/records/record.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/load_history.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepropx/midside_nodes.h"
#include "preprocessor/mepropx/state.h"
#include "preprocessor/mepropx/plot_requests.h"
#include "runtime/fio/fio.h"

namespace preppx {

namespace gv = records::gvpxip;
using records::write_i5;

namespace {

// Writes the solver's input in a fixed sequence of records and afterwards the plot files.
// write_solver_input checks the cross references, then puts out control data, nodes, elements,
// materials and loads; write_plot_requests runs the PLOT-2D requests and writes PLTXYI.DAT.
// Element records hold node numbers mapped through node_no, which leaves 0 as "no node" and
// changes nothing unless IRENUM is 1. All tables sit in the shared State, where nodes and elements
// are indexed by their numbers from 1.
int node_no(const State& s, int n) {
  if (n == 0 || s.irenum != 1) return n;
  return s.nodord[static_cast<std::size_t>(n)];
}

void write_control(const State& s) {
  prep::WDEBUG(18.0f, 1);
  // Any IRENUM other than 1 is written as 0, which agrees with node_no, where only 1 renumbers.
  const int k = s.irenum == 1 ? 1 : 0;
  write_i5(U_SOLVER, gv::INTS, s.ibatch);
  fio::fwrite(U_SOLVER, gv::TITLE, s.title);
  write_i5(U_SOLVER, gv::INTS, s.nctype, s.nbtype, s.nblt, s.nstep, s.nprnt, 1, 0, s.station);
  write_i5(U_SOLVER, gv::CONTROL4, s.nmage, s.nfad, s.kstep, s.nkotype, s.nummch, s.niter, s.mnewrp, s.toler);
  write_i5(U_SOLVER, gv::CONTROL5, s.irange, s.numest, s.ntemp, s.hmax, s.pmax, s.r6);
  write_i5(U_SOLVER, gv::REAL_INTS, s.ywater, s.numnp);
  if (s.irange != 0) prep::WRANGE(s.nrange, s.ranges);
  write_i5(U_SOLVER, gv::INTS, s.ntot(), s.ntruss, s.nbeam, s.ncont, s.nbmat, s.nbmat);
  write_i5(U_SOLVER, gv::INTS, s.nmat, s.nsec, s.nload, s.nsptb, k);
  write_i5(U_SOLVER, gv::REAL_INTS, s.dsrnmax, s.maxcycl, s.nfdrift);
  write_i5(U_SOLVER, gv::INTS, s.numlh, s.numsp);
  write_i5(U_SOLVER, gv::CONTROL11, s.nfdl, s.frx, s.fry, s.ifrxv, s.ifryv);
  // The six values follow only when their flag in the record above is at least 1, so the flag
  // tells the reader whether to expect them.
  if (s.ifrxv >= 1) fio::fwrite(U_SOLVER, gv::REALS, fio::arr(s.frxv.data(), 6));
  if (s.ifryv >= 1) fio::fwrite(U_SOLVER, gv::REALS, fio::arr(s.fryv.data(), 6));
  // The three list lengths go out before the lists. A list of length 0 has no record at all, so
  // the lengths are needed to find the next one.
  fio::fwrite(U_SOLVER, gv::LISTS, s.iedof, static_cast<int>(s.hpel.size()), static_cast<int>(s.hpmt.size()), 1,
              static_cast<int>(s.times.size()));
  // The node list stays in the user's numbers: the solver maps it.
  if (!s.hpel.empty()) fio::fwrite(U_SOLVER, gv::LISTS, s.hpel);
  if (!s.hpmt.empty()) fio::fwrite(U_SOLVER, gv::LISTS, s.hpmt);
  if (!s.times.empty()) fio::fwrite(U_SOLVER, gv::LISTS, s.times);
}

// `g` is the number written and `slot` the place of the node's data; they differ only under
// renumbering.
void write_node(const State& s, int g, int slot) {
  const auto& c = s.code[static_cast<std::size_t>(slot)];
  // The narrow format needs numbers of at most six digits and codes of at most three characters:
  // -99 fits, -100 needs the wide one. No upper test is needed, as an int8_t ends at 127.
  const bool fit = g <= 999999 && std::all_of(c.begin(), c.end(), [](std::int8_t v) { return v >= -99; });
  fio::fwrite(U_SOLVER, fit ? gv::NODE : gv::NODE_WIDE, g, static_cast<int>(c[0]), static_cast<int>(c[1]),
              static_cast<int>(c[2]), static_cast<int>(c[3]), static_cast<int>(c[4]), s.x[static_cast<std::size_t>(slot)],
              s.y[static_cast<std::size_t>(slot)]);
}

void write_nodes(State& s) {
  // Runs ahead of both writing loops and before the total is taken.
  if (s.iquad == 1 && s.nmid >= 1) read_midnode_nodes(s);
  const int ntot = s.ntot();
  if (s.irenum != 1) {
    for (int n = 1; n <= ntot; ++n) write_node(s, n, n);
  } else {
    // Old slot of every new number, through the inverse table.
    std::vector<int> old(static_cast<std::size_t>(ntot) + 1, 0);
    // If old nodes 1, 2, 3 have the new numbers 3, 1, 2, old becomes 2, 3, 1 and the first record
    // is taken from slot 2. Entries outside 1 to ntot are left out and so leave a gap.
    for (int n = ntot; n >= 1; --n) {
      const int g = s.nodord[static_cast<std::size_t>(n)];
      if (g >= 1 && g <= ntot) old[static_cast<std::size_t>(g)] = n;
    }
    for (int g = 1; g <= ntot; ++g) {
      // Slot 0 means that no node got this number. A duplicate or out-of-range entry also ends
      // here, because ntot entries can then no longer fill all ntot numbers.
      if (old[static_cast<std::size_t>(g)] == 0)
        throw std::logic_error("GVPXIP.DAT: the node renumbering gives no node the number " + std::to_string(g));
      write_node(s, g, old[static_cast<std::size_t>(g)]);
    }
    prep::WDEBUG(18.02f, 2);
    // The table follows the nodes, from old number 1 on, so that lists left in the user's numbers
    // can still be mapped.
    fio::fwrite(U_SOLVER, gv::LISTS, fio::arr(s.nodord.data() + 1, static_cast<std::size_t>(ntot)));
  }
}

void write_elements(State& s) {
  for (const Traction& t : s.tractions) fio::fwrite(U_SOLVER, gv::REALS, fio::arr(t.w.data(), 8));
  const bool midside = s.iquad == 1 && s.nmid >= 1;
  if (s.ncont >= 1) {
    prep::WDEBUG(18.03f, 2);
    // The generated numbers replace M5 to M8, so the truss host records
    // below carry the same eight nodes as the continuum records.
    if (midside) read_midnode_elements(s);
    prep::WDEBUG(18.05f, 2);
    for (int e = 1; e <= s.ncont; ++e) {
      const auto& w = s.ielnod[static_cast<std::size_t>(e)];
      // An element type below 1 marks an inactive element. It keeps its place with a negative
      // number and zeros in the same layout: eleven integers and three further values.
      if (s.ieltyp[static_cast<std::size_t>(e)] >= 1) {
        int v[8];
        for (int k = 0; k < 8; ++k) v[k] = node_no(s, w[static_cast<std::size_t>(k)]);
        const auto& td = s.thden[static_cast<std::size_t>(e)];
        write_i5(U_SOLVER, gv::CONTINUUM, e, fio::arr(v, 8), w[8], s.nint(), 2, td[0], td[1],
                 s.first_traction[static_cast<std::size_t>(e)]);
      } else {
        const int z[11] = {};
        write_i5(U_SOLVER, gv::CONTINUUM, -e, fio::arr(z, 11), 0.0f, 0.0f, 0.0f);
      }
    }
    prep::WDEBUG(18.06f, 2);
  }
  if (midside) {
    prep::WDEBUG(18.07f, 2);
    // Closed only here because both the node and the element step of the mid-side data come before
    // it.
    fio::close(U_MIDNODE);
  }
  if (s.nbeam >= 1) {
    prep::WDEBUG(19.0f, 1);
    for (int i = 1; i <= s.nbeam; ++i) {
      const int e = s.ncont + i;
      const auto& w = s.ielnod[static_cast<std::size_t>(e)];
      if (s.ieltyp[static_cast<std::size_t>(e)] >= 1) {
        // The third entry of a beam is its section set, counted from 1.
        const auto m = static_cast<std::size_t>(w[2] - 1);
        const auto& ir = s.sec.irow[m];
        const auto& rr = s.sec.rrow[m];
        write_i5(U_SOLVER, gv::INTS, e, node_no(s, w[0]), node_no(s, w[1]), fio::arr(ir.data(), 5));
        // The 13 integers of the set are split 5 and 8. The 17 reals go out as entries 2 to 9,
        // then 0 and 1 with the flag and offsets, then 10 to 16.
        write_i5(U_SOLVER, gv::INTS, fio::arr(ir.data() + 5, 8));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(rr.data() + 2, 8));
        write_i5(U_SOLVER, gv::BEAM4, static_cast<int>(rr[0]), rr[1], s.sec.flag[m], s.sec.oox[m], s.sec.ooy[m]);
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(rr.data() + 10, 7));
      } else {
        // An inactive beam writes the same five records as an active one, filled with zeros, so
        // the record count per beam stays constant.
        const int z[8] = {};
        const float r[8] = {};
        write_i5(U_SOLVER, gv::INTS, -e, fio::arr(z, 7));
        write_i5(U_SOLVER, gv::INTS, fio::arr(z, 8));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(r, 8));
        write_i5(U_SOLVER, gv::BEAM4, 0, fio::arr(r, 4));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(r, 7));
      }
    }
  }
  if (s.ntruss >= 1) {
    prep::WDEBUG(20.0f, 1);
    for (int i = 1; i <= s.ntruss; ++i) {
      // Truss numbers continue after the continuum elements and the beams.
      const int e = s.ncont + s.nbeam + i;
      const auto& w = s.ielnod[static_cast<std::size_t>(e)];
      if (s.ieltyp[static_cast<std::size_t>(e)] >= 1) {
        const auto& t = s.tmat[static_cast<std::size_t>(w[2] - 1)];
        // Entries 9 and 10 of the truss set are stored as reals but written as integers with the
        // nodes; the other fifteen follow as 4, 5 and 6 values.
        write_i5(U_SOLVER, gv::INTS, e, node_no(s, w[0]), node_no(s, w[1]), static_cast<int>(t[9]), static_cast<int>(t[10]));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(t.data(), 4));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(t.data() + 4, 5));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(t.data() + 11, 6));
        // Entries 4 and 5 name the host element of each truss end. The record holds the host and
        // its eight mapped nodes; an end without a host keeps its value and eight zeros.
        for (int end = 4; end <= 5; ++end) {
          const int p = w[static_cast<std::size_t>(end)];
          int v[9] = {p, 0, 0, 0, 0, 0, 0, 0, 0};
          if (p >= 1)
            for (int k = 0; k < 8; ++k) v[k + 1] = node_no(s, s.ielnod[static_cast<std::size_t>(p)][static_cast<std::size_t>(k)]);
          fio::fwrite(U_SOLVER, gv::LISTS, fio::arr(v, 9));
        }
      } else {
        const int z[4] = {};
        const float r[6] = {};
        write_i5(U_SOLVER, gv::INTS, -e, fio::arr(z, 4));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(r, 4));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(r, 5));
        fio::fwrite(U_SOLVER, gv::REALS, fio::arr(r, 6));
      }
    }
  }
  // One record per element of every kind in number order, so the line number is the element
  // number.
  for (int e = 1; e <= s.numel(); ++e) fio::fwrite(U_ELTYPE, "(I2)", static_cast<int>(s.ieltyp[static_cast<std::size_t>(e)]));
  prep::WDEBUG(21.0f, 1);
  for (const Activity& a : s.activity) write_i5(U_SOLVER, gv::INTS, a.nel, a.nac, a.ndac, a.mch);
}

void write_loads(State& s) {
  prep::WDEBUG(23.0f, 1);
  std::vector<int> triples;
  std::vector<float> cint;
  for (const Load& l : s.loads) {
    // LOAD_CNF gets the nodes in the user's numbers, while the records for the solver below are
    // mapped. It is called even when there are no loads.
    triples.insert(triples.end(), {l.node, l.idof, l.lhno});
    cint.push_back(l.cint);
  }
  prep::LOAD_CNF(s.nload, triples, cint, prep::Family::PX);
  if (s.nload >= 1) {
    for (const Load& l : s.loads) write_i5(U_SOLVER, gv::LOAD, node_no(s, l.node), l.idof, l.lhno, l.cint);
    fio::fwrite(U_SOLVER, gv::LOAD_TABLE, s.step);
    std::vector<float> all;
    // The factors of all histories are joined and written in one go, so a history does not begin
    // on a new record; the reader has to count the values.
    for (const auto& h : s.factor) all.insert(all.end(), h.begin(), h.end());
    fio::fwrite(U_SOLVER, gv::LOAD_TABLE, all);
  }
  // Record 4 carries NUMMCH whenever card 9.2 was read, and the solver reads
  // that many channels: the block follows even when the activity cards
  // expanded to no record (beam sets may still name a channel).
  if (s.nummch >= 1)
    for (const ChangeHistory& h : s.histories) {
      write_i5(U_SOLVER, gv::INTS, h.mchno);
      write_i5(U_SOLVER, gv::INTS, static_cast<int>(h.rows.size()));
      for (const auto& r : h.rows) fio::fwrite(U_SOLVER, gv::REALS, fio::arr(r.data(), 3));
    }
  fio::lwrite(U_SOLVER, 0);
}

// What the solver relies on and the deck alone does not promise: channel
// numbers and lengths inside the sizes record 5 announces, activity and beam
// channels naming a history, loads naming a history with a table.
void check_references(const State& s) {
  // Channel 0 stands for no change history and passes; any other number needs a history with
  // exactly that MCHNO.
  auto known = [&](int mch) {
    return mch == 0 || std::any_of(s.histories.begin(), s.histories.end(), [&](const ChangeHistory& h) { return h.mchno == mch; });
  };
  for (const ChangeHistory& h : s.histories) {
    if (h.mchno < 1 || h.mchno > s.hmax)
      input_error(100, prep::BANNER, {" ERROR IN CARD 9.3.1 ", fio::liwrite(" MCHNO =", h.mchno, "IS OUTSIDE 1 TO", s.hmax).substr(1)});
    if (static_cast<int>(h.rows.size()) > s.pmax)
      input_error(100, prep::BANNER, {" ERROR IN CARD 9.3.2 ", fio::liwrite(" NSTMCH =", static_cast<int>(h.rows.size()), "IS ABOVE", s.pmax).substr(1)});
  }
  for (const Activity& a : s.activity)
    if (!known(a.mch))
      input_error(100, prep::BANNER, {" ERROR IN CARD 8.3 ", fio::liwrite(" MCH =", a.mch, "IS NO CHANGE HISTORY").substr(1)});
  for (int i = 1; i <= s.nbeam; ++i) {
    const int e = s.ncont + i;
    // Inactive beams are written as zeros, so their channel does not matter.
    if (s.ieltyp[static_cast<std::size_t>(e)] < 1) continue;
    // The channel is the first real of the section set, cut to an integer just as write_elements
    // does it.
    const int ch = static_cast<int>(s.sec.rrow[static_cast<std::size_t>(s.ielnod[static_cast<std::size_t>(e)][2] - 1)][0]);
    if (!known(ch))
      input_error(100, prep::BANNER, {" ERROR IN CARD GROUP 6 ", fio::liwrite(" BEAM", e, "CHANNEL", ch, "IS NO CHANGE HISTORY").substr(1)});
  }
  if (static_cast<int>(s.times.size()) > gv::MAX_TIMES)
    input_error(100, prep::BANNER, {" ERROR IN CARD 10.7.1 ", fio::liwrite(" NTIME =", static_cast<int>(s.times.size()), "IS ABOVE 1000").substr(1)});
}

}  // namespace

void write_solver_input(State& s) {
  // Comes first so that a bad reference is reported before any record is written.
  check_references(s);
  write_control(s);
  write_nodes(s);
  write_elements(s);
  prep::WDEBUG(22.0f, 1);
  WRMAT(s);
  write_loads(s);
}

void write_plot_requests(State& s) {
  prep::WDEBUG(24.0f, 1);
  // Has to precede WPLTFL, which uses NPT for the beam frames and PLT3DI.DAT; PLTXYI.DAT below
  // takes it as well. The change stays in the State.
  if (s.nsptb == 1) s.npt = 1;
  WPLTFL(s);
  // Product 7 still gets its PLOT-2D frames but no PLTXYI.DAT.
  if (s.product == 7) return;
  prep::WDEBUG(25.0f, 1);
  fio::open(U_PLTXYI, "PLTXYI.DAT", fio::Status::Unknown);
  write_i5(U_PLTXYI, gv::INTS, 2, 1, s.nint() * s.nint());
  write_i5(U_PLTXYI, gv::INTS, s.ncont, s.numnp, s.nbeam, s.ntruss, 0, s.npt);
  write_i5(U_PLTXYI, gv::INTS, s.nstep, s.nprnt);
  // Each list has its length on a record of its own, and an empty one is just that 0.
  for (const auto* l : {&s.hpel, &s.hpmt, &s.times}) {
    write_i5(U_PLTXYI, gv::INTS, static_cast<int>(l->size()));
    if (!l->empty()) fio::fwrite(U_PLTXYI, gv::LISTS, *l);
  }
  copy_xy_requests(s);
  fio::close(U_PLTXYI);
}

}  // namespace preppx
