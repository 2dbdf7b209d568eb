// Joints and transmitting boundaries through the whole 3D chain (checker,
// pre-processor, solver): a block sliding on a Coulomb joint, whose printed
// joint stresses follow the elastic line and then hold the Coulomb limit,
// and a P-wave column whose pulse leaves through the dashpots of its base
// (samples/3d/decks/solver/sliding/NOTE.md, .../wave/NOTE.md).
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "solver";

class JointRunTest : public JobTest {
 protected:
  // The deck `name` of folder `dir` (main file `man`) through the three programs.
  void run_job(const std::string& dir, const std::string& name, const std::string& man) {
    set_manual(0);
    for (const char* ext : {".INP", ".MES", ".POS"}) write_parent(name + ext, read_file(kDecks / dir / (name + ext)));
    write_parent(name + ".MAN", man);
    write_tfname("..\\" + name + ".INP");
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    ASSERT_EQ(run("Mepro3Di").exit_status, 0);
    const RunResult r = run("Gruv3Di");
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
  }
};

// The centre line pair of element `nel` in every block of a stress print:
// the six stresses (E11.4 fields after the point number) and the six
// accumulated strains.
struct Centre {
  double t = 0;
  double s[6] = {}, e[6] = {};
};
std::vector<Centre> centre_lines(const std::string& text, int nel) {
  std::vector<Centre> v;
  std::istringstream in(text);
  double t = 0;
  std::string head = std::to_string(nel);
  head.insert(0, 5 - head.size(), ' ');  // the element's (I5) line
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) t = std::stod(l.substr(at + 9));
    if (l.substr(0, l.find_last_not_of(' ') + 1) != head) continue;
    std::string a, b;
    if (!std::getline(in, a) || !std::getline(in, b)) break;
    Centre c;
    c.t = t;
    for (int k = 0; k < 6; ++k) {
      c.s[k] = std::stod(a.substr(9 + 14 * k, 14));
      c.e[k] = std::stod(b.substr(9 + 14 * k, 14));
    }
    v.push_back(c);
  }
  return v;
}

TEST_F(JointRunTest, BlockSlidesAtTheCoulombLimit) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  ASSERT_NO_FATAL_FAILURE(run_job("sliding", "SLIDE", read_file(kDecks / "sliding" / "SLIDE.MAN")));
  // Joint: kn 10000, ks 1000, TJ 0.01, C 10, phi 30 degrees; normal load 100
  // on the unit face; shear displacement u = 0.002 (t - 0.1) from t = 0.1.
  const double ks = 1000, TJ = 0.01, C = 10, p = 100, A = 1;
  const double limit = C + p * std::tan(30.0 * 3.14159265358979 / 180.0);  // 67.735
  const auto joint = centre_lines(read_parent("CONTSS.DAT"), 1);
  ASSERT_EQ(joint.size(), 11u);
  bool slid = false;
  for (const Centre& c : joint) {
    SCOPED_TRACE("t = " + std::to_string(c.t));
    const double u = 0.002 * (c.t - 0.1);
    // Printed to four digits (E11.4): stresses within 0.01, strains 1e-5.
    EXPECT_NEAR(c.s[2], -p / A, 0.01);                      // normal stress
    EXPECT_NEAR(c.e[2], -p / 10000.0, 1e-5);                // normal strain
    EXPECT_NEAR(c.e[5], u / TJ, 1e-5);                      // total tangential strain
    EXPECT_NEAR(c.s[4], 0.0, 0.01);
    const double elastic = ks * u / TJ;
    const double tau = std::min(elastic, limit);
    EXPECT_NEAR(c.s[5] * A, tau * A, 0.01);                 // shear force on the block
    // Slip: the tangential displacement beyond the joint's elastic share.
    const double slip = u - c.s[5] * TJ / ks;
    EXPECT_NEAR(slip, std::max(0.0, u - limit * TJ / ks), 2e-7);
    slid = slid || elastic > limit;
  }
  EXPECT_TRUE(slid);
  EXPECT_NEAR(joint.back().e[5] * TJ - joint.back().s[5] * TJ / ks, 0.002 - limit * TJ / ks, 2e-7);
  // The block above carries the normal load and no shear.
  for (const Centre& c : centre_lines(read_parent("CONTSS.DAT"), 2)) {
    EXPECT_NEAR(c.s[2], -p / A, 0.01);
    EXPECT_NEAR(c.s[5], 0.0, 0.01);
  }
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
  else text.replace(at, from.size(), to);
  return text;
}

// The sliding deck turned into a pull: no normal load, the block's nodes
// driven up (Z) by u = 0.002 (t - 0.1) and a tensile strength of 900. The
// joint carries kn u / TJ = 2000 (t - 0.1) until it opens in the step to
// t = 0.6 (1000 > 900), then nothing while it keeps opening; driven back
// from t = 0.6 it carries nothing until its faces are back where they
// started (u = 0, at t = 1.1 in the second case, where it carried -900),
// then compression, kn u / TJ, with no tensile strength left.
TEST_F(JointRunTest, OpenedJointStaysOpenWhileItsGapGrows) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  std::string man = read_file(kDecks / "sliding" / "SLIDE.MAN");
  for (int n = 9; n <= 12; ++n)
    man = replaced(man, std::to_string(n) + " 3 1 -25.0", std::to_string(n) + " 3 1 0.0");
  // The block held in X (its only support there is the joint's shear) and
  // driven in Z.
  std::string held = "16\n", driven;
  for (int n = 5; n <= 12; ++n) {
    man = replaced(man, std::to_string(n) + " 1 1 0.002\n", "");
    held += std::to_string(n) + " 1 1 0.0\n", driven += std::to_string(n) + " 3 1 0.002\n";
  }
  man = replaced(man, "8\n* Card 9.1.5.1", held + driven + "* Card 9.1.5.1");
  man = replaced(man, "2.0 1000.0", "2.0 900.0");
  const struct {
    const char* name;
    const char* history;
    double sigma[11];
  } cases[] = {
      {"pulled on", "1 3 0.0 1.0\n0.0 0.1 1.1\n0.0 0.0 1.0\n", {0, 200, 400, 600, 800, 0, 0, 0, 0, 0, 0}},
      {"pushed back to its start", "1 4 0.0 1.0\n0.0 0.1 0.6 1.1\n0.0 0.0 0.5 0.0\n",
       {0, 200, 400, 600, 800, 0, 0, 0, 0, 0, 0}},
      {"pushed back past its start", "1 4 0.0 1.0\n0.0 0.1 0.6 1.1\n0.0 0.0 0.5 -0.5\n",
       {0, 200, 400, 600, 800, 0, 0, 0, -200, -600, -1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string edited = replaced(man, "1 3 0.0 1.0\n0.0 0.1 1.1\n0.0 0.0 1.0\n", c.history);
    ASSERT_NO_FATAL_FAILURE(run_job("sliding", "SLIDE", edited));
    const auto joint = centre_lines(read_parent("CONTSS.DAT"), 1);
    ASSERT_EQ(joint.size(), 11u);
    for (std::size_t k = 0; k < joint.size(); ++k) {
      SCOPED_TRACE("t = " + std::to_string(joint[k].t));
      EXPECT_NEAR(joint[k].s[2], c.sigma[k], 0.01);  // normal stress, tension positive
      EXPECT_NEAR(joint[k].s[5], 0.0, 0.01);
    }
  }
}

// The node lines of the last displacement block: UX, UY, UZ by node.
std::map<int, std::vector<double>> last_displacements(const std::string& text) {
  std::map<int, std::vector<double>> m;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.find("AT TIME =") != std::string::npos) m.clear();
    if (l.size() < 46) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    m[std::stoi(head)] = {std::stod(l.substr(10, 12)), std::stod(l.substr(22, 12)), std::stod(l.substr(34, 12))};
  }
  return m;
}

// The static column of samples/3d/decks/solver/column with its middle brick
// made a thin layer (kind 5, a class 11 set with word 31 = 4.0 of the same
// E and nu): the layer is the solid it stands for, so the column keeps the
// uniaxial closed form of column/NOTE.md.
TEST_F(JointRunTest, ThinLayerInAColumnIsTheSolidItStandsFor) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const fs::path column = kDecks / "column";
  std::string mes = replaced(read_file(column / "COLUMN.MES"), "    2   5   7   8   6   9  11  12  10  1 0 1",
                             "    2   5   7   8   6   9  11  12  10  2 5 1");
  std::string man = replaced(read_file(column / "COLUMN.MAN"), "* Card 5.3.1: one material set\n1\n",
                             "* Card 5.3.1: two material sets\n2\n");
  man = replaced(man, "30000.0 0.25\n* Cards 5.5.1",
                 "30000.0 0.25\n"
                 "* Set 2: thin layer (model 11, NM 4): E, G, TJ, nu; C, PHI, flow ratio\n"
                 "* (separated form); tensile strength. The pre-processor sets the layer's\n"
                 "* second face TJ from its first: TJ 1.0 keeps the unit brick.\n"
                 "2 0\nTHIN LAYER\n0.0 20.0 10.0 0.0 0.0 1.0\n0\n0.0 0.0 1.0 0.0 0.0\n11 0.01 10\n4\n"
                 "30000.0 12000.0 1.0 0.25\n1000.0 30.0 -1.0\n1000.0\n"
                 "* Cards 5.5.1");
  set_manual(0);
  write_parent("COLUMN.INP", read_file(column / "COLUMN.INP"));
  write_parent("COLUMN.POS", read_file(column / "COLUMN.POS"));
  write_parent("COLUMN.MES", mes);
  write_parent("COLUMN.MAN", man);
  write_tfname("..\\COLUMN.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  const auto m = last_displacements(read_parent("DISPLT.DAT"));
  ASSERT_EQ(m.size(), 16u);
  const double ez = -10.0 / 30000.0, ex = 0.25 / 3000.0;
  for (const auto& [node, u] : m) {
    const int level = (node - 1) / 4, corner = (node - 1) % 4;
    SCOPED_TRACE("node " + std::to_string(node));
    // Five printed digits and single precision: 2e-8.
    EXPECT_NEAR(u[0], ex * (corner % 2), 2e-8);
    EXPECT_NEAR(u[1], ex * (corner / 2), 2e-8);
    EXPECT_NEAR(u[2], ez * level, 2e-8);
  }
  // The layer's centre, in the frame of its face 5 (normal along -Z): the
  // uniaxial stress across the layer, nothing in its plane (0.01 is a unit
  // of the fourth printed digit and a half of 10).
  const auto layer = centre_lines(read_parent("CONTSS.DAT"), 2);
  ASSERT_EQ(layer.size(), 1u);
  EXPECT_NEAR(layer[0].s[2], -10.0, 0.01);
  for (int k : {0, 1, 3, 4, 5}) EXPECT_NEAR(layer[0].s[k], 0.0, 0.01) << k;
  EXPECT_NEAR(layer[0].e[2], ez, 1e-7);
  EXPECT_NEAR(layer[0].e[0], ex, 1e-7);
}

// Top (node 81) and base (node 1) Z velocities of every print block.
struct Velocities {
  double t = 0, top = 0, base = 0;
};
std::vector<Velocities> column_velocities(const std::string& text) {
  std::vector<Velocities> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) {
      v.emplace_back().t = std::stod(l.substr(at + 9));
      continue;
    }
    if (v.empty() || l.size() < 82) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    const int node = std::stoi(head);
    const double vz = std::stod(l.substr(70, 12));
    if (node == 81) v.back().top = vz;
    if (node == 1) v.back().base = vz;
  }
  return v;
}

TEST_F(JointRunTest, PulseLeavesThroughTheTransmittingBase) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const std::string man = read_file(kDecks / "wave" / "WAVE.MAN");
  ASSERT_NO_FATAL_FAILURE(run_job("wave", "WAVE", man));
  const auto v = column_velocities(read_parent("DISPLT.DAT"));
  ASSERT_EQ(v.size(), 60u);
  // E 100000, rho 2: c = 223.61; a pressure pulse of peak 100 gives the
  // particle velocity 100 / (rho c) = 0.22361 (downwards) at the top; its
  // echo from the base would be back at the top from 2 H / c = 0.1789 to
  // 0.1789 + 0.04 (pulse length).
  const double c = std::sqrt(100000.0 / 2.0), vinc = 100.0 / (2.0 * c), back = 2.0 * 20.0 / c;
  auto peak = [&](double from, double to, bool top) {
    double m = 0;
    for (const auto& s : v)
      if (s.t >= from - 1e-6 && s.t <= to + 1e-6) m = std::max(m, std::fabs(top ? s.top : s.base));
    return m;
  };
  // Incident peak at t = 0.02 within 3 % (lumped mass, trapezoidal rule,
  // unit elements: the sampled peak was 0.2261); it reaches the base whole
  // (within 10 %: the discrete column disperses the pulse).
  EXPECT_NEAR(peak(0.0, 0.04, true), vinc, 0.03 * vinc);
  EXPECT_NEAR(peak(0.09, 0.14, false), vinc, 0.1 * vinc);
  // No echo: within the window the top moves by less than 5 % of the
  // incident velocity (the run gave 3.3 %, the ringing of the discrete
  // column alone 1.3 % before the window).
  const double echo = peak(back - 0.01, back + 0.05, true);
  EXPECT_LT(echo, 0.05 * vinc);

  // Without the dashpots the free base sends the pulse back whole: the top
  // sees twice the incident velocity (free end), here 1.87 times it.
  const std::string face = "0 1 0\n* Card 9.6.3: face 6 (slots 6 5 8 7, the face at Z = 0) of element 1\n1 6\n";
  std::string free_base = man;
  const auto at = free_base.find(face);
  ASSERT_NE(at, std::string::npos);
  free_base.replace(at, face.size(), "0 0 0\n");
  ASSERT_NO_FATAL_FAILURE(run_job("wave", "WAVE", free_base));
  const auto w = column_velocities(read_parent("DISPLT.DAT"));
  double m = 0;
  for (const auto& s : w)
    if (s.t >= back - 0.01 && s.t <= back + 0.05) m = std::max(m, std::fabs(s.top));
  EXPECT_GT(m, 1.6 * vinc);
  EXPECT_LT(echo, 0.03 * m);
}

// IBASE 1 with a base medium of twice the column's impedance (density 4,
// the same P-wave speed): the base face takes the base medium's dashpots,
// so the pulse comes back with the velocity ratio (Z1 - Z2) / (Z1 + Z2) =
// -1/3, which the free top doubles: +2/3 of the incident velocity, upwards.
TEST_F(JointRunTest, BaseFacesTakeTheBaseMedium) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  std::string man = read_file(kDecks / "wave" / "WAVE.MAN");
  man = replaced(man, "* Cards 9.3.1, 9.4.1, 9.5.1\n0\n0\n0\n",
                 "* Cards 9.3.1, 9.4.1\n0\n0\n"
                 "* Card 9.5.1: no records; IBASE 1, base level y = 0.5 (the mean y of the\n"
                 "* base face), unit weight 40 (density 4), P-wave speed 223.607\n"
                 "0 1 0.5 40.0 223.607 0.0\n");
  ASSERT_NO_FATAL_FAILURE(run_job("wave", "WAVE", man));
  const auto v = column_velocities(read_parent("DISPLT.DAT"));
  const double c = std::sqrt(100000.0 / 2.0), vinc = 100.0 / (2.0 * c), back = 2.0 * 20.0 / c;
  double up = 0;
  for (const auto& s : v)
    if (s.t >= back - 0.01 && s.t <= back + 0.05) up = std::max(up, s.top);
  // Within 5 % (the run gave 0.1460 against 0.1491; the sampled peak and
  // the dispersion of the discrete column lower it).
  EXPECT_NEAR(up, 2.0 / 3.0 * vinc, 0.05 * 2.0 / 3.0 * vinc);
}

}  // namespace
}  // namespace e2e
