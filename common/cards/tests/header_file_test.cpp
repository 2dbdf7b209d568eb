/*
 * Checks the path from the header file to the mesh, main and post files: names are read and
 * prefixed, comment-free copies are made and the four mesh counts are returned. Each test writes
 * its own small set of files, leaves the header open on unit 4 and calls FILETYPE. The last test
 * follows a rewritten mesh file through holding, reading back and replacement, where the user's
 * file must stay as it was until the final step.
 */
#include "common/cards/tests/card_fixture.h"
#include "common/cards/user_files.h"

namespace cards::testing {
namespace {

std::string pad132(std::string s) {
  s.resize(132, ' ');
  return s;
}

TEST_F(CardTest, FilepathPrefixesBareNames) {
  // The backslash stands too far to the right to mark the name as a path, so the name still gets
  // the prefix.
  const std::string late_backslash = std::string(30, 'A') + "\\B.MES";  // first backslash in column 31
  const std::string long_name = std::string(131, 'N');
  struct Case {
    std::string in, out;
  } cases[] = {
      {"TUNNEL.MES", "..\\TUNNEL.MES"},
      {"   LEAD.MES", "..\\LEAD.MES"},
      {"C:\\JOBS\\A.MES", "C:\\JOBS\\A.MES"},
      {"  SUB\\X.MES", "  SUB\\X.MES"},  // kept as it stands, leading blanks included
      {late_backslash, "..\\" + late_backslash},
  };
  for (const auto& c : cases) {
    std::string name = c.in;
    FILEPATH(name);
    EXPECT_EQ(name, pad132(c.out)) << c.in;
  }
  // The result has 134 characters, 3 of prefix and 131 of name, so it is neither cut nor padded to
  // 132.
  std::string name = long_name;  // not cut at column 129
  FILEPATH(name);
  EXPECT_EQ(name, "..\\" + long_name);
  EXPECT_FALSE(fs::exists(job / "T77.TMP"));
}

struct HeaderFiles {
  std::string header, mesh, post;
};

class HeaderTest : public CardTest {
 protected:
  // The header goes to the job folder and the files it names go to the parent, because bare names
  // are prefixed with "..\". Unit 4 is left open, as FILETYPE expects, and FILETYPE closes it.
  void files(const HeaderFiles& f) {
    write(job / "HDR.TXT", f.header);
    write(parent / "M.MES", f.mesh);
    write(parent / "P.POS", f.post);
    write(parent / "A.MAN", "main\n");
    fio::open(4, "HDR.TXT", fio::Status::Old);
  }
};

const char* kHeader =
    "* header\nMESH FILE NAME\n*\nM.MES\n* between\nMAIN FILE NAME\nA.MAN\nPOST FILE NAME\n* x\nP.POS\n* after\n";
const char* kMesh = "*c\nTITLE\nNUMNP NCONT NBEAM NTRUSS\n* counts\n12, 3 0 1\nNODE CARDS\n";
const char* kPost = "* p\n11.1\n*\n0\n";

TEST_F(HeaderTest, NamesCopiesAndCounts) {
  // Both kinds of line end must give the same names, counts and copies.
  for (bool crlf : {false, true}) {
    auto lines = [&](std::string s) {
      if (!crlf) return s;
      std::string out;
      for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
      return out;
    };
    files({lines(kHeader), lines(kMesh), lines(kPost)});
    MeshCounts c = FILETYPE(4, 103, 104, 105, 106);
    EXPECT_EQ(header_names().mesh, pad132("..\\M.MES"));
    EXPECT_EQ(header_names().main, pad132("..\\A.MAN"));
    EXPECT_EQ(header_names().post, pad132("..\\P.POS"));
    EXPECT_EQ(c.numnp, 12);
    EXPECT_EQ(c.ncont, 3);
    EXPECT_EQ(c.nbeam, 0);
    EXPECT_EQ(c.ntruss, 1);
    EXPECT_FALSE(fio::is_open(4));
    EXPECT_FALSE(fio::is_open(106));
    // The mesh copy stays open just after the counts, so a caller can go on reading the node cards
    // from there.
    EXPECT_EQ(fio::read_record(104), pad132("NODE CARDS"));  // after the counts record
    fio::close(104);
    EXPECT_EQ(read(job / "TEMPMESH.TMP"), pad132("TITLE") + "\n" + pad132("NUMNP NCONT NBEAM NTRUSS") + "\n" +
                                              pad132("12, 3 0 1") + "\n" + pad132("NODE CARDS") + "\n");
    EXPECT_EQ(read(job / "TEMPPOST.TMP"), pad132("11.1") + "\n" + pad132("0") + "\n");
  }
}

// The header stop hands its message to the front end with status 1, the
// message broken between words into the 60-column lines.
TEST_F(HeaderTest, UnreadableHeaderStops1111WithItsHandOff) {
  write(kvdata / "RGRUV.DAT", " 0\n");
  files({"MESH FILE NAME\nM.MES\nMAIN FILE NAME\nA.MAN\n*\n", kMesh, kPost});
  EXPECT_EQ(stop_code([&] { FILETYPE(4, 103, 104, 105, 106); }), 1111);
  const std::string inp = read(job / "MESSAGE.INP");
  // The message starts with its line count, 4, written list-directed in 12 columns and a line end.
  EXPECT_EQ(inp.substr(0, 13), fio::liwrite(4) + "\n") << inp;
  EXPECT_NE(inp.find(" ************* ERROR IN THE USER INPUT **************"), std::string::npos) << inp;
  EXPECT_NE(inp.find("the header file ends before the post file name"), std::string::npos) << inp;
  EXPECT_NE(inp.find("label line, then the name line, for the mesh, main and post"), std::string::npos) << inp;
  EXPECT_EQ(read(kvdata / "RGRUV.DAT"), fio::liwrite(1) + "\n");

  fio::close_all();
  // Without its comment the mesh file has a single record, too few to reach the counts.
  files({kHeader, "* only\nTITLE\n", kPost});  // fewer than two mesh records
  EXPECT_EQ(stop_code([&] { FILETYPE(4, 103, 104, 105, 106); }), 1111);
}

TEST_F(HeaderTest, MissingFilesAndBadCountsAreRuntimeErrors) {
  files({kHeader, kMesh, kPost});
  // The header still names the post file, so opening it fails with the runtime's own exception and
  // not with stop 1111.
  fs::remove(parent / "P.POS");
  EXPECT_THROW(FILETYPE(4, 103, 104, 105, 106), fio::FileError);

  fio::close_all();
  files({kHeader, "T\nL\n1 2 x 4\n", kPost});
  EXPECT_THROW(FILETYPE(4, 103, 104, 105, 106), fio::DataError);
}

// A rewritten user file is held in a copy of the job folder: the next pass's
// header reading takes the copy (its messages name the rewritten file), the
// user's file changes only once the text has been read back.
TEST_F(HeaderTest, HeldRewriteIsReadBeforeItReplacesTheUsersFile) {
  files({kHeader, kMesh, kPost});
  FILETYPE(4, 103, 104, 105, 106);
  fio::close_all();
  // The name is kept with its blank padding, since held files are looked up by exact comparison.
  const std::string mesh = header_names().mesh, rewritten = "TITLE\nCOUNTS\n13 3 0 2\nNEW NODE CARD\n";
  write(job / "TT702.TMP", "merged\n");
  hold_texts_for_read_back({{mesh, rewritten, {"TT702.TMP"}}});
  EXPECT_FALSE(fs::exists(job / "TT702.TMP"));
  EXPECT_EQ(read(parent / "M.MES"), kMesh);
  // The user's files are written again with the old counts, so the 13 and 2 below can only come
  // from the held copy.
  files({kHeader, kMesh, kPost});
  const MeshCounts c = FILETYPE(4, 103, 104, 105, 106);
  EXPECT_EQ(c.numnp, 13);
  EXPECT_EQ(c.ntruss, 2);
  EXPECT_EQ(user_location(fio::file_name(104), 4), "rewritten " + platform::map_path(mesh).string() + " line 4");
  EXPECT_EQ(read(parent / "M.MES"), kMesh);
  put_held_in_place();
  EXPECT_EQ(read(parent / "M.MES"), rewritten);
  EXPECT_EQ(file_to_read(mesh), mesh);
  EXPECT_FALSE(fs::exists(job / "TTHELD1.TMP"));
  // A file that cannot be replaced is refused before anything is held.
  fs::permissions(parent / "M.MES", fs::perms::owner_read);
  EXPECT_THROW(hold_texts_for_read_back({{mesh, kMesh, {}}}), std::system_error);
  EXPECT_EQ(file_to_read(mesh), mesh);
  // Write permission is given back once the refusal has been checked, so the file is not left
  // read-only.
  fs::permissions(parent / "M.MES", fs::perms::owner_all);
}

}  // namespace
}  // namespace cards::testing
