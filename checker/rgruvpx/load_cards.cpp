// Card group 10: concentrated loads with their load coefficients, and the
// element, node and step output lists (OUTLST) that the post-file requests
// are checked against.
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/cards/list_reader.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;

int count_card(const char* id) {
  float v[1] = {0};
  cards::CKNVAR(U_DECK_IN, id, 1, 1, v);
  const int n = ival(v[0]);
  write_ints({n});
  return n;
}

// One output list: its length card and the numbers, read across lines.
std::vector<int> output_list(const char* count_id, const char* name, int& n) {
  n = count_card(count_id);
  const int code = card_code(count_id);
  cards::check_not_negative(U_DECK_IN, count_id, name, n, code);
  if (n > MAX_OUTPUT)
    refuse(count_id, fio::iwrite("(1X,A,' = ',I11,' : Maximum ',A,' is limited to 500 ')", name, n, name), code,
           U_DECK_IN);
  std::vector<int> list;
  if (n == 0) return list;
  for (const float x : cards::read_value_list(U_DECK_IN, U_DECK_IN, n, count_id, name, code)) list.push_back(ival(x));
  write_ints(list);
  return list;
}

// A concentrated force acts on a freedom of its node: one of the mesh
// file's nodes (or, with mid-side nodes generated, IQUAD 1, one above
// them), a direction 1 to 5, and for the rotation (3) and slip directions
// (4, 5) a free code of a node that has them: the rotation at a beam's end,
// the slips at an end of a slip truss (a truss material with MS not 0).
// Elsewhere the freedom has no stiffness and the load would be lost
// without a word.
void check_force(const State& s, const NumberSet& slip_nodes, int node, int idof) {
  const PassState& p = s.pass;
  const bool generated = p.iquad == 1 && node > p.max_node;
  const bool given = generated || p.nodes.contains(node);
  bool held = false;
  if (given && idof >= 3 && idof <= 5) {
    bool has = !generated && (p.held.value(node) & (1 << (idof - 1))) == 0;
    if (idof == 3) {
      has = has && p.beam_nodes.contains(node);
    } else {
      has = has && slip_nodes.contains(node);
    }
    held = !has;
  }
  cards::check_force_freedom(U_DECK_IN, "10.2", node, idof, 5, given, held, 102);
}

// The end nodes of the slip trusses.
NumberSet slip_nodes(const PassState& p) {
  NumberSet nodes;
  for (const TrussRow& t : p.trusses)
    for (const TrussMaterial& m : p.truss_materials)
      if (m.matno == t.matt && m.ms != 0) {
        for (const int n : {t.i, t.j})
          if (n >= 1) nodes.insert(n);
        break;
      }
  return nodes;
}

}  // namespace

void load_cards(State& s) {
  PassState& p = s.pass;
  records::KeyDimPX::Loads& k = p.keydim.loads;
  float v[4] = {};

  trace::WDEBUG(19, 1);
  k.nload = count_card("10.1");
  cards::check_not_negative(U_DECK_IN, "10.1", "NLOAD", k.nload, 101);
  k.numlh = k.numsp = 0;
  if (k.nload != 0) {
    std::vector<int> lhno;
    const NumberSet slips = slip_nodes(p);
    for (int i = 0; i < k.nload; ++i) {
      cards::CKNVAR(U_DECK_IN, "10.2", 4, 4, v);
      cards::write_checked(U_DECK, 4, "(3(I5,1X),E12.5)", "(3(I11,1X),E12.5)", ival(v[0]), ival(v[1]), ival(v[2]),
                           v[3]);
      lhno.push_back(ival(v[2]));
      check_force(s, slips, ival(v[0]), ival(v[1]));
    }
    cards::CKNVAR(U_DECK_IN, "10.3", 2, 2, v);
    k.numlh = ival(v[0]);
    k.numsp = ival(v[1]);
    write_ints({k.numlh, k.numsp});
    if (k.numlh < 1) refuse("10.3", fio::liwrite(" NUMLH is less than 1 "), 103);
    if (k.numsp < 1) refuse("10.3", fio::liwrite(" NUMSP is less than 1 "), 103);
    // A row of card 10.4 is the step and one coefficient per history in
    // the card value array.
    if (k.numlh + 1 > MAX_VALUES)
      refuse("10.3", fio::iwrite("(' NUMLH = ',I11,' : rows 10.4 hold at most 5000 values ')", k.numlh),
             103, U_DECK_IN);
    // Each load names one of the histories of card 10.4.
    for (const int h : lhno)
      if (h < 1 || h > k.numlh)
        refuse("10.2", fio::iwrite("(' LHNO = ',I11,' is outside 1 to NUMLH = ',I11)", h, k.numlh), 102);
    // The coefficients are interpolated between the rows' steps, which must
    // rise from row to row.
    float before = 0;
    for (int r = 0; r < k.numsp; ++r) {
      const std::vector<float> row = cards::read_value_list(U_DECK_IN, U_DECK_IN, k.numlh + 1, "10.4", "NUMLH", 104);
      write_reals(row);
      if (r > 0) cards::check_time_above(U_DECK_IN, "10.4", "STEP", row[0], before, r + 1, 104);
      before = row[0];
    }
  }

  records::KeyDimPX::Output& o = p.keydim.output;
  trace::WDEBUG(20, 1);
  p.outlst.elements = output_list("10.5.1", "NHPEL", o.nhpel);
  trace::WDEBUG(21, 1);
  p.outlst.nodes = output_list("10.6.1", "NHPMT", o.nhpmt);
  p.outlst.steps = output_list("10.7.1", "NTIME", o.ntime);
  // The results are printed at the listed load steps: a step the run does
  // not have would print nothing.
  for (const int step : p.outlst.steps)
    if (step < 1 || step > p.nstep)
      refuse("10.7.1", fio::iwrite("(' OUTPUT STEP ',I11,' is met by no step of 1 to ',I0,' ')", step, p.nstep), 107,
             U_DECK_IN);
  trace::WDEBUG(22, 1);
}

}  // namespace checkerpx
