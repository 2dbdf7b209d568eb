// What the solid, joint and thin-layer passes hand a user material model
// besides the point's own words: the element's mean thermal strains of the
// cycle (THSTR1) and of the previous cycles (THSTR2), from the step's TEMPGET.
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/continuum/joint_passes.h"
#include "solver/core/continuum/solid_element.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/continuum/thin_layer.h"
#include "solver/core/material/user_models.h"
#include "tests/support/elastic_update.h"

namespace {

using namespace solver::continuum;

constexpr int NSTRES = 30, NGPS = 9;
constexpr float KB = 1000.0f, GS = 600.0f;

// The thermal strains the user model last received (THSTR2, THSTR1).
float received[2] = {-1, -1};

// A user model of class 15 that is elastic with KB and GS and records its
// thermal-strain arguments 11 and 12.
void recorder(const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*, const int32_t*,
              const int32_t*, const float*, const float*, const float*, const float* thstr2, const float* thstr1,
              const float*, const float*, const float*, const float*, const int32_t*, const float* depsip,
              const int32_t* n, float* sigip, const int32_t*, float* dmatip, float*) {
  received[0] = *thstr2, received[1] = *thstr1;
  gruv::testing::elastic_update(KB, GS, *n, depsip, sigip, dmatip);
}

void tempget(const void*, std::int32_t, float, float, ThermalStrains& out) {
  out = ThermalStrains{};
  out.THSTR1 = 2e-3f, out.THSTR2 = 5e-4f;
}

TEST(MaterialCall, PassesHandTheThermalStrainsToAUserModel) {
  solver::material::UserModelTable table;
  table.entry[15 - solver::material::FIRST_USER_CLASS] = recorder;
  // Kind 0: a solid; kind 5: a joint on its regular form; kind 5 with word
  // 31 = 4.0: a thin layer.
  struct Case {
    const char* name;
    int ks;
    float w31;
  } cases[] = {{"solid", 0, 0.0f}, {"joint", 5, 0.0f}, {"thin layer", 5, 4.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::int32_t> rec = ctest::element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2, 1, c.ks, 7);
    CurrentElement ce;
    ce.ELREC = rec.data();
    ce.IELSHP = HEXAHEDRON;
    ce.ITEMP = 1;
    const double A[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0.25}};
    ctest::hexa_corners(ce, A, 0.0);
    StepWords st;
    st.NGPS = NGPS, st.NSTRES = NSTRES, st.DT = 1.0f;
    st.ITEMPL = 1, st.tempget = tempget;
    st.material.user_models = &table;
    std::vector<float> props(133, 0.0f);
    props[1] = 15.0f;
    props[30] = c.w31;
    props[33] = 0.5f;  // joint thickness
    ElementWork w{NGPS, 8};
    std::vector<float> state((NGPS + 8) * NSTRES, 0.0f);
    std::vector<float> EKS(3600);
    std::vector<double> ESTIFF(3600);
    float DCEN[36] = {}, DEPSC[6] = {}, U[60] = {};
    U[20] = 1e-4f;  // a small move, so the point is loaded
    received[0] = received[1] = -1;
    if (c.ks == 0)
      ELSDK(0, 1, 24, U, nullptr, state.data(), props.data(), DCEN, EKS.data(), DEPSC, 0, 0, 1, 0, NGPS, 8, 0,
            NSTRES, ESTIFF.data(), st, ce, w);
    else if (c.w31 == 4.0f)
      TELSDK(0, 1, 24, U, nullptr, state.data(), props.data(), DCEN, EKS.data(), DEPSC, 0, 0, 1, 0, NGPS, 8, 0,
             NSTRES, ESTIFF.data(), st, ce, w);
    else
      JELSDK(0, 1, 24, U, nullptr, state.data(), props.data(), DCEN, EKS.data(), DEPSC, 0, 0, 1, 0, NGPS, 0, 0,
             NSTRES, ESTIFF.data(), st, ce, w);
    EXPECT_EQ(received[0], 5e-4f);
    EXPECT_EQ(received[1], 2e-3f);
  }
}

}  // namespace
