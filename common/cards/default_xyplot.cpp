/*
 * Builds the default XY-plot post file as card text, then derives from it the copy without
 * comments. A catalogue of constant request blocks says which history columns become cards and
 * which stay comment lines; the writer walks a block and sends its text through one line routine
 * that numbers the records. Those numbers tie the two stages together: closing the file moves it
 * into place, rereads it and uses the remembered title records to decide which starred lines
 * survive. The entry points at the end check the target, read the unit labels, and only then open
 * the file, because the labels are copied when the writer is constructed.
 */
#include "common/cards/default_xyplot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace cards {

namespace {
// The default XY-plot file while it is written (job folder).
constexpr const char* kNewFile = "DefaultXY.New";
}  // namespace


namespace {

// Only widens: text already longer than WIDTH is kept whole, so width 0 means "as written".
// Callers that need an exact length must cut the result themselves.
std::string pad(std::string s, std::size_t width) {
  s.resize(std::max(s.size(), width), ' ');
  return s;
}
std::string rule(char c) {  // "*" and 49 times C
  std::string r(50, c);
  r[0] = '*';
  return r;
}
// The closing asterisk lands in column 50, in line with the rules, as long as TEXT has at most 48
// characters; longer text pushes it to the right.
std::string boxed(const std::string& text) { return pad("*" + text, 49) + "*"; }

// Labels of the history-record columns of the 2D and 3D families.
const Columns& element_columns() {
  // The numbering has gaps (24, 25, 29 to 34, 57 to 60, 64 to 70). The lookup in pairs() uses
  // at(), which throws for a number that is not here, so a column named in a block needs an entry
  // in the catalogue in use.
  static const Columns m = {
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
const Columns& node_columns() {
  static const Columns m = {
      {2, "X-DIS."},      {3, "Y-DIS."},      {4, "Z-DIS."},      {5, "X-VEL."},
      {6, "Y-VEL."},      {7, "Z-VEL."},      {8, "X-ACC."},      {9, "Y-ACC."},
      {10, "Z-ACC."},     {11, "R.FL.X-DIS"}, {12, "R.FL.Y-DIS"}, {13, "R.FL.Z-DIS"},
      {14, "R.FL.X-VEL"}, {15, "R.FL.Y-VEL"}, {16, "R.FL.Z-VEL"}, {17, "R.FL.X-ACC"},
      {18, "R.FL.Y-ACC"}, {19, "R.FL.Z-ACC"}};
  return m;
}

// Exactly WIDTH columns, padded or cut, so a long unit text cannot lengthen the label lines it is
// put into.
std::string fixed(const std::string& s, std::size_t width) { return pad(s, width).substr(0, width); }

}  // namespace

// clang-format off
const Block CONTINUUM_1{3, {{"*  [Continuum Element]", "A2 A3 A4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c23 c26 c27 c28"}},
                        kStar | kTauCot, YLabel::Stress};
// In these tables the first number is the NDPG card and must equal the count of "A" columns over
// the block's sections: here 3 for A26, A27 and A28. Nothing computes one from the other, so
// activating or silencing a column means changing both.
const Block CONTINUUM_2{3, {{"*  [Continuum Element]", "c2 c3 c4 c5 c6 c7 c8 c9 c10 c11 c12 c13 c14 c23 A26 A27 A28"}},
                        kStar | kTauCot, YLabel::Stress};
const Block CONTINUUM_3{3, {{"*  [Continuum Element]", "c2 c3 c4 c5 c6 c7 A8 A9 c10 c11 c12 c13 A14 c23 c26 c27 c28"}},
                        kStar | kTauCot, YLabel::Stress};
// Column 9 is a comment here, so two curves remain and NDPG is 2. Without kTauCot, column 23 keeps
// its label from the catalogue.
const Block CONTINUUM_3B{2, {{"*  [Continuum Element]", "c2 c3 c4 c5 c6 c7 A8 c9 c10 c11 c12 c13 A14 c23 c26 c27 c28"}},
                         kStar, YLabel::Stress};
// kStrain and the Strain label belong together: the factor 100 on the SNFAC card gives the percent
// that the label "Strain (%)" announces.
const Block CONTINUUM_5{2, {{"*  [Continuum Element]", "c15 c16 c17 c18 c19 c20 A21 A22"}}, kStar | kStrain,
                        YLabel::Strain};
const Block TRUSS_1{1, {{"*  [Truss Element]", "A62"}}, 0, YLabel::Stress};
const Block TRUSS_2{1, {{"*  [Truss Element]", "A63"}}, kStrain, YLabel::Strain};
const Block TRUSS_3{1, {{"*  [Truss Element]", "A61"}}, 0, YLabel::Force};
const Block PLANE_CONTINUUM_4{2, {{"*  [Continuum Element]", "A15 A16 c17 c18 c19 c20 c21 c22"}}, kStar | kStrain,
                              YLabel::Strain};
const Block PLANE_BEAM_1{4, {{"*  [Beam Element]", "A42 A44 A46 A48"}}, kStar, YLabel::Stress};
const Block PLANE_BEAM_2{4, {{"*  [Beam Element]", "A41 A43 A45 A47"}}, kStar | kStrain, YLabel::Strain};
const Block PLANE_BEAM_3{2, {{"*  [Beam Element]", "A35 A36"}}, kStar, YLabel::Force};
const Block PLANE_BEAM_4{1, {{"*  [Beam Element]", "A40"}}, 0, YLabel::Moment};
// Two sections share one NDPG card; the 2 counts A2 and A3, as the second section has comment
// columns only.
const Block PLANE_DISPLACEMENT{2, {{"*  [Skeleton Displacement]", "A2 A3 c4"},
                                   {"*  [Relative Fluid Displacement]", "c11 c12 c13"}},
                               kCard126, YLabel::Displacement};
// clang-format on

std::vector<const Block*> continuum_blocks(int kf, const Block& c4) {
  // The list holds addresses, not copies, so C4 must outlive it; pass a block with static
  // lifetime, not a temporary. The order here is the order of the requests in the file.
  return {&CONTINUUM_1, &CONTINUUM_2, kf == 0 ? &CONTINUUM_3 : &CONTINUUM_3B, &c4, &CONTINUUM_5};
}

// Title and unit texts are copied at fixed widths, so U must be filled before construction and
// later changes to it have no effect. The widths fit the label lines: " Time " and its 5 columns
// make the 11 that request() passes for the X label.
DefaultPostFile::DefaultPostFile(int unit, const UnitLabels& u, Form form)
    : unit_(unit),
      form_(std::move(form)),
      title_(pad(u.unit_title, 80).substr(0, 80)),
      time_(fixed(u.ub_time, 5)),
      stress_(fixed(u.ub_stress, 9)),
      moment_(fixed(u.ub_moment, 8)),
      force_(fixed(u.ub_force, 5)),
      length_(fixed(u.ul_length, 4)),
      veloc_(fixed(u.ub_veloc, 9)),
      accel_(fixed(u.ub_accel, 9)) {
  // The file is made in the job folder and put in place whole by finish():
  // a stop while it is written leaves no cut ..\DefaultXY.Pos behind.
  fio::close(unit_);
  // Replace discards whatever an interrupted run left under this name.
  fio::open(unit_, kNewFile, fio::Status::Replace);
}

// Title positions are record numbers counted from 0, noted before the counter moves on. Everything
// written to the file must pass through here; a direct write to the unit would shift the numbers,
// and finish() would keep the wrong lines.
void DefaultPostFile::line(const std::string& text, std::size_t width, bool title) {
  if (title) title_lines_.push_back(records_);
  ++records_;
  fio::write_record(unit_, pad(text, width));
}
void DefaultPostFile::card(const std::string& text, std::size_t width) {
  line(text, form_.padded_cards ? width : 0);
}
// Padding needs both switches: with padded_labels set the text still goes through card(), which
// pads only if padded_cards is set too.
void DefaultPostFile::label(const std::string& text, std::size_t width) {
  if (form_.padded_labels)
    card(text, width);
  else
    line(text, 0);
}

void DefaultPostFile::plot2d_part() {
  banner({"POST FILE: PLOT-2D PLOT", "NPTYPE"}, false);
  end_block("* End of PLOT-2D Plot  ", "* Card 11.1            ", "*  NPTYPE  IHOR  IVER  ", form_.plot2d_values.c_str());
}
void DefaultPostFile::element_banner() { banner({"POST FILE: PLOT-XY PLOT", "IPTYPE = 1 (CARD 12.2)"}, true); }
void DefaultPostFile::node_banner() { banner({"POST FILE: PLOT-XY PLOT", "IPTYPE = 2 (CARD 12.3)"}, true); }
void DefaultPostFile::plotxy_end() {
  end_block("* End of PLOT-XY Plot  ", "* Card 12.1            ", "*  IPTYPE              ", "    0                  ");
}

// The card order is fixed: the head, the column pairs, the factors, then title and labels. A
// reader of the copy sees only the cards, so it has the order, not the "* Card" lines, to tell
// them apart.
void DefaultPostFile::request(bool element, int number, const Block& b) {
  const char* k = element ? "12.2." : "12.3.";
  line("*");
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
    card(b.layout & kStrain ? "    1.0    1.0    100." : "    1.0    1.0    1.0");
  } else {
    // The switch affects this comment line only; the factor card below is written for node
    // requests with or without it.
    if (b.layout & kCard126) line("* Card 12.3.6");
    line("*  TMFAC  SND  SNV  SNA  NC  ANGLE");
    card("    1.0   1.0  1.0  1.0  0   0.0");
  }
  titles(element, title_, 80, " Time " + time_, 11, y_label(b.y));
  line(rule('='), 50);
}

// Unlike request(), this plots one column against another instead of against time: IPLOT is 1 and
// the single pair is 8 (pressure) for X and 14 (deviatoric stress) for Y.
void DefaultPostFile::stress_path(int number) {
  for (int k = 0; k < form_.path_stars; ++k) line("*");
  head(true, number, "    1", 1);
  line("* Card 12.2.5");
  line("*  Kx   Ky");
  card("    8   14");
  line("* Card 12.2.6");
  line("*  TMFAC  STFAC  SNFAC");
  card("    1.0    1.0    1.0");
  titles(true, " Stress Path", 40, " Effective Mean Pressure " + stress_, 40, " Deviatoric Stress " + stress_);
  line("*");
  line(rule('='), 50);
}

void DefaultPostFile::element_requests(int number, const std::vector<const Block*>& blocks, bool path) {
  for (const Block* b : blocks) request(true, number, *b);
  if (path) stress_path(number);
}

void DefaultPostFile::banner(std::initializer_list<const char*> texts, bool note) {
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

// END, CARD and NAMES must begin with '*' to drop out of the copy; VALUES is the line meant to
// stay as a card. The width is 23 here whatever the form's padding switches say.
void DefaultPostFile::end_block(const char* end, const char* card, const char* names, const char* values) {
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

// The member count card is fixed at 1, so a request names exactly one element or node, and several
// members need several requests.
void DefaultPostFile::head(bool element, int number, const char* iplot, int ndpg) {
  const std::string k = element ? "12.2." : "12.3.";
  line("* Card 12.1");
  line("*  IPTYPE");
  card(element ? "    1" : "    2");
  line("* Card " + k + "1");
  line("*  IPLOT");
  card(iplot);
  line("* Card " + k + "2");
  line(element ? "*  NUMBER OF ELEMENTS" : "*  NUMBER OF NODES");
  card("    1");
  line("* Card " + k + "3");
  line(element ? "*  ELEMENT NO" : "*  NODE NO");
  // A number too wide for five columns widens its card: asterisks would
  // turn it into a comment of the copy.
  card(fio::iwrite(number >= -9999 && number <= 99999 ? "(I5)" : "(I11)", number), 5);
  line("* Card " + k + "4");
  line("*  NDPG");
  card(fio::iwrite("(I5)", ndpg));
}

// LIST is split at blanks into a letter and a column number. "A26" gives the label line for
// STRESS-1 and a card with 1 in column 4 and 26 from column 14; "c26" gives the same columns
// behind a '*'.
void DefaultPostFile::pairs(bool element, const Block& b, const char* list) {
  std::istringstream in(list);
  for (std::string p; in >> p;) {
    const int col = std::stoi(p.substr(1));
    const Columns* own = element ? form_.element_columns : form_.node_columns;
    const char* label = (own != nullptr ? *own : element ? element_columns() : node_columns()).at(col);
    // The override also applies to a family's own catalogue, but the lookup above runs first, so
    // column 23 must still have an entry there.
    if (col == 23 && (b.layout & kTauCot)) label = "TAU-COT.";
    line(std::string("*  TIME      ") + label);
    // Time column 1 in column 4, the column from column 14.
    const std::string pair = std::string("1").append(9, ' ').append(std::to_string(col));
    if (p[0] == 'A') card(std::string("   ").append(pair));
    else line(std::string("*  ").append(pair));
  }
}

// Only the title is marked as a title line, since its text comes from the unit labels and may
// start with '*'. The X and Y labels passed in this code begin with a blank and so pass the filter
// unmarked.
void DefaultPostFile::titles(bool element, const std::string& title, std::size_t title_width, const std::string& x,
                             std::size_t x_width, const std::string& y) {
  line(element ? "* Card 12.2.7" : "* Card 12.3.7");
  line(rule('-'), 50);
  line("*  TITLE");
  line(title, title_width, true);
  line("*  X - LABEL");
  label(x, x_width);
  line("*  Y - LABEL");
  label(y);
}

std::string DefaultPostFile::y_label(YLabel y) const {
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

void DefaultPostFile::finish(int post_unit, int tpost_unit) {
  // Closed first, so that the content read back below is complete.
  fio::close(unit_);
  {
    const std::filesystem::path made = platform::map_path(kNewFile);
    std::ifstream in(made, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    platform::replace_file_atomically(platform::map_path("..\\DefaultXY.Pos"), content);
    std::error_code ec;
    // A failed removal is ignored: the next run opens this name with Replace anyway.
    std::filesystem::remove(made, ec);
  }
  fio::close(post_unit);
  fio::close(tpost_unit);
  fio::open(post_unit, "..\\DefaultXY.Pos", fio::Status::Old);
  fio::open(tpost_unit, "DefaultXY.Tmp", fio::Status::Unknown);
  // The comment filter of CKCOMT, with the title lines kept.
  std::string rec(132, ' ');
  // K is the number of the record being read, counted as in line(); T points into the title list,
  // which is ascending, so one forward pass is enough. With titles at 40 and 95, record 40 is
  // kept, and at record 41 T moves on to 95.
  std::size_t k = 0, t = 0;
  for (;; ++k) {
    try {
      fio::fread(post_unit, "(132A1)", fio::Chars{rec.data(), 1, rec.size()});
    } catch (const fio::EndOfFile&) {
      break;
    }
    while (t < title_lines_.size() && title_lines_[t] < k) ++t;
    const bool title = t < title_lines_.size() && title_lines_[t] == k;
    if (rec[0] == '*' && !title) continue;
    fio::fwrite(tpost_unit, "(132A1)", fio::Chars{rec.data(), 1, rec.size()});
  }
  fio::close(post_unit);
  fio::close(tpost_unit);
}

void check_default_file() {
  namespace fs = std::filesystem;
  const fs::path def = platform::map_path("..\\DefaultXY.Pos");
  std::error_code ec;
  // symlink_status looks at the link itself; a plain status query would follow it and report the
  // target. A missing file is no link and passes.
  if (fs::is_symlink(fs::symlink_status(def, ec)))
    handoff::input_error_noloc({" ..\\DefaultXY.Pos is a symbolic link: the default XY-plot file is not written ",
                                " through it. Remove the link and run the checker again "},
                               1190);
  const std::string& name = header_names().post;
  if (name.find_first_not_of(' ') == std::string::npos) return;
  const fs::path post = platform::map_path(name);
  // Compares the files, not their names, so another spelling of the path is caught as well. If the
  // post file does not exist, the error code is set, the result is false and the check passes.
  if (fs::exists(def, ec) && fs::equivalent(def, post, ec))
    handoff::input_error_noloc({" The post file is ..\\DefaultXY.Pos, the file the checker writes its default ",
                                " XY-plot requests to. Rename the post file (and its name in the header file) "},
                               1190);
}

bool write_default_post_file(UnitLabels& u, const Form& form, const DefaultLists& lists) {
  // Leaves before the checks, so with nothing requested an existing default file is neither
  // refused nor changed.
  if (lists.nel == 0 && lists.nnd == 0) return false;
  // The default file is the checker's own: it must not replace the user's
  // post file nor write through a symbolic link to some other file.
  check_default_file();
  READ_UNIT(u, units::checker::U_UNIT);
  DefaultPostFile f(units::checker::U_POS, u, form);
  f.plot2d_part();
  // A count that is not negative does not limit the number itself; the list's length does. Count 5
  // with five entries gives 2, one entry gives 1, and count -3 gives 0, though the banner is still
  // written as the count is not 0.
  const auto first_two = [](const std::vector<int>& list, int count) {
    return std::min<std::size_t>(list.size(), count < 0 ? 0 : 2);
  };
  if (lists.nel != 0) {
    f.element_banner();
    const std::size_t n = first_two(*lists.elements, lists.nel);
    for (std::size_t i = 0; i < n; ++i) lists.element(f, (*lists.elements)[i]);
  }
  if (lists.nnd != 0) {
    f.node_banner();
    const std::size_t n = first_two(*lists.nodes, lists.nnd);
    for (std::size_t i = 0; i < n; ++i) lists.node(f, (*lists.nodes)[i]);
  }
  f.plotxy_end();
  f.finish(units::checker::U_POST, units::checker::U_TPOST);
  return true;
}

bool write_kind_table_file(UnitLabels& u, const Form& form, const KindTableFile& t) {
  const auto element = [&](DefaultPostFile& f, int e) {
    // The tables are indexed by the element number itself, so slot 0 is never used. Only ELKIND's
    // size is tested; ELKF must be at least as long.
    if (e < 1 || static_cast<std::size_t>(e) >= t.elkind->size()) return;
    const auto k = static_cast<std::size_t>(e);
    const int kind = (*t.elkind)[k];
    f.element_requests(e, t.blocks(kind, (*t.elkf)[k]), kind == 1);
  };
  const auto node = [&](DefaultPostFile& f, int n) {
    // The first direction's table sets the bound for all directions, so FLUID must not be empty,
    // even when TYPE is 1, and its other tables must not be shorter.
    if (n < 1 || static_cast<std::size_t>(n) >= t.fluid.front()->size()) return;
    const auto k = static_cast<std::size_t>(n);
    int fixed = 0;
    for (const std::vector<std::int8_t>* codes : t.fluid) fixed += (*codes)[k];
    f.request(false, n, *t.displacement);
    if (t.type > 1) f.request(false, n, *t.velocity);
    // The sum of the codes equals the number of directions only when the fluid is fixed in each.
    // With two directions, codes 1 and 0 sum to 1 and the request is written; 1 and 1 sum to 2 and
    // it is left out.
    if (t.type == 2 && fixed != static_cast<int>(t.fluid.size())) f.request(false, n, *t.fluid_velocity);
    if (t.type > 2) f.request(false, n, *t.acceleration);
  };
  return write_default_post_file(
      u, form,
      {.nel = t.nel, .nnd = t.nnd, .elements = t.elements, .nodes = t.nodes, .element = element, .node = node});
}

}  // namespace cards
