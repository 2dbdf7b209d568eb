// Prescribed displacements and velocities by elimination in place,
// concentrated loads and the reactions of released supports.
#pragma once

#include <cstdint>
#include <span>

#include "solver/core/procedure/time_functions.h"
#include "solver/core/runctl/blocks.h"

namespace solver::procedure {

// The global system of an iteration: the matrix storage and right-hand side
// in the precision IOPTDB chooses (the other pair may be empty).
struct GlobalSystem {
  std::int32_t IOPTDB = 0, NSYM = 0, NEQ = 0, MBAND = 1;
  const std::int64_t* MAXA = nullptr;  // NEQ diagonal addresses (1-based words)
  std::int64_t NAD = 1;
  float* GK = nullptr;
  double* GKDB = nullptr;
  float* RLV = nullptr;
  double* RLVDB = nullptr;
};

// MDRLV(NLIST, LIST, IEQ, RI, S, X): RI -= S*X unless IEQ is in the list.
template <class R>
void MDRLV(std::int32_t NLIST, const std::int32_t* LIST, std::int32_t IEQ, R& RI, R S, R X) {
  for (std::int32_t i = 0; i < NLIST; ++i)
    if (LIST[i] == IEQ) return;
  RI -= S * X;
}

// MGKRL / DBMGKRL: impose X on equation IEQ, keeping the profile (and the
// symmetry of the symmetric form).
template <class R>
void MGKRL(R* A, R* Rv, std::int32_t IEQ, R X, std::int32_t NEQ, std::int32_t MBAND, std::int32_t NLIST,
           const std::int32_t* LIST, std::int32_t NSYM, const std::int64_t* MAXA, std::int64_t NAD) {
  if (NSYM == 2) {
    A[IEQ - 1] = 1;
    Rv[IEQ - 1] = X;
    return;
  }
  auto h = [&](std::int32_t j) { return j == 1 ? MAXA[0] : MAXA[j - 1] - MAXA[j - 2]; };
  for (std::int32_t m = 1; m <= MBAND - 1; ++m) {
    const std::int32_t i = IEQ - m;
    if (i >= 1 && h(IEQ) >= m + 1) {
      const std::int64_t a = MAXA[IEQ - 1] - m;
      MDRLV<R>(NLIST, LIST, i, Rv[i - 1], A[a - 1], X);
      A[a - 1] = 0;
      if (NSYM == 1) A[NAD + a - 1] = 0;
    }
    const std::int32_t k = IEQ + m;
    if (k <= NEQ && h(k) >= m + 1) {
      const std::int64_t a = MAXA[k - 1] - m;
      R& coupling = NSYM == 1 ? A[NAD + a - 1] : A[a - 1];
      MDRLV<R>(NLIST, LIST, k, Rv[k - 1], coupling, X);
      coupling = 0;
      if (NSYM == 1) A[a - 1] = 0;
    }
  }
  Rv[IEQ - 1] = X;
  A[MAXA[IEQ - 1] - 1] = 1;
}

// The list and amplitudes of a displacement or velocity block.
struct NodeLoads {
  std::int32_t NUMLD = 0;
  const std::int32_t* LDEQ = nullptr;
  const std::int32_t* LDLH = nullptr;
  const float* AMP = nullptr;  // DINT or VINT
};

// The turn of a real step's increment d into the extended step's solution
// under Wilson's theta: (d - w8 v - w9 a) / w7 with INTCON words 7-9 and the
// velocity and acceleration of the equation (active precision).
struct ExtendedStep {
  float w7 = 1, w8 = 0, w9 = 0;
  const float *VELO = nullptr, *ACCE = nullptr;
  const double *VELODB = nullptr, *ACCEDB = nullptr;
};

// DISBC: prescribed displacement increments SCALE * amplitude * slope at T
// (SCALE 0 holds the equations at a zero increment). With `ext` (a Wilson
// step, where the update turns the solution into the real step's increment)
// the imposed value is the extended increment that gives that real one.
void DISBC(const GlobalSystem& g, const NodeLoads& l, const HistoryView& h, float T, float SCALE,
           const ExtendedStep* ext = nullptr);
// VELBC: prescribed velocities; K the analysis code, w10..w12 INTCON words
// 10-12 (REAL set); VELO/ACCE in the active precision. With `hold` (the
// later iterations of a cycle, whose first iteration imposed the increment)
// every record's equation is held at a zero increment.
void VELBC(const GlobalSystem& g, const NodeLoads& l, const HistoryView& h, float T, float SCALE, std::int32_t K,
           const float* VELO, const double* VELODB, const float* ACCE, const double* ACCEDB, const float w[3],
           bool hold = false);
// CONFC: concentrated loads of time T added into P (REAL, NEQ words), each
// times `factor` (the 2D solver's half forces of ISTYP 4); LIST3 holds
// triplets (equation, history, spare).
void CONFC(float* P, float T, const HistoryView& h, std::int32_t NUMLD, const std::int32_t* LIST3, const float* CINT,
           float factor = 1.0f);

// The node-code table of a family: code column c of node n at (c - 1) NUMNP
// + n - 1 (12 columns in 3D, 7 in 2D).
struct CodeTable {
  std::int32_t* NODCOD = nullptr;
  std::int32_t NUMNP = 0;
  int NCOL = 0;
  std::int32_t& at(int node, int col) const {
    return NODCOD[static_cast<std::size_t>(col - 1) * static_cast<std::size_t>(NUMNP) + static_cast<std::size_t>(node - 1)];
  }
};

// REACTION: F added into R at the equations released by the change list
// (entries with the new code 0). Equations below 1 are passed over.
void REACTION(std::int32_t IOPTDB, const runctl::NDCHG& c, const CodeTable& codes, const float* F, float* R,
              const double* FDB, double* RDB);

}  // namespace solver::procedure
