// Surface tractions: nodal forces of unit loads on square and triangular
// faces, the face-shape signs, history factors and the record scan.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/continuum/tractions.h"

using namespace solver::continuum;
using namespace ctest;

namespace {

float factor_of_history(const void*, int h, float t) { return h == 4 && t == 2.0f ? 0.25f : 1.0f; }

struct Face {
  float X[8], Y[8], Z[8];
};

// Square of side 2 in the plane x = c (quadrilateral) or its triangle.
Face square_in_x(float c, bool triangle) {
  Face f;
  const float y[4] = {2, 0, 0, 2}, z[4] = {2, 2, 0, 0};
  for (int i = 0; i < 8; ++i) f.X[i] = f.Y[i] = f.Z[i] = EMPTY_SLOT;
  for (int i = 0; i < (triangle ? 3 : 4); ++i) {
    f.X[i] = c;
    f.Y[i] = y[i];
    f.Z[i] = z[i];
  }
  return f;
}

}  // namespace

TEST(FaceLoads, UnitLoadsOnSquareAndTriangle) {
  const HistoryFactor none;
  float F[24];
  // Type 2 unit pressure: A/4 per corner along (P2 - P3) x (P4 - P3).
  Face q = square_in_x(0, false);
  ESURTR(q.X, q.Y, q.Z, 0, 2, 1, 1, 1, 1, F, 1, 0, 0, none);
  // P2 - P3 = (0, 0, 2), P4 - P3 = (0, 2, 0): cross product along -x.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(F[3 * i], -1.0f, 1e-6) << i;
    EXPECT_NEAR(F[3 * i + 1], 0.0f, 1e-6);
    EXPECT_NEAR(F[3 * i + 2], 0.0f, 1e-6);
  }
  // Type 3, value 1: -A/4 in x on the quadrilateral, +A/3 on the triangle.
  q = square_in_x(0, false);
  ESURTR(q.X, q.Y, q.Z, 0, 3, 1, 1, 1, 1, F, 1, 0, 0, none);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(F[3 * i], -1.0f, 1e-6);
  Face t = square_in_x(0, true);
  ESURTR(t.X, t.Y, t.Z, 0, 3, 1, 1, 1, 1, F, 0, 0, 0, none);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(F[3 * i], 2.0f / 3.0f, 1e-6);
  for (int i = 9; i < 24; ++i) EXPECT_EQ(F[i], 0.0f);  // slot 4 of a triangle stays empty
  // Type 4 on the same face (normal x): no force; type 1 with a1 only: x.
  q = square_in_x(0, false);
  ESURTR(q.X, q.Y, q.Z, 0, 4, 1, 1, 1, 1, F, 1, 0, 0, none);
  for (float v : F) EXPECT_NEAR(v, 0.0f, 1e-6);
  q = square_in_x(0, false);
  ESURTR(q.X, q.Y, q.Z, 0, 1, 0, 1, 0, 0, F, 1, 0, 0, none);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(F[3 * i], -1.0f, 1e-6);
  // All values 0, and types 10 and above: nothing.
  for (int kd : {2, 12}) {
    q = square_in_x(0, false);
    ESURTR(q.X, q.Y, q.Z, 0, kd, kd == 2 ? 0.0f : 1.0f, kd == 2 ? 0.0f : 1.0f, 0, 0, F, 1, 0, 0, none);
    for (float v : F) EXPECT_EQ(v, 0.0f);
  }
}

TEST(FaceLoads, QuadraticFacePressureAndLinearFieldWithHistory) {
  const HistoryFactor none;
  Face q = square_in_x(0, false);
  for (int i = 4; i < 8; ++i) q.Z[i] = 0;  // mid-side Z as read (flat face: their averages)
  q.Z[4] = 2, q.Z[5] = 1, q.Z[6] = 0, q.Z[7] = 1;
  float F[24];
  ESURTR(q.X, q.Y, q.Z, 0, 2, 1, 1, 1, 1, F, 1, 1, 0, none);
  // Eight-node face under unit pressure: corners -A/12, mid-sides A/3.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(F[3 * i], 4.0f / 12.0f, 1e-5) << i;
  for (int i = 4; i < 8; ++i) EXPECT_NEAR(F[3 * i], -4.0f / 3.0f, 1e-5) << i;
  // Type 6 with q = a0 + a2 y over the face, times history 4 at t = 2.
  HistoryFactor h{factor_of_history, nullptr};
  q = square_in_x(0, false);
  ESURTR(q.X, q.Y, q.Z, 4, 6, 1, 0, 1, 0, F, 1, 0, 2.0f, h);
  double total = 0;
  for (int i = 0; i < 4; ++i) total += F[3 * i];
  // integral of (1 + y) over the 2 x 2 square = 8, acting along -x, scaled.
  EXPECT_NEAR(total, -8.0 * 0.25, 1e-5);
}

namespace {

struct Brick {
  std::vector<std::int32_t> rec;
  CurrentElement ce;
  std::vector<float> records;
  Brick(int ielshp, std::vector<int> slots) {
    rec = element_record(slots, 8, 2, 2, 2, 1);
    const double A[3][3] = {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}};
    hexa_corners(ce, A, 0.0);  // unit cube centred at 0
    ce.ELREC = rec.data();
    ce.IELSHP = ielshp;
  }
  void add(float nel, float face, float kd, float value) {
    for (float v : {nel, face, 0.0f, kd, value, value, value, value}) records.push_back(v);
  }
  std::vector<float> apply(float first) {
    solver::runctl::elrec::set_real_word(rec.data(), er::TBJWL, first);
    std::vector<float> re(24, 0.0f);
    TractionInput in{records.data(), int(records.size() / 8), rec.data(), ce.XEL, ce.YEL, ce.ZEL, ce.IELSHP, 0, 8,
                     0.0f, HistoryFactor{}};
    ESTRS(re.data(), in);
    return re;
  }
  static double sum(const std::vector<float>& re, int d) {
    double s = 0;
    for (int a = 0; a < 8; ++a) s += re[8 * d + a];
    return s;
  }
};

}  // namespace

// Element 5 with records from its first on: each record of it applied,
// however many stand on one face, another element's records between them
// passed over. Type 5 (z) on faces 5 and 6 of the unit cube (the faces t =
// +1 and t = -1, normal z, unit area) gives -1/4 per corner each; the side
// faces give none.
TEST(ElementTractions, EveryRecordOfTheElementFromItsFirst) {
  struct Case {
    const char* name;
    std::vector<float> nel_face;  // pairs: element, face
    float first;
    double z;
  };
  const std::vector<Case> cases = {
      {"every face once and face 5 again", {4, 1, 5, 1, 5, 2, 5, 3, 5, 4, 5, 5, 5, 6, 5, 5, 6, 5}, 2, -3.0},
      {"seven records on one face", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 1, -7.0},
      {"another element's records between", {5, 5, 4, 5, 6, 6, 5, 6, 4, 5}, 1, -2.0},
      {"a first record of another element", {4, 5, 5, 5}, 1, -1.0},
      {"first record past the table", {5, 5}, 10, 0.0},
      {"no first record", {5, 5}, 0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Brick b(HEXAHEDRON, {1, 2, 3, 4, 5, 6, 7, 8});
    for (std::size_t r = 0; r < c.nel_face.size(); r += 2) b.add(c.nel_face[r], c.nel_face[r + 1], 5, 1);
    const auto re = b.apply(c.first);
    EXPECT_NEAR(Brick::sum(re, 2), c.z, 1e-5);
    EXPECT_NEAR(Brick::sum(re, 0), 0.0, 1e-6);
    EXPECT_NEAR(Brick::sum(re, 1), 0.0, 1e-6);
  }
  // KS -1 takes no tractions.
  Brick b(HEXAHEDRON, {1, 2, 3, 4, 5, 6, 7, 8});
  b.add(5, 5, 5, 1);
  b.rec[er::KS - 1] = -1;
  for (float v : b.apply(1)) EXPECT_EQ(v, 0.0f);
}

// A single-face element (positions 5 to 8 empty) takes every record of its
// own as its one face; a face a solid's shape lacks ends the element.
TEST(ElementTractions, SingleFaceRecordsAndFacesTheShapeLacks) {
  Brick quad(HEXAHEDRON, {1, 2, 3, 4});
  quad.add(5, 3, 5, 1);
  quad.add(5, 1, 5, 1);
  // Corners 1 to 4 of the cube frame: the t = +1 face, unit area, normal z.
  EXPECT_NEAR(Brick::sum(quad.apply(1), 2), -2.0, 1e-5);
  Brick tet(TETRAHEDRON, {1, 2, 3, 5});
  tet.add(5, 1, 5, 1);  // face 1: slots 1 2 3 (the t = +1 corners of the cube frame)
  const auto re = tet.apply(1);
  // Triangle 1-2-3 of the unit square at t = +1: area 1/2, +A/3 per corner in z.
  for (int a : {0, 1, 2}) EXPECT_NEAR(re[16 + a], 1.0 / 6.0, 1e-6);
  EXPECT_NEAR(Brick::sum(re, 2), 0.5, 1e-6);
  struct Lack {
    int shape;
    float face;
    const char* text;
  };
  for (const Lack& l : {Lack{TETRAHEDRON, 5, " NO FACE  5 FOR THE TRACTION OF ELEMENT =     5"},
                        Lack{WEDGE, 4, " NO FACE  4 FOR THE TRACTION OF ELEMENT =     5"}}) {
    Brick b(l.shape, l.shape == WEDGE ? std::vector<int>{1, 2, 3, 3, 5, 6, 7, 7} : std::vector<int>{1, 2, 3, 5});
    b.add(5, 1, 5, 1);
    b.add(5, l.face, 5, 1);
    try {
      b.apply(1);
      ADD_FAILURE() << "no error for face " << l.face;
    } catch (const ElementError& e) {
      EXPECT_EQ(std::string(e.what()), l.text);
      EXPECT_EQ(e.element(), 5);
    }
    EXPECT_EQ(b.records[8 + 1], l.face);  // the records are not changed
  }
}
