// Card groups 8 to 10 of the second pass: element activity (MACT, ACDAC.DAT),
// card 9.1 and the change histories, concentrated loads with their load
// histories, the output lists and TimeList.Dat.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/records/record.h"
#include "preprocessor/common/debug_trace.h"
#include "preprocessor/common/ranges.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepropx/state.h"
#include "runtime/fio/fio.h"

namespace preppx {

namespace {

// Drops the first character of the list-directed text, its leading blank; the caller's own text,
// such as " NFAD =", supplies the blank the line then starts with.
std::string msg(std::string_view a, int v, std::string_view b) { return fio::liwrite(a, v, b).substr(1); }

// One entry per element of `kind` whose number word equals key, in element
// order.
void MACT(State& s, int kind, int key, const Activity& a) {
  // Elements are numbered continuum first, then beams, then trusses. With NCONT 100, NBEAM 20 and
  // NTRUSS 5 the ranges are 1 to 100, 101 to 120 and 121 to 125, so number_elements must have run
  // before. A kind with no elements gives hi = lo - 1 and an empty loop.
  const int lo = kind == 1 ? 1 : kind == 2 ? s.ncont + 1 : s.ncont + s.nbeam + 1;
  const int hi = kind == 1 ? s.ncont : kind == 2 ? s.ncont + s.nbeam : s.numel();
  // The key is word 8 of a continuum element, behind its four corner and four mid-side slots, but
  // word 2 of a beam or truss.
  const std::size_t word = kind == 1 ? 8 : 2;
  for (int e = lo; e <= hi; ++e)
    if (s.ieltyp[static_cast<std::size_t>(e)] != 0 && s.ielnod[static_cast<std::size_t>(e)][word] == key)
      s.activity.push_back({e, a.nac, a.ndac, a.mch});
}

// Takes an element number where MACT takes a key. A range card passes each of its numbers through
// here, so the first one outside the model stops the run.
void add_element(State& s, int e, const Activity& a) {
  if (e < 1 || e > s.numel())
    input_error(100, prep::BANNER, {" ERROR IN CARD 8.3 ", fio::liwrite(" ELEMENT NUMBER", e, "IS OUTSIDE 1 TO", s.numel()).substr(1)});
  s.activity.push_back({e, a.nac, a.ndac, a.mch});
}

// Reads `n` cards 8.3; a later negative key -k stands for every key from the
// previous one + 1 to k.
template <class F>
void read_block(int n, F&& expand) {
  int prev = 0;
  for (int i = 0; i < n; ++i) {
    int key = 0;
    Activity a;
    fio::lread(U_DECK, key, a.nac, a.ndac, a.mch);
    // Keys 2 and then -5 expand to 2 from the first card and to 3, 4 and 5 from the second, all
    // three with the second card's values. A range that ends at or below the previous key expands
    // to nothing.
    if (i > 0 && key < 0)
      for (int k = prev + 1; k <= -key; ++k) expand(k, a);
    else
      expand(i == 0 ? key : key, a);
    prev = std::abs(key);
  }
}

void read_list(std::vector<std::int32_t>& list, int n) {
  // The list is emptied even when the count is zero or negative; in that case no card is read for
  // it.
  list.assign(static_cast<std::size_t>(std::max(n, 0)), 0);
  if (n < 1) return;
  fio::lread(U_DECK, list);
  std::vector<std::int32_t> work(list.size());
  prep::SORTI(list.data(), work.data(), n);
}

}  // namespace

void read_activity(State& s) {
  prep::WDEBUG(10.0f, 1);
  s.kstep = 1;
  s.nummch = 0;
  s.activity.clear();
  int nfadc = 0, nfadb = 0, nfadt = 0;
  fio::lread(U_DECK, s.nfad, nfadc, nfadb, nfadt);
  // Kept apart because s.nfad is overwritten below with the number of expanded entries.
  s.nfad_card = s.nfad;
  if (s.nfad < 0 || nfadc < 0 || nfadb < 0 || nfadt < 0)
    input_error(100, prep::BANNER, {" ERROR IN CARD 8.1 ", msg(" NFAD =", s.nfad, "AND THE BLOCK COUNTS MUST NOT BE NEGATIVE")});
  // Without activity cards KSTEP stays 1, the table stays empty and ACDAC.DAT is not opened here.
  if (s.nfad < 1) return;
  prep::WDEBUG(10.01f, 2);
  fio::lread(U_DECK, s.kstep);
  // NFAD counts the cards of all blocks; what the three keyed blocks leave are cards by element
  // number. NFAD 10 with blocks of 2, 1 and 0 leaves 7.
  const int r = std::max(s.nfad - nfadc - nfadb - nfadt, 0);
  // A keyed block is read as the checker wrote it; a block of a kind the
  // model lacks expands to nothing.
  if (nfadc >= 1) {
    prep::WDEBUG(10.02f, 2);
    read_block(nfadc, [&](int k, const Activity& a) { MACT(s, 1, k, a); });
  }
  if (nfadb >= 1) {
    prep::WDEBUG(10.03f, 2);
    read_block(nfadb, [&](int k, const Activity& a) { MACT(s, 2, k, a); });
  }
  if (nfadt >= 1) {
    prep::WDEBUG(10.04f, 2);
    read_block(nfadt, [&](int k, const Activity& a) { MACT(s, 3, k, a); });
  }
  if (r >= 1) {
    prep::WDEBUG(10.05f, 2);
    int prev = 0;
    for (int i = 0; i < r; ++i) {
      if (i == 1) prep::WDEBUG(10.06f, 2);
      int e = 0;
      Activity a;
      fio::lread(U_DECK, e, a.nac, a.ndac, a.mch);
      // Same range rule as in read_block, but on element numbers: 7 and then -10 gives 7, 8, 9 and
      // 10. A negative number on the first card counts as its absolute value.
      if (i > 0 && e < 0)
        for (int k = prev + 1; k <= -e; ++k) add_element(s, k, a);
      else
        add_element(s, std::abs(e), a);
      prev = std::abs(e);
    }
    prep::WDEBUG(10.07f, 2);
  }
  // Can be larger than the card count, or 0 when no element carries a key, so it cannot tell
  // whether cards were given.
  s.nfad = static_cast<int>(s.activity.size());
  prep::WDEBUG(10.08f, 2);
  fio::open(U_SIDE, "ACDAC.DAT", fio::Status::Unknown);
  fio::lwrite(U_SIDE, "     Element Activity Data ");
  fio::lwrite(U_SIDE, "     NEL      NAC     NDAC ");
  for (const Activity& a : s.activity) fio::fwrite(U_SIDE, "(3(3X,I6))", a.nel, a.nac, a.ndac);
  // The file holds no entry count; a row of zeros follows the last entry.
  fio::fwrite(U_SIDE, "(3(3X,I6))", 0, 0, 0);
  fio::close(U_SIDE);
  prep::WDEBUG(10.09f, 2);
}

// Takes the card count of 8.1, not the expanded s.nfad: the deck holds the history cards even if
// the expansion found no element.
void read_group9(State& s, int nfad_card) {
  prep::WDEBUG(11.0f, 1);
  fio::lread(U_DECK, s.nfdl, s.frx, s.fry, s.ifrxv, s.ifryv);
  if (s.ifrxv >= 1) fio::lread(U_DECK, fio::arr(s.frxv.data(), 6));
  if (s.ifryv >= 1) fio::lread(U_DECK, fio::arr(s.fryv.data(), 6));
  s.histories.clear();
  // The checker writes the change histories whenever card 8.1 gave a count.
  if (nfad_card < 1) return;
  prep::WDEBUG(12.0f, 1);
  fio::lread(U_DECK, s.nummch);
  for (int m = 0; m < s.nummch; ++m) {
    ChangeHistory h;
    int n = 0;
    fio::lread(U_DECK, h.mchno);
    fio::lread(U_DECK, n);
    // At least one row is needed, since the last row is accessed below.
    if (n < 1)
      input_error(100, prep::BANNER, {" ERROR IN CARD 9.3.2 ", msg(" NSTMCH =", n, "IS BELOW 1")});
    h.rows.resize(static_cast<std::size_t>(n));
    for (auto& row : h.rows) fio::lread(U_DECK, fio::arr(row.data(), 3));
    // A history that ends before the last step has its final row moved past it: with NSTEP 50 a
    // last value of 40 becomes 51, while 50 stays.
    if (static_cast<float>(s.nstep) > h.rows.back()[0]) h.rows.back()[0] = static_cast<float>(s.nstep + 1);
    s.histories.push_back(std::move(h));
  }
}

void read_loads_lists(State& s) {
  fio::lread(U_DECK, s.nload);
  if (s.nload < 0)
    input_error(100, prep::BANNER, {" ERROR IN CARD 10.1 ", msg(" NLOAD =", s.nload, "IS NEGATIVE")});
  s.loads.clear();
  // The KEYDIM.TMP sizes hold only for a deck without loads; otherwise card 10.3 replaces both.
  s.numlh = s.numlh_kd;
  s.numsp = s.numsp_kd;
  if (s.nload >= 1) {
    prep::WDEBUG(13.0f, 1);
    s.loads.resize(static_cast<std::size_t>(s.nload));
    for (Load& l : s.loads) {
      fio::lread(U_DECK, l.node, l.idof, l.lhno, l.cint);
      if (l.node < 1 || l.node > s.numnp)
        input_error(100, prep::BANNER, {" ERROR IN CARD 10.2 ", fio::liwrite(" NODE NUMBER", l.node, "IS OUTSIDE 1 TO", s.numnp).substr(1)});
    }
    fio::lread(U_DECK, s.numlh, s.numsp);
    if (s.numlh < 0 || s.numsp < 0)
      input_error(100, prep::BANNER, {" ERROR IN CARD 10.3 ", msg(" NUMLH =", s.numlh, "OR NUMSP IS NEGATIVE")});
    s.step.assign(static_cast<std::size_t>(s.numsp), 0.0f);
    s.factor.assign(static_cast<std::size_t>(s.numlh), std::vector<float>(static_cast<std::size_t>(s.numsp), 0.0f));
    // One record per step point: the step, then one factor for each load history. With NUMLH 2 a
    // record 5 1.0 0.5 sets step[p] to 5, factor[0][p] to 1.0 and factor[1][p] to 0.5.
    std::vector<float> row(static_cast<std::size_t>(s.numlh) + 1);
    for (int p = 0; p < s.numsp; ++p) {
      fio::lread(U_DECK, row);
      s.step[static_cast<std::size_t>(p)] = row[0];
      for (int h = 0; h < s.numlh; ++h) s.factor[static_cast<std::size_t>(h)][static_cast<std::size_t>(p)] = row[static_cast<std::size_t>(h) + 1];
    }
  }
  prep::WDEBUG(14.0f, 1);
  // Three pairs of count and list follow in fixed order; each count must be read just before its
  // list, as n is reused.
  int n = 0;
  fio::lread(U_DECK, n);
  read_list(s.hpel, n);
  fio::lread(U_DECK, n);
  read_list(s.hpmt, n);
  fio::lread(U_DECK, n);
  read_list(s.times, n);
  fio::open(U_SIDE, "TimeList.Dat", fio::Status::Unknown);
  // The count goes first, then one time per line, written as a real number.
  records::write_i5(U_SIDE, "(I5)", static_cast<int>(s.times.size()));
  for (int t : s.times) fio::fwrite(U_SIDE, "(1X,ES12.5)", static_cast<float>(t));
  fio::close(U_SIDE);
}

}  // namespace preppx
