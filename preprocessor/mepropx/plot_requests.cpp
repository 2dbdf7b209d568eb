// The PLOT-2D request writers of MeproPXi: every request is read whole from
// the checked deck (unit 5), then one frame per kept load step (one for the
// mesh plot) is appended to ..\Plot2d.dat through FLOPEN and the templates.
#include "preprocessor/mepropx/plot_requests.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/record.h"

#include "preprocessor/common/plot_frame.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/unit_labels.h"
#include "runtime/fio/fio.h"

namespace preppx {

// Turns the PLOT-2D requests of the deck into frames on unit 7. WPLTFL loops over the request
// types and hands each to one writer, which first reads its whole request in deck order and then
// writes a frame for each step that CKSTEP kept, or a single frame for the mesh. The small readers
// share the deck position, so their calls must follow the card order exactly. Every frame goes
// from the PLTD1 template through its numbered command records to the PLTD2 template and a closing
// 0. The frame counter nplot lives in WPLTFL and is passed by reference through every request to
// FLOPEN.
void CKSTEP(int& n, std::span<float> steps, int nprnt, int nstep) {
  const auto count = std::min<std::size_t>(static_cast<std::size_t>(std::max(n, 0)), steps.size());
  // A lone step 0 would fail every multiple test below, so it leaves here with n untouched.
  if (count == 1 && steps[0] == 0.0f) return;
  // The multiples t matches form a run of k; the largest of them that the
  // run's last step allows lies next to min(t / (0.999 NPRNT), NSTEP / NPRNT).
  // NPRNT itself is always tried.
  auto matches = [&](float t, long long k) {
    // For k above 1 the multiple must not exceed NSTEP; k = 1 skips that test. The product is
    // formed in long long so that it cannot overflow int.
    if (k < 1 || (k > 1 && k * static_cast<long long>(nprnt) > nstep)) return false;
    const float d = static_cast<float>(k * static_cast<long long>(nprnt));
    return 0.999f * d <= t && t <= 1.0001f * d;
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const float t = steps[i];
    bool match = matches(t, 1);
    // The guard keeps NPRNT 0 out of the division and drops steps at or below zero, which can
    // match no positive multiple.
    if (!match && nprnt >= 1 && t > 0.0f) {
      const long long last = std::max(nstep, 0) / nprnt;
      // With NPRNT 5, NSTEP 20 and t = 10, last is 4 and top about 2.002, so c is 2; k = 2 gives d
      // = 10 and 9.99 <= 10 <= 10.001 holds. The neighbours c - 1 and c + 1 absorb rounding at the
      // edges of the band.
      const double top = static_cast<double>(t) / nprnt / 0.999;
      // The comparison is made in double before the cast, so a huge t is capped at last instead of
      // overflowing the integer conversion.
      const long long c = top >= static_cast<double>(last) ? last : static_cast<long long>(top);
      match = matches(t, c - 1) || matches(t, c) || matches(t, c + 1);
    }
    // Compacts in place: kept never passes i, so no entry is overwritten before it has been read.
    if (match) steps[kept++] = t;
  }
  n = static_cast<int>(kept);
}

namespace {

constexpr int U = 7;  // ..\Plot2d.dat
constexpr int MAX_TEXT = 80;
constexpr const char* PLTD1 = "C:\\GRUV\\KV\\KVDATA\\PLTD1.TXT";
constexpr const char* PLTD2 = "C:\\GRUV\\KV\\KVDATA\\PLTD2.TXT";

// Callers rely on this not coming back: PLOTB and PLOTC index their tables with the rejected
// number right after the call.
void request_error(std::initializer_list<std::string> lines) {
  input_error(100, prep::BANNER_SHORT, lines);
}

// The 80 characters of a "(80A1)" record of the deck.
std::string read80() {
  // The buffer must already hold 80 characters because the read fills it through a raw pointer,
  // one character per A1 field.
  std::string t(80, ' ');
  fio::fread(U_DECK, "(80A1)", fio::Chars{t.data(), 1, 80});
  return t;
}

void write_text(const std::string& t) {
  // An empty text still puts out one blank record, so the number of records in a frame does not
  // depend on the text.
  if (t.empty()) {
    fio::write_record(U, "");
    return;
  }
  fio::fwrite(U, "(80A1)", fio::Chars{const_cast<char*>(t.data()), 1, t.size()});
}

// Title with its stage label: "$MODIFIEDLABL1$" / "$MODIFIEDLABL2$" in the
// first 15 columns give stage 1 / 2 and the 65-character rest.
struct Title {
  int stage = 0;
  std::string text;  // 80 characters, or the 65-character rest
};

Title read_title() {
  const std::string t = read80();
  // The compare is exact and starts in column 1, so a label shifted by one blank counts as an
  // ordinary title.
  const std::string_view label(t.data(), 15);
  if (label == "$MODIFIEDLABL1$") return {1, t.substr(15)};
  if (label == "$MODIFIEDLABL2$") return {2, t.substr(15)};
  return {0, t};
}

// A unit text of the deck: a count, then a record of which the first count
// characters are kept (up to 80).
std::string read_unit_text() {
  int k = 0;
  fio::lread(U_DECK, k);
  const std::string line = read80();
  // The record is consumed whatever the count is. A count of 5 keeps the first 5 characters, 100
  // keeps all 80, and a negative count keeps none.
  return line.substr(0, static_cast<std::size_t>(std::clamp(k, 0, MAX_TEXT)));
}

// `read` is IUNIT as the deck gave it and `u` the number written to the frames. They differ only
// for IUNIT 4, where read stays 4 so that a writer can still tell that its second text has to come
// from the unit labels.
struct Units {
  int read = 0, u = 0;
  std::string first, second;
};

// IUNIT and for IUNIT 3 `texts` unit texts; IUNIT 4 takes the length label
// as unit text 1 and is written as 3.
Units read_units(int texts) {
  Units u;
  fio::lread(U_DECK, u.read);
  u.u = u.read;
  if (u.read == 3) {
    u.first = read_unit_text();
    // A request with one text leaves second empty, and the caller may fill it. PLOTD copies the
    // first text into it.
    if (texts == 2) u.second = read_unit_text();
  } else if (u.read == 4) {
    u.first = prep::unitlb().ul_length;
    u.u = 3;
  }
  return u;
}

struct Steps {
  float timeref = 0.0f;
  std::vector<float> t;
};

// With `always` false, as PLOTD asks, a list that begins with step 0 is taken over unchecked;
// otherwise CKSTEP filters it. The other writers filter every list. An empty result is legal and
// means that the request writes no frame.
Steps read_steps(const State& s, bool always) {
  Steps r;
  int nlstep = 0;
  fio::lread(U_DECK, nlstep, r.timeref);
  r.t.assign(static_cast<std::size_t>(std::max(nlstep, 0)), 0.0f);
  // The step record is read only when the count is positive; with a count of zero or less the next
  // read of the deck belongs to the following card.
  if (!r.t.empty()) fio::lread(U_DECK, r.t);
  if (always || (!r.t.empty() && r.t.front() != 0.0f)) {
    int n = static_cast<int>(r.t.size());
    CKSTEP(n, r.t, s.nprnt, s.nstep);
    r.t.resize(static_cast<std::size_t>(n));
  }
  return r;
}

std::vector<int> read_ints(int n) {
  std::vector<int> v(static_cast<std::size_t>(std::max(n, 0)));
  // No record is read for a count of zero or less, so the deck stays in front of the next card.
  if (!v.empty()) fio::lread(U_DECK, v);
  return v;
}

using Groups = std::vector<std::array<int, 4>>;

// Each group is one record of four integers; write_groups takes the fourth as the number of lines
// the group contributes.
Groups read_groups(int ngroup) {
  Groups g(static_cast<std::size_t>(std::max(ngroup, 0)));
  for (auto& r : g) fio::lread(U_DECK, fio::arr(r.data(), 4));
  return g;
}

// Record 8 of a mesh, principal stress or contour frame: "0 0" for NGROUP 0;
// otherwise 1 and the number of lines, then the lines (none for a negative
// NGROUP, which reads no group records).
void write_groups(int ngroup, const Groups& groups) {
  if (ngroup == 0) {
    fio::fwrite(U, "(10I5)", 0, 0);
    return;
  }
  int total = 0;
  // Two groups whose fourth values are 3 and 5 give the record "1 8", followed by the output of
  // WRNEL for each.
  for (const auto& g : groups) total += g[3];
  fio::fwrite(U, "(10(1X,I6))", 1, total);
  for (const auto& g : groups) prep::WRNEL(g);
}

void write_list(const std::vector<int>& v) {
  if (!v.empty()) fio::fwrite(U, "(10(1X,I6))", v);
}

// Added plot lines after a mesh or principal stress request.
std::vector<std::string> read_added_lines() {
  std::string mark(20, ' ');
  fio::fread(U_DECK, "(A20)", fio::Chars{mark.data(), 20});
  if (mark != " $ADDEDOPTIONALPLOT$") {
    // The record was not the marker, so it is put back for the next reader, which may be the next
    // request of WPLTFL or its final 0.
    fio::backspace(U_DECK);
    return {};
  }
  int k = 0;
  fio::lread(U_DECK, k);
  std::vector<std::string> lines;
  for (int i = 0; i < k; ++i) lines.push_back(read80());
  return lines;
}

// Called right before each template is copied, so a missing file is reported by its path.
void require_template(const char* file) {
  if (!fio::exists(file))
    request_error({std::string(" THE PLOT TEMPLATE ") + file + " IS MISSING "});
}

// Writes the part shared by the mesh, stress, deformed shape and contour frames. FLOPEN comes
// first because all that follows goes to the unit it prepares, and the template precedes the first
// command record.
void open_frame(int& nplot, int k, int u, float t, float r, std::string_view kind) {
  prep::FLOPEN(nplot);
  require_template(PLTD1);
  prep::PLTD1TEXT(U);
  fio::fwrite(U, "(2I5,2F10.2,2I5)", k, u, t, r, 1, 2);
  fio::lwrite(U, kind);
}

void close_frame() {
  require_template(PLTD2);
  prep::PLTD2TEXT(U);
  fio::fwrite(U, "(10I5)", 0);
}

// "(10I5)" code, then the positioned unit text command.
void unit_command(int code, int which, int u, float x, float y, const std::string& text) {
  fio::fwrite(U, "(10I5)", code);
  fio::fwrite(U, "(2I5,2F10.2)", which, u, x, y);
  // Only unit number 3 carries its own text: a count record and then the text. An empty text gives
  // a count of 0 and a blank record, so the two records are there in either case.
  if (u != 3) return;
  fio::fwrite(U, "(10I5)", static_cast<int>(text.size()));
  write_text(text);
}

// PLOTC does not use this because its scale text depends on IENL.
void scale_line() {
  fio::fwrite(U, "(10I5)", 5);
  fio::fwrite(U, "('       .00       .20          ')");
}

void frame_record() { prep::frame_block(U); }

// Step title; `in_situ` tells whether step 2 under a stage label has its line.
void step_title(float t, const Title& title, bool in_situ) {
  // Without a stage label the step number is printed. With one, only steps 2, 3 and 4 have a
  // wording; any other step gets just the title. The title text is written last in each case.
  if (title.stage == 0) {
    fio::fwrite(U, "(' AT LOAD STEP = ',I5)", static_cast<int>(t));
  } else if (t == 2.0f) {
    if (in_situ) fio::lwrite(U, " IN SITU STRESS CONDITION ");
  } else if (t == 3.0f) {
    fio::lwrite(U, title.stage == 1 ? " AFTER EXCAVATION " : " AFTER EXCAVATION AND LINER INSTALLATION ");
  } else if (t == 4.0f) {
    fio::lwrite(U, " AFTER APPLICATION OF LIVE LOAD ");
  }
  write_text(title.text);
}

void PLOTM(int& nplot, const State& s) {
  const Title title = read_title();
  const Units u = read_units(1);
  int imode = 0, ngroup = 0;
  fio::lread(U_DECK, imode);
  fio::lread(U_DECK, ngroup);
  // The groups must be read before the added lines, since read_added_lines looks at the next
  // record to decide whether there are any.
  const Groups groups = read_groups(ngroup);
  const std::vector<std::string> added = read_added_lines();
  const int nint = s.nint();

  // A mesh has no load step, so the frame head carries 0.0 for both the step and the reference
  // time.
  open_frame(nplot, 2, u.u, 0.0f, 0.0f, " FINITE ELEMENT MESH & ELEMENT NUMBER");
  // IMODE 1 is written as 0, while -1 passes through although both get the same label below.
  fio::fwrite(U, "(10(1X,I6))", imode == 1 ? 0 : imode, s.numnp, s.numel(), nint, nint, nint * nint, 2);
  fio::fwrite(U, "(7F10.2)", 0.3f, 1.2f, 0.0f, 0.0f, 4.2f, 5.3f, 0.0f);
  fio::fwrite(U, "(F10.2,3I5,2F10.2)", 0.0f, 0, 0, 0, 0.2f, 0.4f);
  write_groups(ngroup, groups);
  unit_command(1, 1, u.u, 5.0f, 0.0f, u.first);
  scale_line();
  const char* l1 = nullptr;
  const char* l2 = nullptr;
  switch (imode) {
    case 1: case -1: l1 = "     "; l2 = " FINITE ELEMENT MESH "; break;
    case 2: l1 = "     "; l2 = " FINITE ELEMENT MESHES AND ELEMENT NUMBERS "; break;
    case -2: l1 = "     "; l2 = " FINITE ELEMENT MESHES AND NODE NUMBERS "; break;
    case 3: l1 = " F.E. MESHES AND SKELETON BOUNDARY CODES "; l2 = " DEFAULT B.C. (IDX=0, IDY=0) "; break;
    case 4: l1 = " F.E. MESHES AND ROTATIONAL BOUNDARY CODES "; l2 = " DEFAULT B.C. (IDT=1) "; break;
    case -4: l1 = " F.E. MESHES AND SLIP BOUNDARY CODES "; l2 = " DEFAULT B.C. (IEX=0, IEY=0) "; break;
    case 5: l1 = "     "; l2 = " F.E. MESHES AND MATERIAL NUMBERS "; break;
    case -5: l1 = " FINITE ELEMENT MESH "; l2 = " NODE AND MATERIAL NUMBERS "; break;
    // An IMODE outside the list leaves both labels null: the two label records are left out, but
    // the frame is still written.
    default: break;
  }
  if (l1 != nullptr) {
    fio::lwrite(U, l1);
    fio::lwrite(U, l2);
  }
  write_text(title.text);
  frame_record();
  // The added lines go between the frame record and the closing template, in deck order.
  for (const std::string& l : added) write_text(l);
  close_frame();
}

void PLOTS(int& nplot, const State& s) {
  const Title title = read_title();
  Units u = read_units(2);
  // IUNIT 4 reads no text from the deck, so the second unit text comes from the stress label; for
  // IUNIT 3 it has already been read.
  if (u.read == 4) u.second = prep::unitlb().ul_stress;
  const Steps st = read_steps(s, true);
  int ngroup = 0, iavg = 0, iscrin = 0, imesh = 0, ipstrs = 0;
  fio::lread(U_DECK, ngroup, iavg, iscrin, imesh, ipstrs);
  const Groups groups = read_groups(ngroup);
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  const std::vector<int> nodes = read_ints(nrl);
  const std::vector<std::string> added = read_added_lines();
  const int nint = s.nint();
  // IMESH picks 8 or 7 and a nonzero IPSTRS flips the sign: IMESH 1 with IPSTRS 1 gives -8, and
  // both 0 give 7.
  int c = imesh != 0 ? 8 : 7;
  if (ipstrs != 0) c = -c;
  constexpr std::string_view kind = " PRINCIPAL STRESS DISTRIBUTION ";
  // Everything was read before this loop, so each kept step repeats the same request data and only
  // t changes in the head and the title.
  for (const float t : st.t) {
    open_frame(nplot, 2, u.u, t, st.timeref, kind);
    fio::fwrite(U, "(10(1X,I6))", c, s.numnp, s.ncont, nint, nint, nint * nint, 2);
    fio::fwrite(U, "(7F10.2)", 0.3f, 1.2f, 0.0f, 0.0f, 4.2f, 5.3f, 0.0f);
    // A negative NRL is written as 0, which agrees with the node list being left out below.
    fio::fwrite(U, "(F10.2,3I5,2F10.2)", 0.0f, std::max(nrl, 0), iavg, iscrin, 0.2f, 0.4f);
    write_groups(ngroup, groups);
    if (nrl > 0) write_list(nodes);
    unit_command(1, 1, u.u, 5.0f, 3.95f, u.first);
    unit_command(1, 3, u.u, 5.0f, 2.55f, u.second);
    fio::fwrite(U, "(10I5)", 3);
    fio::fwrite(U, "(I5,2F10.2)", 2, 5.0f, 5.4f);
    scale_line();
    fio::lwrite(U, kind);
    step_title(t, title, true);
    fio::fwrite(U, "(10I5)", 9);
    fio::fwrite(U, "(7F10.2)", 5.05f, 1.5f);
    frame_record();
    for (const std::string& l : added) write_text(l);
    close_frame();
  }
}

void PLOTD(int& nplot, const State& s) {
  const Title title = read_title();
  Units u = read_units(1);
  // Tests the written unit number, so it covers IUNIT 3 and 4 alike: the single text serves both
  // unit commands of the frame.
  if (u.u == 3) u.second = u.first;
  const Steps st = read_steps(s, false);
  struct Type1 { int s; std::array<int, 5> v; };
  struct Type2 { int s; std::vector<int> v; };
  std::vector<Type1> t1;
  std::vector<Type2> t2;
  // Reads records until ITYPE 0. Type 1 is followed by a record of five integers, type 2 by a
  // count and that many integers.
  for (;;) {
    int itype = 0, sw = 0;
    fio::lread(U_DECK, itype, sw);
    if (itype == 0) break;
    if (itype == 1) {
      Type1 r{sw, {}};
      fio::lread(U_DECK, fio::arr(r.v.data(), 5));
      // The third integer goes into the frame one lower than on the card, for example 6 becomes 5.
      // It is changed here once, not per step.
      r.v[2] -= 1;
      t1.push_back(r);
    } else if (itype == 2) {
      int m = 0;
      fio::lread(U_DECK, m);
      t2.push_back({sw, read_ints(m)});
    } else {
      request_error({fio::liwrite(" IPLOT =", itype, " IS NOT AVAILABLE").substr(1)});
    }
  }
  constexpr std::string_view kind = " DEFORMED SHAPE ";
  for (const float t : st.t) {
    open_frame(nplot, 3, u.u, t, st.timeref, kind);
    fio::fwrite(U, "(10(1X,I6))", 0, s.numnp, 2);
    fio::fwrite(U, "(7F10.2)", 0.7f, 1.7f, 0.0f, 0.0f, 3.2f, 4.8f, 0.0f);
    fio::fwrite(U, "(2F10.2,2I5)", 0.0f, 1.0f, 0, 1);
    // All type 1 entries are written before the type 2 entries, whatever their order in the deck.
    // The head record holds a 0/1 flag and the value itself, so a switch of -2 gives "1 1 -2". The
    // record of three zeros after both loops ends the list.
    for (const Type1& r : t1) {
      fio::fwrite(U, "(10(1X,I6))", 1, r.s != 0 ? 1 : 0, r.s);
      fio::fwrite(U, "(10(1X,I6))", fio::arr(r.v.data(), 5));
    }
    for (const Type2& r : t2) {
      fio::fwrite(U, "(10(1X,I6))", 3, r.s != 0 ? 1 : 0, r.s);
      fio::fwrite(U, "(10(1X,I6))", static_cast<int>(r.v.size()));
      write_list(r.v);
    }
    fio::fwrite(U, "(10I5)", 0, 0, 0);
    unit_command(1, 1, u.u, 5.0f, 3.8f, u.first);
    unit_command(1, 2, u.u, 5.0f, 2.2f, u.second);
    fio::fwrite(U, "(10I5)", 3);
    fio::fwrite(U, "(I5,2F10.2)", 1, 5.0f, 5.4f);
    scale_line();
    fio::lwrite(U, kind);
    step_title(t, title, false);
    frame_record();
    close_frame();
  }
}

// `a` goes into the record after code 3 and `b` is the selector of the second unit text command.
// `truss` is null where no truss request leads to the entry.
struct BeamKind {
  const char* beam;
  const char* truss;
  int a, b;
};
// Indexed by kind - 1, so the order is fixed by the NBTS numbers. Truss requests reach entries 2,
// 4 and 6 only, and those are the ones with a truss title.
constexpr std::array<BeamKind, 9> BEAM_KINDS{{
    {" BENDING MOMENT ", nullptr, 3, 4},
    {" THRUST ", " AXIAL FORCE ", 2, 5},
    {" SHEAR ", nullptr, 5, 5},
    {" INNER EXTREME FIBER STRESS ", " AXIAL STRESS ", 2, 7},
    {" OUTER EXTREME FIBER STRESS ", nullptr, 2, 7},
    {" INNER EXTREME FIBER STRAIN ", " AXIAL STRAIN ", 4, 6},
    {" OUTER EXTREME FIBER STRAIN ", nullptr, 4, 6},
    {" INNER REINFORCING BAR STRESS ", nullptr, 2, 7},
    {" OUTER REINFORCING BAR STRESS ", nullptr, 2, 7},
}};

// Beam results (NPTYPE 4) and truss results (NPTYPE 5).
void PLOTB(int& nplot, const State& s, bool truss) {
  const int nelem = truss ? s.ntruss : s.nbeam;
  const int type_value = truss ? 0 : s.nbtype;
  const int sp_value = truss ? 2 : s.npt;
  // Elements are numbered through continuum, beams and trusses. With 100 continuum elements, 20
  // beams and 5 trusses, the beams are 101 to 120 and the trusses 121 to 125. With none of the
  // kind, last is first - 1 and check_element rejects every number.
  const int first = s.ncont + (truss ? s.nbeam : 0) + 1;  // element numbers of this kind
  const int last = first + nelem - 1;
  const std::string group = truss ? " ERROR IN CARD GROUP 11.6 " : " ERROR IN CARD GROUP 11.5 ";

  const Title title = read_title();
  Units u = read_units(2);
  const Steps st = read_steps(s, true);
  int given = 0, ngroup = 0;
  fio::lread(U_DECK, given);
  fio::lread(U_DECK, ngroup);
  struct Line { int list; std::vector<int> e; };  // list switch; elements, or first and last
  std::vector<Line> lines;
  // Each group gives one entry in lines and one in chains. The extra nodes below add to chains
  // alone, so the two need not have the same length.
  std::vector<std::vector<int>> chains;
  auto check_element = [&](int e) {
    if (e < first || e > last)
      request_error({group, fio::liwrite(" ELEMENT", e, truss ? "IS NO TRUSS OF THE MODEL" : "IS NO BEAM OF THE MODEL").substr(1)});
  };
  // Indexes the table without a range test, so check_element has to pass every element first.
  auto node = [&](int e, int w) { return s.ielnod[static_cast<std::size_t>(e)][static_cast<std::size_t>(w)]; };
  for (int g = 0; g < std::max(ngroup, 0); ++g) {
    Line l;
    fio::lread(U_DECK, l.list);
    std::vector<int> chain;
    if (l.list != 0) {
      int m = 0;
      fio::lread(U_DECK, m);
      l.e = read_ints(m);
      for (const int e : l.e) check_element(e);
      // A chain takes the first node of each element and then the second node of the last one.
      // Elements 101 (5-6) and 102 (6-7) give 5 6 7; the elements are expected in the order in
      // which they join.
      for (const int e : l.e) chain.push_back(node(e, 0));
      if (!l.e.empty()) chain.push_back(node(l.e.back(), 1));
    } else {
      l.e.assign(2, 0);
      fio::lread(U_DECK, l.e[0], l.e[1]);
      check_element(l.e[0]);
      check_element(l.e[1]);
      if (l.e[1] < l.e[0])
        request_error({group, fio::liwrite(" RANGE", l.e[0], l.e[1], "RUNS BACKWARDS").substr(1)});
      // A range is expanded here for the chain, while the Line keeps just its first and last
      // element for the second part of the frame.
      for (int e = l.e[0]; e <= l.e[1]; ++e) chain.push_back(node(e, 0));
      chain.push_back(node(l.e[1], 1));
    }
    lines.push_back(std::move(l));
    chains.push_back(std::move(chain));
  }
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  const std::vector<int> extra = read_ints(nrl);
  for (std::size_t i = 0; i < extra.size(); ++i) {
    const int n = std::abs(extra[i]);
    if (n < 1 || n > s.numnp)
      request_error({group, fio::liwrite(" NODE", n, "IS NOT A NODE OF THE MODEL").substr(1)});
    // A negative number starts a new chain and the first entry always does, so chains.back()
    // belongs to these nodes and never to a group. The list 12 13 -20 21 gives the chains 12 13
    // and 20 21.
    if (i == 0 || extra[i] < 0) chains.emplace_back();
    chains.back().push_back(n);
  }

  int kind = given;
  // Maps truss numbers onto the beam table: 1 to thrust (2), 2 to inner stress (4), 3 to inner
  // strain (6). Anything else becomes 0, which marks it unknown.
  if (truss) kind = given == 1 ? 2 : given == 2 ? 4 : given == 3 ? 6 : 0;
  const bool known = truss ? kind != 0 : kind >= 1 && kind <= 9;
  if (u.read == 4) {
    const prep::UnitLb& ul = prep::unitlb();
    switch (kind) {
      case 1: u.second = ul.ul_moment; break;
      case 2: case 3: u.second = ul.ul_force; break;
      case 4: case 5: case 8: case 9: u.second = ul.ul_stress; break;
      // One-character texts are pushed, not assigned: GCC 12 misreads the
      // literal's copy as overlapping.
      case 6: u.second.assign(1, truss ? ' ' : '%'); break;
      case 7: u.second.assign(1, '%'); break;
      default: u.second.clear(); break;
    }
  }
  for (const float t : st.t) {
    // The head follows the same steps as open_frame, with -1 for trusses and 1 for beams as its
    // leading number; a change to one probably concerns the other.
    prep::FLOPEN(nplot);
    require_template(PLTD1);
    prep::PLTD1TEXT(U);
    fio::fwrite(U, "(2I5,2F10.2,2I5)", truss ? -1 : 1, u.u, t, st.timeref, 1, 2);
    fio::lwrite(U, " SECTION FORCES & FIBER STRESS/STRAIN ");
    fio::fwrite(U, "(10(1X,I6))", -1, s.numnp, 2);
    fio::fwrite(U, "(7F10.2)", 1.0f, 1.7f, 0.0f, 0.0f, 3.0f, 4.2f, 0.0f);
    fio::fwrite(U, "(2F10.2,2I5)", 0.0f, 1.0f, 0, 1);
    // First part of the frame: each chain as a line of nodes, ended by three zeros. The elements
    // themselves follow after the frame record.
    for (const auto& c : chains) {
      fio::fwrite(U, "(10I5)", 3, 0, 0);
      fio::fwrite(U, "(10(1X,I6))", static_cast<int>(c.size()));
      write_list(c);
    }
    fio::fwrite(U, "(10I5)", 0, 0, 0);
    unit_command(1, 1, u.u, 5.0f, 3.95f, u.first);
    scale_line();
    // Must stand before the table access, as kind - 1 is a valid index only for a known kind.
    if (!known) {
      if (truss)
        request_error({fio::liwrite(" NTTS = ", given, " IS NOT AVAILABLE").substr(1)});
      request_error({fio::liwrite(" NBTS = ", given, " IS NOT AVAILABLE").substr(1)});
    }
    const BeamKind& k = BEAM_KINDS[static_cast<std::size_t>(kind - 1)];
    fio::lwrite(U, truss ? k.truss : k.beam);
    step_title(t, title, false);
    fio::fwrite(U, "(10I5)", 3);
    fio::fwrite(U, "(I5,2F10.2)", k.a, 5.0f, 5.4f);
    frame_record();
    fio::fwrite(U, "(10I5)", 2);
    // The last number is the count of Line entries that follow, which equals NGROUP when that is
    // positive and 0 otherwise.
    fio::fwrite(U, "(10(1X,I6))", nelem, type_value, sp_value, kind, std::max(ngroup, 0));
    for (const Line& l : lines) {
      fio::fwrite(U, "(10(1X,I6))", l.list);
      if (l.list != 0) {
        fio::fwrite(U, "(10(1X,I6))", static_cast<int>(l.e.size()));
        for (const int e : l.e) fio::fwrite(U, "(10(1X,I6))", e);
      } else {
        fio::fwrite(U, "(10(1X,I6))", l.e[0], l.e[1]);
      }
    }
    unit_command(1, k.b, u.u, 5.0f, 2.55f, u.second);
    fio::fwrite(U, "(10I5)", 9);
    fio::fwrite(U, "(7F10.2)", 5.05f, 1.5f);
    close_frame();
  }
}

// `formatted` decides how the title is written: as a FORMAT with an A9 field for the label, or as
// plain list-directed text.
struct ContourKind {
  const char* title;
  bool formatted;  // a FORMAT with the bracketed stress label
  bool legend;
};
// Indexed by NCTS - 2: NCTS 2 is the XX stress and NCTS 29 the last entry. The number ranges
// tested in PLOTC follow this same order, so inserting an entry means changing them too.
constexpr std::array<ContourKind, 28> CONTOURS{{
    {"('Contours of Normal XX Stress ',A9)", true, true},
    {"('Contours of Normal YY Stress ',A9)", true, true},
    {"('Contours of Normal ZZ Stress ',A9)", true, true},
    {"('Contours of Shear XY Stress ',A9)", true, false},
    {"('Contours of Shear YZ Stress ',A9)", true, false},
    {"('Contours of Shear XZ Stress ',A9)", true, false},
    {"('Contours of Mean Pressure ',A9)", true, true},
    {"('Contours of Fluid Pressure ',A9)", true, true},
    {"('Contours of Normal XX Total Stress ',A9)", true, true},
    {"('Contours of Normal YY Total Stress ',A9)", true, true},
    {"('Contours of Normal ZZ Total Stress ',A9)", true, false},
    {"('Contours of Total Mean Pressure ',A9)", true, true},
    {"('Contours of Deviatoric Stress ',A9)", true, true},
    {"Contours of Normal XX Strain ", false, true},
    {"Contours of Normal YY Strain ", false, true},
    {"Contours of Normal ZZ Strain ", false, true},
    {"Contours of Shear XY Strain ", false, false},
    {"Contours of Shear YZ Strain ", false, false},
    {"Contours of Shear XZ Strain ", false, false},
    {"Contours of Volumetric Strain ", false, true},
    {"Contours of Octahedral Shear Strain ", false, false},
    {"('Contours of Octahedral Shear Stress ',A9)", true, false},
    {"Contours of Safety Factor ", false, false},
    {"Contours of Yield Flag ", false, false},
    {"('Contours of Major Principal Stress ',A9)", true, true},
    {"('Contours of Intermediate Principal Stress ',A9)", true, true},
    {"('Contours of Minor Principal Stress ',A9)", true, true},
    {"Stress State on P-Q and Octahedral Plane ", false, true},
}};

// Contours (NPTYPE 6) and element stress states (NPTYPE 7).
void PLOTC(int& nplot, const State& s) {
  const Title title = read_title();
  Units u = read_units(2);
  const Steps st = read_steps(s, true);
  int ncts = 0;
  fio::lread(U_DECK, ncts);
  float delta = 0.0f, rx = 0.0f, ry = 0.0f;
  int ires = 0, irgp = 0, ienl = 0;
  fio::lread(U_DECK, delta, ires, irgp, ienl, rx, ry);
  int ngroup = 0;
  fio::lread(U_DECK, ngroup);
  Groups groups;
  std::vector<int> elements;
  // The sign of NGROUP chooses the input: positive reads that many group records, negative reads
  // -NGROUP element numbers as one list, and 0 reads nothing.
  if (ngroup > 0) groups = read_groups(ngroup);
  if (ngroup < 0) elements = read_ints(-ngroup);
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  const std::vector<int> nodes = read_ints(nrl);
  if (u.read == 4) {
    // Numbers 15 to 22 are the strains and 24 and 25 the safety factor and yield flag; they and 29
    // get one blank, so the text has length 1.
    if ((ncts >= 2 && ncts <= 14) || ncts == 23 || (ncts >= 26 && ncts <= 28))
      u.second = prep::unitlb().ul_stress;
    else if ((ncts >= 15 && ncts <= 22) || ncts == 24 || ncts == 25 || ncts == 29)
      u.second.assign(1, ' ');
    else
      u.second.clear();
  }
  const bool known = ncts >= 2 && ncts <= 29;
  const int nint = s.nint();
  for (const float t : st.t) {
    open_frame(nplot, 2, u.u, t, st.timeref, " CONTOURING CONTINUUM DATA    ");
    fio::fwrite(U, "(10(1X,I6))", ncts + 10, s.numnp, s.ncont, nint, nint, nint * nint, 2);
    fio::fwrite(U, "(7F10.2)", 0.3f, 1.1f, 0.0f, 0.0f, 4.2f, 5.5f, 0.0f);
    fio::fwrite(U, "(F10.2,3I5,2F10.2)", 0.0f, nrl, 0, 0, 0.2f, 0.4f);
    // The only place in a contour frame where the second unit text is used. The number before each
    // label is its length, 5 for "(psi)" and 8 for "(Kg/cm2)", so the two must be changed
    // together.
    if (ncts == 29) {
      if (u.u == 1) {
        fio::fwrite(U, "(10I5)", 5);
        fio::fwrite(U, "('(psi)')");
      } else if (u.u == 2) {
        fio::fwrite(U, "(10I5)", 8);
        fio::fwrite(U, "('(Kg/cm2)')");
      } else if (u.u == 3) {
        fio::fwrite(U, "(10I5)", static_cast<int>(u.second.size()));
        write_text(u.second);
      } else {
        fio::fwrite(U, "(10I5)", 12);
        fio::fwrite(U, "('(StressUnit)')");
      }
    }
    if (ngroup > 0) {
      write_groups(ngroup, groups);
    } else if (ngroup < 0) {
      // The leading 2 marks an element list where groups have 1: NGROUP -12 gives "2 12" and then
      // the twelve numbers.
      fio::fwrite(U, "(10(1X,I6))", 2, -ngroup);
      write_list(elements);
    } else {
      fio::fwrite(U, "(10I5)", 0, 0);
    }
    if (nrl > 0) write_list(nodes);
    fio::lwrite(U, delta, ires, irgp, ienl, rx, ry);
    unit_command(1, 1, u.u, 5.0f, 0.9f, u.first);
    // The excluded numbers get no note on the sign of compression. NCTS 2, a normal stress, gets
    // it; NCTS 5, the XY shear stress, does not.
    if (ncts != 1 && !(ncts >= 5 && ncts <= 7) && ncts != 12 && !(ncts >= 18 && ncts <= 20) &&
        !(ncts >= 22 && ncts <= 25)) {
      fio::fwrite(U, "(10I5)", 5);
      fio::fwrite(U, "(7F10.2)", 2.2f, 2.8f);
      fio::lwrite(U, "   ");
      fio::lwrite(U, "COMPRESSION");
      fio::lwrite(U, "(POSITIVE)");
    }
    fio::fwrite(U, "(10I5)", 9);
    fio::fwrite(U, "(7F10.2)", 5.05f, 2.0f);
    fio::fwrite(U, "(10I5)", 5);
    if (ienl != 0)
      fio::fwrite(U, "('       .00      6.00          ')");
    else
      fio::fwrite(U, "('       .00       .20          ')");
    // NCTS must be from 2 to 29 before it is used as an index below.
    if (!known)
      request_error({fio::liwrite(" NCTS = ", ncts, " IS NOT AVAILABLE ").substr(1), " PLEASE CHECK CARD GROUP 11.7.5   "});
    const ContourKind& c = CONTOURS[static_cast<std::size_t>(ncts - 2)];
    if (!c.formatted)
      fio::lwrite(U, c.title);
    else if (u.read == 4)
      fio::fwrite(U, c.title, prep::unitlb().ub_stress);
    else
      fio::fwrite(U, c.title);
    step_title(t, title, true);
    frame_record();
    close_frame();
  }
}

}  // namespace

// Requests are handled strictly in deck order until NPTYPE 0, and all of them continue the same
// frame counter.
void WPLTFL(State& s) {
  prep::READ_UNIT();
  int nplot = 0;
  for (;;) {
    int nptype = 0;
    fio::lread(U_DECK, nptype);
      if (nptype == 0) break;
    switch (nptype) {
      case 1: PLOTM(nplot, s); break;
      case 2: PLOTS(nplot, s); break;
      case 3: PLOTD(nplot, s); break;
      case 4: PLOTB(nplot, s, false); break;
      case 5: PLOTB(nplot, s, true); break;
      // Both types share one writer, which is not told the type: NCTS from the request alone
      // decides what is drawn.
      case 6: case 7: PLOTC(nplot, s); break;
      default:
        request_error({fio::liwrite(" NPTYPE =", nptype, " IS NOT AVAILABLE").substr(1)});
    }
  }
  // A last frame with zero values ends the file, even when the deck held no request at all. Unit 7
  // is closed only after it.
  prep::FLOPEN(nplot);
  fio::lwrite(U, "      0       0      0.0      0.0      0.0      0.0");
  fio::fwrite(U, "(2I5,2F10.0,2I5)", 0, 1, 0.0f, 0.0f, 1, 2);
  fio::close(U);
  constexpr int U_PLT3DI = 95;
  fio::open(U_PLT3DI, "PLT3DI.DAT", fio::Status::Unknown);
  const int nint = s.nint();
  records::write_i5(U_PLT3DI, "(20(I5,1X))", 2, s.numnp, s.ncont, s.nbeam, s.ntruss, s.nmat, s.nsec, s.ntnt, 1,
              nint * nint, s.npt, 2);
  fio::close(U_PLT3DI);
}

}  // namespace preppx
