// The element part of GVPXIP.DAT (RELEM): surface-traction rows, the
// continuum, beam and truss groups, the activity records and the material
// and section tables. Each element becomes its record on the element-record
// file T9.TMP; the half bandwidth MBAND is the largest equation-number span
// of one element plus 1.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "solver/px/runctl/blocks.h"
#include "solver/px/runctl/records.h"

namespace solver::px {

// The element work-array slices RELEM fills.
struct ElementSlices {
  std::span<const std::int32_t> ID;  // code k of node n at n + (k - 1) NUMNP
  std::span<const float> X, Y;
  std::span<std::int32_t> ITYPE, NAC, NDAC, ICHAN;
};

void RELEM(GruvPX& s, const ElementSlices& e);

// Length, direction cosine and sine, and first-node coordinates of the line
// from node npair[0] to node npair[1].
void NEWCD(std::span<const float> X, std::span<const float> Y, const std::int32_t npair[2], float& L, float& C,
           float& S, float& X1, float& Y1);

// What the truss pass cannot take of a truss record whose end nodes lie L
// apart (with EPSI and the yield switch set): the message, or an empty text.
// Its end nodes coincide; STRSI / E of -1 or less leaves no stress-free
// length; a buckling truss (KYLDTR, SIGYC and I not 0) needs A above 0.
std::string check_truss_record(const TRUSRC& t, float L);

// Adds to D the largest difference of two nonzero equation numbers of lm.
void band_update(const std::int32_t* lm, int n, std::int32_t& D);

}  // namespace solver::px
