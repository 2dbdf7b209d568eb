// Every class of refusal reaches the front end: a value that is no number
// (NaN, Inf) or past REAL (1E300) in a card of each family's checker, of the
// tunnel section generator, of the checked deck a pre-processor reads and of
// a solver input; a user's file that cannot be opened; a disk that takes no
// more (a file-size limit) under a solver. Each ends with status 1 in the
// program's status file and MESSAGE.INP holding the message with the user's
// file, line and card where there is one, in 60-column lines that break the
// message between words only.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSamples = fs::path(GRUV_SOURCE_DIR) / "samples";

struct Job {
  const char* folder;  // under samples/
  std::vector<const char*> files;
  const char* header;  // TFNAME.TMP
};
const Job k3D{"3d", {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"}, "..\\BLOCK.INP"};
const Job k2D{"2d", {"SLOPE.INP", "SLOPE.MES", "SLOPE.MAN", "SLOPE.POS"}, "..\\SLOPE.INP"};
const Job kPX{"px", {"FRAME.INP", "FRAME.MES", "FRAME.MAN", "FRAME.POS"}, "..\\FRAME.INP"};
const Job kTunnel{"tunnel", {"HORSESHOE.LUM"}, "..\\HORSESHOE.LUM"};
const Job kColumn{"3d/decks/solver/column", {"COLUMN.INP", "COLUMN.MES", "COLUMN.MAN", "COLUMN.POS"},
                  "..\\COLUMN.INP"};

const char* status_file(const std::string& program) {
  if (program.starts_with("Rgruv")) return "RGRUV.DAT";
  if (program.starts_with("Mepro")) return "MEPRO.DAT";
  if (program.starts_with("Lumo")) return "LUMO.DAT";
  return "GRUVMS.DAT";
}

struct Case {
  std::string name;
  const Job* job;
  std::vector<const char*> before;  // programs that must end normally first
  const char* refuser;
  const char* file;  // a user's file, or a job file the programs before wrote
  std::function<std::string(const std::string&)> edit;
  std::string message;  // what the handed-over lines say, joined again
  const char* shell = nullptr;  // the refuser is started by this shell command (its path appended)
};

// The first line of TEXT equal to FROM replaced by TO.
std::function<std::string(const std::string&)> line(std::string from, std::string to) {
  return [=](const std::string& text) {
    const std::size_t at = text.find("\n" + from + "\n");
    if (at == std::string::npos) {
      ADD_FAILURE() << "no line '" << from << "'";
      return text;
    }
    return text.substr(0, at + 1) + to + text.substr(at + 1 + from.size());
  };
}
// The line of TEXT holding MARKER: its first value replaced by V.
std::function<std::string(const std::string&)> first_value(std::string marker, std::string v) {
  return [=](const std::string& text) {
    std::size_t at = text.find(marker);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no line holding '" << marker << "'";
      return text;
    }
    at = text.rfind('\n', at) + 1;
    const std::size_t start = text.find_first_not_of(' ', at);
    const std::size_t end = text.find(' ', start);
    return text.substr(0, start) + v + text.substr(end);
  };
}
std::function<std::string(const std::string&)> removed() { return {}; }

std::vector<Case> cases() {
  std::vector<Case> c;
  for (const std::string v : {"NaN", "Inf", "1E300"}) {
    const std::string bad = "bad value '" + v + "' for a real item";
    c.push_back({"3D checker " + v, &k3D, {}, "Rgruv3D", "BLOCK.MAN", line("30000.0 0.25", v + " 0.25"),
                 "../BLOCK.MAN line 38, card 5.3.2.4.1: " + bad});
    c.push_back({"2D checker " + v, &k2D, {}, "Rgruv2D", "SLOPE.MAN", line("1000 0.3", v + " 0.3"),
                 "../SLOPE.MAN line 32, card 5.3.2.4.1: " + bad});
    c.push_back({"PX checker " + v, &kPX, {}, "RgruvPX", "FRAME.MAN",
                 line("    0        1        10       1      0.001", "    0        1        10       1      " + v),
                 "../FRAME.MAN line 12, card 3.1.2: " + bad});
    c.push_back({"tunnel generator " + v, &kTunnel, {}, "LumoPre", "HORSESHOE.LUM", line("1500.0    500.0", v + " 500.0"),
                 bad});
    c.push_back({"3D pre-processor " + v, &k3D, {"Rgruv3D"}, "Mepro3Di", "MESSAGE.TMP",
                 first_value("0.30000E+05", v), bad});
    c.push_back({"3D solver " + v, &kColumn, {"Rgruv3D", "Mepro3Di"}, "Gruv3Di", "GV3DIP.DAT",
                 first_value("0.1000000E+01", v), v});
  }
  c.push_back({"a mesh file that cannot be opened", &k3D, {}, "Rgruv3D", "BLOCK.MES", removed(), "BLOCK.MES"});
  c.push_back({"a post file that cannot be opened", &k2D, {}, "Rgruv2D", "SLOPE.POS", removed(), "SLOPE.POS"});
  c.push_back({"a solver at a full disk", &kColumn, {"Rgruv3D", "Mepro3Di"}, "Gruv3Di", "", nullptr,
               "cannot write (File too large) on unit", "ulimit -f 4; exec "});
  return c;
}

class RefusalHandOff : public JobTest {};

TEST_F(RefusalHandOff, EveryClassReachesMessageInpWhole) {
  set_manual(0);
  for (const Case& k : cases()) {
    SCOPED_TRACE(k.name);
    E2E_REQUIRE_PROGRAM(k.refuser);
    for (const fs::path& dir : {job, parent})
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != job) fs::remove_all(e.path());
    for (const char* f : k.job->files) write_parent(f, read_file(kSamples / k.job->folder / f));
    write_tfname(k.job->header);
    const fs::path user_file = parent / k.file;
    const bool in_user_folder = *k.file != '\0' && fs::exists(user_file);
    if (in_user_folder) {
      if (k.edit) write_parent(k.file, k.edit(read_parent(k.file)));
      else fs::remove(user_file);
    }
    for (const char* p : k.before) ASSERT_EQ(run(p).exit_status, 0) << p;
    if (!in_user_folder && *k.file != '\0') write_job(k.file, k.edit(read_job(k.file)));
    write_kvdata(status_file(k.refuser), "0\n");
    const RunResult r = k.shell == nullptr
                            ? run(k.refuser)
                            : run_command("/bin/sh", {"-c", std::string(k.shell) + program(k.refuser).string()});
    EXPECT_NE(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(status(status_file(k.refuser)), 1);
    std::string joined;
    int n = 0;
    for (const std::string& l : message_lines()) {
      EXPECT_EQ(l.size(), 60u);
      joined += l.substr(0, l.find_last_not_of(' ') + 1);
      ++n;
    }
    EXPECT_GE(n, 1);
    EXPECT_NE(joined.find(k.message), std::string::npos) << joined << "\n" << r.out << r.err;
  }
}

}  // namespace
}  // namespace e2e
