/*
 * Exercises the checks that refuse a bad shell before it is solved: the section's property words,
 * the facet's corners, and the capacities passed with an element. A check returns its message as
 * text, empty when the input is accepted, and the last test hands such a message to the fatal path
 * and reads back the files it leaves. The helpers build the element record and the expected
 * message header. One more test covers the frame words written into the record.
 */
#include "solver/core/structural/shell/input_checks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/runctl/fatal.h"
#include "tests/support/temp_job.h"

namespace solver::shell {
namespace {

namespace er = solver::runctl::elrec::cont;

// Builds a zeroed record with nodes numbered from 1. The word constants count from 1, so direct
// indexing subtracts 1 while set_real_word takes them as they are. Three corners leave node word 4
// at 0, which is how a triangle is presented.
std::vector<std::int32_t> shell_record(std::int32_t nel, const std::vector<std::array<float, 3>>& xyz) {
  std::vector<std::int32_t> rec(solver::runctl::elrec::NELWRD, 0);
  rec[er::NEL - 1] = nel;
  rec[er::KS - 1] = 15;
  for (std::size_t i = 0; i < xyz.size(); ++i) {
    rec[er::NODE - 1 + i] = static_cast<std::int32_t>(i + 1);
    solver::runctl::elrec::set_real_word(rec.data(), er::XEL + static_cast<int>(i), xyz[i][0]);
    solver::runctl::elrec::set_real_word(rec.data(), er::YEL + static_cast<int>(i), xyz[i][1]);
    solver::runctl::elrec::set_real_word(rec.data(), er::ZEL + static_cast<int>(i), xyz[i][2]);
  }
  return rec;
}

// The message has two lines: the header with the element number, then the reason after one leading
// blank.
std::string element_text(std::int32_t nel, const std::string& what) {
  return fio::iwrite("(' ERROR IN ELEMENT ',I8)", nel) + "\n " + what;
}

TEST(ShellChecks, SectionRefusals) {
  struct Case {
    // Property word counted from 1; the loop writes p[word - 1].
    int word;
    float value;
    const char* starts;
  };
  const Case cases[] = {
      {33, 0.0f, "SHELL THICKNESS"},       {31, -2.0f, "SHELL YOUNG'S MODULUS"},
      {32, 1.0f, "SHELL POISSON'S RATIO"}, {32, -1.2f, "SHELL POISSON'S RATIO"},
      {45, 3.0f, "SHELL BAR OPTION"},      {45, -1.0f, "SHELL BAR OPTION"},
      {47, -1.0f, "SHELL BAR COUNTS"},     {48, -3.0f, "SHELL BAR COUNTS"},
      {2, 1.0f, "SHELL ELEMENTS NEED A SHELL SET (MODEL 13), NOT MODEL     1"},
  };
  // A set that passes. Each case copies it and spoils a single word, so the refusal can only come
  // from that word.
  float ok[133] = {0};
  ok[1] = 13.0f;
  ok[30] = 3.0e4f;
  ok[31] = 0.2f;
  ok[32] = 0.3f;
  ok[44] = 2.0f;
  ok[46] = 12.0f;
  EXPECT_EQ(check_shell_set(ok, 4), "");
  for (const Case& c : cases) {
    float p[133];
    std::copy(ok, ok + 133, p);
    p[c.word - 1] = c.value;
    const std::string m = check_shell_set(p, 4);
    // rfind with position 0 is a starts-with test, so text after the listed prefix may vary.
    EXPECT_EQ(m.rfind(fio::iwrite("(' ERROR IN MATERIAL SET ',I5)", 4) + "\n " + c.starts, 0), 0u)
        << c.word << ": " << m;
  }
}

TEST(ShellChecks, FacetRefusals) {
  struct Case {
    const char* name;
    std::vector<std::array<float, 3>> xyz;
    std::string what;  // empty: accepted
  };
  // Corners 2, 3 and 4 fix the plane, so a line through them is refused even with corner 1 off it.
  // At (0.45, 0.45) corner 1 lies just inside the line x + y = 1 from corner 2 to 4: its Jacobian
  // is negative but its area still positive. At (0.2, 0.2) the area is negative too, and the area
  // message is the one expected.
  const std::vector<Case> cases = {
      {"square", {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}}, ""},
      {"inclined triangle", {{1, 0, 1}, {0, 1, 0}, {0, 0, 0}}, ""},
      {"coincident corners", {{1, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}}, "CORNERS 1 AND 2 OF THE SHELL COINCIDE"},
      {"collinear triangle", {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}}, "THE CORNERS OF THE SHELL ARE COLLINEAR"},
      {"collinear 2-3-4", {{1, 1, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}, "THE CORNERS OF THE SHELL ARE COLLINEAR"},
      {"re-entrant corner", {{0.45f, 0.45f, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}},
       "THE JACOBIAN AT SHELL CORNER 1 IS NOT POSITIVE"},
      {"deeply re-entrant corner", {{0.2f, 0.2f, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}},
       "THE AREA OF SHELL CORNER 1 IS NOT POSITIVE"},
      {"bow tie", {{0, 1, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 0}}, "THE AREA OF SHELL CORNER 1 IS NOT POSITIVE"},
  };
  for (const Case& c : cases) {
    const auto rec = shell_record(27, c.xyz);
    const std::string m = check_shell_element(rec.data(), 9, 10, 26);
    EXPECT_EQ(m, c.what.empty() ? "" : element_text(27, c.what)) << c.name;
  }
  const auto rec = shell_record(27, cases[0].xyz);
  // The square passes with 9, 10 and 26; lowering one of the three at a time must bring a refusal
  // although the geometry is good.
  EXPECT_NE(check_shell_element(rec.data(), 8, 10, 26), "");
  EXPECT_NE(check_shell_element(rec.data(), 9, 6, 26), "");
  EXPECT_NE(check_shell_element(rec.data(), 9, 10, 25), "");
}

TEST(ShellChecks, FrameWordsOfTheRecord) {
  auto rec = shell_record(3, {{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}});  // clockwise about +z
  set_shell_frame_words(rec.data());
  // The nine words are the three axes in turn: corner 3 to corner 4 is global y, the second axis
  // is x, and the normal comes out as -z.
  const float expect[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (int k = 0; k < 9; ++k)
    EXPECT_FLOAT_EQ(solver::runctl::elrec::real_word(rec.data(), er::FRAME + k), expect[k]) << k;
}

using ShellRefusal = gruv::testing::TempJobTest;

// A refusal ends the run through the solver's fatal path.
TEST_F(ShellRefusal, MessageFilesAndStatus) {
  const auto rec = shell_record(27, {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}});
  const std::string m = check_shell_element(rec.data(), 9, 10, 26);
  // Console output goes to a scratch file during the stop. The standard streams are put back
  // before it is closed, or fio would be left holding a closed file.
  std::FILE* console = std::tmpfile();
  fio::set_console_streams(console, stdin);
  const int code = stop_code([&] { solver::runctl::fatal(m, false); });
  fio::set_console_streams(stdout, stdin);
  std::fclose(console);
  EXPECT_EQ(code, 1);
  const std::string l1 = fio::iwrite("(' ERROR IN ELEMENT ',I8)", 27);
  const std::string l2 = " THE CORNERS OF THE SHELL ARE COLLINEAR";
  EXPECT_EQ(read(job / "ERROR.TMP"), l1 + "\n" + l2 + "\n");
  // MESSAGE.INP lines are blank-filled to 60 characters, while ERROR.TMP gets the same two lines
  // unpadded. resize would also cut a longer text.
  auto pad = [](std::string s) {
    s.resize(60, ' ');
    return s;
  };
  EXPECT_EQ(read(job / "MESSAGE.INP"), fio::liwrite(2) + "\n" + pad(l1) + "\n" + pad(l2) + "\n");
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

}  // namespace
}  // namespace solver::shell
