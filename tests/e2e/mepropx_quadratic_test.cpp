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
