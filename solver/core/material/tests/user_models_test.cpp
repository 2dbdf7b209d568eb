// User models through the material entry: binding by absolute path from the
// installation and the plug-in folder, the 23 arguments in their places, the
// sample against the built-in elastic model, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>

#include "solver/core/material/elastic.h"
#include "solver/core/material/tests/material_fixture.h"
#include "solver/core/material/user_models.h"

namespace mattest {
namespace {

namespace fs = std::filesystem;

const fs::path PLUGIN_BUILD_DIR = GRUV_PLUGIN_BUILD_DIR;

// Binding fills one table for the whole process, and a class that is already bound returns early
// without looking for its library. The refusal tests therefore use classes 14, 16 and 17, while
// the tests that bind successfully use 15 and 18. A new test that binds one of the refused classes
// could keep its refusal from happening.
class UserModels : public MaterialJob {
 protected:
  // The file name decides which class the loader finds, so one built library can stand in for
  // different classes by being copied under another name.
  static void install(const fs::path& folder, const std::string& name, const char* built = "usrmat_probe.so") {
    copy_plugin(PLUGIN_BUILD_DIR / built, folder, name);
  }
  std::string error_file() { return read(job / "ERROR.TMP"); }
};

// The probe writes what it receives into the stress words from sig[8] on, so a swapped or dropped
// argument shows up as a wrong record word. The inputs differ where they can, to tell neighbours
// apart.
TEST_F(UserModels, ProbeReceivesAllArgumentsInOrder) {
  install(plugins(), "Usrmat15i.so");
  bind_user_model(15);
  ASSERT_NE(bound_user_models().at(15), nullptr);

  Point p;
  p.P(2) = 15.0f;
  p.P(41) = 123.0f;
  p.S(1) = 2.5f;
  p.eps[5] = 0.75f;
  p.wrk[0] = 8.0f;
  const std::int32_t elrec[2] = {31, 44};
  const float wrkel[6] = {0.125f};
  MaterialStep st = step();
  st.ELREC = elrec;
  st.MATNO = 6;
  st.NCL = 4;
  st.ITER = 2;
  st.NRAMP = 3;
  st.TOLD = 0.5f;
  st.TNEW = 1.0f;
  st.WRKEL = wrkel;
  st.THSTR2 = 0.01f;  // previous increments: argument 11
  st.THSTR1 = 0.02f;  // this cycle's: argument 12
  st.RKO = 0.4f;
  st.IPCRV = 1;       // ITER 2: PCFAC = curve at TNEW = 4, PCRAT 1
  st.NPROPL = 133;
  SKMODL(p.sig.data(), p.eps.data(), p.d.data(), 0, 1, p.props.data(), 6, p.wrk.data(), 40, st);
  // These 22 words cover arguments 1 to 21, because ELREC gives two of them, 31 and 44. Arrays are
  // sampled by one word each: 123 from PROPS, 0.75 from the strain increments and 2.5 from the
  // stresses as they stood on entry.
  const float want[] = {31, 44, 6, 0, 1, 4, 2, 3, 0.5f, 1.0f, 0.125f, 0.01f, 0.02f, 0.4f, 4.0f, 1.0f, 123.0f,
                        133, 0.75f, 6, 2.5f, 40};
  for (std::size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(p.sig[8 + i], want[i]) << "record word " << i;
  EXPECT_EQ(p.D(6, 6), 77.0f);     // DMATIP is argument 22
  EXPECT_EQ(p.wrk[5], 9.0f);       // WRKIP is argument 23, in/out
  // K0 rule after the plug-in: sigma1 = sigma3 = RKO x sigma2, shears 0.
  EXPECT_FLOAT_EQ(p.S(1), -40.0f);
  EXPECT_FLOAT_EQ(p.S(3), -40.0f);
}

TEST_F(UserModels, SampleThroughTheLoaderMatchesElasticModel) {
  install(plugins(), "libUsrmat18i.so", "Usrmat18i.so");  // the lib prefix is accepted too
  bind_user_model(18);
  Point user, builtin;
  const float E = 2.0e4f, nu = 0.3f;
  user.P(2) = 18.0f;
  user.P(41) = E;
  user.P(42) = nu;
  builtin.P(2) = 1.0f;
  // The built-in model takes bulk and shear moduli where the sample takes E and nu. With E 20000
  // and nu 0.3 these are K = 20000/1.2 = 16667 and G = 20000/2.6 = 7692.
  builtin.P(32) = E / (3 * (1 - 2 * nu));
  builtin.P(33) = E / (2 * (1 + nu));
  const std::array<float, 6> eps = {1e-4f, -2e-4f, 5e-5f, 3e-4f, -1e-4f, 2e-4f};
  MaterialStep st = step();
  for (int iter = 1; iter <= 3; ++iter) {  // increments accumulate from call to call
    user.eps = builtin.eps = eps;
    // The fourth argument, IUPD, is 0 on the first pass and 1 afterwards, the same for both
    // points, so the two histories stay comparable.
    SKMODL(user.sig.data(), user.eps.data(), user.d.data(), iter == 1 ? 0 : 1, 1, user.props.data(), 6,
           user.wrk.data(), 40, st);
    SKMODL(builtin.sig.data(), builtin.eps.data(), builtin.d.data(), iter == 1 ? 0 : 1, 1, builtin.props.data(), 6,
           builtin.wrk.data(), 40, st);
  }
  // The bound is 1e-6 of a stress of E x 1e-3 = 20, that is 2e-5.
  for (int w = 1; w <= 6; ++w) EXPECT_NEAR(user.S(w), builtin.S(w), 1e-6f * E * 1e-3f) << w;  // float rounding
  // The tolerance scales with S(8) itself, so this check also fails if the built-in value is
  // negative.
  EXPECT_NEAR(user.S(8), builtin.S(8), builtin.S(8) * 1e-5f);
  for (int i = 0; i < 36; ++i) EXPECT_NEAR(user.d[i], builtin.d[i], E * 1e-6f) << i;
}

TEST_F(UserModels, MissingLibraryIsRefusedNamingModelLibraryEntryAndFolders) {
  EXPECT_EQ(stop_code([] { bind_user_model(16); }), 1);
  const std::string e = error_file();
  EXPECT_NE(e.find(" User material model    16 cannot be bound"), std::string::npos) << e;
  EXPECT_NE(e.find("library Usrmat16i, entry USRMAT16I"), std::string::npos) << e;
  EXPECT_NE(e.find((plugins() / "Usrmat16i.so").string()), std::string::npos) << e;
  EXPECT_EQ(status(), fio::liwrite(1) + "\n");
}

TEST_F(UserModels, LibraryOfThe2DListIsRefused) {
  // The entry name is the right one, so loading succeeds and the stated argument count alone
  // causes the refusal.
  install(plugins(), "Usrmat16i.so", "usrmat2d_probe.so");  // USRMAT16I with USRMAT_NARGS 24
  EXPECT_EQ(stop_code([] { bind_user_model(16); }), 1);
  // The count is checked before the entry is stored, so a refused library leaves its slot null.
  EXPECT_EQ(bound_user_models().at(16), nullptr);
  EXPECT_NE(error_file().find("it exports USRMAT_NARGS = 24, the 3D solvers pass 23"), std::string::npos)
      << error_file();
  EXPECT_EQ(status(), fio::liwrite(1) + "\n");
}

TEST_F(UserModels, LibraryOnlyInJobFolderIsNotBound) {
  // Both accepted file names are placed in the job folder, so neither spelling may be picked up
  // from there.
  install(job, "Usrmat17i.so");
  install(job, "libUsrmat17i.so");
  EXPECT_EQ(stop_code([] { bind_user_model(17); }), 1);
  EXPECT_EQ(bound_user_models().at(17), nullptr);
  EXPECT_NE(error_file().find("not found"), std::string::npos);
  EXPECT_EQ(status(), fio::liwrite(1) + "\n");
}

TEST_F(UserModels, LibraryWithoutItsEntryIsRefused) {
  // The file carries the name expected for class 14, so the search succeeds and the failure comes
  // from the entry lookup.
  install(plugins(), "Usrmat14i.so", "Usrmat18.so");  // the sample's 32-bit name exports USRMAT18 only
  EXPECT_EQ(stop_code([] { bind_user_model(14); }), 1);
  EXPECT_NE(error_file().find("has no entry point USRMAT14I"), std::string::npos) << error_file();
  EXPECT_EQ(status(), fio::liwrite(1) + "\n");
}

TEST_F(UserModels, UnboundClassStopsAtTheEntry) {
  UserModelTable empty;
  Point p;
  p.P(2) = 16.0f;
  MaterialStep st = step();
  // A separate empty table replaces the program's own, which keeps the result independent of what
  // other tests have bound.
  st.user_models = &empty;
  EXPECT_EQ(stop_code([&] {
              point_or_stop(p, st);
            }),
            1);
  EXPECT_NE(error_file().find(" Material model    16 is not available"), std::string::npos);
}

}  // namespace
}  // namespace mattest
