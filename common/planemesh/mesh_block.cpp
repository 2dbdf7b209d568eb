/*
 * Loads the comment-free mesh copy into the EmbGeo tables and adds the fixed node of a spring
 * truss to them. READ_MESH has to run first: it sets numnp and zeroes nodeb_add, whose sum numbers
 * the generated nodes, and it fills the coordinates SPRINGCOORDINATE starts from. Node and element
 * numbers are checked against the limits before they index a table, and refusals go out through
 * the handoff input-error calls. The overloads without a Limits argument apply the fixed limits.
 */
#include "common/planemesh/mesh_block.h"

#include <algorithm>
#include <cstdlib>

#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "runtime/fio/fio.h"

namespace planemesh {

namespace {

using cards::ival;

// Clamping comes before the cast so that a nonzero code stays nonzero: 256 becomes 127, where a
// bare cast to 8 bits would give 0.
std::int8_t code_byte(int v) { return static_cast<std::int8_t>(std::clamp(v, -128, 127)); }

}  // namespace

// Declared noreturn, so callers go on as if a failed check never comes back; handoff::input_error
// must therefore not return.
void generation_error(const std::string& detail, const ErrorSite& site) {
  handoff::input_error(site.card_id, {detail}, site.code);
}

void check_generator_node(int node, const Limits& lim, const ErrorSite& site) {
  if (node < 1 || node > lim.node)
    generation_error(fio::iwrite("(\" NODE = \",I11,\" is outside 1 to \",I0,\" \")", node, lim.node), site);
}
void check_generator_node(int node, const ErrorSite& site) { check_generator_node(node, FIXED_LIMITS, site); }

void check_node_limit(int node, const Limits& lim) {
  if (node > lim.node)
    handoff::input_error_noloc(
        {fio::liwrite(fio::iwrite("(A,I0)", " Max. number of nodes is limited to ", lim.node))}, 100);
}
void check_node_limit(int node) { check_node_limit(node, FIXED_LIMITS); }

void check_element_number(int nel, const Limits& lim, const char* card_id, int code) {
  // Negative numbers down to -lim.elem pass, and READ_MESH indexes with their magnitude. Comparing
  // with -lim.elem instead of taking std::abs first also refuses the lowest int, whose magnitude
  // does not fit an int.
  if (nel == 0 || nel < -lim.elem || nel > lim.elem)
    handoff::input_error(card_id,
                         {fio::iwrite("(\" NEL = \",I11,\" is outside 1 to \",I0,\" \")", nel, lim.elem)}, code);
}
void check_element_number(int nel, const char* card_id, int code) {
  check_element_number(nel, FIXED_LIMITS, card_id, code);
}

void check_node_number(int node, const Limits& lim, const char* card_id, int code) {
  if (node == 0 || node < -lim.node || node > lim.node)
    handoff::input_error(
        card_id, {fio::iwrite("(\" NODE = \",I11,\" is outside 1 to \",I0,\" \")", node, lim.node)}, code);
}
void check_node_number(int node, const char* card_id, int code) {
  check_node_number(node, FIXED_LIMITS, card_id, code);
}

void READ_MESH(int unit, const MeshForm& form, bool double_nodes, EmbGeo& g) {
  fio::rewind(unit);
  g.xyz.clear();
  g.codes.clear();
  g.elem.clear();
  g.present.clear();
  g.maxel = 0;
  g.nodeb_add = 0;
  g.ncodes = form.ncodes;

  fio::read_record(unit);
  fio::read_record(unit);
  int numnp = 0, ncont = 0;
  fio::lread(unit, numnp, ncont);  // the rest of the count line is not used
  g.numnp = numnp;
  fio::read_record(unit);
  fio::read_record(unit);

  cards::CardState& cs = cards::card_state();
  cs.mode = double_nodes ? 2 : 1;
  const int saved_ncoord = cs.ncoord;
  cs.ncoord = form.ncoord;
  // The 2D form gives 1 + 7 + 2 = 10 values, with 8 passed as the lower count because two codes
  // may be left out. The 3D form gives 1 + 12 + 3 = 16, exactly the size of v.
  const int nmax = 1 + form.ncodes + form.ncoord;
  for (int k = 0; k < numnp; ++k) {
    float v[1 + MAX_CODES + 3] = {};
    for (int c = form.ncodes - form.npreset; c < form.ncodes; ++c) v[c + 1] = 1.0f;
    cards::CKNVAR(unit, form.node_card, nmax - form.npreset, nmax, v);
    const int node = ival(v[0]);
    check_node_number(node, g.limits, form.node_card, form.node_code);
    // A negative node number is stored under its magnitude: -12 fills entry 12.
    const int n = std::abs(node);
    g.xyz[n] = cs.mode == 2 ? Vec3{static_cast<float>(cs.DX), static_cast<float>(cs.DY),
                                   form.ncoord == 3 ? static_cast<float>(cs.DZ) : 0.0f}
                            : Vec3{cs.X, cs.Y, form.ncoord == 3 ? cs.Z : 0.0f};
    for (int c = 0; c < form.ncodes; ++c) g.codes[n][c] = code_byte(ival(v[c + 1]));
  }
  // The card state is shared with other card reads, so the settings of this form must not outlive
  // the node loop.
  cs.mode = 0;
  cs.ncoord = saved_ncoord;

  // Continuum element records: NEL, words 1 to 8 and the material; the rest
  // of each record is not used. The values are read as the card reader
  // reads them (reals truncated toward zero).
  if (ncont != 0) {
    fio::read_record(unit);
    fio::read_record(unit);
    for (int k = 0; k < ncont; ++k) {
      // Single precision holds whole numbers exactly up to 16,777,216, so node and element numbers
      // up to 999,999 pass through v unchanged.
      float v[10] = {};
      fio::lread(unit, fio::arr(v, 10));
      const int nel = ival(v[0]);
      check_element_number(nel, g.limits, form.elem_card, form.elem_code);
      auto& el = g.elem[std::abs(nel)];
      for (int s = 0; s < 9; ++s) el[s] = ival(v[s + 1]);
      // Positive words index the node tables.
      for (int s = 0; s < 8; ++s)
        if (el[s] > g.limits.node) check_node_number(el[s], g.limits, form.elem_card, form.elem_code);
      // An element with a negative number keeps its words in the table but is not flagged as
      // present and does not raise maxel.
      if (nel > 0) g.present[nel] = 1;
      if (nel > g.maxel) g.maxel = nel;
    }
  }
  fio::rewind(unit);
}

void SPRINGCOORDINATE(EmbGeo& g, TrussRow& r, int ncoord, const cards::SpringLengths& sprlen,
                      std::array<int, cards::MAX_SPRING_MATNO + 1>& sprflg, const ErrorSite& site) {
  // The axis and the base node need one negative and one positive end.
  if (!((r.i > 0 && r.j < 0) || (r.i < 0 && r.j > 0)))
    generation_error(fio::iwrite("(\" NEL = \",I6,\" spring needs one end node above 0 \")", r.nel),
                     site);
  if (r.matt > cards::MAX_SPRING_MATNO)
    generation_error(fio::iwrite("(\" MATT = \",I11,\" of a spring is above 1000 \")", r.matt), site);
  // Any other axis would put the new node on the base node: a truss of zero length.
  const long long named_axis = r.j < 0 ? -static_cast<long long>(r.j) : -static_cast<long long>(r.i);
  // named_axis has 64 bits because negating the lowest int would overflow an int.
  if (named_axis < 1 || named_axis > ncoord) {
    const char* fmt = ncoord == 3 ? "(\" NEL = \",I6,\" spring axis \",I11,\" is not 1, 2 or 3 \")"
                                  : "(\" NEL = \",I6,\" spring axis \",I11,\" is not 1 or 2 \")";
    generation_error(fio::iwrite(fmt, r.nel,
                                 static_cast<int>(named_axis > 2147483647LL ? 2147483647LL : named_axis)),
                     site);
  }
  const int base = r.i > 0 ? r.i : r.j;
  check_generator_node(base, g.limits, site);
  // Tested on the number about to be given out, before nodeb_add and the tables change.
  check_node_limit(g.newest_node() + 1, g.limits);

  ++g.nodeb_add;
  const int n = g.newest_node();
  float sl = 1.0f;
  if (r.matt >= 1) {
    sl = sprlen[r.matt];
    sprflg[r.matt] = r.matt;
  }
  if (r.j < 0) {
    r.j = n;
  } else {
    r.i = n;
    sl = -sl;  // the truss runs from the new node to the base node
  }

  Vec3 p = g.xyz[base];
  // With the base node at x = 5, axis 1 and length 2, the new node lies at x = 7 when it replaces
  // end J and at x = 3 when it replaces end I.
  p[named_axis - 1] += sl;
  g.xyz[n] = p;
  g.codes[n].fill(1);
}

}  // namespace planemesh
