/*
 * Numbers edges by their position in a list and finds them through a hash map whose key ignores
 * direction.
 */
#include "preprocessor/common/edge_table.h"

#include <algorithm>

namespace prep {

std::uint64_t EdgeTable::key(int a, int b) {
  const auto lo = static_cast<std::uint32_t>(std::min(a, b));
  const auto hi = static_cast<std::uint32_t>(std::max(a, b));
  // Smaller node in the upper 32 bits: 3-7 and 7-3 both give 3 * 2^32 + 7.
  return (std::uint64_t{lo} << 32) | hi;
}

int EdgeTable::find(int a, int b) const {
  const auto it = number_.find(key(a, b));
  return it == number_.end() ? 0 : it->second;
}

int EdgeTable::add(int a, int b) {
  ends_.push_back({a, b});
  const int k = size();
  number_.emplace(key(a, b), k);  // a repeated edge keeps its first number
  return k;
}

void EdgeTable::clear() {
  ends_.clear();
  number_.clear();
}

}  // namespace prep
