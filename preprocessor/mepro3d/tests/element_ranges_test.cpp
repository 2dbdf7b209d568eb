// Element number ranges from the element cards: range sizes, gap marks and
// the total element limit.
#include <gtest/gtest.h>

#include <vector>

#include "preprocessor/mepro3d/deck.h"
#include "runtime/platform/platform.h"

namespace prep3d {
namespace {

// Checks how element_ranges turns the element numbers met on the cards into contiguous ranges for
// continuum, beam and truss elements. Each case registers its numbers in nelknd and in the limits
// and counts of the Deck, as its input, and then compares the range sizes, their sum and some
// marks. A number inside a range that had no card must carry the negative of the kind of that
// range.
struct RangeCase {
  const char* name;
  std::vector<int> cont, beams, trusses;  // element numbers of the cards
  int ncont, nbeam, ntruss;               // expected range sizes
  std::vector<std::pair<int, int>> marks; // element number, expected NELKND
};

TEST(ElementRanges, SizesAndGapMarksFollowTheCardNumbers) {
  std::vector<int> cont100;
  for (int e = 1; e <= 100; ++e)
    if (e != 50) cont100.push_back(e);
  std::vector<int> beams101, cont300, beams401;
  for (int e = 101; e <= 110; ++e) beams101.push_back(e);
  for (int e = 1; e <= 300; ++e) cont300.push_back(e);
  for (int e = 401; e <= 405; ++e) beams401.push_back(e);
  std::vector<int> trusses5, beams11;
  for (int e = 5; e <= 20; ++e) trusses5.push_back(e);
  for (int e = 11; e <= 20; ++e) beams11.push_back(e);
  // A gap between two kinds goes to the lower one: continuum up to 300 with beams from 401 makes
  // ncont 400, and 301 to 400 are marked -1. With no lower kind, the first range reaches down to
  // 1, so trusses 5 to 20 count as 20.
  const std::vector<RangeCase> cases = {
      {"gap in the continuum range", cont100, beams101, {}, 100, 10, 0, {{50, -1}, {49, 1}, {101, 2}}},
      {"trusses only", {}, {}, trusses5, 0, 0, 20, {{1, -3}, {4, -3}, {5, 3}}},
      {"continuum up to 300, beams from 401", cont300, beams401, {}, 400, 5, 0, {{301, -1}, {400, -1}, {401, 2}}},
      {"beams only from 11", {}, beams11, {}, 0, 20, 0, {{1, -2}, {10, -2}, {11, 2}}},
      {"all three kinds", {1, 2}, {3}, {4, 6}, 2, 1, 3, {{5, -3}, {6, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WorkArrays w;
    int ioptdb = 0, numnp = 0, numel = 0, ncont = 0, nummp = 0;
    Pass p{w, Deck{}, ioptdb, numnp, numel, ncont, nummp};
    auto card = [&](int e, std::int16_t kind) {
      ensure_elements(w, e);
      w.nelknd[static_cast<std::size_t>(e)] = kind;
    };
    // The largest and smallest numbers are tracked per kind because the ranges come from them, not
    // from the number of cards.
    for (int e : c.cont) card(e, 1), p.d.maxcont = std::max(p.d.maxcont, e);
    for (int e : c.beams) card(e, 2), p.d.beam_lo = std::min(p.d.beam_lo, e), p.d.beam_hi = std::max(p.d.beam_hi, e);
    for (int e : c.trusses)
      card(e, 3), p.d.truss_lo = std::min(p.d.truss_lo, e), p.d.truss_hi = std::max(p.d.truss_hi, e);
    p.d.ncont_cards = static_cast<int>(c.cont.size());
    p.d.nbeam_cards = static_cast<int>(c.beams.size());
    p.d.ntruss_cards = static_cast<int>(c.trusses.size());
    element_ranges(p);
    EXPECT_EQ(p.ncont, c.ncont);
    EXPECT_EQ(p.d.nbeam, c.nbeam);
    EXPECT_EQ(p.d.ntruss, c.ntruss);
    EXPECT_EQ(p.numel, c.ncont + c.nbeam + c.ntruss);
    for (const auto& [e, kind] : c.marks) EXPECT_EQ(w.nelknd[static_cast<std::size_t>(e)], kind) << e;
  }
}

}  // namespace
}  // namespace prep3d
