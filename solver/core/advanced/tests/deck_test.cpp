// Model sets through the pre-processor into points. A model-7 set goes
// through the checker and the pre-processor: the material job of the samples
// with set 7 given physical constants. A model-6 set, which the checker does
// not accept, is written into the checked deck by hand in place of set 7,
// once per option of its two laws. Each block is read from GV3DIP.DAT by the
// solver's material reader into a PROPS column (with the words the reader
// derives, such as class 6's segment limits, and its set check) and driven
// at a point along the isotropic path, where the hardening law holds.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/advanced/cap_model.h"
#include "solver/core/advanced/property_checks.h"
#include "solver/core/advanced/single_hardening.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/fatal.h"
#include "tests/e2e/harness.h"
#include "tests/support/material_point.h"

namespace {

namespace fs = std::filesystem;

const fs::path kJob = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "prep" / "materials";

// The model cards of set 7 in the main file (after its card 5.3.2.4
// "7 0.01 10"), replaced by a sand-like set in the job's kPa (pa 101.3).
const char* kSet7 =
    "1 100 0.00005 0 0\n"
    "0.0 101.3\n"
    "500 0.5 0.25\n"
    "1\n"
    "0.0002 1.5 1000000\n"
    "0.8 0.1 0.6\n"
    "0.01 -3.0 2.0\n"
    "0.75 0.8\n"
    "0.0 0.4 0.1 100.0\n";

std::string with_set7(const std::string& man) {
  const std::string head = "* Set 7:";
  const std::size_t at = man.find(head);
  const std::size_t from = man.find("7 0.01 10\n", at) + std::string("7 0.01 10\n").size();
  const std::size_t to = man.find("* Set 8:", from);
  return man.substr(0, from) + kSet7 + man.substr(to);
}

// The PROPS column of set MATNO as the solver's material reader makes it
// from its block of GV3DIP.DAT (the words of every record and those the
// reader derives, such as class 6's segment limits), with its set check.
std::vector<float> solver_column(const std::string& gv3dip, int matno) {
  char head[32];
  std::snprintf(head, sizeof head, " MATERIAL NO = %5d", matno);
  const std::size_t from = gv3dip.find(head);
  EXPECT_NE(from, std::string::npos) << head;
  std::size_t to = gv3dip.find("\n MATERIAL NO =", from + 1);
  if (to == std::string::npos) to = gv3dip.find("\nGRUV_JNTE", from);
  e2e::JobTest::write_file("BLOCK.TMP", gv3dip.substr(from, to + 1 - from));
  fio::open(solver::runctl::MESSAGE_UNIT, "ERROR.TMP", fio::Status::Replace);
  fio::open(7, "BLOCK.TMP", fio::Status::Old);
  solver::runctl::Gruv3D s;
  s.run.NPROPL = 133, s.run.NMATD = matno, s.run.NMATS = 1, s.run.NPTEL = 18;
  s.ptr.PROPS = 1;
  s.NODREA.assign(static_cast<std::size_t>(133 * matno), 0.0f);
  solver::input::READMP(s, 7);
  fio::close(7);
  return {s.props(matno), s.props(matno) + 133};
}

using ModelSevenDeck = e2e::JobTest;

TEST_F(ModelSevenDeck, PreProcessorBlockDrivesAPoint) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  set_manual(0);
  for (const char* f : {"MATS.INP", "MATS.MES", "MATS.POS"}) write_parent(f, read_file(kJob / f));
  write_parent("MATS.MAN", with_set7(read_file(kJob / "MATS.MAN")));
  write_tfname("..\\MATS.INP");
  const auto checker = run("Rgruv3D");
  ASSERT_EQ(checker.exit_status, 0) << checker.out << checker.err;
  const auto prep = run("Mepro3Di");
  ASSERT_EQ(prep.exit_status, 0) << prep.out << prep.err;
  const auto props = solver_column(read_job("GV3DIP.DAT"), 7);
  ASSERT_EQ(props[1], 5.0f);
  // The words as given on the cards (E11.4 / E12.4 keep four digits).
  EXPECT_EQ(props[31], 100.0f);
  EXPECT_NEAR(props[36], 101.3f, 1e-3f);
  EXPECT_NEAR(props[41], 2e-4f, 1e-9f);
  EXPECT_NEAR(props[46], 1.5f, 1e-6f);
  EXPECT_NEAR(props[60], -3.0f, 1e-6f);  // APSI2, word 61
  EXPECT_NEAR(props[67], 100.0f, 1e-4f);
  EXPECT_FALSE(solver::advanced::class5_refusal(props.data(), 18));

  std::FILE* sink = std::tmpfile();
  fio::set_console_streams(sink, nullptr);
  gruv::testing::MaterialPoint pt(
      [](float* s, const float* d, float* D, int iupd, int, const float* pr, int n, float*, int ns) {
        solver::advanced::MTPK5(s, d, D, iupd, pr, n, 1.0f, 1.0f, ns);
      },
      props, 18);
  pt.setup({-100, -100, -100, 0, 0, 0});
  gruv::testing::isotropic_compression(pt, -0.0005f, 20);
  fio::set_console_streams(nullptr, nullptr);
  std::fclose(sink);
  // Wp = C pa (3p/pa)^P on the isotropic path (0.5 %).
  const double p = -pt.stress()[0], pa = 101.3;
  const double wp = 2e-4 * pa * std::pow(3.0 * p / pa, 1.5);
  EXPECT_GT(p, 120.0);
  EXPECT_NEAR(pt.sigip()[11], wp, 5e-3 * wp);
}

// The checked-deck lines of a model-6 set in place of set 7's card 5.3.2.4
// and model lines: two collapse segments, the given laws of the potential
// ratio (option 1 with a three-point table) and of the peak work (option 1
// with a four-point table).
std::string model6_lines(int iopt1, int iopt2) {
  std::string s =
      "    6  0.10000E-01  0.10000E+02  0.00000E+00  0.00000E+00  0.00000E+00\n"
      "    1  100 0.50000E-04    0    0\n"
      " 0.00000E+00  0.10130E+03\n"
      " 0.50000E+03  0.50000E+00  0.25000E+00\n"
      " 0.10000E+04  0.00000E+00\n"
      " 0.10000E+01  0.20000E+01\n"
      " 0.10000E-02  0.12000E+01\n"
      " 0.30000E-02  0.14000E+01\n"
      " 0.30000E+00  0.50000E+00  0.50000E+00\n";
  s.append(" ").append(std::to_string(iopt1)).append(".0\n");
  if (iopt1 == 1)
    s += "3\n 0.0 100.0 400.0\n 0.1 0.2 0.3\n 1.0 0.9 0.8\n";
  else if (iopt1 == 2 || iopt1 == -2)
    s += " 0.10000E+00  0.00000E+00  0.10000E+01\n";
  else  // the pre-processor copies as many lines as the set has segments
    s += " 0.10000E+00  0.00000E+00  0.10000E+01\n 0.10000E+00  0.00000E+00  0.10000E+01\n";
  s.append(" ").append(std::to_string(iopt2)).append(".0\n");
  if (iopt2 == 1)
    s += " 0.0 100.0 200.0 400.0\n 0.1 0.5 0.9 1.5\n";
  else
    s += " 0.50000E-02  0.10000E+01\n";
  s += " 0.20000E+01\n 0.00000E+00  0.40000E+00  0.10000E+00\n 0.20000E+00  0.60000E+00\n";
  return s;
}

class ModelSixDeck : public e2e::JobTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ModelSixDeck, HandWrittenSetThroughThePreProcessorDrivesAPoint) {
  E2E_REQUIRE_PROGRAM("Rgruv3D");
  E2E_REQUIRE_PROGRAM("Mepro3Di");
  const auto [iopt1, iopt2] = GetParam();
  set_manual(0);
  for (const char* f : {"MATS.INP", "MATS.MES", "MATS.MAN", "MATS.POS"}) write_parent(f, read_file(kJob / f));
  write_tfname("..\\MATS.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  // Set 7's card 5.3.2.4 and model lines in the checked deck become model 6.
  std::string deck = read_job("MESSAGE.TMP");
  const std::size_t title = deck.find("MODEL SEVEN");
  ASSERT_NE(title, std::string::npos);
  const std::size_t card = deck.find("\n    7  0.10000E-01", title) + 1;
  const std::size_t next = deck.find("\n    8     0\n", card) + 1;
  deck = deck.substr(0, card) + model6_lines(iopt1, iopt2) + deck.substr(next);
  write_job("MESSAGE.TMP", deck);
  const auto prep = run("Mepro3Di");
  ASSERT_EQ(prep.exit_status, 0) << prep.out << prep.err;
  if (iopt1 == 3) {
    // No law of that number: the reader refuses the set at its option word.
    EXPECT_EQ(stop_code([&] { solver_column(read_job("GV3DIP.DAT"), 7); }), 1);
    EXPECT_NE(read_job("ERROR.TMP").find("word  58"), std::string::npos) << read_job("ERROR.TMP");
    return;
  }
  const auto props = solver_column(read_job("GV3DIP.DAT"), 7);
  ASSERT_EQ(props[1], 6.0f);
  ASSERT_FALSE(solver::advanced::class6_refusal(props.data(), 13));
  // Segment 1 ends where the two laws meet: C1 x^P1 = C2 x^P2 at
  // x = (C1 / C2)^(1 / (P2 - P1)), with the work per pa C1 x^P1 there.
  const double x = std::pow(1e-3 / 3e-3, 1.0 / (1.4 - 1.2));
  EXPECT_NEAR(props[50], 1e-3 * std::pow(x, 1.2), 1e-4 * props[50]);
  std::FILE* sink = std::tmpfile();
  fio::set_console_streams(sink, nullptr);
  gruv::testing::MaterialPoint pt(
      [](float* s, const float* d, float* D, int iupd, int iform, const float* pr, int n, float*, int ns) {
        solver::advanced::MTPK6(s, d, D, iupd, iform, pr, n, 1.0f, 1.0f, ns);
      },
      props, 13);
  pt.setup({-50, -50, -50, 0, 0, 0});
  gruv::testing::isotropic_compression(pt, -0.0005f, 20);
  fio::set_console_streams(nullptr, nullptr);
  std::fclose(sink);
  // Wc = C pa (3 p^2 / pa^2)^P of the segment that holds it (0.5 %).
  const double p = -pt.stress()[0], pa = 101.3, f = 3.0 * (p / pa) * (p / pa);
  const double wc1 = 1e-3 * pa * std::pow(f, 1.2);
  const double wc = wc1 / pa <= props[50] ? wc1 : 3e-3 * pa * std::pow(f, 1.4);
  EXPECT_GT(p, 60.0);
  EXPECT_NEAR(pt.sigip()[11], wc, 5e-3 * wc);
}

INSTANTIATE_TEST_SUITE_P(Options, ModelSixDeck,
                         ::testing::Values(std::pair{2, 2}, std::pair{-2, 2}, std::pair{1, 1}, std::pair{2, 1},
                                           std::pair{3, 2}));

}  // namespace
