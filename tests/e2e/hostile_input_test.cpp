// Input that has no meaning, as a careless or hostile user gives it: one
// table of edits to the user's files and to the solver input, each run
// through the programs of its family until the one that must refuse it. Every
// row ends with status 1 in the program's status file, its message in
// MESSAGE.INP and no crash (the sanitizer build runs the same table).
#include <algorithm>
#include <cstdlib>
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

// TEXT with its first line equal to FROM replaced by TO.
std::string replace_line(const std::string& text, const std::string& from, const std::string& to) {
  auto lines = lines_of(text);
  const auto at = std::find(lines.begin(), lines.end(), from);
  if (at == lines.end()) {
    ADD_FAILURE() << "no line '" << from << "'";
    return text;
  }
  *at = to;
  return joined(lines);
}

// TEXT with LINE inserted before the first line that holds MARKER.
std::string insert_before(const std::string& text, const std::string& marker, const std::string& line) {
  auto lines = lines_of(text);
  lines.insert(lines.begin() + (line_of(text, marker) - 1), line);
  return joined(lines);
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
const Family k2D{"2d", {"SLOPE.INP", "SLOPE.MES", "SLOPE.MAN", "SLOPE.POS"}, "..\\SLOPE.INP", {"Rgruv2D", "Mepro2Di"}};
const Family kPX{"px", {"FRAME.INP", "FRAME.MES", "FRAME.MAN", "FRAME.POS"}, "..\\FRAME.INP", {"RgruvPX", "MeproPXi"}};
const Family kTunnel{"tunnel", {"HORSESHOE.LUM"}, "..\\HORSESHOE.LUM", {"LumoPre"}};
// The 2D solver deck of one element under a pressure (no load history).
const Family kBlock2D{"2d/decks/solver/block", {"BLOCK.INP", "BLOCK.MES", "BLOCK.MAN", "BLOCK.POS"}, "..\\BLOCK.INP",
                      {"Rgruv2D", "Mepro2Di"}};
// The 2D solver deck of a cantilever of four beams.
const Family kCant2D{"2d/decks/solver/cantilever", {"CANT.INP", "CANT.MES", "CANT.MAN", "CANT.POS"}, "..\\CANT.INP",
                     {"Rgruv2D", "Mepro2Di"}};
// The 2D solver deck of an axisymmetric cylinder wall (16 quadrilaterals).
const Family kCyl2D{"2d/decks/solver/cylinder", {"CYL.INP", "CYL.MES", "CYL.MAN", "CYL.POS"}, "..\\CYL.INP",
                    {"Rgruv2D", "Mepro2Di"}};

// The 2D and 3D solver decks of a wave column (analysis type 3, card 3.2
// "1.0 0.25 0.5 0 0" in 2D, "1.0 0.25 0.5 0.0 0.0" in 3D).
const Family kWave2D{"2d/decks/solver/wave", {"WAVE.INP", "WAVE.MES", "WAVE.MAN", "WAVE.POS"}, "..\\WAVE.INP",
                     {"Rgruv2D", "Mepro2Di"}};
const Family kWave3D{"3d/decks/solver/wave", {"WAVE.INP", "WAVE.MES", "WAVE.MAN", "WAVE.POS"}, "..\\WAVE.INP",
                     {"Rgruv3D", "Mepro3Di", "Gruv3Di"}};

// The PX solver deck of a reinforced section (type 4: Tc D1 AS1 D2 AS2 W).
const Family kRC{"px/decks/solver/reinforced", {"RC.INP", "RC.MES", "RC.MAN", "RC.POS"}, "..\\RC.INP",
                 {"RgruvPX", "MeproPXi"}};

// The PX solver deck of a two-square column whose top is released over four
// iterations (card 8.2), TOLER 0.001.
const Family kRemoval{"px/decks/solver/removal", {"REMOVAL.INP", "REMOVAL.MES", "REMOVAL.MAN", "REMOVAL.POS"},
                      "..\\REMOVAL.INP", {"RgruvPX", "MeproPXi"}};

const char* status_file(const std::string& program) {
  if (program.starts_with("Rgruv")) return "RGRUV.DAT";
  if (program.starts_with("Mepro")) return "MEPRO.DAT";
  if (program.starts_with("Lumo")) return "LUMO.DAT";
  return "GRUVMS.DAT";
}

// One row: the family, the file edited (a user file, or GV3DIP.DAT,
// GV2DIP.DAT or GVPXIP.DAT for the solver input the earlier programs wrote), the edit, the program that
// refuses it and the first message line it leaves (its leading text).
struct Row {
  const char* name;
  const Family* family;
  const char* file;
  std::function<std::string(const std::string&)> edit;
  const char* refuser;
  const char* message;
};

// A user file's line FROM replaced by TO.
auto line(const char* from, const char* to) {
  return [=](const std::string& t) { return replace_line(t, from, to); };
}

// A user file's line OFFSET lines after the first holding MARKER replaced by
// TO (which may hold several lines).
auto line_after(const char* marker, int offset, const char* to) {
  return [=](const std::string& t) {
    auto lines = lines_of(t);
    lines.at(static_cast<std::size_t>(line_of(t, marker) + offset - 1)) = to;
    return joined(lines);
  };
}
// A user file cut after the first line holding MARKER.
auto cut_after(const char* marker) {
  return [=](const std::string& t) {
    auto lines = lines_of(t);
    lines.resize(static_cast<std::size_t>(line_of(t, marker)));
    return joined(lines);
  };
}

// Edit helpers of the solver input: value k of control record n (the
// control records are the first lines, the titles lines 2 and 3).
auto record(int n, int k, const char* v) {
  return [=](const std::string& t) { return set_value(t, n, k, v); };
}
// Value k of the line `offset` lines after the one holding MARKER.
auto after(const char* marker, int offset, int k, const char* v) {
  return [=](const std::string& t) { return set_value(t, line_of(t, marker) + offset, k, v); };
}
// Both edits, A first.
auto both(std::function<std::string(const std::string&)> a, std::function<std::string(const std::string&)> b) {
  return [=](const std::string& t) { return b(a(t)); };
}
// The first n lines only.
auto first_lines(int n) {
  return [=](const std::string& t) {
    auto l = lines_of(t);
    l.resize(static_cast<std::size_t>(n));
    return joined(l);
  };
}
// One surface-traction row (8 REALs) added to the solver input: NUMEST
// (value k of control record n) 1 and the row before the GRUV_ELEM line.
auto traction_row(int n, int k, const char* row) {
  return [=](const std::string& t) { return insert_before(set_value(t, n, k, "1"), "GRUV_ELEM", row); };
}

const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      // The 3D sample's user files: refused by the checker at the user's card.
      {"3D: kind KS 7", &k3D, "BLOCK.MES", line("    1   1   4   5   2  10  13  14  11  1 0 1  2 2 2  0.0",
                                                 "    1   1   4   5   2  10  13  14  11  1 7 1  2 2 2  0.0"),
       "Rgruv3D", " ELEMENT      1: KS =           7 has no element routine "},
      {"3D: fluid switch KF 2", &k3D, "BLOCK.MES", line("    1   1   4   5   2  10  13  14  11  1 0 1  2 2 2  0.0",
                                                        "    1   1   4   5   2  10  13  14  11  1 0 2  2 2 2  0.0"),
       "Rgruv3D", " ELEMENT      1: KF =           2 must be 0 or 1 "},
      {"3D: corner node 0", &k3D, "BLOCK.MES", line("    1   1   4   5   2  10  13  14  11  1 0 1  2 2 2  0.0",
                                                    "    1   1   4   5   0  10  13  14  11  1 0 1  2 2 2  0.0"),
       "Rgruv3D", " ELEMENT      1: corner node 4 is           0"},
      {"3D: two corners at one point", &k3D, "BLOCK.MES",
       line("    1   1   4   5   2  10  13  14  11  1 0 1  2 2 2  0.0", "    1   1   4   5   2  10  13  14  14  1 0 1  2 2 2  0.0"),
       "Rgruv3D", " ELEMENT      1: corners 7 and 8 lie at one point "},
      {"3D: node code 7", &k3D, "BLOCK.MES", line("    1  1 1 1  1 1 1  1 1 1  0.0 0.0 0.0", "    1  7 1 1  1 1 1  1 1 1  0.0 0.0 0.0"),
       "Rgruv3D", " ISX =           7 must be 0 (free) or 1 (fixed) "},
      {"3D: node code -1", &k3D, "BLOCK.MES", line("    1  1 1 1  1 1 1  1 1 1  0.0 0.0 0.0", "    1  1 1 1  1 1 1  1 1 -1  0.0 0.0 0.0"),
       "Rgruv3D", " IRZ =          -1 must be 0 (free) or 1 (fixed) "},
      {"3D: NCONT below the mesh's count", &k3D, "BLOCK.MAN", line("8", "7"), "Rgruv3D",
       " NCONT =           7 but the mesh file has           8"},
      {"3D: node at z = 1e30", &k3D, "BLOCK.MES", line("    1  1 1 1  1 1 1  1 1 1  0.0 0.0 0.0", "    1  1 1 1  1 1 1  1 1 1  0.0 0.0 1e30"),
       "Rgruv3D", " Z =  0.10000E+31 is above 1E+18: its products leave REAL "},
      {"3D: E of 1e-38", &k3D, "BLOCK.MAN", line("30000.0 0.25", "1e-38 0.25"), "Rgruv3D",
       " E =  0.10000E-37 is outside 1E-18 to 1E+18 (REAL products) "},
      {"3D: E of 0", &k3D, "BLOCK.MAN", line("30000.0 0.25", "0.0 0.25"), "Rgruv3D", " E =  0.00000E+00 must be above 0 "},
      {"3D: Poisson's ratio 0.5", &k3D, "BLOCK.MAN", line("20000.0 0.3", "20000.0 0.5"), "Rgruv3D",
       " NU =  0.50000E+00 must lie between -1 and 0.5 "},
      {"3D: porosity 1.5", &k3D, "BLOCK.MAN", line("0.4 0.0 9.81", "1.5 0.0 9.81"), "Rgruv3D",
       " POROSITY =  0.15000E+01 must lie in 0 to below 1 "},
      {"3D: porosity 1.0 in a dry set", &k3D, "BLOCK.MAN", line("0.45 0.0 9.81", "1.0 0.0 9.81"), "Rgruv3D",
       " POROSITY =  0.10000E+01 must lie in 0 to below 1 "},
      {"3D: force on a rotation of a solid's node", &k3D, "BLOCK.MAN", line("27 3 1 -10.0", "27 7 1 -10.0"), "Rgruv3D",
       " NODE     27 IDOF  7: no such freedom, the force is lost "},
      {"3D: no step", &k3D, "BLOCK.MAN", line("20 0.1", "0 0.1"), "Rgruv3D", " NSTEP =           0 must be 1 or more "},
      {"3D: NSTEP past what REAL holds", &k3D, "BLOCK.MAN", line("20 0.1", "99999999 0.1"), "Rgruv3D",
       " VALUE   1 =    99999999 is past 2**24: REAL changes it "},
      {"3D: negative step", &k3D, "BLOCK.MAN", line("20 0.1", "20 -0.1"), "Rgruv3D", " DT = -0.10000E+00 must be above 0 "},
      {"3D: run time past REAL", &k3D, "BLOCK.MAN", line("20 0.1", "20 3.4e38"), "Rgruv3D", " NSTEP x DT =  0.68000E+40"},
      {"3D: step too small for the output times", &k3D, "BLOCK.MAN", line("20 0.1", "20 1e-38"), "Rgruv3D",
       " OUTPUT TIME  0.10000E+01 is past the last step,"},
      {"3D: output time between steps", &k3D, "BLOCK.MAN", line("1.0 2.0", "0.05 2.0"), "Rgruv3D",
       " OUTPUT TIME  0.50000E-01 is met by no step of  0.10000E+00"},
      {"3D: output time past the run", &k3D, "BLOCK.MAN", line("1.0 2.0", "1.0 1e38"), "Rgruv3D",
       " OUTPUT TIME  0.10000E+39 is past the last step,"},
      // The 2D sample (model 1 and 2 sets, a truss material, one step of 1.0).
      {"2D: E of 0", &k2D, "SLOPE.MAN", line("1000 0.3", "0 0.3"), "Rgruv2D", " E =  0.00000E+00 must be above 0 "},
      {"2D: Poisson's ratio 0.7", &k2D, "SLOPE.MAN", line("1000 0.3", "1000 0.7"), "Rgruv2D",
       " NU =  0.70000E+00 must lie between -1 and 0.5 "},
      {"2D: model-2 strength below 0", &k2D, "SLOPE.MAN", line("30.0", "-5.0"), "Rgruv2D",
       " STRENGTH = -0.50000E+01 must be above 0 "},
      {"2D: truss area 0", &k2D, "SLOPE.MAN", line("0.001 0 78.5 2.0E8 0", "0 0 78.5 2.0E8 0"), "Rgruv2D",
       " A =  0.00000E+00 must be above 0 "},
      {"2D: no step", &k2D, "SLOPE.MAN", line("2 0.5", "0 0.5"), "Rgruv2D", " NSTEP =           0 must be 1 or more "},
      {"2D: NSTEP past what REAL holds", &k2D, "SLOPE.MAN", line("2 0.5", "16777217 0.5"), "Rgruv2D",
       " VALUE   1 =    16777217 is past 2**24: REAL changes it "},
      {"2D: negative step", &k2D, "SLOPE.MAN", line("2 0.5", "2 -1.0"), "Rgruv2D", " DT = -0.10000E+01 must be above 0 "},
      {"2D: force on a held fluid freedom", &k2D, "SLOPE.MAN", line("8 2 1 -10.0", "8 3 1 -10.0"), "Rgruv2D",
       " NODE      8 IDOF  3: no such freedom, the force is lost "},
      {"2D: force on a node without a node card", &k2D, "SLOPE.MAN", line("8 2 1 -10.0", "9 2 1 -10.0"), "Rgruv2D",
       " NODE =           9 is no node of the node cards "},
      {"2D: traction naming a history past the table", &k2D, "SLOPE.MAN",
       line_after("* Cards 5.5.1, 5.6.1, 5.6.3, 5.7.1", 4, "1 0\n1 3 2 0 10.0 0 0"), "Rgruv2D",
       " KH =           2 is past the 1 force histories (9.2) "},
      {"2D: traction naming a history of no table", &kBlock2D, "BLOCK.MAN", line("1 1 0 0 10.0 0 0", "1 1 1 0 10.0 0 0"),
       "Rgruv2D", " KH =           1 is past the 0 force histories (9.2) "},
      {"2D: node at x = 1e30", &k2D, "SLOPE.MES", line("   8   0   0   1   1   1  3.0  1.0", "   8   0   0   1   1   1  1e30  1.0"),
       "Rgruv2D", " X =  0.10000E+31 is above 1E+18: its products leave REAL "},
      {"2D: E of 1e-30", &k2D, "SLOPE.MAN", line("1000 0.3", "1e-30 0.3"), "Rgruv2D",
       " E =  0.10000E-29 is outside 1E-18 to 1E+18 (REAL products) "},
      {"2D: output time between steps", &k2D, "SLOPE.MAN", line("0.5 1.0", "0.7 1.0"), "Rgruv2D",
       " OUTPUT TIME  0.70000E+00 is met by no step of  0.50000E+00"},
      {"2D: output time past the run", &k2D, "SLOPE.MAN", line("0.5 1.0", "0.5 2.0"), "Rgruv2D",
       " OUTPUT TIME  0.20000E+01 is past the last step,"},
      {"2D: porosity 18", &k2D, "SLOPE.MAN", line("0 18.0 9.81", "18.0 0 9.81"), "Rgruv2D",
       " POROSITY =  0.18000E+02 must lie in 0 to below 1 "},
      {"2D: beam modulus 0", &k2D, "SLOPE.MAN", line("2.0E8 0.3", "0 0.3"), "Rgruv2D", " E =  0.00000E+00 must be above 0 "},
      {"2D: kind KS 7", &k2D, "SLOPE.MES", line("    1  1  2  6  5  0  0  0  0  1   0  1  2    2    0.0",
                                                 "    1  1  2  6  5  0  0  0  0  1   7  1  2    2    0.0"),
       "Rgruv2D", " ELEMENT      1: KS =           7 has no element routine "},
      {"2D: kind KS 99", &k2D, "SLOPE.MES", line("    1  1  2  6  5  0  0  0  0  1   0  1  2    2    0.0",
                                                  "    1  1  2  6  5  0  0  0  0  1  99  1  2    2    0.0"),
       "Rgruv2D", " ELEMENT      1: KS =          99 has no element routine "},
      {"2D: fluid switch KF 2", &k2D, "SLOPE.MES", line("    1  1  2  6  5  0  0  0  0  1   0  1  2    2    0.0",
                                                         "    1  1  2  6  5  0  0  0  0  1   0  2  2    2    0.0"),
       "Rgruv2D", " ELEMENT      1: KF =           2 must be 0 or 1 "},
      {"2D: integration order 5", &k2D, "SLOPE.MES", line("    1  1  2  6  5  0  0  0  0  1   0  1  2    2    0.0",
                                                           "    1  1  2  6  5  0  0  0  0  1   0  1  5    2    0.0"),
       "Rgruv2D", " ELEMENT      1: INTR =           5 must be 1 to 4 "},
      {"2D: spherical quadrilaterals with mid-side nodes", &kCyl2D, "CYL.MAN",
       both(line_after("* Card 2.1", 1, "1 0 0 1"), line_after("* Card 5.1", 2, "3 1")), "Rgruv2D",
       " ELEMENT      1: a quadrilateral with mid-side nodes"},
      {"2D: history times not increasing", &k2D, "SLOPE.MAN", line("0 1 2", "0 1 1"), "Rgruv2D",
       " TIME =  0.10000E+01 at point 3 is not above the one before "},
      // Analysis types outside 1 to 6 (-5 is taken as 6), and the time
      // integration of a step-by-step run that is not unconditionally
      // stable; a bulk viscosity below 0 and a damping ratio outside 0 to 1
      // in any run. The 2D and 3D checkers share the cards.
      {"2D: IANAL 9", &kWave2D, "WAVE.MAN", line("3 0 0 0", "9 0 0 0"), "Rgruv2D", " IANAL = 9 is outside 1 to 6 "},
      {"2D: IANAL 99", &kWave2D, "WAVE.MAN", line("3 0 0 0", "99 0 0 0"), "Rgruv2D", " IANAL = 99 is outside 1 to 6 "},
      {"2D: IANAL 0", &kWave2D, "WAVE.MAN", line("3 0 0 0", "0 0 0 0"), "Rgruv2D", " IANAL = 0 is outside 1 to 6 "},
      {"2D: IANAL -4", &kWave2D, "WAVE.MAN", line("3 0 0 0", "-4 0 0 0"), "Rgruv2D", " IANAL = -4 is outside 1 to 6 "},
      {"2D: Newmark GAMMA 0.1", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "1.0 0.25 0.1 0 0"), "Rgruv2D",
       " GAMMA =  0.10000E+00 must be 0.5 or more (stability) "},
      {"2D: Wilson THETA 0.7", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "0.7 0.25 0.5 0 0"), "Rgruv2D",
       " THETA =  0.70000E+00 must be 1 or more (Wilson) "},
      {"2D: Newmark BETA 0.1", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "1.0 0.1 0.5 0 0"), "Rgruv2D",
       " BETA =  0.10000E+00 must be  0.25000E+00 or more "},
      {"2D: Wilson 1.2 with linear acceleration", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "1.2 0.16667 0.5 0 0"),
       "Rgruv2D", " BETA =  0.16667E+00 must be  0.19137E+00 or more "},
      {"2D: bulk viscosity -5", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "1.0 0.25 0.5 0 -5"), "Rgruv2D",
       " ALPHA5 = -0.50000E+01 must not be below 0 "},
      {"2D: damping ratio 5", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "1.0 0.25 0.5 0 0 1 3 5"), "Rgruv2D",
       " RD =  0.50000E+01 must lie in 0 to 1 "},
      {"2D: damping ratio -0.5", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "1.0 0.25 0.5 0 0 1 3 -0.5"),
       "Rgruv2D", " RD = -0.50000E+00 must lie in 0 to 1 "},
      {"2D: damping ratio 1e30", &kWave2D, "WAVE.MAN", line("1.0 0.25 0.5 0 0", "1.0 0.25 0.5 0 0 1 3 1e30"),
       "Rgruv2D", " RD =  0.10000E+31 must lie in 0 to 1 "},
      {"2D: stage of type 9", &kWave2D, "WAVE.MAN",
       line_after("* Card 3.3.1", 1, "1\n9 0.01\n1.0 0.25 0.5 0 0 0 0 0 0"), "Rgruv2D",
       " IANAL OF THE STAGE = 9 is outside 1 to 6 "},
      {"2D: stage GAMMA 0.1", &kWave2D, "WAVE.MAN", line_after("* Card 3.3.1", 1, "1\n3 0.01\n1.0 0.25 0.1 0 0 0 0 0 0"),
       "Rgruv2D", " GAMMA =  0.10000E+00 must be 0.5 or more (stability) "},
      {"3D: NTCSF 9", &kWave3D, "WAVE.MAN", line("3 0 0 0", "9 0 0 0"), "Rgruv3D", " NTCSF = 9 is outside 1 to 6 "},
      {"3D: Newmark GAMMA 0.1", &kWave3D, "WAVE.MAN", line("1.0 0.25 0.5 0.0 0.0", "1.0 0.25 0.1 0.0 0.0"), "Rgruv3D",
       " GAMMA =  0.10000E+00 must be 0.5 or more (stability) "},
      {"3D: bulk viscosity -5", &kWave3D, "WAVE.MAN", line("1.0 0.25 0.5 0.0 0.0", "1.0 0.25 0.5 0.0 -5"), "Rgruv3D",
       " CVIS2 = -0.50000E+01 must not be below 0 "},
      {"3D: damping ratio 5", &kWave3D, "WAVE.MAN", line("1.0 0.25 0.5 0.0 0.0", "1.0 0.25 0.5 0.0 0.0 1 3 5"),
       "Rgruv3D", " RDAMP =  0.50000E+01 must lie in 0 to 1 "},
      // The PX sample (a model-1 set, beams of form 0, a truss material).
      {"PX: Poisson's ratio 0.6", &kPX, "FRAME.MAN", line("    1.0E5  0.3  0.5", "    1.0E5  0.6  0.5"), "RgruvPX",
       " NU =  0.60000E+00 must lie between -1 and 0.5 "},
      {"PX: no load step", &kPX, "FRAME.MAN", line("    0        4        1        0      0.0", "    0        0        1        0      0.0"),
       "RgruvPX", " NSTEP =           0 must be 1 or more "},
      {"PX: NSTEP past what REAL holds", &kPX, "FRAME.MAN",
       line("    0        4        1        0      0.0", "    0        99999999        1        0      0.0"), "RgruvPX",
       " VALUE   2 =    99999999 is past 2**24: REAL changes it "},
      {"PX: negative beam modulus", &kPX, "FRAME.MAN", line("    2.5E7  0.2", "    -2.5E7  0.2"), "RgruvPX",
       " E = -0.25000E+08 must be above 0 "},
      {"PX: beam modulus 0", &kPX, "FRAME.MAN", line("    2.5E7  0.2", "    0.0  0.2"), "RgruvPX",
       " E =  0.00000E+00 must be above 0 "},
      {"PX: force on a slip freedom no slip truss has", &kPX, "FRAME.MAN", line("    5     2     1    -10.0", "    5     4     1    -10.0"),
       "RgruvPX", " NODE      5 IDOF  4: no such freedom, the force is lost "},
      {"PX: moment on a node of no beam", &kPX, "FRAME.MAN", line("    5     2     1    -10.0", "    2     3     1    -10.0"),
       "RgruvPX", " NODE      2 IDOF  3: no such freedom, the force is lost "},
      {"PX: node at x = 1e38", &kPX, "FRAME.MES", line("    6    0    0    0    2.0    1.0", "    6    0    0    0    1e38    1.0"),
       "RgruvPX", " XC =  0.10000E+39 is above 1E+18: its products leave REAL "},
      {"PX: E of 1e30", &kPX, "FRAME.MAN", line("    1.0E5  0.3  0.5", "    1.0E30  0.3  0.5"), "RgruvPX",
       " E =  0.10000E+31 is outside 1E-18 to 1E+18 (REAL products) "},
      {"PX: depth table upside down", &kPX, "FRAME.MAN", line("    0     0.0  0.0", "    0     0.0  -1.0  1  0\n 0.0 1.0 2.0 3.0 20.0 10.0"),
       "RgruvPX", " Y1 =  0.20000E+02 is above Y2 =  0.10000E+02 "},
      {"PX: Ko below 0", &kPX, "FRAME.MAN", line("    1.0E5  0.3  0.5", "    1.0E5  0.3  -0.5"), "RgruvPX",
       " KO = -0.50000E+00 must not be below 0 "},
      {"PX: joint normal stiffness 0", &kPX, "FRAME.MAN", line("    1.0    1.0E5  4.0E4  -0.1", "    1.0    0.0  4.0E4  -0.1"),
       "RgruvPX", " KN =  0.00000E+00 must be above 0 "},
      {"PX: joint friction angle 95", &kPX, "FRAME.MAN", line("    30.0   10.0", "    30.0   95.0"), "RgruvPX",
       " PHI =  0.95000E+02 must lie in 0 to 90 degrees "},
      {"PX: joint face 7", &kPX, "FRAME.MES", line("    2    2    3    6    5    0    0    0    0    2    1.0   -2.0",
                                                   "    2    2    3    6    5    0    0    0    0    2    1.0   -7.0"),
       "RgruvPX", " ELEMENT      2: DEN = -0.70000E+01 names no face 1 to 4 "},
      {"PX: output step past the run", &kPX, "FRAME.MAN", line("    4", "    5"), "RgruvPX",
       " OUTPUT STEP           5 is met by no step of 1 to 4 "},
      {"PX: load steps not rising", &kPX, "FRAME.MAN", line("    4.0  1.0", "    1.0  1.0"), "RgruvPX",
       " STEP =  0.10000E+01 at point 2 is not above the one before "},
      {"PX: change history steps not rising", &kPX, "FRAME.MAN", line("    1.0  1.0  1.0", "    0.0  1.0  1.0"), "RgruvPX",
       " STEP =  0.00000E+00 at point 2 is not above the one before "},
      {"PX: section thickness 0", &kPX, "FRAME.MAN", line("    0.3   1.0", "    0.0   1.0"), "RgruvPX",
       " THICKNESS =  0.00000E+00 must be above 0 "},
      {"PX: truss area 0", &kPX, "FRAME.MAN", line("    0.01   78.5   2.0E8  0.0", "    0.0   78.5   2.0E8  0.0"), "RgruvPX",
       " A =  0.00000E+00 must be above 0 "},
      // Section dimensions (a thickness above 0, a width and a bar depth
      // not below 0), beam materials' Poisson's ratios, a joint's normal
      // curve, the iteration counts and a joint's face.
      {"PX: section width -1", &kRC, "RC.MAN",
       line("    0.4  0.05  0.002  0.05  0.002  1.0", "    0.4  0.05  0.002  0.05  0.002  -1.0"), "RgruvPX",
       " WIDTH = -0.10000E+01 must not be below 0 "},
      {"PX: bar depth -1", &kRC, "RC.MAN",
       line("    0.4  0.05  0.002  0.05  0.002  1.0", "    0.4  0.05  0.002  -1.0  0.002  1.0"), "RgruvPX",
       " BAR DEPTH = -0.10000E+01 must not be below 0 "},
      {"PX: beam Poisson's ratio 1.5", &kPX, "FRAME.MAN", line("    2.5E7  0.2", "    2.5E7  1.5"), "RgruvPX",
       " NU =  0.15000E+01 must lie between -1 and 0.5 "},
      {"PX: steel Poisson's ratio 0.9", &kPX, "FRAME.MAN", line("    2.0E8  0.3", "    2.0E8  0.9"), "RgruvPX",
       " NU =  0.90000E+00 must lie between -1 and 0.5 "},
      {"PX: joint curve strains not rising", &kPX, "FRAME.MAN",
       line("    1  2  3  4  5  6  7  8", "    1  3  2  4  5  6  7  8"), "RgruvPX",
       " STRAIN =  0.20000E+01 at point 3 is not above the one"},
      {"PX: NITER -7", &kPX, "FRAME.MAN",
       line("    0        1        10       1      0.001", "    0        1        -7       1      0.001"), "RgruvPX",
       " NITER =          -7 is less than 0 "},
      {"PX: release over 999999 iterations", &kRemoval, "REMOVAL.MAN", line_after("* KSTEP", 1, "    999999"),
       "RgruvPX", " KSTEP = 999999 is above 1/TOLER = 1000 "},
      {"PX: release over -1 iterations", &kRemoval, "REMOVAL.MAN", line_after("* KSTEP", 1, "    -1"), "RgruvPX",
       " KSTEP =          -1 is less than 0 "},
      {"PX: joint face -2.5", &kPX, "FRAME.MES", line("    2    2    3    6    5    0    0    0    0    2    1.0   -2.0",
                                                      "    2    2    3    6    5    0    0    0    0    2    1.0   -2.5"),
       "RgruvPX", " ELEMENT      2: DEN = -0.25000E+01 names no face 1 to 4 "},
      {"2D: beam section height -0.6", &k2D, "SLOPE.MAN", line("0.6 0.3", "-0.6 0.3"), "Rgruv2D",
       " THICKNESS = -0.60000E+00 must be above 0 "},
      {"2D: beam Poisson's ratio 0.9", &k2D, "SLOPE.MAN", line("2.0E8 0.3", "2.0E8 0.9"), "Rgruv2D",
       " NU =  0.90000E+00 must lie between -1 and 0.5 "},
      {"2D: NBTYPE -1", &k2D, "SLOPE.MAN", line_after("* Card group 6", 2, "-1 0 0"), "Rgruv2D",
       " NBTYPE = -1 is outside 0 to 3 "},
      {"2D: PATM -1000", &kWave2D, "WAVE.MAN", line("0 1000.0", "0 -1000.0"), "Rgruv2D",
       " PATM = -0.10000E+04 must not be below 0 "},
      {"2D: force history -1", &k2D, "SLOPE.MAN", line("8 2 1 -10.0", "8 2 -1 -10.0"), "Rgruv2D",
       " LHNO =          -1 is less than 0 "},
      {"3D: force history -1", &k3D, "BLOCK.MAN", line("27 3 1 -10.0", "27 3 -1 -10.0"), "Rgruv3D",
       " LHNO =          -1 is less than 0 "},
      // The tunnel sample: refused by the generator at the deck's line (the
      // wall height by the shape's rule).
      // A user's file that ends before a card group is complete: the card
      // group and the user's file with its last line.
      {"3D: main file cut short", &k3D, "BLOCK.MAN", cut_after("20 0.1"), "Rgruv3D",
       " The file ends before this card group is complete "},
      {"2D: mesh file cut short", &k2D, "SLOPE.MES", cut_after("   3   1   1   1   1   1  2.0  0.0"), "Rgruv2D",
       " The file ends before this card group is complete "},
      {"PX: main file cut short", &kPX, "FRAME.MAN", first_lines(20), "RgruvPX",
       " The file ends before this card group is complete "},
      {"tunnel: lining Poisson's ratio 5", &kTunnel, "HORSESHOE.LUM", line("250000.0  0.20", "250000.0  5.0"), "LumoPre",
       " NU =  0.50000E+01 must lie between -1 and 0.5"},
      {"tunnel: wall thickness past the depth", &kTunnel, "HORSESHOE.LUM", line("30.0", "3.4e38"), "LumoPre",
       " THICKNESS =  0.34000E+39 must lie between 0 and HT"},
      {"tunnel: wall height 0", &kTunnel, "HORSESHOE.LUM", line("1000.0    300.0     400.0", "1000.0    300.0     0.0"),
       "LumoPre", "   H2  is less than  B/5"},
      {"tunnel: steel area 0", &kTunnel, "HORSESHOE.LUM", line("30.0  5.0  10.0  25.0  10.0", "30.0  5.0  0.0  25.0  10.0"),
       "LumoPre", " AS =  0.00000E+00 must be above 0"},
      {"tunnel: deck cut short", &kTunnel, "HORSESHOE.LUM", cut_after("*   NLAYER"), "LumoPre",
       " The deck ends before this card"},
      // A Ko whose products leave REAL, a point load off the surface, a
      // count, arc rise or bar depth without a meaning, a hinge away from the
      // lining.
      {"tunnel: Ko 1e38", &kTunnel, "HORSESHOE.LUM",
       line("2000.0    0.0021    0.7    5000.0    0.25", "2000.0    0.0021    1E38    5000.0    0.25"), "LumoPre",
       " KO =  0.10000E+39 is above 1E+18: its products leave"},
      {"tunnel: Ko -0.5", &kTunnel, "HORSESHOE.LUM",
       line("2000.0    0.0021    0.7    5000.0    0.25", "2000.0    0.0021    -0.5    5000.0    0.25"), "LumoPre",
       " KO = -0.50000E+00 must not be below 0"},
      {"tunnel: point load past the side", &kTunnel, "HORSESHOE.LUM", line("5000.0    200.0", "5000.0    1E38"),
       "LumoPre", " XPT =  0.10000E+39 is past the side at  0.50000E+04"},
      {"tunnel: point load at -1", &kTunnel, "HORSESHOE.LUM", line("5000.0    200.0", "5000.0    -1.0"), "LumoPre",
       " XPT = -0.10000E+01 must not be below 0"},
      {"tunnel: NPLOAD -1", &kTunnel, "HORSESHOE.LUM", line_after("*   NPLOAD", 1, "-1"), "LumoPre",
       " NPLOAD =          -1 is less than 0"},
      {"tunnel: crown rise 0", &kTunnel, "HORSESHOE.LUM", line("1000.0    300.0     400.0", "1000.0    0.0     400.0"),
       "LumoPre", "   H1  is not greater than  0"},
      {"tunnel: crown rise -5", &kTunnel, "HORSESHOE.LUM", line("1000.0    300.0     400.0", "1000.0    -5.0     400.0"),
       "LumoPre", "   H1  is not greater than  0"},
      {"tunnel: bar depth D1 -1", &kTunnel, "HORSESHOE.LUM", line("30.0  5.0  10.0  25.0  10.0", "30.0  -1.0  10.0  25.0  10.0"),
       "LumoPre", " BAR DEPTH = -0.10000E+01 must not be below 0"},
      {"tunnel: bar depth D2 -1", &kTunnel, "HORSESHOE.LUM", line("30.0  5.0  10.0  25.0  10.0", "30.0  5.0  10.0  -1.0  10.0"),
       "LumoPre", " BAR DEPTH = -0.10000E+01 must not be below 0"},
      {"tunnel: NHINGE -1", &kTunnel, "HORSESHOE.LUM", line_after("*   NHINGE", 1, "-1"), "LumoPre",
       " NHINGE =          -1 is less than 0"},
      {"tunnel: hinge far below the lining", &kTunnel, "HORSESHOE.LUM", line("500.0     0.0", "500.0     -1000.0"),
       "LumoPre", " HINGE 2 IS NEAREST TO NODE"},
      {"PX: Ko 1e38", &kPX, "FRAME.MAN", line("    1.0E5  0.3  0.5", "    1.0E5  0.3  1E38"), "RgruvPX",
       " KO =  0.10000E+39 is above 1E+18: its products leave"},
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
      // Solver input the 2D and PX solvers (and the 3D one where it shares
      // the fault) must refuse themselves: a REAL that stands for a whole
      // number is range-checked before it is converted, a history names a
      // table, a read that fails names the file and line, and a result that
      // is not finite ends the run. (GV2DIP.DAT of SLOPE: C4 on line 4, the
      // integration record before GRUV_NODE; GVPXIP.DAT of FRAME: record 3
      // on line 3, record 4 on line 4, the joint record on line 27, the
      // third element's beam reals on line 30.)
      {"2D: traction history without a history table", &kBlock2D, "GV2DIP.DAT", after("GRUV_ELEM", -1, 3, "1"),
       "Gruv2Di", " GV2DIP.DAT: SURFACE-TRACTION ROW 1 NAMES LOAD HISTORY 1,"},
      {"2D: traction history past its table", &k2D, "GV2DIP.DAT",
       traction_row(6, 6, " 0.1E+01 0.1E+01 0.2E+01 0.0E+00 0.1E+02 0.0E+00 0.0E+00 0.0E+00"), "Gruv2Di",
       " GV2DIP.DAT: LOAD HISTORY NUMBER = 2 IS OUTSIDE 0 TO 1"},
      {"2D: traction element past the integer range", &kBlock2D, "GV2DIP.DAT", after("GRUV_ELEM", -1, 1, "1e38"),
       "Gruv2Di", " GV2DIP.DAT: ELEMENT NUMBER = 1.00000E+38 IS OUTSIDE 1 TO 1"},
      {"2D: traction load type past the integer range", &kBlock2D, "GV2DIP.DAT", after("GRUV_ELEM", -1, 4, "-1e38"),
       "Gruv2Di", " GV2DIP.DAT: LOAD TYPE KD = -1.00000E+38 IS OUTSIDE 0 TO 7"},
      {"2D: placeholder of integration order 99999", &k2D, "GV2DIP.DAT",
       both(after("GRUV_ELEM", 1, 1, "-1"), after("GRUV_ELEM", 1, 5, "99999")), "Gruv2Di",
       " GV2DIP.DAT: INTEGRATION ORDER INTR OF A PLACEHOLDER = 99999"},
      {"2D: material class 1e38", &k2D, "GV2DIP.DAT", after("MATERIAL NO =     1", 1, 2, "1e38"), "Gruv2Di",
       " Material Model No =  1.00000E+38 is not available"},
      {"2D: solver input that ends early", &k2D, "GV2DIP.DAT", first_lines(30), "Gruv2Di", " GV2DIP.DAT, LINE 31:"},
      {"2D: a control word that is no number", &k2D, "GV2DIP.DAT", record(4, 8, "x"), "Gruv2Di",
       " A VALUE CANNOT BE READ:"},
      {"2D: THETA 1e-38 in a static run", &k2D, "GV2DIP.DAT", after("GRUV_NODE", -1, 1, "1e-38"), "Gruv2Di",
       " THE VELOCITY IS NOT FINITE AT NODE"},
      {"2D: node at x = 1e30", &k2D, "GV2DIP.DAT", after("GRUV_NODE", 3, 9, "1e30"), "Gruv2Di",
       " THE STATE OF ELEMENT        2 IS NOT FINITE"},
      {"2D: spherical quadrilateral at one point", &kCyl2D, "GV2DIP.DAT",
       both(record(4, 5, "4"), both(after("GRUV_ELEM", 1, 5, "1"), after("GRUV_ELEM", 1, 6, "1"))), "Gruv2Di",
       " SPHERICAL ANALYSIS: ORDERS  1 1 LEAVE ZERO-ENERGY MODES"},
      {"2D: beam node at x = 1e30", &kCant2D, "GV2DIP.DAT", after("GRUV_NODE", 2, 9, "1e30"), "Gruv2Di",
       " THE RESULTS OF ELEMENT        1 ARE NOT FINITE"},
      {"3D: traction history past its table", &k3D, "GV3DIP.DAT",
       traction_row(6, 6, " 0.1E+01 0.6E+01 0.5E+01 0.0E+00 0.1E+02 0.0E+00 0.0E+00 0.0E+00"), "Gruv3Di",
       " GV3DIP.DAT: LOAD HISTORY NUMBER = 5 IS OUTSIDE 0 TO 1"},
      {"3D: moduli of 1e-38", &k3D, "GV3DIP.DAT",
       both(both(after("MATERIAL NO =     1", 6, 2, "1e-38"), after("MATERIAL NO =     1", 6, 3, "1e-38")),
            both(after("MATERIAL NO =     2", 6, 2, "1e-38"), after("MATERIAL NO =     2", 6, 3, "1e-38"))),
       "Gruv3Di", " THE STIFFNESS OF EQUATION        1 IS PAST THE RANGE"},
      {"3D: solver input that ends early", &k3D, "GV3DIP.DAT", first_lines(30), "Gruv3Di", " GV3DIP.DAT, LINE 31:"},
      {"3D: a control word that is no number", &k3D, "GV3DIP.DAT", record(4, 8, "x"), "Gruv3Di",
       " A VALUE CANNOT BE READ:"},
      {"3D: material class 1e38", &k3D, "GV3DIP.DAT", after("MATERIAL NO =     1", 1, 2, "1e38"), "Gruv3Di",
       " Material Model No =  1.00000E+38 is not available"},
      {"3D: THETA 1e-38", &k3D, "GV3DIP.DAT", after("GRUV_NODE", -1, 1, "1e-38"), "Gruv3Di",
       " THE VELOCITY IS NOT FINITE AT NODE"},
      {"PX: NITER 0", &kPX, "GVPXIP.DAT", record(4, 6, "0"), "GruvPXx", " NITER = 0 IS OUTSIDE 1 TO"},
      {"PX: NITER -5", &kPX, "GVPXIP.DAT", record(4, 6, "-5"), "GruvPXx", " NITER = -5 IS OUTSIDE 1 TO"},
      {"PX: NSTEP 0", &kPX, "GVPXIP.DAT", record(3, 4, "0"), "GruvPXx", " NSTEP = 0 IS OUTSIDE 1 TO"},
      {"PX: NSTEP 9999999 past the step points", &kPX, "GVPXIP.DAT", record(3, 4, "9999999"), "GruvPXx",
       " 1 TO NSTEP = 9999999"},
      {"PX: joint DEN -1e38", &kPX, "GVPXIP.DAT", record(27, 14, "-1e38"), "GruvPXx",
       " JOINT ELEMENT      2: DEN = -1.00000E+38"},
      {"PX: beam depth -1e38", &kPX, "GVPXIP.DAT", record(30, 5, "-1e38"), "GruvPXx",
       " THE RESULTS OF ELEMENT        3 ARE NOT FINITE"},
      // What the checkers refuse, reaching the solvers by a hand-edited
      // solver input: a load on a freedom the node has not (no equation, or
      // in PX no element's stiffness), a node code other than 0 and 1, a
      // step count past what the checkers allow (2**24; in PX the step loop
      // counts to NSTEP + 1), a damping ratio outside 0 to 1.
      {"3D: force on a rotation of a solid's node", &k3D, "GV3DIP.DAT", after("CONCENTRATED FORCE", 1, 2, "7"),
       "Gruv3Di", " GV3DIP.DAT: CONCENTRATED FORCE RECORD 1:"},
      {"3D: node code 9", &k3D, "GV3DIP.DAT", after("GRUV_NODE", 1, 3, "9"), "Gruv3Di",
       " GV3DIP.DAT: NODE 1, DIRECTION 2: CODE = 9"},
      {"3D: NSTEP past 2**24", &k3D, "GV3DIP.DAT", record(9, 1, "16777217"), "Gruv3Di",
       " GV3DIP.DAT: NSTEP = 16777217 IS OUTSIDE 1 TO 16777216"},
      {"3D: damping ratio 1e38", &k3D, "GV3DIP.DAT", after("GRUV_NODE", -1, 8, "1e38"), "Gruv3Di",
       " GV3DIP.DAT: RDAMP = 1.00000E+38 MUST LIE IN 0 TO 1"},
      {"2D: force on a held fluid freedom", &k2D, "GV2DIP.DAT", after("CONCENTRATED FORCE", 1, 2, "3"), "Gruv2Di",
       " GV2DIP.DAT: CONCENTRATED FORCE RECORD 1:"},
      {"2D: node code 2", &k2D, "GV2DIP.DAT", after("GRUV_NODE", 1, 8, "2"), "Gruv2Di",
       " GV2DIP.DAT: NODE 1, DIRECTION 7: CODE = 2"},
      {"2D: node code -1", &k2D, "GV2DIP.DAT", after("GRUV_NODE", 1, 2, "-1"), "Gruv2Di",
       " GV2DIP.DAT: NODE 1, DIRECTION 1: CODE = -1"},
      {"2D: NSTEP past 2**24", &k2D, "GV2DIP.DAT", after("GRUV_NODE", -9, 1, "16777217"), "Gruv2Di",
       " GV2DIP.DAT: NSTEP = 16777217 IS OUTSIDE 1 TO 16777216"},
      {"2D: damping ratio 1e38", &k2D, "GV2DIP.DAT", after("GRUV_NODE", -1, 8, "1e38"), "Gruv2Di",
       " GV2DIP.DAT: RD = 1.00000E+38 MUST LIE IN 0 TO 1"},
      {"PX: force on a slip freedom of no slip truss", &kPX, "GVPXIP.DAT",
       after("    3     2     1 -0.10000E+02", 0, 2, "4"), "GruvPXx", " NODE 3 HAS NO FREEDOM IDOF 4: THE LOAD IS LOST"},
      {"PX: node code 2", &kPX, "GVPXIP.DAT", record(20, 4, "2"), "GruvPXx",
       " CODE = 2 OF DIRECTION 3 MUST BE 0 (FREE) OR 1 (HELD)"},
      {"PX: NSTEP at the integer limit", &kPX, "GVPXIP.DAT", record(3, 4, "2147483647"), "GruvPXx",
       " NSTEP = 2147483647 IS OUTSIDE 1 TO 16777216"},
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
    const bool solver_input = file.starts_with("GV") && file.ends_with("IP.DAT");
    if (!solver_input) write_parent(file, row.edit(read_file(kSamples / row.family->folder / file)));
    ASSERT_NO_FATAL_FAILURE(run_until(*row.family, row.refuser));
    if (solver_input) write_job(file, row.edit(read_job(file)));
    std::vector<std::string> refusers{row.refuser};
    // The solver input goes through the 32-bit build with subscript checks
    // too (Gruv3Dx, Gruv2Dx).
    const std::string refuser = row.refuser;
    if (solver_input && refuser.ends_with("Di")) {
      const std::string b32 = refuser.substr(0, refuser.size() - 1) + "x";
      if (built(b32)) refusers.push_back(b32);
    }
    for (const std::string& p : refusers) {
      write_kvdata(status_file(p), "0\n");
      const RunResult r = run(p);
      // The checkers stop with their card's code, the solvers with 1.
      EXPECT_NE(r.exit_status, 0) << p << "\n" << r.out << r.err;
      if (p.starts_with("Gruv")) {
        EXPECT_EQ(r.exit_status, 1) << p;
      }
      EXPECT_EQ(r.signal, 0) << p;
      // The sanitizer build reports nothing on any row.
      for (const char* report : {"runtime error:", "Sanitizer"})
        EXPECT_EQ((r.out + r.err).find(report), std::string::npos) << p << ": " << r.err;
      EXPECT_EQ(status(status_file(p)), 1) << p;
      const auto msg = message_lines();
      const bool found = std::any_of(msg.begin(), msg.end(), [&](const std::string& l) { return l.starts_with(row.message); });
      EXPECT_TRUE(found) << p << ": no line '" << row.message << "' in\n" << joined(msg) << r.out << r.err;
    }
  }
}

// GRUV_THREADS as every solver takes it: set but no positive whole number,
// it is refused at the start with the error block.
TEST_F(HostileInput, EverySolverRefusesABadThreadSetting) {
  for (const auto& [family, program] : {std::pair{&k3D, "Gruv3Di"}, {&k2D, "Gruv2Di"}, {&kPX, "GruvPXx"}}) {
    SCOPED_TRACE(program);
    for (const char* p : family->programs) E2E_REQUIRE_PROGRAM(p);
    E2E_REQUIRE_PROGRAM(program);
    use(*family);
    ASSERT_NO_FATAL_FAILURE(run_until(*family, program));
    for (const char* v : {"0", "abc", "-2"}) {
      write_kvdata("GRUVMS.DAT", "0\n");
      setenv("GRUV_THREADS", v, 1);
      const RunResult r = run(program);
      unsetenv("GRUV_THREADS");
      EXPECT_EQ(r.exit_status, 1) << v << r.out << r.err;
      EXPECT_EQ(status("GRUVMS.DAT"), 1) << v;
      auto msg = message_lines();
      for (auto& l : msg) l.erase(l.find_last_not_of(' ') + 1);
      ASSERT_EQ(msg.size(), 2u) << v;
      EXPECT_EQ(msg[0], std::string(" GRUV_THREADS = \"") + v + "\" IS REFUSED: NO RUN IS STARTED");
      EXPECT_EQ(msg[1], " THE THREADS ARE A WHOLE NUMBER, 1 TO 4096");
    }
  }
}

// A solver run that stops before its first result (here: no solver input)
// leaves no result file of the run before it in the user's folder.
TEST_F(HostileInput, ASolverThatStopsEarlyLeavesNoEarlierResult) {
  for (const char* p : k3D.programs) E2E_REQUIRE_PROGRAM(p);
  use(k3D);
  ASSERT_NO_FATAL_FAILURE(run_until(k3D, ""));
  ASSERT_TRUE(fs::exists(parent / "DISPLT.DAT"));
  fs::remove(job / "GV3DIP.DAT");
  EXPECT_EQ(run("Gruv3Di").exit_status, 1);
  EXPECT_EQ(status("GRUVMS.DAT"), 1);
  for (const char* f : {"DISPLT.DAT", "CONTSS.DAT", "CONTSSN.DAT", "THSTR.DAT", "THDIS.DAT", "BaseDIS.dat"})
    EXPECT_FALSE(fs::exists(parent / f)) << f;
}

// The 2D and PX solvers likewise: stale result files of an earlier run are
// gone after a run that finds no solver input.
TEST_F(HostileInput, The2dAndPxSolversLeaveNoEarlierResult) {
  for (const auto& [program, files] :
       {std::pair<const char*, std::vector<const char*>>{"Gruv2Di", {"DISPLT.DAT", "CONTSS.DAT", "BEAMSS.DAT",
                                                                      "RBARSS.DAT", "TRUSS.DAT", "BaseDIS.dat"}},
        {"GruvPXx", {"DISPLT.DAT", "CONTSS.DAT", "CONTSSN.DAT", "BEAMSF.DAT", "RBARSS.DAT", "THSTR.DAT"}}}) {
    E2E_REQUIRE_PROGRAM(program);
    for (const char* f : files) write_parent(f, "an earlier result\n");
    EXPECT_EQ(run(program).exit_status, 1) << program;
    EXPECT_EQ(status("GRUVMS.DAT"), 1) << program;
    for (const char* f : files) EXPECT_FALSE(fs::exists(parent / f)) << program << ": " << f;
  }
}

// A ramp of 2147483647 cycles (the gravity record after record 8) runs the
// sample with a ramp factor that never reaches 1; the cycle words are
// compared in 64 bits, so no sum overflows.
TEST_F(HostileInput, ARampAtTheIntegerLimitRuns) {
  for (const char* p : k3D.programs) E2E_REQUIRE_PROGRAM(p);
  use(k3D);
  // Sets with a unit weight and its factor (5.3.2.3.1 value 5), which
  // gravity needs.
  std::string man = read_parent("BLOCK.MAN");
  man = replace_line(replace_line(man, "0.4 0.0 9.81", "0.4 20.0 9.81"), "0.45 0.0 9.81", "0.45 20.0 9.81");
  for (int k = 0; k < 2; ++k) man = replace_line(man, "0.0 0.0 0.0 0.0 0.0", "0.0 0.0 0.0 0.0 1.0");
  write_parent("BLOCK.MAN", man);
  ASSERT_NO_FATAL_FAILURE(run_until(k3D, "Gruv3Di"));
  auto lines = lines_of(set_value(read_job("GV3DIP.DAT"), 5, 3, "2147483647"));
  lines.insert(lines.begin() + 8, " 0 0.0 0.0 0.0 0 0 0");
  write_job("GV3DIP.DAT", joined(lines));
  const RunResult r = run("Gruv3Di");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_EQ(status("GRUVMS.DAT"), 0);
  for (const char* report : {"runtime error:", "Sanitizer"}) EXPECT_EQ(r.err.find(report), std::string::npos) << r.err;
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
