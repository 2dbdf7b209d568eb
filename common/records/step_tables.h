// The time-step and range tables of the solver inputs (GV3DIP.DAT control
// records 12 to 14), written by the shared table writers WNDT, WRANGE and
// WKRANG of the pre-processors.
#pragma once

#include <array>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/records/record.h"

namespace records {

// A count of the table that follows ("(I5)"): ITDT, NDTLST, NIRNG or NKRNG.
struct TableCount {
  static constexpr std::string_view name = "table count record";
  static constexpr std::string_view format = "(I5)";
  static constexpr std::array<std::string_view, 1> fields = {"N"};
  int n = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n);
  }
  bool operator==(const TableCount&) const = default;
};

// One row of the variable time-step table.
struct TimeStepRow {
  static constexpr std::string_view name = "time-step table row";
  static constexpr std::string_view format = "(4(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"ROW"};
  std::array<float, 4> row{};  // TSTART, ITYPE (as a real), DTV1, DTV2
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.row);
  }
  bool operator==(const TimeStepRow&) const = default;
};

// The time-step list (NDTLST values, 10 to a line); size it before a read.
struct TimeStepList {
  static constexpr std::string_view name = "time-step list";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"DTLIST"};
  std::vector<float> dtlist;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.dtlist);
  }
  bool operator==(const TimeStepList&) const = default;
};

// One range of the first range table (from, to).
struct Range {
  static constexpr std::string_view name = "range table row";
  static constexpr std::string_view format = "(2(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"RANGE"};
  std::array<float, 2> range{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.range);
  }
  bool operator==(const Range&) const = default;
};

// One range of the re-formation range table (from, to, interval).
struct ReformationRange {
  static constexpr std::string_view name = "re-formation range table row";
  static constexpr std::string_view format = "(3(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"RANGE"};
  std::array<float, 3> range{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.range);
  }
  bool operator==(const ReformationRange&) const = default;
};

}  // namespace records
