// The edge table against the linear search it replaces: the first entry
// equal to (a, b) or (b, a), numbers in creation order.
#include "preprocessor/common/edge_table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace prep {
namespace {

int linear_find(const std::vector<std::array<int, 2>>& list, int a, int b) {
  for (std::size_t k = 0; k < list.size(); ++k)
    if ((list[k][0] == a && list[k][1] == b) || (list[k][0] == b && list[k][1] == a)) return static_cast<int>(k) + 1;
  return 0;
}

TEST(EdgeTable, EitherOrientationFindsTheFirstEntry) {
  EdgeTable t;
  EXPECT_EQ(t.find(1, 2), 0);
  EXPECT_EQ(t.add(2, 5), 1);
  EXPECT_EQ(t.add(5, 4), 2);
  EXPECT_EQ(t.find(5, 2), 1);
  EXPECT_EQ(t.find(2, 5), 1);
  EXPECT_EQ(t.find(4, 5), 2);
  EXPECT_EQ(t.find(2, 4), 0);
  // An edge added again without a search gets a new entry; the search still
  // finds the first.
  EXPECT_EQ(t.add(4, 5), 3);
  EXPECT_EQ(t.find(5, 4), 2);
  EXPECT_EQ(t.size(), 3);
  EXPECT_EQ(t.ends(2), (std::array<int, 2>{5, 4}));
  EXPECT_EQ(t.ends(3), (std::array<int, 2>{4, 5}));
  t.clear();
  EXPECT_EQ(t.size(), 0);
  EXPECT_EQ(t.find(2, 5), 0);
}

// Random find-or-add sequences over a few nodes, with large node numbers,
// give the same numbers as the linear search.
TEST(EdgeTable, SameNumbersAsTheLinearSearch) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> node(0, 11);
  EdgeTable t;
  std::vector<std::array<int, 2>> list;
  for (int i = 0; i < 2000; ++i) {
    const int a = 99'000 + node(rng), b = 99'000 + node(rng);
    int got = t.find(a, b), want = linear_find(list, a, b);
    ASSERT_EQ(got, want) << a << " " << b;
    if (want == 0) {
      list.push_back({a, b});
      ASSERT_EQ(t.add(a, b), static_cast<int>(list.size()));
    }
  }
}

}  // namespace
}  // namespace prep
