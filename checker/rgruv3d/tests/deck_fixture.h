// Test fixture for the card groups of the 3D checker: a temporary job folder
// (inside a parent folder) and a temporary fixed data folder, the main-file
// cards on unit 5, the mesh cards on unit 104, the checked deck on unit 6.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "checker/common/cards.h"
#include "checker/rgruv3d/state.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checker3d::testing {

namespace fs = std::filesystem;

class DeckTest : public ::testing::Test {
 protected:
  fs::path root, parent, job, kvdata, old_cwd;

  void SetUp() override {
    old_cwd = fs::current_path();
    char tmpl[] = "/tmp/checker3d_test_XXXXXX";
    root = mkdtemp(tmpl);
    parent = root / "user";
    job = parent / "job";
    kvdata = root / "gruv" / "KV" / "KVDATA";
    fs::create_directories(job);
    fs::create_directories(kvdata / "DEBUG");
    write(kvdata / "MANUAL.DAT", "0\n");
    setenv("GRUV_ROOT", (root / "gruv").c_str(), 1);
    fs::current_path(job);
    checker::card_state() = checker::CardState{};
    State& s = state();
    s = State{};
    s.reset_pass();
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

  // Cards of the comment-free main file on unit 5, the deck on unit 6.
  void main_cards(const std::string& text) {
    write(job / "TT55.TMP", text);
    fio::open(U_DECK_IN, "TT55.TMP", fio::Status::Old);
    fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Unknown);
  }
  // Cards of the comment-free mesh file on unit 104.
  void mesh_cards(const std::string& text) {
    write(job / "TEMPMESH.TMP", text);
    fio::open(U_TMESH, "TEMPMESH.TMP", fio::Status::Old);
  }
  // The checked deck as written so far.
  std::string deck() {
    fio::flush(U_DECK);
    return read(job / "MESSAGE.TMP");
  }
  std::string job_file(const std::string& name) { return read(job / name); }
  std::string kv_file(const std::string& name) { return read(kvdata / name); }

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

}  // namespace checker3d::testing
