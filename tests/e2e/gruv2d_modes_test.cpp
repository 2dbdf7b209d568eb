// The truss chain of samples/2d/decks/solver/chain through tools/run-job
// (Rgruv2D, Mepro2Di, Gruv2Di with its own truss pass) as an eigen run, a
// mode superposition and the damping pre-run of a dynamic run: the mode
// lists and the damping report byte for byte against the deck's expected
// files (checked against the chain's closed forms, see its NOTE.md), the
// superposed tip against its closed form, GRUVMS.DAT 0.
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kDeck = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver/chain";

class Gruv2dModesTest : public JobTest {
 protected:
  // The chain's files into the parent folder with card 2.1's analysis code
  // and card 3.2's damping ratio RD.
  void use_chain(const std::string& code, const std::string& rd) {
    for (const auto& e : fs::directory_iterator(parent))
      if (e.is_regular_file()) fs::remove(e.path());
    for (const char* f : {"CHAIN.INP", "CHAIN.MES", "CHAIN.POS"}) write_parent(f, read_file(kDeck / f));
    std::string man = read_file(kDeck / "CHAIN.MAN");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"\n5 0 0 0 0 0 0\n", "\n" + code + " 0 0 0 0 0 0\n"},
                                   {"\n1.0 0.25 0.5 0 0 0 0 0.0 0\n", "\n1.0 0.25 0.5 0 0 0 0 " + rd + " 0\n"}}) {
      const std::size_t at = man.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      man.replace(at, from.size(), to);
    }
    write_parent("CHAIN.MAN", man);
  }
  RunResult run_job() {
    setenv("GRUV_BUILD_DIR", fs::path(GRUV_BIN_DIR).parent_path().c_str(), 1);
    return run_command(fs::path(GRUV_SOURCE_DIR) / "tools" / "run-job", {"2d", parent.string()});
  }
  // The Uy column (23-34) of node 5's records in DISPLT.DAT.
  std::vector<std::string> tip_uy() const {
    std::vector<std::string> v;
    std::string text = read_parent("DISPLT.DAT");
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      const std::string l = text.substr(at, end - at);
      if (l.size() >= 34 && l.substr(0, 10) == "         5") v.push_back(l.substr(22, 12));
    }
    return v;
  }
};

// Code 6, code 5 and the pre-run of code 3 write the same reports and the
// shapes on MDSHAPE.DAT; code 6 stops after them (no DISPLT.DAT block), code 3 cycles its ten steps. Code 5
// superposes the modes: the tip at t = 0.01 is -3.9217E-04.
TEST_F(Gruv2dModesTest, ChainRunsAsEigenRunSuperpositionAndDampingPreRun) {
  for (const char* p : {"Rgruv2D", "Mepro2Di", "Gruv2Di"}) E2E_REQUIRE_PROGRAM(p);
  struct Case {
    const char* code;
    std::size_t blocks;
  } cases[] = {{"6", 0}, {"3", 10}, {"5", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("analysis code ") + c.code);
    use_chain(c.code, "0.05");
    const RunResult r = run_job();
    ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    EXPECT_EQ(read_parent("ModeList.Dat"), read_file(kDeck / "expected" / "ModeList.Dat"));
    EXPECT_EQ(read_job("ModeList.Dat"), read_file(kDeck / "expected" / "ModeList.job.Dat"));
    EXPECT_EQ(read_parent("DAMPING.DAT"), read_file(kDeck / "expected" / "DAMPING.DAT"));
    const std::vector<std::string> tip = tip_uy();
    EXPECT_EQ(tip.size(), c.blocks);
    EXPECT_NE(read_parent("MDSHAPE.DAT").find("         5"), std::string::npos);
  }
  use_chain("5", "0.0");
  const RunResult r = run_job();
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  const std::vector<std::string> tip = tip_uy();
  ASSERT_EQ(tip.size(), 10u);
  EXPECT_EQ(tip.back(), "-0.39217E-03");
}

}  // namespace
}  // namespace e2e
