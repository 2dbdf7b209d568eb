// Beam section readers against the closed forms of their section types.
#include <gtest/gtest.h>

#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace {

class BeamSectionsTest : public gruv::testing::TempJobTest {
 protected:
  // The section cards on unit 5, as the deck holds them.
  void deck(const std::string& text) {
    write(job / "DECK.TMP", text);
    fio::open(prep2d::U_DECK, "DECK.TMP", fio::Status::Old);
  }
  void TearDown() override {
    fio::close_all();
    TempJobTest::TearDown();
  }
};

TEST_F(BeamSectionsTest, TSectionCentroidLayersAndWidths) {
  // h1 = 0.2, b1 = 1.0 over h2 = 0.6, b2 = 0.3: U = (0.7 0.2 + 0.18 0.3) /
  // (0.2 + 0.18) = 0.5105..., NLAY 10 gives 3 and 7 layers, the widths are
  // divided by the larger one (1.0).
  deck("1\n 7 0 1 3 10 0 2.0 0.0 0.0 0.05 0.0 0.0\n 0.2 0.6 1.0 0.3\n");
  int nsec = 0;
  prep2d::BSEC1(0, nsec, 3);
  EXPECT_EQ(nsec, 1);
  const auto& t = prep2d::secwrk();
  const auto& si = t.secint[6];
  const auto& sr = t.secrea[6];
  EXPECT_NEAR(sr[3], (0.7f * 0.2f + 0.18f * 0.3f) / 0.38f, 1e-6f);
  EXPECT_NEAR(sr[3], 0.5105f, 1e-4f);
  EXPECT_EQ(si[5], 3);   // top layers
  EXPECT_EQ(si[9], 7);   // bottom layers
  EXPECT_EQ(si[2], 1);   // the beam end code IS2
  EXPECT_EQ(si[3], 3);   // stations
  EXPECT_FLOAT_EQ(sr[5], 1.0f);
  EXPECT_FLOAT_EQ(sr[9], 0.3f);
  EXPECT_FLOAT_EQ(sr[17], 0.05f);  // V10, the damping ratio
}

TEST_F(BeamSectionsTest, ThreeLayersGiveTwoAndTwo) {
  deck("1\n 1 0 0 3 3 0 2.0 0.0 0.0 0.0 0.0 0.0\n 0.2 0.6 1.0 0.3\n");
  int nsec = 0;
  prep2d::BSEC1(3, nsec, 3);
  const auto& t = prep2d::secwrk();
  EXPECT_EQ(t.secint[0][5], 2);
  EXPECT_EQ(t.secint[0][9], 2);
  EXPECT_FLOAT_EQ(t.secrea[0][5], 1.0f);  // IBFORM 3: widths as given
  EXPECT_FLOAT_EQ(t.secrea[0][9], 0.3f);
}

}  // namespace
