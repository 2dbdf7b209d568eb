// The class-21 material record: defaults, bounds, word layout, record check.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/sand/sand_model.h"

using namespace solver::sand;

namespace {

// A PROPS column (133 words) with the input words 31-37 and, optionally,
// 38-56 as the material reader leaves them.
std::vector<float> column(std::vector<float> first7, std::vector<float> rest = {}) {
  std::vector<float> p(133, 0.0f);
  for (std::size_t i = 0; i < first7.size(); ++i) p[30 + i] = first7[i];
  for (std::size_t i = 0; i < rest.size(); ++i) p[37 + i] = rest[i];
  return p;
}
float w(const std::vector<float>& p, int word) { return p[word - 1]; }

}  // namespace

TEST(SandRecord, DefaultSwitchGivesEveryDefault) {
  // DR0 0.6, G0 500, HPO 0.4, PA -101.3 (3D form), switch 1, carried 7, ISCOR 4;
  // words 38-56 hold values that the switch must override.
  auto p = column({0.6f, 500.0f, 0.4f, -101.3f, 1.0f, 7.0f, 4.0f}, std::vector<float>(19, 123.0f));
  SAND_SAVEMATERIAL(p.data());
  EXPECT_EQ(w(p, 31), 1.0f);
  EXPECT_EQ(w(p, 32), 0.6f);
  EXPECT_EQ(w(p, 33), 500.0f);
  EXPECT_EQ(w(p, 34), 0.4f);
  EXPECT_EQ(w(p, 35), 4.0f);
  EXPECT_EQ(w(p, 36), 101.3f);
  EXPECT_FLOAT_EQ(w(p, 37), 0.425f);  // (0.6 + 0.25) / 2
  EXPECT_EQ(w(p, 38), 0.8f);
  EXPECT_EQ(w(p, 39), 0.5f);
  EXPECT_FLOAT_EQ(w(p, 40), 0.8f - 0.6f * 0.3f);
  EXPECT_EQ(w(p, 41), 0.5f);
  EXPECT_EQ(w(p, 42), 0.1f);
  EXPECT_EQ(w(p, 43), -1.0f);  // ADO left for the first initialisation
  EXPECT_EQ(w(p, 44), 250.0f);
  EXPECT_FLOAT_EQ(w(p, 45), 0.425f);  // CE = 0.5 - 0.05 * 1.5
  EXPECT_EQ(w(p, 46), 1.0892781f);
  EXPECT_EQ(w(p, 47), 0.3f);
  EXPECT_EQ(w(p, 48), 2.0f);
  EXPECT_EQ(w(p, 49), 10.0f);  // 11.25 capped
  EXPECT_NEAR(w(p, 50), 13.64688f, 1e-4f);  // 5 + 220 * 0.34^3
  EXPECT_EQ(w(p, 51), 10.0f);
  EXPECT_EQ(w(p, 52), 1.5f);
  EXPECT_EQ(w(p, 53), 0.01f);
  EXPECT_EQ(w(p, 54), -1.0f);  // ZMAX left for the first initialisation
  EXPECT_NEAR(w(p, 55), 0.03f * std::exp(2.6f * 0.6f), 1e-7f);
  EXPECT_FLOAT_EQ(w(p, 56), 101.3f / 5.0f);
  EXPECT_EQ(w(p, 57), 0.0f);
  EXPECT_EQ(w(p, 58), 0.0f);
  EXPECT_EQ(w(p, 59), 1.0e-7f);
  EXPECT_EQ(w(p, 60), 1.0e-7f);
  EXPECT_EQ(w(p, 61), 7.0f);
  EXPECT_EQ(w(p, 62), -101.3f);
  EXPECT_EQ(w(p, 63), 0.0f);  // nothing past the record
}

TEST(SandRecord, GivenValuesAreBoundedAndCopied) {
  // H0 0.1, EMAX 0.9, EMIN 0.6, NB 0.4, ND 0.2, ADO 0.8 | ZMAX 5, CZ 100, CE 0, phi 30, NU 0.25, CGD 1.5 |
  // CDR 12, CKAF 50, Q 9, R 1.2, m 0.02, FSEDMIN 1.5, PSED0 30.
  auto p = column({0.4f, 600.0f, 0.5f, 0.0f, 0.0f, 0.0f, -2.0f},
                  {0.1f, 0.9f, 0.6f, 0.4f, 0.2f, 0.8f, 5.0f, 100.0f, 0.0f, 30.0f, 0.25f, 1.5f, 12.0f, 50.0f, 9.0f,
                   1.2f, 0.02f, 1.5f, 30.0f});
  SAND_SAVEMATERIAL(p.data());
  EXPECT_EQ(w(p, 35), -2.0f);
  EXPECT_EQ(w(p, 36), 101.3f);  // zero pressure
  EXPECT_EQ(w(p, 62), 0.0f);    // plane-strain form
  EXPECT_EQ(w(p, 37), 0.3f);
  EXPECT_FLOAT_EQ(w(p, 40), 0.9f - 0.4f * 0.3f);
  EXPECT_EQ(w(p, 43), 0.8f);
  EXPECT_EQ(w(p, 44), 100.0f);
  EXPECT_EQ(w(p, 45), 0.5f);  // CE 0 takes the default, DR0 < 0.55
  EXPECT_NEAR(w(p, 46), 1.0f, 1e-6f);  // 2 sin 30
  EXPECT_EQ(w(p, 47), 0.25f);
  EXPECT_EQ(w(p, 49), 10.0f);
  EXPECT_EQ(w(p, 50), 35.0f);
  EXPECT_EQ(w(p, 53), 0.02f);
  EXPECT_EQ(w(p, 54), 5.0f);
  EXPECT_EQ(w(p, 55), 0.99f);
  EXPECT_EQ(w(p, 56), 30.0f);

  auto q = column({0.8f, 600.0f, 0.5f, 90.0f, 0.0f, 0.0f, 0.0f},
                  {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1.0f, -1, -1, -1, -1, -1});
  SAND_SAVEMATERIAL(q.data());
  EXPECT_EQ(w(q, 36), 90.0f);
  EXPECT_EQ(w(q, 62), 90.0f);
  EXPECT_EQ(w(q, 45), 0.2f);   // DR0 > 0.75
  EXPECT_EQ(w(q, 50), 4.0f);   // CKAF 1 raised to 4
  EXPECT_EQ(w(q, 37), 0.525f);  // (0.8 + 0.25) / 2
}

TEST(SandRecord, CheckNamesSetAndWord) {
  auto good = column({0.6f, 500.0f, 0.4f, -101.3f, 1.0f, 0.0f, 4.0f});
  SAND_SAVEMATERIAL(good.data());
  EXPECT_EQ(sand_record_error(good.data(), 3, 110), "");

  struct Case {
    int word;
    float value;
    int nstres;
    const char* last_line;
  } cases[] = {
      {0, 0.0f, 108, " THE SAND MODEL NEEDS AT LEAST 109 STATE WORDS"},
      {38, 0.5f, 110, " EMAX MUST BE GREATER THAN EMIN (WORD 39)"},
      {33, 0.0f, 110, " G0 MUST BE POSITIVE"},
      {33, NAN, 110, " G0 MUST BE POSITIVE"},
      {54, 0.0f, 110, " ZMAX MUST NOT BE 0"},
      {49, 0.0f, 110, " CDR MUST NOT BE 0"},
      {35, 3.0e9f, 110, " ISCOR IS OUT OF RANGE"},
  };
  for (const auto& c : cases) {
    auto p = good;
    if (c.word) p[c.word - 1] = c.value;
    const std::string e = sand_record_error(p.data(), 3, c.nstres);
    ASSERT_FALSE(e.empty()) << c.last_line;
    EXPECT_EQ(e.substr(0, e.find('\n')), " ERROR IN MATERIAL SET     3 (SAND MODEL, CLASS 21)");
    EXPECT_EQ(e.substr(e.rfind('\n') + 1), c.last_line);
  }
  auto p = good;
  p[38 - 1] = 0.5f;
  const std::string e = sand_record_error(p.data(), 3, 110);
  EXPECT_NE(e.find("\n PROPS WORD  38 EMAX =  5.00000E-01\n"), std::string::npos) << e;

  // NB = ND = 0 needs a given ADO: Mb - Md would vanish.
  p = good;
  p[41 - 1] = p[42 - 1] = 0.0f;
  EXPECT_NE(sand_record_error(p.data(), 3, 110).find(" NB AND ND ARE BOTH 0: ADO MUST BE GIVEN"), std::string::npos);
  p[43 - 1] = 0.9f;
  EXPECT_EQ(sand_record_error(p.data(), 3, 110), "");
}
