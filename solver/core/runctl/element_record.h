// The element record of the 3D solver: 244 four-byte words per element,
// written by the element reader to F3.TMP (unformatted, 976 bytes a record)
// and kept in ELREC for the element passes, the record copy and the printers.
//
// Word numbers are 1-based, as every routine addresses them: word w of a
// record starting at `rec` is rec[w - 1]. Integer words and REAL words share
// the record; REAL words are stored by their bit pattern (real_word /
// set_real_word). Three layouts share the 244 words:
// - continuum-type elements (solids, joints, thin layers, shells): `cont`;
// - beams: `beam`;
// - trusses (two-node, embedded, slip): `truss`.
// Word 1 is the element number in every layout (negated for an element that
// is not present; such a record carries nothing else).
#pragma once

#include <bit>
#include <cstdint>

namespace solver::runctl::elrec {

inline constexpr int NELWRD = 244;  // words of one record

inline float real_word(const std::int32_t* rec, int w) { return std::bit_cast<float>(rec[w - 1]); }
inline void set_real_word(std::int32_t* rec, int w, float v) { rec[w - 1] = std::bit_cast<std::int32_t>(v); }

// Continuum-type elements (KS below 1 solids, 1-6 joints, 11-16 shells).
namespace cont {
inline constexpr int NEL = 1;
// Skeleton equations LMS(1..NDOF): x of node slots 1..NNODE, then y, then z
// (columns ISX ISY ISZ of NODE_CODES). 0: no equation; negative: held.
inline constexpr int LMS = 2;        // words 2..61
inline constexpr int LMS_LAST = 61;
// Fluid equations LMF(1..NDOF), same block order (columns IFX IFY IFZ).
inline constexpr int LMF = 62;       // words 62..121
inline constexpr int LMF_LAST = 121;
// Node slots 1..20: corners 1..8 at 122..129, mid-side 9..20 at 130..141
// (0 = empty). A shell's four nodes stand in 122..125.
inline constexpr int NODE = 122;     // slot s at NODE + s - 1
inline constexpr int CORNER = 122;   // words 122..129
inline constexpr int MIDSIDE = 130;  // words 130..141
inline constexpr int TBFACE = 142;   // words 142..144: transmitting faces 1..6, 0 none
inline constexpr int TBFACE_LAST = 144;
inline constexpr int MATC = 145;     // material set MATNO
inline constexpr int KS = 147;       // element kind code
inline constexpr int KF = 148;       // 0 pore fluid, 1 none
inline constexpr int INTR = 149;     // integration orders
inline constexpr int INTS = 150;
inline constexpr int INTT = 151;
inline constexpr int TBJWL = 152;    // REAL: the last value of the element card (first traction record)
inline constexpr int ELSIZE = 153;   // REAL: cube root of the volume (1.0 for non-solids)
inline constexpr int NNODE = 154;    // 8, or 20 with mid-side nodes (8 for shells)
inline constexpr int NDOF = 155;     // 3 x NNODE (24 for shells)
inline constexpr int FRAME = 156;    // REAL 156..164: a shell's local frame, 3 x 3 by columns
inline constexpr int FRAME_LAST = 164;
inline constexpr int YFR = 165;      // REAL 165..167: body-force factors in X, Y, Z
// REAL node coordinates by slot: X of slots 1..20 at 168..187, Y at
// 188..207, Z at 208..227 (0 for an empty slot; a shell uses slots 1..4).
inline constexpr int XEL = 168;
inline constexpr int YEL = 188;
inline constexpr int ZEL = 208;
inline constexpr int XYZ_LAST = 227;
// Shell equations: six per node (columns ISX ISY ISZ IRX IRY IRZ) from word
// 2, node places below 1 skipped without a gap; words 2..61 zero otherwise.
inline constexpr int SHELL_LM = 2;
}  // namespace cont

// Beams.
namespace beam {
inline constexpr int NEL = 1;
inline constexpr int I = 2, J = 3, K = 4;  // end nodes and orientation node
// LM(1..12): ISX ISY ISZ IRX IRY IRZ of node I, then of node J.
inline constexpr int LM = 5;               // words 5..16
inline constexpr int LM_LAST = 16;
// REAL words from here on.
inline constexpr int AREA = 17, WLEN = 18, DENS = 19, EMOD = 20, GMOD = 21, TORJ = 22, AIY = 23, AIZ = 24;
inline constexpr int KBEAM = 25;   // element code (REAL holding a whole number)
inline constexpr int NEFUN = 26;   // time-function number of the modulus
inline constexpr int ISHEAR = 27;  // 1: shear deformation
inline constexpr int SHRY = 28, SHRZ = 29;
inline constexpr int BLEN = 30;    // length I-J as read
inline constexpr int YFR = 31;     // 31..33 body-force factors
inline constexpr int SPRK = 34;    // 34..39 six spring stiffnesses (KBEAM 3)
inline constexpr int XI = 40, YI = 41, ZI = 42, XJ = 43, YJ = 44, ZJ = 45;  // end coordinates
}  // namespace beam

// Trusses.
namespace truss {
inline constexpr int NEL = 1;
inline constexpr int I = 2, J = 3;
// LMT(1..126) at words 4..129. Two-node form: LMT 1-3 ISX ISY ISZ of I, 4-6
// of J. Embedded and slip forms: LMT 1-20 X of the 20 nodes of parent NELPI
// (or the end node's own X at position 1 when the end has no parent), 21-40
// Y, 41-60 Z; 61-120 the same for end J; 121-123 IEX IEY IEZ of I and
// 124-126 of J when MS is not 0.
inline constexpr int LMT = 4;
inline constexpr int LMT_LAST = 129;
inline constexpr int SFI = 130;     // REAL 130..149: parent shape values at end I
inline constexpr int SFJ = 150;     // REAL 150..169: at end J
inline constexpr int DCOS = 170;    // REAL 170..172: direction cosines (truss passes)
inline constexpr int NELPI = 173, NELPJ = 174;  // parents, 0 for an end that is its own node
inline constexpr int IEMB = 175;    // non-zero: embedded
inline constexpr int MS = 176;      // slip mode, 0 none
// REAL words.
inline constexpr int E = 177, SIGYC = 178, EPSYC = 179, SIGYT = 180, EPSYT = 181, EPSCR = 182;
inline constexpr int EPSILONF = 183, SIGPB = 184, EPSPB = 185, EPSI0 = 186, STRSI = 187, AI = 188;
inline constexpr int TLEN = 189, A = 190, YMAX = 191, WL = 192, RHO = 193;
inline constexpr int ME = 194;      // integer option word
inline constexpr int KSLIP = 195, CMAX = 196, CRES = 197, UMAX = 198, URES = 199, ABOND = 200;
inline constexpr int NLAW = 201;    // integer law switch
inline constexpr int YFR = 202;     // REAL 202..204
inline constexpr int NODPI = 205;   // 205..224 nodes of parent NELPI
inline constexpr int NODPJ = 225;   // 225..244 nodes of parent NELPJ
}  // namespace truss

}  // namespace solver::runctl::elrec
