// Base acceleration: the support motion of each global direction at the
// current time, integrated to base velocity and displacement once per cycle.
#pragma once

#include <cstdint>

#include "solver/core/procedure/time_functions.h"

namespace solver::procedure {

// BASEST with ABASE and VBASEC (directions 1..3 at index 0..2).
struct BaseMotion {
  float DBASE[3] = {0, 0, 0}, VBASE[3] = {0, 0, 0}, AOLD[3] = {0, 0, 0};
  float ABASE[3] = {0, 0, 0}, VBASEC[3] = {0, 0, 0};
};

// The records of the base-acceleration block.
struct BaseRecords {
  std::int32_t NUMLD = 0;
  const std::int32_t* LDDIR = nullptr;
  const std::int32_t* LDLH = nullptr;
  const float* AINT = nullptr;
};

inline constexpr int BASE_DIS_UNIT = 997, BASE_VEL_UNIT = 998, BASE_ACC_UNIT = 999;

// GET_BASE_DV(D, A, H): the exact integral over a step H of an acceleration
// varying linearly from AOLD(D) to A.
void GET_BASE_DV(BaseMotion& b, std::int32_t D, float A, float H);
// What differs between the families: the directions of the records (3D 1
// to 3, 2D 1 and 2) and the acceleration of BaseACC.dat (3D the last one
// integrated, AOLD; 2D the one of this call, ABASE).
struct BaseFamily {
  int NDIR = 3;
  bool ACC_OF_CALL = false;
};
inline constexpr BaseFamily BASE_2D{2, true};

// SETBACCL(T, HVAL, HTIME, N, DT): ABASE of time T, the integration, and one
// line per file (time, X-direction value) on units 997-999 when the time
// lies in the histories' range.
void SETBACCL(BaseMotion& b, const HistoryView& h, const BaseRecords& r, float T, float DT, const BaseFamily& f = {});
// COMBACCL: R(e) = -ABASE(d) XM(e) at every skeleton equation e of NODCOD
// (leading dimension NUMNP, code columns 1 to NDIR), in the precision of
// IOPTDB.
void COMBACCL(const BaseMotion& b, const std::int32_t* NODCOD, float* R, double* RDB, const float* XM, const double* XMDB,
              std::int32_t NUMNP, std::int32_t IOPTDB, int NDIR = 3);

}  // namespace solver::procedure
