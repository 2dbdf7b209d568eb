// The rewrite of the user's main and mesh files after a generating pass:
// the new text line by line, the block counts of card 8.1 kept, lines kept
// whole, CR LF kept, what follows the truss section kept, and refusals that
// leave both files as they were.
#include <filesystem>

#include "checker/rgruvpx/rewrite.h"
#include "common/cards/user_files.h"
#include "runtime/platform/platform.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

namespace fs = std::filesystem;

class RewriteTest : public DeckTest {
 protected:
  std::string long_line = std::string(140, 'x') + " 7";
  void SetUp() override {
    DeckTest::SetUp();
    cards::header_names().main = "..\\M.MAN";
    cards::header_names().mesh = "..\\M.MES";
    PassState& p = state().pass;
    p.numnp = 4;
    p.nrec41 = 2;
    p.ncont = 1;
    p.nbeam = 0;
    p.ntruss = 1;
    p.line71 = 3;
    p.nfad = 2;
    p.nfadc = 0;
    p.nfadb = 1;
    p.nfadt = 0;
    p.line81 = 8;
    p.line_last = 11;
    p.generated_nodes = 2;
    p.ngen = 1;
    p.nactgen = 1;
    p.embedded = true;
    write(job / "TT706.TMP", "* T1\n*\n* Card 7.1\n* NTRUSS\n       1\n*\n* Card 7.2\n  1\n");
    write(job / "TT708.TMP", "* A1\n* A2\n       9        1        0        1\n");
    write(job / "TT702.TMP", "* N1\n* N2\n      5   1   1   1   1   1  0.500000E+00  0.500000E+00\n");
    write(job / "TT704.TMP", " H1\n H2\n      7      1      5      1      1      1      1\n");
  }
  // The text as the rewrite reads a user's file.
  UserText read_user_text_of(const std::string& text) {
    write(job / "T.TXT", text);
    return read_user_text("T.TXT");
  }
  std::string main_text(const char* eol) {
    std::string t;
    for (const char* l : {"0", "4", "* comment", "1", "1", "1 0 0 0", "1 -2 0", "* in group 7", "0.1 1 1 0",
                          "2 0 1", "1", "5 1 0 1", "6 1 0 1"})
      t += std::string(l) + eol;
    return t + long_line + eol;
  }
  std::string mesh_text(const std::string& after) {
    return " HEAD\n HEAD\n 4 1 0 1\n H\n H\n 1 0 0 0 0.0 0.0\n 2 0 0 0 1.0 0.0\n 3 0 0 0 1.0 1.0\n"
           "* last node next\n 4 0 0 0 0.0 1.0\n C\n C\n 1 1 2 3 4 0 0 0 0 1 1.0 1.0\n T\n T\n"
           "* old truss\n 7 1 3 1\n" + after;
  }
};

TEST_F(RewriteTest, MainFileTakesTheGeneratedCardsAndKeepsTheRest) {
  const std::string text = rewritten_main(state(), read_user_text_of(main_text("\n")));
  // Expected text laid out by hand: 4.1 with NUMNP + 2, the modified group
  // with NTRUSS + NGEN for its count line, 8.1 with NFAD + 1 and its block
  // counts, the added record after the last card 8.3, the long line whole.
  EXPECT_EQ(text,
            "0\n"
            "      6\n"
            "* comment\n"
            "* T1\n*\n* Card 7.1\n* NTRUSS\n"
            "      2\n"
            "*\n* Card 7.2\n  1\n"
            "* in group 7\n"
            "      3     0     1     0\n"
            "1\n5 1 0 1\n6 1 0 1\n"
            "* A1\n* A2\n       9        1        0        1\n" +
                long_line + "\n");
}

TEST_F(RewriteTest, MeshFileTakesTheNodesAndTheTrussSectionAndKeepsWhatFollows) {
  const std::string head =
      " HEAD\n"
      "   NUMNP   NCONT   NBEAM  NTRUSS\n"
      "       6       1       0       2\n"
      " H\n H\n 1 0 0 0 0.0 0.0\n 2 0 0 0 1.0 0.0\n 3 0 0 0 1.0 1.0\n* last node next\n 4 0 0 0 0.0 1.0\n"
      "* N1\n* N2\n      5   1   1   1   1   1  0.500000E+00  0.500000E+00\n"
      " C\n C\n 1 1 2 3 4 0 0 0 0 1 1.0 1.0\n"
      " H1\n H2\n      7      1      5      1      1      1      1\n";
  EXPECT_EQ(rewritten_mesh(state(), read_user_text_of(mesh_text(""))), head + "  0\n  0\n");
  EXPECT_EQ(rewritten_mesh(state(), read_user_text_of(mesh_text("* after\n 0\n 0\n"))), head + "* after\n 0\n 0\n");
}

// The new texts are held for the next pass, which reads them in place of the
// user's files; once it has read them they replace the files.
TEST_F(RewriteTest, FilesAreReplacedWithTheirLineEndsThroughALink) {
  write(parent / "M.MAN", main_text("\r\n"));
  write(parent / "real.mes", mesh_text(""));
  fs::create_symlink("real.mes", parent / "M.MES");
  rewrite_user_files(state());
  EXPECT_EQ(read(parent / "M.MAN"), main_text("\r\n"));
  EXPECT_EQ(read(parent / "real.mes"), mesh_text(""));
  const std::string held = read(platform::map_path(cards::file_to_read(cards::header_names().main)));
  EXPECT_EQ(held.substr(0, 12), "0\r\n      6\r\n");
  cards::put_held_in_place();
  EXPECT_EQ(read(parent / "M.MAN"), held);
  EXPECT_EQ(cards::file_to_read(cards::header_names().main), cards::header_names().main);
  const std::string man = read(parent / "M.MAN");
  EXPECT_EQ(man.substr(0, 12), "0\r\n      6\r\n");
  EXPECT_EQ(man.find("\n", 0), man.find("\r\n", 0) + 1);
  EXPECT_TRUE(fs::is_symlink(parent / "M.MES"));
  EXPECT_EQ(read(parent / "real.mes").substr(0, 6), " HEAD\n");
  EXPECT_NE(read(parent / "real.mes").find("      5   1   1"), std::string::npos);
  for (const char* f : {"TT702.TMP", "TT704.TMP", "TT706.TMP", "TT708.TMP"}) EXPECT_FALSE(fs::exists(job / f)) << f;
}

TEST_F(RewriteTest, RefusalsLeaveBothFilesAsTheyWere) {
  const std::string man = main_text("\n"), mes = mesh_text("");
  write(parent / "M.MAN", man);
  write(parent / "M.MES", mes);
  // A write-protected mesh file: refused before the main file changes.
  fs::permissions(parent / "M.MES", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_THROW(rewrite_user_files(state()), std::system_error);
  EXPECT_EQ(read(parent / "M.MAN"), man);
  EXPECT_EQ(read(parent / "M.MES"), mes);
  fs::permissions(parent / "M.MES", fs::perms::owner_all);
  // Card 8.1 no longer where the pass read it: stop 109, nothing changed.
  state().pass.line81 = 7;
  fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Unknown);
  EXPECT_EQ(stop_code([&] { rewrite_user_files(state()); }), 109);
  EXPECT_EQ(read(parent / "M.MAN"), man);
  EXPECT_EQ(read(parent / "M.MES"), mes);
}

}  // namespace
}  // namespace checkerpx::testing
