// Mesh geometry: the plane routines, point location in hexahedra, wedges and
// tetrahedra (inside, outside, on faces, edges and corners), the material
// exclusion, the parent-list limit and the mesh reader with its refusals.
#include "checker/rgruv3d/mesh_geometry.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

#include "checker/rgruv3d/tests/element_deck.h"
#include "checker/rgruv3d/tests/geometry_mesh.h"

namespace checker3d::testing {
namespace {

// Runs a search by coordinates and returns the element numbers found. x, y and z are local copies
// because PARENT_ELEMENT takes them by reference and overwrites them when it works from a node.
// The three default zeros in matp leave the elements of these meshes in the search.
std::vector<int> locate(const EmbGeo& g, const Vec3& p, std::array<int, 3> matp = {}) {
  ParentList parents{};
  int n = 0;
  float x = p[0], y = p[1], z = p[2];
  EXPECT_TRUE(PARENT_ELEMENT(g, matp, 1, x, y, z, 0, parents, n));
  // The list has a fixed size, so just its first n entries are results.
  return std::vector<int>(parents.begin(), parents.begin() + n);
}

TEST(PlaneRoutines, ClosedFormValues) {
  EXPECT_EQ(CROSSPRODUCT({1, 0, 0}, {0, 1, 0}), (Vec3{0, 0, 1}));
  Vec3 v{3, 0, 4};
  // The length of (3, 0, 4) is 5, which gives 0.6 and 0.8 after division.
  VECTORUNIT(v, 1.0f);
  EXPECT_EQ(v, (Vec3{0.6f, 0, 0.8f}));
  Vec3 zero{};
  // A zero vector has no direction; it must come back unchanged and not as the result of a
  // division by 0.
  VECTORUNIT(zero, 1.0f);
  EXPECT_EQ(zero, Vec3{});

  // The fourth coefficient is minus the dot product of normal and point: -(0*7 + 0*8 + 1*2) = -2.
  // The point (5, 5, 3) then gives 3 - 2 = 1, positive on the side the normal points to.
  const Plane z2 = PLANEEQUATION({0, 0, 1}, {7, 8, 2});
  EXPECT_EQ(z2, (Plane{0, 0, 1, -2}));
  EXPECT_EQ(POINTTEST({5, 5, 3}, z2), 1.0f);
  EXPECT_EQ(COMPUTEINTERSECTION({1, 1, 0}, {1, 1, 8}, z2), (Vec3{1, 1, 2}));
  // The differences are 3, 4 and 0, so the distance is 5.
  EXPECT_EQ(LENG3D({1, 2, 3}, {4, 6, 3}), 5.0f);
}

// The unit cube of the mesh convention: the centre lies 0.5 behind every face
// plane; with nodes 2 and 4 and nodes 6 and 8 exchanged every face normal
// points inwards and the centre is found in no element.
TEST(PointLocation, FaceOrientationOfTheUnitCube) {
  auto g = std::make_unique<EmbGeo>();
  unit_cube(*g, 1, 0, 1);
  const Vec3 centre{0.5f, 0.5f, 0.5f};
  // Captures the geometry by reference, so the same lambda measures the cube before and after its
  // nodes are exchanged. A negative value means that the point lies behind the face, on the inner
  // side.
  const auto face_values = [&] {
    std::vector<float> s;
    std::array<Vec3, 4> p;
    for (int f = 0; f < 6; ++f) {
      // face_corners fills p and returns how many of its entries are in use; SETUPPLANE must get
      // that same count.
      const int nv = face_corners(*g, 1, Shape::Hexahedron, f, p);
      Plane plane;
      Vec3 n;
      SETUPPLANE(nv, p, plane, n);
      s.push_back(POINTTEST(centre, plane));
    }
    return s;
  };
  EXPECT_THAT(face_values(), ::testing::Each(::testing::FloatEq(-0.5f)));
  EXPECT_EQ(locate(*g, centre), std::vector<int>{1});

  // The exchange reverses the order in which the corners of a face are run through, and this turns
  // its normal round. The cube itself stays where it was.
  set_element(*g, 1, {1, 4, 3, 2, 5, 8, 7, 6});
  EXPECT_THAT(face_values(), ::testing::Each(::testing::FloatEq(0.5f)));
  EXPECT_TRUE(locate(*g, centre).empty());
}

enum class Mesh { Hexahedra, Wedges, Tetrahedra };

// Hexahedra: elements 7 (x 0..1) and 3 (x 1..2), plus two elements over
// element 7 whose used slots fit no shape. Wedges: the unit cube cut along
// x = y, element 1 on the side of (0,1), element 2 on the side of (1,0).
// Tetrahedra: 1 above and 2 below the triangle (0,0,0) (0,1,0) (1,0,0).
std::unique_ptr<EmbGeo> mesh(Mesh m) {
  auto g = std::make_unique<EmbGeo>();
  switch (m) {
    case Mesh::Hexahedra:
      // Element 7 is set before element 3, so a result of {3, 7} on the shared face shows
      // ascending element numbers and not the order of creation.
      unit_cube(*g, 7, 0, 1);
      unit_cube(*g, 3, 1, 9);
      set_element(*g, 9, {1, 2, 3, 4, 5, 6, 0, 0});   // six slots, not those of a wedge
      set_element(*g, 10, {1, 2, 3, 4, 0, 0, 0, 0});  // four slots, not those of a tetrahedron
      break;
    case Mesh::Wedges:
      set_node(*g, 1, {0, 0, 0});
      set_node(*g, 2, {0, 1, 0});
      set_node(*g, 3, {1, 1, 0});
      set_node(*g, 4, {1, 0, 0});
      // Nodes 5 to 8 repeat nodes 1 to 4 at z = 1, so node n + 4 stands above node n.
      for (int n = 1; n <= 4; ++n) {
        const Vec3& p = g->xyz[static_cast<std::size_t>(n)];
        set_node(*g, n + 4, {p[0], p[1], 1});
      }
      // A wedge leaves the fourth and the eighth node slot at 0: three corners below and, in the
      // same order, the three above them.
      set_element(*g, 1, {1, 2, 3, 0, 5, 6, 7, 0});
      set_element(*g, 2, {1, 3, 4, 0, 5, 7, 8, 0});
      break;
    case Mesh::Tetrahedra:
      set_node(*g, 1, {0, 0, 0});
      set_node(*g, 2, {0, 1, 0});
      set_node(*g, 3, {1, 0, 0});
      set_node(*g, 4, {0, 0, 1});
      set_node(*g, 5, {0, 0, -1});
      // A tetrahedron uses slots 1 to 3 for the base and slot 5 for the apex. The base order 1, 2,
      // 3 gives a normal along -z, away from the apex at z = 1.
      set_element(*g, 1, {1, 2, 3, 0, 4, 0, 0, 0});
      // The apex lies below, so the base is run through as 1, 3, 2 and its normal points along +z.
      // With the order of element 1 it would point into the element.
      set_element(*g, 2, {1, 3, 2, 0, 5, 0, 0, 0});
      break;
  }
  return g;
}

struct LocationCase {
  const char* name;
  Mesh mesh;
  Vec3 point;
  // In ascending order, since the test compares the vectors entry by entry; empty for a point
  // outside the mesh.
  std::vector<int> parents;
};
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class Location : public ::testing::TestWithParam<LocationCase> {};

TEST_P(Location, FindsEveryHoldingElementInAscendingOrder) {
  const LocationCase& c = GetParam();
  EXPECT_EQ(locate(*mesh(c.mesh), c.point), c.parents);
}

// Points on a face, edge or corner belong to all the elements that touch there, so boundaries
// count as inside. TetOutsideSlantedFace and TetBoxCornerOutside lie within the box spanned by the
// corners of element 1, but x + y + z is 1.5 and 2 there, beyond the slanted face at 1. A test of
// the box alone would accept them.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Location,
    ::testing::Values(LocationCase{"HexInside", Mesh::Hexahedra, {0.5f, 0.5f, 0.5f}, {7}},
                      LocationCase{"HexInsideOther", Mesh::Hexahedra, {1.5f, 0.25f, 0.75f}, {3}},
                      LocationCase{"HexSharedFace", Mesh::Hexahedra, {1, 0.5f, 0.5f}, {3, 7}},
                      LocationCase{"HexSharedEdge", Mesh::Hexahedra, {1, 0, 0.5f}, {3, 7}},
                      LocationCase{"HexSharedCorner", Mesh::Hexahedra, {1, 1, 1}, {3, 7}},
                      LocationCase{"HexBoundaryFace", Mesh::Hexahedra, {0, 0.5f, 0.5f}, {7}},
                      LocationCase{"HexBoxCorner", Mesh::Hexahedra, {0, 0, 0}, {7}},
                      LocationCase{"HexOutside", Mesh::Hexahedra, {-0.01f, 0.5f, 0.5f}, {}},
                      LocationCase{"HexAbove", Mesh::Hexahedra, {0.5f, 0.5f, 1.01f}, {}},
                      LocationCase{"WedgeInside", Mesh::Wedges, {0.25f, 0.75f, 0.5f}, {1}},
                      LocationCase{"WedgeInsideOther", Mesh::Wedges, {0.75f, 0.25f, 0.5f}, {2}},
                      LocationCase{"WedgeSharedFace", Mesh::Wedges, {0.5f, 0.5f, 0.5f}, {1, 2}},
                      LocationCase{"WedgeSharedEdge", Mesh::Wedges, {0, 0, 0.5f}, {1, 2}},
                      LocationCase{"WedgeTopFace", Mesh::Wedges, {0.25f, 0.75f, 1}, {1}},
                      LocationCase{"WedgeOutside", Mesh::Wedges, {0.5f, 0.5f, 1.5f}, {}},
                      LocationCase{"TetInside", Mesh::Tetrahedra, {0.1f, 0.1f, 0.1f}, {1}},
                      LocationCase{"TetInsideOther", Mesh::Tetrahedra, {0.1f, 0.1f, -0.1f}, {2}},
                      LocationCase{"TetSharedFace", Mesh::Tetrahedra, {0.25f, 0.25f, 0}, {1, 2}},
                      LocationCase{"TetSharedEdge", Mesh::Tetrahedra, {0.5f, 0, 0}, {1, 2}},
                      LocationCase{"TetSharedCorner", Mesh::Tetrahedra, {0, 1, 0}, {1, 2}},
                      LocationCase{
                          "TetOutsideSlantedFace", Mesh::Tetrahedra, {0.5f, 0.5f, 0.5f}, {}},
                      LocationCase{"TetBoxCornerOutside", Mesh::Tetrahedra, {1, 1, 0}, {}}),
    [](const ::testing::TestParamInfo<LocationCase>& i) { return std::string(i.param.name); });

TEST(PointLocation, NodeModeTakesTheNodeCoordinates) {
  const auto g = mesh(Mesh::Hexahedra);
  ParentList parents{};
  int n = 0;
  // The start values lie outside the mesh, so a result can only come from the coordinates of the
  // node.
  float x = 9, y = 9, z = 9;
  ASSERT_TRUE(PARENT_ELEMENT(*g, {}, 0, x, y, z, 8, parents, n));  // node 8: (1,0,1)
  EXPECT_EQ((Vec3{x, y, z}), (Vec3{1, 0, 1}));
  // An assertion that ends the test, because the lines below read two entries of the list.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(parents[0], 3);
  EXPECT_EQ(parents[1], 7);
}

TEST(PointLocation, ExcludedMaterialsAreNeverParents) {
  auto g = mesh(Mesh::Hexahedra);
  // Index 8 follows the eight node slots and holds the material number of the element.
  g->elem[3][8] = 5;
  EXPECT_TRUE(locate(*g, {1.5f, 0.5f, 0.5f}, {0, 5, 0}).empty());
  // The point lies on the face shared by elements 3 and 7. The exclusion drops element 3 alone and
  // leaves its neighbour in the list.
  EXPECT_EQ(locate(*g, {1, 0.5f, 0.5f}, {0, 5, 0}), std::vector<int>{7});
}

TEST(PointLocation, ListHoldsTenParents) {
  auto g = std::make_unique<EmbGeo>();
  // Ten elements fill the same cube, so the point lies in all of them and the list is exactly
  // full, which still counts as success.
  for (int e = 1; e <= 10; ++e) unit_cube(*g, e, 0, 1);
  ParentList parents{};
  int n = 0;
  float x = 0.5f, y = 0.5f, z = 0.5f;
  EXPECT_TRUE(PARENT_ELEMENT(*g, {}, 1, x, y, z, 0, parents, n));
  EXPECT_EQ(n, 10);

  unit_cube(*g, 11, 0, 1);
  n = 0;
  // The eleventh parent does not fit: the call returns false, and n stays at 10 so that it never
  // exceeds the list.
  EXPECT_FALSE(PARENT_ELEMENT(*g, {}, 1, x, y, z, 0, parents, n));
  EXPECT_EQ(n, 10);
}

// The mesh file as the checker holds it (TEMPMESH.TMP): title, count label,
// counts, two node labels, node cards, two element labels, element records.
const std::string kHead = "A TITLE\nNUMNP NCONT NBEAM NTRUSS\n";
const std::string kNodeLabels = "NODES\nNODE ISX ...\n";
const std::string kElementLabels = "ELEMENTS\nNEL I1 ...\n";

using ReadMesh = ElementDeckTest;

TEST_F(ReadMesh, LoadsNodesCodesAndElements) {
  // The precision switch must make no difference to the values that are loaded, so both passes
  // share the same expectations.
  for (const float dpsw : {0.0f, 1.0f}) {
    mesh_cards(kHead + "3 2 0 0 77\n" + kNodeLabels +
               "1 0 0 0 0 0 0 0 0 0 0 0 0 1.5 2.5 -3.5\n"
               "-2 1 1 1 0 0 0 0 0 0 4. 5. 6.\n"  // 13 values: IEX IEY IEZ 1
               "3 1 0 1 0 0 0 1 1 1 0 2 300 7 8 9\n" +
               kElementLabels +
               "5 1 2 3 0 3 0 0 0 4 0 0 0 0 0 0.0\n"
               "-8 1 2 3 1 1 2 3 1 6 0 0 0 0 0 0.0\n");
    auto g = std::make_unique<EmbGeo>();
    // A stale value, to show that READ_MESH sets the count back to 0 itself.
    g->nodeb_add = 4;
    READ_MESH(U_TMESH, dpsw, *g);
    EXPECT_EQ(g->numnp, 3);
    EXPECT_EQ(g->nodeb_add, 0);
    EXPECT_EQ(g->xyz[1], (Vec3{1.5f, 2.5f, -3.5f}));
    // The card carries -2; the sign is dropped for the table index, and the node is stored as
    // number 2.
    EXPECT_EQ(g->xyz[2], (Vec3{4, 5, 6}));
    EXPECT_EQ(g->codes[2], (Codes{1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1}));
    // The code 300 is held at 127, the top of a signed byte. Plain wrapping would have stored 300
    // - 256 = 44.
    EXPECT_EQ(g->codes[3], (Codes{1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 2, 127}));
    // Eight node slots and then the material number 4; the remaining values of the element record
    // are not kept here.
    EXPECT_EQ(g->elem[5], (std::array<int, 9>{1, 2, 3, 0, 3, 0, 0, 0, 4}));
    EXPECT_EQ(g->elem[8], (std::array<int, 9>{1, 2, 3, 1, 1, 2, 3, 1, 6}));
    EXPECT_EQ(g->maxel, 5);  // a negative NEL does not raise it
    EXPECT_EQ(cards::card_state().mode, 0);
    EXPECT_EQ(fio::read_record(U_TMESH).substr(0, 7), "A TITLE");  // rewound
    // The unit is still open after the read, so it is closed before the next pass sets up its own
    // mesh.
    fio::close(U_TMESH);
  }
}

struct MeshRefusal {
  const char* name;
  std::string mesh;
  // The stop code is the card group without its dots: 43 for card 4.3 and 54 for card 5.4.
  int code;
  std::string location, detail;
};
void PrintTo(const MeshRefusal& c, std::ostream* os) { *os << c.name; }

class ReadMeshRefused : public ElementDeckTest,
                        public ::testing::WithParamInterface<MeshRefusal> {};

TEST_P(ReadMeshRefused, StopsThroughTheErrorBlock) {
  const MeshRefusal& c = GetParam();
  main_cards("");
  mesh_cards(c.mesh);
  expect_stop(
      [] {
        auto g = std::make_unique<EmbGeo>();
        READ_MESH(U_TMESH, 0, *g);
      },
      c.code, {BANNER, c.location, c.detail});
}

// A node card that passes, so that the reader gets as far as the element records.
const std::string kOneNode = "1 1 0 0 0 0 0 0 0 0 0 0 0 1 2 3\n";

// 99991 is the first number above the node limit and 0 the first below the element range. In
// SlotNodeAbove99990 the bad number stands in the seventh node slot, so checking the first slots
// alone would miss it.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadMeshRefused,
    ::testing::Values(
        MeshRefusal{"NodeAbove99990",
                    kHead + "1 0\n" + kNodeLabels + "99991 0 0 0 0 0 0 0 0 0 0 0 0 1 2 3\n", 43,
                    "  ERROR IN CARD GROUP 4.3 ", " NODE =       99991 is outside 1 to 99990 "},
        MeshRefusal{
            "ElementNumberZero",
            kHead + "1 1\n" + kNodeLabels + kOneNode + kElementLabels + "0 1 1 1 1 1 1 1 1 1\n", 54,
            "  ERROR IN CARD GROUP 5.4 ", " NEL =           0 is outside 1 to 99990 "},
        MeshRefusal{"SlotNodeAbove99990",
                    kHead + "1 1\n" + kNodeLabels + kOneNode + kElementLabels +
                        "1 1 1 1 1 1 1 100000 1 1\n",
                    54, "  ERROR IN CARD GROUP 5.4 ",
                    " NODE =      100000 is outside 1 to 99990 "}),
    [](const ::testing::TestParamInfo<MeshRefusal>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace checker3d::testing
