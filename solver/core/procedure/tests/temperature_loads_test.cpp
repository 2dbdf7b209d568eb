// Temperature loads from a hand-written ELTEMP.DAT: block streaming and
// interpolation, the increments, the thermal laws and the refusals.
#include "solver/core/procedure/temperature_loads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace solver::procedure {
namespace {

class TemperatureLoads : public gruv::testing::TempJobTest {
 protected:
  TEMPDATA t;
  static std::string laws() {
    return std::string(7, '\n') +
           "1 1\n0 0\n0 0 0 0\n1.0E-3\n"      // law 1: linear, alpha 1e-3
           "2 2\n10 0.4\n0 0 0 0\n0.02 5\n"   // law 2: band [5, 10], s 0.02
           "-1 0\n0 0\n0 0 0 0\n";
  }
  static std::string block(float time, const std::string& lines) {
    return "block\n" + std::to_string(time) + "\nNEL LAW V1 V2 V3 V4 V5\n" + lines + "-1 0 0 0 0 0 0\n";
  }
  void file(const std::string& text) { write(parent / "ELTEMP.DAT", text); }
};

TEST_F(TemperatureLoads, ThreeBlocksWithOneStepPassingTwoAndTheEnd) {
  // Element 1 law 1, temperatures (V1, V2) = 10 t + (0, 2); element 2 law 0.
  file(laws() + block(7, "1 1 0 2 0 0 1\n2 0 5 5 0 0 1\n") + block(1, "1 1 10 12 0 0 1\n2 0 5 5 0 0 1\n") +
       block(2, "1 1 20 22 0 0 1\n2 0 5 5 0 0 1\n") + block(4, "1 1 40 42 0 0 1\n2 0 5 5 0 0 1\n") + "end\n-1\n");
  TEMPINC(t, 0.5f, 0.5f, 2);  // the first block's time is taken as 0
  EXPECT_EQ(t.ITEMP[1], 1);
  EXPECT_EQ(t.ITEMP[2], 0);
  EXPECT_FLOAT_EQ(t.TEM1[0], 5.0f);
  EXPECT_FLOAT_EQ(t.DTEM1[0], 5.0f);
  EXPECT_FLOAT_EQ(t.DTEM2[0], 5.0f);
  TEMPOLD(t, 2);
  TEMPINC(t, 3.0f, 2.5f, 2);  // passes blocks 1 and 2: between times 2 and 4
  EXPECT_FLOAT_EQ(t.TEM1[0], 30.0f);
  EXPECT_FLOAT_EQ(t.DTEM1[0], 25.0f);  // against the previous call, not the skipped block
  EXPECT_FLOAT_EQ(t.TEM1P[0], 5.0f);
  TEMPOLD(t, 2);
  TEMPINC(t, 4.0f, 1.0f, 2);  // a block time takes that block's values
  EXPECT_FLOAT_EQ(t.TEM1[0], 40.0f);
  EXPECT_FLOAT_EQ(t.DTEM1[0], 10.0f);
  // Past the last block the temperatures are held: increments 0.
  for (float time : {5.0f, 6.0f}) {
    TEMPOLD(t, 2);
    TEMPINC(t, time, 1.0f, 2);
    EXPECT_FLOAT_EQ(t.TEM1[0], 40.0f);
    EXPECT_EQ(t.DTEM1[0], 0.0f);
    EXPECT_EQ(t.DTEM2[0], 0.0f);
  }
  // Law 1: the mean increment times alpha on the three normal strains.
  TEMPDATA& d = t;
  d.DTEM1[0] = 4, d.DTEM2[0] = 2, d.DTEM1P[0] = 1, d.DTEM2P[0] = 1;
  TEMPCM c;
  c.NELT = 1, c.TDEPTH = 0.5f;
  TEMPGET(d, c, 0, 1);
  EXPECT_FLOAT_EQ(c.THSTR1, 3.0E-3f);
  EXPECT_FLOAT_EQ(c.THGRD1, 4.0E-3f);
  EXPECT_FLOAT_EQ(c.THSTR2, 1.0E-3f);
  EXPECT_EQ(c.THEPSV, (std::array<float, 6>{3.0E-3f, 3.0E-3f, 3.0E-3f, 0, 0, 0}));
  EXPECT_EQ(d.THEPS[0], 3.0E-3f);
}

TEST_F(TemperatureLoads, CoolingBandOfLawTwo) {
  file(laws() + block(0, "1 2 0 0 0 0 1\n") + block(1, "1 2 0 0 0 0 1\n") + "end\n-1\n");
  TEMPINC(t, 0.5f, 0.5f, 1);
  // Band [5, 10], s = 0.02, w = 5, c = 0.4, direction z.
  struct Case {
    float Tp, T, t;  // previous and current temperature, volumetric increment
  } cases[] = {{9, 6, 0.02f / 5 * 3}, {12, 2, 0.02f}, {12, 8, 0.02f / 5 * 2}, {4, 2, 0}, {12, 10, 0}, {6, 7, 0}};
  for (const Case& k : cases) {
    t.TEM1P[0] = k.Tp, t.TEM1[0] = k.T;
    TEMPCM c;
    c.NELT = 1;
    TEMPGET(t, c, 0, 1);
    // Along z: c t; across: (1 - c)/2 t each; no shear.
    EXPECT_NEAR(c.THEPSV[2], 0.4f * k.t, 1e-8f) << k.Tp << " " << k.T;
    EXPECT_NEAR(c.THEPSV[0], 0.3f * k.t, 1e-8f);
    EXPECT_NEAR(c.THEPSV[1], 0.3f * k.t, 1e-8f);
    EXPECT_NEAR(c.THEPSV[3], 0.0f, 1e-9f);
    EXPECT_EQ(c.THSTR1, 0.0f);
  }
}

TEST_F(TemperatureLoads, RateLawThreeAlongADirectionOffTheAxes) {
  // Law 3: T0 10, c 0.4, r 2, k 4, g 0.5, h 3. Element 1 along (1, 2, 2),
  // element 2 along (1, 1, 1) (a tie of the smallest components), element 3
  // along (0, 3, 4).
  const std::string law3 = std::string(7, '\n') + "3 3\n10 0.4\n0 0 0 0\n2 4 0.5 3\n-1 0\n0 0\n0 0 0 0\n";
  const std::string lines = "1 3 0 0 1 2 2\n2 3 0 0 1 1 1\n3 3 0 0 0 3 4\n";
  file(law3 + block(0, lines) + block(1, lines) + "end\n-1\n");
  TEMPINC(t, 0.5f, 0.5f, 3);
  const float X = 1.5f, DT = 0.1f, c = 0.4f;
  struct Case {
    std::int32_t nel;
    float Tp, T;
    std::array<float, 3> d;
  } cases[] = {{1, 9, 6, {1, 2, 2}}, {2, 9, 6, {1, 1, 1}}, {3, 12, 2, {0, 3, 4}}};
  for (const Case& k : cases) {
    const std::size_t n = static_cast<std::size_t>(k.nel - 1);
    t.TEM1P[n] = k.Tp, t.TEM1[n] = k.T;
    TEMPCM cm;
    cm.NELT = k.nel;
    TEMPGET(t, cm, X, DT);
    // t = r |d| / g exp(1 - q^2) exp(-X / h) q^2 DT with q = (T - T0) / k;
    // the strain t ((1 - c)/2 (I - n n) + c n n), shears doubled.
    const float len = std::hypot(k.d[0], k.d[1], k.d[2]);
    const double q = (k.T - 10.0) / 4.0;
    const double tv = 2.0 * len / 0.5 * std::exp(1.0 - q * q) * std::exp(-X / 3.0) * q * q * DT;
    const double nv[3] = {k.d[0] / len, k.d[1] / len, k.d[2] / len};
    auto e = [&](int i, int j) { return tv * ((1 - c) / 2 * ((i == j ? 1.0 : 0.0) - nv[i] * nv[j]) + c * nv[i] * nv[j]); };
    const double want[6] = {e(0, 0), e(1, 1), e(2, 2), 2 * e(0, 1), 2 * e(1, 2), 2 * e(2, 0)};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(cm.THEPSV[i], want[i], 1e-6 * tv) << "element " << k.nel << " word " << i;
    EXPECT_NEAR(cm.THEPSV[0] + cm.THEPSV[1] + cm.THEPSV[2], tv, 1e-6 * tv);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(t.THEPS[6 * n + i], cm.THEPSV[i]);
    EXPECT_EQ(cm.THSTR1, 0.0f);
  }
  // No strain at or above T0, without cooling, or without a direction.
  struct None {
    float Tp, T, dz;
  } none[] = {{12, 10, 4}, {6, 6, 4}, {5, 7, 4}, {9, 6, 0}};
  for (const None& k : none) {
    t.TEM1P[2] = k.Tp, t.TEM1[2] = k.T;
    t.TDIR[6] = 0, t.TDIR[7] = k.dz == 0 ? 0.0f : 3.0f, t.TDIR[8] = k.dz;
    TEMPCM cm;
    cm.NELT = 3;
    TEMPGET(t, cm, X, DT);
    EXPECT_EQ(cm.THEPSV, (std::array<float, 6>{})) << k.Tp << " " << k.T << " " << k.dz;
  }
}

TEST_F(TemperatureLoads, RefusalsEndTheRun) {
  const std::string two = block(0, "1 1 0 0 0 0 1\n") + block(1, "1 1 0 0 0 0 1\n") + "end\n-1\n";
  struct Case {
    const char* what;
    std::string text;
    std::int32_t numel;
  } cases[] = {
      {"missing file", "", 1},
      {"element number", laws() + block(0, "3 1 0 0 0 0 1\n") + block(1, "3 1 0 0 0 0 1\n") + "end\n-1\n", 1},
      {"law 0", std::string(7, '\n') + "0 1\n0 0\n0 0 0 0\n1\n-1 0\n0 0\n0 0 0 0\n" + two, 1},
      {"law 201", std::string(7, '\n') + "201 1\n0 0\n0 0 0 0\n1\n-1 0\n0 0\n0 0 0 0\n" + two, 1},
      {"zero band", std::string(7, '\n') + "2 2\n10 0.4\n0 0 0 0\n0.02 0\n-1 0\n0 0\n0 0 0 0\n" + two, 1},
      {"law 3 divisor", std::string(7, '\n') + "3 3\n10 0.4\n0 0 0 0\n1 0 1 1\n-1 0\n0 0\n0 0 0 0\n" + two, 1},
      {"times", laws() + block(0, "1 1 0 0 0 0 1\n") + block(2, "1 1 0 0 0 0 1\n") + block(1, "1 1 0 0 0 0 1\n") + "end\n-1\n", 1},
      {"elements", laws() + block(0, "1 1 0 0 0 0 1\n") + block(1, "2 1 0 0 0 0 1\n") + "end\n-1\n", 2},
  };
  for (const Case& k : cases) {
    fio::close_all();
    std::filesystem::remove(parent / "ELTEMP.DAT");
    if (!k.text.empty()) file(k.text);
    TEMPDATA d;
    EXPECT_EQ(stop_code([&] {
                TEMPINC(d, 0.5f, 0.5f, k.numel);
                TEMPINC(d, 2.5f, 2.0f, k.numel);
              }),
              1)
        << k.what;
  }
}

}  // namespace
}  // namespace solver::procedure
