// The coupled 2D passes against the Biot moduli and their invariants: the
// undrained factor of the eigen-run stiffness and the TP blocks by IBIOT,
// elements removed in the cycle, skewed nodes in the residual vectors and
// the pore-pressure update, the TP coupling blocks with alpha below 1 in
// skewed axes, and the bulk viscosity of the TP matrix and the EP
// residual.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "solver/plane/continuum/divergence.h"
#include "solver/plane/continuum/fluid.h"
#include "solver/plane/continuum/tests/pass_fixture.h"
#include "solver/plane/continuum/tests/wet_element.h"

using namespace ptest;
using namespace wtest;

namespace {

constexpr int NSTRES = 30, NPTREC = 5;

// The set of the tests: K 1000, G 600, porosity 0.4, water 2000 (law 0),
// compressible grains Ks 30000, permeability 1e-3.
std::vector<float> wet_set() {
  std::vector<float> P = elastic_props(1000.0f, 600.0f);
  P[22] = 30000.0f;
  return P;
}
constexpr double KS_GRAIN = 30000, KF_WATER = 2000, N_POR = 0.4, K_SKEL = 1000;

// The Biot moduli of the set with skeleton modulus K: Kb the mixture
// modulus, alpha = 1 - K / Ks and 1 / M = n / Kf + (1 - n) / Ks - K / Ks^2
// with IBIOT; alpha 1 and M = Kb without.
struct Biot {
  double Kb, alpha, M;
};
Biot biot(int IBIOT, double K, double n = N_POR) {
  const double Kb = KS_GRAIN * KF_WATER / (KF_WATER + (KS_GRAIN - KF_WATER) * n);
  if (IBIOT == 0) return {Kb, 1.0, Kb};
  return {Kb, 1 - K / KS_GRAIN, 1 / (n / KF_WATER + (1 - n) / KS_GRAIN - K / (KS_GRAIN * KS_GRAIN))};
}

// QM of the rectangle in plane strain.
std::vector<float> coupling_matrix(const CurrentElement& e) {
  std::vector<float> QSF(256), QFS(256), QSS(256), QM(256);
  PlaneGeometry g;
  ECTTX(2, QSF.data(), QFS.data(), QSS.data(), QM.data(), e, g);
  return QM;
}

// The element's coupled matrix as a dense global matrix (skeleton
// equations 1-8, fluid 9-16): DESTIF + ss QM, sf QM, fs QM, ff QM.
std::vector<std::vector<double>> coupled_matrix(const double* DESTIF, const std::vector<float>& QM, double ss,
                                                double sf, double fs, double ff) {
  std::vector<std::vector<double>> K(16, std::vector<double>(16, 0.0));
  auto eqn = [](int f) { return f < 4 ? 2 * f : 2 * (f - 4) + 1; };  // skeleton element freedom -> equation
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      const double q = QM[16 * j + i];
      K[eqn(i)][eqn(j)] = DESTIF[16 * j + i] + ss * q;
      K[eqn(i)][8 + j] = sf * q;
      K[8 + i][eqn(j)] = fs * q;
      K[8 + i][8 + j] = ff * q;
    }
  return K;
}

struct Pass {
  StepWords st;
  ElementWork w;
  Buffers b;
  solver::EQNDAT eq = dense_profile(16);
  std::vector<float> state = std::vector<float>(20 * NSTRES, 0.0f);
  std::vector<double> K, R = std::vector<double>(16, 0.0), RNV = std::vector<double>(4, 0.0);
  explicit Pass(int NSYM = 0) {
    st.IOPTDB = 1, st.ISTYP = 2, st.DT = 0.1f;
    st.eq = &eq;
    K.assign(static_cast<std::size_t>(eq.NAD) * (NSYM == 1 ? 2 : 1), 0.0);
  }
  float& word(int f, int k) { return state[static_cast<std::size_t>(f - 1) * NSTRES + (k - 1)]; }
};

}  // namespace

// The undrained factor S of the eigen-run stiffness (KSTIFMODE adds S QM
// to the skeleton block: S = Kb = Ks Kf / (Kf + (Ks - Kf) n) without IBIOT,
// alpha^2 M with it, from the skeleton modulus the record holds before the
// element routine) and the four TP blocks (alpha^2 M, alpha M, alpha M, M;
// alpha 1 and M = Kb without IBIOT). An element removed in this cycle (IACT
// 1) drives its points (stresses and, in the coupled passes, the pore
// pressure change) but assembles no matrix and no residual.
TEST(PlaneCoupledPasses, BiotFactorAndRemovedElements) {
  enum Routine { EIGEN, TP, EP };
  struct Case {
    const char* name;
    Routine pass;
    int IBIOT, IACT;
  } cases[] = {
      {"eigen stiffness, IBIOT 0: S = Kb", EIGEN, 0, 0},
      {"eigen stiffness, IBIOT 1: S = alpha^2 M", EIGEN, 1, 0},
      {"TP pass, IBIOT 0: alpha 1, M = Kb", TP, 0, 0},
      {"TP pass, IBIOT 1", TP, 1, 0},
      {"eigen stiffness, removed this cycle", EIGEN, 1, 1},
      {"TP pass, removed this cycle", TP, 1, 1},
      {"EP pass, removed this cycle", EP, 1, 1},
  };
  const std::vector<float> P = wet_set();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CurrentElement e = wet_rectangle();
    Pass r;
    r.st.IBIOT = c.IBIOT;
    for (int f = 1; f <= 10; ++f) r.word(f, 8) = static_cast<float>(K_SKEL);  // the skeleton modulus so far
    const std::vector<double> V = uniform_strain(e, -1e-4, -2e-4);
    float* s = r.state.data();
    Buffers& b = r.b;
    if (c.pass == EIGEN) {
      KSTIFMODE(2, 0, 0, 1, 16, 0, b.DMATC, b.DEPSC, s, P.data(), nullptr, V.data(), nullptr, r.K.data(), 0, NPTREC,
                0, c.IACT, NSTRES, b.ESTIF, b.DESTIF, r.st, e, r.w);
    } else if (c.pass == TP) {
      TPKSTIF(2, 0, 0, 1, 16, 0, b.DMATC, b.DEPSC, s, P.data(), nullptr, 0, nullptr, V.data(), nullptr, r.R.data(),
              nullptr, r.K.data(), 0, NPTREC, 0, 0, c.IACT, NSTRES, b.ESTIF, nullptr, r.RNV.data(), b.DESTIF, r.st, e,
              r.w);
    } else {
      EPKSTIF(2, 2, 0, 1, 16, 0, b.DMATC, b.DEPSC, s, P.data(), nullptr, 0, nullptr, V.data(), nullptr, r.R.data(),
              0, NPTREC, 0, 0, c.IACT, NSTRES, b.ESTIF, nullptr, r.RNV.data(), b.DESTIF, r.st, e, r.w);
    }
    if (c.IACT == 1) {
      for (double k : r.K) {
        ASSERT_EQ(k, 0.0);
      }
      for (double x : r.R) {
        ASSERT_EQ(x, 0.0);
      }
      EXPECT_LT(r.word(2, 2), 0.0f) << "the points are driven";
      if (c.pass != EIGEN) {
        EXPECT_LT(r.word(1, 7), 0.0f) << "the pore pressure is updated";
      }
      continue;
    }
    ASSERT_EQ(r.word(1, 8), static_cast<float>(K_SKEL));
    const Biot m = biot(c.IBIOT, K_SKEL);
    const std::vector<float> QM = coupling_matrix(e);
    const auto want = c.pass == EIGEN
                          ? coupled_matrix(b.DESTIF, QM, c.IBIOT ? m.alpha * m.alpha * m.M : m.Kb, 0, 0, 0)
                          : coupled_matrix(b.DESTIF, QM, m.alpha * m.alpha * m.M, m.alpha * m.M, m.alpha * m.M, m.M);
    for (int i = 0; i < 16; ++i)
      for (int j = i; j < 16; ++j)
        EXPECT_NEAR(stored_entry(r.K, r.eq, i, j, 0), want[i][j], 1e-6 * m.Kb) << "(" << i + 1 << ", " << j + 1 << ")";
  }
}

// Skewed nodes (3 and 4, turned by 0.7 rad) in the residual and the
// pore-pressure update: the residual of an element in the skewed axes is
// the one in x, y turned there (the skeleton vector unless ISKM is 1, the
// fluid vector unless ISKM is 2), and increments given in the skewed axes
// update the pore pressures as the same increments in x, y do.
TEST(PlaneCoupledPasses, SkewedNodesInTheResidualAndTheUpdate) {
  enum Kind { TP_RESIDUAL, EP_RESIDUAL, UPDATE };
  struct Case {
    const char* name;
    Kind kind;
    int ISKM;
  } cases[] = {
      {"TP residual, both kinds turned", TP_RESIDUAL, 0},
      {"TP residual, fluid only (ISKM 1)", TP_RESIDUAL, 1},
      {"TP residual, skeleton only (ISKM 2)", TP_RESIDUAL, 2},
      {"EP residual with a viscosity pressure", EP_RESIDUAL, 0},
      {"EP residual, fluid only (ISKM 1)", EP_RESIDUAL, 1},
      {"pore-pressure update, both kinds turned", UPDATE, 0},
      {"pore-pressure update, fluid only (ISKM 1)", UPDATE, 1},
      {"pore-pressure update, skeleton only (ISKM 2)", UPDATE, 2},
  };
  const double phi = 0.7;
  std::vector<double> V(16);
  for (int q = 0; q < 16; ++q) V[q] = 1e-4 * ((q * 7) % 11 - 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The element's stresses, pore pressures and loads: the same in both runs.
    auto run = [&](bool skewed, std::vector<double>& out) {
      CurrentElement e = wet_rectangle();
      e.body[0] = 0.5f, e.body[1] = -9.8f;
      if (skewed) skew_nodes_3_4(e, c.ISKM, phi);
      Pass r;
      r.st.ABX = 0.3f, r.st.ABY = -0.1f;
      for (int f = 1; f <= 10; ++f) {
        r.word(f, 1) = -3.0f - f, r.word(f, 2) = -2.0f + 0.5f * f, r.word(f, 3) = -1.0f, r.word(f, 4) = 0.3f * f;
        r.word(f, 7) = -1.5f * f, r.word(f, 8) = 1000.0f;
      }
      float R[16], Rf[16];
      if (c.kind == UPDATE) {
        const std::vector<double> v = skewed ? turned(V, c.ISKM, phi) : V;
        float dp = 0;
        TPUPDPF(r.state.data(), 1, 2, nullptr, v.data(), 16, dp, 0, 5000.0f, 4000.0f, NPTREC, 0, NSTRES, 0.0f, r.st, e,
                r.w);
        out.clear();
        for (int f = 1; f <= NPTREC + 4; ++f) out.push_back(r.word(f, 7));
        return;
      }
      if (c.kind == TP_RESIDUAL)
        TPELRLV(r.state.data(), 1, 2, nullptr, 0, R, Rf, NPTREC, 20.0f, 10.0f, 2.0f, 1.0f, NSTRES, r.st, e, r.w);
      else
        EPELRLV(r.state.data(), -0.4f, -0.25f, 1, 2, nullptr, 0, R, Rf, NPTREC, 20.0f, 10.0f, 2.0f, 1.0f, NSTRES, r.st,
                e, r.w);
      out = global_of(std::vector<double>(R, R + 8), std::vector<double>(Rf, Rf + 8));
    };
    std::vector<double> plain, skewed;
    run(false, plain);
    run(true, skewed);
    const std::vector<double> want = c.kind == UPDATE ? plain : turned(plain, c.ISKM, phi);
    ASSERT_EQ(skewed.size(), want.size());
    for (std::size_t q = 0; q < want.size(); ++q) EXPECT_NEAR(skewed[q], want[q], 2e-4 * (1 + std::fabs(want[q]))) << q;
  }
}

// The TP coupling blocks with alpha below 1 (IBIOT 1) in non-symmetric
// storage, whose skew turns give T K T^T of the whole coupled matrix (QSS
// unless ISKM is 1, QSF by mode ISKM, QFS by the transposed mode, QM unless
// ISKM is 2); the bulk viscosity c QM of the TP skeleton block, c = rho
// (QBVIS ELLEN)^2 |dev| / DT^2 in compression + LBVIS ELLEN rho sqrt(K /
// rho) / DT (not for KS -1), and the EP viscosity pressure: QVISC = -rho
// (QBVIS ELLEN dev)^2 / DT^2 (compression) + LBVIS ELLEN dev rho sqrt(C /
// rho) / DT with C = K + M (wet; sqrt(|sigma_m| (1 - n0) V / Vs / rho) dry;
// none for KS -1) on every normal stress, QVISF = M / (K + M) QVISC on the
// pore pressure, which moves the rectangle's nodes by -q (+-1/2, +-1)
// (the integrals of dN/dx, dN/dy over it).
TEST(PlaneCoupledPasses, CouplingBlocksAndBulkViscosity) {
  enum Kind { TP_MATRIX, EP_RESIDUAL };
  struct Case {
    const char* name;
    Kind kind;
    int KF, KS, IBIOT, ISKM, NSYM;
    float QBVIS, LBVIS;
    double e;  // uniform strain increment in x and y
  } cases[] = {
      {"alpha below 1, both triangles stored", TP_MATRIX, 0, 0, 1, -1, 1, 0, 0, 0},
      {"alpha below 1, skewed nodes", TP_MATRIX, 0, 0, 1, 0, 1, 0, 0, 0},
      {"alpha below 1, skewed fluid only (ISKM 1)", TP_MATRIX, 0, 0, 1, 1, 1, 0, 0, 0},
      {"alpha below 1, skewed skeleton only (ISKM 2)", TP_MATRIX, 0, 0, 1, 2, 1, 0, 0, 0},
      {"TP bulk viscosity, wet, compression", TP_MATRIX, 0, 0, 0, -1, 0, 1.2f, 0.06f, -1e-4},
      {"TP linear bulk viscosity, dry, expansion", TP_MATRIX, 1, 0, 0, -1, 0, 1.2f, 0.06f, 1e-4},
      {"TP bulk viscosity, KS -1: no linear term", TP_MATRIX, 1, -1, 0, -1, 0, 1.2f, 0.06f, -1e-4},
      {"EP viscosity pressure, wet", EP_RESIDUAL, 0, 0, 0, -1, 2, 1.2f, 0.06f, -1e-4},
      {"EP viscosity pressure, dry", EP_RESIDUAL, 1, 0, 0, -1, 2, 1.2f, 0.06f, -1e-4},
      {"EP viscosity pressure, wet, KS -1", EP_RESIDUAL, 0, -1, 0, -1, 2, 1.2f, 0.06f, -1e-4},
  };
  const std::vector<float> P = wet_set();
  const double phi = -0.5, ELLEN = 1.5, DT = 0.001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto element = [&](bool skewed) {
      CurrentElement e = wet_rectangle();
      e.KF = c.KF, e.KS = c.KS, e.ELLEN = static_cast<float>(ELLEN);
      if (c.KF == 1) {
        for (auto& f : e.LMF) f = 0;
      }
      if (skewed) skew_nodes_3_4(e, c.ISKM, phi);
      return e;
    };
    // KS -1 takes its density from the volume and mass words of the run's
    // first pass (V 2, grain density 2): rho = 2, no porosity.
    auto first_pass_words = [&](float* state) {
      if (c.KS == -1) state[11] = 2.0f, state[13] = 4.0f;
    };
    auto prepare = [&](Pass& r, bool viscosity) {
      r.st.IBIOT = c.IBIOT;
      r.st.DT = static_cast<float>(DT);
      if (viscosity) r.st.QBVIS = c.QBVIS, r.st.LBVIS = c.LBVIS;
      for (int f = 1; f <= 10; ++f) r.word(f, 8) = static_cast<float>(K_SKEL);
      first_pass_words(r.state.data());
    };
    const CurrentElement e = element(false);
    const std::vector<double> V = uniform_strain(e, c.e, c.e);
    auto tp = [&](Pass& r, const CurrentElement& el) {
      Buffers& b = r.b;
      TPKSTIF(2, c.NSYM, 0, 1, 16, 0, b.DMATC, b.DEPSC, r.state.data(), P.data(), nullptr, 0, nullptr, V.data(),
              nullptr, r.R.data(), nullptr, r.K.data(), 0, NPTREC, 0, 0, 0, NSTRES, b.ESTIF, nullptr, r.RNV.data(),
              b.DESTIF, r.st, el, r.w);
    };
    std::vector<float> s2(20 * NSTRES, 0.0f);
    PlaneGeometry g;
    float rhof = 0, rho = 0, n = 0;
    first_pass_words(s2.data());
    ELDEN(s2.data(), P.data(), 0, 2, e, c.KF, rhof, rho, n, StepWords{}, g);
    ASSERT_EQ(n, c.KS == -1 ? 0.0f : static_cast<float>(N_POR));
    const Biot m = biot(c.IBIOT, K_SKEL, n);
    const double dev = 2 * c.e;  // plane strain
    const std::vector<float> QM = coupling_matrix(e);
    if (c.kind == TP_MATRIX) {
      Pass plain(c.NSYM);
      prepare(plain, true);
      tp(plain, e);
      const double sum = plain.b.DEPSC[0] + plain.b.DEPSC[1] + plain.b.DEPSC[2];
      ASSERT_NEAR(sum, dev, 1e-9);
      double cv = 0;
      if (dev < 0) cv += rho * std::pow(c.QBVIS * ELLEN, 2) * std::fabs(dev) / (DT * DT);
      if (c.KS != -1) cv += c.LBVIS * ELLEN * rho * std::sqrt(K_SKEL / rho) / DT;
      const bool wet = c.KF == 0;
      auto want = coupled_matrix(plain.b.DESTIF, QM, cv + (wet ? m.alpha * m.alpha * m.M : 0.0),
                                 wet ? m.alpha * m.M : 0.0, wet ? m.alpha * m.M : 0.0, wet ? m.M : 0.0);
      if (!wet)
        for (auto& row : want) std::fill(row.begin() + 8, row.end(), 0.0);
      const std::vector<double>* K = &plain.K;
      Pass skew_run(c.NSYM);
      if (c.ISKM >= 0) {
        prepare(skew_run, true);
        tp(skew_run, element(true));  // no increments in these cases: the same state
        turn_matrix(want, c.ISKM, phi);
        K = &skew_run.K;
      }
      for (int i = 0; i < 16; ++i)
        for (int j = c.NSYM == 1 ? 0 : i; j < 16; ++j)
          EXPECT_NEAR(stored_entry(*K, plain.eq, i, j, c.NSYM), want[i][j], 1e-6 * m.Kb + 1e-5 * std::fabs(want[i][j]))
              << "(" << i + 1 << ", " << j + 1 << ")";
      continue;
    }
    // EP: the residual with the viscosity pressure less the one without.
    std::vector<double> R[2];
    float sm = 0, Vs = 0;
    for (int visc : {0, 1}) {
      Pass r(2);
      prepare(r, visc == 1);
      Buffers& b = r.b;
      EPKSTIF(2, 2, 0, 1, 16, 0, b.DMATC, b.DEPSC, r.state.data(), P.data(), nullptr, 0, nullptr, V.data(), nullptr,
              r.R.data(), 0, NPTREC, 0, 0, 0, NSTRES, b.ESTIF, nullptr, r.RNV.data(), b.DESTIF, r.st, e, r.w);
      R[visc] = r.R;
      sm = (r.word(1, 1) + r.word(1, 2) + r.word(1, 3)) / 3;
      Vs = r.word(1, 19);
    }
    double q = 0, qf = 0;
    if (dev < 0) q = -rho * std::pow(c.QBVIS * ELLEN * dev, 2) / (DT * DT);
    const double Mp = c.KF == 0 ? m.M : 0.0, C = K_SKEL + Mp;
    if (c.KS != -1 && c.KF == 1) {
      ASSERT_GT(Vs, 0.0f);
      q += c.LBVIS * ELLEN * dev * rho * std::sqrt(std::fabs(sm) * (1 - N_POR) * 2.0 / Vs / rho) / DT;
    } else if (c.KS != -1) {
      q += c.LBVIS * ELLEN * dev * rho * std::sqrt(C / rho) / DT;
    }
    if (c.KF == 0) qf = Mp / C * q;
    ASSERT_NE(q, 0.0);
    const double gx[4] = {0.5, -0.5, -0.5, 0.5}, gy[4] = {1, 1, -1, -1};
    for (int a = 0; a < 4; ++a) {
      // Differences of single-precision residuals of stresses near 1.
      const double tol = 1e-4 * std::fabs(q) + 1e-6;
      EXPECT_NEAR(R[1][2 * a] - R[0][2 * a], -q * gx[a], tol) << "x of node " << a + 1;
      EXPECT_NEAR(R[1][2 * a + 1] - R[0][2 * a + 1], -q * gy[a], tol) << "y of node " << a + 1;
      EXPECT_NEAR(R[1][8 + a] - R[0][8 + a], -qf * gx[a], tol) << "fluid x of node " << a + 1;
      EXPECT_NEAR(R[1][12 + a] - R[0][12 + a], -qf * gy[a], tol) << "fluid y of node " << a + 1;
    }
  }
}
