/*
 * Reads the element part of the input in the order it stands there: surface-traction rows,
 * continuum, beam and truss records, activity records, then the material block. RELEM drives a
 * Reader that completes an element record with coordinates, depth values and equation numbers and
 * writes it to the unit NTREC. Along the way the Reader gathers the bandwidth, the equations
 * touched by elements and the material rows in use. Material data arrive only after the elements,
 * so checks that need both work from stored users, line numbers and record copies at the end.
 */
#include "solver/px/input/element_input.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/records/gvpxip.h"
#include "runtime/fio/fio.h"
#include "solver/core/structural/elastica.h"
#include "solver/px/beam/record_check.h"
#include "solver/px/continuum/continuum_pass.h"
#include "solver/px/input/control_input.h"
#include "solver/px/input/embedded_truss.h"
#include "solver/px/input/input_read.h"
#include "solver/px/joint/joint_element.h"
#include "solver/px/runctl/props.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

namespace gv = records::gvpxip;

namespace {

std::string numbered(const char* what, long long n) { return std::string(what) + " " + std::to_string(n); }

// The element number of record k of a group: k or -k (without data).
void check_number(std::int32_t nel, std::int32_t k, const std::string& where) {
  // Records are counted from 1, so a blank or zero element number fails here as well.
  if (nel != k && nel != -k)
    input_error(where, "ELEMENT NUMBER " + std::to_string(nel) + " WHERE " + std::to_string(k) + " OR -" +
                           std::to_string(k) + " BELONGS");
}

// Eight node positions of a continuum element or a truss host: corners 1-3
// given, positions 4-8 empty or a node, position 8 empty in a triangle.
void check_positions(const std::int32_t nodes[8], std::int32_t numnp, const std::string& where) {
  for (int k = 1; k <= 8; ++k)
    check_range(nodes[k - 1], k <= 3 ? 1 : 0, numnp, "NODE AT POSITION " + std::to_string(k), where);
  if (nodes[3] == 0 && nodes[7] != 0) input_error(where, "A TRIANGLE (POSITION 4 EMPTY) WITH A NODE AT POSITION 8");
}

// State of one reading pass. The arrays by material row are indexed by the row number itself, so
// slot 0 stays idle, and a user of 0 means that no element has taken the row.
struct Reader {
  GruvPX& s;
  const ElementSlices& e;
  // Largest spread of equation numbers within one element so far; RELEM turns it into MBAND.
  std::int32_t D = 0;
  // Continuum material rows in use: the first element and its line, for the
  // checks after the material block.
  std::array<std::int32_t, MAX_ROWS + 1> solid_user{}, joint_user{};
  std::array<long, MAX_ROWS + 1> solid_line{}, joint_line{};
  std::vector<ELBUF> joints{};  // the joint records, checked with their sets after the material block
  // The beams with data and the lines of their five reads, checked once the
  // material rows are read; the line of each beam material row's words 8-11.
  struct BeamRead {
    std::int32_t k;
    BEAMRC b;
    std::array<long, 5> line;
  };
  std::vector<BeamRead> beams{};
  std::array<long, MAX_ROWS + 1> pmb_line{}, pmr_line{};

  // Flags the equations that receive a contribution from some element. Entries of 0 have no
  // equation and are skipped, and the upper test keeps a number beyond NEQ from writing outside
  // the array.
  void note_equations(const std::int32_t* lm, int n) {
    auto& in = s.notes.in_element;
    for (int i = 0; i < n; ++i)
      if (lm[i] >= 1 && static_cast<std::size_t>(lm[i]) <= in.size()) in[static_cast<std::size_t>(lm[i] - 1)] = 1;
  }
  // ID is stored code by code. With NUMNP = 10, code 2 of node 3 is at index 2 + 1 * 10 = 12.
  std::int32_t id(int node, int code) const {
    return e.ID[static_cast<std::size_t>(node - 1) + static_cast<std::size_t>(code - 1) * static_cast<std::size_t>(s.ctrl.NUMNP)];
  }
  float x(int node) const { return e.X[static_cast<std::size_t>(node - 1)]; }
  float y(int node) const { return e.Y[static_cast<std::size_t>(node - 1)]; }
  // Record k of its group carries k or -k; without data (-k) its kind is
  // stored negative and the record is written as read. True with data.
  template <class R>
  bool with_data(std::int32_t nel, std::int32_t k, int kind, const R& r, const std::string& where) {
    // The caller must return at once on false, because the record has then been written already.
    // Writing it even without data gives the file a record for the element, so the records keep
    // the order of the element numbers.
    check_number(nel, k, where);
    if (nel > 0) return true;
    e.ITYPE[static_cast<std::size_t>(k - 1)] = -kind;
    write_record(s.ctrl.NTREC, r);
    return false;
  }
  void check_ends(const std::int32_t nodes[2], const std::string& where, long line) const {
    check_range(nodes[0], 1, s.ctrl.NUMNP, "NODE I", where, line);
    check_range(nodes[1], 1, s.ctrl.NUMNP, "NODE J", where, line);
  }
  // Keeps the lowest element number with data for a kind (1 continuum, 2 beam, 3 truss), since
  // elements are read in rising order and 0 means none yet.
  void note_first(int kind, std::int32_t nel) {
    if (s.notes.first[static_cast<std::size_t>(kind)] == 0) s.notes.first[static_cast<std::size_t>(kind)] = nel;
  }

  // Reads the traction rows and notes for each continuum element the row where its group starts, 0
  // when it has none. The continuum records are later compared with this index, so it must be
  // complete before the first of them is read.
  void tractions(std::vector<std::int32_t>& first_row) {
    const PXCTRL& c = s.ctrl;
    s.tab.TRACT.assign(static_cast<std::size_t>(c.NUMEST), {});
    first_row.assign(static_cast<std::size_t>(c.NCONT) + 1, 0);
    std::int32_t prev = 0;
    for (int k = 1; k <= c.NUMEST; ++k) {
      auto& row = s.tab.TRACT[static_cast<std::size_t>(k - 1)];
      const std::string where = numbered("SURFACE-TRACTION ROW", k);
      gvread(where, gv::TRACTION_VALUES, row);
      const long long nel = whole_number(row[0]), side = whole_number(row[1]);
      check_range(nel, 1, c.NCONT, "ELEMENT", where);
      check_range(side, 1, 4, "SIDE", where);
      const std::string refused = check_traction_row(k, whole_number(row[2]), whole_number(row[3]), c.NUMLH, c.NLOAD);
      if (!refused.empty()) fatal(refused);
      auto& first = first_row[static_cast<std::size_t>(nel)];
      // A change of element number starts a group. For rows on elements 5, 5, 7, 5 the fourth row
      // finds first = 1 already set for element 5 and is refused, since a single first row can
      // only describe adjacent rows.
      if (nel != prev) {
        if (first != 0) input_error(where, "THE ROWS OF ELEMENT " + std::to_string(nel) + " DO NOT STAND TOGETHER");
        first = k;
      } else if (k - first >= gv::MAX_TRACTIONS_PER_ELEMENT) {
        input_error(where, "MORE THAN FOUR ROWS ON ELEMENT " + std::to_string(nel));
      }
      prev = static_cast<std::int32_t>(nel);
    }
  }

  void continuum(int k, const std::vector<std::int32_t>& first_row) {
    const PXCTRL& c = s.ctrl;
    ELBUF r{};
    const std::string where = numbered("CONTINUUM ELEMENT RECORD", k);
    gvread(where, gv::CONTINUUM_VALUES, r.NEL, fio::arr(r.NODES, 8), r.MATC, r.NSTPT, r.NINT, r.THIC, r.DEN, r.ITRC);
    // Counted before the test for data, so a record without data carries its node count too.
    r.NNODE = static_cast<std::int32_t>(std::count_if(r.NODES, r.NODES + 8, [](std::int32_t n) { return n != 0; }));
    if (!with_data(r.NEL, k, 1, r, where)) return;
    check_positions(r.NODES, c.NUMNP, where);
    check_range(r.MATC, 1, MAX_ROWS, "MATC", where);
    check_range(r.NINT, 1, 4, "NINT", where);
    // The default is applied before the range check, and the two ranges differ: NINT = 4 with
    // NSTPT left at 0 becomes NSTPT = 4 and is refused, so that rule needs an explicit NSTPT of 1
    // to 3.
    if (r.NSTPT == 0) r.NSTPT = r.NINT;
    check_range(r.NSTPT, 1, 3, "NSTPT", where);
    const long long itrc = whole_number(r.ITRC);
    // An element without tractions has 0 here and must also give 0 in ITRC.
    const std::int32_t want = first_row[static_cast<std::size_t>(k)];
    if (itrc != want)
      input_error(where, "ITS FIRST SURFACE-TRACTION ROW IS " + std::to_string(want) + ", NOT " + std::to_string(itrc));
    const bool quad = r.NODES[3] != 0;
    // Mean height of the corners only; mid-side nodes do not count. Dividing by nc serves
    // triangles and quadrilaterals alike, and the mean does not depend on the corner order, so it
    // can precede the renumbering.
    float yc = 0;
    int nc = 0;
    for (int p = 0; p < 4; ++p)
      if (r.NODES[p] != 0) yc += y(r.NODES[p]), ++nc;
    yc /= static_cast<float>(nc);
    r.YFXC = GET_YFRX(s.step, yc);
    r.YFYC = GET_YFRY(s.step, yc);
    // Corners given clockwise are renumbered counter-clockwise, once.
    for (int pass = 0;; ++pass) {
      const float x1 = x(r.NODES[0]), x2 = x(r.NODES[1]), x3 = x(r.NODES[2]);
      const float y1 = y(r.NODES[0]), y2 = y(r.NODES[1]), y3 = y(r.NODES[2]);
      float area;
      if (quad) {
        const float x4 = x(r.NODES[3]), y4 = y(r.NODES[3]);
        // Signed area, positive for counter-clockwise corners. The unit square (0,0), (1,0),
        // (1,1), (0,1) gives 0.5 * (0 + 1 + 1 + 0) = 1; the same corners in reverse give -1.
        area = 0.5f * (x1 * (y2 - y4) + x2 * (y3 - y1) + x3 * (y4 - y2) + x4 * (y1 - y3));
      } else {
        area = 0.5f * ((y2 - y3) * (x1 - x3) - (y1 - y3) * (x2 - x3));
      }
      if (area > 0) break;
      // Reversing the corners flips the sign of the area, so a clockwise element passes on the
      // second round. What still fails has an area of zero, such as collinear corners, or one that
      // is not a number.
      if (pass == 1) fatal(fio::iwrite("(' NEGATIVE VOLUME IN ELEMENT NO : ',I6)", r.NEL));
      // Corner 1 stays and the others reverse, and each mid-side node follows its side: the new
      // side 1-2 is the old side 1-4, so position 5 takes the old position 8. Corners 10, 11, 12,
      // 13 become 10, 13, 12, 11.
      static constexpr int quad_order[8] = {1, 4, 3, 2, 8, 7, 6, 5};
      static constexpr int tri_order[8] = {1, 3, 2, 0, 7, 6, 5, 0};
      const int* order = quad ? quad_order : tri_order;
      std::int32_t old[8];
      std::copy(r.NODES, r.NODES + 8, old);
      for (int p = 0; p < 8; ++p) r.NODES[p] = order[p] == 0 ? 0 : old[order[p] - 1];
    }
    if (r.THIC == 0.0f) r.THIC = 1.0f;
    // Runs on the renumbered nodes and the defaulted thickness, which are the values that go into
    // the file.
    const std::string refused =
        check_continuum_record(r, s.step.NCTYPE, TractionRows{s.tab.TRACT.data(), c.NUMEST, {}, 0, false});
    if (!refused.empty()) fatal(refused);
    // Overwritten by each continuum element with data, so the last one decides the value that
    // remains.
    s.tab.NSTLST = r.NSTPT;
    e.ITYPE[static_cast<std::size_t>(k - 1)] = 1;
    const int corners = quad ? 4 : 3;
    // MIDPOS packs the occupied mid-side positions without gaps. A quadrilateral with nodes at
    // positions 5 and 7 has NNODE = 6 and MIDPOS = 5, 7; in the loop below, j = 6 reads MIDPOS[1]
    // = 7 and so takes the node at position 7.
    int m = 0;
    if (r.NNODE > corners)
      for (int p = 5; p <= (quad ? 8 : 7); ++p)
        if (r.NODES[p - 1] != 0) r.MIDPOS[m++] = p;
    // A triangle has at most three mid-side nodes, so the fourth slot is free to mark it.
    if (!quad) r.MIDPOS[3] = -1;
    for (int j = 1; j <= r.NNODE; ++j) {
      const std::int32_t node = j <= corners ? r.NODES[j - 1] : r.NODES[r.MIDPOS[j - corners - 1] - 1];
      r.XY[2 * (j - 1)] = x(node);
      r.XY[2 * (j - 1) + 1] = y(node);
      r.LM[2 * (j - 1)] = id(node, 1);
      r.LM[2 * (j - 1) + 1] = id(node, 2);
    }
    band_update(r.LM, 2 * r.NNODE, D);
    note_equations(r.LM, 2 * r.NNODE);
    write_record(c.NTREC, r);
    note_first(1, r.NEL);
    const auto row = static_cast<std::size_t>(r.MATC);
    // A negative DEN marks a joint element. Its whole record is kept because the joint check looks
    // at the record together with its material, while for other elements the first user of a row
    // is enough.
    if (r.DEN < 0) {
      joints.push_back(r);
      if (s.notes.first_joint == 0) s.notes.first_joint = r.NEL;
      if (joint_user[row] == 0) joint_user[row] = r.NEL, joint_line[row] = fio::record_number(INPUT_UNIT);
    } else if (solid_user[row] == 0) {
      solid_user[row] = r.NEL, solid_line[row] = fio::record_number(INPUT_UNIT);
    }
  }

  void beam(int i) {
    const PXCTRL& c = s.ctrl;
    const std::int32_t k = c.NCONT + i;
    BEAMRC b{};
    std::int32_t layers[8] = {};
    std::int32_t channel = 0;
    const std::string where = numbered("BEAM ELEMENT RECORD", k);
    // Each line number is taken straight after its read, as the unit's record number moves on with
    // the next one. A later refusal can then point at the line that holds the bad value.
    std::array<long, 5> lines{};
    gvread(where, gv::B1_VALUES, b.NELB, b.NODEB[0], b.NODEB[1], b.NBSETB, b.K9DOF, b.KRELB, b.NSTB, b.KLAYB);
    lines[0] = fio::record_number(INPUT_UNIT);
    gvread(where, gv::B2_VALUES, fio::arr(layers, 8));
    lines[1] = fio::record_number(INPUT_UNIT);
    gvread(where, gv::B3_VALUES, b.WGTB, b.YTOPB, b.DEPB[0], b.WIDB[0], b.DEPB[1], b.WIDB[1], b.DEPB[2], b.WIDB[2]);
    lines[2] = fio::record_number(INPUT_UNIT);
    gvread(where, gv::B4_VALUES, channel, b.SHFB, b.BARPB, b.XRB, b.YRB);
    lines[3] = fio::record_number(INPUT_UNIT);
    gvread(where, gv::B5_VALUES, fio::arr(b.SECB, 7));
    lines[4] = fio::record_number(INPUT_UNIT);
    const long line1 = lines[0], line4 = lines[3];
    // The eight values alternate between layer count and material row, one pair for each of the
    // four zones; the last zone holds the bars.
    for (int z = 0; z < 4; ++z) b.NLAYB[z] = layers[2 * z], b.MSECB[z] = layers[2 * z + 1];
    b.MCHB = static_cast<float>(channel);
    if (!with_data(b.NELB, k, 2, b, where)) return;
    check_ends(b.NODEB, where, line1);
    check_range(b.NBSETB, 1, MAX_ROWS, "NBSETB", where, line1);
    // Section zones index the fibre slots (at most 20 layers, 5 bars) and
    // the material rows.
    int nl = 0;
    for (int z = 0; z < 4; ++z) {
      check_range(b.NLAYB[z], 0, z < 3 ? 20 : 5, "NLAYB(" + std::to_string(z + 1) + ")", where, line1 + 1);
      // A material row is required only for a layer zone that has layers. An empty zone, or the
      // bar zone, may leave it at 0.
      check_range(b.MSECB[z], z < 3 && b.NLAYB[z] > 0 ? 1 : 0, MAX_ROWS, "MSECB(" + std::to_string(z + 1) + ")", where,
                  line1 + 1);
      if (z < 3) nl += b.NLAYB[z];
    }
    // The three layer zones share the 20 slots, so counts of 10, 8 and 4 are refused here although
    // each passes alone.
    check_range(nl, 0, 20, "NLAYB(1) + NLAYB(2) + NLAYB(3)", where, line1 + 1);
    if (channel != 0) s.notes.channels.push_back({k, channel, line4, "BEAM ELEMENT"});
    const float xi = x(b.NODEB[0]), xj = x(b.NODEB[1]);
    if (s.step.NBLT == 3) {
      // The weights divide by the sum of the radii.
      if (xi == 0.0f && xj == 0.0f) fatal(fio::iwrite("(' BEAM ELEMENT ',I6,': BOTH NODES LIE ON THE AXIS (RADIUS 0)')", k));
      if (xi + xj == 0.0f) fatal(fio::iwrite("(' BEAM ELEMENT ',I6,': ITS RADII X(I) + X(J) SUM TO 0')", k));
      // The X coordinates act as radii here, and the weight is scaled by the first depth and the
      // mean radius.
      b.WGTB = b.WGTB * b.DEPB[0] * (xi + xj) / 2;
      b.WSHIB = (2 * xi + xj) / (3 * (xi + xj));
    }
    const float yc = (y(b.NODEB[0]) + y(b.NODEB[1])) / 2;
    b.YFXB = GET_YFRX(s.step, yc);
    b.YFYB = GET_YFRY(s.step, yc);
    for (float& w : b.WIDB)
      if (w == 0.0f) w = 1.0f;
    e.ITYPE[static_cast<std::size_t>(k - 1)] = 2;
    // A beam of zero length has no direction: refused before NEWCD divides.
    if (xi == xj && y(b.NODEB[0]) == y(b.NODEB[1])) fatal(fio::iwrite("(' BEAM ELEMENT ',I6,' HAS ZERO LENGTH')", k));
    NEWCD(e.X, e.Y, b.NODEB, b.BLEN, b.COSB, b.SINB, b.XIB, b.YIB);
    for (int d = 1; d <= 3; ++d) {
      b.LMB[d - 1] = id(b.NODEB[0], d);
      b.LMB[d + 2] = id(b.NODEB[1], d);
    }
    band_update(b.LMB, 6, D);
    note_equations(b.LMB, 6);
    write_record(c.NTREC, b);
    note_first(2, k);
    // The record is already in the file; this copy serves check_beams, which can refuse the beam
    // but does not alter what was written.
    beams.push_back({k, b, lines});
  }

  // What the beam routines need of each beam, now that the material rows
  // are known; the channels of the material rows a formulation takes join
  // the ones checked against the channel block.
  void check_beams() {
    const PXCTRL& c = s.ctrl;
    const BeamLimits lim{s.step.NBLT,  s.step.NMAGE,     s.step.NBTYPE,     c.NBODY,
                         c.NRBAR,      c.NBARSET,        s.tab.PMB.v.data(), s.tab.PMR.v.data(),
                         s.tab.BARSET.v.data()};
    // Many beams can share a material row, so its channel is noted once, under the first beam that
    // takes it.
    std::array<bool, MAX_ROWS + 1> pmb_noted{}, pmr_noted{};
    for (const BeamRead& r : beams) {
      const BeamRefusal refusal = check_beam_record(r.b, lim);
      // A read of 0 means the beam is accepted; 1 to 5 names the input read at fault and selects
      // its stored line.
      if (refusal.read != 0)
        input_error(numbered("BEAM ELEMENT RECORD", r.k), refusal.problem,
                    r.line[static_cast<std::size_t>(refusal.read - 1)]);
      for (const ChannelRow& row : channel_rows(r.b, s.step.NBLT)) {
        const auto m = static_cast<std::size_t>(row.row);
        auto& noted = row.bars ? pmr_noted : pmb_noted;
        if (noted[m]) continue;
        noted[m] = true;
        const long long ch = whole_number((row.bars ? s.tab.PMR : s.tab.PMB)(props::HISTORY, row.row));
        // A channel too large for 32 bits is capped at the largest value instead of wrapping
        // round, so it stays an oversized number for the later check.
        if (ch > 0)
          s.notes.channels.push_back(
              {r.k, static_cast<std::int32_t>(std::min<long long>(ch, std::numeric_limits<std::int32_t>::max())),
               row.bars ? pmr_line[m] : pmb_line[m],
               row.bars ? "PMR WORD 11 OF BEAM ELEMENT" : "PMB WORD 11 OF BEAM ELEMENT"});
      }
    }
  }

  void truss(int i) {
    const PXCTRL& c = s.ctrl;
    const std::int32_t k = c.NCONT + c.NBEAM + i;
    TRUSRC t{};
    float Dslip = 0;
    const std::string where = numbered("TRUSS ELEMENT RECORD", k);
    gvread(where, gv::T1_VALUES, t.NELTR, t.NODETR[0], t.NODETR[1], t.KEMBTR, t.KSLPTR);
    const long line1 = fio::record_number(INPUT_UNIT);
    gvread(where, gv::T2_VALUES, t.A, t.WL, t.E, t.STRSI);
    gvread(where, gv::T3_VALUES, t.SIGYC, t.SIGYT, t.EPSILONF, t.I, t.YMAX);
    gvread(where, gv::T4_VALUES, t.Kslip, t.Cmax, t.Cres, t.Umax, t.Ures, Dslip);
    // The sign is turned before the test for data, so a record written without data holds the
    // negated value too.
    t.EPSILONF = -t.EPSILONF;
    // A truss without data has no host records in the file.
    if (!with_data(t.NELTR, k, 3, t, where)) return;
    check_ends(t.NODETR, where, line1);
    const int ni = t.NODETR[0], nj = t.NODETR[1];
    const float yc = (y(ni) + y(nj)) / 2;
    t.YFXT = GET_YFRX(s.step, yc);
    t.YFYT = GET_YFRY(s.step, yc);
    // Both host records are read for every truss with data, even when an end has no host. A host
    // number of 0 skips the position check and leaves that end's SFTRI or SFTRJ at zero.
    std::int32_t hosti[8] = {}, hostj[8] = {};
    const std::string host_where = numbered("HOST RECORD OF TRUSS", k);
    gvread(host_where, gv::HOST_VALUES, t.NHSTI, fio::arr(hosti, 8));
    check_range(t.NHSTI, 0, c.NCONT, "HOST ELEMENT", host_where);
    if (t.NHSTI > 0) check_positions(hosti, c.NUMNP, host_where);
    gvread(host_where, gv::HOST_VALUES, t.NHSTJ, fio::arr(hostj, 8));
    check_range(t.NHSTJ, 0, c.NCONT, "HOST ELEMENT", host_where);
    if (t.NHSTJ > 0) check_positions(hostj, c.NUMNP, host_where);
    cards::SZERO(t.SFTRI, 8);
    cards::SZERO(t.SFTRJ, 8);
    if (t.NHSTI > 0) FIND_NCOORD(e.X, e.Y, k, t.NHSTI, hosti, ni, t.SFTRI);
    if (t.NHSTJ > 0) FIND_NCOORD(e.X, e.Y, k, t.NHSTJ, hostj, nj, t.SFTRJ);
    t.KYLDTR = 1;
    // The truss stays elastic when it has no stiffness, when NMAGE is 0 or when both limits are 0.
    // The later divisions by E for the yield strains rely on this test.
    if (t.E == 0.0f || s.step.NMAGE == 0 || (t.SIGYC == 0.0f && t.SIGYT == 0.0f)) t.KYLDTR = 0;
    t.EPSI = t.E != 0.0f ? t.STRSI / t.E : 0.0f;
    const float L = std::sqrt((y(nj) - y(ni)) * (y(nj) - y(ni)) + (x(nj) - x(ni)) * (x(nj) - x(ni)));
    // Needs EPSI and KYLDTR set, and must come before the divisions by EPSI + 1, the length and
    // the area below.
    if (const std::string m = check_truss_record(t, L); !m.empty()) fatal(m);
    // The nodes give the length under initial stress; this takes the initial strain out. With
    // STRSI = 200 and E = 200000, EPSI is 0.001 and L = 2.002 gives ALEN0 = 2.
    t.ALEN0 = L / (t.EPSI + 1.0f);
    // Side surface of a cylinder of diameter Dslip and length ALEN0.
    t.ABOND = 3.14156f * Dslip * t.ALEN0;
    const bool buckles = t.KYLDTR == 1 && t.SIGYC != 0.0f && t.I != 0.0f;
    constexpr float pi2 = static_cast<float>(std::numbers::pi * std::numbers::pi);
    // Euler load pi^2 E I / L^2 divided by A E, which makes it a strain. I = 4, A = 4 and ALEN0 =
    // 10 give about 0.0987. Without buckling, 1.0e30 is a limit out of reach.
    t.EPBK = buckles ? pi2 * t.E * t.I / (t.ALEN0 * t.ALEN0 * t.A * t.E) : 1.0e30f;
    if (t.KYLDTR == 1) {
      // Tension is negative in the stored limits and compression positive. A SIGYT read as 400
      // becomes -400, and with E = 200000 its strain EPYT is -0.002.
      t.SIGYT = -t.SIGYT;
      t.EPYC = t.SIGYC / t.E;
      t.EPYT = t.SIGYT / t.E;
    } else {
      // An elastic truss gets limits far beyond any real stress or strain, so comparisons with
      // them need no separate case.
      t.SIGYC = t.EPYC = 1.0e30f;
      t.SIGYT = t.EPYT = -1.0e30f;
    }
    if (t.KYLDTR == 1 && t.SIGYC != 0.0f && t.I != 0.0f && t.YMAX != 0.0f)
      structural::LPOST(t.E, t.SIGYC, t.I, t.YMAX, t.A, t.ALEN0, t.SGPB, t.EPPB);
    else
      t.SGPB = t.EPPB = 1.0e30f;
    // Slip takes precedence over embedment: 36 equation entries with slip, 32 when only embedded,
    // and 4 for a plain truss with two codes at each end.
    const int nlm = t.KSLPTR != 0 ? 36 : t.KEMBTR != 0 ? 32 : 4;
    e.ITYPE[static_cast<std::size_t>(k - 1)] = 3;
    // Entries that are not filled stay 0, which the band and equation notes below skip.
    cards::IZERO(t.LMTR, 36);
    if (t.KEMBTR != 0 || t.KSLPTR != 0) {
      TRUSS_NDAT(e.ID, c.NUMNP, hosti, hostj, t);
    } else {
      t.LMTR[0] = id(ni, 1), t.LMTR[1] = id(ni, 2), t.LMTR[2] = id(nj, 1), t.LMTR[3] = id(nj, 2);
    }
    band_update(t.LMTR, nlm, D);
    note_equations(t.LMTR, nlm);
    write_record(c.NTREC, t);
    note_first(3, k);
  }

  void activity() {
    const PXCTRL& c = s.ctrl;
    for (int n = 1; n <= c.NUMEL; ++n) {
      // Defaults for every element come first, so an element without an activity record has
      // defined values. ITYPE must already be set by the element reads, as values below 1 (no
      // data) choose 31000 for NAC.
      const auto j = static_cast<std::size_t>(n - 1);
      e.ICHAN[j] = 0;
      e.NAC[j] = e.ITYPE[j] < 1 ? 31000 : 0;
      e.NDAC[j] = 32000;
    }
    for (int r = 1; r <= s.step.IACTIV; ++r) {
      std::int32_t n = 0, nac = 0, ndac = 0, ichan = 0;
      const std::string where = numbered("ACTIVITY RECORD", r);
      gvread(where, gv::ACTIVITY_VALUES, n, nac, ndac, ichan);
      check_range(n, 1, c.NUMEL, "ELEMENT", where);
      const auto j = static_cast<std::size_t>(n - 1);
      // A record replaces the defaults, also for an element without data; of two records for one
      // element the later one holds.
      e.NAC[j] = nac, e.NDAC[j] = ndac, e.ICHAN[j] = ichan;
      if (ichan != 0) s.notes.channels.push_back({n, ichan, fio::record_number(INPUT_UNIT), "ACTIVITY RECORD OF ELEMENT"});
    }
  }

  // One material row: its number and values 1-7, then values 8-11 (and the
  // water weight of a continuum row).
  std::int32_t material_row(Table<float, 11, MAX_ROWS>& t, const std::string& where, float* gammaw_of,
                            std::array<long, MAX_ROWS + 1>* lines = nullptr) {
    // The row number in the record, not its place in the block, decides where the values go, so
    // rows may come in any order and a repeated number overwrites the earlier row.
    std::int32_t m = 0;
    float a[7] = {}, b[4] = {};
    gvread(where, gv::MATERIAL_ROW_VALUES, m, fio::arr(a, 7));
    check_range(m, 1, MAX_ROWS, "ROW", where);
    float gw = 0;
    if (gammaw_of != nullptr)
      gvread(where, gv::CONTINUUM_MATERIAL_TAIL_VALUES, fio::arr(b, 4), gw);
    else
      gvread(where, gv::BEAM_MATERIAL_TAIL_VALUES, fio::arr(b, 4));
    for (int v = 1; v <= 7; ++v) t(v, m) = a[v - 1];
    for (int v = 8; v <= 11; ++v) t(v, m) = b[v - 8];
    if (gammaw_of != nullptr) gammaw_of[m - 1] = gw;
    // Taken after the second read, so the line is that of values 8-11, where the channel word
    // stands.
    if (lines != nullptr) (*lines)[static_cast<std::size_t>(m)] = fio::record_number(INPUT_UNIT);
    return m;
  }

  void materials() {
    const PXCTRL& c = s.ctrl;
    Tables& t = s.tab;
    std::array<bool, MAX_ROWS + 1> read{};
    if (c.NMATC > 0) {
      for (int j = 1; j <= c.NMATC; ++j)
        read[static_cast<std::size_t>(material_row(t.PMAT, numbered("CONTINUUM MATERIAL SET", j), t.GAMMAW.data()))] =
            true;
      // Joint rows carry no number and fill rows 1 to NMATC in order, unlike the continuum rows.
      // With NMATC = 2 and continuum rows 1 and 7, the joint rows are still 1 and 2, so a joint
      // element on row 7 is refused below.
      for (int k = 1; k <= c.NMATC; ++k) {
        float v[8] = {};
        gvread(numbered("JOINT ROW", k), gv::MODEL5_VALUES, fio::arr(v, 8));
        for (int w = 1; w <= 8; ++w) t.PMJ(w, k) = v[w - 1];
      }
    }
    for (int j = 1; j <= c.NBODY; ++j) material_row(t.PMB, numbered("BEAM MATERIAL SET", j), nullptr, &pmb_line);
    if (c.NRBAR > 0) {
      for (int j = 1; j <= c.NRBAR; ++j) material_row(t.PMR, numbered("BAR MATERIAL SET", j), nullptr, &pmr_line);
      for (int n = 1; n <= c.NBARSET; ++n) {
        const std::string where = numbered("BAR SET", n);
        std::int32_t p = 0;
        gvread(where, gv::BAR_COUNT_VALUES, p);
        check_range(p, 0, gv::MAX_BAR_PAIRS, "PAIRS", where);
        // Pair i fills words 2i - 1 and 2i of the set; words after the last pair keep what they
        // held.
        for (int i = 1; i <= p; ++i) gvread(where, gv::BAR_PAIR_VALUES, t.BARSET(2 * i - 1, n), t.BARSET(2 * i, n));
      }
    }
    // The continuum rows the elements use must have been read and, for
    // non-joint elements, be a set the plane law can take; a joint's row
    // needs its joint row too.
    for (int m = 1; m <= MAX_ROWS; ++m) {
      const auto r = static_cast<std::size_t>(m);
      // Joint and other elements may share a row, so both kinds of user are tested. Only the first
      // user of each kind is named in a refusal.
      for (const bool joint : {false, true}) {
        const std::int32_t user = joint ? joint_user[r] : solid_user[r];
        if (user == 0) continue;
        const long line = joint ? joint_line[r] : solid_line[r];
        const std::string where = numbered("CONTINUUM ELEMENT RECORD", user);
        if (!read[r]) input_error(where, "MATERIAL ROW " + std::to_string(m) + " IS NOT IN THE MATERIAL BLOCK", line);
        if (joint && m > c.NMATC)
          input_error(where, "JOINT ROW " + std::to_string(m) + " IS OUTSIDE 1 TO NMATC = " + std::to_string(c.NMATC),
                      line);
        if (!joint) {
          const std::string refused = check_continuum_set(&t.PMAT(1, m), m, user, s.step.NMAGE);
          if (!refused.empty()) fatal(refused);
        }
      }
    }
    for (const ELBUF& j : joints) {
      const auto m = j.MATC;
      const JointMaterial set{&t.PMAT(1, m), &t.PMJ(1, m)};
      if (const std::string why = check_joint_record(j, set, s.step.NMAGE); !why.empty()) fatal(why);
    }
  }
};

}  // namespace

// Widens D to the spread between the smallest and largest equation number of one element. Zeros
// have no equation and do not count: 0, 7, 12, 9 gives 12 - 7 = 5. An element with zeros only
// leaves D as it was.
void band_update(const std::int32_t* lm, int n, std::int32_t& D) {
  std::int32_t lo = 0, hi = 0;
  for (int i = 0; i < n; ++i) {
    if (lm[i] == 0) continue;
    if (lo == 0 || lm[i] < lo) lo = lm[i];
    if (lm[i] > hi) hi = lm[i];
  }
  if (lo != 0) D = std::max(D, hi - lo);
}

// Returns an empty string when the truss can be used, otherwise the message for the caller to stop
// with. L is the distance between the nodes, before the initial strain is taken out.
std::string check_truss_record(const TRUSRC& t, float L) {
  const std::int32_t k = t.NELTR;
  if (L == 0.0f) return fio::iwrite("(' TRUSS ELEMENT ',I6,' HAS ZERO LENGTH')", k);
  // Written as a negated comparison so that a strain that is not a number is refused too.
  if (!(t.EPSI + 1.0f > 0.0f))
    return fio::iwrite("(' TRUSS ELEMENT ',I6,': STRSI / E = ',ES12.5,/,' LEAVES NO STRESS-FREE LENGTH')", k, t.EPSI);
  // The buckling strain and the post-buckling point divide by the area.
  if (t.KYLDTR == 1 && t.SIGYC != 0.0f && t.I != 0.0f && !(t.A > 0.0f))
    return fio::iwrite("(' TRUSS ELEMENT ',I6,': AREA A = ',ES12.5,/,' MUST BE ABOVE 0 FOR ITS BUCKLING LIMIT')", k, t.A);
  return {};
}

void NEWCD(std::span<const float> X, std::span<const float> Y, const std::int32_t npair[2], float& L, float& C,
           float& S, float& X1, float& Y1) {
  const auto i = static_cast<std::size_t>(npair[0] - 1), j = static_cast<std::size_t>(npair[1] - 1);
  X1 = X[i];
  Y1 = Y[i];
  L = std::sqrt((Y[j] - Y1) * (Y[j] - Y1) + (X[j] - X1) * (X[j] - X1));
  C = (X[j] - X1) / L;
  S = (Y[j] - Y1) / L;
}

void RELEM(GruvPX& s, const ElementSlices& e) {
  PXCTRL& c = s.ctrl;
  fio::rewind(c.NTREC);
  // One flag for each equation, so NEQ must be known before this call; a negative count gives an
  // empty list.
  s.notes.in_element.assign(static_cast<std::size_t>(std::max(c.NEQ, 0)), 0);
  Reader r{s, e};
  std::vector<std::int32_t> first_row;
  r.tractions(first_row);
  for (int k = 1; k <= c.NCONT; ++k) r.continuum(k, first_row);
  for (int i = 1; i <= c.NBEAM; ++i) r.beam(i);
  for (int i = 1; i <= c.NTRUSS; ++i) r.truss(i);
  r.activity();
  // The diagonal counts as well: a largest spread of 5 gives a band of 6, and with no free
  // equations it is 1.
  c.MBAND = r.D + 1;
  fio::lwrite(fio::CONSOLE, " RELEM: MBAND = ", c.MBAND);
  // Must run before check_beams, which reads the beam, bar and bar-set tables and the row lines
  // filled here.
  r.materials();
  r.check_beams();
}

}  // namespace solver::px
