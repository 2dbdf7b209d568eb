// Solid element stiffness, stress update and incompatible modes: against an
// independent sum of B^T D B, the Schur complement, rigid-body modes and
// patch tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "solver/core/continuum/element_stiffness.h"
#include "solver/core/continuum/solid_element.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/material/elastic.h"

using namespace solver::continuum;
using namespace ctest;

namespace {

// Strain-displacement matrix of one point, 6 x 3n by columns.
std::vector<double> bmatrix(const float* dn, int n) {
  // Zero filling matters because the loop below sets just nine of the eighteen words that belong
  // to a node; the other nine must stay zero.
  std::vector<double> B(6 * 3 * n, 0.0);
  for (int a = 0; a < n; ++a) {
    const double bx = dn[3 * a], by = dn[3 * a + 1], bz = dn[3 * a + 2];
    // Freedoms are grouped by direction: columns a, a + n and a + 2n hold the x, y and z
    // displacement of node a. With n = 11, the y column of a = 2 is column 13 and starts at word
    // 78.
    double* x = &B[6 * a];
    double* y = &B[6 * (a + n)];
    double* z = &B[6 * (a + 2 * n)];
    // The rows are the strains xx, yy, zz, xy, yz, zx. Shears are engineering strains, so row 3
    // takes by from the x displacement and bx from the y displacement, without a factor of one
    // half.
    x[0] = bx, x[3] = by, x[5] = bz;
    y[1] = by, y[3] = bx, y[4] = bz;
    z[2] = bz, z[4] = by, z[5] = bx;
  }
  return B;
}

// sum_p w B^T D B into a 60 x 60 matrix.
void btdb(const ElementGeometry& g, int np, const float* D, int n, double* K) {
  // The derivatives of one point take 60 words, three for each of 20 functions, whatever n is. The
  // step between points therefore stays 60 even when 8 or 11 functions are read.
  for (int p = 0; p < np; ++p) {
    const auto B = bmatrix(g.DNXYZ + 60 * p, n);
    for (int j = 0; j < 3 * n; ++j)
      for (int i = 0; i < 3 * n; ++i) {
        double s = 0;
        for (int r = 0; r < 6; ++r)
          for (int c = 0; c < 6; ++c) s += B[6 * i + r] * D[6 * c + r] * B[6 * j + c];
        // The result is added, so the caller must pass a zeroed K. Columns are 60 words apart also
        // for small n: with n = 8, entry (row 2, column 1) is word 62.
        K[60 * j + i] += g.WDETJ[p] * s;
      }
  }
}

// One eight-node brick with everything a pass needs. State, K and DCEN live on between calls of
// pass(), so a test first runs a pass with IUPD 0 to form the matrices and then passes with IUPD 1
// that update stresses from increments.
struct Solid {
  std::vector<std::int32_t> rec;
  CurrentElement ce;
  StepWords st;
  std::unique_ptr<ElementWork> w;
  std::vector<float> state, props;
  float DCEN[36] = {}, EKS[3600] = {}, DEPSC[6] = {};
  std::vector<double> K = std::vector<double>(3600);

  // nextra selects the variant: 8 leaves room for the corner slots alone and gives an element
  // without incompatible modes, 10 adds two slots for the centre matrix and gives one with modes.
  // NGPS 9 is the centre plus the 2 x 2 x 2 points.
  Solid(double distort, int nextra, float Kb = 1000.0f, float G = 600.0f) {
    rec = element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2);
    const double A[3][3] = {{1.0, 0.3, 0.1}, {0.0, 0.8, -0.2}, {0.1, 0.2, 1.2}};
    hexa_corners(ce, A, distort);
    // This is a bare pointer into rec, so rec must not be resized or replaced while ce is in use.
    ce.ELREC = rec.data();
    st.NGPS = 9;
    st.NEXTRA = nextra;
    st.NSTRES = 30;
    st.DT = 1.0f;
    w = std::make_unique<ElementWork>(st.NGPS, st.NEXTRA);
    // With nextra 10 the slots take 19 * 30 = 570 words. MODE_WORDS more are reserved behind them
    // for the test that turns on the mode block through NMODEW.
    state.assign(static_cast<std::size_t>(st.NGPS + st.NEXTRA) * st.NSTRES + MODE_WORDS, 0.0f);
    props = elastic_props(Kb, G);
  }
  // One pass with displacement increments u (24 words in LMS order).
  void pass(const std::vector<float>& u, int IUPD, int NSYM = 0, int IACT = 0) {
    // IUPD and IACT reach the element routine twice, through ce and as arguments. Setting ce from
    // the arguments keeps the two in step.
    ce.IUPD = IUPD;
    ce.IACT = IACT;
    ELSDK(NSYM, 1, 24, u.data(), nullptr, state.data(), props.data(), DCEN, EKS, DEPSC, 0.0f, 0.0f, IUPD, 0,
          st.NGPS, st.NEXTRA, IACT, st.NSTRES, K.data(), st, ce, *w);
  }
  // Slots count from 1: slot 1 is the centre, 2 to 9 the integration points, and 10 to 17 the
  // corners. Slot 5 is thus point 4 and starts at word 120.
  const float* slot(int s) const { return state.data() + static_cast<std::size_t>(s - 1) * st.NSTRES; }
  // Nodal values of the linear field u_i = sum_j E(i,j) x_j.
  std::vector<float> linear_field(const double E[3][3]) const {
    // The 24 nodal values are grouped by direction, eight for x, then y, then z; the y value of
    // the third node is word 10. The remaining 36 words stay zero.
    std::vector<float> u(60, 0.0f);
    for (int a = 0; a < 8; ++a) {
      const double x[3] = {ce.XEL[a], ce.YEL[a], ce.ZEL[a]};
      for (int i = 0; i < 3; ++i) u[8 * i + a] = float(E[i][0] * x[0] + E[i][1] * x[1] + E[i][2] * x[2]);
    }
    return u;
  }
};

// One buffer shared by all callers of elastic(): a later call overwrites what an earlier returned
// pointer shows. The tests here use the same moduli throughout, so their pointers keep the
// expected values.
float elastic_D[36];
const float* elastic(float K, float G) {
  solver::material::ELAST(K, G, elastic_D, 6);
  return elastic_D;
}

// With the mode block of the implicit passes, a pass carries the modes' own
// residual: stresses that leave the modes out of equilibrium (an extra
// stress linear in t at the points) are brought back to sum G^T sigma w = 0
// with no nodal increment. The pass that formed the matrices left
// Kaa^-1 fa = 0; the next pass finds the residual of the disturbed stresses
// and the one after removes it (one Newton step of the elastic modes).
TEST(SolidElement, ModeBlockCarriesTheModesResidual) {
  Solid s(0.15, 10);
  // This must be set before the first pass, so that the matrices and the mode words of that pass
  // are formed with the mode block on.
  s.st.NMODEW = MODE_WORDS;
  s.pass(std::vector<float>(60, 0.0f), 0);
  ElementGeometry g;
  // The argument 3 adds the three mode functions behind the eight nodal ones, which is why the B
  // matrices below are built with n = 11.
  THREED(s.ce.XEL, s.ce.YEL, s.ce.ZEL, 2, 2, 2, s.rec.data(), g, 3, HEXAHEDRON, 0);
  // Sums G^T sigma w over the points from the stresses now in the state, so it can be called
  // before and after the passes. Function 8 + m in direction d is column 11 * d + 8 + m; point p,
  // counted from 0, has its stresses in slot p + 2 because slot 1 is the centre.
  auto fa = [&] {
    std::vector<double> f(9, 0.0);
    for (int p = 0; p < 8; ++p) {
      const auto B = bmatrix(g.DNXYZ + 60 * p, 11);
      for (int d = 0; d < 3; ++d)
        for (int m = 0; m < 3; ++m)
          for (int r = 0; r < 6; ++r) f[3 * d + m] += g.WDETJ[p] * B[6 * (11 * d + 8 + m) + r] * s.slot(p + 2)[r];
    }
    return f;
  };
  for (int p = 0; p < 8; ++p) {
    float* sig = s.state.data() + static_cast<std::size_t>(p + 1) * s.st.NSTRES;
    const float t = p < 4 ? -1.0f : 1.0f;  // the points' t levels
    // The added zz and yz stresses change sign with t, so they largely cancel in a plain sum but
    // not against mode functions that vary through the element.
    sig[2] += 5.0f * t, sig[4] += 2.0f * t;
  }
  double f0 = 0;
  for (double v : fa()) f0 = std::max(f0, std::fabs(v));
  // Without a sizeable starting residual the check after the passes, which is relative to f0,
  // would prove nothing.
  ASSERT_GT(f0, 1.0);
  for (int k = 0; k < 2; ++k) s.pass(std::vector<float>(60, 0.0f), 1);
  for (double v : fa()) EXPECT_NEAR(v, 0.0, 1e-4 * f0);
  EXPECT_TRUE(s.w->mode_loads);
}

}  // namespace

TEST(PointStiffness, MatchesTheSumOfBtDB) {
  Solid s(0.25, 10);
  ElementGeometry g;
  THREED(s.ce.XEL, s.ce.YEL, s.ce.ZEL, 2, 2, 2, s.rec.data(), g, 3, HEXAHEDRON, 0);
  float D[36];
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) D[6 * j + i] = float(1 + i + 7 * j + (i == j ? 50 : 0));  // unsymmetric
  // The symmetric part is for NSYM 0, while NSYM 1 and 2 get the full matrix. For example D(1,2) =
  // 8 and D(2,1) = 2 average to 5 in both places.
  float Dsym[36];
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) Dsym[6 * j + i] = 0.5f * (D[6 * j + i] + D[6 * i + j]);
  struct Case {
    int nsym;
    const float* d;
  };
  for (const Case c : {Case{0, Dsym}, Case{1, D}, Case{2, D}}) {
    std::vector<double> K(3600, 0.0), ref(3600, 0.0);
    // ELSTF adds one point at a time, so K starts at zero and holds the element sum after the
    // eight calls. Its result covers the eight nodes and the three modes.
    for (int p = 0; p < 8; ++p) ELSTF(g.DNXYZ + 60 * p, c.d, g.WDETJ[p], 8, K.data(), c.nsym, 3);
    btdb(g, 8, c.d, 11, ref.data());
    // The full 33 x 33 square is compared, so the symmetric case must deliver both triangles as
    // well.
    for (int j = 0; j < 33; ++j)
      for (int i = 0; i < 33; ++i)
        EXPECT_NEAR(K[60 * j + i], ref[60 * j + i], 1e-9 * std::fabs(ref[60 * j + i]) + 1e-9)
            << "NSYM " << c.nsym << " at (" << i << ", " << j << ")";
  }
}

TEST(SolidElement, ElasticMatrixBulkWordAndRigidModesWithoutModes) {
  Solid s(0.3, 8);  // distorted, no incompatible modes
  s.pass(std::vector<float>(60, 0.0f), 0);
  ElementGeometry g;
  // With no mode functions requested, the reference has 8 functions per direction and its 24
  // freedoms are in the same order as those of the element matrix.
  THREED(s.ce.XEL, s.ce.YEL, s.ce.ZEL, 2, 2, 2, s.rec.data(), g, 0, HEXAHEDRON, 0);
  std::vector<double> ref(3600, 0.0);
  btdb(g, 8, elastic(1000, 600), 8, ref.data());
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) {
      EXPECT_NEAR(s.K[60 * j + i], ref[60 * j + i], 1e-5 * std::fabs(ref[60 * j + i]) + 1e-4);
      // The single precision matrix must be exactly the rounded double one, hence the equality
      // without a tolerance.
      EXPECT_EQ(s.EKS[60 * j + i], float(s.K[60 * j + i]));
    }
  // Word 8 of every slot (centre, points, corners): the bulk modulus.
  for (int k = 1; k <= 9 + 8; ++k) EXPECT_NEAR(s.slot(k)[7], 1000.0f, 1e-3) << "slot " << k;
  // The checks rely on ascending eigenvalues. Three translations and three rotations account for
  // the six near zero; a seventh small value would mean a deformation that costs no energy.
  const auto ev = eigenvalues(s.K.data(), 24, 60);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ev[i], 0.0, 1e-6 * ev[23]) << i;
  EXPECT_GT(ev[6], 1e-3 * ev[23]);
}

TEST(SolidElement, CondensedMatrixIsTheSchurComplementWithSixRigidModes) {
  Solid s(0.0, 10);  // parallelepiped with modes
  s.pass(std::vector<float>(60, 0.0f), 0);
  // Independent condensation of the 33 x 33 matrix.
  ElementGeometry g;
  THREED(s.ce.XEL, s.ce.YEL, s.ce.ZEL, 2, 2, 2, s.rec.data(), g, 3, HEXAHEDRON, 0);
  std::vector<double> full(3600, 0.0);
  btdb(g, 8, elastic(1000, 600), 11, full.data());
  // Node freedoms and mode freedoms in the 11-per-direction order.
  std::vector<int> nodes, modes;
  // These lists map the compact numbering to the 33 freedoms. Direction 1 contributes nodes 11 to
  // 18 and modes 19 to 21. Position 8 * d + a in nodes is also the element's own freedom number,
  // so s.K can be compared by plain indices.
  for (int d = 0; d < 3; ++d) {
    for (int a = 0; a < 8; ++a) nodes.push_back(11 * d + a);
    for (int m = 8; m < 11; ++m) modes.push_back(11 * d + m);
  }
  // Kmm^-1 Kmn by Gauss-Jordan on the 9 x 9 block.
  double Kmm[9][9], X[9][24];
  for (int i = 0; i < 9; ++i) {
    // The dense matrix is stored by columns, so the column's freedom is multiplied by 60. Kmm and
    // X are indexed the other way round, row first.
    for (int j = 0; j < 9; ++j) Kmm[i][j] = full[60 * modes[j] + modes[i]];
    for (int j = 0; j < 24; ++j) X[i][j] = full[60 * nodes[j] + modes[i]];
  }
  for (int k = 0; k < 9; ++k) {
    // The pivot is copied first because the division overwrites Kmm[k][k] when j reaches k. No
    // rows are exchanged: the mode block of this elastic material is positive definite, so its
    // diagonal pivots stay positive.
    const double p = Kmm[k][k];
    for (int j = 0; j < 9; ++j) Kmm[k][j] /= p;
    for (int j = 0; j < 24; ++j) X[k][j] /= p;
    for (int i = 0; i < 9; ++i) {
      if (i == k) continue;
      // Here too a copy is needed, since the factor's own entry becomes zero at j = k while later
      // columns and X still need it.
      const double f = Kmm[i][k];
      for (int j = 0; j < 9; ++j) Kmm[i][j] -= f * Kmm[k][j];
      for (int j = 0; j < 24; ++j) X[i][j] -= f * X[k][j];
    }
  }
  double maxk = 0;
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) {
      // X now holds Kmm^-1 Kmn, so subtracting Knm X leaves the stiffness seen by the nodes when
      // the modes carry no load.
      double schur = full[60 * nodes[j] + nodes[i]];
      for (int m = 0; m < 9; ++m) schur -= full[60 * modes[m] + nodes[i]] * X[m][j];
      EXPECT_NEAR(s.K[60 * j + i], schur, 1e-6 * std::fabs(full[60 * nodes[i] + nodes[i]]));
      maxk = std::max(maxk, std::fabs(schur));
    }
  const auto ev = eigenvalues(s.K.data(), 24, 60);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(ev[i], 0.0, 1e-6 * ev[23]) << i;
  EXPECT_GT(ev[6], 1e-3 * ev[23]);
  // The modes soften the element: its bending energy drops below the
  // element without modes.
  Solid plain(0.0, 8);
  plain.pass(std::vector<float>(60, 0.0f), 0);
  std::vector<float> bend(60, 0.0f);
  // Just the first eight words are set, the x displacements. Both elements have distort 0 and so
  // the same corners, which lets one vector serve for both energies.
  for (int a = 0; a < 8; ++a) bend[a] = float(s.ce.YEL[a] * s.ce.XEL[a]);  // u = x y
  double e_modes = 0, e_plain = 0;
  for (int j = 0; j < 24; ++j)
    for (int i = 0; i < 24; ++i) {
      e_modes += bend[i] * s.K[60 * j + i] * bend[j];
      e_plain += bend[i] * plain.K[60 * j + i] * bend[j];
    }
  EXPECT_LT(e_modes, 0.9 * e_plain);
}

// Constant-strain patch: a linear displacement field gives the exact stress
// D E at the centre, every integration point and every corner - on a
// distorted element without modes, and with modes on a parallelepiped, whose
// recovered mode amplitudes vanish.
TEST(SolidElement, PatchTestStressesAreExact) {
  const double E[3][3] = {{1e-3, 2e-4, -1e-4}, {3e-4, -5e-4, 2e-4}, {0.0, 1e-4, 8e-4}};
  // E is a displacement gradient and need not be symmetric. Its shear strains are sums of opposite
  // terms: xy is 2e-4 + 3e-4 = 5e-4, yz is 3e-4 and zx is -1e-4.
  const double eps[6] = {E[0][0], E[1][1], E[2][2], E[0][1] + E[1][0], E[1][2] + E[2][1], E[2][0] + E[0][2]};
  const float* D = elastic(1000, 600);
  double sig[6];
  for (int r = 0; r < 6; ++r) {
    sig[r] = 0;
    for (int c = 0; c < 6; ++c) sig[r] += D[6 * c + r] * eps[c];
  }
  struct Case {
    const char* name;
    double distort;
    int nextra;
  };
  for (const Case c : {Case{"distorted, no modes", 0.3, 8}, Case{"parallelepiped, modes", 0.0, 10}}) {
    SCOPED_TRACE(c.name);
    Solid s(c.distort, c.nextra);
    s.pass(std::vector<float>(60, 0.0f), 0);  // first pass: forms the centre matrix
    s.pass(s.linear_field(E), 1);
    for (int k = 1; k <= 9 + 8; ++k)
      for (int r = 0; r < 6; ++r) EXPECT_NEAR(s.slot(k)[r], sig[r], 2e-5) << "slot " << k << " word " << r + 1;
    for (int r = 0; r < 6; ++r) {
      EXPECT_NEAR(s.DEPSC[r], eps[r], 1e-8);
      // Words 21 to 26 of a slot hold the total strains. They equal the increment here because the
      // first pass had zero displacements.
      EXPECT_NEAR(s.slot(5)[20 + r], eps[r], 1e-8);  // accumulated strains
    }
  }
}

TEST(SolidElement, DeactivatedElementUpdatesStressesOnly) {
  Solid s(0.1, 8);
  const double E[3][3] = {{1e-3, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  s.pass(std::vector<float>(60, 0.0f), 0);
  // Marker values show what the next pass writes: K must be cleared although nothing is formed,
  // and DEPSC must keep its 9.
  std::fill(s.K.begin(), s.K.end(), 7.0);
  s.DEPSC[0] = 9.0f;
  s.pass(s.linear_field(E), 1, 0, 1);
  // With strain in x alone, the axial stress is (K + 4G/3) times the strain: (1000 + 800) * 1e-3 =
  // 1.8.
  EXPECT_NEAR(s.slot(1)[0], (1000 + 4 * 600 / 3.0) * 1e-3, 1e-4);
  EXPECT_EQ(s.DEPSC[0], 9.0f);  // no centre outputs
  EXPECT_EQ(s.K[0], 0.0);       // zeroed, nothing formed
}

TEST(SolidElement, ExplicitFormulationFormsNoStiffness) {
  Solid s(0.1, 8);
  // The marker shows that NSYM 2 leaves the single precision matrix as it was, even though IUPD 0
  // would form it in an implicit pass.
  s.EKS[0] = 3.0f;
  s.pass(std::vector<float>(60, 0.0f), 0, 2);
  EXPECT_EQ(s.K[0], 0.0);
  EXPECT_EQ(s.EKS[0], 3.0f);
  EXPECT_NEAR(s.slot(1)[7], 1000.0f, 1e-3);  // the state is still updated
}

TEST(SolidElement, SubStepCounts) {
  struct Case {
    float dmax, dsrnmax, props4;
    int n;
  };
  // The count is the largest increment over dsrnmax, rounded to nearest: 2.5 gives 3, 2.4 gives 2.
  // A dsrnmax of zero or less gives 1. The upper limit is props4 cut to an integer, so 3.9 allows
  // 3, and one million at most. The result is at least 1, also for 0.1 and for a limit of 0.
  const Case cases[] = {{2.5f, 1.0f, 100.0f, 3}, {2.4f, 1.0f, 100.0f, 2}, {1.0f, 0.0f, 100.0f, 1},
                        {5.0f, -1.0f, 100.0f, 1}, {10.0f, 1.0f, 3.9f, 3},  {1e9f, 1e-3f, 1e9f, 1000000},
                        {0.1f, 1.0f, 100.0f, 1},  {3.0f, 1.0f, 0.0f, 1}};
  for (const Case& c : cases) {
    // The largest component is negative, so a count based on signed values instead of magnitudes
    // would fail.
    const float d[6] = {0.0f, -c.dmax, 0.5f * c.dmax, 0, 0, 0};
    EXPECT_EQ(substep_count(d, c.dsrnmax, c.props4), c.n) << c.dmax << " " << c.dsrnmax << " " << c.props4;
  }
}

TEST(CentreMatrixRecord, SplitsOverTwoSlotsWhenSlotsAreShort) {
  const int NGPS = 9, NSTRES = 30;
  // The fill of -1 makes stray writes visible. Of the 570 words, the matrix takes 510 to 545, and
  // word 546 must still hold -1 afterwards.
  std::vector<float> state((NGPS + 10) * NSTRES, -1.0f), back(36);
  float dcen[36];
  for (int i = 0; i < 36; ++i) dcen[i] = float(i + 1);
  RWDPC(1, dcen, state.data(), NSTRES, NGPS, 10);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(state[(NGPS + 8) * NSTRES + i], float(i + 1));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(state[(NGPS + 9) * NSTRES + i], float(31 + i));
  EXPECT_EQ(state[(NGPS + 9) * NSTRES + 6], -1.0f);
  RWDPC(2, back.data(), state.data(), NSTRES, NGPS, 10);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(back[i], dcen[i]);
}

TEST(Condensation, ZeroPivotIsReported) {
  std::vector<double> A(3600, 0.0);
  A[0] = 1.0;
  EXPECT_THROW(STATCO(A.data(), 2, 1), std::domain_error);
  // This matrix is regular, with solution (2, 1), but its first pivot is zero. The expected
  // exception fixes that INVER does not exchange rows to get round it.
  double a[4] = {0, 1, 1, 0}, b[2] = {1, 2};
  EXPECT_THROW(INVER(a, b, 2), std::domain_error);
  double c[4] = {2, 1, 1, 3}, x[2] = {5, 10};  // [[2 1] [1 3]] x = (5, 10)
  // The right-hand side is overwritten by the solution: 2 * 1 + 3 = 5 and 1 + 3 * 3 = 10.
  INVER(c, x, 2);
  EXPECT_NEAR(x[0], 1.0, 1e-15);
  EXPECT_NEAR(x[1], 3.0, 1e-15);
}

// Every shape and order through the element routine: rigid-body motions give
// no force, and a linear field gives the exact stress in all the element's
// own slots (centre, points, corners).
TEST(SolidElement, EveryShapeRigidModesAndPatch) {
  // A node's slot in the element record and its local coordinates. Wedges and tetrahedra leave
  // some slots unused, so the slot cannot be derived from the position in the list.
  struct Node {
    int slot;
    double a, b, c;
  };
  const std::vector<Node> hexa20 = {
      {1, 1, 1, 1},    {2, -1, 1, 1},   {3, -1, -1, 1},  {4, 1, -1, 1},   {5, 1, 1, -1},   {6, -1, 1, -1},
      {7, -1, -1, -1}, {8, 1, -1, -1},  {9, 0, 1, 1},    {10, -1, 0, 1},  {11, 0, -1, 1},  {12, 1, 0, 1},
      {13, 0, 1, -1},  {14, -1, 0, -1}, {15, 0, -1, -1}, {16, 1, 0, -1},  {17, 1, 1, 0},   {18, -1, 1, 0},
      {19, -1, -1, 0}, {20, 1, -1, 0}};
  // The wedge uses corner slots 1 to 3 and 5 to 7; 4 and 8 stay empty, as do the midside slots 12,
  // 16 and 20.
  const std::vector<Node> wedge15 = {{1, 1, 0, 1},      {2, 0, 1, 1},     {3, 0, 0, 1},      {5, 1, 0, -1},
                                     {6, 0, 1, -1},     {7, 0, 0, -1},    {9, .5, .5, 1},    {10, 0, .5, 1},
                                     {11, .5, 0, 1},    {13, .5, .5, -1}, {14, 0, .5, -1},   {15, .5, 0, -1},
                                     {17, 1, 0, 0},     {18, 0, 1, 0},    {19, 0, 0, 0}};
  const std::vector<Node> tetra10 = {{1, 1, 0, 0},    {2, 0, 1, 0},    {3, 0, 0, 1},  {5, 0, 0, 0},
                                     {9, .5, .5, 0},  {10, 0, .5, .5}, {11, .5, 0, .5}, {13, .5, 0, 0},
                                     {14, 0, .5, 0},  {15, 0, 0, .5}};
  // Corner nodes have slots up to 8 in all three tables, so this yields 8, 6 and 4 nodes.
  auto corners_of = [](const std::vector<Node>& v) {
    std::vector<Node> out;
    for (const auto& n : v)
      if (n.slot <= 8) out.push_back(n);
    return out;
  };
  struct Case {
    const char* name;
    std::vector<Node> nodes;
    int iquad, intr, ints, intt, ielshp, nextra;
  };
  const std::vector<Case> cases = {
      {"hexa8 modes 222", corners_of(hexa20), 0, 2, 2, 2, HEXAHEDRON, 10},
      {"hexa20 333", hexa20, 1, 3, 3, 3, HEXAHEDRON, 8},
      {"wedge6 222", corners_of(wedge15), 0, 2, 2, 2, WEDGE, 8},
      {"wedge15 223", wedge15, 1, 2, 2, 3, WEDGE, 8},
      {"tetra4", corners_of(tetra10), 0, 2, 2, 2, TETRAHEDRON, 8},
      {"tetra10", tetra10, 1, 1, 1, 1, TETRAHEDRON, 8},
  };
  // An affine map keeps edges straight and midside nodes at the middle, so a linear field is
  // reproduced exactly by the higher-order shapes too.
  const double M[3][3] = {{1.1, 0.2, 0.1}, {-0.1, 0.9, 0.2}, {0.15, 0.0, 1.3}};  // affine map of the shape
  const double E[3][3] = {{1e-3, 2e-4, 0}, {-1e-4, 5e-4, 3e-4}, {2e-4, 0, -4e-4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // nnode counts slots, not nodes present: a four-node tetrahedron still has 24 freedoms, and
    // the size of a direction block is 8 or 20.
    const int nnode = c.iquad ? 20 : 8, ndof = 3 * nnode;
    std::vector<int> slots;
    for (const auto& n : c.nodes) slots.push_back(n.slot);
    auto rec = element_record(slots, nnode, c.intr, c.ints, c.intt);
    CurrentElement ce;
    for (const auto& n : c.nodes) {
      const double q[3] = {n.a, n.b, n.c};
      ce.XEL[n.slot - 1] = float(M[0][0] * q[0] + M[0][1] * q[1] + M[0][2] * q[2]);
      ce.YEL[n.slot - 1] = float(M[1][0] * q[0] + M[1][1] * q[1] + M[1][2] * q[2]);
      ce.ZEL[n.slot - 1] = float(M[2][0] * q[0] + M[2][1] * q[1] + M[2][2] * q[2]);
    }
    ce.ELREC = rec.data();
    ce.IELSHP = c.ielshp;
    StepWords st;
    st.IQUAD = c.iquad;
    const int npt = point_count(c.ielshp, c.intr, c.ints, c.intt);
    // One slot more than the points, for the centre, which comes first.
    st.NGPS = npt + 1;
    st.NEXTRA = c.nextra;
    st.NSTRES = 30;
    st.DT = 1.0f;
    auto w = std::make_unique<ElementWork>(st.NGPS, st.NEXTRA);
    std::vector<float> state(std::size_t(st.NGPS + st.NEXTRA) * 30, 0.0f), u(60, 0.0f);
    const auto props = elastic_props(1000.0f, 600.0f);
    float DCEN[36], EKS[3600], DEPSC[6];
    std::vector<double> K(3600);
    auto pass = [&](int iupd) {
      ELSDK(0, 1, ndof, u.data(), nullptr, state.data(), props.data(), DCEN, EKS, DEPSC, 0, 0, iupd, 0, st.NGPS,
            st.NEXTRA, 0, 30, K.data(), st, ce, *w);
    };
    pass(0);
    // Rigid motions: three translations and three small rotations.
    for (int m = 0; m < 6; ++m) {
      std::vector<double> r(ndof, 0.0);
      for (int a = 0; a < nnode; ++a) {
        // An empty slot has node number 0. Its entries in r stay zero, so it takes no part in the
        // motion.
        if (rec[er::NODE - 1 + a] == 0) continue;
        const double x[3] = {ce.XEL[a], ce.YEL[a], ce.ZEL[a]};
        if (m < 3) {
          r[m * nnode + a] = 1.0;
        } else {
          // m = 3, 4, 5 gives the planes (1, 2), (2, 0) and (0, 1). The displacements -x[j] and
          // x[i] form a skew gradient, which has no strain to first order.
          const int i = (m - 2) % 3, j = (m - 1) % 3;  // rotation in the (i, j) plane
          r[i * nnode + a] = -x[j];
          r[j * nnode + a] = x[i];
        }
      }
      double kmax = 0;
      // Word 61 * i is the diagonal term of row i; the largest one scales the tolerance for the
      // forces.
      for (int i = 0; i < ndof; ++i) kmax = std::max(kmax, std::fabs(K[61 * i]));
      for (int i = 0; i < ndof; ++i) {
        double f = 0;
        for (int j = 0; j < ndof; ++j) f += K[60 * j + i] * r[j];
        EXPECT_NEAR(f, 0.0, 2e-5 * kmax) << "mode " << m << " row " << i;
      }
    }
    for (int a = 0; a < nnode; ++a) {
      if (rec[er::NODE - 1 + a] == 0) continue;
      const double x[3] = {ce.XEL[a], ce.YEL[a], ce.ZEL[a]};
      for (int d = 0; d < 3; ++d) u[d * nnode + a] = float(E[d][0] * x[0] + E[d][1] * x[1] + E[d][2] * x[2]);
    }
    pass(1);
    const double eps[6] = {E[0][0], E[1][1], E[2][2], E[0][1] + E[1][0], E[1][2] + E[2][1], E[2][0] + E[0][2]};
    const float* D = elastic(1000, 600);
    const int ncorner = c.ielshp == WEDGE ? 6 : c.ielshp == TETRAHEDRON ? 4 : 8;
    std::vector<int> own;
    for (int s = 1; s <= npt + 1; ++s) own.push_back(s);
    // Corner stress slots follow the points without gaps, unlike the node slots: a wedge has NGPS
    // + 1 to NGPS + 6. Corner slots beyond the shape's own are not checked.
    for (int k = 1; k <= ncorner; ++k) own.push_back(st.NGPS + k);
    for (int s : own)
      for (int r = 0; r < 6; ++r) {
        double sig = 0;
        for (int q = 0; q < 6; ++q) sig += D[6 * q + r] * eps[q];
        EXPECT_NEAR(state[std::size_t(s - 1) * 30 + r], sig, 2e-5) << "slot " << s << " word " << r + 1;
      }
  }
}

// Mode recovery: a bending field excites the modes; their amplitudes must be
// those of the static condensation, alpha = -Kmm^-1 Kmn u, so the point
// stresses are D B (u, alpha).
TEST(SolidElement, RecoveredModeAmplitudesAreThoseOfTheCondensation) {
  Solid s(0.15, 10);  // a distorted brick with modes
  s.pass(std::vector<float>(60, 0.0f), 0);
  std::vector<float> u(60, 0.0f);
  for (int a = 0; a < 8; ++a) {
    // The increments are quadratic in the coordinates, so a linear field cannot represent them and
    // the mode amplitudes do not vanish. Words 16 to 23 are the z displacements.
    u[a] = float(1e-3 * s.ce.XEL[a] * s.ce.YEL[a]);
    u[16 + a] = float(-5e-4 * s.ce.XEL[a] * s.ce.XEL[a]);
  }
  ElementGeometry g;
  THREED(s.ce.XEL, s.ce.YEL, s.ce.ZEL, 2, 2, 2, s.rec.data(), g, 3, HEXAHEDRON, 0);
  std::vector<double> full(3600, 0.0);
  const float* D = elastic(1000, 600);
  btdb(g, 8, D, 11, full.data());
  std::vector<int> nodes, modes;
  for (int d = 0; d < 3; ++d) {
    for (int a = 0; a < 8; ++a) nodes.push_back(11 * d + a);
    for (int m = 8; m < 11; ++m) modes.push_back(11 * d + m);
  }
  // Nine equations with the right-hand side -Kmn u in the tenth column.
  double A[9][10];
  for (int i = 0; i < 9; ++i) {
    for (int j = 0; j < 9; ++j) A[i][j] = full[60 * modes[j] + modes[i]];
    double r = 0;
    for (int j = 0; j < 24; ++j) r -= full[60 * nodes[j] + modes[i]] * u[j];
    A[i][9] = r;
  }
  for (int k = 0; k < 9; ++k)
    for (int i = 0; i < 9; ++i) {
      if (i == k) continue;
      // Column k is cleared in the other rows but row k is not scaled, so the amplitudes still
      // have to be divided by the pivots A[k][k] afterwards.
      const double f = A[i][k] / A[k][k];
      for (int j = 0; j < 10; ++j) A[i][j] -= f * A[k][j];
    }
  double v[33] = {};
  // The displacements move from 8 to 11 words per direction to make room for the amplitudes: the
  // first z value goes from word 16 to word 22, and the z modes fill 30 to 32.
  for (int d = 0; d < 3; ++d)
    for (int a = 0; a < 8; ++a) v[11 * d + a] = u[8 * d + a];
  for (int k = 0; k < 9; ++k) v[modes[k]] = A[k][9] / A[k][k];
  s.pass(u, 1);
  for (int p = 0; p < 8; ++p) {
    const auto B = bmatrix(g.DNXYZ + 60 * p, 11);
    double eps[6] = {};
    for (int c = 0; c < 33; ++c)
      for (int r = 0; r < 6; ++r) eps[r] += B[6 * c + r] * v[c];
    for (int r = 0; r < 6; ++r) {
      double sig = 0;
      for (int c = 0; c < 6; ++c) sig += D[6 * c + r] * eps[c];
      EXPECT_NEAR(s.slot(p + 2)[r], sig, 1e-4 * 1.0) << "point " << p + 1 << " word " << r + 1;
    }
  }
}
