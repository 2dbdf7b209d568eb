// The readers of GV2DIP.DAT in-process on small decks written with the
// record schemas: control-record rules, node codes and equation numbers,
// the element records with their geometry, the beam and truss records, the
// material blocks by class, and the embedded-truss shape values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numeric>

#include "runtime/fio/fio.h"
#include "solver/core/input/skyline_profile.h"
#include "solver/core/runctl/fatal.h"
#include "solver/plane/input/line_elements.h"
#include "solver/plane/input/reader.h"
#include "solver/plane/input/tests/plane_deck.h"
#include "solver/plane/runctl/element_record.h"
#include "solver/plane/runctl/partition.h"
#include "tests/support/temp_job.h"

using namespace solver::plane;
using plane_test::Deck;
namespace pe = solver::plane::elrec;

namespace {

bool all_built(int) { return true; }
const input::MaterialEntry kEveryClass{all_built, nullptr, nullptr};

class ReaderTest : public gruv::testing::ConsoleJobTest {
 protected:
  Gruv2D s;
  void SetUp() override {
    ConsoleJobTest::SetUp();
    fresh_units();
  }
  // Every unit closed, ERROR.TMP open again (after a run that stopped).
  static void fresh_units() {
    fio::close_all();
    fio::open(solver::runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  }
  // `read` ends the run with status 1 and `message` among MESSAGE.INP's lines.
  void expect_refusal(const std::function<void()>& read, const char* message) {
    s = Gruv2D{};
    EXPECT_EQ(stop_code(read), 1) << message;
    EXPECT_NE(messages().find(message), std::string::npos) << messages();
    fresh_units();
  }
  // A square of nodes 1 (0,0), 2 (1,0), 3 (1,1), 4 (0,1) and more as given.
  static Deck square() {
    Deck d;
    d.node(1, 0, 0), d.node(2, 1, 0), d.node(3, 1, 1), d.node(4, 0, 1);
    return d;
  }
  void read_through_nodes(const Deck& d) {
    d.write(job / "GV2DIP.DAT");
    input::DREAD(s);
    first_partition(s);
    input::RNODE(s);
  }
  void read_through_elements(const Deck& d, const input::MaterialEntry& m = kEveryClass) {
    read_through_nodes(d);
    input::EDATA(s, m);
  }
  // Record e (1-based) of F3.TMP.
  std::array<std::int32_t, 105> record(int e) {
    std::array<std::int32_t, 105> r{};
    fio::rewind(input::ELEMENT_UNIT);
    for (int k = 0; k < e; ++k) fio::uread(input::ELEMENT_UNIT, r);
    return r;
  }
  std::string messages() { return read(job / "MESSAGE.INP"); }
};

TEST_F(ReaderTest, ControlWordsTakeTheirDefaultsAndTheRayleighRule) {
  struct Case {
    int itmax, kconv;
    float toler, cscale, patm, freq1, freq3;
    int itmax_got;
    float toler_got, cscale_got, patm_got, adamp, bdamp;
  };
  const Case cases[] = {
      {0, 0, 0.0f, 0.0f, 0.0f, 0, 0, 1, 0.001f, 1.0f, 6894.8f, 0, 0},
      {0, -1, -0.5f, 2.0f, -1.0f, 0, 0, 2, 0.001f, 2.0f, -1.0f, 0, 0},
      {3, -1, 0.01f, 1.0f, 100.0f, 0, 0, 3, 0.01f, 1.0f, 100.0f, 0, 0},
      // f1 = 1, f3 = 4: n = 2, w3 = 5 w1 (FREQ3N 5.0).
      {1, 0, 0.001f, 1.0f, 0.0f, 1.0f, 4.0f, 1, 0.001f, 1.0f, 6894.8f, 10.47198f, 0.0530516f},
      // f3 = -7.5: w3 = 2 pi 7.5.
      {1, 0, 0.001f, 1.0f, 0.0f, 1.0f, -7.5f, 1, 0.001f, 1.0f, 6894.8f,
       2 * 6.2831855f * 6.2831855f * 7.5f / (6.2831855f * 8.5f), 2 / (6.2831855f * 8.5f)},
  };
  for (const auto& c : cases) {
    Deck d = square();
    d.a16.itmax = c.itmax, d.a16.kconv = c.kconv, d.a16.toler = c.toler, d.a16.cscale = c.cscale;
    d.a16.patm = c.patm;
    d.a30.values[5] = c.freq1, d.a30.values[6] = c.freq3;
    d.write(job / "GV2DIP.DAT");
    Gruv2D g;
    input::DREAD(g);
    SCOPED_TRACE(c.itmax);
    EXPECT_EQ(g.step.ITMAX, c.itmax_got);
    EXPECT_FLOAT_EQ(g.step.TOLER, c.toler_got);
    EXPECT_FLOAT_EQ(g.step.XSCALE, c.cscale_got);
    EXPECT_FLOAT_EQ(g.step.PATM, c.patm_got);
    EXPECT_NEAR(g.damp.ADAMP, c.adamp, 1e-4f * std::max(1.0f, c.adamp));
    EXPECT_NEAR(g.damp.BDAMP, c.bdamp, 1e-7f);
    fresh_units();
  }
}

TEST_F(ReaderTest, FirstRunTakesTheStageDampingAndEigenCodesAreStored) {
  Deck d = square();
  d.a4.ianal = 6, d.a4.nsym = 2;
  d.a7.ieigm = 3;
  d.a5.iswcyc = 10;
  d.after_a8 = "    1     3     2  0.50000E-01\n 1.0 0.25 0.5 0.0 0.0 0.0 0.0 0.05     4\n";
  d.write(job / "GV2DIP.DAT");
  input::DREAD(s);
  // Code 6 is stored as 5 with the eigen-only marker; IEIGM 3 becomes 0.
  // With RD 0 and a stage ratio the first run takes the stage's code and
  // mode count, and its NSYM 2 becomes 1.
  EXPECT_EQ(s.eig.IEIGON, 1);
  EXPECT_EQ(s.eig.IEIGM, 0);
  EXPECT_EQ(s.run.IANAL, 3);
  EXPECT_EQ(s.eig.NMODE, 4);
  EXPECT_FLOAT_EQ(s.damp.RDAMP, 0.05f);
  EXPECT_EQ(s.run.NSYM, 1);
  EXPECT_EQ(s.run.NXSTR, 4);
}

// Counts and switches that no reader can act on are refused at their record.
TEST_F(ReaderTest, ControlRecordsRefuseWhatNoReaderCanTake) {
  struct Case {
    void (*edit)(Deck&);
    const char* message;
  };
  const Case cases[] = {
      {[](Deck& d) { d.a5.iswcyc = -1; }, "ISWCYC = -1 IS OUTSIDE"},
      {[](Deck& d) { d.a6.irngop = -2; }, "IRNGOP = -2 IS OUTSIDE"},
      {[](Deck& d) { d.a6.krngop = -1; }, "KRNGOP = -1 IS OUTSIDE"},
      {[](Deck& d) { d.a5.nact = -3; }, "NACT = -3 IS OUTSIDE"},
      {[](Deck& d) { d.a4.nsym = 3; }, "NSYM = 3 IS OUTSIDE 0 TO 2"},
      // A negative mode count would ask the eigen solvers for no modes.
      {[](Deck& d) { d.a30.nmodes = -2; }, "NMODES = -2 IS OUTSIDE"},
      // The element routines know the analysis types 1 to 4 only.
      {[](Deck& d) { d.a4.istyp = 5; }, "ISTYP = 5 IS OUTSIDE 1 TO 4"},
      // IMASS above 2 has no mass routine; a static run (IANAL 1) needs none.
      {[](Deck& d) { d.a1.imass = 3, d.a4.ianal = 3; }, "IMASS = 3"},
      // C6 announces base accelerations that C20 does not hold.
      {[](Deck& d) { d.a6.nacc = 2; }, "NACC = 2 OF CONTROL RECORD C6"},
      // A tabulated history of time mode 3 has no times.
      {[](Deck& d) {
         d.a7.iconf = 1;
         d.heads = "    1     1     2     3  0.00000E+00     0  0.00000E+00  0.10000E+01\n";
       },
       "TIME MODE = 3 IS OUTSIDE 0 TO 2"},
  };
  for (const auto& c : cases) {
    Deck d = square();
    c.edit(d);
    d.write(job / "GV2DIP.DAT");
    expect_refusal([&] { input::DREAD(s); }, c.message);
  }
}

TEST_F(ReaderTest, NodeCodesBecomeEquationsHeldTiedAndPreRun) {
  // Node 1 fixed in X until the change cycle, node 4 tied to node 3, node 2
  // with fluid freedoms.
  Deck d = square();
  d.nodes[0].codes = {1, 0, 1, 1, 1, 1, 1};
  d.nodes[1].codes = {0, 0, 0, 0, 1, 1, 1};
  d.changes = {1, 5};
  d.change_records = {{1, {0, 0, 1, 1, 1, 1, 1}}};
  d.ties = {{4, 3}};
  d.a20.ntie = 1;
  read_through_nodes(d);
  // Node 1: X freed at cycle 5 (held, -1), Y 2; node 2: 3 4 5 6 (X Y IFX IFY);
  // node 3: 7 8; node 4 carries node 3's numbers.
  EXPECT_EQ(s.run.NEQ, 8);
  EXPECT_EQ(s.nodcod(1, 1), -1);
  EXPECT_EQ(s.nodcod(1, 2), 2);
  EXPECT_EQ(s.nodcod(2, 3), 5);
  EXPECT_EQ(s.nodcod(2, 4), 6);
  EXPECT_EQ(s.nodcod(4, 1), 7);
  EXPECT_EQ(s.nodcod(4, 2), 8);
  ASSERT_EQ(s.load.CODCHG.COUNT, 1);
  EXPECT_EQ(s.load.CODCHG.STEP, 5);
  EXPECT_EQ(s.load.CODCHG.ENTRY[0], (std::array<std::int32_t, 3>{1, 1, 0}));
  // A damping pre-run (run 1, RD > 0) has no fluid equations.
  fresh_units();
  d.a30.values[7] = 0.05f;
  s = Gruv2D{};
  read_through_nodes(d);
  EXPECT_EQ(s.run.NEQ, 6);
  EXPECT_EQ(s.nodcod(2, 3), 0);
}

TEST_F(ReaderTest, NodeRecordsRefuseRepeatsChainsAndAMissingHalfSpace) {
  struct Case {
    void (*edit)(Deck&);
    const char* message;
  };
  const Case cases[] = {
      {[](Deck& d) { d.nodes[3].n = 2; }, "NODE 2 IS GIVEN TWICE"},
      {[](Deck& d) { d.nodes[3].n = 5; }, "NODE NUMBER = 5 IS OUTSIDE 1 TO 4"},
      {[](Deck& d) { d.ties = {{4, 3}, {3, 2}}, d.a20.ntie = 2; }, "NODE 3 IS THE MASTER OF A TIED PAIR"},
      {[](Deck& d) { d.changes = {1, 2}, d.change_records = {{9, {0, 0, 1, 1, 1, 1, 1}}}; },
       "NODE NUMBER = 9 IS OUTSIDE"},
      {[](Deck& d) { d.a8 = {-1, 5.0f, 0, 0, 0}; }, " HALF SPACE IS NOT FOUND AT DEPTH EYB =  0.50000E+01"},
  };
  for (const auto& c : cases) {
    Deck d = square();
    c.edit(d);
    expect_refusal([&] { read_through_nodes(d); }, c.message);
  }
}

TEST_F(ReaderTest, ContinuumRecordsPackNodesAndTurnClockwiseElementsOver) {
  // Nodes 5 to 8: mid-side points of the square's sides 1-2, 2-3, 3-4, 4-1.
  struct Case {
    std::array<int, 8> nodes;
    std::array<int, 8> stored;  // words 34..41
    int n;
    std::array<int, 4> flags;  // words 42..45
  };
  const Case cases[] = {
      // Clockwise 1 4 3 2 with the mid-sides of sides 4-3, 3-2, 2-1, 1-4:
      // stored as 1 2 3 4 with those of sides 1-2, 2-3, 3-4, 4-1.
      {{1, 4, 3, 2, 8, 7, 6, 5}, {1, 2, 3, 4, 5, 6, 7, 8}, 8, {1, 1, 1, 1}},
      // A triangle with its three mid-side nodes: n = 6, word 45 = -1.
      {{1, 2, 3, 0, 5, 9, 10, 0}, {1, 2, 3, 5, 9, 10, 10, 0}, 6, {1, 1, 1, -1}},
      // Only side 3's mid-side node: it moves to slot 5.
      {{1, 2, 3, 4, 0, 0, 7, 0}, {1, 2, 3, 4, 7, 0, 7, 0}, 5, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    Deck d = square();
    d.node(5, 0.5f, 0), d.node(6, 1, 0.5f), d.node(7, 0.5f, 1), d.node(8, 0, 0.5f);
    d.node(9, 1, 0.5f), d.node(10, 0.5f, 0.5f);
    d.element(c.nodes);
    d.continuum[0].words[3] = 3;  // INTR 3 (a triangle keeps 2)
    s = Gruv2D{};
    read_through_elements(d);
    const auto r = record(1);
    SCOPED_TRACE(c.n);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(r[static_cast<std::size_t>(pe::cont::NODE - 1 + k)], c.stored[static_cast<std::size_t>(k)]) << k;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(r[static_cast<std::size_t>(pe::cont::MIDF - 1 + k)], c.flags[static_cast<std::size_t>(k)]);
    EXPECT_EQ(r[pe::cont::NNODE - 1], c.n);
    EXPECT_EQ(r[pe::cont::NDOF - 1], 2 * c.n);
    EXPECT_EQ(r[pe::cont::INTR - 1], c.n == 6 ? 2 : 3);
    // ISX of node 1 and ISY of the last packed node.
    EXPECT_EQ(r[pe::cont::LMS - 1], s.nodcod(1, 1));
    EXPECT_EQ(r[static_cast<std::size_t>(pe::cont::LMS - 1 + 2 * c.n - 1)], s.nodcod(r[static_cast<std::size_t>(pe::cont::NODE - 1 + c.n - 1)], 2));
    const float area = c.n == 6 ? 0.5f : 1.0f;
    EXPECT_FLOAT_EQ(pe::real_word(r.data(), pe::cont::ELSIZE), std::sqrt(area));
    fresh_units();
  }
}

TEST_F(ReaderTest, DegenerateElementStopsWithItsNumber) {
  Deck d = square();
  d.element({1, 2, 3, 4, 0, 0, 0, 0});
  d.element({1, 2, 2, 1, 0, 0, 0, 0});
  EXPECT_EQ(stop_code([&] { read_through_elements(d); }), 1);
  EXPECT_NE(messages().find(" NEGATIVE VOLUME IN ELEMENT NO :      2"), std::string::npos) << messages();
}

TEST_F(ReaderTest, SkylineOfEquationsThreeAndTen) {
  solver::input::Profile p(10);
  const std::int32_t eqs[4] = {3, 0, -10, 3};
  p.widen(eqs, 4);
  std::vector<std::int64_t> maxa;
  std::int64_t nad = 0;
  p.diagonal_addresses(10, maxa, nad);
  EXPECT_EQ(p.mband + 1, 8);
  EXPECT_EQ(p.colht[10], 7);
  EXPECT_EQ(maxa[0], 1);
  EXPECT_EQ(nad, 1 + 9 + 7);  // nine diagonals after the first, column 10 seven high
}

TEST_F(ReaderTest, SkewRowsNameTheSideAndItsOwnMidsideNode) {
  // Only side 3 has a mid-side node (7), packed into slot 5: the row of
  // side 3 takes mid-side place 5 and node 7; side 2 has none.
  Deck d = square();
  d.node(5, 0.5f, 0), d.node(6, 1, 0.5f), d.node(7, 0.5f, 1);
  d.element({1, 2, 3, 4, 0, 0, 7, 0});
  d.sides = {{{1, 3, 4, 3, 0}}, {{1, 2, 3, 2, 1}}};
  read_through_elements(d);
  const std::int32_t* r1 = s.skew_int(1);
  EXPECT_EQ((std::array<int, 8>{r1[0], r1[1], r1[2], r1[3], r1[4], r1[5], r1[6], r1[7]}),
            (std::array<int, 8>{1, 3, 4, 5, 0, 3, 4, 7}));
  const std::int32_t* r2 = s.skew_int(2);
  EXPECT_EQ(r2[3], 0);
  EXPECT_EQ(r2[7], 0);
  EXPECT_FLOAT_EQ(s.skew_real(1)[0], -1.0f);
  EXPECT_FLOAT_EQ(s.skew_real(2)[1], 1.0f);
}

TEST_F(ReaderTest, MaterialClassesFillTheirWords) {
  Deck d = square();
  d.element({1, 2, 3, 4, 0, 0, 0, 0});
  // Set 2: class 2 with one-row tables (widened to two points); set 3: class
  // 7 without burn words (words 22, 32, 33 times 1.0E-6); set 4 a copy of 3.
  d.materials += plane_test::set_head(2, 2) + " 1.0\n 5.0 6.0 7.0 8.0\n 1\n 0.5 0.6 0.7\n 0\n";
  d.materials += plane_test::set_head(3, 7) + " 0 2.0E+9 3.0E+9 0 0 0 0\n 1 2 3 4 5 6\n 0 0 9\n";
  d.materials += " MATERIAL NO =     4     3\n";
  d.ntnc = 4, d.nmatd = 4;
  read_through_elements(d);
  const float* p1 = s.props(1);
  EXPECT_NEAR(p1[32 - 1], 833.33f, 0.01f);
  EXPECT_NEAR(p1[33 - 1], 384.62f, 0.01f);
  const float* p2 = s.props(2);
  EXPECT_EQ(p2[41 - 1], 2.0f);
  EXPECT_EQ(p2[82 - 1], 2.0f);
  EXPECT_FLOAT_EQ(p2[42 - 1], 0.01f);
  EXPECT_FLOAT_EQ(p2[43 - 1], 10.0f);
  EXPECT_FLOAT_EQ(p2[53 - 1], 0.6f);
  EXPECT_FLOAT_EQ(p2[104 - 1], 5.0f - 1.0e15f);
  EXPECT_FLOAT_EQ(p2[94 - 1], 0.6f);
  EXPECT_FLOAT_EQ(p2[114 - 1], 0.7f);
  EXPECT_FLOAT_EQ(p2[37 - 1], 5.0f);  // words 37-40 repeat 33-36
  const float* p3 = s.props(3);
  EXPECT_FLOAT_EQ(p3[32 - 1], 2000.0f);
  EXPECT_FLOAT_EQ(p3[33 - 1], 3000.0f);
  EXPECT_EQ(std::vector<float>(s.props(4), s.props(4) + 133), std::vector<float>(p3, p3 + 133));
  EXPECT_EQ(s.UNBUILT_CLASS, 0);
}

TEST_F(ReaderTest, ClassesOutsideTheFamilyAreRefusedWhereRead) {
  for (int cls : {0, 8, 13, 19, 22}) {
    Deck d = square();
    d.element({1, 2, 3, 4, 0, 0, 0, 0});
    d.materials = plane_test::set_head(1, cls);
    const std::string line = fio::iwrite("(' Material Model No = ',I5,' is not available')", cls);
    expect_refusal([&] { read_through_elements(d); }, line.c_str());
  }
}

TEST_F(ReaderTest, MaterialEntryDecidesBuiltClassesAndRefusals) {
  Deck d = square();
  d.element({1, 2, 3, 4, 0, 0, 0, 0});
  // The default entry builds no class: the class is noted, the file read on.
  read_through_elements(d, input::MaterialEntry{});
  EXPECT_EQ(s.UNBUILT_CLASS, 1);
  fresh_units();
  s = Gruv2D{};
  const input::MaterialEntry refusing{all_built,
                                      [](const float* c, std::int32_t, std::int32_t) -> std::string {
                                        return c[32 - 1] > 800 ? "K IS TOO LARGE FOR THIS TEST" : "";
                                      },
                                      nullptr};
  EXPECT_EQ(stop_code([&] { read_through_elements(d, refusing); }), 1);
  EXPECT_NE(messages().find("MATERIAL SET 1:"), std::string::npos);
  EXPECT_NE(messages().find(" K IS TOO LARGE FOR THIS TEST"), std::string::npos);
}

// A sand set (class 21, every secondary value by default) is completed when
// it is read and needs the plane model's 107 state words, not the 3D 109.
TEST_F(ReaderTest, SandSetsAreCompletedForTheirStateOfOneHundredAndSevenWords) {
  Deck d = square();
  d.element({1, 2, 3, 4, 0, 0, 0, 0});
  d.materials = plane_test::set_head(1, 21) + " 0.55 476.0 0.53 101.3 1 0 0\n";
  d.a20.nstres = 107;
  read_through_elements(d);
  EXPECT_FLOAT_EQ(s.props(1)[36 - 1], 101.3f);  // Patm in the model layout
  EXPECT_FLOAT_EQ(s.props(1)[38 - 1], 0.8f);     // emax by default
  d.a20.nstres = 106;
  expect_refusal([&] { read_through_elements(d); }, " THE SAND MODEL NEEDS AT LEAST 107 STATE WORDS");
}

// A truss end embedded in a triangle with mid-side nodes on sides 1 and 2:
// the shape values stand by host slot (slots 4 and 7 empty) beside the
// equation words of the same slots, sum to 1 and give back the end point.
TEST_F(ReaderTest, EmbeddedEndShapeValuesStandByHostSlot) {
  const float X[6] = {0, 2, 0, 1, 1, 0};
  const float Y[6] = {0, 0, 2, 0, 1, 1};
  const std::int32_t host[8] = {1, 2, 3, 0, 4, 5, 0, 0};
  float sf[8];
  input::FIND_NCOORD(X, Y, 7, host, 0.5f, 0.5f, sf);
  EXPECT_EQ(sf[3], 0.0f);
  EXPECT_EQ(sf[6], 0.0f);
  EXPECT_NEAR(std::accumulate(sf, sf + 8, 0.0f), 1.0f, 1e-6f);
  float x = 0, y = 0;
  for (int k = 0; k < 8; ++k)
    if (host[k] > 0) x += sf[k] * X[host[k] - 1], y += sf[k] * Y[host[k] - 1];
  EXPECT_NEAR(x, 0.5f, 1e-5f);
  EXPECT_NEAR(y, 0.5f, 1e-5f);
  // An end outside its host is refused.
  EXPECT_EQ(stop_code([&] { input::FIND_NCOORD(X, Y, 7, host, 3.0f, 3.0f, sf); }), 1);
  EXPECT_NE(messages().find("EMBEDDED TRUSS END NOT FOUND INSIDE ELEMENT =      7"), std::string::npos);
}

TEST_F(ReaderTest, TrussRecordsCarryTheirLawAndHostWords) {
  // Truss 2 from node 1 (its own node) to node 5, embedded in element 1.
  Deck d = square();
  d.node(5, 0.5f, 0.5f);
  d.element({1, 2, 3, 4, 0, 0, 0, 0});
  d.a5.ntruss = 1;
  d.line_elements =
      "    2     1     5     1     1     0\n"
      " 0.10000E-02  0.00000E+00  0.78500E+02  0.20000E+09  0.00000E+00  0.50000E-01\n"
      " 0.20000E+06  0.10000E+06  0.10000E-01  0.10000E-06  0.10000E-01\n"
      " 0.0 0.0 0.0 0.0 0.0 0.0\n"
      "      0      0      0      0      0      0      0      0      0\n"
      "      1      1      2      3      4      0      0      0      0\n";
  read_through_elements(d);
  namespace tw = pe::truss;
  const auto r = record(2);
  EXPECT_EQ(r[tw::NELPI - 1], 0);
  EXPECT_EQ(r[tw::NELPJ - 1], 1);
  EXPECT_EQ(r[tw::NLAW - 1], 1);
  EXPECT_EQ(r[4 - 1], s.nodcod(1, 1));       // end I on its own node
  EXPECT_EQ(r[20 - 1 + 2], s.nodcod(3, 1));  // end J: host slot 3
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), tw::SFJ), 0.25f);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), tw::SIGYT), -1.0e5f);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), tw::EPSILONF), -0.01f);
  const float L = std::sqrt(0.5f);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), tw::TLEN), L);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), tw::EPSCR), 9.869605f * 2.0e8f * 1.0e-7f / (L * L) / 1.0e-3f / 2.0e8f);
  EXPECT_LT(pe::real_word(r.data(), tw::SIGPB), 1.0e30f);
  EXPECT_FLOAT_EQ(s.ELDAMP[1], 0.05f);
  EXPECT_EQ(s.ieltp()[1], 3);
}

TEST_F(ReaderTest, SaturatedElementOnATransmittingSideNeedsTheGrainModulus) {
  // Set 1 saturated (porosity 0.4, water modulus 2E6) with grain law 1 and
  // word 23 = 0: a grain law needs no constant modulus, but the dashpots of
  // a transmitting side divide by word 23.
  const std::string wet = std::string(" MATERIAL NO =     1     0\n    1     1  0.0 0. 1. 0.0 0.0 0. 0.\n") +
                          "    0    0  1.0 0.0 0.0 1.0\n 0 1 1 1 0 0 0\n 0 0.4 1.0 9.81 1.0 2.0E6 0 0 0 0\n" +
                          " 1 0 0 0 0 0 0\n 0 833.33 384.62 0 1000 100 1E33\n";
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    Deck d = square();
    d.element({1, 2, 3, 4, 0, 0, 0, 0});
    d.continuum[0].words[2] = 0;  // KF 0: pore fluid
    d.continuum[0].sides = {side, 0, 0};
    d.materials = wet;
    if (side == 0) {
      s = Gruv2D{};
      read_through_elements(d);
      EXPECT_FLOAT_EQ(s.props(1)[12 - 1], 0.4f);
    } else {
      expect_refusal([&] { read_through_elements(d); }, " THE GRAIN BULK MODULUS (WORD 23) MUST BE POSITIVE");
    }
  }
}

TEST_F(ReaderTest, LineElementsRefuseWhatTheirPassesWouldDivideBy) {
  struct Case {
    const char* truss;  // T1
    const char* props;  // T2: A, WL, RHO, E, STRSI, DAMP
    const char* message;
  };
  const char* props = " 0.10000E-02  0.0  0.0  0.20000E+09  0.00000E+00  0.0\n";
  const char* strength = " 0.20000E+06  0.10000E+06  0.0  0.10000E-06  0.0\n 0 0 0 0 0 0\n";
  const char* plain = "      0      0      0      0      0      0      0      0      0\n";
  const Case cases[] = {
      {"    2     1     1     1     0     0\n", props, "HAS ZERO LENGTH: NODES I AND J COINCIDE"},
      {"    2     1     2     1     0     0\n", props, nullptr},
      {"    2     1     2     1     0     0\n", " 0.10000E-02  0.0  0.0  0.20000E+09  -0.20000E+09  0.0\n",
       "STRSI = -E"},
      {"    2     1     2     1     0     0\n", " 0.0  0.0  0.0  0.20000E+09  0.0  0.0\n", "AREA 0 WITH THE BUCKLING WORDS"},
  };
  for (const auto& c : cases) {
    Deck d = square();
    d.element({1, 2, 3, 4, 0, 0, 0, 0});
    d.a5.ntruss = 1;
    d.line_elements = std::string(c.truss) + c.props + strength + plain + plain;
    if (c.message != nullptr) {
      expect_refusal([&] { read_through_elements(d); }, c.message);
    } else {
      s = Gruv2D{};
      EXPECT_EQ(stop_code([&] { read_through_elements(d); }), -1);
      fresh_units();
    }
  }
}

TEST_F(ReaderTest, BeamRecordTakesItsSectionAndAxisymmetricWords) {
  Deck d = square();
  d.element({1, 2, 3, 4, 0, 0, 0, 0});
  d.nodes[2].codes = {0, 0, 1, 1, 0, 1, 1};  // node 3 rotates
  d.nodes[3].codes = {0, 0, 1, 1, 0, 1, 1};
  d.a6.nbeam = 1;
  d.after_a8 = "    1     3     0     0     1     1     0\n"
               "    1  0.2000E+09  0.3000E+00 -0.1000E+01  0.0 0.0 0.0 0.0\n 0.0 0.0 0.0 0.0\n"
               "    1  0.2000E+09  0.3000E+00 -0.1000E+01  0.0 0.0 0.0 0.0\n 0.0 0.0 0.0 0.0\n";
  d.line_elements = "    2     4     3     1     2     1     3     1\n"
                    "   10     1     0     0     0     0     0     0\n"
                    " 0.10000E-01  0.30000E+00  0.60000E+00  0.30000E+00  0.0 0.0 0.0 0.0\n"
                    "    0  0.10000E+01  0.20000E+01  0.0 0.0 0.0\n"
                    " 0.0 0.0 0.0 0.0 0.0 0.0 0.0 0.02\n";
  read_through_elements(d);
  namespace bw = pe::beam;
  const auto r = record(2);
  EXPECT_EQ(r[bw::MSEC - 1], 1);
  EXPECT_EQ(r[bw::NBPT - 1], 3);
  EXPECT_EQ(r[bw::NLTOP - 1], 10);
  EXPECT_EQ(r[bw::LM - 1 + 2], s.nodcod(4, 5));  // IRZ of node I
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), bw::BLEN), 1.0f);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), bw::COS), 1.0f);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), bw::BMID), 1.0f);  // 0 read, 1.0 kept
  // NBLT 3: c = 0.5 x 0.6 x (0 + 1): words 40 and 43 times c, word 55.
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), bw::SECW3), 0.01f * 0.3f);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), bw::SECX8), 2.0f * 0.3f);
  EXPECT_FLOAT_EQ(pe::real_word(r.data(), bw::AXIF), (1.0f + 0.0f) * 0.33333334f / 1.0f);
  EXPECT_FLOAT_EQ(s.ELDAMP[1], 0.02f);
  // A ring on the axis (X(I) + X(J) = 0) is refused.
  fresh_units();
  d.line_elements.replace(d.line_elements.find("    2     4     3"), 17, "    2     4     1");
  s = Gruv2D{};
  EXPECT_EQ(stop_code([&] { read_through_elements(d); }), 1);
  EXPECT_NE(messages().find("X(I) + X(J) = 0"), std::string::npos) << messages();
}

// The blocks after the material sets, read into the 2D slices: the force
// keeps its node (ISTYP 3), the initial velocity lands in V and DT V in UI,
// base accelerations take directions 1 and 2 only.
TEST_F(ReaderTest, BoundaryBlocksFillTheirSlices) {
  Deck d = square();
  d.element({1, 2, 3, 4, 0, 0, 0, 0});
  d.a16.dt = 0.5f;
  d.a5.ninvel = 1;
  d.a6.nacc = 1;
  d.a7.iconf = 1, d.a7.ibacc = 1;
  d.heads = "    1     1     2     1  0.00000E+00     0  0.00000E+00  0.10000E+01\n"
            "    1     1     2     2  0.00000E+00     0  0.00000E+00  0.10000E+01\n";
  d.tail = " CONCENTRATED FORCE\n    2     2     1 -0.50000E+01\n 0.0 1.0\n 0.0 1.0\n END OF LOAD NO :            1\n"
           " INITIAL VELOCITY\n    3     1  0.25000E+01\n"
           " SPECIFIED BASE ACCELERATION\n    2     1  0.10000E+01\n 0.0 1.0\n 0.0 9.81\n END OF LOAD NO :            1\n";
  auto read_all = [&] {
    read_through_elements(d);
    DPSMA(s);
    input::RCONF(s);
    input::RINVEL(s);
    input::READBACC(s);
    input::read_closing_record(s);
  };
  read_all();
  const std::int32_t* force = s.ldint(s.ptr.L1);
  EXPECT_EQ(force[0], s.nodcod(2, 2));
  EXPECT_EQ(force[1], 1);
  EXPECT_EQ(force[2], 2);  // the node, with ISTYP 3
  EXPECT_FLOAT_EQ(*s.wrkr(3), -5.0f);
  const int e = s.nodcod(3, 1);
  EXPECT_FLOAT_EQ(s.VECS[static_cast<std::size_t>(s.ptr.VEC[3] - 1 + e - 1)], 2.5f);   // V
  EXPECT_FLOAT_EQ(s.VECS[static_cast<std::size_t>(s.ptr.VEC[1] - 1 + e - 1)], 1.25f);  // UI = DT V
  EXPECT_EQ(s.load.LDDIR, std::vector<std::int32_t>{2});
  EXPECT_FLOAT_EQ(s.wrkr(16)[1 + 2], 9.81f);  // history 1, point 2 (two rows a point)
  fresh_units();
  d.tail.replace(d.tail.find("    2     1  0.10000E+01"), 5, "    3");
  expect_refusal(read_all, "IDOF = 3 IS OUTSIDE 1 TO 2");
}

}  // namespace
