// GV2DIP.DAT, the solver input of the 2D family: the record layouts the
// 2D pre-processor writes and the 2D solver reads, in file order. Sections:
// A control records (A1 to A30; A10 the beam tables, A17 to A19 the tables of
// the shared writers WNDT, WRANGE, WKRANG), B nodes after GRUV_NODE, C
// elements (surface tractions, GRUV_ELEM and the continuum records, beams B1
// to B5, trusses T1 to T6, element sides, activity), D material blocks
// (copied from the material scratch file; the head record is MaterialHead)
// and initial states, E the renumbering list after GRUV_JNTE, F the load
// blocks, G the end record.
//
// Each struct is one record: records::write(unit, r) writes it with its
// FORMAT (I5 fields widened to I11 when a value does not fit) and
// records::read(unit, r) reads it back as the solver does (list-directed;
// text lines with their FORMAT). Records whose layout the two solver input
// files share are the gv3dip ones.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "common/records/gv3dip.h"
#include "common/records/record.h"

namespace records::gv2dip {

// Shared with GV3DIP.DAT: the title lines, marker lines, the truss records T2
// to T4, the activity records, load-block titles, load and node-value
// records, base-acceleration records, history lists, analytic histories,
// end-of-load lines and the end record.
using gv3dip::Activity;
using gv3dip::BaseAcceleration;
using gv3dip::BlockTitle;
using gv3dip::EndOfLoad;
using gv3dip::EndRecord;
using gv3dip::HistoryFunction;
using gv3dip::HistoryValues;
using gv3dip::LoadRecord;
using gv3dip::Marker;
using gv3dip::NodeValue;
using gv3dip::Title;
using gv3dip::TrussProperties;  // T2
using gv3dip::TrussSlip;        // T4
using gv3dip::TrussStrength;    // T3

struct Precision {
  static constexpr std::string_view name = "GV2DIP.DAT control record A1";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 4> fields = {"IBATCH", "IVAL2", "IOPTDB", "IMASS"};
  int ibatch = 0;  // card 1.1 value 1
  int ival2 = 0;  // card 1.1 value 2
  int ioptdb = 0;  // 1 when card 1.1 value 3 is 1 or more
  int imass = 0;  // card 1.1 value 3 as given
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ibatch, r.ival2, r.ioptdb, r.imass);
  }
  bool operator==(const Precision&) const = default;
};

struct Analysis {
  static constexpr std::string_view name = "GV2DIP.DAT control record A4";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {"W1", "W2", "IANAL", "ISTRIN", "ISTYP", "NLNR", "ICOMPG", "NSYM", "IUPDG"};
  int w1 = 0;  // written 1
  int w2 = 0;  // written 3
  int ianal = 0;  // KANAL, 4 written 3
  int istrin = 0;  // initial state: 1 stresses and pore pressures, 2 stresses, 3 pore pressures
  int istyp = 0;  // analysis-type code from card 5.2
  int nlnr = 0;
  int icompg = 0;  // grain-compressibility switch, written 1
  int nsym = 0;
  int iupdg = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.w1, r.w2, r.ianal, r.istrin, r.istyp, r.nlnr, r.icompg, r.nsym, r.iupdg);
  }
  bool operator==(const Analysis&) const = default;
};

struct Counts {
  static constexpr std::string_view name = "GV2DIP.DAT control record A5";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 8> fields = {"NINVEL", "INTSW", "NRAMP", "NACT", "NTRUSS", "ISWCYC", "IJNTE", "NODVIS"};
  int ninvel = 0;  // initial-velocity records
  int intsw = 0;  // 0 when card 5.2 value 2 is not 0, else 1
  int nramp = 0;
  int nact = 0;  // activity records
  int ntruss = 0;  // truss range
  int iswcyc = 0;  // stage-switch cycle, 0 none
  int ijnte = 0;  // 1: GRUV_JNTE follows
  int nodvis = 0;  // transmitting-boundary records
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ninvel, r.intsw, r.nramp, r.nact, r.ntruss, r.iswcyc, r.ijnte, r.nodvis);
  }
  bool operator==(const Counts&) const = default;
};

struct Sizes {
  static constexpr std::string_view name = "GV2DIP.DAT control record A6";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 8> fields = {"NBEAM", "NACC", "NTSTEP", "IRNGOP", "KRNGOP", "NUMEST", "ISTR5", "NUMNP0"};
  int nbeam = 0;  // beam range
  int nacc = 0;  // base-acceleration records
  int ntstep = 0;  // time-step table entries
  int irngop = 0;
  int krngop = 0;
  int numest = 0;  // surface-traction rows
  int istr5 = 0;  // card 5.2 value 3
  int numnp0 = 0;  // largest node number of the node cards
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nbeam, r.nacc, r.ntstep, r.irngop, r.krngop, r.numest, r.istr5, r.numnp0);
  }
  bool operator==(const Sizes&) const = default;
};

// Block switches: each > 0 makes its head record (A21 to A24) and its block follow.
struct Blocks {
  static constexpr std::string_view name = "GV2DIP.DAT control record A7";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 6> fields = {"IDISB", "ICONF", "IVELB", "IBACC", "IPRSW", "IEIGM"};
  int idisb = 0;
  int iconf = 0;
  int ivelb = 0;
  int ibacc = 0;
  int iprsw = 0;
  int ieigm = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.idisb, r.iconf, r.ivelb, r.ibacc, r.iprsw, r.ieigm);
  }
  bool operator==(const Blocks&) const = default;
};

struct HalfSpace {
  static constexpr std::string_view name = "GV2DIP.DAT control record A8";
  static constexpr std::string_view format = "(I5,1X,5(E12.5,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"IELHPS", "EYB", "RHO", "VP", "VS"};
  int ielhps = 0;
  float eyb = 0;
  float rho = 0;  // half-space mass density
  float vp = 0;  // compression-wave velocity
  float vs = 0;  // shear-wave velocity
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ielhps, r.eyb, r.rho, r.vp, r.vs);
  }
  bool operator==(const HalfSpace&) const = default;
};

// Present when NBEAM >= 1; A10 (the beam tables) follows.
struct BeamOptions {
  static constexpr std::string_view name = "GV2DIP.DAT control record A9";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 7> fields = {"IBFORM", "NBLT", "IBINT", "ISELT", "NBS1", "NBS2", "NBPG"};
  int ibform = 0;
  int nblt = 0;  // as fixed
  int ibint = 0;  // as BPOINT returns it
  int iselt = 0;
  int nbs1 = 0;  // beam materials
  int nbs2 = 0;  // beam materials
  int nbpg = 0;  // sections
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ibform, r.nblt, r.ibint, r.iselt, r.nbs1, r.nbs2, r.nbpg);
  }
  bool operator==(const BeamOptions&) const = default;
};

struct BeamMaterial {
  static constexpr std::string_view name = "GV2DIP.DAT beam material record (A10)";
  static constexpr std::string_view format = "(I5,7(1X,E11.4),/,5X,5(1X,E11.4))";
  static constexpr std::array<std::string_view, 2> fields = {"ROW", "WORDS"};
  int row = 0;
  std::array<float, 11> words{};  // words 1 to 11 of the row
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.row, r.words);
  }
  bool operator==(const BeamMaterial&) const = default;
};

struct BarCount {
  static constexpr std::string_view name = "GV2DIP.DAT bar-layer count (A10)";
  static constexpr std::string_view format = "(I5)";
  static constexpr std::array<std::string_view, 1> fields = {"N"};
  int n = 0;  // pairs that follow (0 is written 1)
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n);
  }
  bool operator==(const BarCount&) const = default;
};

struct BarPair {
  static constexpr std::string_view name = "GV2DIP.DAT bar-layer pair (A10)";
  static constexpr std::string_view format = "(2(1X,E11.4))";
  static constexpr std::array<std::string_view, 1> fields = {"PAIR"};
  std::array<float, 2> pair{};  // position, area
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.pair);
  }
  bool operator==(const BarPair&) const = default;
};

// Present when NRAMP is not 0; A12 (NRA >= 1) and A13 (NRB >= 1) follow.
struct BodyForce {
  static constexpr std::string_view name = "GV2DIP.DAT control record A11";
  static constexpr std::string_view format = "(I5,1X,2(E12.5,1X),3(I5,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"IRESET", "BF1", "BF2", "NRA", "NRB"};
  int ireset = 0;
  float bf1 = 0;
  float bf2 = 0;
  int nra = 0;
  int nrb = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ireset, r.bf1, r.bf2, r.nra, r.nrb);
  }
  bool operator==(const BodyForce&) const = default;
};

struct Variation {
  static constexpr std::string_view name = "GV2DIP.DAT variation table (A12, A13)";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"TABLE"};
  std::array<float, 6> table{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.table);
  }
  bool operator==(const Variation&) const = default;
};

// Present when ISWCYC >= 1, with A15.
struct StageSwitch {
  static constexpr std::string_view name = "GV2DIP.DAT control record A14";
  static constexpr std::string_view format = "(3(I5,1X),5(E12.5,1X))";
  static constexpr std::array<std::string_view, 4> fields = {"IREFRM", "IANAL", "NSYM", "DT"};
  int irefrm = 0;
  int ianal = 0;
  int nsym = 0;
  float dt = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.irefrm, r.ianal, r.nsym, r.dt);
  }
  bool operator==(const StageSwitch&) const = default;
};

struct Integration {
  static constexpr std::string_view name = "GV2DIP.DAT control record A15 or A30";
  static constexpr std::string_view format = "(8(E12.5,1X),3(I5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"VALUES", "NMODES"};
  std::array<float, 8> values{};  // THETA BETA GAMMA ALPHA4 ALPHA5 FREQ1 FREQ3 RD
  int nmodes = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values, r.nmodes);
  }
  bool operator==(const Integration&) const = default;
};

struct Steps {
  static constexpr std::string_view name = "GV2DIP.DAT control record A16";
  static constexpr std::string_view format = "(I5,1X,E12.5,1X,3(I5,1X),4(E12.5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {"NSTEP", "DT", "IREFRM", "ITMAX", "KCONV", "TOLER", "CSCALE", "PATM", "RELAXF"};
  int nstep = 0;
  float dt = 0;
  int irefrm = 0;
  int itmax = 0;
  int kconv = 0;
  float toler = 0;
  float cscale = 0;
  float patm = 0;
  float relaxf = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nstep, r.dt, r.irefrm, r.itmax, r.kconv, r.toler, r.cscale, r.patm, r.relaxf);
  }
  bool operator==(const Steps&) const = default;
};

struct ModelSizes {
  static constexpr std::string_view name = "GV2DIP.DAT control record A20";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 9> fields = {"NUMNP", "NCONT", "NTNC", "NMATD", "NSTRES", "NPROPL", "NSIDE", "ITEMP", "NTIE"};
  int numnp = 0;  // nodes with the mid-side nodes
  int ncont = 0;
  int ntnc = 0;  // material blocks
  int nmatd = 0;  // material columns
  int nstres = 0;  // 30, or 110 with the sand model
  int npropl = 0;  // 133
  int nside = 0;
  int itemp = 0;
  int ntie = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.numnp, r.ncont, r.ntnc, r.nmatd, r.nstres, r.npropl, r.nside, r.itemp, r.ntie);
  }
  bool operator==(const ModelSizes&) const = default;
};

// Present when IDISB >= 1.
struct DisplacementHead {
  static constexpr std::string_view name = "GV2DIP.DAT control record A21";
  static constexpr std::string_view format = "(3(I5,1X),5(E12.5,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"NDISB", "NHDIS", "NPDIS", "TSDIS", "TFDIS"};
  int ndisb = 0;
  int nhdis = 0;
  int npdis = 0;
  float tsdis = 0;
  float tfdis = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.ndisb, r.nhdis, r.npdis, r.tsdis, r.tfdis);
  }
  bool operator==(const DisplacementHead&) const = default;
};

// Force, velocity and base-acceleration heads (present when ICONF, IVELB, IBACC >= 1).
struct HistoryHead {
  static constexpr std::string_view name = "GV2DIP.DAT control record A22, A23 or A24";
  static constexpr std::string_view format = "(4(I5,1X),E12.5,1X,I5,1X,3(E12.5,1X))";
  static constexpr std::array<std::string_view, 8> fields = {"N", "NH", "NP", "IT", "DT", "IF", "TS", "TF"};
  int n = 0;  // records
  int nh = 0;  // histories
  int np = 0;  // points per history
  int it = 0;  // time mode
  float dt = 0;
  int ifn = 0;  // analytic switch
  float ts = 0;
  float tf = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n, r.nh, r.np, r.it, r.dt, r.ifn, r.ts, r.tf);
  }
  bool operator==(const HistoryHead&) const = default;
};

struct Count {
  static constexpr std::string_view name = "GV2DIP.DAT count record (A25)";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"N"};
  int n = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n);
  }
  bool operator==(const Count&) const = default;
};

struct OutputTimes {
  static constexpr std::string_view name = "GV2DIP.DAT output times (A26)";
  static constexpr std::string_view format = "(5(1X,E13.6))";
  static constexpr std::array<std::string_view, 1> fields = {"TIMES"};
  std::vector<float> times{};  // NPRT times; size before a read
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.times);
  }
  bool operator==(const OutputTimes&) const = default;
};

struct HistoryLists {
  static constexpr std::string_view name = "GV2DIP.DAT control record A27";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 3> fields = {"NTHEL", "NTHND", "ITHINT"};
  int nthel = 0;
  int nthnd = 0;
  int ithint = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nthel, r.nthnd, r.ithint);
  }
  bool operator==(const HistoryLists&) const = default;
};

struct NumberList {
  static constexpr std::string_view name = "GV2DIP.DAT number list (A28, A29, GRUV_JNTE)";
  static constexpr std::string_view format = "(10(1X,I6))";
  static constexpr std::array<std::string_view, 1> fields = {"NUMBERS"};
  std::vector<int> numbers{};  // size before a read
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.numbers);
  }
  bool operator==(const NumberList&) const = default;
};

struct CodeChanges {
  static constexpr std::string_view name = "GV2DIP.DAT code-change head";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"NCHG", "KCHG"};
  int nchg = 0;
  int kchg = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nchg, r.kchg);
  }
  bool operator==(const CodeChanges&) const = default;
};

struct NodeCodes {
  static constexpr std::string_view name = "GV2DIP.DAT code-change record";
  static constexpr std::string_view format = "(I6,7I3)";
  static constexpr std::array<std::string_view, 2> fields = {"N", "CODES"};
  int n = 0;
  std::array<int, 7> codes{};  // ISX ISY IFX IFY IRZ IEX IEY
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n, r.codes);
  }
  bool operator==(const NodeCodes&) const = default;
};

struct TiedPair {
  static constexpr std::string_view name = "GV2DIP.DAT tied-node pair";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 2> fields = {"TIED", "MASTER"};
  int tied = 0;
  int master = 0;  // node whose equations it takes
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.tied, r.master);
  }
  bool operator==(const TiedPair&) const = default;
};

struct Traction {
  static constexpr std::string_view name = "GV2DIP.DAT surface-traction row";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"ROW"};
  std::array<float, 8> row{};  // NEL KP KH KD a0 a1 a2 0
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.row);
  }
  bool operator==(const Traction&) const = default;
};

struct Continuum {
  static constexpr std::string_view name = "GV2DIP.DAT continuum element record";
  static constexpr std::string_view format = "(17(I5,1X),4(E12.5,1X))";
  static constexpr std::array<std::string_view, 5> fields = {"NEL", "WORDS", "NODES", "SIDES", "TBJWL"};
  int nel = 0;  // negative for a placeholder
  std::array<int, 5> words{};  // MATC KS KF INTR INTS
  std::array<int, 8> nodes{};  // I1..I4 M5..M8
  std::array<int, 3> sides{};  // transmitting-boundary sides
  float tbjwl = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.words, r.nodes, r.sides, r.tbjwl);
  }
  bool operator==(const Continuum&) const = default;
};

struct BeamHead {
  static constexpr std::string_view name = "GV2DIP.DAT beam record B1";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 4> fields = {"NEL", "I", "J", "SECINT"};
  int nel = 0;
  int i = 0;
  int j = 0;
  std::array<int, 5> secint{};  // SECINT words 1 to 5
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.i, r.j, r.secint);
  }
  bool operator==(const BeamHead&) const = default;
};

struct BeamLayers {
  static constexpr std::string_view name = "GV2DIP.DAT beam record B2";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"SECINT"};
  std::array<int, 8> secint{};  // SECINT words 6 to 13
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.secint);
  }
  bool operator==(const BeamLayers&) const = default;
};

struct BeamReals {
  static constexpr std::string_view name = "GV2DIP.DAT beam record B3 or B5";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"WORDS"};
  std::array<float, 8> words{};  // SECREA words 3 to 10, or 11 to 18
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.words);
  }
  bool operator==(const BeamReals&) const = default;
};

struct BeamSection {
  static constexpr std::string_view name = "GV2DIP.DAT beam record B4";
  static constexpr std::string_view format = "(I5,1X,5(E12.5,1X))";
  static constexpr std::array<std::string_view, 6> fields = {"IV6", "V9", "X8", "EQV", "X11", "X12"};
  int iv6 = 0;  // SECREA word 1 as an integer
  float v9 = 0;  // SECREA word 2
  float x8 = 0;
  float eqv = 0;
  float x11 = 0;
  float x12 = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.iv6, r.v9, r.x8, r.eqv, r.x11, r.x12);
  }
  bool operator==(const BeamSection&) const = default;
};

struct TrussHead {
  static constexpr std::string_view name = "GV2DIP.DAT truss record T1";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 6> fields = {"NEL", "I", "J", "ICPL", "ME", "MS"};
  int nel = 0;
  int i = 0;
  int j = 0;
  int icpl = 0;  // truss coupling code
  int me = 0;
  int ms = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nel, r.i, r.j, r.icpl, r.me, r.ms);
  }
  bool operator==(const TrussHead&) const = default;
};

struct TrussParent {
  static constexpr std::string_view name = "GV2DIP.DAT truss record T5 or T6";
  static constexpr std::string_view format = "(10(1X,I6))";
  static constexpr std::array<std::string_view, 2> fields = {"NELP", "NODES"};
  int nelp = 0;
  std::array<int, 8> nodes{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.nelp, r.nodes);
  }
  bool operator==(const TrussParent&) const = default;
};

struct Side {
  static constexpr std::string_view name = "GV2DIP.DAT element-side record";
  static constexpr std::string_view format = "(20(I5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<int, 5> values{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const Side&) const = default;
};

struct InitialStress {
  static constexpr std::string_view name = "GV2DIP.DAT initial stresses of a continuum element";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUES"};
  std::array<float, 4> values{};
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.values);
  }
  bool operator==(const InitialStress&) const = default;
};

struct PorePressure {
  static constexpr std::string_view name = "GV2DIP.DAT initial pore pressure of a continuum element";
  static constexpr std::string_view format = "(10(E12.5,1X))";
  static constexpr std::array<std::string_view, 1> fields = {"VALUE"};
  float value = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.value);
  }
  bool operator==(const PorePressure&) const = default;
};

// Node record: float coordinates when IOPTDB = 0, double otherwise.
template <class Real>
struct Node {
  static constexpr std::string_view name = "GV2DIP.DAT node record";
  static constexpr std::string_view format =
      std::is_same_v<Real, float> ? "(I6,7I3,1X,2(E14.7,1X),2I6)" : "(I6,7I3,1X,2(E20.13,1X),2I6)";
  static constexpr std::array<std::string_view, 4> fields = {"N", "CODES", "X", "Y"};
  int n = 0;                   // node number (new number with IJNTE = 1)
  std::array<int, 7> codes{};  // ISX ISY IFX IFY IRZ IEX IEY
  Real x = 0;
  Real y = 0;
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.n, r.codes, r.x, r.y);
  }
  bool operator==(const Node&) const = default;
};

// Head record of a material block; the solver reads it formatted (15
// characters skipped, MATNO, one column, ICOPY).
struct MaterialHead {
  static constexpr std::string_view name = "GV2DIP.DAT material head record";
  static constexpr std::string_view format = "(' MATERIAL NO = ',I5,1X,I5)";
  static constexpr std::array<std::string_view, 2> fields = {"MATNO", "ICOPY"};
  int matno = 0;
  int icopy = 0;  // 0 a full set, else the source set of a copy
  template <class S>
  static auto tie(S& r) {
    return std::tie(r.matno, r.icopy);
  }
  static void read_record(int unit, MaterialHead& r) { fio::fread(unit, "(15X,I5,1X,I5)", r.matno, r.icopy); }
  bool operator==(const MaterialHead&) const = default;
};

// Words per material column and the state words of an integration point.
inline constexpr int NPROPL = 133;
inline constexpr int NSTRES = 30;
inline constexpr int NSTRES_SAND = 110;

}  // namespace records::gv2dip
