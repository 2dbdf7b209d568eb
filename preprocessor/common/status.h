// End status and label files of the pre-processors, and the input-error path
// that every shared routine takes: message lines on the solver input file
// (unit 6), hand-off to the front end, status 1, stop.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "preprocessor/common/units.h"

namespace prep {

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

// The input-error path of the 2D and 3D drivers: the banner (BANNER unless
// given) and `lines` list-directed on unit 6, then fail_input.
[[noreturn]] void input_error(int code, std::initializer_list<std::string_view> lines, std::string_view banner = {});

}  // namespace prep
