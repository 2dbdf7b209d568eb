// The 3D input checker Rgruv3D on models with generated trusses, run as a
// process: two unit cubes side by side with one truss from the centre of the
// first to the centre of the second, embedded (cut at the shared face) or
// made a spring. The user's main and mesh files are rewritten byte for
// byte, the checked deck comes from the rewritten files, and a second run on
// them takes one pass and gives the same deck.
#include <sstream>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const std::string kHeader =
    "MESH FILE NAME\nTWO.MES\nMAIN FILE NAME\nTWO.MAN\nPOST FILE NAME\nTWO.POS\n";
const std::string kPost = "* Card 11.1\n0\n* Card 12.1\n0\n";

// Element 1 holds X 0 to 1, element 2 X 1 to 2; nodes 13 and 14 are the
// centres of the two elements.
const std::string kMeshNodes =
    "Two unit cubes side by side, one truss\n"
    "   NUMNP   NCONT   NBEAM  NTRUSS\n      14       2       0       1\n"
    "Nodes\n-----\n"
    "    1  1 1 1  1 1 1  1 1 1  0.0 0.0 0.0\n"
    "    2  1 1 1  1 1 1  1 1 1  0.0 1.0 0.0\n"
    "    3  1 1 1  1 1 1  1 1 1  1.0 1.0 0.0\n"
    "    4  1 1 1  1 1 1  1 1 1  1.0 0.0 0.0\n"
    "    5  0 0 0  1 1 1  1 1 1  0.0 0.0 1.0\n"
    "    6  0 0 0  1 1 1  1 1 1  0.0 1.0 1.0\n"
    "    7  0 0 0  1 1 1  1 1 1  1.0 1.0 1.0\n"
    "    8  0 0 0  1 1 1  1 1 1  1.0 0.0 1.0\n"
    "    9  1 1 1  1 1 1  1 1 1  2.0 1.0 0.0\n"
    "   10  1 1 1  1 1 1  1 1 1  2.0 0.0 0.0\n"
    "   11  0 0 0  1 1 1  1 1 1  2.0 1.0 1.0\n"
    "   12  0 0 0  1 1 1  1 1 1  2.0 0.0 1.0\n"
    "   13  0 0 0  1 1 1  1 1 1  0.5 0.5 0.5\n"
    "   14  0 0 0  1 1 1  1 1 1  1.5 0.5 0.5\n";
const std::string kMeshElements =
    "Elements\n--------\n"
    "    1   1   2   3   4   5   6   7   8  1 0 0  2 2 2  0.0\n"
    "    2   4   3   9  10   8   7  11  12  1 0 0  2 2 2  0.0\n";
std::string mesh(const std::string& truss) {
  return kMeshNodes + kMeshElements + "* the truss\nTrusses\n-------\n" + truss;
}

// Main file: one elastic material set, one truss material, two activity
// cards (the second for the truss), no loads, short output lists.
const std::string kMainHead =
    "* Two cubes with one truss\n6.6\n0 0 0 0\nTWO CUBES\nONE TRUSS\n1 0 0 0\n10 0.1\n0\n"
    "* Card 4.1\n14\n1.0 0.0\n0 0\n0\n"
    "* Card 5.1\n2\n1 1\n1\n1 0\nELASTIC\n0.4 0.0 9.81\n0\n0.0 0.0 0.0 0.0 0.0\n1 0.01 10\n"
    "30000.0 0.25\n0\n0\n0\n0\n"
    "* Card 6.1\n0\n";
const std::string kTail =
    "* Card 8.1\n2\n1 1 0\n3 2 0\n"
    "* Groups 9 and 10\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1\n1\n13\n1\n1.0\n";
std::string main_file(const std::string& material) {
  return kMainHead + "* Card 7.1\n1\n1\n1\n" + material + "1.0 0.0 0.0 2.0E8 0.0\n" + kTail;
}

// The card form of the truss cards in the rewritten main file.
std::string truss_cards(int ntruss, int kind, const char* area) {
  return "* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS\n*\n* Card 7.1\n* NTRUSS\n"
         "      " + std::to_string(ntruss) + "\n"
         "*\n* Card 7.2\n*  NTRST\n       1\n"
         "*\n* Card 7.3\n*    NTNT    MATP1    MATP2    MATP3\n        1        0        0        0\n"
         "*----- Material No:   1  ------------------------------------------------\n"
         "*\n* Card 7.4.1\n*   MATNO     ME     MS\n        1      " + std::to_string(kind) +
         "      0\n*\n* Card 7.4.2\n"
         "*   A            WL           RHO          E            STRSI        DAMP\n"
         "   " + area + "  0.00000E+00  0.00000E+00  0.20000E+09  0.00000E+00  0.00000E+00\n";
}

const std::string kNodesHead =
    "* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS\n"
    "*  NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ IEX IEY IEZ      XC            YC            ZC\n";
const std::string kTrussHead =
    "   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING\n"
    "    NEL      I      J   MATT  NODEK  NELPI  NELPJ\n";

int lines_equal(const std::string& text, const std::string& line) {
  std::istringstream in(text);
  int n = 0;
  for (std::string l; std::getline(in, l);) n += l == line;
  return n;
}

class GenerationTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_parent("TWO.INP", kHeader);
    write_parent("TWO.POS", kPost);
    set_manual(0);
    write_tfname("..\\TWO.INP");
    write_kvdata("DEBUG/Rgruv_3D.dat", "1 100\n");  // the trace shows the passes
  }
  // Runs the checker; returns the number of passes it took.
  int check() {
    const RunResult r = run("Rgruv3D");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    return lines_equal(read_job("Rgruv_3D.deb"), " Pass   2.");
  }
  // A second run on the rewritten files: one pass, the same deck, and the
  // user's files left as they are.
  void expect_fixed_point() {
    const std::string deck = read_job("MESSAGE.TMP"), keydim = read_job("KEYDIM.TMP");
    const std::string man = read_parent("TWO.MAN"), mes = read_parent("TWO.MES");
    EXPECT_EQ(check(), 1);
    EXPECT_EQ(read_job("MESSAGE.TMP"), deck);
    EXPECT_EQ(read_job("KEYDIM.TMP"), keydim);
    EXPECT_EQ(read_parent("TWO.MAN"), man);
    EXPECT_EQ(read_parent("TWO.MES"), mes);
  }
};

TEST_F(GenerationTest, EmbeddedTrussIsCutAtTheSharedFace) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  write_parent("TWO.MES", mesh("    3  13  14  1\n"));
  write_parent("TWO.MAN", main_file("* Material 1: cut at the element faces\n1 1\n"));
  EXPECT_EQ(check(), 2);

  // One node at X = 1 on the shared face; the truss runs 13-15 in element
  // 1 and 15-14 in element 2 (new element 4).
  EXPECT_EQ(read_parent("TWO.MES"),
            "Two unit cubes side by side, one truss\n"
            "   NUMNP   NCONT   NBEAM  NTRUSS\n      15       2       0       2\n" +
                kMeshNodes.substr(kMeshNodes.find("Nodes")) + kNodesHead +
                "     15   0   0   0   1   1   1   1   1   1   1   1   1"
                " 0.100000E+01  0.500000E+00  0.500000E+00\n" +
                kMeshElements + "* the truss\n" + kTrussHead +
                "      3     13     15      1      1      1      1\n"
                "      4     15     14      1      1      2      2\n"
                "  0    \n  0    \n");
  // New node count, the card form with kind 3, the activity count with its
  // block counts and the activity inherited by element 4.
  std::string man = kMainHead;
  man.replace(man.find("\n14\n"), 4, "\n     15\n");
  EXPECT_EQ(read_parent("TWO.MAN"),
            man + "* Card 7.1\n" + truss_cards(2, 3, "0.10000E+01") +
                "* Material 1: cut at the element faces\n"
                "* Card 8.1\n      3     0     0     0\n1 1 0\n3 2 0\n"
                "*     Auto Generated Embedded Elements\n*     NEL      NAC     NDAC\n"
                "        4        2        0\n" +
                kTail.substr(kTail.find("* Groups")));

  const std::string deck = read_job("MESSAGE.TMP");
  for (const char* rec :
       {"\n   15     0     0     0     1     1     1     1     1     1     1     1     1"
        "  0.1000000E+01  0.5000000E+00  0.5000000E+00\n",
        "\n    1     3     0\n",
        "\n      3    13    15     1     1     1     1\n      4    15    14     1     1     2     2\n"
        "    3     0     0     0\n     1      1      0\n     3      2      0\n     4      2      0\n"})
    EXPECT_NE(deck.find(rec), std::string::npos) << rec;
  // Nodes and trusses of KEYDIM.TMP count the generated ones.
  EXPECT_EQ(lines_equal(read_job("KEYDIM.TMP"), "          15           2           0           2"), 1);
  for (const char* scratch : {"TT702.TMP", "TT704.TMP", "TT708.TMP", "TT33.TMP"})
    EXPECT_FALSE(fs::exists(job / scratch)) << scratch;

  expect_fixed_point();
}

TEST_F(GenerationTest, SpringLengthFromSpringInpScalesTheAreaOnce) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  // A spring in Z from node 13; Spring.inp gives material 1 the length 2.
  write_parent("TWO.MES", mesh("    3  13  -3  1\n"));
  write_parent("TWO.MAN", main_file("* Material 1: a spring\n1 0\n"));
  write_parent("Spring.inp", "* spring lengths\n0.5\n1\n1 2.0\n");
  EXPECT_EQ(check(), 2);

  EXPECT_EQ(read_parent("TWO.MES"),
            "Two unit cubes side by side, one truss\n"
            "   NUMNP   NCONT   NBEAM  NTRUSS\n      15       2       0       1\n" +
                kMeshNodes.substr(kMeshNodes.find("Nodes")) + kNodesHead +
                "     15   1   1   1   1   1   1   1   1   1   1   1   1"
                " 0.500000E+00  0.500000E+00  0.250000E+01\n" +
                kMeshElements + "* the truss\n" + kTrussHead +
                "      3     13     15      1      1      0      0\n  0    \n  0    \n");
  // The area is stored times the spring length; nothing was inherited.
  std::string man = kMainHead;
  man.replace(man.find("\n14\n"), 4, "\n     15\n");
  EXPECT_EQ(read_parent("TWO.MAN"), man + "* Card 7.1\n" + truss_cards(1, 0, "0.20000E+01") +
                                        "* Material 1: a spring\n" + kTail);

  const std::string deck = read_job("MESSAGE.TMP");
  EXPECT_NE(deck.find("\n 0.20000E+01  0.00000E+00  0.00000E+00  0.20000E+09"), std::string::npos);
  EXPECT_NE(deck.find("\n      3    13    15     1     1     0     0\n"), std::string::npos);
  EXPECT_NE(deck.find("  0.5000000E+00  0.5000000E+00  0.2500000E+01\n"), std::string::npos);

  // The rewritten files hold no spring: the area is taken as it stands.
  expect_fixed_point();
}

// The rewrite replaces the user's files as they are kept: through a symbolic
// link the linked file is rewritten and the link stays; CR LF line ends stay
// CR LF; a write-protected file is refused with a message, and then neither
// file is touched.
TEST_F(GenerationTest, RewriteKeepsLinksLineEndsAndWriteProtection) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const std::string mes = mesh("    3  13  14  1\n");
  const std::string man = main_file("* Material 1: cut at the element faces\n1 1\n");
  write_parent("TWO.MES", mes);
  write_parent("TWO.MAN", man);
  ASSERT_EQ(check(), 2);
  const std::string mes_lf = read_parent("TWO.MES"), man_lf = read_parent("TWO.MAN");
  auto crlf = [](const std::string& t) {
    std::string o;
    for (char c : t) o += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return o;
  };

  // A linked main file.
  fs::create_directory(parent / "real");
  write_file(parent / "real" / "TWO.MAN", man);
  fs::remove(parent / "TWO.MAN");
  fs::create_symlink(parent / "real" / "TWO.MAN", parent / "TWO.MAN");
  write_parent("TWO.MES", mes);
  EXPECT_EQ(check(), 2);
  EXPECT_TRUE(fs::is_symlink(parent / "TWO.MAN"));
  EXPECT_EQ(read_file(parent / "real" / "TWO.MAN"), man_lf);
  EXPECT_EQ(read_parent("TWO.MES"), mes_lf);
  fs::remove(parent / "TWO.MAN");

  // CR LF files, one of them readable by its owner only.
  write_parent("TWO.MAN", crlf(man));
  write_parent("TWO.MES", crlf(mes));
  fs::permissions(parent / "TWO.MES", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(check(), 2);
  EXPECT_EQ(read_parent("TWO.MAN"), crlf(man_lf));
  EXPECT_EQ(read_parent("TWO.MES"), crlf(mes_lf));
  EXPECT_EQ(fs::status(parent / "TWO.MES").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A write-protected mesh file.
  write_parent("TWO.MAN", man);
  write_parent("TWO.MES", mes);
  fs::permissions(parent / "TWO.MES", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const RunResult r = run("Rgruv3D");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_NE(r.err.find("write-protected"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("TWO.MES"), std::string::npos) << r.err;
  EXPECT_EQ(read_parent("TWO.MAN"), man);
  EXPECT_EQ(read_parent("TWO.MES"), mes);
}

}  // namespace
}  // namespace e2e
