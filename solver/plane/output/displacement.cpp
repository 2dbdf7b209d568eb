#include "solver/plane/output/displacement.h"

#include <array>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/plane/output/held_lines.h"

namespace solver::plane {

namespace {

// The two records of user node i.
void node_lines(const NodePrint& np, const MotionVectors& mv, std::int32_t i, int unit, HeldLines& lines) {
  constexpr std::size_t n = 3 * static_cast<std::size_t>(NODES_2D.ndim);
  std::array<float, 9> a{}, w{};
  output::node_values(np, mv, i, NODES_2D.ndim, a.data(), w.data());
  lines.f(unit, NODES_2D.values, i, fio::arr(a.data(), n));
  lines.f(unit, NODES_2D.fluid, fio::arr(w.data(), n));
}

}  // namespace

void DPRINT(const NodePrint& np, const MotionVectors& mv, float time, int unit, int threads) {
  fio::fwrite(unit, "(A1)", std::string(1, '\f'));
  fio::fwrite(unit, "(/,2X,'Nodal displacement/velocity/acceleration response',/,2X,'     At time = ',E12.5,/,/,/)", time);
  fio::fwrite(unit,
              "(4X,'Node',10X,'Displacement',14X,'Velocity',14X,'Acceleration',/,4X,'Number',7X,'Ux',10X,'Uy',10X,'Ux',"
              "10X,'Uy',10X,'Ux',10X,'Uy',/)");
  // The nodes' records are formatted on the threads and written in node order.
  in_order(np.NUMNPU, threads, [&](int k, HeldLines& lines) { node_lines(np, mv, k + 1, unit, lines); });
}

void DVAPR(const NodePrint& np, const MotionVectors& mv, int unit, std::span<const std::int32_t> THND) {
  // The nodes the list reaches in node order (a repeated entry once), their
  // records formatted on the threads.
  std::vector<std::int32_t> nodes;
  std::size_t k = 0;
  for (std::int32_t j = 1; j <= np.NUMNP && k < THND.size(); ++j) {
    if (THND[k] != j) continue;
    nodes.push_back(j);
    while (k < THND.size() && THND[k] == j) ++k;
  }
  in_order(static_cast<int>(nodes.size()), 0,
           [&](int i, HeldLines& lines) { node_lines(np, mv, nodes[static_cast<std::size_t>(i)], unit, lines); });
}

}  // namespace solver::plane
