// A slender column that loses its digits in single precision says so: the
// 3D and 2D solvers warn on the console and in ERROR.TMP, naming the cycle,
// the estimated error and a node at the top, and end normally; the same
// column in double precision (card 1.1, third value 1) gives the closed
// form and no warning. The columns are held sideways (a column in a guide:
// uniaxial strain), so their loss is the axial one, largest at the top.
// Short columns held nowhere sideways warn that they may lack supports.
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks3 = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver" / "column";
const fs::path kDecks2 = fs::path(GRUV_SOURCE_DIR) / "samples" / "2d" / "decks" / "solver" / "column";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

// The lines of the warning in a text, in order.
std::vector<std::string> warning_lines(const std::string& text) {
  std::vector<std::string> w;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);)
    for (const char* head : {" WARNING: CYCLE", " ESTIMATED RELATIVE ERROR", " LARGEST AT",
                             " DOUBLE PRECISION (CARD 1.1", " THE MODEL MAY LACK SUPPORTS"})
      if (l.rfind(head, 0) == 0) w.push_back(l);
  return w;
}

// The E12.5 field from column `at` of node n's first line in the last block of a
// displacement print (I10, then E12.5 fields).
double printed(const std::string& displt, int n, std::size_t at) {
  const std::string number = std::to_string(n), label = std::string(10 - number.size(), ' ') + number;
  double v = 0;
  std::istringstream in(displt);
  for (std::string l; std::getline(in, l);)
    if (l.size() >= at + 12 && l.compare(0, 10, label) == 0) v = std::stod(l.substr(at, 12));
  return v;
}

struct Column;

class PrecisionWarningTest : public JobTest {
 protected:
  void warns_in_single_precision_only(const Column& c);
  // A column of n unit bricks held sideways on a fixed base, E 30000, nu
  // 0.25, a force of -1 on each top node: the top moves 4 n / M, M = E (1 -
  // nu) / ((1 + nu)(1 - 2 nu)) = 36000 the constrained modulus. Unguided:
  // no node is held in x, the base included (a mechanism).
  void write_bricks(int n, int precision, bool guided = true) {
    std::ostringstream mes;
    mes << "guided brick column\n   NUMNP   NCONT   NBEAM  NTRUSS\n  " << 4 * (n + 1) << "  " << n << "  0  0\n"
        << "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
    for (int k = 0; k <= n; ++k)
      for (int c = 0; c < 4; ++c)
        mes << 4 * k + c + 1 << (guided ? "  1" : "  0") << (k == 0 ? " 1 1" : " 1 0") << "  1 1 1  1 1 1  " << c % 2
            << ".0 " << c / 2 << ".0 " << k << ".0\n";
    mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
    for (int e = 0; e < n; ++e) {
      const int b = 4 * e;
      mes << e + 1 << "  " << b + 1 << ' ' << b + 3 << ' ' << b + 4 << ' ' << b + 2 << ' ' << b + 5 << ' ' << b + 7
          << ' ' << b + 8 << ' ' << b + 6 << "  1 0 1  2 2 2  0.0\n";
    }
    write_parent("COLUMN.MES", mes.str());
    std::string man = read_file(kDecks3 / "COLUMN.MAN");
    man = replaced(man, "* Card 1.1: run switches\n0 0 0 0\n", "* Card 1.1\n0 0 " + std::to_string(precision) + " 0\n");
    man = replaced(man, "* Card 3.1: solution control\n10 0.1\n", "* Card 3.1\n1 1.0\n");
    man = replaced(man, "* Card 4.1: NUMNP\n16\n", "* Card 4.1\n" + std::to_string(4 * (n + 1)) + "\n");
    man = replaced(man, "* Card 5.1: NCONT\n3\n", "* Card 5.1\n" + std::to_string(n) + "\n");
    std::string forces = "4\n";
    for (int k = 1; k <= 4; ++k) forces += std::to_string(4 * n + k) + " 3 1 -1.0\n";
    man = replaced(man, "4\n13 3 1 -2.5\n14 3 1 -2.5\n15 3 1 -2.5\n16 3 1 -2.5\n", forces);
    write_parent("COLUMN.MAN", man);
    for (const char* f : {"COLUMN.INP", "COLUMN.POS"}) write_parent(f, read_file(kDecks3 / f));
  }
  // A column of n unit plane-strain quadrilaterals held sideways on a fixed
  // base, E 1000, nu 0.3, a pressure of 10 on its top: the top moves 10 n /
  // M, M = 1000 x 0.7 / (1.3 x 0.4). Unguided: no node is held in x.
  void write_quads(int n, int precision, bool guided = true) {
    std::ostringstream mes;
    mes << "guided plane column\n   NUMNP   NCONT   NBEAM  NTRUSS\n  " << 2 * (n + 1) << "  " << n << "  0  0\n"
        << "Node records\nN ISX ISY IFX IFY IRZ X Y\n";
    for (int k = 0; k <= n; ++k)
      for (int c = 0; c < 2; ++c)
        mes << 2 * k + c + 1 << (guided ? " 1" : " 0") << (k == 0 ? " 1" : " 0") << " 1 1 1 " << c << ".0 " << k
            << ".0\n";
    mes << "Element records\nNEL N1 .. N8 MATC KS KF INTR INTS TBJWL\n";
    for (int e = 0; e < n; ++e)
      mes << e + 1 << ' ' << 2 * e + 4 << ' ' << 2 * e + 3 << ' ' << 2 * e + 1 << ' ' << 2 * e + 2
          << " 0 0 0 0 1 0 1 2 2 0.0\n";
    write_parent("COLUMN.MES", mes.str());
    std::string man = read_file(kDecks2 / "COLUMN.MAN");
    man = replaced(man, "* Card 1.1\n1 1\n", "* Card 1.1\n1 1 " + std::to_string(precision) + "\n");
    man = replaced(man, "4.5.1\n10\n", "4.5.1\n" + std::to_string(2 * (n + 1)) + "\n");
    man = replaced(man, "point records\n4\n", "point records\n" + std::to_string(n) + "\n");
    man = replaced(man, "\n4 1 0 0 10.0 0 0\n", std::string("\n").append(std::to_string(n)).append(" 1 0 0 10.0 0 0\n"));
    man = replaced(man, "1\n1\n4\n1\n10\n1\n1.0\n", "1\n1\n" + std::to_string(n) + "\n1\n" + std::to_string(2 * n + 2) + "\n1\n1.0\n");
    write_parent("COLUMN.MAN", man);
    for (const char* f : {"COLUMN.INP", "COLUMN.POS"}) write_parent(f, read_file(kDecks2 / f));
  }
  // The checker and the pre-processor of a family ("3D" or "2D").
  void prepare(const std::string& family) {
    set_manual(0);
    write_tfname("..\\COLUMN.INP");
    ASSERT_EQ(run("Rgruv" + family).exit_status, 0);
    ASSERT_EQ(run("Mepro" + family + "i").exit_status, 0);
  }
  // The solver at a thread setting: its warning lines, which ERROR.TMP holds
  // before the normal end's line.
  std::vector<std::string> solve(const std::string& solver, const char* threads) {
    setenv("GRUV_THREADS", threads, 1);
    const RunResult r = run(solver);
    unsetenv("GRUV_THREADS");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::vector<std::string> w = warning_lines(r.out);
    std::string lines;
    for (const std::string& l : w) lines += l + "\n";
    EXPECT_EQ(read_job("ERROR.TMP"), lines + " Program is finished successfully\n");
    return w;
  }
  // The single-precision warning of a column of n levels of `per_level`
  // nodes above its base, numbered level by level, whose axial freedom is
  // code column `axial`: the node it names is in the top 1 % of the levels.
  static void expect_warning(const std::vector<std::string>& w, int n, int per_level, int axial) {
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], " WARNING: CYCLE        1 KEEPS ABOUT 0 SIGNIFICANT DIGITS");
    ASSERT_EQ(w[2].rfind(" LARGEST AT NODE ", 0), 0u) << w[2];
    const int node = std::stoi(w[2].substr(17, 8)), freedom = std::stoi(w[2].substr(34, 2));
    EXPECT_GE((node - 1) / per_level, n - n / 100) << w[2];
    EXPECT_EQ(freedom, axial) << w[2];
    EXPECT_EQ(w[3], " DOUBLE PRECISION (CARD 1.1, THIRD VALUE 1) KEEPS MORE");
  }
};

// The column of a family: single precision warns alike at 1, 2 and 7
// threads and is far from the closed form; double precision does not warn
// and meets it.
struct Column {
  const char* family;  // "3D" or "2D"
  int n, per_level;    // levels above the base and nodes of a level
  int axial;           // the code column of the axial freedom
  std::size_t field;   // the axial displacement's column in DISPLT.DAT
  double top, tol;     // the closed form at the top, its relative tolerance
};

void PrecisionWarningTest::warns_in_single_precision_only(const Column& c) {
  const std::string solver = std::string("Gruv") + c.family + "i";
  for (const std::string& p : {std::string("Rgruv") + c.family, std::string("Mepro") + c.family + "i", solver})
    E2E_REQUIRE_PROGRAM(p);
  const bool bricks = std::string(c.family) == "3D";
  const int numnp = c.per_level * (c.n + 1);
  if (bricks) write_bricks(c.n, 0);
  else write_quads(c.n, 0);
  ASSERT_NO_FATAL_FAILURE(prepare(c.family));
  const std::vector<std::string> w = solve(solver, "1");
  expect_warning(w, c.n, c.per_level, c.axial);
  // The loss is real: the top is more than 20 % short of the closed form.
  EXPECT_GT(printed(read_parent("DISPLT.DAT"), numnp, c.field), 0.8 * c.top);
  for (const char* t : {"2", "7"}) EXPECT_EQ(solve(solver, t), w) << "GRUV_THREADS=" << t;

  if (bricks) write_bricks(c.n, 1);
  else write_quads(c.n, 1);
  ASSERT_NO_FATAL_FAILURE(prepare(c.family));
  EXPECT_TRUE(solve(solver, "2").empty());
  EXPECT_NEAR(printed(read_parent("DISPLT.DAT"), numnp, c.field), c.top, c.tol * -c.top);
}

TEST_F(PrecisionWarningTest, BrickColumnWarnsInSinglePrecisionOnly) {
  const int n = 5000;
  warns_in_single_precision_only({"3D", n, 4, 3, 34, -4.0 * n / 36000.0, 1e-3});
}

TEST_F(PrecisionWarningTest, PlaneColumnWarnsInSinglePrecisionOnly) {
  const int n = 5000;
  warns_in_single_precision_only({"2D", n, 2, 2, 22, -10.0 * n / (1000 * 0.7 / (1.3 * 0.4)), 1e-4});
}

// The same columns, short, with no node held in x (a mechanism): in single
// and in double precision the run ends normally and its warning says the
// model may lack supports, naming an x freedom (code column 1), in place of
// the advice that double precision keeps more.
TEST_F(PrecisionWarningTest, ColumnWithoutSideSupportMayLackSupports) {
  for (const char* family : {"3D", "2D"}) {
    const std::string solver = std::string("Gruv") + family + "i";
    for (const std::string& p : {std::string("Rgruv") + family, std::string("Mepro") + family + "i", solver})
      E2E_REQUIRE_PROGRAM(p);
    for (const int precision : {0, 1}) {
      SCOPED_TRACE(std::string(family) + (precision ? " double" : " single"));
      if (std::string(family) == "3D") write_bricks(4, precision, false);
      else write_quads(4, precision, false);
      ASSERT_NO_FATAL_FAILURE(prepare(family));
      const std::vector<std::string> w = solve(solver, "2");
      ASSERT_FALSE(w.empty());
      EXPECT_EQ(w[0].rfind(" WARNING: CYCLE        1 KEEPS ABOUT ", 0), 0u) << w[0];
      const std::string last = w.back();
      ASSERT_EQ(last.rfind(" THE MODEL MAY LACK SUPPORTS AT NODE ", 0), 0u) << last;
      EXPECT_EQ(last.size(), 56u) << last;
      EXPECT_EQ(last.substr(45), " FREEDOM  1") << last;
      for (const std::string& l : w) EXPECT_EQ(l.rfind(" DOUBLE PRECISION", 0), std::string::npos) << l;
    }
  }
}

}  // namespace
}  // namespace e2e
