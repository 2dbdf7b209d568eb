// A single class-21 integration point driven through strain and mixed
// stress-strain paths by the dispatch argument list (solver signs: tension
// positive, components xx, yy, zz, xy, yz, zx, engineering shear).
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "solver/core/sand/sand_model.h"

namespace sandtest {

using solver::sand::SandControl;
using solver::sand::SandWork;
using Vec6 = std::array<float, 6>;

// A PROPS column: card values 31-37 (default switch on unless `rest` is given)
// turned into the record by SAND_SAVEMATERIAL.
inline std::vector<float> sand_props(float dr, float g0, float hpo, float pa, float iscor,
                                     const std::vector<float>& rest = {}) {
  std::vector<float> p(133, 0.0f);
  p[1] = 21.0f;
  const float first[7] = {dr, g0, hpo, pa, rest.empty() ? 1.0f : 0.0f, 0.0f, iscor};
  for (int i = 0; i < 7; ++i) p[30 + i] = first[i];
  for (std::size_t i = 0; i < rest.size(); ++i) p[37 + i] = rest[i];
  solver::sand::SAND_SAVEMATERIAL(p.data());
  return p;
}

struct Point {
  std::vector<float> props;
  std::vector<float> sigip = std::vector<float>(110, 0.0f);
  std::array<float, 36> D{};
  SandControl ctl;
  bool plane = false;  // the plane-strain driver (PROPS word 62 >= 0)

  void call(const Vec6& de, int iupd) {
    auto* f = plane ? solver::sand::MTPK21_2D : solver::sand::MTPK21;
    f(sigip.data(), de.data(), D.data(), iupd, 1, props.data(), 6, 1.0f, 1.0f, 110, ctl);
  }
  // Initialise from a stress (solver signs).
  void init(const Vec6& stress) {
    for (int i = 0; i < 6; ++i) sigip[i] = stress[i];
    call(Vec6{}, 0);
  }
  void step(const Vec6& de) { call(de, 1); }
  float s(int i) const { return sigip[i - 1]; }  // SIGIP word i
  float d(int i, int j) const { return D[(j - 1) * 6 + (i - 1)]; }
  // Model-sign mean stress and stress ratio of the in-model components.
  float p() const { return plane ? -(s(1) + s(2)) / 2 : -(s(1) + s(2) + s(3)) / 3; }
  float q() const {
    // Deviatoric measure sqrt(3/2 s:s) (3D) or sqrt(2 s:s) (plane), as the model's stress ratio uses.
    const float pm = -p();
    if (plane) {
      const float a = s(1) - pm, b = s(2) - pm, c = s(4);
      return std::sqrt(2.0f * (a * a + b * b + 2 * c * c));
    }
    const float a = s(1) - pm, b = s(2) - pm, c = s(3) - pm;
    return std::sqrt(1.5f * (a * a + b * b + c * c + 2 * (s(4) * s(4) + s(5) * s(5) + s(6) * s(6))));
  }
};

// The working area of an initialised point (model signs), as a driver loads it.
inline SandWork loaded(bool plane, const Vec6& stress, float iscor = 0.0f) {
  Point pt;
  pt.plane = plane;
  pt.props = sand_props(0.55f, 476.0f, 0.53f, plane ? 101.3f : -101.3f, iscor);
  pt.init(stress);
  SandWork w{};
  solver::sand::SAND_GETMATERIAL(w, pt.props.data());
  if (plane)
    solver::sand::SA2D_GETVARIABLE(w, pt.sigip.data(), 110);
  else
    solver::sand::SAND_GETVARIABLE(w, pt.sigip.data(), 110);
  return w;
}

// Drained triaxial compression along y: an axial strain increment with the
// lateral stresses brought to tx, tz (solver signs) by Newton steps on the
// lateral strains with a difference Jacobian (the point is restored before
// every trial call). The best trial stands; false when its lateral stresses
// miss the targets by more than 1e-2 of tx (the update is not smooth
// where a correction starts or stops converging).
inline bool drained_triaxial_step(Point& pt, float deps_axial, float tx, float tz) {
  const std::vector<float> saved = pt.sigip;
  auto trial = [&](float ex, float ez, float& rx, float& rz) {
    pt.sigip = saved;
    pt.step(Vec6{ex, deps_axial, pt.plane ? 0.0f : ez, 0, 0, 0});
    rx = pt.s(1) - tx;
    rz = pt.plane ? 0.0f : pt.s(3) - tz;
  };
  const float h = std::fabs(deps_axial) * 0.01f;
  float ex = 0.0f, ez = 0.0f, best = 1e30f, bx = 0.0f, bz = 0.0f;
  for (int it = 0; it < 20; ++it) {
    float rx, rz, ax, az, cx, cz;
    trial(ex, ez, rx, rz);
    const float res = std::fabs(rx) + std::fabs(rz);
    if (res < best) best = res, bx = ex, bz = ez;
    if (res < 1e-5f * std::fabs(tx)) return true;
    trial(ex + h, ez, ax, az);
    if (pt.plane) {
      ex -= rx * h / (ax - rx);
      continue;
    }
    trial(ex, ez + h, cx, cz);
    const float a = (ax - rx) / h, c = (az - rz) / h, b = (cx - rx) / h, e = (cz - rz) / h;
    const float det = a * e - b * c;
    ex -= (e * rx - b * rz) / det;
    ez -= (a * rz - c * rx) / det;
  }
  float rx, rz;
  trial(bx, bz, rx, rz);
  return best < 1e-2f * std::fabs(tx);
}

}  // namespace sandtest
