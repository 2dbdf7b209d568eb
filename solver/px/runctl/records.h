// The element records of the PX solver, word for word as they stand on the
// element-record file T9.TMP (and its copy T15.TMP), and the beam state
// record of the state files T10.TMP and T11.TMP. All words are 4 bytes;
// static asserts tie every field to its word number (1-based).
//
// The files are unformatted sequential: one record per element in element
// order, continuum records (60 words) first, then beams (54), then trusses
// (89). A reader skips a record by reading it with the length of its kind.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "runtime/fio/fio.h"

namespace solver::px {

// Byte offset of 1-based word w.
constexpr std::size_t word(int w) { return 4 * static_cast<std::size_t>(w - 1); }

// The continuum element record (joint elements included).
struct ELBUF {
  std::int32_t NEL;         // negative: element |NEL| without data
  std::int32_t NNODE;       // nonzero entries among the eight node positions
  std::int32_t MIDPOS[4];   // positions 5-8 of the mid-side nodes present; word 6 -1 for a triangle
  std::int32_t NODES[8];    // node numbers at positions 1-8 (0 absent)
  std::int32_t LM[16];      // x, y equation numbers of the present nodes in element order
  std::int32_t MATC;        // material row 1-50
  std::int32_t NSTPT;       // stress-point order (0 in the file becomes NINT)
  std::int32_t NINT;        // integration order
  float XY[16];             // XY(2,8): x, y of the present nodes in element order
  float THIC;               // thickness (0.0 in the file becomes 1.0)
  float DEN;                // unit weight; negative: a joint element
  float ITRC;               // first surface-traction row of the element, 0 none
  float YFXC, YFYC;         // depth values at the centroid
  std::int32_t unset[6];
};
static_assert(sizeof(ELBUF) == 4 * 60);
static_assert(offsetof(ELBUF, MIDPOS) == word(3));
static_assert(offsetof(ELBUF, NODES) == word(7));
static_assert(offsetof(ELBUF, LM) == word(15));
static_assert(offsetof(ELBUF, MATC) == word(31));
static_assert(offsetof(ELBUF, XY) == word(34));
static_assert(offsetof(ELBUF, THIC) == word(50));
static_assert(offsetof(ELBUF, ITRC) == word(52));
static_assert(offsetof(ELBUF, YFYC) == word(54));

// The beam element record.
struct BEAMRC {
  std::int32_t NELB;        // 0 or less: a beam without data
  std::int32_t NODEB[2];    // node I, node J
  std::int32_t LMB[9];      // equations: I (x, y, rotation), J (x, y, rotation), three internal (0)
  std::int32_t MSECB[4];    // PMB rows of zones 1-3, PMR row of the bars
  std::int32_t NBSETB;      // BARSET row of the bars
  std::int32_t NSTB;        // stations 2-5
  std::int32_t NLAYB[4];    // layers of zones 1-3, bars
  std::int32_t NDOFB;       // set by the beam pass
  std::int32_t KLAYB;       // section integration mode
  std::int32_t K9DOF;       // 0 six freedoms, other nine
  std::int32_t KRELB;       // end-release code
  float BLEN;
  float DEPB[3];
  float COSB, SINB;
  float WIDB[3];            // a width given as 0.0 is 1.0
  float XIB, YIB;
  float YTOPB, BARPB, WGTB;
  float XRB, YRB;           // reference point, 1e30 or more: not given
  float YFXB, YFYB;         // depth values at the mid-point
  float MCHB;               // history channel (an integer stored as a real)
  float SHFB;
  float SECB[7];
  float WSHIB;              // axisymmetric formulation: node I's share of the weight
};
static_assert(sizeof(BEAMRC) == 4 * 54);
static_assert(offsetof(BEAMRC, LMB) == word(4));
static_assert(offsetof(BEAMRC, MSECB) == word(13));
static_assert(offsetof(BEAMRC, NBSETB) == word(17));
static_assert(offsetof(BEAMRC, NLAYB) == word(19));
static_assert(offsetof(BEAMRC, NDOFB) == word(23));
static_assert(offsetof(BEAMRC, KRELB) == word(26));
static_assert(offsetof(BEAMRC, BLEN) == word(27));
static_assert(offsetof(BEAMRC, COSB) == word(31));
static_assert(offsetof(BEAMRC, WIDB) == word(33));
static_assert(offsetof(BEAMRC, XIB) == word(36));
static_assert(offsetof(BEAMRC, YTOPB) == word(38));
static_assert(offsetof(BEAMRC, WGTB) == word(40));
static_assert(offsetof(BEAMRC, XRB) == word(41));
static_assert(offsetof(BEAMRC, YFXB) == word(43));
static_assert(offsetof(BEAMRC, MCHB) == word(45));
static_assert(offsetof(BEAMRC, SECB) == word(47));
static_assert(offsetof(BEAMRC, WSHIB) == word(54));

// The beam state record. Arrays are column-major: FSB(value, fibre,
// station) of (5, 50, 5) lies at FSB[value-1 + 5 (fibre-1) + 250 (station-1)].
struct BEAMST {
  std::int32_t NELS;
  float CRB[45];            // (5,9) condensation rows
  float CFB[5];
  float UTB[9];
  float FSB[1250];          // (5,50,5) main-body fibre state
  float FEB[750];           // (3,50,5) main-body fibre strains
  float RSB[1250];          // (5,50,5) bar fibre state
  float REB[750];           // (3,50,5) bar fibre strains
  float FRB[6];
  float SFB[25];            // (5,5) section forces
  float FELB[6];
};
static_assert(sizeof(BEAMST) == 4 * 4097);
static_assert(offsetof(BEAMST, CRB) == word(2));
static_assert(offsetof(BEAMST, CFB) == word(47));
static_assert(offsetof(BEAMST, UTB) == word(52));
static_assert(offsetof(BEAMST, FSB) == word(61));
static_assert(offsetof(BEAMST, FEB) == word(1311));
static_assert(offsetof(BEAMST, RSB) == word(2061));
static_assert(offsetof(BEAMST, REB) == word(3311));
static_assert(offsetof(BEAMST, FRB) == word(4061));
static_assert(offsetof(BEAMST, SFB) == word(4067));
static_assert(offsetof(BEAMST, FELB) == word(4092));

// The degree-of-freedom orders of the release codes 1 (hinge at node I) and
// 2 (hinges at both ends): IPRMB gives the condensed position of each
// element freedom, IPRMR the reverse.
inline constexpr std::array<std::array<std::int32_t, 9>, 2> IPRMB = {{{1, 2, 6, 3, 4, 5, 7, 8, 9},
                                                                      {1, 2, 5, 3, 4, 6, 7, 8, 9}}};
inline constexpr std::array<std::array<std::int32_t, 9>, 2> IPRMR = {{{1, 2, 4, 5, 6, 3, 7, 8, 9},
                                                                      {1, 2, 4, 5, 3, 6, 7, 8, 9}}};

// The truss element record.
struct TRUSRC {
  std::int32_t NELTR;       // negative: element |NELTR| without data
  std::int32_t NODETR[2];
  std::int32_t LMTR[36];    // 4 used (plain), 32 (embedded), 36 (embedded with slip)
  float SFTRI[8];           // host shape-function values at node I, by host node position
  float SFTRJ[8];
  float DCTR[2];             // direction cosines c, s of the axis, written by the truss pass
  std::int32_t NHSTI, NHSTJ;  // host continuum elements, 0 none
  std::int32_t KEMBTR, KSLPTR;
  float E, SIGYC, EPYC, SIGYT, EPYT, EPBK, EPSILONF, SGPB, EPPB, EPSI, STRSI, I, ALEN0, A, YMAX, WL;
  float Kslip, Cmax, Cres, Umax, Ures;
  float ABOND;
  float YFXT, YFYT;
  std::int32_t KYLDTR;
  std::int32_t unset87[3];
};
static_assert(sizeof(TRUSRC) == 4 * 89);
static_assert(offsetof(TRUSRC, LMTR) == word(4));
static_assert(offsetof(TRUSRC, SFTRI) == word(40));
static_assert(offsetof(TRUSRC, SFTRJ) == word(48));
static_assert(offsetof(TRUSRC, DCTR) == word(56));
static_assert(offsetof(TRUSRC, NHSTI) == word(58));
static_assert(offsetof(TRUSRC, KSLPTR) == word(61));
static_assert(offsetof(TRUSRC, E) == word(62));
static_assert(offsetof(TRUSRC, EPBK) == word(67));
static_assert(offsetof(TRUSRC, SGPB) == word(69));
static_assert(offsetof(TRUSRC, EPSI) == word(71));
static_assert(offsetof(TRUSRC, ALEN0) == word(74));
static_assert(offsetof(TRUSRC, WL) == word(77));
static_assert(offsetof(TRUSRC, Kslip) == word(78));
static_assert(offsetof(TRUSRC, ABOND) == word(83));
static_assert(offsetof(TRUSRC, YFXT) == word(84));
static_assert(offsetof(TRUSRC, KYLDTR) == word(86));

// Words per record of each kind (1 continuum, 2 beam, 3 truss).
inline constexpr int record_words(int kind) { return kind == 1 ? 60 : kind == 2 ? 54 : 89; }
// Words per state record of each kind on T10.TMP and T11.TMP: CSTATE,
// BEAMST, TRUSST.
inline constexpr int state_words(int kind) { return kind == 1 ? 234 : kind == 2 ? 4097 : 50; }

// One record of the element-record or state files, written and read whole
// (bit patterns kept).
template <class R>
void write_record(int unit, const R& r) {
  fio::uwrite(unit, fio::arr(reinterpret_cast<const std::int8_t*>(&r), sizeof(R)));
}
template <class R>
void read_record(int unit, R& r) {
  fio::uread(unit, fio::arr(reinterpret_cast<std::int8_t*>(&r), sizeof(R)));
}

}  // namespace solver::px
