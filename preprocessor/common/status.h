// End status and label files of the pre-processors, and the input-error path
// that every shared routine takes: message lines on the solver input file
// (unit 6), hand-off to the front end, status 1, stop.
#pragma once

#include <cstdint>
#include <string_view>

namespace prep {

// Units the shared routines use. The driver opens 5, 6, 9, 10, 33, 66 and 91;
// the routines open 7, 87, 88, 95, 505, 678, 804 and 888 themselves.
inline constexpr int U_DECK = 5;       // checked card deck MESSAGE.TMP
inline constexpr int U_SOLVER = 6;     // solver input file being written
inline constexpr int U_PLOT = 7;       // ..\Plot2d.dat
inline constexpr int U_INDEX = 9;      // INDEX.DAT
inline constexpr int U_BW = 10;        // BW.TMP, direct access, 800-byte records
inline constexpr int U_STRENGTH = 33;  // ..\STRENGTH
inline constexpr int U_MATERIAL = 66;  // material scratch file
inline constexpr int U_HISTORY = 87;   // load-history files
inline constexpr int U_STATUS = 88;    // MEPRO.DAT
inline constexpr int U_TAPE91 = 91;    // TAPE91.TMP (mid-side nodes)
inline constexpr int U_LABEL = 678;    // MEPRO_L1.DAT, MEPRO_L2.DAT

inline constexpr std::string_view MEPRO_DAT = "C:\\GRUV\\KV\\KVDATA\\MEPRO.DAT";
inline constexpr std::string_view MEPRO_L1_DAT = "C:\\GRUV\\KV\\KVDATA\\MEPRO_L1.DAT";
inline constexpr std::string_view MEPRO_L2_DAT = "C:\\GRUV\\KV\\KVDATA\\MEPRO_L2.DAT";

// The two banners of the pre-processors' input errors (13 and 12 asterisks).
inline constexpr std::string_view BANNER = "************* ERROR IN THE USER INPUT **************";
inline constexpr std::string_view BANNER_SHORT = "************ ERROR IN THE USER INPUT *************";

// MEPRO.DAT on unit ISTU: 0 normal end, 1 input error (then both label files
// are set to 1 first), 2 mesh-only run. Returns; the caller stops.
void END_PROG(int istu, int icode);
// One value into MEPRO_L1.DAT (ISEL 1) or MEPRO_L2.DAT (any other ISEL).
void WRITE_LABEL(int iunit, int isel, int ival);

// The end of every input error: the caller has written its message lines to
// unit 6; hand the last `nlines` of them to the front end (DODIALOG2), write
// status 1 (END_PROG(88, 1)) and stop with `code`.
[[noreturn]] void fail_input(int nlines, int code);

}  // namespace prep
