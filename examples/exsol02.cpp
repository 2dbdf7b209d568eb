// One-dimensional consolidation of a layer under its own weight, drained at
// the top and impervious at the base: pore pressure and effective stress
// against depth for two time factors, from the Fourier series of the
// triangular initial excess pressure. Each curve ends with the marker
// record 0.0, 123456.0. Every quantity is single precision.
#include <cmath>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace exsol {
namespace {

constexpr const char* kCurveFormat = "(1X,F5.2,2X,F11.3)";

void self_weight_consolidation() {
  const float thick = 10.0f;  // layer thickness H
  const float gs = 2.19f;     // saturated unit weight
  const float gb = 1.19f;     // submerged unit weight
  const float gw = 1.0f;      // unit weight of water
  const float pi = 3.14159f;
  const float time_factors[2] = {0.05f, 0.5f};
  const float end_z = 0.0f;
  const float end_value = 123456.0f;

  fio::open(6, "Pore_Pressure.out", fio::Status::Unknown);
  fio::open(7, "Effect_Stress.out", fio::Status::Unknown);
  for (const float tv : time_factors) {
    float z = 0.0f;
    for (int i = 1; i <= 50; ++i) {
      z = z + 0.2f;
      float sum = 0.0f;
      for (int m = 1; m <= 99; m += 2) {
        const float a = static_cast<float>(m) * pi;
        const float term = std::exp(-tv * (a * a) / 4.0f) * std::sin(z * a / (2.0f * thick)) *
                           std::sin(a / 2.0f) * 8.0f * thick * gb / (a * a);
        sum = sum + term;
      }
      const float u = gw * z + sum;
      const float s = gs * z - u;
      fio::fwrite(6, kCurveFormat, z, u);
      fio::fwrite(7, kCurveFormat, z, s);
    }
    fio::fwrite(6, kCurveFormat, end_z, end_value);
    fio::fwrite(7, kCurveFormat, end_z, end_value);
  }
  fio::close(6);
  fio::close(7);
}

}  // namespace
}  // namespace exsol

int main() {
  return platform::run_program("", [] {
    exsol::self_weight_consolidation();
    platform::stop_plain();
  });
}
