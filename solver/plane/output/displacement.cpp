#include "solver/plane/output/displacement.h"

#include <string>

#include "runtime/fio/fio.h"

namespace solver::plane {

void DPRINT(const NodePrint& np, const MotionVectors& mv, float time, int unit) {
  fio::fwrite(unit, "(A1)", std::string(1, '\f'));
  fio::fwrite(unit, "(/,2X,'Nodal displacement/velocity/acceleration response',/,2X,'     At time = ',E12.5,/,/,/)", time);
  fio::fwrite(unit,
              "(4X,'Node',10X,'Displacement',14X,'Velocity',14X,'Acceleration',/,4X,'Number',7X,'Ux',10X,'Uy',10X,'Ux',"
              "10X,'Uy',10X,'Ux',10X,'Uy',/)");
  for (std::int32_t i = 1; i <= np.NUMNPU; ++i) output::node_records(np, mv, i, unit, NODES_2D);
}

void DVAPR(const NodePrint& np, const MotionVectors& mv, int unit, std::span<const std::int32_t> THND) {
  output::DVAPR(np, mv, unit, THND, NODES_2D);
}

}  // namespace solver::plane
