// The material entries of classes 5 and 6: the fatal stops with their files,
// the per-set refusals, the returned matrix against central differences,
// rotation invariance and the shear scaling of the matrix.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/platform/platform.h"
#include "solver/core/advanced/property_checks.h"
#include "solver/core/advanced/shared_terms.h"
#include "solver/core/advanced/tests/model_fixture.h"
#include "solver/core/material/material.h"

namespace adv_test {
namespace {

using namespace solver::advanced;
using EntryMatrix = PointTest;

class EntryStop : public gruv::testing::TempJobTest {
 protected:
  // Runs fn with the console captured; returns the stop code.
  int run(const std::function<void()>& fn) {
    ConsoleCapture con;
    const int code = stop_code(fn);
    console = con.text();
    return code;
  }
  // The files a fatal stop with the one line `line` leaves.
  void expect_stop_files(const std::string& line) {
    EXPECT_EQ(read(job / "ERROR.TMP"), line + "\n");
    std::string padded = line;
    padded.resize(60, ' ');
    EXPECT_EQ(read(job / "MESSAGE.INP"), fio::liwrite(1) + "\n" + padded + "\n");
    EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
    EXPECT_NE(console.find(line + "\n"), std::string::npos);
    EXPECT_NE(console.find(" PROGRAM IS TERMINATED DUE TO ERROR \n"), std::string::npos);
  }
  std::string console;
};

TEST_F(EntryStop, NonuniqueCornerOfClass5) {
  // Without stiffness the corner matrix is zero at a point held on both surfaces.
  auto props = class5_props();
  props[37] = 0.0f;  // AKE
  std::vector<float> s(18, 0.0f);
  s[0] = -200;
  s[1] = s[2] = -100;
  s[8] = 200;
  s[11] = 1.0f;
  s[17] = 3.0f;
  float D[36];
  const float d[6] = {-1e-4f, 0, 0, 0, 0, 0};
  EXPECT_EQ(run([&] { MTPK5(s.data(), d, D, 1, props.data(), 6, 1.0f, 1.0f, 18); }), 1);
  expect_stop_files(" STOP CALCULATION - NONUNIQUE MODE IN CALEUP ");
  EXPECT_EQ(std::string(" STOP CALCULATION - NONUNIQUE MODE IN CALEUP ").size(), 45u);
}

TEST_F(EntryStop, NonuniqueCornerOfClass6) {
  // At the peak of the expansive work the expansive hardening is zero; without
  // stiffness that diagonal term of the corner matrix is zero.
  auto props = class6_props();
  props[37] = 0.0f;  // AKE
  props[94] = 0.0f;  // EKMIN
  std::vector<float> s(13, 0.0f);
  s[0] = -300;
  s[1] = s[2] = -100;
  s[8] = 300;
  s[11] = 1e-6f;  // a small cap: FC > 0
  s[12] = 1.0f;   // FPH = AETA1 <= FPS
  float D[36];
  const float d[6] = {-1e-4f, 0, 0, 0, 0, 0};
  EXPECT_EQ(run([&] { MTPK6(s.data(), d, D, 1, 1, props.data(), 6, 1.0f, 1.0f, 13); }), 1);
  expect_stop_files(" STOP CALCULATION - NONUNIQUE MODE IN ZCALECP ");
  EXPECT_EQ(std::string(" STOP CALCULATION - NONUNIQUE MODE IN ZCALECP ").size(), 46u);
}

TEST_F(EntryStop, NonFiniteStateEndsTheRunInsteadOfReturningIt) {
  const float nan = std::nanf("");
  const float d[6] = {nan, 0, 0, 0, 0, 0};
  float D[36];
  {
    auto props = class5_props();
    std::vector<float> s(18, 0.0f);
    s[0] = s[1] = s[2] = -100;
    EXPECT_EQ(run([&] { MTPK5(s.data(), d, D, 0, props.data(), 6, 1.0f, 1.0f, 18); }), -1);  // set-up: no strain
    EXPECT_EQ(run([&] { MTPK5(s.data(), d, D, 1, props.data(), 6, 1.0f, 1.0f, 18); }), 1);
    expect_stop_files(" STOP CALCULATION - NON-FINITE STATE IN MTPK5 ");
  }
  fio::close_all();
  std::filesystem::remove(job / "ERROR.TMP");
  {
    auto props = class6_props();
    std::vector<float> s(13, 0.0f);
    s[0] = s[1] = s[2] = -100;
    EXPECT_EQ(run([&] { MTPK6(s.data(), d, D, 0, 1, props.data(), 6, 1.0f, 1.0f, 13); }), 1);
    expect_stop_files(" STOP CALCULATION - NON-FINITE STATE IN MTPK6 ");
  }
}

TEST(PropertyChecks, EachRefusalNamesItsWord) {
  struct Case {
    int cls, word;
    float value;
    int refused;  // 0: accepted
  };
  const Case cases[] = {
      {5, 31, 0.5f, 31},  {5, 32, 0.0f, 32},   {5, 34, 3e9f, 34},  {5, 37, 0.0f, 37},  {5, 38, -1.0f, 38},
      {5, 40, 0.5f, 40},  {5, 41, 0.9f, 41},   {5, 41, 6.0f, 41},  {5, 41, 1.9f, 0},   {5, 42, 0.0f, 42},
      {5, 47, 0.0f, 47},  {5, 57, 0.0f, 57},   {5, 59, 0.0f, 59},  {5, 63, 0.0f, 63},  {5, 37, NAN, 37},
      {6, 42, 5.0f, 42},  {6, 42, 1.5f, 0},    {6, 43, -1.0f, 43}, {6, 55, 1.0f, 55},  {6, 56, 0.0f, 56},
      {6, 57, 0.0f, 57},  {6, 58, 3.0f, 58},   {6, 58, 0.0f, 58},  {6, 58, -2.5f, 0},  {6, 58, -1.0f, 58},
      {6, 62, 3.0f, 62},  {6, 62, 0.5f, 62},   {6, 65, 0.0f, 65},  {6, 93, 0.0f, 93},  {6, 94, 0.1f, 94},
      {6, 94, 1.0f, 94},  {6, 96, -3e9f, 96},
  };
  for (const auto& c : cases) {
    auto p = c.cls == 5 ? class5_props() : class6_props();
    p[c.word - 1] = c.value;
    const auto r = c.cls == 5 ? class5_refusal(p.data(), 18) : class6_refusal(p.data(), 13);
    if (c.refused == 0)
      EXPECT_FALSE(r) << c.cls << " " << c.word;
    else
      EXPECT_TRUE(r && r->word == c.refused) << c.cls << " " << c.word << " " << c.value;
  }
  // Segment tables: WLIM of class 5 below the last segment, neighbouring
  // exponents of class 6, ascending abscissae of the tables.
  auto p5 = class5_props();
  p5[40] = 2;
  p5[42] = 1e-3f;
  p5[47] = 1.2f;
  p5[51] = 0.0f;
  EXPECT_EQ(class5_refusal(p5.data(), 18)->word, 52);
  auto p6 = class6_props();
  p6[41] = 2;
  p6[43] = 2e-3f;
  p6[47] = 1.2f;  // APH(2) = APH(1)
  EXPECT_EQ(class6_refusal(p6.data(), 13)->word, 48);
  p6 = class6_props();
  p6[57] = 1;   // IOPT1 table
  p6[68] = 3;   // NTAB
  p6[69] = 0;
  p6[70] = 50;
  p6[71] = 40;
  EXPECT_EQ(class6_refusal(p6.data(), 13)->word, 72);
  p6[68] = 6;
  EXPECT_EQ(class6_refusal(p6.data(), 13)->word, 69);
  p6 = class6_props();
  p6[61] = 1;  // IOPT2 table
  for (int i = 0; i < 4; ++i) p6[84 + i] = 10.0f * i;
  p6[86] = 5;
  EXPECT_EQ(class6_refusal(p6.data(), 13)->word, 87);
  EXPECT_EQ(class5_refusal(class5_props().data(), 17)->word, 0);
  EXPECT_EQ(class6_refusal(class6_props().data(), 12)->word, 0);
  EXPECT_FALSE(class5_refusal(class5_props().data(), 18));
  EXPECT_FALSE(class6_refusal(class6_props().data(), 13));
}

TEST_F(EntryStop, ReaderCheckNamesSetAndWord) {
  auto p = class5_props();
  p[40] = 7;
  EXPECT_EQ(run([&] { check_class5_set(p.data(), 3, 18); }), 1);
  expect_stop_files(" Material set    3, class 5: word  41 (NHSEG) invalid");
  fio::close_all();
  std::filesystem::remove(job / "ERROR.TMP");
  EXPECT_EQ(run([&] { check_class6_set(class6_props().data(), 12, 9); }), 1);
  expect_stop_files(" Material set   12, class 6: NSTRES     9 below 13");
}

// Central differences of the returned stress in the increment against the
// returned matrix, from a saved point state; every call must take path `code`.
double difference_error(ConsoleCapture& con, MaterialPoint& pt, const Vec6& d0, float h, int code) {
  const size_t before = con.paths().size();
  const auto saved = pt.save();
  pt.call(d0);
  float D[36];
  for (int i = 0; i < 36; ++i) D[i] = pt.dmat()[i];
  double worst = 0, scale = 0;
  for (float v : D) scale = std::max(scale, double(std::fabs(v)));
  for (int j = 0; j < 6; ++j) {
    Vec6 dp = d0, dm = d0;
    dp[j] += h;
    dm[j] -= h;
    pt.restore(saved);
    pt.call(dp);
    const Vec6 sp = pt.stress();
    pt.restore(saved);
    pt.call(dm);
    const Vec6 sm = pt.stress();
    for (int i = 0; i < 6; ++i)
      worst = std::max(worst, std::fabs((double(sp[i]) - sm[i]) / (2.0 * h) - D[j * 6 + i]));
  }
  pt.restore(saved);
  const auto paths = con.paths();
  EXPECT_EQ(paths.size(), before + 13);
  for (size_t k = before; k < paths.size(); ++k) EXPECT_EQ(paths[k], code);
  return worst / scale;
}

TEST_F(EntryMatrix, CentralDifferencesOfTheStressAreTheReturnedMatrix) {
  ConsoleCapture con;
  const Vec6 shear = {-1e-4f, 2e-5f, 3e-5f, 1e-5f, -5e-6f, 8e-6f};
  {
    // Class 5 without drift correction: elastic and on the yield surface exactly.
    auto props = class5_props();
    props[34] = 1;  // NODRFT
    props[67] = 400;
    MaterialPoint oc(entry5(), props, 18);
    oc.setup(iso(100));
    EXPECT_LT(difference_error(con, oc, shear, 2e-5f, 11), 1e-3);
    props[67] = 100;
    MaterialPoint nc(entry5(), props, 18);
    nc.setup(iso(100));
    EXPECT_LT(difference_error(con, nc, shear, 2e-5f, 32), 1e-3);
    // On the failure surface, far inside the yield surface, the drift
    // correction still runs: equal to first order in the increment.
    props[67] = 3000;
    MaterialPoint f(entry5(), props, 18);
    f.setup(iso(100));
    gruv::testing::drained_triaxial(f, std::vector<float>(100, -1e-4f));
    ASSERT_EQ(f.sigip()[17], 2.0f);
    EXPECT_LT(difference_error(con, f, {-1e-5f, 5e-6f, 5e-6f, 1e-6f, 0, 0}, 2e-6f, 22), 1e-2);
  }
  {
    // Class 6 without drift correction: on the cap, at the corner, elastic.
    auto props = class6_props();
    props[34] = 1;
    MaterialPoint cap(entry6(), props, 13);
    cap.setup(iso(100));
    EXPECT_LT(difference_error(con, cap, {-1e-4f, -1e-4f, -1e-4f, 0, 0, 0}, 2e-5f, 22), 1e-3);
    MaterialPoint corner(entry6(), props, 13);
    corner.setup(iso(100));
    const Vec6 mixed = {-1e-4f, -2e-5f, -2e-5f, 2e-5f, 0, 0};
    for (int i = 0; i < 200 && con.paths().back() != 44; ++i) corner.step(mixed);
    ASSERT_EQ(con.paths().back(), 44);
    EXPECT_LT(difference_error(con, corner, mixed, 2e-5f, 44), 1e-3);
    // Sheared with drift correction, then unloaded inside both surfaces
    // without the rescaling (which near the peak shortens the unloading step).
    props[34] = 0;
    props[33] = 1;  // NOSCAL
    MaterialPoint el(entry6(), props, 13);
    el.setup(iso(100));
    gruv::testing::drained_triaxial(el, std::vector<float>(100, -1e-4f));
    gruv::testing::drained_triaxial(el, std::vector<float>(5, 2e-5f));
    el.props()[34] = 1;
    EXPECT_LT(difference_error(con, el, {1e-5f, -2e-6f, -2e-6f, 0, 0, 0}, 2e-6f, 11), 1e-3);
  }
}

// 6-vectors to tensors and back (strains with engineering shear).
using Mat3 = std::array<std::array<double, 3>, 3>;
Mat3 tensor(const Vec6& v, double shear) {
  return {{{v[0], shear * v[3], shear * v[5]}, {shear * v[3], v[1], shear * v[4]}, {shear * v[5], shear * v[4], v[2]}}};
}
Vec6 vec(const Mat3& t, double shear) {
  return {float(t[0][0]), float(t[1][1]), float(t[2][2]), float(t[0][1] / shear), float(t[1][2] / shear),
          float(t[2][0] / shear)};
}
Mat3 rotate(const Mat3& R, const Mat3& T) {
  Mat3 out{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) out[i][j] += R[i][k] * T[k][l] * R[j][l];
  return out;
}

TEST_F(EntryMatrix, RotatedStartAndIncrementGiveRotatedResults) {
  ConsoleCapture con;
  const double a = 0.7, b = -0.4;
  const Mat3 Rz = {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}};
  const Mat3 Rx = {{{1, 0, 0}, {0, std::cos(b), -std::sin(b)}, {0, std::sin(b), std::cos(b)}}};
  Mat3 R{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) R[i][j] += Rz[i][k] * Rx[k][j];
  const Vec6 s0 = {-120, -100, -90, 8, -5, 3};
  const Vec6 d = {-2e-4f, 5e-5f, 4e-5f, 3e-5f, -2e-5f, 1e-5f};
  const Vec6 s0r = vec(rotate(R, tensor(s0, 1)), 1), dr = vec(rotate(R, tensor(d, 0.5)), 0.5);
  for (int cls : {5, 6}) {
    MaterialPoint p1(cls == 5 ? entry5() : entry6(), cls == 5 ? class5_props() : class6_props(), 18);
    MaterialPoint p2(cls == 5 ? entry5() : entry6(), cls == 5 ? class5_props() : class6_props(), 18);
    p1.setup(s0);
    p2.setup(s0r);
    for (int k = 0; k < 10; ++k) {
      p1.step(d);
      p2.step(dr);
    }
    const Vec6 want = vec(rotate(R, tensor(p1.stress(), 1)), 1);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(p2.stress()[i], want[i], 2e-4 * 120) << cls << " " << i;
    for (int w : {8, 9, 11, 12}) EXPECT_NEAR(p2.sigip()[w], p1.sigip()[w], 1e-4 * std::fabs(p1.sigip()[w]) + 1e-12);
  }
}

TEST_F(EntryMatrix, ShearRowsAndColumnsCarryTheCurveFactor) {
  ConsoleCapture con;
  auto props = class5_props();
  for (int n : {6, 4}) {
    std::vector<float> s(18, 0.0f);
    s[0] = s[1] = s[2] = -100;
    float D1[36], D2[36];
    auto s2 = s;
    MTPK5(s.data(), std::array<float, 6>{}.data(), D1, 0, props.data(), n, 1.0f, 1.0f, 18);
    MTPK5(s2.data(), std::array<float, 6>{}.data(), D2, 0, props.data(), n, 2.0f, 1.0f, 18);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const float f = (i >= 3 ? 2.0f : 1.0f) * (j >= 3 ? 2.0f : 1.0f);
        EXPECT_NEAR(D2[j * n + i], f * D1[j * n + i], 1e-6f * std::fabs(D2[0])) << n << " " << i << j;
      }
    // Word 8: the bulk modulus E / (3 (1 - 2 nu)) of the set-up matrix.
    EXPECT_NEAR(s[7], (D1[0] + 2 * D1[1]) / 3.0f, 1e-5f * s[7]);
  }
}

TEST_F(EntryMatrix, TheMaterialEntryDispatchesClassesFiveAndSix) {
  ConsoleCapture con;
  for (int cls : {5, 6}) {
    const auto props = cls == 5 ? class5_props() : class6_props();
    std::vector<float> a(18, 0.0f), b;
    a[0] = -120;
    a[1] = a[2] = -100;
    const float d[6] = {-1e-4f, 2e-5f, 1e-5f, 1e-5f, 0, 0};
    float wrk[6] = {}, Da[36], Db[36];
    const solver::material::MaterialStep st;
    solver::material::SKMODL(a.data(), d, Da, 0, 1, props.data(), 6, wrk, 18, st);
    b = a;
    solver::material::SKMODL(a.data(), d, Da, 1, 1, props.data(), 6, wrk, 18, st);
    if (cls == 5)
      MTPK5(b.data(), d, Db, 1, props.data(), 6, 1.0f, 1.0f, 18);
    else
      MTPK6(b.data(), d, Db, 1, 1, props.data(), 6, 1.0f, 1.0f, 18);
    EXPECT_EQ(a, b) << cls;
    for (int i = 0; i < 36; ++i) EXPECT_EQ(Da[i], Db[i]) << cls;
  }
}

}  // namespace
}  // namespace adv_test
