// FORMAT and list-directed output against the bytes gfortran writes.
#include <gtest/gtest.h>

#include "runtime/fio/fio.h"
#include "runtime/fio/tests/format_cases.h"

namespace fio_test {
namespace {

TEST(FormatOutput, MatchesGfortranTable) {
  for (const Case& c : format_cases()) {
    const auto items = items_of(c.vals);
    EXPECT_EQ(fio::iwrite_items(c.fmt, items), c.expect) << c.fmt;
  }
}

TEST(ListOutput, MatchesGfortranTable) {
  int n = 0;
  for (const Case& c : list_cases()) {
    const auto items = items_of(c.vals);
    EXPECT_EQ(fio::liwrite_items(items), c.expect) << "list case " << n;
    ++n;
  }
}

TEST(ListOutput, IntegerWidthsByKind) {
  // gfortran: INTEGER(1) in 4 columns, INTEGER(2) in 6, INTEGER(8) in 20.
  EXPECT_EQ(fio::liwrite(std::int8_t{5}, std::int16_t{-300}, std::int64_t{123456789012}),
            "    5   -300         123456789012");
}

}  // namespace
}  // namespace fio_test
