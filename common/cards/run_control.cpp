#include "common/cards/run_control.h"

#include <string>
#include <string_view>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "common/units/units.h"
#include "runtime/fio/fio.h"

namespace cards {

using namespace units::checker;

namespace {

// Card 3.1 record. Its fields touch where a real is negative or an integer
// fills its field; such a record gets a blank between all fields and wide
// integer fields (same values, same order).
void write_card31(const float* v) {
  write_checked(U_DECK, 9, "(I9,E12.5,2I5,I5,E12.5,2I5,1X,E12.5)",
                "(I11,1X,E12.5,1X,3(I11,1X),E12.5,1X,2(I11,1X),E12.5)", ival(v[0]), v[1], ival(v[2]), ival(v[3]),
                ival(v[4]), v[5], ival(v[6]), ival(v[7]), v[8]);
}

// Cards 3.2 and 3.3.2-2: eight reals and an integer.
void write_dynamic_record(const float* v) {
  write_checked(U_DECK, 9, "(8(E12.5,1X),I5)", "(8(E12.5,1X),I11)", fio::arr(v, 8), ival(v[8]));
}

// The analysis types: 1 static, 2 consolidation, 3 dynamic, 4 explicit, 5
// eigen analysis with mode superposition, 6 eigen analysis only.
void check_analysis_type(std::string_view id, const char* name, int type, int code) {
  check_count(U_DECK_IN, id, name, type, 1, 6, code);
}

// The least BETA of an unconditionally stable step with Wilson's factor
// THETA and Newmark's GAMMA: GAMMA / 2 for Newmark's scheme (THETA 1); for
// THETA above 1 the collocation bound (2 THETA^2 - 1) / (4 (2 THETA^3 - 1))
// of GAMMA 0.5 (1/6 at THETA 1.37, Wilson's linear acceleration), scaled by
// 2 GAMMA as Newmark's bound is.
double least_beta(double theta, double gamma) {
  return 2.0 * gamma * (2.0 * theta * theta - 1.0) / (4.0 * (2.0 * theta * theta * theta - 1.0));
}

// The integration card ID (3.2 or 3.3.2-2) of a run or stage of analysis
// type TYPE: THETA, BETA, GAMMA, the two bulk-viscosity coefficients, FREQ1,
// FREQ3 and the damping ratio. The step-by-step types (2 and 3) divide by
// BETA and THETA and grow without bound unless the step is unconditionally
// stable: THETA 1 or more, GAMMA 0.5 or more, BETA at least least_beta. In
// every type a viscosity below 0 would feed energy in, and the damping
// ratio is a fraction of the critical damping: 0 to 1.
void integration_card(std::string_view id, const float* v, int type, const RunControlChecks& names, int code) {
  const float theta = v[0], beta = v[1], gamma = v[2];
  if (type == 2 || type == 3) {
    if (!(theta >= 1.0f))
      refuse_value(U_DECK_IN, id, fio::iwrite("(' THETA = ',E12.5,' must be 1 or more (Wilson) ')", theta), code);
    if (!(gamma >= 0.5f))
      refuse_value(U_DECK_IN, id, fio::iwrite("(' GAMMA = ',E12.5,' must be 0.5 or more (stability) ')", gamma),
                   code);
    const double least = least_beta(theta, gamma);
    if (!(static_cast<double>(beta) >= least * (1.0 - 1.0e-6)))
      refuse_value(U_DECK_IN, id, fio::iwrite("(' BETA = ',E12.5,' must be ',E12.5,' or more ')", beta, least), code);
  }
  for (int k = 0; k < 2; ++k) {
    check_not_below_zero(U_DECK_IN, id, names.viscosity[static_cast<std::size_t>(k)], v[3 + k], code);
  }
  if (!(v[7] >= 0.0f && v[7] <= 1.0f))
    refuse_value(U_DECK_IN, id, fio::iwrite("(1X,A,' = ',E12.5,' must lie in 0 to 1 ')", names.damping, v[7]), code);
}

// One entry of the time-step table: card 3.1.2-1 and the card its ITYPE
// names; no step of 0 or below advances the time. Returns the entry's start
// (value 1 of card 3.1.2-1).
float time_step_entry(const char* list_count) {
  float v[2] = {0, 0};
  read_both("3.1.2-1", 2, 2, v);
  const int itype = ival(v[1]);
  fio::fwrite(U_DECK, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", v[0], itype);
  const float start = v[0];
  switch (itype) {
    case 0:
      read_both("3.1.2-2", 1, 1, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0]);
      check_above_zero(U_DECK_IN, "3.1.2-2", "DT", v[0], 312);
      break;
    case 1:
      read_both("3.1.2-3", 2, 2, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0], v[1]);
      check_above_zero(U_DECK_IN, "3.1.2-3", "FIRST DT", v[0], 312);
      break;
    case 2: {
      read_both("3.1.2-4", 1, 1, v);
      const int n = ival(v[0]);
      write_int_record({n});
      // The list from the card source (refused beyond the 50,000-value
      // buffer), then the same records of the second copy.
      const std::vector<float> list = read_value_list(U_DECK_IN, U_DECK_IN, n, "3.1.2-4", list_count, 322);
      std::vector<float> copy(list.size());
      fio::lread(U_TT33, copy);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", list);
      for (float dt : list) check_above_zero(U_DECK_IN, "3.1.2-4", "A STEP OF THE LIST", dt, 312);
      break;
    }
    default:
      handoff::input_error("3.2.2", {fio::iwrite("(\" ITYPE = \",I5,\" is not available \")", itype)}, 322);
  }
  return start;
}

// Cards 3.1.3 / 3.1.5 with their n cards of `per` values (pair and triple lists).
void value_cards(std::string_view count_id, std::string_view card_id, int per) {
  float v[3] = {0, 0, 0};
  read_both(count_id, 1, 1, v);
  const int n = ival(v[0]);
  write_int_record({n});
  for (int i = 0; i < n; ++i) {
    read_both(card_id, per, per, v);
    fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, static_cast<std::size_t>(per)));
  }
}

}  // namespace

RunControl run_control_cards(const RunControlChecks& checks) {
  RunControl r;
  float v[9] = {};

  // 1.0: the input version, no record.
  read_both("1.0", 1, 1, v);
  r.ver = v[0];

  // 1.1: run switches.
  v[2] = v[3] = 0;
  read_both("1.1", 2, 4, v);
  for (std::size_t k = 0; k < 4; ++k) r.switches[k] = ival(v[k]);
  write_int_record({r.switches[0], r.switches[1], r.switches[2], r.switches[3]});

  title_both();
  title_both();

  // 2.1: the analysis card; value 4 is written as 0 below version 6.6.
  v[4] = v[5] = v[6] = 0;
  read_both("2.1", 4, 7, v);
  std::array<int, 7>& a = r.analysis;
  for (std::size_t k = 0; k < 7; ++k) a[k] = ival(v[k]);
  if (a[0] == -5) a[0] = 6;
  check_analysis_type("2.1", checks.analysis, a[0], 21);
  if (checks.card21) checks.card21(v);
  write_int_record({a[0], a[1], a[2], r.ver < 6.6f ? 0 : a[3], a[4], a[5], a[6]});
  const int anal = a[0];

  // 3.1: solution control.
  v[2] = 0;
  v[3] = 1.0f;
  v[4] = v[5] = v[6] = v[7] = 0;
  v[8] = 1.0f;
  read_both("3.1", 2, 9, v);
  const std::string at31 = user_location(fio::file_name(U_DECK_IN), fio::record_number(U_DECK_IN));
  if (checks.card31) checks.card31(v);
  write_card31(v);
  // Outside an eigen analysis (type 6) the run is its NSTEP steps.
  r.nstep = ival(v[0]);
  r.dt = v[1];
  const bool eigen_only = anal == 6;
  if (r.nstep < 1) check_step_control(at31, r.nstep, r.dt, eigen_only, false, 31);
  r.entries = ival(v[2]);
  const int pairs = ival(v[6]), triples = ival(v[7]);
  trace::WDEBUG(3, 1);

  // The step of card 3.1 starts the run unless the time-step table's first
  // entry starts at 0; the run's time (NSTEP steps) must stay within REAL.
  bool table_first = false;
  if (r.entries > 0) {
    read_both("3.1.1", 1, 1, v);
    write_int_record({ival(v[0])});
    for (int i = 0; i < r.entries; ++i) {
      const float start = time_step_entry(checks.list_count);
      if (i == 0) table_first = start == 0.0f;
    }
  }
  check_step_control(at31, r.nstep, r.dt, eigen_only, !table_first, 31);
  trace::WDEBUG(4, 1);
  if (pairs > 0) value_cards("3.1.3", "3.1.4.1", 2);
  if (triples > 0) value_cards("3.1.5", "3.1.6.1", 3);

  if (anal > 2) {
    v[5] = v[6] = v[7] = v[8] = 0;
    read_both("3.2", 5, 9, v);
    write_dynamic_record(v);
    integration_card("3.2", v, anal, checks, 32);
  }

  // One stage switch, also for a count above 1.
  if (anal != 4) {
    read_both("3.3.1", 1, 1, v);
    r.nstage = ival(v[0]);
    write_int_record({r.nstage});
    if (r.nstage > 0) {
      read_both("3.3.2-1", 2, 2, v);
      r.staged = true;
      r.stage_type = ival(v[0]);
      write_checked(U_DECK, 2, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I5)", r.stage_type, v[1]);
      check_analysis_type("3.3.2-1", checks.stage_analysis, r.stage_type, 3321);
      check_above_zero(U_DECK_IN, "3.3.2-1", "DT", v[1], 3321);
      read_both("3.3.2-2", 9, 9, v);
      write_dynamic_record(v);
      integration_card("3.3.2-2", v, r.stage_type, checks, 3322);
    }
  }
  return r;
}

int node_count_card(int& lines) {
  float v[1] = {0};
  read_both("4.1", 1, 1, v);
  const int numnp = ival(v[0]);
  write_int_record({numnp});
  lines = close_second_copy();
  trace::WDEBUG(5, 1);
  return numnp;
}

}  // namespace cards
