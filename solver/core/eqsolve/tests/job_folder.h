// A temporary job folder under a temporary GRUV_ROOT for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "runtime/fio/fio.h"

namespace eqtest {

// Changes the working directory, the environment and the console streams of the whole process, so
// two such tests must not run at once in one process.
class JobFolder : public ::testing::Test {
 protected:
  std::filesystem::path root, job, old_cwd;
  void SetUp() override {
    old_cwd = std::filesystem::current_path();
    // mkdtemp writes the final name into this array, so it cannot be a string constant.
    char tmpl[] = "/tmp/eqsolve_io_XXXXXX";
    root = mkdtemp(tmpl);
    std::filesystem::create_directories(root / "KV" / "KVDATA");
    job = root / "job";
    std::filesystem::create_directories(job);
    setenv("GRUV_ROOT", root.c_str(), 1);
    std::filesystem::current_path(job);
  }
  void TearDown() override {
    fio::close_all();
    fio::set_console_streams(stdout, stdin);
    // Leaves the job folder before it is deleted.
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(root);
    unsetenv("GRUV_ROOT");
  }
  // A file that cannot be opened reads as an empty string.
  static std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

}  // namespace eqtest
