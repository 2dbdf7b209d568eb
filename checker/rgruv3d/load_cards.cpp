// Card groups 9.1 to 9.4: specified displacements, concentrated forces,
// specified velocities and initial velocities, and the load histories that
// groups 9.2, 9.3 and 9.5 share. Values are checked by count only and copied
// to the checked deck.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/list_reader.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

constexpr int MAX_RECORD_FILES = 6;  // earthquake record files 1..6

using Card = std::array<float, 16>;

Card card(const std::string& id, int nmin, int nmax, Card preset = {}) {
  return read_card(U_DECK_IN, id.c_str(), nmin, nmax, preset);
}

// Deck records whose integer fields come from the cards unchecked: a value
// that would overflow its I5 field is written in a wider one (same values,
// same order).
void write_count(int n) { cards::write_checked(U_DECK, 1, "(20(I5,1X))", "(20(I11,1X))", n); }

// A concentrated force acts on a degree of freedom of its node: one of the
// node cards' nodes, a direction 1 to 12, and for the fluid, rotation and
// slip directions (4 to 12) a free code or one a boundary-code record frees
// later; on a held one the load would be lost without a word.
void check_force(const State& s, int node, int idof) {
  const bool given = node >= 1 && node <= TABLE_SIZE && s.pass.node_given[static_cast<std::size_t>(node)];
  bool held = given && idof > 3 && idof <= 12 &&
              s.pass.node_codes[static_cast<std::size_t>(node)][static_cast<std::size_t>(idof - 1)] != 0;
  for (const auto& [n, k] : s.pass.freed_later)
    if (n == node && k == idof - 1) held = false;
  cards::check_force_freedom(U_DECK_IN, "9.2.2", node, idof, 12, given, held, 922);
}

// Stop code formed from a card's numbers: "9.2.3.2" gives 9232.
int code_of(const std::string& id) {
  int code = 0;
  for (char ch : id)
    if (ch >= '0' && ch <= '9') code = code * 10 + (ch - '0');
  return code;
}

// Load records NODE IDOF LHNO value (cards 9.1.4, 9.2.2, 9.3.2, 9.5.2); the
// forces (9.2.2) are checked against the node codes when S is given.
void load_records(const std::string& id, int n, const State* s = nullptr) {
  for (int i = 0; i < n; ++i) {
    const Card v = card(id, 4, 4);
    cards::write_checked(U_DECK, 4, "(3(I5,1X),E12.5)", "(3(I11,1X),E12.5)", cards::ival(v[0]),
                  cards::ival(v[1]), cards::ival(v[2]), v[3]);
    // A history number below 0 names no history.
    cards::check_not_negative(U_DECK_IN, id, "LHNO", cards::ival(v[2]), code_of(id));
    if (s != nullptr) check_force(*s, cards::ival(v[0]), cards::ival(v[1]));
  }
}

// A history list to the deck, five numbers a record.
void write_list(const std::vector<float>& list) { fio::fwrite(U_DECK, "(5(E14.7,1X))", list); }

std::vector<float> card_list(int n, const std::string& id) {
  return cards::read_value_list(U_DECK_IN, U_DECK_IN, n, id.c_str(), "NPTLH", code_of(id));
}

}  // namespace

int load_histories(State& s, const char* group) {
  const std::string g = group, id2 = g + ".3.2";
  const bool earthquake = g == "9.5";
  const Card c = card(g + ".3.1", 2, 2);
  const int lhfun = cards::ival(c[0]), numlh = cards::ival(c[1]);
  cards::write_checked(U_DECK, 2, "(20(I5,1X))", "(20(I11,1X))", lhfun, numlh);
  if (lhfun != 0) {
    for (int h = 0; h < numlh; ++h) {
      const Card f = card(g + ".3.5", 5, 6);  // parameter 5 preset to 0
      cards::write_checked(U_DECK, 6, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I5)", cards::ival(f[0]),
                    fio::arr(f.data() + 1, 5));
    }
    return 0;
  }

  Card preset{};
  preset[4] = 1.0f;
  const Card t = card(id2, 3, earthquake ? 6 : 5, preset);
  const int nptlh = cards::ival(t[0]), itlh = cards::ival(t[1]), iaccf = cards::ival(t[5]);
  // IACCF has the values 0 and 1, and the record files exist for histories
  // 1 to 6: anything else would open files whose names were never set.
  if (iaccf != 0 && iaccf != 1)
    handoff::input_error(id2, {fio::iwrite("(' IACCF = ',I5,' is not available ')", iaccf)},
                         code_of(id2));
  if (iaccf == 1 && numlh > MAX_RECORD_FILES) {
    handoff::input_error(
        id2,
        {fio::iwrite("(' NUMLH = ',I5,' : Maximum NUMLH is limited to 6 for IACCF = 1 ')", numlh)},
        code_of(id2));
  }
  cards::write_checked(U_DECK, 5, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", nptlh, itlh,
                fio::arr(t.data() + 2, 3));

  // Mode 1: one list of times with the first history; mode 2: times with
  // every history; any other mode: values only.
  for (int h = 1; h <= numlh; ++h) {
    if ((itlh == 1 && h == 1) || itlh == 2)
      write_list(iaccf == 1 ? earthquake_list(s, true, h, nptlh) : card_list(nptlh, id2));
    write_list(iaccf == 1 ? earthquake_list(s, false, h, nptlh) : card_list(nptlh, id2));
  }
  return nptlh;
}

void load_cards(State& s) {
  auto& kd = s.pass.keydim;
  int* const counts[] = {&kd.loads.ncnf, &kd.loads.nvel};
  int* const histories[] = {&kd.histories.mcnf, &kd.histories.mvel};

  // 9.1: control block, then the specified displacements with their tables.
  trace::WDEBUG(31, 1);
  const int sw = cards::ival(card("9.1.1", 1, 1)[0]);
  write_count(sw);
  cards::refuse_explicit_ramp(U_DECK_IN, "9.1.1", sw, s.pass.ntcsf, s.pass.nswcl, s.pass.ntcnew, 911);
  if (sw != 0) {
    const Card c = card("9.1.2", 4, 7);
    cards::write_checked(U_DECK, 7, "(I5,1X,2(E12.5,1X),E12.5,1X,3(I5,1X))",
                  "(I11,1X,2(E12.5,1X),E12.5,1X,3(I11,1X))", cards::ival(c[0]), c[1], c[2], c[3],
                  cards::ival(c[4]), cards::ival(c[5]), cards::ival(c[6]));
    const char* ids[] = {"9.1.2.1", "9.1.2.2", "9.1.2.3"};
    for (int k = 0; k < 3; ++k)
      if (cards::ival(c[4 + k]) > 0) write_reals(card(ids[k], 6, 6), 6);
  }

  trace::WDEBUG(32, 1);
  const int numdis = s.pass.ver >= 5.0f ? cards::ival(card("9.1.3", 1, 1)[0]) : 0;
  write_count(numdis);
  kd.loads.ndis = numdis;
  if (numdis > 0) {
    load_records("9.1.4", numdis);
    const Card h = card("9.1.5.1", 4, 4);
    const int numlh = cards::ival(h[0]), nptlh = cards::ival(h[1]);
    cards::write_checked(U_DECK, 4, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", numlh, nptlh, h[2], h[3]);
    kd.histories.mdis = nptlh;
    for (int i = 0; i < numlh; ++i) {
      write_list(card_list(nptlh, "9.1.5.1"));  // times
      write_list(card_list(nptlh, "9.1.5.1"));  // values
    }
  }

  // 9.2 and 9.3: records, then function cards or tables. A negative count
  // reads no record but still counts as given for the histories.
  const int checkpoints[] = {33, 34};
  const char* groups[] = {"9.2", "9.3"};
  for (int g = 0; g < 2; ++g) {
    trace::WDEBUG(static_cast<float>(checkpoints[g]), 1);
    const std::string group = groups[g];
    const int n = cards::ival(card(group + ".1", 1, 1)[0]);
    write_count(n);
    *counts[g] = n;
    load_records(group + ".2", n, g == 0 ? &s : nullptr);
    if (n != 0) *histories[g] = load_histories(s, groups[g]);
  }
  s.pass.numvel = kd.loads.nvel;

  // 9.4: initial velocities.
  trace::WDEBUG(35, 1);
  const int numivl = cards::ival(card("9.4.1", 1, 1)[0]);
  write_count(numivl);
  kd.loads.nivl = numivl;
  for (int i = 0; i < numivl; ++i) {
    const Card v = card("9.4.2", 3, 3);
    cards::write_checked(U_DECK, 3, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", cards::ival(v[0]),
                  cards::ival(v[1]), v[2]);
  }
}

}  // namespace checker3d
