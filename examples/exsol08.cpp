// Element test of a critical-state soil: the stress path under a
// constant-volume plane shear strain path (-de, +de, 0), integrated
// explicitly, one increment at a time, without drift correction.
// Writes 100 x strain against sx, sy and sz to SXX.out, SYY.out, SZZ.out.
// Every quantity is single precision; each statement stores a float.
#include <cmath>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace exsol {
namespace {

void critical_state_element_test() {
  const float e0 = 1.339f;      // initial void ratio
  const float cs = 0.254f;      // swelling index
  const float nu = 0.4f;        // Poisson's ratio
  const float mcs = 1.1137f;    // critical-state slope M
  const float chi = 21.6574f;   // hardening coefficient
  const float pc0 = 1.4032f;    // initial preconsolidation pressure
  const float de = 0.002f;      // strain step
  const int increments = 30;

  float sx = 0.7643f;
  float sy = 1.4715f;
  float sz = 0.7643f;
  float p = 1.0f;
  float pc = pc0;
  float evp = 0.0f;
  float e = 0.0f;

  fio::open(6, "SXX.out", fio::Status::Unknown);
  fio::open(7, "SYY.out", fio::Status::Unknown);
  fio::open(8, "SZZ.out", fio::Status::Unknown);

  const float m2 = mcs * mcs;
  for (int i = 1; i <= increments; ++i) {
    const float n = 2.0f / 3.0f * m2 * (p - pc / 2.0f);
    const float d1 = 6.9f * (1.0f - nu) * (1.0f + e0) * p / ((1.0f + nu) * cs);
    const float d2 = 6.9f * nu * (1.0f + e0) * p / ((1.0f + nu) * cs);
    const float g = d1 - d2;
    const float ax = 3.0f * (sx - p) + n;
    const float ay = 3.0f * (sy - p) + n;
    const float az = 3.0f * (sz - p) + n;
    const float m4 = m2 * m2;
    const float hard = 2.0f * chi * m4 * p * pc * (p - pc / 2.0f);
    const float lambda =
        g * (ay - ax) / (hard + 9.0f * d2 * (n * n) + g * (ax * ax + ay * ay + az * az));
    const float rx = -g - lambda * (g * ax + 3.0f * d2 * n);
    const float ry = g - lambda * (g * ay + 3.0f * d2 * n);
    const float rz = -lambda * (g * az + 3.0f * d2 * n);
    sx = sx + rx * de;
    sy = sy + ry * de;
    sz = sz + rz * de;
    p = (sx + sy + sz) / 3.0f;
    evp = evp + 3.0f * lambda * n * de;
    pc = pc0 * std::exp(chi * evp);
    e = e + de;
    const float strain_pct = 100.0f * e;
    fio::fwrite(6, "(3X,2E12.5)", strain_pct, sx);
    fio::fwrite(7, "(3X,2E12.5)", strain_pct, sy);
    fio::fwrite(8, "(3X,2E12.5)", strain_pct, sz);
  }
  // The files stay open; the stop closes them.
}

}  // namespace
}  // namespace exsol

int main() {
  return platform::run_program("", [] {
    exsol::critical_state_element_test();
    platform::stop_plain();
  });
}
