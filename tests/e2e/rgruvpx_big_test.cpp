// The PX input checker under the tunnel products (codes 7 and 8), whose
// tables grow: node and element numbers above 99,990 (100,001 to 100,050
// and around 250,000) with spring and embedded truss generation, checked
// through the deck of samples/px/decks/tunnel_big byte for byte (MESSAGE.TMP,
// KEYDIM.TMP, PLOTI.DAT and the rewritten mesh and main files, which carry
// the records of TT702.TMP, TT704.TMP, TT706.TMP and TT708.TMP); a generated
// deck of 100,000 nodes and trusses whose new nodes and truss rows pass
// 100,000; the same decks under product code 1 stopping with today's
// messages; and stray numbers refused, or (an activity range to
// 2,000,000,000) handled, without a table sized by them.
#include <sstream>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks" / "tunnel_big";
const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

std::string deck_file(const std::string& name) { return JobTest::read_file(kDeck / name); }

std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "not in the file: " << from;
    else text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

class BigNumbersTest : public JobTest {
 protected:
  // The deck's files in the user's folder, its header as HEADER, product CODE.
  void deck(int code, const std::string& header = "LUMO.INP") {
    for (const char* f : {"BIG.MES", "BIG.MAN", "BIG.POS", "Spring.inp"}) write_parent(f, deck_file(f));
    write_parent(header, deck_file("LUMO.INP"));
    set_manual(0);
    write_kvdata("PROGRAM.DAT", std::to_string(code) + "\n");
    if (code == 1) write_tfname("..\\" + header);
  }
  RunResult check() {
    EXPECT_TRUE(built("RgruvPX"));
    return run("RgruvPX");
  }
  // A stopped run: exit status, status 1, the message lines handed over,
  // the user's files as they were.
  std::vector<std::string> expect_stop(const RunResult& r, int code) {
    EXPECT_EQ(r.exit_status, platform::exit_status_for(code)) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 1);
    std::vector<std::string> m = message_lines();
    for (std::string& l : m) l = rtrim(l);
    return m;
  }
};

class TunnelProducts : public BigNumbersTest, public ::testing::WithParamInterface<int> {};

// Expected files: written by RgruvPX and checked by hand (NOTE.md of the
// deck says how); the second run on the rewritten files generates nothing
// and gives the same deck.
TEST_P(TunnelProducts, GenerateBeyondTheOldLimits) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const int code = GetParam();
  deck(code, code == 7 ? "LUMO.INP" : "LUMOPLUS.INP");
  const RunResult r = check();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err << read_job("MESSAGE.INP");
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_NE(r.out.find(" AFTER PASS 793"), std::string::npos);
  for (const char* f : {"MESSAGE.TMP", "KEYDIM.TMP", "PLOTI.DAT"})
    EXPECT_EQ(read_job(f), deck_file(std::string("expected/") + f)) << f;
  for (const char* f : {"BIG.MES", "BIG.MAN"}) EXPECT_EQ(read_parent(f), deck_file(std::string("expected/") + f)) << f;
  // The scratch files of the generating pass are gone (the repeated pass
  // writes its own TT706.TMP).
  for (const char* f : {"TT702.TMP", "TT704.TMP", "TT708.TMP"}) EXPECT_FALSE(fs::exists(job / f)) << f;

  const RunResult again = check();
  EXPECT_EQ(again.exit_status, 0) << again.out << again.err;
  EXPECT_EQ(again.out.find(" AFTER PASS 793"), std::string::npos);
  EXPECT_EQ(read_job("MESSAGE.TMP"), deck_file("expected/MESSAGE.TMP"));
  for (const char* f : {"BIG.MES", "BIG.MAN"}) EXPECT_EQ(read_parent(f), deck_file(std::string("expected/") + f)) << f;
}

INSTANTIATE_TEST_SUITE_P(Codes, TunnelProducts, ::testing::Values(7, 8));

// Product code 1 keeps the limit: the first node record above 99,990 stops
// the run with the record's file and line, and nothing is rewritten.
TEST_F(BigNumbersTest, ProductOneStopsAtTheFirstLargeNode) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  deck(1);
  const std::vector<std::string> m = expect_stop(check(), 42);
  EXPECT_EQ(m, (std::vector<std::string>{" ************* ERROR IN THE USER INPUT **************",
                                         "  ERROR IN CARD GROUP 4.2", " NODE =      100001 is outside 1 to 99990",
                                         "  AT ../BIG.MES line 9"}));
  EXPECT_EQ(read_parent("BIG.MES"), deck_file("BIG.MES"));
  EXPECT_EQ(read_parent("BIG.MAN"), deck_file("BIG.MAN"));
}

struct StrayCase {
  const char* name;
  const char* file;  // the user's file edited
  const char* from;
  const char* to;
  int code;                        // stop code
  std::vector<std::string> lines;  // the message lines handed over
};

class StrayNumbers : public BigNumbersTest, public ::testing::WithParamInterface<StrayCase> {};

// Under the tunnel products a number past 999,999 (the six-column fields of
// the generated-node and truss records) is refused at its record, naming
// the file and line, before any table is sized by it.
TEST_P(StrayNumbers, AreRefusedWithTheirRecord) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const StrayCase& c = GetParam();
  deck(7);
  const std::string edited_text = edited(deck_file(c.file), {{c.from, c.to}});
  write_parent(c.file, edited_text);
  EXPECT_EQ(expect_stop(check(), c.code), c.lines);
  EXPECT_EQ(read_parent(c.file), edited_text);  // nothing rewritten
}

const std::string kBanner = " ************* ERROR IN THE USER INPUT **************";

INSTANTIATE_TEST_SUITE_P(
    Cases, StrayNumbers,
    ::testing::Values(
        StrayCase{"Node", "BIG.MES", " 249999    1", " 2000000000    1", 42,
                  {kBanner, "  ERROR IN CARD GROUP 4.2", " NODE =  2000000000 is outside 1 to 999999",
                   "  AT ../BIG.MES line 22"}},
        StrayCase{"ContinuumElement", "BIG.MES", " 250000  100003", " 1000000  100003", 54,
                  {kBanner, "  ERROR IN CARD GROUP 5.4", " NEL =     1000000 is outside 1 to 999999",
                   "  AT ../BIG.MES line 27"}},
        StrayCase{"ElementNode", "BIG.MES", " 250000  100003  250001", " 250000  100003  2000000000", 54,
                  {kBanner, "  ERROR IN CARD GROUP 5.4", " I2 =  2000000000 is no node of the mesh file",
                   "  AT ../BIG.MES line 27"}},
        // The generated trusses are numbered on from the last read truss: 999,999 + 1.
        StrayCase{"GeneratedTrussNumber", "BIG.MES", " 250010  100005", " 999999  100005", 75,
                  {kBanner, "  ERROR IN CARD GROUP 7.5", " NEL = 1000000 of a generated truss is outside 1 to 999999"}},
        // A number above the dense part of the tables taken by a beam.
        StrayCase{"GeneratedTrussNumberTaken", "BIG.MES", " 100011  100005  100006", " 250011  100005  100006", 75,
                  {kBanner, "  ERROR IN CARD GROUP 7.5", " NEL = 250011 of a generated truss is in use"}}),
    [](const ::testing::TestParamInfo<StrayCase>& i) { return std::string(i.param.name); });

// An activity range card closing at 2,000,000,000 is passed on unchecked:
// the added trusses inside it inherit its values, found without expanding
// the range into a list of two thousand million entries.
TEST_F(BigNumbersTest, ActivityRangeToAHugeNumberIsMatchedNotExpanded) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  deck(8, "LUMOPLUS.INP");
  write_parent("BIG.MAN", edited(deck_file("BIG.MAN"), {{" -100020    1    0     1\n", " -2000000000    1    0     1\n"}}));
  const RunResult r = check();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err << read_job("MESSAGE.INP");
  const std::string man = read_parent("BIG.MAN");
  EXPECT_NE(man.find(" -2000000000    1    0     1\n*     Auto Generated Embedded Elements\n"
                     "*     NEL      NAC     NDAC      MCH\n   250011        1        0        1\n"
                     "   250012        1        0        1\n"),
            std::string::npos)
      << man;
  EXPECT_NE(read_job("MESSAGE.TMP").find("\n-2000000000           1           0           1\n"), std::string::npos);
}

// A generated deck of 100,000 nodes (1 to 100,000) and 100,000 trusses
// (elements 3 to 100,002) on two quadrilaterals: the spring node is 100,001,
// the node where the embedded truss 100,002 crosses the shared edge 100,002,
// and the added truss 100,003 the 100,001st row of the truss table. Nodes
// 99,993 to 99,998 are the corners ((0,0), (1,0), (2,0) below, (0,1),
// (1,1), (2,1) above), 99,999 and 100,000 the truss ends at (0.5, 0.5) and
// (1.5, 0.5); the other nodes and trusses fill the tables.
class LargeDeck : public BigNumbersTest {
 protected:
  static constexpr int kNodes = 100000, kTrusses = 100000;
  void write_deck(int code, int nodes = kNodes) {
    std::string mes = " LARGE DECK\n NUMNP NCONT NBEAM NTRUSS\n" + std::to_string(nodes) + " 2 0 " +
                      std::to_string(kTrusses) + "\n NODES\n NODE IDX IDY IDT XC YC\n";
    const int c = nodes - 7;  // the first corner
    for (int n = 1; n < c; ++n) mes += std::to_string(n) + " 1 1 1 9.0 9.0\n";
    const char* tail[] = {" 1 1 1 0.0 0.0", " 0 1 1 1.0 0.0", " 1 1 1 2.0 0.0", " 1 0 0 0.0 1.0",
                          " 0 0 0 1.0 1.0", " 1 0 0 2.0 1.0", " 1 0 1 0.5 0.5", " 1 1 0 1.5 0.5"};
    for (int k = 0; k < 8; ++k) mes += std::to_string(c + k) + tail[k] + "\n";
    const auto n = [&](int k) { return std::to_string(c + k); };
    mes += " CONTINUUM\n NEL I1 I2 I3 I4 M5 M6 M7 M8 MATC THIC DEN\n";
    mes += "1 " + n(0) + " " + n(1) + " " + n(4) + " " + n(3) + " 0 0 0 0 1 1.0 2.0\n";
    mes += "2 " + n(1) + " " + n(2) + " " + n(5) + " " + n(4) + " 0 0 0 0 1 1.0 2.0\n";
    mes += " TRUSSES\n NEL I J MATT\n";
    for (int e = 3; e < kTrusses + 1; ++e) mes += std::to_string(e) + " 1 2 2\n";
    mes += std::to_string(kTrusses + 1) + " " + n(4) + " -2 2\n";  // the spring
    mes += std::to_string(kTrusses + 2) + " " + n(6) + " " + n(7) + " 1\n";  // the embedded truss
    write_parent("BIG.MES", mes);

    std::string man = read_file(kSample / "FRAME.MAN");
    const auto g6 = man.find("* CARD 6.1"), g7 = man.find("* CARD 7.1");
    man.replace(g6, g7 - g6, "* CARD 6.1\n    0\n");
    man = edited(man, {{"* NUMNP\n    6\n", "* NUMNP\n" + std::to_string(nodes) + "\n"},
                       {"* NTRUSS\n    1\n", "* NTRUSS\n" + std::to_string(kTrusses) + "\n"},
                       {"* NTNT\n    1\n", "* NTNT\n    2\n"},
                       {"    1      0   0\n* CARD 7.4.2\n* A      WL     E      STRSI\n    0.01   78.5   2.0E8  0.0\n",
                        "    1      1   0\n    0.01   78.5   2.0E8  0.0\n    2      0   0\n    0.04   0.0    1.0E6  0.0\n"},
                       {"   -4    1    6     1\n", "   -100002    1    6     1\n"},
                       {"    5     2     1    -10.0\n", " " + n(4) + "     2     1    -10.0\n"},
                       {"* CARD 10.6.1 and the node list\n    1\n    5\n", "* CARD 10.6.1 and the node list\n    1\n " + n(4) + "\n"}});
    write_parent("BIG.MAN", man);
    write_parent("BIG.POS", deck_file("BIG.POS"));
    write_parent("LUMOPLUS.INP", deck_file("LUMO.INP"));
    set_manual(0);
    write_kvdata("PROGRAM.DAT", std::to_string(code) + "\n");
    if (code == 1) write_tfname("..\\LUMOPLUS.INP");
  }
};

TEST_F(LargeDeck, ProductEightGeneratesNodesAndRowsPast100000) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  write_deck(8);
  const RunResult r = check();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err << read_job("MESSAGE.INP");
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  const std::string mes = read_parent("BIG.MES");
  // The counts line, the generated nodes after the last node record (the
  // spring node at node 99,997 plus 1.0 in Y, codes 1; the cut node on the
  // edge x = 1 with the codes both ends have) and the last truss rows.
  EXPECT_NE(mes.find("   NUMNP   NCONT   NBEAM  NTRUSS\n  100002       2       0  100001\n"), std::string::npos);
  EXPECT_NE(mes.find("100000 1 1 0 1.5 0.5\n* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS\n"
                     "*  NODE IDX IDY IDT IEX IEY      XC            YC\n"
                     " 100001   1   1   1   1   1 0.100000E+01  0.200000E+01\n"
                     " 100002   1   0   0   1   1 0.100000E+01  0.500000E+00\n CONTINUUM\n"),
            std::string::npos);
  EXPECT_NE(mes.find("\n  99999      1      2      2      1      0      0\n"
                     " 100000      1      2      2      1      0      0\n"
                     " 100001  99997 100001      2      1      0      0\n"
                     " 100002  99999 100002      1      1      1      1\n"
                     " 100003 100002 100000      1      1      2      2\n  0\n  0\n"),
            std::string::npos);
  const std::string man = read_parent("BIG.MAN");
  EXPECT_NE(man.find("* NUMNP\n 100002\n"), std::string::npos);
  EXPECT_NE(man.find("* NTRUSS\n 100001\n"), std::string::npos);  // NTRUSS + NGEN
  EXPECT_NE(man.find(" -100002    1    6     1\n*     Auto Generated Embedded Elements\n"
                     "*     NEL      NAC     NDAC      MCH\n   100003        1        6        1\n"),
            std::string::npos)
      << man.substr(man.find("* CARD 8.3"), 300);
  // The deck of the second pass: the generated nodes and trusses as records
  // of their own, the counts of KEYDIM.TMP.
  const std::string deck1 = read_job("MESSAGE.TMP");
  EXPECT_NE(deck1.find("\n     100001           1           1           1           1           1  0.10000E+01  0.20000E+01\n"
                       "     100002           1           0           0           1           1  0.10000E+01  0.50000E+00\n"),
            std::string::npos);
  EXPECT_NE(deck1.find("\n      100003      100002      100000           1           1           2           2\n"
                       "    3     0     0     0\n"),
            std::string::npos);
  EXPECT_EQ(lines_of(read_job("KEYDIM.TMP"))[1], "      100002           2           0      100001");
}

// The same deck under product code 1 stops at the node count; with 99,990
// nodes the generation itself stops at the first new node.
TEST_F(LargeDeck, ProductOneKeepsItsLimits) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  write_deck(1);
  EXPECT_EQ(expect_stop(check(), 100),
            (std::vector<std::string>{kBanner, "  MAX. NUMBER OF NODES IS LIMITED TO 99990"}));
}

}  // namespace
}  // namespace e2e
