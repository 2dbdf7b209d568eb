// Card group 10: the output lists, against which the PLOT-XY requests are
// checked and from which the default XY-plot requests are made.
#include <cstdint>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

using cards::ival;

namespace {

constexpr int kMaxOutput = 500;

int count_card(const char* id) {
  float v[1] = {0};
  cards::CKNVAR(U_DECK_IN, id, 1, 1, v);
  const int n = ival(v[0]);
  write_int_record({n});
  return n;
}

// N element or node numbers of a list, ten to a record, kept as integers.
std::vector<int> number_list(const char* id, const char* name, int n, int code) {
  if (n > kMaxOutput)
    handoff::input_error(id, {fio::iwrite("(1X,A,' = ',I11,' : Maximum ',A,' is limited to 500 ')", name, n, name)},
                         code);
  std::vector<int> out;
  if (n <= 0) return out;
  std::vector<std::int64_t> wide;
  for (float x : cards::read_value_list(U_DECK_IN, U_DECK_IN, n, id, name, code)) {
    out.push_back(ival(x));
    wide.push_back(ival(x));
  }
  cards::write_int_list(U_DECK, "(10(I5,1X))", "(10(I11,1X))", 5, wide);
  return out;
}

}  // namespace

void output_list_cards(State& s) {
  records::KeyDim2D::Output& o = s.pass.keydim.output;
  count_card("10.1");
  o.nelout = count_card("10.2.1");
  trace::WDEBUG(37, 1);
  s.pass.output_elements = number_list("10.2.1", "NELOUT", o.nelout, 102);
  o.nndout = count_card("10.3.1");
  trace::WDEBUG(38, 1);
  s.pass.output_nodes = number_list("10.3.1", "NNDOUT", o.nndout, 103);
  o.ntmout = count_card("10.4.1");
  // The list holds 500 times; the pre-processor sizes it by the count.
  if (o.ntmout > kMaxOutput)
    handoff::input_error("10.4.1", {fio::iwrite("(\" NTMOUT = \",I11,\" : Maximum NTMOUT is limited to 500 \")", o.ntmout)},
                         104);
  if (o.ntmout > 0) {
    s.pass.output_times = cards::read_value_list(U_DECK_IN, U_DECK_IN, o.ntmout, "10.4.1", "NTMOUT", 104);
    fio::fwrite(U_DECK, "(5(E14.7,1X))", s.pass.output_times);
    // With one step DT for the whole run a time no step meets would print
    // nothing.
    if (s.pass.steps_known)
      cards::check_output_times(U_DECK_IN, "10.4.1", s.pass.output_times, s.pass.nstep, s.pass.dt, 104);
  }
  // Negative counts would reach KEYDIM.TMP.
  for (const auto& [name, n] : {std::pair{"NELOUT", o.nelout}, std::pair{"NNDOUT", o.nndout},
                                std::pair{"NTMOUT", o.ntmout}})
    cards::check_not_negative(0, "10.1", name, n, 101);
  trace::WDEBUG(39, 1);
}

}  // namespace checker2d
