// Test fixture of the card routines: the job folder, parent folder and fixed
// data folder of the end-to-end harness (MANUAL.DAT = 0), the job folder
// current, the card routines' state reset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace cards::testing {

namespace fs = std::filesystem;
using handoff::DODIALOG2;
using handoff::END_PROG;
using handoff::input_error;
using handoff::input_error_noloc;
using handoff::run_mode;
using handoff::set_status_file;
using handoff::status_file;
using trace::close_debug;
using trace::OPEN_DEBUG_FILE;
using trace::predbg;
using trace::PreDbg;
using trace::WDEBUG;

class CardTest : public e2e::JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    fs::create_directories(kvdata / "DEBUG");
    set_manual(0);
    card_state() = CardState{};
    predbg() = PreDbg{};
    set_status_file("C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT");
  }
  void TearDown() override {
    fio::close_all();
    JobTest::TearDown();
  }

  static void write(const fs::path& p, const std::string& text) { write_file(p, text); }
  static std::string read(const fs::path& p) { return read_file(p); }
  // Cards on unit 5 (from CARDS.TMP) and the deck on unit 6.
  void cards(const std::string& text) {
    write(job / "CARDS.TMP", text);
    fio::open(5, "CARDS.TMP", fio::Status::Old);
    fio::open(6, "MESSAGE.TMP", fio::Status::Unknown);
  }
  std::string deck() {
    fio::flush(6);
    return read(job / "MESSAGE.TMP");
  }

  // One list-directed record as the runtime writes it, with its line end.
  template <class T>
  static std::string ld(const T& v) {
    return fio::liwrite(v) + "\n";
  }
  static std::string pad60(std::string s) {
    s.resize(60, ' ');
    return s + "\n";
  }
};

}  // namespace cards::testing
