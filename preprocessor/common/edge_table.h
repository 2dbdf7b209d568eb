// Element edges between two nodes, numbered 1, 2, ... in the order they are
// first added and found in either orientation: the mid-side node generators
// give edge k the node number NUMNP + k.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace prep {

class EdgeTable {
 public:
  // Number of edge a-b or b-a; 0 when it was never added. An edge added
  // twice is found under its first number.
  int find(int a, int b) const;
  // Appends the edge with its ends as given and returns its number.
  int add(int a, int b);
  int size() const { return static_cast<int>(ends_.size()); }
  // The ends of edge k (1 to size()) in the order add received them.
  const std::array<int, 2>& ends(int k) const { return ends_.at(static_cast<std::size_t>(k - 1)); }
  void clear();

 private:
  static std::uint64_t key(int a, int b);
  std::vector<std::array<int, 2>> ends_;
  std::unordered_map<std::uint64_t, int> number_;
};

}  // namespace prep
