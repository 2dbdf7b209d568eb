// The PX result printers: the safety factor against closed forms; SPRINT,
// PTHSTR, DPRINT and PTHDIS on record streams built here (element records on
// T9.TMP, states on T11.TMP, the state words set by number), their lines
// byte for byte; and the truss chain and the no-data deck run in process
// with every result file equal to the deck's solver_expected folder
// (written from the closed forms by tools/px-result-files).
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/plane_law/yield_criterion.h"
#include "solver/px/input/control_input.h"
#include "solver/px/output/result_print.h"
#include "solver/px/procedure/element_passes.h"
#include "solver/px/procedure/solve.h"
#include "solver/px/runctl/records.h"
#include "solver/px/tests/px_job.h"
#include "tests/support/text_lines.h"

namespace solver::px::testing {

using plane_law::fill_curmat;
using plane_law::INVRS;
using plane_law::meridian_k;
namespace {

using gruv::testing::lines_of;

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks";
const char* const kResultFiles[] = {"CONTSS.DAT", "CONTSSN.DAT", "BEAMSF.DAT", "T6.DAT",   "BEAMSS.DAT", "RBARSS.DAT",
                                    "TRUSS.DAT",  "T66.DAT",     "DISPLT.DAT", "THSTR.DAT", "THDIS.DAT"};

// ---- the safety factor ----

// Material words 1 to 10 of the pre-processor's models (friction angle in
// radians by 3.1416 / 180): 2 von Mises with the strength sy, 3 the cone
// with phi, c and K.
std::array<float, 11> von_mises(float sy) { return {1.0e5f, 0.3f, 0.0f, 0.0f, 0.0f, sy - 1.0f, 1.0f}; }
std::array<float, 11> cone(float phi_deg, float c, float k) {
  const double phi = phi_deg * 3.1416 / 180.0, s = std::sin(phi);
  return {1.0e5f, 0.3f, 1.0f, 1000.0f, static_cast<float>(6 * s / (3 - s)),
          static_cast<float>(6 * c * std::cos(phi) / (3 - s) - 1000.0), k};
}

// Sxx 0, Syy -100, Szz -30 (tension positive) as the compression-positive
// SIGF: p = 43.33, q = sqrt(7900) = 88.88; under the cone (30 degrees, c 50,
// K 1) the strength is 1000 + 1.2 p - 896.08 = 155.92.
TEST(PxSafetyFactor, ClosedForms) {
  struct Case {
    const char* name;
    std::int32_t nmage;
    std::array<float, 11> row;
    std::array<double, 4> sigf;
    double tlim;
    float fs;
  };
  const std::array<double, 4> s = {0, 100, 0, 30};
  std::array<float, 11> elastic = cone(30, 50, 1);
  elastic[2] = -1.0f;
  std::array<float, 11> parabolic = {1.0e5f, 0.3f, 0.5f, 10000.0f, 100.0f, 0.0f, 1.0f};
  // The cone with K 0.8 on its two meridians and at the Lode angle 0: the
  // strength (A + B p + C) G / q with G 1 on the compressive meridian (one
  // larger compression), K on the tensile one (two equal larger), and at
  // theta 0 G = (b w + a sqrt 3) / (3 a + b^2), a = 1 - K^2, b = 2K - 1,
  // w = sqrt(3 a + 5K^2 - 4K): sqrt(3) / 2 for K 0.8.
  const std::array<float, 11> eccentric = cone(30, 50, 0.8f);
  const auto strength = [&](double p, double q, double g) {
    return static_cast<float>((eccentric[3] + eccentric[4] * p + eccentric[5]) * g / q);
  };
  std::array<float, 11> other = {1.0e5f, 0.3f, 0.25f, 10000.0f, 100.0f, 300.0f, 1.0f};
  const Case cases[] = {
      {"cone", 1, cone(30, 50, 1), s, 0.0, 155.92f / 88.882f},
      {"von Mises 200", 3, von_mises(200), s, 0.0, 200.0f / 88.882f},
      {"NMAGE 0", 0, cone(30, 50, 1), s, 0.0, 10.0f},
      {"NMAGE 2", 2, cone(30, 50, 1), s, 0.0, 10.0f},
      {"elastic row", 1, elastic, s, 0.0, 10.0f},
      {"mean stress below the tension limit", 1, cone(30, 50, 1), s, 50.0, 1.0f},
      {"mean stress at the tension limit", 1, cone(30, 50, 1), {10, 10, 0, 10}, 10.0, 1.0f},
      {"q 0", 1, cone(30, 50, 1), {50, 50, 0, 50}, 0.0, 10.0f},
      {"ratio above 10", 1, von_mises(2000), s, 0.0, 10.0f},
      {"ratio below 1", 1, von_mises(50), s, 0.0, 1.0f},
      {"parabolic, p > 0", 1, parabolic, s, 0.0, static_cast<float>(std::sqrt(10000 + 100 * 130.0 / 3) / 88.882)},
      {"parabolic, p <= 0: sqrt(A)", 1, parabolic, {0, -60, 0, 0}, -100.0, 100.0f / 60.0f},
      {"other switch: k 0", 1, other, s, 0.0, 300.0f / 88.882f},
      {"K 0.8, compressive meridian", 1, eccentric, {30, 100, 0, 30}, 0.0, strength(160.0 / 3, 70, 1)},
      {"K 0.8, tensile meridian", 1, eccentric, {100, 30, 0, 100}, 0.0, strength(230.0 / 3, 70, 0.8)},
      {"K 0.8, Lode angle 0", 1, eccentric, {100, 0, 0, 50}, 0.0, strength(50, std::sqrt(7500.0), std::sqrt(3.0) / 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CURMAT propd;
    float fs = -1;
    FACSAF(c.nmage, c.row.data(), c.sigf.data(), fs, c.tlim, propd);
    EXPECT_NEAR(fs, c.fs, 2e-4);
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(propd(n), static_cast<double>(c.row[static_cast<std::size_t>(n - 1)])) << n;
  }
  // The invariants the cone case stands on.
  CURMAT propd;
  fill_curmat(propd, cone(30, 50, 1).data(), 1.0);
  double p, q, g, theta;
  INVRS(s.data(), p, q, g, theta, propd);
  EXPECT_NEAR(p, 43.333, 1e-3);
  EXPECT_NEAR(q, 88.882, 1e-3);
  EXPECT_NEAR((meridian_k(propd, p) + propd(6)) * g, 155.92, 1e-2);
}

// ---- record streams ----

float word_value(int w) { return static_cast<float>(w); }

// A record stream of elements and the printers' view of a model: nodes,
// kinds, activity, equations, displacements.
class PxPrint : public gruv::testing::TempJobTest {
 protected:
  std::unique_ptr<GruvPX> s = std::make_unique<GruvPX>();
  std::vector<std::int32_t> ITYPE, NAC, NDAC, ID, JNMAP;
  std::vector<float> X, Y, U;
  SolveSlices z;

  void SetUp() override {
    TempJobTest::SetUp();
    fio::open(9, "T9.TMP", fio::Status::Replace, fio::Form::Unformatted);
    fio::open(11, "T11.TMP", fio::Status::Replace, fio::Form::Unformatted);
    const std::pair<int, const char*> units[] = {{1, "BEAMSF.DAT"},   {2, "BEAMSS.DAT"}, {3, "RBARSS.DAT"},
                                                 {4, "CONTSS.DAT"},   {6, "T6.DAT"},     {7, "DISPLT.DAT"},
                                                 {12, "TRUSS.DAT"},   {13, "THSTR.DAT"}, {14, "THDIS.DAT"},
                                                 {40, "CONTSSN.DAT"}, {66, "T66.DAT"}};
    for (const auto& [unit, name] : units) fio::open(unit, std::string("..\\") + name, fio::Status::Replace);
    s->iter.KSTEP = 2;  // P = 1
    SELINT(s->tab, 0, 1);  // beam stations at the ends and the middle (3 points)
  }

  void element(std::int32_t nel, int kind) {
    ITYPE.push_back(nel > 0 ? kind : -kind);
    NAC.push_back(0);
    NDAC.push_back(32000);
    ++s->ctrl.NUMEL;
    if (kind == 1) ++s->ctrl.NCONT;
    if (kind == 2) ++s->ctrl.NBEAM;
    if (kind == 3) ++s->ctrl.NTRUSS;
  }
  void continuum(const ELBUF& e, const std::array<float, 234>& cs) {
    write_record(9, e);
    fio::uwrite(11, fio::arr(cs.data(), cs.size()));
    element(e.NEL, 1);
  }
  void beam(const BEAMRC& b, const BEAMST& st) {
    write_record(9, b);
    write_record(11, st);
    element(b.NELB, 2);
  }
  void truss(const TRUSRC& t, std::int32_t status, float stress, float strain) {
    std::array<std::int32_t, 50> w{};
    w[0] = t.NELTR, w[1] = status;
    w[2] = std::bit_cast<std::int32_t>(stress), w[3] = std::bit_cast<std::int32_t>(strain);
    write_record(9, t);
    fio::uwrite(11, fio::arr(w.data(), w.size()));
    element(t.NELTR, 3);
  }
  // Nodes with x, y and their first three equation numbers.
  void nodes(const std::vector<std::array<float, 2>>& xy, const std::vector<std::array<std::int32_t, 3>>& eq) {
    const auto n = static_cast<std::int32_t>(xy.size());
    s->ctrl.NUMNP = s->ctrl.NUMNPP = n;
    X.clear(), Y.clear();
    ID.assign(static_cast<std::size_t>(n) * 5, 0);
    for (std::size_t k = 0; k < xy.size(); ++k) {
      X.push_back(xy[k][0]), Y.push_back(xy[k][1]);
      for (std::size_t l = 0; l < 3; ++l) ID[k + l * xy.size()] = eq[k][l];
    }
  }

  // The view of the model the printers take.
  const SolveSlices& view() {
    z.ITYPE = ITYPE, z.NAC = NAC, z.NDAC = NDAC, z.ID = ID, z.JNMAP = JNMAP, z.X = X, z.Y = Y, z.U = U;
    z.NUMEL = s->ctrl.NUMEL, z.NUMNP = s->ctrl.NUMNP, z.NEQ = static_cast<std::int32_t>(U.size());
    z.IJOINT = JNMAP.empty() ? 0 : 1;
    return z;
  }
  void print(void (*printer)(GruvPX&, const SolveSlices&)) { printer(*s, view()); }
  // A new job folder and an empty model, for a table of cases.
  void fresh() {
    TearDown();
    s = std::make_unique<GruvPX>();
    ITYPE.clear(), NAC.clear(), NDAC.clear(), ID.clear(), JNMAP.clear(), X.clear(), Y.clear(), U.clear();
    SetUp();
  }
  // A result file's lines once every unit is closed.
  std::vector<std::string> lines(const char* name) {
    fio::close_all();
    return lines_of(read(parent / name));
  }
  // The lines after the page head of an element file (its first `head` lines).
  std::vector<std::string> body(const char* name, std::size_t head) {
    auto l = lines(name);
    return {l.begin() + static_cast<std::ptrdiff_t>(std::min(head, l.size())), l.end()};
  }
};

// A continuum element with data: material row 1, the given orders.
ELBUF continuum_record(std::int32_t nel, std::int32_t nstpt, std::int32_t nint, float den = 20.0f) {
  ELBUF e{};
  e.NEL = nel, e.MATC = 1, e.NSTPT = nstpt, e.NINT = nint, e.DEN = den;
  return e;
}
// A state whose every word holds its own word number.
std::array<float, 234> numbered_state() {
  std::array<float, 234> cs{};
  for (int w = 1; w <= 234; ++w) cs[static_cast<std::size_t>(w - 1)] = word_value(w);
  return cs;
}

// The two lines of result point c from the state words that hold their
// numbers: the 9-word block at `block`, the strains after `strain` (F.S.
// 10.00 under NMAGE 0).
std::vector<std::string> numbered_point(int c, int block, int strain) {
  return {fio::iwrite("(7X,I2,F6.0,3X,4(E11.4,3X),F5.2)", c, word_value(block), word_value(block + 1),
                      word_value(block + 2), word_value(block + 3), word_value(block + 4), 10.0f),
          fio::iwrite("(18X,3(E11.4,3X))", word_value(strain + 1), word_value(strain + 2), word_value(strain + 3))};
}

const std::vector<std::string> kContinuumHead = {
    "\f",
    "",
    "  Stress/strain in continuum element",
    "  At load step =        12.",
    "",
    "",
    "",
    " Elem Point Yield     Sxx            Syy            Sxy            Szz     F.S.",
    "  No   No   Flag      Exx            Eyy            Exy",
    ""};

// Stress-point orders 2 (four point pairs), 1 (one) and 0 with NINT 3
// (nine): the points walk a outer, b inner through the 9-word blocks of
// words 2-82 and the strains of words 83-118; every element prints its four
// corners from words 183-234; the header shows the step in F10.0.
TEST_F(PxPrint, ContinuumLinesByStressPointOrder) {
  continuum(continuum_record(1, 2, 2), numbered_state());
  continuum(continuum_record(2, 1, 3), numbered_state());
  continuum(continuum_record(3, 0, 3), numbered_state());
  s->iter.KSTEP = 13;
  print(SPRINT);
  const auto points = [](int n) {
    std::vector<std::string> v;
    int c = 0;
    for (int a = 1; a <= n; ++a)
      for (int b = 1; b <= n; ++b)
        for (const auto& l : numbered_point(++c, 2 + 27 * (a - 1) + 9 * (b - 1), 82 + 12 * (a - 1) + 4 * (b - 1)))
          v.push_back(l);
    return v;
  };
  std::vector<std::string> corners;
  for (int k = 1; k <= 4; ++k)
    for (const auto& l : numbered_point(k, 183 + 9 * (k - 1), 218 + 4 * (k - 1))) corners.push_back(l);
  std::vector<std::string> want_ss = kContinuumHead, want_ssn = kContinuumHead;
  for (const int nel : {1, 2, 3}) {
    want_ss.push_back(fio::iwrite("(I5)", nel));
    for (const auto& l : points(nel == 1 ? 2 : nel == 2 ? 1 : 3)) want_ss.push_back(l);
    want_ssn.push_back(fio::iwrite("(I5)", nel));
    want_ssn.insert(want_ssn.end(), corners.begin(), corners.end());
  }
  EXPECT_EQ(lines("CONTSS.DAT"), want_ss);
  EXPECT_EQ(lines("CONTSSN.DAT"), want_ssn);
  // One pair as written, the third point of element 1: block (2, 1).
  EXPECT_EQ(want_ss[kContinuumHead.size() + 5],
            "        3   29.    0.3000E+02    0.3100E+02    0.3200E+02    0.3300E+02   10.00");
  EXPECT_EQ(want_ss[kContinuumHead.size() + 6], "                   0.9500E+02    0.9600E+02    0.9700E+02");
  // Nothing else is written by a continuum-only model.
  for (const char* f : {"BEAMSF.DAT", "T6.DAT", "TRUSS.DAT", "T66.DAT"}) EXPECT_EQ(read(parent / f), "") << f;
}

// The safety factor from the stored stresses (tension positive) with the
// pore pressure on the normal components: the cone (30 degrees, c 50) at
// SIGF (0, 100, 0, 30) gives 1.75 at the point; at the corners a tensile
// strength of -50 (limit 50 above p) gives 1.00, a shear of 20 (not
// touched by the pore pressure) 155.92 / sqrt(7900 + 1200) = 1.63, a
// hydrostatic state 10.00, a zero state (p at the limit 0) 1.00.
TEST_F(PxPrint, SafetyFactorFromTheStoredStresses) {
  const auto cone_row = cone(30, 50, 1);
  for (int v = 1; v <= 11; ++v) s->tab.PMAT(v, 1) = cone_row[static_cast<std::size_t>(v - 1)];
  s->step.NMAGE = 1;
  std::array<float, 234> cs{};
  const auto block = [&](int w, std::array<float, 4> sig, float tstr, float ppore) {
    for (int j = 0; j < 4; ++j) cs[static_cast<std::size_t>(w + j)] = sig[static_cast<std::size_t>(j)];
    cs[static_cast<std::size_t>(w + 4)] = tstr;
    cs[static_cast<std::size_t>(w + 7)] = ppore;
  };
  block(2, {20, -80, 0, -10}, 0, 20);
  block(183, {20, -80, 0, -10}, -50, 20);
  block(192, {20, -80, 20, -10}, 0, 20);
  block(201, {-40, -40, 0, -40}, 0, 0);
  continuum(continuum_record(1, 1, 2), cs);
  print(SPRINT);
  const auto fs = [](const std::string& line) { return line.substr(line.size() - 5); };
  const auto ss = body("CONTSS.DAT", kContinuumHead.size() + 1);
  ASSERT_EQ(ss.size(), 2u);
  EXPECT_EQ(ss[0], "        1    0.    0.2000E+02   -0.8000E+02    0.0000E+00   -0.1000E+02    1.75");
  const auto ssn = body("CONTSSN.DAT", kContinuumHead.size() + 1);
  ASSERT_EQ(ssn.size(), 8u);
  EXPECT_EQ(fs(ssn[0]), " 1.00");
  EXPECT_EQ(fs(ssn[2]), " 1.63");
  EXPECT_EQ(fs(ssn[4]), "10.00");
  EXPECT_EQ(fs(ssn[6]), " 1.00");
}

// With activity records (IACTIV 1) an element born at step 3 and removed at
// step 7 prints blank pairs at print steps 2 and 7, values at 3 and 6; an
// element without data prints NSTLST x NSTLST blank pairs whatever its
// steps, and four blank corner pairs.
TEST_F(PxPrint, InactiveElementsPrintBlankPairs) {
  s->step.IACTIV = 1;
  s->tab.NSTLST = 2;
  continuum(continuum_record(1, 1, 1), numbered_state());
  continuum(continuum_record(-2, 0, 0), std::array<float, 234>{});
  NAC = {3, 0}, NDAC = {7, 0};
  for (const int p : {2, 3, 6, 7}) {
    s->iter.KSTEP = p + 1;
    for (const int unit : {9, 11}) fio::rewind(unit);
    print(SPRINT);
  }
  const auto ss = lines("CONTSS.DAT");
  const auto ssn = lines("CONTSSN.DAT");
  const std::string blank = "   ";
  // Per page: the head, element 1 (its number and a pair), element 2 (its
  // number and 4 pairs).
  const std::size_t page = kContinuumHead.size() + 3 + 9;
  ASSERT_EQ(ss.size(), 4 * page);
  for (int k = 0; k < 4; ++k) {
    const std::size_t at = static_cast<std::size_t>(k) * page + kContinuumHead.size();
    const bool on = k == 1 || k == 2;
    EXPECT_EQ(ss[at], "    1");
    EXPECT_EQ(ss[at + 1] == blank, !on) << k;
    EXPECT_EQ(ss[at + 1], on ? numbered_point(1, 2, 82)[0] : blank) << k;
    EXPECT_EQ(ss[at + 3], "    2");
    for (std::size_t l = at + 4; l < at + 12; ++l) EXPECT_EQ(ss[l], blank) << k;
    const std::size_t atn = static_cast<std::size_t>(k) * (kContinuumHead.size() + 18) + kContinuumHead.size();
    EXPECT_EQ(ssn[atn + 1] == blank, !on) << k;
    EXPECT_EQ(ssn[atn + 9], "    2");
    for (std::size_t l = atn + 10; l < atn + 18; ++l) EXPECT_EQ(ssn[l], blank) << k;
  }
}

// Joint lines only for a negative unit weight with a joint row (value 1 of
// 2.0 or 3.0): kind 2 prints words 8, 9 under Syy, Sxy and 84, 83 under
// Eyy, Exy, kind 3 word 8 and word 83, at every point and corner with F.S.
// 0.00; a soil row whose modulus is 2.0 prints its stresses.
TEST_F(PxPrint, JointLinesByKind) {
  struct Case {
    const char* name;
    float modulus, den;
    std::vector<std::string> pair;
  };
  const Case cases[] = {
      {"joint kind 2",
       2.0f,
       -1.0f,
       {"        1    0.    0.0000E+00    0.8000E+01    0.9000E+01    0.0000E+00    0.00",
        "                   0.0000E+00    0.8400E+02    0.8300E+02"}},
      {"joint kind 3",
       3.0f,
       -2.0f,
       {"        1    0.    0.0000E+00    0.8000E+01    0.0000E+00    0.0000E+00    0.00",
        "                   0.0000E+00    0.8300E+02    0.0000E+00"}},
      {"soil with E 2.0", 2.0f, 20.0f, numbered_point(1, 2, 82)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    s->tab.PMAT(1, 1) = c.modulus;
    continuum(continuum_record(1, 2, 2, c.den), numbered_state());
    print(SPRINT);
    const auto ss = body("CONTSS.DAT", kContinuumHead.size() + 1);
    const auto ssn = body("CONTSSN.DAT", kContinuumHead.size() + 1);
    ASSERT_EQ(ss.size(), 8u);
    ASSERT_EQ(ssn.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(ss.begin(), ss.begin() + 2), c.pair);
    if (c.den < 0) {
      for (std::size_t k = 0; k < 8; ++k) {
        std::string want = c.pair[k % 2];
        if (k % 2 == 0) want.replace(7, 2, fio::iwrite("(I2)", static_cast<int>(k / 2 + 1)));
        EXPECT_EQ(ss[k], want) << k;
        EXPECT_EQ(ssn[k], want) << k;
      }
    }
  }
}

// KPRINT not 0: no printer touches a file.
TEST_F(PxPrint, NothingIsWrittenWhenKprintIsNotZero) {
  continuum(continuum_record(1, 1, 1), numbered_state());
  nodes({{0, 0}}, {{1, 0, 0}});
  U = {1.0f};
  s->step.NHPEL = s->step.NHPMT = 1;
  s->step.ITHS = {1}, s->step.ITHD = {1};
  s->iter.KPRINT = 1;
  for (auto* printer : {SPRINT, PTHSTR, DPRINT, PTHDIS}) print(printer);
  fio::close_all();
  for (const char* f : kResultFiles) EXPECT_EQ(fs::file_size(parent / f), 0u) << f;
}

// ---- beams ----

// A beam from (1, 2) along x, 4 long, 3 stations (SELINT family 1: the
// ends and the middle), one layer in zone 1 (depth 0.5 and fibres 3 and 4
// the extreme ones), two bars at -0.2 and 0.2 (bar set 1).
BEAMRC beam_record(std::int32_t nel, std::int32_t krelb = 0) {
  BEAMRC b{};
  b.NELB = nel, b.NODEB[0] = 1, b.NODEB[1] = 2, b.NBSETB = 1, b.NSTB = 3, b.KRELB = krelb;
  b.NLAYB[0] = 1, b.NLAYB[3] = 2;
  b.BLEN = 4.0f, b.DEPB[0] = 0.5f, b.COSB = 1.0f, b.SINB = 0.0f, b.XIB = 1.0f, b.YIB = 2.0f;
  b.XRB = b.YRB = 1.0e30f;
  return b;
}
// A state with value v of fibre f at station m of the main body and the
// bars, the section forces and the end forces numbered distinctly.
std::unique_ptr<BEAMST> beam_state() {
  auto st = std::make_unique<BEAMST>();
  for (int m = 1; m <= 5; ++m)
    for (int f = 1; f <= 50; ++f) {
      for (int v = 1; v <= 5; ++v) {
        st->FSB[(v - 1) + 5 * (f - 1) + 250 * (m - 1)] = static_cast<float>(100 * m + 10 * f + v);
        st->RSB[(v - 1) + 5 * (f - 1) + 250 * (m - 1)] = static_cast<float>(-(100 * m + 10 * f + v));
      }
      for (int v = 1; v <= 3; ++v) {
        st->FEB[(v - 1) + 3 * (f - 1) + 150 * (m - 1)] = static_cast<float>(100 * m + 10 * f + v) * 1e-4f;
        st->REB[(v - 1) + 3 * (f - 1) + 150 * (m - 1)] = static_cast<float>(100 * m + 10 * f + v) * -1e-4f;
      }
    }
  for (int m = 1; m <= 5; ++m)
    for (int v = 1; v <= 5; ++v) st->SFB[(v - 1) + 5 * (m - 1)] = static_cast<float>(10 * m + v);
  for (int k = 1; k <= 6; ++k) st->FELB[k - 1] = static_cast<float>(1000 * k);
  return st;
}

class PxBeamPrint : public PxPrint {
 protected:
  void SetUp() override {
    PxPrint::SetUp();
    s->ctrl.NBODY = s->ctrl.NRBAR = 1;
    s->tab.BARSET(1, 1) = -0.2f, s->tab.BARSET(3, 1) = 0.2f;
  }
  static std::string sf_line(int m, float x, float y, std::array<float, 3> f) {
    return fio::iwrite("(7X,I2,2X,2E10.3,3X,3(E11.4,4X))", m, x, y, f[0], f[1], f[2]);
  }
  // The section-force columns (moment, thrust, shear) of BEAMSF.DAT.
  std::vector<std::array<float, 3>> forces() {
    std::vector<std::array<float, 3>> v;
    for (const auto& l : body("BEAMSF.DAT", 8)) {
      const auto w = gruv::testing::words_of(l);
      if (w.size() == 6) v.push_back({std::stof(w[3]), std::stof(w[4]), std::stof(w[5])});
    }
    return v;
  }
};

// An active beam: BEAMSF.DAT and T6.DAT with the station points along the
// axis, the section forces, the reference point one unit below the axis
// (none given), the extreme fibre stresses, their strains in percent and
// the bar stresses; BEAMSS.DAT the extreme fibres at -H/2 and +H/2 with
// their plain strains; RBARSS.DAT the bars at their positions.
TEST_F(PxBeamPrint, BeamLinesOfAnActiveBeam) {
  beam(beam_record(1), *beam_state());
  print(SPRINT);
  const std::vector<std::string> head = {"\f", " Section forces in beam elements at load step =     1", "", "",
                                         " Elem Point     Coordinates          Bending      Thrust          Shear",
                                         "  No   No       x         y          Moment       ", ""};
  auto sf = lines("BEAMSF.DAT");
  std::vector<std::string> want = head;
  want.push_back("    1");
  for (int m = 1; m <= 3; ++m)
    want.push_back(sf_line(m, 1.0f + 2.0f * (m - 1), 2.0f, {10.0f * m + 1, 10.0f * m + 2, 10.0f * m + 3}));
  EXPECT_EQ(sf, want);
  EXPECT_EQ(want[8], "        1   0.100E+01 0.200E+01    0.1100E+02     0.1200E+02     0.1300E+02");
  const auto t6 = lines("T6.DAT");
  ASSERT_EQ(t6.size(), 10u + 1 + 9);
  EXPECT_EQ(t6[3], "  At load step =         1.");
  EXPECT_EQ(t6[0], "     ");
  EXPECT_EQ(t6[10], "    1");
  // Station 2 at x = 3: the point one unit below it; fibres 3 (bottom), 4 (top).
  EXPECT_EQ(t6[14], "   2   0.30000E+01 0.20000E+01   0.2100E+02   0.2200E+02   0.2300E+02   0.30000E+01 0.10000E+01");
  EXPECT_EQ(t6[15], fio::iwrite("(6(E11.4,1X))", 232.0f, 242.0f, 100.0f * 231e-4f, 100.0f * 241e-4f, -212.0f, -222.0f));
  EXPECT_EQ(t6[16], " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00");
  const auto ss = lines("BEAMSS.DAT");
  ASSERT_EQ(ss.size(), 7u + 1 + 12);
  EXPECT_EQ(ss[1], " Stress/strain in main-body of beam at load step =     1");
  EXPECT_EQ(ss[8], "        1   0.100E+01 0.175E+01  131.    0.1320E+03     0.1330E+03     0.1340E+03");
  EXPECT_EQ(ss[9], "                                         0.1310E-01     0.1320E-01");
  EXPECT_EQ(ss[10],
            fio::iwrite("(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))", 2, 1.0f, 2.25f, 141.0f, 142.0f, 143.0f, 144.0f));
  const auto rb = lines("RBARSS.DAT");
  ASSERT_EQ(rb.size(), 7u + 1 + 12);
  EXPECT_EQ(rb[1], " Stress/strain in reinforcing bar of beam at load step =     1");
  EXPECT_EQ(rb[8], "        1   0.100E+01 0.180E+01 -111.   -0.1120E+03    -0.1130E+03");
  EXPECT_EQ(rb[9], "                                        -0.1110E-01    -0.1120E-01");
  EXPECT_EQ(rb[18], fio::iwrite("(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))", 2, 5.0f, 2.2f, -321.0f, -322.0f, -323.0f));
}

// The release codes of the elastic formulation take the section forces
// from the end forces FELB: 3 the first and the last station, -12 only the
// shear at the last (-FELB(5)), and zero fibre values in BEAMSS.DAT; NSPTB
// 1 prints one station at mid-length; an inactive beam zero forces but its
// stored fibre values.
TEST_F(PxBeamPrint, EndForcesStationsAndInactiveBeams) {
  struct Case {
    const char* name;
    std::int32_t krelb, nsptb;
    bool active;
    std::vector<std::array<float, 3>> forces;
    bool fibres;
  };
  const Case cases[] = {
      {"KRELB 3", 3, 0, true, {{3000, -1000, -2000}, {0, 0, 0}, {-6000, 4000, 5000}}, false},
      {"KRELB -12", -12, 0, true, {{0, 0, 0}, {0, 0, 0}, {0, 0, -5000}}, false},
      {"KRELB 1", 1, 0, true, {{11, 12, 13}, {21, 22, 23}, {31, 32, 33}}, true},
      {"NSPTB 1", 0, 1, true, {{11, 12, 13}}, true},
      {"inactive", 0, 0, false, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh();
    s->step.NSPTB = c.nsptb;
    beam(beam_record(1, c.krelb), *beam_state());
    if (!c.active) s->step.IACTIV = 1, NAC = {5};
    print(SPRINT);
    EXPECT_EQ(forces(), c.forces);
    const auto sf = body("BEAMSF.DAT", 8);
    ASSERT_EQ(sf.size(), c.forces.size());
    if (c.nsptb == 1) {
      EXPECT_EQ(sf[0], sf_line(1, 3.0f, 2.0f, {11, 12, 13}));
    }
    const auto ss = body("BEAMSS.DAT", 8);
    ASSERT_EQ(ss.size(), 4 * c.forces.size());
    EXPECT_EQ(ss[0], fio::iwrite("(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))", 1, c.nsptb == 1 ? 3.0f : 1.0f, 1.75f,
                                 c.fibres ? 131.0f : 0.0f, c.fibres ? 132.0f : 0.0f, c.fibres ? 133.0f : 0.0f,
                                 c.fibres ? 134.0f : 0.0f));
    const auto t6 = body("T6.DAT", 11);
    EXPECT_EQ(t6[1] == " 0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00", !c.active);
  }
}

// A given reference point is printed on every T6.DAT line a; BARPB -1
// writes no RBARSS.DAT line, not even the element number.
TEST_F(PxBeamPrint, ReferencePointAndBarlessBeams) {
  BEAMRC b = beam_record(1);
  b.XRB = 5.0f, b.YRB = 6.0f;
  beam(b, *beam_state());
  BEAMRC nobar = beam_record(2);
  nobar.BARPB = -1.0f;
  beam(nobar, *beam_state());
  print(SPRINT);
  const auto t6 = body("T6.DAT", 10);
  ASSERT_EQ(t6.size(), 20u);
  for (const std::size_t k : {1u, 4u, 7u})
    EXPECT_EQ(t6[k].substr(t6[k].size() - 24), " 0.50000E+01 0.60000E+01") << k;
  EXPECT_EQ(t6[11].substr(t6[11].size() - 24), " 0.10000E+01 0.10000E+01");
  const auto rb = body("RBARSS.DAT", 7);
  ASSERT_EQ(rb.size(), 13u);
  EXPECT_EQ(rb[0], "    1");
}

// Formulation 3 (NBLT 3): T6.DAT line c holds the hoop force and moment,
// the extreme fibres' hoop stresses and the hoop bars' stresses, and
// RBARSS.DAT bars 3 and 4 after bars 1 and 2, both between the first hoop
// station (entry 3) and the last (entry NH + 2) by the relative position
// of the station: NH 0 all zero, NH 1 the first station's value
// everywhere, NH 3 a linear run (station 2 halfway), NH 8 as 6 (the beam
// pass evaluates six hoop stations).
TEST_F(PxBeamPrint, HoopValuesOfFormulationThree) {
  struct Case {
    float nh;
    int last;  // the entry of the last hoop station, 0 for none
  };
  for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{3, 5}, Case{8, 8}}) {
    SCOPED_TRACE(c.nh);
    fresh();
    s->step.NBLT = 3;
    s->tab.BARSET(5, 1) = 0.1f, s->tab.BARSET(7, 1) = -0.1f, s->tab.BARSET(10, 1) = c.nh;
    auto st = beam_state();
    // Hoop bar 3 (layer slot 3) and 4 (slot 4) at entry e: flag, stress, strain.
    for (int e = 3; e <= 10; ++e)
      for (int bar = 3; bar <= 4; ++bar) {
        const float k = static_cast<float>(bar - 2);
        st->RSB[3 + 5 * (e - 1) + 250 * (bar - 1)] = k * static_cast<float>(e);
        st->RSB[4 + 5 * (e - 1) + 250 * (bar - 1)] = -10.0f * k * static_cast<float>(e);
        st->REB[2 + 3 * (e - 1) + 150 * (bar - 1)] = 1.0e-4f * k * static_cast<float>(e);
      }
    beam(beam_record(1), *st);
    print(SPRINT);
    // The value of bar 3 (k 1) or 4 (k 2) at relative position r.
    const auto hoop = [&](float k, float unit, float r) {
      return c.last == 0 ? 0.0f : unit * k * ((1 - r) * 3.0f + r * static_cast<float>(c.last));
    };
    const auto t6 = body("T6.DAT", 11);
    ASSERT_EQ(t6.size(), 9u);
    const auto rb = body("RBARSS.DAT", 8);
    ASSERT_EQ(rb.size(), 3u * 8);
    for (int m = 1; m <= 3; ++m) {
      SCOPED_TRACE(m);
      const float r = 0.5f * static_cast<float>(m - 1), x = 1.0f + 2.0f * static_cast<float>(m - 1);
      EXPECT_EQ(t6[static_cast<std::size_t>(3 * m - 1)],
                fio::iwrite("(6(E11.4,1X))", 10.0f * m + 5, 10.0f * m + 4, 100.0f * m + 34, 100.0f * m + 44,
                            hoop(1, -10, r), hoop(2, -10, r)));
      const auto at = static_cast<std::size_t>(8 * (m - 1));
      EXPECT_EQ(rb[at], fio::iwrite("(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))", 1, x, 1.8f, -(100.0f * m + 11),
                                    -(100.0f * m + 12), -(100.0f * m + 13)));
      // Bars 3 (k 1, at 0.1) and 4 (k 2, at -0.1): flag, stress, 0; strain, 0.
      for (const int bar : {3, 4}) {
        const float k = static_cast<float>(bar - 2);
        const auto line = at + 4 + 2 * static_cast<std::size_t>(bar - 3);
        EXPECT_EQ(rb[line], fio::iwrite("(6X,I3,2X,2E10.3,F6.0,3X,3(E11.4,4X))", bar, x, bar == 3 ? 2.1f : 1.9f,
                                        hoop(k, 1, r), hoop(k, -10, r), 0.0f));
        EXPECT_EQ(rb[line + 1], fio::iwrite("(40X,2(E11.4,4X))", hoop(k, 1.0e-4f, r), 0.0f));
      }
    }
    if (c.nh == 3) {
      EXPECT_EQ(t6[5], " 0.2500E+02  0.2400E+02  0.2340E+03  0.2440E+03 -0.4000E+02 -0.8000E+02");
      EXPECT_EQ(rb[12], "        3   0.300E+01 0.210E+01    4.   -0.4000E+02     0.0000E+00");
    }
  }
}

// ---- trusses ----

TRUSRC truss_record(std::int32_t nel, std::int32_t i, std::int32_t j, float area) {
  TRUSRC t{};
  t.NELTR = nel, t.NODETR[0] = i, t.NODETR[1] = j, t.A = area;
  return t;
}

// A stored stress of -2.0 (compression positive) on an area of 0.5 prints
// the stress 2.0 and the force 1.0; the truss from (0, 0) to (2, 0) has its
// side points at (0, -1) and (2, -1); an inactive truss keeps its
// coordinates with zero values and status 0; a truss without data (no
// nodes) prints its ends at the origin.
TEST_F(PxPrint, TrussLines) {
  nodes({{0, 0}, {2, 0}, {2, 3}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
  s->step.IACTIV = 1;
  truss(truss_record(1, 1, 2, 0.5f), 4, -2.0f, -1.0e-5f);
  truss(truss_record(2, 2, 3, 0.5f), 4, -2.0f, -1.0e-5f);
  truss(truss_record(-3, 0, 0, 0.0f), 0, 0.0f, 0.0f);
  NAC = {0, 5, 0}, NDAC = {32000, 32000, 0};
  print(SPRINT);
  EXPECT_EQ(lines("TRUSS.DAT"),
            (std::vector<std::string>{"\f", "", "", " Stress/strain in truss element at load step =     1", "", "", "",
                                      "", " Element   Status        Sxx             Exx ",
                                      " Number    Number                            ", "",
                                      "    1         4      0.2000E+01      0.1000E-04",
                                      "    2         0      0.0000E+00      0.0000E+00",
                                      "    3         0      0.0000E+00      0.0000E+00"}));
  const auto t66 = lines("T66.DAT");
  ASSERT_EQ(t66.size(), 10u + 3 * 5);
  EXPECT_EQ(t66[3], "  At load step =         1.");
  EXPECT_EQ(std::vector<std::string>(t66.begin() + 10, t66.end()),
            (std::vector<std::string>{
                "    1",
                "   1   0.00000E+00 0.00000E+00   0.1000E+01   0.2000E+01   0.1000E-04   0.00000E+00-0.10000E+01",
                "    ",
                "   2   0.20000E+01 0.00000E+00   0.1000E+01   0.2000E+01   0.1000E-04   0.20000E+01-0.10000E+01",
                "    ",
                "    2",
                "   1   0.20000E+01 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.30000E+01 0.00000E+00",
                "    ",
                "   2   0.20000E+01 0.30000E+01   0.0000E+00   0.0000E+00   0.0000E+00   0.30000E+01 0.30000E+01",
                "    ",
                "    3",
                "   1   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.00000E+00 0.00000E+00",
                "    ",
                "   2   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.00000E+00 0.00000E+00",
                "    "}));
}

// ---- displacements and histories ----

// DPRINT: node line i shows node JNMAP(i) (line 7 node 12), a node of the
// truss-node list its truss end's pair and rotation 0.0, a fixed freedom
// 0.0; no line above NUMNPP. PTHDIS: the listed nodes with the same lookup;
// a repeated or out-of-order entry is passed over and the later entries
// still match.
TEST_F(PxPrint, DisplacementLinesAndNodeHistories) {
  std::vector<std::array<float, 2>> xy(13, {0, 0});
  std::vector<std::array<std::int32_t, 3>> eq(13, {0, 0, 0});
  eq[11] = {1, 2, 3};  // node 12
  eq[2] = {4, 0, 5};   // node 3: y fixed
  eq[4] = {6, 7, 8};   // node 5: a truss end
  nodes(xy, eq);
  s->ctrl.NUMNPP = 8;
  U = {1.5f, -2.5f, 0.125f, 4.0f, 0.5f, 9.0f, 9.0f, 9.0f};
  JNMAP = {1, 2, 3, 4, 5, 6, 12, 8, 9, 10, 11, 12, 13};
  s->iter.trusses.at.assign(14, 0);
  s->iter.trusses.ITDN = {5};
  s->iter.trusses.TDDSP = {{0.25f, -0.75f}};
  s->iter.trusses.at[5] = 1;
  s->iter.KSTEP = 3;
  s->step.NHPMT = 5;
  s->step.ITHD = {3, 3, 2, 7, 12};
  print(DPRINT);
  print(PTHDIS);
  const auto d = lines("DISPLT.DAT");
  ASSERT_EQ(d.size(), 10u + 8);
  EXPECT_EQ(std::vector<std::string>(d.begin(), d.begin() + 10),
            (std::vector<std::string>{"\f", "", "  Nodal Displacements", "  at Load Step =         3.", "", "", "", "",
                                      " Node No         X-displ        Y-displ       Z-rotation ", ""}));
  EXPECT_EQ(d[10], "      1       0.00000E+00    0.00000E+00    0.00000E+00");
  EXPECT_EQ(d[12], "      3       0.40000E+01    0.00000E+00    0.50000E+00");
  EXPECT_EQ(d[14], "      5       0.25000E+00   -0.75000E+00    0.00000E+00");
  EXPECT_EQ(d[16], "      7       0.15000E+01   -0.25000E+01    0.12500E+00");
  EXPECT_EQ(lines("THDIS.DAT"), (std::vector<std::string>{"   3.00000000    ", d[12], d[16]}));
}

// PTHSTR: the records of every element are read in order; a listed
// continuum element of stress-point order 3 gets one pair (its first
// point), an inactive beam its zero lines and the empty lines, the truss
// listed after it its own values; the page is labelled P = KSTEP - 1.
TEST_F(PxPrint, StressHistoriesOfListedElements) {
  nodes({{0, 0}, {1, 0}}, {{0, 0, 0}, {0, 0, 0}});
  continuum(continuum_record(1, 3, 3), numbered_state());
  continuum(continuum_record(2, 1, 1), numbered_state());
  beam(beam_record(3), *beam_state());
  beam(beam_record(4), *beam_state());
  truss(truss_record(5, 1, 2, 0.5f), 1, -2.0f, -1.0e-5f);
  s->step.IACTIV = 1;
  NAC[2] = 9;  // beam 3 not yet born
  s->step.NHPEL = 5;
  s->step.ITHS = {1, 3, 3, 4, 5};
  s->iter.KSTEP = 4;
  print(PTHSTR);
  const std::vector<std::string> none = {"", "", ""};
  std::vector<std::string> want = {"   3.00000000    ", "         1"};
  for (const auto& l : numbered_point(1, 2, 82)) want.push_back(l);
  want.push_back("         3");
  want.push_back("                     0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00");
  want.push_back("                     0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00");
  want.insert(want.end(), none.begin(), none.end());
  want.push_back("         4");
  // Thrust, shear, moment; the top fibre (4) strain and stress; bars 2 and 1;
  // the bottom fibre (3).
  want.push_back(fio::iwrite("(20X,6E11.4)", 12.0f, 13.0f, 11.0f, 141e-4f, 142.0f));
  want.push_back(fio::iwrite("(20X,6E11.4)", -121e-4f, -122.0f, -111e-4f, -112.0f, 131e-4f, 132.0f));
  want.insert(want.end(), none.begin(), none.end());
  want.push_back("         5");
  want.push_back("                     0.1000E+01 0.2000E+01 0.1000E-04");
  want.push_back("  ");
  want.insert(want.end(), none.begin(), none.end());
  EXPECT_EQ(lines("THSTR.DAT"), want);
}

// Integers past five columns (tunnel models number to 999,999; long runs)
// widen the record's I5 fields to I11 instead of printing asterisks: the
// step of a truss page header, a history node's number; the F10.0 step of
// T66.DAT needs no widening.
TEST_F(PxPrint, WideIntegersTakeTheI5Rule) {
  std::vector<std::array<float, 2>> xy(100000, {0, 0});
  std::vector<std::array<std::int32_t, 3>> eq(100000, {0, 0, 0});
  eq.back() = {1, 0, 0};
  nodes(xy, eq);
  U = {0.5f};
  truss(truss_record(1, 1, 2, 1.0f), 1, -1.0f, 0.0f);
  s->iter.KSTEP = 123457;
  s->step.NHPMT = 1, s->step.ITHD = {100000};
  print(SPRINT);
  print(PTHDIS);
  EXPECT_EQ(lines("TRUSS.DAT")[3], " Stress/strain in truss element at load step =      123456");
  EXPECT_EQ(lines("T66.DAT")[3], "  At load step =    123456.");
  EXPECT_EQ(lines("THDIS.DAT")[1], "       100000       0.50000E+00    0.00000E+00    0.00000E+00");
}

// ---- whole runs ----

class PxPrintRun : public PxJob {
 protected:
  // Every result file of the run equals the deck's solver_expected copy
  // (an absent expected file: the file is not written).
  void expect_solver_expected(const char* deck) {
    for (const char* f : kResultFiles) {
      SCOPED_TRACE(f);
      const fs::path want = kDecks / deck / "solver_expected" / f;
      ASSERT_EQ(fs::exists(parent / f), fs::exists(want));
      if (fs::exists(want)) {
        EXPECT_EQ(read(parent / f), read(want));
      }
    }
  }
};

// The truss chain with the programs' element passes: DISPLT.DAT at steps 2
// and 4 (the tip 1.5E-5), TRUSS.DAT and T66.DAT of the same steps written
// one step later (state 0, stress 1000.0, force 10.0 at step 4), THSTR.DAT
// at P 1 to 4, THDIS.DAT at steps 1 to 4; the files of the absent kinds stay
// empty.
TEST_F(PxPrintRun, TrussChainWritesItsExpectedResultFiles) {
  const ElementPasses passes = element_passes();
  const Outcome o = run_with(read(kDecks / "truss_chain" / "expected" / "GVPXIP.DAT"), small(),
                             analysis(result_printers()), passes);
  ASSERT_EQ(o.stop, -1) << o.console;
  expect_solver_expected("truss_chain");
}

// The no-data deck: every file's headers and its blank and zero lines.
TEST_F(PxPrintRun, NoDataDeckWritesItsExpectedResultFiles) {
  const Outcome o = run_with(read(kDecks / "no_data" / "expected" / "GVPXIP.DAT"), small(),
                             analysis(result_printers()), ElementPasses{});
  ASSERT_EQ(o.stop, -1) << o.console;
  expect_solver_expected("no_data");
}

}  // namespace
}  // namespace solver::px::testing
