#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "runtime/platform/zeroed.h"
#include "tests/e2e/harness.h"

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& p) { return e2e::JobTest::read_file(p); }
void write(const fs::path& p, const std::string& text) { e2e::JobTest::write_file(p, text); }

// The harness's job folder inside a parent folder and temporary GRUV_ROOT;
// HOME restored at the end.
class PlatformTest : public e2e::JobTest {
 protected:
  fs::path kv;
  std::string old_home;
  bool had_home = false;

  void SetUp() override {
    JobTest::SetUp();
    kv = kvdata;
    if (const char* h = std::getenv("HOME")) had_home = true, old_home = h;
  }
  void TearDown() override {
    fio::close_all();
    if (had_home) setenv("HOME", old_home.c_str(), 1);
    JobTest::TearDown();
  }
};

TEST_F(PlatformTest, FixedFolders) {
  EXPECT_EQ(platform::gruv_root(), root);
  EXPECT_EQ(platform::kvdata_dir(), kv);
  setenv("HOME", tmp.c_str(), 1);
  setenv("GRUV_ROOT", "", 1);
  EXPECT_EQ(platform::gruv_root(), tmp / "gruv");
  unsetenv("GRUV_ROOT");
  EXPECT_EQ(platform::gruv_root(), tmp / "gruv");
}

TEST_F(PlatformTest, MapPath) {
  write(kv / "MANUAL.DAT", "0\n");
  write(parent / "Header.Dat", "");
  write(job / "Sub" / "File.txt", "");
  write(job / "a.dat", "");
  write(job / "A.DAT", "");
  const std::string absolute = (job / "Sub" / "FILE.TXT").string();
  struct Case {
    std::string name;
    fs::path expect;
  } cases[] = {
      {"C:\\GRUV\\KV\\KVDATA\\MANUAL.DAT", kv / "MANUAL.DAT"},
      {"c:\\gruv\\kv\\kvdata\\manual.dat", kv / "MANUAL.DAT"},
      {"C:/GRUV/KV/KVDATA/MANUAL.DAT", kv / "MANUAL.DAT"},
      {"C:\\GRUV\\KV\\KVDATA\\NEW.DAT      ", kv / "NEW.DAT"},
      {"c:\\gruv\\kv\\kvdata\\new.dat", kv / "new.dat"},  // folders matched, new file as written
      {"C:\\GRUV", root},
      {"..\\HEADER.DAT", "../Header.Dat"},
      {"..\\header.dat  ", "../Header.Dat"},
      {"sub\\file.TXT", "Sub/File.txt"},
      {"SUB\\NEW\\X.TMP", "Sub/NEW/X.TMP"},
      {"MESSAGE.TMP", "MESSAGE.TMP"},
      {"a.dat", "a.dat"},    // the name as written wins
      {"A.dat", "A.DAT"},    // else the first match in name order
      {absolute, job / "Sub" / "File.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::map_path(c.name), c.expect) << c.name;

  for (const char* bad : {"D:\\DATA\\X.DAT", "C:\\GRUVX\\A.DAT", "C:\\WINDOWS\\A", "C:A.DAT", "", "    "})
    EXPECT_THROW(platform::map_path(bad), platform::FileNameError) << '"' << bad << '"';
}

TEST(ExitStatus, ForStopCodes) {
  const int cases[][2] = {{0, 0}, {1, 1}, {100, 100}, {255, 255}, {256, 255}, {300, 255}, {1111, 255}, {-1, 255}};
  for (const auto& c : cases) EXPECT_EQ(platform::exit_status_for(c[0]), c[1]) << c[0];
}

// Runs run_program with the console and standard error captured.
struct Outcome {
  int status;
  std::string console, error;
};
Outcome run_captured(std::string_view status_file, const std::function<void()>& body) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  fio::set_console_streams(out, stdin);
  std::fflush(stderr);
  const int saved = dup(2);
  dup2(fileno(err), 2);
  Outcome r;
  r.status = platform::run_program(status_file, body);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  fio::set_console_streams(stdout, stdin);
  for (std::FILE* f : {out, err}) {
    std::rewind(f);
    std::string& s = f == out ? r.console : r.error;
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    std::fclose(f);
  }
  return r;
}

TEST_F(PlatformTest, RunProgramEnds) {
  const char* status = "C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT";
  const std::string one = fio::liwrite(1) + "\n";
  const std::string zero = fio::liwrite(0) + "\n";
  auto write_status = [&](int code) {
    fio::open(88, status, fio::Status::Replace);
    fio::lwrite(88, code);
    fio::close(88);
  };

  // Normal end: units closed (their records reach the file), status as the
  // program wrote it, or 1 when it wrote none.
  write(kv / "RGRUV.DAT", zero);
  Outcome r = run_captured(status, [&] {
    fio::open(9, "OUT.TXT");
    fio::write_record(9, "kept");
    write_status(0);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read(job / "OUT.TXT"), "kept\n");
  EXPECT_EQ(read(kv / "RGRUV.DAT"), zero);
  EXPECT_EQ(run_captured(status, [] {}).status, 0);
  EXPECT_EQ(read(kv / "RGRUV.DAT"), one);

  // Stops.
  struct StopCase {
    std::function<void()> body;
    int status;
    std::string line;
  } stops[] = {
      {[] { platform::stop(300); }, 255, "STOP 300\n"},
      {[] { platform::stop(7); }, 7, "STOP 7\n"},
      {[] { platform::stop_plain(); }, 0, "Stop - Program terminated.\n"},
  };
  for (const auto& s : stops) {
    write(kv / "RGRUV.DAT", zero);  // a stale 0 of an earlier run
    r = run_captured(status, [&] {
      fio::open(9, "OUT.TXT", fio::Status::Replace);
      fio::write_record(9, "before stop");
      s.body();
    });
    EXPECT_EQ(r.status, s.status);
    EXPECT_EQ(r.console, s.line);
    EXPECT_EQ(read(job / "OUT.TXT"), "before stop\n");
    EXPECT_EQ(read(kv / "RGRUV.DAT"), one);
  }

  // A stop after the program wrote its own status keeps that status.
  r = run_captured(status, [&] {
    write_status(2);
    platform::stop(1);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(read(kv / "RGRUV.DAT"), fio::liwrite(2) + "\n");
}

TEST_F(PlatformTest, RunProgramFatalPath) {
  const char* status = "C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT";
  const std::string zero = fio::liwrite(0) + "\n";
  struct Case {
    std::function<void()> body;
    std::string message;
  } cases[] = {
      {[] { fio::open(3, "..\\MISSING.MES", fio::Status::Old); }, "MISSING.MES"},
      {[] {
         write("NUM.TXT", "abc\n");
         fio::open(3, "NUM.TXT", fio::Status::Old);
         int v;
         fio::lread(3, v);
       },
       "NUM.TXT"},
      {[] { throw std::runtime_error("boom"); }, "boom"},
      {[] { platform::map_path("D:\\X"); }, "D:\\X"},
  };
  for (const auto& c : cases) {
    write(kv / "RGRUV.DAT", zero);
    Outcome r = run_captured(status, [&] {
      fio::open(9, "OUT.TXT", fio::Status::Replace);
      fio::write_record(9, "partial");
      fio::open(88, status, fio::Status::Replace);  // the program had written 0
      fio::lwrite(88, 0);
      fio::close(88);
      c.body();
    });
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
    EXPECT_EQ(read(kv / "RGRUV.DAT"), fio::liwrite(1) + "\n") << c.message;
    EXPECT_EQ(read(job / "OUT.TXT"), "partial\n");
  }
  // A missing data folder: the failure is still reported, without a crash.
  fs::remove_all(root);
  Outcome r = run_captured(status, [] { throw std::runtime_error("no data folder"); });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.error.find("no data folder"), std::string::npos);
  // Programs without a status file.
  EXPECT_EQ(run_captured("", [] { throw std::runtime_error("x"); }).status, 1);
}

TEST_F(PlatformTest, ReplaceFileAtomically) {
  const fs::path target = parent / "MAIN.MAN";
  write(target, "old content\n");
  ::chmod(target.c_str(), 0640);
  platform::replace_file_atomically(target, "new\ncontent\n");
  EXPECT_EQ(read(target), "new\ncontent\n");
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  platform::replace_file_atomically(parent / "NEW.MES", "");
  EXPECT_TRUE(fs::exists(parent / "NEW.MES"));
  int entries = 0;
  for (const auto& e : fs::directory_iterator(parent)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2);  // no temporary file left beside them

  EXPECT_THROW(platform::replace_file_atomically(parent / "NOFOLDER" / "X", "x"), std::system_error);
  EXPECT_FALSE(fs::exists(parent / "NOFOLDER"));
}

TEST_F(PlatformTest, PluginLoader) {
  // Built beside the tests: found in the library folder next to bin/.
  platform::Plugin p = platform::load_plugin("gruv_test_plugin", "GRUV_TEST_ENTRY");
  ASSERT_NE(p.entry, nullptr);
  EXPECT_TRUE(p.path.is_absolute());
  EXPECT_EQ(reinterpret_cast<int (*)()>(p.entry)(), 42);

  // From the plug-in folder of GRUV_ROOT; a copy in the job folder is never used.
  fs::create_directories(root / "PLUGINS");
  fs::copy_file(GRUV_TEST_PLUGIN, root / "PLUGINS" / "Usrmat18i.so");
  fs::copy_file(GRUV_TEST_PLUGIN, job / "Jobonly.so");
  p = platform::load_plugin("Usrmat18i", "GRUV_TEST_ENTRY");
  EXPECT_EQ(p.path, root / "PLUGINS" / "Usrmat18i.so");
  // A library in the plug-in folder wins over the shipped one of that name.
  fs::copy_file(GRUV_TEST_PLUGIN, root / "PLUGINS" / "libgruv_test_plugin.so");
  p = platform::load_plugin("gruv_test_plugin", "GRUV_TEST_ENTRY");
  EXPECT_EQ(p.path, root / "PLUGINS" / "libgruv_test_plugin.so");

  auto error_of = [](const char* lib, const char* sym) {
    try {
      platform::load_plugin(lib, sym);
    } catch (const platform::PluginError& e) {
      return std::string(e.what());
    }
    return std::string("loaded");
  };
  EXPECT_NE(error_of("Usrmat14i", "USRMAT14I").find("Usrmat14i not found"), std::string::npos);
  EXPECT_NE(error_of("Jobonly", "GRUV_TEST_ENTRY").find("not found"), std::string::npos);
  EXPECT_NE(error_of("Usrmat18i", "USRMAT18I").find("no entry point USRMAT18I"), std::string::npos);
  EXPECT_NE(error_of("..\\Usrmat18i", "X").find("invalid"), std::string::npos);
}

TEST_F(PlatformTest, SystemQueries) {
  platform::MemoryStatus m{};
  int err = -1;
  ASSERT_TRUE(platform::memory_status(m, &err));
  EXPECT_EQ(err, 0);
  EXPECT_GT(m.total_phys, 0u);
  EXPECT_LE(m.avail_phys, m.total_phys);
  EXPECT_LE(m.memory_load, 100u);
  EXPECT_GE(m.total_page_file, m.total_phys);
  EXPECT_LE(m.avail_virtual, m.total_virtual);

  const platform::ClockTime t = platform::wall_clock();
  EXPECT_TRUE(t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
              t.second <= 60 && t.hundredths >= 0 && t.hundredths < 100);

  // The pause returns at end of input.
  std::FILE* in = std::tmpfile();
  fio::set_console_streams(stdout, in);
  platform::pause_console();
  fio::set_console_streams(stdout, stdin);
  std::fclose(in);
  platform::beep(100, 500);
}

}  // namespace

// Zeroed storage below and above the block size that is mapped on its own:
// every byte zero, writable to its last byte; the large block 2 MiB aligned;
// a vector that grows past the size moves its words into fresh zeros.
TEST(ZeroedStorage, SmallAndLargeBlocks) {
  for (const std::size_t bytes : {std::size_t{1}, platform::kHugeBlock - 1, platform::kHugeBlock,
                                  platform::kHugeBlock * 3 + 12345}) {
    SCOPED_TRACE(bytes);
    auto* p = static_cast<unsigned char*>(platform::zeroed_allocate(bytes));
    ASSERT_NE(p, nullptr);
    if (bytes >= platform::kHugeBlock) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (std::size_t{2} << 20), 0u);
    std::size_t nonzero = 0;
    for (std::size_t i = 0; i < bytes; ++i) nonzero += p[i] != 0;
    EXPECT_EQ(nonzero, 0u);
    p[0] = 1, p[bytes - 1] = 2;
    platform::zeroed_free(p, bytes);
  }
  platform::ZeroedVector<double> v(100, 0.0);
  v[99] = 7.0;
  v.resize(platform::kHugeBlock);  // words, so the block is mapped on its own
  EXPECT_EQ(v[99], 7.0);
  EXPECT_EQ(v[100], 0.0);
  EXPECT_EQ(v.back(), 0.0);
}
