/*
 * Settles the thread count once per process: the text of GRUV_THREADS goes through a strict
 * parser, and an unset variable falls back to the affinity mask.
 */
#include "runtime/platform/threads.h"

#include <sched.h>

#include <charconv>
#include <cstdlib>
#include <string>
#include <thread>

namespace platform {

namespace {

constexpr int kMaxThreads = 4096;

[[noreturn]] void refuse(std::string_view text) {
  throw ThreadSettingError("GRUV_THREADS must be a positive whole number of threads (1 to " +
                           std::to_string(kMaxThreads) + "), not \"" + std::string(text) + "\"");
}

int read_setting() {
  const char* v = std::getenv("GRUV_THREADS");
  // Only an unset variable falls back; one set to nothing reaches the parser and is refused.
  if (v == nullptr) return affinity_cores();
  return parse_thread_count(v);
}

}  // namespace

int parse_thread_count(std::string_view text) {
  std::string_view t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  // from_chars reads a minus sign but no plus, so one is dropped here: " +8 " gives 8, "+ 8" is
  // refused.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  long long n = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  // The end test refuses trailing text such as "4x"; the range test makes the narrowing cast
  // exact.
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || n < 1 || n > kMaxThreads) refuse(text);
  return static_cast<int>(n);
}

int affinity_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned hw = std::thread::hardware_concurrency();
  return hw > 0 ? static_cast<int>(hw) : 1;
}

int thread_count() {
  // An initialiser that throws leaves the static unset, so the next call reads the setting again
  // and throws again.
  static const int n = read_setting();
  return n;
}

}  // namespace platform
