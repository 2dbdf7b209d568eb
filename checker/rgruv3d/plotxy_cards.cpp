// Card group 12: the PLOT-XY requests of the post file. A card 12.1 gives
// the request kind IPTYPE: 1 and 2 curves of element and node history
// columns, 3 and 4 the same at listed output times, 5 to 12 short forms of
// those four, written in the records of their base kind so that the deck
// holds only request codes 1 to 4. Requested elements, nodes and times must
// stand in the output lists of group 10. IPTYPE 0 ends the group; when the
// post file held no request, the default XY-plot requests take their place.
#include "checker/rgruv3d/plotxy_cards.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruv3d/post_cards.h"
#include "common/cards/post_lists.h"

namespace checker3d {

namespace {

using post::int_card;
using post::value_list;

constexpr int MAX_RANGE_LIST = 5000;  // values of a range list (its mark table)
// Card 12.2.2 and its short forms: values 2 to 5 when omitted.
constexpr std::array<float, 5> kCountPreset = {0.0f, 0.0f, 0.0f, 1.0e30f, 0.0f};

void title_blocks(int n) {
  for (int p = 0; p < n; ++p)
    for (int line = 0; line < 3; ++line) write_title(post::text_line());
}

// IPLOT: 0 one plot per listed element, node or time, 1 one plot per data
// group. Other values define no number of plots and are refused.
int iplot_card(const char* card_id) {
  const int iplot = int_card(card_id);
  write_int_record({iplot});
  if (iplot != 0 && iplot != 1)
    handoff::input_error(card_id, {fio::iwrite("(\" IPLOT = \",I5,\" is not available \")", iplot)},
                         post::code_of(card_id));
  return iplot;
}

// Count card of element or node requests (1 to 5 values) and its record.
int count_card(const char* card_id) {
  const auto c = read_card<5>(U_DECK_IN, card_id, 1, 5, kCountPreset);
  const int n = cards::ival(c[0]);
  cards::write_checked(U_DECK, 5, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", n, cards::ival(c[1]),
                c[2], c[3], c[4]);
  return n;
}

// N element (kind 1) or node (kind 2) numbers, written, then checked.
void number_list(const State& s, int kind, const char* card_id, int n) {
  if (n <= 0) return;
  const char* name = kind == 1 ? "NUMBER OF ELEMENTS" : "NUMBER OF NODES";
  const std::vector<std::int64_t> v = post::truncated(value_list(card_id, name, n));
  post::write_i5_list("(10(I5,1X))", v);
  for (std::int64_t x : v) CK_CARD12(s, kind, card_id, static_cast<int>(x), 0.0f);
}

// N output times, written as read, then checked.
void time_list(const State& s, const char* card_id, int n) {
  if (n <= 0) return;
  const std::vector<float> t = value_list(card_id, "NUMBER OF TIMES", n);
  fio::fwrite(U_DECK, "(5(E12.5,1X))", t);
  for (float x : t) CK_CARD12(s, 3, card_id, 0, x);
}

void real_card(const char* card_id, int n) {
  const auto c = read_card<6>(U_DECK_IN, card_id, n, n);
  fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(c.data(), static_cast<std::size_t>(n)));
}

// Factor card of node requests: TMFAC SND SNV SNA NC ANGLE.
void node_factors(const std::array<float, 6>& c, int nc, float angle) {
  cards::write_checked(U_DECK, 6, "(4(E12.5,1X),(I5,1X),2(E12.5,1X))", "(4(E12.5,1X),(I11,1X),2(E12.5,1X))",
                fio::arr(c.data(), 4), nc, angle);
}

// Kinds 1 and 2: element or node requests.
void member_request(const State& s, int kind) {
  const bool el = kind == 1;
  const int iplot = iplot_card(el ? "12.2.1" : "12.3.1");
  const int n = count_card(el ? "12.2.2" : "12.3.2");
  number_list(s, kind, el ? "12.2.3" : "12.3.3", n);
  const int ndpg = int_card(el ? "12.2.4" : "12.3.4");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) {
    const auto c = read_card<2>(U_DECK_IN, el ? "12.2.5" : "12.3.5", 2, 2);
    write_int_record({cards::ival(c[0]), cards::ival(c[1])});
  }
  if (el) {
    real_card("12.2.6", 3);
  } else {
    const auto c = read_card<6>(U_DECK_IN, "12.3.6", 6, 6);
    node_factors(c, cards::ival(c[4]), c[5]);
  }
  const int whole_list = el ? s.pass.keydim.output.nelout : s.pass.keydim.output.nodout;  // NHPEL, NHPMT
  title_blocks(iplot == 1 ? ndpg : n != 0 ? n : whole_list);
}

// Entry list of kinds 3 and 4: entries K = 1 (numbers), 2 (a regular range),
// other values nothing, until K = 0. The numbers are not checked.
void entry_list(const char* kind_card, const char* entry_card) {
  for (;;) {
    const int k = int_card(kind_card);
    write_int_record({k});
    if (k == 0) return;
    if (k == 1) {
      const int n = int_card(entry_card);
      write_int_record({n});
      // A count of 0 or less would make the free-format read take the next
      // card as an empty list.
      if (n < 1)
        handoff::input_error(entry_card, {fio::liwrite(" N is less than 1 ")},
                             post::code_of(entry_card));
      post::write_i6_list(post::truncated(value_list(entry_card, "N", n)));
    } else if (k == 2) {
      const auto c = read_card<3>(U_DECK_IN, entry_card, 3, 3);
      write_int_record({cards::ival(c[0]), cards::ival(c[1]), cards::ival(c[2])});
    }
  }
}

// The second integer pair and the real of cards 12.4.6 / 12.5.6.
void plot_control(int a, int b, float r) {
  cards::write_checked(U_DECK, 3, "(2(I5,1X),2(E12.5,1X))", "(2(I11,1X),2(E12.5,1X))", a, b, r);
}

// The closing card of node requests at output times: three reals, an
// integer, two reals.
void time_node_factors(const std::array<float, 6>& c, int nc, float r5, float r6) {
  cards::write_checked(U_DECK, 6, "(3(E12.5,1X),(I5,1X),2(E12.5,1X))", "(3(E12.5,1X),(I11,1X),2(E12.5,1X))",
                fio::arr(c.data(), 3), nc, r5, r6);
}

// Kinds 3 and 4: element or node requests at output times.
void time_request(const State& s, int kind) {
  const bool el = kind == 3;
  const int iplot = iplot_card(el ? "12.4.1" : "12.5.1");
  const int nt = int_card(el ? "12.4.2" : "12.5.2");
  write_int_record({nt});
  time_list(s, el ? "12.4.3" : "12.5.3", nt);
  const int ndpg = int_card(el ? "12.4.4" : "12.5.4");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) write_int_record({int_card(el ? "12.4.5" : "12.5.5")});
  const auto c = read_card<3>(U_DECK_IN, el ? "12.4.6" : "12.5.6", 3, 3);
  plot_control(cards::ival(c[0]), cards::ival(c[1]), c[2]);
  entry_list(el ? "12.4.7-1" : "12.5.7-1", el ? "12.4.7-2" : "12.5.7-2");
  if (el) {
    real_card("12.4.8", 3);
  } else {
    const auto f = read_card<6>(U_DECK_IN, "12.5.8", 6, 6);
    time_node_factors(f, cards::ival(f[3]), f[4], f[5]);
  }
  title_blocks(iplot == 1 ? ndpg : nt != 0 ? nt : s.pass.keydim.output.ntmout);  // NTIME
}

// One value read free-format, without a value-count check.
float single_value(const char* card_id, const char* name) {
  return value_list(card_id, name, 1)[0];
}

// Kinds 5 (one element) and 7 (one node): IPLOT 0, time as the X column.
void single_member_request(const State& s, int iptype) {
  const bool el = iptype == 5;
  write_int_record({0});
  fio::fwrite(U_DECK, "(2(I5,1X),4(E12.5,1X))", 1, 0, kCountPreset[2], kCountPreset[3],
              kCountPreset[4]);
  const char* id = el ? "12.6.1" : "12.8.1";
  const int number = cards::ival(single_value(id, el ? "ELEMENT NO" : "NODE NO"));
  post::write_i5_list("(10(I5,1X))", {number});
  CK_CARD12(s, el ? 1 : 2, id, number, 0.0f);
  const int ndpg = int_card(el ? "12.6.2" : "12.8.2");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) write_int_record({1, int_card(el ? "12.6.3" : "12.8.3")});
  if (el) {
    real_card("12.6.4", 3);
  } else {
    node_factors(read_card<6>(U_DECK_IN, "12.8.4", 4, 4), 0, 0.0f);
  }
  title_blocks(1);
}

// Kinds 6 (elements) and 8 (nodes) in one plot: IPLOT 1, one data group.
void grouped_member_request(const State& s, int iptype) {
  const bool el = iptype == 6;
  write_int_record({1});
  const int n = count_card(el ? "12.7.1" : "12.9.1");
  number_list(s, el ? 1 : 2, el ? "12.7.2" : "12.9.2", n);
  write_int_record({1});
  const auto c = read_card<2>(U_DECK_IN, el ? "12.7.3" : "12.9.3", 2, 2);
  write_int_record({cards::ival(c[0]), cards::ival(c[1])});
  if (el) {
    real_card("12.7.4", 3);
  } else {
    node_factors(read_card<6>(U_DECK_IN, "12.9.4", 4, 4), 0, 0.0f);
  }
  title_blocks(1);
}

// Card 12.x.5-1 of kinds 9 to 12: N, then the range list of N values.
void range_list(const char* card_id) {
  int n = int_card(card_id);
  if (n < 1 || n > MAX_RANGE_LIST)
    handoff::input_error(card_id, {fio::liwrite(" N should be greater than 0 and less than 5001 ")},
                         post::code_of(card_id));
  std::vector<float> v = value_list(card_id, "N", n);
  SORT_LTYPE(v, n, card_id, post::code_of(card_id));
}

// The closing cards of kinds 9 to 12: three reals (elements), or three reals
// and a fourth written after the fixed 0 and 0.0 (nodes).
void time_closing_card(bool el, const char* el_card, const char* node_card) {
  if (el) {
    real_card(el_card, 3);
  } else {
    const auto f = read_card<6>(U_DECK_IN, node_card, 4, 4);
    time_node_factors(f, 0, 0.0f, f[3]);
  }
}

// Kinds 9 (elements) and 11 (nodes) at one output time.
void single_time_request(const State& s, int iptype) {
  const bool el = iptype == 9;
  write_int_record({0});
  write_int_record({1});
  const char* id = el ? "12.10.1" : "12.12.1";
  const float t = single_value(id, "TIME");
  fio::fwrite(U_DECK, "(5(E12.5,1X))", t);
  CK_CARD12(s, 3, id, 0, t);
  const int ndpg = int_card(el ? "12.10.2" : "12.12.2");
  write_int_record({ndpg});
  for (int g = 0; g < ndpg; ++g) write_int_record({int_card(el ? "12.10.3" : "12.12.3")});
  plot_control(1, 0, read_card<1>(U_DECK_IN, el ? "12.10.4" : "12.12.4", 1, 1)[0]);
  range_list(el ? "12.10.5-1" : "12.12.5-1");
  time_closing_card(el, "12.10.6", "12.12.6");
  title_blocks(1);
}

// Kinds 10 (elements) and 12 (nodes) at several output times in one plot.
void grouped_time_request(const State& s, int iptype) {
  const bool el = iptype == 10;
  write_int_record({1});
  const int nt = int_card(el ? "12.11.1" : "12.13.1");
  write_int_record({nt});
  time_list(s, el ? "12.11.2" : "12.13.2", nt);
  write_int_record({1});
  write_int_record({int_card(el ? "12.11.3" : "12.13.3")});
  plot_control(1, 0, read_card<1>(U_DECK_IN, el ? "12.11.4" : "12.13.4", 1, 1)[0]);
  range_list(el ? "12.11.5-1" : "12.13.5-1");
  time_closing_card(el, "12.11.6", "12.13.6");
  title_blocks(1);
}

}  // namespace

void CK_CARD12(const State& s, int kind, std::string_view card_id, int number, float time) {
  cards::CK_CARD12({s.pass.outlst.elements, s.pass.outlst.nodes, s.pass.outlst.times}, kind, card_id,
                   number, time);
}

void SORT_LTYPE(std::vector<float>& v, int& n, std::string_view card_id, int code) {
  cards::SORT_LTYPE(U_DECK, v, n, card_id, code);
}

void plotxy_request_cards(State& s) {
  bool switched = false;  // the default requests are taken at most once
  for (;;) {
    const int iptype = int_card("12.1");
    // No request kind is above 12 or below 0.
    if (iptype > 12 || iptype < 0) {
      trace::WDEBUG(42, 1);
      handoff::input_error(
          "12.1", {fio::iwrite("(\" IPTYPE = \",I5,\" is not available \")", iptype)}, 1201);
    }
    if (iptype == 0) {
      if (s.run.plotxy_flag != 1 && s.run.default_xy_written && !switched) {
        // The default requests of DefaultXY.Tmp, after its card 11.1.
        switched = true;
        fio::close(U_DECK_IN);
        fio::open(U_DECK_IN, "DefaultXY.Tmp", fio::Status::Old);
        int card111 = 0;
        fio::lread(U_DECK_IN, card111);
        continue;
      }
      write_int_record({0});
      return;
    }
    static constexpr int kCode[13] = {0, 1, 2, 3, 4, 1, 1, 2, 2, 3, 3, 4, 4};
    write_int_record({kCode[iptype]});
    trace::WDEBUG(42, 1);
    s.run.plotxy_flag = 1;
    post::trace_step(42, iptype);
    switch (iptype) {
      case 1:
      case 2: member_request(s, iptype); break;
      case 3:
      case 4: time_request(s, iptype); break;
      case 5:
      case 7: single_member_request(s, iptype); break;
      case 6:
      case 8: grouped_member_request(s, iptype); break;
      case 9:
      case 11: single_time_request(s, iptype); break;
      default: grouped_time_request(s, iptype); break;
    }
  }
}

}  // namespace checker3d
