// The reader's refusal of a 2D set: the reason lines of each class, and a
// usable set of each class passing.
#include <gtest/gtest.h>

#include "solver/core/sand/tests/sand_point.h"
#include "solver/plane/material/tests/plane_fixture.h"

namespace planetest {
namespace {

// Feeds property columns to plane_set_refusal and checks the text it returns; no stress update
// runs. A column built here has 133 words, all zero except the class in word 2 and the 1-based
// words a case lists, so a word left out reaches the check as 0. One table holds accepted and
// refused sets, and a single loop passes each of them as material set 3.
std::vector<float> set(int cls, std::initializer_list<std::pair<int, float>> words) {
  std::vector<float> p(133, 0.0f);
  p[1] = static_cast<float>(cls);
  for (auto [w, v] : words) p[static_cast<std::size_t>(w - 1)] = v;
  return p;
}

TEST(PlaneSetRefusal, ReasonsByClass) {
  const std::vector<float> hb = set(3, {{32, 1e4f}, {33, 6e3f}, {41, 1}, {42, 20}, {43, 1.2f}, {45, 0.7f}, {46, 1e6f}});
  // Edits a copy of the accepted Hoek-Brown column, so a refusal can only come from the words
  // listed in that case.
  auto hb_with = [&](std::initializer_list<std::pair<int, float>> words) {
    std::vector<float> p = hb;
    for (auto [w, v] : words) p[static_cast<std::size_t>(w - 1)] = v;
    return p;
  };
  // Tables of 16 and 19 points end at word 122; 16 and 20 run into word 124.
  std::vector<float> tables_122 = hb_with({{49, 1}, {51, 16}, {84, 19}});
  // Each point takes two words. The first count is in word 51 and its 16 points fill words 52 to
  // 83; the second count is in word 84, so 19 points end at 84 + 38 = 122 and 20 points at 124.
  std::vector<float> tables_124 = hb_with({{49, 1}, {51, 16}, {84, 20}});
  const std::vector<float> sand = sandtest::sand_props(0.55f, 476.0f, 0.53f, 101.3f, 0.0f);
  struct Case {
    const char* what;
    std::vector<float> props;
    int nstres;
    std::string starts;  // "" for a usable set
  } cases[] = {
      {"elastic", set(1, {{32, 10}, {33, 6}}), 40, ""},
      {"elastic without G", set(1, {{32, 10}}), 40, " THE BULK AND SHEAR MODULI MUST BE POSITIVE"},
      {"elastic cut-off divisor 0", set(1, {{32, 10}, {33, 6}, {34, 1}, {35, 10}}), 40, " ELASTIC MODEL: STIFAC"},
      {"Hoek-Brown", hb, 40, ""},
      {"Hoek-Brown tables to word 122", tables_122, 40, ""},
      {"Hoek-Brown tables past word 122", tables_124, 40, " HOEK-BROWN MODULUS TABLES MUST END BY WORD 122"},
      {"Hoek-Brown form 1.5", hb_with({{41, 1.5f}}), 40, " HOEK-BROWN FORM (WORD 41)"},
      {"Hoek-Brown eccentricity 0", hb_with({{45, 0}}), 40, " HOEK-BROWN ECCENTRICITY (WORD 45)"},
      {"Hoek-Brown eccentricity 1.25", hb_with({{45, 1.25f}}), 40, " HOEK-BROWN ECCENTRICITY (WORD 45)"},
      {"Hoek-Brown cut-off divisor 0", hb_with({{34, 1}, {35, 10}}), 40, " HOEK-BROWN MODEL: STIFAC AND SHEFAC"},
      {"JWL history form", set(7, {{49, 3}}), 40, ""},
      {"JWL burn without factor", set(7, {{43, 4}, {44, 1}, {47, 0.5f}}), 40, " JWL MODEL: THE BURN-LENGTH FACTOR"},
      {"JWL burn with R2 0", set(7, {{43, 4}, {47, 0.5f}, {48, 1}}), 40, " JWL MODEL: R1 AND R2"},
      {"sand in 107 words", sand, 107, ""},
      {"sand in 106 words", sand, 106, " ERROR IN MATERIAL SET     3 (SAND MODEL, CLASS 21)\n STATE WORDS NSTRES =   106\n"
                                       " THE SAND MODEL NEEDS AT LEAST 107 STATE WORDS"},
      {"Cam-clay with kappa above lambda", set(4, {{42, 0.05f}, {43, 0.2f}}), 40, " CAM-CLAY MODEL"},
      {"advanced model 5, short state", set(5, {}), 10, " PROPS WORD  31 (NSUBMN) IS INVALID"},
      {"user model", set(16, {}), 40, ""},
  };
  for (const Case& c : cases) {
    // The blank put in front matches the one that opens each expected text; an accepted set, with
    // no reason, leaves just that blank.
    const std::string why = std::string(" ").append(plane_set_refusal(c.props.data(), 3, c.nstres));
    // A refused set is compared only over the length of its expected text, so wording after that
    // is not pinned.
    if (c.starts.empty())
      EXPECT_EQ(why, " ") << c.what;
    else
      EXPECT_EQ(why.substr(0, c.starts.size()), c.starts) << c.what << ": " << why;
  }
}

}  // namespace
}  // namespace planetest
