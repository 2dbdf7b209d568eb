// Test fixture of the pre-processor shared routines: a temporary job folder
// inside a parent folder, a temporary fixed data folder (GRUV_ROOT), the
// console captured in a file, and fresh data blocks for every test.
#pragma once

#include <cstdio>
#include <string>

#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/unit_labels.h"
#include "preprocessor/common/work_arrays.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/support/temp_job.h"

namespace prep::testing {

namespace fs = std::filesystem;

class PrepTest : public gruv::testing::TempJobTest {
 protected:
  std::FILE* con_out = nullptr;
  std::FILE* con_in = nullptr;

  void SetUp() override {
    TempJobTest::SetUp();
    con_out = std::tmpfile();
    con_in = std::tmpfile();
    fio::set_console_streams(con_out, con_in);
    predbg() = PreDbg{};
    precnt() = Precnt{};
    unitlb() = UnitLb{};
    allocatable_a() = AllocatableA{};
  }

  void TearDown() override {
    fio::close_all();
    fio::set_console_streams(stdout, stdin);
    std::fclose(con_out);
    std::fclose(con_in);
    TempJobTest::TearDown();
  }

  // Everything written to the console so far.
  std::string console() {
    fio::flush(fio::CONSOLE);
    std::fflush(con_out);
    std::string s;
    std::rewind(con_out);
    for (int c; (c = std::fgetc(con_out)) != EOF;) s += static_cast<char>(c);
    return s;
  }
  // A file written through a unit that is still open.
  std::string unit_file(int unit, const fs::path& p) {
    fio::flush(unit);
    return read(p);
  }
  // One list-directed record as the runtime writes it.
  template <class... A>
  static std::string ld(const A&... a) {
    return fio::liwrite(a...) + "\n";
  }
  // The card deck on unit 5 and the solver input file on unit 6.
  void deck(const std::string& text) {
    write(job / "MESSAGE.TMP", text);
    fio::open(5, "MESSAGE.TMP", fio::Status::Old);
  }
  void open_solver() { fio::open(6, "GV2DIP.DAT", fio::Status::Unknown); }
  std::string solver() { return unit_file(6, job / "GV2DIP.DAT"); }
  std::string kv(const std::string& name) { return read(kvdata / name); }
};

}  // namespace prep::testing
