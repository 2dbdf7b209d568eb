// The Rayleigh pair of the eigen branch and its report files.
#include "solver/core/procedure/eigen_reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

// Gives each case the heading file of the source tree inside its own temporary job, so a test can
// compare the report with it or delete it without touching the original.
class EigenReports : public gruv::testing::TempJobTest {
 protected:
  std::string tit;
  void SetUp() override {
    // The base set-up comes first, because the copy below goes into the job's kvdata directory.
    TempJobTest::SetUp();
    tit = read(std::filesystem::path(GRUV_SOURCE_DIR) / "data/kvdata/DAMPING.TIT");
    write(kvdata / "DAMPING.TIT", tit);
  }
};

TEST(RayleighPair, RatiosAtTheFirstAndThirdFrequency) {
  const float w1 = 2.0f, w3 = 7.0f;
  const RayleighPair r = rayleigh_pair(3, w1, w3, 0.05f, 0.02f);
  // Damping ratio of the pair at frequency w: AD contributes a / (2w), falling with frequency, and
  // BD contributes b w / 2, rising with it. Two frequencies therefore fix both coefficients; for
  // 2, 7 and 0.05 they are AD = 0.1 * 14 / 9 = 0.1556 and BD = 0.1 / 9 = 0.0111.
  auto xi = [](float a, float b, float w) { return (a + b * w * w) / (2 * w); };
  EXPECT_NEAR(xi(r.AD, r.BD, w1), 0.05f, 1e-7f);  // tolerance: single-precision rounding
  EXPECT_NEAR(xi(r.AD, r.BD, w3), 0.05f, 1e-7f);
  EXPECT_NEAR(xi(r.ADNEW, r.BDNEW, w1), 0.02f, 1e-7f);
  EXPECT_NEAR(xi(r.ADNEW, r.BDNEW, w3), 0.02f, 1e-7f);
  // With two modes the ratio is met at w1 alone, each term giving half: AD = 0.05 * 2 = 0.1 and BD
  // = 0.05 / 2 = 0.025.
  const RayleighPair two = rayleigh_pair(2, w1, 99.0f, 0.05f, 0.0f);  // w3 not used
  EXPECT_FLOAT_EQ(two.AD, 0.1f);
  EXPECT_FLOAT_EQ(two.BD, 0.025f);
  EXPECT_EQ(two.ADNEW, 0.0f);
}

TEST_F(EigenReports, ZeroFirstFrequencyIsRefused) {
  EXPECT_EQ(stop_code([] { rayleigh_pair(3, 0.0f, 5.0f, 0.05f, 0.0f); }), 1);
  // A negative first frequency stops the run as well, even with a single mode.
  EXPECT_EQ(stop_code([] { rayleigh_pair(1, -1.0f, 0.0f, 0.05f, 0.0f); }), 1);
}

TEST_F(EigenReports, ModeListsAndDampingReport) {
  // These are 2 pi and 4 pi, so the list shows 1 and 2 Hz with periods of 1 and 0.5 s.
  const std::vector<float> W{6.2831855f, 12.566371f};
  const RayleighPair r = rayleigh_pair(2, W[0], 0, 0.05f, 0.0f);
  mode_reports(W, 2, 0.05f, 0.0f, r);
  EXPECT_EQ(read(parent / "ModeList.Dat"),
            " Natural Frequencies and Periods  Method: MODAL = 2\n"
            " Mode No    Wn (rad/s)      Fn (cps, Hz)    Tn (sec)   \n"
            "      1     6.28319E+00     1.00000E+00     1.00000E+00\n"
            "      2     1.25664E+01     2.00000E+00     5.00000E-01\n");
  EXPECT_EQ(read(job / "ModeList.Dat"), fio::liwrite(2) + "\n" + fio::liwrite(W[0]) + "\n" + fio::liwrite(W[1]) + "\n");
  // The 58 heading lines, each written as 72 characters.
  std::stringstream in(tit), got(read(parent / "DAMPING.DAT"));
  std::string a, b;
  for (int k = 0; k < 58; ++k) {
    std::getline(in, a);
    // The heading file may have CRLF line ends; the carriage return must go before padding or it
    // would count as one of the 72 characters.
    if (!a.empty() && a.back() == '\r') a.pop_back();
    a.resize(72, ' ');
    ASSERT_TRUE(std::getline(got, b));
    EXPECT_EQ(b, a) << "line " << k + 1;
  }
  // The stream now stands after the headings: one ratio record per mode, then 11 closing records.
  std::vector<std::string> rest;
  for (std::string l; std::getline(got, l);) rest.push_back(l);
  ASSERT_EQ(rest.size(), 2u + 11u);
  EXPECT_EQ(rest[0], fio::liwrite(W[0], 0.05f));  // xi(w1) = RDORG
  EXPECT_EQ(rest[2], "  0.0    123456. ");
  EXPECT_EQ(rest[3], fio::iwrite("('AD =',E11.4)", r.AD));
  EXPECT_EQ(rest[5], "  0.0    987654. ");
  EXPECT_EQ(rest[6], " *** SUMMARY OF RAYLEIGH DAMPING COEFF. ***");
  EXPECT_EQ(rest[7], fio::liwrite("*** RD     = ", 0.05f));
  EXPECT_EQ(rest[12], fio::liwrite("*** BDNEW  = ", 0.0f));
}

// RDORG 0 with a stage ratio: the ratios and the "AD =", "BD =" records take
// the stage pair; the summary still lists both pairs.
TEST_F(EigenReports, StageRatioGivesTheStagePairItsRecords) {
  const std::vector<float> W{2.0f, 4.0f, 7.0f};
  const RayleighPair r = rayleigh_pair(3, W[0], W[2], 0.0f, 0.05f);
  mode_reports(W, 0, 0.0f, 0.05f, r);
  const std::string d = read(parent / "DAMPING.DAT");
  std::vector<std::string> l;
  std::istringstream in(d);
  for (std::string s; std::getline(in, s);) l.push_back(s);
  ASSERT_EQ(l.size(), 58u + 3u + 11u);
  // At w = 2 both w * w and 2w are 4, hence the two factors.
  EXPECT_EQ(l[58], fio::liwrite(W[0], (r.ADNEW + r.BDNEW * 4.0f) / 4.0f));
  EXPECT_EQ(l[62], fio::iwrite("('AD =',E11.4)", r.ADNEW));
  EXPECT_EQ(l[63], fio::iwrite("('BD =',E11.4)", r.BDNEW));
  EXPECT_EQ(l[67], fio::liwrite("*** AD     = ", 0.0f));
  EXPECT_EQ(l[70], fio::liwrite("*** ADNEW  = ", r.ADNEW));
}

TEST_F(EigenReports, MissingHeadingFileEndsTheRun) {
  std::filesystem::remove(kvdata / "DAMPING.TIT");
  const std::vector<float> W{1.0f};
  // The pair itself is valid here, so the stop comes from the report step.
  EXPECT_EQ(stop_code([&] { mode_reports(W, 0, 0.05f, 0.0f, rayleigh_pair(1, 1.0f, 0, 0.05f, 0)); }), 1);
  EXPECT_NE(read(job / "MESSAGE.INP").find("DAMPING.TIT"), std::string::npos);
}

}  // namespace
}  // namespace solver::procedure
