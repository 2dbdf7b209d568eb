// Card group 4 after card 4.1: the node limit, card 4.2, the node cards of
// the mesh file with the fluid-code tables, the boundary-code records (from
// the main file or ..\NewBcode.dat) and cards 4.5.x.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruv2d/groups.h"
#include "checker/rgruv2d/run_flow.h"
#include "common/cards/cards.h"
#include "common/cards/checker_run.h"
#include "common/cards/deck_record.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using cards::ival;

void check_node_number(int node, const char* card_id, int code) {
  if (node == 0 || std::abs(node) > MAX_NODE)
    handoff::input_error(card_id, {fio::iwrite("(\" NODE = \",I11,\" is outside 1 to 99990 \")", node)},
                         code);
}

// Node card 4.3: N, ISX ISY IFX IFY IRZ, IEX IEY (1 when left out), X Y in
// the precision of the coordinate mode. Fields that would touch or overflow
// in the record's fixed layout get wide integer fields instead.
void node_card(State& s, float* v) {
  v[6] = v[7] = 1.0f;
  cards::CKNVAR(U_TMESH, "4.3", 8, 10, v);
  const cards::CardState& cs = cards::card_state();
  s.pass.node_values = cs.last_count;
  std::array<int, 8> ints;
  for (int i = 0; i < 8; ++i) ints[i] = ival(v[i]);
  if (s.pass.idpnod != 0)
    cards::write_checked(U_DECK, 10, "(1X,I6,7I3,1X,2(E22.15,1X))", "(1X,I6,7(1X,I11),1X,2(E22.15,1X))",
                         ints, cs.DX, cs.DY);
  else
    cards::write_checked(U_DECK, 10, "(8(I5,1X),2(E14.7,1X))", "(8(I11,1X),2(E14.7,1X))", ints, cs.X,
                         cs.Y);

  // |N| indexes the per-node tables, whose entries hold one byte.
  check_node_number(ints[0], "4.3", 43);
  static constexpr const char* kFluid[2] = {"(\" IFX = \",I11,\" does not fit -128 to 127 \")",
                                            "(\" IFY = \",I11,\" does not fit -128 to 127 \")"};
  for (int k = 0; k < 2; ++k)
    if (ints[3 + k] < -128 || ints[3 + k] > 127) handoff::input_error("4.3", {fio::iwrite(kFluid[k], ints[3 + k])}, 43);
  const int n = std::abs(ints[0]);
  s.pass.ndifx[n] = static_cast<std::int8_t>(ints[3]);
  s.pass.ndify[n] = static_cast<std::int8_t>(ints[4]);
  // The pre-processor scales the coordinates by card 4.2 value 1.
  const double x = s.pass.idpnod != 0 ? cs.DX : cs.X, y = s.pass.idpnod != 0 ? cs.DY : cs.Y;
  cards::check_coordinate_range(U_TMESH, "4.3", "X", x * s.pass.cscale, 43);
  cards::check_coordinate_range(U_TMESH, "4.3", "Y", y * s.pass.cscale, 43);
  for (int k = 0; k < 7; ++k)
    s.pass.node_codes[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = ints[static_cast<std::size_t>(1 + k)];
  s.pass.node_given[static_cast<std::size_t>(n)] = true;
}

// Boundary-code records: N and the codes, with IEX and IEY only when the
// node cards carry them (else written as 1); a code that differs from the
// node card's frees the freedom at the change step (noted for the forces).
void boundary_records(State& s, int src, int nbc) {
  const int given = s.pass.node_values == 10 ? 8 : 6;
  float v[8];
  for (int i = 0; i < nbc; ++i) {
    fio::lread(src, fio::arr(v, static_cast<std::size_t>(given)));
    std::vector<int> rec(8, 1);
    for (int k = 0; k < given; ++k) rec[k] = ival(v[k]);
    write_int_record(rec);
    check_node_number(rec[0], "4.4.2", 442);
    const auto n = static_cast<std::size_t>(std::abs(rec[0]));
    for (int k = 0; k < 7; ++k)
      if (rec[static_cast<std::size_t>(1 + k)] != s.pass.node_codes[n][static_cast<std::size_t>(k)])
        s.pass.freed_later.emplace_back(static_cast<int>(n), k);
  }
}

}  // namespace

void node_cards(State& s) {
  PassState& p = s.pass;
  if (p.numnp > MAX_NODE) {
    trace::WDEBUG(5.01f, 2);
    handoff::input_error_noloc({fio::liwrite(" Max. number of nodes is limited to 99990")}, 100);
  }
  // A negative count would reach KEYDIM.TMP and size the pre-processor's tables.
  cards::check_not_negative(0, "4.1", "NUMNP", p.numnp, 41);

  float v[10] = {};
  cards::CKNVAR(U_DECK_IN, "4.2", 2, 2, v);
  fio::fwrite(U_DECK, "(10(E12.5,1X))", v[0], v[1]);
  p.cscale = v[0] == 0.0f ? 1.0f : v[0];
  // PATM, the reference pressure of the stress-dependent laws: 0 stands for
  // the default, below 0 it has no meaning.
  cards::check_not_below_zero(U_DECK_IN, "4.2", "PATM", v[1], 42);

  // The two records between the mesh counts and the node cards.
  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
  cards::card_state().mode = p.idpnod != 0 ? 2 : 1;
  trace::WDEBUG(6, 1);
  for (int i = 0; i < p.numnp; ++i) node_card(s, v);
  cards::card_state().mode = 0;
  trace::WDEBUG(7, 1);

  if (p.verno < 5.0f) {
    write_int_record({0, 0});
    write_int_record({0});
    p.n452 = 0;
    p.keydim.sides.n452 = 0;
    return;
  }

  v[2] = 0;
  cards::CKNVAR(U_DECK_IN, "4.4.1", 2, 3, v);
  p.nbcrec = ival(v[0]);
  p.ibcfil = ival(v[2]);
  int src = U_DECK_IN;
  if (p.nbcrec > 0 && p.ibcfil == 1) {
    p.nbcrec = cards::open_new_bcode_file(U_NEWBC, U_NEWBC_COPY);  // the file's count decides how many follow
    src = U_NEWBC_COPY;
  }
  // The record carries the number of boundary-code records that follow it,
  // which the pre-processor reads.
  write_int_record({p.nbcrec, ival(v[1]), p.ibcfil});
  boundary_records(s, src, p.nbcrec);
  if (src == U_NEWBC_COPY) fio::close(U_NEWBC_COPY, true);
  trace::WDEBUG(8, 1);

  cards::CKNVAR(U_DECK_IN, "4.5.1", 1, 1, v);
  p.n452 = ival(v[0]);
  cards::check_not_negative(0, "4.5.1", "N452", p.n452, 451);
  write_int_record({p.n452});
  p.keydim.sides.n452 = p.n452;
  for (int i = 0; i < p.n452; ++i) {
    cards::CKNVAR(U_DECK_IN, "4.5.2", 2, 2, v);
    write_int_record({ival(v[0]), ival(v[1])});
    p.tied_nodes.push_back(ival(v[0]));
  }
}

}  // namespace checker2d
