// The in-plane tensor inversion of a material set and the model mapping of
// the 2D pre-processor.
#include <gtest/gtest.h>

#include <array>

#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace {

class MaterialTableTest : public gruv::testing::TempJobTest {};

TEST_F(MaterialTableTest, Minv2InvertsTheInPlaneTensorAndClearsTheRest) {
  // T = (2, 4, 9, 1, 5, 6): det = 2 * 4 - 1 = 7, so T11 = 4/7, T22 = 2/7,
  // T12 = -1/7 and the out-of-plane words 0 (to the float rounding).
  std::array<float, 6> t{2, 4, 9, 1, 5, 6};
  prep2d::MINV2(t);
  EXPECT_FLOAT_EQ(t[0], 4.0f / 7.0f);
  EXPECT_FLOAT_EQ(t[1], 2.0f / 7.0f);
  EXPECT_EQ(t[2], 0.0f);
  EXPECT_FLOAT_EQ(t[3], -1.0f / 7.0f);
  EXPECT_EQ(t[4], 0.0f);
  EXPECT_EQ(t[5], 0.0f);
}

TEST_F(MaterialTableTest, SingularTensorIsAnInputError) {
  fio::open(prep2d::U_SOLVER, "GV2DIP.DAT", fio::Status::Unknown);
  std::array<float, 6> t{1, 4, 1, 2, 0, 0};  // det = 4 - 4
  EXPECT_EQ(stop_code([&] { prep2d::MINV2(t); }), 100);
  fio::close_all();
  EXPECT_EQ(read(job / "MESSAGE.INP").substr(0, 13), "           2\n");
  EXPECT_NE(read(job / "GV2DIP.DAT").find(" ABS(DET) =   0.00000000      IS TOO SMALL in MINV2 "), std::string::npos)
      << read(job / "GV2DIP.DAT");
}

TEST_F(MaterialTableTest, ModelNumbersMapToTheSolversClasses) {
  const int expected[22] = {0, 1, 3, 3, 3, 3, 6, 5, 7, 4, 2, 11, 12, 0, 14, 15, 16, 17, 18, 0, 0, 21};
  for (int n = 0; n <= 21; ++n) EXPECT_EQ(prep2d::model_class(n), expected[n]) << "MODELNO " << n;
  EXPECT_EQ(prep2d::model_class(-3), 0);
  EXPECT_EQ(prep2d::model_class(22), 0);
}

}  // namespace
