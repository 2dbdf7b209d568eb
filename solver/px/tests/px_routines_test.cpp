// The small routines of the PX solver's start-up: host shape functions and
// the location of truss ends, the post-buckling limit, depth tables and
// rule tables, and the end-of-run and trace files.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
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

// The host functions of every mid-side layout in element order: 1 at their
// own node and 0 at every other (corners, then the present mid-side nodes),
// and derivatives that central differences of the functions reproduce.
TEST(HostShapeFunctions, NodalValuesAndDerivativesForEveryMidSideLayout) {
  // Natural coordinates by position: quadrilateral corners 1-4 and
  // mid-side nodes 5-8; triangle corners 1-3 and mid-side nodes 5-7.
  const float quad[8][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  const float tri[8][2] = {{1, 0}, {0, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0.5f}, {0.5f, 0}, {0, 0}};
  for (int kind = 1; kind <= 2; ++kind) {
    const int nmid = kind == 1 ? 4 : 3, corners = kind == 1 ? 4 : 3;
    for (int mask = 0; mask < (1 << nmid); ++mask) {
      SCOPED_TRACE(std::to_string(kind) + "/" + std::to_string(mask));
      HostFlags f;
      f.kind = kind;
      std::vector<int> positions;  // element order
      for (int k = 1; k <= corners; ++k) positions.push_back(k);
      for (int k = 0; k < nmid; ++k)
        if ((f.mid[k] = (mask >> k) & 1)) positions.push_back(5 + k);
      if (kind == 2) f.mid[3] = -1;
      const int n = static_cast<int>(positions.size());
      const auto eval = [&](float xi, float eta, float* N, double* DN) {
        if (kind == 1)
          QUAD_SF(xi, eta, N, DN, f, n);
        else
          TRIANGLE_SF(xi, eta, N, DN, f, n);
      };
      for (int a = 0; a < n; ++a) {
        const float* at = (kind == 1 ? quad : tri)[positions[static_cast<std::size_t>(a)] - 1];
        float N[8] = {};
        double DN[16] = {};
        eval(at[0], at[1], N, DN);
        for (int b = 0; b < n; ++b) EXPECT_NEAR(N[b], a == b ? 1.0 : 0.0, 1e-6) << "node " << a + 1 << " function " << b + 1;
      }
      const float xi = kind == 1 ? 0.3f : 0.2f, eta = kind == 1 ? -0.4f : 0.5f, h = 1.0f / 64;
      float N[8] = {}, Np[8] = {}, Nm[8] = {};
      double DN[16] = {}, scratch[16] = {};
      eval(xi, eta, N, DN);
      for (int d = 0; d < 2; ++d) {
        eval(xi + (d == 0 ? h : 0), eta + (d == 1 ? h : 0), Np, scratch);
        eval(xi - (d == 0 ? h : 0), eta - (d == 1 ? h : 0), Nm, scratch);
        for (int k = 0; k < n; ++k)
          EXPECT_NEAR(DN[2 * k + d], (Np[k] - Nm[k]) / (2.0 * h), 1e-5) << "function " << k + 1 << " direction " << d;
      }
    }
  }
}

// The equation slots of a truss record: a hosted end takes the x and y
// equations of its host's nodes by position (a 6-node triangle's mid-side
// nodes in slots 5-7 and 13-15, slots 4 and 12 empty, as its values stand
// in places 5-7; a quadrilateral's corners in slots 17-20 and 25-28); an
// end without a host its own node's in slots 17 and 25, and slip the truss
// nodes' slip freedoms in slots 33-36 (a truss without hosts:
// PxElements.HostlessEmbeddedTrussSlots).
TEST(TrussNdat, SlotsByHostPosition) {
  const std::int32_t NUMNP = 20;
  std::vector<std::int32_t> ID(static_cast<std::size_t>(5 * NUMNP));
  for (int node = 1; node <= NUMNP; ++node)
    for (int code = 1; code <= 5; ++code) ID[static_cast<std::size_t>(node - 1 + (code - 1) * NUMNP)] = 10 * node + code;
  const std::int32_t tri6[8] = {1, 2, 3, 0, 4, 5, 6, 0}, quad4[8] = {7, 8, 9, 10, 0, 0, 0, 0}, none[8] = {};
  struct Case {
    const char* name;
    std::int32_t nhsti, nhstj, kslptr;
    const std::int32_t *hosti, *hostj;
    std::map<int, std::int32_t> want;  // slot -> equation; every other slot 0
  };
  const Case cases[] = {
      {"6-node triangle at I, quadrilateral at J", 3, 4, 0, tri6, quad4,
       {{1, 11}, {2, 21}, {3, 31}, {5, 41}, {6, 51}, {7, 61}, {9, 12}, {10, 22}, {11, 32}, {13, 42}, {14, 52}, {15, 62},
        {17, 71}, {18, 81}, {19, 91}, {20, 101}, {25, 72}, {26, 82}, {27, 92}, {28, 102}}},
      {"6-node triangle at I with slip, none at J", 3, 0, 1, tri6, none,
       {{1, 11}, {2, 21}, {3, 31}, {5, 41}, {6, 51}, {7, 61}, {9, 12}, {10, 22}, {11, 32}, {13, 42}, {14, 52}, {15, 62},
        {17, 161}, {25, 162}, {33, 154}, {34, 155}, {35, 164}, {36, 165}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRUSRC t{};
    t.NODETR[0] = 15, t.NODETR[1] = 16;
    t.NHSTI = c.nhsti, t.NHSTJ = c.nhstj, t.KSLPTR = c.kslptr;
    TRUSS_NDAT(ID, NUMNP, c.hosti, c.hostj, t);
    for (int slot = 1; slot <= 36; ++slot) {
      const auto w = c.want.find(slot);
      EXPECT_EQ(t.LMTR[slot - 1], w == c.want.end() ? 0 : w->second) << "slot " << slot;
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
  struct Factors {
    std::int32_t nbfx, nbfy;
    float gx, gy;
  };
  for (const Factors& f : {Factors{0, 0, 1, -1}, Factors{0, 1, 1, 5}, Factors{2, 0, 3, -1}, Factors{1, 3, 3, 5}}) {
    float gx = 0, gy = 0;
    p.NBFX = f.nbfx, p.NBFY = f.nbfy;
    GET_FR_XY(p, tab, 4.0f, 3.0f, gx, gy);
    EXPECT_EQ(gx, f.gx) << f.nbfx << " " << f.nbfy;
    EXPECT_EQ(gy, f.gy) << f.nbfx << " " << f.nbfy;
  }
}

// Every entry of the rule tables of the three families: the points and
// weights of each column as the single-precision values of their decimals,
// 0 below them; family 3 leaves both pairs as they are.
TEST(Selint, RuleFamilies) {
  using Rule = std::vector<float>;
  struct Column {
    int family;
    bool beam;
    int n;
    Rule x, w;
  };
  const std::vector<Column> columns = {
      {0, false, 1, {0}, {2}},
      {0, false, 2, {-0.57735f, 0.57735f}, {1, 1}},
      {0, false, 3, {-0.774596f, 0, 0.774596f}, {0.555555f, 0.888888f, 0.555555f}},
      {0, false, 4, {-0.861136f, -0.339981f, 0.339981f, 0.861136f}, {0.347854f, 0.652145f, 0.652145f, 0.347854f}},
      {1, false, 1, {0}, {2}},
      {1, false, 2, {-1, 1}, {1, 1}},
      {1, false, 3, {-1, 0, 1}, {0.333333f, 1.333333f, 0.333333f}},
      {1, false, 4, {-1, -0.333333f, 0.333333f, 1}, {0.25f, 0.75f, 0.75f, 0.25f}},
      {2, false, 1, {0}, {2}},
      {2, false, 2, {-0.5f, 0.5f}, {1, 1}},
      {2, false, 3, {-0.666667f, 0, 0.666667f}, {0.666667f, 0.666667f, 0.666667f}},
      {2, false, 4, {-0.75f, -0.25f, 0.25f, 0.75f}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {0, true, 1, {-0.57735f, 0.57735f}, {1, 1}},
      {0, true, 2, {-0.774596f, 0, 0.774596f}, {0.555555f, 0.888888f, 0.555555f}},
      {0, true, 3, {-0.861136f, -0.339981f, 0.339981f, 0.861136f}, {0.347854f, 0.652145f, 0.652145f, 0.347854f}},
      {0, true, 4, {-1, -0.774596f, 0, 0.774596f, 1}, {0, 0.555555f, 0.888888f, 0.555555f, 0}},
      {0, true, 5, {-0.906179f, -0.538469f, 0, 0.538469f, 0.906179f},
       {0.236926f, 0.478628f, 0.568888f, 0.478628f, 0.236926f}},
      {1, true, 1, {-1, 1}, {1, 1}},
      {1, true, 2, {-1, 0, 1}, {0.333333f, 1.333333f, 0.333333f}},
      {1, true, 3, {-1, -0.333333f, 0.333333f, 1}, {0.25f, 0.75f, 0.75f, 0.25f}},
      {1, true, 4, {-1, -0.5f, 0, 0.5f, 1}, {0.155556f, 0.711111f, 0.266667f, 0.711111f, 0.155556f}},
      {1, true, 5, {}, {}},
      {2, true, 1, {-0.5f, 0.5f}, {1, 1}},
      {2, true, 2, {-0.666667f, 0, 0.666667f}, {0.666667f, 0.666667f, 0.666667f}},
      {2, true, 3, {-0.75f, -0.25f, 0.25f, 0.75f}, {0.5f, 0.5f, 0.5f, 0.5f}},
      {2, true, 4, {-0.8f, -0.4f, 0, 0.4f, 0.8f}, {0.4f, 0.4f, 0.4f, 0.4f, 0.4f}},
      {2, true, 5, {}, {}},
  };
  for (int family = 0; family <= 2; ++family) {
    Tables t;
    SELINT(t, family, family);
    for (const Column& c : columns) {
      if (c.family != family) continue;
      const int rows = c.beam ? 5 : 4;
      for (int i = 1; i <= rows; ++i) {
        SCOPED_TRACE(::testing::Message() << "family " << family << (c.beam ? " beam" : " continuum") << " column "
                                        << c.n << " row " << i);
        const std::size_t k = static_cast<std::size_t>(i - 1);
        const float x = k < c.x.size() ? c.x[k] : 0.0f, w = k < c.w.size() ? c.w[k] : 0.0f;
        EXPECT_EQ(c.beam ? t.XGB(i, c.n) : t.XGC(i, c.n), x);
        EXPECT_EQ(c.beam ? t.WGB(i, c.n) : t.WGC(i, c.n), w);
      }
    }
  }
  Tables z;
  SELINT(z, 3, 3);
  for (float v : z.XGC.v) EXPECT_EQ(v, 0.0f);
  for (float v : z.WGC.v) EXPECT_EQ(v, 0.0f);
  for (float v : z.XGB.v) EXPECT_EQ(v, 0.0f);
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

// The first lines of ERROR.TMP reach MESSAGE.INP, broken between words into
// ten lines of 60 characters.
TEST_F(PxEnd, ProgramendHandsOverTheFirstTenLines) {
  fio::open(992, "ERROR.TMP", fio::Status::Replace);
  for (int k = 1; k <= 12; ++k) fio::write_record(992, " LINE " + std::to_string(k) + std::string(70, 'x'));
  EXPECT_EQ(stop_code([] { PROGRAMEND(991, 992, 1); }), 1);
  EXPECT_EQ(status(), 1);
  const std::string m = read(job / "MESSAGE.INP");
  EXPECT_EQ(m.substr(0, 13), "          10\n");
  const auto lines = messages();
  ASSERT_EQ(lines.size(), 10u);
  // " LINE k" and its word of 70 x: the word fills the line and goes on.
  std::string tail = " " + std::string(17, 'x');
  tail.resize(60, ' ');
  for (int k = 1; k <= 5; ++k) {
    EXPECT_EQ(lines[2 * (k - 1)], (" LINE " + std::to_string(k) + std::string(70, 'x')).substr(0, 60));
    EXPECT_EQ(lines[2 * k - 1].substr(0, 2), " x");
  }
  EXPECT_EQ(lines[1], tail);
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
