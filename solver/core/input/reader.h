// Readers of the 3D solver input GV3DIP.DAT (unit 5), in reading order:
// control records (DREAD, READNDT), nodes (RNODE), elements with the
// material blocks (EDATA, READMP), then the initial element data and the
// boundary-data blocks, ending at the end record 0.
//
// The file is read list-directed; what binds is the order and the number of
// values of every read, as the pre-processor writes them. Marker lines and
// every index read are checked: a file that is out of step, or an index
// outside its table, ends the run through the fatal path with a message
// naming the record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/core/input/input_context.h"
#include "solver/core/runctl/blocks.h"

namespace solver::input {

using runctl::Gruv3D;

inline constexpr int INPUT_UNIT = 5;
inline constexpr int ELEMENT_UNIT = 3;   // F3.TMP
inline constexpr int PAIR_UNIT = 886;    // F886.TMP

// Control records and result files.
void DREAD(Gruv3D& s);
void READNDT(Gruv3D& s);

// Node records, code changes, tied pairs, equation numbers, half-space node.
void RNODE(Gruv3D& s);
// Positions in `table` (n entries) of the four node numbers.
void SFNODE(const std::int32_t nodes[4], std::int32_t pos[4], const std::int32_t* table, int n);
void COORD(float x, float y, float c, float s, float x0, float y0, float& xo, float& yo);

// Element records, skyline profile and bandwidth, activity windows, and the
// material blocks.
void EDATA(Gruv3D& s);

// Material blocks into PROPS (NPROPL x NMATD).
void READMP(Gruv3D& s, int unit);

// Initial element data and the boundary-data blocks, then the end record.
void RINTS(Gruv3D& s, int n, float* slots);
void RINTF(Gruv3D& s, int n, float* words);
void RDJNT(Gruv3D& s);
void RDISB(Gruv3D& s);
void RCONF(Gruv3D& s);
void RVELB(Gruv3D& s);
void RINVEL(Gruv3D& s);
void READBACC(Gruv3D& s);
void RTRANB(Gruv3D& s);
void read_end_record(Gruv3D& s);
// Debug listers on unit 66.
void IDATA(const std::int32_t* v, int n);
void RDATA(const float* v, int n);
void WDATA(const double* v, int n);

// The index and marker checks of input_context.h on GV3DIP.DAT.
// An index read from `what` (a record description) checked against lo..hi.
void check_index(long long value, long long lo, long long hi, std::string_view name, std::string_view what);
// A marker line: its text must begin with `marker` (leading blanks ignored).
void check_marker(std::string_view line, std::string_view marker, std::string_view where);

}  // namespace solver::input
