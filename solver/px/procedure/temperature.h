// Temperature loads: two face temperatures per element from ..\ELTEMP.DAT
// at a series of times in load steps, linear in between; the increments of
// the current and the previous step, and the thermal strain and curvature
// increments an element routine takes (TEMPGET).
//
// ..\ELTEMP.DAT: two lines passed over; coefficient records K ALPHA(K) ended
// by K = -1; then time blocks, each a header line, the time, a second
// header line and element records NEL IM TA TB ended by NEL = -1; then a
// header line and the time -1.0. The first block's time counts as 0 and
// its IM values set ITEMAT.
#pragma once

#include <cstdint>

#include "solver/px/runctl/blocks.h"

namespace solver::px {

inline constexpr int ELTEMP_UNIT = 330;

// The increments DTA, DTB of every listed element from the previous call to
// step T (from time 0 at the first call, T = T1ST). The file is opened and
// its coefficients and first two blocks read at the first call; past the
// last block the temperatures are held (increments 0). A missing file,
// coefficient numbers outside 1 to 1000, element numbers outside 1 to
// NUMEL, IM outside 0 to 1000, fewer than two blocks, block times that do
// not rise and a block listing other elements than the first end the run
// with a message (status 1).
void TEMPINC(PXTEMP& t, float T, float T1ST, std::int32_t NUMEL);
// DTAO, DTBO = DTA, DTB.
void TEMPOLD(PXTEMP& t, std::int32_t NUMEL);
// For element NELT (ITEMAT not 0) and depth HT: DTH = (DTA + DTB) a / 2,
// DKAP = (DTA - DTB) a / HT, and DTHO, DKAPO from DTAO, DTBO, with a the
// element's ALPHA.
void TEMPGET(PXTEMP& t);
// The same terms for element nel and depth ht without touching the block
// (the element passes, which may run on several threads).
struct TemperatureTerms {
  float DTH = 0, DKAP = 0, DTHO = 0, DKAPO = 0;
};
TemperatureTerms TEMPGET(const PXTEMP& t, std::int32_t nel, float ht);

}  // namespace solver::px
