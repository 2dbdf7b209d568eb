// Tracing, progress labels, elapsed time and the memory check.
#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/fio/fio.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/runctl/memory_check.h"
#include "solver/core/runctl/trace.h"
#include "tests/support/temp_job.h"

using namespace solver::runctl;
namespace fs = std::filesystem;

namespace {

class TraceTest : public gruv::testing::ConsoleJobTest {
 protected:
  fs::path ring(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "DBG_%04d.OUT", k);
    return root / "gruv" / "GRUV3D" / "DEBUG" / name;
  }
};

TEST_F(TraceTest, RingOfNumberedFilesWrapsOverItsRange) {
  TIMDBG d;
  d.DBGLEV = 2, d.DBGBEG = 3, d.DBGEND = 5;
  for (int i = 1; i <= 7; ++i) {
    trace_put(d, 0, " LINE", i);
    DEB_GL(d, 1);
  }
  // Lines 1-5 went to files 1-5; line 6 emptied 3-5 and went to 3, line 7 to 4.
  EXPECT_TRUE(fs::exists(ring(1)));
  EXPECT_TRUE(fs::exists(ring(2)));
  EXPECT_FALSE(fs::exists(ring(5)));
  EXPECT_EQ(read(ring(3)), trace_record(fio::liwrite(" LINE", 6)) + "\n");
  EXPECT_EQ(read(ring(4)), trace_record(fio::liwrite(" LINE", 7)) + "\n");
  EXPECT_EQ(read(ring(2)), trace_record(fio::liwrite(" LINE", 2)) + "\n");
  EXPECT_EQ(d.RING, 4);
  DBG_DELETE(d);
  EXPECT_FALSE(fs::exists(ring(3)));
  EXPECT_FALSE(fs::exists(ring(4)));
  EXPECT_TRUE(fs::exists(ring(2)));
}

TEST_F(TraceTest, RingNumbersAboveFourDigitsStayWhole) {
  EXPECT_EQ(ring_file_name(42), "C:\\GRUV\\GRUV3D\\DEBUG\\DBG_0042.OUT");
  EXPECT_EQ(ring_file_name(1234), "C:\\GRUV\\GRUV3D\\DEBUG\\DBG_1234.OUT");
  EXPECT_EQ(ring_file_name(12345), "C:\\GRUV\\GRUV3D\\DEBUG\\DBG_12345.OUT");
}

TEST_F(TraceTest, LevelOneGoesToTheConsoleIn126Columns) {
  TIMDBG d;
  d.DBGLEV = 1, d.DBGFIL = 0;
  trace_put(d, 1, " A");
  trace_put(d, 2, " B = ", 3);
  DEB_GL(d, 2);
  EXPECT_EQ(console_text(), trace_record(fio::liwrite(" A")) + "\n" + trace_record(fio::liwrite(" B = ", 3)) + "\n");
  d.DBGLEV = 0;
  DEB_GL(d, 2);
  EXPECT_EQ(console_text().size(), 2u * 127u);
}

TEST_F(TraceTest, ElementLinesOnlyForTheFilteredElement) {
  TIMDBG d;
  d.DBGLEV = 1, d.DBGNEL = 7;
  DEB_EL(d, "AF STEP", 12.0f, 7, 1, 6);
  DEB_EL(d, "AF STEP", 12.0f, 7, 1, 7);
  DEB_EL(d, "BF STEP", 0.5f, 4, 2, 7);
  DEB_EL(d, "ONLY", 0.0f, 4, 0, 7);
  EXPECT_EQ(console_text(), " NEL =     7  AF STEP       12.\n NEL =     7  BF S   0.50000E+00\n NEL =     7  ONLY\n");
}

// The PX solver's element lines: the value of other itypes in ES12.5, and
// at level 2 to the console like level 1.
TEST_F(TraceTest, PxElementLinesAreScientificAndNeverInTheRing) {
  TIMDBG d;
  d.DBGLEV = 2, d.DBGNEL = 7;
  DEB_EL(d, "BF CELPC in ELPAC: ", 1.0f, 19, 2, 7, ElementLine::GruvPX);
  DEB_EL(d, "BF CELPC in ELPAC: ", 1.0f, 19, 2, 8, ElementLine::GruvPX);
  EXPECT_EQ(console_text(), " NEL =     7  BF CELPC in ELPAC:    1.00000E+00\n");
  EXPECT_FALSE(fs::exists(ring(0)));
}

TEST_F(TraceTest, ProgressLabelUsesOneDecimalFromHundredPercent) {
  Gruv3D s;
  s.dbg.PERCENT = 42.5f, s.dbg.STEP = 17, s.dbg.MINUTES = 1.25f;
  WRITE_LABEL(s, 678, 2);
  EXPECT_EQ(read(kvdata / "GRUVTIME.DAT"), "      42.50                17                1.25\n");
  s.dbg.PERCENT = 100.0f;
  WRITE_LABEL(s, 678, 2);
  EXPECT_EQ(read(kvdata / "GRUVTIME.DAT"), "      100.0                17                1.25\n");
}

TEST_F(TraceTest, TitleLabelShowsRunCodePlus2000) {
  Gruv3D s;
  s.run.TITLE1 = std::string("FIRST TITLE") + std::string(69, ' ');
  s.run.TITLE2 = std::string(80, ' ');
  s.dbg.RUNCODE = 6500;
  WRITE_LABEL(s, 678, 1);
  EXPECT_EQ(read(kvdata / "TITLE.DAT"), s.run.TITLE1 + "\n" + s.run.TITLE2 + "\n" + fio::liwrite(6500) + "\n");
  EXPECT_NE(console_text().find("  Masp = 8500\n"), std::string::npos);
}

TEST_F(TraceTest, ElapsedTimeFromMonotonicReadings) {
  TIMDBG d;
  ADDTIME_at(d, 5'000'000'000);  // first reading only sets the reference
  EXPECT_EQ(d.ELTIME, 0.0f);
  ADDTIME_at(d, 65'000'000'000);
  EXPECT_FLOAT_EQ(d.ELTIME, 1.0f);
  ADDTIME_at(d, 95'000'000'000);
  EXPECT_FLOAT_EQ(d.ELTIME, 1.5f);
}

TEST(ByteCountText, FormsOfTheCount) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {-1, "(unrepresentable)"}, {512, "512 bytes"}, {1023, "1023 bytes"}, {1024, "1KB"},
      {1048575, "1023KB"},       {1048576, "0.00"},  {8589934592LL, "8.00"}};
  for (const auto& [bytes, text] : cases) {
    std::string want = text;
    want.resize(30, ' ');
    EXPECT_EQ(GV_DWW(bytes), want) << bytes;
  }
  EXPECT_FLOAT_EQ(memory_figure("8.00"), 8.0f);
  EXPECT_FLOAT_EQ(memory_figure("1024KB"), 1.0f / 1024.0f);
  EXPECT_FLOAT_EQ(memory_figure("512 bytes"), 512.0f / 1073741824.0f);
}

class MemoryCheckTest : public TraceTest {};

TEST_F(MemoryCheckTest, WithoutProbeTheRunCodeHasNoMemoryState) {
  Gruv3D s;
  GET_MEMORY_INFO(s, 2'000'000'000, 1, 1);
  EXPECT_EQ(s.eq.MASP, 1011);
  EXPECT_FLOAT_EQ(s.dbg.MEMORY[0], 2.0f);
  const std::string title = read(kvdata / "TITLE.DAT");
  EXPECT_NE(title.find(fio::liwrite(1011)), std::string::npos);
  // Memory.Dat: seven label records, each followed by its value record.
  const std::string mem = read(kvdata / "Memory.Dat");
  EXPECT_EQ(mem.rfind(fio::liwrite(" Memory In Use (%) ") + "\n", 0), 0u);
  EXPECT_NE(mem.find(fio::liwrite(" Available Virtual Memory (GB) ") + "\n"), std::string::npos);
  EXPECT_NE(console_text().find(" INI. N_TOT   =   2000000000\n"), std::string::npos);
}

TEST_F(MemoryCheckTest, MemoryFileAndTitleWithTheSevenFigures) {
  const platform::MemoryStatus ms{42, 8589934592ULL, 1048576ULL * 1536, 12884901888ULL, 512, 140737488355328ULL, 2048, 0};
  Gruv3D s;
  s.run.TITLE1 = std::string(80, 'A'), s.run.TITLE2 = std::string(80, 'B');
  GET_MEMORY_INFO(s, 500'000'000, 0, 1, {}, &ms);
  const std::string labels[7] = {" Memory In Use (%) ", " Total Physical Memory (GB) ", " Available Physical Memory (GB) ",
                                 " Total Pageable Memory (GB) ", " Available Pageable Memory (GB) ",
                                 " Total Virtual Memory (GB) ", " Available Virtual Memory (GB) "};
  const std::string values[7] = {"42", "8.00", "1.50", "12.00", "512 bytes", "131072.00", "2KB"};
  std::string want;
  for (int i = 0; i < 7; ++i) want += fio::liwrite(labels[i]) + "\n" + values[i] + "\n";
  EXPECT_EQ(read(kvdata / "Memory.Dat"), want);
  // TITLE.DAT: titles, run code 1001, the need in 1e9 words and the seven
  // figures as read back (GiB; the byte and KB forms converted).
  std::string title = s.run.TITLE1 + "\n" + s.run.TITLE2 + "\n" + fio::liwrite(1001) + "\n";
  const float figures[8] = {0.5f, 42.0f, 8.0f, 1.5f, 12.0f, 512.0f / 1073741824.0f, 131072.0f, 2.0f / 1048576.0f};
  for (float f : figures) title += fio::liwrite(f) + "\n";
  EXPECT_EQ(read(kvdata / "TITLE.DAT"), title);
}

TEST_F(MemoryCheckTest, ProbeThatNeverFitsStopsWithSixLines) {
  write(kvdata / "MemoryCheck.inp", "1\n");
  fio::open(MESSAGE_UNIT, "ERROR.TMP", fio::Status::Unknown);
  Gruv3D s;
  // Nothing of any size can be allocated but the empty block.
  const int code = stop_code([&] { GET_MEMORY_INFO(s, 100'000'000, 0, 0, [](std::int64_t w) { return w == 0; }); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(s.dbg.RUNCODE, 6500);
  const std::string msg = read(job / "MESSAGE.INP");
  EXPECT_EQ(msg.rfind(fio::liwrite(6) + "\n", 0), 0u);
  EXPECT_NE(msg.find(" MASP =         1500"), std::string::npos);
  EXPECT_NE(msg.find(" PROGRAM IS STOPED "), std::string::npos);
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
  EXPECT_NE(console_text().find(" WPM. IERRt   ="), std::string::npos);
}

TEST_F(MemoryCheckTest, ProbeStopsAtTheFirstSizeThatFails) {
  write(kvdata / "MemoryCheck.inp", "1\n");
  Gruv3D s;
  // Up to 0.32e9 words can be had; the need is 0.1e9: the search climbs in
  // steps of 0.05e9 words to the first size that fails.
  int trials = 0;
  GET_MEMORY_INFO(s, 100'000'000, 0, 0, [&](std::int64_t w) { return ++trials, w <= 320'000'000; });
  EXPECT_EQ(trials, 6);  // 0.1, then 0.15 ... 0.35
  EXPECT_NE(console_text().find(" APM. IERRt   ="), std::string::npos);
  EXPECT_LT(s.dbg.RUNCODE, 6500);
}

TEST_F(TraceTest, NumberedScratchNames) {
  EXPECT_EQ(FILNAM(7), "TP007.TMP");
  EXPECT_EQ(FILNAM(42), "TP042.TMP");
  EXPECT_EQ(FILNAM(123), "TP123.TMP");
  EXPECT_TRUE(fs::exists(job / "T77.TMP"));
}

}  // namespace
