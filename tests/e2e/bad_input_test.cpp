// Bad values through the 3D checker and pre-processor as processes: a
// non-finite real, a step count at the integer limit or a damaged KEYDIM.TMP
// ends with status 1 and nothing passed on; a card whose last item ends in
// column 132 keeps that item.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";

// TEXT with its first line equal to FROM replaced by TO.
std::string replace_line(const std::string& text, const std::string& from, const std::string& to) {
  std::istringstream in(text);
  std::string out;
  bool done = false;
  for (std::string l; std::getline(in, l);) {
    if (!done && l == from) {
      l = to;
      done = true;
    }
    out += l + "\n";
  }
  EXPECT_TRUE(done) << "no line '" << from << "'";
  return out;
}

std::string replace_record(const std::string& text, int n, const std::string& to) {
  std::istringstream in(text);
  std::string out;
  int i = 0;
  for (std::string l; std::getline(in, l);) out += (++i == n ? to : l) + "\n";
  return out;
}

class BadInputTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);
    for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"})
      write_parent(f, read_file(kSample / f));
    write_tfname("..\\BLOCK.INP");
  }
  std::string sample(const char* f) { return read_file(kSample / f); }
};

TEST_F(BadInputTest, CheckerRefusesNonFiniteAndSaturatedValues) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  struct Case {
    const char* line;  // card 3.1 of the main file, "20 0.1" in the sample
  } cases[] = {{"NaN 0.1"}, {"10 Inf"}, {"10 -infinity"}, {"10 nan(1)"}, {"2147483647 0.1"}, {"-3E9 0.1"}};
  for (const Case& c : cases) {
    write_parent("BLOCK.MAN", replace_line(sample("BLOCK.MAN"), "20 0.1", c.line));
    write_job("RGRUV.DAT", "0\n");
    const RunResult r = run("Rgruv3D");
    EXPECT_NE(r.exit_status, 0) << c.line << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 1) << c.line;
    EXPECT_FALSE(fs::exists(job / "KEYDIM.TMP")) << c.line;
  }
}

// A file name longer than the header's 132-column field is refused as such,
// not cut to another name and reported as missing.
TEST_F(BadInputTest, HeaderNameLongerThanItsFieldIsRefused) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const std::string name = std::string(146, 'M') + ".MES";
  write_parent(name, sample("BLOCK.MES"));
  write_parent("BLOCK.INP", replace_line(sample("BLOCK.INP"), "BLOCK.MES", name));
  const RunResult r = run("Rgruv3D");
  EXPECT_EQ(r.exit_status, 255) << r.out << r.err;  // stop 1111
  EXPECT_NE(r.out.find("the mesh file name has 150 characters, more than its field of 132 holds"), std::string::npos)
      << r.out;
}

TEST_F(BadInputTest, CardWhoseLastItemEndsInColumn132KeepsIt) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  // Card 2.1 "1 0 0 0" with its fourth item moved to column 132.
  std::string card = "1 0 0";
  card.resize(131, ' ');
  card += "0";
  ASSERT_EQ(card.size(), 132u);
  write_parent("BLOCK.MAN", replace_line(sample("BLOCK.MAN"), "1 0 0 0", card));
  const RunResult r = run("Rgruv3D");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_EQ(read_job("MESSAGE.TMP"), read_file(kSample / "expected" / "MESSAGE.TMP"));
}

// Header, mesh and post file faults end with a message that says what is
// wrong; the user's post file is never replaced by the default XY-plot file.
TEST_F(BadInputTest, FileFaultsEndWithAMessage) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  const std::string header = sample("BLOCK.INP");
  struct Case {
    const char* what;
    std::string header;
    const char* mesh;  // replaces BLOCK.MES when not null
    const char* shown;
  } cases[] = {
      {"empty header", "", nullptr, "ends before the mesh file name"},
      {"two names", "MESH FILE NAME\nBLOCK.MES\nMAIN FILE NAME\nBLOCK.MAN\n", nullptr, "ends before the post file name"},
      {"empty mesh file", header, "", "the mesh file holds no title and counts records"},
      {"absolute path used as written", "MESH FILE NAME\n/nonexistent/BLOCK.MES\nMAIN FILE NAME\nBLOCK.MAN\n"
                                        "POST FILE NAME\nBLOCK.POS\n", nullptr, "(/nonexistent/BLOCK.MES)"},
  };
  for (const Case& c : cases) {
    write_parent("BLOCK.INP", c.header);
    write_parent("BLOCK.MES", c.mesh ? std::string(c.mesh) : sample("BLOCK.MES"));
    write_kvdata("RGRUV.DAT", "0\n");
    const RunResult r = run("Rgruv3D");
    EXPECT_NE(r.exit_status, 0) << c.what;
    EXPECT_EQ(status("RGRUV.DAT"), 1) << c.what;
    EXPECT_NE((r.out + r.err).find(c.shown), std::string::npos) << c.what << "\n" << r.out << r.err;
  }
  // A header that never ends a line (a device) stops at the record limit.
  write_tfname("/dev/zero");
  const RunResult r = run("Rgruv3D", "", std::chrono::seconds(60));
  EXPECT_NE(r.exit_status, 0);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_NE((r.out + r.err).find("record longer than 1048576 characters"), std::string::npos) << r.out << r.err;
}

TEST_F(BadInputTest, DefaultXyFileNeverReplacesTheUsersFiles) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  // The post file named DefaultXY.Pos.
  write_parent("DefaultXY.Pos", sample("BLOCK.POS"));
  write_parent("BLOCK.INP", replace_line(sample("BLOCK.INP"), "BLOCK.POS", "DefaultXY.Pos"));
  RunResult r = run("Rgruv3D");
  EXPECT_NE(r.exit_status, 0);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_EQ(read_parent("DefaultXY.Pos"), sample("BLOCK.POS"));
  EXPECT_NE(read_job("MESSAGE.INP").find("DefaultXY.Pos"), std::string::npos) << read_job("MESSAGE.INP");

  // A DefaultXY.Pos linked to another file of the user's.
  fs::remove(parent / "DefaultXY.Pos");
  write_parent("BLOCK.INP", sample("BLOCK.INP"));
  write_parent("KEEP.TXT", "mine\n");
  fs::create_symlink(parent / "KEEP.TXT", parent / "DefaultXY.Pos");
  r = run("Rgruv3D");
  EXPECT_NE(r.exit_status, 0);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_EQ(read_parent("KEEP.TXT"), "mine\n");
  EXPECT_NE(read_job("MESSAGE.INP").find("symbolic link"), std::string::npos) << read_job("MESSAGE.INP");
}

TEST_F(BadInputTest, ControlBytesInAValueAreShownInTheMessage) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  write_parent("BLOCK.MAN", replace_line(sample("BLOCK.MAN"), "20 0.1", std::string("20 0.\0" "1x", 8)));
  const RunResult r = run("Rgruv3D");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("0.\\x001x"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("for a real item"), std::string::npos) << r.err;
}

TEST_F(BadInputTest, HelpVersionAndMissingJobFiles) {
  for (const char* prog : {"Rgruv3D", "Mepro3Di"}) {
    E2E_REQUIRE_PROGRAM(prog);
    for (const char* opt : {"--help", "--version"}) {
      write_kvdata(std::string(prog) == "Rgruv3D" ? "RGRUV.DAT" : "MEPRO.DAT", "7\n");
      const RunResult r = run_command(program(prog), {opt});
      EXPECT_EQ(r.exit_status, 0) << prog << opt;
      EXPECT_NE(r.out.find(opt[2] == 'h' ? "Usage: " + std::string(prog) : std::string(prog) + " "),
                std::string::npos) << r.out;
      EXPECT_EQ(status(std::string(prog) == "Rgruv3D" ? "RGRUV.DAT" : "MEPRO.DAT"), 7) << prog << opt;
    }
  }
  fs::remove(job / "TFNAME.TMP");
  RunResult r = run("Rgruv3D");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("TFNAME.TMP naming the header file"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("GRUV_ROOT = "), std::string::npos) << r.err;
  r = run("Mepro3Di");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_NE(r.err.find("run Rgruv3D first"), std::string::npos) << r.err;
}

// A bad value read from a comment-free copy names the user's file, its line
// and the card, in front of the runtime's message. A card with the wrong
// number of values keeps the suite's error block and its stop 300; the
// console names the user's file, line and card beside it.
TEST_F(BadInputTest, BadValueNamesTheUsersFileLineAndCard) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* shown;
    bool count_error;
  } cases[] = {
      {"BLOCK.MAN", "20 0.1", "20 0.1x", "BLOCK.MAN line 14, card 3.1: bad value '0.1x' for a real item", false},
      {"BLOCK.MES", "    3  1 1 1  1 1 1  1 1 1  2.0 0.0 0.0", "    3  1 1 1  1 1 1  1 1 1  2.O 0.0 0.0",
       "BLOCK.MES line 8, card 4.3: bad value '2.O' for a real item", false},
      {"BLOCK.MAN", "27", "27 5", "BLOCK.MAN line 18, card 4.1: 2 data entries, the card takes 1", true},
      {"BLOCK.MES", "    3  1 1 1  1 1 1  1 1 1  2.0 0.0 0.0", "    3  1 1 1  1 1 1  1 1 1  2.0 0.0",
       "BLOCK.MES line 8, card 4.3: 12 data entries, the card takes 13 to 16", true},
  };
  for (const Case& c : cases) {
    for (const char* f : {"BLOCK.MES", "BLOCK.MAN"}) write_parent(f, sample(f));
    write_parent(c.file, replace_line(sample(c.file), c.from, c.to));
    const RunResult r = run("Rgruv3D");
    EXPECT_EQ(status("RGRUV.DAT"), 1) << c.file;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
    if (!c.count_error) {
      EXPECT_EQ(r.exit_status, 1) << c.file;
      continue;
    }
    EXPECT_NE(r.out.find("STOP 300"), std::string::npos) << c.file << r.out << r.err;
    EXPECT_NE(r.exit_status, 0);
    // The block itself is as before: no location in the hand-off.
    const std::string msg = read_job("MESSAGE.INP");
    EXPECT_NE(msg.find(" But user input contains "), std::string::npos) << msg;
    EXPECT_EQ(msg.find("line "), std::string::npos) << msg;
  }
}

TEST_F(BadInputTest, NodeCountOfMeshFileAndCard41MustAgree) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  write_parent("BLOCK.MAN", replace_line(sample("BLOCK.MAN"), "27", "26"));
  const RunResult r = run("Rgruv3D");
  EXPECT_EQ(r.exit_status, 41);
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  EXPECT_NE(read_job("MESSAGE.TMP").find(" NUMNP =          27 of the mesh file differs from NUMNP =          26 of card 4.1 "),
            std::string::npos) << read_job("MESSAGE.TMP");
}

// A negative count of group 9.2 or 9.3 has no load records but its history
// cards: the checker writes them and the pre-processor reads them past, so
// both programs end normally and read the same records.
TEST_F(BadInputTest, NegativeLoadCountsReadTheSameRecordsInBothPrograms) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  const std::string force =
      "1\n27 3 1 -10.0\n* Card 9.2.3.1: table histories, one history\n0 1\n"
      "* Card 9.2.3.2: NPTLH = 3, ITLH = 2 (times with every history)\n3 2 0.0\n0.0 1.0 2.0\n0.0 1.0 1.0\n"
      "* Cards 9.3.1, 9.4.1, 9.5.1, 9.6.1\n0\n";
  struct Case {
    const char* what;
    const char* groups;  // groups 9.2 and 9.3 from the count of 9.2.1 to that of 9.3.1
  } cases[] = {
      {"9.2 function cards", "-1\n1 1\n1 1.0 0.0 0.0 0.0 0.0\n0\n"},
      {"9.2 function cards, two histories", "-1\n1 2\n1 1.0 0.0 0.0 0.0 0.0\n2 1.0 2.0 0.0 0.0 0.0\n0\n"},
      {"9.2 table", "-1\n0 1\n3 2 0.0\n0.0 1.0 2.0\n0.0 1.0 1.0\n0\n"},
      {"9.3 function cards", "0\n-1\n1 1\n1 1.0 0.0 0.0 0.0 0.0\n"},
  };
  const std::string man = sample("BLOCK.MAN");
  const std::size_t at = man.find(force);
  ASSERT_NE(at, std::string::npos);
  for (const Case& c : cases) {
    std::string text = man;
    text.replace(at, force.size(), c.groups);
    write_parent("BLOCK.MAN", text);
    RunResult r = run("Rgruv3D");
    ASSERT_EQ(r.exit_status, 0) << c.what << r.out << r.err;
    r = run("Mepro3Di");
    EXPECT_EQ(r.exit_status, 0) << c.what << r.out << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 0) << c.what;
    EXPECT_NE(read_job("PLTXYI.DAT").size(), 0u) << c.what;
  }
}

class PreBadInputTest : public BadInputTest {
 protected:
  void SetUp() override {
    BadInputTest::SetUp();
    ASSERT_TRUE(built("Rgruv3D")) << "Rgruv3D is not built";
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    message = read_job("MESSAGE.TMP");
    keydim = read_job("KEYDIM.TMP");
  }
  void expect_refused(const std::string& what, const std::string& text_in_message = "") {
    write_job("MEPRO.DAT", "0\n");
    fs::remove(job / "GV3DIP.DAT");
    const RunResult r = run("Mepro3Di");
    EXPECT_NE(r.exit_status, 0) << what << r.out << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1) << what;
    if (!text_in_message.empty()) {
      EXPECT_NE((r.out + r.err + read_job_or_empty("GV3DIP.DAT")).find(text_in_message), std::string::npos)
          << what << "\n" << r.out << r.err;
    }
  }
  std::string read_job_or_empty(const std::string& name) const {
    return fs::exists(job / name) ? read_job(name) : std::string();
  }
  std::string message, keydim;
};

TEST_F(PreBadInputTest, RefusesBadValuesOfTheInterProgramFiles) {
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  // Record 5 is the card 3.1 record, record 2 of KEYDIM.TMP the mesh counts.
  struct Case {
    const char* what;
    int record;
    const char* text;
    bool in_keydim;
    const char* shown;
  } cases[] = {
      {"NaN time step", 5, "       10         NaN    0    1    0 0.00000E+00    0    0  0.10000E+01", false, ""},
      {"Infinite factor", 5, "       10 0.10000E+00    0    1    0 0.00000E+00    0    0     Infinity", false, ""},
      {"NSTEP at the limit", 5, "2147483647 0.10000E+00 0 1 0 0.00000E+00 0 0 0.10000E+01", false, "NSTEP"},
      {"huge node count", 2, "  2000000000 8 0 0", true, "NUMNP = 2000000000 is outside 0 to 99990"},
      {"huge truss count", 2, "  27 8 0 2147483647", true, "NTRUSS = 2147483647"},
      {"IQUAD not a switch", 1, "  0 7", true, "IQUAD = 7"},
      {"negative output list", 7, "  2 -2000000000 2", true, "NODOUT = -2000000000"},
      {"NaN in KEYDIM", 3, "  0 0 NaN", true, "KEYDIM.TMP"},
  };
  for (const Case& c : cases) {
    write_job("MESSAGE.TMP", c.in_keydim ? message : replace_record(message, c.record, c.text));
    write_job("KEYDIM.TMP", c.in_keydim ? replace_record(keydim, c.record, c.text) : keydim);
    expect_refused(c.what, c.shown);
  }
  // The unchanged files still pass.
  write_job("MESSAGE.TMP", message);
  write_job("KEYDIM.TMP", keydim);
  EXPECT_EQ(run("Mepro3Di").exit_status, 0);
  EXPECT_EQ(status("MEPRO.DAT"), 0);
}

// A MESSAGE.TMP cut short, within a record or after one, is refused before
// anything is written: the deck ends only at the checker's closing record.
TEST_F(PreBadInputTest, RefusesACheckedDeckCutShort) {
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  std::vector<std::size_t> ends;  // offsets after each line end
  for (std::size_t i = 0; i < message.size(); ++i)
    if (message[i] == '\n') ends.push_back(i + 1);
  for (const double f : {0.3, 0.7, 0.8, 0.9, 0.99}) {
    std::size_t line = static_cast<std::size_t>(f * static_cast<double>(ends.size()));
    // A cut right after a record of one 0 looks like the closing record
    // (such a cut ends at the first read past it, also with status 1).
    auto lone_zero = [&](std::size_t l) {
      std::string rec = message.substr(l > 1 ? ends[l - 2] : 0, ends[l - 1] - (l > 1 ? ends[l - 2] : 0));
      rec.erase(std::remove(rec.begin(), rec.end(), ' '), rec.end());
      return rec == "0\n";
    };
    while (line > 1 && lone_zero(line)) --line;
    for (const std::size_t cut : {ends[line - 1], ends[line - 1] - 2}) {
      std::string rest = message.substr(line > 1 ? ends[line - 2] : 0, cut - (line > 1 ? ends[line - 2] : 0));
      rest.erase(std::remove(rest.begin(), rest.end(), ' '), rest.end());
      if (rest == "0" || rest == "0\n") continue;
      write_job("MESSAGE.TMP", message.substr(0, cut));
      write_job("KEYDIM.TMP", keydim);
      expect_refused("cut at " + std::to_string(cut), "without the checker's closing record");
      EXPECT_FALSE(fs::exists(job / "GV3DIP.DAT")) << cut;
    }
  }
}

}  // namespace
}  // namespace e2e
