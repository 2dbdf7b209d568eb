// Card 5.2 value 2 chooses what the 2D stress output holds (0: every
// integration point; otherwise the centre of each element), never the
// answer: the decks cylinder, ring, ring_triangles and sphere_triangles of
// samples/2d/decks/solver (value 2 = 1) and the same decks with value 2 = 0,
// through tools/run-job 2d, give the same displacements, histories and
// corner stresses byte for byte; the centre each element prints with
// value 2 = 1 is the centre record both runs write to THSTR.DAT; the
// displacements follow the closed forms of the decks' NOTE.md and, the runs
// being linear, the second step's are twice the first's. The cylinder of a
// Mohr-Coulomb set yields and gives the same bytes with both values, and the
// 32-bit builds give Gruv2Di's bytes.
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/plane_results.h"
#include "tests/e2e/result_files.h"

namespace e2e {
namespace {

using plane::element_points;
using plane::numbers;


// A card of a main file by the comment line before it: its value line
// (offset lines after the comment), replaced.
void set_card(std::string& man, const std::string& comment, int offset, const std::string& value) {
  std::istringstream in(man);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::size_t at = 0;
  while (at < lines.size() && lines[at].rfind(comment, 0) != 0) ++at;
  ASSERT_LT(at + offset, lines.size()) << comment;
  lines[at + offset] = value;
  man.clear();
  for (const std::string& l : lines) man += l + "\n";
}

// Node coordinates of a mesh file (the records after "N ISX ISY ...").
std::map<int, std::array<double, 2>> mesh_nodes(const std::string& mes) {
  std::map<int, std::array<double, 2>> out;
  std::istringstream in(mes);
  bool nodes = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("N ISX", 0) == 0) {
      nodes = true;
      continue;
    }
    if (l.rfind("Element", 0) == 0) break;
    std::istringstream s(l);
    int n = 0, c[5];
    double x = 0, y = 0;
    if (nodes && s >> n >> c[0] >> c[1] >> c[2] >> c[3] >> c[4] >> x >> y) out[n] = {x, y};
  }
  return out;
}

// THSTR.DAT: per time label, per element, its ten values.
std::map<std::string, std::map<int, std::vector<double>>> histories(const std::string& thstr) {
  std::map<std::string, std::map<int, std::vector<double>>> out;
  std::istringstream in(thstr);
  std::string time;
  int element = 0;
  for (std::string l; std::getline(in, l);) {
    const auto v = numbers(l);
    std::istringstream s(l);
    double t = 0;
    std::string more;
    if (v.empty() && l.find('.') != std::string::npos && s >> t && !(s >> more)) {
      std::ostringstream k;
      k << t;
      time = k.str();
    } else if (v.empty() && s >> element && !(s >> more)) {
      out[time][element];
    } else if (v.size() == 5) {
      auto& w = out[time][element];
      w.insert(w.end(), v.begin(), v.end());
    }
  }
  return out;
}

class PointRecordDeckTest : public plane::DeckTest {
 protected:
  // The deck with card 5.2 (analysis type, value 2), card 2.1 value 4
  // (mid-side nodes) and, when given, the material cards replaced.
  ResultFiles run_variant(const std::string& deck, const std::string& stem, int type, int value2, int midside,
                      const std::string& material = "") {
    put_deck(deck);
    std::string man = read_parent(stem + ".MAN");
    set_card(man, "* Card 2.1", 1, "1 0 0 " + std::to_string(midside));
    set_card(man, "* Card 5.1", 2, std::to_string(type) + " " + std::to_string(value2));
    if (!material.empty()) {
      const std::string elastic = "1 0 0\n1000 0.3\n";
      const std::size_t at = man.find(elastic);
      EXPECT_NE(at, std::string::npos);
      if (at != std::string::npos) man.replace(at, elastic.size(), material);
      set_card(man, "* Card 3.1", 1, "4 0.5 0 50 0 1.0E-6");
    }
    write_parent(stem + ".MAN", man);
    const RunResult r = run_chain();
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    return ResultFiles::read(parent);
  }
};

// Value 2 = 1 against value 2 = 0: the same bytes but CONTSS.DAT, which
// holds one point an element (the centre of THSTR.DAT) against four.
void same_answer(const ResultFiles& centre, const ResultFiles& points, int elements) {
  expect_same_files(centre, points, false);
  const auto h = histories(points.thstr);
  const char* times[2] = {"1", "2"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(std::string("t = ") + times[k]);
    ASSERT_EQ(h.count(times[k]), 1u);
    for (int e = 1; e <= elements; ++e) {
      SCOPED_TRACE("element " + std::to_string(e));
      const auto c = element_points(centre.contss, e, k);
      ASSERT_EQ(c.size(), 1u);
      ASSERT_EQ(c[0].size(), 9u);
      EXPECT_EQ(element_points(points.contss, e, k).size(), 4u);
      const auto& w = h.at(times[k]).at(e);
      ASSERT_EQ(w.size(), 10u);
      // THSTR: Sxx, Syy, Szz, Sxy, p; Exx, Eyy, Ezz, Exy, porosity (dry:
      // p is 0 and the stresses are printed whole).
      EXPECT_EQ(c[0][0], 0.0);
      EXPECT_EQ(w[4], 0.0);
      const double expect[8] = {w[0], w[1], w[3], w[2], w[5], w[6], w[8], w[7]};
      for (int i = 0; i < 8; ++i) EXPECT_EQ(c[0][i + 1], expect[i]) << "value " << i + 1;
    }
  }
}

// The thick wall of radii a = 1, b = 2 under p = 10 x t (E 1000, nu 0.3):
// the radial displacement at radius r.
enum class Wall { plane_strain, plane_stress, sphere, none };
double lame(Wall w, double r) {
  const double a = 1, b = 2, E = 1000, nu = 0.3, p = 10;
  const double A = p * a * a / (b * b - a * a), B = A * b * b;
  switch (w) {
    case Wall::plane_strain:
      return (1 + nu) / E * ((1 - 2 * nu) * A * r + B / r);
    case Wall::plane_stress:
      return ((1 - nu) * A * r + (1 + nu) * B / r) / E;
    case Wall::sphere: {
      const double S = p * a * a * a / (b * b * b - a * a * a);
      return S / E * ((1 - 2 * nu) * r + (1 + nu) * b * b * b / (2 * r * r));
    }
    case Wall::none:
      break;
  }
  return 0;
}

TEST_F(PointRecordDeckTest, CentreRecordsGiveThePointRecordsAnswer) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    const char* deck;
    const char* stem;
    int type;  // card 5.2 value 1: 0 axisymmetric, 1 plane strain, 2 plane stress, 3 spherical
    int midside;
    int elements;
    Wall wall;
    double tol;  // relative, against the closed form
  } cases[] = {
      {"cylinder", "CYL", 0, 0, 16, Wall::plane_strain, 1e-3},
      {"cylinder", "CYL", 0, 1, 16, Wall::plane_strain, 1e-4},
      {"cylinder", "CYL", 3, 0, 16, Wall::sphere, 3e-3},
      // Six-node triangles in spherical symmetry (the quadrilaterals with
      // mid-side nodes are refused: ZeroEnergySphericalQuadrilaterals).
      {"sphere_triangles", "SPH", 3, 1, 32, Wall::sphere, 1e-2},
      {"ring", "RING", 1, 0, 24, Wall::plane_strain, 2e-2},
      {"ring", "RING", 1, 1, 24, Wall::plane_strain, 2e-2},
      {"ring", "RING", 2, 0, 24, Wall::plane_stress, 2e-2},
      {"ring", "RING", 2, 1, 24, Wall::plane_stress, 2e-2},
      // Linear triangles are too stiff on this mesh for the closed form
      // (10 %); the quadratic ones meet it.
      {"ring_triangles", "RING", 1, 0, 48, Wall::none, 0},
      {"ring_triangles", "RING", 1, 1, 48, Wall::plane_strain, 2e-2},
      {"ring_triangles", "RING", 2, 1, 48, Wall::plane_stress, 2e-2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.deck) + " type " + std::to_string(c.type) + " mid-side " + std::to_string(c.midside));
    const ResultFiles centre = run_variant(c.deck, c.stem, c.type, 1, c.midside);
    const ResultFiles points = run_variant(c.deck, c.stem, c.type, 0, c.midside);
    same_answer(centre, points, c.elements);
    const auto nodes = mesh_nodes(read_file(deck_folder(c.deck) / (std::string(c.stem) + ".MES")));
    ASSERT_FALSE(nodes.empty());
    for (const auto& [n, xy] : nodes) {
      SCOPED_TRACE("node " + std::to_string(n));
      // The cylinder's radius is x; the ring's the distance from the origin.
      const bool ring = c.deck[0] == 'r';
      const double r = ring ? std::hypot(xy[0], xy[1]) : xy[0];
      const auto u1 = plane::displacement(centre.displt, n, 0), u2 = plane::displacement(centre.displt, n, 1);
      // Linear: twice the load, twice the displacement, to the printed
      // digits (E12.5: half a unit of the fifth digit each).
      for (int i = 0; i < 2; ++i) EXPECT_NEAR(u2[i], 2 * u1[i], 1.5 * last_digit(u2[i])) << "component " << i + 1;
      if (c.wall != Wall::none) {
        const double ur = ring ? (u1[0] * xy[0] + u1[1] * xy[1]) / r : u1[0];
        EXPECT_NEAR(ur, lame(c.wall, r), c.tol * lame(c.wall, r));
      }
    }
  }
}

// The cylinder in spherical symmetry with mid-side nodes: at the 2 x 2
// points the pre-processor gives every element, an eight-node
// quadrilateral's radial stiffness has zero-energy modes (the solved
// displacements would swing in sign from node to node): the checker
// refuses the element at its card, before any result is written.
TEST_F(PointRecordDeckTest, ZeroEnergySphericalQuadrilaterals) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  put_deck("cylinder");
  std::string man = read_parent("CYL.MAN");
  set_card(man, "* Card 2.1", 1, "1 0 0 1");
  set_card(man, "* Card 5.1", 2, "3 1");
  write_parent("CYL.MAN", man);
  const RunResult r = run_chain();
  EXPECT_EQ(r.exit_status, 54) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 1);
  const std::string msg = read_job("MESSAGE.INP");
  for (const char* l : {" ELEMENT      1: a quadrilateral with mid-side nodes",
                        " has zero-energy modes in spherical symmetry (5.2)", "  AT ../CYL.MES line 43"})
    EXPECT_NE(msg.find(l), std::string::npos) << l << "\n" << msg;
  EXPECT_FALSE(fs::exists(parent / "DISPLT.DAT"));
}

// The cylinder of a Mohr-Coulomb set (phi 20, c 20, tension limit 100) in
// four steps of 0.5: elastic at p = 10, its inner elements yield before
// p = 20, and value 2 = 1 converges to the displacements of value 2 = 0; the 32-bit builds give
// the same bytes.
TEST_F(PointRecordDeckTest, YieldingCylinderGivesThePointRecordsAnswer) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::string mc = "3 0 0\n1000 0.3\n20 20 0.714286 100 1000 100\n";
  const ResultFiles points = run_variant("cylinder", "CYL", 0, 0, 0, mc);
  const ResultFiles centre = run_variant("cylinder", "CYL", 0, 1, 0, mc);
  same_answer(centre, points, 16);
  // Elastic at t = 1 (u(a) of the closed form), past it at t = 2.
  const double u1 = plane::displacement(centre.displt, 1, 0)[0], u2 = plane::displacement(centre.displt, 1, 1)[0];
  EXPECT_NEAR(u1, lame(Wall::plane_strain, 1.0), 1e-3 * u1);
  EXPECT_GT(u2, 2.1 * u1);
  builds_give(centre);
}

// The linear cylinder with value 2 = 1 in the 32-bit builds.
TEST_F(PointRecordDeckTest, FixedArrayBuildsGiveGruv2DiBytes) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  builds_give(run_variant("cylinder", "CYL", 0, 1, 1));
}

}  // namespace
}  // namespace e2e
