/*
 * Drives the label reader end to end: each case writes a UNIT.DAT with fifteen heading lines and
 * its codes, runs READ_UNIT and compares the title and fourteen labels of the shared block. Two
 * cases select a label for each code, and the third holds codes that select none. The unit must
 * also be closed afterwards.
 */
#include "preprocessor/common/unit_labels.h"

#include "preprocessor/common/tests/prep_fixture.h"

namespace prep::testing {
namespace {

TEST_F(PrepTest, UnitLabelsFromTheFiveCodes) {
  std::string head;
  for (int i = 1; i <= 15; ++i) head += i == 5 ? "SI units with kilonewtons\n" : "any text " + std::to_string(i) + "\n";
  struct Case {
    std::string codes;
    UnitLb want;
  };
  UnitLb kn;
  kn.ul_force = " KN", kn.ub_force = "(KN) ", kn.ul_length = " m", kn.ub_length = "(m) ";
  kn.ul_time = "  s", kn.ub_time = "(sec)", kn.ul_energy = "Joule", kn.ub_energy = "(Joule)";
  kn.ul_temp = "o C", kn.ub_temp = "(o C)", kn.ul_stress = "KPa    ", kn.ub_stress = "(KPa)    ";
  kn.ul_moment = " KN-m ", kn.ub_moment = "(KN-m)  ";
  UnitLb lb;
  lb.ul_force = " lb", lb.ub_force = "(lb) ", lb.ul_length = "in", lb.ub_length = "(in)";
  lb.ul_time = "  s", lb.ub_time = "(sec)", lb.ul_energy = "lb-in", lb.ub_energy = "(lb-in)";
  lb.ul_temp = "o F", lb.ub_temp = "(o F)", lb.ul_stress = "psi    ", lb.ub_stress = "(psi)    ";
  lb.ul_moment = " lb-in", lb.ub_moment = "(lb-in) ";
  UnitLb bad;  // force code 8 and a time code of 1.5: what depends on them stays blank
  bad.ul_length = "cm", bad.ub_length = "(cm)", bad.ul_energy = "  Btu", bad.ub_energy = "(Btu)  ";
  bad.ul_temp = "  K", bad.ub_temp = "(K)  ";
  // The second case mixes commas, blanks and line ends, since the list read goes on over records
  // until it has five values.
  const Case cases[] = {{"2 2 1 1 1\n", kn}, {"6, 3\n1\n3 2\n", lb}, {"8 1 1.5 4 4\n", bad}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes);
    // A code out of range keeps the old label, so without this reset the third case would still
    // show psi from the second.
    unitlb() = UnitLb{};
    write(kvdata / "UNIT.DAT", head + c.codes);
    READ_UNIT();
    const UnitLb& u = unitlb();
    // 25 characters of text and 55 blanks fill the 80 of the title.
    EXPECT_EQ(u.unit_title, (std::string("SI units with kilonewtons") + std::string(55, ' ')));
    const std::string got[] = {u.ul_force, u.ul_length, u.ul_time,  u.ul_energy, u.ul_temp,
                               u.ul_stress, u.ul_moment, u.ub_force, u.ub_length, u.ub_time,
                               u.ub_energy, u.ub_temp, u.ub_stress, u.ub_moment};
    const UnitLb& w = c.want;
    const std::string want[] = {w.ul_force, w.ul_length, w.ul_time,  w.ul_energy, w.ul_temp,
                                w.ul_stress, w.ul_moment, w.ub_force, w.ub_length, w.ub_time,
                                w.ub_energy, w.ub_temp, w.ub_stress, w.ub_moment};
    for (int i = 0; i < 14; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
    EXPECT_FALSE(fio::is_open(95));
  }
}

}  // namespace
}  // namespace prep::testing
