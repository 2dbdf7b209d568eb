// The material blocks of the 3D solver input, end to end: the checker and the
// pre-processor run on a job with one material set per accepted model (and
// the second branch of the models that have one) plus two copy sets, the
// solver input is compared byte for byte with a file checked by hand, and the
// material blocks are read back record by record as the solver's material
// reader takes them, into its 133-word property columns.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kJob = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "prep" / "materials";

constexpr int NPROPL = 133;

// GV3DIP.DAT record by record. Every read takes exactly one record and
// demands exactly the number of values asked for: the pre-processor writes
// one record per read of the solver, so a record with a value too many or too
// few is a fault even where a list-directed read would step over it.
class Records {
 public:
  explicit Records(const std::string& text) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines_.push_back(l);
  }
  std::string text() {
    if (pos_ >= lines_.size()) fail("read past the end of the file");
    return lines_[pos_++];
  }
  std::vector<double> values(std::size_t n) {
    const std::string line = text();
    std::vector<double> v;
    std::size_t i = 0;
    while (true) {
      i = line.find_first_not_of(" ,", i);
      if (i == std::string::npos) break;
      const std::size_t end = std::min(line.find_first_of(" ,", i), line.size());
      const std::string item = line.substr(i, end - i);
      char* stop = nullptr;
      const double x = std::strtod(item.c_str(), &stop);
      if (stop != item.c_str() + item.size()) fail("'" + item + "' is not a number");
      v.push_back(x);
      i = end;
    }
    if (v.size() != n) fail(std::to_string(v.size()) + " values where the reader takes " + std::to_string(n));
    return v;
  }
  int ivalue() { return static_cast<int>(values(1)[0]); }
  // The integer of columns [from, from + width) of a formatted "I" field.
  int field(const std::string& line, std::size_t from, std::size_t width) {
    const std::string f = line.size() > from ? line.substr(from, width) : "";
    const std::size_t b = f.find_first_not_of(' ');
    if (b == std::string::npos) return 0;  // a blank field reads as 0
    char* stop = nullptr;
    const long v = std::strtol(f.c_str() + b, &stop, 10);
    if (f.find_first_not_of(' ', static_cast<std::size_t>(stop - f.c_str())) != std::string::npos)
      fail("field '" + f + "' is not an integer");
    return static_cast<int>(v);
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("GV3DIP.DAT line " + std::to_string(pos_) + ": " + what);
  }

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

using Column = std::array<float, NPROPL + 1>;

// The solver's property table: column MATNO (1-based) of NPROPL words
// (word w at index w; index 0 unused), as the records fill them. The words
// the solver derives afterwards (class 2 with a one-row table, class 6,
// the class-7 scaling, the sand model's constants) are not formed here.
struct PropertyTable {
  int nmats = 0, nmatd = 0, nptel = 0, nsym = 0;
  std::vector<Column> col;
  float sumko = 0;
  std::vector<std::pair<int, int>> copies;  // (MATNO, ICOPY) in block order
  float word(int matno, int w) const { return col.at(static_cast<std::size_t>(matno))[static_cast<std::size_t>(w)]; }
};

// One read of n values into words first, first + 1, ...
void read_words(Records& r, Column& p, int first, std::size_t n) {
  const auto v = r.values(n);
  for (std::size_t k = 0; k < n; ++k) p[static_cast<std::size_t>(first) + k] = static_cast<float>(v[k]);
}

// Records of fixed size in a row: {first word, value count} each.
void read_fixed(Records& r, Column& p, std::initializer_list<std::pair<int, std::size_t>> records) {
  for (const auto& [first, n] : records) read_words(r, p, first, n);
}

// A count record and its rows of `per` values; row i's value k goes to word
// words[k] + i. The count must fit the `room` rows the solver's table holds.
void read_rows(Records& r, Column& p, int count_word, std::size_t per, const std::vector<int>& words, int room) {
  const auto c = r.values(1);
  p[static_cast<std::size_t>(count_word)] = static_cast<float>(c[0]);
  const int n = static_cast<int>(c[0]);
  if (n < 0 || n > room) r.fail("count " + std::to_string(n) + " beyond the " + std::to_string(room) + " rows");
  for (int i = 1; i <= n; ++i) {
    const auto v = r.values(per);
    for (std::size_t k = 0; k < per; ++k) p[static_cast<std::size_t>(words[k] + i)] = static_cast<float>(v[k]);
  }
}

// A class-3 table of x, y pairs: its count in word `at`, then all x values
// of the table, then all y values. `used` counts the words of the tables
// before it; together they must end below word 123. Returns the count.
int read_xy_table(Records& r, Column& p, int at, int used) {
  const int n = static_cast<int>(r.values(1)[0]);
  p[static_cast<std::size_t>(at)] = static_cast<float>(n);
  if (n < 0 || used + 2 * n > 70) r.fail("table of " + std::to_string(n) + " points beyond word 122");
  for (int i = 1; i <= n; ++i) {
    const auto v = r.values(2);
    p[static_cast<std::size_t>(at + i)] = static_cast<float>(v[0]);
    p[static_cast<std::size_t>(at + n + i)] = static_cast<float>(v[1]);
  }
  return n;
}

// The model records of one full block, chosen by word 2.
void read_model(Records& r, Column& p) {
  const int model_class = static_cast<int>(p[2]);
  switch (model_class) {
    case 1: read_words(r, p, 31, 7); break;
    case 2:
      read_fixed(r, p, {{31, 1}, {33, 4}});
      if (p[31] == 2.0f) {
        read_fixed(r, p, {{32, 1}, {37, 4}});
      } else {
        p[32] = 1.0f;
        for (int w = 37; w <= 40; ++w) p[static_cast<std::size_t>(w)] = p[static_cast<std::size_t>(w - 4)];
      }
      read_rows(r, p, 41, 3, {41, 51, 71}, 10);
      read_rows(r, p, 82, 3, {102, 92, 112}, 10);
      break;
    case 3: {
      read_fixed(r, p, {{31, 7}, {41, 8}, {49, 2}});
      const int n1 = read_xy_table(r, p, 51, 0);
      read_xy_table(r, p, 52 + 2 * n1, 2 * n1);
      break;
    }
    case 4: read_fixed(r, p, {{31, 7}, {38, 7}, {45, 7}}); break;
    case 5:
      read_fixed(r, p, {{31, 5}, {36, 2}, {38, 3}});
      read_rows(r, p, 41, 3, {41, 46, 51}, 5);
      read_fixed(r, p, {{57, 3}, {60, 3}, {63, 2}, {65, 4}});
      break;
    case 7: read_fixed(r, p, {{31, 7}, {41, 6}, {47, 3}}); break;
    case 11: read_fixed(r, p, {{31, 7}, {41, 8}}); break;
    case 12:
      read_words(r, p, 31, 6);
      read_rows(r, p, 41, 3, {41, 51, 71}, 10);
      read_rows(r, p, 82, 3, {102, 92, 112}, 10);
      break;
    case 13:
      read_fixed(r, p, {{31, 7}, {41, 5}});
      if (static_cast<int>(p[45]) >= 1) read_fixed(r, p, {{46, 3}, {49, 2}, {51, 2}, {53, 2}, {55, 2}});
      break;
    case 14: case 15: case 16: case 17: case 18:
      for (int w = 41; w <= 100; ++w) read_words(r, p, w, 1);
      break;
    case 21:
      read_words(r, p, 31, 7);
      if (static_cast<int>(p[35]) == 0) read_fixed(r, p, {{38, 6}, {44, 6}, {50, 7}});
      break;
    default:
      // Class 6 stands in the solver's list too, but the checker refuses its
      // model number, so no deck that passed the checker carries it.
      r.fail("model class " + std::to_string(model_class) + " in a material block");
  }
}

// The material blocks, from their first record to the last, then the marker
// line that must follow them in this job (no initial element values, node
// numbers renumbered).
void read_material_blocks(Records& r, PropertyTable& t) {
  t.col.assign(static_cast<std::size_t>(t.nmatd) + 1, {});
  for (int b = 0; b < t.nmats; ++b) {
    // "(A15,I5,1X,I5)": the label is skipped, not compared.
    const std::string h = r.text();
    const int matno = r.field(h, 15, 5), icopy = r.field(h, 21, 5);
    if (h.find_first_not_of(' ', 26) != std::string::npos) r.fail("header record with more than two numbers");
    if (matno < 1 || matno > t.nmatd || icopy < 0 || icopy > t.nmatd)
      r.fail("set " + std::to_string(matno) + " copying " + std::to_string(icopy) + " outside 1 to NMATD");
    if (icopy >= 1) {
      t.copies.emplace_back(matno, icopy);
      continue;
    }
    auto& p = t.col[static_cast<std::size_t>(matno)];
    const auto c2 = r.values(9);
    for (std::size_t k = 0; k < 4; ++k) p[k + 1] = static_cast<float>(c2[k]);
    p[29] = static_cast<float>(c2[4]);
    p[30] = static_cast<float>(c2[5]);
    p[131] = static_cast<float>(c2[6]);
    p[132] = static_cast<float>(c2[7]);
    p[133] = static_cast<float>(c2[8]);
    t.sumko += p[131];
    read_fixed(r, p, {{5, 6}, {123, 7}, {11, 10}, {21, 7}});  // C3 to C6
    read_model(r, p);
  }
  for (const auto& [matno, icopy] : t.copies)
    t.col[static_cast<std::size_t>(matno)] = t.col[static_cast<std::size_t>(icopy)];
  if (r.text() != "GRUV_JNTE") r.fail("the material blocks are not followed by the line GRUV_JNTE");
}

// Everything before the material blocks, as the solver reads it, for the
// sections this job has (each absent section is checked to be absent).
PropertyTable read_solver_input(const std::string& text) {
  Records r(text);
  PropertyTable t;
  r.values(4);
  r.text();
  r.text();
  const auto r4 = r.values(9), r5 = r.values(8), r6 = r.values(8), r7 = r.values(6);
  t.nsym = static_cast<int>(r4[7]);
  if (r4[3] != 0) r.fail("initial element values in this job");
  if (r5[2] != 0 || r5[5] != 0 || r5[3] != 0 || r5[4] != 0 || r5[6] != 1 || r5[7] != 0)
    r.fail("ramp, stage, activity, truss or transmitting records, or no renumbering, in this job");
  if (r6[0] != 0 || r6[2] != 0 || r6[3] != 0 || r6[4] != 0 || r6[5] != 0)
    r.fail("beams, tables or tractions in this job");
  if (r7[0] != 0 || r7[1] != 1 || r7[2] != 0 || r7[3] != 0) r.fail("load blocks other than one force block");
  r.values(5);  // record 8
  r.values(9);  // record 11
  const auto r15 = r.values(9);
  const int numnp = static_cast<int>(r15[0]), ncont = static_cast<int>(r15[1]);
  t.nmats = static_cast<int>(r15[2]);
  t.nmatd = static_cast<int>(r15[3]);
  t.nptel = static_cast<int>(r15[4]);
  if (r15[5] != NPROPL) r.fail("NPROPL is not 133");
  if (r15[8] != 0) r.fail("node pairs in this job");
  r.values(8);  // record 17, the force block's count record
  const int ntime = r.ivalue();
  if (ntime >= 1) r.values(static_cast<std::size_t>(ntime));
  const auto r21 = r.values(3);
  if (r21[0] >= 1) r.values(static_cast<std::size_t>(r21[0]));
  if (r21[1] >= 1) r.values(static_cast<std::size_t>(r21[1]));
  r.values(9);  // record 22
  if (r.text() != "GRUV_NODE") r.fail("no GRUV_NODE line after the control records");
  for (int n = 0; n < numnp; ++n) r.values(16);
  if (r.values(2)[0] != 0) r.fail("boundary-code changes in this job");
  if (r.text() != "GRUV_ELEM") r.fail("no GRUV_ELEM line after the node section");
  for (int e = 0; e < ncont; ++e) r.values(19);
  read_material_blocks(r, t);
  return t;
}

class MaterialJobTest : public JobTest {
 protected:
  static std::string expected() { return read_file(kJob / "expected" / "GV3DIP.DAT"); }
};

TEST_F(MaterialJobTest, CheckerAndPreProcessorWriteTheExpectedSolverInput) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  set_manual(0);
  for (const char* f : {"MATS.INP", "MATS.MES", "MATS.MAN", "MATS.POS"}) write_parent(f, read_file(kJob / f));
  write_tfname("..\\MATS.INP");
  const RunResult checker = run("Rgruv3D");
  ASSERT_EQ(checker.exit_status, 0) << checker.out << checker.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  const RunResult prep = run("Mepro3Di");
  ASSERT_EQ(prep.exit_status, 0) << prep.out << prep.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(read_job("GV3DIP.DAT"), expected());
}

// Words of the property columns against values worked out by hand from the
// deck (tolerance: the five digits of E12.5).
struct Word {
  int matno, word;
  double value;
};

TEST_F(MaterialJobTest, SolverReaderFillsThePropertyColumnsOfEveryModelClass) {
  PropertyTable t;
  ASSERT_NO_THROW(t = read_solver_input(expected()));
  EXPECT_EQ(t.nmats, 27);
  EXPECT_EQ(t.nmatd, 27);
  EXPECT_EQ(t.nptel, 110);  // a sand set is present
  EXPECT_EQ(t.nsym, 1);     // sets 5 (A8 = 0.9), 7 and 21 need a non-symmetric matrix
  EXPECT_NEAR(t.sumko, 0.9, 1e-6);  // K0 of sets 1 and 2; the copies add nothing
  const std::vector<Word> words = {
      // Set 1, elastic, card 5.3.2.3 = 0 (Q1..Q5 = 0.1 0.2 0.4 0.5 0.8, Q7
      // preset 1), cards 5.3.2.2 = 2.0 1.6 9.81 0.7 0.3 2.0 and 5.3.2.4 =
      // 1 0.01 10 0.5 2 3; PATM 101.3.
      {1, 1, 1}, {1, 2, 1}, {1, 3, 0.01}, {1, 4, 10}, {1, 29, 2}, {1, 30, 0.3}, {1, 131, 0.5}, {1, 132, 2},
      {1, 133, 3}, {1, 5, 0}, {1, 6, 0}, {1, 7, 0.1}, {1, 8, 0}, {1, 10, 1}, {1, 11, 0}, {1, 12, 0.4}, {1, 13, 1},
      {1, 14, 1.28}, {1, 15, 1.28 / 9.81}, {1, 16, 0.5}, {1, 19, 101.3}, {1, 20, 0.7}, {1, 21, 0},
      {1, 22, 0.064 / 0.981}, {1, 23, 0.2}, {1, 27, 1}, {1, 123, 0}, {1, 124, 1}, {1, 126, 1}, {1, 127, 0},
      // E 30000, nu 0.25: K 20000, G 12000; NLNR written 0 for model 1.
      {1, 31, 0}, {1, 32, 20000}, {1, 33, 12000}, {1, 34, 0}, {1, 35, 1000}, {1, 36, 100}, {1, 37, 1e32},
      // Set 2, card 5.3.2.3 = 1: I1 R1..R6 = 1 .11 .12 .13 1 .15 4.7, matrix
      // (2,2,2,0,0,0), I2 U = 1 .21 .8 .23..., I3 T = 1 .31 .4 .33 .34 .35.
      {2, 5, 4}, {2, 6, 1}, {2, 8, 0.12}, {2, 9, 0.13}, {2, 10, 0.15}, {2, 11, 1}, {2, 13, 0.33}, {2, 14, 0.64},
      {2, 16, 0.31}, {2, 17, 0.35}, {2, 18, 0.34}, {2, 21, 1}, {2, 22, 1.28 / 9.81}, {2, 23, 0.21},
      {2, 24, 0.23}, {2, 27, 0.26}, {2, 123, 1}, {2, 124, 0.5}, {2, 125, 0.5}, {2, 126, 0.5}, {2, 127, 0},
      // Model 2 (class 3): NLNR 1, E 20000 nu 0.3, c 100, the fixed tables at K.
      {2, 31, 1}, {2, 32, 20000 / 1.2}, {2, 33, 20000 / 2.6}, {2, 44, 100}, {2, 45, 1}, {2, 46, 1e32},
      {2, 48, 1}, {2, 49, 0}, {2, 51, 2}, {2, 52, -1e32}, {2, 53, 1e32}, {2, 54, 20000 / 1.2},
      {2, 55, 20000 / 1.2}, {2, 56, 2}, {2, 57, -1e32}, {2, 58, 1e32}, {2, 60, 20000 / 1.2},
      // Set 3: matrix (2,2,2,1,0,0), determinant 6; model 3 with phi 30, c 10.
      {3, 5, 2}, {3, 10, 0.9}, {3, 123, 1}, {3, 124, 4.0 / 6}, {3, 125, 4.0 / 6}, {3, 126, 0.5},
      {3, 127, -2.0 / 6}, {3, 128, 0}, {3, 32, 10000 / 1.8}, {3, 33, 10000 / 2.4}, {3, 34, 1}, {3, 35, 500},
      {3, 36, 50}, {3, 37, 50}, {3, 41, 1}, {3, 42, 1000}, {3, 43, 1.2}, {3, 44, 60 * 0.8660254 / 2.5 - 1000},
      {3, 45, 0.5},
      // Set 4: switches 0, 0, 5 keep T3..T5 and set R2, R3 to 0 and U3..U6 to
      // 1; model 4 with b 2 0.5 3, a 0.4, TENSTR 0.
      {4, 6, 0}, {4, 8, 0}, {4, 9, 0}, {4, 11, 5}, {4, 13, 0.33}, {4, 17, 0.35}, {4, 18, 0.34}, {4, 24, 1},
      {4, 27, 1}, {4, 34, 1}, {4, 35, 800}, {4, 36, 80}, {4, 37, 1e-10}, {4, 41, 0.5}, {4, 42, 5.5}, {4, 43, 6},
      {4, 44, -1}, {4, 45, 0.4},
      // Set 5, model 5: cut-off 20 900 90, tables of 2 and 3 points.
      {5, 34, 1}, {5, 35, 900}, {5, 36, 90}, {5, 37, 20}, {5, 48, 0.9}, {5, 49, 3}, {5, 50, 4}, {5, 51, 2},
      {5, 52, 1}, {5, 53, 3}, {5, 54, 2}, {5, 55, 4}, {5, 56, 3}, {5, 57, 5}, {5, 59, 9}, {5, 60, 6}, {5, 62, 10},
      // Set 7, model 7 (class 5): two rows.
      {7, 2, 5}, {7, 31, 1}, {7, 33, 0.5}, {7, 35, 4}, {7, 36, 100}, {7, 37, 101.3}, {7, 40, 0.73}, {7, 41, 2},
      {7, 42, 1.1}, {7, 47, 1.2}, {7, 52, 1.3}, {7, 43, 2.1}, {7, 48, 2.2}, {7, 53, 2.3}, {7, 57, 0.6},
      {7, 59, 0.8}, {7, 60, 0.91}, {7, 62, 0.93}, {7, 63, 0.94}, {7, 64, 0.95}, {7, 65, 0.96}, {7, 68, 0.99},
      // Set 8, model 8 (class 7).
      {8, 2, 7}, {8, 31, 1}, {8, 32, 5000 / 1.5}, {8, 33, 2000}, {8, 41, 1.1}, {8, 46, 6.6}, {8, 47, 0},
      {8, 49, 7.7},
      // Set 9, model 9 (class 4): u = 0.2 1.5 0.3 0.05 0.23026 1.2 0, so
      // k = 0.1, K = 5, G = 0.4 * 1.5 * 5 / 1.3; cut-off 15 700 70; creep -1
      // with w = 0.4 0.46052 0.6.
      {9, 2, 4}, {9, 31, 1}, {9, 32, 5}, {9, 33, 3.0 / 1.3}, {9, 34, 1}, {9, 35, 700}, {9, 36, 70}, {9, 37, 15},
      {9, 38, 0.2}, {9, 39, 0.3}, {9, 40, -1}, {9, 41, 1.5}, {9, 42, 0.05 / 2.3026}, {9, 43, 0.1},
      {9, 44, 1.2}, {9, 45, 0.4}, {9, 46, 0.2}, {9, 47, 0}, {9, 50, 0}, {9, 51, 0.6},
      // Set 10, model 10 of type 2 (class 2).
      {10, 2, 2}, {10, 31, 2}, {10, 32, 0.5}, {10, 33, 50}, {10, 36, 80}, {10, 37, 51}, {10, 40, 81},
      {10, 41, 2}, {10, 42, 1}, {10, 52, 2}, {10, 72, 3}, {10, 43, 4}, {10, 53, 5}, {10, 73, 6}, {10, 82, 1},
      {10, 103, 7}, {10, 93, 8}, {10, 113, 9},
      // Set 11, joint law with NM 2: j 1000 2000 -0.02 0, C 5, PHI 30, Q 0.7.
      {11, 2, 11}, {11, 31, 2}, {11, 32, 1000}, {11, 33, 2000}, {11, 34, 0.02}, {11, 35, 0.7}, {11, 36, 5},
      {11, 37, 30 * 3.1416 / 180}, {11, 41, 0.1}, {11, 44, 0.4}, {11, 45, 1}, {11, 48, 4},
      // Set 12, Duncan-Chang: tables of 1 and 2 rows.
      {12, 2, 12}, {12, 31, 1}, {12, 36, 0.8}, {12, 41, 1}, {12, 42, 1}, {12, 52, 2}, {12, 72, 3}, {12, 82, 2},
      {12, 103, 4}, {12, 93, 5}, {12, 113, 6}, {12, 104, 7}, {12, 94, 8}, {12, 114, 9},
      // Set 13, shell with its second card.
      {13, 2, 13}, {13, 31, 1.1}, {13, 35, 1.5}, {13, 36, 0}, {13, 37, 1e32}, {13, 41, 6}, {13, 45, 1},
      {13, 46, 2.5}, {13, 47, 3}, {13, 48, 4}, {13, 49, 0.1}, {13, 56, 0.8},
      // User models: words 31 to 40 empty, UPAR(1..60) in words 41 to 100.
      {14, 2, 14}, {14, 31, 0}, {14, 40, 0}, {14, 41, 14.01}, {14, 70, 14.30}, {14, 100, 14.60}, {15, 41, 15.01},
      {16, 100, 16.60}, {17, 41, 17.01}, {18, 2, 18}, {18, 100, 18.60},
      // Set 20, model 10 of type 1: the reader fills words 32 and 37 to 40.
      {20, 31, 1}, {20, 32, 1}, {20, 37, 50}, {20, 40, 80}, {20, 41, 1}, {20, 42, 5}, {20, 52, 2}, {20, 72, 3},
      {20, 82, 0},
      // Set 21, sand with its three further cards.
      {21, 2, 21}, {21, 31, 2.1}, {21, 35, 0}, {21, 37, 2.7}, {21, 38, 3.1}, {21, 43, 3.6}, {21, 44, 4.1},
      {21, 49, 4.6}, {21, 50, 5.1}, {21, 56, 5.7},
      // Set 22, joint law with NM 4: Q preset -1, Y3 = j4, Y4 the last card.
      {22, 31, 4}, {22, 34, 0}, {22, 35, -1}, {22, 36, 5}, {22, 41, 0}, {22, 46, 0}, {22, 47, 0.03},
      {22, 48, 0.05},
      // Set 23, shell of three values: presets 1, 1 and zeros.
      {23, 33, 1.3}, {23, 34, 1}, {23, 35, 1}, {23, 45, 0}, {23, 46, 0},
      // Set 24, sand of five values: no further cards.
      {24, 35, 1}, {24, 36, 0}, {24, 38, 0},
      // Set 25, model 9 with u1 100 and u7 500: K 2500, G 5, u3 written 0.
      {25, 32, 2500}, {25, 33, 5}, {25, 34, 0}, {25, 37, 1e32}, {25, 39, 0}, {25, 51, 0},
      // Set 26: empty tables; set 27: one row in each table.
      {26, 34, 0}, {26, 37, 1e32}, {26, 51, 0}, {26, 52, 0}, {27, 41, 1}, {27, 52, 2}, {27, 82, 1}, {27, 103, 4},
  };
  for (const Word& w : words)
    EXPECT_NEAR(t.word(w.matno, w.word), w.value, 1e-4 * std::max(1.0, std::fabs(w.value)))
        << "set " << w.matno << " word " << w.word;
  // Copies are taken after every block has been read: set 6 copies set 21,
  // whose block comes later, and set 19 copies set 3.
  EXPECT_EQ(t.copies, (std::vector<std::pair<int, int>>{{6, 21}, {19, 3}}));
  EXPECT_EQ(t.col[6], t.col[21]);
  EXPECT_EQ(t.col[19], t.col[3]);
}

// The reader is as strict as the contract: one value too many or too few in
// any record, a record too many or too few, or a count that disagrees with
// its rows, stops it.
TEST_F(MaterialJobTest, ReaderRefusesBlocksThatDoNotMatchTheLayout) {
  std::vector<std::string> good;
  {
    std::istringstream in(expected());
    for (std::string l; std::getline(in, l);) good.push_back(l.erase(l.find_last_not_of(' ') + 1));
  }
  struct Mutation {
    const char* name;
    std::string line;               // the first line of the file that reads so (trailing blanks cut)
    std::vector<std::string> with;  // the lines put in its place
  };
  const std::vector<Mutation> cases = {
      {"value missing in a class-5 row", "   0.1100E+01   0.1200E+01   0.1300E+01", {"   0.1100E+01   0.1200E+01"}},
      {"value too many in a user parameter", "  0.14030E+02", {"  0.14030E+02  0.0"}},
      {"user parameter missing", "  0.15030E+02", {}},
      {"joint record of seven curve values",
       "  0.10000E+00  0.20000E+00  0.30000E+00  0.40000E+00  0.10000E+01  0.20000E+01  0.30000E+01  0.40000E+01",
       {"  0.10000E+00  0.20000E+00  0.30000E+00  0.40000E+00  0.10000E+01  0.20000E+01  0.30000E+01"}},
      {"table count above its rows", "    3", {"    4"}},
      {"record after the last block", "GRUV_JNTE", {"    0", "GRUV_JNTE"}},
      {"copy header with a third number", " MATERIAL NO =    19     3", {" MATERIAL NO =    19     3    1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> bad = good;
    const auto at = std::find(bad.begin(), bad.end(), c.line);
    ASSERT_NE(at, bad.end());
    bad.insert(bad.erase(at), c.with.begin(), c.with.end());
    std::string text;
    for (const auto& l : bad) text += l + "\n";
    EXPECT_THROW(read_solver_input(text), std::runtime_error);
  }
}

}  // namespace
}  // namespace e2e
