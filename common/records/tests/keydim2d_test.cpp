// KEYDIM.TMP of the 2D family: seven records of 2, 4, 4, 5, 4, 2 and 3
// values, read back as written.
#include <gtest/gtest.h>

#include <string>

#include "common/records/keydim2d.h"
#include "tests/support/temp_job.h"

namespace {

using KeyDim2DTest = gruv::testing::TempJobTest;

// The struct goes out through the RecordFile form of records::write, one line per record in the
// order it ties them, and comes back through the matching read.
TEST_F(KeyDim2DTest, SevenRecordsOfTheirValueCountsReadBack) {
  records::KeyDim2D k;
  k.precision = {1, 3};
  k.mesh = {99990, 2, 3, 4};
  k.sides = {5, 6, 7, 8};
  k.loads = {9, 10, 11, 12, 13};
  k.histories = {14, 15, 16, 17};
  k.transmitting = {18, 19};
  k.output = {20, 21, 500};
  fio::open(77, "KEYDIM.TMP", fio::Status::Replace);
  records::write(77, k);
  fio::close(77);
  // Each integer takes twelve columns, so 99990 follows seven blanks. The text is checked apart
  // from the read below, because a write and a read that swapped the same two fields would still
  // agree with each other.
  EXPECT_EQ(read(job / "KEYDIM.TMP"),
            "           1           3\n"
            "       99990           2           3           4\n"
            "           5           6           7           8\n"
            "           9          10          11          12          13\n"
            "          14          15          16          17\n"
            "          18          19\n"
            "          20          21         500\n");
  records::KeyDim2D back;
  fio::open(77, "KEYDIM.TMP", fio::Status::Old);
  records::read(77, back);
  fio::close(77);
  EXPECT_EQ(back, k);
}

}  // namespace
