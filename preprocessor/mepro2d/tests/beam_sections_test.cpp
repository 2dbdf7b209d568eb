// Beam section readers against the closed forms of their section types.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace {

class BeamSectionsTest : public gruv::testing::TempJobTest {
 protected:
  // The section cards on unit 5, as the deck holds them.
  void deck(const std::string& text) {
    write(job / "DECK.TMP", text);
    fio::open(prep2d::U_DECK, "DECK.TMP", fio::Status::Old);
  }
  void TearDown() override {
    fio::close_all();
    TempJobTest::TearDown();
  }
};

TEST_F(BeamSectionsTest, TSectionCentroidLayersAndWidths) {
  // h1 = 0.2, b1 = 1.0 over h2 = 0.6, b2 = 0.3: U = (0.7 0.2 + 0.18 0.3) /
  // (0.2 + 0.18) = 0.5105..., NLAY 10 gives 3 and 7 layers, the widths are
  // divided by the larger one (1.0).
  deck("1\n 7 0 1 3 10 0 2.0 0.0 0.0 0.05 0.0 0.0\n 0.2 0.6 1.0 0.3\n");
  int nsec = 0;
  prep2d::BSEC1(0, nsec, 3);
  EXPECT_EQ(nsec, 1);
  const auto& t = prep2d::secwrk();
  const auto& si = t.secint[6];
  const auto& sr = t.secrea[6];
  EXPECT_NEAR(sr[3], (0.7f * 0.2f + 0.18f * 0.3f) / 0.38f, 1e-6f);
  EXPECT_NEAR(sr[3], 0.5105f, 1e-4f);
  EXPECT_EQ(si[5], 3);   // top layers
  EXPECT_EQ(si[9], 7);   // bottom layers
  EXPECT_EQ(si[2], 1);   // the beam end code IS2
  EXPECT_EQ(si[3], 3);   // stations
  EXPECT_FLOAT_EQ(sr[5], 1.0f);
  EXPECT_FLOAT_EQ(sr[9], 0.3f);
  EXPECT_FLOAT_EQ(sr[17], 0.05f);  // V10, the damping ratio
}

TEST_F(BeamSectionsTest, ThreeLayersGiveTwoAndTwo) {
  deck("1\n 1 0 0 3 3 0 2.0 0.0 0.0 0.0 0.0 0.0\n 0.2 0.6 1.0 0.3\n");
  int nsec = 0;
  prep2d::BSEC1(3, nsec, 3);
  const auto& t = prep2d::secwrk();
  EXPECT_EQ(t.secint[0][5], 2);
  EXPECT_EQ(t.secint[0][9], 2);
  EXPECT_FLOAT_EQ(t.secrea[0][5], 1.0f);  // IBFORM 3: widths as given
  EXPECT_FLOAT_EQ(t.secrea[0][9], 0.3f);
}

// Material 1 E 1000, material 2 E 3000 (r2 = 3, nu 0.25), material 3 of the
// second table E 10000 (r3 = 10).
void materials() {
  auto& t = prep2d::secwrk();
  t.bmprop[0][0] = 1000, t.bmprop[1][0] = 3000, t.bmprop[1][1] = 0.25f, t.bmprp2[2][0] = 10000;
  for (int m = 0; m < 3; ++m) t.bmprop[m][2] = t.bmprp2[m][2] = 2.0f;
}

struct Part {
  double h, w;
  int layers, mat;
};
struct Expected {
  Part top, middle, bottom;
  double U;
  std::vector<std::pair<double, double>> bars;
  int si13;
};

// The section types of BSEC1 with bars, two materials or the equivalent
// I-section, at IBFORM 0 (widths over the larger outer width where the
// type says so) and NLAY 10, against the formulas of their types.
TEST_F(BeamSectionsTest, SectionTypesByTheirFormulas) {
  const double r2 = 3, r3 = 10;
  struct Case {
    int nstype;
    std::string geometry;
    Expected e;
  };
  std::vector<Case> cases;
  {  // 5: T-section with bars; f = 0.8, D = 0.8, k1 = round(10 0.2 / 0.8) = 3
    const double h1 = 0.2, h2 = 0.6, b1 = 0.8, b2 = 0.4, d1 = 0.05, A1 = 0.002, d2 = 0.04, A2 = 0.003, D = 0.8;
    const double U = (((D - d1) * A1 + d2 * A2) * r3 + (h1 / 2 + h2) * h1 * b1 + h2 * h2 / 2 * b2) /
                     (r3 * (A1 + A2) + h1 * b1 + h2 * b2);
    cases.push_back({5, "0.2 0.6 0.8 0.4 0.05 0.002 0.04 0.003",
                     {{h1, b1 / 0.8, 3, 1}, {0, 0, 0, 0}, {h2, b2 / 0.8, 7, 1}, U,
                      {{d1 - D / 2, A1 / 0.8}, {D / 2 - d2, A2 / 0.8}}, 3}});
  }
  {  // 7: material 2 on top (ha = h2 = 0.3: k1 = round(3.75) = 4)
    const double h1 = 0.5, d1 = 0.05, A1 = 0.002, d2 = 0.04, A2 = 0.003, h2 = 0.3, b = 0.4, D = 0.8;
    const double U = (((h1 - d1) * A1 + d2 * A2) * r3 + h1 * h1 / 2 + (h2 / 2 + h1) * r2 * h2) /
                     (r3 * (A1 + A2) + h1 + r2 * h2);
    cases.push_back({7, "0.5 0.05 0.002 0.04 0.003 0.3 0.4",
                     {{h2, b, 4, 2}, {0, 0, 0, 0}, {h1, b, 6, 1}, U, {{d1 + h2 - D / 2, A1}, {D / 2 - d2, A2}}, 3}});
  }
  {  // 8: material 2 at the bottom (ha = h1 = 0.5: k1 = round(6.25) = 6)
    const double h1 = 0.5, d1 = 0.05, A1 = 0.002, d2 = 0.04, A2 = 0.003, h2 = 0.3, b = 0.4, D = 0.8;
    const double U = (((h1 - d1 + h2) * A1 + (h2 + d2) * A2) * r3 + (h1 / 2 + h2) * h1 + h2 / 2 * r2 * h2) /
                     (r3 * (A1 + A2) + h1 + r2 * h2);
    cases.push_back({8, "0.5 0.05 0.002 0.04 0.003 0.3 0.4",
                     {{h1, b, 6, 1}, {0, 0, 0, 0}, {h2, b, 4, 2}, U, {{d1 - D / 2, A1}, {D / 2 - d2 - h2, A2}}, 3}});
  }
  {  // 11: centroid from the top of the type-6 section turned over
    const double h1 = 0.5, h2 = 0.3, b = 0.4;
    const double U = h1 + h2 - (h1 * h1 / 2 + (h2 / 2 + h1) * r2 * h2) / (h1 + r2 * h2);
    cases.push_back({11, "0.5 0.3 0.4", {{h1, b, 6, 1}, {0, 0, 0, 0}, {h2, b, 4, 2}, U, {}, 0}});
  }
  for (double A1 : {0.002, 0.0}) {  // 16: I-section with bars, f from b1 and b3 (0.5)
    const double h1 = 0.1, h2 = 0.6, h3 = 0.1, b1 = 0.5, b2 = 0.1, b3 = 0.4, d1 = 0.05, d2 = 0.04, A2 = 0.003;
    const double D = h1 + h2 + h3;
    const double num = (h1 / 2 + h2 + h3) * h1 * b1 + (h2 / 2 + h3) * h2 * b2 + h3 * h3 / 2 * b3;
    const double den = h1 * b1 + h2 * b2 + h3 * b3;
    const double U = (((D - d1) * A1 + d2 * A2) * r3 + num) / (r3 * (A1 + A2) + den);
    std::vector<std::pair<double, double>> bars;
    if (A1 != 0) bars.push_back({d1 - D / 2, A1 / 0.5});
    bars.push_back({D / 2 - d2, A2 / 0.5});
    cases.push_back({16, "0.1 0.6 0.1 0.5 0.1 0.4\n 0.05 " + std::string(A1 != 0 ? "0.002" : "0") + " 0.04 0.003",
                     {{h1, b1 / 0.5, 2, 1}, {h2, b2 / 0.5, 6, 1}, {h3, b3 / 0.5, 2, 1}, U, bars, 3}});
  }
  {  // 19: the equivalent I-section of h1 0.3, h2 0.5, m 2, A 0.04, Iz 0.004
    const double h1 = 0.3, h2 = 0.5, D = 0.8, Am = 0.02, Im = 0.002;
    const double t = std::min(12 * Im / (10 * D * D * D), Am / (10 * D)), e = D / 2 - h1;
    const double Af = (Am - D * t) / 2, L = (Im - D * D * D * t / 12 - e * e * D * t) / Af, g = -D * t * e / Af;
    const double y = std::sqrt((2 * L - g * g) / 4) - g / 2;
    cases.push_back({19, "0.3 0.5 2 0.04 0.004",
                     {{D, t, 10, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}, h2,
                      {{-(y - D / 2 + h2), Af}, {g + y - D / 2 + h1, Af}}, 2}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "NSTYPE " << c.nstype << " " << c.geometry);
    deck("1\n 4 0 1 " + std::to_string(c.nstype) + " 10 0 2.0 0.0 0.0 0.05 0.0 0.0\n " + c.geometry + "\n");
    materials();
    int nsec = 0;
    prep2d::BSEC1(0, nsec, 3);
    fio::close(prep2d::U_DECK);
    ASSERT_EQ(nsec, 1);
    const auto& t = prep2d::secwrk();
    const auto& si = t.secint[3];
    const auto& sr = t.secrea[3];
    const Part* parts[3] = {&c.e.top, &c.e.middle, &c.e.bottom};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(sr[4 + 2 * k], parts[k]->h, 1e-6) << "part " << k;
      EXPECT_NEAR(sr[5 + 2 * k], parts[k]->w, 1e-6 * std::max(1.0, parts[k]->w)) << "part " << k;
      EXPECT_EQ(si[5 + 2 * k], parts[k]->layers) << "part " << k;
      EXPECT_EQ(si[6 + 2 * k], parts[k]->mat) << "part " << k;
    }
    EXPECT_NEAR(sr[3], c.e.U, 1e-6);
    EXPECT_EQ(si[11], static_cast<int>(c.e.bars.size()));
    EXPECT_EQ(si[12], c.e.si13);
    for (std::size_t b = 0; b < 5; ++b) {
      const double pos = b < c.e.bars.size() ? c.e.bars[b].first : 0.0;
      const double area = b < c.e.bars.size() ? c.e.bars[b].second : 0.0;
      EXPECT_NEAR(t.secbar[3][b][0], pos, 1e-6) << "bar " << b;
      EXPECT_NEAR(t.secbar[3][b][1], area, 1e-6 * std::max(1.0, area)) << "bar " << b;
    }
    if (c.nstype == 19) {
      EXPECT_EQ(t.seceqv[3], -1.0f);
      EXPECT_FLOAT_EQ(sr[10], 0.3f);  // h1 in both words
      EXPECT_FLOAT_EQ(sr[11], 0.3f);
      EXPECT_FLOAT_EQ(sr[12], 2.0f);
      EXPECT_FLOAT_EQ(sr[15], 3000.0f);  // E and nu of material 2
      EXPECT_FLOAT_EQ(sr[16], 0.25f);
      for (int m = 0; m < 3; ++m) EXPECT_EQ(t.bmprop[m][2] + t.bmprp2[m][2], -2.0f) << m;  // all elastic
    } else {
      EXPECT_EQ(t.seceqv[3], 0.0f);
      EXPECT_EQ(t.bmprop[0][2], 2.0f);
    }
  }
}

// Three layers of heights 0.2 D, 0.6 D, 0.2 D and widths w1 to w3: their
// area, centroid (above the bottom) and second moment about it.
struct Layers {
  double A, c, I;
};
Layers three_layers(double D, double w1, double w2, double w3) {
  const double h[3] = {0.2 * D, 0.6 * D, 0.2 * D}, w[3] = {w1, w2, w3};
  const double ybot[3] = {0.8 * D, 0.2 * D, 0.0};
  double A = 0, S = 0;
  for (int k = 0; k < 3; ++k) A += h[k] * w[k], S += h[k] * w[k] * (ybot[k] + h[k] / 2);
  const double c = S / A;
  double I = 0;
  for (int k = 0; k < 3; ++k) {
    const double y = ybot[k] + h[k] / 2 - c;
    I += w[k] * h[k] * h[k] * h[k] / 12 + w[k] * h[k] * y * y;
  }
  return {A, c, I};
}

// BSEC2 takes its parts and bars as given; BSEC3 turns each section into
// three layers that keep its area, centroid and second moment over m (kind
// 3: the unit section, zero capacities 1.0E+15); BSEC4 places its bars
// about mid-depth, five pairs unless IBFORM is 2 or 3.
TEST_F(BeamSectionsTest, GivenLayeredAndBarSections) {
  // BSEC2: section 2, parts (material, layers, height, width), three bars
  // of material 3.
  deck("1\n 2 1 0 7.5 0.35 0.0 0.02 0.05 5 6\n 1 3 0.2 1.0\n 2 4 0.3 0.5\n 1 2 0.2 0.8\n"
       " 3\n 3 -0.3 0.001 0 0.002\n 0.3 0.001\n");
  int nsec = 0;
  prep2d::BSEC2(nsec, 3);
  fio::close(prep2d::U_DECK);
  {
    const auto& t = prep2d::secwrk();
    const auto& si = t.secint[1];
    const auto& sr = t.secrea[1];
    EXPECT_EQ(nsec, 1);
    EXPECT_EQ(sr[0], 0.0f);
    EXPECT_FLOAT_EQ(sr[2], 7.5f);
    EXPECT_FLOAT_EQ(sr[3], 0.35f);
    EXPECT_FLOAT_EQ(sr[1], 0.02f);
    EXPECT_FLOAT_EQ(sr[17], 0.05f);
    EXPECT_EQ(t.secx11[1], 5.0f);
    EXPECT_EQ(t.secx12[1], 6.0f);
    const int layers[3] = {3, 4, 2}, mats[3] = {1, 2, 1};
    const float hw[3][2] = {{0.2f, 1.0f}, {0.3f, 0.5f}, {0.2f, 0.8f}};
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(si[5 + 2 * k], layers[k]) << k;
      EXPECT_EQ(si[6 + 2 * k], mats[k]) << k;
      EXPECT_FLOAT_EQ(sr[4 + 2 * k], hw[k][0]) << k;
      EXPECT_FLOAT_EQ(sr[5 + 2 * k], hw[k][1]) << k;
    }
    EXPECT_EQ(si[11], 3);
    EXPECT_EQ(si[12], 3);
    const float bars[3][2] = {{-0.3f, 0.001f}, {0.0f, 0.002f}, {0.3f, 0.001f}};
    for (int b = 0; b < 3; ++b) {
      EXPECT_FLOAT_EQ(t.secbar[1][b][0], bars[b][0]) << b;
      EXPECT_FLOAT_EQ(t.secbar[1][b][1], bars[b][1]) << b;
    }
  }

  // BSEC3: section 1 of kind 3 (capacities 0, 40, 0) and section 2 of
  // kind 1 (h1 0.3, h2 0.5, m 2, A 0.04, Iz 0.004, E 2e4, nu 0.2).
  deck("2\n 1 0 3 4 0.5 0 0.01 0.02\n 0 40 0\n 2 0 1 0 0.6 0 0.01 0.02\n 0.3 0.5 2 0.04 0.004 2e4 0.2\n");
  int nmat = 0;
  prep2d::BSEC3(0, nsec, nmat, 3);
  fio::close(prep2d::U_DECK);
  {
    const auto& t = prep2d::secwrk();
    EXPECT_EQ(nsec, 2);
    EXPECT_EQ(nmat, 2);
    struct Sec {
      double h1, h2, m, A, Iz, E, nu;
    } secs[2] = {{0.5, 0.5, 1, 1, 0.083333336, 100.0, 0.2}, {0.3, 0.5, 2, 0.04, 0.004, 2e4, 0.2}};
    for (int k = 0; k < 2; ++k) {
      const Sec& q = secs[k];
      const auto& si = t.secint[k];
      const auto& sr = t.secrea[k];
      const double D = q.h1 + q.h2;
      const std::array<int, 8> words = {2, k + 1, 6, k + 1, 2, k + 1, 0, 0};
      for (int w = 0; w < 8; ++w) EXPECT_EQ(si[5 + w], words[w]) << k << " word " << w + 6;
      EXPECT_NEAR(sr[3], q.h2, 1e-6);
      EXPECT_NEAR(sr[4], 0.2 * D, 1e-6);
      EXPECT_NEAR(sr[6], 0.6 * D, 1e-6);
      EXPECT_NEAR(sr[8], 0.2 * D, 1e-6);
      const Layers l = three_layers(D, sr[5], sr[7], sr[9]);
      EXPECT_NEAR(l.A, q.A / q.m, 1e-5 * q.A / q.m) << k;
      EXPECT_NEAR(l.c, q.h2, 1e-5) << k;
      EXPECT_NEAR(l.I, q.Iz / q.m, 1e-4 * q.Iz / q.m) << k;
      const double want[7] = {q.h1, q.h2, q.m, q.A, q.Iz, q.E, q.nu};
      for (int w = 0; w < 7; ++w) EXPECT_NEAR(sr[10 + w], want[w], 1e-6 * std::max(1.0, want[w])) << k;
      EXPECT_EQ(t.seceqv[k], -1.0f);
      EXPECT_EQ(t.secx11[k], 1.0e30f);
      const auto& row = t.bmprop[k];
      EXPECT_FLOAT_EQ(row[0], static_cast<float>(q.E));
      EXPECT_EQ(row[2], -1.0f);
    }
    EXPECT_EQ(t.bmprop[0][4], 1.0e15f);  // zero capacities
    EXPECT_EQ(t.bmprop[0][5], 40.0f);
    EXPECT_EQ(t.bmprop[0][6], 1.0e15f);
    EXPECT_EQ(t.bmprop[0][10], 4.0f);    // V6
    EXPECT_EQ(t.bmprp2[1][0], t.bmprop[1][0]);
  }

  // BSEC4: h 0.6, bars at 0.05 (A1 0.002) and 0.04 (A2 0), s 0.2 with no
  // second bars: pairs 3 to 5 at IBFORM 0, two pairs at IBFORM 2.
  for (int ibform : {0, 2}) {
    deck(" 3 0 1 0 7.0 0 0.01 0.02 0 0\n 0.6 0.05 0.002 0.04 0\n 0.2 0.1 0 0.1 0\n");
    prep2d::BSEC4(ibform, 1, 3);
    fio::close(prep2d::U_DECK);
    const auto& t = prep2d::secwrk();
    const auto& si = t.secint[2];
    const auto& sr = t.secrea[2];
    EXPECT_EQ(si[5], 12);
    EXPECT_EQ(si[6], 1);
    EXPECT_EQ(si[12], 3);
    EXPECT_FLOAT_EQ(sr[3], 0.3f);
    EXPECT_FLOAT_EQ(sr[4], 0.6f);
    EXPECT_FLOAT_EQ(sr[5], 1.0f);
    EXPECT_NEAR(t.secbar[2][0][0], 0.05 - 0.3, 1e-7);
    EXPECT_FLOAT_EQ(t.secbar[2][0][1], 0.002f);
    EXPECT_NEAR(t.secbar[2][1][0], 0.3 - 0.04, 1e-7);
    EXPECT_EQ(t.secbar[2][1][1], 0.0f);
    if (ibform == 2) {
      EXPECT_EQ(si[11], 2);
      EXPECT_NEAR(sr[2], 7.0 * 0.6, 1e-6);
      for (int b = 2; b < 5; ++b) EXPECT_EQ(t.secbar[2][b][0] + t.secbar[2][b][1], 0.0f) << b;
    } else {
      EXPECT_EQ(si[11], 5);
      EXPECT_FLOAT_EQ(sr[2], 7.0f);
      EXPECT_NEAR(t.secbar[2][2][0], 0.1 - 0.3, 1e-7);
      EXPECT_NEAR(t.secbar[2][3][0], 0.3 - 0.1, 1e-7);
      EXPECT_EQ(t.secbar[2][4][0], 1.0f);  // F: A1 above 0
      EXPECT_EQ(t.secbar[2][4][1], 0.0f);  // S: A3 and A4 both 0
    }
  }
  // No first bars, a second bar: F 0, S the spacing.
  deck(" 3 0 1 0 7.0 0 0.01 0.02 0 0\n 0.6 0.05 0 0.04 0\n 0.2 0.1 0.003 0.1 0\n");
  prep2d::BSEC4(0, 1, 3);
  fio::close(prep2d::U_DECK);
  EXPECT_EQ(prep2d::secwrk().secbar[2][4][0], 0.0f);
  EXPECT_FLOAT_EQ(prep2d::secwrk().secbar[2][4][1], 0.2f);
}

}  // namespace
