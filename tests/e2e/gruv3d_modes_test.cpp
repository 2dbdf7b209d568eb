// One 8-node brick with incompatible modes (card 5.2 value 3 = 1) in a
// homogeneous state through the 3D chain: a unit cube on symmetry rollers
// (x = 0, y = 0, z = 0 faces), initial stress -60, cell pressure raised
// from 60 to 150 over the first second by forces on the x = 1 and y = 1
// faces while the top is held, then the top pushed down to a strain of 0.5
// at the held cell pressure; 1024 steps a stage, TOLER 1e-5. At ITMAX 1, 3
// and 30 every corner of a face must move alike (1e-4), the lateral stress
// must stay the applied cell pressure and the deviator must be that of the
// model: q = S for von Mises, sigma1 = N sigma3 + 2 c sqrt N for
// Mohr-Coulomb; modified Cam-clay follows, within 3 % at every print, the
// model's rate equations integrated at one point along the same path, as
// does the same element without modes (card 5.2 value 3 = 0). With the mode
// amplitudes recovered from the centre matrix and without the modes' own
// residual the corners of the x = 1 face parted by 1.8 % (Mohr-Coulomb) to
// 30 % (Cam-clay at ITMAX 3).
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

struct Print {
  std::map<int, std::array<double, 3>> u;  // node -> UX UY UZ
  std::array<double, 6> s{};               // centre SXX SYY SZZ SXY SYZ SXZ
};

int node(int i, int j, int k) { return 1 + i + 2 * j + 4 * k; }

// Modified Cam-clay at one point of the cube, integrated from the model's
// equations (not the solver's stress update): axisymmetric about z (x and y
// are loaded alike), compression positive, mean stress p and signed
// deviator q = sigma_z - sigma_r. Elasticity dp = K dev, dq = 3 G des with
// K = (1 + e0) p / kappa, G = 1.5 K (1 - 2 nu) / (1 + nu), ev = ez + 2 er,
// es = 2 (ez - er) / 3; yield F = q^2 / M^2 + p (p - pc) with associated
// flow (dev_p = L dF/dp, des_p = L dF/dq); dpc = pc (1 + e0) / (lambda -
// kappa) max(0, dev_p). Each step is a backward Euler step (the volumetric
// laws integrated as exponentials) with the lateral stress prescribed and
// the axial strain increment given, solved by Newton for the lateral strain
// increment, q, pc and L; a step whose elastic solution lies outside the
// surface is plastic. The deck's values: pc0 60, e0 1, nu 0.3, lambda and
// kappa Cc and Cs / 2.3026, M 1.2, from the isotropic stress 60 (pc 60).
class CamClayPath {
 public:
  double ez = 0.0, er = 0.0;  // axial and lateral strain
  double p = 60.0, q = 0.0, pc = 60.0;
  double axial() const { return p + 2.0 * q / 3.0; }

  // From the present state to axial strain ez1 and lateral stress sr1 in
  // `steps` equal steps of both.
  void go(double ez1, double sr1, int steps) {
    const double dez = (ez1 - ez) / steps, dsr = (sr1 - (p - q / 3.0)) / steps;
    for (int i = 1; i <= steps; ++i) step(dez, sr1 - (steps - i) * dsr);
  }

 private:
  static constexpr double kE0 = 1.0, kNu = 0.3, kLambda = 0.4605 / 2.3026, kKappa = 0.0921 / 2.3026, kM = 1.2;
  using X = std::array<double, 4>;  // lateral strain increment, q, pc, L

  // The step's equations, each scaled to order 1; p = sr + q / 3.
  X residual(const X& x, double dez, double sr, bool plastic) const {
    const double ks = kKappa / (1.0 + kE0), g = 1.5 * (1.0 - 2.0 * kNu) / (1.0 + kNu) / ks;
    const double q1 = x[1], pc1 = x[2], L = x[3], p1 = sr + q1 / 3.0;
    const double fp = 2.0 * p1 - pc1, fq = 2.0 * q1 / (kM * kM);
    const double dev = dez + 2.0 * x[0], des = 2.0 * (dez - x[0]) / 3.0;
    return {p1 / p - std::exp((dev - L * fp) / ks), (q1 - q) / p - 3.0 * g * (p1 / p) * (des - L * fq),
            pc1 / pc - std::exp((1.0 + kE0) / (kLambda - kKappa) * std::max(0.0, L * fp)),
            plastic ? (q1 * q1 / (kM * kM) + p1 * (p1 - pc1)) / (pc * pc) : L * 1e6};
  }

  // Newton on the step's equations, the Jacobian by forward differences.
  X solve(X x, double dez, double sr, bool plastic) const {
    const X h{1e-9, 1e-7 * p, 1e-7 * pc, 1e-11};
    for (int it = 0; it < 40; ++it) {
      X r = residual(x, dez, sr, plastic);
      if (std::fabs(r[0]) + std::fabs(r[1]) + std::fabs(r[2]) + std::fabs(r[3]) < 1e-13) return x;
      std::array<X, 4> J;  // J[i][j] = d r_i / d x_j
      for (int j = 0; j < 4; ++j) {
        X xh = x;
        xh[j] += h[j];
        const X rh = residual(xh, dez, sr, plastic);
        for (int i = 0; i < 4; ++i) J[i][j] = (rh[i] - r[i]) / h[j];
      }
      for (int k = 0; k < 4; ++k) {  // elimination with row pivoting
        int m = k;
        for (int i = k + 1; i < 4; ++i) m = std::fabs(J[i][k]) > std::fabs(J[m][k]) ? i : m;
        std::swap(J[k], J[m]);
        std::swap(r[k], r[m]);
        for (int i = k + 1; i < 4; ++i) {
          const double f = J[i][k] / J[k][k];
          for (int j = k; j < 4; ++j) J[i][j] -= f * J[k][j];
          r[i] -= f * r[k];
        }
      }
      for (int k = 3; k >= 0; --k) {
        double d = r[k];
        for (int j = k + 1; j < 4; ++j) d -= J[k][j] * r[j];
        r[k] = d / J[k][k];
        x[k] -= r[k];
      }
    }
    ADD_FAILURE() << "Cam-clay step without convergence at ez " << ez;
    return x;
  }

  void step(double dez, double sr) {
    X x = solve({0.0, q, pc, 0.0}, dez, sr, false);
    const double p1 = sr + x[1] / 3.0;
    if (x[1] * x[1] / (kM * kM) + p1 * (p1 - pc) > 0.0) x = solve(x, dez, sr, true);
    ez += dez;
    er += x[0];
    q = x[1];
    pc = x[2];
    p = sr + q / 3.0;
  }
};

class ModesCubeTest : public JobTest {
 protected:
  // The job: model 2 (E 10000, nu 0.3, S 100), model 3 (E 10000, nu 0.3,
  // phi 30, c 10, tension cut-offs) or model 9 (pc0 60, e0 1, nu 0.3, Cc
  // 0.4605, Cs 0.0921, M 1.2), nper steps a stage, ITMAX itmax, card 5.2
  // value 3; in plane strain the y faces are held in y and the y = 1 face
  // carries no cell pressure.
  std::vector<Print> run_cube(int model, int nper, int itmax, int modes, bool plane_strain = false) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    const double dt = 1.0 / nper;
    std::ostringstream mes, man;
    mes << "one cube\n   NUMNP   NCONT   NBEAM  NTRUSS\n  8  1  0  0\nNode records\n-----\n";
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
          mes << node(i, j, k) << "  " << (i == 0) << ' ' << (j == 0 || plane_strain) << ' ' << (k == 0)
              << "  1 1 1  1 1 1  " << i
              << ".0 " << j << ".0 " << k << ".0\n";
    mes << "Continuum elements\n-----\n1  " << node(0, 0, 0) << ' ' << node(0, 1, 0) << ' ' << node(1, 1, 0) << ' '
        << node(1, 0, 0) << ' ' << node(0, 0, 1) << ' ' << node(0, 1, 1) << ' ' << node(1, 1, 1) << ' '
        << node(1, 0, 1) << "  1 0 1  2 2 2  0.0\n";
    man.precision(10);
    man << "* cube\n6.6\n0 0 0 0\nCUBE\nTRIAXIAL\n1 1 0 0\n"
        << 2 * nper << ' ' << dt << " 0 " << itmax << " 0 1.0E-5\n0\n8\n1.0 0.0\n0 0\n0\n1\n1 0 " << modes
        << "\n1\n1 0\nSET\n0.0 0.0 9.81\n0\n0.0 0.0 1.0 0.0 1.0\n"
        << (model == 2   ? "2 0.01 10\n10000.0 0.3\n100.0\n"
            : model == 3 ? "3 0.01 10\n10000.0 0.3\n30.0 10.0 1.0 50.0 500.0 50.0\n"
                         : "9 0.01 10\n60.0 1.0 0.3 0.4605 0.0921 1.2 0.0\n0\n0\n")
        << "0\n1\n-60.0 -60.0 -60.0\n0\n0\n0\n0\n0\n0\n";
    // The top held until the first step after t = 1, then pushed down by
    // 0.5 over the second stage (the increment is the history's slope).
    man << "4\n";
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i) man << node(i, j, 1) << " 3 1 1.0\n";
    man << "1 3 0.0 1.0\n0.0 " << 1 + dt / 2 << ' ' << 2 + dt / 2 << "\n0.0 0.0 -0.5\n" << (plane_strain ? 4 : 8) << "\n";
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j) man << node(1, j, k) << " 1 1 -0.25\n";
    if (!plane_strain)
      for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i) man << node(i, 1, k) << " 2 1 -0.25\n";
    man << "0 1\n3 2 0.0\n0.0 1.0 3.0\n60.0 150.0 150.0\n0\n0\n0\n0\n1\n0\n0\n5\n1.0 1.25 1.5 1.75 2.0\n";
    EXPECT_EQ(run_job("CUBE", mes.str(), man.str()), 0);
    return prints(read_file(parent / "DISPLT.DAT"), read_file(parent / "CONTSS.DAT"));
  }

  // The job NAME (mesh and main file texts, an empty post file) through
  // tools/run-job 3d; its exit status.
  int run_job(const std::string& name, const std::string& mes, const std::string& man) {
    write_parent(name + ".MES", mes);
    write_parent(name + ".MAN", man);
    write_parent(name + ".INP", "MESH FILE NAME\n" + name + ".MES\nMAIN FILE NAME\n" + name + ".MAN\nPOST FILE NAME\n" +
                                    name + ".POS\n");
    write_parent(name + ".POS", "0\n0\n");
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    const RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"3d", parent.string()});
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    return r.exit_status;
  }

  // The node lines of each displacement print (I10, then E12.5 fields) and
  // the centre line of each stress print.
  static std::vector<Print> prints(const std::string& displt, const std::string& contss) {
    std::vector<Print> out;
    std::istringstream d(displt);
    for (std::string l; std::getline(d, l);) {
      if (l.find("AT TIME =") != std::string::npos) out.emplace_back();
      if (out.empty() || l.size() < 46) continue;
      const std::string head = l.substr(0, 10);
      if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
        continue;
      out.back().u[std::stoi(head)] = {std::stod(l.substr(10, 12)), std::stod(l.substr(22, 12)),
                                       std::stod(l.substr(34, 12))};
    }
    std::istringstream c(contss);
    std::size_t at = 0;
    bool in_print = false;
    for (std::string l; std::getline(c, l);) {
      if (l.find("AT TIME =") != std::string::npos) {
        in_print = true;
        continue;
      }
      // The centre line: point number 1 (I9), then the six stresses.
      if (!in_print || l.size() < 90 || l.compare(0, 9, "        1") != 0) continue;
      std::istringstream f(l.substr(9));
      if (at < out.size())
        for (double& v : out[at].s) f >> v;
      ++at;
      in_print = false;
    }
    if (!contss.empty()) EXPECT_EQ(at, out.size());
    return out;
  }

  // Every corner of the x = 1 face moves alike in X, of the y = 1 face in
  // Y, of the top in Z (within tol of the motion); the lateral stresses are
  // the cell pressure 150 (the print's four digits).
  static void expect_homogeneous(const Print& p, double tol) {
    for (int d = 0; d < 3; ++d) {
      std::vector<int> face;
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
          face.push_back(d == 0 ? node(1, a, b) : d == 1 ? node(a, 1, b) : node(a, b, 1));
      const double ref = p.u.at(face[0])[static_cast<std::size_t>(d)];
      for (int n : face)
        EXPECT_NEAR(p.u.at(n)[static_cast<std::size_t>(d)], ref, tol * std::fabs(ref))
            << "node " << n << " direction " << d + 1;
    }
    EXPECT_NEAR(p.s[0], -150.0, 0.2);
    EXPECT_NEAR(p.s[1], -150.0, 0.2);
  }
};

// The deviator at the strength once the top is pushed (prints 2 to 5; the
// top is the major compression): von Mises q = S = 100, Mohr-Coulomb with
// phi 30 (N = 3) and c 10: sigma1 = 3 x 150 + 2 x 10 x sqrt 3.
TEST_F(ModesCubeTest, PlasticBricksStayHomogeneousAtTheirStrength) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const struct {
    int model;
    double sigma1;
  } cases[] = {{2, 250.0}, {3, 450.0 + 20.0 * std::sqrt(3.0)}};
  for (const auto& c : cases)
    for (int itmax : {1, 3, 30}) {
      SCOPED_TRACE("model " + std::to_string(c.model) + " ITMAX " + std::to_string(itmax));
      const std::vector<Print> v = run_cube(c.model, 1024, itmax, 1);
      ASSERT_EQ(v.size(), 5u);
      for (std::size_t t = 0; t < v.size(); ++t) {
        SCOPED_TRACE("print " + std::to_string(t + 1));
        expect_homogeneous(v[t], 1e-4);
        if (t >= 1) EXPECT_NEAR(-v[t].s[2], c.sigma1, 0.5);
      }
    }
}

// Plane strain (the y faces held), von Mises, 32 steps a stage, with and
// without the modes: once the top is pushed (prints 2 to 5) the held
// stress sigma_yy is the mean of the other two and sigma_zz - sigma_xx =
// -2 S / sqrt 3. When a rounding-sized unloading of a point on the surface
// gave the elastic tangent, the next step solved with it and the passes
// left the point inside the surface (sigma_yy -208.6, sigma_zz -263.4) or
// off the mean (-222.1, -264.2) at three and thirty passes a step.
TEST_F(ModesCubeTest, PlaneStrainVonMisesBrickHasTheDeviatorOfItsFlow) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const double deviator = 200.0 / std::sqrt(3.0);
  for (int modes : {0, 1})
    for (int itmax : {1, 3, 30}) {
      SCOPED_TRACE("modes " + std::to_string(modes) + " ITMAX " + std::to_string(itmax));
      const std::vector<Print> v = run_cube(2, 32, itmax, modes, true);
      ASSERT_EQ(v.size(), 5u);
      for (std::size_t t = 1; t < v.size(); ++t) {
        SCOPED_TRACE("print " + std::to_string(t + 1));
        const double ux = v[t].u.at(node(1, 0, 0))[0];
        for (int j = 0; j < 2; ++j)
          for (int k = 0; k < 2; ++k) EXPECT_NEAR(v[t].u.at(node(1, j, k))[0], ux, 1e-4 * std::fabs(ux));
        EXPECT_NEAR(v[t].s[0], -150.0, 0.2);
        EXPECT_NEAR(v[t].s[1], (v[t].s[0] + v[t].s[2]) / 2, 0.1);
        EXPECT_NEAR(v[t].s[0] - v[t].s[2], deviator, 1e-3 * deviator);
      }
    }
}

// Cam-clay from the isotropic 60 (normally consolidated): the cell stage
// at a held top ends with the lateral stress major (q = -35), the pushed
// top crosses q = 0 and hardens towards the critical state q = M p = 300;
// the strain path stays defined throughout. The bricks with and without
// modes against the point's integration (900 and 5000 steps; ten times as
// many change it by less than 0.1 %) at every print: the lateral strain of
// the x = 1 corners, the axial stress and the prescribed top.
TEST_F(ModesCubeTest, CamClayBrickFollowsTheModelIntegratedAtAPoint) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  std::vector<CamClayPath> ref(1);
  ref[0].go(0.0, 150.0, 900);
  for (int t = 1; t < 5; ++t) {
    ref.push_back(ref.back());
    ref.back().go(0.125 * t, 150.0, 1250);
  }
  const struct {
    int itmax, modes;
  } runs[] = {{30, 0}, {1, 1}, {3, 1}, {30, 1}};
  for (const auto& run : runs) {
    SCOPED_TRACE("ITMAX " + std::to_string(run.itmax) + " modes " + std::to_string(run.modes));
    const std::vector<Print> v = run_cube(9, 1024, run.itmax, run.modes);
    ASSERT_EQ(v.size(), 5u);
    for (std::size_t t = 0; t < v.size(); ++t) {
      SCOPED_TRACE("print " + std::to_string(t + 1));
      expect_homogeneous(v[t], run.modes ? 1e-4 : 1e-3);
      EXPECT_NEAR(v[t].u.at(node(1, 1, 1))[2], -ref[t].ez, 1e-5) << "top";
      for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 2; ++k) {
          EXPECT_NEAR(v[t].u.at(node(1, j, k))[0], -ref[t].er, 0.03 * std::fabs(ref[t].er)) << "lateral strain";
        }
      }
      EXPECT_NEAR(v[t].s[2], -ref[t].axial(), 0.03 * ref[t].axial()) << "axial stress";
    }
  }
}

// A cantilever of four modes-on bricks (4 x 1 x 1, E 1000, nu 0, clamped at
// x = 0) under an end couple M = 1 (the consistent loads +-s/12 of the
// linear stress +-s = 6 on the end face), two steps at ITMAX 30: the
// rectangular bricks with modes bend exactly, tip deflection M L^2 / (2 E
// I) = 0.096 (the bricks without modes lock: 0.064).
TEST_F(ModesCubeTest, CantileverOfModesBricksBendsAsTheBeam) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  auto n = [](int i, int j, int k) { return 1 + i + 5 * j + 10 * k; };
  std::ostringstream mes, man;
  mes << "cantilever\n   NUMNP   NCONT   NBEAM  NTRUSS\n  20  4  0  0\nNode records\n-----\n";
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 5; ++i) {
        const int c = i == 0;
        mes << n(i, j, k) << "  " << c << ' ' << c << ' ' << c << "  1 1 1  1 1 1  " << i << ".0 " << j << ".0 " << k
            << ".0\n";
      }
  mes << "Continuum elements\n-----\n";
  for (int i = 0; i < 4; ++i)
    mes << i + 1 << "  " << n(i, 0, 0) << ' ' << n(i, 1, 0) << ' ' << n(i + 1, 1, 0) << ' ' << n(i + 1, 0, 0) << ' '
        << n(i, 0, 1) << ' ' << n(i, 1, 1) << ' ' << n(i + 1, 1, 1) << ' ' << n(i + 1, 0, 1) << "  1 0 1  2 2 2  0.0\n";
  man << "* cantilever\n6.6\n0 0 0 0\nCANTILEVER\nEND COUPLE\n1 1 0 0\n2 1.0 0 30 0 1.0E-5\n0\n20\n1.0 0.0\n0 0\n"
      << "0\n4\n1 0 1\n1\n1 0\nSET\n0.0 0.0 9.81\n0\n0.0 0.0 1.0 0.0 1.0\n1 0.01 10\n1000.0 0.0\n"
      << "0\n0\n0\n0\n0\n0\n0\n0\n0\n4\n";
  for (int j = 0; j < 2; ++j) man << n(4, j, 1) << " 1 1 0.5\n" << n(4, j, 0) << " 1 1 -0.5\n";
  man << "0 1\n2 2 0.0\n0.0 10.0\n1.0 1.0\n0\n0\n0\n0\n1\n0\n0\n1\n2.0\n";
  ASSERT_EQ(run_job("CANT", mes.str(), man.str()), 0);
  const std::vector<Print> v = prints(read_file(parent / "DISPLT.DAT"), "");
  ASSERT_EQ(v.size(), 1u);
  for (int j = 0; j < 2; ++j)
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(v[0].u.at(n(4, j, k))[2], -0.096, 1e-4) << "tip node " << n(4, j, k);
}

}  // namespace
}  // namespace e2e
