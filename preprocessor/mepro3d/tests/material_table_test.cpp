// Material property table: the flow of PROPTB over the sets of a deck (copy
// sets, highest set number, passes, refused model numbers), MINV3 and WRMAT.
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"
#include "preprocessor/mepro3d/materials.h"
#include "preprocessor/mepro3d/mepro_state.h"

namespace prep3d {
namespace {

// A full elastic set in the checker's records (ITYPE 0, no matrix card).
std::string elastic_set(int matno, int modelno = 1) {
  // Each buffer must hold its format plus the terminator: the header is 5 + 6 columns and a
  // newline, 12 characters, so 16 leaves room for the numbers used here.
  char head[16], model[16];
  // The second header field is the number of the set to copy. Zero means no copy, so the full set
  // of cards has to follow.
  std::snprintf(head, sizeof head, "%5d%6d\n", matno, 0);
  std::snprintf(model, sizeof model, "%5d", modelno);
  return head + std::string("SET\n") +
         " 0.20000E+01  0.50000E+00  0.98100E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
         "    0\n"
         " 0.11000E+02  0.12000E+02  0.13000E+02  0.14000E+02  0.15000E+02  0.00000E+00  0.17000E+02  0.18000E+02\n" +
         model + "  0.10000E-01  0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n" +
         " 0.30000E+05  0.25000E+00\n";
}

// Fixture that gives each test fresh output units and reset shared records. A test lays out cards
// with deck(), sets PASSNO where it matters, and calls proptb() once per set; the accessors then
// read back what was written.
class MaterialTableTest : public prep::testing::PrepTest {
 protected:
  // These stay alive between proptb() calls within a test, so nmatd can build up the highest set
  // number over a deck.
  int nonsym = 0, isand = 0, nmatd = 0;

  void SetUp() override {
    PrepTest::SetUp();
    // The dimension and material records are shared outside the fixture, so values left by an
    // earlier test would leak into this one without the reset.
    dimens() = Dimens{};
    material_share() = MaterialShare{};
    // Replace gives empty files on every SetUp, which the tests that repeat it inside a loop
    // depend on.
    fio::open(6, "GV3DIP.DAT", fio::Status::Replace);
    fio::open(66, "MATERIAL.TMP", fio::Status::Replace);
    fio::open(33, "..\\STRENGTH", fio::Status::Replace);
  }
  void proptb() { PROPTB(0, nonsym, 0.0f, 1, isand, nmatd); }
  std::string material() { return unit_file(66, job / "MATERIAL.TMP"); }
  std::string strength() { return unit_file(33, parent / "STRENGTH"); }
  std::string solver_file() { return unit_file(6, job / "GV3DIP.DAT"); }
  // The input-error block on unit 6, the hand-off and the status files. The
  // hand-off takes unit 66 over, so the material file is read by name.
  void expect_input_error(const std::string& message) {
    EXPECT_EQ(solver_file(), ld(prep::BANNER) + message);
    EXPECT_EQ(kv("MEPRO.DAT"), "           1\n");
    // The expected count is one more than the line ends in the message: a one-line message gives
    // 2, the two-line card group error gives 3.
    const auto n = std::count(message.begin(), message.end(), '\n') + 1;
    EXPECT_EQ(read(job / "MESSAGE.INP").substr(0, 13), ld(static_cast<int>(n)));
  }
};

TEST_F(MaterialTableTest, CopySetsAndHighestSetNumber) {
  // A stale non-zero entry for set 5, so the later check for 0 shows that PROPTB cleared it.
  material_share().tjoint[5] = 7.0f;
  deck("    3     1\n    7     3\n   12     7\n" + elastic_set(5) + "NEXT\n");
  dimens().passno = 1;
  // The fourth set is number 5, below the 12 already reached, so the highest number must stay 12.
  const int want_nmatd[4] = {3, 7, 12, 12};
  for (int k = 0; k < 4; ++k) {
    proptb();
    EXPECT_EQ(nmatd, want_nmatd[k]) << "set " << k + 1;
  }
  // Four calls must use up exactly the cards of four sets; one card too many or too few would make
  // this read something else.
  EXPECT_EQ(fio::read_record(5), "NEXT");
  const std::vector<std::array<int, 2>> copies = {{3, 1}, {7, 3}, {12, 7}};
  EXPECT_EQ(material_share().copies, copies);
  EXPECT_EQ(material_share().tjoint[5], 0.0f);
  // A copy set is its header record alone; the full set follows with its own.
  const std::string m = material();
  // Each header record is 27 characters with its newline, so the three copy sets fill the first 81
  // and set 5 starts at offset 81.
  EXPECT_EQ(m.substr(0, 81), " MATERIAL NO =     3     1\n MATERIAL NO =     7     3\n MATERIAL NO =    12     7\n");
  EXPECT_EQ(m.substr(81, 27), " MATERIAL NO =     5     0\n");
  // For a copy set the MODELNO line carries the copied set number negated: set 3 copies 1 and
  // gives -1, set 7 copies 3 and gives -3.
  const std::string lines4 =
      ld("     MATNO = ", 3) + ld("   MODELNO = ", -1) + ld("     MATNO = ", 7) + ld("   MODELNO = ", -3);
  EXPECT_EQ(strength().substr(0, lines4.size()), lines4);
  EXPECT_EQ(nonsym, 0);
}

TEST_F(MaterialTableTest, FirstPassWritesTheSameBlockAndNoStrengthLines) {
  const std::string set = elastic_set(2, 2) + " 0.10000E+03\n";
  // The same set is laid out twice because each call reads on from where the last one stopped.
  deck(set + set);
  dimens().passno = 0;
  proptb();
  const std::string first = material();
  EXPECT_EQ(strength(), "");
  // Going back to the start makes the second pass write over the first block; otherwise the file
  // would hold two blocks and the comparison would fail.
  fio::rewind(66);
  dimens().passno = 1;
  proptb();
  EXPECT_EQ(material(), first);
  EXPECT_NE(strength(), "");
}

TEST_F(MaterialTableTest, ModelNumbersNotImplementedStop100) {
  for (int modelno : {0, 19, 20, -3}) {
    SCOPED_TRACE(modelno);
    // Each refused number ends in a stop that leaves units and status files behind, so the fixture
    // is torn down and set up again for every case.
    TearDown();
    SetUp();
    deck(elastic_set(4, modelno));
    dimens().passno = 1;
    EXPECT_EQ(stop_code([&] { proptb(); }), 100);
    expect_input_error(ld(" MODELNO = ", modelno, " IS NOT IMPLEMENTED "));
    // The common records and the MODELNO line (class 0) were written first.
    const std::string m = read(job / "MATERIAL.TMP");
    EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 6);
    const std::string s = strength(), last = ld("   MODELNO = ", 0);
    // Without this guard a shorter file would make the subtraction below wrap round and substr
    // throw.
    ASSERT_GE(s.size(), last.size());
    EXPECT_EQ(s.substr(s.size() - last.size()), last);
  }
}

TEST_F(MaterialTableTest, SetNumbersOutsideTheTableStop100) {
  struct Case {
    const char* cards;
    std::string line;
  };
  // The values lie just outside the range at both ends for the set number, and just above it for
  // the copied number.
  const Case cases[] = {
      {"    0     0\n", fio::iwrite("(' MATERIAL SET NO =',I11,' IS OUTSIDE 1 TO 1000 ')", 0)},
      {" 1001     0\n", fio::iwrite("(' MATERIAL SET NO =',I11,' IS OUTSIDE 1 TO 1000 ')", 1001)},
      {"    4  1001\n", fio::iwrite("(' COPIED SET NO =',I11,' IS OUTSIDE 1 TO 1000 ')", 1001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    TearDown();
    SetUp();
    deck(c.cards);
    EXPECT_EQ(stop_code([&] { proptb(); }), 100);
    expect_input_error(ld(" ERROR IN CARD GROUP 5.3.2.0 ") + ld(c.line));
    // An empty file shows that the numbers are checked before the header record is written.
    EXPECT_EQ(read(job / "MATERIAL.TMP"), "");
  }
}

// ------------------------------------------------------------ MINV3

TEST_F(MaterialTableTest, InverseOfSymmetricMatrix) {
  // Storage order is the three diagonal terms, then 12, 13 and 23. MINV3 overwrites its argument
  // with the inverse.
  SymMatrix3 x{2, 2, 2, 0, 0, 0};
  MINV3(x);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(x[static_cast<std::size_t>(i)], 0.5f);
  for (int i = 3; i < 6; ++i) EXPECT_EQ(x[static_cast<std::size_t>(i)], 0.0f);

  // A full matrix: A * inverse(A) = I.
  const SymMatrix3 a{4, 5, 6, 1, 2, 3};
  SymMatrix3 b = a;
  MINV3(b);
  const auto full = [](const SymMatrix3& s) {
    return std::array<std::array<float, 3>, 3>{
        {{s[0], s[3], s[4]}, {s[3], s[1], s[5]}, {s[4], s[5], s[2]}}};
  };
  const auto fa = full(a), fb = full(b);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // The determinant of this matrix is 70, so it is well away from singular and rounding stays
      // within the tolerance.
      float sum = 0;
      for (int k = 0; k < 3; ++k) sum += fa[i][k] * fb[k][j];
      EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-6f) << i << "," << j;
    }
}

TEST_F(MaterialTableTest, SingularMatrixStops100) {
  // The 12 term equals the first two diagonal terms, so rows 1 and 2 are the same and the
  // determinant is 1 * 1 - 1 * 1 = 0.
  SymMatrix3 x{1, 1, 1, 1, 0, 0};
  EXPECT_EQ(stop_code([&] { MINV3(x); }), 100);
  expect_input_error(ld(" ABS(DET) =", 0.0f, " IS TOO SMALL in MINV3 "));
}

TEST_F(MaterialTableTest, MatrixCardIsInvertedIntoTheBlock) {
  // The sixth value of the long card is 1 here, against 0 in elastic_set, and so a matrix card
  // follows it. Its diagonal of 4 must come out as 0.25.
  deck("    1     0\nM\n"
       " 0.20000E+01  0.50000E+00  0.98100E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
       "    0\n"
       " 0.11000E+02  0.12000E+02  0.13000E+02  0.14000E+02  0.15000E+02  0.10000E+01  0.17000E+02  0.18000E+02\n"
       " 0.40000E+01  0.40000E+01  0.40000E+01  0.00000E+00  0.00000E+00  0.00000E+00\n"
       "    1  0.10000E-01  0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n"
       " 0.30000E+05  0.25000E+00\n");
  proptb();
  std::string rec;
  {
    const std::string m = material();
    std::size_t at = 0;
    // Steps past three line ends, which leaves the position at the start of the fourth record.
    for (int k = 0; k < 3; ++k) at = m.find('\n', at) + 1;
    rec = m.substr(at, m.find('\n', at) - at);
  }
  float w[7];
  fio::liread(rec, fio::arr(w, 7));
  EXPECT_EQ(std::vector<float>(w, w + 7), (std::vector<float>{1, 0.25f, 0.25f, 0.25f, 0, 0, 0}));
}

// ------------------------------------------------------------ WRMAT

TEST_F(MaterialTableTest, TableWriterRowsOnTwoLines) {
  MaterialTable tab{};
  for (int i = 0; i < 11; ++i) {
    tab[0][static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    // The integer is negated before the cast, so the first entry is plain zero and prints without
    // a minus sign.
    tab[1][static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(-i);
  }
  // With 0 as second argument nothing is written; the same call with 1 writes the rows.
  WRMAT(2, 0, tab);
  EXPECT_EQ(solver_file(), "");
  WRMAT(2, 1, tab);
  // Each row of eleven values is split into seven after the row number and four on an indented
  // second line.
  EXPECT_EQ(solver_file(),
            "    1  0.1000E+01  0.2000E+01  0.3000E+01  0.4000E+01  0.5000E+01  0.6000E+01  0.7000E+01\n"
            "       0.8000E+01  0.9000E+01  0.1000E+02  0.1100E+02\n"
            "    2  0.0000E+00 -0.5000E+00 -0.1000E+01 -0.1500E+01 -0.2000E+01 -0.2500E+01 -0.3000E+01\n"
            "      -0.3500E+01 -0.4000E+01 -0.4500E+01 -0.5000E+01\n");
  // A row count of 51 is refused by an exception, not by the stop 100 used for input errors.
  EXPECT_THROW(WRMAT(51, 1, tab), std::invalid_argument);
}

}  // namespace
}  // namespace prep3d
