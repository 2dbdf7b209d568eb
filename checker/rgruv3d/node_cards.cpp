// Card group 4 after card 4.1: the node limit, card 4.2, the node cards of
// the mesh file with the fluid-code tables, the boundary-code records (from
// the main file or ..\NewBcode.dat) and cards 4.5.x.
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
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

constexpr const char* CODE_NAMES[12] = {"ISX", "ISY", "ISZ", "IFX", "IFY", "IFZ", "IRX", "IRY", "IRZ", "IEX", "IEY", "IEZ"};

// A boundary code is 0 (free) or 1 (fixed): the pre-processor and the solver
// know no other (a node whose codes add up to 12 is taken as fully fixed).
void check_codes(const int* codes, int n, int unit, const char* card_id, int stop) {
  for (int k = 0; k < n; ++k)
    if (codes[k] != 0 && codes[k] != 1)
      cards::refuse_value(unit, card_id,
                          fio::iwrite("(1X,A,' = ',I11,' must be 0 (free) or 1 (fixed) ')", CODE_NAMES[k], codes[k]),
                          stop);
}

// Node card 4.3: NODE, twelve codes, X Y Z (the coordinates of the mode the
// card routines were set to). Fields that would touch or overflow in the
// record's fixed layout get wide integer fields instead (write_checked).
void node_card(State& s, float* v) {
  v[10] = v[11] = v[12] = 1.0f;  // IEX IEY IEZ when the card leaves them out
  cards::CKNVAR(U_TMESH, "4.3", 13, 16, v);
  std::vector<int> ints(13);
  for (int i = 0; i < 13; ++i) ints[i] = ival(v[i]);
  const cards::CardState& cs = cards::card_state();
  if (s.pass.dpsw == 0)
    cards::write_checked(U_DECK, 16, "(13(I5,1X),3(E14.7,1X))", "(13(I11,1X),3(E14.7,1X))", ints, cs.X, cs.Y, cs.Z);
  else
    cards::write_checked(U_DECK, 16, "(1X,I6,12I3,1X,3(E22.15,1X))", "(1X,I6,12(1X,I11),1X,3(E22.15,1X))", ints,
                  cs.DX, cs.DY, cs.DZ);

  const int node = ints[0];
  if (node == 0 || std::abs(node) > MAX_NODE)
    handoff::input_error("4.3", {fio::iwrite("(\" NODE = \",I11,\" is outside 1 to 99990 \")", node)},
                         43);
  static constexpr const char* kFluid[3] = {"(\" IFX = \",I11,\" does not fit -128 to 127 \")",
                                            "(\" IFY = \",I11,\" does not fit -128 to 127 \")",
                                            "(\" IFZ = \",I11,\" does not fit -128 to 127 \")"};
  for (int k = 0; k < 3; ++k)
    if (ints[4 + k] < -128 || ints[4 + k] > 127)
      handoff::input_error("4.3", {fio::iwrite(kFluid[k], ints[4 + k])}, 43);
  check_codes(&ints[1], 12, U_TMESH, "4.3", 43);
  const int n = std::abs(node);
  for (int k = 0; k < 12; ++k) s.pass.node_codes[n][k] = static_cast<std::int8_t>(ints[1 + k]);
  s.pass.node_xyz[n] = s.pass.dpsw == 0 ? std::array<double, 3>{cs.X, cs.Y, cs.Z} : std::array<double, 3>{cs.DX, cs.DY, cs.DZ};
  for (int k = 0; k < 3; ++k)
    cards::check_coordinate_range(U_TMESH, "4.3", k == 0 ? "X" : k == 1 ? "Y" : "Z", s.pass.node_xyz[n][k], 43);
  s.pass.node_given[n] = true;
  s.pass.ifxn[n] = static_cast<std::int8_t>(ints[4]);
  s.pass.ifyn[n] = static_cast<std::int8_t>(ints[5]);
  s.pass.ifzn[n] = static_cast<std::int8_t>(ints[6]);
}

// Boundary-code records: NODE ISX..IRZ from `src`, written with IEX IEY IEZ 1;
// the degrees of freedom they free (a fixed code of the node card given as
// 0) are noted for the load checks.
void boundary_records(State& s, int src, int nbc) {
  float v[10];
  for (int i = 0; i < nbc; ++i) {
    fio::lread(src, fio::arr(v, 10));
    std::vector<int> rec(13, 1);
    for (int k = 0; k < 10; ++k) rec[k] = ival(v[k]);
    write_int_record(rec);
    if (rec[0] == 0 || std::abs(rec[0]) > MAX_NODE)
      handoff::input_error(
          "4.4.2", {fio::iwrite("(\" NODE = \",I11,\" is outside 1 to 99990 \")", rec[0])}, 442);
    check_codes(&rec[1], 9, src, "4.4.2", 442);
    const int n = std::abs(rec[0]);
    for (int k = 0; k < 9; ++k)
      if (rec[1 + k] == 0 && s.pass.node_codes[n][k] != 0) s.pass.freed_later.emplace_back(n, k);
  }
}

}  // namespace

void node_cards(State& s) {
  if (s.pass.numnp > MAX_NODE) {
    trace::WDEBUG(5.01f, 2);
    handoff::input_error_noloc({fio::liwrite(" Max. number of nodes is limited to 99990")}, 100);
  }
  // A negative count would reach KEYDIM.TMP and size the pre-processor's tables.
  cards::check_not_negative(0, "4.1", "NUMNP", s.pass.numnp, 41);
  // The node records are read from the mesh file by the count of card 4.1:
  // with another count in the mesh file's head one of the two is wrong.
  if (s.pass.mesh_numnp > 0 && s.pass.numnp != s.pass.mesh_numnp)
    handoff::input_error("4.1",
                         {fio::iwrite("(' NUMNP = ',I11,' of the mesh file differs from NUMNP = ',I11,' of card 4.1 ')",
                                      s.pass.mesh_numnp, s.pass.numnp)},
                         41);

  float v[16] = {};
  cards::CKNVAR(U_DECK_IN, "4.2", 2, 2, v);
  fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0], v[1]);

  // The two records after the mesh counts (the node block's label lines).
  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  trace::WDEBUG(6, 1);

  cards::card_state().mode = s.pass.dpsw != 0 ? 2 : 1;
  for (int i = 0; i < s.pass.numnp; ++i) node_card(s, v);
  cards::card_state().mode = 0;
  trace::WDEBUG(7, 1);

  if (s.pass.ver < 5.0f) {
    write_int_record({0, 0});
    write_int_record({0});
    s.pass.n452 = 0;
    s.pass.keydim.sides.npair = 0;
    return;
  }

  v[2] = 0;
  cards::CKNVAR(U_DECK_IN, "4.4.1", 2, 3, v);
  int nbc = ival(v[0]);
  const int from_file = ival(v[2]);
  int src = U_DECK_IN;
  if (nbc > 0 && from_file == 1) {
    nbc = cards::open_new_bcode_file(U_NEWBC, U_NEWBC_COPY);  // the file's count replaces the card's
    src = U_NEWBC_COPY;
  }
  // The record carries the number of boundary-code records that follow it.
  write_int_record({nbc, ival(v[1]), from_file});
  boundary_records(s, src, nbc);
  if (src == U_NEWBC_COPY) fio::close(U_NEWBC_COPY, true);

  trace::WDEBUG(8, 1);
  cards::CKNVAR(U_DECK_IN, "4.5.1", 1, 1, v);
  s.pass.n452 = ival(v[0]);
  write_int_record({s.pass.n452});
  s.pass.keydim.sides.npair = s.pass.n452;
  for (int i = 0; i < s.pass.n452; ++i) {
    cards::CKNVAR(U_DECK_IN, "4.5.2", 2, 2, v);
    write_int_record({ival(v[0]), ival(v[1])});
  }
}

}  // namespace checker3d
