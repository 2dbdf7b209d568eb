// Helpers for the in-process tests of the run-flow groups: the main-file
// cards on both copies (units 3 and 5), the deck as lines, and the checks of
// an input-error end (stop code, MESSAGE.INP, RGRUV.DAT).
#pragma once

#include <string>
#include <vector>

#include "checker/rgruv3d/tests/deck_fixture.h"
#include "common/handoff/handoff.h"

namespace checker3d::testing {

class GroupTest : public DeckTest {
 protected:
  // Cards of the comment-free main file on unit 5 and on unit 3 (TT33.TMP).
  void main_cards2(const std::string& text) {
    write(job / "TT33.TMP", text);
    fio::open(U_TT33, "TT33.TMP", fio::Status::Old);
    main_cards(text);
  }

  std::vector<std::string> deck_lines() {
    std::vector<std::string> lines;
    std::stringstream in(deck());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // fn ends with `code`; the deck ends with `detail`; MESSAGE.INP holds the
  // deck's last n records in eight 60-column lines (a longer record broken
  // between words into more, as handoff::fit_lines does) after their count;
  // the end status is 1.
  void expect_input_error(const std::function<void()>& fn, int code, int n,
                          const std::string& detail) {
    ASSERT_EQ(stop_code(fn), code);
    const std::vector<std::string> lines = deck_lines();
    ASSERT_GE(static_cast<int>(lines.size()), n);
    EXPECT_EQ(lines.back(), detail);
    const std::vector<std::string> handed =
        handoff::fit_lines(std::vector<std::string>(lines.end() - n, lines.end()), 8);
    std::string expected = fio::liwrite(static_cast<int>(handed.size())) + "\n";
    for (std::size_t i = 0; i < 8; ++i) {
      std::string l = i < handed.size() ? handed[i] : "";
      l.resize(60, ' ');
      expected += l + "\n";
    }
    EXPECT_EQ(job_file("MESSAGE.INP"), expected);
    EXPECT_EQ(std::stoi(kv_file("RGRUV.DAT")), 1);
  }
};

}  // namespace checker3d::testing
