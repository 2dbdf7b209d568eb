// Card groups 1 to 3 and card 4.1 of the main file: input version, run
// switches, titles, analysis card, solution control, node count. Each card
// is read twice, from the second copy on unit 3 and then from the card source
// on unit 5; the unit-5 read gives the values that are checked and written.
#include <string>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using cards::ival;

// A switch or count that the pre-processor reads on another test than the
// checker (or sizes a table with) must not be negative.
void refuse_negative(const char* card_id, const char* name, int value, int code) {
  if (value < 0)
    handoff::input_error(card_id, {fio::iwrite("(1X,A,' = ',I11,' is less than 0 ')", name, value)}, code);
}

// Card 3.1 record. Its fields touch where a real is negative or an integer
// fills its field; such a record gets a blank between all fields and wide
// integer fields (same values, same order).
void write_card31(const float* v) {
  cards::write_checked(U_DECK, 9, "(I9,E12.5,2I5,I5,E12.5,2I5,1X,E12.5)",
                       "(I11,1X,E12.5,1X,3(I11,1X),E12.5,1X,2(I11,1X),E12.5)", ival(v[0]), v[1],
                       ival(v[2]), ival(v[3]), ival(v[4]), v[5], ival(v[6]), ival(v[7]), v[8]);
}

// One 3.1.2 block: card 3.1.2-1 and the card its ITYPE names; returns the
// block's start (value 1 of card 3.1.2-1). No step of 0 or below advances
// the time.
float time_step_block() {
  float v[2] = {0, 0};
  cards::read_both("3.1.2-1", 2, 2, v);
  const int itype = ival(v[1]);
  fio::fwrite(U_DECK, "(E12.5,1X,3(I5,1X),2(2E12.5,1X))", v[0], itype);
  const float start = v[0];
  switch (itype) {
    case 0:
      cards::read_both("3.1.2-2", 1, 1, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0]);
      cards::check_above_zero(U_DECK_IN, "3.1.2-2", "DT", v[0], 312);
      break;
    case 1:
      cards::read_both("3.1.2-3", 2, 2, v);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0], v[1]);
      cards::check_above_zero(U_DECK_IN, "3.1.2-3", "FIRST DT", v[0], 312);
      break;
    case 2: {
      cards::read_both("3.1.2-4", 1, 1, v);
      const int n = ival(v[0]);
      write_int_record({n});
      // The list from the card source (refused beyond the 50,000-value
      // buffer), then the same records of the second copy.
      const std::vector<float> list = cards::read_value_list(U_DECK_IN, U_DECK_IN, n, "3.1.2-4", "N", 322);
      std::vector<float> copy(list.size());
      fio::lread(U_TT33, copy);
      fio::fwrite(U_DECK, "(10(E12.5,1X))", list);
      for (float dt : list) cards::check_above_zero(U_DECK_IN, "3.1.2-4", "A STEP OF THE LIST", dt, 312);
      break;
    }
    default:
      handoff::input_error("3.2.2", {fio::iwrite("(\" ITYPE = \",I5,\" is not available \")", itype)},
                           322);
  }
  return start;
}

// Cards 3.1.3 / 3.1.5 with their n cards of `per` values.
void value_cards(std::string_view count_id, std::string_view card_id, int per) {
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
  PassState& p = s.pass;

  // 1.0: the input version, no record.
  cards::read_both("1.0", 1, 1, v);
  p.verno = v[0];

  // 1.1: run switches; IDPNOD not 0 means double-precision node coordinates.
  v[2] = v[3] = 0;
  cards::read_both("1.1", 2, 4, v);
  p.idpnod = ival(v[2]);
  write_int_record({ival(v[0]), ival(v[1]), ival(v[2]), ival(v[3])});
  p.keydim.precision.idpnod = p.idpnod;

  cards::title_both();
  cards::title_both();

  // 2.1: analysis card.
  v[4] = v[5] = v[6] = 0;
  cards::read_both("2.1", 4, 7, v);
  p.ianal = ival(v[0]);
  if (p.ianal == -5) p.ianal = 6;
  p.kopt1 = ival(v[1]);
  p.kopt2 = ival(v[2]);
  p.kopt3 = ival(v[3]);
  // The checker tests these switches on "not 0", the pre-processor on "1 or
  // more": a negative one would be read apart by the two.
  refuse_negative("2.1", "KOPT1", p.kopt1, 21);
  refuse_negative("2.1", "KOPT2", p.kopt2, 21);
  if ((p.kopt1 == 0 || p.kopt1 == 1) && (p.kopt2 == 0 || p.kopt2 == 1))
    s.run.koptc = p.kopt1 + 2 * p.kopt2;
  write_int_record({p.ianal, ival(v[1]), ival(v[2]), p.verno < 6.6f ? 0 : p.kopt3, ival(v[4]),
                    ival(v[5]), ival(v[6])});
  p.keydim.precision.kopt3 = p.kopt3;
  p.ianmax = p.ianal;

  // 3.1: solution control.
  v[2] = 0;
  v[3] = 1.0f;
  v[4] = v[5] = v[6] = v[7] = 0;
  v[8] = 1.0f;
  cards::read_both("3.1", 2, 9, v);
  const std::string at31 = cards::user_location(fio::file_name(U_DECK_IN), fio::record_number(U_DECK_IN));
  const int nstep = ival(v[0]);
  const float dt = v[1];
  const bool eigen_only = p.ianal == 6;
  const int nblocks = ival(v[2]), pairs = ival(v[6]), triples = ival(v[7]);
  refuse_negative("3.1", "NBLOCK", nblocks, 31);
  refuse_negative("3.1", "N313", pairs, 31);
  refuse_negative("3.1", "N315", triples, 31);
  write_card31(v);
  if (nstep < 1) cards::check_step_control(at31, nstep, dt, eigen_only, false, 31);
  trace::WDEBUG(3, 1);

  // The step of card 3.1 starts the run unless the table's first block
  // starts at 0.
  bool table_first = false;
  if (nblocks > 0) {
    cards::read_both("3.1.1", 1, 1, v);
    write_int_record({ival(v[0])});
    for (int i = 0; i < nblocks; ++i) {
      const float start = time_step_block();
      if (i == 0) table_first = start == 0.0f;
    }
  }
  cards::check_step_control(at31, nstep, dt, eigen_only, !table_first, 31);
  trace::WDEBUG(4, 1);
  if (pairs > 0) value_cards("3.1.3", "3.1.4.1", 2);
  if (triples > 0) value_cards("3.1.5", "3.1.6.1", 3);

  if (p.ianal > 2) {
    v[5] = v[6] = v[7] = v[8] = 0;
    cards::read_both("3.2", 5, 9, v);
    write_dynamic_record(v);
    cards::check_not_below_zero(U_DECK_IN, "3.2", "BETA", v[1], 32);
    cards::check_not_below_zero(U_DECK_IN, "3.2", "GAMMA", v[2], 32);
  }

  if (p.ianal != 4) {
    cards::read_both("3.3.1", 1, 1, v);
    const int nstage = ival(v[0]);
    write_int_record({nstage});
    p.iswcyc = nstage;
    if (nstage > 0) {
      cards::read_both("3.3.2-1", 2, 2, v);
      const int stage_anal = ival(v[0]);
      p.stage_anal = stage_anal;
      cards::write_checked(U_DECK, 2, "(I5,1X,6(E12.5,1X),I5)", "(I11,1X,6(E12.5,1X),I5)", stage_anal,
                           v[1]);
      if (stage_anal > p.ianal) p.ianmax = stage_anal;
      cards::check_above_zero(U_DECK_IN, "3.3.2-1", "DT", v[1], 3321);
      cards::read_both("3.3.2-2", 9, 9, v);
      write_dynamic_record(v);
      cards::check_not_below_zero(U_DECK_IN, "3.3.2-2", "BETA", v[1], 3322);
      cards::check_not_below_zero(U_DECK_IN, "3.3.2-2", "GAMMA", v[2], 3322);
    }
  }

  // 4.1: node count; then the records of the main copy through card 4.1.
  cards::read_both("4.1", 1, 1, v);
  p.numnp = ival(v[0]);
  write_int_record({p.numnp});
  p.keydim.mesh.numnp = p.numnp;
  p.nrec41 = cards::close_second_copy();
  trace::WDEBUG(5, 1);
}

}  // namespace checker2d
