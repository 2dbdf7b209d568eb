// Fixed folders and the mapping of the programs' Windows-style file names to
// host paths.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "runtime/platform/paths.h"

namespace platform {
namespace fs = std::filesystem;

fs::path gruv_root() {
  if (const char* r = std::getenv("GRUV_ROOT"); r != nullptr && *r != '\0') return fs::path(r);
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') {
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  return fs::path(home != nullptr ? home : "/") / "gruv";
}

fs::path kvdata_dir() { return gruv_root() / "KV" / "KVDATA"; }

namespace {

bool iequal(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of `dir` whose name equals `name` ignoring case; the exact name
// first, then the lexically first of the others, so the choice does not
// depend on the order the folder lists its entries.
std::string match_component(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  if (fs::exists(dir / name, ec)) return name;
  std::vector<std::string> hits;
  for (fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (iequal(entry, name)) hits.push_back(std::move(entry));
  }
  if (hits.empty()) return {};
  return *std::min_element(hits.begin(), hits.end());
}

}  // namespace

fs::path map_path(std::string_view name) {
  std::string s(name);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  if (s.empty()) throw FileNameError("empty file name");
  std::replace(s.begin(), s.end(), '\\', '/');

  fs::path base;     // part taken as it stands
  std::string rest;  // part matched component by component
  if (s.size() >= 2 && std::isalpha(static_cast<unsigned char>(s[0])) && s[1] == ':') {
    const std::string_view prefix = "c:/gruv";
    if (s.size() >= prefix.size() && iequal(std::string_view(s).substr(0, prefix.size()), prefix) &&
        (s.size() == prefix.size() || s[prefix.size()] == '/')) {
      base = gruv_root();
      rest = s.substr(prefix.size());
    } else {
      throw FileNameError("file name outside C:\\GRUV\\ refused: " + std::string(name.substr(0, s.size())));
    }
  } else if (s[0] == '/') {
    base = "/";
    rest = s;
  } else {
    rest = s;
  }

  std::vector<std::string> parts;
  for (std::size_t i = 0; i <= rest.size();) {
    std::size_t j = rest.find('/', i);
    if (j == std::string::npos) j = rest.size();
    if (j > i) parts.push_back(rest.substr(i, j - i));
    i = j + 1;
  }

  fs::path literal = base;
  for (const auto& p : parts) literal /= p;
  std::error_code ec;
  if (literal.empty()) return base;
  if (fs::exists(literal, ec)) return literal;

  // Match each component ignoring case while the folders exist; the rest is
  // kept as written (a file about to be created).
  fs::path out = base;
  bool matching = true;
  for (const auto& p : parts) {
    if (matching && p != "." && p != "..") {
      std::string hit = match_component(out, p);
      if (!hit.empty()) {
        out /= hit;
        continue;
      }
      matching = false;
    }
    out /= p;
  }
  return out;
}

}  // namespace platform
