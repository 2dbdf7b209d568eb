// MidNode.dat of the PX family: the four record kinds written with their
// FORMATs and read back list-directed as the second pass reads them.
#include <gtest/gtest.h>

#include <string>

#include "common/records/midnodepx.h"
#include "tests/support/temp_job.h"

namespace {

using MidNodePXTest = gruv::testing::TempJobTest;
namespace mn = records::midnodepx;

TEST_F(MidNodePXTest, RecordsReadBackAsWritten) {
  const mn::Count count{2};
  const mn::Node n1{7, {1, 0, 1, 1, 1}, {0.5f, 0.0f}, 1, 2};
  const mn::Node n2{8, {0, 0, 0, 0, 0}, {-1.25f, 1.0e-3f}, 2, 5};
  const mn::ElementCount ec{2};
  const mn::Element e1{1, {7, 8, 0, 0}};
  const mn::Element e2{2, {123456, 8, 9, 10}};  // past I5: the record widens to I11
  fio::open(91, std::string(mn::FILE_NAME), fio::Status::Replace);
  records::write(91, count);
  records::write(91, n1);
  records::write(91, n2);
  records::write(91, ec);
  records::write(91, e1);
  records::write(91, e2);
  fio::close(91);
  // Expected text laid out by hand from the FORMATs.
  EXPECT_EQ(read(job / "MidNode.dat"),
            "    2\n"
            "     7  1  0  1  1  1  0.5000000E+00  0.0000000E+00      1     2\n"
            "     8  0  0  0  0  0 -0.1250000E+01  0.1000000E-02      2     5\n"
            "    2\n"
            "    1     7     8     0     0\n"
            "          2      123456           8           9          10\n");
  fio::open(91, std::string(mn::FILE_NAME), fio::Status::Old);
  EXPECT_EQ(records::read<mn::Count>(91), count);
  EXPECT_EQ(records::read<mn::Node>(91), n1);
  EXPECT_EQ(records::read<mn::Node>(91), n2);
  EXPECT_EQ(records::read<mn::ElementCount>(91), ec);
  EXPECT_EQ(records::read<mn::Element>(91), e1);
  EXPECT_EQ(records::read<mn::Element>(91), e2);
  fio::close(91);
}

}  // namespace
