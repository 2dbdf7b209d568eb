// The runs the sand model ends: a state that is not finite, and a material
// record the reader refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "runtime/fio/fio.h"
#include "solver/core/sand/tests/sand_point.h"
#include "solver/core/material/tests/material_fixture.h"

using namespace sandtest;

namespace {

class SandStop : public mattest::MaterialJob {
 protected:
  // The files the fatal path leaves for the given message lines.
  void expect_fatal_files(const std::vector<std::string>& lines) {
    std::string err, inp = fio::liwrite(static_cast<int>(lines.size())) + "\n";
    for (const auto& l : lines) {
      err += l + "\n";
      std::string p = l.substr(0, 60);
      p.resize(60, ' ');
      inp += p + "\n";
    }
    EXPECT_EQ(read(job / "ERROR.TMP"), err);
    EXPECT_EQ(read(job / "MESSAGE.INP"), inp);
    EXPECT_EQ(status(), fio::liwrite(1) + "\n");
    EXPECT_EQ(console_text(), err + " PROGRAM IS TERMINATED DUE TO ERROR \n");
  }
};

}  // namespace

TEST_F(SandStop, NonFiniteStateEndsTheRun) {
  for (bool plane : {false, true}) {
    Point pt;
    pt.plane = plane;
    pt.props = sand_props(0.55f, 476.0f, 0.53f, plane ? 101.3f : -101.3f, 4.0f);
    pt.init(Vec6{-50, -100, -50, 0, 0, 0});
    pt.sigip[1] = NAN;  // a corrupted stress reaches the update
    EXPECT_EQ(stop_code([&] { pt.step(Vec6{0, 0, 0, 1e-4f, 0, 0}); }), 1);
    expect_fatal_files({" STOP CALCULATION - NON-FINITE STATE IN MTPK21 "});
    fio::close_all();
    std::filesystem::remove(job / "ERROR.TMP");
    std::filesystem::remove(job / "MESSAGE.INP");
    std::fclose(console);
    console = std::tmpfile();
    fio::set_console_streams(console, stdin);
  }
}

TEST_F(SandStop, RefusedRecordEndsTheRun) {
  auto p = sand_props(0.55f, 476.0f, 0.53f, -101.3f, 4.0f);
  solver::sand::SAND_CHECKMATERIAL(p.data(), 7, 110);  // a usable record passes
  p[48] = 0.0f;                                          // CDR
  EXPECT_EQ(stop_code([&] { solver::sand::SAND_CHECKMATERIAL(p.data(), 7, 110); }), 1);
  expect_fatal_files({" ERROR IN MATERIAL SET     7 (SAND MODEL, CLASS 21)", " PROPS WORD  49 CDR =  0.00000E+00",
                      " CDR MUST NOT BE 0"});
}
