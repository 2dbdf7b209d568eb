// The element record of the 2D solver: 105 four-byte words per element,
// written by the element reader to F3.TMP (unformatted, 420 bytes a record)
// and kept in ELREC for the element passes, the node-code change and the
// printers. Word numbers are 1-based: word w of a record starting at `rec`
// is rec[w - 1]; REAL words are stored by their bit pattern (the 3D
// real_word / set_real_word). Three layouts share the 105 words:
// continuum and interface elements `cont`, beams `beam`, trusses `truss`.
// Word 1 is the element number in every layout (negative for an element
// removed for the whole analysis; such a record holds its words as read).
#pragma once

#include "solver/core/runctl/element_record.h"

namespace solver::plane::elrec {

using runctl::elrec::real_word;
using runctl::elrec::set_real_word;

inline constexpr int NELWRD = 105;

// Continuum and interface elements; n = NNODE, the packed nodes (3 to 8).
namespace cont {
inline constexpr int NEL = 1;
// Equations, by node of the packed list: ISX of nodes 1..n at LMS..LMS+n-1,
// ISY at LMS+n..LMS+2n-1; IFX and IFY likewise from LMF.
inline constexpr int LMS = 2;       // words 2..17
inline constexpr int LMS_LAST = 17;
inline constexpr int LMF = 18;      // words 18..33
inline constexpr int LMF_LAST = 33;
inline constexpr int NODE = 34;     // words 34..41: corners, then the mid-side nodes present
inline constexpr int NODE_LAST = 41;
inline constexpr int MIDF = 42;     // words 42..45: mid-side flags of sides 1..4 (45 = -1: triangle)
inline constexpr int TBSIDE = 46;   // words 46..48: transmitting-boundary side values
inline constexpr int MATC = 49;     // material set
inline constexpr int KS = 51;       // element kind: below 1 continuum, 1 and above interface
inline constexpr int KF = 52;       // pore-pressure print switch
inline constexpr int INTR = 53, INTS = 54;  // integration orders (a triangle 2, 2)
inline constexpr int TBJWL = 55;    // REAL: the card value, or the first surface-traction row
inline constexpr int ELSIZE = 56;   // REAL: square root of the area, 1.0 for interfaces, |X1 - X3| for ISTYP 4
inline constexpr int NNODE = 57;    // n
inline constexpr int NDOF = 58;     // 2n
inline constexpr int YFRX = 59, YFRY = 60;  // REAL: variation factors at the mean Y of the corners
static_assert(LMS + 16 == LMF && LMF + 16 == NODE && NODE_LAST + 1 == MIDF && MIDF + 4 == TBSIDE && TBSIDE + 3 == MATC);
static_assert(YFRY <= NELWRD);
}  // namespace cont

// Beams.
namespace beam {
inline constexpr int NEL = 1;
inline constexpr int I = 2, J = 3;
inline constexpr int LM = 4;        // words 4..9: ISX ISY IRZ of I, then of J
inline constexpr int LM_LAST = 9;
// Integers of records B1 and B2 (the section's SECINT row).
inline constexpr int MATTOP = 13, MATMID = 14, MATBOT = 15, MATBAR = 16;  // materials of the parts and bars
inline constexpr int MSEC = 17;     // section number
inline constexpr int NBPT = 18;     // number of stations
inline constexpr int NLTOP = 19, NLMID = 20, NLBOT = 21;  // layers of the top, middle and bottom parts
inline constexpr int NBAR = 22;     // reinforcing-bar layers
inline constexpr int SECW5 = 24;    // SECINT word 5
inline constexpr int IS1 = 25, IS2 = 26;  // IS2: end code
// REAL words.
inline constexpr int BLEN = 27;     // length I-J
inline constexpr int HTOP = 28, HMID = 29, HBOT = 30;  // heights of the three parts
inline constexpr int COS = 31, SIN = 32;               // direction I-J
inline constexpr int BTOP = 33, BMID = 34, BBOT = 35;  // widths of the parts (1.0 when read as 0)
inline constexpr int XI = 36, YI = 37;                 // node I
inline constexpr int YCEN = 38;     // centroid height
inline constexpr int SECEQV = 39;   // reinforcement switch
inline constexpr int SECW3 = 40;    // SECREA word 3 (times the axisymmetric factor with NBLT 3)
inline constexpr int XORI = 41, YORI = 42;  // orientation point
inline constexpr int SECX8 = 43;    // times the axisymmetric factor with NBLT 3
inline constexpr int YFRX = 44, YFRY = 45;
inline constexpr int SECW1 = 46;    // SECREA word 1 (an integer) as a REAL
inline constexpr int SECW2 = 47;
inline constexpr int SECB5 = 48;    // words 48..54: SECREA words 11 to 17
inline constexpr int SECB5_LAST = 54;
inline constexpr int AXIF = 55;     // NBLT 3: (X(J) + 2 X(I)) 0.33333334 / (X(I) + X(J))
static_assert(LM_LAST < MATTOP && IS2 < BLEN && AXIF <= NELWRD);
}  // namespace beam

// Trusses.
namespace truss {
inline constexpr int NEL = 1;
inline constexpr int I = 2, J = 3;
// Equation words 4..39. Plain truss: ISX ISY of I (4, 5) and of J (6, 7).
// Embedded or slipping truss: ISX of the 8 host slots of end I at 4..11 (or
// end I's own at 4), ISY at 12..19; end J at 20..27 and 28..35; with MS not
// 0 the slip codes IEX IEY of I at 36, 37 and of J at 38, 39.
inline constexpr int LMT = 4;
inline constexpr int LMT_LAST = 39;
inline constexpr int SFI = 40;      // REAL 40..47: host shape values at end I, by host slot
inline constexpr int SFJ = 48;      // REAL 48..55: at end J
inline constexpr int NELPI = 58, NELPJ = 59;  // host elements, 0 for an end that is its own node
inline constexpr int ME = 60, MS = 61;        // wide (embedded) layout, slip words
// REAL words.
inline constexpr int E = 62, SIGYC = 63, EPSYC = 64, SIGYT = 65, EPSYT = 66, EPSCR = 67, EPSILONF = 68;
inline constexpr int SIGPB = 69, EPSPB = 70;  // post-buckling values (LPOST)
inline constexpr int EPSI0 = 71, STRSI = 72, AI = 73, TLEN = 74, A = 75, YMAX = 76, WL = 77, RHO = 78;
inline constexpr int ICPL = 79;     // coupling code (integer)
inline constexpr int KSLIP = 80, CMAX = 81, CRES = 82, UMAX = 83, URES = 84;
inline constexpr int ABOND = 85;    // Dslip 3.14156 L0
inline constexpr int NLAW = 86;     // buckling flag (integer)
inline constexpr int YFRX = 88, YFRY = 89;
inline constexpr int NODPI = 90;    // 90..97: host nodes of end I (record T5)
inline constexpr int NODPJ = 98;    // 98..105: of end J
static_assert(LMT + 16 == 20 && LMT_LAST + 1 == SFI && SFI + 8 == SFJ && SFJ + 8 == 56);
static_assert(NODPJ + 7 == NELWRD);
}  // namespace truss

}  // namespace solver::plane::elrec
