// The records of the 2D trusses and beams: the 105-word truss record TRUSDT
// and its 10-word state TRSTAT, the 4203-word beam record BMELEM with its
// history BHIST (words 113-4203, the record of the beam history files), and
// the run's beam tables. Each struct holds its words in file order (integers
// and reals share the row word for word), so a row of ELREC, a record of
// F888.TMP or of a history unit is one copy; the static asserts tie every
// named field to its 1-based word number.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "solver/plane/runctl/element_record.h"

namespace solver::plane::structural {

inline constexpr int ROW_WORDS = 105;  // one row of ELREC

// Offset in bytes of 1-based word w.
constexpr std::size_t word_offset(int w) { return 4 * static_cast<std::size_t>(w - 1); }

// The truss record. Position layouts: NTDOF 4, positions 1-4 are x, y at I
// and x, y at J (equations LM(1..4)); NTDOF 32 or 36, position k (1-8) is x
// of the k-th I-side node (host slot k, or node I itself at 1), 8 + k its y,
// 16 + k and 24 + k the same for J, 33-36 the slip x, y at I and x, y at J.
// The equations of position p are LM(p).
struct TRUSDT {
  std::int32_t NEL, I, J;  // NEL 0 or less: a placeholder
  std::int32_t LM[36];
  float SFI[8], SFJ[8];    // host shape values at I, J, by host slot
  float DCOS[2];           // c, s of I -> J (rewritten by the passes)
  std::int32_t NELPI, NELPJ;
  std::int32_t IEMBED, ISLIP;
  float E, SIGYC, EPSYC, SIGYT, EPSYT, EPSCR, EPSILONF, SIGPB, EPSPB;  // law words (SIGYT, EPSYT, EPSILONF negated)
  float EPSI0, STRSI, AI, TLEN, A, YMAX, WL, RHO;  // prestrain, prestress (tension +), I, L0, A, -, w, rho
  std::int32_t ITROPT;     // 0 linear, 1 law, 2+ law with large displacements
  float Kslip, Cmax, Cres, Umax, Ures, ABOND;
  std::int32_t NLAW;       // nonlinear-material switch
  std::int32_t W87;
  float YFR[2];            // depth factors of the x, y body forces
  std::int32_t NODPI[8], NODPJ[8];
};
static_assert(sizeof(TRUSDT) == 4 * ROW_WORDS);
static_assert(offsetof(TRUSDT, LM) == word_offset(4));
static_assert(offsetof(TRUSDT, SFI) == word_offset(40) && offsetof(TRUSDT, SFJ) == word_offset(48));
static_assert(offsetof(TRUSDT, DCOS) == word_offset(56));
static_assert(offsetof(TRUSDT, NELPI) == word_offset(58) && offsetof(TRUSDT, NELPJ) == word_offset(59));
static_assert(offsetof(TRUSDT, IEMBED) == word_offset(60) && offsetof(TRUSDT, ISLIP) == word_offset(61));
static_assert(offsetof(TRUSDT, E) == word_offset(62) && offsetof(TRUSDT, SIGYC) == word_offset(63));
static_assert(offsetof(TRUSDT, EPSYC) == word_offset(64) && offsetof(TRUSDT, SIGYT) == word_offset(65));
static_assert(offsetof(TRUSDT, EPSYT) == word_offset(66) && offsetof(TRUSDT, EPSCR) == word_offset(67));
static_assert(offsetof(TRUSDT, EPSILONF) == word_offset(68) && offsetof(TRUSDT, SIGPB) == word_offset(69));
static_assert(offsetof(TRUSDT, EPSPB) == word_offset(70) && offsetof(TRUSDT, EPSI0) == word_offset(71));
static_assert(offsetof(TRUSDT, STRSI) == word_offset(72) && offsetof(TRUSDT, AI) == word_offset(73));
static_assert(offsetof(TRUSDT, TLEN) == word_offset(74) && offsetof(TRUSDT, A) == word_offset(75));
static_assert(offsetof(TRUSDT, YMAX) == word_offset(76) && offsetof(TRUSDT, WL) == word_offset(77));
static_assert(offsetof(TRUSDT, RHO) == word_offset(78) && offsetof(TRUSDT, ITROPT) == word_offset(79));
static_assert(offsetof(TRUSDT, Kslip) == word_offset(80) && offsetof(TRUSDT, Cmax) == word_offset(81));
static_assert(offsetof(TRUSDT, ABOND) == word_offset(85) && offsetof(TRUSDT, NLAW) == word_offset(86));
static_assert(offsetof(TRUSDT, YFR) == word_offset(88));
static_assert(offsetof(TRUSDT, NODPI) == word_offset(90) && offsetof(TRUSDT, NODPJ) == word_offset(98));
// The words the element reader writes (solver/plane/runctl/element_record.h;
// its ME, MS, ICPL are IEMBED, ISLIP, ITROPT).
namespace tw = elrec::truss;
static_assert(ROW_WORDS == elrec::NELWRD);
static_assert(offsetof(TRUSDT, LM) == word_offset(tw::LMT) && offsetof(TRUSDT, SFI) == word_offset(tw::SFI));
static_assert(offsetof(TRUSDT, SFJ) == word_offset(tw::SFJ) && offsetof(TRUSDT, NELPI) == word_offset(tw::NELPI));
static_assert(offsetof(TRUSDT, NELPJ) == word_offset(tw::NELPJ) && offsetof(TRUSDT, IEMBED) == word_offset(tw::ME));
static_assert(offsetof(TRUSDT, ISLIP) == word_offset(tw::MS) && offsetof(TRUSDT, E) == word_offset(tw::E));
static_assert(offsetof(TRUSDT, SIGYC) == word_offset(tw::SIGYC) && offsetof(TRUSDT, EPSYC) == word_offset(tw::EPSYC));
static_assert(offsetof(TRUSDT, SIGYT) == word_offset(tw::SIGYT) && offsetof(TRUSDT, EPSYT) == word_offset(tw::EPSYT));
static_assert(offsetof(TRUSDT, EPSCR) == word_offset(tw::EPSCR) && offsetof(TRUSDT, EPSILONF) == word_offset(tw::EPSILONF));
static_assert(offsetof(TRUSDT, SIGPB) == word_offset(tw::SIGPB) && offsetof(TRUSDT, EPSPB) == word_offset(tw::EPSPB));
static_assert(offsetof(TRUSDT, EPSI0) == word_offset(tw::EPSI0) && offsetof(TRUSDT, STRSI) == word_offset(tw::STRSI));
static_assert(offsetof(TRUSDT, AI) == word_offset(tw::AI) && offsetof(TRUSDT, TLEN) == word_offset(tw::TLEN));
static_assert(offsetof(TRUSDT, A) == word_offset(tw::A) && offsetof(TRUSDT, YMAX) == word_offset(tw::YMAX));
static_assert(offsetof(TRUSDT, WL) == word_offset(tw::WL) && offsetof(TRUSDT, RHO) == word_offset(tw::RHO));
static_assert(offsetof(TRUSDT, ITROPT) == word_offset(tw::ICPL) && offsetof(TRUSDT, Kslip) == word_offset(tw::KSLIP));
static_assert(offsetof(TRUSDT, Cmax) == word_offset(tw::CMAX) && offsetof(TRUSDT, ABOND) == word_offset(tw::ABOND));
static_assert(offsetof(TRUSDT, NLAW) == word_offset(tw::NLAW) && offsetof(TRUSDT, YFR) == word_offset(tw::YFRX));
static_assert(offsetof(TRUSDT, NODPI) == word_offset(tw::NODPI) && offsetof(TRUSDT, NODPJ) == word_offset(tw::NODPJ));

// Degree-of-freedom positions: 36 with slip, 32 embedded, else 4.
inline int NTDOF(const TRUSDT& t) { return t.ISLIP != 0 ? 36 : (t.IEMBED != 0 ? 32 : 4); }
inline constexpr int LDT = 36;  // leading dimension of the truss arrays

// The truss state, 10 words in the state array (word 1, 2 integers by their
// bit pattern).
struct TRSTAT {
  std::int32_t NEL, ISTATE;
  float SIGT, EPST, EPSOF;         // stress, strain, strain offset (compression positive)
  float TBOND, USLIP, USLIPP, KSLIPT;  // bond stress, slip, irreversible slip, bond tangent
  float TLENR;                     // reference length, L0 when the state is created
};
static_assert(sizeof(TRSTAT) == 40);
static_assert(offsetof(TRSTAT, SIGT) == word_offset(3) && offsetof(TRSTAT, EPSOF) == word_offset(5));
static_assert(offsetof(TRSTAT, TBOND) == word_offset(6) && offsetof(TRSTAT, KSLIPT) == word_offset(9));
static_assert(offsetof(TRSTAT, TLENR) == word_offset(10));

// The beam history: words 113-4203 of BMELEM, one record of 16,364 bytes of
// the history files. [s][p][k] is station s, slot p, word k (0-based).
struct BHIST {
  std::int32_t NEL;        // set when the history is created
  float KCOND[9][5];       // [i][j]: K'(o + j, i) of the condensed rows (0-based)
  float FCOND[5];          // F'(o + j)
  float UACC[9];           // accumulated local displacements
  float BLSTAT[5][50][5];  // state code - 1, sigma, tau, second normal stress, f_t
  float BLSTRN[5][50][3];  // normal, shear, hoop strain
  float BRSTAT[5][50][5];  // state code - 1, sigma, tau (hoop bars: words 3, 4 of slots 3-8 of stations 3, 4)
  float BRSTRN[5][50][3];  // normal, shear strain (hoop bars: word 2)
  float BSFORC[5][5];      // M, N, V, hoop moment, hoop force
  float BEFORC[6];         // end forces of the closed form
};
inline constexpr int BHIST_WORDS = 4091;
static_assert(sizeof(BHIST) == 4 * BHIST_WORDS);

// The working record of one beam element.
struct BMELEM {
  std::int32_t NEL, I, J;
  std::int32_t LM[6];      // u, v, theta of I, then of J
  std::int32_t W10[3];
  std::int32_t LSET[3];    // BLMAT set of zones 1 (lowest) to 3
  std::int32_t RSET;       // BRMAT set of the bars
  std::int32_t IPAT;       // BRPAT pattern
  std::int32_t NST;        // stations, 2 to 5
  std::int32_t NLAY[3];    // layers of zones 1 to 3
  std::int32_t NBAR;       // bars (A formulation: the bar switch)
  std::int32_t NDOF;       // 6 or 9 (set by the passes)
  std::int32_t LRULE;      // 0: Gauss-point layers, else equal layers
  std::int32_t INODE;      // 0: six freedoms; 1 nine with the slope transform; else nine
  std::int32_t IREL;       // end-release code
  float BLEN;              // L (rewritten by the passes)
  float T[3];              // zone thicknesses
  float DCOS[2];           // c, s of I -> J (rewritten)
  float B[3];              // zone widths
  float XI, YI;            // node I (rewritten)
  float YTOP;              // top face of zone 3 above the axis
  float BARLAW;            // -1 with IBSMOD 2: the bars take the layer law
  float WL;                // weight per length
  float XORI, YORI;
  float RM;                // mass per length
  float YFR[2];            // depth factors of the x, y body forces
  float NEFUN;             // time function of E (an integer as a REAL)
  float FS;                // shear factor
  float W48[3];
  float AREA, AI, EMOD, PNU;  // closed form: A, I, E, nu
  float SHARE;             // share of node I in the loads (IBFORM 3)
  float SPRK[3];           // link springs (release code 3, E formulation)
  std::int32_t W59[54];
  BHIST h;
};
inline constexpr int BMELEM_WORDS = 4203;
static_assert(sizeof(BMELEM) == 4 * BMELEM_WORDS);
static_assert(offsetof(BMELEM, LM) == word_offset(4) && offsetof(BMELEM, LSET) == word_offset(13));
static_assert(offsetof(BMELEM, RSET) == word_offset(16) && offsetof(BMELEM, IPAT) == word_offset(17));
static_assert(offsetof(BMELEM, NST) == word_offset(18) && offsetof(BMELEM, NLAY) == word_offset(19));
static_assert(offsetof(BMELEM, NBAR) == word_offset(22) && offsetof(BMELEM, NDOF) == word_offset(23));
static_assert(offsetof(BMELEM, LRULE) == word_offset(24) && offsetof(BMELEM, INODE) == word_offset(25));
static_assert(offsetof(BMELEM, IREL) == word_offset(26) && offsetof(BMELEM, BLEN) == word_offset(27));
static_assert(offsetof(BMELEM, T) == word_offset(28) && offsetof(BMELEM, DCOS) == word_offset(31));
static_assert(offsetof(BMELEM, B) == word_offset(33) && offsetof(BMELEM, XI) == word_offset(36));
static_assert(offsetof(BMELEM, YTOP) == word_offset(38) && offsetof(BMELEM, BARLAW) == word_offset(39));
static_assert(offsetof(BMELEM, WL) == word_offset(40) && offsetof(BMELEM, XORI) == word_offset(41));
static_assert(offsetof(BMELEM, RM) == word_offset(43) && offsetof(BMELEM, YFR) == word_offset(44));
static_assert(offsetof(BMELEM, NEFUN) == word_offset(46) && offsetof(BMELEM, FS) == word_offset(47));
static_assert(offsetof(BMELEM, AREA) == word_offset(51) && offsetof(BMELEM, AI) == word_offset(52));
static_assert(offsetof(BMELEM, EMOD) == word_offset(53) && offsetof(BMELEM, PNU) == word_offset(54));
static_assert(offsetof(BMELEM, SHARE) == word_offset(55) && offsetof(BMELEM, SPRK) == word_offset(56));
static_assert(offsetof(BMELEM, h) == word_offset(113));
// The words the element reader writes. Its MATTOP, NLTOP, HTOP, BTOP (the
// card's top part) are zone 1, the lowest (the -y' side), and its MATBOT
// ... zone 3; IS2 is the release code, SECW3 the weight, SECX8 the mass,
// SECEQV the bar-law marker, SECW1 the time function, SECW2 the shear
// factor, SECB5 words 48-54, AXIF the share of node I.
namespace bw = elrec::beam;
static_assert(offsetof(BMELEM, LM) == word_offset(bw::LM) && offsetof(BMELEM, LSET) == word_offset(bw::MATTOP));
static_assert(offsetof(BMELEM, LSET) + 8 == word_offset(bw::MATBOT) && offsetof(BMELEM, RSET) == word_offset(bw::MATBAR));
static_assert(offsetof(BMELEM, IPAT) == word_offset(bw::MSEC) && offsetof(BMELEM, NST) == word_offset(bw::NBPT));
static_assert(offsetof(BMELEM, NLAY) == word_offset(bw::NLTOP) && offsetof(BMELEM, NBAR) == word_offset(bw::NBAR));
static_assert(offsetof(BMELEM, LRULE) == word_offset(bw::SECW5) && offsetof(BMELEM, INODE) == word_offset(bw::IS1));
static_assert(offsetof(BMELEM, IREL) == word_offset(bw::IS2) && offsetof(BMELEM, BLEN) == word_offset(bw::BLEN));
static_assert(offsetof(BMELEM, T) == word_offset(bw::HTOP) && offsetof(BMELEM, DCOS) == word_offset(bw::COS));
static_assert(offsetof(BMELEM, B) == word_offset(bw::BTOP) && offsetof(BMELEM, XI) == word_offset(bw::XI));
static_assert(offsetof(BMELEM, YTOP) == word_offset(bw::YCEN) && offsetof(BMELEM, BARLAW) == word_offset(bw::SECEQV));
static_assert(offsetof(BMELEM, WL) == word_offset(bw::SECW3) && offsetof(BMELEM, XORI) == word_offset(bw::XORI));
static_assert(offsetof(BMELEM, RM) == word_offset(bw::SECX8) && offsetof(BMELEM, YFR) == word_offset(bw::YFRX));
static_assert(offsetof(BMELEM, NEFUN) == word_offset(bw::SECW1) && offsetof(BMELEM, FS) == word_offset(bw::SECW2));
static_assert(offsetof(BMELEM, W48) == word_offset(bw::SECB5) && offsetof(BMELEM, SHARE) == word_offset(bw::AXIF));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, KCOND) == word_offset(114));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, FCOND) == word_offset(159));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, UACC) == word_offset(164));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, BLSTAT) == word_offset(173));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, BLSTRN) == word_offset(1423));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, BRSTAT) == word_offset(2173));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, BRSTRN) == word_offset(3423));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, BSFORC) == word_offset(4173));
static_assert(offsetof(BMELEM, h) + offsetof(BHIST, BEFORC) == word_offset(4198));

// The beam tables of the run: the control values, the layer and bar
// material sets (11 words each, set n at [n - 1]), the bar patterns (10
// words: the pairs (y, A) of bars 1-5; the A formulation reads z1, A1, z2,
// A2, z3, A3, z4, A4, the longitudinal-bar switch and the hoop stations)
// and the integration rows (the rule of n points in row n - 1).
struct BeamTables {
  std::int32_t IBSMOD = 0, IBFORM = 0, IBMID = 0, ISEL = 0;
  std::vector<std::array<float, 11>> BLMAT, BRMAT;
  std::vector<std::array<float, 10>> BRPAT;
  float BXI[5][5] = {}, BWT[5][5] = {};
};

}  // namespace solver::plane::structural
