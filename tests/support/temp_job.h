// Base fixture of the in-process tests: a temporary job folder inside a
// parent folder (the user's files), a temporary fixed data folder with
// MANUAL.DAT = 0 (GRUV_ROOT points at it), the current folder set to the job
// folder for the test, and everything removed afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace gruv::testing {

namespace fs = std::filesystem;

class TempJobTest : public ::testing::Test {
 protected:
  fs::path root, parent, job, kvdata, old_cwd;

  void SetUp() override {
    old_cwd = fs::current_path();
    std::string tmpl = (fs::temp_directory_path() / "gruv_test_XXXXXX").string();
    root = mkdtemp(tmpl.data());
    parent = root / "user";
    job = parent / "job";
    kvdata = root / "gruv" / "KV" / "KVDATA";
    fs::create_directories(job);
    fs::create_directories(kvdata / "DEBUG");
    write(kvdata / "MANUAL.DAT", "0\n");
    setenv("GRUV_ROOT", (root / "gruv").c_str(), 1);
    fs::current_path(job);
  }

  void TearDown() override {
    fio::close_all();
    fs::current_path(old_cwd);
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  static void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  // Runs fn; returns the stop code it ended with, or -1 when it returned.
  static int stop_code(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const platform::Stop& st) {
      return st.code();
    }
    return -1;
  }
};

// TempJobTest with the console unit written to a temporary file
// (console_text() reads what it holds), for programs' in-process tests.
class ConsoleJobTest : public TempJobTest {
 protected:
  std::FILE* console = nullptr;

  void SetUp() override {
    TempJobTest::SetUp();
    console = std::tmpfile();
    fio::set_console_streams(console, stdin);
  }
  void TearDown() override {
    fio::set_console_streams(stdout, stdin);
    std::fclose(console);
    TempJobTest::TearDown();
  }
  std::string console_text() {
    std::fflush(console);
    std::rewind(console);
    std::string text;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, console)) > 0;) text.append(buf, n);
    return text;
  }
};

}  // namespace gruv::testing
