// The 2D beam and truss decks of samples/2d/decks/solver through
// tools/run-job (Rgruv2D, Mepro2Di, Gruv2Di): beams against the closed forms
// of their deflections and section forces (DISPLT.DAT, BEAMSF.DAT), a strut
// on its elastica and the checker's embedded deck stretched (TRUSS.DAT), and
// the element reader refusing what the beam and truss passes could not
// compute, naming the element in MESSAGE.INP and leaving GRUVMS.DAT 1.
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver";

class Gruv2dStructuralTest : public JobTest {
 protected:
  using Edits = std::vector<std::pair<std::string, std::string>>;
  // The user's files of a deck into the parent folder (fresh for every run:
  // the checker rewrites the files of a deck with embedded trusses), each
  // edit (a text and its replacement) made in the main file or the mesh
  // file.
  void use_deck(const std::string& deck, const Edits& edits, const Edits& mesh_edits = {}) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(kDecks / deck)) {
      if (!e.is_regular_file()) continue;
      std::string text = read_file(e.path());
      const std::string ext = e.path().extension().string();
      if (ext == ".MAN" || ext == ".MES")
        for (const auto& [from, to] : ext == ".MAN" ? edits : mesh_edits) {
          const std::size_t at = text.find(from);
          ASSERT_NE(at, std::string::npos) << from;
          text.replace(at, from.size(), to);
        }
      write_parent(e.path().filename().string(), text);
    }
  }
  RunResult run_job() {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  }
  // The y displacement of a node in DISPLT.DAT: its record "(I10,6E12.5)",
  // the node in columns 1-10 and Uy in 23-34.
  double displacement_y(int node) const {
    std::istringstream in(read_parent("DISPLT.DAT"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() < 34) continue;
      const std::string n = line.substr(0, 10);
      const std::size_t first = n.find_first_not_of(' ');
      if (first == std::string::npos || n.find_first_not_of("0123456789", first) != std::string::npos) continue;
      if (std::stoi(n) == node) return std::stod(line.substr(22, 12));
    }
    ADD_FAILURE() << "node " << node << " not in DISPLT.DAT";
    return 0;
  }
  // The element records of TRUSS.DAT: element, status, stress, strain.
  std::vector<std::vector<double>> truss_records() const {
    std::istringstream in(read_parent("TRUSS.DAT"));
    std::vector<std::vector<double>> records;
    for (std::string line; std::getline(in, line);) {
      std::istringstream w(line);
      std::vector<double> x;
      for (double d; w >> d;) x.push_back(d);
      if (x.size() == 4) records.push_back(x);
    }
    return records;
  }
  // The values of the first record after the line that holds only `key`
  // (an element number) in a result file, split at blanks.
  std::vector<double> record_after(const std::string& file, const std::string& key) const {
    std::istringstream in(read_parent(file));
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string w, extra;
      if (!(words >> w) || w != key || (words >> extra)) continue;
      std::getline(in, line);
      std::istringstream values(line);
      std::vector<double> v;
      for (double x; values >> x;) v.push_back(x);
      return v;
    }
    ADD_FAILURE() << key << " not in " << file;
    return {};
  }
};

TEST_F(Gruv2dStructuralTest, BeamsMeetTheirClosedForms) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const double bend = 10.0 * 64 / (3 * 2e8 * 0.0054), shear = 10.0 * 4 / (5.0 / 6 * (2e8 / 2.6) * 0.18);
  const std::string section = "1\n1 0 0 2 10 0 0.0 0.0 1\n0.6 0.3\n";
  auto closed = [](const char* card) {
    return std::pair<std::string, std::string>{"3 0 0\n2.0E8 0.3\n0 0\n0 0\n1\n1 0 0 2 10 0 0.0 0.0 1\n0.6 0.3\n",
                                               std::string("3 0 2\n1\n") + card + "\n0.3 0.3 1 0.18 0.0054 2.0E8 0.3\n"};
  };
  struct Case {
    const char* name;
    const char* deck;
    std::vector<std::pair<std::string, std::string>> edits;
    int node;
    double uy;
  };
  const Case cases[] = {
      {"uniaxial layers", "cantilever", {}, 5, bend},
      {"nine freedoms, f_s 5/6", "cantilever", {{"1 0 0 2 10 0 0.0 0.0 1", "1 1 0 2 10 0 0.0 0.0 0.8333333"}}, 5,
       bend + shear},
      {"plane-stress layers", "cantilever", {{"\n3 0 0\n", "\n2 0 0\n"}}, 5, 0.91 * bend},
      {"closed form", "cantilever", {closed("1 0 0 0 0 0.0 -1 0.0")}, 5, bend},
      {"closed form, nine freedoms", "cantilever", {closed("1 1 0 0 0 0.0 -0.8333333 0.0")}, 5, bend + shear},
      {"elastic layers of the E formulation", "cantilever", {closed("1 0 0 0 0 0.0 1 0.0")}, 5, bend},
      {"hinge at mid-span", "hinge", {}, 3, 5.0 * 8 / (3 * 2e8 * 0.0054)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    use_deck(c.deck, c.edits);
    const RunResult r = run_job();
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    // DISPLT.DAT prints five digits.
    EXPECT_NEAR(displacement_y(c.node), c.uy, 5e-5 * c.uy);
    if (std::string(c.name) == "uniaxial layers") {
      // BEAMSF.DAT, element 1, point 1 (end I): moment P L = 40, thrust 0,
      // shear P.
      const std::vector<double> v = record_after("BEAMSF.DAT", "1");
      ASSERT_EQ(v.size(), 6u);
      EXPECT_NEAR(std::fabs(v[3]), 40.0, 1e-3);
      EXPECT_NEAR(v[4], 0.0, 1e-3);
      EXPECT_NEAR(std::fabs(v[5]), 10.0, 1e-3);
    }
  }
}

TEST_F(Gruv2dStructuralTest, StrutLiesOnItsElastica) {
  // TRUSS.DAT: status 5 (buckled), the stress (E I / L^2) P(11) / A =
  // 4953.85 in compression, the strain eps_cr + S(11) = 7.7099e-3.
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  use_deck("strut", {});
  const RunResult r = run_job();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  std::vector<double> v;
  for (const std::vector<double>& x : truss_records())
    if (x[0] == 1) v = x;
  ASSERT_EQ(v.size(), 4u) << read_parent("TRUSS.DAT");
  EXPECT_EQ(v[1], 5);
  EXPECT_NEAR(v[2], -4953.85, 0.5);  // printed to four digits
  EXPECT_NEAR(v[3], -7.7099e-3, 1e-6);
}

TEST_F(Gruv2dStructuralTest, EmbeddedBarStretchesWithItsHosts) {
  // The embedded deck under u = 1e-4 x, v = 0 (the nodes at x = 0 fixed, the
  // others given u in one step): the embedded bar, cut into trusses 6, 8, 9
  // and 10 at the element edges, and the bar tied along the top (truss 7)
  // take the strain 1e-4 of the soil, E eps = 2e4 in tension, with the sign
  // of a plain bar.
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const Edits main_edits = {
      {"0\n1\n8 2 1 -10.0\n0 1\n3 1 0\n0 1 2\n0 1 1\n",
       "6\n2 1 1 1.0E-4\n3 1 1 2.0E-4\n4 1 1 3.0E-4\n6 1 1 1.0E-4\n7 1 1 2.0E-4\n8 1 1 3.0E-4\n1 2 0 1.0\n0 1\n0 "
       "1\n0\n"},
      {"0\n2\n1 3\n1\n8\n2\n0.5 1.0", "0\n0\n0\n1\n1.0"},
  };
  const Edits mesh_edits = {{"   2   1   1   1   1   1  1.0  0.0\n"
                             "   3   1   1   1   1   1  2.0  0.0\n"
                             "   4   1   1   1   1   1  3.0  0.0\n"
                             "   5   0   0   1   1   1  0.0  1.0\n"
                             "   6   0   0   1   1   1  1.0  1.0\n"
                             "   7   0   0   1   1   1  2.0  1.0\n"
                             "   8   0   0   1   1   1  3.0  1.0\n",
                             "   2   0   1   1   1   1  1.0  0.0\n"
                             "   3   0   1   1   1   1  2.0  0.0\n"
                             "   4   0   1   1   1   1  3.0  0.0\n"
                             "   5   1   1   1   1   1  0.0  1.0\n"
                             "   6   0   1   1   1   1  1.0  1.0\n"
                             "   7   0   1   1   1   1  2.0  1.0\n"
                             "   8   0   1   1   1   1  3.0  1.0\n"}};
  use_deck("../embedded", main_edits, mesh_edits);
  const RunResult r = run_job();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  std::vector<int> seen;
  for (const std::vector<double>& x : truss_records()) {
    SCOPED_TRACE(x[0]);
    seen.push_back(static_cast<int>(x[0]));
    EXPECT_EQ(x[1], 0);
    EXPECT_NEAR(x[2], 2e4, 1.0);  // printed to four digits
    EXPECT_NEAR(x[3], 1e-4, 1e-8);
  }
  EXPECT_EQ(seen, (std::vector<int>{6, 7, 8, 9, 10})) << read_parent("TRUSS.DAT");
}

TEST_F(Gruv2dStructuralTest, ElementReaderRefusesWhatThePassesCannotCompute) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  struct Case {
    const char* deck;
    std::pair<std::string, std::string> edit;
    const char* element;
    const char* reason;
  };
  const Case cases[] = {
      // Card 6.2 value 1 of 0 makes the beams shells of revolution
      // (formulation 3), which a plane run cannot have.
      {"cantilever", {"\n3 0 0\n", "\n0 0 0\n"}, " GV2DIP.DAT: BEAM 1", " FORMULATION 3 NEEDS AN AXISYMMETRIC RUN"},
      {"strut", {"1.0E-3 0 0 2.0E8 0\n", "1.0E-3 0 0 2.0E8 -2.0E8\n"}, " GV2DIP.DAT: TRUSS 1",
       " PRESTRESS STRSI = -E LEAVES NO STRESS-FREE LENGTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    use_deck(c.deck, {c.edit});
    const RunResult r = run_job();
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    EXPECT_EQ(status("GRUVMS.DAT"), 1);
    const std::vector<std::string> lines = message_lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], (c.element + std::string(60, ' ')).substr(0, 60));
    EXPECT_EQ(lines[1], (c.reason + std::string(60, ' ')).substr(0, 60));
  }
}

}  // namespace
}  // namespace e2e
