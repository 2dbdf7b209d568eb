// Result files of the equation solvers' baseline kernel copy (GRUV_ISA=base,
// or a processor without AVX2 and FMA), which rounds every product where the
// fused copies do not, compared with the fused copies' expected files to the
// digits the run keeps: the same lines and words, numbers within a relative
// tolerance.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/platform/isa.h"
#include "tests/support/text_lines.h"

namespace gruv::testing {

// The kernels of this process and of the programs it starts take the
// baseline copy.
inline bool baseline_copy() {
  return std::min(platform::isa_setting(), platform::processor_isa()) == platform::Isa::base;
}

// "" when `got` is `want` but for numbers within `rel` of each other
// (relative to the larger); else the first line where they differ.
inline std::string differs_to_digits(const std::string& got, const std::string& want, double rel) {
  const std::vector<std::string> g = lines_of(got), w = lines_of(want);
  if (g.size() != w.size()) return std::to_string(g.size()) + " lines against " + std::to_string(w.size());
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g[i] == w[i]) continue;
    const std::vector<std::string> gw = words_of(g[i]), ww = words_of(w[i]);
    bool same = gw.size() == ww.size();
    for (std::size_t k = 0; same && k < gw.size(); ++k) {
      if (gw[k] == ww[k]) continue;
      char *ge = nullptr, *we = nullptr;
      const double x = std::strtod(gw[k].c_str(), &ge), y = std::strtod(ww[k].c_str(), &we);
      same = *ge == '\0' && *we == '\0' && std::fabs(x - y) <= rel * std::max(std::fabs(x), std::fabs(y));
    }
    if (!same) return "line " + std::to_string(i + 1) + ": \"" + g[i] + "\" against \"" + w[i] + "\"";
  }
  return "";
}

// A result file against its expected file: byte for byte from the fused
// copies, to `rel` from the baseline copy. "" when it matches, else the
// first line that does not.
inline std::string differs_from_expected(const std::string& got, const std::string& want, double rel) {
  if (got == want) return "";
  if (baseline_copy()) return differs_to_digits(got, want, rel);
  const std::string line = differs_to_digits(got, want, 0.0);
  return (line.empty() ? std::string("the spacing differs") : line) + " (byte for byte)";
}

}  // namespace gruv::testing
