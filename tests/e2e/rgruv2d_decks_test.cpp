// The 2D decks under samples/2d/decks checked by Rgruv2D as a process: each
// passes with status 0; the request deck's post records are those of the
// group tests' expected files; the boundary deck appends the four sides of
// its two lines; the embedded deck is rewritten once and then checks in one
// pass with the same deck.
#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

class Decks2dTest : public e2e::JobTest {
 protected:
  const fs::path decks = fs::path(GRUV_SOURCE_DIR) / "samples" / "2d" / "decks";
  int check(const std::string& deck) {
    if (!fs::exists(parent / "SLOPE.INP"))
      for (const auto& f : fs::directory_iterator(decks / deck))
        write_parent(f.path().filename().string(), read_file(f.path()));
    set_manual(0);
    write_tfname("..\\SLOPE.INP");
    const e2e::RunResult r = run("Rgruv2D");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    return r.exit_status;
  }
};

TEST_F(Decks2dTest, EveryRequestKind) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  check("requests");
  const fs::path data = fs::path(GRUV_SOURCE_DIR) / "checker" / "rgruv2d" / "tests" / "data";
  const std::string post = read_file(data / "plot2d_requests.deck") + read_file(data / "plotxy_requests.deck");
  const std::string deck = read_job("MESSAGE.TMP");
  ASSERT_GE(deck.size(), post.size());
  EXPECT_EQ(deck.substr(deck.size() - post.size()), post);
  EXPECT_EQ(read_job("PLOTI.DAT"), "    1     1     1     1    -1     0     1     1\n");
}

TEST_F(Decks2dTest, BoundaryLines) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  check("boundary");
  EXPECT_NE(read_job("MESSAGE.TMP").find("    0     4\n    1     1\n    2     1\n    3     1\n    3     2\n"),
            std::string::npos);
  EXPECT_NE(read_job("KEYDIM.TMP").find("\n           0           4\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(job / "TP66"));
}

TEST_F(Decks2dTest, EmbeddedAndTiedTrussesRewriteOnce) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  check("embedded");
  const std::string mes = read_parent("SLOPE.MES"), man = read_parent("SLOPE.MAN"), deck = read_job("MESSAGE.TMP");
  EXPECT_NE(mes.find("      6      9     11      1      1      1      1\n"
                     "      7      6      7      2      1      0      0\n"
                     "      8     11     12      1      1      2      2\n"
                     "      9     12     13      1      1      4      4\n"
                     "     10     13     10      1      1      3      3\n"),
            std::string::npos)
      << mes;
  // The segments inherit the activity of truss 6 (the range -7 0 99999).
  EXPECT_NE(man.find("        8        0    99999\n        9        0    99999\n       10        0    99999\n"),
            std::string::npos)
      << man;
  check("embedded");
  EXPECT_EQ(read_parent("SLOPE.MES"), mes);
  EXPECT_EQ(read_parent("SLOPE.MAN"), man);
  EXPECT_EQ(read_job("MESSAGE.TMP"), deck);
}

}  // namespace
