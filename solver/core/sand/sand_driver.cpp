// Initial state, strain-increment integration with the load-reversal
// bookkeeping, commit with the tangent, and the point drivers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "solver/core/material/props.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/sand/sand_forms.h"
#include "solver/core/sand/sand_model.h"

namespace solver::sand {

using namespace form;
using props::word;

namespace {

// Solver components of the model's slots: all six in 3D, xx, yy, xy in plane strain.
template <class F>
constexpr int component(int i) {
  if constexpr (F::NS == 6)
    return i;
  else
    return i == 2 ? 3 : i;
}

template <class F>
void initialize(SandWork& w, float* PROPS, float* DTAN, float* SIGIP, int32_t NSTRES, int32_t NS) {
  SandMaterial& m = w.mat;
  SandBlock& s = w.s;
  s.TangType = m.ISCOR;
  if (w.ctl.NLNR != 0 && m.HPO > 0.0f) {
    s.e2p = 1.0f;
  } else {
    s.e2p = 0.0f;
    if (m.HPO <= 0.0f) {  // an elastic set
      m.NU = std::min(0.49f, std::fabs(m.HPO));
      m.HPO = 1.0f;
      word(PROPS, props::sand::NU) = m.NU;
      word(PROPS, props::sand::HPO) = m.HPO;
    }
  }
  s.DGamma = 0.0f;
  s.DGamma_n = 0.0f;

  float sig0[6], eps0[6];
  for (int i = 0; i < F::NS; ++i) {
    sig0[i] = -SIGIP[component<F>(i)];
    eps0[i] = -SIGIP[20 + component<F>(i)];
    w.Strain[i] = eps0[i];
    w.ElasticStrain[i] = eps0[i];
  }
  s.VoidRatio = m.E0 - F::trace(eps0) * (1.0f + m.E0);
  const float p0 = F::mean(sig0);
  s.Pmin = std::max(p0 / 200.0f, m.PA_SAND / 200.0f);
  s.Pmin2 = 10.0f * s.Pmin;

  float p;
  if (p0 < s.Pmin) {
    for (int i = 0; i < F::NS; ++i) {
      w.Stress[i] = i < F::NN ? s.Pmin : 0.0f;
      w.StressOffset[i] = sig0[i] - w.Stress[i];
      s.BackRatio[i] = 0.0f;
    }
    p = s.Pmin;
  } else {
    for (int i = 0; i < F::NS; ++i) {
      w.Stress[i] = sig0[i];
      w.StressOffset[i] = 0.0f;
    }
    p = p0;
  }

  float xi;
  GETKSI(F{}, w, m.DR0, p, s.Pmin, xi);
  if (m.ZMAX < 0.0f) {
    m.ZMAX = std::min(20.0f, 0.7f * std::exp(-6.1f * xi));
    word(PROPS, props::sand::ZMAX) = m.ZMAX;
  }
  if (xi < 0.0f) {
    s.Mb = m.MC * std::exp(-m.NB * xi);
    s.Md = m.MC * std::exp(m.ND * xi);
    if (m.ADO < 0.0f)
      m.ADO = s.Mb > 2.0f ? 1.5f : 2.5f * (std::asin(s.Mb / 2.0f) - std::asin(m.MC / 2.0f)) / (s.Mb - s.Md);
  } else {
    s.Mb = m.MC * std::exp(-(m.NB / 4.0f) * xi);
    s.Md = m.MC * std::exp(4.0f * m.ND * xi);
    if (m.ADO < 0.0f) m.ADO = 1.24f;
  }
  word(PROPS, props::sand::ADO) = m.ADO;

  // A stress ratio beyond the larger surface moves radially onto it.
  const float Mmax = std::max(s.Mb, s.Md);
  const float pm = F::mean(w.Stress);
  float d[6];
  for (int i = 0; i < F::NS; ++i) d[i] = i < F::NN ? w.Stress[i] - pm : w.Stress[i];
  const float eta = std::sqrt(F::dot(d, d)) / pm * F::ETA;
  if (eta > Mmax) {
    for (int i = 0; i < F::NS; ++i) {
      const float r = (d[i] / pm) * Mmax / eta;
      w.Stress[i] = i < F::NN ? pm * (1.0f + r) : pm * r;
      w.StressOffset[i] = sig0[i] - w.Stress[i];
      s.BackRatio[i] = r * (Mmax - m.MYLD) / Mmax;
    }
  } else if (pm > s.Pmin) {
    for (int i = 0; i < F::NS; ++i) s.BackRatio[i] = d[i] / pm;
  } else {
    for (int i = 0; i < F::NS; ++i) s.BackRatio[i] = 0.0f;
  }
  s.zcum = 0.0f;

  GETELASTICMODULI(F{}, w, 0, w.Stress, s.K, s.G, NS);
  GETSTIFFNESS(F{}, s.K, s.G, w.DEL);
  for (int j = 0; j < NS; ++j)
    for (int i = 0; i < NS; ++i) DTAN[j * 6 + i] = w.DEL[j * 6 + i];
  s.Kp = 100.0f * s.G;

  for (int i = 0; i < F::NS; ++i) {
    s.BackRatioIn[i] = s.BackRatioInPrev[i] = 0.0f;
    s.BackRatioAtRev[i] = s.BackRatioMax[i] = s.BackRatioMin[i] = s.BackRatio[i];
    s.Fabric[i] = s.FabricAtRev[i] = 0.0f;
    w.t.BackRatioIn[i] = w.t.BackRatioInPrev[i] = 0.0f;
    w.t.BackRatioAtRev[i] = w.t.BackRatioMax[i] = w.t.BackRatioMin[i] = s.BackRatio[i];
    w.t.Fabric[i] = w.t.FabricAtRev[i] = 0.0f;
    w.t.Stress[i] = w.Stress[i];
    w.t.BackRatio[i] = s.BackRatio[i];
  }
  s.zpeak = m.ZMAX / 100000.0f;
  s.pzp = std::max(F::mean(w.Stress), s.Pmin) / 100.0f;
  s.zxp = 0.0f;
  s.pzpFlag = 1.0f;
  SAVEVARIABLE(F{}, w, SIGIP, NSTRES);
}

template <class F>
void integrate(SandWork& w, const float* DEPS, float* RFLOW, int32_t NS) {
  SandBlock& s = w.s;
  SandTrial& t = w.t;
  for (int i = 0; i < NS; ++i) {
    t.Strain[i] = w.Strain[i] + DEPS[i];
    t.BackRatio[i] = s.BackRatio[i];
    t.Fabric[i] = s.Fabric[i];
    t.BackRatioIn[i] = s.BackRatioIn[i];
    t.BackRatioInPrev[i] = s.BackRatioInPrev[i];
    t.BackRatioAtRev[i] = s.BackRatioAtRev[i];
    t.BackRatioMax[i] = s.BackRatioMax[i];
    t.BackRatioMin[i] = s.BackRatioMin[i];
    t.FabricAtRev[i] = s.FabricAtRev[i];
  }
  GETELASTICMODULI(F{}, w, 0, w.Stress, s.K, s.G, NS);
  GETSTIFFNESS(F{}, s.K, s.G, w.DEL);
  float de[6] = {}, ds[6] = {}, sstar[6] = {}, nstar[6] = {}, dv[6] = {};
  for (int i = 0; i < NS; ++i) de[i] = t.Strain[i] - w.Strain[i];
  matvec(w.DEL, de, ds, NS);
  for (int i = 0; i < NS; ++i) sstar[i] = w.Stress[i] + ds[i];
  GETNORMALTOYIELD(F{}, sstar, t.BackRatio, nstar, NS);
  for (int i = 0; i < F::NS; ++i) dv[i] = t.BackRatio[i] - t.BackRatioAtRev[i];
  const float d = F::dot(nstar, dv);

  if (s.e2p == 1.0f && d < 0.0f) {  // loading reversal
    const float* alpha = t.BackRatio;
    for (int i = 0; i < NS; ++i) {
      t.BackRatioInPrev[i] = t.BackRatioIn[i];
      t.BackRatioAtRev[i] = alpha[i];
      t.FabricAtRev[i] = t.Fabric[i];
    }
    const float p = std::max(F::mean(w.Stress), s.Pmin);
    const float zp = norm<F>(s.Fabric) * p;
    if ((s.zxp < zp && s.pzp < p) || s.pzpFlag == 1.0f) {
      s.pzpFlag = 0.0f;
      s.pzp = p;
      s.zxp = zp;
    }
    for (int i = 0; i < NS; ++i) {
      if (t.BackRatioIn[i] <= 0.0f)
        t.BackRatioMax[i] = std::max(t.BackRatioMax[i], alpha[i]);
      else
        t.BackRatioMin[i] = std::min(t.BackRatioMin[i], alpha[i]);
    }
    constexpr int xy = F::NN;  // the xy shear component
    if (alpha[xy] * t.BackRatioInPrev[xy] <= 0.0f) {
      for (int i = 0; i < NS; ++i) t.BackRatioIn[i] = alpha[i];
    } else {
      for (int i = 0; i < NS; ++i)
        t.BackRatioIn[i] =
            nstar[i] <= 0.0f ? std::min(t.BackRatioMax[i], 0.0f) : std::max(t.BackRatioMin[i], 0.0f);
    }
  }

  if (s.e2p == 0.0f) {
    ELASTIC_INTEGRATOR(F{}, w, w.Stress, w.Strain, w.ElasticStrain, t.Strain, t.ElasticStrain, t.Stress,
                       t.BackRatio, s.VoidRatio, s.G, s.K, w.DEL, w.DEP, w.mat.E0, s.Pmin, NS);
  } else {
    EXPLICIT_INTEGRATOR(F{}, w, w.Stress, w.Strain, w.ElasticStrain, s.BackRatio, s.Fabric, t.BackRatioIn,
                        t.BackRatioInPrev, t.Strain, t.ElasticStrain, t.Stress, t.BackRatio, t.Fabric, s.DGamma,
                        s.VoidRatio, s.G, s.K, w.DEL, w.DEP, RFLOW, t.FabricAtRev, t.BackRatioAtRev, NS);
  }
}

template <class F>
void commit(SandWork& w, float* DTAN, const float* RFLOW, int32_t& ITANG, int32_t NS) {
  SandBlock& s = w.s;
  const SandTrial& t = w.t;
  for (int i = 0; i < NS; ++i) {
    w.Stress[i] = t.Stress[i];
    w.Strain[i] = t.Strain[i];
    w.ElasticStrain[i] = t.ElasticStrain[i];
    s.BackRatio[i] = t.BackRatio[i];
    s.BackRatioIn[i] = t.BackRatioIn[i];
    s.BackRatioInPrev[i] = t.BackRatioInPrev[i];
    s.BackRatioAtRev[i] = t.BackRatioAtRev[i];
    s.BackRatioMax[i] = t.BackRatioMax[i];
    s.BackRatioMin[i] = t.BackRatioMin[i];
  }
  float dz[6] = {}, zt[6] = {};
  for (int i = 0; i < F::NS; ++i) {
    dz[i] = t.Fabric[i] - s.Fabric[i];
    zt[i] = t.Fabric[i];
  }
  s.zcum += std::sqrt(0.5f * F::dot(dz, dz));
  s.zpeak = std::max(s.zpeak, std::sqrt(0.5f * F::dot(zt, zt)));
  for (int i = 0; i < NS; ++i) {
    s.Fabric[i] = t.Fabric[i];
    s.FabricAtRev[i] = t.FabricAtRev[i];
  }
  s.VoidRatio = w.mat.E0 - F::trace(w.Strain) * (1.0f + w.mat.E0);
  s.DGamma_n = s.DGamma;
  float K, G;
  GETELASTICMODULI(F{}, w, 1, w.Stress, K, G, NS);
  s.G = G;
  s.K = K;
  GETSTIFFNESS(F{}, s.K, s.G, w.DEL);
  const float* T = w.DEL;
  if (s.DGamma <= 0.0f) {
    ITANG = 1;
  } else {
    ITANG = 2;
    float nrm[6];
    GETNORMALTOYIELD(F{}, w.Stress, s.BackRatio, nrm, NS);
    GETELASTOPLASTICTANGENT(F{}, w.Stress, w.DEL, RFLOW, nrm, s.Kp, w.DEP, s.Pmin, NS);
    T = w.DEP;
  }
  for (int j = 0; j < NS; ++j)
    for (int i = 0; i < NS; ++i) DTAN[j * 6 + i] = T[j * 6 + i];
}

template <class F>
void update(SandWork& w, int32_t& ITANG, const float* DEPS, float* DTAN, float* SIGIP, int32_t NSTRES, int32_t NS) {
  GETVARIABLE(F{}, w, SIGIP, NSTRES);
  INTEGRATE(F{}, w, DEPS, w.RFLOW, NS);
  COMMITSTATE(F{}, w, DTAN, w.RFLOW, ITANG, NS);
  SAVEVARIABLE(F{}, w, SIGIP, NSTRES);
}

// The run stops rather than carry a stress, state word or matrix entry that
// is not a number.
void check_finite(const float* SIGIP, const float* DMATIP, int32_t N) {
  if (!sand_state_finite(SIGIP, DMATIP, N, SAND_NSTRES)) runctl::fatal(SAND_NONFINITE_MESSAGE, true);
}

}  // namespace

int32_t stored_kind(float x) { return static_cast<int32_t>(std::trunc(std::clamp(x, -1.0e6f, 1.0e6f))); }

void plane_tangent_matrix(const float* DTAN, float PCFAC, float* DMATIP, int32_t N) {
  float T[3][3];  // T[i][j] = T(i+1, j+1)
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) T[i][j] = DTAN[j * 6 + i] * PCFAC;
  SA2D_ZERO(DMATIP, N * N);
  auto D = [&](int i, int j) -> float& { return DMATIP[(j - 1) * N + (i - 1)]; };
  D(1, 1) = T[0][0], D(1, 2) = T[0][1], D(1, 3) = T[0][1], D(1, 4) = T[0][2];
  D(2, 1) = T[1][0], D(2, 2) = T[1][1], D(2, 3) = T[0][1], D(2, 4) = T[1][2];
  D(3, 1) = T[1][0], D(3, 2) = T[1][0], D(3, 3) = T[0][0];
  D(4, 1) = T[2][0], D(4, 2) = T[2][1], D(4, 4) = T[2][2];
}

bool sand_state_finite(const float* SIGIP, const float* DMATIP, int32_t N, int32_t last_word) {
  bool ok = true;
  for (int w = 1; w <= 6; ++w) ok &= std::isfinite(SIGIP[w - 1]);
  ok &= std::isfinite(SIGIP[11]);
  for (int w = 21; w <= 26; ++w) ok &= std::isfinite(SIGIP[w - 1]);
  for (int w = 31; w <= last_word; ++w) ok &= std::isfinite(SIGIP[w - 1]);
  for (int i = 0; i < N * N; ++i) ok &= std::isfinite(DMATIP[i]);
  return ok;
}

void SAND_INITIALIZE(SandWork& w, float* PROPS, float* DTAN, float* SIGIP, int32_t NSTRES, int32_t NS) {
  initialize<Solid>(w, PROPS, DTAN, SIGIP, NSTRES, NS);
}
void SA2D_INITIALIZE(SandWork& w, float* PROPS, float* DTAN, float* SIGIP, int32_t NSTRES, int32_t NS) {
  initialize<Plane>(w, PROPS, DTAN, SIGIP, NSTRES, NS);
}
void SAND_INTEGRATE(SandWork& w, const float* DEPS, float* RFLOW, int32_t NS) { integrate<Solid>(w, DEPS, RFLOW, NS); }
void SA2D_INTEGRATE(SandWork& w, const float* DEPS, float* RFLOW, int32_t NS) { integrate<Plane>(w, DEPS, RFLOW, NS); }
void SAND_COMMITSTATE(SandWork& w, float* DTAN, const float* RFLOW, int32_t& ITANG, int32_t NS) {
  commit<Solid>(w, DTAN, RFLOW, ITANG, NS);
}
void SA2D_COMMITSTATE(SandWork& w, float* DTAN, const float* RFLOW, int32_t& ITANG, int32_t NS) {
  commit<Plane>(w, DTAN, RFLOW, ITANG, NS);
}
void PM4SAND(SandWork& w, int32_t& ITANG, const float* DEPS, float* DTAN, float* SIGIP, int32_t NSTRES,
             int32_t NS) {
  update<Solid>(w, ITANG, DEPS, DTAN, SIGIP, NSTRES, NS);
}
void PM4SAND_2D(SandWork& w, int32_t& ITANG, const float* DEPS, float* DTAN, float* SIGIP, int32_t NSTRES,
                int32_t NS) {
  update<Plane>(w, ITANG, DEPS, DTAN, SIGIP, NSTRES, NS);
}

void MTPK21(float* SIGIP, const float* DEPSIP, float* DMATIP, int32_t IUPD, int32_t, float* PROPS, int32_t N,
            float PCFAC, float, int32_t NSTRES, const SandControl& ctl) {
  SandWork w{};
  w.ctl = ctl;
  SAND_GETMATERIAL(w, PROPS);
  // The strain vector and the matrix hold N words (at most the model's six).
  const int32_t n = std::min<int32_t>(N, 6);
  float deps[6] = {}, dtan[36] = {};
  for (int i = 0; i < n; ++i) deps[i] = -DEPSIP[i];
  int32_t itang;
  if (IUPD != 0) {
    itang = stored_kind(SIGIP[11]);
    PM4SAND(w, itang, deps, dtan, SIGIP, NSTRES, n);
  } else {
    SAND_INITIALIZE(w, PROPS, dtan, SIGIP, NSTRES, n);
    itang = 1;
  }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) DMATIP[j * N + i] = dtan[j * 6 + i] * PCFAC;
  SIGIP[11] = static_cast<float>(itang);
  check_finite(SIGIP, DMATIP, N);
}

void MTPK21_2D(float* SIGIP, const float* DEPSIP, float* DMATIP, int32_t IUPD, int32_t, float* PROPS, int32_t N,
               float PCFAC, float, int32_t NSTRES, const SandControl& ctl) {
  const int32_t ns = N - 3;
  SandWork w{};
  w.ctl = ctl;
  SA2D_GETMATERIAL(w, PROPS);
  const float deps[6] = {-DEPSIP[0], -DEPSIP[1], -DEPSIP[3], 0.0f, 0.0f, 0.0f};
  float dtan[36] = {};
  int32_t itang;
  if (IUPD != 0) {
    itang = stored_kind(SIGIP[11]);
    PM4SAND_2D(w, itang, deps, dtan, SIGIP, NSTRES, ns);
  } else {
    SA2D_INITIALIZE(w, PROPS, dtan, SIGIP, NSTRES, ns);
    itang = 1;
  }
  plane_tangent_matrix(dtan, PCFAC, DMATIP, N);
  SIGIP[11] = static_cast<float>(itang);
  check_finite(SIGIP, DMATIP, N);
}

}  // namespace solver::sand
