// Node part of GV2DIP.DAT: node records, node-code changes, tied node pairs;
// equation numbers, held equations and the half-space node.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/records/gv2dip.h"
#include "runtime/fio/fio.h"
#include "solver/core/input/half_space.h"
#include "solver/core/input/input_context.h"
#include "solver/plane/input/reader.h"

namespace solver::plane::input {

namespace g2 = records::gv2dip;

namespace {

constexpr int NCODES = 7;  // ISX ISY IFX IFY IRZ IEX IEY

// The node record of either precision: number, codes, scaled coordinates
// (double precision scaled in double, then rounded).
void read_node(Gruv2D& s, int& n, std::array<int, NCODES>& codes) {
  const float scale = s.step.XSCALE;
  if (s.run.IOPTDB != 0) {
    const auto rec = records::read<g2::Node<double>>(INPUT_UNIT);
    n = rec.n, codes = rec.codes;
    check(n, 1, s.run.NUMNP, "NODE NUMBER", "THE NODE RECORDS");
    s.xd(n) = rec.x * static_cast<double>(scale);
    s.yd(n) = rec.y * static_cast<double>(scale);
    s.x(n) = static_cast<float>(s.xd(n)), s.y(n) = static_cast<float>(s.yd(n));
  } else {
    const auto rec = records::read<g2::Node<float>>(INPUT_UNIT);
    n = rec.n, codes = rec.codes;
    check(n, 1, s.run.NUMNP, "NODE NUMBER", "THE NODE RECORDS");
    s.x(n) = rec.x * scale, s.y(n) = rec.y * scale;
  }
}

}  // namespace

void RNODE(Gruv2D& s) {
  RUNCTL& r = s.run;
  LOADBC& l = s.load;
  const int numnp = r.NUMNP;
  // A damping pre-run has no fluid equations.
  const bool prerun = r.RUNNO == 1 && s.damp.RDAMP > 0;
  check_marker(records::read<g2::Marker>(INPUT_UNIT).text, "GRUV_NODE", "THE NODE RECORDS MUST FOLLOW THE CONTROL RECORDS");
  l.ELH_NOD = 0, l.ELH_EQN = 0;
  int half = 0;
  std::vector<char> seen(static_cast<std::size_t>(numnp) + 1, 0);
  for (int i = 0; i < numnp; ++i) {
    int n = 0;
    std::array<int, NCODES> c{};
    read_node(s, n, c);
    if (seen[static_cast<std::size_t>(n)] != 0) refuse("NODE " + std::to_string(n) + " IS GIVEN TWICE IN THE NODE RECORDS");
    seen[static_cast<std::size_t>(n)] = 1;
    for (int k = 0; k < NCODES; ++k)
      solver::input::check_node_code_in("GV2DIP.DAT", c[static_cast<std::size_t>(k)], n, k + 1, "THE NODE RECORDS");
    if (prerun) c[2] = c[3] = 1;
    for (int k = 0; k < NCODES; ++k) s.nodcod(n, k + 1) = c[static_cast<std::size_t>(k)];
    if (l.IELHPS < 0 && half == 0 && std::fabs(s.y(n) - l.EYB) <= 1.0e-4f) half = n;
  }
  if (l.IELHPS < 0 && half == 0) solver::input::half_space_not_found(l.EYB);
  l.ELH_NOD = static_cast<float>(half);

  // Code changes: every freedom whose code changes gets an equation.
  runctl::NDCHG& ch = l.CODCHG;
  const auto head = records::read<g2::CodeChanges>(INPUT_UNIT);
  solver::input::check_count_in_file("GV2DIP.DAT", INPUT_UNIT, head.nchg, "NCHG", "THE NODE-CODE CHANGE RECORD");
  ch.STEP = head.kchg;
  ch.ENTRY.clear();
  for (int i = 0; i < head.nchg; ++i) {
    const auto rec = records::read<g2::NodeCodes>(INPUT_UNIT);
    auto c = rec.codes;
    check(rec.n, 1, numnp, "NODE NUMBER", "THE NODE-CODE CHANGE RECORDS");
    for (int k = 0; k < NCODES; ++k)
      solver::input::check_node_code_in("GV2DIP.DAT", c[static_cast<std::size_t>(k)], rec.n, k + 1,
                                        "THE NODE-CODE CHANGE RECORDS");
    if (prerun) c[2] = c[3] = 1;
    for (int k = 1; k <= NCODES; ++k)
      if (c[static_cast<std::size_t>(k - 1)] != s.nodcod(rec.n, k)) {
        ch.ENTRY.push_back({rec.n, k, c[static_cast<std::size_t>(k - 1)]});
        s.nodcod(rec.n, k) = 0;
      }
  }
  ch.COUNT = static_cast<std::int32_t>(ch.ENTRY.size());

  // Tied nodes number no equations of their own; a master is no tied node.
  if (r.NTIE > 0) {
    fio::open(TIE_UNIT, "F886.TMP", fio::Status::Unknown);
    std::vector<char> tied(static_cast<std::size_t>(numnp) + 1, 0);
    std::vector<int> masters;
    for (int i = 0; i < r.NTIE; ++i) {
      const auto pr = records::read<g2::TiedPair>(INPUT_UNIT);
      check(pr.tied, 1, numnp, "TIED NODE", "THE TIED NODE PAIRS");
      check(pr.master, 1, numnp, "MASTER NODE", "THE TIED NODE PAIRS");
      fio::lwrite(TIE_UNIT, pr.tied, pr.master);
      tied[static_cast<std::size_t>(pr.tied)] = 1;
      masters.push_back(pr.master);
      for (int k = 1; k <= NCODES; ++k) s.nodcod(pr.tied, k) = 1;
    }
    for (int m : masters)
      if (tied[static_cast<std::size_t>(m)] != 0)
        refuse("NODE " + std::to_string(m) + " IS THE MASTER OF A TIED PAIR\n AND TIED ITSELF (THE TIED NODE PAIRS)");
  }

  int neq = 0;
  for (int n = 1; n <= numnp; ++n)
    for (int k = 1; k <= NCODES; ++k) s.nodcod(n, k) = s.nodcod(n, k) == 0 ? ++neq : 0;
  r.NEQ = neq;
  s.eq.MAXA.assign(static_cast<std::size_t>(neq), 0);

  // Freedoms freed at the change cycle are held until then; a pre-run for
  // the changed stage's damping ratio sees the changed state at once.
  const int held_code = (r.RUNNO == 1 && s.damp.RDORG == 0 && s.stage.RDNEW > 0) ? 1 : 0;
  for (const auto& e : ch.ENTRY)
    if (e[2] == held_code) s.nodcod(e[0], e[1]) = -s.nodcod(e[0], e[1]);

  if (r.NTIE > 0) {
    fio::rewind(TIE_UNIT);
    for (int i = 0; i < r.NTIE; ++i) {
      int a = 0, b = 0;
      fio::lread(TIE_UNIT, a, b);
      for (int k = 1; k <= NCODES; ++k) s.nodcod(a, k) = s.nodcod(b, k);
    }
  }

  l.HSPSTATE = {};
  l.ELH_EQN = 0;
  if (l.IELHPS < 0) {
    const int eqn = std::abs(s.nodcod(half, 1));
    l.ELH_EQN = static_cast<float>(eqn);
    solver::input::half_space_equation(s.dbg, l.IELHPS, half, eqn);
  }
}

}  // namespace solver::plane::input
