// Temperature loads: element temperatures streamed from ..\ELTEMP.DAT (two
// time blocks held at a time), interpolated to the cycle's time, and turned
// into thermal strain increments by the element's thermal law.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace solver::procedure {

inline constexpr int ELTEMP_UNIT = 330;

// One time block of ELTEMP.DAT: its time and, per element line, NEL, the
// law number and V1..V5 (two temperatures and a direction vector).
struct TempBlock {
  float time = 0;
  std::vector<std::int32_t> nel, law;
  std::vector<std::array<float, 5>> v;
};

// The temperature data of a run.
struct TEMPDATA {
  std::vector<std::int32_t> ITEMP;  // 0..NUMEL: word 0 the switch, word n the law of element n
  std::vector<float> TPROP;         // 20 x 201 by columns, column 0 zero
  std::vector<float> DTEM1, DTEM2, DTEM1P, DTEM2P, TEM1, TEM1P;  // per element
  std::vector<float> TDIR;          // 3 x NUMEL
  std::vector<float> THEPS, THEPSP; // 6 x NUMEL
  // Stream state.
  bool started = false;
  float TNEXT = 1.0E30f;
  TempBlock A, B;                          // the blocks around the time of the last call
  std::vector<std::array<float, 5>> prev;  // element values of the previous call, in block order
  std::int32_t blocks = 0;                 // blocks read

  float tprop(int w, int law) const { return TPROP[static_cast<std::size_t>(law * 20 + w - 1)]; }
};

// Hand-over words of the current element.
struct TEMPCM {
  std::int32_t NELT = 0;
  float TDEPTH = 1.0f;
  std::array<float, 6> THEPSV{}, THEPSO{};
  float THSTR1 = 0, THGRD1 = 0, THSTR2 = 0, THGRD2 = 0, TCUR1 = 0, TPRV1 = 0;
};

// TEMPINC: at the first call of the run opens ..\ELTEMP.DAT and reads the
// law table and the first two blocks; at every call interpolates the
// element values at TIME and leaves the increments since the previous
// call. Past the last block the temperatures are held (increments 0).
// Faulty data (element or law numbers, block times that do not increase,
// blocks that list other elements, a zero band width or law-3 divisor) and
// a missing file end the run through the fatal path.
void TEMPINC(TEMPDATA& t, float TIME, float DT, std::int32_t NUMEL);
// TEMPOLD: the values of the previous cycle.
void TEMPOLD(TEMPDATA& t, std::int32_t NUMEL);
// TEMPGET: the thermal strain increment of element c.NELT by its law; X is
// the pass's value for law 3, DT the time step.
void TEMPGET(TEMPDATA& t, TEMPCM& c, float X, float DT);

}  // namespace solver::procedure
