// End-to-end test harness: a temporary job folder inside a parent folder
// (the user's files), a temporary GRUV_ROOT seeded from data/kvdata, and the
// built programs run as child processes in the job folder.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

struct RunResult {
  int exit_status = -1;    // the process's exit status; 128 + n when killed by signal n
  int signal = 0;          // the signal that ended it, 0 for a normal exit
  bool timed_out = false;  // killed because it ran past its time limit
  std::string out, err;    // standard output and standard error
};

class JobTest : public ::testing::Test {
 protected:
  fs::path tmp;     // everything of the test, removed at the end
  fs::path parent;  // the user's folder: header, mesh, main and post files
  fs::path job;     // the job folder (current folder of the programs)
  fs::path root;    // GRUV_ROOT
  fs::path kvdata;  // $GRUV_ROOT/KV/KVDATA

  void SetUp() override;
  void TearDown() override;

  // Files of the parent folder, the job folder and the fixed data folder
  // (names relative to the folder; missing folders are created).
  void write_parent(const std::string& name, const std::string& text);
  void write_job(const std::string& name, const std::string& text);
  void write_kvdata(const std::string& name, const std::string& text);
  std::string read_parent(const std::string& name) const;
  std::string read_job(const std::string& name) const;
  std::string read_kvdata(const std::string& name) const;

  // MANUAL.DAT (run mode: 0 front end, 1 console) and TFNAME.TMP (the header
  // file's name as the job folder sees it, e.g. "..\\JOB.HDR").
  void set_manual(int mode);
  void write_tfname(const std::string& name);

  // The integer of a status file in the fixed data folder (RGRUV.DAT,
  // MEPRO.DAT, GRUVMS.DAT, LUMO.DAT); -1 when it is missing or holds none.
  int status(const std::string& name) const;
  // The message lines of MESSAGE.INP in the job folder: its count N, then
  // the first N of its 60-character lines.
  std::vector<std::string> message_lines() const;

  // A built program (GRUV_BIN_DIR/name), run in the job folder.
  static fs::path program(const std::string& name);
  static bool built(const std::string& name);
  RunResult run(const std::string& name, const std::string& stdin_text = "",
                std::chrono::milliseconds timeout = std::chrono::seconds(120));
  // Any executable by path, with arguments, in the job folder.
  RunResult run_command(const fs::path& exe, const std::vector<std::string>& args,
                        const std::string& stdin_text = "",
                        std::chrono::milliseconds timeout = std::chrono::seconds(120));

  // Runs fn in-process; the code of the platform::Stop it ended with, or -1
  // when it returned.
  static int stop_code(const std::function<void()>& fn);

 public:
  // Whole-file helpers (binary; folders created on write).
  static std::string read_file(const fs::path& p);
  static void write_file(const fs::path& p, const std::string& text);

 private:
  fs::path old_cwd_;
  std::string old_root_;
  bool had_root_ = false;
};

// Fails the test when a program is not built: a missing program must not
// pass for a tested one.
#define E2E_REQUIRE_PROGRAM(name)                                              \
  do {                                                                         \
    if (!::e2e::JobTest::built(name)) GTEST_FAIL() << name << " is not built"; \
  } while (0)

}  // namespace e2e
