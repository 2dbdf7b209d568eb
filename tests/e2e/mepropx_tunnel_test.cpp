// MeproPXi under the tunnel products (codes 7 and 8), whose node numbers
// reach 999,999: a generated strip of 50,001 x 2 nodes (100,002 nodes) and
// 50,000 quadrilaterals, written by the test, through RgruvPX and MeproPXi
// under code 8 to MEPRO.DAT 0, with GVPXIP.DAT walked as the PX solver reads
// it, the records around node 100,000 byte for byte in the solver input and
// the side and mesh files, and the renumbering's bandwidth; the same deck
// under code 1 stopping at the node limits of both programs; element numbers
// above 99,990 taken and then refused by the total element limit, which
// holds for every product; and generated mid-side nodes kept within 999,999.
#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "tests/e2e/gvpxip_reader.h"
#include "tests/e2e/harness.h"

namespace e2e {
namespace {

constexpr int kColumns = 50001;            // nodes per row of the strip
constexpr int kNodes = 2 * kColumns;       // 100,002
constexpr int kElements = kColumns - 1;    // 50,000

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string rtrim(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The line of `text` that begins with `head`, empty when there is none.
std::string line_starting(const std::string& text, const std::string& head) {
  for (const std::string& l : lines_of(text))
    if (l.starts_with(head)) return l;
  return {};
}

// The strip: bottom row nodes 1 to 50,001 at y = 0 (IDY fixed), top row
// 50,002 to 100,002 at y = 1, x = column - 1; nodes 1 and 50,002 fixed in x,
// IDT and IEX fixed, IEY free, so every node takes part in the numbering.
// Element k (1 to 50,000, plus `offset`) has the corners k,
// k + 1, 50,002 + k, 50,001 + k. The numbering runs along the rows, so the
// user's largest difference within an element is 50,002.
std::string strip_mesh(int offset) {
  std::string m = "* Generated strip of 50,001 x 2 nodes and 50,000 quadrilaterals\n STRIP\n";
  m += " NUMNP   NCONT   NBEAM  NTRUSS\n";
  m += fio::iwrite("(4(1X,I6))", kNodes, kElements, 0, 0) + "\n";
  m += " NODE RECORDS: NODE IDX IDY IDT IEX IEY XC YC\n (all five codes given)\n";
  for (int row = 0; row < 2; ++row)
    for (int c = 1; c <= kColumns; ++c) {
      const int n = row * kColumns + c;
      const int idx = c == 1 ? 1 : 0, idy = row == 0 ? 1 : 0;
      m += fio::iwrite("(1X,I6,5I3,2F10.1)", n, idx, idy, 1, 1, 0, static_cast<float>(c - 1), static_cast<float>(row)) +
           "\n";
    }
  m += " CONTINUUM ELEMENTS\n NEL  I1  I2  I3  I4  M5  M6  M7  M8  MATC  THIC  DEN\n";
  for (int k = 1; k <= kElements; ++k)
    m += fio::iwrite("(10(1X,I6),2F5.1)", k + offset, k, k + 1, kColumns + 1 + k, kColumns + k, 0, 0, 0, 0, 1, 1.0f,
                     2.0f) +
         "\n";
  return m;
}

// Main file: one elastic set, no tractions, beams or trusses; every element
// active from step 1 (element 1, then the range to the last); a load on the
// last node; history lists naming elements and nodes on both sides of 99,999.
std::string strip_main(int offset) {
  const std::string last = std::to_string(kElements + offset), first = std::to_string(1 + offset);
  return "* CARD 1.1\n    0\n* CARD 2.1\nGENERATED STRIP OF 100002 NODES\n"
         "* CARD 3.1.1 NMAGE NSTEP NPRNT IQUAD DSRNMAX\n    0  4  1  0  0.0\n"
         "* CARD 3.1.2 MAXCYCL NFDRIFT NITER MNEWRP TOLER\n    0  1  10  1  0.001\n"
         "* CARD 3.1.3 IRANGE NTEMP\n    0  0\n"
         "* CARD 4.1\n 100002\n"
         "* CARD 5.1\n 50000\n"
         "* CARD 5.2.1 NCTYPE NSPTC IEDOF\n    1  0  0\n* CARD 5.2.2 NKOTYPE\n    2\n"
         "* CARD 5.3.1 NTNC\n    1\n* CARD 5.3.2.1 MATNO MODELNO GAMMAW\n    1  1  9.81\n"
         "* CARD 5.3.2.2 E V Ko\n    1.0E5  0.3  0.5\n"
         "* CARD 5.5.1 NUMEST\n    0\n"
         "* CARD 6.1 NBEAM\n    0\n* CARD 7.1 NTRUSS\n    0\n"
         "* CARD 8.1 NFAD\n    2\n* CARD 8.2 KSTEP\n    1\n"
         "* CARD 8.3 NEL NAC NDAC MCH\n " + first + "  1  0  1\n -" + last + "  1  0  1\n"
         "* CARD 9.1 NFDL FRX FRY\n    0  0.0  0.0\n"
         "* CARD 9.2 NUMMCH\n    1\n* CARD 9.3.1 MCHNO\n    1\n* CARD 9.3.2 NSTMCH\n    2\n"
         "* CARD 9.3.3\n    0.0  1.0  0.0\n    1.0  1.0  0.0\n"
         "* CARD 10.1 NLOAD\n    2\n* CARD 10.2 NODE IDOF LHNO CINT\n 100002  2  1  -10.0\n  99990  2  1  -5.0\n"
         "* CARD 10.3 NUMLH NUMSP\n    1  2\n* CARD 10.4\n    1.0  0.5\n    4.0  1.0\n"
         "* CARD 10.5.1 and the element list\n    2\n " + last + "  " + first + "\n"
         "* CARD 10.6.1 and the node list\n    3\n 100002  99999  1\n"
         "* CARD 10.7.1 and the step list\n    1\n    4\n";
}

class MeproPxTunnelTest : public JobTest {
 protected:
  void SetUp() override {
    JobTest::SetUp();
    set_manual(0);
  }
  // The strip's files in the user's folder under the header of product
  // `code` (LUMO.INP 7, LUMOPLUS.INP 8, STRIP.INP through TFNAME.TMP 1).
  void strip(int code, int offset = 0) {
    const std::string header = code == 7 ? "LUMO.INP" : code == 8 ? "LUMOPLUS.INP" : "STRIP.INP";
    write_parent(header, "MESH FILE NAME\nSTRIP.MES\nMAIN FILE NAME\nSTRIP.MAN\nPOST FILE NAME\nSTRIP.POS\n");
    write_parent("STRIP.MES", strip_mesh(offset));
    write_parent("STRIP.MAN", strip_main(offset));
    write_parent("STRIP.POS", "* CARD 11.1\n    0\n* CARD 12.1\n    0\n");
    write_kvdata("PROGRAM.DAT", std::to_string(code) + "\n");
    if (code == 1) write_tfname("..\\STRIP.INP");
  }
  RunResult expect_run(const std::string& program) {
    const RunResult r = run(program, "", std::chrono::seconds(600));
    EXPECT_EQ(r.exit_status, 0) << program << "\n" << r.out << r.err << read_job("MESSAGE.INP");
    return r;
  }
  std::vector<std::string> stopped(const RunResult& r, int code, const char* status_file) {
    EXPECT_EQ(r.exit_status, platform::exit_status_for(code)) << r.out << r.err;
    EXPECT_EQ(status(status_file), 1);
    std::vector<std::string> m = message_lines();
    for (std::string& l : m) l = rtrim(l);
    return m;
  }
};

// The strip under code 8 (no node or element count limits): both programs
// end with status 0. Expected records written by hand from the generator
// (x = column - 1); they are the records the formats give, the integer
// fields widened to I11 (I5 rule) only where a node number past 99,999
// stands in an I5 field.
TEST_F(MeproPxTunnelTest, DenseStripRunsUnderCode8) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  strip(8);
  expect_run("RgruvPX");
  ASSERT_EQ(status("RGRUV.DAT"), 0);
  const RunResult r = expect_run("MeproPXi");
  ASSERT_EQ(status("MEPRO.DAT"), 0);

  // Renumbered (K = 1): the solver's walk of GVPXIP.DAT checks the node
  // map is a permutation and every element's nodes lie in 1 to NTOT.
  const std::string gv = read_job("GVPXIP.DAT");
  const GvpxipSummary s = GvpxipReader(gv).read();
  EXPECT_EQ(s.numnp, kNodes);
  EXPECT_EQ(s.ncont, kElements);
  EXPECT_EQ(s.ijoint, 1);
  EXPECT_EQ(s.records, static_cast<long long>(lines_of(gv).size()));
  // Bandwidth: the user's numbering has 50,002 as its largest difference
  // within an element; a two-node-wide strip numbered across the rows has
  // 3, the least any 4-node element allows.
  int widest = 0;
  for (const std::vector<double>& c : s.continuum)
    for (int a = 1; a <= 4; ++a)
      for (int b = 1; b <= 4; ++b)
        widest = std::max(widest, std::abs(static_cast<int>(c[static_cast<std::size_t>(a)]) -
                                           static_cast<int>(c[static_cast<std::size_t>(b)])));
  EXPECT_EQ(widest, 3);
  EXPECT_NE(r.out.find("MAX. NODE NUMBER DIFFERENCE (BEFORE) =        50003"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MAX. NODE NUMBER DIFFERENCE  (AFTER) =            4"), std::string::npos) << r.out;
  // Records 6 and 7: NUMNP and NTOT past I5 widen their records.
  const std::vector<std::string> g = lines_of(gv);
  ASSERT_GT(g.size(), 7u);
  EXPECT_EQ(g[5], " 0.00000E+00      100002");
  EXPECT_EQ(g[6], "     100002           0           0       50000           0           0");

  // Mesh files: the counts widen, the node and element records fit their
  // six-column fields. Code 8 writes PlotMesh.Mes too (same mesh, no thin
  // elements).
  const std::string mesh = read_job("MeshFile.Mes");
  const std::vector<std::string> m = lines_of(mesh);
  ASSERT_GT(m.size(), 100010u);
  EXPECT_EQ(m[2], "      100002         50000             0             0");
  EXPECT_EQ(m[5 + 99989], "  99990    0    0    1    1    0  0.499880E+05  0.100000E+01");
  EXPECT_EQ(m[5 + 100001], " 100002    0    0    1    1    0  0.500000E+05  0.100000E+01");
  EXPECT_EQ(line_starting(mesh, "  50000  50000"),
            "  50000  50000  50001 100002 100001      0      0      0      0    1 0.1000E+01  0.2000E+01");
  EXPECT_EQ(read_job("PlotMesh.Mes"), mesh);

  // Side files with NUMNP or node numbers.
  EXPECT_EQ(lines_of(read_job("PLT3DI.DAT"))[0],
            "          2      100002       50000           0           0           1           0           0"
            "           1           4           2           2");
  EXPECT_EQ(lines_of(read_job("PLTXYI.DAT"))[1], "      50000      100002           0           0           0           2");
  const std::string lcnf = read_job("LCNF.dat");
  EXPECT_NE(lcnf.find("\n     100002            2            1  -0.10000E+02\n99990      2      1  -0.50000E+01\n"),
            std::string::npos)
      << lcnf;
  EXPECT_EQ(line_starting(read_job("INDEX.DAT"), "  50000"),
            "  50000  50000  50001 100002 100001      0      0      0      0    1");
  EXPECT_EQ(lines_of(read_job("MidNode.dat")), std::vector<std::string>{"    0"});

  // Without the renumbering (third value of the debug card 1) the node
  // records come in the user's numbers, the element records with them.
  write_kvdata("DEBUG/Mepro_PX.dat", "0 0 1\n");
  expect_run("MeproPXi");
  ASSERT_EQ(status("MEPRO.DAT"), 0);
  const std::string plain = read_job("GVPXIP.DAT");
  const GvpxipSummary p = GvpxipReader(plain).read();
  EXPECT_EQ(p.ijoint, 0);
  const std::vector<std::string> q = lines_of(plain);
  const std::size_t first_node = 15;  // after records 1 to 12c, each on one line
  ASSERT_GT(q.size(), first_node + kNodes + kElements);
  EXPECT_EQ(q[first_node], "     1  1  1  1  1  0  0.0000000E+00  0.0000000E+00");
  EXPECT_EQ(q[first_node + 50000], " 50001  0  1  1  1  0  0.5000000E+05  0.0000000E+00");
  EXPECT_EQ(q[first_node + 99989], " 99990  0  0  1  1  0  0.4998800E+05  0.1000000E+01");
  EXPECT_EQ(q[first_node + 99999], "100000  0  0  1  1  0  0.4999800E+05  0.1000000E+01");
  EXPECT_EQ(q[first_node + 100001], "100002  0  0  1  1  0  0.5000000E+05  0.1000000E+01");
  const std::size_t first_element = first_node + kNodes;
  // Element 49,988 reaches node 99,990 and fits; 49,998 reaches 100,000.
  EXPECT_EQ(q[first_element + 49987],
            "49988 49988 49989 99990 99989     0     0     0     0     1     2     2  0.10000E+01  0.20000E+01  0.00000E+00");
  EXPECT_EQ(q[first_element + 49997],
            "      49998       49998       49999      100000       99999           0           0           0           0"
            "           1           2           2  0.10000E+01  0.20000E+01  0.00000E+00");
  EXPECT_EQ(q[first_element + 49999],
            "      50000       50000       50001      100002      100001           0           0           0           0"
            "           1           2           2  0.10000E+01  0.20000E+01  0.00000E+00");
}

// The same strip under the general product: RgruvPX stops at its node
// limit; MeproPXi, given the deck RgruvPX checked under code 8, stops at
// card 4.1 with today's node-limit lines and stop 401.
TEST_F(MeproPxTunnelTest, DenseStripUnderCode1StopsAtTheNodeLimits) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  strip(1);
  const std::vector<std::string> c = stopped(run("RgruvPX"), 100, "RGRUV.DAT");
  EXPECT_EQ(c, (std::vector<std::string>{" ************* ERROR IN THE USER INPUT **************",
                                         "  MAX. NUMBER OF NODES IS LIMITED TO 99990"}));

  strip(8);
  expect_run("RgruvPX");
  write_kvdata("PROGRAM.DAT", "1\n");
  const std::vector<std::string> mp = stopped(run("MeproPXi"), 401, "MEPRO.DAT");
  EXPECT_EQ(mp, (std::vector<std::string>{" ************ ERROR IN THE USER INPUT *************",
                                          "  MAX. NUMBER OF NODES IS LIMITED TO 99990"}));
  EXPECT_EQ(read_job("GVPXIP.DAT"),
            " ************ ERROR IN THE USER INPUT *************\n  MAX. NUMBER OF NODES IS LIMITED TO 99990\n");
}

// Element numbers above 99,990 are taken under code 8 (the strip numbered
// 50,001 to 100,000), but the number blocks run from 1, so the renumbered
// continuum count is 100,000 and the total element limit, which holds for
// every product, stops the run at checkpoint 8.03.
TEST_F(MeproPxTunnelTest, ElementNumbersAbove99990MeetTheTotalLimit) {
  E2E_REQUIRE_PROGRAM("RgruvPX");
  E2E_REQUIRE_PROGRAM("MeproPXi");
  strip(8, 50000);
  expect_run("RgruvPX");
  ASSERT_EQ(status("RGRUV.DAT"), 0);
  const std::vector<std::string> mp = stopped(run("MeproPXi"), 100, "MEPRO.DAT");
  EXPECT_EQ(mp, (std::vector<std::string>{" ************* ERROR IN THE USER INPUT **************",
                                          "  MAX. TOTAL NUMBER OF ELEMENTS IS LIMITED TO 99990"}));
}

// A checked deck of one quadrilateral with IQUAD 1 on the nodes 1, 2,
// 999,995 and `last` (NUMNP = last).
std::string one_quadrilateral(int last) {
  return "    0\nONE QUADRILATERAL\n    0     1     1     1  0.00000E+00\n"
         "    0     1    10     1  0.10000E-02  0.00000E+00\n    0     0\n    4\n"
         "     1     1     1     1     1     0  0.00000E+00  0.00000E+00\n"
         "     2     0     1     1     1     0  0.10000E+01  0.00000E+00\n"
         "999995     0     0     1     1     0  0.10000E+01  0.10000E+01\n" +
         fio::iwrite("(I7,5I6,2E13.5)", last, 0, 0, 1, 1, 0, 0.0f, 1.0f) +
         "\n    1\n    1     0     0\n    2     0.0\n    1\n    1     1  0.98100E+01     0\n"
         " 0.10000E+06  0.30000E+00  0.50000E+00\n" +
         fio::iwrite("(I6,4I7,5I6,2E13.5)", 1, 1, 2, 999995, last, 0, 0, 0, 0, 1, 1.0f, 2.0f) +
         "\n    0     0\n    0\n    0\n    0\n";
}

// Under code 7 node numbers go to 999,999, and generated mid-side nodes
// (numbered from NUMNP + 1) stay within it too: with NUMNP 999,996 the
// first three edges get 999,997 to 999,999, the fourth is refused; a node
// record past 999,999 is refused at card 4.2.
TEST_F(MeproPxTunnelTest, NodeNumbersStopAt999999) {
  E2E_REQUIRE_PROGRAM("MeproPXi");
  write_kvdata("PROGRAM.DAT", "7\n");
  write_job("KEYDIM.TMP", "0\n4 1 0 0\n0 0 0 1\n0 0 0\n0 0 0\n");
  write_job("MESSAGE.TMP", one_quadrilateral(999996));
  EXPECT_EQ(stopped(run("MeproPXi"), 100, "MEPRO.DAT"),
            (std::vector<std::string>{" ************* ERROR IN THE USER INPUT **************", "  ERROR IN CARD 5.4",
                                      "  EDGE 999996 -      1: NODE 1000000 IS ABOVE 999999"}));
  write_job("MESSAGE.TMP", one_quadrilateral(1000000));
  EXPECT_EQ(stopped(run("MeproPXi"), 100, "MEPRO.DAT"),
            (std::vector<std::string>{" ************* ERROR IN THE USER INPUT **************", "  ERROR IN CARD 4.2",
                                      "  NODE NUMBER     1000000 IS OUTSIDE 1 TO 999999"}));
}

}  // namespace
}  // namespace e2e
