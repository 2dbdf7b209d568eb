// Truss generation of the 2D input checker Rgruv2D run as a process: an
// embedded truss cut at the edge two quadrilaterals share and a spring
// truss with its length from ..\Spring.inp. Both user files are rewritten
// (expected texts worked out by hand from the record formats: the counts,
// the generated node after the last node, the truss table in place of the
// truss block, the truss cards in card form with ME 3, card 8.1 with the
// inherited activity record), the second pass reads them, and a rerun on
// the rewritten files is a single pass giving the same deck and leaving the
// files as they are. The rewrite keeps links, CR LF line ends and
// permissions and refuses a write-protected file before touching either.
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

// Two unit squares side by side, the truss from the centre of the first to
// the centre of the second (nodes 7 and 8).
std::string mesh(const std::string& truss) {
  return "Two quadrilaterals and a bar\n"
         "   NUMNP   NCONT   NBEAM  NTRUSS\n"
         "       8       2       0       1\n"
         "Node records\n"
         "N ISX ISY IFX IFY IRZ (IEX IEY) X Y\n"
         "1 1 1 1 1 1 0.0 0.0\n"
         "2 0 1 1 1 1 1.0 0.0\n"
         "3 0 1 1 1 1 2.0 0.0\n"
         "4 0 0 1 1 1 0.0 1.0\n"
         "5 0 0 1 1 1 1.0 1.0\n"
         "6 0 0 1 1 1 2.0 1.0\n"
         "7 0 0 1 1 1 0.5 0.5\n"
         "8 0 0 1 1 1 1.5 0.5\n"
         "Element records\n"
         "NEL N1 .. N8 MATC KS KF INTR INTS TBJWL\n"
         "1 1 2 5 4 0 0 0 0 1 0 1 2 2 0.0\n"
         "2 2 3 6 5 0 0 0 0 1 0 1 2 2 0.0\n"
         "Truss records\n"
         "NEL I J MATT (NODEK NELPI NELPJ)\n" +
         truss;
}

const char* kHead =
    "6.6\n1 1\nTwo quadrilaterals and a bar\n\n1 0 0 0\n2 0.5\n0\n8\n0 0\n0 0\n0\n2\n0 1\n1\nSoil\n"
    "0 18.0 9.81\n0\n1 2 3 4 5\n1 0 0\n1000 0.3\n0\n0\n0\n0\n0\n";
const char* kTail = "0\n0\n1\n2 1 1 10.0\n0 1\n3 1 0\n0 1 2\n0 1 1\n0\n0\n0\n0\n0\n0\n0\n2\n0.5 1.0\n";

// Group 7 with one truss set of kind ME, then group 8.
std::string main_file(int me, const std::string& activity) {
  return std::string(kHead) + "1\n1\n1\n1 " + std::to_string(me) + " 0\n0.01 0 0 2.0E8 0\n" + activity + kTail;
}

// The truss cards as the rewrite puts them in: the TT706.TMP block.
std::string truss_block(int ntruss, const char* area, int matno = 1) {
  return "* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS\n*\n* Card 7.1\n* NTRUSS\n      " +
         std::to_string(ntruss) +
         "\n*\n* Card 7.2\n*  NTRST\n       1\n*\n* Card 7.3\n*    NTNT    MATP1    MATP2    MATP3\n"
         "        1        0        0        0\n"
         "*----- Material No:   " + std::to_string(matno) +
         "  ------------------------------------------------\n"
         "*\n* Card 7.4.1\n*   MATNO     ME     MS\n        " + std::to_string(matno) + "      " +
         (ntruss == 2 ? "3" : "0") +
         "      0\n*\n* Card 7.4.2\n*   A            WL           RHO          E            STRSI        DAMP\n"
         "   " + area + "  0.00000E+00  0.00000E+00  0.20000E+09  0.00000E+00  0.00000E+00\n";
}

// The main file after the rewrite: card 4.1 with 9 nodes, the blank title
// line as one blank, the truss block, then group 8 and the rest.
std::string rewritten_main(const std::string& block, const std::string& activity) {
  std::string head = kHead;
  head.replace(head.find("\n\n"), 2, "\n \n");
  head.replace(head.find("\n8\n"), 3, "\n      9\n");
  return head + block + activity + kTail;
}

const char* kNodeHead =
    "* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS\n"
    "*  NODE ISX ISY IFX IFY IRZ IEX IEY      XC            YC\n";
const char* kTrussHead =
    "   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING\n"
    "    NEL      I      J   MATT  NODEK  NELPI  NELPJ\n";

// The mesh file after the rewrite: the counts, node 9 after node 8, the
// truss table in place of the truss block and the two closing records.
std::string rewritten_mesh(int ntruss, const std::string& node9, const std::string& rows) {
  std::string m = mesh("");
  m.replace(m.find("       8       2       0       1\n"), 33,
            "       9       2       0       " + std::to_string(ntruss) + "\n");
  m.replace(m.find("Element records"), 0, kNodeHead + node9);
  m.replace(m.find("Truss records\n"), std::string::npos, kTrussHead + rows + "  0    \n  0    \n");
  return m;
}

class Generation2dTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_parent("BAR.INP", "MESH FILE NAME\nBAR.MES\nMAIN FILE NAME\nBAR.MAN\nPOST FILE NAME\nBAR.POS\n");
    write_parent("BAR.POS", "0\n0\n");
    set_manual(0);
    write_tfname("..\\BAR.INP");
  }
  // Runs the checker: its exit status.
  int check() { return run("Rgruv2D").exit_status; }
  // A second run on the rewritten files: one pass, the same deck, the
  // files untouched.
  void expect_fixed_point() {
    const std::string deck = read_job("MESSAGE.TMP"), mes = read_parent("BAR.MES"), man = read_parent("BAR.MAN");
    write_kvdata("DEBUG/Rgruv_2D.dat", "1 30\n");
    check();
    EXPECT_EQ(read_job("MESSAGE.TMP"), deck);
    EXPECT_EQ(read_parent("BAR.MES"), mes);
    EXPECT_EQ(read_parent("BAR.MAN"), man);
    // One pass: checkpoint 2 (the comment-free copies) once.
    const std::string trace = read_job("Rgruv_2D.deb");
    EXPECT_EQ(trace.find(" Pass   2."), trace.rfind(" Pass   2.")) << trace;
    fs::remove(kvdata / "DEBUG/Rgruv_2D.dat");
  }
};

TEST_F(Generation2dTest, EmbeddedTrussIsCutAtTheSharedEdge) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  write_parent("BAR.MES", mesh("3 7 8 1\n"));
  write_parent("BAR.MAN", main_file(1, "2 0 0 0\n1 1 0\n-5 1 0\n"));
  write_kvdata("DEBUG/Rgruv_2D.dat", "1 30\n");
  EXPECT_EQ(check(), 0);
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  // Node 9 on the shared edge x = 1 with the codes both ends have; row 1
  // ends there, the new row 4 (numbered on from truss 3, source 3) runs on
  // to node 8; each segment's parents are the element holding its midpoint.
  EXPECT_EQ(read_parent("BAR.MES"),
            rewritten_mesh(2, "      9   0   0   1   1   1   1   1 0.100000E+01  0.500000E+00\n",
                           "      3      7      9      1      1      1      1\n"
                           "      4      9      8      1      1      2      2\n"));
  // The range record -5 1 0 gives elements 2 to 5 its own NAC and NDAC, so
  // the segment of truss 3 inherits (1, 0); card 8.1 counts the new record.
  EXPECT_EQ(read_parent("BAR.MAN"),
            rewritten_main(truss_block(2, "0.10000E-01"),
                           "      3     0     0     0\n1 1 0\n-5 1 0\n"
                           "*     Auto Generated Embedded Elements\n*     NEL      NAC     NDAC\n"
                           "        4        1        0\n"));
  // The second pass wrote the deck from the rewritten files.
  const std::string deck = read_job("MESSAGE.TMP");
  EXPECT_NE(deck.find("    1     3     0\n"
                      " 0.10000E-01  0.00000E+00  0.00000E+00  0.20000E+09  0.00000E+00  0.00000E+00\n"
                      "      3     7     9     1     1     1     1\n"
                      "      4     9     8     1     1     2     2\n"
                      "    3     0     0     0\n     1      1      0\n    -5      1      0\n     4      1      0\n"),
            std::string::npos)
      << deck;
  EXPECT_EQ(read_job("KEYDIM.TMP").substr(25, 49), "           9           2           0           2\n");
  const std::string trace = read_job("Rgruv_2D.deb");
  EXPECT_NE(trace.find(" Pass  29."), std::string::npos);
  EXPECT_NE(trace.find(" Pass   2."), trace.rfind(" Pass   2."));  // two passes
  for (const char* f : {"TT702.TMP", "TT704.TMP", "TT708.TMP", "TT33.TMP"}) EXPECT_FALSE(fs::exists(job / f)) << f;
  fs::remove(kvdata / "DEBUG/Rgruv_2D.dat");
  expect_fixed_point();
}

// The set's material number 7 (MATT 1 names the first set) keys the
// length of ..\Spring.inp: 0.25 instead of the default 0.5.
TEST_F(Generation2dTest, SpringLengthFromSpringInpScalesTheAreaOnce) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  write_parent("Spring.inp", "* every spring material\n0.5\n1\n7 0.25\n");
  write_parent("BAR.MES", mesh("3 8 -2 1\n"));
  std::string man = main_file(0, "0\n");
  man.replace(man.find("\n1 0 0\n0.01"), 11, "\n7 0 0\n0.01");
  write_parent("BAR.MAN", man);
  EXPECT_EQ(check(), 0);
  // Node 9 a quarter above node 8, all codes 1; the truss keeps no parents.
  EXPECT_EQ(read_parent("BAR.MES"),
            rewritten_mesh(1, "      9   1   1   1   1   1   1   1 0.150000E+01  0.750000E+00\n",
                           "      3      8      9      1      1      0      0\n"));
  // The second pass put the area times the length into the truss card.
  EXPECT_EQ(read_parent("BAR.MAN"), rewritten_main(truss_block(1, "0.25000E-02", 7), "0\n"));
  EXPECT_NE(read_job("MESSAGE.TMP").find("\n 0.25000E-02  0.00000E+00"), std::string::npos);
  expect_fixed_point();
}

TEST_F(Generation2dTest, RewriteKeepsLinksLineEndsAndWriteProtection) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  const std::string mes = mesh("3 7 8 1\n"), man = main_file(1, "0\n");
  write_parent("BAR.MES", mes);
  write_parent("BAR.MAN", man);
  check();
  const std::string mes_lf = read_parent("BAR.MES"), man_lf = read_parent("BAR.MAN");
  ASSERT_NE(mes_lf, mes);
  auto crlf = [](const std::string& t) {
    std::string o;
    for (char c : t) o += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return o;
  };

  // A linked main file: the linked file is rewritten, the link stays.
  fs::create_directory(parent / "real");
  write_file(parent / "real" / "BAR.MAN", man);
  fs::remove(parent / "BAR.MAN");
  fs::create_symlink(parent / "real" / "BAR.MAN", parent / "BAR.MAN");
  write_parent("BAR.MES", mes);
  check();
  EXPECT_TRUE(fs::is_symlink(parent / "BAR.MAN"));
  EXPECT_EQ(read_file(parent / "real" / "BAR.MAN"), man_lf);
  EXPECT_EQ(read_parent("BAR.MES"), mes_lf);
  fs::remove(parent / "BAR.MAN");

  // CR LF files stay CR LF; permissions are kept.
  write_parent("BAR.MAN", crlf(man));
  write_parent("BAR.MES", crlf(mes));
  fs::permissions(parent / "BAR.MES", fs::perms::owner_read | fs::perms::owner_write);
  check();
  EXPECT_EQ(read_parent("BAR.MAN"), crlf(man_lf));
  EXPECT_EQ(read_parent("BAR.MES"), crlf(mes_lf));
  EXPECT_EQ(fs::status(parent / "BAR.MES").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A write-protected mesh file: refused, neither file touched.
  write_parent("BAR.MAN", man);
  write_parent("BAR.MES", mes);
  fs::permissions(parent / "BAR.MES", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const RunResult r = run("Rgruv2D");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_NE(r.err.find("write-protected"), std::string::npos) << r.err;
  EXPECT_EQ(read_parent("BAR.MAN"), man);
  EXPECT_EQ(read_parent("BAR.MES"), mes);
}

}  // namespace
}  // namespace e2e
