// Unit labels of the pre-processors, built from the five unit codes of
// UNIT.DAT (force, length, time, energy, temperature).
#pragma once

#include <string>

namespace prep {

// Label block UNITLB. Every field holds exactly its width in characters; a
// label whose code is out of range keeps what it held (blanks at start).
struct UnitLb {
  std::string unit_title = std::string(80, ' ');
  std::string ul_force = std::string(3, ' ');
  std::string ul_length = std::string(2, ' ');
  std::string ul_time = std::string(3, ' ');
  std::string ul_energy = std::string(5, ' ');
  std::string ul_temp = std::string(3, ' ');
  std::string ul_stress = std::string(7, ' ');
  std::string ul_moment = std::string(6, ' ');
  std::string ub_force = std::string(5, ' ');
  std::string ub_length = std::string(4, ' ');
  std::string ub_time = std::string(5, ' ');
  std::string ub_energy = std::string(7, ' ');
  std::string ub_temp = std::string(5, ' ');
  std::string ub_stress = std::string(9, ' ');
  std::string ub_moment = std::string(8, ' ');
};
UnitLb& unitlb();

// Read C:\GRUV\KV\KVDATA\UNIT.DAT on unit 95 and set the labels of unitlb().
void READ_UNIT();

}  // namespace prep
