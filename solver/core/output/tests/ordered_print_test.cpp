// Records formatted on several threads and written in their order: the
// files of one thread on any thread count, and a failing item raising its
// error after the records before it.
#include "solver/core/output/ordered_print.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace solver::output {
namespace {

using gruv::testing::TempJobTest;

class OrderedPrint : public TempJobTest {};

// Item i writes two records to unit 31 and, every third item, one to unit
// 32; item `fail` throws after its first record.
void print(int n, int threads, int fail) {
  ordered_print(n, 16, threads, [&](std::int32_t i, Records& out) {
    out.f(31, "(' ITEM ',I6)", i);
    if (i == fail) throw std::runtime_error("item " + std::to_string(i));
    out.l(31, 0.5f * static_cast<float>(i));
    if (i % 3 == 0) out.f(32, "(I6,/)", i);
  });
}

// What one thread writes to unit 31 (or 32) when item `fail` fails (fail =
// n: none does): every item before it whole, of `fail` its first record.
std::string expected(int n, int fail, bool unit32) {
  std::string t;
  for (int i = 0; i < n && i <= fail; ++i) {
    if (unit32) {
      if (i % 3 == 0 && i < fail) t += fio::iwrite("(I6,/)", i) + "\n";
      continue;
    }
    t += fio::iwrite("(' ITEM ',I6)", i) + "\n";
    if (i < fail) t += fio::liwrite(0.5f * static_cast<float>(i)) + "\n";
  }
  return t;
}

TEST_F(OrderedPrint, ItemOrderOnAnyThreadCountAndTheFirstFailureAfterTheItemsBeforeIt) {
  struct Case {
    int n, fail;  // fail = n: no item fails
  } cases[] = {{1, 1}, {15, 15}, {500, 500}, {500, 0}, {500, 137}, {500, 499}};
  for (const Case& c : cases)
    for (int threads : {1, 2, 7}) {
      SCOPED_TRACE(std::to_string(c.n) + " items, failing " + std::to_string(c.fail) + ", " +
                   std::to_string(threads) + " threads");
      fio::open(31, "U31.DAT", fio::Status::Replace);
      fio::open(32, "U32.DAT", fio::Status::Replace);
      std::string error;
      try {
        print(c.n, threads, c.fail);
      } catch (const std::runtime_error& e) {
        error = e.what();
      }
      fio::close(31);
      fio::close(32);
      EXPECT_EQ(error, c.fail < c.n ? "item " + std::to_string(c.fail) : "");
      EXPECT_EQ(read("U31.DAT"), expected(c.n, c.fail, false));
      EXPECT_EQ(read("U32.DAT"), expected(c.n, c.fail, true));
    }
}

}  // namespace
}  // namespace solver::output
