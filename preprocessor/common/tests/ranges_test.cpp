/*
 * Checks the in-place sorts and the range lists, which are read from the card deck on unit 5 and
 * written to the solver file on unit 6. A list is a count followed by one record of two or three
 * numbers per range.
 */
#include "preprocessor/common/ranges.h"

#include <vector>

#include "preprocessor/common/status.h"
#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

TEST_F(PrepTest, SortsAscendingInPlace) {
  struct Case {
    std::vector<std::int32_t> in, out;
  };
  for (const Case& c : {Case{{5, 3, 5, 1}, {1, 3, 5, 5}}, Case{{7}, {7}}, Case{{}, {}},
                        Case{{400000, 5, 300000, -2}, {-2, 5, 300000, 400000}}}) {
    std::vector<std::int32_t> a = c.in, w(c.in.size(), 0);
    SORTI(a.data(), w.data(), static_cast<int>(a.size()));
    EXPECT_EQ(a, c.out);
    // The work array must end up holding the sorted values too.
    EXPECT_EQ(w, c.out);
  }
  std::vector<float> r = {2.0e32f, 0.5f, 1.0e32f, -1.0f, 0.5f}, rw(5);
  SORTR(r.data(), rw.data(), 5);
  EXPECT_EQ(r, (std::vector<float>{-1.0f, 0.5f, 0.5f, 1.0e32f, 2.0e32f}));
}

TEST_F(PrepTest, RangeListsReadAndWritten) {
  deck("    2\n 0.0 1.0\n 2.5, 10.0\n    1\n -1.0 -2.0 3.0\n    0\n NEXT\n");
  PairTable pairs{};
  TripleTable triples{};
  // Lies beyond the single triple read, so these sevens must not reach the written list.
  triples[1] = {7.0f, 7.0f, 7.0f};
  int np = 0, nt = 0, nz = -1;
  RRANGE(np, pairs);
  RKRANG(nt, triples);
  PairTable untouched{};
  untouched[0] = {4.0f, 4.0f};
  // A count of 0 replaces the -1 in nz, reads no further record and leaves the table alone.
  RRANGE(nz, untouched);
  EXPECT_EQ(nz, 0);
  EXPECT_EQ(untouched[0], (std::array<float, 2>{4.0f, 4.0f}));
  EXPECT_EQ(fio::read_record(5), " NEXT");

  open_solver();
  WRANGE(np, pairs);
  WKRANG(nt, triples);
  WRANGE(0, pairs);
  EXPECT_EQ(solver(),
            "    2\n 0.00000E+00  0.10000E+01\n 0.25000E+01  0.10000E+02\n"
            "    1\n-0.10000E+01 -0.20000E+01  0.30000E+01\n"
            "    0\n");
}

TEST_F(PrepTest, RangeListLongerThanItsTableIsRefused) {
  // No range cards follow, so the count must be refused before any range is read.
  deck("  101\n");
  open_solver();
  PairTable pairs{};
  int n = 0;
  EXPECT_EQ(stop_code([&] { RRANGE(n, pairs); }), 100);
  EXPECT_EQ(solver(), ld(BANNER) + ld(" NUMBER OF RANGES =", 101, "IS MORE THAN 100 "));
}

}  // namespace
}  // namespace prep::testing
