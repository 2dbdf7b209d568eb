/*
 * Follows the end of a run from its messages to the files left for the front end. message_lines
 * copies a text to console, trace and ERROR.TMP; PROGRAMEND with status 1 turns ERROR.TMP into
 * MESSAGE.INP, records the status in GRUVMS.DAT and throws platform::Stop. With status 0 it
 * returns normally and leaves the status alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/eqsolve/tests/job_folder.h"
#include "solver/core/runctl/fatal.h"

using namespace solver;

using FatalPath = eqtest::JobFolder;

TEST_F(FatalPath, EndHandsTenLinesToFrontEndAndLeavesStatusOne) {
  std::string error_tmp;
  for (int i = 1; i <= 12; ++i) error_tmp += " line " + std::to_string(i) + (i == 2 ? std::string(70, 'x') : "") + "\n";
  { std::ofstream(job / "ERROR.TMP") << error_tmp; }
  std::FILE* console = std::tmpfile();
  fio::set_console_streams(console, stdin);
  try {
    runctl::PROGRAMEND(runctl::STATUS_UNIT, runctl::MESSAGE_UNIT, 1);
    FAIL() << "no stop";
  } catch (const platform::Stop& s) {
    EXPECT_EQ(s.code(), 1);
  }
  // Line 2, one word wider than a line, fills its line and goes on in the
  // next; ten lines in all, so line 10 is left out.
  std::string expected = fio::liwrite(10) + "\n";
  for (int i = 1; i <= 9; ++i) {
    std::string l = " line " + std::to_string(i) + (i == 2 ? std::string(70, 'x') : "");
    if (i == 2) {
      expected += l.substr(0, 60) + "\n";
      // The remaining 17 characters go on after a leading blank, 18 in all before padding.
      l = " " + l.substr(60);
    }
    l.resize(60, ' ');
    expected += l + "\n";
  }
  EXPECT_EQ(slurp(job / "MESSAGE.INP"), expected);
  EXPECT_EQ(slurp(root / "KV" / "KVDATA" / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
  std::fflush(console);
  // The stream was just written, so it has to be flushed and repositioned before it may be read.
  std::rewind(console);
  char buf[256] = {};
  const std::size_t got = std::fread(buf, 1, sizeof buf - 1, console);
  EXPECT_EQ(std::string(buf, got), " PROGRAM IS TERMINATED DUE TO ERROR \n");
  std::fclose(console);
}

TEST_F(FatalPath, NormalEndWritesStatusZeroOnly) {
  runctl::PROGRAMEND(runctl::STATUS_UNIT, runctl::MESSAGE_UNIT, 0);
  EXPECT_EQ(slurp(root / "KV" / "KVDATA" / "GRUVMS.DAT"), fio::liwrite(0) + "\n");
  EXPECT_FALSE(std::filesystem::exists(job / "MESSAGE.INP"));
}

TEST_F(FatalPath, MessageGoesToConsoleTraceAndErrorFile) {
  std::FILE* console = std::tmpfile();
  fio::set_console_streams(console, stdin);
  fio::open(runctl::TRACE_UNIT, "Gruv_3D.deb");
  runctl::message_lines("\n A\n B", true);
  fio::close(runctl::TRACE_UNIT);
  // message_lines opened this unit itself; it is closed here so that ERROR.TMP is complete when
  // read.
  fio::close(runctl::MESSAGE_UNIT);
  EXPECT_EQ(slurp(job / "ERROR.TMP"), "\n A\n B\n");
  EXPECT_EQ(slurp(job / "Gruv_3D.deb"), "\n A\n B\n");
  std::fflush(console);
  std::rewind(console);
  char buf[64] = {};
  // The arguments are evaluated before the string is built, so buf is already filled when it is
  // copied.
  EXPECT_EQ(std::string(buf, std::fread(buf, 1, sizeof buf - 1, console)), "\n A\n B\n");
  std::fclose(console);
}
