/*
 * Gives each test its own folder tree, reads and writes files in it, and runs programs there while
 * capturing their output. SetUp builds the tree, points GRUV_ROOT at it and enters the job folder;
 * TearDown undoes this, so the paths hold only between the two. The file helpers reduce to
 * read_file and write_file, and run passes a built program to run_command. That one forks, feeds
 * input and collects both output streams through pipes until they close or time runs out, then
 * reaps the child.
 */
#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "runtime/platform/platform.h"

extern char** environ;

namespace e2e {

std::string JobTest::read_file(const fs::path& p) {
  // A file that cannot be opened reads as an empty string, which status turns into -1 and
  // message_lines into an empty list.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void JobTest::write_file(const fs::path& p, const std::string& text) {
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void JobTest::SetUp() {
  old_cwd_ = fs::current_path();
  if (const char* r = std::getenv("GRUV_ROOT")) had_root_ = true, old_root_ = r;
  char tmpl[] = "/tmp/gruv_e2e_XXXXXX";
  if (mkdtemp(tmpl) == nullptr) throw std::runtime_error("cannot create a temporary folder");
  // Resolves symbolic links, so that job matches the path a child's pwd prints even where /tmp is
  // a link.
  tmp = fs::canonical(tmpl);
  parent = tmp / "user";
  job = parent / "job";
  root = tmp / "gruv";
  kvdata = root / "KV" / "KVDATA";
  fs::create_directories(job);
  fs::create_directories(kvdata);
  const fs::path seed = fs::path(GRUV_SOURCE_DIR) / "data" / "kvdata";
  if (fs::is_directory(seed))
    fs::copy(seed, kvdata, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  setenv("GRUV_ROOT", root.c_str(), 1);
  fs::current_path(job);
}

void JobTest::TearDown() {
  // Leaves the job folder before it is deleted, so the process does not keep a removed current
  // folder.
  fs::current_path(old_cwd_);
  if (had_root_) setenv("GRUV_ROOT", old_root_.c_str(), 1);
  else unsetenv("GRUV_ROOT");
  // With an error code, remove_all reports a failed cleanup here instead of throwing.
  std::error_code ec;
  fs::remove_all(tmp, ec);
}

void JobTest::write_parent(const std::string& name, const std::string& text) { write_file(parent / name, text); }
void JobTest::write_job(const std::string& name, const std::string& text) { write_file(job / name, text); }
void JobTest::write_kvdata(const std::string& name, const std::string& text) { write_file(kvdata / name, text); }
std::string JobTest::read_parent(const std::string& name) const { return read_file(parent / name); }
std::string JobTest::read_job(const std::string& name) const { return read_file(job / name); }
std::string JobTest::read_kvdata(const std::string& name) const { return read_file(kvdata / name); }

void JobTest::set_manual(int mode) { write_kvdata("MANUAL.DAT", std::to_string(mode) + "\n"); }
void JobTest::write_tfname(const std::string& name) { write_job("TFNAME.TMP", name + "\n"); }

int JobTest::status(const std::string& name) const {
  std::istringstream in(read_kvdata(name));
  int v;
  // Leading blanks are skipped, so " 0\n" gives 0.
  return in >> v ? v : -1;
}

std::vector<std::string> JobTest::message_lines() const {
  std::istringstream in(read_job("MESSAGE.INP"));
  std::string line;
  std::vector<std::string> lines;
  int n = 0;
  if (!std::getline(in, line) || !(std::istringstream(line) >> n)) return lines;
  // The count caps the result: with a count of 7 and 8 lines after it, the eighth is left out.
  // Trailing blanks stay; a shorter file gives fewer lines.
  while (static_cast<int>(lines.size()) < n && std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Exceptions other than platform::Stop pass through to the caller.
int JobTest::stop_code(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const platform::Stop& st) {
    return st.code();
  }
  return -1;
}

fs::path JobTest::program(const std::string& name) { return fs::path(GRUV_BIN_DIR) / name; }

bool JobTest::built(const std::string& name) {
  const fs::path p = program(name);
  return fs::is_regular_file(p) && access(p.c_str(), X_OK) == 0;
}

RunResult JobTest::run(const std::string& name, const std::string& stdin_text, std::chrono::milliseconds timeout) {
  return run_command(program(name), {}, stdin_text, timeout);
}

RunResult JobTest::run_command(const fs::path& exe, const std::vector<std::string>& args,
                               const std::string& stdin_text, std::chrono::milliseconds timeout) {
  // Everything the child needs is prepared before the fork.
  std::vector<std::string> argv_s{exe.string()};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers refer into argv_s, which must not grow or change from here until execve.
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_s;
  // Drops the inherited setting, so the child sees just the one added below; 10 is the length of
  // "GRUV_ROOT=".
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "GRUV_ROOT=", 10) != 0) env_s.emplace_back(*e);
  env_s.push_back("GRUV_ROOT=" + root.string());
  std::vector<char*> envp;
  for (auto& e : env_s) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string cwd = job.string();

  int in_p[2], out_p[2], err_p[2];
  // Close-on-exec drops the child's spare pipe ends, while the dup2 copies stay open. Otherwise
  // the child would hold its own input's write end and never see end of file.
  if (pipe2(in_p, O_CLOEXEC) != 0 || pipe2(out_p, O_CLOEXEC) != 0 || pipe2(err_p, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in_p[0], 0);
    dup2(out_p[1], 1);
    dup2(err_p[1], 2);
    // _exit skips the parent's exit handlers and buffered output, which the fork duplicated.
    // Status 126 means the folder could not be entered, 127 that execve failed.
    if (chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // While the parent held these write ends, its reads would never reach end of file.
  close(in_p[0]);
  close(out_p[1]);
  close(err_p[1]);
  signal(SIGPIPE, SIG_IGN);  // a child that ends without reading its input

  // Input is fed while output is drained, so neither side blocks on a full pipe.
  int in_fd = in_p[1];
  // POLLOUT promises room for some bytes, not for the whole remainder, so a blocking write could
  // stall the draining.
  fcntl(in_fd, F_SETFL, fcntl(in_fd, F_GETFL) | O_NONBLOCK);
  if (stdin_text.empty()) {
    close(in_fd);
    in_fd = -1;
  }
  RunResult r;
  std::size_t written = 0;
  int out_fd = out_p[0], err_fd = err_p[0];
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (out_fd >= 0 || err_fd >= 0) {
    // Rounds down to whole milliseconds, so less than 1 ms left counts as timed out.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3];
    int n = 0;
    if (out_fd >= 0) fds[n++] = {out_fd, POLLIN, 0};
    if (err_fd >= 0) fds[n++] = {err_fd, POLLIN, 0};
    if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
    // After an interrupted poll the revents are still 0, so the pass does nothing and the time
    // left is computed again.
    if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0) continue;
      const int fd = fds[i].fd;
      if (fd == in_fd) {
        const ssize_t w = write(in_fd, stdin_text.data() + written, stdin_text.size() - written);
        if (w > 0) written += static_cast<std::size_t>(w);
        // A partial write keeps its place in written; input closes once all is sent or the child
        // has stopped reading.
        if ((w < 0 && errno != EAGAIN && errno != EINTR) || written == stdin_text.size()) {
          close(in_fd);
          in_fd = -1;
        }
        continue;
      }
      char buf[65536];
      const ssize_t got = read(fd, buf, sizeof buf);
      if (got > 0) {
        (fd == out_fd ? r.out : r.err).append(buf, static_cast<std::size_t>(got));
      } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
        close(fd);
        (fd == out_fd ? out_fd : err_fd) = -1;
      }
    }
  }
  // After a timeout or poll error some ends may still be open; closed ones are already -1.
  for (int fd : {out_fd, err_fd, in_fd})
    if (fd >= 0) close(fd);
  int ws = 0;
  while (waitpid(pid, &ws, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(ws)) {
    r.exit_status = WEXITSTATUS(ws);
  } else if (WIFSIGNALED(ws)) {
    // A timed-out child killed by signal 9 gives exit status 137.
    r.signal = WTERMSIG(ws);
    r.exit_status = 128 + r.signal;
  }
  return r;
}

}  // namespace e2e
