// Shared pieces of the 2D material tests: a step context with the tabulated
// property curves of the 3D material tests, a single point called as the 2D
// element passes call the entry (N = 4), and the entry as the shared
// material point's 2D list.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "solver/core/material/tests/material_fixture.h"
#include "solver/plane/material/plane_material.h"
#include "tests/support/material_point.h"

namespace planetest {

using namespace solver::plane::material;
using gruv::testing::MaterialPoint;
using gruv::testing::Vec6;
using mattest::MaterialJob;
using Vec4 = std::array<float, 4>;

// History 1 through (0, 2), (1, 4), (2, 0); history 3 is 5 t.
inline PlaneMaterialStep plane_step() {
  PlaneMaterialStep st;
  st.history = mattest::test_history;
  st.NEL = 12;
  st.MATNO = 3;
  return st;
}

// One point of a 2D element: SIGIP of `nstres` words, DMATIP 4 x 4.
struct PlanePoint {
  std::array<float, 133> props{};
  std::vector<float> sig;
  std::array<float, 16> d{};
  std::array<float, 6> wrk{};
  PlaneMaterialStep st = plane_step();
  int istyp = 2;
  explicit PlanePoint(int cls, int nstres = 40) : sig(static_cast<std::size_t>(nstres), 0.0f) {
    props[1] = static_cast<float>(cls);
  }
  float& P(int w) { return props[static_cast<std::size_t>(w - 1)]; }
  float& S(int w) { return sig[static_cast<std::size_t>(w - 1)]; }
  float D(int i, int j) const { return d[static_cast<std::size_t>((i - 1) + 4 * (j - 1))]; }
  void call(const Vec4& de, int iupd = 1, int iform = 1) {
    SKMODL(sig.data(), de.data(), d.data(), iupd, iform, istyp, props.data(), 4, wrk.data(),
           static_cast<int>(sig.size()), st);
  }
};

// The 2D entry with the step `st` (kept by reference) as the shared point's 2D list.
inline gruv::testing::PlaneMaterialEntry plane_entry(const PlaneMaterialStep& st) {
  return [&st](float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD, int IFORM, int ISTYP, const float* PROPS,
               int N, float* WRKIP, int NSTRES) {
    SKMODL(SIGIP, DEPSIP, DMATIP, IUPD, IFORM, ISTYP, PROPS, N, WRKIP, NSTRES, st);
  };
}

// An elastic set: K and G of E 1000, nu 0.3.
inline void elastic_set(PlanePoint& p, float E = 1000.0f, float nu = 0.3f) {
  p.P(32) = E / (3.0f * (1.0f - 2.0f * nu));
  p.P(33) = E / (2.0f * (1.0f + nu));
}

}  // namespace planetest
