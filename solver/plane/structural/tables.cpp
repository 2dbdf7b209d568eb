/*
 * Copies a run's beam control data into BeamTables, flattening each bar section to ten words.
 */
#include "solver/plane/structural/tables.h"

namespace solver::plane::structural {

BeamTables beam_tables(const solver::plane::BEAMDAT& b) {
  BeamTables t;
  // Names cross here: b.IBFORM fills IBSMOD, while IBFORM comes from b.NBLT.
  t.IBSMOD = b.IBFORM, t.IBFORM = b.NBLT, t.IBMID = b.IBINT, t.ISEL = b.ISELT;
  t.BLMAT.assign(b.BMT[0].begin(), b.BMT[0].end());
  t.BRMAT.assign(b.BMT[1].begin(), b.BMT[1].end());
  for (const auto& section : b.BARS) {
    std::array<float, 10> p{};
    // Pair k fills words 2k and 2k + 1; pairs past the fifth are dropped.
    for (std::size_t k = 0; k < section.size() && k < 5; ++k) p[2 * k] = section[k][0], p[2 * k + 1] = section[k][1];
    t.BRPAT.push_back(p);
  }
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 5; ++k) t.BXI[r][k] = b.BXI[r][k], t.BWT[r][k] = b.BWT[r][k];
  return t;
}

}  // namespace solver::plane::structural
