// KEYDIM.TMP of the PX family: five records of 1, 4, 4, 3 and 3 values,
// read back as written.
#include <gtest/gtest.h>

#include <string>

#include "common/records/keydimpx.h"
#include "tests/support/temp_job.h"

namespace {

using KeyDimPXTest = gruv::testing::TempJobTest;

TEST_F(KeyDimPXTest, FiveRecordsOfTheirValueCountsReadBack) {
  records::KeyDimPX k;
  k.mesh = {99990, 2, 3, 4};
  k.activity = {5, 6, 7, 10000};
  k.loads = {9, 10, 11};
  k.output = {500, 21, 22};
  fio::open(77, "KEYDIM.TMP", fio::Status::Replace);
  records::write(77, k);
  fio::close(77);
  // Expected text: list-directed integers, twelve columns each.
  EXPECT_EQ(read(job / "KEYDIM.TMP"),
            "           0\n"
            "       99990           2           3           4\n"
            "           5           6           7       10000\n"
            "           9          10          11\n"
            "         500          21          22\n");
  records::KeyDimPX back;
  back.sw.iswitch = 9;
  fio::open(77, "KEYDIM.TMP", fio::Status::Old);
  records::read(77, back);
  fio::close(77);
  EXPECT_EQ(back, k);
}

}  // namespace
