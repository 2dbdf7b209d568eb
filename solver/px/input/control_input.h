// The control records and nodes of GVPXIP.DAT (DREAD, RNODE, RDJNT), the
// depth tables and body-force factors (GET_YFRX, GET_YFRY, GET_FR_XY) and
// the integration-rule tables (SELINT).
#pragma once

#include <cstdint>
#include <span>

#include "solver/px/runctl/blocks.h"

namespace solver::px {

// The head of GVPXIP.DAT: banner and title on the console, the control
// blocks, SELINT, the history files THSTR.DAT and THDIS.DAT when lists are
// given. Counts and indices are checked where they are read.
void DREAD(GruvPX& s);

// Node records (any order, every number 1..NUMNP once) into ID (code k of
// node n at n + (k - 1) NUMNP), X, Y; then the equation numbers, node by
// node in code order. Returns NEQ.
std::int32_t RNODE(std::span<std::int32_t> ID, std::span<float> X, std::span<float> Y, std::int32_t NUMNP);

// The node map: NUMNP values, a permutation of 1..NUMNP.
void RDJNT(std::span<std::int32_t> JNMAP, std::int32_t NUMNP);

// Rule tables XGC/WGC of continuum family `iselc` and XGB/WGB of beam
// family `iselb` (0, 1 or 2; another number leaves its pair as it is).
void SELINT(Tables& t, int iselc, int iselb);

// The depth tables at y: constant below Y1 and above Y2, linear between.
float GET_YFRX(const PXSTEP& p, float y);
float GET_YFRY(const PXSTEP& p, float y);
// Body-force factors of an element from its two depth values.
void GET_FR_XY(const PXSTEP& p, const Tables& t, float vx, float vy, float& gx, float& gy);

}  // namespace solver::px
