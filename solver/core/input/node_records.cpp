// Node part of GV3DIP.DAT: node records, code changes of the stage switch,
// tied node pairs; equation numbers and the half-space node.
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/records/gv3dip.h"
#include "runtime/fio/fio.h"
#include "solver/core/input/half_space.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/trace.h"

namespace solver::input {

namespace gv3dip = records::gv3dip;

// Builds s.nodcod in two phases: it first holds the hold codes from the file (0 free, otherwise
// held), then the same cells are overwritten with equation numbers. Code changes must therefore be
// merged before the numbering, and signs, ties and the half-space lookup must follow it.
void RNODE(Gruv3D& s) {
  runctl::RUNCTL& r = s.run;
  runctl::LOADBC& l = s.load;
  const int numnp = r.NUMNP;
  // In this case codes 4 to 6 are forced to 1 in the node records and the change records alike, so
  // they get no equation and no change entry.
  const bool prerun = r.RUNNO == 1 && s.damp.RDAMP > 0;
  check_marker(records::read<gv3dip::Marker>(INPUT_UNIT).text, "GRUV_NODE",
               "THE NODE RECORDS MUST FOLLOW THE CONTROL RECORDS");
  l.ELH_NOD = 0, l.ELH_EQN = 0;
  l.HSPSTATE = {};
  const float scale = s.step.XSCALE;
  int half = 0;
  // Exactly numnp records are read, so refusing repeats also proves that no node is left out. Slot
  // 0 stays unused.
  std::vector<char> seen(static_cast<std::size_t>(numnp) + 1, 0);
  for (int i = 0; i < numnp; ++i) {
    int n = 0;
    std::int32_t c[12];
    if (r.IOPTDB != 0) {
      const auto rec = records::read<gv3dip::Node<double>>(INPUT_UNIT);
      n = rec.n;
      std::copy(rec.codes.begin(), rec.codes.end(), c);
      double xyz[3] = {rec.x, rec.y, rec.z};
      check_index(n, 1, numnp, "NODE NUMBER", "THE NODE RECORDS");
      for (double& v : xyz) v *= static_cast<double>(scale);
      // XD is a 1-based start, so node 1 lands at index XD - 1. The scaled double is kept here
      // beside the rounded float copy.
      s.NODDBL[static_cast<std::size_t>(s.ptr.XD - 1 + n - 1)] = xyz[0];
      s.NODDBL[static_cast<std::size_t>(s.ptr.YD - 1 + n - 1)] = xyz[1];
      s.NODDBL[static_cast<std::size_t>(s.ptr.ZD - 1 + n - 1)] = xyz[2];
      s.x(n) = static_cast<float>(xyz[0]), s.y(n) = static_cast<float>(xyz[1]), s.z(n) = static_cast<float>(xyz[2]);
    } else {
      const auto rec = records::read<gv3dip::Node<float>>(INPUT_UNIT);
      n = rec.n;
      std::copy(rec.codes.begin(), rec.codes.end(), c);
      const float xyz[3] = {rec.x, rec.y, rec.z};
      check_index(n, 1, numnp, "NODE NUMBER", "THE NODE RECORDS");
      s.x(n) = xyz[0] * scale, s.y(n) = xyz[1] * scale, s.z(n) = xyz[2] * scale;
    }
    if (seen[static_cast<std::size_t>(n)] != 0)
      input_error(" GV3DIP.DAT: NODE " + std::to_string(n) + " IS GIVEN TWICE IN THE NODE RECORDS");
    seen[static_cast<std::size_t>(n)] = 1;
    for (int k = 0; k < 12; ++k) check_node_code_in("GV3DIP.DAT", c[k], n, k + 1, "THE NODE RECORDS");
    if (prerun) c[3] = c[4] = c[5] = 1;
    for (int k = 0; k < 12; ++k) s.nodcod(n, k + 1) = c[k];
    // The first match in file order wins, and EYB is compared with the height after scaling.
    if (l.IELHPS < 0 && half == 0 && std::fabs(s.y(n) - l.EYB) <= 0.0001f) half = n;
  }
  if (l.IELHPS < 0 && half == 0) half_space_not_found(l.EYB);
  l.ELH_NOD = static_cast<float>(half);

  runctl::NDCHG& ch = s.ndchg;
  const auto head = records::read<gv3dip::CodeChanges>(INPUT_UNIT);
  const int nchg = head.nchg;
  ch.STEP = head.nchcyc;
  check_index(nchg, 0, 2147483647LL, "NUMBER OF CODE CHANGES", "THE CODE-CHANGE RECORD");
  ch.COUNT = 0;
  ch.ENTRY.clear();
  for (int i = 0; i < nchg; ++i) {
    const auto rec = records::read<gv3dip::NodeCodes>(INPUT_UNIT);
    const int n = rec.n;
    std::int32_t c[12];
    std::copy(rec.codes.begin(), rec.codes.end(), c);
    check_index(n, 1, numnp, "NODE NUMBER", "THE CODE-CHANGE RECORDS");
    for (int k = 0; k < 12; ++k) check_node_code_in("GV3DIP.DAT", c[k], n, k + 1, "THE CODE-CHANGE RECORDS");
    if (prerun) c[3] = c[4] = c[5] = 1;
    for (int k = 1; k <= 12; ++k) {
      if (c[k - 1] != s.nodcod(n, k)) {
        ch.ENTRY.push_back({n, k, c[k - 1]});
        // Code 0 reserves an equation whichever way the freedom changes; the entry keeps the new
        // code for the sign pass below.
        s.nodcod(n, k) = 0;
      }
    }
  }
  ch.COUNT = static_cast<std::int32_t>(ch.ENTRY.size());

  std::vector<std::array<int, 2>> pairs;
  if (r.NPAIR > 0) {
    fio::open(PAIR_UNIT, "F886.TMP", fio::Status::Unknown);
    for (int i = 0; i < r.NPAIR; ++i) {
      const auto pr = records::read<gv3dip::TiedPair>(INPUT_UNIT);
      const int a = pr.node_a, b = pr.node_b;
      check_index(a, 1, numnp, "NODE NUMBER", "THE TIED NODE PAIRS");
      check_index(b, 1, numnp, "NODE NUMBER", "THE TIED NODE PAIRS");
      fio::lwrite(PAIR_UNIT, a, b);
    }
  }

  int neq = 0;
  // Numbers run node by node: with nodes 1 to 4 fixed, X, Y, Z of node 5 become 1, 2, 3. Held
  // freedoms become 0.
  for (int n = 1; n <= numnp; ++n)
    for (int k = 1; k <= 12; ++k) s.nodcod(n, k) = s.nodcod(n, k) == 0 ? ++neq : 0;
  r.NEQ = neq;
  s.eq.MAXA.assign(static_cast<std::size_t>(neq), 0);

  const bool stage_prerun = r.RUNNO == 1 && s.damp.RDORG == 0 && s.stage.RDNEW > 0;
  for (const auto& e : ch.ENTRY) {
    // A negative number marks an equation held until the switch: freedom 4 of node 5, changed from
    // 1 to 0, gets -4. The stage pre-run negates the entries with new code 1 instead, so it works
    // with the codes after the switch.
    const int freed_code = stage_prerun ? 1 : 0;
    if (e[2] == freed_code) s.nodcod(e[0], e[1]) = -s.nodcod(e[0], e[1]);
  }

  if (r.NPAIR > 0) {
    fio::rewind(PAIR_UNIT);
    for (int i = 0; i < r.NPAIR; ++i) {
      int a = 0, b = 0;
      fio::lread(PAIR_UNIT, a, b);
      // Copying after the sign pass lets node a share held equations too. Pairs apply in file
      // order, so a takes what b has at that moment.
      for (int k = 1; k <= 12; ++k) s.nodcod(a, k) = s.nodcod(b, k);
    }
  }

  if (l.IELHPS < 0) {
    // The X equation may be negative here, hence the absolute value; a fixed node yields 0.
    const int eqn = std::abs(s.nodcod(half, 1));
    l.ELH_EQN = static_cast<float>(eqn);
    half_space_equation(s.dbg, l.IELHPS, half, eqn);
  } else {
    l.ELH_EQN = 0;
  }
}

// Positions are 1-based and the first match counts: in table 3 7 3 8 7, node 3 gives 1. A node not
// found leaves its pos entry untouched, so callers must preset it.
void SFNODE(const std::int32_t nodes[4], std::int32_t pos[4], const std::int32_t* table, int n) {
  for (int i = 0; i < 4; ++i)
    for (int j = 1; j <= n; ++j)
      if (table[j - 1] == nodes[i]) {
        pos[i] = j;
        break;
      }
}

// Rotates by the angle with cosine c and sine s, then shifts: (1, 0) with c = 0, s = 1 and origin
// (10, 20) gives (10, 21).
void COORD(float x, float y, float c, float s, float x0, float y0, float& xo, float& yo) {
  xo = x * c - y * s + x0;
  yo = y * c + x * s + y0;
}

}  // namespace solver::input
