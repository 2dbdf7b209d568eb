// The tension cut-off of the elastic and Hoek-Brown models: which stresses
// reach the limit, the rebuilt stresses, the softened and rotated matrix,
// and the detail trace.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/material/elastic.h"
#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

constexpr float K = 833.3333f, G = 384.6154f, PMN = 10.0f, STIFAC = 100.0f, SHEFAC = 50.0f;

struct Cut {
  std::array<float, 16> d{};
  std::array<float, 4> s{};
  float flag = -1.0f;
  std::vector<std::string> trace;
  PlaneMaterialStep st = plane_step();
  explicit Cut(std::array<float, 4> stress) : s(stress) { solver::material::ELAST(K, G, d.data(), 4); }
  void run(int istyp = 2) { CUTEN(d.data(), s.data(), istyp, STIFAC, SHEFAC, PMN, flag, st); }
  float D(int i, int j) const { return d[(i - 1) + 4 * (j - 1)]; }
};

// The elastic matrix with the rows of the principal axes divided, as the
// cut-off forms it for axes that are the coordinate axes.
std::array<float, 16> softened(const std::vector<std::pair<int, float>>& rows) {
  std::array<float, 16> d{};
  solver::material::ELAST(K, G, d.data(), 4);
  for (auto [i, f] : rows)
    for (int j = 0; j < 4; ++j) d[(i - 1) + 4 * j] /= f;
  return d;
}

TEST(PlaneCutoff, BelowTheLimitNothingChanges) {
  Cut c({9.0f, -20.0f, 9.9f, 1.0f});
  const Cut before = c;
  c.run();
  EXPECT_EQ(c.s, before.s);
  EXPECT_EQ(c.d, before.d);
  EXPECT_EQ(c.flag, -1.0f);
}

TEST(PlaneCutoff, CappedStressesAndMatrixOnTheCoordinateAxes) {
  struct Case {
    const char* what;
    std::array<float, 4> in, out;
    std::vector<std::pair<int, float>> rows;
    int istyp = 2;
  } cases[] = {
      // sigma_xx is the major stress: row 1 and the shear row.
      {"major xx", {15, 2, 3, 0}, {10, 2, 3, 0}, {{1, STIFAC}, {4, SHEFAC}}},
      // Only sigma_zz reaches the limit: row 3, the shear row stays.
      {"zz only", {5, 2, 12, 0}, {5, 2, 10, 0}, {{3, STIFAC}}},
      // Both in-plane stresses: sigma_xx = sigma_yy = PMN, tau 0, rows 1, 2, 4.
      {"both in-plane", {14, 11, 3, 0}, {10, 10, 3, 0}, {{1, STIFAC}, {2, STIFAC}, {4, SHEFAC}}},
      // Axisymmetric spherical type 4: sigma_zz follows the new sigma_yy.
      {"type 4", {15, 2, 3, 0}, {10, 2, 2, 0}, {{1, STIFAC}, {4, SHEFAC}}, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Cut c(k.in);
    c.run(k.istyp);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(c.s[static_cast<std::size_t>(i)], k.out[i], 1e-5f) << i;
    EXPECT_EQ(c.flag, 1.0f);
    const std::array<float, 16> want = softened(k.rows);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(c.d[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-3f) << i;
  }
}

TEST(PlaneCutoff, RotatedStateGivesTheRotatedResult) {
  // Principal stresses 12 and 4 at an angle b to the axes: the major one is
  // capped at 10 in the same direction, and the matrix is the one of the
  // aligned state turned by b.
  const float b = 0.3f, c = std::cos(b), s = std::sin(b);
  Cut r({12 * c * c + 4 * s * s, 12 * s * s + 4 * c * c, 3.0f, 8 * c * s});
  r.run();
  EXPECT_NEAR(r.s[0], 10 * c * c + 4 * s * s, 1e-4f);
  EXPECT_NEAR(r.s[1], 10 * s * s + 4 * c * c, 1e-4f);
  EXPECT_NEAR(r.s[2], 3.0f, 1e-6f);
  EXPECT_NEAR(r.s[3], 6 * c * s, 1e-4f);
  const std::array<float, 16> a = softened({{1, STIFAC}, {4, SHEFAC}});
  const float T[4][4] = {{c * c, s * s, 0, c * s}, {s * s, c * c, 0, -c * s}, {0, 0, 1, 0},
                         {-2 * c * s, 2 * c * s, 0, c * c - s * s}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double x = 0;
      for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l) x += T[k][i] * a[static_cast<std::size_t>(k + 4 * l)] * T[l][j];
      EXPECT_NEAR(r.D(i + 1, j + 1), x, 1e-3) << i << " " << j;
    }
}

TEST(PlaneCutoff, EqualNormalStressesTakeTheDiagonalsAndTheTraceGoesToTheSink) {
  Cut c({5.0f, 5.0f, 0.0f, 3.0f});  // principal 8 and 2 on the diagonals
  c.st.NCL = 7;
  c.st.detail_trace = [](const void* data, std::string_view rec) {
    static_cast<std::vector<std::string>*>(const_cast<void*>(data))->emplace_back(rec);
  };
  c.st.trace_data = &c.trace;
  CUTEN(c.d.data(), c.s.data(), 2, STIFAC, SHEFAC, 6.0f, c.flag, c.st);
  // The angle constant is 0.7854, so the diagonals hold to about 1e-5.
  EXPECT_NEAR(c.s[0], 4.0f, 1e-4f);
  EXPECT_NEAR(c.s[1], 4.0f, 1e-4f);
  EXPECT_NEAR(c.s[3], 2.0f, 1e-4f);
  ASSERT_EQ(c.trace.size(), 4u);
  EXPECT_EQ(c.trace[0], fio::liwrite(" NCL    = ", 7, " NEL    = ", 12));
  EXPECT_EQ(c.trace[1], fio::liwrite(" PMN    = ", 6.0f, " PX     = ", 5.0f + 3.0f * std::sin(2 * 0.7854f)));
  EXPECT_EQ(c.trace[3], fio::liwrite(" STIFAC = ", STIFAC, " SHEFAC = ", SHEFAC));
}

}  // namespace
}  // namespace planetest
