// Test fixture for the card groups of the 2D checker: a temporary job folder
// (inside a parent folder) and a temporary fixed data folder, the main-file
// cards on units 3 and 5, the mesh cards on unit 104, the checked deck on
// unit 6, and the checks of an input-error end.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruv2d/state.h"
#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace checker2d::testing {

class DeckTest : public gruv::testing::TempJobTest {
 protected:
  void SetUp() override {
    TempJobTest::SetUp();
    cards::card_state() = cards::CardState{};
    cards::card_state().ncoord = 2;
    state() = State{};
  }

  // Cards of the comment-free main file on unit 5, the deck on unit 6.
  void main_cards(const std::string& text) {
    write(job / "TT55.TMP", text);
    fio::open(U_DECK_IN, "TT55.TMP", fio::Status::Old);
    fio::open(U_DECK, "MESSAGE.TMP", fio::Status::Unknown);
  }
  // The same cards on unit 3 too (groups 1 to 4.1 read both).
  void main_cards2(const std::string& text) {
    write(job / "TT33.TMP", text);
    fio::open(U_TT33, "TT33.TMP", fio::Status::Old);
    main_cards(text);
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
  std::vector<std::string> deck_lines() {
    std::vector<std::string> lines;
    std::stringstream in(deck());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // fn ends with `code`; the deck ends with the banner, the location record
  // of card group `id` (none when empty) and `details`; MESSAGE.INP holds
  // their count and the lines in eight 60-column lines; the end status is 1.
  void expect_error(const std::function<void()>& fn, int code, const std::string& id,
                    const std::vector<std::string>& details) {
    ASSERT_EQ(stop_code(fn), code);
    std::vector<std::string> want = {" ************* ERROR IN THE USER INPUT **************"};
    if (!id.empty()) want.push_back("  ERROR IN CARD GROUP " + id + " ");
    want.insert(want.end(), details.begin(), details.end());
    const std::vector<std::string> lines = deck_lines();
    const auto n = want.size();
    ASSERT_GE(lines.size(), n);
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(n), lines.end()), want);
    // A record wider than 60 columns is handed over broken between words.
    const std::vector<std::string> fitted = handoff::fit_lines(want, 8);
    std::string handed = fio::liwrite(static_cast<int>(fitted.size())) + "\n";
    for (std::size_t i = 0; i < 8; ++i) {
      std::string l = i < fitted.size() ? fitted[i] : "";
      l.resize(60, ' ');
      handed += l + "\n";
    }
    EXPECT_EQ(read(job / "MESSAGE.INP"), handed);
    EXPECT_EQ(std::stoi(read(kvdata / "RGRUV.DAT")), 1);
  }
};

}  // namespace checker2d::testing
