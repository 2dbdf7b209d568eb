// The block of the current material point, CURMAT: 15 double words. The
// caller fills words 1 to 10 from the material's PXPROP row before each call
// of the law or the criterion; MAT2D writes words 11 to 13 and 15.
//   1 E (0 switches the point off)   2 nu   3 switch: -1 elastic, 0 constant,
//   0.5 parabolic, 1 linear meridian   4 A   5 B   6 C   7 e (tensile to
//   compressive radius)   8 STn   9 STs   10 T (initial tensile strength)
//   11 D11 = K + 4G/3   12 D12 = K - 2G/3   13 D33 = |SHRF| G   14 unused
//   15 DMEAN (mean of the nine normal-normal terms, plane types 2 and 3)
// Words 1 to 10 are named in props.h (c(props::E) is word 1).
#pragma once

#include <array>
#include <cstdint>

namespace solver::plane_law {

struct CURMAT {
  std::array<double, 15> word{};
  double& operator()(int n) { return word[static_cast<std::size_t>(n - 1)]; }
  double operator()(int n) const { return word[static_cast<std::size_t>(n - 1)]; }
};

// Words 1 to 10 from a PXPROP row (11 REAL words), word 1 times `factor`
// (the stiffness factor of the element's history channel).
inline void fill_curmat(CURMAT& c, const float* pxprop, double factor) {
  for (int n = 1; n <= 10; ++n) c(n) = pxprop[n - 1];
  c(1) *= factor;
}

}  // namespace solver::plane_law
