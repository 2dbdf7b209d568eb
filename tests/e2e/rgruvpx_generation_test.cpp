// Truss generation of the PX input checker run as a process: spring
// trusses, embedded trusses cut at element edges or into equal segments,
// parents without cutting, the inherited activity, the rewritten user files
// byte for byte where they change, and the fixed point: a fresh run on the
// rewritten files generates nothing, changes nothing and gives the same
// MESSAGE.TMP.
#include <sstream>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

std::string sample(const std::string& name) { return JobTest::read_file(kSample / name); }

std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "not in the file: " << from;
    else text.replace(at, from.size(), to);
  }
  return text;
}

// The lines of TEXT from the one starting with FIRST, N of them.
std::string lines_from(const std::string& text, const std::string& first, int n) {
  auto at = text.find("\n" + first);
  if (at == std::string::npos) return "(no line " + first + ")";
  ++at;
  auto end = at;
  for (int k = 0; k < n && end != std::string::npos; ++k) end = text.find('\n', end) + 1;
  return text.substr(at, end - at);
}

class GenerationTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_parent("FRAME.INP", sample("FRAME.INP"));
    write_parent("FRAME.POS", sample("FRAME.POS"));
    set_manual(0);
    write_kvdata("PROGRAM.DAT", "1\n");
    write_tfname("..\\FRAME.INP");
  }
  // The sample with two more nodes at the centres of the quadrilaterals (7
  // and 8), the truss record TRUSS, truss material type ME, and the range
  // card closing at element 5 so that the truss has an activity record.
  void deck(const std::string& truss, int me, const std::string& extra_nodes = "") {
    write_parent("FRAME.MES",
                 edited(sample("FRAME.MES"),
                        {{"    6    2    2    1\n", "    8    2    2    1\n"},
                         {"    6    0    0    0    2.0    1.0\n",
                          "    6    0    0    0    2.0    1.0\n    7    1    0    1    0.5    0.5\n"
                          "    8    1    1    0    1.5    0.5\n" + extra_nodes},
                         {"    5    1    6    1\n", truss}}));
    write_parent("FRAME.MAN", edited(sample("FRAME.MAN"), {{"* NUMNP\n    6\n", "* NUMNP\n    8\n"},
                                                           {"    1      0   0\n", "    1      " + std::to_string(me) + "   0\n"},
                                                           {"   -4    1    6     1\n", "   -5    1    6     1\n"}}));
  }
  RunResult check() {
    EXPECT_TRUE(built("RgruvPX"));
    return run("RgruvPX");
  }
  // The run ends normally; a second run on the rewritten files gives the
  // same deck and leaves the files as they are.
  void expect_fixed_point() {
    const std::string man = read_parent("FRAME.MAN"), mes = read_parent("FRAME.MES");
    const std::string deck1 = read_job("MESSAGE.TMP");
    const RunResult r = check();
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find(" AFTER PASS 793"), std::string::npos);
    EXPECT_EQ(read_parent("FRAME.MAN"), man);
    EXPECT_EQ(read_parent("FRAME.MES"), mes);
    EXPECT_EQ(read_job("MESSAGE.TMP"), deck1);
  }
};

TEST_F(GenerationTest, SpringTrussGetsItsNodeAndTheAreaOnce) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  deck("    5    1   -2    1\n", 0);
  write_parent("Spring.inp", "* spring lengths\n1.0\n1\n1 0.5\n");
  const RunResult r = check();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err << read_job("MESSAGE.INP");
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_NE(r.out.find(" AFTER PASS 793"), std::string::npos);
  const std::string mes = read_parent("FRAME.MES");
  // The new node 9 at node 1 plus the length in Y, all codes 1; the truss
  // section from TT704.TMP and the two closing records.
  EXPECT_EQ(lines_from(mes, "   NUMNP", 2), "   NUMNP   NCONT   NBEAM  NTRUSS\n       9       2       2       1\n");
  EXPECT_EQ(lines_from(mes, "    8    1    1    0", 4),
            "    8    1    1    0    1.5    0.5\n"
            "* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS\n"
            "*  NODE IDX IDY IDT IEX IEY      XC            YC\n"
            "      9   1   1   1   1   1 0.000000E+00  0.500000E+00\n");
  EXPECT_EQ(mes.substr(mes.find("   TRUSS INDEX")),
            "   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING\n"
            "    NEL      I      J   MATT  NODEK  NELPI  NELPJ\n"
            "      5      1      9      1      1      0      0\n"
            "  0\n"
            "  0\n");
  const std::string man = read_parent("FRAME.MAN");
  EXPECT_EQ(lines_from(man, "* NUMNP", 2), "* NUMNP\n      9\n");
  // The area of the spring material times its length, in the file and in
  // the deck of the second pass.
  EXPECT_NE(man.find("\n   0.50000E-02  0.78500E+02  0.20000E+09  0.00000E+00\n"), std::string::npos) << man;
  const std::string deck1 = read_job("MESSAGE.TMP");
  EXPECT_NE(deck1.find("\n 0.50000E-02  0.78500E+02  0.20000E+09  0.00000E+00\n      5     1     9     1     1     0     0\n"),
            std::string::npos)
      << deck1;
  for (const char* f : {"TT702.TMP", "TT704.TMP"}) EXPECT_FALSE(fs::exists(job / f)) << f;
  expect_fixed_point();
}

// A negative end I names direction 1 backwards; without ..\Spring.inp the
// length is 1.0: node 8 at (1.5, 0.5) gives the new node at (0.5, 0.5).
TEST_F(GenerationTest, SpringBackwardsWithoutSpringFile) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  deck("    5   -1    8    1\n", 0);
  ASSERT_EQ(check().exit_status, 0);
  const std::string mes = read_parent("FRAME.MES");
  EXPECT_NE(mes.find("      9   1   1   1   1   1 0.500000E+00  0.500000E+00\n"), std::string::npos) << mes;
  EXPECT_NE(mes.find("      5      9      8      1      1      0      0\n"), std::string::npos) << mes;
  // The area times 1.0.
  EXPECT_NE(read_job("MESSAGE.TMP").find("\n 0.10000E-01  0.78500E+02"), std::string::npos);
  expect_fixed_point();
}

// A spring backwards from node 1 at x = 0 puts its new node at x = -1.0:
// the node record keeps the coordinate apart from the last code, so the
// second pass reads the rewritten mesh file, and so does every later run.
TEST_F(GenerationTest, SpringToNegativeXGivesARecordThatReadsBack) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  deck("    5   -1    1    1\n", 0);
  const RunResult r = check();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err << read_job("MESSAGE.INP");
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  const std::string node = lines_from(read_parent("FRAME.MES"), "      9", 1);
  EXPECT_EQ(node, "      9    1    1    1    1    1 -0.100000E+01  0.000000E+00\n");
  std::istringstream values(node);
  int n = 0;
  for (std::string item; values >> item;) ++n;
  EXPECT_EQ(n, 8);
  EXPECT_NE(read_job("MESSAGE.TMP").find("    9     1     1     1     1     1 -0.10000E+01  0.00000E+00"),
            std::string::npos);
  expect_fixed_point();
}

TEST_F(GenerationTest, TrussAcrossTwoQuadrilateralsIsCutOnTheSharedEdge) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  deck("    5    7    8    1\n", 1);
  const RunResult r = check();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string mes = read_parent("FRAME.MES");
  // Node 9 on the shared edge x = 1 with the codes both ends have (1 0 0 1 1
  // of 1 0 1 1 1 and 1 1 0 1 1); segment 5 (7 to 9) in element 1, the new
  // truss 6 (9 to 8) in element 2.
  EXPECT_NE(mes.find("      9   1   0   0   1   1 0.100000E+01  0.500000E+00\n"), std::string::npos) << mes;
  EXPECT_EQ(mes.substr(mes.find("    NEL      I")),
            "    NEL      I      J   MATT  NODEK  NELPI  NELPJ\n"
            "      5      7      9      1      1      1      1\n"
            "      6      9      8      1      1      2      2\n"
            "  0\n"
            "  0\n");
  const std::string man = read_parent("FRAME.MAN");
  // The material is marked generated; card 8.1 counts the inherited record
  // of truss 6 (from truss 5, inside the range 2 to 5), which follows the
  // last card 8.3.
  EXPECT_NE(man.find("\n        1      3      0\n"), std::string::npos) << man;
  EXPECT_NE(man.find("\n      3     0     0     0\n"), std::string::npos) << man;
  EXPECT_NE(man.find("   -5    1    6     1\n*     Auto Generated Embedded Elements\n"
                     "*     NEL      NAC     NDAC      MCH\n        6        1        6        1\n"),
            std::string::npos)
      << man;
  const std::string deck1 = read_job("MESSAGE.TMP");
  EXPECT_NE(deck1.find("\n    3     0     0     0\n    1\n     1      1      6      1\n    -5      1      6      1\n"
                       "     6      1      6      1\n"),
            std::string::npos)
      << deck1;
  EXPECT_EQ(read_job("KEYDIM.TMP").substr(13, 49), "           9           2           2           2\n");
  expect_fixed_point();
}

TEST_F(GenerationTest, EqualSegmentsAndEndsInOneElement) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  // Truss 5 from node 7 to node 8 in three equal segments: nodes at x = 5/6
  // and 7/6, two new trusses 6 and 7.
  deck("    5    7    8    1\n", -3);
  ASSERT_EQ(check().exit_status, 0);
  std::string mes = read_parent("FRAME.MES");
  EXPECT_NE(mes.find("      9   1   0   0   1   1 0.833333E+00  0.500000E+00\n"
                     "     10   1   0   0   1   1 0.116667E+01  0.500000E+00\n"),
            std::string::npos)
      << mes;
  EXPECT_NE(mes.find("      5      7      9      1      1      1      1\n"
                     "      6      9     10      1      1      1      2\n"
                     "      7     10      8      1      1      2      2\n"),
            std::string::npos)
      << mes;
  expect_fixed_point();
}

TEST_F(GenerationTest, BothEndsInOneElementAreNotCut) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  deck("    5    7    9    1\n", 1, "    9    1    1    1    0.2    0.8\n");
  write_parent("FRAME.MES", edited(read_parent("FRAME.MES"), {{"    8    2    2    1\n", "    9    2    2    1\n"}}));
  write_parent("FRAME.MAN", edited(read_parent("FRAME.MAN"), {{"* NUMNP\n    8\n", "* NUMNP\n    9\n"}}));
  ASSERT_EQ(check().exit_status, 0);
  const std::string mes = read_parent("FRAME.MES");
  EXPECT_EQ(mes.find("* COORDINATES"), std::string::npos);  // no node generated
  EXPECT_NE(mes.find("      5      7      9      1      1      1      1\n  0\n"), std::string::npos) << mes;
  expect_fixed_point();
}

TEST_F(GenerationTest, TypeTwoAtACornerGetsNoParent) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  // End 2 is a corner of both quadrilaterals, end 7 lies inside element 1.
  deck("    5    2    7    1\n", 2);
  const RunResult r = check();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string mes = read_parent("FRAME.MES");
  EXPECT_EQ(mes.find("* COORDINATES"), std::string::npos);
  EXPECT_NE(mes.find("      5      2      7      1      1      0      1\n"), std::string::npos) << mes;
  expect_fixed_point();
}

TEST_F(GenerationTest, RefusedSpringsAndRefusedRewritesChangeNothing) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const struct {
    const char* truss;
    std::string detail;
  } springs[] = {
      {"    5   -1   -2    1\n", "spring needs one end node above 0"},
      {"    5    1   -3    1\n", "spring axis           3 is not 1 or 2"},
  };
  for (const auto& c : springs) {
    deck(c.truss, 0);
    const std::string man = read_parent("FRAME.MAN"), mes = read_parent("FRAME.MES");
    const RunResult r = check();
    EXPECT_EQ(r.exit_status, 75) << c.truss;
    EXPECT_EQ(status("RGRUV.DAT"), 1);
    const std::vector<std::string> m = message_lines();
    ASSERT_FALSE(m.empty());
    EXPECT_NE(m.back().find(c.detail), std::string::npos) << m.back();
    EXPECT_EQ(read_parent("FRAME.MAN"), man);
    EXPECT_EQ(read_parent("FRAME.MES"), mes);
  }
  // A write-protected main file: refused, both files as they were.
  deck("    5    7    8    1\n", 1);
  const std::string man = read_parent("FRAME.MAN"), mes = read_parent("FRAME.MES");
  fs::permissions(parent / "FRAME.MAN", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_NE(check().exit_status, 0);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  fs::permissions(parent / "FRAME.MAN", fs::perms::owner_all);
  EXPECT_EQ(read_parent("FRAME.MAN"), man);
  EXPECT_EQ(read_parent("FRAME.MES"), mes);
}

}  // namespace
}  // namespace e2e
