/*
 * Drives one material point through strain paths and records the stress and strain after each
 * increment. The path functions hand each increment to step(), which splits it into sub-steps for
 * call(), the one place where the material entry runs. Stress, matrix and strain stay in the point
 * between calls, so a path continues from the state it finds. The drained path also rewinds that
 * state to try several lateral strains for one increment.
 */
#include "tests/support/material_point.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gruv::testing {

MaterialPoint::MaterialPoint(MaterialEntry entry, std::vector<float> props, int nstres)
    : entry_(std::move(entry)), props_(std::move(props)), sigip_(nstres, 0.0f) {}

// A filled plane_entry_ makes call() take the 2D branch. nstres must be at least 6 even when n is
// 4, since setup() and stress() use six words of sigip_.
MaterialPoint::MaterialPoint(PlaneMaterialEntry entry, std::vector<float> props, int nstres, int istyp, int n)
    : plane_entry_(std::move(entry)),
      istyp_(istyp),
      n_(n),
      deps_n_(static_cast<std::size_t>(n), 0.0f),
      dmat_n_(static_cast<std::size_t>(n * n), 0.0f),
      props_(std::move(props)),
      sigip_(nstres, 0.0f) {}

void MaterialPoint::call(const Vec6& deps, int iupd) {
  const int nstres = static_cast<int>(sigip_.size());
  if (plane_entry_) {
    std::copy_n(deps.begin(), n_, deps_n_.begin());
    plane_entry_(sigip_.data(), deps_n_.data(), dmat_n_.data(), iupd, 1, istyp_, props_.data(), n_, wrkip_.data(),
                 nstres);
    dmat_.fill(0.0f);
    // Repacks the columns from length n to length 6: with n = 4, row 1 of column 4 moves from word
    // 12 to word 18 (0-based).
    for (int j = 0; j < n_; ++j)
      for (int i = 0; i < n_; ++i) dmat_[j * 6 + i] = dmat_n_[j * n_ + i];
  } else {
    entry_(sigip_.data(), deps.data(), dmat_.data(), iupd, 1, props_.data(), 6, wrkip_.data(), nstres);
  }
  for (int k = 0; k < 6; ++k) strain_[k] += deps[k];
}

// The strain afterwards equals deps, because call() adds the increment for IUPD 0 too.
void MaterialPoint::setup(const Vec6& stress, const Vec6& deps) {
  std::fill(sigip_.begin(), sigip_.end(), 0.0f);
  for (int k = 0; k < 6; ++k) sigip_[k] = stress[k];
  strain_ = {};
  call(deps, 0);
}

// With DSRNMAX 0.001, NSCMAX 10 and a largest component of 0.0034, the ratio 3.4 rounds to 3, and
// the entry runs three times with a third of deps.
void MaterialPoint::step(const Vec6& deps) {
  const int n = element_substeps(props_, deps);
  Vec6 d;
  for (int k = 0; k < 6; ++k) d[k] = deps[k] / static_cast<float>(n);
  for (int s = 0; s < n; ++s) call(d, 1);
}

Vec6 MaterialPoint::stress() const {
  Vec6 s;
  for (int k = 0; k < 6; ++k) s[k] = sigip_[k];
  return s;
}

std::vector<PathPoint> isotropic_compression(MaterialPoint& pt, float dvol, int steps) {
  std::vector<PathPoint> out;
  const Vec6 d = {dvol / 3.0f, dvol / 3.0f, dvol / 3.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < steps; ++i) {
    pt.step(d);
    out.push_back({pt.stress(), pt.strain(), true});
  }
  return out;
}

namespace {

bool solve2(double a11, double a12, double a21, double a22, double r1, double r2, double& x1, double& x2) {
  const double det = a11 * a22 - a12 * a21;
  if (det == 0.0 || !std::isfinite(det)) return false;
  x1 = (a22 * r1 - a12 * r2) / det;
  x2 = (a11 * r2 - a21 * r1) / det;
  return true;
}

}  // namespace

std::vector<PathPoint> drained_triaxial(MaterialPoint& pt, const std::vector<float>& axial_increments,
                                        int axial) {
  const int l1 = (axial + 1) % 3, l2 = (axial + 2) % 3;
  const Vec6 s0 = pt.stress();
  const double t1 = s0[l1], t2 = s0[l2];
  // Bounds the sum of both residuals: lateral stresses of -100 each give about 0.002. The 1e-9
  // keeps the bound above zero for a stress-free start.
  const double tol = 1e-5 * (std::fabs(t1) + std::fabs(t2)) + 1e-9;
  std::vector<PathPoint> out;
  double e1 = 0.0, e2 = 0.0;
  for (float da : axial_increments) {
    const auto saved = pt.save();
    // The lateral residual of lateral strains (x1, x2), leaving the point at
    // the end of the increment.
    auto residual = [&](double x1, double x2, double& r1, double& r2) {
      pt.restore(saved);
      Vec6 d{};
      d[axial] = da;
      d[l1] = static_cast<float>(x1);
      d[l2] = static_cast<float>(x2);
      pt.step(d);
      r1 = pt.stress()[l1] - t1;
      r2 = pt.stress()[l2] - t2;
      const double n = std::fabs(r1) + std::fabs(r2);
      // A NaN or infinite sum becomes a huge residual, so such a trial cannot count as converged.
      return std::isfinite(n) ? n : 1e300;
    };
    // Start from the elastic guess of the current matrix.
    double x1, x2;
    // Asks for no lateral stress change: an isotropic elastic matrix with nu 0.3 and da 0.01 gives
    // -0.003 for both strains. A matrix still all zero has determinant 0, and the guess falls back
    // to zero.
    if (solve2(pt.dmat(l1 + 1, l1 + 1), pt.dmat(l1 + 1, l2 + 1), pt.dmat(l2 + 1, l1 + 1), pt.dmat(l2 + 1, l2 + 1),
               -pt.dmat(l1 + 1, axial + 1) * da, -pt.dmat(l2 + 1, axial + 1) * da, x1, x2)) {
      e1 = x1;
      e2 = x2;
    } else {
      e1 = e2 = 0.0;
    }
    double r1, r2;
    double res = residual(e1, e2, r1, r2);
    bool converged = res <= tol;
    // Newton on the returned matrix, halving a step that does not reduce the
    // residual (the response switches between loading and unloading).
    for (int it = 0; it < 50 && !converged; ++it) {
      if (!solve2(pt.dmat(l1 + 1, l1 + 1), pt.dmat(l1 + 1, l2 + 1), pt.dmat(l2 + 1, l1 + 1),
                  pt.dmat(l2 + 1, l2 + 1), r1, r2, x1, x2))
        break;
      double lam = 1.0, n1 = 0, n2 = 0, nres = res;
      bool better = false;
      for (int bt = 0; bt < 20; ++bt, lam *= 0.5) {
        nres = residual(e1 - lam * x1, e2 - lam * x2, n1, n2);
        if (nres < res) {
          better = true;
          break;
        }
      }
      if (!better) break;
      e1 -= lam * x1;
      e2 -= lam * x2;
      r1 = n1;
      r2 = n2;
      res = nres;
      converged = res <= tol;
    }
    // A failed search leaves the point at its last rejected trial; e1 and e2 still hold the last
    // accepted strains, so they are run again.
    if (!converged) residual(e1, e2, r1, r2);  // leave the best point reached
    out.push_back({pt.stress(), pt.strain(), converged});
  }
  return out;
}

std::vector<PathPoint> undrained_triaxial(MaterialPoint& pt, const std::vector<float>& axial_increments,
                                          int axial) {
  const int l1 = (axial + 1) % 3, l2 = (axial + 2) % 3;
  std::vector<PathPoint> out;
  for (float da : axial_increments) {
    Vec6 d{};
    d[axial] = da;
    d[l1] = -0.5f * da;
    d[l2] = -0.5f * da;
    pt.step(d);
    out.push_back({pt.stress(), pt.strain(), true});
  }
  return out;
}

// For example, (0.001, 3, 2, 4) gives nine increments that sum to 0.005.
std::vector<float> unload_reload(float de, int load, int unload, int reload) {
  std::vector<float> v;
  v.insert(v.end(), load, de);
  v.insert(v.end(), unload, -de);
  v.insert(v.end(), reload, de);
  return v;
}

}  // namespace gruv::testing
