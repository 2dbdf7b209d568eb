// The element and node result files of a solver run in the user's folder,
// compared byte for byte, and the resolution of their E12.5 prints.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

struct ResultFiles {
  std::string displt, thdis, thstr, contss, contssn;

  static ResultFiles read(const fs::path& parent) {
    auto f = [&](const char* name) { return JobTest::read_file(parent / name); };
    return {f("DISPLT.DAT"), f("THDIS.DAT"), f("THSTR.DAT"), f("CONTSS.DAT"), f("CONTSSN.DAT")};
  }
};

// The same bytes in every file but CONTSS.DAT, and in it too unless told.
inline void expect_same_files(const ResultFiles& a, const ResultFiles& b, bool contss = true) {
  EXPECT_EQ(a.displt, b.displt);
  EXPECT_EQ(a.thdis, b.thdis);
  EXPECT_EQ(a.thstr, b.thstr);
  if (contss) {
    EXPECT_EQ(a.contss, b.contss);
  }
  EXPECT_EQ(a.contssn, b.contssn);
}

// A unit of the fifth digit of v printed in E12.5 (0 for 0).
inline double last_digit(double v) {
  return v == 0 ? 0 : 1e-5 * std::pow(10.0, std::floor(std::log10(std::fabs(v))) + 1);
}

}  // namespace e2e
