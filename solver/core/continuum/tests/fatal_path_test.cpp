// A vanishing Jacobian ends the run through the solver's fatal path: the
// message on ERROR.TMP, its lines for the front end in MESSAGE.INP, status 1
// in GRUVMS.DAT and stop code 1.
#include <gtest/gtest.h>

#include <cstdio>

#include "solver/core/continuum/geometry.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/runctl/fatal.h"
#include "tests/support/temp_job.h"

using namespace solver::continuum;

using JacobianStop = gruv::testing::TempJobTest;

TEST_F(JacobianStop, MessageFilesAndStatus) {
  auto rec = ctest::element_record({1, 2, 3, 4, 5, 6, 7, 8}, 8, 2, 2, 2, 1, 0, 31);
  float x[20] = {1, -1, -1, 1, 1, -1, -1, 1}, y[20] = {1, 1, -1, -1, 1, 1, -1, -1}, z[20] = {};
  ElementGeometry g;
  std::FILE* console = std::tmpfile();
  fio::set_console_streams(console, stdin);
  const int code = stop_code([&] {
    try {
      THREED(x, y, z, 2, 2, 2, rec.data(), g, 0, HEXAHEDRON, 0);
    } catch (const ElementError& e) {
      solver::runctl::fatal(e.what(), false);
    }
  });
  fio::set_console_streams(stdout, stdin);
  std::fclose(console);
  EXPECT_EQ(code, 1);
  std::string lines = " ERROR, ZERO JACOBIAN FOR ELEMENT =    31\n  DETERMINANT OF JACOBIAN =    0.00000000    \n";
  for (int k = 0; k < 8; ++k) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " K = %2d X = %12.5f Y = %12.5f Z = %12.5f\n", k + 1, double(x[k]), double(y[k]),
                  0.0);
    lines += buf;
  }
  EXPECT_EQ(read(job / "ERROR.TMP"), lines);
  // The front end gets the first 10 lines, cut to 60 columns, after their count.
  std::string inp = fio::liwrite(10) + "\n";
  std::size_t at = 0;
  for (int i = 0; i < 10; ++i) {
    const std::size_t nl = lines.find('\n', at);
    std::string l = lines.substr(at, nl - at);
    l.resize(60, ' ');
    inp += l + "\n";
    at = nl + 1;
  }
  EXPECT_EQ(read(job / "MESSAGE.INP"), inp);
  EXPECT_EQ(read(kvdata / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}
