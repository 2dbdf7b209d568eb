// The 2D sample job and the decks of samples/2d/decks through Rgruv2D and
// Mepro2Di as processes: MEPRO.DAT 0, the sample's solver input and side
// files byte for byte against samples/2d/expected (checked by hand, see its
// NOTE.md), and every solver input walked as the 2D solver reads it to its
// closing record.
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>

#include "tests/e2e/harness.h"
#include "tests/e2e/plane_results.h"
#include "tests/support/gv2dip_reader.h"

namespace e2e {
namespace {

namespace g2 = records::gv2dip;
const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples/2d";

class Mepro2dSamplesTest : public JobTest {
 protected:
  void use_job(const fs::path& folder) {
    for (const char* f : {"SLOPE.INP", "SLOPE.MES", "SLOPE.MAN", "SLOPE.POS"})
      write_parent(f, read_file(folder / f));
    set_manual(0);
    write_tfname("..\\SLOPE.INP");
  }
  // Both programs; true when both end with status 0.
  bool run_both() {
    const RunResult c = run("Rgruv2D");
    EXPECT_EQ(c.exit_status, 0) << c.out << c.err;
    EXPECT_EQ(status("RGRUV.DAT"), 0);
    if (c.exit_status != 0) return false;
    const RunResult p = run("Mepro2Di");
    EXPECT_EQ(p.exit_status, 0) << p.out << p.err << read_job("MESSAGE.INP");
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    return p.exit_status == 0;
  }
  gv2dip_walk::Model walk() { return gv2dip_walk::walk_file((job / "GV2DIP.DAT").string()); }
};

TEST_F(Mepro2dSamplesTest, SampleJobGivesTheCheckedSolverInputAndSideFiles) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_job(kSample);
  ASSERT_TRUE(run_both());
  const fs::path expected = kSample / "expected";
  for (const char* f : {"GV2DIP.DAT", "ELTYPE.DAT", "INDEX.DAT", "ACDAC.DAT", "TimeList.Dat", "MidNode.dat",
                        "NewBcode.Tmp", "PLT3DI.DAT", "PLTXYI.DAT", "MeshFile.Mes", "LCNF.dat", "LDIS.dat",
                        "LVEL.dat", "LACC.dat", "LIVL.dat"})
    EXPECT_EQ(read_job(f), read_file(expected / f)) << f;
  EXPECT_EQ(read_parent("Plot2d.dat"), read_file(expected / "Plot2d.dat"));
  // Renumbering 5..8, 1..4 -> 1..8: the largest node difference before and after.
  EXPECT_EQ(status("MEPRO_L1.DAT"), 6);
  EXPECT_EQ(status("MEPRO_L2.DAT"), 2);

  const gv2dip_walk::Model m = walk();
  EXPECT_EQ(m.a20.numnp, 8);
  EXPECT_EQ(m.jnte, (std::vector<int>{5, 6, 7, 8, 1, 2, 3, 4}));
  ASSERT_EQ(m.continuum.size(), 4u);
  ASSERT_EQ(m.props.count(1), 1u);
  ASSERT_EQ(m.props.count(2), 1u);
  // K = E / (3 (1 - 2 nu)) and G = E / (2 (1 + nu)), printed to 5 digits.
  EXPECT_NEAR(m.props.at(1)[32], 833.33f, 0.01f);
  EXPECT_NEAR(m.props.at(1)[33], 384.62f, 0.01f);
  EXPECT_NEAR(m.props.at(2)[32], 3333.3f, 0.1f);
  EXPECT_NEAR(m.props.at(2)[33], 2000.0f, 0.01f);
  // The force on the top corner node 8, new number 4, in y.
  ASSERT_EQ(m.cnf.records.size(), 1u);
  EXPECT_EQ(m.cnf.records[0].node, 4);
}

// The sample with its second set (weathered rock, model 2) given each of
// the other models the 2D family accepts: the checker writes its cards, the
// pre-processor reads them and writes the block of its class, which the
// solver's reader walks to the file's end.
TEST_F(Mepro2dSamplesTest, EveryModelCarriedFromTheChecker) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  const struct {
    int model, model_class;
    const char* cards;
  } cases[] = {
      {2, 3, "20000.0 0.3\n100.0\n"},
      {3, 3, "10000.0 0.2\n30.0 10.0 0.5 50.0 500.0 50.0\n"},
      {4, 3, "10000.0 0.2\n2.0 0.5 3.0 0.4 0.0 800.0 80.0\n"},
      {5, 3, "10000.0 0.2\n1\n20.0 900.0 90.0\n0.5 1.5 2.5 3.5 4.5 5.5 0.0 0.9\n3 4\n2\n1.0 2.0\n3.0 4.0\n"
             "3\n5.0 6.0\n7.0 8.0\n9.0 10.0\n"},
      {8, 7, "5000.0 0.25\n1.1 2.2 3.3 4.4 5.5 6.6\n0.0 0.0 7.7\n"},
      {12, 12, "1.0 0.5 0.6 0.7 1.0 0.8\n1\n1.0 2.0 3.0\n2\n4.0 5.0 6.0\n7.0 8.0 9.0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "model " << c.model);
    use_job(kSample);
    std::string man = read_parent("SLOPE.MAN");
    const std::string rock = "2 0 0\n5000 0.25\n30.0\n";
    ASSERT_NE(man.find(rock), std::string::npos);
    man.replace(man.find(rock), rock.size(), std::to_string(c.model) + " 0 0\n" + c.cards);
    write_parent("SLOPE.MAN", man);
    ASSERT_TRUE(run_both());
    const gv2dip_walk::Model m = walk();
    ASSERT_EQ(m.props.count(2), 1u);
    EXPECT_EQ(m.props.at(2)[2], static_cast<float>(c.model_class));
  }
}

// The front end's chain: tools/run-job 2d takes the sample through the
// checker, the pre-processor and the solver to status 0. Nothing of the
// solver's output is stored: its prints are checked against each other and
// against hand rules (axisymmetric run, ISTYP 3).
TEST_F(Mepro2dSamplesTest, RunJobTakesTheSampleThroughTheSolver) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  for (const char* f : {"SLOPE.INP", "SLOPE.MES", "SLOPE.MAN", "SLOPE.POS"}) write_parent(f, read_file(kSample / f));
  setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
  const RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("RGRUV.DAT"), 0);
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_EQ(read_file(parent / "job" / "GV2DIP.DAT"), read_file(kSample / "expected" / "GV2DIP.DAT"));

  const std::string displt = read_parent("DISPLT.DAT"), contss = read_parent("CONTSS.DAT");
  const std::string truss = read_parent("TRUSS.DAT");
  // Both print times are met by the two steps of 0.5.
  for (const std::string* f : {&displt, &contss, &truss}) {
    EXPECT_NE(f->find("0.50000"), std::string::npos);
    EXPECT_NE(f->find("0.10000E+01"), std::string::npos);
  }
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(::testing::Message() << "print " << k);
    std::array<std::vector<double>, 9> u;
    for (int n = 1; n <= 8; ++n) u[n] = plane::displacement(displt, n, k);
    // The fixed base does not move; the force on node 8 pushes it down.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(u[n], (std::vector<double>{0, 0})) << "node " << n;
    EXPECT_LT(u[8][1], 0.0);

    // Element 1 (user nodes 1 2 6 5 on the unit square at x 0..1), its four
    // Gauss points: the mean of their strains against the bilinear field
    // of the printed nodal displacements (the in-plane strains are linear,
    // so their mean is the centre's; the hoop strain u / r taken at each
    // point), and at every point the stresses by Hooke's law with E 1000
    // and nu 0.3.
    const auto pts = plane::element_points(contss, 1, k);
    ASSERT_EQ(pts.size(), 4u);
    std::array<double, 9> mean{};
    for (const auto& p : pts) {
      ASSERT_EQ(p.size(), 9u);
      for (std::size_t i = 0; i < 9; ++i) mean[i] += p[i] / 4;
    }
    const double exx = ((u[2][0] - u[1][0]) + (u[6][0] - u[5][0])) / 2;
    const double eyy = ((u[5][1] - u[1][1]) + (u[6][1] - u[2][1])) / 2;
    const double exy = ((u[5][0] - u[1][0]) + (u[6][0] - u[2][0])) / 2 + ((u[2][1] - u[1][1]) + (u[6][1] - u[5][1])) / 2;
    double ezz = 0;
    const double g = 1 / std::sqrt(3.0);
    for (double xi : {-g, g})
      for (double eta : {-g, g}) {
        const double ur = ((1 - xi) * (1 - eta) * u[1][0] + (1 + xi) * (1 - eta) * u[2][0] +
                           (1 + xi) * (1 + eta) * u[6][0] + (1 - xi) * (1 + eta) * u[5][0]) / 4;
        ezz += ur / (0.5 * (1 + xi)) / 4;
      }
    const double scale = std::abs(ezz);
    ASSERT_GT(scale, 1e-5);
    EXPECT_NEAR(mean[5], exx, 0.01 * scale);
    EXPECT_NEAR(mean[6], eyy, 0.01 * scale);
    EXPECT_NEAR(mean[7], exy, 0.01 * scale);
    EXPECT_NEAR(mean[8], ezz, 0.01 * scale);
    const double E = 1000, nu = 0.3, lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), G = E / (2 * (1 + nu));
    for (const auto& c : pts) {
      const double ev = c[5] + c[6] + c[8], sscale = std::abs(c[4]);
      EXPECT_NEAR(c[1], lambda * ev + 2 * G * c[5], 0.01 * sscale);
      EXPECT_NEAR(c[2], lambda * ev + 2 * G * c[6], 0.01 * sscale);
      EXPECT_NEAR(c[3], G * c[7], 0.01 * sscale);
      EXPECT_NEAR(c[4], lambda * ev + 2 * G * c[8], 0.01 * sscale);
    }

    // The bar 6 from node 6 to node 7 (length 1, E 2.0E8): strain and
    // stress from its end displacements.
    std::vector<double> bar;
    std::istringstream lines(truss);
    int seen = -1;
    for (std::string l; std::getline(lines, l);) {
      std::istringstream in(l);
      int nel = 0;
      if (l.find("at time") != std::string::npos) ++seen;
      else if (seen == k && in >> nel && nel == 6) bar = plane::numbers(l);
    }
    ASSERT_EQ(bar.size(), 2u);
    const double strain = u[7][0] - u[6][0];
    EXPECT_NEAR(bar[1], strain, 0.02 * std::abs(strain));
    EXPECT_NEAR(bar[0], 2.0e8 * bar[1], 0.001 * std::abs(bar[0]));
  }
  walk();
}

TEST_F(Mepro2dSamplesTest, BoundaryLinesReachTheTransmittingBoundaryBlock) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_job(kSample / "decks/boundary");
  ASSERT_TRUE(run_both());
  const gv2dip_walk::Model m = walk();
  // The checker's four sides (1, 1), (2, 1), (3, 1), (3, 2) of the lines
  // y = 0 and x = 3 reach the element records' transmitting-side words.
  ASSERT_EQ(m.continuum.size(), 4u);
  EXPECT_EQ(m.continuum[0].sides, (std::array<int, 3>{1, 0, 0}));
  EXPECT_EQ(m.continuum[1].sides, (std::array<int, 3>{1, 0, 0}));
  EXPECT_EQ(m.continuum[2].sides, (std::array<int, 3>{1, 2, 0}));
  EXPECT_EQ(m.continuum[3].sides, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Mepro2dSamplesTest, EmbeddedAndTiedTrussesReachTheSolverInput) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_job(kSample / "decks/embedded");
  ASSERT_TRUE(run_both());
  const gv2dip_walk::Model m = walk();
  // The embedded bar cut at x = 1, 2 and 2.5 into trusses 6, 8, 9 and 10,
  // the tied bar 7 along the top; the first piece lies in element 1 (nodes
  // 1 2 6 5 under the new numbers 10 11 6 8) at both ends.
  ASSERT_EQ(m.trusses.size(), 5u);
  ASSERT_EQ(m.truss_hosts.size(), 5u);
  EXPECT_EQ(m.trusses[0], 6);
  const g2::TrussParent host1{1, {10, 11, 6, 8, 0, 0, 0, 0}};
  EXPECT_EQ(m.truss_hosts[0][0], host1);
  EXPECT_EQ(m.truss_hosts[0][1], host1);
  EXPECT_EQ(m.truss_hosts[1][0], g2::TrussParent{});  // the tied bar has no host
  for (std::size_t k = 2; k < 5; ++k) EXPECT_GE(m.truss_hosts[k][0].nelp, 1) << "truss " << m.trusses[k];
}

// The request deck as the checker passes it, with two edits Mepro2Di needs:
// the beam groups name beam elements only (element 5; the polyline takes the
// end nodes of each element from the beam table), and the stress-state
// request asks for an output time (1.0; a request without one stops in the
// snapshot-time check).
TEST_F(Mepro2dSamplesTest, EveryRequestKindReachesThePlotFiles) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  use_job(kSample / "decks/requests");
  std::string pos = read_parent("SLOPE.POS");
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"0\n1 5\n1\n2\n5 6\n", "0\n5 5\n1\n1\n5\n"},
                                 {"Stress state\n\n1\n2.0\n", "Stress state\n\n1\n1.0\n"}}) {
    const std::size_t at = pos.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    pos.replace(at, from.size(), to);
  }
  write_parent("SLOPE.POS", pos);
  ASSERT_TRUE(run_both());
  walk();
  const std::string plot = read_parent("Plot2d.dat");
  // One request per kind at the snapshot times that are output times (the
  // stress plot's 2.0 is none): mesh, stresses, deformed shape, beams,
  // trusses, contours and stress state, then the file's closing header.
  std::size_t n = 0;
  for (std::size_t at = plot.find("PLOT NO:"); at != std::string::npos; at = plot.find("PLOT NO:", at + 1)) ++n;
  EXPECT_EQ(n, 8u);
  for (const char* title : {" FINITE ELEMENT MESH & ELEMENT NUMBER", " PRINCIPAL STRESS DISTRIBUTION ",
                            " DEFORMED SHAPE ", " SECTION FORCES & FIBER STRESS/STRAIN ",
                            " CONTOURING CONTINUUM DATA    "})
    EXPECT_NE(plot.find(title), std::string::npos) << title;
  // The stress plot's group (5, 6, 7, 8) as checked: eight elements from 5
  // by 7, each beside -6, copied to the plot file as they stand.
  EXPECT_NE(plot.find("      1      8\n      5     -6\n     12     -6\n     19     -6\n"), std::string::npos);
  // PLTXYI.DAT ends with the checked PLOT-XY requests of group 12, each line
  // copied whole as a 126-character record.
  const fs::path data = fs::path(GRUV_SOURCE_DIR) / "checker/rgruv2d/tests/data/plotxy_requests.deck";
  std::string want;
  std::istringstream in(read_file(data));
  for (std::string l; std::getline(in, l);) {
    l.resize(126, ' ');
    want += l + "\n";
  }
  const std::string xy = read_job("PLTXYI.DAT");
  ASSERT_GE(xy.size(), want.size());
  EXPECT_EQ(xy.substr(xy.size() - want.size()), want);
}

}  // namespace
}  // namespace e2e
