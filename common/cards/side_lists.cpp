#include "common/cards/side_lists.h"

#include <algorithm>

namespace cards {

void ELVIS(const std::vector<SideRecord>& recs, const std::vector<std::int8_t>* flag, int max_kind,
           std::vector<SidePair>& pairs) {
  for (const SideRecord& r : recs) {
    if (r.kind > max_kind) continue;
    if (flag != nullptr && (*flag)[static_cast<std::size_t>(r.nel)] != 1) continue;
    pairs.push_back({r.nel, r.face});
  }
}

int LCARD5(std::vector<SidePair> pairs, int n0, std::vector<SidePair>& out, int maxel, int nsides) {
  std::erase_if(pairs, [&](const SidePair& p) {
    return p.nel < 1 || p.nel > maxel || p.face < 1 || p.face > nsides;
  });
  std::stable_sort(pairs.begin(), pairs.end(), [](const SidePair& x, const SidePair& y) {
    return x.nel != y.nel ? x.nel < y.nel : x.face < y.face;
  });
  out.resize(static_cast<std::size_t>(n0));
  out.insert(out.end(), pairs.begin(), pairs.end());
  return n0 + static_cast<int>(pairs.size());
}

}  // namespace cards
