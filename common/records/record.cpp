/*
 * Rewrites the I5 fields of a FORMAT as I11 for the wide branch of write_i5.
 */
#include "common/records/record.h"

namespace records {

std::string widen_i5(std::string_view fmt) {
  std::string s(fmt);
  // The step of 3 passes the I11 just put in.
  for (std::size_t at = 0; (at = s.find("I5", at)) != std::string::npos; at += 3) s.replace(at, 2, "I11");
  return s;
}

}  // namespace records
