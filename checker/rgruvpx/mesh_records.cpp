/*
 * Reads the node, continuum, beam and truss records of the mesh file, copies them to the deck and
 * refuses the first record that breaks a rule. The readers share the pass state: the node reader
 * fills the node set in which the element readers look up their nodes, and the kind codes let a
 * truss find its continuum parents. Nodes must therefore be read first and continuum elements
 * before trusses, with the material and section tables already filled. Truss rows are kept in
 * memory and written by a separate call.
 */
#include "checker/rgruvpx/mesh_records.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "checker/rgruvpx/groups.h"
#include "common/cards/cards.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

using cards::ival;

[[noreturn]] void bad_record(const char* card_id, const std::string& detail, int code) {
  refuse(card_id, detail, code, U_TMESH);
}

// A node or element number: 1 to 99,990 under the limits, else 1 to 999,999.
void check_number(const State& s, const char* card_id, const char* name, int n, int code) {
  if (n < 1 || n > s.run.max_number())
    bad_record(card_id, fio::iwrite("(1X,A,' = ',I11,' is outside 1 to ',I0,' ')", name, n, s.run.max_number()),
               code);
}

// A new element number |NEL| of any kind.
int element_number(State& s, const char* card_id, int nel, int code) {
  // The sign is dropped before both checks, so -12 and 12 count as the same element.
  const int e = std::abs(nel);
  // The range is checked before the insert, so the element set holds only numbers from 1 to
  // max_number().
  check_number(s, card_id, "NEL", e, code);
  if (!s.pass.elements.insert(e))
    bad_record(card_id, fio::iwrite("(' NEL = ',I11,' is given twice ')", e), code);
  return e;
}

// An element node: a node read from the mesh file (0 allowed where the
// node is optional).
void element_node(const State& s, const char* card_id, const char* name, int node, bool optional, int code) {
  // Only 0 passes as a left-out node; a negative number still goes to the lookup and is refused.
  if (optional && node == 0) return;
  if (!s.pass.nodes.contains(node))
    bad_record(card_id, fio::iwrite("(1X,A,' = ',I11,' is no node of the mesh file ')", name, node), code);
}

// Each section opens with two records that are not data; without this call every later read would
// be two records early.
void skip_headings() {
  fio::read_record(U_TMESH);
  fio::read_record(U_TMESH);
}

}  // namespace

// The refusal code follows the first character of the card: "4.1" gives 41, groups 5 and 6 give 51
// and 61, anything else 71.
void check_mesh_count(const char* card_id, const char* name, int card_count, int mesh_count) {
  if (card_count != mesh_count)
    refuse(card_id,
           fio::iwrite("(1X,A,' = ',I11,' but the mesh file has ',I11)", name, card_count, mesh_count),
           card_id[0] == '4' ? 41 : card_id[0] == '5' ? 51 : card_id[0] == '6' ? 61 : 71, U_DECK_IN);
}

void node_records(State& s) {
  PassState& p = s.pass;
  if (s.run.limits() && p.numnp > MAX_NODE) {
    trace::WDEBUG(5.01f, 2);
    limit_error(" MAX. NUMBER OF NODES IS LIMITED TO 99990", 100);
  }
  cards::check_not_negative(U_DECK_IN, "4.1", "NUMNP", p.numnp, 41);
  check_mesh_count("4.1", "NUMNP", p.numnp, p.mesh_numnp);

  trace::WDEBUG(6, 1);
  skip_headings();
  cards::CardState& cs = cards::card_state();
  // Set for the node loop only and put back to 0 after it. Within the loop the coordinates are
  // taken from cs.X and cs.Y, not from v.
  cs.mode = 1;
  float v[8] = {};
  for (int n = 0; n < p.numnp; ++n) {
    // The array outlives the record, so these fields are preset each time; otherwise a value of
    // the previous node could stand in for one left out.
    v[4] = v[5] = 1.0f;
    cards::CKNVAR(U_TMESH, "4.2", 6, 8, v);
    std::vector<int> ints(6);
    for (int k = 0; k < 6; ++k) ints[static_cast<std::size_t>(k)] = ival(v[k]);
    // Written before the checks, so a refused record is already in the deck.
    cards::write_checked(U_DECK, 8, "(6(I5,1X),2(E12.5,1X))", "(6(I11,1X),2(E12.5,1X))", ints, cs.X, cs.Y);
    check_number(s, "4.2", "NODE", ints[0], 42);
    if (!p.nodes.insert(ints[0]))
      bad_record("4.2", fio::iwrite("(' NODE = ',I11,' is given twice ')", ints[0]), 42);
    // The mesh tables hold each code in one signed byte.
    int held = 0;
    for (int k = 1; k < 6; ++k) {
      if (ints[static_cast<std::size_t>(k)] < -128 || ints[static_cast<std::size_t>(k)] > 127)
        bad_record("4.2", fio::iwrite("(' NODE = ',I6,' : code ',I11,' is not -128 to 127 ')", ints[0],
                                      ints[static_cast<std::size_t>(k)]),
                   42);
      // Bit k - 1 marks a nonzero code k: codes 1, 0, 0, 1, 1 give 1 + 8 + 16 = 25.
      if (ints[static_cast<std::size_t>(k)] != 0) held |= 1 << (k - 1);
    }
    p.held.set(ints[0], held);
    p.max_node = std::max(p.max_node, ints[0]);
    cards::check_coordinate_range(U_TMESH, "4.2", "XC", cs.X, 42);
    cards::check_coordinate_range(U_TMESH, "4.2", "YC", cs.Y, 42);
  }
  cs.mode = 0;
}

void continuum_records(State& s) {
  PassState& p = s.pass;
  skip_headings();
  float v[12] = {};
  static constexpr const char* kNames[8] = {"I1", "I2", "I3", "I4", "M5", "M6", "M7", "M8"};
  for (int n = 0; n < p.ncont; ++n) {
    cards::CKNVAR(U_TMESH, "5.4", 12, 12, v);
    std::vector<int> ints(10);
    for (int k = 0; k < 10; ++k) ints[static_cast<std::size_t>(k)] = ival(v[k]);
    cards::write_checked(U_DECK, 12, "(1X,I6,1X,9(I5,1X),2(E12.5,1X))", "(1X,I11,1X,9(I11,1X),2(E12.5,1X))", ints,
                         v[10], v[11]);
    const int e = element_number(s, "5.4", ints[0], 54);
    // Three corners always, the fourth for a quadrilateral, mid-side nodes where given.
    for (int k = 0; k < 8; ++k)
      element_node(s, "5.4", kNames[k], ints[static_cast<std::size_t>(k) + 1], k >= 3, 54);
    // A negative DEN makes the element a joint whose bottom face starts at
    // corner -DEN: the joint element knows the corners 1 to 4 (a fraction
    // would be cut to one of them).
    if (v[11] < 0.0f && !(v[11] >= -4.0f && v[11] == static_cast<float>(ival(v[11]))))
      bad_record("5.4", fio::iwrite("(' ELEMENT ',I6,': DEN = ',E12.5,' names no face 1 to 4 ')", e, v[11]),
                 54);
    const int matc = ints[9];
    // The range tests stand first because MATC indexes cont_set directly.
    if (matc < 1 || matc > MAX_SETS || !p.cont_set[static_cast<std::size_t>(matc)])
      bad_record("5.4", fio::iwrite("(' MATC = ',I11,' names no material set of card 5.3.2.1 ')", matc), 54);
    // Kind 4 is a joint (DEN of -3, say) and kind 1 any other continuum element; beams get 2 and
    // trusses 3.
    p.elements.set(e, v[11] < 0.0f ? 4 : 1);
  }
}

void beam_records(State& s) {
  PassState& p = s.pass;
  skip_headings();
  float v[5] = {};
  for (int n = 0; n < p.nbeam; ++n) {
    v[4] = 0;
    cards::CKNVAR(U_TMESH, "6.5", 4, 5, v);
    std::vector<int> ints(5);
    for (int k = 0; k < 5; ++k) ints[static_cast<std::size_t>(k)] = ival(v[k]);
    cards::write_checked(U_DECK, 5, "(1X,I6,1X,9(I5,1X))", "(1X,I11,1X,9(I11,1X))", ints);
    const int e = element_number(s, "6.5", ints[0], 65);
    element_node(s, "6.5", "I", ints[1], false, 65);
    element_node(s, "6.5", "J", ints[2], false, 65);
    element_node(s, "6.5", "NODEK", ints[4], true, 65);
    // The end nodes are collected as a set, so a node shared by two beams is no error here, unlike
    // a repeated element number.
    p.beam_nodes.insert(ints[1]);
    p.beam_nodes.insert(ints[2]);
    if (ints[3] < 1 || ints[3] > p.nsections)
      bad_record("6.5", fio::iwrite("(' MSEC = ',I11,' : sections are 1 to ',I11)", ints[3],
                                    p.nsections),
                 65);
    p.elements.set(e, 2);
  }
}

void truss_records(State& s) {
  PassState& p = s.pass;
  skip_headings();
  float v[7] = {};
  for (int n = 0; n < p.ntruss; ++n) {
    v[4] = 1.0f;
    v[5] = v[6] = 0;
    cards::CKNVAR(U_TMESH, "7.5", 4, 7, v);
    TrussRow r{ival(v[0]), ival(v[1]), ival(v[2]), ival(v[3]), ival(v[4]), ival(v[5]), ival(v[6]), 0};
    const int e = element_number(s, "7.5", r.nel, 75);
    // A negative end node marks a spring truss, whose free end is generated.
    if (r.i >= 0) element_node(s, "7.5", "I", r.i, false, 75);
    // Zero is not negative, so it is looked up and refused like any unknown node.
    if (r.j >= 0) element_node(s, "7.5", "J", r.j, false, 75);
    bool named = false;
    // MATT is matched against the material numbers and is not a position in the table: 7 is valid
    // if one material is numbered 7.
    for (const TrussMaterial& m : p.truss_materials) named = named || m.matno == r.matt;
    if (!named)
      bad_record("7.5", fio::iwrite("(' MATT = ',I11,' names no truss material of card 7.4.1 ')", r.matt), 75);
    // A parent of 0 means none. Any other must already be in the element set with kind 1 or 4, so
    // a beam or another truss is refused.
    for (const int parent : {r.nelpi, r.nelpj})
      if (parent != 0 && (parent < 0 || !p.elements.contains(parent) || (p.kind(parent) != 1 && p.kind(parent) != 4)))
        bad_record("7.5", fio::iwrite("(' NELPI/NELPJ = ',I11,' is no continuum element ')", parent), 75);
    p.elements.set(e, 3);
    p.trusses.push_back(r);
  }
}

// Writes the rows as they stand at the time of the call, in table order, with the element number's
// sign as read.
void write_truss_records(const State& s) {
  for (const TrussRow& r : s.pass.trusses)
    cards::write_checked(U_DECK, 7, "(1X,I6,1X,9(I5,1X))", "(1X,I11,1X,9(I11,1X))",
                         std::vector<int>{r.nel, r.i, r.j, r.matt, r.nodek, r.nelpi, r.nelpj});
}

}  // namespace checkerpx
