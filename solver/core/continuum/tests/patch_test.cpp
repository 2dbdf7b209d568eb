// Patch test on eight elements around one free interior node: the boundary
// nodes take a linear displacement field, the stiffness pass assembles the
// matrix, the interior node solved from it must take the same field, and the
// stress pass must then give the exact constant stress in every slot of
// every element. Distorted elements without incompatible modes; sheared
// parallelepipeds with them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/material/elastic.h"

using namespace solver::continuum;
using namespace ctest;

namespace {

// Two by two by two hexahedra on a 27-node grid, with three equations per node. els points into
// recs and st into eq, so a copied Patch would still refer to the original's storage.
struct Patch {
  std::vector<std::vector<std::int32_t>> recs;
  std::vector<CurrentElement> els;
  double X[27][3];
  solver::EQNDAT eq;
  StepWords st;
  std::vector<float> state, props = elastic_props(1000.0f, 600.0f);
  std::vector<double> K, R, U;
  int nextra;

  Patch(bool distort, double shear, int nextra_) : nextra(nextra_) {
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          double* x = X[i + 3 * (j + 3 * k)];
          // An affine map gives every element the same constant Jacobian: with shear 0.3, node 26
          // (i = j = k = 2) lands at (2.6, 2.3, 2).
          x[0] = i + shear * k;
          x[1] = j + 0.5 * shear * i;
          x[2] = k;
        }
    if (distort) {
      // Besides interior node 13, three corner nodes move, so the elements stop being
      // parallelepipeds. The field is later evaluated at these moved positions.
      X[13][0] += 0.23, X[13][1] -= 0.17, X[13][2] += 0.11;
      X[0][0] -= 0.2, X[26][2] += 0.3, X[8][1] += 0.15;
    }
    // Grid offsets of slots 1-8, upper face first: in the first element slot 1 is node 13 and slot
    // 7 is node 0.
    const int ox[8] = {1, 0, 0, 1, 1, 0, 0, 1}, oy[8] = {1, 1, 0, 0, 1, 1, 0, 0}, oz[8] = {1, 1, 1, 1, 0, 0, 0, 0};
    for (int ez = 0; ez < 2; ++ez)
      for (int ey = 0; ey < 2; ++ey)
        for (int ex = 0; ex < 2; ++ex) {
          auto rec = element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2, 1, 0, 1 + ex + 2 * (ey + 2 * ez));
          CurrentElement ce;
          for (int a = 0; a < 8; ++a) {
            const int node = (ex + ox[a]) + 3 * ((ey + oy[a]) + 3 * (ez + oz[a]));
            // Equation numbers count from 1, stored as eight x, eight y, then eight z words; node
            // 13 owns 40-42, which are indices 39-41 in U and R.
            for (int d = 0; d < 3; ++d) rec[er::LMS - 1 + 8 * d + a] = 3 * node + d + 1;
            ce.XEL[a] = float(X[node][0]);
            ce.YEL[a] = float(X[node][1]);
            ce.ZEL[a] = float(X[node][2]);
          }
          recs.push_back(std::move(rec));
          els.push_back(ce);
        }
    for (std::size_t e = 0; e < els.size(); ++e) els[e].ELREC = recs[e].data();
    // Full upper triangle by columns, so any two nodes may couple: column 3 has its diagonal at
    // address 6, counted from 1.
    for (int j = 1; j <= 81; ++j) eq.MAXA.push_back(std::int64_t(j) * (j + 1) / 2);
    eq.NAD = eq.MAXA.back();
    st.rc.NEQ = 81;
    st.rc.IOPTDB = 1;
    st.eq = &eq;
    st.NGPS = 9;
    st.NEXTRA = nextra;
    st.NSTRES = 30;
    st.DT = 1.0f;
    state.assign(8 * std::size_t(9 + nextra) * 30, 0.0f);
    K.assign(eq.NAD, 0.0);
    R.assign(81, 0.0);
    U.assign(81, 0.0);
  }
  // Runs all eight elements, each on its own block of 9 + nextra state slots. K and R are not
  // cleared here, so the constructor's zeros are the starting point for assembly.
  void pass(int iupd, int irefm) {
    auto w = std::make_unique<ElementWork>(9, nextra);
    std::vector<double> react(81);
    for (std::size_t e = 0; e < els.size(); ++e) {
      CurrentElement ce = els[e];
      ce.IUPD = iupd;
      float dcen[36], depsc[6], eks[3600];
      double estiff[3600];
      TPKSTIF(0, 0, irefm, 81, 0, dcen, depsc, state.data() + e * (9 + nextra) * 30, props.data(), nullptr, 0,
              nullptr, U.data(), nullptr, R.data(), nullptr, K.data(), iupd, 9, nextra, 0, 0, 30, eks, estiff,
              nullptr, react.data(), st, ce, *w);
    }
  }
  // Only the upper triangle is stored, so a lower entry is read from its mirror: k(41, 39) becomes
  // row 39 of column 41, at 903 - 1 - 2 = 900.
  double k(int i, int j) const {  // 0-based equations
    if (i > j) std::swap(i, j);
    return K[std::size_t(j + 1) * (j + 2) / 2 - 1 - (j - i)];
  }
};

void run_patch(bool distort, double shear, int nextra) {
  Patch p(distort, shear, nextra);
  p.pass(0, 1);
  // Displacement gradient, row = component and column = coordinate. For the distorted patch node
  // 13 sits at (1.23, 0.83, 1.11), so its x displacement is 1.257e-3.
  const double E[3][3] = {{1e-3, 3e-4, -2e-4}, {1e-4, -6e-4, 2e-4}, {-3e-4, 1e-4, 5e-4}};
  std::vector<double> u(81);
  for (int n = 0; n < 27; ++n)
    for (int d = 0; d < 3; ++d) u[3 * n + d] = E[d][0] * p.X[n][0] + E[d][1] * p.X[n][1] + E[d][2] * p.X[n][2];
  // Interior node 13: K_II u_I = -K_IB u_B by Cramer's rule.
  double A[3][3], b[3];
  // Columns 39-41 are the unknowns; the other 78 carry known boundary values and move to the
  // right-hand side.
  for (int r = 0; r < 3; ++r) {
    b[r] = 0;
    for (int c = 0; c < 81; ++c)
      if (c / 3 != 13) b[r] -= p.k(39 + r, c) * u[c];
    for (int c = 0; c < 3; ++c) A[r][c] = p.k(39 + r, 39 + c);
  }
  auto det = [](const double M[3][3]) {
    return M[0][0] * (M[1][1] * M[2][2] - M[1][2] * M[2][1]) - M[0][1] * (M[1][0] * M[2][2] - M[1][2] * M[2][0]) +
           M[0][2] * (M[1][0] * M[2][1] - M[1][1] * M[2][0]);
  };
  const double dA = det(A);
  for (int c = 0; c < 3; ++c) {
    double M[3][3];
    for (int r = 0; r < 3; ++r)
      for (int q = 0; q < 3; ++q) M[r][q] = q == c ? b[r] : A[r][q];
    EXPECT_NEAR(det(M) / dA, u[39 + c], 1e-6 * 1e-3) << "interior component " << c;
  }
  // Stresses with the exact field.
  p.U = u;
  // U now holds the exact field at node 13 too, so the stress check does not inherit error from
  // the solve above.
  p.pass(1, 0);
  // Shear terms are engineering strains, in the order xy, yz, zx: xy is 3e-4 + 1e-4 = 4e-4.
  const double eps[6] = {E[0][0], E[1][1], E[2][2], E[0][1] + E[1][0], E[1][2] + E[2][1], E[2][0] + E[0][2]};
  float D[36];
  solver::material::ELAST(1000.0f, 600.0f, D, 6);
  // Slots 1-17 are compared in both runs; with nextra 10 the stride is 19 and the last two slots
  // are left out.
  for (int e = 0; e < 8; ++e)
    for (int s = 1; s <= 9 + 8; ++s)
      for (int r = 0; r < 6; ++r) {
        double sig = 0;
        for (int c = 0; c < 6; ++c) sig += D[6 * c + r] * eps[c];
        ASSERT_NEAR(p.state[(std::size_t(e) * (9 + nextra) + s - 1) * 30 + r], sig, 2e-5)
            << "element " << e + 1 << " slot " << s << " word " << r + 1;
      }
  // Constant stress balances at the interior node, while boundary nodes keep reactions and are not
  // checked.
  for (int d = 0; d < 3; ++d) EXPECT_NEAR(p.R[39 + d], 0.0, 1e-5) << "interior residual";
}

}  // namespace

TEST(PatchTest, DistortedElementsWithoutModes) { run_patch(true, 0.0, 8); }
TEST(PatchTest, ShearedParallelepipedsWithModes) { run_patch(false, 0.3, 10); }
