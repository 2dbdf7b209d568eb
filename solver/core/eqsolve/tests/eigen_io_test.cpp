/*
 * Checks what the eigenvalue solvers print and store. Two tests compare message texts, built from
 * hand-filled failure and result records, character by character. The others run in a fresh job
 * folder, where they solve small spring chains or sweep given vectors and then read back the files
 * left through numbered units. Units 606 and 878 are closed before their files are looked at on
 * disk. A fatal condition is expected as a platform::Stop exception, so the test process lives on
 * to inspect the files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"
#include "solver/core/eqsolve/eigen_io.h"
#include "solver/core/eqsolve/tests/job_folder.h"
#include "solver/core/eqsolve/tests/test_support.h"

using namespace solver;

TEST(EigenMessages, ExactLines) {
  struct Row {
    // Filled by position: kind, two integers, two reals and a flag. What the integers mean depends
    // on the kind: SecantTooFewRoots holds 6 and 4 and prints "ONLY 4 OF 6", so the wanted number
    // comes first and the computed one second.
    SolverFailure f;
    const char* text;
  };
  // Blanks and line ends are part of the comparison. Reals appear in Fortran E form with the first
  // digit after the point, so -2.5 reads -0.25E+01 and 1.0e7 reads 0.1E+08, padded with zeros to
  // the field's digits.
  const Row rows[] = {
      {{FailureKind::NonPositivePivot, 3, 0, -2.5, 0, true},
       "\n\n STOP - STIFFNESS MATRIX NOT POSITIVE DEFINITE\n\n NONPOSITIVE PIVOT FOR EQUATION        3\n\n"
       " PIVOT =  -0.250000000000E+01"},
      {{FailureKind::MultiplierGrowth, 12, 0, 1.0e7, 0, true},
       "\n\n STOP - STURM SEQUENCE CHECK FAILED BECAUSE OF MULTIPLIER GROWTH FOR COLUMN NUMBER       12\n\n"
       " MULTIPLIER =       0.10000000E+08"},
      {{FailureKind::JacobiNotPositive, 3, 0, -1.0, 1.0, false},
       " *** ERROR *** SOLUTION STOP\n MATRICES NOT POSITIVE DEFINITE\n"
       " II =        3 A(II) =  -0.100000000000E+01 B(II) =   0.100000000000E+01"},
      {{FailureKind::NcTooLarge, 0, 0, 0, 0, true}, "\n\n\n STOP, NC IS LARGER THAN THE NUMBER OF MASS DEGREES OF FREEDOM"},
      {{FailureKind::NoEigenvalues, 0, 0, 0, 0, true}, " *** ERROR *** SOLUTION STOP IN *SCHECK*\n NO EIGENVALUES FOUND\n"},
      {{FailureKind::SecantDiagonal, 7, 0, 0.0, 0, true},
       " ***ERROR   NEG OR ZERO DIAGONAL ELEMENT A(   7) =  0.0000E+00BEFORE DECOMPOSITION "},
      {{FailureKind::SecantRigidBody, 0, 0, 0, 0, true},
       "0***ERROR   SOLUTION TERMINATED IN *SECANT* \n            RIGID BODY MODE(S) FOUND.\n"},
      {{FailureKind::SecantLowerBound, 0, 6, 0, 0, true},
       "0***ERROR   SOLUTION STOP IN *SECANT* \n            (  6) FACTORIZATIONS PERFORMED IN AN ATTEMPT TO FIND "
       "LOWER BOUND ON FIRST EIGENVALUE\n            CHECK THE MODEL.\n"},
      {{FailureKind::SecantTooFewRoots, 6, 4, 0, 0, true},
       "0***ERROR   SOLUTION STOP IN *SECANT* \n            ONLY    4 OF    6 EIGENVALUES COMPUTED\n"},
      {{FailureKind::BandetAttempts, 0, 3, 2.5, 0, true},
       "0***ERROR   SOLUTION STOP IN *BANDET*\n            (  3) TRIANGULAR FACTORIZATIONS ATTEMPTED\n"
       "            CURRENT SHIFT =  0.25000000000000E+01\n"},
      {{FailureKind::SweepPivot, 2, 0, 0, 0, false}, "  AK(K) IS LESS THAN 1.0E-20 IN SWEEP"},
  };
  // A closing 1X moves the position only: the last record stays empty.
  for (const Row& r : rows) EXPECT_EQ(failure_message(r.f), r.text) << static_cast<int>(r.f.kind);
}

TEST(EigenMessages, SubspaceWarnings) {
  SubspaceResult r;
  r.state = 1;
  r.sturm_checked = true;
  // Equal counts mean no eigenvalue was skipped, so a converged result yields an empty string.
  r.sturm_count = r.expected_count = 3;
  EXPECT_EQ(subspace_warnings(r, 16), "");
  // Four eigenvalues counted below the shift against three expected gives the 4 - 3 = 1 reported
  // missing.
  r.sturm_count = 4;
  r.shift = 2.5;
  EXPECT_EQ(subspace_warnings(r, 16),
            " *** WARNING *** STURM SEQUENCE CHECK\n EIGENVALUES BELOW THE SHIFT   0.250000000000E+01 =       4\n"
            " EIGENVALUES FOUND BELOW IT  =       3\n THERE ARE       1 EIGENVALUES MISSING");
  // The count of 4 stays in the record, but with sturm_checked false it must not be reported; the
  // text says the check was skipped instead.
  r.state = 2;
  r.sturm_checked = false;
  EXPECT_EQ(subspace_warnings(r, 16),
            " *** WARNING *** SUBSPACE ITERATION NOT CONVERGED IN  16 ITERATIONS\n STURM SEQUENCE CHECK SKIPPED");
}

using EigenUnits = eqtest::JobFolder;

namespace {
// A spring chain with unit masses, stored as a profile. Each equation couples only to its
// neighbour, so column j starts at row max(1, j - 1): the tops for four equations are 1, 1, 2, 3.
struct Chain {
  int n;
  std::vector<double> a, m;
  std::vector<std::int64_t> p;
  std::int64_t nad;
  Chain(int size, double k) : n(size), m(size, 1.0) {
    std::vector<int> tops;
    for (int j = 1; j <= n; ++j) tops.push_back(std::max(1, j - 1));
    const EQNDAT eq = eqtest::profile_from_tops(tops);
    a = eqtest::to_profile<double>(eqtest::chain_stiffness(n, k), eq);
    nad = eq.NAD;
    p = eq.MAXA;
    // The eigen solvers work with one address more than there are equations, so the array gets
    // room for it.
    p.push_back(0);
  }
};
}  // namespace

TEST_F(EigenUnits, SubspaceKeepsOneStiffnessRecordInScratchFile) {
  Chain c(12, 3.0);
  SubspaceWork<double> work(2, c.n);
  const SubspaceResult r = SSDB_MAIN(c.a.data(), c.p.data(), c.m.data(), work.arrays(), c.n, c.nad, 2);
  EXPECT_EQ(r.state, 1);
  // Closing the unit puts any buffered bytes on disk before the size is taken.
  fio::close(606);
  // One record is the matrix at 8 bytes a word plus 8 bytes around it. The exact size makes the
  // test fail if a second record is ever added.
  EXPECT_EQ(std::filesystem::file_size(job / "F33.TMP"), static_cast<std::uintmax_t>(c.nad * 8 + 8));
}

TEST_F(EigenUnits, FatalConditionEndsTheRunWithStatusOne) {
  Chain c(10, 1.0);
  // Only the first equation keeps a mass while three eigenvalues are asked for, which is what
  // brings on the NC message.
  std::fill(c.m.begin(), c.m.end(), 0.0);
  c.m[0] = 1.0;
  SubspaceWork<double> work(3, c.n);
  std::FILE* console = std::tmpfile();
  // The console goes to a temporary file so that the message stays out of the test's own output.
  fio::set_console_streams(console, stdin);
  EXPECT_THROW(SSDB_MAIN(c.a.data(), c.p.data(), c.m.data(), work.arrays(), c.n, c.nad, 3), platform::Stop);
  std::fclose(console);
  const std::string msg = "\n\n\n STOP, NC IS LARGER THAN THE NUMBER OF MASS DEGREES OF FREEDOM";
  EXPECT_EQ(slurp(job / "ERROR.TMP"), msg + "\n");
  // The message line, wider than 60 columns, is broken before its last word.
  std::string last = " STOP, NC IS LARGER THAN THE NUMBER OF MASS DEGREES OF";
  last.resize(60, ' ');
  std::string word = " FREEDOM";
  word.resize(60, ' ');
  // The first record is the line count: three blank lines from the leading line ends, then the
  // 62-column message as two pieces of 54 and 8 characters, 3 + 2 = 5. Each line is padded to 60
  // columns.
  EXPECT_EQ(slurp(job / "MESSAGE.INP"), fio::liwrite(5) + "\n" + std::string(60, ' ') + "\n" + std::string(60, ' ') +
                                            "\n" + std::string(60, ' ') + "\n" + last + "\n" + word + "\n");
  EXPECT_EQ(slurp(root / "KV" / "KVDATA" / "GRUVMS.DAT"), fio::liwrite(1) + "\n");
}

TEST_F(EigenUnits, DeterminantSearchReportsOnTraceListing) {
  Chain c(15, 2.0);
  const int want = 7, ncap = want + 5;
  // One array serves as the first two arguments of SECANT, so it takes the larger of the matrix's
  // words and n * ncap = 15 * 12 = 180.
  std::vector<double> shared(std::max<std::size_t>(c.a.size(), c.n * ncap)), xw(c.n), yw(c.n), vs(6 * c.n),
      ev(ncap + 1), errb(ncap);
  std::vector<std::int32_t> nite(ncap + 1);
  fio::open(878, "Gruv_3D.deb");
  // Goes in as the number wanted and is read again after the call as the number found.
  std::int32_t nroot = want;
  SECANT(shared.data(), shared.data(), c.m.data(), xw.data(), c.p.data(), yw.data(), vs.data(), ev.data(),
         errb.data(), nite.data(), c.n, 2, c.nad, c.n, nroot, ncap, c.a.data(), 1.0e16);
  fio::close(878);
  ASSERT_GE(nroot, want);
  // The solver hands back square roots of the eigenvalues, whereas the trace compared below lists
  // the eigenvalues themselves.
  EXPECT_NEAR(ev[0], std::sqrt(eqtest::chain_lambda(15, 2.0, 1.0, 1)), 1e-10);
  const std::string trace = slurp(job / "Gruv_3D.deb");
  std::vector<std::string> lines;
  for (std::size_t s = 0, e; (e = trace.find('\n', s)) != std::string::npos; s = e + 1) lines.push_back(trace.substr(s, e - s));
  // Stops here if the listing is short, since the lines are indexed below.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "1 E I G E N V A L U E S");
  EXPECT_EQ(lines[1].size(), 121u);  // '0' and six values of 20 columns
  EXPECT_EQ(lines[1][0], '0');
  EXPECT_EQ(lines[2][0], '0');  // the seventh value starts a new record
  EXPECT_EQ(lines[1].substr(1, 20), fio::iwrite("(E20.12)", eqtest::chain_lambda(15, 2.0, 1.0, 1)));
}

TEST_F(EigenUnits, SweepingRowsOnDirectFileMatchInCore) {
  const int n = 4;
  const std::vector<double> b = {1, 2, 3, 4};
  const std::vector<std::vector<double>> modes = {{1, 1, 1, 1}, {1, -1, 0.5, 0.25}, {0, 1, 2, -1}};
  // The record length is in bytes: 4 words of 8 bytes make 32, one row per record.
  fio::open(457, "F457.TMP", fio::Status::Unknown, fio::Form::Unformatted, fio::Access::Direct, n * 8);
  MemoryRecords<double> core;
  std::vector<double> c(n), q(n), c2(n), q2(n);
  for (int k = 1; k <= 3; ++k) {
    // Without a record store the rows go to unit 457; the call below does the same sweep with its
    // rows in memory. Exact equality is asked for because only the storage differs.
    DBSWEEP(k, modes[k - 1].data(), b.data(), c.data(), q.data(), n);
    DBSWEEP(k, modes[k - 1].data(), b.data(), c2.data(), q2.data(), n, core);
    EXPECT_EQ(c, c2);
  }
  UnitRecords<double> file(457);
  std::vector<double> rec(n);
  for (int r = 1; r <= 3; ++r) {
    file.read(r, rec);
    EXPECT_EQ(rec, core.records[r - 1]);
  }
}
