// The truss and beam passes on the element loop's threads: their additions
// recorded in the assembly log and replayed in element order give the sums
// of the sequential pass bit for bit, on a frame whose nodes many elements
// share (so that another order gives other bits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "solver/core/continuum/element_loop.h"
#include "solver/core/structural/beam_pass.h"
#include "solver/core/structural/tests/fixtures.h"
#include "solver/core/structural/truss_pass.h"

using namespace solver::structural;
using solver::continuum::AssemblyLog;
using solver::continuum::ElementLoop;
using stest::Global;

namespace {

// A grid of nodes in the plane z ~ 0 (slightly warped), six freedoms a
// node: beams along the grid lines, trusses along both diagonals of every
// cell, in one element table with 27 state words an element.
struct Frame {
  static constexpr int kSide = 7, kState = 27;
  int nodes = kSide * kSide;
  Global g{6 * kSide * kSide, 1};
  std::vector<float> X, Y, Z;
  std::vector<std::int32_t> elrec;
  std::vector<float> elstat;
  std::vector<bool> beam;
  int count = 0;

  static int node(int i, int j) { return 1 + i + kSide * j; }
  void add_beam(int a, int b) {
    BEAMDT r{};
    r.NEL = count + 1, r.I = a, r.J = b, r.K = nodes + 1;
    for (int d = 0; d < 6; ++d) r.LM[d] = 6 * (a - 1) + d + 1, r.LM[6 + d] = 6 * (b - 1) + d + 1;
    r.AREA = 0.02f, r.EMOD = 2e8f, r.GMOD = 8e7f, r.TORJ = 2e-5f, r.AIY = 1e-5f, r.AIZ = 2e-5f, r.DENS = 7.8f;
    r.KBEAM = count % 3 == 1 ? 1.0f : 0.0f;
    r.BLEN = 1;
    push(&r, sizeof r, true);
  }
  void add_truss(int a, int b) {
    TRUSDT t{};
    t.NEL = count + 1, t.I = a, t.J = b;
    for (int d = 0; d < 3; ++d) t.LMT[d] = 6 * (a - 1) + d + 1, t.LMT[3 + d] = 6 * (b - 1) + d + 1;
    const float dx = X[b - 1] - X[a - 1], dy = Y[b - 1] - Y[a - 1], dz = Z[b - 1] - Z[a - 1];
    t.E = 1e5f + 100.0f * static_cast<float>(count), t.A = 2, t.STRSI = 10, t.EPSI0 = t.STRSI / t.E;
    t.TLEN = std::sqrt(dx * dx + dy * dy + dz * dz) / (1 + t.EPSI0);
    t.RHO = 2;
    t.SIGYC = t.EPSYC = t.SIGPB = t.EPSPB = t.EPSCR = 1e30f, t.SIGYT = t.EPSYT = -1e30f;
    push(&t, sizeof t, false);
  }
  void push(const void* rec, std::size_t bytes, bool is_beam) {
    elrec.resize(elrec.size() + 244, 0);
    std::memcpy(&elrec[static_cast<std::size_t>(count) * 244], rec, bytes);
    beam.push_back(is_beam);
    ++count;
  }

  Frame() {
    std::mt19937 gen(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) X.push_back(i + 0.05f * u(gen)), Y.push_back(j + 0.05f * u(gen)), Z.push_back(0.1f * u(gen));
    X.push_back(0.3f), Y.push_back(0.4f), Z.push_back(50.0f);  // the beams' orientation node
    for (int j = 0; j < kSide; ++j)
      for (int i = 0; i < kSide; ++i) {
        if (i + 1 < kSide) add_beam(node(i, j), node(i + 1, j));
        if (j + 1 < kSide) add_beam(node(i, j), node(i, j + 1));
        if (i + 1 < kSide && j + 1 < kSide) {
          add_truss(node(i, j), node(i + 1, j + 1));
          add_truss(node(i + 1, j), node(i, j + 1));
        }
      }
    elstat.assign(2 * static_cast<std::size_t>(count) * kState, 0.0f);
    for (float& v : g.DU) v = 1e-3f * u(gen);
    for (float& v : g.V) v = 1e-2f * u(gen);
    for (float& v : g.AC) v = 1e-1f * u(gen);
  }

  ElementPassArgs args(int k) {
    ElementPassArgs a;
    a.k = k, a.ISTATF = 0;
    a.DU = g.DU.data(), a.GA = g.A.data(), a.GR = g.R.data(), a.V = g.V.data(), a.AC = g.AC.data();
    a.X = X.data(), a.Y = Y.data(), a.Z = Z.data();
    a.ELREC = elrec.data(), a.recl = 244, a.ELSTAT = elstat.data(), a.nstat = kState, a.nslot = count;
    return a;
  }
  StepValues step(int ianal) const {
    StepValues sv;
    sv.rc = &g.rc, sv.eq = &g.eq;
    sv.IANAL = ianal, sv.DT = 0.01f;
    for (int k = 0; k < 9; ++k) sv.a[k] = 1.0f + 0.5f * static_cast<float>(k);
    sv.GRAV[2] = -9.81f;
    return sv;
  }
};

struct Work {
  TrussWork truss;
  BeamWork beam;
};

// Element k's pass (the element pass, or the mode pass into A and the mass
// vector M) with its additions made at once (log null) or recorded.
void element(Frame& f, int k, bool mode, Work& w, AssemblyLog* log) {
  const StepValues sv = f.step(3);
  if (mode) {
    if (f.beam[static_cast<std::size_t>(k - 1)])
      BEAMMODE(sv, f.g.A.data(), nullptr, f.g.rc.NSYM, f.g.M.data(), nullptr, 0, f.X.data(), f.Y.data(), f.Z.data(),
               f.elrec.data(), 244, k, w.beam, log);
    else
      TRUSMODE(f.g.rc, f.g.eq, f.g.A.data(), nullptr, f.g.rc.NSYM, f.g.M.data(), nullptr, 0, f.X.data(), f.Y.data(),
               f.Z.data(), f.elrec.data(), 244, k, w.truss, log);
    return;
  }
  ElementPassArgs a = f.args(k);
  a.log = log;
  if (f.beam[static_cast<std::size_t>(k - 1)]) BELPC(sv, a, w.beam);
  else TELPC(sv, a, w.truss);
}

struct Sums {
  std::vector<float> A, R, M, state;
  bool operator==(const Sums&) const = default;
};
Sums sums(const Frame& f) { return {f.g.A, f.g.R, f.g.M, f.elstat}; }

Sums sequential(bool mode) {
  Frame f;
  Work w;
  for (int k = 1; k <= f.count; ++k) element(f, k, mode, w, nullptr);
  return sums(f);
}

Sums on_threads(bool mode, int threads) {
  Frame f;
  std::vector<Work> works(static_cast<std::size_t>(threads));
  ElementLoop loop(threads);
  loop.run(
      f.count, [&](int i, AssemblyLog* log, int t) { element(f, i + 1, mode, works[static_cast<std::size_t>(t)], log); },
      [](int, bool) {});
  return sums(f);
}

// Every element's additions logged, replayed last element first.
Sums reversed(bool mode) {
  Frame f;
  Work w;
  std::vector<AssemblyLog> logs(static_cast<std::size_t>(f.count));
  for (int k = 1; k <= f.count; ++k) element(f, k, mode, w, &logs[static_cast<std::size_t>(k - 1)]);
  for (int k = f.count; k >= 1; --k) logs[static_cast<std::size_t>(k - 1)].replay();
  return sums(f);
}

}  // namespace

TEST(StructuralPassLog, ThreadsGiveTheSequentialSumsAndStatesBitForBit) {
  for (const bool mode : {false, true}) {
    SCOPED_TRACE(mode ? "mode pass" : "element pass");
    const Sums one = sequential(mode);
    double norm = 0;
    for (float v : mode ? one.M : one.R) norm += std::fabs(v);
    EXPECT_GT(norm, 0.0);
    for (int threads : {2, 3, 7}) EXPECT_TRUE(on_threads(mode, threads) == one) << threads << " threads";
    // The frame tells the order apart: the same logs replayed last to first
    // give other sums, so the comparison above would see a replay out of
    // order.
    const Sums back = reversed(mode);
    EXPECT_FALSE(back.A == one.A);
    EXPECT_EQ(back.state, one.state);
  }
}

// The log keeps its own copies of an element's equation lists (the passes
// build them in their work areas, which the next element overwrites) and
// replays lists longer than a continuum element's 60 (an embedded truss
// has 126 freedoms), split over the threads' equation ranges too.
TEST(StructuralPassLog, KeepsTheListsAndReplaysLongOnes) {
  constexpr int kN = 126, kNeq = 140;
  solver::RUNCTL rc;
  rc.NEQ = kNeq, rc.NSYM = 0, rc.IOPTDB = 0;
  solver::EQNDAT eq;
  eq.MAXA.resize(kNeq);
  std::int64_t m = 0;
  for (int j = 1; j <= kNeq; ++j) m += j, eq.MAXA[static_cast<std::size_t>(j - 1)] = m;
  eq.NAD = m;
  std::vector<float> block(static_cast<std::size_t>(kN) * kN), vec(kN);
  for (int j = 0; j < kN; ++j) {
    vec[static_cast<std::size_t>(j)] = static_cast<float>(j + 1);
    for (int i = 0; i < kN; ++i) block[static_cast<std::size_t>(j) * kN + i] = static_cast<float>(1 + i + j);
  }
  std::vector<std::int32_t> lm(kN);
  for (int i = 0; i < kN; ++i) lm[static_cast<std::size_t>(i)] = i + 10;
  std::vector<float> direct_a(static_cast<std::size_t>(m)), direct_r(kNeq);
  solver::MATASM(rc, eq, direct_a.data(), nullptr, block.data(), 1.0f, lm.data(), lm.data(), kN, kN, kN, 0);
  solver::MATASM(rc, eq, direct_r.data(), nullptr, vec.data(), 1.0f, lm.data(), lm.data(), kN, kN, 1, 2);
  AssemblyLog log;
  std::vector<float> a(static_cast<std::size_t>(m)), r(kNeq);
  log.matasm(rc, eq, a.data(), nullptr, block.data(), 1.0f, lm.data(), lm.data(), kN, kN, kN, 0);
  log.matasm(rc, eq, r.data(), nullptr, vec.data(), 1.0f, lm.data(), lm.data(), kN, kN, 1, 2);
  std::fill(lm.begin(), lm.end(), 0);  // the caller's list is gone
  ASSERT_TRUE(log.partitionable());
  EXPECT_EQ(log.lowest(), 10);
  EXPECT_EQ(log.highest(), 135);
  for (int lo = 1; lo <= kNeq; lo += 37) log.replay_range(lo, std::min(kNeq, lo + 36));
  EXPECT_EQ(a, direct_a);
  EXPECT_EQ(r, direct_r);
}
