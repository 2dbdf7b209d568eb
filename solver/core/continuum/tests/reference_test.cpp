// Static cantilevers of solid elements against an independent finite-element
// code on the same meshes: the stiffness pass assembles the global matrix,
// the skyline solver gives the displacements under the stored nodal loads,
// and every displacement is compared with the stored reference solution.
// tests/reference/ccx/NOTE.md says how the references were produced (the
// script there reruns them where that code is installed).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/eqsolve/active_column.h"

using namespace solver::continuum;
using namespace ctest;

namespace {

// One reference case as the script writes it.
struct Reference {
  double E = 0, nu = 0;
  int orders = 0, nextra = 0, nnode = 0;
  std::vector<std::array<double, 3>> X;       // node n at X[n - 1]
  std::vector<std::vector<int>> elements;     // node numbers in slot order
  std::vector<int> fixed;
  std::vector<std::pair<int, double>> loads;  // equation (1-based), value
  std::vector<std::array<double, 3>> u;       // reference displacements
};

Reference read_reference(const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(GRUV_SOURCE_DIR) / "tests" / "reference" / "ccx" / (name + ".ref");
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot read " << path;
  Reference r;
  std::string word;
  auto skip_comments = [&] {
    while (in >> std::ws && in.peek() == '#') std::getline(in, word);
  };
  skip_comments();
  int n = 0, m = 0;
  in >> word >> r.E >> r.nu;
  in >> word >> r.orders >> word >> r.nextra;
  in >> word >> n;
  r.X.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    int id = 0;
    in >> id;
    in >> r.X[static_cast<std::size_t>(id - 1)][0] >> r.X[static_cast<std::size_t>(id - 1)][1] >>
        r.X[static_cast<std::size_t>(id - 1)][2];
  }
  in >> word >> m >> r.nnode;
  r.elements.assign(static_cast<std::size_t>(m), std::vector<int>(static_cast<std::size_t>(r.nnode)));
  for (auto& e : r.elements)
    for (int& node : e) in >> node;
  in >> word >> m;
  r.fixed.resize(static_cast<std::size_t>(m));
  for (int& node : r.fixed) in >> node;
  in >> word >> m;
  for (int i = 0; i < m; ++i) {
    int node = 0, dof = 0;
    double v = 0;
    in >> node >> dof >> v;
    r.loads.emplace_back(3 * (node - 1) + dof, v);
  }
  in >> word >> m;
  r.u.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < m; ++i) {
    int id = 0;
    in >> id;
    auto& u = r.u[static_cast<std::size_t>(id - 1)];
    in >> u[0] >> u[1] >> u[2];
  }
  EXPECT_FALSE(in.fail()) << "malformed " << path;
  return r;
}

// The displacements of our elements on the reference mesh: TPKSTIF over
// every element into a full-profile skyline (double precision), supports
// by a unit diagonal, DBMATTRI and DBMATSOL.
std::vector<double> solve(const Reference& ref) {
  const int numnp = static_cast<int>(ref.X.size()), neq = 3 * numnp, nnode = ref.nnode;
  const int ngps = ref.orders * ref.orders * ref.orders + 1;
  solver::EQNDAT eq;
  for (int j = 1; j <= neq; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
  eq.NAD = eq.MAXA.back();
  StepWords st;
  st.rc.NEQ = neq;
  st.rc.IOPTDB = 1;
  st.eq = &eq;
  st.IQUAD = nnode == 20 ? 1 : 0;
  st.NGPS = ngps;
  st.NEXTRA = ref.nextra;
  st.NSTRES = 30;
  st.DT = 1.0f;
  const float K = float(ref.E / (3 * (1 - 2 * ref.nu))), G = float(ref.E / (2 * (1 + ref.nu)));
  std::vector<float> props = elastic_props(K, G);
  const std::size_t slab = std::size_t(ngps + ref.nextra) * 30;
  std::vector<float> state(ref.elements.size() * slab, 0.0f);
  std::vector<double> GK(static_cast<std::size_t>(eq.NAD), 0.0), R(static_cast<std::size_t>(neq), 0.0),
      U(static_cast<std::size_t>(neq), 0.0), react(static_cast<std::size_t>(neq), 0.0);
  auto w = std::make_unique<ElementWork>(ngps, ref.nextra);
  for (std::size_t e = 0; e < ref.elements.size(); ++e) {
    std::vector<std::int32_t> rec(solver::runctl::elrec::NELWRD, 0);
    rec[er::NEL - 1] = static_cast<std::int32_t>(e + 1);
    rec[er::KS - 1] = 0;
    rec[er::KF - 1] = 1;
    rec[er::INTR - 1] = rec[er::INTS - 1] = rec[er::INTT - 1] = ref.orders;
    rec[er::NNODE - 1] = nnode;
    rec[er::NDOF - 1] = 3 * nnode;
    CurrentElement ce;
    for (int a = 0; a < nnode; ++a) {
      const int node = ref.elements[e][static_cast<std::size_t>(a)];
      rec[er::NODE - 1 + a] = node;
      for (int d = 0; d < 3; ++d) rec[er::LMS - 1 + d * nnode + a] = 3 * (node - 1) + d + 1;
      ce.XEL[a] = float(ref.X[static_cast<std::size_t>(node - 1)][0]);
      ce.YEL[a] = float(ref.X[static_cast<std::size_t>(node - 1)][1]);
      ce.ZEL[a] = float(ref.X[static_cast<std::size_t>(node - 1)][2]);
    }
    ce.ELREC = rec.data();
    ce.IELSHP = HEXAHEDRON;
    float dcen[36], depsc[6], eks[3600];
    double estiff[3600];
    TPKSTIF(0, 0, 1, neq, 0, dcen, depsc, state.data() + e * slab, props.data(), nullptr, 0, nullptr, U.data(),
            nullptr, R.data(), nullptr, GK.data(), 0, ngps, ref.nextra, 0, 0, 30, eks, estiff, nullptr, react.data(),
            st, ce, *w);
  }
  std::fill(R.begin(), R.end(), 0.0);
  for (const auto& [e, v] : ref.loads) R[static_cast<std::size_t>(e - 1)] += v;
  // Supports: the equation's row and column cleared, a unit diagonal.
  auto at = [&](int i, int j) -> double& {  // 1-based, i <= j
    return GK[static_cast<std::size_t>(eq.MAXA[static_cast<std::size_t>(j - 1)] - 1 - (j - i))];
  };
  for (int node : ref.fixed)
    for (int d = 1; d <= 3; ++d) {
      const int e = 3 * (node - 1) + d;
      for (int k = 1; k <= neq; ++k) (k <= e ? at(k, e) : at(e, k)) = 0.0;
      at(e, e) = 1.0;
      R[static_cast<std::size_t>(e - 1)] = 0.0;
    }
  solver::DBMATTRI(GK.data(), eq.MAXA.data(), neq, eq.NAD, 0);
  solver::DBMATSOL(GK.data(), R.data(), U.data(), eq.MAXA.data(), neq, eq.NAD, 0);
  return U;
}

struct Case {
  const char* name;
  double tol;  // of the largest reference displacement, per component
};

// C3D8 against the 8-slot brick without modes (distorted mesh), C3D8I
// against the 8-slot brick with modes (rectangular bricks, where both
// incompatible-mode forms coincide), C3D20 against the 20-slot brick with
// orders 3 (distorted corners, straight edges). The references are printed
// to 7 digits and our element matrices are formed in single precision; the
// largest difference found is 5e-7 of the largest displacement, so 2e-6
// leaves room for rounding only (dropping the modes of the C3D8I case puts
// every free component outside it).
class CcxReference : public ::testing::TestWithParam<Case> {};

TEST_P(CcxReference, DisplacementsMatchTheIndependentSolution) {
  const Case c = GetParam();
  const Reference ref = read_reference(c.name);
  ASSERT_FALSE(ref.elements.empty());
  const std::vector<double> U = solve(ref);
  double umax = 0, err = 0;
  for (const auto& u : ref.u)
    for (double v : u) umax = std::max(umax, std::fabs(v));
  ASSERT_GT(umax, 0.0);
  for (std::size_t n = 0; n < ref.u.size(); ++n)
    for (int d = 0; d < 3; ++d) {
      const double diff = std::fabs(U[3 * n + std::size_t(d)] - ref.u[n][std::size_t(d)]);
      err = std::max(err, diff);
      EXPECT_LE(diff, c.tol * umax) << c.name << " node " << n + 1 << " direction " << d + 1;
    }
  std::ostringstream rel;
  rel << std::scientific << err / umax;
  RecordProperty("largest_relative_difference", rel.str());
}

INSTANTIATE_TEST_SUITE_P(Solids, CcxReference,
                         ::testing::Values(Case{"cantilever_c3d8", 2e-6}, Case{"cantilever_c3d8i", 2e-6},
                                           Case{"cantilever_c3d20", 2e-6}),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
