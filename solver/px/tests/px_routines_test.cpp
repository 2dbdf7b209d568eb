// The small routines of the PX solver's start-up: host shape functions and
// the location of truss ends, the post-buckling limit, depth tables and
// rule tables, and the end-of-run and trace files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/core/structural/elastica.h"
#include "solver/px/input/control_input.h"
#include "solver/px/input/embedded_truss.h"
#include "solver/px/runctl/end_of_run.h"
#include "solver/px/tests/px_job.h"

namespace solver::px::testing {
namespace {

// FIND_NCOORD: a node at a known place of its host gives the shape-function
// values there, by host node position (0 where a position is empty).
TEST(FindNcoord, ValuesByHostNodePosition) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> xy;  // host nodes by position (0 entries: empty)
    std::vector<int> positions;               // positions of the host nodes
    std::pair<float, float> point;
    std::vector<float> want;  // by position 1..8
  };
  const float t = 1.0f / 3.0f;
  const Case cases[] = {
      {"corner 2 of a quadrilateral", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 2, 3, 4}, {2, 0}, {0, 1, 0, 0, 0, 0, 0, 0}},
      {"centre of a quadrilateral", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {1, 2, 3, 4}, {1, 1},
       {0.25f, 0.25f, 0.25f, 0.25f, 0, 0, 0, 0}},
      {"centroid of a triangle", {{0, 0}, {3, 0}, {0, 3}}, {1, 2, 3}, {1, 1}, {t, t, t, 0, 0, 0, 0, 0}},
      {"mid-side node 6 of an 8-node quadrilateral",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}}, {1, 2, 3, 4, 5, 6, 7, 8}, {2, 1},
       {0, 0, 0, 0, 0, 1, 0, 0}},
      // Position 4 is empty: the mid-side values stand at positions 5-7.
      {"mid-side node 6 of a 6-node triangle", {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {1, 1}, {0, 1}}, {1, 2, 3, 5, 6, 7},
       {1, 1}, {0, 0, 0, 0, 0, 1, 0, 0}},
      {"mid-side node 7 of a quadrilateral with nodes 5 and 7",
       {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {1, 2}}, {1, 2, 3, 4, 5, 7}, {1, 2}, {0, 0, 0, 0, 0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> X, Y;
    std::int32_t host[8] = {};
    for (std::size_t k = 0; k < c.xy.size(); ++k) {
      X.push_back(c.xy[k].first), Y.push_back(c.xy[k].second);
      host[c.positions[k] - 1] = static_cast<std::int32_t>(k + 1);
    }
    X.push_back(c.point.first), Y.push_back(c.point.second);
    float N[8] = {};
    FIND_NCOORD(X, Y, 9, 1, host, static_cast<int>(X.size()), N);
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(N[k], c.want[static_cast<std::size_t>(k)], 2e-6) << "position " << k + 1;
  }
}

// The host functions of every mid-side layout sum to 1 with derivatives
// summing to 0, and reproduce a point of a straight-sided host.
TEST(HostShapeFunctions, PartitionOfUnityForEveryMidSideLayout) {
  for (int kind = 1; kind <= 2; ++kind) {
    const int nmid = kind == 1 ? 4 : 3, corners = kind == 1 ? 4 : 3;
    for (int mask = 0; mask < (1 << nmid); ++mask) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(mask));
      HostFlags f;
      f.kind = kind;
      int n = corners;
      for (int k = 0; k < nmid; ++k) n += f.mid[k] = (mask >> k) & 1;
      if (kind == 2) f.mid[3] = -1;
      float N[8] = {};
      double DN[16] = {};
      if (kind == 1)
        QUAD_SF(0.3f, -0.4f, N, DN, f, n);
      else
        TRIANGLE_SF(0.2f, 0.5f, N, DN, f, n);
      double sum = 0, dxi = 0, deta = 0;
      for (int k = 0; k < n; ++k) sum += N[k], dxi += DN[2 * k], deta += DN[2 * k + 1];
      EXPECT_NEAR(sum, 1.0, 1e-6);
      EXPECT_NEAR(dxi, 0.0, 1e-12);
      EXPECT_NEAR(deta, 0.0, 1e-12);
    }
  }
}

// Past the first point already: the Euler stress of a short strut exceeds
// fy, so both values are extrapolated back from points 1 and 2.
TEST(Lpost, EulerStressAboveYieldExtrapolatesFromTheFirstInterval) {
  const structural::ElasticaTables& t = structural::ELASTICA();
  const float E = 1.0f, fy = 5.0f, I = 1.0f, c = 1.0f, A = 1.0f, L = 1.0f;  // gb = 1, ga = 1
  const double s1 = t.P[0] + t.D[0], s2 = t.P[1] + t.D[1];
  const double r = (fy - s1) / (s2 - s1);
  ASSERT_LT(r, 0.0);
  float sgpb = 0, eppb = 0;
  structural::LPOST(E, fy, I, c, A, L, sgpb, eppb);
  EXPECT_FLOAT_EQ(eppb, static_cast<float>(t.S[0] + r * (t.S[1] - t.S[0])));
  EXPECT_FLOAT_EQ(sgpb, static_cast<float>(t.P[0] + r * (t.P[1] - t.P[0])));
}

TEST(DepthTables, ConstantOutsideTheBandLinearInside) {
  PXSTEP p;
  struct Case {
    std::array<float, 6> table;
    float y, want;
  };
  const std::array<float, 6> band = {1, 2, 4, 5, 10, 20}, flat = {3, 7, 8, 9, 10, 10}, unread = {0, 0, 0, 0, 0, 1};
  const Case cases[] = {{band, 5, 1},  {band, 10, 2}, {band, 15, 3}, {band, 20, 4},  {band, 25, 5},
                        {flat, 10, 0}, {flat, 9, 3},  {flat, 11, 9}, {unread, -1, 0}, {unread, 0.5f, 0},
                        {unread, 2, 0}};
  for (const Case& c : cases) {
    p.YTABX = c.table;
    p.YTABY = c.table;
    EXPECT_FLOAT_EQ(GET_YFRX(p, c.y), c.want) << c.y;
    EXPECT_FLOAT_EQ(GET_YFRY(p, c.y), c.want) << c.y;
  }
  // The body-force factors: constant part, plus the history factor times the
  // element's depth value when a history is named.
  Tables tab;
  tab.FBFX = 0.5f, tab.FBFY = 2.0f;
  p.FRX = 1.0f, p.FRY = -1.0f;
  float gx = 0, gy = 0;
  p.NBFX = 0, p.NBFY = 1;
  GET_FR_XY(p, tab, 4.0f, 3.0f, gx, gy);
  EXPECT_EQ(gx, 1.0f);
  EXPECT_EQ(gy, 5.0f);
}

TEST(Selint, RuleFamilies) {
  Tables t;
  SELINT(t, 0, 0);
  EXPECT_EQ(t.XGC(1, 2), -0.57735f);
  EXPECT_EQ(t.XGC(2, 2), 0.57735f);
  EXPECT_EQ(t.WGC(1, 2), 1.0f);
  EXPECT_EQ(t.WGC(1, 1), 2.0f);
  EXPECT_EQ(t.WGC(3, 3), 0.555555f);
  // Beam column 4: the three-point rule with the section edges at weight 0.
  EXPECT_EQ(t.XGB(1, 4), -1.0f);
  EXPECT_EQ(t.WGB(1, 4), 0.0f);
  EXPECT_EQ(t.WGB(3, 4), 0.888888f);
  EXPECT_EQ(t.WGB(3, 5), 0.568888f);
  SELINT(t, 1, 1);
  EXPECT_EQ(t.WGC(2, 3), 1.333333f);
  EXPECT_EQ(t.WGB(1, 4), 0.155556f);  // Boole
  EXPECT_EQ(t.XGB(1, 5), 0.0f);
  SELINT(t, 2, 2);
  EXPECT_EQ(t.XGC(1, 4), -0.75f);
  EXPECT_EQ(t.WGB(5, 4), 0.4f);
  // Family 3 leaves both pairs as they are.
  Tables z;
  SELINT(z, 3, 3);
  for (float v : z.XGC.v) EXPECT_EQ(v, 0.0f);
  for (float v : z.WGB.v) EXPECT_EQ(v, 0.0f);
}

TEST(Cnter, CentresTheNonBlankSpan) {
  std::string s = "  AB";
  CNTER(s);
  EXPECT_EQ(s, std::string(23, ' ') + "AB" + std::string(24, ' '));
  std::string blank(49, ' ');
  CNTER(blank);
  EXPECT_EQ(blank, std::string(49, ' '));
}

using PxEnd = PxJob;

// The first ten lines of ERROR.TMP, cut to 60 characters, reach MESSAGE.INP.
TEST_F(PxEnd, ProgramendHandsOverTheFirstTenLines) {
  fio::open(992, "ERROR.TMP", fio::Status::Replace);
  for (int k = 1; k <= 12; ++k) fio::write_record(992, " LINE " + std::to_string(k) + std::string(70, 'x'));
  EXPECT_EQ(stop_code([] { PROGRAMEND(991, 992, 1); }), 1);
  EXPECT_EQ(status(), 1);
  const std::string m = read(job / "MESSAGE.INP");
  EXPECT_EQ(m.substr(0, 13), "          10\n");
  const auto lines = messages();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[9], (" LINE 10" + std::string(70, 'x')).substr(0, 60));
  // A normal end: status 0, no hand-off.
  fs::remove(job / "MESSAGE.INP");
  EXPECT_EQ(stop_code([] { PROGRAMEND(991, 992, 0); }), -1);
  EXPECT_EQ(status(), 0);
  EXPECT_FALSE(fs::exists(job / "MESSAGE.INP"));
}

TEST_F(PxEnd, ProgressFileTakesOneDecimalFromOneHundredMinutes) {
  GruvPX s;
  s.trce.STEP = 25;
  s.trce.PERCENT = 100.0f;
  s.trce.MINUTES = 99.99f;
  WRITE_LABEL(s, LABEL_UNIT, 2);
  EXPECT_EQ(read(kvdata / "GRUVTIME.DAT"), "      99.99" + std::string(10, ' ') + "    25" + std::string(10, ' ') + "    100.00\n");
  s.trce.MINUTES = 100.0f;
  WRITE_LABEL(s, LABEL_UNIT, 2);
  EXPECT_EQ(read(kvdata / "GRUVTIME.DAT"), "      100.0" + std::string(10, ' ') + "    25" + std::string(10, ' ') + "    100.00\n");
  fs::remove(kvdata / "GRUVTIME.DAT");
  WRITE_LABEL(s, LABEL_UNIT, 3);
  EXPECT_FALSE(fs::exists(kvdata / "GRUVTIME.DAT"));
  EXPECT_FALSE(fs::exists(kvdata / "TITLE.DAT"));
}

std::vector<std::string> trace_lines(const std::string& text) {
  std::vector<std::string> v;
  std::string l;
  for (char ch : text) {
    if (ch != '\n') {
      l.push_back(ch);
      continue;
    }
    if (l.find(" IN GRUVPX: ELTIME = ") != std::string::npos || l.find("TOTAL ELAPSED TIME") != std::string::npos)
      v.push_back(l);
    l.clear();
  }
  return v;
}

// Trace level 1 to the console or Gruv_PX.deb, 2 into DBG_0000.OUT (the last
// line only), -1 as 1 with the solver detail; 0 none.
TEST_F(PxEnd, TraceLevels) {
  // The text and ELTIME written list-directed: a blank before the text.
  const char* steps[] = {"  B CALL DREAD", "  A CALL DREAD", "  A CALL RNODE", "  A CALL RELEM", "  A CALL SOLVE"};
  const fs::path ring = root / "gruv" / "GRUV3D" / "DEBUG" / "DBG_0000.OUT";
  struct Case {
    const char* settings;
    int console, listing;
    bool ring;
    std::int32_t detail;
  };
  for (const Case& c : {Case{"1 0 0 0 -1", 5, 0, false, 0}, Case{"1 0 1 0 -1", 0, 5, false, 0},
                        Case{"-1 0 0 0 -1", 5, 0, false, 1}, Case{"2 0 1 0 -1", 0, 0, true, 0},
                        Case{"0 0 1 1 0", 0, 0, false, 0}}) {
    SCOPED_TRACE(c.settings);
    debug_file(c.settings);
    fs::remove(ring);
    fs::remove(job / "Gruv_PX.deb");
    const Outcome o = run_px(sample());
    ASSERT_EQ(o.stop, -1);
    const auto con = trace_lines(o.console);
    ASSERT_EQ(con.size(), static_cast<std::size_t>(c.console)) << o.console;
    const auto deb = trace_lines(read(job / "Gruv_PX.deb"));
    ASSERT_EQ(deb.size(), static_cast<std::size_t>(c.listing));
    for (std::size_t k = 0; k < con.size(); ++k) EXPECT_EQ(con[k].substr(0, 14), steps[k]);
    for (std::size_t k = 0; k < deb.size(); ++k) EXPECT_EQ(deb[k].size(), 126u);
    EXPECT_EQ(fs::exists(ring), c.ring);
    if (c.ring) {
      const std::string r = read(ring);
      EXPECT_EQ(r.size(), 127u);
      EXPECT_EQ(r.substr(0, 35), "  A CALL SOLVE IN GRUVPX: ELTIME = ");
    }
    EXPECT_EQ(last->trce.DBGDET, c.detail);
    EXPECT_EQ(last->trce.DBGLEV, c.settings[0] == '-' ? 1 : c.settings[0] - '0');
  }
  // IBATCH -11: the total elapsed time, shown only when tracing is on.
  debug_file("1 0 0 0 -1");
  std::string text = sample();
  text.replace(0, 5, "  -11");
  const Outcome o = run_px(text);
  const auto con = trace_lines(o.console);
  ASSERT_EQ(con.size(), 6u) << o.console;
  EXPECT_EQ(con[5].substr(0, 31), " *****  TOTAL ELAPSED TIME =   ");
}

}  // namespace
}  // namespace solver::px::testing
