// The node blocks of a displacement print (..\DISPLT.DAT): per print its
// time and, per node, the nine fields of the node's first line (UX UY UZ,
// VX VY VZ, AX AY AZ; I10 node number, then E12.5 fields).
#pragma once

#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

struct NodePrint {
  double t = 0;
  std::map<int, std::array<double, 9>> u;
};

inline std::vector<NodePrint> node_prints(const std::string& text) {
  std::vector<NodePrint> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (const auto at = l.find("AT TIME ="); at != std::string::npos) {
      v.emplace_back().t = std::stod(l.substr(at + 9));
      continue;
    }
    if (v.empty() || l.size() < 118) continue;
    const std::string head = l.substr(0, 10);
    if (head.find_first_not_of(' ') == std::string::npos || head.find_first_not_of(" 0123456789") != std::string::npos)
      continue;
    auto& u = v.back().u[std::stoi(head)];
    for (std::size_t d = 0; d < 9; ++d) u[d] = std::stod(l.substr(10 + 12 * d, 12));
  }
  return v;
}

}  // namespace e2e
