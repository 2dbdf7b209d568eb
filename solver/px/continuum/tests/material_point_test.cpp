// The material-point driver MATPC on one point of a state record, the
// condensation and mode solver, and the refusals of the element reader.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "solver/px/continuum/continuum_pass.h"

namespace {

namespace px = solver::px;
using px::CSTATE;

// A pass on one element record (material 1: E 1000, nu 0.25) with the
// point (1, 1) stress-free.
struct Point {
  std::vector<float> pmat = std::vector<float>(11 * 50, 0.0f);
  std::vector<float> gammaw = std::vector<float>(50, 0.0f);
  px::ContinuumPass p;
  explicit Point(std::int32_t nctype = 1, std::int32_t nmage = 0) {
    pmat[0] = 1000, pmat[1] = 0.25f, pmat[2] = -1, pmat[10] = 0.5f;
    p.run.NCTYPE = nctype, p.run.NMAGE = nmage;
    p.run.PMAT = pmat.data(), p.run.GAMMAW = gammaw.data();
    p.w.elbuf.MATC = 1;
  }
  float s(int v) const { return p.w.cstate(CSTATE::point_block(1, 1) + v); }
  float strain(int c) const { return p.w.cstate(CSTATE::point_strain(1, 1, c)); }
  void set(int v, float x) { p.w.cstate(CSTATE::point_block(1, 1) + v) = x; }
  // MATPC at point (1, 1) with exx = e (and the rest of EPS), returns DMAT.
  std::array<double, 16> call(std::array<double, 5> eps, std::int32_t kopass = 0) {
    std::array<double, 16> d{};
    px::MATPC(p, 0, 1, 1, eps.data(), d.data(), kopass);
    return d;
  }
};

// The plane-strain moduli of E 1000, nu 0.25: D11 = 1200, D12 = 400.
constexpr double D11 = 1200, D12 = 400;

TEST(MaterialPoint, PorePressureBelowTheWaterTableOnly) {
  Point a;
  a.p.run.YWATER = 10.0f;
  a.gammaw[0] = 10.0f;
  for (const auto& [y, pp] : std::vector<std::pair<double, float>>{{8.0, -20.0f}, {10.0, 0.0f}, {12.0, 0.0f}}) {
    a.p.w.YIP = y;
    a.set(CSTATE::SX, -50.0f);
    a.call({0, 0, 0, 0, 0});
    EXPECT_EQ(a.s(CSTATE::PPORE), pp) << "y " << y;
    EXPECT_FLOAT_EQ(a.s(CSTATE::SX), -50.0f) << "a zero increment keeps the total stress";
  }
}

TEST(MaterialPoint, UpdatesStressesStrainsAndTheTangent) {
  // Plane strain: exx 1e-3 and a shear du/dy + dv/dx of 2e-3.
  Point a;
  const auto d = a.call({1e-3, 0, 1e-3, 1e-3, 0});
  EXPECT_NEAR(a.s(CSTATE::SX), D11 * 1e-3, 1e-4);
  EXPECT_NEAR(a.s(CSTATE::SY), D12 * 1e-3, 1e-4);
  EXPECT_NEAR(a.s(CSTATE::SZ), D12 * 1e-3, 1e-4);
  EXPECT_NEAR(a.s(CSTATE::SXY), 400 * 2e-3, 1e-4);
  EXPECT_FLOAT_EQ(a.strain(1), 1e-3f);
  EXPECT_FLOAT_EQ(a.strain(3), 2e-3f);
  EXPECT_EQ(a.strain(4), 0.0f) << "no hoop strain in a plane analysis";
  EXPECT_NEAR(d[0], D11, 1e-9);
  EXPECT_NEAR(d[4], D12, 1e-9);
  // The axisymmetric type takes u/r as the hoop strain.
  Point b(0);
  b.call({0, 0, 0, 0, 1e-3});
  EXPECT_FLOAT_EQ(b.strain(4), 1e-3f);
  EXPECT_NEAR(b.s(CSTATE::SZ), D11 * 1e-3, 1e-4);
  EXPECT_NEAR(b.s(CSTATE::SX), D12 * 1e-3, 1e-4);
}

TEST(MaterialPoint, MaterialFactorsOfTheChannel) {
  // The update uses the previous factor's modulus; in the first iteration
  // the tangent takes the ratio of the current to the previous factor.
  struct Case {
    float now, before;
    std::int32_t iter;
    double tangent, stress;
  };
  const Case cases[] = {{2, 1, 1, 2 * D11, D11}, {2, 1, 2, D11, D11}, {1, 0, 1, 0, 0}, {2, 2, 1, 2 * D11, 2 * D11}};
  for (const Case& c : cases) {
    Point a;
    a.p.run.CHFAC = {c.now, 1}, a.p.run.CHFACO = {c.before, 1}, a.p.run.ITER = c.iter;
    const auto d = a.call({1e-3, 0, 0, 0, 0});
    EXPECT_NEAR(d[0], c.tangent, 1e-9) << c.now << " after " << c.before << ", iteration " << c.iter;
    EXPECT_NEAR(a.s(CSTATE::SX), c.stress * 1e-3, 1e-4) << c.now << " after " << c.before;
  }
}

TEST(MaterialPoint, ThermalStrainLeavesOnceAStep) {
  // DTHO 1e-4 and no displacement: the first iteration takes -1e-4 in x, y
  // and z, later iterations nothing; the stored strains do not change.
  for (const std::int32_t nctype : {0, 1, 2}) {
    Point a(nctype);
    a.p.w.thermal = true;
    a.p.w.DTHO = 1e-4f;
    for (std::int32_t iter = 1; iter <= 3; ++iter) {
      a.p.run.ITER = iter;
      a.call({0, 0, 0, 0, 0});
      const double want = nctype == 2 ? -1000 / 0.75 * 1e-4 : -(D11 + 2 * D12) * 1e-4;
      EXPECT_NEAR(a.s(CSTATE::SX), want, 1e-4) << "NCTYPE " << nctype << ", iteration " << iter;
      EXPECT_NEAR(a.s(CSTATE::SY), want, 1e-4);
      EXPECT_EQ(a.s(CSTATE::SXY), 0.0f);
      for (int c = 1; c <= 4; ++c) EXPECT_EQ(a.strain(c), 0.0f);
    }
  }
}

TEST(MaterialPoint, InSituPassSetsTheKoStressesAndClearsTheStrains) {
  // KOPASS 2 under the water table (PP -20): sigma'y -100 gives sigma'x =
  // sigma'z = -50 and no shear; KOPASS 1 keeps the elastic stresses.
  for (const std::int32_t kopass : {1, 2}) {
    Point a;
    a.p.run.YWATER = 2.0f;
    a.gammaw[0] = 10.0f;
    a.p.w.YIP = 0.0;
    a.set(CSTATE::SY, -120.0f);
    a.set(CSTATE::SX, -70.0f);
    a.set(CSTATE::SXY, 5.0f);
    a.p.w.cstate(CSTATE::point_strain(1, 1, 1)) = 3e-3f;
    a.call({0, 0, 0, 0, 0}, kopass);
    EXPECT_FLOAT_EQ(a.s(CSTATE::SY), -120.0f);
    EXPECT_FLOAT_EQ(a.s(CSTATE::SX), -70.0f);
    EXPECT_FLOAT_EQ(a.s(CSTATE::SZ), kopass == 2 ? -70.0f : 0.0f);
    EXPECT_FLOAT_EQ(a.s(CSTATE::SXY), kopass == 2 ? 0.0f : 5.0f);
    EXPECT_EQ(a.strain(1), 0.0f);
  }
}

TEST(MaterialPoint, SubStepsNeverDropToNone) {
  // A cone material (value 3 = 1) far from yield: with DSRNMAX 0.001 the
  // increment 0.0034 takes 3 sub-steps, with MAXCYCL 0 one; either way the
  // point takes the whole elastic increment.
  for (const std::int32_t maxcycl : {0, 2, 10}) {
    Point a(1, 1);
    a.pmat[2] = 1.0f, a.pmat[3] = 100.0f, a.pmat[4] = 1.0f, a.pmat[5] = 100.0f, a.pmat[6] = 1.0f;
    a.pmat[7] = a.pmat[8] = 10.0f, a.pmat[9] = 1e6f;
    a.p.run.DSRNMAX = 0.001f, a.p.run.MAXCYCL = maxcycl;
    a.set(CSTATE::TSTR, 1e6f);
    const auto d = a.call({-0.0034, 0, 0, 0, 0});
    EXPECT_NEAR(a.s(CSTATE::SX), -D11 * 0.0034, 1e-3) << "MAXCYCL " << maxcycl;
    EXPECT_NEAR(d[0], D11, 1e-9);
    EXPECT_EQ(a.s(CSTATE::IYLD), 0.0f);
  }
}

TEST(Condensation, EliminatesTheLastEquations) {
  std::array<double, 256> a{};
  const double m[3][3] = {{4, 1, 2}, {1, 3, 1}, {2, 1, 5}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[static_cast<std::size_t>(j * 16 + i)] = m[i][j];
  px::EXSTATCO(a.data(), 3, 1);
  EXPECT_DOUBLE_EQ(a[0], 3.2);
  EXPECT_DOUBLE_EQ(a[16], 0.6);
  EXPECT_DOUBLE_EQ(a[1], 0.6);
  EXPECT_DOUBLE_EQ(a[17], 2.8);
  // EXINVER: a 4 x 4 system with the solution (1, -2, 3, 0.5).
  float A[16] = {4, 1, 0, 2, 1, 5, 1, 0, 0, 1, 6, 1, 2, 0, 1, 7};
  const float x[4] = {1, -2, 3, 0.5f};
  float b[4] = {};
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) b[i] += A[k * 4 + i] * x[k];
  px::EXINVER(A, b, 4);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(b[i], x[i], 1e-5f);
}

TEST(ReaderChecks, ContinuumRecordsSetsAndTractionRows) {
  px::ELBUF q{};
  q.NEL = 12, q.NODES[0] = 1, q.NODES[1] = 2, q.NODES[2] = 3, q.NODES[3] = 4, q.NINT = 2, q.NSTPT = 2;
  px::ELBUF t = q;
  t.NODES[3] = 0;
  const std::vector<std::array<float, 8>> rows = {{12, 4, 0, 0, 1, 0, 0, 0}};
  px::TractionRows tr;
  tr.TRACT = rows.data(), tr.NUMEST = 1;
  const auto rec = [&](px::ELBUF e, auto change, std::int32_t nctype = 1) {
    change(e);
    return px::check_continuum_record(e, nctype, tr);
  };
  const auto same = [](px::ELBUF&) {};
  EXPECT_EQ(rec(q, same), "");
  EXPECT_EQ(rec(q, [](px::ELBUF& e) { e.NINT = 4, e.NSTPT = 1; }), "");
  EXPECT_EQ(rec(q, [](px::ELBUF& e) { e.NINT = 4, e.NSTPT = 4; }),
            " CONTINUUM ELEMENT     12: NINT =     4 IS NOT 1 TO 3\n (1 TO 4 WITH NSTPT = 1)");
  EXPECT_EQ(rec(q, [](px::ELBUF& e) { e.NINT = 3, e.NSTPT = 2; }),
            " CONTINUUM ELEMENT     12: NSTPT =     2 IS NEITHER 1 NOR NINT =  3");
  EXPECT_EQ(rec(t, [](px::ELBUF& e) { e.NINT = 1, e.NSTPT = 1; }),
            " CONTINUUM ELEMENT     12: A TRIANGLE TAKES NINT = 2, NOT     1");
  EXPECT_EQ(rec(q, same, 3), " CONTINUUM ELEMENT     12: NCTYPE =     3 IS NOT 0, 1 OR 2");
  // A side 4 row on a quadrilateral is fine, on a triangle refused.
  EXPECT_EQ(rec(q, [](px::ELBUF& e) { e.ITRC = 1; }), "");
  EXPECT_EQ(rec(t, [](px::ELBUF& e) { e.ITRC = 1; }), " TRACTION ROW     1: ELEMENT     12 HAS NO SIDE  4");
  // A joint keeps its own rules.
  EXPECT_EQ(rec(q, [](px::ELBUF& e) { e.DEN = -1, e.NINT = 4, e.NSTPT = 4; }), "");

  std::array<float, 11> set{1000, 0.25f, 1, 10, 1, 10, 1, 5, 5, 0, 0.5f};
  const auto mat = [&](auto change, std::int32_t nmage) {
    std::array<float, 11> v = set;
    change(v);
    return px::check_continuum_set(v.data(), 3, 12, nmage);
  };
  const auto keep = [](std::array<float, 11>&) {};
  EXPECT_EQ(mat(keep, 1), "");
  EXPECT_EQ(mat([](auto& v) { v[1] = 0.5f; }, 0),
            " MATERIAL SET   3 OF CONTINUUM ELEMENT     12:\n NU =  5.00000E-01 IS NOT ABOVE -1 AND BELOW 0.5");
  EXPECT_NE(mat([](auto& v) { v[1] = -1.0f; }, 0), "");
  EXPECT_EQ(mat([](auto& v) { v[2] = 2; }, 3),
            " MATERIAL SET   3 OF CONTINUUM ELEMENT     12:\n VALUE 3 =  2.00000E+00 IS NOT -1, 0, 0.5 OR 1");
  EXPECT_EQ(mat([](auto& v) { v[2] = 2; }, 2), "") << "value 3 means nothing for an elastic run";
  EXPECT_EQ(mat([](auto& v) { v[8] = 0; }, 1),
            " MATERIAL SET   3 OF CONTINUUM ELEMENT     12:\n ITS TENSION CUT-OFF DIVIDES BY STN =  5.00000E+00\n"
            " AND STS =  0.00000E+00: NEITHER MAY BE 0");
  EXPECT_EQ(mat([](auto& v) { v[2] = 0, v[7] = 0; }, 1), "") << "no cut-off on the constant meridian";
  EXPECT_EQ(mat([](auto& v) { v[7] = 0; }, 0), "");

  EXPECT_EQ(px::check_traction_row(5, 1, 7, 1, 1), "");
  EXPECT_EQ(px::check_traction_row(5, 0, 8, 0, 0), " TRACTION ROW     5: KD =     8 IS ABOVE 7");
  EXPECT_EQ(px::check_traction_row(5, 0, -1, 0, 0), "") << "KD 0 or less is KD 0";
  EXPECT_EQ(px::check_traction_row(5, 0, std::numeric_limits<long long>::min(), 0, 0), "");
  EXPECT_EQ(px::check_traction_row(5, 2, 0, 1, 1), " TRACTION ROW     5: LOAD HISTORY     2 HAS NO TABLE");
  EXPECT_EQ(px::check_traction_row(5, 1, 0, 1, 0), " TRACTION ROW     5: LOAD HISTORY     1 HAS NO TABLE");
  EXPECT_EQ(px::check_traction_row(5, -3, 0, 0, 0), "");
}

}  // namespace
