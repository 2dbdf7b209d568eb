#include "solver/core/structural/shell/shell_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/continuum/geometry.h"
#include "solver/core/structural/shell/element.h"
#include "solver/core/structural/shell/frame.h"
#include "solver/core/structural/shell/section.h"

namespace solver::shell {
namespace {

struct Fixture {
  ShellPassInput in;
  std::vector<float> props = std::vector<float>(133, 0.0f);
  std::vector<float> state;
  std::vector<std::int32_t> lm = std::vector<std::int32_t>(60, 0);
  std::vector<double> dispd = std::vector<double>(24, 0.0);
  std::vector<float> disp = std::vector<float>(24, 0.0f);
  std::vector<double> K = std::vector<double>(3600, 0.0), RE = std::vector<double>(60, 0.0);
  std::vector<float> EKS = std::vector<float>(3600, 0.0f);

  explicit Fixture(bool triangle = false) {
    props[W_E - 1] = 2.0e4f;
    props[W_NU - 1] = 0.25f;
    props[W_THICK - 1] = 0.3f;
    props[W_FMEMB - 1] = 1.0f;
    props[W_FBEND - 1] = 1.0f;
    // An inclined skew facet.
    const double xl[4] = {2.3, -0.4, 0.0, 1.7}, yl[4] = {1.9, 1.4, 0.0, 0.0};
    const double e1[3] = {0.6, 0.0, 0.8}, e2[3] = {-0.48, 0.6, 0.36}, o[3] = {0.5, -1.0, 2.0};
    for (int i = 0; i < 4; ++i) {
      in.X[i] = o[0] + xl[i] * e1[0] + yl[i] * e2[0];
      in.Y[i] = o[1] + xl[i] * e1[1] + yl[i] * e2[1];
      in.Z[i] = o[2] + xl[i] * e1[2] + yl[i] * e2[2];
    }
    in.NODE4 = triangle ? 0 : 4;
    for (int i = 0; i < 24; ++i) lm[i] = i + 1;
    in.LM = lm.data();
    in.DISP = disp.data();
    in.DISPD = dispd.data();
    in.IOPTDB = 1;
    state.assign(static_cast<size_t>(in.NSTRES) * (in.NGPS + in.NEXTRA), 0.0f);
    in.load_element.NEL = 12;
  }
  void run() { SELSDK(in, state.data(), props.data(), K.data(), RE.data(), EKS.data()); }
  float word(int column, int w) const { return state[static_cast<size_t>(column - 1) * in.NSTRES + w - 1]; }
};

// For a linear element from a zero state, the internal forces of one
// correction are -K u, the internal freedoms recovered from u.
TEST(ShellPass, InternalForcesAreMinusKTimesTheCorrection) {
  struct Case {
    const char* name;
    bool triangle;
    int nextra;
    std::vector<int> released;  // words 41-44 set
    bool bars = false;          // discrete bars in both directions
  };
  const std::vector<Case> cases = {
      {"quadrilateral with modes", false, 10, {}},
      {"quadrilateral without modes", false, 8, {}},
      {"quadrilateral with modes, edges 2 and 4 released", false, 10, {42, 44}},
      {"triangle, edge 3 released", true, 10, {43}},
      {"quadrilateral with modes, bars and edge 1 released", false, 10, {41}, true},
      {"quadrilateral, bars smeared into the section", false, 8, {}, true},
  };
  for (const Case& c : cases) {
    Fixture f(c.triangle);
    f.in.NEXTRA = c.nextra;
    for (int w : c.released) f.props[w - 1] = 1.0f;
    if (c.bars) {
      const float words[12] = {c.nextra == 10 ? 1.0f : 2.0f, 2.0e5f, 3, 8, 0.05f, 0.01f, 0.04f, 0.02f,
                               0.06f, 0.015f, 0.05f, 0.0f};
      for (int k = 0; k < 12; ++k) f.props[44 + k] = words[k];
    }
    for (int i = 0; i < 24; ++i) f.dispd[i] = 1e-3 * std::sin(1.0 + 2.3 * i);
    if (c.triangle)
      for (int i = 18; i < 24; ++i) f.lm[i] = 0;
    f.run();
    double kmax = 0;
    for (double v : f.K) kmax = std::max(kmax, std::abs(v));
    const int n = c.triangle ? 18 : 24;
    std::vector<double> ku(n, 0.0);
    double fmax = 0;
    for (int r = 0; r < n; ++r) {
      for (int j = 0; j < n; ++j) ku[r] += f.K[60 * j + r] * f.dispd[j];
      fmax = std::max(fmax, std::abs(ku[r]));
    }
    // The resultants pass through the single-precision state: 1e-6 relative.
    for (int r = 0; r < n; ++r) EXPECT_NEAR(f.RE[r], -ku[r], 1e-6 * fmax) << c.name << " row " << r;
    for (int r = n; r < 60; ++r) EXPECT_EQ(f.RE[r], 0.0);
    // The returned stiffness is the element's, and its single-precision copy.
    if (c.released.empty() && !c.triangle && !c.bars) {
      std::vector<double> K2(3600);
      const std::int32_t irel[4] = {0, 0, 0, 0};
      double Db[9], Dm[9];
      const double rb[4] = {1, 1, 1, 1};
      SELASTIC(f.props.data(), 1.0, rb, Db, Dm);
      shell_stiffness(f.in.X, f.in.Y, f.in.Z, QUADRILATERAL, c.nextra >= 9 ? 2 : 0, irel, Dm, Db,
                      f.props[W_THICK - 1], K2.data());
      for (int i = 0; i < 3600; ++i) EXPECT_NEAR(f.K[i], K2[i], 1e-12 * kmax) << c.name;
      EXPECT_EQ(f.EKS[60 * 5 + 7], static_cast<float>(f.K[60 * 5 + 7]));
    }
  }
}

TEST(ShellPass, ResultantsAccumulateAndReset) {
  Fixture f;
  f.in.NEXTRA = 8;  // no modes: the skew facet then keeps a constant strain exactly
  // A uniform membrane stretch in the element plane: local u = 1e-3 x.
  double TSH[20], XL[4], YL[4];
  DBCTRANS(f.in.X, f.in.Y, f.in.Z, TSH, XL, YL, QUADRILATERAL);
  for (int n = 0; n < 4; ++n)
    for (int d = 0; d < 3; ++d) f.dispd[6 * n + d] = 1e-3 * XL[n] * TSH[d];
  f.run();
  const double E = double(2.0e4f), nu = double(0.25f);
  const double sx = E / (1 - nu * nu) * 1e-3, sy = nu * sx;
  for (int c : {1, 2, 5, 10, 13}) {
    EXPECT_NEAR(f.word(c, 24), sx, 1e-6 * sx) << c;
    EXPECT_NEAR(f.word(c, 25), sy, 1e-6 * sx) << c;
    EXPECT_NEAR(f.word(c, 26), 0.0, 1e-6 * sx) << c;
    EXPECT_NEAR(f.word(c, 1), sx, 1e-6 * sx) << c;  // no moment: both faces alike
    EXPECT_NEAR(f.word(c, 4), sx, 1e-6 * sx) << c;
  }
  std::vector<float> copy(120, 5.0f);
  f.in.stage_copy = copy.data();
  f.run();
  EXPECT_NEAR(f.word(2, 24), 2 * sx, 2e-6 * sx);
  for (int i = 0; i < 60; ++i) EXPECT_EQ(copy[i], static_cast<float>(f.RE[i]));  // no loads here
  for (int i = 60; i < 120; ++i) EXPECT_EQ(copy[i], 0.0f);
  f.in.stage_copy = nullptr;
  f.in.IUPD = 0;
  f.run();
  EXPECT_NEAR(f.word(2, 24), sx, 1e-6 * sx);
  // Section constants: bar option, counts and the side lengths.
  EXPECT_NEAR(f.word(4, 8), std::hypot(f.in.X[0] - f.in.X[1], f.in.Y[0] - f.in.Y[1], f.in.Z[0] - f.in.Z[1]), 1e-5);
  // Diagonal storage without damping: no stiffness is formed.
  std::fill(f.K.begin(), f.K.end(), 7.0);
  f.in.NSYM = 2;
  f.run();
  EXPECT_EQ(f.K[0], 7.0);
}

TEST(ShellPass, TriangleLeavesTheFourthCorner) {
  Fixture f(true);
  for (int i = 0; i < 18; ++i) f.dispd[i] = 1e-3 * std::cos(0.4 * i);
  for (int i = 18; i < 24; ++i) f.lm[i] = 0;
  f.run();
  for (int w = 1; w <= 26; ++w) EXPECT_EQ(f.word(f.in.NGPS + 4, w), 0.0f) << w;
  EXPECT_NE(f.word(f.in.NGPS + 3, 24), 0.0f);
  // A state slice without the shell's columns is refused, not overrun.
  Fixture g;
  g.in.NGPS = 5;
  EXPECT_THROW(g.run(), std::invalid_argument);
  // A singular internal block ends through the fatal path, naming the element.
  Fixture z;
  z.props[W_E - 1] = 0.0f;
  z.dispd[0] = 1e-3;
  try {
    z.run();
    ADD_FAILURE() << "no error";
  } catch (const solver::continuum::ElementError& e) {
    EXPECT_EQ(e.element(), 12);
    EXPECT_EQ(std::string(e.what()).rfind(fio::iwrite("(' ERROR IN ELEMENT ',I8)", 12) + "\n ZERO PIVOT", 0), 0u)
        << e.what();
  }
}

}  // namespace
}  // namespace solver::shell
