// A material point driven through laboratory paths for the material tests.
//
// The point calls a material entry with the argument list of the material
// dispatch, sub-stepping each strain increment as the continuum element pass
// does (PROPS words 3 and 4, DSRNMAX and NSCMAX). Stresses and strains are in
// the solver's convention: tension positive, order 11, 22, 33, 12, 23, 31,
// engineering shear strains.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace gruv::testing {

using Vec6 = std::array<float, 6>;

// SIGIP, DEPSIP, DMATIP, IUPD, IFORM, PROPS, N, WRKIP, NSTRES.
using MaterialEntry = std::function<void(float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD,
                                         int IFORM, const float* PROPS, int N, float* WRKIP, int NSTRES)>;
// The 2D list: SIGIP, DEPSIP, DMATIP, IUPD, IFORM, ISTYP, PROPS, N, WRKIP,
// NSTRES. The 2D components are xx, yy, zz, xy (then, with ISTYP 5, the two
// out-of-plane shears): the first four of the 3D order, so a 2D point's
// stresses, strains and matrix are read in the same words.
using PlaneMaterialEntry = std::function<void(float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD,
                                              int IFORM, int ISTYP, const float* PROPS, int N, float* WRKIP,
                                              int NSTRES)>;

// Sub-step count of the continuum element pass for one increment: the
// largest strain component over PROPS word 3 (DSRNMAX), rounded, at most
// word 4 (NSCMAX), at least 1.
inline int element_substeps(const float* props, const Vec6& deps) {
  const float dsrnmax = props[2];
  if (!(dsrnmax > 0.0f)) return 1;
  float dmax = 0.0f;
  for (float d : deps) dmax = std::max(dmax, std::fabs(d));
  const int n = static_cast<int>(std::round(std::min(1e6f, dmax / dsrnmax)));
  return std::max(std::min(n, static_cast<int>(props[3])), 1);
}
inline int element_substeps(const std::vector<float>& props, const Vec6& deps) {
  return element_substeps(props.data(), deps);
}

// One increment with the stress components marked in `held` brought to
// `target` by Newton iteration on the returned matrix: `run(de)` runs the
// increment de from the start state each time and returns the point's
// stress (6 words) and DMATIP (6 x 6 by columns) as a pair of pointers. The
// unheld components of `de` stay as given; the held ones are found. True
// when the held stresses are within 2e-6 of the largest target magnitude
// (at least 1) after at most 60 runs; the point is left after the last run.
template <class Run>
bool hold_stresses(Vec6& de, const std::array<bool, 6>& held, const Vec6& target, Run&& run) {
  double scale = 1.0;
  for (int i = 0; i < 6; ++i)
    if (held[i]) scale = std::max(scale, static_cast<double>(std::fabs(target[i])));
  for (int it = 0; it < 60; ++it) {
    const auto [sig, d] = run(static_cast<const Vec6&>(de));
    int idx[6], m = 0;
    double r[6], J[36];
    double rmax = 0.0;
    for (int i = 0; i < 6; ++i)
      if (held[i]) {
        idx[m] = i;
        r[m] = static_cast<double>(sig[i]) - target[i];
        rmax = std::max(rmax, std::fabs(r[m]));
        ++m;
      }
    if (rmax <= 2.0e-6 * scale) return true;
    for (int a = 0; a < m; ++a)
      for (int b = 0; b < m; ++b) J[a + 6 * b] = d[idx[a] + 6 * idx[b]];
    // Gaussian elimination with partial pivoting on the m x m block.
    for (int k = 0; k < m; ++k) {
      int piv = k;
      for (int i = k + 1; i < m; ++i)
        if (std::fabs(J[i + 6 * k]) > std::fabs(J[piv + 6 * k])) piv = i;
      if (J[piv + 6 * k] == 0.0) return false;
      if (piv != k) {
        for (int j = 0; j < m; ++j) std::swap(J[k + 6 * j], J[piv + 6 * j]);
        std::swap(r[k], r[piv]);
      }
      for (int i = k + 1; i < m; ++i) {
        const double f = J[i + 6 * k] / J[k + 6 * k];
        for (int j = k; j < m; ++j) J[i + 6 * j] -= f * J[k + 6 * j];
        r[i] -= f * r[k];
      }
    }
    double x[6];
    for (int k = m - 1; k >= 0; --k) {
      double t = r[k];
      for (int j = k + 1; j < m; ++j) t -= J[k + 6 * j] * x[j];
      x[k] = t / J[k + 6 * k];
    }
    for (int a = 0; a < m; ++a) de[idx[a]] -= static_cast<float>(x[a]);
  }
  return false;
}

class MaterialPoint {
 public:
  MaterialPoint(MaterialEntry entry, std::vector<float> props, int nstres);
  // A point of the 2D list with analysis type `istyp`, called with `n`
  // components: DEPSIP holds exactly n words and DMATIP n x n (dmat() shows
  // them in the leading block of its 6 x 6, zeros elsewhere).
  MaterialPoint(PlaneMaterialEntry entry, std::vector<float> props, int nstres, int istyp, int n = 4);

  // Set-up call (IUPD 0) at an initial stress with an optional increment.
  void setup(const Vec6& stress, const Vec6& deps = {});
  // One increment, integrating (IUPD 1), in the element pass's sub-steps.
  void step(const Vec6& deps);
  // One material call with the increment as given (no sub-stepping).
  void call(const Vec6& deps, int iupd = 1);

  Vec6 stress() const;
  const Vec6& strain() const { return strain_; }
  const std::vector<float>& sigip() const { return sigip_; }
  std::vector<float>& sigip() { return sigip_; }
  const float* dmat() const { return dmat_.data(); }  // 6 x 6 by columns
  float dmat(int i, int j) const { return dmat_[(j - 1) * 6 + (i - 1)]; }  // 1-based
  std::vector<float>& props() { return props_; }

  struct Saved {
    std::vector<float> sigip;
    std::array<float, 36> dmat;
    Vec6 strain;
  };
  Saved save() const { return {sigip_, dmat_, strain_}; }
  void restore(const Saved& s) {
    sigip_ = s.sigip;
    dmat_ = s.dmat;
    strain_ = s.strain;
  }

 private:
  MaterialEntry entry_;
  PlaneMaterialEntry plane_entry_;
  int istyp_ = 0, n_ = 6;
  std::vector<float> deps_n_, dmat_n_;  // the 2D list's own N-word buffers
  std::vector<float> props_;
  std::vector<float> sigip_;
  std::array<float, 36> dmat_{};
  std::array<float, 6> wrkip_{};
  Vec6 strain_{};
};

struct PathPoint {
  Vec6 stress;
  Vec6 strain;
  bool converged = true;  // drained paths: the lateral stresses were held
};

// Equal normal strain increments of dvol / 3 each (dvol < 0 compresses).
std::vector<PathPoint> isotropic_compression(MaterialPoint& pt, float dvol, int steps);

// Axial strain increments in direction `axial` (0, 1 or 2) with the two
// lateral normal stresses held at their values at the start of the path, the
// lateral strains found by Newton iteration on the returned matrix, and the
// shear strains zero.
std::vector<PathPoint> drained_triaxial(MaterialPoint& pt, const std::vector<float>& axial_increments,
                                        int axial = 0);

// Axial strain increments at constant volume: each lateral strain is minus
// half the axial one.
std::vector<PathPoint> undrained_triaxial(MaterialPoint& pt, const std::vector<float>& axial_increments,
                                          int axial = 0);

// Increments of an unload-reload loop: `load` steps of de, `unload` steps of
// -de, then `reload` steps of de.
std::vector<float> unload_reload(float de, int load, int unload, int reload);

}  // namespace gruv::testing
