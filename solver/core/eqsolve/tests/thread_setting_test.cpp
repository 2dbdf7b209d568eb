/*
 * Checks how a thread count is read from text, and that the core count agrees with the scheduler's
 * affinity mask for the calling thread.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <string>

#include "runtime/platform/threads.h"

TEST(ThreadSetting, AcceptsPositiveCountsAndRefusesTheRest) {
  struct Case {
    const char* text;
    int want;  // 0: refused
  } const cases[] = {{"1", 1}, {"15", 15}, {" 7 ", 7}, {"+3", 3}, {"4096", 4096}, {"0", 0},  {"-2", 0},
                     {"abc", 0}, {"", 0},  {"  ", 0}, {"4x", 0}, {"2.5", 0},     {"4097", 0}, {"99999999999999999999", 0}};
  // Surrounding blanks and a plus sign are accepted, trailing characters are not. The upper limit
  // is inclusive: 4096 passes, 4097 and numbers too long for an integer are refused.
  for (const Case& c : cases) {
    if (c.want > 0) {
      EXPECT_EQ(platform::parse_thread_count(c.text), c.want) << '"' << c.text << '"';
    } else {
      try {
        platform::parse_thread_count(c.text);
        // Records the failure without leaving the test, so the remaining cases still run.
        ADD_FAILURE() << "accepted \"" << c.text << '"';
      } catch (const platform::ThreadSettingError& e) {
        EXPECT_EQ(std::string(e.what()),
                  std::string("GRUV_THREADS must be a positive whole number of threads (1 to 4096), not \"") +
                      c.text + "\"");
      }
    }
  }
}

TEST(ThreadSetting, DefaultIsTheAffinityMask) {
  cpu_set_t set;
  CPU_ZERO(&set);
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(platform::affinity_cores(), CPU_COUNT(&set));
  EXPECT_GE(platform::thread_count(), 1);
}
