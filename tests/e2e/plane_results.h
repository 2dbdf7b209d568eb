// The 2D solver decks end to end: a deck through the chain, and the values
// of a print of its DISPLT.DAT and CONTSS.DAT.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/result_files.h"

namespace e2e::plane {

// A deck of samples/2d/decks/solver through tools/run-job 2d.
class DeckTest : public JobTest {
 protected:
  static fs::path deck_folder(const std::string& name) {
    return fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver" / name;
  }
  // The deck's files alone into the parent folder; `edits` replace texts of
  // the deck's file `file` (each must be there).
  void put_deck(const std::string& name, const std::string& file = "",
                const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const auto& e : fs::directory_iterator(deck_folder(name)))
      if (e.is_regular_file() && e.path().extension() != ".md") write_parent(e.path().filename().string(), read_file(e.path()));
    if (!file.empty()) {
      std::string text = read_file(parent / file);
      for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << file << ": " << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
      }
      write_parent(file, text);
    }
  }
  // The 32-bit builds in the job folder of the last run: Gruv2Di's bytes.
  void builds_give(const ResultFiles& ref) {
    for (const char* solver : {"Gruv2Dx", "Gruv2Dw", "Gruv2DL"}) {
      SCOPED_TRACE(solver);
      ASSERT_TRUE(built(solver));
      write_kvdata("GRUVMS.DAT", "1\n");
      const RunResult b = run(solver);
      ASSERT_EQ(b.exit_status, 0) << b.out << b.err;
      EXPECT_EQ(status("GRUVMS.DAT"), 0);
      expect_same_files(ResultFiles::read(parent), ref);
    }
  }
  // The chain on the parent folder as it stands.
  RunResult run_chain() {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  }
  // The deck, edited, then the chain.
  RunResult run_deck(const std::string& name, const std::string& file = "",
                     const std::vector<std::pair<std::string, std::string>>& edits = {}) {
    put_deck(name, file, edits);
    return run_chain();
  }
};

// The E-format values of a result line (a value may touch the integer
// before it: "1-0.7879E+01").
inline std::vector<double> numbers(const std::string& line) {
  const auto digit = [&](std::size_t i) { return i < line.size() && line[i] >= '0' && line[i] <= '9'; };
  std::vector<double> v;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // d.d+E[-+]d+, with the sign before it when there is one.
    if (!digit(i) || i + 1 >= line.size() || line[i + 1] != '.') continue;
    std::size_t j = i + 2;
    while (digit(j)) ++j;
    if (j == i + 2 || j + 1 >= line.size() || line[j] != 'E' || (line[j + 1] != '-' && line[j + 1] != '+')) continue;
    std::size_t k = j + 2;
    while (digit(k)) ++k;
    if (k == j + 2) continue;
    const std::size_t from = i > 0 && line[i - 1] == '-' ? i - 1 : i;
    v.push_back(std::stod(line.substr(from, k - from)));
    i = k - 1;
  }
  return v;
}
// The lines of print k (0-based) of a result file, split at "At time".
inline std::vector<std::string> print_lines(const std::string& text, int k) {
  std::vector<std::string> out;
  std::istringstream in(text);
  int seen = -1;
  for (std::string l; std::getline(in, l);) {
    if (l.find("At time") != std::string::npos) ++seen;
    else if (seen == k) out.push_back(l);
  }
  return out;
}
// Ux, Uy of node n at print k of DISPLT.DAT.
inline std::vector<double> displacement(const std::string& displt, int n, int k = 0) {
  for (const std::string& l : print_lines(displt, k)) {
    std::istringstream in(l);
    int node = 0;
    if (in >> node && node == n && numbers(l).size() == 6) return {numbers(l)[0], numbers(l)[1]};
  }
  ADD_FAILURE() << "node " << n << " not printed";
  return {0, 0};
}
// Fluid pressure, Sxx, Syy, Sxy, Szz of every point line of print k of
// CONTSS.DAT, element by element.
inline std::vector<std::vector<double>> point_stresses(const std::string& contss, int k = 0) {
  std::vector<std::vector<double>> out;
  for (const std::string& l : print_lines(contss, k)) {
    const auto v = numbers(l);
    if (v.size() == 5 && l.find("10.00") != std::string::npos) out.push_back(v);
  }
  return out;
}

// Fluid pressure, Sxx, Syy, Sxy, Szz, then Exx, Eyy, Exy, Ezz of every
// point of element e at print k of CONTSS.DAT.
inline std::vector<std::vector<double>> element_points(const std::string& contss, int e, int k) {
  std::vector<std::vector<double>> out;
  bool in = false;
  for (const std::string& l : print_lines(contss, k)) {
    const auto v = numbers(l);
    if (v.empty()) {
      std::istringstream s(l);
      int n = 0;
      std::string more;
      if (s >> n && !(s >> more)) in = n == e;
    } else if (in && v.size() == 5) {
      out.push_back(v);
    } else if (in && v.size() == 4 && !out.empty()) {
      out.back().insert(out.back().end(), v.begin(), v.end());
    }
  }
  return out;
}

}  // namespace e2e::plane
