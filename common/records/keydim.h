// KEYDIM.TMP of the 3D family: the model dimensions the checker leaves for
// the pre-processor, which sizes its work arrays from them. Seven
// list-directed records of integers.
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "common/records/keydim_records.h"
#include "common/records/record.h"

namespace records {

namespace keydim3d {

struct Precision {
  static constexpr std::string_view name = "KEYDIM.TMP record 1";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 2> fields = {"IOPTDB", "IQUAD"};
  int ioptdb = 0;  // card 1.1 value 3
  int iquad = 0;   // mid-side node switch (card 2.1 value 4, above 1 taken as 1)
  template <class S> static auto tie(S& r) { return std::tie(r.ioptdb, r.iquad); }
  bool operator==(const Precision&) const = default;
};
struct Sides {
  static constexpr std::string_view name = "KEYDIM.TMP record 3";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 3> fields = {"NPAIR", "IEVAL", "NUMEST"};
  int npair = 0;   // tied node pairs (card 4.5.1)
  int ieval = 0;   // initial element values switch (card 5.6.3)
  int numest = 0;  // surface-traction records
  template <class S> static auto tie(S& r) { return std::tie(r.npair, r.ieval, r.numest); }
  bool operator==(const Sides&) const = default;
};
struct Histories {
  static constexpr std::string_view name = "KEYDIM.TMP record 5";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 4> fields = {"MDIS", "MCNF", "MVEL", "MACC"};
  int mdis = 0, mcnf = 0, mvel = 0, macc = 0;  // load-history sizes per block
  template <class S> static auto tie(S& r) { return std::tie(r.mdis, r.mcnf, r.mvel, r.macc); }
  bool operator==(const Histories&) const = default;
};
struct Transmitting {
  static constexpr std::string_view name = "KEYDIM.TMP record 6";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 2> fields = {"NODVIS", "NVISEL"};
  int nodvis = 0, nvisel = 0;  // transmitting-boundary nodes and faces
  template <class S> static auto tie(S& r) { return std::tie(r.nodvis, r.nvisel); }
  bool operator==(const Transmitting&) const = default;
};
struct Output {
  static constexpr std::string_view name = "KEYDIM.TMP record 7";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 3> fields = {"NELOUT", "NODOUT", "NTMOUT"};
  int nelout = 0, nodout = 0, ntmout = 0;  // output list lengths (card group 10)
  template <class S> static auto tie(S& r) { return std::tie(r.nelout, r.nodout, r.ntmout); }
  bool operator==(const Output&) const = default;
};

}  // namespace keydim3d

// Records 2 and 4 are the shared ones (keydim_records.h); the others hold
// the 3D cards' values under the 3D names. records::write and records::read
// (record.h) take the seven records in file order.
using KeyDim3D = keydim::SevenRecords<keydim3d::Precision, keydim3d::Sides, keydim3d::Histories, keydim3d::Transmitting,
                                       keydim3d::Output>;

}  // namespace records
