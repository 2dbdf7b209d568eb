// Input checks of the shell elements that the element reader runs, so that
// the shell pass never meets a section or a facet it cannot integrate. Each
// returns the message lines (separated by '\n') for the reader's input-error
// path, or an empty string when the input is acceptable.
#pragma once

#include <cstdint>
#include <string>

namespace solver::shell {

// Per material set used by a shell (kinds 11-16): a class (word 2) other
// than 13, thickness (word 33) or
// Young's modulus (31) not positive, |Poisson's ratio| (32) not below 1, the
// bar option (45) outside 0-2, a negative bar count (47, 48).
std::string check_shell_set(const float* PROPS, std::int32_t MATNO);

// Per shell element, from its record (REAL corner coordinates at the XEL,
// YEL, ZEL words; node slot 4 empty for a triangle) and the state layout:
// coincident or collinear corners, a corner area or a corner Jacobian that is
// not positive (a folded or re-entrant facet), and a state slice without the
// shell's columns (NGPS below 9, fewer than 16 columns, NSTRES below 26).
std::string check_shell_element(const std::int32_t* ELREC, int NGPS, int NEXTRA, int NSTRES);

// The single-precision local frame of the element (x, y, z axes by columns)
// into record words 156-164, for the stress print.
void set_shell_frame_words(std::int32_t* ELREC);

}  // namespace solver::shell
