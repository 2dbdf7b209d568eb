#include "solver/plane/output/displacement.h"

#include <array>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/plane/output/held_lines.h"

namespace solver::plane {

void DPRINT(const NodePrint& np, const MotionVectors& mv, float time, int unit, int threads) {
  fio::fwrite(unit, "(A1)", std::string(1, '\f'));
  fio::fwrite(unit, "(/,2X,'Nodal displacement/velocity/acceleration response',/,2X,'     At time = ',E12.5,/,/,/)", time);
  fio::fwrite(unit,
              "(4X,'Node',10X,'Displacement',14X,'Velocity',14X,'Acceleration',/,4X,'Number',7X,'Ux',10X,'Uy',10X,'Ux',"
              "10X,'Uy',10X,'Ux',10X,'Uy',/)");
  // The nodes' records are formatted on the threads and written in node order.
  const std::size_t n = 3 * static_cast<std::size_t>(NODES_2D.ndim);
  in_order(np.NUMNPU, threads, [&](int k, HeldLines& lines) {
    std::array<float, 9> a{}, w{};
    output::node_values(np, mv, k + 1, NODES_2D.ndim, a.data(), w.data());
    lines.f(unit, NODES_2D.values, k + 1, fio::arr(a.data(), n));
    lines.f(unit, NODES_2D.fluid, fio::arr(w.data(), n));
  });
}

void DVAPR(const NodePrint& np, const MotionVectors& mv, int unit, std::span<const std::int32_t> THND) {
  output::DVAPR(np, mv, unit, THND, NODES_2D);
}

}  // namespace solver::plane
