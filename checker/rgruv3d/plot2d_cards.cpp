// Card group 11: the PLOT-2D requests of the post file. Each request is a
// card 11.1 with its kind NPTYPE (1 mesh, 2 principal stresses, 3 deformed
// shape, 4 beam results, 5 truss results, 6 contours, 7 stress state of
// selected elements) and the cards of that kind; 0 ends the group. Every card
// goes to the checked deck before its values are checked. A kind 7 request is
// written in the record layout of a contour request.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "checker/rgruv3d/post_cards.h"

namespace checker3d {

namespace {

using post::code_of;
using post::int_card;
using post::text_line;
using post::value_list;

// Card identifiers of the shared blocks of one request kind.
struct KindCards {
  const char* unit;    // unit card (IUNIT)
  int unit_code;       // its stop code
  const char* label1;  // label card(s) read when IUNIT is 3
  const char* label2;  // second label card, nullptr for one label
  const char* time;    // time card (NLSTEP, TIMEREF), nullptr for none
};

// A one-value card with its limit and stop code.
struct Limited {
  const char* card;
  const char* name;
  int max;
  int shown;  // the limit the message names
  int code;
};

void title_block() { write_title(text_line()); }

// Label length N and its text line: the first N columns (at most 132), one
// blank for N = 0, an empty record for a negative N.
void label_block(const char* card_id) {
  const int n = int_card(card_id);
  write_int_record({n});
  const std::string line = text_line();
  if (n == 0) {
    fio::write_record(U_DECK, " ");
  } else {
    const std::size_t len = n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), 132);
    fio::write_record(U_DECK, line.substr(0, len));
  }
}

void unit_block(const KindCards& k) {
  const int iunit = int_card(k.unit);
  write_int_record({iunit});
  if (iunit < 1 || iunit > 4)
    handoff::input_error(k.unit, {fio::iwrite("(\" IUNIT = \",I5,\" is not available \")", iunit)},
                         k.unit_code);
  if (iunit != 3) return;
  label_block(k.label1);
  if (k.label2 != nullptr) label_block(k.label2);
}

// The time record holds NLSTEP and TIMEREF only.
void write_time_record(int nlstep, float timeref) {
  cards::write_checked(U_DECK, 2, "(I5,1X,2(E12.5,1X),E12.5,1X,3(I5,1X))",
                "(I11,1X,2(E12.5,1X),E12.5,1X,3(I5,1X))", nlstep, timeref);
}

void snapshot_times(const char* card_id, int nlstep) {
  fio::fwrite(U_DECK, "(10(E12.5,1X))", value_list(card_id, "NLSTEP", nlstep));
}

void time_block(const char* card_id) {
  const auto c = read_card<2>(U_DECK_IN, card_id, 2, 2);
  const int nlstep = cards::ival(c[0]);
  write_time_record(nlstep, c[1]);
  if (nlstep < 1)
    handoff::input_error(card_id, {fio::liwrite(" NLSTEP is less than 1 ")}, code_of(card_id));
  snapshot_times(card_id, nlstep);
}

void request_head(const KindCards& k) {
  title_block();
  unit_block(k);
  if (k.time != nullptr) time_block(k.time);
}

// NGROUP cards NSS NEE NIC NNN; none for NGROUP of 0 or less.
void group_cards(const char* card_id, int ngroup) {
  for (int g = 0; g < ngroup; ++g) {
    const auto c = read_card<4>(U_DECK_IN, card_id, 4, 4);
    write_int_record(
        {cards::ival(c[0]), cards::ival(c[1]), cards::ival(c[2]), cards::ival(c[3])});
  }
}

void node_list(const char* card_id) {
  const int nrl = int_card(card_id);
  write_int_record({nrl});
  if (nrl > 0) post::write_i6_list(post::truncated(value_list(card_id, "NRL", nrl)));
}

// A one-value card checked against lo..hi with "(" NAME = ",I5," is not available ")".
int checked_value(const char* card_id, const char* name, int lo, int hi, int code) {
  const int v = int_card(card_id);
  write_int_record({v});
  if (v < lo || v > hi)
    handoff::input_error(
        card_id, {fio::iwrite("(\" \",A,\" = \",I5,\" is not available \")", std::string(name), v)},
        code);
  return v;
}

// A count card checked against 1..max: " NAME is less than 1 " below,
// " NAME is greater than SHOWN " above.
int checked_count(const Limited& c) {
  const int v = int_card(c.card);
  write_int_record({v});
  const std::string n(c.name);
  if (v < 1) handoff::input_error(c.card, {fio::liwrite(" " + n + " is less than 1 ")}, c.code);
  if (v > c.max)
    handoff::input_error(
        c.card, {fio::liwrite(" " + n + " is greater than " + std::to_string(c.shown) + " ")},
        c.code);
  return v;
}

void mesh_plot() {  // kind 1
  request_head({"11.2.2", 1121, "11.2.3", nullptr, nullptr});
  const int imode = int_card("11.2.4");
  write_int_record({imode});
  // This location record keeps its two trailing blanks.
  if (imode > 4)
    handoff::input_error_noloc({fio::liwrite(" ERROR IN CARD GROUP 11.2.4  "),
                                fio::iwrite("(\" IMODE = \",I5,\" is not available \")", imode)},
                               1124);
  const int ngroup = int_card("11.2.5");
  write_int_record({ngroup});
  group_cards("11.2.6", ngroup);
}

void principal_stress_plot() {  // kind 2
  request_head({"11.3.2", 1131, "11.3.3-1", "11.3.3-3", "11.3.4"});
  const auto c = read_card<5>(U_DECK_IN, "11.3.5", 5, 5);  // NGROUP IAVG ISCRIN IMESH IPSTRS
  write_int_record({cards::ival(c[0]), cards::ival(c[1]), cards::ival(c[2]),
                    cards::ival(c[3]), cards::ival(c[4])});
  group_cards("11.3.6", cards::ival(c[0]));
  node_list("11.3.7");
}

void deformed_shape_plot() {  // kind 3
  request_head({"11.4.2", 1141, "11.4.3-1", nullptr, "11.4.4"});
  for (;;) {
    const auto c = read_card<2>(U_DECK_IN, "11.4.5-1", 2, 2);
    const int itype = cards::ival(c[0]);
    write_int_record({itype, cards::ival(c[1])});
    if (itype == 0) return;
    if (itype == 1) {
      const auto d = read_card<5>(U_DECK_IN, "11.4.5-2", 5, 5);
      write_int_record({cards::ival(d[0]), cards::ival(d[1]), cards::ival(d[2]),
                        cards::ival(d[3]), cards::ival(d[4])});
    } else if (itype == 2) {
      // The list is read and written whatever M is: with M of 0 or less the
      // read takes one record and the list record is empty.
      const int m = int_card("11.4.5-2");
      write_int_record({m});
      post::write_i5_list("(20(I5,1X))", post::truncated(value_list("11.4.5-2", "M", m)));
    } else {
      handoff::input_error("11.4.5-1",
                           {fio::iwrite("(\" ITYPE = \",I5,\" is not available \")", itype)}, 1145);
    }
  }
}

// Kinds 4 and 5: member groups given as a first and last member or as a list.
struct MemberCards {
  KindCards head;
  Limited result;     // NBTS / NTTS, 1 to max
  Limited groups;     // NBGROUP / NTGROUP, 1 to max
  Limited list_kind;  // NBLIST / NTLIST, at most 1
  const char* range;  // first and last member when the list kind is 0
  Limited members;    // MBEAM / MTRUS, 1 to max
  const char* nodes;
};

void member_plot(const MemberCards& m) {
  request_head(m.head);
  checked_value(m.result.card, m.result.name, 1, m.result.max, m.result.code);
  const int ngroup = checked_count(m.groups);
  for (int i = 0; i < ngroup; ++i) {
    const Limited& k = m.list_kind;
    if (checked_value(k.card, k.name, INT_MIN, k.max, k.code) == 0) {
      const auto c = read_card<2>(U_DECK_IN, m.range, 2, 2);
      write_int_record({cards::ival(c[0]), cards::ival(c[1])});
    } else {
      const int n = checked_count(m.members);
      post::write_i5_list("(20(I5,1X))",
                          post::truncated(value_list(m.members.card, m.members.name, n)));
    }
  }
  node_list(m.nodes);
}

void contour_plot() {  // kind 6
  request_head({"11.7.2", 1172, "11.7.3-1", "11.7.3-3", "11.7.4"});
  checked_value("11.7.5", "NCTS", 2, 29, 1175);
  const auto c = read_card<6>(U_DECK_IN, "11.7.6", 6, 6);  // DELTA IRES IRGP IENL RX RY
  // RX and RY stand in touching fields; a negative RY gets the wide form.
  cards::write_checked(U_DECK, 6, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", "(E12.5,1X,3(I11,1X),2(E12.5,1X))", c[0],
                cards::ival(c[1]), cards::ival(c[2]), cards::ival(c[3]), c[4], c[5]);
  const int ngroup = int_card("11.7.7");
  write_int_record({ngroup});
  group_cards("11.7.8", ngroup);
  node_list("11.7.9");
}

// Kind 7, written as a contour request with unit choice 3, the length label
// " M ", the stress-unit line as second label, contour quantity 29 and a
// negative group count followed by the element numbers.
void element_stress_plot() {
  title_block();
  write_int_record({3});
  write_int_record({3});
  fio::lwrite(U_DECK, " M ");
  const std::string stress_unit = text_line();
  const int len = cards::DBLANK(stress_unit);
  if (len != 0) {
    write_int_record({len});
    fio::write_record(U_DECK, stress_unit);  // all 132 columns
  } else {
    write_int_record({13});
    fio::lwrite(U_DECK, "(StressUnit) ");
  }

  const int nlstep = int_card("11.8.3");
  write_time_record(nlstep, 0.0f);
  if (nlstep < 1 || nlstep > 10)
    handoff::input_error(
        "11.8.3", {fio::liwrite(" NLSTEP should be greater than 0 and less than 11 ")}, 1183);
  snapshot_times("11.8.3", nlstep);

  write_int_record({29});
  fio::fwrite(U_DECK, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", 0.0f, 0, 0, 0, 0.0f, 0.0f);
  const int numnel = int_card("11.8.4");
  write_int_record({numnel == INT_MIN ? INT_MAX : -numnel});
  if (numnel < 1 || numnel > 10)
    handoff::input_error(
        "11.8.4", {fio::liwrite(" NUMNEL should be greater than 0 and less than 11 ")}, 1184);
  post::write_i6_list(post::truncated(value_list("11.8.4", "NUMNEL", numnel)));
  write_int_record({0});
}

const MemberCards kBeamCards = {
    .head = {"11.5.2", 1152, "11.5.3-1", "11.5.3-3", "11.5.4"},
    .result = {"11.5.5", "NBTS", 9, 9, 1155},
    .groups = {"11.5.6", "NBGROUP", 330, 330, 1156},
    .list_kind = {"11.5.7.1", "NBLIST", 1, 1, 11571},
    .range = "11.5.7.2",
    .members = {"11.5.7.3", "MBEAM", 330, 330, 11573},
    .nodes = "11.5.8"};
// The truss messages name 330 for the limits 100 and 280.
const MemberCards kTrussCards = {
    .head = {"11.6.2", 1162, "11.6.3-1", "11.6.3-3", "11.6.4"},
    .result = {"11.6.5", "NTTS", 3, 3, 1165},
    .groups = {"11.6.6", "NTGROUP", 100, 330, 1166},
    .list_kind = {"11.6.7.1", "NTLIST", 1, 1, 1167},
    .range = "11.6.7.2",
    .members = {"11.6.7.3", "MTRUS", 280, 330, 11673},
    .nodes = "11.6.8"};

}  // namespace

void plot2d_request_cards(State& s) {
  for (;;) {
    const auto c = read_card<3>(U_DECK_IN, "11.1", 1, 3, {0.0f, 1.0f, 2.0f});
    const int nptype = cards::ival(c[0]);
    write_int_record({nptype, cards::ival(c[1]), cards::ival(c[2])});
    trace::WDEBUG(41, 1);
    // 0 ends the group; so does a negative NPTYPE, which asks for no plot
    // and so leaves the PLOT-2D flag as it was.
    if (nptype <= 0) return;
    s.run.plot2d_flag = 1;
    if (nptype > 7)
      handoff::input_error(
          "11.1", {fio::iwrite("(\" NPTYPE = \",I5,\" is not available \")", nptype)}, 1101);
    post::trace_step(41, nptype);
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

}  // namespace checker3d
