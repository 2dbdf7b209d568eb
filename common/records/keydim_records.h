// The records of KEYDIM.TMP that the families' files share: record 2, the
// model counts of every family, and record 4, the load-record counts of the
// 2D and 3D files (the PX file's record 4 holds its own loads); and the
// seven-record frame of the 2D and 3D files.
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "common/records/record.h"

namespace records::keydim {

struct Mesh {
  static constexpr std::string_view name = "KEYDIM.TMP record 2";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 4> fields = {"NUMNP", "NCONT", "NBEAM", "NTRUSS"};
  int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0;  // cards 4.1, 5.1, 6.1, 7.1
  template <class S> static auto tie(S& r) { return std::tie(r.numnp, r.ncont, r.nbeam, r.ntruss); }
  bool operator==(const Mesh&) const = default;
};

struct Loads {
  static constexpr std::string_view name = "KEYDIM.TMP record 4";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 5> fields = {"NDIS", "NCNF", "NVEL", "NIVL", "NACC"};
  int ndis = 0, ncnf = 0, nvel = 0, nivl = 0, nacc = 0;  // load records per block
  template <class S> static auto tie(S& r) { return std::tie(r.ndis, r.ncnf, r.nvel, r.nivl, r.nacc); }
  bool operator==(const Loads&) const = default;
};

// KEYDIM.TMP of the 2D and 3D families: seven records, of which 2 and 4 are
// the shared ones; P, S, H, T and O are the family's records 1, 3, 5, 6 and 7.
template <class P, class S, class H, class T, class O>
struct SevenRecords {
  using Precision = P;
  using Mesh = keydim::Mesh;
  using Sides = S;
  using Loads = keydim::Loads;
  using Histories = H;
  using Transmitting = T;
  using Output = O;

  Precision precision;
  Mesh mesh;
  Sides sides;
  Loads loads;
  Histories histories;
  Transmitting transmitting;
  Output output;
  // The seven records in file order.
  template <class X>
  static auto records(X& k) {
    return std::tie(k.precision, k.mesh, k.sides, k.loads, k.histories, k.transmitting, k.output);
  }
  bool operator==(const SevenRecords&) const = default;
};

}  // namespace records::keydim
