// Thread count of the parallel parts of the suite (factorisations,
// renumbering search): the environment variable GRUV_THREADS when it is set,
// else the cores this process may run on (its affinity mask).
#pragma once

#include <stdexcept>
#include <string_view>

namespace platform {

// A GRUV_THREADS value that is not a positive whole number.
class ThreadSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The thread count, read once per process; at least 1. Throws
// ThreadSettingError (on every call) when GRUV_THREADS is set but is 0,
// negative or not a number.
int thread_count();

// The value of a GRUV_THREADS text: a positive decimal integer, blanks
// around it allowed; throws ThreadSettingError otherwise.
int parse_thread_count(std::string_view text);

// Cores of the process's affinity mask (at least 1).
int affinity_cores();

}  // namespace platform
