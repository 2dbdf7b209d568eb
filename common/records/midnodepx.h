// MidNode.dat of the PX family: the mid-side nodes that MeproPXi generates
// in its first pass (IQUAD 1) and reads back in its second. The file holds
// a count record, one node record per generated node, a continuum-count
// record and one record per continuum element with its four mid-side nodes.
// Without generated nodes it is the single count record 0.
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "common/records/record.h"

namespace records::midnodepx {

inline constexpr std::string_view FILE_NAME = "MidNode.dat";

struct Count {
  static constexpr std::string_view name = "MidNode.dat count record";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"NMID"};
  int nmid = 0;
  template <class S> static auto tie(S& r) { return std::tie(r.nmid); }
  bool operator==(const Count&) const = default;
};

// Generated node k: number NUMNP + k, its five codes IDX IDY IDT IEX IEY,
// the midpoint of its edge, the lower and the higher end node.
struct Node {
  static constexpr std::string_view name = "MidNode.dat node record";
  static constexpr std::string_view format = "(I6,5I3,1X,2(E14.7,1X),2I6)";
  static constexpr std::array<std::string_view, 5> fields = {"N", "CODES", "XY", "LOW", "HIGH"};
  int n = 0;
  std::array<int, 5> codes{};
  std::array<float, 2> xy{};
  int low = 0, high = 0;
  template <class S> static auto tie(S& r) { return std::tie(r.n, r.codes, r.xy, r.low, r.high); }
  bool operator==(const Node&) const = default;
};

struct ElementCount {
  static constexpr std::string_view name = "MidNode.dat element count record";
  static constexpr std::string_view format = "(10(I5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"NCONT"};
  int ncont = 0;
  template <class S> static auto tie(S& r) { return std::tie(r.ncont); }
  bool operator==(const ElementCount&) const = default;
};

// Continuum element e (1 to NCONT) and its M5 to M8, 0 where it has none.
struct Element {
  static constexpr std::string_view name = "MidNode.dat element record";
  static constexpr std::string_view format = "(10(I5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"NEL", "MIDSIDE"};
  int nel = 0;
  std::array<int, 4> midside{};
  template <class S> static auto tie(S& r) { return std::tie(r.nel, r.midside); }
  bool operator==(const Element&) const = default;
};

}  // namespace records::midnodepx
