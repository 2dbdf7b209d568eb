/*
 * Builds the mass blocks and the fluid flow matrix of a plane element by handing the shared
 * continuum kernels one fixed layout. The entry points differ in the switches they fix: lumped or
 * consistent form, and whether the skeleton-fluid coupling blocks are filled. No state is kept
 * between calls.
 */
#include "solver/plane/continuum/mass.h"

#include "solver/core/continuum/mass_matrices.h"

namespace solver::plane::continuum {

namespace {

namespace sc = solver::continuum;
constexpr sc::MatrixLayout PLANE_LAYOUT{16, 2, 8};

}  // namespace

// The fixed true fills EMF and EMFT in the lumped form too; EPMASS calls with ICONS 0 and
// multiplies both by accelerations.
void EPEMASS(float* EM, float* EMF, float* EMFT, float* EMW, const float* HSHP, const float* WIP, int ICONS, float rho,
             float rhof, float n, int NNODE, int NDOF, int NINT, int KF, int IANAL, const std::int32_t* NODES) {
  sc::mass_blocks(PLANE_LAYOUT, EM, EMF, EMFT, EMW, HSHP, WIP, ICONS != 0, true, rho, rhof, n, NNODE, NDOF, NINT, KF,
                  IANAL, NODES);
}

void MASSM(float* EM, float* EMF, float* EMFT, float* EMW, const float* HSHP, const float* WIP, int ICONS, float rho,
           float rhof, float n, int NNODE, int NDOF, int NINT, int KF, int IANAL, const std::int32_t* NODES) {
  sc::mass_blocks(PLANE_LAYOUT, EM, EMF, EMFT, EMW, HSHP, WIP, ICONS != 0, ICONS == 1, rho, rhof, n, NNODE, NDOF,
                  NINT, KF, IANAL, NODES);
}

void EPELH(int ICONS, float* EH, const float* HSHP, const float* WIP, int NINT, float A1, float A2, float A3,
           std::int32_t /*NEL*/, int NNODE) {
  // A3 sits on both sides of the diagonal, so k is symmetric; the third direction is zero.
  const float k[3][3] = {{A1, A3, 0}, {A3, A2, 0}, {0, 0, 0}};
  if (ICONS != 0) sc::drag_consistent(PLANE_LAYOUT, EH, HSHP, WIP, NINT, k, 2 * NNODE, NNODE);
  else sc::drag_lumped(PLANE_LAYOUT, EH, HSHP, WIP, NINT, k, 2 * NNODE, NNODE);
}

void TPELH(float* EH, const float* HSHP, const float* WIP, int NINT, float A1, float A2, float A3, int NDOF,
           int NNODE) {
  const float k[3][3] = {{A1, A3, 0}, {A3, A2, 0}, {0, 0, 0}};
  sc::drag_consistent(PLANE_LAYOUT, EH, HSHP, WIP, NINT, k, NDOF, NNODE);
}

}  // namespace solver::plane::continuum
