// Readers of the 2D solver input GV2DIP.DAT (unit 5), in reading order:
// control records (DREAD), nodes (RNODE), elements with beams and trusses,
// element sides and activity, then the material blocks (EDATA, READMP),
// the initial states and the boundary-data blocks, ending at the closing
// record 0.
//
// The file is read list-directed; what binds is the order and the number of
// values of every read, as the pre-processor writes them (the schemas of
// common/records/gv2dip.h). Marker lines and every index read are checked:
// a file that is out of step, or an index outside its table, ends the run
// through the fatal path with a message naming the record.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "solver/core/input/input_context.h"
#include "solver/plane/input/material_entry.h"
#include "solver/plane/runctl/blocks.h"

namespace solver::plane::input {

using solver::input::InputContext;

inline constexpr int INPUT_UNIT = 5;
inline constexpr int ELEMENT_UNIT = 3;   // F3.TMP
inline constexpr int TIE_UNIT = 886;     // F886.TMP

// GV2DIP.DAT with the run's node codes (after RNODE).
InputContext gv2dip(Gruv2D& s);
// Index and marker checks naming GV2DIP.DAT; the input-error path.
void check(long long value, long long lo, long long hi, std::string_view name, std::string_view what);
void check_marker(std::string_view line, std::string_view marker, std::string_view where);
[[noreturn]] void refuse(std::string_view text);  // " GV2DIP.DAT: " + text
// The readers of a run, `body`: a read of GV2DIP.DAT that fails (the file
// ends early, a value cannot be read) ends the run through the input-error
// path naming the line, as every other refusal of the file does.
void read_guarded(const std::function<void()>& body);

// Control records C1 to C23 and the result files of the run.
void DREAD(Gruv2D& s);
// The beam integration stations and weights of mode 0, 1 or 2 (any other
// mode leaves BXI and BWT as they are).
void SELINT(BEAMDAT& b, int mode);

// Node records, code changes, tied pairs, equation numbers, half-space node.
void RNODE(Gruv2D& s);

// Element records to F3.TMP with the skyline profile and the bandwidth, the
// skew table, the activity cycles, and the material blocks.
void EDATA(Gruv2D& s, const MaterialEntry& entry);

// Material blocks into PROPS (NPROPL x NMATD).
void READMP(Gruv2D& s, const MaterialEntry& entry, int unit);

// Initial states, the renumbering list, the boundary-data blocks, the
// closing record.
void RINTS(Gruv2D& s, int n, float* table);
void RINTF(Gruv2D& s, int n, float* table);
void RDJNT(Gruv2D& s);
void RDISB(Gruv2D& s);
void RCONF(Gruv2D& s);
void RVELB(Gruv2D& s);
void RINVEL(Gruv2D& s);
void READBACC(Gruv2D& s);
void RTRANB(Gruv2D& s);
void read_closing_record(Gruv2D& s);

// GET_YFRX, GET_YFRY: the variation factors of C10 at y.
float GET_YFRX(const LOADBC& l, float y);
float GET_YFRY(const LOADBC& l, float y);
// GET_FR_XY(p, q): A + FA p (NRA above 0, else A) and C + FC q (NRB above 0,
// else C), A and C the body-force values of C10, FA and FC the factors of
// the cycle (LOADBC::FA, FC, which the analysis sets).
void GET_FR_XY(const LOADBC& l, float p, float q, float& out1, float& out2);

}  // namespace solver::plane::input
