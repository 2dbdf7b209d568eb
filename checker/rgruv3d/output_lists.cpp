// Card group 10: the element, node and time output lists. Every value goes
// to the checked deck; the lists are kept in State::outlst for the PLOT-XY
// checks and the default XY-plot file, whose element and node tables they
// index, so each list holds at most 500 entries and each element or node
// number lies in 1..99,990.
#include <array>
#include <climits>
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

constexpr int MAX_ENTRIES = 500;
static_assert(MAX_ELEM == MAX_NODE, "element and node lists share one range check");

// A count card; its record takes a wider field for a value too wide for I5.
int count_card(const char* id) {
  const int n = cards::ival(read_card(U_DECK_IN, id, 1, 1)[0]);
  cards::write_checked(U_DECK, 1, "(20(I5,1X))", "(20(I11,1X))", n);
  return n;
}

// A list count above the list's room is refused before the list is read.
void check_room(const char* id, const char* name, int n, int code) {
  if (n <= MAX_ENTRIES) return;
  handoff::input_error(
      id, {fio::iwrite("(1X,A,' = ',I0,' : Maximum ',A,' is limited to 500 ')", name, n, name)},
      code);
}

// Element or node numbers of a list, truncated toward zero; a number outside
// 1..99,990 is refused (the value is shown saturated to the integer range).
std::vector<int> numbers(const std::vector<float>& list, const char* id, const char* what,
                         int code) {
  std::vector<int> out;
  out.reserve(list.size());
  for (float v : list) {
    if (!(v >= 1.0f && v < static_cast<float>(MAX_ELEM + 1))) {
      const int shown = v != v         ? 0
                        : v >= 2.0e9f  ? INT_MAX
                        : v <= -2.0e9f ? INT_MIN
                                       : cards::ival(v);
      handoff::input_error(
          id, {fio::iwrite("(1X,A,' NUMBER ',I0,' IS OUTSIDE 1 TO 99990 ')", what, shown)}, code);
    }
    out.push_back(cards::ival(v));
  }
  return out;
}

// A count card and its list of element or node numbers; returns the count.
int number_list(const char* id, const char* name, const char* what, int code, float checkpoint,
                std::vector<int>& out) {
  const int n = count_card(id);
  trace::WDEBUG(checkpoint, 1);
  out.clear();
  if (n <= 0) return n;
  check_room(id, name, n, code);
  out = numbers(cards::read_value_list(U_DECK_IN, U_DECK_IN, n, id, name, code), id, what, code);
  fio::fwrite(U_DECK, "(10(I5,1X))", out);
  return n;
}

}  // namespace

void output_list_cards(State& s) {
  count_card("10.1");
  auto& kd = s.pass.keydim.output;
  kd.nelout = number_list("10.2.1", "NHPEL", "ELEMENT", 1021, 37, s.pass.outlst.elements);
  kd.nodout = number_list("10.3.1", "NHPMT", "NODE", 1031, 38, s.pass.outlst.nodes);

  const int ntime = count_card("10.4.1");
  kd.ntmout = ntime;
  s.pass.outlst.times.clear();
  if (ntime > 0) {
    check_room("10.4.1", "NTIME", ntime, 1041);
    s.pass.outlst.times = cards::read_value_list(U_DECK_IN, U_DECK_IN, ntime, "10.4.1", "NTIME", 1041);
    fio::fwrite(U_DECK, "(5(E14.7,1X))", s.pass.outlst.times);
    // With one step DT for the whole run a time no step meets would print
    // nothing.
    if (s.pass.steps_known)
      cards::check_output_times(U_DECK_IN, "10.4.1", s.pass.outlst.times, s.pass.nstep, s.pass.dt, 1041);
  }
  trace::WDEBUG(39, 1);
}

}  // namespace checker3d
