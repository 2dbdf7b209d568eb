// The element loop on several threads gives the sequential sums bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <stdexcept>
#include <vector>

#include "solver/core/continuum/coupled_passes.h"
#include "solver/core/continuum/element_loop.h"
#include "solver/core/continuum/tests/fixtures.h"
#include "solver/core/runctl/fatal.h"
#include "runtime/fio/fio.h"

using namespace solver::continuum;
using namespace ctest;

namespace {

struct PassResult {
  std::vector<float> stiff, rlv, state;
};

PassResult tp_pass(const BrickMesh& mesh, int threads, const std::vector<float>& ui, int nsym) {
  StepWords st;
  st.rc.NEQ = mesh.neq;
  st.eq = &mesh.eq;
  st.NGPS = 9;
  st.NEXTRA = 10;
  st.NSTRES = 30;
  st.DT = 1.0f;
  const auto props = elastic_props(1000.0f, 600.0f);
  const int ne = int(mesh.elements.size());
  PassResult r;
  r.stiff.assign((nsym == 1 ? 2 : 1) * mesh.eq.NAD, 0.0f);
  r.rlv.assign(mesh.neq, 0.0f);
  r.state.assign(std::size_t(ne) * 19 * 30, 0.0f);
  std::vector<float> react(mesh.neq, 0.0f);
  ElementLoop loop(threads, st.NGPS, st.NEXTRA);
  for (int pass = 0; pass < 2; ++pass) {
    std::fill(r.stiff.begin(), r.stiff.end(), 0.0f);
    std::fill(r.rlv.begin(), r.rlv.end(), 0.0f);
    loop.run(ne, [&](int e, ElementWork& w) {
      CurrentElement ce = mesh.elements[e];
      ce.IUPD = pass;
      float dcen[36], depsc[6], eks[3600];
      double estiff[3600];
      TPKSTIF(nsym, 0, 1, mesh.neq, 0, dcen, depsc, r.state.data() + std::size_t(e) * 19 * 30, props.data(), nullptr,
              0, ui.data(), nullptr, r.rlv.data(), nullptr, r.stiff.data(), nullptr, pass, 9, 10, 0, 0, 30, eks,
              estiff, react.data(), nullptr, st, ce, w);
    });
  }
  return r;
}

}  // namespace

TEST(ElementLoop, ThreadsGiveTheSequentialSumsBitForBit) {
  const BrickMesh mesh(3, 2, 1.0, 0.2);
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(-1e-3f, 1e-3f);
  std::vector<float> ui(mesh.neq);
  for (auto& v : ui) v = u(gen);
  for (int nsym : {0, 1}) {  // NSYM 1 replays its logs in one thread
    const PassResult one = tp_pass(mesh, 1, ui, nsym);
    const PassResult four = tp_pass(mesh, 4, ui, nsym);
    EXPECT_EQ(one.stiff, four.stiff) << nsym;
    EXPECT_EQ(one.rlv, four.rlv) << nsym;
    EXPECT_EQ(one.state, four.state) << nsym;
    double norm = 0;
    for (float v : one.rlv) norm += std::fabs(v);
    EXPECT_GT(norm, 0.0);
  }
}

TEST(ElementLoop, TheFirstFailingElementIsReported) {
  // The first element of the loop's first chunk runs on the calling thread
  // before the others (it sizes their logs): its failure is the first too.
  const std::vector<std::vector<int>> failing = {{137, 150, 301}, {0, 5}, {1, 0}};
  for (const std::vector<int>& bad : failing) {
    ElementLoop loop(3, 1, 8);
    try {
      loop.run(500, [&](int e, ElementWork&) {
        if (std::find(bad.begin(), bad.end(), e) != bad.end()) throw ElementError(e, "bad");
      });
      FAIL() << "no error";
    } catch (const ElementError& err) {
      EXPECT_EQ(err.element(), *std::min_element(bad.begin(), bad.end()));
    }
  }
}

// An element routine that ends the run on a thread (runctl::fatal) ends it
// as on one thread: the elements before it are finished in order with their
// console lines, its own lines follow, and the stop names it, not a later
// failing element that another thread reached first.
TEST(ElementLoop, AStopOnAThreadIsHandedOnInElementOrder) {
  std::FILE* out = std::tmpfile();
  fio::set_console_streams(out, stdin);
  std::vector<std::pair<int, bool>> after;
  std::string stop;
  ElementLoop loop(3);
  try {
    loop.run(
        500,
        [](int e, AssemblyLog*, int) {
          solver::runctl::element_console_line(" ELEMENT " + std::to_string(e));
          if (e == 137 || e == 150 || e == 301) solver::runctl::fatal(" STOP IN ELEMENT " + std::to_string(e), false);
        },
        [&](int e, bool failed) { after.emplace_back(e, failed); });
  } catch (const solver::runctl::DeferredFatal& f) {
    stop = f.text;
  }
  fio::set_console_streams(stdout, stdin);
  std::rewind(out);
  std::string console;
  for (int c; (c = std::fgetc(out)) != EOF;) console += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(stop, " STOP IN ELEMENT 137");
  std::string want;
  for (int e = 0; e <= 137; ++e) want += " ELEMENT " + std::to_string(e) + "\n";
  EXPECT_EQ(console, want);
  ASSERT_EQ(after.size(), 138u);
  for (int e = 0; e <= 137; ++e) EXPECT_EQ(after[static_cast<std::size_t>(e)], std::make_pair(e, e == 137));
}

// A log keeps its own copies of the equation lists: a pass may record an
// addition with a list of its scratch and reuse the scratch at once (the 2D
// passes hand it the current element's copy of its record), and the replay,
// whole or by equation ranges, still adds at the recorded equations.
TEST(AssemblyLog, KeepsTheEquationListsItWasGiven) {
  const solver::RUNCTL rc{6, 2, 0, 2};
  const solver::EQNDAT eq{};
  const float block[3] = {1.0f, 2.0f, 4.0f};
  const float forces[2] = {8.0f, 16.0f};
  auto record = [&](AssemblyLog& log, std::vector<float>& r) {
    std::int32_t scratch[3] = {1, 3, 5};
    log.matasm(rc, eq, r.data(), nullptr, block, 1.0f, scratch, scratch, 3, 3, 1, 2);
    std::int32_t released[2] = {-2, -6};
    log.rrlvasm(rc, r.data(), nullptr, forces, 1.0f, released, 2);
    scratch[0] = scratch[1] = scratch[2] = 6;
    released[0] = released[1] = -1;
  };
  const std::vector<float> want = {1.0f, 8.0f, 2.0f, 0.0f, 4.0f, 16.0f};
  std::vector<float> whole(6, 0.0f), split(6, 0.0f);
  AssemblyLog a, b;
  record(a, whole);
  a.replay();
  EXPECT_EQ(whole, want);
  record(b, split);
  b.replay_range(1, 3);
  b.replay_range(4, 6);
  EXPECT_EQ(split, want);
}
