// The default XY-plot post file ..\DefaultXY.Pos: a post file in card form
// with a fixed set of PLOT-XY requests for the first two elements and the
// first two nodes of the output lists, chosen by element kind and, for
// nodes, by the highest analysis type and the node's fluid codes. Its
// comment lines name every card and the history-record columns a request
// may plot. DefaultXY.Tmp in the job folder is its comment-free copy, from
// which group 12 takes the requests when the post file has none.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "checker/rgruv3d/groups.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checker3d {

namespace {


std::string pad(std::string s, std::size_t width) {
  s.resize(std::max(s.size(), width), ' ');
  return s;
}
std::string rule(char c) {  // "*" and 49 times C
  std::string r(50, c);
  r[0] = '*';
  return r;
}
std::string boxed(const std::string& text) { return pad("*" + text, 49) + "*"; }

// Labels of the history-record columns (column 1 is the time).
const std::map<int, const char*>& element_columns() {
  static const std::map<int, const char*> m = {
      {2, "STRESS-XX"},   {3, "STRESS-YY"},   {4, "STRESS-ZZ"},   {5, "STRESS-XY"},
      {6, "STRESS-YZ"},   {7, "STRESS-XZ"},   {8, "PRESSURE"},    {9, "FLUID-PRES"},
      {10, "TSTRESS-XX"}, {11, "TSTRESS-YY"}, {12, "TSTRESS-ZZ"}, {13, "TPRESSURE"},
      {14, "D.STRES(Q)"}, {15, "STRAIN-XX"},  {16, "STRAIN-YY"},  {17, "STRAIN-ZZ"},
      {18, "STRAIN-XY"},  {19, "STRAIN-YZ"},  {20, "STRAIN-XZ"},  {21, "VOL-STRAIN"},
      {22, "GAMMA-OCT."}, {23, "TAU-OCT."},   {26, "STRESS-1"},   {27, "STRESS-2"},
      {28, "STRESS-3"},   {35, "THRUST"},     {36, "SHEAR-Y"},    {37, "SHEAR-Z"},
      {38, "TORQUE"},     {39, "MOMENT-Y"},   {40, "MOMENT-Z"},   {41, "STRAIN-FT"},
      {42, "STRESS-FT"},  {43, "STRAIN-RT"},  {44, "STRESS-RT"},  {45, "STRAIN-RB"},
      {46, "STRESS-RB"},  {47, "STRAIN-FB"},  {48, "STRESS-FB"},  {49, "STRAIN-FL"},
      {50, "STRESS-FL"},  {51, "STRAIN-RL"},  {52, "STRESS-RL"},  {53, "STRAIN-RR"},
      {54, "STRESS-RR"},  {55, "STRAIN-FR"},  {56, "STRESS-FR"},  {61, "FORCE-XX"},
      {62, "STRESS-XX"},  {63, "STRAIN-XX"},  {71, "MOMENT-XX"},  {72, "MOMENT-YY"},
      {73, "MOMENT-XY"},  {74, "M-MAX"},      {75, "M-MIN"},      {76, "MXY-MAX"},
      {77, "SMID-XX"},    {78, "SMID-YY"},    {79, "SMID-XY"},    {80, "SM-MAX"},
      {81, "SM-MIN"},     {82, "SXY-MAX"},    {83, "STOP-XX"},    {84, "STOP-YY"},
      {85, "STOP-XY"},    {86, "ST-MAX"},     {87, "ST-MIN"},     {88, "STXY-MAX"},
      {89, "SBOT-XX"},    {90, "SBOT-YY"},    {91, "SBOT-XY"},    {92, "SB-MAX"},
      {93, "SB-MIN"},     {94, "SBXY-MAX"}};
  return m;
}
const std::map<int, const char*>& node_columns() {
  static const std::map<int, const char*> m = {
      {2, "X-DIS."},      {3, "Y-DIS."},      {4, "Z-DIS."},      {5, "X-VEL."},
      {6, "Y-VEL."},      {7, "Z-VEL."},      {8, "X-ACC."},      {9, "Y-ACC."},
      {10, "Z-ACC."},     {11, "R.FL.X-DIS"}, {12, "R.FL.Y-DIS"}, {13, "R.FL.Z-DIS"},
      {14, "R.FL.X-VEL"}, {15, "R.FL.Y-VEL"}, {16, "R.FL.Z-VEL"}, {17, "R.FL.X-ACC"},
      {18, "R.FL.Y-ACC"}, {19, "R.FL.Z-ACC"}};
  return m;
}

enum class YLabel { Stress, Strain, Moment, Force, Displacement, Velocity, Acceleration };

// One section of a block: its section line and its pairs, "A<col>" active
// (a card) or "c<col>" a comment.
struct Section {
  const char* line;
  const char* pairs;
};

// Layout switches of a block.
enum : unsigned {
  kStar = 1,      // a "*" line after the last pairs
  kStrain = 2,    // element factor card "    1.0    1.0    100."
  kCard126 = 4,   // node blocks: the "* Card 12.3.6" line
  kTauCot = 8,    // column 23 labelled "TAU-COT."
};

struct Block {
  int ndpg;
  std::vector<Section> sections;
  unsigned layout;
  YLabel y;
};

const char* kContinuum = "*  [Continuum Element]";
const char* kShell = "*  [Shell Element]";
const char* kBeam = "*  [Beam Element]";
const char* kTruss = "*  [Truss Element]";

// clang-format off
const Block C1{3, {{kContinuum, "A2 A3 A4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c23 c26 c27 c28"}},
               kStar | kTauCot, YLabel::Stress};
const Block C2{3, {{kContinuum, "c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c23 A26 A27 A28"}},
               kStar | kTauCot, YLabel::Stress};
const Block C3{3, {{kContinuum, "c2 c3 c4 c5 c6 c7 A8 A9 c10 c11 c12 c13 A14 c23 c26 c27 c28"}},
               kStar | kTauCot, YLabel::Stress};
const Block C3b{2, {{kContinuum, "c2 c3 c4 c5 c6 c7 A8 c9 c10 c11 c12 c13 A14 c23 c26 c27 c28"}},
                kStar, YLabel::Stress};
const Block C4{3, {{kContinuum, "A15 A16 A17 c18 c19 c20 c21 c22"}},
               kStar | kStrain, YLabel::Strain};
const Block C5{2, {{kContinuum, "c15 c16 c17 c18 c19 c20 A21 A22"}},
               kStar | kStrain, YLabel::Strain};
const Block H1{2, {{kShell, "c71 c72 c73 A74 A75 c76"}}, 0, YLabel::Moment};
const Block H2{2, {{kShell, "c77 c78 c79 A80 A81 c82"}}, kStar, YLabel::Stress};
const Block H3{2, {{kShell, "c83 c84 c85 A86 A87 c88"}}, kStar, YLabel::Stress};
const Block H4{2, {{kShell, "c89 c90 c91 A92 A93 c94"}}, kStar, YLabel::Stress};
const Block B1{3, {{kBeam, "A35 A36 A37"}}, kStar, YLabel::Force};
const Block B2{2, {{kBeam, "c38 A39 A40"}}, 0, YLabel::Moment};
const Block T1{1, {{kTruss, "A62"}}, 0, YLabel::Stress};
const Block T2{1, {{kTruss, "A63"}}, kStrain, YLabel::Strain};
const Block T3{1, {{kTruss, "A61"}}, 0, YLabel::Force};
const Block N1{3, {{"*  [Skeleton Displacement]", "A2 A3 A4"},
                   {"*  [Relative Fluid Displacement]", "c11 c12 c13"}},
               kCard126, YLabel::Displacement};
const Block N2{3, {{"*  [Skeleton Velocity]", "A5 A6 A7"}}, kStar, YLabel::Velocity};
const Block N3{3, {{"*  [Relative Fluid Velocity]", "A14 A15 A16"}}, 0, YLabel::Velocity};
const Block N4{3, {{"*  [Skeleton Acceleration]", "A8 A9 A10"},
                   {"*  [Relative Fluid Acceleration]", "c17 c18 c19"}},
               kCard126, YLabel::Acceleration};
// clang-format on

class PostFile {
 public:
  explicit PostFile(const UnitLabels& u)
      : title_(pad(u.unit_title, 80).substr(0, 80)),
        time_(fixed(u.ub_time, 5)),
        stress_(fixed(u.ub_stress, 9)),
        moment_(fixed(u.ub_moment, 8)),
        force_(fixed(u.ub_force, 5)),
        length_(fixed(u.ul_length, 4)),
        veloc_(fixed(u.ub_veloc, 9)),
        accel_(fixed(u.ub_accel, 9)) {}

  // A line padded to WIDTH columns.
  void line(const std::string& text, std::size_t width = 40) {
    fio::write_record(U_POS, pad(text, width));
  }

  void plot2d_part() {
    banner({"POST FILE: PLOT-2D PLOT", "NPTYPE"}, false);
    end_block("* End of PLOT-2D Plot  ", "* Card 11.1            ", "*  NPTYPE  IHOR  IVER  ",
              "    0       1     2    ");
  }
  void element_banner() { banner({"POST FILE: PLOT-XY PLOT", "IPTYPE = 1 (CARD 12.2)"}, true); }
  void node_banner() { banner({"POST FILE: PLOT-XY PLOT", "IPTYPE = 2 (CARD 12.3)"}, true); }
  void plotxy_end() {
    end_block("* End of PLOT-XY Plot  ", "* Card 12.1            ", "*  IPTYPE              ",
              "    0                  ");
  }

  // A kind 1 (element) or kind 2 (node) request of one member with IPLOT 0.
  void request(bool element, int number, const Block& b) {
    const char* k = element ? "12.2." : "12.3.";
    head(element, number, "    0", b.ndpg);
    line(std::string("* Card ") + k + "5");
    line("*  Kx        Ky");
    line("*  --        --");
    for (std::size_t i = 0; i < b.sections.size(); ++i) {
      line("*");
      line(b.sections[i].line);
      line("*");
      pairs(element, b, b.sections[i].pairs);
    }
    if (b.layout & kStar) line("*");
    if (element) {
      line("* Card 12.2.6");
      line("*  TMFAC  STFAC  SNFAC");
      line(b.layout & kStrain ? "    1.0    1.0    100." : "    1.0    1.0    1.0");
    } else {
      if (b.layout & kCard126) line("* Card 12.3.6");
      line("*  TMFAC  SND  SNV  SNA  NC  ANGLE");
      line("    1.0   1.0  1.0  1.0  0   0.0");
    }
    titles(element, title_, 80, " Time " + time_, 11, y_label(b.y));
    line(rule('='), 50);
  }

  // The stress path of a continuum element: one curve of columns 8 and 14.
  void stress_path(int number) {
    line("*");
    line("*");
    head(true, number, "    1", 1);
    line("* Card 12.2.5");
    line("*  Kx   Ky");
    line("    8   14");
    line("* Card 12.2.6");
    line("*  TMFAC  STFAC  SNFAC");
    line("    1.0    1.0    1.0");
    titles(true, " Stress Path", 40, " Effective Mean Pressure " + stress_, 40,
           " Deviatoric Stress " + stress_);
    line("*");
    line(rule('='), 50);
  }

 private:
  static std::string fixed(const std::string& s, std::size_t width) {
    return pad(s, width).substr(0, width);
  }

  void banner(std::initializer_list<const char*> texts, bool note) {
    line(std::string(50, '*'), 50);
    line(boxed(""), 50);
    for (const char* t : texts) line(boxed(std::string(9, ' ') + t), 50);
    line(boxed(""), 50);
    line(std::string(50, '*'), 50);
    if (note) {
      line(boxed(""), 50);
      line(boxed(" Note: For Title and Units,"), 50);
      line(boxed("       refer to  C:\\GRUV\\KV\\KVDATA\\UNIT.DAT"), 50);
    }
    line("*", 10);
  }

  void end_block(const char* end, const char* card, const char* names, const char* values) {
    line("*", 23);
    line(rule('='), 50);
    line("*", 23);
    line("*", 23);
    line(end, 23);
    line("*", 23);
    line(card, 23);
    line(names, 23);
    line(values, 23);
    line("*", 23);
  }

  // Lines 1 to 16 of a request: cards 12.1 to x.4.
  void head(bool element, int number, const char* iplot, int ndpg) {
    const std::string k = element ? "12.2." : "12.3.";
    line("*");
    line("* Card 12.1");
    line("*  IPTYPE");
    line(element ? "    1" : "    2");
    line("* Card " + k + "1");
    line("*  IPLOT");
    line(iplot);
    line("* Card " + k + "2");
    line(element ? "*  NUMBER OF ELEMENTS" : "*  NUMBER OF NODES");
    line("    1");
    line("* Card " + k + "3");
    line(element ? "*  ELEMENT NO" : "*  NODE NO");
    line(fio::iwrite("(I5)", number), 5);
    line("* Card " + k + "4");
    line("*  NDPG");
    line(fio::iwrite("(I5)", ndpg));
  }

  // For each pair: "*  TIME      " and its label, then the pair line with
  // the time column 1 in column 4 and the Y column from column 14.
  void pairs(bool element, const Block& b, const char* list) {
    std::istringstream in(list);
    for (std::string p; in >> p;) {
      const int col = std::stoi(p.substr(1));
      const char* label = element ? element_columns().at(col) : node_columns().at(col);
      if (col == 23 && (b.layout & kTauCot)) label = "TAU-COT.";
      line(std::string("*  TIME      ") + label);
      line(std::string(p[0] == 'A' ? "   " : "*  ") + "1" + std::string(9, ' ') +
           std::to_string(col));
    }
  }

  // Card x.7: the title, X-label and Y-label lines with their comments.
  void titles(bool element, const std::string& title, std::size_t title_width, const std::string& x,
              std::size_t x_width, const std::string& y) {
    line(element ? "* Card 12.2.7" : "* Card 12.3.7");
    line(rule('-'), 50);
    line("*  TITLE");
    line(title, title_width);
    line("*  X - LABEL");
    line(x, x_width);
    line("*  Y - LABEL");
    line(y);
  }

  std::string y_label(YLabel y) const {
    switch (y) {
      case YLabel::Stress: return " Stress " + stress_;
      case YLabel::Strain: return " Strain (%) ";
      case YLabel::Moment: return " Moment " + moment_;
      case YLabel::Force: return " Force " + force_;
      case YLabel::Displacement: return " Displacement " + length_;
      case YLabel::Velocity: return " Velocity " + veloc_;
      default: return " Acceleration " + accel_;
    }
  }

  std::string title_, time_, stress_, moment_, force_, length_, veloc_, accel_;
};

// Blocks of one listed element by its kind: continuum (1), shell (5), beam
// (2), truss (3); other kinds have none.
std::vector<const Block*> element_blocks(int kind, int kf) {
  switch (kind) {
    case 1: return {&C1, &C2, kf == 0 ? &C3 : &C3b, &C4, &C5};  // then the stress path
    case 5: return {&H1, &H2, &H3, &H4};
    case 2: return {&B1, &B2};
    case 3: return {&T1, &T2, &T3};
    default: return {};
  }
}

}  // namespace

// The default file is the checker's own: it must not replace the user's post
// file (a post file named DefaultXY.Pos in the parent folder) nor write
// through a symbolic link to some other file.
static void check_default_file() {
  namespace fs = std::filesystem;
  const fs::path def = platform::map_path("..\\DefaultXY.Pos");
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(def, ec)))
    handoff::input_error_noloc({" ..\\DefaultXY.Pos is a symbolic link: the default XY-plot file is not written ",
                                " through it. Remove the link and run the checker again "},
                               1190);
  const std::string& name = cards::header_names().post;
  if (name.find_first_not_of(' ') == std::string::npos) return;
  const fs::path post = platform::map_path(name);
  if (fs::exists(def, ec) && fs::equivalent(def, post, ec))
    handoff::input_error_noloc({" The post file is ..\\DefaultXY.Pos, the file the checker writes its default ",
                                " XY-plot requests to. Rename the post file (and its name in the header file) "},
                               1190);
}

void DEFAULT_XYPLOT(State& s) {
  const int nhpel = s.pass.keydim.output.nelout, nhpmt = s.pass.keydim.output.nodout;  // NHPEL, NHPMT of group 10
  if (nhpel == 0 && nhpmt == 0) {
    s.run.default_xy_written = false;
    return;
  }
  check_default_file();
  fio::close(U_POS);
  fio::open(U_POS, "..\\DefaultXY.Pos", fio::Status::Unknown);
  s.run.default_xy_written = true;
  READ_UNIT(s);

  PostFile f(s.run.units);
  f.plot2d_part();

  // Numbers outside the per-number tables are skipped (group 10 already
  // refuses them).
  const auto in_table = [](int n) { return n >= 1 && n <= TABLE_SIZE; };
  if (nhpel != 0) {
    f.element_banner();
    const std::size_t n = std::min<std::size_t>(s.pass.outlst.elements.size(), nhpel < 0 ? 0 : 2);
    for (std::size_t i = 0; i < n; ++i) {
      const int e = s.pass.outlst.elements[i];
      if (!in_table(e)) continue;
      const int kind = s.pass.elkind[static_cast<std::size_t>(e)];
      for (const Block* b : element_blocks(kind, s.pass.elkf[static_cast<std::size_t>(e)]))
        f.request(true, e, *b);
      if (kind == 1) f.stress_path(e);
    }
  }
  if (nhpmt != 0) {
    f.node_banner();
    const std::size_t n = std::min<std::size_t>(s.pass.outlst.nodes.size(), nhpmt < 0 ? 0 : 2);
    for (std::size_t i = 0; i < n; ++i) {
      const int nd = s.pass.outlst.nodes[i];
      if (!in_table(nd)) continue;
      const auto k = static_cast<std::size_t>(nd);
      f.request(false, nd, N1);
      if (s.pass.ntcmax > 1) f.request(false, nd, N2);
      if (s.pass.ntcmax == 2 && s.pass.ifxn[k] + s.pass.ifyn[k] + s.pass.ifzn[k] != 3) f.request(false, nd, N3);
      if (s.pass.ntcmax > 2) f.request(false, nd, N4);
    }
  }
  f.plotxy_end();

  fio::close(U_POS);
  fio::close(U_POST);
  fio::close(U_TPOST);
  fio::open(U_POST, "..\\DefaultXY.Pos", fio::Status::Old);
  fio::open(U_TPOST, "DefaultXY.Tmp", fio::Status::Unknown);
  cards::CKCOMT(U_POST, U_TPOST);
  fio::close(U_POST);
  fio::close(U_TPOST);
}

}  // namespace checker3d
