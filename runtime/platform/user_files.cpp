// Atomic replacement of files that belong to the user.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "runtime/platform/platform.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
[[noreturn]] void fail(const std::string& what, const fs::path& p) {
  throw std::system_error(errno, std::generic_category(), what + " " + p.string());
}
}  // namespace

namespace {
// The file a name stands for: a symbolic link is followed to its target, so
// the target is replaced and the link is kept.
fs::path resolved(const fs::path& name) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(name, ec))) {
    const fs::path real = fs::weakly_canonical(name, ec);
    if (!ec) return real;
  }
  return name;
}
}  // namespace

void check_replaceable(const fs::path& name) {
  const fs::path target = resolved(name);
  struct stat st{};
  if (::stat(target.c_str(), &st) != 0) return;  // a new file
  if (!S_ISREG(st.st_mode)) {
    errno = EINVAL;
    fail("cannot replace what is not a regular file:", target);
  }
  // No write bit at all is the user's protection, also for a user whom the
  // system would let write.
  if ((st.st_mode & 0222) == 0) {
    errno = EACCES;
    fail("cannot replace the write-protected file", target);
  }
  if (::access(target.c_str(), W_OK) != 0) {
    if (errno != EACCES && errno != EROFS) errno = EACCES;
    fail("cannot replace the write-protected file", target);
  }
}

void replace_file_atomically(const fs::path& name, std::string_view content) {
  check_replaceable(name);
  const fs::path target = resolved(name);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string leaf = target.filename().string();
  leaf.insert(leaf.begin(), '.');
  leaf += ".XXXXXX";
  std::string tmpl = (dir / leaf).string();
  int fd = mkstemp(tmpl.data());
  if (fd < 0) fail("cannot create a temporary file beside", target);
  const fs::path tmp = tmpl;
  auto abandon = [&](const char* what) {
    int saved = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    fail(what, target);
  };
  // Keep the permissions of the file being replaced.
  struct stat st{};
  if (::stat(target.c_str(), &st) == 0) (void)fchmod(fd, st.st_mode & 07777);
  else (void)fchmod(fd, 0644);
  const char* p = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      abandon("cannot write");
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) abandon("cannot flush");
  if (::close(fd) != 0) {
    ::unlink(tmp.c_str());
    fail("cannot close", target);
  }
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    int saved = errno;
    ::unlink(tmp.c_str());
    errno = saved;
    fail("cannot rename over", target);
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace platform
