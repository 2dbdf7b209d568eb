#include "common/cards/plotxy_requests.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/post_cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace cards {

namespace {

using post::code_of;
using post::int_card;
using post::truncated;
using post::value_list;

constexpr int MAX_RANGE_LIST = 5000;  // values of a range list (SORT_LTYPE)
// Card 12.2.2 and its short forms: values 2 to 5 when omitted.
constexpr std::array<float, 6> kCountPreset = {0.0f, 0.0f, 0.0f, 1.0e30f, 0.0f, 0.0f};

template <std::size_t N = 6>
std::array<float, N> card(const char* card_id, int nmin, int nmax, std::array<float, N> preset = {}) {
  CKNVAR(post::CARDS, card_id, nmin, nmax, preset.data());
  return preset;
}

void check(const PlotxyInput& s, int kind, const char* card_id, int number, float time) {
  CK_CARD12(s.lists, kind, card_id, number, time);
}

void write_int_record(const std::vector<int>& values) {
  write_checked(post::DECK, static_cast<int>(values.size()), "(20(I5,1X))", "(20(I11,1X))", values);
}

void title_blocks(int n) {
  for (int k = 0; k < n; ++k)
    for (int line = 0; line < 3; ++line) write_title(post::DECK, post::text_line());
}

// IPLOT: 0 the titles go by element, node or time, 1 by curve. Other values
// define no title count and are refused.
int iplot_card(const char* card_id) {
  const int iplot = int_card(card_id);
  write_int_record({iplot});
  if (iplot != 0 && iplot != 1)
    handoff::input_error(card_id, {fio::iwrite("(\" IPLOT = \",I5,\" is not available \")", iplot)}, code_of(card_id));
  return iplot;
}

// Count card of element or node requests (1 to 5 values) and its record.
int count_card(const char* card_id) {
  const auto c = card(card_id, 1, 5, kCountPreset);
  const int n = ival(c[0]);
  write_checked(post::DECK, 5, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", n, ival(c[1]), c[2], c[3],
                       c[4]);
  return n;
}

// N element (kind 1) or node (kind 2) numbers, written, then checked.
void number_list(const PlotxyInput& s, int kind, const char* card_id, int n) {
  if (n <= 0) return;
  const std::vector<std::int64_t> v =
      truncated(value_list(card_id, kind == 1 ? "NUMBER OF ELEMENTS" : "NUMBER OF NODES", n));
  post::write_i5_list("(10(I5,1X))", v);
  for (std::int64_t x : v) check(s, kind, card_id, static_cast<int>(x), 0.0f);
}

// N output times, written as read, then checked. ALWAYS reads (one record
// at least) also for N of 0 or less.
void time_list(const PlotxyInput& s, const char* card_id, int n, bool always) {
  if (n <= 0 && !always) return;
  const std::vector<float> t = value_list(card_id, "NUMBER OF TIMES", n);
  fio::fwrite(post::DECK, "(5(E12.5,1X))", t);
  for (float x : t) check(s, 3, card_id, 0, x);
}

void real_card(const char* card_id, int n) {
  const auto c = card(card_id, n, n);
  fio::fwrite(post::DECK, "(10(E12.5,1X))", fio::arr(c.data(), static_cast<std::size_t>(n)));
}

// Factor record of node time histories: R1 to R4, NC, ANGLE.
void node_factors(const std::array<float, 6>& c, int nc, float angle) {
  write_checked(post::DECK, 6, "(4(E12.5,1X),(I5,1X),2(E12.5,1X))", "(4(E12.5,1X),(I11,1X),2(E12.5,1X))",
                       fio::arr(c.data(), 4), nc, angle);
}

// Kinds 1 and 2.
void history_request(const PlotxyInput& s, int kind) {
  const bool el = kind == 1;
  const int iplot = iplot_card(el ? "12.2.1" : "12.3.1");
  const int n = count_card(el ? "12.2.2" : "12.3.2");
  number_list(s, kind, el ? "12.2.3" : "12.3.3", n);
  const int ndpg = int_card(el ? "12.2.4" : "12.3.4");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) {
    const auto c = card(el ? "12.2.5" : "12.3.5", 2, 2);
    write_int_record({ival(c[0]), ival(c[1])});
  }
  if (el) {
    real_card("12.2.6", 3);
  } else {
    const auto c = card("12.3.6", 6, 6);
    node_factors(c, ival(c[4]), c[5]);
  }
  const int whole_list = el ? s.nelout : s.nndout;
  title_blocks(iplot == 1 ? ndpg : n != 0 ? n : whole_list);
}

// Item-list segments of kinds 3 and 4 as the user gives them, until type 0.
void item_segments(const char* type_card, const char* list_card) {
  for (;;) {
    const int itype = int_card(type_card);
    write_int_record({itype});
    if (itype == 0) return;
    if (itype == 1) {
      const int n = int_card(list_card);
      write_int_record({n});
      // A count of 0 or less would make the free-format read take the next
      // card as an empty list.
      if (n < 1) handoff::input_error(list_card, {fio::liwrite(" N is less than 1 ")}, code_of(list_card));
      write_i6_list(post::DECK, truncated(value_list(list_card, "N", n)));
    } else if (itype == 2) {
      const auto c = card(list_card, 3, 3);
      write_int_record({ival(c[0]), ival(c[1]), ival(c[2])});
    }
  }
}

void plot_control(int a, int b, float r) {
  write_checked(post::DECK, 3, "(2(I5,1X),2(E12.5,1X))", "(2(I11,1X),2(E12.5,1X))", a, b, r);
}

// The closing record of node values at chosen times: R1 to R3, an integer, two reals.
void time_node_factors(const std::array<float, 6>& c, int nc, float r5, float r6) {
  write_checked(post::DECK, 6, "(3(E12.5,1X),(I5,1X),2(E12.5,1X))", "(3(E12.5,1X),(I11,1X),2(E12.5,1X))",
                       fio::arr(c.data(), 3), nc, r5, r6);
}

// Kinds 3 and 4.
void item_request(const PlotxyInput& s, int kind) {
  const bool el = kind == 3;
  const int iplot = iplot_card(el ? "12.4.1" : "12.5.1");
  const int nt = int_card(el ? "12.4.2" : "12.5.2");
  write_int_record({nt});
  time_list(s, el ? "12.4.3" : "12.5.3", nt, false);
  const int ndpg = int_card(el ? "12.4.4" : "12.5.4");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) write_int_record({int_card(el ? "12.4.5" : "12.5.5")});
  const auto c = card(el ? "12.4.6" : "12.5.6", 3, 3);
  plot_control(ival(c[0]), ival(c[1]), c[2]);
  item_segments(el ? "12.4.7-1" : "12.5.7-1", el ? "12.4.7-2" : "12.5.7-2");
  if (el) {
    real_card("12.4.8", 3);
  } else {
    const auto f = card("12.5.8", 6, 6);
    time_node_factors(f, ival(f[3]), f[4], f[5]);
  }
  title_blocks(iplot == 1 ? ndpg : nt != 0 ? nt : s.ntmout);
}

float single_value(const char* card_id, const char* name) { return value_list(card_id, name, 1)[0]; }

// Kinds 5 (one element) and 7 (one node).
void single_history_request(const PlotxyInput& s, int iptype) {
  const bool el = iptype == 5;
  write_int_record({0});
  fio::fwrite(post::DECK, "(2(I5,1X),4(E12.5,1X))", 1, 0, kCountPreset[2], kCountPreset[3], kCountPreset[4]);
  const char* id = el ? "12.6.1" : "12.8.1";
  const int number = ival(single_value(id, el ? "ELEMENT NO" : "NODE NO"));
  post::write_i5_list("(10(I5,1X))", {number});
  check(s, el ? 1 : 2, id, number, 0.0f);
  const int ndpg = int_card(el ? "12.6.2" : "12.8.2");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) write_int_record({1, int_card(el ? "12.6.3" : "12.8.3")});
  if (el)
    real_card("12.6.4", 3);
  else
    node_factors(card("12.8.4", 4, 4), 0, 0.0f);
  title_blocks(1);
}

// Kinds 6 (elements) and 8 (nodes) in one plot.
void grouped_history_request(const PlotxyInput& s, int iptype) {
  const bool el = iptype == 6;
  write_int_record({1});
  const int n = count_card(el ? "12.7.1" : "12.9.1");
  number_list(s, el ? 1 : 2, el ? "12.7.2" : "12.9.2", n);
  write_int_record({1});
  const auto c = card(el ? "12.7.3" : "12.9.3", 2, 2);
  write_int_record({ival(c[0]), ival(c[1])});
  if (el)
    real_card("12.7.4", 3);
  else
    node_factors(card("12.9.4", 4, 4), 0, 0.0f);
  title_blocks(1);
}

// Card 12.x.5-1 of kinds 9 to 12: NPLIST, then the free-format item list
// of NPLIST values, written as segments by SORT_LTYPE.
void range_list(const char* card_id) {
  int n = int_card(card_id);
  if (n < 1 || n > MAX_RANGE_LIST)
    handoff::input_error(card_id, {fio::liwrite(" N should be greater than 0 and less than 5001 ")},
                         code_of(card_id));
  std::vector<float> v = value_list(card_id, "N", n);
  SORT_LTYPE(post::DECK, v, n, card_id, code_of(card_id));
}

void time_closing_card(bool el, const char* el_card, const char* node_card) {
  if (el) {
    real_card(el_card, 3);
  } else {
    const auto f = card(node_card, 4, 4);
    time_node_factors(f, 0, 0.0f, f[3]);
  }
}

// Kinds 9 (elements) and 11 (nodes) at one output time.
void single_time_request(const PlotxyInput& s, int iptype) {
  const bool el = iptype == 9;
  write_int_record({0});
  write_int_record({1});
  const char* id = el ? "12.10.1" : "12.12.1";
  const float t = single_value(id, "TIME");
  fio::fwrite(post::DECK, "(5(E12.5,1X))", t);
  check(s, 3, id, 0, t);
  const int ndpg = int_card(el ? "12.10.2" : "12.12.2");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) write_int_record({int_card(el ? "12.10.3" : "12.12.3")});
  plot_control(1, 0, card(el ? "12.10.4" : "12.12.4", 1, 1)[0]);
  range_list(el ? "12.10.5-1" : "12.12.5-1");
  time_closing_card(el, "12.10.6", "12.12.6");
  title_blocks(1);
}

// Kinds 10 (elements) and 12 (nodes) at several output times in one plot.
void grouped_time_request(const PlotxyInput& s, int iptype) {
  const bool el = iptype == 10;
  write_int_record({1});
  const int nt = int_card(el ? "12.11.1" : "12.13.1");
  write_int_record({nt});
  time_list(s, el ? "12.11.2" : "12.13.2", nt, s.read_empty_time_lists);
  write_int_record({1});
  write_int_record({int_card(el ? "12.11.3" : "12.13.3")});
  plot_control(1, 0, card(el ? "12.11.4" : "12.13.4", 1, 1)[0]);
  range_list(el ? "12.11.5-1" : "12.13.5-1");
  time_closing_card(el, "12.11.6", "12.13.6");
  title_blocks(1);
}

}  // namespace

void write_title(int unit, const std::string& line132) {
  const auto n = static_cast<std::size_t>(DBLANK(line132));
  std::string used = n == 0 ? std::string(1, ' ') : line132.substr(0, n);
  fio::fwrite(unit, "(132A1)", fio::Chars{used.data(), 1, used.size()});
}

void plotxy_requests(const PlotxyInput& s, int& plotxy_flag) {
  bool switched = false;  // the default requests are taken at most once
  int iclass = 0;
  for (;;) {
    const int iptype = int_card("12.1");
    const auto refuse = [&] {
      handoff::input_error("12.1", {fio::iwrite("(\" IPTYPE = \",I5,\" is not available \")", iptype)}, 1201);
    };
    // No kind is above 12; a negative IPTYPE names no kind and would leave
    // out the closing record.
    const bool out_of_range = iptype > 12 || iptype < 0;
    if (out_of_range && !s.class_before_check) {
      trace::WDEBUG(42, 1);
      refuse();
    }
    static constexpr int kClass[13] = {0, 1, 2, 3, 4, 1, 1, 2, 2, 3, 3, 4, 4};
    if (!out_of_range) iclass = kClass[iptype];
    if (iptype == 0) {
      if (plotxy_flag != 1 && s.default_written && !switched) {
        // The default requests of DefaultXY.Tmp, after its card 11.1.
        switched = true;
        fio::close(post::CARDS);
        fio::open(post::CARDS, "DefaultXY.Tmp", fio::Status::Old);
        int nptype = 0;
        fio::lread(post::CARDS, nptype);
        continue;
      }
      write_int_record({0});
      return;
    }
    write_int_record({iclass});
    trace::WDEBUG(42, 1);
    plotxy_flag = 1;
    if (out_of_range) refuse();
    post::trace_step(42, iptype);
    switch (iptype) {
      case 1:
      case 2: history_request(s, iptype); break;
      case 3:
      case 4: item_request(s, iptype); break;
      case 5:
      case 7: single_history_request(s, iptype); break;
      case 6:
      case 8: grouped_history_request(s, iptype); break;
      case 9:
      case 11: single_time_request(s, iptype); break;
      default: grouped_time_request(s, iptype); break;
    }
  }
}

}  // namespace cards
