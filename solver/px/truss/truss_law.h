// The PX truss state record TRUSST and the truss laws: the axial law MODLT
// (the structural library's TMODEL, BUCKLE and EULER on TLAW, with the
// record's words) and the bond-slip law MODLT_SLIP. Compression positive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver/px/runctl/records.h"

namespace solver::px {

// The 50-word state record of a truss on T10.TMP and T11.TMP.
struct TRUSST {
  std::int32_t NEL;     // 0 until the truss is processed
  std::int32_t ISTATE;  // law state 0-7
  float SIG, EPS;       // axial stress and strain
  float EPSP;           // strain offset of the law
  float S[36];          // the residual saved for the release of a removed truss
  float LREF;           // reference length (L0 at the start)
  float TAU, SLIP, SLIPP, KS;  // bond stress, accumulated slip and plastic slip, bond stiffness
  float unused[4];
};
static_assert(sizeof(TRUSST) == 4 * 50);
static_assert(offsetof(TRUSST, SIG) == word(3));
static_assert(offsetof(TRUSST, S) == word(6));
static_assert(offsetof(TRUSST, LREF) == word(42));
static_assert(offsetof(TRUSST, KS) == word(46));

// The state of a truss before its first pass: stress -STRSI, strain -EPSI,
// reference length ALEN0, bond stiffness Kslip, every other word 0.
TRUSST initial_state(const TRUSRC& t);

// The axial law for the strain increment `de`: E' = E fEprev, the strut
// length ALEN0, or LREF when NMAGE is 2 or more; Et the tangent. E = 0 adds
// `de` to the strain and keeps the stress (state 0, Et 0).
void MODLT(const TRUSRC& t, TRUSST& s, double de, double& Et, double fEprev, std::int32_t NMAGE);

// The bond law for the axial slip increment `ds` (SLIP already increased by
// it): MS 1 the bond stress of the total slip (K_s up to Cmax, then +-Cmax
// with no stiffness); any other MS incremental with elastic unloading, at
// the limit K_s / 10^MS (a real power) from MS 3 on, else 0, the plastic
// slip accumulated in magnitude. K_s = Kslip, at least 1.0E-20. A trial
// stress of 0 at a limit of 0 gives 0.
void MODLT_SLIP(const TRUSRC& t, TRUSST& s, double ds);

}  // namespace solver::px
