// Card group 12: the PLOT-XY requests of the post file. A card 12.1 gives
// the request type IPTYPE: 1 and 2 element and node time histories, 3 and 4
// element and node values at listed steps, 5 to 12 short forms of those
// four, written in the records of their long form, so that the deck holds
// only the request classes 1 to 4 (the pre-processor copies these lines
// unchanged into PLTXYI.DAT). Requested elements, nodes and steps must
// stand in the output lists of group 10. IPTYPE 0 ends the group; when the
// post file held no request, the default requests of DefaultXY.Tmp take
// their place, at most once.
#include <cstdint>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/post_cards.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/cards/post_lists.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;
using post::int_card;
using post::value_list;

using I64 = std::vector<std::int64_t>;

void ints20(const I64& v) { post::write_i5("(20(I5,1X))", v); }

// Count card of element and node requests: values 2 to 5 when left out.
const std::vector<float> kCountPreset = {0.0f, 0.0f, 0.0f, 1.0e30f, 0.0f};

void check_listed(const State& s, int kind, const char* card_id, int number, float step) {
  const OutputLists& o = s.pass.outlst;
  cards::CK_CARD12({o.elements, o.nodes, {}, o.steps}, kind, card_id, number, step, cards::ListRule::Steps);
}

void title_triples(int n) {
  for (int p = 0; p < n; ++p)
    for (int line = 0; line < 3; ++line) write_title(post::text_line());
}

// IPLOT: 0 one plot per listed member or step, 1 one plot per column pair
// or column. Other values give no number of title triples and are refused.
int iplot_card(const char* card_id) {
  const int iplot = int_card(card_id);
  ints20({iplot});
  if (iplot != 0 && iplot != 1)
    refuse(card_id, fio::iwrite("(\" IPLOT = \",I5,\" is not available \")", iplot), card_code(card_id));
  return iplot;
}

void count_record(int n, int v2, float v3, float v4, float v5) {
  cards::write_checked(U_DECK, 5, "(2(I5,1X),3(E12.5,1X))", "(2(I11,1X),3(E12.5,1X))", n, v2, v3, v4, v5);
}

// Count card (1 to 5 values) and its record; N.
int count_card(const char* card_id) {
  const std::vector<float> c = post::card(card_id, 1, 5, kCountPreset);
  const int n = ival(c[0]);
  count_record(n, ival(c[1]), c[2], c[3], c[4]);
  return n;
}

// N element (kind 1) or node (kind 2) numbers, written, then checked.
void member_list(const State& s, int kind, const char* card_id, int n) {
  if (n <= 0) return;
  const I64 v = post::truncated(value_list(card_id, kind == 1 ? "NUMBER OF ELEMENTS" : "NUMBER OF NODES", n));
  post::write_i5("(10(I5,1X))", v);
  for (const std::int64_t x : v) check_listed(s, kind, card_id, static_cast<int>(x), 0.0f);
}

// S steps, written as read, then checked truncated.
void step_list(const State& s, const char* card_id, int n) {
  if (n <= 0) return;
  const std::vector<float> t = value_list(card_id, "NUMBER OF STEPS", n);
  fio::fwrite(U_DECK, "(5(E12.5,1X))", t);
  for (const float x : t) check_listed(s, 3, card_id, 0, x);
}

void real_card(const char* card_id, int n) {
  const std::vector<float> c = post::card(card_id, n, n);
  fio::fwrite(U_DECK, "(10(E12.5,1X))", c);
}

// Class 2 factors: TMFAC SND SNV SNA (reals), NC, ANGLE.
void node_factors(const std::vector<float>& c, int nc, float angle) {
  cards::write_checked(U_DECK, 6, "(4(E12.5,1X),(I5,1X),2(E12.5,1X))", "(4(E12.5,1X),(I11,1X),2(E12.5,1X))",
                       fio::arr(c.data(), 4), nc, angle);
}

// Class 4 factors: three reals, an integer, two reals.
void step_node_factors(const std::vector<float>& c, int nc, float r5, float r6) {
  cards::write_checked(U_DECK, 6, "(3(E12.5,1X),(I5,1X),2(E12.5,1X))", "(3(E12.5,1X),(I11,1X),2(E12.5,1X))",
                       fio::arr(c.data(), 3), nc, r5, r6);
}

// Types 1 and 2: element or node time histories, long form.
void history_request(const State& s, int iptype) {
  const bool el = iptype == 1;
  const int iplot = iplot_card(el ? "12.2.1" : "12.3.1");
  const int n = count_card(el ? "12.2.2" : "12.3.2");
  member_list(s, el ? 1 : 2, el ? "12.2.3" : "12.3.3", n);
  const int ndpg = int_card(el ? "12.2.4" : "12.3.4");
  ints20({ndpg});
  for (int g = 0; g < ndpg; ++g) {
    const std::vector<float> c = post::card(el ? "12.2.5" : "12.3.5", 2, 2);
    ints20({ival(c[0]), ival(c[1])});
  }
  if (el) {
    real_card("12.2.6", 3);
  } else {
    const std::vector<float> c = post::card("12.3.6", 6, 6);
    node_factors(c, ival(c[4]), c[5]);
  }
  const int whole_list = el ? s.pass.keydim.output.nhpel : s.pass.keydim.output.nhpmt;
  title_triples(iplot == 1 ? ndpg : n != 0 ? n : whole_list);
}

// The item sequence of the long forms: codes 1 (a list), 2 (three
// integers), other codes nothing, until code 0. The items are not checked.
void item_sequence(const char* code_card, const char* item_card) {
  for (;;) {
    const int k = int_card(code_card);
    ints20({k});
    if (k == 0) return;
    if (k == 1) {
      const int c = int_card(item_card);
      ints20({c});
      // A count below 1 names no item, and its free-format read would take
      // the next card as an empty list.
      if (c < 1) refuse(item_card, fio::liwrite(" The count is less than 1 "), card_code(item_card));
      post::write_i6(post::truncated(value_list(item_card, "C", c)));
    } else if (k == 2) {
      const std::vector<float> c = post::card(item_card, 3, 3);
      ints20({ival(c[0]), ival(c[1]), ival(c[2])});
    }
  }
}

void selection_record(int a, int b, float r) {
  cards::write_checked(U_DECK, 3, "(2(I5,1X),2(E12.5,1X))", "(2(I11,1X),2(E12.5,1X))", a, b, r);
}

// Types 3 and 4: element or node values at listed steps, long form.
void step_request(const State& s, int iptype) {
  const bool el = iptype == 3;
  const int iplot = iplot_card(el ? "12.4.1" : "12.5.1");
  const int ns = int_card(el ? "12.4.2" : "12.5.2");
  ints20({ns});
  step_list(s, el ? "12.4.3" : "12.5.3", ns);
  const int m = int_card(el ? "12.4.4" : "12.5.4");
  ints20({m});
  for (int g = 0; g < m; ++g) ints20({int_card(el ? "12.4.5" : "12.5.5")});
  const std::vector<float> c = post::card(el ? "12.4.6" : "12.5.6", 3, 3);
  selection_record(ival(c[0]), ival(c[1]), c[2]);
  item_sequence(el ? "12.4.7-1" : "12.5.7-1", el ? "12.4.7-2" : "12.5.7-2");
  if (el) {
    real_card("12.4.8", 3);
  } else {
    const std::vector<float> f = post::card("12.5.8", 6, 6);
    step_node_factors(f, ival(f[3]), f[4], f[5]);
  }
  title_triples(iplot == 1 ? m : ns != 0 ? ns : s.pass.keydim.output.ntime);
}

// Types 5 (one element) and 7 (one node) against time.
void single_member_request(const State& s, int iptype) {
  const bool el = iptype == 5;
  ints20({0});
  count_record(1, 0, kCountPreset[2], kCountPreset[3], kCountPreset[4]);
  const char* id = el ? "12.6.1" : "12.8.1";
  const int number = ival(value_list(id, el ? "ELEMENT NO" : "NODE NO", 1)[0]);
  post::write_i5("(10(I5,1X))", {number});
  check_listed(s, el ? 1 : 2, id, number, 0.0f);
  const int ndpg = int_card(el ? "12.6.2" : "12.8.2");
  ints20({ndpg});
  for (int g = 0; g < ndpg; ++g) ints20({1, int_card(el ? "12.6.3" : "12.8.3")});
  if (el) real_card("12.6.4", 3);
  else node_factors(post::card("12.8.4", 4, 4), 0, 0.0f);
  title_triples(1);
}

// Types 6 (elements) and 8 (nodes): one pair of columns.
void paired_member_request(const State& s, int iptype) {
  const bool el = iptype == 6;
  ints20({1});
  const int n = count_card(el ? "12.7.1" : "12.9.1");
  member_list(s, el ? 1 : 2, el ? "12.7.2" : "12.9.2", n);
  ints20({1});
  const std::vector<float> c = post::card(el ? "12.7.3" : "12.9.3", 2, 2);
  ints20({ival(c[0]), ival(c[1])});
  if (el) real_card("12.7.4", 3);
  else node_factors(post::card("12.9.4", 2, 4, {0.0f, 0.0f, 1.0f, 1.0f}), 0, 0.0f);
  title_triples(1);
}

// Card x.5-1 of types 9 to 12: the count C, then the compact list of C
// values, written as code records by SORT_LTYPE.
void compact_list(const char* card_id) {
  int n = int_card(card_id);
  if (n < 1) refuse(card_id, fio::liwrite(" The count is less than 1 "), card_code(card_id));
  std::vector<float> v = value_list(card_id, "C", n);
  cards::SORT_LTYPE(U_DECK, v, n, card_id, card_code(card_id), false);
}

void step_closing_card(bool el, const char* el_card, const char* node_card) {
  if (el) {
    real_card(el_card, 3);
  } else {
    const std::vector<float> f = post::card(node_card, 4, 4);
    step_node_factors(f, 0, 0.0f, f[3]);
  }
}

// Types 9 (elements) and 11 (nodes) at one step.
void single_step_request(const State& s, int iptype) {
  const bool el = iptype == 9;
  ints20({0});
  ints20({1});
  const char* id = el ? "12.10.1" : "12.12.1";
  const float step = value_list(id, "STEP", 1)[0];
  fio::fwrite(U_DECK, "(5(E12.5,1X))", step);
  check_listed(s, 3, id, 0, step);
  const int m = int_card(el ? "12.10.2" : "12.12.2");
  ints20({m});
  for (int g = 0; g < m; ++g) ints20({int_card(el ? "12.10.3" : "12.12.3")});
  selection_record(1, 0, post::card(el ? "12.10.4" : "12.12.4", 1, 1)[0]);
  compact_list(el ? "12.10.5-1" : "12.12.5-1");
  step_closing_card(el, "12.10.6", "12.12.6");
  title_triples(1);
}

// Types 10 (elements) and 12 (nodes): one column at several steps.
void single_column_request(const State& s, int iptype) {
  const bool el = iptype == 10;
  ints20({1});
  const int ns = int_card(el ? "12.11.1" : "12.13.1");
  ints20({ns});
  step_list(s, el ? "12.11.2" : "12.13.2", ns);
  ints20({1});
  ints20({int_card(el ? "12.11.3" : "12.13.3")});
  selection_record(1, 0, post::card(el ? "12.11.4" : "12.13.4", 1, 1)[0]);
  compact_list(el ? "12.11.5-1" : "12.13.5-1");
  step_closing_card(el, "12.11.6", "12.13.6");
  title_triples(1);
}

}  // namespace

void plotxy_cards(State& s) {
  bool switched = false;  // the default requests are taken at most once
  for (;;) {
    trace::WDEBUG(27, 1);
    const int iptype = int_card("12.1");
    if (iptype == 0) {
      if (s.run.plotxy_flag == 0 && s.run.default_xy_written && !switched) {
        // The default requests of DefaultXY.Tmp, after its card 11.1.
        switched = true;
        fio::close(U_DECK_IN);
        fio::open(U_DECK_IN, "DefaultXY.Tmp", fio::Status::Old);
        int card111 = 0;
        fio::lread(U_DECK_IN, card111);
        continue;
      }
      write_ints({0});
      return;
    }
    if (iptype < 0 || iptype > 12) {
      trace::WDEBUG(27.01f, 2);
      refuse("12.1", fio::iwrite("(\" IPTYPE = \",I5,\" is not available \")", iptype), 1201);
    }
    static constexpr int kClass[13] = {0, 1, 2, 3, 4, 1, 1, 2, 2, 3, 3, 4, 4};
    // Checkpoints 27.02 to 27.12; types 10 and 11 share 27.11.
    static constexpr int kStep[13] = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12};
    write_ints({kClass[iptype]});
    s.run.plotxy_flag = 1;
    trace::WDEBUG(static_cast<float>(27 + kStep[iptype] / 100.0), 2);
    switch (iptype) {
      case 1:
      case 2: history_request(s, iptype); break;
      case 3:
      case 4: step_request(s, iptype); break;
      case 5:
      case 7: single_member_request(s, iptype); break;
      case 6:
      case 8: paired_member_request(s, iptype); break;
      case 9:
      case 11: single_step_request(s, iptype); break;
      default: single_column_request(s, iptype); break;
    }
  }
}

}  // namespace checkerpx
