// The shared mesh block in its plane form: the mesh copy read with both
// node-record lengths and precisions, the number checks, and the spring
// nodes of SPRINGCOORDINATE.
#include "common/planemesh/mesh_block.h"

#include <memory>

#include "common/cards/cards.h"
#include "runtime/fio/fio.h"
#include "tests/support/temp_job.h"

namespace planemesh {
namespace {

constexpr int U_MESH = 104;

class MeshBlockTest : public gruv::testing::TempJobTest {
 protected:
  std::unique_ptr<EmbGeo> g = std::make_unique<EmbGeo>();
  void SetUp() override {
    TempJobTest::SetUp();
    cards::card_state() = cards::CardState{};
    fio::open(6, "MESSAGE.TMP", fio::Status::Unknown);
  }
  void mesh(const std::string& text) {
    write(job / "TEMPMESH.TMP", text);
    fio::open(U_MESH, "TEMPMESH.TMP", fio::Status::Old);
  }
};

// Two quadrilaterals on six nodes; node 2 leaves out IEX and IEY (taken as
// 1), node 5 gives them as 0; element -7 is filed under 7 but not present.
const char* kMesh =
    "MESH\n"
    "COUNTS\n"
    "6 3 0 0\n"
    "NODES\n"
    "NODE CARDS\n"
    "1 1 1 0 0 0 0 0 0.0 0.0\n"
    "2 0 1 0 0 0 1.0 0.0\n"
    "3 0 0 0 0 0 1 1 2.0 0.0\n"
    "4 0 0 0 0 0 1 1 0.0 1.0\n"
    "5 0 0 0 0 0 0 0 1.0 1.0\n"
    "6 0 0 0 0 0 1 1 2.5 1.25\n"
    "ELEMENTS\n"
    "ELEMENT CARDS\n"
    "1 1 2 5 4 0 0 0 0 3\n"
    "2 2 3 6 5 0 0 0 0 4\n"
    "-7 1 2 5 0 0 0 0 0 3\n";

TEST_F(MeshBlockTest, ReadsThePlaneFormWithSevenCodes) {
  mesh(kMesh);
  g->nodeb_add = 5;
  READ_MESH(U_MESH, FORM_2D, false, *g);
  EXPECT_EQ(g->numnp, 6);
  EXPECT_EQ(g->nodeb_add, 0);
  EXPECT_EQ(g->maxel, 2);  // -7 does not raise NELMAX
  EXPECT_EQ(g->xyz[6], (Vec3{2.5f, 1.25f, 0.0f}));
  using C = std::array<std::int8_t, MAX_CODES>;
  EXPECT_EQ(g->codes[1], (C{1, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(g->codes[2], (C{0, 1, 0, 0, 0, 1, 1}));  // IEX IEY left out: 1
  EXPECT_EQ(g->codes[5], (C{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(g->elem[2], (std::array<int, 9>{2, 3, 6, 5, 0, 0, 0, 0, 4}));
  EXPECT_EQ(g->elem[7][3], 0);
  EXPECT_EQ(g->elem[7][8], 3);
  EXPECT_EQ(g->present[1], 1);
  EXPECT_EQ(g->present[7], 0);
  EXPECT_EQ(fio::read_record(U_MESH), "MESH");  // left rewound
}

TEST_F(MeshBlockTest, DoublePrecisionNodesAreRoundedToSingle) {
  mesh("M\nC\n1 0 0 0\nN\nN\n1 0 0 0 0 0 1 1 0.1000000000001 3.000000000000001\n");
  READ_MESH(U_MESH, FORM_2D, true, *g);
  EXPECT_EQ(g->xyz[1][0], 0.1f);  // exact: the double rounded to single
  EXPECT_EQ(g->xyz[1][1], 3.0f);
  EXPECT_EQ(cards::card_state().mode, 0);
}

// The PX form: five codes, none left out.
TEST_F(MeshBlockTest, ReadsAFormWithFiveCodes) {
  mesh("M\nC\n1 0 0 0\nN\nN\n4 1 0 1 0 1 2.5 -1.5\n");
  const MeshForm px{2, 5, 0, "4.3", 43, "5.4", 54};
  READ_MESH(U_MESH, px, false, *g);
  EXPECT_EQ(g->ncodes, 5);
  EXPECT_EQ(g->xyz[4], (Vec3{2.5f, -1.5f, 0.0f}));
  EXPECT_EQ(g->codes[4], (std::array<std::int8_t, MAX_CODES>{1, 0, 1, 0, 1}));
  fio::close(U_MESH);
  mesh("M\nC\n1 0 0 0\nN\nN\n4 1 0 1 0 2.5 -1.5\n");  // a code short
  EXPECT_EQ(stop_code([&] { READ_MESH(U_MESH, px, false, *g); }), 300);
}

TEST_F(MeshBlockTest, NumbersOutsideTheTablesAreRefused) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"M\nC\n1 0 0 0\nN\nN\n99991 0 0 0 0 0 1 1 0 0\n", 43},
      {"M\nC\n1 1 0 0\nN\nN\n1 0 0 0 0 0 1 1 0 0\nE\nE\n0 1 1 1 1 0 0 0 0 1\n", 54},
      {"M\nC\n1 1 0 0\nN\nN\n1 0 0 0 0 0 1 1 0 0\nE\nE\n3 1 1 1 100000 0 0 0 0 1\n", 54},
  };
  for (const Case& c : cases) {
    fio::close(U_MESH);
    mesh(c.text);
    EXPECT_EQ(stop_code([&] { READ_MESH(U_MESH, FORM_2D, false, *g); }), c.code) << c.text;
  }
}

// A number table keeps numbers past its dense part one by one: reading an
// absent one stores nothing, and the walk gives every number in order.
TEST(NumberTableTest, LargeNumbersCostOneEntryEach) {
  NumberTable<int> t(10);
  t[3] = 30;
  t[2000000000] = 7;
  t[12] = 5;
  const NumberTable<int>& c = t;
  EXPECT_EQ(c[2000000000], 7);
  EXPECT_EQ(c[11], 0);
  EXPECT_EQ(c[1999999999], 0);
  std::vector<int> walked;
  c.each_number(2000000000, [&](int n) {
    if (c[static_cast<std::size_t>(n)] != 0) walked.push_back(n);
  });
  EXPECT_EQ(walked, (std::vector<int>{3, 12, 2000000000}));
  std::vector<int> all;
  c.each_number(12, [&](int n) { all.push_back(n); });
  EXPECT_EQ(all, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 12}));  // 11 was only read
  t.clear();
  EXPECT_EQ(c[3], 0);
  EXPECT_EQ(c[12], 0);
}

// Under the grown limits of the tunnel products the tables take numbers up
// to 999,999 (node 100,001 and element 250,000 here); 1,000,000 is refused
// with the limit in the message.
TEST_F(MeshBlockTest, GrownLimitsTakeNumbersPastTheFixedOnes) {
  g->limits = GROWN_LIMITS;
  mesh("M\nC\n4 1 0 0\nN\nN\n"
       "100001 1 0 0 0 0 1 1 0.0 0.0\n999999 0 1 0 0 0 1 1 1.0 0.0\n"
       "250001 0 0 0 0 0 1 1 1.0 1.0\n7 0 0 0 0 0 0 0 0.0 1.0\n"
       "E\nE\n250000 100001 999999 250001 7 0 0 0 0 3\n");
  READ_MESH(U_MESH, FORM_2D, false, *g);
  EXPECT_EQ(g->limits.node, GROWN_MAX);  // READ_MESH keeps the limits
  EXPECT_EQ(g->xyz[999999], (Vec3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(g->codes[100001][0], 1);
  EXPECT_EQ(g->elem[250000], (std::array<int, 9>{100001, 999999, 250001, 7, 0, 0, 0, 0, 3}));
  EXPECT_EQ(g->present[250000], 1);
  EXPECT_EQ(g->maxel, 250000);
  fio::close(U_MESH);
  mesh("M\nC\n1 0 0 0\nN\nN\n1000000 0 0 0 0 0 1 1 0 0\n");
  EXPECT_EQ(stop_code([&] { READ_MESH(U_MESH, FORM_2D, false, *g); }), 43);
  fio::close(6);
  const std::string deck = read(job / "MESSAGE.TMP");
  EXPECT_NE(deck.find("\n NODE =     1000000 is outside 1 to 999999 \n"), std::string::npos) << deck;
}

struct SpringCase {
  TrussRow row;
  int i, j;
  Vec3 node;
};

TEST_F(MeshBlockTest, SpringNodeLiesOneLengthAlongTheNamedAxis) {
  cards::SpringLengths len;
  len.fill(1.0f);
  len[3] = 0.5f;
  const SpringCase cases[] = {
      {{1, 12, -2, 3}, 12, 21, {3.0f, 4.5f, 0}},  // forwards from I along Y
      {{1, -1, 12, 3}, 21, 12, {2.5f, 4.0f, 0}},  // backwards from J along X
      {{1, 12, -1, 0}, 12, 21, {4.0f, 4.0f, 0}},  // no material: length 1.0
  };
  for (const SpringCase& c : cases) {
    g->numnp = 20;
    g->nodeb_add = 0;
    g->xyz[12] = {3.0f, 4.0f, 0};
    std::array<int, cards::MAX_SPRING_MATNO + 1> flag{};
    TrussRow r = c.row;
    SPRINGCOORDINATE(*g, r, 2, len, flag, {"7.5", 75});
    EXPECT_EQ(r.i, c.i);
    EXPECT_EQ(r.j, c.j);
    EXPECT_EQ(g->xyz[21], c.node);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(g->codes[21][k], 1);
    EXPECT_EQ(flag[3], c.row.matt == 3 ? 3 : 0);
  }
}

TEST_F(MeshBlockTest, SpringWithoutPlaneAxisOrBaseIsRefused) {
  cards::SpringLengths len;
  len.fill(1.0f);
  std::array<int, cards::MAX_SPRING_MATNO + 1> flag{};
  g->numnp = 20;
  for (TrussRow r : {TrussRow{1, 12, -3, 1}, TrussRow{1, -1, -2, 1}, TrussRow{1, 0, -2, 1},
                     TrussRow{1, 12, -2, 1001}}) {
    EXPECT_EQ(stop_code([&] { SPRINGCOORDINATE(*g, r, 2, len, flag, {"7.5", 75}); }), 75);
  }
  g->numnp = MAX_NODE;
  TrussRow r{1, 12, -2, 1};
  EXPECT_EQ(stop_code([&] { SPRINGCOORDINATE(*g, r, 2, len, flag, {"7.5", 75}); }), 100);
  // Under the grown limits the spring node is 99,991; at 999,999 the table ends.
  g->limits = GROWN_LIMITS;
  g->xyz[12] = {3.0f, 4.0f, 0};
  SPRINGCOORDINATE(*g, r, 2, len, flag, {"7.5", 75});
  EXPECT_EQ(r.j, MAX_NODE + 1);
  EXPECT_EQ(g->xyz[MAX_NODE + 1], (Vec3{3.0f, 5.0f, 0}));
  g->numnp = GROWN_MAX;
  g->nodeb_add = 0;
  r = TrussRow{1, 12, -2, 1};
  EXPECT_EQ(stop_code([&] { SPRINGCOORDINATE(*g, r, 2, len, flag, {"7.5", 75}); }), 100);
  fio::close(6);
  EXPECT_NE(read(job / "MESSAGE.TMP").find("  Max. number of nodes is limited to 999999\n"), std::string::npos);
}

}  // namespace
}  // namespace planemesh
