// In-process models for the continuum pass: a mesh of 3- to 8-node
// elements with fixed nodes and traction rows, the element records as the
// element reader writes them, and a stand-in for the load-step loop over
// the real record and state files: per iteration the band is cleared when
// the matrix is formed, CELPC runs for every element, the band is solved and
// the increment becomes DU for the next pass. A closing pass consumes the
// last increment, so the states then hold the results of the last step.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "runtime/fio/fio.h"
#include "solver/px/band/band_solver.h"
#include "solver/px/continuum/continuum_pass.h"

namespace solver::px::testing {

// The two-, three- and four-point Gauss rules of the continuum rule table,
// XGC(i, n) and WGC(i, n) by columns.
struct GaussTable {
  std::array<float, 16> x{}, w{};
  GaussTable() {
    const float xs[4][4] = {{0}, {-0.57735f, 0.57735f}, {-0.774596f, 0, 0.774596f}, {-0.861136f, -0.339981f, 0.339981f, 0.861136f}};
    const float ws[4][4] = {{2}, {1, 1}, {0.555555f, 0.888888f, 0.555555f}, {0.347854f, 0.652145f, 0.652145f, 0.347854f}};
    for (int n = 0; n < 4; ++n)
      for (int i = 0; i < 4; ++i) x[static_cast<std::size_t>(4 * n + i)] = xs[n][i], w[static_cast<std::size_t>(4 * n + i)] = ws[n][i];
  }
};

struct Model {
  struct Node {
    double x = 0, y = 0;
    bool fix_x = false, fix_y = false;
  };
  struct Element {
    std::array<std::int32_t, 8> nodes{};  // node numbers at positions 1-8
    std::int32_t matc = 1, nstpt = 0, nint = 2;
    float thic = 0.0f, den = 0.0f;
  };
  std::vector<Node> nodes;
  std::vector<Element> elements;
  std::vector<std::array<float, 8>> tract;  // element by element
  std::vector<float> pmat = std::vector<float>(11 * 50, 0.0f);
  std::vector<float> gammaw = std::vector<float>(50, 0.0f);

  void material(int m, float E, float nu, float v3 = -1.0f, float ko = 0.5f) {
    float* r = &pmat[static_cast<std::size_t>(11 * (m - 1))];
    r[0] = E, r[1] = nu, r[2] = v3, r[10] = ko;
  }
  void traction(std::int32_t nel, int side, float PN, float P1, float P2, int KD = 0, int KH = 0) {
    tract.push_back({static_cast<float>(nel), static_cast<float>(side), static_cast<float>(KH), static_cast<float>(KD), PN,
                     P1, P2, 0.0f});
  }
};

enum class Shape { Q4, Q8, T6 };

// An nx by ny grid of cells with corners at xy(i, j), i = 0..nx, j = 0..ny,
// as quadrilaterals (corners top-right, top-left, bottom-left, bottom-right:
// side 1 on top, 4 on the right) or two 6-node triangles a cell (upper
// (TR, TL, BR): side 3 on the right, side 1 on top; lower (TL, BL, BR): side
// 1 on the left, 2 at the bottom). Mid-side nodes lie at the edge middles.
// `sides` gets, for each element, its sides on the right (x = nx), top, left
// and bottom boundary.
struct Grid {
  Model model;
  struct Boundary {
    std::vector<std::pair<std::int32_t, int>> right, top, left, bottom;  // element, side
  } sides;
  std::vector<std::vector<std::int32_t>> corner;  // corner[i][j]

  Grid(int nx, int ny, Shape shape, const std::function<std::array<double, 2>(int, int)>& xy) {
    corner.assign(static_cast<std::size_t>(nx + 1), std::vector<std::int32_t>(static_cast<std::size_t>(ny + 1)));
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) corner[i][j] = add(xy(i, j));
    std::map<std::pair<int, int>, std::int32_t> mids;
    const auto mid = [&](std::int32_t a, std::int32_t b) {
      const auto key = std::minmax(a, b);
      auto it = mids.find(key);
      if (it != mids.end()) return it->second;
      const Model::Node& na = model.nodes[static_cast<std::size_t>(a - 1)];
      const Model::Node& nb = model.nodes[static_cast<std::size_t>(b - 1)];
      const std::int32_t n = add({(na.x + nb.x) / 2, (na.y + nb.y) / 2});
      mids[key] = n;
      return n;
    };
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const std::int32_t tr = corner[i + 1][j + 1], tl = corner[i][j + 1], bl = corner[i][j], br = corner[i + 1][j];
        if (shape != Shape::T6) {
          Model::Element e;
          e.nodes = {tr, tl, bl, br, 0, 0, 0, 0};
          if (shape == Shape::Q8) e.nodes = {tr, tl, bl, br, mid(tr, tl), mid(tl, bl), mid(bl, br), mid(br, tr)};
          const auto nel = push(e);
          if (i == nx - 1) sides.right.push_back({nel, 4});
          if (j == ny - 1) sides.top.push_back({nel, 1});
          if (i == 0) sides.left.push_back({nel, 2});
          if (j == 0) sides.bottom.push_back({nel, 3});
        } else {
          Model::Element a, b;
          a.nodes = {tr, tl, br, 0, mid(tr, tl), mid(tl, br), mid(br, tr), 0};
          b.nodes = {tl, bl, br, 0, mid(tl, bl), mid(bl, br), mid(br, tl), 0};
          const auto na = push(a), nb = push(b);
          if (i == nx - 1) sides.right.push_back({na, 3});
          if (j == ny - 1) sides.top.push_back({na, 1});
          if (i == 0) sides.left.push_back({nb, 1});
          if (j == 0) sides.bottom.push_back({nb, 2});
        }
      }
  }

 private:
  std::int32_t add(std::array<double, 2> p) {
    model.nodes.push_back({p[0], p[1]});
    return static_cast<std::int32_t>(model.nodes.size());
  }
  std::int32_t push(const Model::Element& e) {
    model.elements.push_back(e);
    return static_cast<std::int32_t>(model.elements.size());
  }
};

// The stand-in load-step loop.
class ContinuumLoop {
 public:
  static constexpr int REC = 61, OLD = 62, NEW = 63;
  Model model;
  ContinuumPass pass;
  std::vector<ELBUF> records;
  std::vector<CSTATE> states;  // after the last pass
  std::vector<float> U, DU;
  std::vector<std::array<std::int32_t, 2>> eq;  // equations of node n - 1: x, y (0 fixed)
  std::int32_t NEQ = 0, MBAND = 1, IPASS = 0, KSTEP = 0;
  // The activity change of element nel in step s (0 unchanged).
  std::function<std::int32_t(std::int32_t nel, std::int32_t step)> kact = [](std::int32_t, std::int32_t) { return 0; };
  // Called after every element pass with the step and the iteration.
  std::function<void(std::int32_t step, std::int32_t iter)> observe;

  // `run` gives the control words; the tables, units and assembly target
  // are set here.
  ContinuumLoop(Model m, ContinuumRun run) : model(std::move(m)) {
    pass.run = std::move(run);
    std::stable_sort(model.tract.begin(), model.tract.end(),
                     [](const std::array<float, 8>& a, const std::array<float, 8>& b) { return a[0] < b[0]; });
    number();
    build_records();
    pass.run.PMAT = model.pmat.data();
    pass.run.GAMMAW = model.gammaw.data();
    pass.run.XGC = gauss.x.data();
    pass.run.WGC = gauss.w.data();
    pass.run.tractions.TRACT = model.tract.data();
    pass.run.tractions.NUMEST = static_cast<std::int32_t>(model.tract.size());
    band.assign(static_cast<std::size_t>(std::max(NEQ, 1) * MBAND), 0.0);
    rhs.assign(static_cast<std::size_t>(std::max(NEQ, 1)), 0.0);
    iext.assign(rhs.size(), 0);
    U.assign(rhs.size(), 0.0f);
    DU.assign(rhs.size(), 0.0f);
    pass.run.band = BandStore{NEQ, MBAND, 0, band.data(), nullptr, nullptr, nullptr};
    pass.run.RHS = rhs.data();
    pass.run.DU = DU.data();
    fio::open(REC, "T9.TMP", fio::Status::Replace, fio::Form::Unformatted);
    fio::open(OLD, "T10.TMP", fio::Status::Replace, fio::Form::Unformatted);
    fio::open(NEW, "T11.TMP", fio::Status::Replace, fio::Form::Unformatted);
    for (const ELBUF& r : records) write_record(REC, r);
  }
  ~ContinuumLoop() {
    fio::close(REC);
    fio::close(old_unit);
    fio::close(new_unit);
  }

  // One element pass over all elements; ITER and IREF as given.
  void element_pass(std::int32_t iter, std::int32_t iref, std::int32_t kopass) {
    ContinuumRun& r = pass.run;
    r.ITER = iter, r.IREF = iref, r.tractions.KSTEP = KSTEP;
    if (iref == 0) clear_band(r.band);
    std::fill(rhs.begin(), rhs.end(), 0.0);
    fio::rewind(REC);
    fio::rewind(old_unit);
    fio::rewind(new_unit);
    for (std::size_t e = 0; e < records.size(); ++e)
      CELPC(pass, IPASS, REC, old_unit, new_unit, kact(static_cast<std::int32_t>(e + 1), KSTEP), kopass);
    fio::rewind(new_unit);
    states.assign(records.size(), CSTATE{});
    for (CSTATE& s : states) read_record(new_unit, s);
    std::swap(old_unit, new_unit);
    if (observe) observe(KSTEP, iter);
  }
  // Solves the assembled band (factorised when the matrix was formed).
  void solve(std::int32_t iref) {
    if (NEQ > 0) MATSOL(iref == 0 ? 1 : 2, pass.run.band, iext.data(), rhs.data(), guarded);
    for (std::int32_t n = 0; n < NEQ; ++n) {
      DU[static_cast<std::size_t>(n)] = static_cast<float>(rhs[static_cast<std::size_t>(n)]);
      U[static_cast<std::size_t>(n)] += DU[static_cast<std::size_t>(n)];
    }
    IPASS = 1;
  }
  // One step of `niter` iterations: the matrix formed in every iteration
  // (MNEWRP 1) or only in the first (0); KOPASS in the first iteration. An
  // in-situ iteration leaves U at 0, as the load-step loop does.
  void step(std::int32_t niter, std::int32_t mnewrp = 1, std::int32_t kopass = 0) {
    ++KSTEP;
    for (std::int32_t it = 1; it <= niter; ++it) {
      const std::int32_t iref = it == 1 || mnewrp != 0 ? 0 : 1;
      const std::int32_t k = it == 1 ? kopass : 0;
      element_pass(it, iref, k);
      solve(iref);
      if (k > 0) std::fill(U.begin(), U.end(), 0.0f);
    }
  }
  void closing() {
    ++KSTEP;
    pass.run.tractions.closing = true;
    element_pass(1, 1, 0);
  }

  // Displacement of node n (1-based) in direction d (0 x, 1 y).
  float u(std::int32_t n, int d) const {
    const std::int32_t q = eq[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d)];
    return q > 0 ? U[static_cast<std::size_t>(q - 1)] : 0.0f;
  }
  // Stress component v (CSTATE::SX ...) of point (I, J) or corner k of element nel.
  float point(std::int32_t nel, int I, int J, int v) const {
    return states[static_cast<std::size_t>(nel - 1)](CSTATE::point_block(I, J) + v);
  }
  float corner(std::int32_t nel, int k, int v) const {
    return states[static_cast<std::size_t>(nel - 1)](CSTATE::corner_block(k) + v);
  }

 private:
  GaussTable gauss;
  std::vector<double> band, rhs;
  std::vector<std::int32_t> iext, guarded;
  int old_unit = OLD, new_unit = NEW;

  void number() {
    eq.assign(model.nodes.size(), {0, 0});
    for (std::size_t n = 0; n < model.nodes.size(); ++n) {
      if (!model.nodes[n].fix_x) eq[n][0] = ++NEQ;
      if (!model.nodes[n].fix_y) eq[n][1] = ++NEQ;
    }
  }
  void build_records() {
    std::size_t row = 0;
    for (std::size_t k = 0; k < model.elements.size(); ++k) {
      const Model::Element& me = model.elements[k];
      ELBUF r{};
      r.NEL = static_cast<std::int32_t>(k + 1);
      std::copy(me.nodes.begin(), me.nodes.end(), r.NODES);
      const bool quad = r.NODES[3] != 0;
      const int corners = quad ? 4 : 3;
      int m = 0;
      for (int p = 5; p <= (quad ? 8 : 7); ++p)
        if (r.NODES[p - 1] != 0) r.MIDPOS[m++] = p;
      if (!quad) r.MIDPOS[3] = -1;
      r.NNODE = corners + m;
      r.MATC = me.matc;
      r.NINT = me.nint;
      r.NSTPT = me.nstpt == 0 ? me.nint : me.nstpt;
      r.THIC = me.thic == 0.0f ? 1.0f : me.thic;
      r.DEN = me.den;
      std::int32_t lo = 0, hi = 0;
      for (int j = 1; j <= r.NNODE; ++j) {
        const std::int32_t node = j <= corners ? r.NODES[j - 1] : r.NODES[r.MIDPOS[j - corners - 1] - 1];
        const Model::Node& nd = model.nodes[static_cast<std::size_t>(node - 1)];
        r.XY[2 * (j - 1)] = static_cast<float>(nd.x);
        r.XY[2 * (j - 1) + 1] = static_cast<float>(nd.y);
        for (int d = 0; d < 2; ++d) {
          const std::int32_t q = eq[static_cast<std::size_t>(node - 1)][static_cast<std::size_t>(d)];
          r.LM[2 * (j - 1) + d] = q;
          if (q > 0) lo = lo == 0 ? q : std::min(lo, q), hi = std::max(hi, q);
        }
      }
      if (lo > 0) MBAND = std::max(MBAND, hi - lo + 1);
      if (row < model.tract.size() && static_cast<std::int32_t>(model.tract[row][0]) == r.NEL) {
        r.ITRC = static_cast<float>(row + 1);
        while (row < model.tract.size() && static_cast<std::int32_t>(model.tract[row][0]) == r.NEL) ++row;
      }
      records.push_back(r);
    }
  }
};

}  // namespace solver::px::testing
