// Input that has no meaning, as a careless or hostile user gives it: one
// table of edits to the user's files and to the solver input, each run
// through the programs of its family until the one that must refuse it. Every
// row ends with exit status 1, status 1 in the program's status file and its
// message in MESSAGE.INP (the sanitizer build runs the same table).
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSamples = fs::path(GRUV_SOURCE_DIR) / "samples";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

// Value k (1-based, blank-separated) of line n (1-based) of TEXT set to V.
std::string set_value(const std::string& text, int n, int k, const std::string& v) {
  auto lines = lines_of(text);
  std::istringstream in(lines.at(static_cast<std::size_t>(n - 1)));
  std::vector<std::string> items;
  for (std::string item; in >> item;) items.push_back(item);
  items.at(static_cast<std::size_t>(k - 1)) = v;
  std::string l;
  for (const auto& item : items) l += " " + item;
  lines[static_cast<std::size_t>(n - 1)] = l;
  return joined(lines);
}

// Line number (1-based) of the first line of TEXT that holds MARKER.
int line_of(const std::string& text, const std::string& marker) {
  const auto lines = lines_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(marker) != std::string::npos) return static_cast<int>(i) + 1;
  ADD_FAILURE() << "no line holds '" << marker << "'";
  return 1;
}

// The families' input sets: the user's files of a sample (the file to edit
// among them) and the programs that run on them, in order.
struct Family {
  const char* folder;                    // under samples/
  std::vector<const char*> files;        // the user's files
  const char* header;                    // TFNAME.TMP
  std::vector<const char*> programs;
};
const Family k3D{"3d", {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"}, "..\\BLOCK.INP", {"Rgruv3D", "Mepro3Di", "Gruv3Di"}};

const char* status_file(const std::string& program) {
  if (program.starts_with("Rgruv")) return "RGRUV.DAT";
  if (program.starts_with("Mepro")) return "MEPRO.DAT";
  if (program.starts_with("Lumo")) return "LUMO.DAT";
  return "GRUVMS.DAT";
}

// One row: the family, the file edited (a user file, or "GV3DIP.DAT" for the
// solver input the earlier programs wrote), the edit, the program that
// refuses it and the first message line it leaves (its leading text).
struct Row {
  const char* name;
  const Family* family;
  const char* file;
  std::function<std::string(const std::string&)> edit;
  const char* refuser;
  const char* message;
};

// Edit helpers of the solver input: value k of control record n (the
// control records are the first lines, the titles lines 2 and 3).
auto record(int n, int k, const char* v) {
  return [=](const std::string& t) { return set_value(t, n, k, v); };
}
// Value k of the line `offset` lines after the one holding MARKER.
auto after(const char* marker, int offset, int k, const char* v) {
  return [=](const std::string& t) { return set_value(t, line_of(t, marker) + offset, k, v); };
}

const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      // Solver input of the 3D sample (control records as the sample writes
      // them: record 11 on line 9, 15 on 10, 17 on 11, 20 on 12 and 13).
      {"NSYM 7", &k3D, "GV3DIP.DAT", record(4, 8, "7"), "Gruv3Di", " GV3DIP.DAT: NSYM = 7 IS OUTSIDE 0 TO 2"},
      {"NSYM -1", &k3D, "GV3DIP.DAT", record(4, 8, "-1"), "Gruv3Di", " GV3DIP.DAT: NSYM = -1 IS OUTSIDE 0 TO 2"},
      {"NSYM 100000", &k3D, "GV3DIP.DAT", record(4, 8, "100000"), "Gruv3Di", " GV3DIP.DAT: NSYM = 100000 IS OUTSIDE"},
      {"NODVIS at the limit", &k3D, "GV3DIP.DAT", record(5, 8, "2147483647"), "Gruv3Di",
       " GV3DIP.DAT: NODVIS = 2147483647"},
      {"NTRUSS at the limit", &k3D, "GV3DIP.DAT", record(5, 5, "2147483647"), "Gruv3Di",
       " GV3DIP.DAT: NTRUSS = 2147483647"},
      {"NRAMP without magnitude", &k3D, "GV3DIP.DAT", record(5, 3, "-2147483648"), "Gruv3Di",
       " GV3DIP.DAT: NRAMP = -2147483648 IN CONTROL RECORD 5"},
      {"NSTEP 0", &k3D, "GV3DIP.DAT", record(9, 1, "0"), "Gruv3Di", " GV3DIP.DAT: NSTEP = 0 IS OUTSIDE 1 TO"},
      {"negative step", &k3D, "GV3DIP.DAT", record(9, 2, "-0.1"), "Gruv3Di", " THE TIME STEP DT IS NOT POSITIVE:"},
      {"NUMNP at the limit", &k3D, "GV3DIP.DAT", record(10, 1, "2147483647"), "Gruv3Di",
       " GV3DIP.DAT: NUMNP = 2147483647"},
      {"NPTEL at the limit", &k3D, "GV3DIP.DAT", record(10, 5, "2147483647"), "Gruv3Di", " THE WORK ARRAY OF"},
      {"NSKEW at the limit", &k3D, "GV3DIP.DAT", record(10, 7, "2147483647"), "Gruv3Di", " THE WORK ARRAY OF"},
      {"force count at the limit", &k3D, "GV3DIP.DAT", record(11, 1, "2147483647"), "Gruv3Di",
       " GV3DIP.DAT: RECORD COUNT = 2147483647"},
      {"force histories at the limit", &k3D, "GV3DIP.DAT", record(11, 2, "2147483647"), "Gruv3Di",
       " GV3DIP.DAT: NUMLH = 2147483647"},
      {"history points at the limit", &k3D, "GV3DIP.DAT", record(11, 3, "2147483647"), "Gruv3Di",
       " GV3DIP.DAT: NUMSP = 2147483647"},
      {"NTIME at the limit", &k3D, "GV3DIP.DAT", record(12, 1, "2147483647"), "Gruv3Di",
       " GV3DIP.DAT: NTIME = 2147483647"},
      {"output time between steps", &k3D, "GV3DIP.DAT", record(13, 1, "0.05"), "Gruv3Di",
       " OUTPUT TIME  0.50000E-01 IS MET BY NO STEP:"},
      {"negative output time", &k3D, "GV3DIP.DAT", record(13, 1, "-1.0"), "Gruv3Di",
       " OUTPUT TIME -0.10000E+01 IS MET BY NO STEP:"},
      {"output time past the run", &k3D, "GV3DIP.DAT", record(13, 2, "1e38"), "Gruv3Di",
       " OUTPUT TIME  0.10000E+39 IS MET BY NO STEP:"},
      {"kind KS 7", &k3D, "GV3DIP.DAT", after("GRUV_ELEM", 1, 3, "7"), "Gruv3Di", " GV3DIP.DAT: ELEMENT 1 OF KIND KS = 7:"},
      {"kind KS 17", &k3D, "GV3DIP.DAT", after("GRUV_ELEM", 1, 3, "17"), "Gruv3Di", " GV3DIP.DAT: ELEMENT 1 OF KIND KS = 17:"},
      {"force past REAL stresses", &k3D, "GV3DIP.DAT", after("CONCENTRATED FORCE", 1, 4, "3.4e38"), "Gruv3Di",
       " THE STATE OF ELEMENT"},
  };
  return r;
}

class HostileInput : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);
  }
  // A fresh user's folder and job folder with the family's files.
  void use(const Family& f) {
    for (const fs::path& dir : {job, parent})
      for (const auto& e : fs::directory_iterator(dir))
        if (e.path() != job) fs::remove_all(e.path());
    for (const char* name : f.files) write_parent(name, read_file(kSamples / f.folder / name));
    write_tfname(f.header);
  }
  // The programs of the family up to (not including) `stop`, each ending
  // normally.
  void run_until(const Family& f, const std::string& stop) {
    for (const char* p : f.programs) {
      if (stop == p) return;
      const RunResult r = run(p);
      ASSERT_EQ(r.exit_status, 0) << p << r.out << r.err;
    }
  }
};

TEST_F(HostileInput, EveryRowEndsWithStatusOneAndItsMessage) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    for (const char* p : row.family->programs) E2E_REQUIRE_PROGRAM(p);
    use(*row.family);
    const std::string file = row.file;
    const bool solver_input = file == "GV3DIP.DAT";
    if (!solver_input) write_parent(file, row.edit(read_file(kSamples / row.family->folder / file)));
    ASSERT_NO_FATAL_FAILURE(run_until(*row.family, row.refuser));
    if (solver_input) write_job(file, row.edit(read_job(file)));
    std::vector<std::string> refusers{row.refuser};
    // The solver input goes through the 32-bit build with subscript checks too.
    if (solver_input && built("Gruv3Dx")) refusers.push_back("Gruv3Dx");
    for (const std::string& p : refusers) {
      write_kvdata(status_file(p), "0\n");
      const RunResult r = run(p);
      EXPECT_EQ(r.exit_status, 1) << p << "\n" << r.out << r.err;
      EXPECT_EQ(r.signal, 0) << p;
      EXPECT_EQ(status(status_file(p)), 1) << p;
      const auto msg = message_lines();
      const bool found = std::any_of(msg.begin(), msg.end(), [&](const std::string& l) { return l.starts_with(row.message); });
      EXPECT_TRUE(found) << p << ": no line '" << row.message << "' in\n" << joined(msg) << r.out << r.err;
    }
  }
}

// The precision switch IOPTDB: 0 single precision, any other value double.
// A 2 in the solver input runs the trusses, beams and shells in double
// precision as a 1 does, to the same displacement print.
TEST_F(HostileInput, APrecisionSwitchAboveOneIsDoublePrecision) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  const fs::path decks = kSamples / "3d" / "decks" / "solver";
  for (auto [deck, stem] : {std::pair{"bar", "BAR"}, {"cantilever", "CANT"}, {"shell_plate", "PLATE"}}) {
    SCOPED_TRACE(deck);
    const std::string s(stem);
    const Family f{"", {}, "", {}};
    use(f);
    for (const char* ext : {".INP", ".MES", ".MAN", ".POS"}) write_parent(s + ext, read_file(decks / deck / (s + ext)));
    write_tfname("..\\" + s + ".INP");
    ASSERT_EQ(run("Rgruv3D").exit_status, 0);
    ASSERT_EQ(run("Mepro3Di").exit_status, 0);
    const std::string gv = read_job("GV3DIP.DAT");
    std::string displt[2];
    for (int k = 0; k < 2; ++k) {
      write_job("GV3DIP.DAT", set_value(gv, 1, 3, k == 0 ? "1" : "2"));
      const RunResult r = run("Gruv3Di");
      ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
      displt[k] = read_parent("DISPLT.DAT");
    }
    EXPECT_FALSE(displt[0].empty());
    EXPECT_EQ(displt[1], displt[0]);
  }
}

}  // namespace
}  // namespace e2e
