// Shared pieces of the material tests: a PROPS column, a point's state, a
// step context with a tabulated property curve, and a job fixture that
// captures the console for the fatal path.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "solver/core/material/material.h"
#include "tests/support/temp_job.h"

namespace mattest {

using namespace solver::material;

struct Point {
  std::array<float, 133> props{};
  std::array<float, 40> sig{};
  std::array<float, 6> eps{};
  std::array<float, 36> d{};
  std::array<float, 6> wrk{};
  Point() { d.fill(-7.0f); }
  float& P(int w) { return props[static_cast<std::size_t>(w - 1)]; }
  float& S(int w) { return sig[static_cast<std::size_t>(w - 1)]; }
  float D(int i, int j) const { return d[static_cast<std::size_t>((i - 1) + 6 * (j - 1))]; }
};

// History 1: piecewise linear through (0, 2), (1, 4), (2, 0); history 3: 5 t.
inline float test_history(const void*, std::int32_t lh, float t) {
  if (lh == 3) return 5.0f * t;
  if (t <= 1.0f) return 2.0f + 2.0f * t;
  return 4.0f - 4.0f * (t - 1.0f);
}

inline MaterialStep step() {
  MaterialStep st;
  st.history = test_history;
  st.NEL = 12;
  st.MATNO = 3;
  return st;
}

// A caller of the material entry as the element passes are: a failure that
// SKMODL throws ends the run with its message.
inline void point_or_stop(Point& p, const MaterialStep& st) {
  try {
    SKMODL(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, p.wrk.data(), 40, st);
  } catch (const MaterialFailure& f) {
    end_run(f);
  }
}

class MaterialJob : public gruv::testing::ConsoleJobTest {
 protected:
  std::string status() { return read(kvdata / "GRUVMS.DAT"); }
  // The plug-in folder of the installation.
  std::filesystem::path plugins() const { return root / "gruv" / "PLUGINS"; }
  // Copies the plug-in library `built` into `folder` as `name`.
  static void copy_plugin(const std::filesystem::path& built, const std::filesystem::path& folder,
                          const std::string& name) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(built, folder / name, std::filesystem::copy_options::overwrite_existing);
  }
};

}  // namespace mattest
