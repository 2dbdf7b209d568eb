// Card group 9: the NFDL record with its two optional cards and, when the
// model has activity records, the element change histories.
#include <algorithm>
#include <string_view>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

using cards::ival;

namespace {

// A depth table (Vb, V1, V2, Va, Y1, Y2) of card CARD_ID: constant below Y1
// and above Y2, linear between; Y1 above Y2 leaves the band upside down,
// which the solver would read as the value below it everywhere.
void check_depth_table(std::string_view card_id, const float* v) {
  if (v[4] > v[5])
    refuse(card_id, fio::iwrite("(' Y1 = ',E12.5,' is above Y2 = ',E12.5,' ')", v[4], v[5]), card_code(card_id),
           U_DECK_IN);
}

}  // namespace

void change_history_cards(State& s) {
  PassState& p = s.pass;
  records::KeyDimPX::Activity& k = p.keydim.activity;
  float v[6] = {};

  trace::WDEBUG(16, 1);
  v[3] = v[4] = 0;
  cards::CKNVAR(U_DECK_IN, "9.1", 3, 5, v);
  const int ifrxv = ival(v[3]), ifryv = ival(v[4]);
  cards::write_checked(U_DECK, 5, "(I5,1X,2(E12.5,1X),2(I5,1X))", "(I11,1X,2(E12.5,1X),2(I11,1X))", ival(v[0]), v[1],
                       v[2], ifrxv, ifryv);
  if (ifrxv > 0) {
    cards::CKNVAR(U_DECK_IN, "9.1.1", 6, 6, v);
    write_reals(v, 6);
    check_depth_table("9.1.1", v);
  }
  if (ifryv > 0) {
    cards::CKNVAR(U_DECK_IN, "9.1.2", 6, 6, v);
    write_reals(v, 6);
    check_depth_table("9.1.2", v);
  }

  k.maxmch = 0;
  k.maxstm = 1;
  if (p.nfad != 0) {
    trace::WDEBUG(17, 1);
    cards::CKNVAR(U_DECK_IN, "9.2", 1, 1, v);
    const int nummch = ival(v[0]);
    write_ints({nummch});
    trace::WDEBUG(18, 1);
    for (int h = 0; h < nummch; ++h) {
      cards::CKNVAR(U_DECK_IN, "9.3.1", 1, 1, v);
      const int mchno = ival(v[0]);
      write_ints({mchno});
      // The pre-processor keeps the histories by number from 1.
      if (mchno < 1) refuse("9.3.1", fio::iwrite("(' MCHNO = ',I11,' is less than 1 ')", mchno), 931, U_DECK_IN);
      k.maxmch = std::max(k.maxmch, mchno);
      cards::CKNVAR(U_DECK_IN, "9.3.2", 1, 1, v);
      const int nstmch = ival(v[0]);
      write_ints({nstmch});
      k.maxstm = std::max(k.maxstm, nstmch);
      if (nstmch < 1) refuse("9.3.2", fio::liwrite(" NSTMCH is less than 1 "), 932);
      if (nstmch > 10000) refuse("9.3.2", fio::liwrite(" NSTMCH is greater than 10000 "), 932);
      // The history is interpolated between its rows' steps, which must
      // rise from row to row.
      float before = 0;
      for (int r = 0; r < nstmch; ++r) {
        cards::CKNVAR(U_DECK_IN, "9.3.3", 3, 3, v);
        write_reals(v, 3);
        if (r > 0) cards::check_time_above(U_DECK_IN, "9.3.3", "STEP", v[0], before, r + 1, 933);
        before = v[0];
      }
    }
  }
  trace::WDEBUG(19, 1);
}

}  // namespace checkerpx
