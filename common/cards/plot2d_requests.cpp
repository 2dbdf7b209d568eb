#include "common/cards/plot2d_requests.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/plotxy_requests.h"
#include "common/cards/post_cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace cards {

namespace {

using post::code_of;
using post::int_card;
using post::text_line;
using post::truncated;
using post::value_list;

const Plot2dRules* rules = nullptr;  // the rules of the group being read

void write_int_record(const std::vector<int>& values) {
  write_checked(post::DECK, static_cast<int>(values.size()), "(20(I5,1X))", "(20(I11,1X))", values);
}

template <std::size_t N>
std::array<float, N> card(const char* card_id, int nmin, int nmax) {
  std::array<float, N> v{};
  CKNVAR(post::CARDS, card_id, nmin, nmax, v.data());
  return v;
}

// Card identifiers of the head of one request kind.
struct KindCards {
  const char* unit;    // unit card (IUNIT)
  int unit_code;       // its stop code
  const char* label1;  // label-length card(s) read when IUNIT is 3
  const char* label2;  // second label card, nullptr for one label
  const char* step;    // step block card, nullptr for none
};

// A one-value count card with its limit.
struct Limited {
  const char* card;
  const char* name;
  int max;
  int code;
  int shown = 0;  // the limit the message names, 0 for MAX
};

void title_block() { write_title(post::DECK, text_line()); }

// Label length N and its text line: the first N columns, one blank for
// N = 0 (the line is read all the same), an empty record for a negative N.
void label_block(const char* card_id) {
  const int n = int_card(card_id);
  write_int_record({n});
  const std::string line = text_line();
  if (rules->label_limit > 0 && n > rules->label_limit)
    handoff::input_error(card_id,
                         {fio::iwrite("(\" LABEL LENGTH = \",I11,\" is greater than \",I0,\" \")", n,
                                      rules->label_limit)},
                         code_of(card_id));
  if (n == 0)
    fio::write_record(post::DECK, " ");
  else
    fio::write_record(post::DECK, line.substr(0, static_cast<std::size_t>(std::max(n, 0))));
}

void unit_block(const KindCards& k) {
  const int iunit = int_card(k.unit);
  write_int_record({iunit});
  if (iunit < 1 || iunit > 4)
    handoff::input_error(k.unit, {fio::iwrite("(\" IUNIT = \",I5,\" is not available \")", iunit)}, k.unit_code);
  if (iunit != 3) return;
  label_block(k.label1);
  if (k.label2 != nullptr) label_block(k.label2);
}

// The step record holds NLSTEP and STEPV2 only.
void write_step_record(int nlstep, float stepv2) {
  write_checked(post::DECK, 2, "(I5,1X,2(E12.5,1X),2(I5,1X))", "(I11,1X,2(E12.5,1X),2(I5,1X))", nlstep, stepv2);
}

void plot_steps(const char* card_id, int nlstep) {
  fio::fwrite(post::DECK, "(10(E12.5,1X))", value_list(card_id, "NLSTEP", nlstep));
}

void step_block(const char* card_id) {
  const auto c = card<2>(card_id, 2, 2);
  const int nlstep = ival(c[0]);
  write_step_record(nlstep, c[1]);
  if (nlstep < 1) handoff::input_error(card_id, {fio::liwrite(" NLSTEP is less than 1 ")}, code_of(card_id));
  plot_steps(card_id, nlstep);
}

void request_head(const KindCards& k) {
  title_block();
  unit_block(k);
  if (k.step != nullptr) step_block(k.step);
}

// N cards of four values, each echoed as four integers.
void four_value_cards(const char* card_id, int n) {
  for (int g = 0; g < n; ++g) {
    const auto c = card<4>(card_id, 4, 4);
    write_int_record({ival(c[0]), ival(c[1]), ival(c[2]), ival(c[3])});
  }
}

int count_card(const char* card_id) {
  const int n = int_card(card_id);
  write_int_record({n});
  return n;
}

// The closing number list: its count card, then the numbers "(10(1X,I6))".
void number_list(const char* card_id) {
  const int n = count_card(card_id);
  if (n > 0) write_i6_list(post::DECK, truncated(value_list(card_id, rules->list_name, n)));
}

// A one-value card checked against LO..HI with "(" NAME = ",I5," is not available ")".
int checked_value(const char* card_id, const char* name, int lo, int hi, int code) {
  const int v = count_card(card_id);
  if (v < lo || v > hi)
    handoff::input_error(card_id, {fio::iwrite("(\" \",A,\" = \",I5,\" is not available \")", std::string(name), v)},
                         code);
  return v;
}

// A count card checked against 1..max: " NAME is less than 1 " below,
// " NAME is greater than MAX " above.
int checked_count(const Limited& c) {
  const int v = count_card(c.card);
  const std::string n(c.name);
  if (v < 1) handoff::input_error(c.card, {fio::liwrite(" " + n + " is less than 1 ")}, c.code);
  if (v > c.max)
    handoff::input_error(
        c.card, {fio::liwrite(" " + n + " is greater than " + std::to_string(c.shown > 0 ? c.shown : c.max) + " ")},
        c.code);
  return v;
}

void mesh_plot() {  // kind 1
  request_head({"11.2.2", 1121, "11.2.3", nullptr, nullptr});
  const int imode = count_card("11.2.4");
  // This location record keeps its two trailing blanks.
  if (imode > 4)
    handoff::input_error_noloc({fio::liwrite(" ERROR IN CARD GROUP 11.2.4  "),
                                fio::iwrite("(\" IMODE = \",I5,\" is not available \")", imode)},
                               1124);
  four_value_cards("11.2.6", count_card("11.2.5"));
}

void principal_stress_plot() {  // kind 2
  request_head({"11.3.2", 1131, "11.3.3-1", "11.3.3-3", "11.3.4"});
  const auto c = card<5>("11.3.5", 5, 5);
  write_int_record({ival(c[0]), ival(c[1]), ival(c[2]), ival(c[3]), ival(c[4])});
  four_value_cards("11.3.6", ival(c[0]));
  number_list("11.3.7");
}

void deformed_shape_plot() {  // kind 3
  request_head({"11.4.2", 1141, "11.4.3-1", rules->deformed_two_labels ? "11.4.3-3" : nullptr, "11.4.4"});
  for (;;) {
    const auto c = card<2>("11.4.5-1", 2, 2);
    const int itype = ival(c[0]);
    write_int_record({itype, ival(c[1])});
    if (itype == 0) return;
    if (itype == 1) {
      const auto d = card<5>("11.4.5-2", 5, 5);
      write_int_record({ival(d[0]), ival(d[1]), ival(d[2]), ival(d[3]), ival(d[4])});
    } else if (itype == 2) {
      // With NITYP of 0 or less the read still takes one record and the list record is empty.
      const int nityp = count_card("11.4.5-2");
      post::write_i5_list("(20(I5,1X))", truncated(value_list("11.4.5-2", rules->itype_list_name, nityp)));
    } else {
      handoff::input_error("11.4.5-1", {fio::iwrite("(\" ITYPE = \",I5,\" is not available \")", itype)}, 1145);
    }
  }
}

// Kinds 4 and 5: member groups given as a first and last member or as a list.
struct MemberCards {
  KindCards head;
  Limited result;     // NBTS / NTTS, 1 to max
  Limited groups;     // NBGROUP / NTGROUP, 1 to max (SHOWN the limit the message names)
  Limited list_kind;  // NBLIST / NTLIST, at most 1
  const char* range;  // first and last member when the list kind is 0
  Limited members;    // MBEAM / MTRUS, 1 to max
  const char* numbers;
};

void member_plot(const MemberCards& m) {
  request_head(m.head);
  checked_value(m.result.card, m.result.name, 1, m.result.max, m.result.code);
  const int ngroup = checked_count(m.groups);
  for (int i = 0; i < ngroup; ++i) {
    const Limited& k = m.list_kind;
    if (checked_value(k.card, k.name, INT_MIN, k.max, k.code) == 0) {
      const auto c = card<2>(m.range, 2, 2);
      write_int_record({ival(c[0]), ival(c[1])});
    } else {
      const int n = checked_count(m.members);
      post::write_i5_list("(20(I5,1X))", truncated(value_list(m.members.card, m.members.name, n)));
    }
  }
  number_list(m.numbers);
}

void contour_plot() {  // kind 6
  request_head({"11.7.2", 1172, "11.7.3-1", "11.7.3-3", "11.7.4"});
  checked_value("11.7.5", "NCTS", 2, 29, 1175);
  const auto c = card<6>("11.7.6", 6, 6);
  // Values 5 and 6 stand in touching fields; when they would touch the
  // record is written with a blank between them.
  write_checked(post::DECK, 6, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", "(E12.5,1X,3(I11,1X),2(E12.5,1X))", c[0],
                       ival(c[1]), ival(c[2]), ival(c[3]), c[4], c[5]);
  const int ngroup = count_card("11.7.7");
  if (rules->contour_groups_not_negative && ngroup < 0)
    handoff::input_error("11.7.7", {fio::liwrite(" NGROUP is less than 0 ")}, 1177);
  four_value_cards("11.7.8", ngroup);
  number_list("11.7.9");
}

// Kind 7, written as a contour request: unit code 3, the label " M ", the
// stress-unit line as second label, contour quantity 29, a contour record of
// zeros and the negated element count before the element numbers.
void stress_state_plot() {
  title_block();
  write_int_record({3});
  write_int_record({3});
  fio::lwrite(post::DECK, " M ");
  const std::string stress_unit = text_line();
  const int len = DBLANK(stress_unit);
  if (len > 0) {
    write_int_record({len});
    fio::write_record(post::DECK, stress_unit);  // all 132 columns
  } else {
    write_int_record({13});
    fio::lwrite(post::DECK, "(StressUnit) ");
  }
  const int nlstep = int_card("11.8.3");
  write_step_record(nlstep, 0.0f);
  if (nlstep < 1 || nlstep > 10)
    handoff::input_error("11.8.3", {fio::liwrite(" NLSTEP should be greater than 0 and less than 11 ")}, 1183);
  plot_steps("11.8.3", nlstep);
  write_int_record({29});
  fio::fwrite(post::DECK, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", 0.0f, 0, 0, 0, 0.0f, 0.0f);
  const int numnel = int_card("11.8.4");
  write_int_record({numnel == INT_MIN ? INT_MAX : -numnel});
  if (numnel < 1 || numnel > 10)
    handoff::input_error("11.8.4", {fio::liwrite(" NUMNEL should be greater than 0 and less than 11 ")}, 1184);
  write_i6_list(post::DECK, truncated(value_list("11.8.4", "NUMNEL", numnel)));
  write_int_record({0});
}

const MemberCards kBeamCards = {.head = {"11.5.2", 1152, "11.5.3-1", "11.5.3-3", "11.5.4"},
                                .result = {"11.5.5", "NBTS", 9, 1155},
                                .groups = {"11.5.6", "NBGROUP", 330, 1156},
                                .list_kind = {"11.5.7.1", "NBLIST", 1, 11571},
                                .range = "11.5.7.2",
                                .members = {"11.5.7.3", "MBEAM", 330, 11573},
                                .numbers = "11.5.8"};
MemberCards truss_cards() {
  return {.head = {"11.6.2", 1162, "11.6.3-1", "11.6.3-3", "11.6.4"},
                                 .result = {"11.6.5", "NTTS", 3, 1165},
                                 .groups = {"11.6.6", "NTGROUP", 100, 1166, rules->ntgroup_shown},
                                 .list_kind = {"11.6.7.1", "NTLIST", 1, 1167},
                                 .range = "11.6.7.2",
                                 .members = {"11.6.7.3", "MTRUS", 280, 11673, rules->mtrus_shown},
                                 .numbers = "11.6.8"};
}

}  // namespace

void plot2d_requests(const Plot2dRules& r, int& plot2d_flag) {
  rules = &r;
  for (;;) {
    float v[3] = {0.0f, 1.0f, 2.0f};
    CKNVAR(post::CARDS, "11.1", 1, 3, v);
    const int nptype = ival(v[0]);
    if (r.echo_three_values)
      write_int_record({nptype, ival(v[1]), ival(v[2])});
    else
      write_int_record({nptype});
    trace::WDEBUG(41, 1);
    // 0 ends the group; so does a negative NPTYPE, which asks for no plot
    // (the pre-processor ends its list there too) and leaves IPLT2D as it was.
    if (nptype <= 0) return;
    plot2d_flag = 1;
    if (nptype > 7)
      handoff::input_error("11.1", {fio::iwrite("(\" NPTYPE = \",I5,\" is not available \")", nptype)}, 1101);
    post::trace_step(41, nptype);
    switch (nptype) {
      case 1: mesh_plot(); break;
      case 2: principal_stress_plot(); break;
      case 3: deformed_shape_plot(); break;
      case 4: member_plot(kBeamCards); break;
      case 5: member_plot(truss_cards()); break;
      case 6: contour_plot(); break;
      default: stress_state_plot(); break;
    }
  }
}

}  // namespace cards
