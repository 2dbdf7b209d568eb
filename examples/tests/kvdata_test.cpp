// Reads every file of the fixed data folder template (data/kvdata) the way
// its programs read it, through the I/O runtime and the programs' own file
// names, so a malformed template is caught before an end-to-end run trips
// over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTemplate = fs::path(GRUV_SOURCE_DIR) / "data" / "kvdata";
constexpr int kUnit = 45;

// The harness seeds $GRUV_ROOT/KV/KVDATA of a temporary root from the
// template; the files are opened by the names the programs use.
class KvData : public e2e::JobTest {
 protected:
  void TearDown() override {
    fio::close_all();
    e2e::JobTest::TearDown();
  }
  static std::string name(const std::string& file) { return "C:\\GRUV\\KV\\KVDATA\\" + file; }

  // Expects that nothing but blank records follows on the unit.
  static void expect_end(int unit, const std::string& file) {
    try {
      for (;;) {
        const std::string rest = fio::read_record(unit);
        EXPECT_EQ(rest.find_first_not_of(' '), std::string::npos) << file << ": '" << rest << "'";
      }
    } catch (const fio::EndOfFile&) {
    }
  }
};

TEST_F(KvData, SingleIntegerFiles) {
  struct Case {
    const char* file;
    int32_t value;
  } cases[] = {{"MANUAL.DAT", 0}, {"PROGRAM.DAT", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    int32_t v = -99;
    fio::open(kUnit, name(c.file), fio::Status::Old);
    fio::lread(kUnit, v);
    EXPECT_EQ(v, c.value);
    expect_end(kUnit, c.file);
    fio::close(kUnit);
  }
}

TEST_F(KvData, UnitSystemHasItsTitleOnRecordFiveAndCodesOnSixteen) {
  fio::open(kUnit, name("UNIT.DAT"), fio::Status::Old);
  std::string skip(1, ' ');
  for (int i = 0; i < 4; ++i) fio::fread(kUnit, "(A1)", skip);
  std::string title(80, ' ');
  fio::fread(kUnit, "(A80)", title);
  for (int i = 0; i < 10; ++i) fio::fread(kUnit, "(A1)", skip);
  float codes[5] = {0, 0, 0, 0, 0};
  fio::lread(kUnit, fio::arr(codes, 5));
  expect_end(kUnit, "UNIT.DAT");
  fio::close(kUnit);
  // KN, m, sec, Joule, deg C.
  EXPECT_EQ(std::vector<float>(codes, codes + 5), (std::vector<float>{2, 2, 1, 1, 1}));
  // The title goes into the default post file as a card; a leading '*'
  // would make it a comment there.
  ASSERT_NE(title.find_first_not_of(' '), std::string::npos);
  EXPECT_NE(title[title.find_first_not_of(' ')], '*');
}

TEST_F(KvData, PlotTextTemplatesHoldExactlyTheirCountedLines) {
  for (const char* file : {"PLTD1.TXT", "PLTD2.TXT"}) {
    SCOPED_TRACE(file);
    fio::open(kUnit, name(file), fio::Status::Old);
    int32_t n = -1;
    fio::lread(kUnit, n);
    EXPECT_GE(n, 0);
    char line[132];
    for (int i = 0; i < n; ++i) fio::fread(kUnit, "(132A1)", fio::Chars{line, 1, 132});
    expect_end(kUnit, file);
    fio::close(kUnit);
  }
}

TEST_F(KvData, TextFilesFitTheirReadWidths) {
  // The readers take fixed widths; a longer line would be cut silently.
  struct Case {
    const char* file;
    std::size_t width;
    std::size_t min_lines;
  } cases[] = {{"DAMPING.TIT", 72, 58}, {"PLTD1.TXT", 132, 1}, {"PLTD2.TXT", 132, 1}, {"UNIT.DAT", 80, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::istringstream in(read_file(kTemplate / c.file));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_GE(lines.size(), c.min_lines);
    for (const auto& l : lines) EXPECT_LE(l.size(), c.width) << l;
  }
}

TEST_F(KvData, DampingHeadingHasFiftyEightLines) {
  fio::open(kUnit, name("DAMPING.TIT"), fio::Status::Old);
  char line[72];
  for (int i = 0; i < 58; ++i) fio::fread(kUnit, "(72A1)", fio::Chars{line, 1, 72});
  expect_end(kUnit, "DAMPING.TIT");
  fio::close(kUnit);
}

TEST_F(KvData, ArraySetUpFilesChooseTheSmallestPeakAllocation) {
  for (const char* file : {"Mepro\\Mepro_2D.dat", "Mepro\\Mepro_3D.dat", "Mepro\\Mepro_PX.dat"}) {
    SCOPED_TRACE(file);
    int32_t v[3] = {-1, -1, -1};
    fio::open(kUnit, name(file), fio::Status::Old);
    fio::lread(kUnit, fio::arr(v, 3));
    expect_end(kUnit, file);
    fio::close(kUnit);
    // The allocation switch is the third value (first in the 32-bit 2D
    // build); 0 releases three arrays between the passes.
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[2], 0);
  }
}

TEST_F(KvData, SolverDebugControlFilesSwitchTracingOff) {
  for (const char* file : {"DEBUG\\Gruv_3D.dat", "DEBUG\\Gruv_2D.dat"}) {
    SCOPED_TRACE(file);
    int16_t level = -9, file_switch = -9, convergence = -9;
    int32_t last_cycle = -9, element = -9, ring_end = -9, ring_begin = -9;
    fio::open(kUnit, name(file), fio::Status::Old);
    fio::lread(kUnit, level, last_cycle, file_switch, convergence, element, ring_end, ring_begin);
    expect_end(kUnit, file);
    fio::close(kUnit);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(file_switch, 0);
    EXPECT_EQ(convergence, 0);
    EXPECT_LT(element, 0);
    EXPECT_GE(ring_begin, 1);
    EXPECT_GE(ring_end, ring_begin);
  }
  int16_t level = -9, file_switch = -9, convergence = -9;
  int32_t last_step = -9, element = -9;
  fio::open(kUnit, name("DEBUG\\Gruv_PX.dat"), fio::Status::Old);
  fio::lread(kUnit, level, last_step, file_switch, convergence, element);
  expect_end(kUnit, "Gruv_PX.dat");
  fio::close(kUnit);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(file_switch, 0);
  EXPECT_EQ(convergence, 0);
  EXPECT_LT(element, 0);
}

TEST_F(KvData, OptionalFilesAreAbsentAndEveryFileIsDocumented) {
  // Present, these would switch on traces or replace built-in defaults.
  for (const char* file : {"DEBUG\\Mepro_2D.dat", "DEBUG\\Mepro_3D.dat", "DEBUG\\Mepro_PX.dat",
                           "DEBUG\\Rgruv_3D.dat", "DEBUG\\Rgruv_2D.dat", "DEBUG\\Rgruv_PX.dat",
                           "DEBUG\\Lumo.dat", "Calibration.dat", "PStressDirection.dat",
                           "MemoryCheck.inp"})
    EXPECT_FALSE(fio::exists(name(file))) << file;

  const std::string readme = read_file(kTemplate / "README.md");
  for (const auto& entry : fs::recursive_directory_iterator(kTemplate)) {
    if (!entry.is_regular_file() || entry.path().filename() == "README.md") continue;
    const std::string rel = fs::relative(entry.path(), kTemplate).generic_string();
    EXPECT_NE(readme.find("`" + rel + "`"), std::string::npos) << rel << " is not in README.md";
  }
}

}  // namespace
