// Card groups 1 to 3 and card 4.1 of the main file: input version, run
// switches, titles, analysis option, solution control, node count. Each card
// is read twice, from the second copy on unit 3 and then from the card source
// on unit 5; the unit-5 read gives the values that are checked and written.
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/cards/list_reader.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/run_flow.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

using cards::ival;

// Card 3.1 record. Its fields touch where a real is negative or an integer
// fills its field; such a record gets a blank between all fields and wide
// integer fields (same values, same order).
void write_card31(const float* v) {
  cards::write_checked(U_DECK, 9, "(I9,E12.5,2I5,I5,E12.5,2I5,1X,E12.5)",
                "(I11,1X,E12.5,1X,3(I11,1X),E12.5,1X,2(I11,1X),E12.5)", ival(v[0]), v[1], ival(v[2]),
                ival(v[3]), ival(v[4]), v[5], ival(v[6]), ival(v[7]), v[8]);
}

// A time step of card ID (read from the card source) that is not positive:
// no step of 0 or below advances the time.
void positive_step(std::string_view id, const char* name, float v, int code) {
  cards::check_above_zero(U_DECK_IN, id, name, v, code);
}

// Newmark's BETA and GAMMA of card ID: below 0 they have no meaning.
void newmark_pair(std::string_view id, const float* v, int code) {
  cards::check_not_below_zero(U_DECK_IN, id, "BETA", v[1], code);
  cards::check_not_below_zero(U_DECK_IN, id, "GAMMA", v[2], code);
}

// One entry of the time-step table: card 3.1.2-1 and the card its ITYPE
// names. Returns the entry's start (value 1 of card 3.1.2-1).
float time_step_entry() {
  float v[2] = {0, 0};
  cards::read_both("3.1.2-1", 2, 2, v);
  const int itype = ival(v[1]);
  fio::fwrite(U_DECK, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", v[0], itype);
  const float start = v[0];
  switch (itype) {
    case 0:
      cards::read_both("3.1.2-2", 1, 1, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0]);
      positive_step("3.1.2-2", "DT", v[0], 312);
      break;
    case 1:
      cards::read_both("3.1.2-3", 2, 2, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0], v[1]);
      positive_step("3.1.2-3", "FIRST DT", v[0], 312);
      break;
    case 2: {
      cards::read_both("3.1.2-4", 1, 1, v);
      const int k = ival(v[0]);
      write_int_record({k});
      // The list from the card source (refused beyond the 50,000-value
      // buffer), then the same records of the second copy.
      const std::vector<float> list = cards::read_value_list(U_DECK_IN, U_DECK_IN, k, "3.1.2-4", "K", 322);
      std::vector<float> copy(list.size());
      fio::lread(U_TT33, copy);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", list);
      for (float dt : list)
        if (!(dt > 0.0f))
          cards::refuse_value(U_DECK_IN, "3.1.2-4", fio::iwrite("(' A STEP OF THE LIST = ',E12.5,' must be above 0 ')", dt),
                              312);
      break;
    }
    default:
      handoff::input_error("3.2.2", {fio::iwrite("(\" ITYPE = \",I5,\" is not available \")", itype)},
                           322);
  }
  return start;
}

// Cards 3.1.3 / 3.1.5 with their n cards of `per` values (pair and triple lists).
void value_list(std::string_view count_id, std::string_view card_id, int per) {
  float v[3] = {0, 0, 0};
  cards::read_both(count_id, 1, 1, v);
  const int n = ival(v[0]);
  write_int_record({n});
  for (int i = 0; i < n; ++i) {
    cards::read_both(card_id, per, per, v);
    fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v, static_cast<std::size_t>(per)));
  }
}

// Cards 3.2 and 3.3.2-2: eight reals and an integer.
void write_dynamic_record(const float* v) {
  cards::write_checked(U_DECK, 9, "(8(E12.5,1X),I5)", "(8(E12.5,1X),I11)", fio::arr(v, 8), ival(v[8]));
}

}  // namespace

void run_control_cards(State& s) {
  float v[9] = {};

  // 1.0: the input version, no record.
  cards::read_both("1.0", 1, 1, v);
  s.pass.ver = v[0];

  // 1.1: run switches.
  v[2] = 0;
  v[3] = 0;
  cards::read_both("1.1", 2, 4, v);
  s.pass.dpsw = static_cast<float>(ival(v[2]));
  write_int_record({ival(v[0]), ival(v[1]), ival(v[2]), ival(v[3])});
  s.pass.keydim.precision.ioptdb = ival(v[2]);

  cards::title_both();
  cards::title_both();

  // 2.1: analysis option.
  v[4] = v[5] = v[6] = 0;
  cards::read_both("2.1", 4, 7, v);
  s.pass.ntcsf = ival(v[0]);
  if (s.pass.ntcsf == -5) s.pass.ntcsf = 6;
  s.pass.card21_v2 = ival(v[1]);
  s.pass.card21_v3 = ival(v[2]);
  s.pass.midside = ival(v[3]);
  write_int_record({s.pass.ntcsf, ival(v[1]), ival(v[2]), s.pass.ver < 6.6f ? 0 : s.pass.midside, ival(v[4]),
                    ival(v[5]), ival(v[6])});
  s.pass.keydim.precision.iquad = s.pass.midside > 1 ? 1 : s.pass.midside;
  s.pass.ntcmax = s.pass.ntcsf;

  // 3.1: solution control.
  v[2] = 0;
  v[3] = 1.0f;
  v[4] = v[5] = v[6] = v[7] = 0;
  v[8] = 1.0f;
  cards::read_both("3.1", 2, 9, v);
  const long line31 = fio::record_number(U_DECK_IN);
  // The solver runs NSTEP + 1 cycles: a step count at the integer limit
  // (a saturated card value) would wrap around.
  if (ival(v[0]) == 2147483647 || ival(v[0]) == -2147483647)
    handoff::input_error("3.1", {fio::iwrite("(' NSTEP = ',E12.5,' is outside the integer range ')", v[0])}, 31);
  write_card31(v);
  // Outside an eigen analysis (type 6) the run is its NSTEP steps.
  const int nstep = ival(v[0]);
  const float dt = v[1];
  const std::string at31 = cards::user_location(fio::file_name(U_DECK_IN), line31);
  if (nstep < 1) cards::check_step_control(at31, nstep, dt, s.pass.ntcsf == 6, false, 31);
  s.pass.nstep = nstep, s.pass.dt = dt;
  s.pass.nstep_entries = ival(v[2]);
  const int pairs = ival(v[6]), triples = ival(v[7]);
  trace::WDEBUG(3, 1);

  // The step of card 3.1 starts the run unless the time-step table's first
  // entry starts at 0; the run's time (NSTEP steps) must stay within REAL.
  bool table_first = false;
  if (s.pass.nstep_entries > 0) {
    cards::read_both("3.1.1", 1, 1, v);
    write_int_record({ival(v[0])});
    for (int i = 0; i < s.pass.nstep_entries; ++i) {
      const float start = time_step_entry();
      if (i == 0) table_first = start == 0.0f;
    }
  }
  cards::check_step_control(at31, nstep, dt, s.pass.ntcsf == 6, !table_first, 31);
  trace::WDEBUG(4, 1);
  if (pairs > 0) value_list("3.1.3", "3.1.4.1", 2);
  if (triples > 0) value_list("3.1.5", "3.1.6.1", 3);

  if (s.pass.ntcsf > 2) {
    v[5] = v[6] = v[7] = v[8] = 0;
    cards::read_both("3.2", 5, 9, v);
    write_dynamic_record(v);
    newmark_pair("3.2", v, 32);
  }

  s.pass.ntcnew = s.pass.ntcsf;
  s.pass.steps_known = s.pass.nstep_entries <= 0 && s.pass.ntcsf != 6;
  if (s.pass.ntcsf != 4) {
    cards::read_both("3.3.1", 1, 1, v);
    const int nstage = ival(v[0]);
    write_int_record({nstage});
    s.pass.nswcl = nstage;
    if (nstage > 0) {
      cards::read_both("3.3.2-1", 2, 2, v);
      s.pass.ntcnew = ival(v[0]);
      cards::write_checked(U_DECK, 2, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I5)", s.pass.ntcnew, v[1]);
      if (s.pass.ntcnew > s.pass.ntcsf) s.pass.ntcmax = s.pass.ntcnew;
      positive_step("3.3.2-1", "DT", v[1], 3321);
      s.pass.steps_known = false;
      cards::read_both("3.3.2-2", 9, 9, v);
      write_dynamic_record(v);
      newmark_pair("3.3.2-2", v, 3322);
    }
  }

  // 4.1: node count; then the line of card 4.1 in the comment-free main file.
  cards::read_both("4.1", 1, 1, v);
  s.pass.numnp = ival(v[0]);
  write_int_record({s.pass.numnp});
  s.pass.keydim.mesh.numnp = s.pass.numnp;
  s.pass.card41_line = cards::close_second_copy();
  trace::WDEBUG(5, 1);
}

}  // namespace checker3d
