// The PX pre-processor MeproPXi run as a process: after RgruvPX on the PX
// sample job (every output byte for byte, GVPXIP.DAT walked read by read as
// the PX solver reads it), and on checked decks edited from the sample's
// MESSAGE.TMP for the switches, the stops and the refusals.
#include <sstream>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/gvpxip_reader.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

std::string sample(const std::string& name) { return JobTest::read_file(kSample / name); }

std::string edited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    if (at == std::string::npos) ADD_FAILURE() << "not in the deck: " << from;
    else text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

const char* const kOutputs[] = {"GVPXIP.DAT", "ELTYPE.DAT", "ELSUR.DAT", "ACDAC.DAT", "TimeList.Dat",
                                "LCNF.dat",   "INDEX.DAT",  "MidNode.dat", "PLTXYI.DAT", "MeshFile.Mes"};

// The end of the sample deck without its x-y requests: group 11's closing 0,
// group 12's end record.
constexpr const char* kDeckEnd = "    2     4\n    0\n    0\n";
// The sample's checked deck with an empty group 12.
std::string sample_without_xy() {
  const std::vector<std::string> l = lines_of(sample("expected/MESSAGE.TMP"));
  std::string deck;
  for (std::size_t k = 0; k < 66 && k < l.size(); ++k) deck += l[k] + "\n";
  return deck + "    0\n";
}

class MeproPxTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_kvdata("PROGRAM.DAT", "           1\n");
    set_manual(0);
  }
  // The checked deck of the sample (or an edit of it) in the job folder.
  void write_deck(const std::string& message) {
    write_job("MESSAGE.TMP", message);
    write_job("KEYDIM.TMP", sample("expected/KEYDIM.TMP"));
  }
  RunResult prep() {
    EXPECT_TRUE(built("MeproPXi"));
    return run("MeproPXi");
  }
  // An input error: exit status, status 1 in MEPRO.DAT and both label
  // files, the last lines of GVPXIP.DAT handed over in MESSAGE.INP.
  std::vector<std::string> expect_stop(const RunResult& r, int code) {
    EXPECT_EQ(r.exit_status, platform::exit_status_for(code)) << r.out << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    EXPECT_EQ(status("MEPRO_L1.DAT"), 1);
    EXPECT_EQ(status("MEPRO_L2.DAT"), 1);
    const std::vector<std::string> m = message_lines();
    const std::vector<std::string> out = lines_of(read_job("GVPXIP.DAT"));
    EXPECT_GE(out.size(), m.size());
    for (std::size_t k = 0; k < m.size() && k < out.size(); ++k) {
      std::string want = out[out.size() - m.size() + k].substr(0, 60);
      want.resize(60, ' ');
      EXPECT_EQ(m[k], want) << "line " << k;
    }
    return m;
  }
  static std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
};

// Both programs on the sample: every output as checked by hand
// (samples/px/expected/NOTE.md), and GVPXIP.DAT consumed to its last record.
TEST_F(MeproPxTest, SampleJobGivesTheExpectedSolverInput) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  for (const char* f : {"FRAME.INP", "FRAME.MES", "FRAME.MAN", "FRAME.POS"}) write_parent(f, sample(f));
  write_tfname("..\\FRAME.INP");
  write_kvdata("MEPRO.DAT", " 1\n");  // a stale failure must become 0
  ASSERT_EQ(run("RgruvPX").exit_status, 0);
  fs::remove(kvdata / "MEPRO_L1.DAT");
  fs::remove(kvdata / "MEPRO_L2.DAT");
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  EXPECT_FALSE(fs::exists(kvdata / "MEPRO_L1.DAT"));  // removed before the run: a normal end leaves it alone
  EXPECT_NE(r.out.find(" END OF MEPRO"), std::string::npos);
  for (const char* f : kOutputs) EXPECT_EQ(read_job(f), sample(std::string("expected/") + f)) << f;

  GvpxipSummary s = GvpxipReader(read_job("GVPXIP.DAT")).read();
  EXPECT_EQ(s.numnp, 6);
  EXPECT_EQ(s.ncont, 2);
  EXPECT_EQ(s.nbeam, 2);
  EXPECT_EQ(s.ntruss, 1);
  EXPECT_EQ(s.numest, 1);
  EXPECT_EQ(s.iactiv, 4);  // element 1 and the range to 4
  EXPECT_EQ(s.ijoint, 1);
  EXPECT_EQ(s.node_list, std::vector<int>{5});  // the user's number, not the new one
  EXPECT_EQ(s.node_map, (std::vector<int>{5, 2, 6, 1, 3, 4}));
  EXPECT_EQ(s.records, static_cast<long long>(lines_of(read_job("GVPXIP.DAT")).size()));
}

// IDMAL changes only the memory plan.
TEST_F(MeproPxTest, AllocationSwitchDoesNotChangeTheOutputs) {
  write_deck(sample("expected/MESSAGE.TMP"));
  for (const char* setup : {"0 0 0\n", "7 7 1\n", "0 0 5\n"}) {
    write_kvdata("Mepro/Mepro_PX.dat", setup);
    const RunResult r = prep();
    ASSERT_EQ(r.exit_status, 0) << setup << r.out << r.err;
    for (const char* f : kOutputs) EXPECT_EQ(read_job(f), sample(std::string("expected/") + f)) << setup << f;
  }
  EXPECT_NE(prep().out.find(" IDMAL =   5"), std::string::npos);
}

// The level-1 checkpoints of both passes in their order: pass 2 repeats
// 3.0 to 9.0 and goes on from 10.0 (16.0 only with thin elements, 26.0 only
// at the copy limit).
TEST_F(MeproPxTest, DebugListingTracesBothPasses) {
  write_deck(sample("expected/MESSAGE.TMP"));
  write_kvdata("DEBUG/Mepro_PX.dat", "1 99.0\n");
  ASSERT_EQ(prep().exit_status, 0);
  auto pass = [](int k) { return fio::iwrite("(' Pass ',F4.0)", static_cast<float>(k)) + "\n"; };
  std::string want = " Start Debugging ... \n" + pass(0) + " IDMAL =   0\n";
  for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9}) want += pass(k);
  const std::string listing = read_job("Mepro_PX.deb");
  const auto setup = listing.find(" SETUP:");
  ASSERT_NE(setup, std::string::npos);
  EXPECT_EQ(listing.substr(0, setup), want);
  std::string tail;
  for (int k : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24, 25}) tail += pass(k);
  tail += " Pass  End \n";
  ASSERT_GE(listing.size(), tail.size());
  EXPECT_EQ(listing.substr(listing.size() - tail.size()), tail);
}

// A debug card with one or four values stops before KEYDIM.TMP is read,
// with the value-count block on the console and nothing handed over.
TEST_F(MeproPxTest, DebugCardWithAWrongCountStops) {
  write_deck(sample("expected/MESSAGE.TMP"));
  for (const char* card : {"1\n", "1 2 3 4\n"}) {
    write_kvdata("DEBUG/Mepro_PX.dat", card);
    const RunResult r = prep();
    EXPECT_EQ(r.exit_status, platform::exit_status_for(300)) << card << r.out;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    EXPECT_FALSE(fs::exists(job / "GVPXIP.DAT"));
  }
}

// Two load histories over three steps: the steps on one line, the factors
// history by history, five to a line.
TEST_F(MeproPxTest, LoadsOverTwoHistories) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"    1     2\n 0.10000E+01  0.50000E+00\n 0.40000E+01  0.10000E+01\n",
                      "    2     3\n 1.0 0.1 1.0\n 2.0 0.2 2.0\n 5.0 0.3 3.0\n"}}));
  ASSERT_EQ(prep().exit_status, 0);
  const std::string gv = read_job("GVPXIP.DAT");
  EXPECT_NE(gv.find("    2     3\n    0  0.00000E+00"), std::string::npos);  // record 10, then 11
  EXPECT_NE(gv.find("    3     2     1 -0.10000E+02\n"
                    "  0.10000E+01  0.20000E+01  0.50000E+01\n"
                    "  0.10000E+00  0.20000E+00  0.30000E+00  0.10000E+01  0.20000E+01\n"
                    "  0.30000E+01\n"),
            std::string::npos);
  EXPECT_NO_THROW(GvpxipReader(gv).read());
}

// Activity cards keyed by beam section and truss material expand to every
// element of the key, in element order, before the element-keyed cards.
TEST_F(MeproPxTest, ActivityBySectionAndTrussMaterial) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"    2     0     0     0\n    1\n     1      1      6      1\n    -4      1      6      1\n",
                      "    4     0     1     1\n    1\n     1  2  0  1\n     1  3  0  1\n     1  1  0  1\n"
                      "    -4  1  0  0\n"}}));
  ASSERT_EQ(prep().exit_status, 0);
  std::string want = "      Element Activity Data \n      NEL      NAC     NDAC \n";
  for (const auto& [e, nac] : std::vector<std::pair<int, int>>{{3, 2}, {4, 2}, {5, 3}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {0, 0}})
    want += fio::iwrite("(3(3X,I6))", e, nac, 0) + "\n";
  EXPECT_EQ(read_job("ACDAC.DAT"), want);
  EXPECT_EQ(GvpxipReader(read_job("GVPXIP.DAT")).read().iactiv, 7);
}

// NMAGE 1: the full beam material cards and card 7.4.3 are read; a
// negative DEN whose set has a positive model-5 thickness is a thin element;
// a negative thickness is none.
TEST_F(MeproPxTest, PlasticRunAndThinElements) {
  auto deck = [&](const char* a4) {
    return edited(sample("expected/MESSAGE.TMP"),
                  {{"        0     4     1     0  0.10000E-04", "        1     4     1     0  0.10000E-04"},
                   {" 0.10000E+01  0.10000E+06  0.40000E+05 -0.10000E+00\n",
                    std::string(" 0.10000E+01  0.20000E+06  0.25000E+00  ") + a4 + "\n"},
                   {" 0.25000E+08  0.20000E+00\n 0.20000E+09  0.30000E+00\n 0.20000E+09  0.30000E+00\n",
                    " 0.25000E+08 0.2 30.0 10.0 1.0 2.0 3.0 4.0\n 0.2E+09 0.3 400.0\n 0.2E+09 0.3 400.0\n"},
                   {" 0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n",
                    " 0.10000E-01  0.78500E+02  0.20000E+09  0.00000E+00\n 1.0 2.0 0.1 0.5 0.7\n"}});
  };
  write_deck(deck("-0.50000E+00"));
  ASSERT_EQ(prep().exit_status, 0);
  const std::string gv = read_job("GVPXIP.DAT");
  EXPECT_NO_THROW(GvpxipReader(gv).read());
  EXPECT_NE(gv.find(" 0.10000E+01  0.20000E+01  0.10000E+00  0.50000E+00  0.70000E+00\n"), std::string::npos);  // T3
  EXPECT_NE(gv.find("    2  0.1000E+01  0.2000E+06  0.2500E+00  0.5000E+00"), std::string::npos);  // |a4|
  // A positive a4 makes element 2 (DEN -2: base side 3-6, 1 away from the
  // side 5-2) a thin element 0.5 thick: nodes 5 and 2 move half way
  // towards 6 and 3, to x = 1.5, in every file written after the move.
  write_deck(deck("0.50000E+00"));
  ASSERT_EQ(prep().exit_status, 0);
  const std::string mesh = read_job("MeshFile.Mes");
  EXPECT_NE(mesh.find("      2    0    1    1    1    1  0.150000E+01  0.000000E+00\n"), std::string::npos) << mesh;
  EXPECT_NE(mesh.find("      5    0    0    0    0    0  0.150000E+01  0.100000E+01\n"), std::string::npos) << mesh;
  EXPECT_NE(read_job("GVPXIP.DAT").find("  0  0  0  0  0  0.1500000E+01  0.1000000E+01\n"), std::string::npos);
  // A code without a side 1 to 4 is refused.
  write_deck(edited(deck("0.50000E+00"), {{"0.10000E+01 -0.20000E+01\n", "0.10000E+01 -0.50000E+01\n"}}));
  const std::vector<std::string> m = expect_stop(prep(), 100);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(trimmed(m[1]), "  ERROR IN CARD 5.4");
  EXPECT_EQ(trimmed(m[2]), "  THIN ELEMENT      2 HAS NO SIDE CODE -1 TO -4");
}

// An embedded truss carries its host elements' node slots (T5, T6), and the
// node graph takes the hosts' nodes as its neighbours.
TEST_F(MeproPxTest, EmbeddedTrussWritesItsHosts) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"      5     1     6     1     1     0     0\n", "      5     1     6     1     1     1     2\n"}}));
  write_kvdata("DEBUG/Mepro_PX.dat", "0 0 1\n");
  ASSERT_EQ(prep().exit_status, 0);
  const std::string gv = read_job("GVPXIP.DAT");
  EXPECT_NE(gv.find("      1      1      2      5      4      0      0      0      0\n"
                    "      2      2      3      6      5      0      0      0      0\n"),
            std::string::npos);
  EXPECT_NO_THROW(GvpxipReader(gv).read());
  EXPECT_NE(read_job("INDEX.DAT").find("      5      1      6      6      1      1      2      0      0    1\n"), std::string::npos);
}

// Node numbers past the count of card 4.1 (and of KEYDIM.TMP) get their
// slots: NUMNP is the highest number, the gap nodes carry codes 1 and zero
// coordinates, every node record 1 to NUMNP once.
TEST_F(MeproPxTest, NodeNumberGapsAreFilled) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"    6\n    1     1     1", "    7\n    1     1     1"},
                     {"    6     0     0     0     1     1  0.20000E+01  0.10000E+01\n",
                      "    6     0     0     0     1     1  0.20000E+01  0.10000E+01\n"
                      "   12     0     0     0     1     1  0.30000E+01  0.30000E+01\n"}}));
  write_kvdata("DEBUG/Mepro_PX.dat", "0 0 1\n");
  ASSERT_EQ(prep().exit_status, 0);
  const std::string gv = read_job("GVPXIP.DAT");
  const GvpxipSummary s = GvpxipReader(gv).read();
  EXPECT_EQ(s.numnp, 12);
  EXPECT_NE(gv.find("     9  1  1  1  1  1  0.0000000E+00  0.0000000E+00\n"), std::string::npos);
  EXPECT_NE(gv.find("    12  1  1  1  1  1  0.3000000E+01  0.3000000E+01\n"), std::string::npos);  // no neighbours
}

// A traction card per material set expands to every element of the set in
// reading order; the rows are sorted by element, each element naming its
// first row.
TEST_F(MeproPxTest, TractionsPerSetAndPerElement) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"    1     0\n 0.10000E+01  0.30000E+01",
                      "    3     1\n 2. 1. 0. 0. -5. -5. 0.\n 0.10000E+01  0.30000E+01"},
                     {"-0.10000E+02  0.00000E+00\n    2\n", "-0.10000E+02  0.00000E+00\n 1. 4. 0. 0. 2. 2. 0.\n    2\n"}}));
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(read_job("ELSUR.DAT"),
            "   Element Surface Traction   \n   NEL KP KH KD     a0           a1           a2          \n"
            "     1  3  1  1  -0.10000E+02 -0.10000E+02  0.00000E+00\n"
            "     1  4  0  0   0.20000E+01  0.20000E+01  0.00000E+00\n"
            "     2  1  0  0  -0.50000E+01 -0.50000E+01  0.00000E+00\n");
  const GvpxipSummary s = GvpxipReader(read_job("GVPXIP.DAT")).read();  // checks the first-row indexes
  EXPECT_EQ(s.numest, 3);
  EXPECT_EQ(s.continuum[1][14], 3.0);
}

// Values past five digits widen their record instead of fusing.
TEST_F(MeproPxTest, LargeStepCountsWidenTheirRecords) {
  write_deck(edited(sample("expected/MESSAGE.TMP"), {{"        0     4     1", "        0 123456     1"}}));
  ASSERT_EQ(prep().exit_status, 0);
  const std::string gv = read_job("GVPXIP.DAT");
  EXPECT_NE(gv.find("          1           3           0      123456           1"), std::string::npos);
  EXPECT_NO_THROW(GvpxipReader(gv).read());
  EXPECT_NE(read_job("PLTXYI.DAT").find("     123456           1\n"), std::string::npos);
}

// tools/run-job plays the front end: both programs to status 0.
TEST_F(MeproPxTest, RunJobRunsCheckerAndPreprocessor) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  for (const char* f : {"FRAME.INP", "FRAME.MES", "FRAME.MAN", "FRAME.POS"}) write_parent(f, sample(f));
  setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
  const RunResult r = run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"px", parent.string()});
  EXPECT_NE(r.out.find("== MeproPXi"), std::string::npos) << r.out;
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  for (const char* f : kOutputs) EXPECT_EQ(read_file(parent / "job" / f), sample(std::string("expected/") + f)) << f;
}

// A mesh-only run: PlotMesh.Mes, status 2, stop 1, no solver data records.
TEST_F(MeproPxTest, MeshOnlyRunStopsAfterThePlotMesh) {
  write_deck(edited(sample("expected/MESSAGE.TMP"), {{"    0\nPX SAMPLE", "    2\nPX SAMPLE"}}));
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, platform::exit_status_for(1)) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 2);
  EXPECT_EQ(read_job("PlotMesh.Mes"), sample("expected/MeshFile.Mes"));
  EXPECT_FALSE(fs::exists("MeshFile.Mes"));
  EXPECT_EQ(read_job("GVPXIP.DAT"), "");
  EXPECT_FALSE(fs::exists("PLTXYI.DAT"));
}

// The tunnel products: PlotMesh.Mes beside MeshFile.Mes (the same mesh, no
// node moves without thin elements); product 7 writes no PLTXYI.DAT.
TEST_F(MeproPxTest, TunnelProductsWriteBothMeshFiles) {
  write_deck(sample("expected/MESSAGE.TMP"));
  for (const char* code : {"           7\n", "           8\n"}) {
    SCOPED_TRACE(code);
    fs::remove("PLTXYI.DAT");
    fs::remove("PlotMesh.Mes");
    write_kvdata("PROGRAM.DAT", code);
    ASSERT_EQ(prep().exit_status, 0);
    EXPECT_EQ(read_job("PlotMesh.Mes"), sample("expected/MeshFile.Mes"));
    EXPECT_EQ(read_job("MeshFile.Mes"), sample("expected/MeshFile.Mes"));
    EXPECT_EQ(fs::exists("PLTXYI.DAT"), code[11] == '8');
  }
  write_kvdata("PROGRAM.DAT", "           1\n");
  fs::remove("PlotMesh.Mes");
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_FALSE(fs::exists("PlotMesh.Mes"));
}

// The third debug value keeps the user's node numbers: K = 0, nodes in their
// own order, no node map, loads and elements in the user's numbers.
TEST_F(MeproPxTest, RenumberingOffKeepsTheUsersNumbers) {
  write_deck(sample("expected/MESSAGE.TMP"));
  write_kvdata("DEBUG/Mepro_PX.dat", "0 0 1\n");
  ASSERT_EQ(prep().exit_status, 0);
  const std::string gv = read_job("GVPXIP.DAT");
  GvpxipSummary s = GvpxipReader(gv).read();
  EXPECT_EQ(s.ijoint, 0);
  EXPECT_TRUE(s.node_map.empty());
  ASSERT_EQ(s.continuum.size(), 2u);
  EXPECT_EQ(s.continuum[0][1], 1);
  EXPECT_EQ(s.continuum[0][3], 5);
  EXPECT_NE(gv.find("    2     1     1     0     0\n"), std::string::npos);  // record 8 with K = 0
  EXPECT_NE(gv.find("     1  1  1  1  1  1  0.0000000E+00  0.0000000E+00\n"), std::string::npos);
  EXPECT_NE(gv.find("    5     2     1 -0.10000E+02\n"), std::string::npos);
  // The side files do not depend on the numbering.
  for (const char* f : {"ELTYPE.DAT", "ELSUR.DAT", "ACDAC.DAT", "TimeList.Dat", "LCNF.dat", "PLTXYI.DAT"})
    EXPECT_EQ(read_job(f), sample(std::string("expected/") + f)) << f;
}

struct StopCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> edits;
  int code;
  std::vector<std::string> lines;  // MESSAGE.INP, trailing blanks dropped
};

TEST_F(MeproPxTest, InputErrorsStopWithTheirMessages) {
  const std::string b13 = " ************* ERROR IN THE USER INPUT **************";
  const std::string b12 = " ************ ERROR IN THE USER INPUT *************";
  const StopCase cases[] = {
      {"node limit", {{"    6\n    1     1", "99991\n    1     1"}}, 401, {b12, "  MAX. NUMBER OF NODES IS LIMITED TO 99990"}},
      {"other IQUAD", {{"    0     4     1     0  0.1", "    0     4     1     2  0.1"}}, 401, {b12}},
      {"MODELNO", {{"    2     5  0.98100E+01", "    2     7  0.98100E+01"}}, 100, {b13, "  MODELNO =            7  is not available"}},
      {"NSTYPE", {{"    1     0     0     2    20", "    1     0     0    12    20"}}, 100, {b13, "  NSTYPE =           12  is not available"}},
      {"beam on an unlined section",
       {{"    1     0     0     2    20", "    1     0     0     1    20"}, {" 0.30000E+00  0.10000E+01\n     ", "     "}}, 100,
       {b13, "  ERROR IN CARD 6.5", "  BEAM      3 USES SECTION  1 OF NSTYPE 1 (NO LINING)"}},
      {"EQSECT", {{"    1     0     0     2    20", "    1     0     0    19    20"},
                  {" 0.30000E+00  0.10000E+01\n", " 0.9 0.1 1.0 1.0 -1.0\n"}}, 100, {}},
      {"tractions 3001",
       {{"    1     0\n 0.10000E+01  0.30000E+01  0.10000E+01  0.10000E+01 -0.10000E+02 -0.10000E+02  0.00000E+00\n",
         "    2     0\n 0.10000E+01  0.30000E+01  0.10000E+01  0.10000E+01 -0.10000E+02 -0.10000E+02  0.00000E+00\n"
         "-3001.  3. 4. 1. 0. 0. 0.\n"}}, 501, {b13, "  ERROR IN CARD GROUP 5.5", " NUMEST =  3001 is above 3000"}},
      {"copy cycle", {{"    1     1  0.98100E+01     0\n 0.10000E+06  0.30000E+00  0.50000E+00\n", "    1     1  0.98100E+01     1\n"}}, 100,
       {b13, "  MATERIAL SET           1 IS IN A CYCLE OF COPIES"}},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(kvdata / "MEPRO_L1.DAT");
    std::string deck = edited(sample("expected/MESSAGE.TMP"), c.edits);
    write_deck(deck);
    const std::vector<std::string> m = expect_stop(prep(), c.code);
    if (c.lines.empty()) {
      EXPECT_FALSE(m.empty());
      continue;
    }
    ASSERT_EQ(m.size(), c.lines.size());
    for (std::size_t k = 0; k < m.size(); ++k) EXPECT_EQ(trimmed(m[k]), c.lines[k]) << k;
  }
}

// 3000 traction rows pass the row count; the 3001st stops (above). With
// 3000 rows the run goes on to the side check, which refuses rows on
// elements that are no continuum elements.
TEST_F(MeproPxTest, ThreeThousandTractionRowsPassTheCount) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"    1     0\n 0.10000E+01  0.30000E+01  0.10000E+01  0.10000E+01 -0.10000E+02 -0.10000E+02  0.00000E+00\n",
                      "    2     0\n 0.10000E+01  0.30000E+01  0.10000E+01  0.10000E+01 -0.10000E+02 -0.10000E+02  0.00000E+00\n"
                      "-3000.  3. 4. 1. 0. 0. 0.\n"}}));
  const std::vector<std::string> m = expect_stop(prep(), 100);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(trimmed(m[2]), "  ELEMENT           3 IS NO CONTINUUM ELEMENT");
}

// A strip of 750 quadrilaterals (the sample's beams and truss above it)
// whose four traction cards per material set give every element a row on
// each side: 3000 rows, the most the solver holds, through the checker and
// the pre-processor to a complete GVPXIP.DAT, sorted by element in ELSUR.DAT.
TEST_F(MeproPxTest, ThreeThousandTractionRowsGiveACompleteRun) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  const int cols = 750, numnp = 2 * (cols + 1);
  std::string mes = " STRIP MESH\n NUMNP   NCONT   NBEAM  NTRUSS\n" +
                    fio::iwrite("(I7,I6,'    2    1')", numnp, cols) + "\n NODE RECORDS\n (codes)\n";
  for (int row = 0; row < 2; ++row)
    for (int i = 1; i <= cols + 1; ++i)
      mes += fio::iwrite("(I7,3I5,2F8.1)", row * (cols + 1) + i, 1 - row, 1 - row, 1 - row, float(i - 1), float(row)) +
             "\n";
  mes += " CONTINUUM ELEMENTS\n NEL\n";
  for (int i = 1; i <= cols; ++i)
    mes += fio::iwrite("(5I7,'    0    0    0    0    1    1.0    2.0')", i, i, i + 1, cols + 2 + i, cols + 1 + i) + "\n";
  mes += " BEAMS\n NEL I J MSEC\n" + fio::iwrite("(4I7)", cols + 1, cols + 3, cols + 4, 1) + "\n" +
         fio::iwrite("(5I7)", cols + 2, cols + 4, cols + 5, 1, 0) + "\n TRUSSES\n NEL I J MATT\n" +
         fio::iwrite("(4I7)", cols + 3, 1, cols + 4, 1) + "\n";
  std::string rows;
  for (int kp = 1; kp <= 4; ++kp) rows += "    1    " + std::to_string(kp) + "    0    0   -10.0  -10.0   0.0\n";
  write_parent("FRAME.INP", sample("FRAME.INP"));
  write_parent("FRAME.POS", sample("FRAME.POS"));
  write_parent("FRAME.MES", mes);
  write_parent("FRAME.MAN", edited(sample("FRAME.MAN"), {{"* NUMNP\n    6\n", "* NUMNP\n " + std::to_string(numnp) + "\n"},
                                                        {"* NCONT\n    2\n", "* NCONT\n  750\n"},
                                                        {"* NUMEST\n    1\n", "* NUMEST\n    4    4\n"},
                                                        {"    1    3    1    1   -10.0  -10.0   0.0\n", rows}}));
  write_tfname("..\\FRAME.INP");
  const RunResult c = run("RgruvPX");
  ASSERT_EQ(c.exit_status, 0) << c.out << c.err << read_job("MESSAGE.INP");
  const RunResult r = prep();
  ASSERT_EQ(r.exit_status, 0) << r.out.substr(0, 2000) << r.err << read_job("MESSAGE.INP");
  EXPECT_EQ(status("MEPRO.DAT"), 0);
  const GvpxipSummary g = GvpxipReader(read_job("GVPXIP.DAT")).read();
  EXPECT_EQ(g.ncont, cols);
  EXPECT_EQ(g.numest, 3000);
  const std::vector<std::string> elsur = lines_of(read_job("ELSUR.DAT"));
  ASSERT_EQ(elsur.size(), 3002u);
  EXPECT_EQ(elsur[2].substr(0, 12), "     1  1  0");
  EXPECT_EQ(elsur[5].substr(0, 12), "     1  4  0");
  EXPECT_EQ(elsur[3001].substr(0, 12), "   750  4  0");
}

// Rows beyond four on one element, or on a side outside 1 to 4, would be
// lost or misapplied by the solver.
TEST_F(MeproPxTest, TractionRowsTheSolverCannotHoldAreRefused) {
  const std::string first = " 0.10000E+01  0.30000E+01  0.10000E+01  0.10000E+01 -0.10000E+02 -0.10000E+02  0.00000E+00\n";
  std::string five;
  for (int k = 0; k < 5; ++k) five += " 1. 1. 0. 0. 1. 1. 0.\n";
  write_deck(edited(sample("expected/MESSAGE.TMP"), {{"    1     0\n" + first, "    5     0\n" + five}}));
  EXPECT_EQ(trimmed(expect_stop(prep(), 100).back()), "  ELEMENT           1 HAS MORE THAN 4 TRACTION ROWS");
  write_deck(edited(sample("expected/MESSAGE.TMP"), {{first, " 1. 5. 0. 0. 1. 1. 0.\n"}}));
  EXPECT_EQ(trimmed(expect_stop(prep(), 100).back()), "  SIDE KP =           5 IS OUTSIDE 1 TO 4");
}

// A deck cut short is refused before anything is written.
TEST_F(MeproPxTest, CutDeckIsRefused) {
  std::string deck = sample("expected/MESSAGE.TMP");
  deck.resize(deck.size() - 12);  // the closing records of groups 11 and 12
  write_deck(deck);
  const RunResult r = prep();
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("MEPRO.DAT"), 1);
  EXPECT_FALSE(fs::exists(job / "GVPXIP.DAT"));
}

// KEYDIM.TMP values that would size the work arrays beyond the checker's
// counts are refused before anything is written, naming record and field.
TEST_F(MeproPxTest, KeydimCountsOutsideTheirBoundsAreRefused) {
  const struct {
    const char* keydim;
    const char* shown;
  } cases[] = {
      {"0\n20000000 1 0 0\n0 0 0 1\n0 0 0\n0 0 0\n",
       "KEYDIM.TMP record 2: NUMNP = 20000000 is outside -10000000 to 10000000"},
      {"0\n4 1 0 0\n0 0 0 1\n0 0 -10000001\n0 0 0\n",
       "KEYDIM.TMP record 4: NUMSP = -10000001 is outside -10000000 to 10000000"},
  };
  for (const auto& c : cases) {
    write_deck(sample("expected/MESSAGE.TMP"));
    write_job("KEYDIM.TMP", c.keydim);
    fs::remove(job / "GVPXIP.DAT");
    const RunResult r = prep();
    EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    EXPECT_NE((r.out + r.err).find(c.shown), std::string::npos) << r.out << r.err;
    EXPECT_FALSE(fs::exists(job / "GVPXIP.DAT"));
  }
}

// Card group 12 as the checker's Parts define its records (the checker does
// not write PLOT-XY requests yet, so the deck is a fixture): one class-1
// request of one element, one pair, one title triple, then the end record.
// PLTXYI.DAT holds the six header records and every line of group 12,
// 126 characters each; a request cut short is an input error.
TEST_F(MeproPxTest, PlotXyRequestsAreCopiedWhole) {
  const std::string request =
      "    1\n    0\n    1     0  0.00000E+00  0.10000E+31  0.00000E+00\n    1\n    1\n    1     2\n"
      " 0.10000E+01  0.10000E+01  0.10000E+01\nSETTLEMENT\nTIME\nDISPLACEMENT\n    0\n";
  write_deck(edited(sample_without_xy(), {{kDeckEnd, std::string("    2     4\n    0\n") + request}}));
  ASSERT_EQ(prep().exit_status, 0);
  std::string want;
  const std::vector<std::string> head = lines_of(sample("expected/PLTXYI.DAT"));
  for (std::size_t k = 0; k < 9; ++k) want += head[k] + "\n";  // the header records
  for (std::string l : lines_of(request)) {
    l.resize(126, ' ');
    want += l + "\n";
  }
  EXPECT_EQ(read_job("PLTXYI.DAT"), want);

  // The title triple cut to two lines: the end record is read as a title.
  write_deck(edited(sample_without_xy(),
                    {{kDeckEnd, std::string("    2     4\n    0\n") + request.substr(0, request.find("DISPLACEMENT")) + "    0\n"}}));
  const std::vector<std::string> m = expect_stop(prep(), 100);
  ASSERT_EQ(m.size(), 3u);
  EXPECT_EQ(trimmed(m[1]), "  ERROR IN CARD GROUP 12");
}

// Keyed activity cards of a kind the model lacks are read and add nothing;
// a channel number no change history defines is refused.
TEST_F(MeproPxTest, ActivityCardsAreConsumedAsWritten) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"    2     0     0     0\n    1\n     1      1      6      1\n    -4      1      6      1\n",
                      "    3     1     0     0\n    1\n     2      1      0      1\n     1      1      0      1\n"
                      "    -4      1      0      1\n"}}));
  ASSERT_EQ(prep().exit_status, 0);
  EXPECT_EQ(GvpxipReader(read_job("GVPXIP.DAT")).read().iactiv, 5);  // element 2 of set 2, then 1 to 4
  write_deck(edited(sample("expected/MESSAGE.TMP"), {{"    -4      1      6      1\n", "    -4      1      6      3\n"}}));
  EXPECT_EQ(trimmed(expect_stop(prep(), 100).back()), "  MCH =           3 IS NO CHANGE HISTORY");
}

// Activity cards that expand to no record (a continuum material no element
// has) still leave card 9.2's change history in record 4, so its channel
// block follows and the file reads to its closing 0 as the solver reads it.
TEST_F(MeproPxTest, ChannelBlockFollowsWhenTheActivityExpandsToNothing) {
  write_deck(edited(sample("expected/MESSAGE.TMP"),
                    {{"    2     0     0     0\n    1\n     1      1      6      1\n    -4      1      6      1\n",
                      "    1     1     0     0\n    1\n     9      1      6      1\n"}}));
  ASSERT_EQ(prep().exit_status, 0);
  const GvpxipSummary g = GvpxipReader(read_job("GVPXIP.DAT")).read();
  EXPECT_EQ(g.iactiv, 0);
  EXPECT_EQ(g.nummch, 1);
  EXPECT_NE(read_job("GVPXIP.DAT").find("    1\n    2\n 0.00000E+00  0.10000E+01  0.10000E+01\n"), std::string::npos);
}

}  // namespace
}  // namespace e2e
