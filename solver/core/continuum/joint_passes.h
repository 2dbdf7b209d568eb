// The joint element routine (kinds 1 to 6 whose set is not a thin layer)
// and the joint residual loads of the TP and EP formulations.
//
// JELSDK updates the joint's point states through the joint law and forms
// its stiffness (element order, ESTIFF 60 x 60, leading 24 x 24 block). It
// leaves the joint work area in w.joint; the residual routines of the same
// element read it, so they must run right after it for that element.
//
// The joint form follows PROPS word 31 truncated: 2 the P joint (four
// stations, slot 1), 3 the C joint (four normal stations, slot 1), any other
// value the regular joint (centre and INTR x INTS face points).
#pragma once

#include <cstdint>

#include "solver/core/continuum/pass_context.h"

namespace solver::continuum {

// JFORM of a joint set: 1 P joint, 2 C joint, 0 regular.
int joint_form(const float* PROPS);

// Arguments in the order of the element-routine list (unused ones kept);
// DCEN receives the centre's DMATIP and DEPSC the centre's strain vector
// (regular joint only). Throws ZeroJacobian on a vanishing face Jacobian.
void JELSDK(int NSYM, int IFORM, int NEQ, const float* UI, const double* UIDB, float* state, const float* PROPS,
            float* DCEN, float* EKS, float* DEPSC, float BKS, float DPW, int IUPD, int, int NGPS, int, int IACT,
            int NSTRES, double* ESTIFF, const StepWords& st, const CurrentElement& ce, ElementWork& w);

// Skeleton residual Rs (60 words, element order) of one joint: minus the
// internal force of its stresses, plus its surface tractions. JEPELRLV adds
// the viscous pressure q to the regular joint's normal stress. While the
// boundary-release switch is 1, w.RELS takes Rs before the tractions and
// w.RELF is cleared (words 1 to 24).
void JTPELRLV(const float* state, float* Rs, int NGPS, int NSTRES, float TJ, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);
void JEPELRLV(const float* state, float q, float* Rs, int NGPS, int NSTRES, float TJ, const StepWords& st,
              const CurrentElement& ce, ElementWork& w);

// Pore-fluid loads of a KF 0 joint over its eight-slot volume: the pore
// stress on skeleton and fluid, body forces and base inertia, continuum
// style, without the joint's own stresses and without the tractions (the
// joint residual has them). gb, gf: body-force factors; rho, rhof: inertia
// densities. The EP form adds q to the skeleton's normal stresses and keeps
// the base acceleration at |IBASE| 2. Release vectors are reduced by the
// stress terms. Throws ZeroJacobian when the volume has none.
void WTPELRLV(const float* state, float* Rs, float* Rf, int NGPS, float gb, float gf, float rho, float rhof,
              int NSTRES, const StepWords& st, const CurrentElement& ce, ElementWork& w);
void WEPELRLV(const float* state, float q, float* Rs, float* Rf, int NGPS, float gb, float gf, float rho,
              float rhof, int NSTRES, const StepWords& st, const CurrentElement& ce, ElementWork& w);

}  // namespace solver::continuum
