// The element records RELEM writes to T9.TMP for small solver inputs: the
// reorientation of clockwise elements, the half bandwidth, the derived truss
// words and the equation slots of embedded trusses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "solver/core/structural/elastica.h"
#include "solver/px/tests/px_job.h"

namespace solver::px::testing {
namespace {

// A solver input of nodes, continuum and truss records, in the order the
// solver reads it (one continuum material set when there are continuum
// elements).
struct Deck {
  int nmage = 0;
  std::vector<std::string> nodes, continuum, trusses;  // a truss: its four (or six) lines
  int ntruss = 0;
  std::string text() const {
    const int ncont = static_cast<int>(continuum.size()), nmatc = ncont > 0 ? 1 : 0;
    std::string t = "0\nFIXTURE\n1 0 0 1 1 1 0 0\n" + std::to_string(nmage) + " 0 1 0 0 1 1 0.001\n0 0 0 0 0 1.0\n";
    t += "0.0 " + std::to_string(nodes.size()) + "\n";
    t += std::to_string(nodes.size()) + " " + std::to_string(ntruss) + " 0 " + std::to_string(ncont) + " 0 0\n";
    t += std::to_string(nmatc) + " 0 0 0 0\n0.0 1 1\n0 0\n0 0.0 0.0 0 0\n0 0 0 1 0\n";
    for (const auto& l : nodes) t += l + "\n";
    for (const auto& l : continuum) t += l + "\n";
    for (const auto& l : trusses) t += l + "\n";
    if (nmatc > 0) t += "1 1.0E5 0.3 -1.0 0 0 0 0\n0 0 0 0.5 9.81\n0 0 0 0 0 0 0 0\n";
    return t + "0\n";
  }
};

// Nodes free in x and y only (equations 2n - 1, 2n).
std::vector<std::string> nodes_xy(const std::vector<std::pair<float, float>>& xy) {
  std::vector<std::string> v;
  for (std::size_t n = 0; n < xy.size(); ++n)
    v.push_back(std::to_string(n + 1) + " 0 0 1 1 1 " + std::to_string(xy[n].first) + " " + std::to_string(xy[n].second));
  return v;
}

std::vector<std::string> truss(const std::string& head, const std::string& t2, const std::string& t3 = "0 0 0 0 0",
                               const std::string& t4 = "0 0 0 0 0 0.02") {
  return {head, t2, t3, t4, "0 0 0 0 0 0 0 0 0", "0 0 0 0 0 0 0 0 0"};
}

using PxElements = PxJob;

TEST_F(PxElements, ClockwiseElementsAreStoredCounterClockwise) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> xy;
    std::string element;
    std::vector<std::int32_t> nodes, midpos, lm;
    std::vector<float> coords;
  };
  const Case cases[] = {
      // Corners (0,0), (0,1), (1,1), (1,0) clockwise, mid-side nodes 5-8;
      // NSTPT 0 becomes NINT, THIC 0.0 becomes 1.0.
      {"8-node quadrilateral",
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}, {0.5f, 0}},
       "1 1 2 3 4 5 6 7 8 1 0 2 0.0 2.0 0",
       {1, 4, 3, 2, 8, 7, 6, 5},
       {5, 6, 7, 8},
       {1, 2, 7, 8, 5, 6, 3, 4, 15, 16, 13, 14, 11, 12, 9, 10},
       {0, 0, 1, 0, 1, 1, 0, 1, 0.5f, 0, 1, 0.5f, 0.5f, 1, 0, 0.5f}},
      // Corners (0,0), (0,1), (1,0) clockwise, mid-side nodes 5, 6, 7.
      {"6-node triangle",
       {{0, 0}, {0, 1}, {1, 0}, {0, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}},
       "1 1 2 3 0 4 5 6 0 1 0 2 0.0 2.0 0",
       {1, 3, 2, 0, 6, 5, 4, 0},
       {5, 6, 7, -1},
       {1, 2, 5, 6, 3, 4, 11, 12, 9, 10, 7, 8, 0, 0, 0, 0},
       {0, 0, 1, 0, 0, 1, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deck d;
    d.nodes = nodes_xy(c.xy);
    d.continuum = {c.element};
    const Outcome o = run_px(d.text());
    ASSERT_EQ(o.stop, -1) << o.console << read(job / "ERROR.TMP");
    const ELBUF r = record_of<ELBUF>({1}, 1);
    EXPECT_EQ(std::vector<std::int32_t>(r.NODES, r.NODES + 8), c.nodes);
    EXPECT_EQ(std::vector<std::int32_t>(r.MIDPOS, r.MIDPOS + 4), c.midpos);
    EXPECT_EQ(std::vector<std::int32_t>(r.LM, r.LM + 16), c.lm);
    EXPECT_EQ(std::vector<float>(r.XY, r.XY + 16), c.coords);
    EXPECT_EQ(r.NNODE, static_cast<std::int32_t>(c.xy.size()));
    EXPECT_EQ(r.NSTPT, 2);
    EXPECT_EQ(r.THIC, 1.0f);
  }
}

TEST_F(PxElements, CollinearCornersAreANegativeVolume) {
  Deck d;
  d.nodes = nodes_xy({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  d.continuum = {"1 1 2 3 4 0 0 0 0 1 2 2 1.0 2.0 0"};
  const Outcome o = run_px(d.text());
  EXPECT_EQ(o.stop, 1);
  EXPECT_EQ(status(), 1);
  EXPECT_NE(o.console.find(" NEGATIVE VOLUME IN ELEMENT NO :      1\n"), std::string::npos) << o.console;
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].substr(0, 39), " NEGATIVE VOLUME IN ELEMENT NO :      1");
}

// A plain truss between x equations 10 and 40 (y 11 and 41): MBAND 32.
TEST_F(PxElements, TrussEquationSpanGivesTheHalfBandwidth) {
  Deck d;
  const char* codes[13] = {"0 0 1 1 1", "0 0 0 0 0", "0 1 1 1 1", "1 1 1 1 1", "0 1 1 1 1", "0 0 1 1 1", "0 0 0 0 0",
                           "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 0 0", "0 0 0 1 1", "0 0 1 1 1"};
  for (int n = 1; n <= 13; ++n) d.nodes.push_back(std::to_string(n) + " " + codes[n - 1] + " " + std::to_string(n) + ".0 0.0");
  d.ntruss = 1;
  d.trusses = truss("1 6 13 0 0", "0.01 0 2.0E8 0");
  const Outcome o = run_px(d.text());
  ASSERT_EQ(o.stop, -1) << read(job / "ERROR.TMP");
  EXPECT_EQ(seen.MBAND, 32);
  EXPECT_NE(o.console.find(" RELEM: MBAND =           32\n"), std::string::npos);
  const TRUSRC t = record_of<TRUSRC>({3}, 1);
  EXPECT_EQ(std::vector<std::int32_t>(t.LMTR, t.LMTR + 4), (std::vector<std::int32_t>{10, 11, 40, 41}));
}

// The derived truss words: elastic under NMAGE 0, yield and buckling under
// NMAGE 1, the stress-free length of a prestressed bar.
TEST_F(PxElements, TrussRecordWords) {
  Deck d;
  d.nodes = nodes_xy({{0, 0}, {1.1f, 0}});
  d.ntruss = 1;
  // A = 0.01, E = 2e8, STRSI = E / 10; SIGYC = SIGYT = 1e5, EPSILONF 0.01,
  // I = 1e-8, YMAX = 0.05; Dslip 0.02.
  d.trusses = truss("1 1 2 0 0", "0.01 78.5 2.0E8 2.0E7", "1.0E5 1.0E5 0.01 1.0E-8 0.05");
  for (const int nmage : {0, 1}) {
    SCOPED_TRACE(nmage);
    d.nmage = nmage;
    const Outcome o = run_px(d.text());
    ASSERT_EQ(o.stop, -1) << read(job / "ERROR.TMP");
    const TRUSRC t = record_of<TRUSRC>({3}, 1);
    EXPECT_FLOAT_EQ(t.EPSI, 0.1f);
    EXPECT_FLOAT_EQ(t.ALEN0, 1.0f);
    EXPECT_FLOAT_EQ(t.ABOND, 3.14156f * 0.02f);
    EXPECT_EQ(t.EPSILONF, -0.01f);
    EXPECT_EQ(t.WL, 78.5f);
    if (nmage == 0) {
      EXPECT_EQ(t.KYLDTR, 0);
      for (float w : {t.SIGYC, t.EPYC, t.EPBK, t.SGPB, t.EPPB}) EXPECT_EQ(w, 1.0e30f);
      EXPECT_EQ(t.SIGYT, -1.0e30f);
      EXPECT_EQ(t.EPYT, -1.0e30f);
    } else {
      EXPECT_EQ(t.KYLDTR, 1);
      EXPECT_EQ(t.SIGYC, 1.0e5f);
      EXPECT_EQ(t.SIGYT, -1.0e5f);
      EXPECT_FLOAT_EQ(t.EPYC, 5.0e-4f);
      EXPECT_FLOAT_EQ(t.EPYT, -5.0e-4f);
      // Euler strain pi^2 I / (L0^2 A) at L0 = 1.
      EXPECT_FLOAT_EQ(t.EPBK, static_cast<float>(std::numbers::pi * std::numbers::pi * 1.0e-6));
      // The post-buckling point of the strut at its stress-free length.
      float sgpb = 0, eppb = 0;
      structural::LPOST(2.0e8f, 1.0e5f, 1.0e-8f, 0.05f, 0.01f, t.ALEN0, sgpb, eppb);
      EXPECT_EQ(t.SGPB, sgpb);
      EXPECT_EQ(t.EPPB, eppb);
      EXPECT_GT(eppb, 0.0f);
    }
  }
}

// An embedded truss without hosts takes its own nodes' equations in slots
// 1, 9 (node I) and 17, 25 (node J); with slip, slots 33-36 hold the slip
// freedoms of both nodes.
TEST_F(PxElements, HostlessEmbeddedTrussSlots) {
  Deck d;
  d.nodes = {"1 0 0 1 0 0 0.0 0.0", "2 0 0 1 0 0 2.0 0.0"};  // equations 1-4 and 5-8
  d.ntruss = 1;
  for (const int slip : {0, 1}) {
    SCOPED_TRACE(slip);
    d.trusses = truss("1 1 2 1 " + std::to_string(slip), "0.01 0 2.0E8 0");
    const Outcome o = run_px(d.text());
    ASSERT_EQ(o.stop, -1) << read(job / "ERROR.TMP");
    const TRUSRC t = record_of<TRUSRC>({3}, 1);
    std::vector<std::int32_t> want(36, 0);
    want[0] = 1, want[8] = 2, want[16] = 5, want[24] = 6;
    if (slip) want[32] = 3, want[33] = 4, want[34] = 7, want[35] = 8;
    EXPECT_EQ(std::vector<std::int32_t>(t.LMTR, t.LMTR + 36), want);
    EXPECT_EQ(seen.MBAND, slip ? 8 : 6);
  }
}

}  // namespace
}  // namespace solver::px::testing
