// Values that the 3D pre-processor Mepro3Di derives rather than copies,
// checked against evaluations written here from the rules and closed forms:
// the derived control words, base accelerations integrated into velocities,
// surface tractions expanded from material and element records, beam and
// truss section words, and the node renumbering (the renumbered mesh must be
// the same mesh). GV3DIP.DAT is parsed the way the solver reads it.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/platform/platform.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

const fs::path kFrame = fs::path(GRUV_SOURCE_DIR) / "samples" / "3d" / "decks" / "prep" / "frame";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

std::vector<double> numbers(const std::string& line) {
  std::string s = line;
  std::replace(s.begin(), s.end(), ',', ' ');
  std::istringstream in(s);
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

int I(double x) { return static_cast<int>(std::lround(x)); }

// The frame deck with records replaced: {record number (1-based), new text};
// the text may hold several records ("\n") or none ("" removes the record);
// a later edit of the same record wins.
std::string frame_with(const std::vector<std::pair<int, std::string>>& edits) {
  auto lines = lines_of(JobTest::read_file(kFrame / "MESSAGE.TMP"));
  std::map<int, std::string> by;
  for (const auto& [n, t] : edits) by[n] = t;
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto e = by.find(static_cast<int>(i + 1));
    if (e == by.end()) out += lines[i] + "\n";
    else if (!e->second.empty()) out += e->second + "\n";
  }
  return out;
}

// GV3DIP.DAT as the solver reads it (no time-step or range tables, no
// mid-side nodes), with the values kept for the checks.
struct Gv3d {
  std::map<std::string, std::vector<double>> ctl;  // control records "1" .. "22", "9", "10", "10a"
  struct Node {
    int n;
    std::array<int, 12> code;
    double x, y, z;
  };
  std::vector<Node> nodes;
  int nchg = 0;
  std::vector<std::vector<int>> changes;
  std::vector<std::pair<int, int>> pairs;
  std::vector<std::vector<double>> tractions;
  std::vector<std::vector<double>> cont;                      // E2, 19 values
  std::vector<std::pair<std::vector<double>, std::vector<double>>> beams;  // E4, E5
  struct Truss {
    std::vector<double> e7, e8, e9, e10;
    std::vector<int> pi, pj;  // parent records, 21 values each (active trusses)
  };
  std::vector<Truss> trusses;
  std::vector<int> jnte;  // NEWNUM by old number (empty when IRENUM is 0)
  struct Block {
    std::vector<std::vector<double>> records;
    std::vector<std::vector<double>> times, values;  // per history (times empty when absent)
    std::vector<std::vector<double>> analytic;       // per history, kind and five parameters
  };
  std::map<std::string, Block> blocks;

  int w(const std::string& rec, std::size_t k) const { return I(ctl.at(rec).at(k)); }
  // NEWNUM(n): the number node n carries in the file.
  int renum(int n) const { return n == 0 || jnte.empty() ? n : jnte.at(static_cast<std::size_t>(n - 1)); }
};

class Reader {
 public:
  explicit Reader(const std::string& text) : lines_(lines_of(text)) {}
  std::vector<double> values(std::size_t n) {
    std::vector<double> v;
    while (v.size() < n) {
      for (double x : numbers(next())) {
        if (v.size() < n) v.push_back(x);
      }
    }
    return v;
  }
  std::vector<int> ints(std::size_t n) {
    std::vector<int> v;
    for (double x : values(n)) v.push_back(I(x));
    return v;
  }
  std::string next() {
    if (pos_ >= lines_.size()) throw std::runtime_error("read past the end of GV3DIP.DAT");
    return lines_[pos_++];
  }
  const std::string& peek() const { return lines_.at(pos_); }
  bool at_end() const { return pos_ == lines_.size(); }

 private:
  std::vector<std::string> lines_;
  std::size_t pos_ = 0;
};

Gv3d parse(const std::string& text) {
  Gv3d g;
  Reader r(text);
  auto& c = g.ctl;
  c["1"] = r.values(4);
  r.next(), r.next();
  c["4"] = r.values(9), c["5"] = r.values(8), c["6"] = r.values(8), c["7"] = r.values(6), c["8"] = r.values(5);
  if (g.w("5", 2) != 0) {
    c["9"] = r.values(7);
    for (std::size_t k = 4; k < 7; ++k)
      if (c["9"][k] >= 1) c["9" + std::string(1, static_cast<char>('a' + k - 4))] = r.values(6);
  }
  if (g.w("5", 5) >= 1) c["10"] = r.values(4), c["10a"] = r.values(9);
  c["11"] = r.values(9);
  if (g.w("6", 2) != 0 || g.w("6", 3) != 0 || g.w("6", 4) != 0)
    throw std::runtime_error("time-step and range tables are not parsed here");
  c["15"] = r.values(9);
  const char* count_rec[] = {"16", "17", "18", "19"};
  const std::size_t count_len[] = {5, 8, 8, 8};
  for (int k = 0; k < 4; ++k)
    if (g.w("7", static_cast<std::size_t>(k)) >= 1) c[count_rec[k]] = r.values(count_len[k]);
  c["20"] = r.values(1);
  if (g.w("20", 0) >= 1) c["20a"] = r.values(static_cast<std::size_t>(g.w("20", 0)));
  c["21"] = r.values(3);
  if (g.w("21", 0) >= 1) c["21a"] = r.values(static_cast<std::size_t>(g.w("21", 0)));
  if (g.w("21", 1) >= 1) c["21b"] = r.values(static_cast<std::size_t>(g.w("21", 1)));
  c["22"] = r.values(9);

  if (r.next() != "GRUV_NODE") throw std::runtime_error("no GRUV_NODE line");
  const int numnp = g.w("15", 0), ncont = g.w("15", 1), npair = g.w("15", 8);
  const int nbeam = g.w("6", 0), ntruss = g.w("5", 4), numest = g.w("6", 5), nact = g.w("5", 3);
  for (int n = 0; n < numnp; ++n) {
    const auto v = r.values(16);
    Gv3d::Node node{I(v[0]), {}, v[13], v[14], v[15]};
    for (int k = 0; k < 12; ++k) node.code[static_cast<std::size_t>(k)] = I(v[static_cast<std::size_t>(k + 1)]);
    g.nodes.push_back(node);
  }
  g.nchg = r.ints(2)[0];
  for (int i = 0; i < g.nchg; ++i) g.changes.push_back(r.ints(13));
  for (int i = 0; i < npair; ++i) {
    const auto p = r.ints(2);
    g.pairs.emplace_back(p[0], p[1]);
  }
  for (int i = 0; i < numest; ++i) g.tractions.push_back(r.values(8));
  if (ncont >= 1 && r.next() != "GRUV_ELEM") throw std::runtime_error("no GRUV_ELEM line");
  for (int e = 0; e < ncont; ++e) g.cont.push_back(r.values(19));
  for (int e = 0; e < nbeam; ++e) {
    auto e4 = r.values(12);
    g.beams.emplace_back(e4, r.values(6));
  }
  if (ntruss >= 1 && r.next() != "GRUV_ELEM") throw std::runtime_error("no second GRUV_ELEM line");
  for (int e = 0; e < ntruss; ++e) {
    Gv3d::Truss t;
    t.e7 = r.values(6), t.e8 = r.values(6), t.e9 = r.values(5), t.e10 = r.values(6);
    if (t.e7[0] >= 1) t.pi = r.ints(21), t.pj = r.ints(21);
    g.trusses.push_back(t);
  }
  for (int i = 0; i < nact; ++i) r.values(3);
  while (!r.at_end() && (r.peek().rfind(" MATERIAL NO", 0) == 0 || r.peek().size() == 126)) r.next();
  const int inistr = g.w("4", 3);
  if (inistr == 1 || inistr == 2)
    for (int e = 0; e < ncont; ++e) r.values(3);
  if (inistr == 1 || inistr >= 3)
    for (int e = 0; e < ncont; ++e) r.values(1);
  if (g.w("5", 6) == 1) {
    if (r.next() != "GRUV_JNTE") throw std::runtime_error("no GRUV_JNTE line");
    g.jnte = r.ints(static_cast<std::size_t>(numnp));
  }
  // The load blocks: title, records, histories as the count records describe them.
  struct Kind {
    const char* title;
    int count;
    std::size_t per;
    const char* counts;
  };
  const Kind kinds[] = {{"SPECIFIED DISPLACEMENT", g.w("7", 0), 4, "16"},
                        {"CONCENTRATED FORCE", g.w("7", 1), 4, "17"},
                        {"SPECIFIED VELOCITY", g.w("7", 2), 4, "18"},
                        {"INITIAL VELOCITY", g.w("5", 0), 3, nullptr},
                        {"SPECIFIED BASE ACCELERATION", g.w("7", 3), 3, "19"},
                        {"TRANSMITTING BOUNDARY", g.w("5", 7), 3, nullptr}};
  for (const auto& k : kinds) {
    if (k.count < 1) continue;
    const std::string title = r.next();
    if (title.find(k.title) == std::string::npos) throw std::runtime_error("block title " + title);
    auto& b = g.blocks[k.title];
    for (int i = 0; i < k.count; ++i) b.records.push_back(r.values(k.per));
    if (k.counts == nullptr) continue;
    const auto& h = c.at(k.counts);
    const bool disp = h.size() == 5;
    const int numlh = I(h[1]), numsp = I(h[2]), itlist = disp ? 1 : I(h[3]), ifunc = disp ? 0 : I(h[5]);
    for (int l = 1; l <= numlh; ++l) {
      if (ifunc != 0) {
        b.analytic.push_back(r.values(6));
      } else {
        const bool times = disp || (itlist == 1 && l == 1) || itlist == 2;
        b.times.push_back(times ? r.values(static_cast<std::size_t>(numsp)) : std::vector<double>{});
        b.values.push_back(r.values(static_cast<std::size_t>(numsp)));
      }
      const std::string end = r.next();
      if (end.find("END OF LOAD NO :") == std::string::npos || numbers(end.substr(end.find(':') + 1)) != std::vector<double>{double(l)})
        throw std::runtime_error("history end line " + end);
    }
  }
  if (r.ints(1)[0] != 0 || !r.at_end()) throw std::runtime_error("no end record at the end");
  return g;
}

// An E12.5 or E14.7 print of x: within half a unit of the last digit.
void expect_printed(double got, double want, int digits, const std::string& what) {
  const double scale = want == 0 ? 1e-30 : std::pow(10.0, std::floor(std::log10(std::abs(want))) + 1);
  EXPECT_NEAR(got, want, 0.5 * scale * std::pow(10.0, -digits) * 1.0001 + 1e-30) << what;
}

class Mepro3dNumericsTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);
  }
  // Runs the pre-processor on a deck; KEYDIM.TMP sized generously (it only sizes arrays).
  Gv3d run_deck(const std::string& message, const std::string& keydim =
                    "0 0\n60 12 2 3\n2 1 20\n4 4 4 2 4\n10 10 10 10\n2 2\n4 4 4\n") {
    write_job("MESSAGE.TMP", message);
    write_job("KEYDIM.TMP", keydim);
    EXPECT_TRUE(built("Mepro3Di"));
    const RunResult r = run("Mepro3Di");
    EXPECT_EQ(status("MEPRO.DAT"), 0);
    if (r.exit_status != 0) {
      ADD_FAILURE() << "exit status " << r.exit_status << "\n" << r.out << r.err;
      return {};
    }
    try {
      return parse(read_job("GV3DIP.DAT"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << "\n" << read_job("GV3DIP.DAT");
      return {};
    }
  }
};

// ---------------------------------------------------------------------------
// Derived control words, from the card values of each case.

struct ControlCase {
  const char* name;
  int ioptdb, symopt;        // card 1.1 values 3 and 4
  int ianal, nlnr, idens;    // card 2.1 values 1 to 3
  int stage;                 // card 3.3.2-1 value 1
  int iactw_card;            // card 5.2 value 2
  int ieval3, ieval;         // cards 5.6.1 and 5.6.3
  bool activity;             // card group 8 with its three entries, else none
  const char* materials;     // card 5.3.1 and the sets; nullptr keeps the frame's one set
  int nmatd;                 // the highest set number the cards name
};

std::string control_deck(const ControlCase& c) {
  char r1[64], r4[64], r8[64];
  std::snprintf(r1, sizeof r1, "%5d %5d %5d %5d", 0, 0, c.ioptdb, c.symopt);
  std::snprintf(r4, sizeof r4, "%5d %5d %5d     0     0     0     0", c.ianal, c.nlnr, c.idens);
  std::snprintf(r8, sizeof r8, "%5d  0.20000E+00", c.stage);
  const std::string frame = JobTest::read_file(kFrame / "MESSAGE.TMP");
  const auto fl = lines_of(frame);
  std::vector<std::pair<int, std::string>> e = {{1, r1}, {4, r4}, {8, r8}};
  if (c.ianal < 3) e.push_back({6, ""});
  if (c.ianal == 4) e.push_back({7, ""}), e.push_back({8, ""}), e.push_back({9, ""});
  e.push_back({29, "    0 " + std::to_string(c.iactw_card) + "     0"});
  if (c.materials != nullptr) {
    e.push_back({30, c.materials});
    for (int l = 31; l <= 37; ++l) e.push_back({l, ""});
  }
  e.push_back({41, std::to_string(c.ieval3) + (c.ieval3 >= 1 ? "\n" + fl[41] + "\n" + fl[42] : "")});
  e.push_back({42, ""}), e.push_back({43, ""});
  e.push_back({44, std::to_string(c.ieval) + (c.ieval >= 1 ? "\n" + fl[44] : "")});
  e.push_back({45, ""});
  if (c.nlnr < 1 && c.idens < 1) e.push_back({59, ""});
  if (!c.activity) e.push_back({63, "    0     0     0     0"}), e.push_back({64, ""}), e.push_back({65, ""});
  return frame_with(e);
}

TEST_F(Mepro3dNumericsTest, DerivedControlWordsFollowTheirRules) {
  const std::string set1 = "    1     0\nONLY SET\n" + lines_of(read_file(kFrame / "MESSAGE.TMP"))[32] + "\n" +
                           lines_of(read_file(kFrame / "MESSAGE.TMP"))[33] + "\n" +
                           lines_of(read_file(kFrame / "MESSAGE.TMP"))[34] + "\n" +
                           lines_of(read_file(kFrame / "MESSAGE.TMP"))[35] + "\n" +
                           lines_of(read_file(kFrame / "MESSAGE.TMP"))[36];
  const std::string copy5 = "    2\n" + set1 + "\n    5     1";           // sets 1 and 5: NMATD 5
  const std::string copy22 = "    3\n" + set1 + "\n    2     1\n    2     1";  // highest 2 below NTNC 3
  const std::vector<ControlCase> cases = {
      {"frame deck", 0, 0, 3, 1, 0, 4, 0, 1, 1, true, nullptr, 1},
      {"double precision, symmetry 2, density only", 2, 2, 3, 0, 1, 3, 3, 1, 0, false, copy5.c_str(), 5},
      {"linear, code 2, symmetry 5", 0, 5, 2, 0, 0, 3, 0, 0, 1, false, copy22.c_str(), 3},
      {"analysis code 4", 1, 1, 4, 1, 1, 3, 0, 2, 1, true, nullptr, 1},
      {"linear with activity, symmetry 3", 0, 3, 3, 0, 0, 4, 0, 0, 0, true, nullptr, 1},
      {"linear, stage code 3, symmetry 1", 0, 1, 3, 0, 0, 3, 1, 1, 1, false, nullptr, 1},
      {"linear, stage code 4", 0, 0, 3, 0, 0, 4, 0, 1, 2, false, nullptr, 1},
  };
  const auto frame = lines_of(read_file(kFrame / "MESSAGE.TMP"));
  const int nstep = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Gv3d g = run_deck(control_deck(c));
    if (g.ctl.empty()) continue;
    // Record 1: the precision word clipped to 1, then as given.
    EXPECT_EQ(g.w("1", 2), c.ioptdb >= 1 ? 1 : c.ioptdb);
    EXPECT_EQ(g.w("1", 3), c.ioptdb);
    // Record 4.
    const int s = c.symopt >= 3 ? 0 : c.symopt;
    const int nsym = c.ianal == 4 ? 2 : (s != 0 ? s - 1 : 0);  // the frame's set asks for no non-symmetric matrix
    const int inistr = c.ieval3 == 1 ? (c.ieval == 1 ? 1 : c.ieval == 0 ? 2 : 0) : (c.ieval3 == 0 && c.ieval == 1 ? 3 : 0);
    const std::vector<int> r4 = {1, 3, c.ianal == 4 ? 3 : c.ianal, inistr, 0, c.nlnr, 1, nsym, c.idens};
    for (std::size_t k = 0; k < r4.size(); ++k) EXPECT_EQ(g.w("4", k), r4[k]) << "record 4 word " << k + 1;
    // Record 5: IACTW, NACT, NSWCL.
    const int nact = c.activity ? 3 : 0;
    EXPECT_EQ(g.w("5", 1), c.iactw_card == 0 ? 1 : 0);
    EXPECT_EQ(g.w("5", 3), nact);
    EXPECT_EQ(g.w("5", 5), c.ianal == 4 ? 0 : 5);
    // Re-formation intervals (records 10 and 11).
    const int r = (nact != 0 || c.nlnr != 0 || c.idens != 0) ? 1 : nstep + 1;
    EXPECT_EQ(g.w("11", 2), nsym == 2 ? 1 : r) << "IREFRM";
    if (c.ianal == 4) {
      EXPECT_EQ(g.ctl.count("10"), 0u);
    } else {
      EXPECT_EQ(g.w("10", 0), c.stage == 4 ? 1 : r) << "IRFNEW";
      EXPECT_EQ(g.w("10", 1), c.stage == 4 ? 3 : c.stage) << "NTCNEW";
      EXPECT_EQ(g.w("10", 2), c.stage == 4 ? 2 : nsym) << "NSYNEW";
      EXPECT_EQ(g.ctl.at("10a"), numbers(frame[8]));
    }
    // Record 15: NMATS and NMATD; record 22: card 3.2 or its defaults.
    EXPECT_EQ(g.w("15", 2), c.materials ? I(numbers(c.materials)[0]) : 1);
    EXPECT_EQ(g.w("15", 3), c.nmatd);
    const std::vector<double> defaults = {1.0, 0.25, 0.5, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(g.ctl.at("22"), c.ianal >= 3 ? numbers(frame[5]) : defaults);
    // The truss option code that the truss records carry (record E7 word 4).
    const int itropt = c.nlnr == 1 ? (c.idens == 1 ? 3 : c.idens == 0 ? 1 : 0) : (c.nlnr == 0 && c.idens == 1 ? 2 : 0);
    ASSERT_EQ(g.trusses.size(), 2u);
    EXPECT_EQ(I(g.trusses[0].e7[3]), itropt) << "ITROPT";
    // With the precision switch the node records carry 13 significant digits.
    const auto gv = lines_of(read_job("GV3DIP.DAT"));
    const auto node1 = std::find(gv.begin(), gv.end(), "GRUV_NODE") + 1;
    EXPECT_EQ(node1->size(), c.ioptdb != 0 ? 42u + 3 * 21 : 42u + 3 * 15) << *node1;
  }
}

// ---------------------------------------------------------------------------
// Base accelerations given at a node become specified velocities by the
// trapezoid rule, which is exact for an acceleration linear in time: with
// a(t) = alpha + beta t from the first time t1, v(t) = alpha (t - t1) +
// beta (t^2 - t1^2) / 2. The velocities are printed E14.7 from REAL sums.

struct History {
  std::vector<double> times;  // the card's time list, empty when the card has none
  double alpha, beta;         // a(t) = alpha + beta t
};

struct BaseCase {
  const char* name;
  int itlist;
  double hdt;
  int numsp;
  std::vector<History> histories;
};

std::string fmt_list(const std::vector<double>& v) {
  std::string s;
  char b[32];
  for (double x : v) std::snprintf(b, sizeof b, " %.9g", x), s += b;
  return s;
}

TEST_F(Mepro3dNumericsTest, BaseAccelerationsIntegrateToVelocities) {
  const std::vector<BaseCase> cases = {
      {"one time list for both, uneven steps", 1, 0.7, 5, {{{0.0, 0.1, 0.3, 0.6, 1.0}, 2.0, 0.0}, {{}, 0.0, 3.0}}},
      {"a time list per history", 2, 0.3, 4, {{{0.0, 0.25, 0.5, 2.0}, -4.0, 0.0}, {{1.0, 1.5, 3.0, 3.5}, 0.5, 1.0}}},
      {"interval without time list", 0, 0.1, 6, {{{}, 0.0, 1.0}, {{}, 1.5, -2.0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Two base-acceleration records at node 2 and 3, one per history.
    std::string group = "    2     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n"
                        "    2     1     1  0.10000E+01\n    3     2     2  0.20000E+01\n    0     2\n";
    group += std::to_string(c.numsp) + " " + std::to_string(c.itlist) + " " + fmt_list({c.hdt, 0.25, 2.0}) + "\n";
    std::vector<std::vector<double>> tlists;  // the time list each history integrates over
    for (std::size_t h = 0; h < c.histories.size(); ++h) {
      std::vector<double> t = c.histories[h].times;
      if (c.itlist == 0) {
        for (int i = 0; i < c.numsp; ++i) t.push_back(i * c.hdt);
      } else if (t.empty()) {
        t = tlists.back();
      } else {
        group += fmt_list(t) + "\n";
      }
      std::vector<double> a;
      for (double ti : t) a.push_back(c.histories[h].alpha + c.histories[h].beta * ti);
      group += fmt_list(a) + "\n";
      tlists.push_back(t);
    }
    group.pop_back();
    const Gv3d g = run_deck(frame_with({{77, group}, {78, ""}, {79, ""}, {80, ""}, {81, ""}}));
    if (g.ctl.empty()) continue;
    // The acceleration block became the velocity block.
    EXPECT_EQ(g.w("6", 1), 0);  // NBACC
    EXPECT_EQ(g.w("7", 3), 0);  // NACCB
    EXPECT_EQ(g.w("7", 2), 2);  // NVELB
    const std::vector<double> r18 = {2, 2, double(c.numsp), double(c.itlist), c.hdt, 0, 0.25, 2.0};
    EXPECT_EQ(g.ctl.at("18"), r18);
    ASSERT_EQ(g.blocks.count("SPECIFIED VELOCITY"), 1u);
    const auto& b = g.blocks.at("SPECIFIED VELOCITY");
    ASSERT_EQ(b.records.size(), 2u);
    EXPECT_EQ(b.records[0], (std::vector<double>{double(g.renum(2)), 1, 1, 1.0}));
    EXPECT_EQ(b.records[1], (std::vector<double>{double(g.renum(3)), 2, 2, 2.0}));
    ASSERT_EQ(b.values.size(), 2u);
    for (std::size_t h = 0; h < 2; ++h) {
      const auto& t = tlists[h];
      const bool listed = (c.itlist == 1 && h == 0) || c.itlist == 2;
      ASSERT_EQ(b.times[h].empty(), !listed);
      for (std::size_t i = 0; listed && i < t.size(); ++i) expect_printed(b.times[h][i], t[i], 7, "time");
      const double al = c.histories[h].alpha, be = c.histories[h].beta;
      double vmax = 0;
      std::vector<double> v;
      for (double ti : t) v.push_back(al * (ti - t[0]) + be * (ti * ti - t[0] * t[0]) / 2), vmax = std::max(vmax, std::abs(v.back()));
      ASSERT_EQ(b.values[h].size(), v.size());
      // Seven digits printed, a few REAL roundings in the running sum.
      for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_NEAR(b.values[h][i], v[i], 2e-6 * vmax) << "history " << h + 1 << " point " << i + 1;
    }
    EXPECT_EQ(g.blocks.count("SPECIFIED BASE ACCELERATION"), 0u);
  }
}

TEST_F(Mepro3dNumericsTest, BaseAccelerationsWithoutNodeOrAsFunctions) {
  const std::string head = "    2     0  0.00000E+00  0.00000E+00  0.00000E+00  0.00000E+00\n";
  {
    SCOPED_TRACE("node 0: the accelerations stay accelerations, as read");
    const Gv3d g = run_deck(frame_with({{77, head + "    0     1     1  0.10000E+01\n    0     2     2 -0.20000E+01\n    0     2\n"
                                                   "    3     0  0.25  0.0  1.0\n 0.0 2.0 2.0\n 0.0 3.0 -3.0"},
                                        {78, ""}, {79, ""}, {80, ""}, {81, ""}}));
    if (!g.ctl.empty()) {
      EXPECT_EQ(g.w("6", 1), 2);
      EXPECT_EQ(g.w("7", 3), 2);
      EXPECT_EQ(g.w("7", 2), 0);
      const auto& b = g.blocks.at("SPECIFIED BASE ACCELERATION");
      EXPECT_EQ(b.records, (std::vector<std::vector<double>>{{1, 1, 1.0}, {2, 2, -2.0}}));
      EXPECT_EQ(b.values, (std::vector<std::vector<double>>{{0, 2, 2}, {0, 3, -3}}));
    }
  }
  {
    SCOPED_TRACE("node 2 and analytic histories: kinds 1 to 3 become 4 to 6");
    const Gv3d g = run_deck(frame_with({{77, head + "    2     1     1  0.10000E+01\n    3     2     2  0.20000E+01\n    1     3\n"
                                                   "    1  0.1 0.2 0.3 0.4 0.5\n    3  1.1 1.2 1.3 1.4 1.5\n    7  2.1 2.2 2.3 2.4 2.5"},
                                        {78, ""}, {79, ""}, {80, ""}, {81, ""}}));
    if (!g.ctl.empty()) {
      EXPECT_EQ(g.ctl.at("18"), (std::vector<double>{2, 3, 0, 0, 0.0, 1, 0.0, 1.0}));
      const auto& b = g.blocks.at("SPECIFIED VELOCITY");
      EXPECT_EQ(b.analytic, (std::vector<std::vector<double>>{
                                {4, 0.1, 0.2, 0.3, 0.4, 0.5}, {6, 1.1, 1.2, 1.3, 1.4, 1.5}, {7, 2.1, 2.2, 2.3, 2.4, 2.5}}));
    }
  }
}

// ---------------------------------------------------------------------------
// A row of bricks along X with a scrambled node numbering, written as a
// complete checked deck: node natural index i = 4 s + c (section s at
// X = s, corner c at (Y, Z) = (0,0), (w,0), (w,w), (0,w) for the width w)
// carries the label (7 i mod M) + 1, M = 4 (nel + 1); node M + 1 belongs to
// no element. The nodes of section 0 are fully fixed.
struct RowDeck {
  int nel = 10;
  double xscale = 1.5;
  int ioptdb = 0;       // card 1.1 value 3: coordinates in double precision
  double width = 1.0;   // Y and Z extent of the row
  std::vector<int> card_order;  // element numbers in card order (negative: inactive)
  std::map<int, int> matc;      // material set per element (default 1)
  std::map<int, std::pair<int, double>> ks_tbjwl;  // KS and the card's real per element
  int ntnc = 1;                 // sets 1 (full) and 2..ntnc copying 1
  std::vector<std::string> tractions;
  int nummat5 = 0;
  std::string changes = "    0     0";  // card 4.4.1 and its records
  std::string pairs = "    0";

  int nodes() const { return 4 * (nel + 1) + 1; }
  int label(int i) const { return (7 * i) % (4 * (nel + 1)) + 1; }
  std::array<int, 8> corners(int e) const {  // element e (1-based): labels of its eight corners
    const int s = e - 1;
    const int dx[8] = {0, 1, 1, 0, 0, 1, 1, 0}, y[8] = {0, 0, 1, 1, 0, 0, 1, 1}, z[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    std::array<int, 8> n{};
    for (int k = 0; k < 8; ++k)
      n[static_cast<std::size_t>(k)] = label(4 * (s + dx[k]) + (y[k] ? (z[k] ? 2 : 1) : (z[k] ? 3 : 0)));
    return n;
  }
  // Card coordinates of node label n, as printed on the card (7 or 13 digits).
  std::array<double, 3> xyz(int n) const {
    for (int i = 0; i < 4 * (nel + 1); ++i) {
      if (label(i) != n) continue;
      const int c = i % 4;
      return {printed(i / 4), printed(c == 1 || c == 2 ? width : 0.0), printed(c >= 2 ? width : 0.0)};
    }
    return {5.0, 5.0, 5.0};
  }
  double printed(double x) const {
    char b[40];
    std::snprintf(b, sizeof b, ioptdb ? "%.12E" : "%.6E", x);
    return std::strtod(b, nullptr);
  }
  bool fixed(int n) const { return n <= 4 * (nel + 1) && xyz(n)[0] == 0.0; }

  std::string text() const {
    std::ostringstream d;
    d << "    0     0 " << ioptdb << "     0\n" << std::string(60, 'R') << "\n" << std::string(60, 'S') << "\n";
    d << "    2     0     0     0     0     0     0\n";
    d << "   10  0.10000E+00    0   10    0  0.00000E+00    0    0  0.10000E+01\n    0\n";
    d << "   " << nodes() << "\n " << xscale << "  0.10130E+03\n";
    char b[200];
    for (int n = 1; n <= nodes(); ++n) {
      const auto p = xyz(n);
      const char* codes = fixed(n) ? "  1  1  1  1  1  1  1  1  1  1  1  1" : "  0  0  0  1  1  1  1  1  1  1  1  1";
      std::snprintf(b, sizeof b, ioptdb ? "%5d%s  %.12E  %.12E  %.12E\n" : "%5d%s  %.6E  %.6E  %.6E\n", n, codes,
                    p[0], p[1], p[2]);
      d << b;
    }
    d << changes << "\n" << pairs << "\n";
    d << "   " << nel << "\n    0     0     0\n    " << ntnc << "\n";
    const auto frame = lines_of(JobTest::read_file(kFrame / "MESSAGE.TMP"));
    d << "    1     0\nFIRST SET\n";
    for (int l = 32; l <= 36; ++l) d << frame[static_cast<std::size_t>(l)] << "\n";
    for (int m = 2; m <= ntnc; ++m) d << "    " << m << "     1\n";
    std::vector<int> order = card_order;
    if (order.empty()) order.resize(static_cast<std::size_t>(nel)), std::iota(order.begin(), order.end(), 1);
    for (int e : order) {
      const auto n = corners(std::abs(e));
      const auto m = matc.count(std::abs(e)) ? matc.at(std::abs(e)) : 1;
      const auto kt = ks_tbjwl.count(std::abs(e)) ? ks_tbjwl.at(std::abs(e)) : std::make_pair(0, 0.0);
      std::snprintf(b, sizeof b, "%7d%6d%6d%6d%6d%6d%6d%6d%6d%6d%6d     0     2     2     2  %.5E\n", e, n[0],
                    n[1], n[2], n[3], n[4], n[5], n[6], n[7], m, kt.first, kt.second);
      d << b;
    }
    d << "    0\n    0\n    0\n" << tractions.size() << " " << nummat5 << "\n";
    for (const auto& t : tractions) d << t << "\n";
    d << "    0\n    0\n    0     0     0     0\n";
    d << "    0\n    0\n    0\n    0\n    0\n    0     0  0.0  0.0  0.0  0.0\n    0     0\n";
    d << "    0\n    0\n    0\n    0\n    0     1     2\n    0\n";
    return d.str();
  }
  std::string keydim() const {
    return "0 0\n" + std::to_string(nodes()) + " " + std::to_string(nel) + " 0 0\n2 1 " +
           std::to_string(std::max<std::size_t>(20, tractions.size() * nel)) + "\n0 0 0 0 0\n0 0 0 0\n0 0\n0 0 0\n";
  }
};

// ---------------------------------------------------------------------------
// Surface tractions: material and element records expanded, sorted stably by
// element, indexed through the element's real, listed in ELSUR.DAT.

TEST_F(Mepro3dNumericsTest, SurfaceTractionsExpandSortAndIndex) {
  RowDeck d;
  d.card_order = {1, 2, 3, 9, 4, 5, 6, 7, 8, 10};  // set 2 in card order: 9, then 4
  d.matc = {{4, 2}, {9, 2}, {8, 3}, {10, 3}};
  d.ntnc = 4;                                        // set 4 has no element
  d.ks_tbjwl = {{5, {-1, 3.5}}, {9, {-1, 2.5}}, {6, {0, 7.0}}};
  d.nummat5 = 2;
  d.tractions = {
      "   -2  1  2  3  0.1 0.2 0.3 0.4",  // set 2, made positive: elements 9, 4
      "   -4  2  0  1  1.1 1.2 1.3 1.4",  // sets 3 and 4: elements 8, 10 (set 4 adds none)
      "    7  3  0  0  2.1 2.2 2.3 2.4",  // element 7
      "   -9  4  1  0  3.1 3.2 3.3 3.4",  // elements 8 and 9
      "    3  5  0  2  4.1 -4.2 4.3 -4.4",  // element 3
  };
  const Gv3d g = run_deck(d.text(), d.keydim());
  if (g.ctl.empty()) return;
  using Rec = std::vector<double>;
  const Rec A = {1, 2, 3, 0.1, 0.2, 0.3, 0.4}, B = {2, 0, 1, 1.1, 1.2, 1.3, 1.4}, C = {3, 0, 0, 2.1, 2.2, 2.3, 2.4},
            D = {4, 1, 0, 3.1, 3.2, 3.3, 3.4}, E = {5, 0, 2, 4.1, -4.2, 4.3, -4.4};
  // Expanded 9A 4A 8B 10B 7C 8D 9D 3E; stable by element number.
  const std::vector<std::pair<int, Rec>> want = {{3, E}, {4, A}, {7, C}, {8, B}, {8, D}, {9, A}, {9, D}, {10, B}};
  EXPECT_EQ(g.w("6", 5), 8);  // NUMEST after expansion
  ASSERT_EQ(g.tractions.size(), want.size());
  for (std::size_t p = 0; p < want.size(); ++p) {
    Rec r = {double(want[p].first)};
    r.insert(r.end(), want[p].second.begin(), want[p].second.end());
    for (std::size_t k = 0; k < 8; ++k) expect_printed(g.tractions[p][k], r[k], 5, "traction " + std::to_string(p + 1));
  }
  // The element's real: the position of its first record; else the card's
  // value for KS = -1, 0 for every other element.
  const std::map<int, double> tb = {{3, 1}, {4, 2}, {5, 3.5}, {7, 3}, {8, 4}, {9, 6}, {10, 8}};
  ASSERT_EQ(g.cont.size(), 10u);
  for (int e = 1; e <= 10; ++e)
    EXPECT_EQ(g.cont[static_cast<std::size_t>(e - 1)][18], tb.count(e) ? tb.at(e) : 0.0) << "element " << e;
  // ELSUR.DAT lists the same records with integer keys.
  const auto el = lines_of(read_job("ELSUR.DAT"));
  ASSERT_EQ(el.size(), want.size() + 2);
  EXPECT_EQ(el[4], "     7  3  0  0   0.21000E+01  0.22000E+01  0.23000E+01  0.24000E+01");
  EXPECT_EQ(el[2], "     3  5  0  2   0.41000E+01 -0.42000E+01  0.43000E+01 -0.44000E+01");
}

// Every material record of set 1 adds one record per element: 300 records
// give exactly 3000 (accepted, element e indexed at 300 (e - 1) + 1), 600
// give 6000, which must stop with 501 without overrunning the tables.
TEST_F(Mepro3dNumericsTest, SurfaceTractionLimitCountsExpandedRecords) {
  for (int records : {300, 600}) {
    SCOPED_TRACE(std::to_string(records) + " material records");
    RowDeck d;
    d.nummat5 = records;
    d.tractions.assign(static_cast<std::size_t>(records), "    1  1  0  0  1.0 2.0 3.0 4.0");
    if (records == 300) {
      const Gv3d g = run_deck(d.text(), d.keydim());
      if (g.ctl.empty()) continue;
      EXPECT_EQ(g.w("6", 5), 3000);
      ASSERT_EQ(g.tractions.size(), 3000u);
      EXPECT_EQ(g.tractions[299][0], 1.0);
      EXPECT_EQ(g.tractions[300][0], 2.0);
      for (int e = 1; e <= 10; ++e)
        EXPECT_EQ(g.cont.at(static_cast<std::size_t>(e - 1))[18], 300.0 * (e - 1) + 1) << "element " << e;
      continue;
    }
    write_job("MESSAGE.TMP", d.text());
    write_job("KEYDIM.TMP", d.keydim());
    const RunResult r = run("Mepro3Di");
    EXPECT_EQ(r.exit_status, platform::exit_status_for(501)) << r.out << r.err;
    EXPECT_EQ(status("MEPRO.DAT"), 1);
    const auto msg = message_lines();
    ASSERT_EQ(msg.size(), 3u);
    EXPECT_EQ(msg[1].substr(0, 25), "  ERROR IN CARD GROUP 5.7");
    const auto n = numbers(msg[2].substr(msg[2].find('=') + 1));
    ASSERT_FALSE(n.empty()) << msg[2];
    EXPECT_GT(n[0], 3000);
    EXPECT_LE(n[0], 6000);
  }
}

// ---------------------------------------------------------------------------
// Renumbering: the numbering is a permutation, every record carries the new
// numbers of the same nodes, and the reported node-number differences are
// those of the mesh before and after.

struct MeshCard {
  std::map<int, std::array<double, 3>> xyz;
  std::map<int, std::array<int, 12>> code;
  std::vector<std::vector<int>> elements;  // active continuum, beam and truss node sets (old numbers)
  std::vector<int> corners;                // the card corners of continuum elements 1, 2, ...
};

// The frame deck's nodes and its two bricks.
MeshCard frame_mesh() {
  const auto frame = lines_of(JobTest::read_file(kFrame / "MESSAGE.TMP"));
  MeshCard m;
  for (int l = 11; l <= 22; ++l) {
    const auto v = numbers(frame[static_cast<std::size_t>(l)]);
    std::array<int, 12> c{};
    for (int k = 0; k < 12; ++k) c[static_cast<std::size_t>(k)] = I(v[static_cast<std::size_t>(k + 1)]);
    m.code[I(v[0])] = c;
    m.xyz[I(v[0])] = {v[13], v[14], v[15]};
  }
  for (int l = 37; l <= 38; ++l) {
    const auto v = numbers(frame[static_cast<std::size_t>(l)]);
    std::vector<int> e;
    for (int k = 1; k <= 8; ++k) e.push_back(I(v[static_cast<std::size_t>(k)]));
    m.corners.insert(m.corners.end(), e.begin(), e.end());
    m.elements.push_back(e);
  }
  return m;
}

// digits: significant digits of the coordinates printed (7, or 13 in double precision).
void check_same_mesh(const Gv3d& g, const MeshCard& m, double xscale, int digits, int l1, int l2) {
  const int n = static_cast<int>(g.nodes.size());
  ASSERT_EQ(n, static_cast<int>(m.xyz.size()));
  std::vector<int> newnum(static_cast<std::size_t>(n));
  if (g.jnte.empty()) std::iota(newnum.begin(), newnum.end(), 1);
  else newnum = g.jnte;
  std::vector<int> sorted = newnum;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> one_to_n(static_cast<std::size_t>(n));
  std::iota(one_to_n.begin(), one_to_n.end(), 1);
  ASSERT_EQ(sorted, one_to_n) << "the new numbers are not a permutation of 1 to " << n;
  std::vector<int> old(static_cast<std::size_t>(n) + 1);
  for (int j = 1; j <= n; ++j) old[static_cast<std::size_t>(newnum[static_cast<std::size_t>(j - 1)])] = j;
  // Node records in the order of the new numbers, with the old node's data.
  // Nodes that no active element uses are fixed completely.
  std::set<int> used;
  for (const auto& e : m.elements) used.insert(e.begin(), e.end());
  for (int k = 1; k <= n; ++k) {
    const auto& r = g.nodes[static_cast<std::size_t>(k - 1)];
    const int j = old[static_cast<std::size_t>(k)];
    EXPECT_EQ(r.n, k);
    const auto& p = m.xyz.at(j);
    expect_printed(r.x, p[0] * xscale, digits, "X of node " + std::to_string(j));
    expect_printed(r.y, p[1] * xscale, digits, "Y of node " + std::to_string(j));
    expect_printed(r.z, p[2] * xscale, digits, "Z of node " + std::to_string(j));
    std::array<int, 12> code = m.code.at(j);
    if (!used.count(j)) code.fill(1);
    EXPECT_EQ(r.code, code) << "codes of node " << j;
  }
  // Continuum element corners: the new numbers of the card's nodes.
  for (std::size_t e = 0; e < g.cont.size(); ++e) {
    const auto& r = g.cont[e];
    for (int k = 0; k < 8; ++k) {
      const int card = m.corners[e * 8 + static_cast<std::size_t>(k)];
      EXPECT_EQ(I(r[static_cast<std::size_t>(7 + k)]), r[0] > 0 ? newnum[static_cast<std::size_t>(card - 1)] : 0)
          << "element " << e + 1 << " corner " << k + 1;
    }
  }
  // Largest node-number difference + 1 of the active elements: before over
  // all their nodes, after over the nodes that are numbered (in an element and
  // not fully fixed).
  int before = 0, after = 0;
  for (const auto& e : m.elements)
    for (int a : e)
      for (int b : e) {
        before = std::max(before, std::abs(a - b));
        const auto free = [&](int x) { return std::accumulate(m.code.at(x).begin(), m.code.at(x).end(), 0) < 12; };
        if (free(a) && free(b))
          after = std::max(after, std::abs(newnum[static_cast<std::size_t>(a - 1)] - newnum[static_cast<std::size_t>(b - 1)]));
      }
  EXPECT_EQ(l1, before + 1);
  if (g.jnte.empty()) {
    EXPECT_EQ(l2, l1) << "no better numbering found";
  } else {
    EXPECT_EQ(l2, after + 1);
    EXPECT_LT(l2, l1);
  }
}

// ---------------------------------------------------------------------------
// Beam and truss records: section words by section number, the truss
// material words, parent element node lists, inactive elements zeroed.

TEST_F(Mepro3dNumericsTest, BeamAndTrussRecordsCarryTheirSectionAndMaterialWords) {
  const std::vector<double> s1a = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6}, s1b = {1e4, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  const std::vector<double> s2a = {1.1, 1.2, 1.3, 1.4, 1.5, 1.6}, s2b = {2e4, 2.2, 2.3, 2.4, 2.5, 2.6, 2.7, 2.8};
  const std::vector<double> m1a = {0.01, 0.0, 7.8, 2e8, 0.0, 0.02}, m1b = {100, 200, 0.01, 1e-4, 0.05},
                            m1c = {1000, 10, 5, 0.01, 0.02, 0.03};
  const std::vector<double> m2a = {0.03, 0.5, 2.4, 3e7, 1.5, 0.04}, m2b = {10, 20, 0.002, 2e-4, 0.1};
  const std::string groups =
      "    2\n    0\n    2\n"
      "    2" + fmt_list(s2a) + "\n" + fmt_list(s2b) + "\n"
      "    1" + fmt_list(s1a) + "\n" + fmt_list(s1b) + "\n"
      "      3     5    12     6     2\n     -4     5    12     6     1\n"
      "    3\n    0\n    2     0     0     0\n"
      "    2     1     0\n" + fmt_list(m2a) + "\n" + fmt_list(m2b) + "\n"
      "    1     0     1\n" + fmt_list(m1a) + "\n" + fmt_list(m1b) + "\n" + fmt_list(m1c) + "\n"
      "      5     2     9     2     0     0     0\n     -6     9    12     1     0     0     0\n"
      "      7     3    12     1     0     1     2";
  std::vector<std::pair<int, std::string>> e = {{48, groups}, {63, "    0     0     0     0"}, {64, ""}, {65, ""}};
  for (int l = 49; l <= 62; ++l) e.push_back({l, ""});
  const Gv3d g = run_deck(frame_with(e));
  if (g.ctl.empty()) return;
  EXPECT_EQ(g.w("6", 0), 2);
  EXPECT_EQ(g.w("5", 4), 3);
  ASSERT_EQ(g.beams.size(), 2u);
  auto join = [](std::vector<double> a, const std::vector<double>& b) { return a.insert(a.end(), b.begin(), b.end()), a; };
  const auto r = [&](int n) { return double(g.renum(n)); };
  const std::vector<double> b3 = join({3, r(5), r(12), r(6)}, s2b);
  for (std::size_t k = 0; k < 12; ++k) expect_printed(g.beams[0].first[k], b3[k], 4, "beam 3 E4");
  for (std::size_t k = 0; k < 6; ++k) expect_printed(g.beams[0].second[k], s2a[k], 4, "beam 3 E5");
  EXPECT_EQ(g.beams[1].first, join({-4, 0, 0, 0}, std::vector<double>(8, 0.0)));
  EXPECT_EQ(g.beams[1].second, std::vector<double>(6, 0.0));
  ASSERT_EQ(g.trusses.size(), 3u);
  // NLNR 1, IDENS 0 in the frame: option code 1; ME, MS of the material.
  const auto& t5 = g.trusses[0];
  EXPECT_EQ(t5.e7, (std::vector<double>{5, r(2), r(9), 1, 1, 0}));
  for (std::size_t k = 0; k < 6; ++k) expect_printed(t5.e8[k], m2a[k], 5, "truss 5 E8");
  for (std::size_t k = 0; k < 5; ++k) expect_printed(t5.e9[k], m2b[k], 5, "truss 5 E9");
  EXPECT_EQ(t5.e10, std::vector<double>(6, 0.0)) << "slip words of a material without card 7.4.4";
  const std::vector<int> no_parent(21, 0);
  EXPECT_EQ(t5.pi, no_parent);
  EXPECT_EQ(t5.pj, no_parent);
  const auto& t6 = g.trusses[1];
  EXPECT_EQ(t6.e7, (std::vector<double>{-6, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(t6.pi.empty());
  const auto& t7 = g.trusses[2];
  EXPECT_EQ(t7.e7, (std::vector<double>{7, r(3), r(12), 1, 0, 1}));
  for (std::size_t k = 0; k < 6; ++k) expect_printed(t7.e10[k], m1c[k], 5, "truss 7 E10");
  // Parent records: the parent's number and its eight corners, renumbered.
  const auto frame = lines_of(read_file(kFrame / "MESSAGE.TMP"));
  for (int p = 1; p <= 2; ++p) {
    const auto card = numbers(frame[static_cast<std::size_t>(36 + p)]);
    std::vector<int> want = {p};
    for (int k = 1; k <= 8; ++k) want.push_back(g.renum(I(card[static_cast<std::size_t>(k)])));
    want.resize(21, 0);
    EXPECT_EQ(p == 1 ? t7.pi : t7.pj, want) << "parent " << p;
  }
  // The embedded truss makes its nodes and all nodes of both parents
  // neighbours of each other.
  MeshCard m = frame_mesh();
  std::vector<int> embedded = {3, 12};
  for (const auto& parent : m.elements) embedded.insert(embedded.end(), parent.begin(), parent.end());
  m.elements.push_back({5, 12});  // beam 3 (beam 4 is inactive)
  m.elements.push_back({2, 9});   // truss 5 (truss 6 is inactive)
  m.elements.push_back(embedded);
  check_same_mesh(g, m, 2.0, 7, status("MEPRO_L1.DAT"), status("MEPRO_L2.DAT"));
}

TEST_F(Mepro3dNumericsTest, RenumberedFrameIsTheSameMesh) {
  const Gv3d g = run_deck(read_file(kFrame / "MESSAGE.TMP"), read_file(kFrame / "KEYDIM.TMP"));
  if (g.ctl.empty()) return;
  MeshCard m = frame_mesh();
  m.elements.push_back({5, 12});  // beam 3
  m.elements.push_back({2, 9});   // truss 4 (truss 5 is inactive)
  check_same_mesh(g, m, 2.0, 7, status("MEPRO_L1.DAT"), status("MEPRO_L2.DAT"));
  // Beam, truss, change, pair and load records carry the new numbers.
  EXPECT_EQ(I(g.beams.at(0).first[1]), g.renum(5));
  EXPECT_EQ(I(g.beams.at(0).first[2]), g.renum(12));
  EXPECT_EQ(I(g.beams.at(0).first[3]), g.renum(6));
  EXPECT_EQ(I(g.trusses.at(0).e7[1]), g.renum(2));
  EXPECT_EQ(I(g.trusses.at(0).e7[2]), g.renum(9));
  ASSERT_EQ(g.changes.size(), 1u);
  EXPECT_EQ(g.changes[0][0], g.renum(10));
  EXPECT_EQ(g.pairs, (std::vector<std::pair<int, int>>{{g.renum(5), g.renum(12)}}));
  EXPECT_EQ(I(g.blocks.at("SPECIFIED DISPLACEMENT").records.at(0)[0]), g.renum(12));
  EXPECT_EQ(I(g.blocks.at("INITIAL VELOCITY").records.at(0)[0]), g.renum(6));
  EXPECT_EQ(I(g.blocks.at("TRANSMITTING BOUNDARY").records.at(0)[0]), g.renum(9));
}

// Single precision with an exact factor, and double precision with a width
// of 1/3 to 13 digits scaled by 3, which single-precision arithmetic would
// print as 0.1000000029802E+01 instead of 0.9999999999999E+00.
TEST_F(Mepro3dNumericsTest, RenumberedBrickRowIsTheSameMesh) {
  struct Case {
    int ioptdb;
    double xscale, width;
  };
  for (const Case c : {Case{0, 1.5, 1.0}, Case{1, 3.0, 1.0 / 3.0}}) {
    SCOPED_TRACE(c.ioptdb ? "double precision" : "single precision");
    RowDeck d;
    d.ioptdb = c.ioptdb, d.xscale = c.xscale, d.width = c.width;
    d.card_order = {1, 2, 3, 4, 5, 6, 7, 8, 9, -10};  // element 10 inactive: its far face is in no element
    d.changes = "    2     4\n" + std::to_string(d.label(13)) + "  1  0  0  1  1  1  1  1  1  1  1  1\n" +
                std::to_string(d.label(30)) + "  0  1  0  1  1  1  1  1  1  1  1  1";
    d.pairs = "    1\n" + std::to_string(d.label(41)) + " " + std::to_string(d.label(42));
    const Gv3d g = run_deck(d.text(), d.keydim());
    if (g.ctl.empty()) continue;
    MeshCard m;
    for (int n = 1; n <= d.nodes(); ++n) {
      m.xyz[n] = d.xyz(n);
      std::array<int, 12> code;
      code.fill(1);
      if (!d.fixed(n)) code[0] = code[1] = code[2] = 0;
      m.code[n] = code;
    }
    for (int e = 1; e <= d.nel; ++e) {
      const auto n = d.corners(e);
      m.corners.insert(m.corners.end(), n.begin(), n.end());
      if (e != 10) m.elements.emplace_back(n.begin(), n.end());
    }
    EXPECT_EQ(g.w("5", 6), 1) << "the scrambled numbering was not improved";
    check_same_mesh(g, m, c.xscale, c.ioptdb ? 13 : 7, status("MEPRO_L1.DAT"), status("MEPRO_L2.DAT"));
    EXPECT_EQ(g.cont.at(9)[0], -10.0);
    ASSERT_EQ(g.changes.size(), 2u);
    EXPECT_EQ(g.changes[0][0], g.renum(d.label(13)));
    EXPECT_EQ(g.changes[1][0], g.renum(d.label(30)));
    EXPECT_EQ(std::vector<int>(g.changes[1].begin() + 1, g.changes[1].end()),
              (std::vector<int>{0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(g.pairs, (std::vector<std::pair<int, int>>{{g.renum(d.label(41)), g.renum(d.label(42))}}));
  }
}

}  // namespace
}  // namespace e2e
