// The sets of the soil model tests, one builder per class.
#pragma once

#include "solver/core/material/tests/point_driver.h"

namespace mattest {

// Virgin curve: EPS 0.01, 0.03 with K 1000, 2000 (P 10, 50), ν 0.3.
// Unloading: KU 5000, 3000 at C 20, 0, ν 0.25. Criterion T = 0: q_f = 101,
// e = 1 (r = 1), Rf = 0.9.
inline PointDriver duncan_chang() {
  PointDriver pt(12);
  pt.P(34) = 100.0f;
  pt.P(35) = 1.0f;
  pt.P(36) = 0.9f;
  pt.P(41) = 2.0f;
  pt.P(42) = 0.01f;
  pt.P(43) = 0.03f;
  pt.P(52) = 1000.0f;
  pt.P(53) = 2000.0f;
  pt.P(72) = 0.3f;
  pt.P(82) = 2.0f;
  pt.P(93) = 5000.0f;
  pt.P(94) = 3000.0f;
  pt.P(103) = 20.0f;
  pt.P(104) = 0.0f;
  pt.P(113) = 0.25f;
  pt.P(114) = 0.25f;
  return pt;
}

// Loading: EVL 0.01, 0.03 with BKL 1000, 2000 (PML 10, 50), ν 0.3.
// Unloading: BKU 5000, 3000 at PMU 20, -10, ν 0.25. Strength ST -30 (so the
// last unloading value equals ST/3: tension gap), Y 20, S 0.2, VM 100.
inline PointDriver engineering(float last_pmu = -10.0f) {
  PointDriver pt(2);
  pt.P(31) = 1.0f;
  pt.P(32) = 1.0f;
  const float strength[] = {-30.0f, 20.0f, 0.2f, 100.0f};
  for (int i = 0; i < 4; ++i) pt.P(33 + i) = pt.P(37 + i) = strength[i];
  pt.P(41) = 2.0f;
  pt.P(42) = 0.01f;
  pt.P(43) = 0.03f;
  pt.P(52) = 1000.0f;
  pt.P(53) = 2000.0f;
  pt.P(72) = pt.P(73) = 0.3f;
  pt.P(82) = 2.0f;
  pt.P(93) = 5000.0f;
  pt.P(94) = 3000.0f;
  pt.P(103) = 20.0f;
  pt.P(104) = last_pmu;
  pt.P(113) = pt.P(114) = 0.25f;
  return pt;
}

// Cam-clay: λ 0.2, κ 0.05, M 1.2, e0 1, ν 0.3.
constexpr float LAM = 0.2f, KAP = 0.05f, MCS = 1.2f, E0 = 1.0f;
inline PointDriver cam_clay(float pc0) {
  PointDriver pt(4);
  pt.P(38) = pc0;
  pt.P(39) = 0.3f;
  pt.P(41) = E0;
  pt.P(42) = LAM;
  pt.P(43) = KAP;
  pt.P(44) = MCS;
  return pt;
}

// Kc 1e4, G 6e3, ν 0.25 from Kc (Poisson option 1), strength cap far away.
inline PointDriver hoek_brown(float code, float alpa, float beta, float kapa, float ecc) {
  PointDriver pt(3);
  pt.P(32) = 1.0e4f;
  pt.P(33) = 6.0e3f;
  pt.P(41) = code;
  pt.P(42) = alpa;
  pt.P(43) = beta;
  pt.P(44) = kapa;
  pt.P(45) = ecc;
  pt.P(46) = 1.0e6f;
  pt.P(48) = 1.0f;
  pt.P(50) = 1.0f;
  return pt;
}

}  // namespace mattest
