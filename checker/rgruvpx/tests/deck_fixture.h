// Test fixture for the card groups of the PX checker: a temporary job folder
// (inside a parent folder) and a temporary fixed data folder, the main-file
// cards on units 3 and 5, the mesh cards on unit 104, the checked deck on
// unit 6.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruvpx/state.h"
#include "common/cards/cards.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace checkerpx::testing {

class DeckTest : public gruv::testing::TempJobTest {
 protected:
  void SetUp() override {
    TempJobTest::SetUp();
    cards::card_state() = cards::CardState{};
    cards::card_state().ncoord = 2;
    state() = State{};
    state().run.product_code = 1;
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
  std::string deck() {
    fio::flush(U_DECK);
    return read(job / "MESSAGE.TMP");
  }
};

}  // namespace checkerpx::testing
