// Wall clock, memory status, beep and the console pause.
#include <sys/resource.h>
#include <sys/sysinfo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace platform {

ClockTime wall_clock() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return ClockTime{tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ts.tv_nsec / 10000000)};
}

namespace {

// A "Key:   value kB" field of a /proc file, in bytes; -1 when absent.
long long proc_field_bytes(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size() + 1, key + ":") != 0) continue;
    std::istringstream is(line.substr(key.size() + 1));
    long long v = 0;
    std::string unit;
    is >> v >> unit;
    return unit == "kB" ? v * 1024 : v;
  }
  return -1;
}

}  // namespace

bool memory_status(MemoryStatus& out, int* error) {
  struct sysinfo si{};
  if (sysinfo(&si) != 0) {
    if (error != nullptr) *error = errno;
    return false;
  }
  const std::uint64_t u = si.mem_unit ? si.mem_unit : 1;
  out = MemoryStatus{};
  out.total_phys = si.totalram * u;
  long long avail = proc_field_bytes("/proc/meminfo", "MemAvailable");
  out.avail_phys = avail >= 0 ? static_cast<std::uint64_t>(avail) : (si.freeram + si.bufferram) * u;
  if (out.avail_phys > out.total_phys) out.avail_phys = out.total_phys;
  out.memory_load = out.total_phys == 0
                        ? 0
                        : static_cast<std::uint32_t>(100 * (out.total_phys - out.avail_phys) / out.total_phys);
  // The page file is the commit limit: physical memory plus swap.
  out.total_page_file = out.total_phys + si.totalswap * u;
  out.avail_page_file = out.avail_phys + si.freeswap * u;
  // The process's address space: its limit, else the 47-bit user space.
  std::uint64_t total_virtual = std::uint64_t{1} << 47;
  rlimit rl{};
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) total_virtual = rl.rlim_cur;
  out.total_virtual = total_virtual;
  long long used = proc_field_bytes("/proc/self/status", "VmSize");
  out.avail_virtual = used > 0 && static_cast<std::uint64_t>(used) < total_virtual
                          ? total_virtual - static_cast<std::uint64_t>(used)
                          : total_virtual;
  out.avail_extended_virtual = 0;
  if (error != nullptr) *error = 0;
  return true;
}

void beep(int /*frequency_hz*/, int /*duration_ms*/) {}

void pause_console() {
  try {
    (void)fio::read_record(fio::CONSOLE);
  } catch (const fio::IoError&) {
    // end of input: an unattended run goes on
  }
}

}  // namespace platform
