// Embedded truss geometry: the host shape functions (TRIANGLE_SF, QUAD_SF),
// the location of a truss end inside its host (FIND_NCOORD) and the
// equation slots that tie the truss to the host nodes (TRUSS_NDAT).
//
// Host nodes come in the eight positions of a continuum element (corners
// 1-4, mid-side nodes 5-8, 0 absent; position 4 empty: a triangle, whose
// mid-side nodes are 5 (corners 1-2), 6 (2-3) and 7 (3-1)). FIND_NCOORD
// returns the shape-function values by position, 0 where a position is
// empty, which is the order of TRUSS_NDAT's equation slots: place k of the
// values and slot k (x) and 8 + k (y) belong to the node at position k, for
// every host, gaps included.
#pragma once

#include <cstdint>
#include <span>

#include "solver/px/runctl/records.h"

namespace solver::px {

// IFLGM: flags 1-4 (1 when mid-side position 4 + k holds a node; flag 4 is
// -1 for a triangle) and the kind (1 quadrilateral, 2 triangle).
struct HostFlags {
  std::int32_t mid[4] = {0, 0, 0, 0};
  std::int32_t kind = 1;
};

// Shape functions N and natural derivatives DN (DN[2k] d/dxi, DN[2k+1]
// d/deta of function k) of a host with n nodes, in element order (corners,
// then the present mid-side nodes).
void TRIANGLE_SF(float xi, float eta, float N[8], double DN[16], const HostFlags& f, int n);
void QUAD_SF(float xi, float eta, float N[8], double DN[16], const HostFlags& f, int n);

// Locates node `node` inside host `nhost` (nodes `host` by position) with
// ten Newton steps on the host's shape functions and returns their values
// there by position in N (the caller clears N). A zero Jacobian ends the run
// with the three lines of the zero-Jacobian message; an end that is not
// found, or found outside its host, ends it naming truss `ntruss` and host.
void FIND_NCOORD(std::span<const float> X, std::span<const float> Y, int ntruss, int nhost,
                 const std::int32_t host[8], int node, float N[8]);

// LMTR of the truss record from the two host node lists (NHSTI, NHSTJ 0:
// the truss node's own x, y equations in slots 1, 9 or 17, 25), and with
// slip the truss nodes' slip freedoms in slots 33-36. ID holds code k of
// node n at n + (k - 1) NUMNP.
void TRUSS_NDAT(std::span<const std::int32_t> ID, std::int32_t NUMNP, const std::int32_t hosti[8],
                const std::int32_t hostj[8], TRUSRC& t);

}  // namespace solver::px
