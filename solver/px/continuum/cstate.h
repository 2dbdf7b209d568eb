// The state record of one PX continuum (or joint) element, CSTATE: 234
// REAL words, one record per element on the state files T10.TMP and
// T11.TMP. Word numbers are 1-based; the functions below give the word of
// each field, and the result printers read the record through them.
//
//   1         NEL, stored as an integer
//   2-82      GPSTAT: a 9-word block per integration point (I, J), I, J = 1..3
//   83-118    GPSTRN: total strains of the integration points
//   119-134   FRELS: the force vector saved when the element is removed
//   135-182   CINC(4,12): rows 9 to 12 of the uncondensed stiffness of a
//             quadrilateral with incompatible modes
//   183-218   CNSTAT: the 9-word blocks of the corner points 1..4
//   219-234   CNSTRN: total strains of the corner points
//
// A block holds, at word block + v: v = 0 IYLD (0 elastic, 1 plastic, 2
// failed in tension, as a REAL), 1-4 the total stresses Sxx, Syy, Sxy, Szz
// (tension positive; Szz the hoop stress in axisymmetry), 5 TSTR (the
// current tensile strength), 6 and 7 unused by continuum points (the joint
// kinds 2 and 3 keep their averaged stresses in words 8 and 9), 8 PPORE (the
// pore pressure, negative below the water table). Strain components c: 1
// Exx, 2 Eyy, 3 engineering Gxy, 4 hoop strain (0 in plane analyses).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace solver::px {

struct CSTATE {
  std::array<float, 234> w{};

  float& operator()(int n) { return w[static_cast<std::size_t>(n - 1)]; }
  float operator()(int n) const { return w[static_cast<std::size_t>(n - 1)]; }

  std::int32_t NEL() const {
    std::int32_t n;
    std::memcpy(&n, w.data(), sizeof n);
    return n;
  }
  void set_NEL(std::int32_t n) { std::memcpy(w.data(), &n, sizeof n); }

  // Offsets inside a 9-word block.
  static constexpr int IYLD = 0, SX = 1, SY = 2, SXY = 3, SZ = 4, TSTR = 5, PPORE = 8;

  // The first word (v = 0) of the block of integration point (I, J).
  static constexpr int point_block(int I, int J) { return 2 + 27 * (I - 1) + 9 * (J - 1); }
  // The first word of the block of corner k (1..4).
  static constexpr int corner_block(int k) { return 183 + 9 * (k - 1); }
  // Strain component c (1..4) of integration point (I, J) and of corner k.
  static constexpr int point_strain(int I, int J, int c) { return 82 + 12 * (I - 1) + 4 * (J - 1) + c; }
  static constexpr int corner_strain(int k, int c) { return 218 + 4 * (k - 1) + c; }
  // FRELS(i), i = 1..16, and CINC(i, k), i = 1..4, k = 1..12.
  static constexpr int frels(int i) { return 118 + i; }
  static constexpr int cinc(int i, int k) { return 134 + 4 * (k - 1) + i; }
};
static_assert(sizeof(CSTATE) == 4 * 234);
static_assert(CSTATE::point_block(3, 3) + 8 == 82);
static_assert(CSTATE::point_strain(3, 3, 4) == 118);
static_assert(CSTATE::cinc(4, 12) == 182);
static_assert(CSTATE::corner_block(4) + 8 == 218);
static_assert(CSTATE::corner_strain(4, 4) == 234);

}  // namespace solver::px
