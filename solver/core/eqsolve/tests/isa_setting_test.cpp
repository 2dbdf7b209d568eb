/*
 * Checks how the GRUV_ISA text is turned into an instruction set, given the best one the processor
 * runs. A table drives parse_isa through accepted and refused texts, including the exact wording
 * of the refusal; a second test covers the variable being unset.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "runtime/platform/isa.h"

using platform::Isa;

TEST(IsaSetting, AcceptsTheCopiesTheProcessorRunsAndRefusesTheRest) {
  struct Case {
    const char* text;
    Isa best;
    // Otherwise the numeric value of the Isa expected: base 0, avx2 1, avx512 2. Case and
    // surrounding blanks are ignored, but one whole name must remain, so "avx2 base" is refused.
    int want;  // -1: refused
  } const cases[] = {
      {"avx512", Isa::avx512, 2}, {"avx2", Isa::avx512, 1}, {"base", Isa::avx512, 0}, {" AVX2\t", Isa::avx512, 1},
      {"Base", Isa::avx2, 0},     {"avx2", Isa::avx2, 1},   {"base", Isa::base, 0},   {"avx512", Isa::avx2, -1},
      {"avx2", Isa::base, -1},    {"avx512", Isa::base, -1}, {"sse4", Isa::avx512, -1}, {"", Isa::avx512, -1},
      {"  ", Isa::avx2, -1},      {"avx-512", Isa::avx512, -1}, {"avx2 base", Isa::avx2, -1}, {"2", Isa::avx512, -1},
  };
  for (const Case& c : cases) {
    const std::string what = std::string("\"") + c.text + "\" at most " + std::string(platform::isa_name(c.best));
    if (c.want >= 0) {
      EXPECT_EQ(platform::parse_isa(c.text, c.best), static_cast<Isa>(c.want)) << what;
      continue;
    }
    try {
      platform::parse_isa(c.text, c.best);
      ADD_FAILURE() << "accepted " << what;
    } catch (const platform::IsaSettingError& e) {
      // The choices named shrink with the processor's best, while the refused text is quoted as
      // given, blanks included.
      const std::string allowed = c.best == Isa::avx512 ? "avx512, avx2 or base"
                                  : c.best == Isa::avx2 ? "avx2 or base on this processor"
                                                        : "base on this processor";
      EXPECT_EQ(std::string(e.what()), "GRUV_ISA must be " + allowed + ", not \"" + c.text + "\"") << what;
    }
  }
}

TEST(IsaSetting, UnsetIsTheProcessorsBest) {
  // A value set in the environment would take the place of the default tested here.
  if (std::getenv("GRUV_ISA") != nullptr) GTEST_SKIP() << "GRUV_ISA is set";
  EXPECT_EQ(platform::isa_setting(), platform::processor_isa());
}
