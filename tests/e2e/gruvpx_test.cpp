// The PX solver as a process after the checker and the pre-processor: the
// sample run to its end, the element records it leaves in T9.TMP, the
// host values of an embedded truss, the continuum decks' end statuses and
// their printed closed forms, the storage choice of the builds, beam decks
// run to their end or refused, and the section forces the beam decks print
// on BEAMSF.DAT against their closed forms.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kPx = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

// The records of an unformatted sequential file (4-byte length markers),
// each as its 4-byte words.
std::vector<std::vector<std::int32_t>> records(const std::string& bytes) {
  std::vector<std::vector<std::int32_t>> out;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::int32_t len = 0;
    std::memcpy(&len, bytes.data() + at, 4);
    std::vector<std::int32_t> w(static_cast<std::size_t>(len) / 4);
    std::memcpy(w.data(), bytes.data() + at + 4, static_cast<std::size_t>(len));
    out.push_back(std::move(w));
    at += 8 + static_cast<std::size_t>(len);
  }
  return out;
}
float real(std::int32_t w) {
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}
// Words first..last (1-based) of a record.
std::vector<std::int32_t> words(const std::vector<std::int32_t>& r, int first, int last) {
  return {r.begin() + (first - 1), r.begin() + last};
}

// The station lines of BEAMSF.DAT by element: x, moment, thrust, shear of
// each station in order.
using Stations = std::map<int, std::vector<std::array<double, 4>>>;
Stations section_forces(const std::string& text) {
  Stations s;
  std::istringstream in(text);
  int elem = 0;
  for (std::string l; std::getline(in, l);) {
    std::istringstream f(l);
    if (l.size() == 5 && (f >> elem)) continue;
    int m;
    double x, y, M, N, V;
    if (elem > 0 && l.size() > 40 && (f >> m >> x >> y >> M >> N >> V)) s[elem].push_back({x, M, N, V});
  }
  return s;
}

class GruvPxTest : public JobTest {
 protected:
  // The user's files of a PX deck into the parent folder; RgruvPX and
  // MeproPXi end with status 0.
  void prepare(const fs::path& deck, const std::string& header) {
    for (const auto& f : fs::directory_iterator(deck))
      if (f.is_regular_file() && f.path().extension() != ".md") write_parent(f.path().filename().string(), read_file(f.path()));
    set_manual(0);
    write_tfname("..\\" + header);
    for (const char* p : {"RgruvPX", "MeproPXi"}) {
      const RunResult r = run(p);
      ASSERT_EQ(r.exit_status, 0) << p << r.out << r.err;
    }
  }
  // The same for a deck of samples/px/decks/solver with the text `card` of
  // its file of extension `ext` (card 3.1.2 of the .MAN file) as given in
  // `as`.
  void prepare_with(const char* deck, const char* header, const std::string& card, const std::string& as,
                    const char* ext = ".MAN") {
    const fs::path copy = tmp / "decks" / (std::string(deck) + as);
    for (const auto& f : fs::directory_iterator(kPx / "decks" / "solver" / deck)) {
      if (!f.is_regular_file() || f.path().extension() == ".md") continue;
      std::string text = read_file(f.path());
      if (f.path().extension() == ext) {
        ASSERT_NE(text.find(card), std::string::npos);
        text.replace(text.find(card), card.size(), as);
      }
      write_file(copy / f.path().filename(), text);
    }
    prepare(copy, header);
  }
};

// The value lines of THDIS.DAT or THSTR.DAT by step: a record starts with
// its step alone on a line ("   3.00000000"); within it each line of two or
// more fields, as its numbers (an element line "1" is skipped).
std::map<int, std::vector<std::vector<double>>> history_records(const std::string& text) {
  std::map<int, std::vector<std::vector<double>>> out;
  std::istringstream in(text);
  int step = 0;
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::vector<double> v;
    for (double x; f >> x;) v.push_back(x);
    if (v.size() == 1 && line.find('.') != std::string::npos) step = static_cast<int>(v[0]);
    if (v.size() >= 2) out[step].push_back(v);
  }
  return out;
}

// The sample runs its continuum element, joint, beams and truss to the end
// (status 0); its result files are those of solver_expected/. Its card 5.2.2
// (NKOTYPE 2) makes steps 1 and 2 the initial-stress steps: their
// displacements are set to zero and they leave no node history, while the
// element history holds steps 1 to 4. Steps 3 and 4 each add a sixth of the
// load (history 1: 0.5 at step 1, 1.0 at step 4) to a linear elastic model,
// so node 5 moves down by the same amount in each (step 4 twice step 3) and
// the stresses of steps 2, 3 and 4 grow by equal amounts.
TEST_F(GruvPxTest, SampleRunsToItsEnd) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  E2E_REQUIRE_PROGRAM("GruvPXx");
  prepare(kPx, "FRAME.INP");
  write_kvdata("GRUVMS.DAT", "1\n");
  const RunResult r = run("GruvPXx");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_NE(r.out.find("  RELEM: MBAND =            8\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Masp = 3001\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n  IN-CORE SOLUTION \n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  FINISHED  100.00% AT LOAD STEP #     4"), std::string::npos) << r.out;
  const fs::path want = kPx / "solver_expected";
  EXPECT_EQ(read_kvdata("TITLE.DAT"), read_file(want / "TITLE.DAT"));
  for (const char* f : {"CONTSS.DAT", "TRUSS.DAT", "DISPLT.DAT"})
    EXPECT_EQ(read_parent(f), read_file(want / f)) << f;
  // T9.TMP: two continuum records, two beams, one truss.
  const auto rec = records(read_job("T9.TMP"));
  ASSERT_EQ(rec.size(), 5u);
  EXPECT_EQ(rec[0].size(), 60u);
  EXPECT_EQ(rec[2].size(), 54u);
  EXPECT_EQ(rec[4].size(), 89u);
  EXPECT_EQ(words(rec[0], 7, 10), (std::vector<std::int32_t>{5, 2, 3, 1}));
  EXPECT_EQ(words(rec[0], 15, 22), (std::vector<std::int32_t>{0, 0, 5, 0, 6, 7, 1, 2}));
  EXPECT_EQ(words(rec[2], 4, 9), (std::vector<std::int32_t>{1, 2, 3, 6, 7, 8}));
  EXPECT_EQ(words(rec[3], 4, 9), (std::vector<std::int32_t>{6, 7, 8, 11, 12, 13}));
  EXPECT_EQ(words(rec[4], 4, 7), (std::vector<std::int32_t>{0, 0, 11, 12}));
  EXPECT_EQ(real(rec[3][26]), 1.0f);  // BLEN of beam 4: nodes 3 and 4, 1.0 apart

  const auto nodes = history_records(read_parent("THDIS.DAT"));
  ASSERT_EQ(nodes.size(), 2u);
  ASSERT_EQ(nodes.count(3) + nodes.count(4), 2u);
  const std::vector<double>& u3 = nodes.at(3).at(0);
  const std::vector<double>& u4 = nodes.at(4).at(0);
  ASSERT_EQ(u3.size(), 4u);
  EXPECT_EQ(u4[0], 5.0);
  EXPECT_LT(u4[2], -1.0e-5);  // the load of node 5 pushes it down
  for (std::size_t k = 1; k < 4; ++k) EXPECT_NEAR(u4[k], 2.0 * u3[k], 2.0e-4 * std::fabs(u4[k])) << k;
  const auto stresses = history_records(read_parent("THSTR.DAT"));
  ASSERT_EQ(stresses.size(), 4u);
  for (std::size_t e = 0; e < 2; ++e)  // point 1 of element 1, then of the joint
    for (std::size_t k = 2; k < 6; ++k) {
      const double s2 = stresses.at(2).at(2 * e)[k], s3 = stresses.at(3).at(2 * e)[k], s4 = stresses.at(4).at(2 * e)[k];
      EXPECT_NEAR(s4 - s3, s3 - s2, 1.0e-3 * std::max(1.0, std::fabs(s4))) << e << " " << k;
    }
  EXPECT_NE(stresses.at(4).at(0)[3], 0.0);
}

// One stress point of CONTSS.DAT: its step, element and point, the
// stresses Sxx, Syy, Sxy, Szz and the safety factor as printed.
struct PrintedPoint {
  int step = 0, element = 0, point = 0;
  double S[4] = {};
  std::string FS;
};

std::vector<std::string> tokens(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> t;
  for (std::string w; in >> w;) t.push_back(w);
  return t;
}

// The step of a page header line ("At load step =  n."), 0 for another line.
int header_step(const std::string& line) {
  const auto at = line.find("oad Step =") != std::string::npos ? line.find("oad Step =") : line.find("oad step =");
  return at == std::string::npos ? 0 : std::stoi(line.substr(at + 10));
}

// The point lines of CONTSS.DAT: element lines hold one integer, line a of
// a point seven fields with the yield flag written "0." or "1.".
std::vector<PrintedPoint> contss_points(const std::string& text) {
  std::vector<PrintedPoint> out;
  std::istringstream in(text);
  int step = 0, element = 0;
  for (std::string line; std::getline(in, line);) {
    if (const int p = header_step(line)) step = p;
    const auto t = tokens(line);
    if (t.size() == 1 && std::isdigit(static_cast<unsigned char>(t[0][0]))) element = std::stoi(t[0]);
    if (t.size() != 7 || t[1].back() != '.') continue;
    PrintedPoint p{step, element, std::stoi(t[0]), {}, t[6]};
    for (int k = 0; k < 4; ++k) p.S[k] = std::stod(t[static_cast<std::size_t>(2 + k)]);
    out.push_back(p);
  }
  return out;
}

// The displacements (x, y) of DISPLT.DAT by step and node.
std::map<int, std::map<int, std::array<double, 2>>> displt_nodes(const std::string& text) {
  std::map<int, std::map<int, std::array<double, 2>>> out;
  std::istringstream in(text);
  int step = 0;
  for (std::string line; std::getline(in, line);) {
    if (const int p = header_step(line)) step = p;
    const auto t = tokens(line);
    if (t.size() == 4 && std::isdigit(static_cast<unsigned char>(t[0][0])))
      out[step][std::stoi(t[0])] = {std::stod(t[1]), std::stod(t[2])};
  }
  return out;
}

// The continuum decks of samples/px/decks/solver run the three programs to
// the solver's normal end, the bow-tie to its refusal; the stresses and
// safety factors of CONTSS.DAT and the displacements of DISPLT.DAT are the
// closed forms of each deck's NOTE.md (the element states behind them are
// checked in process, solver/px/tests/px_continuum_decks_test.cpp).
TEST_F(GruvPxTest, ContinuumDecksPrintTheirClosedForms) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  E2E_REQUIRE_PROGRAM("GruvPXx");
  using Points = std::vector<PrintedPoint>;
  using Nodes = std::map<int, std::map<int, std::array<double, 2>>>;
  // Every point of the printed steps: S(element) and safety factor 10.00.
  const auto uniform = [](const Points& pts, int steps, const std::function<std::array<double, 4>(int)>& S) {
    ASSERT_FALSE(pts.empty());
    std::set<int> printed;
    for (const PrintedPoint& p : pts) {
      SCOPED_TRACE(testing::Message() << "step " << p.step << " element " << p.element << " point " << p.point);
      printed.insert(p.step);
      const auto want = S(p.element);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(p.S[k], want[static_cast<std::size_t>(k)], 2e-3 * (1 + std::fabs(want[static_cast<std::size_t>(k)]))) << "component " << k;
      EXPECT_EQ(p.FS, "10.00");
    }
    EXPECT_EQ(static_cast<int>(printed.size()), steps);
  };
  // The extreme displacements of a step's nodes: the patch's far side.
  const auto extremes = [](const Nodes& n, int step, std::array<double, 2> lo, std::array<double, 2> hi) {
    ASSERT_TRUE(n.count(step)) << "step " << step;
    std::array<double, 2> mn{1e30, 1e30}, mx{-1e30, -1e30};
    for (const auto& [node, u] : n.at(step))
      for (int k = 0; k < 2; ++k) mn[k] = std::min(mn[k], u[k]), mx[k] = std::max(mx[k], u[k]);
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(mn[k], lo[k], 1e-6) << "min " << k;
      EXPECT_NEAR(mx[k], hi[k], 1e-6) << "max " << k;
    }
  };
  struct Case {
    const char* deck;
    const char* header;
    int status;
    std::function<void(const Points&, const Nodes&)> check;
  };
  const double nu = 0.3, k0 = nu / (1 - nu), M = 1000 * (1 - nu) / ((1 + nu) * (1 - 2 * nu));
  const Case cases[] = {
      {"patch/q4_modes", "PATCH.INP", 0,
       [&](const Points& p, const Nodes& n) {
         uniform(p, 1, [](int) { return std::array<double, 4>{10, 0, 0, 2.5}; });
         extremes(n, 1, {0, -0.003125}, {0.01875, 0});
       }},
      {"patch/q8_stress", "PATCH.INP", 0,
       [&](const Points& p, const Nodes& n) {
         uniform(p, 1, [](int) { return std::array<double, 4>{10, 0, 0, 0}; });
         extremes(n, 1, {0, -0.0025}, {0.02, 0});
       }},
      {"patch/t6_axial", "PATCH.INP", 0,
       [&](const Points& p, const Nodes& n) {
         uniform(p, 1, [](int) { return std::array<double, 4>{0, 10, 0, 0}; });
         extremes(n, 1, {-0.0075, 0}, {-0.0025, 0.01});
       }},
      // The tip of the strip within 3 % of the beam value 4.024.
      {"strip", "STRIP.INP", 0,
       [&](const Points&, const Nodes& n) {
         ASSERT_TRUE(n.count(1));
         double tip = 0;
         for (const auto& [node, u] : n.at(1)) tip = std::max(tip, u[1]);
         EXPECT_NEAR(tip, 4.024, 0.03 * 4.024);
       }},
      // Both steps print sigma y = -18 (4 - y_c), sigma x = sigma z = K0
      // sigma y; the K0 steps print no displacements.
      {"column", "COLUMN.INP", 0,
       [&](const Points& p, const Nodes& n) {
         uniform(p, 2, [&](int e) {
           const double sy = -18 * (4 - (e - 0.5));
           return std::array<double, 4>{k0 * sy, sy, 0, k0 * sy};
         });
         EXPECT_TRUE(n.empty());
       }},
      // Plane stress, every node fixed, heated by 10 in step 1: every
      // printed step holds -E alpha dT / (1 - nu) in x and y.
      {"thermal", "THERMAL.INP", 0,
       [&](const Points& p, const Nodes&) {
         uniform(p, 3, [](int) { return std::array<double, 4>{-0.4 / 3, -0.4 / 3, 0, 0}; });
       }},
      // After the removal only element 1 prints, under its own weight; its
      // top nodes settle 18 / (2 M), the upper ones keep step 1's value.
      {"removal", "REMOVAL.INP", 0,
       [&](const Points& p, const Nodes& n) {
         Points last;
         for (const PrintedPoint& q : p)
           if (q.step == 2) last.push_back(q);
         EXPECT_EQ(last.size(), 4u);
         uniform(last, 1, [&](int e) {
           EXPECT_EQ(e, 1);
           return std::array<double, 4>{-9 * k0, -9, 0, -9 * k0};
         });
         ASSERT_TRUE(n.count(1) && n.count(2));
         for (int node : {3, 4}) EXPECT_NEAR(n.at(2).at(node)[1], -18 / (2 * M), 1e-7) << node;
         for (int node : {5, 6}) EXPECT_EQ(n.at(2).at(node)[1], n.at(1).at(node)[1]) << node;
       }},
      {"bowtie", "BOWTIE.INP", 1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    prepare(kPx / "decks" / "solver" / c.deck, c.header);
    const RunResult r = run("GruvPXx");
    EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), c.status);
    if (c.status == 0) {
      EXPECT_EQ(read_job("ERROR.TMP"), " Program is finished successfully\n");
      c.check(contss_points(read_parent("CONTSS.DAT")), displt_nodes(read_parent("DISPLT.DAT")));
    } else {
      EXPECT_EQ(message_lines(),
                std::vector<std::string>{std::string("0*** Error Zero Jacobian Determinant for Element (    3)").append(4, ' ')});
    }
  }
}

// The quadratic deck's truss has its ends at corners of its hosts: node 16
// is corner 1 of element 1, node 9 corner 3 of element 2.
TEST_F(GruvPxTest, EmbeddedTrussEndsAtHostCorners) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  prepare(kPx / "decks" / "quadratic", "QUAD.INP");
  const RunResult r = run("GruvPXx");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  const auto rec = records(read_job("T9.TMP"));
  ASSERT_EQ(rec.size(), 4u);
  const auto& t = rec[3];
  ASSERT_EQ(t.size(), 89u);
  EXPECT_EQ(words(t, 58, 59), (std::vector<std::int32_t>{1, 2}));
  for (int k = 1; k <= 8; ++k) {
    EXPECT_NEAR(real(t[static_cast<std::size_t>(39 + k - 1)]), k == 1 ? 1.0 : 0.0, 1e-6) << "SFTRI " << k;
    EXPECT_NEAR(real(t[static_cast<std::size_t>(47 + k - 1)]), k == 3 ? 1.0 : 0.0, 1e-6) << "SFTRJ " << k;
  }
}

// The same input in core in GruvPXx and out of core in the test build
// GruvPXt (20,000 double words): a chain of 400 equations whose trusses
// span 51 of them (MBAND 52) needs (52 + 1) x 400 + 1 words in core. Both
// run their one unloaded step to a normal end.
TEST_F(GruvPxTest, SmallBuildTakesTheBandOutOfCore) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  E2E_REQUIRE_PROGRAM("GruvPXt");
  const int numnp = 200, ntruss = numnp - 25;
  std::string t = "0\nCHAIN\n1 0 0 1 1 1 0 0\n0 0 1 0 0 1 1 0.001\n0 0 0 0 0 1.0\n0.0 200\n";
  t += "200 " + std::to_string(ntruss) + " 0 0 0 0\n0 0 0 0 0\n0.0 1 1\n0 0\n0 0.0 0.0 0 0\n0 0 0 1 0\n";
  for (int n = 1; n <= numnp; ++n) t += std::to_string(n) + " 0 0 1 1 1 " + std::to_string(n) + ".0 0.0\n";
  for (int i = 1; i <= ntruss; ++i)
    t += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i + 25) +
         " 0 0\n0.01 0 2.0E8 0\n0 0 0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0 0\n";
  t += "0\n";
  write_job("GVPXIP.DAT", t);
  for (const auto& [program, masp] : {std::pair{"GruvPXx", "1001"}, std::pair{"GruvPXt", "1201"}}) {
    SCOPED_TRACE(program);
    const RunResult r = run(program);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    EXPECT_NE(r.out.find("  RELEM: MBAND =           52\n"), std::string::npos) << r.out;
    EXPECT_NE(read_kvdata("TITLE.DAT").find(std::string("        ") + masp + "\n"), std::string::npos);
    EXPECT_EQ(fs::exists(job / "STIFF.TMP"), std::string(masp) == "1201");
  }
}

// A plate of 16 x 16 unit squares with incompatible modes (the strip deck
// of samples/px/decks/solver, resized), fixed at x = 0 under a shear on its
// far side, just past the in-core plan of the test build GruvPXt: its 544
// equations with a band of 38 need 39 x 544 = 21,216 of its 20,000 double
// words. GruvPXt solves it out of core through the window of the words its
// plan leaves free, GruvPXx in core; each under GRUV_THREADS 1 and 4 (a
// band this narrow is eliminated on one thread either way; the band
// tests cover the threads). Every result
// file, the message file and the element states are the same bytes in all
// four runs.
TEST_F(GruvPxTest, OutOfCoreJustPastThePlanGivesTheInCoreFiles) {
  for (const char* p : {"RgruvPX", "MeproPXi", "GruvPXx", "GruvPXt"}) E2E_REQUIRE_PROGRAM(p);
  const int nx = 16, ny = 16;
  const auto node = [&](int i, int j) { return 1 + j + (ny + 1) * i; };
  std::ostringstream mes;
  mes << "* A deep cantilever strip\n PX STRIP MESH\n NUMNP   NCONT   NBEAM  NTRUSS\n   " << (nx + 1) * (ny + 1)
      << "   " << nx * ny << "    0    0\n NODE RECORDS: NODE IDX IDY IDT XC YC\n (six values: IEX = IEY = 1)\n";
  for (int i = 0; i <= nx; ++i)
    for (int j = 0; j <= ny; ++j)
      mes << "  " << node(i, j) << (i == 0 ? "    1    1" : "    0    0") << "    1     " << i << ".000     " << j
          << ".000\n";
  mes << " CONTINUUM ELEMENTS\n NEL  I1  I2  I3  I4  M5  M6  M7  M8  MATC  THIC  DEN\n";
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j)
      mes << "  " << 1 + j + ny * i << "  " << node(i + 1, j + 1) << "  " << node(i, j + 1) << "  " << node(i, j) << "  "
          << node(i + 1, j) << "    0    0    0    0    1    1.0     0.0\n";
  const fs::path strip = kPx / "decks" / "solver" / "strip", deck = tmp / "decks" / "deep_strip";
  std::string man = read_file(strip / "STRIP.MAN");
  const auto swap = [&](const std::string& from, const std::string& to) {
    const auto at = man.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    man.replace(at, from.size(), to);
  };
  swap("* NUMNP\n    22\n", "* NUMNP\n    " + std::to_string((nx + 1) * (ny + 1)) + "\n");
  swap("* NCONT\n    10\n", "* NCONT\n    " + std::to_string(nx * ny) + "\n");
  std::string loads = "* NUMEST\n    " + std::to_string(ny) + "\n* CARD 5.5.2.1\n* NEL  KP  KH  KD  PN  P1  P2\n";
  for (int j = 0; j < ny; ++j) loads += "    " + std::to_string(1 + j + ny * (nx - 1)) + "  4  0  0  0.0  -1.0  0.0\n";
  swap("* NUMEST\n    1\n* CARD 5.5.2.1\n* NEL  KP  KH  KD  PN  P1  P2\n    10  4  0  0  0.0  -1.0  0.0\n", loads);
  write_file(deck / "STRIP.MES", mes.str());
  write_file(deck / "STRIP.MAN", man);
  for (const char* f : {"STRIP.INP", "STRIP.POS"}) write_file(deck / f, read_file(strip / f));
  prepare(deck, "STRIP.INP");
  // The files a run leaves in the parent folder (inputs included, the same
  // for all) and in the job folder but STIFF.TMP: the message file and the
  // element states, whose words carry every bit of the last solution.
  const auto results = [&] {
    std::map<std::string, std::string> t;
    for (const auto& e : fs::recursive_directory_iterator(parent))
      if (e.is_regular_file() && e.path().filename() != "STIFF.TMP")
        t[fs::relative(e.path(), parent).generic_string()] = read_file(e.path());
    return t;
  };
  std::map<std::string, std::string> first;
  for (const char* program : {"GruvPXx", "GruvPXt"})
    for (const char* threads : {"1", "4"}) {
      const std::string what = std::string(program) + " on " + threads + " threads";
      SCOPED_TRACE(what);
      setenv("GRUV_THREADS", threads, 1);
      const RunResult r = run(program);
      unsetenv("GRUV_THREADS");
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
      EXPECT_EQ(fs::exists(job / "STIFF.TMP"), std::string(program) == "GruvPXt");
      const auto at = r.out.find("  RELEM: MBAND =");
      ASSERT_NE(at, std::string::npos) << r.out;
      const int mband = std::stoi(r.out.substr(at + 16, 14));
      const std::uintmax_t neq = fs::exists(job / "STIFF.TMP") ? fs::file_size(job / "STIFF.TMP") / (8u * mband) : 0;
      if (neq > 0) {  // just past the plan: (MBAND + 1) NEQ between 20,000 and 24,000 words
        EXPECT_GT((mband + 1) * neq, 20000u);
        EXPECT_LT((mband + 1) * neq, 24000u);
      }
      const auto t = results();
      ASSERT_TRUE(t.count("DISPLT.DAT")) << "no displacement print";
      if (first.empty()) {
        first = t;
        continue;
      }
      EXPECT_EQ(t.size(), first.size());
      for (const auto& [name, bytes] : first) {
        const auto it = t.find(name);
        ASSERT_NE(it, t.end()) << name << " missing";
        EXPECT_TRUE(it->second == bytes) << name << " differs";
      }
    }
}

// The solver decks of samples/px/decks/solver through the three programs:
// the truss decks end with status 0 (their values are checked in process,
// solver/px/truss/tests/truss_runs_test.cpp) and TRUSS.DAT prints the states
// and stresses of their closed forms (tension positive): the three-bar
// truss's middle bar at its yield stress (state 1) beside the outer bars'
// (P - 100) / (2 cos 45) = 70.71, the strut buckled at 1.05 P_cr (state 5,
// 1.05 P_cr / A = 25908 in compression); a truss pushed onto its other end
// and a joint on a set without joint thickness are refused, each with its
// message line in MESSAGE.INP.
TEST_F(GruvPxTest, SolverDecksEndWithTheirStatus) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  const fs::path decks = kPx / "decks" / "solver";
  struct Deck {
    const char* folder;
    const char* header;
    const char* message;  // nullptr: a normal end
    const char* rows = "";  // lines TRUSS.DAT holds
  };
  const Deck all[] = {
      {"trusses", "TRUSSES.INP", nullptr,
       " Stress/strain in truss element at load step =     2\n\n\n\n\n"
       " Element   Status        Sxx             Exx \n Number    Number                            \n\n"
       "    1         1      0.1000E+03      0.7071E-03\n"
       "    2         0      0.7071E+02      0.3536E-03\n"
       "    3         0      0.7071E+02      0.3536E-03\n"},
      {"strut", "STRUT.INP", nullptr, "    1         5     -0.2591E+05"},
      {"embedded", "EMBED.INP", nullptr,
       "    2         0      0.1000E+05      0.5000E-04\n    3         0      0.1000E+05      0.5000E-04\n"},
      {"slip", "SLIP.INP", nullptr},
      {"release", "RELEASE.INP", nullptr,
       "    1         0      0.1000E+03      0.5000E-03\n    2         0      0.0000E+00      0.0000E+00\n"},
      {"heated_bar", "HEATED.INP", nullptr,
       "    1         0     -0.2000E+02     -0.1000E-03\n    2         0     -0.2000E+02     -0.1000E-03\n"},
      {"zero_length", "ZERO.INP", " TRUSS ELEMENT      1 HAS ZERO LENGTH"},
      {"joint_thickness", "THICK.INP", " JOINT ELEMENT      1: SET   1 HAS NO JOINT THICKNESS"},
  };
  for (const Deck& d : all) {
    SCOPED_TRACE(d.folder);
    prepare(decks / d.folder, d.header);
    const RunResult r = run("GruvPXx");
    if (d.message == nullptr) {
      EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
      EXPECT_EQ(status("GRUVMS.DAT"), 0);
      EXPECT_NE(read_parent("TRUSS.DAT").find(d.rows), std::string::npos) << read_parent("TRUSS.DAT");
      continue;
    }
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 1);
    std::string line = d.message;
    line.resize(60, ' ');
    EXPECT_NE(read_job("MESSAGE.INP").find("\n" + line + "\n"), std::string::npos) << read_job("MESSAGE.INP");
  }
}

// The Newton option that discards the first solution of every step (MNEWRP
// -1), through the three programs. On samples/px/decks/solver/newton, one
// bar of k = E A / L = 2e6 under 8000 more at every step, for every NITER
// the checker takes (1, which the solver raises to 2, then 2, 3, 6) the run
// ends with status 0 on the loaded states: node 2 at 0.004 s in DISPLT.DAT
// and the bar at 8e5 s in TRUSS.DAT at steps s = 1 to 3 (as given NITER 1
// and 2 left step 2 at step 1's 0.004 and 8e5). The column's two K0 steps
// make one iteration each, whose solution is kept: CONTSS.DAT holds the same
// in-situ stresses as under MNEWRP 1 (as given, none).
TEST_F(GruvPxTest, NewtonOptionCarriesEveryStepsLoad) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  E2E_REQUIRE_PROGRAM("GruvPXx");
  for (const int niter : {1, 2, 3, 6}) {
    SCOPED_TRACE(niter);
    prepare_with("newton", "NEWTON.INP", "    0        1        1       -1      0.001",
                 "    0        1        " + std::to_string(niter) + "       -1      0.001");
    const RunResult r = run("GruvPXx");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const auto nodes = displt_nodes(read_parent("DISPLT.DAT"));
    std::map<int, double> stress;  // TRUSS.DAT: step -> Sxx of the bar
    std::istringstream truss(read_parent("TRUSS.DAT"));
    int step = 0;
    for (std::string line; std::getline(truss, line);) {
      if (const auto at = line.find("at load step ="); at != std::string::npos) step = std::stoi(line.substr(at + 14));
      const auto t = tokens(line);
      if (t.size() == 4 && t[0] == "1") stress[step] = std::stod(t[2]);
    }
    for (int s = 1; s <= 3; ++s) {
      SCOPED_TRACE(s);
      ASSERT_TRUE(nodes.count(s) && nodes.at(s).count(2));
      EXPECT_NEAR(nodes.at(s).at(2)[0], 0.004 * s, 1e-9);
      ASSERT_TRUE(stress.count(s));
      EXPECT_NEAR(stress[s], 8e5 * s, 1.0);
    }
  }
  std::string contss[2];
  for (const int mnewrp : {1, -1}) {
    SCOPED_TRACE(mnewrp);
    prepare_with("column", "COLUMN.INP", "    0        1        2        1      0.001",
                 "    0        1        2       " + std::to_string(mnewrp) + "      0.001");
    const RunResult r = run("GruvPXx");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    contss[mnewrp < 0] = read_parent("CONTSS.DAT");
  }
  const auto points = contss_points(contss[1]);
  ASSERT_FALSE(points.empty());
  EXPECT_NEAR(points.front().S[1], -63, 1e-3);
  EXPECT_EQ(contss[1], contss[0]);
}

// A step that ends at NITER without convergence says so and the run goes
// on: the three-bar truss of samples/px/decks/solver/trusses under MNEWRP
// -1 with NITER 1 (raised to 2) or 2 makes one untested solution per
// step, which leaves the yielding step 2 short of its closed form; the
// notice names the step on the console and in ERROR.TMP. As given (NITER
// 20, MNEWRP 1) both steps converge and nothing is said; a one-pass step
// (NITER 1, MNEWRP 1) is one by design and says nothing either.
TEST_F(GruvPxTest, StepOutOfIterationsGivesTheNotice) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  E2E_REQUIRE_PROGRAM("GruvPXx");
  const std::string card = "    0        1        20       1      1.0E-6";
  const std::string notice = " STEP        2 ENDS AT NITER WITHOUT CONVERGENCE: RATIO (DU/U) = ";
  const struct {
    const char* as;
    bool noticed;
  } cases[] = {{"    0        1        1       -1      1.0E-6", true},
               {"    0        1        2       -1      1.0E-6", true},
               {"    0        1        20       1      1.0E-6", false},
               {"    0        1        1        1      1.0E-6", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.as);
    prepare_with("trusses", "TRUSSES.INP", card, c.as);
    const RunResult r = run("GruvPXx");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string err = read_job("ERROR.TMP");
    EXPECT_TRUE(err.ends_with(" Program is finished successfully\n")) << err;
    EXPECT_EQ(err.find(notice) != std::string::npos, c.noticed) << err;
    EXPECT_EQ(r.out.find(notice) != std::string::npos, c.noticed) << r.out;
    if (c.noticed) {
      // The untested step 2 is the elastic predictor of its load: its
      // increment over the total is (200 - 150) / 200.
      EXPECT_NE(err.find(notice + " 0.25000E+00\n Program is finished successfully\n"), std::string::npos) << err;
    }
  }
  // Traced (level 1 into Gruv_PX.deb up to step 9), the listing holds the
  // notice as a trace record of 126 characters.
  write_kvdata("DEBUG/Gruv_PX.dat", "1 9 1 0 -1\n");
  prepare_with("trusses", "TRUSSES.INP", card, "    0        1        2       -1      1.0E-6");
  ASSERT_EQ(run("GruvPXx").exit_status, 0);
  const std::string deb = read_job("Gruv_PX.deb");
  const auto at = deb.find(notice + " 0.25000E+00");
  ASSERT_NE(at, std::string::npos) << deb;
  EXPECT_EQ(deb.find('\n', at) - at, 126u);
}

// The three-bar truss with its supports free in x is a mechanism (nodes 1,
// 3 and 4 move sideways together; bar 1 gives node 2 no x stiffness, so
// the band holds that equation): the run ends normally and warns that the
// model may lack supports at an x freedom.
TEST_F(GruvPxTest, TrussFreeSidewaysMayLackSupports) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  E2E_REQUIRE_PROGRAM("GruvPXx");
  prepare_with("trusses", "TRUSSES.INP", "    3    1    1    1   -1.0    1.0\n    4    1    1    1    1.0    1.0\n",
               "    3    0    1    1   -1.0    1.0\n    4    0    1    1    1.0    1.0\n", ".MES");
  const RunResult r = run("GruvPXx");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  const std::string err = read_job("ERROR.TMP");
  const auto at = err.find(" THE MODEL MAY LACK SUPPORTS AT NODE ");
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_EQ(err.substr(at + 45, 12), " FREEDOM  1\n") << err;
  EXPECT_EQ(err.rfind(" WARNING: STEP        1 KEEPS ABOUT ", 0), 0u) << err;
}

// The face joint of samples/px/decks/solver/joint through the three
// programs: the pressure 50 closes it by sigma t / KN = 5e-5 (its top nodes
// 3 and 4 in DISPLT.DAT) and CONTSS.DAT prints Syy = -50 at its two points
// along the face (points 1 and 3 of the printed 2 x 2), nothing at the
// others.
TEST_F(GruvPxTest, FaceJointPrintsItsClosedForm) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  prepare(kPx / "decks" / "solver" / "joint", "JOINT.INP");
  const RunResult r = run("GruvPXx");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const auto points = contss_points(read_parent("CONTSS.DAT"));
  ASSERT_EQ(points.size(), 4u) << read_parent("CONTSS.DAT");
  for (const PrintedPoint& p : points) {
    SCOPED_TRACE(p.point);
    EXPECT_EQ(p.step, 1);
    EXPECT_EQ(p.element, 1);
    EXPECT_EQ(p.S[1], p.point % 2 == 1 ? -50.0 : 0.0);
    EXPECT_EQ(p.S[0], 0.0);
    EXPECT_EQ(p.S[2], 0.0);
  }
  const auto u = displt_nodes(read_parent("DISPLT.DAT"));
  for (const int n : {1, 2}) EXPECT_EQ(u.at(1).at(n)[1], 0.0) << n;
  for (const int n : {3, 4}) EXPECT_DOUBLE_EQ(u.at(1).at(n)[1], -5.0e-5) << n;
}

// Beam decks of samples/px/decks/solver (the solver input MeproPXi writes
// for them) run to their end with status 0; nine freedoms on the
// six-freedom closed form leave the condensation a zero pivot: status 1,
// the beam named.
TEST_F(GruvPxTest, BeamDecksRunToTheirEnd) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  const fs::path decks = kPx / "decks" / "solver";
  for (const char* deck : {"cantilever/closed_form", "born"}) {
    SCOPED_TRACE(deck);
    write_job("GVPXIP.DAT", read_file(decks / deck / "expected" / "GVPXIP.DAT"));
    write_kvdata("GRUVMS.DAT", "1\n");
    const RunResult r = run("GruvPXx");
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err << read_job("MESSAGE.INP");
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    EXPECT_NE(r.out.find("  FINISHED  100.00% AT LOAD STEP"), std::string::npos) << r.out;
  }
  std::string text = read_file(decks / "cantilever" / "closed_form" / "expected" / "GVPXIP.DAT");
  const std::string rec1 = "    1     1     2     1     0     0     3     1";
  text.replace(text.find(rec1), rec1.size(), "    1     1     2     1     2     0     3     1");
  write_job("GVPXIP.DAT", text);
  const RunResult r = run("GruvPXx");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  EXPECT_NE(r.out.find(" BEAM ELEMENT      1: ZERO PIVOT IN THE CONDENSATION"), std::string::npos) << r.out;
  EXPECT_NE(read_job("MESSAGE.INP").find(" BEAM ELEMENT      1: ZERO PIVOT IN THE CONDENSATION"), std::string::npos);
}

// The cantilever table and the hinged beam list step 1: BEAMSF.DAT holds
// the moments M(x) of their closed forms (hogging positive). Cantilever of 8
// under 20 at its tip: 20 (8 - x) at the Gauss stations inside, the end
// forces at the end stations (root 160, tip 0), shear -20; the hinged beam:
// each half a cantilever of 4 under 10, end moments 40, 0 at the hinge, the
// shear changing sign there. DISPLT.DAT holds the tip deflection PL^3/3EI.
TEST_F(GruvPxTest, BeamDecksPrintTheirSectionForces) {
  E2E_REQUIRE_PROGRAM("GruvPXx");
  const fs::path decks = kPx / "decks" / "solver";
  struct Row {
    const char* deck;
    double root, shear;  // moment at node 1, shear of element 1
    int hinge;           // the element whose end station is the hinge (0: none)
  };
  const Row rows[] = {{"cantilever/layered", 160, -20, 0},
                      {"cantilever/elastic", 160, -20, 0},
                      {"cantilever/closed_form", 160, -20, 0},
                      {"cantilever/shear", 160, -20, 0},
                      {"hinge", 40, -10, 4}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.deck);
    write_job("GVPXIP.DAT", read_file(decks / row.deck / "expected" / "GVPXIP.DAT"));
    const RunResult r = run("GruvPXx");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    const Stations s = section_forces(read_parent("BEAMSF.DAT"));
    ASSERT_EQ(s.size(), 8u);
    const double tol = 1e-3 * row.root;
    for (const auto& [e, st] : s) {
      ASSERT_EQ(st.size(), 3u) << e;
      const bool right = row.hinge != 0 && e > row.hinge;
      for (std::size_t m = 0; m < 3; ++m) {
        // The end stations carry the end forces, the middle one its own.
        const double x = m == 0 ? e - 1.0 : m == 2 ? e : st[m][0];
        const double M = row.hinge == 0 ? 20.0 * (8.0 - x) : 10.0 * std::abs(4.0 - x);
        EXPECT_NEAR(st[m][1], M, tol) << "element " << e << " station " << m + 1;
        if (m != 1) {
          EXPECT_NEAR(st[m][3], right ? -row.shear : row.shear, 1e-3 * std::abs(row.shear)) << e;
        }
      }
    }
    EXPECT_NEAR(s.at(1)[0][1], row.root, tol);
    if (row.hinge == 0) {
      const std::string d = read_parent("DISPLT.DAT");
      const std::string tip = d.substr(d.rfind("\n      9") + 1);
      std::istringstream f(tip);
      int n;
      double ux, uy, rz;
      ASSERT_TRUE(f >> n >> ux >> uy >> rz) << d;
      EXPECT_NEAR(uy, row.deck == std::string("cantilever/shear") ? -0.042744 : -0.042667, 1e-4 * 0.042667);
    }
  }
}

}  // namespace
}  // namespace e2e
