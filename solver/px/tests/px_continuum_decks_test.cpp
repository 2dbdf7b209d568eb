// The continuum decks of samples/px/decks/solver run in process through
// GruvPXx's load-step procedure and element passes, on the solver input
// MeproPXi writes for each (expected/GVPXIP.DAT, checked byte for byte by
// the chain test): the values each deck's NOTE.md gives, read from the
// element states of the last pass (the state file NTOLD names after the
// run) and the displacements, until the result printers write them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "solver/px/continuum/cstate.h"
#include "solver/px/procedure/element_passes.h"
#include "solver/px/procedure/solve.h"
#include "solver/px/tests/px_job.h"

namespace solver::px::testing {
namespace {

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples" / "px" / "decks" / "solver";

class PxContinuumDecks : public PxJob {
 protected:
  std::vector<CSTATE> states;  // the continuum states of the last pass, by element
  std::vector<float> U, X, Y;
  std::vector<std::int32_t> ID;
  std::int32_t NUMNP = 0;

  // Runs deck `rel` (its ELTEMP.DAT, if any, in the user's folder).
  Outcome run_deck(const std::string& rel) {
    const fs::path d = kDecks / rel;
    if (fs::exists(d / "ELTEMP.DAT")) write(parent / "ELTEMP.DAT", read(d / "ELTEMP.DAT"));
    const Outcome o = run_with(read(d / "expected" / "GVPXIP.DAT"), small(), analysis(), element_passes());
    if (o.stop != -1) return o;
    const GruvPX& s = *last;
    NUMNP = s.ctrl.NUMNP;
    const auto words = [&](auto& arr, std::int64_t start, std::int64_t n) {
      return std::vector(arr.data() + start - 1, arr.data() + start - 1 + n);
    };
    U = words(s.RWORK, s.part.R[4], s.ctrl.NEQ);
    X = words(s.RWORK, s.part.R[1], NUMNP);
    Y = words(s.RWORK, s.part.R[2], NUMNP);
    ID = words(s.IWORK, s.part.I[1], 5 * static_cast<std::int64_t>(NUMNP));
    // The state file of the last pass: one framed record per element.
    const std::string b = read(job / (s.ctrl.NTOLD == 10 ? "T10.TMP" : "T11.TMP"));
    states.clear();
    for (std::size_t at = 0; at + 4 <= b.size();) {
      std::int32_t len = 0;
      std::memcpy(&len, b.data() + at, 4);
      if (len == static_cast<std::int32_t>(sizeof(CSTATE))) {
        CSTATE c;
        std::memcpy(c.w.data(), b.data() + at + 4, sizeof(CSTATE));
        states.push_back(c);
      }
      at += 8 + static_cast<std::size_t>(len);
    }
    return o;
  }
  float u(std::int32_t node, int dof) const {
    const std::int32_t q = ID[static_cast<std::size_t>(node - 1 + dof * NUMNP)];
    return q > 0 ? U[static_cast<std::size_t>(q - 1)] : 0.0f;
  }
  float at(std::int32_t nel, int word) const { return states[static_cast<std::size_t>(nel - 1)](word); }
  float point(std::int32_t nel, int I, int J, int v) const { return at(nel, CSTATE::point_block(I, J) + v); }
  float corner(std::int32_t nel, int k, int v) const { return at(nel, CSTATE::corner_block(k) + v); }
};

// The patch decks: sigma = (sx, sy, sz) at every stress and corner point,
// and the displacements a x, b y of the uniform state.
TEST_F(PxContinuumDecks, PatchDecksReproduceTheUniformPull) {
  struct Case {
    const char* deck;
    int elements, points, corners;
    std::array<double, 5> want;  // sx, sy, sz, a, b
  };
  const Case cases[] = {
      {"patch/q4_modes", 4, 2, 4, {10, 0, 2.5, 0.009375, -0.003125}},
      {"patch/q8_stress", 4, 1, 4, {10, 0, 0, 0.01, -0.0025}},
      {"patch/t6_axial", 8, 2, 3, {0, 10, 0, -0.0025, 0.01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deck);
    const Outcome o = run_deck(c.deck);
    ASSERT_EQ(o.stop, -1) << o.console << read(job / "ERROR.TMP");
    EXPECT_EQ(status(), 0);
    ASSERT_EQ(states.size(), static_cast<std::size_t>(c.elements));
    const int comp[3] = {CSTATE::SX, CSTATE::SY, CSTATE::SZ};
    for (std::int32_t e = 1; e <= c.elements; ++e) {
      for (int I = 1; I <= c.points; ++I)
        for (int J = 1; J <= c.points; ++J) {
          for (int v = 0; v < 3; ++v) EXPECT_NEAR(point(e, I, J, comp[v]), c.want[v], 1e-4) << "element " << e;
          EXPECT_NEAR(point(e, I, J, CSTATE::SXY), 0.0, 1e-4) << "element " << e;
        }
      for (int k = 1; k <= c.corners; ++k)
        for (int v = 0; v < 3; ++v) EXPECT_NEAR(corner(e, k, comp[v]), c.want[v], 1e-4) << "element " << e;
    }
    for (std::int32_t n = 1; n <= NUMNP; ++n) {
      EXPECT_NEAR(u(n, 0), c.want[3] * X[static_cast<std::size_t>(n - 1)], 1e-6) << "node " << n;
      EXPECT_NEAR(u(n, 1), c.want[4] * Y[static_cast<std::size_t>(n - 1)], 1e-6) << "node " << n;
    }
  }
}

TEST_F(PxContinuumDecks, StripDeflectsAsABeam) {
  // Ten unit squares with incompatible modes under a tip shear of 1:
  // 4.010 at the tip, 0.35 % below 4 P L^3/(E h^3) + 1.2 P L/(G A) =
  // 4.024; modified Newton's second iteration leaves it (mode recovery).
  const Outcome o = run_deck("strip");
  ASSERT_EQ(o.stop, -1) << o.console << read(job / "ERROR.TMP");
  float tip = 0;
  int n = 0;
  for (std::int32_t k = 1; k <= NUMNP; ++k)
    if (X[static_cast<std::size_t>(k - 1)] == 10.0f) tip += u(k, 1), ++n;
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(tip / 2, 4.010f, 5e-4f);
}

TEST_F(PxContinuumDecks, ColumnCarriesItsWeightAndTheKoStepMovesNothing) {
  // Unit weight 18 on rollers, nu 0.3: sigma y = -18 (4 - y_c), sigma x =
  // 3/7 of it, at every point; the K0 step (NKOTYP 1) leaves U = 0 and the
  // strains 0.
  const Outcome o = run_deck("column");
  ASSERT_EQ(o.stop, -1) << o.console << read(job / "ERROR.TMP");
  ASSERT_EQ(states.size(), 4u);
  for (float v : U) EXPECT_EQ(v, 0.0f);
  for (std::int32_t e = 1; e <= 4; ++e) {
    const double sy = -18.0 * (4 - (e - 0.5));
    for (int I = 1; I <= 2; ++I)
      for (int J = 1; J <= 2; ++J) {
        EXPECT_NEAR(point(e, I, J, CSTATE::SY), sy, 1e-3) << "element " << e;
        EXPECT_NEAR(point(e, I, J, CSTATE::SX), 3.0 / 7.0 * sy, 1e-3) << "element " << e;
        EXPECT_NEAR(at(e, CSTATE::point_strain(I, J, 2)), 0.0f, 1e-7f) << "element " << e;
      }
  }
}

TEST_F(PxContinuumDecks, HeatedStripTakesItsThermalStrainOnce) {
  // Fixed at every node, heated by 10 (alpha 1e-5) in step 1, three
  // iterations a step: sigma x = sigma y = -E alpha dT / (1 - nu) = -0.13333.
  const Outcome o = run_deck("thermal");
  ASSERT_EQ(o.stop, -1) << o.console << read(job / "ERROR.TMP");
  ASSERT_EQ(states.size(), 2u);
  for (std::int32_t e = 1; e <= 2; ++e)
    for (const int v : {CSTATE::SX, CSTATE::SY}) {
      EXPECT_NEAR(point(e, 1, 1, v), -1000 * 1e-4 / 0.75, 1e-6) << "element " << e;
      EXPECT_NEAR(corner(e, 2, v), -1000 * 1e-4 / 0.75, 1e-6) << "element " << e;
    }
}

TEST_F(PxContinuumDecks, GradualRemovalLeavesTheBottomUnderItsOwnWeight) {
  // After the release over four iterations: the bottom square's top settles
  // by 18 / (2 M) = 0.0066857 (M = E (1 - nu) / ((1 + nu)(1 - 2 nu))) and
  // carries sigma y = -9.
  const Outcome o = run_deck("removal");
  ASSERT_EQ(o.stop, -1) << o.console << read(job / "ERROR.TMP");
  const double M = 1000 * 0.7 / (1.3 * 0.4);
  for (std::int32_t k = 1; k <= NUMNP; ++k)
    if (Y[static_cast<std::size_t>(k - 1)] == 1.0f) {
      EXPECT_NEAR(u(k, 1), -18 / (2 * M), 1e-6) << "node " << k;
    }
  EXPECT_NEAR(point(1, 1, 1, CSTATE::SY), -9.0, 1e-4);
}

TEST_F(PxContinuumDecks, BowTieStopsTheRun) {
  const Outcome o = run_deck("bowtie");
  EXPECT_EQ(o.stop, 1);
  EXPECT_EQ(status(), 1);
  const auto m = messages();
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0], std::string("0*** Error Zero Jacobian Determinant for Element (    3)").append(4, ' '));
}

}  // namespace
}  // namespace solver::px::testing
