// Card group 9.6: transmitting (viscous) boundaries. The count card 9.6.1,
// the nodal records 9.6.2, the user's face records 9.6.3 and the boundary
// planes 9.6.4; for the planes, TBOS reads the user's mesh file once more and
// appends the faces of the continuum elements lying in each plane to the
// face list. The deck gets the node list and the face list; KEYDIM.TMP
// record 6 their counts.
#include "checker/rgruv3d/transmitting_boundary.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "checker/rgruv3d/units.h"
#include "common/cards/cards.h"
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

constexpr int CODE = 961, CODE_NODE = 962, CODE_FACE = 963, CODE_PLANE = 964;
constexpr int MAX_PLANES = 6;              // NOSVIS
constexpr int MAX_RECORDS = 99990;         // NODVIS, NVFACE (with the added faces)
constexpr int MAX_PLANE_FACES = 100000;    // faces found on one plane
constexpr float PLANE_TOLERANCE = 1.0E-5f; // a node lies in a plane within this distance

// Nodal boundary record of card 9.6.2, passed on unchanged.
struct NodalRecord {
  int node = 0, idof = 0;
  float coefficient = 0;
};

// The mesh as TBOS reads it: coordinates of every node and the 11 integers
// after NEL of every continuum element (slots 1..8 first), with existence
// flags (-1 not read, 1 read), indexed by number.
struct BoundaryMesh {
  std::vector<std::array<float, 3>> xyz = std::vector<std::array<float, 3>>(MAX_NODE + 1);
  std::vector<std::int8_t> node_read = std::vector<std::int8_t>(MAX_NODE + 1, -1);
  int max_node = 0;
  std::vector<std::array<int, 11>> elem = std::vector<std::array<int, 11>>(MAX_ELEM + 1);
  std::vector<std::int8_t> elem_read = std::vector<std::int8_t>(MAX_ELEM + 1, -1);
  int max_elem = 0;
};

std::string count_limit(const char* name, int n, int limit) {
  return fio::iwrite("(1X,A,' = ',I0,' : Maximum ',A,' is limited to ',I0,' ')", name, n, name,
                     limit);
}

// A count of card 9.6.1 sizes the lists here and the pre-processor's tables.
void check_count(const char* name, int n) {
  cards::check_not_negative(0, "9.6.1", name, n, CODE);
  if (n > MAX_RECORDS) handoff::input_error("9.6.1", {count_limit(name, n, MAX_RECORDS)}, CODE);
}

// An error found while reading the mesh copy: TP66 goes first, since the
// hand-off reuses unit 66.
[[noreturn]] void mesh_error(const std::string& detail) {
  fio::close(U_TP66, true);
  handoff::input_error("9.6.4", {detail}, CODE_PLANE);
}

// Element kind from the filled node slots (0 is empty): 1 hexahedron,
// 2 wedge, 3 tetrahedron, 4 and 5 elements without a volume.
int element_kind(const std::array<int, 11>& e) {
  const auto empty = [&](int slot) { return e[static_cast<std::size_t>(slot - 1)] == 0; };
  if (empty(5) && empty(6) && empty(7) && empty(8)) return empty(4) ? 5 : 4;
  if (empty(4) && empty(6) && empty(7) && empty(8)) return 3;
  if (empty(4) && !empty(6) && !empty(7) && empty(8)) return 2;
  return 1;
}

int face_size(const std::array<int, 4>& slots) {
  return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](int k) { return k != 0; }));
}

// Steps 2 to 4 of the plane search: the mesh file without comments, its
// node records (each in its own form: 13 values give codes 10 to 12 as 1)
// and its continuum element records.
BoundaryMesh read_boundary_mesh(const std::string& mesh_name) {
  fio::open(U_MESH_FILE, mesh_name, fio::Status::Old);
  fio::open(U_TP66, "TP66", fio::Status::Unknown);
  cards::CKCOMT(U_MESH_FILE, U_TP66);
  fio::close(U_MESH_FILE);

  BoundaryMesh m;
  fio::read_record(U_TP66);
  fio::read_record(U_TP66);
  int numnp = 0, ncont = 0, nbeam = 0, ntruss = 0;
  fio::lread(U_TP66, numnp, ncont, nbeam, ntruss);
  fio::read_record(U_TP66);
  fio::read_record(U_TP66);

  std::array<float, 16> v{};
  for (int i = 1; i <= numnp; ++i) {
    const int nitem = CKNVAR_NODE_DATA(U_TP66);
    if (nitem < 13 || nitem > 16) {
      mesh_error(fio::iwrite(
          "(' NODE RECORD ',I0,' OF THE MESH FILE HOLDS ',I0,' VALUES, NOT 13 TO 16 ')", i,
          nitem));
    }
    fio::lread(U_TP66, fio::arr(v.data(), static_cast<std::size_t>(nitem)));
    const int node = ival(v[0]);
    if (node == 0 || std::abs(node) > MAX_NODE)
      mesh_error(fio::iwrite("(\" NODE = \",I11,\" is outside 1 to 99990 \")", node));
    const int n = std::abs(node);
    m.xyz[n] = {v[nitem - 3], v[nitem - 2], v[nitem - 1]};
    m.node_read[n] = 1;
    m.max_node = std::max(m.max_node, n);
  }

  if (ncont > 0) {
    fio::read_record(U_TP66);
    fio::read_record(U_TP66);
    std::array<float, 12> e{};
    for (int i = 0; i < ncont; ++i) {
      fio::lread(U_TP66, fio::arr(e.data(), e.size()));
      const int nel = ival(e[0]);
      if (nel == 0 || std::abs(nel) > MAX_ELEM)
        mesh_error(fio::iwrite("(\" NEL = \",I11,\" is outside 1 to 99990 \")", nel));
      const int n = std::abs(nel);
      for (std::size_t k = 0; k < 11; ++k) m.elem[n][k] = ival(e[k + 1]);
      m.elem_read[n] = 1;
      m.max_elem = std::max(m.max_elem, n);
    }
  }
  fio::close(U_TP66, true);
  return m;
}

// Step 5: the nodes whose selected coordinate lies within the tolerance of
// the plane. At most one entry per node number, so never above 99,990.
std::vector<int> plane_nodes(const BoundaryMesh& m, const BoundaryPlane& p) {
  const int axis = (p.iside == 2 || p.iside == 4) ? 0 : (p.iside == 5 || p.iside == 6) ? 2 : 1;
  std::vector<int> nodes;
  for (int n = 1; n <= m.max_node; ++n)
    if (m.node_read[n] == 1 && std::fabs(m.xyz[n][axis] - p.xside) <= PLANE_TOLERANCE)
      nodes.push_back(n);
  return nodes;
}

// Step 6: the faces of plane K whose nodes are all marked, in element and
// face order. Every element read is searched, up to the highest number.
std::vector<FaceRecord> plane_faces(const BoundaryMesh& m, const std::vector<int>& mark, int k) {
  std::vector<FaceRecord> faces;
  FaceSlots ixmx;
  for (int e = 1; e <= m.max_elem; ++e) {
    if (m.elem_read[e] != 1) continue;
    const auto& slots = m.elem[e];
    const int kind = element_kind(slots);
    if (kind > 3) continue;
    NEWIXMX(ixmx, kind);
    for (int f = 0; f < 6; ++f) {
      const int nface = face_size(ixmx[f]);
      if (nface == 0) continue;  // wedge face 4, tetrahedron faces 5 and 6
      int count = 0;
      for (int j = 0; j < nface; ++j) {
        const int node = slots[static_cast<std::size_t>(ixmx[f][j] - 1)];
        if (node >= 1 && node <= MAX_NODE && mark[node] != 0) ++count;
      }
      if (count != nface) continue;
      if (static_cast<int>(faces.size()) == MAX_PLANE_FACES) {
        handoff::input_error(
            "9.6.4",
            {fio::iwrite("(' FACES ON PLANE ',I0,' : Maximum is limited to ',I0,' ')", k,
                         MAX_PLANE_FACES)},
            CODE_PLANE);
      }
      faces.push_back({e, f + 1, kind, count});
    }
  }
  return faces;
}

// Step 7: a face that DUPS finds equal to (or within) a face still kept
// earlier in the walk is dropped; the first record always stays. Only faces
// that share a node can match, so each record is compared with those alone.
std::vector<FaceRecord> remove_duplicates(const BoundaryMesh& m,
                                          const std::vector<FaceRecord>& faces) {
  const std::size_t n = faces.size();
  std::vector<std::array<int, 4>> nodes(n);
  std::vector<std::pair<int, int>> by_node;  // (node, record), sorted
  FaceSlots ixmx;
  for (std::size_t i = 0; i < n; ++i) {
    NEWIXMX(ixmx, faces[i].kind);
    const auto& slots = ixmx[static_cast<std::size_t>(faces[i].face - 1)];
    for (int j = 0; j < faces[i].count; ++j) {
      nodes[i][j] = m.elem[faces[i].nel][static_cast<std::size_t>(slots[j] - 1)];
      by_node.emplace_back(nodes[i][j], static_cast<int>(i));
    }
  }
  std::sort(by_node.begin(), by_node.end());

  std::vector<char> kept(n, 1);
  std::vector<std::size_t> seen(n, n);  // last record i compared with j
  for (std::size_t i = 0; i < n; ++i) {
    if (!kept[i]) continue;
    for (int a = 0; a < faces[i].count; ++a) {
      auto it = std::lower_bound(by_node.begin(), by_node.end(), std::make_pair(nodes[i][a], 0));
      for (; it != by_node.end() && it->first == nodes[i][a]; ++it) {
        const auto j = static_cast<std::size_t>(it->second);
        if (j == i || !kept[j] || seen[j] == i) continue;
        seen[j] = i;
        if (DUPS(nodes[i].data(), nodes[j].data(), faces[i].count, faces[j].count) == 1)
          kept[j] = 0;
      }
    }
  }
  std::vector<FaceRecord> out;
  for (std::size_t i = 0; i < n; ++i)
    if (i == 0 || kept[i]) out.push_back(faces[i]);
  return out;
}

}  // namespace

void NEWIXMX(FaceSlots& ixmx, int kind) {
  for (auto& f : ixmx) f.fill(0);
  switch (kind) {
    case 1:
      ixmx = {{{5, 6, 2, 1}, {6, 7, 3, 2}, {7, 8, 4, 3}, {8, 5, 1, 4}, {1, 2, 3, 4}, {6, 5, 8, 7}}};
      break;
    case 2:
      ixmx = {{{5, 6, 2, 1}, {6, 7, 3, 2}, {7, 5, 1, 3}, {0, 0, 0, 0}, {1, 2, 3, 0}, {6, 5, 7, 0}}};
      break;
    case 3:
      ixmx[0] = {1, 2, 3, 0};
      ixmx[1] = {1, 3, 5, 0};
      ixmx[2] = {1, 5, 2, 0};
      ixmx[3] = {2, 5, 3, 0};
      break;
    case 4: ixmx[0] = {1, 2, 3, 4}; break;
    case 5: ixmx[0] = {1, 2, 3, 0}; break;
    case 6:
    case 7: ixmx[0] = {1, 2, 0, 0}; break;
    case 8: ixmx[0] = {1, 0, 0, 0}; break;
    default: break;
  }
}

int DUPS(const int* a, const int* b, int na, int nb) {
  if (nb > na) return 0;
  int pairs = 0;
  for (int i = 0; i < na; ++i)
    for (int j = 0; j < nb; ++j)
      if (b[j] == a[i]) ++pairs;
  return pairs == nb ? 1 : 0;
}

void ELVIS(const std::vector<FaceRecord>& frec, const std::vector<std::int8_t>& flag,
           std::vector<FacePair>& pairs) {
  cards::ELVIS(frec, &flag, 3, pairs);
}

int LCARD5(std::vector<FacePair> pairs, int n0, std::vector<FacePair>& out) {
  return cards::LCARD5(std::move(pairs), n0, out, MAX_ELEM, 6);
}

void TBOS(const std::vector<BoundaryPlane>& planes, int& nvface, std::vector<FacePair>& faces,
          const std::string& mesh_name) {
  const int n0 = nvface;
  nvface = 0;
  const BoundaryMesh m = read_boundary_mesh(mesh_name);

  std::vector<int> mark(MAX_NODE + 1);
  std::vector<FacePair> pairs;
  for (std::size_t k = 0; k < planes.size(); ++k) {
    cards::IZERO(mark.data(), static_cast<int>(mark.size()));
    for (int n : plane_nodes(m, planes[k])) mark[n] = 1;
    ELVIS(remove_duplicates(m, plane_faces(m, mark, static_cast<int>(k) + 1)), m.elem_read, pairs);
  }
  const std::size_t total = static_cast<std::size_t>(n0) + pairs.size();
  if (total > static_cast<std::size_t>(MAX_RECORDS)) {
    handoff::input_error("9.6.4", {count_limit("NVFACE", static_cast<int>(total), MAX_RECORDS)},
                         CODE_PLANE);
  }
  nvface = LCARD5(std::move(pairs), n0, faces);
}

void transmitting_boundary_cards(State& s) {
  trace::WDEBUG(36, 1);
  const auto v = read_card(U_DECK_IN, "9.6.1", 1, 3);  // NVFACE, NOSVIS default to 0
  const int nodvis = ival(v[0]), nosvis = ival(v[2]);
  int nvface = ival(v[1]);
  if (nosvis > MAX_PLANES)
    handoff::input_error("9.6.1", {fio::liwrite(" Maximum NOSVIS is limited to 6 ")}, CODE);
  check_count("NODVIS", nodvis);
  check_count("NVFACE", nvface);

  std::vector<NodalRecord> nodal;
  for (int i = 0; i < nodvis; ++i) {
    const auto c = read_card<3>(U_DECK_IN, "9.6.2", 3, 3);
    const NodalRecord r{ival(c[0]), ival(c[1]), c[2]};
    if (r.node == 0 || std::abs(r.node) > MAX_NODE)
      handoff::input_error(
          "9.6.2", {fio::iwrite("(\" NODE = \",I11,\" is outside 1 to 99990 \")", r.node)},
          CODE_NODE);
    nodal.push_back(r);
  }

  std::vector<FacePair> faces;
  for (int i = 0; i < nvface; ++i) {
    const auto c = read_card<2>(U_DECK_IN, "9.6.3", 2, 2);
    const FacePair f{ival(c[0]), ival(c[1])};
    check_element_number(f.nel, "9.6.3", CODE_FACE);
    if (f.face < 1 || f.face > 6)
      handoff::input_error(
          "9.6.3", {fio::iwrite("(\" FACE = \",I11,\" is outside 1 to 6 \")", f.face)}, CODE_FACE);
    faces.push_back(f);
  }

  std::vector<BoundaryPlane> planes;
  for (int k = 0; k < nosvis; ++k) {
    const auto c = read_card<2>(U_DECK_IN, "9.6.4", 2, 2);
    const BoundaryPlane p{ival(c[0]), c[1]};
    // A code outside 1 to 6 would select no coordinate and add no face.
    if (p.iside < 1 || p.iside > 6)
      handoff::input_error(
          "9.6.4", {fio::iwrite("(\" ISIDE = \",I11,\" is outside 1 to 6 \")", p.iside)},
          CODE_PLANE);
    planes.push_back(p);
  }

  if (nosvis > 0) TBOS(planes, nvface, faces, cards::header_names().mesh);

  write_int_record({nodvis, nvface});
  for (const NodalRecord& r : nodal)
    cards::write_checked(U_DECK, 3, "(2(I5,1X),4(E12.5,1X))", "(2(I11,1X),4(E12.5,1X))", r.node, r.idof,
                  r.coefficient);
  for (const FacePair& f : faces) fio::fwrite(U_DECK, "(2(I5,1X),4(E12.5,1X))", f.nel, f.face);
  s.pass.keydim.transmitting = {nodvis, nvface};
}

}  // namespace checker3d
