// Every PX deck run as the front end runs it: RgruvPX, then MeproPXi, on the
// user's files. The decks are found by walking samples/px (the sample itself
// and every folder below samples/px/decks with a header file or an expected
// folder), so a deck added later is run without touching this test. Each deck
// runs in its own temporary copy of the samples/px tree (a deck's header may
// name the model's files folders above it, and the checker may rewrite the
// user's files); every file of the deck's expected folder is then compared
// byte for byte: DefaultXY.Pos, Plot2d.dat and the user's own files (which a
// generating deck rewrites) in the user's folder, the others in the job folder. The end statuses
// are 0, or those of the deck's expected RGRUV.DAT and MEPRO.DAT (a deck
// that expects a refusal or a mesh-only run holds them); MeproPXi runs only
// after a checker status 0. A deck whose header is LUMO.INP or LUMOPLUS.INP
// runs as the tunnel product of that name (codes 7 and 8).
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kPx = fs::path(GRUV_SOURCE_DIR) / "samples" / "px";

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Files the programs write into the user's folder (..\ in the job folder).
bool written_to_user_folder(const std::string& name) {
  const std::string n = upper(name);
  return n == "DEFAULTXY.POS" || n == "PLOT2D.DAT";
}

// The first record of a file that is not a comment ('*' in column 1).
std::string first_card(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.empty() || l[0] != '*') return l;
  }
  return {};
}

// The header files of a folder, as tools/run-job finds them.
std::vector<std::string> headers_in(const fs::path& folder) {
  std::vector<std::string> h;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file() && first_card(e.path()).starts_with("MESH FILE NAME"))
      h.push_back(e.path().filename().string());
  std::sort(h.begin(), h.end());
  return h;
}

bool is_deck(const fs::path& folder) {
  return fs::is_directory(folder / "expected") || !headers_in(folder).empty();
}

// The deck folders relative to samples/px ("" for the sample itself).
std::vector<fs::path> deck_folders() {
  std::vector<fs::path> decks{""};
  if (!fs::is_directory(kPx / "decks")) return decks;
  for (auto it = fs::recursive_directory_iterator(kPx / "decks"); it != fs::recursive_directory_iterator(); ++it) {
    if (!it->is_directory()) continue;
    const std::string name = it->path().filename().string();
    if (name == "expected" || name == "job") {
      it.disable_recursion_pending();
      continue;
    }
    if (is_deck(it->path())) decks.push_back(fs::relative(it->path(), kPx));
  }
  std::sort(decks.begin(), decks.end());
  return decks;
}

// samples/px copied to `to`, without job folders and without the programs'
// outputs in the user's folders (a stale copy must not pass for a result).
void copy_tree(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    if (e.is_directory()) {
      if (name != "job") copy_tree(e.path(), to / name);
    } else if (!written_to_user_folder(name)) {
      fs::copy_file(e.path(), to / name);
    }
  }
}

// Where two texts first differ, for a short failure message.
std::string first_difference(const std::string& got, const std::string& want) {
  std::istringstream g(got), w(want);
  std::string lg, lw;
  for (int n = 1;; ++n) {
    const bool more_g = static_cast<bool>(std::getline(g, lg));
    const bool more_w = static_cast<bool>(std::getline(w, lw));
    if (!more_g && !more_w) return "the line ends differ";
    if (!more_g || !more_w || lg != lw)
      return "record " + std::to_string(n) + ":\n  got  [" + (more_g ? lg : "<end>") + "]\n  want [" +
             (more_w ? lw : "<end>") + "]";
  }
}

class PxChainTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    write_kvdata("PROGRAM.DAT", "           1\n");
    set_manual(0);
  }

  // The status a deck expects from the file `name` of its expected folder.
  static int expected_status(const fs::path& expected, const std::string& name) {
    if (!fs::exists(expected / name)) return 0;
    std::istringstream in(read_file(expected / name));
    int v = -1;
    in >> v;
    return v;
  }

  void expect_run(const std::string& program, int want) {
    SCOPED_TRACE(program);
    const RunResult r = run(program);
    EXPECT_FALSE(r.timed_out);
    if (want == 0) EXPECT_EQ(r.exit_status, 0) << r.out << r.err << read_job("MESSAGE.INP");
    else EXPECT_NE(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status(program == "RgruvPX" ? "RGRUV.DAT" : "MEPRO.DAT"), want) << r.out << r.err;
  }

  // One deck from its user's files in a fresh copy of the tree under `base`.
  void run_deck(const fs::path& rel, const fs::path& base) {
    const fs::path src = kPx / rel;
    const std::vector<std::string> h = headers_in(src);
    ASSERT_EQ(h.size(), 1u) << "a deck holds one header file (first record \"MESH FILE NAME\"): "
                            << ::testing::PrintToString(h);
    const fs::path expected = src / "expected";
    ASSERT_TRUE(fs::is_directory(expected)) << "a deck holds an expected folder";

    copy_tree(kPx, base);
    const fs::path user = base / rel;
    job = user / "job";
    fs::create_directories(job);
    // The tunnel products' fixed header names choose their product code
    // (..\LUMO.INP 7, ..\LUMOPLUS.INP 8); any other name is a code 1 deck.
    const std::string header = upper(h[0]);
    const int code = header == "LUMO.INP" ? 7 : header == "LUMOPLUS.INP" ? 8 : 1;
    write_kvdata("PROGRAM.DAT", "           " + std::to_string(code) + "\n");
    if (code == 1) write_tfname("..\\" + h[0]);
    for (const char* s : {"RGRUV.DAT", "MEPRO.DAT"}) fs::remove(kvdata / s);

    const int rgruv = expected_status(expected, "RGRUV.DAT");
    const int mepro = expected_status(expected, "MEPRO.DAT");
    expect_run("RgruvPX", rgruv);
    if (rgruv == 0) expect_run("MeproPXi", mepro);

    for (const auto& e : fs::directory_iterator(expected)) {
      const std::string name = e.path().filename().string();
      if (!e.is_regular_file() || e.path().extension() == ".md" || name == "RGRUV.DAT" || name == "MEPRO.DAT")
        continue;
      // The user's own files (rewritten by a generating deck) and the files
      // written to ..\ are compared in the user's folder, the rest in the job.
      const bool in_user = written_to_user_folder(name) || fs::exists(src / name);
      const fs::path got = (in_user ? user : job) / name;
      if (!fs::exists(got)) {
        ADD_FAILURE() << name << " was not written (" << got << ")";
        continue;
      }
      const std::string text = read_file(got), want = read_file(e.path());
      EXPECT_TRUE(text == want) << name << " differs from " << e.path() << ", " << first_difference(text, want);
    }
  }
};

// The walk finds the sample and the decks of samples/px/decks (a walk that
// finds nothing would let the chain test pass on nothing).
TEST_F(PxChainTest, FindsTheSampleAndItsDecks) {
  std::vector<std::string> names;
  for (const fs::path& d : deck_folders()) names.push_back(d.generic_string());
  for (const char* want : {"", "decks/post"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end())
        << "samples/px/" << want << " among " << ::testing::PrintToString(names);
}

TEST_F(PxChainTest, EveryDeckRunsFromTheUsersFiles) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  int n = 0;
  for (const fs::path& rel : deck_folders()) {
    SCOPED_TRACE("deck samples/px/" + rel.generic_string());
    run_deck(rel, parent / ("copy" + std::to_string(++n)) / "px");
  }
}

}  // namespace
}  // namespace e2e
