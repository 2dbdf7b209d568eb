// LumoPre end to end: the sample's four files byte for byte, the geometric
// and contract checks of the generated PX input set over decks of every
// shape and alternative (walked card by card as the PX checker reads them),
// and every stop path with its lines, its status and the user's files kept.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/gvpxip_reader.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/px_input_reader.h"

namespace {

namespace fs = std::filesystem;

// A tunnel description deck, written card by card.
struct Deck {
  // The alternative decides which optional card groups text() writes: 1 neither loads nor lining,
  // 2 loads, 3 lining, 4 both. A value such as 5 also writes both, so a deck with a refused
  // alternative still has its full set of cards.
  int iunit = 2, ntalt = 1;
  std::string ht_hw = "30.0";
  // Load intensity, then the width it covers from the axis; the geometric test takes a width of 0
  // as the whole model width.
  std::string surface = "0.0 0.0";
  std::vector<std::string> point_loads;  // "QPT XPT"
  std::string pint = "0.0";
  std::vector<std::string> layers;  // "THK GAM Ko E V"
  int ishape = 1;
  std::string dims = "10.0";
  // Written only when ntalt is above 2, so a change here has no effect on an unlined deck.
  std::string materials[3] = {"250000.0 0.2", "2100000.0 0.3", "2100000.0 0.3"};
  std::vector<std::string> lining;  // cards 6.k.1 and 6.k.2 as lines
  std::vector<std::string> hinges;  // "XH YH"
  std::string nload_card;           // card 2.2 when not the count of point_loads
  std::string nhinge_card;          // card 7.1 when not the count of hinges

  // Writes the cards in reading order, without checking them. The caller keeps the fields
  // consistent: a circle takes the lining cards of one part, the other shapes those of three, and
  // a part of type 1 has no dimension card.
  std::string text() const {
    std::ostringstream o;
    o << "* tunnel description deck\nTEST TUNNEL\n" << iunit << "\n" << ntalt << "\n" << ht_hw << "\n";
    if (ntalt != 1 && ntalt != 3) {
      o << surface << "\n"
        << (nload_card.empty() ? std::to_string(point_loads.size()) : nload_card) << "\n";
      for (const auto& p : point_loads) o << p << "\n";
      o << pint << "\n";
    }
    // An empty list still writes the count card "0"; the blank-card case of
    // ValueCountErrorsStopWith300AndTheCardListing finds and replaces exactly that line.
    o << layers.size() << "\n";
    for (const auto& l : layers) o << l << "\n";
    o << "* shape\n" << ishape << "\n";
    // A shape outside 1 to 4 gets no dimension card, so `dims` is ignored and the next cards
    // follow at once.
    if (ishape >= 1 && ishape <= 4) o << dims << "\n";
    if (ntalt > 2) {
      for (const auto& m : materials) o << m << "\n";
      for (const auto& l : lining) o << l << "\n";
      o << (nhinge_card.empty() ? std::to_string(hinges.size()) : nhinge_card) << "\n";
      for (const auto& h : hinges) o << h << "\n";
    }
    return o.str();
  }
};

// Joins the words with single blanks and drops those at the ends, so expected texts need not
// repeat the column padding of a message line.
std::string squeeze(const std::string& s) {
  std::string out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out += (out.empty() ? "" : " ") + w;
  return out;
}

// The first line where two texts differ, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::istringstream ia(a), ib(b);
  std::string la, lb;
  for (int n = 1;; ++n) {
    // Both texts advance in the same statement, before any test, so the line number n holds for
    // the two of them even when one ends early.
    const bool ga = static_cast<bool>(std::getline(ia, la)), gb = static_cast<bool>(std::getline(ib, lb));
    // Reached only when the lines agree but the strings do not, as with "a\n" against "a": getline
    // hides a missing final newline.
    if (!ga && !gb) return "differ in the last line end";
    if (!ga || !gb || la != lb)
      return "line " + std::to_string(n) + ":\n  got  [" + (ga ? la : "<end>") + "]\n  want [" + (gb ? lb : "<end>") + "]";
  }
}

std::string rtrim(std::string s) {
  // For a blank or empty string find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // string is erased.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Decks and generated files live in the parent folder, while the program's status, message and
// temporary files are in the job folder below it. run_deck() comes first and read_set() then
// parses what that run left, so a second run in the same test replaces the set.
class LumoPreTest : public e2e::JobTest {
 protected:
  // Uses the same deck name each time, so a later call overwrites the earlier deck. The name
  // handed over is relative to the job folder, hence the "..\\" in front.
  e2e::RunResult run_deck(const std::string& deck_text) {
    write_parent("TUNNEL.LUM", deck_text);
    write_tfname("..\\TUNNEL.LUM");
    return run("LumoPre");
  }
  // The reader gets LUMO.INP as text and fetches the files it needs by name through the callback,
  // which looks in the parent folder. It can throw e2e::CardError, which the geometric test turns
  // into a failure with the card's message.
  e2e::PxInput read_set() {
    return e2e::read_px_input(read_parent("LUMO.INP"), [&](const std::string& name) { return read_parent(name); });
  }
  static const fs::path& sample() {
    static const fs::path p = fs::path(GRUV_SOURCE_DIR) / "samples" / "tunnel";
    return p;
  }
};

// ---------------------------------------------------------------- sample

TEST_F(LumoPreTest, SampleGivesTheExpectedSetByteForByte) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  const e2e::RunResult r = run_deck(read_file(sample() / "HORSESHOE.LUM"));
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("LUMO.DAT"), 0);
  for (const char* f : {"LUMO.INP", "LUMO.Mes", "LUMO.Man", "LUMO.Pos"})
    EXPECT_EQ(first_difference(read_parent(f), read_file(sample() / "expected" / f)), "") << f;
  // The beam and face counts on the console.
  EXPECT_NE(r.out.find(" NBEAM   = "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" NUMFACE = "), std::string::npos) << r.out;
  // No temporaries of the set stay behind.
  for (const auto& f : fs::directory_iterator(job)) EXPECT_EQ(f.path().extension(), ".TMP") << f.path();
}

TEST_F(LumoPreTest, RunJobFindsTheDeckBesideTheReadme) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  write_parent("HORSESHOE.LUM", read_file(sample() / "HORSESHOE.LUM"));
  write_parent("README.md", read_file(sample() / "README.md"));
  // run-job is given the build folder, one level above the folder of the programs themselves.
  setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
  const e2e::RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"tunnel", parent.string()});
  // Shows which deck run-job picked, in the form write_tfname() gives the name elsewhere; the
  // README beside the deck must not be taken for it.
  EXPECT_EQ(read_file(parent / "job" / "TFNAME.TMP"), "..\\HORSESHOE.LUM\n");
  EXPECT_EQ(first_difference(read_parent("LUMO.Man"), read_file(sample() / "expected" / "LUMO.Man")), "");
  // RgruvPX checks the whole set, the PLOT-2D requests of LUMO.Pos with
  // their stage labels and optional blocks included.
  EXPECT_NE(r.out.find("== RgruvPX"), std::string::npos) << r.out;
  // The chain reaches the PX solver, whose status is run-job's (1 while
  // the PX element routines are not built).
  EXPECT_NE(r.out.find("== GruvPXx"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0) << r.out << r.err;
  EXPECT_EQ(r.exit_status, status("GRUVMS.DAT")) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_TRUE(fs::exists(parent / "job" / "KEYDIM.TMP"));
  EXPECT_TRUE(fs::exists(parent / "job" / "PLOTI.DAT"));
}

TEST_F(LumoPreTest, RunModeOnePromptsForTheDeck) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  // In this mode the deck name comes from standard input, so the test writes no name file and
  // passes the name to run() instead.
  set_manual(1);
  write_parent("TUNNEL.LUM", read_file(sample() / "HORSESHOE.LUM"));
  const e2e::RunResult r = run("LumoPre", "..\\TUNNEL.LUM\n");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  // rfind with position 0 can match only at the start, so this is a prefix test: nothing may be
  // printed before the prompt.
  EXPECT_EQ(r.out.rfind(" Type input file name for LUMO : ", 0), 0u) << r.out;
  EXPECT_EQ(first_difference(read_parent("LUMO.Pos"), read_file(sample() / "expected" / "LUMO.Pos")), "");
}

TEST_F(LumoPreTest, DebugListingTracesTheRunToItsEnd) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  // The switch file has to be in place before the run, since the listing is read back from that
  // same run.
  write_kvdata("DEBUG/Lumo.dat", "1 100.0\n");
  ASSERT_EQ(run_deck(read_file(sample() / "HORSESHOE.LUM")).exit_status, 0);
  const std::string deb = read_job("Lumo.deb");
  // The opening passes must be the first text of the listing and in this order; the next check
  // takes only the closing passes, wherever they stand.
  EXPECT_EQ(deb.rfind(" Start Debugging ... \n Pass   1.\n Pass   2.\n Pass   3.\n Pass   7.\n", 0), 0u) << deb;
  EXPECT_NE(deb.find(" Pass  41.\n Pass  End \n"), std::string::npos) << deb;
}

// ---------------------------------------------------------------- geometry and contract

struct SetCase {
  std::string name;
  Deck deck;
  bool lhinged = false;  // a part of type 4, 5, 7 or 8: two more beam requests
};

// Other tests pick decks from this list by index: 0 the lined circle, 3 the shallow unlined one, 5
// the deep one with hinges. Add new cases at the end, or those tests run on the wrong deck.
std::vector<SetCase> set_cases() {
  std::vector<SetCase> c;
  {
    Deck d;  // a lined circle, the surface on the near zone
    d.ntalt = 3;
    d.ht_hw = "30.0 10.0";
    d.layers = {"200.0 0.002 0.5 500.0 0.3"};
    d.ishape = 1;
    d.dims = "10.0";
    d.lining = {"2 1.0", "0.3"};
    c.push_back({"lined circle", d});
  }
  {
    Deck d;  // the layers end exactly at the springline depth (sum = HT)
    d.ntalt = 1;
    d.ht_hw = "30.0 10.0";
    // 12 + 18 = 30, equal to HT: the sum is allowed to be just enough, where stop_cases() has 10 +
    // 19.9 = 29.9 refused.
    d.layers = {"12.0 0.0018 0.5 300.0 0.3", "18.0 0.0021 0.5 900.0 0.3"};
    d.ishape = 1;
    d.dims = "10.0";
    c.push_back({"layer sum equal to HT", d});
  }
  {
    Deck d;  // a rectangle under surface loads, no water table
    d.ntalt = 2;
    d.ht_hw = "40.0";
    d.surface = "2.0 0.0";
    d.point_loads = {"100.0 0.0", "50.0 3.0"};
    d.layers = {"10.0 0.0018 0.5 300.0 0.3", "15.0 0.0019 0.5 600.0 0.3", "100.0 0.002 0.6 900.0 0.3"};
    d.ishape = 2;
    d.dims = "10.0 8.0";
    c.push_back({"rectangle with loads", d});
  }
  {
    Deck d;  // shallow: the two lateral counts differ
    d.ntalt = 1;
    // The crown height is 4.5, so only 0.5 of ground lies above the opening. stop_cases() uses the
    // same dimensions with HT 4.0, which is refused.
    d.ht_hw = "5.0";
    d.layers = {"100.0 0.002 0.5 500.0 0.3"};
    d.ishape = 3;
    d.dims = "10.0 4.5 5.0";
    c.push_back({"shallow crown arc on walls", d});
  }
  {
    Deck d;  // every feature: ten layers with a thin one at the surface
    d.ntalt = 4;
    // HT 50 falls inside the last layer, as the nine above it add up to 67.3 minus nothing below:
    // the ten together reach 107.3. Ten is also the largest count accepted.
    d.ht_hw = "50.0 3.0";
    d.surface = "1.5 20.0";
    d.point_loads = {"30.0 7.5"};
    d.pint = "0.3";
    d.layers = {"0.3 0.0017 0.5 100.0 0.3", "5.0 0.0018 0.5 200.0 0.3", "6.0 0.0018 0.5 300.0 0.3",
                "4.0 0.0019 0.5 400.0 0.3", "8.0 0.0019 0.5 500.0 0.3", "7.0 0.0020 0.5 600.0 0.3",
                "10.0 0.0020 0.5 700.0 0.3", "12.0 0.0021 0.5 800.0 0.3", "15.0 0.0021 0.5 900.0 0.3",
                "40.0 0.0022 0.5 1000.0 0.3"};
    d.ishape = 4;
    d.dims = "10.0 8.0 3.0 4.0 1.0";
    // Three parts of two cards each: crown type 5, walls type 3, invert type 20. The type 5 part
    // is why this case sets lhinged.
    d.lining = {"5 1.0", "0.3 0.2 1.0 0.8 0.05 0.01 0.25 0.01", "3 1.0", "0.3 0.2 1.0 0.8", "20 1.0",
                "0.2 0.3 1.0 0.5 0.1"};
    d.hinges = {"0.0 3.0", "5.0 0.0"};
    c.push_back({"curved walls, ten layers, lined, loaded", d, true});
  }
  {
    Deck d;  // deep, with a top zone; unlined walls between lined parts
    d.ntalt = 3;
    d.ht_hw = "80.0 20.0";
    d.layers = {"30.0 0.0018 0.5 300.0 0.3", "200.0 0.0021 0.6 900.0 0.3"};
    d.ishape = 3;
    d.dims = "10.0 2.5 6.0";
    // Crown type 7 with its dimensions, walls type 1 with no dimension card, invert type 2. The
    // two hinges below are the upper and lower ends of the unlined wall.
    d.lining = {"7 1.0", "0.3 0.05 0.01 0.25 0.01 0.01", "1 1.0", "2 1.0", "0.4"};
    d.hinges = {"5.0 0.0", "5.0 -6.0"};
    c.push_back({"deep, unlined walls, hinges at their ends", d, true});
  }
  return c;
}

// Even-odd test: a ray from the point towards greater x flips the answer at each edge it crosses,
// so an odd number of crossings means inside.
bool inside(const std::vector<std::pair<double, double>>& poly, double x, double y) {
  bool in = false;
  // j trails i by one and starts at the last point, which adds the closing edge from last to
  // first; the caller need not repeat the first point.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const auto [xi, yi] = poly[i];
    const auto [xj, yj] = poly[j];
    // An edge counts when its ends lie on different sides of y, with an end exactly at y taken as
    // not above. A shared corner is therefore not counted twice and horizontal edges are skipped,
    // so yj - yi is never 0 here. For the edge (10,0)-(10,8) and the point (3,4) the crossing is
    // at x = 10, and 3 < 10 flips the answer.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Rebuilds the expected mesh properties, materials, excavation, lining, loads and requests from
// the deck's own text and compares them with the parsed set. Later checks use values derived
// earlier (ncol, centroid, lnode, expected), so the blocks have to stay in this order.
TEST_F(LumoPreTest, GeneratedSetsPassTheGeometricAndContractChecks) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  for (const SetCase& c : set_cases()) {
    SCOPED_TRACE(c.name);
    const e2e::RunResult r = run_deck(c.deck.text());
    // An ASSERT leaves the whole test, not just this deck, so the cases after a failed run are not
    // tried.
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    ASSERT_EQ(status("LUMO.DAT"), 0);
    e2e::PxInput in;
    try {
      in = read_set();
    } catch (const e2e::CardError& e) {
      FAIL() << e.what();
    }
    // Only the first number is taken; the second value of the card, where there is one, is not
    // used by these checks.
    std::istringstream hh(c.deck.ht_hw);
    double ht = 0;
    hh >> ht;

    // The grid: node (i, j) is (i - 1) NCOL + j, row 1 on the surface.
    int ncol = 0;
    // Finds the second node on the axis x = 0: its zero-based index is the length of the first
    // row. With 21 columns nodes[21] opens row 2, so ncol is 21. The exact comparison relies on
    // axis nodes being written as exactly 0.
    for (std::size_t k = 1; k < in.nodes.size() && ncol == 0; ++k)
      if (in.nodes[k].x == 0.0) ncol = static_cast<int>(k);
    // Must stay ahead of the division below: without a second axis node ncol would still be 0.
    ASSERT_GT(ncol, 0);
    const int nrow = in.numnp / ncol;
    // The integer division makes this a real check: with ncol 21, 105 nodes give 5 full rows,
    // while 106 would also give 5 and fail here.
    EXPECT_EQ(in.numnp, nrow * ncol);
    EXPECT_EQ(in.ncont, (nrow - 1) * (ncol - 1));
    // Turns a node number counted from 1 into an index; it relies on the nodes being listed in the
    // order of their numbers.
    const auto node = [&](int n) -> const e2e::PxNode& { return in.nodes[static_cast<std::size_t>(n - 1)]; };
    const double xside = node(ncol).x, ybot = node(in.numnp).y;
    for (int i = 1; i <= nrow; ++i) {
      EXPECT_EQ(node((i - 1) * ncol + 1).x, 0.0);
      EXPECT_EQ(node((i - 1) * ncol + 1).idx, 1);
      EXPECT_EQ(node(i * ncol).idx, 1);
    }
    for (int j = 1; j <= ncol; ++j) {
      // The surface is level at y = HT, which puts y = 0 at the depth HT; depths below are
      // therefore HT - y.
      EXPECT_EQ(node(j).y, ht);
      EXPECT_EQ(node((nrow - 1) * ncol + j).idy, 1);
    }

    // Counter-clockwise elements tiling the model (relative 1e-5: the
    // coordinates are written with seven digits).
    double total = 0;
    // Indexed by element number, so slot 0 stays unused and the numbers have to run from 1 to the
    // element count.
    std::vector<std::pair<double, double>> centroid(in.elements.size() + 1);
    for (const e2e::PxElement& e : in.elements) {
      // The sum of cross products over the four edges is twice the signed area, which is why
      // `total` takes a / 2 while the sign test can use a as it is.
      double a = 0, cx = 0, cy = 0;
      for (int k = 0; k < 4; ++k) {
        const e2e::PxNode &p = node(e.n[k]), &q = node(e.n[(k + 1) % 4]);
        a += p.x * q.y - q.x * p.y;
        // The centroid is taken as the mean of the four corners; the layer and the excavation
        // checks both use this same point.
        cx += p.x / 4;
        cy += p.y / 4;
      }
      EXPECT_GT(a, 0.0) << "element " << e.nel;
      total += a / 2;
      centroid[static_cast<std::size_t>(e.nel)] = {cx, cy};
    }
    const double model = xside * (ht - ybot);
    // Together with the positive areas this catches gaps and overlaps that change the total: the
    // elements must fill the rectangle from axis to side and from surface to bottom.
    EXPECT_NEAR(total, model, 1e-5 * model);

    // Materials by centroid depth (upper layer on a boundary; the last layer
    // goes on below), the layer's unit weight as density.
    std::vector<double> thk, gam;
    // Only thickness and unit weight, the first two values of a layer card, are needed here.
    for (const auto& l : c.deck.layers) {
      std::istringstream ls(l);
      double t, g;
      ls >> t >> g;
      thk.push_back(t);
      gam.push_back(g);
    }
    for (const e2e::PxElement& e : in.elements) {
      const double depth = ht - centroid[static_cast<std::size_t>(e.nel)].second;
      double top = 0;
      // Starts at the last layer, which the loop leaves out, so any depth below the other layers
      // keeps it. With layers of 12 and 18, depth 12 gives layer 1, 12.5 gives layer 2 and 40
      // still gives layer 2.
      int layer = static_cast<int>(thk.size());
      for (std::size_t L = 0; L + 1 < thk.size(); ++L) {
        if (depth <= top + thk[L]) {
          layer = static_cast<int>(L) + 1;
          break;
        }
        top += thk[L];
      }
      // Within the seven written digits of a layer boundary either layer is right.
      double boundary = 0;
      for (double t : thk) {
        boundary += t;
        // Close to a boundary (3e-4 for HT 30) the number in the file is taken over, so the
        // comparison below holds by itself; the density check still ties that number to its layer.
        if (std::fabs(depth - boundary) < 1e-5 * ht) layer = e.matc;
      }
      EXPECT_EQ(e.matc, layer) << "element " << e.nel << " depth " << depth;
      EXPECT_NEAR(e.den, gam[static_cast<std::size_t>(e.matc - 1)], 1e-9) << "element " << e.nel;
    }

    // The excavated elements are those with centroid inside the lining
    // polygon (the boundary nodes closed along the axis).
    ASSERT_GE(in.plots.size(), 7u);
    // The third request lists the nodes along the boundary of the opening in order. It serves
    // twice: as the polygon of the excavation and as the path the lining beams must follow.
    const std::vector<int>& lnode = in.plots[2].nodes;
    std::vector<std::pair<double, double>> poly;
    for (int n : lnode) poly.push_back({node(n).x, node(n).y});
    std::set<int> expected, listed;
    for (const e2e::PxElement& e : in.elements)
      if (inside(poly, centroid[static_cast<std::size_t>(e.nel)].first, centroid[static_cast<std::size_t>(e.nel)].second))
        expected.insert(e.nel);
    // Continuum elements have the numbers up to ncont and beams the numbers above it, so the
    // number alone tells an excavated element from a lining beam.
    for (const e2e::PxActivity& a : in.activity)
      if (a.nel <= in.ncont) {
        EXPECT_EQ(a.nac, 0);
        EXPECT_EQ(a.ndac, 3);
        listed.insert(a.nel);
      } else {
        // The 3 that is ndac for the excavated elements is nac for the beams: the two change in
        // the same step.
        EXPECT_EQ(a.nac, 3);
        EXPECT_EQ(a.ndac, 9000);
      }
    // Compared as sets, so the order of the activity records does not matter; a missing or an
    // extra element fails.
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(in.nfad, static_cast<int>(expected.size()) + in.nbeam);
    EXPECT_EQ(in.kstep, 1);

    // Lining beams along consecutive boundary nodes; one traction face per
    // beam when the internal pressure is set.
    for (std::size_t k = 0; k < in.beams.size(); ++k) {
      EXPECT_EQ(in.beams[k].nel, in.ncont + static_cast<int>(k) + 1);
      // Looks up the beam's start, then demands that its end is the very next boundary node. Both
      // ASSERTs are needed before *(it + 1): the first because stepping past end() is undefined,
      // the second because the last node has no successor.
      const auto it = std::find(lnode.begin(), lnode.end(), in.beams[k].i);
      ASSERT_NE(it, lnode.end());
      ASSERT_NE(it + 1, lnode.end());
      EXPECT_EQ(*(it + 1), in.beams[k].j);
      EXPECT_GE(in.beams[k].msec, 1);
      EXPECT_LE(in.beams[k].msec, in.ntns);
    }
    // Compares text, not a number, so a deck without pressure must write exactly "0.0". Only
    // alternatives 2 and 4 write the pressure card; in the others the field is ignored.
    const bool pint = squeeze(c.deck.pint) != "0.0" && (c.deck.ntalt == 2 || c.deck.ntalt == 4);
    EXPECT_EQ(static_cast<int>(in.faces.size()), pint ? in.nbeam : 0);
    // The pressure must act on ground that stays, so no face may belong to an excavated element.
    for (const e2e::PxFace& f : in.faces) EXPECT_EQ(expected.count(f.nel), 0u) << f.nel;
    if (in.nbeam > 0) {
      // Four hinge variants (none, start, end, both) for each lining part: one part for the circle
      // gives 4, three parts for the other shapes give 12.
      EXPECT_EQ(in.ntns, c.deck.ishape == 1 ? 4 : 12);
    }

    // Surface loads keep the deck's force and its moment about the axis.
    double force = 0, moment = 0;
    // Works out the total from the deck again. For 1.5 over a width of 20 plus 30 at x = 7.5, on a
    // model at least 20 wide, the force is 30 + 30 = 60 and the moment 300 + 225 = 525.
    if (c.deck.ntalt == 2 || c.deck.ntalt == 4) {
      for (const auto& p : c.deck.point_loads) {
        std::istringstream ps(p);
        double q, x;
        ps >> q >> x;
        // A point load beyond the side of the model is left out of the expected total, while one
        // exactly on the side counts.
        if (x >= 0 && x <= xside) {
          force += q;
          moment += q * x;
        }
      }
      std::istringstream ss(c.deck.surface);
      double qs, bs;
      ss >> qs >> bs;
      // A width of 0, or one reaching past the model, becomes the model width, so "2.0 0.0" loads
      // the whole surface.
      if (bs == 0 || bs >= xside) bs = xside;
      force += qs * bs;
      moment += qs * bs * bs / 2;
    }
    double f = 0, mo = 0;
    for (const e2e::PxLoad& l : in.loads) {
      // Only vertical loads are summed; they act downwards with a negative sign, hence the
      // subtraction, and must sit on the first row of nodes.
      if (l.idof != 2) continue;
      EXPECT_LE(l.node, ncol);
      f -= l.cint;
      mo -= l.cint * node(l.node).x;
    }
    // Relative for totals above 1 and absolute below, so a deck without loads is compared with 0
    // under a tolerance of 2e-5.
    EXPECT_NEAR(f, force, 2e-5 * std::max(1.0, force));
    EXPECT_NEAR(mo, moment, 2e-5 * std::max(1.0, moment));
    if (force == 0 && pint) {
      ASSERT_EQ(in.loads.size(), 1u);
      EXPECT_EQ(in.loads[0].cint, 0.0);
    }

    // Stages, post requests, and the unread rest of the post file.
    const int nstep = (c.deck.ntalt == 2 || c.deck.ntalt == 4) ? 4 : 3;
    EXPECT_EQ(in.nstep, nstep);
    EXPECT_EQ(static_cast<int>(in.steps.size()), nstep);
    std::vector<int> kinds;
    for (const e2e::PxPlot& p : in.plots) kinds.push_back(p.nptype);
    // Seven requests are there for any deck; the lines below append to them, so the order of the
    // two insertions matters.
    std::vector<int> want = {1, 3, 2, 2, 6, 6, 6};
    // This insert takes a count and a value: seven requests of type 4, not a 7 and a 4. A lined
    // deck thus has 14 requests, and one with lhinged set has 16.
    if (in.nbeam > 0) want.insert(want.end(), 7, 4);
    if (in.nbeam > 0 && c.lhinged) want.insert(want.end(), 2, 4);
    EXPECT_EQ(kinds, want);
    EXPECT_GT(in.plots[0].optional_lines, 5);
    for (const e2e::PxPlot& p : in.plots)
      for (std::size_t k = 1; k < p.groups.size(); k += 2) EXPECT_GT(p.groups[k], 0);
    EXPECT_EQ(in.post_rest, std::vector<std::string>{"    0       "});
  }
}

// An internal pressure without lining faces is not applied, and the console
// says so; the load history still starts the pressure's stage.
TEST_F(LumoPreTest, InternalPressureWithoutLiningIsNamedOnTheConsole) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  // Alternative 2 makes text() leave out the lining cards of this deck while it writes the load
  // cards, so there is a pressure but no lining for it to act on.
  Deck d = set_cases()[0].deck;
  d.ntalt = 2;
  d.pint = "0.5";
  const e2e::RunResult r = run_deck(d.text());
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find(" PINT IS NOT APPLIED: THE OPENING HAS NO LINING FACES"), std::string::npos) << r.out;
  const e2e::PxInput in = read_set();
  EXPECT_TRUE(in.faces.empty());
  // With no surface load either, a single load of value 0 is still written, at node 1 in direction
  // 1.
  ASSERT_EQ(in.loads.size(), 1u);
  EXPECT_EQ(in.loads[0].node, 1);
  EXPECT_EQ(in.loads[0].idof, 1);
  EXPECT_EQ(in.loads[0].cint, 0.0);
  // Pairs of time and factor: 0 up to time 3, rising to 1 at time 4 and held to 1001.
  EXPECT_EQ(in.history, (std::vector<double>{0, 0, 3, 0, 4, 1, 1001, 1}));
}

// A lined alternative whose parts are all unlined gives the unlined files.
TEST_F(LumoPreTest, AllPartsUnlinedGiveTheUnlinedSet) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  Deck d = set_cases()[3].deck;
  ASSERT_EQ(run_deck(d.text()).exit_status, 0);
  // Kept in memory because the second run writes files of the same names.
  const std::string files[4] = {read_parent("LUMO.INP"), read_parent("LUMO.Mes"), read_parent("LUMO.Man"),
                                read_parent("LUMO.Pos")};
  d.ntalt = 3;
  // Type 1 in each of the three parts this shape has, with no dimension cards after it.
  d.lining = {"1 1.0", "1 1.0", "1 1.0"};
  ASSERT_EQ(run_deck(d.text()).exit_status, 0);
  EXPECT_EQ(first_difference(read_parent("LUMO.INP"), files[0]), "");
  EXPECT_EQ(first_difference(read_parent("LUMO.Mes"), files[1]), "");
  EXPECT_EQ(first_difference(read_parent("LUMO.Man"), files[2]), "");
  EXPECT_EQ(first_difference(read_parent("LUMO.Pos"), files[3]), "");
}

// A lining with unlined parts runs through the PX front half under the
// tunnel product: RgruvPX takes the unlined parts' sections (type 1, no
// dimension card), MeproPXi writes them as empty sections that no beam uses,
// the solver input reads to its end and GruvPXx runs it to its normal end.
TEST_F(LumoPreTest, UnlinedPartsPassThePxFrontHalf) {
  for (const char* p : {"LumoPre", "RgruvPX", "MeproPXi", "GruvPXx"}) E2E_REQUIRE_PROGRAM(p);
  struct Lining {
    const char* name;
    std::vector<std::string> cards;
  } linings[] = {
      {"crown lined, walls and invert unlined", {"2 1.0", "0.3", "1 1.0", "1 1.0"}},
      {"walls lined, crown and invert unlined", {"1 1.0", "4 1.0", "0.3 0.05 0.01 0.25 0.01", "1 1.0"}},
      {"crown and invert lined, walls unlined", {"7 1.0", "0.3 0.05 0.01 0.25 0.01 0.01", "1 1.0", "2 1.0", "0.4"}},
  };
  // Selects the product for the PX programs, so it has to be written before RgruvPX starts;
  // LumoPre runs in the same job folder.
  write_kvdata("PROGRAM.DAT", "           7\n");
  for (const Lining& l : linings) {
    SCOPED_TRACE(l.name);
    Deck d = set_cases()[5].deck;  // shape 3, deep, with hinges
    // Only the lining cards change. The hinges at the two ends of the wall remain, so the cases
    // also cover a hinge where a lined part meets an unlined one.
    d.lining = l.cards;
    const e2e::RunResult lumo = run_deck(d.text());
    ASSERT_EQ(lumo.exit_status, 0) << lumo.out << lumo.err;
    const e2e::PxInput in = read_set();
    // Without beams the comparison of the beam counts below would hold trivially.
    ASSERT_GT(in.nbeam, 0);
    // Each program reads what the one before it left in the job folder, so a failure ends the test
    // here instead of showing up again in the later programs.
    const e2e::RunResult check = run("RgruvPX");
    ASSERT_EQ(check.exit_status, 0) << check.out << check.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    const e2e::RunResult prep = run("MeproPXi");
    ASSERT_EQ(prep.exit_status, 0) << prep.out << prep.err;
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    e2e::GvpxipSummary s;
    // The summary is declared outside the macro because the statement inside has its own scope,
    // and the beam count is needed afterwards.
    ASSERT_NO_THROW(s = e2e::GvpxipReader(read_job("GVPXIP.DAT")).read());
    EXPECT_EQ(s.nbeam, in.nbeam);
    const e2e::RunResult solve = run("GruvPXx");
    EXPECT_EQ(solve.exit_status, 0) << solve.out << solve.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
}

// Hinges at both ends of an unlined wall: the last crown beam is hinged at
// its end, the first invert beam at its start, no beam at both.
TEST_F(LumoPreTest, HingeFlagsComeFromEachBeamsOwnEnds) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  const Deck d = set_cases()[5].deck;
  ASSERT_EQ(run_deck(d.text()).exit_status, 0);
  const e2e::PxInput in = read_set();
  const std::vector<int>& lnode = in.plots[2].nodes;
  // Finds a node by position and returns 0 when there is none, which cannot be a real node since
  // numbers start at 1. The tolerance allows for the rounding of written coordinates.
  const auto at = [&](double x, double y) {
    for (const e2e::PxNode& n : in.nodes)
      if (std::fabs(n.x - x) < 1e-4 && std::fabs(n.y - y) < 1e-4) return n.node;
    return 0;
  };
  // The ends of the wall: half the width of 10 gives x = 5, and the wall height of 6 puts the foot
  // at y = -6. They are the same points as the deck's two hinges.
  const int springline = at(5.0, 0.0), foot = at(5.0, -6.0);
  ASSERT_NE(springline, 0);
  ASSERT_NE(foot, 0);
  for (const e2e::PxNode& n : in.nodes)
    if (n.node == springline || n.node == foot) {
      EXPECT_EQ(n.idt, 0);
    }
  int hinged = 0;
  // Splits the section number back into its two parts. With three lining parts, number 7 gives
  // part 1 and flag 2, and number 6 gives part 3 and flag 1.
  for (const e2e::PxBeam& b : in.beams) {
    // Sections: (flag) x 3 + part; crown part 1, invert part 3.
    const int part = (b.msec - 1) % 3 + 1, flag = (b.msec - 1) / 3;
    // Beams run from the crown towards the invert, so the crown meets the upper hinge with its end
    // j and the invert leaves the lower one with its start i. The wall between them has no beams.
    if (b.j == springline) {
      EXPECT_EQ(part, 1);
      EXPECT_EQ(flag, 2) << "crown beam ending at the hinge";
      ++hinged;
    } else if (b.i == foot) {
      EXPECT_EQ(part, 3);
      EXPECT_EQ(flag, 1) << "invert beam starting at the hinge";
      ++hinged;
    } else {
      EXPECT_EQ(flag, 0) << b.nel;
    }
  }
  // Needed because the branches above check only beams they meet: a lining with no beam at the
  // hinges would otherwise pass.
  EXPECT_EQ(hinged, 2);
  EXPECT_NE(std::find(lnode.begin(), lnode.end(), springline), lnode.end());
}

// ---------------------------------------------------------------- stops

struct StopCase {
  std::string name;
  // Spoils a fresh copy of stop_base(). A change of shape must also bring lining cards for three
  // parts, as the base has those of a circle.
  std::function<void(Deck&)> change;
  std::string location, detail;  // squeezed texts of the two lines
};

// Alternative 4 makes text() write the load, lining and hinge cards as well, so there is a card of
// each group for a case to spoil.
Deck stop_base() {
  Deck d;
  d.ntalt = 4;
  d.ht_hw = "30.0 10.0";
  d.surface = "1.0 5.0";
  d.point_loads = {"10.0 2.0"};
  d.pint = "0.2";
  d.layers = {"10.0 0.002 0.5 500.0 0.3", "100.0 0.002 0.5 900.0 0.3"};
  d.ishape = 1;
  d.dims = "10.0";
  d.lining = {"2 1.0", "0.3"};
  d.hinges = {"0.0 5.0"};
  return d;
}

// Many values sit just past a limit: 1001 loads, 11 layers, 501 hinges, H 50.1 against 5 x 10, and
// D 43, where 0.7 x 43 = 30.1 exceeds HT 30. No layers at all is reported against card 3.2, not
// the count card 3.1, because their sum of 0 is less than HT.
std::vector<StopCase> stop_cases() {
  return {
      {"IUNIT 3", [](Deck& d) { d.iunit = 3; }, "ERROR IN CARD GROUP 1.2", "IUNIT = 3 IS NOT IMPLEMENTED"},
      {"NTALT 5", [](Deck& d) { d.ntalt = 5; }, "ERROR IN CARD GROUP 1.3", "NTALT = 5 IS NOT IMPLEMENTED"},
      {"HT 0", [](Deck& d) { d.ht_hw = "0.0"; }, "ERROR IN CARD GROUP 1.4", "HT IS NOT GREATER THAN 0"},
      {"BSURF below 0", [](Deck& d) { d.surface = "1.0 -2.0"; }, "ERROR IN CARD GROUP 2.1",
       "BSURF IS LESS THAN 0"},
      {"NPLOAD 1001",
       [](Deck& d) { d.point_loads.assign(1001, "1.0 1.0"); }, "ERROR IN CARD GROUP 2.2",
       "NPLOAD IS GREATER THAN 1000"},
      {"NLAYER 11", [](Deck& d) { d.layers.assign(11, "10.0 0.002 0.5 500.0 0.3"); }, "ERROR IN CARD GROUP 3.1",
       "NLAYER IS GREATER THAN 10"},
      {"NLAYER 0", [](Deck& d) { d.layers.clear(); }, "ERROR IN CARD GROUP 3.2",
       "SUM OF LAYER THICKNESS IS LESS THAN HT"},
      {"layers too thin", [](Deck& d) { d.layers = {"10.0 0.002 0.5 500.0 0.3", "19.9 0.002 0.5 500.0 0.3"}; },
       "ERROR IN CARD GROUP 3.2", "SUM OF LAYER THICKNESS IS LESS THAN HT"},
      {"THK 0", [](Deck& d) { d.layers[0] = "0.0 0.002 0.5 500.0 0.3"; }, "ERROR IN CARD GROUP 3.2",
       "THK IS NOT GREATER THAN 0"},
      {"GAM below 0", [](Deck& d) { d.layers[1] = "100.0 -0.002 0.5 500.0 0.3"; }, "ERROR IN CARD GROUP 3.2",
       "GAM IS LESS THAN 0"},
      {"ISHAPE 5",
       [](Deck& d) {
         d.ishape = 5;  // no card 4.2; three lining parts
         d.lining = {"2 1.0", "0.3", "2 1.0", "0.3", "2 1.0", "0.3"};
       },
       "ERROR IN CARD GROUP 4.1", "ISHAPE = 5 IS NOT IMPLEMENTED"},
      {"circle too shallow", [](Deck& d) { d.dims = "43.0"; }, "ERROR IN CARD GROUP 4.2",
       "HT IS LESS THAN 0.7xD"},
      {"D 0", [](Deck& d) { d.dims = "0.0"; }, "ERROR IN CARD GROUP 4.2", "D is not greater than 0"},
      {"rectangle H above 5 B", [](Deck& d) { d.ishape = 2; d.dims = "10.0 50.1"; d.lining = {"2 1.0", "0.3", "2 1.0", "0.3", "2 1.0", "0.3"}; },
       "ERROR IN CARD GROUP 4.2", "H is greater than 5xB"},
      {"rectangle H 0", [](Deck& d) { d.ishape = 2; d.dims = "10.0 0.0"; d.lining = {"2 1.0", "0.3", "2 1.0", "0.3", "2 1.0", "0.3"}; },
       "ERROR IN CARD GROUP 4.2", "H is less than B/5"},
      {"shape 3 crown above the surface",
       [](Deck& d) {
         d.ishape = 3;
         d.ht_hw = "4.0";
         d.dims = "10.0 4.5 5.0";
         d.lining = {"2 1.0", "0.3", "2 1.0", "0.3", "2 1.0", "0.3"};
       },
       "ERROR IN CARD GROUP 4.2", "HT is not greater than H1"},
      {"shape 4 B2 above B1",
       [](Deck& d) {
         d.ishape = 4;
         d.dims = "10.0 10.5 3.0 4.0 1.0";
         d.lining = {"2 1.0", "0.3", "2 1.0", "0.3", "2 1.0", "0.3"};
       },
       "ERROR IN CARD GROUP 4.2", "B2 is greater than B1"},
      {"LNTP 12", [](Deck& d) { d.lining = {"12 1.0"}; }, "ERROR IN CARD GROUP 6.1.1",
       "LNTP = 12 IS NOT AVAILABLE"},
      {"LNTP 21 on the walls",
       [](Deck& d) {
         d.ishape = 2;
         d.dims = "10.0 8.0";
         // The crown is valid, so the stop comes from the walls and names group 6.2.1 instead of
         // 6.1.1.
         d.lining = {"2 1.0", "0.3", "21 1.0"};
       },
       "ERROR IN CARD GROUP 6.2.1", "LNTP = 21 IS NOT AVAILABLE"},
      {"NHINGE 501", [](Deck& d) { d.hinges.assign(501, "0.0 5.0"); }, "ERROR IN CARD GROUP 7.1",
       "NHINGE IS GREATER THAN 500"},
  };
}

TEST_F(LumoPreTest, InputErrorsStopWithTheirLinesAndKeepTheUsersSet) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  for (const StopCase& c : stop_cases()) {
    SCOPED_TRACE(c.name);
    Deck d = stop_base();
    c.change(d);
    // A marker text: finding it unchanged after the stop proves that the run did not replace the
    // user's file.
    write_parent("LUMO.INP", "an earlier set\n");
    std::error_code ec;
    // The other three files are removed first, so finding one after the run can only mean that the
    // failed run wrote it.
    for (const char* f : {"LUMO.Mes", "LUMO.Man", "LUMO.Pos"}) fs::remove(parent / f, ec);
    // Removed so that the message lines checked below come from this run and not from the previous
    // case.
    fs::remove(job / "MESSAGE.INP", ec);
    const e2e::RunResult r = run_deck(d.text());
    // Stops 999 and 300 both end with 255, so the exit status cannot tell them apart; the message
    // lines do that.
    EXPECT_EQ(r.exit_status, 255) << r.out << r.err;  // stop 999
    EXPECT_EQ(status("LUMO.DAT"), 1);
    const std::vector<std::string> lines = message_lines();
    ASSERT_EQ(lines.size(), 3u) << r.out << r.err;
    EXPECT_EQ(squeeze(lines[0]), "*********** ERROR IN THE USER INPUT ************");
    EXPECT_EQ(squeeze(lines[1]), c.location);
    EXPECT_EQ(squeeze(lines[2]), c.detail);
    // The same report in its second place. Here the heading is compared with its leading blank,
    // the second line only by its width of 60, and the third by its words.
    std::istringstream err(read_job("ERROR.TMP"));
    std::string l1, l2, l3;
    std::getline(err, l1);
    std::getline(err, l2);
    std::getline(err, l3);
    EXPECT_EQ(l1, " *********** ERROR IN THE USER INPUT ************");
    EXPECT_EQ(l2.size(), 60u);
    EXPECT_EQ(squeeze(l3), c.detail);
    EXPECT_EQ(read_parent("LUMO.INP"), "an earlier set\n");
    for (const char* f : {"LUMO.Mes", "LUMO.Man", "LUMO.Pos"}) EXPECT_FALSE(fs::exists(parent / f)) << f;
    // A stopped run must not leave half-made .NEW files in the job folder.
    for (const auto& f : fs::directory_iterator(job)) EXPECT_NE(f.path().extension(), ".NEW") << f.path();
  }
}

TEST_F(LumoPreTest, AMissingDeckEndsThroughTheFatalPathWithStatusOne) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  write_parent("LUMO.INP", "an earlier set\n");
  write_tfname("..\\NO_SUCH.LUM");
  const e2e::RunResult r = run("LumoPre");
  // Status 1 sets this path apart from the input errors, which end with 255; here the message goes
  // to standard error.
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(status("LUMO.DAT"), 1);
  EXPECT_NE(r.err.find("NO_SUCH.LUM"), std::string::npos) << r.err;
  EXPECT_EQ(read_parent("LUMO.INP"), "an earlier set\n");
}

TEST_F(LumoPreTest, ValueCountErrorsStopWith300AndTheCardListing) {
  E2E_REQUIRE_PROGRAM("LumoPre");
  struct CountCase {
    std::string name;
    std::function<void(Deck&)> change;
    std::vector<std::string> lines;  // the seven lines handed on, right-trimmed
  };
  const std::vector<CountCase> cases = {
      {"card 1.4 with three values: the message quotes the maximum",
       [](Deck& d) { d.ht_hw = "30.0 10.0 5.0"; },
       {" Card Group No: 1.4         requires     2 data entry", " But user input contains     3 data",
        " Please check the following listing of input data", "", " -------------", " 30.0 10.0 5.0",
        " -------------"}},
      {"a blank card where NLAYER is expected", [](Deck& d) { d.layers.clear(); d.ishape = 0; },
       {" Card Group No: 3.1         requires     1 data entry", " But user input contains     0 data",
        " Please check the following listing of input data", "", " ------------", "  Blank data",
        " ------------"}},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    Deck d = stop_base();
    c.change(d);
    std::string text = d.text();
    // text() cannot write a blank count card, so its "0" line is cut out afterwards. The search
    // text must match what text() writes when there are no layers; if it did not, replace() would
    // throw on npos.
    if (d.layers.empty()) {  // the blank card stands in for card 3.1
      const std::string card31 = "\n0\n* shape";
      text.replace(text.find(card31), card31.size(), "\n\n* shape");
    }
    write_parent("LUMO.INP", "an earlier set\n");
    const e2e::RunResult r = run_deck(text);
    EXPECT_EQ(r.exit_status, 255) << r.out << r.err;  // stop 300
    EXPECT_EQ(status("LUMO.DAT"), 1);
    std::vector<std::string> lines = message_lines();
    // Only the trailing blanks are removed: unlike in the stop cases, the leading blanks and inner
    // spacing of the listing are part of what is compared.
    for (auto& l : lines) l = rtrim(l);
    EXPECT_EQ(lines, c.lines);
    // The checked deck keeps the accepted cards and the error block.
    const std::string msg = read_job("MESSAGE.TMP");
    // The file opens with the title card, so the "*" comment line that starts the deck has not
    // been carried over.
    EXPECT_EQ(msg.rfind("TEST TUNNEL\n", 0), 0u);
    EXPECT_NE(msg.find(" ************* ERROR IN THE USER INPUT **************\n"), std::string::npos);
    EXPECT_EQ(read_parent("LUMO.INP"), "an earlier set\n");
  }
}

}  // namespace
