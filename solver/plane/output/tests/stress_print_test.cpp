// The 2D stress print and element history records from synthetic states:
// continuum points and corners, interface kinds 1 and 2, an element outside
// its activity, a beam of section type 3 with the entry number N 0 and 1,
// a truss; FACSAF at its limits; CSTRSP. The expected records were checked
// against gfortran writing the same FORMAT texts and values.
#include "solver/plane/output/stress_print.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/output/stress_print.h"
#include "solver/plane/output/element_history.h"
#include "solver/plane/runctl/element_record.h"
#include "tests/support/temp_job.h"
#include "tests/support/text_lines.h"

namespace solver::plane {
namespace {

using gruv::testing::lines_of;

// Words of a record image (1-based).
struct Rec {
  std::array<std::int32_t, 105> w{};
  void set(int k, std::int32_t v) { w[static_cast<std::size_t>(k - 1)] = v; }
  void real(int k, float v) { elrec::set_real_word(w.data(), k, v); }
};

constexpr int NSTRES = 30, NINTP = 5, NELSTW = NSTRES * (NINTP + 4);

class PlaneStressPrintTest : public gruv::testing::TempJobTest {
 protected:
  std::vector<std::int32_t> ieltp, nac, ndac, elrec;
  std::vector<float> elstat, props = std::vector<float>(133, 0.0f), X{0, 3}, Y{0, 4};
  StressPrint sp;
  std::vector<std::vector<std::array<float, 2>>> bars;
  std::array<std::array<float, 5>, 5> bxi{};

  void add(const Rec& r, std::int32_t code) {
    ieltp.push_back(code), nac.push_back(0), ndac.push_back(32000000);
    elrec.insert(elrec.end(), r.w.begin(), r.w.end());
  }
  // Word w of slice c of element n in the first half.
  float& state(int n, int c, int w) {
    elstat.resize(2 * ieltp.size() * NELSTW, 0.0f);
    return elstat[static_cast<std::size_t>((n - 1) * NELSTW + (c - 1) * NSTRES + w - 1)];
  }
  void open_units() {
    for (auto [u, name] : {std::pair{21, "CONTSS"}, {210, "CONTSSN"}, {31, "BEAMSF"}, {32, "BEAMSS"}, {33, "RBARSS"},
                           {34, "T6"}, {41, "TRUSS"}, {42, "T66"}})
      fio::open(u, name, fio::Status::Replace);
    fio::open(3, "F3.TMP", fio::Status::Replace, fio::Form::Unformatted);
    if (!fio::is_open(10)) fio::open(10, "F10.TMP", fio::Status::Replace, fio::Form::Unformatted);
  }
  void run(float time, int threads = 1) {
    elstat.resize(2 * ieltp.size() * NELSTW, 0.0f);
    sp.NUMEL = static_cast<std::int32_t>(ieltp.size()), sp.NINTP = NINTP, sp.NSTRES = NSTRES, sp.NELSTW = NELSTW;
    sp.IELTP = ieltp, sp.NAC = nac, sp.NDAC = ndac, sp.ELREC = elrec, sp.ELSTAT = elstat, sp.X = X, sp.Y = Y;
    sp.NPROPL = 133, sp.PROPS = props, sp.BARS = &bars, sp.BXI = &bxi;
    try {
      SPRINT(sp, 3, 10, 0, time, threads);
    } catch (...) {
      fio::close_all();
      throw;
    }
    fio::close_all();
  }
  std::vector<std::string> file(const char* name) { return lines_of(read(job / name)); }
};

TEST_F(PlaneStressPrintTest, ContinuumInterfacesInactiveAndTruss) {
  props[1] = 1.0f;  // class 1: safety factor 10
  Rec c;
  c.set(elrec::cont::MATC, 1), c.set(elrec::cont::INTR, 2);
  add(c, 1);
  Rec j1 = c, j2 = c;
  j1.set(elrec::cont::KS, 1), j2.set(elrec::cont::KS, 2);
  add(j1, 1), add(j2, 1);
  add(c, 1);  // element 4, born in cycle 3
  Rec t;
  t.set(elrec::truss::I, 1), t.set(elrec::truss::J, 2), t.real(elrec::truss::A, 0.5f);
  add(t, 3);
  add(t, -3);  // element 6, removed
  for (int n : {1, 4})
    for (int s = 1; s <= NINTP + 4; ++s)
      for (int w = 1; w <= 24; ++w) state(n, s, w) = static_cast<float>(s) + static_cast<float>(w) / 100.0f;
  for (int n : {2, 3})
    for (int w = 1; w <= 24; ++w) state(n, 1, w) = 1.0f + static_cast<float>(w) / 100.0f;
  state(2, 1, 11) = 1.0f, state(3, 1, 11) = 2.0f;
  state(5, 1, 2) = std::bit_cast<float>(7), state(5, 1, 3) = -2.0f, state(5, 1, 4) = -0.001f;
  sp.NCONT = 4, sp.NTRUSS = 2, sp.NACT = 1, sp.NCL = 2;
  nac[3] = 3;
  open_units();
  run(1.0f);

  const std::vector<std::string> cs = file("CONTSS");
  ASSERT_GE(cs.size(), 11u);
  EXPECT_EQ(cs[0], "\f");
  EXPECT_EQ(cs[2], "  Stress/strain in continuum element");
  EXPECT_EQ(cs[3], "     At time =  0.10000E+01");
  EXPECT_EQ(cs[7], " Elem Point    Fluid       Sxx            Syy            Sxy            Szz     F.S.");
  EXPECT_EQ(cs[8], "  No   No      Pres.       Exx            Eyy            Exy            Ezz         ");
  // Element 1: INTR 2 with NINTP 5: points 1 to 4 from slices 2 to 5.
  const std::vector<std::string> e1(cs.begin() + 10, cs.end());
  ASSERT_GE(e1.size(), 9u);
  EXPECT_EQ(e1[0], "    1");
  EXPECT_EQ(e1[1], "        1 0.2070E+01    0.2010E+01    0.2020E+01    0.2040E+01    0.2030E+01   10.00");
  EXPECT_EQ(e1[2], "                        0.2210E+01    0.2220E+01    0.2240E+01    0.2230E+01");
  EXPECT_EQ(e1[7], "        4 0.5070E+01    0.5010E+01    0.5020E+01    0.5040E+01    0.5030E+01   10.00");
  // Interface kind 1: the first slice's values at every point.
  EXPECT_EQ(e1[9], "    2");
  EXPECT_EQ(e1[10], "        1 0.0000E+00    0.0000E+00    0.1220E+01    0.1210E+01    0.0000E+00    0.00");
  EXPECT_EQ(e1[11], "                        0.0000E+00    0.1120E+01    0.1140E+01    0.0000E+00");
  EXPECT_EQ(e1[16], e1[10].substr(0, 8) + "4" + e1[10].substr(9));
  // Interface kind 2; then element 4 outside its activity: two blank records a point.
  EXPECT_EQ(e1[18], "    3");
  EXPECT_EQ(e1[19], "        1 0.0000E+00    0.0000E+00    0.1010E+01    0.0000E+00    0.0000E+00    0.00");
  EXPECT_EQ(e1[20], "                        0.0000E+00    0.1210E+01    0.0000E+00    0.0000E+00");
  EXPECT_EQ(e1[27], "    4");
  EXPECT_EQ(std::vector<std::string>(e1.begin() + 28, e1.end()), std::vector<std::string>(8, "   "));

  const std::vector<std::string> cn = file("CONTSSN");
  const std::vector<std::string> n1(cn.begin() + 10, cn.end());
  ASSERT_EQ(n1.size(), 4u * 9u);
  // Corner 1 of element 1 is slice NINTP + 1 = 6.
  EXPECT_EQ(n1[1], "        1 0.6070E+01    0.6010E+01    0.6020E+01    0.6040E+01    0.6030E+01   10.00");
  // Interface kind 1: corners 2 and 3 the end-2 words, 1 and 4 the end-1 words.
  EXPECT_EQ(n1[12], "        2 0.0000E+00    0.0000E+00    0.1240E+01    0.1230E+01    0.0000E+00    0.00");
  EXPECT_EQ(n1[13], "                        0.0000E+00    0.1130E+01    0.1150E+01    0.0000E+00");
  EXPECT_EQ(n1[16], n1[10].substr(0, 8) + "4" + n1[10].substr(9));
  // Interface kind 2, corner 3: word 2 and word 22.
  EXPECT_EQ(n1[23], "        3 0.0000E+00    0.0000E+00    0.1020E+01    0.0000E+00    0.0000E+00    0.00");
  EXPECT_EQ(n1[24], "                        0.0000E+00    0.1220E+01    0.0000E+00    0.0000E+00");
  EXPECT_EQ(std::vector<std::string>(n1.begin() + 28, n1.end()), std::vector<std::string>(8, "   "));

  EXPECT_EQ(file("TRUSS"), (std::vector<std::string>{
                               "\f", "", "", " Stress/strain in truss element      at time =  0.10000E+01", "", "", "", "",
                               " Element   Status        Sxx             Exx ", " Number    Number                            ",
                               "", "    5         7      0.2000E+01      0.1000E-02", "    6         0      0.0000E+00      0.0000E+00"}));
  const std::vector<std::string> t66 = file("T66");
  ASSERT_EQ(t66.size(), 10u + 5u + 5u);
  EXPECT_EQ(t66[3], "      At time =      1.00000");
  EXPECT_EQ(std::vector<std::string>(t66.begin() + 10, t66.begin() + 15),
            (std::vector<std::string>{"    5",
                                      "   1   0.00000E+00 0.00000E+00   0.1000E+01   0.2000E+01   0.1000E-02   0.80000E+00-0.60000E+00",
                                      "    ",
                                      "   2   0.30000E+01 0.40000E+01   0.1000E+01   0.2000E+01   0.1000E-02   0.38000E+01 0.34000E+01",
                                      "    "}));
  EXPECT_EQ(t66[16], "   1   0.00000E+00 0.00000E+00   0.0000E+00   0.0000E+00   0.0000E+00   0.80000E+00-0.60000E+00");
  // Nothing of the beam files without beams.
  EXPECT_EQ(read(job / "BEAMSF"), "");
}

// Many elements, formatted on four threads in chunks: the files hold the
// bytes of one thread; a value that is not finite in two elements of
// different chunks stops the print at the first of them, after the same
// lines, with the same message.
TEST_F(PlaneStressPrintTest, ElementsOnThreadsWriteTheFilesOfOneThread) {
  props[1] = 1.0f;
  Rec c;
  c.set(elrec::cont::MATC, 1), c.set(elrec::cont::INTR, 2);
  Rec t;
  t.set(elrec::truss::I, 1), t.set(elrec::truss::J, 2), t.real(elrec::truss::A, 0.5f);
  for (int e = 1; e <= 600; ++e) add(e % 50 == 0 ? t : c, e % 50 == 0 ? 3 : 1);
  for (int e = 1; e <= 600; ++e)
    for (int w = 1; w <= 24; ++w) state(e, 2, w) = static_cast<float>(e) + static_cast<float>(w) / 64.0f;
  sp.NCONT = 588, sp.NTRUSS = 12, sp.NCL = 2;
  auto files = [&](int threads, bool& stopped) {
    open_units();
    stopped = false;
    try {
      run(1.0f, threads);
    } catch (const platform::Stop&) {
      stopped = true;
    }
    std::vector<std::string> out;
    for (const char* f : {"CONTSS", "CONTSSN", "TRUSS", "T66"}) out.push_back(read(job / f));
    return out;
  };
  bool stopped = false;
  const std::vector<std::string> one = files(1, stopped);
  EXPECT_FALSE(stopped);
  EXPECT_NE(one[0].find("  599\n"), std::string::npos);
  EXPECT_EQ(files(4, stopped), one);
  state(333, 2, 4) = std::numeric_limits<float>::infinity();
  state(97, 2, 2) = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::string> stop_one = files(1, stopped);
  EXPECT_TRUE(stopped);
  const std::string message = read(job / "ERROR.TMP");
  EXPECT_NE(message.find("   97"), std::string::npos) << message;
  EXPECT_NE(stop_one[0].find("   96\n"), std::string::npos);
  EXPECT_EQ(stop_one[0].find("   98\n"), std::string::npos);
  std::filesystem::remove(job / "ERROR.TMP");
  EXPECT_EQ(files(4, stopped), stop_one);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(read(job / "ERROR.TMP"), message);
}

class PlaneBeamPrintTest : public PlaneStressPrintTest {
 protected:
  // One beam of section 1 along x from (0, 0), length 2, by default one
  // station at mid-length (IBINT 1); one main-body layer; two bar layers.
  std::int32_t ibint = 1, is2 = 0;
  void beam(int N, std::int32_t code = 2) {
    Rec b;
    b.set(elrec::beam::MSEC, 1), b.set(elrec::beam::NBPT, 2), b.set(elrec::beam::NLTOP, 1), b.set(elrec::beam::NBAR, 2);
    b.real(elrec::beam::BLEN, 2.0f), b.real(elrec::beam::COS, 1.0f), b.real(elrec::beam::HTOP, 0.5f);
    b.real(elrec::beam::XORI, 1.0e30f);
    b.set(elrec::beam::IS2, is2);
    add(b, code);
    bars = {{{0.1f, 1}, {0.2f, 1}, {0.3f, 1}, {0.4f, 1}, {0.5f, static_cast<float>(N)}}};
    sp.NBEAM = 1, sp.NBLT = 3, sp.IBINT = ibint, sp.NBS1 = 1, sp.NBS2 = 1, sp.NCL = 2;
    std::vector<float> s(BEAM_STATE_WORDS, 0.0f);
    auto w = [&](int k) -> float& { return s[static_cast<std::size_t>(k - 1)]; };
    const float slot[5] = {10, 20, 30, 40, 50};
    for (int k = 0; k < 5; ++k) w(4061 + k) = slot[k];
    // Fibres 3 (bottom) and 4 (top) of station 1, bars 1 and 2, end values of entry 1.
    w(71) = 1, w(72) = -3, w(73) = 0.3f, w(74) = 0.03f, w(1317) = 0.0003f, w(1318) = 0.00003f;
    w(77) = 4, w(78) = 0.4f, w(79) = 0.04f, w(1320) = 0.0004f;
    w(2061) = 1, w(2062) = 100, w(2063) = 1, w(3311) = 0.01f, w(3312) = 0.001f, w(2067) = 200;
    for (int k = 0; k < 6; ++k) w(4086 + k) = static_cast<float>(k + 1);  // end forces F1 to F6
    w(2574) = 5, w(2575) = 6, w(2824) = 7, w(2825) = 8, w(3619) = 9, w(3769) = 11;
    fio::open(10, "F10.TMP", fio::Status::Replace, fio::Form::Unformatted);
    fio::uwrite(10, s);
    open_units();
    run(1.0f);
  }
};

TEST_F(PlaneBeamPrintTest, SectionTypeThreeWithEntryOne) {
  beam(1);
  const std::vector<std::string> sf = file("BEAMSF");
  ASSERT_EQ(sf.size(), 9u);
  EXPECT_EQ(sf[1], " Section forces in beam elements at load step =     1");
  EXPECT_EQ(sf[4], " Elem Point     Coordinates          Bending      Thrust          Shear");
  EXPECT_EQ(sf[7], "    1");
  EXPECT_EQ(sf[8], "        1   0.100E+01 0.000E+00    0.1000E+02     0.2000E+02     0.3000E+02");
  const std::vector<std::string> t6 = file("T6");
  ASSERT_EQ(t6.size(), 14u);
  EXPECT_EQ(t6[0], "     ");
  EXPECT_EQ(t6[3], "      At time =      1.00000");
  // The reference point one unit to the side of the axis (no orientation point).
  EXPECT_EQ(t6[11], "   1   0.10000E+01 0.00000E+00   0.1000E+02   0.2000E+02   0.3000E+02   0.10000E+01-0.10000E+01");
  EXPECT_EQ(t6[12], "-0.3000E+01  0.4000E+01  0.3000E-01  0.4000E-01  0.1000E+03  0.2000E+03");
  // N 1: the interpolated end values are B(1) and D(1) all along.
  EXPECT_EQ(t6[13], " 0.5000E+02  0.4000E+02  0.3000E-01  0.4000E-01  0.6000E+01  0.8000E+01");
  const std::vector<std::string> ss = file("BEAMSS");
  ASSERT_EQ(ss.size(), 12u);
  EXPECT_EQ(ss[1], " Stress/strain in main-body of beam at load step =     1");
  EXPECT_EQ(ss[8], "        1   0.100E+01-0.250E+00    1.   -0.3000E+01     0.3000E+00     0.3000E-01");
  EXPECT_EQ(ss[9], "                                         0.3000E-03     0.3000E-04");
  EXPECT_EQ(ss[10], "        2   0.100E+01 0.250E+00    0.    0.4000E+01     0.4000E+00     0.4000E-01");
  const std::vector<std::string> rb = file("RBARSS");
  ASSERT_EQ(rb.size(), 16u);
  EXPECT_EQ(rb[5], "  No   No       x         y     Flag      Exx (Ezz)      Exy ");
  EXPECT_EQ(rb[8], "        1   0.100E+01 0.100E+00    1.    0.1000E+03     0.1000E+01");
  EXPECT_EQ(rb[9], "                                         0.1000E-01     0.1000E-02");
  EXPECT_EQ(rb[12], "        3   0.100E+01 0.300E+00    5.    0.6000E+01     0.0000E+00");
  EXPECT_EQ(rb[13], "                                         0.9000E+01     0.0000E+00");
  EXPECT_EQ(rb[14], "        4   0.100E+01 0.400E+00    7.    0.8000E+01     0.0000E+00");
  EXPECT_EQ(rb[15], "                                         0.1100E+02     0.0000E+00");
}

TEST_F(PlaneBeamPrintTest, EntryZeroPrintsZeros) {
  beam(0);
  EXPECT_EQ(file("T6")[13], " 0.5000E+02  0.4000E+02  0.3000E-01  0.4000E-01  0.0000E+00  0.0000E+00");
  EXPECT_EQ(file("RBARSS")[12], "        3   0.100E+01 0.300E+00    0.    0.0000E+00     0.0000E+00");
}

TEST_F(PlaneBeamPrintTest, EndFormTakesTheEndForcesAndZeroesTheFibres) {
  // End code 3 with two stations: station 1 (M, N, V) = (F3, -F1, -F2),
  // station 2 (-F6, F4, F5); the fibre values print as zeros.
  bxi[0] = {-0.5f, 0.5f, 0, 0, 0};
  ibint = 0, is2 = 3;
  beam(1);
  const std::vector<std::string> sf = file("BEAMSF");
  ASSERT_EQ(sf.size(), 10u);
  EXPECT_EQ(sf[8], "        1   0.500E+00 0.000E+00    0.3000E+01    -0.1000E+01    -0.2000E+01");
  EXPECT_EQ(sf[9], "        2   0.150E+01 0.000E+00   -0.6000E+01     0.4000E+01     0.5000E+01");
  EXPECT_EQ(file("BEAMSS")[8], "        1   0.500E+00-0.250E+00    0.    0.0000E+00     0.0000E+00     0.0000E+00");
}

TEST_F(PlaneBeamPrintTest, RemovedBeamPrintsThreeStationsOfZeros) {
  bxi[1] = {-0.774596f, 0, 0.774596f, 0, 0};
  beam(1, -2);
  const std::vector<std::string> sf = file("BEAMSF");
  ASSERT_EQ(sf.size(), 11u);
  EXPECT_EQ(sf[9], "        2   0.100E+01 0.000E+00    0.0000E+00     0.0000E+00     0.0000E+00");
  EXPECT_EQ(file("T6").size(), 11u + 9u);
}

TEST(PlaneFACSAF, LimitsOfTheSafetyFactor) {
  float P[10] = {0, 0, 0.5f, 1.0f, 2.0f, 1.0f, 0.6f, 0, 0, 0};  // a = 0.5, w4 = 1, w5 = 2, w6 = 1, e = 0.6
  const float u[4] = {10, 5, 1, 5};
  EXPECT_EQ(FACSAF(1, P, u, -1.0e10f), 10.0f);  // class other than 3
  float Pm[10] = {0, 0, -1.0f, 1, 2, 1, 0.6f, 0, 0, 0};
  EXPECT_EQ(FACSAF(3, Pm, u, -1.0e10f), 10.0f);  // a = -1
  const float p = (10.0f + 5.0f + 5.0f) / 3.0f;
  EXPECT_EQ(FACSAF(3, P, u, p), 1.0f);  // p at the tension limit
  const float zero[4] = {0, 0, 0, 0};
  EXPECT_EQ(FACSAF(3, P, zero, -1.0f), 10.0f);  // no stress, p above the limit
  // The plane state is the 3D one with (xx, yy, zz, xy) = (u1, u2, u4, u3).
  const float s3[6] = {10, 5, 5, 1, 0, 0};
  EXPECT_EQ(FACSAF(3, P, u, -1.0e10f), output::FACSAF(3, P, s3, -1.0e10f));
  const float f = FACSAF(3, P, u, -1.0e10f);
  EXPECT_GE(f, 1.0f);
  EXPECT_LE(f, 10.0f);
}

TEST_F(PlaneStressPrintTest, HistoryRecordsOfContinuumInterfaceAndDeadElements) {
  std::vector<float> s(30, 0.0f);
  for (int w = 1; w <= 30; ++w) s[static_cast<std::size_t>(w - 1)] = static_cast<float>(w);
  fio::open(13, "THSTR.DAT", fio::Status::Replace);
  CSTRSP(7, 0, 1, 13, s, 0);   // KF 1: pore pressure (word 7) off the normal stresses
  CSTRSP(8, 1, 0, 13, {}, 1);  // dead
  s[10] = 2.0f;
  CSTRSP(9, 2, 0, 13, s, 0);   // interface kind 2
  fio::close(13);
  const std::vector<std::string> got = file("THSTR.DAT");
  EXPECT_EQ(got, (std::vector<std::string>{
                     "         7", "                    -0.6000E+01-0.5000E+01-0.4000E+01 0.4000E+01 0.7000E+01",
                     "                     0.2100E+02 0.2200E+02 0.2300E+02 0.2400E+02 0.1700E+02", "", "", "",
                     "         8", "                     0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00",
                     "                     0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00 0.0000E+00", "", "", "",
                     "         9", "                     0.0000E+00 0.1000E+01 0.0000E+00 0.0000E+00 0.0000E+00",
                     "                     0.0000E+00 0.2100E+02 0.0000E+00 0.0000E+00 0.0000E+00", "", "", ""}));
}

}  // namespace
}  // namespace solver::plane
