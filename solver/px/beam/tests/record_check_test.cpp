// What a beam record must hold before the beam routines run on it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "solver/px/beam/record_check.h"
#include "solver/px/runctl/blocks.h"

namespace solver::px {
namespace {

// The starting record passes check_beam_record, so each case below breaks one rule and the refusal
// can be traced to that change alone. The limits hold raw pointers into this object's own tables:
// a copied Fixture would still read the source's tables, so build a fresh one instead.
struct Fixture {
  Tables t;
  BEAMRC b{};
  BeamLimits lim;
  Fixture() {
    b.NELB = 3;
    b.NSTB = 3;
    b.NLAYB[0] = 4, b.MSECB[0] = 1;
    b.KLAYB = 1;
    b.BLEN = 2.0f;
    b.SHFB = 1.0f;
    lim.NBODY = lim.NRBAR = lim.NBARSET = 2;
    lim.PMB = t.PMB.v.data(), lim.PMR = t.PMR.v.data(), lim.BARSET = t.BARSET.v.data();
    // Only row 1 of each table is marked elastic. Row 2 keeps word 3 at its default, which the bar
    // yield-stress case relies on.
    t.PMB(3, 1) = t.PMR(3, 1) = -1.0f;
  }
};

TEST(BeamRecordCheck, RefusalsNameTheReadAndTheValue) {
  struct Row {
    const char* name;
    std::function<void(Fixture&)> set;
    // The number of the read that supplied the bad value; 0 stands for an accepted record.
    int read;
    std::string problem;
  };
  const Row rows[] = {
      {"NSTB 1", [](Fixture& f) { f.b.NSTB = 1; }, 1, "NSTB = 1 IS OUTSIDE 2 TO 5"},
      {"NSTB 6", [](Fixture& f) { f.b.NSTB = 6; }, 1, "NSTB = 6 IS OUTSIDE 2 TO 5"},
      {"no length", [](Fixture& f) { f.b.BLEN = 0.0f; }, 1, "THE BEAM HAS NO LENGTH (NODES I AND J COINCIDE)"},
      {"fibres", [](Fixture& f) { f.b.NLAYB[0] = 20, f.b.NLAYB[1] = 5, f.b.MSECB[1] = 1; }, 2,
       "25 LAYERS NEED 52 FIBRES, MORE THAN THE 50 OF A STATION"},
      {"point mode, 1", [](Fixture& f) { f.b.KLAYB = 0, f.b.NLAYB[0] = 1; }, 2,
       "NLAYB(1) = 1: KLAYB 0 HAS RULES OF 2 TO 5 POINTS A ZONE"},
      {"point mode, 6", [](Fixture& f) { f.b.KLAYB = 0, f.b.NLAYB[2] = 6, f.b.MSECB[2] = 1; }, 2,
       "NLAYB(3) = 6: KLAYB 0 HAS RULES OF 2 TO 5 POINTS A ZONE"},
      {"body row", [](Fixture& f) { f.b.MSECB[0] = 3; }, 2, "MSECB(1) = 3 IS OUTSIDE 1 TO 2 (NBODY)"},
      {"six bars", [](Fixture& f) { f.b.NLAYB[3] = 6; }, 2, "NLAYB(4) = 6: A PLANAR BEAM TAKES AT MOST 5 BARS"},
      {"bar row", [](Fixture& f) { f.b.NLAYB[3] = 2, f.b.MSECB[3] = 0, f.b.NBSETB = 1; }, 2,
       "MSECB(4) = 0 IS OUTSIDE 1 TO 2 (NRBAR)"},
      {"bar set", [](Fixture& f) { f.b.NLAYB[3] = 2, f.b.MSECB[3] = 1, f.b.NBSETB = 3; }, 1,
       "NBSETB = 3 IS OUTSIDE 1 TO 2 (NBARSET)"},
      {"hoop stations",
       [](Fixture& f) {
         f.lim.NBLT = 3;
         // The bar count, bar row and set number must all be valid here, or an earlier refusal
         // would hide the one about word 10.
         f.b.NLAYB[3] = 1, f.b.MSECB[3] = 1, f.b.NBSETB = 2;
         f.t.BARSET(10, 2) = 7.0f;
       },
       1, "BAR SET 2 HAS 7 HOOP-BAR STATIONS, MORE THAN 6"},
      {"hoop stations past the integer range",
       [](Fixture& f) {
         f.lim.NBLT = 3;
         f.b.NLAYB[3] = 1, f.b.MSECB[3] = 1, f.b.NBSETB = 2;
         // The word is a float used as a count, and converting one this large to an integer is
         // undefined in C++, so the range has to be tested before the conversion.
         f.t.BARSET(10, 2) = -1e38f;
       },
       1, "BAR SET 2: WORD 10 = -1.00000E+38 IS OUTSIDE THE INTEGER RANGE"},
      {"meridional-bar switch past the integer range",
       [](Fixture& f) {
         f.lim.NBLT = 3;
         f.b.NLAYB[3] = 1, f.b.MSECB[3] = 1, f.b.NBSETB = 1;
         // Just past the largest 32-bit integer, 2147483647, and positive, so the message has a
         // blank in the sign's place.
         f.t.BARSET(9, 1) = 3e9f;
       },
       1, "BAR SET 1: WORD 9 =  3.00000E+09 IS OUTSIDE THE INTEGER RANGE"},
      {"no shear for the internal freedoms", [](Fixture& f) { f.b.K9DOF = 1, f.b.SHFB = 0.0f; }, 4,
       "K9DOF = 1 WITH SHFB = 0 GIVES NO INTERNAL SHEAR STIFFNESS"},
      {"cracking law slope",
       [](Fixture& f) {
         f.lim.NMAGE = 1;
         // Replacing the fixture's -1 in word 3 takes row 1 out of the elastic case; otherwise the
         // slope in word 5 would not matter.
         f.t.PMB(3, 1) = 1.0f, f.t.PMB(5, 1) = 3.0f;
       },
       2, "PMB ROW 1: THE CRACKING LAW'S SLOPE M (WORD 5) GIVES\n NO FRICTION ANGLE BELOW 90 DEGREES"},
      {"yield stress of a bar",
       [](Fixture& f) {
         f.lim.NMAGE = 3;
         // Row 2 is not marked elastic and its word 6 was never set, so the bar has no yield
         // stress.
         f.b.NLAYB[3] = 1, f.b.MSECB[3] = 2, f.b.NBSETB = 1;
       },
       2, "PMR ROW 2: A YIELDING BAR'S YIELD STRESS (WORD 6) IS 0"},
  };
  for (const Row& r : rows) {
    Fixture f;
    r.set(f);
    const BeamRefusal got = check_beam_record(f.b, f.lim);
    EXPECT_EQ(got.read, r.read) << r.name;
    EXPECT_EQ(got.problem, r.problem) << r.name;
  }
}

TEST(BeamRecordCheck, WhatIsAccepted) {
  Fixture f;
  EXPECT_EQ(check_beam_record(f.b, f.lim).read, 0);
  // Bars are no business of the elastic beam; an elastic bar row needs no
  // yield stress; five bars and five points are the most.
  f.lim.NBLT = 2;
  // Nine bars with neither a row nor a set would be refused for a layered beam; NBLT 2 skips all
  // bar checks.
  f.b.NLAYB[3] = 9;
  EXPECT_EQ(check_beam_record(f.b, f.lim).read, 0);
  f.lim.NBLT = 0, f.lim.NMAGE = 1;
  f.b.NLAYB[3] = 5, f.b.MSECB[3] = 1, f.b.NBSETB = 1;
  f.b.KLAYB = 0, f.b.NLAYB[0] = 5;
  EXPECT_EQ(check_beam_record(f.b, f.lim).read, 0);
}

TEST(BeamRecordCheck, ChannelRowsOfEachFormulation) {
  // Zone 2 stays empty, so the expected rows are 4 and 5 for the body and 6 for the bars.
  BEAMRC b{};
  b.NLAYB[0] = 2, b.MSECB[0] = 4, b.NLAYB[2] = 1, b.MSECB[2] = 5, b.NLAYB[3] = 2, b.MSECB[3] = 6;
  EXPECT_TRUE(channel_rows(b, 0).empty());
  EXPECT_TRUE(channel_rows(b, 3).empty());
  const auto elastic = channel_rows(b, 2);
  ASSERT_EQ(elastic.size(), 2u);
  EXPECT_EQ(elastic[1].row, 5);
  EXPECT_FALSE(elastic[1].bars);
  const auto layered = channel_rows(b, 1);
  // The bars' row comes after the body rows, and its flag tells which table the row number refers
  // to.
  ASSERT_EQ(layered.size(), 3u);
  EXPECT_TRUE(layered[2].bars);
  EXPECT_EQ(layered[2].row, 6);
}

}  // namespace
}  // namespace solver::px
