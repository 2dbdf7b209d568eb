#include "checker/rgruv3d/embedded_trusses.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/spring_trusses.h"
#include "runtime/fio/fio.h"

namespace checker3d {

namespace {

constexpr float DUPLICATE = 1.0E-10f;  // points closer than this count as one

// Kinds of the truss materials (ME of card 7.4.1).
constexpr int KIND_PLAIN = 0, KIND_CUT = 1, KIND_ATTACHED = 2;

TrussRow& row(State& s, int l) { return s.pass.trtab[l - 1]; }
const Vec3& node_xyz(const EmbGeo& g, int n) { return g.xyz[n]; }

Vec3 midpoint(const Vec3& a, const Vec3& b) {
  return {(a[0] + b[0]) / 2.0f, (a[1] + b[1]) / 2.0f, (a[2] + b[2]) / 2.0f};
}


// Point location of node N (which must lie in 1..99,990) or of point P.
struct Locator {
  const State& s;
  const EmbGeo& g;

  int locate_node(int n, ParentList& parents) const {
    check_generator_node(n);
    float x = 0, y = 0, z = 0;
    int count = 0;
    if (!PARENT_ELEMENT(g, s.pass.matp, 0, x, y, z, n, parents, count))
      generation_error(fio::iwrite("(\" NODE = \",I6,\" lies in more than 10 elements \")", n));
    return count;
  }
  // The element of a point: the first that holds it, 0 for none. NEL names
  // the truss in a refusal.
  int element_of(const Vec3& p, int nel) const {
    float x = p[0], y = p[1], z = p[2];
    ParentList parents{};
    int count = 0;
    if (!PARENT_ELEMENT(g, s.pass.matp, 1, x, y, z, 0, parents, count))
      generation_error(
          fio::iwrite("(\" NEL = \",I6,\" has a point in more than 10 elements \")", nel));
    return count > 0 ? parents[0] : 0;
  }
  // The element attached at node N: the one element holding it when N is
  // not one of that element's nodes, else 0.
  int node_rule(int n) const {
    ParentList parents{};
    if (locate_node(n, parents) != 1) return 0;
    const auto& el = g.elem[parents[0]];
    return std::find(el.begin(), el.begin() + 8, n) != el.begin() + 8 ? 0 : parents[0];
  }
};

// The crossings of the line PI-PJ with the faces of every continuum element.
std::vector<Vec3> face_crossings(const EmbGeo& g, const Vec3& pi, const Vec3& pj, int nel) {
  std::vector<Vec3> found;
  std::array<Vec3, 4> p;
  for (int e = 1; e <= g.maxel; ++e) {
    const Shape shape = element_shape(g.elem[e]);
    const int nfaces = shape_faces(shape).nfaces;
    for (int f = 0; f < nfaces; ++f) {
      const int nv = face_corners(g, e, shape, f, p);
      Plane plane;
      Vec3 n;
      SETUPPLANE(nv, p, plane, n);
      const bool i_inner = POINTTEST(pi, plane) <= 0.0f;
      const bool j_inner = POINTTEST(pj, plane) <= 0.0f;
      if (i_inner == j_inner) continue;
      const Vec3 x = COMPUTEINTERSECTION(pi, pj, plane);
      // Within the face: on the inner side of the plane through every edge,
      // normal to the face.
      bool within = true;
      for (int k = 0; k < nv && within; ++k) {
        Vec3 edge = p[k];
        const Vec3& next = p[(k + 1) % nv];
        for (std::size_t c = 0; c < 3; ++c) edge[c] -= next[c];
        VECTORUNIT(edge, 1.0f);
        Vec3 w = CROSSPRODUCT(n, edge);
        VECTORUNIT(w, 1.0f);
        within = POINTTEST(x, PLANEEQUATION(w, p[k])) <= 0.0f;
      }
      if (!within) continue;
      if (static_cast<int>(found.size()) == MAX_CROSSINGS)
        generation_error(
            fio::iwrite("(\" NEL = \",I6,\" crosses more than 101 element faces \")", nel));
      found.push_back(x);
    }
  }
  return found;
}

// The crossings ordered by distance from PI, duplicates dropped, and the
// points at the two ends dropped.
std::vector<Vec3> cut_points(const std::vector<Vec3>& found, const Vec3& pi, const Vec3& pj) {
  std::vector<float> dist(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) dist[k] = LENG3D(pi, found[k]);
  std::vector<bool> taken(found.size(), false);
  std::vector<Vec3> ordered;
  float previous = 0.0f;
  for (std::size_t round = 0; round < found.size(); ++round) {
    std::size_t best = found.size();
    for (std::size_t k = 0; k < found.size(); ++k)
      if (!taken[k] && (best == found.size() || dist[k] < dist[best])) best = k;
    taken[best] = true;
    if (round > 0 && std::abs(dist[best] - previous) < DUPLICATE) {
      previous = dist[best];
      continue;
    }
    previous = dist[best];
    ordered.push_back(found[best]);
  }
  if (!ordered.empty() && LENG3D(pi, ordered.front()) < DUPLICATE) ordered.erase(ordered.begin());
  if (!ordered.empty() && LENG3D(ordered.back(), pj) < DUPLICATE) ordered.pop_back();
  return ordered;
}

// NELPI and NELPJ of the generated rows 1 and 2 to NPT + 1 of a cut truss.
void segment_parents(State& s, const EmbGeo& g, int l, int first_new, int i, int j, int mode,
                     int ndiv, const std::vector<Vec3>& pts) {
  const Locator loc{s, g};
  const int nel = row(s, l).nel;
  const int npt = static_cast<int>(pts.size());
  // Point k of the line, 0 being end I and NPT + 1 end J.
  const auto point = [&](int k) -> const Vec3& {
    return k == 0 ? node_xyz(g, i) : (k == npt + 1 ? node_xyz(g, j) : pts[k - 1]);
  };
  const auto elem = [&](const Vec3& p) { return loc.element_of(p, nel); };
  const auto mid = [&](int k) { return elem(midpoint(point(k - 1), point(k))); };

  for (int k = 1; k <= npt + 1; ++k) {
    TrussRow& r = k == 1 ? row(s, l) : s.pass.trtab[first_new + k - 2];
    int pi_e = 0, pj_e = 0;
    if (ndiv == 0) {
      if (k == 1 && mode == 1) {
        pj_e = elem(point(1));
      } else if (k == npt + 1 && mode == -1) {
        pi_e = elem(point(npt));
      } else {
        pi_e = pj_e = mid(k);
      }
    } else {
      pi_e = k == 1 ? (mode == 1 ? 0 : loc.node_rule(i)) : elem(point(k - 1));
      pj_e = k == npt + 1 ? (mode == -1 ? 0 : loc.node_rule(j)) : elem(point(k));
    }
    r.nelpi = pi_e;
    r.nelpj = pj_e;
  }
}

// Kind of the material of a truss: ME at position MATT of the material list.
int material_kind(const State& s, const TrussRow& r) {
  const int ntnt = static_cast<int>(s.pass.truss_materials.size());
  if (r.matt < 1 || r.matt > ntnt)
    generation_error(
        fio::iwrite("(\" MATT = \",I11,\" is outside 1 to \",I3,\" \")", r.matt, ntnt));
  return s.pass.truss_materials[r.matt - 1].me;
}

}  // namespace

void CROSS_ELEMENT(State& s, EmbGeo& g, int i, int j, int l, int mode, int ndiv) {
  const int nel = row(s, l).nel;
  const Vec3 pi = node_xyz(g, i), pj = node_xyz(g, j);
  std::vector<Vec3> pts;
  if (ndiv == 0) {
    const std::vector<Vec3> found = face_crossings(g, pi, pj, nel);
    if (found.empty()) return;
    pts = cut_points(found, pi, pj);
    if (static_cast<int>(pts.size()) > MAX_CUT_POINTS)
      generation_error(
          fio::iwrite("(\" NEL = \",I6,\" is cut into more than 101 segments \")", nel));
  } else {
    if (ndiv > MAX_EQUAL_SEGMENTS)
      generation_error(fio::iwrite("(\" NEL = \",I6,\" asks for more than 100 segments \")", nel));
    const float n = static_cast<float>(ndiv);
    const Vec3 step{(pj[0] - pi[0]) / n, (pj[1] - pi[1]) / n, (pj[2] - pi[2]) / n};
    for (int k = 1; k < ndiv; ++k) {
      const float t = static_cast<float>(k);
      pts.push_back({pi[0] + t * step[0], pi[1] + t * step[1], pi[2] + t * step[2]});
    }
  }
  const int npt = static_cast<int>(pts.size());
  if (npt == 0) return;

  // New nodes NBASE + 1 to NBASE + NPT from I towards J; a code is 1 where
  // both end nodes have it not 0.
  const int nbase = g.newest_node();
  check_node_limit(nbase + npt);
  std::array<std::int8_t, 12> codes{};
  for (std::size_t c = 0; c < 12; ++c) codes[c] = g.codes[i][c] != 0 && g.codes[j][c] != 0 ? 1 : 0;
  for (int k = 1; k <= npt; ++k) {
    ++g.nodeb_add;
    g.xyz[nbase + k] = pts[k - 1];
    g.codes[nbase + k] = codes;
  }

  // Row L is the first segment; each further segment is a new row.
  row(s, l).j = nbase + 1;
  const int first_new = static_cast<int>(s.pass.trtab.size());
  for (int k = 2; k <= npt + 1; ++k) {
    if (std::max(s.pass.ncont, 0) + std::max(s.pass.nbeam, 0) + s.pass.ntruss + s.pass.ntadd + 1 > MAX_ELEM)
      handoff::input_error_noloc(
          {fio::liwrite(" MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990")}, 100);
    ++s.pass.ntadd;
    TrussRow r;
    r.nel = row(s, s.pass.ntruss).nel + s.pass.ntadd;
    check_element_number(r.nel, "7.5", 75);
    r.i = nbase + k - 1;
    r.j = k <= npt ? nbase + k : j;
    r.matt = row(s, l).matt;
    r.nodek = row(s, l).nodek;
    r.nelno = row(s, 1).nel - 1 + l;
    s.pass.trtab.push_back(r);
  }
  segment_parents(s, g, l, first_new, i, j, mode, ndiv, pts);
}

void embedded_generation(State& s, EmbGeo& g) {
  const Locator loc{s, g};
  for (int l = 1; l <= s.pass.ntruss; ++l) {
    int kind = material_kind(s, row(s, l));
    int ndiv = 0;
    if (kind < 0) {
      // Beyond the segment limit only the refusal needs NDIV.
      ndiv = kind < -MAX_EQUAL_SEGMENTS ? MAX_EQUAL_SEGMENTS + 1 : -kind;
      kind = KIND_CUT;
    }
    const int i = row(s, l).i, j = row(s, l).j;
    if (kind == KIND_PLAIN) {
      row(s, l).nelpi = row(s, l).nelpj = 0;
    } else if (kind == KIND_CUT) {
      ParentList a{}, b{};
      const int na = loc.locate_node(i, a);
      const int nb = loc.locate_node(j, b);
      TrussRow& r = row(s, l);
      if (na == 0 && nb == 0) {
        r.nelpi = r.nelpj = 0;
      } else if (na == 0) {
        r.nelpi = 0;
        r.nelpj = b[0];
        CROSS_ELEMENT(s, g, i, j, l, 1, ndiv);
      } else if (nb == 0) {
        r.nelpi = a[0];
        r.nelpj = 0;
        CROSS_ELEMENT(s, g, i, j, l, -1, ndiv);
      } else {
        // Of several common elements the last pair of the scan wins.
        int common = 0;
        for (int ka = 0; ka < na; ++ka)
          for (int kb = 0; kb < nb; ++kb)
            if (a[ka] == b[kb]) common = a[ka];
        if (common != 0) {
          r.nelpi = r.nelpj = common;
        } else {
          r.nelpi = a[0];
          r.nelpj = b[0];
          CROSS_ELEMENT(s, g, i, j, l, 0, ndiv);
          fio::lwrite(fio::CONSOLE, " CASE EXPECTED ");
        }
      }
    } else if (kind == KIND_ATTACHED) {
      const int pi_e = loc.node_rule(i);
      const int pj_e = loc.node_rule(j);
      row(s, l).nelpi = pi_e;
      row(s, l).nelpj = pj_e;
    }
  }
}

void write_generated_nodes(const EmbGeo& g) {
  fio::open(U_TT702, "TT702.TMP", fio::Status::Unknown);
  fio::fwrite(U_TT702,
              "('* COORDINATES FOR GENERATED EMBEDDED OR SPRING ELEMENTS',/,"
              "'*  NODE ISX ISY ISZ IFX IFY IFZ',' IRX IRY IRZ IEX IEY IEZ',"
              "'      XC            YC            ZC')");
  for (int n = g.numnp + 1; n <= g.newest_node(); ++n) {
    const auto& c = g.codes[n];
    std::array<int, 12> codes{};
    std::copy(c.begin(), c.end(), codes.begin());
    const Vec3& p = node_xyz(g, n);
    // A negative XC would run into the last code.
    cards::write_checked(U_TT702, 16, "(1X,I6,12(1X,I3),3(E13.6,1X))",
                    "(1X,I6,12(1X,I3),1X,3(E13.6,1X))", n, fio::arr(codes.data(), 12), p[0], p[1],
                    p[2]);
  }
  fio::close(U_TT702);
}

void write_truss_rows(const State& s) {
  fio::open(U_TT704, "TT704.TMP", fio::Status::Unknown);
  fio::fwrite(U_TT704,
              "('   TRUSS INDEX FOR GENERATED EMBEDMENT OR SPRING  ',/,"
              "'    NEL      I      J   MATT  NODEK  NELPI  NELPJ')");
  for (const TrussRow& r : s.pass.trtab)
    cards::write_checked(U_TT704, 7, "(7(1X,I6))", "(7(1X,I11))", r.nel, r.i, r.j, r.matt, r.nodek,
                    r.nelpi, r.nelpj);
  fio::close(U_TT704);
}

bool truss_generation(State& s) {
  EmbGeo g;
  READ_MESH(U_TMESH, s.pass.dpsw, g);
  trace::WDEBUG(18, 1);
  spring_generation(s, g);
  trace::WDEBUG(19, 1);
  if (s.pass.generate_trusses) {
    trace::WDEBUG(19.01f, 2);
    embedded_generation(s, g);
    trace::WDEBUG(19.02f, 2);
  }
  s.pass.nodeb_add = g.nodeb_add;
  if (g.nodeb_add == 0 && !s.pass.generate_trusses) return false;
  if (g.nodeb_add > 0) {
    write_generated_nodes(g);
    trace::WDEBUG(19.04f, 2);
  }
  write_truss_rows(s);
  trace::WDEBUG(19.05f, 2);
  return true;
}

}  // namespace checker3d
