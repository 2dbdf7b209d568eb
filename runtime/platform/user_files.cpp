// Atomic replacement of files that belong to the user: a set of files is
// replaced together through a journal in the job folder, so that a process
// killed at any moment leaves, once the next run has started, every file
// of the set as it was or every one replaced, and no new text beside them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/platform/platform.h"

namespace platform {
namespace fs = std::filesystem;

namespace {
[[noreturn]] void fail(const std::string& what, const fs::path& p) {
  throw std::system_error(errno, std::generic_category(), what + " " + p.string());
}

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

namespace {

// The record of a replacement in progress, in the job folder: "PREPARE"
// while the new texts are written beside their files, "COMMIT" once all are
// complete, then one line per file: the file's absolute path. A new text's
// path follows from its file's (pair_of), so a recovery renames nothing
// but a new text onto the file it was written for.
constexpr const char* kJournal = "REPLACE.JNL";
constexpr const char* kJournalNew = "REPLACE.JNL.NEW";

struct Pair {
  fs::path fresh, target;
};

Pair pair_of(const fs::path& target) {
  return {target.parent_path() / ("." + target.filename().string() + ".gruv-new"), target};
}

void sync_dir(const fs::path& dir) {
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

fs::path dir_of(const fs::path& p) { return p.has_parent_path() ? p.parent_path() : fs::path("."); }

// Writes `content` to `path` (created or truncated) with mode `mode` and
// makes it durable.
void write_durably(const fs::path& path, std::string_view content, mode_t mode, const fs::path& target) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) fail("cannot create a temporary file beside", target);
  auto abandon = [&](const char* what) {
    int saved = errno;
    ::close(fd);
    ::unlink(path.c_str());
    errno = saved;
    fail(what, target);
  };
  (void)fchmod(fd, mode);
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
    int saved = errno;
    ::unlink(path.c_str());
    errno = saved;
    fail("cannot close", target);
  }
}

// The journal is itself replaced by a rename, so it is read whole or not at all.
void write_journal(const char* state, const std::vector<Pair>& pairs) {
  std::string text = std::string(state) + "\n";
  for (const Pair& p : pairs) text += p.target.string() + "\n";
  write_durably(kJournalNew, text, 0644, kJournal);
  if (::rename(kJournalNew, kJournal) != 0) fail("cannot rename over", kJournal);
  sync_dir(".");
}

void remove_journal() {
  ::unlink(kJournal);
  sync_dir(".");
}

// Every new text in place: each rename is done at most once, since a new
// text that is gone has been put in place.
void put_in_place(const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs)
    if (::rename(p.fresh.c_str(), p.target.c_str()) != 0 && errno != ENOENT) fail("cannot rename over", p.target);
  for (const Pair& p : pairs) sync_dir(dir_of(p.target));
}

void drop_new_texts(const std::vector<Pair>& pairs) {
  for (const Pair& p : pairs) ::unlink(p.fresh.c_str());
  for (const Pair& p : pairs) sync_dir(dir_of(p.target));
}

}  // namespace

void recover_replacements() {
  ::unlink(kJournalNew);
  std::FILE* f = std::fopen(kJournal, "rb");
  if (f == nullptr) return;
  std::string text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  std::vector<Pair> pairs;
  std::size_t at = text.find('\n');
  const std::string state = text.substr(0, at);
  while (at != std::string::npos && at + 1 < text.size()) {
    const std::size_t next = text.find('\n', at + 1);
    const std::string line = text.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (!line.empty()) pairs.push_back(pair_of(line));
    at = next;
  }
  // Complete a set whose new texts were all written; undo one that was not.
  if (state == "COMMIT") put_in_place(pairs);
  else drop_new_texts(pairs);
  remove_journal();
}

void replace_files_together(const std::vector<Replacement>& files) {
  recover_replacements();
  for (const Replacement& r : files) check_replaceable(r.target);
  std::vector<Pair> pairs;
  std::vector<mode_t> modes;
  for (const Replacement& r : files) {
    pairs.push_back(pair_of(fs::absolute(resolved(r.target))));
    // Keep the permissions of the file being replaced.
    struct stat st{};
    modes.push_back(::stat(pairs.back().target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  }
  write_journal("PREPARE", pairs);
  try {
    for (std::size_t k = 0; k < pairs.size(); ++k)
      write_durably(pairs[k].fresh, files[k].content, modes[k], pairs[k].target);
  } catch (...) {
    drop_new_texts(pairs);
    remove_journal();
    throw;
  }
  for (const Pair& p : pairs) sync_dir(dir_of(p.target));
  write_journal("COMMIT", pairs);
  put_in_place(pairs);
  remove_journal();
}

void replace_file_atomically(const fs::path& name, std::string_view content) {
  replace_files_together({{name, std::string(content)}});
}

}  // namespace platform
