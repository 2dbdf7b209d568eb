// The reports of the eigen branch: the Rayleigh pair from the first and
// third frequencies, the mode lists and the damping report with its heading
// copied from DAMPING.TIT of the fixed data folder.
#pragma once

#include <cstdint>
#include <span>

namespace solver::procedure {

inline constexpr int DAMPING_UNIT = 458, MODELIST_UNIT = 459, MODELIST_JOB_UNIT = 460;

// The Rayleigh coefficients of the run: AD, BD for RDORG, ADNEW, BDNEW for
// RDNEW, from w1 and, with NMODE 3 or more, w3. A non-positive w1 (or
// w1 + w3) ends the run through the fatal path.
struct RayleighPair {
  float AD = 0, BD = 0, ADNEW = 0, BDNEW = 0;
};
RayleighPair rayleigh_pair(std::int32_t NMODE, float w1, float w3, float RDORG, float RDNEW);

// DAMP_TXT: opens C:\GRUV\KV\KVDATA\DAMPING.TIT (status OLD) on unit; a
// missing file ends the run through the fatal path with its name.
void DAMP_TXT(int unit);
// REWRDT: copies N lines of 72 characters from unit IN to OUT (SKIP 0) or
// reads past them (SKIP non-zero).
void REWRDT(std::int32_t N, int IN, int OUT, std::int32_t SKIP);

// The mode reports of an eigen run with frequencies W (rad/s): ..\ModeList.Dat,
// ModeList.Dat and ..\DAMPING.DAT, opened, written and closed here. The
// per-mode ratios and the "AD =", "BD =" records use (ADNEW, BDNEW) when
// RDORG is 0 and RDNEW positive, else (AD, BD).
void mode_reports(std::span<const float> W, std::int32_t IEIGM, float RDORG, float RDNEW, const RayleighPair& r);

}  // namespace solver::procedure
