// Side files of the 3D pre-processor that other steps read back: INDEX.DAT
// (element index of the bandwidth step), TAPE91.TMP (mid-side nodes of the
// continuum elements) and SS.TMP (the three initial values per element).
// ELTYPE.DAT is eltype.h.
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "common/records/record.h"

namespace records {

// INDEX.DAT: one record per element number, read back list-directed.
// Continuum: I1..I8, MATC, KS. Beam: I, J, J, I, 0, 0, 0, 0, MSEC, 0.
// Truss: I, J, J, I, NELPI, NELPJ, 0, 0, MATT, 0. Inactive: -NEL and zeros.
struct IndexRecord {
  static constexpr std::string_view name = "INDEX.DAT record";
  static constexpr std::string_view format = "(9(1X,I6),I5,I3)";
  static constexpr std::array<std::string_view, 2> fields = {"NEL", "WORDS"};
  int nel = 0;
  std::array<int, 10> words{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.words);
  }
  bool operator==(const IndexRecord&) const = default;
};

// TAPE91.TMP: an active continuum element and its 12 mid-side nodes (13
// values: 12 on the first line, the last on a second).
struct Tape91Record {
  static constexpr std::string_view name = "TAPE91.TMP record";
  static constexpr std::string_view format = "(12(1X,I6))";
  static constexpr std::array<std::string_view, 2> fields = {"NEL", "NODES"};
  int nel = 0;
  std::array<int, 12> nodes{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.nodes);
  }
  bool operator==(const Tape91Record&) const = default;
};

// SS.TMP: direct access, 12-byte records, record n for element number n.
struct SsRecord {
  static constexpr std::string_view name = "SS.TMP record";
  static constexpr std::string_view format = DIRECT;
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 3> values{};  // card 5.6.2 values of the element
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const SsRecord&) const = default;
};
inline constexpr int SS_RECL = 12;

}  // namespace records
