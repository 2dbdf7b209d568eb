// The test bar of the 2D analysis procedure's in-process tests: the solver
// inputs of the truss decks of samples/2d/decks/solver (Rgruv2D and Mepro2Di
// wrote them, tests/e2e checks that they still do) run through MAIN__ with
// the test's own truss passes, a linear two-node bar with lumped masses
// (never a pass of the program). The NOTE.md beside the decks derives the
// closed forms.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/core/eqsolve/skyline_assembly.h"
#include "solver/plane/procedure/solve.h"
#include "solver/plane/runctl/element_record.h"
#include "solver/plane/runctl/partition.h"
#include "tests/support/temp_job.h"
#include "tests/support/text_lines.h"

namespace solver::plane {
namespace {

namespace fs = std::filesystem;
namespace tw = elrec::truss;

const fs::path kDecks = fs::path(GRUV_SOURCE_DIR) / "samples/2d/decks/solver";

using gruv::testing::lines_of;
using gruv::testing::words_of;

// What the bar pass saw of each call of element 1 (and the pre-change
// records of every element).
struct Call {
  std::int32_t NCL, ITER, IFORM, NSYM;
  float U1, U2;  // U of equations 1 and 2 at the pass's start
};
struct Log {
  std::vector<Call> calls;
  std::vector<std::vector<std::int32_t>> prev;  // per release call: element, its old words 4-7
};

// The bar of element c.NEL: its end equations (record words 4-7: ISX, ISY
// of I and J), the direction B, the axial stiffness E A / L and the lumped
// mass RHO A L / 2 of each end.
struct Bar {
  const std::int32_t* eq;
  float B[4], L, k, m, E, A;
};
inline Bar bar_of(const ElementCall& c) {
  const SolveSlices& z = c.z;
  const std::int32_t* rec = &z.ELREC[static_cast<std::size_t>(c.NEL - 1) * 105];
  Bar b;
  b.E = elrec::real_word(rec, tw::E), b.A = elrec::real_word(rec, tw::A);
  const float RHO = elrec::real_word(rec, tw::RHO);
  const int ni = rec[tw::I - 1], nj = rec[tw::J - 1];
  const float dx = z.X[static_cast<std::size_t>(nj - 1)] - z.X[static_cast<std::size_t>(ni - 1)];
  const float dy = z.Y[static_cast<std::size_t>(nj - 1)] - z.Y[static_cast<std::size_t>(ni - 1)];
  b.L = std::sqrt(dx * dx + dy * dy);
  const float cs = dx / b.L, sn = dy / b.L;
  b.B[0] = -cs, b.B[1] = -sn, b.B[2] = cs, b.B[3] = sn;
  b.k = b.E * b.A / b.L, b.m = RHO * b.A * b.L / 2.0f;
  b.eq = rec + 3;
  return b;
}

// The additions of the test passes to the global arrays: at once, or
// through the call's log on the element loop's threads.
struct Adds {
  const ElementCall& c;
  solver::RUNCTL rc;
  explicit Adds(const ElementCall& call) : c(call), rc{call.z.NEQ, call.z.MBAND, call.s.run.IOPTDB, call.NSYM} {}
  // v(a) at the bar's end equations.
  void vector(float* a, double* da, const float* v, const std::int32_t* eq) const {
    if (c.log != nullptr) c.log->matasm(rc, c.s.eq, a, da, v, 1.0f, eq, eq, 4, 4, 1, 2);
    else solver::MATASM(rc, c.s.eq, a, da, v, 1.0f, eq, eq, 4, 4, 1, 2);
  }
  // The upper triangle of the symmetric 4 x 4 block K.
  void matrix(float* a, const float* K, const std::int32_t* eq) const {
    if (c.log != nullptr) c.log->matasm(rc, c.s.eq, a, nullptr, K, 1.0f, eq, eq, 4, 4, 4, 0);
    else solver::MATASM(rc, c.s.eq, a, nullptr, K, 1.0f, eq, eq, 4, 4, 4, 0);
  }
  void matrix(double* da, const double* K, const std::int32_t* eq) const {
    if (c.log != nullptr) c.log->smatasm(rc, c.s.eq, nullptr, da, K, 1.0, eq, eq, 4, 4, 4, 0);
    else solver::SMATASM(rc, c.s.eq, nullptr, da, K, 1.0, eq, eq, 4, 4, 4, 0);
  }
};

// The linear bar: internal force from the total displacement U; in a
// dynamic run the end masses: the Newmark terms c4 m (matrix) and -m (c5 V +
// c6 A) (load) with INTCON words 13-15, or with NSYM 2 the explicit terms m /
// DT^2 on the diagonal and m d / DT^2 with the previous increment d. In the
// first pass of a node-code change the internal forces at the record's
// former held words also go to REACV, as the program's passes put them. The eigen pass (TRUSMODE): k B B^T into the matrix and
// the end masses into RLV, in the storage of IOPTDB.
ElementPasses bar_passes(Log& log) {
  ElementPasses p;
  p.TRUSMODE = [](ElementCall& c) {
    const Bar b = bar_of(c);
    const GlobalSystem& g = c.sys;
    const Adds add(c);
    const float m[4] = {b.m, b.m, b.m, b.m};
    add.vector(g.RLV, g.RLVDB, m, b.eq);
    if (g.IOPTDB != 0) {
      double K[16];
      for (int a = 0; a < 4; ++a)
        for (int d = 0; d < 4; ++d) K[4 * d + a] = static_cast<double>(b.k) * b.B[a] * b.B[d];
      add.matrix(g.GKDB, K, b.eq);
    } else {
      float K[16];
      for (int a = 0; a < 4; ++a)
        for (int d = 0; d < 4; ++d) K[4 * d + a] = b.k * b.B[a] * b.B[d];
      add.matrix(g.GK, K, b.eq);
    }
  };
  p.TELPC = [&log](ElementCall& c) {
    SolveSlices& z = c.z;
    const Bar b = bar_of(c);
    const float E = b.E, L = b.L, k = b.k;
    const std::int32_t* eq = b.eq;
    const float* B = b.B;
    auto u = [&](int a) { return eq[a] >= 1 ? z.VEC[2][static_cast<std::size_t>(eq[a] - 1)] : 0.0f; };
    if (c.NEL == 1) log.calls.push_back({c.st.NCL, c.st.ITER, c.IFORM, c.NSYM, z.VEC[2][0], z.NEQ > 1 ? z.VEC[2][1] : 0.0f});
    if (c.release) log.prev.push_back({c.NEL, c.PREV[3], c.PREV[4], c.PREV[5], c.PREV[6]});
    float e = 0;
    for (int a = 0; a < 4; ++a) e += B[a] * u(a);
    // The state: words 3 and 4 the stress and the strain, compression positive.
    float* st = &z.ELSTAT[(static_cast<std::size_t>(c.INEW - 10) * static_cast<std::size_t>(z.NUMEL) +
                           static_cast<std::size_t>(c.NEL - 1)) * static_cast<std::size_t>(z.NELSTW)];
    st[2] = -E * e / L, st[3] = -e / L;
    const GlobalSystem& g = c.sys;
    const Adds add(c);
    float F[4] = {}, K[16] = {};
    for (int a = 0; a < 4; ++a) {
      if (eq[a] < 1) continue;
      const float f = k * e * B[a];
      // The residual through the record's numbers; in the first pass of a
      // node-code change the force at a formerly held word also into REACV.
      F[a] = -f;
      if (c.release && c.PREV[3 + a] < 0) z.VEC[6][static_cast<std::size_t>(eq[a] - 1)] += f;
      for (int d = 0; d < 4; ++d) K[4 * d + a] = k * B[a] * B[d];
    }
    add.vector(g.RLV, nullptr, F, eq);
    if (c.IFORM == 1 && c.NSYM != 2) add.matrix(g.GK, K, eq);
    if (c.IANAL != 3) return;
    const float m = b.m, dt = c.s.step.DT;
    const float* w = c.s.intcon.C.data();
    float R[4] = {}, D[4] = {};
    for (int a = 0; a < 4; ++a) {
      if (eq[a] < 1) continue;
      const std::size_t i = static_cast<std::size_t>(eq[a] - 1);
      if (c.NSYM == 2) {
        D[a] = m / (dt * dt);
        R[a] = m / (dt * dt) * z.DPREV[i];
      } else {
        D[a] = w[12] * m;
        R[a] = -(m * (w[13] * z.VEC[3][i] + w[14] * z.VEC[4][i]));
      }
    }
    if (c.IFORM == 1) {
      if (c.NSYM == 2) {
        add.vector(g.GK, nullptr, D, eq);
      } else {
        float Kd[16] = {};
        for (int a = 0; a < 4; ++a) Kd[5 * a] = D[a];
        add.matrix(g.GK, Kd, eq);
      }
    }
    add.vector(g.RLV, nullptr, R, eq);
  };
  return p;
}

class PlaneSolveTest : public gruv::testing::ConsoleJobTest {
 public:
  std::vector<std::string> deck;
  Log log;

  void load(const char* name) {
    deck = lines_of(read(kDecks / name / "expected" / "GV2DIP.DAT"));
    write(kvdata / "DEBUG" / "Gruv_2D.dat", "0 0 0 0 -1 100 1\n");
  }
  // Record A16 (NSTEP, DT, IREFRM, ITMAX, KCONV, TOLER, CSCALE, PATM,
  // RELAXF): after the stage records when there are any.
  std::string& steps() { return deck[words_of(deck[4])[5] == "0" ? 8 : 10]; }
  void set_steps(int nstep, const char* dt, int irefrm, int itmax, int kconv, const char* relaxf = "0.10000E+01") {
    std::vector<std::string> w = words_of(steps());
    steps() = std::to_string(nstep) + " " + dt + " " + std::to_string(irefrm) + " " + std::to_string(itmax) + " " +
              std::to_string(kconv) + " " + w[5] + " " + w[6] + " " + w[7] + " " + relaxf;
  }
  // Record C4: IANAL (word 3) and NSYM (word 8).
  void set_scheme(int ianal, int nsym) {
    std::vector<std::string> w = words_of(deck[3]);
    w[2] = std::to_string(ianal), w[7] = std::to_string(nsym);
    std::string l;
    for (const auto& x : w) l += " " + x;
    deck[3] = l;
  }
 protected:
  int run_deck(const Analysis& a) {
    std::string text;
    for (const auto& l : deck) text += l + "\n";
    write(job / "GV2DIP.DAT", text);
    return stop_code([&] {
      Gruv2D s;
      MAIN__(s, a, input::MaterialEntry{}, Partition{{}, [](Gruv2D& g) { DPSMA(g); }});
    });
  }
  int run_bar() { return run_deck(analysis(bar_passes(log))); }
  // U of equation 1 at the start of each cycle's first pass: u_0, u_1, ...
  std::vector<float> cycle_starts() const {
    std::vector<float> u;
    for (const Call& c : log.calls)
      if (c.ITER == 1) u.push_back(c.U1);
    return u;
  }
  // The Uy column of node `node`'s first record in every block of DISPLT.DAT
  // (or of another print of the user's folder).
  std::vector<std::string> printed_uy(int node, const char* file = "DISPLT.DAT") {
    std::vector<std::string> v;
    for (const std::string& l : lines_of(read(parent / file)))
      if (l.size() >= 34 && l.substr(0, 10) == fio::iwrite("(I10)", node)) v.push_back(l.substr(22, 12));
    return v;
  }
};

}  // namespace
}  // namespace solver::plane
