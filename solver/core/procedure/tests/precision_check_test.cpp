// The precision check takes the pass's solution in place of solving its
// load again only where solve_increment left MATSOL's solution as solved.
#include "solver/core/procedure/precision_check.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "solver/core/eqsolve/skyline.h"
#include "solver/core/procedure/pass_steps.h"

using namespace solver;
using namespace solver::procedure;

namespace {

// For each way solve_increment treats its solution (averaged, relaxed
// from the second pass, neither), UI is the bits of RLV solved with the
// factors exactly when solution_left_as_solved says so.
TEST(PrecisionCheckTest, SolutionLeftAsSolvedFollowsSolveIncrement) {
  struct Case {
    bool average;
    float RELAXF;
    std::int32_t ITER;
  };
  for (const Case c : {Case{false, 1.0f, 1}, Case{false, 1.0f, 3}, Case{false, 0.5f, 1}, Case{false, 0.5f, 2},
                       Case{true, 1.0f, 1}, Case{true, 0.5f, 2}}) {
    SCOPED_TRACE(testing::Message() << "average " << c.average << " RELAXF " << c.RELAXF << " ITER " << c.ITER);
    // K = [4 1 0.5; 1 5 1; 0.5 1 6], full profile.
    const std::vector<std::int64_t> maxa = {1, 3, 6};
    std::vector<float> gk = {4.0f, 1.0f, 5.0f, 0.5f, 1.0f, 6.0f};
    std::vector<float> rlv = {1.0f, -2.0f, 3.0f}, ui = {0.3f, 0.7f, -0.1f}, prv(3, 0.0f);
    GlobalSystem g;
    g.NEQ = 3, g.MBAND = 3, g.MAXA = maxa.data(), g.NAD = 6, g.GK = gk.data(), g.RLV = rlv.data();
    factorise(g);
    solve_increment(g, {ui.data(), prv.data(), nullptr, nullptr}, c.average, c.RELAXF, c.ITER, 1);
    std::vector<float> u = rlv;
    solve(skyline_of<const float>(gk.data(), maxa.data(), 3, 6, 0), u.data());
    bool same = true;
    for (std::size_t i = 0; i < u.size(); ++i) same = same && std::bit_cast<std::uint32_t>(u[i]) == std::bit_cast<std::uint32_t>(ui[i]);
    EXPECT_EQ(same, solution_left_as_solved(c.average, c.RELAXF, c.ITER));
  }
}

}  // namespace
