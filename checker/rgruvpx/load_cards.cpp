// Card group 10: concentrated loads with their load coefficients, and the
// element, node and step output lists (OUTLST) that the post-file requests
// are checked against.
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/cards/list_reader.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;

int count_card(const char* id) {
  float v[1] = {0};
  cards::CKNVAR(U_DECK_IN, id, 1, 1, v);
  const int n = ival(v[0]);
  write_ints({n});
  return n;
}

// One output list: its length card and the numbers, read across lines.
std::vector<int> output_list(const char* count_id, const char* name, int& n) {
  n = count_card(count_id);
  const int code = card_code(count_id);
  cards::check_not_negative(U_DECK_IN, count_id, name, n, code);
  if (n > MAX_OUTPUT)
    refuse(count_id, fio::iwrite("(1X,A,' = ',I11,' : Maximum ',A,' is limited to 500 ')", name, n, name), code,
           U_DECK_IN);
  std::vector<int> list;
  if (n == 0) return list;
  for (const float x : cards::read_value_list(U_DECK_IN, U_DECK_IN, n, count_id, name, code)) list.push_back(ival(x));
  write_ints(list);
  return list;
}

}  // namespace

void load_cards(State& s) {
  PassState& p = s.pass;
  records::KeyDimPX::Loads& k = p.keydim.loads;
  float v[4] = {};

  trace::WDEBUG(19, 1);
  k.nload = count_card("10.1");
  cards::check_not_negative(U_DECK_IN, "10.1", "NLOAD", k.nload, 101);
  k.numlh = k.numsp = 0;
  if (k.nload != 0) {
    std::vector<int> lhno;
    for (int i = 0; i < k.nload; ++i) {
      cards::CKNVAR(U_DECK_IN, "10.2", 4, 4, v);
      cards::write_checked(U_DECK, 4, "(3(I5,1X),E12.5)", "(3(I11,1X),E12.5)", ival(v[0]), ival(v[1]), ival(v[2]),
                           v[3]);
      lhno.push_back(ival(v[2]));
    }
    cards::CKNVAR(U_DECK_IN, "10.3", 2, 2, v);
    k.numlh = ival(v[0]);
    k.numsp = ival(v[1]);
    write_ints({k.numlh, k.numsp});
    if (k.numlh < 1) refuse("10.3", fio::liwrite(" NUMLH is less than 1 "), 103);
    if (k.numsp < 1) refuse("10.3", fio::liwrite(" NUMSP is less than 1 "), 103);
    // A row of card 10.4 is the step and one coefficient per history in
    // the card value array.
    if (k.numlh + 1 > MAX_VALUES)
      refuse("10.3", fio::iwrite("(' NUMLH = ',I11,' : rows 10.4 hold at most 5000 values ')", k.numlh),
             103, U_DECK_IN);
    // Each load names one of the histories of card 10.4.
    for (const int h : lhno)
      if (h < 1 || h > k.numlh)
        refuse("10.2", fio::iwrite("(' LHNO = ',I11,' is outside 1 to NUMLH = ',I11)", h, k.numlh), 102);
    for (int r = 0; r < k.numsp; ++r)
      write_reals(cards::read_value_list(U_DECK_IN, U_DECK_IN, k.numlh + 1, "10.4", "NUMLH", 104));
  }

  records::KeyDimPX::Output& o = p.keydim.output;
  trace::WDEBUG(20, 1);
  p.outlst.elements = output_list("10.5.1", "NHPEL", o.nhpel);
  trace::WDEBUG(21, 1);
  p.outlst.nodes = output_list("10.6.1", "NHPMT", o.nhpmt);
  p.outlst.steps = output_list("10.7.1", "NTIME", o.ntime);
  trace::WDEBUG(22, 1);
}

}  // namespace checkerpx
