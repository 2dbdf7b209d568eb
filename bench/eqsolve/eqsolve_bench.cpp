// Factorisation of the stiffness profiles of brick meshes (8-node bricks, 3
// dof per node, bottom face held) by the active-column kernels on one thread
// and on all, against the banded Cholesky of OpenBLAS and the supernodal
// sparse Cholesky of CHOLMOD on the same matrices, and subspace iteration for
// 10 modes with the lumped mass on a brick column.
//
// Meshes: n x n x n bricks numbered x fastest (n = 10, 20; 30 with
// GRUV_BENCH_LARGE=1); the n = 20 mesh renumbered by the pre-processor's
// renumbering search (from a shuffled numbering, so that the search's
// breadth-first fronts give a ragged profile); an L-shaped block.
// GRUV_BENCH_CASES=brick20,lshape (say) runs only those.
//
// Every timed factorisation is followed, untimed, by a solve on the same
// threads (its best of three printed, with the ratio of all threads to one)
// and the relative residual |b - A x| / |b| against the assembled matrix.
//
// OpenBLAS and CHOLMOD run in child processes of this program, one per
// thread count, with OPENBLAS_NUM_THREADS (and OMP_NUM_THREADS) set before
// the library loads; the whole benchmark runs with OPENBLAS_CORETYPE and
// OPENBLAS_L2_SIZE unset (it restarts itself without them), so that OpenBLAS
// picks its kernels for this processor.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "preprocessor/common/bandwidth.h"
#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/active_column.h"
#include "solver/core/eqsolve/determinant_search.h"
#include "solver/core/eqsolve/skyline.h"
#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/core/eqsolve/subspace.h"
#include "solver/core/eqsolve/thread_pool.h"

#ifdef GRUV_HAVE_OPENBLAS
extern "C" {
// Fortran entry points of LAPACK: each argument goes by address, and the trailing size_t is the
// hidden length of the character argument uplo. The callers below pass "U" and 1. A wrong type or
// a missing length here would not be caught by the compiler or the linker.
void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info, std::size_t);
void spbtrf_(const char* uplo, const int* n, const int* kd, float* ab, const int* ldab, int* info, std::size_t);
void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab, const int* ldab,
             double* b, const int* ldb, int* info, std::size_t);
void spbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const float* ab, const int* ldab,
             float* b, const int* ldb, int* info, std::size_t);
// These three describe the library actually loaded in a child; their answers travel back in the
// result line, so the table shows the core and the thread count that were in force, not those
// asked for.
char* openblas_get_corename(void);
char* openblas_get_config(void);
int openblas_get_num_threads(void);
}
#endif
#ifdef GRUV_HAVE_CHOLMOD
#include <suitesparse/cholmod.h>
#endif

// POSIX leaves this declaration to the program. child_environment walks the array up to its null
// end.
extern char** environ;

namespace {

using solver::EQNDAT;
using solver::RUNCTL;
namespace fs = std::filesystem;

// Seconds on a clock that never steps back. The zero point is arbitrary, so just the difference of
// two calls means something.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Unset, empty, or a value that starts with '0' means no; "1" or "yes" means yes, while "01"
// counts as no because just the first character is looked at.
bool large() {
  const char* v = std::getenv("GRUV_BENCH_LARGE");
  return v && *v && *v != '0';
}

// ------------------------------------------------------------------ meshes

// Stiffness of a unit-cube 8-node brick (E = 1, nu = 0.3, 2x2x2 Gauss points).
std::array<double, 24 * 24> brick_stiffness() {
  // Displacement formulation: k is the sum over the Gauss points of B^T D B times the volume
  // weight. One matrix serves every brick of every mesh, since all cells are unit cubes of the
  // same material.
  const double e = 1.0, nu = 0.3;
  // With these constants c = 1 / (1.3 * 0.4) = 1.923, which gives 1.346 on the diagonal of the
  // normal block, 0.577 beside it and 0.385 for shear.
  const double c = e / ((1 + nu) * (1 - 2 * nu));
  double d[6][6] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) d[i][j] = c * nu;
    d[i][i] = c * (1 - nu);
    // Equals e / (2 (1 + nu)), the shear modulus, because the shear rows of b below hold
    // engineering shear strains (the sum of both cross derivatives).
    d[i + 3][i + 3] = c * (1 - 2 * nu) / 2;
  }
  // Corner signs of the brick. Their order has to stay the same as that of ox, oy, oz in
  // lattice(), which lists the nodes of each brick; otherwise the stiffness would be assembled
  // onto the wrong corners. Scaled by g, the same table gives the eight Gauss points, whose order
  // does not matter to the sum.
  const int sx[8] = {-1, 1, 1, -1, -1, 1, 1, -1}, sy[8] = {-1, -1, 1, 1, -1, -1, 1, 1},
            sz[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
  std::array<double, 24 * 24> k{};
  const double g = 1.0 / std::sqrt(3.0);
  for (int gp = 0; gp < 8; ++gp) {
    const double xi = sx[gp] * g, eta = sy[gp] * g, zeta = sz[gp] * g;
    double b[6][24] = {};
    for (int a = 0; a < 8; ++a) {
      // dN/dx = 2 dN/dxi on the unit cube
      const double nx = 2 * 0.125 * sx[a] * (1 + sy[a] * eta) * (1 + sz[a] * zeta);
      const double ny = 2 * 0.125 * sy[a] * (1 + sx[a] * xi) * (1 + sz[a] * zeta);
      const double nz = 2 * 0.125 * sz[a] * (1 + sx[a] * xi) * (1 + sy[a] * eta);
      // Strain rows run xx, yy, zz, xy, yz, zx, and node a owns columns 3a to 3a + 2 for its x, y
      // and z displacement. assemble() lists the equations of a brick in this same order.
      b[0][3 * a] = nx, b[1][3 * a + 1] = ny, b[2][3 * a + 2] = nz;
      b[3][3 * a] = ny, b[3][3 * a + 1] = nx;
      b[4][3 * a + 1] = nz, b[4][3 * a + 2] = ny;
      b[5][3 * a] = nz, b[5][3 * a + 2] = nx;
    }
    for (int i = 0; i < 24; ++i)
      for (int j = 0; j < 24; ++j) {
        double s = 0;
        for (int p = 0; p < 6; ++p)
          for (int q = 0; q < 6; ++q) s += b[p][i] * d[p][q] * b[q][j];
        // The full square is filled, not one triangle. The matrix is symmetric, so storing it by
        // columns or by rows gives the same values up to rounding.
        k[j * 24 + i] += s * 0.125;  // det J = 1/8, weights 1
      }
  }
  return k;
}

// Nodes (1-based), bricks of 8 nodes, held nodes, and the number of each node.
struct Grid {
  // The bricks and the held flags refer to nodes by their lattice number, which never changes. A
  // renumbering touches `number` alone, so the other arrays stay valid and assemble() combines the
  // two.
  int numnp = 0;
  std::vector<std::array<int, 8>> bricks;
  std::vector<char> held;     // per node
  std::vector<int> number;    // per node: its place in the numbering (1-based)
};

// Bricks on the cells (i, j, k) of a lattice that `keep` selects, nodes
// numbered x fastest, bottom face held.
template <class Keep>
Grid lattice(int nx, int ny, int nz, Keep keep) {
  // Three sweeps: mark the corners of the kept cells, number the marked points, then collect the
  // bricks. The numbering needs the complete marking, since a point may be claimed first by a cell
  // far along the sweep.
  Grid g;
  const int px = nx + 1, py = ny + 1;
  std::vector<int> id(static_cast<std::size_t>(px) * py * (nz + 1), 0);
  // Lattice point to node number. A value of 0 means no kept cell touches the point, -1 means in
  // use but not numbered yet, and a positive value is the node number.
  auto at = [&](int i, int j, int k) -> int& { return id[static_cast<std::size_t>(i + px * (j + py * k))]; };
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        if (keep(i, j, k))
          for (int c = 0; c < 8; ++c) at(i + (c & 1), j + ((c >> 1) & 1), k + (c >> 2)) = -1;
  // Counting up in this order makes x run fastest, with no gaps where cells are left out. A cube
  // with n = 10 has 11 * 11 * 11 = 1331 nodes, 121 of them held, hence 1210 * 3 = 3630 equations.
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j < py; ++j)
      for (int i = 0; i < px; ++i)
        if (at(i, j, k) == -1) {
          at(i, j, k) = ++g.numnp;
          g.held.push_back(k == 0);
        }
  // The corners go round each face, unlike the bit pattern used for marking, where the order is of
  // no account. This order must match sx, sy, sz in brick_stiffness().
  const int ox[8] = {0, 1, 1, 0, 0, 1, 1, 0}, oy[8] = {0, 0, 1, 1, 0, 0, 1, 1}, oz[8] = {0, 0, 0, 0, 1, 1, 1, 1};
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        if (keep(i, j, k)) {
          std::array<int, 8> b;
          for (int a = 0; a < 8; ++a) b[a] = at(i + ox[a], j + oy[a], k + oz[a]);
          g.bricks.push_back(b);
        }
  g.number.resize(static_cast<std::size_t>(g.numnp));
  // Starts as the identity: each node keeps its lattice number unless renumber() replaces it.
  std::iota(g.number.begin(), g.number.end(), 1);
  return g;
}

// The renumbering search of the pre-processors on the grid's node graph,
// started from a shuffled numbering. Runs in a job folder of its own with
// the console to /dev/null.
bool renumber(Grid& g) {
  // Works in three numberings: the lattice node n, its shuffled number shuffled[n - 1], which is
  // what the search sees, and the new number the search gives. inv leads from the second back to
  // the first.
  std::vector<int> shuffled(g.number);
  // The seed is fixed so that repeated runs of the program time the same profile.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));
  // nodes in the shuffled numbering: node s of the search is grid node inv[s]
  std::vector<int> inv(static_cast<std::size_t>(g.numnp) + 1);
  for (int n = 1; n <= g.numnp; ++n) inv[static_cast<std::size_t>(shuffled[n - 1])] = n;
  const int numel = static_cast<int>(g.bricks.size());
  // Flat connectivity, eight entries per brick, written in shuffled numbers.
  std::vector<std::int32_t> elnode;
  for (const auto& b : g.bricks)
    for (int n : b) elnode.push_back(shuffled[static_cast<std::size_t>(n - 1)]);
  std::vector<std::int16_t> elcode(static_cast<std::size_t>(numel), 1);
  std::vector<std::int8_t> nodexc(static_cast<std::size_t>(g.numnp), 1);

  // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
  // literal.
  char tmpl[] = "/tmp/eqsolve_bench_XXXXXX";
  const fs::path dir = mkdtemp(tmpl);
  // The working directory belongs to the whole process. It is remembered here and restored below,
  // so that relative paths used later still resolve.
  const fs::path back = fs::current_path();
  fs::create_directories(dir / "gruv" / "KV" / "KVDATA");
  fs::create_directories(dir / "job");
  setenv("GRUV_ROOT", (dir / "gruv").c_str(), 1);
  fs::current_path(dir / "job");
  std::FILE* sink = std::fopen("/dev/null", "w");
  fio::set_console_streams(sink, stdin);
  fio::open(6, "GV3DIP.DAT", fio::Status::Unknown);
  fio::open(10, "BW.TMP", fio::Status::Replace, fio::Form::Unformatted, fio::Access::Direct, 800);
  std::vector<std::int32_t> nbrcnt(static_cast<std::size_t>(g.numnp));
  int maxdif = 0, nsur = 0, nsol = 0, irenum = 0;
  prep::build_node_graph(numel, g.numnp, numel, elnode, nbrcnt, maxdif, nsur, nsol, 8, 0, nodexc, elcode);
  const auto n = static_cast<std::size_t>(g.numnp);
  // nbrtab is sized from nsur, which is 0 until the graph has been built, so this allocation
  // cannot move above build_node_graph.
  std::vector<std::int32_t> newnum(n), nqueue(n), ntrynum(n), nbrtab(n * static_cast<std::size_t>(nsur) + 1);
  prep::OPTNUM(g.numnp, nbrcnt, nbrtab, maxdif, newnum, nqueue, ntrynum, nsur, nsol, irenum, nodexc);
  fio::close_all();
  // The console goes back to stdout before the sink is closed; in the other order the console
  // would be left on a closed stream for a moment. In the same way the job folder is left before
  // it is removed.
  fio::set_console_streams(stdout, stdin);
  std::fclose(sink);
  fs::current_path(back);
  fs::remove_all(dir);
  // Carries the result back to lattice nodes. If lattice node 7 was shuffled to 3, then inv[3] = 7
  // and newnum[2] is stored in number[6].
  if (irenum == 1)
    for (int s = 1; s <= g.numnp; ++s) g.number[static_cast<std::size_t>(inv[s] - 1)] = newnum[s - 1];
  return irenum == 1;
}

// The assembled problem of a grid.
struct Problem {
  std::string name;
  // The half band counts the diagonal. In the cube with n = 20 the extreme corners of a brick are
  // 1 + 21 + 441 = 463 numbers apart, so mband = 463 * 3 + 3 = 1392, with 20 * 441 * 3 = 26460
  // equations.
  int neq = 0, mband = 0;
  // MAXA[j - 1] is the 1-based address of the diagonal of column j, which is the last word of that
  // column; a column runs from its top row down to the diagonal. NAD is the total number of words.
  EQNDAT eq;
  std::vector<double> kd;  // assembled profile, double
  std::vector<float> kf;   // assembled profile, single
  std::vector<double> mass;  // lumped, one per equation (unit density)
  double profile_flops = 0;  // sum over columns of height^2 (multiply-adds count 2)
  std::string note;
};

// Goes from node numbers to equations, from equations to column tops, from tops to addresses, and
// then adds the bricks. The profile must be final before the first brick is added, since the array
// sizes and all addresses come from it.
Problem assemble(const std::string& name, const Grid& g) {
  Problem m;
  m.name = name;
  // equations: free nodes in the order of their numbers
  std::vector<int> order(static_cast<std::size_t>(g.numnp));
  // Inverts the numbering: order[p - 1] is the node with number p. The numbers must be a
  // permutation of 1 to numnp, or entries would be lost here.
  for (int n = 1; n <= g.numnp; ++n) order[static_cast<std::size_t>(g.number[n - 1] - 1)] = n;
  std::vector<int> first(static_cast<std::size_t>(g.numnp) + 1, 0);
  // A free node gets three consecutive equations and `first` keeps the lowest; 0 stays for a held
  // node. The first free node takes equations 1 to 3, the next one 4 to 6.
  for (int n : order)
    if (!g.held[static_cast<std::size_t>(n - 1)]) first[static_cast<std::size_t>(n)] = m.neq + 1, m.neq += 3;
  std::vector<std::vector<int>> lists;
  for (const auto& b : g.bricks) {
    // Equation numbers of the 24 element freedoms, with 0 marking a held one. The loops below skip
    // the zeros, so a support adds neither height nor mass.
    std::vector<int> lm;
    for (int n : b)
      for (int d = 0; d < 3; ++d) lm.push_back(first[static_cast<std::size_t>(n)] ? first[static_cast<std::size_t>(n)] + d : 0);
    lists.push_back(std::move(lm));
  }
  std::vector<int> tops(static_cast<std::size_t>(m.neq));
  // Each column starts as its diagonal alone and can only grow upwards from there.
  for (int j = 1; j <= m.neq; ++j) tops[j - 1] = j;
  for (const auto& lm : lists) {
    // A brick couples all its equations with each other, so each of its columns has to reach up to
    // the lowest equation lo. If lo is 4, column 27 gets a top of at most 4 and the half band is
    // at least 24. A brick with no free node leaves lo at neq + 1 and changes nothing.
    int lo = m.neq + 1;
    for (int e : lm)
      if (e > 0) lo = std::min(lo, e);
    for (int e : lm)
      if (e > 0) {
        tops[e - 1] = std::min(tops[e - 1], lo);
        m.mband = std::max(m.mband, e - lo + 1);
      }
  }
  std::int64_t addr = 0;
  for (int j = 1; j <= m.neq; ++j) {
    // h is the number of words above the diagonal. The count below is h * h + 2h, so a column with
    // h = 10 adds 120.
    const double h = j - tops[j - 1];
    m.profile_flops += 2 * h * h / 2 + 2 * h;  // the multiply-adds of the column
    // The running sum after a column is the address of its diagonal. Heights 0, 1, 2 give lengths
    // 1, 2, 3 and therefore MAXA = 1, 3, 6.
    addr += j - tops[j - 1] + 1;
    m.eq.MAXA.push_back(addr);
  }
  m.eq.NAD = addr;
  const auto ke = brick_stiffness();
  m.kd.assign(static_cast<std::size_t>(m.eq.NAD), 0.0);
  m.kf.assign(static_cast<std::size_t>(m.eq.NAD), 0.0f);
  m.mass.assign(static_cast<std::size_t>(m.neq), 0.0);
  // The two records differ in the third word alone: 1 goes with the double array and 0 with the
  // single one. The word and the null pointer in the calls below have to agree.
  RUNCTL rd{m.neq, m.mband, 1, 0}, rs{m.neq, m.mband, 0, 0};
  for (const auto& lm : lists) {
    solver::SMATASM(rd, m.eq, nullptr, m.kd.data(), ke.data(), 1.0, lm.data(), lm.data(), 24, 24, 24, 0);
    solver::SMATASM(rs, m.eq, m.kf.data(), nullptr, ke.data(), 1.0, lm.data(), lm.data(), 24, 24, 24, 0);
    // A unit cube of unit density weighs 1, and each of its eight corners takes an eighth in each
    // direction. A node inside the mesh, shared by eight bricks, ends up with 1.
    for (int e : lm)
      if (e > 0) m.mass[static_cast<std::size_t>(e - 1)] += 0.125;
  }
  return m;
}

// Gatekeeper for names that come from the environment or the command line. make_problem() parses
// without checks of its own, so a name has to pass here first.
bool known_case(const std::string& name) {
  if (name == "lshape" || name == "column") return true;
  for (const char* prefix : {"brick", "optnum"}) {
    const std::string p = prefix;
    // One or two characters must follow the prefix, so "brick" and "brick100" fall through to
    // false. The length limit also keeps the number small enough for stoi.
    if (name.rfind(p, 0) != 0 || name.size() == p.size() || name.size() > p.size() + 2) continue;
    const std::string digits = name.substr(p.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
    // All characters are digits at this point, so stoi cannot throw. "brick07" is accepted and
    // means n = 7, but is cached and reported under its own name.
    const int n = std::stoi(digits);
    return n >= 2 && n <= 40;
  }
  return false;
}

// A name that matches none of the tests ends up as the L-shaped block at the bottom, so a new case
// needs its branch above that return as well as an entry in known_case().
Problem make_problem(const std::string& name) {
  if (name.rfind("brick", 0) == 0) {
    const int n = std::stoi(name.substr(5));
    return assemble(name, lattice(n, n, n, [](int, int, int) { return true; }));
  }
  if (name.rfind("optnum", 0) == 0) {
    const int n = std::stoi(name.substr(6));
    Grid g = lattice(n, n, n, [](int, int, int) { return true; });
    const bool better = renumber(g);
    Problem p = assemble(name, g);
    p.note = better ? "renumbered by the search" : "the search kept the shuffled numbering";
    return p;
  }
  // column: 8 x 8 bricks in plan, 64 high; its lowest modes are far enough
  // apart for the subspace iteration to converge within its 16 passes (on
  // the cube the tenth and the nineteenth eigenvalue are too close)
  if (name == "column") return assemble(name, lattice(8, 8, 64, [](int, int, int) { return true; }));
  // lshape: a 24 x 24 plan with one 12 x 12 quarter cut away, 16 layers
  return assemble(name, lattice(24, 24, 16, [](int i, int j, int) { return !(i >= 12 && j >= 12); }));
}

// Builds a problem at its first use and keeps it until the program ends. The map holds pointers,
// so references handed out stay valid while more cases are added. The lookup has no lock and is
// meant for the one thread that drives the benchmarks.
const Problem& problem(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Problem>> cache;
  auto& p = cache[name];
  if (!p) p = std::make_unique<Problem>(make_problem(name));
  return *p;
}

// Right-hand side and residual of a solution.
template <class T>
std::vector<T> rhs(int n) {
  // The same formula serves both precisions. The values vary from entry to entry, and b[0] is 1,
  // so the norm residual() divides by is not zero.
  std::vector<T> b(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) b[i] = static_cast<T>(1.0 + std::sin(0.37 * i));
  return b;
}
template <class T>
double residual(const Problem& m, const std::vector<T>& x) {
  // Matrix and right-hand side are taken in double even when x comes from the single-precision
  // kernel, so the figure shows the full rounding error of that solve, including the rounding of b
  // itself.
  const auto b = rhs<double>(m.neq);
  std::vector<double> ax(static_cast<std::size_t>(m.neq), 0.0);
  for (int j = 1; j <= m.neq; ++j) {
    const std::int64_t lo = j > 1 ? m.eq.MAXA[j - 2] : 0;
    // Row of the first stored word: j minus the column length plus 1. With MAXA = 1, 3, 6, column
    // 3 has lo = 3 and 6 - 3 = 3 words, so its top is row 1 and its words sit at indices 3 to 5.
    const int top = static_cast<int>(j - (m.eq.MAXA[j - 1] - lo) + 1);
    const double xj = x[j - 1];
    double s = 0;
    // Just the upper triangle is stored, so each word above the diagonal is used twice: as A(i,j)
    // it adds to row i, and as A(j,i) it adds to row j through s. The diagonal is added once,
    // after the loop.
    for (int i = top; i < j; ++i) {
      const double a = m.kd[static_cast<std::size_t>(lo + (i - top))];
      ax[i - 1] += a * xj;
      s += a * x[i - 1];
    }
    ax[j - 1] += s + m.kd[static_cast<std::size_t>(m.eq.MAXA[j - 1] - 1)] * xj;
  }
  double num = 0, den = 0;
  for (int i = 0; i < m.neq; ++i) num += (b[i] - ax[i]) * (b[i] - ax[i]), den += b[i] * b[i];
  return std::sqrt(num / den);
}

// ------------------------------------------------------------------ results

struct Row {
  // The fields with special defaults tell the printing code what to leave out: solve and analyse
  // are printed when positive. A residual of -1 means none was computed.
  double seconds = 0;   // best time of the factorisation
  double analyse = 0;   // CHOLMOD: analysis time
  double flops = 0;     // operations of the factorisation
  double residual = -1;
  double solve = 0;     // our kernels: one solve with the factors (on the row's threads)
  bool same_bits = true;  // eigen factorisations: the all-thread factors equal the one-thread ones
  // Stays 0 in a fresh row; main() uses that to see that no run has been kept yet.
  int threads = 0;
  std::string kernel;
};
// Results are keyed "kernel/case/1" or "kernel/case/all", and for CHOLMOD also "/tN". The
// benchmarks and the child runs write here and the final tables read it. A later row with the same
// key replaces the earlier one.
std::map<std::string, Row>& rows() {
  static std::map<std::string, Row> r;
  return r;
}

// ------------------------------------------------------------------ our kernels

int all_threads() { return solver::kernel_threads(); }

// The profile in the eigen solvers' diagonal-first column order.
struct Reversed {
  // 1-based address of each column's first word, here its diagonal, closed by NAD + 1 so that p[j]
  // - p[j - 1] is the length of column j. For MAXA = 1, 3, 6 this is 1, 2, 4, 7.
  std::vector<std::int64_t> p;  // NEQ + 1 addresses
  std::vector<double> a;
};
// Cached by problem name, so two different problems must not share one.
const Reversed& reversed(const Problem& m) {
  static std::map<std::string, std::unique_ptr<Reversed>> cache;
  auto& r = cache[m.name];
  if (r) return *r;
  r = std::make_unique<Reversed>();
  r->a = m.kd;
  r->p.push_back(1);
  // Starts at column 2 because column 1 holds a single word and needs no turning.
  for (int j = 2; j <= m.neq; ++j) {
    // MAXA[j - 2], the 1-based end of the previous column, is also the 0-based start of this one,
    // so the pair forms the half-open range of column j.
    std::reverse(r->a.begin() + m.eq.MAXA[j - 2], r->a.begin() + m.eq.MAXA[j - 1]);
    r->p.push_back(m.eq.MAXA[j - 2] + 1);
  }
  r->p.push_back(m.eq.NAD + 1);
  return *r;
}

// The factorisation of the subspace iteration (DECOMP, K positive definite)
// or of the determinant search (BANDET at shift 0), on one thread or all;
// followed, untimed, by a solve with the factors and its residual.
void BM_eigen_factor(benchmark::State& state, std::string kind, std::string name, int threads) {
  const Problem& m = problem(name);
  const Reversed& k = reversed(m);
  std::vector<double> a(k.a.size());
  double best = 1e300;
  std::int32_t nsch = 0;
  for (auto _ : state) {
    // The factors overwrite the matrix, so each run starts from a new copy, made before the clock
    // is read.
    std::copy(k.a.begin(), k.a.end(), a.begin());
    double rc = 0, det = 0;
    std::int32_t isc = 1000;
    // Just the call between the two clock reads is counted. The benchmarks are registered with
    // UseManualTime, so the time handed to SetIterationTime is the one reported.
    const double t0 = now();
    if (kind == "DECOMP") solver::SSDB_DECOMP(a.data(), k.p.data(), m.neq, 0, threads);
    else solver::BANDET(a.data(), m.mass.data(), nullptr, k.p.data(), m.neq, m.mband, m.eq.NAD, m.neq, rc, nsch, det,
                        isc, 1, k.a.data(), threads);
    const double dt = now() - t0;
    state.SetIterationTime(dt);
    best = std::min(best, dt);
  }
  std::vector<double> x = rhs<double>(m.neq);
  // Uses the factors left in a by the last timed run. x enters as the right-hand side and is
  // overwritten with the solution.
  if (kind == "DECOMP") {
    solver::SSDB_REDBAK(a.data(), x.data(), k.p.data(), m.neq);
  } else {
    double rc = 0, det = 0;
    std::int32_t isc = 0;
    // The same routine with x given and 2 in place of 1: it now solves with the factors in a
    // instead of forming them again.
    solver::BANDET(a.data(), m.mass.data(), x.data(), k.p.data(), m.neq, m.mband, m.eq.NAD, m.neq, rc, nsch, det, isc,
                   2, k.a.data());
  }
  // the one-thread factors, to compare the all-thread ones with
  static std::map<std::string, std::vector<double>> one;
  const std::string id = kind + "/" + name;
  Row r;
  // The comparison needs the one-thread run first. main() registers the thread counts in the order
  // 1, all for this reason as well, and that order has to be kept.
  if (threads == 1) one[id] = a;
  else r.same_bits = one.count(id) && one[id] == a;
  r.seconds = best;
  r.flops = m.profile_flops;
  r.residual = residual(m, x);
  r.threads = threads;
  rows()[id + "/" + (threads == 1 ? "1" : "all")] = r;
  state.counters["neq"] = m.neq;
  state.counters["threads"] = threads;
  // A rate over the summed time of all runs, hence an average; the table at the end divides by the
  // best time and can show a higher figure.
  state.counters["GFLOP/s"] = benchmark::Counter(m.profile_flops * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["residual"] = r.residual;
}

// T selects the kernel: double is reported as DBACT and float as ACT. The factors of the last
// timed run stay in a and are used for the solves that follow.
template <class T>
void BM_active_column(benchmark::State& state, std::string name, int threads) {
  const Problem& m = problem(name);
  // Binds a reference to the stored profile without copying it. The branch must be `if constexpr`,
  // since kd and kf have different types and just one of them fits the return type.
  const std::vector<T>& k0 = [&]() -> const std::vector<T>& {
    if constexpr (std::is_same_v<T, double>) return m.kd;
    else return m.kf;
  }();
  std::vector<T> a(k0.size());
  double best = 1e300;
  for (auto _ : state) {
    std::copy(k0.begin(), k0.end(), a.begin());
    const double t0 = now();
    solver::factorise(solver::Skyline<T>{a.data(), nullptr, m.eq.MAXA.data(), m.neq}, threads);
    const double dt = now() - t0;
    state.SetIterationTime(dt);
    best = std::min(best, dt);
  }
  // The solve, on the same threads: the best of three.
  std::vector<T> x;
  Row r;
  r.solve = 1e300;
  for (int rep = 0; rep < 3; ++rep) {
    // The solve works in place, so each repetition needs the right-hand side again; that is done
    // before the clock starts.
    x = rhs<T>(m.neq);
    const double t0 = now();
    solver::solve(solver::Skyline<const T>{a.data(), nullptr, m.eq.MAXA.data(), m.neq}, x.data(), threads);
    r.solve = std::min(r.solve, now() - t0);
  }
  r.seconds = best;
  r.flops = m.profile_flops;
  r.residual = residual(m, x);
  r.threads = threads;
  const std::string key = std::string(std::is_same_v<T, double> ? "DBACT" : "ACT") + "/" + name + "/" +
                          (threads == 1 ? "1" : "all");
  rows()[key] = r;
  state.counters["neq"] = m.neq;
  state.counters["threads"] = threads;
  state.counters["GFLOP/s"] = benchmark::Counter(m.profile_flops * 1e-9 * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["residual"] = r.residual;
}

// Times the whole iteration, not one factorisation. The results of the last run stay in r and work
// and are reported after the loop.
void BM_Subspace10(benchmark::State& state, std::string name) {
  const Problem& m = problem(name);
  solver::SubspaceWork<double> work(10, m.neq);
  std::vector<double> a(m.kd.size());
  std::vector<std::int64_t> p(m.eq.MAXA.begin(), m.eq.MAXA.end());
  // One word more than MAXA, which makes NEQ + 1 addresses as in Reversed. The copy inside the
  // loop refreshes the first NEQ of them.
  p.push_back(0);
  solver::SubspaceResult r;
  for (auto _ : state) {
    // Matrix and addresses are both handed over as writable arrays, so both are restored before
    // each run.
    std::copy(m.kd.begin(), m.kd.end(), a.begin());
    std::copy(m.eq.MAXA.begin(), m.eq.MAXA.end(), p.begin());
    solver::MemoryTape<double> tape;
    const double t0 = now();
    r = solver::SSDB_MAIN(a.data(), p.data(), m.mass.data(), work.arrays(), m.neq, m.eq.NAD, 10, tape);
    state.SetIterationTime(now() - t0);
  }
  state.counters["passes"] = r.passes;
  state.counters["converged"] = r.state == 1;
  // Zero here can also mean that the check was not run; the printed line below tells the two cases
  // apart.
  state.counters["sturm_ok"] = r.sturm_checked && r.sturm_count == r.expected_count;
  state.counters["omega1"] = work.eigv[0];
  std::printf("subspace %s: %d passes, %s, Sturm check %s (%d below the shift, %d expected), omega 1..10:", name.c_str(),
              r.passes, r.state == 1 ? "converged" : "NOT converged",
              !r.sturm_checked ? "not run" : r.sturm_count == r.expected_count ? "passed" : "FAILED", r.sturm_count,
              r.expected_count);
  for (int i = 0; i < 10; ++i) std::printf(" %.5g", work.eigv[i]);
  std::printf("\n");
}

// ------------------------------------------------------------------ children

// The child's side: one library, one thread count (already in the
// environment), best of `iters` factorisations, a result line on stdout.
#ifdef GRUV_HAVE_OPENBLAS
// Band storage (upper): AB(kd+1+i-j, j) = A(i,j).
template <class T, class S>
std::vector<T> band_of(const Problem& m, const std::vector<S>& prof, int kd) {
  const std::size_t ld = static_cast<std::size_t>(kd) + 1;
  // The whole band is allocated and zeroed, because the profile is ragged and fills just part of
  // it. For the cube with n = 20 that is 1392 * 26460, or about 37 million words.
  std::vector<T> ab(ld * m.neq, T(0));
  for (int j = 1; j <= m.neq; ++j) {
    const std::int64_t lo = j > 1 ? m.eq.MAXA[j - 2] : 0;
    const int top = static_cast<int>(j - (m.eq.MAXA[j - 1] - lo) + 1);
    // Diagonals line up in the last row of the band. With kd = 3, A(2,2) goes to index 1 * 4 + 3 =
    // 7 and A(1,2) to index 6.
    for (int i = top; i <= j; ++i) ab[(j - 1) * ld + (kd + i - j)] = static_cast<T>(prof[lo + (i - top)]);
  }
  return ab;
}

template <class T>
int child_band(const Problem& m, int iters) {
  // LAPACK counts the superdiagonals without the diagonal, hence mband - 1. These are named
  // variables because the Fortran routines take their addresses.
  const int kd = m.mband - 1, ld = kd + 1, n = m.neq, one = 1;
  const std::vector<T> ab0 = std::is_same_v<T, double> ? band_of<T>(m, m.kd, kd) : band_of<T>(m, m.kf, kd);
  std::vector<T> ab(ab0.size());
  double best = 1e300;
  int info = 0;
  for (int it = 0; it < iters; ++it) {
    std::copy(ab0.begin(), ab0.end(), ab.begin());
    const double t0 = now();
    if constexpr (std::is_same_v<T, double>) dpbtrf_("U", &n, &kd, ab.data(), &ld, &info, 1);
    else spbtrf_("U", &n, &kd, ab.data(), &ld, &info, 1);
    best = std::min(best, now() - t0);
    // A nonzero info means the factorisation did not complete, so further runs are pointless. The
    // solve is skipped, the residual is reported as -1, and the exit code 1 makes the parent drop
    // the result.
    if (info != 0) break;
  }
  std::vector<T> x = rhs<T>(n);
  if (info == 0) {
    if constexpr (std::is_same_v<T, double>) dpbtrs_("U", &n, &kd, &one, ab.data(), &ld, x.data(), &n, &info, 1);
    else spbtrs_("U", &n, &kd, &one, ab.data(), &ld, x.data(), &n, &info, 1);
  }
  // Counts the full band including its zeros, unlike profile_flops, so the GFLOP/s of the two
  // kernels have different bases and times are what to compare. For n = 26460 and kd = 1391 this
  // is about 5.1e10.
  const double flops = static_cast<double>(n) * kd * kd + 2.0 * n * kd;
  // The order is fixed by the reader in spawn_child(): seconds, analysis time, operations,
  // residual, threads, then free text to the end of the line.
  std::printf("RESULT %.6f 0 %.6g %.6g %d %s|%s\n", best, flops, info == 0 ? residual(m, x) : -1.0,
              openblas_get_num_threads(), openblas_get_corename(), openblas_get_config());
  return info == 0 ? 0 : 1;
}
#endif

#ifdef GRUV_HAVE_CHOLMOD
int child_cholmod(const Problem& m, int iters) {
  cholmod_common c;
  cholmod_start(&c);
  // upper triangle, the nonzero words of the profile
  std::int64_t nnz = 0;
  // Must use the same test as the filling loop below, since this count is the space allocated for
  // it.
  for (double v : m.kd) nnz += v != 0.0;
  // The three ones promise sorted columns, packed storage and a matrix of which just the upper
  // triangle is stored. The loop below keeps the promise: rows ascend within a column and i never
  // exceeds j.
  cholmod_sparse* a = cholmod_allocate_sparse(m.neq, m.neq, static_cast<std::size_t>(nnz), 1, 1, 1, CHOLMOD_REAL, &c);
  int* ap = static_cast<int*>(a->p);
  int* ai = static_cast<int*>(a->i);
  double* ax = static_cast<double*>(a->x);
  int w = 0;
  for (int j = 1; j <= m.neq; ++j) {
    // Start of column j in the packed arrays; the closing entry after the loop gives the end of
    // the last column.
    ap[j - 1] = w;
    const std::int64_t lo = j > 1 ? m.eq.MAXA[j - 2] : 0;
    const int top = static_cast<int>(j - (m.eq.MAXA[j - 1] - lo) + 1);
    for (int i = top; i <= j; ++i) {
      const double v = m.kd[static_cast<std::size_t>(lo + (i - top))];
      if (v != 0.0) ai[w] = i - 1, ax[w] = v, ++w;
    }
  }
  ap[m.neq] = w;
  double best = 1e300, best_analyse = 1e300, flops = 0;
  cholmod_factor* l = nullptr;
  for (int it = 0; it < iters; ++it) {
    // Releases the factor of the previous run before a new one is made; the last one is kept for
    // the solve.
    if (l) cholmod_free_factor(&l, &c);
    const double t0 = now();
    l = cholmod_analyze(a, &c);
    const double t1 = now();
    cholmod_factorize(a, l, &c);
    const double t2 = now();
    // The two minima are taken separately, so they may stem from different runs.
    best_analyse = std::min(best_analyse, t1 - t0);
    best = std::min(best, t2 - t1);
    flops = c.fl;
  }
  // minor equals the order of the matrix when all columns were factorised; a smaller value is the
  // column where a non-positive pivot was met.
  const int ok = c.status == CHOLMOD_OK && l->minor == static_cast<std::size_t>(m.neq);
  const auto b0 = rhs<double>(m.neq);
  cholmod_dense* b = cholmod_allocate_dense(m.neq, 1, m.neq, CHOLMOD_REAL, &c);
  std::copy(b0.begin(), b0.end(), static_cast<double*>(b->x));
  cholmod_dense* x = cholmod_solve(CHOLMOD_A, l, b, &c);
  std::vector<double> xv(static_cast<double*>(x->x), static_cast<double*>(x->x) + m.neq);
  const char* ordering = c.method[c.selected].ordering == CHOLMOD_METIS  ? "METIS"
                         : c.method[c.selected].ordering == CHOLMOD_AMD  ? "AMD"
                         : c.method[c.selected].ordering == CHOLMOD_NESDIS ? "NESDIS"
                                                                          : "other";
#ifdef GRUV_HAVE_OPENBLAS
  const char* core = openblas_get_corename();
  const int nthr = openblas_get_num_threads();
#else
  const char* core = "unknown BLAS";
  const int nthr = 0;
#endif
  std::printf("RESULT %.6f %.6f %.6g %.6g %d %s ordering, %s BLAS\n", best, best_analyse, flops,
              ok ? residual(m, xv) : -1.0, nthr, ordering, core);
  // The objects are released before cholmod_finish, since each call still needs the common block.
  cholmod_free_dense(&x, &c);
  cholmod_free_dense(&b, &c);
  cholmod_free_factor(&l, &c);
  cholmod_free_sparse(&a, &c);
  cholmod_finish(&c);
  return ok ? 0 : 1;
}
#endif

// The subspace iteration for 10 modes on the thread count of GRUV_THREADS.
int child_subspace(const Problem& m) {
  // One run, without repetition. SSDB_MAIN is given no thread count, so the parent sets
  // GRUV_THREADS before this process starts.
  solver::SubspaceWork<double> work(10, m.neq);
  std::vector<double> a = m.kd;
  std::vector<std::int64_t> p(m.eq.MAXA.begin(), m.eq.MAXA.end());
  p.push_back(0);
  solver::MemoryTape<double> tape;
  const double t0 = now();
  const solver::SubspaceResult r =
      solver::SSDB_MAIN(a.data(), p.data(), m.mass.data(), work.arrays(), m.neq, m.eq.NAD, 10, tape);
  const double dt = now() - t0;
  // Operations are sent as 0 and the residual as -1, because neither is measured here. Whether the
  // iteration converged is carried in the text, not in the exit code.
  std::printf("RESULT %.6f 0 0 -1 %d %d passes, %s, Sturm check %s\n", dt, all_threads(), r.passes,
              r.state == 1 ? "converged" : "NOT converged",
              !r.sturm_checked ? "not run" : r.sturm_count == r.expected_count ? "passed" : "FAILED");
  return 0;
}

int run_child(const std::string& kind, const std::string& name) {
  if (!known_case(name)) return 2;
  const Problem& m = problem(name);
  if (kind == "subspace") return child_subspace(m);
  // Large systems are factorised once to limit the run time: the cube with n = 30 has 30 * 961 * 3
  // = 86490 equations and gets one run, the one with n = 20 has 26460 and gets three.
  const int iters = m.neq > 50000 ? 1 : 3;
#ifdef GRUV_HAVE_OPENBLAS
  if (kind == "dpbtrf") return child_band<double>(m, iters);
  if (kind == "spbtrf") return child_band<float>(m, iters);
#endif
#ifdef GRUV_HAVE_CHOLMOD
  if (kind == "cholmod") return child_cholmod(m, iters);
#endif
  // Reached for an unknown kind and for a library this build was compiled without. The exit code 2
  // makes spawn_child() return false.
  std::fprintf(stderr, "eqsolve_bench: no %s in this build\n", kind.c_str());
  return 2;
}

// The environment of a child: this one without the thread and core
// settings, then the thread count.
// gruv_threads: also set GRUV_THREADS to the thread count (our kernels'
// children).
std::vector<std::string> child_environment(int threads, bool gruv_threads = false) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string s = *e;
    // Compares the whole name up to '=', so a variable that merely begins like one of these is
    // passed on.
    const auto name = s.substr(0, s.find('='));
    if (name == "OPENBLAS_NUM_THREADS" || name == "OMP_NUM_THREADS" || name == "OPENBLAS_CORETYPE" ||
        name == "OPENBLAS_L2_SIZE" || (gruv_threads && name == "GRUV_THREADS"))
      continue;
    env.push_back(s);
  }
  // The old settings were dropped above before the new ones are added; with both in the list, a
  // lookup could find the old value first.
  if (gruv_threads) env.push_back("GRUV_THREADS=" + std::to_string(threads));
  env.push_back("OPENBLAS_NUM_THREADS=" + std::to_string(threads));
  env.push_back("OMP_NUM_THREADS=" + std::to_string(threads));
  return env;
}

// Run this program as a child and read its result line.
bool spawn_child(const std::string& kind, const std::string& name, int threads, Row& row) {
  std::vector<std::string> args = {"eqsolve_bench", "--child", kind, name};
  std::vector<char*> argv;
  // argv and envp hold pointers into the strings of args and envs, so those vectors must not
  // change or go away before posix_spawn returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  auto envs = child_environment(threads, kind == "subspace");
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  int fd[2];
  if (pipe(fd) != 0) return false;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's stdout becomes the write end of the pipe; its stderr stays that of this process,
  // so error messages still reach the user.
  posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
  posix_spawn_file_actions_addclose(&fa, fd[0]);
  pid_t pid = 0;
  // /proc/self/exe names the running program on Linux, whatever the working directory or argv[0]
  // is.
  const int rc = posix_spawn(&pid, "/proc/self/exe", &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  // The parent has to close its own write end, or the read loop below would never see the end of
  // the data.
  close(fd[1]);
  std::string out;
  char buf[4096];
  // Reads to the end before waiting for the child. The other way round, a child that fills the
  // pipe would block while the parent waits for it to exit.
  for (ssize_t k; rc == 0 && (k = read(fd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(k));
  close(fd[0]);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  // Searched for rather than expected at the start, so output printed ahead of the result does no
  // harm. The offset 7 below is the length of the marker.
  const auto at = out.find("RESULT ");
  if (at == std::string::npos) return false;
  std::istringstream is(out.substr(at + 7));
  is >> row.seconds >> row.analyse >> row.flops >> row.residual >> row.threads;
  // What follows the thread count is free text and may contain spaces, so it is read as a line;
  // the separating blank is then removed.
  std::getline(is, row.kernel);
  if (!row.kernel.empty() && row.kernel[0] == ' ') row.kernel.erase(0, 1);
  std::printf("%s %s, %d thread(s): %.3f s (analyse %.3f s), residual %.1e [%s]\n", kind.c_str(), name.c_str(), threads,
              row.seconds, row.analyse, row.residual, row.kernel.c_str());
  std::fflush(stdout);
  return true;
}

// Restart without the OpenBLAS core settings, with one OpenBLAS thread in
// this process (it runs only our kernels), so that nothing preset changes
// what the children pick.
void restart_clean(char** argv) {
  const char* ct = std::getenv("OPENBLAS_CORETYPE");
  const char* l2 = std::getenv("OPENBLAS_L2_SIZE");
  const char* nt = std::getenv("OPENBLAS_NUM_THREADS");
  // Ends the restarts: the new process finds both settings gone and the thread count at 1, and
  // returns here. Changing what child_environment(1) sets without changing this test would make
  // the program restart forever.
  if (!ct && !l2 && nt && std::strcmp(nt, "1") == 0) return;
  if (ct || l2)
    std::printf("note: OPENBLAS_CORETYPE%s%s%s unset for this benchmark\n", ct ? "=" : "", ct ? ct : "",
                l2 ? " and OPENBLAS_L2_SIZE" : "");
  // execve discards whatever is still in the stdio buffer, so the note must be written out first.
  std::fflush(stdout);
  auto envs = child_environment(1);
  std::vector<char*> envp;
  for (auto& e : envs) envp.push_back(e.data());
  envp.push_back(nullptr);
  // On success this does not return; the lines after it run just when the restart failed. argv is
  // passed on unchanged, so the benchmark options survive.
  execve("/proc/self/exe", argv, envp.data());
  std::perror("eqsolve_bench: cannot restart itself");
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before restart_clean(): a child started with 8 OpenBLAS threads would otherwise
  // restart itself with 1 and measure the wrong thing.
  if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) return run_child(argv[2], argv[3]);
  restart_clean(argv);

  const int all = all_threads();
  std::vector<std::string> cases = {"brick10", "brick20"};
  if (large()) cases.push_back("brick30");
  cases.push_back("optnum20");
  cases.push_back("lshape");
  if (const char* sel = std::getenv("GRUV_BENCH_CASES"); sel && *sel) {
    // The selection replaces the default list, including brick30, so GRUV_BENCH_LARGE has no
    // effect with it. An empty name, as in "brick10,,lshape", is refused as unknown.
    cases.clear();
    std::istringstream is(sel);
    for (std::string c; std::getline(is, c, ',');) {
      if (!known_case(c)) {
        std::fprintf(stderr, "eqsolve_bench: unknown case \"%s\" in GRUV_BENCH_CASES (brickN, optnumN with N 2..40, lshape; the subspace case, column, always runs)\n", c.c_str());
        return 2;
      }
      cases.push_back(c);
    }
  }
  for (const auto& c : cases) {
    // On one thread both entries are equal; the results then all go under "/1" and the "/all"
    // lines drop out of the tables.
    for (int t : {1, all}) {
      // Best of the runs: the runs on all threads are the ones a busy
      // machine disturbs, and at n = 30 they are short beside one thread's.
      const int iters = c == "brick30" ? (t == 1 ? 2 : 4) : c == "brick10" ? 5 : 3;
      benchmark::RegisterBenchmark(("DBACT/" + c + "/threads:" + std::to_string(t)).c_str(),
                                   BM_active_column<double>, c, t)
          ->Iterations(iters)->UseManualTime()->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(("ACT/" + c + "/threads:" + std::to_string(t)).c_str(), BM_active_column<float>, c,
                                   t)
          ->Iterations(iters)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RegisterBenchmark("Subspace10/column", BM_Subspace10, std::string("column"))
      ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
  // The eigen solvers' factorisations: the column, and the n = 20 cube.
  const std::vector<std::string> eigen_cases = {"column", "brick20"};
  for (const auto& c : eigen_cases)
    for (const char* kind : {"DECOMP", "BANDET"})
      for (int t : {1, all})
        benchmark::RegisterBenchmark((std::string(kind) + "/" + c + "/threads:" + std::to_string(t)).c_str(),
                                     BM_eigen_factor, std::string(kind), c, t)
            ->Iterations(c == "column" ? 3 : 1)->UseManualTime()->Unit(benchmark::kMillisecond);
  // Removes the options it knows from argc and argv. A filter given there can leave benchmarks
  // out, and the tables below cope with the missing rows.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\n");
#ifndef GRUV_HAVE_OPENBLAS
  std::printf("*** OpenBLAS NOT FOUND at build time: no banded LAPACK comparison (install libopenblas-dev) ***\n");
#endif
#ifndef GRUV_HAVE_CHOLMOD
  std::printf("*** CHOLMOD NOT FOUND at build time: no sparse Cholesky comparison (install libsuitesparse-dev) ***\n");
#endif
  // The libraries, one child process per thread count. CHOLMOD is also
  // tried at some thread counts between (it can slow down at the largest):
  // its best is compared.
  std::vector<int> cholmod_threads = {1};
  // Counts at or above `all` are left out so that none runs twice: with 8 threads the list is 1,
  // 4, 8, with 16 it is 1, 4, 8, 12, 16.
  for (int t : {4, 8, 12})
    if (t < all) cholmod_threads.push_back(t);
  if (all > 1) cholmod_threads.push_back(all);
  for (const auto& c : cases) {
    for (const char* kind : {"dpbtrf", "spbtrf"}) {
#ifdef GRUV_HAVE_OPENBLAS
      for (int t : {1, all}) {
        Row r;
        if (spawn_child(kind, c, t, r)) rows()[std::string(kind) + "/" + c + "/" + (t == 1 ? "1" : "all")] = r;
        else std::printf("*** %s on %s with %d threads FAILED ***\n", kind, c.c_str(), t);
      }
#else
      (void)kind;
#endif
    }
#ifdef GRUV_HAVE_CHOLMOD
    Row best_all;
    for (int t : cholmod_threads) {
      Row r;
      if (!spawn_child("cholmod", c, t, r)) {
        std::printf("*** CHOLMOD on %s with %d threads FAILED ***\n", c.c_str(), t);
        continue;
      }
      if (t == 1) rows()["cholmod/" + c + "/1"] = r;
      // Runs above one thread compete on analysis plus factorisation, so the "/all" row may come
      // from fewer threads than the largest count.
      if (t > 1 && (best_all.threads == 0 || r.seconds + r.analyse < best_all.seconds + best_all.analyse)) best_all = r;
      rows()["cholmod/" + c + "/t" + std::to_string(t)] = r;
    }
    if (best_all.threads > 0) rows()["cholmod/" + c + "/all"] = best_all;
#endif
  }

  for (int t : {1, all}) {
    Row r;
    if (spawn_child("subspace", "column", t, r)) rows()["subspace/column/" + std::string(t == 1 ? "1" : "all")] = r;
    else std::printf("*** the subspace iteration with %d threads FAILED ***\n", t);
  }

  auto& R = rows();
  // A missing key prints nothing, which covers filtered benchmarks and failed children. The test
  // comes before R[key], since operator[] would insert an empty row.
  auto line = [&](const std::string& label, const std::string& key) {
    if (!R.count(key)) return;
    const Row& r = R[key];
    std::printf("  %-30s %9.3f s", label.c_str(), r.seconds);
    if (r.analyse > 0) std::printf(" (+ analyse %.3f s)", r.analyse);
    std::printf("  %7.1f GFLOP/s  %3d thr  residual %.1e", r.flops / r.seconds * 1e-9, r.threads, r.residual);
    if (r.solve > 0) std::printf("  solve %.1f ms", r.solve * 1e3);
    if (!r.same_bits) std::printf("  *** NOT THE SAME BITS AS ON ONE THREAD ***");
    if (!r.kernel.empty()) std::printf("  [%s]", r.kernel.c_str());
    std::printf("\n");
  };
  // Time of the first key over time of the second. The analysis time is added to the numerator
  // alone: 2.0 s plus 0.5 s of analysis against 1.0 s prints 2.50, and 2.00 without it.
  auto ratio = [&](const char* text, const std::string& slow, const std::string& fast, bool with_analyse) {
    if (!R.count(slow) || !R.count(fast)) {
      std::printf("  %-58s   n/a\n", text);
      return;
    }
    const double s = R[slow].seconds + (with_analyse ? R[slow].analyse : 0);
    std::printf("  %-58s %6.2f\n", text, s / R[fast].seconds);
  };
  std::printf("\nfactorisations (best of the runs; residual |b - A x| / |b| of a solve with the factors)\n");
  for (const auto& c : cases) {
    // Normally found in the cache; a case whose benchmarks were filtered out is built here.
    const Problem& m = problem(c);
    std::printf("%s: %d equations, half band %d, %.3g profile words%s%s\n", c.c_str(), m.neq, m.mband,
                static_cast<double>(m.eq.NAD), m.note.empty() ? "" : ", ", m.note.c_str());
    line("DBACT, 1 thread", "DBACT/" + c + "/1");
    line("DBACT, all threads", "DBACT/" + c + "/all");
    line("ACT, 1 thread", "ACT/" + c + "/1");
    line("ACT, all threads", "ACT/" + c + "/all");
    line("OpenBLAS dpbtrf, 1 thread", "dpbtrf/" + c + "/1");
    line("OpenBLAS dpbtrf, all threads", "dpbtrf/" + c + "/all");
    line("OpenBLAS spbtrf, 1 thread", "spbtrf/" + c + "/1");
    line("OpenBLAS spbtrf, all threads", "spbtrf/" + c + "/all");
    for (int t : cholmod_threads) line("CHOLMOD, " + std::to_string(t) + " thread(s)", "cholmod/" + c + "/t" + std::to_string(t));
    std::printf(" ratios (> 1: the active-column kernel is faster)\n");
    ratio("DBACT all threads vs DBACT 1 thread", "DBACT/" + c + "/1", "DBACT/" + c + "/all", false);
    ratio("ACT all threads vs ACT 1 thread", "ACT/" + c + "/1", "ACT/" + c + "/all", false);
    for (const char* k : {"DBACT", "ACT"}) {
      const std::string one = std::string(k) + "/" + c + "/1", many = std::string(k) + "/" + c + "/all";
      // Just the rows of the active-column kernels carry a solve time; the test on the divisor
      // also prevents a division by zero.
      if (R.count(one) && R.count(many) && R[many].solve > 0)
        std::printf("  %-58s %6.2f\n", (std::string(k) + " solve all threads vs 1 thread").c_str(),
                    R[one].solve / R[many].solve);
    }
    // CHOLMOD is compared both with and without its analysis, because the analysis depends on the
    // pattern alone and can be reused for matrices with the same pattern.
    ratio("CHOLMOD analyse+factorise, best threads / DBACT all", "cholmod/" + c + "/all", "DBACT/" + c + "/all", true);
    ratio("CHOLMOD analyse+factorise, 1 thread / DBACT 1 thread", "cholmod/" + c + "/1", "DBACT/" + c + "/1", true);
    ratio("CHOLMOD factorise alone, best threads / DBACT all", "cholmod/" + c + "/all", "DBACT/" + c + "/all", false);
    ratio("dpbtrf 1 thread / DBACT 1 thread", "dpbtrf/" + c + "/1", "DBACT/" + c + "/1", false);
    ratio("dpbtrf all threads / DBACT all threads", "dpbtrf/" + c + "/all", "DBACT/" + c + "/all", false);
    ratio("spbtrf 1 thread / ACT 1 thread", "spbtrf/" + c + "/1", "ACT/" + c + "/1", false);
    ratio("spbtrf all threads / ACT all threads", "spbtrf/" + c + "/all", "ACT/" + c + "/all", false);
  }
  std::printf("\neigen solvers' factorisations (diagonal-first order; residual of a solve with the factors)\n");
  for (const auto& c : eigen_cases) {
    const Problem& m = problem(c);
    std::printf("%s: %d equations, half band %d\n", c.c_str(), m.neq, m.mband);
    for (const char* kind : {"DECOMP", "BANDET"}) {
      line(std::string(kind) + ", 1 thread", std::string(kind) + "/" + c + "/1");
      line(std::string(kind) + ", all threads", std::string(kind) + "/" + c + "/all");
      // Both rows exist only when more than one thread was available; otherwise this prints n/a.
      ratio((std::string(kind) + " all threads vs 1 thread").c_str(), std::string(kind) + "/" + c + "/1",
            std::string(kind) + "/" + c + "/all", false);
    }
  }
  std::printf("subspace iteration, 10 modes, column (own process each, GRUV_THREADS set)\n");
  line("subspace, 1 thread", "subspace/column/1");
  line("subspace, all threads", "subspace/column/all");
  ratio("subspace all threads vs 1 thread", "subspace/column/1", "subspace/column/all", false);
#ifndef GRUV_HAVE_OPENBLAS
  std::printf("*** OpenBLAS NOT FOUND at build time: the OpenBLAS rows are missing ***\n");
#endif
#ifndef GRUV_HAVE_CHOLMOD
  std::printf("*** CHOLMOD NOT FOUND at build time: the CHOLMOD rows are missing ***\n");
#endif
  return 0;
}
