// The 24-argument bridges: binding by the platform's loader with the 64- and
// 32-bit names, every argument in its place, copies of the in-arguments,
// the K0 rule after the plug-in, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "solver/plane/material/plane_user_models.h"
#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

namespace fs = std::filesystem;

const fs::path PLUGIN_BUILD_DIR = GRUV_PLUGIN_BUILD_DIR;

class PlaneUserModels : public MaterialJob {
 protected:
  void install(const std::string& name, const char* built) { copy_plugin(PLUGIN_BUILD_DIR / built, plugins(), name); }
  // The lines of the refusal of binding class `cls`, empty when it binds.
  static std::string refusal(int cls, PluginBuild b = PluginBuild::Bit64) {
    try {
      bind_plane_user_model(cls, b);
      return {};
    } catch (const MaterialFailure& f) {
      return f.what();
    }
  }
};

TEST_F(PlaneUserModels, ProbeReceivesTheTwentyFourArgumentsInOrder) {
  install("Usrmat16i.so", "usrmat2d_probe.so");
  ASSERT_EQ(refusal(16), "");
  PlanePoint p(16);
  p.istyp = 3;
  p.P(41) = 123.0f;
  p.S(1) = 2.5f;
  p.wrk[0] = 8.0f;
  const std::int32_t elrec[2] = {31, 44};
  const float wrkel[6] = {0.125f};
  PlaneMaterialStep& st = p.st;
  st.ELREC = elrec;
  st.MATNO = 6;
  st.NCL = 4;
  st.ITER = 2;
  st.NRAMP = 3;
  st.TOLD = 0.5f;
  st.TNEW = 1.0f;
  st.WRKEL = wrkel;
  st.THSTR2 = 0.01f;
  st.THSTR1 = 0.02f;
  st.RKO = 0.4f;
  st.IPCRV = 1;  // ITER 2: PCFAC = curve at TNEW = 4, PCRAT 1
  const Vec4 de = {0.5f, 0.0f, 0.0f, 0.75f};
  p.call(de, 0);
  const float want[] = {31, 6, 3, 0, 1, 4, 2, 3, 0.5f, 1.0f, 0.125f, 0.01f, 0.02f, 0.4f, 4.0f, 1.0f, 123.0f,
                        133, 0.75f, 4, 2.5f, 40, 8.0f};
  for (std::size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(p.sig[8 + i], want[i]) << "argument word " << i;
  EXPECT_EQ(p.S(40), 1.0f);      // one call
  EXPECT_EQ(p.D(4, 4), 77.0f);   // DMATIP is argument 23
  EXPECT_EQ(p.wrk[5], 9.0f);     // WRKIP is argument 24, in/out
  // What the plug-in wrote into its column and increment stayed in the copies.
  EXPECT_EQ(p.P(41), 123.0f);
  EXPECT_EQ(de[0], 0.5f);
  // K0 rule after the plug-in; the out-of-plane shear it set stays.
  EXPECT_FLOAT_EQ(p.S(1), -40.0f);
  EXPECT_FLOAT_EQ(p.S(3), -40.0f);
  EXPECT_EQ(p.S(4), 0.0f);
  EXPECT_EQ(p.S(5), 5.0f);
  p.call(de);
  EXPECT_EQ(p.S(40), 2.0f);
}

TEST_F(PlaneUserModels, ElasticLibraryOfTheThirtyTwoBitNamesMatchesClassOne) {
  install("Usrmat18.so", "usrmat2d_elastic.so");
  ASSERT_EQ(refusal(18, PluginBuild::Bit32), "");
  PlanePoint user(18), builtin(1);
  user.P(41) = 2.0e4f;
  user.P(42) = 0.3f;
  elastic_set(builtin, 2.0e4f, 0.3f);
  for (int k = 0; k < 3; ++k) {
    const Vec4 de = {1e-4f, -2e-4f, 0.0f, 3e-4f};
    user.call(de, k == 0 ? 0 : 1);
    builtin.call(de, k == 0 ? 0 : 1);
  }
  for (int i = 1; i <= 4; ++i) {
    EXPECT_NEAR(user.S(i), builtin.S(i), 1e-3f) << i;
    for (int j = 1; j <= 4; ++j) EXPECT_NEAR(user.D(i, j), builtin.D(i, j), 1e-2f) << i << j;
  }
}

TEST_F(PlaneUserModels, RefusalsNameTheLibraryAndTheEntry) {
  // The sample's source under the entry USRMAT17I: a library of the 3D list.
  install("Usrmat17i.so", "usrmat3d_as17.so");
  const std::string three_d = refusal(17);
  EXPECT_EQ(three_d.substr(0, three_d.find('\n')), " User material model    17 cannot be bound");
  EXPECT_NE(three_d.find("library Usrmat17i, entry USRMAT17I"), std::string::npos) << three_d;
  EXPECT_NE(three_d.find("USRMAT_NARGS = 23"), std::string::npos) << three_d;
  EXPECT_EQ(bound_plane_user_models().at(17), nullptr);
  // A library that does not state its list is trusted.
  install("Usrmat15i.so", "usrmat_probe.so");
  EXPECT_EQ(refusal(15), "");
  EXPECT_NE(bound_plane_user_models().at(15), nullptr);
  // No library: the folders searched.
  const std::string missing = refusal(14);
  EXPECT_NE(missing.find("library Usrmat14i, entry USRMAT14I"), std::string::npos) << missing;
  EXPECT_NE(missing.find("not found"), std::string::npos) << missing;
  // A class whose library is not bound stops at its first point.
  PlanePoint p(14);
  try {
    p.call({});
    ADD_FAILURE() << "ran";
  } catch (const MaterialFailure& f) {
    EXPECT_EQ(std::string(f.what()), " Element number    12\n Material model    14 is not available");
  }
}

TEST(PlaneUserModelNames, SixtyFourAndThirtyTwoBitBuilds) {
  EXPECT_EQ(plane_user_library_name(16, PluginBuild::Bit64), "Usrmat16i");
  EXPECT_EQ(plane_user_entry_name(16, PluginBuild::Bit64), "USRMAT16I");
  EXPECT_EQ(plane_user_library_name(16, PluginBuild::Bit32), "Usrmat16");
  EXPECT_EQ(plane_user_entry_name(16, PluginBuild::Bit32), "USRMAT16_96");
}

}  // namespace
}  // namespace planetest
