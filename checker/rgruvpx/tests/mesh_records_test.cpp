// The node records of the mesh file under the two limits: product code 1
// keeps numbers to 1..99,990; codes 7 and 8 take numbers to 999,999, the
// tables growing with them, and still refuse a number given twice.
#include "checker/rgruvpx/groups.h"
#include "checker/rgruvpx/tests/deck_fixture.h"

namespace checkerpx::testing {
namespace {

class NodeRecordsTest : public DeckTest {
 protected:
  int run(int product_code, const std::string& nodes, int numnp) {
    state().run.product_code = product_code;
    state().pass.numnp = state().pass.mesh_numnp = numnp;
    main_cards("");
    mesh_cards(" H\n H\n" + nodes);
    return stop_code([] { node_records(state()); });
  }
};

TEST_F(NodeRecordsTest, TunnelProductsTakeLargeNumbers) {
  EXPECT_EQ(run(7, " 999999 0 0 0 1.0 2.0\n 99991 0 0 0 0.0 0.0\n", 2), -1);
  EXPECT_TRUE(state().pass.nodes.contains(999999));
  EXPECT_EQ(deck(),
            "     999999           0           0           0           1           1  0.10000E+01  0.20000E+01\n"
            "99991     0     0     0     1     1  0.00000E+00  0.00000E+00\n");
}

// Past 999,999 the six-column fields of the generated-node and truss files
// would not hold the number: refused at its record.
TEST_F(NodeRecordsTest, TunnelProductsRefuseNumbersPast999999) {
  EXPECT_EQ(run(8, " 2000000000 0 0 0 1.0 2.0\n", 1), 42);
  EXPECT_FALSE(state().pass.nodes.contains(2000000000));
  EXPECT_NE(deck().find("\n NODE =  2000000000 is outside 1 to 999999 \n"), std::string::npos) << deck();
}

TEST_F(NodeRecordsTest, LargeNumbersGivenTwiceAreRefused) {
  EXPECT_EQ(run(8, " 250000 0 0 0 1.0 2.0\n 250000 0 0 0 0.0 0.0\n", 2), 42);
}

TEST_F(NodeRecordsTest, GeneralProductKeepsTheLimit) {
  EXPECT_EQ(run(1, " 99990 0 0 0 1.0 2.0\n", 1), -1);
  EXPECT_EQ(run(1, " 99991 0 0 0 1.0 2.0\n", 1), 42);
}

}  // namespace
}  // namespace checkerpx::testing
