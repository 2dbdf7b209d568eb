#include "common/cards/user_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace cards {

namespace {

// True when the file's first line ends with CR LF: the merged copy is then
// written with CR LF line ends too.
bool has_crlf(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::string line;
  return std::getline(in, line) && !line.empty() && line.back() == '\r';
}

}  // namespace

void put_in_place(std::initializer_list<MergedFile> files) {
  // Every user file is checked before any is replaced, so a refusal leaves
  // all of them as they were.
  for (const MergedFile& f : files) platform::check_replaceable(platform::map_path(f.user_name));
  for (const MergedFile& f : files) {
    std::ifstream in(platform::map_path(f.scratch), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::filesystem::path user = platform::map_path(f.user_name);
    std::string content = text.str();
    if (has_crlf(user)) {
      std::string crlf;
      crlf.reserve(content.size() + content.size() / 40);
      for (const char c : content) {
        if (c == '\n') crlf.push_back('\r');
        crlf.push_back(c);
      }
      content = std::move(crlf);
    }
    platform::replace_file_atomically(user, content);
  }
  for (const MergedFile& f : files) {
    std::error_code ec;
    std::filesystem::remove(platform::map_path(f.scratch), ec);
    for (const std::string& name : f.consumed) std::filesystem::remove(platform::map_path(name), ec);
  }
}

std::vector<std::string> rest_of(int unit) {
  std::vector<std::string> recs;
  try {
    for (;;) recs.push_back(fio::read_record(unit));
  } catch (const fio::EndOfFile&) {
  }
  return recs;
}

int records_read(int unit) {
  const auto left = static_cast<int>(rest_of(unit).size());
  fio::rewind(unit);
  const auto total = static_cast<int>(rest_of(unit).size());
  fio::rewind(unit);
  for (int k = 0; k < total - left; ++k) fio::read_record(unit);
  return total - left;
}

}  // namespace cards
