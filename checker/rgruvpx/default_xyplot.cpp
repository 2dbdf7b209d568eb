// The default XY-plot post file ..\DefaultXY.Pos: a post file in card form
// with an empty PLOT-2D part and PLOT-XY time-history requests for the
// first two elements and the first two nodes of the output lists of group
// 10, chosen by element kind. Its comment lines name every card and the
// history-record columns a request may plot. DefaultXY.Tmp in the job
// folder is its comment-free copy, from which group 12 takes the requests
// when the post file has none. Written for product code 1 only.
#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/cards/unit_labels.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace checkerpx {

namespace {

std::string pad(std::string s, std::size_t width) {
  s.resize(std::max(s.size(), width), ' ');
  return s;
}
std::string fixed(const std::string& s, std::size_t width) { return pad(s, width).substr(0, width); }
std::string rule(char c) {  // "*" and 49 times C
  std::string r(50, c);
  r[0] = '*';
  return r;
}
std::string boxed(const std::string& text) { return pad("*" + text, 49) + "*"; }

// Labels of the PX history-record columns (column 1 is the time).
const std::map<int, const char*>& element_columns() {
  static const std::map<int, const char*> m = {
      {2, "STRESS-XX"},   {3, "STRESS-YY"},   {4, "STRESS-ZZ"},  {5, "STRESS-XY"},  {6, "STRESS-YZ"},
      {7, "STRESS-XZ"},   {8, "PRESSURE"},    {9, "FLUID-PRES"}, {10, "TSTRESS-XX"}, {11, "TSTRESS-YY"},
      {12, "TSTRESS-ZZ"}, {13, "TPRESSURE"},  {14, "D.STRES(Q)"}, {15, "STRAIN-XX"}, {16, "STRAIN-YY"},
      {17, "STRAIN-ZZ"},  {18, "STRAIN-XY"},  {19, "STRAIN-YZ"}, {20, "STRAIN-XZ"},  {21, "VOL-STRAIN"},
      {22, "GAMMA-OCT."}, {23, "TAU-OCT."},   {26, "STRESS-1"},  {27, "STRESS-2"},   {28, "STRESS-3"},
      {35, "THRUST"},     {36, "SHEAR-Y"},    {40, "MOMENT-Z"},  {41, "STRAIN-FT"},  {42, "STRESS-FT"},
      {43, "STRAIN-RT"},  {44, "STRESS-RT"},  {45, "STRAIN-RB"}, {46, "STRESS-RB"},  {47, "STRAIN-FB"},
      {48, "STRESS-FB"},  {61, "FORCE-XX"},   {62, "STRESS-XX"}, {63, "STRAIN-XX"}};
  return m;
}
const std::map<int, const char*>& node_columns() {
  static const std::map<int, const char*> m = {{2, "X-DIS."},      {3, "Y-DIS."},      {4, "Z-DIS."},
                                               {11, "R.FL.X-DIS"}, {12, "R.FL.Y-DIS"}, {13, "R.FL.Z-DIS"}};
  return m;
}

enum class YLabel { Stress, Strain, Force, Moment, Displacement };

// One catalogue section: its heading and its columns, "A<col>" active (a
// card 12.2.5) or "c<col>" a comment.
struct Section {
  const char* heading;
  const char* pairs;
};

struct Block {
  int ndpg;
  std::vector<Section> sections;
  bool star;    // a closing "*" after the columns
  bool strain;  // third factor 100.
  YLabel y;
};

constexpr const char* kStresses =
    "c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c23 c26 c27 c28";
constexpr const char* kContinuum = "*  [Continuum Element]";
constexpr const char* kBeam = "*  [Beam Element]";
constexpr const char* kTruss = "*  [Truss Element]";

// A catalogue with the listed columns made active.
std::string active(std::string pairs, std::initializer_list<int> cols) {
  for (const int c : cols) {
    // Built by appending: GCC 12 misreads a literal prepended to a
    // temporary string as an overlapping copy.
    std::string from = "c", to = "A";
    from.append(std::to_string(c)).push_back(' ');
    to.append(std::to_string(c)).push_back(' ');
    std::string padded = pairs + " ";
    padded.replace(padded.find(from), from.size(), to);
    pairs = padded.substr(0, padded.size() - 1);
  }
  return pairs;
}

struct Blocks {
  std::string c1 = active(kStresses, {2, 3, 4}), c2 = active(kStresses, {26, 27, 28}),
              c3 = active(kStresses, {8, 14});
  std::vector<Block> continuum = {
      {3, {{kContinuum, c1.c_str()}}, true, false, YLabel::Stress},
      {3, {{kContinuum, c2.c_str()}}, true, false, YLabel::Stress},
      {2, {{kContinuum, c3.c_str()}}, true, false, YLabel::Stress},
      {2, {{kContinuum, "A15 A16 c17 c18 c19 c20 c21 c22"}}, true, true, YLabel::Strain},
      {2, {{kContinuum, "c15 c16 c17 c18 c19 c20 A21 A22"}}, true, true, YLabel::Strain}};
  std::vector<Block> beam = {{4, {{kBeam, "A42 A44 A46 A48"}}, true, false, YLabel::Stress},
                             {4, {{kBeam, "A41 A43 A45 A47"}}, true, true, YLabel::Strain},
                             {2, {{kBeam, "A35 A36"}}, true, false, YLabel::Force},
                             {1, {{kBeam, "A40"}}, false, false, YLabel::Moment}};
  std::vector<Block> truss = {{1, {{kTruss, "A62"}}, false, false, YLabel::Stress},
                              {1, {{kTruss, "A63"}}, false, true, YLabel::Strain},
                              {1, {{kTruss, "A61"}}, false, false, YLabel::Force}};
  Block node = {2,
                {{"*  [Skeleton Displacement]", "A2 A3 c4"}, {"*  [Relative Fluid Displacement]", "c11 c12 c13"}},
                false,
                false,
                YLabel::Displacement};
};

class PostFile {
 public:
  explicit PostFile(const cards::UnitLabels& u)
      : title_(fixed(u.unit_title, 80)),
        time_(fixed(u.ub_time, 5)),
        stress_(fixed(u.ub_stress, 9)),
        moment_(fixed(u.ub_moment, 8)),
        force_(fixed(u.ub_force, 5)),
        length_(fixed(u.ul_length, 4)) {}

  // A '*' line padded to WIDTH columns; a value line as it stands.
  void line(const std::string& text, std::size_t width = 40) { fio::write_record(U_POS, pad(text, width)); }
  void value(const std::string& text) { fio::write_record(U_POS, text); }

  void plot2d_part() {
    banner({"POST FILE: PLOT-2D PLOT", "NPTYPE"}, false);
    end_block("* End of PLOT-2D Plot", "* Card 11.1", "*  NPTYPE  IHOR  IVER");
  }
  void element_banner() { banner({"POST FILE: PLOT-XY PLOT", "IPTYPE = 1 (CARD 12.2)"}, true); }
  void node_banner() { banner({"POST FILE: PLOT-XY PLOT", "IPTYPE = 2 (CARD 12.3)"}, true); }
  void plotxy_end() { end_block("* End of PLOT-XY Plot", "* Card 12.1", "*  IPTYPE"); }

  // An IPTYPE 1 (element) or 2 (node) request of one member with IPLOT 0.
  void request(bool element, int number, const Block& b) {
    const std::string k = element ? "12.2." : "12.3.";
    line("*");
    head(element, number, "    0", b.ndpg);
    line("* Card " + k + "5");
    line("*  Kx        Ky");
    line("*  --        --");
    for (const Section& s : b.sections) {
      line("*");
      line(s.heading);
      line("*");
      pairs(element, s.pairs);
    }
    if (b.star) line("*");
    line("* Card " + k + "6");
    if (element) {
      line("*  TMFAC  STFAC  SNFAC");
      value(b.strain ? "    1.0    1.0    100." : "    1.0    1.0    1.0");
    } else {
      line("*  TMFAC  SND  SNV  SNA  NC  ANGLE");
      value("    1.0   1.0  1.0  1.0  0   0.0");
    }
    titles(k, title_, " Time " + time_, y_label(b.y));
    line(rule('='), 50);
  }

  // Block C6, the stress path of a continuum element: column 14 against 8.
  void stress_path(int number) {
    line("*");
    line("*");
    head(true, number, "    1", 1);
    line("* Card 12.2.5");
    line("*  Kx   Ky");
    value("    8   14");
    line("* Card 12.2.6");
    line("*  TMFAC  STFAC  SNFAC");
    value("    1.0    1.0    1.0");
    titles("12.2.", pad(" Stress Path", 40), " Effective Mean Pressure " + stress_, " Deviatoric Stress " + stress_);
    line("*");
    line(rule('='), 50);
  }

 private:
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

  void end_block(const char* end, const char* card, const char* names) {
    line("*", 23);
    line(rule('='), 50);
    line("*", 23);
    line("*", 23);
    line(end, 23);
    line("*", 23);
    line(card, 23);
    line(names, 23);
    line("    0", 23);
    line("*", 23);
  }

  // Cards 12.1 to 12.x.4.
  void head(bool element, int number, const char* iplot, int ndpg) {
    const std::string k = element ? "12.2." : "12.3.";
    line("* Card 12.1");
    line("*  IPTYPE");
    value(element ? "    1" : "    2");
    line("* Card " + k + "1");
    line("*  IPLOT");
    value(iplot);
    line("* Card " + k + "2");
    line(element ? "*  NUMBER OF ELEMENTS" : "*  NUMBER OF NODES");
    value("    1");
    line("* Card " + k + "3");
    line(element ? "*  ELEMENT NO" : "*  NODE NO");
    value(fio::iwrite("(I5)", number));
    line("* Card " + k + "4");
    line("*  NDPG");
    value(fio::iwrite("(I5)", ndpg));
  }

  // Per column: "*  TIME      " and its label, then the pair line: time
  // column 1 in column 4 and the column from column 14, behind "*  " when
  // the column is not plotted.
  void pairs(bool element, const char* list) {
    std::istringstream in(list);
    for (std::string p; in >> p;) {
      const int col = std::stoi(p.substr(1));
      line(std::string("*  TIME      ") + (element ? element_columns() : node_columns()).at(col));
      std::string pair = "1";
      pair.append(9, ' ').append(std::to_string(col));
      if (p[0] == 'A') value("   " + pair);
      else line("*  " + pair);
    }
  }

  // Card 12.x.7: the title, X-label and Y-label lines with their comments.
  void titles(const std::string& k, const std::string& title, const std::string& x, const std::string& y) {
    line("* Card " + k + "7");
    line(rule('-'), 50);
    line("*  TITLE");
    value(title);
    line("*  X - LABEL");
    value(x);
    line("*  Y - LABEL");
    value(y);
  }

  std::string y_label(YLabel y) const {
    switch (y) {
      case YLabel::Stress: return " Stress " + stress_;
      case YLabel::Strain: return " Strain (%) ";
      case YLabel::Force: return " Force " + force_;
      case YLabel::Moment: return " Moment " + moment_;
      default: return " Displacement " + length_;
    }
  }

  std::string title_, time_, stress_, moment_, force_, length_;
};

// The default file is the checker's own: it must not replace the user's
// post file (a post file named DefaultXY.Pos in the parent folder) nor be
// written through a symbolic link to some other file.
void check_default_file() {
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

constexpr int kKindTable = 100000;  // element numbers with a kind

}  // namespace

void DEFAULT_XYPLOT(State& s) {
  const int nhpel = s.pass.keydim.output.nhpel, nhpmt = s.pass.keydim.output.nhpmt;
  s.run.default_xy_written = false;
  if ((nhpel == 0 && nhpmt == 0) || s.run.product_code != 1) return;
  const std::vector<int>& elements = s.pass.outlst.elements;
  const std::size_t ne = std::min<std::size_t>(elements.size(), nhpel < 0 ? 0 : 2);
  // An element number outside the element-kind table has no kind.
  for (std::size_t i = 0; i < ne; ++i)
    if (elements[i] < 1 || elements[i] > kKindTable)
      refuse("10.5.1", fio::iwrite("(' ELEMENT = ',I11,' is outside 1 to 100000 ')", elements[i]), 1051);
  check_default_file();

  fio::close(U_POS);
  fio::open(U_POS, "..\\DefaultXY.Pos", fio::Status::Unknown);
  s.run.default_xy_written = true;
  cards::READ_UNIT(s.run.units, U_UNITDAT);

  const Blocks blocks;
  PostFile f(s.run.units);
  f.plot2d_part();
  if (nhpel != 0) {
    f.element_banner();
    for (std::size_t i = 0; i < ne; ++i) {
      const int e = elements[i];
      const int kind = s.pass.kind(e);
      const std::vector<Block>* list = kind == 1 ? &blocks.continuum : kind == 2 ? &blocks.beam
                                       : kind == 3                ? &blocks.truss
                                                                  : nullptr;
      if (list == nullptr) continue;
      for (const Block& b : *list) f.request(true, e, b);
      if (kind == 1) f.stress_path(e);
    }
  }
  if (nhpmt != 0) {
    f.node_banner();
    const std::size_t nn = std::min<std::size_t>(s.pass.outlst.nodes.size(), nhpmt < 0 ? 0 : 2);
    for (std::size_t i = 0; i < nn; ++i) f.request(false, s.pass.outlst.nodes[i], blocks.node);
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

}  // namespace checkerpx
