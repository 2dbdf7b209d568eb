// Fixed folders and file-name mapping: the bottom of the runtime. The I/O
// runtime maps every file name through map_path; this header and paths.cpp
// include nothing else of the runtime.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace platform {

// ---------------------------------------------------------------- folders
// The folder that stands for C:\GRUV\ : $GRUV_ROOT, or $HOME/gruv when the
// variable is unset (documented in the README).
std::filesystem::path gruv_root();
// C:\GRUV\KV\KVDATA\ mapped: gruv_root()/KV/KVDATA
std::filesystem::path kvdata_dir();

// Map a file name as the programs write it to a host path:
// - backslashes become slashes; "..\" is the parent of the current folder;
// - "C:\GRUV\..." (any case) is placed under gruv_root();
// - any other drive-letter path is refused with FileNameError;
// - a relative name is relative to the current (job) folder;
// - trailing blanks are dropped (names come from fixed-length fields);
// - when the name as written does not exist, each path component is matched
//   case-insensitively in its folder, as the Windows file system would; the
//   first match wins; when nothing matches the literal mapped path is returned
//   (so a new file is created with the name as written).
std::filesystem::path map_path(std::string_view name);

class FileNameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform
