// Ring load on a reinforced concrete cylindrical shell: the wall as a beam on
// an elastic foundation, four reinforcement cases. Writes the peak deflection
// and moment of each case to Result.dat and the curves to U_n.dat / M_n.dat.
// Every quantity is single precision; each statement stores a float.
#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace exsol {
namespace {

constexpr const char* kPeakFormat =
    "(4X,' Umax =',F8.5,' mm',3X,' Mmax =',F10.5,' t-m/rad')";
constexpr const char* kCurveFormat = "(1X,E12.5,2X,E12.5)";

void ring_loaded_shell() {
  const float r = 3.0f;          // shell radius
  const float h = 0.3f;          // wall thickness
  const float ec = 2100000.0f;   // concrete modulus
  const float es = 21000000.0f;  // steel modulus
  const float as = 0.00565f;     // axial bar area per face
  const float d = 0.07f;         // axial bar distance from the face
  const float ah = 0.00157f;     // hoop bar area per face
  const float q = 20.0f;         // ring load per unit length of circumference
  const float p = r * q;         // load per radian

  fio::open(3, "Result.dat", fio::Status::Unknown);
  for (int n = 1; n <= 4; ++n) {
    const float nu = (n == 4) ? 0.0f : 0.15f;
    const float e1 = ec / (1.0f - nu * nu);
    const float inertia = r * (h * h * h) / 12.0f;
    float rigidity = inertia * e1;
    if (n >= 3) {
      const float arm = h / 2.0f - d;
      rigidity = inertia * e1 + 2.0f * es * as * (arm * arm);
    }
    float k = ec * h / r;
    if (n >= 2) k = 2.0f * es * ah / r + ec * h / r;
    const float beta = std::pow(k / (4.0f * rigidity), 0.25f);
    const float umax = beta * p / (2.0f * k);
    const float mmax = p / (4.0f * beta);

    switch (n) {
      case 1:
        fio::lwrite(3, " 1. Plain Concrete with No Rebar");
        break;
      case 2:
        fio::lwrite(3, " 2. Concrete with Hoop Rebar");
        break;
      case 3:
        fio::lwrite(3, " 3. Concrete with Axial & Hoop Rebar (Vc = 0.15)");
        fio::lwrite(3, "    This is Approximate Closed-Form Solution");
        break;
      default:
        fio::lwrite(3, " 4. Concrete with Axial & Hoop Rebar (Vc = 0.0)");
        fio::lwrite(3, "    This is Exact Closed-Form Solution");
        break;
    }
    const float u_mm = -1000.0f * umax;
    const float m_neg = -mmax;
    fio::fwrite(3, kPeakFormat, u_mm, m_neg);

    const std::string suffix = std::to_string(n) + ".dat";
    fio::open(6, "U_" + suffix, fio::Status::Unknown);
    fio::open(7, "M_" + suffix, fio::Status::Unknown);
    float x = -0.05f;
    while (!(x > 5.0f)) {
      x = x + 0.05f;
      const float t = beta * x;
      x = t / beta;
      const float decay = std::exp(-t);
      const float c = std::cos(t);
      const float s = std::sin(t);
      const float u = umax * decay * (c + s);
      const float m = mmax * decay * (c - s);
      const float u_out = -1000.0f * u;
      const float m_out = -m;
      fio::fwrite(6, kCurveFormat, x, u_out);
      fio::fwrite(7, kCurveFormat, x, m_out);
    }
    fio::close(6);
    fio::close(7);
  }
  fio::close(3);
}

}  // namespace
}  // namespace exsol

int main() {
  return platform::run_program("", [] {
    exsol::ring_loaded_shell();
    platform::stop_plain();
  });
}
