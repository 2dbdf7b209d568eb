// KEYDIM.TMP of the 2D family: the model dimensions the 2D checker leaves
// for the 2D pre-processor, which sizes its work arrays from them. Seven
// list-directed records of integers (2, 4, 4, 5, 4, 2 and 3 values).
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "common/records/keydim_records.h"
#include "common/records/record.h"

namespace records {

namespace keydim2d {

struct Precision {
  static constexpr std::string_view name = "KEYDIM.TMP record 1";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 2> fields = {"IDPNOD", "KOPT3"};
  int idpnod = 0;  // card 1.1 value 3: double-precision node coordinates when not 0
  int kopt3 = 0;   // card 2.1 value 4 as the card gives it (also below version 6.6)
  template <class S> static auto tie(S& r) { return std::tie(r.idpnod, r.kopt3); }
  bool operator==(const Precision&) const = default;
};
struct Sides {
  static constexpr std::string_view name = "KEYDIM.TMP record 3";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 4> fields = {"N452", "N552", "I563", "N5721"};
  int n452 = 0;   // node pairs (card 4.5.1)
  int n552 = 0;   // card 5.5.1
  int i563 = 0;   // card 5.6.3
  int n5721 = 0;  // card 5.7.1
  template <class S> static auto tie(S& r) { return std::tie(r.n452, r.n552, r.i563, r.n5721); }
  bool operator==(const Sides&) const = default;
};
struct Histories {
  static constexpr std::string_view name = "KEYDIM.TMP record 5";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 4> fields = {"NPTDIS", "NPTCNF", "NPTVEL", "NPTACC"};
  int nptdis = 0, nptcnf = 0, nptvel = 0, nptacc = 0;
  template <class S> static auto tie(S& r) { return std::tie(r.nptdis, r.nptcnf, r.nptvel, r.nptacc); }
  bool operator==(const Histories&) const = default;
};
struct Transmitting {
  static constexpr std::string_view name = "KEYDIM.TMP record 6";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 2> fields = {"NTRN2", "NTRN3"};
  int ntrn2 = 0, ntrn3 = 0;  // transmitting-boundary lists as they stand after TBOS
  template <class S> static auto tie(S& r) { return std::tie(r.ntrn2, r.ntrn3); }
  bool operator==(const Transmitting&) const = default;
};
struct Output {
  static constexpr std::string_view name = "KEYDIM.TMP record 7";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 3> fields = {"NELOUT", "NNDOUT", "NTMOUT"};
  int nelout = 0, nndout = 0, ntmout = 0;  // output list lengths (card group 10)
  template <class S> static auto tie(S& r) { return std::tie(r.nelout, r.nndout, r.ntmout); }
  bool operator==(const Output&) const = default;
};

}  // namespace keydim2d

// Records 2 and 4 are the shared ones (keydim_records.h); records 1, 3 and
// 5 to 7 hold the 2D cards' values under the 2D names (the 3D file has
// other values in records 1 and 3 and names 5 to 7 its own way).
// records::write and records::read (record.h) take them in file order.
using KeyDim2D = keydim::SevenRecords<keydim2d::Precision, keydim2d::Sides, keydim2d::Histories, keydim2d::Transmitting,
                                       keydim2d::Output>;

}  // namespace records
