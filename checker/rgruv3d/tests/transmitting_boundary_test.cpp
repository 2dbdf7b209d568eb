// Card group 9.6: the deck records of the node and face lists, the faces
// that the plane search finds in the user's mesh file, KEYDIM.TMP record 6
// and every refusal of the group.
#include "checker/rgruv3d/transmitting_boundary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/cards/cards.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/tests/input_error_check.h"

namespace checker3d::testing {
namespace {

// Node record of the mesh file: the short form (node, nine codes, X Y Z)
// or the full form with all twelve codes.
std::string node_record(int n, float x, float y, float z, bool full) {
  char b[96];
  std::snprintf(b, sizeof b, "%d 0 0 0 0 0 0 0 0 0%s %g %g %g\n", n, full ? " 1 1 1" : "", x, y, z);
  return b;
}

// Continuum element record: NEL, slots 1..8, MATC KS KF INTR INTS INTT TBJWL.
std::string element_record(int nel, const std::array<int, 8>& s) {
  char b[128];
  std::snprintf(b, sizeof b, "%d %d %d %d %d %d %d %d %d 1 0 0 2 2 2 0.0\n", nel, s[0], s[1], s[2],
                s[3], s[4], s[5], s[6], s[7]);
  return b;
}

// A user mesh file with comment records among its lines.
std::string mesh_file(int numnp, int ncont, const std::string& nodes, const std::string& elems) {
  return "* mesh of the test\nTITLE\nNUMNP NCONT NBEAM NTRUSS\n" + std::to_string(numnp) + " " +
         std::to_string(ncont) + " 0 0\nNODE CARDS\n* comment\nNODE ISX ...\n" + nodes +
         "ELEMENT CARDS\nNEL I1 ...\n" + elems;
}

// Box of 2 x 2 x 2 unit hexahedra over nodes 1 + i + 3j + 9k at (i, j, k).
// The upper elements are 1 + ci + 2cj, the lower ones LOWER + ci + 2cj,
// written lower first and out of order. Node records alternate between the
// short and the full form.
std::string box_mesh(int lower = 5) {
  const auto N = [](int i, int j, int k) { return 1 + i + 3 * j + 9 * k; };
  std::string nodes, elems;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        nodes += node_record(N(i, j, k), i, j, k, N(i, j, k) % 2 == 0);
  for (int ck : {0, 1})
    for (int c : {3, 0, 2, 1}) {
      const int ci = c % 2, cj = c / 2, nel = (ck == 1 ? 1 : lower) + c;
      elems += element_record(nel, {N(ci, cj, ck), N(ci, cj + 1, ck), N(ci + 1, cj + 1, ck),
                                    N(ci + 1, cj, ck), N(ci, cj, ck + 1), N(ci, cj + 1, ck + 1),
                                    N(ci + 1, cj + 1, ck + 1), N(ci + 1, cj, ck + 1)});
    }
  return mesh_file(27, 8, nodes, elems);
}

std::string face(int nel, int f) {
  char b[16];
  std::snprintf(b, sizeof b, "%5d %5d\n", nel, f);
  return b;
}
std::string faces(std::initializer_list<std::pair<int, int>> list) {
  std::string s;
  for (const auto& [nel, f] : list) s += face(nel, f);
  return s;
}

class TransmittingBoundary : public CardGroupTest {
 protected:
  // The user's mesh file as the header file names it: in the parent folder,
  // the name blank-padded to 132 columns.
  void user_mesh(const std::string& text) {
    write(parent / "BOX.MES", text);
    cards::header_names().mesh = "..\\BOX.MES";
    cards::header_names().mesh.resize(132, ' ');
  }
  void run() { transmitting_boundary_cards(state()); }
  void expect_keydim(int nodvis, int nvface) {
    EXPECT_EQ(keydim_values(state().pass.keydim.transmitting), (std::array<int, 5>{nodvis, nvface, 0, 0, 0}));
  }
};

TEST_F(TransmittingBoundary, DeckHoldsNodesUserFacesThenSortedPlaneFaces) {
  user_mesh(box_mesh());
  main_cards("2 3 1\n27 1 0.5\n14 3 -1.25\n7 2\n3 1\n99990 6\n5 0.0\n");
  run();
  EXPECT_EQ(deck(),
            "    2     7\n"
            "   27     1  0.50000E+00\n"
            "   14     3 -0.12500E+01\n"
            "    7     2\n    3     1\n99990     6\n"
            "    5     5\n    6     5\n    7     5\n    8     5\n");
  expect_keydim(2, 7);
  EXPECT_FALSE(fs::exists(job / "TP66"));
  EXPECT_FALSE(fio::is_open(65));
  EXPECT_FALSE(fio::is_open(66));
}

TEST_F(TransmittingBoundary, PlaneSearchOnTheBox) {
  struct {
    const char* planes;  // cards 9.6.4
    int lower;           // number of the first lower element
    std::string faces;
  } cases[] = {
      // The bottom: one face of each lower element; the upper ones only
      // touch the plane with their lowest nodes.
      {"5 0.0\n", 5, faces({{5, 5}, {6, 5}, {7, 5}, {8, 5}})},
      {"6 2.0\n", 5, faces({{1, 6}, {2, 6}, {3, 6}, {4, 6}})},
      {"2 2.0\n", 5, faces({{2, 3}, {4, 3}, {6, 3}, {8, 3}})},
      {"4 0.0\n", 5, faces({{1, 1}, {3, 1}, {5, 1}, {7, 1}})},
      {"1 0.0\n", 5, faces({{1, 4}, {2, 4}, {5, 4}, {6, 4}})},
      {"3 2.0\n", 5, faces({{3, 2}, {4, 2}, {7, 2}, {8, 2}})},
      // Inside along element boundaries: each face once, from the element
      // that comes first in element order.
      {"5 1.0\n", 5, faces({{1, 5}, {2, 5}, {3, 5}, {4, 5}})},
      // The same plane twice keeps both pairs, next to each other.
      {"5 0.0\n5 0.0\n", 5,
       faces({{5, 5}, {5, 5}, {6, 5}, {6, 5}, {7, 5}, {7, 5}, {8, 5}, {8, 5}})},
      // Faces of all planes sorted together by element.
      {"6 2.0\n5 0.0\n", 5,
       faces({{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 5}, {6, 5}, {7, 5}, {8, 5}})},
      // An absolute tolerance of 1.0E-5.
      {"5 0.00001\n", 5, faces({{5, 5}, {6, 5}, {7, 5}, {8, 5}})},
      {"5 0.00002\n", 5, ""},
      {"5 0.5\n", 5, ""},
      // Element numbers above the mesh's element total are searched too.
      {"5 0.0\n", 95, faces({{95, 5}, {96, 5}, {97, 5}, {98, 5}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.planes) + " lower " + std::to_string(c.lower));
    const int nplanes = static_cast<int>(std::count(c.planes, c.planes + std::strlen(c.planes), '\n'));
    const int nvface = static_cast<int>(c.faces.size() / 12);
    user_mesh(box_mesh(c.lower));
    main_cards("0 0 " + std::to_string(nplanes) + "\n" + c.planes);
    run();
    EXPECT_EQ(deck(), face(0, nvface) + c.faces);
    expect_keydim(0, nvface);
  }
}

// A wedge, a tetrahedron and two elements without a volume lying in Z = 0.
TEST_F(TransmittingBoundary, WedgeAndTetrahedronFaces) {
  const std::string nodes = node_record(1, 0, 0, 0, false) + node_record(2, 0, 1, 0, false) +
                            node_record(3, 1, 1, 0, false) + node_record(4, 1, 0, 0, false) +
                            node_record(5, 0, 0, 1, false) + node_record(6, 0, 1, 1, false) +
                            node_record(7, 1, 1, 1, false) + node_record(8, 2, 0, 0, false) +
                            node_record(9, 2, 1, 0, false) + node_record(10, 2, 0, 1, false);
  const std::string elems = element_record(1, {1, 2, 3, 0, 5, 6, 7, 0}) +   // wedge
                            element_record(2, {4, 8, 9, 0, 10, 0, 0, 0}) +  // tetrahedron
                            element_record(3, {1, 2, 3, 4, 0, 0, 0, 0}) +   // kind 4
                            element_record(4, {1, 3, 4, 0, 0, 0, 0, 0});    // kind 5
  struct {
    const char* plane;
    std::string faces;
  } cases[] = {
      {"5 0.0\n", faces({{1, 5}, {2, 1}})},
      {"6 1.0\n", faces({{1, 6}})},
      {"4 0.0\n", faces({{1, 1}})},
      {"3 1.0\n", faces({{1, 2}})},
      {"2 2.0\n", faces({{2, 4}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plane);
    user_mesh(mesh_file(10, 4, nodes, elems));
    main_cards(std::string("0 0 1\n") + c.plane);
    run();
    EXPECT_EQ(deck(), face(0, static_cast<int>(c.faces.size() / 12)) + c.faces);
  }
}

TEST(TransmittingBoundaryFaces, DupsFindsEqualFacesAndFacesWithinOthers) {
  struct {
    std::vector<int> a, b;
    int found;
  } cases[] = {
      {{1, 2, 3, 4}, {4, 3, 2, 1}, 1},
      {{1, 2, 3, 4}, {3, 1, 2}, 1},
      {{1, 2, 3}, {3, 1, 2, 4}, 0},
      {{1, 2, 3, 4}, {1, 2, 3, 5}, 0},
      {{1, 2, 3}, {2, 3, 1}, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DUPS(c.a.data(), c.b.data(), static_cast<int>(c.a.size()),
                   static_cast<int>(c.b.size())),
              c.found);
}

TEST_F(TransmittingBoundary, CardErrors) {
  struct {
    const char* cards;
    int code;
    const char* id;
    const char* detail;
  } cases[] = {
      {"1 0 7\n5 1 1.0\n", 961, "9.6.1", "  Maximum NOSVIS is limited to 6 "},
      {"100000\n", 961, "9.6.1", " NODVIS = 100000 : Maximum NODVIS is limited to 99990 "},
      {"0 100000\n", 961, "9.6.1", " NVFACE = 100000 : Maximum NVFACE is limited to 99990 "},
      {"-1\n", 961, "9.6.1", " NODVIS =          -1 is less than 0 "},
      {"0 -2 1\n", 961, "9.6.1", " NVFACE =          -2 is less than 0 "},
      {"2\n5 1 1.0\n0 1 1.0\n", 962, "9.6.2", " NODE =           0 is outside 1 to 99990 "},
      {"1\n100000 1 1.0\n", 962, "9.6.2", " NODE =      100000 is outside 1 to 99990 "},
      {"0 1\n0 1\n", 963, "9.6.3", " NEL =           0 is outside 1 to 99990 "},
      {"0 1\n5 7\n", 963, "9.6.3", " FACE =           7 is outside 1 to 6 "},
      {"0 1\n5 0\n", 963, "9.6.3", " FACE =           0 is outside 1 to 6 "},
      {"0 0 2\n5 0.0\n7 1.0\n", 964, "9.6.4", " ISIDE =           7 is outside 1 to 6 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    main_cards(c.cards);
    expect_error([this] { run(); }, c.code, c.id, c.detail);
    EXPECT_EQ(state().pass.keydim.transmitting.nodvis, 0);
  }
  // NOSVIS is refused before any card 9.6.2 is read.
  main_cards("1 0 7\n5 1 1.0\n");
  ASSERT_EQ(stop_code([this] { run(); }), 961);
  EXPECT_EQ(fio::read_record(U_DECK_IN), "5 1 1.0");
}

TEST_F(TransmittingBoundary, WrongValueCountStopsWith300) {
  main_cards("0 0 1\n5\n");
  expect_input_error([this] { run(); }, 300, 7, " -");
}

// Mesh records the plane search cannot use: the scratch copy is removed and
// the hand-off (which reuses unit 66) still works.
TEST_F(TransmittingBoundary, MeshErrorsOfThePlaneSearch) {
  struct {
    std::string mesh;
    const char* detail;
  } cases[] = {
      {mesh_file(1, 0, node_record(100000, 0, 0, 0, false), ""),
       " NODE =      100000 is outside 1 to 99990 "},
      {mesh_file(1, 1, node_record(1, 0, 0, 0, false), element_record(0, {1, 1, 1, 1, 1, 1, 1, 1})),
       " NEL =           0 is outside 1 to 99990 "},
      {mesh_file(1, 0, "1 0 0 0 0 0 0 0 0 0 0 0\n", ""),
       " NODE RECORD 1 OF THE MESH FILE HOLDS 12 VALUES, NOT 13 TO 16 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    user_mesh(c.mesh);
    main_cards("0 0 1\n5 0.0\n");
    expect_error([this] { run(); }, 964, "9.6.4", c.detail);
    EXPECT_FALSE(fs::exists(job / "TP66"));
  }
}

TEST_F(TransmittingBoundary, FaceListLimitCountsTheAddedFaces) {
  // 99 x 101 squares in Z = 0, each split into two tetrahedra with a common
  // apex above: the plane adds 19,998 faces, so five cards of it fill the
  // list of 99,990 faces; one user face more is refused.
  constexpr int nx = 99, ny = 101, apex = (nx + 1) * (ny + 1) + 1;
  const auto N = [](int i, int j) { return 1 + i + (nx + 1) * j; };
  std::string nodes, elems;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) nodes += node_record(N(i, j), i, j, 0, false);
  nodes += node_record(apex, 0, 0, 1, false);
  for (int j = 0, e = 1; j < ny; ++j)
    for (int i = 0; i < nx; ++i, e += 2) {
      elems += element_record(e, {N(i, j), N(i, j + 1), N(i + 1, j + 1), 0, apex, 0, 0, 0});
      elems += element_record(e + 1, {N(i, j), N(i + 1, j + 1), N(i + 1, j), 0, apex, 0, 0, 0});
    }
  const std::string planes = "5 0.0\n5 0.0\n5 0.0\n5 0.0\n5 0.0\n";
  user_mesh(mesh_file(apex, 2 * nx * ny, nodes, elems));

  main_cards("0 0 5\n" + planes);
  run();
  expect_keydim(0, 99990);
  const std::string d = deck();
  EXPECT_EQ(d.substr(0, 12), "    0 99990\n");
  EXPECT_EQ(d.size(), 12u * 99991);
  EXPECT_EQ(d.substr(d.size() - 12), face(2 * nx * ny, 1));

  main_cards("0 1 5\n9 1\n" + planes);
  expect_error([this] { run(); }, 964, "9.6.4",
               " NVFACE = 99991 : Maximum NVFACE is limited to 99990 ");
}

TEST_F(TransmittingBoundary, OnePlaneHoldsAtMost100000Faces) {
  // Flat hexahedra on the four nodes of one square: all six faces of each lie
  // in Z = 0, so 16,667 of them give 100,002 faces.
  const std::string nodes = node_record(1, 0, 0, 0, false) + node_record(2, 0, 1, 0, false) +
                            node_record(3, 1, 1, 0, false) + node_record(4, 1, 0, 0, false);
  std::string elems;
  for (int e = 1; e <= 16667; ++e) elems += element_record(e, {1, 2, 3, 4, 1, 2, 3, 4});
  user_mesh(mesh_file(4, 16667, nodes, elems));
  main_cards("0 0 1\n5 0.0\n");
  expect_error([this] { run(); }, 964, "9.6.4", " FACES ON PLANE 1 : Maximum is limited to 100000 ");
}

}  // namespace
}  // namespace checker3d::testing
