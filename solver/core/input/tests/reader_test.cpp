// Readers of GV3DIP.DAT on a small hand-made solver input: one hexahedron
// (nodes 1-8, the base fixed), a beam and a truss from node 5 to node 9, one
// elastic material set and a concentrated force. Equations: nodes 5-8 take
// X, Y, Z (1-12), node 9 X, Y, Z and its rotations (13-18).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "runtime/fio/fio.h"
#include "solver/core/input/element_geometry.h"
#include "solver/core/input/reader.h"
#include "solver/core/input/truss_record.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/partition.h"
#include "tests/support/temp_job.h"

using namespace solver;
using runctl::Gruv3D;
namespace fs = std::filesystem;
namespace elrec = runctl::elrec;

namespace {

struct Deck {
  std::string rec4 = "1 3 1 0 0 0 1 0 0";
  std::string rec5 = "0 1 0 0 1 0 0 0";
  std::string rec6 = "1 0 0 0 0 0 0 9";
  std::string rec7 = "0 1 0 0 0 0";
  std::string rec11 = "10 0.1 11 1 0 0 1 0 1";
  std::string rec15 = "9 1 1 1 30 133 0 0 0";
  std::string rec17 = "1 1 3 2 0.0 0 0.0 2.0";
  std::string rec22 = "1 0.25 0.5 0 0 0 0 0 0";
  std::string element = "1 1 0 1 2 2 2";  // NEL MATC KS KF INTR INTS INTT of the solid
  std::string corners = "1 2 3 4 5 6 7 8";
  std::string faces = "0 0 0";
  std::string changes = "0 0";
  std::string pairs;
  std::string beam_options = "0 0 0 0 0 0.02";  // KBEAM NEFUN ISHEAR SHRY SHRZ and the damping ratio
  std::string material =
      " MATERIAL NO =     1     0\n1 1 0.01 10 0 0 0.5 0 0\n0 0 0 0 0 0\n1 1 1 1 0 0 0\n"
      "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 100 50 0 1000 100 1e32";
  std::string force = " CONCENTRATED FORCE \n9 2 1 -10.0\n0 1 2\n0 5 5\n END OF LOAD NO :            1";
  std::string coords[9] = {"1 1 1", "0 1 1", "0 0 1", "1 0 1", "1 1 0", "0 1 0", "0 0 0", "1 0 0", "2 0.5 0.5"};

  std::string text() const {
    std::ostringstream o;
    o << "0 0 0 0\nSMALL MODEL\nOF THE READER TESTS\n" << rec4 << "\n" << rec5 << "\n" << rec6 << "\n"
      << rec7 << "\n0 0 0 0 0\n" << rec11 << "\n" << rec15 << "\n" << rec17 << "\n0\n0 0 0\n" << rec22 << "\n";
    o << "GRUV_NODE\n";
    for (int n = 1; n <= 9; ++n) {
      const char* codes = n <= 4 ? "1 1 1 1 1 1 1 1 1 1 1 1" : n <= 8 ? "0 0 0 1 1 1 1 1 1 1 1 1" : "0 0 0 1 1 1 0 0 0 1 1 1";
      o << n << " " << codes << " " << coords[n - 1] << "\n";
    }
    o << changes << "\n";
    if (!pairs.empty()) o << pairs << "\n";
    o << "GRUV_ELEM\n" << element << " " << corners << " " << faces << " 0.0\n";
    o << "2 5 9 6 0.01 0 0 2e8 8e7 1e-6 1e-6 1e-6\n" << beam_options << "\n";
    o << "GRUV_ELEM\n3 5 9 0 1 0\n0.01 0 0 2e8 0 0.05\n0 0 0 0 0\n0 0 0 0 0 0\n";
    o << "0" << std::string(20 * 2, ' ') << " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    o << "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    o << material << "\n" << force << "\n0\n";
    return o.str();
  }
};

class ReaderTest : public gruv::testing::TempJobTest {
 protected:
  Deck deck;
  Gruv3D s;
  std::FILE* console = nullptr;
  void SetUp() override {
    TempJobTest::SetUp();
    console = std::tmpfile();
    fio::set_console_streams(console, stdin);
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
  void TearDown() override {
    fio::set_console_streams(stdout, stdin);
    std::fclose(console);
    TempJobTest::TearDown();
  }
  // Every reader of a run, in order; the stop code, or -1 at the end record.
  int read_all() {
    write(job / "GV3DIP.DAT", deck.text());
    return stop_code([&] {
      input::DREAD(s);
      runctl::first_partition(s);
      input::RNODE(s);
      input::EDATA(s);
      runctl::layout_second_partition(s);
      runctl::allocate_second_partition(s);
      const runctl::RUNCTL& r = s.run;
      if (r.NCONT > 0 && (r.INISTR == 1 || r.INISTR == 2)) input::RINTS(s, r.NCONT, &s.WRKR[static_cast<std::size_t>(s.ptr.INIA - 1)]);
      if (r.NCONT > 0 && (r.INISTR == 1 || r.INISTR >= 3)) input::RINTF(s, r.NCONT, &s.WRKR[static_cast<std::size_t>(s.ptr.INIB - 1)]);
      if (r.NDISB > 0) input::RDISB(s);
      if (r.NCONF > 0) input::RCONF(s);
      if (r.NVELB > 0) input::RVELB(s);
      input::RINVEL(s);
      input::READBACC(s);
      if (r.NODVIS > 0) input::RTRANB(s);
      input::read_end_record(s);
    });
  }
  float wrkr(std::int32_t start, int k) { return s.WRKR[static_cast<std::size_t>(start - 1 + k)]; }
  std::string message() { return read(job / "MESSAGE.INP"); }
  // Record k (1-based) of F3.TMP.
  std::array<std::int32_t, 244> element_record(int k) {
    fio::close(input::ELEMENT_UNIT);
    fio::open(input::ELEMENT_UNIT, "F3.TMP", fio::Status::Old, fio::Form::Unformatted);
    std::array<std::int32_t, 244> r{};
    for (int i = 0; i < k; ++i) fio::uread(input::ELEMENT_UNIT, r);
    return r;
  }
};

TEST_F(ReaderTest, SkylineOfTheSmallModelMatchesItsEquationWords) {
  ASSERT_EQ(read_all(), -1) << message();
  ASSERT_EQ(s.run.NEQ, 18);
  // Independent profile: the hexahedron couples 1-12, the beam 1-3 with
  // 13-18, so every column reaches row 1 and the profile is the full upper
  // triangle; MAXA(k) = k (k + 1) / 2.
  for (int k = 1; k <= 18; ++k) EXPECT_EQ(s.eq.MAXA[static_cast<std::size_t>(k - 1)], k * (k + 1) / 2) << k;
  EXPECT_EQ(s.eq.NAD, 171);
  EXPECT_EQ(s.run.MBAND, 18);
  EXPECT_EQ(s.eq.NPTMAX, 9);  // IACTW 1: 2 x 2 x 2 points plus 1
  fio::close(input::ELEMENT_UNIT);
  fio::close(891);
  EXPECT_EQ(fs::file_size(job / "F3.TMP"), 3u * (976u + 8u));
  const auto hex = element_record(1);
  EXPECT_EQ(hex[elrec::cont::NEL - 1], 1);
  const int lms[24] = {0, 0, 0, 0, 1, 4, 7, 10, 0, 0, 0, 0, 2, 5, 8, 11, 0, 0, 0, 0, 3, 6, 9, 12};
  for (int k = 0; k < 24; ++k) EXPECT_EQ(hex[static_cast<std::size_t>(elrec::cont::LMS - 1 + k)], lms[k]) << k;
  EXPECT_FLOAT_EQ(elrec::real_word(hex.data(), elrec::cont::ELSIZE), 1.0f);  // unit cube
  EXPECT_EQ(hex[elrec::cont::NNODE - 1], 8);
  const auto beam = element_record(2);
  const int lm[12] = {1, 2, 3, 0, 0, 0, 13, 14, 15, 16, 17, 18};
  for (int k = 0; k < 12; ++k) EXPECT_EQ(beam[static_cast<std::size_t>(elrec::beam::LM - 1 + k)], lm[k]);
  EXPECT_FLOAT_EQ(elrec::real_word(beam.data(), elrec::beam::BLEN), std::sqrt(1.5f));
  const auto truss = element_record(3);
  const int lmt[6] = {1, 2, 3, 13, 14, 15};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(truss[static_cast<std::size_t>(elrec::truss::LMT - 1 + k)], lmt[k]);
  EXPECT_FLOAT_EQ(s.ELDAMP[1], 0.02f);
  EXPECT_FLOAT_EQ(s.ELDAMP[2], 0.05f);
  EXPECT_EQ(s.act_first()[0], 0);
  EXPECT_EQ(s.act_last()[2], 32000000);
  // The force: equation of node 9 Y, history 1, its time list scaled by 2.
  EXPECT_EQ(s.LDINT[static_cast<std::size_t>(s.ptr.CNFW - 1)], 14);
  EXPECT_FLOAT_EQ(s.WRKR[static_cast<std::size_t>(s.ptr.CNFV - 1)], -10.0f);
  EXPECT_FLOAT_EQ(s.WRKR[static_cast<std::size_t>(s.ptr.CNFT1 - 1 + 2 * 2 + 1)], 4.0f);  // point 3 of history 1
  EXPECT_EQ(read(job / "F891.TMP"), fio::liwrite(9, 2) + "\n");
}

TEST_F(ReaderTest, MirroredHexahedronIsWrittenInMirroredOrder) {
  deck.corners = "1 4 3 2 5 8 7 6";
  ASSERT_EQ(read_all(), -1) << message();
  const auto hex = element_record(1);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(hex[static_cast<std::size_t>(elrec::cont::CORNER - 1 + k)], k + 1);
  EXPECT_FLOAT_EQ(elrec::real_word(hex.data(), elrec::cont::ELSIZE), 1.0f);
}

// The fixture's set as a shell section (class 13): E 1000, nu 0.25,
// thickness 0.1, factors 1 (words 31-35), no releases or bars (41-45).
const char* const kShellSet =
    " MATERIAL NO =     1     0\n1 13 0.01 10 0 0 0.5 0 0\n0 0 0 0 0 0\n1 1 1 1 0 0 0\n"
    "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n1000 0.25 0.1 1 1 0 1e32\n0 0 0 0 0";

// A class 1 set with a joint thickness of 0.1 in word 34.
const char* const kJointSet =
    " MATERIAL NO =     1     0\n1 1 0.01 10 0 0 0.5 0 0\n0 0 0 0 0 0\n1 1 1 1 0 0 0\n"
    "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 100 50 0.1 1000 100 1e32";

TEST_F(ReaderTest, FlatFourNodeElementGoesTheShellPath) {
  deck.corners = "5 6 7 8 0 0 0 0";
  deck.material = kShellSet;
  ASSERT_EQ(read_all(), -1) << message();
  const auto sh = element_record(1);
  namespace cw = elrec::cont;
  EXPECT_EQ(sh[cw::KS - 1], 15);
  EXPECT_EQ(sh[cw::KF - 1], 1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(sh[static_cast<std::size_t>(cw::NODE - 1 + k)], 5 + k);
  // Six words per node (X Y Z and the three rotations, held here).
  const int lm[24] = {1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0, 7, 8, 9, 0, 0, 0, 10, 11, 12, 0, 0, 0};
  for (int k = 0; k < 24; ++k) EXPECT_EQ(sh[static_cast<std::size_t>(cw::SHELL_LM - 1 + k)], lm[k]) << k;
  // Frame by columns, the shell pass's own: x' along corner 3 to 4 (node 7
  // to 8), z' = x' x (corner 3 to 2), y' = z' x x'.
  const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(elrec::real_word(sh.data(), cw::FRAME + k), frame[k]) << k;
  EXPECT_EQ(s.eq.NPTMAX, 9);
  EXPECT_EQ(s.run.NSHELL, 1);
}

// A shell kind given on a brick (kind 13: face 3, corners 7 8 4 3) with
// pore fluid on its card is dry all the same.
TEST_F(ReaderTest, ShellKindOnABrickIsDry) {
  deck.element = "1 1 13 0 2 2 2";
  deck.material = kShellSet;
  ASSERT_EQ(read_all(), -1) << message();
  const auto sh = element_record(1);
  namespace cw = elrec::cont;
  EXPECT_EQ(sh[cw::KS - 1], 13);
  EXPECT_EQ(sh[cw::KF - 1], 1);
  const int corners[4] = {7, 8, 4, 3};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(sh[static_cast<std::size_t>(cw::NODE - 1 + k)], corners[k]);
}

TEST_F(ReaderTest, FlatSolidStopsWithItsNumber) {
  for (int n = 0; n < 4; ++n) deck.coords[n] = deck.coords[n + 4];  // top on the bottom
  EXPECT_EQ(read_all(), 1);
  EXPECT_NE(message().find("ZERO JACOBIAN FOR ELEMENT =     1"), std::string::npos) << message();
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

TEST_F(ReaderTest, SolidWithoutVolumeInEitherOrderStops) {
  // The top face is the bottom face mirrored in X: the volume shares of the
  // points cancel (a mirrored order only turns their sign).
  deck.coords[0] = "0 1 1", deck.coords[1] = "1 1 1", deck.coords[2] = "1 0 1", deck.coords[3] = "0 0 1";
  EXPECT_EQ(read_all(), 1);
  EXPECT_EQ(message(), fio::liwrite(1) + "\n NEGATIVE VOLUME IN ELEMENT NO :      1" + std::string(21, ' ') + "\n");
}

TEST_F(ReaderTest, ControlDefaultsAndTheEigenOnlyCode) {
  deck.rec4 = "1 3 6 0 0 0 1 0 0";
  deck.rec11 = "10 0.1 11 0 -1 0 0 0 1";
  ASSERT_EQ(read_all(), -1) << message();
  EXPECT_EQ(s.run.IANAL, 5);
  EXPECT_EQ(s.eig.IEIGON, 1);
  EXPECT_EQ(s.step.ITMAX, 2);  // ICONV -1 with ITMAX below 3
  EXPECT_FLOAT_EQ(s.step.TOLER, 0.001f);
  EXPECT_FLOAT_EQ(s.step.XSCALE, 1.0f);
  EXPECT_FLOAT_EQ(s.step.PATM, 6894.8f);
  EXPECT_EQ(s.run.IMIDND, 0);
}

TEST_F(ReaderTest, RayleighPairFromTheTwoFrequencies) {
  const float w1 = 6.2831855f;
  const std::pair<const char*, float> cases[] = {{"3", 3 * w1}, {"4", 5 * w1}, {"-4", 4 * w1}};
  for (const auto& [f3, w3] : cases) {
    deck.rec22 = std::string("1 0.25 0.5 0 0 1 ") + f3 + " 0 0";
    s = Gruv3D{};
    ASSERT_EQ(read_all(), -1) << message();
    EXPECT_FLOAT_EQ(s.damp.BDAMP, 2.0f / (w1 + w3)) << f3;
    EXPECT_FLOAT_EQ(s.damp.ADAMP, 2.0f * w1 * w3 / (w1 + w3)) << f3;
    fio::close_all();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
  deck.rec22 = "1 0.25 0.5 0 0 1 3 0.05 0";
  s = Gruv3D{};
  ASSERT_EQ(read_all(), -1) << message();
  EXPECT_EQ(s.damp.ADAMP, 0.0f);  // a damping ratio leaves the pair to the pre-run
  EXPECT_FLOAT_EQ(s.damp.RDORG, 0.05f);
}

TEST_F(ReaderTest, CodeChangeFreesAHeldFreedomAndPairsShareEquations) {
  // Node 5 loses its hold on IFX: a change entry, an equation, negated until
  // the stage switch. Node 9 is tied to node 5.
  deck.changes = "1 4\n5 0 0 0 0 1 1 1 1 1 1 1 1";
  deck.rec15 = "9 1 1 1 30 133 0 0 1";
  deck.pairs = "9 5";
  ASSERT_EQ(read_all(), -1) << message();
  ASSERT_EQ(s.ndchg.COUNT, 1);
  EXPECT_EQ(s.ndchg.STEP, 4);
  EXPECT_EQ(s.ndchg.ENTRY[0], (std::array<std::int32_t, 3>{5, 4, 0}));
  EXPECT_EQ(s.nodcod(5, 4), -4);  // X Y Z of node 5 are 1-3, then IFX
  for (int k = 1; k <= 12; ++k) EXPECT_EQ(s.nodcod(9, k), s.nodcod(5, k)) << k;
  EXPECT_EQ(read(job / "F886.TMP"), fio::liwrite(9, 5) + "\n");
}

TEST_F(ReaderTest, IndicesOutsideTheirTablesAreRefused) {
  const std::pair<std::string Deck::*, const char*> cases[] = {
      {&Deck::corners, "1 2 3 4 5 6 7 12"},
      {&Deck::changes, "1 4\n10 0 0 0 0 1 1 1 1 1 1 1 1"},
      {&Deck::material, " MATERIAL NO =     2     0"},
      {&Deck::force, " CONCENTRATED FORCE \n9 13 1 -10.0"},
  };
  for (const auto& [field, value] : cases) {
    Deck d;
    d.*field = value;
    deck = d;
    s = Gruv3D{};
    EXPECT_EQ(read_all(), 1) << value;
    EXPECT_NE(message().find("IS OUTSIDE"), std::string::npos) << message();
    fio::close_all();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
}

TEST_F(ReaderTest, BoundaryBlocksInEveryHistoryForm) {
  deck.rec4 = "1 3 1 1 0 0 1 0 0";     // INISTR 1: both initial lists
  deck.rec5 = "2 1 0 0 1 0 0 1";       // two initial velocities, one boundary record
  deck.rec7 = "1 1 1 0 0 0";           // displacement, force and velocity blocks
  deck.rec17 =
      "1 1 2 0.0 2.0\n"                // displacements: time lists scaled by 2
      "1 2 3 0 0.5 0 0.0 1.0\n"        // forces: no time list, times 0, 0.5, 1.0
      "1 1 7 0 0.0 1 0.0 1.0";         // velocities: analytic, five parameters
  deck.force =
      "1 2 3\n9\n"
      " SPECIFIED DISPLACEMENT \n9 1 1 0.5\n0 1\n0 1\n END OF LOAD NO :  1\n"
      " CONCENTRATED FORCE \n9 2 2 -10.0\n1 2 3\n END OF LOAD NO :  1\n4 5 6\n END OF LOAD NO :  2\n"
      " SPECIFIED VELOCITY \n9 3 1 2.0\n3 1 2 3 4 5\n END OF LOAD NO :  1\n"
      " INITIAL VELOCITY \n9 1 3.0\n1 1 5.0\n"
      " TRANSMITTING BOUNDARY \n9 3 100.0";
  ASSERT_EQ(read_all(), -1) << message();
  const auto& p = s.ptr;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(wrkr(p.INIA, k), k < 3 ? k + 1.0f : 0.0f) << k;
  EXPECT_EQ(wrkr(p.INIB, 0), 9.0f);
  // Tables hold point k of history h at (k - 1) (NUMLH + 1) + h.
  EXPECT_EQ(s.LDINT[static_cast<std::size_t>(p.DISW1 - 1)], 13);
  EXPECT_EQ(wrkr(p.DIST1, 1 * 2 + 1), 2.0f);
  EXPECT_EQ(wrkr(p.DIST2, 1 * 2 + 1), 1.0f);
  for (int h = 1; h <= 2; ++h)
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(wrkr(p.CNFT1, (k - 1) * 3 + h), 0.5f * (k - 1)) << h << k;
  EXPECT_EQ(wrkr(p.CNFT2, 2 * 3 + 2), 6.0f);
  EXPECT_EQ(s.load.VEL.NUMSP, 5);
  EXPECT_EQ(s.load.VEL_IFTYP[1], 3);
  EXPECT_EQ(wrkr(p.VELT2, 4 * 2 + 1), 5.0f);
  EXPECT_EQ(s.VEL0[12], 3.0f);   // node 9 X: equation 13; node 1 X is held
  EXPECT_FLOAT_EQ(s.DINC0[12], 0.3f);
  EXPECT_EQ(s.LDINT[static_cast<std::size_t>(p.VISW - 1)], 15);
  EXPECT_EQ(wrkr(p.VISV, 0), 100.0f);
  fio::close_all();
  EXPECT_EQ(read(job / "F892.TMP"), fio::liwrite(9, 1) + "\n");
  EXPECT_EQ(read(job / "F893.TMP"), fio::liwrite(9, 3) + "\n");
  EXPECT_EQ(read(job / "F894.TMP"), fio::liwrite(9, 3) + "\n");
}

TEST_F(ReaderTest, HalfSpaceNodeByElevation) {
  deck.text();
  // Record 8: IELHPS -1 at elevation 1.0: node 1 (y = 1) is fixed, so it
  // has no equation; at elevation 0.7 no node lies.
  auto with_half_space = [&](const char* eyb) {
    std::string t = deck.text();
    t.replace(t.find("\n0 0 0 0 0\n"), 11, std::string("\n-1 ") + eyb + " 0 0 0\n");
    write(job / "GV3DIP.DAT", t);
    s = Gruv3D{};
    return stop_code([&] {
      input::DREAD(s);
      runctl::first_partition(s);
      input::RNODE(s);
    });
  };
  EXPECT_EQ(with_half_space("0.5"), -1);  // node 9
  EXPECT_EQ(s.load.ELH_NOD, 9.0f);
  EXPECT_EQ(s.load.ELH_EQN, 13.0f);
  EXPECT_EQ(with_half_space("0.7"), 1);
  EXPECT_EQ(message(), fio::liwrite(1) + "\n HALF SPACE IS NOT FOUND AT DEPTH EYB =  0.70000E+00" + std::string(8, ' ') + "\n");
  fio::close_all();
  fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  EXPECT_EQ(with_half_space("1.0"), 1);
  EXPECT_NE(message().find(" HALF SPACE EQUATION NO. IS NOT FOUND AT NODE =     1"), std::string::npos) << message();
}

TEST_F(ReaderTest, StartingStepFromTheTimeStepTable) {
  // One row starting at 0: type 2 takes DTLIST(int(DTV2) + min(int(DTV1), 1) - 1).
  auto with_table = [&](const char* row) {
    std::string t = deck.text();
    deck.rec6 = "1 0 1 0 0 0 0 9";
    t = deck.text();
    const std::string r11 = deck.rec11 + "\n";
    t.insert(t.find(r11) + r11.size(), std::string("0\n") + row + "\n3\n0.1 0.2 0.3\n");
    write(job / "GV3DIP.DAT", t);
    s = Gruv3D{};
    return stop_code([&] { input::DREAD(s); });
  };
  EXPECT_EQ(with_table("0 2 1 2"), -1);
  EXPECT_FLOAT_EQ(s.step.DT, 0.2f);
  EXPECT_EQ(with_table("0 1 0.05 0"), -1);
  EXPECT_FLOAT_EQ(s.step.DT, 0.05f);
  EXPECT_EQ(with_table("0 2 0 0"), 1);  // index 0: no entry
  fio::close_all();
  fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  EXPECT_EQ(with_table("0 3 1 1"), 1);
  EXPECT_EQ(message(), fio::liwrite(1) + "\n ITYPE =     3 IS NOT AVAILABLE IN FINDDT " + std::string(18, ' ') + "\n");
}

TEST_F(ReaderTest, MissingEndRecordIsRefused) {
  std::string t = deck.text();
  t.erase(t.size() - 2);  // the final "0"
  write(job / "GV3DIP.DAT", t);
  const int code = stop_code([&] {
    input::DREAD(s);
    runctl::first_partition(s);
    input::RNODE(s);
    input::EDATA(s);
    runctl::layout_second_partition(s);
    runctl::allocate_second_partition(s);
    input::RCONF(s);
    input::read_end_record(s);
  });
  EXPECT_EQ(code, 1);
  EXPECT_NE(message().find("END RECORD"), std::string::npos);
}

// Material blocks: each case a list of blocks and the words it must leave.
struct MatCase {
  const char* name;
  int nmats, nmatd;
  std::string blocks;
  std::vector<std::tuple<int, int, float>> words;  // set, word, value
};

std::string common_records(int cls, float k0) {
  return "1 " + std::to_string(cls) + " 0.01 10 0 0 " + std::to_string(k0) +
         " 0 0\n0 0 0 0 0 0\n1 1 1 1 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n";
}

TEST_F(ReaderTest, MaterialBlocksFillTheirColumns) {
  const std::string head1 = " MATERIAL NO =     1     0\n", head2 = " MATERIAL NO =     2     0\n";
  const MatCase cases[] = {
      {"class 2, one row", 1, 1,
       head1 + common_records(2, 0) + "1\n7 8 9 10\n1\n5.0 2.0 3.0\n3\n1 1 1\n2 2 2\n3 3 3\n",
       {{1, 32, 1}, {1, 37, 7}, {1, 40, 10}, {1, 41, 2}, {1, 42, 0.01f}, {1, 43, 10}, {1, 52, 2}, {1, 53, 2},
        {1, 72, 3}, {1, 73, 3}, {1, 82, 2}, {1, 103, 10}, {1, 104, 7 - 1e15f}, {1, 105, 3}, {1, 95, 3}, {1, 115, 3}}},
      {"class 7 scaled", 1, 1,
       head1 + "1 7 0.01 10 0 0 0 0 0\n0 0 0 0 0 0\n1 1 1 1 0 0 0\n0 0 0 0 0 0 0 0 0 0\n0 2 0 0 0 0 0\n"
               "0 3 4 0 0 0 0\n1 2 3 4 5 6\n0 0 9\n",
       {{1, 22, 2e-6f}, {1, 32, 3e-6f}, {1, 33, 4e-6f}, {1, 49, 9}}},
      {"copy of a later set and K0 sum", 3, 3,
       " MATERIAL NO =     3     2\n" + head1 + common_records(1, 0.3f) + "0 100 50 0 1000 100 1e32\n" + head2 +
           common_records(1, 0.4f) + "0 200 80 0 1000 100 1e32\n",
       {{3, 32, 200}, {3, 33, 80}, {3, 131, 0.4f}, {1, 32, 100}}},
      {"class 14 user set", 1, 1,
       head1 + common_records(14, 0) + [] {
         std::string v;
         for (int i = 1; i <= 60; ++i) v += std::to_string(i) + "\n";
         return v;
       }(),
       {{1, 31, 0}, {1, 40, 0}, {1, 41, 1}, {1, 100, 60}}},
  };
  for (const auto& c : cases) {
    deck = Deck{};
    deck.rec15 = "9 1 " + std::to_string(c.nmats) + " " + std::to_string(c.nmatd) + " 30 133 0 0 0";
    deck.material = c.blocks.substr(0, c.blocks.size() - 1);
    s = Gruv3D{};
    s.PLUGINS = false;  // no plug-in installed: the user set is read, not bound
    ASSERT_EQ(read_all(), -1) << c.name << message();
    for (const auto& [set, word, value] : c.words)
      EXPECT_FLOAT_EQ(s.props(set)[word - 1], value) << c.name << " set " << set << " word " << word;
    if (c.nmats == 3) {
      EXPECT_FLOAT_EQ(s.SUMKO, 0.7f);
    }
    fio::close_all();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
}

TEST_F(ReaderTest, MaterialClassWithoutRoutineEndsTheRun) {
  deck.material = " MATERIAL NO =     1     0\n" + common_records(9, 0) + "0";
  EXPECT_EQ(read_all(), 1);
  EXPECT_EQ(message(), fio::liwrite(1) + "\n Material Model No =     9 is not available" + std::string(17, ' ') + "\n");
}

TEST_F(ReaderTest, EqualConsecutiveYieldValuesAreRefused) {
  deck.material = " MATERIAL NO =     1     0\n" + common_records(6, 0) +
                  "0 0 0 0 0\n1 1\n1 1 1\n1 1\n0 2\n1 0.5\n2 0.5\n1 1 1\n0\n0\n1\n1 1 1\n1 1";
  EXPECT_EQ(read_all(), 1);
  EXPECT_NE(message().find("DIFFERENT Y"), std::string::npos) << message();
}

// A set its model cannot use ends the run where its block is read, naming
// the set. Each case: the model records after the common records of set 1,
// and the reason in the message. Table counts of classes 2 and 12 are refused
// before their rows are read: the cases give no rows after the count.
TEST_F(ReaderTest, UnusableMaterialSetsAreRefusedWhereTheyAreRead) {
  struct Case {
    const char* name;
    int cls;
    std::string records;
    std::string line;
  };
  const Case cases[] = {
      {"class 1 without moduli", 1, "0 0 0 0 1000 100 1e32", " THE BULK AND SHEAR MODULI MUST BE POSITIVE"},
      {"class 2 empty loading table", 2, "1\n7 8 9 10\n0",
       " ROWS OF THE FIRST TABLE = 0 IS OUTSIDE 1 TO 10"},
      {"class 2 eleven unloading rows", 2, "1\n7 8 9 10\n2\n1 2 3\n4 5 6\n11",
       " ROWS OF THE SECOND TABLE = 11 IS OUTSIDE 1 TO 10"},
      {"class 12 eleven loading rows", 12, "0 0 0 0 0 0\n11",
       " ROWS OF THE FIRST TABLE = 11 IS OUTSIDE 1 TO 10"},
      {"class 2 softening without its strain", 2, "2\n7 8 9 10\n0\n7 8 9 10\n1\n5 2 3\n1\n1 1 1",
       " ENGINEERING MODEL: EPSOFT MUST BE POSITIVE WITH ISOFT = 2"},
      {"class 3 criterion 2 without kapa", 3, "0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0\n0 0\n0\n0",
       " HOEK-BROWN KAPA MUST NOT BE 0 FOR CRITERION 2, 3 OR 4"},
      {"class 4 without kappa", 4, "0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n0 0 0 0 0 0 0", " CAM-CLAY MODEL: KAPPA MUST BE POSITIVE"},
      {"class 5 without sub-steps", 5, "0 0 0 0 0\n0 0\n0 0 0\n0\n0 0 0\n0 0 0\n0 0\n0 0 0 0",
       " Material set    1, class 5: word  31 (NSUBMN) invalid"},
      {"class 6 without sub-steps", 6,
       "0 0 0 0 0\n1 1\n1 1 1\n1 1\n0 2\n1 0.5\n2 0.7\n1 1 1\n0\n0\n1\n1 1 1\n1 1",
       " Material set    1, class 6: word  31 (NSUBMN) invalid"},
  };
  for (const auto& c : cases) {
    deck = Deck{};
    deck.material = " MATERIAL NO =     1     0\n" + common_records(c.cls, 0) + c.records;
    s = Gruv3D{};
    EXPECT_EQ(read_all(), 1) << c.name;
    const std::string m = message();
    EXPECT_NE(m.find(c.line), std::string::npos) << c.name << "\n" << m;
    if (c.cls != 5 && c.cls != 6) {
      EXPECT_NE(m.find(" GV3DIP.DAT: MATERIAL SET 1"), std::string::npos) << c.name;
    }
    fio::close_all();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
}

// Solids that the element passes cannot integrate, and pore-fluid sets they
// cannot use, end the run at reading, naming the element or the set.
TEST_F(ReaderTest, SolidsAndPoreFluidSetsThePassesCannotUseAreRefused) {
  const std::string pore_fluid =
      " MATERIAL NO =     1     0\n1 1 0.01 10 0 0 0.5 0 0\n0 0 0 0 0 0\n1 1 1 1 0 0 0\n"
      "0 0.4 1 9.81 1 2.2e6 0 0 0 0\n0 0 1e8 0 0 0 0\n0 100 50 0 1000 100 1e32";
  std::string grain_law = pore_fluid;
  grain_law.replace(grain_law.find("0 0 1e8 0 0 0 0"), 15, "1 0 0 0 0 0 0");
  struct Case {
    const char* name;
    std::function<void(Deck&)> change;
    std::vector<std::string> lines;  // empty: the file is read to its end
  };
  const std::string solids = " GV3DIP.DAT: THE CONTINUUM ELEMENT RECORDS", element1 = " ERROR IN ELEMENT        1";
  const Case cases[] = {
      {"transmitting face on a solid is accepted", [](Deck& d) { d.faces = "1 0 0"; }, {}},
      {"state of 20 words", [](Deck& d) { d.rec15 = "9 1 1 1 20 133 0 0 0"; },
       {solids, element1, " STATE LAYOUT   8 EXTRA SLOTS OF  20 WORDS IS TOO SMALL"}},
      // Point slots follow the orders (1 x 1 x 1 plus the centre) while a
      // tetrahedron integrates at 5 points: refused once the layout is known.
      {"tetrahedron beyond its point slots", [](Deck& d) { d.element = "1 1 0 1 1 1 1", d.corners = "1 2 3 0 5 0 0 0"; },
       {solids, element1, "THE STATE HAS   2 POINT SLOTS; THE ELEMENT NEEDS   6"}},
      {"tetrahedron within its point slots", [](Deck& d) { d.corners = "1 2 3 0 5 0 0 0"; }, {}},
      // Corner 1 pushed through the plane of its three neighbours: the points
      // near it see a negative Jacobian, the element still a positive volume.
      {"folded hexahedron", [](Deck& d) { d.coords[0] = "0.3 0.3 0.3"; },
       {solids, element1, " JACOBIAN DETERMINANTS OF BOTH SIGNS: THE ELEMENT IS FOLDED"}},
      {"pore fluid without porosity", [](Deck& d) { d.element = "1 1 0 0 2 2 2"; },
       {" GV3DIP.DAT: THE MATERIAL BLOCKS", " ERROR IN MATERIAL SET     1", " POROSITY   0.0000E+00 MUST LIE BETWEEN 0 AND 1"}},
      {"pore fluid set in range", [&](Deck& d) { d.element = "1 1 0 0 2 2 2", d.material = pore_fluid; }, {}},
      // A grain law without the constant modulus (word 23): accepted, but not
      // where the dashpots of a transmitting face divide by it.
      {"grain law", [&](Deck& d) { d.element = "1 1 0 0 2 2 2", d.material = grain_law; }, {}},
      {"grain law on a transmitting face",
       [&](Deck& d) { d.element = "1 1 0 0 2 2 2", d.material = grain_law, d.faces = "1 0 0"; },
       {" GV3DIP.DAT: THE MATERIAL BLOCKS", " ERROR IN MATERIAL SET     1",
        " THE GRAIN BULK MODULUS (WORD 23) MUST BE POSITIVE", " ON A TRANSMITTING BOUNDARY, WHATEVER THE GRAIN LAW"}},
  };
  for (const auto& c : cases) {
    deck = Deck{};
    c.change(deck);
    s = Gruv3D{};
    const int code = read_all();
    const std::string m = message();
    EXPECT_EQ(code, c.lines.empty() ? -1 : 1) << c.name << "\n" << m;
    std::size_t at = 0;
    for (const auto& l : c.lines) {
      at = m.find(l, at);
      EXPECT_NE(at, std::string::npos) << c.name << ": " << l << "\n" << m;
      if (at == std::string::npos) break;
    }
    fio::close_all();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
}

// The checks of the joint, shell and beam subsystems, run by the element
// reader: a refusal names the record group and the element or set.
TEST_F(ReaderTest, JointShellAndBeamInputThePassesCannotUseIsRefused) {
  const std::string joint_type11 =
      " MATERIAL NO =     1     0\n1 11 0.01 10 0 0 0.5 0 0\n0 0 0 0 0 0\n1 1 1 1 0 0 0\n"
      "0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0\n5 0 0 0 0 0 0\n0 0 0 0 0 0 0 0";
  struct Case {
    const char* name;
    std::function<void(Deck&)> change;
    std::vector<std::string> lines;  // empty: the file is read to its end
  };
  const std::string solids = " GV3DIP.DAT: THE CONTINUUM ELEMENT RECORDS", element1 = " ERROR IN ELEMENT        1",
                    sets = " GV3DIP.DAT: THE MATERIAL BLOCKS", set1 = " ERROR IN MATERIAL SET     1";
  const Case cases[] = {
      {"joint without thickness", [](Deck& d) { d.element = "1 1 1 1 2 2 2"; }, {solids, element1, "THICKNESS"}},
      {"joint with its thickness", [](Deck& d) { d.element = "1 1 1 1 2 2 2", d.material = kJointSet; }, {}},
      {"class 11 set of joint type 5", [&](Deck& d) { d.material = joint_type11; },
       {sets, set1, " JOINT TYPE (WORD 31)   5.0000E+00 MUST BE 0 TO 3 OR 4.0"}},
      {"shell on a set of another class", [](Deck& d) { d.corners = "5 6 7 8 0 0 0 0"; },
       {sets, set1, " SHELL ELEMENTS NEED A SHELL SET (MODEL 13), NOT MODEL     1"}},
      {"shell set without Young's modulus",
       [](Deck& d) {
         d.corners = "5 6 7 8 0 0 0 0";
         d.material = std::string(kShellSet);
         d.material.replace(d.material.find("1000 0.25"), 4, "0");
       },
       {sets, set1, " SHELL YOUNG'S MODULUS   0.0000E+00 MUST BE POSITIVE"}},
      {"shell with three corners on a line", [](Deck& d) { d.corners = "5 6 7 8 0 0 0 0", d.material = kShellSet, d.coords[6] = "0.5 1 0"; },
       {solids, element1, " THE AREA OF SHELL CORNER 1 IS NOT POSITIVE"}},
      {"beam of zero length", [](Deck& d) { d.coords[8] = "1 1 0"; }, {" GV3DIP.DAT: BEAM 2", " HAS ZERO LENGTH"}},
      {"beam with its orientation node on its axis", [](Deck& d) { d.coords[8] = "-1 1 0"; },
       {" GV3DIP.DAT: BEAM 2", " THE ORIENTATION POINT LIES ON THE BEAM AXIS"}},
  };
  for (const auto& c : cases) {
    deck = Deck{};
    c.change(deck);
    s = Gruv3D{};
    const int code = read_all();
    const std::string m = message();
    EXPECT_EQ(code, c.lines.empty() ? -1 : 1) << c.name << "\n" << m;
    std::size_t at = 0;
    for (const auto& l : c.lines) {
      at = m.find(l, at);
      EXPECT_NE(at, std::string::npos) << c.name << ": " << l << "\n" << m;
      if (at == std::string::npos) break;
    }
    fio::close_all();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
}

TEST_F(ReaderTest, SixSpringCodeIsTruncatedLikeEveryCode) {
  // KBEAM 3 and 3.5 both make six springs: the six section values become the
  // stiffnesses (a zero 1.0E15) and the section is the fixed link section.
  // 2.9 is a beam released at end J, its section kept.
  namespace bw = elrec::beam;
  struct Case {
    const char* kbeam;
    bool springs;
  };
  for (const Case c : {Case{"3", true}, Case{"3.5", true}, Case{"2.9", false}}) {
    deck = Deck{};
    deck.beam_options = std::string(c.kbeam) + " 0 0 0 0 0.02";
    s = Gruv3D{};
    ASSERT_EQ(read_all(), -1) << c.kbeam << "\n" << message();
    const auto beam = element_record(2);
    const float sprk[6] = {0.01f, 1.0e15f, 1.0e15f, 2e8f, 8e7f, 1e-6f};
    const float link[3] = {1.0f, 0.0f, 100.0f};  // AREA, WLEN, EMOD
    for (int k = 0; k < 6; ++k) EXPECT_EQ(elrec::real_word(beam.data(), bw::SPRK + k), c.springs ? sprk[k] : 0.0f) << c.kbeam << " " << k;
    EXPECT_EQ(elrec::real_word(beam.data(), bw::AREA), c.springs ? link[0] : 0.01f) << c.kbeam;
    EXPECT_EQ(elrec::real_word(beam.data(), bw::EMOD), c.springs ? link[2] : 2e8f) << c.kbeam;
    fio::close_all();
    fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
}

// Truss records built from their input values, without a file.
class TrussTest : public ReaderTest {};

TEST_F(TrussTest, DerivedWordsOfTheYieldAndBucklingLaw) {
  input::TrussInput in;
  in.nel = 3, in.ni = 1, in.nj = 2, in.me = 1;
  const float a2[6] = {0.01f, 2, 3, 1000, 10, 0}, a3[5] = {5, 4, 0.2f, 1e-4f, 0}, a4[6] = {1, 2, 3, 4, 5, 0.1f};
  std::copy_n(a2, 6, in.a2), std::copy_n(a3, 5, in.a3), std::copy_n(a4, 6, in.a4);
  input::TrussGeometry g;
  g.xi = {0, 0, 0}, g.xj = {2.02f, 0, 0};
  const float yfr[3] = {1, 1, 1};
  std::array<std::int32_t, 244> rec{};
  input::fill_truss_record(in, g, yfr, rec.data());
  namespace tw = elrec::truss;
  const float L = 2.02f / 1.01f;  // stress-free length: distance / (1 + STRSI/E)
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::TLEN), L);
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::EPSI0), 0.01f);
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::SIGYT), -4.0f);
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::EPSYC), 0.005f);
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::EPSCR), 9.869605f * 1e-4f / (L * L) / 0.01f);
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::SIGPB), 1.0e30f);
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::ABOND), 0.1f * 3.14156f * L);
  EXPECT_FLOAT_EQ(elrec::real_word(rec.data(), tw::EPSILONF), -0.2f);
  EXPECT_EQ(rec[tw::NLAW - 1], 1);
  EXPECT_EQ(rec[tw::IEMB - 1], 0);
}

TEST_F(TrussTest, UnreadableTrussValuesAreRefused) {
  input::TrussGeometry g;
  g.xj = {1, 0, 0};
  const float yfr[3] = {};
  std::array<std::int32_t, 244> rec{};
  input::TrussInput zero_length;
  zero_length.a2[3] = 1;
  input::TrussGeometry same;
  input::TrussInput minus_e;
  minus_e.a2[3] = 100, minus_e.a2[4] = -100;
  input::TrussInput no_area;
  no_area.me = 1, no_area.a2[3] = 100, no_area.a3[0] = 1, no_area.a3[3] = 1e-4f;
  EXPECT_EQ(stop_code([&] { input::fill_truss_record(zero_length, same, yfr, rec.data()); }), 1);
  EXPECT_EQ(stop_code([&] { input::fill_truss_record(minus_e, g, yfr, rec.data()); }), 1);
  fio::open(runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  EXPECT_EQ(stop_code([&] { input::fill_truss_record(no_area, g, yfr, rec.data()); }), 1);
  EXPECT_NE(message().find("ZERO AREA"), std::string::npos);
}

TEST(TrussEquations, TwoNodeEmbeddedAndSlipForms) {
  Gruv3D s;
  s.run.NUMNP = 10, s.run.NUMEL = 1, s.run.NPROPL = 133;
  runctl::first_partition(s);
  for (int n = 1; n <= 10; ++n)
    for (int c = 1; c <= 12; ++c) s.nodcod(n, c) = 100 * n + c;  // node and column readable
  namespace tw = elrec::truss;
  std::array<std::int32_t, 244> rec{};
  rec[tw::I - 1] = 9, rec[tw::J - 1] = 10;
  input::TRUSS_NDAT(s, rec.data());
  const int plain[6] = {901, 902, 903, 1001, 1002, 1003};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(rec[static_cast<std::size_t>(tw::LMT - 1 + k)], plain[k]);
  EXPECT_EQ(rec[tw::LMT - 1 + 6], 0);
  // End I in a parent of nodes 1-8, end J its own node, with slip.
  rec[tw::IEMB - 1] = 1, rec[tw::NELPI - 1] = 1, rec[tw::MS - 1] = 2;
  for (int k = 0; k < 8; ++k) rec[static_cast<std::size_t>(tw::NODPI - 1 + k)] = k + 1;
  input::TRUSS_NDAT(s, rec.data());
  auto lmt = [&](int pos) { return rec[static_cast<std::size_t>(tw::LMT - 1 + pos - 1)]; };
  EXPECT_EQ(lmt(1), 101);    // X of parent node 1
  EXPECT_EQ(lmt(8), 801);
  EXPECT_EQ(lmt(9), 0);      // empty parent slot
  EXPECT_EQ(lmt(21), 102);   // Y block
  EXPECT_EQ(lmt(48), 803);   // Z of parent node 8
  EXPECT_EQ(lmt(61), 1001);  // end J: its own X, Y, Z at 61, 81, 101
  EXPECT_EQ(lmt(62), 0);
  EXPECT_EQ(lmt(81), 1002);
  EXPECT_EQ(lmt(101), 1003);
  const int slip[6] = {910, 911, 912, 1010, 1011, 1012};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(lmt(121 + k), slip[k]);
}

TEST(EmbeddedEnd, EndAtAParentCornerTakesThatCorner) {
  // Unit cube in the slot order of the solids; the end at corner 7.
  const float X[8] = {1, 0, 0, 1, 1, 0, 0, 1}, Y[8] = {1, 1, 0, 0, 1, 1, 0, 0}, Z[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  const std::int32_t nodes[20] = {1, 2, 3, 4, 5, 6, 7, 8};
  float sf[20];
  input::FIND_NCOORD(X, Y, Z, 1, nodes, 0, 0, 0, false, sf);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(sf[k], k == 6 ? 1.0f : 0.0f, 1e-5f) << k;
  input::FIND_NCOORD(X, Y, Z, 1, nodes, 0.25f, 0.5f, 0.75f, false, sf);
  float x = 0;
  for (int k = 0; k < 8; ++k) x += sf[k] * X[k];
  EXPECT_NEAR(x, 0.25f, 1e-5f);
}

TEST_F(ReaderTest, EmbeddedEndOutsideItsParentIsRefused) {
  const float X[8] = {1, 0, 0, 1, 1, 0, 0, 1}, Y[8] = {1, 1, 0, 0, 1, 1, 0, 0}, Z[8] = {1, 1, 1, 1, 0, 0, 0, 0};
  const std::int32_t nodes[20] = {1, 2, 3, 4, 5, 6, 7, 8};
  float sf[20];
  EXPECT_EQ(stop_code([&] { input::FIND_NCOORD(X, Y, Z, 4, nodes, 3, 0.5f, 0.5f, false, sf); }), 1);
  EXPECT_NE(message().find("INSIDE ELEMENT =      4"), std::string::npos) << message();
}

TEST(ElevationFactor, PiecewiseLinearBetweenTheTwoElevations) {
  const std::array<float, 6> f{2, 4, 8, 16, 1, 3};
  EXPECT_FLOAT_EQ(input::elevation_factor(f, 0), 2);
  EXPECT_FLOAT_EQ(input::elevation_factor(f, 2), 6);
  EXPECT_FLOAT_EQ(input::elevation_factor(f, 4), 16);
  EXPECT_FLOAT_EQ(input::elevation_factor({2, 4, 8, 16, 1, 1}, 1), 0);
}

}  // namespace

namespace {

TEST(SmallHelpers, SideNodesPositionsAndRotation) {
  const std::int32_t flags[4] = {1, 0, 1, 1};
  EXPECT_EQ(input::ASKNX(flags, 1), 5);
  EXPECT_EQ(input::ASKNX(flags, 2), 0);  // side 2 has no mid-side node
  EXPECT_EQ(input::ASKNX(flags, 4), 7);
  EXPECT_EQ(input::ASKNX(flags, 0), 0);
  int c1 = 0, c2 = 0, mid = 0;
  float c = 0, s = 0;
  input::BSKEW(3, 0, 0, 3, 4, c1, c2, mid, flags, c, s);
  EXPECT_EQ(c1, 4);
  EXPECT_EQ(c2, 3);
  EXPECT_EQ(mid, 6);
  EXPECT_FLOAT_EQ(c, 0.6f);
  EXPECT_FLOAT_EQ(s, 0.8f);
  float x = 0, y = 0;
  input::COORD(1, 0, 0, 1, 10, 20, x, y);  // a quarter turn, then the shift
  EXPECT_FLOAT_EQ(x, 10);
  EXPECT_FLOAT_EQ(y, 21);
  const std::int32_t nodes[4] = {7, 3, 99, 3};
  std::int32_t pos[4] = {-1, -1, -1, -1};
  const std::int32_t table[5] = {3, 7, 3, 8, 7};
  input::SFNODE(nodes, pos, table, 5);
  EXPECT_EQ(pos[0], 2);
  EXPECT_EQ(pos[1], 1);   // the first of two
  EXPECT_EQ(pos[2], -1);  // not in the table: unchanged
  EXPECT_EQ(pos[3], 1);
}

}  // namespace

namespace {

// The material blocks of the all-models deck (samples/3d/decks/prep/
// materials/expected/GV3DIP.DAT, checked by hand) through the solver's
// readers, against the hand values of its README. The two sand sets carry
// numbering values that the sand model's record check refuses, so here they
// become copies of set 1; values that other models' set checks refuse are
// replaced.
class MaterialDeckTest : public ReaderTest {};

TEST_F(MaterialDeckTest, PropertyColumnsOfEveryModelClass) {
  const fs::path file = fs::path(GRUV_SOURCE_DIR) / "samples/3d/decks/prep/materials/expected/GV3DIP.DAT";
  // The reader binds the library of each user set (14 to 18): the probe
  // exports every user entry.
  fs::create_directories(root / "gruv" / "PLUGINS");
  for (int cls = 14; cls <= 18; ++cls)
    fs::copy_file(fs::path(GRUV_PLUGIN_BUILD_DIR) / "usrmat_probe.so",
                  root / "gruv" / "PLUGINS" / ("Usrmat" + std::to_string(cls) + "i.so"));
  std::vector<std::string> lines;
  {
    std::istringstream in(read(file));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  auto read_deck = [&] {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    write(job / "GV3DIP.DAT", text);
    s = Gruv3D{};
    return stop_code([&] {
      input::DREAD(s);
      runctl::first_partition(s);
      input::RNODE(s);
      input::EDATA(s);
    });
  };
  auto to_copy_of_set_1 = [&](const char* set) {
    auto first = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(set); });
    ASSERT_NE(first, lines.end());
    auto last = std::find_if(first + 1, lines.end(), [](const std::string& l) {
      return l.starts_with(" MATERIAL NO =") || l.starts_with("GRUV_JNTE");
    });
    std::string copy = std::string(set).substr(0, 20) + "     1";
    lines.insert(lines.erase(first, last), copy);
  };
  // Numbering values that the model's set check refuses, replaced where no
  // word below is checked: set, the value's text in its block, the new text.
  const std::tuple<int, std::string, std::string> usable[] = {
      {7, "0.73000E+00", "0.30000E+00"},                            // class 5 Poisson ratio below 0.5
      {9, "0.21715E-01  0.10000E+00", "0.21715E-01  0.10000E-01"},  // class 4 kappa below lambda
      {25, "0.21715E-01  0.10000E+00", "0.21715E-01  0.10000E-01"},
  };
  for (const auto& [set, from, to] : usable) {
    const std::string head = " MATERIAL NO =" + fio::iwrite("(I6)", set);
    auto l = std::find_if(lines.begin(), lines.end(), [&](const std::string& x) { return x.starts_with(head); });
    ASSERT_NE(l, lines.end()) << set;
    for (++l; l != lines.end() && l->find(from) == std::string::npos; ++l) ASSERT_FALSE(l->starts_with(" MATERIAL NO ="));
    ASSERT_NE(l, lines.end()) << set;
    l->replace(l->find(from), from.size(), to);
  }
  // The sets' porosity (word 12) is 2 and set 6 stays empty, which the
  // pore-fluid check of elements with KF 0 refuses: here the elements have
  // no pore fluid (KF 1).
  auto element = std::find(lines.begin(), lines.end(), "GRUV_ELEM");
  ASSERT_LT(element + 27, lines.end());
  for (int e = 1; e <= 27; ++e) {
    std::string& l = *(element + e);
    ASSERT_EQ(l.substr(18, 5), "    0") << l;  // KF, the fourth word
    l.replace(18, 5, "    1");
  }
  to_copy_of_set_1(" MATERIAL NO =    21     0");
  to_copy_of_set_1(" MATERIAL NO =    24     0");
  ASSERT_EQ(read_deck(), -1) << message();
  const std::tuple<int, int, double> words[] = {
      {1, 2, 1},        {1, 32, 20000},   {1, 33, 12000},     {1, 131, 0.5},  {1, 19, 101.3},
      {2, 2, 3},        {2, 124, 0.5},    {2, 51, 2},         {2, 52, -1e32}, {2, 54, 20000 / 1.2},
      {3, 127, -2.0 / 6}, {3, 44, 60 * 0.8660254 / 2.5 - 1000}, {4, 37, 1e-10}, {5, 57, 5},
      {7, 2, 5},        {7, 41, 2},       {7, 53, 2.3},       {7, 68, 0.99},  {8, 46, 6.6},
      {9, 2, 4},        {9, 42, 0.05 / 2.3026}, {9, 51, 0.6}, {10, 32, 0.5},  {10, 40, 81},
      {10, 113, 9},     {11, 37, 30 * 3.1416 / 180},          {11, 48, 4},    {12, 114, 9},
      {13, 46, 2.5},    {13, 56, 0.8},    {14, 70, 14.30},    {18, 100, 18.60},
      // Set 20, class 2 of type 1 with one row: the reader's two-row tables.
      {20, 32, 1},      {20, 37, 50},     {20, 41, 2},        {20, 42, 0.01}, {20, 43, 10},
      {20, 82, 2},      {20, 103, 10},    {22, 35, -1},       {23, 34, 1},    {26, 51, 0},
      {27, 41, 1},      {27, 52, 2},      {27, 82, 1},        {27, 103, 4},   {27, 113, 6},
  };
  for (const auto& [set, word, value] : words)
    EXPECT_NEAR(s.props(set)[word - 1], value, 1e-4 * std::max(1.0, std::fabs(value))) << "set " << set << " word " << word;
  EXPECT_NEAR(s.SUMKO, 0.9, 1e-6);
  // Copies after every block, in list order: set 6 copies set 21, which is
  // here itself a copy later in the list, so set 6 takes set 21's column as
  // it stood then (empty); set 19 copies set 3.
  for (int w = 1; w <= 133; ++w) {
    EXPECT_EQ(s.props(19)[w - 1], s.props(3)[w - 1]) << w;
    EXPECT_EQ(s.props(21)[w - 1], s.props(1)[w - 1]) << w;
    EXPECT_EQ(s.props(6)[w - 1], 0.0f) << w;
  }
  // Set 13 is the shell section (class 13), which only the shell pass
  // integrates: the solids of this deck that use it have no routine.
  EXPECT_EQ(s.UNBUILT_CLASS, 13);
}

}  // namespace
