#include "checker/rgruvpx/generation.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "checker/rgruvpx/checks.h"
#include "common/cards/spring_lengths.h"
#include "common/planemesh/mesh_block.h"
#include "common/planemesh/plane_geometry.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checkerpx {

namespace {

// The PX mesh file's node records: two coordinates, five codes of which the
// last two may be left out.
constexpr planemesh::MeshForm FORM_PX{2, 5, 2, "4.2", 42, "5.4", 54};
constexpr planemesh::ErrorSite SITE{"7.5", 75};
// Parent lists of the PX checker have no bound (the 2D checker refuses an
// eleventh parent).
constexpr int kAnyParents = 0;

planemesh::EmbGeo& mesh_block() {
  static planemesh::EmbGeo g;
  return g;
}

bool asks_generation(const PassState& p) {
  for (const TrussRow& r : p.trusses)
    if (r.i < 0 || r.j < 0) return true;
  return p.embedded;
}

// The material type ME of truss material number MATT (the card 7.4.1 whose
// MATNO it is; the truss records name no other).
int material_type(const PassState& p, int matt) {
  for (const TrussMaterial& m : p.truss_materials)
    if (m.matno == matt) return m.me;
  return 0;
}

// Generated nodes FIRST.. of the block must not take a number of the mesh file.
void check_new_nodes(const PassState& p, const planemesh::EmbGeo& g, int first, int nel) {
  for (int n = first; n <= g.newest_node(); ++n)
    if (p.nodes.contains(n))
      refuse("7.5", fio::iwrite("(' NEL = ',I6,' : new node ',I11,' is a node of the mesh file ')", nel, n), 75);
}

// The parents of a node (a MODE 0 search); the list grows with them.
struct Parents {
  std::vector<int> list;
  int count = 0;
  bool contains(int e) const { return std::find(list.begin(), list.end(), e) != list.end(); }
};
Parents parents_of(const PassState& p, const planemesh::EmbGeo& g, int node) {
  planemesh::check_generator_node(node, g.limits, SITE);
  Parents r;
  float x = 0, y = 0;
  if (!planemesh::PARENT_ELEMENT(g, p.matp, 0, x, y, node, kAnyParents, r.list))
    refuse("7.5", fio::iwrite("(' NODE = ',I6,' lies in more parent elements than a list holds ')", node), 75);
  r.count = static_cast<int>(r.list.size());
  return r;
}

void spring_trusses(State& s, planemesh::EmbGeo& g) {
  PassState& p = s.pass;
  trace::WDEBUG(14.05f, 2);
  p.springs = 0;
  for (int n = 0; n < p.ntruss; ++n) {
    TrussRow& r = p.trusses[static_cast<std::size_t>(n)];
    if (r.i >= 0 && r.j >= 0) continue;
    ++p.springs;
    if (p.springs == 1) cards::READSPRINGLENGTH(s.run.spring_length, 75);
    const int first = g.newest_node() + 1;
    planemesh::SPRINGCOORDINATE(g, r, 2, s.run.spring_length, s.run.spring_mark, SITE);
    check_new_nodes(p, g, first, r.nel);
  }
  trace::WDEBUG(14.06f, 2);
}

void embedded_trusses(State& s, planemesh::EmbGeo& g) {
  PassState& p = s.pass;
  trace::WDEBUG(14.07f, 2);
  planemesh::TrussTable t;
  t.rows = std::move(p.trusses);
  t.ntruss = p.ntruss;
  t.nemb = 0;
  // Generated trusses are numbered on from the last read truss; a number of
  // any element read is taken.
  p.elements.each([&](int e) { t.in_use[static_cast<std::size_t>(e)] = 1; });
  for (int it = 1; it <= p.ntruss; ++it) {
    const TrussRow r = t.row(it);
    const int me = material_type(p, r.matt);
    if (me == 0) {
      t.row(it).nelpi = t.row(it).nelpj = 0;
    } else if (me == 1 || me < 0) {
      const int ndiv = me < 0 ? -me : 0;
      const Parents pi = parents_of(p, g, r.i), pj = parents_of(p, g, r.j);
      const int first = g.newest_node() + 1;
      if (pi.count == 0 && pj.count == 0) {
        t.row(it).nelpi = t.row(it).nelpj = 0;
      } else if (pj.count == 0) {
        t.row(it).nelpi = pi.list[0];
        t.row(it).nelpj = 0;
        planemesh::CROSS_ELEMENT(g, t, p.matp, r.i, r.j, it, -1, ndiv, SITE, kAnyParents);
      } else if (pi.count == 0) {
        t.row(it).nelpi = 0;
        t.row(it).nelpj = pj.list[0];
        planemesh::CROSS_ELEMENT(g, t, p.matp, r.i, r.j, it, 1, ndiv, SITE, kAnyParents);
      } else {
        // An element holding both ends (the last of I's list that J's
        // holds too) takes the whole truss.
        int common = 0;
        for (int k = 0; k < pi.count; ++k)
          if (pj.contains(pi.list[static_cast<std::size_t>(k)])) common = pi.list[static_cast<std::size_t>(k)];
        if (common != 0) {
          t.row(it).nelpi = t.row(it).nelpj = common;
        } else {
          t.row(it).nelpi = pi.list[0];
          t.row(it).nelpj = pj.list[0];
          planemesh::CROSS_ELEMENT(g, t, p.matp, r.i, r.j, it, 0, ndiv, SITE, kAnyParents);
        }
      }
      check_new_nodes(p, g, first, r.nel);
    } else if (me == 2) {
      t.row(it).nelpi = planemesh::node_parent(g, p.matp, r.i, SITE, kAnyParents);
      t.row(it).nelpj = planemesh::node_parent(g, p.matp, r.j, SITE, kAnyParents);
    }
  }
  p.ngen = t.nemb;
  p.trusses = std::move(t.rows);
  trace::WDEBUG(14.08f, 2);
}

void write_tt702(const State& s, const planemesh::EmbGeo& g) {
  const PassState& p = s.pass;
  trace::WDEBUG(14.11f, 2);
  fio::close(U_TT702);
  fio::open(U_TT702, "TT702.TMP", fio::Status::Replace);
  fio::fwrite(U_TT702,
              "('* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS',/,'*  NODE IDX IDY IDT IEX IEY',"
              "'      XC            YC')");
  for (int n = p.numnp + 1; n <= g.newest_node(); ++n) {
    const auto& c = g.codes[static_cast<std::size_t>(n)];
    // A negative XC would run into the last code, a code of -128 fill its
    // field: such a record takes separated, wider fields.
    cards::write_checked(U_TT702, 8, "(1X,I6,5(1X,I3),2(E13.6,1X))", "(1X,I6,5(1X,I4),1X,2(E13.6,1X))", n,
                         static_cast<int>(c[0]), static_cast<int>(c[1]), static_cast<int>(c[2]),
                         static_cast<int>(c[3]), static_cast<int>(c[4]), g.xyz[static_cast<std::size_t>(n)][0],
                         g.xyz[static_cast<std::size_t>(n)][1]);
  }
  fio::close(U_TT702);
  trace::WDEBUG(14.12f, 2);
}

void write_tt704(const State& s) {
  fio::close(U_TT704);
  fio::open(U_TT704, "TT704.TMP", fio::Status::Replace);
  fio::fwrite(U_TT704,
              "('   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING  ',/,'    NEL      I      J   MATT  NODEK  NELPI  "
              "NELPJ')");
  // A value the six columns do not hold (a negative number past -99,999, a
  // large NODEK) takes wider fields: asterisks would corrupt the mesh file.
  for (const TrussRow& r : s.pass.trusses) {
    const std::string rec = fio::iwrite("(7(1X,I6))", r.nel, r.i, r.j, r.matt, r.nodek, r.nelpi, r.nelpj);
    if (rec.find('*') == std::string::npos)
      fio::write_record(U_TT704, rec);
    else
      fio::fwrite(U_TT704, "(7(1X,I11))", r.nel, r.i, r.j, r.matt, r.nodek, r.nelpi, r.nelpj);
  }
  fio::close(U_TT704);
  trace::WDEBUG(14.13f, 2);
}

}  // namespace

void generate_trusses(State& s) {
  PassState& p = s.pass;
  p.springs = 0;
  p.generated_nodes = 0;
  p.ngen = 0;
  // The mesh tables serve the generation only.
  if (!asks_generation(p)) {
    trace::WDEBUG(14.05f, 2);
    trace::WDEBUG(14.06f, 2);
    return;
  }
  planemesh::EmbGeo& g = mesh_block();
  // Product codes 7 and 8 skip the limits of 99,990: their tables grow.
  g.limits = s.run.limits() ? planemesh::FIXED_LIMITS : planemesh::GROWN_LIMITS;
  planemesh::READ_MESH(U_TMESH, FORM_PX, false, g);
  spring_trusses(s, g);
  if (p.embedded) embedded_trusses(s, g);
  p.generated_nodes = g.nodeb_add;

  if (p.generated_nodes == 0 && !p.embedded) return;
  trace::WDEBUG(14.1f, 2);
  if (p.generated_nodes > 0) write_tt702(s, g);
  fio::lwrite(fio::CONSOLE, " AFTER PASS 793");
  if (p.embedded || p.springs > 0) write_tt704(s);
  trace::WDEBUG(14.14f, 2);
}

}  // namespace checkerpx
