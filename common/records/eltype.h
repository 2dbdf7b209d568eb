// ELTYPE.DAT: the kind tag of every element, written by the 3D pre-processor
// just before each element record of the solver input.
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "common/records/record.h"

namespace records {

struct ElementKind {
  static constexpr std::string_view name = "ELTYPE.DAT record";
  static constexpr std::string_view format = "(I2)";
  static constexpr std::array<std::string_view, 1> fields = {"KIND"};
  int kind = 0;  // 1 continuum, 2 beam, 3 truss; negative: inactive
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.kind);
  }
  bool operator==(const ElementKind&) const = default;
};

}  // namespace records
