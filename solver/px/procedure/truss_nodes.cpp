/*
 * Gathers the displacements of hosted truss ends into a list without repeats, in which `at` turns
 * a node number into its place in ITDN and TDDSP.
 */
#include "solver/px/procedure/truss_nodes.h"

#include "solver/px/runctl/records.h"

namespace solver::px {

void ADD_TRUS_DISP(TrussNodes& list, std::int32_t node, const std::array<float, 2>& pair) {
  const auto n = static_cast<std::size_t>(node);
  if (list.at.size() <= n) list.at.resize(n + 1, 0);
  if (list.at[n] != 0) return;
  list.ITDN.push_back(node);
  list.TDDSP.push_back(pair);
  // Read after the push, so the first node gets 1 and 0 still means not listed.
  list.at[n] = list.NTDN();
}

void clear_truss_nodes(TrussNodes& list) {
  // Resets just the entries the list has set, so it must run before ITDN is emptied.
  for (const std::int32_t node : list.ITDN) list.at[static_cast<std::size_t>(node)] = 0;
  list.ITDN.clear();
  list.TDDSP.clear();
}

void TRUSS_DISP(int unit, std::int32_t NEQ, std::span<const float> U, TrussNodes& list) {
  TRUSRC t{};
  // Read before the test, so that a plain truss still moves the unit on.
  read_record(unit, t);
  if (t.KEMBTR == 0 && t.KSLPTR == 0) return;
  const int nlm = t.KSLPTR != 0 ? 36 : 32;
  float u[36] = {};
  for (int k = 0; k < nlm; ++k) {
    const std::int32_t eq = t.LMTR[k];
    if (eq >= 1 && eq <= NEQ) u[k] = U[static_cast<std::size_t>(eq - 1)];
  }
  const auto end = [&](std::int32_t host, std::int32_t node, const float* sf, int base, int slip) {
    if (host == 0) return;
    std::array<float, 2> d{0.0f, 0.0f};
    for (int k = 0; k < 8; ++k) {
      d[0] += sf[k] * u[base + k];
      d[1] += sf[k] * u[base + 8 + k];
    }
    if (t.KSLPTR != 0) {
      d[0] += u[slip];
      d[1] += u[slip + 1];
    }
    ADD_TRUS_DISP(list, node, d);
  };
  end(t.NHSTI, t.NODETR[0], t.SFTRI, 0, 32);
  end(t.NHSTJ, t.NODETR[1], t.SFTRJ, 16, 34);
}

}  // namespace solver::px
