// PLOT-2D request writers: mesh (PLOTM), principal stresses (PLOTS),
// deformed shape (PLOTD), contours (PLOTC) and beam and truss results
// (PLOTB). Each reads its request's records from the checked deck and writes
// one request per snapshot time into ..\Plot2d.dat.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "preprocessor/common/plot_frame.h"
#include "preprocessor/common/records.h"
#include "preprocessor/common/status.h"
#include "preprocessor/common/unit_labels.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/plot_requests.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"

namespace prep2d {

namespace {

// PLOTB refuses a request beyond these limits. A chain of n elements has n + 1 nodes, so one
// element group can hold at most 330 elements.
constexpr int MAX_POLYLINES = 331;
constexpr int MAX_POLYLINE_NODES = 331;

// The buffer starts as 80 blanks and is returned in full, trailing blanks included.
std::string read_line80() {
  std::string s(80, ' ');
  fio::fread(U_DECK, "(80A1)", fio::Chars{s.data(), 1, 80});
  return s;
}

struct Label {
  int n = 0;
  std::string text;
};
// A label-length card and its line; the label keeps up to 80 characters.
Label read_label() {
  // The text line is read even when the length is 0, because skipping it would leave the deck one
  // record behind. Lengths are clamped: 95 becomes 80 and -3 becomes 0.
  Label l;
  fio::lread(U_DECK, l.n);
  const std::string line = read_line80();
  l.n = std::clamp(l.n, 0, 80);
  l.text = line.substr(0, static_cast<std::size_t>(l.n));
  return l;
}
// Builds a label from a unit text, with the length taken from the text itself so that the two
// agree.
Label unit_label(const std::string& s) { return {static_cast<int>(s.size()), s}; }

// The length goes on its own record ahead of the text. The text is copied because Chars is handed
// a writable pointer.
void write_label(const Label& l) {
  fio::fwrite(U_PLOT, "(10I5)", l.n);
  std::string t = l.text;
  fio::fwrite(U_PLOT, "(80A1)", fio::Chars{t.data(), 1, t.size()});
}
void write_title(const std::string& title) {
  std::string t = title;
  fio::fwrite(U_PLOT, "(80A1)", fio::Chars{t.data(), 1, t.size()});
}

// Snapshot times: NLSTEP, TIMEREF and the times.
struct Times {
  // After check_times, n and the size of t agree; the writers loop over t, so no times means no
  // requests.
  int n = 0;
  float ref = 0;
  std::vector<float> t;
};
// With a count of 0 or less no times record is read, just the card with the count and reference
// time.
Times read_times() {
  Times s;
  fio::lread(U_DECK, s.n, s.ref);
  s.t.assign(static_cast<std::size_t>(std::max(s.n, 0)), 0.0f);
  if (s.n > 0) fio::lread(U_DECK, s.t);
  return s;
}
// The list is cut or extended to the count that stands after CKSTEP, so that loops over t follow
// the checked count.
void check_times(Times& s, const PlotContext& c) {
  prep::CKSTEP(s.n, s.t, static_cast<int>(c.times.size()), c.times);
  s.t.resize(static_cast<std::size_t>(std::max(s.n, 0)));
}

// IUNIT 4 appends the time unit to the value; the other settings supply the time alone.
void time_line(float t, int iunit) {
  if (iunit == 4)
    fio::fwrite(U_PLOT, "(' At Time = ',E11.4,1X,A5)", t, prep::unitlb().ub_time);
  else
    fio::fwrite(U_PLOT, "(' At Time = ',E11.4,1X,A5)", t);
}

// The element numbers of a request are copied to the plot file as the
// checker passed them: they index nothing here.
std::vector<std::array<int, 4>> read_groups(int n) {
  // A count of 0 or less reads nothing and gives an empty list; otherwise each group of four
  // integers is read by its own call.
  std::vector<std::array<int, 4>> g(static_cast<std::size_t>(std::max(n, 0)));
  for (auto& r : g) fio::lread(U_DECK, r);
  return g;
}
// Writes 0 0 for an empty list, otherwise 1 and the sum of the groups' fourth numbers, followed by
// the groups. A negative fourth number adds nothing: 10, -2 and 5 give a total of 15.
void element_list(const std::vector<std::array<int, 4>>& groups) {
  if (groups.empty()) {
    fio::fwrite(U_PLOT, "(10I5)", 0, 0);
    return;
  }
  int total = 0;
  for (const auto& g : groups) total += std::max(g[3], 0);
  fio::fwrite(U_PLOT, "(10(1X,I6))", 1, total);
  for (const auto& g : groups) prep::WRNEL(g);
}

// With n of 0 or less no record is read, so callers can pass a count straight from the deck.
std::vector<int> read_numbers(int n) {
  std::vector<int> v(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0) fio::lread(U_DECK, v);
  return v;
}

// Opens one request; the writers call it once per snapshot, and PLOTM once in all. Each call is
// paired with end_request, and the same nplot is handed on from request to request so that the
// header numbers continue.
void start_request(int& nplot) {
  prep::FLOPEN(nplot);
  prep::PLTD1TEXT(U_PLOT);
}
void end_request() {
  prep::PLTD2TEXT(U_PLOT);
  fio::fwrite(U_PLOT, "(10I5)", 0);
}
// The label is written only for unit code 3. Callers therefore turn IUNIT 4 into 3 first, after
// filling the labels from the unit table; otherwise those labels would be lost.
void axis_block(int code, int iunit3, float y, const Label& l) {
  fio::fwrite(U_PLOT, "(10I5)", 1);
  fio::fwrite(U_PLOT, "(2I5,2F10.2)", code, iunit3, 5.0f, y);
  if (iunit3 == 3) write_label(l);
}

// The head of a request with two axis labels: the title, IUNIT, the two
// label pairs when IUNIT is 3, and the snapshot times.
struct Head {
  std::string title;
  int iunit = 0;
  Label l1, l2;
  Times times;
};
// The label cards are in the deck for IUNIT 3 alone; reading them for another value would swallow
// the times. For IUNIT 4 the labels stay empty here and the writers fill them in.
Head read_head() {
  Head h;
  h.title = read_line80();
  fio::lread(U_DECK, h.iunit);
  if (h.iunit == 3) {
    h.l1 = read_label();
    h.l2 = read_label();
  }
  h.times = read_times();
  return h;
}

}  // namespace

// Reads the whole request first, then repeats it for each snapshot with just the time changed.
void PLOTS(int& nplot, const PlotContext& c) {
  Head h = read_head();
  const std::string& title = h.title;
  const int iunit = h.iunit;
  Label l1 = h.l1, l2 = h.l2;
  if (iunit == 4) {
    l1 = unit_label(prep::unitlb().ul_length);
    l2 = unit_label(prep::unitlb().ul_stress);
  }
  Times& s = h.times;
  check_times(s, c);
  int ngroup = 0, iavg = 0, iscrin = 0, imesh = 0, ipstrs = 0;
  fio::lread(U_DECK, ngroup, iavg, iscrin, imesh, ipstrs);
  const auto groups = read_groups(ngroup);
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  const auto nodes = read_numbers(nrl);
  // This return comes after the last read, so the deck stands at the next request although nothing
  // is written and nplot is unchanged.
  if (iavg == -1) return;
  const int iu3 = (iunit == 3 || iunit == 4) ? 3 : iunit;
  // The size of the code depends on imesh and its sign on ipstrs: both nonzero give -8, both zero
  // give 7.
  int kind = imesh != 0 ? 8 : 7;
  if (ipstrs != 0) kind = -kind;
  for (float t : s.t) {
    start_request(nplot);
    fio::fwrite(U_PLOT, "(2I5,2(1X,E12.5),2I5)", 2, iu3, t, s.ref, 1, 2);
    fio::lwrite(U_PLOT, " PRINCIPAL STRESS DISTRIBUTION ");
    fio::fwrite(U_PLOT, "(10(1X,I6))", kind, c.numnp, c.ncont, c.nspd, c.nspd, c.nspd * c.nspd, c.ifam);
    fio::fwrite(U_PLOT, "(7F10.2)", 0.3f, 1.2f, 0.0f, 0.0f, 4.2f, 5.3f, 0.0f);
    fio::fwrite(U_PLOT, "(F10.2,3I5,2F10.2)", 0.0f, nrl, iavg, iscrin, 0.2f, 0.4f);
    element_list(groups);
    // The node list follows only when there is one; its count nrl has already been written above,
    // even when it is 0.
    if (nrl >= 1) fio::fwrite(U_PLOT, "(10(1X,I6))", nodes);
    axis_block(1, iu3, 3.95f, l1);
    axis_block(3, iu3, 2.55f, l2);
    fio::fwrite(U_PLOT, "(10I5)", 3);
    fio::fwrite(U_PLOT, "(I5,2F10.2)", 2, 5.0f, 5.4f);
    fio::fwrite(U_PLOT, "(10I5)", 5);
    fio::fwrite(U_PLOT, "('       .00       .20          ')");
    fio::lwrite(U_PLOT, " PRINCIPAL STRESS DISTRIBUTION ");
    time_line(t, iunit);
    write_title(title);
    fio::fwrite(U_PLOT, "(10I5)", 9);
    fio::fwrite(U_PLOT, "(7F10.2)", 5.05f, 1.5f);
    prep::frame_block(U_PLOT);
    end_request();
  }
}

// A mesh has no snapshots: this writes a single request with time 0 and reads one label at most,
// so it does not use read_head.
void PLOTM(int& nplot, const PlotContext& c) {
  const std::string title = read_line80();
  int iunit = 0;
  fio::lread(U_DECK, iunit);
  Label l1;
  if (iunit == 3)
    l1 = read_label();
  else if (iunit == 4)
    l1 = unit_label(prep::unitlb().ul_length);
  int imode = 0, ngroup = 0;
  fio::lread(U_DECK, imode);
  fio::lread(U_DECK, ngroup);
  const auto groups = read_groups(ngroup);
  const int iu3 = (iunit == 3 || iunit == 4) ? 3 : iunit;
  start_request(nplot);
  fio::fwrite(U_PLOT, "(2I5,2(1X,E12.5),2I5)", 2, iu3, 0.0f, 0.0f, 1, 2);
  fio::lwrite(U_PLOT, " FINITE ELEMENT MESH & ELEMENT NUMBER");
  // Mode 1 is written as 0 while -1 stays as it is, though both share a caption below. The element
  // count covers beams and trusses too, unlike in PLOTS and PLOTC.
  fio::fwrite(U_PLOT, "(10(1X,I6))", imode == 1 ? 0 : imode, c.numnp, c.numel, c.nspd, c.nspd, c.nspd * c.nspd, c.ifam);
  fio::fwrite(U_PLOT, "(7F10.2)", 0.3f, 1.2f, 0.0f, 0.0f, 4.2f, 5.3f, 0.0f);
  fio::fwrite(U_PLOT, "(F10.2,3I5,2F10.2)", 0.0f, 0, 0, 0, 0.2f, 0.4f);
  element_list(groups);
  axis_block(1, iu3, 0.0f, l1);
  fio::fwrite(U_PLOT, "(10I5)", 5);
  fio::fwrite(U_PLOT, "('       .00       .20          ')");
  // Both captions are set together, so testing the first is enough; a mode not listed writes
  // neither line.
  const char* first = nullptr;
  const char* second = nullptr;
  switch (imode) {
    case 1: case -1: first = "     "; second = " FINITE ELEMENT MESH "; break;
    case 2: first = "     "; second = " FINITE ELEMENT MESHES AND ELEMENT NUMBERS "; break;
    case -2: first = "     "; second = " FINITE ELEMENT MESHES AND NODE NUMBERS "; break;
    case 3: first = " F.E. MESHES AND SKELETON BOUNDARY CODES "; second = " DEFAULT B.C. (ISX=0, ISY=0) "; break;
    case -3: first = " F.E. MESHES AND FLUID BOUNDARY CODES "; second = " DEFAULT B.C. (IFX=0, IFY=0) "; break;
    case 4: first = " F.E. MESHES AND ROTATIONAL BOUNDARY CODES "; second = " DEFAULT B.C. (IRZ=1) "; break;
    case -4: first = " F.E. MESHES AND SLIP BOUNDARY CODES "; second = " DEFAULT B.C. (IEX=0, IEY=0) "; break;
    case 5: first = "     "; second = " F.E. MESHES AND MATERIAL NUMBERS "; break;
    case -5: first = " FINITE ELEMENT MESH "; second = " NODE AND MATERIAL NUMBERS "; break;
    default: break;
  }
  if (first != nullptr) {
    fio::lwrite(U_PLOT, first);
    fio::lwrite(U_PLOT, second);
  }
  write_title(title);
  prep::frame_block(U_PLOT);
  end_request();
}

void PLOTD(int& nplot, const PlotContext& c) {
  // The checker writes two label pairs for this request; both are read.
  Head h = read_head();
  const std::string& title = h.title;
  const int iunit = h.iunit;
  Label l1 = h.l1, l2 = h.l2;
  if (iunit == 4) l1 = l2 = unit_label(prep::unitlb().ul_length);
  Times& s = h.times;
  // A list that begins with time 0 is taken as read, without the check against the output times.
  // The count is tested first because t[0] does not exist in an empty list.
  if (!(s.n >= 1 && s.t[0] == 0.0f)) check_times(s, c);
  struct Line {
    std::array<int, 3> head{};
    std::vector<int> values;
  };
  // The two kinds are collected apart and written as all of lines1, then all of lines2, so their
  // order in the deck is not kept when they are mixed.
  std::vector<Line> lines1, lines2;
  for (;;) {
    int iplot = 0, v = 0;
    fio::lread(U_DECK, iplot, v);
    if (iplot == 0) break;
    if (iplot == 1) {
      Line l;
      // The head holds the kind, a 0 or 1 telling whether v is set, and v itself: v of 4 gives 1,
      // 1, 4.
      l.head = {1, v != 0 ? 1 : 0, v};
      l.values.assign(5, 0);
      fio::lread(U_DECK, l.values);
      // The third of the five values goes out one lower than read, so 5 is written as 4.
      l.values[2] -= 1;
      lines1.push_back(l);
    } else if (iplot == 2) {
      int nn = 0;
      fio::lread(U_DECK, nn);
      Line l;
      l.head = {3, v != 0 ? 1 : 0, v};
      l.values = read_numbers(nn);
      lines2.push_back(l);
    } else {
      const std::string m = fio::liwrite(" IPLOT =", iplot, " IS NOT AVAILABLE");
      input_error(100, {m.substr(1)}, prep::BANNER_SHORT);
    }
  }
  const int iu3 = (iunit == 3 || iunit == 4) ? 3 : iunit;
  for (float t : s.t) {
    start_request(nplot);
    fio::fwrite(U_PLOT, "(2I5,2(1X,E12.5),2I5)", 3, iu3, t, s.ref, 1, 2);
    fio::lwrite(U_PLOT, " DEFORMED SHAPE ");
    fio::fwrite(U_PLOT, "(10(1X,I6))", 0, c.numnp, c.ifam);
    fio::fwrite(U_PLOT, "(7F10.2)", 0.7f, 1.7f, 0.0f, 0.0f, 3.2f, 4.8f, 0.0f);
    fio::fwrite(U_PLOT, "(2F10.2,2I5)", 0.0f, 1.0f, 0, 1);
    for (const Line& l : lines1) {
      fio::fwrite(U_PLOT, "(10(1X,I6))", l.head);
      fio::fwrite(U_PLOT, "(10(1X,I6))", l.values);
    }
    for (const Line& l : lines2) {
      fio::fwrite(U_PLOT, "(10(1X,I6))", l.head);
      // These lines vary in length and need their count first; those of lines1 have five values
      // each.
      fio::fwrite(U_PLOT, "(10(1X,I6))", static_cast<int>(l.values.size()));
      fio::fwrite(U_PLOT, "(10(1X,I6))", l.values);
    }
    // Three zeros stand where the next line's head would be and close the list.
    fio::fwrite(U_PLOT, "(10I5)", 0, 0, 0);
    axis_block(1, iu3, 3.8f, l1);
    axis_block(2, iu3, 2.2f, l2);
    fio::fwrite(U_PLOT, "(10I5)", 3);
    fio::fwrite(U_PLOT, "(I5,2F10.2)", 1, 5.0f, 5.4f);
    fio::fwrite(U_PLOT, "(10I5)", 5);
    fio::fwrite(U_PLOT, "('       .00       .20          ')");
    fio::lwrite(U_PLOT, " DEFORMED SHAPE ");
    time_line(t, iunit);
    write_title(title);
    prep::frame_block(U_PLOT);
    end_request();
  }
}

void PLOTC(int& nplot, const PlotContext& c) {
  Head h = read_head();
  const std::string& title = h.title;
  const int iunit = h.iunit;
  Label l1 = h.l1, l2 = h.l2;
  Times& s = h.times;
  check_times(s, c);
  int ncts = 0;
  fio::lread(U_DECK, ncts);
  float delta = 0, rx = 0, ry = 0;
  int ires = 0, irgp = 0, ienl = 0;
  fio::lread(U_DECK, delta, ires, irgp, ienl, rx, ry);
  int ngroup = 0;
  fio::lread(U_DECK, ngroup);
  std::vector<std::array<int, 4>> groups;
  std::vector<int> elements;
  // The sign of ngroup selects the form: 3 reads three groups of four integers, -12 reads twelve
  // element numbers, and 0 reads neither.
  if (ngroup > 0) groups = read_groups(ngroup);
  if (ngroup < 0) elements = read_numbers(-ngroup);
  int nrl = 0;
  fio::lread(U_DECK, nrl);
  const auto nodes = read_numbers(nrl);
  if (iunit == 4) {
    l1 = unit_label(prep::unitlb().ul_length);
    // These codes are the ones whose title below has a field for the stress unit, so the condition
    // and the table must be changed together. Other codes get a single blank as their second
    // label.
    const bool stress = (ncts >= 2 && ncts <= 14) || ncts == 23 || (ncts >= 26 && ncts <= 28);
    l2 = stress ? unit_label(prep::unitlb().ul_stress) : Label{1, " "};
  }
  const int iu3 = (iunit == 3 || iunit == 4) ? 3 : iunit;
  // Indexed by NCTS. An entry that begins with a parenthesis is a format and is written as one;
  // the others are plain text.
  static const char* const kTitles[30] = {
      nullptr, nullptr,
      "('Contours of Normal XX Stress ',A9)", "('Contours of Normal YY Stress ',A9)",
      "('Contours of Normal ZZ Stress ',A9)", "('Contours of Shear XY Stress ',A9)",
      "('Contours of Shear YZ Stress ',A9)", "('Contours of Shear XZ Stress ',A9)",
      "('Contours of Mean Pressure ',A9)", "('Contours of Fluid Pressure ',A9)",
      "('Contours of Normal XX Total Stress ',A9)", "('Contours of Normal YY Total Stress ',A9)",
      "('Contours of Normal ZZ Total Stress ',A9)", "('Contours of Total Mean Pressure ',A9)",
      "('Contours of Deviatoric Stress ',A9)", "Contours of Normal XX Strain ",
      "Contours of Normal YY Strain ", "Contours of Normal ZZ Strain ", "Contours of Shear XY Strain ",
      "Contours of Shear YZ Strain ", "Contours of Shear XZ Strain ", "Contours of Volumetric Strain ",
      "Contours of Octahedral Shear Strain ", "('Contours of Octahedral Shear Stress ',A9)",
      "Contours of Safety Factor ", "Contours of Yield Flag ",
      "('Contours of Major Principal Stress ',A9)", "('Contours of Intermediate Principal Stress ',A9)",
      "('Contours of Minor Principal Stress ',A9)", "Stress State on P-Q and Octahedral Plane "};
  for (float t : s.t) {
    start_request(nplot);
    fio::fwrite(U_PLOT, "(2I5,2(1X,E12.5),2I5)", 2, iu3, t, s.ref, 1, 2);
    fio::lwrite(U_PLOT, " CONTOURING CONTINUUM DATA    ");
    // The contour code is shifted by 10 in the file: NCTS 2 is written as 12.
    fio::fwrite(U_PLOT, "(10(1X,I6))", ncts + 10, c.numnp, c.ncont, c.nspd, c.nspd, c.nspd * c.nspd, c.ifam);
    fio::fwrite(U_PLOT, "(7F10.2)", 0.3f, 1.1f, 0.0f, 0.0f, 4.2f, 5.5f, 0.0f);
    fio::fwrite(U_PLOT, "(F10.2,3I5,2F10.2)", 0.0f, nrl, 0, 0, 0.2f, 0.4f);
    // Only code 29 carries this stress unit text. The number before each text is its length, 5 for
    // (psi) and 12 for (StressUnit), so the two must be changed together.
    if (ncts == 29) {
      if (iu3 == 1) {
        fio::fwrite(U_PLOT, "(10I5)", 5);
        fio::fwrite(U_PLOT, "('(psi)')");
      } else if (iu3 == 2) {
        fio::fwrite(U_PLOT, "(10I5)", 8);
        fio::fwrite(U_PLOT, "('(Kg/cm2)')");
      } else if (iu3 == 3) {
        write_label(l2);
      } else {
        fio::fwrite(U_PLOT, "(10I5)", 12);
        fio::fwrite(U_PLOT, "('(StressUnit)')");
      }
    }
    if (ngroup >= 0) {
      element_list(groups);
    } else {
      // The leading 2 marks the plain list of element numbers, where element_list writes 1 for
      // groups. For ngroup -12 the record is 2 and 12.
      fio::fwrite(U_PLOT, "(10(1X,I6))", 2, -ngroup);
      fio::fwrite(U_PLOT, "(10(1X,I6))", elements);
    }
    if (nrl >= 1) fio::fwrite(U_PLOT, "(10(1X,I6))", nodes);
    fio::lwrite(U_PLOT, delta, ires, irgp, ienl, rx, ry);
    axis_block(1, iu3, 0.9f, l1);
    static constexpr int kNoLegend[] = {1, 5, 6, 7, 12, 18, 19, 20, 22, 23, 24, 25};
    // Codes outside the list get the note on the sign: normal stress, code 2, has it, while shear
    // stress, code 5, does not.
    if (std::find(std::begin(kNoLegend), std::end(kNoLegend), ncts) == std::end(kNoLegend)) {
      fio::fwrite(U_PLOT, "(10I5)", 5);
      fio::fwrite(U_PLOT, "(7F10.2)", 2.2f, 2.8f);
      fio::lwrite(U_PLOT, "   ");
      fio::lwrite(U_PLOT, "COMPRESSION");
      fio::lwrite(U_PLOT, "(POSITIVE)");
    }
    fio::fwrite(U_PLOT, "(10I5)", 9);
    fio::fwrite(U_PLOT, "(7F10.2)", 5.05f, 2.0f);
    fio::fwrite(U_PLOT, "(10I5)", 5);
    fio::fwrite(U_PLOT, ienl != 0 ? "('       .00      6.00          ')" : "('       .00       .20          ')");
    // The range has to be checked before the lookup below, as entries 0 and 1 are null and 29 is
    // the last one.
    if (ncts < 2 || ncts > 29) {
      const std::string m = fio::liwrite(" NCTS = ", ncts, " IS NOT AVAILABLE ");
      input_error(100, {m.substr(1), " PLEASE CHECK CARD GROUP 11.7.5   "}, prep::BANNER_SHORT);
    }
    const std::string_view f = kTitles[ncts];
    if (f.front() != '(')
      fio::lwrite(U_PLOT, f);
    else if (iunit == 4)
      fio::fwrite(U_PLOT, f, prep::unitlb().ub_stress);
    else
      fio::fwrite(U_PLOT, f);
    time_line(t, iunit);
    write_title(title);
    prep::frame_block(U_PLOT);
    end_request();
  }
}

// Serves beams and trusses with one sequence of records; truss selects the element range, the
// codes and the captions. Groups become polylines of end nodes for drawing, and are also written
// as given in the closing block.
void PLOTB(int& nplot, const PlotContext& c, int nptype) {
  const bool truss = nptype == 5;
  const int nb = truss ? c.ntruss : c.nbeam;
  const int ibform = truss ? 0 : c.ibform;
  const int nbpt = truss ? 2 : c.nbpt;
  // Trusses are numbered after the beams: with ncont 100, nbeam 10 and ntruss 5, beams run from
  // 101 to 110 and trusses from 111 to 115. With no elements of the kind, last_elem is one below
  // first_elem and the range is empty.
  const int first_elem = truss ? c.ncont + c.nbeam + 1 : c.ncont + 1;
  const int last_elem = first_elem + nb - 1;
  Head h = read_head();
  const std::string& title = h.title;
  const int iunit = h.iunit;
  Label l1 = h.l1, l2 = h.l2;
  Times& s = h.times;
  check_times(s, c);
  int nbts = 0, ngroup = 0;
  fio::lread(U_DECK, nbts);
  // Truss codes 1, 2 and 3 become 2, 4 and 6, so that trusses can share the tables indexed by beam
  // codes. Another value becomes 0, which the check on nbts in the loop refuses.
  if (truss) nbts = nbts == 1 ? 2 : nbts == 2 ? 4 : nbts == 3 ? 6 : 0;
  fio::lread(U_DECK, ngroup);
  if (iunit == 4) {
    const prep::UnitLb& u = prep::unitlb();
    l1 = unit_label(u.ul_length);
    if (!truss) {
      if (nbts == 1) l2 = unit_label(u.ul_moment);
      else if (nbts == 2 || nbts == 3) l2 = unit_label(u.ul_force);
      else if (nbts == 4 || nbts == 5 || nbts == 8 || nbts == 9) l2 = unit_label(u.ul_stress);
      else if (nbts == 6 || nbts == 7) l2 = Label{1, "%"};
    } else {
      if (nbts == 2) l2 = unit_label(u.ul_force);
      else if (nbts == 4) l2 = unit_label(u.ul_stress);
      else if (nbts == 6) l2 = Label{1, " "};
    }
  }
  const int iu3 = (iunit == 3 || iunit == 4) ? 3 : iunit;
  // Groups as given, and one polyline of end nodes per group.
  struct Group {
    // Nonzero selects the list form, zero the range from ne1 to ne2.
    int nblist = 0;
    std::vector<int> elements;  // list form
    int ne1 = 0, ne2 = 0;       // range form
  };
  std::vector<Group> groups(static_cast<std::size_t>(std::max(ngroup, 0)));
  std::vector<std::vector<int>> lines;
  // Called with the expected length before a group's nodes are looked up, so an overlong group is
  // reported ahead of that work.
  auto too_long = [](std::size_t n) {
    if (n <= static_cast<std::size_t>(MAX_POLYLINE_NODES)) return;
    const std::string m = fio::iwrite("(' A POLYLINE OF ',I0,' NODES IS LONGER THAN 331 ')", static_cast<int>(n));
    input_error(100, {" ERROR IN CARD GROUP 11.5 ", m});
  };
  // The element number is checked before it indexes the element table. Words 1 and 2 are the
  // element's end nodes.
  auto node_of = [&](int e, int word) {
    check_range(e, first_elem, last_elem, "11.5", truss ? "TRUSS ELEMENT" : "BEAM ELEMENT");
    return ielrec(e, word);
  };
  for (Group& g : groups) {
    fio::lread(U_DECK, g.nblist);
    std::vector<int> line;
    if (g.nblist != 0) {
      int m = 0;
      fio::lread(U_DECK, m);
      g.elements = read_numbers(m);
      too_long(g.elements.size() + 1);
      // The first node of each element plus the second node of the last one trace the chain.
      // Elements 1-2 and 2-3 give 1, 2, 3; this presumes that the elements are listed in order and
      // join end to end.
      for (int e : g.elements) line.push_back(node_of(e, 1));
      if (!g.elements.empty()) line.push_back(node_of(g.elements.back(), 2));
    } else {
      fio::lread(U_DECK, g.ne1, g.ne2);
      // Both ends of the range count and one node is added, hence the 2: elements 101 to 110 give
      // 11 nodes. A range with ne2 below ne1 gives an empty line.
      if (g.ne2 >= g.ne1) too_long(static_cast<std::size_t>(g.ne2 - g.ne1) + 2);
      for (int e = g.ne1; e <= g.ne2; ++e) line.push_back(node_of(e, 1));
      if (g.ne2 >= g.ne1) line.push_back(node_of(g.ne2, 2));
    }
    lines.push_back(std::move(line));
  }
  int nlnod = 0;
  fio::lread(U_DECK, nlnod);
  if (nlnod >= 1) {
    std::vector<int> v = read_numbers(nlnod);
    v[0] = std::abs(v[0]);
    std::vector<int> seg;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // A negative number starts a new polyline and belongs to it: 5, 8, -12, 14 gives 5, 8 and
      // 12, 14. The sign of the first number has no effect, since a line is already open there.
      if (i > 0 && v[i] < 0) {
        lines.push_back(seg);
        seg.clear();
      }
      seg.push_back(std::abs(v[i]));
    }
    // No negative number follows the last segment, so it is added here.
    lines.push_back(seg);
    for (const auto& l : lines) too_long(l.size());
  }
  // The limit applies to the sum of the element groups and the polylines given by nodes.
  if (lines.size() > static_cast<std::size_t>(MAX_POLYLINES)) {
    const std::string m = fio::iwrite("(' POLYLINES = ',I0,' ARE MORE THAN 331 ')", static_cast<int>(lines.size()));
    input_error(100, {" ERROR IN CARD GROUP 11.5 ", m});
  }
  // Both tables are indexed by nbts and supply the codes of two later records: for nbts 1 they
  // give 3 and 4.
  static const int kBlock3[11] = {0, 3, 2, 5, 2, 2, 4, 4, 0, 0, 0};
  static const int kLabel2[11] = {0, 4, 5, 5, 7, 7, 6, 6, 0, 0, 0};
  static const char* const kBeam[10] = {nullptr, " BENDING MOMENT ", " THRUST ", " SHEAR ", " INNER EXTREME FIBER STRESS ",
                                        " OUTER EXTREME FIBER STRESS ", " INNER EXTREME FIBER STRAIN ",
                                        " OUTER EXTREME FIBER STRAIN ", " INNER REINFORCING BAR STRESS ",
                                        " OUTER REINFORCING BAR STRESS "};
  // The layout follows kBeam so that one index serves both, but the code conversion above lets
  // trusses reach just entries 2, 4 and 6.
  static const char* const kTruss[10] = {nullptr, " BENDING MOMENT ", " AXIAL FORCE ", " SHEAR ", " AXIAL STRESS ",
                                         " OUTER EXTREME FIBER STRESS ", " AXIAL STRAIN ",
                                         " OUTER EXTREME FIBER STRAIN ", " INNER REINFORCING BAR STRESS ",
                                         " OUTER REINFORCING BAR STRESS "};
  for (float t : s.t) {
    start_request(nplot);
    fio::fwrite(U_PLOT, "(2I5,2(1X,E12.5),2I5)", truss ? -1 : 1, iu3, t, s.ref, 1, 2);
    fio::lwrite(U_PLOT, " SECTION FORCES & FIBER STRESS/STRAIN ");
    fio::fwrite(U_PLOT, "(10(1X,I6))", -1, c.numnp, c.ifam);
    fio::fwrite(U_PLOT, "(7F10.2)", 1.0f, 1.7f, 0.0f, 0.0f, 3.0f, 4.2f, 0.0f);
    fio::fwrite(U_PLOT, "(2F10.2,2I5)", 0.0f, 1.0f, 0, 1);
    for (const auto& l : lines) {
      fio::fwrite(U_PLOT, "(10I5)", 3, 0, 0);
      fio::fwrite(U_PLOT, "(10(1X,I6))", static_cast<int>(l.size()));
      fio::fwrite(U_PLOT, "(10(1X,I6))", l);
    }
    fio::fwrite(U_PLOT, "(10I5)", 0, 0, 0);
    axis_block(1, iu3, 3.95f, l1);
    fio::fwrite(U_PLOT, "(10I5)", 5);
    fio::fwrite(U_PLOT, "('       .00       .20          ')");
    // This has to stand before the caption lookup: entry 0 is null and 9 is the last caption.
    if (nbts < 1 || nbts > 9) {
      const std::string m = fio::liwrite(truss ? " NTTS = " : " NBTS = ", nbts, " IS NOT AVAILABLE");
      input_error(100, {m.substr(1)}, prep::BANNER_SHORT);
    }
    fio::lwrite(U_PLOT, (truss ? kTruss : kBeam)[nbts]);
    time_line(t, iunit);
    write_title(title);
    fio::fwrite(U_PLOT, "(10I5)", 3);
    fio::fwrite(U_PLOT, "(I5,2F10.2)", kBlock3[nbts], 5.0f, 5.4f);
    prep::frame_block(U_PLOT);
    fio::fwrite(U_PLOT, "(10I5)", 2);
    // The closing block repeats the groups in the form they had in the deck; polylines given by
    // nodes are not part of it, and ngroup does not count them.
    fio::fwrite(U_PLOT, "(10(1X,I6))", nb, ibform, nbpt, nbts, ngroup);
    for (const Group& g : groups) {
      fio::fwrite(U_PLOT, "(10(1X,I6))", g.nblist);
      if (g.nblist != 0) {
        fio::fwrite(U_PLOT, "(10(1X,I6))", static_cast<int>(g.elements.size()));
        for (int e : g.elements) fio::fwrite(U_PLOT, "(10(1X,I6))", e);
      } else {
        fio::fwrite(U_PLOT, "(10(1X,I6))", g.ne1, g.ne2);
      }
    }
    axis_block(kLabel2[nbts], iu3, 2.55f, l2);
    fio::fwrite(U_PLOT, "(10I5)", 9);
    fio::fwrite(U_PLOT, "(7F10.2)", 5.05f, 1.5f);
    end_request();
  }
}

}  // namespace prep2d
