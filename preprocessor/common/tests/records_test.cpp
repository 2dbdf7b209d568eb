/*
 * Checks the record readers and writers that share the deck on unit 5, the solver file on unit 6
 * and the element files. RNDT fills a time step table that WNDT writes out again. RDINDX builds a
 * flat node table from INDEX.DAT, with flags in precnt() that choose whether parent elements or
 * mid-side nodes are added. Tests of refused input expect stop code 100 and compare the message in
 * the solver file.
 */
#include "preprocessor/common/records.h"

#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

TEST_F(PrepTest, TimeStepTableReadAndWritten) {
  // Carried value, a type-2 entry whose three steps span two records, a
  // type-0 entry and a type-1 entry.
  deck("    7\n 1.0 2.0\n 3\n 0.1 0.2\n 0.3\n 5.0 0.0\n 0.25\n 6.0 1.0\n 0.5 2.0\n NEXT\n");
  TimeStepTable t;
  // Planted to show that a type-0 entry, which supplies only one value after its type, leaves the
  // fourth place as it was.
  t.entry[1][3] = 99.0f;
  int carried = 0, ltotal = 0;
  RNDT(3, carried, t, ltotal);
  EXPECT_EQ(carried, 7);
  EXPECT_EQ(ltotal, 3);
  // For type 2 the last two places are filled by the reader: 3 is the number of listed steps and 1
  // is where they start in the shared list, counted from 1.
  EXPECT_EQ(t.entry[0], (std::array<float, 4>{1.0f, 2.0f, 3.0f, 1.0f}));
  EXPECT_EQ(t.entry[1], (std::array<float, 4>{5.0f, 0.0f, 0.25f, 99.0f}));  // value 4 untouched
  EXPECT_EQ(t.entry[2], (std::array<float, 4>{6.0f, 1.0f, 0.5f, 2.0f}));
  EXPECT_EQ(t.list[0], 0.1f);
  EXPECT_EQ(t.list[2], 0.3f);
  EXPECT_EQ(fio::read_record(5), " NEXT");

  open_solver();
  WNDT(3, carried, t, ltotal);
  EXPECT_EQ(solver(),
            "    7\n"
            " 0.10000E+01  0.20000E+01  0.30000E+01  0.10000E+01\n"
            " 0.50000E+01  0.00000E+00  0.25000E+00  0.99000E+02\n"
            " 0.60000E+01  0.10000E+01  0.50000E+00  0.20000E+01\n"
            "    3\n"
            " 0.10000E+00  0.20000E+00  0.30000E+00\n");
}

TEST_F(PrepTest, TimeStepListOfTwentyThreeValues) {
  TimeStepTable t;
  for (int i = 0; i < 23; ++i) t.list[static_cast<std::size_t>(i)] = -static_cast<float>(i + 1);
  open_solver();
  // With no entries the carried value 4 is followed directly by the list length and the list.
  WNDT(0, 4, t, 23);
  std::istringstream in(solver());
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "    4");
  EXPECT_EQ(lines[1], "   23");
  // Ten, ten and three values; negative values stay apart.
  EXPECT_EQ(lines[2].size(), 10 * 12 + 9u);
  // Ten fields of 12 columns with nine blanks between them make 129 columns.
  EXPECT_EQ(lines[3].size(), 10 * 12 + 9u);
  EXPECT_EQ(lines[4], "-0.21000E+02 -0.22000E+02 -0.23000E+02");

  open_solver();
  WNDT(0, 4, t, 0);
  EXPECT_EQ(solver(), "    4\n    0\n");
}

TEST_F(PrepTest, TimeStepTableErrors) {
  struct Case {
    int nentry;
    std::string cards, message;
  };
  const Case cases[] = {
      {1, "1\n 1.0 3.0\n", ld(BANNER_SHORT) + ld(" ITYPE = ", 3, " IS NOT AVAILABLE")},
      {101, "1\n", ld(BANNER_SHORT) + ld(" TIME STEP TABLE ENTRIES =", 101, "IS MORE THAN 100 ")},
      {2, "1\n 1.0 2.0\n 9999\n" + std::string(9999 * 2, ' ') + "\n 2.0 2.0\n 2\n",
       ld(BANNER_SHORT) + ld(" TIME STEP LIST VALUES =", 10001, "IS MORE THAN 10000 ")},
  };
  for (const Case& c : cases) {
    std::string cards = c.cards;
    // The long deck is built here and replaces the text in the case table. 9999 values fit in the
    // list, and the two more asked for would make 10001, one above the limit.
    if (c.nentry == 2) {  // 9,999 list values, then an entry asking for two more
      cards = "1\n 1.0 2.0\n 9999\n";
      for (int i = 0; i < 9999; ++i) cards += " 1.0\n";
      cards += " 2.0 2.0\n 2\n";
    }
    deck(cards);
    open_solver();
    TimeStepTable t;
    int carried = 0, ltotal = 0;
    EXPECT_EQ(stop_code([&] { RNDT(c.nentry, carried, t, ltotal); }), 100) << c.nentry;
    EXPECT_EQ(solver(), c.message);
    EXPECT_EQ(kv("MEPRO.DAT"), ld(1));
    fio::close_all();
  }
}

// Writes the two element files RDINDX reads and picks single columns out of the table it fills.
class IndexTest : public PrepTest {
 protected:
  // INDEX.DAT records "(9(1X,I6),I5)" and TAPE91.TMP records NEL and 4 nodes.
  void index(const std::vector<std::vector<int>>& rows, const std::vector<std::vector<int>>& midside = {}) {
    fio::open(9, "INDEX.DAT", fio::Status::Replace);
    for (auto r : rows) {
      // Short rows are filled with zeros to the ten numbers of the record format.
      r.resize(10, 0);
      fio::fwrite(9, "(9(1X,I6),I5)", r);
    }
    fio::open(91, "TAPE91.TMP", fio::Status::Replace);
    for (const auto& r : midside) fio::lwrite(91, r);
  }
  std::vector<std::int32_t> column(const std::vector<std::int32_t>& t, int e, int nwidth) {
    // Element numbers start at 1 and a column is nwidth values long, so element 3 at width 18
    // takes indexes 36 to 53.
    return {t.begin() + (e - 1) * nwidth, t.begin() + e * nwidth};
  }
};

TEST_F(IndexTest, TrussColumnsRebuiltFromTheirParents) {
  // Two hexahedra, then trusses: one end in element 2, one without parents.
  index({{1, 1, 2, 3, 4, 5, 6, 7, 8},
         {2, 9, 10, 11, 12, 13, 14, 15, 16},
         {3, 20, 21, 21, 20, 0, 2, 0, 0},
         {4, 22, 23, 23, 22, 0, 0, 0, 0}});
  precnt().parent = 1;
  // Filled with -1 so that a place the reader skips differs from one it sets to zero.
  std::vector<std::int32_t> t(18 * 4, -1);
  RDINDX(4, t, 8, 2, 0, 18);
  // A rebuilt column is one end, eight nodes of its parent, the other end and eight more: 1 + 8 +
  // 1 + 8 = 18. The parent number 2 brings in nodes 9 to 16; the end without a parent gets eight
  // zeros.
  EXPECT_EQ(column(t, 3, 18), (std::vector<std::int32_t>{20, 9, 10, 11, 12, 13, 14, 15, 16, 21, 0, 0, 0, 0, 0, 0, 0, 0}));
  // With both parent numbers 0 the column stays as it was read.
  EXPECT_EQ(column(t, 4, 18), (std::vector<std::int32_t>{22, 23, 23, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(column(t, 1, 18)[7], 8);
}

TEST_F(IndexTest, MidsideNodesAndLeftOutElements) {
  // Element 2 was given with a negative number: its column is zero and it
  // has no mid-side record.
  index({{1, 1, 2, 3, 4, 0, 0, 0, 0}, {-2, 0, 0, 0, 0, 0, 0, 0, 0}, {3, 5, 6, 7, 8, 0, 0, 0, 0}},
        {{1, 11, 12, 13, 14}, {3, 15, 16, 17, 18}});
  precnt().midside = 1;
  std::vector<std::int32_t> t(8 * 3, -1);
  RDINDX(3, t, 8, 3, 0, 8);
  EXPECT_EQ(column(t, 1, 8), (std::vector<std::int32_t>{1, 2, 3, 4, 11, 12, 13, 14}));
  EXPECT_EQ(column(t, 2, 8), std::vector<std::int32_t>(8, 0));
  // Nodes 15 to 18 land here only if no mid-side record is used up for element 2.
  EXPECT_EQ(column(t, 3, 8), (std::vector<std::int32_t>{5, 6, 7, 8, 15, 16, 17, 18}));
}

TEST_F(IndexTest, ElementNumbersBeyondTheTableAreRefused) {
  struct Case {
    std::vector<std::vector<int>> rows;
    int parent;
    int bad;
  };
  const Case cases[] = {
      {{{1, 1, 2, 0, 0, 0, 0, 0, 0}, {5, 3, 4, 0, 0, 0, 0, 0, 0}}, 0, 5},     // NEL > NUMEL
      {{{1, 1, 2, 0, 0, 0, 0, 0, 0}, {0, 3, 4, 0, 0, 0, 0, 0, 0}}, 0, 0},     // NEL 0
      {{{1, 1, 2, 3, 4, 0, 0, 0, 0}, {2, 7, 8, 8, 7, 9, 0, 0, 0}}, 1, 9},     // parent > NUMEL
  };
  for (const Case& c : cases) {
    index(c.rows);
    open_solver();
    precnt().parent = c.parent;
    // Sized for the wider layout, 18 per element, so it also holds the cases read at width 8.
    std::vector<std::int32_t> t(18 * 2);
    EXPECT_EQ(stop_code([&] { RDINDX(2, t, 8, 1, 0, c.parent ? 18 : 8); }), 100) << c.bad;
    EXPECT_EQ(solver(), ld(BANNER_SHORT) + ld(" ELEMENT NUMBER IN INDEX.DAT =", c.bad, "IS OUTSIDE 1 TO", 2));
    fio::close_all();
  }
}

TEST_F(PrepTest, GeneratedElementRange) {
  fio::open(7, "Plot2d.dat", fio::Status::Replace);
  // Starting at 10 in steps of 2 gives 10, 12 and 14, each followed by -3. The second call, with 0
  // as its last value, adds no line.
  WRNEL({10, 3, 2, 3});
  WRNEL({10, 3, 2, 0});
  EXPECT_EQ(unit_file(7, job / "Plot2d.dat"), "     10     -3\n     12     -3\n     14     -3\n");
}

TEST_F(PrepTest, BeamPointCodes) {
  struct Case {
    int code, points, rule, after;
  };
  // The code is changed by the call: 1 stays 1, and the others end as 0. Codes 3 and 7 give that
  // many points with rule 1, while -4 gives 4 points with rule 2.
  for (const Case& c : {Case{0, 3, 0, 0}, Case{1, 5, 0, 1}, Case{2, 5, 0, 0}, Case{3, 3, 1, 0}, Case{7, 7, 1, 0},
                        Case{-4, 4, 2, 0}}) {
    int code = c.code, points = -1, rule = -1;
    BPOINT(code, points, rule);
    EXPECT_EQ(points, c.points) << c.code;
    EXPECT_EQ(rule, c.rule) << c.code;
    EXPECT_EQ(code, c.after) << c.code;
  }
}

}  // namespace
}  // namespace prep::testing
