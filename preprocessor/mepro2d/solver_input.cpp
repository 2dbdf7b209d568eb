// The solver input GV2DIP.DAT up to the load blocks: control records
// (section A), nodes (B), elements (C), material blocks and initial states
// (D) and the renumbering list (E); ELTYPE.DAT and NewBcode.Tmp beside them.
#include <algorithm>
#include <string>
#include <vector>

#include "common/records/gv2dip.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/records.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace g2 = records::gv2dip;

// Writes the solver input to U_SOLVER as one sequential stream: control records, nodes, elements,
// materials and, with ijnte 1, the renumbering list. The control records come first because they
// hold the counts of the blocks that follow, so a count and its block must change together. Node
// numbers pass through the renumbering on the way out, while the work arrays stay indexed by the
// old numbers. The node section opens MidNode.dat and reads its nodes, and the element section
// reads on from that position, so their order is fixed. The material blocks are copied as text
// from U_MATERIAL.
void copy_lines(int from, int to) {
  for (;;) {
    std::string line;
    // Reaching the end of the source is the normal way out of the loop, signalled by an exception.
    // Neither unit is rewound or closed here, so the caller must position the source first.
    try {
      line = fio::read_record(from);
    } catch (const fio::EndOfFile&) {
      return;
    }
    // "(A126)" for every line, and a longer one whole.
    if (line.size() < 126) line.resize(126, ' ');
    fio::write_record(to, line);
  }
}

namespace {

// Maps 0, 1, 2, 3 to 3, 2, 1, 4; any other value gives 0.
int istyp_of(int v) {
  switch (v) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    default: return 0;
  }
}

// The count is taken from the records themselves, so it can't differ from the number held in the
// block.
g2::HistoryHead head(const LoadBlock& b) {
  return {static_cast<int>(b.recs.size()), b.nh, b.np, b.it, b.dt, b.ifn, b.ts, b.tf};
}

void control_records(Pass& p) {
  const Deck& d = p.d;
  const Dimens& dim = dimens();
  prep::WDEBUG(30.0f, 1);
  // Values of 1 and above collapse to 1, while zero and negative ones pass unchanged; the card
  // value is written beside the result. A card value of 3 gives 1 and 3.
  const int ioptdb = d.ioptdb_card >= 1 ? 1 : d.ioptdb_card;
  records::write(U_SOLVER, g2::Precision{d.ibatch, d.ival2, ioptdb, d.ioptdb_card});
  records::write(U_SOLVER, g2::Title{d.title1});
  records::write(U_SOLVER, g2::Title{d.title2});
  // Combines the two initial-state flags: 1 for stress and pore pressure together, 2 for stress
  // alone, 3 for pore pressure alone, 0 for neither. material_section tests the same flags when it
  // writes those blocks.
  const int istrin = d.istr == 1 && d.ipore == 1 ? 1 : (d.istr == 1 ? 2 : (d.ipore == 1 ? 3 : 0));
  // A nonzero isym wins over nonsym and is stored one lower, so isym 3 gives 2. With isym 0,
  // nonsym 1 gives 1 and anything else 0.
  int nsym = d.isym != 0 ? d.isym - 1 : (d.nonsym == 1 ? 1 : 0);
  // Analysis 4 goes out as analysis 3 with nsym 2, whatever the symmetry cards said. The stage
  // switch below makes the same translation for its own code.
  if (d.kanal == 4) nsym = 2;
  const int ianal = d.kanal == 4 ? 3 : d.kanal;
  records::write(U_SOLVER, g2::Analysis{1, 3, ianal, istrin, istyp_of(d.opt52[0]), d.nlnr, 1, nsym, d.iupdg});
  // Every count equals its block: negative counts stand for no block.
  const int iswcyc = std::max(d.nstg, 0);
  records::write(U_SOLVER, g2::Counts{static_cast<int>(d.ivl.size()), d.opt52[1] != 0 ? 0 : 1, d.nramp,
                                      static_cast<int>(d.act.size()), d.ntruss, iswcyc, dim.ijnte,
                                      static_cast<int>(d.vis.size())});
  // Clamped once and reused below, so the sizes written here and the tests that write the tables
  // agree. A count of -1 becomes 0 and its table is left out.
  const int ntstep = std::max(d.ndt, 0), irngop = std::max(d.nrg1, 0), krngop = std::max(d.nrg2, 0);
  records::write(U_SOLVER, g2::Sizes{d.nbeam, static_cast<int>(d.acc.recs.size()), ntstep, irngop, krngop,
                                     static_cast<int>(d.tractions.size()), d.opt52[2], d.numnp0});
  records::write(U_SOLVER, g2::Blocks{static_cast<int>(d.dis.recs.size()), static_cast<int>(d.cnf.recs.size()),
                                      static_cast<int>(d.vel.recs.size()), static_cast<int>(d.acc.recs.size()),
                                      d.iprsw, d.ieigm});
  records::write(U_SOLVER, g2::HalfSpace{d.ielhps, d.eyb, d.hsrho, d.hsvp, d.hsvs});
  if (d.nbeam >= 1) {
    records::write(U_SOLVER, g2::BeamOptions{d.ibform, d.nblt, d.ibint, d.iselt, d.nbmat, d.nbmat, d.nsec});
    WRMAT(d.nbmat, d.nsec, d.nbeam);
  }
  if (d.nramp != 0) {
    records::write(U_SOLVER, g2::BodyForce{d.ireset, d.bf1, d.bf2, d.nra, d.nrb});
    if (d.nra >= 1) records::write(U_SOLVER, g2::Variation{d.var1});
    if (d.nrb >= 1) records::write(U_SOLVER, g2::Variation{d.var2});
  }
  // Activity changes, nlnr or iupdg set the value to 1. Otherwise it is one past the last step, so
  // with nstep 20 it is 21, a number that no step reaches.
  const int irefrm0 = (!d.act.empty() || d.nlnr != 0 || d.iupdg != 0) ? 1 : d.nstep + 1;
  if (iswcyc >= 1) {
    // The stage inherits nsym and irefrm0 from the main analysis, and only stage code 4 replaces
    // them, with 3, 2 and 1.
    int ianal_s = d.kanal_stage, nsym_s = nsym, irefrm_s = irefrm0;
    if (ianal_s == 4) {
      ianal_s = 3;
      nsym_s = 2;
      irefrm_s = 1;
    }
    records::write(U_SOLVER, g2::StageSwitch{irefrm_s, ianal_s, nsym_s, d.dt_stage});
    records::write(U_SOLVER, g2::Integration{d.stage, d.nmodes_stage});
  }
  // Tests the final nsym, so both analysis 4 and isym 3 force 1 here, even when irefrm0 lies past
  // the last step.
  const int irefrm = nsym == 2 ? 1 : irefrm0;
  records::write(U_SOLVER, g2::Steps{d.nstep, d.dt, irefrm, d.itmax, d.kconv, d.toler, d.cscale, d.patm, d.relaxf});
  if (ntstep != 0) prep::WNDT(d.ndt, d.itdt, d.dttab, d.ndtlst);
  if (irngop != 0) prep::WRANGE(d.nirng, d.irng);
  if (krngop != 0) prep::WKRANG(d.nkrng, d.krng);
  // The sand flag selects the larger-scope constant for the whole model, not per material.
  const int nstres = dim.isand == 1 ? g2::NSTRES_SAND : g2::NSTRES;
  // The node total includes the mid-side nodes, matching the number of node records that
  // node_section writes.
  records::write(U_SOLVER, g2::ModelSizes{p.numnp + p.nmid, p.ncont, d.ntnc, d.nmatd, nstres, g2::NPROPL,
                                          static_cast<int>(d.sides.size()), d.itemp, d.ntie});
  if (!d.dis.recs.empty())
    records::write(U_SOLVER, g2::DisplacementHead{static_cast<int>(d.dis.recs.size()), d.dis.nh, d.dis.np, d.dis.ts, d.dis.tf});
  if (!d.cnf.recs.empty()) records::write(U_SOLVER, head(d.cnf));
  if (!d.vel.recs.empty()) records::write(U_SOLVER, head(d.vel));
  if (!d.acc.recs.empty()) records::write(U_SOLVER, head(d.acc));
  // The count is written even when it is zero; the list record follows only when there is
  // something in it. The history lists below work the same way.
  records::write(U_SOLVER, g2::Count{static_cast<int>(d.times.size())});
  if (!d.times.empty()) records::write(U_SOLVER, g2::OutputTimes{d.times});
  records::write(U_SOLVER, g2::HistoryLists{static_cast<int>(d.thel.size()), static_cast<int>(d.thnd.size()), d.ithint});
  if (!d.thel.empty()) records::write(U_SOLVER, g2::NumberList{std::vector<int>(d.thel.begin(), d.thel.end())});
  if (!d.thnd.empty()) records::write(U_SOLVER, g2::NumberList{std::vector<int>(d.thnd.begin(), d.thnd.end())});
  records::write(U_SOLVER, g2::Integration{d.dyn, d.nmodes});
}

// Nodes of new number k in node order, for every k (IJNTE = 1).
std::vector<std::vector<int>> by_new_number(const Pass& p, int total) {
  // Slot 0 stays empty, as numbers start at 1. Several nodes may share a new number and then stand
  // in one slot in ascending order; nodes mapped outside 1 to total are dropped.
  std::vector<std::vector<int>> inv(static_cast<std::size_t>(total) + 1);
  for (int n = 1; n <= total; ++n) {
    const int k = p.w.ndmap[static_cast<std::size_t>(n)];
    if (k >= 1 && k <= total) inv[static_cast<std::size_t>(k)].push_back(n);
  }
  return inv;
}

// Calls fn with the old number first and the new one second. Without renumbering both are equal.
// With ndmap 2, 1, 2 for nodes 1 to 3, the calls are (2, 1), (1, 2), (3, 2), so new numbers ascend
// and may repeat.
template <class Fn>
void each_node_in_order(const Pass& p, int total, Fn fn) {
  if (dimens().ijnte != 1) {
    for (int n = 1; n <= total; ++n) fn(n, n);
    return;
  }
  const auto inv = by_new_number(p, total);
  for (int k = 1; k <= total; ++k)
    for (int n : inv[static_cast<std::size_t>(k)]) fn(n, k);
}

// An ELTYPE.DAT record: the element's kind, "(I2)" (1 to 3, negative for
// an inactive element), written as its two columns.
void write_element_kind(int kind) {
  const char text[2] = {kind < 0 ? '-' : ' ', static_cast<char>('0' + (kind < 0 ? -kind : kind))};
  fio::write_record(U_ELTYPE, std::string_view(text, 2));
}

// Takes a snapshot of the node's seven codes, so a record already written keeps its values when
// idcode changes later.
std::array<int, 7> codes_of(int n) {
  std::array<int, 7> c{};
  for (int k = 1; k <= 7; ++k) c[static_cast<std::size_t>(k - 1)] = idcode(n, k);
  return c;
}

// The node records go out before the code changes are applied to idcode, so they carry the initial
// codes. U_MIDNODE is left open on purpose, positioned after its nodes, for element_section.
void node_section(Pass& p) {
  Deck& d = p.d;
  WorkArrays& w = p.w;
  const bool dbl = p.ioptdb != 0;
  prep::WDEBUG(31.0f, 1);
  fio::fwrite(U_SOLVER, "(A)", "GRUV_NODE");
  if (dimens().iquad == 1 && p.nmid >= 1) {
    fio::open(U_MIDNODE, "MidNode.dat", fio::Status::Old);
    int nmid = 0;
    fio::lread(U_MIDNODE, nmid);
    for (int i = 0; i < nmid; ++i) {
      int n = 0, c[7];
      double xd = 0, yd = 0;
      fio::lread(U_MIDNODE, n, fio::arr(c, 7), xd, yd);
      // Mid-side nodes are numbered directly after the corner nodes. With 100 corner nodes and 20
      // mid-side ones, the range is 101 to 120. The check must come before n is used as an index.
      check_range(n, p.numnp + 1, p.numnp + p.nmid, "MidNode.dat", "MID-SIDE NODE");
      for (int k = 0; k < 7; ++k) idcode(n, k + 1) = static_cast<std::int8_t>(c[k]);
      const auto s = static_cast<std::size_t>(n);
      // The double arrays are filled only in double-precision runs, the float arrays in both.
      // write_node makes its choice by the same flag.
      if (dbl) {
        w.xd[s] = xd;
        w.yd[s] = yd;
      }
      w.x[s] = static_cast<float>(xd);
      w.y[s] = static_cast<float>(yd);
    }
  }
  const int total = p.numnp + p.nmid;
  // The record is labelled with the new number k, but codes and coordinates are fetched by the old
  // number n. Swapping them would give nodes each other's data.
  auto write_node = [&](int n, int k) {
    const auto s = static_cast<std::size_t>(n);
    if (dbl)
      records::write(U_SOLVER, g2::Node<double>{k, codes_of(n), w.xd[s], w.yd[s]});
    else
      records::write(U_SOLVER, g2::Node<float>{k, codes_of(n), w.x[s], w.y[s]});
  };
  each_node_in_order(p, total, write_node);

  if (d.nchg < 1) {
    records::write(U_SOLVER, g2::CodeChanges{0, d.kchg});
  } else {
    fio::rewind(U_CHANGES);
    std::vector<std::pair<int, std::array<int, 7>>> changes(static_cast<std::size_t>(d.nchg));
    for (auto& c : changes) fio::lread(U_CHANGES, c.first, c.second);
    if (dimens().iquad == 1 && p.nmid >= 1) {
      // All changes go into idcode before any mid-side node is updated, because UPDATE_ID is given
      // the two end nodes of an edge and either end may be changed by a later card.
      for (const auto& c : changes)
        for (int k = 0; k < 7; ++k) idcode(c.first, k + 1) = static_cast<std::int8_t>(c.second[static_cast<std::size_t>(k)]);
      // Edge i belongs to mid-side node numnp + i, so the edge order and the node numbering must
      // stay in step.
      for (int i = 1; i <= p.nmid; ++i) {
        const auto& e = w.edges.ends(i);
        UPDATE_ID(e[0], e[1], p.numnp + i, w);
      }
      // Here the count is the full node total, since changed corner codes can reach mid-side nodes
      // and codes are written for the whole mesh. The other branch writes just the nchg cards.
      records::write(U_SOLVER, g2::CodeChanges{total, d.kchg});
      each_node_in_order(p, total, [&](int n, int k) { records::write(U_SOLVER, g2::NodeCodes{k, codes_of(n)}); });
    } else {
      records::write(U_SOLVER, g2::CodeChanges{d.nchg, d.kchg});
      for (const auto& c : changes) records::write(U_SOLVER, g2::NodeCodes{renumbered(p, c.first), c.second});
    }
    fio::open(U_NEWBCODE, "NewBcode.Tmp", fio::Status::Unknown);
    records::write_i5(U_NEWBCODE, "(20(I5,1X))", total);
    for (int n = 1; n <= total; ++n) records::write(U_NEWBCODE, g2::NodeCodes{n, codes_of(n)});
    fio::close(U_NEWBCODE);
    fio::close(U_CHANGES, true);
  }
  // The tie arrays are used from index 1, and both nodes of a pair are renumbered.
  for (int i = 1; i <= d.ntie; ++i)
    records::write(U_SOLVER, g2::TiedPair{renumbered(p, w.tie_a[static_cast<std::size_t>(i)]),
                                          renumbered(p, w.tie_b[static_cast<std::size_t>(i)])});
}

// Elements are numbered in three consecutive ranges: continuum 1 to ncont, then nbeam beams, then
// trusses up to numel. With ncont 50, nbeam 10 and numel 65, the beams are 51 to 60 and the
// trusses 61 to 65. Each element also puts one kind record in ELTYPE.DAT, in the same order.
void element_section(Pass& p) {
  const Deck& d = p.d;
  const WorkArrays& w = p.w;
  const SecWrk& t = secwrk();
  prep::WDEBUG(32.0f, 1);
  for (const auto& r : d.tractions) records::write(U_SOLVER, g2::Traction{r});
  if (p.ncont != 0) {
    std::vector<std::array<int, 4>> mid;
    if (dimens().iquad == 1 && p.nmid >= 1) {
      int n = 0;
      // Reading goes on behind the node list that node_section consumed; the element count comes
      // next.
      fio::lread(U_MIDNODE, n);
      // One extra slot allows indexing by element number, and elements with no entry of their own
      // keep four zeros. A negative count is treated as zero.
      mid.resize(static_cast<std::size_t>(std::max(n, 0)) + 1, {0, 0, 0, 0});
      for (int k = 1; k <= n; ++k) {
        int e = 0;
        std::array<int, 4> m{};
        fio::lread(U_MIDNODE, e, m);
        check_range(e, 1, n, "MidNode.dat", "ELEMENT NUMBER");
        mid[static_cast<std::size_t>(e)] = m;
      }
      fio::close(U_MIDNODE);
    }
    // The first three transmitting sides (9.6) of every element, in card order.
    std::vector<std::array<int, 3>> tb_sides;
    // Counts the sides stored so far per element, which is also the next free position.
    std::vector<std::uint8_t> tb_count;
    if (!d.tb2.empty()) {
      tb_sides.assign(static_cast<std::size_t>(p.ncont) + 1, {0, 0, 0});
      tb_count.assign(tb_sides.size(), 0);
      for (const auto& s : d.tb2) {
        // Cards naming an element outside the continuum range are passed over before they can
        // index the tables.
        if (s[0] < 1 || s[0] > p.ncont) continue;
        const auto e = static_cast<std::size_t>(s[0]);
        // A fourth side is ignored: cards with sides 1, 2, 3, 4 for one element keep 1, 2, 3.
        if (tb_count[e] < 3) tb_sides[e][tb_count[e]++] = s[1];
      }
    }
    fio::fwrite(U_SOLVER, "(A)", "GRUV_ELEM");
    for (int n = 1; n <= p.ncont; ++n) {
      const bool active = w.elmark[static_cast<std::size_t>(n)] >= 1;
      write_element_kind(active ? 1 : -1);
      if (!active) {
        // An inactive element keeps its place in the sequence, marked by a negative number and
        // empty fields.
        records::write(U_SOLVER, g2::Continuum{-n, {}, {}, {}, 0.0f});
        continue;
      }
      g2::Continuum c;
      c.nel = n;
      for (int k = 0; k < 5; ++k) c.words[static_cast<std::size_t>(k)] = ielrec(n, 9 + k);
      for (int k = 0; k < 8; ++k) {
        int v = ielrec(n, k + 1);
        // Positions 4 to 7 take the mid-side nodes from MidNode.dat. When that table is empty the
        // size test fails and the nodes from ielrec stand.
        if (k >= 4 && static_cast<std::size_t>(n) < mid.size()) v = mid[static_cast<std::size_t>(n)][static_cast<std::size_t>(k - 4)];
        c.nodes[static_cast<std::size_t>(k)] = renumbered(p, v);
      }
      if (!tb_sides.empty())
        for (std::size_t k = 0; k < 3; ++k) c.sides[k] = tb_sides[static_cast<std::size_t>(n)][k];
      c.tbjwl = w.tbjwl[static_cast<std::size_t>(n)];
      records::write(U_SOLVER, c);
    }
  }
  for (int e = p.ncont + 1; e <= p.ncont + d.nbeam; ++e) {
    const bool active = w.elmark[static_cast<std::size_t>(e)] >= 1;
    write_element_kind(active ? 2 : -2);
    if (!active) {
      records::write(U_SOLVER, g2::BeamHead{-e, 0, 0, {}});
      // An inactive beam still writes five records, as an active one does, so the record count per
      // beam is constant.
      records::write(U_SOLVER, g2::BeamLayers{});
      records::write(U_SOLVER, g2::BeamReals{});
      records::write(U_SOLVER, g2::BeamSection{});
      records::write(U_SOLVER, g2::BeamReals{});
      continue;
    }
    // Section numbers start at 1 and the table rows at 0, so section 1 reads row 0. The section
    // number must be at least 1.
    const auto r = static_cast<std::size_t>(ielrec(e, 3) - 1);
    g2::BeamHead b1{e, renumbered(p, ielrec(e, 1)), renumbered(p, ielrec(e, 2)), {}};
    std::copy_n(t.secint[r].begin(), 5, b1.secint.begin());
    g2::BeamLayers b2;
    std::copy_n(t.secint[r].begin() + 5, 8, b2.secint.begin());
    // The 18 words of secrea are split: 0 and 1 go into the section record, 2 to 9 into b3 and 10
    // to 17 into b5. b5 is written after the section record, so the write order matters.
    g2::BeamReals b3, b5;
    std::copy_n(t.secrea[r].begin() + 2, 8, b3.words.begin());
    std::copy_n(t.secrea[r].begin() + 10, 8, b5.words.begin());
    records::write(U_SOLVER, b1);
    records::write(U_SOLVER, b2);
    records::write(U_SOLVER, b3);
    records::write(U_SOLVER, g2::BeamSection{static_cast<int>(t.secrea[r][0]), t.secrea[r][1], t.secx8[r], t.seceqv[r],
                                             t.secx11[r], t.secx12[r]});
    records::write(U_SOLVER, b5);
  }
  // Encodes the two flags as 1 for nlnr alone, 2 for iupdg alone, 3 for both. Flag values other
  // than 0 and 1 give 0.
  const int icpl = (d.nlnr == 1 && d.iupdg == 0) ? 1 : (d.nlnr == 0 && d.iupdg == 1) ? 2 : (d.nlnr == 1 && d.iupdg == 1) ? 3 : 0;
  for (int e = p.ncont + d.nbeam + 1; e <= p.numel; ++e) {
    const bool active = w.elmark[static_cast<std::size_t>(e)] >= 1;
    write_element_kind(active ? 3 : -3);
    if (!active) {
      records::write(U_SOLVER, g2::TrussHead{-e, 0, 0, 0, 0, 0});
      records::write(U_SOLVER, g2::TrussProperties{});
      records::write(U_SOLVER, g2::TrussStrength{});
      records::write(U_SOLVER, g2::TrussSlip{});
      continue;
    }
    // The material number indexes tmat directly, without the shift used for beam sections.
    const auto& m = d.tmat[static_cast<std::size_t>(ielrec(e, 3))];
    records::write(U_SOLVER, g2::TrussHead{e, renumbered(p, ielrec(e, 1)), renumbered(p, ielrec(e, 2)), icpl,
                                           static_cast<int>(m[0]), static_cast<int>(m[1])});
    records::write(U_SOLVER, g2::TrussProperties{m[2], m[3], m[4], m[5], m[6], m[7]});
    records::write(U_SOLVER, g2::TrussStrength{m[8], m[9], m[10], m[11], m[12]});
    records::write(U_SOLVER, g2::TrussSlip{m[13], m[14], m[15], m[16], m[17], m[18]});
    // Words 5 and 6 name up to two parent elements. A record is written for both, and one below 1
    // keeps its number with no nodes filled in.
    for (int k : {5, 6}) {
      const int q = ielrec(e, k);
      g2::TrussParent tp{q, {}};
      if (q >= 1)
        for (int j = 0; j < 8; ++j) tp.nodes[static_cast<std::size_t>(j)] = renumbered(p, ielrec(q, j + 1));
      records::write(U_SOLVER, tp);
    }
  }
  // Only the second and third words are node numbers, so only they are renumbered.
  for (const auto& s : d.sides)
    records::write(U_SOLVER, g2::Side{{s[0], renumbered(p, s[1]), renumbered(p, s[2]), s[3], s[4]}});
  for (const auto& a : d.act) records::write(U_SOLVER, g2::Activity{a[0], a[1], a[2]});
}

// Without continuum elements nothing is written, neither material blocks nor initial states.
void material_section(Pass& p) {
  const Deck& d = p.d;
  prep::WDEBUG(33.0f, 1);
  if (p.ncont < 1) return;
  // Copying must begin at the first material record, and copy_lines reads from wherever the unit
  // stands.
  fio::rewind(U_MATERIAL);
  copy_lines(U_MATERIAL, U_SOLVER);
  if (d.istr == 1)
    for (int n = 1; n <= p.ncont; ++n) {
      // Built afresh for each element, so one past ss_records doesn't inherit the previous
      // element's stresses. Every continuum element gets a record either way.
      g2::InitialStress s;
      if (n <= d.ss_records) fio::dread(U_SS, n, s.values);
      records::write(U_SOLVER, s);
    }
  if (d.ipore == 1)
    for (int n = 1; n <= p.ncont; ++n) records::write(U_SOLVER, g2::PorePressure{p.w.elval[static_cast<std::size_t>(n)]});
}

}  // namespace

void write_solver_input(Pass& p) {
  control_records(p);
  node_section(p);
  element_section(p);
  material_section(p);
  if (dimens().ijnte == 1) {
    prep::WDEBUG(34.0f, 1);
    fio::fwrite(U_SOLVER, "(A)", "GRUV_JNTE");
    const int total = p.numnp + p.nmid;
    // Slot 0 of ndmap is unused and skipped; the list holds the new numbers of nodes 1 to total,
    // in old node order.
    records::write(U_SOLVER, g2::NumberList{std::vector<int>(p.w.ndmap.begin() + 1, p.w.ndmap.begin() + 1 + total)});
  }
}

}  // namespace prep2d
