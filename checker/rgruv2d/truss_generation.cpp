// The truss generation of group 7: spring trusses get their fixed node,
// embedded trusses (ME 1, or -n for n equal segments) are tied to the
// continuum elements holding their ends and cut where they pass from one
// element into the next, tied trusses (ME 2) get the elements holding their
// ends. The generated nodes go to TT702.TMP and the whole truss table to
// TT704.TMP, from which the user's mesh file is rewritten (rewrite.cpp).
#include <memory>

#include "checker/rgruv2d/groups.h"
#include "common/cards/deck_record.h"
#include "common/cards/spring_lengths.h"
#include "common/handoff/handoff.h"
#include "common/planemesh/mesh_block.h"
#include "common/planemesh/plane_geometry.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"

namespace checker2d {

namespace {

using planemesh::EmbGeo;
using planemesh::ParentList;
using planemesh::TrussRow;

constexpr planemesh::ErrorSite kSite{"7.5", 75};

// The elements holding node N (MODE 0 search) and their count.
int node_parents(const EmbGeo& g, const PassState& p, int n, ParentList& list) {
  planemesh::check_generator_node(n, kSite);
  float x = 0, y = 0;
  int count = 0;
  if (!planemesh::PARENT_ELEMENT(g, p.matp, 0, x, y, n, list, count))
    planemesh::generation_error(fio::iwrite("(\" NODE = \",I6,\" lies in more than 10 elements \")", n),
                                kSite);
  return count;
}

void spring_trusses(State& s, EmbGeo& g) {
  PassState& p = s.pass;
  p.nspring = 0;
  for (int l = 1; l <= p.ntruss; ++l) {
    TrussRow& r = p.trusses.row(l);
    if (r.i >= 0 && r.j >= 0) continue;
    ++p.nspring;
    s.run.nsprg0 = p.nspring;
    if (p.nspring == 1) cards::READSPRINGLENGTH(s.run.sprlen, 75);
    // MATT names the set by its place; the spring length and the spring mark
    // go by the set's material number, as Spring.inp and card 7.4.2 name it.
    TrussRow keyed = r;
    keyed.matt = p.truss_sets[static_cast<std::size_t>(r.matt - 1)].matno;
    planemesh::SPRINGCOORDINATE(g, keyed, 2, s.run.sprlen, s.run.sprflg, kSite);
    r.i = keyed.i;
    r.j = keyed.j;
  }
}

void embedded_trusses(State& s, EmbGeo& g) {
  PassState& p = s.pass;
  planemesh::TrussTable& t = p.trusses;
  // Element numbers a generated segment must not take: beams and card trusses
  // (continuum elements are in the mesh block).
  for (int e = 1; e <= MAX_ELEM; ++e)
    if (p.elkind[static_cast<std::size_t>(e)] == 2) t.in_use[static_cast<std::size_t>(e)] = 1;
  t.mark_rows();
  for (int l = 1; l <= p.ntruss; ++l) {
    int me = p.truss_sets[static_cast<std::size_t>(t.row(l).matt - 1)].me;
    int ndiv = 0;
    if (me < 0) {
      ndiv = me < -planemesh::MAX_EQUAL_SEGMENTS ? planemesh::MAX_EQUAL_SEGMENTS + 1 : -me;
      me = 1;
    }
    const int i = t.row(l).i, j = t.row(l).j;
    if (me == 0) {
      t.row(l).nelpi = t.row(l).nelpj = 0;
    } else if (me == 1) {
      ParentList a{}, b{};
      const int na = node_parents(g, p, i, a);
      const int nb = node_parents(g, p, j, b);
      TrussRow& r = t.row(l);
      if (na == 0 && nb == 0) {
        r.nelpi = r.nelpj = 0;
      } else if (na == 0) {
        r.nelpi = 0;
        r.nelpj = b[0];
        planemesh::CROSS_ELEMENT(g, t, p.matp, i, j, l, 1, ndiv, kSite);
      } else if (nb == 0) {
        r.nelpi = a[0];
        r.nelpj = 0;
        planemesh::CROSS_ELEMENT(g, t, p.matp, i, j, l, -1, ndiv, kSite);
      } else {
        // Of several common elements the last pair of the scan wins.
        int common = 0;
        for (int ka = 0; ka < na; ++ka)
          for (int kb = 0; kb < nb; ++kb)
            if (a[static_cast<std::size_t>(ka)] == b[static_cast<std::size_t>(kb)])
              common = a[static_cast<std::size_t>(ka)];
        if (common != 0) {
          r.nelpi = r.nelpj = common;
        } else {
          r.nelpi = a[0];
          r.nelpj = b[0];
          planemesh::CROSS_ELEMENT(g, t, p.matp, i, j, l, 0, ndiv, kSite);
          fio::lwrite(fio::CONSOLE, " CASE EXPECTED ");
        }
      }
    } else if (me == 2) {
      const int pi = planemesh::node_parent(g, p.matp, i, kSite);
      const int pj = planemesh::node_parent(g, p.matp, j, kSite);
      t.row(l).nelpi = pi;
      t.row(l).nelpj = pj;
    }
  }
}

void write_generated_nodes(const EmbGeo& g) {
  fio::open(U_TT702, "TT702.TMP", fio::Status::Unknown);
  fio::fwrite(U_TT702,
              "('* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS',/,"
              "'*  NODE ISX ISY IFX IFY IRZ IEX IEY','      XC            YC')");
  for (int n = g.numnp + 1; n <= g.newest_node(); ++n) {
    const auto& c = g.codes[static_cast<std::size_t>(n)];
    std::array<int, 7> codes{};
    std::copy(c.begin(), c.begin() + 7, codes.begin());
    const planemesh::Vec3& xy = g.xyz[static_cast<std::size_t>(n)];
    // A negative XC would run into the last code.
    cards::write_checked(U_TT702, 10, "(1X,I6,7(1X,I3),2(E13.6,1X))", "(1X,I6,7(1X,I3),1X,2(E13.6,1X))", n,
                         fio::arr(codes.data(), 7), xy[0], xy[1]);
  }
  fio::close(U_TT702);
}

void write_truss_rows(const planemesh::TrussTable& t) {
  fio::open(U_TT704, "TT704.TMP", fio::Status::Unknown);
  fio::fwrite(U_TT704,
              "('   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING  ',/,"
              "'    NEL      I      J   MATT  NODEK  NELPI  NELPJ')");
  for (const TrussRow& r : t.rows)
    cards::write_checked(U_TT704, 7, "(7(1X,I6))", "(7(1X,I11))", r.nel, r.i, r.j, r.matt, r.nodek, r.nelpi,
                         r.nelpj);
  fio::close(U_TT704);
}

}  // namespace

bool truss_generation(State& s) {
  PassState& p = s.pass;
  auto g = std::make_unique<EmbGeo>();
  planemesh::READ_MESH(U_TMESH, planemesh::FORM_2D, p.idpnod != 0, *g);
  trace::WDEBUG(18, 1);
  spring_trusses(s, *g);
  trace::WDEBUG(19, 1);
  if (p.embflg) {
    trace::WDEBUG(19.01f, 2);
    embedded_trusses(s, *g);
    trace::WDEBUG(19.02f, 2);
  }
  p.ngen = g->nodeb_add;
  if (p.ngen == 0 && !p.embflg) return false;
  // Generated nodes are numbered on from the mesh file's node count and
  // card 4.1 is given the new total: with two counts the rewritten files
  // would give two nodes one number.
  if (p.ngen > 0 && g->numnp != p.numnp)
    handoff::input_error(
        "4.1", {fio::iwrite("(\" NUMNP = \",I6,\" of the mesh file differs from card 4.1 \")", g->numnp)}, 41);
  if (p.ngen > 0) {
    trace::WDEBUG(19.04f, 2);
    write_generated_nodes(*g);
  }
  if (p.embflg || p.nspring >= 1) {
    trace::WDEBUG(19.05f, 2);
    write_truss_rows(p.trusses);
  }
  return true;
}

}  // namespace checker2d
