// The blocks of a displacement print (..\DISPLT.DAT, ..\MDSHAPE.DAT): the
// time of each block and, per node, the three displacements of its first
// line (I10 node number, then E12.5 fields).
#pragma once

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct PrintBlock {
  double t = 0;
  std::map<int, std::array<double, 3>> u;  // by node number
  double ux(int n) const { return u.at(n)[0]; }
  double uy(int n) const { return u.at(n)[1]; }
  double uz(int n) const { return u.at(n)[2]; }
};

inline std::vector<PrintBlock> displacement_blocks(const std::string& text) {
  std::vector<PrintBlock> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) {
      v.emplace_back().t = std::stod(l.substr(at + 9));
      continue;
    }
    if (v.empty() || l.size() < 46) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    const int node = std::stoi(head);
    if (node < 1) continue;
    v.back().u[node] = {std::stod(l.substr(10, 12)), std::stod(l.substr(22, 12)), std::stod(l.substr(34, 12))};
  }
  return v;
}

}  // namespace e2e
