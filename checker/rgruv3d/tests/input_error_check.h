// The input-error end of a card group with its exact block: the banner, the
// location record of the card group and the detail records at the end of
// the deck, on top of the hand-off checks of GroupTest (stop code,
// MESSAGE.INP, RGRUV.DAT).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "checker/rgruv3d/tests/group_expect.h"

namespace checker3d::testing {

class CardGroupTest : public GroupTest {
 protected:
  void expect_error_records(const std::function<void()>& fn, int code, const std::string& id,
                            const std::vector<std::string>& details) {
    const int n = 2 + static_cast<int>(details.size());
    expect_input_error(fn, code, n, details.back());
    // The banner and the location record are written list-directed: each
    // starts with the record's blank.
    std::vector<std::string> want = {" ************* ERROR IN THE USER INPUT **************",
                                     "  ERROR IN CARD GROUP " + id + " "};
    want.insert(want.end(), details.begin(), details.end());
    const std::vector<std::string> lines = deck_lines();
    ASSERT_GE(lines.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - n, lines.end()), want);
  }
  void expect_error(const std::function<void()>& fn, int code, const std::string& id,
                    const std::string& detail) {
    expect_error_records(fn, code, id, {detail});
  }
};

}  // namespace checker3d::testing
