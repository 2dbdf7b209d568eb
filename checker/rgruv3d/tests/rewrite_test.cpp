// The merge of generated nodes and trusses into the user's main and mesh
// files, byte for byte, its atomic replacement, and the pass decision.
#include <filesystem>
#include <sstream>
#include <string>

#include "checker/rgruv3d/rewrite.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

// Card form of one truss material as the truss group writes it (TT706.TMP).
std::string tt706(int ntruss, const char* area) {
  return "* MODIFIED TRUSS DATA FOR EMBEDDED OR SPRING ELEMENTS\n*\n* Card 7.1\n* NTRUSS\n" +
         fio::iwrite("(2X,I6)", ntruss) +
         "\n*\n* Card 7.2\n*  NTRST\n       1\n"
         "*\n* Card 7.3\n*    NTNT    MATP1    MATP2    MATP3    \n"
         "        1        0        0        0\n"
         "*----- Material No:   1  ------------------------------------------------\n"
         "*\n* Card 7.4.1\n*   MATNO     ME     MS\n        1      3      0\n"
         "*\n* Card 7.4.2\n"
         "*   A            WL           RHO          E            STRSI        DAMP  \n"
         "   " + std::string(area) + "  0.00000E+00  0.00000E+00  0.20000E+09  0.00000E+00  0.00000E+00\n";
}
// The same as the merge writes it: every line cut after its last item,
// the count line in the form of the merged counts.
std::string tt706_merged(int ntruss, const char* area) {
  std::string out;
  std::stringstream in(tt706(ntruss, area));
  int n = 0;
  for (std::string l; std::getline(in, l);)
    out += (++n == 5 ? fio::iwrite("(1X,I6)", ntruss) : l.substr(0, l.find_last_not_of(' ') + 1)) +
           "\n";
  return out;
}

class RewriteTest : public CardGroupTest {
 protected:
  // The user's main file in the parent folder, open on unit 4 as the pass
  // leaves it, and its comment-free copy on unit 5 read through card RECORDS.
  void user_main(const std::string& text, int records) {
    write(parent / "CASE.MAN", text);
    cards::header_names().main = "..\\CASE.MAN";
    fio::open(U_MAIN, cards::header_names().main, fio::Status::Old);
    std::string bare;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at) + 1;
      if (text[at] != '*') bare += text.substr(at, end - at);
      at = end;
    }
    main_cards(bare);
    for (int k = 0; k < records; ++k) fio::read_record(U_DECK_IN);
  }
  std::string user_file(const char* name) { return read(parent / name); }
  bool job_has(const char* name) { return std::filesystem::exists(job / name); }
};

// Card 4.1 on line 3, card 7.1 on line 5, card 8.1 on line 10 with its
// two cards 8.2 (12 lines through the last), then a card of group 9.
const std::string kMain =
    "* head comment\nL1\nL2\n14\nL4\n* Card 7.1\n1\n1\n* 7.3 comment\n1\n1 1\n"
    "1.0 0 0 2e8 0\n* Card 8.1\n2 1\n1 1 0\n3 2 0   \n* group 9\n0\n* " +
    std::string(140, 'c') + "\n";

const std::string kTT708 =
    "*     Auto Generated Embedded Elements  \n*     NEL      NAC     NDAC             \n"
    "        4        2        0\n";

// Mesh file: 3 nodes (the last on line 8), one continuum element, the
// truss block from line 12 (two label lines and one truss record).
const std::string kMeshHead =
    "title\n   NUMNP   NCONT   NBEAM  NTRUSS\n       3       1       0       1\nNODES\n-----\n"
    "* node comment\nN1\nN2\nN3\nELEMENTS\n-----\nE1\n* before trusses\n"
    "TRUSSES\n-----\n* inside the truss block\n3 1 2 1\n";
const std::string kTT702 = "* COORDINATES\n*  NODE\n      4   1   1 0.100000E+01\n";
const std::string kTT704 = "   TRUSS INDEX\n    NEL      I      J\n      3      1      4\n      4      4      2\n";

class MainMerge : public RewriteTest {
 protected:
  void SetUp() override {
    RewriteTest::SetUp();
    user_main(kMain, 12);
    write(job / "TT706.TMP", tt706(1, "0.10000E+01"));
    write(job / "TT708.TMP", kTT708);
    State& s = state();
    s.pass.card41_line = 3;
    s.pass.numnp = 14;
    s.pass.nodeb_add = 1;
    s.pass.ntruss = 1;
    s.pass.ntadd = 1;
    s.pass.n73 = 1;
    s.pass.nact = 2;
    s.pass.nactc = 1;
    s.pass.nactgen = 1;
    s.pass.generate_trusses = true;
  }
  // The user's mesh file and the pass's scratch files (TT704.TMP only with TT704).
  State& with_mesh(bool tt704) {
    write(parent / "CASE.MES", kMeshHead);
    write(job / "TT702.TMP", kTT702);
    if (tt704) write(job / "TT704.TMP", kTT704);
    cards::header_names().mesh = "..\\CASE.MES";
    State& s = state();
    s.pass.numnp = s.pass.mesh_numnp = 3;
    s.pass.ncont = 1;
    return s;
  }
};

TEST_F(MainMerge, RewritesCountsTrussCardsAndInheritedActivity) {
  put_in_place({merge_main_file(state())});
  EXPECT_EQ(user_file("CASE.MAN"),
            "* head comment\nL1\nL2\n     15\nL4\n* Card 7.1\n" +
                tt706_merged(2, "0.10000E+01") +
                // Comments among the replaced cards stay; the block counts of
                // card 8.1 survive beside the new total.
                "* 7.3 comment\n* Card 8.1\n      3     1     0     0\n1 1 0\n3 2 0\n"
                "*     Auto Generated Embedded Elements\n*     NEL      NAC     NDAC\n"
                "        4        2        0\n"
                "* group 9\n0\n* " + std::string(140, 'c') + "\n");
  for (const char* scratch : {"TT706.TMP", "TT708.TMP", "TT33.TMP"})
    EXPECT_FALSE(job_has(scratch)) << scratch;
  // The card source stays where group 9 reads on.
  EXPECT_EQ(fio::read_record(U_DECK_IN), "0");
}

// A merge that fails part way leaves the user's file, and the scratch files
// it merges, as they were.
TEST_F(MainMerge, FailureMidWayLeavesTheUsersFile) {
  std::filesystem::remove(job / "TT708.TMP");
  EXPECT_THROW(merge_main_file(state()), fio::FileError);
  EXPECT_EQ(user_file("CASE.MAN"), kMain);
  EXPECT_TRUE(job_has("TT706.TMP"));
}

// The pass after a spring generation merges again only to store the
// scaled areas: its main file already holds the card form, whose values
// are replaced line for line, so no comment line is doubled.
class SpringRepass : public RewriteTest {
 protected:
  const std::string before = "6.6\n* Card 7.1\n" + tt706_merged(1, "0.10000E+01") +
                             "* user comment\n0\n* group 9\n0\n";
  // The pass's card form with the area AREA; 7.1 is line 2, 8.1 line 7 (NACT 0).
  State& repass(const char* area) {
    user_main(before, 7);
    write(job / "TT706.TMP", tt706(1, area));
    State& s = state();
    s.pass.card41_line = 1;
    s.pass.ntruss = 1;
    s.pass.n73 = 1;
    s.run.nsprpass = 1;
    return s;
  }
};

TEST_F(SpringRepass, ReplacesOnlyTheValues) {
  EXPECT_EQ(end_of_pass(repass("0.20000E+01"), 2), PassEnd::GroupNine);
  EXPECT_EQ(user_file("CASE.MAN"), "6.6\n* Card 7.1\n" + tt706_merged(1, "0.20000E+01") +
                                       "* user comment\n0\n* group 9\n0\n");
  // Group 9 reads on from the card source.
  EXPECT_EQ(fio::read_record(U_DECK_IN), "0");
}

TEST_F(RewriteTest, MeshMergeKeepsTheRecordsAfterTheTrussBlock) {
  const struct {
    const char* name;
    std::string after, merged_after;
  } cases[] = {
      {"records after", "* after\nMORE 1\n", "* after\nMORE 1\n"},
      // Without records after the block the file ends with the two closing records.
      {"nothing after", "* after\n", "  0    \n  0    \n* after\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write(parent / "CASE.MES", kMeshHead + c.after);
    write(job / "TT702.TMP", kTT702);
    write(job / "TT704.TMP", kTT704);
    cards::header_names().mesh = "..\\CASE.MES";
    State& s = state();
    s.pass.numnp = 3;
    s.pass.ncont = 1;
    s.pass.ntruss = 1;
    s.pass.nodeb_add = 1;
    s.pass.ntadd = 1;
    const MergedFile merged = merge_mesh_file(s);
    EXPECT_EQ(user_file("CASE.MES"), kMeshHead + c.after);  // not yet replaced
    put_in_place({merged});
    EXPECT_EQ(user_file("CASE.MES"),
              "title\n   NUMNP   NCONT   NBEAM  NTRUSS\n       4       1       0       2\n"
              "NODES\n-----\n* node comment\nN1\nN2\nN3\n"
              "* COORDINATES\n*  NODE\n      4   1   1 0.100000E+01\n"
              "ELEMENTS\n-----\nE1\n* before trusses\n"
              "   TRUSS INDEX\n    NEL      I      J\n      3      1      4\n      4      4      2\n" +
                  c.merged_after);
    for (const char* scratch : {"TT702.TMP", "TT704.TMP", "TT55.TMP"})
      EXPECT_FALSE(job_has(scratch)) << scratch;
  }
}

// The main file is put in place only once the mesh file is written too: a
// mesh merge that fails leaves both user's files as they were.
TEST_F(MainMerge, FailingMeshMergeLeavesBothUsersFiles) {
  State& s = with_mesh(false);
  EXPECT_THROW(end_of_pass(s, 1), fio::FileError);
  EXPECT_EQ(user_file("CASE.MAN"), kMain);
  EXPECT_EQ(user_file("CASE.MES"), kMeshHead);
}

// A generating pass holds both new texts: the user's files change only once
// the next pass has read them (its end of pass puts them in place).
TEST_F(MainMerge, GeneratingPassHoldsTheFilesForTheNextPass) {
  State& s = with_mesh(true);
  EXPECT_EQ(end_of_pass(s, 1), PassEnd::NewPass);
  EXPECT_EQ(user_file("CASE.MAN"), kMain);
  EXPECT_EQ(user_file("CASE.MES"), kMeshHead);
  const std::string main = read(platform::map_path(cards::file_to_read(cards::header_names().main)));
  const std::string mesh = read(platform::map_path(cards::file_to_read(cards::header_names().mesh)));
  EXPECT_EQ(main.rfind("* head comment\nL1\nL2\n      4\n", 0), 0u) << main;
  EXPECT_NE(mesh.find("       4       1       0       2"), std::string::npos) << mesh;
  s.reset_pass();
  EXPECT_EQ(end_of_pass(s, 2), PassEnd::GroupNine);
  EXPECT_EQ(user_file("CASE.MAN"), main);
  EXPECT_EQ(user_file("CASE.MES"), mesh);
}

// A spring pass's value record that does not read as the one it replaces
// (here the area runs into a sign) stops the merge; the file stays.
TEST_F(SpringRepass, ValueThatDoesNotReadBackLeavesTheFile) {
  State& s = repass("0.20000E+01-0.1");
  EXPECT_EQ(stop_code([&] { end_of_pass(s, 2); }), 109);
  EXPECT_EQ(user_file("CASE.MAN"), before);
  EXPECT_NE(read(job / "MESSAGE.INP").find("THE REWRITTEN RECORD DOES NOT READ BACK"), std::string::npos);
}

TEST_F(RewriteTest, PassDecision) {
  State& s = state();
  // Nothing generated, no spring pass before: on to group 9, no file touched.
  EXPECT_EQ(end_of_pass(s, 1), PassEnd::GroupNine);
  // Generation asked for on files that were rewritten already.
  for (bool embedded : {true, false}) {
    SCOPED_TRACE(embedded);
    s.pass.generate_trusses = embedded;
    s.pass.ispring = embedded ? 0 : 2;
    main_cards("");
    expect_error([] { end_of_pass(state(), 2); }, 81, "8.1",
                 fio::liwrite(" TRUSS GENERATION ASKED FOR AGAIN IN THE REWRITTEN FILES"));
  }
  // Nodes generated on from a mesh count other than card 4.1's would share
  // numbers with the user's nodes once card 4.1 holds the new total.
  s.pass.ispring = 1;
  s.pass.nodeb_add = 1;
  s.pass.numnp = 14;
  s.pass.mesh_numnp = 10;
  main_cards("");
  expect_error([] { end_of_pass(state(), 1); }, 41, "4.1",
               " NUMNP =     10 of the mesh file differs from card 4.1 ");
}

}  // namespace
}  // namespace checker3d::testing
