// The shell element routine of the stiffness passes: displacement correction
// to local axes, the internal freedoms (incompatible modes, released edge
// rotations) solved from it, resultants accumulated at the centre, the four
// integration points and the four corners, internal and applied nodal
// forces, and the condensed stiffness in global axes.
#pragma once

#include <cstdint>

#include "solver/core/structural/shell/loads.h"

namespace solver::shell {

// What the pass hands to the shell routine besides the arrays.
struct ShellPassInput {
  std::int32_t NSYM = 1;   // 2: diagonal storage (no stiffness unless BDAMP)
  std::int32_t IFORM = 1;  // the global matrix is formed in this iteration
  float BDAMP = 0;
  const float* DISP = nullptr;    // last solution, single precision
  const double* DISPD = nullptr;  // the same, double precision
  std::int32_t IOPTDB = 0;        // 1: gather from DISPD
  // The element's 60 equation numbers (0 or less: none); while a stage switch
  // renumbers the equations, the caller passes the previous numbers.
  const std::int32_t* LM = nullptr;
  // While a stage switch renumbers the equations: 120 words that receive the
  // internal forces in global axes (single precision) and 60 zeros.
  float* stage_copy = nullptr;
  std::int32_t IUPD = 1;
  std::int32_t NGPS = 9, NEXTRA = 10, IACT = 0, NSTRES = 26;
  std::int32_t NODE4 = 1;          // the element's fourth node number (0: triangle)
  double X[4], Y[4], Z[4];         // global corners
  bool reset = false;              // the ramp reset of the resultants (NCL = NRAMP + 2)
  double modulus_factor = 1.0;     // property-curve factor of the resultant update
  double stiffness_scale = 1.0;    // ratio applied to the returned stiffness
  // Temperature loads: the mean thermal strain and curvature that the force
  // vector takes (the cycle's, THSTR1 and THGRD1) and those the resultants
  // and bar stresses accumulate (the previous cycle's, THSTR2 and THGRD2).
  bool thermal = false;            // the element has temperature loads
  double thstr_total = 0, thstr_inc = 0, thgrd_total = 0, thgrd_inc = 0;
  ShellLoadElement load_element;   // NEL, KS, first traction record (corners filled here)
  ShellLoadInput loads;
};

// One call for one shell. STATE is the element's state slice (NSTRES words
// a column, NGPS + NEXTRA columns); ESTIFF and EKS 60 x 60, RE 60. A
// singular internal block or a body load the set cannot weigh throws
// solver::continuum::ElementError (the message lines for runctl::fatal,
// naming the element, load_element.NEL); std::invalid_argument for a
// state slice without the shell's columns (NGPS 9, 16 columns, NSTRES 26).
void SELSDK(const ShellPassInput& in, float* STATE, const float* PROPS, double* ESTIFF,
            double* RE, float* EKS);

}  // namespace solver::shell
