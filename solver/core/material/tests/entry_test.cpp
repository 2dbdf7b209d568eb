// The material entry: class from PROPS(2), the class table, property-curve
// factors, the K0 rule and the stop for a class without a routine.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "solver/core/material/elastic.h"
#include "solver/core/material/tests/material_fixture.h"

namespace mattest {
namespace {

TEST(MaterialClass, TruncatesTowardZeroAndTableSaysWhatIsBuilt) {
  Point p;
  for (auto [w, cls] : std::initializer_list<std::pair<float, int>>{
           {2.9f, 2}, {12.0f, 12}, {-0.5f, 0}, {13.999f, 13}, {1.0e30f, 0}}) {
    p.P(2) = w;
    EXPECT_EQ(material_class(p.props.data()), cls) << w;
  }
  for (int cls : {1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 16, 17, 18, 21}) EXPECT_TRUE(material_class_built(cls)) << cls;
  for (int cls : {-1, 0, 8, 9, 10, 13, 19, 20, 22}) EXPECT_FALSE(material_class_built(cls)) << cls;
  p.P(32) = 10.0f;
  p.P(33) = 6.0f;
  EXPECT_TRUE(elastic_moduli_valid(p.props.data()));
  p.P(33) = 0.0f;
  EXPECT_FALSE(elastic_moduli_valid(p.props.data()));
}

TEST(CurveFactors, FirstIterationRatioLaterEnd) {
  MaterialStep st = step();
  Point p;
  // No curve: 1 and 1 for every class.
  for (int cls : {1, 4, 7, 11}) {
    const CurveFactors f = curve_factors(cls, p.props.data(), st);
    EXPECT_EQ(f.PCFAC, 1.0f);
    EXPECT_EQ(f.PCRAT, 1.0f);
  }
  st.IPCRV = 1;
  st.TOLD = 0.5f;  // curve 3
  st.TNEW = 1.0f;  // curve 4
  struct Case {
    int cls;
    float props31;
    int iter;
    float pcfac, pcrat;
  } cases[] = {
      {1, 0, 1, 3.0f, 4.0f / 3.0f},  // start of cycle, ratio to the end
      {1, 0, 2, 4.0f, 1.0f},         // later iterations: end of cycle
      {4, 0, 1, 4.0f, 1.0f},         // classes 4 to 7 always at the end
      {7, 0, 1, 4.0f, 1.0f},
      {11, 0, 1, 3.0f, 4.0f / 3.0f}, // joints without a curve word follow the first-iteration rule
      {11, 1, 1, 4.0f, 1.0f},
      {12, 0, 1, 3.0f, 4.0f / 3.0f},
  };
  for (const Case& c : cases) {
    p.P(31) = c.props31;
    st.ITER = c.iter;
    const CurveFactors f = curve_factors(c.cls, p.props.data(), st);
    EXPECT_FLOAT_EQ(f.PCFAC, c.pcfac) << c.cls << " iter " << c.iter;
    EXPECT_FLOAT_EQ(f.PCRAT, c.pcrat) << c.cls << " iter " << c.iter;
  }
  // A curve value 0 at TOLD: both 0 in the first iteration, no message.
  st.ITER = 1;
  st.TOLD = 2.0f;
  st.TNEW = 1.5f;
  const CurveFactors z = curve_factors(1, p.props.data(), st);
  EXPECT_EQ(z.PCFAC, 0.0f);
  EXPECT_EQ(z.PCRAT, 0.0f);
}

// Class 1 through the entry: K0 rule after the model.
TEST(MaterialEntry, K0RuleOverwritesHorizontalAndShearStresses) {
  Point p;
  p.P(2) = 1.0f;
  p.P(32) = 10.0f;
  p.P(33) = 6.0f;
  p.eps = {0.0f, -10.0f, 0.0f, 1.0f, 1.0f, 1.0f};  // SIGIP(2) becomes -180
  MaterialStep st = step();
  st.RKO = 0.5f;
  SKMODL(p.sig.data(), p.eps.data(), p.d.data(), 1, 0, p.props.data(), 6, p.wrk.data(), 40, st);
  EXPECT_FLOAT_EQ(p.S(2), -180.0f);
  EXPECT_FLOAT_EQ(p.S(1), -90.0f);
  EXPECT_FLOAT_EQ(p.S(3), -90.0f);
  for (int w : {4, 5, 6}) EXPECT_EQ(p.S(w), 0.0f);

  // With the K0 switch the model takes the ratio itself; the rule is skipped.
  Point q = p;
  q.sig.fill(0.0f);
  st.IKOFLG = 1;
  SKMODL(q.sig.data(), q.eps.data(), q.d.data(), 1, 0, q.props.data(), 6, q.wrk.data(), 40, st);
  EXPECT_NE(q.S(4), 0.0f);
}

TEST(MaterialEntry, PropertyCurveScalesStressAndMatrix) {
  Point p;
  p.P(2) = 1.0f;
  p.P(32) = 10.0f;
  p.P(33) = 6.0f;
  p.eps = {1.0e-3f, 0, 0, 0, 0, 0};
  MaterialStep st = step();
  st.IPCRV = 1;
  st.TOLD = 0.5f;
  st.TNEW = 1.0f;
  SKMODL(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, p.wrk.data(), 40, st);
  // Stress with PCFAC 3 (A = 54), matrix with PCFAC x PCRAT = 4 (A = 72).
  EXPECT_NEAR(p.S(1), 0.054f, 1e-6f);
  EXPECT_NEAR(p.D(1, 1), 72.0f, 1e-4f);
  EXPECT_NEAR(p.D(1, 2), 24.0f, 1e-4f);
}

class MaterialEntryStop : public MaterialJob {};

TEST_F(MaterialEntryStop, ClassWithoutRoutineEndsRunWithBothLines) {
  for (float cls : {13.0f, 9.0f}) {
    fio::close_all();
    Point p;
    p.P(2) = cls;
    const MaterialStep st = step();
    const int code = stop_code([&] {
      point_or_stop(p, st);
    });
    EXPECT_EQ(code, 1);
    const std::string lines = cls == 13.0f ? " Element number    12\n Material model    13 is not available\n"
                                           : " Element number    12\n Material model     9 is not available\n";
    EXPECT_EQ(read(job / "ERROR.TMP").substr(read(job / "ERROR.TMP").size() - lines.size()), lines);
    EXPECT_EQ(status(), fio::liwrite(1) + "\n");
    const std::string msg = read(job / "MESSAGE.INP");
    EXPECT_NE(msg.find(" Material model "), std::string::npos);
  }
  const std::string out = console_text();
  EXPECT_NE(out.find(" Element number    12\n Material model    13 is not available\n"), std::string::npos);
  EXPECT_NE(out.find(" PROGRAM IS TERMINATED DUE TO ERROR "), std::string::npos);
}

TEST_F(MaterialEntryStop, EntryThrowsOnAWorkerThreadAndLeavesTheRunToItsCaller) {
  // The element loop runs the entry on worker threads: SKMODL must hand the
  // failure back, never stop the process itself.
  Point p;
  p.P(2) = 13.0f;
  const MaterialStep st = step();
  std::string what;
  std::thread worker([&] {
    try {
      SKMODL(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, p.wrk.data(), 40, st);
    } catch (const MaterialFailure& f) {
      what = f.what();
    }
  });
  worker.join();
  EXPECT_EQ(what, " Element number    12\n Material model    13 is not available");
  EXPECT_FALSE(std::filesystem::exists(job / "MESSAGE.INP"));
}

TEST_F(MaterialEntryStop, ExactMessageFile) {
  Point p;
  p.P(2) = 13.0f;
  const MaterialStep st = step();
  EXPECT_EQ(stop_code([&] {
              point_or_stop(p, st);
            }),
            1);
  std::string l1 = " Element number    12", l2 = " Material model    13 is not available";
  l1.resize(60, ' ');
  l2.resize(60, ' ');
  EXPECT_EQ(read(job / "MESSAGE.INP"), fio::liwrite(2) + "\n" + l1 + "\n" + l2 + "\n");
}

// JWL through the entry: the curve at TNEW in every iteration, and a failure
// of the model ends the run with its message.
void unit_volume(const void*, float* SIGIP, const float*, std::int32_t, float& VOL, float& VF) {
  VOL = SIGIP[12] != 0.0f ? 1.0f : 0.0f;
  VF = 0.0f;
}

TEST_F(MaterialEntryStop, JwlCurveAtCycleEndAndFailureEndsRun) {
  Point p;
  p.P(2) = 7.0f;
  p.P(32) = 10.0f;
  p.P(33) = 2.0f;
  p.P(49) = 3.0f;  // pressure-history form, history 3: 5 t
  MaterialStep st = step();
  st.element_volume = unit_volume;
  st.IPCRV = 1;
  st.TOLD = 0.5f;  // curve 3
  st.TNEW = 1.0f;  // curve 4
  st.TIME = 1.0f;
  SKMODL(p.sig.data(), p.eps.data(), p.d.data(), 1, 1, p.props.data(), 6, p.wrk.data(), 40, st);
  EXPECT_EQ(p.S(1), -5.0f);
  EXPECT_FLOAT_EQ(p.D(4, 4), 8.0f);  // G x PCFAC at TNEW, also in iteration 1

  p.P(47) = 0.693f;  // JWL form without volume words: stop naming the element
  p.P(48) = 1.0f;
  EXPECT_EQ(stop_code([&] {
              point_or_stop(p, st);
            }),
            1);
  EXPECT_NE(read(job / "ERROR.TMP").find(" Element number    12\n JWL model: element volume or mass is not set"),
            std::string::npos);
  EXPECT_EQ(status(), fio::liwrite(1) + "\n");
}

}  // namespace
}  // namespace mattest
