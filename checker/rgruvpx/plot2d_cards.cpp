// Card group 11: the PLOT-2D requests of the post file. Each request is a
// card 11.1 with its kind NPTYPE (1 mesh, 2 principal stresses, 3 deformed
// shape, 4 beam results, 5 truss results, 6 contours, 7 stress state of up
// to ten elements) and the cards of that kind; 0 ends the group. Every
// record goes to the deck before its value is checked, in the order the
// pre-processor's plot writers read them list-directed. Kind 7 is written
// as a contour request of kind 29. The tunnel generator's titles and its
// optional block after a mesh request pass through unchanged.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/post_cards.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;
using post::int_card;
using post::text_line;
using post::value_list;

using I64 = std::vector<std::int64_t>;

void ints(const I64& v) { post::write_i5("(10(I5,1X))", v); }

// Card identifiers of the blocks every request kind starts with.
struct HeadCards {
  const char* unit;    // IUNIT
  int unit_code;
  const char* label1;  // label count cards read when IUNIT is 3
  const char* label2;  // nullptr for one label
  const char* step;    // NLSTEP TIMEREF, nullptr for none
  int step_code;
};

// Label count N and its text line: the first N columns (a longer label is
// cut to the 132 of a line, and its count with it), one blank for N = 0,
// an empty record for a negative N.
void label_block(const char* card_id) {
  const int n = std::min(int_card(card_id), 132);
  ints({n});
  const std::string line = text_line();
  if (n == 0) fio::write_record(U_DECK, " ");
  else fio::write_record(U_DECK, line.substr(0, static_cast<std::size_t>(std::max(n, 0))));
}

void unit_block(const HeadCards& k) {
  const int iunit = int_card(k.unit);
  ints({iunit});
  if (iunit < 1 || iunit > 4)
    refuse(k.unit, fio::iwrite("(\" IUNIT = \",I5,\" is not available \")", iunit), k.unit_code);
  if (iunit != 3) return;
  label_block(k.label1);
  if (k.label2 != nullptr) label_block(k.label2);
}

// NLSTEP and TIMEREF (the record's further fields stay empty).
void step_record(int nlstep, float timeref) {
  cards::write_checked(U_DECK, 2, "(I5,1X,2(E12.5,1X),2(I5,1X))", "(I11,1X,2(E12.5,1X),2(I5,1X))", nlstep,
                       timeref);
}

void step_values(const char* card_id, int nlstep) {
  fio::fwrite(U_DECK, "(10(E12.5,1X))", value_list(card_id, "NLSTEP", nlstep));
}

void step_block(const char* card_id, int code) {
  const std::vector<float> c = post::card(card_id, 2, 2);
  const int nlstep = ival(c[0]);
  step_record(nlstep, c[1]);
  if (nlstep < 1) refuse(card_id, fio::liwrite(" NLSTEP is less than 1 "), code);
  step_values(card_id, nlstep);
}

void request_head(const HeadCards& k) {
  write_title(text_line());
  unit_block(k);
  if (k.step != nullptr) step_block(k.step, k.step_code);
}

// NGROUP cards NSS NEE NIC NNN; none for NGROUP of 0 or less.
void group_cards(const char* card_id, int ngroup) {
  for (int g = 0; g < ngroup; ++g) {
    const std::vector<float> c = post::card(card_id, 4, 4);
    ints({ival(c[0]), ival(c[1]), ival(c[2]), ival(c[3])});
  }
}

void node_list(const char* count_card, const char* list_card) {
  const int nrl = int_card(count_card);
  ints({nrl});
  if (nrl > 0) post::write_i6(post::truncated(value_list(list_card, "NRL", nrl)));
}

// A one-value card checked against LO..HI with "(" NAME = ",I5," is not available ")".
int checked_value(const char* card_id, const char* name, int lo, int hi, int code) {
  const int v = int_card(card_id);
  ints({v});
  if (v < lo || v > hi)
    refuse(card_id, fio::iwrite("(\" \",A,\" = \",I5,\" is not available \")", std::string(name), v), code);
  return v;
}

// A count card of 1 to 330: " NAME is less than 1 " below, " NAME is
// greater than 330 " above.
int checked_count(const char* card_id, const char* name, int code) {
  const int v = int_card(card_id);
  ints({v});
  const std::string n(name);
  if (v < 1) refuse(card_id, fio::liwrite(" " + n + " is less than 1 "), code);
  if (v > 330) refuse(card_id, fio::liwrite(" " + n + " is greater than 330 "), code);
  return v;
}

// After the group cards of a mesh request: the tunnel generator's optional
// block (marker, count N, N lines copied whole), or else the line read
// belongs to the next request.
void optional_plot_block() {
  std::string marker(20, ' ');
  fio::fread(U_DECK_IN, "(A20)", marker);
  if (marker != " $ADDEDOPTIONALPLOT$") {
    fio::backspace(U_DECK_IN);
    return;
  }
  fio::fwrite(U_DECK, "(A20)", marker);
  int n = 0;
  fio::lread(U_DECK_IN, n);
  cards::write_checked(U_DECK, 1, "(4(I5,1X),4(E12.5,1X))", "(4(I11,1X),4(E12.5,1X))", n);
  for (int i = 0; i < n; ++i) {
    std::string line = text_line();
    fio::fwrite(U_DECK, "(132A1)", fio::Chars{line.data(), 1, line.size()});
  }
}

void mesh_plot() {  // kind 1
  request_head({"11.2.2", 1121, "11.2.3", nullptr, nullptr, 0});
  const int imode = int_card("11.2.4");
  ints({imode});
  // This location line keeps its two trailing blanks.
  if (imode > 4)
    refuse_as(BANNER52, " ERROR IN CARD GROUP 11.2.4  ",
              fio::iwrite("(\" IMODE = \",I5,\" is not available \")", imode), 1124);
  const int ngroup = int_card("11.2.5");
  ints({ngroup});
  group_cards("11.2.6", ngroup);
  optional_plot_block();
}

void principal_stress_plot() {  // kind 2
  request_head({"11.3.2", 1131, "11.3.3-1", "11.3.3-3", "11.3.4", 1134});
  const std::vector<float> c = post::card("11.3.5", 5, 5);  // NGROUP IAVG ISCRIN IMESH IPSTRS
  ints({ival(c[0]), ival(c[1]), ival(c[2]), ival(c[3]), ival(c[4])});
  group_cards("11.3.6", ival(c[0]));
  node_list("11.3.7", "11.3.8");
}

void deformed_shape_plot() {  // kind 3
  request_head({"11.4.2", 1141, "11.4.3-1", nullptr, "11.4.4", 1144});
  for (;;) {
    const std::vector<float> c = post::card("11.4.5-1", 2, 2);
    const int itype = ival(c[0]);
    ints({itype, ival(c[1])});
    if (itype == 0) return;
    if (itype == 1) {
      const std::vector<float> d = post::card("11.4.5-2", 5, 5);
      ints({ival(d[0]), ival(d[1]), ival(d[2]), ival(d[3]), ival(d[4])});
    } else if (itype == 2) {
      const int m = int_card("11.4.5-2");
      ints({m});
      ints(post::truncated(value_list("11.4.5-2", "M", m)));
    } else {
      // The kind error is located at the request's group 11.4.2.
      refuse("11.4.2", fio::iwrite("(\" ITYPE = \",I5,\" is not available \")", itype), 1145);
    }
  }
}

// Kinds 4 and 5: member groups given as a range or as a list.
struct MemberCards {
  HeadCards head;
  const char* result;  // NBTS / NTTS
  const char* result_name;
  int result_max, result_code;
  const char* groups;  // NBGROUP / NTGROUP
  const char* groups_name;
  int groups_code;
  const char* list_kind;  // NBLIST / NTLIST
  const char* list_name;
  int list_code;
  const char* range;  // first and last member
  const char* member;  // "beam" / "truss"
  int range_code;
  const char* members;  // MBEAM / MTRUS
  const char* members_name;
  int members_code;
  const char* nodes;
};

void member_plot(const MemberCards& m) {
  request_head(m.head);
  checked_value(m.result, m.result_name, 1, m.result_max, m.result_code);
  const int ngroup = checked_count(m.groups, m.groups_name, m.groups_code);
  for (int i = 0; i < ngroup; ++i) {
    if (checked_value(m.list_kind, m.list_name, INT_MIN, 1, m.list_code) == 0) {
      const std::vector<float> c = post::card(m.range, 2, 2);
      const int first = ival(c[0]), last = ival(c[1]);
      ints({first, last});
      // A range running backwards names no member.
      if (last < first)
        refuse(m.range,
               fio::iwrite("(' The last ',A,' ',I11,' is below the first ',I11,' ')", std::string(m.member), last,
                           first),
               m.range_code);
    } else {
      const int n = checked_count(m.members, m.members_name, m.members_code);
      ints(post::truncated(value_list(m.members, m.members_name, n)));
    }
  }
  node_list(m.nodes, m.nodes);
}

void contour_plot() {  // kind 6
  request_head({"11.7.2", 1172, "11.7.3-1", "11.7.3-3", "11.7.4", 1174});
  checked_value("11.7.5", "NCTS", 2, 29, 1175);
  const std::vector<float> c = post::card("11.7.6", 6, 6);  // DELTA IRES IRGP IENL RX RY
  // RX and RY stand in touching fields; a negative RY takes the wide form.
  cards::write_checked(U_DECK, 6, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", "(E12.5,1X,3(I11,1X),2(E12.5,1X))", c[0],
                       ival(c[1]), ival(c[2]), ival(c[3]), c[4], c[5]);
  const int ngroup = int_card("11.7.7");
  ints({ngroup});
  // The pre-processor reads a negative count as an element list (the form
  // kind 7 writes), which a kind-6 request has no cards for: the records
  // after it would be read out of step.
  if (ngroup < 0) refuse("11.7.7", fio::liwrite(" NGROUP is less than 0 "), 1177);
  group_cards("11.7.8", ngroup);
  node_list("11.7.9", "11.7.9");
}

// Kind 7: a contour request of kind 29 with unit choice 3, the label " M ",
// the stress-unit line as second label and the element list in place of
// the group cards (a negative group count).
void element_stress_plot() {
  write_title(text_line());
  ints({3});
  ints({3});
  fio::lwrite(U_DECK, " M ");
  std::string stress_unit = text_line();
  const int len = cards::DBLANK(stress_unit);
  if (len != 0) {
    ints({len});
    fio::fwrite(U_DECK, "(132A1)", fio::Chars{stress_unit.data(), 1, stress_unit.size()});
  } else {
    ints({13});
    fio::lwrite(U_DECK, "(StressUnit) ");
  }

  const int nlstep = int_card("11.8.3");
  step_record(nlstep, 0.0f);
  if (nlstep < 1 || nlstep > 10)
    refuse("11.8.3", fio::liwrite(" NLSTEP should be greater than 0 and less than 11 "), 1183);
  step_values("11.8.3", nlstep);

  ints({29});
  fio::fwrite(U_DECK, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", 0.0f, 0, 0, 0, 0.0f, 0.0f);
  const int numnel = int_card("11.8.4");
  ints({numnel == INT_MIN ? INT_MAX : -numnel});
  if (numnel < 1 || numnel > 10)
    refuse("11.8.4", fio::liwrite(" NUMNEL should be greater than 0 and less than 11 "), 1184);
  post::write_i6(post::truncated(value_list("11.8.4", "NUMNEL", numnel)));
  ints({0});
}

const MemberCards kBeamCards = {{"11.5.2", 1152, "11.5.3-1", "11.5.3-3", "11.5.4", 1154},
                                "11.5.5", "NBTS", 9, 1155,
                                "11.5.6", "NBGROUP", 1156,
                                "11.5.7.1", "NBLIST", 11571,
                                "11.5.7.2", "beam", 11572,
                                "11.5.7.3", "MBEAM", 11573,
                                "11.5.8"};
const MemberCards kTrussCards = {{"11.6.2", 1162, "11.6.3-1", "11.6.3-3", "11.6.4", 1164},
                                 "11.6.5", "NTTS", 3, 1165,
                                 "11.6.6", "NTGROUP", 1166,
                                 "11.6.7.1", "NTLIST", 1167,
                                 "11.6.7.2", "truss", 11672,
                                 "11.6.7.3", "MTRUS", 11673,
                                 "11.6.8"};

}  // namespace

void plot2d_cards(State& s) {
  for (;;) {
    trace::WDEBUG(25, 1);
    const std::vector<float> c = post::card("11.1", 1, 3, {0.0f, 1.0f, 2.0f});
    const int nptype = ival(c[0]);
    ints({nptype});
    if (nptype == 0) return;
    trace::WDEBUG(26, 1);
    s.run.plot2d_flag = 1;
    // A negative kind would end the list here but stop the pre-processor:
    // refused with the kinds that do not exist.
    if (nptype > 7 || nptype < 0) {
      trace::WDEBUG(26.01f, 2);
      refuse("11.1", fio::iwrite("(\" NPTYPE = \",I5,\" is not available \")", nptype), 1101);
    }
    trace::WDEBUG(static_cast<float>(26 + (nptype + 1) / 100.0), 2);
    switch (nptype) {
      case 1: mesh_plot(); break;
      case 2: principal_stress_plot(); break;
      case 3: deformed_shape_plot(); break;
      case 4: member_plot(kBeamCards); break;
      case 5: member_plot(kTrussCards); break;
      case 6: contour_plot(); break;
      default: element_stress_plot(); break;
    }
  }
}

}  // namespace checkerpx
