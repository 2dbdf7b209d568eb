// Bounds of the KEYDIM.TMP sizes a pre-processor reads: each family gives the
// model limits of the checker that wrote them, so a damaged file cannot size
// the work arrays beyond them.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "runtime/fio/fio.h"

namespace prep {

struct SizeLimit {
  std::string_view field;
  int lo, hi;
};

// Every record of the schema KeyDim against the limits naming its fields;
// the first value outside its bounds ends with a data error on unit (the
// KEYDIM.TMP unit just read), naming record, field and bounds.
template <class KeyDim>
void check_keydim_sizes(KeyDim& k, std::span<const SizeLimit> limits, int unit) {
  auto check = [&](const auto& rec) {
    using R = std::decay_t<decltype(rec)>;
    std::size_t i = 0;
    std::apply(
        [&](const auto&... v) {
          (
              [&](int value) {
                const std::string_view field = R::fields[i++];
                for (const SizeLimit& l : limits) {
                  if (l.field != field || (value >= l.lo && value <= l.hi)) continue;
                  throw fio::DataError(std::string(R::name) + ": " + std::string(field) + " = " +
                                           std::to_string(value) + " is outside " + std::to_string(l.lo) +
                                           " to " + std::to_string(l.hi),
                                       unit, "KEYDIM.TMP", 0);
                }
              }(v),
              ...);
        },
        R::tie(const_cast<R&>(rec)));
  };
  std::apply([&](const auto&... rec) { (check(rec), ...); }, KeyDim::records(k));
}

}  // namespace prep
