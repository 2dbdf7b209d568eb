/*
 * Turns one element's geometry, state record and material column into its volume, densities and
 * permeability. The volume is a double-precision sum of integration weights, rounded once at the
 * end; the shared continuum helpers then do the work on the state words. ELDEN hands ELVOL to its
 * helper as a callback on the same state and geometry buffer, so g may be overwritten during the
 * call. Permeability needs no geometry.
 */
#include "solver/plane/continuum/fluid.h"

#include "solver/core/continuum/element_fluid.h"
#include "solver/core/continuum/element_utils.h"
#include "solver/core/material/props.h"
#include "solver/plane/continuum/joint_geometry.h"

namespace solver::plane::continuum {

namespace sc = solver::continuum;
using props::word;

namespace {
constexpr int MAX_KIND = 4;  // the 2D joint kinds
}  // namespace

void ELVOL(float* state, const float* PROPS, int FLAG, int ISTYP, float& V, float& Vs, const PlaneElement& el,
           PlaneGeometry& g) {
  // Returns before V or Vs is written, so the caller's values stand for these kinds.
  if (el.KS > MAX_KIND) return;
  double v = 0;
  if (el.KS >= 1 && word(PROPS, props::joint::NM) != 4.0f) {
    // A joint: the band along its reference face, whose faces may coincide.
    const int npt = joint_form(PROPS) == FORM_J ? el.INTR : 2;
    float B[16 * 4], H[8 * 4], D[4], R[4], W[4];
    JTWOD(el.XL, el.YL, npt, el, word(PROPS, props::joint::TJ), B, H, D, R, W, ISTYP);
    for (int p = 0; p < npt; ++p) v += W[p];
  } else {
    int nnode = 0;
    const int np = TWOD(el.XL, el.YL, el.MIDF, el.INTR, el.INTS, el.NEL, g, nnode, ISTYP, 0, 0);
    for (int p = 0; p < np; ++p) v += g.WIP[p];
  }
  V = static_cast<float>(v);
  sc::solid_volume(state, PROPS, FLAG, el.KS, el.KF, V, Vs);
}

void ELDEN(float* state, const float* PROPS, int IUPD, int ISTYP, const PlaneElement& el, int KF, float& RHOF,
           float& RHO, float& POR, const PlaneStep& st, PlaneGeometry& g) {
  sc::element_densities(state, PROPS, IUPD, el.KS, KF, MAX_KIND, st.IDENUP, st.PATM, el.NEL, RHOF, RHO, POR,
                        [&](float& V, float& Vs) { ELVOL(state, PROPS, IUPD, ISTYP, V, Vs, el, g); });
}

float PERMB(float* state, const float* PROPS, int /*IUPD*/, int /*ISTYP*/, const float* V, const double* DV,
            const std::int32_t* LMF, const PlaneElement& el, const PlaneStep& st) {
  const int law = static_cast<int>(word(PROPS, props::PERM_LAW));
  float q[16] = {};
  // Two fluid freedoms per node are gathered for laws 2 and 3 alone; under the other laws q goes
  // on as zeros.
  if (law == 2 || law == 3) sc::EXTRT(q, LMF, V, DV, st.IOPTDB, 2 * el.NNODE);
  return sc::permeability(state, PROPS, q, 2, el.NNODE, st.NRAMP, st.NCL, st.TNEW, st.history, el.NEL);
}

void FPERMBH(int IH, float& value, const PlaneStep& st) { value *= st.history(IH, st.TNEW); }

}  // namespace solver::plane::continuum
