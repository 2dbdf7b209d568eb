// Material blocks of the solver input: the common records of a full set and
// the model records of every accepted model, fed with the records the 3D
// input checker writes into MESSAGE.TMP (taken from its output on a deck
// with one set per model).
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"
#include "preprocessor/mepro3d/materials.h"
#include "preprocessor/mepro3d/mepro_state.h"

namespace prep3d {
namespace {

using prep::testing::PrepTest;

// Feeds PROPTB with the cards of one material set and compares what it leaves in MATERIAL.TMP on
// unit 66 and in the strength file on unit 33 with expected text. The fixture resets the shared
// state and opens the units; run() then puts a set on the deck, calls PROPTB once and checks where
// it stopped reading. ModelTable goes through the MODELS entries and looks at the model records
// behind the six common ones. RefusedValue uses the same fixture for sets that must end in an
// input error.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}
// Drops the first `skip` lines and joins the rest, each closed by a newline, so the result
// compares directly with the expected text. With fewer lines than `skip` it is empty.
std::string tail(const std::string& text, std::size_t skip) {
  std::string out;
  const auto ls = lines(text);
  for (std::size_t i = skip; i < ls.size(); ++i) out += ls[i] + "\n";
  return out;
}

// The common cards of a set with ITYPE 0 and Q6 = 0 (no matrix card):
// P1..P6 = 2, 0.5, 9.81, 4, 5, 6 and Q1..Q8 = 11..15, 0, 17, 18.
const char* const COMMON0 =
    "TITLE OF THE SET\n"
    " 0.20000E+01  0.50000E+00  0.98100E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
    "    0\n"
    " 0.11000E+02  0.12000E+02  0.13000E+02  0.14000E+02  0.15000E+02  0.00000E+00  0.17000E+02  0.18000E+02\n";

// One full set: card 5.3.2.0, the common cards, card 5.3.2.4 (DSRNMAX 0.01,
// NSCMAX 10) and the model cards.
std::string full_set(int matno, int modelno, const std::string& model_cards) {
  // The head is 5 + 6 = 11 characters, a newline and the terminator, so 16 bytes hold it for the
  // numbers used here.
  char head[16], model[16];
  std::snprintf(head, sizeof head, "%5d%6d\n", matno, 0);
  std::snprintf(model, sizeof model, "%5d", modelno);
  // The last three values of this card are 0 here. CommonRecordsOfOneCardSet writes its own card
  // with 0.5, 3 and 7 to show where they end up in the block.
  return head + std::string(COMMON0) + model + "  0.10000E-01  0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n" +
         model_cards;
}

// Gives each test fresh output files and the three variables PROPTB reports through: nonsym, isand
// and nmatd. They start at 0, so a test sees only what its own call has set.
class MaterialBlockTest : public PrepTest {
 protected:
  int nonsym = 0, isand = 0, nmatd = 0;

  void SetUp() override {
    PrepTest::SetUp();
    // Both objects are shared by the whole program and would carry values from one test into the
    // next, so they are set back to their defaults.
    dimens() = Dimens{};
    material_share() = MaterialShare{};
    fio::open(6, "GV3DIP.DAT", fio::Status::Replace);
    fio::open(66, "MATERIAL.TMP", fio::Status::Replace);
    // The path leads out of the job directory, which is why strength() looks for the file under
    // `parent`.
    fio::open(33, "..\\STRENGTH", fio::Status::Replace);
  }
  // One PROPTB call on `text` in pass 2 with NLNR = 1 and PATM = 101.3.
  void run(const std::string& text) {
    // The extra record shows how far PROPTB read. One card too many would swallow it, and one too
    // few would leave a card of the set in front of it.
    deck(text + "NEXT\n");
    dimens().passno = 1;
    PROPTB(1, nonsym, 101.3f, 1, isand, nmatd);
    EXPECT_EQ(fio::read_record(5), "NEXT") << "the set must end where the next one starts";
  }
  std::string material() { return unit_file(66, job / "MATERIAL.TMP"); }
  std::string strength() { return unit_file(33, parent / "STRENGTH"); }
};

// ------------------------------------------------------------ common records

TEST_F(MaterialBlockTest, CommonRecordsOfOneCardSet) {
  // ITYPE 0: Q1..Q8 stand for R1, U1, U2, T1, T2, R4, R5, R6; the flags and
  // the other factors are 0 and 1; no matrix card, so the unit matrix.
  run("    1     0\n" + std::string(COMMON0) +
      "    1  0.10000E-01  0.10000E+02  0.50000E+00  0.30000E+01  0.70000E+01\n"
      " 0.30000E+05  0.25000E+00\n");
  // Some expected numbers are products of the cards. With P2 = 0.5 and P3 = 9.81, T2 = 15 gives 15
  // x 0.5 = 7.5 and 7.5 / 9.81 = 0.76453, and U2 = 13 gives 6.5 / 9.81 = 0.66259. The elastic
  // record follows from 30000 and 0.25: 30000 / (3 x 0.5) = 20000 and 30000 / (2 x 1.25) = 12000.
  EXPECT_EQ(material(),
            " MATERIAL NO =     1     0\n"
            "    1     1  0.10000E-01        10.         6.     5.0000     0.5000         3.         7.\n"
            "   18    0  0.11000E+02  0.00000E+00  0.00000E+00  0.17000E+02\n"
            " 0.00000E+00  0.10000E+01  0.10000E+01  0.10000E+01  0.00000E+00  0.00000E+00  0.00000E+00\n"
            "    0  0.20000E+01  0.10000E+01  0.75000E+01  0.76453E+00  0.14000E+02  0.10000E+01  0.10000E+01"
            "  0.10130E+03  0.40000E+01\n"
            "    0  0.66259E+00  0.12000E+02  0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01\n"
            "  0.00000E+00  0.20000E+05  0.12000E+05  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n");
}

TEST_F(MaterialBlockTest, CommonRecordsOfThreeCardSetWithMatrix) {
  // ITYPE 1: I1 = 0 clears R2 and R3, R4 = 1 brings the matrix card (inverted),
  // I2 = 0 makes U3..U6 1, I3 = 5 keeps T3..T5 as read (T5, T4 in words 17, 18).
  run("    4     0\nHOEK BROWN PHI 30\n"
      " 0.20000E+01  0.50000E+00  0.98100E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
      "    1\n"
      "    0  0.21000E+02  0.22000E+02  0.23000E+02  0.10000E+01  0.25000E+02  0.26000E+02\n"
      " 0.20000E+01  0.20000E+01  0.20000E+01  0.00000E+00  0.00000E+00  0.00000E+00\n"
      "    0  0.31000E+02  0.32000E+02  0.33000E+02  0.34000E+02  0.35000E+02  0.36000E+02\n"
      "    5  0.41000E+02  0.42000E+02  0.43000E+02  0.44000E+02  0.45000E+02  0.46000E+02\n"
      "    1  0.10000E-01  0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n"
      " 0.30000E+05  0.25000E+00\n");
  const auto rec = lines(material());
  ASSERT_EQ(rec.size(), 7u);
  // The card holds 22 and 23 as R2 and R3, but with I1 = 0 they must come out as 0. The first word
  // is R6, the last R5.
  EXPECT_EQ(rec[2], "   26    0  0.21000E+02  0.00000E+00  0.00000E+00  0.25000E+02");
  // The off-diagonal words are 0 (the inverse's own sign of zero).
  float w[7];
  fio::liread(rec[3], fio::arr(w, 7));
  // The first word is R4 = 1. The matrix card has 2 on the diagonal, so its inverse has 0.5.
  // Comparing numbers instead of text lets -0 pass as 0.
  EXPECT_EQ(std::vector<float>(w, w + 7), (std::vector<float>{1, 0.5f, 0.5f, 0.5f, 0, 0, 0}));
  // T2 = 42 gives 42 x 0.5 = 21 and 21 / 9.81 = 2.1407. T5 = 45 stands before T4 = 44, the reverse
  // of the card order.
  EXPECT_EQ(rec[4],
            "    5  0.20000E+01  0.43000E+02  0.21000E+02  0.21407E+01  0.41000E+02  0.45000E+02  0.44000E+02"
            "  0.10130E+03  0.40000E+01");
  // U2 = 32 gives 16 / 9.81 = 1.6310, and U3 to U6 come out as 1 although the card holds 33 to 36.
  EXPECT_EQ(rec[5], "    0  0.16310E+01  0.31000E+02  0.10000E+01  0.10000E+01  0.10000E+01  0.10000E+01");
}

TEST_F(MaterialBlockTest, ValuesTooWideForTheirFieldsStayReadable) {
  // A six-digit flag in I5 would print asterisks, a five-digit one after
  // another I5 would fuse with it, and NSCMAX beyond F10.0 would overflow.
  run("    2     0\nWIDE\n"
      " 0.20000E+01  0.50000E+00  0.98100E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
      "    1\n"
      "12345  0.21000E+02  0.22000E+02  0.23000E+02  0.00000E+00  0.25000E+02  0.12346E+06\n"
      "  123456  0.31000E+02  0.32000E+02  0.33000E+02  0.34000E+02  0.35000E+02  0.36000E+02\n"
      "  999999999  0.41000E+02  0.42000E+02 -0.43000E+02  0.44000E+02  0.45000E+02  0.46000E+02\n"
      "    1  0.10000E-01  0.12000E+11  0.00000E+00  0.00000E+00  0.00000E+00\n"
      " 0.30000E+05  0.25000E+00\n");
  const auto rec = lines(material());
  ASSERT_EQ(rec.size(), 7u);
  for (const auto& r : rec) {
    EXPECT_EQ(r.find('*'), std::string::npos) << r;
    // copy_records moves the material scratch lines with \"(A126)\", so a character beyond column
    // 126 would be lost on the way to the solver input.
    EXPECT_LE(r.size(), 126u) << r;
  }
  int n[2];
  float v[8];
  // The records are read back list-directed, which needs a separator between values. Two fused
  // integers would be taken as one and shift the values behind them.
  fio::liread(rec[1], n[0], n[1], fio::arr(v, 7));
  EXPECT_EQ(v[1], 1.2e10f);
  fio::liread(rec[2], fio::arr(n, 2), fio::arr(v, 4));
  // R6 reaches the card as 0.12346E+06, five significant digits, so the integer read back is
  // 123460 and not 123456.
  EXPECT_EQ(n[0], 123460);
  EXPECT_EQ(n[1], 12345);
  EXPECT_EQ(v[0], 21.0f);
  fio::liread(rec[4], n[0], fio::arr(v, 2));
  // Nine digits are the most this flag may have; the ten-digit 1000000000 among the refused values
  // is the other side of that limit.
  EXPECT_EQ(n[0], 999999999);
  EXPECT_EQ(v[1], -43.0f);
  fio::liread(rec[5], n[0], v[0]);
  EXPECT_EQ(n[0], 123456);
}

// ------------------------------------------------------------ model table

using Lines = std::vector<std::pair<const char*, float>>;  // strength label and value

// One row of the model table: the cards that go in and the block, strength lines and flags that
// must come out. When nrec is not -1, only the number of model records and, if `records` is not
// empty, the first of them are compared, which suits the long blocks.
struct ModelCase {
  const char* name;
  int modelno;
  int model_class;
  const char* cards;    // model cards as the checker writes them ("USER": sixty values)
  const char* records;  // model records (exact), or the first of `nrec`
  int nrec;             // -1: `records` is exact
  Lines strength;       // model lines of ..\STRENGTH, exact
  int nonsym, isand;
  float tjoint;
};

// Sixty records with the values 1.5, 2.5 and so on up to 60.5. They all differ, and the first
// explains the expected record 0.15000E+01 of the user models.
std::string user_cards() {
  std::string s;
  for (int i = 1; i <= 60; ++i) s += fio::iwrite("(10(E12.5,1X))", i + 0.5f) + "\n";
  return s;
}

// The general tables of a set that reads none: two flags of 0, then two tables of two points at
// -1e32 and 1e32. The value is 20000 at both ends, the same as the second word of the first model
// record for 30000 and 0.25.
#define TABLES_20000                                                   \
  "    0    0\n    2\n -0.10000E+33  0.20000E+05\n  0.10000E+33  0.20000E+05\n" \
  "    2\n -0.10000E+33  0.20000E+05\n  0.10000E+33  0.20000E+05\n"

// From an angle of 30 degrees and a cohesion of 10. A3 is 6 sin / (3 - sin), about 1.2, and A4 is
// 6 x 10 cos / (3 - sin) - A2 = 20.7846 - 1000. The last digits of A3 fit 30 degrees taken as
// 0.5236 radians, the value also seen as PHI in the joint cases. These lists must stand before
// MODELS, which copies them during initialization.
const Lines GEN_A3 = {{"    n (A1) = ", 1.0f},        {" alpa (A2) = ", 1000.0f}, {" beta (A3) = ", 1.20000303f},
                      {" kapa (A4) = ", -979.215393f}, {"    K (A5) = ", 0.5f},    {"  Qpv (A6) = ", 1e32f},
                      {"    T      = ", 7.0f}};
// From the card values 2, 3 and 4: A3 = 2 x 4 = 8, A4 = -8 / 6 = -1.3333, and A2 = 3 x 4 x 4 + (8
// / 6) squared = 48 + 1.7778 = 49.7778. A1 is 0.5.
const Lines GEN_A4 = {{"    n (A1) = ", 0.5f}, {" alpa (A2) = ", 49.7777786f}, {" beta (A3) = ", 8.0f},
                      {" kapa (A4) = ", -1.33333337f}, {"    K (A5) = ", 0.5f}, {"  Qpv (A6) = ", 1e32f},
                      {"    T      = ", 1e-10f}};
const Lines GEN_A5 = {{"    n (A1) = ", 1}, {" alpa (A2) = ", 2}, {" beta (A3) = ", 3}, {" kapa (A4) = ", 4},
                      {"    K (A5) = ", 5}, {"  Qpv (A6) = ", 6}, {"    T      = ", 5}};
// Only A4 comes from the strength card, here 100. The other values are fixed, with 1e32 standing
// for no limit in both A6 and T.
const Lines GEN_A2 = {{"    n (A1) = ", 0}, {" alpa (A2) = ", 0},     {" beta (A3) = ", 0},    {" kapa (A4) = ", 100},
                      {"    K (A5) = ", 1}, {"  Qpv (A6) = ", 1e32f}, {"    T      = ", 1e32f}};
// The strength file lists zeros for a user model, although its sixty parameters are not zero.
const Lines GEN_USER = {{"    n (A1) = ", 0}, {" alpa (A2) = ", 0}, {" beta (A3) = ", 0}, {" kapa (A4) = ", 0},
                        {"    K (A5) = ", 0}, {"  Qpv (A6) = ", 0}, {"    T      = ", 0}};
const Lines CAM_M = {{"         M = ", 1.2f}};

// Expected values worth tracing: Cam-clay takes u4 / ln 10 = 0.0086858 and u5 / ln 10 = 0.086858,
// then 100 x 1.5 / 0.086858 = 1726.9. G is 500 / 100 = 5, or with u7 = 0 it is 3 x 1726.9 x 0.4 /
// 2.6 = 797.05. The joint curve points (1,2), (3,4), (5,6), (7,8) are written as the four first
// values, then the four second ones; the thickness -0.02 loses its sign in the record but keeps it
// in tjoint.
const ModelCase MODELS[] = {
    {"elastic: NLNR written as 0", 1, 1, " 0.30000E+05  0.25000E+00\n",
     "  0.00000E+00  0.20000E+05  0.12000E+05  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n", -1, {}, 0, 0, 0},
    {"engineering strength value in A4", 2, 3, " 0.20000E+05  0.30000E+00\n 0.10000E+03\n",
     "  0.10000E+01  0.16667E+05  0.76923E+04  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n"
     "  0.00000E+00  0.00000E+00  0.00000E+00  0.10000E+03  0.10000E+01  0.10000E+33  0.00000E+00  0.10000E+01\n"
     "    0    0\n    2\n -0.10000E+33  0.16667E+05\n  0.10000E+33  0.16667E+05\n"
     "    2\n -0.10000E+33  0.16667E+05\n  0.10000E+33  0.16667E+05\n",
     -1, GEN_A2, 0, 0, 0},
    {"friction angle 30 and cohesion 10", 3, 3,
     " 0.30000E+05  0.25000E+00\n 0.30000E+02  0.10000E+02  0.50000E+00  0.70000E+01  0.90000E+03  0.90000E+02\n",
     "  0.10000E+01  0.20000E+05  0.12000E+05  0.10000E+01  0.90000E+03  0.90000E+02  0.70000E+01\n"
     "  0.10000E+01  0.10000E+04  0.12000E+01 -0.97922E+03  0.50000E+00  0.10000E+33  0.00000E+00  0.10000E+01\n"
     TABLES_20000,
     -1, GEN_A3, 0, 0, 0},
    {"tensile strength 0 becomes 1e-10", 4, 3,
     " 0.30000E+05  0.25000E+00\n 0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+00  0.00000E+00  0.90000E+03"
     "  0.90000E+02\n",
     "  0.10000E+01  0.20000E+05  0.12000E+05  0.10000E+01  0.90000E+03  0.90000E+02  0.10000E-09\n"
     "  0.50000E+00  0.49778E+02  0.80000E+01 -0.13333E+01  0.50000E+00  0.10000E+33  0.00000E+00  0.10000E+01\n"
     TABLES_20000,
     -1, GEN_A4, 0, 0, 0},
    {"general tables, A8 = 0.9 non-symmetric", 5, 3,
     " 0.30000E+05  0.25000E+00\n    1\n 0.50000E+01  0.80000E+03  0.80000E+02\n"
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.00000E+00  0.90000E+00\n"
     "    7     8\n    1\n-0.10000E+01  0.20000E+01\n    2\n-0.30000E+01  0.40000E+01\n 0.50000E+01 -0.60000E+01\n",
     "  0.10000E+01  0.20000E+05  0.12000E+05  0.10000E+01  0.80000E+03  0.80000E+02  0.50000E+01\n"
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.00000E+00  0.90000E+00\n"
     "    7    8\n    1\n -0.10000E+01  0.20000E+01\n    2\n -0.30000E+01  0.40000E+01\n  0.50000E+01 -0.60000E+01\n",
     -1, GEN_A5, 1, 0, 0},
    {"single-hardening model through the shared reader", 7, 5,
     "    1    2 0.35000E+01    4    5\n 0.10130E+03  0.10000E+03\n 0.10000E+01  0.20000E+01  0.30000E+01\n    2\n"
     " 0.40000E+01  0.50000E+01  0.60000E+01\n 0.70000E+01  0.80000E+01  0.90000E+01\n"
     " 0.10000E+00  0.20000E+00  0.30000E+00\n 0.11000E+01  0.12000E+01  0.13000E+01\n 0.21000E+01  0.22000E+01\n"
     " 0.31000E+01  0.32000E+01  0.33000E+01  0.34000E+01\n",
     "", 10,
     {{"       AK  = ", 0.1f}, {"      AMY  = ", 0.2f}, {"    AETA1  = ", 0.3f}, {"     APEX  = ", 101.3f},
      {"     ATMO  = ", 100.0f}},
     1, 0, 0},
    {"JWL", 8, 7,
     " 0.30000E+05  0.25000E+00\n 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
     " 0.70000E+01  0.80000E+01  0.90000E+01\n",
     "  0.10000E+01  0.20000E+05  0.12000E+05  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n"
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
     "  0.70000E+01  0.80000E+01  0.90000E+01\n",
     -1, {}, 0, 0, 0},
    {"Cam-clay with u7 = 500: G = u7 / u1, u3 written 0", 9, 4,
     " 0.10000E+03  0.50000E+00  0.30000E+00  0.20000E-01  0.20000E+00  0.12000E+01  0.50000E+03\n    1\n"
     " 0.00000E+00  0.80000E+03  0.80000E+02\n   -1\n 0.10000E+00  0.20000E+00  0.30000E+00\n",
     "  0.10000E+01  0.17269E+04  0.50000E+01  0.10000E+01  0.80000E+03  0.80000E+02  0.10000E-09\n"
     "  0.10000E+03  0.00000E+00 -0.10000E+01  0.50000E+00  0.86858E-02  0.86858E-01  0.12000E+01\n"
     "  0.10000E+00  0.86858E-01  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.30000E+00\n",
     -1, CAM_M, 0, 0, 0},
    {"Cam-clay with u7 = 0: G from u3, no creep cards", 9, 4,
     " 0.10000E+03  0.50000E+00  0.30000E+00  0.20000E-01  0.20000E+00  0.12000E+01  0.00000E+00\n    0\n    0\n",
     "  0.10000E+01  0.17269E+04  0.79705E+03  0.00000E+00  0.10000E+04  0.10000E+03  0.10000E+33\n"
     "  0.10000E+03  0.30000E+00  0.00000E+00  0.50000E+00  0.86858E-02  0.86858E-01  0.12000E+01\n"
     "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n",
     -1, CAM_M, 0, 0, 0},
    {"engineering model through the shared reader", 10, 2,
     " 0.20000E+01\n 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01\n 0.50000E+01\n"
     " 0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01\n    1\n 0.10000E+01  0.20000E+01  0.30000E+01\n    2\n"
     " 0.40000E+01  0.50000E+01  0.60000E+01\n 0.70000E+01  0.80000E+01  0.90000E+01\n",
     "  0.20000E+01\n", 9, {{"       ST  = ", 1}, {"        Y  = ", 2}, {"        S  = ", 3}, {"       VM  = ", 4}},
     0, 0, 0},
    {"joint law NM = 2: four curve points, signed thickness", 11, 11,
     " 0.20000E+01\n 0.10000E+01  0.20000E+01 -0.20000E-01  0.40000E+01\n 0.10000E+02  0.30000E+02 -0.10000E+01\n"
     " 0.10000E+01  0.20000E+01\n 0.30000E+01  0.40000E+01\n 0.50000E+01  0.60000E+01\n 0.70000E+01  0.80000E+01\n",
     "  0.20000E+01  0.10000E+01  0.20000E+01  0.20000E-01 -0.10000E+01  0.10000E+02  0.52360E+00\n"
     "  0.10000E+01  0.30000E+01  0.50000E+01  0.70000E+01  0.20000E+01  0.40000E+01  0.60000E+01  0.80000E+01\n",
     -1, {{"   NM      = ", 2}, {"   C       = ", 10}, {"   PHI     = ", 0.523599982f}, {"   TENSTR  = ", 8}}, 0,
     0, -0.02f},
    {"joint law NM = 2 with associated flow (ratio 1): a symmetric tangent", 11, 11,
     " 0.20000E+01\n 0.10000E+01  0.20000E+01 -0.20000E-01  0.40000E+01\n 0.10000E+02  0.30000E+02  0.10000E+01\n"
     " 0.10000E+01  0.20000E+01\n 0.30000E+01  0.40000E+01\n 0.50000E+01  0.60000E+01\n 0.70000E+01  0.80000E+01\n",
     "  0.20000E+01  0.10000E+01  0.20000E+01  0.20000E-01  0.10000E+01  0.10000E+02  0.52360E+00\n"
     "  0.10000E+01  0.30000E+01  0.50000E+01  0.70000E+01  0.20000E+01  0.40000E+01  0.60000E+01  0.80000E+01\n",
     -1, {{"   NM      = ", 2}, {"   C       = ", 10}, {"   PHI     = ", 0.523599982f}, {"   TENSTR  = ", 8}}, 0,
     0, -0.02f},
    {"joint law NM = 4: Y3 from the fourth value, Y4 read; flow ratio 0.5 asks for NSYM 1", 11, 11,
     " 0.40000E+01\n 0.10000E+01  0.20000E+01  0.30000E-01  0.40000E+01\n 0.10000E+02  0.30000E+02  0.50000E+00\n"
     " 0.90000E+01\n",
     "  0.40000E+01  0.10000E+01  0.20000E+01  0.30000E-01  0.50000E+00  0.10000E+02  0.52360E+00\n"
     "  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.40000E+01  0.90000E+01\n",
     -1, {{"   NM      = ", 4}, {"   C       = ", 10}, {"   PHI     = ", 0.523599982f}, {"   TENSTR  = ", 9}}, 1,
     0, 0.03f},
    {"Duncan-Chang with empty tables through the shared reader", 12, 12,
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.10000E+01  0.60000E+01\n    0\n    0\n",
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.10000E+01  0.60000E+01\n    0\n    0\n", -1,
     {{"    n (A1) = ", 1}, {" alpa (A2) = ", 2}, {" beta (A3) = ", 3}, {" kapa (A4) = ", 4}, {"    K (A5) = ", 1}},
     0, 0, 0},
    {"shell with its second card", 13, 13,
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01     6    7    8    9    1\n"
     " 0.15000E+01     2    3 0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01"
     "  0.10000E+02  0.11000E+02\n",
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00  0.10000E+33\n"
     "  0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01  0.10000E+01\n"
     " 0.15000E+01     2    3\n 0.40000E+01  0.50000E+01\n 0.60000E+01  0.70000E+01\n 0.80000E+01  0.90000E+01\n"
     " 0.10000E+02  0.11000E+02\n",
     -1, {}, 0, 0, 0},
    {"shell whose tenth value is 0: two records", 13, 13,
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01     6    7    8    9    0\n",
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.00000E+00  0.10000E+33\n"
     "  0.60000E+01  0.70000E+01  0.80000E+01  0.90000E+01  0.00000E+00\n",
     -1, {}, 0, 0, 0},
    {"user model: sixty parameters", 14, 14, "USER", "  0.15000E+01\n", 60, GEN_USER, 0, 0, 0},
    {"user model 18", 18, 18, "USER", "  0.15000E+01\n", 60, GEN_USER, 0, 0, 0},
    {"sand with its three further cards", 21, 21,
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.00000E+00  0.60000E+01  0.70000E+01\n"
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01\n",
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.00000E+00  0.60000E+01  0.70000E+01\n"
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.70000E+01\n",
     -1, {}, 1, 1, 0},
    {"sand with a non-zero fifth value: one record", 21, 21,
     " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.10000E+01  0.00000E+00  0.00000E+00\n",
     "  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.10000E+01  0.00000E+00  0.00000E+00\n", -1, {}, 1, 1, 0},
    // Model 6 passes no checker; its block in the form the shared reader takes.
    {"advanced elasto-plastic model through the shared reader", 6, 6,
     "    1    2 0.35000E+01    4    5\n 0.10130E+03  0.10000E+03\nL1\nL2\n 0.10000E+01  0.10000E+01\nL3\n"
     " 0.10000E+00  0.20000E+00  0.30000E+00\n 0.20000E+01\nL4\n 0.20000E+01\nL5\nL6\nL7\nL8\n",
     "", 14,
     {{"      AEY  = ", 0.1f}, {"      AMY  = ", 0.2f}, {"    AETA1  = ", 0.3f}, {"     APEX  = ", 101.3f},
      {"     ATMO  = ", 100.0f}},
     1, 0, 0},
};

// Joins the file fixture with the parameter, so each model gets its own files and reset state.
class ModelTable : public MaterialBlockTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(ModelTable, BlockFlagsAndStrengthLines) {
  const ModelCase& c = GetParam();
  // The 99 is a value that no case expects. It shows that PROPTB writes the entry of set 7 for
  // each model tabled, with 0 where the model is not a joint.
  material_share().tjoint[7] = 99.0f;
  run(full_set(7, c.modelno, std::string(c.cards) == "USER" ? user_cards() : c.cards));
  const std::string block = material();
  const auto rec = lines(block);
  // Six common records come before the model records; a shorter block would make the indexing
  // below meaningless, hence ASSERT.
  ASSERT_GE(rec.size(), 6u);
  EXPECT_EQ(rec[0], " MATERIAL NO =     7     0");
  // The first 5 + 1 + 5 = 11 characters hold NLNR, which run() passes as 1, and the model class.
  // The class differs from the card number: model 9 is written as 4.
  EXPECT_EQ(rec[1].substr(0, 11), fio::iwrite("(I5,1X,I5)", 1, c.model_class));
  for (const auto& r : rec) EXPECT_LE(r.size(), 126u);
  const std::string model = tail(block, 6);
  if (c.nrec < 0) {
    EXPECT_EQ(model, c.records);
  } else {
    const auto ml = lines(model);
    EXPECT_EQ(static_cast<int>(ml.size()), c.nrec);
    // An empty `records` means that only the count is checked. The test of ml keeps ml[0] from
    // being read when no model record was written.
    if (*c.records != '\0' && !ml.empty()) {
      EXPECT_EQ(ml[0] + "\n", c.records);
    }
  }

  const auto str = lines(strength());
  ASSERT_GE(str.size(), 3u);
  // The title is padded to 60 characters: 16 of text and 44 blanks, behind the two characters \"*
  // \".
  EXPECT_EQ(str[0], "* TITLE OF THE SET" + std::string(44, ' '));
  EXPECT_EQ(str[1], fio::liwrite("     MATNO = ", 7));
  EXPECT_EQ(str[2], fio::liwrite("   MODELNO = ", c.model_class));
  std::vector<std::string> want;
  for (const auto& [label, value] : c.strength) want.push_back(fio::liwrite(label, value));
  // Comparing the whole remainder also catches surplus lines, so an empty list requires that
  // nothing follows the three head lines.
  EXPECT_EQ(std::vector<std::string>(str.begin() + 3, str.end()), want);

  EXPECT_EQ(nonsym, c.nonsym);
  EXPECT_EQ(isand, c.isand);
  EXPECT_EQ(material_share().tjoint[7], c.tjoint);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelTable, ::testing::ValuesIn(MODELS),
                         [](const auto& tp) {
                           // The table holds several cases for models 9, 11, 13 and 21, so the
                           // index is needed to keep the names unique.
                           return "Model" + std::to_string(tp.param.modelno) + "_" + std::to_string(tp.index);
                         });

TEST_F(MaterialBlockTest, ModelClassOfEveryNumber) {
  // The position is the model number. Numbers 2 to 5 share class 3, while 6 to 10 map to 6, 5, 7,
  // 4 and 2. The numbers 0, 19, 20 and 22 have no class and give 0, as does the negative number
  // below.
  const int want[23] = {0, 1, 3, 3, 3, 3, 6, 5, 7, 4, 2, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 21, 0};
  for (int m = 0; m < 23; ++m) EXPECT_EQ(model_class(m), want[m]) << m;
  EXPECT_EQ(model_class(-1), 0);
}

// ------------------------------------------------------------ refused values

struct Refusal {
  const char* name;
  std::string set;      // the whole set
  const char* message;  // second line on unit 6 (list-directed)
};

const Refusal REFUSALS[] = {
    {"Poisson ratio 0.5", full_set(3, 1, " 0.30000E+05  0.50000E+00\n"), " POISSON RATIO OF 0.5 OR -1 IS NOT ALLOWED "},
    {"Poisson ratio -1", full_set(3, 8, " 0.30000E+05 -0.10000E+01\n"), " POISSON RATIO OF 0.5 OR -1 IS NOT ALLOWED "},
    {"Cam-clay fifth value 0",
     full_set(3, 9, " 0.10000E+03  0.50000E+00  0.30000E+00  0.20000E-01  0.00000E+00  0.12000E+01  0.00000E+00\n"),
     " THE FIFTH VALUE MUST NOT BE 0 "},
    {"Cam-clay third value -1",
     full_set(3, 9, " 0.10000E+03  0.50000E+00 -0.10000E+01  0.20000E-01  0.20000E+00  0.12000E+01  0.00000E+00\n"),
     " THE THIRD VALUE MUST NOT BE -1 "},
    {"Cam-clay first value 0 with u7",
     full_set(3, 9, " 0.00000E+00  0.50000E+00  0.30000E+00  0.20000E-01  0.20000E+00  0.12000E+01  0.50000E+03\n"),
     " THE FIRST VALUE MUST NOT BE 0 "},
    {"tables of model 5 beyond word 122",
     full_set(3, 5,
              " 0.30000E+05  0.25000E+00\n    0\n"
              " 0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01  0.50000E+01  0.60000E+01  0.00000E+00  0.10000E+01\n"
              "    0     0\n   30\n") +
         [] {
           // The first table takes 30 of the 35 points, so a second count of 6 makes 36. The text
           // ends at that count, so the refusal has to come before a point of the second table is
           // read.
           std::string s;
           for (int i = 0; i < 30; ++i) s += " 0.10000E+01  0.20000E+01\n";
           return s + "    6\n";
         }(),
     " TABLE OF          6 POINTS: BOTH TABLES HOLD 0 TO 35 "},
    {"flag of card 5.3.2.3.2-3 with ten digits",
     std::string("    3     0\nT\n 0.20000E+01  0.50000E+00  0.98100E+01  0.40000E+01  0.50000E+01  0.60000E+01\n"
                 "    1\n    1  0.21000E+02  0.22000E+02  0.23000E+02  0.00000E+00  0.25000E+02  0.26000E+02\n"
                 "    0  0.31000E+02  0.32000E+02  0.33000E+02  0.34000E+02  0.35000E+02  0.36000E+02\n"
                 " 1000000000  0.41000E+02  0.42000E+02  0.43000E+02  0.44000E+02  0.45000E+02  0.46000E+02\n"),
     " THE FIRST VALUE HAS MORE THAN NINE DIGITS "},
    {"gravity value 0",
     std::string("    3     0\nT\n 0.20000E+01  0.50000E+00  0.00000E+00  0.40000E+01  0.50000E+01  0.60000E+01\n"),
     " THE THIRD VALUE MUST NOT BE 0 "},
};

// Uses the file fixture but not run(), because a refused set never reaches the card behind it.
class RefusedValue : public MaterialBlockTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedValue, InputErrorWithStatusAndStop100) {
  const Refusal& r = GetParam();
  deck(r.set);
  dimens().passno = 1;
  // stop_code runs the call and gives back the code it stopped with, so the output files can still
  // be examined afterwards.
  EXPECT_EQ(stop_code([&] { PROPTB(0, nonsym, 0.0f, 1, isand, nmatd); }), 100);
  const auto out = lines(unit_file(6, job / "GV3DIP.DAT"));
  // Exactly three lines are expected, which rules out a second message. The first is the banner
  // and the last the reason, both compared in their list-directed form.
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], fio::liwrite(prep::BANNER));
  EXPECT_EQ(out[2], fio::liwrite(r.message));
  // The run status must be on file as 1 after a refusal, besides the stop code.
  EXPECT_EQ(kv("MEPRO.DAT"), "           1\n");
}

// The cases are named by index, since the descriptive names hold blanks and points, which a test
// name may not contain.
INSTANTIATE_TEST_SUITE_P(DivisorsAndTables, RefusedValue, ::testing::ValuesIn(REFUSALS),
                         [](const auto& tp) { return "Case" + std::to_string(tp.index); });

}  // namespace
}  // namespace prep3d
