// KEYDIM.TMP of the PX family: the model dimensions the PX checker leaves
// for the PX pre-processor, which sizes its work arrays from them. Five
// list-directed records of integers (1, 4, 4, 3 and 3 values).
#pragma once

#include <array>
#include <string_view>
#include <tuple>

#include "common/records/keydim_records.h"
#include "common/records/record.h"

namespace records {

// Record 2 is the shared one (keydim_records.h); the others are the PX
// family's own. records::write and records::read (record.h) take the five
// records in file order.
struct KeyDimPX {
  struct Switch {
    static constexpr std::string_view name = "KEYDIM.TMP record 1";
    static constexpr std::string_view format = LIST;
    static constexpr std::array<std::string_view, 1> fields = {"ISWITCH"};
    int iswitch = 0;  // always 0 in the PX family (the node-storage switch of the others)
    template <class S> static auto tie(S& r) { return std::tie(r.iswitch); }
    bool operator==(const Switch&) const = default;
  };
  using Mesh = keydim::Mesh;
  struct Activity {
    static constexpr std::string_view name = "KEYDIM.TMP record 3";
    static constexpr std::string_view format = LIST;
    static constexpr std::array<std::string_view, 4> fields = {"NUMEST", "NFAD", "MAXMCH", "MAXSTM"};
    int numest = 0;  // surface tractions, card 5.5.1 (0 when not read)
    int nfad = 0;    // activity records, card 8.1
    int maxmch = 0;  // largest change-history number MCHNO (0 without histories)
    int maxstm = 1;  // largest history length NSTMCH (at least 1)
    template <class S> static auto tie(S& r) { return std::tie(r.numest, r.nfad, r.maxmch, r.maxstm); }
    bool operator==(const Activity&) const = default;
  };
  struct Loads {
    static constexpr std::string_view name = "KEYDIM.TMP record 4";
    static constexpr std::string_view format = LIST;
    static constexpr std::array<std::string_view, 3> fields = {"NLOAD", "NUMLH", "NUMSP"};
    int nload = 0, numlh = 0, numsp = 0;  // card 10.1 and 10.3 (0 and 0 without loads)
    template <class S> static auto tie(S& r) { return std::tie(r.nload, r.numlh, r.numsp); }
    bool operator==(const Loads&) const = default;
  };
  struct Output {
    static constexpr std::string_view name = "KEYDIM.TMP record 5";
    static constexpr std::string_view format = LIST;
    static constexpr std::array<std::string_view, 3> fields = {"NHPEL", "NHPMT", "NTIME"};
    int nhpel = 0, nhpmt = 0, ntime = 0;  // output list lengths, cards 10.5.1 to 10.7.1
    template <class S> static auto tie(S& r) { return std::tie(r.nhpel, r.nhpmt, r.ntime); }
    bool operator==(const Output&) const = default;
  };

  Switch sw;
  Mesh mesh;
  Activity activity;
  Loads loads;
  Output output;

  // The five records in file order.
  template <class S>
  static auto records(S& k) {
    return std::tie(k.sw, k.mesh, k.activity, k.loads, k.output);
  }
  bool operator==(const KeyDimPX&) const = default;
};

}  // namespace records
