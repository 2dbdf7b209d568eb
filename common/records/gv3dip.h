// GV3DIP.DAT, the solver input of the 3D family: the record layouts the
// pre-processor writes and the 3D solver reads, in file order. Control
// records 1 to 22 come first (records 12 to 14, the time-step and range
// tables, are written by the shared table writers WNDT, WRANGE, WKRANG),
// then the node section after GRUV_NODE, the element sections after
// GRUV_ELEM, the material blocks (copied from the material scratch file),
// the initial element values, the renumbering list after GRUV_JNTE, the load
// and boundary blocks (each a title line, its records and, for the blocks
// with load histories, the histories each followed by an end-of-load line)
// and the end record.
//
// Each struct is one record: records::write(unit, r) writes it with its
// FORMAT (I5 fields widened to I11 when a value does not fit), and
// records::read(unit, r) / records::read<R>(unit) read it back as the solver
// does (list-directed; text lines with their FORMAT).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "common/records/record.h"

namespace records::gv3dip {

// ---------------------------------------------------------------- control records

struct Precision {
  static constexpr std::string_view name = "GV3DIP.DAT control record 1";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 4> fields = {"IBATCH", "IVAL2", "IOPTDB", "IMASDB"};
  int ibatch = 0;  // card 1.1 value 1
  int ival2 = 0;  // card 1.1 value 2
  int ioptdb = 0;  // 1 when card 1.1 value 3 is 1 or more, else as given
  int imasdb = 0;  // card 1.1 value 3 as given
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ibatch, r.ival2, r.ioptdb, r.imasdb);
  }
  bool operator==(const Precision&) const = default;
};

// Title line; read with its FORMAT (the solver keeps its first 49 characters).
struct Title {
  static constexpr std::string_view name = "GV3DIP.DAT title record (control records 2 and 3)";
  static constexpr std::string_view format = "(A60)";
  static constexpr std::array<std::string_view, 1> fields = {"TITLE"};
  std::string title;  // 60 characters
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.title);
  }
  bool operator==(const Title&) const = default;
};

struct Analysis {
  static constexpr std::string_view name = "GV3DIP.DAT control record 4";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {
      "RUNCTL1", "RUNCTL2", "IANAL", "INISTR", "ISHAXS", "NLNR", "ICOMPG", "NSYM", "IDENS"
  };
  int runctl1 = 0;  // run-control word, written 1
  int runctl2 = 0;  // run-control word, written 3
  int ianal = 0;  // analysis code (an input 4 is written 3)
  int inistr = 0;  // initial element-data option 0..3
  int ishaxs = 0;  // shell-axes switch of the stress print
  int nlnr = 0;  // non-linearity switch
  int icompg = 0;  // compressible-grain switch, written 1
  int nsym = 0;  // storage and formulation switch
  int idens = 0;  // density switch
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.runctl1, r.runctl2, r.ianal, r.inistr, r.ishaxs, r.nlnr, r.icompg, r.nsym, r.idens);
  }
  bool operator==(const Analysis&) const = default;
};

struct Counts {
  static constexpr std::string_view name = "GV3DIP.DAT control record 5";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 8> fields = {
      "NIVEL", "IACTW", "NRAMP", "NACT", "NTRUSS", "NSWCL", "IRENUM", "NODVIS"
  };
  int nivel = 0;  // initial-velocity records
  int iactw = 0;  // element switch of the element reader
  int nramp = 0;  // ramp cycles of the initial load
  int nact = 0;  // element-activity records
  int ntruss = 0;
  int nswcl = 0;  // step of the stage switch, 0 none
  int irenum = 0;  // 1: the node renumbering list follows the elements
  int nodvis = 0;  // transmitting-boundary node records
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nivel, r.iactw, r.nramp, r.nact, r.ntruss, r.nswcl, r.irenum, r.nodvis);
  }
  bool operator==(const Counts&) const = default;
};

struct Sizes {
  static constexpr std::string_view name = "GV3DIP.DAT control record 6";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 8> fields = {
      "NBEAM", "NBACC", "NDTTAB", "IRANGE", "KRANGE", "NUMEST", "ISTW10", "NUMNPU"
  };
  int nbeam = 0;
  int nbacc = 0;  // base-acceleration records
  int ndttab = 0;  // rows of the time-step table
  int irange = 0;
  int krange = 0;
  int numest = 0;  // surface-traction records
  int istw10 = 0;  // state-word switch
  int numnpu = 0;  // the user's node count without mid-side nodes
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nbeam, r.nbacc, r.ndttab, r.irange, r.krange, r.numest, r.istw10, r.numnpu);
  }
  bool operator==(const Sizes&) const = default;
};

// Block switches: each > 0 makes its count record (16 to 19) and its block follow.
struct Blocks {
  static constexpr std::string_view name = "GV3DIP.DAT control record 7";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 6> fields = {
      "NDISB", "NCONF", "NVELB", "NACCB", "IPRNT", "IEIGM"
  };
  int ndisb = 0;
  int nconf = 0;
  int nvelb = 0;
  int naccb = 0;
  int iprnt = 0;  // print switch
  int ieigm = 0;  // eigen solver
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ndisb, r.nconf, r.nvelb, r.naccb, r.iprnt, r.ieigm);
  }
  bool operator==(const Blocks&) const = default;
};

struct HalfSpace {
  static constexpr std::string_view name = "GV3DIP.DAT control record 8";
  static constexpr std::string_view format = "(I5,1X,5(E12.5,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"IELHPS", "EYB", "HSPV1", "HSPV2", "HSPV3"};
  int ielhps = 0;
  float eyb = 0;
  float hspv1 = 0;
  float hspv2 = 0;
  float hspv3 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ielhps, r.eyb, r.hspv1, r.hspv2, r.hspv3);
  }
  bool operator==(const HalfSpace&) const = default;
};

// Present when NRAMP is non-zero.
struct Gravity {
  static constexpr std::string_view name = "GV3DIP.DAT control record 9";
  static constexpr std::string_view format = "(I5,1X,3(E12.5,1X),3(I5,1X))";
  static constexpr std::array<std::string_view, 7> fields = {
      "IGRAV", "GX", "GY", "GZ", "LHGX", "LHGY", "LHGZ"
  };
  int igrav = 0;
  float gx = 0;
  float gy = 0;
  float gz = 0;
  int lhgx = 0;
  int lhgy = 0;
  int lhgz = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.igrav, r.gx, r.gy, r.gz, r.lhgx, r.lhgy, r.lhgz);
  }
  bool operator==(const Gravity&) const = default;
};

// Elevation factor of one gravity component (present when its history number is 1 or more).
struct ElevationFactor {
  static constexpr std::string_view name = "GV3DIP.DAT control record 9a, 9b or 9c";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"FACTOR"};
  std::array<float, 6> factor{};  // below y1, at y1, at y2, above y2, y1, y2
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.factor);
  }
  bool operator==(const ElevationFactor&) const = default;
};

// Stage switch (present when NSWCL >= 1).
struct Stage {
  static constexpr std::string_view name = "GV3DIP.DAT control record 10";
  static constexpr std::string_view format = "(3(I5,1X),5(E12.5,1X))";
  static constexpr std::array<std::string_view, 4> fields = {"IRFNEW", "NTCNEW", "NSYNEW", "DTNEW"};
  int irfnew = 0;
  int ntcnew = 0;
  int nsynew = 0;
  float dtnew = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.irfnew, r.ntcnew, r.nsynew, r.dtnew);
  }
  bool operator==(const Stage&) const = default;
};

// The nine values of card 3.3.2-2 (present when NSWCL >= 1).
struct StageIntegration {
  static constexpr std::string_view name = "GV3DIP.DAT control record 10a";
  static constexpr std::string_view format = "(8(E12.5,1X),3(I5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {
      "THNEW", "BTNEW", "GMNEW", "CV1NEW", "CV2NEW", "FREQ1", "FREQ3", "RDNEW", "NMDNEW"
  };
  float thnew = 0;
  float btnew = 0;
  float gmnew = 0;
  float cv1new = 0;
  float cv2new = 0;
  float freq1 = 0;
  float freq3 = 0;
  float rdnew = 0;
  int nmdnew = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.thnew, r.btnew, r.gmnew, r.cv1new, r.cv2new, r.freq1, r.freq3, r.rdnew, r.nmdnew);
  }
  bool operator==(const StageIntegration&) const = default;
};

struct Steps {
  static constexpr std::string_view name = "GV3DIP.DAT control record 11";
  static constexpr std::string_view format = "(I5,1X,E12.5,1X,3(I5,1X),4(E12.5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {
      "NSTEP", "DT", "IREFRM", "ITMAX", "ICONV", "TOLER", "XSCALE", "PATM", "RELAXF"
  };
  int nstep = 0;
  float dt = 0;
  int irefrm = 0;
  int itmax = 0;
  int iconv = 0;
  float toler = 0;
  float xscale = 0;
  float patm = 0;
  float relaxf = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nstep, r.dt, r.irefrm, r.itmax, r.iconv, r.toler, r.xscale, r.patm, r.relaxf);
  }
  bool operator==(const Steps&) const = default;
};

struct ModelSizes {
  static constexpr std::string_view name = "GV3DIP.DAT control record 15";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {
      "NUMNP", "NCONT", "NMATS", "NMATD", "NPTEL", "NPROPL", "NSKEW", "NTEMP", "NPAIR"
  };
  int numnp = 0;  // nodes, mid-side nodes included
  int ncont = 0;
  int nmats = 0;
  int nmatd = 0;
  int nptel = 0;  // 30, or 110 with a MODELNO 21 set
  int npropl = 0;  // 133
  int nskew = 0;  // 0
  int ntemp = 0;
  int npair = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.numnp, r.ncont, r.nmats, r.nmatd, r.nptel, r.npropl, r.nskew, r.ntemp, r.npair);
  }
  bool operator==(const ModelSizes&) const = default;
};

// Count record of the specified-displacement block (present when NDISB >= 1).
struct DisplacementCount {
  static constexpr std::string_view name = "GV3DIP.DAT control record 16";
  static constexpr std::string_view format = "(3(I5,1X),5(E12.5,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"COUNT", "NUMLH", "NUMSP", "F1", "F2"};
  int count = 0;  // records of the block
  int numlh = 0;  // load histories
  int numsp = 0;  // points per history
  float f1 = 0;
  float f2 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.count, r.numlh, r.numsp, r.f1, r.f2);
  }
  bool operator==(const DisplacementCount&) const = default;
};

// Count record of the force, velocity or base-acceleration block.
struct HistoryCount {
  static constexpr std::string_view name = "GV3DIP.DAT control record 17, 18 or 19";
  static constexpr std::string_view format = "(4(I5,1X),E12.5,1X,I5,1X,3(E12.5,1X))";
  static constexpr std::array<std::string_view, 8> fields = {
      "COUNT", "NUMLH", "NUMSP", "ITLIST", "HDT", "IFUNC", "F1", "F2"
  };
  int count = 0;  // records of the block
  int numlh = 0;  // load histories
  int numsp = 0;  // points per history
  int itlist = 0;  // 1 one time list, 2 one per history
  float hdt = 0;
  int ifunc = 0;  // analytic histories
  float f1 = 0;
  float f2 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.count, r.numlh, r.numsp, r.itlist, r.hdt, r.ifunc, r.f1, r.f2);
  }
  bool operator==(const HistoryCount&) const = default;
};

struct TimeCount {
  static constexpr std::string_view name = "GV3DIP.DAT control record 20";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"NTIME"};
  int ntime = 0;  // output times
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ntime);
  }
  bool operator==(const TimeCount&) const = default;
};

// Output times (present when NTIME >= 1); size timlst before a read.
struct OutputTimes {
  static constexpr std::string_view name = "GV3DIP.DAT control record 20a";
  static constexpr std::string_view format = "(6(1X,E13.6))";
  static constexpr std::array<std::string_view, 1> fields = {"TIMLST"};
  std::vector<float> timlst;  // sorted, 6 to a line
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.timlst);
  }
  bool operator==(const OutputTimes&) const = default;
};

struct HistoryLists {
  static constexpr std::string_view name = "GV3DIP.DAT control record 21";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 3> fields = {"NTHEL", "NTHND", "NTHINT"};
  int nthel = 0;
  int nthnd = 0;
  int nthint = 0;  // history-record interval in steps
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nthel, r.nthnd, r.nthint);
  }
  bool operator==(const HistoryLists&) const = default;
};

// Element (21a, NTHEL >= 1) or node (21b, NTHND >= 1) history list; size list before a read.
struct NumberList {
  static constexpr std::string_view name = "GV3DIP.DAT control record 21a or 21b";
  static constexpr std::string_view format = "(10(1X,I5))";
  static constexpr std::array<std::string_view, 1> fields = {"LIST"};
  std::vector<int> list;  // sorted, 10 to a line
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.list);
  }
  bool operator==(const NumberList&) const = default;
};

struct Integration {
  static constexpr std::string_view name = "GV3DIP.DAT control record 22";
  static constexpr std::string_view format = "(8(E12.5,1X),3(I5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {
      "THETA", "BETA", "GAMMA", "CVIS1", "CVIS2", "FREQ1", "FREQ3", "RDAMP", "NMODE"
  };
  float theta = 0;
  float beta = 0;
  float gamma = 0;
  float cvis1 = 0;
  float cvis2 = 0;
  float freq1 = 0;
  float freq3 = 0;
  float rdamp = 0;
  int nmode = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.theta, r.beta, r.gamma, r.cvis1, r.cvis2, r.freq1, r.freq3, r.rdamp, r.nmode);
  }
  bool operator==(const Integration&) const = default;
};

// ---------------------------------------------------------------- node section

// Marker line; read as text (the solver does not compare it).
struct Marker {
  static constexpr std::string_view name = "GV3DIP.DAT marker line";
  static constexpr std::string_view format = "(1A)";
  static constexpr std::array<std::string_view, 1> fields = {"TEXT"};
  std::string text;  // GRUV_NODE, GRUV_ELEM or GRUV_JNTE
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.text);
  }
  bool operator==(const Marker&) const = default;
};

// Node record: float coordinates when IOPTDB = 0, double otherwise.
template <class Real>
struct Node {
  static constexpr std::string_view name = "GV3DIP.DAT node record";
  static constexpr std::string_view format =
      std::is_same_v<Real, float> ? "(I6,12I3,1X,3(E14.7,1X),2I6)" : "(I6,12I3,1X,3(E20.13,1X),2I6)";
  static constexpr std::array<std::string_view, 5> fields = {"N", "CODES", "X", "Y", "Z"};
  int n = 0;  // node number (new number with IRENUM = 1)
  std::array<int, 12> codes{};  // boundary codes
  Real x = 0;
  Real y = 0;
  Real z = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n, r.codes, r.x, r.y, r.z);
  }
  bool operator==(const Node&) const = default;
};

struct CodeChanges {
  static constexpr std::string_view name = "GV3DIP.DAT code-change head";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"NCHG", "NCHCYC"};
  int nchg = 0;  // change records that follow (the total node count with mid-side nodes)
  int nchcyc = 0;  // step at which they apply
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nchg, r.nchcyc);
  }
  bool operator==(const CodeChanges&) const = default;
};

// One changed node (also the node records of NewBcode.Tmp).
struct NodeCodes {
  static constexpr std::string_view name = "GV3DIP.DAT code-change record";
  static constexpr std::string_view format = "(I6,12I3)";
  static constexpr std::array<std::string_view, 2> fields = {"N", "CODES"};
  int n = 0;  // node number
  std::array<int, 12> codes{};  // new codes
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n, r.codes);
  }
  bool operator==(const NodeCodes&) const = default;
};

struct TiedPair {
  static constexpr std::string_view name = "GV3DIP.DAT tied node pair";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"NODE_A", "NODE_B"};
  int node_a = 0;
  int node_b = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.node_a, r.node_b);
  }
  bool operator==(const TiedPair&) const = default;
};

// Surface traction, every value a real (NUMEST records).
struct Traction {
  static constexpr std::string_view name = "GV3DIP.DAT surface-traction record";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 8> fields = {"NEL", "KP", "KH", "KD", "A0", "A1", "A2", "A3"};
  float nel = 0;
  float kp = 0;
  float kh = 0;
  float kd = 0;
  float a0 = 0;
  float a1 = 0;
  float a2 = 0;
  float a3 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.kp, r.kh, r.kd, r.a0, r.a1, r.a2, r.a3);
  }
  bool operator==(const Traction&) const = default;
};

// ---------------------------------------------------------------- element sections

struct Continuum {
  static constexpr std::string_view name = "GV3DIP.DAT continuum element record";
  static constexpr std::string_view format = "(18(I5,1X),4(E12.5,1X))";
  static constexpr std::array<std::string_view, 10> fields = {
      "NEL", "MATC", "KS", "KF", "INTR", "INTS", "INTT", "NODES", "TB", "TBJWL"
  };
  int nel = 0;  // negative: inactive, every other value 0
  int matc = 0;
  int ks = 0;
  int kf = 0;
  int intr = 0;
  int ints = 0;
  int intt = 0;
  std::array<int, 8> nodes{};  // I1..I8
  std::array<int, 3> tb{};  // transmitting-boundary words
  float tbjwl = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.matc, r.ks, r.kf, r.intr, r.ints, r.intt, r.nodes, r.tb, r.tbjwl);
  }
  bool operator==(const Continuum&) const = default;
};

// The 12 mid-side nodes of a continuum element (after each one when IQUAD = 1 and NUMMP >= 1).
struct MidsideNodes {
  static constexpr std::string_view name = "GV3DIP.DAT mid-side node record";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"NODES"};
  std::array<int, 12> nodes{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nodes);
  }
  bool operator==(const MidsideNodes&) const = default;
};

struct Beam {
  static constexpr std::string_view name = "GV3DIP.DAT beam element record";
  static constexpr std::string_view format = "(1X,4(I5,1X),8(E11.4,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"NEL", "I", "J", "K", "SECT"};
  int nel = 0;  // negative: inactive
  int i = 0;
  int j = 0;
  int k = 0;  // orientation node
  std::array<float, 8> sect{};  // section words 1..8
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.i, r.j, r.k, r.sect);
  }
  bool operator==(const Beam&) const = default;
};

struct BeamSection {
  static constexpr std::string_view name = "GV3DIP.DAT beam section record";
  static constexpr std::string_view format = "(1X,24X,6(E11.4,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"SECT"};
  std::array<float, 6> sect{};  // section words 9..14
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.sect);
  }
  bool operator==(const BeamSection&) const = default;
};

struct Truss {
  static constexpr std::string_view name = "GV3DIP.DAT truss element record";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 6> fields = {"NEL", "I", "J", "ITROPT", "ME", "MS"};
  int nel = 0;  // negative: inactive
  int i = 0;
  int j = 0;
  int itropt = 0;  // truss option code
  int me = 0;
  int ms = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.i, r.j, r.itropt, r.me, r.ms);
  }
  bool operator==(const Truss&) const = default;
};

struct TrussProperties {
  static constexpr std::string_view name = "GV3DIP.DAT truss record 2";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 6> fields = {"A", "WL", "RHO", "E", "STRSI", "DAMP"};
  float a = 0;
  float wl = 0;
  float rho = 0;
  float e = 0;
  float strsi = 0;
  float damp = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.a, r.wl, r.rho, r.e, r.strsi, r.damp);
  }
  bool operator==(const TrussProperties&) const = default;
};

struct TrussStrength {
  static constexpr std::string_view name = "GV3DIP.DAT truss record 3";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"SIGYC", "SIGYT", "EPSILONF", "I", "YMAX"};
  float sigyc = 0;
  float sigyt = 0;
  float epsilonf = 0;
  float inertia = 0;
  float ymax = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.sigyc, r.sigyt, r.epsilonf, r.inertia, r.ymax);
  }
  bool operator==(const TrussStrength&) const = default;
};

struct TrussSlip {
  static constexpr std::string_view name = "GV3DIP.DAT truss record 4";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 6> fields = {
      "KSLIP", "CMAX", "CRES", "UMAX", "URES", "DSLIP"
  };
  float kslip = 0;
  float cmax = 0;
  float cres = 0;
  float umax = 0;
  float ures = 0;
  float dslip = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.kslip, r.cmax, r.cres, r.umax, r.ures, r.dslip);
  }
  bool operator==(const TrussSlip&) const = default;
};

// Parent I or J of an active truss: 21 values on three lines.
struct TrussParent {
  static constexpr std::string_view name = "GV3DIP.DAT truss parent record";
  static constexpr std::string_view format = "(10(1X,I6))";
  static constexpr std::array<std::string_view, 2> fields = {"NELP", "NODES"};
  int nelp = 0;  // parent element, < 1 none
  std::array<int, 20> nodes{};  // its 8 corner and 12 mid-side nodes
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nelp, r.nodes);
  }
  bool operator==(const TrussParent&) const = default;
};

struct Activity {
  static constexpr std::string_view name = "GV3DIP.DAT element-activity record";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 3> fields = {"NEL", "NAC", "NDAC"};
  int nel = 0;
  int nac = 0;
  int ndac = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.nac, r.ndac);
  }
  bool operator==(const Activity&) const = default;
};

struct InitialState {
  static constexpr std::string_view name = "GV3DIP.DAT initial element record (three values)";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 3> values{};  // the element's SS.TMP record
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const InitialState&) const = default;
};

struct InitialValue {
  static constexpr std::string_view name = "GV3DIP.DAT initial element record (one value)";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"ELVAL"};
  float elval = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.elval);
  }
  bool operator==(const InitialValue&) const = default;
};

// After GRUV_JNTE (IRENUM = 1); size newnum before a read.
struct Renumbering {
  static constexpr std::string_view name = "GV3DIP.DAT node renumbering list";
  static constexpr std::string_view format = "(10(1X,I6))";
  static constexpr std::array<std::string_view, 1> fields = {"NEWNUM"};
  std::vector<int> newnum;  // new number of every old node 1..n
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.newnum);
  }
  bool operator==(const Renumbering&) const = default;
};

// ---------------------------------------------------------------- load and boundary blocks

// Title line of a load or boundary block, written list-directed; read back
// as the text after the leading blank.
struct BlockTitle {
  static constexpr std::string_view name = "GV3DIP.DAT block title";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 1> fields = {"TITLE"};
  std::string title;  // e.g. " SPECIFIED DISPLACEMENT "
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.title);
  }
  static void read_record(int unit, BlockTitle& r) {
    const std::string line = fio::read_record(unit);
    r.title = line.empty() ? std::string() : line.substr(1);
  }
  bool operator==(const BlockTitle&) const = default;
};

// A record of the displacement, force or velocity block.
struct LoadRecord {
  static constexpr std::string_view name = "GV3DIP.DAT load record";
  static constexpr std::string_view format = "(3(I5,1X),5(E12.5,1X))";
  static constexpr std::array<std::string_view, 4> fields = {"NODE", "IDOF", "LHNO", "VALUE"};
  int node = 0;  // through the renumbering
  int idof = 0;
  int lhno = 0;  // load history
  float value = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.node, r.idof, r.lhno, r.value);
  }
  bool operator==(const LoadRecord&) const = default;
};

// A record of the initial-velocity or transmitting-boundary block.
struct NodeValue {
  static constexpr std::string_view name = "GV3DIP.DAT node value record";
  static constexpr std::string_view format = "(2(I5,1X),5(E12.5,1X))";
  static constexpr std::array<std::string_view, 3> fields = {"NODE", "IDOF", "VALUE"};
  int node = 0;  // through the renumbering
  int idof = 0;
  float value = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.node, r.idof, r.value);
  }
  bool operator==(const NodeValue&) const = default;
};

struct BaseAcceleration {
  static constexpr std::string_view name = "GV3DIP.DAT base-acceleration record";
  static constexpr std::string_view format = "(2(I5,1X),5(E12.5,1X))";
  static constexpr std::array<std::string_view, 3> fields = {"IDOF", "LHNO", "VALUE"};
  int idof = 0;
  int lhno = 0;  // load history
  float value = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.idof, r.lhno, r.value);
  }
  bool operator==(const BaseAcceleration&) const = default;
};

// The times or the values of one load history; size values before a read.
struct HistoryValues {
  static constexpr std::string_view name = "GV3DIP.DAT load-history list";
  static constexpr std::string_view format = "(7(1X,E14.7))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::vector<float> values;  // NUMSP times or values, 7 to a line
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const HistoryValues&) const = default;
};

struct HistoryFunction {
  static constexpr std::string_view name = "GV3DIP.DAT analytic load history";
  static constexpr std::string_view format = "(I5,1X,5(E12.5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"KIND", "PARAMS"};
  int kind = 0;  // function kind
  std::array<float, 5> params{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.kind, r.params);
  }
  bool operator==(const HistoryFunction&) const = default;
};

// The line after each load history, list-directed; read back as text, the
// number from after the colon.
struct EndOfLoad {
  static constexpr std::string_view name = "GV3DIP.DAT end-of-load line";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 2> fields = {"LABEL", "NUMBER"};
  std::string label = " END OF LOAD NO : ";
  int number = 0;  // the load history
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.label, r.number);
  }
  static void read_record(int unit, EndOfLoad& r) {
    const std::string line = fio::read_record(unit);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
      throw fio::DataError("no END OF LOAD line: " + line, unit, fio::file_name(unit), 0);
    r.label = line.substr(1, colon + 1);  // after the leading blank, through the blank after ':'
    fio::liread(std::string_view(line).substr(colon + 1), r.number);
  }
  bool operator==(const EndOfLoad&) const = default;
};

// The last record of the file.
struct EndRecord {
  static constexpr std::string_view name = "GV3DIP.DAT end record";
  static constexpr std::string_view format = LIST;
  static constexpr std::array<std::string_view, 1> fields = {"ZERO"};
  int zero = 0;  // 0
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.zero);
  }
  bool operator==(const EndRecord&) const = default;
};

}  // namespace records::gv3dip
