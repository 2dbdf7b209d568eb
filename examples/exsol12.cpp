// Impulse at mid-span of a simply supported elastic beam: the deflection as
// the modal series of 500 terms. Writes the mid-span history for t = 0.001
// to 0.150 to History.out and the profile at t = 0.1 to Profile.out.
// Every quantity is single precision; each statement stores a float.
#include <cmath>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace exsol {
namespace {

struct Beam {
  float span;
  float w0;  // amplitude of the series
  float w1;  // first circular frequency
};

constexpr float kPi = 3.14159f;

// Deflection at abscissa x and time t.
float deflection(const Beam& b, float x, float t) {
  float sum = 0.0f;
  for (int n = 1; n <= 500; ++n) {
    const float fn = static_cast<float>(n);
    const float n2 = static_cast<float>(n * n);
    const float term = std::sin(fn * kPi * x / b.span) / n2 * std::sin(fn * kPi / 2.0f) *
                       std::sin(b.w1 * t * n2);
    sum = sum + term;
  }
  const float w = b.w0 * sum;
  return w;
}

void beam_impulse() {
  const float impulse = 0.1f;
  const float e = 21000000.0f;
  const float rho = 0.786f;
  const float span = 10.0f;
  const float area = 0.008412f;
  const float inertia = 0.000237f;

  const float mass = area * rho;
  const float b = std::sqrt(mass * inertia * e);
  const float c = std::sqrt(inertia * e / mass);
  const float w0 = 2.0f * impulse * span / (kPi * kPi * b);
  const float k1 = kPi / span;
  const float w1 = k1 * k1 * c;
  const Beam beam{span, w0, w1};

  fio::open(6, "History.out", fio::Status::Unknown);
  fio::open(7, "Profile.out", fio::Status::Unknown);

  const float mid = span / 2.0f;
  float t = 0.0f;
  for (int i = 1; i <= 150; ++i) {
    t = t + 0.001f;
    const float w = -100.0f * deflection(beam, mid, t);
    fio::fwrite(6, "(1X,F5.3,2X,F11.3)", t, w);
  }

  const float t_profile = 0.1f;
  float x = 0.0f;
  for (int i = 1; i <= 101; ++i) {
    const float w = -100.0f * deflection(beam, x, t_profile);
    fio::fwrite(7, "(1X,F5.2,2X,F11.3)", x, w);
    x = x + 0.1f;
  }
  // The files stay open; the stop closes them.
}

}  // namespace
}  // namespace exsol

int main() {
  return platform::run_program("", [] {
    exsol::beam_impulse();
    platform::stop_plain();
  });
}
