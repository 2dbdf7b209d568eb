// Time functions of the 3D solver: the six analytic load functions, the
// piecewise-linear history lookup and the factors built on them.
//
// A history block's tables HTIME and HVAL have NUMLH + 1 rows (row 0 is
// spare, history LH is row LH) and NPTS columns, stored by columns: point k
// of row r is word (k - 1) * (NUMLH + 1) + r. All arithmetic is REAL.
#pragma once

#include <cstdint>
#include <span>

#include "solver/core/runctl/blocks.h"

namespace solver::procedure {

// One history block as the lookups see it.
struct HistoryView {
  std::int32_t NUMLH = 0;
  std::int32_t NPTS = 0;
  std::int32_t ITMODE = 2;      // 0/1: times of row 1 for every history; 2: own rows
  std::int32_t IFUNC = 0;       // non-zero: analytic histories
  const std::int32_t* IFTYP = nullptr;  // indexed by history number (0..NUMLH)
  float TSHIFT = 0;
  const float* HTIME = nullptr;
  const float* HVAL = nullptr;
  float* DTK = nullptr;         // interval length the lookup last used (may be null)
  // The range of a tabulated row: LOW x its first time to 1.00001 x its last
  // (3D 1.00001, 2D 0.99999).
  float LOW = 1.00001f;

  float time(int r, int k) const { return HTIME[static_cast<std::size_t>(k - 1) * (NUMLH + 1) + r]; }
  // Whether row r's table applies at the shifted time tau.
  bool covers(int r, float tau) const { return !(tau < LOW * time(r, 1) || tau > 1.00001f * time(r, NPTS)); }
  float value(int r, int k) const { return HVAL[static_cast<std::size_t>(k - 1) * (NUMLH + 1) + r]; }
  int type(int lh) const { return IFTYP != nullptr ? IFTYP[lh] : 0; }
};

// A history block of the run (count record and tables of the work array).
HistoryView history_view(runctl::BlockCount& b, const std::vector<std::int32_t>* iftyp, std::span<const float> htime,
                         std::span<const float> hval);

// FDPRE(T, P, ITYPE, F): analytic load function. An ITYPE outside 1..6 at
// T >= P5 ends the run (" LOAD FUNCTION TYPE = ... IS NOT IMPLEMENTATED ").
float FDPRE(float T, const float P[5], std::int32_t ITYPE);

// The interval walk of PLOAD on row r: k with time(r,k) <= T <= time(r,k+1);
// NPTS - 1 beyond the last time; a time below the first uses interval 1.
int find_interval(const HistoryView& h, int r, float T);

// FIND_K(T, HTIME, N, NPTS, LH, K, DTK): the same walk on a table with
// leading dimension N + 1, returning the interval and its length.
void FIND_K(float T, const float* HTIME, std::int32_t N, std::int32_t NPTS, std::int32_t LH, std::int32_t& K, float& DTK);

// PLOAD(F, T, HTIME, HVAL, N, LH) on the general history set: the factor of
// history LH at time T; leaves the interval length in the block's DTK.
float PLOAD(const HistoryView& h, float T, std::int32_t LH);

// GET_FR_TM(T, LH, F): PLOAD on the concentrated-force block of the run.
float GET_FR_TM(runctl::Gruv3D& s, float T, std::int32_t LH);

// YMODH(LH, KEY, T1, T2, F, IRATIO): property-curve value or ratio.
float YMODH(const HistoryView& h, std::int32_t LH, std::int32_t KEY, float T1, float T2, std::int32_t IRATIO);

// GET_FR_XYZ(P1, P2, P3, V1, V2, V3): gravity components with the history
// factors FGRAV of the cycle.
struct Gravity {
  float GRAV[3] = {0, 0, 0};
  std::int32_t LHGRAV[3] = {0, 0, 0};
  float FGRAV[3] = {0, 0, 0};
};
void GET_FR_XYZ(const Gravity& g, float P1, float P2, float P3, float& V1, float& V2, float& V3);

// The concentrated-force block of the run as the general history set, and
// the material entry's history service over it (data: a const HistoryView*).
HistoryView general_histories(runctl::Gruv3D& s);
float history_service(const void* data, std::int32_t lh, float t);

}  // namespace solver::procedure
