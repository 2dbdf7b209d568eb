// Undamped single-degree-of-freedom system under a harmonic load, starting
// from rest. Writes the peak static-dynamic amplitude and the displacement
// history for t = 0.01 to 2.00 to History.out. Single precision throughout.
#include <cmath>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace exsol {
namespace {

void harmonic_vibration() {
  const float p0 = 200.0f;        // load amplitude per unit mass
  const float wf = 40.0f;         // forcing frequency
  const float e = 30000000.0f;
  const float rho = 0.8333333f;
  const float len = 120.0f;
  const float area = 1.0f;

  const float k = area * e / len;
  const float m = area * rho * len;
  const float w2 = k / m;
  const float w = std::sqrt(w2);
  const float wf2 = wf * wf;
  const float r2 = wf2 / w2;
  const float xmax = p0 * m / k * (1.0f / (1.0f - r2));

  fio::open(6, "History.out", fio::Status::Unknown);
  fio::fwrite(6, "(' xMax  = ',F6.4)", xmax);
  const float r = std::sqrt(r2);
  float t = 0.0f;
  for (int i = 1; i <= 200; ++i) {
    t = t + 0.01f;
    const float x = xmax * (std::sin(wf * t) - r * std::sin(w * t));
    fio::fwrite(6, "(1X,F6.4,1X,F8.4)", t, x);
  }
  // The file stays open; the stop closes it.
}

}  // namespace
}  // namespace exsol

int main() {
  return platform::run_program("", [] {
    exsol::harmonic_vibration();
    platform::stop_plain();
  });
}
