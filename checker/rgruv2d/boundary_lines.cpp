#include "checker/rgruv2d/boundary_lines.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>

#include "checker/rgruv2d/state.h"
#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using cards::ival;

constexpr int U_MESH_FILE = 65;  // the user's mesh file
constexpr int U_TP66 = 66;       // TP66, its comment-free copy (units::HANDOFF in DODIALOG2)
constexpr float LINE_TOLERANCE = 1.0E-5f;
constexpr int MAX_SIDES = 99990;

// TBOS's own copy of the mesh: coordinates per node, the corner words and
// shape code per element (0 quadrilateral, 1 triangle, -1 no record).
struct LineMesh {
  std::vector<std::array<float, 2>> xy = std::vector<std::array<float, 2>>(MAX_NODE + 1);
  std::vector<std::int8_t> node_read = std::vector<std::int8_t>(MAX_NODE + 1, -1);
  int max_node = 0;
  std::vector<std::array<int, 4>> corners = std::vector<std::array<int, 4>>(MAX_ELEM + 1);
  std::vector<std::int8_t> shape = std::vector<std::int8_t>(MAX_ELEM + 1, -1);
  int max_elem = 0;
};

// An error found while reading the mesh copy or sizing the list: TP66 goes
// first, since the hand-off reuses unit 66.
[[noreturn]] void line_error(const std::string& detail) {
  fio::close(U_TP66, true);
  handoff::input_error("9.6.4", {detail}, 961);
}

LineMesh read_line_mesh(const std::string& mesh_name) {
  fio::open(U_MESH_FILE, mesh_name, fio::Status::Old);
  fio::open(U_TP66, "TP66", fio::Status::Unknown);
  cards::CKCOMT(U_MESH_FILE, U_TP66);
  fio::close(U_MESH_FILE);

  LineMesh m;
  try {
    fio::read_record(U_TP66);
    fio::read_record(U_TP66);
    int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0;
    fio::lread(U_TP66, numnp, ncont, nbeam, ntruss);
    fio::read_record(U_TP66);
    fio::read_record(U_TP66);
    std::array<float, 10> v{};
    for (int k = 1; k <= numnp; ++k) {
      // Each record by its own count: the node number, 5 to 7 codes, X, Y.
      const int nitem = cards::CKNVAR_NODE_DATA(U_TP66);
      if (nitem < 8 || nitem > 10)
        line_error(fio::iwrite("(' NODE RECORD ',I0,' OF THE MESH FILE HOLDS ',I0,' VALUES, NOT 8 TO 10 ')", k,
                               nitem));
      fio::lread(U_TP66, fio::arr(v.data(), static_cast<std::size_t>(nitem)));
      const int node = ival(v[0]);
      if (node == 0 || std::abs(node) > MAX_NODE)
        line_error(fio::iwrite("(\" NODE = \",I11,\" is outside 1 to 99990 \")", node));
      const auto n = static_cast<std::size_t>(std::abs(node));
      m.xy[n] = {v[static_cast<std::size_t>(nitem - 2)], v[static_cast<std::size_t>(nitem - 1)]};
      m.node_read[n] = 1;
      m.max_node = std::max(m.max_node, static_cast<int>(n));
    }
    if (ncont > 0) {
      fio::read_record(U_TP66);
      fio::read_record(U_TP66);
      std::array<float, 12> e{};
      for (int k = 0; k < ncont; ++k) {
        fio::lread(U_TP66, fio::arr(e.data(), e.size()));
        const int nel = ival(e[0]);
        if (nel == 0 || std::abs(nel) > MAX_ELEM)
          line_error(fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", nel));
        const auto n = static_cast<std::size_t>(std::abs(nel));
        for (std::size_t c = 0; c < 4; ++c) m.corners[n][c] = ival(e[c + 1]);
        // Node word 4 of 0: a triangle.
        m.shape[n] = m.corners[n][3] == 0 ? 1 : 0;
        m.max_elem = std::max(m.max_elem, static_cast<int>(n));
      }
    }
  } catch (const fio::IoError&) {
    fio::close(U_TP66, true);
    throw;
  }
  fio::close(U_TP66, true);
  return m;
}

// The sides of one line: every side of an element read whose two corner
// nodes are on the line, in element and side order; a side joining the
// same two nodes as one kept before it (the element below or beside), in
// either order, is dropped; a side with a repeated node, (5, 5), is not the
// side (5, 7).
std::vector<cards::SideRecord> line_sides(const LineMesh& m, const BoundaryLine& line) {
  const bool on_x = line.type == 2 || line.type == 4;
  std::vector<std::int8_t> mark(MAX_NODE + 1, 0);
  for (int n = 1; n <= m.max_node; ++n)
    if (m.node_read[static_cast<std::size_t>(n)] > 0 &&
        std::fabs(m.xy[static_cast<std::size_t>(n)][on_x ? 0 : 1] - line.coord) <= LINE_TOLERANCE)
      mark[static_cast<std::size_t>(n)] = 1;

  std::vector<cards::SideRecord> found;
  std::set<std::pair<int, int>> kept;  // node pairs of the kept sides, smaller node first
  SideTable table;
  for (int e = 1; e <= m.max_elem; ++e) {
    const int code = m.shape[static_cast<std::size_t>(e)];
    if (code < 0) continue;
    NEWIXMX(table, code);
    const auto& w = m.corners[static_cast<std::size_t>(e)];
    for (int side = 1; side <= (code == 0 ? 4 : 3); ++side) {
      const int a = w[static_cast<std::size_t>(table[side - 1][0] - 1)];
      const int b = w[static_cast<std::size_t>(table[side - 1][1] - 1)];
      int sum = 0;
      for (int n : {a, b})
        if (n > 0 && n <= MAX_NODE) sum += mark[static_cast<std::size_t>(n)];
      if (sum != 2) continue;
      if (!kept.insert(std::minmax(a, b)).second) continue;
      found.push_back({e, side, code, 2});
    }
  }
  return found;
}

}  // namespace

void NEWIXMX(SideTable& table, int code) {
  for (auto& s : table) s = {0, 0};
  if (code == 0) {
    table = {{{2, 1}, {3, 2}, {4, 3}, {1, 4}}};
  } else if (code == 1) {
    table = {{{2, 1}, {3, 2}, {1, 3}, {0, 0}}};
  } else if (code == 2 || code == 3) {
    table[0] = {1, 2};
  }
}

void TBOS(const std::vector<BoundaryLine>& lines, int& ntrn3, std::vector<cards::SidePair>& sides,
          const std::string& mesh_name) {
  const int nv0 = ntrn3;
  const LineMesh m = read_line_mesh(mesh_name);
  std::vector<cards::SidePair> work;
  for (const BoundaryLine& line : lines) cards::ELVIS(line_sides(m, line), nullptr, 1, work);
  // A side found on two lines, or one the user listed, goes in once: every
  // entry becomes a dashpot.
  std::set<std::pair<int, int>> listed;
  for (int k = 0; k < nv0; ++k) listed.insert({sides[static_cast<std::size_t>(k)].nel, sides[static_cast<std::size_t>(k)].face});
  std::erase_if(work, [&](const cards::SidePair& p) { return !listed.insert({p.nel, p.face}).second; });
  if (static_cast<long long>(nv0) + static_cast<long long>(work.size()) > MAX_SIDES)
    handoff::input_error("9.6.4",
                         {fio::iwrite("(' NTRN3 = ',I0,' : Maximum NTRN3 is limited to 99990 ')",
                                      static_cast<long long>(nv0) + static_cast<long long>(work.size()))},
                         961);
  ntrn3 = cards::LCARD5(std::move(work), nv0, sides, m.max_elem, 4);
}

}  // namespace checker2d
