// Text helpers of the tests: a file's text by lines (without their line
// ends) and a record by its blank-separated words.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace gruv::testing {

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

inline std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line);
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

}  // namespace gruv::testing
