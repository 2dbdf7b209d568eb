// Card 5.2 value 2 of the 3D deck chooses the layout of the element states
// in the result files (0: every integration point's slot), never the
// answer: the quarter ring of samples/3d/decks/solver/ring (value 2 = 1)
// and the 3D sample (gravity and an engineering-model layer), each with
// value 2 = 1 and 0, through tools/run-job 3d, write the same result files
// byte for byte (CONTSS.DAT holds the centre in both layouts); the ring
// follows Lame's closed form of its NOTE.md, twice the load giving twice
// the displacement, and the 32-bit builds give Gruv3Di's bytes.
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/result_files.h"

namespace e2e {
namespace {

const fs::path kSamples = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";


// Ux, Uy of every node line of each displacement print (I10, then E12.5).
std::vector<std::map<int, std::array<double, 2>>> prints(const std::string& text) {
  std::vector<std::map<int, std::array<double, 2>>> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.find("AT TIME =") != std::string::npos) out.emplace_back();
    if (out.empty() || l.size() < 34) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    out.back()[std::stoi(head)] = {std::stod(l.substr(10, 12)), std::stod(l.substr(22, 12))};
  }
  return out;
}

class PointSlotDeckTest : public JobTest {
 protected:
  // The job of folder `from` with card 5.2 value 2 set, through the chain.
  ResultFiles run_deck(const fs::path& from, int value2) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(from)) {
      if (!e.is_regular_file() || e.path().extension() == ".md") continue;
      std::string text = read_file(e.path());
      if (e.path().extension() == ".MAN") {
        const std::string card = "* Card 5.2";
        std::size_t at = text.find(card);
        EXPECT_NE(at, std::string::npos);
        // The value line after the comment: its second value.
        at = text.find('\n', text.find('\n', at) + 1);
        const std::size_t start = text.rfind('\n', at - 1) + 1;
        std::istringstream v(text.substr(start, at - start));
        int first = 0;
        v >> first;
        text.replace(start, at - start, std::to_string(first) + " " + std::to_string(value2));
      }
      write_parent(e.path().filename().string(), text);
    }
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    const RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"3d", parent.string()});
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    return ResultFiles::read(parent);
  }
};

TEST_F(PointSlotDeckTest, RingGivesThePointSlotsAnswerAndLamesDisplacements) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const fs::path deck = kSamples / "decks" / "solver" / "ring";
  const ResultFiles centre = run_deck(deck, 1);
  const ResultFiles points = run_deck(deck, 0);
  expect_same_files(centre, points);
  ASSERT_FALSE(centre.displt.empty());
  // Lame in plane strain, a = 1, b = 2, p = 10 at t = 1, E 1000, nu 0.3;
  // within 2 % on this mesh (the faces are chords).
  const double a = 1, b = 2, E = 1000, nu = 0.3, p = 10, A = p * a * a / (b * b - a * a), B = A * b * b;
  auto lame = [&](double r) { return (1 + nu) / E * ((1 - 2 * nu) * A * r + B / r); };
  const auto u = prints(centre.displt);
  ASSERT_EQ(u.size(), 2u);
  // The nodes of layer 0: radius 1 + i / 4, angle 15 j degrees.
  for (int j = 0; j <= 6; ++j)
    for (int i = 0; i <= 4; ++i) {
      const int n = j * 5 + i + 1;
      SCOPED_TRACE("node " + std::to_string(n));
      ASSERT_EQ(u[0].count(n), 1u);
      const double r = 1 + 0.25 * i, t = M_PI / 12 * j;
      const auto& u1 = u[0].at(n);
      const auto& u2 = u[1].at(n);
      EXPECT_NEAR(u1[0] * std::cos(t) + u1[1] * std::sin(t), lame(r), 0.02 * lame(r));
      for (int k = 0; k < 2; ++k) EXPECT_NEAR(u2[k], 2 * u1[k], 1.5 * last_digit(u2[k])) << "component " << k + 1;
    }
  // The 32-bit builds in the job folder of the last run (value 2 = 0), then
  // of value 2 = 1.
  for (int value2 : {0, 1}) {
    const ResultFiles ref = value2 == 0 ? points : run_deck(deck, 1);
    for (const char* solver : {"Gruv3Dx", "Gruv3Dw", "Gruv3DL"}) {
      SCOPED_TRACE(std::string(solver) + " value 2 = " + std::to_string(value2));
      ASSERT_TRUE(built(solver));
      write_kvdata("GRUVMS.DAT", "1\n");
      const RunResult r = run(solver);
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
      EXPECT_EQ(status("GRUVMS.DAT"), 0);
      expect_same_files(ResultFiles::read(parent), ref);
    }
  }
}

// The 3D sample (gravity, an elastic and an engineering-model layer, a
// point load over three history points): the same files with both values.
TEST_F(PointSlotDeckTest, SampleGivesThePointSlotsAnswer) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const ResultFiles centre = run_deck(kSamples, 1);
  const ResultFiles points = run_deck(kSamples, 0);
  ASSERT_FALSE(centre.displt.empty());
  expect_same_files(centre, points);
}

}  // namespace
}  // namespace e2e
