/*
 * Chooses FORMAT descriptors to suit the values: integers by range, reals by a trial write.
 */
#include "common/records/material_blocks.h"

namespace records::material {

std::string join(std::initializer_list<std::string_view> pieces) {
  std::string s;
  for (std::string_view piece : pieces) s.append(piece);
  return s;
}

std::string fit_i5(int v, bool after_field) {
  // After another field, a value of five columns would touch it.
  const bool fits = after_field ? (v >= -999 && v <= 9999) : (v >= -9999 && v <= 99999);
  if (fits) return "I5";
  // The length counts the minus sign: -1000 after a field gives 1X,I5.
  return join({after_field ? "1X,I" : "I", std::to_string(std::to_string(v).size())});
}

std::string fit_fixed(std::string_view desc, float v) {
  // A Fortran field too narrow for its value fills with asterisks.
  return fio::iwrite(join({"(", desc, ")"}), v).find('*') == std::string::npos ? std::string(desc) : "E12.5";
}

}  // namespace records::material
