// Rgruv2D and Mepro2Di on a generated 2D block leave the files they left
// before their card reading, element-side sort and traction and
// transmitting-side look-ups were made faster: every file of the user's and
// the job folder and each program's console, byte for byte, through the
// checksums of tests/e2e/expected/plane_block_2d (see its NOTE.md). The deck
// has element-side records whose keys repeat and drop out, tractions by
// material set with a range of sets, and tractions of single elements.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kExpected = fs::path(GRUV_SOURCE_DIR) / "tests" / "e2e" / "expected" / "plane_block_2d";

// The line of checksums.py: 64-bit FNV-1a in hex, the size, the name.
std::string checksum_line(const std::string& name, const std::string& bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ULL;
  char head[40];
  std::snprintf(head, sizeof head, "%016llx %9zu ", static_cast<unsigned long long>(h), bytes.size());
  return head + name + "\n";
}

class PlaneBlockFilesTest : public JobTest {};

TEST_F(PlaneBlockFilesTest, CheckerAndPreprocessorLeaveTheFilesOfTheStoredChecksums) {
  E2E_REQUIRE_PROGRAM("Rgruv2D");
  E2E_REQUIRE_PROGRAM("Mepro2Di");
  const fs::path script = fs::path(GRUV_SOURCE_DIR) / "bench" / "run" / "block-deck-2d";
  const std::string cmd = "python3 '" + script.string() + "' 12 '" + parent.string() +
                          "' --plastic --steps 2 --zero-sides 5,40 --sides 30 --set-tractions";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  set_manual(0);
  write_tfname("..\\BLOCK.INP");
  setenv("GRUV_THREADS", "1", 1);
  std::map<std::string, std::string> files;  // name -> bytes, in name order as checksums.py sorts them
  for (const char* prog : {"Rgruv2D", "Mepro2Di"}) {
    const RunResult r = run(prog);
    EXPECT_EQ(r.exit_status, 0) << prog << "\n" << r.out << r.err;
    files[std::string("(") + prog + " console)"] = r.out + r.err + "(exit status " + std::to_string(r.exit_status) + ")\n";
  }
  unsetenv("GRUV_THREADS");
  for (const auto& e : fs::recursive_directory_iterator(parent))
    if (e.is_regular_file()) files[fs::relative(e.path(), parent).generic_string()] = read_file(e.path());
  std::string got;
  for (const auto& [name, bytes] : files) got += checksum_line(name, bytes);
  EXPECT_EQ(got, read_file(kExpected / "CHECKSUMS"));
}

}  // namespace
}  // namespace e2e
