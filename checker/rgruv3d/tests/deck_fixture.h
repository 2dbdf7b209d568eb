// Test fixture for the card groups of the 3D checker: a temporary job folder
// (inside a parent folder) and a temporary fixed data folder, the main-file
// cards on unit 5, the mesh cards on unit 104, the checked deck on unit 6.
#pragma once

#include <array>
#include <string>
#include <tuple>

#include "common/cards/cards.h"
#include "checker/rgruv3d/state.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace checker3d::testing {

namespace fs = std::filesystem;

// The values of a KEYDIM.TMP record in field order, padded with zeros to five.
template <class R>
std::array<int, 5> keydim_values(const R& r) {
  std::array<int, 5> a{};
  std::size_t i = 0;
  std::apply([&](const auto&... v) { ((a[i++] = v), ...); }, R::tie(r));
  return a;
}

class DeckTest : public gruv::testing::TempJobTest {
 protected:
  void SetUp() override {
    TempJobTest::SetUp();
    cards::card_state() = cards::CardState{};
    State& s = state();
    s = State{};
    s.reset_pass();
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
};

}  // namespace checker3d::testing
