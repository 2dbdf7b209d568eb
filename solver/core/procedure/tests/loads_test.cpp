// Elimination of prescribed values, the appliers, base motion, the state
// update and the convergence test.
#include <gtest/gtest.h>

#include <vector>

#include "solver/core/procedure/base_motion.h"
#include "solver/core/procedure/loads.h"
#include "solver/core/procedure/update.h"
#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

// A full symmetric 3x3 profile: MAXA 1, 3, 6, each column from its top entry
// down to the diagonal at MAXA(j).
struct Profile {
  std::vector<std::int64_t> maxa{1, 3, 6};
  // K = [[4,1,2],[1,5,3],[2,3,6]].
  std::vector<float> a{4, 1, 5, 2, 3, 6};
  std::vector<float> r{1, 2, 3};
  float at(int i, int j) const {  // upper triangle entry (i <= j)
    return a[static_cast<std::size_t>(maxa[static_cast<std::size_t>(j - 1)] - (j - i) - 1)];
  }
};

TEST(Mgkrl, EliminationKeepsSymmetryAndMovesCouplingsToTheRightHandSides) {
  Profile p;
  const std::int32_t list[1] = {2};
  MGKRL<float>(p.a.data(), p.r.data(), 2, 0.5f, 3, 3, 1, list, 0, p.maxa.data(), 6);
  EXPECT_EQ(p.at(2, 2), 1.0f);
  EXPECT_EQ(p.at(1, 2), 0.0f);
  EXPECT_EQ(p.at(2, 3), 0.0f);
  EXPECT_EQ(p.at(1, 3), 2.0f);
  EXPECT_FLOAT_EQ(p.r[0], 1.0f - 1.0f * 0.5f);
  EXPECT_FLOAT_EQ(p.r[1], 0.5f);
  EXPECT_FLOAT_EQ(p.r[2], 3.0f - 3.0f * 0.5f);
}

TEST(Mgkrl, TwoCoupledPrescribedEquationsKeepTheirOwnValues) {
  Profile p;
  const std::int32_t list[2] = {1, 2};
  std::vector<double> a(p.a.begin(), p.a.end()), r(p.r.begin(), p.r.end());
  MGKRL<double>(a.data(), r.data(), 1, 0.25, 3, 3, 2, list, 0, p.maxa.data(), 6);
  MGKRL<double>(a.data(), r.data(), 2, 0.5, 3, 3, 2, list, 0, p.maxa.data(), 6);
  EXPECT_DOUBLE_EQ(r[0], 0.25);
  EXPECT_DOUBLE_EQ(r[1], 0.5);
  EXPECT_DOUBLE_EQ(r[2], 3.0 - 2.0 * 0.25 - 3.0 * 0.5);
  // The diagonal-only form changes the diagonal word and the right-hand side only.
  std::vector<float> d{7, 8, 9}, rd{1, 1, 1};
  MGKRL<float>(d.data(), rd.data(), 2, 3.0f, 3, 1, 0, nullptr, 2, p.maxa.data(), 3);
  EXPECT_EQ(d, (std::vector<float>{7, 1, 9}));
  EXPECT_EQ(rd, (std::vector<float>{1, 3, 1}));
}

TEST(Disbc, ImposesSlopeTimesStepWithinTheHistoryRange) {
  // One history: times 0, 2, 4 with values 0, 1, 1 (rate 0.5 then 0).
  std::vector<float> t{0, 0, 0, 2, 0, 4}, v{0, 0, 0, 1, 0, 1};
  HistoryView h;
  h.NUMLH = 1, h.NPTS = 3, h.ITMODE = 2, h.HTIME = t.data(), h.HVAL = v.data();
  const std::int32_t eq[1] = {3}, lh[1] = {1};
  const float amp[1] = {2.0f};
  NodeLoads l{1, eq, lh, amp};
  struct Case { float T; float want; };
  for (const Case c : {Case{1.0f, 2.0f * 0.5f * 0.1f}, Case{2.0f, 2.0f * 0.5f * 0.1f}, Case{3.0f, 0.0f}}) {
    Profile p;
    GlobalSystem g;
    g.NSYM = 0, g.NEQ = 3, g.MBAND = 3, g.MAXA = p.maxa.data(), g.NAD = 6, g.GK = p.a.data(), g.RLV = p.r.data();
    DISBC(g, l, h, c.T, 0.1f);
    EXPECT_FLOAT_EQ(p.r[2], c.want) << c.T;
    EXPECT_EQ(p.at(3, 3), 1.0f);
  }
  // Beyond 1.00001 times the last time nothing is imposed.
  Profile p;
  GlobalSystem g;
  g.NSYM = 0, g.NEQ = 3, g.MBAND = 3, g.MAXA = p.maxa.data(), g.NAD = 6, g.GK = p.a.data(), g.RLV = p.r.data();
  DISBC(g, l, h, 4.1f, 0.1f);
  EXPECT_EQ(p.r[2], 3.0f);
}

TEST(Velbc, VelocityBecomesAnIncrementByTheAnalysisCode) {
  // Velocity history: constant 1 over times 0..10 on the shared row, amplitude 3.
  std::vector<float> t{0, 0, 0, 10}, v{0, 1, 0, 1};
  HistoryView h;
  h.NUMLH = 1, h.NPTS = 2, h.ITMODE = 1, h.HTIME = t.data(), h.HVAL = v.data();
  const std::int32_t eq[1] = {1}, lh[1] = {1};
  const float amp[1] = {3.0f};
  NodeLoads l{1, eq, lh, amp};
  const float velo[1] = {1.0f}, acce[1] = {2.0f}, w[3] = {40.0f, -1.0f, 0.05f};
  struct Case { int K; bool hold; float want; };
  for (const Case c : {Case{2, false, 3.0f * 0.1f}, Case{3, false, (3.0f + 1.0f * 1.0f - 0.05f * 2.0f) / 40.0f},
                       Case{3, true, 0.0f}}) {
    Profile p;
    GlobalSystem g;
    g.NSYM = 0, g.NEQ = 3, g.MBAND = 3, g.MAXA = p.maxa.data(), g.NAD = 6, g.GK = p.a.data(), g.RLV = p.r.data();
    VELBC(g, l, h, 5.0f, 0.1f, c.K, velo, nullptr, acce, nullptr, w, c.hold);
    EXPECT_FLOAT_EQ(p.r[0], c.want) << c.K << c.hold;
    EXPECT_EQ(p.at(1, 1), 1.0f);
  }
}

class BaseMotionFiles : public gruv::testing::TempJobTest {};

TEST_F(BaseMotionFiles, ConstantAccelerationFromRestAndTheResultLines) {
  // Analytic history type 2 with P1 = 3, P2 = 0: a constant 3, amplitude 2.
  std::vector<float> v(10, 0.0f);
  v[1] = 3.0f;
  std::vector<std::int32_t> types{0, 2};
  HistoryView h;
  h.NUMLH = 1, h.NPTS = 5, h.IFUNC = 1, h.IFTYP = types.data(), h.HVAL = v.data(), h.HTIME = v.data();
  const std::int32_t dir[2] = {1, 2}, lh[2] = {1, 1};
  const float amp[2] = {2.0f, 1.0f};
  BaseRecords r{2, dir, lh, amp};
  fio::open(BASE_DIS_UNIT, "..\\BaseDIS.dat");
  fio::open(BASE_VEL_UNIT, "..\\BaseVEL.dat");
  fio::open(BASE_ACC_UNIT, "..\\BaseACC.dat");
  BaseMotion b;
  const float hstep = 0.5f, a = 6.0f;
  SETBACCL(b, h, r, 0.5f, hstep);
  EXPECT_FLOAT_EQ(b.VBASE[0], 0.5f * hstep * a);
  EXPECT_FLOAT_EQ(b.DBASE[0], hstep * hstep * a / 6.0f);
  EXPECT_FLOAT_EQ(b.ABASE[1], 3.0f);
  SETBACCL(b, h, r, 1.0f, hstep);
  EXPECT_FLOAT_EQ(b.VBASE[0], 0.5f * hstep * a + hstep * a);
  EXPECT_FLOAT_EQ(b.DBASE[0], hstep * hstep * a / 6.0f + hstep * (0.5f * hstep * a) + hstep * hstep * a / 2.0f);
  fio::close_all();
  // (1X,ES13.6,2X,ES13.6): time and the X-direction value.
  EXPECT_EQ(read(parent / "BaseVEL.dat"), "  5.000000E-01   1.500000E+00\n  1.000000E+00   4.500000E+00\n");
  EXPECT_EQ(read(parent / "BaseACC.dat"), "  5.000000E-01   6.000000E+00\n  1.000000E+00   6.000000E+00\n");
  EXPECT_EQ(read(parent / "BaseDIS.dat"), "  5.000000E-01   2.500000E-01\n  1.000000E+00   1.750000E+00\n");
  // COMBACCL sets the skeleton equations only: node 1 columns 1-3 are
  // equations 1-3, column 4 (fluid) equation 4.
  std::vector<std::int32_t> nodcod(12, 0);
  nodcod[0] = 1, nodcod[1] = 2, nodcod[2] = 3, nodcod[3] = 4;
  std::vector<float> rr{9, 9, 9, 9}, xm{2, 2, 2, 2};
  COMBACCL(b, nodcod.data(), rr.data(), nullptr, xm.data(), nullptr, 1, 0);
  EXPECT_EQ(rr, (std::vector<float>{-12, -6, 0, 9}));
}

class Update : public gruv::testing::TempJobTest {};

TEST_F(Update, LinkedNodesUpdateTheirSharedEquationOnceAndCoordinatesFollow) {
  runctl::Gruv3D s;
  s.run.NUMNP = 2, s.run.NEQ = 2;
  s.NODINT.assign(24, 0);
  s.NODINT[0] = 1, s.NODINT[1] = 1;  // both nodes share equation 1 in column 1
  s.NODINT[2] = 2;                   // node 1 column 2
  s.NODINT[3] = -2;                  // node 2 column 2: held, not updated
  s.ptr.NODCOD = 1;
  s.NODREA.assign(6, 1.0f);
  s.ptr.X = 1, s.ptr.Y = 3, s.ptr.Z = 5;
  std::vector<float> ui{0.5f, 0.25f}, u{1, 1}, v{0, 0}, a{0, 0}, old{0.1f, 0.2f};
  UpdateVectors uv{ui.data(), u.data(), v.data(), a.data(), old.data()};
  float velmon = 0;
  UPDISP(s, uv, 2, 0.5f, 1, velmon);
  EXPECT_FLOAT_EQ(u[0], 1.5f);  // once, not twice
  EXPECT_FLOAT_EQ(v[0], (0.5f + 0.1f) / 1.0f);
  EXPECT_FLOAT_EQ(a[0], (0.5f - 0.1f) / 0.25f);
  EXPECT_FLOAT_EQ(old[0], 0.5f);
  EXPECT_FLOAT_EQ(s.x(1), 1.5f);
  EXPECT_FLOAT_EQ(s.x(2), 1.5f);
  EXPECT_FLOAT_EQ(s.y(1), 1.25f);
  EXPECT_FLOAT_EQ(s.y(2), 1.0f);  // a held equation moves nothing

  // CONVCK: ratio exactly TOLER converges; ITMAX 1 and a zero U never do;
  // ICNVOP -1 waits for the third iteration.
  double ratio = 0;
  const float uu[2] = {3, 4}, di[2] = {0.03f, 0.04f}, zero[2] = {0, 0};
  EXPECT_EQ(CONVCK(s.dbg, s.run.IOPTDB, 2, di, nullptr, uu, nullptr, 1, 5, 0.01f, 1, ratio), 1);
  EXPECT_EQ(CONVCK(s.dbg, s.run.IOPTDB, 2, di, nullptr, uu, nullptr, 1, 1, 0.01f, 1, ratio), 0);
  EXPECT_EQ(CONVCK(s.dbg, s.run.IOPTDB, 2, di, nullptr, zero, nullptr, 3, 5, 0.01f, 1, ratio), 0);
  EXPECT_EQ(CONVCK(s.dbg, s.run.IOPTDB, 2, di, nullptr, uu, nullptr, 2, 5, 0.01f, -1, ratio), 0);
  EXPECT_EQ(CONVCK(s.dbg, s.run.IOPTDB, 2, di, nullptr, uu, nullptr, 3, 5, 0.01f, -1, ratio), 1);
}

}  // namespace
}  // namespace solver::procedure
