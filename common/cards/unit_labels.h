// Unit labels of the checkers from the front end's UNIT.DAT in the fixed
// data folder: the unit title and the bracketed labels of the default
// XY-plot requests.
#pragma once

#include <string>

namespace cards {

// UNITLB: the title (80 columns) and the labels, blank-padded to their
// widths (force 5, length 4, time 5, energy 7, temperature 5, stress 9,
// moment 8, velocity 9, acceleration 9); empty until a code selects one.
struct UnitLabels {
  std::string unit_title;
  std::string ub_force, ul_length, ub_time, ub_energy, ub_temp, ub_stress, ub_moment, ub_veloc,
      ub_accel;
};

// Reads C:\GRUV\KV\KVDATA\UNIT.DAT on UNIT: four records passed over, the
// title "(A80)", ten more, then five codes list-directed (force, length,
// time, energy, temperature). A code selects a label only when it equals
// one of the listed whole numbers; otherwise the labels that depend on it
// keep what they held.
void READ_UNIT(UnitLabels& u, int unit = 345);

}  // namespace cards
