// Unit labels from UNIT.DAT: the title record and the labels selected by the
// five unit codes.
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/deck_fixture.h"

namespace checker3d::testing {
namespace {

// Each test writes its own UNIT.DAT, runs READ_UNIT on the shared state and compares the labels it
// leaves in run.units.
class UnitLabelsTest : public DeckTest {
 protected:
  // Returns a reference into the state, not a copy, so check the labels before calling this again.
  const UnitLabels& read_units(const std::string& title, const std::string& codes) {
    std::string text = "r1\nr2\nr3\nr4\n" + title + "\n";
    // Ten filler records, 6 to 15, follow the title in record 5, so the codes start at record 16.
    for (int r = 6; r <= 15; ++r) text += "skip " + std::to_string(r) + "\n";
    write(kvdata / "UNIT.DAT", text + codes + "\n");
    READ_UNIT(state());
    return state().run.units;
  }
};

// The codes stand in the order force, length, time, energy, temperature. Stress and moment follow
// from force and length, velocity and acceleration from length and time: codes 2 2 3 give (KN), m
// and (hr), hence (KPa) and (m/hr).
struct Labels {
  const char* codes;
  // Expected labels include their trailing blanks, since the comparison is exact: 5 characters for
  // force, 9 for stress.
  const char *force, *length, *time, *energy, *temp, *stress, *moment, *veloc, *accel;
};
// GoogleTest finds this overload by argument lookup and names a failing case by its codes.
void PrintTo(const Labels& c, std::ostream* os) { *os << "codes " << c.codes; }

class UnitLabelCodes : public UnitLabelsTest, public ::testing::WithParamInterface<Labels> {};

TEST_P(UnitLabelCodes, SelectTheLabels) {
  const Labels& e = GetParam();
  const UnitLabels& u = read_units("SI UNITS", e.codes);
  EXPECT_EQ(u.ub_force, e.force);
  EXPECT_EQ(u.ul_length, e.length);
  EXPECT_EQ(u.ub_time, e.time);
  EXPECT_EQ(u.ub_energy, e.energy);
  EXPECT_EQ(u.ub_temp, e.temp);
  EXPECT_EQ(u.ub_stress, e.stress);
  EXPECT_EQ(u.ub_moment, e.moment);
  EXPECT_EQ(u.ub_veloc, e.veloc);
  EXPECT_EQ(u.ub_accel, e.accel);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitLabelCodes,
    ::testing::Values(
        Labels{"1 1 1 1 1", "(N)  ", "cm  ", "(sec)", "(Joule)", "(o C)", "(N/cm2)  ", "(N-cm)  ",
               "(cm/sec) ", "(cm/sec2)"},
        Labels{"2, 2, 3, 1, 4", "(KN) ", " m  ", "(hr) ", "(Joule)", "(K)  ", "(KPa)    ",
               "(KN-m)  ", "(m/hr)   ", "(m/hr2)  "},
        Labels{"7 4 4 3 3", "(Kip)", "ft  ", "(day)", "(lb-in)", "(o R)", "(Ksf)    ", "(Kip-ft)",
               "(ft/day) ", "(ft/day2)"},
        Labels{"6 3 2 2 2", "(lb) ", "in  ", "(min)", "(erg)  ", "(o F)", "(psi)    ", "(lb-in) ",
               "(in/min) ", "(in/min2)"},
        // A time code outside 1..4 leaves the time, velocity and acceleration
        // labels unset; a code that is not a whole number selects nothing.
        Labels{"5 2 5 4 1", "(ton)", " m  ", "", "(Btu)  ", "(o C)", "(ton/m2) ", "(ton-m) ", "",
               ""},
        Labels{"1.5 1 1 1 1", "", "cm  ", "(sec)", "(Joule)", "(o C)", "", "", "(cm/sec) ",
               "(cm/sec2)"}));

TEST_F(UnitLabelsTest, TitleIsRecordFiveCutOrPaddedToEighty) {
  EXPECT_EQ(read_units(std::string(95, 'T'), "1 1 1 1 1").unit_title, std::string(80, 'T'));
  // The 6 characters of METRIC plus 74 blanks make 80.
  EXPECT_EQ(read_units("METRIC", "1 1 1 1 1").unit_title, "METRIC" + std::string(74, ' '));
}

TEST_F(UnitLabelsTest, CodesOverSeveralRecordsAreRead) {
  // (KPa) needs both force code 2 and length code 2, which stand here on records 16 and 17.
  EXPECT_EQ(read_units("X", "2\n2\n3\n1\n4").ub_stress, "(KPa)    ");
}

}  // namespace
}  // namespace checker3d::testing
