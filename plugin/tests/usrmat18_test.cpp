// The sample model 18 as the solver sees it: loaded from its shared library
// and called with the 3D list.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "plugin/usrmat.h"

namespace {

struct Sample {
  void* handle = nullptr;
  usrmat3d_entry entry = nullptr;
  Sample(const std::string& lib, const char* name) {
    handle = dlopen((std::string(GRUV_LIB_DIR) + "/" + lib).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) entry = reinterpret_cast<usrmat3d_entry>(dlsym(handle, name));
  }
  ~Sample() {
    if (handle != nullptr) dlclose(handle);
  }
};

// One call of the sample with E = 1000, nu = 0.25 unless told otherwise.
struct Call {
  std::array<float, 133> props{};
  std::array<float, 20> sig{};
  std::array<float, 36> d{};
  std::array<float, 6> eps{}, wrk{}, wrkel{};
  float rko = 0.0f, pcfac = 1.0f, pcrat = 1.0f, told = 0.0f, tnew = 1.0f, th1 = 0.0f, th2 = 0.0f;
  int32_t elrec[2] = {7, 0}, matno = 1, iupd = 1, iform = 0, ncl = 1, iter = 1, nramp = 0, nprop = 133, n = 6,
          nstres = 20;
  Call() {
    props[40] = 1000.0f;
    props[41] = 0.25f;
    sig.fill(5.0f);
    d.fill(-1.0f);
  }
  void run(usrmat3d_entry e) {
    e(elrec, &matno, &iupd, &iform, &ncl, &iter, &nramp, &told, &tnew, wrkel.data(), &th2, &th1, &rko, &pcfac,
      &pcrat, props.data(), &nprop, eps.data(), &n, sig.data(), &nstres, d.data(), wrk.data());
  }
};

TEST(SampleModel, BothLibrariesExportTheirEntry) {
  Sample a("Usrmat18.so", "USRMAT18"), b("Usrmat18i.so", "USRMAT18I");
  ASSERT_NE(a.entry, nullptr) << dlerror();
  ASSERT_NE(b.entry, nullptr) << dlerror();
  // Internal routines are not exported.
  EXPECT_EQ(dlsym(a.handle, "ELASMX"), nullptr);
  EXPECT_EQ(dlsym(b.handle, "RZERO"), nullptr);
}

TEST(SampleModel, VolumetricIncrementAndMatrix) {
  Sample s("Usrmat18i.so", "USRMAT18I");
  ASSERT_NE(s.entry, nullptr);
  Call c;
  c.eps = {1e-3f, 1e-3f, 1e-3f, 0, 0, 0};
  c.run(s.entry);
  const float K = 1000.0f / (3.0f * 0.5f), G = 400.0f;
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(c.sig[i], 5.0f + 3.0f * K * 1e-3f, 1e-4f);  // 3K x
  for (int i = 3; i < 6; ++i) EXPECT_EQ(c.sig[i], 5.0f);
  EXPECT_NEAR(c.sig[7], K, 1e-3f);  // word 8: mean of the normal block = K
  EXPECT_EQ(c.sig[6], 5.0f);        // words 7 and 9 on are never touched
  for (int i = 8; i < 20; ++i) EXPECT_EQ(c.sig[i], 5.0f);
  // Formed although IFORM is 0: normal block, G on 4..6, zeros elsewhere.
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      float want = 0.0f;
      if (i < 3 && j < 3) want = i == j ? K + 4 * G / 3 : K - 2 * G / 3;
      if (i >= 3 && i == j) want = G;
      EXPECT_NEAR(c.d[i + 6 * j], want, 1e-3f) << i << "," << j;
    }
}

TEST(SampleModel, K0PoissonRatioAndZeroFactor) {
  Sample s("Usrmat18.so", "USRMAT18");
  ASSERT_NE(s.entry, nullptr);
  Call c;  // RKO 0.5 gives nu = 1/3 whatever UPAR(2) holds: G = E/(8/3), K = E
  c.rko = 0.5f;
  c.props[41] = 0.1f;
  c.eps = {0, 0, 0, 2e-3f, 0, 0};
  c.run(s.entry);
  EXPECT_NEAR(c.sig[3], 5.0f + 375.0f * 2e-3f, 1e-5f);
  EXPECT_NEAR(c.sig[7], 1000.0f, 1e-2f);

  Call z;  // PCFAC 0: no increment, zero matrix, word 8 = 0
  z.pcfac = 0.0f;
  z.eps = {1e-3f, 2e-3f, 3e-3f, 1e-3f, 1e-3f, 1e-3f};
  z.run(s.entry);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(z.sig[i], 5.0f);
  for (float v : z.d) EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(z.sig[7], 0.0f);
}

}  // namespace
