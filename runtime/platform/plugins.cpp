// Loading of user material libraries by absolute path.
#include <dlfcn.h>
#include <unistd.h>

#include <system_error>
#include <vector>

#include "runtime/platform/platform.h"

namespace platform {
namespace fs = std::filesystem;

fs::path program_dir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

Plugin load_plugin(std::string_view library, std::string_view symbol) {
  const std::string lib(library);
  if (lib.empty() || lib.find('/') != std::string::npos || lib.find('\\') != std::string::npos)
    throw PluginError("invalid plug-in library name '" + lib + "'");
  // Only folders that belong to the installation: the configured plug-in
  // folder first, so a user's library replaces a shipped one of that name,
  // then the program's own folder and the library folder beside it (where the
  // build puts shared libraries). Never the job folder.
  const fs::path here = program_dir();
  const std::vector<fs::path> folders = {gruv_root() / "PLUGINS", here, here.parent_path() / "lib"};
  std::vector<fs::path> tried;
  for (const auto& dir : folders) {
    for (const std::string& file : {lib + ".so", "lib" + lib + ".so"}) {
      fs::path p = dir / file;
      std::error_code ec;
      if (!p.is_absolute()) p = fs::absolute(p, ec);
      tried.push_back(p);
      if (!fs::is_regular_file(p, ec)) continue;
      void* h = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (h == nullptr) {
        const char* why = dlerror();
        throw PluginError("cannot load plug-in library " + p.string() + ": " + (why ? why : "unknown error"));
      }
      const std::string sym(symbol);
      dlerror();
      void* entry = dlsym(h, sym.c_str());
      if (entry == nullptr) {
        dlclose(h);
        throw PluginError("plug-in library " + p.string() + " has no entry point " + sym);
      }
      return Plugin{h, entry, p};
    }
  }
  std::string msg = "plug-in library " + lib + " not found; looked for:";
  for (const auto& p : tried) msg += "\n  " + p.string();
  throw PluginError(msg);
}

}  // namespace platform
