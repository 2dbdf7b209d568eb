// Run flow pieces: KEYDIM.TMP and PLOTI.DAT, and the header-file name of the
// two run modes.
#include <cstdio>
#include <vector>

#include "checker/rgruv3d/run_flow.h"
#include "checker/rgruv3d/tests/group_expect.h"

namespace checker3d::testing {
namespace {

using RunFlowTest = GroupTest;

// The seven groups hold 2, 4, 3, 5, 4, 2 and 3 values, and each must come out as one record in the
// order set here. The group of two zeros still takes its record; without it the output values
// would move up into record 6.
TEST_F(RunFlowTest, KeydimHoldsSevenListDirectedRecords) {
  State& s = state();
  s.pass.keydim.precision = {1, 1};
  s.pass.keydim.mesh = {27, 8, 0, 3};
  s.pass.keydim.sides = {0, 1, 12};
  s.pass.keydim.loads = {0, 2, 0, 0, 4};
  s.pass.keydim.histories = {0, 3, 0, 7};
  s.pass.keydim.transmitting = {0, 0};
  s.pass.keydim.output = {2, 2, 500};
  write_keydim(s);
  // List-directed integers: a blank and eleven columns each.
  EXPECT_EQ(job_file("KEYDIM.TMP"),
            "           1           1\n"
            "          27           8           0           3\n"
            "           0           1          12\n"
            "           0           2           0           0           4\n"
            "           0           3           0           7\n"
            "           0           0\n"
            "           2           2         500\n");
}

// A flag of 0 gives the pair -1 0 and a flag of 1 the pair 1 1. plot2d_flag sets the first pair,
// plotxy_flag the second, and the last four values stay the same. The file must equal a single
// record after each call, so write_ploti has to replace the former content, not append to it.
TEST_F(RunFlowTest, PlotiRecordFollowsTheTwoFlags) {
  State& s = state();
  const struct {
    int plot2d, plotxy;
    const char* record;
  } cases[] = {{0, 0, "   -1     0    -1     0    -1     0     1     1\n"},
               {1, 0, "    1     1    -1     0    -1     0     1     1\n"},
               {0, 1, "   -1     0     1     1    -1     0     1     1\n"},
               {1, 1, "    1     1     1     1    -1     0     1     1\n"}};
  for (const auto& c : cases) {
    s.run.plot2d_flag = c.plot2d;
    s.run.plotxy_flag = c.plotxy;
    write_ploti(s);
    EXPECT_EQ(job_file("PLOTI.DAT"), c.record);
  }
}

// The header-file name: typed at the console in mode 1 (a bare name then
// points into the parent folder), taken as it stands from TFNAME.TMP else.
class HeaderNameTest : public RunFlowTest {
 protected:
  std::FILE* out = nullptr;
  std::FILE* in = nullptr;
  void SetUp() override {
    RunFlowTest::SetUp();
    out = std::tmpfile();
    in = std::tmpfile();
    fio::set_console_streams(out, in);
  }
  void TearDown() override {
    // The console goes back to the standard streams before the files are closed, so that fio is
    // not left holding a closed stream.
    fio::set_console_streams(stdout, stdin);
    std::fclose(out);
    std::fclose(in);
    RunFlowTest::TearDown();
  }
  std::string console() {
    // A stream that was written to must be flushed or repositioned before it is read, and the text
    // has to be read from its start.
    std::fflush(out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    return text;
  }
};

TEST_F(HeaderNameTest, ModeOneTakesTheTypedNameIntoTheParentFolder) {
  write(kvdata / "MANUAL.DAT", "1\n");
  std::fputs("BLOCK.INP\n", in);
  std::rewind(in);
  start_run(state());
  EXPECT_EQ(state().run.run_mode, 1);
  // Twelve characters with the folder prefix plus 120 blanks give the fixed width of 132; the
  // front-end test pads nine characters with 123.
  EXPECT_EQ(state().run.header_name, "..\\BLOCK.INP" + std::string(120, ' '));
  const std::string lines = fio::liwrite(std::string(24, ' ')) + "\n" +
                            fio::liwrite(" Program is running ... ") + "\n" +
                            fio::liwrite(" Please wait ... ") + "\n" + fio::liwrite("  ") + "\n" +
                            fio::liwrite("  ") + "\n";
  EXPECT_EQ(console(), lines + " Type input  file name : ");
}

TEST_F(HeaderNameTest, FrontEndModeTakesTfnameAsItStands) {
  write(job / "TFNAME.TMP", "BLOCK.INP\n");
  start_run(state());
  EXPECT_EQ(state().run.run_mode, 0);
  EXPECT_EQ(state().run.header_name, "BLOCK.INP" + std::string(123, ' '));
}

}  // namespace
}  // namespace checker3d::testing
