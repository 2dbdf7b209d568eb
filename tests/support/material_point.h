// A material point driven through laboratory paths for the material tests.
//
// The point calls a material entry with the argument list of the material
// dispatch, sub-stepping each strain increment as the continuum element pass
// does (PROPS words 3 and 4, DSRNMAX and NSCMAX). Stresses and strains are in
// the solver's convention: tension positive, order 11, 22, 33, 12, 23, 31,
// engineering shear strains.
#pragma once

#include <array>
#include <functional>
#include <vector>

namespace gruv::testing {

using Vec6 = std::array<float, 6>;

// SIGIP, DEPSIP, DMATIP, IUPD, IFORM, PROPS, N, WRKIP, NSTRES.
using MaterialEntry = std::function<void(float* SIGIP, const float* DEPSIP, float* DMATIP, int IUPD,
                                         int IFORM, const float* PROPS, int N, float* WRKIP, int NSTRES)>;

// Sub-step count of the continuum element pass for one increment.
int element_substeps(const std::vector<float>& props, const Vec6& deps);

class MaterialPoint {
 public:
  MaterialPoint(MaterialEntry entry, std::vector<float> props, int nstres);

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
