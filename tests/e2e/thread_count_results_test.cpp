// The 3D solver's results do not depend on the thread count: every file a
// run leaves (DISPLT.DAT, CONTSS.DAT, CONTSSN.DAT, the histories, the
// messages) is byte for byte the same under GRUV_THREADS 1, 2, 7 and all
// cores, on decks that exercise each element pass kind (solids, joints,
// beams, trusses, shells, the mass, eigen and explicit passes, a nonlinear
// material, temperature loads), on a block large enough for every thread
// to take many elements, and on a block framed by many beams and trusses;
// a run that an element stops, stops alike. The checker and the pre-processor run once; each
// solver run starts from the same job folder.
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSolverDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

using Tree = std::map<std::string, std::string>;  // relative path -> bytes

class ThreadCountResultsTest : public JobTest {
 protected:
  Tree snapshot() const {
    Tree t;
    for (const auto& e : fs::recursive_directory_iterator(parent))
      if (e.is_regular_file()) t[fs::relative(e.path(), parent).generic_string()] = read_file(e.path());
    return t;
  }
  void restore(const Tree& t) {
    for (const auto& e : fs::directory_iterator(parent)) fs::remove_all(e.path());
    for (const auto& [name, bytes] : t) write_file(parent / name, bytes);
  }
  // The deck's checker and pre-processor, then the solver once per thread
  // setting ("" leaves GRUV_THREADS unset: every core); the files after each
  // solver run.
  std::vector<Tree> runs(const std::string& header, const std::vector<std::string>& settings) {
    set_manual(0);
    write_tfname("..\\" + header);
    EXPECT_EQ(run("Rgruv3D").exit_status, 0) << header;
    EXPECT_EQ(run("Mepro3Di").exit_status, 0) << header;
    const Tree before = snapshot();
    std::vector<Tree> out;
    for (const std::string& n : settings) {
      restore(before);
      if (n.empty()) unsetenv("GRUV_THREADS");
      else setenv("GRUV_THREADS", n.c_str(), 1);
      const RunResult r = run("Gruv3Di");
      unsetenv("GRUV_THREADS");
      out.push_back(snapshot());
      out.back()["(exit status)"] = std::to_string(r.exit_status);
      out.back()["(console)"] = without_clock(r.out);
    }
    return out;
  }
  // The console lines but the progress lines' elapsed wall time.
  static std::string without_clock(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string l; std::getline(in, l);)
      if (l.find("ELAPSED TIME") == std::string::npos) out.append(l).append("\n");
    return out;
  }
  void expect_same(const std::vector<Tree>& t, const std::vector<std::string>& settings, const std::string& what) {
    for (std::size_t k = 1; k < t.size(); ++k) {
      EXPECT_EQ(t[k].size(), t[0].size()) << what << " GRUV_THREADS=" << settings[k];
      for (const auto& [name, bytes] : t[0]) {
        const auto it = t[k].find(name);
        ASSERT_NE(it, t[k].end()) << what << ": " << name << " missing with GRUV_THREADS=" << settings[k];
        EXPECT_TRUE(it->second == bytes) << what << ": " << name << " differs with GRUV_THREADS=" << settings[k];
      }
    }
  }
  void copy_deck(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".md" || ext == ".py") continue;
      write_parent(e.path().filename().string(), read_file(e.path()));
    }
  }
  // The node records of an (n + 1)^3 grid of unit spacing, code(k) the
  // nine boundary codes of layer k.
  template <class Code>
  static void grid_nodes(std::ostream& mes, int n, Code code) {
    const int m = n + 1;
    for (int k = 0; k < m; ++k)
      for (int j = 0; j < m; ++j)
        for (int i = 0; i < m; ++i)
          mes << 1 + i + m * j + m * m * k << "  " << code(k) << "  " << i << ".0 " << j << ".0 " << k << ".0\n";
  }
  // The records of its n^3 bricks, numbered from 1, the lower half set 1,
  // the upper half set 2; returns their count.
  static int bricks(std::ostream& mes, int n) {
    const int m = n + 1;
    auto node = [&](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
    int e = 0;
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
          mes << ++e << "  " << node(i, j, k) << ' ' << node(i, j + 1, k) << ' ' << node(i + 1, j + 1, k) << ' '
              << node(i + 1, j, k) << ' ' << node(i, j, k + 1) << ' ' << node(i, j + 1, k + 1) << ' '
              << node(i + 1, j + 1, k + 1) << ' ' << node(i + 1, j, k + 1) << "  " << (2 * k < n ? 1 : 2)
              << " 0 1  2 2 2  0.0\n";
    return e;
  }
  // An n x n x n block of unit bricks on a fixed base: the lower half linear
  // elastic, the upper half the nonlinear engineering model, under gravity
  // and a load on the top corner (the sample job's main file, resized).
  void write_block(int n) {
    const int numnp = (n + 1) * (n + 1) * (n + 1), nel = n * n * n;
    std::ostringstream mes;
    mes << "brick block on a fixed base\n   NUMNP   NCONT   NBEAM  NTRUSS\n"
        << "  " << numnp << "  " << nel << "  0  0\n"
        << "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
    grid_nodes(mes, n, [](int k) { return k == 0 ? "1 1 1  1 1 1  1 1 1" : "0 0 0  1 1 1  1 1 1"; });
    mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
    bricks(mes, n);
    write_parent("BLOCK.MES", mes.str());
    const fs::path sample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
    std::string man = read_file(sample / "BLOCK.MAN");
    auto swap = [&](const std::string& from, const std::string& to) {
      const auto at = man.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      man.replace(at, from.size(), to);
    };
    swap("NUMNP\n27\n", "NUMNP\n" + std::to_string(numnp) + "\n");
    swap("NCONT\n8\n", "NCONT\n" + std::to_string(nel) + "\n");
    swap("\n27 3 1 -10.0\n", std::string("\n").append(std::to_string(numnp)).append(" 3 1 -10.0\n"));
    write_parent("BLOCK.MAN", man);
    for (const char* f : {"BLOCK.INP", "BLOCK.POS"}) write_parent(f, read_file(sample / f));
  }

  // A brick block with a shell roof framed by beams, and a truss along the
  // space diagonal of every brick: n x n x n unit bricks on a fixed base
  // (the lower half linear elastic, the upper half the engineering model),
  // a shell on every top face, beams along the top grid lines (every fifth
  // with a released end, every fifth with a modulus time function), trusses
  // of two materials (one prestressed), a load history on the top corner,
  // element and node histories listed and four print times. The beams and
  // trusses share nodes with the solids and shells, so their additions meet
  // those of the other kinds in the same global words. Stop: two beams
  // without stiffness and with a released end stop the run in its first
  // pass.
  enum class Frame { Static, Dynamic, Stop };
  // The element numbers of the frame block: solids, shells, beams, trusses.
  struct FrameCounts {
    int bricks, shells, beams, trusses;
    int first_beam() const { return bricks + shells + 1; }
  };
  FrameCounts write_frame_block(int n, Frame kind) {
    const int m = n + 1, numnp = m * m * m + 1, kn = numnp;  // kn: the beams' orientation node
    auto node = [&](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
    std::vector<std::pair<int, int>> beams, trusses;
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < n; ++i) beams.emplace_back(node(i, j, n), node(i + 1, j, n));
    for (int i = 0; i < m; ++i)
      for (int j = 0; j < n; ++j) beams.emplace_back(node(i, j, n), node(i, j + 1, n));
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) trusses.emplace_back(node(i, j, k), node(i + 1, j + 1, k + 1));
    const FrameCounts c{n * n * n, n * n, static_cast<int>(beams.size()), static_cast<int>(trusses.size())};
    const int ncont = c.bricks + c.shells;
    std::ostringstream mes;
    mes << "brick block with a shell roof, beams and trusses\n   NUMNP   NCONT   NBEAM  NTRUSS\n  " << numnp << "  "
        << ncont << "  " << c.beams << "  " << c.trusses
        << "\nNode records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
    // Rotations free on the roof only.
    grid_nodes(mes, n, [n](int k) {
      return k == 0 ? "1 1 1  1 1 1  1 1 1" : k == n ? "0 0 0  1 1 1  0 0 0" : "0 0 0  1 1 1  1 1 1";
    });
    mes << kn << "  1 1 1  1 1 1  1 1 1  " << 0.37 * n << ' ' << 0.41 * n << ' ' << 2 * n << ".0\n";
    mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
    int e = bricks(mes, n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        mes << ++e << "  " << node(i + 1, j + 1, n) << ' ' << node(i, j + 1, n) << ' ' << node(i, j, n) << ' '
            << node(i + 1, j, n) << " 0 0 0 0  3 15 1  2 2 2  0.0\n";
    mes << "Beam elements: NEL I J K MSEC\n-----\n";
    for (std::size_t b = 0; b < beams.size(); ++b) {
      const bool stop = kind == Frame::Stop && (b == 7 || b == 30);
      const int sec = stop ? 4 : b % 5 == 1 ? 2 : b % 5 == 3 ? 3 : 1;
      mes << ++e << "  " << beams[b].first << ' ' << beams[b].second << ' ' << kn << ' ' << sec << '\n';
    }
    mes << "Truss elements: NEL I J MATT NODEK NELPI NELPJ\n-----\n";
    for (std::size_t t = 0; t < trusses.size(); ++t)
      mes << ++e << "  " << trusses[t].first << ' ' << trusses[t].second << ' ' << 1 + t % 2 << " 0 0 0\n";
    write_parent("FRAME.MES", mes.str());
    const int numel = e;
    const bool dynamic = kind == Frame::Dynamic;
    const float dt = dynamic ? 0.01f : 0.5f;
    const int nb = c.first_beam(), nt = nb + c.beams;
    const std::vector<int> elements = {1, 5, c.bricks / 2, c.bricks, c.bricks + 1, c.bricks + c.shells / 2, ncont, nb,
                                       nb + 3, nb + c.beams / 2, nt - 1, nt, nt + 7, numel};
    std::vector<int> nodes;
    for (int k = 1; k < numnp && nodes.size() < 300; k += 2) nodes.push_back(k);
    auto list = [](std::ostringstream& o, const std::vector<int>& v) {
      o << v.size() << '\n';
      for (std::size_t k = 0; k < v.size(); ++k) o << v[k] << (k % 10 == 9 || k + 1 == v.size() ? '\n' : ' ');
    };
    std::ostringstream man;
    man << "* frame block\n6.6\n0 0 0 0\nBRICK BLOCK WITH A SHELL ROOF, BEAMS AND TRUSSES\nEVERY ELEMENT KIND ON THE THREADS\n"
        << (dynamic ? 3 : 1) << " 0 0 0\n4 " << dt << '\n'
        << (dynamic ? "1.0 0.25 0.5 0.0 0.0\n" : "") << "0\n"
        << numnp << "\n1.0 0.0\n0 0\n0\n" << ncont << "\n1 1\n3\n"
        << "1 0\nLOWER LAYER ELASTIC\n0.4 0.0 9.81\n0\n0.0 0.0 0.0 0.0 0.0\n1 0.01 10\n30000.0 0.25\n"
        << "2 0\nUPPER LAYER ENGINEERING MODEL\n0.45 0.0 9.81\n0\n0.0 0.0 0.0 0.0 0.0\n2 0.01 10\n20000.0 0.3\n100.0\n"
        << "3 0\nROOF SHELL\n0.0 20 10 0.0 0.0 0.0\n0\n0.0 0.0 1.0 0.0 0\n13 0.01 10\n"
        << "30000.0 0.25 0.2 1.0 1.0 0 0 0 0 0\n"
        << "0\n0\n0\n0\n"
        // Beams: plain, released at end I, with modulus time function 1, and
        // (stop) released without stiffness.
        << c.beams << "\n0\n4\n"
        << "1 0 0 0 1.0 1.0 0\n0.01 0.0 2.0 200000.0 76923.08 0.0002 0.0001 0.0001\n"
        << "2 1 0 0 1.0 1.0 0\n0.01 0.0 2.0 200000.0 76923.08 0.0002 0.0001 0.0001\n"
        << "3 0 1 0 1.0 1.0 0\n0.02 0.0 2.0 100000.0 38461.54 0.0004 0.0002 0.0002\n"
        << "4 1 0 0 1.0 1.0 0\n0.01 0.0 2.0 0.0 0.0 0.0002 0.0001 0.0001\n"
        << c.trusses << "\n0\n2\n1 0 0\n0.001 0.0 2.0 200000.0 0.0 0.0\n2 0 0\n0.002 0.0 2.0 100000.0 1.0 0.0\n"
        << "0\n0\n0\n"
        // The corner load and history 1, which starts at a half.
        << "1\n" << node(n, n, n) << " 3 1 -10.0\n0 1\n3 2 0.0\n0.0 1.0 2.0\n0.5 1.0 1.0\n0\n0\n0\n0\n1\n";
    list(man, elements);
    list(man, nodes);
    man << "4\n" << dt << ' ' << 2 * dt << ' ' << 3 * dt << ' ' << 4 * dt << '\n';
    write_parent("FRAME.MAN", man.str());
    write_parent("FRAME.INP", "MESH FILE NAME\nFRAME.MES\nMAIN FILE NAME\nFRAME.MAN\nPOST FILE NAME\nFRAME.POS\n");
    write_parent("FRAME.POS", "0\n0\n");
    return c;
  }
};

const std::vector<std::string> kSettings = {"1", "2", "7", ""};

struct Deck {
  const char* folder;
  const char* header;
};

TEST_F(ThreadCountResultsTest, SolverDecksGiveTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const Deck decks[] = {
      {"column", "COLUMN.INP"},        // solids, static
      {"vibration", "BRICK.INP"},      // the mass pass
      {"consolidation", "CONSOL.INP"}, // pore fluid
      {"sliding", "SLIDE.INP"},        // joints past their slip limit
      {"cantilever", "CANT.INP"},      // beams
      {"strut", "STRUT.INP"},          // trusses
      {"wave_truss", "TWAVE.INP"},     // trusses between runs of solids
      {"explicit_wave", "WAVE.INP"},   // central differences
      {"shell_plate", "PLATE.INP"},    // shells
      {"eigen", "BAR.INP"},            // the eigen pass
      {"thermal", "BAR.INP"},          // temperature loads
  };
  for (const Deck& d : decks) {
    restore({});
    copy_deck(kSolverDecks / d.folder);
    const std::vector<Tree> t = runs(d.header, kSettings);
    EXPECT_EQ(t[0].at("(exit status)"), "0") << d.folder << "\n" << t[0].at("(console)");
    // Every solution of the sample decks keeps its digits: no precision warning.
    EXPECT_EQ(t[0].at("(console)").find("SIGNIFICANT DIGITS"), std::string::npos) << d.folder;
    expect_same(t, kSettings, d.folder);
  }
}

TEST_F(ThreadCountResultsTest, NonlinearBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  write_block(8);
  const std::vector<Tree> t = runs("BLOCK.INP", kSettings);
  ASSERT_EQ(t[0].at("(exit status)"), "0") << t[0].at("(console)");
  ASSERT_TRUE(t[0].count("CONTSS.DAT")) << "no stress print";
  expect_same(t, kSettings, "block");
}


// Beams, trusses and shells among solids in one element loop, every result
// file (the beam, truss and shell prints, the element and node histories,
// DISPLT.DAT) the same on any thread count, static and dynamic (the mass
// terms of every kind). Replaying the additions in any other order than
// the elements' changes these files: with the logs of each chunk replayed
// last to first every result file of both runs differs.
TEST_F(ThreadCountResultsTest, FramedBlockGivesTheSameFilesOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  for (const Frame kind : {Frame::Static, Frame::Dynamic}) {
    const char* what = kind == Frame::Static ? "static frame" : "dynamic frame";
    restore({});
    write_frame_block(8, kind);
    const std::vector<Tree> t = runs("FRAME.INP", kSettings);
    ASSERT_EQ(t[0].at("(exit status)"), "0") << what << "\n" << t[0].at("(console)");
    for (const char* f : {"BEAMSF.DAT", "TRUSS.DAT", "SHELSF.DAT", "THSTR.DAT", "THDIS.DAT", "DISPLT.DAT"}) {
      ASSERT_TRUE(t[0].count(f)) << what << ": no " << f;
      EXPECT_GT(t[0].at(f).size(), 1000u) << what << ": " << f;
    }
    expect_same(t, kSettings, what);
  }
}

// A beam that stops the run in an element pass on the threads stops it as
// on one thread: the same message naming the first such beam (a later one
// in the same chunk of elements fails too), the same exit status, console
// and files.
TEST_F(ThreadCountResultsTest, ABeamThatStopsTheRunStopsItAlikeOnAnyThreadCount) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const FrameCounts c = write_frame_block(8, Frame::Stop);
  const std::vector<Tree> t = runs("FRAME.INP", kSettings);
  const std::string stop =
      " ZERO PIVOT IN THE RELEASED-DISPLACEMENT SOLVE OF BEAM ELEMENT " + std::to_string(c.first_beam() + 7) + "\n";
  for (std::size_t k = 0; k < t.size(); ++k) {
    EXPECT_EQ(t[k].at("(exit status)"), "1") << kSettings[k];
    EXPECT_NE(t[k].at("(console)").find(stop), std::string::npos) << kSettings[k] << "\n" << t[k].at("(console)");
  }
  expect_same(t, kSettings, "stopped frame");
}

}  // namespace
}  // namespace e2e
