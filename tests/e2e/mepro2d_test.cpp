// The 2D pre-processor Mepro2Di run as a process after the 2D checker
// Rgruv2D on the decks of samples/2d/decks/prep: the solver input GV2DIP.DAT
// byte for byte and walked as the 2D solver reads it to its closing record,
// the side files, the allocation and renumbering invariants, and every stop
// path with its MESSAGE.INP and status files.
//
// The decks have an empty post file: the checker's MESSAGE.TMP ends with the
// closing records of card 11.1 and card 12.1. Tests of plot requests write
// their post file and take the checker's records. Beams and trusses on the
// quadrilateral deck and the paths no deck reaches (node limits,
// conversions, traction counts) are MESSAGE.TMP fixtures: the checked deck
// edited record by record, as the checker writes those records.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"
#include "tests/support/gv2dip_reader.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/prep";
// Card 11.1 and card 12.1 of an empty post file, as the checker writes them.
constexpr const char* kEmptyPost = "    0\n    0\n";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}
std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& l : v) s += l + "\n";
  return s;
}

class Mepro2dTest : public JobTest {
 protected:
  void use_deck(const std::string& name) {
    for (const char* f : {"QUAD.INP", "QUAD.MES", "QUAD.MAN", "QUAD.POS"})
      write_parent(f, read_file(kDecks / name / f));
    set_manual(0);
    write_tfname("..\\QUAD.INP");
  }
  // Rgruv2D on the deck. Every deck here has an empty post file, so the
  // checked deck ends with the closing records of groups 11 and 12; `post`
  // takes their place (a fixture of the records the checker's groups 11 and
  // 12 write for the post file it stands for). Returns the deck's lines.
  std::vector<std::string> check(const std::string& post = kEmptyPost) {
    const RunResult r = run("Rgruv2D");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    std::string deck = read_job("MESSAGE.TMP");
    const std::string tail = std::string("\n") + kEmptyPost;
    EXPECT_TRUE(deck.size() > tail.size() && deck.compare(deck.size() - tail.size(), tail.size(), tail) == 0) << deck;
    deck = deck.substr(0, deck.size() - tail.size() + 1) + post;
    write_job("MESSAGE.TMP", deck);
    fs::remove(job / "MESSAGE.INP");
    return lines_of(deck);
  }
  RunResult prep() { return run("Mepro2Di"); }
  void set_idmal(int idmal) { write_kvdata("Mepro/Mepro_2D.dat", "0 0 " + std::to_string(idmal) + "\n"); }
  gv2dip_walk::Model walk() { return gv2dip_walk::walk_file((job / "GV2DIP.DAT").string()); }
  // The index of the first deck line equal to `text` at or after `from`.
  static std::size_t find_line(const std::vector<std::string>& d, const std::string& text, std::size_t from = 0) {
    for (std::size_t i = from; i < d.size(); ++i)
      if (d[i] == text) return i;
    ADD_FAILURE() << "no deck line '" << text << "'";
    return d.size();
  }
  void expect_input_error(const RunResult& r, int code, const std::vector<std::string>& lines) {
    EXPECT_EQ(r.exit_status, platform::exit_status_for(code)) << r.out << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    EXPECT_EQ(status("MEPRO_L1.DAT"), 1);
    EXPECT_EQ(status("MEPRO_L2.DAT"), 1);
    const auto got = message_lines();
    ASSERT_EQ(got.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The lines are list-directed records of unit 6: a blank, then the text.
      std::string want = " " + lines[i];
      want.resize(60, ' ');
      EXPECT_EQ(got[i], want) << "line " << i;
    }
  }
};

TEST_F(Mepro2dTest, SingleQuadThroughBothProgramsGivesTheCheckedSolverInput) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  check();
  write_kvdata("MEPRO.DAT", " 0\n");  // a stale success must not survive a failure
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("END OF MEPRO"), std::string::npos);
  // The console block of the neighbour lists: a blank line, then the node
  // and neighbour counts closed by an empty record.
  const auto setup = r.out.find("\n \n SETUP:     \n NODE     =             4\n NSUR     = ");
  ASSERT_NE(setup, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(r.out.find(" NSUR", setup) + 25, 8), "\n\n NSOL ") << r.out;
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(read_job("GV2DIP.DAT"), read_file(kDecks / "quad/expected/GV2DIP.DAT"));
  // Largest node-number difference before and after the renumbering.
  EXPECT_EQ(status("MEPRO_L1.DAT"), 4);
  EXPECT_EQ(status("MEPRO_L2.DAT"), 3);
  EXPECT_EQ(read_job("ELTYPE.DAT"), " 1\n");
  EXPECT_EQ(read_job("INDEX.DAT"), "      1      1      2      3      4      0      0      0      0    1\n");
  EXPECT_EQ(read_job("ACDAC.DAT"),
            "      Element Activity Data \n      NEL      NAC     NDAC \n"
            "        1        0    99999\n        0        0        0\n");
  EXPECT_EQ(read_job("TimeList.Dat"), "    2\n  5.00000E-01\n  1.00000E+00\n");
  EXPECT_EQ(read_job("MidNode.dat"), "           0\n");
  EXPECT_EQ(read_job("NewBcode.Tmp"), "           0\n");
  EXPECT_EQ(read_job("PLT3DI.DAT"), "    3     4     1     0     0     1     0     0     1     1     2     2\n");
  const std::string pltxyi = read_job("PLTXYI.DAT");
  EXPECT_EQ(pltxyi.substr(0, pltxyi.find("  0.50000E+00")),
            "    3     1     1\n    1     4     0     0     0     2\n    2     0\n    0\n    0\n    2\n");
  // The copy of the deck ends with group 12's closing record.
  EXPECT_EQ(pltxyi.substr(pltxyi.size() - 128), "\n    0" + std::string(121, ' ') + "\n");
  EXPECT_EQ(read_parent("Plot2d.dat"),
            std::string(70, '*') + "\n*                           PLOT NO:   1                             *\n" +
                std::string(70, '*') + "\n       0       0      0.0      0.0      0.0      0.0\n"
                                       "    0    1        0.        0.    1    2\n");
  const std::string mesh = read_job("MeshFile.Mes");
  EXPECT_NE(mesh.find("      2    0    1    1    1    1    1    1  0.100000E+01  0.000000E+00\n"), std::string::npos) << mesh;
  EXPECT_NE(read_parent("STRENGTH").find("   MODELNO =            1"), std::string::npos);

  // The solver's walk: every block to the closing record, PROPS as read.
  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a20.numnp, 4);
  ASSERT_EQ(m.props.count(1), 1u);
  const auto& w = m.props.at(1);
  EXPECT_EQ(w[1], 1.0f);
  EXPECT_EQ(w[2], 1.0f);                  // class 1
  EXPECT_NEAR(w[32], 833.33f, 0.01f);     // K = E / (3 (1 - 2 nu)), printed to 5 digits
  EXPECT_NEAR(w[33], 384.62f, 0.01f);     // G = E / (2 (1 + nu))
  EXPECT_EQ(w[12], 0.0f);                 // P1, the porosity
  EXPECT_NEAR(w[14], 90.0f, 1e-3f);       // B5 P2: 5 x 18
  EXPECT_NEAR(w[15], 9.1743f, 1e-4f);     // B5 P2 / P3: 90 / 9.81
  EXPECT_EQ(w[16], 4.0f);                 // B4
  EXPECT_EQ(m.jnte, (std::vector<int>{4, 1, 2, 3}));
  ASSERT_EQ(m.cnf.records.size(), 1u);
  EXPECT_EQ(m.cnf.records[0].node, 1);  // node 2 under its new number
  EXPECT_EQ(m.cnf.values[0], (std::vector<float>{0.0f, 1.0f, 1.0f}));
}

TEST_F(Mepro2dTest, IdmalZeroAndOneGiveTheSameFiles) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  const char* files[] = {"GV2DIP.DAT", "MidNode.dat", "INDEX.DAT", "TAPE91.TMP", "ELTYPE.DAT", "PLTXYI.DAT", "MeshFile.Mes"};
  std::vector<std::string> out[3];
  const int idmal[3] = {0, 1, 7};  // a value other than 0 and 1 counts as 1
  use_deck("twoquads");
  const std::vector<std::string> deck = check();
  for (int i = 0; i < 3; ++i) {
    set_idmal(idmal[i]);
    write_job("MESSAGE.TMP", join(deck));
    const RunResult r = prep();
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(" IDMAL =   " + std::to_string(idmal[i] == 0 ? 0 : 1)), std::string::npos) << r.out;
    for (const char* f : files) out[i].push_back(read_job(f));
  }
  for (std::size_t k = 0; k < std::size(files); ++k) {
    EXPECT_EQ(out[0][k], out[1][k]) << files[k];
    EXPECT_EQ(out[1][k], out[2][k]) << files[k];
  }
}

TEST_F(Mepro2dTest, MidsideNodesOfTwoQuadsShareTheirEdge) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("twoquads");
  check();
  ASSERT_EQ(prep().exit_status, 0);
  // Checked by hand: edges in element order, then edge order; each node at
  // the middle of its edge, fixed where both end nodes are (node 1 is fixed
  // in every direction, node 2 in all but X, node 3 in all but Y).
  EXPECT_EQ(read_job("MidNode.dat"),
            "           7\n"
            "     7  0  1  1  1  1  1  1  0.5000000E+00  0.0000000E+00      1     2\n"
            "     8  0  0  1  1  1  1  1  0.1000000E+01  0.5000000E+00      2     3\n"
            "     9  0  0  1  1  1  1  1  0.5000000E+00  0.1000000E+01      3     4\n"
            "    10  1  0  1  1  1  1  1  0.0000000E+00  0.5000000E+00      1     4\n"
            "    11  0  1  1  1  1  1  1  0.1500000E+01  0.0000000E+00      2     5\n"
            "    12  0  1  1  1  1  1  1  0.2000000E+01  0.5000000E+00      5     6\n"
            "    13  0  0  1  1  1  1  1  0.1500000E+01  0.1000000E+01      3     6\n"
            "           2\n"
            "    1     7     8     9    10\n"
            "    2    11    12    13     8\n");
  EXPECT_EQ(read_job("TAPE91.TMP"), "      1      7      8      9     10\n      2     11     12     13      8\n");
  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a20.numnp, 13);
  EXPECT_EQ(m.a6.numnp0, 6);
  ASSERT_EQ(m.continuum.size(), 2u);
  // The shared edge 2-3 has one node, under its new number, in both.
  const auto& j = m.jnte;
  EXPECT_EQ(m.continuum[0].nodes[5], j[8 - 1]);
  EXPECT_EQ(m.continuum[1].nodes[7], j[8 - 1]);
  // Every node sits where its number says: the mid-side nodes at the middle.
  std::vector<gv2dip_walk::NodeRow> byold(14);
  for (int n = 1; n <= 13; ++n)
    for (const auto& r : m.nodes)
      if (r.n == j[static_cast<std::size_t>(n - 1)]) byold[static_cast<std::size_t>(n)] = r;
  EXPECT_EQ(byold[12].x, 2.0);
  EXPECT_EQ(byold[12].y, 0.5);
}

TEST_F(Mepro2dTest, RenumberingOffWritesTheSameModelUnderTheUsersNumbers) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("twoquads");
  const std::vector<std::string> deck = check();
  ASSERT_EQ(prep().exit_status, 0);
  const gv2dip_walk::Model on = walk();
  ASSERT_EQ(on.a5.ijnte, 1);
  write_kvdata("DEBUG/Mepro_2D.dat", "0 0 1\n");  // third value 1: keep the numbers
  write_job("MESSAGE.TMP", join(deck));
  ASSERT_EQ(prep().exit_status, 0);
  const gv2dip_walk::Model off = walk();
  EXPECT_EQ(off.a5.ijnte, 0);
  EXPECT_TRUE(off.jnte.empty());
  ASSERT_EQ(on.nodes.size(), off.nodes.size());
  // Node n of the plain file is node jnte[n] of the renumbered one, and the
  // elements and loads name the same nodes through that map.
  for (const auto& r : off.nodes) {
    const int k = on.jnte[static_cast<std::size_t>(r.n - 1)];
    const auto it = std::find_if(on.nodes.begin(), on.nodes.end(), [&](const auto& q) { return q.n == k; });
    ASSERT_NE(it, on.nodes.end());
    EXPECT_EQ(it->codes, r.codes) << "node " << r.n;
    EXPECT_EQ(it->x, r.x);
    EXPECT_EQ(it->y, r.y);
  }
  for (std::size_t e = 0; e < off.continuum.size(); ++e)
    for (std::size_t s = 0; s < 8; ++s) {
      const int n = off.continuum[e].nodes[s];
      EXPECT_EQ(on.continuum[e].nodes[s], n == 0 ? 0 : on.jnte[static_cast<std::size_t>(n - 1)]);
    }
  EXPECT_EQ(on.cnf.records[0].node, on.jnte[static_cast<std::size_t>(off.cnf.records[0].node - 1)]);
}

TEST_F(Mepro2dTest, NodeLimitsStopWith301) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  struct Case {
    const char* deck;
    const char* count;
    const char* line;
  };
  for (const Case c : {Case{"quad", "99991", " MAX. NUMBER OF NODES IS LIMITED TO 99990"},
                       Case{"twoquads", "33331", " MAX. NUMBER OF NODES IS LIMITED TO 33330"}}) {
    SCOPED_TRACE(c.deck);
    use_deck(c.deck);
    std::vector<std::string> d = check();
    const std::size_t at = find_line(d, c.deck == std::string("quad") ? "    4" : "    6");
    d[at] = std::string("") + " " + c.count;  // card 4.1
    write_job("MESSAGE.TMP", join(d));
    expect_input_error(prep(), 301, {"************* ERROR IN THE USER INPUT **************", c.line});
  }
  // 99,990 nodes (all fixed, in no element) pass the limit.
  use_deck("quad");
  std::vector<std::string> d = check();
  const std::size_t at = find_line(d, "    4");
  d[at] = "99990";
  std::vector<std::string> nodes;
  for (int n = 5; n <= 99990; ++n) nodes.push_back(std::to_string(n) + " 1 1 1 1 1 1 1 0.0 0.0");
  d.insert(d.begin() + static_cast<std::ptrdiff_t>(at) + 6, nodes.begin(), nodes.end());
  write_job("MESSAGE.TMP", join(d));
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, 0) << r.out.substr(0, 2000) << r.err;
  EXPECT_EQ(walk().a20.numnp, 99990);
}

TEST_F(Mepro2dTest, InputErrorsStopWith100OrTheirCode) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  const std::size_t model = find_line(deck, "    1  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00");
  const std::size_t props = find_line(deck, "Soil") + 1;
  const std::size_t elastic = model + 1;
  const std::size_t tract = find_line(deck, "    0     0", model);
  struct Case {
    const char* name;
    std::size_t line;
    std::string text;
    int code;
    std::vector<std::string> message;
  };
  const std::string banner = "************* ERROR IN THE USER INPUT **************";
  const Case cases[] = {
      {"model 13", model, "   13  0.0 0.0 0.0 0.0 0.0", 100, {banner, " MODELNO =           13  IS NOT IMPLEMENTED "}},
      {"P3 = 0", props, " 18.0 0.0 0.0 0.0 0.0 1.0", 100,
       {banner, " ERROR IN CARD GROUP 5.3.2.2 OF MATERIAL SET    1", " THE THIRD VALUE (P3) MUST NOT BE 0 "}},
      {"nu = 0.5", elastic, " 1000.0 0.5", 100,
       {banner, " ERROR IN CARD GROUP 5.3.2.4.1 OF MATERIAL SET    1", " POISSON RATIO OF 0.5 OR -1 IS NOT ALLOWED "}},
      {"3001 tractions", tract, "    2     0\n    1 1 1 1 0.0 0.0 0.0\n -3001 1 1 1 0.0 0.0 0.0", 501,
       {banner, " ERROR IN CARD GROUP 5.7 ", " NUMEST =  3001 is above 3000 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> d = deck;
    d[c.line] = c.text;
    write_job("MESSAGE.TMP", join(d));
    expect_input_error(prep(), c.code, c.message);
    EXPECT_EQ(read_job("GV2DIP.DAT").substr(0, 54), " " + banner + "\n");
  }
}

TEST_F(Mepro2dTest, MeshOnlyRunWritesPlotMeshAndStatus2) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  std::vector<std::string> d = check();
  d[0] = "    2     1     0     0";  // IBATCH 2
  write_job("MESSAGE.TMP", join(d));
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(1)) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 2);
  EXPECT_FALSE(fs::exists(job / "MESSAGE.INP"));
  EXPECT_FALSE(fs::exists(job / "MeshFile.Mes"));
  EXPECT_EQ(read_job("GV2DIP.DAT"), "");
  const std::string mesh = read_job("PlotMesh.Mes");
  EXPECT_EQ(mesh.substr(mesh.size() - 14), "     0\n     0\n");
}

TEST_F(Mepro2dTest, DebugCardWithOneValueStopsWith300) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  check();
  write_kvdata("DEBUG/Mepro_2D.dat", "1\n");
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(300)) << r.out;
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  const std::vector<std::string> m = message_lines();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[0].substr(0, 53), " ************* ERROR IN THE USER INPUT **************");
  EXPECT_EQ(m[1].rfind(" Card Group No: 1.0         requires     3 data entry", 0), 0u) << m[1];
}

TEST_F(Mepro2dTest, BaseAccelerationBecomesAPrescribedVelocity) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  std::vector<std::string> d = deck;
  // Card group 9.5 as the checker writes it: the head, one record (switch
  // 1, IDOF 1, history 1, factor 1.0), IFACC NHACC, the table head (3
  // points, no times, step 0.5) and the accelerations 0, 2, 2.
  const std::size_t at = find_line(d, "    0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00");
  d[at] = "    1     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
          "    1     1     1  0.10000E+01\n    0     1\n    3     0  0.50000E+00  0.00000E+00  0.10000E+01\n"
          " 0.0000000E+00  0.2000000E+01  0.2000000E+01";
  write_job("MESSAGE.TMP", join(d));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a6.nacc, 0);
  EXPECT_EQ(m.a7.ibacc, 0);
  EXPECT_EQ(m.a7.ivelb, 1);
  ASSERT_EQ(m.vel.values.size(), 1u);
  // Trapezoidal rule with the step 0.5: v = 0, 0.5, 1.5.
  EXPECT_EQ(m.vel.values[0], (std::vector<float>{0.0f, 0.5f, 1.5f}));
  // The record's first value (here also the switch) is its node: node 1
  // under its new number, as the solver looks its equation up by it.
  EXPECT_EQ(m.vel.records[0].node, m.jnte[0]);
  EXPECT_EQ(m.vel.records[0].idof, 1);
  EXPECT_EQ(m.vel.records[0].lhno, 1);
  // LACC.dat lists the base-acceleration record under the user's numbers.
  EXPECT_NE(read_job("LACC.dat").find("    1      1      1   0.10000E+01"), std::string::npos) << read_job("LACC.dat");

  // With a time line (modes 1 and 2) the rule steps by the times 0, 0.5,
  // 1.5: v = 0, 0.5, 2.5; a mode without times is refused.
  struct Mode {
    int itacc;
    std::vector<float> v;
  } modes[] = {{1, {0.0f, 0.5f, 2.5f}}, {2, {0.0f, 0.5f, 2.5f}}, {3, {}}};
  for (const Mode& c : modes) {
    SCOPED_TRACE(c.itacc);
    std::vector<std::string> e = deck;
    const std::size_t k = find_line(e, "    0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00");
    e[k] = "    1     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
           "    1     1     1  0.10000E+01\n    0     1\n    3     " + std::to_string(c.itacc) +
           "  0.50000E+00  0.00000E+00  0.10000E+01\n" +
           (c.itacc == 3 ? "" : " 0.0000000E+00  0.5000000E+00  0.1500000E+01\n") +
           " 0.0000000E+00  0.2000000E+01  0.2000000E+01";
    write_job("MESSAGE.TMP", join(e));
    const RunResult rm = prep();
    if (c.v.empty()) {
      expect_input_error(rm, 100, {"************* ERROR IN THE USER INPUT **************", " ERROR IN CARD 9.5 ",
                                   " ITACC 3 IS OUTSIDE 0 TO 2 "});
      continue;
    }
    ASSERT_EQ(rm.exit_status, 0) << rm.out << rm.err;
    const gv2dip_walk::Model w = walk();
    ASSERT_EQ(w.vel.values.size(), 1u);
    EXPECT_EQ(w.vel.values[0], c.v);
  }
}

// Converted records name nodes: a later record with node 0 or one above the
// mesh is refused as a 9.3 record would be; without the conversion the
// node value is not used and passes.
TEST_F(Mepro2dTest, ConvertedBaseAccelerationRecordsNameNodes) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  const std::size_t at = find_line(deck, "    0     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00");
  const std::string banner = "************* ERROR IN THE USER INPUT **************";
  struct Case {
    const char* first;
    const char* second;
    int code;
  } cases[] = {{"    1", "    0", 100}, {"    2", "    5", 100}, {"    0", "    0", 0}, {"   -1", "    9", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    std::vector<std::string> d = deck;
    d[at] = std::string("    2     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n") + c.first +
            "     1     1  0.10000E+01\n" + c.second +
            "     2     1  0.10000E+01\n    0     1\n    3     0  0.50000E+00  0.00000E+00  0.10000E+01\n"
            " 0.0000000E+00  0.2000000E+01  0.2000000E+01";
    write_job("MESSAGE.TMP", join(d));
    const RunResult r = prep();
    if (c.code == 0) {
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
      const gv2dip_walk::Model m = walk();
      EXPECT_EQ(m.a7.ivelb, 0);
      EXPECT_EQ(m.a7.ibacc, 2);
    } else {
      const std::string node = std::string(c.second).substr(4);
      expect_input_error(r, 100, {banner, " ERROR IN CARD 9.5 ", " NODE NUMBER " + node + " IS OUTSIDE 1 TO 4 "});
    }
  }
}

TEST_F(Mepro2dTest, PlotErrorsLeaveOnlyTheErrorBlockInTheSolverInput) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  // NPTYPE 8 on card 11.1 (a fixture: the checker refuses it itself).
  std::vector<std::string> d = deck;
  d[d.size() - 2] = "    8";
  write_job("MESSAGE.TMP", join(d));
  expect_input_error(prep(), 100, {"************ ERROR IN THE USER INPUT *************", " NPTYPE =           8  IS NOT AVAILABLE"});
  EXPECT_EQ(read_job("GV2DIP.DAT"),
            " ************ ERROR IN THE USER INPUT *************\n  NPTYPE =           8  IS NOT AVAILABLE\n");
  EXPECT_FALSE(fs::exists(job / "PLT3DI.DAT"));
  // A negative NPTYPE ends the list, as the checker reads it.
  d = deck;
  d[d.size() - 2] = "   -1";
  write_job("MESSAGE.TMP", join(d));
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(read_job("GV2DIP.DAT"), read_file(kDecks / "quad/expected/GV2DIP.DAT"));
}

TEST_F(Mepro2dTest, DeckCutShortIsRefused) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  std::vector<std::string> d = check();
  d.pop_back();  // no closing record of group 12
  d.back() = " 0.5000000E+00  0.1000000E+01";
  write_job("MESSAGE.TMP", join(d));
  write_kvdata("MEPRO.DAT", " 0\n");
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  EXPECT_NE((r.out + r.err).find("without the checker's closing record"), std::string::npos) << r.out << r.err;
}

TEST_F(Mepro2dTest, HelpTouchesNoFile) {
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  const RunResult r = run_command(program("Mepro2Di"), {"--help"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.out.find("Usage: Mepro2Di"), std::string::npos);
  EXPECT_FALSE(fs::exists(kvdata / "MEPRO.DAT"));
}

// A post file of four PLOT-2D requests, checked by Rgruv2D into card group
// 11: a mesh plot, a principal stress plot at two times of which one is an
// output time, a deformed shape at time 0.0 (not checked against the output
// times) and a stress-state contour.
const char* kPlotsPost =
    "1\nMesh title\n1\n1\n1\n1 2 0 1\n"
    "2\nStress title\n1\n2 0\n0.5 0.7\n0 0 0 0 0\n0\n"
    "3\nShape title\n1\n1 0\n0.0\n1 4\n10 2 6 0 1\n0 0\n"
    "6\nContour title\n2\n1 0\n1.0\n29\n0.0 0 0 1 0.0 0.0\n0\n0\n"
    "0\n0\n";

TEST_F(Mepro2dTest, PlotRequestsAreNumberedAndWrittenPerSnapshotTime) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  write_parent("QUAD.POS", kPlotsPost);
  check();
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string plot = read_parent("Plot2d.dat");
  const auto lines = lines_of(plot);
  auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  // Four requests (the stress time 0.7 matches no output time) and the
  // closing block under number 5.
  EXPECT_TRUE(has("*                           PLOT NO:   5                             *"));
  EXPECT_FALSE(has("*                           PLOT NO:   6                             *"));
  EXPECT_EQ(lines.back(), "    0    1        0.        0.    1    2");
  // Mesh: IMODE 1 gives plot kind 0; the group (1, 2, 0, 1) is element 1 with -2.
  EXPECT_TRUE(has("      0      4      1      1      1      1      3"));
  EXPECT_TRUE(has("      1     -2"));
  EXPECT_TRUE(has("  FINITE ELEMENT MESH "));
  // Stress at 0.5 only; IUNIT 1: the time line ends after the time.
  EXPECT_TRUE(has("    2    1  0.50000E+00  0.00000E+00    1    2"));
  EXPECT_FALSE(has("    2    1  0.70000E+00  0.00000E+00    1    2"));
  EXPECT_TRUE(has(" At Time =  0.5000E+00"));
  // Deformed shape: line card (1, 4) and (10, 2, 6, 0, 1).
  EXPECT_TRUE(has("      1      1      4"));
  EXPECT_TRUE(has("     10      2      5      0      1"));
  // Stress state (NCTS 29) with IUNIT 2: kind 39, the stress-unit pair and
  // the compression legend, the text block opened for IENL 1.
  EXPECT_TRUE(has("     39      4      1      1      1      1      3"));
  EXPECT_NE(plot.find("    8\n(Kg/cm2)\n"), std::string::npos);
  EXPECT_TRUE(has(" COMPRESSION"));
  EXPECT_TRUE(has("       .00      6.00          "));
  EXPECT_TRUE(has(" Stress State on P-Q and Octahedral Plane "));
  // The mesh, shape and contour requests end their text block with the
  // title, then the plot frame (block 6); the stress request has it after
  // block 9.
  const std::string frame = "    6\n      0.00      0.00      7.00      7.00\n";
  for (std::string title : {"Mesh title", "Shape title", "Contour title"}) {
    title.resize(80, ' ');
    EXPECT_NE(plot.find("\n" + title + "\n" + frame), std::string::npos) << title;
  }
  EXPECT_NE(plot.find("    9\n      5.05      1.50\n" + frame), std::string::npos);
  std::size_t frames = 0;
  for (std::size_t at = plot.find(frame); at != std::string::npos; at = plot.find(frame, at + 1)) ++frames;
  EXPECT_EQ(frames, 4u);
  EXPECT_EQ(read_job("PLT3DI.DAT"), "    3     4     1     0     0     1     0     0     1     1     2     2\n");
  // The solver input is whole again after the requests.
  EXPECT_EQ(read_job("GV2DIP.DAT"), read_file(kDecks / "quad/expected/GV2DIP.DAT"));
}

TEST_F(Mepro2dTest, SnapshotTimesWithoutAnOutputTimeStopAfterTheSolverInput) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  write_parent("QUAD.POS", "2\nStress title\n1\n1 0\n0.7\n0 0 0 0 0\n0\n0\n0\n");
  check();
  expect_input_error(prep(), 100,
                     {"************* ERROR IN THE USER INPUT **************", " CHECK CARD NO 10    !!! ",
                      " THERE IS NO MATCHING TIMES "});
  EXPECT_EQ(read_job("GV2DIP.DAT"),
            " ************* ERROR IN THE USER INPUT **************\n  CHECK CARD NO 10    !!! \n"
            "  THERE IS NO MATCHING TIMES \n");
}

// A beam and a truss after the quadrilateral (a MESSAGE.TMP fixture of card
// groups 6 and 7 in the records the pre-processor reads): a rectangular
// section of type 2 (h 0.6, b 0.3, IBFORM 0) and a truss set without strength
// or slip records; then a beam result plot of the range 2 to 2 with the
// extra node list 1, -2, 3, and a truss stress plot.
TEST_F(Mepro2dTest, BeamAndTrussRecordsAndTheirPlots) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::string beam_plot =
      "    4\nBeam title\n    1\n    1  0.00000E+00\n 0.10000E+01\n    1\n    1\n    0\n    2     2\n    3\n    1    -2     3\n"
      "    5\nTruss title\n    1\n    1  0.00000E+00\n 0.10000E+01\n    2\n    1\n    0\n    3     3\n    0\n";
  std::vector<std::string> d = check(beam_plot + "    0\n    0\n");
  const std::size_t model = find_line(d, "    1  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00");
  const std::size_t tract = find_line(d, "    0     0", model);
  ASSERT_EQ(d[tract + 1], "    0");
  ASSERT_EQ(d[tract + 2], "    0");
  d[tract + 1] =
      "    1\n    0     0     0\n 0.30000E+05  0.20000E+00\n 0.20000E+06  0.30000E+00\n 0.20000E+06  0.30000E+00\n"
      "    1\n    1 0 0 2 4 0 2.0 0.0 0.0 0.05 1.0E+30 1.0E+30\n 0.60000E+00  0.30000E+00\n    2     3     4     1     0";
  d[tract + 2] = "    1\n    1\n    1\n    1 0.0 0.0\n 0.1 0.0 0.0 200000.0 0.0 0.0\n    3     1     3     1     0     0     0";
  write_job("MESSAGE.TMP", join(d));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a6.nbeam, 1);
  EXPECT_EQ(m.a5.ntruss, 1);
  EXPECT_EQ(m.beams, (std::vector<int>{2}));
  EXPECT_EQ(m.trusses, (std::vector<int>{3}));
  EXPECT_EQ(read_job("ELTYPE.DAT"), " 1\n 2\n 3\n");
  // A9: IBFORM 0 with NBLT 0 is written as section option 3; BPOINT(0)
  // gives 3 stations, rule 0; three materials, one section.
  EXPECT_EQ(m.a9, (records::gv2dip::BeamOptions{0, 3, 0, 0, 3, 3, 1}));
  const std::string gv = read_job("GV2DIP.DAT");
  // B3: the rectangle's part (0.6 x 0.3, U = 0.3) and V7 / (h b) = 2 / 0.18.
  EXPECT_NE(gv.find(" 0.11111E+02  0.30000E+00  0.60000E+00  0.30000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"),
            std::string::npos)
      << gv;
  // IBFORM 0: five bar pairs of zeros for the section.
  EXPECT_NE(gv.find("    5\n  0.0000E+00  0.0000E+00\n"), std::string::npos);
  const std::string plot = read_parent("Plot2d.dat");
  // Polylines: the range 2..2 gives I(2), J(2) = 3, 4 (renumbered nodes are
  // not used here: the plot names the user's nodes); the extra list gives
  // 1 and 2, 3.
  EXPECT_NE(plot.find("    3    0    0\n      2\n      3      4\n    3    0    0\n      1\n      1\n    3    0    0\n      2\n      2      3\n    0    0    0\n"),
            std::string::npos)
      << plot;
  EXPECT_NE(plot.find("  BENDING MOMENT \n"), std::string::npos);
  // The truss kind 2 is the beam kind 4: axial stress, block-2 record NB, 0, 2, 4, groups.
  EXPECT_NE(plot.find("  AXIAL STRESS \n"), std::string::npos);
  EXPECT_NE(plot.find("      1      0      2      4      1\n"), std::string::npos);
}

// Edits of the quad deck's checked records (1-based line numbers of its
// MESSAGE.TMP; an empty text removes the line), as the checker writes them.
struct Edit {
  std::size_t line;
  const char* text;
};
std::vector<std::string> edited(std::vector<std::string> d, std::initializer_list<Edit> edits) {
  std::vector<Edit> e(edits);
  std::sort(e.begin(), e.end(), [](const Edit& a, const Edit& b) { return a.line > b.line; });
  for (const Edit& x : e) {
    if (std::string(x.text).empty())
      d.erase(d.begin() + static_cast<std::ptrdiff_t>(x.line - 1));
    else
      d[x.line - 1] = x.text;
  }
  return d;
}

// The beam and truss groups of the quad deck's MESSAGE.TMP (lines 30 and
// 31): BEAMS beam cards "NEL I J MSEC NODEK" after a one-section type-2
// table, TRUSSES truss cards "NEL I J MATT NODEK NELPI NELPJ" after one set.
std::string beam_group(const std::vector<std::string>& beams) {
  if (beams.empty()) return "    0";
  std::string g = "    " + std::to_string(beams.size()) +
                  "\n    0     0     0\n 0.30000E+05  0.20000E+00\n 0.20000E+06  0.30000E+00\n 0.20000E+06  0.30000E+00\n"
                  "    1\n    1 0 0 2 4 0 2.0 0.0 0.0 0.05 1.0E+30 1.0E+30\n 0.60000E+00  0.30000E+00";
  for (const auto& b : beams) g += "\n" + b;
  return g;
}
std::string truss_group(const std::vector<std::string>& trusses) {
  if (trusses.empty()) return "    0";
  std::string g = "    " + std::to_string(trusses.size()) + "\n    1\n    1\n    1 0.0 0.0\n 0.1 0.0 0.0 200000.0 0.0 0.0";
  for (const auto& t : trusses) g += "\n" + t;
  return g;
}

// Element numbers form one sequence: the continuum range ends below the
// first beam (or truss), the beam range below the first truss, the truss
// range at the last truss; every number without a card, or with a negative
// one, is a placeholder written as its negated number and zeros, in
// INDEX.DAT and in the mesh file. A model without continuum elements has no
// continuum block in the mesh file.
TEST_F(Mepro2dTest, ElementRangesPlaceholdersAndTheMeshFile) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  const std::string zeros9 = "      0      0      0      0      0      0      0      0    0";
  struct Case {
    const char* name;
    bool continuum;  // the deck's quadrilateral 1
    std::vector<std::string> beams, trusses;
    int ncont, nbeam, ntruss;
    std::string index, mesh_elements;
  } cases[] = {
      {"beams 3 and -4, truss 6", true, {"    3     3     4     1     0", "   -4     1     2     1     0"},
       {"    6     1     3     1     0     0     0"}, 2, 3, 1,
       "      1      1      2      3      4      0      0      0      0    1\n     -2" + zeros9 + "\n"
       "      3      3      4      4      3      0      0      0      0    1\n     -4" + zeros9 + "\n     -5" + zeros9 +
           "\n      6      1      3      3      1      0      0      0      0    1\n",
       "    ELEMENT INDEX \n"
       "    NEL     I1     I2     I3     I4     M5     M6     M7     M8 MATC   KS   KF INTR INTS   TBJWL\n"
       "      1      1      2      3      4      0      0      0      0    1    0    1    2    2  0.0000E+00\n"
       "     -2      0      0      0      0      0      0      0      0    0    0    0    0    0  0.0000E+00\n"
       "     BEAM ELEMENT INDEX  \n     NEL     I      J     MSEC    NODEK \n"
       "      3      3      4      1      0\n     -4      0      0      0      0\n     -5      0      0      0      0\n"
       "     TRUSS ELEMENT INDEX \n     NEL     I      J     MATT    NODEK \n      6      1      3      1      0\n"
       "     0\n     0\n"},
      {"only truss 3", false, {}, {"    3     1     3     1     0     0     0"}, 0, 0, 3,
       "     -1" + zeros9 + "\n     -2" + zeros9 + "\n      3      1      3      3      1      0      0      0      0    1\n",
       "     TRUSS ELEMENT INDEX \n     NEL     I      J     MATT    NODEK \n"
       "     -1      0      0      0      0\n     -2      0      0      0      0\n      3      1      3      1      0\n"
       "     0\n     0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> d = deck;
    d[29] = beam_group(c.beams);
    d[30] = truss_group(c.trusses);
    if (!c.continuum) d.erase(d.begin() + 14, d.begin() + 29), d.insert(d.begin() + 14, "    0");
    write_job("MESSAGE.TMP", join(d));
    const RunResult r = prep();
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const gv2dip_walk::Model m = walk();
    EXPECT_EQ(m.a20.ncont, c.ncont);
    EXPECT_EQ(m.a6.nbeam, c.nbeam);
    EXPECT_EQ(m.a5.ntruss, c.ntruss);
    EXPECT_EQ(read_job("INDEX.DAT"), c.index);
    // The element blocks after the last node record.
    const std::string mesh = read_job("MeshFile.Mes");
    const std::size_t at = mesh.find("\n      4 ") + 1;
    EXPECT_EQ(mesh.substr(mesh.find('\n', at) + 1), c.mesh_elements) << mesh;
  }
  // The element limit of 99,990: counted at the beam and truss counts, and
  // met by the ranges (a truss numbered 99,990 after one quadrilateral).
  for (const auto& [line, text] : {std::pair{29, "99990"}, std::pair{30, "99990"}}) {
    std::vector<std::string> d = deck;
    d[static_cast<std::size_t>(line)] = text;
    write_job("MESSAGE.TMP", join(d));
    expect_input_error(prep(), 100,
                       {"************* ERROR IN THE USER INPUT **************",
                        " Max. total number of elements is limited to 99990 "});
  }
  std::vector<std::string> d = deck;
  d[30] = truss_group({"99990     1     3     1     0     0     0"});
  write_job("MESSAGE.TMP", join(d));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out.substr(0, 2000) << r.err;
  EXPECT_EQ(walk().a20.ncont, 99989);
  EXPECT_EQ(walk().a5.ntruss, 1);
}

constexpr const char* kQuadElement = "      1     1     2     3     4     0     0     0     0     1     0     1     2     2  0.00000E+00";
constexpr const char* kJointSet = "   11  0.0 0.0 0.0 0.0 0.0";

TEST_F(Mepro2dTest, DeckIndicesAndDivisorsAreCheckedWhereTheyAreRead) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  ASSERT_EQ(deck[24], kQuadElement);
  struct Case {
    const char* name;
    std::initializer_list<Edit> edits;
    std::vector<std::string> message;
  };
  const std::string banner = "************* ERROR IN THE USER INPUT **************";
  const Case cases[] = {
      {"node number 0", {{9, "    0     1     1     1     1     1     1     1  0.0000000E+00  0.0000000E+00"}},
       {banner, " ERROR IN CARD 4.3 ", " NODE NUMBER 0 IS OUTSIDE 1 TO 99990 "}},
      {"element given twice",
       {{15, "    2"}, {25, "      1     1     2     3     4     0     0     0     0     1     0     1     2     2  0.00000E+00\n"
                           "      1     1     2     3     4     0     0     0     0     1     0     1     2     2  0.00000E+00"}},
       {banner, " ERROR IN CARD GROUP 5.4 ", " ELEMENT NUMBER 1 IS GIVEN TWICE "}},
      {"set 1001", {{18, " 1001     0"}}, {banner, " ERROR IN CARD 5.3.2.0 ", " MATERIAL SET NO 1001 IS OUTSIDE 1 TO 1000 "}},
      {"element of set 2 with one set",
       {{25, "      1     1     2     3     4     0     0     0     0     2     0     1     2     2  0.00000E+00"}},
       {banner, " ERROR IN CARD 5.4 ", " MATERIAL SET 2 IS OUTSIDE 1 TO 1 "}},
      {"tied node 9", {{14, "    1\n    1     9"}}, {banner, " ERROR IN CARD 4.5 ", " NODE NUMBER 9 IS OUTSIDE 1 TO 4 "}},
      {"joint KS 5",
       {{23, kJointSet}, {24, " 0.0\n 1.0 1.0 0.5 0.0"},
        {25, "      1     1     2     3     4     0     0     0     0     1     5     1     2     2  0.00000E+00"}},
       {banner, " ERROR IN CARD 5.4 ", " JOINT KS 5 IS OUTSIDE 1 TO 4 "}},
      {"joint of zero thickness",
       {{11, "    3     0     0     1     1     1     1     1  0.1000000E+01  0.0000000E+00"},
        {12, "    4     1     0     1     1     1     1     1  0.0000000E+00  0.0000000E+00"},
        {23, kJointSet}, {24, " 0.0\n 1.0 1.0 0.5 0.0"},
        {25, "      1     1     2     3     4     0     0     0     0     1     1     1     2     2  0.00000E+00"}},
       {banner, " ERROR IN CARD GROUP 5.4 ", " JOINT FACES 1-2 AND 4-3 ARE 0 APART "}},
      {"model 9 with cs = 0", {{23, "    9  0.0 0.0 0.0 0.0 0.0"}, {24, " 100.0 1.0 0.3 0.2 0.0 1.2 0.0\n    0\n    0"}},
       {banner, " ERROR IN CARD GROUP 5.3.2.4.9-1 OF MATERIAL SET    1", " THE FIFTH VALUE (CS) MUST NOT BE 0 "}},
      {"model 9 with p = 0 and g > 0", {{23, "    9  0.0 0.0 0.0 0.0 0.0"}, {24, " 0.0 1.0 0.3 0.2 0.02 1.2 5.0\n    0\n    0"}},
       {banner, " ERROR IN CARD GROUP 5.3.2.4.9-1 OF MATERIAL SET    1", " THE FIRST VALUE (P) MUST NOT BE 0 WITH G ABOVE 0 "}},
      {"continuum element beyond the ranges",
       {{25, "      3     1     2     3     4     0     0     0     0     1     0     1     2     2  0.00000E+00"},
        {30, "    1\n    0     0     0\n 0.3E+05 0.2\n 0.2E+06 0.3\n 0.2E+06 0.3\n    1\n"
             " 1 0 0 2 4 0 2.0 0.0 0.0 0.05 0.0 0.0\n 0.6 0.3\n    2     3     4     1     0"}},
       {banner, " ERROR IN THE ELEMENT NUMBERS ", " ELEMENT 3 LIES BEYOND THE RANGES 1 TO 2 "}},
      {"section height 0",
       {{30, "    1\n    0     0     0\n 0.3E+05 0.2\n 0.2E+06 0.3\n 0.2E+06 0.3\n    1\n"
             " 1 0 0 2 4 0 2.0 0.0 0.0 0.05 0.0 0.0\n 0.0 0.3\n    2     3     4     1     0"}},
       {banner, " ERROR IN CARD GROUP 6.3.2.2 ", " SECTION 1 HAS A SIZE OF 0 TO DIVIDE BY "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_job("MESSAGE.TMP", join(edited(deck, c.edits)));
    expect_input_error(prep(), 100, c.message);
  }
}

TEST_F(Mepro2dTest, SolverInputCountsEqualTheirBlocks) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  // An initial-stress switch of 2 counts as 1: ISTRIN 2 and the element's
  // four stresses follow the material block.
  write_job("MESSAGE.TMP", join(edited(deck, {{27, "    2\n 0.1E+01 0.2E+01 0.3E+01 0.4E+01"}})));
  ASSERT_EQ(prep().exit_status, 0);
  gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a4.istrin, 2);
  ASSERT_EQ(m.stresses.size(), 1u);
  EXPECT_EQ(m.stresses[0], (std::array<float, 4>{1, 2, 3, 4}));
  // NSTEP 99,999 without activity records: IREFRM = NSTEP + 1 = 100,000 does
  // not fit I5, and the record is written with wider fields.
  write_job("MESSAGE.TMP",
            join(edited(deck, {{5, "    99999 0.10000E+01    0    1    0 0.00000E+00    0    0  0.10000E+01"},
                               {32, "    0     0     0     0"},
                               {33, ""}})));
  ASSERT_EQ(prep().exit_status, 0);
  m = walk();
  EXPECT_EQ(m.a16.nstep, 99999);
  EXPECT_EQ(m.a16.irefrm, 100000);
  EXPECT_EQ(m.a5.nact, 0);
  // A negative initial-velocity count is written 0 and no block follows.
  write_job("MESSAGE.TMP", join(edited(deck, {{43, "   -3"}})));
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(walk().a5.ninvel, 0);
  // Node numbers 1, 2, 3, 5: NUMNP0 is the largest, so the solver sees no
  // mid-side nodes (NUMNP0 = NUMNP), and node 4 is fixed everywhere.
  write_job("MESSAGE.TMP",
            join(edited(deck, {{12, "    5     1     0     1     1     1     1     1  0.0000000E+00  0.1000000E+01"},
                               {25, "      1     1     2     3     5     0     0     0     0     1     0     1     2     2  0.00000E+00"}})));
  ASSERT_EQ(prep().exit_status, 0);
  m = walk();
  EXPECT_EQ(m.a6.numnp0, 5);
  EXPECT_EQ(m.a20.numnp, 5);
  const int node4 = m.jnte[3];
  for (const auto& r : m.nodes)
    if (r.n == node4) {
      EXPECT_EQ(r.codes, (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
    }
}

TEST_F(Mepro2dTest, JointFarFaceMovesToTheSetsThickness) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  // A joint (KS 1) of set thickness 0.01 whose faces 1-2 and 4-3 are 1.0
  // apart: ratio 0.01, so nodes 3 and 4 move to y = 0.01.
  write_job("MESSAGE.TMP",
            join(edited(deck, {{23, kJointSet}, {24, " 0.0\n 1.0 1.0 0.01 0.0"},
                               {25, "      1     1     2     3     4     0     0     0     0     1     1     1     2     2  0.00000E+00"}})));
  ASSERT_EQ(prep().exit_status, 0);
  const gv2dip_walk::Model m = walk();
  std::vector<double> y(5);
  for (int n = 1; n <= 4; ++n)
    for (const auto& r : m.nodes)
      if (r.n == m.jnte[static_cast<std::size_t>(n - 1)]) y[static_cast<std::size_t>(n)] = r.y;
  EXPECT_EQ(y[1], 0.0);
  EXPECT_EQ(y[2], 0.0);
  EXPECT_NEAR(y[3], 0.01, 1e-7);  // single precision, E14.7 in the file
  EXPECT_NEAR(y[4], 0.01, 1e-7);
  EXPECT_EQ(m.props.at(1)[34], 0.01f);  // |t|
  // MeshFile.Mes shows the moved nodes; the class-11 block is read as such.
  EXPECT_NE(read_job("MeshFile.Mes").find("      3    0    0    1    1    1    1    1  0.100000E+01  0.100000E-01"),
            std::string::npos);
  EXPECT_EQ(m.props.at(1)[2], 11.0f);
}

// Every model the 2D pre-processor maps, through PROPTB and back through the
// solver's class readers: the block of each class is read to its last
// record and the walk goes on to the closing record.
TEST_F(Mepro2dTest, EveryMaterialClassIsReadBackAsTheSolverReadsIt) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  // Card 4.2 with a reference pressure, which every set carries as word 19.
  const std::vector<std::string> deck = edited(check(), {{8, " 0.00000E+00  0.10132E+06"}});
  std::string user;
  for (int i = 0; i < 60; ++i) {
    if (i) user += '\n';
    user += " 1.5";
  }
  struct Case {
    int modelno, cls;
    std::string cards;
  };
  const Case cases[] = {
      {2, 3, " 1000.0 0.3\n 5.0"},
      {3, 3, " 1000.0 0.3\n 30.0 0.0 1.0 0.0 1000.0 100.0"},
      {4, 3, " 1000.0 0.3\n 1.0 1.0 1.0 1.0 0.0 1000.0 100.0"},
      {5, 3, " 1000.0 0.3\n    0\n 1 2 3 4 5 6 0 1\n    0     0\n    1\n 1.0 2.0\n    0"},
      {7, 5, " 1 2 3.0 4 5\n 1.0 2.0\n 1.0 2.0 3.0\n 1\n 1.0 2.0 3.0\n 1.0 2.0 3.0\n 1.0 2.0 3.0\n 1.0 2.0\n 1.0 2.0 3.0 4.0"},
      {8, 7, " 1000.0 0.3\n 1 2 3 4 5 6\n 1 2 3"},
      {9, 4, " 100.0 1.0 0.3 0.2 0.02 1.2 0.0\n    0\n    0"},
      {10, 2, " 1.0\n 1 2 3 4\n    0\n    0"},
      {12, 12, " 1 2 3 4 5 6\n    0\n    0"},
      {14, 14, user},
      {21, 21, " 0.5 0.0 0.0 100.0 1.0 0.0 0.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("MODELNO " + std::to_string(c.modelno));
    const std::string head = fio::iwrite("(I5,5(1X,E12.5))", c.modelno, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    write_job("MESSAGE.TMP", join(edited(deck, {{23, head.c_str()}, {24, c.cards.c_str()}})));
    const RunResult r = prep();
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const gv2dip_walk::Model m = walk();
    const auto& w = m.props.at(1);
    EXPECT_EQ(w[2], static_cast<float>(c.cls));
    EXPECT_EQ(w[19], 101320.0f);  // PATM of card 4.2
    if (c.modelno == 3) {
      EXPECT_NEAR(w[43], 1.2f, 1e-4f);    // 6 sin 30 / (3 - sin 30)
      EXPECT_NEAR(w[44], -1000.0f, 1e-2f);
    }
    if (c.modelno == 14) {
      EXPECT_EQ(w[100], 1.5f);
    }
    EXPECT_EQ(m.a20.nstres, c.modelno == 21 ? 110 : 30);
    EXPECT_EQ(m.a4.nsym, (c.modelno == 7 || c.modelno == 21) ? 1 : 0);
  }
}

// The common words of a set in simple and in detailed input (the tensor
// record after the record holding B6, inverted in the plane), a copied set
// (one head record) and the sets' lines in ..\STRENGTH. Set 1 is MODELNO 3
// (phi 30, c 0, T 0); set 2 copies it; P = (18, 2, 9.81, 0, 0, 1).
TEST_F(Mepro2dTest, MaterialBlockWordsCopiedSetsAndStrengthLines) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> base = edited(
      check(), {{17, "    2"},
                {20, " 0.18000E+02  0.20000E+01  0.98100E+01  0.00000E+00  0.00000E+00  0.10000E+01"},
                {23, "    3  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00"},
                {24, " 1000.0 0.3\n 30.0 0.0 1.0 0.0 1000.0 100.0\n    2     1"}});
  struct Input {
    const char* what;
    const char* s;        // card 5.3.2.3
    const char* records;  // what follows it
    std::map<int, float> words;
  } inputs[] = {
      {"simple", "    0", " 1.0 2.0 3.0 4.0 5.0 0.0 1.0 0.0",
       {{5, 0}, {6, 0}, {7, 1}, {8, 0}, {9, 0}, {10, 1}, {11, 0}, {12, 18}, {13, 1}, {14, 10}, {15, 10 / 9.81f},
        {16, 4}, {17, 1}, {18, 1}, {20, 0}, {21, 0}, {22, 6 / 9.81f}, {23, 2}, {24, 1}, {25, 1}, {26, 1}, {27, 1},
        {123, 0}, {124, 1}, {125, 1}, {126, 1}, {127, 0}, {128, 0}, {129, 0}}},
      {"detailed with a tensor", "    1",
       " 1 0.5 2.0 3.0 1.0 0.7 4.9\n 2.0 4.0 9.0 1.0 5.0 6.0\n 1 0.25 0.3 1.1 1.2 1.3 1.4\n 1 5.0 2.0 1.5 1.6 1.7 9.9",
       {{5, 4}, {6, 1}, {7, 0.5f}, {8, 2}, {9, 3}, {10, 0.7f}, {11, 1}, {12, 18}, {13, 1.5f}, {14, 4},
        {15, 4 / 9.81f}, {16, 5}, {17, 1.7f}, {18, 1.6f}, {21, 1}, {22, 0.6f / 9.81f}, {23, 0.25f}, {24, 1.1f},
        {25, 1.2f}, {26, 1.3f}, {27, 1.4f}, {123, 1}, {124, 4 / 7.0f}, {125, 2 / 7.0f}, {126, 0}, {127, -1 / 7.0f},
        {128, 0}, {129, 0}}},
  };
  for (const Input& in : inputs) {
    SCOPED_TRACE(in.what);
    write_job("MESSAGE.TMP", join(edited(base, {{21, in.s}, {22, in.records}})));
    const RunResult r = prep();
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const gv2dip_walk::Model m = walk();
    EXPECT_EQ(m.a20.nmatd, 2);
    EXPECT_EQ(m.copies, (std::vector<std::array<int, 2>>{{2, 1}}));
    ASSERT_EQ(m.props.count(2), 0u);  // a copy is its head record alone
    const auto& w = m.props.at(1);
    EXPECT_EQ(w[2], 3.0f);
    // Five digits written (E12.5).
    for (const auto& [word, v] : in.words)
      EXPECT_NEAR(w[static_cast<std::size_t>(word)], v, 5e-5f * std::max(1.0f, std::fabs(v))) << "word " << word;
  }
  // The strength lines after the header and NTNC: set 1 with its title,
  // class and the seven strength values; the copy with minus its source.
  const std::vector<std::string> st = lines_of(read_parent("STRENGTH"));
  ASSERT_EQ(st.size(), 30u + 1u + 10u + 2u);
  const std::pair<std::string, float> want[] = {
      {"NTNC =", 2},          {"MATNO =", 1},        {"MODELNO =", 3},       {"n (A1) =", 1},
      {"alpa (A2) =", 1000},  {"beta (A3) =", 1.2f}, {"kapa (A4) =", -1000}, {"K (A5) =", 1},
      {"Qpv (A6) =", 1e32f},  {"T =", 1e-10f},       {"MATNO =", 2},         {"MODELNO =", -1}};
  std::vector<std::string> rows(st.begin() + 30, st.end());
  EXPECT_EQ(rows[1].substr(0, 6), "* Soil");
  rows.erase(rows.begin() + 1);
  ASSERT_EQ(rows.size(), std::size(want));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const std::size_t eq = rows[k].find('=');
    ASSERT_NE(eq, std::string::npos) << rows[k];
    std::istringstream label(rows[k].substr(0, eq + 1));
    std::string text, word;
    while (label >> word) text += (text.empty() ? "" : " ") + word;
    EXPECT_EQ(text, want[k].first) << rows[k];
    const float v = std::stof(rows[k].substr(eq + 1));
    EXPECT_NEAR(v, want[k].second, 1e-4f * std::max(1.0f, std::fabs(want[k].second))) << rows[k];
  }
}

// Card group 4.4 with mid-side nodes: the changed codes of node 2 go into
// the node table, the codes of every mid-side node are derived again from
// its edge, and all nodes are written as the change block and into
// NewBcode.Tmp.
TEST_F(Mepro2dTest, CodeChangesReachTheMidsideNodesOfTheirEdges) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("twoquads");
  std::vector<std::string> d = check();
  const std::size_t at = find_line(d, "    0     0     0");  // card 4.4: NCHG, KCHG
  ASSERT_LT(at, d.size());
  d[at] = "    1     3     0\n    2     1     1     1     1     1     1     1";
  write_job("MESSAGE.TMP", join(d));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.changes.nchg, 13);
  EXPECT_EQ(m.changes.kchg, 3);
  ASSERT_EQ(m.change_records.size(), 13u);
  // New codes per user node: 2 is fixed everywhere now, so the mid-side
  // node 7 of edge 1-2 is too, and node 8 of edge 2-3 is free where node 3
  // is (X and Y).
  std::vector<std::array<int, 7>> codes(14);
  for (const auto& c : m.change_records)
    for (int n = 1; n <= 13; ++n)
      if (m.jnte[static_cast<std::size_t>(n - 1)] == c.n) codes[static_cast<std::size_t>(n)] = c.codes;
  EXPECT_EQ(codes[2], (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(codes[7], (std::array<int, 7>{1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(codes[8], (std::array<int, 7>{0, 0, 1, 1, 1, 1, 1}));
  const auto nb = lines_of(read_job("NewBcode.Tmp"));
  ASSERT_EQ(nb.size(), 14u);
  EXPECT_EQ(nb[0], "   13");
  EXPECT_EQ(nb[2], "     2  1  1  1  1  1  1  1");
  EXPECT_EQ(nb[8], "     8  0  0  1  1  1  1  1");
}

// Card 3.1 with a time-step table and both range lists, and a stage switch
// to analysis code 4 at cycle 5 (records of cards 3.1.1 to 3.3.2 as the
// pre-processor reads them).
TEST_F(Mepro2dTest, TimeStepTableRangesAndStageReachTheControlRecords) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  write_job("MESSAGE.TMP",
            join(edited(deck, {{5, "        4 0.10000E+01    1    1    0 0.00000E+00    1    1  0.10000E+01\n"
                                   "    0\n 0.0 0.0\n 0.5\n    1\n 1.0 2.0\n    1\n 1.0 3.0 2.0"},
                               {6, "    5\n    4  0.20000E+00\n 1.0 0.25 0.5 0.0 0.0 0.0 0.0 0.0 2"}})));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const gv2dip_walk::Model m = walk();  // A14 to A19 are read as the solver reads them
  EXPECT_EQ(m.a5.iswcyc, 5);
  EXPECT_EQ(m.a6.ntstep, 1);
  EXPECT_EQ(m.a6.irngop, 1);
  EXPECT_EQ(m.a6.krngop, 1);
  const std::string gv = read_job("GV2DIP.DAT");
  // Stage: analysis code 4 is written 3 with NSYM 2 and IREFRM 1.
  EXPECT_NE(gv.find("\n    1     3     2  0.20000E+00\n"), std::string::npos) << gv;
  EXPECT_NE(gv.find("\n    0\n 0.00000E+00  0.00000E+00  0.50000E+00  0.00000E+00\n    0\n    1\n 0.10000E+01  0.20000E+01\n"
                    "    1\n 0.10000E+01  0.30000E+01  0.20000E+01\n"),
            std::string::npos)
      << gv;
}

// A truss embedded in the quadrilateral (parent element 1 at its node I; a
// MESSAGE.TMP fixture of card group 7: the checker on main refuses embedded
// trusses for now): the renumbering connects it with the parent's nodes and
// T5 carries the parent's nodes under their new numbers, T6 a parent of 0.
TEST_F(Mepro2dTest, EmbeddedTrussCarriesItsParentsNodes) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  write_job("MESSAGE.TMP",
            join(edited(deck, {{31, "    1\n    1\n    1\n    1 0.0 0.0\n 0.1 0.0 0.0 200000.0 0.0 0.0\n"
                                    "    2     2     4     1     0     1     0"}})));
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const gv2dip_walk::Model m = walk();
  ASSERT_EQ(m.trusses, (std::vector<int>{2}));
  const auto& j = m.jnte;
  const std::string t5 = fio::iwrite("(10(1X,I6))", 1, j[0], j[1], j[2], j[3], 0, 0, 0, 0);
  const std::string gv = read_job("GV2DIP.DAT");
  EXPECT_NE(gv.find("\n" + t5 + "\n      0      0      0      0      0      0      0      0      0\n"), std::string::npos) << gv;
  EXPECT_EQ(read_job("INDEX.DAT").substr(69), "      2      2      4      4      2      1      0      0      0    1\n");
}

// Card group 5.7: one record by material set 1 and one by element 1 give
// two rows of element 1 in input order; ELSUR.DAT lists them and the
// element's TBJWL is the position of its first row.
TEST_F(Mepro2dTest, SurfaceTractionsByMaterialAndByElement) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  write_job("MESSAGE.TMP", join(edited(deck, {{29, "    2     1\n    1 1 2 3 1.0 2.0 3.0\n    1 4 5 6 -1.0 0.0 0.5"}})));
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(read_job("ELSUR.DAT"),
            "   Element Surface Traction   \n   NEL KP KH KD     a0           a1           a2          \n"
            "     1  1  2  3   0.10000E+01  0.20000E+01  0.30000E+01\n"
            "     1  4  5  6  -0.10000E+01  0.00000E+00  0.50000E+00\n");
  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a6.numest, 2);
  ASSERT_EQ(m.tractions.size(), 2u);
  EXPECT_EQ(m.tractions[1].row, (std::array<float, 8>{1, 4, 5, 6, -1.0f, 0, 0.5f, 0}));
  EXPECT_EQ(m.continuum[0].tbjwl, 1.0f);
}

// Bad input between the programs: a value that is not a number and a
// damaged KEYDIM.TMP size end the run with status 1 and a message naming
// the file, before anything is written.
TEST_F(Mepro2dTest, DamagedHandOffFilesAreRefused) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  const std::string keydim = read_job("KEYDIM.TMP");
  write_job("MESSAGE.TMP", join(edited(deck, {{10, "    2     0     1     1     1     1     1     1  NaN  0.0000000E+00"}})));
  RunResult r = prep();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  EXPECT_NE((r.out + r.err).find("MESSAGE.TMP"), std::string::npos) << r.out << r.err;
  write_job("MESSAGE.TMP", join(deck));
  std::string bad = keydim;
  bad.replace(bad.find("           4           1"), 24, "     9999999           1");
  write_job("KEYDIM.TMP", bad);
  fs::remove(job / "GV2DIP.DAT");
  r = prep();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find("NUMNP = 9999999 is outside 0 to 99990"), std::string::npos) << r.out << r.err;
  EXPECT_FALSE(fs::exists(job / "GV2DIP.DAT"));
}

// The section input types NBLT 1 to 3 after the quadrilateral (MESSAGE.TMP
// fixtures of card group 6 in the records the pre-processor reads), each
// walked to the closing record, and the two refusals of what the solver's
// beam tables cannot hold.
TEST_F(Mepro2dTest, BeamSectionInputTypesAndTheirLimits) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  const std::string beam = "\n    2     3     4     1     0";
  struct Case {
    const char* name;
    std::string group6;
    std::string expect;  // a record of the solver input, or the last message line
  };
  const Case cases[] = {
      {"NBLT 1", "    1\n    0     0     1\n    1\n    1     1  0.0\n 30000.0 0.2\n    1\n 1 0 0 2.0 0.3 0.0 0.0 0.05 1.0E+30 1.0E+30\n"
                 " 1 4 0.6 0.3\n 1 0 0.0 0.0\n 1 0 0.0 0.0\n    2\n 3 0.2 0.001 -0.2 0.001" + beam,
       "    2\n  0.2000E+00  0.1000E-02\n -0.2000E+00  0.1000E-02\n"},
      {"NBLT 2", "    1\n    0     0     2\n    1\n 1 0 3 0 2.0 0.0 0.0 0.05\n 100.0 0.0 300.0" + beam,
       "    1  0.1000E+03  0.2000E+00 -0.1000E+01  0.0000E+00  0.1000E+03  0.1000E+16  0.3000E+03\n"},
      {"NBLT 3", "    1\n    0     0     3\n    1\n 30000.0 0.2\n 200000.0 0.3\n 1 0 0 0 2.0 0.0 0.0 0.05 1.0E+30 1.0E+30\n"
                 " 0.6 0.05 0.001 0.05 0.001\n 0.2 0.1 0.0 0.1 0.0" + beam,
       "    5\n -0.2500E+00  0.1000E-02\n  0.2500E+00  0.1000E-02\n -0.2000E+00  0.0000E+00\n  0.2000E+00  0.0000E+00\n"
       "  0.1000E+01  0.0000E+00\n"},
      {"six bar layers", "    1\n    0     0     1\n    1\n    1     1  0.0\n 30000.0 0.2\n    1\n 1 0 0 2.0 0.3 0.0 0.0 0.05 0.0 0.0\n"
                         " 1 4 0.6 0.3\n 1 0 0.0 0.0\n 1 0 0.0 0.0\n    6\n 3 0.2 0.001 0.1 0.001 0.0 0.001 -0.1 0.001 -0.2 0.001 -0.25 0.001" + beam,
       " SECTION 1 HAS 6 BAR LAYERS: AT MOST 5 "},
      {"six stations", "    1\n    0     6     0\n 30000.0 0.2\n 200000.0 0.3\n 200000.0 0.3\n    1\n"
                       " 1 0 0 2 4 0 2.0 0.0 0.0 0.05 0.0 0.0\n 0.6 0.3" + beam,
       " BEAM STATIONS = 6 ARE MORE THAN 5 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_job("MESSAGE.TMP", join(edited(deck, {{30, c.group6.c_str()}})));
    const RunResult r = prep();
    if (c.expect.front() == ' ' && c.expect.back() == ' ') {
      EXPECT_EQ(r.exit_status, platform::exit_status_for(100)) << r.out << r.err;
      const auto msg = message_lines();
      ASSERT_FALSE(msg.empty());
      std::string want = " " + c.expect;
      want.resize(60, ' ');
      EXPECT_EQ(msg.back(), want);
      continue;
    }
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(walk().beams, (std::vector<int>{2}));
    EXPECT_NE(read_job("GV2DIP.DAT").find(c.expect), std::string::npos) << read_job("GV2DIP.DAT");
  }
}

// A value the checker refuses (99,991 nodes) stops it before KEYDIM.TMP and
// leaves its error block at the end of MESSAGE.TMP; the pre-processor refuses
// the job instead of reading the block as cards: first for the missing
// KEYDIM.TMP, then, with the dimensions of an earlier run, for the deck
// without its closing record.
TEST_F(Mepro2dTest, DeckTheCheckerRefusedIsNotPreprocessed) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  std::string main = read_parent("QUAD.MAN");
  main.replace(main.find("\n4\n0 0\n"), 7, "\n99991\n0 0\n");
  write_parent("QUAD.MAN", main);
  EXPECT_EQ(run("Rgruv2D").exit_status, platform::exit_status_for(100));
  fs::remove(job / "MESSAGE.INP");
  RunResult r = prep();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  EXPECT_NE((r.out + r.err).find("KEYDIM.TMP"), std::string::npos) << r.out << r.err;
  write_job("KEYDIM.TMP", "0 0\n4 1 0 0\n0 0 0 0\n0 1 0 0 0\n0 3 0 0\n0 0\n0 0 2\n");
  r = prep();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_NE((r.out + r.err).find("without the checker's closing record"), std::string::npos) << r.out << r.err;
  EXPECT_FALSE(fs::exists(job / "GV2DIP.DAT"));
}

// Card group 9.6: one transmitting-boundary node record and two element
// sides of element 1, which its continuum record carries (padded with 0).
TEST_F(Mepro2dTest, TransmittingBoundaryRecordsAndElementSides) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  write_job("MESSAGE.TMP", join(edited(deck, {{45, "    1     2\n    2     1  0.50000E+00\n    1     3\n    1     4"}})));
  ASSERT_EQ(prep().exit_status, 0);
  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a5.nodvis, 1);
  ASSERT_EQ(m.vis.size(), 1u);
  EXPECT_EQ(m.vis[0].node, m.jnte[1]);  // node 2 under its new number
  EXPECT_EQ(m.vis[0].value, 0.5f);
  EXPECT_EQ(m.continuum[0].sides, (std::array<int, 3>{3, 4, 0}));
}

// Card groups 9.1 (a prescribed displacement with its history of two
// points) and 9.4 (an initial velocity): the solver blocks under the new
// node numbers, the side files under the user's.
TEST_F(Mepro2dTest, DisplacementAndInitialVelocityBlocks) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_deck("quad");
  const std::vector<std::string> deck = check();
  write_job("MESSAGE.TMP", join(edited(deck, {{35, "    1\n    3     2     1  0.10000E+01\n    1     2  0.0 1.0\n 0.0 1.0\n 0.0 0.5"},
                                              {43, "    1\n    4     1  0.20000E+01"}})));
  ASSERT_EQ(prep().exit_status, 0);
  const gv2dip_walk::Model m = walk();
  ASSERT_EQ(m.dis.records.size(), 1u);
  EXPECT_EQ(m.dis.records[0].node, m.jnte[2]);
  EXPECT_EQ(m.dis.times, (std::vector<std::vector<float>>{{0.0f, 1.0f}}));
  EXPECT_EQ(m.dis.values, (std::vector<std::vector<float>>{{0.0f, 0.5f}}));
  ASSERT_EQ(m.ivl.size(), 1u);
  EXPECT_EQ(m.ivl[0].node, m.jnte[3]);
  EXPECT_EQ(m.ivl[0].value, 2.0f);
  EXPECT_EQ(read_job("LDIS.dat"),
            "* CARD 9.1.0 \n* NUMLH      \n    1\n* LOAD HISTORY NO:  1\n* CARD 9.1.0.1 \n* NUMLD        \n    1\n"
            "* CARD 9.1.2                  \n* NODE   IDOF   LHNO   DINT   \n    3      2      1   0.10000E+01\n"
            "* END OF LOAD HISTORY \n");
  EXPECT_NE(read_job("LIVL.dat").find("    4      1   0.20000E+01\n"), std::string::npos) << read_job("LIVL.dat");
}

}  // namespace
}  // namespace e2e
