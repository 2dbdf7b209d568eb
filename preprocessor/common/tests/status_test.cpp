/*
 * Checks the status and label files left in the fixed data folder when a program ends, normally or
 * through an input error. END_PROG writes the status and closes its unit; fail_input also copies
 * the error text from the solver file to MESSAGE.INP and stops.
 */
#include "preprocessor/common/status.h"

#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

TEST_F(PrepTest, StatusFilesAfterEachKindOfEnd) {
  struct Case {
    int icode;
    bool labels_reset;
  };
  // Only end code 1 sets both labels back to 1; 0 and 2 keep the earlier 7 and 5.
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}}) {
    // Figures of an earlier renumbering step, and a stale status of several records.
    WRITE_LABEL(678, 1, 7);
    WRITE_LABEL(678, 2, 5);
    write(kvdata / "MEPRO.DAT", " 9\n 9\n 9\n");
    END_PROG(88, c.icode);
    EXPECT_EQ(kv("MEPRO.DAT"), ld(c.icode)) << c.icode;
    EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(c.labels_reset ? 1 : 7)) << c.icode;
    EXPECT_EQ(kv("MEPRO_L2.DAT"), ld(c.labels_reset ? 1 : 5)) << c.icode;
    EXPECT_FALSE(fio::is_open(88));
    EXPECT_FALSE(fio::is_open(678));
  }
}

TEST_F(PrepTest, OnlyLabelSelectorOneWritesTheFirstLabelFile) {
  WRITE_LABEL(678, 1, 3);
  WRITE_LABEL(678, 2, 4);
  EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(3));
  EXPECT_EQ(kv("MEPRO_L2.DAT"), ld(4));
  // A selector other than 1, here 7, goes to the second file.
  WRITE_LABEL(678, 7, 11);
  EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(3));
  EXPECT_EQ(kv("MEPRO_L2.DAT"), ld(11));
}

TEST_F(PrepTest, InputErrorHandsOffAndLeavesStatusOne) {
  write(kvdata / "MEPRO.DAT", " 0\n");
  open_solver();
  fio::write_record(6, " 1 earlier solver input");
  fio::lwrite(6, BANNER_SHORT);
  fio::lwrite(6, " THERE ARE TOO MANY NODES ");
  EXPECT_EQ(stop_code([] { fail_input(2, 100); }), 100);
  const std::string inp = read(job / "MESSAGE.INP");
  auto pad60 = [](std::string s) {
    if (!s.empty() && s.back() == '\n') s.pop_back();
    s.resize(60, ' ');
    return s + "\n";
  };
  // The first argument comes first, then eight records of 60 columns: two message lines and six
  // blank ones. The solver input before the banner is left out.
  std::string expect = ld(2) + pad60(ld(BANNER_SHORT)) + pad60(ld(" THERE ARE TOO MANY NODES "));
  for (int i = 0; i < 6; ++i) expect += pad60("");
  EXPECT_EQ(inp, expect);
  EXPECT_EQ(kv("MEPRO.DAT"), ld(1));
  EXPECT_EQ(kv("MEPRO_L1.DAT"), ld(1));
  EXPECT_EQ(kv("MEPRO_L2.DAT"), ld(1));
}

}  // namespace
}  // namespace prep::testing
