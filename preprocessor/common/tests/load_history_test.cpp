/*
 * Compares complete load history files with the text expected from small integer and real arrays.
 * Most writers take three integers per record, in the order node, IDOF and history number, with
 * one value per record in a parallel array; LOAD_IVL takes pairs with no history number. The
 * refusal test opens the solver file on unit 6 before the call, since it reads the message back
 * from there.
 */
#include "preprocessor/common/load_history.h"

#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

TEST_F(PrepTest, NoRecordsGiveHeaderAndEndLine) {
  LOAD_DIS(0, {}, {});
  EXPECT_EQ(read(job / "LDIS.dat"), "* CARD 9.1.0 \n* NUMLH      \n    0\n* END OF LOAD HISTORY \n");
}

TEST_F(PrepTest, RecordsGroupedByHistoryInDeckOrder) {
  // Histories 3, 1, 3, a record of no history, and none of history 2.
  const std::vector<int> t = {10, 1, 3, 20, 2, 1, 30, 3, 3, 40, 1, 0};
  // Values run parallel to the triples, so 0.5 belongs to node 30 of history 3, and 9.0 belongs to
  // node 40, whose history number is 0.
  const std::vector<float> v = {1.0f, -2.5f, 0.5f, 9.0f};
  LOAD_DIS(4, t, v);
  // The history count is the highest number used, 3, not the two histories that have records.
  // History 2 therefore gets its own block with a count of 0 and no column heading, and the record
  // of node 40 appears nowhere.
  EXPECT_EQ(read(job / "LDIS.dat"),
            "* CARD 9.1.0 \n* NUMLH      \n    3\n"
            "* LOAD HISTORY NO:  1\n* CARD 9.1.0.1 \n* NUMLD        \n    1\n"
            "* CARD 9.1.2                  \n* NODE   IDOF   LHNO   DINT   \n"
            "   20      2      1  -0.25000E+01\n"
            "* LOAD HISTORY NO:  2\n* CARD 9.1.0.1 \n* NUMLD        \n    0\n"
            "* LOAD HISTORY NO:  3\n* CARD 9.1.0.1 \n* NUMLD        \n    2\n"
            "* CARD 9.1.2                  \n* NODE   IDOF   LHNO   DINT   \n"
            "   10      1      3   0.10000E+01\n   30      3      3   0.50000E+00\n"
            "* END OF LOAD HISTORY \n");
}

TEST_F(PrepTest, EachWriterUsesItsFileAndCardTexts) {
  const std::vector<int> t = {5, 2, 1};
  const std::vector<float> v = {1.0f};
  struct Case {
    const char* file;
    std::function<void()> write;
    std::string head, count, heading;
  };
  const Case cases[] = {
      {"LCNF.dat", [&] { LOAD_CNF(1, t, v); }, "* CARD 9.2.0 \n* NUMLH      \n",
       "* CARD 9.2.0.1 \n* NUMLD        \n", "* CARD 9.2.2                  \n* NODE   IDOF   LHNO   CINT   \n"},
      {"LVEL.dat", [&] { LOAD_VEL(1, t, v); }, "* CARD 9.3.0 \n* NUMLH      \n",
       "* CARD 9.3.0.1 \n* NUMLD        \n", "* CARD 9.3.2                  \n* NODE   IDOF   LHNO   VINT   \n"},
      {"LACC.dat", [&] { LOAD_ACC(1, t, v); }, "* CARD 9.5.0 \n* NUMLH      \n",
       "* CARD 9.5.0.1 \n* NUMLD        \n", "* CARD 9.5.2                  \n* NODE   IDOF   LHNO   AINT   \n"},
      {"LCNF.dat", [&] { LOAD_CNF(1, t, v, Family::PX); }, "* CARD 10.2.0 \n* NUMLH       \n",
       "* CARD 10.2.0.1 \n* NUMLD         \n",
       "* CARD 10.2.2                  \n* NODE   IDOF   LHNO   CINT    \n"},
  };
  // LCNF.dat occurs twice in the table, so each file is read straight after its own write; the PX
  // call must replace the text left by the first.
  for (const Case& c : cases) {
    c.write();
    EXPECT_EQ(read(job / c.file), c.head + "    1\n* LOAD HISTORY NO:  1\n" + c.count + "    1\n" + c.heading +
                                      "    5      2      1   0.10000E+01\n* END OF LOAD HISTORY \n")
        << c.head;
  }
}

TEST_F(PrepTest, InitialVelocities) {
  const std::vector<int> p = {7, 1, 8, 2};
  const std::vector<float> v = {0.5f, -1.0f};
  LOAD_IVL(2, p, v);
  EXPECT_EQ(read(job / "LIVL.dat"),
            "* CARD 9.4.0 \n* NUMLH      \n    1\n* LOAD HISTORY NO:  1\n"
            "* CARD 9.4.0.1 \n* NUMLD        \n    2\n* CARD 9.4.2          \n* NODE   IDOF   VEL    \n"
            "    7      1   0.50000E+00\n    8      2  -0.10000E+01\n* END OF LOAD HISTORY \n");
  // A second call with no records must replace the earlier file, leaving a count of 0.
  LOAD_IVL(0, {}, {});
  EXPECT_EQ(read(job / "LIVL.dat"), "* CARD 9.4.0 \n* NUMLH      \n    0\n* END OF LOAD HISTORY \n");
}

TEST_F(PrepTest, HistoryNumberAboveTheTableIsRefused) {
  open_solver();
  write(job / "LDIS.dat", "an earlier file\n");
  // History 100 is the last one accepted, so 101 in the second record triggers the stop.
  const std::vector<int> t = {10, 1, 100, 20, 1, 101};
  const std::vector<float> v = {1.0f, 2.0f};
  EXPECT_EQ(stop_code([&] { LOAD_DIS(2, t, v); }), 100);
  EXPECT_EQ(solver(), ld(BANNER) + ld(" LOAD HISTORY NO =", 101, "IS GREATER THAN 100 "));
  EXPECT_EQ(kv("MEPRO.DAT"), ld(1));
  // The old text survives only if the numbers are checked before the output file is opened for
  // replacement.
  EXPECT_EQ(read(job / "LDIS.dat"), "an earlier file\n");
}

}  // namespace
}  // namespace prep::testing
