// The 2D solver keeps its own MTPK21_2D, PM4SAND_2D and SA2D_ integration
// routines and compiles in the shared plane-strain routines. Stand-ins of its
// names live here beside the shared ones: both link into one program and the
// stand-ins reach the shared routines with their own working area.
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/sand/sand_model.h"
#include "solver/core/sand/tests/sand_point.h"

namespace plane2d {

namespace sand = solver::sand;
using sand::SandWork;

// Stand-ins with the 2D solver's own names: an elastic update of three
// components through the shared plane-strain routines.
void SA2D_SAVEVARIABLE(const SandWork& w, float* SIGIP) {
  SIGIP[0] = -w.Stress[0], SIGIP[1] = -w.Stress[1], SIGIP[3] = -w.Stress[2];
}
void SA2D_INTEGRATE(SandWork& w, const float* DEPS, int32_t NS) {
  float E1[6] = {};
  for (int i = 0; i < NS; ++i) E1[i] = w.Strain[i] + DEPS[i];
  sand::SA2D_ELASTIC_INTEGRATOR(w, w.Stress, w.Strain, w.ElasticStrain, E1, w.t.ElasticStrain, w.t.Stress,
                                w.t.BackRatio, w.s.VoidRatio, w.s.G, w.s.K, w.DEL, w.DEP, w.mat.E0, w.s.Pmin, NS);
}
void PM4SAND_2D(SandWork& w, const float* DEPS, float* SIGIP) {
  sand::SA2D_GETVARIABLE(w, SIGIP, 110);
  SA2D_INTEGRATE(w, DEPS, 3);
  for (int i = 0; i < 3; ++i) w.Stress[i] = w.t.Stress[i];
  float f, n[6], dep[36];
  sand::SA2D_GETF(w.Stress, w.s.BackRatio, f, w.s.Pmin, w.mat.MYLD, 3);
  sand::SA2D_GETNORMALTOYIELD(w.Stress, w.s.BackRatio, n, 3);
  sand::SA2D_GETELASTOPLASTICTANGENT(w.Stress, w.DEL, n, n, w.s.Kp, dep, w.s.Pmin, 3);
  sand::SA2D_STRESS_CORRECTION_4(w, w.Stress, w.s.BackRatio, 4, n, n, w.mat.MYLD, w.mat.TOLSAND, w.s.Pmin, 3);
  SA2D_SAVEVARIABLE(w, SIGIP);
}
void MTPK21_2D(float* SIGIP, const float* DEPS, const float* PROPS) {
  SandWork w{};
  sand::SA2D_GETMATERIAL(w, PROPS);
  PM4SAND_2D(w, DEPS, SIGIP);
}

}  // namespace plane2d

TEST(SandPlaneRoutines, LinkBesideTheTwoDSolversOwnNames) {
  sandtest::Point pt;
  pt.plane = true;
  pt.ctl.NLNR = 0;
  pt.props = sandtest::sand_props(0.55f, 476.0f, 0.53f, 101.3f, 4.0f);
  pt.init(sandtest::Vec6{-50, -100, -50, 0, 0, 0});
  std::vector<float> other = pt.sigip;
  const float deps[3] = {1e-5f, -1e-5f, 0};  // model signs
  plane2d::MTPK21_2D(other.data(), deps, pt.props.data());
  pt.step(sandtest::Vec6{-1e-5f, 1e-5f, 0, 0, 0, 0});
  // An elastic point: the stand-in and the 3D solver's plane driver agree on xx and yy.
  EXPECT_FLOAT_EQ(other[0], pt.s(1));
  EXPECT_FLOAT_EQ(other[1], pt.s(2));
}
