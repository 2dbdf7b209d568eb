// Helpers of the element, material, beam and truss card tests: expected deck
// records built from their values and the check of an error block.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "checker/rgruv3d/tests/group_expect.h"
#include "runtime/fio/fio.h"

namespace checker3d::testing {

// Deck records (each with its line end).
inline std::string R(std::initializer_list<float> v) {
  return fio::iwrite("(10(E12.5,1X))", std::vector<float>(v)) + "\n";
}
inline std::string I(std::initializer_list<int> v) {
  return fio::iwrite("(20(I5,1X))", std::vector<int>(v)) + "\n";
}
// "(I5,1X,6(E12.5,1X),I5)": an integer, then reals.
inline std::string IR(int i, std::initializer_list<float> v) {
  return fio::iwrite("(I5,1X,6(E12.5,1X),I5)", i, std::vector<float>(v)) + "\n";
}

inline const std::string BANNER = " ************* ERROR IN THE USER INPUT **************";

class ElementDeckTest : public GroupTest {
 protected:
  // Runs fn, which must stop with `code` after writing `records` as the last
  // records of the deck and handing exactly them on.
  void expect_stop(const std::function<void()>& fn, int code,
                   const std::vector<std::string>& records) {
    const int n = static_cast<int>(records.size());
    expect_input_error(fn, code, n, records.back());
    const std::vector<std::string> lines = deck_lines();
    ASSERT_GE(lines.size(), records.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - n, lines.end()), records);
  }
  // The next record of the card source (to see where a group stopped reading).
  static std::string next_card() { return fio::read_record(U_DECK_IN); }
};

}  // namespace checker3d::testing
