// The 3D solver as a process after the checker and the pre-processor: the
// solver input of each sample is read to its end record, the scratch files
// carry the node and direction of every load record, the bandwidth and the
// skyline length match a profile worked out here from GV3DIP.DAT. The
// 64-bit build runs the brick samples to their end; the 32-bit builds have
// no analysis and end with status 1 after reading the same files (as does a
// material class without its routine, refused before the analysis).
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kSample = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d";
const fs::path kDecks = kSample / "decks" / "prep";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::vector<long> numbers(const std::string& line) {
  std::vector<long> v;
  std::istringstream in(line);
  for (std::string item; in >> item;) v.push_back(std::strtol(item.c_str(), nullptr, 10));
  return v;
}

// The integer after `label` in `text` (-1 when absent).
long value_after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::strtol(text.c_str() + at + label.size(), nullptr, 10);
}

// The solver input with its first `ncont` continuum elements made dry (KF 1,
// the fourth word): the frame deck's sets carry no pore-fluid moduli, which
// the solver refuses for elements with pore fluid (KF 0). `stride` 2 skips
// the mid-side node records.
std::string dry_elements(std::vector<std::string> f, int ncont, int stride = 1) {
  auto e = std::find(f.begin(), f.end(), "GRUV_ELEM") + 1;
  for (int k = 0; k < ncont; ++k, e += stride)
    if (e->substr(18, 5) == "    0") e->replace(18, 5, "    1");
  std::string text;
  for (const auto& l : f) text += l + "\n";
  return text;
}

// Equations and profile of a solver input whose elements are continuum
// elements (with a record of 12 mid-side nodes after each when `midside`):
// equation numbers counted over the node records' zero codes, heights from
// the element nodes' codes 1 to 6.
struct Profile {
  long neq = 0, nad = 0, mband = 0;
};
Profile continuum_profile(const std::vector<std::string>& f, int numnp, int ncont, bool midside = false) {
  std::size_t i = std::find(f.begin(), f.end(), "GRUV_NODE") - f.begin() + 1;
  std::vector<std::array<long, 12>> eq(static_cast<std::size_t>(numnp) + 1);
  std::vector<std::array<long, 12>> codes(eq.size());
  for (int k = 0; k < numnp; ++k) {
    const auto v = numbers(f[i++]);
    for (int c = 0; c < 12; ++c) codes[static_cast<std::size_t>(v[0])][static_cast<std::size_t>(c)] = v[static_cast<std::size_t>(1 + c)];
  }
  long n = 0;
  for (int node = 1; node <= numnp; ++node)
    for (int c = 0; c < 12; ++c) eq[static_cast<std::size_t>(node)][static_cast<std::size_t>(c)] = codes[static_cast<std::size_t>(node)][static_cast<std::size_t>(c)] == 0 ? ++n : 0;
  Profile p;
  p.neq = n;
  std::vector<long> height(static_cast<std::size_t>(n) + 1, 0);
  if (n >= 1) height[1] = 1;
  i = std::find(f.begin() + static_cast<long>(i), f.end(), "GRUV_ELEM") - f.begin() + 1;
  long spread = 0;
  for (int e = 0; e < ncont; ++e) {
    const auto v = numbers(f[i++]);
    std::vector<long> nodes(v.begin() + 7, v.begin() + 15);
    if (midside) {
      const auto m = numbers(f[i++]);
      nodes.insert(nodes.end(), m.begin(), m.end());
    }
    if (v[0] < 1) continue;
    std::vector<long> words;
    for (long node : nodes)
      if (node > 0)
        for (int c = 0; c < 6; ++c)
          if (long q = eq[static_cast<std::size_t>(node)][static_cast<std::size_t>(c)]; q > 0) words.push_back(q);
    for (long a : words)
      for (long b : words) {
        spread = std::max(spread, std::labs(a - b));
        const long hi = std::max(a, b);
        height[static_cast<std::size_t>(hi)] = std::max(height[static_cast<std::size_t>(hi)], std::labs(a - b));
      }
  }
  long maxa = 1;
  for (long k = 2; k <= n; ++k) maxa += height[static_cast<std::size_t>(k)] + 1;
  p.nad = n >= 2 ? maxa : 1;
  p.mband = spread + 1;
  return p;
}

class SolverJobTest : public JobTest {
 protected:
  // The node and direction of every record of a titled block of GV3DIP.DAT,
  // as the scratch file of the block holds them.
  std::string spooled(const std::vector<std::string>& f, const std::string& title, int count) {
    auto at = std::find_if(f.begin(), f.end(), [&](const std::string& l) { return l.find(title) != std::string::npos; });
    std::string s;
    for (int k = 1; k <= count; ++k) {
      const auto v = numbers(*(at + k));
      std::ostringstream o;
      o << " " << std::string(11 - std::to_string(v[0]).size(), ' ') << v[0] << std::string(12 - std::to_string(v[1]).size(), ' ')
        << v[1] << "\n";
      s += o.str();
    }
    return s;
  }
  void tracing_on() { write_kvdata("DEBUG/Gruv_3D.dat", "1 1000 1 0 -1 100 1\n"); }
};

TEST_F(SolverJobTest, SampleBlockIsReadToItsEndRecordByEveryBuild) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"}) write_parent(f, read_file(kSample / f));
  write_tfname("..\\BLOCK.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const auto gv = lines_of(read_job("GV3DIP.DAT"));
  const Profile want = continuum_profile(gv, 27, 8);
  tracing_on();
  std::string displt;  // the 64-bit build's displacement print
  for (const char* program : {"Gruv3Di", "Gruv3Dx", "Gruv3Dw", "Gruv3DL"}) {
    SCOPED_TRACE(program);
    if (!built(program)) continue;
    const RunResult r = run(program);
    // Every set of the sample has its routine; the run reads the file to its
    // end record and runs the analysis to its end with the print at its
    // output time 1.0. The 32-bit builds run the same analysis: their
    // displacement print is the 64-bit build's, byte for byte.
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
    EXPECT_EQ(status("GRUVMS.DAT"), 0);
    const std::string d = read_parent("DISPLT.DAT");
    EXPECT_NE(d.find("AT TIME =  0.10000E+01"), std::string::npos);
    if (std::string(program) == "Gruv3Di") displt = d;
    else EXPECT_EQ(d, displt);
    EXPECT_EQ(value_after(r.out, " MBAND        ="), want.mband);
    EXPECT_EQ(read_job("F891.TMP"), spooled(gv, "CONCENTRATED FORCE", 1));
    EXPECT_EQ(fs::file_size(job / "F3.TMP"), 8u * 984u);
    if (std::string(program) == "Gruv3Di") {
      // The listing of the 64-bit build holds the partition record.
      const std::string deb = read_job("Gruv_3D.deb");
      EXPECT_EQ(value_after(deb, " NEQ       ="), want.neq);
      EXPECT_EQ(value_after(deb, " NAD       ="), want.nad);
    }
  }
}

TEST_F(SolverJobTest, QuadraticBlockIsReadWithItsMidsideNodes) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  for (const char* f : {"BLOCK.INP", "BLOCK.MES", "BLOCK.POS"}) write_parent(f, read_file(kSample / f));
  // Card 2.1, fourth value: quadratic elements.
  std::string man = read_file(kSample / "BLOCK.MAN");
  const std::string card21 = "switches\n1 0 0 0\n";
  ASSERT_NE(man.find(card21), std::string::npos);
  man.replace(man.find(card21), card21.size(), "switches\n1 0 0 1\n");
  write_parent("BLOCK.MAN", man);
  write_tfname("..\\BLOCK.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const auto gv = lines_of(read_job("GV3DIP.DAT"));
  long numnp = 0;  // node records: 16 values each after GRUV_NODE
  for (auto it = std::find(gv.begin(), gv.end(), "GRUV_NODE") + 1; it != gv.end() && numbers(*it).size() == 16; ++it) ++numnp;
  ASSERT_GT(numnp, 27);  // mid-side nodes were generated
  const Profile want = continuum_profile(gv, static_cast<int>(numnp), 8, true);
  tracing_on();
  const RunResult r = run("Gruv3Di");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;  // the 20-node bricks run to the end
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  EXPECT_EQ(value_after(r.out, " MBAND        ="), want.mband);
  const std::string deb = read_job("Gruv_3D.deb");
  EXPECT_EQ(value_after(deb, " NEQ       ="), want.neq);
  EXPECT_EQ(value_after(deb, " NAD       ="), want.nad);
  EXPECT_EQ(fs::file_size(job / "F3.TMP"), 8u * 984u);
}

TEST_F(SolverJobTest, FrameDeckWithBeamsAndTrussesIsReadToItsEndRecord) {
  for (const char* p : {"Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  write_job("MESSAGE.TMP", read_file(kDecks / "frame" / "MESSAGE.TMP"));
  write_job("KEYDIM.TMP", read_file(kDecks / "frame" / "KEYDIM.TMP"));
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  // The deck's second solid names transmitting face 7 (faces are 1 to 6; the
  // checker passes no other): the solver refuses it where it reads it.
  RunResult r = run("Gruv3Di");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(message_lines().at(0), " GV3DIP.DAT: TRANSMITTING FACE = 7 IS OUTSIDE 0 TO 6        ");
  auto gv = lines_of(read_job("GV3DIP.DAT"));
  auto second = std::find(gv.begin(), gv.end(), "GRUV_ELEM") + 2;
  ASSERT_EQ(second->substr(90, 5), "    7");
  // A face in range passes the element records (the dashpots are built).
  second->replace(90, 5, "    3");
  write_job("GV3DIP.DAT", dry_elements(gv, 0));
  r = run("Gruv3Di");
  EXPECT_EQ(r.exit_status, 1);
  auto msg = message_lines();
  ASSERT_GE(msg.size(), 1u);
  EXPECT_EQ(msg[0].find(" GV3DIP.DAT: THE CONTINUUM ELEMENT RECORDS"), std::string::npos) << msg[0];
  second->replace(90, 5, "    0");
  write_job("GV3DIP.DAT", dry_elements(gv, 2));
  r = run("Gruv3Di");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  msg = message_lines();
  // Read to its end record, the run reaches the analysis procedure and the
  // eigen pass of its damping pre-run. In cycle 1 only the beam is active
  // (the solids and trusses are born later) and it joins the two tied nodes,
  // so three equations carry mass: fewer than the four iteration vectors of
  // two modes, which the subspace iteration refuses.
  ASSERT_GE(msg.size(), 5u);
  EXPECT_EQ(msg[3], " STOP, NC IS LARGER THAN THE NUMBER OF MASS DEGREES OF      ");
  EXPECT_EQ(msg[4], " FREEDOM                                                    ");
  EXPECT_EQ(read_job("CYCLE.DAT"), "  STEP NO          TIME\n        1   0.1000000E+00\n");
  EXPECT_EQ(read_job("F892.TMP"), spooled(gv, "SPECIFIED DISPLACEMENT", 1));
  EXPECT_EQ(read_job("F893.TMP"), spooled(gv, "SPECIFIED VELOCITY", 1));
  EXPECT_EQ(read_job("F894.TMP"), spooled(gv, "TRANSMITTING BOUNDARY", 1));
  // The tied pair follows the node records and the one code-change record.
  const auto pair = numbers(*(std::find(gv.begin(), gv.end(), "GRUV_NODE") + 12 + 3));
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(read_job("F886.TMP"), " " + std::string(11 - std::to_string(pair[0]).size(), ' ') + std::to_string(pair[0]) +
                                      std::string(12 - std::to_string(pair[1]).size(), ' ') + std::to_string(pair[1]) + "\n");
  EXPECT_EQ(fs::file_size(job / "F3.TMP"), 5u * 984u);  // 2 solids, a beam, two trusses
}

// The deck's sets carry numbering values: the first that its model refuses
// where it is read is set 7, a class-5 set with Poisson ratio 0.73.
TEST_F(SolverJobTest, MaterialsDeckStopsAtItsFirstUnusableSet) {
  for (const char* p : {"Rgruv3D", "Mepro3Di", "Gruv3Di"}) E2E_REQUIRE_PROGRAM(p);
  set_manual(0);
  const fs::path m = kDecks / "materials";
  for (const char* f : {"MATS.INP", "MATS.MES", "MATS.MAN", "MATS.POS"}) write_parent(f, read_file(m / f));
  write_tfname("..\\MATS.INP");
  ASSERT_EQ(run("Rgruv3D").exit_status, 0);
  ASSERT_EQ(run("Mepro3Di").exit_status, 0);
  const RunResult r = run("Gruv3Di");
  EXPECT_EQ(r.exit_status, 1) << r.out << r.err;
  const auto msg = message_lines();
  ASSERT_FALSE(msg.empty());
  EXPECT_NE(msg[0].find(" Material set    7, class 5: word  40 (ANU) invalid"), std::string::npos) << msg[0] << msg[0];
  EXPECT_EQ(fs::file_size(job / "F3.TMP"), 27u * 984u);
}

}  // namespace
}  // namespace e2e
