// A temporary job folder (current folder) and GRUV_ROOT for file tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/fio/fio.h"

namespace fio_test {

// Gives a test an empty folder of its own as the current folder, so relative file names land
// there, and a separate root tree named by GRUV_ROOT. The current folder belongs to the whole
// process, so the old one is saved before the change and restored afterwards.
class TempJob : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/fio_test_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_ = std::filesystem::current_path();
    std::filesystem::create_directories(dir_ / "root" / "KV" / "KVDATA");
    std::filesystem::create_directories(dir_ / "job");
    ::setenv("GRUV_ROOT", (dir_ / "root").c_str(), 1);
    std::filesystem::current_path(dir_ / "job");
  }
  void TearDown() override {
    // Units outlive a test body, so any left open are closed before their files are deleted and
    // cannot reach the next test.
    fio::close_all();
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path job() const { return dir_ / "job"; }
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static void spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
  }

 private:
  std::filesystem::path dir_, old_;
};

}  // namespace fio_test
