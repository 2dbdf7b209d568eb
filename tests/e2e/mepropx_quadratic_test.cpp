// MeproPXi with mid-side node generation (IQUAD 1): the quadratic deck of
// samples/px/decks/quadratic through RgruvPX and MeproPXi (every output byte
// for byte, GVPXIP.DAT walked as the PX solver reads it), and the node
// limit of IQUAD 1 on checked decks grown from that deck's MESSAGE.TMP.
#include <sstream>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/gvpxip_reader.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks" / "quadratic";

std::string deck_file(const std::string& name) { return JobTest::read_file(kDeck / name); }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

const char* const kOutputs[] = {"MESSAGE.TMP", "KEYDIM.TMP", "MidNode.dat", "GVPXIP.DAT", "INDEX.DAT",
                                "TAPE91.TMP",  "ELTYPE.DAT", "MeshFile.Mes", "ELSUR.DAT"};

class MeproPxQuadraticTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_kvdata("PROGRAM.DAT", "           1\n");
    set_manual(0);
  }
};

// Both programs on the deck: 7 nodes, two quadrilaterals sharing the edge
// 2-5 in opposite orientations and a triangle sharing 3-6 give 9 generated
// nodes; the truss's host records carry the generated numbers.
TEST_F(MeproPxQuadraticTest, DeckGivesTheExpectedFiles) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  for (const char* f : {"QUAD.INP", "QUAD.MES", "QUAD.MAN", "QUAD.POS"}) write_parent(f, deck_file(f));
  write_tfname("..\\QUAD.INP");
  ASSERT_EQ(run("RgruvPX").exit_status, 0);
  const RunResult r = run("MeproPXi");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  for (const char* f : kOutputs) EXPECT_EQ(read_job(f), deck_file(std::string("expected/") + f)) << f;

  GvpxipSummary s = GvpxipReader(read_job("GVPXIP.DAT")).read();
  EXPECT_EQ(s.numnp, 16);  // NTOT: 7 nodes and 9 generated ones
  EXPECT_EQ(s.ncont, 3);
  EXPECT_EQ(s.ntruss, 1);
  EXPECT_EQ(s.records, static_cast<long long>(lines_of(read_job("GVPXIP.DAT")).size()));

  // The generated nodes reach pass 2 through MidNode.dat whatever the
  // memory plan; the level-2 trace shows where each pass handles them.
  write_kvdata("Mepro/Mepro_PX.dat", "7 7 1\n");
  write_kvdata("DEBUG/Mepro_PX.dat", "2 99.0\n");
  ASSERT_EQ(run("MeproPXi").exit_status, 0);
  for (const char* f : kOutputs) EXPECT_EQ(read_job(f), deck_file(std::string("expected/") + f)) << "IDMAL 1 " << f;
  const std::string listing = read_job("Mepro_PX.deb");
  std::size_t at = 0;
  for (float k : {8.0f, 8.01f, 8.02f, 8.03f, 9.1f, 9.2f, 9.7f, 18.0f, 18.01f, 18.03f, 18.04f, 18.05f, 18.06f, 18.07f}) {
    const std::string line = fio::iwrite(k == static_cast<int>(k) ? "(' Pass ',F4.0)" : "(' Pass ',F6.2)", k) + "\n";
    at = listing.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << listing;
  }
}

std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
    else text.replace(at, from.size(), to);
  }
  return text;
}

// The deck with NMAGE 1 and element 2 a thin element of a model-5 set 0.5
// thick (DEN -1: base 2-3, the side 6-5 one above it): nodes 5 and 6 move to
// y = 0.5 and the mid-side nodes of their edges in elements 1 and 3 stay at
// the middle of the moved edges; element 2 itself gets none.
TEST_F(MeproPxQuadraticTest, MidsideNodesFollowThinElementMoves) {
  E2E_REQUIRE_PROGRAM("MeproPXi");
  write_job("KEYDIM.TMP", deck_file("expected/KEYDIM.TMP"));
  write_job("MESSAGE.TMP",
            edited(deck_file("expected/MESSAGE.TMP"),
                   {{"        0     4     1     1  0.10000E-04", "        1     4     1     1  0.10000E-04"},
                    {"    1\n    1     1  0.98100E+01     0\n 0.10000E+06  0.30000E+00  0.50000E+00\n",
                     "    2\n    1     1  0.98100E+01     0\n 0.10000E+06  0.30000E+00  0.50000E+00\n"
                     "    2     5  0.98100E+01     0\n 0.00000E+00  0.20000E+06  0.25000E+00  0.50000E+00\n"},
                    {"     0     0     0     0     1  0.10000E+01  0.20000E+01\n      3",
                     "     0     0     0     0     2  0.10000E+01 -0.10000E+01\n      3"},
                    {" 0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n",
                     " 0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n 1.0 2.0 0.1 0.5 0.7\n"}}));
  write_kvdata("DEBUG/Mepro_PX.dat", "0 0 1\n");  // no renumbering: nodes in the user's order
  const RunResult r = run("MeproPXi");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  // Pass 1 wrote the midpoints of the unmoved corners: 7 nodes.
  EXPECT_EQ(lines_of(read_job("MidNode.dat"))[2], "     9  0  0  1  1  1  0.1000000E+01  0.5000000E+00      2     5");
  const std::string gv = read_job("GVPXIP.DAT");
  EXPECT_NO_THROW(GvpxipReader(gv).read());
  // Hand-computed: f = 0.5 / 1; edge midpoints from the moved corners.
  for (const char* rec : {"     5  0  0  1  1  1  0.1000000E+01  0.5000000E+00\n",
                          "     6  0  0  1  1  1  0.2000000E+01  0.5000000E+00\n",
                          "     8  0  1  1  1  1  0.5000000E+00  0.0000000E+00\n",   // 1-2
                          "     9  0  0  1  1  1  0.1000000E+01  0.2500000E+00\n",   // 2-5
                          "    10  0  0  1  1  1  0.5000000E+00  0.7500000E+00\n",   // 5-4
                          "    11  1  0  1  1  1  0.0000000E+00  0.5000000E+00\n",   // 4-1
                          "    12  0  1  1  1  1  0.2500000E+01  0.0000000E+00\n",   // 3-7
                          "    13  0  0  1  1  1  0.2500000E+01  0.2500000E+00\n",   // 7-6
                          "    14  0  0  1  1  1  0.2000000E+01  0.2500000E+00\n"})  // 6-3
    EXPECT_NE(gv.find(rec), std::string::npos) << rec;
  EXPECT_NE(gv.find("    2     2     3     6     5     0     0     0     0     2     2     2  0.10000E+01 -0.10000E+01"),
            std::string::npos);
}

// The deck's MESSAGE.TMP with `count` nodes: the seven of the deck and
// fully fixed ones after them on a row at y = -1.
std::string deck_with_nodes(int count) {
  const std::vector<std::string> l = lines_of(deck_file("expected/MESSAGE.TMP"));
  std::string out;
  for (std::size_t k = 0; k < l.size(); ++k) {
    if (k == 7) {
      EXPECT_EQ(l[k], "    7");  // card 4.1
      out += fio::iwrite("(10(I5,1X))", count) + "\n";
      continue;
    }
    out += l[k] + "\n";
    if (k == 14)
      for (int n = 8; n <= count; ++n)
        out += fio::iwrite("(6(I5,1X),2(E12.5,1X))", n, 1, 1, 1, 1, 1, static_cast<float>(n), -1.0f) + "\n";
  }
  return out;
}

// 33,330 nodes pass with IQUAD 1 (their slots and the generated ones fit);
// 33,331 stop with 401 and the limit line.
TEST_F(MeproPxQuadraticTest, NodeLimitOfMidsideGeneration) {
  E2E_REQUIRE_PROGRAM("MeproPXi");
  write_job("KEYDIM.TMP", deck_file("expected/KEYDIM.TMP"));
  write_job("MESSAGE.TMP", deck_with_nodes(33330));
  RunResult r = run("MeproPXi");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::vector<std::string> gv = lines_of(read_job("GVPXIP.DAT"));
  ASSERT_GT(gv.size(), 9u);
  EXPECT_EQ(gv[5], " 0.00000E+00 33330");  // record 6: YWATER, NUMNP
  EXPECT_EQ(gv[8].substr(0, 6), "33339 ");  // record 7 (after the range list): NTOT with the 9 generated nodes
  EXPECT_EQ(lines_of(read_job("MidNode.dat"))[0], "    9");

  write_job("MESSAGE.TMP", deck_with_nodes(33331));
  r = run("MeproPXi");
  EXPECT_EQ(r.exit_status, platform::exit_status_for(401)) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  const std::vector<std::string> m = message_lines();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[1].substr(0, 43), "  MAX. NUMBER OF NODES IS LIMITED TO 33330 ");
}

}  // namespace
}  // namespace e2e
