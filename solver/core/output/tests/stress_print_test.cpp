// Stress print from synthetic element states: the factor of safety against
// an independent evaluation, the continuum, joint, shell, beam and truss
// lines, inactive elements and the node translation.
#include "solver/core/output/stress_print.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numeric>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/element_record.h"
#include "tests/support/temp_job.h"
#include "tests/support/text_lines.h"

namespace solver::output {
namespace {

using gruv::testing::lines_of;
using gruv::testing::TempJobTest;
namespace cont = runctl::elrec::cont;


// Factor of safety of the generalised Hoek-Brown criterion over the
// Willam-Warnke ellipse, evaluated in double precision from the principal
// stresses of a diagonal state and the Lode angle taken from the
// compression meridian.
double reference_fs(double s1, double s2, double s3, double n, double alpha, double beta, double kappa, double e) {
  const double p = (s1 + s2 + s3) / 3.0;
  const double q = std::sqrt(0.5 * ((s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3) + (s3 - s1) * (s3 - s1)));
  const double J3 = (s1 - p) * (s2 - p) * (s3 - p);
  const double x = std::asin(std::clamp(-13.5 * J3 / (q * q * q), -1.0, 1.0)) / 3.0;
  const double t = x - std::acos(-1.0) / 6.0;  // Lode angle of the ellipse
  const double c = std::cos(t);
  const double r = (2 * (1 - e * e) * c + (2 * e - 1) * std::sqrt(4 * (1 - e * e) * c * c + 5 * e * e - 4 * e)) /
                   (4 * (1 - e * e) * c * c + (2 * e - 1) * (2 * e - 1));
  const double R = n == 0 ? 1 : n == 0.5 ? std::sqrt(std::max(0.0, alpha + beta * p)) : alpha + beta * p;
  return std::clamp(r * (kappa + R) / q, 1.0, 10.0);
}

TEST(FACSAF, AgainstClosedFormsAndTheReference) {
  // Block words 3..7: n, alpha, beta, kappa, e.
  auto block = [](float n, float a, float b, float k, float e) { return std::array<float, 10>{0, 0, n, a, b, k, e, 0, 0, 0}; };
  const float none = -1.0E10f;
  // Compression meridian (m = 1) and extension meridian (m = e).
  const auto P = block(1, 0, 3, 0, 0.6f);
  const float comp[6] = {30, 10, 10, 0, 0, 0}, ext[6] = {10, 30, 30, 0, 0, 0};
  EXPECT_NEAR(FACSAF(3, P.data(), comp, none), 2.5f, 1e-5f);        // 1 x 3 p / q, p = 50/3, q = 20
  EXPECT_NEAR(FACSAF(3, P.data(), ext, none), 0.6f * 3.5f, 1e-5f);  // e x 3 p / q, p = 70/3
  // A general diagonal state against the double-precision reference (tolerance 1e-5 relative).
  struct Case {
    float s[3];
    float n, a, b, k, e;
  } cases[] = {{{12, 7, 3}, 1, 2, 0.5f, 1, 0.7f}, {{40, 15, 20}, 0.5f, 4, 9, 3, 0.55f}, {{5, 9, 1}, 0, 0, 0, 12, 0.9f}};
  for (const Case& c : cases) {
    const float s[6] = {c.s[0], c.s[1], c.s[2], 0, 0, 0};
    const auto B = block(c.n, c.a, c.b, c.k, c.e);
    const double want = reference_fs(c.s[0], c.s[1], c.s[2], c.n, c.a, c.b, c.k, c.e);
    EXPECT_NEAR(FACSAF(3, B.data(), s, none), want, 1e-5 * want) << c.s[0] << " " << c.s[1] << " " << c.s[2];
  }
  // Shear stresses enter q and J3 as a rotated diagonal state would:
  // (sx, sy, txy) = (10, 10, 5) has principal values 15, 5.
  const float sh[6] = {10, 10, 7, 5, 0, 0}, rot[6] = {15, 5, 7, 0, 0, 0};
  EXPECT_NEAR(FACSAF(3, P.data(), sh, none), FACSAF(3, P.data(), rot, none), 1e-5f);
  // q = 0 gives 10; p at the tension limit gives 1; n = -1 and other classes 10;
  // n = 0.5 with alpha + beta p < 0 takes R = 0, and the result is held at 1 to 10.
  const float hydro[6] = {5, 5, 5, 0, 0, 0};
  EXPECT_EQ(FACSAF(3, P.data(), hydro, none), 10.0f);
  EXPECT_EQ(FACSAF(3, P.data(), comp, 50.0f / 3.0f), 1.0f);
  EXPECT_EQ(FACSAF(3, block(-1, 0, 3, 0, 0.6f).data(), comp, none), 10.0f);
  EXPECT_EQ(FACSAF(1, P.data(), comp, none), 10.0f);
  EXPECT_EQ(FACSAF(3, block(0.5f, -100, 1, 30, 1).data(), comp, none), 1.5f);  // m = 1, (30 + 0) / 20
  EXPECT_EQ(FACSAF(3, block(1, 1000, 0, 0, 1).data(), comp, none), 10.0f);
}

TEST(SPSTRESS, PrincipalValuesAndAngle) {
  float P[3], ang;
  const float equal[3] = {4, 4, 3};
  SPSTRESS(equal, P, ang);  // sxx = syy: directions at 0.7854 and 2.3562
  EXPECT_NEAR(P[0], 7.0f, 1e-4f);
  EXPECT_NEAR(P[1], 1.0f, 1e-4f);
  EXPECT_NEAR(P[2], 3.0f, 1e-4f);
  EXPECT_NEAR(ang, 0.7854f * 57.2908f, 1e-4f);
  const float yy[3] = {1, 5, 0};
  SPSTRESS(yy, P, ang);  // the larger value is along y: the second direction
  EXPECT_NEAR(P[0], 5.0f, 1e-5f);
  EXPECT_NEAR(P[1], 1.0f, 1e-5f);
  EXPECT_NEAR(ang, 1.5708f * 57.2908f, 1e-3f);
}

TEST(CHSTRS, RotationByTheFrame) {
  // Frame with local x along global y and local y along -x.
  const float C[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  float S[3] = {2, 7, 3};
  CHSTRS(S, C);
  EXPECT_FLOAT_EQ(S[0], 7);
  EXPECT_FLOAT_EQ(S[1], 2);
  EXPECT_FLOAT_EQ(S[2], -3);
}

// A model of NUMEL elements with NPTMAX 1 and 30 words a column.
struct Model {
  static constexpr int NPTEL = 30, NPTMAX = 1, COLS = 17;  // shells read up to column 16
  StressPrint sp;
  std::vector<std::int32_t> elsts, nac, ndac, rec;
  std::vector<float> state, props;
  NodeInverse inv;
  explicit Model(std::vector<std::int32_t> status) : elsts(std::move(status)) {
    const std::size_t n = elsts.size();
    nac.assign(n, 0), ndac.assign(n, 0);
    rec.assign(n * 244, 0);
    state.assign(2 * n * NPTEL * COLS, 0.0f);
    props.assign(2 * 133, 0.0f);
    props[1] = 1.0f;              // set 1 elastic
    props[133 + 1] = 3.0f;        // set 2 class 3
    const float hb[5] = {1, 0, 3, 0, 0.6f};
    for (int k = 0; k < 5; ++k) props[133 + 40 + k] = hb[k];
    props[133 + 36] = 1.0E10f;    // tension limit -1e10
    for (std::size_t e = 0; e < n; ++e) word(static_cast<int>(e) + 1, cont::MATC) = 1;
  }
  void finish() {
    sp.NUMEL = static_cast<std::int32_t>(elsts.size());
    sp.ELSTS = elsts, sp.ELNAC = nac, sp.ELNDAC = ndac, sp.ELREC = rec, sp.ELSTAT = state, sp.PROPS = props;
    sp.NELSTW = NPTEL * COLS, sp.NPTEL = NPTEL, sp.NPTMAX = NPTMAX, sp.NPROPL = 133;
    sp.nodes = &inv;
  }
  std::int32_t& word(int e, int w) { return rec[static_cast<std::size_t>((e - 1) * 244 + w - 1)]; }
  float& s(int e, int c, int w, int slot = 10) {
    return state[(static_cast<std::size_t>(slot - 10) * elsts.size() + static_cast<std::size_t>(e - 1)) * NPTEL * COLS +
                 static_cast<std::size_t>((c - 1) * NPTEL + w - 1)];
  }
};

class StressFiles : public TempJobTest {
 protected:
  void SetUp() override {
    TempJobTest::SetUp();
    for (int u : {CONTSS, CONTSSN, SHELSF, SHELSM, SHELSMN, SHELRB, BEAMSF, T6, TRUSS, T66})
      fio::open(u, std::string("U").append(std::to_string(u)).append(".DAT"), fio::Status::Unknown);
  }
  std::vector<std::string> file(int u) {
    fio::close(u);
    return lines_of(read(std::string("U").append(std::to_string(u)).append(".DAT")));
  }
};

// The lines of a file from the first line equal to `first` on (the block
// after its header).
std::vector<std::string> from(const std::vector<std::string>& v, const std::string& first = "    1") {
  for (std::size_t k = 0; k < v.size(); ++k)
    if (v[k] == first) return {v.begin() + static_cast<std::ptrdiff_t>(k), v.end()};
  return {};
}

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST_F(StressFiles, SolidLinesWithTheFactorOfSafety) {
  Model m({1, -1});
  m.sp.NCONT = 2;
  m.word(1, cont::MATC) = 2;  // class 3
  // Stored stresses are the reverse of those FACSAF takes: -(30, 10, 10).
  m.s(1, 1, 1) = -30, m.s(1, 1, 2) = -10, m.s(1, 1, 3) = -10, m.s(1, 1, 7) = 0.5f;
  for (int w = 21; w <= 26; ++w) m.s(1, 1, w) = 0.001f * static_cast<float>(w - 20);
  for (int k = 1; k <= 8; ++k) m.s(1, Model::NPTMAX + k, 1) = static_cast<float>(k);
  m.s(1, 1, 1, 11) = 99;  // the other state set is not read
  m.finish();
  SPRINT(m.sp, 10, 0, 2.0f);
  const auto call = file(CONTSS), nall = file(CONTSSN);
  EXPECT_EQ(call[0], "\f");
  EXPECT_EQ(call[3], sp(5) + "AT TIME =  0.20000E+01");
  const auto c = from(call), n = from(nall);
  ASSERT_EQ(c.size(), 6u);
  EXPECT_EQ(call.size(), 16u);  // ten header lines
  EXPECT_EQ(c[1], "        1-0.3000E+02   -0.1000E+02   -0.1000E+02    0.0000E+00    0.0000E+00    0.0000E+00    2.50");
  EXPECT_EQ(c[2], "          0.1000E-02    0.2000E-02    0.3000E-02    0.4000E-02    0.5000E-02    0.6000E-02    0.5000E+00");
  EXPECT_EQ(c[3], "    2");  // inactive: the number line and two three-blank lines
  EXPECT_EQ(c[4], "   ");
  EXPECT_EQ(c[5], "   ");
  // CONTSSN: eight corner pairs from columns NPTMAX + 1 .. + 8, then the 17 lines of the inactive element.
  ASSERT_EQ(n.size(), 34u);
  EXPECT_EQ(n[15].substr(0, 20), "        8 0.8000E+01");
  EXPECT_EQ(n[17], "    2");
  for (std::size_t k = 18; k < n.size(); ++k) EXPECT_EQ(n[k], "   ");
}

TEST_F(StressFiles, JointLayoutsAAndB) {
  Model m({1, 1});
  m.sp.NCONT = 2;
  for (int e = 1; e <= 2; ++e) {
    m.word(e, cont::KS) = 1;
    m.s(e, 1, 11) = static_cast<float>(e);  // layout code
    for (int w : {1, 2, 3, 4, 5, 6, 10, 12, 18, 21, 22, 23, 24, 25, 26}) m.s(e, 1, w) = static_cast<float>(w);
  }
  m.finish();
  SPRINT(m.sp, 10, 0, 0.0f);
  const auto n = from(file(CONTSSN));
  ASSERT_EQ(n.size(), 34u);
  const std::size_t a = 0, b = 17;
  // Layout A: triple (a, b, c) as (0, 0, c, 0, b, a, 0); second line (0, 0, w12, 0, w18, w10, 0).
  EXPECT_EQ(n[a + 1], "        1 0.0000E+00    0.0000E+00    0.3000E+01    0.0000E+00    0.2000E+01    0.1000E+01    0.00");
  EXPECT_EQ(n[a + 2], "          0.0000E+00    0.0000E+00    0.1200E+02    0.0000E+00    0.1800E+02    0.1000E+02    0.0000E+00");
  for (std::size_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(n[a + 2 * k - 1].substr(9), n[a + 2 * (k + 4) - 1].substr(9)) << "pairs 5 to 8 repeat 1 to 4";
    EXPECT_EQ(n[a + 2 * k], n[a + 2]) << "the same second line for every pair";
  }
  EXPECT_EQ(n[a + 5], "        3 0.0000E+00    0.0000E+00    0.2300E+02    0.0000E+00    0.2200E+02    0.2100E+02    0.00");
  // Layout B: word p and word 20 + p in the third position.
  EXPECT_EQ(n[b], "    2");
  EXPECT_EQ(n[b + 3], "        2 0.0000E+00    0.0000E+00    0.2000E+01    0.0000E+00    0.0000E+00    0.0000E+00    0.00");
  EXPECT_EQ(n[b + 4], "          0.0000E+00    0.0000E+00    0.2200E+02    0.0000E+00    0.0000E+00    0.0000E+00    0.0000E+00");
  EXPECT_EQ(n[b + 9].substr(0, 9), "        5");
  EXPECT_EQ(n[b + 9].substr(9), n[b + 1].substr(9));
}

TEST(StressPrintActivity, ActivationAndDeactivationSteps) {
  Model m({1, -1});
  m.sp.NACT = 1;
  m.nac = {2, 0}, m.ndac = {5, 100};
  m.finish();
  struct Case {
    std::int32_t NCL;
    bool off;
  } cases[] = {{2, true}, {3, false}, {5, false}, {6, true}};
  for (const Case& c : cases) {
    m.sp.NCL = c.NCL;
    EXPECT_EQ(inactive(m.sp, 1), c.off) << "NCL " << c.NCL;
    EXPECT_TRUE(inactive(m.sp, 2)) << "negative status";
  }
  m.sp.NACT = 0, m.sp.NCL = 1;
  EXPECT_FALSE(inactive(m.sp, 1));
}

TEST_F(StressFiles, ShellLinesActiveAndInactive) {
  Model m({1, -1});
  m.sp.NCONT = 2, m.sp.NSHELL = 2, m.sp.IRENUM = 1;
  const std::vector<std::int32_t> list{4, 3, 2, 1};
  m.inv = NodeInverse(list);
  for (int e = 1; e <= 2; ++e) {
    m.word(e, cont::KS) = 11;
    for (int k = 0; k < 4; ++k) m.word(e, cont::NODE + k) = k + 1;
  }
  // Local x along global y, local y along -x.
  const float C[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) m.word(1, cont::FRAME + k) = std::bit_cast<std::int32_t>(C[k]);
  m.s(1, 1, 21) = 2, m.s(1, 1, 22) = 7, m.s(1, 1, 23) = 0;  // moments
  m.s(1, 6, 4) = 3, m.s(1, 6, 5) = -1;                      // corner 1 moments; divisors 0
  m.s(1, 2, 8) = 2, m.s(1, 3, 8) = 4;                       // NRBX, NRBY
  m.s(1, 9, 9) = 1, m.s(1, 10, 9) = 2;                      // MyyI parts of row 1
  m.finish();
  m.sp.ISHAXS = 1;
  SPRINT(m.sp, 10, 0, 1.0f);
  const auto sf = from(file(SHELSF)), sm = from(file(SHELSM)), smn = from(file(SHELSMN)), rb = from(file(SHELRB)),
             cs = from(file(CONTSS)), csn = from(file(CONTSSN));
  // Lines per shell: SHELSF 5, SHELSM 5, SHELSMN 17, SHELRB 16, CONTSS 3, CONTSSN 17, active or not.
  EXPECT_EQ(sf.size(), 10u);
  EXPECT_EQ(sm.size(), 10u);
  EXPECT_EQ(smn.size(), 34u);
  EXPECT_EQ(rb.size(), 32u);
  EXPECT_EQ(cs.size(), 6u);
  EXPECT_EQ(csn.size(), 34u);
  // Corner nodes in the user's numbering; an inactive shell writes the node only.
  EXPECT_EQ(sf[1].substr(0, 12), sp(11) + "4");
  EXPECT_EQ(sf[8], sp(11) + "2");
  // Moments rotated into the shell's axes: (2, 7, 0) -> (7, 2, 0); principal 7 and 2 at 0 degrees.
  EXPECT_EQ(sm[1], "        1 0.7000E+01    0.2000E+01    0.0000E+00    0.7000E+01    0.2000E+01    0.2500E+01     0.0");
  EXPECT_EQ(rb[1], sp(19) + "2" + sp(13) + "4");
  // Divisors of 0 are taken as 1: -(3)/0.5, (-1)/0.5, then the zero moments.
  EXPECT_EQ(rb[2], "         -0.6000E+01   -0.2000E+01   -0.0000E+00   -0.0000E+00");
  EXPECT_EQ(rb[4], "        1 0.0000E+00    0.3000E+01    0.0000E+00    0.0000E+00");
  // The F.S. field of a shell is 10.00; the inactive shell's rebar line.
  EXPECT_EQ(cs[1].substr(cs[1].size() - 5), "10.00");
  EXPECT_EQ(rb[16], "    2");
  EXPECT_EQ(rb[17], "  0    0");
  for (std::size_t k = 18; k < rb.size(); ++k) EXPECT_EQ(rb[k], "   ");
}

TEST_F(StressFiles, BeamsAndTrussesInTheUsersNumbering) {
  // Elements: beam, beam with a negative status, truss.
  Model m({2, -2, 3});
  m.sp.NBEAM = 2, m.sp.NTRUSS = 1, m.sp.IRENUM = 1;
  const std::vector<std::int32_t> list{3, 1, 2};  // internal 3 is user 1, 1 is 2, 2 is 3
  m.inv = NodeInverse(list);
  m.word(1, 2) = 3, m.word(1, 3) = 2;
  m.word(2, 2) = 3, m.word(2, 3) = 1;
  m.word(3, 2) = 1, m.word(3, 3) = 9;  // node 9 is not in the list
  m.word(3, 190) = std::bit_cast<std::int32_t>(2.0f);
  for (int w = 3; w <= 14; ++w) m.s(1, 1, w) = static_cast<float>(w);
  m.s(3, 1, 2) = std::bit_cast<float>(std::int32_t{5});
  m.s(3, 1, 3) = 100, m.s(3, 1, 4) = 0.001f;
  m.finish();
  SPRINT(m.sp, 10, 0, 1.0f);
  const auto t6all = file(T6);
  const auto bf = from(file(BEAMSF)), t6 = from(t6all), tr = from(file(TRUSS), "    3         5     -0.1000E+03     -0.1000E-02"),
             t66 = from(file(T66), "    3");
  EXPECT_EQ(t6all[2], sp(5));
  EXPECT_EQ(t6all[3], "      AT TIME =      1.00000");
  ASSERT_EQ(bf.size(), 6u);
  ASSERT_EQ(t6.size(), 10u);
  EXPECT_EQ(tr.size(), 1u);
  ASSERT_EQ(t66.size(), 5u);
  EXPECT_EQ(bf[1], "           1  0.3000E+01 0.4000E+01 0.5000E+01 0.6000E+01 0.7000E+01 0.8000E+01");
  EXPECT_EQ(bf[2], "           3  0.9000E+01 0.1000E+02 0.1100E+02 0.1200E+02 0.1300E+02 0.1400E+02");
  EXPECT_EQ(bf[4], "           1  0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00");
  EXPECT_EQ(bf[5].substr(0, 12), sp(11) + "2");
  EXPECT_EQ(t6[1], "   1   0.10000E+01 0.30000E+01   0.3000E+01   0.4000E+01   0.5000E+01   0.10000E+01 0.00000E+00");
  EXPECT_EQ(t6[2], "-0.6000E+01 -0.7000E+01 -0.8000E+01");
  EXPECT_EQ(t6[3], "   2   0.10000E+01 0.30000E+01  -0.9000E+01  -0.1000E+02  -0.1100E+02   0.20000E+01 0.00000E+00");
  EXPECT_EQ(t6[4], " 0.1200E+02  0.1300E+02  0.1400E+02");
  EXPECT_EQ(t6[6], "   1   0.10000E+01 0.20000E+01   0.0000E+00   0.0000E+00   0.0000E+00   0.10000E+01 0.00000E+00");
  EXPECT_EQ(t66[1], "   1   0.20000E+01 0.90000E+01  -0.2000E+03  -0.1000E+03  -0.1000E-02   0.10000E+01 0.00000E+00");
  EXPECT_EQ(t66[2], "    ");
  EXPECT_EQ(t66[4], "    ");
}

TEST_F(StressFiles, KindsWithoutElementsWriteNoHeaderAndSkipWritesNothing) {
  Model m({1});
  m.sp.NCONT = 1;
  m.finish();
  SPRINT(m.sp, 10, 1, 1.0f);
  EXPECT_TRUE(file(CONTSS).empty());
  fio::open(CONTSS, "U21.DAT", fio::Status::Replace);
  SPRINT(m.sp, 11, 0, 1.0f);
  EXPECT_EQ(file(CONTSS).size(), 13u);
  for (int u : {SHELSF, SHELSM, SHELSMN, SHELRB, BEAMSF, T6, TRUSS, T66}) EXPECT_TRUE(file(u).empty()) << u;
}

TEST_F(StressFiles, EveryKindPrintsTheSameFilesOnAnyThreadCount) {
  // 301 elements (several chunks and batches, a short last chunk) of every
  // printed kind, some inactive and one of no printed kind, with distinct
  // values: the files at 2 and 7 threads are those of one thread.
  std::vector<std::int32_t> status;
  for (int e = 1; e <= 301; ++e) {
    const int kind = e % 7;
    status.push_back(kind == 5 ? 2 : kind == 6 ? 3 : e == 150 ? 4 : 1);
    if (e % 23 == 0) status.back() = -status.back();
  }
  Model m(status);
  m.sp.NCONT = 1, m.sp.NSHELL = 1, m.sp.NBEAM = 1, m.sp.NTRUSS = 1;
  for (int e = 1; e <= 301; ++e) {
    const int kind = e % 7;
    if (kind == 1) m.word(e, cont::MATC) = 2;  // class 3: a computed F.S.
    if (kind == 2 || kind == 3) m.word(e, cont::KS) = 1, m.s(e, 1, 11) = static_cast<float>(kind - 1);  // joints
    if (kind == 4) m.word(e, cont::KS) = 11;
    for (int w = 2; w <= 5; ++w) m.word(e, w) = (e + w) % 5 + 1;  // nodes
    for (int c = 1; c <= Model::COLS; ++c)
      for (int w = 1; w <= Model::NPTEL; ++w) m.s(e, c, w) = static_cast<float>(e * 31 + c * 7 + w) * (w % 2 ? -0.37f : 1.3f);
  }
  m.finish();
  std::vector<std::vector<std::string>> want;
  std::vector<long> records;
  for (int threads : {1, 2, 7}) {
    SPRINT(m.sp, 10, 0, 1.0f, threads);
    std::vector<std::string> got;
    for (int u : {CONTSS, CONTSSN, SHELSF, SHELSM, SHELSMN, SHELRB, BEAMSF, T6, TRUSS, T66}) {
      if (threads == 1) records.push_back(fio::record_number(u));
      else EXPECT_EQ(fio::record_number(u), records[got.size()]) << "unit " << u << ", " << threads << " threads";
      const auto f = file(u);
      got.push_back(std::accumulate(f.begin(), f.end(), std::string(), [](std::string a, const std::string& l) { return a.append(l).append("\n"); }));
      fio::open(u, std::string("U").append(std::to_string(u)).append(".DAT"), fio::Status::Replace);
    }
    if (threads == 1) {
      // In element order: the number lines of CONTSS count up to 301 but for the beams, trusses and element 150.
      std::int32_t last = 0;
      for (const std::string& l : lines_of(got[0]))
        if (l.size() == 5) {
          EXPECT_GT(std::stoi(l), last);
          last = std::stoi(l);
        }
      EXPECT_EQ(last, 301);
      want.push_back(got);
    } else {
      for (std::size_t k = 0; k < got.size(); ++k) EXPECT_TRUE(got[k] == want[0][k]) << "file " << k << ", " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace solver::output

namespace solver::output {
namespace {

TEST(PrintWindows, MatchesPassesOverMissedTimesAndTakesOnePerCall) {
  const std::vector<float> times{1.0f, 1.00005f, 2.0f, 3.0f};
  std::int32_t ipr = 1;
  // Cycle end times 0.5, 1.0, 1.5, 2.5, 3.0: 1.00005 shares the window of 1.0,
  // so it is missed and passed over at 1.5; 2.0 is missed at 2.5; 3.0 prints.
  struct Step {
    float t;
    bool due;
    std::int32_t after;
  } steps[] = {{0.5f, false, 1}, {1.0f, true, 2}, {1.5f, false, 3}, {2.5f, false, 4}, {3.0f, true, 5}, {4.0f, false, 5}};
  for (const Step& s : steps) {
    EXPECT_EQ(print_due(times, ipr, s.t), s.due) << s.t;
    EXPECT_EQ(ipr, s.after) << s.t;
  }
  std::int32_t none = 1;
  EXPECT_FALSE(print_due({}, none, 1.0f));
}

}  // namespace
}  // namespace solver::output
